#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>

#include <functional>

class IstruzioneNativa;
class IstruzionePostgres;
class QSqlRecord;

// One row of the stock ledger [Movimenti Magazzino] as the engines hand it around: the
// header values repeated on every row of a movement, the row's own values, and any other
// column by name in `altri`. Null columns read as the defaults the writers use.
struct RigaMagazzino
{
    qint32 numeroMovimento = 0;
    int numeroRiga = 0;
    qint64 numero = 0;
    QString serie;
    QString tipoDocumento = QStringLiteral("M");
    bool storno = false;
    QString deposito;
    QDate dataRegistrazione; // invalid: Null
    QDate dataDocumento;
    QString causale;
    QString descrizioneCausale;
    QString tipoCliFor;
    QString controparte;
    QString ragioneSociale;
    QString codiceValuta;
    double cambio = 1;
    QString note;
    QString libero1;
    qint32 numeroMovimentoCollegato = 0;

    QString articolo;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantita = 0;
    double moltiplicatore = 1;
    double prezzoUnitario = 0;
    QString codiceIva;
    Valuta importo;
    bool scorporoIva = false;
    double sconto1 = 0;
    double sconto2 = 0;
    QString lotto;
    QString tipoOrim;
    qint64 numeroOrim = 0;
    QString serieOrim;
    int rigaOrim = 0;
    double quantitaEvasa = 0;
    QString statoRigo;
    qint32 numeroODP = 0; // the production order made from this row; 0 while it is in none

    QVariantHash altri;

    // Column names and values in the same order, for an INSERT.
    QStringList colonne() const;
    QVariantList valori() const;
    // The same with the columns of `altri` in the order given (each one of its keys, once).
    QVariantList valori(const QStringList &altriInOrdine) const;
    // The SELECT list that daRecord reads (every column above, "altri" left empty).
    static QString elencoColonne(const QString &alias = {});
    static RigaMagazzino daRecord(const QSqlRecord &r);
    // The same from the values in that order, as a record would give them.
    static RigaMagazzino daValori(const std::function<QVariant(int)> &valore);
    // The same from the current row of a native read, from column `primo` on: numbers and texts
    // read as stored, without a QVariant each.
    static RigaMagazzino daNativa(const IstruzioneNativa &q, int primo = 0);
    // The same from the current row of a server's read through libpq.
    static RigaMagazzino daPostgres(const IstruzionePostgres &q, int primo = 0);
};
