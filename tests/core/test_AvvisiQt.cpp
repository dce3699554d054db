/*
 * Opens real message boxes and reads their titles while they are up. A window inside an MDI area
 * holds the focus, AvvisiQt shows a message and then a question, and a handler armed beforehand
 * through AttesaModale notes the title and closes the box. That order matters, because the checks
 * after each call use what the handler stored.
 */
#include "core/ui/AvvisiQt.h"
#include "support/AttesaModale.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The box a user reads: a procedure's name is no title, the asking window's caption is; a long
// title is shown whole, the box being at least as wide as it.
TEST(AvvisiQt, TitoloDellaFinestraCheChiedeEIntero)
{
    QMdiArea area;
    area.resize(1000, 600);
    auto *finestra = new QWidget;
    finestra->setWindowTitle(QStringLiteral("Fatture immediate"));
    auto *campo = new QLineEdit(finestra);
    (new QVBoxLayout(finestra))->addWidget(campo);
    QMdiSubWindow *sotto = area.addSubWindow(finestra);
    sotto->show();
    area.show();
    // A field cannot take the focus in a window that is not active, and the rest of the test
    // relies on that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // The field of the window asks, as when the user is in it.
    const auto nelCampo = [&] {
        area.activateWindow();
        area.setActiveSubWindow(sotto);
        campo->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([campo] { return campo->hasFocus(); });
    };

    struct Caso
    {
        QString titolo;
        QString mostrato;
    };
    // Titles made of Metodo and a procedure's name, and empty ones, give way to the window's
    // caption; the last is an ordinary title and is shown as it is.
    const QList<Caso> casi = {
        {QStringLiteral("Metodo ImportFatturaXML"), QStringLiteral("Fatture immediate")},
        {QStringLiteral("Metodo MakeFatturaElettronicaPAPR"), QStringLiteral("Fatture immediate")},
        {QString(), QStringLiteral("Fatture immediate")},
        {QStringLiteral("GENERAZIONE IMPEGNI DA CLIENTI DA PREVENTIVI."),
         QStringLiteral("GENERAZIONE IMPEGNI DA CLIENTI DA PREVENTIVI.")},
    };
    AvvisiQt avvisiQt;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.titolo.toStdString());
        QString titolo;
        int larghezza = 0;
        int serve = 0;
        QObject contesto;
        // Armed before messaggio is called; accept closes the box and lets that call return.
        AttesaModale::attendi(
            &contesto,
            QStringLiteral("QMessageBox"),
            [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&](QWidget *w) {
                titolo = w->windowTitle();
                larghezza = w->width();
                // The room the title needs, measured in the box's own font.
                serve = w->fontMetrics().horizontalAdvance(titolo);
                static_cast<QMessageBox *>(w)->accept();
            },
            AttesaModale::limitePredefinitoMs);
        ASSERT_TRUE(nelCampo());
        avvisiQt.messaggio(QStringLiteral("Fatto."), c.titolo, Avvisi::Icona::Informazione);
        EXPECT_EQ(titolo, c.mostrato);
        EXPECT_GT(larghezza, serve);
        // A question too.
        AttesaModale::attendi(
            &contesto,
            QStringLiteral("QMessageBox"),
            [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&](QWidget *w) {
                titolo = w->windowTitle();
                static_cast<QMessageBox *>(w)->reject();
            },
            AttesaModale::limitePredefinitoMs);
        // The first box took the focus away, so the field gets it back before the question.
        ASSERT_TRUE(nelCampo());
        (void) avvisiQt.domanda(QStringLiteral("Procedo?"),
                                c.titolo,
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::No);
        EXPECT_EQ(titolo, c.mostrato);
    }
}

} // namespace
