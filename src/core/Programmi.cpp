/*
 * Opens documents and mail links with the desktop's programs, runs external commands and writes
 * log lines. Documents and mail addresses are first turned into a QUrl and then pass through one
 * internal function, where an installed opener takes the place of the desktop. Failures to open,
 * start or log end up as warnings in the program's output, not as messages to the user.
 */
#include "core/Programmi.h"

#include "core/Ambiente.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtDebug>

namespace {

// One shared opener, built at first use and returned by reference so that impostaApritoreDocumenti
// can replace it. An empty function means the desktop is used.
std::function<bool(const QUrl &)> &apritore()
{
    static std::function<bool(const QUrl &)> a;
    return a;
}

void apri(const QUrl &indirizzo)
{
    if (apritore())
        (void) apritore()(indirizzo);
    else if (!QDesktopServices::openUrl(indirizzo))
        qWarning() << "Nessun programma apre" << indirizzo.toString();
}

} // namespace

QUrl IndirizzoDocumento(const QString &fileOIndirizzo)
{
    // A scheme of two letters or more ("https:", "mailto:"); a path is a local file.
    static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString t = fileOIndirizzo.trimmed();
    // "C:/listino.pdf" has a one-letter prefix and becomes a local file, while a relative name
    // such as "nota:1.txt" is taken as an address.
    if (schema.match(t).hasMatch())
        return QUrl(t);
    return QUrl::fromLocalFile(t);
}

void ApriDocumento(const QString &fileOIndirizzo)
{
    apri(IndirizzoDocumento(fileOIndirizzo));
}

QUrl IndirizzoPosta(const QString &indirizzo)
{
    // The address is the link's whole path: "?" or "&" typed in it add no headers or body.
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally, so a typed percent sign also stands for itself.
    u.setPath(indirizzo.trimmed(), QUrl::DecodedMode);
    return u;
}

void ApriMailTo(const QString &indirizzo)
{
    apri(IndirizzoPosta(indirizzo));
}

void impostaApritoreDocumenti(std::function<bool(const QUrl &)> a)
{
    apritore() = std::move(a);
}

// Blocks the caller, without a time limit, until the command ends. True means that it started and
// is over; the exit code is not looked at. The arguments go to the program as a list, with no
// shell to interpret them.
bool EseguiComandoEAttendi(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programma, argomenti);
    if (!p.waitForStarted(-1)) {
        qWarning() << "Impossibile avviare" << programma << p.errorString();
        return false;
    }
    // waitForFinished also gives false for a process that has already ended, hence the second
    // test.
    return p.waitForFinished(-1) || p.state() == QProcess::NotRunning;
}

QString GetTimestampSistema(const QString &prefisso, const QString &suffisso)
{
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    // bounded(999) gives 0 to 998, so the number is 1 to 999, written as "007" for 7. After the 15
    // digits of the UTC time it makes equal names within one millisecond unlikely, not impossible.
    const int r = QRandomGenerator::global()->bounded(999) + 1;
    return prefisso + ora.toString(QStringLiteral("yyMMddhhmmsszzz"))
           + QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')) + suffisso;
}

QString RigaLog(const QString &testo)
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ") + testo;
}

void ScriviLog(const QString &file, const QString &testo)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning() << "Impossibile scrivere il registro" << file << f.errorString();
        return;
    }
    f.write(TestoAnsi::unisciRighe({RigaLog(testo)}));
}

void ScriviDebugLog(const QString &testo)
{
    QString temp = Ambiente::cartellaTempSessione();
    // Creates the session's temporary folder if it is missing, since opening the log creates the
    // file but not its folder.
    NormalizzaPercorso(temp);
    ScriviLog(temp + QStringLiteral("/Debug.log"), testo);
}
