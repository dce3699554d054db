/*
 * Tests the print layout designer from its windows down to its tables: each test seeds layouts,
 * opens the designer with apri(), works it by mouse and keyboard and mostly reads the outcome back
 * with SQL. A dialog holds up the click that opens it, so its handler is registered with
 * quandoAppare before that click, and answers to questions are prepared in avvisi in the same way.
 * The fixture ties the session to the test database and the resources folder to a private copy of
 * the template, so nothing done here reaches the shipped one.
 */
#include "LayoutProva.h"
#include "support/Finestre.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/frmStampeParametriche.h"
#include "printing/frmStampeParametricheComando.h"
#include "printing/frmStampeParametricheImporta.h"
#include "printing/frmStampeParametricheStampa.h"
#include "printing/modStampeParametriche.h"
#include "printing/ui/VistaPagine.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The company database opened as the session's, as the designer's windows expect.
class Designer : public DbTest
{
protected:
    // A fatal failure or a skip in the base only leaves the base's own SetUp, so it has to be
    // tested here before the database is used.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        // The session is shared by the tests and the windows work through it, so its connection is
        // closed and opened again on this test's database.
        s.database().chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
        s.IdPostazione = QStringLiteral("POSTAZIONE1");
        // The designer refills the catalogues from the template at each opening: a template of
        // the test's own, in a resources folder of its own.
        ASSERT_TRUE(m_risorse.isValid());
        ASSERT_TRUE(QFile::copy(Ambiente::percorsoTemplate(), m_risorse.filePath(QStringLiteral("Corvella.mdb"))));
        // A copied file keeps the permissions of its source. Write access is set explicitly
        // because some tests empty and refill this copy.
        QFile::setPermissions(m_risorse.filePath(QStringLiteral("Corvella.mdb")), QFile::ReadOwner | QFile::WriteOwner);
        m_risorsePrima = qgetenv("CORVELLA_RISORSE");
        qputenv("CORVELLA_RISORSE", m_risorse.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_risorsePrima.isEmpty())
            qunsetenv("CORVELLA_RISORSE");
        else
            qputenv("CORVELLA_RISORSE", m_risorsePrima);
        // The window goes before the connection it works on is closed. If it is already gone the
        // QPointer is null and the delete does nothing.
        delete w.data();
        Sessione::corrente().database().chiudi();
        DbTest::TearDown();
    }

    frmStampeParametriche *apri()
    {
        w = new frmStampeParametriche;
        // Without delete-on-close the tests can still look at the window after it closes, and
        // TearDown remains the one that deletes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1200, 700);
        w->show();
        QApplication::setActiveWindow(w);
        // Some platforms never report a window as active. After two seconds being exposed is
        // enough, and a failure is recorded without stopping the test.
        if (!QTest::qWaitForWindowActive(w, 2000)) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    template<class T>
    T *c(QWidget *in, const char *nome)
    {
        // Looks at any depth and matches both type and name. ASSERT cannot be used in a function
        // that returns a value, so a miss is recorded with the name and null is returned.
        auto *x = in->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // Types into a box, replacing its text.
    static void scrivi(QLineEdit *e, const QString &t)
    {
        // Real keys make the box behave as under a user's hands, with validators and edit signals
        // that setText() would bypass. The Backspace clears the selection even when the new text
        // is empty.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, t);
    }
    // A SQLite company file holding one layout, for the import.
    QString archivioCon(const QString &codice, const QString &stampa)
    {
        const QString file = cartella() + QLatin1Char('/') + codice + QStringLiteral("ARCHI.MDB");
        ParametriConnessione p;
        p.percorso = file;
        QString errore;
        EXPECT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
        DatabaseAzienda a;
        EXPECT_TRUE(a.apri(p));
        // A file made from the template brings the template's own layouts, so the three tables are
        // emptied and the import has exactly one layout to offer.
        for (const char *t : {"Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica"})
            EXPECT_TRUE(a.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
        layout(a, stampa);
        // The field name and the single rectangle differ from what the target company holds, so
        // imported rows can be told from the old ones.
        campo(a, stampa, QStringLiteral("Importato"), 7, 8);
        grafica(a, stampa, QStringLiteral("RETTANGOLO"), 0, 0, 50, 20);
        return file;
    }
    // The viewport pixel of a point of the layout (millimetres from its origin).
    QPoint pixel(double xmm, double ymm)
    {
        auto *v = c<VistaPagine>(w, "vsAnteprima");
        // Two probe pixels give the view's scale and offset at the moment of the call, so the
        // result follows scrolling and zoom. A millimetre is about 56.7 twips. If 100 pixels cover
        // 1000 twips, sx is 0.1; with t0.x() at 0 and OrigineX at 5, x = 10 mm becomes 15 * 56.7 =
        // 850.5 twips, hence pixel 85.
        const QPointF t0 = v->inTwips(QPoint(0, 0));
        const QPointF t1 = v->inTwips(QPoint(100, 100));
        const double sx = 100 / (t1.x() - t0.x());
        const double sy = 100 / (t1.y() - t0.y());
        const double ox = GetValoreStampaParametrica(db, w->stampaCorrente(), QStringLiteral("OrigineX"), 0).toDouble();
        const double oy = GetValoreStampaParametrica(db, w->stampaCorrente(), QStringLiteral("OrigineY"), 0).toDouble();
        return QPoint(int(std::lround(((xmm + ox) * 56.7 - t0.x()) * sx)),
                      int(std::lround(((ymm + oy) * 56.7 - t0.y()) * sy)));
    }
    void clicPagina(double xmm, double ymm, Qt::KeyboardModifiers m = {})
    {
        auto *v = c<VistaPagine>(w, "vsAnteprima");
        // The click is sent to the viewport because pixel() works in its coordinates and a scroll
        // area gets its page clicks there.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, m, pixel(xmm, ymm));
    }
    QList<double> puntiGrafica(qint64 contatore)
    {
        // A failed query and a missing row both give an empty list, which no expected set of four
        // values can equal.
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"X1\", \"Y1\", \"X2\", \"Y2\" FROM \"Stampe parametriche grafica\" WHERE "
                                     "\"Contatore\" = ?"),
                      {contatore})
            || !q.next())
            return {};
        return {q.valore(0).toDouble(), q.valore(1).toDouble(), q.valore(2).toDouble(), q.valore(3).toDouble()};
    }

    bool apriModello(DatabaseAzienda &m)
    {
        ParametriConnessione p;
        // Opens the private copy, so it must be filled before apri(), when the designer reads the
        // template. The && chain stops at the first statement that fails.
        p.percorso = m_risorse.filePath(QStringLiteral("Corvella.mdb"));
        // The template's standard letters are left out: the test makes the layouts it offers.
        return m.apri(p) && m.esegui(QStringLiteral("DELETE FROM \"Stampe parametriche elenco\""))
               && m.esegui(QStringLiteral("DELETE FROM \"Stampe parametriche campi\""))
               && m.esegui(QStringLiteral("DELETE FROM \"Stampe parametriche grafica\""));
    }

    // Clears itself if the window is destroyed elsewhere, so TearDown cannot delete it twice.
    QPointer<frmStampeParametriche> w;
    // Removes the folder and the template copy when the fixture is destroyed, which comes after
    // TearDown.
    QTemporaryDir m_risorse;
    QByteArray m_risorsePrima;
};

TEST_P(Designer, NuovaStampaConOgniElementoSpostataERipristinata)
{
    // One layout in the archive is enough for the designer not to offer the standard ones.
    layout(db, QStringLiteral("DDT"));
    campo(db, QStringLiteral("DDT"), QStringLiteral("Cliente"), 10, 10);
    apri();
    auto *elenco = c<QComboBox>(w, "cmbElencoStampe");
    EXPECT_EQ(elenco->currentText(), QStringLiteral("DDT"));
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Le tabelle con le stampe parametriche risultano vuote, trasferisco "
                                                "le stampe parametriche standard?")));

    // A new layout from the page window.
    quandoAppare(QStringLiteral("frmStampeParametricheStampa"), [&](QWidget *f) {
        // The first Return tries DDT, which is refused as a reserved name; the dialog stays open
        // and the same box then takes PROVA.
        auto *nome = c<QLineEdit>(f, "txtTabella");
        scrivi(nome, QStringLiteral("DDT"));
        QTest::keyClick(nome, Qt::Key_Return);
        scrivi(nome, QStringLiteral("PROVA"));
        // Typed with a decimal comma and three decimals, and stored as 29.75: the value is rounded
        // to two decimals. Tab leaves the box, so its entry is complete before the dialog is
        // accepted.
        scrivi(c<QLineEdit>(f, "txtAltezzaPagina"), QStringLiteral("29,746"));
        QTest::keyClick(c<QLineEdit>(f, "txtAltezzaPagina"), Qt::Key_Tab);
        // A letter layout: its fields come from the catalogue the template ships.
        auto *tipo = c<QComboBox>(f, "cmbTipoStampa");
        tipo->setFocus();
        // Three steps down should reach the entry numbered 3. The text is checked at once, so a
        // change in the order of the entries fails here and not in the field list later.
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(tipo, Qt::Key_Down);
        EXPECT_EQ(tipo->currentText(), QStringLiteral("3 = Circolare/Privacy"));
        QTest::keyClick(f, Qt::Key_Return);
    });
    // This click returns only when the dialog has closed, so the handler above has already run
    // when the next line is reached.
    QTest::mouseClick(c<QPushButton>(w, "cmdInsTab"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Si sta cercando di attribuire alla stampa un nome riservato.")));
    EXPECT_EQ(elenco->currentText(), QStringLiteral("PROVA"));
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("PROVA"), QStringLiteral("AltezzaPagina"), 0).toDouble(),
              29.75);

    // A field, typed in the element editor, which offers the letters' names in order.
    quandoAppare(QStringLiteral("frmStampeParametricheComando"), [&](QWidget *f) {
        auto *variabile = c<QComboBox>(f, "cmbVariabile");
        EXPECT_EQ(variabile->currentText(), QStringLiteral("CodiceCliente"));
        // fromUtf8 is needed for the accented name, which a Latin-1 reading of the UTF-8 source
        // would spoil.
        for (const char *nome : {"RagioneSociale", "LocalitàCliente", "DataStampa", "RagioneSocialeAzienda"})
            EXPECT_GE(variabile->findText(QString::fromUtf8(nome), Qt::MatchExactly), 0) << nome;
        // The field goes to (10, 20), the point clicked on the page further down. Its variable
        // stays CodiceCliente, the entry the combo opens on.
        scrivi(c<QLineEdit>(f, "txtX"), QStringLiteral("10"));
        scrivi(c<QLineEdit>(f, "txtY"), QStringLiteral("20"));
        QTest::keyClick(c<QLineEdit>(f, "txtY"), Qt::Key_Tab);
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdAggiungiV"), Qt::LeftButton);
    auto *campi = c<QListWidget>(w, "lstVariabili");
    ASSERT_EQ(campi->count(), 1);
    EXPECT_TRUE(campi->item(0)->text().contains(QStringLiteral("CodiceCliente")));

    // Each kind of graphic object, chosen in the combo with the keyboard.
    const QStringList tipi{QStringLiteral("LINEA"),
                           QStringLiteral("RETTANGOLO"),
                           QStringLiteral("REGIONE"),
                           QStringLiteral("TESTO"),
                           QStringLiteral("IMMAGINE"),
                           QStringLiteral("TEXTBOX")};
    // The list follows the order of the combo, so i steps down reach entry i. Six dialogs are
    // opened in turn, each with its handler registered just before.
    for (int i = 0; i < tipi.size(); ++i) {
        quandoAppare(QStringLiteral("frmStampeParametricheComando"), [&, i](QWidget *f) {
            auto *comando = c<QComboBox>(f, "cmbComando");
            comando->setFocus();
            for (int k = 0; k < i; ++k)
                QTest::keyClick(comando, Qt::Key_Down);
            // X1 runs from 20 to 25, so each object has its own starting point: the line gets 20
            // and the text 23.
            scrivi(c<QLineEdit>(f, "txtX1"), QString::number(20 + i));
            scrivi(c<QLineEdit>(f, "txtY1"), QStringLiteral("40"));
            // Index 3 is TESTO, which has a single point; its second one stays at 0, 0 in the
            // table.
            if (i != 3) {
                scrivi(c<QLineEdit>(f, "txtX2"), QStringLiteral("30"));
                scrivi(c<QLineEdit>(f, "txtY2"), QStringLiteral("10"));
            }
            QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
        });
        QTest::mouseClick(c<QPushButton>(w, "cmdAggiungiG"), Qt::LeftButton);
    }
    auto *grafica = c<QListWidget>(w, "lstGrafica");
    ASSERT_EQ(grafica->count(), 6);
    // Contatore gives the order of insertion, so equal lists mean that each dialog stored the kind
    // chosen in it.
    EXPECT_EQ(colonna(db,
                      QStringLiteral(
                          "SELECT \"TipoOggetto\" FROM \"Stampe parametriche grafica\" WHERE \"NomeStampa\" = "
                          "'PROVA' ORDER BY \"Contatore\"")),
              tipi);

    // The line moved whole by the 10 mm step right; the text by its first point only.
    const qint64 linea = grafica->item(0)->data(Qt::UserRole).toLongLong();
    QTest::mouseClick(grafica->viewport(), Qt::LeftButton, {}, grafica->visualItemRect(grafica->item(0)).center());
    EXPECT_TRUE(c<QLabel>(w, "lblCampoAttivo")->text().contains(QStringLiteral("LINEA")));
    // The line was stored as (20, 40)-(30, 10). Adding 10 to both X values gives (30, 40)-(40,
    // 10), with the Y values unchanged.
    QTest::mouseClick(c<QToolButton>(w, "cmdSposta_9"), Qt::LeftButton);
    EXPECT_EQ(puntiGrafica(linea), (QList<double>{30, 40, 40, 10}));
    const qint64 testo = grafica->item(3)->data(Qt::UserRole).toLongLong();
    QTest::mouseClick(grafica->viewport(), Qt::LeftButton, {}, grafica->visualItemRect(grafica->item(3)).center());
    EXPECT_FALSE(c<QCheckBox>(w, "chkNodo2")->isVisible());
    // This button moves down by half a millimetre: Y goes from 40 to 40.5, while the unused second
    // point stays at 0, 0 and is not dragged along.
    QTest::mouseClick(c<QToolButton>(w, "cmdSposta_2"), Qt::LeftButton);
    EXPECT_EQ(puntiGrafica(testo), (QList<double>{23, 40.5, 0, 0}));

    // A click on the field's grip selects it; with Ctrl a second element joins the selection.
    clicPagina(10, 20);
    ASSERT_EQ(campi->selectedItems().size(), 1);
    EXPECT_TRUE(c<QLabel>(w, "lblCampoAttivo")->text().contains(QStringLiteral("CodiceCliente")));
    // A click on an empty part of the page, well away from the field and the graphic objects,
    // leaves the selection as it was.
    clicPagina(100, 150);
    EXPECT_EQ(campi->selectedItems().size(), 1);

    // The layout that existed at the opening comes back from the backup; the new one has none.
    elenco->setFocus();
    elenco->setCurrentIndex(elenco->findText(QStringLiteral("DDT")));
    ASSERT_EQ(campi->count(), 1);
    // DDT's only field is removed first, so the return from 0 to 1 can only come from the restore.
    campi->item(0)->setSelected(true);
    QTest::mouseClick(c<QPushButton>(w, "cmdEliminaVar"), Qt::LeftButton);
    EXPECT_EQ(campi->count(), 0);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::mouseClick(c<QPushButton>(w, "cmdAnnullaModifiche"), Qt::LeftButton);
    EXPECT_EQ(campi->count(), 1);
    // PROVA was created after the designer opened, so this restore finds nothing to bring back and
    // ends in a notice.
    elenco->setCurrentIndex(elenco->findText(QStringLiteral("PROVA")));
    QTest::mouseClick(c<QPushButton>(w, "cmdAnnullaModifiche"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Non esiste nessun backup per la stampa da ripristinare."));
}

// Esc closes the designer, with its frame, wherever the focus is.
TEST_P(Designer, EscChiudeDaOgniCampo)
{
    // The helper gets a factory because it builds its own designer and does not use apri().
    // Comparing with an empty list makes a failure print the entries that were returned.
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmStampeParametriche; }, true), QStringList());
}

TEST_P(Designer, PuntiSceltiSullAnteprima)
{
    layout(db, QStringLiteral("DDT"));
    apri();
    // A rectangle: the editor hands over, two clicks give its corners in whole millimetres.
    quandoAppare(QStringLiteral("frmStampeParametricheComando"), [&](QWidget *f) {
        auto *comando = c<QComboBox>(f, "cmbComando");
        comando->setFocus();
        // One step down from LINEA is RETTANGOLO, which needs two points.
        QTest::keyClick(comando, Qt::Key_Down);
        QTest::mouseClick(c<QPushButton>(f, "cmdSelezionaPunti"), Qt::LeftButton);
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdAggiungiG"), Qt::LeftButton);
    // The counter tells how many clicks the designer still waits for. The object is stored only
    // when it reaches 0, so the list is still empty after the first click.
    EXPECT_EQ(w->NumeroPuntiRichiesti, 2);
    clicPagina(10.9, 20.4);
    EXPECT_EQ(c<QListWidget>(w, "lstGrafica")->count(), 0);
    clicPagina(50.4, 60.7);
    EXPECT_EQ(w->NumeroPuntiRichiesti, 0);
    // Fractions are cut, not rounded: 10.9 becomes 10 and 60.7 becomes 60, where rounding would
    // give 11 and 61.
    ASSERT_EQ(c<QListWidget>(w, "lstGrafica")->count(), 1);
    EXPECT_EQ(puntiGrafica(c<QListWidget>(w, "lstGrafica")->item(0)->data(Qt::UserRole).toLongLong()),
              (QList<double>{10, 20, 50, 60}));

    // A body field by one point: its Y is written as 0.
    quandoAppare(QStringLiteral("frmStampeParametricheComando"), [&](QWidget *f) {
        // A body field takes only its X from the click: 70.3 is stored as 70, and the 5.6 clicked
        // for Y is dropped.
        QTest::mouseClick(c<QCheckBox>(f, "chkCampoCorpo"), Qt::LeftButton);
        QTest::mouseClick(c<QPushButton>(f, "cmdSelezionaPunti"), Qt::LeftButton);
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdAggiungiV"), Qt::LeftButton);
    clicPagina(70.3, 5.6);
    ASSERT_EQ(c<QListWidget>(w, "lstVariabili")->count(), 1);
    // colonna() hands back just the first column of the query, hence the single 70 expected here
    // and the separate query for Y.
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"X\", \"Y\", \"CampoCorpo\" FROM \"Stampe parametriche campi\"")),
              (QStringList{QStringLiteral("70")}));
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"Y\" FROM \"Stampe parametriche campi\"")),
              (QStringList{QStringLiteral("0")}));
}

TEST_P(Designer, StampeDalModelloEDaUnAltraAzienda)
{
    // The template carries standard layouts: an empty company is offered them.
    {
        // The inner block ends the life of this connection before the designer opens the same
        // template file.
        DatabaseAzienda m;
        ASSERT_TRUE(apriModello(m));
        layout(m, QStringLiteral("DDT"));
        campo(m, QStringLiteral("DDT"), QStringLiteral("Cliente"), 1, 2);
        layout(m, QStringLiteral("FATTURA_ACC"));
    }
    // This answer accepts the offer of the standard layouts that comes up while the designer is
    // opening.
    avvisi.rispondi(Avvisi::Risposta::Si);
    apri();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Le tabelle con le stampe parametriche risultano vuote, trasferisco "
                                               "le stampe parametriche standard?")));
    auto *elenco = c<QComboBox>(w, "cmbElencoStampe");
    ASSERT_EQ(elenco->count(), 2);
    EXPECT_EQ(elenco->currentText(), QStringLiteral("DDT"));
    EXPECT_EQ(c<QListWidget>(w, "lstVariabili")->count(), 1);

    // Another company's archive through the page window's import, answering the overwrite.
    const QString altra = archivioCon(QStringLiteral("ALT"), QStringLiteral("DDT"));
    // Called with each dialog before it is shown. The cast picks out the page window, whose file
    // choice is then replaced by a fixed path. The path is captured by value because the hook
    // outlives this statement.
    w->primaDiMostrare = [altra](QWidget *d) {
        if (auto *p = qobject_cast<frmStampeParametricheStampa *>(d))
            p->sceltaFile = [altra] { return altra; };
    };
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The import window opens from a click made inside the page window's handler, so its own
    // handler has to be registered first.
    quandoAppare(QStringLiteral("frmStampeParametricheImporta"), [&](QWidget *f) {
        auto *l = c<QListWidget>(f, "lstStampe");
        ASSERT_EQ(l->count(), 1);
        // The first Ok, with nothing selected, only warns and leaves the window open; the second
        // follows a click on the row.
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
    });
    quandoAppare(QStringLiteral("frmStampeParametricheStampa"),
                 [&](QWidget *f) { QTest::mouseClick(c<QPushButton>(f, "cmdImporta"), Qt::LeftButton); });
    QTest::mouseClick(c<QPushButton>(w, "cmdInsTab"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Selezionare almeno una stampa parametrica da importare.")));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("La stampa DDT è già esistente.\nVuoi sovrascriverla?")));
    // Only the imported field is left: overwriting removes the old Cliente field and does not
    // merge the two sets.
    EXPECT_EQ(colonna(db,
                      QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi\" WHERE \"NomeStampa\" = "
                                     "'DDT'")),
              QStringList{QStringLiteral("Importato")});
    // The template's DDT had no graphics, so this one object is the rectangle from the imported
    // archive.
    EXPECT_EQ(c<QListWidget>(w, "lstGrafica")->count(), 1);

    // Duplicated under its own name: refused, then under a new one.
    quandoAppare(QStringLiteral("frmStampeParametricheDuplica"), [&](QWidget *f) {
        auto *nome = c<QLineEdit>(f, "txtNomeNuovaStampa");
        QTest::keyClicks(nome, QStringLiteral("DDT"));
        QTest::keyClick(nome, Qt::Key_Return);
        // After the refusal the dialog comes up a second time as a new window, so its handler is
        // registered from inside the first one, after the Return. The box must be overwritten
        // there and not just typed into.
        quandoAppare(QStringLiteral("frmStampeParametricheDuplica"), [&](QWidget *g) {
            auto *n = c<QLineEdit>(g, "txtNomeNuovaStampa");
            scrivi(n, QStringLiteral("DDT2"));
            QTest::keyClick(n, Qt::Key_Return);
        });
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdDuplicaStampa"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(
        QStringLiteral("La stampa di origine e la stampa di destinazione coincidono, impossibile continuare.")));
    EXPECT_EQ(elenco->currentText(), QStringLiteral("DDT2"));
    // Takes the text after the last space of the row: a row reading "7 8 Importato" would give
    // "Importato". The copy therefore carries the layout's fields, not just its page.
    EXPECT_EQ(c<QListWidget>(w, "lstVariabili")->item(0)->text().trimmed().section(QLatin1Char(' '), -1),
              QStringLiteral("Importato"));
}

TEST_P(Designer, EliminazioneENomiRiservati)
{
    // Names compare without case in the archive: "ddt" stands alone, and only the exact
    // reserved spelling is protected.
    layout(db, QStringLiteral("ORDINE"));
    layout(db, QStringLiteral("ddt"));
    campo(db, QStringLiteral("ddt"), QStringLiteral("Cliente"), 1, 1);
    apri();
    auto *elenco = c<QComboBox>(w, "cmbElencoStampe");
    elenco->setCurrentIndex(elenco->findText(QStringLiteral("ORDINE")));
    // Modify with nothing chosen only beeps.
    const int beep = avvisi.beep_;
    QTest::mouseClick(c<QPushButton>(w, "cmdModificaV"), Qt::LeftButton);
    EXPECT_EQ(avvisi.beep_, beep + 1);

    // A Yes is ready, so the layout survives because of the refusal and not because a question was
    // answered No.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::mouseClick(c<QPushButton>(w, "cmdCancTab"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Impossibile eliminare le stampe parametriche predefinite."));
    EXPECT_TRUE(EsisteStampaParametrica(db, QStringLiteral("ORDINE")));

    // The match is case-sensitive, so the entry chosen is the one spelled in small letters.
    elenco->setCurrentIndex(elenco->findText(QStringLiteral("ddt"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::mouseClick(c<QPushButton>(w, "cmdCancTab"), Qt::LeftButton);
    // The question is the last text recorded, so no refusal or error followed it.
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Cancellazione della stampa 'ddt' dall'archivio.\nVuoi cancellare?"));
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche elenco\"")),
              QStringList{QStringLiteral("ORDINE")});
    // The count is taken over the whole table: the layout's field has gone with it and no orphan
    // row is left.
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT COUNT(*) FROM \"Stampe parametriche campi\"")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(elenco->count(), 1);
}

TEST_P(Designer, NomiConfrontatiComeNellArchivio)
{
    // The apostrophe matters as much as the case: a statement that pasted this name in without
    // escaping it would break.
    layout(db, QStringLiteral("L'AUDIT"));
    campo(db, QStringLiteral("L'AUDIT"), QStringLiteral("Cliente"), 10, 10);
    apri();
    auto *elenco = c<QComboBox>(w, "cmbElencoStampe");
    ASSERT_EQ(elenco->currentText(), QStringLiteral("L'AUDIT"));

    // Duplicated as "l'audit", with a Sì ready for any question: the same layout for the archive,
    // refused as such; nothing is asked and nothing deleted.
    avvisi.rispondi(Avvisi::Risposta::Si);
    quandoAppare(QStringLiteral("frmStampeParametricheDuplica"), [&](QWidget *f) {
        auto *nome = c<QLineEdit>(f, "txtNomeNuovaStampa");
        QTest::keyClicks(nome, QStringLiteral("l'audit"));
        QTest::keyClick(nome, Qt::Key_Return);
        quandoAppare(QStringLiteral("frmStampeParametricheDuplica"), [&](QWidget *g) {
            // The dialog that comes back keeps the refused name for correction. Cancelling it ends
            // the attempt, otherwise the click below would not return.
            EXPECT_EQ(c<QLineEdit>(g, "txtNomeNuovaStampa")->text(), QStringLiteral("l'audit"));
            QTest::mouseClick(c<QPushButton>(g, "cmdAnnulla"), Qt::LeftButton);
        });
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdDuplicaStampa"), Qt::LeftButton);
    // The whole list is compared, so this refusal is the only thing shown and the prepared Sì was
    // not used by any question.
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral(
                  "La stampa di origine e la stampa di destinazione coincidono, impossibile continuare.")});
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche elenco\"")),
              QStringList{QStringLiteral("L'AUDIT")});
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi\"")),
              QStringList{QStringLiteral("Cliente")});

    // A new layout named "l'audit": asked before its page is touched; No keeps the window and
    // the page as they were, Sì replaces the page of "L'AUDIT" and keeps its fields.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    avvisi.rispondi(Avvisi::Risposta::Si);
    const QString domanda = QStringLiteral(
        "La stampa parametrica L'AUDIT è già esistente.\nVuoi sostituirne le impostazioni della pagina?");
    quandoAppare(QStringLiteral("frmStampeParametricheStampa"), [&](QWidget *f) {
        scrivi(c<QLineEdit>(f, "txtTabella"), QStringLiteral("l'audit"));
        scrivi(c<QLineEdit>(f, "txtAltezzaPagina"), QStringLiteral("30"));
        QTest::keyClick(c<QLineEdit>(f, "txtAltezzaPagina"), Qt::Key_Tab);
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
        // After the No the dialog is still open with its values, and the archive still has the
        // 27.9 it was seeded with. The second Ok sends the same input again and meets the Sì.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(avvisi.testi(), QStringList{domanda});
        EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("L'AUDIT"), QStringLiteral("AltezzaPagina"), 0)
                      .toDouble(),
                  27.9);
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdInsTab"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(), (QStringList{domanda, domanda}));
    // The stored spelling wins: there is still one row, and it is not renamed to the small letters
    // that were typed.
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche elenco\"")),
              QStringList{QStringLiteral("L'AUDIT")});
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("L'AUDIT"), QStringLiteral("AltezzaPagina"), 0).toDouble(),
              30.0);
    // Replacing the page settings must not cascade to the fields; the Cliente field seeded at the
    // start is still there.
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi\"")),
              QStringList{QStringLiteral("Cliente")});
    EXPECT_EQ(elenco->currentText(), QStringLiteral("L'AUDIT"));

    // A name no layout has is saved without a question.
    avvisi.azzera();
    quandoAppare(QStringLiteral("frmStampeParametricheStampa"), [&](QWidget *f) {
        // Sharing the beginning of an existing name is not a clash; only the whole name counts.
        scrivi(c<QLineEdit>(f, "txtTabella"), QStringLiteral("L'AUDIT 2"));
        QTest::mouseClick(c<QPushButton>(f, "cmdOk"), Qt::LeftButton);
    });
    QTest::mouseClick(c<QPushButton>(w, "cmdInsTab"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.testi().isEmpty());
    EXPECT_EQ(elenco->currentText(), QStringLiteral("L'AUDIT 2"));
}

// A TEST_P body runs only for the parameters that an instantiation supplies, so without this line
// none of the tests above would be executed.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Designer);

} // namespace
