#pragma once

#include "core/ricerche/PersonaFisica.h"

#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Several fields of one customer, supplier, carrier or common-registry record in one read.
bool GetBancaAziendaCliFor(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, QString &banca, QString &agenzia);
bool GetBancaAziendaCliForBis(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, QString &banca, QString &agenzia);
bool GetABICABContoCliFor(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, QString &abi, QString &cab, QString &conto);
bool GetAccessoWebCliFor(
    DatabaseAzienda &db, const QString &codice, const QString &tipo, QString &email, QString &utente, QString &password);
// Outs in this order: company name, second line, tax code, VAT number.
bool GetDatiFiscaliCliFor(DatabaseAzienda &db,
                          const QString &codice,
                          const QString &tipo,
                          QString &ragioneSociale,
                          QString &ragioneSociale2,
                          QString &codiceFiscale,
                          QString &partitaIva);

// A Null sex reads "F"; so does a missing record.
bool GetDatiPersonaFisicaCliFor(DatabaseAzienda &db,
                                const QString &codice,
                                const QString &tipo,
                                DatiPersonaFisica &dati);

struct ContattiCliFor
{
    QString telefono, telefono2, fax, fax2, cellulare, contatto, sitoWeb, email;
};
void GetContattiCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo, ContattiCliFor &contatti);
void GetContattiAnagraficaComune(DatabaseAzienda &db, const QString &codice, ContattiCliFor &contatti);
// The ten free fields in order.
bool GetCampiLiberiCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice, QStringList &liberi);

struct DatiVettore
{
    QString ragioneSociale, indirizzo, cap, localita, provincia, codiceNazione, descrizioneNazione, partitaIva,
        codiceFiscale, numeroIscrizioneAlbo, libero1, libero2, libero3, libero4, libero5, telefono, fax, cellulare,
        email;
};
void GetDatiVettore(DatabaseAzienda &db, const QString &codice, DatiVettore &dati);

// The address documents are sent to, by the party's correspondence mode; `pec` tells whether
// it is the certified one.
QString GetIndirizzoInvioDocumentiCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice, bool &pec);
// 1 to 10: the party's free field; 11 to 20: the item's free field of number minus 10.
QString GetCampoLiberoDocumento(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, int numero);

struct DatiCliForImportati
{
    QString ragioneSociale, ragioneSociale2, partitaIva, codiceFiscale, codiceNazione, indirizzo, cap, localita,
        provincia, email, codicePagamento, numeroListino, codiceValuta, sottoconto, utenteWeb, passwordWeb, banca,
        agenzia, numeroConto, iban, bban, libero1, libero2;
};
// Adds or updates a customer (any letter but "F") or supplier from imported data; the other
// fields of a stored record are kept.
[[nodiscard]] bool ScriviCliFor(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, DatiCliForImportati &dati, qint32 hWnd);
