/*
 * Runs EsecutoreComandi by command name against a real main window and MDI area, and checks which
 * window opens, with what properties, messages and position. The fixture fills RegistroFinestre
 * with test windows, and its handler on finestraAperta copies what it needs from a window into
 * aperte; dialogs are then accepted from a zero timer, so that a modal call can return. Messages
 * are read back from avvisi, while the generation mode passes through the shared
 * Sessione::corrente(), which the fixture sets and resets. The last tests compare the tables of
 * BarraComandi and TabellaComandi and follow a click from the Qt bar to the executor.
 */
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/BarraComandi.h"
#include "shell/TabellaComandi.h"
#include "shell/ui/BarraComandiQt.h"
#include "shell/ui/EsecutoreComandi.h"
#include "support/AvvisiScriptati.h"

#include <QAction>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A window with a public Aggiorna, to see that it runs before the window shows.
class FinestraEtichette : public QWidget
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through the meta-object, so a caller need not
    // know this class. The assignment binds before the comma, so the visibility is stored and then
    // the call is counted.
    Q_INVOKABLE void Aggiorna() { visibileAdAggiorna = isVisible(), ++aggiornamenti; }
    // Starts as true, the failing value, so a call that never comes cannot look like one made
    // while the window was hidden.
    bool visibileAdAggiorna = true;
    int aggiornamenti = 0;
};

// A window laid out as the data windows are: a command bar over a scrolling background
// "vsSfondo" whose fields want more room than the window's first size.
QWidget *finestraConSfondo()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QToolBar(w));
    auto *sfondo = new QScrollArea(w);
    sfondo->setObjectName(QStringLiteral("vsSfondo"));
    // A resizable content widget follows the viewport but is not squeezed below its minimum size;
    // below that size the scroll bars appear, and the modal test looks for them.
    sfondo->setWidgetResizable(true);
    auto *contenuto = new QWidget;
    auto *campi = new QVBoxLayout(contenuto);
    for (int i = 0; i < 8; ++i) {
        auto *campo = new QLineEdit(contenuto);
        campo->setMinimumWidth(420);
        campi->addWidget(campo);
    }
    sfondo->setWidget(contenuto);
    l->addWidget(sfondo);
    // 200 pixels cannot hold fields at least 420 wide, so the horizontal bar goes away only if the
    // window is enlarged while it opens.
    w->resize(200, 120);
    return w;
}

// Stand-ins for the business windows, registered under the real windows' names.
void registraFinestreDiProva()
{
    // The registry receives factories, not windows: each lambda builds a new widget per call, so
    // mnuFatture can open twice. SetUp runs before each test, so the same names are registered
    // again and again within one process.
    RegistroFinestre::registra(QStringLiteral("frmGruppiMerceologici"), [] { return finestraConSfondo(); });
    RegistroFinestre::registra(QStringLiteral("frmGenerazioneListini"), [] {
        auto *d = new QDialog;
        d->resize(300, 200);
        // An explicit move marks the dialog as already placed, and QDialog then skips its own
        // centring over the parent. Whatever centring the test sees must therefore come from the
        // executor.
        d->move(0, 0);
        return d;
    });
    RegistroFinestre::registra(QStringLiteral("frmEtichette"), [] { return new FinestraEtichette; });
    RegistroFinestre::registra(QStringLiteral("frmParAzienda"), [] { return new QWidget; });
    RegistroFinestre::registra(QStringLiteral("frmGestioneScadenze"), [] { return new QWidget; });
    RegistroFinestre::registra(QStringLiteral("frmDuplicaDistinta"), [] {
        auto *d = new QDialog;
        // The fixture accepts the dialog, which fires this handler and leaves the answers as
        // dynamic properties: the OK flag and the two codes. StepsAroundTheShow relies on D1 and
        // D2 reaching duplicaDistinta from here.
        QObject::connect(d, &QDialog::accepted, d, [d] {
            d->setProperty("premutoOk", true);
            d->setProperty("DistintaPartenza", QStringLiteral("D1"));
            d->setProperty("DistintaDestinazione", QStringLiteral("D2"));
        });
        return d;
    });
    // Being plain widgets, these are not closed by the fixture's handler. They stay open, so the
    // tests can count them in the MDI area and use them to block guarded commands.
    for (const char *nome : {"frmDocumentiVendita", "frmAnagraficaClienti", "frmAzienda", "frmLogo"})
        RegistroFinestre::registra(QString::fromLatin1(nome), [] { return new QWidget; });
    // As dialogs, these are accepted by the fixture soon after they are announced; a modal one
    // would otherwise hold the test inside its event loop.
    for (const char *nome : {"frmStampeMagazzino", "frmManutenzioneArchivi", "frmAzzeraArchivi", "frmZoneSottozone"})
        RegistroFinestre::registra(QString::fromLatin1(nome), [] { return new QDialog; });
}

class EsecutoreComandiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        registraFinestreDiProva();
        principale.setObjectName(QStringLiteral("frmCorvella"));
        principale.setWindowTitle(QStringLiteral("Corvella"));
        area = new QMdiArea(&principale);
        principale.setCentralWidget(area);
        esecutore = new EsecutoreComandi(&principale, area);
        principale.show();
        // Frames and positions mean little before the window system has shown the window. A failed
        // assertion here also makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
        // Modal windows are closed as soon as they show, after their properties are read.
        QObject::connect(esecutore, &EsecutoreComandi::finestraAperta, esecutore, [this](QWidget *w, const QString &c) {
            // The values are copied at once because the window may be gone when the test looks at
            // them. A property that was never set reads as an empty string: mnuClienti gives docVe
            // \"\" and tipoForm \"C\".
            aperte.append({c,
                           w->objectName(),
                           w->property("DocVe").toString(),
                           w->property("DocGe").toString(),
                           w->property("TipoForm").toString(),
                           w->property("StampaRichiesta").toString(),
                           w->windowTitle()});
            // Only dialogs are closed here. The zero timer waits for the next turn of the event
            // loop, which may be the dialog's own modal loop, and having w as its context cancels
            // the call if the window is destroyed first.
            if (qobject_cast<QDialog *>(w))
                QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->accept(); });
        });
        // With mode 0 the generating commands close their window again, so cases such as
        // mnuFattureDifferite need a mode other than 0 to leave it open.
        Sessione::corrente().consegna.ModoGenerazione = 1;
    }

    void TearDown() override
    {
        area->closeAllSubWindows();
        // The session outlives the fixture, so the mode is put back to 0 for the tests that follow
        // in the same process.
        Sessione::corrente().consegna.ModoGenerazione = 0;
    }

    // The order of the fields must match the braced list in SetUp. They are all QString, so two
    // swapped entries would still compile and only give wrong comparisons.
    struct Aperta
    {
        QString comando, finestra, docVe, docGe, tipoForm, stampa, caption;
    };

    // A closed subwindow can stay in the list until its deferred deletion runs, so tests that
    // expect the count to fall send those events first. The cast lets the result be compared with
    // plain int literals.
    int finestreMdi() const { return int(area->subWindowList().size()); }

    AvvisiScriptati avvisi;
    QMainWindow principale;
    // Child of principale, which deletes it; the fixture only keeps the pointer.
    QMdiArea *area = nullptr;
    EsecutoreComandi *esecutore = nullptr;
    QList<Aperta> aperte;
};

// An empty docVe, docGe, tipoForm or stampa is a real expectation, that the property is empty or
// unset. An empty caption means that the title is not checked.
struct CasoFinestra
{
    const char *comando;
    const char *finestra;
    const char *docVe;
    const char *docGe;
    const char *tipoForm;
    const char *stampa;
    const char *caption;
};

// Joins the shared fixture to gtest's parameter interface, so the table cases get the same SetUp
// and TearDown as the TEST_F tests.
class ComandoApreFinestra : public EsecutoreComandiTest, public testing::WithParamInterface<CasoFinestra>
{};

TEST_P(ComandoApreFinestra, WithItsProperties)
{
    const CasoFinestra c = GetParam();
    esecutore->Esegui_Comando_Form(QString::fromUtf8(c.comando));
    // Must be an ASSERT: first() on an empty list is not allowed, so the test has to stop when no
    // window was announced.
    ASSERT_EQ(aperte.size(), 1);
    const Aperta &a = aperte.first();
    EXPECT_EQ(a.finestra, QString::fromUtf8(c.finestra));
    EXPECT_EQ(a.docVe, QString::fromUtf8(c.docVe));
    EXPECT_EQ(a.docGe, QString::fromUtf8(c.docGe));
    EXPECT_EQ(a.tipoForm, QString::fromUtf8(c.tipoForm));
    EXPECT_EQ(a.stampa, QString::fromUtf8(c.stampa));
    if (*c.caption) {
        EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
    }
    EXPECT_FALSE(avvisi.attesa) << "hourglass left on";
}

// The last argument names each case after its command, so names must be unique and hold only
// characters gtest accepts. docVe and docGe are separate values: mnuDdtImpegno expects \"DDT\" in
// one and \"DDT IMPEGNO\" in the other.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    ComandoApreFinestra,
    testing::Values(
        CasoFinestra{"mnuFatture", "frmDocumentiVendita", "FATTURA", "", "", "", ""},
        CasoFinestra{"mnuNoteCredito", "frmDocumentiVendita", "NOTA CREDITO", "", "", "", ""},
        CasoFinestra{"mnuFattureDifferite", "frmDocumentiVendita", "FATTURA DIFFERITA", "FATTURA DIFFERITA", "", "", ""},
        CasoFinestra{"mnuDdtImpegno", "frmDocumentiVendita", "DDT", "DDT IMPEGNO", "", "", ""},
        CasoFinestra{"mnuClienti", "frmAnagraficaClienti", "", "", "C", "", ""},
        CasoFinestra{"mnuFornitori", "frmAnagraficaClienti", "", "", "F", "", ""},
        CasoFinestra{"mnuInvenduto", "frmStampeMagazzino", "", "", "", "Invenduto", "Stampa invenduto"},
        CasoFinestra{
            "mnuSottoSopraScorta", "frmStampeMagazzino", "", "", "", "Sotto/Sopra Scorta", "Stampa sotto/sopra scorta"},
        CasoFinestra{"mnuZone", "frmZoneSottozone", "", "", "", "", ""}),
    [](const testing::TestParamInfo<CasoFinestra> &i) { return std::string(i.param.comando); });

TEST_F(EsecutoreComandiTest, NewOpensOneMoreInstanceSingleOnlyOne)
{
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFatture"));
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFatture"));
    EXPECT_EQ(finestreMdi(), 2);
    // The first call adds a third window to the two invoices; the second must add none, so the
    // count stays 2 + 1 = 3.
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuTabellaAzienda"));
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuTabellaAzienda"));
    EXPECT_EQ(finestreMdi(), 3);
    EXPECT_EQ(esecutore->FormAperte(), 3);
}

TEST_F(EsecutoreComandiTest, GuardedCommandRefusedWhileWindowsAreOpen)
{
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFatture"));
    // Forgets the invoice window, so that the empty list below speaks only for the refused
    // command.
    aperte.clear();
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuManutenzioneArchivi"));
    EXPECT_TRUE(aperte.isEmpty());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Impossibile eseguire manutenzione archivi.\nChiudere i programmi attivi su Corvella"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Manutenzione archivi"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
    EXPECT_EQ(avvisi.beep_, 1);

    area->closeAllSubWindows();
    // Closed windows are deleted through deferred events, which do not run by themselves outside
    // an event loop. Without this call they could still count as open and the second attempt would
    // be refused too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    avvisi.azzera();
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuManutenzioneArchivi"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte[0].finestra, QStringLiteral("frmManutenzioneArchivi"));
}

TEST_F(EsecutoreComandiTest, ArchiveOperationHandedThroughSession)
{
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuAzzeramentoVendite"));
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(Sessione::corrente().consegna.OperazioneArchivi, QStringLiteral("AZZERA VENDITE"));

    // An open invoice window now blocks the same command that passed above. The text is the
    // general one, not the one for mnuManutenzioneArchivi, and the title names the operation.
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFatture"));
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuAzzeramentoVendite"));
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.last().testo,
              QStringLiteral("Impossibile eseguire l'operazione!\nChiudere i programmi attivi su Corvella"));
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Azzera vendite"));
}

TEST_F(EsecutoreComandiTest, NamesOutsideTheTableOrSubMenusDoNothing)
{
    // \"mnufatture\" and \"MNUFATTURE\" differ from the working mnuFatture only in case, so the
    // lookup has to be case-sensitive. The empty name must be ignored as quietly as the others.
    for (const char *nome :
         {"mnuContratti", "mnuBancaAzienda", "mnufatture", "MNUFATTURE", "mnuStampeMagazzino", "mnuArchivi", ""})
        esecutore->Esegui_Comando_Form(QString::fromLatin1(nome));
    EXPECT_TRUE(aperte.isEmpty());
    EXPECT_EQ(finestreMdi(), 0);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_F(EsecutoreComandiTest, GenerationWithNothingToGenerateClosesTheForm)
{
    Sessione::corrente().consegna.ModoGenerazione = 0;
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFattureDifferite"));
    // The window is still opened and announced even when there is nothing to generate; it is gone
    // only after the deferred deletion, hence one entry in aperte but no subwindow.
    ASSERT_EQ(aperte.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(finestreMdi(), 0);
    Sessione::corrente().consegna.ModoGenerazione = QString();
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuImpegniDaPreventivi")); // check A: empty counts as 0
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(finestreMdi(), 0);
    // Any leftover of the first two windows would spoil the count below; both are gone, so the
    // single subwindow is the one kept open by mode 3.
    Sessione::corrente().consegna.ModoGenerazione = 3;
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuFatturaDaImpegno"));
    EXPECT_EQ(finestreMdi(), 1);
}

TEST_F(EsecutoreComandiTest, StepsAroundTheShow)
{
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuParametriAzienda"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("ATTENZIONE!\nLa variazione di alcuni parametri può comportare la "
                             "distruzione di dati o archivi.\nConsultare il vs manuale o il vs "
                             "installatore"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(aperte.size(), 1);

    esecutore->Esegui_Comando_Form(QStringLiteral("mnuScadenzario"));
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Attendere caricamento delle scadenze."));

    esecutore->Esegui_Comando_Form(QStringLiteral("mnuEtichetteArticoli"));
    // Gives null if the last window is of another class, which the assertion catches before the
    // pointer is used.
    auto *etichette = qobject_cast<FinestraEtichette *>(esecutore->ultimaFinestra());
    ASSERT_NE(etichette, nullptr);
    EXPECT_EQ(etichette->aggiornamenti, 1);
    EXPECT_FALSE(etichette->visibileAdAggiorna);
    EXPECT_TRUE(etichette->isVisible());

    avvisi.azzera();
    // Answers true only for D1 to D2, so the success message also proves that the two codes arrive
    // and are not swapped.
    esecutore->duplicaDistinta = [](const QString &da, const QString &a) {
        return da == QLatin1String("D1") && a == QLatin1String("D2");
    };
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuCopiaDistinta"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("La nuova distinta D2 è stata creata con successo."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Duplicazione distinta base"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Informazione);
    esecutore->duplicaDistinta = [](const QString &, const QString &) { return false; };
    esecutore->Esegui_Comando_Form(QStringLiteral("mnuCopiaDistinta"));
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Errore in fase di duplicazione della distinta."));
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Corvella"));
}

// A modal window, a plain one or a dialog that placed itself, opens centred over the main
// window, grown to show its fields without scroll bars where the screen has room.
TEST_F(EsecutoreComandiTest, ModalWindowsOpenCentredOverTheMainWindowWithTheirWholeContent)
{
    principale.setGeometry(principale.screen()->availableGeometry());
    struct Vista
    {
        QRect cornice;
        // Starts as true because QHash::value() returns a default Vista for a missing key: a
        // window that was never recorded then fails the scroll bar check instead of passing it.
        bool barre = true;
    };
    QHash<QString, Vista> viste;
    QObject::connect(esecutore,
                     &EsecutoreComandi::finestraAperta,
                     esecutore,
                     [this, &viste](QWidget *w, const QString &c) {
                         // The timer's context is esecutore, not the window, so it fires even if
                         // the window has been destroyed; QPointer turns null in that case and the
                         // reading is skipped.
                         QPointer<QWidget> p(w);
                         QTimer::singleShot(0, esecutore, [&viste, p, c] {
                             if (!p)
                                 return;
                             Vista v;
                             v.cornice = p->frameGeometry();
                             auto *sfondo = p->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
                             // Without a \"vsSfondo\" area, as in the price list dialog, the
                             // pointer is null and barre becomes false.
                             v.barre = sfondo
                                       && (sfondo->verticalScrollBar()->isVisible()
                                           || sfondo->horizontalScrollBar()->isVisible());
                             viste.insert(c, v);
                             // The fixture accepts dialogs only. A plain widget opened modally has
                             // to be closed here, or the command would not return.
                             p->close();
                         });
                     });
    for (const char *comando : {"mnuGruppiMerceologici", "mnuGenerazioneListini"}) {
        SCOPED_TRACE(comando);
        esecutore->Esegui_Comando_Form(QString::fromLatin1(comando));
        ASSERT_TRUE(viste.contains(QString::fromLatin1(comando)));
        const Vista v = viste.value(QString::fromLatin1(comando));
        // QRect::center() gives whole pixels, so frames of odd and even size can differ by one
        // even when well centred: from 0, a width of 301 has its centre at 150 and one of 300 at
        // 149.
        const QPoint scarto = v.cornice.center() - principale.frameGeometry().center();
        EXPECT_LE(std::abs(scarto.x()), 1) << v.cornice.x();
        EXPECT_LE(std::abs(scarto.y()), 1) << v.cornice.y();
    }
    EXPECT_FALSE(viste.value(QStringLiteral("mnuGruppiMerceologici")).barre);
}

// A window taller than half the room below the bars, centred on the screen, would start over the
// main window's menu and tool bars; opened modal or not, it starts below them.
TEST_F(EsecutoreComandiTest, TallWindowsOpenBelowTheMainWindowsBars)
{
    principale.setGeometry(principale.screen()->availableGeometry());
    // The break after each bar sends the next one to a new row, so three bars at least 40 high
    // push the MDI area down by 120 pixels or more.
    for (int i = 0; i < 3; ++i) {
        auto *barra = principale.addToolBar(QStringLiteral("Barra %1").arg(i));
        barra->setMinimumHeight(40);
        barra->addAction(QStringLiteral("Strumento"));
        principale.addToolBarBreak();
    }
    QTest::qWait(20);
    const QRect schermo = principale.screen()->availableGeometry();
    // Screen height of the first pixel row below the bars, the highest a window may start. The
    // wait above lets the new bars be laid out before it is measured.
    const int cima = area->mapToGlobal(QPoint(0, 0)).y();
    ASSERT_GT(cima, schermo.top() + 60);
    // With a screen from 0 to 799 and cima at 160 this gives 629: centred, the window would start
    // near 85, over the bars, while from 160 it still fits. The 10 pixels are left for the frame,
    // which both checks include.
    const int altezza = schermo.bottom() - cima - 10;
    // altezza is captured by value because the factory stays in the registry after this body ends.
    // SetUp registers frmGenerazioneListini afresh for the next test, but not frmStatistiche.
    for (const char *nome : {"frmGenerazioneListini", "frmStatistiche"})
        RegistroFinestre::registra(QString::fromLatin1(nome), [altezza] {
            auto *d = new QDialog;
            d->setFixedSize(300, altezza);
            return d;
        });
    QHash<QString, QRect> cornici;
    QObject::connect(esecutore,
                     &EsecutoreComandi::finestraAperta,
                     esecutore,
                     [this, &cornici](QWidget *w, const QString &c) {
                         QPointer<QWidget> p(w);
                         QTimer::singleShot(0, esecutore, [&cornici, p, c] {
                             if (p)
                                 cornici.insert(c, p->frameGeometry());
                         });
                     });
    for (const char *comando : {"mnuGenerazioneListini", "mnuStampaStatistiche"}) {
        SCOPED_TRACE(comando);
        esecutore->Esegui_Comando_Form(QString::fromLatin1(comando));
        // A window that is not modal lets the command return at once, so the event loop must turn
        // here before the zero timer can record its frame.
        QTest::qWait(20);
        ASSERT_TRUE(cornici.contains(QString::fromLatin1(comando)));
        const QRect r = cornici.value(QString::fromLatin1(comando));
        EXPECT_GE(r.top(), cima);
        EXPECT_LE(r.bottom(), schermo.bottom());
    }
}

TEST_F(EsecutoreComandiTest, EveryCommandOfTheTableIsAToolOfTheBar)
{
    QSet<QString> voci;
    for (const auto &b : BarraComandi::bande())
        for (const auto &v : b.voci)
            voci.insert(v.nome);
    for (const auto &c : TabellaComandi::comandi())
        EXPECT_TRUE(voci.contains(c.nome)) << c.nome.toStdString();
    // The reverse check covers only the Pulsante kind; entries of other kinds need no command in
    // the table.
    for (const auto &b : BarraComandi::bande())
        for (const auto &v : b.voci)
            if (v.tipo == BarraComandi::TipoVoce::Pulsante) {
                EXPECT_NE(TabellaComandi::trova(v.nome), nullptr) << v.nome.toStdString();
            }
}

TEST_F(EsecutoreComandiTest, ToolsWhoseWindowIsMissingAreDisabledAndClicksReachTheDispatcher)
{
    BarraComandiQt barra(&principale, area);
    barra.impostaDisponibilita([this](const QString &c) { return esecutore->disponibile(c); });
    QObject::connect(&barra, &BarraComandiQt::comando, esecutore, &EsecutoreComandi::Esegui_Comando_Form);

    // The lots register is not in this program yet. (The shell's own windows, such as the SQL
    // console, are registered by other tests of this executable, so they cannot stand in here.)
    QAction *lotti = barra.azione(QStringLiteral("popMagazzino"), QStringLiteral("mnuAnagraficaLotti"));
    ASSERT_NE(lotti, nullptr);
    EXPECT_FALSE(lotti->isEnabled());
    EXPECT_TRUE(lotti->isVisible());
    QAction *fatture = barra.azione(QStringLiteral("tlbAvvioVeloce"), QStringLiteral("mnuFatture"));
    ASSERT_NE(fatture, nullptr);
    EXPECT_TRUE(fatture->isEnabled());
    EXPECT_FALSE(fatture->icon().isNull());

    // trigger() takes the path of a user's click: the bar emits comando, the connected slot opens
    // the window, and the fixture records it in aperte.
    fatture->trigger();
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte[0].docVe, QStringLiteral("FATTURA"));
    // A menu-bar title only opens its drop-down.
    EXPECT_EQ(barra.azione(QStringLiteral("mnuMenu"), QStringLiteral("mnuOrdini"))->menu(),
              barra.menu(QStringLiteral("popOrdini")));
}

} // namespace

#include "test_EsecutoreComandi.moc"

// The ten custom buttons by name: one to ten, no leading zero, nothing around the number.
TEST(PulsantiPersonalizzati, OnlyMnuPOneToTen)
{
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(BarraComandi::pulsantePersonalizzato(QStringLiteral("mnuP%1").arg(i))) << i;
    // \"mnuP11\" and \"mnuP100\" begin with a valid name and \"mnuPrezzi\" shares the prefix, so
    // the whole name has to match, case and spaces included.
    for (const char *nome :
         {"mnuP", "mnuP0", "mnuP01", "mnuP11", "mnuP100", "mnuPx", "mnuP1 ", " mnuP1", "MNUP1", "mnuQ1", "mnuPrezzi", ""})
        EXPECT_FALSE(BarraComandi::pulsantePersonalizzato(QString::fromLatin1(nome))) << nome;
}
