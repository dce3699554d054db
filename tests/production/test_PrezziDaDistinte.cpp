/*
 * Prices bills into a price list and checks the stored rows, first by calling PrezziDaDistinte
 * directly and then by driving its window from the keyboard. The fixture writes list 03, each test
 * adds its bills, a run generates the prices, and the table is read back as text lines or single
 * values. The tests cover the arithmetic, the treatment of prices already present, the undoing of
 * a run that is refused, cancelled or broken by a failing statement, and the window's defaults and
 * messages. Several tests reuse one request and one table across successive runs, so the order of
 * their steps matters.
 */
#include "production/PrezziDaDistinte.h"

#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "production/DatiDistinte.h"
#include "production/frmGenerazioneListiniDiba.h"
#include "production/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/SessioneDbTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

// Bill items Pn of one component Cn each, whose standard cost is the bill's value.
class PrezziDaDistinteTest : public SessioneDbTest
{
protected:
    // The base receives the registration of the production windows, which the keyboard test opens.
    PrezziDaDistinteTest()
        : SessioneDbTest(&RegistraFinestreProduction)
    {}
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be tested here before anything is written to the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // List 03 has to exist for a run to be accepted, and its description is copied into the
        // price rows, which is why "Dettaglio" appears in the expected lines.
        scriviRiga(db,
                   QStringLiteral("Anagrafica Listini"),
                   {{QStringLiteral("Numero Listino"), QStringLiteral("03")},
                    {QStringLiteral("Descrizione Listino"), QStringLiteral("Dettaglio")}});
    }
    // A bill "P<n>" worth `valore`, its item's standard mark-up `ricarico`.
    void distinta(int n, double valore, double ricarico = 0)
    {
        // The number is padded to two digits, so the text order of the codes is also their numeric
        // order: P02 comes before P10.
        const QString p = QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString c = QStringLiteral("C%1").arg(n, 2, 10, QLatin1Char('0'));
        // The parent is written directly because it needs a mark-up and has no cost of its own
        // here; the value comes from the component below.
        scriviRiga(db,
                   QStringLiteral("Anagrafica Articoli"),
                   {{QStringLiteral("Codice Articolo"), p}, {QStringLiteral("Ricarico Standard"), ricarico}});
        scriviArticolo(db, c, valore);
        scriviDistinta(db, p, QStringList{c});
    }
    // Empty bounds take in every bill, while equal bounds price a single one. The progress
    // callback receives a text and stops the run by returning false.
    EsitoPrezziDaDistinte genera(const RichiestaPrezziDaDistinte &r,
                                 const QString &da = {},
                                 const QString &a = {},
                                 const AvanzamentoDistinte &avanzamento = {})
    {
        OpzioniStampaValorizzata v;
        v.tipoValorizzazione = 1; // standard cost
        return PrezziDaDistinte(db).Genera({da, a, {}, {}, {}, {}}, v, r, avanzamento);
    }
    // Every price row as "item list price discount1 discount2".
    QStringList prezzi()
    {
        Query q(db);
        // ASSERT returns void and so cannot be used in a function that returns a list; EXPECT
        // records the failure and lets the reading go on.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Numero Listino\", \"Descrizione Listino\", "
                                            "\"prezzo\", \"Sconto 1\", \"Sconto 2\" FROM \"Prezzi Di Listino\" "
                                            "ORDER BY \"Codice Articolo\", \"Numero Listino\""),
                             {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.valore(0).toString(), q.valore(1).toString(), q.valore(2).toString())
                     .arg(q.valore(3).toDouble())
                     .arg(q.valore(4).toDouble())
                     .arg(q.valore(5).toDouble());
        return r;
    }
};

TEST_P(PrezziDaDistinteTest, VariazioneScontiEArrotondamentoComeLeRegoleDeiListini)
{
    // The cost and the item's mark-up go into the bill, while the variation code, its operand and
    // the rounding code go into the request. With code 7 the item's mark-up wins when it is not 0:
    // 50 turns 10 into 15 although 30 was typed.
    struct Caso
    {
        double valore, ricarico;
        int variazione;
        double v;
        int arrotondamento;
        double atteso;
    };
    // Worked out by hand from the rules: variation, then the rounding up to the step.
    const QList<Caso> casi{
        {12.341, 0, 0, 0, 3, 12.35}, // to the next 0.01
        {12.34, 0, 0, 0, 3, 12.34},  // already a multiple
        {7.2, 0, 0, 0, 6, 7.5},      // to the next 0.5
        {1234, 0, 0, 0, 10, 1300},   // to the next 100
        {10, 0, 7, 30, 0, 13},       // standard mark-up 0: the value typed, 30%
        {10, 50, 7, 30, 0, 15},      // standard mark-up 50
        {10, 0, 6, 0, 3, 0},         // divided by 0: 0
        {10, 0, 1, 2.5, 0, 12.5},    // + 2.5
        {10, 0, 2, 10, 0, 11},       // + 10%
        {10, 0, 3, 2.5, 0, 7.5},     // - 2.5
        {10, 0, 4, 10, 0, 9},        // - 10%
        {10, 0, 5, 1.5, 0, 15},      // x 1.5
        {1, 0, 3, 2.234, 3, -1.22},  // -1.234 moves toward zero
        {0.0004, 0, 0, 0, 11, 1000}, // to the next 1000
    };
    // All the bills are written first, and each is then priced alone by passing its code as both
    // bounds. The other bills in the table therefore also check that the range is respected.
    for (int i = 0; i < casi.size(); ++i)
        distinta(i, casi.at(i).valore, casi.at(i).ricarico);
    for (int i = 0; i < casi.size(); ++i) {
        const Caso &c = casi.at(i);
        SCOPED_TRACE(i);
        // This code must be formed exactly as in distinta, or the range would select no bill.
        const QString p = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        RichiestaPrezziDaDistinte r;
        r.listino = QStringLiteral("03");
        r.variazione = c.variazione;
        r.valore = Valuta::daDouble(c.v);
        r.arrotondamento = c.arrotondamento;
        const auto e = genera(r, p, p);
        ASSERT_TRUE(e.esito.fatto()) << e.esito.motivo.toStdString();
        EXPECT_EQ(e.generati, 1);
        EXPECT_DOUBLE_EQ(leggiUno(db,
                                  QStringLiteral(
                                      "SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" "
                                      "= ? AND \"Numero Listino\" = '03'"),
                                  {p})
                             .toDouble(),
                         c.atteso);
    }
}

// The three runs build on one another: the second updates the row left by the first and adds P02,
// and the third works on another list and must leave both rows alone.
TEST_P(PrezziDaDistinteTest, PrezziEsistentiScontiNuoviESoloSeEsistenti)
{
    distinta(1, 4);
    distinta(2, 6);
    // P01 already priced in 03 with discounts 10 and 5, stamped by a window.
    scriviRiga(db,
               QStringLiteral("Prezzi Di Listino"),
               {{QStringLiteral("Codice Articolo"), QStringLiteral("P01")},
                {QStringLiteral("Numero Listino"), QStringLiteral("03")},
                {QStringLiteral("prezzo"), 99},
                {QStringLiteral("Sconto 1"), 10},
                {QStringLiteral("Sconto 2"), 5},
                {QStringLiteral("hWnd"), 77},
                {QStringLiteral("ClientName"), QStringLiteral("ALTRO")}});
    RichiestaPrezziDaDistinte r;
    // The list is given without its leading zero and with a trailing space, yet the run must find
    // and update the row stored under 03.
    r.listino = QStringLiteral("3 ");
    r.soloSePrezziEsistenti = true;
    auto e = genera(r);
    ASSERT_TRUE(e.esito.fatto());
    // P02 has no price in list 03, so it is passed over and only P01 is counted.
    EXPECT_EQ(e.generati, 1);
    EXPECT_EQ(prezzi(), QStringList{QStringLiteral("P01 03 Dettaglio 4 0 0")}) << "discounts reset, no row added";
    // The query needs no condition because the table still holds a single row at this point.
    EXPECT_TRUE(leggiUno(db, QStringLiteral("SELECT \"hWnd\" FROM \"Prezzi Di Listino\"")).isNull()) << "stamp cleared";

    // With the restriction lifted, P02 gets a new row while P01 is updated in place, hence two
    // prices and not three rows.
    r.soloSePrezziEsistenti = false;
    r.sconto1 = 1;
    // The discount is stored with two decimals, so 12.345 is expected back as 12.35.
    r.valoreSconto1 = Valuta::daDouble(12.345);
    r.valoreSconto2 = Valuta::daDouble(7); // its choice is "Nessuno"
    e = genera(r);
    ASSERT_TRUE(e.esito.fatto());
    EXPECT_EQ(e.generati, 2);
    EXPECT_EQ(prezzi(),
              (QStringList{QStringLiteral("P01 03 Dettaglio 4 12.35 0"), QStringLiteral("P02 03 Dettaglio 6 12.35 0")}));

    // With no price in a list, "only existing" writes nothing.
    scriviRiga(db,
               QStringLiteral("Anagrafica Listini"),
               {{QStringLiteral("Numero Listino"), QStringLiteral("04")},
                {QStringLiteral("Descrizione Listino"), QString()}});
    r.listino = QStringLiteral("04");
    r.soloSePrezziEsistenti = true;
    e = genera(r);
    ASSERT_TRUE(e.esito.fatto());
    EXPECT_EQ(e.generati, 0);
    // The count covers the whole table, so it would also notice a row written to list 04 or
    // removed from list 03.
    EXPECT_EQ(prezzi().size(), 2);
}

TEST_P(PrezziDaDistinteTest, RifiutiAnnullamentoEGuastiLascianoIlListinoComEra)
{
    distinta(1, 4);
    distinta(2, 6);
    distinta(3, 8);
    scriviRiga(db,
               QStringLiteral("Prezzi Di Listino"),
               {{QStringLiteral("Codice Articolo"), QStringLiteral("P02")},
                {QStringLiteral("Numero Listino"), QStringLiteral("03")},
                {QStringLiteral("prezzo"), 1}});
    // Every refused or undone run below is compared with this snapshot, which holds the single row
    // of P02 at price 1.
    const QStringList prima = prezzi();
    RichiestaPrezziDaDistinte r;
    r.listino = QStringLiteral("09"); // not a list
    auto e = genera(r);
    EXPECT_EQ(e.esito.stato, EsitoDistinte::Stato::Fallito);
    // The text is the one the window shows for an unknown list, taken from the same function so
    // the two cannot drift apart.
    EXPECT_EQ(e.esito.motivo, PrezziDaDistinte::MessaggioListino());
    r.listino = QStringLiteral("03");

    // Cancelled after the first price: none stays.
    int prezziVisti = 0;
    // Texts other than the one for a processed bill return true without touching the counter. The
    // first processed bill gives 1 < 2 and goes on; the second gives 2 < 2, which is false, and
    // cancels.
    e = genera(r, {}, {}, [&](const QString &t) {
        return !t.startsWith(QStringLiteral("Codice distinta elaborato: ")) || ++prezziVisti < 2;
    });
    EXPECT_EQ(e.esito.stato, EsitoDistinte::Stato::Annullato);
    EXPECT_EQ(prezzi(), prima);

    // A cycle: the bill and its path named, nothing priced.
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("C03")},
                {QStringLiteral("Numero riga"), 1},
                {QStringLiteral("Codice componente"), QStringLiteral("P03")},
                {QStringLiteral("Quantità"), 1}});
    // P03 already lists C03, so the added row that puts P03 under C03 closes the loop. P01 and P02
    // are sound, yet they must not be priced either.
    e = genera(r);
    EXPECT_EQ(e.esito.stato, EsitoDistinte::Stato::Fallito);
    EXPECT_TRUE(e.esito.motivo.contains(QStringLiteral("C03 > P03 > C03"))) << e.esito.motivo.toStdString();
    EXPECT_EQ(prezzi(), prima);
    // The loop has to be broken again, or every run below would fail for that reason and not for
    // the injected fault.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'C03'")));

    // Any statement of the run failing leaves the list as it was, or (the clearing of the run's
    // work rows at its end) the whole list written.
    bool riuscito = false;
    // Each turn makes statement n fail, moving the fault one statement further through the run.
    // The ceiling of 400 only ends the test if a run without a fault is never reached.
    for (int n = 1; n < 400 && !riuscito; ++n) {
        int contate = 0;
        // The counter equals n just once, so one statement fails and those after it, including any
        // that undo the work, are let through.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        e = genera(r);
        // The hook is removed before anything is checked, because the checks run statements too
        // and the lambda refers to a counter that dies with this turn.
        ImpostaGuastoDiProva({});
        // Fewer statements than n means the fault was never reached. If a run takes 20 statements,
        // turn 21 counts 20, so the loop ends.
        riuscito = contate < n;
        if (e.esito.fatto()) {
            ASSERT_EQ(prezzi().size(), 3) << "statement " << n;
            // A completed run has changed the list, so it is put back to the snapshot: P01 and P03
            // go, and P02 returns to price 1 without a description. Later turns compare with that
            // state.
            ASSERT_TRUE(
                db.esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" <> 'P02'")));
            ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 1, "
                                                 "\"Descrizione Listino\" = NULL")));
        } else {
            ASSERT_EQ(prezzi(), prima) << "statement " << n;
        }
    }
    // This fails if the ceiling was reached first, in which case some statements would not have
    // been tried.
    EXPECT_TRUE(riuscito);
    // A last run without a fault shows that the failed ones left nothing behind that blocks or
    // alters the next.
    e = genera(r);
    EXPECT_EQ(e.generati, 3);
    EXPECT_EQ(prezzi(),
              (QStringList{QStringLiteral("P01 03 Dettaglio 4 0 0"),
                           QStringLiteral("P02 03 Dettaglio 6 0 0"),
                           QStringLiteral("P03 03 Dettaglio 8 0 0")}));
}

TEST_P(PrezziDaDistinteTest, FinestraDaTastiera)
{
    distinta(1, 7.2);
    auto *w = apriFinestra<frmGenerazioneListiniDiba>();
    EXPECT_EQ(campo<QComboBox>(w, "cmbArrotonda")->currentText(), QStringLiteral("0,01 unità di valuta super."));
    // The amount fields stay disabled until a choice is made in the combo beside them, so the
    // steps below choose first and type afterwards.
    EXPECT_FALSE(campo(w, "txtVarPrezzo")->isEnabled());
    EXPECT_FALSE(campo(w, "txtSconto1")->isEnabled());
    // Enter with no list: the list is required.
    campo(w, "txtDaCodiceArticolo")->setFocus(Qt::TabFocusReason);
    // The key goes to whichever widget has the focus, as it would for a user, and not to a named
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Campo obbligatorio."));
    EXPECT_TRUE(campo(w, "txtListinoGen")->hasFocus());
    // The messages accumulate, so they are cleared before each step for the size of 1 to refer to
    // that step alone.
    avvisi.azzera();
    digitaCodice(campo(w, "txtListinoGen"), QStringLiteral("9"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, PrezziDaDistinte::MessaggioListino());
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("PREZZI DI LISTINO - Numero listino"));
    avvisi.azzera();
    digitaCodice(campo(w, "txtListinoGen"), QStringLiteral("3"));
    EXPECT_EQ(campo(w, "txtListinoGen")->text(), QStringLiteral("03"));
    EXPECT_EQ(campo(w, "txtDesListinoGen")->text(), QStringLiteral("Dettaglio"));

    // Valued at standard cost, + 10%, a new first discount, rounded to 0.5.
    auto *tipo = campo<QComboBox>(w, "cmbTipoValorizzazione");
    tipo->setFocus(Qt::TabFocusReason);
    // One step down selects standard cost, the same value 1 that the fixture passes in its
    // options.
    QTest::keyClick(tipo, Qt::Key_Down);
    auto *variazione = campo<QComboBox>(w, "cmbAuDiPr");
    variazione->setFocus(Qt::TabFocusReason);
    QTest::keyClick(variazione, Qt::Key_Down);
    // Two steps down reach the percentage increase, which is variation 2 in the table of cases.
    QTest::keyClick(variazione, Qt::Key_Down);
    EXPECT_EQ(variazione->currentText(), QStringLiteral("Aumento percentuale"));
    EXPECT_EQ(campo<QLabel>(w, "lblPercPrezzi")->text(), QStringLiteral("%"));
    digitaCodice(campo(w, "txtVarPrezzo"), QStringLiteral("10"));
    auto *sconto = campo<QComboBox>(w, "cmbVarSc1");
    sconto->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sconto, Qt::Key_Down);
    digitaCodice(campo(w, "txtSconto1"), QStringLiteral("5"));
    auto *arrotonda = campo<QComboBox>(w, "cmbArrotonda");
    arrotonda->setFocus(Qt::TabFocusReason);
    // Three steps lead from 0.01 to 0.5, which are rounding codes 3 and 6 in the table of cases.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(arrotonda, Qt::Key_Down);
    EXPECT_EQ(arrotonda->currentText(), QStringLiteral("0,5 unità di valuta super."));
    // Return on the last field starts the run, whose single message gives the number of prices.
    QTest::keyClick(arrotonda, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Elaborazione eseguita correttamente: generati/aggiornati n. 1 prezzi di listino"));
    // 7.2 + 10% = 7.92, up to 8.
    EXPECT_EQ(prezzi(), QStringList{QStringLiteral("P01 03 Dettaglio 8 5 0")});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The chosen valuation is kept in the database under this key, so it can be read back once the
    // window has been left.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("GeneraListiniDiba: tipo valorizzazione")), QStringLiteral("1"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(PrezziDaDistinteTest);

} // namespace
