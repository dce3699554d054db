// The invoice print on a user-designed layout in bulk: 100 invoices of 20 rows, one page each,
// drawn on a layout of 60 page fields, 12 row fields and 40 closing fields into one print object
// and written as one PDF (pages per second), beside the print engine's raw rate for the same
// pages drawn again operation by operation. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"
#include "StampaBench.h"

#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/MemoriaLetture.h"
#include "documents/DocumentoVendita.h"
#include "documents/StampaParametricaDocumento.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The layout in layout() and the checks in the benchmark rest on these two numbers: one invoice
// has to fill exactly one page, so the row count must not exceed the 20 given there as RigheCorpo.
constexpr int Fatture = 100;
constexpr int RigheFattura = 20;

// One slot per engine, indexed by int(motore) in prepara(), so the enum has to stay within 0 and
// 1. The companies outlive the single benchmark and are released by the callback in main().
std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_valori;
// Stays 0 until BM_PagineGrezzePdf succeeds, and stampaRapporti() takes 0 as "not measured".
double g_grezze = 0;       // pages per second of the print engine alone
// Overwritten by each successful print, so after a run on two engines it holds the pages of the
// later one. BM_PagineGrezzePdf reads it and has no pages of its own.
DocumentoStampa g_modello; // the invoices' pages as the last print drew them

// Builds row i from its index alone, so both engines print the same data. For i = 8 the article
// number is 9, the quantity 1 + 8 % 7 = 2 and the price 9.25. With 20 rows per invoice no article
// repeats within one invoice.
RigaDocumento riga(int i)
{
    RigaDocumento r;
    r.articolo = codiceArticoloBench(1 + i % 20);
    r.descrizione = QStringLiteral("Articolo ") + r.articolo + QStringLiteral(" descrizione");
    r.unitaMisura = QStringLiteral("PZ");
    r.quantita = 1 + i % 7;
    r.prezzo = Valuta::daDouble(1.25 + i % 97);
    r.codiceIva = QStringLiteral("022");
    return r;
}

// Builds an invoice in memory through the document's own calls, in the order a user's entry would
// need: clear, causal, customer, header, rows. The totals come last because they depend on the
// rows, and the print later reads them through totali().
std::unique_ptr<DocumentoVendita> fattura(DatabaseAzienda &db, int numero)
{
    auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("FATTURA"), 7);
    d->azzera();
    (void) d->applicaCausale(QStringLiteral("001"));
    (void) d->applicaControparte(QStringLiteral("000012"));
    auto &t = d->testata();
    t.numero = numero;
    // A fixed date keeps the printed pages the same from one run to the next.
    t.data = QDate(2026, 3, 1);
    for (int i = 0; i < RigheFattura; ++i)
        (void) d->inserisciRiga(riga(i));
    (void) d->calcolaTotali();
    return d;
}

// Adds one field placed once on the page at x, y. It leaves CampoCorpo out of the INSERT, which is
// what sets these fields apart from the row fields that layout() inserts with CampoCorpo = 1. The
// layout name must match the one passed to DisegnaStampaParametrica.
bool campo(DatabaseAzienda &db, const QString &nome, double x, double y)
{
    return eseguiSql(db,
                     QStringLiteral("INSERT INTO \"Stampe parametriche campi\" (\"NomeStampa\", \"nomeCampo\", \"X\", "
                                    "\"Y\", \"NomeCarattere\", \"Dimensione\") VALUES ('FATTURA_IMM', ?, ?, ?, "
                                    "'Courier New', 8)"),
                     {nome, x, y});
}

// The layout: every name of the vocabulary that has a place on a one-page invoice.
bool layout(DatabaseAzienda &db)
{
    // Read as start and step, the body values put the 20 rows from 90 to 90 + 19 * 4 = 166. That
    // stays inside the rectangle drawn from 85 to 180 and above the closing fields, which begin at
    // 190.
    if (!eseguiSql(db,
                   QStringLiteral("INSERT INTO \"Stampe parametriche elenco\" (\"NomeStampa\", \"TipoStampa\", "
                                  "\"RigheCorpo\", \"InizioCorpo\", \"incrementoCorpo\", \"larghezzaDescrizione\") "
                                  "VALUES ('FATTURA_IMM', 1, 20, 90, 4, 70)")))
        return false;
    // These names are data looked up by the print, so spelling and capitals count. The accented
    // ones become QString from plain literals, which Qt decodes as UTF-8, so the source has to
    // keep that encoding.
    const QStringList testata{"RagioneSocialeAzienda",
                              "IndirizzoAzienda",
                              "LocalitàAzienda",
                              "PartitaIvaAzienda",
                              "CodiceFiscaleAzienda",
                              "TelefonoAzienda",
                              "FaxAzienda",
                              "CodiceCliente",
                              "RagioneSociale",
                              "RagioneSociale2",
                              "IndirizzoCliente",
                              "LocalitàCliente",
                              "TelefonoCliente",
                              "FaxCliente",
                              "EmailCliente",
                              "DescrizioneDestinazione",
                              "PartitaIvaCliente",
                              "CodiceFiscaleCliente",
                              "TipoDocumento",
                              "NumeroDocumento",
                              "DataDocumento",
                              "NumeroPagina",
                              "Pagamento",
                              "Banca",
                              "CodiceIBANclifor",
                              "RagAgente",
                              "Riferimento",
                              "Annotazioni",
                              "Valuta",
                              "PECCliFor",
                              "CodiceUnivocoCliFor",
                              "CodNazione",
                              "DesNazione",
                              "Deposito",
                              "DesDeposito",
                              "CodCommesso",
                              "DataDocumentoContr",
                              "NumeroDocumentoContr",
                              "NumeroDDT",
                              "DataDDT"};
    const QStringList righe{"CodiceArticolo",
                            "Descrizione",
                            "UM",
                            "Quantità",
                            "PrezzoUnitario",
                            "ScontiArticolo",
                            "Civa",
                            "Importo",
                            "Colli",
                            "Lotto",
                            "PesoNettoRiga",
                            "Libero2MovMag"};
    const QStringList chiusura{"TotaleMerce",
                               "ScontiCliPag",
                               "NettoMerce",
                               "SpeseTrasporto",
                               "SpeseIncasso",
                               "CIva1",
                               "ImponIva1",
                               "PercIva1",
                               "ImpostaIva1",
                               "TotaleImponibile",
                               "TotaleImposta",
                               "Bolli",
                               "TotaleDocumento",
                               "Acconto",
                               "TotalePagare",
                               "DataScad1",
                               "ImpScad1",
                               "DataScad2",
                               "ImpScad2",
                               "DataScad3",
                               "ImpScad3",
                               "TestoLibero",
                               "NoteAggiuntive",
                               "TotaleQuantità",
                               "Porto",
                               "AspettoBeni",
                               "TotaleColli",
                               "TotalePesoLordo",
                               "NoteValiditaFE",
                               "EtichettaAccontoRitenuta",
                               "Omaggi",
                               "Abbuono",
                               "SpeseVarie",
                               "ImpNettoOmaggi",
                               "TotaleSplitPayment",
                               "DesPorto",
                               "DesAspettoBeni",
                               "TotaleColliCalcolato",
                               "TotalePesoNettoCalcolato",
                               "TestoSegue"};
    // Two columns, at x 10 and 105. The integer division i / 2 happens before the conversion, so a
    // pair shares one line: entries 2 and 3 both land on y 13.5. The last entry, index 39, lands
    // on 76.5, above the rectangle's top at 85.
    for (qsizetype i = 0; i < testata.size(); ++i)
        if (!campo(db, testata.at(i), 10 + 95 * double(i % 2), 10 + 3.5 * double(i / 2)))
            return false;
    // Row fields get an x, from 5 to 5 + 16 * 11 = 181, and a y of 0, since the height of a row
    // comes from the body values of the layout and not from the field.
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (!eseguiSql(db,
                       QStringLiteral(
                           "INSERT INTO \"Stampe parametriche campi\" (\"NomeStampa\", \"nomeCampo\", \"X\", "
                           "\"Y\", \"CampoCorpo\", \"NomeCarattere\", \"Dimensione\") VALUES ('FATTURA_IMM', "
                           "?, ?, 0, 1, 'Courier New', 8)"),
                       {righe.at(i), 5 + 16 * double(i)}))
            return false;
    // Four columns 48 apart, again with an integer division for the line: entry 5 goes to x 58, y
    // 194, and the last, index 39, to x 154, y 226.
    for (qsizetype i = 0; i < chiusura.size(); ++i)
        if (!campo(db, chiusura.at(i), 10 + 48 * double(i % 4), 190 + 4 * double(i / 4)))
            return false;
    // The frame around the body, between the page fields above and the closing fields below. Its
    // result is also the result of layout(), as the earlier failures have already returned.
    return eseguiSql(db,
                     QStringLiteral("INSERT INTO \"Stampe parametriche grafica\" (\"NomeStampa\", \"TipoOggetto\", "
                                    "\"X1\", \"Y1\", \"X2\", \"Y2\") VALUES ('FATTURA_IMM', 'RETTANGOLO', 5, 85, 205, "
                                    "180)"));
}

// Gives the company for one engine, with the lambda as the set-up to run on it. The && chain stops
// at the first failure and its order matters: an UPDATE that matches no row still succeeds in SQL,
// so preparaAziendaStampe has to create the data before the two updates change it.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)],
                           motore,
                           QStringLiteral("corvella_bench_stampa_parametrica"),
                           [](AziendaBench &a) {
                               // The session is set before the first step that works on the
                               // company's data.
                               impostaSessioneDocumenti();
                               DatabaseAzienda &db = *a.db;
                               // The invoices here are only drawn: the sale's causal moves no stock.
                               return preparaAziendaStampe(db, 20)
                                      && eseguiSql(db,
                                                   QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa "
                                                                  "fatture\" = 'X'"))
                                      && eseguiSql(db,
                                                   QStringLiteral(
                                                       "UPDATE \"Causali di Magazzino\" SET \"Qta Scarichi\" = "
                                                       "' ', \"Valore Scarichi\" = ' ' WHERE \"Codice Causale\" "
                                                       "= '001'"))
                                      && layout(db);
                           });
}

// 100 invoices on the layout into one print object, written as one PDF.
void BM_CentoFattureParametrichePdf(benchmark::State &state)
{
    // A null pointer means there is no company to print from, so the function leaves before
    // touching the database.
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The invoices are built here, outside stampa(), so their construction is not part of the
    // measured print, and the warm-up and the timed print draw the same objects.
    std::vector<std::unique_ptr<DocumentoVendita>> fatture;
    for (int i = 0; i < Fatture; ++i)
        fatture.push_back(fattura(db, i + 1));
    const QString pdf = a->cartella->filePath(QStringLiteral("fatture.pdf"));
    int pagine = 0;
    double ms = 0, disegno = 0;
    quint64 istruzioni = 0;
    // One whole print. It returns nullptr on success or a literal with the reason, which
    // SkipWithError takes as it is. Results go out through the captured variables, so a later call
    // replaces the figures of the earlier one.
    const auto stampa = [&]() -> const char * {
        CorsaStampaBench c(db);
        // As the print run does: the layout and the registries read once for all the invoices.
        precaricaLetture(db, fatture);
        // NewPage is called between invoices and not before the first: 99 calls give 100 pages. A
        // call at i = 0 would add a page and fail the check of pagine against Fatture.
        for (int i = 0; i < Fatture; ++i) {
            if (i > 0)
                c.v.NewPage();
            // The field values belong to one invoice and live for one turn of the loop, while the
            // print object c collects the pages of all of them.
            const CampiStampaParametrica campi(db,
                                               FamigliaStampaParametrica::Fattura,
                                               fatture[i]->documento(),
                                               fatture[i]->totali(),
                                               QString());
            if (!DisegnaStampaParametrica(c.v, db, QStringLiteral("FATTURA_IMM"), campi).riuscita)
                return "invoice not drawn";
        }
        pagine = c.v.Pages();
        // An intermediate reading of the same clock that is read again after the PDF is written;
        // the difference becomes ms_pdf.
        disegno = c.ms();
        if (!RendererStampa::scriviPdf(c.v.OggettoPrinter.documento(), pdf))
            return "PDF not written";
        ms = c.ms();
        istruzioni = c.istruzioni();
        // Copied after the time and the statement count are read, so the copy weighs on neither.
        // It has to be taken here because c ends with this call.
        g_modello = c.v.OggettoPrinter.documento();
        return nullptr;
    };
    // A print before the timed one, on either engine: the process's first print loads the
    // fonts, which fell on whichever engine ran first and never on the floor.
    if (const char *errore = stampa())
        return state.SkipWithError(errore);
    // Saved now because the timed print overwrites ms.
    const double prima = ms;
    for (auto _ : state)
        if (const char *errore = stampa())
            return state.SkipWithError(errore);
    state.counters["ms_prima"] = prima;
    // One page per invoice, each with its rows' fields.
    if (pagine != Fatture || testiDisegnati(g_modello) < qsizetype(Fatture) * RigheFattura * 3)
        return state.SkipWithError("invoices not drawn whole");
    // Statements of the whole print, preload included, spread over the invoices. The conversion to
    // double keeps the fraction: 250 statements give 2.5 per invoice.
    state.counters["istruzioni/fattura"] = double(istruzioni) / Fatture;
    state.counters["ms_disegno"] = disegno;
    state.counters["ms_pdf"] = ms - disegno;
    state.counters["pagine"] = pagine;
    // Based on the print's own clock and not on the library's: 100 pages in 400 ms give 250 pages
    // per second.
    state.counters["pagine/s"] = pagine * 1000.0 / ms;
    // The key must be the same text that stampaRapporti() looks up.
    g_valori.metti(state, "pagine/s", pagine * 1000.0 / ms);
}
// Registered before BM_PagineGrezzePdf because benchmarks run in registration order by default,
// and the second one needs the pages this one leaves in g_modello.
BENCHMARK(BM_CentoFattureParametrichePdf)->Apply(suEntrambiIMotori);

// The print engine alone: the invoices' own pages drawn again operation by operation, one PDF.
void BM_PagineGrezzePdf(benchmark::State &state)
{
    // Reached with no pages when a filter leaves out the invoice benchmark or when its prints
    // failed.
    if (g_modello.vuoto())
        return state.SkipWithError("run BM_CentoFattureParametrichePdf first: no invoice pages");
    // The directory and the PDF in it are removed when the function returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grezzo.pdf"));
    double ms = 0;
    for (auto _ : state) {
        ms = stampaGrezzaPdf(g_modello, pdf);
        // A negative time is how stampaGrezzaPdf reports a failure, so it must be caught before ms
        // is used as a divisor.
        if (ms < 0)
            return state.SkipWithError("PDF not written");
    }
    state.counters["testi/pagina"] = double(testiDisegnati(g_modello)) / g_modello.numeroPagine();
    state.counters["pagine/s"] = g_modello.numeroPagine() * 1000.0 / ms;
    g_grezze = g_modello.numeroPagine() * 1000.0 / ms;
}
BENCHMARK(BM_PagineGrezzePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Prints one line per engine measured, setting its rate against the single raw rate they share. A
// ratio of 0.25 means the full invoice print runs at a quarter of the engine's own speed. The test
// on g_grezze also guards the division.
void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (g_valori.misurata(m, "pagine/s") && g_grezze > 0)
            printf("%s: parametric invoice print %.1f pages/s, print engine alone %.1f pages/s (%.2f)\n",
                   nomeMotore(m),
                   g_valori.valore(m, "pagine/s"),
                   g_grezze,
                   g_valori.valore(m, "pagine/s") / g_grezze);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins, so the bench can still run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The report comes first, then the companies are released while app still exists. Left to the
    // destruction of globals, they would go after main() had already destroyed app.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
