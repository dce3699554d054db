/*
 * Drives two warehouse movement windows by keyboard and menu, as a user would, and moves the rows
 * of one into the other through the transfer list. The fixture prepares the reason, the deposit
 * and the window hook, digita and movimento fill a window, and righe reads its grid back as text.
 * The steps depend on each other: the drag is armed in the source, dropped on the destination, and
 * only then is there a transfer list to confirm.
 */
#include "GrigliaRigheProva.h"
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "documents/frmTrasferimentoRigheArticoli.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "warehouse/frmMovimentiMagazzino.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Two movement windows: an unload to customer 000012 (5 % discount) under causal 001 and a
// load with no counterpart under reason 030.
class TrasferimentoMovimenti : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("030"), QStringLiteral("N"), {{"Qta Carichi", "+"}});
        esegui(QStringLiteral("DELETE FROM \"Depositi\""));
        // The one deposit left; the windows reach it by typing 1.
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        // As at the program's start: the transfer list is opened through the hook it installs.
        RegistraFinestreDocuments();
        riapriSessione();
    }
    void TearDown() override
    {
        // The transfer list is opened by the program itself, so it is picked out here by type.
        // Windows go before the base class takes down what they work on.
        ChiudiFinestreProgramma([](QWidget *w) { return qobject_cast<frmTrasferimentoRigheArticoli *>(w); });
        ProvaDocumenti::TearDown();
    }

    // Types over a field's content and leaves with the given key. A numeric box is a wrapper, so
    // the keys must go to its inner edit. The assertion ends this helper alone; the test goes on.
    static void digita(QWidget *w, const char *nome, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            c = b->casella();
        c->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, tasto);
    }

    // Tab on the proposed number brings the window to its data state, which the other fields need.
    // Without a customer the field is left untouched. EXPECT is used because ASSERT does not
    // compile in a function that returns a value.
    frmMovimentiMagazzino *movimento(const QString &causale, const QString &cliente)
    {
        auto *w = apriFinestra<frmMovimentiMagazzino>();
        auto *n = campo(w, "txtNumReg");
        n->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(n, Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        digita(w, "txtCodiceCausale", causale);
        digita(w, "txtDeposito", QStringLiteral("1"));
        if (!cliente.isEmpty())
            digita(w, "txtCodiceCliente", cliente);
        return w;
    }

    // Columns 0, 4 and 5 of each row joined by blanks: item, quantity and value, as shown.
    static QStringList righe(frmMovimentiMagazzino *w)
    {
        QStringList r;
        const auto *m = w->griglia()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + QLatin1Char(' ') + m->index(i, 4).data().toString()
                     + QLatin1Char(' ') + m->index(i, 5).data().toString();
        return r;
    }
};

// The rows of one movement dragged onto another: armed from the grid's menu, dropped, chosen in
// the transfer list and typed into the destination, which values them by its own header (no
// customer discount there); the source keeps its rows.
TEST_P(TrasferimentoMovimenti, RigheTraDueMovimenti)
{
    QPointer<frmMovimentiMagazzino> scarico = movimento(QStringLiteral("1"), QStringLiteral("12"));
    // Return in the price enters the row. With the 5 % discount, 2 x 10 is worth 19,00 and 3 x 4
    // is worth 11,40.
    for (const auto &[articolo, quantita, prezzo] : {std::tuple{"ART1", "2", "10"}, std::tuple{"ART2", "3", "4"}}) {
        digita(scarico, "txtCodiceArticolo", QString::fromLatin1(articolo));
        digita(scarico, "txtQuantità", QString::fromLatin1(quantita));
        digita(scarico, "txtPrezzoUnitario", QString::fromLatin1(prezzo), Qt::Key_Return);
    }
    ASSERT_EQ(righe(scarico), (QStringList{QStringLiteral("ART1 2,000 19,00"), QStringLiteral("ART2 3,000 11,40")}))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();

    QPointer<frmMovimentiMagazzino> carico = movimento(QStringLiteral("30"), QString());
    voceMenuGriglia(scarico, 1);
    ASSERT_TRUE(scarico->trascinamento()->armata());
    rilascia(scarico, carico);
    EXPECT_FALSE(scarico->trascinamento()->armata());
    QPointer<frmTrasferimentoRigheArticoli> t = frmTrasferimentoRigheArticoli::aperta();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->griglia()->model()->rowCount(), 2);
    auto *prezzi = campo<QCheckBox>(t, "chkTrasferisciPrezzi");
    EXPECT_FALSE(prezzi->isChecked()) << "movement rows carry a value, not a document price";
    prezzi->setChecked(true);
    t->strumento(QStringLiteral("mnuElabora"))->trigger();
    // Lets pending events run before the destination is read.
    QCoreApplication::processEvents();
    // 19,00 / 2 is 9,50 and 11,40 / 3 is 3,80, which give the same values again; a second 5 %
    // would have made the first 18,05.
    EXPECT_EQ(righe(carico), (QStringList{QStringLiteral("ART1 2,000 19,00"), QStringLiteral("ART2 3,000 11,40")}))
        << "unit price = value / quantity, no discount in the destination";
    EXPECT_EQ(righe(scarico).size(), 2);
    // 19,00 + 11,40.
    EXPECT_EQ(campo<BoxNumerico>(carico, "txtValoreTotale")->Text(), QStringLiteral("30,40"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TrasferimentoMovimenti);

} // namespace
