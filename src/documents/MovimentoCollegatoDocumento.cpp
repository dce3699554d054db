/*
 * Builds the warehouse movement that accompanies a document: MovimentiCollegati::proposta supplies
 * the base for the document's reason, then the header fields and one row per document row are
 * copied onto it, in the document's order.
 */
#include "documents/MovimentoCollegatoDocumento.h"

#include "documents/Documento.h"

std::optional<MovimentoCollegato> MovimentoCollegatoDaDocumento(DatabaseAzienda &db, const Documento &d)
{
    const TestataDocumento &t = d.testata;
    auto m = MovimentiCollegati::proposta(db, t.causale);
    if (!m)
        return std::nullopt;
    m->dataRegistrazione = t.data;
    m->dataDocumento = t.data;
    m->numeroDocumento = t.numero;
    m->serie = t.serie.trimmed();
    m->codiceValuta = t.valuta;
    // A document rate of 0 becomes 1, so the movement is not given a zero rate; 1.25 passes
    // through unchanged.
    m->cambio = t.cambio == 0 ? 1 : t.cambio;
    m->numeroPrevisto = MovimentiCollegati::numeroPrevisto(db);
    for (const RigaDocumento &o : d.righe) {
        RigaCollegata r;
        r.articolo = o.articolo;
        r.descrizione = o.descrizione;
        r.descrizione2 = o.descrizione2;
        r.unitaMisura = o.unitaMisura;
        r.quantita = o.quantita;
        r.prezzo = o.prezzo.toDouble();
        r.sconto1 = o.sconto1;
        r.sconto2 = o.sconto2;
        r.codiceIva = o.codiceIva;
        r.moltiplicatore = o.moltiplicatore;
        r.lotto = o.lotto;
        r.libero2 = o.libero2;
        r.libero3 = o.libero3;
        m->righe << r;
    }
    return m;
}
