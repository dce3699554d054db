#pragma once

#include "documents/Documento.h"
#include "documents/GenerazioneDocumenti.h"

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class DocumentoVendita;

// A DDT or invoice made from customer commitments: the loader that adds one commitment to the
// document being built and the run that reads the plan of the commitments chosen. The
// document is left unsaved for the user; its rows name the commitment rows they fulfil, and
// the fulfilment is recorded when the document is saved (EvasioneImpegni.h).

inline const QString ModoDdtImpegno = QStringLiteral("DDT IMPEGNO");
inline const QString ModoFatturaImpegno = QStringLiteral("FATTURA IMPEGNO");

enum class EsitoCaricamentoImpegno {
    Caricato,
    NonTrovato,    // no such commitment: nothing was added
    Evaso,         // no row left to fulfil: nothing was added
    RigaRifiutata, // a row failed the document's row checks
    Errore,        // a database error
};

// "Impegno n.12/A del 05/03/24" (the name from the commitment's reason); "V.Rif." with the
// commitment's counterpart number and date (empty when it has no counterpart number).
QString TestoRiferimentoImpegno(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &data);
QString TestoRiferimentoControparteImpegno(DatabaseAzienda &db, const QString &numero, const QString &serie);

// Adds the commitment: its header (first commitment, its "Data DDT" left alone) or its expenses,
// advances and withholdings (later ones), the reference rows, then each row still open and
// neither to be confirmed nor suspended with its open quantity and the commitment row it
// fulfils. With `righeParziali` the reference and commitment rows go there, for the user to
// move into the document one at a time. The document is marked to record the fulfilment at
// its save.
EsitoCaricamentoImpegno CaricaDaImpegni(DatabaseAzienda &db,
                                        DocumentoVendita &doc,
                                        bool caricaDatiTestata,
                                        const QString &numero,
                                        const QString &serie,
                                        const QString &riferimenti,
                                        const QString &riferimentiControparte,
                                        QList<RigaDocumento> *righeParziali = nullptr);

// The header of a first source document copied into the document being built (its "Data DDT"
// left alone; transport data only with `trasporto`), and what every source adds: expenses,
// advances, write-off and withholdings. Shared with commitments made from quotes.
void CopiaTestataSorgente(DocumentoVendita &doc, const TestataDocumento &sorgente, bool trasporto);
void AccumulaImportiSorgente(TestataDocumento &t, const TestataDocumento &sorgente);
// The part of that header every generated document takes alike, invoices from DDT included: the
// counterpart, its addresses but the destination, tax data, payment, bank, zone, agents, price
// list, currency, discounts, charges and notes; no instalments.
void CopiaControparteSorgente(TestataDocumento &t, const TestataDocumento &sorgente);

// True for "DDT IMPEGNO" and "FATTURA IMPEGNO".
bool IsModoEvasioneImpegni(const QString &docGe);

// The generation run of the commitment modes on `opzioni.documento` (cleared first): every line
// of the plan adds one commitment to the one document, whose key, date and reason come from the
// first line. The document is neither saved nor numbered anew; `salvati` stays 0. Commitments
// not found, refused or with nothing left to fulfil are told in `fallimenti`; when none adds a
// row the document is left empty and `primoNumero` 0.
EsitoGenerazione EseguiGenerazioneImpegni(DatabaseAzienda &db, const OpzioniGenerazione &opzioni);
