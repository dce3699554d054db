/*
 * Checks the valued print of bills, in its summary and analytic forms, and the scalar explosion
 * print. Four tests call StampeDistinte directly and two drive the windows by keyboard; both ways
 * end in a PDF whose text is read back and compared. A print first explodes the chosen bills into
 * a work table and has to leave none of its rows there, whether it succeeds, fails or is
 * cancelled, so several tests count that table at the end. SetUp writes the bills, groups and
 * costs from which the expected figures are worked out, and the pdf member holds the destination
 * and the count of prints.
 */
#include "production/StampeDistinte.h"

#include "core/Impostazioni.h"
#include "production/frmEsplosioneScalare.h"
#include "production/frmStampaValorizzata.h"
#include "controls/ui/TextBoxDate.h"
#include "support/Finestre.h"

#include "core/Sessione.h"
#include "production/DatiDistinte.h"
#include "production/ui/RegistrazioneFinestre.h"
#include "support/SessioneDbTest.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Bills T1 and T2 of group "G1" (T2 of sub-group "S1"), T3 of no group: T1 has two
// components valued 2 and 3 standard, T2 one of value 0 and T1 itself as a semi-finished part.
class StampeDistinteTest : public SessioneDbTest
{
protected:
    StampeDistinteTest()
        : SessioneDbTest(&RegistraFinestreProduction)
    {}
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // The base SetUp can skip or fail and still return here, and the rows below need the
        // database it prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set again before each test, so a test may change the decimals for itself, as the
        // analytic one does.
        auto &a = Sessione::corrente().azienda;
        a.DecimaliPrezziValutaConto = 2;
        a.DecimaliQuantita = 3;
        // The row with a blank sub-group describes the group itself, and the window test expects
        // its text, Telai, for the code G1 alone.
        for (const auto &[g, s, d] : {std::tuple{"G1", " ", "Telai"}, std::tuple{"G1", "S1", "Telai saldati"}})
            scriviRiga(db,
                       QStringLiteral("Gruppi Merceologici"),
                       {{QStringLiteral("Codice Gruppo"), QString::fromLatin1(g)},
                        {QStringLiteral("Codice Sottogruppo"), QString::fromLatin1(s)},
                        {QStringLiteral("descrizione"), QString::fromLatin1(d)}});
        // The three bills have a standard cost of 0, so a value printed for them has to come from
        // their components: C1 at 2, C2 at 3 and C0 at 0.
        articolo(QStringLiteral("T1"), QStringLiteral("Telaio semplice"), 0, QStringLiteral("G1"), QString());
        articolo(QStringLiteral("T2"), QStringLiteral("Telaio doppio"), 0, QStringLiteral("G1"), QStringLiteral("S1"));
        articolo(QStringLiteral("T3"), QStringLiteral("Ruota"), 0, QString(), QString());
        articolo(QStringLiteral("C1"), QStringLiteral("Tubo"), 2, {}, {});
        articolo(QStringLiteral("C2"), QStringLiteral("Vite"), 3, {}, {});
        articolo(QStringLiteral("C0"), QStringLiteral("Etichetta"), 0, {}, {});
        // Each entry is a component, its quantity and, where given, a mark-up in percent: C1 goes
        // in twice with 12.5%.
        scriviDistinta(db, QStringLiteral("T1"), {{QStringLiteral("C1"), 2, 12.5}, {QStringLiteral("C2"), 1.5}});
        // T2 holds T1, which gives the tests a second level: C1 and C2 lie two levels below T2.
        scriviDistinta(db, QStringLiteral("T2"), {{QStringLiteral("C0"), 4}, {QStringLiteral("T1"), 2}});
        scriviDistinta(db, QStringLiteral("T3"), {{QStringLiteral("C2"), 1}});
    }
    void articolo(const QString &codice, const QString &descrizione, double standard, const QString &g, const QString &s)
    {
        scriviRiga(db,
                   QStringLiteral("Anagrafica Articoli"),
                   {{QStringLiteral("Codice Articolo"), codice},
                    {QStringLiteral("Descrizione Articolo"), descrizione},
                    {QStringLiteral("Unità di Misura"), QStringLiteral("NR")},
                    {QStringLiteral("Costo Standard"), standard},
                    {QStringLiteral("Codice Gruppo"), g},
                    {QStringLiteral("Codice Sottogruppo"), s}});
    }
    // Counts the rows of every workstation and run, so 0 means that nothing at all was left
    // behind.
    qint64 righeLavoro()
    {
        return leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Esplosione distinte basi\"")).toLongLong();
    }
    // A selection by group: the two empty texts in front are the ends of the code range, left
    // open. The descriptions travel with the codes because the print shows them among its
    // parameters.
    static SelezioneStampaDistinte gruppo(const QString &g, const QString &s = {})
    {
        return {QString(),
                QString(),
                g,
                s,
                QStringLiteral("Telai"),
                s.isEmpty() ? QString() : QStringLiteral("Telai saldati")};
    }
    // The lines of the printed text that hold `testo`, blanks squeezed.
    static QStringList righe(const QString &stampa, const QString &testo)
    {
        // Lines keep the order of the print, so the first entry is the topmost match. Squeezing
        // the blanks lets a test compare a whole row without knowing the column widths.
        QStringList r;
        for (QString l : stampa.split(QLatin1Char('\n')))
            if (l.contains(testo))
                r << l.simplified();
        return r;
    }
    // The bills whose heading ("Distinta:" and the code) each page shows, page by page; a page
    // without one counts as "-".
    static QStringList distintePerPagina(const QString &stampa)
    {
        // Pages are cut at the form feeds. The second word of a heading is the code, and codes
        // that share a page are joined by commas: three bills on one page give the single entry
        // T1,T2,T3, with page breaks they give three entries.
        QStringList r;
        for (const QString &pagina : stampa.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
            QStringList codici;
            for (const QString &l : pagina.split(QLatin1Char('\n')))
                if (l.simplified().startsWith(QStringLiteral("Distinta: ")))
                    codici << l.simplified().section(QLatin1Char(' '), 1, 1);
            if (!pagina.trimmed().isEmpty() && !codici.isEmpty())
                r << codici.join(QLatin1Char(','));
        }
        return r;
    }
    StampaPdfProva pdf;
};

TEST_P(StampeDistinteTest, SinteticaUnaRigaPerDistintaDelGruppo)
{
    // The false passed to the print below asks for the summary form and true for the analytic one.
    // The empty argument after it stands where a progress function can go.
    pdf.in(cartella() + QStringLiteral("/sintetica.pdf"));
    StampeDistinte s(db);
    OpzioniStampaValorizzata o;
    o.tipoValorizzazione = 1; // standard cost
    ASSERT_TRUE(s.StampaValorizzata(gruppo(QStringLiteral("G1")), o, false, {}, nullptr).fatto());
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI SINTETICA"))) << t.toStdString();
    // T1: 2 x 2 + 1.5 x 3 = 8.50; T2: 4 x 0 + 2 x 8.50 = 17.00; T3 is of no group.
    EXPECT_EQ(righe(t, QStringLiteral("Telaio semplice")),
              QStringList{QStringLiteral("T1 Telaio semplice NR 8,50 8,50")});
    // T2 takes T1 at the 8.50 worked out from its components, not at its standard cost of 0. T2 is
    // also in the print although it has a sub-group, because an empty sub-group takes in the whole
    // group.
    EXPECT_EQ(righe(t, QStringLiteral("Telaio doppio")), QStringList{QStringLiteral("T2 Telaio doppio NR 17,00 17,00")});
    EXPECT_FALSE(t.contains(QStringLiteral("Ruota")));
    EXPECT_TRUE(t.contains(QStringLiteral("Telai"))) << "the group's description as a parameter";
    // The text has one form feed for each page, the last one included, so one page counts 1.
    EXPECT_EQ(t.count(QLatin1Char('\f')), 1) << "one page";
    EXPECT_EQ(righeLavoro(), 0) << "the run's rows go with it";
}

TEST_P(StampeDistinteTest, AnaliticaOgniRigaConLeSueMaschereEUnaPaginaPerDistinta)
{
    pdf.in(cartella() + QStringLiteral("/analitica.pdf"));
    // With the two decimals of SetUp the unit value of 2.25 would not show the third digit
    // expected below. The mark-up keeps its own two decimals, as 12,50 shows.
    Sessione::corrente().azienda.DecimaliPrezziValutaConto = 3;
    StampeDistinte s(db);
    OpzioniStampaValorizzata o;
    o.tipoValorizzazione = 1;
    o.applicaRicarichi = true;
    // A range by code instead of a group: T3 lies past T2 and gets no page.
    SelezioneStampaDistinte sel{QStringLiteral("T1"), QStringLiteral("T2"), {}, {}, {}, {}};
    ASSERT_TRUE(s.StampaValorizzata(sel, o, true, {}, nullptr).fatto());
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI ANALITICA")));
    // C1 in T1: 2 at 2 with a 12.50% mark-up: 4.500 (unit value 2.250), no component or
    // processing value (left blank); the bill's own line carries its components' value.
    EXPECT_EQ(righe(t, QStringLiteral("Tubo")).value(0), QStringLiteral("1 C .C1 Tubo NR 2,000 12,50 S S N 2,250 4,500"))
        << t.toStdString();
    EXPECT_EQ(distintePerPagina(t), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}))
        << "a page for each bill";
    EXPECT_TRUE(t.contains(QStringLiteral("Telaio doppio")));
}

TEST_P(StampeDistinteTest, ScalarePerValiditaEMaschere)
{
    // T1 and T3 valid from 2020 to 2040, T2 from 2031.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Distinte basi\" SET \"Inizio validità\" = ?, \"Fine validità\" = ?"),
                          {QDateTime(QDate(2020, 1, 1), QTime()), QDateTime(QDate(2040, 12, 31), QTime())}));
    ASSERT_TRUE(
        db.esegui(QStringLiteral("UPDATE \"Distinte basi\" SET \"Inizio validità\" = ? WHERE \"Codice distinta\" = "
                                 "'T2'"),
                  {QDateTime(QDate(2031, 1, 1), QTime())}));
    // One run of the print: the validity code, whether each bill starts a page, the texts that
    // must and must not appear, and the headings page by page.
    struct Caso
    {
        const char *validita;
        bool saltoPagina;
        QStringList presenti, assenti;
        QStringList pagine; // the bills headed on each page
    };
    // The analysis date is 31 December 2030, one day before T2 starts: V keeps T1 and T3, N keeps
    // T2, and the empty code keeps the three. In the N case Telaio semplice is not listed as
    // absent, because T1 is still printed there as a component of T2.
    const QList<Caso> casi{
        {"",
         false,
         {QStringLiteral("Telaio semplice"), QStringLiteral("Telaio doppio"), QStringLiteral("Ruota")},
         {},
         {QStringLiteral("T1,T2,T3")}},
        {"", true, {QStringLiteral("Ruota")}, {}, {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}},
        {"V",
         true,
         {QStringLiteral("Telaio semplice"), QStringLiteral("Ruota")},
         {QStringLiteral("Telaio doppio")},
         {QStringLiteral("T1"), QStringLiteral("T3")}},
        {"N", false, {QStringLiteral("Telaio doppio")}, {QStringLiteral("Ruota")}, {QStringLiteral("T2")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.validita) + (c.saltoPagina ? " page breaks" : ""));
        pdf.in(cartella() + QStringLiteral("/scalare.pdf"));
        StampeDistinte s(db);
        // The empty selection in front takes in every bill, so what is left out is left out by
        // validity alone.
        ASSERT_TRUE(s.StampaEsplosioneScalare({},
                                              QString::fromLatin1(c.validita),
                                              QDate(2030, 12, 31),
                                              QString(),
                                              c.saltoPagina,
                                              {},
                                              nullptr)
                        .fatto());
        const QString t = pdf.testo();
        EXPECT_TRUE(t.contains(QStringLiteral("ESPLOSIONE SCALARE DISTINTE BASI")));
        for (const auto &p : c.presenti)
            EXPECT_TRUE(t.contains(p)) << p.toStdString() << "\n" << t.toStdString();
        for (const auto &p : c.assenti)
            EXPECT_FALSE(t.contains(p)) << p.toStdString();
        EXPECT_EQ(distintePerPagina(t), c.pagine) << t.toStdString();
    }
    // Three decimals of quantity, two of mark-up, the level string indented.
    pdf.in(cartella() + QStringLiteral("/scalare.pdf"));
    // The validity code is empty, so T2 is printed for a date in 2030 although it starts in 2031.
    // The code N before the page break flag is the item-only unload: T1 is listed in T2 but not
    // opened.
    ASSERT_TRUE(StampeDistinte(db)
                    .StampaEsplosioneScalare({QStringLiteral("T2"), QStringLiteral("T2"), {}, {}, {}, {}},
                                             QString(),
                                             QDate(2030, 1, 1),
                                             QStringLiteral("N"),
                                             false,
                                             {},
                                             nullptr)
                    .fatto());
    const QString t = pdf.testo();
    // One dot marks the first level, so C1 would read ..C1 if T1 had been opened.
    EXPECT_EQ(righe(t, QStringLiteral("Etichetta")).value(0), QStringLiteral("1 .C0 Etichetta NR C 4,000 0,00 S N N"))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("..C1"))) << "an item-only unload opens no bill";
    EXPECT_EQ(righeLavoro(), 0);
}

TEST_P(StampeDistinteTest, CicloAnnullamentoEDueEsecuzioniNonStampanoNullaDiAltri)
{
    // A cycle in the stored bills: the bill and its path named, nothing printed.
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("C2")},
                {QStringLiteral("Numero riga"), 1},
                {QStringLiteral("Codice componente"), QStringLiteral("T3")},
                {QStringLiteral("Quantità"), 1}});
    pdf.in(cartella() + QStringLiteral("/ciclo.pdf"));
    for (bool analitica : {false, true}) {
        const auto e = StampeDistinte(db).StampaValorizzata({}, {}, analitica, {}, nullptr);
        EXPECT_EQ(e.stato, EsitoDistinte::Stato::Fallito);
        EXPECT_TRUE(e.motivo.contains(QStringLiteral("Distinta C2"))) << e.motivo.toStdString();
        EXPECT_TRUE(e.motivo.contains(QStringLiteral("C2 > T3 > C2"))) << e.motivo.toStdString();
    }
    const auto e = StampeDistinte(db).StampaEsplosioneScalare({}, {}, QDate(2030, 1, 1), {}, false, {}, nullptr);
    EXPECT_EQ(e.stato, EsitoDistinte::Stato::Fallito);
    // The failure comes before a destination is asked for, so the counter is still 0 after three
    // attempts.
    EXPECT_EQ(pdf.mostrate, 0);
    EXPECT_EQ(righeLavoro(), 0);
    // The circle has to go before the next runs, which explode the same bills and would fail
    // instead of being cancelled or printed.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'C2'")));

    // Cancelled from the progress: nothing asked, nothing printed.
    int chiamate = 0;
    // True lets the run go on and false stops it: the first call returns true and the second
    // false, so the run is stopped after it has started.
    const auto annulla = [&](const QString &) { return ++chiamate < 2; };
    EXPECT_EQ(StampeDistinte(db).StampaValorizzata({}, {}, false, annulla, nullptr).stato,
              EsitoDistinte::Stato::Annullato);
    EXPECT_EQ(pdf.mostrate, 0);

    // Another run's rows of the same workstation, left in the work table, never reach the print.
    scriviRiga(db,
               QStringLiteral("Esplosione distinte basi"),
               {{QStringLiteral("ClientName"), Sessione::corrente().IdPostazione},
                {QStringLiteral("IDEsecuzione"), 999999},
                {QStringLiteral("Inizio esecuzione"), QDateTime::currentDateTime()},
                {QStringLiteral("IDDistinta"), 1},
                {QStringLiteral("ProgressivoEsplosione"), 1},
                {QStringLiteral("Codice distinta"), QStringLiteral("ALTRA")},
                {QStringLiteral("Codice componente"), QStringLiteral("ALTRA")},
                {QStringLiteral("Tipo componente"), QStringLiteral("P")}});
    pdf.file.clear(); // the destination cancelled
    EXPECT_EQ(StampeDistinte(db).StampaValorizzata({}, {}, false, {}, nullptr).stato, EsitoDistinte::Stato::Annullato);
    // The counter goes up even when the destination is cancelled. This sets the case apart from
    // the cancelled progress above, where it stayed at 0.
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_EQ(righeLavoro(), 1) << "the cancelled run left none of its own";
    pdf.in(cartella() + QStringLiteral("/altra.pdf"));
    ASSERT_TRUE(StampeDistinte(db).StampaValorizzata({}, {}, false, {}, nullptr).fatto());
    EXPECT_FALSE(pdf.testo().contains(QStringLiteral("ALTRA")));
}

TEST_P(StampeDistinteTest, FinestraValorizzataDaTastiera)
{
    // Written before the window opens, because the window takes its starting choices from these
    // stored values.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("StampaValorizzata: tipo valorizzazione"), QStringLiteral("1")));
    auto *w = apriFinestra<frmStampaValorizzata>();
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoValorizzazione")->currentText(), QStringLiteral("Costo standard"));
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoStampa")->currentText(), QStringLiteral("Sintetica"));
    auto *gruppo = campo(w, "txtCodiceGruppo");
    gruppo->setFocus(Qt::TabFocusReason);
    // The status text follows the focus, so the field has to be entered before the text is read.
    EXPECT_TRUE(campo<QLabel>(w, "pnlStato")->text().startsWith(QStringLiteral(" Gruppo merceologico (Premere F4")));

    // An unknown group keeps the focus; a known one typed in lower case is stored upper case.
    digitaCodice(gruppo, QStringLiteral("zz"));
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice gruppo merceologico non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("STAMPA - Gruppo merceologico"));
    EXPECT_TRUE(gruppo->hasFocus());
    // Cleared so that the next count of 1 covers the sub-group message alone, which also shows
    // that g1 raised none.
    avvisi.azzera();
    digitaCodice(gruppo, QStringLiteral("g1"));
    EXPECT_EQ(gruppo->text(), QStringLiteral("G1"));
    EXPECT_EQ(campo(w, "txtDescrizioneGruppo")->text(), QStringLiteral("Telai"));
    // An unknown sub-group is refused as well, and its field is emptied.
    digitaCodice(campo(w, "txtCodiceSottogruppo"), QStringLiteral("s9"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice sottogruppo merceologico non in archivio."));
    EXPECT_TRUE(campo(w, "txtCodiceSottogruppo")->text().isEmpty());
    // A bill code the items lack is kept, with no description and no message.
    avvisi.azzera();
    digitaCodice(campo(w, "txtDaCodiceArticolo"), QStringLiteral("a0"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(campo(w, "txtDaCodiceArticolo")->text(), QStringLiteral("A0"));
    // The range is now A0 to T1 within group G1, which leaves T1 as the one bill to print.
    digitaCodice(campo(w, "txtACodiceArticolo"), QStringLiteral("t1"));
    EXPECT_EQ(campo(w, "txtADescrizioneArticolo")->text(), QStringLiteral("Telaio semplice"));

    // "Analitica" from the keyboard, then Enter runs and prints.
    auto *tipo = campo<QComboBox>(w, "cmbTipoStampa");
    tipo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_EQ(tipo->currentIndex(), 1);
    auto *ricarichi = campo<QCheckBox>(w, "chkApplicaRicarichi");
    ricarichi->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ricarichi, Qt::Key_Space);
    pdf.in(cartella() + QStringLiteral("/finestra.pdf"));
    // Return is sent to whatever has the focus, here the check box, to show that the run does not
    // depend on a particular field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI ANALITICA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Telaio semplice")));
    EXPECT_FALSE(t.contains(QStringLiteral("Telaio doppio"))) << "T2 is past the last code";
    // The run's tool takes the run's key, as in every other window.
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("mnuElabora"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));

    // Esc closes and keeps the choices, the print kind aside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("StampaValorizzata: applica ricarichi")), QStringLiteral("1"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("StampaValorizzata: tipo valorizzazione")), QStringLiteral("1"));
    // A second window reads the stored choices afresh: the mark-up box comes back ticked, while
    // the print kind is again the first entry although Analitica was in use at closing.
    auto *di_nuovo = apriFinestra<frmStampaValorizzata>();
    EXPECT_TRUE(campo<QCheckBox>(di_nuovo, "chkApplicaRicarichi")->isChecked());
    EXPECT_EQ(campo<QComboBox>(di_nuovo, "cmbTipoStampa")->currentIndex(), 0);
}

TEST_P(StampeDistinteTest, FinestraScalareDaTastiera)
{
    auto *w = apriFinestra<frmEsplosioneScalare>();
    EXPECT_TRUE(campo<QRadioButton>(w, "optTutte")->isChecked());
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("mnuElabora"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    campo(w, "txtDaCodiceArticolo")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(
        campo<QLabel>(w, "pnlStato")->text().startsWith(QStringLiteral(" Digitare il Codice distinta di partenza")));
    digitaCodice(campo(w, "txtDaCodiceArticolo"), QStringLiteral("T2"));
    digitaCodice(campo(w, "txtACodiceArticolo"), QStringLiteral("T2"));
    auto *scarico = campo<QComboBox>(w, "cmbTipoScarico");
    scarico->setFocus(Qt::TabFocusReason);
    // Two steps down from the first entry reach the item-only unload, the one the direct print
    // test passes as N.
    QTest::keyClick(scarico, Qt::Key_Down);
    QTest::keyClick(scarico, Qt::Key_Down);
    EXPECT_EQ(scarico->currentText(), QStringLiteral("Solo articolo"));
    // Run with the date empty: today's date, left in the field.
    pdf.in(cartella() + QStringLiteral("/scalare.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // Read after the print, to show that the date used by the run was also written into the empty
    // field.
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataAnalisi")->data(), QDate::currentDate());
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("ESPLOSIONE SCALARE DISTINTE BASI")));
    EXPECT_TRUE(t.contains(QStringLiteral(".T1"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("..C1"))) << "an item-only unload opens no bill";

    // "Solo valide" from the keyboard: T2 has no validity dates, so nothing is valid.
    auto *valide = campo<QRadioButton>(w, "optSoloValide");
    valide->setFocus(Qt::TabFocusReason);
    QTest::keyClick(valide, Qt::Key_Space);
    // The same code that the direct print test passes to StampaEsplosioneScalare.
    EXPECT_EQ(w->codiceValidita(), QStringLiteral("V"));
    pdf.in(cartella() + QStringLiteral("/valide.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A selection that leaves no bill still gives a print, so the counter reaches 2. Etichetta is
    // a component of T2 alone, and its absence shows that T2 was left out.
    ASSERT_EQ(pdf.mostrate, 2);
    EXPECT_FALSE(pdf.testo().contains(QStringLiteral("Etichetta")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeDistinteTest);

} // namespace
