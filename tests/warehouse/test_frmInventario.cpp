/*
 * Drives the two windows that work on a period, the inventory and the closing of the warehouse
 * year, over two deposits with one load each: quantity 10 for 100 in 000001 and 5 for 60 in
 * 000002. The loads are written by the program's own saving function and not by plain inserts. The
 * fiscal year starts on 1 January 2024, and the dates proposed and refused follow from it. The
 * inventory is judged by the rows it computes, the closing by the opening movements it writes and
 * by its refusal to run again.
 */
#include "FinestreMagazzino.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "rules/ScritturaMovimenti.h"
#include "warehouse/frmChiusuraMagazzino.h"
#include "warehouse/frmInventario.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Sets up what both windows read: two deposits, one article, a reason that loads, a reason for the
// opening stock, and the company row with the start of the year.
class FinestrePeriodo : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") "
                                     "VALUES ('000001', 'SEDE', 1), ('000002', 'ESTERNO', 1)")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                             "Causale\", \"Qta Carichi\", \"Valore Carichi\") VALUES ('001', 'Carico', "
                                             "'+', '+')")));
        // This reason adds to the opening stock and not to the loads. The company row below names
        // it, and the closing writes its movements with it.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                     "Causale\", \"Qta Giacenza Iniziale\", \"Valore Giacenza Iniziale\") VALUES "
                                     "('099', 'Giacenza iniziale', '+', '+')")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione "
                                             "Articolo\", \"Flag su inventario\") VALUES ('A', 'Viti', '1')")));
        // Emptied first, so that the row inserted next is the only one and no other start of year
        // can be read.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        // The date is passed as a parameter, so the statement does not depend on how a date is
        // written in SQL.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Inizio anno fiscale\", "
                                             "\"Codice causale Cambio Eserc Comag\") VALUES (?, '099')"),
                              {QDate(2024, 1, 1)}));
        for (const auto &[dep, q, v] : {std::tuple{"000001", 10.0, 100.0}, std::tuple{"000002", 5.0, 60.0}}) {
            RigaMagazzino r;
            r.causale = QStringLiteral("001");
            r.articolo = QStringLiteral("A");
            r.quantita = q;
            r.importo = Valuta::daDouble(v);
            // Within the fiscal year and before both the inventory of 30 June and the closing of
            // 31 December, so both runs take these loads in.
            r.dataRegistrazione = QDate(2024, 2, 1);
            r.deposito = QString::fromLatin1(dep);
            // Saved one movement at a time, each with a single row; a failure stops the setup at
            // the deposit concerned.
            ASSERT_TRUE(SalvaMovimentoMagazzino(db, std::nullopt, {r}).has_value());
        }
    }
};

// Keyed as a user does: the type by deposit, a deposit range typed, the standard cost...
// then Enter: the rows are written and the print is offered.
TEST_P(FinestrePeriodo, InventarioDaTastiera)
{
    StampaPdfProva stampe; // the destination is cancelled: the rows stay for a later print
    auto *w = apriFinestra<frmInventario>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inventario di magazzino"));
    EXPECT_EQ(campo(w, "txtInizioAnnoFiscale")->text(), QStringLiteral("01/01/2024"));
    // The date first, proposed as today; the tools with their captions.
    auto *dataIniziale = campo<TextBoxDate>(w, "txtDataInventario");
    // The focus can arrive after the window is shown, so it is waited for. The date control holds
    // an inner edit box, hence the check on the ancestor of the focused widget.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dataIniziale->isAncestorOf(QApplication::focusWidget()); }, 3000));
    EXPECT_EQ(dataIniziale->data(), QDate::currentDate());
    for (QToolBar *b : w->findChildren<QToolBar *>())
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The deposit range stays closed until the inventory by deposit is chosen, a few lines below.
    EXPECT_FALSE(campo(w, "txtDaDeposito")->isEnabled());
    auto *perDeposito = campo<QRadioButton>(w, "optTipoInv1");
    perDeposito->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(perDeposito, Qt::Key_Space);
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoInv1")->isChecked());
    EXPECT_TRUE(campo(w, "txtDaDeposito")->isEnabled());
    auto *data = campo<TextBoxDate>(w, "txtDataInventario");
    // The inner box is the one that takes the focus; the date is then left by a real focus change
    // when scrivi() moves on.
    data->casella()->setFocus(Qt::OtherFocusReason);
    data->setText(QStringLiteral("30/06/2024"));
    scrivi(w, "txtDaDeposito", QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtDaDeposito")->text(), QStringLiteral("000002"));
    EXPECT_EQ(campo(w, "txtDesDaDeposito")->text(), QStringLiteral("ESTERNO"));
    // Deposit 000001 exists, so what is refused is the order of the range, 000002 to 000001.
    scrivi(w, "txtADeposito", QStringLiteral("1"));
    // A to-deposit before the from-deposit is refused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore inferiore al precedente.")});
    // The refusal comes before the computation: no totals have been written.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazioni Inventario Totali")), 0);
    avvisi.azzera();
    // Selected so that "2" replaces the refused code and the range becomes 000002 to 000002.
    campo(w, "txtADeposito")->selectAll();
    QTest::keyClicks(campo(w, "txtADeposito"), QStringLiteral("2"));
    QTest::keyClick(campo(w, "txtADeposito"), Qt::Key_Tab);
    auto *standard = campo<QRadioButton>(w, "optValorizzazione2");
    standard->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(standard, Qt::Key_Space);
    EXPECT_TRUE(campo<QRadioButton>(w, "optValorizzazione2")->isChecked());
    // A supplier the archive lacks: refused under the field's own title.
    scrivi(w, "txtCodiceFornitore", QStringLiteral("77"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("STAMPA - Codice fornitore"));
    avvisi.azzera();
    // The supplier is optional: once emptied it no longer stands in the way of the run.
    campo(w, "txtCodiceFornitore")->clear();
    standard->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    // The print is offered once, and cancelling it is not reported as an error.
    EXPECT_EQ(stampe.mostrate, 1);
    // The method is not the number in the button's name: optValorizzazione2 gives 3.
    EXPECT_EQ(w->selezione().metodo, 3);
    // Only the quantity 5 of deposit 000002 is found. The 10 of 000001 lie outside the range and
    // must not be added in.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Elaborazioni Inventario\" ORDER BY \"Progressivo\""),
                         {},
                         {QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Quantita")}),
              QStringList{QStringLiteral("000002/A/5")});
    // The tool has its key too.
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("mnuElabora"))->shortcut().isEmpty());
}

// Taller than the space under the main window's bars, the window opens over its working area,
// not over its menu and tool bars.
TEST_P(FinestrePeriodo, InventarioSottoLeBarreDellaFinestraPrincipale)
{
    // A main window with a menu bar, a tool bar and a central widget, so that its working area
    // begins clearly below its top edge.
    QMainWindow principale;
    principale.menuBar()->addMenu(QStringLiteral("Archivi"));
    principale.addToolBar(QStringLiteral("Strumenti"))->addAction(QStringLiteral("Aziende"));
    principale.setCentralWidget(new QWidget);
    // Lower on the screen than the window's centred top would be.
    principale.setGeometry(0, 40, 1366, 740);
    principale.show();
    // The bars have their final height only once the window is laid out and shown, and the
    // position measured below depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    auto *w = apriFinestra<frmInventario>();
    // The top of the central widget in screen coordinates, the same system as frameGeometry(), so
    // the two can be compared directly.
    const int lavoro = principale.centralWidget()->mapToGlobal(QPoint()).y();
    EXPECT_GT(lavoro, 0);
    EXPECT_GE(w->frameGeometry().top(), lavoro);
    // Deleted by hand so that it does not outlive the main window, which is destroyed at the end
    // of the test.
    delete w;
}

// The closing window: the proposed date (31 December of the fiscal year), the reason of the
// company table; a registration date on the closing date refused; then the run and the close.
TEST_P(FinestrePeriodo, ChiusuraDaTastiera)
{
    auto *w = apriFinestra<frmChiusuraMagazzino>();
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCambioEsercizio")->Text(), QStringLiteral("31/12/2024"));
    EXPECT_EQ(campo(w, "txtDesCambioComag")->text(), QStringLiteral("Giacenza iniziale"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblInfoLifo"))->text(),
              QStringLiteral("AGGIORNAMENTO TABELLA DATI LIFO/FIFO"));
    scrivi(w, "txtNumDocMov", QStringLiteral("7"));
    campo<TextBoxDate>(w, "txtDataDocMov")->setText(QStringLiteral("31/12/2024"));
    // Equal to the closing date, the edge of the rule: 31/12/2024 is still refused and 01/01/2025
    // is the first day accepted.
    campo<TextBoxDate>(w, "txtDataRegMov")->setText(QStringLiteral("31/12/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(),
              QStringList{
                  QStringLiteral("Data minore o uguale alla data di cambio esercizio, impossibile continuare.")});
    // After a refusal the window stays open with its data, so only the wrong date has to be
    // entered again.
    EXPECT_TRUE(w->isVisible());
    avvisi.azzera();
    campo<TextBoxDate>(w, "txtDataRegMov")->setText(QStringLiteral("01/01/2025"));
    // The answer has to be ready before the Return that starts the run.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w->eseguita()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());
    // The stock at the closing becomes one opening movement for each deposit, 10 and 5, both with
    // the document number 7 typed above.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral(
                             "SELECT * FROM \"Movimenti Magazzino\" WHERE \"Causale Magazzino\" = '099' ORDER "
                             "BY \"Deposito\""),
                         {},
                         {QStringLiteral("Deposito"), QStringLiteral("Quantità"), QStringLiteral("Numero")}),
              (QStringList{QStringLiteral("000001/10/7"), QStringLiteral("000002/5/7")}));

    // Opened again: the closed year refused, and the next one while the closed year's rows remain,
    // each time on the closing date's field, nothing written.
    const int righe = contaRighe(db, QStringLiteral("Movimenti Magazzino"));
    auto *ancora = apriFinestra<frmChiusuraMagazzino>();
    auto *data = campo<TextBoxDate>(ancora, "txtDataCambioEsercizio");
    // The proposal has moved on by a year, from 31/12/2024 to 31/12/2025, as a result of the first
    // closing.
    EXPECT_EQ(data->Text(), QStringLiteral("31/12/2025"));
    QTest::mouseClick(ancora->findChild<QPushButton *>(QStringLiteral("cmdImpostaDataDiversa")), Qt::LeftButton);
    scrivi(ancora, "txtNumDocMov", QStringLiteral("8"));
    campo<TextBoxDate>(ancora, "txtDataDocMov")->setText(QStringLiteral("31/12/2025"));
    // Later than both closing dates tried below, so neither refusal can come from the rule on the
    // registration date.
    campo<TextBoxDate>(ancora, "txtDataRegMov")->setText(QStringLiteral("01/01/2026"));
    // Two closing dates, each stopped by a different rule. The first year is already closed. The
    // second is the next in turn, but the loads of February 2024 are still in the archive, before
    // the start of the year on 01/01/2025.
    const struct
    {
        const char *data, *messaggio;
    } rifiutate[] = {
        {"31/12/2024", "Esercizio di magazzino già chiuso al 31/12/2024: la data di chiusura deve essere successiva."},
        {"31/12/2025",
         "L'archivio movimenti contiene ancora movimenti anteriori all'inizio dell'esercizio (01/01/2025): compattare "
         "prima il magazzino fino al 31/12/24 dal menu Servizi, Manutenzione archivi."},
    };
    for (const auto &r : rifiutate) {
        avvisi.azzera();
        // A Yes is ready although no question is expected: if a check let the date through, the
        // run would go ahead and the assertions would show it.
        avvisi.rispondi(Avvisi::Risposta::Si);
        data->setText(QString::fromUtf8(r.data));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The list holds the refusal alone, so no confirmation was asked before it.
        EXPECT_EQ(avvisi.testi(), QStringList{QString::fromUtf8(r.messaggio)}) << r.data;
        EXPECT_TRUE(ancora->isVisible()) << r.data;
        EXPECT_TRUE(data->isAncestorOf(QApplication::focusWidget())) << r.data;
    }
    EXPECT_FALSE(ancora->eseguita());
    // All the movements are counted and not only those of reason 099, so a row written with any
    // reason would be noticed.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), righe);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestrePeriodo);

} // namespace
