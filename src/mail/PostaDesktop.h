#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Messages handed to the desktop's mail program (xdg-email): it opens its own compose
// window with everything filled in, for the user to send.
namespace PostaDesktop {

// The argument list of xdg-email: never a shell line, and no recipient that could pass for
// an option.
QStringList Argomenti(const QString &destinatari, const QString &oggetto, const QString &corpo, const QStringList &allegati);

QString DescrizioneErroreMAPI(int codice);

// The basic path: every ";"-separated recipient, the attachments that exist. A failure shows
// "Errore non gestito. Codice: " with its number, titled "Invio messaggio".
void InviaMessaggioMAPI(const QString &destinatari, const QString &oggetto, const QString &corpo, const QStringList &allegati,
                        int numeroAllegati);
// The extended path: one recipient, every attachment required; failures are shown with their
// code and text, titled "InviaEmailMapiAvanzata". Returns the code (0 when handed over).
int InviaEmailMapiAvanzata(const QString &destinatario, const QString &oggetto, const QString &corpo, const QStringList &allegati,
                           int numeroAllegati);

// Tests replace the starter of the mail program (nullptr: the real one).
using Avviatore = std::function<bool(const QString &programma, const QStringList &argomenti)>;
void impostaAvviatore(Avviatore a);

} // namespace PostaDesktop
