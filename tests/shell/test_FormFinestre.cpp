/*
 * Moves through real forms by keyboard and compares the object names that take the focus with a
 * table of expectations. casi() gives each form a factory, its Tab order and its Alt-key targets,
 * and a single test body goes through them one form at a time.
 */
#include "core/frmPasswordDB.h"
#include "shell/frmAccesso.h"
#include "shell/frmUtentiUtente.h"
#include "support/DbTest.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The forms keep the fields' order and their Alt-keys: Tab walks the fields in order, and a
// label's Alt-key reaches its field.
class FormFinestreTest : public DbTest
{
protected:
    struct Caso
    {
        const char *finestra;
        // All factories share one signature, so the test can pass its database without knowing the
        // form; frmPasswordDB simply ignores it.
        std::function<QWidget *(DatabaseAzienda &)> crea;
        QStringList ordine;                       // Tab from the first
        QList<std::pair<Qt::Key, QString>> tasti; // Alt+key -> field
    };

    static QList<Caso> casi()
    {
        return {
            {"frmAccesso",
             [](DatabaseAzienda &db) { return new frmAccesso(db, QStringLiteral("001")); },
             {"cmbUtente", "txtPwd", "cmdOk", "cmdAnnulla"},
             {{Qt::Key_U, "cmbUtente"}, {Qt::Key_P, "txtPwd"}}},
            {"frmUtentiUtente",
             [](DatabaseAzienda &db) { return new frmUtentiUtente(db); },
             {"txtUtente", "txtPwd", "txtConfermaPwd", "vsVoci"},
             {{Qt::Key_C, "txtConfermaPwd"}, {Qt::Key_N, "txtUtente"}, {Qt::Key_P, "txtPwd"}}},
            {"frmPasswordDB",
             [](DatabaseAzienda &) { return new frmPasswordDB; },
             {"txtPasswordDB", "cmdOk", "cmdAnnulla"},
             {{Qt::Key_I, "txtPasswordDB"}}},
        };
    }
};

// Returns an empty name when nothing has the focus, so a lost focus shows up as a mismatch.
QString fuoco()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

TEST_P(FormFinestreTest, TabOrderAndAltKeys)
{
    for (const Caso &c : casi()) {
        std::unique_ptr<QWidget> w(c.crea(db));
        w->show();
        // Key focus is only dependable in the active window, so no key is sent before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.finestra;
        QWidget *primo = w->findChild<QWidget *>(c.ordine.first());
        ASSERT_NE(primo, nullptr) << c.finestra;
        primo->setFocus();
        QStringList visti{fuoco()};
        // The first field is already in visti, so four fields take three Tabs.
        for (int i = 1; i < c.ordine.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visti << fuoco();
        }
        EXPECT_EQ(visti, c.ordine) << c.finestra;
        for (const auto &[tasto, campo] : c.tasti) {
            primo->setFocus();
            QTest::keyClick(w.get(), tasto, Qt::AltModifier);
            EXPECT_EQ(fuoco(), campo) << c.finestra << " Alt+" << QKeySequence(tasto).toString().toStdString();
        }
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FormFinestreTest);
