/*
 * Drives the main window through complete starts and closes on real company databases, then checks
 * what remains in the session, on disk and in the recorded messages. The windows that avvia()
 * raises are answered by handlers queued with quandoAppare, and the questions by answers queued
 * with avvisi.rispondi, so both have to be in place before the blocking call. One fixture begins
 * with no active company; the other runs on SQLite or PostgreSQL and begins with company 001
 * already named in AZIATTI.INI. The session is global, so both fixtures close its database and
 * reset the company around a test.
 */
#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "shell/ConversioneArchivi.h"
#include "core/PasswordDatabase.h"
#include "core/db/Query.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/frmCorvella.h"
#include "warehouse/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class frmCorvellaTest : public testing::Test
{
protected:
    // The session outlives a single test, so a company left by an earlier one is cleared before
    // the window reads it.
    void SetUp() override { Sessione::corrente().azzeraAzienda(); }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the connection closes while
        // cartella still exists, even when a failed assertion left the test early.
        Sessione::corrente().database().chiudi();
        Sessione::corrente().azzeraAzienda();
    }

    QString p(const QString &nome) const { return cartella.percorso() + u'/' + nome; }

    // The sample company has no users yet: the login accepts "Supervisore" as it is.
    void accedi()
    {
        // Must be called before avvia(): the login runs inside that call, which does not return
        // until the window is answered. Return is pressed with nothing typed in the password
        // field.
        quandoAppare(&contesto, QStringLiteral("frmAccesso"), [](QWidget *w) {
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPwd")), Qt::Key_Return);
        });
    }

    // Members are destroyed in reverse order, so contesto, to which the handlers are tied, goes
    // first and the program folder last.
    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    QObject contesto;
};

// Both starts sit in one test because the second depends on the files the first leaves in the same
// folder.
TEST_F(frmCorvellaTest, PrimoAvvioInstallaLEsempioSceltaDimEProssimoAvvioDiretto)
{
    // The shipped template is only read: the start leaves every byte of it.
    const QByteArray modello = leggiFile(Ambiente::percorsoTemplate());
    // An unreadable template would come back empty both times, and the comparison further down
    // would then pass without proving anything.
    ASSERT_FALSE(modello.isEmpty());
    QStringList righeElenco;
    {
        // The inner scope destroys this window before the files and the connection count are
        // examined.
        frmCorvella f;
        // The handler runs while avvia() is still waiting, so the rows are copied out here as text
        // and compared once the start has returned.
        quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget *g) {
            auto *lista = g->findChild<QListWidget *>(QStringLiteral("lstAziende"));
            for (int i = 0; i < lista->count(); ++i)
                righeElenco << lista->item(i)->text();
            // Runs just when the variable is set. A value of "start.png" saves this window as
            // "start-aziende.png"; a name without ".png" stays unchanged, and the main window's
            // picture below would then overwrite this one.
            if (!qEnvironmentVariableIsEmpty("CORVELLA_SCREENSHOT"))
                g->grab().save(qEnvironmentVariable("CORVELLA_SCREENSHOT")
                                   .replace(QStringLiteral(".png"), QStringLiteral("-aziende.png")));
            // Home makes the first row current whatever was selected at opening, and Return then
            // opens that company.
            QTest::keyClick(lista, Qt::Key_Home);
            QTest::keyClick(lista, Qt::Key_Return);
        });
        accedi();
        ASSERT_TRUE(f.avvia());
        // Comparing the whole list also proves that the handler ran: had the window not appeared,
        // righeElenco would be empty.
        EXPECT_EQ(righeElenco, QStringList{QStringLiteral("DIM - Dimostrativa Forniture Tecniche S.r.l.")});
        EXPECT_TRUE(QFile::exists(p(QStringLiteral("ARCHIVI/DIMARCHI.MDB"))));
        EXPECT_TRUE(QFile::exists(p(QStringLiteral("D_AZI/DIMPARAM.INI"))));
        EXPECT_EQ(f.testoBarraStato(), QStringLiteral("Pronto"));
        EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("lblAzienda"))->text(), QStringLiteral("DIM"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Corvella"));
        EXPECT_TRUE(Sessione::corrente().database().aperto());
        EXPECT_EQ(Sessione::corrente().azienda.DecimaliImporti, 2);
        // The two trailing blanks are part of the value, five characters in all, and the
        // comparison is exact.
        EXPECT_EQ(Sessione::corrente().azienda.SimboloValutaConto, QStringLiteral("EUR  "));
        // The first installation names the sample firm in the prints until it is given its own.
        EXPECT_EQ(Sessione::corrente().RagioneSocialeInstallazione,
                  QStringLiteral("Dimostrativa Forniture Tecniche S.r.l."));
        EXPECT_EQ(Sessione::corrente().PartitaIvaInstallazione, QStringLiteral("04187620150"));
        // The open program counts among the workstations connected to the company.
        EXPECT_EQ(UtentiConnessi(Sessione::corrente().database()), 1);
        // The sample company is aligned without asking and recorded as aligned.
        EXPECT_FALSE(VersioneRegistrata(Sessione::corrente().PathDatabaseAzienda).isEmpty());
        // A failure prints the text of the unexpected messages, joined by a bar.
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
        // Comparing inside EXPECT_TRUE keeps a mismatch from dumping the whole template into the
        // test output.
        EXPECT_TRUE(leggiFile(Ambiente::percorsoTemplate()) == modello);
        // SQLite keeps a "-wal" file beside a database it has open in write-ahead mode, so one
        // here would mean that the template itself had been opened instead of a copy.
        EXPECT_FALSE(QFile::exists(Ambiente::percorsoTemplate() + QStringLiteral("-wal")));
        if (!qEnvironmentVariableIsEmpty("CORVELLA_SCREENSHOT"))
            f.grab().save(qEnvironmentVariable("CORVELLA_SCREENSHOT"));
        // The start-up wrote AZIATTI.INI before opening; closing rewrites it.
        QFile::remove(p(QStringLiteral("AZIATTI.INI")));
        EXPECT_TRUE(f.close());
    }
    // The file was removed just before the close, so this content can come from nothing but the
    // close.
    EXPECT_EQ(leggiFile(p(QStringLiteral("AZIATTI.INI"))), QByteArray("[Azienda Attiva]\r\nDIM\r\n"));
    EXPECT_FALSE(Sessione::corrente().database().aperto());
    {
        // A fresh connection finds a count of 0: the closed window withdrew its own entry, and
        // merely opening the database does not add one.
        DatabaseAzienda dopo;
        ParametriConnessione c;
        c.percorso = p(QStringLiteral("ARCHIVI/DIMARCHI.MDB"));
        ASSERT_TRUE(dopo.apri(c));
        EXPECT_EQ(UtentiConnessi(dopo), 0);
    }

    // With the session emptied, the second start has to take the company code from AZIATTI.INI.
    Sessione::corrente().azzeraAzienda();
    bool gestioneAperta = false;
    // Company management is not expected here. If it does open, the handler notes it and closes
    // it, so the test fails on its check instead of waiting on a modal window.
    seAppare(
        &contesto,
        QStringLiteral("frmGestioneAziende"),
        [&](QWidget *g) {
            gestioneAperta = true;
            g->close();
        },
        400);
    frmCorvella secondo;
    accedi();
    ASSERT_TRUE(secondo.avvia());
    EXPECT_FALSE(gestioneAperta);
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("DIM"));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    EXPECT_EQ(secondo.testoBarraStato(), QStringLiteral("Pronto"));
    EXPECT_TRUE(secondo.close());
}

// An installation that already names its firm keeps it when the sample is installed.
TEST_F(frmCorvellaTest, LaDittaDellInstallazioneGiaScrittaResta)
{
    // The byte 0xEC is the accented i of a single-byte Western encoding, and it must come back as
    // U+00EC. The name is longer than 40 characters and the VAT number has 14 digits, so both
    // limits are exercised.
    scriviFile(p(QStringLiteral("Corvella.ini")),
               "[ParametriGenerali]\r\nRagioneSocialeInstallazione=Studio Bianco Elaborazioni Dati di Forl\xec e "
               "Cesena\r\nPartitaIvaInstallazione=01234567890123\r\n");
    // The installation comes first and the reading second, so a name overwritten by the
    // installation would show up in the session. "Studio Bianco Elaborazioni Dati di Forlì" is
    // exactly 40 characters with the accented letter counted as one, and 01234567890123 is cut to
    // its first 11 digits.
    PreparaAziendaEsempio();
    LeggiDatiInstallazione();
    EXPECT_TRUE(QFile::exists(p(QStringLiteral("ARCHIVI/DIMARCHI.MDB"))));
    // At most 40 and 11 characters, as the prints' headers take them.
    EXPECT_EQ(Sessione::corrente().RagioneSocialeInstallazione,
              QStringLiteral("Studio Bianco Elaborazioni Dati di Forl\u00ec"));
    EXPECT_EQ(Sessione::corrente().PartitaIvaInstallazione, QStringLiteral("01234567890"));
}

// No login is queued: leaving company management without a choice still counts as a successful
// start, with the window usable and no database open.
TEST_F(frmCorvellaTest, ParametriIlleggibiliDannoIMessaggiPoiLaGestioneAziende)
{
    // The folder exists but holds no parameter file for the company, so the missing file is the
    // one thing wrong. The code is written as "xyz" and the message names XYZPARAM.INI, which
    // shows that it is put in capitals.
    QDir().mkpath(p(QStringLiteral("D_AZI")));
    QFile f(p(QStringLiteral("AZIATTI.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Azienda Attiva]\r\nxyz\r\n");
    f.close();
    bool gestioneAperta = false;
    QString barraDuranteLaScelta;
    frmCorvella w;
    quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget *g) {
        gestioneAperta = true;
        // Sampled while the choice is still open, because the bar is back to "Pronto" by the time
        // avvia() returns.
        barraDuranteLaScelta = w.testoBarraStato();
        QTest::keyClick(g->findChild<QListWidget *>(QStringLiteral("lstAziende")), Qt::Key_Escape);
    });
    ASSERT_TRUE(w.avvia());
    EXPECT_TRUE(gestioneAperta);
    // Nothing is being connected while the user picks a company.
    EXPECT_EQ(barraDuranteLaScelta, QStringLiteral("Selezionare l'azienda da aprire"));
    // Further messages may follow, so the size is a lower bound; the assertion also guards the
    // indexing below.
    ASSERT_GE(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("File ") + p(QStringLiteral("D_AZI/XYZPARAM.INI")) + QStringLiteral(" non trovato."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione ParametriAziendaAttiva"));
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                             "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                             "'PathApplicazione + \\D_AZI\\???PARAM.INI'."));
    EXPECT_EQ(avvisi.voci[1].titolo, QStringLiteral("Corvella"));
    EXPECT_FALSE(Sessione::corrente().database().aperto());
    EXPECT_EQ(w.testoBarraStato(), QStringLiteral("Pronto"));
}

// A start on the fixture's company 001, on either engine, as an installation left it.
class AvvioSuMotore : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Returning from the base SetUp does not end this one. When the base has skipped or failed
        // there may be no database to describe, so nothing more is prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azzeraAzienda();
        scrivi(QStringLiteral("AZIATTI.INI"), "[Azienda Attiva]\r\n001\r\n");
        // User and password are left empty here; the password test rewrites the file for
        // PostgreSQL with a role of its own.
        scriviParametri(QString(), QString());
    }
    void TearDown() override
    {
        // The session lets go of its connection before the base fixture dismantles what it set up.
        Sessione::corrente().database().chiudi();
        Sessione::corrente().azzeraAzienda();
        DbTest::TearDown();
        // PostgreSQL refuses to drop a role that still holds privileges, so this follows the base
        // teardown and connects to the postgres database instead of the test's own. The outcome is
        // discarded: a failed drop leaves the role on the server without failing the test. On
        // SQLite the name stays empty and nothing is done.
        if (!m_ruolo.isEmpty()) {
            ParametriConnessione m = parametri();
            m.database = QStringLiteral("postgres");
            DatabaseAzienda admin;
            if (admin.apri(m))
                (void) admin.esegui(QStringLiteral("DROP ROLE IF EXISTS ") + m_ruolo);
        }
    }
    // Writes the company's parameter file as section lines, each followed by its value. The
    // archive entry is the ARCHIVI folder on SQLite and a connection string ending in " dbname="
    // and the database name on PostgreSQL. The engine digit is written with a blank on both sides,
    // " 0 " or " 1 ", which the reader has to tolerate, and the password goes in encoded by
    // CodificaPassword.
    void scriviParametri(const QString &utente, const QString &password)
    {
        const QString archivi = GetParam() == MotoreDb::Sqlite
                                    ? cartella() + QStringLiteral("/ARCHIVI")
                                    : parametri().percorso + QStringLiteral(" dbname=") + parametri().database;
        scrivi(QStringLiteral("D_AZI/001PARAM.INI"),
               "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n" + archivi.toUtf8()
                   + "\r\n[Nodo ID]\r\nPC1\r\n[Tipo database]\r\n "
                   + QByteArray(GetParam() == MotoreDb::Sqlite ? "0" : "1") + " \r\n[User database]\r\n"
                   + utente.toUtf8() + "\r\n[Password database]\r\n" + CodificaPassword(password).toUtf8() + "\r\n");
    }
    void scrivi(const QString &nome, const QByteArray &dati) { scriviFile(cartella() + u'/' + nome, dati); }
    // No users yet: the login accepts "Supervisore" as it is.
    void accedi()
    {
        quandoAppare(&contesto, QStringLiteral("frmAccesso"), [](QWidget *w) {
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPwd")), Qt::Key_Return);
        });
    }
    // Counts through a connection of its own, so it sees committed rows and nothing pending in the
    // session's transaction. The result is -1 when the query yields no row, which keeps a failed
    // query apart from an empty table.
    int righeAzienda()
    {
        DatabaseAzienda d;
        EXPECT_TRUE(d.apri(parametri()));
        Query q(d);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}));
        return q.next() ? q.valore(0).toInt() : -1;
    }

    QObject contesto;
    // Filled by the PostgreSQL branch of the password test; a non-empty name tells TearDown that
    // there is a role to drop.
    QString m_ruolo;
};

TEST_P(AvvioSuMotore, ApreLAziendaAllineaLoSchemaEAllaChiusuraAnnullaLaTransazione)
{
    // A database made by an older template: a table is missing.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Tabella Azienda Coge\"")));
    // The fixture's connection is released first, so the start works on the archive without a
    // second one held open by the test.
    db.chiudi();
    // Accepts the realignment; queued now because the question is raised inside avvia().
    avvisi.rispondi(Avvisi::Risposta::Si);

    accedi();
    frmCorvella f;
    ASSERT_TRUE(f.avvia()) << avvisi.testi().join(u'|').toStdString();
    // The full list is compared, so an extra message or a different order fails as well.
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Gli archivi dell'azienda non solo allineati all'ultima versione del "
                                          "programma.\n\nSi desidera procedere con il riallineamento?"),
                           QStringLiteral("Operazione di riallineamento degli archivi completata, si desidera "
                                          "visualizzare il report delle operazioni eseguite?")}));
    DatabaseAzienda &sessione = Sessione::corrente().database();
    ASSERT_TRUE(sessione.aperto());
    EXPECT_EQ(sessione.motore(), GetParam());
    EXPECT_TRUE(sessione.esisteTabella(QStringLiteral("Tabella Azienda Coge")));
    EXPECT_EQ(f.testoBarraStato(), QStringLiteral("Pronto"));
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("lblAzienda"))->text(), QStringLiteral("001"));
    // A hint longer than the screen leaves the main window's width alone.
    const int larghezza = f.minimumSizeHint().width();
    f.messaggioBarraStato(QString(400, u'x'));
    EXPECT_EQ(f.minimumSizeHint().width(), larghezza);
    EXPECT_LE(f.minimumSizeHint().width(), 1366);
    f.messaggioBarraStato(QString());

    // An operation left open when the program closes is rolled back.
    ASSERT_TRUE(sessione.iniziaTransazione());
    ASSERT_TRUE(sessione.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                                {QStringLiteral("a metà")}));
    EXPECT_TRUE(f.close());
    // Zero rows seen from outside the session: the pending insert is gone and was not committed by
    // the close.
    EXPECT_EQ(righeAzienda(), 0);
    EXPECT_EQ(leggiFile(cartella() + QStringLiteral("/AZIATTI.INI")), QByteArray("[Azienda Attiva]\r\n001\r\n"));

    // Recorded as aligned: the next start asks nothing.
    avvisi.azzera();
    // Both the recorded messages and the session are emptied, so the second start relies on what
    // is stored on disk.
    Sessione::corrente().azzeraAzienda();
    accedi();
    frmCorvella g;
    ASSERT_TRUE(g.avvia());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(g.close());
}

TEST_P(AvvioSuMotore, ChiusuraConFinestreAperteChiedeConferma)
{
    db.chiudi();
    accedi();
    frmCorvella f;
    ASSERT_TRUE(f.avvia());
    // A plain widget in the MDI area is enough to count as an open program.
    QMdiSubWindow *figlia = f.areaMdi()->addSubWindow(new QWidget);
    figlia->show();
    // Messages from the start are dropped, so that voci[0] below is the question raised by the
    // close.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(f.close());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Programmi attivi.\nSi vuole proseguire ugualmente?"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella - Comando chiudi"));
    EXPECT_TRUE(avvisi.voci[0].domanda);
    EXPECT_TRUE(Sessione::corrente().database().aperto());

    // Removed between the two attempts, so the content read at the end must have been written by
    // the confirmed close and not by the start.
    QFile::remove(cartella() + QStringLiteral("/AZIATTI.INI"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(Sessione::corrente().database().aperto());
    EXPECT_EQ(leggiFile(cartella() + QStringLiteral("/AZIATTI.INI")), QByteArray("[Azienda Attiva]\r\n001\r\n"));
}

// Closing the program checks each window's fields, not only those of the window with the focus:
// a nation code refused by its check, typed before the user went to another window, stops the
// close and is never saved.
TEST_P(AvvioSuMotore, ChiusuraDelProgrammaNonSalvaUnValoreRifiutato)
{
    // The command mnuDepositi opens a window of the warehouse folder, which has to be registered
    // before the command can find it.
    RegistraFinestreWarehouse();
    db.chiudi();
    accedi();
    frmCorvella f;
    avvisi.rispondi(Avvisi::Risposta::No); // align the company's archives: not now
    ASSERT_TRUE(f.avvia());
    avvisi.azzera();
    ASSERT_TRUE(RegistroFinestre::eseguiComando(QStringLiteral("mnuDepositi")));
    auto *depositi = f.findChild<QWidget *>(QStringLiteral("frmDepositi"));
    ASSERT_NE(depositi, nullptr);
    auto *codice = depositi->findChild<QLineEdit *>(QStringLiteral("txtDeposito"));
    auto *descrizione = depositi->findChild<QLineEdit *>(QStringLiteral("txtDescrizione"));
    auto *nazione = depositi->findChild<QLineEdit *>(QStringLiteral("txtCodiceNazione"));
    // Qt reports hasFocus() as true just for a widget in the active window, so activation is
    // awaited before any check on focus.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return codice->hasFocus(); }, 2000));
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    ASSERT_TRUE(descrizione->hasFocus());
    // Leaving the field may rewrite what was typed, so the key is read back from it instead of
    // being taken as "7".
    const QString chiave = codice->text();
    QTest::keyClicks(descrizione, QStringLiteral("Magazzino nord"));
    // Jumps straight to the nation field with the same focus reason as Tab, without passing
    // through the fields in between.
    nazione->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(nazione, QStringLiteral("ZZ"));

    // Another window takes the focus: going there is not leaving the field, which stays unchecked.
    QLineEdit altrove;
    mostra(&altrove);
    // Lets pending focus events be processed; a check triggered by the change of window would have
    // left a message by now.
    QTest::qWait(20);
    ASSERT_FALSE(nazione->hasFocus());
    ASSERT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();

    // Answers are used in the order of the questions. The refusal of the code comes third, after
    // the yes to saving, so the field is checked on the way to the save and the close stops there.
    avvisi.rispondi(Avvisi::Risposta::Si); // close with windows open
    avvisi.rispondi(Avvisi::Risposta::Si); // save the deposit
    EXPECT_FALSE(f.close());
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Programmi attivi.\nSi vuole proseguire ugualmente?"),
                           QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                           QStringLiteral("Codice nazione non in archivio.")}));
    // The user is brought back to the refused field; the wait allows for a focus change that
    // arrives through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nazione->hasFocus(); }, 2000));
    {
        // The deposit is looked up by its key through a separate connection, closed again at the
        // end of the block before the program is closed for good.
        DatabaseAzienda d;
        ASSERT_TRUE(d.apri(parametri()));
        Query q(d);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Depositi\" WHERE \"Deposito\" = ?"), {chiave}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valore(0).toInt(), 0);
    }

    // Answering no to the save lets the program close even with the refused code still in the
    // field, since nothing is written.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_TRUE(f.close());
}

TEST_P(AvvioSuMotore, PasswordCambiataAltroveLaChiede)
{
    // The message names the database differently by engine: the file name on SQLite, the server's
    // database name on PostgreSQL.
    QString nomeDatabase = QStringLiteral("001ARCHI.MDB");
    if (GetParam() == MotoreDb::Postgres) {
        // The server login of the parameter file got another password elsewhere.
        m_ruolo = QStringLiteral("corvella_avvio_%1").arg(QCoreApplication::applicationPid());
        (void) db.esegui(QStringLiteral("DROP ROLE IF EXISTS ") + m_ruolo);
        ASSERT_TRUE(db.esegui(QStringLiteral("CREATE ROLE ") + m_ruolo + QStringLiteral(" LOGIN PASSWORD 'nuova'")));
        // A new role has no rights on existing tables, and PostgreSQL grants sequences separately
        // from tables, so both are needed for the program to work under this login.
        ASSERT_TRUE(db.esegui(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO ") + m_ruolo));
        ASSERT_TRUE(db.esegui(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO ") + m_ruolo));
        // The file says "vecchia" while the role was created with "nuova", which is the mismatch
        // the start has to meet.
        scriviParametri(m_ruolo, QStringLiteral("vecchia"));
        nomeDatabase = parametri().database;
        db.chiudi();
    } else {
        db.chiudi();
        // On SQLite the password is set on the database itself, while the parameter file keeps the
        // empty one written by SetUp.
        ASSERT_TRUE(ImpostaPasswordDB(parametri(), QString(), QStringLiteral("nuova")));
    }
    ASSERT_TRUE(QFile::remove(cartella() + QStringLiteral("/convers.ini")) || true);
    const QString messaggio = QStringLiteral("Attenzione il database ") + nomeDatabase
                              + QStringLiteral(
                                  " ha una password di amministrazione diversa "
                                  "da quella attualmente impostata.\nE' necessario immettere la password corretta.");
    {
        // Cancelled: the program ends at once, AZIATTI.INI untouched.
        quandoAppare(&contesto, QStringLiteral("frmPasswordDB"), [](QWidget *w) {
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPasswordDB")), Qt::Key_Escape);
        });
        // No login is queued, because the start gives up before reaching it.
        frmCorvella f;
        EXPECT_FALSE(f.avvia());
        EXPECT_TRUE(f.terminato());
        EXPECT_TRUE(avvisi.testi().contains(messaggio)) << avvisi.testi().join(u'|').toStdString();
        EXPECT_FALSE(Sessione::corrente().database().aperto());
    }
    avvisi.azzera();
    Sessione::corrente().azzeraAzienda();
    // The second attempt types the password that the database really has, after which the start
    // goes on to the login.
    quandoAppare(&contesto, QStringLiteral("frmPasswordDB"), [](QWidget *w) {
        auto *campo = w->findChild<QLineEdit *>(QStringLiteral("txtPasswordDB"));
        QTest::keyClicks(campo, QStringLiteral("nuova"));
        QTest::keyClick(campo, Qt::Key_Return);
    });
    accedi();
    frmCorvella g;
    ASSERT_TRUE(g.avvia());
    EXPECT_EQ(avvisi.voci.last().testo, messaggio);
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Corvella"));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    // The session holds the password typed in the window, not the outdated one from the parameter
    // file.
    EXPECT_EQ(Sessione::corrente().PasswordDatabase, QStringLiteral("nuova"));
    EXPECT_TRUE(g.close());
}

// A company file that does not open: the check's message comes first, then the opening's own,
// and the program ends.
TEST_P(AvvioSuMotore, ArchivioCheNonSiApreDaIMessaggiInOrdineEChiude)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "a server database that exists also opens";
    db.chiudi();
    const QString file = parametri().percorso;
    // A SQLite database begins with a fixed header, so 4096 letters x cannot be taken for one. The
    // same bytes are compared at the end to show that the failed opening did not replace the file.
    scriviFile(file, QByteArray(4096, 'x'));
    const QString errore = QStringLiteral("3343 Formato di database non riconosciuto: ") + file;
    avvisi.rispondi(Avvisi::Risposta::No); // the schema's realignment, if asked

    frmCorvella f;
    EXPECT_FALSE(f.avvia());
    EXPECT_TRUE(f.terminato());
    ASSERT_GE(avvisi.voci.size(), 2) << avvisi.testi().join(u'|').toStdString();
    // Counted from the end, because a message about the realignment may come before these two.
    const auto verifica = avvisi.voci[avvisi.voci.size() - 2];
    const auto apertura = avvisi.voci.last();
    // The two texts differ by one blank before the line break, "gestito." here and "gestito. " in
    // the opening's message; together with the titles this tells which step raised which.
    EXPECT_EQ(verifica.testo, QStringLiteral("Errore non gestito.\n") + errore);
    EXPECT_EQ(verifica.titolo, QStringLiteral("Funzione VerificaPasswordDB"));
    EXPECT_EQ(apertura.testo, QStringLiteral("Errore non gestito. \n") + errore);
    EXPECT_EQ(apertura.titolo, QStringLiteral("Corvella"));
    EXPECT_FALSE(Sessione::corrente().database().aperto());
    EXPECT_EQ(leggiFile(file), QByteArray(4096, 'x'));
}

// googletest runs a TEST_P body once for each parameter the suite is instantiated with, so without
// this line none of the cases above would run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AvvioSuMotore);

} // namespace
