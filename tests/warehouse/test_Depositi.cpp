/*
 * Checks how warehouse deposit codes and movement reason codes are formatted, looked up, deleted,
 * validated and printed. The CodiciMagazzino tests run static functions over tables of cases and
 * need no database. The Magazzino tests insert rows with plain SQL, call Depositi,
 * CausaliMagazzino or StampeMagazzino on the same connection, and then compare returned values,
 * the warnings collected in avvisi, the rows left in the tables or the text of a PDF. The loops
 * that check warnings clear avvisi before the call under test, since they compare the whole list
 * of texts.
 */
#include "warehouse/CausaliMagazzino.h"
#include "warehouse/Depositi.h"
#include "warehouse/StampeMagazzino.h"

#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/StampaPdfProva.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers write rows by SQL, so the setup of a test does not depend on the classes
// it checks. A failed ASSERT_TRUE inside a helper returns from that helper alone: the test is
// marked as failed but its body goes on.
class Magazzino : public DbTest
{
protected:
    // The nation is fixed to IT; the PDF test relies on this to find Italia in the printed list.
    void deposito(const QString &codice, const QString &descrizione)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", "
                                             "\"Codice Nazione\") VALUES (?, ?, 'IT')"),
                              {codice, descrizione}));
    }
    void causale(const QString &codice, const QString &descrizione)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", "
                                             "\"Descrizione Causale\") VALUES (?, ?)"),
                              {codice, descrizione}));
    }
    // Number 1, row 0 and item ART are fixed, so two calls in one test would write the same
    // movement number and row. The one test that needs a movement calls it once.
    void movimento(const QString &deposito, const QString &causale)
    {
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", "
                                     "\"Numero Riga\", \"Tipo documento\", \"Deposito\", \"Causale Magazzino\", "
                                     "\"Codice Articolo\") VALUES (1, 0, 'M', ?, ?, 'ART')"),
                      {deposito, causale}));
    }
    // Table and column names cannot be bound as values, so they go into the text through arg,
    // while the code is bound. A statement that fails or yields no row gives -1, which matches
    // neither the 1 nor the 0 that the tests expect.
    int conta(const QString &tabella, const QString &colonna, const QString &codice)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(tabella, colonna), {codice})
            || !q.next())
            return -1;
        return q.valore(0).toInt();
    }
    // Runs the SQL that Depositi builds for its printed list and keeps the codes in the order the
    // query yields them, so a comparison checks the sorting as well as the range.
    QStringList codiciStampa(const QString &da, const QString &a)
    {
        QVariantList valori;
        // sqlStampa fills valori with the values for the placeholders in the text it returns, so
        // it has to run before esegui is given the two together.
        const QString sql = Depositi::sqlStampa(da, a, valori);
        Query q(db);
        QStringList codici;
        if (q.esegui(sql, valori))
            while (q.next())
                codici << q.testo(QStringLiteral("Deposito"));
        return codici;
    }
};

// The same input goes through both formatters. Digits are trimmed and padded with zeros to six
// places for a deposit and to three for a reason, so "12" gives 000012 and 012. A number equal to
// zero gives an empty code, and text that is not a number, such as A1, comes back unchanged.
TEST(CodiciMagazzino, FormatiDeiCodici)
{
    struct Caso
    {
        const char *testo, *deposito, *causale;
    } casi[] = {
        {"12", "000012", "012"},
        {" 7 ", "000007", "007"},
        {"0", "", ""},
        {"000", "", ""},
        {"", "", ""},
        {"A1", "A1", "A1"},
        {"123", "000123", "123"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Depositi::formattaCodice(QString::fromUtf8(c.testo)), QString::fromUtf8(c.deposito)) << c.testo;
        EXPECT_EQ(CausaliMagazzino::formattaCodice(QString::fromUtf8(c.testo)), QString::fromUtf8(c.causale))
            << c.testo;
    }
    // A code made of zeros is refused even at full width, in line with the formatters, which turn
    // zero into an empty code.
    EXPECT_FALSE(Depositi::codiceAccettabile(QStringLiteral("000000")));
    EXPECT_TRUE(Depositi::codiceAccettabile(QStringLiteral("000001")));
    EXPECT_FALSE(CausaliMagazzino::codiceAccettabile(QStringLiteral("000")));
    EXPECT_TRUE(CausaliMagazzino::codiceAccettabile(QStringLiteral("130")));
}

// The function reads five signs and returns one text. A plus in gi or qc loads, while qs counts
// the other way round: its minus gives Incremento and its plus gives Decremento. When qc and qs
// both hold a plus the result is Incremento, so the load sign wins over the unload sign. The
// leading space of the expected texts is part of the result.
TEST(CodiciMagazzino, DirezioneDiMagazzino)
{
    struct Caso
    {
        const char *gi, *qc, *ac, *qs, *as, *atteso;
    } casi[] = {
        {"", "", "", "", "", ""},
        {"+", "", "", "", "", " + Incremento"},
        {"", "", "", "-", "", " + Incremento"}, // taking back an unload loads
        {"", "", "", "+", "", " - Decremento"},
        {"", "-", "", "", "", " - Decremento"},
        {"", "=", "", "", "0", ""}, // "=" and "0" give no direction
        {"", "+", "", "+", "", " + Incremento"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CausaliMagazzino::getOperativitaEsistenza(QString::fromUtf8(c.gi),
                                                            QString::fromUtf8(c.qc),
                                                            QString::fromUtf8(c.ac),
                                                            QString::fromUtf8(c.qs),
                                                            QString::fromUtf8(c.as)),
                  QString::fromUtf8(c.atteso))
            << c.gi << c.qc << c.ac << c.qs << c.as;
}

// Operator positions: 0 GI, 1 VGI, 2 QC, 3 AC, 4 VC, 5 QS, 6 AS, 7 VS, 8 QF, 9 VF, 10 QI,
// 11 VI, 12 QO, 13 VO, 14 DA, 15 CA, 16 DV.
TEST(CodiciMagazzino, OperatoriApertiEBloccati)
{
    // pieni holds the positions that carry a plus; abilita and blocca are the positions expected
    // to be opened and locked. A position may be in neither list: with 5 filled, 10, 11 and 16 are
    // in none. A filled position may also be locked, as 5 is when 3 is filled too.
    struct Caso
    {
        QList<int> pieni;
        QList<int> abilita, blocca;
    } casi[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}},
        {{5}, {5, 7}, {0, 1, 2, 3, 4, 8, 9, 12, 13, 14, 15, 6}},
        {{1}, {0, 1, 14, 15}, {2, 3, 4, 8, 9, 12, 13, 5, 6, 7, 10, 11, 16}},
        {{4}, {2, 3}, {0, 1, 5, 6, 7, 10, 11, 16}},
        {{9, 16}, {}, {0, 1, 5, 6, 7, 10, 11, 16}}, // the fiscal row comes before the last-sale row
        {{16}, {}, {0, 1, 2, 3, 4, 8, 9, 12, 13, 14, 15, 6}},
        {{11}, {}, {0, 1, 2, 3, 4, 8, 9, 12, 13, 14, 15}},
        {{3, 5}, {3, 4}, {0, 1, 2, 5, 6, 7, 10, 11, 16}}, // other loads are tried before unloads
    };
    for (const Caso &c : casi) {
        // One empty string for each position from 0 to 16. The list has to be this long before the
        // loop below writes to it by index.
        QStringList op(17);
        for (int i : c.pieni)
            op[i] = QStringLiteral("+");
        const auto r = CausaliMagazzino::razionalizza(op);
        // Takes the list by value and sorts the copy, because the order of the positions is not
        // part of the check. The expected lists above are not in ascending order either, for
        // instance the one ending in 15, 6.
        auto ordina = [](QList<int> l) {
            std::sort(l.begin(), l.end());
            return l;
        };
        EXPECT_EQ(ordina(r.abilita), ordina(c.abilita)) << c.pieni.size();
        EXPECT_EQ(ordina(r.blocca), ordina(c.blocca)) << c.pieni.size();
    }
}

// The codes are inserted as 7, 12 and 3, so the highest differs from the last one written, and
// 000012 is the one expected. Zero padding makes text order agree with numeric order; without it
// "7" would sort after "12".
TEST_P(Magazzino, UltimoCodiceDeposito)
{
    Depositi d(db);
    // Read before this test inserts a deposit, the last code is six zeros and not an empty text.
    EXPECT_EQ(d.ultimoCodice(), QStringLiteral("000000"));
    deposito(QStringLiteral("000007"), QStringLiteral("Sette"));
    deposito(QStringLiteral("000012"), QStringLiteral("Dodici"));
    deposito(QStringLiteral("000003"), QStringLiteral("Tre"));
    EXPECT_EQ(d.ultimoCodice(), QStringLiteral("000012"));
    EXPECT_EQ(d.descrizione(QStringLiteral("000003")), QStringLiteral("Tre"));
    // An unknown code gives an empty optional, not an empty text.
    EXPECT_FALSE(d.descrizione(QStringLiteral("000004")).has_value());
}

TEST_P(Magazzino, StampaDepositiPerIntervallo)
{
    // Inserted out of order, so the ascending lists expected below do not simply follow the order
    // of insertion.
    for (const char *k : {"000005", "000001", "000012", "000003"})
        deposito(QString::fromLatin1(k), QStringLiteral("D"));
    const QStringList tutti = {QStringLiteral("000001"),
                               QStringLiteral("000003"),
                               QStringLiteral("000005"),
                               QStringLiteral("000012")};
    // An empty bound leaves its side open, and both bounds belong to the range: up to 000005 gives
    // 1, 3 and 5, from 000003 gives 3, 5 and 12, and the two together give 3 and 5.
    EXPECT_EQ(codiciStampa({}, {}), tutti);
    EXPECT_EQ(codiciStampa({}, QStringLiteral("000005")), tutti.mid(0, 3));
    EXPECT_EQ(codiciStampa(QStringLiteral("000003"), {}), tutti.mid(1));
    EXPECT_EQ(codiciStampa(QStringLiteral("000003"), QStringLiteral("000005")), tutti.mid(1, 2));
    // A code pasted as SQL would break the statement: it is a bound value.
    EXPECT_TRUE(codiciStampa(QStringLiteral("' OR 1=1 --"), QStringLiteral("'")).isEmpty());
}

// Movements and stock rows that name a deposit or a reason never point at nothing.
TEST_P(Magazzino, DepositoECausaleInUsoNonSiCancellano)
{
    // Each code that must stay is held by a different kind of row: deposit 000001 and reason 001
    // by the movement, deposit 000002 by an item's stock row, reason 003 by the link from 002,
    // reason 004 by the company parameters. Deposit 000003 and reason 002 are named by none of
    // them.
    deposito(QStringLiteral("000001"), QStringLiteral("SEDE"));
    deposito(QStringLiteral("000002"), QStringLiteral("Esterno"));
    deposito(QStringLiteral("000003"), QStringLiteral("Vuoto"));
    causale(QStringLiteral("001"), QStringLiteral("Carico"));
    causale(QStringLiteral("002"), QStringLiteral("Scarico"));
    causale(QStringLiteral("003"), QStringLiteral("Collegata"));
    causale(QStringLiteral("004"), QStringLiteral("Vendita"));
    movimento(QStringLiteral("000001"), QStringLiteral("001"));
    // The company parameters propose 004 to four kinds of document.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    // The credit note column gets 005, so 004 stands in four of the five columns. The message
    // expected for 004 counts those columns, not rows: this single row gives 4.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Codice causale fatture\", "
                                         "\"Codice causale fatture diff\", \"Codice causale DDT\", "
                                         "\"Codice causale n/credito\", \"Codice causale ordini\") "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {QStringLiteral("004"),
                           QStringLiteral("004"),
                           QStringLiteral("004"),
                           QStringLiteral("005"),
                           QStringLiteral("004")}));
    // No movement names 000002, so its refusal has to come from this table.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", "
                                         "\"Lotto\") VALUES ('000002', 'ART', '')")));
    // The link holds in one direction: 003 is in use because 002 names it, while 002 itself stays
    // free to be deleted.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Movimento Collegato\" = 1, "
                                         "\"Causale Collegata\" = '003' WHERE \"Codice Causale\" = '002'")));
    Depositi d(db);
    d.titoloErrori = QStringLiteral("Depositi");
    CausaliMagazzino c(db);
    c.titoloErrori = QStringLiteral("Causali di magazzino");

    struct Caso
    {
        // Pointer to the common base, so one loop drives both classes. It refers to d and c above,
        // which outlive the table.
        AnagraficaBase *motore;
        QString tabella, colonna, codice, messaggio;
    } casi[] = {
        {&d,
         QStringLiteral("Depositi"),
         QStringLiteral("Deposito"),
         QStringLiteral("000001"),
         QStringLiteral("Il deposito 000001 è utilizzato nei movimenti di magazzino (1 righe): non può essere "
                        "cancellato.")},
        {&d,
         QStringLiteral("Depositi"),
         QStringLiteral("Deposito"),
         QStringLiteral("000002"),
         QStringLiteral("Il deposito 000002 è utilizzato nei progressivi di magazzino degli articoli (1 righe): non "
                        "può essere cancellato.")},
        {&c,
         QStringLiteral("Causali di Magazzino"),
         QStringLiteral("Codice Causale"),
         QStringLiteral("001"),
         QStringLiteral("La causale 001 è utilizzata nei movimenti di magazzino (1 righe): non può essere "
                        "cancellata.")},
        {&c,
         QStringLiteral("Causali di Magazzino"),
         QStringLiteral("Codice Causale"),
         QStringLiteral("003"),
         QStringLiteral("La causale 003 è utilizzata come causale collegata di altre causali (1 righe): non può "
                        "essere cancellata.")},
        {&c,
         QStringLiteral("Causali di Magazzino"),
         QStringLiteral("Codice Causale"),
         QStringLiteral("004"),
         QStringLiteral("La causale 004 è utilizzata nei parametri azienda (4 causali proposte): non può essere "
                        "cancellata.")},
    };
    // For a code in use, elimina must return false, raise the refusal flag, give exactly one
    // warning and leave the row in place. Without azzera the warnings of the previous case would
    // still be listed and the comparison with a single text would fail.
    for (const Caso &k : casi) {
        avvisi.azzera();
        EXPECT_FALSE(k.motore->elimina(k.codice)) << k.codice.toStdString();
        EXPECT_TRUE(k.motore->eliminazioneRifiutata());
        EXPECT_EQ(avvisi.testi(), QStringList{k.messaggio});
        EXPECT_EQ(conta(k.tabella, k.colonna, k.codice), 1);
    }
    // Unused ones go.
    EXPECT_TRUE(d.elimina(QStringLiteral("000003")));
    // The same object refused two deletions in the loop, so this also checks that a successful one
    // lowers the flag again.
    EXPECT_FALSE(d.eliminazioneRifiutata());
    // Has to come after the loop: the refusal for 003 depends on the row of 002 still being there.
    EXPECT_TRUE(c.elimina(QStringLiteral("002")));
    EXPECT_EQ(conta(QStringLiteral("Depositi"), QStringLiteral("Deposito"), QStringLiteral("000003")), 0);
    EXPECT_EQ(conta(QStringLiteral("Causali di Magazzino"), QStringLiteral("Codice Causale"), QStringLiteral("002")), 0);
}

// verificaObbligatori returns the first field at fault, or Nessuno, and warns with the matching
// text. A text of spaces counts as missing. The third value, when not zero, makes the fourth
// mandatory and excludes the fifth: 1 with a blank fourth is refused on CausaleTrasporto, 2
// together with 1 on TipoFattura, while 0 with 7 passes.
TEST_P(Magazzino, ObbligatoriDellaCausale)
{
    CausaliMagazzino c(db);
    struct Caso
    {
        CausaliMagazzino::Dati d;
        CausaliMagazzino::Campo campo;
        QString messaggio;
    } casi[] = {
        {{QString(), QStringLiteral("X"), 0, {}, 0},
         CausaliMagazzino::Campo::Codice,
         QStringLiteral("Il codice e' un campo obbligatorio.")},
        {{QStringLiteral("001"), QStringLiteral("  "), 0, {}, 0},
         CausaliMagazzino::Campo::Descrizione,
         QStringLiteral("La descrizione e' un campo obbligatorio.")},
        {{QStringLiteral("001"), QStringLiteral("DDT"), 1, QStringLiteral(" "), 0},
         CausaliMagazzino::Campo::CausaleTrasporto,
         QStringLiteral("Campo obbligatorio.")},
        {{QStringLiteral("001"), QStringLiteral("DDT"), 2, QStringLiteral("01"), 1},
         CausaliMagazzino::Campo::TipoFattura,
         QStringLiteral("Conflitto fra l'impostazione del 'Tipo DDT' e del 'Tipo fattura'")},
        {{QStringLiteral("001"), QStringLiteral("Fattura"), 0, {}, 7}, CausaliMagazzino::Campo::Nessuno, QString()},
    };
    for (const Caso &k : casi) {
        avvisi.azzera();
        EXPECT_EQ(c.verificaObbligatori(k.d, QStringLiteral("Causali di magazzino")), k.campo);
        // An empty message means that no warning is expected. It has to become an empty list,
        // because a list holding one empty text would not compare equal to it.
        EXPECT_EQ(avvisi.testi(), k.messaggio.isEmpty() ? QStringList() : QStringList{k.messaggio});
    }
}

// Prints both lists to PDF and looks for words in the extracted text, so the layout can change
// without breaking the test as long as the words remain.
TEST_P(Magazzino, StampeInPdf)
{
    StampaPdfProva finestre;
    // The deposits carry just the code IT; this row supplies the name that the printed list must
    // show in its place.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                         "VALUES ('IT', 'Italia')")));
    deposito(QStringLiteral("000001"), QStringLiteral("SEDE"));
    deposito(QStringLiteral("000002"), QStringLiteral("Magazzino esterno"));
    // Lies past the upper bound 000002 given to the print, so its description must be missing from
    // the text.
    deposito(QStringLiteral("000009"), QStringLiteral("Fuori intervallo"));
    causale(QStringLiteral("001"), QStringLiteral("Giacenza iniziale"));
    // The reason stores the deposit as 000002, and the printed list is expected to show that
    // deposit's description.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Deposito\" = '000002', "
                                         "\"controparte\" = 'F', \"Qta Carichi\" = '+', \"Funzionamento\" = 'M' "
                                         "WHERE \"Codice Causale\" = '001'")));

    Depositi d(db);
    // The path is set before printing and testo is read afterwards. The second print gets a file
    // of its own, so its words cannot be found in the first one.
    finestre.file = cartella() + QStringLiteral("/depositi.pdf");
    ASSERT_TRUE(StampeMagazzino::stampaDepositi(d,
                                                QStringLiteral("000001"),
                                                QStringLiteral("000002"),
                                                QStringLiteral("SEDE"),
                                                QStringLiteral("Magazzino esterno"),
                                                nullptr));
    QString testo = finestre.testo();
    for (const auto &t : {QStringLiteral("Stampa depositi"),
                          QStringLiteral("Magazzino esterno"),
                          QStringLiteral("Italia"),
                          QStringLiteral("Depositi stampati:")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Fuori intervallo")));

    CausaliMagazzino c(db);
    finestre.file = cartella() + QStringLiteral("/causali.pdf");
    ASSERT_TRUE(StampeMagazzino::stampaCausali(c, nullptr));
    testo = finestre.testo();
    for (const auto &t : {QStringLiteral("Stampa causali di magazzino"),
                          QStringLiteral("Giacenza iniziale"),
                          QStringLiteral("Fornitore"),
                          QStringLiteral("Magazzino esterno"),
                          QStringLiteral("No Memorizzaz.")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString();
}

// The bodies of TEST_P run only once their suite is instantiated, which this line does for the
// fixture it names. The CodiciMagazzino tests are plain TEST and do not depend on it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Magazzino);

} // namespace
