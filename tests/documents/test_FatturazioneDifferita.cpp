/*
 * Checks how DDT are planned into deferred invoices, first through the functions and then through
 * the two windows that call them. PianificaFattureDifferite groups the selected DDT and numbers
 * the invoices; for a manual choice CaricaRigheSelezioneDDT turns the plan into rows to tick, and
 * RinumeraSelezioneDDT numbers again those that stay. The windows leave their result in a plan
 * file and a mode in the session, which the window tests read back. Both fixtures share the same
 * eight DDT, and the plan folder must be registered in the database before a window runs.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"
#include "documents/FatturazioneDifferita.h"
#include "documents/PianiGenerazione.h"
#include "documents/frmFatturaDifferita.h"
#include "documents/frmSelezionaDDT.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// DDT of two customers in March 2024: 10 and 12 may share an invoice and have one header, 11
// may not; 13 differs from 10 only in the case of its payment description; 14 belongs to a
// supplier, 15 is already invoiced, 16 is not to be invoiced, 17 is dated April.
class FatturazioneDifferitaTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be tested here, or the inserts would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        cartellaPiani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(cartellaPiani);
        // The folder is stored as a setting in the database, and the window tests pass no path to
        // the windows they open.
        ASSERT_TRUE(ScriviRiferimentoMemo(db, RiferimentoCartellaPiani, cartellaPiani));
        ddt(10, QDate(2024, 3, 1), 1);
        ddt(11, QDate(2024, 3, 2), 0);
        ddt(12, QDate(2024, 3, 3), 1);
        ddt(13, QDate(2024, 3, 4), 1, {{QStringLiteral("Descrizione Pagamento"), QStringLiteral("rimessa diretta")}});
        ddt(14, QDate(2024, 3, 5), 0, {{QStringLiteral("Tipo cli/for"), QStringLiteral("F")}});
        ddt(15, QDate(2024, 3, 6), 0, {{QStringLiteral("Emessa fattura"), 1}});
        ddt(16, QDate(2024, 3, 7), 0, {{QStringLiteral("Emessa fattura"), 2}});
        ddt(17, QDate(2024, 4, 1), 0);
    }

    // Inserts a DDT that can be invoiced, for customer 000012 with flag 0; altri replaces single
    // columns to make the exceptions.
    void ddt(int numero, const QDate &data, int riepilogativa, const QList<std::pair<QString, QVariant>> &altri = {})
    {
        QList<std::pair<QString, QVariant>> v{{QStringLiteral("Numero"), double(numero)},
                                              {QStringLiteral("Serie"), QStringLiteral("")},
                                              {QStringLiteral("data"), data},
                                              {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                              {QStringLiteral("Codice Cliente"), QStringLiteral("000012")},
                                              {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente 12")},
                                              {QStringLiteral("Codice Pagamento"), QStringLiteral("001")},
                                              {QStringLiteral("Descrizione Pagamento"),
                                               QStringLiteral("Rimessa diretta")},
                                              {QStringLiteral("Causale Magazzino"), QStringLiteral("001")},
                                              {QStringLiteral("Cambio"), 1.0},
                                              {QStringLiteral("Emessa fattura"), 0},
                                              {QStringLiteral("Fattura riepilogativa"), riepilogativa}};
        // Values are replaced by column name, so a name missing from the list above is ignored
        // without an error. A new column has to be added to the defaults first.
        for (const auto &a : altri)
            for (auto &x : v)
                if (x.first == a.first)
                    x.second = a.second;
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Documenti di trasporto"), v));
    }

    static SelezioneDDTDaFatturare marzo()
    {
        SelezioneDDTDaFatturare s;
        s.daData = QDate(2024, 3, 1);
        s.aData = QDate(2024, 3, 31);
        return s;
    }
    static DatiFattureDifferite dati(qint64 numero)
    {
        DatiFattureDifferite d;
        d.causale = QStringLiteral("001");
        // Longer than the 20 characters a plan line keeps, so that the cut shows in the composed
        // line.
        d.descrizioneCausale = QStringLiteral("Vendita con una descrizione lunga");
        d.data = QStringLiteral("31/03/2024");
        d.numero = numero;
        d.competenza = QStringLiteral("31/03/2024");
        return d;
    }
    // "invoice/series:DDT" per plan line.
    static QStringList fattureEDdt(const QList<QStringList> &righe)
    {
        QStringList r;
        // Columns 0, 1 and 3 are the invoice number, its series and the DDT number. They are
        // trimmed because plan fields may come padded; with no series the result reads "500/:10".
        for (const QStringList &c : righe)
            r << c.at(0).trimmed() + QLatin1Char('/') + c.at(1).trimmed() + QLatin1Char(':') + c.at(3).trimmed();
        return r;
    }
    // Makes a number taken. Number and series are enough, since the tests use these invoices just
    // to be stepped over in the numbering.
    void fattura(qint64 numero, const QString &serie)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Fatture"),
                                  {{QStringLiteral("Numero"), double(numero)}, {QStringLiteral("Serie"), serie}}));
    }

    // Set for each test under its own folder; the window tests look here for the plan file.
    QString cartellaPiani;
};

// Of the eight DDT only 10 to 13 pass the selection. 10 and 12 share 500 and come first, so the
// plan follows the invoices and not the DDT numbers. 11 may not share and takes 502, and 13 gets
// 503 because "rimessa diretta" and "Rimessa diretta" count as different headers.
TEST_P(FatturazioneDifferitaTest, RaggruppaPerTestataUgualeMaiscoleComprese)
{
    // 501 is taken: the invoice after 500 is 502.
    fattura(501, QStringLiteral(""));
    const auto piano = PianificaFattureDifferite(db, marzo(), dati(500));
    ASSERT_TRUE(piano);
    EXPECT_EQ(piano->fatture, 3);
    EXPECT_EQ(fattureEDdt(piano->righe), (QStringList{"500/:10", "500/:12", "502/:11", "503/:13"}));
    // The line as the plan holds it: 77 characters, the description cut at 20.
    EXPECT_EQ(*ComponiRigaPiano(TipoPiano::FatturaDifferita, piano->righe.first()),
              QStringLiteral("500         31/03/202410          01/03/2024001Vendita con una desc31/03/2024"));
    // Nothing of the DDT changed.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto"), QStringLiteral("\"Emessa fattura\" = 0")), 6);
}

// With 500 in use even the first invoice moves on, to 501. A selection that matches no DDT is not
// an error: the plan is there, with 0 invoices.
TEST_P(FatturazioneDifferitaTest, NumeroGiaUsatoESelezioneVuota)
{
    fattura(500, QStringLiteral(""));
    SelezioneDDTDaFatturare s = marzo();
    s.daNumero = 11;
    s.aNumero = 11;
    const auto piano = PianificaFattureDifferite(db, s, dati(500));
    ASSERT_TRUE(piano);
    EXPECT_EQ(fattureEDdt(piano->righe), QStringList{"501/:11"});

    s.causaleDDT = QStringLiteral("002");
    const auto vuoto = PianificaFattureDifferite(db, s, dati(500));
    ASSERT_TRUE(vuoto);
    EXPECT_EQ(vuoto->fatture, 0);
}

TEST_P(FatturazioneDifferitaTest, SegnoDiPianoRimastoVieneTolto)
{
    // Gives the mark 3 to DDT 11, dated 2 March, and DDT 17, dated 1 April. The reset covers
    // March, so one mark must be left.
    esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 3 WHERE \"Numero\" IN (11, 17)"));
    ASSERT_TRUE(RipristinaFlagDDTGiaConsiderati(db, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // Only the mark inside the dates goes.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto"), QStringLiteral("\"Emessa fattura\" = 3")), 1);
}

TEST_P(FatturazioneDifferitaTest, RinumeraSoloIDdtScelti)
{
    // Taken in series B, the one the new numbering uses; the first plan, without a series, is not
    // affected by it.
    fattura(701, QStringLiteral("B"));
    const auto piano = PianificaFattureDifferite(db, marzo(), dati(500));
    ASSERT_TRUE(piano);
    QList<RigaSelezioneDDT> righe = CaricaRigheSelezioneDDT(db, piano->righe);
    ASSERT_EQ(righe.size(), 4);
    EXPECT_EQ(righe.at(0).ddt.ragioneSociale, QStringLiteral("Cliente 12"));
    // The rows come in plan order: 10, 12, 11, 13. Leaving out 12 keeps the first invoice alive
    // through 10, which takes 700; then 701 is taken, so 11 gets 702 and 13 gets 703.
    for (RigaSelezioneDDT &r : righe)
        r.scelta = r.numeroDDT != QLatin1String("12");
    // The last argument is a date mask with nothing typed in it. It has to be stored as an empty
    // field, not as blanks and slashes.
    const auto nuovo = RinumeraSelezioneDDT(db, righe, 700, QStringLiteral("B"), QStringLiteral("  /  /"));
    EXPECT_EQ(fattureEDdt(nuovo), (QStringList{"700/B:10", "702/B:11", "703/B:13"}));
    EXPECT_TRUE(nuovo.first().at(8).isEmpty());

    // Every DDT of the first invoice left out: the next invoice takes the typed number.
    for (RigaSelezioneDDT &r : righe)
        r.scelta = r.numeroDDT == QLatin1String("11");
    EXPECT_EQ(fattureEDdt(RinumeraSelezioneDDT(db, righe, 700, QStringLiteral("B"), {})), QStringList{"700/B:11"});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FatturazioneDifferitaTest);

// The two windows with real keys on the session's database.
class FinestreFatturazioneDifferita : public FatturazioneDifferitaTest
{
protected:
    void SetUp() override
    {
        FatturazioneDifferitaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The windows work on the session's database, not on the fixture's db, so it has to be
        // opened before one is created.
        apriSessione();
        Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("DIM");
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice causale fatture diff\" = '001'"));
    }
    void TearDown() override
    {
        // The session outlives the test, so a mode left by one would reach the next, and the Esc
        // test expects 0. The session's connection is closed before the base fixture does its own
        // cleanup.
        Sessione::corrente().consegna.ModoGenerazione = 0;
        Sessione::corrente().database().chiudi();
        FatturazioneDifferitaTest::TearDown();
    }

    // Sends the key to whatever has the focus, as a keyboard would, so a wrong focus order shows
    // up in the tests. The assertion is allowed here because the function returns void.
    static void premi(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, m);
        QCoreApplication::processEvents();
    }
    // Selects the old content first so that the digits replace it. The focus stays in the field;
    // callers press Tab to leave it.
    static void digitaData(TextBoxDate *d, const QString &testo)
    {
        d->casella()->setFocus();
        d->casella()->selectAll();
        QTest::keyClicks(d->casella(), testo);
    }
};

// Every field of the run's window is reached by its Alt letter, the two upper bounds aside: their
// captions' letters all belong to the lower bounds.
TEST_P(FinestreFatturazioneDifferita, CampiRaggiuntiConLaLoroLettera)
{
    auto w = apri<frmFatturaDifferita>();
    // The helpers return lists of what is wrong, so comparing with an empty list makes a failure
    // print the offending names.
    EXPECT_EQ(etichetteSenzaLettera(w.get(), {QStringLiteral("lblADataDDT"), QStringLiteral("lblANumDDT")}),
              QStringList());
    EXPECT_EQ(difettiLettereEtichette(w.get()), QStringList());
    EXPECT_EQ(difettiLettereCaselle(w.get()), QStringList());
}

// Goes through the whole window by keyboard: dates, a refused customer range, its correction, then
// the confirmed run. The database holds no invoice, so the proposed number is 1 and the plan runs
// from 1 to 3.
TEST_P(FinestreFatturazioneDifferita, DefinitivaConfermataScriveIlPianoEConsegnaIlModo)
{
    auto w = apri<frmFatturaDifferita>();
    EXPECT_EQ(campo(w.get(), "txtDescrizioneCausale")->text(), QStringLiteral("Causale 001"));
    EXPECT_EQ(campo(w.get(), "txtNumeroDoc")->text(), QStringLiteral("1"));
    digitaData(campo<TextBoxDate>(w.get(), "txtDaDataDDT"), QStringLiteral("01032024"));
    premi(Qt::Key_Tab);
    digitaData(campo<TextBoxDate>(w.get(), "txtADataDDT"), QStringLiteral("31032024"));
    premi(Qt::Key_Tab);
    digitaData(campo<TextBoxDate>(w.get(), "txtCompetenzaIVA"), QStringLiteral("31032024"));
    premi(Qt::Key_Tab);
    // A customer range the wrong way round stops the run.
    digitaCodice(campo(w.get(), "txtDaCodCli"), QStringLiteral("13"));
    EXPECT_EQ(campo(w.get(), "txtDaCodCli")->text(), QStringLiteral("000013"));
    digitaCodice(campo(w.get(), "txtACodCli"), QStringLiteral("12"));
    // 13 to 12 is refused, and the focus goes back to the lower bound. The field is then set to 1,
    // so the range from 1 to 12 includes customer 000012, who owns the DDT.
    premi(Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore inferiore al precedente.")));
    EXPECT_EQ(QApplication::focusWidget(), campo(w.get(), "txtDaCodCli"));
    digitaCodice(campo(w.get(), "txtDaCodCli"), QStringLiteral("1"));

    w->findChild<QRadioButton *>(QStringLiteral("optTipoElaborazione1"))->setChecked(true);
    // Queued before the action, because the question is asked while trigger is still running.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    ASSERT_TRUE(
        avvisi.contiene(QStringLiteral("Possono essere generate n. 3 fatture.\nProcede con la loro generazione?")));
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 1);
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    // Read back from disk, so this also proves that the window wrote to the registered folder.
    const auto piano = LeggiPiano(cartellaPiani, TipoPiano::FatturaDifferita);
    ASSERT_TRUE(piano);
    EXPECT_EQ(fattureEDdt(*piano), (QStringList{"1/:10", "1/:12", "2/:11", "3/:13"}));
    // The run that follows holds the plan.
    EXPECT_NE(w->prendiBlocco(), nullptr);
}

TEST_P(FinestreFatturazioneDifferita, SelezioneManualeRinumeraIDdtSpuntati)
{
    auto w = apri<frmFatturaDifferita>();
    digitaData(campo<TextBoxDate>(w.get(), "txtDaDataDDT"), QStringLiteral("01032024"));
    premi(Qt::Key_Tab);
    digitaData(campo<TextBoxDate>(w.get(), "txtCompetenzaIVA"), QStringLiteral("31032024"));
    premi(Qt::Key_Tab);
    w->findChild<QCheckBox *>(QStringLiteral("chkSelezioneManualeDDT"))->setChecked(true);
    bool vista = false;
    // The handler has to be set before the action is triggered: the selection window is modal, and
    // trigger returns only after it closes. The vista flag then proves that the handler ran.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmSelezionaDDT"), [&vista](QWidget *s) {
        vista = true;
        auto *g = s->findChild<QTableView *>(QStringLiteral("vsMovimenti"));
        // Nothing ticked: refused.
        static_cast<frmSelezionaDDT *>(s)->strumento(QStringLiteral("mnuOk"))->trigger();
        // Space ticks the current row, a click another one.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Space);
        // The mouse event goes to the viewport, since that is where an item view receives clicks.
        // Model row 2 is DDT 11, because the rows follow the plan: 10, 12, 11, 13.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 4)).center());
        auto *numero = s->findChild<QLineEdit *>(QStringLiteral("txtNumeroDoc"));
        numero->setFocus();
        numero->selectAll();
        QTest::keyClicks(numero, QStringLiteral("40"));
        // Tab leaves the number field, so the 40 is taken as entered before Ok is triggered.
        QTest::keyClick(numero, Qt::Key_Tab);
        static_cast<frmSelezionaDDT *>(s)->strumento(QStringLiteral("mnuOk"))->trigger();
    });
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    ASSERT_TRUE(vista);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Impossibile proseguire, selezionare almeno un DDT.")));
    // Mode 2 marks the plan as coming from the manual selection, where the confirmed final run
    // above leaves 1. With 12 not ticked, 10 takes 40 and 11 takes 41.
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 2);
    const auto piano = LeggiPiano(cartellaPiani, TipoPiano::FatturaDifferita);
    ASSERT_TRUE(piano);
    EXPECT_EQ(fattureEDdt(*piano), (QStringList{"40/:10", "41/:11"}));
}

// Leaving with Esc must leave no trace for a later run: the mode stays 0 and no plan can be read
// from the folder.
TEST_P(FinestreFatturazioneDifferita, EscChiudeSenzaConsegnare)
{
    auto w = apri<frmFatturaDifferita>();
    QPointer<QWidget> p(w.get());
    premi(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 0);
    EXPECT_FALSE(LeggiPiano(cartellaPiani, TipoPiano::FatturaDifferita));
}

// The derived fixture needs its own instantiation; the one above covers just the tests declared on
// the base suite.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreFatturazioneDifferita);

} // namespace
