/*
 * Saves real documents, prints them through the generated-documents window as one batch and checks
 * the text of the resulting PDF, the printed marks, the due-date rows and the batch log. A test
 * first sets a sheet-type column of "Tabella Azienda" to 'X', writes the layout rows when it needs
 * them, and saves two documents. It then has the window load and print the list, and reads the PDF
 * back page by page. The e-mail test replaces the print dialogs and the mail sender with its own
 * recorder. The database and the list of notices are shared by the steps of a test, so counts are
 * compared with earlier values or start from emptied tables.
 */
#include "ProvaDocumenti.h"

#include "documents/frmDocumentiGenerati.h"
#include "support/StampaPdfProva.h"

#include <QFile>
#include <QRegularExpression>
#include <QTableView>

namespace {

// The generated-documents list printed in one job when the type's print kind asks for the
// user's layouts: each document on its layout, the questions of a batch in the batch log.
class StampaLottoParametricaTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base method returns only from that method, so its
        // outcome is checked before the tables are touched.
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The missing-layout test relies on these deletes: no layout row exists until layout()
        // writes one, and "Scadenziario" starts at zero.
        for (const char *t :
             {"Scadenziario", "Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        apriSessione();
    }
    void TearDown() override
    {
        // Closes what apriSessione() opened, before the base class takes down the rest of the
        // fixture.
        Sessione::corrente().database().chiudi();
        ProvaDocumenti::TearDown();
    }

    // Two saved documents of the type, one row each with the description given.
    void salvati(const QString &tipo, const QString &controparte)
    {
        // The saving order matters: the tests expect "Primo documento" on the first page and
        // "Secondo documento" on the second. An ASSERT failing in here leaves only this helper,
        // and the calling test goes on.
        for (const char *descrizione : {"Primo documento", "Secondo documento"}) {
            auto d = documento(tipo);
            ASSERT_EQ(d->applicaControparte(controparte).stato, EsitoControparte::Accettata);
            // The fixed date reappears in the e-mail test, as 10/03/25 in the subject and
            // 10/03/2025 in the message.
            d->testata().data = QDate(2025, 3, 10);
            RigaDocumento r = riga(QStringLiteral("ART1"), 1, 100);
            r.descrizione = QString::fromLatin1(descrizione);
            ASSERT_TRUE(d->inserisciRiga(r));
            ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
            ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        }
    }

    // A layout whose fields stand beside fixed "@name" texts; the description in the body.
    void layout(const QString &nome, double altezzaCm = 29.7)
    {
        // The default page is A4, 21.0 by 29.7 cm. The name must be the one the batch looks up for
        // the type, such as FATTURA_IMM for FATTURA, or the document is left out.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche elenco"),
                                  {{QStringLiteral("NomeStampa"), nome},
                                   {QStringLiteral("TipoStampa"), 1},
                                   {QStringLiteral("AltezzaPagina"), altezzaCm},
                                   {QStringLiteral("LarghezzaPagina"), 21.0},
                                   {QStringLiteral("RigheCorpo"), 10},
                                   {QStringLiteral("InizioCorpo"), 60.0},
                                   {QStringLiteral("incrementoCorpo"), 5.0}}));
        const std::pair<const char *, double> campi[] = {{"TipoDocumento", 20}, {"Descrizione", 0}};
        // Label and value have to come out on one text line for pagine() to pair them.
        // TipoDocumento has both at Y 20. Descrizione has field Y 0, and its label goes to 65,
        // which is the body start 60 plus one step of 5.
        for (const auto &[campo, y] : campi) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Stampe parametriche grafica"),
                                      {{QStringLiteral("NomeStampa"), nome},
                                       {QStringLiteral("TipoOggetto"), QStringLiteral("TESTO")},
                                       {QStringLiteral("X1"), 5.0},
                                       {QStringLiteral("Y1"), y == 0 ? 65.0 : y},
                                       {QStringLiteral("Testo"), QStringLiteral("@") + QString::fromLatin1(campo)},
                                       {QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")},
                                       {QStringLiteral("Dimensione"), 9.0},
                                       {QStringLiteral("Grassetto"), 0}}));
            // The value starts at X 60 and its label at X 5; the gap must survive as two or more
            // blanks in the extracted text, because pagine() splits there.
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Stampe parametriche campi"),
                                      {{QStringLiteral("NomeStampa"), nome},
                                       {QStringLiteral("nomeCampo"), QString::fromLatin1(campo)},
                                       {QStringLiteral("X"), 60.0},
                                       {QStringLiteral("Y"), y},
                                       {QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")},
                                       {QStringLiteral("Dimensione"), 9.0},
                                       {QStringLiteral("Grassetto"), 0},
                                       {QStringLiteral("Allineamento"), 0}}));
        }
    }

    // "@name value" of each page of the PDF.
    static QList<QMap<QString, QString>> pagine(const QString &testo)
    {
        QList<QMap<QString, QString>> out;
        // "@Descrizione", several blanks and "Primo documento" give that name and value. A label
        // standing alone also matches, with an empty value, as for the DDT type. A single blank
        // between name and value makes the line fail to match, so it is ignored.
        static const QRegularExpression re(QStringLiteral(R"(^\s*@(\S+)(?:\s{2,}(.*))?$)"));
        // A form feed ends each page in the extracted text; skipping empty parts drops the piece
        // after the last one.
        for (const QString &pagina : testo.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
            QMap<QString, QString> m;
            for (const QString &riga : pagina.split(QLatin1Char('\n'))) {
                const auto r = re.match(riga);
                if (r.hasMatch())
                    m.insert(r.captured(1), r.captured(2).trimmed());
            }
            // A page with no "@name" line is not added, so the size of the result counts pages
            // drawn from a layout, not sheets.
            if (!m.isEmpty())
                out << m;
        }
        return out;
    }

    // The list of every document of the type printed to a PDF; the batch log.
    QStringList stampaLista(const QString &tipo, StampaPdfProva &pdf)
    {
        frmDocumentiGenerati w;
        w.imposta(tipo, {});
        QStringList registro;
        w.impostaRegistro([&registro](const QString &t) { registro << t; });
        w.CaricaTuttiDocumenti();
        // The caller must have saved exactly two documents of the type. This is EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(w.righe().size(), 2);
        pdf.in(cartella() + QStringLiteral("/lotto.pdf"));
        // The result is true even when every document was left out, as in the missing-layout test,
        // so callers must look at the log and the file as well.
        EXPECT_TRUE(w.Stampa_Automatica(false));
        return registro;
    }
};

struct CasoLotto
{
    const char *tipo;
    const char *tabella;
    const char *controparte;
    // Column of "Tabella Azienda" that is set to 'X' to have the type printed on the user's
    // layout.
    const char *colonnaFoglio;
    const char *layout;
    const char *tipoStampato; // "TipoDocumento"; DDT hand over none
    bool registrato;          // posted and marked printed
};

const CasoLotto CasiLotto[] = {
    {"DDT", "Documenti di trasporto", "000012", "Tipo foglio stampa DDT", "DDT", "", false},
    {"FATTURA", "Fatture", "000012", "Tipo foglio stampa fatture", "FATTURA_IMM", "Fattura immediata", true},
    {"ORDINE", "Ordini a Fornitori", "000034", "Tipo foglio stampa Ordini", "ORDINE", "Ordine a fornitore", false},
    {"IMPEGNO", "Impegni da Clienti", "000012", "Tipo foglio stampa Impegni", "IMPEGNO", "Impegno da cliente", false},
    {"PREVENTIVO", "Preventivi", "000012", "Tipo foglio stampa Preventivi", "PREVENTIVO", "Offerta", false},
};

// Each type of the list on its own layout, one document a page in one job; invoices are posted
// and marked once delivered, the other types are neither; no question is asked.
TEST_P(StampaLottoParametricaTest, OgniTipoSulSuoLayoutInUnSoloLavoro)
{
    for (const CasoLotto &c : CasiLotto) {
        SCOPED_TRACE(c.tipo);
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"%1\" = 'X'").arg(QLatin1String(c.colonnaFoglio)));
        layout(QString::fromLatin1(c.layout));
        salvati(QString::fromLatin1(c.tipo), QString::fromLatin1(c.controparte));
        StampaPdfProva pdf;
        // Drops the notices raised while saving, so the loop at the end sees only those of the
        // print.
        avvisi.azzera();
        // Rows posted by an earlier case stay in the table: after FATTURA has posted, ORDINE
        // starts from a count above zero, so only growth is tested.
        const int scadenze = contaRighe(db, QStringLiteral("Scadenziario"));
        const QStringList registro = stampaLista(QString::fromLatin1(c.tipo), pdf);
        EXPECT_TRUE(registro.isEmpty()) << registro.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFile::exists(pdf.file));
        const auto p = pagine(pdf.testo());
        // Fatal, because the checks below index pages 0 and 1.
        ASSERT_EQ(p.size(), 2) << pdf.testo().toStdString();
        EXPECT_EQ(p.at(0).value(QStringLiteral("Descrizione")), QStringLiteral("Primo documento"));
        EXPECT_EQ(p.at(1).value(QStringLiteral("Descrizione")), QStringLiteral("Secondo documento"));
        EXPECT_EQ(p.at(1).value(QStringLiteral("TipoDocumento")), QString::fromUtf8(c.tipoStampato));
        const QString tabella = QString::fromLatin1(c.tabella);
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Stampata\" = 1")), c.registrato ? 2 : 0);
        // Works both ways: the count must grow for invoices and must not grow for the other types.
        EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")) > scadenze, c.registrato);
        for (const auto &v : avvisi.voci)
            EXPECT_FALSE(v.domanda) << v.testo.toStdString();
    }
}

// A document whose layout is missing is left out and told in the batch log, the others print;
// a DDT layout larger than the sheet is printed all the same, its question in the log.
TEST_P(StampaLottoParametricaTest, LayoutMancanteEPaginaPiccolaNelRegistro)
{
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa fatture\" = 'X', "
                          "\"Tipo foglio stampa DDT\" = 'X'"));
    // No layout() call comes before this print, so FATTURA_IMM does not exist and both invoices
    // are left out, one log entry each.
    salvati(QStringLiteral("FATTURA"), QStringLiteral("000012"));
    StampaPdfProva pdf;
    QStringList registro = stampaLista(QStringLiteral("FATTURA"), pdf);
    ASSERT_EQ(registro.size(), 2) << registro.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(registro.first().startsWith(QStringLiteral("Documento n. 1: La stampa parametrica 'FATTURA_IMM' è "
                                                           "inesistente.")))
        << registro.first().toStdString();
    EXPECT_FALSE(QFile::exists(pdf.file));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Stampata\" = 1")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);

    // A height of 40 cm instead of the default 29.7 makes the layout exceed the sheet.
    layout(QStringLiteral("DDT"), 40);
    salvati(QStringLiteral("DDT"), QStringLiteral("000012"));
    avvisi.azzera();
    registro = stampaLista(QStringLiteral("DDT"), pdf);
    // The same sentence is expected twice, once per document, since the question is not asked once
    // for the whole batch.
    EXPECT_EQ(registro,
              QStringList(2,
                          QStringLiteral("Dimensioni della pagina inferiori a quelle necessarie per il documento: "
                                         "stampato ugualmente.")));
    EXPECT_EQ(pagine(pdf.testo()).size(), 2);
    for (const auto &v : avvisi.voci)
        EXPECT_FALSE(v.domanda) << v.testo.toStdString();
}

// A quote of the list mailed from its user layout goes out with the offer's texts.
TEST_P(StampaLottoParametricaTest, PreventivoPerEmailConITestiDellOfferta)
{
    // Stands in for both the print dialogs and the mail sender. It installs itself on construction
    // and removes itself on destruction, so a failed ASSERT leaves no pointer to a dead object.
    // Being declared before the window, it also outlives it.
    struct Email final : FinestreStampa, PostaStampa
    {
        Email()
        {
            installaFinestreStampa(this);
            installaPostaStampa(this);
        }
        ~Email() override
        {
            installaFinestreStampa(nullptr);
            installaPostaStampa(nullptr);
        }
        void sceltaDestinazione(SceltaDestinazione &s) override
        {
            // Destination 5 is e-mail; the PDF path is copied here, so the test sets file before
            // it prints.
            s.destinazione = 5;
            s.fileNamePDF = file;
            s.emailDiretto = true;
            s.apriDocumento = false;
        }
        void sceltaStampante(SuperficieStampa &) override {}
        void impostaPagina(SuperficieStampa &) override {}
        void anteprima(SuperficieStampa &, QObject *) override {}
        QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
        // Direct sending and composing both record into the same list, so the count of one also
        // proves that the message did not go out twice.
        void inviaDirettamente(const MessaggioEmail &m) override { invii << m; }
        void componi(const MessaggioEmail &m) override { invii << m; }
        QString file;
        QList<MessaggioEmail> invii;
    } email;
    email.file = cartella() + QStringLiteral("/offerta.pdf");
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa Preventivi\" = 'X'"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = 'acquisti@example.com'"));
    layout(QStringLiteral("PREVENTIVO"));
    salvati(QStringLiteral("PREVENTIVO"), QStringLiteral("000012"));
    frmDocumentiGenerati w;
    w.imposta(QStringLiteral("PREVENTIVO"), {});
    w.CaricaTuttiDocumenti();
    ASSERT_EQ(w.righe().size(), 2);
    // Two quotes are listed but one row is selected, and with true passed to the print a single
    // message is expected.
    w.griglia()->selectRow(0);
    EXPECT_TRUE(w.Stampa_Automatica(true));
    ASSERT_EQ(email.invii.size(), 1);
    const QString numero = QString::number(w.righe().first().numero);
    EXPECT_EQ(email.invii.first().destinatario, QStringLiteral("acquisti@example.com"));
    // The subject carries a two-digit year, the message below a four-digit one.
    EXPECT_EQ(email.invii.first().oggetto, QStringLiteral("OFFERTA n. %1 del 10/03/25 - Ditta 000012").arg(numero));
    EXPECT_EQ(email.invii.first().messaggio,
              QStringLiteral("Il presente email per inviarvi l'OFFERTA n. %1 del 10/03/2025, intestata a Ditta 000012")
                  .arg(numero));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaLottoParametricaTest);

} // namespace
