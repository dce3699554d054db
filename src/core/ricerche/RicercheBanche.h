#pragma once

#include <QString>

class DatabaseAzienda;

// Customer banks ([Banche Clienti]) and company banks ([Banche Azienda]) by bank and agency
// code; a bank's own row has the agency code " " and an empty agency code selects it (the
// functions taking `QString&` leave " " in the caller's variable).
bool EsisteBancaCliente(DatabaseAzienda &db, const QString &banca, QString &agenzia);
QString GetDescrizioneBancaCliente(DatabaseAzienda &db, const QString &banca, QString &agenzia);
QString GetBICBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
struct DatiBancaCliente
{
    QString descrizione, abi, cab, bic, libero1, libero2;
};
bool GetDatiBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia, DatiBancaCliente &dati);
bool GetABICABBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia, QString &abi, QString &cab);
// Warns when the bank is no longer in the table (unless the bank code is empty).
void GetBancaClienteDaABICAB(
    DatabaseAzienda &db, const QString &banca, const QString &agenzia, QString &abi, QString &cab);
// Adds or updates the bank or branch row; false (nothing written) on any error.
[[nodiscard]] bool ScriviBancaCliente(DatabaseAzienda &db,
                                      const QString &banca,
                                      QString &agenzia,
                                      const QString &descrizione,
                                      const QString &abi,
                                      const QString &cab,
                                      const QString &bic,
                                      const QString &libero1,
                                      const QString &libero2,
                                      qint32 hWnd);

QString GetDescrizioneBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
QString GetABIBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
QString GetCABBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
QString GetBICBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
QString GetLocalitaBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
QString GetIBANBancaAzienda(DatabaseAzienda &db, const QString &banca, const QString &agenzia);
bool GetDatiAutorizzazioneBancaAzienda(DatabaseAzienda &db,
                                       const QString &banca,
                                       const QString &agenzia,
                                       QString &intendenza,
                                       QString &numero,
                                       QString &data,
                                       double &plafond);

// Destinations of a customer ("C") or supplier ("F").
bool EsisteDestinazione(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetDescrizioneDestinazione(DatabaseAzienda &db,
                                   const QString &tipo,
                                   const QString &codice,
                                   const QString &destinazione); // untrimmed
struct DatiDestinazione
{
    QString descrizione, indirizzo, localita, cap, provincia, partitaIva, codiceFiscale, codiceNazione, codiceEDI;
};
void GetDatiDestinazione(DatabaseAzienda &db,
                         const QString &tipo,
                         const QString &codice,
                         const QString &destinazione,
                         DatiDestinazione &dati);

bool EsisteAgente(DatabaseAzienda &db, const QString &codice);
QString GetRagioneSocialeAgente(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneGruppoCliFor(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneGruppoCliForBis(DatabaseAzienda &db, const QString &codice);
// The sub-zone is sought untrimmed, " " when empty (also for the caller).
bool EsisteZonaSottozona(DatabaseAzienda &db, const QString &zona, QString &sottozona);
bool EsisteContropartita(DatabaseAzienda &db, const QString &codice); // untrimmed
bool EsisteCausaleCollegamento(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneCausaleCollegamentoSenzaAvviso(DatabaseAzienda &db, const QString &codice);
bool IsCausaleContabileIvaDifferita(DatabaseAzienda &db, const QString &codice);
