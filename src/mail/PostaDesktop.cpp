#include "mail/PostaDesktop.h"

#include "core/Avvisi.h"

#include <QFileInfo>
#include <QProcess>

namespace PostaDesktop {

namespace {

Avviatore &avviatore()
{
    static Avviatore a;
    return a;
}

bool avvia(const QStringList &argomenti)
{
    if (avviatore())
        return avviatore()(QStringLiteral("xdg-email"), argomenti);
    return QProcess::startDetached(QStringLiteral("xdg-email"), argomenti);
}

QStringList primi(const QStringList &allegati, int n)
{
    return allegati.mid(0, std::clamp<qsizetype>(n, 0, allegati.size()));
}

void mostraErroreMapi(const QString &passo, int codice)
{
    mostraAvviso(passo + QString::number(codice) + QStringLiteral(" - Descrizione errore: ") + DescrizioneErroreMAPI(codice),
                 QStringLiteral("InviaEmailMapiAvanzata"));
}

} // namespace

void impostaAvviatore(Avviatore a)
{
    avviatore() = std::move(a);
}

QStringList Argomenti(const QString &destinatari, const QString &oggetto, const QString &corpo, const QStringList &allegati)
{
    QStringList a{QStringLiteral("--utf8")};
    if (!oggetto.isEmpty())
        a << QStringLiteral("--subject") << oggetto;
    if (!corpo.isEmpty())
        a << QStringLiteral("--body") << corpo;
    for (const QString &f : allegati)
        a << QStringLiteral("--attach") << QFileInfo(f).absoluteFilePath();
    for (const QString &d : destinatari.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = d.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('-')))
            a << t;
    }
    return a;
}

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

void InviaMessaggioMAPI(const QString &destinatari, const QString &oggetto, const QString &corpo, const QStringList &allegati,
                        int numeroAllegati)
{
    QStringList esistenti;
    for (const QString &f : primi(allegati, numeroAllegati))
        if (QFileInfo(f).isFile())
            esistenti << f;
    if (!avvia(Argomenti(destinatari, oggetto, corpo, esistenti))) {
        avvisi().cursoreAttesa(false);
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: 2\r") + DescrizioneErroreMAPI(2), QStringLiteral("Invio messaggio"));
    }
}

int InviaEmailMapiAvanzata(const QString &destinatario, const QString &oggetto, const QString &corpo, const QStringList &allegati,
                           int numeroAllegati)
{
    const QString d = destinatario.trimmed();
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
    if (!avvia(Argomenti(d, oggetto, corpo, file))) {
        mostraErroreMapi(QStringLiteral("Logon fallito. Errore = "), 3);
        return 3;
    }
    return 0;
}

} // namespace PostaDesktop
