#pragma once

#include <QString>

class DatabaseAzienda;

// Stock on hand (Esistenza) and availability (Disponibilità) from the stock progressives, and
// the quantities released production orders still require. Codes are compared as passed.

// The stock on hand of one progressive row of [Contabile Articoli] under `alias`, as SQL.
QString EspressioneEsistenza(const QString &alias);
double GetEsistenzaTotaleArticolo(DatabaseAzienda &db, const QString &articolo);
double GetDisponibilitaTotaleArticolo(DatabaseAzienda &db, const QString &articolo);
double GetEsistenzaDeposito(DatabaseAzienda &db, const QString &deposito, const QString &articolo);
// Availability in the deposit less the production commitment there.
double GetDisponibilitaDeposito(DatabaseAzienda &db, const QString &deposito, const QString &articolo);
double GetDisponibilitaOrdinatoImpegnatoDeposito(
    DatabaseAzienda &db, const QString &deposito, const QString &articolo, double &ordinato, double &impegnato);
// Stock and availability in the own-goods deposits other than `deposito`; false when the item
// has no rows there.
bool GetGiacenzaAltriDepositi(
    DatabaseAzienda &db, const QString &deposito, const QString &articolo, double &esistenza, double &disponibilita);
double GetImpegnatoProduzione(DatabaseAzienda &db, const QString &deposito, const QString &componente);
// The same as an SQL scalar for the component `componente` (an SQL expression); the deposit is
// its one "?".
QString EspressioneImpegnatoProduzione(const QString &componente);
// What released production orders require of `componente` (an SQL expression) from every
// own-goods deposit, as an SQL scalar; Null when nothing.
QString EspressioneQtaComponenteODPRilasciati(const QString &componente);
double GetQtaComponenteODPRilasciati(DatabaseAzienda &db, const QString &componente);
double GetQtaComponenteODPAltriDepositi(DatabaseAzienda &db, const QString &deposito, const QString &componente);
// Only lots registered in [Anagrafica Lotti] have stock here.
double GetEsistenzaLotto(DatabaseAzienda &db, const QString &deposito, const QString &articolo, const QString &lotto);
[[nodiscard]] bool InserisciSaldiDepositiFabbisogno(DatabaseAzienda &db,
                                                    const QString &postazione,
                                                    qint32 id,
                                                    const QString &articolo);
// (opening value + load value) / (opening + loaded quantity) over all the item's stock rows;
// 0 when that quantity is not positive.
double GetCostoMedioContabileArticolo(DatabaseAzienda &db, const QString &articolo);
