/*
 * Checks how the electronic invoice settings window reads its keys, validates them and writes them
 * back. The tests work at both ends: they store or read keys directly in the database and act on
 * the widgets in between. Most values reach the database through the "mnuSalva" action, which
 * closes the window on success and leaves it open when a check fails. The global progressive takes
 * another path, through a dialog of its own that stores the number without that action.
 */
#include "SupportoFinestre.h"
#include "support/LettereEtichette.h"

#include "core/Impostazioni.h"
#include "einvoice/ParametriFE.h"
#include "einvoice/frmParametriFE.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QPushButton>

namespace {

class FinestraParametriFE : public FinestraFeTest
{
protected:
    // Returns the marker "<assente>" when the key is not stored. This lets a test tell a key that
    // was never written from one written as "0" or as an empty text.
    QString chiave(const char *nome)
    {
        return LeggiRiferimento(db, QString::fromUtf8(nome), QStringLiteral("<assente>"));
    }
};

// A company without any of the keys opens on the defaults; "Salva" without changes writes every
// key of the window ("0" for the boxes, "2" for the start folder) but not the progressive.
TEST_P(FinestraParametriFE, PredefinitiESalvataggioCompleto)
{
    auto *w = apriFinestra<frmParametriFE>();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Parametri fatture elettroniche - PC ")));
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbTipoArricchimento"))->currentText(),
              QStringLiteral("Nessun arrichimento"));
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbDirectoryIniziale"))->currentText(),
              QStringLiteral("OUT_FAT\\DaInviare"));
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbSoggettoEmittente"))->currentText(),
              QStringLiteral("Non specificato"));
    EXPECT_EQ(campo(w, "txtProgressivoInvioGlobale")->text(), QStringLiteral("0"));
    EXPECT_FALSE(campo(w, "txtPathArchivioSDI")->isEnabled());
    // Walks over whatever check boxes the window holds, so one added later must also start
    // unchecked on a database without keys. The object name in the message tells which one failed.
    for (QCheckBox *c : w->findChildren<QCheckBox *>())
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();

    auto *lotto = w->findChild<QCheckBox *>(QStringLiteral("chkRiportaLotto"));
    lotto->setFocus(Qt::OtherFocusReason);
    // Space toggles the box, so its key must be saved as "1" while the untouched boxes give "0".
    // This shows that the save reads the widgets and does not just write defaults.
    QTest::keyClick(lotto, Qt::Key_Space);
    // The outer spaces must be gone from the stored value, while the one inside "Uff. acquisti"
    // stays.
    digita(campo(w, "txtRiportaTipologiaFattura"), QStringLiteral("  Uff. acquisti  "));
    w->findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(chiave("Export documento vendita FEPA - Allega PDF"), QStringLiteral("0"));
    EXPECT_EQ(chiave("Export documento vendita FEPA - Riporta dati lotto"), QStringLiteral("1"));
    EXPECT_EQ(chiave("Archivio SDI: Indice directory iniziale"), QStringLiteral("2"));
    EXPECT_EQ(chiave("Export documento vendita FEPA - Indicatore Soggetto Emittente"), QStringLiteral("0"));
    EXPECT_EQ(chiave("Export documento vendita FEPA - FILCONAD tipologia fattura"), QStringLiteral("Uff. acquisti"));
    EXPECT_EQ(chiave("Parametri: controlli fe clienti"), QStringLiteral("0"));
    // The save must leave the progressive alone, because it is stored by the dialog behind
    // "cmdModifica".
    EXPECT_EQ(chiave("Export documento vendita FEPA - Progressivo file"), QStringLiteral("<assente>"));
    // The list comes from ParametriFE, so a key added there but not written by the window fails
    // here. The progressive must stay out of that list, or this loop would contradict the check
    // just above.
    for (const ParametriFE::Chiave &c : ParametriFE::chiavi())
        EXPECT_NE(LeggiRiferimento(db, c.chiave, QStringLiteral("<assente>")), QStringLiteral("<assente>"))
            << c.chiave.toStdString();
}

// The custom path switched on but left empty stops the save with its message; a stored index out
// of range shows the first item.
TEST_P(FinestraParametriFE, PercorsoPersonalizzatoObbligatorio)
{
    // An index of 7 must fall back to item 0. That differs from a missing key, which selects the
    // default folder saved as "2".
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Archivio SDI: Indice directory iniziale"), QStringLiteral("7")));
    auto *w = apriFinestra<frmParametriFE>();
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbDirectoryIniziale"))->currentIndex(), 0);
    auto *chk = w->findChild<QCheckBox *>(QStringLiteral("chkPathArchivioSDIPersonalizzato"));
    chk->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(chk, Qt::Key_Space);
    EXPECT_TRUE(campo(w, "txtPathArchivioSDI")->isEnabled());
    w->findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Il percorso degli archivi è un campo obbligatorio."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(campo(w, "txtPathArchivioSDI")->hasFocus());
    // The box is ticked on screen but its key is still absent, so the path must be checked before
    // this key is written.
    EXPECT_EQ(chiave("Archivio SDI: Usa path personalizzato"), QStringLiteral("<assente>"));
}

// The progressive box takes digits only and is stored at once; Cancel leaves it as it was.
TEST_P(FinestraParametriFE, ProgressivoGlobale)
{
    auto *w = apriFinestra<frmParametriFE>();
    auto *modifica = w->findChild<QPushButton *>(QStringLiteral("cmdModifica"));
    // The handler has to be registered before the click that opens the dialog, because a modal
    // dialog keeps the click from returning until it is closed.
    quandoAppare(QStringLiteral("dlgProgressivoGlobale"), [](QWidget *d) {
        auto *t = d->findChild<QLineEdit *>();
        // Selecting the current text makes the typing replace it. The letter in "1a5" is then
        // dropped, which leaves 15.
        t->selectAll();
        QTest::keyClicks(t, QStringLiteral("1a5"));
        EXPECT_EQ(t->text(), QStringLiteral("15"));
        QTest::keyClick(t, Qt::Key_Return);
    });
    QTest::mouseClick(modifica, Qt::LeftButton);
    EXPECT_EQ(chiave("Export documento vendita FEPA - Progressivo file"), QStringLiteral("15"));
    EXPECT_EQ(campo(w, "txtProgressivoInvioGlobale")->text(), QStringLiteral("15"));

    quandoAppare(QStringLiteral("dlgProgressivoGlobale"), [](QWidget *d) {
        auto *t = d->findChild<QLineEdit *>();
        // The box is emptied before Escape, so a dialog that stored its content on cancel would
        // lose the 15 checked below.
        t->clear();
        QTest::keyClick(t, Qt::Key_Escape);
    });
    QTest::mouseClick(modifica, Qt::LeftButton);
    EXPECT_EQ(chiave("Export documento vendita FEPA - Progressivo file"), QStringLiteral("15"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// A supplier code typed as "12" becomes "000012" with its name; an unknown one keeps the focus.
TEST_P(FinestraParametriFE, SoggettoTerzo)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral(
                      "INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES (?, ?)"),
                  {QStringLiteral("000012"), QStringLiteral("Intermediario Srl")}));
    auto *w = apriFinestra<frmParametriFE>();
    auto *cod = campo(w, "txtCodiceFornitore");
    // The code is padded with zeros to six digits, so "12" matches the row "000012" inserted
    // above.
    digita(cod, QStringLiteral("12"));
    EXPECT_EQ(cod->text(), QStringLiteral("000012"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Intermediario Srl"));
    // Emptied first, so that "99" is not mixed with the "000012" left by the lookup.
    cod->clear();
    digita(cod, QStringLiteral("99"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice non in archivio."));
    EXPECT_TRUE(cod->hasFocus());
}

} // namespace

// Instantiates nothing by hand: the parameters of the TEST_P cases have to come from this macro,
// and without an instantiation they would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraParametriFE);
