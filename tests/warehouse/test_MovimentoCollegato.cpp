/*
 * Exercises the linked movement, a second stock movement that a first one, the origin, asks for
 * through its reason. SetUp() seeds the reasons and items. The tests then get a proposal or build
 * a linked movement by hand, write it together with an origin, and read the tables back as strings
 * to compare rows, links and stock. Two tests fail each database statement in turn and compare a
 * snapshot taken before with one taken after, because origin and linked movement must be stored
 * together or not at all. When MovimentoMagazzino does the saving, the proposal has to be handed
 * to it before salva().
 */
#include "rules/ProvaMagazzino.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/ScritturaMovimenti.h"
#include "warehouse/MovimentoCollegato.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QSqlRecord>

namespace {

// Reason 010 unloads deposit 000001 and asks for a linked movement under reason 020, which loads
// deposit 000002 (its counterpart deposit) for a supplier.
class MovimentoCollegatoTest : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function alone, so
        // without this test the statements below would run on a database that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("010"), {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
        causale(QStringLiteral("020"), {{QStringLiteral("Qta Carichi"), QStringLiteral("+")}});
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Movimento Collegato\" = 1, \"Causale Collegata\" "
                              "= '020', \"Deposito Controparte\" = '000002' WHERE \"Codice Causale\" = '010'"));
        // Deposit 000009 differs from the 000002 set on reason 010, so the deposit in a proposal
        // tells which of the two reasons it was taken from.
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Deposito\" = '000009', \"controparte\" = 'F' "
                              "WHERE \"Codice Causale\" = '020'"));
        articolo(QStringLiteral("A1"));
        articolo(QStringLiteral("A2"));
    }

    // The origin: a plain movement of reason 010 with two rows.
    std::optional<qint32> origine()
    {
        // The result is the movement number: tests pass it to scrivi() as the origin and look it
        // up under "Numero Movimento".
        return SalvaMovimentoMagazzino(db,
                                       std::nullopt,
                                       {riga(QStringLiteral("010"), QStringLiteral("A1"), 3),
                                        riga(QStringLiteral("010"), QStringLiteral("A2"), 1)});
    }

    // A linked movement filled in by hand, so scrivi() can be tested apart from the proposal. The
    // first row works out as 3 x 10 = 30, less 10% = 27, less 5% = 25.65. Its VAT code 022 is
    // there to be dropped: the stored row must show none.
    static MovimentoCollegato collegato()
    {
        MovimentoCollegato m;
        m.causale = QStringLiteral("020");
        m.deposito = QStringLiteral("000002");
        m.dataRegistrazione = QDate(2024, 6, 3);
        m.tipoCliFor = QStringLiteral("F");
        RigaCollegata r;
        r.articolo = QStringLiteral("A1");
        r.quantita = 3;
        r.prezzo = 10;
        r.sconto1 = 10;
        r.sconto2 = 5;
        r.codiceIva = QStringLiteral("022");
        // The quantity is left at its default while the price is 4, so the stored row shows
        // whether the price is dropped when there is nothing to multiply.
        RigaCollegata zero;
        zero.articolo = QStringLiteral("A2");
        zero.prezzo = 4;
        m.righe = {r, zero};
        return m;
    }

    QStringList righeMovimento(qint32 numero)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Tipo documento\", \"Causale Magazzino\", \"Deposito\", "
                                    "\"Codice Articolo\", \"IMPORTO\", \"Prezzo Unitario\", \"1°sconto\", "
                                    "\"Codice IVA\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" "
                                    "= ? ORDER BY 1"),
                     {numero}));
        // One string per row, in row number order, so a whole movement compares as a single text.
        // The square brackets make a missing VAT code visible as [], and trimming gives blanks and
        // NULL the same look.
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 [%9]")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString(), q.valore(4).toString())
                     .arg(Valuta::daDb(q.valore(5)).testo(2))
                     .arg(q.valore(6).toDouble())
                     .arg(q.valore(7).toDouble())
                     .arg(q.valore(8).toString().trimmed());
        return r;
    }
    // Every row of the tables a save touches.
    QStringList fotografia()
    {
        // Each row becomes its table name followed by all its columns, read from the record
        // itself, so a column added to a table later is compared without a change here.
        QStringList righe;
        for (const char *t : {"Movimenti Magazzino", "Contabile Articoli", "Anagrafica Articoli"}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
            while (q.next()) {
                const QSqlRecord r = q.qt().record();
                QStringList v;
                for (int i = 0; i < r.count(); ++i)
                    v << r.value(i).toString();
                righe << QString::fromUtf8(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        }
        // The SELECT has no ORDER BY, so rows may come back in a different order each time;
        // sorting makes two snapshots differ by content alone. Duplicates stay in the list and
        // still count.
        righe.sort();
        return righe;
    }
    QVariant uno(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        return q.esegui(sql, valori) && q.next() ? q.valore(0) : QVariant();
    }
};

// No counterpart deposit on the origin reason: the linked reason's own deposit.
TEST_P(MovimentoCollegatoTest, PropostaDallaCausale)
{
    const auto p = MovimentiCollegati::proposta(db, QStringLiteral("010"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->causale, QStringLiteral("020"));
    EXPECT_EQ(p->deposito, QStringLiteral("000002"));
    // SetUp() writes F on reason 020, so the party type follows the linked reason, not the
    // origin's.
    EXPECT_EQ(p->tipoCliFor, QStringLiteral("F"));
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Deposito Controparte\" = NULL WHERE \"Codice "
                          "Causale\" = '010'"));
    EXPECT_EQ(MovimentiCollegati::proposta(db, QStringLiteral("010"))->deposito, QStringLiteral("000009"));
    // SetUp() asks for a linked movement on 010 and not on 020, so 020 has nothing to propose.
    // That is an ordinary answer: the next check wants no message for it.
    EXPECT_FALSE(MovimentiCollegati::proposta(db, QStringLiteral("020")).has_value());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// Price 10, quantity 3, discounts 10 and 5: value 25.65, unit price 8.55, no discount, no VAT
// code; a row of quantity 0 is carried with price 0. The origin's rows point at it, the stock
// moves.
TEST_P(MovimentoCollegatoTest, ScrittoECollegato)
{
    const auto o = origine();
    ASSERT_TRUE(o.has_value());
    const auto n = MovimentiCollegati::scrivi(db, collegato(), *o);
    ASSERT_TRUE(n.has_value()) << db.ultimoErrore().descrizione.toStdString();
    // The discounts are folded into the unit price, 25.65 / 3 = 8.55, which is why the discount
    // column reads 0.
    EXPECT_EQ(righeMovimento(*n).join(u'/').toStdString(),
              "0 M 020 000002 A1 25.65 8.55 0 []/1 M 020 000002 A2 0.00 0 0 []");
    // Both rows of the origin must carry the new number, hence 2: the link is kept on each row,
    // not once per movement.
    EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND "
                                 "\"NumeroMovimentoColl\" = ?"),
                  {*o, *n})
                  .toInt(),
              2);
    // The origin works on deposit 000001, so the 3 loaded in 000002 can come from the linked
    // movement alone.
    EXPECT_EQ(uno(QStringLiteral("SELECT \"Quantità Carichi\" FROM \"Contabile Articoli\" WHERE \"Deposito\" = "
                                 "'000002' AND \"Codice Articolo\" = 'A1'"))
                  .toDouble(),
              3);
}

// An empty grid is refused with a message and nothing is written.
TEST_P(MovimentoCollegatoTest, GrigliaVuotaRifiutata)
{
    const auto o = origine();
    ASSERT_TRUE(o.has_value());
    // Taken after the origin is stored, so the final comparison also proves that the origin's rows
    // received no link.
    const QStringList prima = fotografia();
    MovimentoCollegato m = collegato();
    m.righe.clear();
    EXPECT_FALSE(MovimentiCollegati::scrivi(db, m, *o).has_value());
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Il movimento collegato non ha righe: indicare almeno una riga.")});
    EXPECT_EQ(fotografia(), prima);
}

// The origin and its linked movement in one transaction: failing any statement of the two
// writes nothing at all.
TEST_P(MovimentoCollegatoTest, UnGuastoInQualunqueIstruzioneNonScriveNulla)
{
    bool riuscito = false;
    // n is the statement made to fail. If a save issues 12 statements, rounds 1 to 12 each break
    // one of them, and in round 13 the count never reaches n, nothing fails and the save must go
    // through, which ends the loop. The limit of 1000 stops a save that never succeeds.
    for (int n = 1; n < 1000 && !riuscito; ++n) {
        const QStringList prima = fotografia();
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        {
            // As the saving window does: any failed statement of its own stops the save.
            TransazioneAzienda tr(db);
            // origine() could return a number although one of its statements failed; comparing the
            // failure counter before and after catches that case too.
            const quint64 falliti = IstruzioniFallite();
            const auto o = origine();
            // The order of the conditions matters: each one is evaluated only if those before it
            // held, so commit() is reached only when both movements were written. Otherwise the
            // block ends uncommitted and the origin must vanish as well.
            riuscito = o && IstruzioniFallite() == falliti && MovimentiCollegati::scrivi(db, collegato(), *o)
                       && tr.commit();
        }
        // Cleared before the snapshot below, so that the snapshot's own queries run with no
        // failure set.
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n << " failed and the save went through";
            ASSERT_EQ(fotografia(), prima) << "statement " << n;
        }
    }
    // Without this check the test would also pass if every round up to the limit had failed.
    EXPECT_TRUE(riuscito);
}

// The movement engine's own save of a new movement with the linked movement its window was
// answered with: the proposal takes the rows' values as plain prices; failing any statement of
// the save writes nothing; the save that goes through writes both and links the origin.
TEST_P(MovimentoCollegatoTest, SalvataggioDelMovimentoConIlCollegato)
{
    // Used for the proposal and again for every save attempt, so the proposal always matches the
    // rows being saved.
    const auto prepara = [](MovimentoMagazzino &m) {
        m.azzera();
        TestataMovimento &t = m.testata();
        t.causale = QStringLiteral("010");
        t.deposito = QStringLiteral("000001");
        t.dataRegistrazione = QDate(2024, 6, 3);
        t.numeroDocumento = 44;
        t.serie = QStringLiteral("B");
        RigaMovimento a;
        a.riga.articolo = QStringLiteral("A1");
        a.riga.quantita = 3;
        a.riga.importo = Valuta::daDouble(25.65);
        a.riga.codiceIva = QStringLiteral("022");
        a.libero2 = QStringLiteral("x");
        RigaMovimento zero;
        zero.riga.articolo = QStringLiteral("A2");
        zero.riga.importo = Valuta::daDouble(4);
        m.righe() = {a, zero};
    };
    MovimentoMagazzino m(db, 5);
    prepara(m);
    // The proposal is made from the rows in memory, before the origin is saved or numbered.
    const auto p = MovimentiCollegati::daMovimento(db, m.testata(), m.righe());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->causale, QStringLiteral("020"));
    EXPECT_EQ(p->deposito, QStringLiteral("000002"));
    EXPECT_EQ(p->dataRegistrazione, QDate(2024, 6, 3));
    EXPECT_EQ(p->numeroDocumento, 44);
    EXPECT_EQ(p->serie, QStringLiteral("B"));
    EXPECT_EQ(p->numeroPrevisto, 2) << "the origin takes number 1 first";
    ASSERT_EQ(p->righe.size(), 2);
    // The proposal starts from the row's value, 25.65 / 3 = 8.55. The second row has a value of 4
    // but quantity 0, so no division is possible and its price must be 0.
    EXPECT_DOUBLE_EQ(p->righe.at(0).prezzo, 8.55);
    EXPECT_EQ(p->righe.at(0).libero2, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(p->righe.at(1).prezzo, 0) << "quantity 0: price 0";

    bool riuscito = false;
    for (int n = 1; n < 1000 && !riuscito; ++n) {
        // A new object each round, so nothing a failed save left in memory can carry over into the
        // next.
        MovimentoMagazzino o(db, 5);
        prepara(o);
        o.impostaCollegato(p);
        const QStringList prima = fotografia();
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = o.salva();
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n << " failed and the save went through";
            ASSERT_EQ(fotografia(), prima) << "statement " << n;
            continue;
        }
        ASSERT_TRUE(riuscito);
        const qint32 collegato = o.testata().numeroMovimentoCollegato;
        EXPECT_GT(collegato, o.testata().numero);
        // The same rows as in ScrittoECollegato, reached here from a value of 25.65 with no
        // discounts instead of a price and two discounts.
        EXPECT_EQ(righeMovimento(collegato).join(u'/').toStdString(),
                  "0 M 020 000002 A1 25.65 8.55 0 []/1 M 020 000002 A2 0.00 0 0 []");
        EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                     "AND \"NumeroMovimentoColl\" = ?"),
                      {o.testata().numero, collegato})
                      .toInt(),
                  2);
        // Saved again: the link stays, no second linked movement.
        ASSERT_TRUE(o.salva());
        // Origin and linked movement make 2 distinct numbers; a second linked movement would make
        // 3.
        EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\"")).toInt(),
                  2);
        // The minimum over the origin's rows is enough: a row whose link went back to 0 would pull
        // it below the linked number.
        EXPECT_EQ(uno(QStringLiteral("SELECT MIN(\"NumeroMovimentoColl\") FROM \"Movimenti Magazzino\" WHERE "
                                     "\"Numero Movimento\" = ?"),
                      {o.testata().numero})
                      .toInt(),
                  collegato);
    }
    EXPECT_TRUE(riuscito);
}

// An origin whose reason stores no row holds its number nowhere in the ledger: the linked
// movement still takes the next one, and its rows never point at themselves.
TEST_P(MovimentoCollegatoTest, OrigineSenzaRigheNonCedeIlSuoNumero)
{
    causale(QStringLiteral("011"), {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")}}, QStringLiteral("M"));
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Movimento Collegato\" = 1, \"Causale Collegata\" "
                          "= '020' WHERE \"Codice Causale\" = '011'"));
    MovimentoMagazzino o(db, 5);
    o.testata().causale = QStringLiteral("011");
    o.testata().deposito = QStringLiteral("000001");
    o.testata().dataRegistrazione = QDate(2024, 6, 3);
    RigaMovimento r;
    r.riga.articolo = QStringLiteral("A1");
    r.riga.quantita = 2;
    r.riga.importo = Valuta::daDouble(20);
    o.righe() = {r};
    o.impostaCollegato(MovimentiCollegati::daMovimento(db, o.testata(), o.righe()));
    ASSERT_TRUE(o.salva()) << avvisi.testi().join(u'/').toStdString();
    // The origin still receives a number in its header although no row is stored under it. Taking
    // the next number from the ledger alone would give that same number to the linked movement.
    EXPECT_EQ(o.testata().numeroMovimentoCollegato, o.testata().numero + 1);
    EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?"),
                  {o.testata().numero})
                  .toInt(),
              0);
    // COALESCE counts NULL and 0 alike as no link. Were both movements to share a number, linking
    // the origin's rows would hit this row instead.
    EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND "
                                 "COALESCE(\"NumeroMovimentoColl\", 0) = 0"),
                  {o.testata().numeroMovimentoCollegato})
                  .toInt(),
              1);
}

} // namespace

// TEST_P only defines the tests; they run once they are instantiated with parameters, which is
// left to this macro.
CORVELLA_SU_ENTRAMBI_I_MOTORI(MovimentoCollegatoTest);
