/*
 * Drives the company management window, its duplication dialog and the transfer dialog with
 * simulated keys and clicks, then checks the messages, the session and the parameter files.
 * Answers to questions are queued with rispondi before the action that asks them, and the texts
 * shown are read back from avvisi afterwards. The company tests share a fixture in which 001 is
 * the active company, and they run once for each database engine supplied at the end of the group.
 * The transfer test needs no company and prepares its own folder and environment variable.
 */
#include "SupportoAziende.h"
#include "shell/frmDuplicazioneAzienda.h"
#include "shell/frmGestioneAziende.h"
#include "shell/frmTrasferisciAziende.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class frmGestioneAziendeTest : public AziendaAttivaTest
{
protected:
    // The leading :: is needed: without it the member's own name would hide the free template it
    // calls.
    std::unique_ptr<frmGestioneAziende> apri() { return ::apri<frmGestioneAziende>(nullptr); }
    // Selecting everything first makes the first typed key replace the old content. An empty text
    // sends no key at all, so in that case the old content stays, only selected.
    static void scrivi(QLineEdit *l, const QString &testo)
    {
        l->setFocus();
        l->selectAll();
        QTest::keyClicks(l, testo);
    }
    // Makes the row whose text begins with the code current. The loop has no break, so with
    // several matches the last one wins, and with none the current row stays as it was.
    static void scegli(const std::unique_ptr<frmGestioneAziende> &f, const QString &codice)
    {
        auto *lista = campo<QListWidget>(f.get(), "lstAziende");
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text().startsWith(codice))
                lista->setCurrentRow(i);
    }
    // A second company, created through the engine; 001 is active again afterwards.
    void secondaAzienda(const QString &codice)
    {
        GestioneAziende::DatiAzienda d;
        d.codice = codice;
        d.archiviAzienda = archiviNuova(codice);
        d.idPostazione = QStringLiteral("PC1");
        d.tipoDatabase = tipo();
        // An ASSERT leaves only this helper, which must return void for it to compile. The calling
        // test goes on with the failure recorded.
        ASSERT_EQ(GestioneAziende::CreaAzienda(d, nessunaPassword(), QStringLiteral("Creazione nuova azienda")),
                  GestioneAziende::EsitoOperazione::Fatta);
        // The session code is set before the calls that follow because StoreAziendaAttiva takes no
        // argument. Storing and reading back come before the database is opened, so that the
        // session describes 001 by then.
        Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("001");
        StoreAziendaAttiva();
        ASSERT_EQ(LeggiAziendaAttiva(), AziendaLetta);
        ASSERT_TRUE(ApriDatabaseAzienda(true));
    }
};

// A new company typed in the window: the code takes letters and digits only and is
// upper-cased, a short code is refused, Enter asks and creates, the window closes.
TEST_P(frmGestioneAziendeTest, NuovaAziendaDallaTastiera)
{
    auto f = apri();
    QTest::mouseClick(campo<QPushButton>(f.get(), "cmdNuovaAzienda"), Qt::LeftButton);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Creazione nuova azienda"));
    EXPECT_FALSE(campo<QGroupBox>(f.get(), "fraAziende")->isVisible());
    EXPECT_FALSE(f->strumento(QStringLiteral("mnuDuplicaAzienda"))->isVisible());
    EXPECT_EQ(campo(f.get(), "txtAzModello")->text(), Ambiente::percorsoTemplate());
    auto *codice = campo(f.get(), "txtCodAzienda");
    // The hyphen is dropped while typing and the letters stay lower case in the field. The
    // upper-casing shows only in the created company, NUF.
    scrivi(codice, QStringLiteral("n-u"));
    EXPECT_EQ(codice->text(), QStringLiteral("nu"));
    // Two characters are too few, so Enter gives the length message and the window remains for the
    // third character.
    QTest::keyClick(codice, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Il codice azienda deve essere composto di 3 caratteri.")});
    // No selectAll comes before this key, so it is added to "nu" and makes "nuf".
    QTest::keyClicks(codice, QStringLiteral("f"));
    scrivi(campo(f.get(), "txtArchiviSpecifici"), archiviNuova(QStringLiteral("NUF")));
    // On PostgreSQL the second database type has to be chosen, here with Down as a user would. The
    // user name is then emptied with clear(), since typing an empty string deletes nothing.
    if (GetParam() == MotoreDb::Postgres) {
        auto *tipoDb = campo<QComboBox>(f.get(), "cmbTipoDB");
        tipoDb->setFocus();
        QTest::keyClick(tipoDb, Qt::Key_Down);
        ASSERT_EQ(tipoDb->currentIndex(), 1);
        scrivi(campo(f.get(), "txtNomeUtenteDB"), QString());
        campo(f.get(), "txtNomeUtenteDB")->clear();
    }
    // Clears the length message, so that the comparison below sees the confirmation alone. The
    // answer is queued before Enter because the question is asked while that key is being handled.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo(f.get(), "txtNodoID"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Confermi i dati di creazione?")});
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->isVisible());
    // The new company has become the active one: its code is in the session, its database is open
    // and its parameter file exists.
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("NUF"));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    EXPECT_TRUE(QFile::exists(PercorsoFileParametri(QStringLiteral("NUF"))));
}

// A code that has a parameter file stops the creation before any other check.
TEST_P(frmGestioneAziendeTest, CodiceGiaCodificato)
{
    auto f = apri();
    QTest::mouseClick(campo<QPushButton>(f.get(), "cmdNuovaAzienda"), Qt::LeftButton);
    scrivi(campo(f.get(), "txtCodAzienda"), QStringLiteral("001"));
    // With the node field empty too, the single message below shows that the code already in use
    // is reported alone.
    campo(f.get(), "txtNodoID")->clear();
    QTest::keyClick(campo(f.get(), "txtCodAzienda"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Azienda 001 gia' codificata")});
    EXPECT_TRUE(f->isVisible());
}

// Deleting: the active company is refused; another asks twice and only a second Yes deletes.
TEST_P(frmGestioneAziendeTest, EliminaChiedeDueVolteMaiLAttiva)
{
    // Created before the window opens, so that its row is in the list when the rows are counted.
    secondaAzienda(QStringLiteral("NUG"));
    auto f = apri();
    auto *lista = campo<QListWidget>(f.get(), "lstAziende");
    const int righe = lista->count();
    ASSERT_TRUE(lista->findItems(QStringLiteral("NUG - "), Qt::MatchStartsWith).size() == 1);
    EXPECT_TRUE(lista->currentItem()->text().startsWith(QStringLiteral("001")));
    auto *annulla = campo<QPushButton>(f.get(), "cmdAnnullaAzienda");
    avvisi.azzera();
    QTest::mouseClick(annulla, Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile eliminare l'azienda attiva!")});

    scegli(f, QStringLiteral("NUG"));
    avvisi.azzera();
    // Answers are used in the order they are queued: Yes goes to the first question and No to the
    // second. The row and the parameter file must both survive.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::mouseClick(annulla, Qt::LeftButton);
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Confermi l'annullamento dell'azienda NUG"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Annullamento azienda (Operazione irreversibile)"));
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("Attenzione con questa operazione si cancellano tutti dati dell'azienda NUG\n\n"
                             "Desiderate procedere?"));
    EXPECT_EQ(lista->count(), righe);
    EXPECT_TRUE(QFile::exists(PercorsoFileParametri(QStringLiteral("NUG"))));

    // With Yes to both questions exactly one row goes, together with the parameter file, while the
    // active company's database stays open.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::mouseClick(annulla, Qt::LeftButton);
    EXPECT_EQ(lista->count(), righe - 1);
    EXPECT_TRUE(lista->findItems(QStringLiteral("NUG - "), Qt::MatchStartsWith).isEmpty());
    EXPECT_FALSE(QFile::exists(PercorsoFileParametri(QStringLiteral("NUG"))));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
}

// Duplicating from the window: the dialog refuses the source's own code, then the copy
// becomes the active company and the window closes.
TEST_P(frmGestioneAziendeTest, DuplicaDallaFinestra)
{
    // Describes the database the copy will have. The path is the archives folder for SQLite and
    // the fixture's own path for the server.
    const ParametriConnessione copia = ConnessioneAzienda(QStringLiteral("Q7F"),
                                                          GetParam() == MotoreDb::Sqlite
                                                              ? cartella() + QStringLiteral("/ARCHIVI")
                                                              : parametri().percorso,
                                                          QString::number(tipo()),
                                                          QString(),
                                                          QString());
    // Registered before the copy is made, so that a check failing later cannot skip this step.
    eliminaDopo(copia);
    auto f = apri();
    scegli(f, QStringLiteral("001"));
    QStringList messaggiDialogo;
    // Must be set up before the action is triggered, because it acts on the dialog that the action
    // opens. It captures by reference, so the locals it uses have to outlive the dialog.
    quandoAppare<frmDuplicazioneAzienda>([&](frmDuplicazioneAzienda *d) {
        auto *nuovo = d->findChild<QLineEdit *>(QStringLiteral("txtCodNuovaAzienda"));
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtCodAzienda"))->text(), QStringLiteral("001"));
        QTest::keyClicks(nuovo, QStringLiteral("001"));
        QTest::keyClick(nuovo, Qt::Key_Return);
        // Copied now, before the second attempt adds its own question to the list.
        messaggiDialogo = avvisi.testi();
        nuovo->selectAll();
        // Typed in lower case, while the session is expected to hold Q7F.
        QTest::keyClicks(nuovo, QStringLiteral("q7f"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        QTest::keyClick(nuovo, Qt::Key_Return);
    });
    f->strumento(QStringLiteral("mnuDuplicaAzienda"))->trigger();
    EXPECT_EQ(messaggiDialogo,
              QStringList{QStringLiteral("Indicare un codice azienda diverso dal codice azienda da duplicare.")});
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("Q7F"));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    EXPECT_FALSE(f->isVisible());
}

// The active company is shown read-only, without Ok.
TEST_P(frmGestioneAziendeTest, AziendaAttivaSoloInVisione)
{
    auto f = apri();
    // No row is chosen first: the window opens with the active company current, so that is the one
    // shown.
    QTest::mouseClick(campo<QPushButton>(f.get(), "cmdApriAzienda"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile modificare l'azienda attiva.")});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Visualizza/Modifica dati azienda"));
    EXPECT_EQ(campo(f.get(), "txtCodAzienda")->text(), QStringLiteral("001"));
    EXPECT_EQ(campo(f.get(), "txtArchiviSpecifici")->text(), archiviFixture());
    EXPECT_FALSE(campo(f.get(), "txtArchiviSpecifici")->isEnabled());
    EXPECT_FALSE(f->strumento(QStringLiteral("mnuOk"))->isEnabled());
}

// Parameterised tests run only for the values supplied by an instantiation such as this one.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmGestioneAziendeTest);

// The transfer dialog refuses this installation's own folder, whatever the case and blanks.
TEST(frmTrasferisciAziende, RifiutaLaCartellaCorrente)
{
    CartellaProva casa;
    // The old value is kept because the environment belongs to the whole test process and later
    // tests read it too.
    const QByteArray precedente = qgetenv("CORVELLA_HOME");
    qputenv("CORVELLA_HOME", casa.percorso().toUtf8());
    AvvisiScriptati avvisi;
    {
        // The inner block destroys the dialog before the variable is put back.
        auto d = ::apri<frmTrasferisciAziende>();
        auto *campoPrec = d->findChild<QLineEdit *>(QStringLiteral("txtPathPrecedente"));
        campoPrec->clear();
        // For a folder /tmp/ab the text typed is two blanks, /TMP/AB, a slash and a blank. It must
        // still be recognised as the same folder.
        QTest::keyClicks(campoPrec, QStringLiteral("  ") + casa.percorso().toUpper() + QStringLiteral("/ "));
        QTest::keyClick(campoPrec, Qt::Key_Return);
        EXPECT_EQ(avvisi.testi(),
                  QStringList{QStringLiteral(
                      "La cartella di origine e quella di destinazione coincidono, impossibile continuare.")});
        EXPECT_FALSE(d->premutoOk);
    }
    qputenv("CORVELLA_HOME", precedente);
}

} // namespace
