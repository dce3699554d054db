/*
 * Drives the due-dates window of a sales document through simulated clicks and keys, checking both
 * what it displays and what the register holds afterwards. The fixture posts an invoice through
 * one connection, then opens the window on the session's connection to the same data. Most cases
 * follow the same path: post, open, choose rows, press a button, then compare the grid, the total
 * boxes and the row count. Answers to questions are queued before the press that raises them, and
 * handlers for modal windows are armed before the click that opens them.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Formattazione.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/ScadenzePerDocumento.h"
#include "documents/frmScadenzeDocumento.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "core/ui/ControlliForm.h"
#include "receivables/Scadenza.h"
#include "receivables/ui/PadreEffetto.h"

#include <QComboBox>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// A posted invoice of 110.00 (exempt VAT) on terms "RB" in three instalments, shown in the
// due-dates window as the print opens it; the window works on the session's connection.
class FinestraScadenzeTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that call, not this one. Without
        // this check the lines below would run on a fixture that was never completed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The cases count the rows of Scadenziario and expect the first instalment posted to be
        // number 1, so rows left by earlier work would upset both.
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("RB3")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30/60/90")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Numero Rate"), 3},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")}}));
        Sessione &s = Sessione::corrente();
        // The session is closed before it is opened on this fixture's parameters, so whatever
        // connection it held before is dropped and the window reads the data prepared through db.
        s.database().chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
    }
    void TearDown() override
    {
        // The window works on the session's connection, so it is destroyed before that connection
        // closes. The base fixture is taken down last.
        m_finestra.reset();
        Sessione::corrente().database().chiudi();
        ProvaDocumenti::TearDown();
    }

    // The invoice saved and posted, as the first print leaves it.
    std::unique_ptr<DocumentoVendita> registrato(Valuta acconto)
    {
        // The checks in here are EXPECT and not ASSERT because ASSERT returns without a value and
        // does not compile in a function that returns something. A failed step is reported and the
        // function goes on.
        auto d = documento(QStringLiteral("FATTURA"));
        EXPECT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        // The header is written after the reason and the counterpart have been applied, so these
        // values replace anything those two calls put there.
        auto &t = d->testata();
        t.data = QDate(2024, 1, 15);
        t.codicePagamento = QStringLiteral("RB3");
        t.acconto = acconto;
        t.scontoCliente = 0;
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 110, QStringLiteral("015"))));
        // Number 0 with an empty series must be taken as a new document before it is saved. The
        // instalments are posted last, from the saved document.
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        EXPECT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(AggiornaScadenziario(db, *d).riuscita);
        return d;
    }

    // Shows the window on a posted document: header first, then the state of its fields, then the
    // rows found by the document's key. The returned pointer is owned by m_finestra and is valid
    // until that is reset or another window is opened.
    frmScadenzeDocumento *apri(const DocumentoVendita &d)
    {
        m_finestra = std::make_unique<frmScadenzeDocumento>();
        frmScadenzeDocumento *w = m_finestra.get();
        const TestataScadenzeDocumento t = TestataScadenzeDaDocumento(Sessione::corrente().database(), d);
        w->ImpostaValoriCampiTestata(t);
        w->ImpostaStatoCampoTestata(true);
        w->CaricaScadenze(t.chiave());
        w->show();
        // Simulated keys and focus changes need an active window, so the helper waits for
        // activation before handing it over.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // The lookup goes by object name, and the helpers use the result without testing it, so the
    // names given here must match those in the window.
    static QTableView *griglia(QWidget *w) { return w->findChild<QTableView *>(QStringLiteral("vsScadenze")); }
    static QString testo(QWidget *w, const char *nome)
    {
        return w->findChild<QLineEdit *>(QString::fromLatin1(nome))->text();
    }
    // Gives one string per row from the first four columns, such as
    // "Ric.Bancaria|15/02/2024|33,34|0,00": label, due date, amount and amount paid, as displayed.
    static QStringList celle(QWidget *w)
    {
        QStringList righe;
        const QAbstractItemModel *m = griglia(w)->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < 4; ++k)
                c << m->index(r, k).data().toString();
            righe << c.join(QLatin1Char('|'));
        }
        return righe;
    }
    static void premi(QWidget *w, const char *pulsante)
    {
        QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(pulsante)), Qt::LeftButton);
        // Lets events queued by the click run before the caller looks at the result.
        QCoreApplication::processEvents();
    }
    // Rows `da` to `a` chosen as a user does: a click on the first, Shift+Down to the last.
    static void scegli(QWidget *w, int da, int a)
    {
        QTableView *g = griglia(w);
        // Item views take mouse input on their viewport, so the click goes there, at the centre of
        // column 1. With da = 1 and a = 3, the click picks row 1 and two Shift+Down extend the
        // choice to rows 2 and 3.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(da, 1)).center());
        for (int r = da; r < a; ++r)
            QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    }
    // Counts in the database and not in the grid, so a refusal or a rollback is checked against
    // what is really stored.
    int scadenze() { return contaRighe(db, QStringLiteral("Scadenziario")); }

    std::unique_ptr<frmScadenzeDocumento> m_finestra;
};

// The posted rows listed with their labels and totals; a settled deposit, or an instalment in a
// bank list, cannot be deleted; nothing is generated over rows already there.
TEST_P(FinestraScadenzeTest, ElencaERifiutaLeScadenzeElaborate)
{
    // A deposit of 10 adds a settled row of its own: 110 less 10 leaves 100 to divide by three,
    // and the document gets four rows in total.
    const auto d = registrato(Valuta::daIntero(10));
    QWidget *w = apri(*d);
    // 100 / 3 rounds to 33,33 and the first instalment takes the missing cent, 33,34. The due
    // dates keep the 15th of the following months: 30 days counted singly from 15/01 would give
    // 14/02. The rows are joined into one string so that a failure prints them readably.
    EXPECT_EQ(celle(w).join(QLatin1Char('/')).toStdString(),
              (QStringList{QStringLiteral("Contanti|15/01/2024|10,00|10,00"),
                           QStringLiteral("Ric.Bancaria|15/02/2024|33,34|0,00"),
                           QStringLiteral("Ric.Bancaria|15/03/2024|33,33|0,00"),
                           QStringLiteral("Ric.Bancaria|15/04/2024|33,33|0,00")})
                  .join(QLatin1Char('/'))
                  .toStdString());
    // 10,00 + 33,34 + 33,33 + 33,33 = 110,00. The difference compares this total with the
    // document's, so the 10,00 already paid does not enter into it.
    EXPECT_EQ(testo(w, "txtTotaleScadenze"), QStringLiteral("110,00"));
    EXPECT_EQ(testo(w, "txtTotalePagato"), QStringLiteral("10,00"));
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("0,00"));
    EXPECT_EQ(testo(w, "txtRagCliente"), QStringLiteral("Ditta 000012"));
    EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("txtCodCliente"))->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("cmdIns"))->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("cmdVar"))->isEnabled());

    premi(w, "cmdGeneraScadenze");
    EXPECT_TRUE(avvisi.contiene(QString::fromUtf8(MessaggioScadenzeNonVuote)));
    EXPECT_EQ(scadenze(), 4);

    const QString elaborate = QStringLiteral("Una o più scadenze selezionate risultano già presentate in una "
                                             "distinta effetti oppure parzialmente pagate.\nImpossibile proseguire "
                                             "con la cancellazione.");
    // Row 0 is the settled deposit and row 1 is still free. One settled row is enough to refuse
    // the whole choice, so row 1 must survive too.
    scegli(w, 0, 1);
    premi(w, "cmdCanc");
    EXPECT_TRUE(avvisi.contiene(elaborate));
    EXPECT_EQ(scadenze(), 4);

    // Presented by another workstation after the window listed it: refused inside the deletion.
    avvisi.azzera();
    // The amount 33.34 belongs to the first instalment alone, so the update marks just grid row 1.
    // It goes straight to the database, and the window's list still shows the row as it was.
    esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Distinta\" = 1 WHERE \"Importo Scadenza\" = ?"),
           {Valuta::daDouble(33.34).perDb()});
    // Rows 2 and 3 could be deleted by themselves. They must remain because row 1 fails the check,
    // which here comes after the user has answered Yes.
    scegli(w, 1, 3);
    avvisi.rispondi(Avvisi::Risposta::Si);
    premi(w, "cmdCanc");
    // The messages were cleared before this attempt, so finding the text again proves a second
    // refusal and not the first one.
    EXPECT_TRUE(avvisi.contiene(elaborate));
    EXPECT_EQ(scadenze(), 4);
}

// Deleting chosen rows and generating run in one transaction each; the window closes without a
// question only when the instalments add up to the document.
TEST_P(FinestraScadenzeTest, EliminaGeneraEChiudeInQuadratura)
{
    const auto d = registrato(Valuta());
    QWidget *w = apri(*d);
    ASSERT_EQ(celle(w).size(), 3);

    // The choice of rows outlives the answer No: the second press of cmdCanc deletes the same
    // three rows without choosing them again.
    scegli(w, 0, 2);
    avvisi.rispondi(Avvisi::Risposta::No);
    premi(w, "cmdCanc");
    EXPECT_EQ(scadenze(), 3);
    avvisi.rispondi(Avvisi::Risposta::Si);
    premi(w, "cmdCanc");
    EXPECT_EQ(scadenze(), 0);
    EXPECT_TRUE(celle(w).isEmpty());
    // With no instalments left, the difference is the whole total to be paid, 110,00 less 0.
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("110,00"));

    // The balance question answered No keeps the window open.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Manca quadratura, il totale delle scadenze è diverso dal totale da "
                                               "pagare.\nSi desidera proseguire ugualmente?")));
    EXPECT_TRUE(w->isVisible());

    // A statement failing half-way leaves the register as it was.
    ImpostaGuastoDiProva([n = 0](const QString &sql) mutable {
        return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
               && sql.contains(QLatin1String("Scadenziario"), Qt::CaseInsensitive) && ++n == 2;
    });
    premi(w, "cmdGeneraScadenze");
    ImpostaGuastoDiProva({});
    // Zero rows, and not one, shows that the first insert was undone together with the failed
    // second.
    EXPECT_EQ(scadenze(), 0);
    EXPECT_TRUE(celle(w).isEmpty());

    premi(w, "cmdGeneraScadenze");
    // 110 / 3 rounds to 36,67 and three of those would make 110,01, so the first instalment gives
    // up the cent: 36,66 + 36,67 + 36,67 = 110,00.
    EXPECT_EQ(celle(w).join(QLatin1Char('/')).toStdString(),
              (QStringList{QStringLiteral("Ric.Bancaria|15/02/2024|36,66|0,00"),
                           QStringLiteral("Ric.Bancaria|15/03/2024|36,67|0,00"),
                           QStringLiteral("Ric.Bancaria|15/04/2024|36,67|0,00")})
                  .join(QLatin1Char('/'))
                  .toStdString());
    EXPECT_EQ(scadenze(), 3);
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("0,00"));

    avvisi.azzera();
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    // Escape must have closed the window without asking: with the difference at 0,00 no message
    // may have been recorded since the clearing above.
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

// An invoice in dollars: the window shows its rate whole, and the instalments it generates again
// carry that rate, as the print's posting wrote it.
TEST_P(FinestraScadenzeTest, CambioDellaValutaNelleScadenzeGenerate)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Valute"),
                              {{QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                               {QStringLiteral("Descrizione valuta"), QStringLiteral("Dollaro USA")},
                               {QStringLiteral("Numero decimali valuta"), 2},
                               {QStringLiteral("Flag valuta EMU"), 0},
                               {QStringLiteral("Cambio"), 1.0856}}));
    auto d = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    auto &t = d->testata();
    t.data = QDate(2024, 1, 15);
    t.codicePagamento = QStringLiteral("RB3");
    t.valuta = QStringLiteral("02");
    // The rate is set on the document itself as well as in the currency table, with the same value
    // in both places.
    t.cambio = 1.0856;
    t.scontoCliente = 0;
    ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 110, QStringLiteral("015"))));
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    ASSERT_TRUE(AggiornaScadenziario(db, *d).riuscita);
    // Reads the rate of the stored rows, in whatever order they come. This does no harm, since the
    // three expected values are equal.
    const auto cambi = [this] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Cambio\" FROM \"Scadenziario\""), {}));
        QList<double> c;
        while (q.next())
            c << q.valore(0).toDouble();
        return c;
    };
    // The doubles are compared exactly, so a rate rounded on its way into the database would fail
    // here, before the window is involved.
    ASSERT_EQ(cambi(), (QList<double>{1.0856, 1.0856, 1.0856}));

    QWidget *w = apri(*d);
    EXPECT_EQ(w->findChild<CambioBox *>(QStringLiteral("txtCambio"))->Text(), FormattaCambio(1.0856));
    // Instalments and total both in dollars: they balance.
    EXPECT_EQ(testo(w, "txtTotaleScadenze"), QStringLiteral("110,00"));
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("0,00"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    scegli(w, 0, 2);
    premi(w, "cmdCanc");
    // The register must be empty before generating: over existing rows the window refuses, and the
    // rates read next would still be those of the first posting.
    ASSERT_EQ(scadenze(), 0);
    premi(w, "cmdGeneraScadenze");
    EXPECT_EQ(cambi(), (QList<double>{1.0856, 1.0856, 1.0856}));
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("0,00"));
    avvisi.azzera();
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

// "Nuova" opens the instalment window on the document (counterpart, number, date, total
// filled in) under the next number; "Varia" changes the current instalment; the list and the
// totals follow each save.
TEST_P(FinestraScadenzeTest, NuovaEVariaDallaFinestraEffetto)
{
    const auto d = registrato(Valuta());
    QWidget *w = apri(*d);
    ASSERT_EQ(celle(w).size(), 3);
    scegli(w, 0, 2);
    avvisi.rispondi(Avvisi::Risposta::Si);
    premi(w, "cmdCanc");
    ASSERT_TRUE(celle(w).isEmpty());

    // Types into a field as a user would: the old text is selected so that the keys replace it,
    // and Tab leaves the field so that it takes the value. ASSERT_NE leaves just this lambda, not
    // the test that calls it.
    const auto digita = [](QWidget *f, const char *nome, const QString &t) {
        QLineEdit *e = casellaDi(f->findChild<QWidget *>(QString::fromLatin1(nome)));
        ASSERT_NE(e, nullptr) << nome;
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, t);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // The handler is armed before cmdIns is pressed, because that click does not return until the
    // instalment window has closed. It can therefore use the test's locals by reference.
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *f) {
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("txtCodiceCliente"))->text(), QStringLiteral("000012"));
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"))->text(),
                  QStringLiteral("Ditta 000012"));
        // The posting used numbers 1 to 3. Deleting those rows does not free their numbers, so the
        // next one is 4.
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("txtNumeroProgressivo"))->text(), QStringLiteral("4"));
        digita(f, "txtDataScadenza", QStringLiteral("30042024"));
        digita(f, "txtImportoScadenza", QStringLiteral("110"));
        // After the last Tab the focus is on another field, so Return goes to whichever widget
        // holds it and confirms the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(w, "cmdIns");
    // The entry typed by hand shows "Rimessa diretta", while the posted rows of this document show
    // "Ric.Bancaria". Its 110,00 covers the document, so the difference is back to zero.
    EXPECT_EQ(celle(w), QStringList{QStringLiteral("Rimessa diretta|30/04/2024|110,00|0,00")});
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("0,00"));

    // cmdVar works on the current row. The list was refilled after the save, so the index is taken
    // afresh from the model.
    griglia(w)->setCurrentIndex(griglia(w)->model()->index(0, 0));
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *f) {
        digita(f, "txtImportoScadenza", QStringLiteral("100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(w, "cmdVar");
    EXPECT_EQ(celle(w), QStringList{QStringLiteral("Rimessa diretta|30/04/2024|100,00|0,00")});
    // 110,00 less the changed amount of 100,00 leaves 10,00. The register still counts one row, so
    // the change updated the entry and did not add another.
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("10,00"));
    EXPECT_EQ(scadenze(), 1);
}

// Opened from the due-date manager, a delete takes the rows out of the manager's totals and
// grid as well, once they are gone from the register.
TEST_P(FinestraScadenzeTest, EliminazioneAggiornaIlPadre)
{
    // Stands in for the manager and records each call as a short text: "I" and the number for an
    // insertion, the sign and the number for a change of totals, "R" and the number for a removal.
    struct PadreFinto final : PadreEffetto
    {
        QStringList chiamate;
        void InserisciRigo(const Scadenza &s) override { chiamate << QStringLiteral("I%1").arg(s.numero); }
        void AggiornaTotali(QChar segno, const Scadenza &s) override { chiamate << segno + QString::number(s.numero); }
        void RimuoviRigo(qint32 numero) override { chiamate << QStringLiteral("R%1").arg(numero); }
    } padre;
    const auto d = registrato(Valuta());
    auto *w = static_cast<frmScadenzeDocumento *>(apri(*d));
    // From here the window holds a pointer to padre, a local of this test.
    w->ApriDaGestione(&padre);
    // Entering the currency ends the key, as the user's Tab through the key does.
    w->findChild<QWidget *>(QStringLiteral("txtCodValuta"))->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(celle(w).size(), 3);
    scegli(w, 0, 1);
    avvisi.rispondi(Avvisi::Risposta::Si);
    premi(w, "cmdCanc");
    EXPECT_EQ(celle(w).size(), 1);
    QStringList chiamate = padre.chiamate;
    EXPECT_EQ(chiamate.size(), 4);
    // The order of the calls is not part of what is checked, so they are sorted. Deleting
    // instalments 1 and 2 must give one subtraction and one removal for each, four calls in all,
    // and no insertion.
    chiamate.sort();
    EXPECT_EQ(chiamate, (QStringList{"-1", "-2", "R1", "R2"}));
    EXPECT_EQ(scadenze(), 1);
    // The window is a member of the fixture and would outlive padre, so it is destroyed here while
    // the object it points to still exists.
    m_finestra.reset();
}

// Opened empty from the due-date manager's "Genera scadenze", the document's key typed: its total
// takes cents as typed, in the account currency, before any currency was entered.
TEST_P(FinestraScadenzeTest, TotaleConICentesimiDopoLaChiaveDigitata)
{
    m_finestra = std::make_unique<frmScadenzeDocumento>();
    frmScadenzeDocumento *w = m_finestra.get();
    // No manager is passed, and nothing is deleted in this case. The header stays open for typing,
    // unlike in the windows opened by apri().
    w->ApriDaGestione(nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const auto digita = [w](const char *nome, const QString &t) {
        QLineEdit *e = casellaDi(w->findChild<QWidget *>(QString::fromLatin1(nome)));
        ASSERT_NE(e, nullptr) << nome;
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, t);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // The key is typed in the order customer, date, number, series. Each Tab moves on as it would
    // for the user, and the empty series ends the key.
    digita("txtCodCliente", QStringLiteral("000012"));
    digita("txtDataDocumento", QStringLiteral("15012024"));
    digita("txtNumeroDocumento", QStringLiteral("7"));
    // Past the series the key is complete and the focus goes on to the terms.
    digita("txtSerie", QString());
    ASSERT_EQ(QApplication::focusWidget(), w->findChild<QWidget *>(QStringLiteral("txtCodicePagamento")));
    digita("txtImportoDocumento", QStringLiteral("314,76"));
    // No instalment exists for this key, so the difference equals the typed total. A field that
    // dropped the decimals would show 314,00 or another amount here.
    EXPECT_EQ(testo(w, "txtDiffQuadratura"), QStringLiteral("314,76"));
    // Destroyed directly and not with Escape, which on a document out of balance brings up the
    // question about the difference.
    m_finestra.reset();
}

} // namespace

// A TEST_P body runs only for the parameters an instantiation supplies, so the fixture needs this
// line for its cases to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraScadenzeTest);
