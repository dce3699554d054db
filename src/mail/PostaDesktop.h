#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Messages handed to the desktop's mail program (xdg-email): it opens its own compose
// window with everything filled in, for the user to send.
namespace PostaDesktop {

// The argument list of xdg-email: never a shell line, and no recipient that could pass for
// an option.
QStringList Argomenti(const QString &destinatari,
                      const QString &oggetto,
                      const QString &corpo,
                      const QStringList &allegati);

QString DescrizioneErroreMAPI(int codice);

// The basic path: every ";"-separated recipient, the attachments that exist. A failure shows
// "Errore non gestito. Codice: " with its number and what xdg-email said, titled "Invio
// messaggio", and answers false (the caller keeps what the user typed).
bool InviaMessaggioMAPI(const QString &destinatari,
                        const QString &oggetto,
                        const QString &corpo,
                        const QStringList &allegati,
                        int numeroAllegati);
// The extended path: one recipient, every attachment required; failures are shown with their
// code and text, titled "InviaEmailMapiAvanzata". Returns the code (0 when handed over).
int InviaEmailMapiAvanzata(const QString &destinatario,
                           const QString &oggetto,
                           const QString &corpo,
                           const QStringList &allegati,
                           int numeroAllegati);

// How the start of the mail program went: refused, with what it said, or handed over.
struct EsitoAvvio
{
    EsitoAvvio(bool r = true, QString d = {}) // NOLINT: a plain bool reads as the outcome
        : riuscito(r)
        , dettaglio(std::move(d))
    {}
    bool riuscito;
    QString dettaglio;
};

// xdg-email is waited for this long: it ends at once when it hands the message over or finds
// no mail program; one still running after it is a mail program it runs itself (handed over).
constexpr int AttesaXdgEmailMs = 5000;

// Tests replace the starter of the mail program (nullptr: the real one).
using Avviatore = std::function<EsitoAvvio(const QString &programma, const QStringList &argomenti)>;
void impostaAvviatore(Avviatore a);

} // namespace PostaDesktop
