#include "shell/PulsantiPersonalizzati.h"
#include "shell/frmImpostaPulsanti.h"
#include "support/DbTest.h"

#include <QLineEdit>
#include <QTest>

namespace {

class frmImpostaPulsantiTest : public DbTest
{};

// Closing with changes asks to save: Yes saves and closes, No closes without saving, Cancel
// keeps the window and what was typed.
TEST_P(frmImpostaPulsantiTest, CloseWithChangesAsksToSave)
{
    struct Caso
    {
        Avvisi::Risposta risposta;
        bool chiusa;
        const char *salvato;
    };
    const Caso casi[] = {
        {Avvisi::Risposta::Si, true, "/usr/bin/nuovo"},
        {Avvisi::Risposta::No, true, "vecchio"},
        {Avvisi::Risposta::Annulla, false, "vecchio"},
    };
    for (const Caso &c : casi) {
        ASSERT_TRUE(PulsantiPersonalizzati::scrivi(db, 2, QStringLiteral("0"), QStringLiteral("vecchio"), QString()));
        avvisi.azzera();
        avvisi.rispondi(c.risposta);
        frmImpostaPulsanti f(db);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.txtComando(1)->selectAll();
        QTest::keyClicks(f.txtComando(1), QStringLiteral("/usr/bin/nuovo"));
        QTest::keyClick(&f, Qt::Key_Escape);
        ASSERT_EQ(avvisi.voci.size(), 1) << int(c.risposta);
        EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Parametri barra degli strumenti"));
        EXPECT_EQ(avvisi.beep_, 1);
        EXPECT_EQ(f.isVisible(), !c.chiusa) << int(c.risposta);
        EXPECT_EQ(f.txtComando(1)->text(), QStringLiteral("/usr/bin/nuovo"));
        EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 2).comando, QString::fromLatin1(c.salvato)) << int(c.risposta);
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmImpostaPulsantiTest);
