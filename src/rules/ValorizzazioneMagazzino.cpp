/*
 * Computes unit costs for the stock of the items copied for a workstation, by eight methods that
 * include averages, last cost, LIFO and FIFO. ValorizzaArticoliRicalcolati first loads the yearly
 * histories, then reads items and stock totals, through valoriPerChiave or LetturaValorizzazione,
 * and passes each item to ValorizzaArticolo, which calls the LIFO and FIFO functions. Reads use
 * SQLite's own statements, PostgreSQL's or Qt's, whichever the connection offers. Columns are
 * found by position, so a SELECT and its reader must agree on the order. An error ends a read just
 * as the last row does, so success is asked afterwards and partial results are dropped.
 */
#include "rules/ValorizzazioneMagazzino.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/PianoPostgres.h"
#include "core/db/Query.h"

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <type_traits>

namespace {

// Lists fifty columns: five blocks of ten, in the order storicoDa reads them. The alias is put in
// front as given, so it must bring its own dot, as in "s."; an empty one gives bare names.
QString colonneStorico(const QString &alias)
{
    QStringList c;
    for (const char *base :
         {"Quantità LIFO anno ", "Valore LIFO anno ", "Quantità FIFO anno ", "Valore FIFO anno ", "Tipo Valorizzazione "})
        for (int n = 1; n <= 10; ++n)
            c << QStringLiteral("%1\"%2%3\"").arg(alias, QString::fromUtf8(base)).arg(n);
    return c.join(QStringLiteral(", "));
}

// The readers the valuation runs on: straight from the engine (SQLite's own, libpq), or Qt's
// (one row per item and per layer history, each read value a QVariant through Qt costs more
// than the valuation itself).
struct LettoreQuery
{
    Query &q;
    bool riga() { return q.next(); }
    double numero(int c) const { return q.valore(c).toDouble(); }
    int intero(int c) const { return q.valore(c).toInt(); }
    QString testo(int c) const { return q.valore(c).toString(); }
    bool riuscito() const { return !q.qt().lastError().isValid(); }
};

// Gives the SQLite and the PostgreSQL statement the same face as LettoreQuery, so the history code
// is written once as a template. It holds a reference: the statement must outlive it, and a copy
// of the reader moves the same cursor.
template<class Istruzione>
struct LettoreNativo
{
    Istruzione &q;
    bool riga() { return q.passo(); }
    double numero(int c) const { return q.numero(c); }
    int intero(int c) const { return int(q.intero(c)); }
    QString testo(int c) const { return q.testo(c); }
    bool riuscito() const { return !q.fallita(); }
};

// primo is the column of the first quantity; the other blocks follow at steps of ten. With primo
// 1, lq[1] is column 1, lv[1] column 11 and tipi[10] column 50. Slot 0 of the arrays is not filled
// here: the layers count from 1, the newest.
template<class Lettore>
StoricoLifoFifo storicoDa(const Lettore &q, int primo)
{
    StoricoLifoFifo s;
    for (int n = 1; n <= 10; ++n) {
        s.lq[n] = q.numero(primo + n - 1);
        s.lv[n] = q.numero(primo + 10 + n - 1);
        s.fq[n] = q.numero(primo + 20 + n - 1);
        s.fv[n] = q.numero(primo + 30 + n - 1);
        s.tipi[n] = q.intero(primo + 40 + n - 1);
    }
    return s;
}

} // namespace

StoricoLifoFifo CaricaStoricoLIFOFIFO(DatabaseAzienda &db, const QString &articolo)
{
    // An item with no history and a failed read both give the default history; the caller cannot
    // tell them apart.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Storico LIFO\" WHERE \"Codice Articolo\" = ?").arg(colonneStorico({})),
                  {articolo})
        || !q.next())
        return {};
    return storicoDa(LettoreQuery{q}, 0);
}

// Uses only the newest layer: stock beyond lq[1] costs the year's average, the rest what the layer
// is worth. With lq[1] 10, lv[1] 50 and average 8, a stock of 15 gives (5 x 8 + 50) / 15 = 6, and
// a stock of 4 gives 5.
double CalcolaCostoUnitarioLIFO(double esistenza, double mediaCarichi, const StoricoLifoFifo &s)
{
    if (esistenza <= 0)
        return 0;
    double valore = 0;
    if (esistenza > s.lq[1])
        valore = mediaCarichi * (esistenza - s.lq[1]) + s.lv[1];
    else if (s.lq[1] != 0)
        valore = esistenza * s.lv[1] / s.lq[1];
    return valore / esistenza;
}

double CalcolaCostoUnitarioFIFO(double esistenza, double carichi, double valoreCarichi, const StoricoLifoFifo &s)
{
    if (esistenza <= 0)
        return 0;
    // Each FIFO layer offers its loaded quantity at its own unit value, newest first, while the
    // layer's closing stock says it is present.
    const auto consuma = [&](double r) {
        // The price for what no layer covers: the year's average at first, then the last positive
        // unit value met. With r 8, fq[1] 5, fv[1] 2, lq[1] 9 and lq[2] 0, five pieces cost 10 and
        // the other three take 2 each, 16 in all.
        double ultimo = carichi > 0 ? valoreCarichi / carichi : 0;
        double valore = 0;
        for (int n = 1; n <= 10; ++n) {
            if (s.lq[n] <= 0) {
                valore += ultimo * r;
                return valore;
            }
            if (r > s.fq[n]) {
                valore += s.fq[n] * s.fv[n];
                r -= s.fq[n];
                // A layer with no unit value still uses up its quantity at 0, but leaves the
                // remembered price alone.
                if (s.fv[n] > 0)
                    ultimo = s.fv[n];
            } else {
                valore += s.fv[n] * r;
                return valore;
            }
        }
        if (r > 0)
            valore += ultimo * r;
        return valore;
    };
    double valore = 0;
    // Stock equal to the last closing takes that layer's unit value, and a lower stock is taken
    // from the closed layers alone. Above it, the year's loads go first: with carichi 15 worth 90,
    // lq[1] 10, fq[1] 20 and fv[1] 4, a stock of 20 gives (90 + 5 x 4) / 20 = 5.5. A stock of 12
    // lies within the loads and costs their average, 6.
    if (esistenza == s.lq[1])
        valore = s.lq[1] * s.fv[1];
    else if (esistenza < s.lq[1])
        valore = consuma(esistenza);
    else if (esistenza > carichi)
        valore = consuma(esistenza - carichi) + (carichi != 0 ? valoreCarichi : 0);
    else
        valore = carichi != 0 ? esistenza * valoreCarichi / carichi : 0;
    return valore / esistenza;
}

// Takes the stock from the current year first, then from layers 1 to 10. With stock 10, a year of
// 5 worth 50 and one layer of 4 at 8, it gives (50 + 32 + 8) / 10 = 9: the tenth piece exceeds the
// layers and takes the last cost used.
double CalcolaCostoUnitarioLIFOStrati(double esistenza,
                                      double quantitaAnno,
                                      double valoreAnno,
                                      const std::array<double, 11> &quantita,
                                      const std::array<double, 11> &costi)
{
    if (esistenza <= 0)
        return 0;
    std::array<double, 11> q = quantita;
    std::array<double, 11> c = costi;
    // valoreAnno is a total and is divided into a unit cost here, while costi already holds unit
    // costs.
    q[0] = quantitaAnno;
    c[0] = quantitaAnno != 0 ? valoreAnno / quantitaAnno : 0;
    double r = esistenza;
    double valore = 0;
    double ricordato = 0;
    for (int n = 0; n <= 10 && r > 0; ++n) {
        const double presa = r > q[n] ? q[n] : r;
        valore += presa * c[n];
        // An empty layer must not replace the remembered cost, or the stock left over would be
        // valued at the cost of a layer that gave nothing.
        if (presa > 0)
            ricordato = c[n];
        r -= presa;
    }
    if (r > 0)
        valore += r * ricordato;
    return valore / esistenza;
}

// Rebuilds the layers from the closing stocks s and their total values w, newest year first, then
// works out what each layer cost. Slot 0 is overwritten with the present stock, which is why s
// comes by copy; its layer is valued at costoCorrente.
double CalcolaCostoUnitarioLIFOAnnuale(double esistenza,
                                       double costoCorrente,
                                       std::array<double, 11> s,
                                       const std::array<double, 11> &w)
{
    if (esistenza <= 0)
        return 0;
    s[0] = esistenza;
    std::array<double, 11> incrementi{}, strati{}, presi{}, costi{};
    // An increment is a year's growth over the year before. A decrease is carried into older years
    // until the sum turns positive, so it eats into the layers below: stocks 10, 12, 7, 0 give
    // increments -2, 5, 7 and layers 0, 3, 7.
    for (int n = 0; n <= 9; ++n)
        incrementi[n] = s[n] - s[n + 1];
    incrementi[10] = s[10];
    double somma = 0;
    for (int n = 0; n <= 10; ++n) {
        somma += incrementi[n];
        if (somma > 0) {
            strati[n] = somma;
            somma = 0;
        }
    }
    // When no closing stock is negative the layers add up to esistenza; a negative one can make
    // them exceed it, and then this cap applies.
    double resto = esistenza;
    for (int n = 0; n <= 10 && resto > 0; ++n) {
        if (strati[n] <= 0)
            continue;
        presi[n] = resto > strati[n] ? strati[n] : resto;
        resto -= presi[n];
    }
    costi[10] = s[10] != 0 ? w[10] / s[10] : 0;
    double q = presi[10];
    double v = costi[10] * presi[10];
    // Goes from the oldest year up, since a layer's cost is the rise in value over the older layer
    // taken, divided by the rise in quantity. With values 68 and 28 for the stocks 12 and 7 above,
    // layer 2 costs 28 / 7 = 4 and layer 1 costs (68 - 28) / (12 - 7) = 8.
    for (int n = 9; n >= 1; --n) {
        // A year closed without stock cuts the chain: what lies before it no longer counts in the
        // newer costs.
        if (s[n] <= 0) {
            q = v = 0;
        } else if (presi[n] > 0) {
            costi[n] = s[n] != q ? (w[n] - v) / (s[n] - q) : 0;
            q = presi[n];
            v = costi[n] * presi[n];
        }
    }
    // In the same example 3 x 8 + 7 x 4 = 52, so the unit cost is 5.2. The sum stops at the first
    // year without stock.
    double valore = presi[0] * costoCorrente;
    for (int n = 1; n <= 10 && s[n] > 0; ++n)
        valore += presi[n] * costi[n];
    return valore / esistenza;
}

ValoriArticolo ValorizzaArticolo(const DatiValorizzazione &d, StoricoLifoFifo storico)
{
    ValoriArticolo r;
    // Sums of doubles leave residues: 0.1 + 0.2 - 0.3 is about 5.6e-17, not 0. Without rounding,
    // an emptied item could pass the esistenza <= 0 tests and get a cost.
    const double e = ArrotondaPari(d.giacenzaIniziale + d.carichi + d.altriCarichi - d.scarichi - d.altriScarichi, 9);
    r.quantita = e;
    const double caricato = d.giacenzaIniziale + d.carichi + d.altriCarichi;
    // The average with the opening stock: 10 pieces worth 50 and loads of 5 worth 40 give 90 / 15
    // = 6, while the year alone, in slot 1, gives 8. A positive altriCarichi adds quantity but no
    // value, which lowers both averages.
    r.valori[0] = caricato > 0 ? (d.valoreGiacenzaIniziale + d.valoreCarichi) / caricato : 0;
    const double anno = d.carichi + d.altriCarichi;
    const double media = anno > 0 ? d.valoreCarichi / anno : 0;
    r.valori[1] = media;
    r.valori[2] = std::max(d.penultimoCosto, d.ultimoCosto);
    r.valori[3] = d.costoStandard;
    r.valori[6] = d.qtaCaricoUltimoMese > 0 ? d.valCaricoUltimoMese / d.qtaCaricoUltimoMese : 0;
    r.valori[7] = d.ultimoCosto;
    // The last closed layer stands for the opening stock of the year.
    storico.lq[1] = d.giacenzaIniziale;
    storico.lv[1] = d.valoreGiacenzaIniziale;
    // Slots 4 and 5 come last because both read the layer just replaced; storico is a copy, so the
    // caller's history is untouched. LIFO gets the average over carichi and altriCarichi together,
    // FIFO only carichi and its value.
    r.valori[4] = CalcolaCostoUnitarioLIFO(e, media, storico);
    r.valori[5] = CalcolaCostoUnitarioFIFO(e, d.carichi, d.valoreCarichi, storico);
    // Negative costs become 0; the quantity keeps its sign.
    for (auto &v : r.valori)
        if (v < 0)
            v = 0;
    return r;
}

namespace {

template<class Lettore>
bool leggiStorici(Lettore q, QHash<QString, StoricoLifoFifo> &storici)
{
    // riga() is false both at the end and on an error, so success is asked after the loop. A code
    // met twice keeps the later row.
    while (q.riga())
        storici.insert(q.testo(0), storicoDa(q, 1));
    return q.riuscito();
}

// The join limits the histories to the items copied for the workstation, instead of loading the
// whole table.
QString sqlStoriciRicalcolati()
{
    return QStringLiteral("SELECT s.\"Codice Articolo\", %1 FROM \"Storico LIFO\" s INNER JOIN "
                          "\"Anagrafica Articoli Bak\" b ON b.\"Codice Articolo\" = s.\"Codice Articolo\" "
                          "WHERE b.\"ClientName\" = ?")
        .arg(colonneStorico(QStringLiteral("s.")));
}

// The valuation's read on a server, in the columns of SelezioneDatiValorizzazione(): the
// workstation bound twice.
QString sqlValoriServer()
{
    QStringList somme, valori;
    // The order of these pairs fixes columns 10 to 16 of the result, which dati() reads by
    // position.
    const std::pair<const char *, const char *> totali[] = {{"Quantità Giacenza Iniziale", "qgi"},
                                                            {"Valore Giacenza Iniziale", "vgi"},
                                                            {"Quantità Carichi", "qc"},
                                                            {"Quantità altri Carichi", "qac"},
                                                            {"Valore Carichi", "vc"},
                                                            {"Quantità Scarichi", "qs"},
                                                            {"Quantità altri Scarichi", "qas"}};
    for (const auto &[colonna, nome] : totali) {
        somme << QStringLiteral("SUM(COALESCE(t.\"%1\", 0)) AS %2").arg(QString::fromUtf8(colonna), QLatin1String(nome));
        valori << QStringLiteral("COALESCE(c.%1, 0) AS %1").arg(QLatin1String(nome));
    }
    // The folded expression still carries %1 for the table alias, filled below with t and b, so
    // both sides of the join use the same key.
    const QString piegato = DialettoSql::chiavePiegata(MotoreDb::Postgres, QStringLiteral("%1.\"Codice Articolo\""));
    // Stock is summed per key before the join, so an item row meets at most one sum row and needs
    // no outer grouping; an item without stock rows gets 0 through COALESCE.
    return QStringLiteral(
               "SELECT b.\"Codice Articolo\" AS art, b.\"Descrizione Articolo\" AS des, b.\"Descrizione Articolo "
               "2\" AS des2, b.\"Unità di Misura\" AS um, b.\"Costo Standard\" AS cs, b.\"Ultimo Costo Acquisto\" "
               "AS uc, b.\"Penultimo costo acquisto\" AS pc, b.\"Qta car ultimo mese\" AS qm, b.\"Val car ultimo "
               "mese\" AS vm, b.\"Obsoleto\" AS obs, %1 FROM \"Anagrafica Articoli Bak\" b LEFT JOIN (SELECT %3 AS k, "
               "%2 FROM \"Contabile Articoli Bak\" t WHERE t.\"ClientName\" = ? GROUP BY %3) c ON c.k = %4 WHERE "
               "b.\"ClientName\" = ? ORDER BY %4")
        .arg(valori.join(QStringLiteral(", ")),
             somme.join(QStringLiteral(", ")),
             piegato.arg(QLatin1Char('t')),
             piegato.arg(QLatin1Char('b')));
}

// The valuation on a server, where sorting and grouping by the case-blind codes folds both
// sides of every comparison: the stock copies summed here by the code the server folds once a
// row (how the case-blind type matches them), the item copies read in their key's order, which
// is the order of the folded codes. The rows, values and order of sqlValoriServer().
bool valoriPerChiave(DatabaseAzienda &db,
                     const QString &postazione,
                     const QHash<QString, StoricoLifoFifo> &storici,
                     QList<ValorizzazioneArticolo> &risultato)
{
    const auto piegato = [](const QString &c) { return DialettoSql::chiavePiegata(MotoreDb::Postgres, c); };
    using Somme = std::array<double, 7>;
    QHash<QByteArray, Somme> somme;
    {
        // This statement lives in its own block, so it is destroyed before the item read starts.
        IstruzionePostgres t(db,
                             QStringLiteral("SELECT %1, t.\"Quantità Giacenza Iniziale\", t.\"Valore Giacenza "
                                            "Iniziale\", t.\"Quantità Carichi\", t.\"Quantità altri Carichi\", "
                                            "t.\"Valore Carichi\", t.\"Quantità Scarichi\", t.\"Quantità altri "
                                            "Scarichi\" FROM \"Contabile Articoli Bak\" t WHERE t.\"ClientName\" = ?")
                                 .arg(piegato(QStringLiteral("t.\"Codice Articolo\""))));
        t.perBlocchi(20000);
        t.bindTesto(0, postazione);
        while (t.passo()) {
            const QByteArrayView k = t.utf8(0);
            Somme r;
            for (std::size_t i = 0; i < r.size(); ++i)
                r[i] = decimaleDiretto(t, 1 + int(i));
            // Wraps the row's bytes without copying them, just for the lookup. The insert makes a
            // real copy, because the map's key must outlast the row.
            const auto it = somme.find(QByteArray::fromRawData(k.data(), k.size()));
            // The sums begin at the first row, as the server's do (a lone -0 stays -0).
            if (it == somme.end()) {
                somme.insert(k.toByteArray(), r);
            } else {
                for (std::size_t i = 0; i < r.size(); ++i)
                    (*it)[i] += r[i];
            }
        }
        // Sums cut short by an error would look like valid stock totals, so the whole valuation
        // stops here.
        if (!t.preparata() || t.fallita())
            return false;
    }
    IstruzionePostgres b(db,
                         QStringLiteral("SELECT %1, b.\"Codice Articolo\", b.\"Descrizione Articolo\", b.\"Costo "
                                        "Standard\", b.\"Ultimo Costo Acquisto\", b.\"Penultimo costo acquisto\", "
                                        "b.\"Qta car ultimo mese\", b.\"Val car ultimo mese\" FROM \"Anagrafica "
                                        "Articoli Bak\" b WHERE b.\"ClientName\" = ? ORDER BY b.\"ClientName\", "
                                        "b.\"Codice Articolo\"")
                             .arg(piegato(QStringLiteral("b.\"Codice Articolo\""))));
    b.perBlocchi(20000);
    b.bindTesto(0, postazione);
    while (b.passo()) {
        DatiValorizzazione d;
        d.articolo = testoDiretto(b, 1);
        d.costoStandard = decimaleDiretto(b, 3);
        d.ultimoCosto = decimaleDiretto(b, 4);
        d.penultimoCosto = decimaleDiretto(b, 5);
        d.qtaCaricoUltimoMese = decimaleDiretto(b, 6);
        d.valCaricoUltimoMese = decimaleDiretto(b, 7);
        // The folded key serves only to find the sums; the history is looked up by the code as
        // stored. An item with no stock rows keeps the defaults of DatiValorizzazione, and one
        // with no history gets a default StoricoLifoFifo.
        const QByteArrayView k = b.utf8(0);
        const auto it = somme.constFind(QByteArray::fromRawData(k.data(), k.size()));
        if (it != somme.cend()) {
            const Somme &t = *it;
            d.giacenzaIniziale = t[0];
            d.valoreGiacenzaIniziale = t[1];
            d.carichi = t[2];
            d.altriCarichi = t[3];
            d.valoreCarichi = t[4];
            d.scarichi = t[5];
            d.altriScarichi = t[6];
        }
        risultato.append({d.articolo, testoDiretto(b, 2), ValorizzaArticolo(d, storici.value(d.articolo))});
    }
    return b.preparata() && !b.fallita();
}

} // namespace

QHash<QString, StoricoLifoFifo> CaricaStoriciRicalcolati(DatabaseAzienda &db, const QString &postazione, bool *ok)
{
    QHash<QString, StoricoLifoFifo> storici;
    const QString sql = sqlStoriciRicalcolati();
    const PianoPostgres piano(db); // the item copies were just written
    if (!piano.riuscito()) {
        if (ok)
            *ok = false;
        return storici;
    }
    // The argument is a tag that carries only a type, from which the lambda takes the statement
    // class, so both direct readers share one body. A statement that failed to prepare is not
    // stepped.
    const auto leggiDiretto = [&](auto tipo) {
        using Istruzione = typename decltype(tipo)::type;
        Istruzione s(db, sql);
        s.bindTesto(0, postazione);
        return s.preparata() && leggiStorici(LettoreNativo<Istruzione>{s}, storici);
    };
    bool riuscito = false;
    if (IstruzioneNativa::disponibile(db))
        riuscito = leggiDiretto(std::type_identity<IstruzioneNativa>{});
    else if (IstruzionePostgres::disponibile(db))
        riuscito = leggiDiretto(std::type_identity<IstruzionePostgres>{});
    else {
        Query s(db);
        riuscito = s.esegui(sql, {postazione}) && leggiStorici(LettoreQuery{s}, storici);
    }
    if (ok)
        *ok = riuscito;
    // A map filled only in part is dropped, so that an unread history is not mistaken for an item
    // without one.
    return riuscito ? storici : QHash<QString, StoricoLifoFifo>{};
}

QList<ValorizzazioneArticolo> ValorizzaArticoliRicalcolati(DatabaseAzienda &db,
                                                           const QString &postazione,
                                                           bool *ok,
                                                           bool raggruppata)
{
    QList<ValorizzazioneArticolo> risultato;
    // Set first, so that the early returns below report failure without repeating it.
    if (ok)
        *ok = false;
    bool letti = false;
    const QHash<QString, StoricoLifoFifo> storici = CaricaStoriciRicalcolati(db, postazione, &letti);
    if (!letti)
        return risultato;
    // The path with two plain reads needs PostgreSQL; raggruppata asks for the single grouped
    // SELECT instead.
    if (!raggruppata && IstruzionePostgres::disponibile(db)) {
        if (!valoriPerChiave(db, postazione, storici, risultato))
            return {};
        if (ok)
            *ok = true;
        return risultato;
    }
    // A server compares and hashes a case-blind text folding it each time: the stock copies are
    // summed per item by the code folded once a row, and joined to the item copies (one per
    // code and workstation) by it, which is how the case-blind type compares them.
    const bool server = db.motore() != MotoreDb::Sqlite;
    const QString codice = QStringLiteral("b.\"Codice Articolo\"");
    // The SQLite text joins the stock rows directly and groups them by item. It has one
    // placeholder and the server text two, hence the different lists bound below.
    const QString sql = server ? sqlValoriServer()
                               : QStringLiteral(
                                     "SELECT %1 FROM \"Anagrafica Articoli Bak\" b LEFT JOIN \"Contabile Articoli "
                                     "Bak\" c ON c.\"ClientName\" = b.\"ClientName\" AND c.\"Codice Articolo\" = "
                                     "b.\"Codice Articolo\" WHERE b.\"ClientName\" = ? GROUP BY %2 ORDER BY %2")
                                     .arg(SelezioneDatiValorizzazione(false), codice);
    LetturaValorizzazione q(db, sql, server ? QVariantList{postazione, postazione} : QVariantList{postazione});
    while (q.riga()) {
        const DatiValorizzazione d = q.dati();
        risultato.append(
            {d.articolo, q.testo(LetturaValorizzazione::Descrizione), ValorizzaArticolo(d, storici.value(d.articolo))});
    }
    // The list may hold rows read before an error, so an empty one is returned in its place.
    if (!q.riuscita())
        return {};
    if (ok)
        *ok = true;
    return risultato;
}

QString SelezioneDatiValorizzazione(bool unArticolo)
{
    // Aggregates cost the engine an allocation per text and group.
    const QString max = unArticolo ? QString() : QStringLiteral("MAX");
    // dati() reads these 17 columns by number, so a column added or moved here needs the same
    // change there and in sqlValoriServer().
    return QStringLiteral(
               "b.\"Codice Articolo\" AS art, %1(b.\"Descrizione Articolo\") AS des, "
               "%1(b.\"Descrizione Articolo 2\") AS des2, %1(b.\"Unità di Misura\") AS um, "
               "%1(b.\"Costo Standard\") AS cs, %1(b.\"Ultimo Costo Acquisto\") AS uc, "
               "%1(b.\"Penultimo costo acquisto\") AS pc, %1(b.\"Qta car ultimo mese\") AS qm, "
               "%1(b.\"Val car ultimo mese\") AS vm, %1(b.\"Obsoleto\") AS obs, "
               "SUM(COALESCE(c.\"Quantità Giacenza Iniziale\", 0)) AS qgi, SUM(COALESCE(c.\"Valore Giacenza "
               "Iniziale\", 0)) "
               "AS vgi, "
               "SUM(COALESCE(c.\"Quantità Carichi\", 0)) AS qc, SUM(COALESCE(c.\"Quantità altri Carichi\", 0)) AS qac, "
               "SUM(COALESCE(c.\"Valore Carichi\", 0)) AS vc, SUM(COALESCE(c.\"Quantità Scarichi\", 0)) AS qs, "
               "SUM(COALESCE(c.\"Quantità altri Scarichi\", 0)) AS qas")
        .arg(max);
}

LetturaValorizzazione::LetturaValorizzazione(DatabaseAzienda &db, const QString &sql, const QVariantList &valori)
    : m_db(db)
{
    // The plan object comes before the statement, so its settings are in place when the SQL is
    // prepared and run.
    if (IstruzionePostgres::disponibile(db)) {
        // Only until the read is over.
        m_piano = std::make_unique<PianoPostgres>(db);
        if (!m_piano->riuscito())
            return;
    }
    // One of the three readers is created here, and riga() and the value methods then test the
    // pointers in this order, with Query as the fallback.
    if (IstruzioneNativa::disponibile(db)) {
        m_nativa = std::make_unique<IstruzioneNativa>(db, sql);
        for (int i = 0; i < valori.size(); ++i)
            m_nativa->bindValore(i, valori.at(i));
        m_riuscita = m_nativa->preparata();
    } else if (IstruzionePostgres::disponibile(db)) {
        m_postgres = std::make_unique<IstruzionePostgres>(db, sql);
        for (int i = 0; i < valori.size(); ++i)
            m_postgres->bindValore(i, valori.at(i));
        m_riuscita = m_postgres->preparata();
    } else {
        m_query = std::make_unique<Query>(db);
        m_riuscita = m_query->esegui(sql, valori);
    }
}

LetturaValorizzazione::~LetturaValorizzazione()
{
    // The statement goes before the plan is restored, since both work on the same connection.
    m_postgres.reset();
    ripristinaPiano();
}

void LetturaValorizzazione::ripristinaPiano()
{
    // A failed restore marks even a complete read as failed, so riuscita() is to be asked after
    // riga() has returned false. After a full read the destructor calls this again.
    if (m_piano && !m_piano->ripristina())
        m_riuscita = false;
}

bool LetturaValorizzazione::riga()
{
    if (!m_riuscita)
        return false;
    bool letta = false, fallita = false;
    if (m_nativa) {
        letta = m_nativa->passo();
        fallita = m_nativa->fallita();
    } else if (m_postgres) {
        letta = m_postgres->passo();
        fallita = m_postgres->fallita();
    } else {
        letta = m_query->next();
        fallita = m_query->qt().lastError().isValid();
    }
    // Only an error clears the flag; a normal end leaves it set. Once cleared, riga() returns
    // false without touching the reader.
    if (!letta && fallita)
        m_riuscita = false;
    if (!letta)
        ripristinaPiano(); // the read is over: the connection is free
    return letta;
}

bool LetturaValorizzazione::riuscita() const
{
    return m_riuscita;
}

double LetturaValorizzazione::numero(int c) const
{
    if (m_nativa)
        return decimaleDiretto(*m_nativa, c);
    if (m_postgres)
        return decimaleDiretto(*m_postgres, c);
    // Needs a current row, so riga() must have returned true. A Null counts as 0.
    const QVariant v = m_query->valore(c);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString LetturaValorizzazione::testo(int c) const
{
    if (m_nativa)
        return testoDiretto(*m_nativa, c);
    if (m_postgres)
        return testoDiretto(*m_postgres, c);
    const QVariant v = m_query->valore(c);
    return v.isNull() ? QString() : v.toString();
}

QByteArrayView LetturaValorizzazione::utf8(int c) const
{
    // Gives bytes only for a text value on the SQLite reader. Elsewhere the view is empty, which
    // does not mean that the column is: testo() reads it on all three.
    if (m_nativa && m_nativa->tipo(c) == IstruzioneNativa::TipoTesto)
        return m_nativa->utf8(c);
    return {};
}

bool LetturaValorizzazione::flag(int c) const
{
    if (m_nativa)
        return interoDiretto(*m_nativa, c) != 0;
    if (m_postgres)
        return interoDiretto(*m_postgres, c) != 0;
    // Null is false, any whole number but 0 is true.
    const QVariant v = m_query->valore(c);
    return !v.isNull() && v.toLongLong() != 0;
}

DatiValorizzazione LetturaValorizzazione::dati() const
{
    DatiValorizzazione v;
    v.articolo = testo(Articolo);
    // The numbers are positions in the SELECT: 4 to 8 are the item's costs and last-month loads,
    // 10 to 16 the stock sums. Columns 1 to 3 and 9 (descriptions, unit and "Obsoleto") are not
    // needed for the valuation and are left to the caller.
    v.costoStandard = numero(4);
    v.ultimoCosto = numero(5);
    v.penultimoCosto = numero(6);
    v.qtaCaricoUltimoMese = numero(7);
    v.valCaricoUltimoMese = numero(8);
    v.giacenzaIniziale = numero(10);
    v.valoreGiacenzaIniziale = numero(11);
    v.carichi = numero(12);
    v.altriCarichi = numero(13);
    v.valoreCarichi = numero(14);
    v.scarichi = numero(15);
    v.altriScarichi = numero(16);
    return v;
}
