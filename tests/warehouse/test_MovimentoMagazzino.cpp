/*
 * Checks the life of a stock movement in MovimentoMagazzino: saving, loading, changing and
 * deleting it, and what each step does to the ledger, the stock totals and the last prices. Most
 * tests fill a movement with prepara(), save it and compare the tables through string snapshots or
 * single totals. Another check rebuilds the totals from the ledger and expects the ones kept live
 * to agree. Further tests cover typed numbers, two windows on one movement, document rows, NUL
 * characters and amounts out of range, where a refused operation must leave the tables as they
 * were.
 */
#include "rules/ProvaMagazzino.h"

#include "core/db/ControlloIstruzioni.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/UltimiPrezzi.h"
#include "support/Righe.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/MovimentoCollegato.h"
#include "warehouse/RigheMovimento.h"
#include "warehouse/TerminaleBarcode.h"

#include <QSqlRecord>

namespace {

class MovimentoTest : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Shared by reasons 001 and 009, so the two move the same totals and differ in one point:
        // 009, created with "M", stores no rows in the ledger.
        const QMap<QString, QString> carico = {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                                               {QStringLiteral("Valore Carichi"), QStringLiteral("+")}};
        causale(QStringLiteral("001"), carico);
        causale(QStringLiteral("002"),
                {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Scarichi"), QStringLiteral("+")}});
        causale(QStringLiteral("009"), carico, QStringLiteral("M"));
        articolo(QStringLiteral("A1"));
        articolo(QStringLiteral("A2"));
        // The customer prepara() books its movements against; the last price of A1 is read back
        // for this code.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta Uno")},
                                   {QStringLiteral("Gestione ultimi prezzi"), 1}}));
    }

    // valore is the value of the whole row, and the price is derived from it: 10 pieces worth 50
    // give 5. Quantity 0, as in a descriptive row, gives price 0 instead of a division by zero.
    static RigaMovimento rigaMov(const QString &articolo, double quantita, double valore, double moltiplicatore = 1)
    {
        RigaMovimento r;
        r.riga.articolo = articolo;
        r.riga.descrizione = QStringLiteral("Descrizione ") + articolo;
        r.riga.quantita = quantita;
        r.riga.moltiplicatore = moltiplicatore;
        r.riga.importo = Valuta::daDouble(valore);
        r.prezzo = quantita == 0 ? 0 : valore / quantita;
        // The trailing blank is deliberate data: the rows importi() expects have "L2" without it,
        // so it must be gone by the time the row is read back.
        r.libero2 = QStringLiteral("L2 ");
        return r;
    }

    // A customer's load of two items with a descriptive row and 15.00 of expenses to spread.
    void prepara(MovimentoMagazzino &m)
    {
        m.azzera();
        TestataMovimento &t = m.testata();
        t.causale = QStringLiteral("001");
        t.deposito = QStringLiteral("000001");
        t.dataRegistrazione = QDate(2024, 5, 2);
        t.tipoCliFor = QStringLiteral("C");
        t.controparte = QStringLiteral("000001");
        t.ragioneSociale = QStringLiteral("Ditta Uno");
        t.commesso = QStringLiteral("000007");
        t.spese = Valuta::daDouble(15);
        m.righe() = {rigaMov(QStringLiteral("A1"), 4, 100),
                     rigaMov(QStringLiteral("-D"), 0, 0),
                     rigaMov(QStringLiteral("A2"), 10, 50, 2)};
    }

    // Stored amounts by row: value, unit price, quantity.
    QStringList importi()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"IMPORTO\", "
                                            "\"Prezzo Unitario\", \"Quantità\", \"Libero2\", \"Commesso\" "
                                            "FROM \"Movimenti Magazzino\" ORDER BY 1, 2"),
                             {}));
        // Amounts print with two decimals, while price and quantity print as plain doubles, so the
        // expected texts read 110.00 but 27.5.
        QStringList righe;
        while (q.next())
            righe << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                         .arg(q.valore(0).toInt())
                         .arg(q.valore(1).toInt())
                         .arg(Valuta::daDb(q.valore(2)).testo(2))
                         .arg(q.valore(3).toDouble())
                         .arg(q.valore(4).toDouble())
                         .arg(q.valore(5).toString(), q.valore(6).toString());
        return righe;
    }

    // Stock totals by deposit, item and lot, as stored and as a replay of the ledger gives them.
    void progressiviComeIlRicalcolo()
    {
        // The totals the operators move by "+" and "-"; the dates and last cost depend on order.
        QStringList colonne;
        // The slice relies on colonne() listing these totals first; anything after the first
        // NumeroTotali columns is left out of the comparison.
        for (const auto &c : TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali))
            colonne << QLatin1Char('"') + c + QLatin1Char('"');
        // Run twice, on the totals kept live and on the rebuilt ones, so both lists have the same
        // columns, order and number format.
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
                    // Columns 0 to 2 are the key (deposit, item, lot); from 3 on they are totals,
                    // and one that is not zero is enough to keep the row.
                    mosso = mosso || (i >= 3 && q.valore(i).toDouble() != 0);
                    // QString::number() writes six significant digits, so tiny rounding
                    // differences between adding and subtracting live and replaying the ledger do
                    // not count as a mismatch.
                    r << (i < 3 ? q.valore(i).toString() : QString::number(q.valore(i).toDouble()));
                }
                // A row every movement of which is gone holds zeros; the replay has no row.
                if (mosso)
                    v << r.join(QLatin1Char('|'));
            }
            return v;
        };
        // Must be read before the rebuild, which replaces the stored totals. After this helper the
        // table holds the rebuilt values.
        const QStringList vivi = leggi();
        ASSERT_TRUE(RicostruisciProgressivi(db));
        EXPECT_EQ(leggi(), vivi);
    }

    // Covers the last prices besides ledger, totals and items, so a save that writes a price it
    // should not is noticed. The rows are sorted because the SELECT gives them in no fixed order.
    QStringList istantanea()
    {
        QStringList righe;
        for (const char *t : {"Movimenti Magazzino", "Contabile Articoli", "Anagrafica Articoli", "Ultimi prezzi"}) {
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
        righe.sort();
        return righe;
    }
};

// Expenses spread by value, unit price per first unit; then ten loads and saves change nothing
// stored, and the progressives always equal the rebuild from the ledger.
TEST_P(MovimentoTest, DieciCicliLascianoGliImportiEIProgressivi)
{
    MovimentoMagazzino m(db, 5);
    prepara(m);
    // The same object keeps the number it was given, and every later load in this test goes by
    // that number.
    ASSERT_TRUE(m.salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_GT(m.testata().numero, 0);
    const QString n = QString::number(m.testata().numero);
    // 15.00 over 150.00: 10.00 to the first row, 5.00 to the third; 110 / 4 and 55 x 2 / 10.
    const QStringList attesi = {n + QStringLiteral("/0 110.00 27.5 4 L2 000007"),
                                n + QStringLiteral("/1 0.00 0 0 L2 000007"),
                                n + QStringLiteral("/2 55.00 11 10 L2 000007")};
    ASSERT_EQ(importi(), attesi);
    // Stock is kept in the first unit: 10 / 2 = 5.
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A2")), 5) << "10 in a unit of 2";
    // The last price is the one entered, 100 / 4 = 25, not the 27.5 that includes the share of the
    // expenses.
    EXPECT_DOUBLE_EQ(GetUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("A1")), 25);
    const QStringList prima = istantanea(); // the rebuild clears the stamps: taken before it
    progressiviComeIlRicalcolo();

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // A new object in each cycle, so the values really come from the tables. Were the expenses
        // spread again at each save, the first row would climb above 110 from one cycle to the
        // next.
        MovimentoMagazzino l(db, 5);
        ASSERT_EQ(l.carica(m.testata().numero), MovimentoMagazzino::EsitoCaricamento::Caricato);
        ASSERT_EQ(l.righe().size(), 3);
        EXPECT_EQ(l.righe().at(0).riga.importo, Valuta::daDouble(110)) << "the stored value, nothing re-applied";
        EXPECT_EQ(l.testata().commesso, QStringLiteral("000007"));
        ASSERT_TRUE(l.salva());
        EXPECT_EQ(l.testata().numero, m.testata().numero);
    }
    EXPECT_EQ(istantanea().join(QLatin1Char('\n')).toStdString(), prima.join(QLatin1Char('\n')).toStdString())
        << "untouched rows write no new last price either";
    progressiviComeIlRicalcolo();

    MovimentoMagazzino e(db, 5);
    ASSERT_EQ(e.carica(m.testata().numero), MovimentoMagazzino::EsitoCaricamento::Caricato);
    // Deleting has to take the quantities back out of the totals as well as remove the rows. The
    // totals row may stay behind with zeros, which the last comparison skips.
    ASSERT_TRUE(e.elimina());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 0);
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 0);
    progressiviComeIlRicalcolo();
}

// New, changed and deleted movements, each failed at every statement in turn: nothing written.
TEST_P(MovimentoTest, UnGuastoInQualunqueIstruzioneNonScriveNulla)
{
    MovimentoMagazzino base(db, 5);
    prepara(base);
    ASSERT_TRUE(base.salva());

    enum Operazione { Nuovo, Modifica, Eliminazione };
    // The operations build on each other: the new movement stays in the ledger, the change alters
    // the base movement, and the deletion then removes the base as changed.
    for (Operazione op : {Nuovo, Modifica, Eliminazione}) {
        SCOPED_TRACE(int(op));
        bool riuscito = false;
        for (int n = 1; n < 1000 && !riuscito; ++n) {
            MovimentoMagazzino m(db, 5);
            if (op == Nuovo) {
                prepara(m);
            } else {
                ASSERT_EQ(m.carica(base.testata().numero), MovimentoMagazzino::EsitoCaricamento::Caricato);
                // The change touches several paths in one save: another reason turns the load into
                // an unload, a removed row shifts A2 from index 2 to 1, and a new row is added at
                // the end.
                if (op == Modifica) {
                    m.testata().causale = QStringLiteral("002");
                    m.righe().removeAt(1);
                    m.righe().append(rigaMov(QStringLiteral("A1"), 2, 30));
                }
            }
            const QStringList prima = istantanea();
            int contate = 0;
            // Set after the movement is loaded or filled, so n counts the statements of the save
            // or deletion and not those of carica().
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = op == Eliminazione ? m.elimina() : m.salva();
            ImpostaGuastoDiProva({});
            // The count reaches n only if the nth statement was issued and failed. A round that
            // ends with a lower count had no failure and must be the one that succeeds.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n << " failed and the change went through";
                ASSERT_EQ(istantanea(), prima) << "statement " << n;
            }
        }
        EXPECT_TRUE(riuscito);
        // The round that went through must also leave totals that agree with the ledger, after
        // each of the three operations.
        progressiviComeIlRicalcolo();
    }
}

// A reason that stores nothing moves the stock only; re-saving a stored movement under it
// reverses and deletes its rows.
TEST_P(MovimentoTest, CausaleCheNonMemorizza)
{
    MovimentoMagazzino m(db);
    prepara(m);
    m.testata().causale = QStringLiteral("009");
    ASSERT_TRUE(m.salva());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 0);
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 4);
    MovimentoMagazzino l(db);
    // With no row in the ledger the number leads to nothing, so loading it reports a new movement.
    EXPECT_EQ(l.carica(m.testata().numero), MovimentoMagazzino::EsitoCaricamento::Nuovo);

    MovimentoMagazzino s(db);
    prepara(s);
    ASSERT_TRUE(s.salva());
    // 4 from the movement without rows plus 4 from this stored one.
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 8);
    ASSERT_EQ(l.carica(s.testata().numero), MovimentoMagazzino::EsitoCaricamento::Caricato);
    l.testata().causale = QStringLiteral("009");
    // A1 is taken out of the rows in memory, so its 4 can be reversed only from the stored rows: 8
    // - 4 = 4. A2 goes 5 + 5 - 5 + 5 = 10, since its row is reversed and then applied again under
    // 009.
    l.righe().removeAt(0);
    ASSERT_TRUE(l.salva());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 0) << "the old rows go";
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 4) << "old rows reversed";
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A2")), 10) << "5 + 5 again";
}

TEST_P(MovimentoTest, NumeroDigitato)
{
    MovimentoMagazzino m(db);
    prepara(m);
    ASSERT_TRUE(m.salva());
    // Saving a second time keeps the number, so the next free one is a single step further on.
    ASSERT_TRUE(m.salva());
    const qint32 prossimo = m.testata().numero + 1;
    struct Caso
    {
        qint32 digitato, atteso;
        bool avviso;
    } casi[] = {{0, prossimo, false},
                {-3, prossimo, false},
                {1, 1, false},
                {prossimo, prossimo, false},
                {prossimo + 5, prossimo, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        avvisi.azzera();
        EXPECT_EQ(m.numeroDigitato(c.digitato), c.atteso);
        EXPECT_EQ(avvisi.testi(),
                  c.avviso ? QStringList{QStringLiteral("Il numero di movimento deve essere progressivo all'ultimo "
                                                        "numero inserito.\nIl nuovo numero di movimento è ")
                                         + QString::number(prossimo)}
                           : QStringList());
    }
}

// Two windows on one movement: the later save asks before overwriting the other's; declined it
// writes nothing, accepted it reverses what is stored now (not what it loaded). A delete asks too.
TEST_P(MovimentoTest, MovimentoVariatoDaUnAltraFinestra)
{
    MovimentoMagazzino base(db, 5);
    prepara(base);
    ASSERT_TRUE(base.salva());
    const qint32 n = base.testata().numero;
    // Both windows load the movement with quantity 4. Once b saves 6, what a holds in memory no
    // longer matches the table.
    MovimentoMagazzino a(db, 5), b(db, 6);
    ASSERT_EQ(a.carica(n), MovimentoMagazzino::EsitoCaricamento::Caricato);
    ASSERT_EQ(b.carica(n), MovimentoMagazzino::EsitoCaricamento::Caricato);
    b.righe()[0].riga.quantita = 6;
    ASSERT_TRUE(b.salva()) << "its own stamps: no question";
    EXPECT_TRUE(avvisi.testi().isEmpty());
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 6);

    a.righe()[0].riga.quantita = 9;
    const QStringList prima = istantanea();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(a.salva());
    // Tells a save given up by the user from one that failed.
    EXPECT_TRUE(a.rinunciato());
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                         "Si desidera proseguire sovrascrivendo le variazioni?")});
    EXPECT_EQ(istantanea(), prima);
    EXPECT_FALSE(a.elimina()) << "the delete asks as well";
    EXPECT_EQ(istantanea(), prima);

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The reversal has to start from the stored 6, giving 6 - 6 + 9 = 9; reversing the 4 that this
    // window loaded would leave 11.
    ASSERT_TRUE(a.salva());
    EXPECT_EQ(avvisi.testi().size(), 1);
    EXPECT_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("A1")), 9) << "6 reversed, 9 applied";
    progressiviComeIlRicalcolo();
    avvisi.azzera();
    // After overwriting, the window must hold the stamps of its own save, otherwise it would ask
    // about its own change.
    ASSERT_TRUE(a.salva()) << "its own stamps again";
    EXPECT_TRUE(avvisi.testi().isEmpty());
}

// Rows of a document open in the window but are neither saved nor deleted from it.
TEST_P(MovimentoTest, RigheDiDocumentoRifiutate)
{
    // The row is inserted directly, with number and type D set by hand, to get a document's row
    // into the ledger without going through the window.
    RigaMagazzino r = riga(QStringLiteral("002"), QStringLiteral("A1"), 3, 30);
    r.numeroMovimento = 40;
    r.tipoDocumento = QStringLiteral("D");
    ASSERT_TRUE(InserisciRigaMagazzino(db, r));
    const QStringList prima = istantanea();
    MovimentoMagazzino m(db);
    ASSERT_EQ(m.carica(40), MovimentoMagazzino::EsitoCaricamento::Caricato);
    EXPECT_FALSE(m.salva());
    EXPECT_FALSE(m.elimina());
    EXPECT_EQ(istantanea(), prima);
    // One message for the refused save and one for the refused deletion.
    EXPECT_EQ(avvisi.testi().size(), 2);
    EXPECT_TRUE(avvisi.testi().value(0).startsWith(QStringLiteral("Documento con testata.")));
}

// A NUL inside a read code: the save names the row and writes nothing, new or stored movement.
TEST_P(MovimentoTest, CarattereNulNominaLaRiga)
{
    const QStringList vuoto = istantanea();
    MovimentoMagazzino m(db);
    prepara(m);
    // Index 2 is reported as row 3: the message counts from 1 and includes the descriptive row.
    // The NUL itself is shown as a question mark.
    m.righe()[2].riga.articolo = QStringLiteral("A2") + QChar(0) + QStringLiteral("X");
    EXPECT_FALSE(m.salva());
    EXPECT_EQ(istantanea(), vuoto);
    ASSERT_EQ(avvisi.testi().size(), 1);
    EXPECT_TRUE(avvisi.testi().at(0).contains(QStringLiteral("La riga 3 (articolo \"A2?X\")")))
        << avvisi.testi().at(0).toStdString();

    prepara(m);
    ASSERT_TRUE(m.salva());
    // Now the movement exists, so a refusal must also leave its old rows and totals in place, not
    // just avoid adding new ones.
    const QStringList salvato = istantanea();
    m.righe()[0].riga.descrizione = QStringLiteral("Vite") + QChar(0);
    avvisi.azzera();
    EXPECT_FALSE(m.salva());
    EXPECT_EQ(istantanea(), salvato);
    ASSERT_EQ(avvisi.testi().size(), 1);
    EXPECT_TRUE(avvisi.testi().at(0).contains(QStringLiteral("La riga 1 (articolo \"A1\")")));
}

// Amounts computed beyond the currency's range (about 922 thousand billion): each writer of
// stock rows refuses them with "Errore di OVERFLOW!" and stores nothing (it stored 0 before);
// the stock progressives, kept as numbers, keep such a value.
TEST_P(MovimentoTest, ImportiFuoriIntervalloRifiutatiMaiZero)
{
    const ContestoRigaMovimento contesto;
    // An empty valore means the amount must be refused. In the third case each factor fits but 2 x
    // 9e14 = 1.8e15 does not, so the product is what counts; 9e14 fits with either sign.
    const struct
    {
        double quantita, prezzo;
        std::optional<double> valore;
    } valori[] = {{1234567890123456, 1, {}}, {1e15, 1, {}}, {2, 9e14, {}}, {1, 9e14, 9e14}, {-1, 9e14, -9e14}};
    for (const auto &v : valori) {
        SCOPED_TRACE(v.quantita);
        const auto r = ValoreRigaMovimento(contesto, v.quantita, Valuta::daDouble(v.prezzo), 0, 0);
        ASSERT_EQ(r.has_value(), v.valore.has_value());
        if (r) {
            EXPECT_EQ(*r, Valuta::daDouble(*v.valore));
        }
    }

    // The largest raw amount: with four decimals kept in a 64-bit integer it is about
    // 922337203685477.58.
    const Valuta massimo = Valuta::daGrezzo(std::numeric_limits<std::int64_t>::max());
    const struct
    {
        const char *nome;
        std::function<bool()> scrivi; // true: the writer reported success
    } casi[] = {
        {"MovimentoConSpese",
         [&] {
             MovimentoMagazzino m(db, 5);
             prepara(m);
             // The row is already at the limit, so any positive share of the 15.00 of expenses
             // takes it over.
             m.righe()[0].riga.importo = massimo; // the expenses' share goes beyond
             return m.salva();
         }},
        {"MovimentoCollegato",
         [&] {
             MovimentoCollegato c;
             c.causale = QStringLiteral("001");
             c.deposito = QStringLiteral("000001");
             c.dataRegistrazione = QDate(2024, 6, 3);
             RigaCollegata r;
             r.articolo = QStringLiteral("A1");
             r.quantita = 1e15;
             r.prezzo = 1;
             c.righe = {r};
             return MovimentiCollegati::scrivi(db, c, 0).has_value();
         }},
        {"RipristinoImpegnato",
         [&] {
             RigaMagazzino r;
             r.causale = QStringLiteral("001");
             r.deposito = QStringLiteral("000001");
             r.articolo = QStringLiteral("A1");
             r.quantita = 2;
             // The quantity and the price are each within range; their product, 1.8e15, is not.
             r.prezzoUnitario = 9e14;
             return ScriviMovimentoMagazzino(db, QStringLiteral("Prova"), r, 900, 0, {}, {}, {}, {});
         }},
        {"Letture",
         [&] {
             LetturaArticolo l;
             l.codice = QStringLiteral("A1");
             l.quantita = 1e15;
             l.articolo.prezzo = 1;
             // This writer only turns readings into rows in memory, so its refusal is an empty
             // result.
             return RigheMovimentoDaLetture(contesto, {l}, QStringLiteral("Prova")).has_value();
         }},
    };
    // Read once before the loop: no case may move the stock, so the same figure must hold after
    // each of them.
    const double caricato = numero(QStringLiteral("Valore Carichi"), QStringLiteral("A1"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Clears the messages of the case before, so the overflow message has to come from this
        // one.
        avvisi.azzera();
        EXPECT_FALSE(c.scrivi());
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Errore di OVERFLOW!"))) << avvisi.testi().join(u'/').toStdString();
        EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0);
        EXPECT_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("A1")), caricato);
    }

    // The largest amount at half the exchange rate: twice the range, kept as it is, not 0.
    RigaMagazzino r;
    r.causale = QStringLiteral("001");
    r.deposito = QStringLiteral("000001");
    r.articolo = QStringLiteral("A1");
    r.quantita = 1;
    r.importo = massimo;
    // The value is divided by the exchange rate: 922337203685477.58 / 0.5 = 1844674407370955.2.
    // That is beyond an amount's range but not beyond a double's, and the totals are doubles.
    r.cambio = 0.5;
    ASSERT_TRUE(ApplicaMovimentoAProgressivi(db, r));
    // Near 1.8e15 neighbouring doubles are 0.25 apart, so the comparison needs a tolerance.
    EXPECT_NEAR(numero(QStringLiteral("Valore Carichi"), QStringLiteral("A1")), 1844674407370955.2, 1);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(MovimentoTest);
