/*
 * Drives the till's settings windows through their widgets and checks what reaches the database.
 * Most tests open a window, type or click as a user would, trigger its save action and read the
 * stored keys back by full name, computer name first. The computer name is shared static state, so
 * a test that switches it must switch it back before it works on the first computer's keys through
 * a window again. The message collector is shared by the steps of a test too, and is cleared
 * before a step whose messages are compared as a whole list. Typed codes resolve against the few
 * archive rows inserted at set-up.
 */
#include "FinestrePos.h"

#include "pos/frmImpostaRCH.h"
#include "pos/frmImpostaRegCassa.h"
#include "pos/frmImpostazioneCustom.h"
#include "pos/frmParametriVenditaBanco.h"
#include "support/LettereEtichette.h"
#include "warehouse/GuastiElaborazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

class ImpostazioniCassaFinestre : public FinestrePos
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first because the statements below need its database. A skip
        // or fatal assertion inside it returns from the base function alone, so this override must
        // test for both itself or it would go on to run SQL on a fixture that was not prepared.
        FinestrePos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptying the archives leaves the rows inserted below as the sole matches. The customers
        // stay empty, so a customer code has nothing to resolve to here.
        for (const char *t : {"Causali di Magazzino", "Depositi", "Anagrafica Clienti"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The code is stored padded to three digits, as the deposit is to six: tests type "5" and
        // "1" and expect "005" and "000001" with these descriptions.
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") "
                              "VALUES ('005', 'Vendita al banco')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Negozio')"));
    }
    // The window must own an action with this object name, since the result is used without a null
    // test. The tests check visibility and stored keys straight after this call, so the save has
    // to be finished when trigger() returns.
    static void salva(QWidget *w) { w->findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger(); }
};

// A workstation never configured: empty codes, rates 0, identifiers 1 to 5; the save writes the
// fifteen keys under the computer's name; another computer keeps its own.
TEST_P(ImpostazioniCassaFinestre, ParametriVenditaBancoPerPostazione)
{
    auto *w = apriFinestra<frmParametriVenditaBanco>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Parametri vendita al banco - PC CASSA1"));
    EXPECT_TRUE(campo(w, "txtCodCausale")->text().isEmpty());
    EXPECT_EQ(campo(w, "txtAliquotaIVAReparto_4")->text(), QStringLiteral("0"));
    // The suffix counts from zero, so _4 is the fifth payment and its default identifier is 5.
    EXPECT_EQ(campo(w, "txtIDPagamento_4")->text(), QStringLiteral("5"));
    digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("5"));
    EXPECT_EQ(campo(w, "txtCodCausale")->text(), QStringLiteral("005"));
    EXPECT_EQ(campo(w, "txtDesCausale")->text(), QStringLiteral("Vendita al banco"));
    digitaCodice(campo(w, "txtDeposito"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Negozio"));
    // Customer 0 is no customer.
    digitaCodice(campo(w, "txtCodCliFor"), QStringLiteral("0"));
    EXPECT_TRUE(campo(w, "txtCodCliFor")->text().isEmpty());
    // Suffix _1 is the second department: fields count from zero and the stored keys from one, so
    // this 22 must come out under PercIVAR2.
    digitaCodice(campo(w, "txtAliquotaIVAReparto_1"), QStringLiteral("22"));
    EXPECT_EQ(campo(w, "txtAliquotaIVAReparto_1")->text(), QStringLiteral("22,00"));
    // A rate of 150 is refused and keeps the focus.
    digitaCodice(campo(w, "txtAliquotaIVAReparto_2"), QStringLiteral("150"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore errato.")});
    EXPECT_TRUE(campo(w, "txtAliquotaIVAReparto_2")->hasFocus());
    // The refused text may still be in the field; selecting it makes the keys below replace it
    // instead of adding to it.
    campo(w, "txtAliquotaIVAReparto_2")->selectAll();
    QTest::keyClicks(campo(w, "txtAliquotaIVAReparto_2"), QStringLiteral("10"));
    // The 10 has been typed but the field has not been left, so the save itself must take in the
    // pending edit. The expected "10,00" under PercIVAR3 shows that it is also formatted, as it
    // would be on leaving the field.
    salva(w);
    EXPECT_FALSE(w->isVisible());
    // Untouched rates are stored as shown, "0", while typed ones carry two decimals. An entry with
    // nothing after the equals sign expects a key that exists and is empty, which differs from the
    // "<missing>" expected for the other computer.
    const QStringList attesi{QStringLiteral("/RORO/Causale=005"),
                             QStringLiteral("/RORO/Cliente="),
                             QStringLiteral("/RORO/Deposito=000001"),
                             QStringLiteral("/RORO/Commesso="),
                             QStringLiteral("/RORO/Listino="),
                             QStringLiteral("/RORO/PercIVAR1=0"),
                             QStringLiteral("/RORO/PercIVAR2=22,00"),
                             QStringLiteral("/RORO/PercIVAR3=10,00"),
                             QStringLiteral("/RORO/PercIVAR4=0"),
                             QStringLiteral("/RORO/PercIVAR5=0"),
                             QStringLiteral("/RORO/IDPagContanti=1"),
                             QStringLiteral("/RORO/IDPagContanteNonRisc=2"),
                             QStringLiteral("/RORO/IDPagAssegno=3"),
                             QStringLiteral("/RORO/IDPagCartaCredito=4"),
                             QStringLiteral("/RORO/IDPagBonifico=5")};
    for (const QString &a : attesi) {
        // Splitting at the first equals sign turns "/RORO/PercIVAR2=22,00" into the key
        // "/RORO/PercIVAR2" and the value "22,00"; for "/RORO/Cliente=" the value is an empty
        // string.
        const QString chiave = a.section(u'=', 0, 0);
        EXPECT_EQ(riferimento(QStringLiteral("CASSA1") + chiave), a.section(u'=', 1)) << a.toStdString();
        EXPECT_EQ(riferimento(QStringLiteral("CASSA2") + chiave), QStringLiteral("<missing>"));
    }
    // The typed reader takes the computer from the current name, not from an argument. CASSA2 has
    // no keys and yields five zeros; back on CASSA1 the stored "22,00" and "10,00" are read as 22
    // and 10. The switch back also matters for the window opened further down.
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA2"));
    EXPECT_EQ(ParametriVenditaBanco::leggi(db).aliquoteReparti(), (QList<double>{0, 0, 0, 0, 0}));
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA1"));
    EXPECT_EQ(ParametriVenditaBanco::leggi(db).aliquoteReparti(), (QList<double>{0, 22, 10, 0, 0}));

    // A stored code no longer in its archive is told when the window opens.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("CASSA1/RORO/Causale"), QStringLiteral("009")));
    // "Valore errato." from the refused rate is still collected and would break the exact
    // comparison below.
    avvisi.azzera();
    auto *di_nuovo = apriFinestra<frmParametriVenditaBanco>();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice causale di magazzino non in archivio.")});
    // One unknown code does not stop the load: the deposit stored beside it still gets its
    // description.
    EXPECT_EQ(campo(di_nuovo, "txtDesDeposito")->text(), QStringLiteral("Negozio"));
}

// Letters typed in a code field are not dropped: the field's lookup opens on them, and the code
// chosen there is checked and shown with its description.
TEST_P(ImpostazioniCassaFinestre, LettereNelCodiceApronoLaRicerca)
{
    // With the other names gone, the first row offered for "BIA" can be no one but the record
    // inserted next.
    esegui(QStringLiteral("DELETE FROM \"Anagrafiche Comuni\""));
    esegui(QStringLiteral("INSERT INTO \"Anagrafiche Comuni\" (\"Codice Anagrafico\", \"Ragione Sociale\") VALUES "
                          "('000007', 'Bianchi Carla')"));
    auto *w = apriFinestra<frmParametriVenditaBanco>();
    // The choice is armed before typing because the lookup opens while digitaCodice is still
    // running. By the time that call returns, the chosen code must already be in the field.
    primaRigaDelLookup();
    digitaCodice(campo(w, "txtCodCommesso"), QStringLiteral("BIA"));
    EXPECT_EQ(campo(w, "txtCodCommesso")->text(), QStringLiteral("000007"));
    EXPECT_EQ(campo(w, "txtRagCommesso")->text(), QStringLiteral("Bianchi Carla"));
    // Closing the lookup hands activation back to the window, and the next typing depends on
    // keyboard focus. The choice is then armed again for the second lookup.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    primaRigaDelLookup();
    digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("VEN"));
    EXPECT_EQ(campo(w, "txtCodCausale")->text(), QStringLiteral("005"));
    EXPECT_EQ(campo(w, "txtDesCausale")->text(), QStringLiteral("Vendita al banco"));
    // Letters that lead to a valid choice must not also be reported as a wrong code.
    EXPECT_EQ(avvisi.testi(), QStringList{});
    salva(w);
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/RORO/Commesso")), QStringLiteral("000007"));
}

// The register choice: none selected on a new workstation shows "no register"; the fourth saves
// "3"; a stored value outside the four selects none and saving then writes nothing.
TEST_P(ImpostazioniCassaFinestre, SceltaRegistratore)
{
    auto *w = apriFinestra<frmImpostaRegCassa>();
    EXPECT_TRUE(campo<QRadioButton>(w, "optPredefinito_0")->isChecked());
    // Selecting the fourth option has to clear the first, as the options exclude one another. Its
    // suffix, 3, is also the text that gets stored.
    campo<QRadioButton>(w, "optPredefinito_3")->click();
    EXPECT_FALSE(campo<QRadioButton>(w, "optPredefinito_0")->isChecked());
    salva(w);
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/RegCassa/Predefinito")), QStringLiteral("3"));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("CASSA1/RegCassa/Predefinito"), QStringLiteral("7")));
    // A second window is needed because the 7 was written directly to the database, behind the
    // back of the first one.
    auto *altra = apriFinestra<frmImpostaRegCassa>();
    for (const char *o : {"optPredefinito_0", "optPredefinito_1", "optPredefinito_2", "optPredefinito_3"})
        EXPECT_FALSE(campo<QRadioButton>(altra, o)->isChecked()) << o;
    salva(altra);
    // The unknown value survives a save made with nothing selected; a fallback to the first option
    // would have overwritten it with "0".
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/RegCassa/Predefinito")), QStringLiteral("7"));
}

// RCH: the defaults (exchange folder under the program folder, no program); the LAN option
// saved keeps the serial values shown.
TEST_P(ImpostazioniCassaFinestre, RCHConLanTieneIValoriSeriali)
{
    auto *w = apriFinestra<frmImpostaRCH>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Impostazione terminale RCH - PC CASSA1"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipo_0")->isChecked());
    EXPECT_FALSE(campo(w, "txtIP")->isEnabled());
    EXPECT_EQ(campo<QComboBox>(w, "cmbCom")->count(), 12);
    EXPECT_TRUE(campo(w, "txtPercorsoExe")->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtPathFileScambio")->text().endsWith(QLatin1String("/Multidriver/PATH_IN")));
    // The serial values are chosen before the LAN option, which disables these lists. On a list
    // that is not editable, setCurrentText changes nothing unless the text is one of its entries,
    // so the later check on COM3 also proves the entry exists.
    campo<QComboBox>(w, "cmbCom")->setCurrentText(QStringLiteral("COM3"));
    campo<QComboBox>(w, "cmbBaudRate")->setCurrentText(QStringLiteral("57600"));
    campo<QRadioButton>(w, "optTipo_1")->click();
    EXPECT_FALSE(campo<QComboBox>(w, "cmbCom")->isEnabled());
    EXPECT_TRUE(campo(w, "txtPort")->isEnabled());
    // The letter is dropped as it is typed, so "2a3" leaves 23.
    digitaCodice(campo(w, "txtPort"), QStringLiteral("2a3"));
    EXPECT_EQ(campo(w, "txtPort")->text(), QStringLiteral("23"));
    salva(w);
    // Reading through ImpostazioniRCH checks that the save and the reader agree on key names, and
    // that disabled fields were saved with the rest.
    const ImpostazioniRCH s = ImpostazioniRCH::leggi(db);
    EXPECT_EQ(s.tipoPorta, QStringLiteral("1"));
    EXPECT_EQ(s.com, QStringLiteral("COM3"));
    EXPECT_EQ(s.baudRate, QStringLiteral("57600"));
    EXPECT_EQ(s.port, QStringLiteral("23"));
    // Nothing in the test touches the file name, so the save also writes defaults.
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/RCH/FileScambio")), QStringLiteral("scontrino.inp"));
}

// Custom: a workstation never configured shows port 9100, buffered printing ticked (what the
// driver does without the setting), test mode unticked; the boxes are saved as "1" and "0".
TEST_P(ImpostazioniCassaFinestre, CustomPredefinitiESalvataggio)
{
    auto *w = apriFinestra<frmImpostazioneCustom>();
    EXPECT_EQ(campo(w, "txtPort")->text(), QStringLiteral("9100"));
    EXPECT_TRUE(campo<QCheckBox>(w, "chkStampaBufferizzata")->isChecked());
    EXPECT_FALSE(campo<QCheckBox>(w, "chkInProva")->isChecked());
    EXPECT_EQ(campo(w, "txtBaudRate")->text(), QStringLiteral("19200"));
    // The two boxes start in opposite states and are both flipped, so the stored "0" and "1" would
    // show up a swap or a constant.
    campo<QCheckBox>(w, "chkStampaBufferizzata")->click();
    campo<QCheckBox>(w, "chkInProva")->click();
    scrivi(w, "txtProgramma", QStringLiteral("/opt/cassa/ponte"));
    salva(w);
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/Custom/StampaBufferizzata")), QStringLiteral("0"));
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/Custom/TrasmissioneInProva")), QStringLiteral("1"));
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/Custom/Programma")), QStringLiteral("/opt/cassa/ponte"));
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/Custom/TipoPorta")), QStringLiteral("0"));
    // Esc leaves without saving.
    auto *altra = apriFinestra<frmImpostazioneCustom>();
    // The stored "1" opens this box ticked and the click unticks it, so a save on Esc would leave
    // "0".
    campo<QCheckBox>(altra, "chkInProva")->click();
    QTest::keyClick(altra, Qt::Key_Escape);
    EXPECT_EQ(riferimento(QStringLiteral("CASSA1/Custom/TrasmissioneInProva")), QStringLiteral("1"));
}

// Each settings window writes its keys in one transaction: any statement of the save failing
// keeps the window open with the save's message and leaves every stored key as it was.
TEST_P(ImpostazioniCassaFinestre, GuastoInOgniIstruzioneDelSalvataggio)
{
    // The lambdas return different window types; std::function converts them to QWidget pointers
    // so that one loop serves the four.
    const std::function<QWidget *()> finestre[] = {
        [] { return apriFinestra<frmParametriVenditaBanco>(); },
        [] { return apriFinestra<frmImpostaRegCassa>(); },
        [] { return apriFinestra<frmImpostaRCH>(); },
        [] { return apriFinestra<frmImpostazioneCustom>(); },
    };
    const QStringList tabelle{QStringLiteral("Riferimenti standard")};
    for (const auto &apri : finestre) {
        bool salvata = false;
        QString nome;
        // The failing position moves forward by one per attempt until a save goes through. A save
        // of three statements would fail at n = 1, 2 and 3 and succeed at n = 4, with the count
        // stopping at 3. The bound of 200 ends the loop if no save succeeds.
        for (int n = 1; n < 200 && !salvata; ++n) {
            const QStringList prima = fotografiaTabelle(db, tabelle);
            std::unique_ptr<QWidget> w(apri());
            nome = w->objectName();
            avvisi.azzera();
            int contate = 0;
            QString fallita;
            // Armed after the window has opened, so the statements that load it are not counted
            // and n refers to the save alone.
            GuastaIstruzione(n, contate, fallita);
            salva(w.get());
            // Disarmed before the snapshot below, whose own queries would otherwise be counted and
            // could be made to fail.
            ImpostaGuastoDiProva({});
            salvata = !w->isVisible();
            // A count that reached n means the failure was delivered. A lower count means the save
            // ended before the n-th statement, and that is the attempt expected to close the
            // window.
            if (contate >= n) {
                ASSERT_FALSE(salvata) << nome.toStdString() << ": statement " << n << ": " << fallita.toStdString();
                EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Errore in fase di salvataggio.")))
                    << nome.toStdString() << ": " << avvisi.testi().join(QLatin1Char('/')).toStdString();
                ASSERT_EQ(fotografiaTabelle(db, tabelle), prima) << nome.toStdString() << ": statement " << n;
            }
        }
        // Fails when the loop ran to its bound without a completed save, which would leave the
        // checks above without an end point.
        EXPECT_TRUE(salvata) << nome.toStdString();
    }
}

// Every department's VAT rate and every payment's identifier has an Alt letter of its own.
TEST_P(ImpostazioniCassaFinestre, ParametriVenditaBancoUnaLetteraPerCampo)
{
    auto *w = apriFinestra<frmParametriVenditaBanco>();
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // labels concerned.
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

// TEST_P bodies run only once they are instantiated with parameters, and this macro must therefore
// follow them with the fixture's exact name.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ImpostazioniCassaFinestre);

} // namespace
