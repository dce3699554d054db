/*
 * Turns a message into an argument list for xdg-email, starts it and reports a failure to the user
 * with a MAPI-style code. Both senders build their list with Argomenti and start it through avvia,
 * which prefers the function set by impostaAvviatore and otherwise runs the real process. That
 * function lives in one static shared by all callers, so a replacement stays in force until the
 * next impostaAvviatore call.
 */
#include "mail/PostaDesktop.h"

#include "core/Avvisi.h"

#include <QFileInfo>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace PostaDesktop {

namespace {

Avviatore &avviatore()
{
    static Avviatore a;
    return a;
}

// Waits in two stages, first for the start and then for the end, each up to AttesaXdgEmailMs, so a
// call can take about ten seconds. The second stage runs a local event loop: timers and user input
// are still handled meanwhile, and callers must expect that.
EsitoAvvio avviaXdgEmail(const QStringList &argomenti)
{
    // Not parented: a mail program that xdg-email keeps running outlives this call (and the
    // program's own end), the object going with it when it finishes.
    auto *p = new QProcess;
    p->setProgram(QStringLiteral("xdg-email"));
    p->setArguments(argomenti);
    // Error output joins standard output, so the single readAll below also picks up complaints
    // written to stderr.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(AttesaXdgEmailMs)) {
        const QString errore = p->errorString();
        delete p;
        return {false, QStringLiteral("xdg-email: ") + errore};
    }
    // A process that has already ended has already emitted finished; without this check the loop
    // would sit until the timer fires.
    if (p->state() != QProcess::NotRunning) {
        QEventLoop ciclo;
        QTimer::singleShot(AttesaXdgEmailMs, &ciclo, &QEventLoop::quit);
        QObject::connect(p, &QProcess::finished, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
    // From here the object belongs to its own finished signal. No event is processed between the
    // check and the connect, so the signal cannot slip past.
    if (p->state() != QProcess::NotRunning) {
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return {true};
    }
    // The exit code means something only after a normal exit, hence both tests.
    const bool riuscito = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    const QString detto = QString::fromLocal8Bit(p->readAll()).trimmed();
    // The reason comes first and the program's output follows after a carriage return. Exit code 3
    // without output gives just "xdg-email: codice di uscita 3".
    const QString esito = p->exitStatus() == QProcess::NormalExit
                              ? QStringLiteral("xdg-email: codice di uscita ") + QString::number(p->exitCode())
                              : QStringLiteral("xdg-email: terminato in modo anomalo");
    delete p;
    if (riuscito)
        return {true};
    return {false, detto.isEmpty() ? esito : esito + QLatin1Char('\r') + detto};
}

EsitoAvvio avvia(const QStringList &argomenti)
{
    if (avviatore())
        return avviatore()(QStringLiteral("xdg-email"), argomenti);
    return avviaXdgEmail(argomenti);
}

// The count is clamped to the list: with three attachments, 5 gives all three and -1 gives none.
QStringList primi(const QStringList &allegati, int n)
{
    return allegati.mid(0, std::clamp<qsizetype>(n, 0, allegati.size()));
}

void mostraErroreMapi(const QString &passo, int codice, const QString &dettaglio = {})
{
    QString testo = passo + QString::number(codice) + QStringLiteral(" - Descrizione errore: ")
                    + DescrizioneErroreMAPI(codice);
    if (!dettaglio.isEmpty())
        testo += QLatin1Char('\r') + dettaglio;
    mostraAvviso(testo, QStringLiteral("InviaEmailMapiAvanzata"));
}

} // namespace

void impostaAvviatore(Avviatore a)
{
    avviatore() = std::move(a);
}

// Each option and its value are separate list items, so blanks and quotes in a subject need no
// escaping. Attachment paths are made absolute, which also means they start with "/" and cannot be
// read as options.
QStringList Argomenti(const QString &destinatari,
                      const QString &oggetto,
                      const QString &corpo,
                      const QStringList &allegati)
{
    QStringList a{QStringLiteral("--utf8")};
    if (!oggetto.isEmpty())
        a << QStringLiteral("--subject") << oggetto;
    if (!corpo.isEmpty())
        a << QStringLiteral("--body") << corpo;
    for (const QString &f : allegati)
        a << QStringLiteral("--attach") << QFileInfo(f).absoluteFilePath();
    for (const QString &d : destinatari.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Trimming comes before the dash test, so " -x" is dropped as well: "a; -x;;b " leaves a
        // and b.
        const QString t = d.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('-')))
            a << t;
    }
    return a;
}

// The code is the index into the table. The nullptr keeps the later entries at their numbers: 7
// has no text and becomes "MAPI Error 7", as do negative codes and those from 27 up with their own
// number.
QString DescrizioneErroreMAPI(int codice)
{
    static const char *Testi[] = {"",
                                  "User Abort",
                                  "Failure",
                                  "LogIn Failure",
                                  "Disk Full",
                                  "Insufficient Memory",
                                  "Access Denied",
                                  nullptr,
                                  "Too Many Sessions",
                                  "Too Many Files",
                                  "Too Many Recipients",
                                  "Attachment Not Found",
                                  "Attachment Open Failure",
                                  "Attachment Write Failure",
                                  "Unknown Recipient",
                                  "Bad Recipient Type",
                                  "No Messages",
                                  "Invalid Message",
                                  "Text Too Large",
                                  "Invalid Session",
                                  "Type Not Suppported",
                                  "Ambiguous Recipient",
                                  "Message in Use",
                                  "Network Failure",
                                  "Invalid Edit Fields",
                                  "Invalid Recipient",
                                  "Not Supported"};
    if (codice >= 0 && codice < int(std::size(Testi)) && Testi[codice])
        return QString::fromLatin1(Testi[codice]);
    return QStringLiteral("MAPI Error ") + QString::number(codice);
}

bool InviaMessaggioMAPI(const QString &destinatari,
                        const QString &oggetto,
                        const QString &corpo,
                        const QStringList &allegati,
                        int numeroAllegati)
{
    QStringList esistenti;
    // The count is applied before the existence test: with three files, a count of 2 and the
    // second missing, only the first is attached and the third does not take its place.
    for (const QString &f : primi(allegati, numeroAllegati))
        if (QFileInfo(f).isFile())
            esistenti << f;
    const EsitoAvvio e = avvia(Argomenti(destinatari, oggetto, corpo, esistenti));
    if (e.riuscito)
        return true;
    avvisi().cursoreAttesa(false);
    QString testo = QStringLiteral("Errore non gestito. Codice: 2\r") + DescrizioneErroreMAPI(2);
    if (!e.dettaglio.isEmpty())
        testo += QLatin1Char('\r') + e.dettaglio;
    mostraAvviso(testo, QStringLiteral("Invio messaggio"));
    return false;
}

int InviaEmailMapiAvanzata(const QString &destinatario,
                           const QString &oggetto,
                           const QString &corpo,
                           const QStringList &allegati,
                           int numeroAllegati)
{
    const QString d = destinatario.trimmed();
    // Both checks come before the start, so a refused recipient (14) or a missing attachment (11)
    // never opens the mail program. Argomenti would silently drop a recipient with a leading dash
    // and open a message addressed to nobody.
    if (d.isEmpty() || d.startsWith(QLatin1Char('-'))) {
        mostraErroreMapi(QStringLiteral("MAPIResolveName fallito. Errore = "), 14);
        return 14;
    }
    const QStringList file = primi(allegati, numeroAllegati);
    for (const QString &f : file)
        if (!QFileInfo(f).isFile()) {
            mostraErroreMapi(QStringLiteral("Messaggio non inviato. Errore = "), 11);
            return 11;
        }
    // Whatever keeps the mail program from starting or succeeding is reported as code 3, with the
    // program's own words as the detail.
    const EsitoAvvio e = avvia(Argomenti(d, oggetto, corpo, file));
    if (!e.riuscito) {
        mostraErroreMapi(QStringLiteral("Logon fallito. Errore = "), 3, e.dettaglio);
        return 3;
    }
    return 0;
}

} // namespace PostaDesktop
