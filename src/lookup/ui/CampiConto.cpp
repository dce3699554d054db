/*
 * Sends both keys of an account field to the right archive, choosing at each call from the current
 * company's ArchivioContropartite setting, so a change of company needs no rewiring.
 */
#include "lookup/ui/CampiConto.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

namespace {

bool pianoDeiConti()
{
    return Sessione::corrente().azienda.ArchivioContropartite == 1;
}

} // namespace

QString CercaConto(const QString &testo)
{
    const auto parametri = Sessione::corrente().database().parametri();
    if (pianoDeiConti()) {
        // F4PianoDeiConti takes its text by reference and writes the dotted form back into it, so
        // it gets a copy and the caller's text stays as typed.
        QString s = testo;
        return OggettoRicerca().F4PianoDeiConti(s, parametri);
    }
    return OggettoRicerca().F4Contropartite(testo, parametri);
}

void ApriArchivioConti(const QString &titolo)
{
    if (!pianoDeiConti()) {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuContropartite"));
        return;
    }
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codificare le contropartite su Brunasco, Piano dei conti."), titolo);
}
