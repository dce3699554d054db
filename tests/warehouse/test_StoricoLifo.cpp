/*
 * Exercises the ten-layer LIFO history of stock items at two levels: the database roll that moves
 * each layer one year back, and the window in which a user edits an item's layers. The fixture
 * writes and reads rows through StoricoLifo's own column mapping, so expectations are stated on
 * whole layers and not on column names. The roll is one chain of calls inside a transaction, run
 * once normally and then with a fault injected at each statement in turn. The window tests type
 * into real widgets, read the messages collected in avvisi, and compare the stored row afterwards.
 */
#include "FinestreMagazzino.h"

#include "controls/ui/StatiForm.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "warehouse/StoricoLifo.h"
#include "warehouse/frmScorte.h"
#include "support/Righe.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

// Layer n of an item with base b: closing stock n + b, its value 10 (n + b), loads 100 n + b,
// unit value n / 2, method n - 1.
StratiStorico stratiProva(double b)
{
    StratiStorico s;
    // Layers are counted from 1 but stored from index 0. With b = 1000, n = 1 gives {1001, 10010,
    // 1100, 0.5, 0} at s[0]. Different bases keep the rows of different items apart in the
    // expectations, and halves are exact in binary, so they can be compared with ==.
    for (int n = 1; n <= 10; ++n)
        s[n - 1] = {n + b, 10 * (n + b), 100 * n + b, n / 2.0, n - 1};
    return s;
}

class StoricoTest : public FinestreMagazzino
{
protected:
    // Inserts one history row. An empty postazione leaves the ClientName column out altogether, as
    // for the live table; the Bak table is keyed by workstation too. The ASSERT ends only this
    // helper, so a failed insert is reported but the calling test runs on.
    void storico(const QString &tabella, const QString &postazione, const QString &articolo, const StratiStorico &s)
    {
        QVariantMap v;
        StoricoLifo::scriviStrati(s, v);
        QList<std::pair<QString, QVariant>> c;
        if (!postazione.isEmpty())
            c.append({QStringLiteral("ClientName"), postazione});
        c.append({QStringLiteral("Codice Articolo"), articolo});
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            c.append({it.key(), it.value()});
        ASSERT_TRUE(inserisciRiga(db, tabella, c));
    }
    // Reads back the layers of one item, narrowed to a workstation when one is given. A missing
    // row is recorded as a failure and yields default layers, so the caller's comparisons still
    // run.
    StratiStorico letto(const QString &tabella, const QString &articolo, const QString &postazione = {})
    {
        Query q(db);
        // The extra condition and its bound value depend on the same test, which keeps the number
        // of placeholders equal to the number of values.
        const QString dove = postazione.isEmpty() ? QString() : QStringLiteral(" AND \"ClientName\" = ?");
        QVariantList valori{articolo};
        if (!postazione.isEmpty())
            valori << postazione;
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Codice Articolo\" = ?%2").arg(tabella, dove),
                             valori));
        if (!q.next()) {
            ADD_FAILURE() << "no row of " << articolo.toStdString();
            return {};
        }
        // Only the layer columns are copied, under the names that StoricoLifo::strati looks up;
        // the item code and ClientName play no part in the comparison.
        QVariantMap riga;
        for (const QString &c : StoricoLifo::colonneStrati())
            riga.insert(c, q.valore(c));
        return StoricoLifo::strati(riga);
    }
    // Adds an item to the master table, which the window needs to accept its code. The roll tests
    // do without it, as they work on the history tables alone.
    void articolo(const QString &codice, const QString &descrizione)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), codice},
                                   {QStringLiteral("Descrizione Articolo"), descrizione}}));
    }
    bool rolla()
    {
        // The working copy belongs to P1, so a row of P2 in the same Bak table shows whether the
        // steps keep to their own workstation.
        const QString p = QStringLiteral("P1");
        TransazioneAzienda tr(db);
        // The order matters: copy the live rows to Bak, shift them, write the new layer 1 over the
        // shifted rows, move the result back, empty the working copy, commit. The && chain stops
        // at the first failure, so commit is never reached and the transaction ends with tr. "C "
        // carries a trailing blank on purpose, and the result is looked up as "C".
        return StoricoLifo::CopiaStoricoLIFOBak(db, p) && StoricoLifo::TraslazioneTotaleDatiStoricoLIFOBak(db, p)
               && StoricoLifo::ScriviRecordLIFOBak(db, p, QStringLiteral("A"), 7, 70.5, 30, 2.35, 7)
               && StoricoLifo::ScriviRecordLIFOBak(db, p, QStringLiteral("C "), 5, 10, 5, 2, 4)
               && StoricoLifo::TrasferisciStoricoLIFOBak(db, p) && StoricoLifo::SvuotaStoricoLIFOBak(db, p)
               && tr.commit();
    }
};

// The closing's roll: every layer one year back, the old layer 10 gone, layer 1 written for
// the items the closing values, kept (so equal to layer 2) for the others; a new item starts
// with empty older layers; another workstation's copy is never touched.
TEST_P(StoricoTest, RollDegliStrati)
{
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("A"), stratiProva(0));
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("B"), stratiProva(1000));
    // Same item code as the live row A but another workstation, so a step that filtered by item
    // alone would alter it.
    storico(QStringLiteral("Storico LIFO Bak"), QStringLiteral("P2"), QStringLiteral("A"), stratiProva(5));
    ASSERT_TRUE(rolla());

    const StratiStorico a = letto(QStringLiteral("Storico LIFO"), QStringLiteral("A"));
    EXPECT_EQ(a[0], (StratoStorico{7, 70.5, 30, 2.35, 7}));
    EXPECT_EQ(a[1], (StratoStorico{1, 10, 100, 0.5, 0})); // the old layer 1
    EXPECT_EQ(a[9], (StratoStorico{9, 90, 900, 4.5, 8})); // the old layer 9; the old 10 is gone
    const StratiStorico b = letto(QStringLiteral("Storico LIFO"), QStringLiteral("B"));
    // B receives no new layer 1, so the old one stays in place and is also copied to layer 2: 1 +
    // 1000, 10 x 1001, 100 + 1000.
    EXPECT_EQ(b[0], (StratoStorico{1001, 10010, 1100, 0.5, 0}));
    EXPECT_EQ(b[1], b[0]);
    // Index 5 is layer 6, which now holds the old layer 5: 5 + 1000, 10 x 1005, 500 + 1000, 5 / 2,
    // method 4.
    EXPECT_EQ(b[5], (StratoStorico{1005, 10050, 1500, 2.5, 4}));
    const StratiStorico c = letto(QStringLiteral("Storico LIFO"), QStringLiteral("C"));
    EXPECT_EQ(c[0], (StratoStorico{5, 10, 5, 2, 4}));
    for (int n = 1; n < 10; ++n)
        EXPECT_EQ(c[n], StratoStorico{}) << n;
    // A and B were updated in place and C was added, hence three live rows. In Bak only P2's row
    // is left, because P1's working copy is emptied at the end.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Storico LIFO")), 3);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Storico LIFO Bak")), 1);
    EXPECT_EQ(letto(QStringLiteral("Storico LIFO Bak"), QStringLiteral("A"), QStringLiteral("P2")), stratiProva(5));
}

// Pass n makes the n-th statement of the roll fail, and the tables must then match the snapshot
// taken just before. If the roll issued 8 statements, passes 1 to 8 would each hit the fault and
// pass 9 would run through and end the loop. The limit of 100 only stops a roll that never
// succeeds, which the last check reports.
TEST_P(StoricoTest, RollConUnGuastoNonCambiaNulla)
{
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("A"), stratiProva(0));
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("B"), stratiProva(1000));
    const QStringList tabelle = {QStringLiteral("Storico LIFO"), QStringLiteral("Storico LIFO Bak")};
    bool riuscito = false;
    for (int n = 1; n < 100 && !riuscito; ++n) {
        const QStringList prima = fotografiaTabelle(db, tabelle);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = rolla();
        // The hook holds references to contate and n, so it has to be removed before they go out
        // of scope.
        ImpostaGuastoDiProva({});
        // Reaching n means the fault really struck. With a smaller count the roll finished before
        // statement n, and it is expected to have succeeded.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(fotografiaTabelle(db, tabelle), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
}

// Needs no database, hence a plain TEST. Codes 0 and 6 have a text, while their neighbours -1 and
// 7 give a null string, which is stricter than an empty one.
TEST(StoricoLifoTesti, DescrizioneDelMetodo)
{
    EXPECT_EQ(StoricoLifo::GetDesTipoValorizzazione(0), QStringLiteral("Prez. Medio Pond."));
    EXPECT_EQ(StoricoLifo::GetDesTipoValorizzazione(6), QStringLiteral("Val.Norm."));
    EXPECT_TRUE(StoricoLifo::GetDesTipoValorizzazione(7).isNull());
    EXPECT_TRUE(StoricoLifo::GetDesTipoValorizzazione(-1).isNull());
}

// The window: an item without history shows ten empty layers named by the years before the
// fiscal year; a cell refuses what is not a number; Enter saves the layers and starts anew; a
// layer closed by method 7 shows "7=" and is saved back as 7.
TEST_P(StoricoTest, FinestraCaricaModificaESalva)
{
    // The company row is replaced so that the fiscal year start is known. The window cannot stay
    // open without it, and the layer years are derived from it.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Inizio anno fiscale\") VALUES (?)"),
                          {QDate(2024, 1, 1)}));
    articolo(QStringLiteral("A"), QStringLiteral("Bulloni"));
    articolo(QStringLiteral("B"), QStringLiteral("Dadi"));
    StratiStorico b = stratiProva(0);
    // Layer 3 would otherwise carry method 2; 7 is a code without a description.
    b[2].tipo = 7;
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("B"), b);
    frmScorte *w = apriFinestra<frmScorte>();
    auto *codice = campo(w, "txtCodiceArticolo");
    auto *griglia = campo<QTableView>(w, "vsGriglia");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtInizioAnnoFiscale")->text(), QStringLiteral("01/01/2024"));

    QTest::keyClicks(codice, QStringLiteral("zz"));
    QTest::keyClick(codice, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Articolo inesistente.")});
    EXPECT_TRUE(codice->hasFocus());
    // Messages pile up in avvisi, so they are cleared before the next exact comparison.
    avvisi.azzera();

    codice->selectAll();
    // Typed in lower case on purpose: the field has to find the item and show its code as "A".
    QTest::keyClicks(codice, QStringLiteral("a"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_TRUE(griglia->hasFocus());
    EXPECT_EQ(codice->text(), QStringLiteral("A"));
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Bulloni"));
    const auto *m = griglia->model();
    ASSERT_EQ(m->rowCount(), 10);
    EXPECT_EQ(griglia->verticalHeader()->count(), 10); // the view shows them too
    // Layer n is labelled with the fiscal year minus n: 2024 - 1 = 2023 on the first row, 2024 -
    // 10 = 2014 on the last.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("2023"));
    EXPECT_EQ(m->index(9, 0).data().toString(), QStringLiteral("2014"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("0,00000"));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("0=Prez. Medio Pond."));

    // Layer 1, closing stock: a text first refused, then 12,5.
    griglia->setCurrentIndex(m->index(0, 1));
    QTest::keyClicks(griglia, QStringLiteral("x"));
    // Typing on a cell opens its editor, which takes the focus from the grid; it is kept so the
    // test can check that the refused Tab leaves the same editor open.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, griglia);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Inserire un valore numerico valido.")});
    EXPECT_EQ(QApplication::focusWidget(), editor);
    avvisi.azzera();
    static_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12,5"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("12,50000"));
    EXPECT_TRUE(w->variato());
    // Layer 2's value, left open when Enter saves.
    griglia->setCurrentIndex(m->index(1, 2));
    QTest::keyClicks(griglia, QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(codice->hasFocus());
    // A had no history row before, so finding one shows that the save inserts as well as updates.
    const StratiStorico a = letto(QStringLiteral("Storico LIFO"), QStringLiteral("A"));
    EXPECT_EQ(a[0], (StratoStorico{12.5, 0, 0, 0, 0}));
    EXPECT_EQ(a[1], (StratoStorico{0, 3, 0, 0, 0}));

    // An item with history; its method-7 layer.
    QTest::keyClicks(codice, QStringLiteral("B"));
    QTest::keyClick(codice, Qt::Key_Return);
    // Method 7 has no description, so nothing follows the equals sign. The stored code must still
    // come through Enter unchanged.
    EXPECT_EQ(m->index(2, 5).data().toString(), QStringLiteral("7="));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("3,00000"));
    EXPECT_EQ(m->index(2, 2).data().toString(), QStringLiteral("30,00"));
    QTest::keyClick(griglia, Qt::Key_Return);
    EXPECT_EQ(letto(QStringLiteral("Storico LIFO"), QStringLiteral("B")), b);
}

// A layer row changed by another workstation since the window loaded it: the save asks, and
// declining leaves the other's change in place.
TEST_P(StoricoTest, FinestraNonSovrascriveSenzaChiedere)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Inizio anno fiscale\") VALUES (?)"),
                          {QDate(2024, 1, 1)}));
    articolo(QStringLiteral("B"), QStringLiteral("Dadi"));
    storico(QStringLiteral("Storico LIFO"), {}, QStringLiteral("B"), stratiProva(0));
    frmScorte *w = apriFinestra<frmScorte>();
    auto *codice = campo(w, "txtCodiceArticolo");
    auto *griglia = campo<QTableView>(w, "vsGriglia");
    QTest::keyClicks(codice, QStringLiteral("B"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_TRUE(griglia->hasFocus());
    // Changes the row behind the window's back, after it was loaded. No WHERE is needed, since B
    // is the only row in the table.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Storico LIFO\" SET \"Quantità LIFO anno 1\" = 99"), {}));
    griglia->setCurrentIndex(griglia->model()->index(0, 3));
    QTest::keyClicks(griglia, QStringLiteral("4"));
    // The answer is queued before Enter because the question is asked while that key press is
    // being handled.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    // After a No the window stays in its data state, so the user's entry is not thrown away.
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    const StratiStorico b = letto(QStringLiteral("Storico LIFO"), QStringLiteral("B"));
    EXPECT_EQ(b[0].quantitaLifo, 99);
    // Still 100 x 1 + 0 from stratiProva, so the 4 typed in column 3 was not written either.
    EXPECT_EQ(b[0].quantitaFifo, 100);
}

TEST_P(StoricoTest, SenzaInizioAnnoFiscaleNonSiApre)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    auto w = std::make_unique<frmScorte>();
    // The unique_ptr owns the window. If closing also deleted it, it would be destroyed twice and
    // isVisible below would read a dead object.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show(); // it closes itself at once: never waited for as active
    // Waits up to 100 x 20 ms, about two seconds, while running the event loop, so a close that is
    // posted rather than immediate can still take place.
    for (int i = 0; i < 100 && w->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral(
                  "Valore obbligatorio: inserire l'inizio dell'anno fiscale di magazzino in Parametri Azienda")});
}

// A TEST_P body does not run until its fixture is instantiated with parameters; the plain TEST
// above does not depend on this.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StoricoTest);

} // namespace
