/*
 * Tests the payment terms window, from loading and checking its fields to the due dates computed
 * from a saved record. Option buttons stand for short codes held in text fields, and those codes
 * are what reaches the table "Pagamenti". The fixture stores payment 010 and sets two decimals in
 * the shared session. Tests go to a code with vaiAlCodice, fill fields with digita and scegli,
 * save with Return or mnuNuovo, and read columns with valore. One test passes the saved terms to
 * GeneraScadenzeDocumento to show that the window and the rules agree on the codes.
 */
#include "SupportoFinestre.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/frmPagamenti.h"
#include "rules/GenerazioneScadenze.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <optional>

namespace {

class FinestraPagamenti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_decimali = Sessione::corrente().azienda.DecimaliImporti;
        Sessione::corrente().azienda.DecimaliImporti = 2;
        // The codes differ from the defaults of a new record, which are RD, DF, NO, DF and AU, so
        // a control that was never filled from the row would show up. ZZ matches no payment type,
        // and the second start day is NULL to test an empty column.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("010")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30/60 gg")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("ZZ")},
                                   {QStringLiteral("Numero Rate"), 2},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 2"), QVariant()},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("GF")},
                                   {QStringLiteral("Giorno Fisso"), 10},
                                   {QStringLiteral("GF Da Fine Mese"), 1},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("SP")},
                                   {QStringLiteral("Flag calcolo provvigioni"), QStringLiteral("DS")},
                                   {QStringLiteral("Flag maturazione provvigioni"), QStringLiteral("MA")},
                                   {QStringLiteral("Sconto pagamento"), 2.5}}));
    }
    // The session outlives the test: the next window test in this process finds its decimals.
    void TearDown() override
    {
        // Empty when SetUp stopped early; the session was not touched then and must not be
        // written.
        if (m_decimali)
            Sessione::corrente().azienda.DecimaliImporti = *m_decimali;
        FinestraDbTest::TearDown();
    }
    // Has a value only once SetUp has read the session, which keeps "not read" apart from a
    // setting of 0.
    std::optional<int> m_decimali;

    // "assente" is the answer for a row that does not exist, so a test can prove that nothing was
    // saved under a code.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        return valoreDi(db,
                        QStringLiteral("Pagamenti"),
                        colonna,
                        QStringLiteral("Codice Pagamento"),
                        codice,
                        QStringLiteral("assente"));
    }
    void vaiAlCodice(frmPagamenti *w, const QString &codice) { digitaCodice(campo(w, "txtCodicePagamento"), codice); }
    // Types into a field reached by the keyboard and leaves it with Tab.
    void digita(frmPagamenti *w, const char *nome, const QString &testo)
    {
        // Selecting the content first makes the typed text replace what the field held. The Tab
        // then leaves the field, and its check runs; if the value is refused the focus comes back,
        // which the tests look for.
        auto *c = campo(w, nome);
        c->setFocus(Qt::TabFocusReason);
        c->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
    void scegli(frmPagamenti *w, const char *opzione)
    {
        auto *b = campo<QRadioButton>(w, opzione);
        // A radio button reacts only inside the click area of its style, which can be narrower
        // than the widget. The click therefore lands near the left edge, at mid height, where the
        // round mark is.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    }
};

// A stored row fills every control; a code outside its option list stays in its hidden field
// and is saved back unchanged.
TEST_P(FinestraPagamenti, RigaCaricata)
{
    frmPagamenti *w = apriFinestra<frmPagamenti>();
    // Codes are filled with zeros to three digits, so 10 finds 010.
    vaiAlCodice(w, QStringLiteral("10"));
    EXPECT_EQ(campo(w, "txtCodicePagamento")->text(), QStringLiteral("010"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo(w, "txtDescrizionePagamento")->text(), QStringLiteral("Ri.Ba. 30/60 gg"));
    EXPECT_EQ(campo(w, "txtFlagPagamento")->text(), QStringLiteral("ZZ"));
    EXPECT_EQ(campo(w, "txtNumeroGgInizioScadenza0")->text(), QStringLiteral("30"));
    // The NULL in the row is shown as 0.
    EXPECT_EQ(campo(w, "txtNumeroGgInizioScadenza1")->text(), QStringLiteral("0"));
    // 2.5 is shown with a comma and two decimals.
    EXPECT_EQ(campo(w, "txtScontoPagamento")->text(), QStringLiteral("2,50"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optGiornoFisso")->isChecked());
    // The day can be edited because the row's terms are GF.
    EXPECT_TRUE(campo(w, "txtGiornoFisso")->isEnabled());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkDaFineMese")->isChecked());
    // SP selects this option, and the frame is open because the payment has two instalments.
    EXPECT_TRUE(campo<QRadioButton>(w, "optPRConSpese")->isChecked());
    EXPECT_TRUE(campo<QGroupBox>(w, "frmPrimaRata")->isEnabled());
    // DS and MA, the two commission codes, select this option and the next.
    EXPECT_TRUE(campo<QRadioButton>(w, "optAllaScadenza")->isChecked());
    EXPECT_TRUE(campo<QRadioButton>(w, "optManuale")->isChecked());
    // Filling the controls must not mark the record as changed, or closing a window that was only
    // read would ask to save.
    EXPECT_FALSE(w->variato());
    // A code outside the list has an empty description and is not an error.
    EXPECT_EQ(frmPagamenti::TipoPagToDesPag(QStringLiteral("ZZ")), QString());
    EXPECT_EQ(frmPagamenti::TipoPagToDesPag(QStringLiteral("RI")), QStringLiteral("R.I.D."));

    // One instalment: the first-instalment choice goes back to "Normale" and is locked.
    digita(w, "txtNumeroRate", QStringLiteral("1"));
    EXPECT_FALSE(campo<QGroupBox>(w, "frmPrimaRata")->isEnabled());
    EXPECT_TRUE(campo<QRadioButton>(w, "optPRNormale")->isChecked());
    EXPECT_TRUE(w->variato());
    // Return is sent to whichever field the Tab moved to. It saves the record and brings the focus
    // back to the code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(campo(w, "txtCodicePagamento")->hasFocus());
    // ZZ has no button of its own, so it survives only because the text field kept it.
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Tipo Pagamento")), QStringLiteral("ZZ"));
    // The stored SP has become NO, since one instalment forced the choice back to "Normale".
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Flag prima rata")), QStringLiteral("NO"));
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Numero Giorni Inizio Scadenza 2")).toInt(), 0);
}

// Field and required checks, each with its message, the focus kept where the user must act.
TEST_P(FinestraPagamenti, ControlliDeiCampi)
{
    frmPagamenti *w = apriFinestra<frmPagamenti>();
    // No row has the code 007, so the window starts a new record.
    vaiAlCodice(w, QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtCodicePagamento")->text(), QStringLiteral("007"));
    // A new record starts with the defaults, one instalment's frame locked.
    EXPECT_EQ(campo(w, "txtFlagPagamento")->text(), QStringLiteral("RD"));
    EXPECT_EQ(campo(w, "txtFlagInizioScadenza")->text(), QStringLiteral("DF"));
    EXPECT_EQ(campo(w, "txtPrimaRata")->text(), QStringLiteral("NO"));
    EXPECT_EQ(campo(w, "txtFlagCalcoloProvv")->text(), QStringLiteral("DF"));
    EXPECT_EQ(campo(w, "txtFlagMaturazioneProvv")->text(), QStringLiteral("AU"));
    EXPECT_FALSE(campo<QGroupBox>(w, "frmPrimaRata")->isEnabled());
    EXPECT_FALSE(campo(w, "txtGiornoFisso")->isEnabled());

    // A discount of 150 is refused and the focus stays. 2,5 is then accepted and rewritten as
    // 2,50.
    digita(w, "txtScontoPagamento", QStringLiteral("150"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore errato."));
    EXPECT_TRUE(campo(w, "txtScontoPagamento")->hasFocus());
    avvisi.azzera();
    digita(w, "txtScontoPagamento", QStringLiteral("2,5"));
    EXPECT_EQ(campo(w, "txtScontoPagamento")->text(), QStringLiteral("2,50"));

    scegli(w, "optGiornoFisso");
    // Choosing the option writes its code into the text field and opens the day.
    EXPECT_EQ(campo(w, "txtFlagInizioScadenza")->text(), QStringLiteral("GF"));
    EXPECT_TRUE(campo(w, "txtGiornoFisso")->isEnabled());

    // One attempt to save: the description to enter, the message expected and the field that must
    // get the focus.
    struct Caso
    {
        const char *descrizione;
        const char *messaggio;
        const char *fuoco;
    };
    // The order matters. In the first case the fixed day is missing too, yet the description is
    // reported, so it is checked first. With a description given, the second case gets as far as
    // the day.
    const Caso casi[] = {
        {"", "La descrizione del pagamento e' un campo obbligatorio.", "txtDescrizionePagamento"},
        {"Prova", "Devi specificare il giorno fisso.", "txtGiornoFisso"},
    };
    // With the instalments filled in, their own required check, tested further down, stays out of
    // these cases.
    campo(w, "txtNumeroRate")->setText(QStringLiteral("2"));
    for (const Caso &c : casi) {
        campo(w, "txtDescrizionePagamento")->setText(QString::fromUtf8(c.descrizione));
        // Messages of the previous round are dropped, so the last one belongs to this attempt.
        avvisi.azzera();
        w->strumento(QStringLiteral("mnuNuovo"))->trigger();
        // Stops here when there is no message, because last() needs a list that is not empty.
        ASSERT_FALSE(avvisi.voci.isEmpty()) << c.messaggio;
        EXPECT_EQ(avvisi.voci.last().testo, QString::fromUtf8(c.messaggio));
        EXPECT_TRUE(campo(w, c.fuoco)->hasFocus()) << c.fuoco;
    }

    // The fixed day is checked on leaving it, only while the terms are "Giorno fisso".
    avvisi.azzera();
    // 32 is just over the limit and is refused; 31, the highest day of a month, passes.
    digita(w, "txtGiornoFisso", QStringLiteral("32"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Campo errato."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Pagamenti"));
    EXPECT_TRUE(campo(w, "txtGiornoFisso")->hasFocus());
    avvisi.azzera();
    digita(w, "txtGiornoFisso", QStringLiteral("31"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    scegli(w, "optDataFattura");
    // Leaving the fixed-day terms locks the day but does not erase it: 31 is still there.
    EXPECT_FALSE(campo(w, "txtGiornoFisso")->isEnabled());
    EXPECT_EQ(campo(w, "txtGiornoFisso")->text(), QStringLiteral("31"));

    campo(w, "txtNumeroRate")->clear();
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Il numero di rate e' un campo obbligatorio."));
    // None of the refused attempts may have left a row under 007.
    EXPECT_EQ(valore(QStringLiteral("007"), QStringLiteral("Descrizione Pagamento")), QStringLiteral("assente"));
}

// Terms of three instalments typed in the window give the schedule the business rules
// compute: 1000 from 15/01/2024 at month ends, 30 days then every 30.
TEST_P(FinestraPagamenti, RateDelPagamentoNelloScadenziario)
{
    frmPagamenti *w = apriFinestra<frmPagamenti>();
    vaiAlCodice(w, QStringLiteral("4"));
    QTest::keyClicks(campo(w, "txtDescrizionePagamento"), QStringLiteral("Bonifico 30/60/90 fm"));
    scegli(w, "optBonifico");
    // More than one instalment opens the choice for the first one.
    digita(w, "txtNumeroRate", QStringLiteral("3"));
    EXPECT_TRUE(campo<QGroupBox>(w, "frmPrimaRata")->isEnabled());
    // Together with the start days below, this gives due dates 30, 60 and 90 days from the
    // invoice, which optFineMese then moves to the end of the month.
    digita(w, "txtPeriodicità", QStringLiteral("30"));
    digita(w, "txtNumeroGgInizioScadenza0", QStringLiteral("30"));
    scegli(w, "optFineMese");
    scegli(w, "optAllaScadenza");
    scegli(w, "optManuale");
    auto *spese = campo<ValutaBox>(w, "txtSpeseDiIncasso");
    // The amount box wraps an inner edit field, which is the one that takes focus and keys.
    spese->casella()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(spese->casella(), QStringLiteral("1,5"));
    // Return in the amount saves the record, as the focus back on the code confirms.
    QTest::keyClick(spese->casella(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(campo(w, "txtCodicePagamento")->hasFocus());

    const QString k = QStringLiteral("004");
    // From here on the buttons clicked above are checked as codes: BO, FM, DS and MA.
    EXPECT_EQ(valore(k, QStringLiteral("Tipo Pagamento")), QStringLiteral("BO"));
    EXPECT_EQ(valore(k, QStringLiteral("Numero Rate")).toInt(), 3);
    EXPECT_EQ(valore(k, QStringLiteral("Flag Inizio Scadenza")), QStringLiteral("FM"));
    EXPECT_EQ(valore(k, QStringLiteral("Flag calcolo provvigioni")), QStringLiteral("DS"));
    EXPECT_EQ(valore(k, QStringLiteral("Flag maturazione provvigioni")), QStringLiteral("MA"));
    // The end-of-month flag of the fixed day stays 0, as those terms were not chosen.
    EXPECT_EQ(valore(k, QStringLiteral("GF Da Fine Mese")).toInt(), 0);
    // Compared as amounts, so the form in which a database returns 1.5 does not matter.
    EXPECT_EQ(Valuta::daDb(valore(k, QStringLiteral("Spese incasso"))), Valuta::daDouble(1.5));

    // The document below names this currency and the customer added next. Two decimals let the
    // instalments be split to the cent.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Valute"),
                              {{QStringLiteral("Codice Valuta"), QStringLiteral("01")},
                               {QStringLiteral("Numero decimali valuta"), 2}}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Clienti"),
                              {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Bianchi Snc")}}));
    DocumentoScadenze d;
    d.codiceCliFor = QStringLiteral("000001");
    d.data = QDate(2024, 1, 15);
    d.numero = 3;
    d.totale = Valuta::daIntero(1000);
    d.valuta = QStringLiteral("01");
    // Links the document to the terms just saved from the window, so the schedule depends on what
    // was typed there.
    d.codicePagamento = k;
    ASSERT_TRUE(GeneraScadenzeDocumento(db, d));
    Query q(db);
    // Sorted by due date because SQL promises no order otherwise, and the comparison is by
    // position.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Data Scadenza\", \"Tipo di Effetto\", \"Importo Scadenza\" "
                                        "FROM \"Scadenziario\" ORDER BY \"Data Scadenza\""),
                         {}));
    QStringList rate;
    while (q.next())
        rate << q.data(QStringLiteral("Data Scadenza")).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                    + q.testo(QStringLiteral("Tipo di Effetto")) + QLatin1Char(' ')
                    + q.valuta(QStringLiteral("Importo Scadenza")).testo(2);
    // 15/01 plus 30, 60 and 90 days gives 14/02, 15/03 and 14/04, and each moves to its month end;
    // 2024 is a leap year, hence 29/02. 1000 divided by 3 is 333.33, three times that is 999.99,
    // and the missing cent goes to the first instalment.
    EXPECT_EQ(rate, QStringList({"29/02/2024 BO 333.34", "31/03/2024 BO 333.33", "30/04/2024 BO 333.33"}));
}

// Closing a changed window: Yes with an empty description keeps it open on the description;
// No closes without saving.
TEST_P(FinestraPagamenti, ChiusuraConSalvataggioFallito)
{
    // Becomes null if closing deletes the window, so the test never touches a deleted object.
    QPointer<frmPagamenti> w = apriFinestra<frmPagamenti>();
    vaiAlCodice(w, QStringLiteral("10"));
    campo(w, "txtDescrizionePagamento")->clear();
    ASSERT_TRUE(w->variato());
    // Set before close(), which asks its question during the call.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->close();
    // Two messages at least: the question, then the reason why saving failed. Only after both does
    // the test check that the window stayed open.
    ASSERT_GE(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_EQ(avvisi.voci.at(1).testo, QStringLiteral("La descrizione del pagamento e' un campo obbligatorio."));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(campo(w, "txtDescrizionePagamento")->hasFocus());

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->close();
    // Holds whether closing deletes the window or just hides it, since the pointer is tested
    // before it is used.
    EXPECT_FALSE(w && w->isVisible());
    // The emptied description never reached the table.
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Descrizione Pagamento")), QStringLiteral("Ri.Ba. 30/60 gg"));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraPagamenti);
