/*
 * Checks, against a real database, how warehouse movement rows change the stock totals and
 * purchase data kept per item. A test sets up reasons (each gives an operator character per total)
 * and items, applies rows, then reads the tables and the messages back. The row-at-a-time function
 * pins down the arithmetic. The block and unique-row functions are then compared with other roads
 * through full snapshots of tables and messages. Many tests depend on a transaction that leaves
 * scope uncommitted, so that the next run starts from the same data. Statement hooks make single
 * statements fail or observe locks, and are cleared before the results are judged.
 */
#include "ProvaMagazzino.h"

#include "rules/ProgressiviMagazzino.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/TransazioneAzienda.h"
#include "warehouse/GuastiElaborazioni.h"

#include <QSqlRecord>

#include <cmath>

namespace {

// Parameterised by database engine: GetParam() tells a server run from an embedded one, and tests
// that need row locks or row positions skip themselves on the latter. Adds to the base fixture a
// snapshot for comparing two runs and a shared list of movement rows with lots.
class Progressivi : public ProvaMagazzino
{
protected:
    // Every stock row and item, column by column, and the messages shown so far.
    std::pair<QStringList, QStringList> stato()
    {
        // Rows are read in key order, because a server returns unsorted rows in whatever order its
        // updates left them, and two equal states would then compare as different.
        QStringList righe;
        // The lot belongs to the sort key of the stock table: with lots moved apart, one deposit
        // and item can have several rows, whose order would otherwise be undefined.
        for (const auto &[tabella, chiave] :
             {std::pair{QStringLiteral("Contabile Articoli"),
                        QStringLiteral("\"Deposito\", \"Codice Articolo\", \"Lotto\"")},
              std::pair{QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\"")}}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QString(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2")).arg(tabella, chiave), {}));
            while (q.next()) {
                QStringList v;
                // Taking the columns from the record itself means a column added to the table
                // joins the comparison without a change here. Each value carries its column name
                // so that a mismatch shows where it lies. A null and an empty text look the same
                // in this form.
                for (int i = 0; i < q.qt().record().count(); ++i)
                    v << q.qt().record().fieldName(i).toLower() + QLatin1Char('=') + q.valore(i).toString();
                righe << v.join(QLatin1Char('|'));
            }
        }
        // Messages are kept apart from the rows because they survive a rollback: a test can
        // compare the tables alone through first, and must clear avvisi.voci itself between two
        // runs.
        QStringList messaggi;
        for (const auto &m : avvisi.voci)
            messaggi << m.titolo + QLatin1Char(':') + m.testo;
        return {righe, messaggi};
    }

    // Purchases and sales of one item in several lots and deposits, one lot named in two cases,
    // a lot with no stock row yet, an item not on file.
    QList<RigaMagazzino> righeConLotti()
    {
        // The operators reach both tables: the quantity and value go to the stock row, the fiscal
        // quantity and last cost to the item, and the purchase date to both.
        causale(QStringLiteral("001"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Qta Fisc Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("=")},
                 {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
        causale(QStringLiteral("002"),
                {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")}});
        articolo(QStringLiteral("ART"), {QStringLiteral("F1")});
        // Lot A starts at 4, so the purchase of 10 below must find and update this row and leave
        // 14. Adding a second row instead would leave 10.
        esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                              "\"Quantità Carichi\") VALUES ('000001', 'ART', 'A', 4)"));
        // The row comes in by value, so each call returns its own changed copy. F1 is the supplier
        // given to ART above, which brings its purchase slot into play for the purchases.
        const auto conLotto = [](RigaMagazzino r, const QString &lotto) {
            r.lotto = lotto;
            r.controparte = QStringLiteral("F1");
            return r;
        };
        // Order matters for the item's last cost: ART is bought at 100 / 10 = 10, then 60 / 5 =
        // 12, then through 'art' at 30 / 2 = 15, which stays. The dates do not follow that order,
        // 4 March coming after 5 March. The second row's lot 'a' must land on the stock row of lot
        // 'A'.
        return {conLotto(riga(QStringLiteral("001"), QStringLiteral("ART"), 10, 100, QDate(2024, 3, 5)), "A"),
                conLotto(riga(QStringLiteral("002"), QStringLiteral("ART"), 3, 45, QDate(2024, 3, 6)), "a"),
                conLotto(riga(QStringLiteral("001"), QStringLiteral("ART"), 5, 60, QDate(2024, 3, 4)), "B"),
                conLotto(riga(QStringLiteral("001"), QStringLiteral("art"), 2, 30, QDate(2024, 3, 7)), ""),
                conLotto(riga(QStringLiteral("002"), QStringLiteral("ART"), 1, 15, QDate(2024, 3, 8), "000002"), "A"),
                conLotto(riga(QStringLiteral("001"), QStringLiteral("NUOVO"), 1, 9), "B"),
                conLotto(riga(QStringLiteral("002"), QStringLiteral("ART"), 2, 30, QDate(2024, 3, 9)), "B")};
    }
};

// The stock table's column. The operator acting on it goes by another name, "Qta Carichi", in a
// reason, so the two spellings are not interchangeable.
const QString Carichi = QStringLiteral("Quantità Carichi");

// Each character on "Qta Carichi" from a total of 3, with a row of 5 (and its reversal).
TEST_P(Progressivi, OgniOperatoreSuUnTotaleDiQuantita)
{
    // A reversal negates the operand and leaves the operator as it is: with "-" the total becomes
    // 3 - (-5) = 8, and with "=" it becomes -5. "0" ignores the operand, so reversing it changes
    // nothing. A blank or an unknown character leaves the 3 alone.
    struct Caso
    {
        const char *op;
        bool storno;
        double atteso;
    } casi[] = {{"+", false, 8},
                {"-", false, -2},
                {"=", false, 5},
                {"0", false, 0},
                {" ", false, 3},
                {"", false, 3},
                {"x", false, 3},
                {"+", true, -2},
                {"-", true, 8},
                {"=", true, -5},
                {"0", true, 0}};
    int n = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string("operator '") + c.op + (c.storno ? "' reversed" : "'"));
        // A fresh item for each case keeps the totals apart; with a shared one, each case would
        // start from the result of the one before.
        const QString codice = QStringLiteral("A%1").arg(++n);
        // Pads the case number to three digits, so case 1 gets reason 001 and case 11 gets 011.
        // The row built below must use the same format to find its reason.
        causale(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                {{QStringLiteral("Qta Carichi"), QString::fromLatin1(c.op)}});
        articolo(codice);
        esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                              "\"Quantità Carichi\") VALUES ('000001', ?, '', 3)"),
               {codice});
        RigaMagazzino r = riga(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), codice, 5);
        r.storno = c.storno;
        ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
        EXPECT_DOUBLE_EQ(numero(Carichi, codice), c.atteso);
    }
    // An unknown operator such as "x" is passed over without a message, and the row still counts
    // as applied.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// Every stock total with its own operand: quantities after the multiplier, values after the
// exchange rate and the VAT taken off.
TEST_P(Progressivi, OgniTotaleColSuoOperando)
{
    // Relies on the order of colonneOperatori(): the first 14 have to cover each total checked
    // below, including the two fiscal ones held on the item. A new operator put among them, or a
    // reordering, calls for a look at this number.
    QMap<QString, QString> tutti;
    for (const auto &c : CausaleMagazzino::colonneOperatori().mid(0, 14))
        tutti.insert(c, QStringLiteral("+"));
    causale(QStringLiteral("010"), tutti);
    articolo(QStringLiteral("ART"));
    // The rate is looked up by the row's VAT code. Taking off 22% means dividing by 1.22, not
    // subtracting 22% of the gross amount, which would give 1903.20 instead of 2000.
    esegui(QStringLiteral(
        "INSERT INTO \"Codici Iva\" (\"Codice Iva\", \"Descrizione Iva\", \"Aliquota\") VALUES ('022', 'Iva 22', 22)"));

    RigaMagazzino r = riga(QStringLiteral("010"), QStringLiteral("ART"), 8, 2440);
    r.moltiplicatore = 4;
    r.cambio = 2;
    r.scorporoIva = true;
    r.codiceIva = QStringLiteral("022");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
    // 8 / 4 = 2; 2440 without 22% VAT is 2000, at rate 2 it is 1000.
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i) {
        // Column names decide the expected operand: those beginning with "Valore" are amounts, the
        // others quantities. A total that received the wrong kind of operand would show 1000 in
        // place of 2, or the reverse.
        const QString col = TotaliMagazzino::colonne().at(i);
        SCOPED_TRACE(col.toStdString());
        EXPECT_DOUBLE_EQ(numero(col, QStringLiteral("ART")), col.startsWith(QLatin1String("Valore")) ? 1000 : 2);
    }
    // The fiscal totals are columns of the item, not of the stock row, so the loop above does not
    // reach them.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("ART")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale val car"), QStringLiteral("ART")).toDouble(), 1000);

    // A multiplier of 0 leaves the quantity alone; a rate of 0 counts as 1.
    RigaMagazzino z = riga(QStringLiteral("010"), QStringLiteral("ART"), 3, 7);
    // Both fields divide the operand, so a zero has to be caught before the division. The row adds
    // to what the first one left: 2 + 3 = 5 and 1000 + 7 = 1007.
    z.moltiplicatore = 0;
    z.cambio = 0;
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, z));
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART")), 5);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("ART")), 1007);
}

// Rows with no quantity, no item code or the code -D, in either case and with spaces around it,
// are accepted and change nothing. The result is true, so a document holding such rows is not
// stopped by them.
TEST_P(Progressivi, RigheCheNonMuovonoNulla)
{
    // These operators would leave a mark even with a quantity of zero: "0" clears a total and "="
    // writes the date. An untouched table therefore shows that the row was dropped before its
    // operators were looked at.
    causale(QStringLiteral("001"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("0")},
             {QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")}});
    articolo(QStringLiteral("ART"));
    for (const auto &r : {riga(QStringLiteral("001"), QStringLiteral("ART"), 0, 10),
                          riga(QStringLiteral("001"), QStringLiteral("-D"), 5, 10),
                          riga(QStringLiteral("001"), QStringLiteral(" -d "), 5, 10),
                          riga(QStringLiteral("001"), QString(), 5, 10)})
        ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
    // Even an empty stock row would count here, so the rows must be discarded before the stock row
    // is created. The value of 10 on the zero-quantity row is dropped with it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\"")), 0);
    // Only ART remains on file: -D is not added as a missing item, whereas an unknown ordinary
    // code would be.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\"")), 1);
}

// Applying a row and undoing it: "+"/"-" totals come back, "=" keeps the negated operand and
// the dates are not put back.
TEST_P(Progressivi, AnnullareUnaRiga)
{
    // "Qta Scarichi" takes "=" on purpose next to the two "+" totals, since an assignment loses
    // the earlier value and cannot be undone by applying the negated operand.
    causale(QStringLiteral("001"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
             {QStringLiteral("Qta Scarichi"), QStringLiteral("=")},
             {QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")}});
    articolo(QStringLiteral("ART"));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("ART"), 4, 40)));
    const RigaMagazzino r = riga(QStringLiteral("001"), QStringLiteral("ART"), 6, 66.5, QDate(2024, 5, 2));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
    // The third argument undoes the row. The totals go from 4 and 40 to 10 and 106.5, then back to
    // 4 and 40.
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r, true));
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART")), 4);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("ART")), 40);
    // The undo assigns -6 instead of going back to the 4 that the first row had stored.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("ART")), -6);
    EXPECT_EQ(DialettoSql::dataDaDb(*totale(QStringLiteral("Data Ultima Vendita"), QStringLiteral("ART"))).date(),
              QDate(2024, 5, 2));
}

// The last sale date keeps the latest day seen, whatever the order in which rows arrive, until a
// reason with "0" empties it. Once empty, it takes the next date offered.
TEST_P(Progressivi, DateSoloInAvanti)
{
    causale(QStringLiteral("001"),
            {{QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")},
             {QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
    causale(QStringLiteral("002"),
            {{QStringLiteral("Data Ultima Vendita"), QStringLiteral("0")},
             {QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
    articolo(QStringLiteral("ART"));
    // totale() returns an optional, and the dereference needs the stock row to exist. It may
    // therefore be called only after the first movement has created that row.
    const auto vendita = [&]() {
        return DialettoSql::dataDaDb(*totale(QStringLiteral("Data Ultima Vendita"), QStringLiteral("ART"))).date();
    };
    ASSERT_TRUE(
        ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 0, QDate(2024, 5, 10))));
    ASSERT_TRUE(
        ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 0, QDate(2024, 4, 1))));
    // The second sale, dated 1 April, is applied after the one of 10 May and does not pull the
    // date back. Its quantity is still counted by the same reason.
    EXPECT_EQ(vendita(), QDate(2024, 5, 10));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("002"), QStringLiteral("ART"), 1)));
    // Emptying is different from moving back: "0" removes the date whatever day the row carries.
    EXPECT_FALSE(vendita().isValid());
    // A row without a date counts as today's.
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 0, QDate())));
    EXPECT_EQ(vendita(), QDate::currentDate());
}

// Last purchase data: the general date only moves forward, the supplier slot takes every
// purchase, the unit cost follows the order of application.
TEST_P(Progressivi, DatiUltimoAcquisto)
{
    // Reason 001 records a purchase and 002 clears the purchase data. Both also add to a quantity,
    // so that either row is an ordinary movement.
    causale(QStringLiteral("001"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("=")},
             {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
    causale(QStringLiteral("002"),
            {{QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("0")},
             {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("0")},
             {QStringLiteral("Qta Carichi"), QStringLiteral("+")}});
    // F00002 sits in slots 2 and 3 to show what a duplicate supplier does: only the first matching
    // slot is filled, and slot 3 stays at 0 after the purchase.
    articolo(QStringLiteral("ART"), {QStringLiteral("F00001"), QStringLiteral("F00002"), QStringLiteral("F00002")});
    const QString art = QStringLiteral("ART");

    RigaMagazzino r = riga(QStringLiteral("001"), art, 4, 10, QDate(2024, 6, 1));
    r.controparte = QStringLiteral("F00002");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
    // The unit cost is the row's value over its quantity, 10 / 4 = 2.5. The same figure goes to
    // the item's general field and to the supplier's slot.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), art).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 2"), art).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 3"), art).toDouble(), 0);
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 2"), art), QDate(2024, 6, 1));

    // Earlier purchase: the general date stays, the slot's date and both costs move.
    RigaMagazzino prima = riga(QStringLiteral("001"), art, 3, 10, QDate(2024, 2, 1));
    prima.controparte = QStringLiteral("F00002");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, prima));
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto"), art), QDate(2024, 6, 1));
    // The general date is stored twice, on the item and on the stock row, and both copies must
    // refuse the earlier day.
    EXPECT_EQ(DialettoSql::dataDaDb(*totale(QStringLiteral("Data Ultimo Acquisto"), art)).date(), QDate(2024, 6, 1));
    // The slot has no forward-only rule: it shows the purchase applied last for that supplier, so
    // it goes back from 1 June to 1 February.
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 2"), art), QDate(2024, 2, 1));
    // 10 / 3 is stored rounded to two decimals, 3.33. The cost it replaces, 2.5, moves to the
    // second-last field, although this purchase is dated earlier.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), art).toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), art).toDouble(), 2.5);

    // A supplier that is none of the four: only the general fields.
    RigaMagazzino altro = riga(QStringLiteral("001"), art, 1, 7, QDate(2024, 7, 1));
    altro.controparte = QStringLiteral("F00009");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, altro));
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto"), art), QDate(2024, 7, 1));
    // Slot 2 keeps its 3.33, since F00009 matches no slot. The general cost still becomes 7 / 1 =
    // 7.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Importo Ultimo Acquisto 2"), art).toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), art).toDouble(), 7);

    // "0": dates emptied, costs zeroed, the old cost kept as second-last.
    RigaMagazzino zero = riga(QStringLiteral("002"), art, 1, 0);
    zero.controparte = QStringLiteral("F00001");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, zero));
    EXPECT_FALSE(dataArticolo(QStringLiteral("Data Ultimo Acquisto"), art).isValid());
    // On the stock row the date is emptied to null, so a later purchase of whatever date can fill
    // it again.
    EXPECT_TRUE(totale(QStringLiteral("Data Ultimo Acquisto"), art)->isNull());
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), art).toDouble(), 0);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Penultimo costo acquisto"), art).toDouble(), 7);
    EXPECT_EQ(dataArticolo(QStringLiteral("Data Ultimo Acquisto 2"), art), QDate(2024, 2, 1));
}

// A production load moves stock like a purchase, but for an item flagged with "CostiAcqRifLavoraz"
// it must not pass as one: the last date, the last cost and the fiscal quantity stay untouched.
// Without the flag the same row updates them.
TEST_P(Progressivi, CaricoDiProduzioneSenzaDatiDiAcquisto)
{
    // The exception depends on the reason's code matching this company setting, not on its
    // operators, which are those of a plain purchase.
    Sessione::corrente().azienda.CausaleCaricoProduzione = QStringLiteral("050");
    causale(QStringLiteral("050"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
             {QStringLiteral("Qta Fisc Carichi"), QStringLiteral("+")},
             {QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("=")},
             {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
    articolo(QStringLiteral("LAV"));
    articolo(QStringLiteral("NOR"));
    // Only LAV gets the flag. NOR goes through the same reason with the same figures and serves as
    // the control.
    esegui(QStringLiteral(
        "UPDATE \"Anagrafica Articoli\" SET \"CostiAcqRifLavoraz\" = 1 WHERE \"Codice Articolo\" = 'LAV'"));
    for (const char *a : {"LAV", "NOR"})
        ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("050"), QString::fromLatin1(a), 2, 20)));
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("LAV")), 2);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("LAV")), 20);
    // The purchase date is held back on the stock row too, even though that same row has just
    // taken the quantity and the value.
    EXPECT_TRUE(totale(QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("LAV"))->isNull());
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("LAV")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("LAV")).toDouble(), 0);
    // The unflagged item takes the cost 20 / 2 = 10 and its fiscal quantity of 2.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("NOR")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Tot fiscale qta car"), QStringLiteral("NOR")).toDouble(), 2);
}

// A movement on an item that is not on file creates it instead of failing, and tells the user
// once. The stock is counted from that first row on.
TEST_P(Progressivi, ArticoloMancanteCreatoConDatiMinimi)
{
    causale(QStringLiteral("001"), {{QStringLiteral("Qta Carichi"), QStringLiteral("+")}});
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("NUOVO"), 1)));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("NUOVO"), 1)));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("-M"), 1)));
    // Three rows give two messages: the second NUOVO row finds the item created by the first, and
    // -M is announced on its own.
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("L'articolo NUOVO non e' presente in anagrafica articoli: verrà creato con i dati minimi, "
                             "annotare il codice e completarne i dati anagrafici manualmente."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Movimentazione magazzino"));
    EXPECT_EQ(campoArticolo(QStringLiteral("Unità di Misura"), QStringLiteral("NUOVO")).toString(),
              QStringLiteral("NR"));
    EXPECT_EQ(campoArticolo(QStringLiteral("Descrizione Articolo"), QStringLiteral("NUOVO")).toString(),
              QStringLiteral("Descrizione NUOVO"));
    // Unlike -D, which is dropped, -M is created as an item, with a fixed description instead of
    // one built from its code.
    EXPECT_EQ(campoArticolo(QStringLiteral("Descrizione Articolo"), QStringLiteral("-M")).toString(),
              QStringLiteral("Articolo fuori magazzino"));
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("NUOVO")), 2);
}

// A reason that is not on file does not make the row fail. The stock row is still created, but
// with no operator to apply, nothing is written into its totals.
TEST_P(Progressivi, CausaleMancanteCreaSoloLaRiga)
{
    articolo(QStringLiteral("ART"));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("999"), QStringLiteral("ART"), 5, 50)));
    for (const auto &c : TotaliMagazzino::colonne()) {
        const auto v = totale(c, QStringLiteral("ART"));
        ASSERT_TRUE(v.has_value());
        // The totals are null and not 0: a column that no operator has touched stays unset, so
        // code reading these rows must accept nulls.
        EXPECT_TRUE(v->isNull()) << c.toStdString();
    }
}

// Several rows at once leave the tables and the messages exactly as the same rows one at a time:
// one item bought and sold in two spellings of its code, an older purchase after a newer one,
// a stock row and an item missing, rows that move nothing, a reason that is not on file.
TEST_P(Progressivi, InBloccoComeUnaRigaAllaVolta)
{
    causaliAcquistoVendita();
    articolo(QStringLiteral("A1"), {QStringLiteral("F1")});
    articolo(QStringLiteral("A2"));
    // Held by another window: both paths must move its stamp to the writer's.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"hWnd\" = 9, \"ClientName\" = 'ALTRA' WHERE "
                          "\"Codice Articolo\" = 'A2'"));
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                          "\"Quantità Carichi\", \"Valore Carichi\") VALUES ('000001', 'A1', '', 4, 40)"));
    // The order is part of the test: the purchase of A1 dated 1 February follows the one of 5
    // March, and the sale written 'a1' falls between them. A block that grouped by the exact
    // spelling, or applied rows by date, would leave a different state.
    QList<RigaMagazzino> righe{riga(QStringLiteral("001"), QStringLiteral("A1"), 10, 100, QDate(2024, 3, 5)),
                               riga(QStringLiteral("002"), QStringLiteral("a1"), 3, 60, QDate(2024, 3, 6)),
                               riga(QStringLiteral("001"), QStringLiteral("A2"), 5, 40, QDate(2024, 3, 7)),
                               riga(QStringLiteral("002"), QStringLiteral("NUOVO"), 1, 9),
                               riga(QStringLiteral("001"), QStringLiteral("A1"), 2, 30, QDate(2024, 2, 1)),
                               riga(QStringLiteral("002"), QStringLiteral("A2"), 0, 10),
                               riga(QStringLiteral("002"), QStringLiteral("-D"), 1, 10),
                               riga(QStringLiteral("999"), QStringLiteral("A2"), 1, 10),
                               riga(QStringLiteral("001"), QStringLiteral("A2"), 1, 8, QDate(2024, 3, 7), "000002")};
    // The token is the stamp written to the item's "hWnd" column, next to the workstation's name
    // in "ClientName". Both runs need the same one, or the snapshots would differ by it.
    DestinazioneProgressivi dove;
    dove.token = 7;
    // Hides the fixture's stato() and compares message texts without their titles. Deposit and
    // item are enough to sort by here, because lots are not moved apart and a pair has a single
    // stock row.
    const auto stato = [&] {
        QStringList righe;
        for (const auto &[tabella, chiave] :
             {std::pair{QStringLiteral("Contabile Articoli"), QStringLiteral("\"Deposito\", \"Codice Articolo\"")},
              std::pair{QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\"")}}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QString(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2")).arg(tabella, chiave), {}));
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.qt().record().count(); ++i)
                    v << q.qt().record().fieldName(i).toLower() + QLatin1Char('=') + q.valore(i).toString();
                righe << v.join(QLatin1Char('|'));
            }
        }
        QStringList messaggi;
        for (const auto &m : avvisi.voci)
            messaggi << m.testo;
        return std::pair{righe, messaggi};
    };
    decltype(stato()) inBlocco, unaAllaVolta;
    {
        // This transaction is never committed, so leaving the scope undoes the block and the
        // second run starts from the same tables. The snapshot must be taken before that.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, righe, false, dove));
        inBlocco = stato();
    }
    // The rollback does not take back the messages, and those of the first run would otherwise be
    // counted in the second.
    avvisi.voci.clear();
    {
        TransazioneAzienda tr(db);
        for (const auto &r : righe)
            ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r, false, dove));
        unaAllaVolta = stato();
        // Written four times: the writer's stamp each time, never the "changed by another" one.
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM \"Anagrafica Articoli\" WHERE "
                                            "\"Codice Articolo\" = 'A2'"),
                             {})
                    && q.next());
        // The item began with stamp 9 from 'ALTRA'; the writer's token and workstation must have
        // replaced both.
        EXPECT_EQ(q.valore(0).toLongLong(), 7);
        EXPECT_EQ(q.valore(1).toString(), Sessione::corrente().IdPostazione);
    }
    EXPECT_EQ(inBlocco.first, unaAllaVolta.first);
    EXPECT_EQ(inBlocco.second, unaAllaVolta.second);
    // The one message is for NUOVO. The zero quantity, the -D row and the unknown reason 999 stay
    // silent.
    ASSERT_EQ(inBlocco.second.size(), 1);                       // the new item, announced once
    // Back at the seeded 4, which shows that neither run leaked out of its transaction.
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("A1")), 4); // both rolled back
}

// Sale after sale of the same items by one writer: the stock rows take each sale, while an item
// row that already holds the writer's stamp and unchanged purchase data is not written again
// (on a server each rewrite would leave a dead copy of the row).
TEST_P(Progressivi, VenditeRipetuteNonRiscrivonoLArticoloGiaMarcato)
{
    causaliAcquistoVendita();
    articolo(QStringLiteral("A1"));
    articolo(QStringLiteral("A2"));
    const QList<RigaMagazzino> vendite{riga(QStringLiteral("002"), QStringLiteral("A1"), 2, 20),
                                       riga(QStringLiteral("002"), QStringLiteral("A2"), 1, 10)};
    DestinazioneProgressivi dove;
    dove.token = 7;
    // The row version a server keeps for the item (none on the embedded engine).
    const auto versione = [&] {
        // Here the comparison at the end sets an empty text against an empty text and holds by
        // itself. On the embedded engine the test checks only the totals and the stamp.
        if (GetParam() != MotoreDb::Postgres)
            return QString();
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT xmin::text FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" "
                                            "= 'A1'"),
                             {})
                    && q.next());
        return q.valore(0).toString();
    };
    QString dopoLaPrima;
    // Each round commits its own transaction. Within a single one, a rewritten row would show the
    // same xmin and the extra write would go unseen.
    for (int volta = 0; volta < 2; ++volta) {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, vendite, false, dove));
        ASSERT_TRUE(tr.commit());
        // The first round is allowed to write the item, since it has to put the stamp on it. Only
        // the version after that must stay put.
        if (volta == 0)
            dopoLaPrima = versione();
    }
    // 2 + 2 = 4: skipping the item must not skip its stock row, which takes the second sale as
    // well.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 4);
    EXPECT_EQ(versione(), dopoLaPrima);
    EXPECT_EQ(campoArticolo(QStringLiteral("hWnd"), QStringLiteral("A1")).toLongLong(), 7);
}

// The same with lots moved apart: each lot its own stock row, the item's purchase data shared.
TEST_P(Progressivi, InBloccoComeUnaRigaAllaVoltaPerLotti)
{
    // With this setting the lot is part of what identifies a stock row; without it the rows of an
    // item in one deposit meet in a single row.
    Sessione::corrente().azienda.MovimentaPerLotti = true;
    const QList<RigaMagazzino> righe = righeConLotti();
    DestinazioneProgressivi dove;
    dove.token = 7;
    decltype(stato()) inBlocco, unaAllaVolta;
    {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, righe, false, dove));
        inBlocco = stato();
    }
    // Both runs announce the missing item, so the messages of the first must go before the second
    // adds its own.
    avvisi.voci.clear();
    {
        TransazioneAzienda tr(db);
        for (const auto &r : righe)
            ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r, false, dove));
        unaAllaVolta = stato();
        // The 4 already in stock plus the 10 bought. The 3 sold under lot 'a' appear on this same
        // row, because a lot's case does not matter.
        EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART"), QStringLiteral("000001"), QStringLiteral("A")), 14);
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"),
                                QStringLiteral("ART"),
                                QStringLiteral("000001"),
                                QStringLiteral("A")),
                         3);
        EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART"), QStringLiteral("000001"), QStringLiteral("B")), 5);
        // The cost belongs to the item and is shared by its lots: the last purchase applied was 30
        // / 2 = 15, whatever lot it went to.
        EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("ART")).toDouble(), 15);
    }
    EXPECT_EQ(inBlocco.first, unaAllaVolta.first);
    EXPECT_EQ(inBlocco.second, unaAllaVolta.second);
    // ART has lots A, B and the empty one in the first deposit and lot A in the second, NUOVO has
    // lot B: five stock rows. This guards against two snapshots that agree because both lack rows.
    EXPECT_EQ(inBlocco.first.size(), 7); // five stock rows, two items
}

// Another workstation sees a block take its locks in the order every writer takes them: the
// stock rows first (a missing one added while no item is held yet), then the items. (The added
// row stays out of its sight until the commit.)
TEST_P(Progressivi, InBloccoLeRigheDiMagazzinoPrimaDegliArticoli)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "row locks are a server's";
    causaliAcquistoVendita();
    articolo(QStringLiteral("A1"));
    articolo(QStringLiteral("A2"));
    // Only A1 has a stock row. The one for A2 must be inserted by the block, which makes the
    // moment of that insertion visible.
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\") VALUES "
                          "('000001', 'A1', '')"));
    // A second connection is needed because a transaction is not hindered by its own row locks.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // The rows of a table another transaction holds, as the other workstation finds them.
    const auto tenute = [&](const QString &tabella) {
        Query q(altra);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella), {}) && q.next());
        const int tutte = q.valore(0).toInt();
        Query libere(altra);
        EXPECT_TRUE(libere.esegui(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"%1\" FOR UPDATE SKIP LOCKED) "
                                                 "AS l")
                                      .arg(tabella),
                                  {})
                    && libere.next());
        return tutte - libere.valore(0).toInt();
    };
    QStringList visti; // each statement of the block, with the stock rows and items held before it
    // The counting queries pass through the same hook as the block's statements. Without this flag
    // each would trigger the counting again, without end.
    bool dentro = false;
    // The hook runs before each statement, and its result decides the outcome: true makes the
    // statement fail, false lets it through. It returns false here, as it only observes.
    ImpostaGuastoDiProva([&](const QString &sql) {
        if (dentro)
            return false;
        dentro = true;
        // Each entry reads as stock rows held, items held, then the start of the statement, so "1
        // 0 INSERT INTO" means one stock row and no item locked before an insertion.
        visti << QStringLiteral("%1 %2 %3")
                     .arg(tenute(QStringLiteral("Contabile Articoli")))
                     .arg(tenute(QStringLiteral("Anagrafica Articoli")))
                     .arg(sql.simplified().left(40));
        dentro = false;
        return false;
    });
    DestinazioneProgressivi dove;
    dove.token = 7;
    {
        TransazioneAzienda tr(db);
        const bool riuscito = ApplicaMovimentiAProgressivi(db,
                                                           {riga(QStringLiteral("002"), QStringLiteral("A2"), 1, 10),
                                                            riga(QStringLiteral("002"), QStringLiteral("A1"), 2, 20)},
                                                           false,
                                                           dove);
        // Cleared before the checks: the counting below would otherwise add entries and change the
        // last one, and the hook must not outlive the locals it captures.
        ImpostaGuastoDiProva({});
        ASSERT_TRUE(riuscito);
        // Both items stay locked until the commit, so another writer cannot slip in between the
        // block and the end of the document.
        EXPECT_EQ(tenute(QStringLiteral("Anagrafica Articoli")), 2);
        ASSERT_TRUE(tr.commit());
    }
    const QStringList aggiunta = visti.filter(QStringLiteral("INSERT INTO \"Contabile Articoli\""), Qt::CaseInsensitive);
    ASSERT_EQ(aggiunta.size(), 1) << visti.join(u'\n').toStdString();
    // When the row for A2 is added, the stock row of A1 is already locked and no item is.
    EXPECT_TRUE(aggiunta.first().startsWith(QStringLiteral("1 0 "))) << visti.join(u'\n').toStdString();
    // At the last statement the count is still 1 stock row, since the other connection cannot see
    // the added one. Both items are held.
    EXPECT_TRUE(visti.last().startsWith(QStringLiteral("1 2 "))) << visti.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A2")), 1);
}

// A server writes a document's stock rows and items back by the place its locked read found
// them at. A row that has moved from there by the write (here moved by hand, on the same
// connection, just before it) fails the block instead of losing the change silently.
TEST_P(Progressivi, InBloccoUnaRigaSpostataPrimaDellaScritturaFallisce)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "rows are written by their place on a server only";
    causaliAcquistoVendita();
    articolo(QStringLiteral("A1"));
    articolo(QStringLiteral("A2"));
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                          "\"Quantità Scarichi\") VALUES ('000001', 'A1', '', 4), ('000001', 'A2', '', 1)"));
    const QList<RigaMagazzino> vendite{riga(QStringLiteral("002"), QStringLiteral("A1"), 2, 20),
                                       riga(QStringLiteral("002"), QStringLiteral("A2"), 1, 10)};
    // One case for each table written by position. The block must notice the move in the stock
    // rows and in the items alike.
    const struct
    {
        const char *nome;
        const char *sposta; // rewrites a row with its own values: a new version, elsewhere
    } casi[]
        = {{"stock row", "UPDATE \"Contabile Articoli\" SET \"Lotto\" = \"Lotto\" WHERE \"Codice Articolo\" = 'A2'"},
           {"item",
            "UPDATE \"Anagrafica Articoli\" SET \"Peso Lordo\" = \"Peso Lordo\" WHERE \"Codice Articolo\" = 'A2'"}};
    // Taken after the seeding; only its table part is compared, since a failing block adds an
    // error message.
    const auto prima = stato();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        bool spostata = false;
        ImpostaGuastoDiProva([&](const QString &sql) {
            // The write by position is recognised by this condition in its text, so the test
            // depends on how that statement is spelled. The spostata flag limits the move to the
            // first match.
            if (!spostata && sql.contains(QStringLiteral("\"ctid\" = ANY"))) {
                spostata = true;
                Query q(db);
                // The flag ends up true only if exactly one row was rewritten. Without that check
                // a move that hit nothing could go unnoticed.
                spostata = q.esegui(QString::fromUtf8(c.sposta), {}) && q.righeInteressate() == 1;
            }
            // The write itself is let through. The failure must come from the block finding fewer
            // rows than it read, not from a statement made to fail.
            return false;
        });
        DestinazioneProgressivi dove;
        dove.token = 7;
        bool riuscito = true;
        {
            // Leaving the scope without a commit takes back both the partial block and the row
            // moved by hand, so the next case starts from the same tables.
            TransazioneAzienda tr(db);
            riuscito = ApplicaMovimentiAProgressivi(db, vendite, false, dove);
        }
        ImpostaGuastoDiProva({});
        EXPECT_TRUE(spostata);
        EXPECT_FALSE(riuscito);
        EXPECT_EQ(stato().first, prima.first);
        avvisi.voci.clear();
    }
    // Left in place, the same block is written.
    TransazioneAzienda tr(db);
    // With no hook in place the same sales go through: 4 + 2 = 6 and 1 + 1 = 2. This shows that
    // the failures above came from the moved row alone.
    DestinazioneProgressivi dove;
    dove.token = 7;
    ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, vendite, false, dove));
    ASSERT_TRUE(tr.commit());
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 6);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A2")), 2);
}

// A read queued ahead by the caller hands its grouping to the block of its very rows only: rows
// the caller changed after queueing the read (its list then a copy of its own) or another list
// of the same keys move the stock by what they say now.
TEST_P(Progressivi, LetturaInFilaSoloPerLeSueRighe)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "reads are queued on a server only";
    causaliAcquistoVendita();
    articolo(QStringLiteral("A1"));
    articolo(QStringLiteral("A2"));
    esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                          "\"Quantità Scarichi\") VALUES ('000001', 'A1', '', 4), ('000001', 'A2', '', 1)"));
    const QList<RigaMagazzino> vendite{riga(QStringLiteral("002"), QStringLiteral("A1"), 2, 20),
                                       riga(QStringLiteral("002"), QStringLiteral("A2"), 1, 10)};
    // The expected total follows the quantity held when the block runs: 4 + 2 = 6 for the same
    // rows, 4 + 7 = 11 for the changed one, and 6 again for the equal list.
    const struct
    {
        const char *nome;
        double quantitaA1; // the first row's quantity when the block runs
        bool cambiata;     // changed in the caller's list after the read was queued
        bool copia;        // the block gets another list of equal rows
    } casi[] = {{"the same rows", 2, false, false},
                {"a row changed since", 7, true, false},
                {"an equal list", 2, false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QList<RigaMagazzino> righe = vendite;
        DestinazioneProgressivi dove;
        dove.token = 7;
        // Left uncommitted at the end of each case, so A1 starts again from 4.
        TransazioneAzienda tr(db);
        FilaPostgres fila(db);
        LetturaProgressiviInFila lettura;
        lettura.accoda(db, fila, righe, dove);
        // An index below zero would mean that the read never entered the queue, and the cases
        // would pass without testing the hand-over.
        ASSERT_GE(lettura.voce(), 0);
        // The queue has to run before the block, which looks for the result of the read in
        // lettura.
        ASSERT_TRUE(fila.esegui());
        // QList shares its storage between copies until one of them is written to. Changing an
        // element through righe therefore gives this list its own storage and leaves other holders
        // of the old one with the quantity 2.
        if (c.cambiata)
            righe[0].quantita = c.quantitaA1;
        QList<RigaMagazzino> altre;
        // The rows are appended one by one to get separate storage. Assigning the list would share
        // it, and the block would see the very rows that were queued.
        if (c.copia)
            for (const auto &r : std::as_const(righe))
                altre << r;
        // A plain pointer: lettura must stay alive until the block has returned, as it does within
        // this pass of the loop.
        dove.letturaInFila = &lettura;
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, c.copia ? altre : righe, false, dove));
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 4 + c.quantitaA1);
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A2")), 2);
        EXPECT_TRUE(avvisi.voci.isEmpty());
    }
}

// A statement that fails anywhere in a block: false, the error shown once, and the caller's
// rollback leaves every table as it was.
TEST_P(Progressivi, UnGuastoInBloccoNonLasciaNullaEDiceLErroreUnaVolta)
{
    Sessione::corrente().azienda.MovimentaPerLotti = true;
    const QList<RigaMagazzino> righe = righeConLotti();
    DestinazioneProgressivi dove;
    dove.token = 7;
    const auto prima = stato();
    // Counted instead of written down, so the test keeps covering each statement when the block
    // comes to issue more or fewer of them.
    int istruzioni = 0;
    {
        TransazioneAzienda tr(db);
        // A trial run that lets each statement through and counts it. It is not committed, so the
        // tables go back to the state in prima.
        ImpostaGuastoDiProva([&](const QString &) {
            ++istruzioni;
            return false;
        });
        const bool riuscito = ApplicaMovimentiAProgressivi(db, righe, false, dove);
        ImpostaGuastoDiProva({});
        ASSERT_TRUE(riuscito);
    }
    avvisi.voci.clear();
    // Guards the loop below: with a hook that counted nothing, the loop would never run and the
    // test would pass empty.
    ASSERT_GT(istruzioni, 3);
    for (int n = 1; n <= istruzioni; ++n) {
        SCOPED_TRACE(n);
        {
            TransazioneAzienda tr(db);
            int contate = 0;
            // Only the n-th statement fails; the later ones would succeed. The block must
            // therefore stop by itself and return false, instead of carrying on after the error.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            const bool riuscito = ApplicaMovimentiAProgressivi(db, righe, false, dove);
            ImpostaGuastoDiProva({});
            EXPECT_FALSE(riuscito);
        }
        // Read after the scope has closed, so it shows what the rollback left. The hook is already
        // cleared, or these queries would be counted too.
        const auto dopo = stato();
        EXPECT_EQ(dopo.first, prima.first);
        ASSERT_FALSE(dopo.second.isEmpty());
        // The error must come last, but it need not be the only message: the missing item may have
        // been announced before the statement that failed.
        EXPECT_TRUE(dopo.second.last().startsWith(QStringLiteral("Funzione Movimenta Magazzino:Errore non gestito.")))
            << dopo.second.last().toStdString();
        // Filtering by title counts only the errors, so one failure reported at two levels of the
        // call would be caught here.
        EXPECT_EQ(dopo.second.filter(QStringLiteral("Funzione Movimenta Magazzino")).size(), 1);
        avvisi.voci.clear();
        // One broken statement is likely to break the following ones too; stopping keeps the
        // report short.
        if (HasFailure())
            break;
    }
}

// Lots are registered in their own table even when the stock is not kept by lot, and a lot already
// on file is not overwritten by later movements.
TEST_P(Progressivi, Lotti)
{
    causale(QStringLiteral("001"), {{QStringLiteral("Qta Carichi"), QStringLiteral("+")}}, QStringLiteral("N"), true);
    articolo(QStringLiteral("ART"));
    // Sets the item's lot life to 30 days, from which the expiry date of a new lot is computed.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Giorni scadenza lotto\" = 30"));
    RigaMagazzino a = riga(QStringLiteral("001"), QStringLiteral("ART"), 2);
    a.lotto = QStringLiteral("A");
    // A copy of the first row that differs only in its lot, so the two meet or part by that field
    // alone.
    RigaMagazzino b = a;
    b.lotto = QStringLiteral("B");
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, a));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, b));
    // Without lots the rows meet in the empty lot, but the lots are still registered.
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART")), 4);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Lotti\"")), 2);
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Descrizione lotto\", \"Data Scadenza\" FROM \"Anagrafica Lotti\" WHERE "
                                "\"Lotto\" = 'A'"),
                 {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("Lotto: A"));
    // 30 days after 1 March 2024 is 31 March 2024.
    EXPECT_EQ(DialettoSql::dataDaDb(q.valore(1)).date(), QDate(2024, 3, 31));

    // From here on each lot has its own stock row. The 4 pieces already in the empty lot are not
    // moved, so A and B start from nothing and reach 2 each.
    Sessione::corrente().azienda.MovimentaPerLotti = true;
    // A description changed by hand makes an overwrite visible: if the next movement registered
    // the lot again, 'mia' would be lost.
    esegui(QStringLiteral("UPDATE \"Anagrafica Lotti\" SET \"Descrizione lotto\" = 'mia' WHERE \"Lotto\" = 'A'"));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, a));
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, b));
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART"), QStringLiteral("000001"), QStringLiteral("A")), 2);
    EXPECT_DOUBLE_EQ(numero(Carichi, QStringLiteral("ART"), QStringLiteral("000001"), QStringLiteral("B")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Lotti\" WHERE \"Descrizione lotto\" = 'mia'")), 1);
}

// With a working destination, the movement touches only the workstation's copies in the "Bak"
// tables, and the live stock and item stay as they were.
TEST_P(Progressivi, CopieDiLavoroSoltanto)
{
    causale(QStringLiteral("001"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
    articolo(QStringLiteral("ART"));
    // The item's copy is put there beforehand, while the stock copy is not: the movement has to
    // create that one itself, under the workstation's name.
    esegui(QStringLiteral(
        "INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\") VALUES ('P2', 'ART')"));
    DestinazioneProgressivi lavoro;
    lavoro.lavoro = true;
    // The copies are told apart by this name in "ClientName", so it must match the one on the
    // item's copy above.
    lavoro.postazione = QStringLiteral("P2");
    lavoro.token = 77;
    ASSERT_TRUE(
        ApplicaMovimentoAProgressivi(db, riga(QStringLiteral("001"), QStringLiteral("ART"), 2, 9), false, lavoro));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\"")), 0);
    // The live item keeps a cost of 0, while its copy below takes 9 / 2 = 4.5.
    EXPECT_DOUBLE_EQ(campoArticolo(QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("ART")).toDouble(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = 'P2' AND "
                                   "\"Quantità Carichi\" = 2")),
              1);
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Anagrafica Articoli Bak\" WHERE \"Ultimo Costo Acquisto\" = 4.5")),
              1);
}

// The kind of movement is derived from the operators: the column gives the direction and a "-"
// turns it round, so subtracting from the unloads counts as a load. A reason that touches neither
// loads nor unloads has no kind.
TEST_P(Progressivi, TipoMovimentoDellaCausale)
{
    causale(QStringLiteral("001"), {{QStringLiteral("Qta altri Carichi"), QStringLiteral("+")}});
    causale(QStringLiteral("002"), {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
    causale(QStringLiteral("003"), {{QStringLiteral("Qta altri Scarichi"), QStringLiteral("-")}});
    causale(QStringLiteral("004"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("+")}});
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("001")), QStringLiteral("CARICO"));
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("002")), QStringLiteral("SCARICO"));
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("003")), QStringLiteral("CARICO"));
    // With the third argument true, the same reason reads as an unload, so callers get opposite
    // answers for 003 depending on it.
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("003"), true), QStringLiteral("SCARICO"));
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("004")), QString());
    EXPECT_TRUE(avvisi.voci.isEmpty());
    // The result is empty for an unknown reason as well as for one with no direction. Only the
    // message tells the two apart.
    EXPECT_EQ(GetTipoMovimentoCausale(db, QStringLiteral("777")), QString());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("CODICE CAUSALE DI MAGAZZINO non in archivio."));
}

// Rows of one reason naming each stock row once, as a closing's openings: the set road leaves
// the stock rows, the items and the messages as the block does, for each kind of operator, on
// rows stored full, stored empty and not stored yet, an item not on file, a reversal, a key in
// another case; and undoes itself on a failure.
TEST_P(Progressivi, RigheUnicheComeInBlocco)
{
    // Four reasons divide the operators among them: plain additions, a mix of "-", "=" and "0", a
    // date being cleared, and no operator at all. Each is applied to the same rows by both roads.
    const QMap<QString, QString> giacenza{{QStringLiteral("Qta Giacenza Iniziale"), QStringLiteral("+")},
                                          {QStringLiteral("Valore Giacenza Iniziale"), QStringLiteral("+")}};
    const QMap<QString, QString> misti{{QStringLiteral("Qta Carichi"), QStringLiteral("-")},
                                       {QStringLiteral("Valore Carichi"), QStringLiteral("=")},
                                       {QStringLiteral("Qta Scarichi"), QStringLiteral("0")},
                                       {QStringLiteral("Qta Impegnato"), QStringLiteral("=")},
                                       {QStringLiteral("Valore Ordinato"), QStringLiteral("-")},
                                       {QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")}};
    const QMap<QString, QString> date{{QStringLiteral("Qta Altri Carichi"), QStringLiteral("+")},
                                      {QStringLiteral("Data Ultima Vendita"), QStringLiteral("0")}};
    causale(QStringLiteral("001"), giacenza);
    causale(QStringLiteral("002"), misti);
    causale(QStringLiteral("003"), date);
    causale(QStringLiteral("004"), {});
    articolo(QStringLiteral("A1"));
    articolo(QStringLiteral("A2"));
    QStringList colonne{QStringLiteral("\"Deposito\""),
                        QStringLiteral("\"Codice Articolo\""),
                        QStringLiteral("\"Lotto\"")};
    QStringList segni{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    // Takes the columns from the same list that the code under test uses, so the seeding follows
    // its order. The values below must be in that order: the totals first, then the two dates.
    for (const QString &c : TotaliMagazzino::colonne()) {
        colonne << QLatin1Char('"') + c + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    const QString inserisci = QStringLiteral("INSERT INTO \"Contabile Articoli\" (%1) VALUES (%2)")
                                  .arg(colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
    QVariantList pieno{QStringLiteral("000001"), QStringLiteral("A1"), QString(QLatin1String(""))};
    // Each total gets its own value, 1.25, 2.5, 3.75 and so on, so a column written from another
    // one's value would show. Multiples of a quarter are exact in binary and add no rounding of
    // their own.
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        pieno << 1.25 * (i + 1);
    pieno << QDate(2024, 3, 10) << QDate(2024, 2, 1);
    esegui(inserisci, pieno);
    QVariantList vuoto{QStringLiteral("000002"), QStringLiteral("A1"), QString(QLatin1String(""))};
    // The two extra places are the dates. A row full of nulls checks that an operator treats an
    // unset total alike on both roads.
    for (int i = 0; i < TotaliMagazzino::NumeroTotali + 2; ++i)
        vuoto << QVariant();
    esegui(inserisci, vuoto);
    // For a given reason the rows meet the full stock row through 'a1', the null one in deposit
    // 000002, and two that do not exist yet. One row has no quantity and one is -D. No two of them
    // name the same stock row, as the unique-row road requires.
    const auto righe = [](const QString &c) {
        RigaMagazzino stornata = riga(c, QStringLiteral("A2"), 2.5, 7.125, QDate(2024, 3, 5));
        stornata.storno = true;
        return QList<RigaMagazzino>{riga(c, QStringLiteral("a1"), 10, 100.555, QDate(2024, 3, 5)),
                                    riga(c, QStringLiteral("A1"), 4, 30, QDate(2024, 3, 5), QStringLiteral("000002")),
                                    riga(c, QStringLiteral("A1"), 0, 30, QDate(2024, 3, 5), QStringLiteral("000003")),
                                    riga(c, QStringLiteral("-D"), 1, 30, QDate(2024, 3, 5), QStringLiteral("000003")),
                                    stornata,
                                    riga(c, QStringLiteral("NUOVO"), 3, 9, QDate(2024, 3, 5), QStringLiteral("000003"))};
    };
    // Both functions take pointers to the rows, so the list must outlive the call. The temporary
    // list passed in the failure check at the end does, as it lives until the whole expression is
    // finished.
    const auto applica = [](DatabaseAzienda &d, const QList<RigaMagazzino> &r, bool uniche) {
        std::vector<const RigaMagazzino *> indirizzi;
        for (const auto &x : r)
            indirizzi.push_back(&x);
        return uniche ? ApplicaRigheUnicheAProgressivi(d, indirizzi) : ApplicaRigheAProgressivi(d, indirizzi);
    };
    const auto prima = stato();
    for (const QString c : {"001", "002", "003", "004"}) {
        const QList<RigaMagazzino> r = righe(c);
        decltype(stato()) uniche, inBlocco;
        // Each road works in its own transaction, undone at the end of the pass, and with the
        // messages cleared. Otherwise the second road would find NUOVO already on file and
        // announce nothing.
        for (const bool u : {true, false}) {
            avvisi.voci.clear();
            TransazioneAzienda tr(db);
            ASSERT_TRUE(applica(db, r, u)) << c.toStdString();
            (u ? uniche : inBlocco) = stato();
        }
        EXPECT_EQ(uniche.first, inBlocco.first) << c.toStdString();
        EXPECT_EQ(uniche.second, inBlocco.second) << c.toStdString();
        // Holds for reason 004 too: a missing item is created and announced even when no operator
        // applies to the row.
        EXPECT_EQ(uniche.second.size(), 1) << c.toStdString(); // the new item, announced
    }
    avvisi.voci.clear();
    // Compares the messages as well as the tables, hence the clearing just before it.
    EXPECT_EQ(stato(), prima);
    // Any statement failing leaves everything as it was.
    OgniIstruzioneGuasta(
        db,
        {QStringLiteral("Contabile Articoli"), QStringLiteral("Anagrafica Articoli")},
        [&] { return applica(db, righe(QStringLiteral("002")), true); },
        "righe uniche");
}

} // namespace

// The TEST_P bodies above run only through this instantiation, which supplies the engine returned
// by GetParam().
CORVELLA_SU_ENTRAMBI_I_MOTORI(Progressivi);

// The ledger's day reader: the text SQLite gives back and every other form read alike.
TEST(GiornoDaDb, FormeDelleDate)
{
    // Impossible days, such as 29 February 2023 or month 13, must give an invalid date instead of
    // rolling over into the next month. A time of day is cut off without rounding, so 23:59 stays
    // on its own day.
    struct Caso
    {
        QVariant valore;
        QDate atteso;
    } casi[] = {
        {QStringLiteral("2024-02-29 00:00:00"), QDate(2024, 2, 29)},
        {QStringLiteral("2024-03-01"), QDate(2024, 3, 1)},
        {QStringLiteral("2024-03-01T18:30:00"), QDate(2024, 3, 1)},
        {QStringLiteral(" 2024-03-02 10:00:00"), QDate(2024, 3, 2)}, // through the dialect
        {QStringLiteral("2023-02-29"), QDate()},
        {QStringLiteral("2024-13-01 00:00:00"), QDate()},
        {QStringLiteral(""), QDate()},
        {QVariant(QDate(2025, 12, 31)), QDate(2025, 12, 31)},
        {QVariant(QDateTime(QDate(2025, 1, 2), QTime(23, 59))), QDate(2025, 1, 2)},
        {QVariant(), QDate()},
    };
    // Two invalid dates compare equal, which lets the empty and the impossible values share this
    // one check.
    for (const Caso &c : casi)
        EXPECT_EQ(GiornoDaDb(c.valore), c.atteso) << c.valore.toString().toStdString();
}
