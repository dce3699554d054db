#include "controls/ui/DialogoBase.h"
#include "controls/ui/GestoreCampi.h"
#include "core/BarraStato.h"
#include "support/AvvisiScriptati.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog with a refusing field, a field with a status text and an editable grid; the hooks
// are set by each test.
class Dialogo final : public DialogoBase
{
public:
    Dialogo()
    {
        auto *l = new QVBoxLayout(this);
        rifiuta = new QLineEdit(this);
        suggerito = new QLineEdit(this);
        suggerito->setStatusTip(QStringLiteral(" Digitare il codice"));
        griglia = new QTableWidget(1, 1, this);
        griglia->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
        for (QWidget *w :
             {static_cast<QWidget *>(rifiuta), static_cast<QWidget *>(suggerito), static_cast<QWidget *>(griglia)})
            l->addWidget(w);
        m_campi->aggiungi(rifiuta);
        m_campi->validazione(rifiuta, [this] { return rifiuta->text() != QLatin1String("no"); });
    }

    using DialogoBase::suEsc;
    using DialogoBase::suggerimentiIn;
    using DialogoBase::suInvio;
    using DialogoBase::tastiDopoIlControllo;

    QLineEdit *rifiuta;
    QLineEdit *suggerito;
    QTableWidget *griglia;
};

class DialogoBaseTest : public ::testing::Test
{
protected:
    AvvisiScriptati avvisi;
};

// Enter checks the field first unless the action checks for itself.
TEST_F(DialogoBaseTest, InvioVerificaIlCampoSalvoSeLAzioneVerificaDaSe)
{
    for (const bool verifica : {true, false}) {
        auto d = apri<Dialogo>();
        int azioni = 0;
        d->suInvio([&azioni] { ++azioni; }, verifica);
        d->rifiuta->setFocus();
        d->rifiuta->setText(QStringLiteral("no"));
        QTest::keyClick(d->rifiuta, Qt::Key_Return);
        EXPECT_EQ(azioni, verifica ? 0 : 1) << verifica;
        EXPECT_TRUE(d->rifiuta->hasFocus());
        avvisi.voci.clear();
    }
}

// Esc and Enter seen after the focused control: a cell being edited keeps Esc (it cancels the
// edit), the dialog takes the next one; before it, the first Esc already leaves.
TEST_F(DialogoBaseTest, TastiDopoIlControlloLascianoLEscAllaCellaInModifica)
{
    for (const bool dopo : {true, false}) {
        auto d = apri<Dialogo>();
        int uscite = 0;
        d->suEsc([&uscite] { ++uscite; });
        d->tastiDopoIlControllo(dopo);
        d->griglia->setFocus();
        d->griglia->setCurrentCell(0, 0);
        d->griglia->editItem(d->griglia->item(0, 0));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, d->griglia);
        QTest::keyClicks(editor, QStringLiteral("bc"));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(uscite, dopo ? 0 : 1) << dopo;
        if (dopo) {
            EXPECT_EQ(d->griglia->item(0, 0)->text(), QStringLiteral("a"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(uscite, 1);
        }
    }
}

// The focused control's status text goes to the program's band, or where the dialog says; the
// band is cleared when the dialog goes only if the dialog wrote there.
TEST_F(DialogoBaseTest, SuggerimentiNellaBarraODoveDiceIlDialogo)
{
    {
        auto d = apri<Dialogo>();
        d->suggerito->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(avvisi.ultimaBarraStato, TestoBarraStato(QStringLiteral(" Digitare il codice")));
        d->hide();
        EXPECT_EQ(avvisi.ultimaBarraStato, TestoBarraStato({}));
    }
    avvisi.ultimaBarraStato = QStringLiteral("altro");
    auto d = apri<Dialogo>();
    QString riga;
    d->suggerimentiIn([&riga](const QString &t) { riga = t; });
    d->suggerito->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(riga, QStringLiteral(" Digitare il codice"));
    d->hide();
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("altro"));
}

} // namespace
