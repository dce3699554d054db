#pragma once

#include "documents/Documento.h"

#include <QList>
#include <QString>

class DatabaseAzienda;

// The transport data and the agents of a document's header: the code fields checked against
// their archives, and the totals of packages, weights and volume the rows propose.

// Packages, net and gross weight and volume of the rows; weights and volume are per unit on
// the rows, so they count times the quantity.
struct PesiVolumi
{
    double colli = 0;
    double pesoNetto = 0;
    double pesoLordo = 0;
    double volume = 0;
};
PesiVolumi CalcolaPesiVolumi(const QList<RigaDocumento> &righe);

// The five transport code fields: the four kinds of [Spedizioni] and the carrier (a supplier).
enum class CodiceTrasporto { AspettoBeni, Causale, Porto, Mezzo, Vettore };

struct EsitoCodice
{
    enum Stato { Vuoto, NonTrovato, Trovato, Errore };
    Stato stato = Vuoto;
    QString codice;          // as the field takes it: zero-padded, or as typed when its value is 0
    QString descrizione;     // the description, or the carrier's or agent's name
    double mezzo = 0;        // the means' "Mezzo di trasporto" (0 when Null)
    bool perArticolo = true; // the agent's "Calcolo provvigione" is "A"
};

// A transport code typed in its field: a value of 0 is no code (the text stays, the
// description goes: Vuoto); any other is padded and sought. Not found: beep and "Codice non in
// archivio." (a warning titled `titolo`, an error titled `titolo` + " - Attenzione!" for the
// port and the means). A failed read shows "Errore non gestito. Codice: " and its number.
EsitoCodice ValidaCodiceTrasporto(DatabaseAzienda &db,
                                  CodiceTrasporto campo,
                                  const QString &testo,
                                  const QString &titolo);

// The agent or subagent code: padded to six digits ("" stays empty: Vuoto) and sought in
// [Anagrafica Agenti]; not found: beep and "Codice agente non in archivio." or "Codice
// subagente non in archivio." with the warning icon, titled `titolo`.
EsitoCodice ValidaAgenteDocumento(DatabaseAzienda &db, bool subagente, const QString &testo, const QString &titolo);
