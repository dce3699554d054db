/*
 * Checks the valuation of a bill of materials through its window, from typed code to grid, totals,
 * print and clipboard, on a small bill whose figures can be worked out by hand. The fixture stores
 * the articles, the two-level bill, a work sheet and a price list before a window is opened. The
 * cases then recompute with different options, follow the choices kept between openings, and open
 * the separate valuation of a semi-finished line. Popup menus are driven by a timer queued before
 * the event that opens them.
 */
#include "production/frmValorizzazioneDiba.h"
#include "production/frmAggCostoSemilavorato.h"

#include "core/Impostazioni.h"
#include "production/DatiDistinte.h"
#include "production/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/SessioneDbTest.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class FinestraValorizzazione : public SessioneDbTest
{
protected:
    FinestraValorizzazione()
        : SessioneDbTest(&RegistraFinestreProduction)
    {}
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // Without a session there is no database to write to, and a fatal failure in the base
        // SetUp does not stop this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These settings decide the texts compared below: values show two decimals, as in 6,00,
        // and quantities three, as in 6,000.
        Sessione::corrente().azienda.DecimaliPrezziValutaConto = 2;
        Sessione::corrente().azienda.DecimaliQuantita = 3;
        // A (global mark-up 10, sheet cost 5): B (2) and X (1); B (global mark-up 20): Y (3).
        scriviArticolo(db, QStringLiteral("A"), 0);
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = 'Telaio' "
                                             "WHERE \"Codice Articolo\" = 'A'")));
        // The last argument is the unit cost used in the sums: X is worth 3 and Y 1, while A
        // starts at 0 and gets its value from its components.
        scriviArticolo(db, QStringLiteral("X"), 3);
        scriviArticolo(db, QStringLiteral("Y"), 1);
        scriviScheda(db, QStringLiteral("SA"), 5, {{0, 0}});
        scriviDistinta(db,
                       QStringLiteral("A"),
                       {{QStringLiteral("B"), 2}, {QStringLiteral("X"), 1}},
                       10,
                       QStringLiteral("SA"));
        scriviDistinta(db, QStringLiteral("B"), {{QStringLiteral("Y"), 3}}, 20);
        // This list is what adds the sixth entry to the valuation combo, so it has to be stored
        // before the window is opened.
        scriviRiga(db,
                   QStringLiteral("Anagrafica Listini"),
                   {{QStringLiteral("Numero Listino"), QStringLiteral("02")},
                    {QStringLiteral("Descrizione Listino"), QStringLiteral("Rivenditori")}});
        // Only X has a price in list 02. Y is left without one so that the list valuation also
        // meets a missing price.
        scriviRiga(db,
                   QStringLiteral("Prezzi Di Listino"),
                   {{QStringLiteral("Codice Articolo"), QStringLiteral("X")},
                    {QStringLiteral("Numero Listino"), QStringLiteral("02")},
                    {QStringLiteral("prezzo"), 4}});
    }
    frmValorizzazioneDiba *apri()
    {
        auto *w = apriFinestra<frmValorizzazioneDiba>();
        // Lets events still pending after the opening run before the test starts to send keys.
        QTest::qWait(10);
        return w;
    }
    // The key goes to whatever has the focus, so the caller must have left it on a field or box
    // that answers to Enter.
    void invio() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    static QString cella(frmValorizzazioneDiba *w, int riga, int colonna)
    {
        auto *g = campo<QTableView>(w, "vsMovimenti");
        // Reads the display text from the model, formatted as the user sees it. An index outside
        // the model gives an empty string rather than an error.
        return g->model()->index(riga, colonna).data().toString();
    }
    // A check box ticked from the keyboard: the focus on it, then Space.
    static void spunta(frmValorizzazioneDiba *w, const char *nome)
    {
        auto *c = campo<QCheckBox>(w, nome);
        c->setFocus(Qt::TabFocusReason);
        // Space toggles the box, so this ticks it only if it was clear before.
        QTest::keyClick(c, Qt::Key_Space);
    }
};

TEST_P(FinestraValorizzazione, ElaboraRicaricaERilanciaDallaCombo)
{
    auto *w = apri();
    auto *tipi = campo<QComboBox>(w, "cmbTipoValorizzazione");
    // Fatal because the entry at index 5 is read next and chosen again at the end of the test.
    ASSERT_EQ(tipi->count(), 6);
    EXPECT_EQ(tipi->itemText(5), QStringLiteral("Prz Listino 02"));
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoScarico")->count(), 4);
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("txtQuantita"))->property("text").toString(),
              QStringLiteral("1,000"));

    // Enter in the empty code field asks for it.
    invio();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceArticolo"));

    // Typed in lower case, yet the article stored as A is found.
    QTest::keyClicks(campo(w, "txtCodiceArticolo"), QStringLiteral("a"));
    invio();
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Telaio"));
    // The lines come depth first: A, B, Y under B, then X. The row numbers used below depend on
    // this order.
    ASSERT_EQ(w->righe().size(), 4);
    // Two dots mark level 2. The quantity is multiplied down the bill, 2 of B by 3 of Y gives 6,
    // and at cost 1 the line is worth 6,00.
    EXPECT_EQ(cella(w, 2, 2), QStringLiteral("..Y"));
    EXPECT_EQ(cella(w, 2, 5), QStringLiteral("6,000"));
    EXPECT_EQ(cella(w, 2, 8), QStringLiteral("6,00"));
    EXPECT_EQ(cella(w, 3, 7), QStringLiteral("3,00"));
    EXPECT_EQ(cella(w, 1, 10), QStringLiteral("S"));
    // Only the leaves add up here: 6 of Y and 3 of X, with no mark-up and no work.
    EXPECT_EQ(campo(w, "txtValDiba")->text(), QStringLiteral("9,00"));

    // Mark-ups and work costs: X 3, Y 6, B (6 x 1.2), A (3 + 7.2) x 1.1 and 1.1 x 5 of work.
    spunta(w, "chkApplicaRicarichi");
    spunta(w, "chkIncludiSchedeLav");
    invio();
    // The materials come to 11.22 and the work to 5.50, which together make 16.72.
    EXPECT_EQ(campo(w, "txtValDiba")->text(), QStringLiteral("16,72"));
    EXPECT_EQ(cella(w, 0, 6), QStringLiteral("10,00"));

    auto *ricarico = campo(w, "txtPercRicarico");
    ricarico->setFocus(Qt::TabFocusReason);
    // Focus given with the Tab reason selects the text of a line edit, so the digits replace what
    // was there instead of being added to it.
    QTest::keyClicks(ricarico, QStringLiteral("150"));
    QTest::keyClick(ricarico, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore errato.")));
    EXPECT_EQ(QApplication::focusWidget(), ricarico);
    // The refused 150 is still in the field and has to be selected, or the new digits would join
    // it.
    ricarico->selectAll();
    QTest::keyClicks(ricarico, QStringLiteral("10"));
    QTest::keyClick(ricarico, Qt::Key_Tab);
    EXPECT_EQ(ricarico->text(), QStringLiteral("10,00"));
    // The extra mark-up applies to the finished total: 16.72 x 1.1 = 18.392, shown as 18,39.
    EXPECT_EQ(campo(w, "txtValoreRic")->text(), QStringLiteral("18,39"));

    // Choosing the price list values X at its price there (4) and Y at none: the grid follows at once.
    tipi->setFocus(Qt::TabFocusReason);
    // Five steps down lead from the first entry to the sixth, the price list.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(tipi, Qt::Key_Down);
    ASSERT_EQ(tipi->currentIndex(), 5);
    EXPECT_EQ(cella(w, 3, 10), QStringLiteral("02"));
    // Y now counts 0, so B does too. A is 4 x 1.1 = 4.40 plus 5.50 of work, 9.90 in all, and the
    // extra 10 per cent gives 10.89.
    EXPECT_EQ(campo(w, "txtValDiba")->text(), QStringLiteral("9,90"));
    EXPECT_EQ(campo(w, "txtValoreRic")->text(), QStringLiteral("10,89"));
}

TEST_P(FinestraValorizzazione, OpzioniStampaERigaSelezionata)
{
    // The choices are written before the window opens because it reads them on opening. There are
    // six entries, so 9 lies past the last one.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Valorizzazione diba tipo valorizzazione"), QStringLiteral("9")));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Valorizzazione diba tipo scarico"), QStringLiteral("2")));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Valorizzazione diba applica ricarichi"), QStringLiteral("1")));
    auto *w = apri();
    // A position no longer offered falls back to "Invariato".
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoValorizzazione")->currentIndex(), 0);
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoScarico")->currentIndex(), 2);
    EXPECT_TRUE(campo<QCheckBox>(w, "chkApplicaRicarichi")->isChecked());

    // Nothing has been elaborated yet, so the print must stop at a message.
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun dato da stampare.")));

    campo<QComboBox>(w, "cmbTipoScarico")->setCurrentIndex(0);
    QTest::keyClicks(campo(w, "txtCodiceArticolo"), QStringLiteral("A"));
    invio();
    ASSERT_EQ(w->righe().size(), 4);

    // The code of the level-2 line, without its dots, from the grid's menu.
    auto *g = campo<QTableView>(w, "vsMovimenti");
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentIndex(g->model()->index(2, 0));
    // The timer has to be queued before the menu key is sent: it fires while the menu is up and
    // closes it, so the code after sendEvent finds the choice already made.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        auto *copia = menu->findChild<QAction *>(QStringLiteral("mnuCopiaCodice"));
        ASSERT_NE(copia, nullptr);
        // Return triggers the active action, so the entry is made active first.
        menu->setActiveAction(copia);
        QTest::keyPress(menu, Qt::Key_Return); // the menu is gone before a release could reach it
    });
    // The menu key on the grid's line.
    const QPoint punto = g->visualRect(g->model()->index(2, 2)).center();
    QContextMenuEvent menuTasto(QContextMenuEvent::Keyboard, punto, g->viewport()->mapToGlobal(punto));
    QApplication::sendEvent(g->viewport(), &menuTasto);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Y"));

    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/valorizzata.pdf"));
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString testo = pdf.testo();
    // 7,20 is B with its mark-up, 6 x 1.2, and 11,22 is A, (3 + 7.2) x 1.1. Work is not included,
    // as only the mark-up choice was stored.
    for (const char *atteso : {"STAMPA VALORIZZATA DISTINTE BASI", "Telaio", "..Y", "7,20", "11,22"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    // The print's rows went with the print.
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione valorizzazione distinte\"")).toLongLong(),
              0);

    // A cycle met in the stored bills: the reason over an empty grid.
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("B")},
                {QStringLiteral("Numero riga"), 2},
                {QStringLiteral("Codice componente"), QStringLiteral("A")}});
    w->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Ciclo nelle distinte basi: A > B > A.")));
    // The lines and total of the earlier run must go too, so that old figures do not stand beside
    // the message.
    EXPECT_TRUE(w->righe().isEmpty());
    EXPECT_TRUE(campo(w, "txtValDiba")->text().isEmpty());

    w->close();
    // Closing stores the choices in use: the 9 has become 0, the entry the window fell back to.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Valorizzazione diba tipo valorizzazione")), QStringLiteral("0"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Valorizzazione diba applica ricarichi")), QStringLiteral("1"));
}

// A semi-finished line of the valued bill opens its own valuation from the line's menu (none
// for a plain component): its bill alone at quantity 1, twelve columns without the mark-up, its
// four choices kept under names of their own.
TEST_P(FinestraValorizzazione, SemilavoratoDalMenuDellaRiga)
{
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Aggiorna semilavorato tipo scarico"), QStringLiteral("1")));
    auto *w = apri();
    QTest::keyClicks(campo(w, "txtCodiceArticolo"), QStringLiteral("A"));
    invio();
    ASSERT_EQ(w->righe().size(), 4);
    auto *g = campo<QTableView>(w, "vsMovimenti");
    g->setFocus(Qt::TabFocusReason);
    // Opens the menu on a line and checks whether the semi-finished entry is enabled. An enabled
    // entry is chosen with Return; otherwise Escape closes the menu, which would stay open if left
    // alone.
    const auto scegli = [&](int riga, bool attesa) {
        g->setCurrentIndex(g->model()->index(riga, 0));
        QTimer::singleShot(0, [attesa] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto *voce = menu->findChild<QAction *>(QStringLiteral("mnuCostoSemilavorato"));
            ASSERT_NE(voce, nullptr);
            EXPECT_EQ(voce->isEnabled(), attesa);
            if (attesa)
                menu->setActiveAction(voce);
            QTest::keyPress(menu, attesa ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QPoint punto = g->visualRect(g->model()->index(riga, 2)).center();
        QContextMenuEvent menuTasto(QContextMenuEvent::Keyboard, punto, g->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(g->viewport(), &menuTasto);
    };
    scegli(3, false); // X, a plain component
    EXPECT_EQ(w->findChild<frmAggCostoSemilavorato *>(), nullptr);
    scegli(1, true); // B, semi-finished
    frmAggCostoSemilavorato *s = nullptr;
    // The new window may be a top-level widget or sit inside one. findChild looks only at
    // descendants, so the widget itself is tried with a cast; the first match is kept.
    for (QWidget *x : QApplication::topLevelWidgets())
        if (!s)
            s = x->findChild<frmAggCostoSemilavorato *>() ? x->findChild<frmAggCostoSemilavorato *>()
                                                          : qobject_cast<frmAggCostoSemilavorato *>(x);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(campo(s, "txtCodiceArticolo")->text(), QStringLiteral("B"));
    // Index 1 comes from the choice stored at the start under this window's own name, not from the
    // combo of the window that opened it.
    EXPECT_EQ(campo<QComboBox>(s, "cmbTipoScarico")->currentIndex(), 1);
    // The lines are B and Y. With B as the root, Y moves up to level 1 and carries one dot instead
    // of two.
    ASSERT_EQ(s->righe().size(), 2);
    auto *gs = campo<QTableView>(s, "vsMovimenti");
    EXPECT_EQ(gs->model()->columnCount(), 12);
    // Column 6 holds the mark-up in the other window; without it the unit value takes that place.
    EXPECT_EQ(gs->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Val.Unitario"));
    EXPECT_EQ(gs->model()->index(1, 2).data().toString(), QStringLiteral(".Y"));
    // Y: 3 x 1.
    EXPECT_EQ(campo(s, "txtCostoComponenti")->text(), QStringLiteral("3"));
    EXPECT_TRUE(campo(s, "txtCostoTotale")->text().isEmpty());
    s->close();
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Aggiorna semilavorato tipo scarico")), QStringLiteral("1"));
    // This choice was never set by the test, so closing must have written it, as 0.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Aggiorna semilavorato usa CS se UCA 0")), QStringLiteral("0"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraValorizzazione);

} // namespace
