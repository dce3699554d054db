/*
 * Drives the real document window to print other document types on user layouts, then checks what
 * was delivered and what was saved. A test stores a layout with layout(), types a one-row document
 * with digitato(), sets the destination and prints; consegnati() turns the delivered PDF into a
 * map from field name to value. The first test runs a table of types and destinations, and the
 * second prints a commitment as an offer from its text window. Layouts must be in the database
 * before the print, and the destination, mail and warning recorders of the fixture are shared
 * between the prints of a test.
 */
#include "ProvaStampaFinestra.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmOfferta.h"
#include "printing/InterfacciaStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/ui/StampaSuStampante.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// DDT, supplier orders, commitments, quotes and offers typed into the real document window and
// printed on layouts of the user's, through the window's print command and the offer window.
class StampaParametricaAltriDocumentiTest : public ProvaStampaFinestra
{
protected:
    // Starts from empty due dates and layouts. The tests count on both: no row may turn up in
    // "Scadenziario", and the layout "OFFERTA" must be missing until a test creates it.
    void preparaAzienda() override
    {
        for (const char *t :
             {"Scadenziario", "Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // Customers and suppliers alike get an address, since the table below sends some documents
        // by e-mail.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = 'acquisti@example.com', "
                              "\"IndModalitaCorrisp\" = 1"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"E-mail\" = 'vendite@example.com', "
                              "\"IndModalitaCorrisp\" = 1"));
    }

    // A layout of A4 size, 20 body lines from 80 mm: beside each name a fixed "@name" text.
    void layout(const QString &nome, const QStringList &campi)
    {
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on with
        // an incomplete layout and fails again at its own checks.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche elenco"),
                                  {{QStringLiteral("NomeStampa"), nome},
                                   {QStringLiteral("TipoStampa"), 2},
                                   {QStringLiteral("AltezzaPagina"), 29.7},
                                   {QStringLiteral("LarghezzaPagina"), 21.0},
                                   {QStringLiteral("RigheCorpo"), 20},
                                   {QStringLiteral("InizioCorpo"), 80.0},
                                   {QStringLiteral("incrementoCorpo"), 5.0}}));
        // Page fields go down the sheet in steps of 6 from 10 and have to end above the body at
        // 80. Twelve fit, the last at 76; a thirteenth would land at 82, among the rows.
        double y = 10;
        for (const QString &c : campi) {
            // "Descrizione" is the only name treated as a body field. Another row field added to a
            // layout would be placed in the header area unless it is named here.
            const bool corpo = c == QLatin1String("Descrizione");
            // The fixed text of a body field stands at 85, the body's start of 80 plus one
            // increment of 5, to share the line of the first row. Its field below has Y 0, because
            // the row decides the height.
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Stampe parametriche grafica"),
                                      {{QStringLiteral("NomeStampa"), nome},
                                       {QStringLiteral("TipoOggetto"), QStringLiteral("TESTO")},
                                       {QStringLiteral("X1"), 5.0},
                                       {QStringLiteral("Y1"), corpo ? 85.0 : y},
                                       {QStringLiteral("Testo"), QStringLiteral("@") + c},
                                       {QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")},
                                       {QStringLiteral("Dimensione"), 9.0},
                                       {QStringLiteral("Grassetto"), 0}}));
            // The value starts at 70, well to the right of the name at 5. The wide gap becomes the
            // run of spaces by which consegnati() separates the two.
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Stampe parametriche campi"),
                                      {{QStringLiteral("NomeStampa"), nome},
                                       {QStringLiteral("nomeCampo"), c},
                                       {QStringLiteral("X"), 70.0},
                                       {QStringLiteral("Y"), corpo ? 0.0 : y},
                                       {QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")},
                                       {QStringLiteral("Dimensione"), 9.0},
                                       {QStringLiteral("Grassetto"), 0},
                                       {QStringLiteral("Allineamento"), 0}}));
            if (!corpo)
                y += 6;
        }
    }

    // A document of the type with one row of ART1, typed and left open.
    frmDocumentiVendita *digitato(const char *tipo, const QString &controparte)
    {
        // The base class's version has to be named in full, since this overload hides it. The "3"
        // is the quantity that comes back as "3,000" under "TotaleQuantità".
        return ProvaStampaFinestra::digitato(tipo, {controparte, QStringLiteral("3"), QStringLiteral("10"), true, true});
    }

    // "@name value" lines of what was delivered (the PDF file, or the previewed document written
    // as one): the value trimmed, empty when nothing was printed beside the name.
    QMap<QString, QString> consegnati()
    {
        const QString file = fileConsegnato();
        // With nothing delivered the map is empty and every lookup gives an empty string, so the
        // checks on the number and the name fail rather than crash.
        if (file.isEmpty())
            return {};
        QMap<QString, QString> m;
        // At least two spaces must separate name and value, and the value part is optional.
        // "@NumeroDocumento     7" gives "7" and a bare "@TipoDocumento" gives an empty value,
        // while a name followed by one space and a text does not match at all.
        static const QRegularExpression re(QStringLiteral(R"(^\s*@(\S+)(?:\s{2,}(.*))?$)"));
        for (const QString &riga : testoPdf(file, true).split(QLatin1Char('\n'))) {
            const auto r = re.match(riga);
            if (r.hasMatch())
                m.insert(r.captured(1), r.captured(2).trimmed());
        }
        return m;
    }
};

// One row of the table: what is typed, where it goes and what must be found afterwards.
struct CasoLayout
{
    // The type handed to digitato(), also used as the trace label when a check fails.
    const char *tipo;
    const char *tabella;
    // Only the last two digits: they are typed as they are, and "Ditta 0000" is put before them to
    // make the expected name, as in "Ditta 000012".
    const char *controparte;
    // The column of "Tabella Azienda" that is set to 'X' before the document is typed.
    const char *colonnaFoglio;
    const char *layout;
    int destinazione;         // 1 preview, 2 printer (a PDF file), 4 PDF, 5 e-mail
    const char *tipoStampato; // "TipoDocumento"
    // Null when no mail is expected, in which case the mail checks are skipped. Otherwise the
    // start of the subject, up to the document number.
    const char *oggetto;      // of the mail
    bool tenuto;              // the form keeps the document
};

// The DDT expects an empty "TipoDocumento" although the name is on its layout. The order goes to a
// supplier, hence the counterpart 34 where the others have customer 12.
const CasoLayout CasiLayout[] = {
    {"DDT", "Documenti di trasporto", "12", "Tipo foglio stampa DDT", "DDT", 1, "", nullptr, false},
    {"ORDINE", "Ordini a Fornitori", "34", "Tipo foglio stampa Ordini", "ORDINE", 2, "Ordine a fornitore", nullptr, false},
    {"IMPEGNO",
     "Impegni da Clienti",
     "12",
     "Tipo foglio stampa Impegni",
     "IMPEGNO",
     5,
     "Impegno da cliente",
     "IMPEGNO n. ",
     false},
    // A quote on a user layout goes out with the offer's texts.
    {"PREVENTIVO", "Preventivi", "12", "Tipo foglio stampa Preventivi", "PREVENTIVO", 5, "Offerta", "OFFERTA n. ", true},
};

// Each type on the layout named after it: the document is saved and delivered with its page,
// row and closing fields; the DDT, the order and the commitment clear the form, the quote keeps
// it; nothing is marked printed and no due date is posted.
TEST_P(StampaParametricaAltriDocumentiTest, OgniTipoSulSuoLayoutEDestinazione)
{
    int n = 0;
    for (const CasoLayout &c : CasiLayout) {
        SCOPED_TRACE(c.tipo);
        // Set for one type at a time and not undone, so the later cases run with the earlier
        // columns still at 'X'.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"%1\" = 'X'").arg(QLatin1String(c.colonnaFoglio)));
        layout(QString::fromLatin1(c.layout),
               {QStringLiteral("NumeroDocumento"),
                QStringLiteral("RagioneSociale"),
                QStringLiteral("TipoDocumento"),
                QStringLiteral("Descrizione"),
                QStringLiteral("TotaleQuantità")});
        frmDocumentiVendita *w = digitato(c.tipo, QString::fromLatin1(c.controparte));
        // The number is read before printing, because afterwards most of these types leave an
        // empty form.
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        destinazioni.destinazione = c.destinazione;
        // A new file name for each case and a cleared preview keep consegnati() from reading what
        // an earlier case delivered.
        destinazioni.file = cartellaFile.filePath(QStringLiteral("layout%1.pdf").arg(++n));
        destinazioni.anteprimaMostrata.reset();
        // The recorder keeps the mails of the earlier cases, so the check is for exactly one more
        // than before.
        const qsizetype invii = posta.invii.size();
        stampa(w);

        const QString tabella = QString::fromLatin1(c.tabella);
        // The document was never saved by hand: the one row with its number shows that printing
        // stored it, and stored it once.
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
        EXPECT_NE(valoreDi(db, tabella, QStringLiteral("Stampata"), QStringLiteral("Numero"), double(numero)).toString(),
                  QStringLiteral("1"));
        EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
        if (c.oggetto) {
            ASSERT_EQ(posta.invii.size(), invii + 1);
            // Prefix and number are compared together, so for a commitment numbered 7 the subject
            // has to begin with "IMPEGNO n. 7".
            EXPECT_TRUE(posta.invii.last().oggetto.startsWith(QString::fromLatin1(c.oggetto) + QString::number(numero)))
                << posta.invii.last().oggetto.toStdString();
            EXPECT_TRUE(posta.invii.last().messaggio.contains(QStringLiteral(" n. ") + QString::number(numero)))
                << posta.invii.last().messaggio.toStdString();
        }
        const auto letti = consegnati();
        EXPECT_EQ(letti.value(QStringLiteral("NumeroDocumento")), QString::number(numero));
        EXPECT_EQ(letti.value(QStringLiteral("RagioneSociale")),
                  QStringLiteral("Ditta 0000") + QLatin1String(c.controparte));
        EXPECT_EQ(letti.value(QStringLiteral("TipoDocumento")), QString::fromUtf8(c.tipoStampato));
        EXPECT_EQ(letti.value(QStringLiteral("Descrizione")), QStringLiteral("Articolo ART1"));
        EXPECT_EQ(letti.value(QStringLiteral("TotaleQuantità")), QStringLiteral("3,000"));
        // Any warning shown along the way counts as a failure, and its text is added to the
        // message.
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

        // Checks the window against the "tenuto" of the case: document still there for the quote,
        // form cleared for the others.
        controllaModulo(w, c.tenuto);
        delete w;
    }
}

// A commitment printed as an offer from its offer window takes the layout "OFFERTA", whatever
// its reason names, with the fields of quotes and offers and the offer texts just typed; the
// form keeps the commitment. Without that layout the print is refused before anything is asked
// or saved.
TEST_P(StampaParametricaAltriDocumentiTest, OffertaDallaFinestraDeiTestiSulLayoutOfferta)
{
    // The commitment's own layout is made available in every way: column, reason and a stored
    // layout "IMPEGNO". A print that fell back on it would succeed, and the refusal expected below
    // would not appear.
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa Offerte\" = 'X', "
                          "\"Tipo foglio stampa Impegni\" = 'X'"));
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Nome stampa parametrica\" = 'IMPEGNO'"));
    layout(QStringLiteral("IMPEGNO"), {QStringLiteral("TipoDocumento")});
    const auto stampaOfferta = [&](frmDocumentiVendita *w) {
        // The handler is registered before the action is triggered, because the offer window opens
        // from within that call and has to be worked while it is up.
        quandoAppare<frmOfferta>([&](frmOfferta *f) {
            auto *o = f->findChild<QLineEdit *>(QStringLiteral("txtOggetto"));
            o->setFocus(Qt::OtherFocusReason);
            // Selecting the whole text lets the typing replace it, so the second run does not
            // append to a subject left by the first. The Tab that follows takes the focus away,
            // which ends the editing as a user would.
            o->selectAll();
            QTest::keyClicks(o, QStringLiteral("Scaffali"));
            QTest::keyClick(o, Qt::Key_Tab);
            auto *barra = f->findChild<QToolBar *>(QStringLiteral("acbControlli"));
            QAction *s = f->findChild<QAction *>(QStringLiteral("mnuStampa"));
            // Prints through the toolbar button of the action rather than by triggering it, so
            // that the click goes the way of a real one.
            QTest::mouseClick(barra->widgetForAction(s), Qt::LeftButton);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        w->strumento(QStringLiteral("mnuOfferta"))->trigger();
        QCoreApplication::processEvents();
    };

    frmDocumentiVendita *w = digitato("IMPEGNO", QStringLiteral("12"));
    destinazioni.file = cartellaFile.filePath(QStringLiteral("offerta.pdf"));
    stampaOfferta(w);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("La stampa parametrica 'OFFERTA' è inesistente.")))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // No destination was asked for and no commitment was stored, so the missing layout is noticed
    // before either step.
    EXPECT_EQ(destinazioni.scelte, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Impegni da Clienti")), 0);

    layout(QStringLiteral("OFFERTA"),
           {QStringLiteral("TipoDocumento"),
            QStringLiteral("OFFOggetto"),
            QStringLiteral("NumeroDocumento"),
            QStringLiteral("Descrizione")});
    // Drops the refusal of the first attempt, as the check after the second wants no warnings at
    // all.
    avvisi.azzera();
    // The same window is used again without retyping, which also shows that the refused print left
    // the commitment intact.
    stampaOfferta(w);
    EXPECT_EQ(destinazioni.scelte, 1);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Here the number can be read after printing, since the form keeps the document.
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Impegni da Clienti"), QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
    const auto letti = consegnati();
    EXPECT_EQ(letti.value(QStringLiteral("TipoDocumento")), QStringLiteral("Offerta"));
    EXPECT_EQ(letti.value(QStringLiteral("OFFOggetto")), QStringLiteral("Scaffali"));
    EXPECT_EQ(letti.value(QStringLiteral("NumeroDocumento")), QString::number(numero));
    EXPECT_EQ(letti.value(QStringLiteral("Descrizione")), QStringLiteral("Articolo ART1"));
    // The window must still be in its data state with the single row in place, as the offer print
    // does not clear it.
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(w->documento().righe().size(), 1);
    delete w;
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaParametricaAltriDocumentiTest);
