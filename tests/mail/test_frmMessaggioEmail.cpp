/*
 * Exercises the message composer from the keyboard and mouse, with the mail program and the file
 * chooser replaced by functions that record what they are asked. Recipients go from the input
 * field or a text file into a list, and sending starts the mail program once per recipient. The
 * tests then compare the recorded launches, the alerts and the state left in the window. Both
 * replacements are global hooks, set before the window is created and removed after it is
 * destroyed.
 */
#include "mail/frmMessaggioEmail.h"

#include "mail/PostaDesktop.h"
#include "support/AvvisiScriptati.h"
#include "support/FileProva.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The hooks installed in SetUp capture this fixture, so they must not outlive it; TearDown clears
// them for that reason.
class ComposizioneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The launch is recorded before it is judged, so refused attempts count too. With presi at
        // 1, the first call makes the size 1 and passes, while the second makes it 2 and fails.
        PostaDesktop::impostaAvviatore([this](const QString &, const QStringList &a) -> PostaDesktop::EsitoAvvio {
            avviati << a;
            if (avviati.size() > presi)
                return {false, QStringLiteral("xdg-email: codice di uscita 3")};
            return true;
        });
        // Notes the filter asked for and returns whatever path the test has put in fileScelto; an
        // empty path stands for a cancelled choice.
        frmMessaggioEmail::sceltaFile() = [this](QWidget *, const QString &, int filtro) {
            filtriScelti << filtro;
            return fileScelto;
        };
        f = std::make_unique<frmMessaggioEmail>();
        f->show();
        QApplication::setActiveWindow(f.get());
        // Some platforms never report a window as active. After two seconds it is enough that the
        // window is exposed, and only failing that too stops the test.
        if (!QTest::qWaitForWindowActive(f.get(), 2000)) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        }
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may call are still in place.
        f.reset();
        PostaDesktop::impostaAvviatore(nullptr);
        frmMessaggioEmail::sceltaFile() = nullptr;
    }
    template<typename T>
    T *campo(const char *nome)
    {
        return f->findChild<T *>(QString::fromLatin1(nome));
    }
    QStringList voci()
    {
        QStringList r;
        for (int i = 0; i < campo<QListWidget>("lstDestinatari")->count(); ++i)
            r << campo<QListWidget>("lstDestinatari")->item(i)->text();
        return r;
    }

    // Declared before the window pointer, so it is built earlier and destroyed later than the
    // composer whose alerts it records.
    AvvisiScriptati avvisi;
    std::unique_ptr<frmMessaggioEmail> f;
    QList<QStringList> avviati;
    qsizetype presi = 1000; // messages the mail program takes before it refuses
    QList<int> filtriScelti;
    QString fileScelto;
};

TEST_F(ComposizioneTest, TypedRecipientsBecomeEntriesAndEachGetsItsOwnMessage)
{
    auto *destinatario = campo<QLineEdit>("txtDestinatario");
    destinatario->setFocus();
    QTest::keyClicks(destinatario, QStringLiteral("uno@ditta.it"));
    QTest::keyClick(destinatario, Qt::Key_Tab);
    auto *aggiungi = campo<QPushButton>("cmdIns");
    ASSERT_TRUE(aggiungi->hasFocus());
    QTest::keyClick(aggiungi, Qt::Key_Space);
    // With no name typed, the entry is 30 blanks, one separating blank and then the address, which
    // therefore starts at position 31.
    EXPECT_EQ(voci(), QStringList{QString(30, QLatin1Char(' ')) + QStringLiteral(" uno@ditta.it")});
    EXPECT_TRUE(destinatario->hasFocus());
    // An address typed and not added is sent too.
    QTest::keyClicks(destinatario, QStringLiteral("due@ditta.it"));
    // Return in this field tries to send. The subject is still empty, so an alert appears and
    // focus moves there, with nothing launched.
    QTest::keyClick(destinatario, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Campo obbligatorio."));
    auto *oggetto = campo<QLineEdit>("txtOggetto");
    EXPECT_TRUE(oggetto->hasFocus());
    QTest::keyClicks(oggetto, QStringLiteral("Offerta"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Offerta"));
    QTest::keyClick(oggetto, Qt::Key_Tab);
    auto *testo = campo<QPlainTextEdit>("txtMessaggio");
    ASSERT_TRUE(testo->hasFocus());
    QTest::keyClicks(testo, QStringLiteral("Riga 1"));
    // In the message body Return adds a line and must not send, which the zero launches below
    // confirm.
    QTest::keyClick(testo, Qt::Key_Return);
    QTest::keyClicks(testo, QStringLiteral("Riga 2"));
    EXPECT_EQ(testo->toPlainText(), QStringLiteral("Riga 1\nRiga 2"));
    EXPECT_EQ(avviati.size(), 0);
    QTest::keyClick(testo, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(oggetto->hasFocus());
    QTest::keyClick(oggetto, Qt::Key_Return);
    // One launch is for the listed address and one for the address still sitting in the input
    // field. The recipient is the last argument of each.
    ASSERT_EQ(avviati.size(), 2);
    EXPECT_EQ(avviati[0].last(), QStringLiteral("uno@ditta.it"));
    EXPECT_EQ(avviati[1].last(), QStringLiteral("due@ditta.it"));
    EXPECT_TRUE(avviati[1].contains(QStringLiteral("Riga 1\nRiga 2")));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ComposizioneTest, AMessageTheMailProgramRefusesKeepsTheComposerOpen)
{
    presi = 1;
    campo<QListWidget>("lstDestinatari")
        ->addItems({QString(31, QLatin1Char(' ')) + QStringLiteral("uno@ditta.it"),
                    QString(31, QLatin1Char(' ')) + QStringLiteral("due@ditta.it")});
    campo<QLineEdit>("txtOggetto")->setText(QStringLiteral("Offerta"));
    campo<QPlainTextEdit>("txtMessaggio")->setPlainText(QStringLiteral("Testo scritto a mano"));
    QTest::keyClick(campo<QLineEdit>("txtOggetto"), Qt::Key_Return);
    // Both attempts are recorded, although only the first was accepted.
    ASSERT_EQ(avviati.size(), 2);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Errore non gestito. Codice: 2\rFailure\rxdg-email: codice di uscita 3"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Invio messaggio"));
    // Still open, nothing typed lost; the recipient already handed over is off the list.
    EXPECT_TRUE(f->isVisible());
    // Zero is the result of a dialog that has not been accepted, so a caller would not take the
    // message as sent.
    EXPECT_EQ(f->result(), 0);
    EXPECT_EQ(voci(), QStringList{QString(31, QLatin1Char(' ')) + QStringLiteral("due@ditta.it")});
    EXPECT_EQ(campo<QPlainTextEdit>("txtMessaggio")->toPlainText(), QStringLiteral("Testo scritto a mano"));
    EXPECT_FALSE(avvisi.attesa);
    // Once the mail program takes it, the composer closes.
    presi = 1000;
    // Only the remaining recipient is tried again, which makes three launches in all and no second
    // message to the first address.
    QTest::keyClick(campo<QLineEdit>("txtOggetto"), Qt::Key_Return);
    ASSERT_EQ(avviati.size(), 3);
    EXPECT_EQ(avviati[2].last(), QStringLiteral("due@ditta.it"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ComposizioneTest, ATextFileGivesOneEntryPerLine)
{
    QTemporaryDir cartella;
    fileScelto = cartella.filePath(QStringLiteral("indirizzi.txt"));
    // The byte e0 is à in Latin-1 and is not valid UTF-8 here, so the expected text below shows
    // that the file is read as single-byte text.
    scriviFile(fileScelto, "a@ditta.it\r\n\r\nb@ditt\xe0.it\r\n");
    campo<QComboBox>("cmbArchiviEmail")->setCurrentIndex(3);
    QTest::mouseClick(campo<QPushButton>("cmdSelezionaDa"), Qt::LeftButton);
    EXPECT_EQ(filtriScelti, QList<int>{1});
    const QString vuoto(31, QLatin1Char(' '));
    // The blank line in the middle becomes an entry of 31 blanks, while the final line break adds
    // none, giving three entries. The extra parentheses keep the macro from splitting the list at
    // its commas.
    EXPECT_EQ(voci(), (QStringList{vuoto + QStringLiteral("a@ditta.it"), vuoto, vuoto + QStringLiteral("b@dittà.it")}));
    // Removing the middle entry leaves the selection on the next one.
    campo<QListWidget>("lstDestinatari")->setCurrentRow(1);
    QTest::mouseClick(campo<QPushButton>("cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(voci().size(), 2);
    // Row 1 of three was removed, so row 1 is now the former third entry.
    EXPECT_EQ(campo<QListWidget>("lstDestinatari")->currentRow(), 1);
    // The chooser now returns an empty path, and no attachment may be added for it.
    fileScelto.clear();
    QTest::mouseClick(campo<QPushButton>("cmdInsAttachment"), Qt::LeftButton);
    EXPECT_EQ(campo<QListWidget>("lstAllegati")->count(), 0);
}

TEST_F(ComposizioneTest, AnUnknownPathSendsNothingAndEscCloses)
{
    // The value 7 matches no way of sending and is skipped without a launch; the same call with 1
    // does launch, so the single record below belongs to the second call.
    f->ClientPosta = 7;
    bool diretto = true;
    f->InviaMessaggio(QStringLiteral("a@ditta.it"), QStringLiteral("S"), QStringLiteral("B"), {}, diretto, 0, false);
    f->ClientPosta = 1;
    f->InviaMessaggio(QStringLiteral("a@ditta.it"), QStringLiteral("S"), QStringLiteral("B"), {}, diretto, 0, false);
    ASSERT_EQ(avviati.size(), 1);
    QTest::keyClick(campo<QLineEdit>("txtDestinatario"), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

} // namespace
