#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// One row of the order and commitment situation, as stored (the window formats it).
struct RigaSituazioneOrdImp
{
    QString tipo;                // "O" supplier order, "I" commitment
    QString codice, descrizione; // the counterpart of an item's row, the item of a counterpart's
    QString unitaMisura;
    double quantita = 0;
    QDate dataEvasione;
    double residuo = 0;
    std::optional<double> disponibilita; // an item's running availability after the row
    QString numero;                      // the number, "/" and the series when there is one
    QDate dataDocumento;
    QString valuta; // the currency's symbol
    double prezzo = 0, sconto1 = 0, sconto2 = 0;
    QString numeroDocControparte, dataDocControparte;
    QString libero1, libero2, libero3;
};

// The open orders and commitments of an item, of a customer or of a supplier, by fulfilment
// date, and for an item the availability they leave from its stock over all deposits.
class SituazioneOrdImp
{
public:
    enum class Tipo { Articolo, Cliente, Fornitore };
    enum class Stato { Inevasi, Evasi, Tutti };

    explicit SituazioneOrdImp(DatabaseAzienda &db);

    // False with nothing read when the stock ledger is empty ("Archivio movimenti magazzino
    // vuoto." shown with `titolo`) or on a database error.
    [[nodiscard]] bool elabora(Tipo tipo, const QString &codice, Stato stato, const QString &titolo);

    double esistenza() const { return m_esistenza; }
    const QList<RigaSituazioneOrdImp> &righe() const { return m_righe; }

private:
    DatabaseAzienda &m_db;
    double m_esistenza = 0;
    QList<RigaSituazioneOrdImp> m_righe;
};
