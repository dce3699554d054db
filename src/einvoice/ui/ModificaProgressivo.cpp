/*
 * Asks for a new progressive in an input box and stores it, repeating until a value is accepted or
 * the user cancels.
 */
#include "einvoice/ui/ModificaProgressivo.h"

#include "core/Avvisi.h"
#include "einvoice/ParametriFE.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>

bool ModificaProgressivoGlobale(QWidget *finestra, DatabaseAzienda &db)
{
    // Holds the last answer between rounds, so a refused one is proposed again instead of the
    // stored value.
    QString proposta = ParametriFE::progressivo(db);
    for (;;) {
        QInputDialog box(finestra);
        box.setObjectName(QStringLiteral("dlgProgressivoGlobale"));
        box.setWindowTitle(QStringLiteral("Modifica progressivo globale invio"));
        box.setLabelText(QStringLiteral("Indicare il nuovo progressivo globale invio"));
        box.setInputMode(QInputDialog::TextInput);
        box.setTextValue(proposta);
        // At most nine digits keeps the number within 999999999, which fits a 32-bit integer. The
        // pattern also lets an empty text through, so that case is left to impostaProgressivo.
        if (auto *campo = box.findChild<QLineEdit *>())
            campo->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), campo));
        if (box.exec() != QDialog::Accepted)
            return false;
        proposta = box.textValue().trimmed();
        if (ParametriFE::impostaProgressivo(db, proposta))
            return true;
        avvisi().messaggio(QStringLiteral("Inserire un valore numerico valido."),
                           finestra ? finestra->windowTitle() : QString(),
                           Avvisi::Icona::Avviso);
    }
}
