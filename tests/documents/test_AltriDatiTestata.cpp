/*
 * Drives the sales document window with simulated keys and clicks and checks how its header fields
 * react: codes looked up on leaving a field, currency and stamp duty, the question about unsaved
 * changes, and the lookup windows. The fixture fills the registries before a window opens; a test
 * then opens the document with Tab, types a customer and works through the fields by name. Codes
 * are typed short, and the window is expected to complete and resolve them against those rows.
 * Messages collect in the shared `avvisi`, which has to be emptied before a step whose own
 * messages are to be counted. The table-driven cases share one window per document type, so their
 * order is part of the test.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// Declared ahead because the fixture's provaCaso takes it by reference; the full type is needed
// only where that method is defined, after the table.
struct CasoCampo;

// The document window on the fixture's company, with the registries the other header fields
// look their codes up in: a destination 000007 of customer 000012, currencies 01 (US dollar,
// rate 1,25) and 02, price lists 01 (no currency) and 02 (in dollars), language 1, zone 01 with
// subzone 003, clerk 000007, link causal "AB", and the stamp duty of exempt invoices (2,00 from
// 77,47).
class AltriDatiTestataTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Leftover rows would do more than add codes: the lookup tests choose by row index, so one
        // extra zone or clerk could shift the choice.
        for (const char *t : {"Destinazioni",
                              "Valute",
                              "Anagrafica Listini",
                              "Lingue",
                              "Zone Sottozone",
                              "Anagrafiche Comuni",
                              "Causali Contabili Collegamento",
                              "Note aggiuntive"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The same row answers both the destination and the "recapito" cases, which each type 7
        // and expect 000007.
        riga("Destinazioni",
             {{"Tipo clifor", "C"},
              {"Codice Anagrafico", "000012"},
              {"Codice destinazione", "000007"},
              {"Tipo record", "D"},
              {"Indirizzo", "Via Po 3"},
              {"Località", "Torino"},
              {"Cap", "10100"},
              {"Provincia", "TO"}});
        riga("Valute",
             {{"Codice Valuta", "01"},
              {"Descrizione valuta", "Dollaro USA"},
              {"Simbolo valuta", "$"},
              {"Numero decimali valuta", 2},
              {"Cambio", 1.25}});
        riga("Valute",
             {{"Codice Valuta", "02"},
              {"Descrizione valuta", "Franco svizzero"},
              {"Simbolo valuta", "CHF"},
              {"Numero decimali valuta", 2},
              {"Cambio", 0.95}});
        riga("Anagrafica Listini", {{"Numero Listino", "01"}, {"Descrizione Listino", "Listino base"}});
        // The currency code on this list is what locks the currency field; list 01 has none, so
        // the table's price list cases leave the currency free for the cases that follow.
        riga("Anagrafica Listini",
             {{"Numero Listino", "02"}, {"Descrizione Listino", "Listino dollari"}, {"Codice Valuta", "01"}});
        riga("Lingue", {{"Codice", "1"}, {"Descrizione", "Inglese"}});
        // The zone itself is the row whose subzone is a single space. In the zone lookup it is
        // expected as row 0, with subzone 003 as row 1.
        riga("Zone Sottozone", {{"Codice Zona", "01"}, {"Codice Sottozona", " "}, {"Descrizione", "Nord"}});
        riga("Zone Sottozone", {{"Codice Zona", "01"}, {"Codice Sottozona", "003"}, {"Descrizione", "Lombardia"}});
        riga("Anagrafiche Comuni", {{"Codice Anagrafico", "000007"}, {"Ragione Sociale", "Mario Commesso"}});
        riga("Causali Contabili Collegamento", {{"Codice", "AB"}, {"descrizione", "Vendite"}});
        riga("Note aggiuntive", {{"Codice", "STD"}, {"Testo", "Merce resa franco destino"}});
        // DDTs show the notes' frame.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Specchietto note aggiuntive su DDT\" = 1"));
        riga("Importi Fissi",
             {{"Importo minimo fattura", QVariant::fromValue(Valuta::daDouble(77.47))},
              {"Bollo fattura esente", QVariant::fromValue(Valuta::daIntero(2))}});

        // Both settings are saved before being changed, since TearDown has to put them back.
        Sessione &s = Sessione::corrente();
        m_archivio = s.azienda.ArchivioContropartite;
        m_decimaliCambi = s.azienda.DecimaliCambi;
        s.azienda.ArchivioContropartite = 0;
        // Six decimals is why the rates are expected as "1,250000" and "1,000000".
        s.azienda.DecimaliCambi = 6;
        // Stays last, so that whatever the session reads on reopening finds the rows and settings
        // written above.
        riapriSessione();
    }
    void TearDown() override
    {
        // A failed assertion leaves a test before it deletes its window, so windows may still be
        // open here. They go first, before the session values change back and the base fixture is
        // torn down.
        ChiudiFinestreProgramma();
        Sessione &s = Sessione::corrente();
        s.azienda.ArchivioContropartite = m_archivio;
        s.azienda.DecimaliCambi = m_decimaliCambi;
        ProvaDocumenti::TearDown();
    }

    // Names are decoded as UTF-8 because some columns carry accents, such as "Località". A failed
    // insert ends only this helper, and the table name in the message tells which row it was.
    void riga(const char *tabella, const QList<std::pair<const char *, QVariant>> &valori)
    {
        QList<std::pair<QString, QVariant>> v;
        for (const auto &[c, x] : valori)
            v.append({QString::fromUtf8(c), x});
        ASSERT_TRUE(inserisciRiga(db, QString::fromUtf8(tabella), v)) << tabella;
    }

    frmDocumentiVendita *apri(const char *tipo)
    {
        // The argument chooses the document type, "DDT" or "FATTURA". Events are processed before
        // returning so that the initial focus has settled; apriConTab checks it straight away.
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        QCoreApplication::processEvents();
        return w;
    }

    // The key goes to whatever widget has the focus, so the caller must have put the focus where
    // it wants it. Processing events afterwards lets a focus change finish before the next key is
    // sent.
    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QCoreApplication::processEvents();
    }

    // Series, number, causal and date with Tab: the document opens.
    static void apriConTab(frmDocumentiVendita *w)
    {
        // The Tabs go to the focused widget, so starting from any other field would shift all
        // three. The assertions end only this helper; the calling test carries on.
        ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
    }

    // The text box a user types in: the field itself or the box inside a numeric or date field.
    static QWidget *casella(QWidget *w)
    {
        // Keys and focus belong to the inner editor: asking the outer numeric or date field for
        // hasFocus would not tell whether the user is typing in it. Any other widget is returned
        // as it is.
        if (auto *b = qobject_cast<BoxNumerico *>(w))
            return b->casella();
        if (auto *d = qobject_cast<TextBoxDate *>(w))
            return d->casella();
        return w;
    }

    // Focus in the field, its text wiped with the keys, the new text typed, then Tab.
    static void digita(frmDocumentiVendita *w, const char *nome, const QString &testo)
    {
        QWidget *c = casella(campo<QWidget>(w, nome));
        c->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // Wiping with keys rather than by setting the text takes the same path as a user's edit.
        // With an empty new text the field is simply left blank, which is how the "vuoto" cases
        // are made.
        QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, testo);
        // Leaving the field is what sets off the check of its code, so results may be read only
        // after this Tab and the event processing below.
        QTest::keyClick(c, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    static QString testo(frmDocumentiVendita *w, const char *nome)
    {
        // Reads numeric fields through their own Text() and takes whatever remains to be a
        // QLineEdit. Check boxes and multi-line notes must be read in another way, as the lookup
        // test does for the notes.
        QWidget *c = campo<QWidget>(w, nome);
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            return b->Text();
        return qobject_cast<QLineEdit *>(c)->text();
    }

    // Enters one body row with quantity 1; Return in the price box confirms it. Unlike digita,
    // quantity and price are typed without wiping, so it counts on both boxes being ready for a
    // new row.
    static void rigaDigitata(frmDocumentiVendita *w, const QString &articolo, const QString &prezzo)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), QStringLiteral("1"));
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void provaCaso(frmDocumentiVendita *w, const CasoCampo &c);

    // Session values as SetUp found them, held until TearDown.
    qint32 m_archivio = 0;
    int m_decimaliCambi = 0;
};

// One step of the walk through the header. An empty `altro` means no second field is checked,
// while an empty `testoAltro` beside a named field demands that the field be blank. An empty
// `messaggio` marks a code that must be accepted.
struct CasoCampo
{
    const char *tipo; // the window's type: the accounting causal is an invoice's field
    // Only labels the failure trace; it plays no part in the check.
    const char *nome;
    const char *campo;
    const char *digitato;
    const char *atteso;     // the field's text after leaving it (or staying, when refused)
    const char *altro;      // a field the code fills or clears
    const char *testoAltro; // its text
    const char *messaggio;  // the refusal's message, "" when accepted
    const char *suffisso;   // what follows the window caption in its title
};

// Each coded field of the header left with Tab: a known code formats and fills, an unknown one
// is refused with its message and keeps the focus, an empty one clears what the code brought.
const CasoCampo Casi[] = {
    {"DDT", "destinazione", "txtCodDest", "7", "000007", "txtLocalitàDest", "Torino", "", ""},
    {"DDT",
     "destinazione ignota",
     "txtCodDest",
     "8",
     "000008",
     "",
     "",
     "Codice non in archivio.",
     " - Codice sede/destin."},
    {"DDT", "destinazione vuota", "txtCodDest", "", "", "txtLocalitàDest", "", "", ""},
    {"DDT", "recapito", "txtCodRec", "7", "000007", "txtIndirizzoRec", "Via Po 3", "", ""},
    {"DDT", "recapito ignoto", "txtCodRec", "9", "000009", "", "", "Codice non in archivio.", " - Codice sede/destin."},
    {"DDT", "recapito vuoto", "txtCodRec", "", "", "txtIndirizzoRec", "", "", ""},
    {"DDT", "listino", "txtNumeroListino", "1", "01", "txtDescrizioneListino", "Listino base", "", ""},
    {"DDT", "listino ignoto", "txtNumeroListino", "9", "09", "", "", "Codice listino non in archivio.", ""},
    {"DDT", "listino vuoto", "txtNumeroListino", "", "", "txtDescrizioneListino", "", "", ""},
    {"DDT", "valuta", "txtCodValuta", "2", "02", "txtDesValuta", "Franco svizzero", "", ""},
    {"DDT", "valuta ignota", "txtCodValuta", "9", "09", "", "", "Codice valuta non in archivio.", " - Codice valuta"},
    {"DDT", "valuta vuota", "txtCodValuta", "", "", "txtCambio", "1,000000", "", ""},
    {"DDT", "codice IVA", "txtCodiceIvaCliente", "15", "015", "", "", "", ""},
    {"DDT",
     "codice IVA ignoto",
     "txtCodiceIvaCliente",
     "99",
     "099",
     "",
     "",
     "Codice inesistente.",
     " - Codice IVA cliente"},
    {"DDT", "codice IVA vuoto", "txtCodiceIvaCliente", "", "", "", "", "", ""},
    {"DDT", "lingua", "txtLingua", "1", "1", "txtDesLingua", "Inglese", "", ""},
    {"DDT", "lingua senza descrizione", "txtLingua", "5", "5", "txtDesLingua", "", "", ""},
    {"DDT", "lingua vuota", "txtLingua", "", "0", "txtDesLingua", "Italiano", "", ""},
    {"FATTURA", "causale contabile", "txtCodCauContabile", "ab", "AB", "txtDesCauContabile", "Vendite", "", ""},
    {"FATTURA", "causale contabile ignota", "txtCodCauContabile", "zz", "ZZ", "", "", "Codice inesistente.", "="},
    {"FATTURA", "causale contabile vuota", "txtCodCauContabile", "", "", "txtDesCauContabile", "", "", ""},
    {"DDT", "zona", "txtCodiceZona", "01", "01", "txtDescrizioneZona", "Nord", "", ""},
    {"DDT", "zona ignota", "txtCodiceZona", "x2", "X2", "", "", "Codice zona non in archivio.", " - Codice zona"},
    {"DDT",
     "zona di nuovo",
     "txtCodiceZona",
     "1",
     "1",
     "txtDescrizioneZona",
     "",
     "Codice zona non in archivio.",
     " - Codice zona"},
    {"DDT", "zona ancora", "txtCodiceZona", "01", "01", "txtDescrizioneZona", "Nord", "", ""},
    {"DDT", "sottozona", "txtCodiceSottozona", "003", "003", "txtDescrizioneSottozona", "Lombardia", "", ""},
    {"DDT", "sottozona ignota", "txtCodiceSottozona", "9", "", "", "", "Codice non in archivio.", " - Sottozona"},
    {"DDT", "zona vuota", "txtCodiceZona", "", "", "txtCodiceSottozona", "", "", ""},
    {"DDT", "commesso", "txtCodCommesso", "7", "000007", "txtRagCommesso", "Mario Commesso", "", ""},
    {"DDT", "commesso ignoto", "txtCodCommesso", "8", "000008", "", "", "Codice non in archivio.", ""},
    {"DDT", "commesso vuoto", "txtCodCommesso", "", "", "txtRagCommesso", "", "", ""},
};

TEST_P(AltriDatiTestataTest, OgniCampoCodificatoControllatoAllUscita)
{
    for (const char *tipo : {"DDT", "FATTURA"}) {
        SCOPED_TRACE(tipo);
        // The pointer turns null if the window is destroyed on its own, and deleting null does
        // nothing, so the delete at the end of the loop holds either way.
        QPointer<frmDocumentiVendita> w = apri(tipo);
        apriConTab(w);
        // The short code is completed: "12" must bring up customer 000012, as the next assertion
        // confirms.
        digita(w, "txtCodiceCliente", QStringLiteral("12"));
        ASSERT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta 000012"));
        // The cases run in table order on one window and build on each other: subzone 003 is
        // accepted because "zona ancora" has just set zone 01. Moving or removing a row can break
        // the ones after it.
        for (const CasoCampo &c : Casi)
            if (qstrcmp(c.tipo, tipo) == 0)
                provaCaso(w, c);
        delete w.data();
    }
}

// Types one code, leaves the field and compares field, dependent field, messages and focus. An
// accepted code ends halfway through; a refused one goes on to check the warning and then clears
// the field, so that the next case does not start from a rejected code.
void AltriDatiTestataTest::provaCaso(frmDocumentiVendita *w, const CasoCampo &c)
{
    SCOPED_TRACE(c.nome);
    // A disabled field would not take the typed text, and the comparisons below would then fail
    // for a misleading reason.
    ASSERT_TRUE(campo<QWidget>(w, c.campo)->isEnabled());
    avvisi.azzera();
    digita(w, c.campo, QString::fromUtf8(c.digitato));
    // Formatting is expected even when the code is refused: "8" is shown as "000008" although no
    // such destination exists. The unknown subzone differs, since "9" must leave the field empty.
    EXPECT_EQ(testo(w, c.campo), QString::fromUtf8(c.atteso));
    if (*c.altro) {
        EXPECT_EQ(testo(w, c.altro), QString::fromUtf8(c.testoAltro));
    }
    // Accepted means two things: no message at all, and the focus really gone from the field's
    // inner box.
    if (!*c.messaggio) {
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_FALSE(casella(campo<QWidget>(w, c.campo))->hasFocus());
        return;
    }
    // Has to be fatal, because the lines below read entry 0; it also catches a refusal reported
    // twice.
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio));
    // A suffix of "=" stands for a fixed title that does not start with the window caption. In the
    // other cases the suffix is added to the caption, and an empty one leaves the caption alone.
    const QString titolo = QString::fromUtf8(c.suffisso) == QLatin1String("=")
                               ? QStringLiteral("Causale Contabile")
                               : w->windowTitle() + QString::fromUtf8(c.suffisso);
    EXPECT_EQ(avvisi.voci.at(0).titolo, titolo);
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Avviso);
    EXPECT_TRUE(casella(campo<QWidget>(w, c.campo))->hasFocus()) << "a refused code keeps the focus";
    // Emptied, the field lets the focus go for the next case.
    avvisi.azzera();
    digita(w, c.campo, QString());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

// A price list in dollars locks the currency on dollars with the dollars' rate; emptying the
// list frees the currency and keeps it.
TEST_P(AltriDatiTestataTest, ListinoInValutaBloccaLaValuta)
{
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    digita(w, "txtCodiceCliente", QStringLiteral("12"));
    // "2" becomes list 02, whose row names currency 01; symbol, description and rate 1.25 then
    // come from that currency's row.
    digita(w, "txtNumeroListino", QStringLiteral("2"));
    EXPECT_EQ(testo(w, "txtDescrizioneListino"), QStringLiteral("Listino dollari"));
    EXPECT_EQ(testo(w, "txtValListino"), QStringLiteral("$"));
    EXPECT_EQ(testo(w, "txtCodValuta"), QStringLiteral("01"));
    EXPECT_EQ(testo(w, "txtDesValuta"), QStringLiteral("Dollaro USA"));
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,250000"));
    // The code is filled but cannot be edited while the list imposes it, so Tab has to skip it and
    // land on the rate.
    EXPECT_FALSE(campo(w, "txtCodValuta")->isEnabled());
    EXPECT_TRUE(casella(campo<QWidget>(w, "txtCambio"))->hasFocus()) << "the rate comes next";

    // digita sets the focus itself, so it does not matter that the focus is now on the rate.
    digita(w, "txtNumeroListino", QString());
    EXPECT_TRUE(campo(w, "txtCodValuta")->isEnabled());
    // Only the list's own currency symbol is cleared; the document stays in dollars and the code
    // can be edited again.
    EXPECT_EQ(testo(w, "txtCodValuta"), QStringLiteral("01"));
    EXPECT_TRUE(testo(w, "txtValListino").isEmpty());
}

// A dollar invoice: the exempt invoice's stamp duty (2,00 from 77,47) comes in at the rate the
// user types, the amounts stay in dollars, and the saved document reopens with currency, rate
// and amounts as they were.
TEST_P(AltriDatiTestataTest, DocumentoInValutaConverteERiapreUguale)
{
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    // Read while the document is on screen, because the number identifies it later both in the
    // table and when it is reopened.
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
    digita(w, "txtCodiceCliente", QStringLiteral("12"));
    auto *bolli = campo<QCheckBox>(w, "chkAddebitoBolli");
    bolli->setFocus(Qt::OtherFocusReason);
    // The duty is charged only by choice, so the box is ticked as a user would, before any row
    // exists.
    QTest::keyClick(bolli, Qt::Key_Space);
    ASSERT_TRUE(bolli->isChecked());
    // The customer's exempt code has to be in place before the rows are typed, since they take it
    // over: the first row is checked for 015 below.
    digita(w, "txtCodiceIvaCliente", QStringLiteral("15"));
    digita(w, "txtCodValuta", QStringLiteral("1"));
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,250000"));

    // The customer's 5 % off: 90 dollars give 85,50, below 77,47 euros at 1,25 (96,84 dollars):
    // no stamp; 20 more give 104,50 and the stamp of 2,00 euros, 2,50 dollars.
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("90"));
    // Fatal because the next line reads row 0; the collected messages show why a row was turned
    // down.
    ASSERT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(w->documento().righe().at(0).codiceIva, QStringLiteral("015"));
    EXPECT_TRUE(testo(w, "txtBolli").isEmpty());
    rigaDigitata(w, QStringLiteral("ART2"), QStringLiteral("20"));
    // The document now passes the converted minimum: 110 less 5 % is 104.50 against 96.84, and the
    // duty is 2.00 * 1.25 = 2.50.
    EXPECT_EQ(testo(w, "txtBolli"), QStringLiteral("2,50"));
    // At 1,6 the minimum is 123,95 dollars: no stamp; back at 1,25 it returns.
    digita(w, "txtCambio", QStringLiteral("1,6"));
    // Changing the rate alone must recalculate the duty: 77.47 * 1.6 = 123.95 is above the
    // unchanged 104.50.
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,600000"));
    EXPECT_TRUE(testo(w, "txtBolli").isEmpty());
    digita(w, "txtCambio", QStringLiteral("1,25"));
    EXPECT_EQ(testo(w, "txtBolli"), QStringLiteral("2,50"));
    // Goods of 104.50 plus the duty of 2.50; the exempt code adds no tax.
    EXPECT_EQ(testo(w, "txtTotaleDocumento"), QStringLiteral("107,00"));

    // Ctrl+N stores the document, and the count right after proves that exactly one row was
    // written under its number.
    tasto(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Valuta\", \"Descrizione valuta\", \"Cambio\", \"Bolli\", "
                                        "\"Codice Iva Cliente\" FROM \"Fatture\" WHERE \"Numero\" = ?"),
                         {numero}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Codice Valuta")), QStringLiteral("01"));
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione valuta")), QStringLiteral("Dollaro USA"));
    EXPECT_DOUBLE_EQ(q.numero(QStringLiteral("Cambio")), 1.25);
    // The duty is stored in the document's currency, 2.50 dollars and not 2.00 euros. Storing
    // euros would show a different amount on reopening.
    EXPECT_DOUBLE_EQ(q.numero(QStringLiteral("Bolli")), 2.5);
    EXPECT_EQ(q.testo(QStringLiteral("Codice Iva Cliente")), QStringLiteral("015"));

    // Ctrl+U brings back the document just stored; the number is compared first, so that the
    // following checks are known to concern the same invoice.
    tasto(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
    EXPECT_EQ(testo(w, "txtCodValuta"), QStringLiteral("01"));
    EXPECT_EQ(testo(w, "txtDesValuta"), QStringLiteral("Dollaro USA"));
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,250000"));
    EXPECT_EQ(testo(w, "txtCodiceIvaCliente"), QStringLiteral("015"));
    EXPECT_EQ(testo(w, "txtBolli"), QStringLiteral("2,50"));
    EXPECT_EQ(testo(w, "txtTotaleDocumento"), QStringLiteral("107,00"));
    // Filling the fields from the database must not count as an edit, otherwise closing an
    // untouched document would ask to save it.
    EXPECT_FALSE(w->Modificato());
}

// A customer with destination 000007 and currency 01: the destination's address and the
// currency's rate come with it.
TEST_P(AltriDatiTestataTest, LaControparteCompletaDestinazioneEValuta)
{
    // Has to precede the window and the typing of the customer, which is when the record is read.
    // The expected address is the destination row that SetUp wrote for the same customer.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Valuta\" = '01' WHERE \"Codice Cliente\" = "
                          "'000012'"));
    QPointer<frmDocumentiVendita> w = apri("DDT");
    apriConTab(w);
    digita(w, "txtCodiceCliente", QStringLiteral("12"));
    EXPECT_EQ(testo(w, "txtCodDest"), QStringLiteral("000007"));
    EXPECT_EQ(testo(w, "txtIndirizzoDest"), QStringLiteral("Via Po 3"));
    EXPECT_EQ(testo(w, "txtLocalitàDest"), QStringLiteral("Torino"));
    EXPECT_EQ(testo(w, "txtCodValuta"), QStringLiteral("01"));
    EXPECT_EQ(testo(w, "txtDesValuta"), QStringLiteral("Dollaro USA"));
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,250000"));
    // Removing the customer takes away what it brought. The rate does not go blank but returns to
    // 1, the value that goes with no currency.
    digita(w, "txtCodiceCliente", QString());
    EXPECT_TRUE(testo(w, "txtCodValuta").isEmpty());
    EXPECT_EQ(testo(w, "txtCambio"), QStringLiteral("1,000000"));
    EXPECT_TRUE(testo(w, "txtLocalitàDest").isEmpty());
}

// One edit that must be noticed by itself; the field is named as in the window.
struct Modifica
{
    const char *campo;
    const char *testo; // "" for a check box: Space
};

// One edit of any header field, then Esc: the window asks to save.
const Modifica Modifiche[] = {
    {"txtRagioneSociale", "Altra ditta"},
    {"txtScontoCliente", "3"},
    {"chkAddebitoSpese", ""},
    {"txtDataDDT", "01022026"},
    {"txtSpeseDiTrasporto", "5"},
    {"txtCapDest", "20100"},
    {"txtCodRec", "7"},
    {"txtNumeroListino", "1"},
    {"txtCodValuta", "2"},
    {"txtCambio", "2"},
    {"txtCodiceIvaCliente", "10"},
    {"txtLingua", "1"},
    {"txtCodCauContabile", "AB"},
    {"txtCodiceZona", "01"},
    {"txtCodCommesso", "7"},
    {"txtRif", "Ordine 5"},
    {"txtAnnota", "Consegna al mattino"},
};

TEST_P(AltriDatiTestataTest, OgniModificaDellaTestataChiedeDiSalvare)
{
    {
        // The first window only stores an invoice and is gone before the others open. The count of
        // one makes sure that each later Ctrl+U finds this invoice and no other.
        QPointer<frmDocumentiVendita> w = apri("FATTURA");
        apriConTab(w);
        digita(w, "txtCodiceCliente", QStringLiteral("12"));
        rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("10"));
        tasto(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
        delete w.data();
    }
    // Compared as a whole with the recorded message, line break included.
    const QString domanda = QStringLiteral("I dati sono stati modificati.\nVuoi salvare?");

    // Tab through the whole header of the stored document, changing nothing: every field is
    // reached, and closing asks nothing.
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    // Pressed on the freshly opened window, without going through apriConTab: the stored document
    // is loaded directly.
    tasto(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    // From the accounting causal on (the fixture's company has no deposit record).
    avvisi.azzera();
    campo(w, "txtCodCauContabile")->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // The starting field is entered by hand, because the loop records a field only after a Tab has
    // reached it.
    QStringList visitati{QStringLiteral("txtCodCauContabile")};
    // Ends at the article code, the first field past the header. The limit of 80 stops the loop if
    // the focus runs in a circle and never gets there.
    for (int i = 0; i < 80 && !campo(w, "txtCodiceArticolo")->hasFocus(); ++i) {
        tasto(Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        // The box inside a numeric or date field stands for the field.
        while (f
               && (f->objectName().isEmpty() || qobject_cast<BoxNumerico *>(f->parentWidget())
                   || qobject_cast<TextBoxDate *>(f->parentWidget())))
            f = f->parentWidget();
        // Null when nothing has the focus or no named widget was found on the way up; such a stop
        // is not recorded.
        if (f)
            visitati << f->objectName();
    }
    // Not fatal, so one run lists every field that was missed, each with the path actually taken.
    for (const char *n : {"txtCodRec",
                          "txtNumeroListino",
                          "txtCodValuta",
                          "txtCambio",
                          "txtCodiceIvaCliente",
                          "txtLingua",
                          "txtCodCauContabile",
                          "txtCodiceZona",
                          "txtCodiceSottozona",
                          "txtCodCommesso"})
        EXPECT_TRUE(visitati.contains(QString::fromLatin1(n))) << n << ": " << visitati.join(u' ').toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Each field left on the way has checked and formatted its content again, and none of that may
    // mark the document changed.
    EXPECT_FALSE(w->Modificato());
    tasto(Qt::Key_Escape);
    EXPECT_FALSE(avvisi.contiene(domanda));
    EXPECT_FALSE(w->isVisible());
    delete w.data();

    // A new window for each edit, so that a change noticed in one field cannot hide another field
    // that fails to report its own.
    for (const Modifica &m : Modifiche) {
        SCOPED_TRACE(m.campo);
        avvisi.azzera();
        QPointer<frmDocumentiVendita> f = apri("FATTURA");
        tasto(Qt::Key_U, Qt::ControlModifier);
        ASSERT_TRUE(f->inStatoDati());
        ASSERT_TRUE(campo<QWidget>(f, m.campo)->isEnabled());
        // An empty text means a check box, where typing has no sense and Space toggles the state.
        if (*m.testo) {
            digita(f, m.campo, QString::fromUtf8(m.testo));
        } else {
            QWidget *c = campo<QWidget>(f, m.campo);
            c->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(c, Qt::Key_Space);
        }
        EXPECT_TRUE(f->Modificato());
        // The answer must be set before Esc, since the question is asked while that key is
        // handled. Answering No leaves the stored invoice as it was, so the next edit starts from
        // the same data.
        avvisi.rispondi(Avvisi::Risposta::No);
        tasto(Qt::Key_Escape);
        EXPECT_TRUE(avvisi.contiene(domanda)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_FALSE(f->isVisible());
        delete f.data();
    }
}

// The lookups of the header: F4 in the zone with zone 01 and subzone 003 chosen fills and checks
// both; letters typed in the clerk open the common registry's lookup with them; clicking the
// price list's label acts as F4 there; the notes' label brings a standard note. Each choice
// marks the document changed.
TEST_P(AltriDatiTestataTest, RicercheDellaTestata)
{
    QPointer<frmDocumentiVendita> w = apri("DDT");
    apriConTab(w);
    digita(w, "txtCodiceCliente", QStringLiteral("12"));
    // Typing the customer has already marked the document; clearing the mark lets the later check
    // credit the zone lookup with the change.
    w->setModificato(false);
    // The window back in front once a lookup has gone, as the user finds it.
    const auto riattiva = [](QWidget *f) {
        // The short wait runs the event loop so that the lookup can disappear first. Without the
        // window active again, the next focus and key steps could miss it.
        QTest::qWait(20);
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    };
    // Must be called before the key or click that opens the lookup: it only registers what to do
    // when frmLookup appears. The handler then selects the row and confirms it with Return.
    const auto scegli = [](int riga) {
        quandoAppare(QStringLiteral("frmLookup"), [riga](QWidget *l) {
            auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
            ASSERT_NE(g, nullptr);
            g->setFocus(Qt::OtherFocusReason);
            g->selectRow(riga);
            QTest::keyClick(g, Qt::Key_Return);
        });
    };

    QLineEdit *zona = campo(w, "txtCodiceZona");
    zona->setFocus(Qt::OtherFocusReason);
    // Row 1 is the zone with subzone 003, so a single choice has to fill both codes and both
    // descriptions.
    scegli(1);
    QTest::keyClick(zona, Qt::Key_F4);
    riattiva(w);
    EXPECT_EQ(zona->text(), QStringLiteral("01"));
    EXPECT_EQ(testo(w, "txtDescrizioneZona"), QStringLiteral("Nord"));
    EXPECT_EQ(testo(w, "txtCodiceSottozona"), QStringLiteral("003"));
    EXPECT_EQ(testo(w, "txtDescrizioneSottozona"), QStringLiteral("Lombardia"));
    EXPECT_TRUE(w->Modificato());
    // The zone alone empties the subzone.
    zona->setFocus(Qt::OtherFocusReason);
    // Row 0 is the zone alone. Its subzone is stored as one space, but the field must end up truly
    // empty, along with the description left by the previous choice.
    scegli(0);
    QTest::keyClick(zona, Qt::Key_F4);
    riattiva(w);
    EXPECT_EQ(zona->text(), QStringLiteral("01"));
    EXPECT_TRUE(testo(w, "txtCodiceSottozona").isEmpty());
    EXPECT_TRUE(testo(w, "txtDescrizioneSottozona").isEmpty());

    w->setModificato(false);
    scegli(0);
    // Letters are no code, so leaving the field opens the lookup instead of refusing them; the
    // choice above is already waiting for it.
    digita(w, "txtCodCommesso", QStringLiteral("Mar"));
    riattiva(w);
    EXPECT_EQ(testo(w, "txtCodCommesso"), QStringLiteral("000007"));
    EXPECT_EQ(testo(w, "txtRagCommesso"), QStringLiteral("Mario Commesso"));
    EXPECT_TRUE(w->Modificato());

    // Row 0 is list 01, the one without a currency, so the currency field is not locked by this
    // step.
    scegli(0);
    QTest::mouseClick(campo<QLabel>(w, "lblListino"), Qt::LeftButton);
    riattiva(w);
    EXPECT_EQ(testo(w, "txtNumeroListino"), QStringLiteral("01"));
    EXPECT_EQ(testo(w, "txtDescrizioneListino"), QStringLiteral("Listino base"));

    // The notes' label: the chosen standard note replaces the notes.
    w->setModificato(false);
    // Depends on the setting SetUp turned on for DDTs; without the notes' frame there would be
    // nothing to click.
    ASSERT_TRUE(campo<QPlainTextEdit>(w, "txtNoteAggiuntive")->isEnabled());
    scegli(0);
    QTest::mouseClick(campo<QLabel>(w, "lblTesto"), Qt::LeftButton);
    riattiva(w);
    EXPECT_EQ(campo<QPlainTextEdit>(w, "txtNoteAggiuntive")->toPlainText(), QStringLiteral("Merce resa franco destino"));
    EXPECT_TRUE(w->Modificato());
    // Nothing empties the messages during this test, so this covers it from the start: no code
    // brought by a lookup may be refused.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated, so the tests above
// depend on this line, which must follow the fixture's definition.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AltriDatiTestataTest);

} // namespace
