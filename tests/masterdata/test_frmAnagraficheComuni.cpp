/*
 * Drives the window for general parties with keys and clicks, then checks both the screen and the
 * stored row. The usual path is to type a code and leave the field, which takes the window to its
 * data state, then to fill fields and save or provoke a question. Messages are recorded in
 * avvisi.voci, and an answer has to be queued with rispondi before the key that raises its
 * question. Rows are put in by SQL before the window opens, or while it is open to play another
 * workstation.
 */
#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/Impostazioni.h"
#include "core/Programmi.h"
#include "core/db/Query.h"
#include "masterdata/frmAnagraficheComuni.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class FinestraAnagraficheComuni : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or a fatal assertion in the base SetUp ends only that function, so without this
        // test the inserts below would run after a failed start.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Area Nazione\") VALUES ('IT', 'Italia', 0), ('D', 'Germania', 1)")));
    }
    // Ticks a box or chooses an option from the keyboard.
    static void spunta(QWidget *w, const char *nome)
    {
        auto *b = w->findChild<QAbstractButton *>(QString::fromUtf8(nome));
        // findChild gives null for a wrong name; the ASSERT then leaves this helper only, and the
        // calling test goes on.
        ASSERT_NE(b, nullptr) << nome;
        b->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    }
    // Writes a party straight to the table, past the window. Give the code in full, six digits,
    // because the padding with zeros is done by the window.
    void inserisci(const QString &codice, const QString &ragione)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafiche Comuni\" (\"Codice Anagrafico\", "
                                             "\"Ragione Sociale\", \"Codice Nazione\") VALUES (?, ?, 'IT')"),
                              {codice, ragione}));
    }
    // Reads one column from the database and not from the window, so a check sees what was really
    // saved. The code must be as stored: 000007, not 7.
    QVariant valore(const QString &codice, const char *colonna)
    {
        return valoreDi(db,
                        QStringLiteral("Anagrafiche Comuni"),
                        QString::fromUtf8(colonna),
                        QStringLiteral("Codice Anagrafico"),
                        codice);
    }
};

// The mail button writes to the typed address only: what follows a "?" in it adds no recipient.
TEST_P(FinestraAnagraficheComuni, PostaAllIndirizzoScritto)
{
    QList<QUrl> aperti;
    impostaApritoreDocumenti([&](const QUrl &u) {
        aperti.append(u);
        return true;
    });
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    auto *codice = campo(w, "txtCodiceAnagrafico");
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    scrivi(w, "txtEmail", QStringLiteral("luca@esempio.it?cc=altro@esempio.it"));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdEmail")), Qt::LeftButton);
    // The opener holds a reference to the local list, so it is taken out before the ASSERT below
    // can end the test.
    impostaApritoreDocumenti({});
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti.at(0).scheme(), QStringLiteral("mailto"));
    // path() decodes by default, so a question mark here, with no query in the URL, shows that it
    // was percent-encoded and that cc= stayed part of the address.
    EXPECT_EQ(aperti.at(0).path(), QStringLiteral("luca@esempio.it?cc=altro@esempio.it"));
    EXPECT_FALSE(aperti.at(0).hasQuery());
}

// A party typed, saved with Enter from the notes, and loaded again as stored.
TEST_P(FinestraAnagraficheComuni, NuovaAnagraficaSalvataERiletta)
{
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    auto *codice = campo(w, "txtCodiceAnagrafico");
    ASSERT_TRUE(codice->hasFocus());
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // Leaving the field pads the code with zeros to six digits, 7 to 000007; no such party exists
    // yet, so a new record is opened.
    EXPECT_EQ(codice->text(), QStringLiteral("000007"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("D'Amico Luca"));
    scrivi(w, "txtProvincia", QStringLiteral("fc"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("FC"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("it"));
    EXPECT_EQ(campo(w, "txtDescrizioneNazione")->text(), QStringLiteral("Italia"));
    // The natural person's fields open with the box; the sex alone changes nothing.
    EXPECT_FALSE(campo(w, "txtCognome")->isEnabled());
    spunta(w, "chkPersonaFisica");
    EXPECT_TRUE(campo(w, "txtCognome")->isEnabled());
    spunta(w, "optF");
    scrivi(w, "txtCognome", QStringLiteral("D'Amico"));
    auto *note = campo<QPlainTextEdit>(w, "txtNote");
    note->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(note, QStringLiteral("Cliente storico"));
    // Return in these notes saves instead of adding a line: the NOTE column is compared below
    // without a line break.
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore("000007", "Ragione Sociale").toString(), QStringLiteral("D'Amico Luca"));
    EXPECT_EQ(valore("000007", "Sesso").toString(), QStringLiteral("F"));
    EXPECT_EQ(valore("000007", "NOTE").toString(), QStringLiteral("Cliente storico"));
    EXPECT_EQ(valore("000007", "Persona Fisica").toInt(), 1);
    EXPECT_TRUE(valore("000007", "Data nascita").isNull());
    // The save brings the window back to key entry, so the same code can be typed again to read
    // the row afresh.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000007"));

    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("D'Amico Luca"));
    EXPECT_EQ(campo(w, "txtDescrizioneNazione")->text(), QStringLiteral("Italia"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optF")->isChecked());
    EXPECT_FALSE(w->variato());
}

TEST_P(FinestraAnagraficheComuni, NazioneInesistenteTrattieneIlFocus)
{
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    auto *codice = campo(w, "txtCodiceAnagrafico");
    QTest::keyClicks(codice, QStringLiteral("1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // Both country fields obey the same rule under different titles. The birth country comes
    // second because its turn also ticks the natural person's box.
    for (const char *nome : {"txtCodiceNazione", "txtCodiceNazioneNascita"}) {
        avvisi.azzera();
        if (QByteArray(nome) == "txtCodiceNazioneNascita")
            spunta(w, "chkPersonaFisica");
        scrivi(w, nome, QStringLiteral("zz"));
        ASSERT_EQ(avvisi.voci.size(), 1) << nome;
        EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice nazione non in archivio."));
        EXPECT_EQ(avvisi.voci.at(0).titolo,
                  QByteArray(nome) == "txtCodiceNazione" ? QStringLiteral("Altre anagrafiche - Codice nazione")
                                                         : QStringLiteral("Altre anagrafiche - Codice NazioneNascita"));
        EXPECT_TRUE(campo(w, nome)->hasFocus()) << nome;
        EXPECT_EQ(campo(w, nome)->text(), QStringLiteral("ZZ"));
        // Left at ZZ the field would refuse again and hold the focus, so it is emptied before Tab.
        campo(w, nome)->clear();
        QTest::keyClick(campo(w, nome), Qt::Key_Tab);
    }
}

// The next code follows "Ultimo codice"; a code another workstation took meanwhile is never
// overwritten: the next free one is offered, and No keeps what was typed.
TEST_P(FinestraAnagraficheComuni, CodiceGeneratoEPresoDaAltri)
{
    inserisci(QStringLiteral("000041"), QStringLiteral("Ultimo"));
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000041"));
    auto *genera = campo<QPushButton>(w, "cmdGenera");
    EXPECT_TRUE(genera->isEnabled());
    QTest::mouseClick(genera, Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtCodiceAnagrafico")->text(), QStringLiteral("000042"));
    EXPECT_FALSE(genera->isEnabled());
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Mio"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));

    // The other user's row arrives after 000042 was generated and before Return, so only a check
    // made at save time can find the clash.
    inserisci(QStringLiteral("000042"), QStringLiteral("Suo"));
    // Queued before Return, because the question is asked and answered within that key press.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Il codice 000042 è stato appena usato da un altro utente.\rVuoi salvare con il codice "
                             "000043?"));
    EXPECT_EQ(valore("000042", "Ragione Sociale").toString(), QStringLiteral("Suo"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Mio"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(valore("000042", "Ragione Sociale").toString(), QStringLiteral("Suo"));
    EXPECT_EQ(valore("000043", "Ragione Sociale").toString(), QStringLiteral("Mio"));
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000043"));
}

// The duplicate VAT number is asked about for a new party only.
TEST_P(FinestraAnagraficheComuni, PartitaIvaGiaEsistente)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafiche Comuni\" (\"Codice Anagrafico\", \"Ragione Sociale\", "
                                 "\"Codice Nazione\", \"Partita Iva\") VALUES ('000001', 'A', 'IT', '01234567897')")));
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    auto *codice = campo(w, "txtCodiceAnagrafico");
    // Code 2 is not on file, which makes this a new party; the VAT number already stands under
    // 000001.
    QTest::keyClicks(codice, QStringLiteral("2"));
    QTest::keyClick(codice, Qt::Key_Tab);
    avvisi.rispondi(Avvisi::Risposta::No);
    scrivi(w, "txtPI", QStringLiteral("01234567897"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Attenzione la partita IVA è già esistente.\rVuoi proseguire?"));
    EXPECT_TRUE(campo(w, "txtPI")->hasFocus());
}

// Free-field captions live in the settings under the window's own caption.
TEST_P(FinestraAnagraficheComuni, DidascalieLibereConservate)
{
    // Written before opening, so that the window finds it. The setting's name joins a field name
    // and the window caption, in two spellings: Libero 3 for lblLibero_3, Libero1 9 for lblLibero1
    // below.
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("Libero 3 Altre anagrafiche"), QStringLiteral("Reparto")));
    frmAnagraficheComuni *w = apriFinestra<frmAnagraficheComuni>();
    EXPECT_EQ(campo<QLabel>(w, "lblLibero_3")->text(), QStringLiteral("Reparto"));
    campo<QLabel>(w, "lblLibero1")->setText(QStringLiteral("Zona vendita"));
    // Closing comes first because the changed caption is expected in the settings only after it.
    w->close();
    EXPECT_EQ(LeggiRiferimento(QStringLiteral("Libero1 9 Altre anagrafiche")), QStringLiteral("Zona vendita"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraAnagraficheComuni);

} // namespace
