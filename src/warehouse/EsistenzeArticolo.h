#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;

// One stock progressive of an item: its deposit and lot with the lot's expiry and supplier.
struct RigaEsistenzaArticolo
{
    QString deposito, descrizioneDeposito, lotto;
    double esistenza = 0;
    double disponibilita = 0; // on hand + ordered - committed
    QDate scadenza;
    QString fornitore, ragioneSocialeFornitore;
};

// An item's stock on hand and availability in every deposit and lot where it has progressives,
// by deposit and lot; only reads.
class EsistenzeArticolo
{
public:
    explicit EsistenzeArticolo(DatabaseAzienda &db);

    // False on a database error (logged). `righe` holds every progressive row of the code as
    // typed, zero ones included.
    bool leggi(const QString &articolo, QList<RigaEsistenzaArticolo> &righe);

private:
    DatabaseAzienda &m_db;
};
