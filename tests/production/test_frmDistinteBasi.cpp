#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/Sessione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ui/ControlliForm.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "production/DistinteBasi.h"
#include "production/frmDistinteBasi.h"
#include "rules/DistinteBase.h"
#include "support/AttesaModale.h"
#include "support/EsportaGriglia.h"
#include "support/LettereEtichette.h"
#include "warehouse/TerminaleBarcode.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class DistinteBasiTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *c : {"P", "S", "A", "B", "C", "D", "E", "F", "G"})
            articolo(QString::fromLatin1(c), QStringLiteral("Articolo ") + QString::fromLatin1(c), QStringLiteral("PZ"));
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
        for (const char *n : {"01", "02"})
            eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") "
                                    "VALUES (?, 'Listino')"),
                     {QString::fromLatin1(n)});
        eseguiOk(
            QStringLiteral("INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", \"Descrizione "
                           "Scheda\", \"Codice centro\", \"ID Lavorazione\", \"Quantità\") VALUES ('SC1', 0, "
                           "'Montaggio', 'TOR', 'T1', 1)"));
    }
    // A stored bill: its components with quantity 1, row 1 carrying the creation date.
    void distinta(const QString &codice, const QStringList &componenti)
    {
        for (int n = 1; n <= componenti.size(); ++n)
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice "
                         "componente\", \"Unità di Misura\", \"Quantità\", \"Tipo valorizzazione\", \"Tipo "
                         "scarico\", \"Sfrido\", \"Data creazione\") VALUES (?, ?, ?, 'PZ', 1, 'S', 'S', 'N', ?)"),
                     {codice, n, componenti.at(n - 1), n == 1 ? QVariant(QDate(2024, 3, 15)) : QVariant()});
    }
    QStringList righeDistinte()
    {
        return fotografia(QStringLiteral("Distinte basi"),
                          {QStringLiteral("Codice distinta"),
                           QStringLiteral("Numero riga"),
                           QStringLiteral("Codice componente"),
                           QStringLiteral("Quantità"),
                           QStringLiteral("Percentuale ricarico"),
                           QStringLiteral("Tipo valorizzazione"),
                           QStringLiteral("Tipo scarico"),
                           QStringLiteral("Sfrido"),
                           QStringLiteral("Codice scheda lavorazione"),
                           QStringLiteral("Percentuale ricarico globale")});
    }
    frmDistinteBasi *apriDistinta(const QString &codice)
    {
        auto *w = apriFinestra<frmDistinteBasi>();
        auto *c = campo(w, "txtCodiceDistinta");
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
        return w;
    }
    // A component row typed and inserted; the combos moved down from their first entry.
    void componente(frmDistinteBasi *w,
                    const QString &codice,
                    const QString &quantita,
                    int valorizzazione = 0,
                    int scarico = 0,
                    int sfrido = 0)
    {
        auto *c = campo(w, "txtCodComponente");
        c->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), quantita);
        const QList<std::pair<const char *, int>> combo{{"cmbTipoValorizzazione", valorizzazione},
                                                        {"cmbTipoScarico", scarico},
                                                        {"cmbSfrido", sfrido}};
        for (const auto &[nome, giu] : combo) {
            auto *x = campo<QComboBox>(w, nome);
            x->setFocus(Qt::MouseFocusReason);
            for (int i = 0; i < giu; ++i)
                QTest::keyClick(x, Qt::Key_Down);
        }
        QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    }
    static QStringList codici(QTableWidget *g)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, 0)->text();
        return l;
    }
};

// A new bill by keys: today's date proposed, the header fields checked, one row for each
// value kind (the four codes and both price lists), unload kind and scrap flag, the refusals
// of row entry, the insert before a selected inner row; Enter writes rows 1 to n with the
// header on row 1 only.
TEST_P(DistinteBasiTest, NuovaDistintaConOgniVoce)
{
    auto *w = apriDistinta(QStringLiteral("p"));
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("P"));
    EXPECT_EQ(campo(w, "txtDescrizioneDistinta")->text(), QStringLiteral("Articolo P"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCreazione")->data(), QDate::currentDate());
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_TRUE(w->variato());
    auto *val = campo<QComboBox>(w, "cmbTipoValorizzazione");
    ASSERT_EQ(val->count(), 6);
    EXPECT_EQ(val->itemText(5), QStringLiteral("Prz Listino 02"));

    auto *scheda = campo(w, "txtCodiceSchedaLav");
    scheda->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(scheda, QStringLiteral("zz"));
    QTest::keyClick(scheda, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
    EXPECT_EQ(QApplication::focusWidget(), scheda);
    scheda->clear();
    QTest::keyClicks(scheda, QStringLiteral("sc1"));
    QTest::keyClick(scheda, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizioneSchedaLav")->text(), QStringLiteral("Montaggio"));
    auto *ric = campo(w, "txtPercRicaricoGlobale");
    for (const auto &[testo, titolo] : {std::pair{"150", "Attenzione"}, std::pair{"-5", "Distinte basi"}}) {
        avvisi.azzera();
        ric->setFocus(Qt::MouseFocusReason);
        ric->selectAll();
        QTest::keyClicks(ric, QString::fromLatin1(testo));
        QTest::keyClick(ric, Qt::Key_Tab);
        ASSERT_EQ(avvisi.voci.size(), 1) << testo;
        EXPECT_EQ(avvisi.voci.first().testo, QStringLiteral("Valore errato."));
        EXPECT_EQ(avvisi.voci.first().titolo, QString::fromLatin1(titolo));
        EXPECT_EQ(QApplication::focusWidget(), ric);
    }
    ric->selectAll();
    QTest::keyClicks(ric, QStringLiteral("10"));
    QTest::keyClick(ric, Qt::Key_Tab);

    // Row entry refusals.
    auto *comp = campo(w, "txtCodComponente");
    avvisi.azzera();
    comp->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(comp, QStringLiteral("p"));
    QTest::keyClick(comp, Qt::Key_Tab);
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Impossibile inserire come componente una variante della stessa distinta!")));
    comp->clear();
    QTest::keyClicks(comp, QStringLiteral("nessuno"));
    QTest::keyClick(comp, Qt::Key_Tab);
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Codice articolo non in archivio.\nPremere F4 per l'elenco degli articoli "
                                       "caricati, F3 per creare un nuovo articolo.")));
    comp->clear();
    QTest::keyClicks(comp, QStringLiteral(" a "));
    QTest::keyClick(comp, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("PZ"));
    avvisi.azzera();
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo<QuantitaBox>(w, "txtQuantità")->casella());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,5"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);

    componente(w, QStringLiteral("b"), QStringLiteral("1"), 1, 1, 1);
    componente(w, QStringLiteral("c"), QStringLiteral("1"), 2, 2, 0);
    componente(w, QStringLiteral("d"), QStringLiteral("1"), 3);
    componente(w, QStringLiteral("e"), QStringLiteral("1"), 4);
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    EXPECT_EQ(codici(g), (QStringList{"A", "B", "C", "D", "E"}));
    g->selectRow(1);
    componente(w, QStringLiteral("f"), QStringLiteral("1"), 5);
    EXPECT_EQ(codici(g), (QStringList{"A", "F", "B", "C", "D", "E"}));
    g->selectRow(5);
    componente(w, QStringLiteral("g"), QStringLiteral("1"));
    EXPECT_EQ(codici(g), (QStringList{"A", "F", "B", "C", "D", "E", "G"}));

    avvisi.azzera();
    QTest::keyClick(campo(w, "txtCodComponente"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(righeDistinte(),
              (QStringList{"P|1|A|2.5|0|S|S|N|SC1|10",
                           "P|2|F|1|0|02|S|N||0",
                           "P|3|B|1|0|U|N|S||0",
                           "P|4|C|1|0|M|0|N||0",
                           "P|5|D|1|0|F|S|N||0",
                           "P|6|E|1|0|01|S|N||0",
                           "P|7|G|1|0|S|S|N||0"}));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Data creazione\" IS NOT NULL")), 1);
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceDistinta"));
}

// A stored bill: loaded unchanged, moved through with previous and next, a change restored,
// deleted with its question.
TEST_P(DistinteBasiTest, NavigazioneRipristinoCancellazione)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("S")});
    distinta(QStringLiteral("S"), {QStringLiteral("B")});
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(codici(g), (QStringList{"A", "S"}));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Articolo A"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCreazione")->Text(), QStringLiteral("15/03/2024"));
    EXPECT_FALSE(w->variato());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());

    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("S"));
    EXPECT_EQ(codici(g), QStringList{"B"});
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("P"));

    campo(w, "txtCodComponente")->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_TRUE(w->variato());
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_FALSE(w->variato());

    const QStringList altre = righeDistinte().filter(QRegularExpression(QStringLiteral("^S\\|")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?")));
    EXPECT_EQ(righeDistinte(), altre);
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceDistinta"));
}

// A stored bill only looked at: a row clicked, keys in its empty validity dates that change
// nothing, the grid exported: closing asks nothing. A validity date typed asks.
TEST_P(DistinteBasiTest, GuardareEdEsportareNonVaria)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("S")});
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_FALSE(w->variato());
    const QPoint seconda = g->visualRect(g->model()->index(1, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, seconda);
    EXPECT_FALSE(w->variato());
    for (const char *nome : {"txtDataInizioValidità", "txtDataFineValidità"}) {
        auto *d = campo<TextBoxDate>(w, nome);
        ASSERT_FALSE(d->data().isValid());
        d->casella()->setFocus(Qt::TabFocusReason);
        for (Qt::Key k : {Qt::Key_Home, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_End, Qt::Key_Backspace})
            QTest::keyClick(d->casella(), k);
        QTest::keyClick(d->casella(), Qt::Key_Tab);
        EXPECT_FALSE(w->variato()) << nome;
    }
    const QTemporaryDir cartella;
    const QString csv = cartella.path() + QStringLiteral("/distinta.csv");
    esportaGrigliaInCsv(g, seconda, csv);
    EXPECT_FALSE(w->variato());

    auto *fine = campo<TextBoxDate>(w, "txtDataFineValidità");
    fine->casella()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fine->casella(), QStringLiteral("31122030"));
    EXPECT_TRUE(w->variato());
    w->azzeraVariato();
}

// A component whose own bill reaches the edited one, directly or through two or five levels,
// is refused at insert and at replace with the path.
TEST_P(DistinteBasiTest, CicloRifiutatoAllInserimento)
{
    struct Caso
    {
        QList<std::pair<QString, QStringList>> distinte;
        QString percorso;
    };
    const Caso casi[] = {
        {{{"A", {"P"}}}, "P > A > P"},
        {{{"A", {"B"}}, {"B", {"P"}}}, "P > A > B > P"},
        {{{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}, {"D", {"E"}}, {"E", {"P"}}}, "P > A > B > C > D > E > P"},
    };
    for (const Caso &c : casi) {
        eseguiOk(QStringLiteral("DELETE FROM \"Distinte basi\""));
        for (const auto &[codice, componenti] : c.distinte)
            distinta(codice, componenti);
        avvisi.azzera();
        auto *w = apriDistinta(QStringLiteral("P"));
        componente(w, QStringLiteral("A"), QStringLiteral("1"));
        EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 0) << c.percorso.toStdString();
        EXPECT_TRUE(avvisi.testi().join(u'|').contains(c.percorso)) << avvisi.testi().join(u'|').toStdString();
        // Replacing a row with it is refused the same way.
        componente(w, QStringLiteral("G"), QStringLiteral("1"));
        campo<QTableWidget>(w, "vsMovimenti")->selectRow(0);
        auto *comp = campo(w, "txtCodComponente");
        comp->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(comp, QStringLiteral("A"));
        QTest::keyClick(comp, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        avvisi.azzera();
        QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
        EXPECT_TRUE(avvisi.testi().join(u'|').contains(c.percorso));
        EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->item(0, 0)->text(), QStringLiteral("G"));
        w->azzeraVariato();
        delete w;
    }
}

// Two workstations each add one half of a cycle: each row passes at entry, the first save
// stores its half, the second is refused inside its transaction with the path, writes
// nothing and keeps what was typed, so its window stays open on "Sì" to the closing question.
TEST_P(DistinteBasiTest, MetaCicloDaDueFinestre)
{
    auto *a = apriDistinta(QStringLiteral("A"));
    componente(a, QStringLiteral("B"), QStringLiteral("1"));
    auto *b = apriDistinta(QStringLiteral("B"));
    componente(b, QStringLiteral("A"), QStringLiteral("1"));
    ASSERT_EQ(campo<QTableWidget>(b, "vsMovimenti")->rowCount(), 1);
    ASSERT_TRUE(a->Salva_Record());
    const QStringList dopoA = righeDistinte();
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_FALSE(b->close());
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("B > A > B")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(righeDistinte(), dopoA);
    EXPECT_EQ(campo<QTableWidget>(b, "vsMovimenti")->rowCount(), 1);
    // Next after the refused save stays on the bill.
    avvisi.rispondi(Avvisi::Risposta::Si);
    b->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(b, "txtCodiceDistinta")->text(), QStringLiteral("B"));
    EXPECT_EQ(campo<QTableWidget>(b, "vsMovimenti")->rowCount(), 1);
    b->azzeraVariato();
}

// Two windows on one bill: the one that loaded first is asked before writing over the
// other's save, and No writes nothing.
TEST_P(DistinteBasiTest, DueFinestreSullaStessaDistinta)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A")});
    auto *prima = apriDistinta(QStringLiteral("P"));
    componente(prima, QStringLiteral("C"), QStringLiteral("1"));
    auto *seconda = apriDistinta(QStringLiteral("P"));
    componente(seconda, QStringLiteral("B"), QStringLiteral("1"));
    ASSERT_TRUE(seconda->Salva_Record());
    const QStringList dopo = righeDistinte();
    ASSERT_EQ(dopo.size(), 2);
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(prima->Salva_Record());
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("variato da un altro utente")));
    EXPECT_EQ(righeDistinte(), dopo);
    EXPECT_EQ(codici(campo<QTableWidget>(prima, "vsMovimenti")), (QStringList{"A", "C"}));
    prima->azzeraVariato();
}

// Failing any one statement of a bill's save or delete leaves the bills as they were.
TEST_P(DistinteBasiTest, GuastoInOgniIstruzione)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    distinta(QStringLiteral("S"), {QStringLiteral("A")});
    DistinteBasi m(Sessione::corrente().database());
    DistinteBasi::Testata t;
    t.scheda = QStringLiteral("SC1");
    DistinteBasi::Riga r;
    r.componente = QStringLiteral("S");
    r.quantita = 2;
    for (const bool elimina : {false, true}) {
        bool riuscito = false;
        for (int n = 1; n < 100 && !riuscito; ++n) {
            ASSERT_TRUE(m.carica(QStringLiteral("P"), 91));
            const QStringList prima = righeDistinte();
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = elimina ? m.elimina(QStringLiteral("P"))
                               : m.salvaDistinta(QStringLiteral("P"), t, {r, r}, 91) == AnagraficaBase::Esito::Salvato;
            ImpostaGuastoDiProva({});
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(righeDistinte(), prima) << "statement " << n;
            }
        }
        EXPECT_TRUE(riuscito);
    }
    EXPECT_EQ(righeDistinte(), QStringList{"S|1|A|1|0|S|S|N||0"});
}

// "Duplica" copies the shown bill onto another item through the dialog, and the editor then
// shows the copy with the source's header values and rows, the changes typed before dropped.
TEST_P(DistinteBasiTest, DuplicaDallEditor)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
    eseguiOk(
        QStringLiteral("UPDATE \"Distinte basi\" SET \"Codice scheda lavorazione\" = 'SC1', \"Percentuale ricarico "
                       "globale\" = 10 WHERE \"Numero riga\" = 1"));
    auto *w = apriDistinta(QStringLiteral("P"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    ASSERT_TRUE(w->variato());
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmDuplicaDistinta"), [](QWidget *d) {
        auto *da = campo(d, "txtDaCodiceArticolo");
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(da, QStringLiteral("P"));
        QTest::keyClick(da, Qt::Key_Tab);
        QTest::keyClicks(campo(d, "txtACodiceArticolo"), QStringLiteral("s"));
        QTest::keyClick(campo(d, "txtACodiceArticolo"), Qt::Key_Return);
    });
    w->strumento(QStringLiteral("mnuDuplica"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("S"));
    EXPECT_EQ(codici(campo<QTableWidget>(w, "vsMovimenti")), (QStringList{"A", "B"}));
    EXPECT_EQ(campo(w, "txtCodiceSchedaLav")->text(), QStringLiteral("SC1"));
    EXPECT_EQ(campo(w, "txtPercRicaricoGlobale")->text(), QStringLiteral("10,00"));
    EXPECT_FALSE(w->variato());
    EXPECT_EQ(righeDistinte().filter(QRegularExpression(QStringLiteral("^S\\|"))),
              (QStringList{"S|1|A|1|0|S|S|N|SC1|10", "S|2|B|1|0|S|S|N||0"}));
}

// "Duplica" onto an item that one of the bill's components contains is refused with the path,
// under the editor's caption: nothing written, the bill shown stays.
TEST_P(DistinteBasiTest, DuplicaCheChiudeUnCiclo)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
    distinta(QStringLiteral("B"), {QStringLiteral("S")});
    const QStringList prima = righeDistinte();
    auto *w = apriDistinta(QStringLiteral("P"));
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmDuplicaDistinta"), [](QWidget *d) {
        auto *da = campo(d, "txtDaCodiceArticolo");
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(da, QStringLiteral("P"));
        QTest::keyClick(da, Qt::Key_Tab);
        QTest::keyClicks(campo(d, "txtACodiceArticolo"), QStringLiteral("s"));
        QTest::keyClick(campo(d, "txtACodiceArticolo"), Qt::Key_Return);
    });
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuDuplica"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{MessaggioCicloCopia(QStringLiteral("S > B > S"))});
    EXPECT_EQ(righeDistinte(), prima);
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("P"));
}

// "Ripristina" reloads the bill and empties the row being typed: what was left there is no
// component to check against the bill (no warning when the focus moves on).
TEST_P(DistinteBasiTest, RipristinaSvuotaLaRigaInCorso)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *c = campo(w, "txtCodComponente");
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(c, QStringLiteral("p"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_TRUE(c->text().isEmpty());
    EXPECT_EQ(codici(campo<QTableWidget>(w, "vsMovimenti")), (QStringList{"A", "B"}));
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_FALSE(
        avvisi.contiene(QStringLiteral("Impossibile inserire come componente una variante della stessa distinta!")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(w->variato());
}

// The status bar follows the focus from field to field; the hint of a field the mouse rests on
// is kept from the window (the tool bar's own hints still go up).
TEST_P(DistinteBasiTest, BarraDiStatoSegueIlFocus)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A")});
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *c = campo(w, "txtCodComponente");
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(c, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *ricarico = campo(w, "txtPercentualeRicarico");
    ASSERT_EQ(QApplication::focusWidget(), ricarico);
    EXPECT_EQ(avvisi.ultimaBarraStato, ricarico->statusTip());

    struct Spia : QObject
    {
        int suggerimenti = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            suggerimenti += e->type() == QEvent::StatusTip;
            return false;
        }
    } spia;
    w->installEventFilter(&spia);
    QStatusTipEvent sotto(c->statusTip());
    QApplication::sendEvent(c, &sotto);
    EXPECT_EQ(spia.suggerimenti, 0) << "a field's hint under the mouse reaches no status bar";
    QStatusTipEvent strumento(QStringLiteral("Salva i dati"));
    QApplication::sendEvent(w->findChild<QToolBar *>(QStringLiteral("acbControlli")), &strumento);
    EXPECT_EQ(spia.suggerimenti, 1);
}

// A double click on a row copies it into the entry fields, every value kind to its combo entry
// (a price list by its number), the focus to the quantity; a list no longer stored is told and
// the rest still copied. The row stays in the grid until it is replaced.
TEST_P(DistinteBasiTest, DoppioClicCopiaLaRigaNeiCampi)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QList<std::pair<int, QVariantList>> valori{{1, {2.5, 10, "U", "N", "S"}},
                                                     {2, {1, 0, "02", "0", "N"}},
                                                     {3, {4, 0, "07", "S", "N"}}};
    for (const auto &[n, v] : valori)
        eseguiOk(QStringLiteral("UPDATE \"Distinte basi\" SET \"Quantità\" = ?, \"Percentuale ricarico\" = ?, \"Tipo "
                                "valorizzazione\" = ?, \"Tipo scarico\" = ?, \"Sfrido\" = ? WHERE \"Numero riga\" = ?"),
                 v + QVariantList{n});
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(g->rowCount(), 3);
    struct Caso
    {
        int riga;
        const char *codice, *quantita, *ricarico;
        int valorizzazione, scarico, sfrido;
        const char *avviso;
    };
    const Caso casi[] = {
        {0, "A", "2,500", "10,00", 1, 1, 1, nullptr},
        {1, "B", "1,000", "0,00", 5, 2, 0, nullptr},
        {2, "C", "4,000", "0,00", -1, 0, 0, "Listino 07\nCodice listino non più in archivio."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        avvisi.azzera();
        // The combos move first, so that the copy must set each one.
        for (const char *nome : {"cmbTipoValorizzazione", "cmbTipoScarico", "cmbSfrido"})
            campo<QComboBox>(w, nome)->setCurrentIndex(1);
        const QRect r = g->visualRect(g->model()->index(c.riga, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_EQ(campo(w, "txtCodComponente")->text(), QString::fromLatin1(c.codice));
        EXPECT_EQ(campo(w, "txtDesComponente")->text(), QStringLiteral("Articolo ") + QString::fromLatin1(c.codice));
        EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("PZ"));
        EXPECT_EQ(campo<QuantitaBox>(w, "txtQuantità")->Text(), QString::fromLatin1(c.quantita));
        EXPECT_EQ(campo(w, "txtPercentualeRicarico")->text(), QString::fromLatin1(c.ricarico));
        if (c.valorizzazione >= 0) {
            EXPECT_EQ(campo<QComboBox>(w, "cmbTipoValorizzazione")->currentIndex(), c.valorizzazione);
        }
        EXPECT_EQ(campo<QComboBox>(w, "cmbTipoScarico")->currentIndex(), c.scarico);
        EXPECT_EQ(campo<QComboBox>(w, "cmbSfrido")->currentIndex(), c.sfrido);
        EXPECT_EQ(avvisi.testi(), c.avviso ? QStringList{QString::fromUtf8(c.avviso)} : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), campo<QuantitaBox>(w, "txtQuantità")->casella());
    }
    EXPECT_EQ(codici(g), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(w->variato());
    // The copied row changed and put back in its place.
    const QPoint prima = g->visualRect(g->model()->index(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, prima);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, prima);
    auto *q = campo<QuantitaBox>(w, "txtQuantità")->casella();
    q->selectAll();
    QTest::keyClicks(q, QStringLiteral("3"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_EQ(codici(g), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("3,000"));
    EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("U"));
    EXPECT_TRUE(w->variato());
    w->azzeraVariato();
}

// By keyboard: Enter on a row of the grid copies it into the fields as the double click does,
// and neither saves nor leaves the bill; the quantity changed, the row put back and Enter
// saves the bill with it.
TEST_P(DistinteBasiTest, InvioSullaGrigliaCopiaLaRiga)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
    auto *w = apriDistinta(QStringLiteral("P"));
    // Each labelled field and each row command has a letter of its own.
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(BersagliLettera(w, QKeyCombination(Qt::Key_I)), QList<QWidget *>{campo<QPushButton>(w, "cmdIns")});
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(g->rowCount(), 2);
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("P"));
    EXPECT_EQ(campo(w, "txtCodComponente")->text(), QStringLiteral("B"));
    auto *q = campo<QuantitaBox>(w, "txtQuantità")->casella();
    ASSERT_EQ(QApplication::focusWidget(), q);
    q->selectAll();
    QTest::keyClicks(q, QStringLiteral("3"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_EQ(g->item(1, 4)->text(), QStringLiteral("3,000"));
    QTest::keyClick(campo(w, "txtCodComponente"), Qt::Key_Return);
    EXPECT_EQ(righeDistinte(), (QStringList{"P|1|A|1|0|S|S|N||0", "P|2|B|3|0|S|S|N||0"}));
}

// F3 on the bill code asks the program for another editor; on the component and on the sheet
// code it opens the items and the sheets windows linked to the field, with the code typed, and
// the code handed back lands in the field and passes its checks.
TEST_P(DistinteBasiTest, F3ApreLeFinestreCollegate)
{
    // The items window lives in another folder: a stand-in under its name.
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaArticoli"), [] {
        auto *a = new QWidget;
        a->setObjectName(QStringLiteral("frmAnagraficaArticoli"));
        a->setProperty("finestraCorvella", true);
        for (const char *nome : {"txtCodiceArticolo", "txtDescrizioneArticolo"})
            (new QLineEdit(a))->setObjectName(QString::fromLatin1(nome));
        return a;
    });
    QStringList comandi;
    RegistroFinestre::impostaEsecutoreComandi([&](const QString &c) { comandi << c; });
    auto *w = apriFinestra<frmDistinteBasi>();
    QTest::keyClick(campo(w, "txtCodiceDistinta"), Qt::Key_F3);
    RegistroFinestre::impostaEsecutoreComandi({});
    EXPECT_EQ(comandi, QStringList{QStringLiteral("mnuDistinteBasi")});
    auto *c = campo(w, "txtCodiceDistinta");
    QTest::keyClicks(c, QStringLiteral("P"));
    QTest::keyClick(c, Qt::Key_Tab);

    auto collegata = [](const char *nome) {
        for (QWidget *x : QApplication::topLevelWidgets())
            if (QWidget *f = x->objectName() == QLatin1String(nome)
                                 ? x
                                 : x->findChild<QWidget *>(QString::fromLatin1(nome)))
                if (Link::attivo(f))
                    return f;
        return static_cast<QWidget *>(nullptr);
    };
    auto *comp = campo(w, "txtCodComponente");
    comp->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(comp, QStringLiteral("zz"));
    QTest::keyClick(comp, Qt::Key_F3);
    QWidget *articoli = collegata("frmAnagraficaArticoli");
    ASSERT_NE(articoli, nullptr);
    EXPECT_EQ(Link::controllo(articoli, Link::CONTROLPADRE), comp);
    EXPECT_EQ(Link::controllo(articoli, Link::CONTROLFOCUSED), articoli->findChild<QWidget *>("txtDescrizioneArticolo"));
    EXPECT_EQ(articoli->property(Link::TEXTKEY1).toString(), QStringLiteral("zz"));
    // The items window takes the link, then hands back the item made there.
    ImpostaFormLink(articoli);
    auto *chiave = campo(articoli, "txtCodiceArticolo");
    EXPECT_EQ(chiave->text(), QStringLiteral("zz"));
    EXPECT_FALSE(w->isEnabled());
    chiave->setText(QStringLiteral("B"));
    RestituisciValoreLink(articoli, chiave);
    AbilitaFormPadre(articoli);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(comp->text(), QStringLiteral("B"));
    QTest::keyClick(comp, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDesComponente")->text(), QStringLiteral("Articolo B"));

    auto *scheda = campo(w, "txtCodiceSchedaLav");
    scheda->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(scheda, QStringLiteral("SC1"));
    QTest::keyClick(scheda, Qt::Key_F3);
    QWidget *schede = collegata("frmSchedeLavorazione");
    ASSERT_NE(schede, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(schede));
    EXPECT_EQ(Link::controllo(schede, Link::CONTROLPADRE), scheda);
    EXPECT_EQ(campo(schede, "txtCodLavorazione")->text(), QStringLiteral("SC1"));
    EXPECT_EQ(campo(schede, "txtDesLavorazione")->text(), QStringLiteral("Montaggio"));
    EXPECT_FALSE(w->isEnabled());
    scheda->clear();
    schede->findChild<QAction *>(QStringLiteral("mnuRitorno"))->trigger();
    QApplication::setActiveWindow(w);
    QTest::qWait(50);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(scheda->text(), QStringLiteral("SC1"));
    w->azzeraVariato();
}

// Rows given to and taken from another row grid: the source grid armed from its menu, its rows
// dropped on an editor typed in as the user types them (each with the typed row's checks and
// messages), nothing stored until the save; a drop on an editor still at its key is refused.
TEST_P(DistinteBasiTest, RigheTrasferiteTraDueGriglie)
{
    distinta(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("C"), QStringLiteral("B")});
    distinta(QStringLiteral("C"), {QStringLiteral("Q")});
    articolo(QStringLiteral("Q"), QStringLiteral("Articolo Q"), QStringLiteral("KG"));
    eseguiOk(QStringLiteral("UPDATE \"Distinte basi\" SET \"Quantità\" = 2.5 WHERE \"Codice distinta\" = 'P' AND "
                            "\"Numero riga\" = 1"));
    // The transfer window hands every row over.
    GrigliaTrasferimento::impostaApertura([](SorgenteTrasferimento &s, DestinazioneTrasferimento &d, QWidget *) {
        for (const RigaTrasferimento &r : s.righeDaTrasferire())
            d.inserisciRigaTrasferita(r, false);
    });
    auto *sorgente = apriDistinta(QStringLiteral("P"));
    auto *vista = campo<QTableWidget>(sorgente, "vsMovimenti")->viewport();
    auto voce = [vista](int giu) {
        QTimer::singleShot(0, [giu] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QStringLiteral("Trasferisci corpo"));
            // The first Down reaches the first entry.
            for (int i = 0; i <= giu; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), vista->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(vista, &e);
    };
    voce(0);
    EXPECT_EQ(vista->cursor().shape(), Qt::OpenHandCursor);
    voce(1);
    EXPECT_NE(vista->cursor().shape(), Qt::OpenHandCursor);
    voce(0);

    auto rilascia = [&](QWidget *destinazione) {
        DatiTrascinamentoRighe dati(sorgente);
        QWidget *v = campo<QTableWidget>(destinazione, "vsMovimenti")->viewport();
        QDragEnterEvent entra(QPoint(20, 20), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &entra);
        QDropEvent e(QPointF(20, 20), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    auto *chiusa = apriFinestra<frmDistinteBasi>();
    avvisi.azzera();
    rilascia(chiusa);
    EXPECT_EQ(avvisi.beep_, 1);
    EXPECT_EQ(campo<QTableWidget>(chiusa, "vsMovimenti")->rowCount(), 0);

    voce(0);
    auto *d = apriDistinta(QStringLiteral("Q"));
    avvisi.azzera();
    rilascia(d);
    auto *g = campo<QTableWidget>(d, "vsMovimenti");
    EXPECT_EQ(codici(g), (QStringList{"A", "B"}));
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("2,500"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("PZ"));
    const QString testi = avvisi.testi().join(u'|');
    EXPECT_TRUE(
        testi.contains(QStringLiteral("Impossibile inserire come componente una variante della stessa distinta!")))
        << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("Q > C > Q"))) << testi.toStdString();
    EXPECT_NE(vista->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(d->variato());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'Q'")), 0);
    QTest::keyClick(campo(d, "txtCodComponente"), Qt::Key_Return);
    EXPECT_EQ(righeDistinte().filter(QRegularExpression(QStringLiteral("^Q\\|"))),
              (QStringList{"Q|1|A|2.5|0|S|S|N||0", "Q|2|B|1|0|S|S|N||0"}));
    GrigliaTrasferimento::impostaApertura({});
}

// The rows of a reading file whose lines end as `fine`: a barcode, a three-letter code the
// archive lacks with its quantity right-aligned in columns 48-50, a 28-character code sought by
// its first 25, a line with no code, a quantity 0, the bill's own code, a code with a control
// character; the grid then exported as the spreadsheet file.
TEST_P(DistinteBasiTest, RigheDaFileLettureEdEsportazione)
{
    int &decimali = Sessione::corrente().azienda.DecimaliQuantita;
    const int primi = decimali;
    decimali = 2;
    ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("8001234567890"), QStringLiteral("A"), 1, QString()));
    ASSERT_TRUE(
        AggiungiCodiceAggiuntivo(db, QStringLiteral("1234567890123456789012345"), QStringLiteral("B"), 1, QString()));
    const auto riga = [](const QString &codice, const QString &quantita) {
        return codice.leftJustified(47) + quantita.rightJustified(3);
    };
    const QStringList righe{riga(QStringLiteral("8001234567890"), QStringLiteral("3")),
                            QStringLiteral("ABC") + QString(44, QLatin1Char(' ')) + QStringLiteral(" 12"),
                            riga(QStringLiteral("1234567890123456789012345XYZ"), QStringLiteral("1")),
                            riga(QString(), QStringLiteral("5")),
                            riga(QStringLiteral("C"), QStringLiteral("0")),
                            riga(QStringLiteral("p"), QStringLiteral("2")),
                            riga(QStringLiteral("D") + QChar(1) + QStringLiteral("X"), QStringLiteral("1")),
                            riga(QStringLiteral("E"), QStringLiteral("4"))};
    // Worked out from the grid's columns: code, descriptions, unit, quantity with two decimals,
    // mark-up, the first entry of the three kinds.
    const QByteArray atteso = QByteArrayLiteral(
        "Codice Comp.;Descrizione;Descrizione2;UM;Quantit\xe0;% Ric.;T.Val.;T.Sca.;"
        "Sfrido\r"
        "A;Articolo A;;PZ;3,00;0,00;S;S;N\r"
        "ABC;Articolo non codificato.;;NR;12,00;0,00;S;S;N\r"
        "B;Articolo B;;PZ;1,00;0,00;S;S;N\r"
        "E;Articolo E;;PZ;4,00;0,00;S;S;N");
    const QStringList prima = righeDistinte();
    for (const char *fine : {"\r\n", "\n", "\r"}) {
        const QString file = cartella() + QStringLiteral("/letture.txt");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(righe.join(QLatin1String(fine)).toLatin1() + fine);
        }
        auto *w = apriDistinta(QStringLiteral("p"));
        avvisi.azzera();
        w->CaricaDaFileAscii(file);
        EXPECT_EQ(avvisi.testi(),
                  (QStringList{QStringLiteral("Campo obbligatorio."),
                               QStringLiteral(
                                   "Impossibile inserire come componente una variante della stessa distinta!")}))
            << QByteArray(fine).toHex().toStdString();
        const QString csv = cartella() + QStringLiteral("/distinta.csv");
        ASSERT_TRUE(scriviGrigliaCSV(campo<QTableWidget>(w, "vsMovimenti"), csv));
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), atteso.toStdString()) << QByteArray(fine).toHex().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodComponente"));
    }
    // Nothing is stored until the user saves.
    EXPECT_EQ(righeDistinte(), prima);
    decimali = primi;
}

// Files no terminal writes: a last line with no end, NUL bytes and binary bytes, a line of 1 MB,
// a missing file. Read or passed over without a crash, and nothing stored.
TEST_P(DistinteBasiTest, FileLettureOstili)
{
    struct Caso
    {
        const char *nome;
        QByteArray contenuto; // empty: no file
        QStringList codici;
    };
    QByteArray binario;
    for (int i = 0; i < 4096; ++i)
        binario += char(i * 37 % 256);
    const Caso casi[] = {
        {"senza fine riga", QByteArray("E").leftJustified(47, ' ') + "  4", {"E"}},
        {"byte NUL",
         QByteArray("F\0G", 3).leftJustified(47, ' ') + "  1\r\n" + QByteArray("G").leftJustified(47, ' ') + "  2",
         {"G"}},
        {"binario", binario, {}},
        {"riga di 1 MB", QByteArray(1 << 20, 'A') + "\r\n" + QByteArray("D").leftJustified(47, ' ') + "  7", {"D"}},
        {"file mancante", QByteArray(), {}},
    };
    const QStringList prima = righeDistinte();
    for (const auto &c : casi) {
        const QString file = cartella() + QStringLiteral("/ostile.txt");
        QFile::remove(file);
        if (!c.contenuto.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenuto);
        }
        auto *w = apriDistinta(QStringLiteral("p"));
        w->CaricaDaFileAscii(file);
        auto *g = campo<QTableWidget>(w, "vsMovimenti");
        if (std::string(c.nome) == "binario")
            EXPECT_GE(g->rowCount(), 0);
        else
            EXPECT_EQ(codici(g), c.codici) << c.nome;
    }
    EXPECT_EQ(righeDistinte(), prima);
}

// The terminal tool: the readings downloaded become rows; a failed download says why.
TEST_P(DistinteBasiTest, RigheDalTerminale)
{
    auto terminale = std::make_shared<ScaricatoreSimulato>(
        QStringList{QStringLiteral("a").leftJustified(47) + QStringLiteral("  2")});
    ImpostaScaricatoreTerminale(terminale);
    ASSERT_TRUE(ScriviImpostazioniUniterminal({1, 0, QStringLiteral("0")}, QString()));
    auto *w = apriDistinta(QStringLiteral("p"));
    QAction *bc = w->findChild<QAction *>(QStringLiteral("mnuImportaBc"));
    ASSERT_TRUE(bc && bc->isEnabled());
    bc->trigger();
    EXPECT_EQ(codici(campo<QTableWidget>(w, "vsMovimenti")), QStringList{"A"});
    ImpostaScaricatoreTerminale(std::make_shared<ScaricatoreSimulato>(QStringList{}, -2000));
    avvisi.azzera();
    bc->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Errore di apertura porta seriale, risorsa in uso. Codice errore: -2000")});
    ImpostaScaricatoreTerminale(nullptr);
}

// Rows copied from a spreadsheet through the editor's "Excel" button, shown in data state only:
// each component takes the pasted description, the paste window's unit and the quantity; a new
// item is created; nothing after the first empty row.
TEST_P(DistinteBasiTest, RigheIncollateDaFoglioDiCalcolo)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tComponente incollato\t2\t9\r\n"
                                                         "NUOVO\tNuovo componente\t1,5\t0\r\n"
                                                         "\t\t\t\r\n"
                                                         "DOPO\tmai\t1\t1\r\n"));
    auto *chiusa = apriFinestra<frmDistinteBasi>();
    EXPECT_FALSE(campo<QToolButton>(chiusa, "imgImportExcel")->isVisible());
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *excel = campo<QToolButton>(w, "imgImportExcel");
    ASSERT_TRUE(excel->isVisible());
    quandoAppare(QStringLiteral("frmImportaDaExcel"), [](QWidget *d) {
        d->findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
        auto *unita = d->findChild<QLineEdit *>(QStringLiteral("txtUnitaMisura"));
        unita->setFocus(Qt::TabFocusReason);
        unita->selectAll();
        QTest::keyClicks(unita, QStringLiteral("NR"));
        d->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
    });
    QTest::mouseClick(excel, Qt::LeftButton);
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    QStringList righe;
    for (int r = 0; r < g->rowCount(); ++r)
        righe << QStringList{g->item(r, 0)->text(), g->item(r, 1)->text(), g->item(r, 3)->text(), g->item(r, 4)->text()}
                     .join(QLatin1Char('|'));
    EXPECT_EQ(righe,
              (QStringList{QStringLiteral("A|Componente incollato|NR|2,000"),
                           QStringLiteral("NUOVO|Nuovo componente|NR|1,500")}))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(fotografia(QStringLiteral("Anagrafica Articoli"), {QStringLiteral("Codice Articolo")})
                  .filter(QRegularExpression(QStringLiteral("NUOVO|DOPO"))),
              QStringList{QStringLiteral("NUOVO")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DistinteBasiTest);

} // namespace
