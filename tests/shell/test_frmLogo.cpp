/*
 * Checks the company logo window, from opening or pasting a picture to the file and the sizes it
 * stores, and then the texts of the about window. The logo tests compare three places: the preview
 * held by the window, the file at the logo's path and the size columns of the company table. Solid
 * colours tell the pictures apart, so one pixel is enough to know which one is present. The about
 * tests need no database and are plain tests.
 */
#include "SupportoAziende.h"
#include "core/db/Query.h"
#include "shell/LogoAzienda.h"
#include "shell/frmAbout.h"
#include "shell/frmLogo.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

class frmLogoTest : public AziendaAttivaTest
{
protected:
    QString logo() const { return LogoAzienda::PercorsoLogo(); }
    // Writes a small picture of one colour into the test folder and returns its path. The format
    // is given explicitly, so it does not depend on the name. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    QString immagine(const QString &nome, QColor colore)
    {
        QImage i(20, 10, QImage::Format_RGB32);
        i.fill(colore);
        const QString f = cartella() + u'/' + nome;
        EXPECT_TRUE(i.save(f, "BMP"));
        return f;
    }
    // Returns X, Y and the fit flag, or an empty list when the query fails or finds no row.
    // Callers therefore check the size before indexing.
    QVariantList dimensioni()
    {
        Query q(Sessione::corrente().database());
        if (!q.esegui(QStringLiteral(
                          "SELECT \"X logo\", \"Y logo\", \"Adatta dimesione logo\" FROM \"Tabella Azienda\""),
                      {})
            || !q.next())
            return {};
        return {q.valore(0).toDouble(), q.valore(1).toDouble(), q.valore(2).toInt() != 0};
    }
};

// A picture opened and confirmed is stored as PNG under the logo's name; the size typed is
// kept on closing, with or without Ok.
TEST_P(frmLogoTest, OkSalvaLImmagineInPngEChiudere)
{
    auto f = apri<frmLogo>();
    ASSERT_TRUE(f->apriFile(immagine(QStringLiteral("logo.bmp"), Qt::red)));
    auto *x = campo<QWidget>(f.get(), "txtX");
    x->setFocus();
    // The keys go to whichever widget has the focus, since txtX may pass it to an inner editor.
    // The comma is the decimal sign: "4,5" must be stored as 4.5, while Y, never touched, stays 0.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4,5"));
    campo<QCheckBox>(f.get(), "chkAdatta")->setChecked(true);
    f->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_FALSE(f->isVisible());
    const QByteArray scritto = leggiFile(logo());
    // A PNG file starts with byte 0x89 and the letters PNG. The hexadecimal escape ends by itself
    // at P, which is not a hexadecimal digit.
    EXPECT_TRUE(scritto.startsWith("\x89PNG")) << logo().toStdString();
    EXPECT_EQ(QImage::fromData(scritto).pixelColor(0, 0), QColor(Qt::red));
    const QVariantList d = dimensioni();
    ASSERT_EQ(d.size(), 3);
    EXPECT_DOUBLE_EQ(d[0].toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(d[1].toDouble(), 0);
    EXPECT_TRUE(d[2].toBool());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// Esc after a new picture keeps the old logo file; Ok with no picture deletes it on Yes.
TEST_P(frmLogoTest, EsciNonSalvaLImmagineOkSenzaImmagineLaElimina)
{
    // The old logo is stored as BMP bytes under the logo's name. A save that should not happen
    // would change those bytes, even if the picture were the same.
    scriviFile(logo(), leggiFile(immagine(QStringLiteral("vecchio.bmp"), Qt::blue)));
    const QByteArray vecchio = leggiFile(logo());
    {
        auto f = apri<frmLogo>();
        EXPECT_FALSE(f->immagine().isNull());
        ASSERT_TRUE(f->apriFile(immagine(QStringLiteral("nuovo.bmp"), Qt::green)));
        f->strumento(QStringLiteral("mnuEsci"))->trigger();
    }
    EXPECT_EQ(leggiFile(logo()), vecchio);
    // A second window starts from the stored logo. Cutting the picture and confirming is what
    // leads to the deletion question, so the Yes is queued before Ok.
    auto f = apri<frmLogo>();
    f->Taglia();
    avvisi.rispondi(Avvisi::Risposta::Si);
    f->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("La precedente immagine logo\nverra' eliminata.\n\nSi vuole continuare?")});
    EXPECT_FALSE(QFile::exists(logo()));
    EXPECT_FALSE(f->isVisible());
}

// A picture the program cannot read, and a clipboard with text only: a message each, the
// preview unchanged.
TEST_P(frmLogoTest, FileIlleggibileEAppuntiSenzaImmagine)
{
    auto f = apri<frmLogo>();
    ASSERT_TRUE(f->apriFile(immagine(QStringLiteral("logo.bmp"), Qt::red)));
    // The length is given because the data contains zero bytes, at which a plain literal would
    // end: six bytes before the word and eight in it make 14.
    scriviFile(cartella() + QStringLiteral("/logo.wmf"), QByteArray("\xd7\xcd\xc6\x9a\0\0metafile", 14));
    EXPECT_FALSE(f->apriFile(cartella() + QStringLiteral("/logo.wmf")));
    QApplication::clipboard()->setText(QStringLiteral("solo testo"));
    f->Incolla();
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Impossibile leggere l'immagine ") + cartella()
                                                + QStringLiteral("/logo.wmf")));
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("Operazione impossibile.\nNon sono presenti immagini negli Appunti!"));
    EXPECT_EQ(avvisi.voci[1].titolo, QStringLiteral("LOGO - Comando incolla"));
    // Still the red picture from the first opening, so neither failure replaced or emptied the
    // preview.
    EXPECT_EQ(f->immagine().pixelColor(0, 0), QColor(Qt::red));
}

// The fit option has its own Alt letter, apart from the window's buttons.
TEST_P(frmLogoTest, AdattaHaLaSuaLettera)
{
    auto f = apri<frmLogo>();
    EXPECT_EQ(difettiLettereCaselle(f.get()), QStringList{});
}

// Also covers the test of this group written below it, since the instances are made when the tests
// are registered at start-up.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmLogoTest);

// Esc closes the window from any of its controls, its frame too.
TEST_P(frmLogoTest, EscChiudeDaOgniCampo)
{
    // Takes a function that makes windows instead of one window, since a successful Esc closes the
    // one in use.
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmLogo; }, true), QStringList());
}

TEST(InformazioniProgramma, RevisioneEScorrimento)
{
    // The second number is padded to two digits and the third to four. A missing third number
    // counts as zero, so "0.1" gives 0.01.0000.
    EXPECT_EQ(InformazioniProgramma::Revisione(QStringLiteral("1.5.7")), QStringLiteral("1.05.0007"));
    EXPECT_EQ(InformazioniProgramma::Revisione(QStringLiteral("0.1")), QStringLiteral("0.01.0000"));
    // A shift of 1 moves the first letter to the end, and a shift equal to the length gives the
    // whole text again.
    EXPECT_EQ(InformazioniProgramma::TestoScorrevole(QStringLiteral("abcd"), 1), QStringLiteral("bcda"));
    EXPECT_EQ(InformazioniProgramma::TestoScorrevole(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
}

// The slogan comes back to where it started after length + 1 ticks.
TEST(frmAbout, LoSloganTornaAllInizio)
{
    AvvisiScriptati avvisi;
    frmAbout f;
    auto *slogan = f.findChild<QLabel *>(QStringLiteral("lblSlogan"));
    const QString inizio = slogan->text();
    // The label opens already shifted by one character, so this is the position the cycle has to
    // return to.
    EXPECT_EQ(inizio, frmAbout::Slogan.mid(1) + frmAbout::Slogan.left(1));
    // A plain rotation would be back after as many ticks as there are characters. Here the text
    // must still differ at that point and match only one tick later.
    for (int i = 0; i < frmAbout::Slogan.size(); ++i)
        f.Timer1_Timer();
    EXPECT_NE(slogan->text(), inizio);
    f.Timer1_Timer();
    EXPECT_EQ(slogan->text(), inizio);
}

} // namespace
