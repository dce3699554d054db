/*
 * Checks the window that assigns standard VAT codes and rates for importing electronic invoices.
 * The fixture fills "Codici Iva" with three known codes, and the tests then follow a code from
 * stored key to box on opening, and from box to stored key on saving. Typing a code looks it up at
 * once, while its fit with the box's nature is checked by the save. Box names count from 0 and the
 * numbered keys from 1, so "txtAliquota0" is stored under "Aliquota 1".
 */
#include "SupportoFinestre.h"
#include "support/LettereEtichette.h"

#include "core/Impostazioni.h"
#include "einvoice/frmParametriFECodiciStandard.h"

#include <QAction>
#include <QTabWidget>

namespace {

class FinestraCodiciStandard : public FinestraFeTest
{
protected:
    void SetUp() override
    {
        FinestraFeTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The arguments are code, rate and nature. 022 and 061 share the rate of 22 and differ in
        // nature, 0 against 16, so the rate alone cannot tell them apart.
        codice("022", 22, 0);
        codice("040", 0, 0);
        codice("061", 22, 16);
    }
    void codice(const char *c, double aliquota, int natura)
    {
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\", "
                                    "\"Natura operazione fattura PA\") VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(c), QStringLiteral("Iva %1").arg(QLatin1String(c)), aliquota, natura}));
    }
    // The marker for a missing key matters in the save test, where an empty stored text and a key
    // never written are different results.
    QString chiave(const QString &nome) { return LeggiRiferimento(db, nome, QStringLiteral("<assente>")); }
};

// Opening shows the stored codes with their descriptions and says once for each box that a
// stored code is gone; typed codes are formatted, unknown ones keep the focus.
TEST_P(FinestraCodiciStandard, CodiciMemorizzatiEDigitati)
{
    // Of the three stored codes only 022 is in the table. 098 and 097 are not, which gives the two
    // messages expected after opening.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Import documento FE - Codice IVA 1"), QStringLiteral("022")));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Import documento FE - Codice IVA N3"), QStringLiteral("098")));
    ASSERT_TRUE(
        ScriviRiferimento(db, QStringLiteral("Import documento FE - Codice IVA N6.9 R.C."), QStringLiteral("097")));
    auto *w = apriFinestra<frmParametriFECodiciStandard>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Parametri fatture elettroniche: Codici standard"));
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(w->findChild<QTabWidget *>(QStringLiteral("tabStandard"))->currentIndex(), 0);
    EXPECT_EQ(avvisi.testi(), QStringList(2, QStringLiteral("Codice non in archivio.")));
    EXPECT_EQ(campo(w, "txtDescrizioneIva0")->text(), QStringLiteral("Iva 022"));
    avvisi.voci.clear();

    // Codes are padded to three digits, so "40" finds 040. "55" further down has no row and is
    // refused.
    digita(campo(w, "txtCodiceIva4"), QStringLiteral("40"));
    EXPECT_EQ(campo(w, "txtCodiceIva4")->text(), QStringLiteral("040"));
    EXPECT_EQ(campo(w, "txtDescrizioneIva4")->text(), QStringLiteral("Iva 040"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    digita(campo(w, "txtCodiceIva5"), QStringLiteral("55"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Parametri fatture elettroniche: Codici standard - Codice IVA"));
    EXPECT_TRUE(campo(w, "txtCodiceIva5")->hasFocus());
}

// An incompatible box stops the save with its message and the focus on it, on its tab; a right
// table is saved whole, the rate with two decimals.
TEST_P(FinestraCodiciStandard, VerificaESalvataggio)
{
    auto *w = apriFinestra<frmParametriFECodiciStandard>();
    digita(campo(w, "txtAliquota0"), QStringLiteral("22"));
    EXPECT_EQ(campo(w, "txtAliquota0")->text(), QStringLiteral("22,00"));
    digita(campo(w, "txtCodiceIva0"), QStringLiteral("22"));
    digita(campo(w, "txtCodiceIva30"), QStringLiteral("61")); // an N6.1 code in the N6.2 box
    // Clears what the typing may have raised, so the single message counted below comes from the
    // save.
    avvisi.voci.clear();
    w->findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Per la natura IVA N6.2 non è stato indicato un codice IVA compatibile"));
    EXPECT_TRUE(w->isVisible());
    // The window opens on tab 0 and the refused box is on the third page. That page has to be the
    // current one, because a widget on a hidden page cannot hold the focus.
    EXPECT_EQ(w->findChild<QTabWidget *>(QStringLiteral("tabStandard"))->currentIndex(), 2);
    EXPECT_TRUE(campo(w, "txtCodiceIva30")->hasFocus());
    // The rate was valid, yet its key is still absent: one incompatible box must stop the save
    // before this key is written.
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Aliquota 1")), QStringLiteral("<assente>"));

    campo(w, "txtCodiceIva30")->clear();
    // The same code 061 that box 30 refused is accepted one box earlier, in the one for N6.1.
    digita(campo(w, "txtCodiceIva29"), QStringLiteral("61"));
    avvisi.voci.clear();
    w->findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Aliquota 1")), QStringLiteral("22,00"));
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Codice IVA 1")), QStringLiteral("022"));
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Codice IVA N6.1 R.C.")), QStringLiteral("061"));
    // An emptied box is written as an empty text, not skipped. In the same way a rate never typed
    // is stored as "0,00".
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Codice IVA N6.2 R.C.")), QString());
    EXPECT_EQ(chiave(QStringLiteral("Import documento FE - Aliquota 4")), QStringLiteral("0,00"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCodiciStandard);

} // namespace
