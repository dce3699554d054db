/*
 * Drives the sales document window with real keystrokes and checks what payment terms, bank,
 * collection expenses, stamp duty and reference rows do to its fields and to the saved invoice. A
 * typical test inserts its table rows first, opens a new document with a customer, types codes and
 * rows, then saves, reopens and compares the stored text with the one shown. Dialogs are answered
 * by functions registered before they appear. The wording of the references is also tested alone,
 * without window or database.
 */
#include "ProvaDocumenti.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "documents/RiferimentoDocumento.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmInserimentoDataDiversa.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Payment terms, due-date text, stamp duty and the reference row through the real window, on
// the documents' company opened as the session's.
class FinestraPagamentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied so that the bank rows a test inserts are the only ones, and done before the
        // session is opened again.
        esegui(QStringLiteral("DELETE FROM \"Banche Clienti\""));
        riapriSessione();
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    void pagamento(const QString &codice, const QList<std::pair<QString, QVariant>> &valori)
    {
        // The caller's columns are appended, not merged, so valori must not repeat these three.
        // ASSERT ends this helper alone: after a failed insert the test counts as failed but goes
        // on.
        QList<std::pair<QString, QVariant>> v{{QStringLiteral("Codice Pagamento"), codice},
                                              {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Pag ") + codice},
                                              {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")}};
        v += valori;
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Pagamenti"), v));
    }

    // A new document of the type with the customer typed in.
    frmDocumentiVendita *nuovo(const char *tipo)
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        // Three Tabs bring the window from the series field to its data state. Each key goes to
        // whatever has the focus at that moment, so the events of the previous one must be
        // processed first.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        return w;
    }

    static void riga(frmDocumentiVendita *w, const QString &articolo, const QString &quantita, const QString &prezzo)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        // Focus and keys go to the inner editor of each box. Return in the price box confirms the
        // row, so item and quantity must be in before it.
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), quantita);
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Saved with Ctrl+N and opened again with Ctrl+U (the last document of its table).
    void salvaERiapri(frmDocumentiVendita *w)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Leaving the data state is the sign that the save went through; otherwise the collected
        // messages are printed and Ctrl+U is not sent to a document still being edited.
        ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->inStatoDati());
    }

    QString scadenzeSalvate()
    {
        // There is no filter, so the caller must have saved a single invoice; with none the result
        // is an empty text.
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Scadenze\" FROM \"Fatture\""), {}));
        return q.next() ? q.valore(0).toString() : QString();
    }

    static QString blocco(const QDate &d, const char *importo)
    {
        // An instalment takes 24 characters: RB and a space, 8 for the date, a space, and the
        // amount filled with blanks to 12. Blocks are joined without a separator, and the blanks
        // after the last amount count in the comparison too.
        return QStringLiteral("RB ") + d.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ')
               + QString::fromLatin1(importo).leftJustified(12);
    }
};

// Typed code 11 becomes 011 with its description; three instalments of 347.70 (300 less 5 %,
// plus 22 % VAT) in the text that the save stores and the reopened document shows.
TEST_P(FinestraPagamentiTest, UnaFatturaATreRateMostraLeSueScadenze)
{
    pagamento(QStringLiteral("011"),
              {{QStringLiteral("Numero Rate"), 3},
               {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
               {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
               {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
               {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
               {QStringLiteral("Flag prima rata"), QStringLiteral("NO")}});
    QPointer<frmDocumentiVendita> w = nuovo("FATTURA");
    scrivi(w, "txtCodicePagamento", QStringLiteral("11"));
    EXPECT_EQ(campo(w, "txtCodicePagamento")->text(), QStringLiteral("011"));
    EXPECT_EQ(campo(w, "txtDesPagamento")->text(), QStringLiteral("Pag 011"));
    EXPECT_FALSE(campo<TextBoxDate>(w, "txtInizioScadenza")->isEnabled());
    riga(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("100"));
    ASSERT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // 300 less 5 % is 285, plus 22 % is 347.70, which splits into three instalments of 115.90 with
    // no cent left over.
    EXPECT_EQ(campo<BoxNumerico>(w, "txtTotaleDaPagare")->Text(), QStringLiteral("347,70"));
    // Taken from the window and not from the clock, so the expected dates hold even if midnight
    // passes during the test.
    const QDate oggi = campo<TextBoxDate>(w, "txtDataDoc")->data();

    salvaERiapri(w);
    // Terms of 30, 60 and 90 days count as whole calendar months, each from the document's date.
    // From 31 January the third instalment falls on 30 April; chaining from one instalment to the
    // next through 28 February would give 28 April.
    const QString atteso = blocco(oggi.addMonths(1), "115,9") + blocco(oggi.addMonths(2), "115,9")
                           + blocco(oggi.addMonths(3), "115,9");
    EXPECT_EQ(scadenzeSalvate(), atteso);
    EXPECT_EQ(campo(w, "txtScadenze")->text(), atteso);
    EXPECT_EQ(campo(w, "txtCodicePagamento")->text(), QStringLiteral("011"));
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Codice pagamento non trovato in archivio!")));

    // An unknown code keeps the focus with its message.
    avvisi.azzera();
    scrivi(w, "txtCodicePagamento", QStringLiteral("9"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice pagamento non in archivio.")));
    EXPECT_TRUE(campo(w, "txtCodicePagamento")->hasFocus());
}

// Terms counted from a date of their own enable the date, propose the stored one, and the text
// counts from it; a date typed over it is taken.
TEST_P(FinestraPagamentiTest, UnPagamentoConDataDiversaLaOttiene)
{
    pagamento(QStringLiteral("012"),
              {{QStringLiteral("Numero Rate"), 1},
               {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
               {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DD")},
               {QStringLiteral("Data Diversa Inizio"), QDate(2031, 3, 1)}});
    QPointer<frmDocumentiVendita> w = nuovo("FATTURA");
    scrivi(w, "txtCodicePagamento", QStringLiteral("12"));
    auto *inizio = campo<TextBoxDate>(w, "txtInizioScadenza");
    EXPECT_TRUE(inizio->isEnabled());
    EXPECT_EQ(inizio->data(), QDate(2031, 3, 1));
    inizio->casella()->setFocus(Qt::OtherFocusReason);
    // The proposed date is selected so that the typed digits replace it; Tab then leaves the field
    // before the row is entered.
    inizio->casella()->selectAll();
    QTest::keyClicks(inizio->casella(), QStringLiteral("15062032"));
    QTest::keyClick(inizio->casella(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    riga(w, QStringLiteral("ART1"), QStringLiteral("1"), QStringLiteral("100"));
    salvaERiapri(w);
    // One month after the typed 15/06/2032, not after the 01/03/2031 stored with the terms. The
    // single instalment is 100 less 5 % plus 22 %, 115.90.
    EXPECT_EQ(scadenzeSalvate(), blocco(QDate(2032, 7, 15), "115,9"));
    EXPECT_TRUE(campo<TextBoxDate>(w, "txtInizioScadenza")->isEnabled());
    EXPECT_EQ(campo<TextBoxDate>(w, "txtInizioScadenza")->data(), QDate(2032, 6, 15));
}

// Bank and agency checked on leaving; the collection expenses follow the "Addeb. spese" box.
TEST_P(FinestraPagamentiTest, BancaAgenziaESpeseDiIncasso)
{
    // The row with a blank agency gives the description of the bank itself, the one with 12345
    // that of its branch. Codes are stored in five digits, so the 3069 typed below must be
    // completed to 03069.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Banche Clienti"),
                              {{QStringLiteral("Codice banca"), QStringLiteral("03069")},
                               {QStringLiteral("Codice Agenzia"), QStringLiteral(" ")},
                               {QStringLiteral("descrizione"), QStringLiteral("Banca prova")}}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Banche Clienti"),
                              {{QStringLiteral("Codice banca"), QStringLiteral("03069")},
                               {QStringLiteral("Codice Agenzia"), QStringLiteral("12345")},
                               {QStringLiteral("descrizione"), QStringLiteral("Filiale prova")}}));
    pagamento(QStringLiteral("013"), {{QStringLiteral("Spese incasso"), Valuta::daIntero(2).perDb()}});
    QPointer<frmDocumentiVendita> w = nuovo("FATTURA");
    scrivi(w, "txtCodiceBanca", QStringLiteral("3069"));
    EXPECT_EQ(campo(w, "txtCodiceBanca")->text(), QStringLiteral("03069"));
    EXPECT_EQ(campo(w, "txtDescrizioneBanca")->text(), QStringLiteral("Banca prova"));
    scrivi(w, "txtCodiceAgenzia", QStringLiteral("99999"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice agenzia non in archivio.")));
    EXPECT_TRUE(campo(w, "txtCodiceAgenzia")->text().isEmpty());
    scrivi(w, "txtCodiceAgenzia", QStringLiteral("12345"));
    EXPECT_EQ(campo(w, "txtDescrizioneAgenzia")->text(), QStringLiteral("Filiale prova"));

    auto *spese = campo<QCheckBox>(w, "chkAddebitoSpese");
    // The click below toggles the box, so the test has to start from an unticked one.
    ASSERT_FALSE(spese->isChecked());
    scrivi(w, "txtCodicePagamento", QStringLiteral("13"));
    EXPECT_TRUE(campo<BoxNumerico>(w, "txtSpeseDiIncasso")->Text().isEmpty()) << "not charged";
    // A check box reacts on its indicator and caption, not over its whole width, so the click goes
    // near the left edge; the centre of a wide box could miss.
    QTest::mouseClick(spese, Qt::LeftButton, {}, QPoint(5, spese->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(campo<BoxNumerico>(w, "txtSpeseDiIncasso")->Text(), QStringLiteral("2,00"));
    EXPECT_TRUE(w->Modificato());
}

// Exempt rows of 100 less the customer's 5 % reach the 77.47 minimum: the stamp is charged.
TEST_P(FinestraPagamentiTest, UnaFatturaEsenteSopraIlMinimoHaIlBollo)
{
    esegui(QStringLiteral("DELETE FROM \"Importi Fissi\""));
    ASSERT_TRUE(
        inserisciRiga(db,
                      QStringLiteral("Importi Fissi"),
                      {{QStringLiteral("Importo minimo fattura"), Valuta::daTesto(QStringLiteral("77.47"))->perDb()},
                       {QStringLiteral("Bollo fattura esente"), Valuta::daIntero(2).perDb()}}));
    // Done before nuovo(), which types the customer: the box must already be ticked when it
    // returns.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Addebito bolli in fattura\" = 1"));
    articolo(QStringLiteral("ESE1"), QStringLiteral("015"));
    QPointer<frmDocumentiVendita> w = nuovo("FATTURA");
    EXPECT_TRUE(campo<QCheckBox>(w, "chkAddebitoBolli")->isChecked());
    // The minimum is compared with the discounted value: 80 less 5 % is 76.00, under 77.47. The
    // second row adds 1.90 and makes 77.90, so the stamp of 2.00 comes in and the total is 79.90.
    riga(w, QStringLiteral("ESE1"), QStringLiteral("1"), QStringLiteral("80"));
    EXPECT_TRUE(campo<BoxNumerico>(w, "txtBolli")->Text().isEmpty()) << "76.00 is under the minimum";
    riga(w, QStringLiteral("ESE1"), QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtBolli")->Text(), QStringLiteral("2,00"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtTotaleDocumento")->Text(), QStringLiteral("79,90"));
}

// The reference button of an invoice asks for a DDT by default; its text goes in as a
// descriptive row with the exact wording.
TEST_P(FinestraPagamentiTest, IlRiferimentoDiventaUnaRigaDescrittiva)
{
    QPointer<frmDocumentiVendita> w = nuovo("FATTURA");
    // Registered before the button is pressed: the dialog is answered while the key press that
    // opened it is still being handled, so all the work on it has to be done in this function.
    quandoAppare(QStringLiteral("frmDocumentiVenditaRiferimenti"), [](QWidget *d) {
        // Every kind of reference: each field shown is reached with its own Alt letter, the
        // number's and the identifier's captions changing with the kind.
        auto *tipo = d->findChild<QComboBox *>(QStringLiteral("cmbTipoRiferimento"));
        // Remembered because the loop goes through every kind; it is put back afterwards, so the
        // check on the proposed kind is still about the default.
        const int proposto = tipo->currentIndex();
        for (int i = 0; i < tipo->count(); ++i) {
            SCOPED_TRACE(tipo->itemText(i).toStdString());
            tipo->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QLabel *l : d->findChildren<QLabel *>()) {
                // Labels hidden for the current kind are skipped, and the slash is a separator
                // that leads to no field, so it needs no buddy.
                if (l->isVisible() && l->text() != QLatin1String("/")) {
                    EXPECT_NE(l->buddy(), nullptr) << l->objectName().toStdString();
                }
            }
            EXPECT_EQ(etichetteSenzaLettera(d), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(d), QStringList{});
        }
        tipo->setCurrentIndex(proposto);
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("cmbTipoRiferimento"))->currentText(),
                  QStringLiteral("Documento di trasporto"));
        auto *data = d->findChild<TextBoxDate *>(QStringLiteral("txtDataDoc"));
        data->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(data->casella(), QStringLiteral("03042024"));
        auto *numero = d->findChild<QLineEdit *>(QStringLiteral("txtNumeroDoc"));
        numero->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(numero, QStringLiteral("12"));
        auto *serie = d->findChild<QLineEdit *>(QStringLiteral("txtSerie"));
        serie->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(serie, QStringLiteral("b"));
        QTest::keyClick(serie, Qt::Key_Return);
    });
    // The button is on the keyboard's way, after the row commands: Tab reaches it, Enter presses it.
    auto *rif = w->findChild<QPushButton *>(QStringLiteral("imgRiferimento"));
    // Starting from the button before it ties the test to the tab order; the ASSERT stops it if
    // Tab lands elsewhere, where Return would do something else.
    campo<QPushButton>(w, "cmdCanc")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rif);
    QTest::keyClick(rif, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    const RigaDocumento &r = w->documento().righe().first();
    EXPECT_TRUE(r.descrittiva());
    // The text fills the first description and goes on in the second.
    EXPECT_EQ(r.descrizione, QStringLiteral("Da D.d.T. n.12/B del 03/04/202"));
    // Thirty characters go into the first description, and the text up to 03/04/202 is exactly
    // that long, so the last digit of the year moves on.
    EXPECT_EQ(r.descrizione2, QStringLiteral("4"));
    // The window gets the focus back once the dialog has gone: the item code then has it.
    EXPECT_EQ(w->window()->focusWidget(), campo(w, "txtCodiceArticolo"));
}

// The start date asked by the dialog: emptied first, refused empty, the document date when it
// closes without one, never asked in batch mode (a line in the log instead).
TEST_P(FinestraPagamentiTest, LaDataDiversaChiestaDalDialogo)
{
    const QDate documento(2030, 5, 31);
    // An old date is planted so that the batch call below can be seen to empty it.
    Sessione::corrente().consegna.DataInizioScadenzeDiversa = QDate(2001, 1, 1);
    QStringList registro;
    // With true no dialog opens: the document date comes back and the log gets a single line
    // ending with it.
    EXPECT_EQ(frmInserimentoDataDiversa::chiedi(nullptr, documento, true, &registro), documento);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro.first().endsWith(QStringLiteral("31/05/2030")));
    EXPECT_FALSE(Sessione::corrente().consegna.DataInizioScadenzeDiversa.isValid());

    // OK on an empty field must leave the dialog open with the required-field message; a typed
    // date and Return then close it. If the empty date were accepted, chiedi would return the
    // document date and not 10/07/2031.
    quandoAppare(QStringLiteral("frmInserimentoDataDiversa"), [](QWidget *d) {
        auto *data = d->findChild<TextBoxDate *>(QStringLiteral("txtDataDiversa"));
        data->casella()->setFocus(Qt::OtherFocusReason);
        data->casella()->selectAll();
        QTest::keyClick(data->casella(), Qt::Key_Delete);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "an empty date is refused";
        data->casella()->setFocus(Qt::OtherFocusReason);
        data->casella()->selectAll();
        QTest::keyClicks(data->casella(), QStringLiteral("10072031"));
        QTest::keyClick(data->casella(), Qt::Key_Return);
    });
    EXPECT_EQ(frmInserimentoDataDiversa::chiedi(nullptr, documento, false), QDate(2031, 7, 10));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));

    // Escape falls back to the document date, not to the date chosen in the previous call.
    quandoAppare(QStringLiteral("frmInserimentoDataDiversa"), [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(frmInserimentoDataDiversa::chiedi(nullptr, documento, false), documento);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraPagamentiTest);

// The reference texts by kind, with and without the optional parts.
TEST(TestoRiferimento, OgniTipoConLeSueParole)
{
    const QDate d(2024, 4, 3);
    struct Caso
    {
        DatiRiferimento dati;
        const char *atteso;
    };
    // The values are number, series, identifier and date. An empty part takes its punctuation with
    // it: no series, no slash; no date, no del. The SDI reference leaves out even a given date. A
    // supplier invoice is built from the identifier, and with nothing given its prefix remains,
    // closing space included.
    const Caso casi[] = {
        {{TipoRiferimento::Impegno, "12", "B", {}, d}, "Impegno 12/B del 03/04/2024"},
        {{TipoRiferimento::Impegno, "12", {}, {}, {}}, "Impegno 12"},
        {{TipoRiferimento::DocumentoTrasporto, "7", {}, {}, d}, "Da D.d.T. n.7 del 03/04/2024"},
        {{TipoRiferimento::FatturaInterna, "5", "A", {}, {}}, "RIF.NS.FT. 5/A"},
        {{TipoRiferimento::Preventivo, "3", {}, {}, {}}, "Prev. 3"},
        {{TipoRiferimento::RiferimentoControparte, "88", {}, {}, d}, "V.Rif.88 del 03/04/2024"},
        {{TipoRiferimento::ScontrinoFiscale, "5", {}, "X9", {}}, "Scontrino n.5 id:X9"},
        {{TipoRiferimento::ScontrinoFiscale, "5", {}, {}, {}}, "Scontrino n.5"},
        {{TipoRiferimento::IdSdi, "123456", {}, {}, d}, "Id SDI n.123456"},
        {{TipoRiferimento::FatturaFornitore, {}, {}, "FT 77/A", d}, "RIF.FT. FT 77/A del 03/04/2024"},
        {{TipoRiferimento::FatturaFornitore, {}, {}, {}, {}}, "RIF.FT. "},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TestoRiferimento(c.dati), QString::fromUtf8(c.atteso));
    // A supplier invoice can do without a number because its text uses the identifier, while the
    // SDI reference is built on the number.
    EXPECT_FALSE(RiferimentoRichiedeNumero(TipoRiferimento::FatturaFornitore));
    EXPECT_TRUE(RiferimentoRichiedeNumero(TipoRiferimento::IdSdi));
}

} // namespace
