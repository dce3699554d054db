/*
 * Exercises the filling, editing and printing of item and customer labels against a real database.
 * A fixture empties the tables involved and writes a small known set of items, prices, lots and
 * customers. The first tests call the label engine directly and compare the label tables row by
 * row, in ID order, with expected text. The later ones drive the windows by key and tool, then
 * check both the grid and the tables, and start shell scripts that stand in for the label program.
 * Expected values rest on the fixture's exact rows, so a change there moves results in many tests.
 */
#include "FinestreReport.h"
#include "../warehouse/GuastiElaborazioni.h"
#include "support/Righe.h"

#include "support/AttesaModale.h"
#include "support/LettereEtichette.h"

#include "core/Impostazioni.h"
#include "core/OrigineDatiOdbc.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "reports/Etichette.h"
#include "reports/frmDatiEtichette.h"
#include "reports/frmDatiEtichetteArt.h"
#include "reports/frmDatiEtichetteCli.h"
#include "reports/frmEtichette.h"
#include "reports/frmParametriEtichette.h"
#include "warehouse/frmMovimentiMagazzino.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include <tuple>

// Texts in the failures as they read.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Items A1 (group G1/S1, supplier 000009 in its first column, VAT 022, price 10 in list 01, two
// EAN-13 codes), A2 (G1/S2, supplier 000009 in its third column, VAT 010, no price), B1 (G2, no
// VAT code). Customers 000001 and 000002 of zone 01 (subzones A and B), 000003 of zone 02;
// supplier 000004 in zone 01.
class EtichetteTest : public FinestreReport
{
protected:
    // Builds the data every test starts from. Each insert is an ASSERT, because a missing row
    // would otherwise surface much later as a puzzling difference in some list of labels.
    void SetUp() override
    {
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be looked at here before the database is touched.
        FinestreReport::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The price texts expected below, such as "10,00" and "12,20", are written with two
        // decimals.
        Sessione::corrente().azienda.DecimaliImporti = 2;
        // The tests compare whole tables and count their rows, so nothing may be left in them from
        // the database's initial contents. Tables outside this list keep what they hold; a test
        // that depends on one of those, such as the price lists, empties it itself.
        for (const char *t : {"Anagrafica Articoli",
                              "Prezzi Di Listino",
                              "Codici Aggiuntivi",
                              "Codici Iva",
                              "Anagrafica Lotti",
                              "Anagrafica Clienti",
                              "Anagrafica Fornitori",
                              "Etichette articoli",
                              "Etichette clienti"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // Rates are looked up here by code: the long fill below gives its items a VAT code but no
        // rate and still expects 12,20 for 022. No other code is added, so "099" can serve there
        // as one that is not in the table.
        for (const auto &[codice, descrizione, aliquota] :
             {std::tuple{"022", "Iva 22", 22}, std::tuple{"010", "Iva 10", 10}})
            ASSERT_TRUE(
                inserisciRiga(db,
                              QStringLiteral("Codici Iva"),
                              {{"Codice IVA", codice}, {"Descrizione Iva", descrizione}, {"Aliquota", aliquota}}));
        // The supplier goes into column 1 or column 3, to prove that a search by supplier looks
        // beyond the first. The VAT code is a QVariant so that it can be NULL and not just empty.
        // An ASSERT that fails in the lambda leaves the lambda alone, but it still marks the
        // set-up as failed.
        const auto articolo = [this](const char *codice,
                                     const char *gruppo,
                                     const char *sotto,
                                     const char *f1,
                                     const char *f3,
                                     const QVariant &iva,
                                     double aliquota) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Articoli"),
                                      {{"Codice Articolo", codice},
                                       {"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(codice)},
                                       {"Unità di Misura", "PZ"},
                                       {"moltiplicatore", 2},
                                       {"Peso Lordo", 1.5},
                                       {"Codice Gruppo", gruppo},
                                       {"Codice Sottogruppo", sotto},
                                       {"Codice Fornitore 1", f1},
                                       {"Codice Fornitore 3", f3},
                                       {"Codice IVA", iva},
                                       {"Descrizione Iva", iva.isNull() ? QVariant() : QVariant("Iva articolo")},
                                       {"Aliquota", aliquota},
                                       {"NOTE", "nota"}}));
        };
        articolo("A1", "G1", "S1", "000009", "", "022", 22);
        articolo("A2", "G1", "S2", "", "000009", "010", 10);
        articolo("B1", "G2", "S1", "", "", QVariant(), 0);
        // The only price there is. A2 and B1 have none on purpose, so that fills from list 01 also
        // meet items without a price, which must come out as 0.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Prezzi Di Listino"),
                                  {{"Codice Articolo", "A1"}, {"Numero Listino", "01"}, {"prezzo", 10}}));
        // Row 1 has another type, so taking simply the lowest row would give "ALTRO". A fill for
        // type 5 must pass over it and stop at row 2, "8000000000002", leaving row 3 unused.
        for (const auto &[riga, tipo, codice] :
             {std::tuple{2, 5, "8000000000002"}, std::tuple{1, 1, "ALTRO"}, std::tuple{3, 5, "8000000000019"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Codici Aggiuntivi"),
                                      {{"Codice Articolo", "A1"},
                                       {"Numero rigo", riga},
                                       {"Tipo Codice", tipo},
                                       {"Codice Aggiuntivo", codice}}));
        // The lot has both dates, so a label made from a movement row with lot L1 can be told from
        // one without a lot, whose date cells stay empty.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Lotti"),
                                  {{"Codice Articolo", "A1"},
                                   {"Lotto", "L1"},
                                   {"Descrizione lotto", "Lotto uno"},
                                   {"Data creazione", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
                                   {"Data Scadenza", QDateTime(QDate(2027, 1, 5), QTime(0, 0))}}));
        for (const auto &[codice, zona, sotto] :
             {std::tuple{"000001", "01", "A"}, std::tuple{"000002", "01", "B"}, std::tuple{"000003", "02", "A"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Clienti"),
                                      {{"Codice Cliente", codice},
                                       {"Ragione Sociale", QStringLiteral("Cliente ") + QString::fromUtf8(codice)},
                                       {"Località", "Novara"},
                                       {"Codice Zona", zona},
                                       {"Codice Sottozona", sotto}}));
        // Shares zone 01 with two customers. A customer fill for that zone must give two labels; a
        // third would mean that suppliers had been read as well. The code column is called "Codice
        // Cliente" in this table too.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Anagrafica Fornitori"),
                          {{"Codice Cliente", "000004"}, {"Ragione Sociale", "Fornitore"}, {"Codice Zona", "01"}}));
    }

    // Gives each label as one text, the requested columns joined by "/", with an empty piece for
    // NULL: B1, which has no VAT code, reads "B1/1//0".
    QStringList etichette(const QStringList &colonne)
    {
        // Ordering by ID gives the rows in the order they were written, so comparing the list
        // checks the order of the labels as well as their contents.
        return righeLette(db, QStringLiteral("SELECT * FROM \"Etichette articoli\" ORDER BY \"ID\""), {}, colonne);
    }
};

// Checks a fill from the item master: first which items each selection takes, then the values
// copied and computed, then what happens when nothing matches.
TEST_P(EtichetteTest, DallAnagraficaArticoli)
{
    Etichette e(db);
    const QStringList colonne{"Codice Articolo", "Quantità", "Codice IVA", "Aliquota"};
    // Code, description and rate as the window would hand them over, the rate being text.
    const IvaEtichette iva10{"010", "Iva 10", "10"};
    struct Caso
    {
        const char *nome;
        SelezioneEtichetteArticoli s;
        QStringList attese;
    };
    // Each case sets only the fields it is about; those left empty do not restrict the selection.
    // In the last one the VAT passed in takes the place of the item's own, so B1, which has none,
    // comes out with 010 and 10 instead of an empty code and 0.
    const Caso casi[] = {
        {"tutti", {}, {"A1/1/022/22", "A2/1/010/10", "B1/1//0"}},
        {"un codice", {.daArticolo = "A2", .aArticolo = "A2"}, {"A2/1/010/10"}},
        {"intervallo", {.daArticolo = "A2", .aArticolo = "B1"}, {"A2/1/010/10", "B1/1//0"}},
        {"gruppo", {.gruppo = "G1"}, {"A1/1/022/22", "A2/1/010/10"}},
        {"sottogruppo", {.gruppo = "G1", .sottogruppo = "S2"}, {"A2/1/010/10"}},
        {"fornitore in terza colonna", {.fornitore = "000009"}, {"A1/1/022/22", "A2/1/010/10"}},
        {"iva della finestra", {.gruppo = "G2", .iva = iva10}, {"B1/1/010/10"}},
    };
    for (const Caso &c : casi) {
        // This fill adds to what the table holds, so without emptying it first each case would
        // also see the labels of the one before.
        ASSERT_TRUE(e.Azzera(Etichette::Articoli));
        const EsitoEtichette r = e.AggiungiDaArticoli(c.s);
        // EXPECT and not ASSERT, so that one wrong selection does not hide the others; the case's
        // name in the message tells which one failed.
        EXPECT_EQ(r.stato, EsitoEtichette::Fatto) << c.nome;
        EXPECT_EQ(r.righe, c.attese.size()) << c.nome;
        EXPECT_EQ(etichette(colonne), c.attese) << c.nome;
    }

    // Price 10 at 22%: 12.2, not rounded; no price gives 0; the first EAN-13 of the item.
    ASSERT_TRUE(e.Azzera(Etichette::Articoli));
    // Two items, one with a price and a barcode and one with neither, so one fill covers both
    // outcomes.
    const SelezioneEtichetteArticoli prezzi{.daArticolo = "A1", .aArticolo = "A2", .listino = "01", .tipoBarcode = 5};
    const QStringList valori{"Codice Barcode",
                             "Numero Listino",
                             "Prezzo listino",
                             "Prezzo listino + IVA",
                             "Prezzo listino testo",
                             "Prezzo listino + IVA testo",
                             "moltiplicatore",
                             "Peso Lordo",
                             "Descrizione Articolo",
                             "NOTE"};
    // A1 costs 10 and 10 × 1.22 = 12.2, stored as a number and also as the text "12,20". A2 has no
    // price and no barcode: its barcode stays empty and its prices are 0, yet the list number 01
    // is written all the same.
    const QStringList attese{"8000000000002/01/10/12.2/10,00/12,20/2/1.5/Articolo A1/nota",
                             "/01/0/0/0,00/0,00/2/1.5/Articolo A2/nota"};
    ASSERT_EQ(e.AggiungiDaArticoli(prezzi).righe, 2);
    EXPECT_EQ(etichette(valori), attese);
    // A second fill adds the same labels after the first, every value in place.
    ASSERT_EQ(e.AggiungiDaArticoli(prezzi).righe, 2);
    EXPECT_EQ(etichette(valori), attese + attese);
    // Four labels from two fills of two items. A1 does have a lot with an expiry date, but a fill
    // from the master names no lot, so the date stays NULL on every label.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli"), QStringLiteral("\"Data Scadenza\" IS NULL")), 4);
    // The same first EAN-13 without a range of codes (a group, the whole master).
    for (const SelezioneEtichetteArticoli &s :
         {SelezioneEtichetteArticoli{.gruppo = "G1", .tipoBarcode = 5}, SelezioneEtichetteArticoli{.tipoBarcode = 5}}) {
        ASSERT_TRUE(e.Azzera(Etichette::Articoli));
        ASSERT_EQ(e.AggiungiDaArticoli(s).stato, EsitoEtichette::Fatto);
        // Only the first two labels are compared, because the selection of the whole master also
        // gives B1 in third place.
        EXPECT_EQ(etichette({"Codice Articolo", "Codice Barcode"}).mid(0, 2), (QStringList{"A1/8000000000002", "A2/"}));
    }
    // Leaves four known labels in the table, so that the count at the end shows the two fruitless
    // fills neither added nor removed anything. Here a fill without result keeps the old labels; a
    // fill from a movement does not.
    ASSERT_TRUE(e.Azzera(Etichette::Articoli));
    ASSERT_EQ(e.AggiungiDaArticoli(prezzi).righe, 2);
    ASSERT_EQ(e.AggiungiDaArticoli(prezzi).righe, 2);

    // Nothing selected, or no item at all: nothing written.
    EXPECT_EQ(e.AggiungiDaArticoli({.gruppo = "ZZ"}).stato, EsitoEtichette::Nessuna);
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""), {}));
    EXPECT_EQ(e.AggiungiDaArticoli({}).stato, EsitoEtichette::ArchivioVuoto);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli")), 4);
}

// Checks labels made from the rows of a warehouse movement: how many each row gives, where price
// and VAT come from, and that the fill replaces the table instead of adding to it.
TEST_P(EtichetteTest, DaUnMovimento)
{
    Etichette e(db);
    ASSERT_EQ(e.AggiungiDaArticoli({}).righe, 3); // emptied by the movement's fill
    // Positional fields, all text as in a grid: the item code comes first, the quantity fifth, the
    // amount sixth and the lot last. The rows cover a normal one, a return, a descriptive one, a
    // decimal quantity with a code not in the master, and a quantity of zero.
    const QList<RigaEtichetteMovimento> righe{
        {"A1", "Riga uno", "", "PZ", "3", "12", "1", "L1"},
        {"A2", "Reso", "", "PZ", "-1", "-5", "1", ""},
        {"-D", "Descrittiva", "", "", "4", "", "", ""},
        {"A2", "Quattro", "", "PZ", "4", "10", "1", ""},
        {"XX", "Ignoto", "", "PZ", "2,5", "5", "1", ""},
        {"A1", "Omaggio", "", "PZ", "0", "0", "1", ""},
    };
    const QStringList colonne{"Codice Articolo",
                              "Quantità",
                              "Prezzo listino",
                              "Prezzo listino + IVA",
                              "Codice IVA",
                              "Codice lotto",
                              "Descrizione lotto",
                              "Numero Listino"};
    // "0" labels means as many as the row's quantity. The unit price is amount over quantity: 12 /
    // 3 = 4 for A1, and 4.88 with 22% added. The VAT given here wins over the item's own, so A2
    // carries 022 although its master row says 010.
    OpzioniEtichetteMovimento o{.listinoMovimento = "03", .quantitaEtichette = "0", .iva = {"022", "Iva 22", "22"}};
    // By quantity: 3 labels of A1, none of the return, none of "-D", 4 of A2, 2 of 2.5.
    ASSERT_EQ(e.CreaDaMovimento(righe, o).righe, 9);
    QStringList attese;
    for (int i = 0; i < 3; ++i)
        attese << "A1/3/4/4.88/022/L1/Lotto uno/03";
    // 10 / 4 = 2.5, and 2.5 × 1.22 = 3.05. No lot on the row, hence the two empty pieces before
    // the list number.
    for (int i = 0; i < 4; ++i)
        attese << "A2/4/2.5/3.05/022///03";
    // 5 / 2.5 = 2, with two whole labels for a quantity of 2.5. An item missing from the master
    // gets no VAT, not even the one given in the options, so the price with VAT equals the one
    // without.
    attese << "XX/2.5/2/2////03"
           << "XX/2.5/2/2////03";
    EXPECT_EQ(etichette(colonne), attese);
    // The grid text has its own format: dates come back as day/month/year and a NULL date as empty
    // text. Row 0 is the first label of A1, with lot L1; row 3 is the first of A2, without a lot.
    const auto griglia = e.LocalizzaTuttiRecord(Etichette::Articoli);
    ASSERT_TRUE(griglia && griglia->size() == 9);
    const QStringList nomi = Etichette::colonneGriglia(Etichette::Articoli);
    EXPECT_EQ(griglia->at(0).at(nomi.indexOf("Data creazione")), QStringLiteral("05/01/2026"));
    EXPECT_EQ(griglia->at(0).at(nomi.indexOf("Data Scadenza")), QStringLiteral("05/01/2027"));
    EXPECT_EQ(griglia->at(3).at(nomi.indexOf("Data Scadenza")), QString());

    // Two labels a row, the return and the free row included, priced from list 01, the item's VAT.
    o = {.prezzoDiListino = true, .listinoMovimento = "03", .listino = "01", .quantitaEtichette = "2", .iva = {}};
    // A fixed number ignores the quantity, so the return and the row with quantity 0 now count:
    // five rows by two labels make 10. Only "-D" still gives nothing.
    ASSERT_EQ(e.CreaDaMovimento(righe, o).righe, 10);
    // The labels follow the rows in pairs: 0 and 1 are A1, 2 and 3 the return of A2, 8 and 9 the
    // free A1. A2 has no price in list 01 and so shows 0, whatever amount its row carries.
    const QStringList tutte = etichette({"Codice Articolo", "Prezzo listino", "Codice IVA", "Numero Listino"});
    EXPECT_EQ(tutte.mid(0, 2), QStringList(2, "A1/10/022/01"));
    EXPECT_EQ(tutte.mid(2, 2), QStringList(2, "A2/0/010/01"));
    EXPECT_EQ(tutte.mid(8, 2), QStringList(2, "A1/10/022/01"));

    // Only descriptive rows: nothing, the table left empty.
    EXPECT_EQ(e.CreaDaMovimento({righe.at(2)}, o).stato, EsitoEtichette::Nessuna);
    // The ten labels of the fill above are gone: a movement without usable rows still empties the
    // table, even though the outcome is Nessuna.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli")), 0);
}

// Checks the selection of customers by zone, subzone and range of codes. Every fill replaces the
// table, so the cases need no emptying between them.
TEST_P(EtichetteTest, DaiClienti)
{
    Etichette e(db);
    // A leftover label that the first fill has to remove; if it stayed, the first case would read
    // four rows instead of three.
    ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Etichette clienti"), {{"Codice Cliente", "VECCHIA"}}));
    struct Caso
    {
        SelezioneEtichetteClienti s;
        QStringList attese;
    };
    // A first code without a last one is open upwards: from "000002" on gives 000002 and 000003.
    // One customer alone needs both ends of the range.
    const Caso casi[] = {
        {{}, {"000001/Novara", "000002/Novara", "000003/Novara"}},
        {{.zona = "01"}, {"000001/Novara", "000002/Novara"}},
        {{.zona = "01", .sottozona = "B"}, {"000002/Novara"}},
        {{.daCodice = "000002"}, {"000002/Novara", "000003/Novara"}},
        {{.daCodice = "000001", .aCodice = "000001"}, {"000001/Novara"}},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(e.CreaDaClienti(c.s).righe, c.attese.size());
        EXPECT_EQ(righeLette(db,
                             QStringLiteral("SELECT * FROM \"Etichette clienti\" ORDER BY \"ID\""),
                             {},
                             {"Codice Cliente", "Località"}),
                  c.attese);
    }
    // No customer has zone 09. The label of the last case disappears all the same, as the count of
    // zero shows.
    EXPECT_EQ(e.CreaDaClienti({.zona = "09"}).stato, EsitoEtichette::Nessuna);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette clienti")), 0);
}

// Checks the cells of the grid one at a time: the columns offered, the values refused, those
// stored and how they read back, then new and deleted labels.
TEST_P(EtichetteTest, CelleDellaGriglia)
{
    Etichette e(db);
    EXPECT_EQ(Etichette::colonneGriglia(Etichette::Articoli).size(), 30);
    EXPECT_EQ(Etichette::colonneGriglia(Etichette::Clienti).size(), 13);
    EXPECT_EQ(Etichette::colonneGriglia(Etichette::Clienti).last(), QStringLiteral("Partita Iva"));
    ASSERT_EQ(e.AggiungiDaArticoli({.daArticolo = "A1", .aArticolo = "A1", .listino = "01"}).righe, 1);
    auto righe = e.LocalizzaTuttiRecord(Etichette::Articoli);
    ASSERT_TRUE(righe && righe->size() == 1);
    // The ID is the first column. It is kept in a variable that is not const because SalvaCella
    // takes the same argument to hand back the ID of a new label; for an existing one it must come
    // back unchanged.
    QString id = righe->at(0).at(0);
    const int quantita = int(Etichette::colonneGriglia(Etichette::Articoli).indexOf("Quantità"));
    EXPECT_EQ(righe->at(0).at(quantita), QStringLiteral("1"));

    // Refused: nothing written.
    using C = Etichette::Cella;
    // Values are refused by the column's type, 31 February included, and columns by name: "ID"
    // cannot be written, and a name with SQL in it is simply not a known column. verificaCella
    // gives the reason, SalvaCella only false.
    for (const auto &[colonna, testo, atteso] : {std::tuple{"Quantità", "abc", C::NumeroNonValido},
                                                 std::tuple{"Data Scadenza", "31/02/2026", C::DataNonValida},
                                                 std::tuple{"ID", "5", C::ColonnaIgnota},
                                                 std::tuple{"HWnd", "5", C::ColonnaIgnota},
                                                 std::tuple{"Quantità\" = 0; --", "1", C::ColonnaIgnota}}) {
        EXPECT_EQ(Etichette::verificaCella(Etichette::Articoli, colonna, testo), atteso) << colonna;
        EXPECT_FALSE(e.SalvaCella(id, colonna, testo, Etichette::Articoli)) << colonna;
    }
    // Compares every cell of the label with the copy read before the loop, so a refused value that
    // changed another column would show too.
    EXPECT_EQ(e.LocalizzaTuttiRecord(Etichette::Articoli), righe);

    // Stored by the column's type, hostile texts as text.
    const QString lungo(10000, QLatin1Char('x'));
    const QString sql = QStringLiteral("x'); DELETE FROM \"Etichette articoli\"; --");
    // The third text is what the grid should show afterwards; empty means the same as written. In
    // "1.234,5" the point groups thousands and the comma marks decimals, so it reads back as
    // "1234,5", while "5/3/2027" gains its leading zeros.
    for (const auto &[colonna, testo, letto] : {std::tuple{"Quantità", QString("3"), QString("3")},
                                                std::tuple{"Prezzo listino", QString("1.234,5"), QString("1234,5")},
                                                std::tuple{"Data Scadenza", QString("5/3/2027"), QString("05/03/2027")},
                                                std::tuple{"Descrizione Articolo", QString("l'articolo"), QString()},
                                                std::tuple{"NOTE", sql, QString()},
                                                std::tuple{"Descrizione lotto", lungo, QString()}}) {
        ASSERT_TRUE(e.SalvaCella(id, colonna, testo, Etichette::Articoli)) << colonna;
        const auto dopo = e.LocalizzaTuttiRecord(Etichette::Articoli);
        ASSERT_TRUE(dopo && dopo->size() == 1);
        const int i = int(Etichette::colonneGriglia(Etichette::Articoli).indexOf(colonna));
        EXPECT_EQ(dopo->at(0).at(i), letto.isEmpty() ? testo : letto) << colonna;
        EXPECT_EQ(dopo->at(0).at(0), id);
    }

    // A new label gets its own ID; a deleted one goes.
    QString nuovo;
    // An empty ID asks for a new label, and the call fills the variable with the ID it got. The
    // row is created even though the only value given is empty, which is how a blank label can
    // start.
    ASSERT_TRUE(e.SalvaCella(nuovo, QStringLiteral("Codice Cliente"), QString(), Etichette::Clienti));
    QString secondo;
    ASSERT_TRUE(e.SalvaCella(secondo, QStringLiteral("Ragione Sociale"), QStringLiteral("Bianchi"), Etichette::Clienti));
    EXPECT_NE(nuovo, secondo);
    // Compared as numbers, since as texts "10" would come before "9". Rising IDs matter because
    // the labels are read in that order.
    EXPECT_GT(secondo.toLongLong(), nuovo.toLongLong());
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Etichette clienti\" ORDER BY \"ID\""),
                         {},
                         {"ID", "Ragione Sociale"}),
              QStringList({nuovo + "/", secondo + "/Bianchi"}));
    // Only the customer label goes: one of the two is left, and the item label stays where it was.
    ASSERT_TRUE(e.EliminaRecord(nuovo, Etichette::Clienti));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette clienti")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli")), 1);
}

// A fill long enough that its rows are on their way to the server when a VAT code shows up for
// the first time: the rate is read all the same and every label keeps its place and its price.
TEST_P(EtichetteTest, UnCodiceIvaNuovoAMetaDiUnaRiempituraLunga)
{
    // Items X0000 to X1499. The four digits with leading zeros make the order of the texts the
    // order of the numbers, so the expected list can be built by counting.
    constexpr int Articoli = 1500;
    const auto codice = [](int i) { return QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')); };
    // 022 up to X1199, then 010, then from X1400 a code the VAT table does not hold (rate 0).
    const auto iva = [](int i) { return i < 1200 ? "022" : i < 1400 ? "010" : "099"; };
    // A single transaction around 3000 inserts, confirmed before the fill starts.
    ASSERT_TRUE(db.iniziaTransazione());
    for (int i = 0; i < Articoli; ++i) {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{"Codice Articolo", codice(i)},
                                   {"Descrizione Articolo", QStringLiteral("Articolo lungo %1").arg(i)},
                                   {"Codice IVA", iva(i)}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Prezzi Di Listino"),
                                  {{"Codice Articolo", codice(i)}, {"Numero Listino", "01"}, {"prezzo", 10}}));
    }
    ASSERT_TRUE(db.confermaTransazione());
    Etichette e(db);
    // The range keeps out A1, A2 and B1 of the fixture, so exactly the 1500 new items are
    // labelled.
    const SelezioneEtichetteArticoli s{.daArticolo = "X0000", .aArticolo = "X9999", .listino = "01"};
    ASSERT_EQ(e.AggiungiDaArticoli(s).righe, Articoli);
    const QStringList lette = etichette({"Codice Articolo", "Codice IVA", "Prezzo listino + IVA testo"});
    QStringList attese;
    // 10 with 22% is 12,20, with 10% it is 11,00, and with the unknown code it stays 10,00. That
    // unknown code is still written on the label. Comparing the whole list also catches a label
    // that slipped out of place around X1200 or X1400, where the code changes.
    for (int i = 0; i < Articoli; ++i)
        attese << codice(i) + QLatin1Char('/') + QString::fromLatin1(iva(i)) + QLatin1Char('/')
                      + (i < 1200   ? QStringLiteral("12,20")
                         : i < 1400 ? QStringLiteral("11,00")
                                    : QStringLiteral("10,00"));
    EXPECT_EQ(lette, attese);
}

// Runs the three fills under the helper that makes their statements fail, and expects both label
// tables to stay as they were.
TEST_P(EtichetteTest, OgniGuastoLasciaLeTabelleComeErano)
{
    Etichette e(db);
    // Gives the tables something to lose. The movement's fill empties the item labels before
    // writing its own, so a failure halfway would cost these three if the emptying were not
    // undone.
    ASSERT_EQ(e.AggiungiDaArticoli({}).righe, 3);
    const QStringList tabelle{"Etichette articoli", "Etichette clienti"};
    // Each operation is handed over as a function that tells whether it reached Fatto. A price
    // list, a barcode type and a lot are set where the fill takes them, so that the lookups they
    // call for are among the statements run.
    OgniIstruzioneGuasta(
        db,
        tabelle,
        [&] { return e.AggiungiDaArticoli({.listino = "01", .tipoBarcode = 5}).stato == EsitoEtichette::Fatto; },
        "articoli");
    OgniIstruzioneGuasta(
        db,
        tabelle,
        [&] {
            return e.CreaDaMovimento({{"A1", "", "", "PZ", "2", "4", "1", "L1"},
                                      {"A2", "", "", "PZ", "1", "1", "1", ""}},
                                     {.tipoBarcode = 5})
                       .stato
                   == EsitoEtichette::Fatto;
        },
        "movimento");
    OgniIstruzioneGuasta(
        db, tabelle, [&] { return e.CreaDaClienti({}).stato == EsitoEtichette::Fatto; }, "clienti");
}

// Checks the command line built for the label program and the connection text inside it, without
// starting a program that exists.
TEST_P(EtichetteTest, RigaDiComando)
{
    const QString db0 = QStringLiteral("/dati/001ARCHI.MDB");
    struct Caso
    {
        const char *comando, *layout;
        bool stampa;
        QStringList attesi;
    };
    // A program called sfolina, in any case and with any extension, gets one single argument:
    // layout, "-S" or a blank, database, closing comma. A layout without a folder is looked for
    // beside the program, while an absolute path stays as it is. Any other program gets the bare
    // layout, with neither folder, print choice nor database.
    const Caso casi[] = {
        {"/opt/Sfolina/SFOLINA", "ARTICOLI.ETI", true, {"/opt/Sfolina/ARTICOLI.ETI,-S,/dati/001ARCHI.MDB,"}},
        {"/opt/x/sFoLiNa.sh", "/etic/clienti.eti", false, {"/etic/clienti.eti, ,/dati/001ARCHI.MDB,"}},
        {"/usr/local/bin/stampa.sh", "ARTICOLI.ETI", true, {"ARTICOLI.ETI"}},
    };
    for (const Caso &c : casi) {
        const AvvioEtichette a = ComandoEtichette(c.comando, c.layout, c.stampa, db0);
        EXPECT_EQ(a.programma, QString::fromUtf8(c.comando));
        EXPECT_EQ(a.argomenti, c.attesi) << c.comando;
    }
    // The server's connection text reaches the program without its password.
    ParametriConnessione p = parametri();
    const QString testo = DatabasePerEtichette(db);
    EXPECT_FALSE(testo.isEmpty());
    // Every text contains the empty one, so without this condition a connection that has no
    // password would fail the check.
    if (!p.password.isEmpty()) {
        EXPECT_FALSE(testo.contains(p.password));
    }
    // Even the key must be gone, not only its value.
    EXPECT_FALSE(testo.contains(QStringLiteral("password")));
    // The key in any case the connection's reader accepts, a quoted value with blanks too.
    for (const char *t : {"host=h password=segreto port=5432",
                          "host=h Password=segreto port=5432",
                          "host=h PASSWORD=segreto port=5432",
                          "host=h password='segre to' port=5432",
                          "PassWord = segreto host=h port=5432"})
        EXPECT_EQ(TestoConnessioneSenzaPassword(QString::fromLatin1(t)), QStringLiteral("host=h port=5432")) << t;
    // A program that cannot be started is reported as false; the window turns that into a notice
    // for the user.
    EXPECT_FALSE(AvviaProgrammaEtichette({cartella() + QStringLiteral("/manca/sfolina"), {}}));
}

// A tool of a window's command bars, run as its key would run it.
void strumento(QWidget *w, const char *nome)
{
    auto *a = w->findChild<QAction *>(QString::fromLatin1(nome));
    // A misspelt name would give a null pointer. The ASSERT leaves only this function, so the
    // calling test goes on with the failure recorded.
    ASSERT_NE(a, nullptr) << nome;
    a->trigger();
}

// A script standing for the label program: it writes how many arguments it got and each one, a
// line each, into `uscita`, then what each statement of `sql` reads through the data source "Sfolina".
QString programmaProva(const QString &cartella, const QString &nome, const QString &uscita, const QStringList &sql = {})
{
    const QString percorso = cartella + QLatin1Char('/') + nome;
    QFile f(percorso);
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // "$#" comes first, so the count of arguments shows whether a text with blanks arrived whole
    // or was split. The output goes to a ".tmp" file at first, because the reader takes the mere
    // presence of the final name as the sign that the program has finished.
    QByteArray testo = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(uscita) + ".tmp'\n";
    // The statements become separate words in single quotes, one a line on isql's input, so they
    // must not contain a single quote themselves. Errors go into the same file and appear in the
    // test's failure message.
    if (!sql.isEmpty())
        testo += "printf '%s\\n' '" + sql.join(QStringLiteral("' '")).toUtf8() + "' | isql -b -d'|' -x0x0a Sfolina >> '"
                 + QFile::encodeName(uscita) + ".tmp' 2>&1\n";
    // Renaming comes last and within the same folder, so the final name appears only with its
    // contents complete.
    testo += "mv '" + QFile::encodeName(uscita) + ".tmp' '" + QFile::encodeName(uscita) + "'\n";
    f.write(testo);
    f.close();
    // Without the owner's execute permission the script could not be started as a program.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return percorso;
}

// The lines the detached program wrote, once it has written them.
QStringList lettoDalProgramma(const QString &uscita)
{
    // The program is detached and nothing can be waited on but its file. It is looked for every 50
    // ms for up to 20 seconds, with qWait keeping the windows' events running meanwhile.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(uscita) && t.elapsed() < 20000)
        QTest::qWait(50);
    QFile f(uscita);
    // A text that no program writes, so a run without output fails the comparison with something
    // readable.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<niente>")};
    QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The last newline leaves an empty piece after the split. Trailing blank lines go, and each
    // line is trimmed, so that counts can be compared as plain texts.
    while (!righe.isEmpty() && righe.last().trimmed().isEmpty())
        righe.removeLast();
    for (QString &r : righe)
        r = r.trimmed();
    return righe;
}

// Goes through the label window as a user at the keyboard would: fill, edit, add, delete, change
// kind, set up and print. The steps build on each other, each one starting from the rows and
// settings the previous one left.
TEST_P(EtichetteTest, BancoDaTastiera)
{
    auto *w = apriFinestra<frmEtichette>();
    w->Aggiorna();
    auto *griglia = campo<QTableWidget>(w, "vsGriglia");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dati per etichette"));
    EXPECT_EQ(griglia->columnCount(), 30);
    EXPECT_EQ(griglia->rowCount(), 0);
    // The kind of labels and the printer choice are reached by their letters too.
    EXPECT_EQ(QKeySequence::mnemonic(campo<QLabel>(w, "lblTipoStampa")->text()), QKeySequence(Qt::ALT | Qt::Key_T));
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(BersagliLettera(w, QKeyCombination(Qt::Key_I)),
              QList<QWidget *>{campo<QCheckBox>(w, "chkInviaStampante")});

    // Item labels from the master: the first code alone selects one item; an unknown group is refused.
    quandoAppare<frmDatiEtichetteArt>([this](frmDatiEtichetteArt *d) {
        digitaCodice(campo(d, "txtCodiceGruppo"), QStringLiteral("zz"));
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice gruppo merceologico non in archivio.")));
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "txtCodiceGruppo"));
        // The refused group is removed, otherwise it would still stand in the selection when the
        // dialog is confirmed.
        campo(d, "txtCodiceGruppo")->clear();
        // Lower case is raised to "A1" and copied to the upper end of the range, which is what
        // limits the fill to one item.
        digitaCodice(campo(d, "txtDaCodiceArticolo"), QStringLiteral("a1"));
        EXPECT_EQ(campo(d, "txtACodiceArticolo")->text(), QStringLiteral("A1"));
        EXPECT_EQ(campo(d, "txtADescrizioneArticolo")->text(), QStringLiteral("Articolo A1"));
        digitaCodice(campo(d, "txtNumeroListino"), QStringLiteral("1"));
        EXPECT_EQ(campo(d, "txtNumeroListino")->text(), QStringLiteral("01"));
        campo<QComboBox>(d, "cmbTipo")->setCurrentIndex(3);
        QTest::keyClick(campo(d, "txtCodiceIva"), Qt::Key_Return);
    });
    // The dialog completes "1" to "01" against this table, which the fixture does not touch. The
    // row is in place before "mnuCarica" opens the dialog.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Listini\""), {}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Listini"),
                              {{"Numero Listino", "01"}, {"Descrizione Listino", "Base"}}));
    avvisi.azzera();
    strumento(w, "mnuCarica");
    ASSERT_EQ(griglia->rowCount(), 1) << avvisi.testi().join('/').toStdString();
    const QStringList colonne = Etichette::colonneGriglia(Etichette::Articoli);
    // Choice 3 in the list of barcode types finds the code the fixture stores under type 5. The
    // setting remembered below is the position in the list, "3", not the type.
    EXPECT_EQ(griglia->item(0, int(colonne.indexOf("Codice Barcode")))->text(), QStringLiteral("8000000000002"));
    EXPECT_EQ(griglia->item(0, int(colonne.indexOf("Prezzo listino + IVA testo")))->text(), QStringLiteral("12,20"));
    // The window's settings stay for the next time.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Tipo etichetta barcode")), QStringLiteral("3"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Numero listino stampa barcode")), QStringLiteral("01"));

    // A cell: "abc" refused, 3 stored at once.
    const int q = int(colonne.indexOf("Quantità"));
    // Setting the text of a cell goes through the same path as typing it. A refused value is put
    // back to the stored one, here "1".
    avvisi.azzera();
    griglia->item(0, q)->setText(QStringLiteral("abc"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Inserire un valore numerico valido.")));
    EXPECT_EQ(griglia->item(0, q)->text(), QStringLiteral("1"));
    griglia->item(0, q)->setText(QStringLiteral("3"));
    // Lets events still waiting in the queue run before the table is read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli"), QStringLiteral("\"Quantità\" = 3")), 1);
    // The ID column is read only, since it is what ties a grid row to its label in the table.
    EXPECT_FALSE(griglia->item(0, 0)->flags() & Qt::ItemIsEditable);

    // Added and deleted: the cursor keeps its row.
    strumento(w, "mnuAggiungi");
    ASSERT_EQ(griglia->rowCount(), 2);
    EXPECT_FALSE(griglia->item(1, 0)->text().isEmpty());
    // The cursor goes on the old label, so that one is deleted and the new blank label moves up to
    // row 0. From here on the single item label left is the blank one.
    griglia->setCurrentCell(0, 2);
    strumento(w, "mnuElimina");
    EXPECT_EQ(griglia->rowCount(), 1);
    EXPECT_EQ(griglia->currentRow(), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli")), 1);

    // Customer labels; "mnuAzzera" empties the table shown and leaves the item labels alone.
    auto *tipo = campo<QComboBox>(w, "cmbTipoStampa");
    // Changing the kind by key reloads the grid with the other table and its 13 columns.
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Down);
    ASSERT_EQ(w->tipoCorrente(), 1);
    EXPECT_EQ(griglia->columnCount(), 13);
    quandoAppare<frmDatiEtichetteCli>([](frmDatiEtichetteCli *d) {
        // "2" is filled out to the six figures of a customer code. The last code stays empty here,
        // so the range is open and gives two labels, 000002 and 000003.
        digitaCodice(campo(d, "txtDaCodice"), QStringLiteral("2"));
        EXPECT_EQ(campo(d, "txtDaCodice")->text(), QStringLiteral("000002"));
        EXPECT_EQ(campo(d, "txtdaRagSoc")->text(), QStringLiteral("Cliente 000002"));
        QTest::keyClick(campo(d, "txtACodice"), Qt::Key_Return);
    });
    strumento(w, "mnuCarica");
    EXPECT_EQ(griglia->rowCount(), 2);
    strumento(w, "mnuAzzera");
    EXPECT_EQ(griglia->rowCount(), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette clienti")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Etichette articoli")), 1);
    // The grid is filled again so that the printing steps that follow have labels in it.
    quandoAppare<frmDatiEtichetteCli>([](frmDatiEtichetteCli *d) {
        digitaCodice(campo(d, "txtDaCodice"), QStringLiteral("2"));
        QTest::keyClick(campo(d, "txtACodice"), Qt::Key_Return);
    });
    strumento(w, "mnuCarica");
    EXPECT_EQ(griglia->rowCount(), 2);

    // The settings of the customer layout: only that one changes; "mnuEsci" keeps the command.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, ImpostazioniEtichette::parametro(0), QStringLiteral("ARTICOLI.ETI")));
    quandoAppare<frmParametriEtichette>([](frmParametriEtichette *d) {
        EXPECT_EQ(d->TipoStampaCorrente(), 1);
        EXPECT_EQ(campo(d, "txtPassword")->echoMode(), QLineEdit::Password);
        campo(d, "txtComando")->setText(QStringLiteral("/usr/bin/true"));
        strumento(d, "mnuEsci");
    });
    strumento(w, "mnuImposta");
    // Leaving by "mnuEsci" drops the command typed in the dialog: the stored one is still empty.
    EXPECT_TRUE(LeggiRiferimentoMemo(db, ImpostazioniEtichette::Comando, QString()).isEmpty());
    const QString uscita = cartella() + QStringLiteral("/argomenti.txt");
    // The name goes on after "Sfolina" and must still be recognised as that program, which the
    // full argument expected below proves.
    const QString sfolina = programmaProva(cartella(), QStringLiteral("SfolinaProva"), uscita);
    quandoAppare<frmParametriEtichette>([sfolina](frmParametriEtichette *d) {
        campo(d, "txtComando")->setText(sfolina);
        scrivi(d, "txtParametro", QStringLiteral("CLIENTI.ETI"));
        QTest::keyClick(campo(d, "txtParametro"), Qt::Key_Return);
    });
    strumento(w, "mnuImposta");
    EXPECT_EQ(LeggiRiferimentoMemo(db, ImpostazioniEtichette::parametro(1), QString()), QStringLiteral("CLIENTI.ETI"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, ImpostazioniEtichette::parametro(0), QString()), QStringLiteral("ARTICOLI.ETI"));

    // The label program: one argument, the layout from its folder, no password.
    campo<QCheckBox>(w, "chkInviaStampante")->setChecked(true);
    // Return in the grid starts the printing, just as the "mnuElabora" tool does further down.
    QTest::keyClick(griglia, Qt::Key_Return);
    EXPECT_EQ(lettoDalProgramma(uscita),
              QStringList({"1", cartella() + "/CLIENTI.ETI,-S," + DatabasePerEtichette(db) + ","}));
    // Another program: the layout alone.
    QFile::remove(uscita);
    w->ComandoEtichette = programmaProva(cartella(), QStringLiteral("stampa.sh"), uscita);
    strumento(w, "mnuElabora");
    EXPECT_EQ(lettoDalProgramma(uscita), QStringList({"1", "CLIENTI.ETI"}));
    // A missing one is told.
    avvisi.azzera();
    w->ComandoEtichette = cartella() + QStringLiteral("/manca/sfolina");
    strumento(w, "mnuElabora");
    EXPECT_EQ(avvisi.testi().size(), 1);
    // An empty command is told apart from one that cannot be started: the message asks for the
    // program's name.
    w->ComandoEtichette.clear();
    avvisi.azzera();
    strumento(w, "mnuElabora");
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Indicare il nome del programma di stampa etichette completo di percorso.")));

    // Settings written as the window closes.
    strumento(w, "mnuChiudi");
    // Read from the database, since the window has been closed by now. The "1" is the tick set
    // before the first print.
    EXPECT_EQ(LeggiRiferimentoMemo(db, ImpostazioniEtichette::InviaStampante, QString()), QStringLiteral("1"));
}

// Checks the way from a warehouse movement to its labels: first that the tool opens the dialog
// with its parent window set, then a fill from a grid made by hand.
TEST_P(EtichetteTest, DalMovimento)
{
    // The movement window's tool opens the labels of its rows.
    auto *m = apriFinestra<frmMovimentiMagazzino>();
    quandoAppare<frmDatiEtichette>([](frmDatiEtichette *d) {
        EXPECT_NE(d->objFormPadre(), nullptr);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    strumento(m, "mnuDatiEtichette");

    // The rows as the movement grid shows them.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""), {}));
    // The company's standard VAT is what the dialog proposes, so the table is reduced to one row
    // with a known code.
    ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{"Codice Iva Standard", "022"}}));
    // Twelve columns: the item code in the first, quantity and amount in the fifth and sixth, the
    // lot in the last. The model has to outlive the dialog's work on it.
    QStandardItemModel righe(0, 12);
    for (const QStringList &r : {QStringList{"A1", "Uno", "", "PZ", "3", "12,00", "1", "", "", "", "", "L1"},
                                 QStringList{"-D", "Nota", "", "", "", "", "", "", "", "", "", ""},
                                 QStringList{"A2", "Due", "", "PZ", "4", "10,00", "1", "", "", "", "", ""}}) {
        QList<QStandardItem *> celle;
        for (const QString &c : r)
            celle << new QStandardItem(c);
        // The model takes ownership of the items, so nothing is deleted here.
        righe.appendRow(celle);
    }
    auto *d = apriFinestra<frmDatiEtichette>();
    d->impostaMovimento(m, &righe, QStringLiteral("03"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Dati per etichette articoli"));
    // The company's VAT by default; the list only for list prices.
    EXPECT_EQ(campo(d, "txtCodiceIva")->text(), QStringLiteral("022"));
    EXPECT_FALSE(campo(d, "txtNumeroListino")->isEnabled());
    // The letter is dropped and the figure kept. Two labels a row are then asked for, whatever the
    // quantities.
    digitaCodice(campo(d, "txtQuantitàEtichette"), QStringLiteral("2x"));
    EXPECT_EQ(campo(d, "txtQuantitàEtichette")->text(), QStringLiteral("2"));
    QTest::keyClick(campo(d, "txtQuantitàEtichette"), Qt::Key_Return);
    // 12 / 3 = 4 and 10 / 4 = 2.5, two labels each and none for "-D". A2 carries the 022 proposed
    // by the dialog and not its own 010, and the list number is the movement's.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Etichette articoli\" ORDER BY \"ID\""),
                         {},
                         {"Codice Articolo", "Prezzo listino", "Codice IVA", "Numero Listino"}),
              QStringList({"A1/4/022/03", "A1/4/022/03", "A2/2.5/022/03", "A2/2.5/022/03"}));
    // It closes and a grid opens on the labels.
    QCoreApplication::processEvents();
    // The dialog opens this window by itself and hands back no pointer, so it is searched among
    // the top-level ones.
    frmEtichette *banco = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<frmEtichette *>(t))
            banco = e;
    ASSERT_NE(banco, nullptr);
    EXPECT_EQ(campo<QTableWidget>(banco, "vsGriglia")->rowCount(), 4);
}

// Every window is created afresh by the function passed in, and the helper returns the fields from
// which Esc does not close it. An empty list is the pass, and a failure names the fields.
TEST_P(EtichetteTest, EscChiudeOgniFinestra)
{
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmDatiEtichetteArt; }), QStringList());
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmDatiEtichetteCli; }), QStringList());
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmDatiEtichette; }), QStringList());
    EXPECT_EQ(campiDoveEscNonChiude([] {
                  auto *p = new frmParametriEtichette;
                  // This window needs its controls prepared before use, hence a function with a
                  // body instead of a plain new.
                  p->Init_Controlli();
                  return p;
              }),
              QStringList());
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmEtichette; }, true), QStringList());
}

// "Genera" makes the data source; the label program reads both label tables through it.
TEST_P(EtichetteTest, OrigineDatiLettaDalProgramma)
{
    // The driver depends on the machine and not on this code, so its absence skips the test with a
    // hint instead of failing it.
    if (!DriverOdbcInstallato(DriverOdbc(GetParam())))
        GTEST_SKIP() << "driver ODBC \"" << DriverOdbc(GetParam()).toStdString()
                     << "\" non installato (scripts/dipendenze.sh lo installa)";
    const QByteArray prima = qgetenv("ODBCINI");
    // The data source is written to a file in the test's folder and not to the user's own. The
    // script started later inherits the variable, so isql finds "Sfolina" in the same file.
    qputenv("ODBCINI", QFile::encodeName(cartella() + QStringLiteral("/odbc.ini")));
    Etichette e(db);
    ASSERT_EQ(e.AggiungiDaArticoli({}).righe, 3);
    ASSERT_EQ(e.CreaDaClienti({}).righe, 3);

    auto *p = apriFinestra<frmParametriEtichette>();
    p->Init_Controlli();
    EXPECT_EQ(campo(p, "txtOrigine")->text(), QStringLiteral("Sfolina"));
    strumento(p, "cmdGeneraODBC");
    EXPECT_TRUE(campo<QWidget>(p, "fraDSN")->isVisible());
    avvisi.azzera();
    campo<QPushButton>(p, "cmdGenera")->click();
    // Exactly one notice, and with the information icon: an error shown beside it or in its place
    // would fail here.
    EXPECT_EQ(avvisi.testi(), QStringList({"Origine dati utente Sfolina creata correttamente."}));
    EXPECT_EQ(avvisi.voci.value(0).icona, Avvisi::Icona::Informazione);

    // Outside programs see the server's own names, in small letters.
    QStringList sql{QStringLiteral("SELECT COUNT(*) FROM \"Etichette articoli\""),
                    QStringLiteral("SELECT COUNT(*) FROM \"Etichette clienti\"")};
    // The whole statement is lowered, which SQL keywords do not mind, while quoted names must
    // match the server's exactly.
    if (GetParam() != MotoreDb::Sqlite)
        for (QString &q : sql)
            q = q.toLower();
    const QString uscita = cartella() + QStringLiteral("/letto.txt");
    const AvvioEtichette a = ComandoEtichette(programmaProva(cartella(), QStringLiteral("sfolina"), uscita, sql),
                                              QStringLiteral("ARTICOLI.ETI"),
                                              false,
                                              DatabasePerEtichette(db));
    ASSERT_TRUE(AvviaProgrammaEtichette(a));
    const QStringList letto = lettoDalProgramma(uscita);
    qputenv("ODBCINI", prima);
    // Four lines: the count of arguments, the argument, and one count for each of the two
    // statements. Anything else, such as an error from isql, is shown whole in the message.
    ASSERT_EQ(letto.size(), 4) << letto.join('\n').toStdString();
    EXPECT_EQ(letto.at(0), QStringLiteral("1"));
    // The print choice is false here, so a blank stands where "-S" would be.
    EXPECT_TRUE(letto.at(1).endsWith(QStringLiteral("/ARTICOLI.ETI, ,") + DatabasePerEtichette(db) + ","));
    // Three item labels and three customer labels, the same numbers the two fills above reported.
    EXPECT_EQ(letto.mid(2), QStringList({"3", "3"})) << letto.join('\n').toStdString();
}

} // namespace

// TEST_P only defines the bodies; they run once instantiated here, with the database engine as the
// parameter that GetParam() returns.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EtichetteTest);
