#pragma once

#include <QString>

#include <functional>

class DatabaseAzienda;

// Descriptions that validate a code field: a code that does not exist (or is too short, for
// the two account readers) answers the empty text; when the caller passes its cancel flag the
// user is told "Codice inesistente." and the flag is set, and `evidenzia` (the field's
// highlight) runs when given.
QString GetDescrizioneContropartita(DatabaseAzienda &db,
                                    const QString &codice,
                                    bool *annulla = nullptr,
                                    const std::function<void()> &evidenzia = {});
QString GetDescrizioneSottoconto(DatabaseAzienda &db,
                                 const QString &codice,
                                 bool *annulla = nullptr,
                                 const std::function<void()> &evidenzia = {});
// A counterpart account field: an account of the accounting program's chart when the company
// keeps its counterparts there ("ArchivioContropartite" 1), else a counterpart account.
QString GetDescrizioneConto(DatabaseAzienda &db, const QString &codice, bool *annulla = nullptr);
QString GetDescrizioneCausaleContabile(DatabaseAzienda &db,
                                       const QString &codice,
                                       bool *annulla = nullptr,
                                       const std::function<void()> &evidenzia = {});
QString GetDescrizioneCausaleCollegamento(DatabaseAzienda &db,
                                          const QString &codice,
                                          bool *annulla = nullptr,
                                          const std::function<void()> &evidenzia = {});

// Fields of a document header by number and series; the header table must be one the
// program declares with those columns.
QString GetCodiceClienteDocumento(DatabaseAzienda &db,
                                  const QString &tabella,
                                  const QString &numero,
                                  const QString &serie);
QString GetDestinazioneDocumento(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &numero,
                                 const QString &serie);
QString GetCausaleMagazzinoDocumento(DatabaseAzienda &db,
                                     const QString &tabella,
                                     const QString &numero,
                                     const QString &serie);

QString GetDesDocumentoRiferimentiCausale(DatabaseAzienda &db, const QString &causale);
// True when any of the four committed/ordered operators of the reason is set (a Null one
// counts as blank).
bool IsCausaleMovimentaOrdinatoImpegnato(DatabaseAzienda &db, const QString &causale);
int GetMezzoTrasporto(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneMezzoTrasporto(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneCausaleTrasporto(DatabaseAzienda &db, const QString &codice);
// The lowest destination code of the party for the record type.
QString GetPrimaDestinazione(DatabaseAzienda &db,
                             const QString &tipoCliFor,
                             const QString &codice,
                             const QString &tipoRecord);
// The customer's declaration of intent when the VAT code (normalised for the caller) is of
// the article-8 kind.
bool GetDatiEsenzioneCliente(
    DatabaseAzienda &db, const QString &codice, QString &codiceIva, QString &numero, QString &data, QString &protocollo);
QString GetCodiceIvaCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
void GetLocalitaDaID(DatabaseAzienda &db, qint64 id, QString &localita, QString &provincia, QString &cap);
