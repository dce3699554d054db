/*
 * Checks the document lookup both underneath and through its windows. The fixture stores four
 * invoices and one supplier order. The filter tests run the built statement straight through a
 * model, while the keyboard tests drive the filter window and the result window that F4DocVe
 * opens. That call returns only when the choice is made, so a handler is registered with
 * quandoAppare before the action that opens its window, and handlers nest in the order the windows
 * appear. The splitting of a key into number and series is tested apart, without a database.
 */
#include "core/Sessione.h"
#include "support/LettereEtichette.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace ricerca_documenti {

// The search covers the whole widget tree and goes by type and object name, so renaming the grid
// in the result window breaks the tests that use this.
QTableView *griglia(QWidget *w)
{
    return w->findChild<QTableView *>(QStringLiteral("vsGriglia"));
}

// Both the widget type and the object name must match, otherwise the result is null. The name is
// read as Latin-1, so it should be plain ASCII.
template<typename T>
T *campo(QWidget *f, const char *nome)
{
    return f->findChild<T *>(QString::fromLatin1(nome));
}

// The keys a result window lists, in its order.
QStringList chiaviElencate(QWidget *w, int colonna)
{
    QStringList r;
    QAbstractItemModel *m = griglia(w)->model();
    // rowCount counts the rows loaded so far, not those the query could give, so the model is
    // drained before it is read.
    while (m->canFetchMore({}))
        m->fetchMore({});
    // colonna counts from one, as colonnaCodice does, while model columns count from zero: 9 reads
    // index 8.
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, colonna - 1).data().toString();
    return r;
}

class RicercaDocumenti : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base setup leaves only that call, so it is tested here
        // before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto fattura =
            [this](double numero, const char *serie, QDate data, const char *causale, const char *cliente) {
                // ASSERT_TRUE leaves with a bare return, so the lambda has to return void. It
                // leaves the lambda and not SetUp: after a failed insert the test counts as
                // failed, but the next rows are still tried.
                ASSERT_TRUE(inserisciRiga(db,
                                          QStringLiteral("Fatture"),
                                          {{QStringLiteral("Numero"), numero},
                                           {QStringLiteral("Serie"), QString::fromUtf8(serie)},
                                           {QStringLiteral("data"), data},
                                           {QStringLiteral("Causale Magazzino"), QString::fromUtf8(causale)},
                                           {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                           {QStringLiteral("Codice Cliente"), QString::fromUtf8(cliente)},
                                           {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente ") + cliente}}));
            };
        // Number 12 exists with series A and without a series, so the two differ only in the last
        // part of the key. 123456 fills all six places of the number, which leaves no blank before
        // its series B.
        fattura(12, "A", QDate(2026, 3, 10), "010", "000100");
        fattura(12, "", QDate(2026, 3, 11), "020", "000101");
        fattura(7, "", QDate(2026, 2, 1), "010", "000100");
        fattura(123456, "B", QDate(2026, 4, 1), "030", "000102");
        // Number 5 belongs to no invoice, so a search that reads the wrong table shows at once.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Ordini a fornitori"),
                                  {{QStringLiteral("Numero"), 5.0},
                                   {QStringLiteral("Serie"), QStringLiteral("")},
                                   {QStringLiteral("data"), QDate(2026, 1, 5)},
                                   {QStringLiteral("Data DDT"), QDate(2026, 2, 5)},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000200")}}));
        // Only customer 000100 gets a registry row here, yet the unfiltered list also expects the
        // invoices of 000101 and 000102: an invoice must be listed without one.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000100")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Mario")},
                                   {QStringLiteral("Obsoleto"), 0}}));
    }

    void TearDown() override
    {
        // The lookup's archive was opened on this test's parameters, so it is let go before the
        // base class cleans up.
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }

    // The keys the lookup of a kind lists for the filters, in the order the result window
    // opens with (its first sort column, then the statement's first column).
    QStringList chiavi(const FiltriDocumenti &f, const QString &tipo = QStringLiteral("F"))
    {
        ArchivioRicerca archivio;
        // EXPECT is used here because ASSERT returns no value, which does not compile in a method
        // that returns a list.
        EXPECT_TRUE(archivio.apri(parametri()));
        const DefinizioneRicerca d = Ricerche::documenti(f, tipo);
        // Declared after the archive it is built on, so it is destroyed first.
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione, QString::number(d.colonnaSort1)))
            << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        // testo counts columns from zero, hence the minus one on colonnaCodice.
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, d.colonnaCodice - 1);
        return r;
    }
};

// Builds a filter from pairs of member pointer and text. Members not named keep their default, and
// if one is named twice the last value wins.
FiltriDocumenti filtri(std::initializer_list<std::pair<QString FiltriDocumenti::*, const char *>> valori)
{
    FiltriDocumenti f;
    for (const auto &[membro, valore] : valori)
        f.*membro = QString::fromUtf8(valore);
    return f;
}

// Each list compares only when it is not "Tutti"; the series filters whenever it is given;
// values are bound, so a quote is just a character.
TEST_P(RicercaDocumenti, CondizioniDeiFiltri)
{
    using F = FiltriDocumenti;
    // The flags hold two letters: "Ug" compares for equal, "Ma" for greater, "Mi" for less, and
    // "Tu" switches the comparison off even when a value is given. Greater and less are strict:
    // "Ma" with 7 leaves out invoice 7, and "Mi" with 12 leaves out both invoices numbered 12.
    const struct
    {
        const char *caso;
        FiltriDocumenti filtri;
        // The order is by number as a number, since as text "12" would come before "7". For equal
        // numbers the key decides, so the blank series comes before A.
        QStringList attese;
    } casi[] = {
        {"nessun filtro", {}, {"7     ", "12    ", "12    A", "123456B"}},
        {"numero maggiore, nessuna serie",
         filtri({{&F::FlagNumeroDocInt, "Ma"}, {&F::NumeroDocInt, "7"}}),
         {"12    ", "12    A", "123456B"}},
        {"numero uguale e serie",
         filtri({{&F::FlagNumeroDocInt, "Ug"}, {&F::NumeroDocInt, "12"}, {&F::SerieDocInt, "A"}}),
         {"12    A"}},
        {"numero minore", filtri({{&F::FlagNumeroDocInt, "Mi"}, {&F::NumeroDocInt, "12"}}), {"7     "}},
        {"numero con la lista a Tutti",
         filtri({{&F::FlagNumeroDocInt, "Tu"}, {&F::NumeroDocInt, "12"}}),
         {"7     ", "12    ", "12    A", "123456B"}},
        {"causale minore", filtri({{&F::FlagCauMagInt, "Mi"}, {&F::CauMagInt, "020"}}), {"7     ", "12    A"}},
        {"data uguale", filtri({{&F::FlagDataDocInt, "Ug"}, {&F::DataDocInt, "11/03/2026"}}), {"12    "}},
        {"data maggiore", filtri({{&F::FlagDataDocInt, "Ma"}, {&F::DataDocInt, "10/03/2026"}}), {"12    ", "123456B"}},
        {"controparte uguale",
         filtri({{&F::FlagControparteInt, "Ug"}, {&F::ControparteInt, "000100"}}),
         {"7     ", "12    A"}},
        {"controparte con la lista a Tutti",
         filtri({{&F::FlagControparteInt, "Tu"}, {&F::ControparteInt, "000100"}}),
         {"7     ", "12    ", "12    A", "123456B"}},
        {"apostrofo nella serie", filtri({{&F::SerieDocInt, "A' OR 1=1 --"}}), {}},
    };
    // A mismatch does not stop the loop, and the case name in the message tells which filter
    // failed.
    for (const auto &c : casi)
        EXPECT_EQ(chiavi(c.filtri), c.attese) << c.caso;
}

// The kind is compared exactly: a lower-case o is the invoices, with nine columns; the orders
// show the evasion date and their key is the tenth column.
TEST_P(RicercaDocumenti, TipoDiArchivio)
{
    // The result window says "note credito" and the filter window "note di credito", so the two
    // titles are not interchangeable.
    EXPECT_EQ(Ricerche::documenti({}, QStringLiteral("o")).titolo, QStringLiteral("Ricerca fatture/note credito"));
    EXPECT_EQ(Ricerche::titoloFiltriDocumenti(QStringLiteral("o")), QStringLiteral("Ricerca fatture/note di credito"));
    EXPECT_EQ(Ricerche::documenti({}, QStringLiteral("o")).colonnaCodice, 9);
    const DefinizioneRicerca ordini = Ricerche::documenti({}, QStringLiteral("O"));
    EXPECT_EQ(ordini.titolo, QStringLiteral("Ricerca ordini a fornitori"));
    EXPECT_EQ(ordini.colonnaCodice, 10);
    // Position 3 is the fourth column, because this list counts from zero while colonnaCodice
    // counts from one.
    EXPECT_EQ(ordini.istruzione.nomiColonne().at(3), QStringLiteral("Data Evasione"));
    EXPECT_EQ(chiavi({}, QStringLiteral("O")), QStringList{QStringLiteral("5     ")});
    // No row of these kinds is stored. The empty list, with the checks inside chiavi, shows that
    // the statement runs and does not fall back to the invoices.
    for (const char *tipo : {"D", "I", "P"})
        EXPECT_EQ(chiavi({}, QString::fromLatin1(tipo)), QStringList()) << tipo;
}

TEST(DocumentoScelto, NumeroESerieDallaChiave)
{
    // The key is cut by position: the first six characters are the number and the rest is the
    // series. "5     2B" proves it, because the digit 2 goes to the series and not to the number.
    // An empty key gives number 0 and counts as nothing chosen.
    const struct
    {
        const char *chiave;
        qint64 numero;
        const char *serie;
        bool scelto;
    } casi[] = {
        {"12    A", 12, "A", true},
        {"12    ", 12, "", true},
        {"123456B", 123456, "B", true},
        {"5     2B", 5, "2B", true},
        {"", 0, "", false},
    };
    for (const auto &c : casi) {
        const DocumentoScelto k = DocumentoScelto::daKeyDoc(QString::fromUtf8(c.chiave));
        EXPECT_EQ(k.Numero, c.numero) << c.chiave;
        EXPECT_EQ(k.Serie, QString::fromUtf8(c.serie)) << c.chiave;
        EXPECT_EQ(k.scelto(), c.scelto) << c.chiave;
        // The key itself is kept as it came, blanks included.
        EXPECT_EQ(k.KeyDoc, QString::fromUtf8(c.chiave));
    }
}

// Number list to a comparison: number and series open, the focus in the series; typed keys
// only; Enter confirms, the result window lists the match and Enter returns number and series.
TEST_P(RicercaDocumenti, NumeroESerieConITasti)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca fatture/note di credito"));
        auto *numero = campo<QLineEdit>(f, "txtNumeroDocumento");
        auto *serie = campo<QLineEdit>(f, "txtSerie");
        // The reference fields are closed as long as their lists stand on the first entry.
        for (const char *n :
             {"txtCodiceCausale", "txtNumeroDocumento", "txtSerie", "txtDataDocumentoRif", "txtCodiceCliente"})
            EXPECT_FALSE(campo<QLineEdit>(f, n)->isEnabled()) << n;
        auto *lista = campo<QComboBox>(f, "cmbNumeroDocumento");
        lista->setFocus();
        // One step down from the first entry is enough: the change itself opens the two fields and
        // moves the focus, without a Tab.
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_EQ(lista->currentText(), QStringLiteral("Uguale a"));
        EXPECT_TRUE(numero->isEnabled());
        EXPECT_TRUE(serie->hasFocus());
        QTest::keyClicks(serie, QStringLiteral("a"));
        // The text is read after the focus has left, so it does not matter whether the capital is
        // made while typing or on leaving.
        QTest::keyClick(serie, Qt::Key_Backtab);
        EXPECT_EQ(serie->text(), QStringLiteral("A"));
        EXPECT_TRUE(numero->hasFocus());
        // The letter is dropped and the digits around it stay, so "1x2" gives 12.
        QTest::keyClicks(numero, QStringLiteral("1x2"));
        EXPECT_EQ(numero->text(), QStringLiteral("12"));
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca fatture/note credito"));
            // Number 12 alone would list two invoices; series A leaves one, which is the row that
            // Return takes.
            EXPECT_EQ(chiaviElencate(w, 9), QStringList{QStringLiteral("12    A")});
            QTest::keyClick(griglia(w), Qt::Key_Return);
        });
        QTest::keyClick(numero, Qt::Key_Return);
    });
    const DocumentoScelto k = r.F4DocVe(QString(), parametri(), QStringLiteral("F"));
    EXPECT_TRUE(k.scelto());
    EXPECT_EQ(k.Numero, 12);
    EXPECT_EQ(k.Serie, QStringLiteral("A"));
    EXPECT_EQ(k.KeyDoc, QStringLiteral("12    A"));
}

// A list set back to "Tutti" greys and empties its fields, so a series typed before no longer
// filters. The filter tool shows the window again as just loaded; Esc in the result window
// chooses nothing.
TEST_P(RicercaDocumenti, TuttiSvuotaICampiERiattivaFiltriRiparte)
{
    clsRicerca r;
    // Set by the second filter window and checked at the end; otherwise a filter tool that opened
    // nothing would go unnoticed. The handlers can hold it by reference because they run before
    // F4DocVe returns.
    bool secondaVolta = false;
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [&secondaVolta](QWidget *f) {
        auto *lista = campo<QComboBox>(f, "cmbNumeroDocumento");
        auto *serie = campo<QLineEdit>(f, "txtSerie");
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClicks(serie, QStringLiteral("A"));
        // Choosing an entry moved the focus to the series, so the list gets it back before the
        // step up.
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Up);
        EXPECT_EQ(lista->currentText(), QStringLiteral("Tutti"));
        EXPECT_FALSE(serie->isEnabled());
        EXPECT_EQ(serie->text(), QString());
        auto *cau = campo<QComboBox>(f, "cmbCauMag");
        cau->setFocus();
        QTest::keyClick(cau, Qt::Key_Down);
        auto *causale = campo<QLineEdit>(f, "txtCodiceCausale");
        EXPECT_TRUE(causale->hasFocus());
        QTest::keyClicks(causale, QStringLiteral("10"));
        quandoAppare(QStringLiteral("frmLookup"), [&secondaVolta](QWidget *w) {
            // The typed 10 becomes 010, the reason of invoices 7 and 12 A. Had series A still
            // counted, invoice 7 would be missing.
            EXPECT_EQ(chiaviElencate(w, 9), (QStringList{QStringLiteral("7     "), QStringLiteral("12    A")}));
            quandoAppare(QStringLiteral("frmFiltriDocVe"), [&secondaVolta](QWidget *f2) {
                secondaVolta = true;
                EXPECT_EQ(campo<QComboBox>(f2, "cmbCauMag")->currentText(), QStringLiteral("Tutti"));
                EXPECT_EQ(campo<QLineEdit>(f2, "txtCodiceCausale")->text(), QString());
                quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w2) {
                    // With the filters back at their start the four stored invoices are listed
                    // again.
                    EXPECT_EQ(chiaviElencate(w2, 9).size(), 4);
                    QTest::keyClick(griglia(w2), Qt::Key_Escape);
                });
                QTest::keyClick(campo<QComboBox>(f2, "cmbCauMag"), Qt::Key_Return);
            });
            auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
            // The click goes to the button the toolbar made for the action, so the button is
            // tested and not just the action behind it.
            for (QAction *a : barra->actions())
                if (a->objectName() == QLatin1String("mnuFiltri"))
                    QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
        });
        // Enter confirms what is typed: the reason gets its three digits.
        QTest::keyClick(causale, Qt::Key_Return);
    });
    // Esc in the second result window ends the whole call; it does not lead back to the first one.
    EXPECT_FALSE(r.F4DocVe(QString(), parametri(), QStringLiteral("F")).scelto());
    EXPECT_TRUE(secondaVolta);
}

// A counterpart with letters blocks OK; digits are padded to six on confirming; Esc does not
// close the filter window, its close box confirms nothing (every header is listed).
TEST_P(RicercaDocumenti, ControparteEChiusura)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [](QWidget *f) {
        auto *lista = campo<QComboBox>(f, "cmbControparte");
        auto *cliente = campo<QLineEdit>(f, "txtCodiceCliente");
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_TRUE(cliente->hasFocus());
        QTest::keyClicks(cliente, QStringLiteral("ros"));
        // A window that is still visible after the click is the sign that OK was refused.
        QTest::mouseClick(campo<QPushButton>(f, "cmdOk"), Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        cliente->clear();
        QTest::keyClicks(cliente, QStringLiteral("100"));
        QTest::keyClick(cliente, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            // The typed 100 is searched as 000100, the customer of invoices 7 and 12 A.
            EXPECT_EQ(chiaviElencate(w, 9), (QStringList{QStringLiteral("7     "), QStringLiteral("12    A")}));
            QTest::keyClick(griglia(w), Qt::Key_Escape);
        });
        QTest::keyClick(cliente, Qt::Key_Return);
        EXPECT_EQ(cliente->text(), QStringLiteral("000100"));
    });
    EXPECT_FALSE(r.F4DocVe(QString(), parametri(), QStringLiteral("F")).scelto());

    quandoAppare(QStringLiteral("frmFiltriDocVe"), [](QWidget *f) {
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca ordini a fornitori"));
            EXPECT_EQ(chiaviElencate(w, 10), QStringList{QStringLiteral("5     ")});
            QTest::keyClick(griglia(w), Qt::Key_Return);
        });
        // Closing the window still runs the search, without any filter, so the one stored order is
        // listed and can be chosen.
        f->close();
    });
    const DocumentoScelto k = r.F4DocVe(QString(), parametri(), QStringLiteral("O"));
    EXPECT_EQ(k.Numero, 5);
    // Nothing follows the six places of "5     ", so the series is empty.
    EXPECT_EQ(k.Serie, QString());
}

// A wrong date is refused with the lookup's message and keeps the focus; a right one filters.
TEST_P(RicercaDocumenti, DataVerificataAllUscita)
{
    // Declared ahead of the windows so that it outlives them: the handler asks it whether the
    // message was shown.
    AvvisiScriptati avvisi;
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [&avvisi](QWidget *f) {
        auto *lista = campo<QComboBox>(f, "cmbDataDocumento");
        auto *data = campo<QLineEdit>(f, "txtDataDocumentoRif");
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_TRUE(data->hasFocus());
        data->setCursorPosition(0);
        // Only the digits are typed, without separators: 31022026 is 31/02/2026, a day that does
        // not exist.
        QTest::keyClicks(data, QStringLiteral("31022026"));
        QTest::keyClick(data, Qt::Key_Tab);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Data errata.")));
        EXPECT_TRUE(data->hasFocus());
        // Typing starts again at the first position, so that the eight new digits take the place
        // of the refused ones.
        data->setCursorPosition(0);
        QTest::keyClicks(data, QStringLiteral("11032026"));
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            // The list stands on equal, and only the invoice 12 without a series is dated 11 March
            // 2026.
            EXPECT_EQ(chiaviElencate(w, 9), QStringList{QStringLiteral("12    ")});
            QTest::keyClick(griglia(w), Qt::Key_Escape);
        });
        QTest::keyClick(data, Qt::Key_Return);
    });
    EXPECT_FALSE(r.F4DocVe(QString(), parametri(), QStringLiteral("F")).scelto());
}

// TEST_P bodies need an instantiation by fixture name in order to run; the plain DocumentoScelto
// test does not.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaDocumenti);

} // namespace ricerca_documenti
