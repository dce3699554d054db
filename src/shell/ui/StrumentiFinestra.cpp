/*
 * Builds and looks up the tools of a dialog's bar, and settles a close request according to
 * whether data changed and what the user answers. The object name set on a tool is the key by
 * which it is found again.
 */
#include "shell/ui/StrumentiFinestra.h"

#include "core/Avvisi.h"
#include "printing/ui/IconeStampa.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QToolBar>

QAction *aggiungiStrumento(QToolBar *barra, const char *nome, const QString &caption, const char *icona)
{
    // Must come before the icon lookup, which resolves the name against the theme in force.
    preparaTemaIcone();
    QAction *a = barra->addAction(QIcon::fromTheme(QString::fromLatin1(icona)), caption);
    a->setObjectName(QString::fromLatin1(nome));
    return a;
}

QAction *strumentoPerNome(const QToolBar *barra, const QString &nome)
{
    for (QAction *a : barra->actions())
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

void chiusuraConSalvataggio(QCloseEvent *e, bool modificato, const QString &titolo, const std::function<bool()> &salva)
{
    if (!modificato) {
        e->accept();
        return;
    }
    avvisi().beep();
    switch (avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                             titolo,
                             Avvisi::Pulsanti::SiNoAnnulla,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)) {
    case Avvisi::Risposta::Si:
        // A failed save refuses the close, so the window stays with its data.
        e->setAccepted(salva());
        return;
    case Avvisi::Risposta::No:
        e->accept();
        return;
    // Any answer but yes or no keeps the window open.
    default:
        e->ignore();
        return;
    }
}
