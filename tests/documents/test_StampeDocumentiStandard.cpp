/*
 * Draws standard sales documents onto a print surface, writes each as a PDF and checks which words
 * land at which millimetres of the page. The fixture builds a document in memory, passes it with
 * the database to the layout code and reads the PDF back as words with positions. Company settings
 * come from two places, table columns updated by SQL and the current session shared by the
 * process, so both must be in place before drawing. Session values changed by a test last until
 * TearDown. The e-mail texts are checked on their own, from plain strings and without a document.
 */
#include "documents/StampeDocumentiStandard.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include "ProvaDocumenti.h"
#include "support/PagineStampaProva.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Courier New advances 0.6 em: the millimetres of n characters of size 9 and 10.
double caratteri9(int n)
{
    // Used for the blanks in front of a right-aligned or indented text: a word's position is the
    // field's left edge plus the width of those blanks.
    return n * pagine_stampa::MmCarattere9;
}
double caratteri8(int n)
{
    // The quote layout's captions are size 8: four blanks before "Prev." are 4 x 0.6 x 8 = 19.2
    // points, converted to millimetres.
    return n * 0.6 * 8 / pagine_stampa::PuntiPerMm;
}
double caratteri10(int n)
{
    return n * 0.6 * 10 / pagine_stampa::PuntiPerMm;
}

class StampeDocumentiStandardTest : public ProvaDocumenti
{
protected:
    // The base SetUp runs first, so the values kept are those the session has once it is done. The
    // braces fill m_sessione by position: currency, rate, company code, folder.
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        const Sessione &s = Sessione::corrente();
        m_sessione = {s.azienda.ValutaDiConto,
                      s.azienda.CambioFissoLireEuro,
                      s.CodiceAziendaAttiva,
                      s.PathArchiviAzienda};
    }
    // The print origins are not saved by SetUp: they go back to 0, the offset the layout tests
    // assume when they pass 0, 0 to controllaPosizioni. The other four values are put back as
    // found, before the base takes its own set-up down.
    void TearDown() override
    {
        Sessione &s = Sessione::corrente();
        auto &a = s.azienda;
        a.OrigineXStampe = 0;
        a.OrigineYStampe = 0;
        a.ValutaDiConto = m_sessione.valuta;
        a.CambioFissoLireEuro = m_sessione.cambio;
        s.CodiceAziendaAttiva = m_sessione.azienda;
        s.PathArchiviAzienda = m_sessione.cartella;
        ProvaDocumenti::TearDown();
    }

    // A document 15 of 10/03/2025 to the type's counterpart; rows of ART1, 2 at 10.00.
    std::unique_ptr<DocumentoVendita> documentoDi(const QString &tipo,
                                                  const QStringList &descrizioni,
                                                  double sconto1 = 0)
    {
        // Only ORDINE goes to a supplier, 000034; the other types go to customer 000012, whose
        // code the expected positions look for.
        auto d = documento(tipo);
        const bool fornitore = tipo == QLatin1String("ORDINE");
        EXPECT_EQ(d->applicaControparte(fornitore ? QStringLiteral("000034") : QStringLiteral("000012")).stato,
                  EsitoControparte::Accettata);
        // Number and date are fixed because the tests look for "15" and "10/03/2025" on the page.
        d->testata().numero = 15;
        d->testata().data = QDate(2025, 3, 10);
        // Zeroed after the counterpart is applied, so that no discount taken from it alters the
        // amounts: the row's sconto1 is the only one set here.
        d->testata().scontoCliente = 0;
        d->testata().scontoCliente2 = 0;
        d->testata().scontoPagamento = 0;
        for (const QString &descrizione : descrizioni) {
            RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
            r.descrizione = descrizione;
            // The gross amount, 2 x 10, whatever sconto1 is. With sconto1 at 10 the quote is still
            // expected to print 9,00 and 18,00.
            r.importo = Valuta::daIntero(20);
            r.dataEvasione = QDate(2025, 4, 1);
            r.sconto1 = sconto1;
            EXPECT_TRUE(d->inserisciRiga(r, -1, true));
        }
        // Totals follow the last row. A test that adds rows of its own afterwards has to call
        // calcolaTotali again, as does one that starts from an empty list of descriptions.
        EXPECT_TRUE(d->calcolaTotali());
        return d;
    }

    // Draws on a surface of the test's own and writes the PDF; the page count.
    int stampa(const DocumentoVendita &d, const QString &docVe, SuperficieStampa &s, const QString &pdf)
    {
        clsVelograf v(s);
        const int pagine = DisegnaStampaStandard(v,
                                                 LeggiDatiStampaStandard(db, d, ModelloStandardDelTipo(docVe), docVe));
        // The document is closed before it is read back for the PDF. The surface belongs to the
        // caller, which can still inspect its pages and operations after this returns.
        s.terminaDocumento();
        EXPECT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));
        return pagine;
    }

private:
    // Session values to put back in TearDown. SetUp assigns them with a brace list, so a member
    // added or moved here needs the same change there.
    struct
    {
        QString valuta;
        double cambio = 1;
        QString azienda, cartella;
    } m_sessione;
};

// A DDT on blank paper: 41 one-line rows, then a row whose description wraps into three lines
// with two lines left on the page: its first two lines close page 1 under " Segue --->", the
// third opens page 2 under the repeated frame and header with the page counter at 2; the
// footer data are on the last page only. The preview and the PDF show the same pages.
TEST_P(StampeDocumentiStandardTest, DdtSuFoglioBiancoConDescrizioneSpezzataTraLePagine)
{
    // The same 2 and 1.5 are handed to controllaPosizioni below, so the tables keep the
    // coordinates of an unshifted page and the test proves that the whole layout moves with the
    // origins.
    auto &a = Sessione::corrente().azienda;
    a.OrigineXStampe = 2;
    a.OrigineYStampe = 1.5;
    QStringList descrizioni;
    // Three digits with leading zeros make every row a distinct word, Riga001 to Riga041. Row i is
    // expected at 80 + 3 x i mm: 83 for the first, 203 for the last.
    for (int i = 1; i <= 41; ++i)
        descrizioni << QStringLiteral("Riga%1").arg(i, 3, 10, QLatin1Char('0'));
    // Each wrapped line begins with a word found nowhere else, so its page and height can be told
    // apart; "testo" and "lungo" would match two lines.
    descrizioni << QStringLiteral("Primaparte del testo lungo Secondaparte del testo lungo Terzaparte");
    auto d = documentoDi(QStringLiteral("DDT"), descrizioni);
    // "Franco" marks the footer data: page 1 must have the caption "Porto" without it, page 2 the
    // value.
    d->testata().codPorto = QStringLiteral("1");
    d->testata().desPorto = QStringLiteral("Franco");
    SuperficieStampa s;
    const QString pdf = cartella() + QStringLiteral("/ddt.pdf");
    // Fatal, because the checks below open page 2. The count returned by the drawing and the pages
    // held by the surface are compared separately.
    ASSERT_EQ(stampa(*d, QStringLiteral("DDT"), s, pdf), 2);
    ASSERT_EQ(s.documento().numeroPagine(), 2);

    const auto p1 = pagine_stampa::parole(pdf, 1);
    pagine_stampa::controllaPosizioni(p1,
                                      {{"Documento", 4, 48},
                                       {"Cessionario", 107, 11},
                                       {"Nr.", 127, 55},
                                       {"Cod.Articolo", 4, 79},
                                       {"Porto", 4, 216},
                                       {"000012", 111, 58},
                                       {"15", 127, 58},
                                       {"10/03/2025", 156, 58},
                                       {"1", 182, 58},
                                       {"idem", 109 + caratteri10(1), 42},
                                       {"ART1", 4, 83},
                                       {"Riga001", 37, 83},
                                       {"Riga041", 37, 80 + 3 * 41},
                                       {"Primaparte", 37, 80 + 3 * 42},
                                       {"Secondaparte", 37, 80 + 3 * 43},
                                       {"PZ", 96, 83},
                                       {"Segue", 172 + caratteri9(1), 213}},
                                      2,
                                      1.5,
                                      1);
    EXPECT_FALSE(pagine_stampa::contiene(p1, QStringLiteral("Terzaparte")));
    EXPECT_FALSE(pagine_stampa::contiene(p1, QStringLiteral("Franco")));

    // The third line of the split description starts again at 83, the height of the first row on
    // page 1. "84,000" has six characters, so six blanks precede it in its field of 12.
    const auto p2 = pagine_stampa::parole(pdf, 2);
    // Total quantity: 42 rows of 2, three decimals, right-aligned in 12 characters.
    pagine_stampa::controllaPosizioni(p2,
                                      {{"Documento", 4, 48},
                                       {"15", 127, 58},
                                       {"2", 182, 58},
                                       {"Terzaparte", 37, 83},
                                       {"Franco", 5 + caratteri9(3), 219},
                                       {"84,000", 43 + caratteri9(6), 237}},
                                      2,
                                      1.5,
                                      2);
    EXPECT_FALSE(pagine_stampa::contiene(p2, QStringLiteral("Segue")));

    // The preview counts pages from 0 and the PDF from 1. A small difference is allowed, since the
    // two images are rendered by different routes.
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(pagine_stampa::differenza(pagine_stampa::anteprima(s.documento(), i),
                                            pagine_stampa::rasterizza(pdf, i + 1)),
                  0.2)
            << i + 1;
}

// The place of delivery is the destination's own data: a document with a mailing address and no
// destination prints " idem" (never the mailing address); one with a destination prints its
// description, address and town, whatever the mailing address says. DDT and commitment alike.
TEST_P(StampeDocumentiStandardTest, LuogoDiDestinazioneDallaDestinazioneNonDalRecapito)
{
    {
        // The description "Cantiere Nord" exists only in this record, as the header is given just
        // the code, address and town. Finding "Cantiere" on the page therefore proves that the
        // record was looked up by customer and destination code.
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO \"Destinazioni\" (\"Tipo clifor\", \"Codice Anagrafico\", "
                                            "\"Codice destinazione\", \"Tipo record\", \"Descrizione destinazione\") "
                                            "VALUES ('C', '000012', '000003', 'D', 'Cantiere Nord')"),
                             {}));
    }
    const struct
    {
        const char *tipo;
        bool destinazione;
    } casi[] = {{"DDT", false}, {"DDT", true}, {"IMPEGNO", false}, {"IMPEGNO", true}};
    // Each type appears twice, so a counter rather than the type keeps the PDF names distinct.
    int n = 0;
    for (const auto &c : casi) {
        const QString tipo = QString::fromLatin1(c.tipo);
        auto d = documentoDi(tipo, {QStringLiteral("Riga")});
        TestataDocumento &t = d->testata();
        // The mailing address is filled in for all the cases, so its absence from the page is
        // meaningful with and without a destination.
        t.codiceRecapito = QStringLiteral("000009");
        t.indirizzoRecapito = QStringLiteral("Casella postale 77");
        t.capRecapito = QStringLiteral("40100");
        t.localitaRecapito = QStringLiteral("Recapitopoli");
        t.provinciaRecapito = QStringLiteral("BO");
        if (c.destinazione) {
            t.codiceDestinazione = QStringLiteral("000003");
            t.indirizzoDestinazione = QStringLiteral("Via dei Cantieri 5");
            t.capDestinazione = QStringLiteral("41012");
            t.localitaDestinazione = QStringLiteral("Carpi");
            t.provinciaDestinazione = QStringLiteral("MO");
        } else {
            t.codiceDestinazione.clear();
        }
        SuperficieStampa s;
        const QString pdf = cartella() + QStringLiteral("/destinazione%1.pdf").arg(++n);
        // The number of pages is not at issue here; at least one is needed because the words are
        // read from page 1.
        ASSERT_GE(stampa(*d, tipo, s, pdf), 1) << c.tipo;
        const auto p = pagine_stampa::parole(pdf, 1);
        const std::string cosa = std::string(c.tipo) + (c.destinazione ? " con destinazione" : " senza");
        EXPECT_FALSE(pagine_stampa::contiene(p, QStringLiteral("Recapitopoli"))) << cosa;
        EXPECT_FALSE(pagine_stampa::contiene(p, QStringLiteral("postale"))) << cosa;
        EXPECT_EQ(pagine_stampa::contiene(p, QStringLiteral("idem")), !c.destinazione) << cosa;
        // One word per source: the description from the table, the address and the town from the
        // header. "Cantiere" and "Cantieri" differ on purpose, so neither can stand in for the
        // other.
        for (const char *parola : {"Cantiere", "Cantieri", "Carpi"})
            EXPECT_EQ(pagine_stampa::contiene(p, QString::fromLatin1(parola)), c.destinazione) << cosa << " " << parola;
    }
}

// A descriptive row (a commitment's reference, say) prints its text and nothing in the number
// columns: no 0,000 quantity, price or amount. DDT, commitment, order and quote alike.
TEST_P(StampeDocumentiStandardTest, RigaDescrittivaSenzaCifre)
{
    for (const char *tipo : {"DDT", "IMPEGNO", "ORDINE", "PREVENTIVO"}) {
        SCOPED_TRACE(tipo);
        auto d = documentoDi(QString::fromLatin1(tipo), {});
        // Unit and delivery date are emptied too, because the check below rejects any word to the
        // right of the description, not just digits.
        RigaDocumento rif = riga(QStringLiteral("-D"), 0, 0, QString());
        rif.descrizione = QStringLiteral("Rifimpegno n.3/B");
        rif.unitaMisura.clear();
        rif.dataEvasione = QDate();
        ASSERT_TRUE(d->inserisciRiga(rif, -1, true));
        // An ordinary row printed in the same document as a control: if its quantity is found, the
        // empty result for the descriptive row is not due to looking in the wrong place.
        RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
        r.descrizione = QStringLiteral("Vite");
        r.importo = Valuta::daIntero(20);
        ASSERT_TRUE(d->inserisciRiga(r, -1, true));
        // documentoDi computed the totals while the document had no rows.
        ASSERT_TRUE(d->calcolaTotali());
        SuperficieStampa s;
        const QString pdf = cartella() + QStringLiteral("/descrittiva_%1.pdf").arg(QString::fromLatin1(tipo));
        ASSERT_EQ(stampa(*d, QString::fromLatin1(tipo), s, pdf), 1);
        const auto p = pagine_stampa::parole(pdf, 1);
        const auto trova = [&](const QString &parola) {
            return std::find_if(p.begin(), p.end(), [&](const pagine_stampa::Parola &w) { return w.testo == parola; });
        };
        const auto descrizione = trova(QStringLiteral("Rifimpegno"));
        const auto vite = trova(QStringLiteral("Vite"));
        // Both searches must succeed before their iterators are dereferenced in the loop.
        ASSERT_NE(descrizione, p.end());
        ASSERT_NE(vite, p.end());
        QStringList cifreDescrittiva, cifreArticolo;
        for (const pagine_stampa::Parola &w : p) {
            // Columns are told by position. "Rifimpegno n.3/B" has its second word 11 characters
            // in, about 21 mm at size 9, so a 30 mm margin leaves the whole description out.
            if (w.x < descrizione->x + 30)
                continue;
            // Rows are 3 mm apart, so 1 mm of tolerance on the height cannot mix two of them.
            if (std::fabs(w.y - descrizione->y) < 1)
                cifreDescrittiva << w.testo;
            else if (std::fabs(w.y - vite->y) < 1)
                cifreArticolo << w.testo;
        }
        // The list is joined into the message so that a failure shows which words were printed.
        EXPECT_TRUE(cifreDescrittiva.isEmpty()) << cifreDescrittiva.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(cifreArticolo.contains(QStringLiteral("2,000")))
            << cifreArticolo.join(QLatin1Char(' ')).toStdString();
    }
}

// One layout with its settings and expected result. The loop applies sql first, then builds the
// document, then runs dati on it, and draws last.
struct CasoModello
{
    // Also gives the PDF its name, with blanks turned into underscores, so it must differ between
    // cases.
    const char *nome;
    const char *tipo;  // the document
    const char *docVe; // the word printed
    const char *foglio;
    QList<pagine_stampa::Atteso> attesi;
    QStringList assenti;
    // Nothing undoes these updates between cases: they stay in force for the cases that follow.
    // Cases with settings therefore come last in the list, and a new plain case belongs before
    // them.
    QStringList sql = {};                              // company and registry settings of the case
    std::function<void(DocumentoVendita &)> dati = {}; // the document's own data
    bool logo = false;                                 // the company's logo at (3, 5), 40 x 20 mm
};

// Adds nothing to the base: it gives the layout test a suite of its own, which needs its own
// instantiation at the end.
class ModelliStandardTest : public StampeDocumentiStandardTest
{};

// Orders, commitments, quotes and offers: captions of their own on blank paper, none on
// pre-printed stationery (footer 24 mm lower), the rows at their columns; the quote prints
// prices net of every discount and its offer texts. The company's choices: the DDT's packages
// column and notes box, the counterpart's second name line, the carrier block, the logo and the
// counter-value of the order's total.
TEST_P(ModelliStandardTest, OgniModelloAlleSueQuote)
{
    // Adds a second row, expected at 80 + 3 x 2 = 86 mm, and the carrier. The header gets only the
    // carrier's code and name; the VAT and register numbers expected in the block are those
    // written to the suppliers' table, where 000034 is also the orders' supplier.
    const auto vettore = [](DocumentoVendita &d) {
        TestataDocumento &t = d.testata();
        t.mezzoTrasporto = 2;
        t.codVettore = QStringLiteral("000034");
        t.ragVettore = QStringLiteral("Trasporti Rapidi");
        t.noteAggiuntive = QStringLiteral("Fragile");
        RigaDocumento r = riga(QStringLiteral("ART1"), 1, 5);
        r.descrizione = QStringLiteral("Pacco");
        r.colli = 4;
        EXPECT_TRUE(d.inserisciRiga(r, -1, true));
        EXPECT_TRUE(d.calcolaTotali());
    };
    // With the second name line on, "Filiale" is expected at 19 mm and the address moves to 23.
    // The registry updates have no WHERE, so they touch every customer and supplier.
    const QStringList impostazioniDdt{
        QStringLiteral(
            "UPDATE \"Tabella Azienda\" SET \"Stampa colonna colli in DDT\" = 1, "
            "\"Specchietto note aggiuntive su DDT\" = 1, \"Fontname note aggiuntive su DDT\" = 'Courier New', "
            "\"Stampa seconda riga ragione sociale\" = 1"),
        QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Ragione Sociale 2\" = 'Filiale Nord'"),
        QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Partita Iva\" = '01234567890', "
                       "\"NumeroIscrizioneAlbo\" = 'AL123'")};
    // The stored X 4 and Y 2 are not the printed position, which is expected at 3 and 5 mm.
    const QStringList impostazioniOrdine{QStringLiteral(
        "UPDATE \"Tabella Azienda\" SET \"Stampare intestazione ditta\" = 2, \"Adatta dimesione logo\" = 1, "
        "\"X logo\" = 4, \"Y logo\" = 2, \"Stampa controvalore lire/euro\" = 1")};
    // Changes the session, not the document, so the parameter is unused. The expected "42.520" is
    // 21.96 x 1936.27 = 42520.49 without decimals, where 21.96 is the discounted 18 plus 22%.
    const auto incontroLire = [](DocumentoVendita &) {
        Sessione::corrente().azienda.ValutaDiConto = QStringLiteral("E");
        Sessione::corrente().azienda.CambioFissoLireEuro = 1936.27;
    };
    // The logo is expected in the company's folder under the company code followed by "logo.img",
    // so code, folder and file name have to agree.
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("DIM");
    Sessione::corrente().PathArchiviAzienda = cartella();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The format is passed explicitly because the extension "img" does not tell Qt which one to
    // write.
    ASSERT_TRUE(logo.save(cartella() + QStringLiteral("/DIMlogo.img"), "PNG"));

    // The quote is set to "P" and yet must show its captions, while the commitment on "P" must
    // not. Its prices follow the discount of 10: 10 becomes 9,00, and 2 x 9 gives 18,00. The offer
    // is a commitment drawn with the quote's layout, so "PREVENTIVO" must be missing. The footer
    // quantity is at 236 mm on blank paper and 260 on pre-printed.
    const QList<CasoModello> casi{
        {"ordine bianco",
         "ORDINE",
         "ORDINE",
         "B",
         {{"ORDINE", 4, 48},
          {"Part.IVA", 46, 55},
          {"Cod.Forn.", 111, 55},
          {"Nr.", 128, 55},
          {"000034", 111, 58},
          {"15", 128, 58},
          {"10/03/2025", 157, 58},
          {"ART1", 4, 83},
          {"Riga", 30, 83},
          {"01/04/2025", 180.5, 83},
          {"Qta", 4, 233},
          {"Luogo", 83, 241},
          {"2,000", 7, 236}},
         {QStringLiteral("Segue")}},
        {"impegno prestampato",
         "IMPEGNO",
         "IMPEGNO",
         "P",
         {{"000012", 111, 58}, {"15", 128, 58}, {"Riga", 30, 83}, {"2,000", 7, 260}},
         {QStringLiteral("IMPEGNO"), QStringLiteral("Cod.Articolo")}},
        {"preventivo",
         "PREVENTIVO",
         "PREVENTIVO",
         "P",
         {{"PREVENTIVO", 4, 48},
          {"Prev.", 4 + caratteri8(4), 55},
          {"15", 4, 58},
          {"10/03/2025", 33, 58},
          {"Oggetto", 4, 63},
          {"Soggetto", 5, 66},
          {"Rossi", 77, 58},
          {"Riga", 31, 83},
          {"9,00", 126 + caratteri9(9), 83},
          {"18,00", 149 + caratteri9(10), 83},
          {"Consegnato", 5, 252}},
         {QStringLiteral("Cod.Cli."), QStringLiteral("OFFERTA")}},
        {"offerta da impegno",
         "IMPEGNO",
         "OFFERTA",
         "B",
         {{"OFFERTA", 4, 48}, {"Offerta", 4 + caratteri8(4), 55}, {"Riga", 31, 83}},
         {QStringLiteral("PREVENTIVO")}},
        {"ddt con colli, note, vettore e seconda riga",
         "DDT",
         "DDT",
         "B",
         {{"Colli", 118.5, 79},
          {"Pacco", 37, 86},
          {"4", 118.5 + caratteri9(3), 86},
          {"Fragile", 4, 203},
          {"Filiale", 109, 19},
          {"Via", 109, 23},
          {"000034", 17, 250},
          {"Trasporti", 20, 254},
          {"Via", 20, 258},
          {"P.IVA", 20, 266},
          {"AL123", 20 + caratteri9(32), 266}},
         {},
         impostazioniDdt,
         vettore},
        {"ordine con logo e controvalore",
         "ORDINE",
         "ORDINE",
         "B",
         {{"Pari", 146, 274}, {"42.520", 166 + caratteri10(6), 274}},
         {},
         impostazioniOrdine,
         incontroLire,
         true},
    };
    for (const CasoModello &c : casi) {
        SCOPED_TRACE(c.nome);
        // Written for each case, so a sheet type never carries over from the one before.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa Impegni\" = ?"),
               {QString::fromLatin1(c.foglio)});
        for (const QString &istruzione : c.sql)
            esegui(istruzione);
        // The discount of 10 applies to all the cases, though only the quote's prices and the
        // order's counter-value depend on it.
        auto d = documentoDi(QString::fromLatin1(c.tipo), {QStringLiteral("Riga")}, 10);
        if (c.dati)
            c.dati(*d);
        // Set straight on the header in memory, with no save before printing: the layout takes
        // these texts from the document it is given.
        d->testata().offOggetto = QStringLiteral("Soggetto");
        d->testata().offAttenzione = QStringLiteral("Rossi");
        d->testata().offConsegna = QStringLiteral("Consegnato");
        SuperficieStampa s;
        const QString pdf = cartella() + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(c.nome).replace(' ', '_'));
        // Exactly one page, since the words and the images below are read from the first page
        // alone.
        ASSERT_EQ(stampa(*d, QString::fromLatin1(c.docVe), s, pdf), 1);
        const auto p = pagine_stampa::parole(pdf, 1);
        pagine_stampa::controllaPosizioni(p, c.attesi, 0, 0, 1);
        for (const QString &assente : c.assenti)
            EXPECT_FALSE(pagine_stampa::contiene(p, assente)) << assente.toStdString();
        // Drawing operations keep their areas in twips; multiplying by 25.4 and dividing by the
        // twips in an inch gives millimetres.
        QList<QRectF> immagini;
        for (const OperazioneStampa &o : s.documento().pagine.first().operazioni)
            if (o.tipo == TipoOperazione::Immagine)
                immagini << QRectF(o.area.topLeft() * 25.4 / TwipsPerPollice, o.area.size() * 25.4 / TwipsPerPollice);
        // Fatal, because first() needs an element. It also checks that the cases without a logo
        // draw no image at all.
        ASSERT_EQ(immagini.size(), c.logo ? 1 : 0);
        if (c.logo) {
            EXPECT_NEAR(immagini.first().left(), 3, 0.1);
            EXPECT_NEAR(immagini.first().top(), 5, 0.1);
            EXPECT_NEAR(immagini.first().width(), 40, 0.1);
            EXPECT_NEAR(immagini.first().height(), 20, 0.1);
        }
    }
}

// The subject shortens the year to two digits while the message keeps four. The series " A " is
// trimmed and joined as "7/A".
TEST(StampeDocumentiStandard, TestiEmailPredefiniti)
{
    const auto ddt = TestiEmailStampaStandard(ModelloStampaStandard::Ddt,
                                              QStringLiteral("DDT"),
                                              QStringLiteral("7"),
                                              QStringLiteral(" A "),
                                              QStringLiteral("05/02/2025"),
                                              QStringLiteral("Ditta"));
    EXPECT_EQ(ddt.oggetto, QStringLiteral("DDT n. 7/A del 05/02/25 - Ditta"));
    EXPECT_EQ(ddt.messaggio,
              QStringLiteral("Il presente email per inviarvi il DDT n. 7/A del 05/02/2025, intestato a Ditta"));
    // An empty series leaves no slash after the number, and the article before ORDINE is elided to
    // "l'".
    const auto ordine = TestiEmailStampaStandard(ModelloStampaStandard::OrdineImpegno,
                                                 QStringLiteral("ORDINE"),
                                                 QStringLiteral("7"),
                                                 QString(),
                                                 QStringLiteral("05/02/2025"),
                                                 QStringLiteral("Ditta"));
    EXPECT_EQ(ordine.oggetto, QStringLiteral("ORDINE n. 7 del 05/02/25 - Ditta"));
    EXPECT_EQ(ordine.messaggio,
              QStringLiteral("Il presente email per inviarvi l'ORDINE n. 7 del 05/02/2025, intestato a Ditta"));
    // The quote layout given a commitment calls it OFFERTA, and the participle agrees in the
    // feminine, "intestata".
    const auto offerta = TestiEmailStampaStandard(ModelloStampaStandard::PreventivoOfferta,
                                                  QStringLiteral("IMPEGNO"),
                                                  QStringLiteral("7"),
                                                  QString(),
                                                  QStringLiteral("05/02/2025"),
                                                  QStringLiteral("Ditta"));
    EXPECT_EQ(offerta.oggetto, QStringLiteral("OFFERTA n. 7 del 05/02/25 - Ditta"));
    EXPECT_EQ(offerta.messaggio,
              QStringLiteral("Il presente email per inviarvi l'OFFERTA n. 7 del 05/02/2025, intestata a Ditta"));
}

// A TEST_P body runs only for suites that are instantiated, and instantiating the base does not
// cover the derived suite, hence one line for each.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeDocumentiStandardTest);
CORVELLA_SU_ENTRAMBI_I_MOTORI(ModelliStandardTest);

} // namespace
