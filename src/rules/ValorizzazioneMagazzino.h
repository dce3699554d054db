#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QVariantList>

#include <array>
#include <memory>

class DatabaseAzienda;
class IstruzioneNativa;
class IstruzionePostgres;
class PianoPostgres;
class Query;

// The data of one item that its valuation reads: item costs and purchase totals, and the stock
// totals summed over the deposits and lots the caller chose.
struct DatiValorizzazione
{
    QString articolo;
    double costoStandard = 0;
    double ultimoCosto = 0;
    double penultimoCosto = 0;
    double qtaCaricoUltimoMese = 0;
    double valCaricoUltimoMese = 0;
    double giacenzaIniziale = 0;       // O
    double carichi = 0;                // QC
    double altriCarichi = 0;           // QA
    double scarichi = 0;               // QS
    double altriScarichi = 0;          // QAS
    double valoreGiacenzaIniziale = 0; // VO
    double valoreCarichi = 0;          // VC
};

// Ten yearly layers (index 1 the last closed year, index 0 unused) of [Storico LIFO].
struct StoricoLifoFifo
{
    std::array<double, 11> lq{}, lv{}, fq{}, fv{};
    std::array<int, 11> tipi{};
};

// The eight unit values: 0 weighted average with the opening stock, 1 the year's average load
// cost, 2 the greater of the last two costs, 3 standard cost, 4 LIFO, 5 FIFO, 6 normal value
// (last month's loads), 7 last cost. Negative values are given as 0.
struct ValoriArticolo
{
    double quantita = 0; // stock on hand, rounded to 9 decimals
    std::array<double, 8> valori{};
};

StoricoLifoFifo CaricaStoricoLIFOFIFO(DatabaseAzienda &db, const QString &articolo);
ValoriArticolo ValorizzaArticolo(const DatiValorizzazione &d, StoricoLifoFifo storico);

double CalcolaCostoUnitarioLIFO(double esistenza, double mediaCarichi, const StoricoLifoFifo &s);
double CalcolaCostoUnitarioFIFO(double esistenza, double carichi, double valoreCarichi, const StoricoLifoFifo &s);
// Eleven layers (0 the current year): quantities and unit costs of the older ones.
double CalcolaCostoUnitarioLIFOStrati(double esistenza,
                                      double quantitaAnno,
                                      double valoreAnno,
                                      const std::array<double, 11> &quantita,
                                      const std::array<double, 11> &costi);
// Eleven year-end stock levels and values (slot 0 takes the stock on hand).
double CalcolaCostoUnitarioLIFOAnnuale(double esistenza,
                                       double costoCorrente,
                                       std::array<double, 11> quantita,
                                       const std::array<double, 11> &valori);

struct ValorizzazioneArticolo
{
    QString articolo;
    QString descrizione;
    ValoriArticolo valori;
};

// Values every item of the workstation's recompute ([Contabile Articoli Bak] summed over its
// deposits and lots, with [Anagrafica Articoli Bak] and [Storico LIFO]), in item order.
// The layers of every item of the workstation's recompute, by item code (one read).
QHash<QString, StoricoLifoFifo> CaricaStoriciRicalcolati(DatabaseAzienda &db,
                                                         const QString &postazione,
                                                         bool *ok = nullptr);

// `raggruppata`: a server too sums in its own grouped read, rather than reading the copies in
// their key's order and summing them here (the same rows and values).
QList<ValorizzazioneArticolo> ValorizzaArticoliRicalcolati(DatabaseAzienda &db,
                                                           const QString &postazione,
                                                           bool *ok = nullptr,
                                                           bool raggruppata = false);

// The item fields and summed progressives of a valued row, as a SELECT list over the work
// copies "Anagrafica Articoli Bak" b and "Contabile Articoli Bak" c (the caller groups).
// `unArticolo`: every group joins one item row, whose fields are then taken as they are rather
// than through MAX (PostgreSQL then wants the item copy's whole key among the groups).
QString SelezioneDatiValorizzazione(bool unArticolo = false);

// A read whose first columns are SelezioneDatiValorizzazione() and then the caller's own,
// straight from the engine where it can (SQLite's own calls, libpq; a QVariant and a name
// lookup per value cost more than the valuation), else through Qt's driver. Values by
// position, as Query gives them. On a server nothing else may run on the connection until the
// last row is read.
class LetturaValorizzazione
{
public:
    // Positions in the selection; the caller's first column is at Altre.
    enum Colonna { Articolo = 0, Descrizione = 1, Descrizione2 = 2, UnitaMisura = 3, Obsoleto = 9, Altre = 17 };

    LetturaValorizzazione(DatabaseAzienda &db, const QString &sql, const QVariantList &valori);
    ~LetturaValorizzazione();
    LetturaValorizzazione(const LetturaValorizzazione &) = delete;
    LetturaValorizzazione &operator=(const LetturaValorizzazione &) = delete;

    [[nodiscard]] bool riga();
    // Whether the read ran (to the last row, once riga() gave false) without a failure.
    bool riuscita() const;

    DatiValorizzazione dati() const;
    QString testo(int c) const; // Null gives a Null QString
    // A text as SQLite's own read holds it, valid until the next riga(); a Null view for
    // anything else (Null, a number, another engine's read), whose text testo() gives.
    QByteArrayView utf8(int c) const;
    bool flag(int c) const;     // non-zero is true
    double numero(int c) const; // Null gives 0

private:
    void ripristinaPiano();

    DatabaseAzienda &m_db;
    std::unique_ptr<IstruzioneNativa> m_nativa;
    std::unique_ptr<IstruzionePostgres> m_postgres;
    std::unique_ptr<Query> m_query;
    bool m_riuscita = false;
    std::unique_ptr<PianoPostgres> m_piano; // a server's planner settings, put back after the read
};
