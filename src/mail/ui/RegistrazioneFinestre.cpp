/*
 * Connects the mail windows to the rest of the program through a window registry, a mail path for
 * printing and two replaceable callbacks. The callbacks let the composer and the print destination
 * window open other mail windows without creating them directly. It must run before any of these
 * hooks is used.
 */
#include "mail/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "mail/frmMessaggioEmail.h"
#include "mail/frmSelezioni.h"
#include "mail/ui/PostaProgramma.h"
#include "mail/ui/modInternalMailer.h"
#include "printing/frmVelografDestinazioneStampa.h"

void RegistraFinestreMail()
{
    // Static because its address is handed out below and must stay valid after this function
    // returns.
    static PostaProgramma posta;
    RegistroFinestre::registra(QStringLiteral("frmMessaggioEmail"), [] { return new frmMessaggioEmail; });
    installaPostaStampa(&posta);
    frmMessaggioEmail::apriSelezioni() = [](frmMessaggioEmail &composer) {
        // The composer is passed twice: as the target that receives the recipients and as the
        // parent window.
        frmSelezioni f(composer, &composer);
        f.setWindowTitle(QStringLiteral("Seleziona indizzi email da archivio: ") + composer.testoSorgente());
        f.exec();
    };
    frmVelografDestinazioneStampa::apriParametriMailer() = [](bool pec) {
        if (pec)
            modInternalMailer::ApriParametriMailerPEC();
        else
            modInternalMailer::ApriParametriMailer();
    };
}
