/*
 * Works out the program's folders from environment variables, with the usual locations as
 * fallback. Nothing is cached, so a changed variable takes effect at the next call.
 */
#include "core/Ambiente.h"

#include "core/Sessione.h"
#include "DirRisorseBuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Ambiente {

QString cartellaProgramma()
{
    const QString home = qEnvironmentVariable("CORVELLA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    QString dati = qEnvironmentVariable("XDG_DATA_HOME");
    if (dati.isEmpty())
        dati = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dati + QStringLiteral("/corvella"));
}

QString cartellaTempPostazione(const QString &postazione)
{
    // " PC 1/a " is trimmed and becomes "PC_1_a": the space and the slash are replaced, so the
    // name cannot add a folder level.
    QString nome;
    for (const QChar c : postazione.trimmed())
        nome += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')
                    ? c
                    : QLatin1Char('_');
    // An empty name would mean Temp itself and ".." its parent; the prefix turns them into "_" and
    // "_..".
    if (nome.isEmpty() || nome.count(QLatin1Char('.')) == nome.size())
        nome = QStringLiteral("_") + nome;
    const QString cartella = cartellaProgramma() + QStringLiteral("/Temp/") + nome;
    QDir().mkpath(cartella);
    return cartella;
}

QString cartellaTempSessione()
{
    return cartellaTempPostazione(Sessione::corrente().IdPostazione);
}

QString cartellaRisorse()
{
    const QString env = qEnvironmentVariable("CORVELLA_RISORSE");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // applicationDirPath needs an application object, so this step is skipped without one. The
    // folder counts only if it holds the template database.
    if (QCoreApplication::instance()) {
        const QString accanto = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvella");
        if (QFileInfo::exists(accanto + QStringLiteral("/Corvella.mdb")))
            return QDir::cleanPath(accanto);
    }
    return QStringLiteral(CORVELLA_DIR_RISORSE_BUILD);
}

QString percorsoTemplate()
{
    return cartellaRisorse() + QStringLiteral("/Corvella.mdb");
}

} // namespace Ambiente
