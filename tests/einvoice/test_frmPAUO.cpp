#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/Impostazioni.h"
#include "einvoice/AggiornamentoCodiciIPA.h"
#include "einvoice/frmPAUO.h"
#include "support/LettereEtichette.h"

#include <QAction>

namespace {

class FinestraPAUO : public FinestraFeTest
{};

// A code typed in lower case is stored upper-case; the postcode takes digits only; the
// province is upper-cased on leaving; Enter saves and goes back to the code.
TEST_P(FinestraPAUO, NuovoUfficioConInvio)
{
    auto *w = apriFinestra<frmPAUO>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Anagrafica pubbliche amministrazioni"));
    auto *cod = campo(w, "txtCodice");
    ASSERT_TRUE(cod->hasFocus());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuAggiornamento"))->isEnabled());
    digita(cod, QStringLiteral("uf1abc"));
    EXPECT_EQ(cod->text(), QStringLiteral("UF1ABC"));
    auto *den = campo(w, "txtDenominazione");
    ASSERT_TRUE(den->hasFocus());
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuAggiornamento"))->isEnabled());
    QTest::keyClicks(den, QStringLiteral("Comune di Roma"));
    digita(campo(w, "txtCap"), QStringLiteral("00a1b84"));
    EXPECT_EQ(campo(w, "txtCap")->text(), QStringLiteral("00184"));
    digita(campo(w, "txtProvincia"), QStringLiteral("rm"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("RM"));
    auto *aoo = campo(w, "txtCodiceAOO");
    aoo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(aoo, QStringLiteral("A1"));
    QTest::keyClick(aoo, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("PA UO"), QStringLiteral("Denominazione"), QStringLiteral("UF1ABC")).toString(),
              QStringLiteral("Comune di Roma"));
    EXPECT_EQ(valore(QStringLiteral("PA UO"), QStringLiteral("Provincia"), QStringLiteral("UF1ABC")).toString(),
              QStringLiteral("RM"));
    EXPECT_EQ(valore(QStringLiteral("PA UO"), QStringLiteral("Codice AOO"), QStringLiteral("UF1ABC")).toString(),
              QStringLiteral("A1"));
    EXPECT_TRUE(cod->hasFocus());
    EXPECT_EQ(cod->text(), QString());
}

// An empty name is refused with its message and nothing is saved.
TEST_P(FinestraPAUO, DenominazioneObbligatoria)
{
    auto *w = apriFinestra<frmPAUO>();
    digita(campo(w, "txtCodice"), QStringLiteral("UF9"));
    auto *den = campo(w, "txtDenominazione");
    ASSERT_TRUE(den->hasFocus());
    QTest::keyClick(den, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La denominazione e' un campo obbligatorio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica pubbliche amministrazioni"));
    EXPECT_EQ(righe(QStringLiteral("PA UO")), 0);
}

// The update tool asks first; "No" leaves everything as it was; "Sì" with an address that is not
// HTTPS ends with the download failure, and the table is untouched.
TEST_P(FinestraPAUO, AggiornamentoDalloStrumento)
{
    ASSERT_TRUE(
        ScriviRiferimento(db, AggiornamentoCodiciIPA::chiaveIndirizzo(), QStringLiteral("http://ipa.invalid/ou.txt")));
    auto *w = apriFinestra<frmPAUO>();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->strumento(QStringLiteral("mnuAggiornamento"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica pubbliche amministrazioni"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuAggiornamento"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci.at(1).testo.startsWith(
        QStringLiteral("Impossibile scaricare il file di aggiornamento dal sito ipa.invalid,")));
    EXPECT_EQ(righe(QStringLiteral("PA UO")), 0);
}

// With an office on screen every labelled field has an Alt letter of its own that reaches it;
// the last one, whose caption's letters all serve the fields above it, is reached by Tab.
TEST_P(FinestraPAUO, OgniCampoHaLaSuaLettera)
{
    auto *w = apriFinestra<frmPAUO>();
    digita(campo(w, "txtCodice"), QStringLiteral("UF7"));
    ASSERT_TRUE(campo(w, "txtDenominazione")->hasFocus());
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{QStringLiteral("lblCodiceAOO")});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraPAUO);
