#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "production/ComponenteDiba.h"
#include "production/DistinteBasi.h"
#include "production/frmComponenteDiba.h"
#include "production/frmManipolazioneDistinteBasi.h"
#include "rules/DistinteBase.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class ManipolazioneDistinteTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *c : {"P", "S1", "C1", "C2", "C3"})
            articolo(QString::fromLatin1(c), QStringLiteral("ARTICOLO ") + QString::fromLatin1(c), QStringLiteral("PZ"));
        eseguiOk(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 2"));
        riga(QStringLiteral("P"), 1, QStringLiteral("S1"), 3);
        riga(QStringLiteral("P"), 2, QStringLiteral("C1"), 2);
        riga(QStringLiteral("S1"), 1, QStringLiteral("C2"), 2);
        eseguiOk(QStringLiteral("UPDATE \"Distinte basi\" SET \"Percentuale ricarico globale\" = 7 WHERE \"Codice "
                                "distinta\" = 'P' AND \"Numero riga\" = 1"));
        eseguiOk(
            QStringLiteral("INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", \"Descrizione "
                           "Scheda\", \"Codice centro\", \"ID Lavorazione\", \"Quantità\") VALUES ('SC1', 0, "
                           "'Montaggio', 'TOR', 'T1', 1)"));
    }
    void riga(const QString &distinta, int n, const QString &componente, double q)
    {
        eseguiOk(QStringLiteral("INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice "
                                "componente\", \"Unità di Misura\", \"Quantità\", \"Tipo valorizzazione\", \"Tipo "
                                "scarico\", \"Sfrido\") VALUES (?, ?, ?, 'PZ', ?, 'S', 'S', 'N')"),
                 {distinta, n, componente, q});
    }
    QStringList righeDistinte()
    {
        return fotografia(QStringLiteral("Distinte basi"),
                          {QStringLiteral("Codice distinta"),
                           QStringLiteral("Numero riga"),
                           QStringLiteral("Codice componente"),
                           QStringLiteral("Quantità"),
                           QStringLiteral("Codice scheda lavorazione"),
                           QStringLiteral("Percentuale ricarico globale")});
    }
    frmManipolazioneDistinteBasi *apriDistinta(const QString &codice)
    {
        auto *w = apriFinestra<frmManipolazioneDistinteBasi>();
        auto *c = campo(w, "txtCodiceDistinta");
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
        return w;
    }
    // The tree's labels, indented by level.
    static QStringList etichette(QTreeWidget *t)
    {
        QStringList l;
        for (QTreeWidgetItemIterator it(t); *it; ++it) {
            int livello = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++livello;
            l << QString(livello, u'.') + (*it)->text(0);
        }
        return l;
    }
    // The component dialog the button opened.
    static frmComponenteDiba *dialogo()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<frmComponenteDiba *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // A node chosen by its tree position, then a component button.
    static void pulsante(frmManipolazioneDistinteBasi *w, int nodo, const char *nome)
    {
        w->selezionaNodo(nodo);
        QTest::mouseClick(campo<QPushButton>(w, nome), Qt::LeftButton);
    }
};

// A bill opened by its code: the tree with its levels and values; a row added under a plain
// component (which gets a bill of its own), a row changed, a row deleted, the root refused;
// every change rebuilds the tree from the stored bills; the header saved with Enter.
TEST_P(ManipolazioneDistinteTest, AlberoInserisciVariaCancella)
{
    auto *w = apriDistinta(QStringLiteral("p"));
    auto *t = campo<QTreeWidget>(w, "trwDiba");
    EXPECT_EQ(etichette(t),
              (QStringList{"P - Articolo p", ".S1 - Articolo s1", "..C2 - Articolo c2", ".C1 - Articolo c1"}));
    // C2 6 x 2 = 12, C1 2 x 2 = 4.
    EXPECT_EQ(campo(w, "txtValoreDiba")->text(), QStringLiteral("16,00"));
    EXPECT_EQ(campo(w, "txtPercRicaricoGlobale")->text(), QStringLiteral("7,00"));
    EXPECT_FALSE(w->variato());

    // Into C1's bill (none yet): row 1.
    pulsante(w, 3, "cmdIns");
    frmComponenteDiba *d = dialogo();
    ASSERT_NE(d, nullptr);
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_FALSE(campo<QPushButton>(w, "cmdIns")->isEnabled());
    EXPECT_EQ(campo(d, "txtCodiceDistinta")->text(), QStringLiteral("C1"));
    EXPECT_EQ(campo(d, "txtRigo")->text(), QStringLiteral("1"));
    auto *comp = campo(d, "txtCodComponente");
    comp->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(comp, QStringLiteral("c3"));
    QTest::keyClick(comp, Qt::Key_Tab);
    EXPECT_EQ(campo(d, "txtDesComponente")->text(), QStringLiteral("ARTICOLO C3"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialogo(), nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(campo<QPushButton>(w, "cmdIns")->isEnabled());
    EXPECT_EQ(etichette(t),
              (QStringList{"P - Articolo p",
                           ".S1 - Articolo s1",
                           "..C2 - Articolo c2",
                           ".C1 - Articolo c1",
                           "..C3 - Articolo c3"}));
    // C3 2 x 4 x 2 = 16 now stands for C1.
    EXPECT_EQ(campo(w, "txtValoreDiba")->text(), QStringLiteral("28,00"));

    // C2's row in S1 changed to 5.
    pulsante(w, 2, "cmdVar");
    d = dialogo();
    ASSERT_NE(d, nullptr);
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(campo(d, "txtCodiceDistinta")->text(), QStringLiteral("S1"));
    EXPECT_EQ(campo(d, "txtCodComponente")->text(), QStringLiteral("C2"));
    auto *q = campo<QuantitaBox>(d, "txtQuantità")->casella();
    q->setFocus(Qt::OtherFocusReason);
    q->selectAll();
    QTest::keyClicks(q, QStringLiteral("5"));
    QTest::mouseClick(campo<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    EXPECT_EQ(dialogo(), nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // The root is no row; C1's own row 2 of P goes without a question.
    avvisi.azzera();
    pulsante(w, 0, "cmdCanc");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile eliminare il padre.")});
    pulsante(w, 3, "cmdCanc");
    EXPECT_EQ(etichette(t), (QStringList{"P - Articolo p", ".S1 - Articolo s1", "..C2 - Articolo c2"}));
    EXPECT_EQ(righeDistinte(), (QStringList{"C1|1|C3|4||0", "P|1|S1|3||7", "S1|1|C2|5||0"}));

    // The header: the sheet and the mark-up, saved with Enter.
    auto *scheda = campo(w, "txtCodiceSchedaLav");
    scheda->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(scheda, QStringLiteral("sc1"));
    QTest::keyClick(scheda, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizioneSchedaLav")->text(), QStringLiteral("Montaggio"));
    EXPECT_TRUE(w->variato());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(righeDistinte(), (QStringList{"C1|1|C3|4||0", "P|1|S1|3|SC1|7", "S1|1|C2|5||0"}));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceDistinta"));
}

// The view's combos force a kind on the whole tree: "Solo articolo" leaves S1 closed and
// counts its 3 by its own cost.
TEST_P(ManipolazioneDistinteTest, CombiDellaVista)
{
    eseguiOk(
        QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 10 WHERE \"Codice Articolo\" = 'S1'"));
    auto *w = apriDistinta(QStringLiteral("P"));
    // Each labelled field and each command of the tree has a letter of its own.
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    auto *scarico = campo<QComboBox>(w, "cmbTipoScarico");
    scarico->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(scarico, Qt::Key_Down);
    QTest::keyClick(scarico, Qt::Key_Down);
    EXPECT_EQ(scarico->currentText(), QStringLiteral("Solo articolo"));
    EXPECT_EQ(etichette(campo<QTreeWidget>(w, "trwDiba")),
              (QStringList{"P - Articolo p", ".S1 - Articolo s1", ".C1 - Articolo c1"}));
    // 3 x 10 + 2 x 2.
    EXPECT_EQ(campo(w, "txtValoreDiba")->text(), QStringLiteral("34,00"));
}

// Two dialogs adding to one bill at once: each row takes its own number at the save.
TEST_P(ManipolazioneDistinteTest, DueDialoghiSullaStessaDistinta)
{
    QList<frmComponenteDiba *> dialoghi;
    for (const char *c : {"C2", "C3"}) {
        auto *d = new frmComponenteDiba;
        d->setCodiceDiba(QStringLiteral("P"));
        EXPECT_EQ(campo(d, "txtRigo")->text(), QStringLiteral("3"));
        campo(d, "txtCodComponente")->setText(QString::fromLatin1(c));
        campo<QuantitaBox>(d, "txtQuantità")->setText(QStringLiteral("1"));
        dialoghi << d;
    }
    for (frmComponenteDiba *d : dialoghi) {
        EXPECT_TRUE(d->Salva_Record());
        delete d;
    }
    EXPECT_EQ(righeDistinte().filter(QStringLiteral("P|")),
              (QStringList{"P|1|S1|3||7", "P|2|C1|2||0", "P|3|C2|1||0", "P|4|C3|1||0"}));
}

// A component whose own bill reaches the bill it goes into is refused with the path, at insert
// and at change, writing nothing.
TEST_P(ManipolazioneDistinteTest, CicloRifiutatoConIlPercorso)
{
    const QStringList prima = righeDistinte();
    for (const bool cambio : {false, true}) {
        avvisi.azzera();
        auto *d = new frmComponenteDiba;
        d->setCodiceDiba(QStringLiteral("S1"));
        if (cambio) {
            d->setRigoDiba(1);
            ASSERT_TRUE(d->Localizza_Record());
        }
        campo(d, "txtCodComponente")->setText(QStringLiteral("P"));
        campo<QuantitaBox>(d, "txtQuantità")->setText(QStringLiteral("1"));
        EXPECT_FALSE(d->Salva_Record());
        EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("S1 > P > S1")))
            << avvisi.testi().join(u'|').toStdString();
        EXPECT_EQ(righeDistinte(), prima);
        delete d;
    }
}

// Failing any one statement of a component's insert or change, a row's delete (row 1, whose
// header moves) or a header's save leaves the bills as they were.
TEST_P(ManipolazioneDistinteTest, GuastoInOgniIstruzione)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    ComponenteDiba componenti(db);
    DistinteBasi distinte(db);
    const qint32 token = 91;
    DistinteBasi::Testata testata;
    testata.scheda = QStringLiteral("SC1");
    const QList<std::pair<const char *, std::function<bool()>>> operazioni{
        {"aggiunta",
         [&] {
             ComponenteDiba::Riga r{QStringLiteral("P"), 0, QStringLiteral("C3"), QStringLiteral("PZ"), 2};
             return componenti.aggiungi(r, token) == ComponenteDiba::Esito::Salvato;
         }},
        {"variazione",
         [&] {
             auto r = componenti.carica(QStringLiteral("P"), 2, token);
             if (!r)
                 return false;
             r->quantita = 9;
             return componenti.modifica(*r, token) == ComponenteDiba::Esito::Salvato;
         }},
        {"cancellazione", [&] { return CancellaRigaDistinta(db, QStringLiteral("P"), 1); }},
        {"testata",
         [&] {
             return distinte.carica(QStringLiteral("P"), token)
                    && distinte.salvaTestata(QStringLiteral("P"), testata, token) == AnagraficaBase::Esito::Salvato;
         }},
    };
    for (const auto &[nome, operazione] : operazioni) {
        bool riuscito = false;
        for (int n = 1; n < 60 && !riuscito; ++n) {
            const QStringList prima = righeDistinte();
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = operazione();
            ImpostaGuastoDiProva({});
            if (contate >= n && !riuscito) {
                ASSERT_EQ(righeDistinte(), prima) << nome << " statement " << n;
            }
        }
        EXPECT_TRUE(riuscito) << nome;
    }
    EXPECT_EQ(righeDistinte(), (QStringList{"P|1|C1|9|SC1|0", "P|2|C3|2||0", "S1|1|C2|2||0"}));
}

// Previous and next page through the bills in code order, each shown as its tree; deleting the
// bill asks first, "No" keeps it, "Sì" removes every row of that bill and no other.
TEST_P(ManipolazioneDistinteTest, PrecedenteSuccessivoECancellazione)
{
    auto *w = apriDistinta(QStringLiteral("P"));
    auto *t = campo<QTreeWidget>(w, "trwDiba");
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("S1"));
    EXPECT_EQ(etichette(t), (QStringList{"S1 - Articolo s1", ".C2 - Articolo c2"}));
    EXPECT_EQ(campo(w, "txtValoreDiba")->text(), QStringLiteral("4,00"));
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceDistinta")->text(), QStringLiteral("P"));
    EXPECT_EQ(etichette(t).size(), 4);
    EXPECT_EQ(campo(w, "txtPercRicaricoGlobale")->text(), QStringLiteral("7,00"));

    const QStringList prima = righeDistinte();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righeDistinte(), prima);
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(righeDistinte(), QStringList{QStringLiteral("S1|1|C2|2||0")});
    EXPECT_EQ(t->topLevelItemCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceDistinta"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ManipolazioneDistinteTest);

} // namespace
