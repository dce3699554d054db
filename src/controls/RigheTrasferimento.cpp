/*
 * Converts bill-of-materials and movement rows into the common transfer row, looking up by item
 * code what the source row does not carry and leaving the other absent fields at their defaults.
 */
#include "controls/RigheTrasferimento.h"

#include "core/ricerche/RicercheArticoli.h"

RigaTrasferimento RigaTrasferimentoDaDistinta(DatabaseAzienda &db, const RigaCorpoDistinta &d)
{
    RigaTrasferimento r;
    r.codice = d.codice;
    r.descrizione = d.descrizione;
    r.descrizione2 = GetDescrizioneArticolo2(db, d.codice);
    r.unitaMisura = d.unitaMisura;
    r.quantita = d.quantita;
    r.moltiplicatore = 1;
    r.contropartita = GetContropartitaRicavoArticolo(db, d.codice);
    return r;
}

RigaTrasferimento RigaTrasferimentoDaMovimento(DatabaseAzienda &db, const RigaCorpoMovimento &m)
{
    RigaTrasferimento r;
    r.codice = m.codice;
    r.descrizione = m.descrizione;
    r.descrizione2 = m.descrizione2;
    r.lotto = m.lotto;
    r.unitaMisura = m.unitaMisura;
    r.quantita = m.quantita;
    // A movement carries a total, so value 50 with quantity 4 gives a price of 12.5, not rounded
    // here; the test keeps quantity 0 out of the division.
    r.prezzo = m.quantita == 0 ? 0 : m.valore / m.quantita;
    r.codiceIva = m.codiceIva;
    r.moltiplicatore = m.moltiplicatore;
    r.contropartita = GetContropartitaRicavoArticolo(db, m.codice);
    r.libero2 = m.libero2;
    r.libero3 = m.libero3;
    return r;
}

bool PrezziProposti(TipoCorpo origine)
{
    return origine == TipoCorpo::Documento;
}
