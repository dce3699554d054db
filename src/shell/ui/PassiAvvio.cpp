/*
 * Holds the one shared notice object between its creation and its release, runs the login dialog
 * against the current session, and passes two layout requests on to the main window's command
 * object.
 */
#include "shell/ui/PassiAvvio.h"

#include "core/Sessione.h"
#include "shell/frmAccesso.h"
#include "shell/frmCorvella.h"
#include "shell/ui/ComandiCorvella.h"
#include "shell/ui/clsAvviso.h"

#include <memory>

namespace {
std::unique_ptr<clsAvviso> g_avviso;
}

void MostraSplash(QWidget *parent)
{
    (void) parent;
}

void CreaAvviso()
{
    g_avviso = std::make_unique<clsAvviso>();
}
void RilasciaAvviso()
{
    g_avviso.reset();
}
// The pointer is borrowed: it ends with RilasciaAvviso or with a second CreaAvviso, which replaces
// the object.
clsAvviso *Avviso()
{
    return g_avviso.get();
}

bool EseguiLogin(QWidget *parent)
{
    Sessione &s = Sessione::corrente();
    frmAccesso accesso(s.database(), s.CodiceAziendaAttiva, parent);
    accesso.exec();
    if (accesso.esito() != frmAccesso::Esito::Accesso)
        return false;
    // Written only on Accesso, so any other outcome leaves the session's user unchanged.
    s.UtenteCorrente = accesso.utente();
    return true;
}

void PosizionaPulsantiPersonalizzati(frmCorvella *finestra)
{
    finestra->comandi().Set_Layout_Pulsanti_Personalizzati();
}

void Set_Layout_Autorizzazioni_Utente(frmCorvella *finestra)
{
    finestra->comandi().Set_Layout_Autorizzazioni_Utente();
}
