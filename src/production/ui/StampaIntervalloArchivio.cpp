/*
 * Runs a range print in two steps: preparaIntervallo wires the two ends and remembers them with
 * the chosen list, then Stampa reads the fields as they stand and runs that list. Stampa relies on
 * the first step, because the field pointers and m_lista are null until then.
 */
#include "production/ui/StampaIntervalloArchivio.h"

#include "production/ui/PannelloDistinte.h"
#include "production/ui/StrumentiProduzione.h"

#include <QLineEdit>

StampaIntervalloArchivio::StampaIntervalloArchivio(QWidget *parent)
    : FinestraStampa(parent)
{}

void StampaIntervalloArchivio::preparaIntervallo(const Estremo &da,
                                                 const Estremo &a,
                                                 const IntervalloCodici::Descrivi &descrivi,
                                                 const FunzioneRicerca &ricerca,
                                                 QStatusBar *stato,
                                                 Lista lista)
{
    preparaStampa();
    m_da = da;
    m_a = a;
    m_lista = lista;
    for (const Estremo &e : {da, a})
        new IntervalloCodici(this, *m_campi, e.codice, e.descrizione, e.etichetta, descrivi, ricerca, e.comandoF3);
    statoDelCampo(PannelloDistinte::PrimoPannello(stato));
}

bool StampaIntervalloArchivio::Stampa()
{
    StampeArchiviProduzione stampe(dbAzienda());
    // The list is a pointer to member, so one Stampa serves each archive. The codes go in trimmed,
    // the descriptions as shown.
    const auto esito = (stampe.*m_lista)({m_da.codice->text().trimmed(),
                                          m_a.codice->text().trimmed(),
                                          m_da.descrizione->text(),
                                          m_a.descrizione->text()},
                                         this);
    return PannelloDistinte::Esito(esito, this);
}
