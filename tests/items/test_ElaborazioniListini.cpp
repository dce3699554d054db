/*
 * Runs the three batch operations on price lists (generating a list, varying prices in place,
 * resetting) against a small fixed set of items and prices, and compares each touched or untouched
 * row as a short text. Each operation takes a parameter object and returns a state, a row count
 * and, on failure, an error text. The last test crosses these operations with two windows that
 * loaded the prices earlier, to check that their saves do not silently overwrite the result.
 * Prices change from step to step within a test, so the order of the steps matters.
 */
#include "SupportoArticoli.h"

#include "core/RecordCondivisi.h"
#include "core/db/Query.h"

#include "items/AnagraficaArticoli.h"
#include "items/AzzeramentoListino.h"
#include "items/GenerazioneListino.h"
#include "items/PrezziArticolo.h"
#include "items/VariazioneListino.h"

#include <functional>

namespace {

using VariazioniPrezzo::TrattamentoSconto;
using VariazioniPrezzo::Variazione;

// The text must be a valid amount, since the result is dereferenced without a test. Decimals are
// written with a comma, as in 2,5.
Valuta v(const char *t)
{
    return *Valuta::daTesto(QString::fromLatin1(t));
}

// Items A1 (group 01/A, supplier 000007 in slot 1), B2 (group 01, supplier 000009 in slot 3),
// C3 (group 02); prices in lists 00, 01 and 02, and a price of X9, an item that no longer
// exists.
class ElaborazioniListini : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The row counts expected by the tests hold only if A1, B2 and C3 are the sole items.
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        // Tuple order: item, group, subgroup, supplier 1, supplier 3, standard cost, last purchase
        // cost, standard mark-up. B2 has no last cost and no mark-up and C3 has no costs at all,
        // which gives the zero cases.
        for (const auto &[c, g, s, f1, f3, costo, ultimo, ricarico] :
             {std::tuple{"A1", "01", "A", "000007", "", 10.0, 8.0, 30.0},
              std::tuple{"B2", "01", "", "", "000009", 7.5, 0.0, 0.0},
              std::tuple{"C3", "02", "", "", "", 0.0, 0.0, 0.0}})
            eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Codice Gruppo\", "
                                    "\"Codice Sottogruppo\", \"Codice Fornitore 1\", \"Codice Fornitore 3\", "
                                    "\"Costo Standard\", \"Ultimo Costo Acquisto\", \"Ricarico Standard\") "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QString::fromLatin1(c),
                      QString::fromLatin1(g),
                      QString::fromLatin1(s),
                      QString::fromLatin1(f1),
                      QString::fromLatin1(f3),
                      costo,
                      ultimo,
                      ricarico});
        prezziIniziali();
    }
    // Kept apart from SetUp because the last test calls it again before each combination. The
    // group GG matches no item's group, so a test can tell the copy held in the price row from the
    // group of the item itself.
    void prezziIniziali()
    {
        eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        for (const auto &[c, l, p, s1, s2] : {std::tuple{"A1", "00", 4.0, 0.0, 0.0},
                                              std::tuple{"A1", "01", 10.01, 10.0, 5.0},
                                              std::tuple{"B2", "01", 9.99, 0.0, 0.0},
                                              std::tuple{"X9", "01", 5.0, 1.0, 1.0},
                                              std::tuple{"A1", "02", 1.0, 3.0, 3.0}})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                         "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\", \"Codice Gruppo\") "
                         "VALUES (?, ?, 'vecchia', ?, ?, ?, 'GG')"),
                     {QString::fromLatin1(c), QString::fromLatin1(l), p, s1, s2});
    }

    // "price|discount 1|discount 2" of a row, "-" when missing.
    QString prezzo(const char *articolo, const char *listino)
    {
        Query q(db);
        // A failed query also ends as "-", so an expected "-" alone does not prove that the row is
        // absent.
        if (!q.esegui(QStringLiteral("SELECT \"prezzo\", \"Sconto 1\", \"Sconto 2\" FROM \"Prezzi Di Listino\" WHERE "
                                     "\"Codice Articolo\" = ? AND \"Numero Listino\" = ?"),
                      {QString::fromLatin1(articolo), QString::fromLatin1(listino)})
            || !q.next())
            return QStringLiteral("-");
        // The default number format drops trailing zeros, so 11,00 reads as 11 and 2,50 as 2.5.
        // The expected texts have to be written that way, with a point whatever the decimal sign
        // in the input.
        return QStringLiteral("%1|%2|%3")
            .arg(q.valore(0).toDouble())
            .arg(q.valore(1).toDouble())
            .arg(q.valore(2).toDouble());
    }

    static VariazioniPrezzo::Regole regole(Variazione tipo, const char *valore, int arrotondamento)
    {
        VariazioniPrezzo::Regole r;
        r.variazione = tipo;
        r.valore = v(valore);
        // The argument is a rounding code, not an amount: code 4 gives the step of 0,05, with
        // prices going up to the next multiple.
        r.passo = VariazioniPrezzo::passoArrotondamento(arrotondamento);
        return r;
    }
};

// From list 01 into list 02 with 10% more and rounding to 0,05: the existing row of A1 is
// rewritten, B2 gets a new row without item copies, C3 (no source price) and X9 (no item)
// get nothing.
TEST_P(ElaborazioniListini, GenerazioneDaAltroListino)
{
    GenerazioneListino::Parametri p;
    p.listinoPartenza = QStringLiteral("01");
    p.listinoGenerato = QStringLiteral("02");
    p.descrizioneGenerato = QStringLiteral("Dettaglio");
    p.regole = regole(Variazione::AumentoPercentuale, "10", 4);
    const EsitoListini e = GenerazioneListino(db).esegui(p);
    ASSERT_EQ(e.stato, EsitoListini::Stato::Completato) << e.errore.toStdString();
    // Three rows of list 01 are candidates, but X9 has no item behind it and is not counted.
    EXPECT_EQ(e.righe, 2);
    // The discounts 10 and 5 come from list 01 and replace the 3 and 3 that A1 had in list 02.
    EXPECT_EQ(prezzo("A1", "02"), QStringLiteral("11.05|10|5")); // 11,011 up to 11,05
    EXPECT_EQ(prezzo("B2", "02"), QStringLiteral("11|0|0"));     // 10,989 up to 11,00
    EXPECT_EQ(prezzo("C3", "02"), QStringLiteral("-"));
    EXPECT_EQ(prezzo("X9", "02"), QStringLiteral("-"));
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Descrizione Listino\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" "
                                 "= 'B2' AND \"Numero Listino\" = '02'"))
                  .toString(),
              QStringLiteral("Dettaglio"));
    EXPECT_TRUE(valore(QStringLiteral("SELECT \"Codice Gruppo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = "
                                      "'B2' AND \"Numero Listino\" = '02'"))
                    .toString()
                    .isEmpty());
    // A1's row already existed, so it keeps its GG, while the new row of B2 above has the group
    // empty.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice Gruppo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = "
                                    "'A1' AND \"Numero Listino\" = '02'"))
                  .toString(),
              QStringLiteral("GG"));
}

// From costs: only existing prices with the flag; the standard mark-up of the item first.
TEST_P(ElaborazioniListini, GenerazioneDaiCosti)
{
    GenerazioneListino::Parametri p;
    p.origine = GenerazioneListino::Origine::CostoStandard;
    p.listinoGenerato = QStringLiteral("02");
    p.soloEsistenti = true;
    // The 20 is not used for A1, whose own standard mark-up is 30: the price expected is 13, where
    // 20 would give 12.
    p.regole = regole(Variazione::RicaricoStandard, "20", 0);
    p.regole.sconto1 = TrattamentoSconto::NuovoSconto;
    p.regole.valoreSconto1 = v("2,5");
    EsitoListini e = GenerazioneListino(db).esegui(p);
    ASSERT_EQ(e.stato, EsitoListini::Stato::Completato) << e.errore.toStdString();
    // Only A1 already has a price in list 02, so B2 gets no row although it has a standard cost.
    EXPECT_EQ(e.righe, 1);
    EXPECT_EQ(prezzo("A1", "02"), QStringLiteral("13|2.5|0")); // 10 + 30%, discounts from 0
    EXPECT_EQ(prezzo("B2", "02"), QStringLiteral("-"));

    // The parameters are reused, so the rules set above, the new first discount of 2,5 included,
    // also apply to this run.
    p.soloEsistenti = false;
    p.origine = GenerazioneListino::Origine::UltimoCostoAcquisto;
    p.listinoGenerato = QStringLiteral("05");
    // This supplier sits in slot 3 of B2, so the filter has to look beyond the first supplier
    // slot.
    p.selezione.fornitore = QStringLiteral("000009");
    e = GenerazioneListino(db).esegui(p);
    EXPECT_EQ(e.righe, 1);
    // A cost of 0 still produces a row, unlike an absent source price, which produces none in the
    // generation from another list.
    EXPECT_EQ(prezzo("B2", "05"), QStringLiteral("0|2.5|0")); // no last cost: 0 stays 0
    EXPECT_EQ(prezzo("A1", "05"), QStringLiteral("-"));
}

// A cancel from the progress rolls everything back; so does a price beyond the amount range,
// reported with its item.
TEST_P(ElaborazioniListini, AnnulloEErroreNonLascianoNulla)
{
    GenerazioneListino::Parametri p;
    p.listinoPartenza = QStringLiteral("01");
    p.listinoGenerato = QStringLiteral("05");
    p.regole = regole(Variazione::AumentoValore, "1", 7);
    // Returning false from the progress asks for the stop. The condition turns false only when the
    // count reaches the total, so the cancel comes at the very end and the rollback has to cover
    // the whole run.
    const EsitoListini annullato = GenerazioneListino(db).esegui(p,
                                                                 [](std::int64_t fatte,
                                                                    std::int64_t totale,
                                                                    const QString &) { return fatte < totale; });
    EXPECT_EQ(annullato.stato, EsitoListini::Stato::Annullato);
    EXPECT_EQ(righe(QStringLiteral("Prezzi Di Listino"), QStringLiteral("\"Numero Listino\" = '05'")), 0);

    // 900000000000 times 10000 is beyond the amount range, while A1's 10,01 becomes 100100 and
    // fits. A1 must nevertheless be back at 10,01, because one bad price undoes the whole run.
    eseguiOk(
        QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 900000000000 WHERE \"Codice Articolo\" = 'B2'"));
    VariazioneListino::Parametri vp;
    vp.regole = regole(Variazione::MoltiplicaCoefficiente, "10000", 0);
    const EsitoListini errore = VariazioneListino(db).esegui(vp);
    EXPECT_EQ(errore.stato, EsitoListini::Stato::Errore);
    EXPECT_TRUE(errore.errore.contains(QStringLiteral("B2"))) << errore.errore.toStdString();
    EXPECT_EQ(prezzo("A1", "01"), QStringLiteral("10.01|10|5"));
}

// Variation by list range and selection: list 00 lies outside the default range, and the
// price of an item that no longer exists is left alone.
TEST_P(ElaborazioniListini, VariazioneInPosto)
{
    // Each case gives the list range, the supplier filter, the rule and the number of rows
    // changed, then the text expected for A1 in list 00, A1 in 01, B2 in 01 and A1 in 02.
    const struct
    {
        const char *daListino, *aListino, *fornitore;
        Variazione tipo;
        const char *valore;
        int arrotondamento;
        int righeAttese;
        const char *a1_00, *a1_01, *b2_01, *a1_02;
    } casi[] = {
        {"01", "01", "", Variazione::AumentoPercentuale, "10", 4, 2, "4|0|0", "11.05|10|5", "11|0|0", "1|3|3"},
        {"", "", "", Variazione::DiminuzionePercentuale, "100", 7, 3, "4|0|0", "0|10|5", "0|0|0", "0|3|3"},
        {"", "", "000009", Variazione::DiminuzioneValore, "0,5", 0, 1, "4|0|0", "10.01|10|5", "9.49|0|0", "1|3|3"},
    };
    for (const auto &c : casi) {
        // Each case starts from the same prices. Discounts are not restored because a variation
        // leaves them as they are, and list 00 is not restored because no case reaches it.
        eseguiOk(
            QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 10.01 WHERE \"Codice Articolo\" = 'A1' AND "
                           "\"Numero Listino\" = '01'"));
        eseguiOk(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 9.99 WHERE \"Codice Articolo\" = 'B2'"));
        eseguiOk(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 1 WHERE \"Numero Listino\" = '02'"));
        VariazioneListino::Parametri p;
        p.daListino = QString::fromLatin1(c.daListino);
        p.aListino = QString::fromLatin1(c.aListino);
        p.selezione.fornitore = QString::fromLatin1(c.fornitore);
        p.regole = regole(c.tipo, c.valore, c.arrotondamento);
        const EsitoListini e = VariazioneListino(db).esegui(p);
        ASSERT_EQ(e.stato, EsitoListini::Stato::Completato) << e.errore.toStdString();
        EXPECT_EQ(e.righe, c.righeAttese) << c.valore;
        EXPECT_EQ(prezzo("A1", "00"), QString::fromLatin1(c.a1_00)) << c.valore;
        EXPECT_EQ(prezzo("A1", "01"), QString::fromLatin1(c.a1_01)) << c.valore;
        EXPECT_EQ(prezzo("B2", "01"), QString::fromLatin1(c.b2_01)) << c.valore;
        EXPECT_EQ(prezzo("A1", "02"), QString::fromLatin1(c.a1_02)) << c.valore;
        EXPECT_EQ(prezzo("X9", "01"), QStringLiteral("5|1|1")) << c.valore;
    }
}

// The three reset operations, with group and subgroup filters; a subgroup alone filters on
// the subgroup code whatever the group.
TEST_P(ElaborazioniListini, Azzeramento)
{
    AzzeramentoListino::Parametri p;
    p.listino = QStringLiteral("01");
    // Only A1 has subgroup A, so B2, in the same list and group, must not be counted.
    p.selezione.sottogruppo = QStringLiteral("A");
    p.operazione = AzzeramentoListino::Operazione::Sconto2;
    EsitoListini e = AzzeramentoListino(db).esegui(p);
    EXPECT_EQ(e.righe, 1);
    EXPECT_EQ(prezzo("A1", "01"), QStringLiteral("10.01|10|0"));

    // Clears the subgroup before the group is set, otherwise both filters would apply.
    p.selezione = {};
    p.selezione.gruppo = QStringLiteral("01");
    p.operazione = AzzeramentoListino::Operazione::Sconto1ESconto2;
    p.listino = QStringLiteral("02");
    e = AzzeramentoListino(db).esegui(p);
    // The price row of A1 carries GG, yet group 01 selects it: the filter goes by the group of the
    // item, not by the copy in the price row.
    EXPECT_EQ(e.righe, 1);
    EXPECT_EQ(prezzo("A1", "02"), QStringLiteral("1|0|0"));

    p.listino = QStringLiteral("01");
    p.operazione = AzzeramentoListino::Operazione::PrezziESconti;
    // This operation removes the rows instead of writing zeros, so prezzo gives "-" for A1 and B2.
    // X9 survives because no item with group 01 stands behind it, and list 00 because it is a
    // different list.
    e = AzzeramentoListino(db).esegui(p);
    ASSERT_EQ(e.stato, EsitoListini::Stato::Completato) << e.errore.toStdString();
    EXPECT_EQ(e.righe, 2);
    EXPECT_EQ(prezzo("A1", "01"), QStringLiteral("-"));
    EXPECT_EQ(prezzo("B2", "01"), QStringLiteral("-"));
    EXPECT_EQ(prezzo("X9", "01"), QStringLiteral("5|1|1"));
    EXPECT_EQ(prezzo("A1", "00"), QStringLiteral("4|0|0"));

    eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
    // With no price left to act on, the run must report Vuoto, not a completed run with zero rows.
    EXPECT_EQ(AzzeramentoListino(db).esegui(p).stato, EsitoListini::Stato::Vuoto);
}

// A window that loaded A1's prices (the item prices window, the item window) before a batch
// run changed or removed one of its rows: its save asks first, and "No" keeps what the run
// wrote.
TEST_P(ElaborazioniListini, FinestraCheTieneLeRigheChiedePrimaDiSovrascrivere)
{
    // The batch runs are wrapped as functions without arguments, so that the table below can hold
    // them and the loop can start each one after a window has loaded its rows.
    const auto variazione = [this] {
        VariazioneListino::Parametri p;
        p.daListino = QStringLiteral("01");
        p.aListino = QStringLiteral("01");
        p.regole = regole(Variazione::AumentoPercentuale, "10", 4);
        return VariazioneListino(db).esegui(p);
    };
    const auto generazione = [this] {
        GenerazioneListino::Parametri p;
        p.listinoPartenza = QStringLiteral("01");
        p.listinoGenerato = QStringLiteral("02");
        p.regole = regole(Variazione::AumentoPercentuale, "10", 4);
        return GenerazioneListino(db).esegui(p);
    };
    const auto azzeramento = [this](AzzeramentoListino::Operazione o) {
        // The operation is captured by value because the inner function is called long after the
        // outer one has returned.
        return [this, o] {
            AzzeramentoListino::Parametri p;
            p.listino = QStringLiteral("01");
            p.operazione = o;
            return AzzeramentoListino(db).esegui(p);
        };
    };
    const struct
    {
        const char *nome;
        std::function<EsitoListini()> esegui;
        // The list whose A1 row the run changes, and the text of that row after the run. The same
        // text is expected after the refused save, so "-" means that the save must not bring the
        // removed row back.
        const char *listino, *attesa;
    } casi[] = {
        {"variation", variazione, "01", "11.05|10|5"}, // 11,011 up to 11,05
        {"generation", generazione, "02", "11.05|10|5"},
        {"discounts reset", azzeramento(AzzeramentoListino::Operazione::Sconto2), "01", "10.01|10|0"},
        {"prices reset", azzeramento(AzzeramentoListino::Operazione::PrezziESconti), "01", "-"},
    };
    // Each window loads A1 (stamped) and saves back what it loaded; true when it gave up.
    const struct
    {
        const char *nome;
        // Loads at once under the given token and returns the function that will save later. The
        // gap between the two is where the batch run takes place.
        std::function<std::function<PrezziArticolo::Esito()>(qint32)> apri;
    } finestre[] = {
        {"prices window",
         [this](qint32 token) -> std::function<PrezziArticolo::Esito()> {
             // Shared ownership keeps the window object alive inside the returned function, which
             // copies the pointer, the loaded rows and the token.
             auto f = std::make_shared<PrezziArticolo>(db);
             auto righe = f->carica(QStringLiteral("A1"), token);
             // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
             // function has to return one. If the load fails, value_or below still gives the save
             // an empty list to work with. The three rows are those of lists 00, 01 and 02.
             EXPECT_TRUE(righe && righe->size() == 3);
             return [=] {
                 return f->salva(QStringLiteral("A1"),
                                 QStringLiteral("Vite"),
                                 righe.value_or(QList<PrezziArticolo::Riga>{}),
                                 token);
             };
         }},
        {"item window",
         [this](qint32 token) -> std::function<PrezziArticolo::Esito()> {
             auto f = std::make_shared<AnagraficaArticoli>(db);
             EXPECT_TRUE(f->carica(QStringLiteral("A1"), token));
             // The prices are read under the same token as the item, and later handed back
             // unchanged to salvaArticolo together with that token.
             const auto prezzi = f->prezzi(QStringLiteral("A1"), token);
             EXPECT_EQ(prezzi.size(), 3);
             return [=] {
                 // Translates the outcome into the type used by the prices window, so that both
                 // windows fit one table. Outcomes other than saved or given up count as errors
                 // and fail the check in the loop.
                 switch (f->salvaArticolo(QStringLiteral("A1"),
                                          {{QStringLiteral("Descrizione Articolo"), QStringLiteral("Vite")}},
                                          prezzi,
                                          {},
                                          token)) {
                 case AnagraficaBase::Esito::Salvato:
                     return PrezziArticolo::Esito::Salvato;
                 case AnagraficaBase::Esito::Rinunciato:
                     return PrezziArticolo::Esito::Rinunciato;
                 default:
                     return PrezziArticolo::Esito::Errore;
                 }
             };
         }},
    };
    // Two windows by four runs make eight combinations.
    for (const auto &f : finestre)
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ", " + c.nome);
            prezziIniziali();
            // Forgets the messages of the previous combination; otherwise an old warning would
            // satisfy the search for the text below.
            avvisi.azzera();
            // The load has to come before the run: a window opened afterwards would already hold
            // the new prices, and its save would have nothing to ask about.
            const auto salva = f.apri(NuovoTokenFinestra(db));
            ASSERT_EQ(c.esegui().stato, EsitoListini::Stato::Completato);
            // Confirms that the run really changed the row; without a change the refusal tested
            // next would prove nothing.
            ASSERT_EQ(prezzo("A1", c.listino), QString::fromLatin1(c.attesa));

            // Set before the save, which needs the answer during the call.
            avvisi.rispondi(Avvisi::Risposta::No);
            EXPECT_EQ(salva(), PrezziArticolo::Esito::Rinunciato);
            EXPECT_TRUE(avvisi.testi()
                            .join(QLatin1Char('|'))
                            .contains(QStringLiteral("Il record è stato variato da un altro utente/istanza.")));
            EXPECT_EQ(prezzo("A1", c.listino), QString::fromLatin1(c.attesa));
        }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ElaborazioniListini);

} // namespace
