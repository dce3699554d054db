#pragma once

#include <QString>
#include <QStringList>

// The internal sender's entry points: each reads this workstation's mail settings, opens a
// sending monitor modally for one message and returns 0 once it has closed.
namespace modInternalMailer {

int InviaEmailSMTP(const QString &destinatario,
                   const QString &oggetto,
                   const QString &corpo,
                   const QStringList &allegati,
                   bool diretto,
                   int priorita,
                   bool ricevuta,
                   int numeroAllegati);
int InviaEmailCDO(const QString &destinatario,
                  const QString &oggetto,
                  const QString &corpo,
                  const QStringList &allegati,
                  bool diretto,
                  int priorita,
                  bool ricevuta,
                  int numeroAllegati);
int InviaEmailPEC(const QString &destinatario,
                  const QString &oggetto,
                  const QString &corpo,
                  const QStringList &allegati,
                  bool diretto,
                  int priorita,
                  bool ricevuta,
                  int numeroAllegati);

void ApriParametriMailer();
void ApriParametriMailerPEC();

} // namespace modInternalMailer
