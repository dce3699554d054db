/*
 * Prints sales documents with StampaFatturaStandard and checks what lands on the page. The path is
 * the same in most tests: a document is filled and its totals calculated, clsVelograf draws it on
 * a SuperficieStampa, the surface is ended, and RendererStampa writes a PDF whose words are read
 * back with their positions in millimetres. Two tests compare texts and SQL statement counts
 * instead, to show that reading the data of several documents together gives the same pages as
 * reading it for each. Print origin and currency live in the shared session, so the main fixture
 * saves and restores them.
 */
#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "documents/LettureDocumento.h"
#include "documents/LettureStampaDocumenti.h"
#include "documents/StampaFatturaStandard.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include "ProvaDocumenti.h"
#include "support/PagineStampaProva.h"

#include <QImage>

namespace {

using pagine_stampa::anteprima;
using pagine_stampa::Atteso;
using pagine_stampa::contiene;
using pagine_stampa::controllaPosizioni;
using pagine_stampa::differenza;
using pagine_stampa::MmCarattere9;
using pagine_stampa::Parola;
using pagine_stampa::parole;
using pagine_stampa::PuntiPerMm;
using pagine_stampa::rasterizza;

// Remembers the session's print origin and account currency around each test, because single tests
// change them and the session outlives the fixture.
class StampaFatturaStandardTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base SetUp ends that function alone, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        m_origine = {a.OrigineXStampe, a.OrigineYStampe};
        m_valuta = a.ValutaDiConto;
    }
    // Customer 000013's destination D1, which the block tests print.
    bool destinazioneParma()
    {
        return inserisciRiga(db,
                             QStringLiteral("Destinazioni"),
                             {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                              {QStringLiteral("Codice Anagrafico"), QStringLiteral("000013")},
                              {QStringLiteral("Codice destinazione"), QStringLiteral("D1")},
                              {QStringLiteral("Descrizione destinazione"), QStringLiteral("Deposito Parma")}});
    }
    void TearDown() override
    {
        // Put back before the base class tears down. An origin left at 2 and 1.5 would shift the
        // positions that later tests expect.
        auto &a = Sessione::corrente().azienda;
        a.OrigineXStampe = m_origine.first;
        a.OrigineYStampe = m_origine.second;
        a.ValutaDiConto = m_valuta;
        ProvaDocumenti::TearDown();
    }

    // An invoice 15 of 10/03/2025 to customer 000012 with `righe` rows "Riga001"... of ART1,
    // 2 pieces at 10.00, VAT 022.
    std::unique_ptr<DocumentoVendita> fattura(int righe)
    {
        auto d = documento(QStringLiteral("FATTURA"));
        // The customer comes first and the header fields after it, so that the values set here are
        // the ones that stay.
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().numero = 15;
        d->testata().data = QDate(2025, 3, 10);
        // Without a customer discount the total can be worked out from the rows: three rows of 20
        // are 60.00, plus 22 % is 73.20.
        d->testata().scontoCliente = 0;
        for (int i = 1; i <= righe; ++i) {
            RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
            // Padded to three digits, so each row has one distinct word to look for on the page: 7
            // becomes Riga007.
            r.descrizione = QStringLiteral("Riga%1").arg(i, 3, 10, QLatin1Char('0'));
            r.importo = Valuta::daIntero(20);
            EXPECT_TRUE(d->inserisciRiga(r, -1, true));
        }
        // Needed after the last row, because the printing takes the totals as a separate argument
        // and does not get them from the rows here.
        EXPECT_TRUE(d->calcolaTotali());
        return d;
    }

    // Prints on a surface of the test's own and writes the PDF; the page count.
    int stampa(const DocumentoVendita &d, SuperficieStampa &s, const QString &pdf)
    {
        clsVelograf v(s);
        const int pagine = StampaFatturaStandard(db, d.documento(), d.totali(), v);
        // Ends the document before the PDF is written. The surface belongs to the caller, which
        // goes on reading its page count and preview.
        s.terminaDocumento();
        EXPECT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));
        return pagine;
    }

    // X first, then Y.
    std::pair<float, float> m_origine;
    QString m_valuta;
};

TEST_P(StampaFatturaStandardTest, UnaPaginaAlleQuoteDelModulo)
{
    // Sets the currency behind the word EURO expected among the positions below.
    Sessione::corrente().azienda.ValutaDiConto = QStringLiteral("E");
    auto d = fattura(3);
    SuperficieStampa s;
    const QString pdf = cartella() + QStringLiteral("/fattura.pdf");
    ASSERT_EQ(stampa(*d, s, pdf), 1);
    ASSERT_EQ(s.documento().numeroPagine(), 1);
    const auto p = parole(pdf, 1);
    // Total to pay: 60.00 + 22 % = 73,20 right-aligned in 12 characters of size 10.
    const double xDaPagare = 173 + (12 - 5) * 0.6 * 10 / PuntiPerMm;
    // The rows are 3 mm apart, starting at 83. The two zeros after the list are the print origin,
    // the last argument the page number.
    controllaPosizioni(p,
                       {{"Fattura", 4, 48},
                        {"Spett.le", 106, 11},
                        {"Nr.", 128, 55},
                        {"Cod.Articolo", 4, 79},
                        {"Ditta", 109, 15},
                        {"000012", 111, 58},
                        {"15", 128, 58},
                        {"10/03/2025", 157, 58},
                        {"1", 182, 58},
                        {"EURO", 161 + 3 * MmCarattere9, 74},
                        {"ART1", 4, 83},
                        {"Riga001", 37, 83},
                        {"Riga002", 37, 86},
                        {"Riga003", 37, 89},
                        {"PZ", 96, 83},
                        {"022", 194, 89},
                        {"Totale", 4, 216},
                        {"022", 92, 229},
                        {"73,20", xDaPagare, 257}},
                       0,
                       0,
                       1);
    // The continuation mark belongs to pages followed by another one, so a single page must not
    // have it.
    EXPECT_FALSE(contiene(p, QStringLiteral("Segue")));

    // The preview and the PDF show the same page.
    EXPECT_LT(differenza(anteprima(s.documento(), 0), rasterizza(pdf, 1)), 0.2);
}

// A descriptive row prints its text alone: no quantity, price or amount of zero.
TEST_P(StampaFatturaStandardTest, RigaDescrittivaSenzaCifre)
{
    auto d = fattura(1);
    RigaDocumento nota;
    // This article code makes the row a descriptive one.
    nota.articolo = QStringLiteral("-D");
    nota.descrizione = QStringLiteral("Consegna");
    ASSERT_TRUE(d->inserisciRiga(nota, -1, true));
    ASSERT_TRUE(d->calcolaTotali());
    SuperficieStampa s;
    const QString pdf = cartella() + QStringLiteral("/descrittiva.pdf");
    ASSERT_EQ(stampa(*d, s, pdf), 1);
    QStringList rigaNota, rigaArticolo;
    for (const Parola &w : parole(pdf, 1)) {
        // The note is the second row, at 83 + 3 = 86. A tolerance of 1 mm is less than half the
        // distance between rows, so words of the two rows cannot mix.
        if (std::abs(w.y - 86) < 1)
            rigaNota << w.testo;
        if (std::abs(w.y - 83) < 1)
            rigaArticolo << w.testo;
    }
    // Comparing the whole list, and not just looking for the word, is what catches a stray zero
    // printed beside it.
    EXPECT_EQ(rigaNota, QStringList{QStringLiteral("Consegna")});
    EXPECT_GE(rigaArticolo.size(), 5); // code, description, unit, figures, VAT code
}

TEST_P(StampaFatturaStandardTest, TrePagineConSegueEIntestazioneRipetuta)
{
    auto &a = Sessione::corrente().azienda;
    // The offset is set before printing and passed to controllaPosizioni below, so the expected
    // positions stay those of the form itself.
    a.OrigineXStampe = 2;
    a.OrigineYStampe = 1.5;
    // 43 lines fill a page: rows 1-43, 44-86, 87-100.
    auto d = fattura(100);
    SuperficieStampa s;
    const QString pdf = cartella() + QStringLiteral("/tre.pdf");
    ASSERT_EQ(stampa(*d, s, pdf), 3);
    ASSERT_EQ(s.documento().numeroPagine(), 3);
    // First and last rows of each page, from 43 rows a page: 43 + 43 + 14 = 100.
    const char *prime[] = {"Riga001", "Riga044", "Riga087"};
    const char *ultime[] = {"Riga043", "Riga086", "Riga100"};
    const char *numeri[] = {"1", "2", "3"};
    for (int n = 0; n < 3; ++n) {
        const auto p = parole(pdf, n + 1);
        QList<Atteso> attesi{{"Nr.", 128, 55},
                             {"Ditta", 109, 15},
                             {"15", 128, 58},
                             {numeri[n], 182, 58},
                             {prime[n], 37, 83},
                             {"Totale", 4, 216}};
        // Row k of a page stands at 80 + 3k, so the 43rd is at 209, just above the continuation
        // mark at 211.5. The last page holds 14 rows, ending at 122, and has the VAT summary in
        // place of the mark.
        if (n < 2)
            attesi += {{"Segue", 172 + MmCarattere9, 211.5}, {ultime[n], 37, 80 + 3 * 43}};
        else
            attesi += {{"022", 92, 229}, {ultime[n], 37, 80 + 3 * 14}};
        controllaPosizioni(p, attesi, 2, 1.5, n + 1);
        EXPECT_EQ(contiene(p, QStringLiteral("Segue")), n < 2) << n + 1;
        EXPECT_LT(differenza(anteprima(s.documento(), n), rasterizza(pdf, n + 1)), 0.2) << n + 1;
    }
}

TEST_P(StampaFatturaStandardTest, BolliNelRiepilogoIva)
{
    iva(QStringLiteral("016"), 0);
    // Names the VAT code under which the stamp duty is reported. The two halves of the test differ
    // in whether the totals already hold a slot with that code.
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice Iva Art 15\" = '015'"));
    // No rows: the frame, the heading and the footer on one page.
    auto d = fattura(0);
    // Totals written by hand: 100 taxable at 22 %, 50 exempt under code 15 and 2 of stamp duty.
    // The printing takes totals and document separately, so they need not match the empty
    // document.
    TotaliDocumento t;
    t.tabella[0] = {22, 0, 100, 22, 22, 100, 100};
    t.tabella[1] = {15, 0, 50, 0, 0, 50, 50};
    t.bolli = Valuta::daIntero(2);
    // Takes the totals as a parameter because the test prints the same document twice, with a
    // different exempt code. Each print has its own surface and file name.
    const auto stampaCon = [&](const TotaliDocumento &totali, const QString &nome) {
        SuperficieStampa s;
        {
            clsVelograf v(s);
            EXPECT_EQ(StampaFatturaStandard(db, d->documento(), totali, v), 1);
        }
        s.terminaDocumento();
        const QString pdf = cartella() + u'/' + nome;
        EXPECT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));
        return parole(pdf, 1);
    };
    // The exempt slot of the stamp-duty code carries the stamp in its expenses and taxable.
    auto p = stampaCon(t, QStringLiteral("esente.pdf"));
    // Figures are right-aligned, so a text starts after the blanks that fill its field: in the 12
    // characters from X 122, "52,00" starts after 7. The exempt slot shows 50 + 2 = 52,00, and the
    // sum of the taxable amounts is 100 + 52 = 152,00.
    controllaPosizioni(p,
                       {{"015", 92, 233},
                        {"2,00", 105 + 4 * MmCarattere9, 233},
                        {"52,00", 122 + 7 * MmCarattere9, 233},
                        {"152,00", 4 + 4 * MmCarattere9, 257}},
                       0,
                       0,
                       1);
    // No separate stamp-duty line.
    EXPECT_EQ(std::count_if(p.begin(),
                            p.end(),
                            [](const Parola &w) { return w.testo == QLatin1String("015") && std::abs(w.x - 92) < 1; }),
              1);

    // Another exempt code: the stamp duty gets a line of its own after the last slot.
    t.tabella[1].codice = 16;
    p = stampaCon(t, QStringLiteral("riga.pdf"));
    // The exempt slot is back to 50,00 and the stamp duty stands 4 mm lower as 2,00 under its own
    // code. The sum stays 152,00, since the 2 has only changed lines.
    controllaPosizioni(p,
                       {{"016", 92, 233},
                        {"50,00", 122 + 7 * MmCarattere9, 233},
                        {"015", 92, 237},
                        {"2,00", 122 + 8 * MmCarattere9, 237},
                        {"152,00", 4 + 4 * MmCarattere9, 257}},
                       0,
                       0,
                       1);
}

// A print run's invoices with the registries read for all of them at once before drawing: the
// same pages as each invoice's own reads give, no statement while drawing, and as many
// statements for four invoices as for two (one of each customer).
TEST_P(StampaFatturaStandardTest, AnagraficheLetteInsiemePerTuttaLaCorsa)
{
    // Turns on the second line of the customer's name, so that reading has a visible effect on the
    // page.
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice Iva Art 15\" = '015', "
                          "\"Stampa seconda riga ragione sociale\" = 1"));
    // A zero-rate code with the Article 8 flag and a note: the flag brings in the exemption texts,
    // the note gets printed with the VAT data.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Codici Iva"),
                              {{QStringLiteral("Codice IVA"), QStringLiteral("008")},
                               {QStringLiteral("Descrizione Iva"), QStringLiteral("Non imp. art. 8")},
                               {QStringLiteral("Aliquota"), 0},
                               {QStringLiteral("Flag Articolo 8"), 1},
                               {QStringLiteral("Nota su documenti"), QStringLiteral("Operazione non imponibile")}}));
    controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Ragione Sociale 2\" = 'Sede di Parma', "
                          "\"Numero Esenzione\" = '77', \"Protocollo Esenzione\" = 'P-5', "
                          "\"No stampa codart docven\" = 1 WHERE \"Codice Cliente\" = '000013'"));
    ASSERT_TRUE(destinazioneParma());
    std::vector<std::unique_ptr<DocumentoVendita>> fatture;
    // Customers alternate, so the first two invoices already need all the registry data that the
    // four need. That is what makes the statement counts for two and for four comparable.
    for (int i = 0; i < 4; ++i) {
        auto d = documento(QStringLiteral("FATTURA"));
        const QString cliente = i % 2 ? QStringLiteral("000013") : QStringLiteral("000012");
        ASSERT_EQ(d->applicaControparte(cliente).stato, EsitoControparte::Accettata);
        d->testata().numero = 20 + i;
        d->testata().data = QDate(2025, 3, 10);
        // The second customer's invoices carry the destination and the exempt code, so half of the
        // documents need the extra readings.
        if (i % 2) {
            d->testata().codiceRecapito = QStringLiteral("D1");
            d->testata().codiceIvaCliente = QStringLiteral("008");
        }
        ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10), -1, true));
        ASSERT_TRUE(
            d->inserisciRiga(riga(QStringLiteral("ART2"), 1, 5, i % 2 ? QStringLiteral("008") : QStringLiteral("010")),
                             -1,
                             true));
        ASSERT_TRUE(d->calcolaTotali());
        fatture.push_back(std::move(d));
    }
    // Every text of the first `quante` invoices' pages with its place; the statements of the drawing.
    const auto disegna = [&](qsizetype quante, quint64 &istruzioni) {
        // Draws several invoices on one surface and returns their texts with coordinates, so two
        // runs can be compared without writing a PDF. The number of statements goes out through
        // istruzioni.
        SuperficieStampa s;
        const quint64 prima = IstruzioniEseguite();
        {
            clsVelograf v(s);
            for (qsizetype i = 0; i < quante; ++i) {
                // The new page goes between invoices; before the first it would add an empty page.
                if (i > 0)
                    v.NewPage();
                StampaFatturaStandard(db, fatture[size_t(i)]->documento(), fatture[size_t(i)]->totali(), v);
            }
        }
        // The difference is taken right after the drawing, so it holds the statements of the
        // printing alone.
        istruzioni = IstruzioniEseguite() - prima;
        s.terminaDocumento();
        QStringList testi;
        for (const PaginaStampa &p : s.documento().pagine)
            for (const OperazioneStampa &op : p.operazioni)
                if (op.tipo == TipoOperazione::Testo)
                    testi << QStringLiteral("%1 @%2,%3").arg(op.testo).arg(op.area.left()).arg(op.area.top());
        return testi;
    };
    // Passes pointers to documents and totals held by fatture, which stays unchanged until the end
    // of the test, and returns the number of statements the reading took.
    const auto precarica = [&](qsizetype quante) {
        QList<const Documento *> documenti;
        QList<const TotaliDocumento *> totali;
        for (qsizetype i = 0; i < quante; ++i) {
            documenti << &fatture[size_t(i)]->documento();
            totali << &fatture[size_t(i)]->totali();
        }
        const quint64 prima = IstruzioniEseguite();
        PrecaricaLettureStampa(db, documenti, totali);
        return IstruzioniEseguite() - prima;
    };
    quint64 perFattura = 0;
    // Drawn with no MemoriaLetture opened by this test, so each invoice does its own readings.
    // This is the reference for the shared run.
    const QStringList attese = disegna(4, perFattura);
    // Shows that drawing without the preload does execute statements and that the counter sees
    // them; otherwise the zero expected further down would prove nothing.
    ASSERT_GT(perFattura, 0u);
    // The readings show: the second name, the exemption, the destination, the VAT note.
    for (const char *atteso : {"Sede di Parma",
                               "Prot. dich. intento 77",
                               "Nostro protocollo n. P-5",
                               "Deposito Parma",
                               "Operazione non imponibile"})
        EXPECT_TRUE(attese.filter(QString::fromUtf8(atteso)).size() >= 2) << atteso;

    quint64 perDue = 0, perQuattro = 0, disegno = 0;
    {
        // Lives in its own block so that it is gone before the count for four begins. With its
        // readings still at hand, the second count could come out lower.
        const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
        perDue = precarica(2);
    }
    // Has to stay alive until the drawing below is done, since that is where the preloaded
    // readings are used.
    const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
    perQuattro = precarica(4);
    EXPECT_EQ(disegna(4, disegno), attese);
    // Not one statement while drawing: a registry reading added to the printing but not to
    // PrecaricaLettureStampa fails here.
    EXPECT_EQ(disegno, 0u);
    EXPECT_EQ(perQuattro, perDue);
}

// A print run's block of saved documents read together: the same documents as each load
// alone gives (pages, totals, attachments, the headers' stamps and the last movement recorded),
// a number that is not stored left out as alone, and as many statements for a block of six as
// for a block of three of the same customers, causals and codes.
TEST_P(StampaFatturaStandardTest, DocumentiDelBloccoCaricatiInsiemeComeUnoAUno)
{
    controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
    ASSERT_TRUE(destinazioneParma());
    // Twice over: an invoice with a descriptive row, one of series A to another customer with a
    // destination, a credit note (stored among the invoices); the second invoice has attachments.
    QList<std::pair<qint64, QString>> numeri;
    for (int giro = 0; giro < 2; ++giro) {
        for (const char *tipo : {"FATTURA", "FATTURA", "NOTA CREDITO"}) {
            auto d = documento(QString::fromLatin1(tipo));
            // The second document of each round, at size 1 and then 4, is the one of series A for
            // the other customer.
            const bool serieA = numeri.size() % 3 == 1;
            const QString cliente = serieA ? QStringLiteral("000013") : QStringLiteral("000012");
            ASSERT_EQ(d->applicaControparte(cliente).stato, EsitoControparte::Accettata);
            d->testata().serie = serieA ? QStringLiteral("A") : QString();
            d->testata().data = QDate(2025, 3, 10);
            if (serieA)
                d->testata().codiceRecapito = QStringLiteral("D1");
            ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10)));
            if (!serieA) {
                RigaDocumento descrittiva;
                descrittiva.articolo = QStringLiteral("-D");
                // The text names the round, so that two invoices with otherwise equal rows cannot
                // be exchanged unnoticed.
                descrittiva.descrizione = QStringLiteral("Consegna del %1").arg(giro + 1);
                ASSERT_TRUE(d->inserisciRiga(descrittiva));
                ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 1, 5.5, QStringLiteral("010"))));
            }
            // True once, at size 4: the series A invoice of the second round. The file names are
            // given as b before a, so a reading that sorted them would be noticed.
            if (numeri.size() == 1 + 3 * giro && giro == 1)
                d->documento().allegati = {QStringLiteral("/tmp/b.pdf"), QStringLiteral("/tmp/a.pdf")};
            ASSERT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
            ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
            // Number and series are taken after the save and are the keys for both ways of
            // loading.
            numeri.append({d->testata().numero, d->testata().serie});
        }
    }
    // Goes between the two rounds, so the list has seven entries and the places from 4 on belong
    // to the second round. A missing document in the middle shows whether the results keep the
    // order of the request.
    numeri.insert(3, {99, QString()}); // not stored

    // What is compared of a loaded document: its printed texts with places, its attachments in
    // order, and its kind with the amount to pay.
    struct Caricato
    {
        QStringList testi;
        QString allegati, totale;
    };
    // Each document drawn alone, every text with its place; nullptr as an empty entry.
    const auto descrivi = [&](const std::vector<std::unique_ptr<DocumentoVendita>> &documenti) {
        QList<Caricato> out;
        for (const auto &d : documenti) {
            Caricato c;
            // A document that could not be loaded leaves its entry empty but still takes a place,
            // so the indexes of both lists match.
            if (d) {
                SuperficieStampa s;
                {
                    clsVelograf v(s);
                    StampaFatturaStandard(db, d->documento(), d->totali(), v);
                }
                s.terminaDocumento();
                for (const PaginaStampa &p : s.documento().pagine)
                    for (const OperazioneStampa &op : p.operazioni)
                        if (op.tipo == TipoOperazione::Testo)
                            c.testi << QStringLiteral("%1 @%2,%3").arg(op.testo).arg(op.area.left()).arg(op.area.top());
                c.allegati = d->documento().allegati.join(QLatin1Char(';'));
                c.totale = d->tipo().parola + QLatin1Char(' ') + d->totali().totaleDaPagare.testo();
            }
            out << c;
        }
        return out;
    };
    // Brings the database back to one starting state. Loading leaves marks in the invoice headers
    // and records the last movement, so without this reset the second way of loading would start
    // from what the first had written.
    const auto daCapo = [&] {
        esegui(QStringLiteral("UPDATE \"Fatture\" SET \"hWnd\" = 5, \"ClientName\" = 'ALTRO'"));
        esegui(QStringLiteral("DELETE FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" = ?"),
               {QStringLiteral("Ultimo movimento magazzino docven")});
    };

    daCapo();
    std::vector<std::unique_ptr<DocumentoVendita>> soli;
    for (const auto &[numero, serie] : numeri) {
        // Opened as FATTURA for the credit notes too, because they are stored in the same table;
        // the kind has to come from the stored document.
        auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("FATTURA"));
        d->caricaParametri();
        // Failed loads become null entries, the form in which CaricaDocumentiDaStampare is
        // expected to leave out a missing number.
        if (d->carica(numero, serie) != DocumentoVendita::EsitoCaricamento::Caricato)
            d.reset();
        soli.push_back(std::move(d));
    }
    // Taken after the loads and before any drawing, the same moment as in the block run below, so
    // the two snapshots differ only if the loads write different data.
    const QStringList dopoSoli = istantanea();
    const QList<Caricato> attesi = descrivi(soli);
    // Six saved documents and the missing one. The fixed indexes below rely on this size.
    ASSERT_EQ(attesi.size(), 7);
    EXPECT_TRUE(attesi.at(3).testi.isEmpty());
    EXPECT_EQ(attesi.at(5).allegati, QStringLiteral("/tmp/b.pdf;/tmp/a.pdf"));
    EXPECT_TRUE(attesi.at(2).totale.startsWith(QStringLiteral("NOTA CREDITO"))) << attesi.at(2).totale.toStdString();
    EXPECT_TRUE(attesi.at(1).testi.filter(QStringLiteral("Deposito Parma")).size() == 1);
    EXPECT_TRUE(attesi.at(0).testi.filter(QStringLiteral("Consegna del 1")).size() == 1);

    // The same reset before the second way of loading, so that equal snapshots mean equal writes.
    daCapo();
    quint64 perSei = 0, perTre = 0;
    {
        const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
        const quint64 prima = IstruzioniEseguite();
        const auto insieme = CaricaDocumentiDaStampare(db, QStringLiteral("FATTURA"), numeri);
        // Read before istantanea and the drawing, whose own statements must not be counted.
        perSei = IstruzioniEseguite() - prima;
        EXPECT_EQ(istantanea().join(QLatin1Char('\n')).toStdString(), dopoSoli.join(QLatin1Char('\n')).toStdString());
        const QList<Caricato> letti = descrivi(insieme);
        // An ASSERT, because the loop indexes both lists by the same position.
        ASSERT_EQ(letti.size(), attesi.size());
        for (qsizetype i = 0; i < letti.size(); ++i) {
            EXPECT_EQ(letti.at(i).testi, attesi.at(i).testi) << i;
            EXPECT_EQ(letti.at(i).allegati.toStdString(), attesi.at(i).allegati.toStdString()) << i;
            EXPECT_EQ(letti.at(i).totale.toStdString(), attesi.at(i).totale.toStdString()) << i;
        }
    }
    {
        // A new memory for the smaller block, so that it starts with nothing read, like the larger
        // one.
        const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
        const quint64 prima = IstruzioniEseguite();
        (void) CaricaDocumentiDaStampare(db, QStringLiteral("FATTURA"), numeri.mid(0, 3));
        // The first three numbers are one full round: both customers, both kinds and the same
        // article codes as the larger block.
        perTre = IstruzioniEseguite() - prima;
    }
    // Equal counts mean that the statements do not grow with the number of documents. A query made
    // once per document would add at least three here.
    EXPECT_EQ(perSei, perTre);
    // An upper limit as well, since equality alone would also accept a large count that is the
    // same for both blocks.
    EXPECT_LT(perSei, 40u) << perSei;
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaFatturaStandardTest);

// The document kinds and sheet kinds: titles and captions on blank sheets only, the
// accompanying frame's footer 38 mm higher with its transport block, the pre-printed form's
// footer 24 mm lower.
struct CasoFoglio
{
    const char *nome;
    const char *docVe;
    // True stores sheet kind P and false B in the company table before printing.
    bool prestampato;
    QList<Atteso> attesi;
    // Words that must not be on the page. The positions above cannot show this, because they check
    // just the words they list.
    QStringList assenti;
};

// Prints one invoice of three rows for each case, so that differences between the pages come from
// the document kind and the sheet kind.
class FogliFattura : public ProvaDocumenti
{
protected:
    // The ASSERTs leave this helper alone: after a failure the calling loop goes on with the next
    // case, and its trace tells which one failed.
    void stampaCaso(const CasoFoglio &c)
    {
        auto d = documento(QString::fromLatin1(c.docVe));
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().numero = 15;
        d->testata().data = QDate(2025, 3, 10);
        for (int i = 1; i <= 3; ++i) {
            RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
            r.descrizione = QStringLiteral("Riga%1").arg(i, 3, 10, QLatin1Char('0'));
            r.importo = Valuta::daIntero(20);
            ASSERT_TRUE(d->inserisciRiga(r, -1, true));
        }
        d->testata().scontoCliente = 0;
        ASSERT_TRUE(d->calcolaTotali());
        SuperficieStampa s;
        {
            clsVelograf v(s);
            // The expected positions are those of page 1, so the three rows have to fit on one
            // page for every kind.
            EXPECT_EQ(StampaFatturaStandard(db, d->documento(), d->totali(), v), 1);
        }
        s.terminaDocumento();
        // The cases share this file name; each reads its words back before the next one writes.
        const QString pdf = cartella() + QStringLiteral("/foglio.pdf");
        ASSERT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));
        const auto p = parole(pdf, 1);
        controllaPosizioni(p, c.attesi, 0, 0, 1);
        for (const QString &assente : c.assenti)
            EXPECT_FALSE(contiene(p, assente)) << assente.toStdString();
    }
};

// 60.00 + 22 % to pay: 73,20 right-aligned in 12 characters of size 10 at X 173.
const double XDaPagare = 173 + (12 - 5) * 0.6 * 10 / PuntiPerMm;

// The amount to pay shows the footer's shift: 257 on a blank sheet, 257 - 38 = 219 with the
// transport block and 257 + 24 = 281 on a pre-printed form. Both pre-printed cases expect 281, so
// there the accompanying kind does not raise the footer. The VAT code moves with it, from 229 to
// 253. Words inside a title are placed by the characters before them: "accompagnatoria" follows
// the 8 characters of "Fattura " in size 12.
const CasoFoglio CasiFoglio[] = {
    {"Accompagnatoria",
     "FATTURA ACCOMPAGNATORIA",
     false,
     {{"accompagnatoria", 4 + 8 * 0.6 * 12 / PuntiPerMm, 48},
      {"Note", 56, 71},
      {"Riga001", 37, 83},
      {"Tot.", 173, 216},
      {"Porto", 4, 232},
      {"73,20", XDaPagare, 219}},
     {QStringLiteral("Annotazioni")}},
    {"NotaDiCredito",
     "NOTA CREDITO",
     false,
     {{"Nota", 4, 48}, {"Cr.", 128 + 9 * 0.6 * 8 / PuntiPerMm, 55}, {"73,20", XDaPagare, 257}},
     {QStringLiteral("immediata")}},
    {"Prestampata",
     "FATTURA",
     true,
     {{"Ditta", 109, 15}, {"15", 128, 58}, {"Riga001", 37, 83}, {"022", 92, 253}, {"73,20", XDaPagare, 281}},
     {QStringLiteral("Fattura"), QStringLiteral("Spett.le"), QStringLiteral("Cod.Articolo")}},
    {"AccompagnatoriaPrestampata",
     "FATTURA ACCOMPAGNATORIA",
     true,
     {{"Riga001", 37, 83}, {"73,20", XDaPagare, 281}},
     {QStringLiteral("Porto"), QStringLiteral("accompagnatoria")}},
};

TEST_P(FogliFattura, QuoteDelTipoEDelFoglio)
{
    for (const CasoFoglio &c : CasiFoglio) {
        SCOPED_TRACE(c.nome);
        // Stored before the document is created and printed, so that the case's sheet kind is
        // already in place for both.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa fatture\" = ?"),
               {c.prestampato ? QStringLiteral("P") : QStringLiteral("B")});
        stampaCaso(c);
    }
}
CORVELLA_SU_ENTRAMBI_I_MOTORI(FogliFattura);

class LettureDocumentoTest : public ProvaDocumenti
{};

// Calls the reading functions directly, without printing, to fix the exact texts and return values
// that the pages rely on.
TEST_P(LettureDocumentoTest, EsenzioneTotaliEAllegati)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Codici Iva"),
                              {{QStringLiteral("Codice IVA"), QStringLiteral("008")},
                               {QStringLiteral("Descrizione Iva"), QStringLiteral("Art. 8")},
                               {QStringLiteral("Aliquota"), 0},
                               {QStringLiteral("Flag Articolo 8"), 1}}));
    // A header with just the customer and the VAT code, the two values that these exemption
    // readings are tested on.
    TestataDocumento t;
    t.controparte = QStringLiteral("000012");
    t.codiceIvaCliente = QStringLiteral("008");
    // Rewrites the number and date of the customer's exemption; the protocol stays 77, so its text
    // can be checked apart from them.
    const auto esenzione = [&](const QVariant &numero, const QVariant &data) {
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Numero Esenzione\" = ?, \"Data Esenzione\" = ?, "
                              "\"Protocollo Esenzione\" = ? WHERE \"Codice Cliente\" = ?"),
               {numero, data, QStringLiteral("77"), t.controparte});
    };
    esenzione(QStringLiteral("12"), QDateTime(QDate(2024, 1, 10), QTime(0, 0)));
    EXPECT_EQ(CercaEsenzione(db, t), QStringLiteral("Prot. dich. intento 12 del 10/01/2024"));
    EXPECT_EQ(CercaEsenzioneProtocolloInt(db, t), QStringLiteral("Nostro protocollo n. 77"));
    // With a null number the whole introductory part goes, not just the figure, and the date part
    // keeps its leading space.
    esenzione(QVariant(), QDateTime(QDate(2024, 1, 10), QTime(0, 0)));
    EXPECT_EQ(CercaEsenzione(db, t), QStringLiteral(" del 10/01/2024"));
    // Not an Article 8 code: nothing.
    t.codiceIvaCliente = QStringLiteral("022");
    EXPECT_EQ(CercaEsenzione(db, t), QString());
    // An empty destination code gives an empty description.
    EXPECT_EQ(DescrDestinazione(db, QStringLiteral("C"), t.controparte, QString()), QString());

    // The second and third rows have codes 822 and 922 and do not count towards the result: it is
    // 100, not 150.
    QList<RigaDocumento> righe{riga(QStringLiteral("ART1"), 1, 100),
                               riga(QStringLiteral("ART2"), 1, 30, QStringLiteral("822")),
                               riga(QStringLiteral("ART3"), 1, 20, QStringLiteral("922"))};
    // The amounts are set by hand, because the calculation is checked on importo and not on
    // quantity times price.
    righe[0].importo = Valuta::daIntero(100);
    righe[1].importo = Valuta::daIntero(30);
    righe[2].importo = Valuta::daIntero(20);
    EXPECT_EQ(CalcolaImponibileNettoOmaggi(righe), Valuta::daIntero(100));

    const QStringList allegati{QStringLiteral("/tmp/a.pdf"), QStringLiteral("/TEMP/FV-2024-A-1.ZIP")};
    EXPECT_TRUE(ExistsAllegato(allegati, QStringLiteral("/temp/fv-2024-a-1.zip")));
    // The search ignores upper and lower case, and the position counts from 1: the second
    // attachment gives 2, and 0 means not found.
    EXPECT_EQ(GetIndiceAllegato(allegati, QStringLiteral("/temp/fv-2024-a-1.zip")), 2);
    EXPECT_EQ(GetIndiceAllegato(allegati, QStringLiteral("/temp/altro.zip")), 0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LettureDocumentoTest);

} // namespace
