/*
 * Tests for the main window's commands: how user rights and custom button settings are laid on the
 * bar, and what running a command starts or reports. The fixture opens the session on the test
 * database and builds a window with its bar; a test writes rights or button settings into the
 * database, asks ComandiCorvella to lay them out or to run a command by name, and then looks at
 * the actions, the messages shown or the arguments a script received. What is written to the
 * database reaches the bar only at the next layout, so settings always come before that call.
 */
#include "core/AziendaAttiva.h"
#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "shell/PulsantiPersonalizzati.h"
#include "shell/clsUtenti.h"
#include "shell/frmImpostaPulsanti.h"
#include "shell/ui/BarraComandiQt.h"
#include "shell/ui/ComandiCorvella.h"
#include "shell/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class ComandiCorvellaTest : public DbTest
{
protected:
    void SetUp() override
    {
        RegistraFinestreShell();
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The commands work on the current session, so it is opened on the same database as the
        // fixture's db. UtenteCorrente has to match the name used in diritto(), or the saved
        // rights would belong to someone else.
        Sessione &s = Sessione::corrente();
        ASSERT_TRUE(s.database().apri(parametri()));
        s.CodiceAziendaAttiva = QStringLiteral("001");
        s.PathArchiviAzienda = cartella() + QStringLiteral("/ARCHIVI");
        s.UtenteCorrente = QStringLiteral("Mario");
        finestra = std::make_unique<QMainWindow>();
        finestra->setWindowTitle(QStringLiteral("Corvella"));
        area = new QMdiArea(finestra.get());
        finestra->setCentralWidget(area);
        comandi = new ComandiCorvella(finestra.get(), area);
        finestra->show();
    }

    void TearDown() override
    {
        // The window goes first, while the session's database is still open, and the base fixture
        // last. googletest calls TearDown even after SetUp stopped early; finestra is then empty
        // and the reset does nothing.
        finestra.reset();
        Sessione::corrente().database().chiudi();
        DbTest::TearDown();
    }

    // Looks a tool up by band and name, as the same name can be in several bands with a state of
    // its own in each. EXPECT is used because an ASSERT can only stand in a function that returns
    // void.
    QAction *azione(const char *banda, const char *voce)
    {
        QAction *a = comandi->barra().azione(QString::fromUtf8(banda), QString::fromUtf8(voce));
        EXPECT_NE(a, nullptr) << banda << "/" << voce;
        return a;
    }

    // Saves Mario's right on one tool. As the first test shows, 0 leaves it usable, 1 shows it
    // disabled and 2 hides it; saving again for the same tool replaces the earlier value.
    void diritto(const char *banda, const char *voce, int stato)
    {
        ASSERT_TRUE(clsUtenti(db).SalvaRecordUtenteAutorizzazioni(QStringLiteral("Mario"),
                                                                  QString::fromUtf8(banda),
                                                                  QString::fromUtf8(voce),
                                                                  stato));
    }

    // Stores the settings of custom button n, whose tool is "mnuP" followed by n. Type "0" is a
    // command and "1" a report.
    void pulsante(int n, const QString &tipo, const QString &comando, const QString &parametro = {})
    {
        ASSERT_TRUE(PulsantiPersonalizzati::scrivi(db, n, tipo, comando, parametro));
    }

    std::unique_ptr<QMainWindow> finestra;
    QMdiArea *area = nullptr;
    ComandiCorvella *comandi = nullptr;
};

TEST_P(ComandiCorvellaTest, RightsAreLaidOnTheBarPerBandAndTool)
{
    // The same command gets 2 in the menu and 1 on the toolbar, so the checks below can tell that
    // each band follows its own right: hidden in the first, visible but disabled in the second.
    diritto("popServizi", "mnuGestioneUtenti", 2);
    diritto("tlbStandard", "mnuGestioneUtenti", 1);
    diritto("popServizi", "mnuParametriPulsanti", 7); // unknown: left as designed
    diritto("tlbStandard", "mnuP1", 2);               // custom buttons follow their command
    diritto("staBarraStato", "lblAzienda", 2);
    diritto("popServizi", "mnuImpostaRCassa", 0);
    comandi->Set_Layout_Autorizzazioni_Utente();

    EXPECT_FALSE(azione("popServizi", "mnuGestioneUtenti")->isVisible());
    EXPECT_TRUE(azione("tlbStandard", "mnuGestioneUtenti")->isVisible());
    EXPECT_FALSE(azione("tlbStandard", "mnuGestioneUtenti")->isEnabled());
    EXPECT_TRUE(azione("popServizi", "mnuParametriPulsanti")->isEnabled());
    EXPECT_TRUE(azione("tlbStandard", "mnuP1")->isVisible());
    EXPECT_TRUE(azione("popVendite", "mnuDDT")->isVisible());
    // A right cannot enable a command that has no window in this program.
    EXPECT_FALSE(azione("popServizi", "mnuImpostaRCassa")->isEnabled());

    // At the next company opening the rights are read again.
    diritto("popServizi", "mnuGestioneUtenti", 0);
    diritto("tlbStandard", "mnuGestioneUtenti", 0);
    comandi->Set_Layout_Autorizzazioni_Utente();
    EXPECT_TRUE(azione("popServizi", "mnuGestioneUtenti")->isVisible());
    EXPECT_TRUE(azione("tlbStandard", "mnuGestioneUtenti")->isEnabled());

    // Without the rights table every tool keeps its state.
    diritto("popVendite", "mnuDDT", 2);
    // The table is dropped after the right that would hide mnuDDT has been saved but before it is
    // laid out. The tool must stay visible because nothing can be read, not because nothing was
    // set.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Tabella utenti autorizzazioni\"")));
    comandi->Set_Layout_Autorizzazioni_Utente();
    EXPECT_TRUE(azione("popVendite", "mnuDDT")->isVisible());
}

TEST_P(ComandiCorvellaTest, CustomButtonsFollowTheirSettings)
{
    const QString pp = Ambiente::cartellaProgramma();
    const QString pa = Sessione::corrente().PathArchiviAzienda;
    // In these settings %pp stands for the program folder, %pa for the company's archives and %rp
    // for the ReportPersonalizzati folder inside them. A placeholder may occur more than once, as
    // in button 4.
    pulsante(1, QStringLiteral("0"), QStringLiteral("%pp/doc.txt"));
    pulsante(2, QStringLiteral("1"), QStringLiteral("%rp/vendite.rpt"));
    pulsante(4, QStringLiteral("x"), QStringLiteral("prog"), QStringLiteral("%pa %pa"));
    diritto("tlbStandard", "mnuP1", 2);
    comandi->Set_Layout_Pulsanti_Personalizzati();
    // The rights are laid after the buttons, so the 2 saved for mnuP1 has its chance to hide the
    // button and is seen to have no effect.
    comandi->Set_Layout_Autorizzazioni_Utente();

    struct Caso
    {
        const char *voce;
        bool abilitato;
        QString descrizione;
    };
    // The description joins command and parameter with a blank, which is why mnuP1, without a
    // parameter, ends in one. Type "x" is described as a command, and buttons without settings
    // stay visible but disabled.
    const Caso casi[] = {
        {"mnuP1", true, QStringLiteral("Esegui comando: ") + pp + QStringLiteral("/doc.txt ")},
        {"mnuP2",
         true,
         QStringLiteral("Report personalizzato: ") + pa + QStringLiteral("/ReportPersonalizzati/vendite.rpt")},
        {"mnuP3", false, QStringLiteral("Pulsante personalizzabile 3")},
        {"mnuP4", true, QStringLiteral("Esegui comando: prog ") + pa + QLatin1Char(' ') + pa},
        {"mnuP10", false, QStringLiteral("Pulsante personalizzabile 10")},
    };
    for (const Caso &c : casi) {
        QAction *a = azione("tlbStandard", c.voce);
        EXPECT_EQ(a->isEnabled(), c.abilitato) << c.voce;
        EXPECT_TRUE(a->isVisible()) << c.voce;
        EXPECT_EQ(a->toolTip(), c.descrizione) << c.voce;
    }
}

// A program that writes each argument it gets on a line of `uscita`.
void scriviRegistratore(const QString &script, const QString &uscita)
{
    QDir().mkpath(QFileInfo(script).path());
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The arguments go to a temporary file that is then renamed. The reader waits only for the
    // file to exist, so writing straight to it could let a half-written list be read.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(uscita).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QString argomentiRicevuti(const QString &uscita)
{
    // The started program runs on its own, so its output is awaited for up to about 300 x 10 ms =
    // 3 seconds. If nothing comes, the text returned makes the comparison fail with a readable
    // reason.
    for (int i = 0; i < 300 && !QFile::exists(uscita); ++i)
        QTest::qWait(10);
    QFile letto(uscita);
    return letto.open(QIODevice::ReadOnly) ? QString::fromUtf8(letto.readAll()) : QStringLiteral("(nessun avvio)");
}

// Arguments are split before folders are put in: a folder with blanks arrives as one argument,
// and nothing in a parameter reaches a shell.
TEST_P(ComandiCorvellaTest, ProgramGetsItsArgumentsWithoutAShell)
{
    const QString uscita = cartella() + QStringLiteral("/argomenti.txt");
    scriviRegistratore(cartella() + QStringLiteral("/registra.sh"), uscita);
    Sessione::corrente().PathArchiviAzienda = cartella() + QStringLiteral("/Archivi ditta");
    // Tries each case at once: the quoted "a b" stays one argument without its quotes, ";touch"
    // and "$HOME" arrive as plain text, and %pa brings in a folder with a blank that must not
    // split "-d:" in two.
    pulsante(5, QStringLiteral("0"), QStringLiteral("%pp/registra.sh"), QStringLiteral("\"a b\" ;touch $HOME -d:%pa"));

    comandi->Esegui_Comando_Form(QStringLiteral("mnuP5"));
    EXPECT_EQ(argomentiRicevuti(uscita),
              QStringLiteral("a b\n;touch\n$HOME\n-d:") + cartella() + QStringLiteral("/Archivi ditta\n"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

TEST_P(ComandiCorvellaTest, NorvatelGetsTheSdiFolderAsOneArgument)
{
    const QString uscita = cartella() + QStringLiteral("/norvatel.txt");
    scriviRegistratore(cartella() + QStringLiteral("/Norvatel/Norvatel"), uscita);
    Sessione::corrente().PathArchiviAzienda = cartella() + QStringLiteral("/Archivi ditta");

    comandi->Esegui_Comando_Form(QStringLiteral("mnuNorvatel"));
    // A PostgreSQL company's archives line is the server's connection: its SDI folder hangs from D_AZI.
    const QString base = GetParam() == MotoreDb::Postgres ? CartellaDAzi()
                                                          : cartella() + QStringLiteral("/Archivi ditta");
    EXPECT_EQ(argomentiRicevuti(uscita), QStringLiteral("-A:001\n-P:") + base + QStringLiteral("/SDI_FILES/001\n"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

TEST_P(ComandiCorvellaTest, ManualThatIsNotInstalledIsReported)
{
    comandi->Esegui_Comando_Form(QStringLiteral("mnuSommario"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Il manuale non è installato: file '") + cartella()
                  + QStringLiteral("/Manuale - Corvella.doc' non trovato."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(avvisi.beep_, 1);
}

TEST_P(ComandiCorvellaTest, MissingProgramOrReportGivesAMessage)
{
    pulsante(6, QStringLiteral("0"), QStringLiteral("/non/esiste/programma"), QStringLiteral("x"));
    pulsante(7, QStringLiteral("1"), QStringLiteral("%rp/manca.rpt"));
    pulsante(8, QStringLiteral("2"), QStringLiteral("/non/esiste/programma"));
    comandi->Esegui_Comando_Form(QStringLiteral("mnuP6"));
    // Run between the other two. Its program does not exist either, so if it were started there
    // would be a third message, between the two expected.
    comandi->Esegui_Comando_Form(QStringLiteral("mnuP8")); // an unknown type does nothing
    comandi->Esegui_Comando_Form(QStringLiteral("mnuP7"));
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("File '/non/esiste/programma' non trovato."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("File '") + Sessione::corrente().PathArchiviAzienda
                  + QStringLiteral("/ReportPersonalizzati/manca.rpt' non trovato."));
}

TEST_P(ComandiCorvellaTest, ButtonsSettingsWindowReLaysOutButtonsAndRights)
{
    EXPECT_FALSE(azione("tlbStandard", "mnuP4")->isEnabled());
    pulsante(9, QStringLiteral("7"), QStringLiteral("vecchio"));
    diritto("popVendite", "mnuFatture", 2);
    // Set up before the command is run, because the command returns only when the settings window
    // has closed; the steps inside run while it is open. The fields count from 0, so cmbTipo(8)
    // belongs to button 9 and txtComando(3) to button 4.
    quandoAppare<frmImpostaPulsanti>([](frmImpostaPulsanti *f) {
        EXPECT_EQ(f->cmbTipo(8)->currentIndex(), -1);
        QTest::keyClicks(f->txtComando(3), QStringLiteral("/usr/bin/true"));
        EXPECT_TRUE(f->modificato());
        QToolBar *barra = f->findChild<QToolBar *>(QStringLiteral("tlbStandard"));
        QTest::mouseClick(barra->widgetForAction(f->strumento(QStringLiteral("mnuSalva"))), Qt::LeftButton);
        EXPECT_FALSE(f->modificato());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    comandi->Esegui_Comando_Form(QStringLiteral("mnuParametriPulsanti"));
    EXPECT_TRUE(azione("tlbStandard", "mnuP4")->isEnabled());
    EXPECT_EQ(azione("tlbStandard", "mnuP4")->toolTip(), QStringLiteral("Esegui comando: /usr/bin/true "));
    // The right on mnuFatture was saved without laying it out, so the tool can be hidden only by
    // the layout that follows the window.
    EXPECT_FALSE(azione("popVendite", "mnuFatture")->isVisible());
    EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 4).tipoMemorizzato, QStringLiteral("0"));
    // Button 9 had a type the list does not offer, shown as no choice at all. Saving the window
    // must keep the stored "7" and not replace it with a default.
    EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 9).tipoMemorizzato, QStringLiteral("7"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(ComandiCorvellaTest);
