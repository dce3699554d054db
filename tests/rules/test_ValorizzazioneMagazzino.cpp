/*
 * Fills the item, stock and history work tables and compares what the valuation code reads back
 * with values computed in memory. The first test inserts pseudo-random rows and adds the same
 * numbers into the structures that ValorizzaArticolo takes, so its expected results come from the
 * rule itself and what is tested is the reading, joining, summing and ordering. The second test
 * drives the row reader inside an open transaction and compares the server's settings before and
 * after each read. Both select the rows of client P1 and share the fixture's db and esegui.
 */
#include "ProvaMagazzino.h"

#include "core/db/TransazioneAzienda.h"
#include "rules/ValorizzazioneMagazzino.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

using Valorizzazione = ProvaMagazzino;

CORVELLA_SU_ENTRAMBI_I_MOTORI(Valorizzazione);

// A Null now and then, else a multiple of 0.25 (sums stay exact whatever their order).
std::optional<double> casuale(QRandomGenerator &g, int nulliSu10 = 2)
{
    // The draw gives 0 to 9, so the default of 2 turns 0 and 1 into Null, two cases in ten.
    if (int(g.bounded(10)) < nulliSu10)
        return std::nullopt;
    // The draw gives 0 to 199, so results run from -10 to 39.75 and negative amounts occur too.
    return double(int(g.bounded(200)) - 40) / 4;
}

QVariant perDb(const std::optional<double> &v)
{
    // A Null keeps the type double, so the parameter is bound as a missing number and not as an
    // untyped value.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

// Work tables written by hand with Nulls, missing stock rows and missing histories: every item
// of the workstation comes back once, in the order of the program's text comparison, with the
// values the rule gives for its summed totals and its history.
TEST_P(Valorizzazione, OgniArticoloDelleTabelleDiLavoro)
{
    // A fixed seed gives the same rows at each run, so an item named in a failure message can be
    // found again.
    QRandomGenerator g(14);
    // Listed out of order on purpose: an accented, an upper-case and a lower-case initial show
    // whether the rows come back in the right order. With V000 to V059 there are 63 items.
    QStringList codici = {QStringLiteral("è003"), QStringLiteral("B002"), QStringLiteral("a001")};
    for (int i = 0; i < 60; ++i)
        codici << QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'));
    struct Atteso
    {
        QString codice, descrizione;
        ValoriArticolo valori;
    };
    QList<Atteso> attesi;
    const QStringList depositi = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    for (const QString &codice : codici) {
        // Collects what the query should sum for this item. An item without stock rows keeps the
        // totals it was constructed with.
        DatiValorizzazione d;
        // The declarators are evaluated left to right, so the sequence of draws, and with it the
        // data, does not depend on the compiler.
        const auto costo = casuale(g), ultimo = casuale(g), penultimo = casuale(g), qtaMese = casuale(g),
                   valMese = casuale(g);
        // One item in four gets a null string, which is written below as a Null and later expected
        // back as an empty description.
        const QString descrizione = g.bounded(4) == 0 ? QString() : QStringLiteral("Articolo ") + codice;
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\", "
                              "\"Descrizione Articolo\", \"Costo Standard\", \"Ultimo Costo Acquisto\", "
                              "\"Penultimo costo acquisto\", \"Qta car ultimo mese\", \"Val car ultimo mese\") "
                              "VALUES ('P1', ?, ?, ?, ?, ?, ?, ?)"),
               {codice,
                descrizione.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(descrizione),
                perDb(costo),
                perDb(ultimo),
                perDb(penultimo),
                perDb(qtaMese),
                perDb(valMese)});
        // A Null counts as zero in the expected values, so the reader has to treat it the same
        // way.
        d.costoStandard = costo.value_or(0);
        d.ultimoCosto = ultimo.value_or(0);
        d.penultimoCosto = penultimo.value_or(0);
        d.qtaCaricoUltimoMese = qtaMese.value_or(0);
        d.valCaricoUltimoMese = valMese.value_or(0);
        // None to three deposits.
        for (int n = int(g.bounded(4)), k = 0; k < n; ++k) {
            // The seven draws follow the column list below: five quantities, from the initial
            // stock to the other unloads, then the initial value and the value of the loads. Keep
            // the two orders and the sums after the insert aligned.
            std::optional<double> t[7];
            for (auto &x : t)
                x = casuale(g);
            esegui(QStringLiteral("INSERT INTO \"Contabile Articoli Bak\" (\"ClientName\", \"Deposito\", "
                                  "\"Codice Articolo\", \"Lotto\", \"Quantità Giacenza Iniziale\", "
                                  "\"Quantità Carichi\", \"Quantità altri Carichi\", \"Quantità Scarichi\", "
                                  "\"Quantità altri Scarichi\", \"Valore Giacenza Iniziale\", \"Valore Carichi\") "
                                  "VALUES ('P1', ?, ?, '', ?, ?, ?, ?, ?, ?, ?)"),
                   {depositi.at(k),
                    codice,
                    perDb(t[0]),
                    perDb(t[1]),
                    perDb(t[2]),
                    perDb(t[3]),
                    perDb(t[4]),
                    perDb(t[5]),
                    perDb(t[6])});
            // Adds the deposits up as the grouped query must: loads of 2.5, Null and 4 in three
            // deposits give 6.5, not Null.
            d.giacenzaIniziale += t[0].value_or(0);
            d.carichi += t[1].value_or(0);
            d.altriCarichi += t[2].value_or(0);
            d.scarichi += t[3].value_or(0);
            d.altriScarichi += t[4].value_or(0);
            d.valoreGiacenzaIniziale += t[5].value_or(0);
            d.valoreCarichi += t[6].value_or(0);
        }
        // About half of the items get no history row and are valued with this object as
        // constructed.
        StoricoLifoFifo s;
        if (g.bounded(2) == 0) {
            QStringList colonne = {QStringLiteral("\"Codice Articolo\"")};
            QVariantList valori = {codice};
            // The year number is used directly as the index into the arrays of s, so they need
            // room for index 10; this loop does not touch index 0.
            for (int n = 1; n <= 10; ++n) {
                const std::optional<double> v[4] = {casuale(g, 1), casuale(g, 1), casuale(g, 1), casuale(g, 1)};
                const int tipo = int(g.bounded(3));
                // Five columns for each year, in the order in which the values are appended below.
                // With the item code that makes 51 columns.
                colonne << QStringLiteral("\"Quantità LIFO anno %1\"").arg(n)
                        << QStringLiteral("\"Valore LIFO anno %1\"").arg(n)
                        << QStringLiteral("\"Quantità FIFO anno %1\"").arg(n)
                        << QStringLiteral("\"Valore FIFO anno %1\"").arg(n)
                        << QStringLiteral("\"Tipo Valorizzazione %1\"").arg(n);
                valori << perDb(v[0]) << perDb(v[1]) << perDb(v[2]) << perDb(v[3]) << tipo;
                s.lq[size_t(n)] = v[0].value_or(0);
                s.lv[size_t(n)] = v[1].value_or(0);
                s.fq[size_t(n)] = v[2].value_or(0);
                s.fv[size_t(n)] = v[3].value_or(0);
                s.tipi[size_t(n)] = tipo;
            }
            // The placeholders are counted from the column list, so the two cannot drift apart
            // when a column is added.
            esegui(QStringLiteral("INSERT INTO \"Storico LIFO\" (%1) VALUES (%2)")
                       .arg(colonne.join(QStringLiteral(", ")),
                            QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                   valori);
        }
        // The expected result applies the rule to totals summed here, without passing through the
        // database.
        attesi.append({codice, descrizione, ValorizzaArticolo(d, s)});
    }
    // Another workstation's work rows, and a history of an item not selected.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\") VALUES "
                          "('P2', 'ALTRO')"));
    // The same item code as one of P1's: a join that ignored the client would raise the loads of
    // V001 by 1000.
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli Bak\" (\"ClientName\", \"Deposito\", \"Codice Articolo\", "
                          "\"Lotto\", \"Quantità Carichi\") VALUES ('P2', '01', 'V001', '', 1000)"));
    esegui(QStringLiteral("INSERT INTO \"Storico LIFO\" (\"Codice Articolo\", \"Quantità LIFO anno 1\") VALUES "
                          "('ALTRO', 5)"));

    bool ok = false;
    const auto valori = ValorizzaArticoliRicalcolati(db, QStringLiteral("P1"), &ok);
    ASSERT_TRUE(ok);
    // Case folded, accented letters after z.
    std::sort(attesi.begin(), attesi.end(), [](const Atteso &a, const Atteso &b) {
        // Gives a001, B002, V000 to V059, è003. Without the folding, the upper-case codes would
        // come before a001.
        const auto chiave = [](const QString &c) {
            return c.startsWith(QChar(0xE8)) ? QStringLiteral("~") + c : c.toLower();
        };
        return chiave(a.codice) < chiave(b.codice);
    });
    // Has to stop the test on a mismatch, because the loop reads valori at the positions of
    // attesi.
    ASSERT_EQ(valori.size(), attesi.size());
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        const Atteso &a = attesi.at(i);
        const ValorizzazioneArticolo &v = valori.at(i);
        // Stops at the first wrong code: after a shift by one row the remaining comparisons would
        // only repeat the same failure.
        ASSERT_EQ(v.articolo, a.codice) << i;
        EXPECT_EQ(v.descrizione.isEmpty(), a.descrizione.isNull()) << a.codice.toStdString();
        // Quantities are compared exactly, which the multiples of 0.25 allow; the slots below
        // accept the few units in the last place that EXPECT_DOUBLE_EQ tolerates.
        EXPECT_EQ(v.valori.quantita, a.valori.quantita) << a.codice.toStdString();
        for (size_t n = 0; n < a.valori.valori.size(); ++n)
            EXPECT_DOUBLE_EQ(v.valori.valori[n], a.valori.valori[n]) << a.codice.toStdString() << " slot " << n;
    }
}

// A server reads the work copies with its own planner settings; the statements after the read,
// in the same transaction, are planned with the settings as they were, whether the read ran to
// its end or was left halfway.
TEST_P(Valorizzazione, LaLetturaLasciaLeImpostazioniDelServer)
{
    for (const char *codice : {"A1", "A2"}) {
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\") "
                              "VALUES ('P1', ?)"),
               {QString::fromLatin1(codice)});
        esegui(QStringLiteral("INSERT INTO \"Contabile Articoli Bak\" (\"ClientName\", \"Deposito\", "
                              "\"Codice Articolo\", \"Lotto\", \"Quantità Carichi\") VALUES ('P1', '01', ?, '', 4)"),
               {QString::fromLatin1(codice)});
    }
    const bool server = GetParam() == MotoreDb::Postgres;
    // Opened before any setting is changed: a setting made local with set_config lasts until the
    // transaction ends, so the comparisons below make sense only inside it.
    TransazioneAzienda tr(db);
    ASSERT_TRUE(tr.valida());
    const auto impostazioni = [&] {
        Query q(db);
        // A failed read returns a list of one text, which cannot equal the two settings checked
        // further down.
        if (!q.esegui(QStringLiteral("SELECT current_setting('enable_nestloop'), current_setting('work_mem')"), {})
            || !q.next())
            return QStringList{QStringLiteral("read failed")};
        return QStringList{q.valore(0).toString(), q.valore(1).toString()};
    };
    // Differs from PostgreSQL's default of 4MB, so going back to the default instead of the
    // previous value would show.
    if (server)
        esegui(QStringLiteral("SELECT set_config('work_mem', '3MB', true)"));
    const QString sql = QStringLiteral("SELECT %1 FROM \"Anagrafica Articoli Bak\" b LEFT JOIN \"Contabile Articoli "
                                       "Bak\" c ON c.\"ClientName\" = b.\"ClientName\" AND c.\"Codice Articolo\" = "
                                       "b.\"Codice Articolo\" WHERE b.\"ClientName\" = ? GROUP BY b.\"Codice "
                                       "Articolo\" ORDER BY b.\"Codice Articolo\"")
                            .arg(SelezioneDatiValorizzazione());
    const QStringList prima = server ? impostazioni() : QStringList();
    if (server) {
        EXPECT_EQ(prima, (QStringList{QStringLiteral("on"), QStringLiteral("3MB")}));
    }
    {
        LetturaValorizzazione q(db, sql, {QStringLiteral("P1")});
        int righe = 0;
        while (q.riga()) {
            ++righe;
            EXPECT_EQ(q.dati().carichi, 4);
        }
        // riga() returning false ends the loop; this tells a regular end from an error.
        EXPECT_TRUE(q.riuscita());
        EXPECT_EQ(righe, 2);
        if (server) {
            // Checked while q still exists, so the settings must be back once the last row has
            // been passed, not only when the reader is destroyed.
            EXPECT_EQ(impostazioni(), prima);
        }
    }
    {
        LetturaValorizzazione q(db, sql, {QStringLiteral("P1")});
        // Reads one of the two rows and leaves the block, so here only the destructor can put the
        // settings back.
        ASSERT_TRUE(q.riga());
        EXPECT_EQ(q.testo(LetturaValorizzazione::Articolo), QStringLiteral("A1"));
    }
    if (server) {
        EXPECT_EQ(impostazioni(), prima);
    }
    EXPECT_TRUE(tr.commit());
}

} // namespace
