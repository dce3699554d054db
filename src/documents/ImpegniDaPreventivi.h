#pragma once

#include "documents/GenerazioneDocumenti.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
class DocumentoVendita;

// Customer commitments made from quotes: the planning that numbers one commitment per customer
// and writes IMPEPREV.TXT, and the loader that adds one quote to the commitment being built. The
// loader writes nothing: the quote rows it takes are marked processed by the driver, in the
// transaction that saves the commitment, only while they are still in the state read.

// The selection and the data of the commitments, as typed (empty texts: no bound).
struct SelezioneImpegniDaPreventivi
{
    QDate daData, aData; // invalid: no bound
    QString daNumero, aNumero;
    QString serie; // quotes of this series only; empty: every series
    QString daCliente, aCliente;
    bool tutteLeRighe = false; // "Tutte le righe"; otherwise quotes with a confirmed row only
    QString causale, descrizioneCausale;
    qint64 numero = 0; // first commitment
    QString serieImpegni;
    QString dataImpegni; // "dd/mm/yyyy"
    bool prezziNetti = false;
};

// Plans the quotes of the selection: one line per quote, one commitment number per customer
// (the first free one at or above the previous, from `numero`). Gives the count of commitments,
// nullopt after a database error or a plan that could not be written (nothing is planned).
std::optional<int> PianificaImpegniDaPreventivi(DatabaseAzienda &db,
                                                const QString &cartellaPiani,
                                                const SelezioneImpegniDaPreventivi &s);

// "Prev.12/A del 05/03/24" (the name from the quote's reason; the date part only when it is a
// date); "V.Rif." with the quote's counterpart number and date, empty when it has none.
QString TestoRiferimentoPreventivo(DatabaseAzienda &db,
                                   const QString &numero,
                                   const QString &serie,
                                   const QString &data);
QString TestoRiferimentoControparte(DatabaseAzienda &db,
                                    const QString &numero,
                                    const QString &serie,
                                    const QString &tipo);

enum class EsitoCaricamentoPreventivo {
    Caricato,
    NonTrovato,    // no such quote: nothing was added
    RigaRifiutata, // a row failed the document's row checks
    Errore,        // a database error
};

// Adds the quote: its header (first quote) and its expenses, advances and withholdings, the
// reference rows, then its rows ("C": only the confirmed ones; "T": all) in row order, at net
// prices when asked. Each row taken goes to `righe` with the state it was read in.
EsitoCaricamentoPreventivo CaricaDaPreventivi(DatabaseAzienda &db,
                                              DocumentoVendita &impegno,
                                              bool caricaDatiTestata,
                                              const QString &numero,
                                              const QString &serie,
                                              const QString &riferimenti,
                                              const QString &selezioneRighe,
                                              bool prezziNetti,
                                              const QString &riferimentiControparte,
                                              QList<RigaSorgente> &righe);
