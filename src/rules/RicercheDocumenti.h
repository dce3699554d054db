#pragma once

#include <QString>

class DatabaseAzienda;

// Keyed reads of document headers by type, number and series (the series trimmed; an empty
// series and a single blank are the same). A missing header gives false or empty texts.

bool EsisteFattura(DatabaseAzienda &db, const QString &numero, const QString &serie);
bool EsisteOrdineFornitore(DatabaseAzienda &db, const QString &numero, const QString &serie);
bool EsisteImpegnoCliente(DatabaseAzienda &db, const QString &numero, const QString &serie);
// Letters "D", "F", "O" or "I".
bool EsisteDocumentoNumeroSerieTipo(DatabaseAzienda &db,
                                    const QString &numero,
                                    const QString &serie,
                                    const QString &tipo);
bool EsisteDocumento(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie);

// "data" as "dd/MM/yyyy"; letters "F", "D", "O", "I" only.
QString GetDataDocumento(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &tipo);
// Type words "ORDINE" or "IMPEGNO".
QString GetDataDocControparte(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie);
QString GetNumeroDocControparte(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie);
QString GetCausaleDocumentoOrdine(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie);
// Letters "O", "I" or "P".
QString GetDataDocControparteConPreventivi(DatabaseAzienda &db,
                                           const QString &numero,
                                           const QString &serie,
                                           const QString &tipo);
QString GetNumeroDocControparteConPreventivi(DatabaseAzienda &db,
                                             const QString &numero,
                                             const QString &serie,
                                             const QString &tipo);
// "Tipo cli/for|Codice Cliente|Ragione Sociale".
QString GetCliForDocumento(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie);

struct DatiTestataDocumento
{
    QString tipoCliFor;
    QString controparte;
    QString ragioneSociale;
    QString codiceDestinazione;
    QString descrizioneDestinazione;
    QString codiceRecapito;
    QString descrizioneRecapito;
};
bool GetDatiTestataDocumento(
    DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie, DatiTestataDocumento &dati);

[[nodiscard]] bool MarcaDocumentoElaborato(DatabaseAzienda &db,
                                           const QString &tabella,
                                           const QString &numero,
                                           const QString &serie);

// The fulfilment of an order or commitment by its warehouse rows: "E" when no row still has
// quantity left to fulfil (a row closed by hand, "Stato rigo ordine" "S", has none), "P" when
// some row is partly fulfilled, "I" otherwise. Empty on a read error.
QString GetRigheImpegnoDocumento(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &tipo);
