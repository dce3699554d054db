/*
 * Drives numeric boxes, managed text fields, a date box and a framed label with simulated keys,
 * clicks and focus moves, then checks the resulting text, selection, colours, signals, messages
 * and beeps. Tests build their own widgets, show them before sending input, and read the outcome
 * from the widgets and from the fixture's recorder. FinestraProva puts a numeric box between two
 * fields and notes the keys that reach the window; FinestraConGestori shares its counters with the
 * test so they outlive the window. Beeps add up within a test, so a later count includes earlier
 * ones. Focus and keys depend on the steps before them, so the order of statements matters.
 */
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LabelBox.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "support/Finestre.h"
#include "support/AvvisiScriptati.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "StampaQt.h"

namespace {

// A small window with a numeric box between two plain fields.
class FinestraProva : public QWidget
{
public:
    // The box arrives already built, so a test can pass any kind of BoxNumerico. setParent hands
    // it over to this window, which deletes it with its other children. Creating prima, adopting
    // the box and then creating dopo also sets the Tab order, so Tab from the box goes to dopo.
    explicit FinestraProva(BoxNumerico *b)
        : box(b)
    {
        auto *l = new QVBoxLayout(this);
        prima = new QLineEdit(this);
        prima->setObjectName(QStringLiteral("txtPrima"));
        box->setParent(this);
        box->setObjectName(QStringLiteral("txtImporto"));
        dopo = new QLineEdit(this);
        dopo->setObjectName(QStringLiteral("txtDopo"));
        l->addWidget(prima);
        l->addWidget(box);
        l->addWidget(dopo);
    }

    // Qt passes a key on to the parent only when the focused child ignores it. The list therefore
    // tells which keys the box let through and which it kept for itself.
    void keyPressEvent(QKeyEvent *e) override
    {
        tastiRicevuti << e->key();
        QWidget::keyPressEvent(e);
    }

    QLineEdit *prima;
    BoxNumerico *box;
    QLineEdit *dopo;
    QList<int> tastiRicevuti;
};

// A window that gives its fields handlers, as every data window does; the handlers note when
// they run after the window's destructor has begun.
struct Chiamate
{
    // Set in the body of the window's destructor. A handler that finds it true is running while
    // the members or the QWidget base are being taken down.
    bool distrutta = false;
    int uscite = 0;
    int dopoDistruzione = 0;
};

class FinestraConGestori : public QWidget
{
    Q_OBJECT

public:
    // The test, the window and the handlers share ownership of the counters, so the test can still
    // read them after it has deleted the window.
    explicit FinestraConGestori(std::shared_ptr<Chiamate> chiamate)
        : m_chiamate(std::move(chiamate))
    {
        auto *l = new QVBoxLayout(this);
        campo = new QLineEdit(this);
        altro = new QLineEdit(this);
        l->addWidget(campo);
        l->addWidget(altro);
        auto *campi = new GestoreCampi(this);
        // The lambda holds its own copy of the shared pointer and does not capture this. If it ran
        // during destruction, m_chiamate would already be gone, and reading it through the window
        // would be undefined.
        const auto nota = [c = m_chiamate] {
            if (c->distrutta)
                ++c->dopoDistruzione;
            else
                ++c->uscite;
        };
        campi->allUscita(campo, nota);
        // The check counts like the exit handler and accepts the field, so it does not hold the
        // focus back.
        campi->validazione(campo, [nota] {
            nota();
            return true;
        });
    }
    // The destructor body runs before the members and before QWidget deletes the child fields. A
    // focus change caused by that deletion thus finds the flag already set.
    ~FinestraConGestori() override { m_chiamate->distrutta = true; }

    QLineEdit *campo;
    QLineEdit *altro;

private:
    std::shared_ptr<Chiamate> m_chiamate;
};

class ControlliNumerici : public testing::Test
{
protected:
    // Clears the recorder before each test, so beep and message counts start from zero.
    void SetUp() override { avvisi.azzera(); }
    AvvisiScriptati avvisi;
};

TEST_F(ControlliNumerici, ImportoDigitatoTastoPerTasto)
{
    FinestraProva f(new ValutaBox);
    f.box->setDecimali(2);
    f.box->setMaxLength(15);
    mostra(&f);
    f.box->setFocus();
    // Yellow marks the field that has the focus; after Tab the same box is expected to be white
    // again.
    EXPECT_EQ(ColoriCampo::sfondo(f.box), QColor(255, 255, 0));
    QTest::keyClicks(f.box->casella(), QStringLiteral("1234,5"));
    EXPECT_EQ(f.box->Text(), QStringLiteral("1.234,50"));
    // The cursor stands after "1.234,5", which is seven characters. The final 0 is filler to its
    // right, so the next digit typed would take the place of the second decimal.
    EXPECT_EQ(f.box->SelStart(), 7);
    QTest::keyClick(f.box->casella(), Qt::Key_Tab);
    EXPECT_TRUE(f.dopo->hasFocus());
    EXPECT_EQ(f.box->Text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(ColoriCampo::sfondo(f.box), QColor(255, 255, 255));

    // Back in: the whole value selected, the first digit replaces it.
    f.box->setFocus();
    EXPECT_EQ(f.box->SelLength(), 8);
    QTest::keyClick(f.box->casella(), Qt::Key_7);
    EXPECT_EQ(f.box->Text(), QStringLiteral("7,00"));
    // The point is refused in an amount box; the Delete key edits through the box.
    QTest::keyClick(f.box->casella(), Qt::Key_Period);
    EXPECT_EQ(f.box->Text(), QStringLiteral("7,00"));
    EXPECT_EQ(avvisi.beep_, 1);
    QTest::keyClick(f.box->casella(), Qt::Key_Home);
    QTest::keyClick(f.box->casella(), Qt::Key_Delete);
    // Home and Delete remove the 7 but leave the decimals, so the whole part may be empty while
    // the user is still editing.
    EXPECT_EQ(f.box->Text(), QStringLiteral(",00"));
}

TEST_F(ControlliNumerici, PuntoDelPrezzoEInvioAllaFinestra)
{
    FinestraProva f(new PrezzoBox);
    f.box->setDecimali(3);
    f.box->setMaxLength(15);
    mostra(&f);
    f.box->setFocus();
    QSignalSpy cambi(f.box, &BoxNumerico::Change);
    // A typed point counts as the decimal comma in this box: 12.5 becomes 12,5 and is filled up to
    // three decimals, "12,500".
    QTest::keyClicks(f.box->casella(), QStringLiteral("12.5"));
    EXPECT_EQ(f.box->Text(), QStringLiteral("12,500"));
    EXPECT_GT(cambi.count(), 0);
    QTest::keyClick(f.box->casella(), Qt::Key_Return);
    // Return must pass through the box and reach the window, unlike in the next test, where the
    // box keeps it and beeps.
    EXPECT_TRUE(f.tastiRicevuti.contains(Qt::Key_Return));
}

TEST_F(ControlliNumerici, CambioRifiutaInvio)
{
    FinestraProva f(new CambioBox);
    f.box->setDecimali(2);
    f.box->setMaxLength(15);
    mostra(&f);
    f.box->setFocus();
    QTest::keyClick(f.box->casella(), Qt::Key_Return);
    EXPECT_FALSE(f.tastiRicevuti.contains(Qt::Key_Return));
    EXPECT_EQ(avvisi.beep_, 1);
}

TEST_F(ControlliNumerici, SenzaLunghezzaMassimaOgniCifraEntra)
{
    // A box whose form sets no length limit takes every digit before the decimals.
    FinestraProva f(new ValutaBox);
    f.box->setDecimali(2);
    mostra(&f);
    f.box->setFocus();
    QTest::keyClicks(f.box->casella(), QStringLiteral("1050"));
    EXPECT_EQ(f.box->Text(), QStringLiteral("1.050,00"));
    EXPECT_EQ(avvisi.beep_, 0);
}

TEST_F(ControlliNumerici, InteriRaggruppatiPerMigliaia)
{
    FinestraProva f(new QuantitaBox);
    // The window has already renamed its box, so the default name is checked on a fresh one. That
    // name holds an accented letter, so this source must be compiled as UTF-8.
    EXPECT_EQ(f.box->objectName(), QStringLiteral("txtImporto"));
    EXPECT_EQ(QuantitaBox().objectName(), QStringLiteral("QuantitàBox"));
    mostra(&f);
    f.box->setFocus();
    QTest::keyClicks(f.box->casella(), QStringLiteral("12345"));
    EXPECT_EQ(f.box->Text(), QStringLiteral("12.345"));
    QTest::keyClick(f.box->casella(), Qt::Key_Comma);
    // A box of whole numbers has no place for a comma: the text stays as it was and one beep is
    // counted.
    EXPECT_EQ(f.box->Text(), QStringLiteral("12.345"));
    EXPECT_EQ(avvisi.beep_, 1);
    // A box left empty does not stay empty: leaving it with Tab writes "0".
    f.box->setText(QString());
    QTest::keyClick(f.box->casella(), Qt::Key_Tab);
    EXPECT_EQ(f.box->Text(), QStringLiteral("0"));
}

TEST_F(ControlliNumerici, TestoImpostatoNonRiformattatoFinoAllUscita)
{
    FinestraProva f(new ValutaBox);
    f.box->setDecimali(2);
    mostra(&f);
    f.box->setText(QStringLiteral("1234,5"));
    // Text set from code is kept exactly as given while the box does not have the focus.
    EXPECT_EQ(f.box->Text(), QStringLiteral("1234,5"));
    f.box->setFocus();
    // Taking the focus formats the value and selects it: "1234,5" becomes "1.234,50", whose eight
    // characters are all selected.
    EXPECT_EQ(f.box->Text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f.box->SelLength(), 8);
    f.box->setEnabled(false);
    // Disabling the outer box must also disable the line edit inside it, which is the widget that
    // receives the keys.
    EXPECT_FALSE(f.box->casella()->isEnabled());
}

// A decimal text field and a digits-only field, wired by the field manager.
TEST_F(ControlliNumerici, CampiDiTestoGestiti)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *sconto = new QLineEdit(&w);
    sconto->setObjectName(QStringLiteral("txtSconto"));
    sconto->setMaxLength(6);
    auto *numero = new QLineEdit(&w);
    numero->setObjectName(QStringLiteral("txtNumero"));
    auto *nota = new QLineEdit(&w);
    nota->setObjectName(QStringLiteral("txtNota"));
    l->addWidget(sconto);
    l->addWidget(numero);
    l->addWidget(nota);
    // Declared after the window, so it is destroyed first, while the fields it manages still
    // exist.
    GestoreCampi g(&w);
    // This aspect gives a plain line edit the rules of a two-decimal number: the point is taken as
    // a comma, and "2.5" shows as "2,50" while typing and after leaving.
    g.aggiungi(sconto, GestoreCampi::Aspetto::Decimali2);
    g.aggiungi(numero, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    g.aggiungi(nota);
    mostra(&w);

    sconto->setFocus();
    QTest::keyClicks(sconto, QStringLiteral("2.5"));
    EXPECT_EQ(sconto->text(), QStringLiteral("2,50"));
    QTest::keyClick(sconto, Qt::Key_Tab);
    EXPECT_EQ(sconto->text(), QStringLiteral("2,50"));

    // An assertion rather than an expectation: if Tab had not moved here, the colour and the keys
    // that follow would tell nothing about this field.
    ASSERT_TRUE(numero->hasFocus());
    EXPECT_EQ(ColoriCampo::sfondo(numero), QColor(255, 255, 0));
    QTest::keyClicks(numero, QStringLiteral("1a2-"));
    EXPECT_EQ(numero->text(), QStringLiteral("12"));
    // The letter and the minus are each refused with a beep, which makes two; the digits 1 and 2
    // go in.
    EXPECT_EQ(avvisi.beep_, 2);

    nota->setFocus();
    QTest::keyClicks(nota, QStringLiteral("  testo  "));
    QTest::keyClick(nota, Qt::Key_Backtab);
    // Leaving a managed text field trims the spaces at both ends.
    EXPECT_EQ(nota->text(), QStringLiteral("testo"));
    EXPECT_EQ(ColoriCampo::sfondo(nota), QColor(255, 255, 255));
    // Going back with Backtab enters the number field again, and entering selects its whole
    // content.
    EXPECT_EQ(numero->selectedText(), QStringLiteral("12"));
}

// Numeric boxes and decimal or filtered text fields take the standard editing keys: a paste is
// typed key by key, so it meets the field's own rules.
TEST_F(ControlliNumerici, TastiDiModificaStandard)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *box = new ValutaBox(&w);
    box->setDecimali(2);
    box->setMaxLength(15);
    auto *sconto = new QLineEdit(&w);
    auto *numero = new QLineEdit(&w);
    l->addWidget(box);
    l->addWidget(sconto);
    l->addWidget(numero);
    GestoreCampi g(&w);
    g.aggiungi(sconto, GestoreCampi::Aspetto::Decimali2);
    g.aggiungi(numero, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    mostra(&w);

    // Each row gives the text typed first, the text then put on the clipboard, and the result of
    // pasting it over a full selection. "12a3" pasted into the digits-only field leaves "123": the
    // letter is dropped and the rest still goes in.
    const struct
    {
        const char *nome;
        QLineEdit *casella;
        const char *digitato;
        const char *appunti;
        const char *incollato;
    } casi[] = {
        {"importo", box->casella(), "12", "1.234,5", "1.234,50"},
        {"sconto", sconto, "3", "7,25", "7,25"},
        {"numero", numero, "5", "12a3", "123"},
    };
    auto *appunti = QGuiApplication::clipboard();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.casella->setFocus();
        QTest::keyClicks(c.casella, QString::fromLatin1(c.digitato));
        // Read back from the field because typing may have formatted it: 12 in the amount box
        // shows as "12,00", and this is what selecting and copying must return.
        const QString prima = c.casella->text();
        QTest::keyClick(c.casella, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(c.casella->selectedText(), prima);
        // Emptied before both the copy and the cut, so text left from an earlier step cannot make
        // the check pass.
        appunti->clear();
        QTest::keyClick(c.casella, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(appunti->text(), prima);
        EXPECT_EQ(c.casella->text(), prima);
        appunti->clear();
        QTest::keyClick(c.casella, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(appunti->text(), prima);
        // Checks that the typed digits are gone, not that the text is empty, because a decimal
        // field can keep its filler, such as ",00", after its digits are removed.
        EXPECT_FALSE(c.casella->text().contains(QString::fromLatin1(c.digitato)));
        appunti->setText(QString::fromLatin1(c.appunti));
        // Selects again whatever the cut left, so that the paste replaces it instead of being
        // mixed with it.
        QTest::keyClick(c.casella, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.casella, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.casella->text(), QString::fromLatin1(c.incollato));
    }
}

// A tool's Control key reaches the tool even where a text box would take it for editing
// (Control+A selects all, Control+U empties the box on X11); unassigned keys still edit.
TEST_F(ControlliNumerici, TastoDelloStrumentoPrimaDelCampo)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *barra = new QToolBar(&w);
    auto *nota = new QLineEdit(&w);
    l->addWidget(barra);
    l->addWidget(nota);
    int aggiunte = 0, successivi = 0;
    QAction *aggiungi = barra->addAction(QStringLiteral("Aggiungi"), [&] { ++aggiunte; });
    aggiungi->setObjectName(QStringLiteral("mnuAggiungi"));
    QAction *successivo = barra->addAction(QStringLiteral("Successivo"), [&] { ++successivi; });
    successivo->setObjectName(QStringLiteral("mnuSuccessivo"));
    // The test gives the actions no shortcut itself. This call comes once both are in the bar and
    // named, and from then on Control+A is expected to trigger the first and Control+U the second.
    ImpostaScorciatoieMenu(barra);
    GestoreCampi g(&w);
    g.aggiungi(nota);
    mostra(&w);
    nota->setFocus();
    QTest::keyClicks(nota, QStringLiteral("testo"));

    QTest::keyClick(nota, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(aggiunte, 1);
    // The key must act once only: had it reached the field as well, the text would now be
    // selected.
    EXPECT_FALSE(nota->hasSelectedText());
    QTest::keyClick(nota, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(successivi, 1);
    EXPECT_EQ(nota->text(), QStringLiteral("testo"));

    // Once its action is disabled, Control+A goes back to the field and selects all, while the
    // tool's count stays at 1.
    aggiungi->setEnabled(false);
    QTest::keyClick(nota, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(aggiunte, 1);
    EXPECT_EQ(nota->selectedText(), QStringLiteral("testo"));
}

// A refused field keeps the focus, and its check does not run twice for one attempt.
TEST_F(ControlliNumerici, ValidazioneNonRientra)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    a->setObjectName(QStringLiteral("txtA"));
    auto *b = new QLineEdit(&w);
    b->setObjectName(QStringLiteral("txtB"));
    l->addWidget(a);
    l->addWidget(b);
    GestoreCampi g(&w);
    int chiamate = 0;
    // The check refuses the field and also moves the focus itself, which is a second departure
    // from the field inside the first. One call in total shows that the inner departure is not
    // checked again.
    g.validazione(a, [&] {
        ++chiamate;
        // Moving the focus from inside the check must not start another check.
        b->setFocus();
        return false;
    });
    g.aggiungi(b);
    mostra(&w);
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("x"));
    QTest::keyClick(a, Qt::Key_Tab);
    // Lets the event loop run, so focus changes still in the queue have settled before the final
    // state is read.
    QTest::qWait(20);
    EXPECT_EQ(chiamate, 1);
    EXPECT_TRUE(a->hasFocus());
    // The refused text is selected again, so typing replaces it.
    EXPECT_EQ(a->selectedText(), QStringLiteral("x"));
}

// Moving to another window of the work area is not leaving the field: nothing is checked.
TEST_F(ControlliNumerici, AltraFinestraNonValida)
{
    QMdiArea area;
    area.resize(800, 600);
    // addSubWindow takes ownership of the widget through its subwindow, so both windows go when
    // the area does.
    auto creaFinestra = [&](const QString &nome) {
        auto *w = new QWidget;
        w->setObjectName(nome);
        auto *l = new QVBoxLayout(w);
        auto *c = new QLineEdit(w);
        c->setObjectName(QStringLiteral("txtCampo"));
        l->addWidget(c);
        auto *sub = area.addSubWindow(w);
        sub->resize(300, 200);
        return w;
    };
    QWidget *a = creaFinestra(QStringLiteral("frmA"));
    QWidget *b = creaFinestra(QStringLiteral("frmB"));
    auto *campoA = a->findChild<QLineEdit *>();
    auto *campoB = b->findChild<QLineEdit *>();
    // Declared after the area, so it is destroyed before the area deletes the window it works on.
    GestoreCampi ga(a);
    int verifiche = 0;
    // The check refuses the field. If it ran at all, the count would change and the focus would be
    // called back from the other window.
    ga.validazione(campoA, [&] {
        ++verifiche;
        return false;
    });
    mostra(&area);
    // The windows are 300 wide, so x 320 keeps the second one clear of a first one at the left
    // edge. The list is in creation order by default, so entry 0 holds frmA and entry 1 holds
    // frmB.
    area.subWindowList().at(1)->move(320, 0);
    area.setActiveSubWindow(area.subWindowList().at(0));
    campoA->setFocus();
    QTest::keyClicks(campoA, QStringLiteral("x"));
    // The click is sent to the native window at the position of the other field, so Qt itself
    // finds the target, activates its subwindow and moves the focus, as with a real mouse.
    QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {}, campoB->mapTo(&area, campoB->rect().center()));
    QTest::qWait(20);
    EXPECT_EQ(verifiche, 0);
    EXPECT_TRUE(campoB->hasFocus());
}

TEST_F(ControlliNumerici, DataConCalendario)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *data = new TextBoxDate(&w);
    data->setObjectName(QStringLiteral("txtData"));
    l->addWidget(data);
    mostra(&w);
    EXPECT_EQ(data->Text(), QStringLiteral("__/__/____"));
    QSignalSpy cambi(data, &TextBoxDate::Change);
    // There is no 31 February, so the box stays on its empty mask, yet Change is still emitted
    // once for the attempt.
    data->setText(QStringLiteral("31/02/2024"));
    EXPECT_EQ(data->Text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(cambi.count(), 1);
    data->setText(QStringLiteral("05/03/2024"));
    EXPECT_EQ(data->Text(), QStringLiteral("05/03/2024"));

    data->setFocus();
    EXPECT_EQ(ColoriCampo::sfondo(data), QColor(255, 255, 0));
    cambi.clear();
    // Only plain F4 opens the calendar; with Shift the key must leave it closed.
    QTest::keyClick(data->casella(), Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_FALSE(data->calendarioAperto());
    QTest::keyClick(data->casella(), Qt::Key_F4);
    ASSERT_TRUE(data->calendarioAperto());
    EXPECT_EQ(data->calendario()->selectedDate(), QDate(2024, 3, 5));
    // Escape closes the calendar without taking a date: the text stays the same and no Change is
    // emitted.
    QTest::keyClick(data->calendario(), Qt::Key_Escape);
    EXPECT_FALSE(data->calendarioAperto());
    EXPECT_EQ(cambi.count(), 0);
    EXPECT_EQ(data->Text(), QStringLiteral("05/03/2024"));

    QTest::keyClick(data->casella(), Qt::Key_F4);
    ASSERT_TRUE(data->calendarioAperto());
    data->calendario()->setSelectedDate(QDate(2024, 3, 12));
    // QCalendarWidget shows its days in an inner table view, and that view is the one that handles
    // Return. Selecting a date from code only moves the mark; Return is what takes it into the
    // box.
    auto *griglia = data->calendario()->findChild<QTableView *>();
    ASSERT_NE(griglia, nullptr);
    QTest::keyClick(griglia, Qt::Key_Return);
    EXPECT_FALSE(data->calendarioAperto());
    EXPECT_EQ(data->Text(), QStringLiteral("12/03/2024"));
    EXPECT_EQ(cambi.count(), 1);
    EXPECT_TRUE(data->casella()->hasFocus());

    data->KeyboardOpenCalendar = false;
    QTest::keyClick(data->casella(), Qt::Key_F4);
    EXPECT_FALSE(data->calendarioAperto());

    // A digit of the main keyboard changes the date, one of the numeric keypad does not.
    cambi.clear();
    // Brings the cursor to the first position, because a digit typed at the end of a full date has
    // no place to go.
    QTest::keyClick(data->casella(), Qt::Key_Home);
    QTest::keyClick(data->casella(), Qt::Key_1);
    EXPECT_EQ(cambi.count(), 1);
    QTest::keyClick(data->casella(), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(cambi.count(), 1);
}

// The date box tells a change of its date apart from its Change: keys that leave the text as it
// was, a digit refused, the same date written again or a text that is no date change nothing; a
// digit typed or deleted and another date picked from the calendar do, while the box has the focus.
TEST_F(ControlliNumerici, DataCambiaSoloColValore)
{
    struct Caso
    {
        const char *nome;
        const char *iniziale;
        std::function<void(TextBoxDate *)> azione;
        bool cambia;
    };
    // The keys are copied into a QList because the array behind an initializer_list ends with the
    // call, while the returned function runs later.
    const auto tasti = [](std::initializer_list<Qt::Key> l) {
        return [l = QList<Qt::Key>(l)](TextBoxDate *d) {
            for (Qt::Key k : l)
                QTest::keyClick(d->casella(), k);
        };
    };
    // Builds an action that opens the calendar, marks the given day and confirms it with Return,
    // so the same path serves both the same date and another one.
    const auto calendario = [](QDate giorno) {
        return [giorno](TextBoxDate *d) {
            QTest::keyClick(d->casella(), Qt::Key_F4);
            d->calendario()->setSelectedDate(giorno);
            QTest::keyClick(d->calendario()->findChild<QTableView *>(), Qt::Key_Return);
        };
    };
    const Caso casi[] = {
        {"entrata e uscita", "05/03/2024", tasti({Qt::Key_Tab}), false},
        {"Backspace nel vuoto", "", tasti({Qt::Key_Home, Qt::Key_Backspace}), false},
        {"Canc nel vuoto", "", tasti({Qt::Key_End, Qt::Key_Delete}), false},
        {"cifra senza posto", "05/03/2024", tasti({Qt::Key_End, Qt::Key_1}), false},
        {"stessa data riscritta", "05/03/2024", [](TextBoxDate *d) { d->setText(d->Text()); }, false},
        {"testo che non e' una data", "", [](TextBoxDate *d) { d->setText(QStringLiteral("31/02/2024")); }, false},
        {"stessa data dal calendario", "05/03/2024", calendario(QDate(2024, 3, 5)), false},
        {"cifra cancellata", "05/03/2024", tasti({Qt::Key_Home, Qt::Key_Delete}), true},
        {"data digitata", "", [](TextBoxDate *d) { QTest::keyClicks(d->casella(), QStringLiteral("19122026")); }, true},
        {"altra data dal calendario", "05/03/2024", calendario(QDate(2024, 3, 12)), true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new window for each case, so that neither text nor focus carries over from the one
        // before.
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *data = new TextBoxDate(&w);
        auto *altro = new QLineEdit(&w);
        l->addWidget(data);
        l->addWidget(altro);
        mostra(&w);
        // The focus is parked on the other field while the initial text is set. The signal is
        // connected only after the box has been entered, so nothing but the action under test is
        // counted.
        altro->setFocus(Qt::OtherFocusReason);
        data->setText(QString::fromLatin1(c.iniziale));
        data->setFocus(Qt::TabFocusReason);
        int cambi = 0;
        int conFuoco = 0;
        QObject::connect(data, &TextBoxDate::ValoreCambiato, &w, [&] {
            ++cambi;
            // Adds 1 when the box has the focus and 0 otherwise. The two counts are equal only if
            // every signal came while the box was focused.
            conFuoco += data->casella()->hasFocus();
        });
        c.azione(data);
        // Tests whether there was a change, not how many: typing a whole date may report several
        // on the way.
        EXPECT_EQ(cambi > 0, c.cambia) << cambi << " " << data->Text().toStdString();
        EXPECT_EQ(conFuoco, cambi);
    }
}

// A date typed after the click that enters the box is the date typed, wherever the click lands:
// into an empty mask, and into a box whose window proposes a date on entry (the proposal is
// selected and replaced). A click inside the box already entered places the cursor, and digits
// the mask has no room for leave the box as it was before them, selected, with a beep.
TEST_F(ControlliNumerici, ClicNellaDataPoiLaDataDigitata)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *prima = new QLineEdit(&w);
    auto *data = new TextBoxDate(&w);
    l->addWidget(prima);
    l->addWidget(data);
    w.resize(300, 80);
    mostra(&w);
    QLineEdit *casella = data->casella();
    bool proponi = false;
    struct Proposta : QObject
    {
        TextBoxDate *data;
        bool *proponi;
        // Acts only on entry into an empty box while proposals are switched on. It returns false,
        // so the line edit still gets the event and does its own focus handling.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusIn && *proponi && data->data().isNull()) {
                data->setText(QStringLiteral("01/01/2010"));
                data->casella()->selectAll();
            }
            return false;
        }
    } proposta;
    proposta.data = data;
    proposta.proponi = &proponi;
    // Qt calls the filter installed last before the others, so the proposal is written before
    // filters installed earlier, and the line edit itself, see the focus event.
    casella->installEventFilter(&proposta);
    for (const bool conProposta : {false, true})
        for (int decimi = 1; decimi <= 19; ++decimi) {
            const double dove = decimi / 20.0;
            SCOPED_TRACE(std::to_string(conProposta) + " " + std::to_string(dove));
            proponi = conProposta;
            // Emptying the box and moving the focus away makes the next click a true entry.
            // Positions run from 0.05 to 0.95 of the width, first without and then with a proposed
            // date.
            data->setText(QString());
            prima->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(casella, Qt::LeftButton, {}, QPoint(int(casella->width() * dove), casella->height() / 2));
            ASSERT_TRUE(casella->hasFocus());
            QTest::keyClicks(casella, QStringLiteral("19122026"));
            EXPECT_EQ(data->Text(), QStringLiteral("19/12/2026"));
        }
    proponi = false;
    const int beep = avvisi.beep_;
    // The width of "19/1" plus the left margin and 3 pixels falls inside the date "19/12/2026"
    // left by the loop. The box already has the focus, so this click must only place the cursor.
    const int x = casella->fontMetrics().horizontalAdvance(QStringLiteral("19/1")) + casella->textMargins().left() + 3;
    QTest::mouseClick(casella, Qt::LeftButton, {}, QPoint(x, casella->height() / 2));
    const int posto = casella->cursorPosition();
    // The mask is ten characters long, so a position strictly between 0 and 10 means the click did
    // not send the cursor to either end.
    EXPECT_GT(posto, 0);
    EXPECT_LT(posto, 10);
    // Eight digits do not fit from the middle of the mask. The ones that did go in are undone too,
    // and the earlier date comes back whole.
    QTest::keyClicks(casella, QStringLiteral("01022027"));
    EXPECT_EQ(data->Text(), QStringLiteral("19/12/2026"));
    EXPECT_EQ(casella->selectedText(), QStringLiteral("19/12/2026"));
    EXPECT_GT(avvisi.beep_, beep);
    // The date typed again over the selection, after a pause, is taken whole.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // The wait is longer than the keyboard input interval, so these digits count as a new entry
    // and not as the tail of the refused one.
    QTest::keyClicks(casella, QStringLiteral("01022027"));
    EXPECT_EQ(data->Text(), QStringLiteral("01/02/2027"));
}

// A click into a numeric box from another field, wherever it lands, selects the value as Tab
// does: the first digit replaces it ("0,000" clicked at its left edge, then 2, is 2,000). A click
// inside the box already entered places the cursor.
TEST_F(ControlliNumerici, ClicNelBoxSelezionaIlValore)
{
    // The box is made by a function because each run needs a new one: its window owns it and
    // deletes it at the end of the run.
    struct Caso
    {
        BoxNumerico *(*crea)();
        int decimali;
        const char *valore;
        const char *digitato;
        const char *atteso;
    };
    const Caso casi[] = {
        {[]() -> BoxNumerico * { return new PrezzoBox; }, 3, "0,000", "2", "2,000"},
        {[]() -> BoxNumerico * { return new ValutaBox; }, 2, "1.234,50", "7", "7,00"},
        {[]() -> BoxNumerico * { return new QuantitaBox; }, 0, "15", "3", "3"},
    };
    for (const Caso &c : casi)
        for (const double dove : {0.03, 0.5, 0.97}) {
            SCOPED_TRACE(std::string(c.valore) + " " + std::to_string(dove));
            FinestraProva f(c.crea());
            f.box->setDecimali(c.decimali);
            f.box->setMaxLength(15);
            f.resize(300, 100);
            mostra(&f);
            f.box->setText(QString::fromUtf8(c.valore));
            f.prima->setFocus(Qt::OtherFocusReason);
            QLineEdit *casella = f.box->casella();
            // Clicks near the left edge, in the middle and near the right edge, since the place of
            // an entering click must make no difference.
            const QPoint punto(int(casella->width() * dove), casella->height() / 2);
            QTest::mouseClick(casella, Qt::LeftButton, {}, punto);
            ASSERT_TRUE(casella->hasFocus());
            QTest::keyClicks(casella, QString::fromUtf8(c.digitato));
            EXPECT_EQ(f.box->Text(), QString::fromUtf8(c.atteso));
            // The same point is clicked again, but now the box has the focus, so the click places
            // the cursor and leaves nothing selected.
            QTest::mouseClick(casella, Qt::LeftButton, {}, punto);
            EXPECT_FALSE(casella->hasSelectedText());
        }
}

TEST_F(ControlliNumerici, VerificaDataSulCampo)
{
    QWidget w;
    auto *data = new TextBoxDate(&w);
    w.show();
    // Written straight into the inner line edit, because setText on the date box does not keep an
    // impossible date and there would be nothing to refuse.
    data->casella()->setText(QStringLiteral("45/01/2024"));
    bool annulla = false;
    EXPECT_FALSE(VerificaData(data, annulla));
    EXPECT_TRUE(annulla);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Data errata."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(data->casella()->selectedText(), QStringLiteral("45/01/2024"));

    // Six digits without separators are completed to "12/03/2025". The flag is still true from the
    // refusal above, so the check must set it back to false.
    data->casella()->setText(QStringLiteral("120325"));
    EXPECT_TRUE(VerificaData(data, annulla));
    EXPECT_FALSE(annulla);
    EXPECT_EQ(data->Text(), QStringLiteral("12/03/2025"));

    // The lighter checks of masked boxes: the text completed when accepted, a beep and the
    // focus back when refused.
    QWidget f;
    auto *altra = new QLineEdit(&f);
    auto *ora = new QLineEdit(&f);
    altra->move(0, 40);
    mostra(&f);
    altra->setFocus();
    ora->setText(QStringLiteral("9.5"));
    EXPECT_TRUE(VerificaOra(ora));
    // Hour and minutes are each filled to two digits: "9.5" means five minutes past nine, not half
    // past.
    EXPECT_EQ(ora->text(), QStringLiteral("09.05"));
    ora->setText(QStringLiteral("25.00"));
    // Earlier steps may have beeped already, so only the difference is checked.
    const int beep = avvisi.beep_;
    EXPECT_FALSE(VerificaOra(ora));
    EXPECT_EQ(avvisi.beep_, beep + 1);
    EXPECT_EQ(ora->text(), QStringLiteral("25.00"));
    EXPECT_TRUE(ora->hasFocus());
    altra->setText(QStringLiteral("01/03/2024"));
    EXPECT_TRUE(VerificaDataCampo(altra));
    EXPECT_EQ(altra->text(), QStringLiteral("01/03/2024"));
    altra->setText(QStringLiteral("99/99/9999"));
    // Puts the focus on the other field first, so its return to the refused one can be seen.
    ora->setFocus();
    EXPECT_FALSE(VerificaDataCampo(altra));
    EXPECT_TRUE(altra->hasFocus());
}

TEST_F(ControlliNumerici, EtichettaIncorniciata)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *box = new LabelBox(&w);
    l->addWidget(box);
    mostra(&w);
    EXPECT_EQ(box->Caption(), QStringLiteral("lblLabel"));
    EXPECT_EQ(box->Alignment(), 2);
    EXPECT_FALSE(box->etichettaAbilitata());
    EXPECT_EQ(box->BorderColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(box->BorderWidth(), 1);
    QSignalSpy clic(box, &LabelBox::Click);
    // The click is reported even though the label inside is not enabled.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(clic.count(), 1);
    box->setBorderWidth(3);
    box->setBorderColor(Qt::red);
    const QImage img = box->grab().toImage();
    // With a border 3 wide, the pixel at x 1, halfway down, lies inside the left border and must
    // have its colour.
    EXPECT_EQ(img.pixelColor(1, img.height() / 2), QColor(Qt::red));
}

// Deleting a shown window hides it and takes the focus from its field after the window's own
// part is gone: its field handlers must not run any more, while leaving the field before did.
TEST_F(ControlliNumerici, FinestraEliminataApertaNonChiamaIGestori)
{
    auto chiamate = std::make_shared<Chiamate>();
    auto *w = new FinestraConGestori(chiamate);
    mostra(w);
    w->campo->setFocus();
    // Leaving the field while the window is alive must run the handlers. Without this proof that
    // they are connected, a zero count after deletion would mean nothing.
    w->altro->setFocus();
    QTest::qWait(20);
    EXPECT_GE(chiamate->uscite, 1);
    // The field with the handlers must hold the focus at deletion, since that is the departure
    // under test.
    w->campo->setFocus();
    ASSERT_TRUE(w->campo->hasFocus());
    delete w;
    // Gives a handler left in the event queue the chance to run and be counted.
    QTest::qWait(20);
    EXPECT_EQ(chiamate->dopoDistruzione, 0);
}

} // namespace

#include "test_ControlliNumerici.moc"
