#include "SupportoFinestre.h"

#include "einvoice/frmPAUO.h"
#include "einvoice/frmParametriFE.h"
#include "support/AttesaModale.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

// The lookups of the e-invoice registries' code fields: F4 in the field and a click on its
// caption open the same list.

namespace {

class RicercheEtichetteFE : public FinestraFeTest
{
protected:
    // Waits for the list, answers it with Enter on its first row (Esc when it is empty) and
    // says whether it came up.
    static void rispondiLista(bool &vista)
    {
        quandoAppare(QStringLiteral("frmLookup"), [&vista](QWidget *l) {
            vista = true;
            auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
            ASSERT_TRUE(g);
            QTest::keyClick(g, g->model()->rowCount() > 0 ? Qt::Key_Return : Qt::Key_Escape);
        });
    }
    static void clic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }
};

// The offices' code: F4 lists the offices and the one chosen is shown; the caption's click too.
TEST_P(RicercheEtichetteFE, UfficiPADaF4EDallEtichetta)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"PA UO\" (\"Codice\", \"Denominazione\") "
                                         "VALUES ('UFZ9X1', 'Comune di Cesena - Tributi')")));
    auto *w = apriFinestra<frmPAUO>();
    auto *cod = campo(w, "txtCodice");
    ASSERT_TRUE(cod->hasFocus());
    bool vista = false;
    rispondiLista(vista);
    QTest::keyClick(cod, Qt::Key_F4);
    EXPECT_TRUE(vista);
    EXPECT_EQ(cod->text(), QStringLiteral("UFZ9X1"));
    // The office chosen is loaded once the window has the focus back.
    auto *den = campo(w, "txtDenominazione");
    EXPECT_TRUE(QTest::qWaitFor([den] { return !den->text().isEmpty(); }, 2000));
    EXPECT_EQ(den->text(), QStringLiteral("Comune di Cesena - Tributi"));

    auto *w2 = apriFinestra<frmPAUO>();
    vista = false;
    rispondiLista(vista);
    clic(w2->findChild<QLabel *>(QStringLiteral("lblCod")));
    EXPECT_TRUE(vista);
    EXPECT_EQ(campo(w2, "txtCodice")->text(), QStringLiteral("UFZ9X1"));
}

// The parameters' two counter-accounts open their list from the caption as from F4.
TEST_P(RicercheEtichetteFE, ContropartiteDallEtichetta)
{
    auto *w = apriFinestra<frmParametriFE>();
    for (const char *nome : {"lblContropartita0", "lblContropartita1"}) {
        SCOPED_TRACE(nome);
        bool vista = false;
        rispondiLista(vista);
        clic(w->findChild<QLabel *>(QString::fromLatin1(nome)));
        EXPECT_TRUE(vista);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheEtichetteFE);

} // namespace
