// The listing by agent: a page worked out by hand character by character, the period filter
// and labels, and the print from its window.
#include "ProvaScadenze.h"

#include "receivables/ScadenzarioAgenti.h"
#include "receivables/frmStampaScadenzario.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>

namespace {

// Builds one input row for the listing, so that a test can write it as a single call. The type is
// fixed to "CL", as these tests feed customers alone, and "pagato" defaults to 0, so a row is
// fully open unless a payment is passed as the last argument.
ScadenzarioAgenti::Riga riga(const char *agente,
                             const char *nomeAgente,
                             const char *codice,
                             const char *nome,
                             const char *tipoEffetto,
                             QDate scadenza,
                             qint32 numero,
                             qint64 documento,
                             const char *serie,
                             QDate dataDoc,
                             const char *simbolo,
                             double cambio,
                             double importo,
                             double pagato = 0)
{
    ScadenzarioAgenti::Riga r;
    r.agente = QString::fromUtf8(agente);
    r.ragioneSocialeAgente = QString::fromUtf8(nomeAgente);
    r.tipo = QStringLiteral("CL");
    r.codice = QString::fromUtf8(codice);
    r.ragioneSociale = QString::fromUtf8(nome);
    r.tipoEffetto = QString::fromUtf8(tipoEffetto);
    r.scadenza = scadenza;
    r.numero = numero;
    r.numeroDocumento = documento;
    r.serie = QString::fromUtf8(serie);
    r.dataDocumento = dataDoc;
    r.simbolo = QString::fromUtf8(simbolo);
    r.cambio = cambio;
    // The full amount and the paid part stay apart, both in the row's own currency. The listing
    // works out what is open: the row with 500 and 200 paid has to print 300,00.
    r.importo = Valuta::daDouble(importo);
    r.pagato = Valuta::daDouble(pagato);
    return r;
}

// Gives the print settings shared by the tests. Called without arguments it means order by
// customer and no period filter; ordine 1 groups by period, periodo 1 is the "Scaduto" filter and
// periodo 3 the "60 gg." one.
ScadenzarioAgenti::Forma forma(int ordine = 0, int periodo = 0)
{
    ScadenzarioAgenti::Forma f;
    // The labels count days from this date. 10/03/30 is 9 days later and falls under "A 30 GG",
    // while 31/03/30 is exactly 30 days later and already falls under "A 60 GG". Moving the date
    // changes the expected labels of both text tests.
    f.riferimento = QDate(2030, 3, 1);
    f.ordine = ordine;
    f.periodo = periodo;
    f.simboloConto = QStringLiteral("EUR");
    // These decimals fix how the expected figures are written: two give "1.220,00" for an amount,
    // four give "1,0000" for a rate.
    f.decimaliImporti = 2;
    f.decimaliCambi = 4;
    return f;
}

QString sp(int n)
{
    return QString(n, u' ');
}

// Two agents, three customers: a bill overdue, one partly paid, a credit note, one in dollars
// at rate 2 beyond 360 days.
TEST(ScadenzarioAgentiTesto, PaginaCaratterePerCarattere)
{
    // The rows are written grouped by agent and then by customer, and the expected page follows
    // the same order. For customer 000001 the two bills fall in different periods, so one customer
    // gets two labels but a single subtotal.
    const QList<ScadenzarioAgenti::Riga> righe{
        riga("000001",
             "Ferri Paolo",
             "000001",
             "Bianchi Costruzioni Srl",
             "RB",
             {2030, 2, 15},
             7,
             12,
             "A",
             {2030, 1, 31},
             "EUR",
             1,
             1220),
        riga("000001",
             "Ferri Paolo",
             "000001",
             "Bianchi Costruzioni Srl",
             "RD",
             {2030, 3, 31},
             8,
             12,
             "A",
             {2030, 1, 31},
             "EUR",
             1,
             500,
             200),
        riga("000001",
             "Ferri Paolo",
             "000002",
             "Elettroforniture Rossi Snc",
             "TR",
             {2030, 3, 10},
             9,
             15,
             "",
             {2030, 2, 1},
             "EUR",
             1,
             -100),
        riga("000002",
             "Lugli Agenzia Commerciale Sas",
             "000005",
             "Supermercati Emiliani Spa",
             "BO",
             {2031, 9, 1},
             10,
             20,
             "B",
             {2030, 2, 1},
             "USD",
             2,
             2000),
    };
    // The rule lies under the currency and the two amount columns: 88 blanks and 43 dashes make
    // 131, the full width of the page.
    const QString regola = sp(88) + QString(43, u'-');
    // A zero amount fills a whole column of 18 characters, 14 blanks and "0,00". A detail line is
    // 95 characters up to the currency plus two such columns, which gives 131.
    const QString zero = sp(14) + QStringLiteral("0,00");
    // Names are cut at 24 characters, so "Elettroforniture Rossi Snc" loses its last two. A
    // negative amount moves to the second column without its sign. Detail lines keep the row's
    // currency, but subtotals are in the account's: 2000 USD at rate 2 adds 1.000,00. The final
    // balance is 1220 + 300 + 1000 - 100 = 2.420,00, and the totals by kind of bill split the same
    // figures, listing the kinds with no rows too.
    const QStringList attese{
        QString(),
        QString(),
        QStringLiteral("AGENTE: 000001 Ferri Paolo"),
        QString(),
        QStringLiteral("SCADUTO"),
        QStringLiteral("C 000001 Bianchi Costruzioni Srl  R.B.  15/02/30 7           12      A 31/01/30      1,0000 EUR"
                       "          1.220,00              0,00"),
        QStringLiteral("A 60 GG"),
        QStringLiteral("C 000001 Bianchi Costruzioni Srl  R.D.  31/03/30 8           12      A 31/01/30      1,0000 EUR"
                       "            300,00              0,00"),
        regola,
        sp(92) + QStringLiteral("EUR          1.520,00              0,00"),
        QStringLiteral("A 30 GG"),
        QStringLiteral("C 000002 Elettroforniture Rossi S Tra.  10/03/30 9           15        01/02/30      1,0000 EUR"
                       "              0,00            100,00"),
        regola,
        sp(92) + QStringLiteral("EUR              0,00            100,00"),
        QString(),
        regola,
        sp(77) + QStringLiteral("TOTALI AGENTE  EUR          1.520,00            100,00"),
        QString(),
        QStringLiteral("AGENTE: 000002 Lugli Agenzia Commerciale Sas"),
        QString(),
        QStringLiteral("OLTRE 360 GG"),
        QStringLiteral("C 000005 Supermercati Emiliani Sp Bon.  01/09/31 10          20      B 01/02/30      2,0000 USD"
                       "          2.000,00              0,00"),
        regola,
        sp(92) + QStringLiteral("EUR          1.000,00") + zero,
        QString(),
        regola,
        sp(77) + QStringLiteral("TOTALI AGENTE  EUR          1.000,00") + zero,
        QString(),
        QString(131, u'='),
        QStringLiteral("SALDO FINALE ATTIVO   =  EUR               2.420,00                       TOTALI FINALI     EUR"
                       "          2.520,00            100,00"),
        QString(131, u'='),
        sp(74) + QStringLiteral("TOT. TRATTE       EUR") + zero + sp(12) + QStringLiteral("100,00"),
        sp(74) + QStringLiteral("TOT. RIC.BANCARIE EUR          1.220,00") + zero,
        sp(74) + QStringLiteral("TOT. AVVISI       EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. RIM. DIRETTE EUR            300,00") + zero,
        sp(74) + QStringLiteral("TOT. CESSION      EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. BONIFICI     EUR          1.000,00") + zero,
        sp(74) + QStringLiteral("TOT. CONTRASSEGNI EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. ASS. CIRC.   EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. R.I.D.       EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. ASS. BANC.   EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. CARTE PAGAM. EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. GIROCONTI    EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. TRATTENUTE   EUR") + zero + zero,
        sp(74) + QStringLiteral("TOT. PAGOPA       EUR") + zero + zero,
    };
    const QStringList corpo = ScadenzarioAgenti::corpo(righe, forma());
    EXPECT_EQ(corpo, attese);
    for (const QString &l : corpo)
        EXPECT_TRUE(l.size() <= 131) << l.toStdString();
    EXPECT_EQ(corpo.at(5).size(), 131);
    EXPECT_EQ(corpo.at(29).size(), 131);

    // An amount wider than its column is a row of stars, never its left part.
    const QList<ScadenzarioAgenti::Riga> enorme{
        riga("000001", "Ferri Paolo", "000001", "X", "RB", {2030, 2, 15}, 1, 1, "", {2030, 1, 1}, "EUR", 1, 1e14)};
    // With two decimals 1e14 needs 22 characters and the column has 18, so the stars fill the
    // column exactly and the zero after them keeps its place.
    EXPECT_TRUE(ScadenzarioAgenti::corpo(enorme, forma()).at(5).endsWith(QString(18, u'*') + zero));
}

// With "60 gg." and P on 01/03, 31/03 and 15/04 are kept and 30/04 is not; a bill due on P is
// labelled "A 30 GG" yet kept by "Scaduto"; by period, the first group of an agent has no
// subtotal before its label, and an agent whose rows are all filtered out still has its total.
TEST(ScadenzarioAgentiTesto, PeriodiEEtichette)
{
    // Rows here differ in agent, due date and number alone. Each is worth 10 with nothing paid, so
    // a total tells directly how many rows went into it.
    const auto r = [](const char *agente, QDate d, qint32 n) {
        return riga(agente, "Agente", "000001", "Cliente", "RD", d, n, 1, "", {2030, 1, 1}, "EUR", 1, 10);
    };
    // Counted from 01/03/30 the first agent's rows are due after 0, 30, 45 and 60 days, which puts
    // them on and around the limits of the periods. The second agent's single row is far beyond
    // them.
    const QList<ScadenzarioAgenti::Riga> righe{r("000001", {2030, 3, 1}, 1),
                                               r("000001", {2030, 3, 31}, 2),
                                               r("000001", {2030, 4, 15}, 3),
                                               r("000001", {2030, 4, 30}, 4),
                                               r("000002", {2031, 12, 31}, 5)};
    // Reads back which rows were printed, by their due dates. The date starts at column 40: 9
    // characters of type and code, 25 of name, 4 of bill kind and 2 blanks come before it.
    const auto dettagli = [](const QStringList &corpo) {
        QStringList date;
        for (const QString &l : corpo)
            if (l.startsWith(QLatin1String("C 000001")))
                date << l.mid(40, 8);
        return date;
    };
    // The row due after 60 days is out, so the upper limit is not included. The row due on the
    // reference date is out as well, since the "Scaduto" filter takes it.
    EXPECT_EQ(dettagli(ScadenzarioAgenti::corpo(righe, forma(0, 3))), (QStringList{"31/03/30", "15/04/30"}));
    const QStringList scaduto = ScadenzarioAgenti::corpo(righe, forma(0, 1));
    EXPECT_EQ(dettagli(scaduto), (QStringList{"01/03/30"}));
    // The filter and the label draw the line at different points: the filter counts the reference
    // date itself as overdue, the label does so from the day before. A change that made the two
    // share one test would break this pair of checks.
    EXPECT_TRUE(scaduto.contains(QStringLiteral("A 30 GG")));
    EXPECT_FALSE(scaduto.contains(QStringLiteral("SCADUTO")));
    // Agent 000002 has no row in the period: its total is zero, and by customer its customer
    // still has a zero subtotal.
    const QString totaleZero = sp(77) + QStringLiteral("TOTALI AGENTE  EUR") + sp(14) + QStringLiteral("0,00") + sp(14)
                               + QStringLiteral("0,00");
    // The whole line has to match, so the customer's zero subtotal, which has no "TOTALI AGENTE",
    // is not counted. The first agent's total is 10,00, which leaves agent 000002 as the one
    // match.
    EXPECT_EQ(scaduto.count(totaleZero), 1);

    const QStringList perPeriodo = ScadenzarioAgenti::corpo(righe, forma(1, 0));
    const int primaEtichetta = int(perPeriodo.indexOf(QStringLiteral("A 30 GG")));
    // indexOf gives -1 when the label is missing, and the lines before it are read next, so the
    // test has to stop here in that case.
    ASSERT_GT(primaEtichetta, 0);
    EXPECT_EQ(perPeriodo.at(primaEtichetta - 1), QString());
    EXPECT_EQ(perPeriodo.at(primaEtichetta - 2), QStringLiteral("AGENTE: 000001 Agente"));
    const int seconda = int(perPeriodo.indexOf(QStringLiteral("A 60 GG")));
    // In this order the subtotal closes a period and stands right before the next label. The first
    // period holds one row, hence 10,00.
    EXPECT_EQ(perPeriodo.at(seconda - 1),
              sp(92) + QStringLiteral("EUR             10,00") + sp(14) + QStringLiteral("0,00"));
}

// Adds an agent to the instalment fixture and links one customer to that agent, which is what the
// listing by agent selects on.
class ScadenzarioAgentiTest : public ProvaScadenze
{
protected:
    void SetUp() override
    {
        ProvaScadenze::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table is emptied first so that 000003 is the one agent on file, and no agent already
        // there can clash with the row inserted next.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"Anagrafica Agenti\""), {}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Agenti"),
                                  {{QStringLiteral("Codice Agente"), QStringLiteral("000003")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Neri Luca")}}));
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Cod agente\" = '000003', "
                                                    "\"Codice Gruppo\" = '000001' WHERE \"Codice Cliente\" = '000001'"),
                                     {}));
    }
};

// From the print window: by agent the customers' open instalments are selected (another
// agent's customer, a customer without an agent, a paid one and a supplier left out), paged into
// the workstation's listing and printed; the order by name is refused.
TEST_P(ScadenzarioAgentiTest, DallaFinestraDiStampa)
{
    // The fixture's own scrivi stores an instalment and hides the global function of the same name
    // that types into a field. That is why the calls on the window below are written with "::".
    scrivi(scadenza(1, QStringLiteral("RB"), euro(120)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(50), euro(50)));
    scrivi(scadenza(3, QStringLiteral("RD"), euro(70), {}, QStringLiteral("000002")));
    scrivi(scadenza(4, QStringLiteral("BO"), euro(-30)));
    StampaPdfProva pdf;
    // The output path is set before any print is asked for, and the counter "mostrate" then tells
    // how many prints really came out.
    pdf.in(cartella() + QStringLiteral("/agenti.pdf"));
    std::unique_ptr<frmStampaScadenzario> w(apriFinestra<frmStampaScadenzario>());
    campo<QRadioButton>(w.get(), "optTipoScadenze_3")->click();
    EXPECT_TRUE(campo(w.get(), "txtRighePagina")->isEnabled());
    ::scrivi(w.get(), "txtRighePagina", QStringLiteral("40"));
    ::scrivi(w.get(), "txtDaAgente", QStringLiteral("3"));
    // The code typed as 3 is filled up to six digits when the field is left, and this full form is
    // the one the report's heading shows.
    EXPECT_EQ(campo(w.get(), "txtDaAgente")->text(), QStringLiteral("000003"));
    campo<QComboBox>(w.get(), "cmbTipoOrdinamento")->setCurrentIndex(2);
    QTest::keyClick(campo(w.get(), "txtRighePagina"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Attenzione tipo ordinamento non supportato da questa stampa.")));
    // The refusal has to come before printing: a warning followed by a print would still fail
    // here.
    EXPECT_EQ(pdf.mostrate, 0);

    campo<QComboBox>(w.get(), "cmbTipoOrdinamento")->setCurrentIndex(0);
    QTest::keyClick(campo(w.get(), "txtRighePagina"), Qt::Key_Return);
    // The file read below is made by this print, so the test stops if none came out, and the
    // failure shows the warnings collected so far.
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    QFile f(ScadenzarioAgenti::fileReport());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The listing is read as one byte per character, so the column spacing in the strings searched
    // below can be compared as it stands.
    const QString testo = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(testo.contains(QStringLiteral("AGENTE: 000003 Neri Luca")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Da Agente: 000003    A Agente: Ult.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Pag:     1 ===")));
    EXPECT_TRUE(testo.contains(QStringLiteral("TOTALI AGENTE  EUR            120,00")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Bianchi")));
    // Customer 000001 has a paid instalment too, so one line and a total of 120,00 mean that the
    // first instalment is the one that was kept.
    EXPECT_EQ(testo.count(QStringLiteral("C 000001 Rossi Srl")), 1);
    // The work file next to the report has to be gone once the print is over.
    EXPECT_FALSE(
        QFile::exists(QFileInfo(ScadenzarioAgenti::fileReport()).path() + QStringLiteral("/ScadenzeAgenti.tmp")));

    // Nothing in the selection: told, nothing printed.
    ::scrivi(w.get(), "txtDaCodice", QStringLiteral("2"));
    // The window still holds the agent chosen before. Starting from customer 2 leaves out customer
    // 000001, the one tied to that agent, so nothing remains, and the print count stays at 1.
    QTest::keyClick(campo(w.get(), "txtDaCodice"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun dato da stampare.")));
    EXPECT_EQ(pdf.mostrate, 1);
}

} // namespace

// A TEST_P case runs only for a fixture that has been instantiated with parameters. The two TEST
// cases above call ScadenzarioAgenti::corpo on rows in memory and don't depend on this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ScadenzarioAgentiTest);
