/*
 * Ties window names to functions that build the shell's windows, so that code holding only a name
 * can have the window made. Each function takes what its window needs from the current session or
 * the active company connection. It reads them in its own body, so the window gets the database,
 * user and company in force when it is built, not those at registration.
 */
#include "shell/ui/RegistrazioneFinestre.h"

#include "core/AziendaAttiva.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/frmAbout.h"
#include "shell/frmAzienda.h"
#include "shell/frmCaricaTabelleStandard.h"
#include "shell/frmCopie.h"
#include "shell/frmDownloadAggiornamenti.h"
#include "shell/frmImpostaPulsanti.h"
#include "shell/frmLogo.h"
#include "shell/frmManutenzioneArchivi.h"
#include "shell/frmAzzeraArchivi.h"
#include "shell/frmParAzienda.h"
#include "shell/frmParametriGenerali.h"
#include "shell/frmParametriPhone.h"
#include "shell/frmScriptWeb.h"
#include "shell/frmSql.h"
#include "shell/frmUtenti.h"

void RegistraFinestreShell()
{
    // The string is the key the window is asked for by, so it must stay equal to the name the
    // callers use. No parent is passed to the new window here: whoever receives the pointer has to
    // see to its lifetime.
    RegistroFinestre::registra(QStringLiteral("frmUtenti"), [] {
        Sessione &s = Sessione::corrente();
        return new frmUtenti(s.database(), s.UtenteCorrente, s.CodiceAziendaAttiva);
    });
    RegistroFinestre::registra(QStringLiteral("frmImpostaPulsanti"),
                               [] { return new frmImpostaPulsanti(Sessione::corrente().database()); });
    RegistroFinestre::registra(QStringLiteral("frmAzienda"), [] { return new frmAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmLogo"), [] { return new frmLogo; });
    RegistroFinestre::registra(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    RegistroFinestre::registra(QStringLiteral("frmAzzeraArchivi"), [] { return new frmAzzeraArchivi; });
    RegistroFinestre::registra(QStringLiteral("frmParAzienda"), [] { return new frmParAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmParametriGenerali"), [] { return new frmParametriGenerali; });
    RegistroFinestre::registra(QStringLiteral("frmParametriPhone"), [] { return new frmParametriPhone; });
    RegistroFinestre::registra(QStringLiteral("frmDownloadAggiornamenti"), [] { return new frmDownloadAggiornamenti; });
    RegistroFinestre::registra(QStringLiteral("frmScriptWeb"), [] { return new frmScriptWeb; });
    RegistroFinestre::registra(QStringLiteral("frmSql"), [] { return new frmSql(Sessione::corrente().database()); });
    // This window takes two connections: the session's own database and the active company's.
    // Their order in the call matters.
    RegistroFinestre::registra(QStringLiteral("frmCopie"), [] {
        Sessione &s = Sessione::corrente();
        return new frmCopie(s.database(), ConnessioneAziendaAttiva(), s.CodiceAziendaAttiva);
    });
    // Besides both connections it needs the company database's path and the user, all read when
    // the window is built.
    RegistroFinestre::registra(QStringLiteral("frmManutenzioneArchivi"), [] {
        Sessione &s = Sessione::corrente();
        return new frmManutenzioneArchivi(s.database(),
                                          ConnessioneAziendaAttiva(),
                                          s.PathDatabaseAzienda,
                                          s.UtenteCorrente);
    });
    RegistroFinestre::registra(QStringLiteral("frmCaricaTabelleStandard"),
                               [] { return new frmCaricaTabelleStandard(Sessione::corrente().database()); });
}
