/*
 * Fulfils customer commitments and supplier orders on a test database and checks what this leaves
 * in the order rows, the movement ledger and the stock totals. A case writes a document with
 * ordine, loads its open quantities with caricaOrdine, edits the grid rows as a user would and
 * confirms them with AggiornaQtaEvasa. Successful confirmations are compared with the ledger
 * through evaseComeIMovimenti and progressiviComeIlRicalcolo, refused or failed ones with a
 * snapshot from istantanea. The plain test at the end is the body of a second process, started
 * twice by the two-workstation case.
 */
#include "rules/ProvaMagazzino.h"

#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/CaricoScaricoOrdImp.h"
#include "documents/VarLotti.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"
#include "support/Righe.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

// Scarico fulfils customer commitments, Carico supplier orders. The helper ordine compares its
// mode with the first and treats anything else as a supplier order.
const QString Scarico = CaricoScaricoOrdImp::ScaricoImpegno;
const QString Carico = CaricoScaricoOrdImp::CaricoOrdine;

// One row of a test document, before ordine turns it into a ledger row. Quantities are in the
// row's own unit.
struct RigaOrdine
{
    RigaOrdine(const QString &a, double q, double i, double e = 0, double m = 1, const QString &l = {})
        : articolo(a)
        , quantita(q)
        , importo(i)
        , evasa(e)
        , moltiplicatore(m)
        , lotto(l)
    {}
    QString articolo;
    double quantita;
    // Value of the whole row, not a unit price: 10 pieces at 100 with 8 fulfilled must load as 2
    // pieces worth 20.
    double importo;
    // Quantity fulfilled before the test starts. ordine stores it with no fulfilment movement
    // behind it, so a document that starts above 0 cannot be checked with evaseComeIMovimenti.
    double evasa;
    // Divides a quantity to bring it to the base unit: 24 with a multiplier of 12 is 2. A 0 counts
    // as 1.
    double moltiplicatore;
    QString lotto;
};

// Commitments take reason 050 (committed +), supplier orders 060 (ordered +); their fulfilment
// reasons 051/061 take the quantity off again, 052/062 unload and load the stock.
class CaricoScaricoTest : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this test the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("050"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("+")}});
        causale(QStringLiteral("051"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("-")}});
        causale(QStringLiteral("052"),
                {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Scarichi"), QStringLiteral("+")}});
        causale(QStringLiteral("060"), {{QStringLiteral("Qta  Ordinato"), QStringLiteral("+")}});
        causale(QStringLiteral("061"), {{QStringLiteral("Qta  Ordinato"), QStringLiteral("-")}});
        causale(QStringLiteral("062"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")}});
        // The link from the reason of an order to the reason of its fulfilment: 050 leads to 051,
        // 060 to 061. Without its row here a confirmation is refused, which
        // CausaleEvasioneMancanteNonScriveNulla provokes by deleting the second one.
        esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                              "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                              "('050', '051', '052', '052', '052'), ('060', '061', '062', '062', '062')"));
        articolo(QStringLiteral("A1"));
        articolo(QStringLiteral("A2"));
    }

    // An order (or commitment) header and its movement of rows, applied to the stock.
    qint32 ordine(const QString &modo, qint64 numero, const QString &serie, const QList<RigaOrdine> &righe)
    {
        const bool impegno = modo == Scarico;
        const QString tabella = impegno ? QStringLiteral("Impegni da Clienti") : QStringLiteral("Ordini a Fornitori");
        // The checks in this helper are EXPECT because a GoogleTest ASSERT returns without a
        // value, which does not compile in a function that returns the movement number.
        EXPECT_TRUE(inserisciRiga(db,
                                  tabella,
                                  {{QStringLiteral("Numero"), double(numero)},
                                   {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie},
                                   {QStringLiteral("data"), QDate(2024, 3, 1)},
                                   {QStringLiteral("Deposito"), QStringLiteral("000001")},
                                   {QStringLiteral("Tipo cli/for"), impegno ? QStringLiteral("C") : QStringLiteral("F")},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta l'Una")},
                                   {QStringLiteral("Causale Magazzino"),
                                    impegno ? QStringLiteral("050") : QStringLiteral("060")}}));
        // The header record does not hold this number. Header and rows have the document number
        // and the series in common, and the tests use the movement number to find the rows again.
        const qint32 movimento = GetNuovoNumeroMovimento(db).value_or(0);
        QList<RigaMagazzino> scritte;
        for (int i = 0; i < righe.size(); ++i) {
            const RigaOrdine &o = righe.at(i);
            RigaMagazzino r = riga(impegno ? QStringLiteral("050") : QStringLiteral("060"),
                                   o.articolo,
                                   o.quantita,
                                   o.importo);
            r.numeroMovimento = movimento;
            // Row numbers start from 0, so the position in the list passed in is also the row
            // number given to evasa and the one expected in rigaOI.
            r.numeroRiga = i;
            r.numero = numero;
            // A null series is stored as an empty text, as in the header: a Null in the column
            // would never satisfy the equality on Serie in evaseComeIMovimenti.
            r.serie = serie.isNull() ? QStringLiteral("") : serie;
            r.tipoDocumento = impegno ? QStringLiteral("I") : QStringLiteral("O");
            r.moltiplicatore = o.moltiplicatore;
            r.quantitaEvasa = o.evasa;
            r.lotto = o.lotto;
            scritte << r;
        }
        EXPECT_TRUE(InserisciRigheMagazzino(db, scritte));
        // The stock takes the full quantity even when part of the row starts as fulfilled: a row
        // of 10 with 8 fulfilled adds 10 to the committed total, not 2.
        EXPECT_TRUE(ApplicaMovimentiAProgressivi(db, scritte));
        return movimento;
    }

    QVariant evasa(qint32 movimento, int riga)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Quantità Evasa\" FROM \"Movimenti Magazzino\" WHERE "
                                            "\"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                             {movimento, riga}));
        return q.next() ? q.valore(0) : QVariant();
    }

    // The rows of the four tables a confirmation can touch, one text per row with the table name
    // in front. Two equal lists mean that nothing was added, removed or changed in them between
    // the two calls.
    QStringList istantanea()
    {
        QStringList righe;
        for (const char *t : {"Movimenti Magazzino", "Contabile Articoli", "Impegni da Clienti", "Ordini a Fornitori"}) {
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
        // The SELECT has no ORDER BY, so the database may return the same rows in another order;
        // sorting keeps that from looking like a change.
        righe.sort();
        return righe;
    }

    // The stock totals as stored and as a replay of the ledger gives them.
    void progressiviComeIlRicalcolo()
    {
        QStringList colonne;
        // The list is cut to its first NumeroTotali names, and these are quoted because names such
        // as Quantità Scarichi contain a blank.
        for (const auto &c : TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali))
            colonne << QLatin1Char('"') + c + QLatin1Char('"');
        const auto leggi = [&] {
            QStringList v;
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", %1 FROM "
                                                "\"Contabile Articoli\" ORDER BY 1, 2, 3")
                                     .arg(colonne.join(QStringLiteral(", "))),
                                 {}));
            while (q.next()) {
                QStringList r;
                bool mosso = false;
                for (int i = 0; i < colonne.size() + 3; ++i) {
                    // The first three columns are the key and stay text. The totals are rounded to
                    // six decimals, since a replay may add them in another order: 0.1 + 0.2 gives
                    // 0.30000000000000004, which must equal 0.3.
                    const double n = i < 3 ? 0 : std::round(q.valore(i).toDouble() * 1e6) / 1e6;
                    mosso = mosso || n != 0;
                    r << (i < 3 ? q.valore(i).toString() : QString::number(n));
                }
                // Rows whose totals are all zero are left out on both sides, so a stock row that
                // stands at zero before the rebuild and is absent after it makes no difference.
                if (mosso)
                    v << r.join(QLatin1Char('|'));
            }
            return v;
        };
        // The live totals have to be read before the rebuild, which writes its own into the same
        // table. After this helper the database holds the rebuilt totals, so it is called last in
        // the tests.
        const QStringList vivi = leggi();
        ASSERT_TRUE(RicostruisciProgressivi(db));
        EXPECT_EQ(leggi(), vivi);
    }

    // Every order and commitment row: its fulfilled quantity against the sum of the fulfilment
    // movements that name it, converted into the row's unit.
    void evaseComeIMovimenti()
    {
        // The inner sum takes reasons 051 and 061 alone: the load or unload movement names the
        // same order row and would count the quantity twice. Movements with the reversal note
        // count as negative.
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral(
                                 "SELECT o.\"Tipo documento\", o.\"Numero\", o.\"Serie\", o.\"Numero Riga\", "
                                 "o.\"Quantità Evasa\", o.\"moltiplicatore\", "
                                 "(SELECT SUM(CASE WHEN e.\"Note movimento\" = 'STORNO EVASIONE PREC. AUTOM.' THEN -1 "
                                 "ELSE 1 END * e.\"Quantità\" / "
                                 "CASE WHEN e.\"moltiplicatore\" = 0 THEN 1 ELSE e.\"moltiplicatore\" END) "
                                 "FROM \"Movimenti Magazzino\" e WHERE "
                                 "e.\"Causale Magazzino\" IN ('051', '061') AND e.\"Tipo Orim\" = o.\"Tipo documento\" "
                                 "AND e.\"Numero Orim\" = o.\"Numero\" AND e.\"Serie Orim\" = o.\"Serie\" "
                                 "AND e.\"Riga Orim\" = o.\"Numero Riga\") "
                                 "FROM \"Movimenti Magazzino\" o WHERE o.\"Tipo documento\" IN ('O', 'I')"),
                             {}));
        int righe = 0;
        while (q.next()) {
            ++righe;
            // Null and 0 both read as 0 here and become 1, so that the product below does not wipe
            // out the sum.
            const double ro = q.valore(5).toDouble() == 0 ? 1 : q.valore(5).toDouble();
            // A movement of 4 with multiplier 2 is 2 base units, and on an order row with
            // multiplier 6 it must show as 12 fulfilled. A row with no movements has a Null sum,
            // read as 0.
            EXPECT_NEAR(q.valore(4).toDouble(), q.valore(6).toDouble() * ro, 1e-6)
                << q.valore(0).toString().toStdString() << q.valore(1).toLongLong() << "/" << q.valore(3).toInt();
        }
        // With no order rows the loop would check nothing and the helper would pass.
        EXPECT_GT(righe, 0);
    }
};

// A commitment fulfilled in part, over, in another unit and with a row typed by hand.
TEST_P(CaricoScaricoTest, ScaricoDaImpegnoRigaPerRiga)
{
    // The three rows leave 2, 25 and 5 open. The first and the third share an article but not a
    // lot, so the stock figures of A1 further down add up both.
    const qint32 m = ordine(Scarico,
                            7,
                            QStringLiteral("A"),
                            {{QStringLiteral("A1"), 10, 100, 8},
                             {QStringLiteral("A2"), 30, 300, 5},
                             {QStringLiteral("A1"), 5, 50, 0, 1, QStringLiteral("L1")}});
    // ordine wrote 0 in this row. Null has to count as nothing fulfilled, both in the residual
    // offered and when the quantity is raised.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = NULL WHERE "
                                         "\"Numero Movimento\" = ? AND \"Numero Riga\" = 2"),
                          {m}));
    CaricoScaricoOrdImp e(db, Scarico, 77);
    TestataCaricoScarico t;
    QList<RigaCaricoScarico> righe;
    // The series is asked for in lower case with a trailing blank and must still find the document
    // stored under A.
    ASSERT_EQ(e.caricaOrdine(7, QStringLiteral("a "), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
    EXPECT_EQ(t.tipoCliFor, QStringLiteral("C"));
    EXPECT_EQ(t.ragioneSociale, QStringLiteral("Ditta l'Una"));
    ASSERT_EQ(righe.size(), 3);
    // Still open: 10 - 8, 30 - 5, and 5 with a Null fulfilled quantity; value pro rata.
    EXPECT_EQ(righe.at(0).quantita, 2);
    EXPECT_EQ(righe.at(0).valore, Valuta::daIntero(20));
    EXPECT_EQ(righe.at(1).quantita, 25);
    EXPECT_EQ(righe.at(2).quantita, 5);
    // These two fields tie a grid row to its order row: through them the confirmation knows which
    // fulfilled quantity to raise.
    EXPECT_EQ(righe.at(2).rigaOI, 2);
    EXPECT_EQ(righe.at(2).numeroOI, 7);

    // 3 of the first (one over what was open), 24 in a unit of 12 for the second, the third with
    // another lot, and a row typed by hand; expenses 10 over a value of 100.
    righe[0].quantita = 3;
    righe[0].valore = Valuta::daIntero(30);
    righe[1].quantita = 24;
    righe[1].moltiplicatore = 12;
    righe[1].valore = Valuta::daIntero(40);
    righe[2].valore = Valuta::daIntero(20);
    righe[2].lotto = QStringLiteral("G1");
    // As if the order row's lot had changed since the grid read it: the fulfilment takes the
    // stored one.
    ASSERT_EQ(righe.at(2).lottoLetto, std::optional<QString>(QStringLiteral("L1")));
    righe[2].lottoLetto = QStringLiteral("L9");
    // A row typed by hand has no order behind it. It is still written in both movements, with 0 as
    // order number, and raises no fulfilled quantity.
    RigaCaricoScarico mano;
    mano.articolo = QStringLiteral("A2");
    mano.quantita = 1;
    mano.valore = Valuta::daIntero(10);
    righe << mano;
    t.causale = QStringLiteral("052");
    t.spese = Valuta::daIntero(10);
    // Reading the next number does not use it up: the first movement written by the confirmation
    // is expected to be n itself.
    const qint32 n = GetNuovoNumeroMovimento(db).value_or(0);
    t.numeroMovimento = n - 1; // a stale number shown: the next free one is taken
    ASSERT_TRUE(e.AggiornaQtaEvasa(t, righe));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();

    // 8 + 3 gives 11, one over the 10 ordered. The second row gets 5 + 24 / 12 = 7, as its own
    // multiplier is 1, and the third 0 + 5.
    EXPECT_EQ(evasa(m, 0).toDouble(), 11);
    EXPECT_EQ(evasa(m, 1).toDouble(), 7);
    EXPECT_EQ(evasa(m, 2).toDouble(), 5);
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Causale Magazzino\", "
                                "\"IMPORTO\", \"Prezzo Unitario\", \"lotto\", \"Numero Orim\", \"Tipo documento\", "
                                "\"Descrizione Causale\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" >= ? "
                                "ORDER BY 1, 2"),
                 {n}));
    // Movement numbers are printed as their distance from n, so the expected texts do not depend
    // on how many movements the database already holds.
    QStringList scritte;
    while (q.next())
        scritte << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(q.valore(0).toInt() - n)
                       .arg(q.valore(1).toInt())
                       .arg(q.valore(2).toString())
                       .arg(Valuta::daDb(q.valore(3)).testo(2))
                       .arg(q.valore(4).toDouble())
                       .arg(q.valore(5).toString())
                       .arg(q.valore(6).toLongLong())
                       .arg(q.valore(7).toString())
                       .arg(q.valore(8).toString());
    // The expenses of 10 are spread over a value of 30 + 40 + 20 + 10 = 100, so values grow by a
    // tenth: 30 becomes 33, 40 becomes 44. The price is per base unit: 33 / 3 = 11, 44 / (24 / 12)
    // = 22, 22 / 5 = 4.4. The first movement carries the lot typed in the grid, G1, and the second
    // the stored L1, so that the commitment is taken off the lot it was made on.
    EXPECT_EQ(scritte,
              (QStringList{QStringLiteral("0/0 052 33.00 11  7 M Causale 052"),
                           QStringLiteral("0/1 052 44.00 22  7 M Causale 052"),
                           QStringLiteral("0/2 052 22.00 4.4 G1 7 M Causale 052"),
                           QStringLiteral("0/3 052 11.00 11  0 M Causale 052"),
                           QStringLiteral("1/0 051 33.00 11  7 M Causale 051"),
                           QStringLiteral("1/1 051 44.00 22  7 M Causale 051"),
                           QStringLiteral("1/2 051 22.00 4.4 L1 7 M Causale 051"),
                           QStringLiteral("1/3 051 11.00 11  0 M Causale 051")}));
    // Committed: 10 + 5 less 3 + 5 fulfilled; unloaded 3 + 5.
    EXPECT_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("A1")), 7);
    EXPECT_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 8);
    // The commitment header carries this window's stamp.
    const auto marca = LeggiMarca(db,
                                  {QStringLiteral("Impegni da Clienti"),
                                   {QStringLiteral("Numero"), QStringLiteral("Serie")},
                                   {7.0, QStringLiteral("A")}});
    ASSERT_TRUE(marca);
    // 77 is the window token given to the constructor above.
    EXPECT_EQ(marca->hWnd, 77);
    progressiviComeIlRicalcolo();
}

// Two windows hold one commitment, loaded with the same residuals. Part unloaded in each, both
// count while the rows have room; what the second window still offers of a residual that the
// first has used up is refused whole, nothing written, and the stock is not unloaded twice.
TEST_P(CaricoScaricoTest, DueFinestreNonScaricanoDueVolteLoStessoResiduo)
{
    const qint32 m = ordine(Scarico,
                            8,
                            QStringLiteral("A"),
                            {{QStringLiteral("A1"), 10, 100}, {QStringLiteral("A2"), 5, 50}});
    // An ASSERT inside this lambda leaves the lambda and not the test, so the size of the first
    // list is checked again after the three loads.
    const auto carica = [&](CaricoScaricoOrdImp &e, TestataCaricoScarico &t, QList<RigaCaricoScarico> &righe) {
        ASSERT_EQ(e.caricaOrdine(8, QStringLiteral("A"), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
        t.causale = QStringLiteral("052");
    };
    CaricoScaricoOrdImp prima(db, Scarico, 71), seconda(db, Scarico, 72), terza(db, Scarico, 73);
    TestataCaricoScarico t1, t2, t3;
    QList<RigaCaricoScarico> r1, r2, r3;
    carica(prima, t1, r1);
    carica(seconda, t2, r2);
    carica(terza, t3, r3);
    ASSERT_EQ(r1.size(), 2);

    // 4 of the first row in each of two windows: room for both.
    QList<RigaCaricoScarico> parte1{r1.at(0)}, parte2{r2.at(0)};
    parte1[0].quantita = 4;
    parte2[0].quantita = 4;
    ASSERT_TRUE(prima.AggiornaQtaEvasa(t1, parte1));
    // This window was loaded when 10 were open and now finds 6. Its 4 still fit, so the older
    // residual alone is no reason to refuse.
    ASSERT_TRUE(seconda.AggiornaQtaEvasa(t2, parte2));
    EXPECT_EQ(evasa(m, 0).toDouble(), 8);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();

    // The third window still offers 10 and 5: the first row has 2 left, so nothing goes.
    const QStringList prime = istantanea();
    // The second row on its own would fit, with 5 offered and 5 open. It must not be written
    // either, because a confirmation goes through whole or not at all.
    EXPECT_FALSE(terza.AggiornaQtaEvasa(t3, r3));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("L'ordine/impegno è stato evaso nel frattempo da un'altra finestra o "
                                               "postazione: nessun movimento è stato registrato.\nPulire la videata e "
                                               "richiamare il documento da evadere.")))
        << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(istantanea(), prime);

    // Loaded again it offers what is left, and over-fulfilling on purpose stays the user's choice.
    avvisi.azzera();
    // Loading into the same list replaces its rows, otherwise the first would still show the old
    // 10.
    carica(terza, t3, r3);
    EXPECT_EQ(r3.at(0).quantita, 2);
    EXPECT_EQ(r3.at(1).quantita, 5);
    // 6 against 5 open is accepted, unlike the 10 against 2 above: here nobody has changed the
    // residual since this window loaded it, so the excess comes from the user.
    r3[1].quantita = 6;
    ASSERT_TRUE(terza.AggiornaQtaEvasa(t3, r3));
    EXPECT_EQ(evasa(m, 0).toDouble(), 10);
    EXPECT_EQ(evasa(m, 1).toDouble(), 6);
    // 4 + 4 + 2 unloaded, with no trace of the refused 10.
    EXPECT_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 10);
    evaseComeIMovimenti();
    progressiviComeIlRicalcolo();
}

// An unload asks a server the same statements for 40 commitment rows as for 4: the order rows'
// fulfilled quantities raised in a set statement that takes their multipliers where they stand,
// beside the rows and stock written in sets. SQLite keeps a prepared statement per row for each.
// Order rows with a multiplier of 2, 1, 0 or none (the last two count as 1).
TEST_P(CaricoScaricoTest, ScaricoConIstruzioniCheNonCresconoConLeRighe)
{
    // Number of statements of one confirmation, by number of rows.
    QMap<int, quint64> istruzioni;
    for (const int quante : {4, 40}) {
        SCOPED_TRACE(quante);
        QList<RigaOrdine> righeOrdine;
        // Rows alternate between two articles, so both sizes touch the same stock rows and a
        // difference in the count comes from the order and ledger rows.
        for (int i = 0; i < quante; ++i)
            righeOrdine.append(
                {i % 2 ? QStringLiteral("A2") : QStringLiteral("A1"), 10, 100, 0, QList<double>{2, 1, 0}.at(i % 3)});
        // The row count doubles as the document number, which keeps the two commitments apart.
        const qint32 m = ordine(Scarico, quante, QStringLiteral("A"), righeOrdine);
        // ordine cannot write a Null multiplier because the field is a double, so row 1 is changed
        // afterwards.
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"moltiplicatore\" = NULL WHERE "
                                             "\"Numero Movimento\" = ? AND \"Numero Riga\" = 1"),
                              {m}));
        CaricoScaricoOrdImp e(db, Scarico, 77);
        TestataCaricoScarico t;
        QList<RigaCaricoScarico> righe;
        ASSERT_EQ(e.caricaOrdine(quante, QStringLiteral("A"), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
        ASSERT_EQ(righe.size(), quante);
        for (RigaCaricoScarico &r : righe)
            r.quantita = 4;
        t.causale = QStringLiteral("052");
        // The counter is read right before and right after the confirmation, so the load and the
        // checks on the rows stay out of the count.
        const quint64 prima = IstruzioniEseguite();
        ASSERT_TRUE(e.AggiornaQtaEvasa(t, righe));
        istruzioni[quante] = IstruzioniEseguite() - prima;
        // 4 of 10 fulfilled on every row, in the order row's own unit whatever its multiplier.
        for (int i = 0; i < quante; ++i)
            EXPECT_EQ(evasa(m, i).toDouble(), 4) << i;
    }
    if (GetParam() == MotoreDb::Postgres)
        EXPECT_EQ(istruzioni[40], istruzioni[4]);
    else
        // A row: its multiplier read and its fulfilled quantity raised; its two ledger rows.
        EXPECT_LE(istruzioni[40], istruzioni[4] + 36 * 4);
    progressiviComeIlRicalcolo();
}

// A reason missing from the fulfilment reasons stops before anything is written.
TEST_P(CaricoScaricoTest, CausaleEvasioneMancanteNonScriveNulla)
{
    esegui(QStringLiteral("DELETE FROM \"Causali evasione\" WHERE \"Causale ord/imp\" = '060'"));
    ordine(Carico, 3, QString(), {{QStringLiteral("A1"), 10, 100}});
    CaricoScaricoOrdImp e(db, Carico);
    TestataCaricoScarico t;
    QList<RigaCaricoScarico> righe;
    ASSERT_EQ(e.caricaOrdine(3, QString(), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
    t.causale = QStringLiteral("062");
    // Taken after the load, so the comparison covers the confirmation alone.
    const QStringList prima = istantanea();
    EXPECT_FALSE(e.AggiornaQtaEvasa(t, righe));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Causale evasione 060 non trovata."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Ricerca causale evasione"));
    EXPECT_EQ(istantanea(), prima);

    // The warning of the refusal has to go first, because the check below wants the message of the
    // failed load to be the one in the list.
    avvisi.azzera();
    EXPECT_EQ(e.caricaOrdine(4, QString(), t, righe), CaricoScaricoOrdImp::EsitoOrdine::NonTrovato);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Ordine/Impegno non trovato")});
}

// A header reason that stores no movement ("M"): the stock and the fulfilled quantities move all
// the same, and no ledger row is written.
TEST_P(CaricoScaricoTest, CausaleCheNonMemorizzaMuoveSoloMagazzinoEdEvase)
{
    // No totals are passed for this reason, yet the unloaded quantities below are expected to move
    // by 4 and 6.
    causale(QStringLiteral("053"), {}, QStringLiteral("M"));
    const qint32 m = ordine(Scarico, 5, QString(), {{QStringLiteral("A1"), 10, 100}, {QStringLiteral("A2"), 6, 60}});
    CaricoScaricoOrdImp e(db, Scarico, 3);
    TestataCaricoScarico t;
    QList<RigaCaricoScarico> righe;
    ASSERT_EQ(e.caricaOrdine(5, QString(), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
    righe[0].quantita = 4;
    righe[1].quantita = 6;
    t.causale = QStringLiteral("053");
    ASSERT_TRUE(e.AggiornaQtaEvasa(t, righe));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(m, 0).toDouble(), 4);
    EXPECT_EQ(evasa(m, 1).toDouble(), 6);
    // With no ledger rows to add up, neither of the two ledger comparisons can hold here, so the
    // figures are checked one by one: A1 has 10 - 4 = 6 still committed.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'M'")), 0);
    EXPECT_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("A1")), 6);
    EXPECT_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A1")), 4);
    EXPECT_EQ(numero(QStringLiteral("Quantità Scarichi"), QStringLiteral("A2")), 6);
}

// The confirmation failed at each of its statements in turn: nothing written, then it goes through.
TEST_P(CaricoScaricoTest, UnGuastoInQualunqueIstruzioneNonScriveNulla)
{
    const qint32 m = ordine(Carico,
                            3,
                            QStringLiteral("B"),
                            {{QStringLiteral("A1"), 10, 100}, {QStringLiteral("A2"), 4, 40, 1}});
    // The same object, header and rows serve for every attempt, so a failed confirmation must also
    // leave them fit to be confirmed again.
    CaricoScaricoOrdImp e(db, Carico, 5);
    TestataCaricoScarico t;
    QList<RigaCaricoScarico> righe;
    ASSERT_EQ(e.caricaOrdine(3, QStringLiteral("B"), t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
    t.causale = QStringLiteral("062");
    bool riuscito = false;
    int n = 1;
    // Each round lets one more statement through before the failure. If a confirmation has 20
    // statements, rounds 1 to 20 fail and round 21 succeeds, which ends the loop with n at 22. The
    // limit of 500 stops a confirmation that never succeeds.
    for (; n < 500 && !riuscito; ++n) {
        const QStringList prima = istantanea();
        int contate = 0;
        // Called for each statement, it makes the one numbered n fail and lets the later ones
        // pass.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = e.AggiornaQtaEvasa(t, righe);
        // Removed before the snapshot, whose own queries would otherwise be counted, and before
        // contate, which the lambda holds by reference, goes out of scope.
        ImpostaGuastoDiProva({});
        // Fewer statements than n means that the failure was never reached, and the round is an
        // ordinary confirmation.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n << " failed and the confirmation went through";
            ASSERT_EQ(istantanea(), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    // Success in round 5 leaves n at 6, so this asks for at least four statements that were failed
    // in turn.
    EXPECT_GT(n, 5);
    EXPECT_EQ(evasa(m, 0).toDouble(), 10);
    // The row started with 1 fulfilled and 3 open. A total of 4 shows that the failed rounds added
    // nothing.
    EXPECT_EQ(evasa(m, 1).toDouble(), 4);
    progressiviComeIlRicalcolo();
}

// Random loads and unloads, partial, over, in other units and by hand, on orders whose rows
// hold another unit: the fulfilled quantities follow the fulfilment movements and the stock
// follows the ledger.
TEST_P(CaricoScaricoTest, InvarianteSuSequenzeCasuali)
{
    // A fixed seed repeats the same sequence on each run, so the step named in a failure can be
    // reached again. Adding or moving a draw changes what follows it.
    QRandomGenerator caso(4141);
    struct Documento
    {
        QString modo;
        qint64 numero;
        QString serie;
    };
    QList<Documento> documenti;
    for (int d = 0; d < 4; ++d) {
        const QString modo = d % 2 ? Carico : Scarico;
        QList<RigaOrdine> righe;
        // The middle row has a multiplier of 6 and the others 1, so the conversion between units
        // is tested in both directions. Rows start with nothing fulfilled, as evaseComeIMovimenti
        // requires.
        for (int r = 0; r < 3; ++r)
            righe << RigaOrdine{r % 2 ? QStringLiteral("A2") : QStringLiteral("A1"),
                                double(5 + caso.bounded(20)),
                                double(10 + caso.bounded(200)),
                                0,
                                r == 1 ? 6.0 : 1.0};
        documenti << Documento{modo, 10 + d, d < 2 ? QString() : QStringLiteral("S")};
        ordine(modo, 10 + d, documenti.last().serie, righe);
    }
    for (int passo = 0; passo < 24; ++passo) {
        SCOPED_TRACE(passo);
        const Documento &d = documenti.at(caso.bounded(documenti.size()));
        CaricoScaricoOrdImp e(db, d.modo, 9);
        TestataCaricoScarico t;
        QList<RigaCaricoScarico> righe;
        ASSERT_EQ(e.caricaOrdine(d.numero, d.serie, t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
        QList<RigaCaricoScarico> griglia;
        for (RigaCaricoScarico r : righe) {
            if (caso.bounded(4) == 0)
                continue; // dropped from the grid
            // The upper bound is excluded: a residual of 5 gives 0 to 7, so some rows move nothing
            // and others go over. The unit drawn next can raise the excess further, as 7 single
            // units are 42 on a row with multiplier 6.
            r.quantita = caso.bounded(int(r.quantita) + 3);
            r.moltiplicatore = QList<double>{1, 2, 12}.at(caso.bounded(3));
            griglia << r;
        }
        if (caso.bounded(3) == 0) {
            RigaCaricoScarico mano;
            mano.articolo = QStringLiteral("A1");
            mano.quantita = 1 + caso.bounded(3);
            mano.valore = Valuta::daIntero(5);
            griglia << mano;
        }
        t.causale = d.modo == Scarico ? QStringLiteral("052") : QStringLiteral("062");
        // About one confirmation in five also sets this flag. The comparison after it must hold
        // either way, with reversal movements counted as negative.
        t.storno = caso.bounded(5) == 0;
        ASSERT_TRUE(e.AggiornaQtaEvasa(t, griglia));
        evaseComeIMovimenti();
        // Now and then the fulfilled quantities of a document set by hand.
        if (caso.bounded(3) == 0) {
            VarLotti v(db, 9);
            TestataVarLotti tv;
            QList<RigaVarLotti> rv;
            ASSERT_TRUE(v.Localizza_Record(d.modo == Scarico ? QStringLiteral("I") : QStringLiteral("O"),
                                           d.numero,
                                           d.serie,
                                           tv,
                                           rv));
            for (RigaVarLotti &r : rv)
                if (caso.bounded(2) == 0)
                    r.evasa = caso.bounded(int(r.quantita) + 1);
            ASSERT_TRUE(v.AggiornaQtaEvasa(tv, rv));
            // The comparison holds after a correction by hand only if VarLotti also writes
            // fulfilment movements for the difference.
            evaseComeIMovimenti();
        }
    }
    // Steps that go over the residual must raise no warning either, since each one loads the
    // document just before confirming it.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    progressiviComeIlRicalcolo();
}

// Confirmations made by each of the two programs. The child loop and the expected totals both use
// it.
constexpr int GiriScarico = 6;

// Two programs (two workstations) unload one each of the same commitment row at once.
TEST_P(CaricoScaricoTest, DuePostazioniNonPerdonoIncrementi)
{
    // 100 pieces against the 12 that the two programs unload together: the residual never runs
    // short, so a confirmation has no reason to be refused.
    const qint32 m = ordine(Scarico, 1, QString(), {{QStringLiteral("A1"), 100, 1000}});
    // The directory where the two programs wait for each other has to exist before either starts.
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        // Both processes are started before the first wait, otherwise they would run one after the
        // other.
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaScaricoImpegno.*"));
    }
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        // The exit code is not enough: a child that skipped its test would also end with 0. The
        // printed count shows that its confirmations went through.
        EXPECT_TRUE(uscita.contains(QStringLiteral("SCARICHI %1").arg(GiriScarico))) << uscita.toStdString();
        delete p;
    }
    EXPECT_EQ(evasa(m, 0).toDouble(), 2 * GiriScarico);
    // Two movements of one row per confirmation, no number shared.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'M'")),
              4 * GiriScarico);
    // Two programs by 6 confirmations by 2 movements make 24 rows. As many distinct numbers as
    // rows means that no two movements took the same one.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\" "
                                   "WHERE \"Tipo documento\" = 'M'")),
              4 * GiriScarico);
    evaseComeIMovimenti();
    progressiviComeIlRicalcolo();
}

// A TEST_P case runs only when its suite is instantiated with parameters, here the database
// engines.
CORVELLA_SU_ENTRAMBI_I_MOTORI(CaricoScaricoTest);

} // namespace

// The other program of the two-workstation test: runs only when the test above starts it.
TEST(ProgrammaScaricoImpegno, ScaricaUnoAllaVolta)
{
    // Empty in a normal run of the test program, where this case skips itself.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    // There is no fixture here, so the session values that the confirmation works with, such as
    // the workstation and the decimals of amounts, are set by hand.
    Sessione &s = Sessione::corrente();
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    // Both programs stop here before the loop. Otherwise one could finish its rounds before the
    // other has opened the database, and they would never compete.
    AttendiAltraPostazione(*figlio, QStringLiteral("scarico"));
    int fatti = 0;
    for (int i = 0; i < GiriScarico; ++i) {
        // A new object with a new token in each round acts as a window opened afresh, and the load
        // that follows reads the residual again.
        CaricoScaricoOrdImp e(db, Scarico, NuovoTokenFinestra(db));
        TestataCaricoScarico t;
        QList<RigaCaricoScarico> righe;
        if (e.caricaOrdine(1, QString(), t, righe) != CaricoScaricoOrdImp::EsitoOrdine::Trovato || righe.isEmpty()) {
            // The round is lost but the loop goes on: the final count then stays below 6 and the
            // parent test fails, with this text in its output.
            printf("CARICAMENTO %s\n", qPrintable(db.ultimoErrore().descrizione));
            continue;
        }
        // The other program may confirm between this load and the save. The increment must then be
        // added to the quantity stored at that moment, otherwise one of the two would be lost.
        righe[0].quantita = 1;
        t.causale = QStringLiteral("052");
        if (e.AggiornaQtaEvasa(t, righe.mid(0, 1)))
            ++fatti;
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // The parent test looks for this text, so its wording must match on both sides.
    printf("SCARICHI %d\n", fatti);
    fflush(stdout);
}
