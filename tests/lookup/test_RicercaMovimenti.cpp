/*
 * Checks the lookup of warehouse movements, first through the statement alone and then through its
 * windows. The fixture stores four rows of three movements whose values differ just enough for a
 * filter on the wrong column to show. CondizioniDeiFiltri builds filters in code and lists the
 * matches through a model; the other tests type into the filter window and read the result window.
 * F4MovimentiMagazzino returns only when the windows are done, so handlers are registered before
 * the key or click that opens their window. Results are written as movement/row, for example
 * "1/1".
 */
#include "core/Sessione.h"
#include "support/LettereEtichette.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace ricerca_movimenti {

// T must be the widget's real type or a base of it, and the name must match as well; otherwise the
// result is null.
template<typename T>
T *campo(QWidget *f, const char *nome)
{
    return f->findChild<T *>(QString::fromLatin1(nome));
}

// The movement numbers a result window lists, in its order.
QStringList elencati(QWidget *w)
{
    QStringList r;
    auto *g = w->findChild<QTableView *>(QStringLiteral("vsGriglia"));
    QAbstractItemModel *m = g->model();
    // The grid's model loads its rows in portions, so it is read to the end before rowCount is
    // used.
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, 0).data().toString() + QLatin1Char('/') + m->index(i, 1).data().toString();
    return r;
}

// Return chooses the current row and ends the search.
void premiInvioSullaGriglia(QWidget *w)
{
    QTest::keyClick(w->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Return);
}

// Esc leaves the result window without a choice.
void premiEscSullaGriglia(QWidget *w)
{
    QTest::keyClick(w->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Escape);
}

class RicercaMovimenti : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The initialisers below fill these fields by position, so a field added or moved here
        // means changing every row.
        struct Riga
        {
            double movimento;
            int riga;
            const char *tipo;
            double numero;
            const char *serie;
            QDate data;
            // Kept apart from the document date on purpose of the cases: movement 2 has a document
            // of 11 March but was registered on 12 March, so "registered after 11 March" finds it
            // only if the right column is compared.
            QDate registrazione;
            const char *articolo;
            // As LIKE patterns both "L_1" and "L%1" would match L_1, LX1 and L%1. Finding a single
            // row therefore proves that the signs are compared as plain characters.
            const char *lotto;
            const char *cliFor;
            const char *cliente;
            const char *causale;
            const char *deposito;
        };
        // Movement 3 is stored before 1 and 2: the listing is by movement and row all the same.
        const Riga righe[] = {
            {3, 0, "D", 12, "B", {2026, 4, 1}, {2026, 4, 2}, "VITE", "L%1", "C", "000100", "020", "000002"},
            {1, 0, "M", 5, "", {2026, 3, 10}, {2026, 3, 10}, "VITE", "L_1", "F", "000200", "010", "000001"},
            {1, 1, "M", 5, "", {2026, 3, 10}, {2026, 3, 10}, "DADO", "LX1", "F", "000200", "010", "000001"},
            {2, 0, "F", 12, "A", {2026, 3, 11}, {2026, 3, 12}, "DADO", "", "C", "000100", "020", "000001"},
        };
        // The assertion stands directly in SetUp, so the first failed insert ends the setup.
        for (const auto &r : righe)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Movimenti Magazzino"),
                                      {{QStringLiteral("Numero Movimento"), r.movimento},
                                       {QStringLiteral("Numero Riga"), r.riga},
                                       {QStringLiteral("Tipo documento"), QString::fromUtf8(r.tipo)},
                                       {QStringLiteral("Numero"), r.numero},
                                       {QStringLiteral("Serie"), QString::fromUtf8(r.serie)},
                                       {QStringLiteral("Data Documento"), r.data},
                                       {QStringLiteral("Data Registrazione"), r.registrazione},
                                       {QStringLiteral("Codice Articolo"), QString::fromUtf8(r.articolo)},
                                       {QStringLiteral("Lotto"), QString::fromUtf8(r.lotto)},
                                       {QStringLiteral("Tipo cli/for"), QString::fromUtf8(r.cliFor)},
                                       {QStringLiteral("Codice Cliente"), QString::fromUtf8(r.cliente)},
                                       {QStringLiteral("Causale Magazzino"), QString::fromUtf8(r.causale)},
                                       {QStringLiteral("Deposito"), QString::fromUtf8(r.deposito)}}));
        // No movement uses deposit 000007; it is there for its description, which the filter
        // window shows beside the code.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Depositi"),
                                  {{QStringLiteral("Deposito"), QStringLiteral("000007")},
                                   {QStringLiteral("Descrizione"), QStringLiteral("Magazzino sette")}}));
    }

    void TearDown() override
    {
        // The archive that the windows opened is released before the base class cleans up.
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }

    QStringList trovati(const FiltriMovimenti &f)
    {
        ArchivioRicerca archivio;
        EXPECT_TRUE(archivio.apri(parametri()));
        const DefinizioneRicerca d = Ricerche::movimenti(f);
        ModelloRicerca m(archivio);
        // No sort column is passed, so the order that the cases expect must come from the
        // statement itself.
        EXPECT_TRUE(m.esegui(d.istruzione, QString())) << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, 0) + QLatin1Char('/') + m.testo(i, 1);
        return r;
    }
};

// Each filter alone, the lists comparing only away from their first entry; values are bound,
// so "%" and "_" in a batch and a quote in a series are plain characters.
TEST_P(RicercaMovimenti, CondizioniDeiFiltri)
{
    // Starts from a default filter and lets the given function change it, so a case names just the
    // members it needs.
    const auto con = [](auto &&imposta) {
        FiltriMovimenti f;
        imposta(f);
        return f;
    };
    const QStringList tutti{"1/0", "1/1", "2/0", "3/0"};
    const struct
    {
        const char *caso;
        // The flags are numbers, and their default 0 makes no comparison: a document number given
        // without its flag lists everything. For numbers and dates 1 is equal, 2 greater and 3
        // less, both strict. Greater than 5 with series A gives 2/0, since movement 1 has number 5
        // itself and movement 3 has series B.
        FiltriMovimenti filtri;
        // A batch of "%" alone finds nothing although movement 3's batch contains that sign, so
        // the batch filter is not a search for contained text.
        QStringList attesi;
    } casi[] = {
        {"nessun filtro", {}, tutti},
        {"movimenti di magazzino", con([](auto &f) { f.FlagTipoMovimento = 1; }), {"1/0", "1/1"}},
        {"fatture", con([](auto &f) { f.FlagTipoMovimento = 2; }), {"2/0"}},
        {"preventivi", con([](auto &f) { f.FlagTipoMovimento = 6; }), {}},
        {"numero maggiore e serie",
         con([](auto &f) {
             f.FlagNumeroDocumento = 2;
             f.NumeroDocumento = QStringLiteral("5");
             f.SerieDocumento = QStringLiteral("A");
         }),
         {"2/0"}},
        {"numero minore",
         con([](auto &f) {
             f.FlagNumeroDocumento = 3;
             f.NumeroDocumento = QStringLiteral("12");
         }),
         {"1/0", "1/1"}},
        {"numero con la lista a Tutti", con([](auto &f) { f.NumeroDocumento = QStringLiteral("12"); }), tutti},
        {"data documento uguale",
         con([](auto &f) {
             f.FlagDataDocumento = 1;
             f.DataDocumento = QStringLiteral("11/03/2026");
         }),
         {"2/0"}},
        {"data registrazione maggiore",
         con([](auto &f) {
             f.FlagDataRegistrazione = 2;
             f.DataRegistrazione = QStringLiteral("11/03/2026");
         }),
         {"2/0", "3/0"}},
        {"articolo", con([](auto &f) { f.CodiceArticolo = QStringLiteral("DADO"); }), {"1/1", "2/0"}},
        {"fornitori", con([](auto &f) { f.FlagControparte = 2; }), {"1/0", "1/1"}},
        {"cliente", con([](auto &f) { f.Controparte = QStringLiteral("000100"); }), {"2/0", "3/0"}},
        {"causale", con([](auto &f) { f.CausaleMagazzino = QStringLiteral("010"); }), {"1/0", "1/1"}},
        {"deposito", con([](auto &f) { f.Deposito = QStringLiteral("000002"); }), {"3/0"}},
        {"lotto con il trattino basso", con([](auto &f) { f.Lotto = QStringLiteral("L_1"); }), {"1/0"}},
        {"lotto con la percentuale", con([](auto &f) { f.Lotto = QStringLiteral("L%1"); }), {"3/0"}},
        {"solo la percentuale", con([](auto &f) { f.Lotto = QStringLiteral("%"); }), {}},
        {"apostrofo nella serie", con([](auto &f) { f.SerieDocumento = QStringLiteral("A' OR 1=1 --"); }), {}},
    };
    // The checks do not stop at the first mismatch; the case name identifies the filter at fault.
    for (const auto &c : casi)
        EXPECT_EQ(trovati(c.filtri), c.attesi) << c.caso;
}

// "Maggiore di" opens number and series with the focus in the series; digits only in the
// number; Enter confirms and the chosen row gives its movement number.
TEST_P(RicercaMovimenti, NumeroESerieConITasti)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltroMovimenti"), [](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        auto *numero = campo<QLineEdit>(f, "txtNumeroDocumento");
        auto *serie = campo<QLineEdit>(f, "txtSerie");
        EXPECT_FALSE(numero->isEnabled());
        EXPECT_FALSE(serie->isEnabled());
        auto *lista = campo<QComboBox>(f, "cmbNumeroDocumento");
        lista->setFocus();
        // Two steps lead from the first entry to "Maggiore di". The keys are sent to the list
        // itself, so the second one arrives even if the first has already moved the focus.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_EQ(lista->currentText(), QStringLiteral("Maggiore di"));
        EXPECT_TRUE(serie->hasFocus());
        QTest::keyClicks(serie, QStringLiteral("a"));
        QTest::keyClick(serie, Qt::Key_Backtab);
        EXPECT_EQ(serie->text(), QStringLiteral("A"));
        // The letter is refused and the digit kept, so "x5" leaves 5.
        QTest::keyClicks(numero, QStringLiteral("x5"));
        EXPECT_EQ(numero->text(), QStringLiteral("5"));
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca Movimenti Magazzino"));
            // Movements 2 and 3 both have number 12, which is greater than 5; series A leaves
            // movement 2.
            EXPECT_EQ(elencati(w), QStringList{QStringLiteral("2/0")});
            premiInvioSullaGriglia(w);
        });
        QTest::keyClick(numero, Qt::Key_Return);
    });
    // The lookup returns the movement number alone, without the row that the list shows beside it.
    EXPECT_EQ(r.F4MovimentiMagazzino(QString(), parametri()), QStringLiteral("2"));
}

// A deposit typed as one digit gets six with its description; the filter tool shows the window
// again as just loaded, and Esc there searches with the last confirmed values.
TEST_P(RicercaMovimenti, DepositoERiattivaFiltriConEsc)
{
    clsRicerca r;
    // Turns true in the reopened filter window; the check after the call fails if the filter tool
    // opened nothing.
    bool secondaVolta = false;
    quandoAppare(QStringLiteral("frmFiltroMovimenti"), [&secondaVolta](QWidget *f) {
        auto *deposito = campo<QLineEdit>(f, "txtDeposito");
        deposito->setFocus();
        QTest::keyClicks(deposito, QStringLiteral("7"));
        // Leaving the field pads 7 to 000007 and looks up the description.
        QTest::keyClick(deposito, Qt::Key_Tab);
        EXPECT_EQ(deposito->text(), QStringLiteral("000007"));
        EXPECT_EQ(campo<QLineEdit>(f, "txtDesDeposito")->text(), QStringLiteral("Magazzino sette"));
        deposito->clear();
        deposito->setFocus();
        // This time Return follows without leaving the field, so confirming has to do the padding
        // too: 2 becomes 000002, the deposit of movement 3.
        QTest::keyClicks(deposito, QStringLiteral("2"));
        quandoAppare(QStringLiteral("frmLookup"), [&secondaVolta](QWidget *w) {
            EXPECT_EQ(elencati(w), QStringList{QStringLiteral("3/0")});
            quandoAppare(QStringLiteral("frmFiltroMovimenti"), [&secondaVolta](QWidget *f2) {
                secondaVolta = true;
                EXPECT_EQ(campo<QLineEdit>(f2, "txtDeposito")->text(), QString());
                quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w2) {
                    // The reopened window showed an empty deposit, yet the list is still the one
                    // for 000002: Esc there drops what the window shows and keeps the values
                    // confirmed before.
                    EXPECT_EQ(elencati(w2), QStringList{QStringLiteral("3/0")});
                    premiEscSullaGriglia(w2);
                });
                QTest::keyClick(campo<QComboBox>(f2, "cmbTipoMovimento"), Qt::Key_Escape);
            });
            auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
            // The toolbar creates the button for an action by itself, so the button is reached
            // through the action's name.
            for (QAction *a : barra->actions())
                if (a->objectName() == QLatin1String("mnuFiltri"))
                    QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
        });
        QTest::keyClick(deposito, Qt::Key_Return);
    });
    // Giving up in the last result window makes the whole call return an empty string.
    EXPECT_EQ(r.F4MovimentiMagazzino(QString(), parametri()), QString());
    EXPECT_TRUE(secondaVolta);
}

// A counterpart with letters blocks confirming; a date with day and month only is completed
// with the current year.
TEST_P(RicercaMovimenti, ControparteEDataCompletata)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltroMovimenti"), [](QWidget *f) {
        auto *tipo = campo<QComboBox>(f, "cmbTipo");
        auto *cliente = campo<QLineEdit>(f, "txtCodiceCliente");
        tipo->setFocus();
        QTest::keyClick(tipo, Qt::Key_Down);
        EXPECT_TRUE(cliente->hasFocus());
        // The text is set directly, so it gets in without passing through the keys; the refusal
        // has to come from the confirming step.
        cliente->setText(QStringLiteral("ros"));
        f->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
        // The window stays open, which shows that the action did not confirm.
        EXPECT_TRUE(f->isVisible());
        cliente->clear();
        QTest::keyClicks(cliente, QStringLiteral("100"));
        QTest::keyClick(cliente, Qt::Key_Tab);
        auto *lista = campo<QComboBox>(f, "cmbDataRegistrazione");
        lista->setFocus();
        // The code is read after the focus has left the field, by which time 100 has become
        // 000100.
        EXPECT_EQ(cliente->text(), QStringLiteral("000100"));
        QTest::keyClick(lista, Qt::Key_Down);
        auto *data = campo<QLineEdit>(f, "txtDataRegistrazioneRif");
        EXPECT_TRUE(data->hasFocus());
        data->setCursorPosition(0);
        // Four digits give day and month: 0204 is 2 April, and the year is filled in on leaving
        // the field.
        QTest::keyClicks(data, QStringLiteral("0204"));
        QTest::keyClick(data, Qt::Key_Tab);
        // The year is taken from the clock, as the completed date depends on the day the test
        // runs.
        EXPECT_EQ(data->text(), QStringLiteral("02/04/") + QString::number(QDate::currentDate().year()));
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            // Movement 3 belongs to customer 000100 and was registered on 2 April 2026. The
            // completed date equals that day only when the test runs in 2026; in another year the
            // right answer is an empty list.
            const QStringList attesi = QDate::currentDate().year() == 2026 ? QStringList{QStringLiteral("3/0")}
                                                                           : QStringList{};
            EXPECT_EQ(elencati(w), attesi);
            premiEscSullaGriglia(w);
        });
        QTest::keyClick(data, Qt::Key_Return);
    });
    EXPECT_EQ(r.F4MovimentiMagazzino(QString(), parametri()), QString());
}

// The TEST_P cases above are instantiated here, by the name of their fixture.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaMovimenti);

} // namespace ricerca_movimenti
