// The journal of issued documents: the reports' selections and amounts, the text print's lines
// and pages written out by hand, and the window driven by keys.
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "printing/ReportStampa.h"
#include "receivables/StampaBrogliaccio.h"
#include "receivables/frmStampaBrogliaccio.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

namespace {

using Colonne = QList<std::pair<QString, QVariant>>;

// Fixture with a known session and nearly empty archives. The tests add documents through
// fatture() and ddt(), then read them back in two ways: report() runs the SQL of the reports,
// righeTesto() flattens the pages of the text print. Both take the same SelezioneBrogliaccio, so
// their results can be set side by side.
class BrogliaccioTest : public SessioneDbTest
{
protected:
    BrogliaccioTest()
        : SessioneDbTest(&RegistraFinestreReceivables)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // ASSERT in the base SetUp leaves that function alone, so without this check the lines
        // below would go on with a session or database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        // The session is one object shared by the whole program. Its values are put aside before
        // they are changed, so that TearDown can give them back and later tests don't find this
        // company's data.
        m_azienda = s.azienda;
        m_ragione = s.RagioneSocialeInstallazione;
        m_partitaIva = s.PartitaIvaInstallazione;
        s.azienda.DecimaliImporti = 2;
        // Prices in the account's currency get three decimals and amounts two, so the text print
        // shows "1,000" as a price but "15,00" as an amount. Equal settings would hide a mix-up of
        // the two.
        s.azienda.DecimaliPrezziValutaConto = 3;
        s.azienda.DecimaliQuantita = 3;
        s.azienda.SimboloValutaConto = QStringLiteral("€");
        // The name and the VAT number end up in the line that closes a full page of the text
        // print, where TestoSuPiuPagine compares them character by character.
        s.RagioneSocialeInstallazione = QStringLiteral("Alfa Spa");
        s.PartitaIvaInstallazione = QStringLiteral("01234567890");
        // The tests compare whole lists of documents and grand totals, so a single row left from
        // elsewhere would change the result. The customers are not emptied.
        for (const char *t : {"Fatture",
                              "Documenti di trasporto",
                              "Movimenti Magazzino",
                              "Anagrafica Agenti",
                              "Causali di Magazzino",
                              "Valute"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Agenti"),
                                  {{QStringLiteral("Codice Agente"), QStringLiteral("000001")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Agente Uno")}}));
        // These three causals are the ones the documents below use. The report shows their
        // descriptions, and the window looks 013 up when 13 is typed.
        for (const auto &[codice, descrizione] : {std::pair{"004", "DDT di vendita"},
                                                  std::pair{"005", "Reso da cliente"},
                                                  std::pair{"013", "Fattura differita da DDT"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Causali di Magazzino"),
                                      {{QStringLiteral("Codice Causale"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Descrizione Causale"), QString::fromUtf8(descrizione)}}));
        // The dollar has its own two decimals. They apply to prices as well, which is why invoice
        // 9 prints "20,00" where the rows in euro show three decimals.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Valute"),
                                  {{QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                                   {QStringLiteral("Simbolo valuta"), QStringLiteral("$")},
                                   {QStringLiteral("Numero decimali valuta"), 2}}));
    }
    // The session values go back before the base class closes its part, so the session is still
    // there to be written to.
    void TearDown() override
    {
        Sessione &s = Sessione::corrente();
        s.azienda = m_azienda;
        s.RagioneSocialeInstallazione = m_ragione;
        s.PartitaIvaInstallazione = m_partitaIva;
        SessioneDbTest::TearDown();
    }

    // Writes the head of an invoice or of a DDT, with the columns common to both filled in and the
    // rest taken from "altri".
    void documento(bool fattura, qint64 numero, const QString &serie, const QVariant &data, const Colonne &altri)
    {
        // The movement number ties the head to its rows, and riga() works it out in the same way:
        // invoice 7 gets 71, DDT 7 would get 72, so the two kinds never meet. The series is not
        // part of it, so within one kind a test has to give each document a different number. A
        // null series is stored as an empty string, not as NULL.
        Colonne v{{QStringLiteral("Numero"), numero},
                  {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie},
                  {QStringLiteral("data"), data},
                  {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                  {QStringLiteral("Numero Movimento"), qint32(numero * 10 + (fattura ? 1 : 2))}};
        v += altri;
        // ASSERT leaves this helper but not the test that called it: a failed insert is recorded,
        // and the test goes on with one document fewer.
        ASSERT_TRUE(
            inserisciRiga(db, fattura ? QStringLiteral("Fatture") : QStringLiteral("Documenti di trasporto"), v));
    }
    // Writes one row of a document. Number, series and kind have to be the same as those given to
    // documento(), or the row would not belong to it.
    void riga(bool fattura, qint64 numero, const QString &serie, int n, const Colonne &altri)
    {
        Colonne v{{QStringLiteral("Numero Movimento"), qint32(numero * 10 + (fattura ? 1 : 2))},
                  {QStringLiteral("Numero Riga"), n},
                  {QStringLiteral("Tipo documento"), fattura ? QStringLiteral("F") : QStringLiteral("D")},
                  {QStringLiteral("Numero"), numero},
                  {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie}};
        // VAT code 022 is added when the caller gives none. A caller that does name the column,
        // even with a null value as the descriptive row does, keeps its own, and the column is not
        // listed twice in the insert.
        if (std::none_of(altri.begin(), altri.end(), [](const auto &c) {
                return c.first == QLatin1String("Codice IVA");
            }))
            v.append({QStringLiteral("Codice IVA"), QStringLiteral("022")});
        v += altri;
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Movimenti Magazzino"), v));
    }

    // Invoice 7 exported, credit note 8 with a descriptive row, invoice 9/B in dollars at 2.
    void fatture()
    {
        // Transport 10 and other charges 5 make the 15 of charges that the tests expect.
        // "Elaborata" set to 1 is what turns the state into "FATT. CONTAB.".
        documento(true,
                  7,
                  {},
                  QDate(2026, 1, 15),
                  {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Bianchi Costruzioni Srl")},
                   {QStringLiteral("Causale Magazzino"), QStringLiteral("013")},
                   {QStringLiteral("Cod agente"), QStringLiteral("000001")},
                   {QStringLiteral("Spese di trasporto"), 10},
                   {QStringLiteral("Spese varie"), 5},
                   {QStringLiteral("Totale Imponibile"), 1000},
                   {QStringLiteral("Totale Documento"), 1234.5},
                   {QStringLiteral("Elaborata"), 1}});
        riga(true,
             7,
             {},
             0,
             {{QStringLiteral("Codice Articolo"), QStringLiteral("VT0850")},
              {QStringLiteral("Descrizione Articolo"), QStringLiteral("Vite TE 8x50 zincata")},
              {QStringLiteral("Unita Misura"), QStringLiteral("NR")},
              {QStringLiteral("Quantità"), 1000},
              {QStringLiteral("Prezzo Unitario"), 1},
              {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(1000))}});
        // With no "Elaborata" the state is "FATT. NON CONTAB.". The amounts are stored positive
        // even for a credit note, so any minus sign in the results comes from the prints.
        documento(true,
                  8,
                  {},
                  QDate(2026, 1, 20),
                  {{QStringLiteral("Tipo documento"), QStringLiteral("NOTA CREDITO")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000002")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Snc di Rossi Mario e figli")},
                   {QStringLiteral("Causale Magazzino"), QStringLiteral("005")},
                   {QStringLiteral("Spese di incasso"), 5},
                   {QStringLiteral("Totale Imponibile"), 50},
                   {QStringLiteral("Totale Documento"), 61}});
        // The two discounts apply one after the other: 50 less 10% is 45, less 2.5% is 43.875,
        // stored as 43.88. The long description is there to be cut by the text print.
        riga(true,
             8,
             {},
             0,
             {{QStringLiteral("Codice Articolo"), QStringLiteral("CV2515")},
              {QStringLiteral("Descrizione Articolo"), QStringLiteral("Cavo FG16OR16 3G1,5 in matassa da cento metri")},
              {QStringLiteral("Unita Misura"), QStringLiteral("MT")},
              {QStringLiteral("Quantità"), 50},
              {QStringLiteral("Prezzo Unitario"), 1},
              {QStringLiteral("1°sconto"), 10},
              {QStringLiteral("2°sconto"), 2.5},
              {QStringLiteral("Perc Provvigioni"), 3.5},
              {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(43.88))}});
        // Row numbers 0 and 2: the gap does not end the document.
        riga(true,
             8,
             {},
             2,
             {{QStringLiteral("Codice Articolo"), QStringLiteral("-D")},
              {QStringLiteral("Descrizione Articolo"), QStringLiteral("Reso merce difettosa")},
              {QStringLiteral("Codice IVA"), QString()}});
        // At rate 2 the 200 dollars count as 100 in the grand totals and the 20 of charges as 10,
        // while the document's own line keeps the amounts in dollars.
        documento(true,
                  9,
                  QStringLiteral("B"),
                  QDate(2026, 2, 1),
                  {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000003")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Hoffmann GmbH")},
                   {QStringLiteral("Causale Magazzino"), QStringLiteral("013")},
                   {QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                   {QStringLiteral("Cambio"), 2},
                   {QStringLiteral("Spese accessorie"), 20},
                   {QStringLiteral("Totale Imponibile"), 200},
                   {QStringLiteral("Totale Documento"), 200}});
        riga(true,
             9,
             QStringLiteral("B"),
             0,
             {{QStringLiteral("Codice Articolo"), QStringLiteral("CH1318")},
              {QStringLiteral("Descrizione Articolo"), QStringLiteral("Chiave combinata 13 mm")},
              {QStringLiteral("Unita Misura"), QStringLiteral("NR")},
              {QStringLiteral("Quantità"), 10},
              {QStringLiteral("Prezzo Unitario"), 20},
              {QStringLiteral("Codice Valuta"), QStringLiteral("02")},
              {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(200))}});
    }

    // DDT 1 invoiced (agent 000001, causal 004), 2/B not to invoice (customer 000001), 3 without
    // a date (causal 005, customer 000002), 4 invoiced in trial, 5 in April.
    void ddt()
    {
        // One table for the five documents, each differing in what a selection looks at: series,
        // customer, causal, agent, date and invoicing flag. "emessa" takes the values 0 to 3, so
        // that each state text of the report comes up at least once.
        const struct
        {
            qint64 numero;
            const char *serie, *cliente, *causale, *agente;
            QVariant data;
            int emessa;
        } documenti[] = {{1, "", "000002", "004", "000001", QDate(2026, 3, 5), 1},
                         {2, "B", "000001", "004", "", QDate(2026, 3, 6), 2},
                         {3, "", "000002", "005", "", QVariant(), 0},
                         {4, "", "000001", "004", "", QDate(2026, 3, 31), 3},
                         {5, "", "000003", "004", "000001", QDate(2026, 4, 1), 0}};
        // Each document gets one row and a total of 100 times its number, so that documents can be
        // told apart by amount too.
        for (const auto &d : documenti) {
            documento(false,
                      d.numero,
                      QString::fromUtf8(d.serie),
                      d.data,
                      {{QStringLiteral("Tipo documento"), QStringLiteral("DDT")},
                       {QStringLiteral("Codice Cliente"), QString::fromUtf8(d.cliente)},
                       {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente ") + QString::fromUtf8(d.cliente)},
                       {QStringLiteral("Causale Magazzino"), QString::fromUtf8(d.causale)},
                       {QStringLiteral("Cod agente"), QString::fromUtf8(d.agente)},
                       {QStringLiteral("Totale Documento"), 100 * d.numero},
                       {QStringLiteral("Emessa fattura"), d.emessa}});
            riga(false,
                 d.numero,
                 QString::fromUtf8(d.serie),
                 0,
                 {{QStringLiteral("Codice Articolo"), QStringLiteral("A%1").arg(d.numero)},
                  {QStringLiteral("Quantità"), 1}});
        }
    }

    // Runs the SQL built for the synthetic or the analytic report through the read-only call and
    // returns its records. A function with a return value can't use ASSERT, so a failed query is
    // recorded with its error text and the test goes on with the records it has.
    RigheReport report(const SelezioneBrogliaccio &s, bool analitica)
    {
        RigheReport r;
        QString errore;
        EXPECT_TRUE(ReportStampa::eseguiSolaLettura(db, StampaBrogliaccio::istruzione(s, analitica), r, &errore))
            << errore.toStdString();
        return r;
    }
    // "number/series" of each record, in the report's order.
    QStringList documentiReport(const SelezioneBrogliaccio &s, bool analitica = false)
    {
        // The analytic report has a record for each row, so there a document with two printed rows
        // appears twice in this list.
        const RigheReport r = report(s, analitica);
        QStringList d;
        // Columns are looked up by name, so the checks don't depend on their order in the query.
        for (const auto &riga : r.righe)
            d << QString::number(riga.at(r.indice(QStringLiteral("Numero"))).toLongLong()) + u'/'
                     + riga.at(r.indice(QStringLiteral("Serie"))).toString();
        return d;
    }
    // Joins the lines of all pages, each with a mark of two characters in front: "B|" for bold, "
    // |" for plain. Checks that cut a line by column have to add these 2.
    QStringList righeTesto(const SelezioneBrogliaccio &s)
    {
        const auto t = StampaBrogliaccio::pagineTesto(db, s);
        EXPECT_TRUE(t.has_value());
        QStringList r;
        // When no pages came back the failure has been recorded above and the list stays empty, so
        // that the optional is not read.
        if (t)
            for (const auto &p : t->pagine)
                for (const auto &l : p)
                    r << (l.grassetto ? QStringLiteral("B|") : QStringLiteral(" |")) + l.testo;
        return r;
    }

private:
    // What SetUp found in the session, held by value, since the session object itself is changed
    // during the test.
    ImpostazioniAzienda m_azienda;
    QString m_ragione, m_partitaIva;
};

// Each selection of the reports keeps what it says, in the order chosen; the text print takes
// the same ones but the counterpart range, and a document without a date passes an upper date.
TEST_P(BrogliaccioTest, Selezioni)
{
    ddt();
    // "report" and "testo" hold the two expected lists, and they differ in order: the reports sort
    // by series and then number, so 2/B comes last, the text by number, so it comes second. By
    // customer both put 000001 first, yet the reports have 4/ before 2/B. Date limits are
    // included, as the case with 31/03 at both ends shows, and a series typed in small letters
    // finds the capital one.
    const struct
    {
        const char *nome;
        std::function<void(SelezioneBrogliaccio &)> imposta;
        QStringList report, testo;
    } casi[] = {
        {"nessuna", [](SelezioneBrogliaccio &) {}, {"1/", "3/", "4/", "5/", "2/B"}, {"1/", "2/B", "3/", "4/", "5/"}},
        {"per cliente",
         [](SelezioneBrogliaccio &s) { s.perCliente = true; },
         {"4/", "2/B", "1/", "3/", "5/"},
         {"2/B", "4/", "1/", "3/", "5/"}},
        {"dalla data",
         [](SelezioneBrogliaccio &s) { s.daData = QDate(2026, 3, 6); },
         {"4/", "5/", "2/B"},
         {"2/B", "4/", "5/"}},
        {"alla data", [](SelezioneBrogliaccio &s) { s.aData = QDate(2026, 3, 6); }, {"1/", "2/B"}, {"1/", "2/B", "3/"}},
        {"tra le date",
         [](SelezioneBrogliaccio &s) {
             s.daData = QDate(2026, 3, 31);
             s.aData = QDate(2026, 3, 31);
         },
         {"4/"},
         {"4/"}},
        {"serie", [](SelezioneBrogliaccio &s) { s.serie = QStringLiteral("b"); }, {"2/B"}, {"2/B"}},
        {"dal numero", [](SelezioneBrogliaccio &s) { s.daNumero = QStringLiteral("4"); }, {"4/", "5/"}, {"4/", "5/"}},
        {"al numero", [](SelezioneBrogliaccio &s) { s.aNumero = QStringLiteral("2"); }, {"1/", "2/B"}, {"1/", "2/B"}},
        {"causale", [](SelezioneBrogliaccio &s) { s.causale = QStringLiteral("005"); }, {"3/"}, {"3/"}},
        {"agente", [](SelezioneBrogliaccio &s) { s.agente = QStringLiteral("000001"); }, {"1/", "5/"}, {"1/", "5/"}},
        {"clienti",
         [](SelezioneBrogliaccio &s) {
             s.daCliente = QStringLiteral("000002");
             s.aCliente = QStringLiteral("000002");
         },
         {"1/", "3/"},
         {"1/", "2/B", "3/", "4/", "5/"}},
        {"serie ostile", [](SelezioneBrogliaccio &s) { s.serie = QStringLiteral("B' OR '1'='1"); }, {}, {}},
    };
    // Taken before the cases and compared after them: neither the selections nor the prints may
    // change the documents.
    const QStringList prima = fotografiaTabelle(db, {QStringLiteral("Documenti di trasporto")});
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new selection for each case, so no filter carries over. As created it means DDT, with
        // no limits set.
        SelezioneBrogliaccio s;
        c.imposta(s);
        EXPECT_EQ(documentiReport(s), c.report);
        QStringList testo;
        // A bold line that starts with 0000 is the head of a document, since the customer codes
        // used here begin that way; the bold line of the totals starts with blanks. Number and
        // series share the 7 characters from column 35: "2/B" gives 2 and B, while "1" has no
        // slash and becomes "1/".
        for (const QString &l : righeTesto(s))
            if (l.startsWith(QLatin1String("B|0000")))
                testo << QString::number(l.mid(2 + 35, 7).section(u'/', 0, 0).trimmed().toLongLong()) + u'/'
                             + l.mid(2 + 35, 7).section(u'/', 1).trimmed();
        EXPECT_EQ(testo, c.testo);
    }
    EXPECT_EQ(fotografiaTabelle(db, {QStringLiteral("Documenti di trasporto")}), prima);
}

// The synthetic report shows a credit note negative, the analytic one positive; comments go
// with the check box in the analytic report only; the states by flag; each document counts
// once in the analytic grand totals, a credit note taken off.
TEST_P(BrogliaccioTest, ReportSinteticoEAnalitico)
{
    fatture();
    SelezioneBrogliaccio s;
    s.fatture = true;
    RigheReport r = report(s, false);
    // The records are read by position below, so the test stops unless there are three, one for
    // each invoice.
    ASSERT_EQ(r.righe.size(), 3);
    // Holds r by reference, so after each new report() the same helper reads the new records.
    const auto v = [&r](int riga, const char *c) { return r.righe.at(riga).at(r.indice(QString::fromUtf8(c))); };
    EXPECT_EQ(v(0, "Stato").toString(), QStringLiteral("FATT. CONTAB."));
    EXPECT_EQ(v(0, "RagAgente").toString(), QStringLiteral("Agente Uno"));
    EXPECT_EQ(v(0, "Descrizione Causale").toString(), QStringLiteral("Fattura differita da DDT"));
    EXPECT_DOUBLE_EQ(v(0, "Spese").toDouble(), 15);
    EXPECT_EQ(v(1, "Stato").toString(), QStringLiteral("FATT. NON CONTAB."));
    EXPECT_DOUBLE_EQ(v(1, "Spese").toDouble(), -5);
    EXPECT_DOUBLE_EQ(v(1, "TotaleImponibile").toDouble(), -50);
    EXPECT_DOUBLE_EQ(v(1, "TotaleDocumento").toDouble(), -61);
    // The grand totals in euro: the dollar invoice at rate 2 added halved, as the text print adds it.
    const auto totali = [&] {
        double spese = 0, imponibile = 0, totale = 0;
        for (int i = 0; i < r.righe.size(); ++i) {
            spese += v(i, "SpeseGen").toDouble();
            imponibile += v(i, "ImponibileGen").toDouble();
            totale += v(i, "TotaleGen").toDouble();
        }
        return std::array<double, 3>{spese, imponibile, totale};
    };
    // The document's own total stays in dollars; the conversion shows in the "Gen" columns alone.
    EXPECT_DOUBLE_EQ(v(2, "TotaleDocumento").toDouble(), 200);
    // 15 - 5 + 20 / 2; 1000 - 50 + 200 / 2; 1234.50 - 61 + 200 / 2.
    EXPECT_EQ(totali(), (std::array<double, 3>{20, 1050, 1273.5}));
    // Without comments the synthetic list does not change, because it shows documents and no rows.
    s.commenti = false;
    EXPECT_EQ(documentiReport(s), QStringList({"7/", "8/", "9/B"}));

    s.commenti = true;
    r = report(s, true);
    // Invoice 7 and invoice 9 have one row each and credit note 8 has two, the second being the
    // descriptive one.
    ASSERT_EQ(r.righe.size(), 4);
    EXPECT_EQ(v(1, "Stato").toString(), QStringLiteral("FATTURA NON CONTABILIZZATA"));
    EXPECT_DOUBLE_EQ(v(1, "TotaleDocumento").toDouble(), 61);
    // Rows are numbered from 0 in the archive and from 1 in the report, so stored number 2 shows
    // as 3 and the gap stays visible.
    EXPECT_EQ(v(2, "Riga").toInt(), 3);
    EXPECT_EQ(v(2, "Codice Articolo").toString(), QStringLiteral("-D"));
    EXPECT_DOUBLE_EQ(v(1, "Importo").toDouble(), 43.88);
    EXPECT_DOUBLE_EQ(v(1, "PrezzoUnitario").toDouble(), 1);
    // Credit note 8 now has two records, yet the totals are the same as before. If its amounts
    // were repeated on the second one, the last total would drop by another 61, to 1212.50.
    EXPECT_EQ(totali(), (std::array<double, 3>{20, 1050, 1273.5}));
    s.commenti = false;
    EXPECT_EQ(documentiReport(s, true), QStringList({"7/", "8/", "9/B"}));

    // A new selection has "fatture" off and so reads the DDT just added, leaving out the invoices
    // still in the archive.
    SelezioneBrogliaccio d;
    ddt();
    r = report(d, false);
    QStringList stati;
    for (int i = 0; i < r.righe.size(); ++i)
        stati << v(i, "Stato").toString();
    // In report order the documents are 1, 3, 4, 5 and 2/B, with flags 1, 0, 3, 0 and 2. The two
    // equal texts are the documents with flag 0.
    EXPECT_EQ(stati,
              QStringList({"DDT FATTUR.", "DDT NON FATT.", "DDT FATT.PROVA", "DDT NON FATT.", "DDT DA NON FATT."}));
}

// The text print of the invoices, line by line: a document line in bold, its rows whatever
// gaps their numbers leave, the dashes; a credit note shown positive but taken off the totals,
// a dollar invoice at rate 2 added halved.
TEST_P(BrogliaccioTest, TestoFattureRigaPerRiga)
{
    fatture();
    SelezioneBrogliaccio s;
    s.fatture = true;
    const QString trattini(92, u'-');
    // Names and descriptions are cut to their columns, as in "Rossi Mari" and "matas". The
    // descriptive row keeps its zeros but has no VAT code. The totals are 15 - 5 + 10 = 20,00 and
    // 1234,50 - 61 + 100 = 1.273,50, although the credit note's own line shows 61,00 without a
    // sign.
    const QStringList attese{
        "B|000001 Bianchi Costruzioni Srl 013 7      15/01/2026 000001 €           15,00       1.234,50  ",
        " |VT0850 Vite TE 8x50 zincata         NR           1000          1,000      0      0 022 0     ",
        " |" + trattini,
        "B|000002 Rossi Snc di Rossi Mari 005 8      20/01/2026        €            5,00          61,00  ",
        " |CV2515 Cavo FG16OR16 3G1,5 in matas MT             50          1,000     10    2,5 022 3,5   ",
        " |-D Reso merce difettosa                             0          0,000      0      0     0     ",
        " |" + trattini,
        "B|000003 Hoffmann GmbH           013 9/B    01/02/2026        $           20,00         200,00  ",
        " |CH1318 Chiave combinata 13 mm       NR             10          20,00      0      0 022 0     ",
        " |" + trattini,
        " |",
        " |" + trattini,
        "B|                                       TOTALI DOCUMENTI: €              20,00       1.273,50",
    };
    EXPECT_EQ(righeTesto(s), attese);
    // A limit that is not set is named in words, "Inizio", "Ultima", "Primo" or "Ultimo", while an
    // empty series leaves nothing after its colon.
    EXPECT_EQ(StampaBrogliaccio::intestazioneTesto(s).at(0),
              QStringLiteral("Da Data:Inizio  A Data:Ultima  Da num. doc.:Primo  A num.doc.:Ultimo  Serie:"));
    s.daData = QDate(2026, 1, 2);
    s.daNumero = QStringLiteral("8");
    s.serie = QStringLiteral("B");
    EXPECT_EQ(StampaBrogliaccio::intestazioneTesto(s).at(0),
              QStringLiteral("Da Data:02/01/2026  A Data:Ultima  Da num. doc.:8  A num.doc.:Ultimo  Serie:B"));
    EXPECT_EQ(StampaBrogliaccio::dataEPagina(QDate(2026, 12, 16), 3), QStringLiteral("Data: 16/12/2026  Pag.    3"));
}

// The DDT marks: "*" for an invoiced one only; a document without date leaves its place blank.
// No match: the dashes and totals of zero; an empty table says so.
TEST_P(BrogliaccioTest, TestoDdtSegniEDocumentiMancanti)
{
    SelezioneBrogliaccio s;
    // SetUp has emptied the DDT table, so this is the case of an archive with no documents. It has
    // a flag of its own and is not the same as a selection that finds none, which is checked at
    // the end.
    auto vuoto = StampaBrogliaccio::pagineTesto(db, s);
    ASSERT_TRUE(vuoto);
    EXPECT_TRUE(vuoto->archivioVuoto);

    ddt();
    QStringList testate;
    for (const QString &l : righeTesto(s))
        if (l.startsWith(QLatin1String("B|0000")))
            testate << l.mid(2 + 42, 10) + u'|' + l.right(1);
    EXPECT_EQ(testate, QStringList({"05/03/2026|*", "06/03/2026| ", "          | ", "31/03/2026| ", "01/04/2026| "}));

    // There are documents now but none in this series. The closing lines still have to come, with
    // no head or row before them.
    s.serie = QStringLiteral("Z");
    const QString trattini(92, u'-');
    EXPECT_EQ(righeTesto(s),
              QStringList(
                  {" |",
                   " |" + trattini,
                   "B|                                       TOTALI DOCUMENTI: €               0,00           0,00"}));
}

// A document of 70 rows: 64 counted lines on the first page, then the dashes and the
// installation's line; its rows go on in order on the next page.
TEST_P(BrogliaccioTest, TestoSuPiuPagine)
{
    documento(false,
              1,
              {},
              QDate(2026, 3, 5),
              {{QStringLiteral("Tipo documento"), QStringLiteral("DDT")},
               {QStringLiteral("Codice Cliente"), QStringLiteral("000001")}});
    // Rows are stored from 0 but carry the codes R01 to R70, two digits each, so that the code
    // tells the place of a row in the document.
    for (int i = 0; i < 70; ++i)
        riga(false,
             1,
             {},
             i,
             {{QStringLiteral("Codice Articolo"), QStringLiteral("R%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
              {QStringLiteral("Quantità"), 1}});
    const auto t = StampaBrogliaccio::pagineTesto(db, SelezioneBrogliaccio{});
    ASSERT_TRUE(t);
    ASSERT_EQ(t->pagine.size(), 2);
    const auto &prima = t->pagine.at(0);
    // The head of the document and rows R01 to R63 are the 64 counted lines. The dashes and the
    // installation's line come on top of them, which makes 66.
    ASSERT_EQ(prima.size(), 66);
    EXPECT_TRUE(prima.at(63).testo.startsWith(QLatin1String("R63 ")));
    EXPECT_EQ(prima.at(64).testo, QString(92, u'-'));
    EXPECT_EQ(prima.at(65).testo,
              QStringLiteral(
                  "ELABORATA PRESSO: Alfa Spa                                 P.I.01234567890   Segue ---> "));
    EXPECT_TRUE(prima.at(65).grassetto);
    const auto &seconda = t->pagine.at(1);
    // Rows 64 to 70, the document's dashes, then the closing lines.
    ASSERT_EQ(seconda.size(), 7 + 1 + 3);
    EXPECT_TRUE(seconda.at(0).testo.startsWith(QLatin1String("R64 ")));
    EXPECT_TRUE(seconda.at(6).testo.startsWith(QLatin1String("R70 ")));
}

// The window: opened on DDT by document, synthetic, comments on, the report format from its
// setting; codes completed and checked on leaving; Enter prints the report, and without the
// report format the text; the format is kept when the window closes.
TEST_P(BrogliaccioTest, FinestraDaTastiera)
{
    fatture();
    // The setting has to be written before the window opens, as the window reads it to set the
    // check box: -1 stands for ticked, and 0 is what is expected after it has been cleared.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Stampa brogliaccio - Formato report"), QStringLiteral("-1")));
    StampaPdfProva pdf;
    frmStampaBrogliaccio *w = apriFinestra<frmStampaBrogliaccio>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa brogliaccio D.d.T."));
    for (const char *o : {"optDDT", "optPerDocumento", "optModalità_0"})
        EXPECT_TRUE(campo<QRadioButton>(w, o)->isChecked()) << o;
    EXPECT_TRUE(campo<QCheckBox>(w, "chkStampaCommenti")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkStampaFormatoReport")->isChecked());

    QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
    // The key may take effect only once events have been handled, so the test waits for the option
    // to change before it reads the title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return campo<QRadioButton>(w, "optFatture")->isChecked(); }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa brogliaccio Fatture/Note Credito"));

    scrivi(w, "txtCodiceCausale", QStringLiteral("13"));
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("013"));
    EXPECT_EQ(campo(w, "txtDescrizioneCausale")->text(), QStringLiteral("Fattura differita da DDT"));
    scrivi(w, "txtAgente", QStringLiteral("7"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
    // The refused 7 is still to be replaced: with the text selected, the 1 takes its place and is
    // not added after it. Tab then leaves the field, which is when the code is completed and
    // looked up.
    campo(w, "txtAgente")->selectAll();
    QTest::keyClicks(campo(w, "txtAgente"), QStringLiteral("1"));
    QTest::keyClick(campo(w, "txtAgente"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtAgente")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtRagAgente")->text(), QStringLiteral("Agente Uno"));
    // A code of zero counts as no code: the field is emptied and not filled up with zeros, so no
    // lower limit is set.
    scrivi(w, "txtDaCodice", QStringLiteral("0"));
    EXPECT_TRUE(campo(w, "txtDaCodice")->text().isEmpty());
    scrivi(w, "txtSerie", QStringLiteral("b"));
    EXPECT_EQ(campo(w, "txtSerie")->text(), QStringLiteral("B"));
    // Characters that are not digits are dropped, leaving 7, which is then the lower limit of the
    // prints below.
    scrivi(w, "txtDaNumeroDocumento", QStringLiteral("x7"));
    EXPECT_EQ(campo(w, "txtDaNumeroDocumento")->text(), QStringLiteral("7"));
    // The series has to be empty again before printing: with B left in, invoice 7, which has no
    // series, would be out of the selection. Tab makes the window take the emptied field.
    campo(w, "txtSerie")->setFocus(Qt::OtherFocusReason);
    campo(w, "txtSerie")->selectAll();
    QTest::keyClick(campo(w, "txtSerie"), Qt::Key_Delete);
    QTest::keyClick(campo(w, "txtSerie"), Qt::Key_Tab);
    EXPECT_TRUE(campo(w, "txtSerie")->text().isEmpty());
    // The refused agent left a warning. Clearing the list here means that a failed print below
    // shows just the warnings of that print.
    avvisi.azzera();

    pdf.in(cartella() + QStringLiteral("/sintetico.pdf"));
    // Enter in an ordinary field starts the print, and no button is needed.
    QTest::keyClick(campo(w, "txtDaNumeroDocumento"), Qt::Key_Return);
    // The text is read from the file this print makes, so the test can't go on without it.
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    QString testo = pdf.testo();
    for (const char *atteso :
         {"STAMPA BROGLIACCIO FATTURE SINTETICA", "Bianchi Costruzioni Srl", "1.234,50", "FATT. CONTAB."})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    // Causal 013 alone would keep invoice 9/B too; it is left out because it has no agent.
    EXPECT_FALSE(testo.contains(QStringLiteral("Hoffmann"))) << "causal 013 and agent 000001 keep invoice 7 only";

    QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
    // The check box has to be seen cleared before the next print starts, or that print could still
    // come out in the report format.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !campo<QCheckBox>(w, "chkStampaFormatoReport")->isChecked(); }));
    pdf.in(cartella() + QStringLiteral("/testo.pdf"));
    // The second print starts from the menu action, so both ways to print are covered, each with
    // its own file.
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(pdf.mostrate, 2) << avvisi.testi().join(u'|').toStdString();
    testo = pdf.testo();
    for (const char *atteso : {"Stampa brogliaccio Fatture/Note Credito", "TOTALI DOCUMENTI:", "VT0850 Vite TE 8x50"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_EQ(campo<QLabel>(w, "stbStato")->text(), QStringLiteral("Elaborazione completata - stampa in corso"));

    QTest::keyClick(w, Qt::Key_Escape);
    // The setting is written as the window closes, so it is read once the window is no longer
    // visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Stampa brogliaccio - Formato report")), QStringLiteral("0"));
}

// The window's letters: one to a field or option, each reaching its own. The last counterpart
// has none left (its caption's letters all serve other fields): Tab reaches it from the first.
TEST_P(BrogliaccioTest, UnaLetteraPerCampo)
{
    frmStampaBrogliaccio *w = apriFinestra<frmStampaBrogliaccio>();
    // The list has to be exactly this one label: a second label without a letter fails the test,
    // and so does giving this one a letter without updating it here.
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{QStringLiteral("lblACodice")});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
    auto *da = campo(w, "txtDaCodice");
    da->setFocus(Qt::TabFocusReason);
    // The focus is set on the first counterpart directly, so this checks the tab order between the
    // two fields and nothing before them.
    QTest::keyClick(da, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtACodice"));
}

} // namespace

// The TEST_P cases above run only once their fixture is instantiated with parameters; all the
// cases of BrogliaccioTest are of that kind.
CORVELLA_SU_ENTRAMBI_I_MOTORI(BrogliaccioTest);
