/*
 * Gives command-bar tools their icons and names, and settles close requests. Adding a tool first
 * makes sure the icon theme is ready, then stores the tool's name as object name, the key the
 * later lookup compares. The close helper answers through the event's accepted flag.
 */
#include "core/ui/StrumentiFinestra.h"

#include "core/Avvisi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QStandardPaths>
#include <QToolBar>

void preparaTemaIcone()
{
    // The static's initialiser runs the lambda on the first call only.
    static const bool pronto = [] {
        // Sessions without a desktop of their own (a plain X server, a kiosk, offscreen) name no
        // theme and no theme folders: take the system's icon folders and Adwaita.
        QStringList percorsi = QIcon::themeSearchPaths();
        for (const QString &p : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                          QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory))
            if (!percorsi.contains(p))
                percorsi.append(p);
        QIcon::setThemeSearchPaths(percorsi);
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // hicolor is the fallback that icon themes share, so it counts as no theme chosen; another
        // name is kept.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void) pronto;
}

QAction *aggiungiStrumento(
    QToolBar *barra, const char *nome, const QString &caption, const char *icona, QStyle::StandardPixmap riserva)
{
    preparaTemaIcone();
    QIcon i = QIcon::fromTheme(QString::fromLatin1(icona));
    // SP_CustomBase, the default argument, stands for no substitute picture: the icon then stays
    // null.
    if (i.isNull() && riserva != QStyle::SP_CustomBase)
        i = barra->style()->standardIcon(riserva);
    QAction *a = barra->addAction(i, caption);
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
        // The save runs inside the close request: false leaves the window open with its changes.
        e->setAccepted(salva());
        return;
    case Avvisi::Risposta::No:
        e->accept();
        return;
    // Cancel and whatever else is not Yes or No keep the window open.
    default:
        e->ignore();
        return;
    }
}
