// The statement's print and mail: the variables of the e-mail texts, the options window, the
// print rebuilt from the window's selection and mailed to the counterpart.
#include "ProvaScadenze.h"

#include "printing/InterfacciaStampa.h"
#include "receivables/EstrattoConto.h"
#include "receivables/frmEstrattoConto.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

namespace {

TEST(VariabiliEmail, SostituiteInUnPassaggio)
{
    // The "Sconti %a 100%" row shows why one pass matters: the counterpart's own name holds "%a".
    // Replacing "%c" first and "%a" afterwards would give "Per Sconti Alfa Spa 100%"; text already
    // put in must not be scanned again.
    const struct
    {
        const char *testo, *controparte, *atteso;
    } casi[] = {
        {"Estratto %c: %c", "Rossi Srl", "Estratto Rossi Srl: Rossi Srl"},
        {"Da %a a %c", "Rossi Srl", "Da Alfa Spa a Rossi Srl"},
        {"%C e %A restano", "Rossi Srl", "%C e %A restano"},
        {"Per %c", "Sconti %a 100%", "Per Sconti %a 100%"},
        {"Al 100%", "X", "Al 100%"},
        {"", "X", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(EstrattoConto::SostituisciVariabiliEmail(QString::fromUtf8(c.testo),
                                                           QString::fromUtf8(c.controparte),
                                                           QStringLiteral("Alfa Spa")),
                  QString::fromUtf8(c.atteso))
            << c.testo;
}

// The print object's windows answered with a PDF, mailed (5) or not (4).
class DestinazioneEmail final : public FinestreStampa, public PostaStampa
{
public:
    DestinazioneEmail()
    {
        // One object answers for both the windows and the mail as long as it lives; the destructor
        // puts null back so that no later print reaches a destroyed object.
        installaFinestreStampa(this);
        installaPostaStampa(this);
    }
    ~DestinazioneEmail() override
    {
        installaFinestreStampa(nullptr);
        installaPostaStampa(nullptr);
    }
    int destinazione = 5;
    QString file;
    int scelte = 0;
    // Direct sending and composing both land here, so the size counts messages whichever of the
    // two was called.
    QList<MessaggioEmail> invii;

    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        ++scelte;
        s.destinazione = destinazione;
        s.fileNamePDF = file;
        s.apriDocumento = false;
        s.emailDiretto = true;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
    void inviaDirettamente(const MessaggioEmail &m) override { invii << m; }
    void componi(const MessaggioEmail &m) override { invii << m; }
    // Needs the pdftotext program on the path. If it can't start or takes over 20 seconds the
    // result is an empty string, so the checks on the printed words fail instead of hanging.
    QString testo() const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
};

class StampaEstrattoTest : public ProvaScadenze
{};

// Options typed in their window and saved for the company; the statement printed from the
// window's current selection (rebuilt first) and mailed to the customer with "%c" replaced; a
// supplier's statement goes to the supplier with its own credit limit.
TEST_P(StampaEstrattoTest, OpzioniStampaEEmail)
{
    // Customer and supplier share the code 000001 but have different addresses and limits, so a
    // lookup in the wrong table shows up as 700 in place of 1500, or as the other address.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = 'rossi@example.it', "
                                                "\"Fido\" = 1500 WHERE \"Codice Cliente\" = '000001'"),
                                 {}));
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"E-mail\" = 'uno@example.it', "
                                                "\"Fido\" = 700 WHERE \"Codice Cliente\" = '000001'"),
                                 {}));
    scrivi(scadenza(1, QStringLiteral("RD"), euro(100), euro(40)));
    scrivi(scadenza(2, QStringLiteral("BO"), euro(-80)));
    DestinazioneEmail dest;
    dest.file = cartella() + QStringLiteral("/estratto.pdf");
    auto *w = apriFinestra<frmEstrattoConto>();

    // Prepared before the action is triggered: the options are read back right after trigger()
    // returns, so the typing has to happen while it runs.
    quandoAppare(QStringLiteral("frmEstrattoContoOpzioni"), [](QWidget *o) {
        digitaCodice(campo(o, "txtOggettoEmail"), QStringLiteral("Estratto conto %c"));
        auto *t = campo<QPlainTextEdit>(o, "txtTestoEmail");
        t->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(t, QStringLiteral("Gentile %c, %C resta."));
        // Return is pressed inside the multi-line text, yet the text read back below has no line
        // break at its end: the key must not be stored with it.
        QTest::keyClick(t, Qt::Key_Return);
    });
    w->findChild<QAction *>(QStringLiteral("mnuOpzioni"))->trigger();
    EstrattoConto motore(db);
    // Read through a separate EstrattoConto, not from the window. "%c" is still in place, since it
    // is replaced for each message and not when the options are saved.
    EXPECT_EQ(motore.leggiOpzioni().oggetto, QStringLiteral("Estratto conto %c"));
    EXPECT_EQ(motore.leggiOpzioni().testo, QStringLiteral("Gentile %c, %C resta."));

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
    ASSERT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Rossi Srl"));
    // The print rebuilds from the fields, whatever the grid showed.
    EXPECT_TRUE(w->righe().isEmpty());
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(dest.scelte, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // No rows just before the print and four after it: the print action itself filled them.
    EXPECT_EQ(w->righe().size(), 4);
    ASSERT_EQ(dest.invii.size(), 1);
    EXPECT_EQ(dest.invii.at(0).destinatario, QStringLiteral("rossi@example.it"));
    EXPECT_EQ(dest.invii.at(0).oggetto, QStringLiteral("Estratto conto Rossi Srl"));
    EXPECT_EQ(dest.invii.at(0).messaggio, QStringLiteral("Gentile Rossi Srl, %C resta."));
    const QString testo = dest.testo();
    // 60,00 is the receivable of 100 less the 40 already paid; 1.500,00 is the credit limit set
    // above.
    for (const char *atteso :
         {"STAMPA ESTRATTO CONTO", "Fattura emessa", "Rimessa diretta", "1.500,00", "60,00", "Rossi Srl"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();

    campo<QComboBox>(w, "cmbTipo")->setCurrentIndex(1);
    // The same digits typed again after the change of type now find the supplier with that code.
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Fornitore Uno"));
    // With 4 the destination is asked a second time but the list keeps its single message, the
    // customer's. The PDF path is unchanged, which is why the customer's text was read before this
    // print.
    dest.destinazione = 4;
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(dest.scelte, 2);
    EXPECT_EQ(dest.invii.size(), 1);
    const QString fornitore = dest.testo();
    EXPECT_TRUE(fornitore.contains(QStringLiteral("700,00"))) << fornitore.toStdString();
    EXPECT_TRUE(fornitore.contains(QStringLiteral("Fattura di acquisto"))) << fornitore.toStdString();
    // The second print sent nothing, so the supplier's address and subject are asked of the engine
    // directly.
    EXPECT_EQ(motore.email(QStringLiteral("FO"), QStringLiteral("000001")).destinatario,
              QStringLiteral("uno@example.it"));
    EXPECT_EQ(motore.email(QStringLiteral("FO"), QStringLiteral("000001")).oggetto,
              QStringLiteral("Estratto conto Fornitore Uno"));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaEstrattoTest);
