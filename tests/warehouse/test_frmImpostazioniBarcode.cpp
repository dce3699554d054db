/*
 * Checks the two barcode windows against the ini file they save to, read back as lines and
 * compared whole, so that an extra or absent line fails too. Each test removes the file first: the
 * choices seen on opening are then the defaults and not what an earlier test saved. A refused or
 * declined save must leave the file exactly as the last good one wrote it.
 */
#include "FinestreMagazzino.h"

#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/TestoAnsi.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmImpostaBCode.h"
#include "warehouse/frmUniterminalB30.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace {

class ImpostazioniBarcode : public FinestreMagazzino
{
protected:
    // A file that cannot be opened gives an empty list, so a save that wrote nothing shows up as a
    // mismatch.
    static QStringList righeIni()
    {
        QFile f(FileBarcode());
        return f.open(QIODevice::ReadOnly) ? TestoAnsi::righe(f.readAll()) : QStringList();
    }
    // Clicks near the left edge, on the button's mark, because the centre of a wide radio button
    // can lie outside the part that reacts. The ASSERT leaves this helper only: it avoids the null
    // pointer, but the calling test goes on.
    template<class T>
    static void clicca(T *w, const QString &nome)
    {
        auto *o = w->template findChild<QRadioButton *>(nome);
        ASSERT_NE(o, nullptr) << nome.toStdString();
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, o->height() / 2));
    }
};

// No barcode.ini: port "Com 1", speed "9600", no identifier; the choices saved with the
// command line; an identifier above 255 told on leaving and refused by the save.
TEST_P(ImpostazioniBarcode, TerminaleSalvatoEIdentificativoRifiutato)
{
    QFile::remove(FileBarcode());
    frmUniterminalB30 w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("optCom_0"))->isChecked());
    EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("optBaud_0"))->isChecked());
    auto *id = w.findChild<QLineEdit *>(QStringLiteral("txtIDterminale"));
    EXPECT_TRUE(id->text().isEmpty());
    clicca(&w, QStringLiteral("optCom_2"));
    clicca(&w, QStringLiteral("optBaud_2"));
    id->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(id, QStringLiteral("12"));
    EXPECT_TRUE(w.Modificato);
    w.findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_FALSE(w.Modificato);
    // The options are saved by index, while the command line carries the values: optCom_2 is saved
    // as 2 but gives p=3, and optBaud_2 is saved as 2 but gives b=2400.
    const QStringList salvate{QStringLiteral("COM Uniterminal B30=2"),
                              QStringLiteral("BAUD Uniterminal B30=2"),
                              QStringLiteral("ID Terminale Uniterminal B30=12"),
                              QStringLiteral("Stringa comando Uniterminal B30=p=3,b=2400,i=12,f=unitermi.txt,path=")
                                  + Ambiente::cartellaProgramma()};
    EXPECT_EQ(righeIni(), salvate);

    id->selectAll();
    QTest::keyClicks(id, QStringLiteral("300"));
    // Takes the focus away from the identifier, which brings the message, and leaves a second
    // unsaved change behind.
    clicca(&w, QStringLiteral("optCom_1"));
    const QString fuoriScala = QStringLiteral(
        "Attenzione l'ID terminale deve avere un valore compreso tra 0 e 255 (inclusi).");
    EXPECT_TRUE(avvisi.contiene(fuoriScala));
    avvisi.azzera();
    w.findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    // The save repeats the range message and then adds its own; the order is part of the
    // comparison.
    EXPECT_EQ(avvisi.testi(), (QStringList{fuoriScala, QStringLiteral("Errore in fase di salvataggio.")}));
    // Neither the 300 nor the port chosen with optCom_1 has reached the file: one bad field stops
    // the whole save.
    EXPECT_EQ(righeIni(), salvate);
}

// The default reader: saved by the tool; closing with a change and answering No keeps the file.
TEST_P(ImpostazioniBarcode, LettorePredefinito)
{
    QFile::remove(FileBarcode());
    frmImpostaBCode w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("optPredefinito_0"))->isChecked());
    clicca(&w, QStringLiteral("optPredefinito_1"));
    w.findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_EQ(righeIni(), QStringList{QStringLiteral("Lettore barcode predefinito=1")});
    // A change left unsaved: 2 on screen against 1 in the file.
    clicca(&w, QStringLiteral("optPredefinito_2"));
    // Set before close(), which asks the question while it runs.
    avvisi.rispondi(Avvisi::Risposta::No);
    w.close();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(LettorePredefinito(), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImpostazioniBarcode);

} // namespace
