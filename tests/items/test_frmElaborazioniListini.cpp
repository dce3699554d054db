/*
 * Drives the price-list batch windows and the item print windows from the keyboard and mouse, then
 * checks messages, window state and the stored price. Each test opens windows through apri, which
 * keeps them in m_finestre until TearDown. Answers to questions are queued in avvisi before the
 * key that raises them, and the messages shown are read back from avvisi.voci. The price row is
 * read as one text by prezzo, so a single comparison also shows that the discounts were left
 * alone.
 */
#include "SupportoArticoli.h"

#include "core/db/Query.h"
#include "support/AttesaModale.h"
#include "support/LettereEtichette.h"

#include "items/frmAzzeraListini.h"
#include "items/frmGenerazioneListini.h"
#include "items/frmStampaArticoli.h"
#include "items/frmStampaCodAgg.h"
#include "items/frmStampaContabile.h"
#include "items/frmStampaContratti.h"
#include "items/frmStampaListini.h"
#include "items/frmStampaUP.h"
#include "items/frmVariazioneListini.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Item A1 priced 10,01 (discounts 10 and 5) in list 01.
class FinestreElaborazioniListini : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both tables are emptied so that the item and price inserted next are the only ones. The
        // counts in the completion messages, "n. 1", depend on it.
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        eseguiOk(
            QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") VALUES "
                           "('A1', 'Vite')"));
        eseguiOk(
            QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\", "
                           "\"Sconto 1\", \"Sconto 2\") VALUES ('A1', '01', 10.01, 10, 5)"));
    }
    void TearDown() override
    {
        // The windows must go before the base fixture's teardown, so that none of them outlives
        // what the base set up.
        m_finestre.clear();
        ArticoliDbTest::TearDown();
    }
    // Creates, records and shows a window, returning a plain pointer that stays valid until
    // TearDown. Tests can therefore still ask a closed window for isVisible or result. A window
    // class used here must not delete itself on close, because m_finestre deletes it too.
    template<class W>
    W *apri()
    {
        auto *w = new W;
        // Ownership is taken before the window is shown.
        m_finestre.emplace_back(w);
        mostra(w);
        return w;
    }
    std::vector<std::unique_ptr<QWidget>> m_finestre;
    static QLineEdit *campo(QWidget *w, const char *nome)
    {
        return w->findChild<QLineEdit *>(QString::fromLatin1(nome));
    }
    // Replaces a field's content by typing it key by key, so the field handles the input as it
    // would from a user. It leaves the focus in the field, and the caller sends the Tab or Return
    // that ends the entry.
    static void scrivi(QLineEdit *c, const QString &testo)
    {
        c->setFocus(Qt::TabFocusReason);
        c->clear();
        QTest::keyClicks(c, testo);
    }
    // Returns price and both discounts of item A1 in the given list, joined by "|": the seeded row
    // reads "10.01|10|5". A failed query or a missing row gives "-", which no expected value
    // matches.
    QString prezzo(const char *listino)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"prezzo\", \"Sconto 1\", \"Sconto 2\" FROM \"Prezzi Di Listino\" WHERE "
                                     "\"Codice Articolo\" = 'A1' AND \"Numero Listino\" = ?"),
                      {QString::fromLatin1(listino)})
            || !q.next())
            return QStringLiteral("-");
        // The numbers are formatted without trailing zeros, so a price of 11.00 appears as "11".
        return QStringLiteral("%1|%2|%3")
            .arg(q.valore(0).toDouble())
            .arg(q.valore(1).toDouble())
            .arg(q.valore(2).toDouble());
    }
};

// The target equal to the source is refused; then 10% more with rounding to 0,05 writes the
// new list, reports the count and closes the window.
TEST_P(FinestreElaborazioniListini, Generazione)
{
    auto *w = apri<frmGenerazioneListini>();
    auto *generato = campo(w, "txtListinoGen");
    scrivi(generato, QStringLiteral("2"));
    QTest::keyClick(generato, Qt::Key_Tab);
    // Leaving the field pads the list number to two digits and shows its description.
    EXPECT_EQ(generato->text(), QStringLiteral("02"));
    EXPECT_EQ(campo(w, "txtDesListinoGen")->text(), QStringLiteral("Dettaglio"));
    auto *partenza = campo(w, "txtDaListino");
    scrivi(partenza, QStringLiteral("02"));
    // The confirmation comes before the check on the two lists, so a Yes must be waiting even for
    // the run that is refused.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(partenza, Qt::Key_Return);
    // Entry 0 is the question and entry 1 the outcome. The size is asserted first because at(1) on
    // a shorter list would stop the whole program.
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(1).testo, QStringLiteral("Il listino generato deve essere diverso da quello di partenza"));
    EXPECT_TRUE(generato->hasFocus());
    // Messages pile up in avvisi until cleared. Without this, the next run's size and positions
    // would include the refused one.
    avvisi.azzera();

    // Only the starting list changes; the target keeps "02" from the earlier entry.
    scrivi(partenza, QStringLiteral("1"));
    w->findChild<QComboBox *>(QStringLiteral("cmbAuDiPr"))->setCurrentIndex(1);
    w->findChild<QComboBox *>(QStringLiteral("cmbArrotonda"))->setCurrentIndex(4);
    auto *valore = campo(w, "txtVarPrezzo");
    scrivi(valore, QStringLiteral("10"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(valore, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Elaborazione completata.\r\nGenerati o aggiornati n. 1 prezzi di listino."));
    EXPECT_EQ(avvisi.voci.at(1).icona, Avvisi::Icona::Informazione); // a success, not a warning
    // 10.01 plus 10% is 11.011, which goes up to the next 0.05 step, 11.05; the nearest step would
    // have been 11.00. The discounts are copied unchanged from list 01.
    EXPECT_EQ(prezzo("02"), QStringLiteral("11.05|10|5"));
    EXPECT_FALSE(w->isVisible());
}

// A reset with no operation chosen asks for one and changes nothing.
TEST_P(FinestreElaborazioniListini, AzzeramentoChiedeLOperazione)
{
    auto *w = apri<frmAzzeraListini>();
    auto *listino = campo(w, "txtListino");
    scrivi(listino, QStringLiteral("1"));
    // The question is asked even though no option is selected, and the missing choice is reported
    // only after the Yes.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(listino, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(1).testo, QStringLiteral("Selezionare il tipo di operazione."));
    EXPECT_EQ(prezzo("01"), QStringLiteral("10.01|10|5"));
    // The refusal leaves the window open, so the test goes on with the same one.
    EXPECT_TRUE(w->isVisible());
    avvisi.azzera();

    w->findChild<QRadioButton *>(QStringLiteral("optAzSconto2"))->setChecked(true);
    // Return is sent to the list field again, so the focus is put back there after the option has
    // been set.
    listino->setFocus(Qt::TabFocusReason);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(listino, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Elaborazione completata con successo!\r\nPrezzi di listino azzerati n. 1."));
    EXPECT_EQ(avvisi.voci.at(1).icona, Avvisi::Icona::Informazione);
    // Only the second discount becomes 0; the price and the first discount stay as they were.
    EXPECT_EQ(prezzo("01"), QStringLiteral("10.01|10|0"));
}

// With the defaults (empty bounds: lists 01 to 99) every price goes up to a whole unit; a "No"
// to the question changes nothing.
TEST_P(FinestreElaborazioniListini, VariazioneConIValoriPredefiniti)
{
    auto *w = apri<frmVariazioneListini>();
    auto *da = campo(w, "txtDaListino");
    da->setFocus(Qt::TabFocusReason);
    // The No run goes first, while the price still has its seeded value, so an unwanted change
    // would show at once. The same window is then used for the Yes run.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(da, Qt::Key_Return);
    EXPECT_EQ(prezzo("01"), QStringLiteral("10.01|10|5"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(da, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Elaborazione completata con successo!\r\nPrezzi di listino variati n. 1."));
    EXPECT_EQ(avvisi.voci.at(1).icona, Avvisi::Icona::Informazione);
    // 10.01 goes up to 11, where rounding to the nearest unit would have given 10. The discounts
    // do not move.
    EXPECT_EQ(prezzo("01"), QStringLiteral("11|10|5"));
}

// Esc in the batch and print windows leaves from the field with the focus, running nothing.
TEST_P(FinestreElaborazioniListini, EscEsceDaOgniFinestraSenzaEseguire)
{
    // Each entry holds a function and not a window, so a window is created only when the loop
    // reaches it. The common QDialog return type lets one loop treat all the classes alike.
    const std::vector<std::pair<const char *, std::function<QDialog *()>>> finestre{
        {"azzera", [this] { return apri<frmAzzeraListini>(); }},
        {"genera", [this] { return apri<frmGenerazioneListini>(); }},
        {"varia", [this] { return apri<frmVariazioneListini>(); }},
        {"stampa listini", [this] { return apri<frmStampaListini>(); }},
        {"stampa articoli", [this] { return apri<frmStampaArticoli>(); }},
        {"stampa codici aggiuntivi", [this] { return apri<frmStampaCodAgg>(); }},
        {"stampa contabile", [this] { return apri<frmStampaContabile>(); }},
        {"stampa contratti", [this] { return apri<frmStampaContratti>(); }},
        {"stampa UP", [this] { return apri<frmStampaUP>(); }},
    };
    for (const auto &[nome, crea] : finestre) {
        QDialog *w = crea();
        // This is the focus widget of the window itself, that is, the field where a user would be
        // on opening it. The assertion stops the test before a key is sent to a null widget.
        QWidget *fuoco = w->focusWidget();
        ASSERT_NE(fuoco, nullptr) << nome;
        QTest::keyClick(fuoco, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << nome;
        // Rejected is also a dialog's initial result, so this check only rules out an accepted
        // close; the visibility check above proves that Esc closed it.
        EXPECT_EQ(w->result(), QDialog::Rejected) << nome;
        EXPECT_TRUE(avvisi.voci.isEmpty()) << nome << ": " << avvisi.testi().join(QLatin1Char('|')).toStdString();
        avvisi.azzera();
    }
    // One check after the loop is enough, since a run of any window that altered the price of A1
    // in list 01 would still show here.
    EXPECT_EQ(prezzo("01"), QStringLiteral("10.01|10|5"));
}

// In the last-prices print a click on a code's caption opens its lookup as F4 does: the items
// through their filter window, the parties straight in their list.
TEST_P(FinestreElaborazioniListini, StampaUltimiPrezziDidascalieApronoLeRicerche)
{
    // Gives the party lookup a first row to pick. The same code is expected in both the "from" and
    // the "to" field.
    eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                            "('000003', 'Cliente Tre')"));
    auto *w = apri<frmStampaUP>();
    struct Caso
    {
        const char *didascalia, *campo, *codice;
        bool filtri;
    };
    for (const Caso &c : {Caso{"lblDaCodiceArticolo", "txtDaArticolo", "A1", true},
                          Caso{"lblACodiceArticolo", "txtAdArticolo", "A1", true},
                          Caso{"lblDaCliFor", "txtDaCliFor", "000003", false},
                          Caso{"lblACliFor", "txtACliFor", "000003", false}}) {
        // The reaction has to be arranged before the click, because the lookup opened by the click
        // holds control until it is closed.
        if (c.filtri)
            quandoAppare(QStringLiteral("frmFiltro"), [](QWidget *f) {
                // Two windows follow one another for the items: the filter, then the list. The
                // choice in the list is arranged first, since the Return sent to the filter is
                // what opens it.
                primaRigaDelLookup();
                QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo")), Qt::Key_Return);
            });
        else
            primaRigaDelLookup();
        QTest::mouseClick(w->findChild<QLabel *>(QString::fromLatin1(c.didascalia)), Qt::LeftButton);
        // The code arrives in the field that belongs to the caption clicked, so a caption wired to
        // the wrong end of the range would fail here.
        EXPECT_EQ(campo(w, c.campo)->text(), QString::fromLatin1(c.codice)) << c.didascalia;
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// Each batch window's two buttons have keys of their own: Alt+R runs (here asking and told No),
// Alt+E leaves. Two buttons on one key only pass the focus between them.
TEST_P(FinestreElaborazioniListini, AltRElaboraAltEEsce)
{
    const std::vector<std::pair<const char *, std::function<QDialog *()>>> finestre{
        {"azzera", [this] { return apri<frmAzzeraListini>(); }},
        {"genera", [this] { return apri<frmGenerazioneListini>(); }},
        {"varia", [this] { return apri<frmVariazioneListini>(); }},
    };
    for (const auto &[nome, crea] : finestre) {
        QDialog *w = crea();
        // The No lets the test see that Alt+R reached the run command, through the question,
        // without changing any price.
        avvisi.rispondi(Avvisi::Risposta::No);
        QTest::keyClick(w->focusWidget(), Qt::Key_R, Qt::AltModifier);
        // Qt presses a button reached by its mnemonic with a short animation, and the click comes
        // a little later. The wait covers that delay, here and for Alt+E.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !avvisi.voci.isEmpty(); })) << nome;
        EXPECT_TRUE(w->isVisible()) << nome;
        // Clears the question just recorded, so that the check after Alt+E sees only what leaving
        // the window might have raised.
        avvisi.azzera();
        QTest::keyClick(w->focusWidget(), Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); })) << nome;
        EXPECT_TRUE(avvisi.voci.isEmpty()) << nome << ": " << avvisi.testi().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(prezzo("01"), QStringLiteral("10.01|10|5"));
}

// Each field, option and group of the price-list batch and print windows has an Alt letter of
// its own that reaches it; the groups of the price change and of the rounding lead to their
// choices.
TEST_P(FinestreElaborazioniListini, OgniCampoHaLaSuaLettera)
{
    const std::vector<std::pair<const char *, std::function<QDialog *()>>> finestre{
        {"azzera", [this] { return apri<frmAzzeraListini>(); }},
        {"genera", [this] { return apri<frmGenerazioneListini>(); }},
        {"varia", [this] { return apri<frmVariazioneListini>(); }},
        {"stampa listini", [this] { return apri<frmStampaListini>(); }},
    };
    for (const auto &[nome, crea] : finestre) {
        SCOPED_TRACE(nome);
        QDialog *w = crea();
        // The letters and digits are upper-case because Qt's key codes for them equal their
        // character codes: 'A' is 0x41 and so is Qt::Key_A. This makes the conversion below valid.
        for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            QStringList bersagli;
            for (QWidget *b : BersagliLettera(w, QKeyCombination(Qt::Key(c.unicode()))))
                bersagli << b->objectName();
            // No target at all is fine, as most windows do not use all 36 keys; two targets would
            // only pass the focus between them. The names are listed so that a failure tells which
            // widgets clash.
            EXPECT_LE(bersagli.size(), 1) << c.toLatin1() << ": " << bersagli.join(u',').toStdString();
        }
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        for (const auto &[tasto, scelta] : {std::pair{Qt::Key_V, "cmbAuDiPr"}, std::pair{Qt::Key_N, "cmbArrotonda"}}) {
            auto *combo = w->findChild<QComboBox *>(QString::fromLatin1(scelta));
            // The windows in the list do not all need to have these two choices, and a disabled
            // one cannot take the focus, so both cases are passed over.
            if (!combo || !combo->isEnabled())
                continue;
            // The checks above look at which widgets own a letter. This one sends the real key and
            // verifies that the focus lands on the choice itself.
            QTest::keyClick(QApplication::focusWidget(), tasto, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), combo) << scelta;
        }
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreElaborazioniListini);

} // namespace
