#include "production/ui/StrumentiProduzione.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

DatabaseAzienda &dbAzienda()
{
    return Sessione::corrente().database();
}

void StrumentoNonDisponibile(QAction *strumento)
{
    if (!strumento)
        return;
    const QString t = QStringLiteral("Non ancora disponibile");
    strumento->setEnabled(false);
    strumento->setToolTip(t);
    strumento->setStatusTip(t);
}

void AvvisoRiga(const QString &testo, const QString &titolo, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(testo, titolo);
    if (campo && campo->isEnabled())
        campo->setFocus(Qt::OtherFocusReason);
}

void RiempiCombiRigaDistinta(QComboBox *valorizzazione,
                             QComboBox *scarico,
                             QComboBox *sfrido,
                             const QList<QPair<QString, QString>> &listini)
{
    sfrido->clear();
    sfrido->addItem(QStringLiteral("No"), QStringLiteral("N"));
    sfrido->addItem(QStringLiteral("Si"), QStringLiteral("S"));
    scarico->clear();
    scarico->addItem(QStringLiteral("Articolo e comp."), QStringLiteral("S"));
    scarico->addItem(QStringLiteral("Solo articolo"), QStringLiteral("N"));
    scarico->addItem(QStringLiteral("Solo compon."), QStringLiteral("0"));
    valorizzazione->clear();
    valorizzazione->addItem(QStringLiteral("Costo standard"), QStringLiteral("S"));
    valorizzazione->addItem(QStringLiteral("Ultimo costo acq."), QStringLiteral("U"));
    valorizzazione->addItem(QStringLiteral("Prezzo medio"), QStringLiteral("M"));
    valorizzazione->addItem(QStringLiteral("Costo fornitore primario"), QStringLiteral("F"));
    // Each list carries its number as data: the caption is only what the user reads.
    for (const auto &[numero, descrizione] : listini)
        valorizzazione->addItem(QStringLiteral("Prz Listino ") + numero, numero);
    for (QComboBox *c : {sfrido, scarico, valorizzazione})
        c->setCurrentIndex(0);
}

bool SelezionaCodice(QComboBox *combo, const QString &codice)
{
    const int i = combo->findData(codice.trimmed());
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}
