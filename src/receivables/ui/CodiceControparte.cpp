/*
 * Turns a typed counterpart code into its six-digit form and fills in the name the register holds
 * for it, under FO or CL as fornitore says.
 */
#include "receivables/ui/CodiceControparte.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "receivables/RegistroScadenze.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

bool ConvalidaCodiceControparte(QLineEdit *codice,
                                QLineEdit *ragioneSociale,
                                bool fornitore,
                                RegistroScadenze &registro,
                                const QString &avviso,
                                const QString &titolo)
{
    QString testo = codice->text().trimmed();
    if (!testo.isEmpty() && !IsSoloCifre(testo)) {
        // Letters look the counterpart up instead.
        QTimer::singleShot(0, codice, [codice] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(codice, &f4);
        });
        return false;
    }
    testo = testo.isEmpty() ? QString() : FormattaCodice6CifreTesto(testo);
    if (testo.isEmpty() || testo == QLatin1String("000000")) {
        codice->clear();
        ragioneSociale->clear();
        return true;
    }
    // Written back before the lookup, so 42 shows as 000042 even when the register does not know
    // it.
    codice->setText(testo);
    const auto c = registro.controparte(fornitore ? QStringLiteral("FO") : QStringLiteral("CL"), testo);
    if (!c) {
        avvisi().beep();
        mostraAvviso(avviso, titolo);
        codice->selectAll();
        return false;
    }
    ragioneSociale->setText(c->ragioneSociale);
    return true;
}
