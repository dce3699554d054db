#include "production/ui/StrumentiProduzione.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"

#include <QAction>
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
