// The register print: its selection, period classes and amounts as the layout receives them,
// its totals against the test's own sums, and the window that asks for it.
#include "ProvaScadenze.h"

#include "printing/ReportStampa.h"
#include "receivables/StampaScadenzario.h"
#include "receivables/frmStampaScadenzario.h"
#include "support/LettereEtichette.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

class StampaScadenzarioTest : public ProvaScadenze
{
protected:
    void SetUp() override
    {
        ProvaScadenze::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function; without
        // this check the queries below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"Anagrafica Agenti\""), {}));
        for (const char *a : {"000001", "000002"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Agenti"),
                                      {{QStringLiteral("Codice Agente"), QString::fromUtf8(a)},
                                       {QStringLiteral("Ragione Sociale"), QStringLiteral("Agente ") + a}}));
        // The two customers get different agents, and only the first has group 000010 and only the
        // second subaccount 1100001, so each of these selections can be told apart by the customer
        // it finds.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Cod agente\" = '000001', "
                                                    "\"Codice Gruppo\" = '000010' WHERE \"Codice Cliente\" = '000001'"),
                                     {}));
        ASSERT_TRUE(
            Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Cod agente\" = '000002', "
                                            "\"SottocontoApparten\" = '1100001' WHERE \"Codice Cliente\" = '000002'"),
                             {}));
    }

    // Empties a field by keys and leaves it with Tab, so that whatever the window does on leaving
    // a field also happens for an empty one.
    static void svuota(QWidget *w, const char *nome)
    {
        QLineEdit *e = campo(w, nome);
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // The moment is passed in, so the period classes don't depend on the day the test runs. A
    // failed query is reported with EXPECT because ASSERT can't be used in a function that returns
    // a value.
    RigheReport righe(const SelezioneScadenzario &s,
                      const QDateTime &adesso = QDateTime(QDate(2030, 1, 10), QTime(15, 0)))
    {
        RigheReport r;
        QString errore;
        EXPECT_TRUE(ReportStampa::eseguiSolaLettura(db, StampaScadenzario::istruzione(s, adesso), r, &errore))
            << errore.toStdString();
        return r;
    }
    QList<qint64> numeri(const SelezioneScadenzario &s)
    {
        const RigheReport r = righe(s);
        QList<qint64> n;
        for (const auto &riga : r.righe)
            n << riga.at(r.indice(QStringLiteral("NumEff"))).toLongLong();
        // Sorted by number, so the selection cases compare which rows are found and not their
        // order; the print order is checked in ClassiEImporti.
        std::sort(n.begin(), n.end());
        return n;
    }

    // The register of the selection cases.
    void registro()
    {
        // Number 1 is open and number 2 paid in full, 50 of 50, so 2 appears only when the
        // selection asks for all rows.
        scrivi(scadenza(1, QStringLiteral("RB"), euro(100)));
        scrivi(scadenza(2, QStringLiteral("RD"), euro(50), euro(50)));
        Scadenza s = scadenza(3, QStringLiteral("TR"), euro(200), {}, QStringLiteral("000002"), QDate(2030, 3, 15));
        s.ragioneSociale = QStringLiteral("Bianchi d'Italia Spa");
        s.tipoPresentazione = QStringLiteral("SC");
        s.bancaPresentazione = QStringLiteral("01234");
        s.agenziaPresentazione = QStringLiteral("00001");
        scrivi(s);
        // The presentation columns are also set by SQL, so the selections on them don't depend on
        // what scrivi stores.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Tipo presentazione\" = 'SC', "
                                                    "\"Codice Banca presentazione\" = '01234', \"Codice Agenzia "
                                                    "presentazione\" = '00001' WHERE \"Numero Progressivo\" = 3"),
                                     {}));
        // The payable is the only row in currency 02, and the only one for suppliers.
        s = scadenza(4, QStringLiteral("BO"), euro(-80));
        s.ragioneSociale = QStringLiteral("Fornitore Uno");
        s.valuta = QStringLiteral("02");
        s.cambio = 2;
        scrivi(s);
        s = scadenza(5, QStringLiteral("RB"), euro(30));
        // Flag 2 marks a row absorbed by a merge. It is an open RB like number 1, so a selection
        // that forgot the flag would find 5 beside 1.
        s.flagUnificata = 2;
        scrivi(s);
        s = scadenza(6, QStringLiteral("RD"), euro(70), {}, QStringLiteral("000002"));
        s.ragioneSociale = QStringLiteral("Bianchi d'Italia Spa");
        s.insoluto = true;
        scrivi(s);
        // Null is not the same as 0 in SQL: a plain "flag <> 2" is not true for Null and would
        // drop this row, which has to stay in the print.
        ASSERT_TRUE(Query(db).esegui(
            QStringLiteral("UPDATE \"Scadenziario\" SET \"Flag Unificata\" = NULL WHERE \"Numero Progressivo\" = 6"),
            {}));
    }
};

// Each selection finds what it says; absorbed rows never, a Null merge flag always; hostile
// values find nothing and change nothing.
TEST_P(StampaScadenzarioTest, Selezioni)
{
    registro();
    // Taken before any selection and compared at the end, so a hostile value that changed data
    // would be seen even if its own list came back empty as expected.
    const QStringList prima = fotografia();
    // With no selection the answer is 1, 3, 4, 6: 2 has nothing left to pay and 5 is absorbed.
    // "tutte" adds 2 but still not 5. "al codice" 000001 finds 1 and 4, because customer and
    // supplier share that code when no type is chosen.
    const struct
    {
        const char *nome;
        std::function<void(SelezioneScadenzario &)> imposta;
        QList<qint64> attesi;
    } casi[] = {
        {"nessuna", [](SelezioneScadenzario &) {}, {1, 3, 4, 6}},
        {"tutte", [](SelezioneScadenzario &s) { s.stato = 1; }, {1, 2, 3, 4, 6}},
        {"clienti", [](SelezioneScadenzario &s) { s.tipo = QStringLiteral("C"); }, {1, 3, 6}},
        {"fornitori", [](SelezioneScadenzario &s) { s.tipo = QStringLiteral("F"); }, {4}},
        {"dal codice", [](SelezioneScadenzario &s) { s.daCodice = QStringLiteral("000002"); }, {3, 6}},
        {"al codice", [](SelezioneScadenzario &s) { s.aCodice = QStringLiteral("000001"); }, {1, 4}},
        {"pagamento", [](SelezioneScadenzario &s) { s.tipoEffetto = QStringLiteral("RB"); }, {1}},
        {"dalla scadenza", [](SelezioneScadenzario &s) { s.daScadenza = QDate(2030, 2, 1); }, {3}},
        {"alla scadenza", [](SelezioneScadenzario &s) { s.aScadenza = QDate(2030, 1, 31); }, {1, 4, 6}},
        {"data documento",
         [](SelezioneScadenzario &s) {
             // Both bounds on the same day still find the rows, so each end of the range is
             // included.
             s.daDataDoc = QDate(2029, 12, 31);
             s.aDataDoc = QDate(2029, 12, 31);
         },
         {1, 3, 4, 6}},
        {"presentazione", [](SelezioneScadenzario &s) { s.presentazione = 1; }, {3}},
        {"incasso", [](SelezioneScadenzario &s) { s.presentazione = 2; }, {}},
        {"banca pres.", [](SelezioneScadenzario &s) { s.bancaPresentazione = QStringLiteral("01234"); }, {3}},
        {"banca", [](SelezioneScadenzario &s) { s.banca = QStringLiteral("05428"); }, {1, 3, 4, 6}},
        {"agenzia", [](SelezioneScadenzario &s) { s.agenzia = QStringLiteral("99999"); }, {}},
        {"agente",
         [](SelezioneScadenzario &s) {
             s.daAgente = QStringLiteral("000002");
             s.aAgente = QStringLiteral("000002");
         },
         {3, 6}},
        {"gruppo", [](SelezioneScadenzario &s) { s.daGruppo = QStringLiteral("000010"); }, {1}},
        {"insoluti", [](SelezioneScadenzario &s) { s.soloInsoluti = true; }, {6}},
        {"sottoconto clienti",
         [](SelezioneScadenzario &s) {
             s.tipo = QStringLiteral("C");
             s.sottoconto = QStringLiteral("1100001");
         },
         {3, 6}},
        {"valuta", [](SelezioneScadenzario &s) { s.valuta = QStringLiteral("02"); }, {4}},
        {"pagamento ostile", [](SelezioneScadenzario &s) { s.tipoEffetto = QStringLiteral("RB' OR '1'='1"); }, {}},
        {"codice ostile",
         [](SelezioneScadenzario &s) {
             // Quotes and statements inside a code have to stay part of the value compared. The
             // same goes for the "%" used as a currency below: as a wildcard it would match any
             // currency, as a value it matches none.
             s.daCodice = QStringLiteral("000001'; DELETE FROM \"Scadenziario\"; --");
             s.aCodice = QStringLiteral("000001%");
         },
         {}},
        {"valuta percento", [](SelezioneScadenzario &s) { s.valuta = QStringLiteral("%"); }, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh selection for each case, so no filter is carried over from the one before.
        SelezioneScadenzario s;
        s.ordine = 0;
        c.imposta(s);
        EXPECT_EQ(numeri(s), c.attesi);
    }
    EXPECT_EQ(fotografia(), prima);
}

// Period classes from one moment (10/01/2030 15:00): due that day is overdue, 30 days later at
// midnight still within 30; amounts in the account currency: a payable at rate 2 halves and
// goes under "Passivo"; "Tutte" takes the whole amount.
TEST_P(StampaScadenzarioTest, ClassiEImporti)
{
    // Days are counted between dates, not hours: number 2 is due nine hours after the moment yet
    // is one day away, class 1. 9/2 is 30 days away and stays in class 1, 10/2 is 31 and moves to
    // class 2; 5/1/2031 is 360 days away, class 7, and 6/1/2031 is 361, class 8.
    const struct
    {
        qint32 numero;
        QDate scadenza;
        int classe;
    } date[] = {{1, {2030, 1, 10}, 0},
                {2, {2030, 1, 11}, 1},
                {3, {2030, 2, 9}, 1},
                {4, {2030, 2, 10}, 2},
                {5, {2031, 1, 5}, 7},
                {6, {2031, 1, 6}, 8}};
    for (const auto &d : date)
        scrivi(scadenza(d.numero, QStringLiteral("RD"), euro(100), euro(30), QStringLiteral("000001"), d.scadenza));
    Scadenza fo = scadenza(7, QStringLiteral("BO"), euro(-80), {}, QStringLiteral("000001"), QDate(2030, 1, 9));
    fo.cambio = 2;
    scrivi(fo);
    SelezioneScadenzario s;
    s.ordine = 1;
    RigheReport r = righe(s);
    ASSERT_EQ(r.righe.size(), 7);
    // Columns are found by name. The lambda refers to r itself, so assigning another result to r
    // would change what the checks below read.
    const auto colonna = [&r](int riga, const char *nome) {
        return r.righe.at(riga).at(r.indice(QString::fromUtf8(nome)));
    };
    // By class, then due date: the payable (9/1) and number 1 (10/1) are both overdue.
    const QList<qint64> ordine{7, 1, 2, 3, 4, 5, 6};
    // Matched by position with the numbers above; classes 3 to 6 have no row here, so the list
    // jumps from 2 to 7.
    const QList<int> classi{0, 0, 1, 1, 2, 7, 8};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(colonna(i, "NumEff").toLongLong(), ordine.at(i)) << i;
        EXPECT_EQ(colonna(i, "IndGruppoDataScadenza").toInt(), classi.at(i)) << i;
        EXPECT_EQ(colonna(i, "DesGruppoDataScadenza").toString(), StampaScadenzario::DescrizioneClasse(classi.at(i)));
    }
    // The loop compares the text with DescrizioneClasse itself, so a wrong wording there would
    // pass; this literal ties the last class to actual words.
    EXPECT_EQ(colonna(6, "DesGruppoDataScadenza").toString(), QStringLiteral("Oltre 360 giorni"));
    // -80 at rate 2 is -40. "Residuo" keeps the sign, while "Passivo" shows the same 40 without it
    // and "Attivo" stays at zero.
    EXPECT_NEAR(colonna(0, "Residuo").toDouble(), -40, 1e-9);
    EXPECT_NEAR(colonna(0, "Attivo").toDouble(), 0, 1e-9);
    EXPECT_NEAR(colonna(0, "Passivo").toDouble(), 40, 1e-9);
    EXPECT_NEAR(colonna(1, "Residuo").toDouble(), 70, 1e-9);
    EXPECT_NEAR(colonna(1, "Attivo").toDouble(), 70, 1e-9);
    // The type letter comes before the code, so a customer and a supplier that are both 000001
    // don't fall into one group.
    EXPECT_EQ(colonna(1, "GruCodCliFor").toString(), QStringLiteral("C000001"));
    s.stato = 1;
    // All 100 and not the 70 left after the 30 paid. The column position comes from the earlier
    // result, which holds as long as both states give the same columns.
    EXPECT_NEAR(righe(s).righe.at(1).at(r.indice(QStringLiteral("Attivo"))).toDouble(), 100, 1e-9);
    s.stato = 0;
    // Period 0 is a real class, the overdue one, so it can't also mean "no period"; the random
    // register passes -1 for that.
    const std::pair<int, QList<qint64>> periodi[] = {{1, {2, 3}}, {8, {6}}, {0, {1, 7}}};
    for (const auto &[periodo, attesi] : periodi) {
        s.periodo = periodo;
        EXPECT_EQ(numeri(s), attesi) << periodo;
    }
}

// On a random register, what the print adds up equals the test's own sums over the same
// selection, for every selection tried.
TEST_P(StampaScadenzarioTest, TotaliSuRegistroCasuale)
{
    // The fixed seed gives the same register at each run, so a failure can be repeated. The draws
    // share one sequence: adding or moving a bounded() call changes the values that follow it.
    QRandomGenerator g(63);
    struct Mia
    {
        QString tipo;
        qint64 importo, pagato; // cents
        double cambio;
        int flag; // -1 Null
        QDate scadenza;
        bool insoluto;
    };
    QList<Mia> mie;
    const QDateTime adesso(QDate(2030, 6, 1), QTime(12, 0));
    for (int i = 1; i <= 80; ++i) {
        Mia m;
        m.tipo = g.bounded(3) == 0 ? QStringLiteral("FO") : QStringLiteral("CL");
        // From -400,00 to 1.599,99 for customers and the opposite for suppliers, so customer rows
        // below zero and supplier rows above it occur too, and the side can't be guessed from the
        // type.
        m.importo = (g.bounded(200000) - 40000) * (m.tipo == QLatin1String("FO") ? -1 : 1);
        // About a third of the rows are paid in full, two ninths by half and the rest not at all.
        // Half of an odd number of cents is cut to whole cents.
        m.pagato = g.bounded(3) == 0 ? m.importo : g.bounded(3) == 0 ? m.importo / 2 : 0;
        static const double cambi[] = {1, 2, 0, 1.5};
        // A rate of 0 is among the choices on purpose: it has to count as 1 and not divide by
        // zero.
        m.cambio = cambi[g.bounded(4)];
        static const int flag[] = {0, 1, 2, -1, 0};
        m.flag = flag[g.bounded(5)];
        // Due from 200 days before the moment to 599 after it, a span that reaches all nine
        // classes.
        m.scadenza = adesso.date().addDays(g.bounded(800) - 200);
        m.insoluto = g.bounded(4) == 0;
        Scadenza s = scadenza(i,
                              QStringLiteral("RD"),
                              Valuta::daDouble(m.importo / 100.0),
                              Valuta::daDouble(m.pagato / 100.0),
                              QStringLiteral("000001"),
                              m.scadenza);
        s.tipo = m.tipo;
        s.cambio = m.cambio;
        // The row is first stored with 0 in place of -1, then the update below makes the flag
        // Null.
        s.flagUnificata = qMax(0, m.flag);
        s.insoluto = m.insoluto;
        scrivi(s);
        if (m.flag < 0) {
            ASSERT_TRUE(Query(db).esegui(
                QStringLiteral(
                    "UPDATE \"Scadenziario\" SET \"Flag Unificata\" = NULL WHERE \"Numero Progressivo\" = ?"),
                {i}));
        }
        mie << m;
    }
    const struct
    {
        const char *nome;
        int stato, periodo;
        QString tipo;
        bool insoluti;
    } casi[] = {{"aperte", 0, -1, {}, false},
                {"tutte", 1, -1, {}, false},
                {"clienti scadute", 0, 0, QStringLiteral("C"), false},
                {"fornitori a 90", 1, 3, QStringLiteral("F"), false},
                {"insoluti oltre", 0, 8, {}, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        double attivo = 0, passivo = 0;
        int contate = 0;
        for (const Mia &m : std::as_const(mie)) {
            // Only flag 2 is left out; a Null flag, -1 here, is counted like 0 and 1. The type is
            // compared by its first letter, "C" for "CL" and "F" for "FO".
            if (m.flag == 2 || (!c.tipo.isEmpty() && m.tipo.left(1) != c.tipo) || (c.insoluti && !m.insoluto))
                continue;
            // Open rows count for what is left to pay and vanish when that is zero. With "tutte"
            // the whole amount counts, so a row paid in full stays in.
            const qint64 dovuto = c.stato == 0 ? m.importo - m.pagato : m.importo;
            if (c.stato == 0 && dovuto == 0)
                continue;
            const int giorni = int(adesso.date().daysTo(m.scadenza));
            // Worked out here instead of asking StampaScadenzario, otherwise the same mistake on
            // both sides would cancel out. Each upper limit belongs to the lower class: 30 days is
            // 1, 31 is 2.
            const int classe = giorni <= 0     ? 0
                               : giorni <= 30  ? 1
                               : giorni <= 60  ? 2
                               : giorni <= 90  ? 3
                               : giorni <= 120 ? 4
                               : giorni <= 150 ? 5
                               : giorni <= 180 ? 6
                               : giorni <= 360 ? 7
                                               : 8;
            if (c.periodo >= 0 && classe != c.periodo)
                continue;
            // Each row rounded once to the cents, as it prints.
            const double v = std::round(dovuto / 100.0 / (m.cambio == 0 ? 1 : m.cambio) * 100) / 100;
            (v >= 0 ? attivo : passivo) += std::abs(v);
            ++contate;
        }
        SelezioneScadenzario s;
        s.stato = c.stato;
        s.periodo = c.periodo;
        s.tipo = c.tipo;
        s.soloInsoluti = c.insoluti;
        const RigheReport r = righe(s, adesso);
        double a = 0, p = 0, saldo = 0;
        for (const auto &riga : r.righe) {
            a += riga.at(r.indice(QStringLiteral("Attivo"))).toDouble();
            p += riga.at(r.indice(QStringLiteral("Passivo"))).toDouble();
            saldo += riga.at(r.indice(QStringLiteral("Residuo"))).toDouble();
        }
        EXPECT_EQ(r.righe.size(), contate);
        // Half a cent leaves room for the error of adding doubles but not for a single row rounded
        // the wrong way.
        EXPECT_NEAR(a, attivo, 0.005);
        EXPECT_NEAR(p, passivo, 0.005);
        EXPECT_NEAR(saldo, attivo - passivo, 0.005);
    }
}

// The window: opened on "Tutti" with the counterpart fields off and the order by due date; by
// keys the customers' print by code goes to a PDF with its counterpart totals; an empty print
// date is refused.
TEST_P(StampaScadenzarioTest, FinestraDaTastiera)
{
    registro();
    // Declared before the window, so it is destroyed after it and stays in place for as long as
    // the window can print.
    StampaPdfProva pdf;
    std::unique_ptr<frmStampaScadenzario> w(apriFinestra<frmStampaScadenzario>());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa scadenzario"));
    EXPECT_TRUE(campo<QRadioButton>(w.get(), "optTipoScadenze_0")->isChecked());
    for (const char *c : {"txtDaCodice", "txtACodice", "txtDaAgente", "txtSottoconto", "txtCodiceBanca"})
        EXPECT_FALSE(campo(w.get(), c)->isEnabled()) << c;
    EXPECT_EQ(campo<QComboBox>(w.get(), "cmbTipoOrdinamento")->currentText(), QStringLiteral("Data scadenza"));
    EXPECT_EQ(campo<QComboBox>(w.get(), "cmbTipoPagamento")->count(), 16);

    // The mnemonic clicks the option a moment later, as a click shows.
    QTest::keyClick(w.get(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return campo<QRadioButton>(w.get(), "optTipoScadenze_1")->isChecked(); }));
    EXPECT_EQ(campo<QLabel>(w.get(), "lblDaCliFor")->text(), QStringLiteral("Da client&e"));
    // The leading "::" below calls the function that types into a field; the plain name would find
    // the fixture's scrivi, which stores a due date.
    EXPECT_TRUE(campo(w.get(), "txtSottoconto")->isEnabled());
    ::scrivi(w.get(), "txtDaAgente", QStringLiteral("000000"));
    // A code of zeros counts as no agent and empties the field. 7 is neither of the two agents
    // added in SetUp, so it brings the warning.
    EXPECT_TRUE(campo(w.get(), "txtDaAgente")->text().isEmpty());
    ::scrivi(w.get(), "txtDaAgente", QStringLiteral("7"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("CODICE non in archivio.")));
    // The refused agent is removed, otherwise it would still be in the window for the prints
    // below.
    svuota(w.get(), "txtDaAgente");
    ::scrivi(w.get(), "txtCodiceBanca", QStringLiteral("999"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("CODICE BANCA non in archivio.")));
    svuota(w.get(), "txtCodiceBanca");
    ::scrivi(w.get(), "txtDaCodice", QStringLiteral("1"));
    EXPECT_EQ(campo(w.get(), "txtDaCodice")->text(), QStringLiteral("000001"));
    // Cleared so that the "Campo obbligatorio" looked for next can only come from the attempt to
    // print.
    avvisi.azzera();

    QTest::keyClick(campo(w.get(), "txtDaCodice"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio")));
    EXPECT_EQ(pdf.mostrate, 0);

    pdf.in(cartella() + QStringLiteral("/clifor.pdf"));
    campo<QComboBox>(w.get(), "cmbTipoOrdinamento")->setCurrentIndex(0);
    auto *data = campo<QWidget>(w.get(), "txtDataStampa");
    data->setFocus(Qt::OtherFocusReason);
    // Sent to the widget that really has the focus, which need not be txtDataStampa itself. No
    // date is typed: the test only moves to the field before printing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString testo = pdf.testo();
    // 270,00 is the second customer's total, 200 plus 70; 370,00 adds the 100 of the first. The
    // paid row and the absorbed 30 are in neither.
    for (const char *atteso : {"Stampa scadenzario per clienti/fornitori",
                               "Totale cliente/fornitore:",
                               "Rossi Srl",
                               "Bianchi d'Italia Spa",
                               "270,00",
                               "370,00",
                               "Clienti"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Fornitore Uno")));

    pdf.in(cartella() + QStringLiteral("/data.pdf"));
    // Only the order changes, the customer selection stays as it was; this time the print starts
    // from the menu action instead of Return.
    campo<QComboBox>(w.get(), "cmbTipoOrdinamento")->setCurrentIndex(1);
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(pdf.mostrate, 2);
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("Stampa scadenzario per data scadenza")));
}

// On every kind of list each lettered label reaches its own field and no letter has two
// targets; the labels left to Tab are those the window ran out of letters for.
TEST_P(StampaScadenzarioTest, LettereDelleSelezioni)
{
    registro();
    std::unique_ptr<frmStampaScadenzario> w(apriFinestra<frmStampaScadenzario>());
    // Labels accepted without a letter. When one is added to the window and no letter is free, it
    // has to be listed here.
    const QStringList finiti{"lblACliFor",
                             "lblAGruppo",
                             "lblDaAgente",
                             "lblAAgente",
                             "lblADataDoc",
                             "lblTipoPeriodo",
                             "lblSottoconto"};
    // The window opens on option 0, so clicking it first would change nothing; coming last, it
    // checks the return from another kind of list.
    for (const char *tipo : {"optTipoScadenze_1", "optTipoScadenze_2", "optTipoScadenze_3", "optTipoScadenze_0"}) {
        campo<QRadioButton>(w.get(), tipo)->click();
        // Lets changes still queued by the click take effect before the labels are examined.
        QCoreApplication::processEvents();
        // Compared with an empty list, not just tested for emptiness, so a failure prints what was
        // found.
        EXPECT_EQ(difettiLettereEtichette(w.get()), QStringList{}) << tipo;
        EXPECT_EQ(etichetteSenzaLettera(w.get(), finiti), QStringList{}) << tipo;
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaScadenzarioTest);
