#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The one reader of the unit values the bills are valued with: the item master, the stock
// progressives (average cost) and the price lists. Items and prices are read for many codes in
// one statement; every value is read once per run.
class ValoriUnitari
{
public:
    struct Articolo
    {
        QString unitaMisura;
        double costoStandard = 0;
        double ultimoCostoAcquisto = 0;
        QString fornitore1;
        double importoUltimoAcquisto1 = 0;
        bool costiAcqRifLavoraz = false;
    };

    explicit ValoriUnitari(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Reads the items (and, with `listini`, their price-list prices) not read yet; false on a
    // database error.
    [[nodiscard]] bool carica(const QStringList &codici, bool listini = false);
    // An item already read; nullptr when the item master has none.
    const Articolo *articolo(const QString &codice) const;

    // The unit value by kind ("S", "U", "M", "F" or a price-list number), four decimals; the
    // average cost over all deposits and lots, or over the deposit (and the lot when given).
    // nullopt on a database error.
    std::optional<double> valore(const QString &codice,
                                 const QString &tipo,
                                 bool usaCostoStandardSeUCA0,
                                 const QString &deposito = QStringLiteral("*"),
                                 const QString &lotto = QStringLiteral("*"));

    static QString chiave(const QString &codice) { return codice.trimmed().toCaseFolded(); }

private:
    struct Prezzo
    {
        double prezzo = 0, sconto1 = 0, sconto2 = 0;
    };
    std::optional<double> costoMedio(const QString &codice, const QString &deposito, const QString &lotto);

    DatabaseAzienda &m_db;
    QHash<QString, std::optional<Articolo>> m_articoli; // by chiave()
    QHash<QString, QHash<QString, Prezzo>> m_prezzi;    // by chiave(), then list number
    QHash<QString, double> m_costiMedi;                 // by chiave() of code, deposit and lot
};
