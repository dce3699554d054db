#include "ProvaMagazzino.h"
#include "support/Righe.h"

#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/ValorizzazioneMagazzino.h"

#include <QSqlRecord>

namespace {

class Ricalcolo : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("001"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
        causale(QStringLiteral("002"), {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
        articolo(QStringLiteral("A"));
        articolo(QStringLiteral("B"));
        articolo(QStringLiteral("C"));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 10, 100, QDate(2024, 1, 10), QStringLiteral("000001"));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 5, 60, QDate(2024, 2, 10), QStringLiteral("000002"));
        movimento(QStringLiteral("002"), QStringLiteral("A"), 3, 0, QDate(2024, 3, 10), QStringLiteral("000001"));
        movimento(QStringLiteral("001"), QStringLiteral("B"), 2, 10, QDate(2024, 6, 1), QStringLiteral("000001"));
        // A reversal before the date.
        movimento(QStringLiteral("002"), QStringLiteral("A"), 1, 0, QDate(2024, 3, 11), QStringLiteral("000001"), true);
        movimento(QStringLiteral("001"), QStringLiteral("-D"), 1, 0, QDate(2024, 1, 1), QStringLiteral("000001"));
    }
    void movimento(
        const QString &c, const QString &a, double q, double v, const QDate &d, const QString &dep, bool storno = false)
    {
        RigaMagazzino r = riga(c, a, q, v, d, dep);
        r.storno = storno;
        ASSERT_TRUE(SalvaMovimentoMagazzino(db, std::nullopt, {r}).has_value());
    }
    double bak(const QString &colonna, const QString &articolo, const QString &deposito, const QString &postazione)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = ? AND "
                                    "\"Codice Articolo\" = ? AND \"Deposito\" = ?")
                         .arg(colonna),
                     {postazione, articolo, deposito}));
        return q.next() ? q.valore(0).toDouble() : -99999;
    }
};

TEST_P(Ricalcolo, AllaData)
{
    // Later purchase of A, after the date.
    movimento(QStringLiteral("001"), QStringLiteral("A"), 4, 80, QDate(2024, 5, 1), QStringLiteral("000001"));
    // Workstation P2 has work rows of its own that must survive.
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli Bak\" (\"ClientName\", \"Deposito\", \"Codice Articolo\", "
                          "\"Lotto\", \"Quantità Carichi\") VALUES ('P2', '000001', 'A', '', 99)"));

    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 3, 31)));
    // B moved only after the date is not selected; neither is "-D".
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Elaborazioni selezione articoli\" WHERE \"ClientName\" = 'P1'")),
              1);
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 6, 30)));
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Elaborazioni selezione articoli\" WHERE \"ClientName\" = 'P1'")),
              2);
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P1"), QDate(2024, 3, 31)));
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000001"),
                         QStringLiteral("P1")),
                     10);
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Scarichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000001"),
                         QStringLiteral("P1")),
                     2);
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Valore Carichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000002"),
                         QStringLiteral("P1")),
                     60);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = 'P1' AND "
                                   "\"Codice Articolo\" = 'B'")),
              0);
    // The work copy of the item carries the last cost as it stood at the date.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli Bak\" WHERE \"ClientName\" = 'P1' AND "
                                   "\"Codice Articolo\" = 'A' AND \"Ultimo Costo Acquisto\" = 12")),
              1);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("A")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000001"),
                         QStringLiteral("P2")),
                     99);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Ricalcolo completato"));

    // Only the upper end of the deposits: every deposit up to it.
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 3, 31)));
    ASSERT_TRUE(
        RicalcolaProgressiviAData(db, QStringLiteral("P1"), QDate(2024, 3, 31), QString(), QStringLiteral("000001")));
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000001"),
                         QStringLiteral("P1")),
                     10);
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                         QStringLiteral("A"),
                         QStringLiteral("000002"),
                         QStringLiteral("P1")),
                     -99999);

    // Filters on the items.
    FiltroSelezioneArticoli f;
    f.articoloDa = QStringLiteral("B");
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), f, QDate(2024, 12, 31)));
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Elaborazioni selezione articoli\" WHERE \"ClientName\" = 'P1'")),
              1);
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2023, 12, 31)));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli Bak\" WHERE \"ClientName\" = 'P1'")), 0);
}

// Many items, with short codes and codes longer than a short text slot: the replay's tables of
// texts grow several times over and still give every item its own rows.
TEST_P(Ricalcolo, MoltiArticoliConCodiciCortiELunghi)
{
    QList<RigaMagazzino> righe, dopo;
    for (int i = 1; i <= 60; ++i)
        for (const QString &codice :
             {QStringLiteral("M%1").arg(i), QStringLiteral("ARTICOLO-LUNGO-%1").arg(i, 3, 10, QLatin1Char('0'))}) {
            articolo(codice);
            righe << riga(QStringLiteral("001"), codice, i, 2 * i, QDate(2024, 4, 1 + i % 20), QStringLiteral("000003"));
            dopo << riga(QStringLiteral("001"), codice, 1000, 0, QDate(2025, 1, 2), QStringLiteral("000003"));
        }
    ASSERT_TRUE(SalvaMovimentoMagazzino(db, std::nullopt, righe).has_value());
    ASSERT_TRUE(SalvaMovimentoMagazzino(db, std::nullopt, dopo).has_value());

    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 12, 31)));
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P1"), QDate(2024, 12, 31)));
    for (const int i : {1, 17, 33, 60}) {
        for (const QString &codice :
             {QStringLiteral("M%1").arg(i), QStringLiteral("ARTICOLO-LUNGO-%1").arg(i, 3, 10, QLatin1Char('0'))}) {
            EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                                 codice,
                                 QStringLiteral("000003"),
                                 QStringLiteral("P1")),
                             i)
                << codice.toStdString();
            EXPECT_DOUBLE_EQ(bak(QStringLiteral("Valore Carichi"),
                                 codice,
                                 QStringLiteral("000003"),
                                 QStringLiteral("P1")),
                             2 * i)
                << codice.toStdString();
        }
    }
    // 120 items of deposit 000003, one row each, plus A and B of the fixture.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = 'P1' AND "
                                   "\"Deposito\" = '000003'")),
              120);
    EXPECT_EQ(conta(QStringLiteral("SELECT SUM(\"Quantità Carichi\") FROM \"Contabile Articoli Bak\" WHERE "
                                   "\"ClientName\" = 'P1' AND \"Deposito\" = '000003'")),
              2 * (60 * 61 / 2));
}

// The items moved up to the date, each with the last day it was moved up to then, in the
// deposits chosen.
TEST_P(Ricalcolo, ArticoliMovimentatiConUltimaData)
{
    movimento(QStringLiteral("001"), QStringLiteral("B"), 1, 5, QDate(2024, 3, 20), QStringLiteral("000002"));
    movimento(QStringLiteral("002"), QStringLiteral("A"), 1, 0, QDate(2024, 3, 25), QStringLiteral("000002"));
    const auto movimentati = [this] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"MaxDiData Registrazione\" FROM "
                                            "\"Elaborazioni Articoli Movimentati\" WHERE \"ClientName\" = 'P1' "
                                            "ORDER BY \"Codice Articolo\""),
                             {}));
        QStringList letti;
        while (q.next())
            letti << q.valore(0).toString() + QLatin1Char(' ') + GiornoDaDb(q.valore(1)).toString(Qt::ISODate);
        return letti;
    };
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 3, 31)));
    EXPECT_EQ(movimentati(),
              (QStringList{QStringLiteral("-D 2024-01-01"),
                           QStringLiteral("A 2024-03-25"),
                           QStringLiteral("B 2024-03-20")}));
    FiltroSelezioneArticoli f;
    f.depositoDa = f.depositoA = QStringLiteral("000001");
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), f, QDate(2024, 3, 31)));
    EXPECT_EQ(movimentati(), (QStringList{QStringLiteral("-D 2024-01-01"), QStringLiteral("A 2024-03-11")}));
}

// The selection and recompute in one read of the ledger leave what the selection and the
// recompute one after the other leave: the moved items with their last date (an hour in it),
// the item copies and the stock copies; so also with codes holding what a server's array of
// texts quotes (commas, quotes, backslashes, braces, spaces), and with a code beyond ASCII,
// whose items the grouped statement gathers.
TEST_P(Ricalcolo, UnaLetturaComeSelezioneERicalcolo)
{
    const QStringList copie = {QStringLiteral("Elaborazioni Articoli Movimentati"),
                               QStringLiteral("Elaborazioni selezione articoli"),
                               QStringLiteral("Anagrafica Articoli Bak"),
                               QStringLiteral("Contabile Articoli Bak")};
    const QDate data(2024, 12, 31);
    const auto confronta = [&](const char *caso) {
        ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, data));
        ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P1"), data));
        const QStringList inTurno = fotografiaTabelle(db, copie);
        ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("P1"), {}, data));
        EXPECT_EQ(fotografiaTabelle(db, copie), inTurno) << caso;
    };
    movimento(QStringLiteral("001"), QStringLiteral("B"), 1, 5, QDate(2024, 8, 20), QStringLiteral("000002"));
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = ? WHERE \"Codice Articolo\" = "
                          "'B' AND \"Deposito\" = '000002'"),
           {QDateTime(QDate(2024, 8, 20), QTime(18, 30))});
    confronta("one spelling");
    for (const QString &c : {QStringLiteral("X,Y"),
                             QStringLiteral("Q\"1"),
                             QStringLiteral("S\\2"),
                             QStringLiteral("{G}"),
                             QStringLiteral("NULL"),
                             QStringLiteral(" V W")}) {
        articolo(c);
        movimento(QStringLiteral("001"), c, 3, 12, QDate(2024, 9, 2), QStringLiteral("000001"));
    }
    confronta("array texts");
    articolo(QStringLiteral("CAFFÈ"));
    movimento(QStringLiteral("001"), QStringLiteral("CAFFÈ"), 4, 20, QDate(2024, 10, 1), QStringLiteral("000001"));
    confronta("beyond ASCII");
}

TEST_P(Ricalcolo, RicostruzioneDaZero)
{
    esegui(QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = 1000"));
    esegui(QStringLiteral(
        "UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = 77, \"Tot fiscale qta car\" = 5"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A")), 10);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A")), 2);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A"), QStringLiteral("000002")), 5);
    // Purchases replayed in date order: the last cost is that of the latest.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("A")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("A")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("A")).toDouble(), 0);
    // C is never bought: the last cost set up on it stays for its last-cost valuation.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("C")).toDouble(), 77);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A rebuild writes only what differs, yet must leave the tables as deleting every stock row,
// zeroing the items and replaying the ledger would: stray rows go, stamps are cleared, a total
// no reason moves is Null again, a date with a time is stored as the day.
TEST_P(Ricalcolo, RicostruzioneSopraDatiAlterati)
{
    const auto istantanea = [this]() {
        QStringList righe;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Contabile Articoli\" ORDER BY \"Deposito\", "
                                            "\"Codice Articolo\", \"Lotto\""),
                             {}));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.qt().record().count(); ++i)
                r << (q.valore(i).isNull() ? QStringLiteral("<null>") : q.valore(i).toString());
            righe << r.join(QLatin1Char('|'));
        }
        Query a(db);
        EXPECT_TRUE(a.esegui(QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" ORDER BY \"Codice Articolo\""), {}));
        while (a.next()) {
            QStringList r;
            for (int i = 0; i < a.qt().record().count(); ++i)
                r << (a.valore(i).isNull() ? QStringLiteral("<null>") : a.valore(i).toString());
            righe << r.join(QLatin1Char('|'));
        }
        return righe;
    };
    ASSERT_TRUE(RicostruisciProgressivi(db));
    const QStringList pulita = istantanea();
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A")), 10);
    EXPECT_TRUE(totale(QStringLiteral("Quantità Ordinato"), QStringLiteral("A"))->isNull());

    esegui(QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = 7 WHERE \"Codice Articolo\" = 'A' "
                          "AND \"Deposito\" = '000001'"));
    esegui(QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Ordinato\" = 0, \"hWnd\" = 5, "
                          "\"ClientName\" = 'ALTRO' WHERE \"Codice Articolo\" = 'A' AND \"Deposito\" = '000002'"));
    esegui(QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Descrizione Articolo\" = 'Altra' WHERE "
                          "\"Codice Articolo\" = 'B'"));
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                          "\"Quantità Carichi\") VALUES ('000009', 'C', '', 4)"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Data Ultimo Acquisto\" = ?, \"Tot fiscale qta car\" = "
                          "NULL WHERE \"Codice Articolo\" = 'C'"),
           {QDateTime(QDate(2024, 4, 1), QTime(10, 30))});
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Penultimo costo acquisto\" = 3 WHERE "
                          "\"Codice Articolo\" = 'A'"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(istantanea(), pulita);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" WHERE \"Deposito\" = '000009'")), 0);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A")), 10);
    EXPECT_TRUE(totale(QStringLiteral("Quantità Ordinato"), QStringLiteral("A"), QStringLiteral("000002"))->isNull());
    EXPECT_TRUE(totale(QStringLiteral("hWnd"), QStringLiteral("A"), QStringLiteral("000002"))->isNull());
    EXPECT_EQ(totale(QStringLiteral("Descrizione Articolo"), QStringLiteral("B"))->toString(),
              QStringLiteral("Descrizione B"));
    EXPECT_TRUE(campoArticolo(QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("C")).isNull());
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("C")).toDouble(), 0);
    EXPECT_FALSE(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("C")).isNull());
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("A")).toDouble(), 10);

    // A stock row deleted behind the program's back comes back.
    esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = 'B'"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(istantanea(), pulita);

    // A Null description stays Null and an empty one empty, whichever the replay reads first.
    esegui(
        QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Descrizione Articolo\" = '' WHERE \"Codice Articolo\" = "
                       "'A'"));
    esegui(
        QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Descrizione Articolo\" = NULL WHERE \"Codice Articolo\" "
                       "= 'B'"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_TRUE(totale(QStringLiteral("Descrizione Articolo"), QStringLiteral("B"))->isNull());
    EXPECT_FALSE(totale(QStringLiteral("Descrizione Articolo"), QStringLiteral("A"))->isNull());
    EXPECT_EQ(totale(QStringLiteral("Descrizione Articolo"), QStringLiteral("A"))->toString(), QString());
}

// Codes and descriptions beyond ASCII and a deposit stored with trailing blanks: the rebuild
// meets them as the live engine does (the blanks trimmed, the texts kept as written).
TEST_P(Ricalcolo, RicostruzioneConTestiAccentati)
{
    const QString caffe = QStringLiteral("CAFFÈ");
    articolo(caffe);
    movimento(QStringLiteral("001"), caffe, 4, 20, QDate(2024, 4, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("001"), caffe, 6, 42, QDate(2024, 4, 2), QStringLiteral("000001"));
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Deposito\" = '000001  ', \"Descrizione Articolo\" = ? "
                          "WHERE \"Codice Articolo\" = ?"),
           {QStringLiteral("Perché sì"), caffe});
    esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), caffe), 10);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), caffe), 62);
    EXPECT_EQ(totale(QStringLiteral("Descrizione Articolo"), caffe)->toString(), QStringLiteral("Perché sì"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = 'CAFFÈ'")),
              1);
    // 42 for 6 on the later day, 20 for 4 before it.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), caffe).toDouble(), 7);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), caffe).toDouble(), 5);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A catalogue import keeps an item code as the file spells it, while the stock windows store
// the code they propose, upper-cased: the ledger then spells the item otherwise than the item
// master. The replay finds the item all the same, as the database's own comparisons do, instead
// of taking it for a missing one and adding it again.
TEST_P(Ricalcolo, CodiceInAltreMaiuscoleDellAnagrafica)
{
    articolo(QStringLiteral("ab12"));
    movimento(QStringLiteral("001"), QStringLiteral("AB12"), 4, 20, QDate(2024, 4, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("002"), QStringLiteral("AB12"), 1, 0, QDate(2024, 4, 2), QStringLiteral("000001"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("AB12")), 4);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("AB12")), 1);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("ab12")).toDouble(), 5);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'AB12'")),
              1);
    const QDate data(2024, 12, 31);
    ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("P1"), {}, data));
    EXPECT_DOUBLE_EQ(bak(QStringLiteral("Quantità Carichi"),
                         QStringLiteral("AB12"),
                         QStringLiteral("000001"),
                         QStringLiteral("P1")),
                     4);
    bool ok = false;
    const auto valori = ValorizzaArticoliRicalcolati(db, QStringLiteral("P1"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(std::any_of(valori.cbegin(), valori.cend(), [](const auto &v) {
        return v.articolo.compare(QStringLiteral("AB12"), Qt::CaseInsensitive) == 0 && v.valori.quantita == 3;
    }));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
}

// Same-day purchases: the last cost follows the movement number, whatever order they were written in.
TEST_P(Ricalcolo, StessoGiornoPerNumeroDiMovimento)
{
    movimento(QStringLiteral("001"), QStringLiteral("C"), 1, 7, QDate(2024, 9, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("001"), QStringLiteral("C"), 1, 9, QDate(2024, 9, 1), QStringLiteral("000001"));
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero Movimento\" = \"Numero Movimento\" + 100 WHERE "
                          "\"Codice Articolo\" = 'C' AND \"IMPORTO\" = ?"),
           {QVariant::fromValue(Valuta::daIntero(7))});
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("C")).toDouble(), 7);
}

// The replay follows the order of the ledger's date index: a purchase at a later hour of the
// same day comes after the one at midnight, and a purchase with no date comes first, on either
// engine.
TEST_P(Ricalcolo, OrdineDelMotoreConOreEDateNulle)
{
    movimento(QStringLiteral("001"), QStringLiteral("C"), 1, 5, QDate(2024, 9, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("001"), QStringLiteral("C"), 1, 9, QDate(2024, 9, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("001"), QStringLiteral("B"), 1, 3, QDate(2024, 7, 1), QStringLiteral("000001"));
    // The purchase at 5 has the lower movement number: only its later hour can put it last.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = ? WHERE \"Codice Articolo\" = "
                          "'C' AND \"IMPORTO\" = ?"),
           {QDateTime(QDate(2024, 9, 1), QTime(18, 0)), QVariant::fromValue(Valuta::daIntero(5))});
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = NULL WHERE "
                          "\"Codice Articolo\" = 'B' AND \"IMPORTO\" = ?"),
           {QVariant::fromValue(Valuta::daIntero(3))});
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("C")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("C")).toDouble(), 9);
    // B: the dated purchase costs 5 (10 for 2), the undated one 3.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("B")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("B")).toDouble(), 3);

    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 12, 31)));
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P1"), QDate(2024, 12, 31)));
    Query b(db);
    ASSERT_TRUE(b.esegui(QStringLiteral("SELECT \"Ultimo Costo Acquisto\" FROM \"Anagrafica Articoli Bak\" WHERE "
                                        "\"ClientName\" = 'P1' AND \"Codice Articolo\" = 'C'"),
                         {}));
    ASSERT_TRUE(b.next());
    EXPECT_DOUBLE_EQ(b.valore(0).toDouble(), 5);
}

// A ledger whose first row has no registration date, or (SQLite, which stores dates as text) an
// empty text for one: the rows still count, dated today for their operands and first in order.
TEST_P(Ricalcolo, RicostruzioneConDataNullaOVuotaSullaPrimaRiga)
{
    const qint64 primo = conta(QStringLiteral("SELECT MIN(\"Numero Movimento\") FROM \"Movimenti Magazzino\""));
    const auto verifica = [&](const char *caso) {
        ASSERT_TRUE(RicostruisciProgressivi(db)) << caso;
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A")), 10) << caso;
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A")), 2) << caso;
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("B")), 2) << caso;
        // The undated purchase of A (10 for 100) comes before the one of 5 for 60.
        EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("A")).toDouble(), 12)
            << caso;
        EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("A")).toDouble(), 10)
            << caso;
    };
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = NULL WHERE "
                          "\"Numero Movimento\" = ?"),
           {primo});
    verifica("Null");
    if (GetParam() != MotoreDb::Sqlite)
        return;
    // An empty text on the first row, and beside a Null on another.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = '' WHERE "
                          "\"Numero Movimento\" = ?"),
           {primo});
    verifica("empty");
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Data Registrazione\" = NULL WHERE "
                          "\"Codice Articolo\" = 'B'"));
    verifica("empty and Null");
}

// The rebuild zeroes the items' fiscal totals, last purchase date and costs and the last month's
// loads, and keeps what each of the four suppliers was last paid (a Null slot stays Null).
TEST_P(Ricalcolo, RicostruzioneTieneGliUltimiAcquistiDeiFornitori)
{
    esegui(
        QStringLiteral(
            "UPDATE \"Anagrafica Articoli\" SET \"Data Ultimo Acquisto 1\" = ?, \"Importo Ultimo Acquisto 1\" = 4.5, "
            "\"Data Ultimo Acquisto 2\" = ?, \"Importo Ultimo Acquisto 2\" = 6, \"Data Ultimo Acquisto 3\" = NULL, "
            "\"Importo Ultimo Acquisto 3\" = NULL, \"Data Ultimo Acquisto 4\" = ?, \"Importo Ultimo Acquisto 4\" = 8, "
            "\"Qta car ultimo mese\" = 5, \"Val car ultimo mese\" = 50, \"Data Ultimo Acquisto\" = ?, "
            "\"Ultimo Costo Acquisto\" = 3, \"Penultimo costo acquisto\" = 2, \"Tot fiscale val car\" = 9 WHERE "
            "\"Codice Articolo\" IN ('A', 'C')"),
        {QDate(2023, 5, 1), QDate(2023, 6, 1), QDate(2023, 8, 1), QDate(2023, 9, 1)});
    ASSERT_TRUE(RicostruisciProgressivi(db));
    for (const QString &art : {QStringLiteral("A"), QStringLiteral("C")}) {
        SCOPED_TRACE(art.toStdString());
        EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 2"), art), QDate(2023, 6, 1));
        EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 2"), art).toDouble(), 6);
        EXPECT_TRUE(campoArticolo(QStringLiteral("Data Ultimo Acquisto 3"), art).isNull());
        EXPECT_TRUE(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 3"), art).isNull());
        EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 4"), art), QDate(2023, 8, 1));
        EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 4"), art).toDouble(), 8);
        for (const char *zero : {"Qta car ultimo mese", "Val car ultimo mese", "Tot fiscale val car"}) {
            const QVariant v = campoArticolo(QString::fromUtf8(zero), art);
            EXPECT_FALSE(v.isNull()) << zero;
            EXPECT_DOUBLE_EQ(v.toDouble(), 0) << zero;
        }
    }
    // C is never moved: its slot 1 and its last two costs are kept, its last purchase date zeroed.
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 1"), QStringLiteral("C")), QDate(2023, 5, 1));
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 1"), QStringLiteral("C")).toDouble(), 4.5);
    EXPECT_TRUE(campoArticolo(QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("C")).isNull());
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("C")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), QStringLiteral("C")).toDouble(), 2);
    // A's purchases (no counterpart: its slot 1, whose supplier is blank) write their last cost there.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 1"), QStringLiteral("A")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("A")).toDouble(), 12);

    // A second rebuild finds nothing to change.
    const QVariant prima = campoArticolo(QStringLiteral("Data Ultimo Acquisto 2"), QStringLiteral("C"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(campoArticolo(QStringLiteral("Data Ultimo Acquisto 2"), QStringLiteral("C")), prima);
}

TEST_P(Ricalcolo, ValorizzazioneDeiRicalcolati)
{
    esegui(QStringLiteral(
        "INSERT INTO \"Storico LIFO\" (\"Codice Articolo\", \"Quantità LIFO anno 1\", \"Quantità FIFO anno 1\", "
        "\"Valore FIFO anno 1\") VALUES ('A', 4, 4, 8)"));
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P1"), {}, QDate(2024, 12, 31)));
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P1"), QDate(2024, 12, 31)));
    bool ok = false;
    const auto valori = ValorizzaArticoliRicalcolati(db, QStringLiteral("P1"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(valori.size(), 2);
    EXPECT_EQ(valori.at(0).articolo, QStringLiteral("A"));
    // A: loaded 15 for 160, sold 2: stock 13. Average 160 / 15; the year's loads value the
    // stock (13 <= 15).
    EXPECT_DOUBLE_EQ(valori.at(0).valori.quantita, 13);
    EXPECT_DOUBLE_EQ(valori.at(0).valori.valori[1], 160.0 / 15);
    EXPECT_DOUBLE_EQ(valori.at(0).valori.valori[5], 160.0 / 15);
    EXPECT_DOUBLE_EQ(valori.at(0).valori.valori[7], 12);
    EXPECT_DOUBLE_EQ(valori.at(1).valori.valori[0], 5);
}

TEST(Valorizzazione, EsempioDellaRegola)
{
    DatiValorizzazione d;
    d.giacenzaIniziale = 10;
    d.valoreGiacenzaIniziale = 1000;
    d.carichi = 5;
    d.altriCarichi = 5;
    d.valoreCarichi = 600;
    d.penultimoCosto = 12;
    d.ultimoCosto = 10;
    d.costoStandard = 9;
    d.qtaCaricoUltimoMese = 4;
    d.valCaricoUltimoMese = 30;
    const auto r = ValorizzaArticolo(d, {});
    EXPECT_DOUBLE_EQ(r.quantita, 20);
    EXPECT_DOUBLE_EQ(r.valori[0], 80);
    EXPECT_DOUBLE_EQ(r.valori[1], 60);
    EXPECT_DOUBLE_EQ(r.valori[2], 12);
    EXPECT_DOUBLE_EQ(r.valori[3], 9);
    EXPECT_DOUBLE_EQ(r.valori[4], 80); // (60 x 10 + 1000) / 20
    // FIFO without history: 20 > 10 and > 5: the 5 loaded at 600, the other 15 at 600 / 5.
    EXPECT_DOUBLE_EQ(r.valori[5], (15 * 120.0 + 600) / 20);
    EXPECT_DOUBLE_EQ(r.valori[6], 7.5);
    EXPECT_DOUBLE_EQ(r.valori[7], 10);

    DatiValorizzazione negativo;
    negativo.scarichi = 3;
    negativo.ultimoCosto = -4;
    negativo.penultimoCosto = -5;
    const auto n = ValorizzaArticolo(negativo, {});
    EXPECT_DOUBLE_EQ(n.quantita, -3);
    for (double v : n.valori)
        EXPECT_DOUBLE_EQ(v, 0);
}

TEST(Valorizzazione, StratiFifo)
{
    StoricoLifoFifo s;
    // Layers newest first: 6 at 5, 10 at 4, 8 at 3 (present while their closing stock is > 0).
    s.lq = {0, 0, 12, 9, 0, 0, 0, 0, 0, 0, 0};
    s.fq = {0, 6, 10, 8, 0, 0, 0, 0, 0, 0, 0};
    s.fv = {0, 5, 4, 3, 0, 0, 0, 0, 0, 0, 0};
    // Stock equal to the opening quantity: layer 1's unit cost.
    s.lq[1] = 20;
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioFIFO(20, 0, 0, s), 5);
    // Stock below the opening: 6 at 5, 10 at 4, 2 at 3 = 76 for 18.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioFIFO(18, 0, 0, s), 76.0 / 18);
    // Above the opening and the year's loads (4 for 48): 30 - 4 = 26 from the history, layers
    // run out after 24 and the last 2 go at the last layer's 3.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioFIFO(30, 4, 48, s), (30 + 40 + 24 + 6 + 48.0) / 30);
    // Above the opening, within the year's loads.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioFIFO(25, 30, 300, s), 10);
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioFIFO(0, 30, 300, s), 0);
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFO(-1, 3, s), 0);
    // LIFO below the opening: the opening unit value (lv 1 = 100 for 20).
    s.lv[1] = 100;
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFO(8, 3, s), 5);
}

TEST(Valorizzazione, LifoPerStratiEAnnuale)
{
    std::array<double, 11> q{}, c{};
    q[1] = 5;
    c[1] = 2;
    q[2] = 5;
    c[2] = 1;
    // Current year 3 at 4 each, then 5 at 2, then 2 of 5 at 1: 12 + 10 + 2 = 24 for 10.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFOStrati(10, 3, 12, q, c), 2.4);
    // Beyond every layer: the rest at the last layer's cost.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFOStrati(15, 3, 12, q, c), (12 + 10 + 5 + 2.0) / 15);

    // Year-end levels 10 (last year), 6 (the year before), values 50 and 24: increments 4 and
    // 6; stock 12: 2 this year at 7, 4 of last year's layer, 6 of the older one.
    std::array<double, 11> s{}, w{};
    s[1] = 10;
    s[2] = 6;
    w[1] = 50;
    w[2] = 24;
    // U2 = 24 / 6 = 4; U1 = (50 - 6 x 4) / (10 - 6) = 6.5.
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFOAnnuale(12, 7, s, w), (2 * 7 + 4 * 6.5 + 6 * 4.0) / 12);
    EXPECT_DOUBLE_EQ(CalcolaCostoUnitarioLIFOAnnuale(0, 7, s, w), 0);
}

// The valuation reads the copies in their key's order and sums them itself on a server: the
// items, their order and every value are those of its grouped read, on a ledger that spells the
// codes in other cases than the item master, over several deposits, with an item only
// unloaded. Binary fractions: sums come out the same in any order.
TEST_P(Ricalcolo, ValorizzazionePerChiaveComeRaggruppata)
{
    for (const char *a : {"Alfa", "beta", "\xc3\x88psilon", "GAMMA", "Zeta"})
        articolo(QString::fromUtf8(a));
    const struct
    {
        const char *causale, *articolo, *deposito;
        double quantita, valore;
    } movimenti[] = {{"001", "ALFA", "000001", 4, 10},
                     {"001", "alfa", "000002", 2.5, 7.75},
                     {"002", "aLFA", "000002", 1.25, 0},
                     {"001", "BETA", "000003", 8, 20},
                     {"001", "Beta", "000001", 0.5, 1.5},
                     {"001", "\xc3\xa8psilon", "000002", 6, 15.5},
                     {"002", "\xc3\x88PSILON", "000001", 2, 0},
                     {"002", "gamma", "000001", 0.75, 0}};
    for (const auto &m : movimenti)
        movimento(QString::fromLatin1(m.causale),
                  QString::fromUtf8(m.articolo),
                  m.quantita,
                  m.valore,
                  QDate(2024, 4, 2),
                  QString::fromLatin1(m.deposito));
    ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("P1"), {}, QDate(2024, 12, 31)));
    // Each item as code, description (Null apart), stock and the eight values to the last bit.
    const auto letti = [&](bool raggruppata) {
        bool ok = false;
        QStringList r;
        for (const ValorizzazioneArticolo &v :
             ValorizzaArticoliRicalcolati(db, QStringLiteral("P1"), &ok, raggruppata)) {
            QStringList campi{v.articolo,
                              v.descrizione.isNull() ? QStringLiteral("<Null>") : v.descrizione,
                              QString::number(v.valori.quantita, 'g', 17)};
            for (const double x : v.valori.valori)
                campi << QString::number(x, 'g', 17);
            r << campi.join(u'|');
        }
        EXPECT_TRUE(ok) << raggruppata;
        return r.join(u'\n').toStdString();
    };
    const std::string attesi = letti(true);
    EXPECT_NE(attesi.find("\xc3\x88psilon|"), std::string::npos) << attesi;
    EXPECT_EQ(letti(false), attesi);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(Ricalcolo);
