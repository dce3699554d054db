/*
 * Prepares the download of the setup without performing it: preparaDownload() picks the setup's
 * name from the program folder, clears the local copy and builds the address. The same name ends
 * both the local path and the address.
 */
#include "shell/AggiornamentoProgramma.h"

#include "core/Ambiente.h"
#include "core/Percorsi.h"
#include "core/clsIni.h"

#include <QDir>
#include <QFile>

namespace AggiornamentoProgramma {

namespace {

const QString IndirizzoPredefinito = QStringLiteral("https://www.corvella.it/aggiornamenti");

} // namespace

QString nomeFileSetup(const QString &cartellaProgramma)
{
    static const QStringList standard{QStringLiteral("/opt/corvella"),
                                      QStringLiteral("/usr/share/corvella"),
                                      QStringLiteral("/usr/local/share/corvella")};
    // Trimming and cleaning let "/opt/corvella/" match its entry in the list.
    const QString c = TogliBarraFinale(QDir::cleanPath(cartellaProgramma.trimmed()));
    for (const QString &s : standard)
        if (c.compare(s, Qt::CaseInsensitive) == 0)
            return QStringLiteral("setupCorvella.exe");
    return QStringLiteral("setupCorvellaagg.exe");
}

QString indirizzoAggiornamenti()
{
    clsIni ini;
    ini.setFileName(Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini"));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    const QString v = ini.GetValueAllowStringEmpty(QStringLiteral("IndirizzoAggiornamenti"), QString()).trimmed();
    // A missing key, an empty one and one holding only blanks all lead to the default.
    return v.isEmpty() ? IndirizzoPredefinito : v;
}

QString fileLocale(const QString &nomeFile)
{
    QString cartella = Ambiente::cartellaProgramma() + QStringLiteral("/update");
    NormalizzaPercorso(cartella);
    return cartella + u'/' + nomeFile;
}

bool preparaDownload(QUrl *indirizzo, QString *file, QString *motivo)
{
    const QString nome = nomeFileSetup(Ambiente::cartellaProgramma());
    *file = fileLocale(nome);
    // Comes before the address is built, so on failure *indirizzo is left untouched while *file
    // already names the path.
    if (QFile::exists(*file) && !QFile::remove(*file)) {
        *motivo = QStringLiteral("Impossibile eliminare il file %1 scaricato in precedenza.").arg(*file);
        return false;
    }
    QString base = indirizzoAggiornamenti();
    // Slashes at the end of the configured address are dropped so that exactly one stands before
    // the name.
    while (base.endsWith(u'/'))
        base.chop(1);
    *indirizzo = QUrl(base + u'/' + nome);
    return true;
}

} // namespace AggiornamentoProgramma
