#include "shell/ui/AspettoProgramma.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Outside any namespace: the resource's initialiser is a global function of the engine library.
static void inizializzaRisorse()
{
    Q_INIT_RESOURCE(icone);
}

bool ImpostaAspettoProgramma(QApplication &app)
{
    inizializzaRisorse();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/corvella/corvella.svg")));
    // The program speaks Italian whatever the desktop's language is.
    auto *traduzioni = new QTranslator(&app);
    if (!traduzioni->load(QLocale(QLocale::Italian, QLocale::Italy),
                          QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Traduzioni italiane di Qt (qtbase_it.qm) non trovate: installare qt6-translations-l10n");
        delete traduzioni;
        return false;
    }
    QApplication::installTranslator(traduzioni);
    return true;
}
