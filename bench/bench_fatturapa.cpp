// The e-invoice writer: a 1,000-line invoice and 1,000 invoices in a row, written and validated
// against the agency's schema, beside the validation alone of the same texts; and the program's
// own road, a saved 1,000-line invoice loaded and written through GeneraFatturaPA, on SQLite and
// on PostgreSQL when CORVELLA_TEST_PG names a server. The schemas are not part of the program:
// CORVELLA_SCHEMI_FATTURAPA names their folder.
#include "AziendaBench.h"

#include "core/db/ControlloIstruzioni.h"
#include "documents/DocumentoVendita.h"
#include "documents/FileXmlDocumento.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "einvoice/ScrittoreFatturaPA.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The folder is read from the environment at each call, so nothing is kept between benchmarks.
// With the variable unset the path is only the slash and the file name, which schemaPresente()
// then looks for at the root and normally does not find.
QString schema()
{
    return QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"))
           + QStringLiteral("/Schema_VFPR12_v1.2.3.offline.xsd");
}

// Every value follows from the row index, so two calls with the same arguments build the same
// document. Row 8, for example, has quantity 1 + 8 % 7 = 2, price 1.25 + 8 = 9.25, VAT code "22"
// and amount 18.50. Quantities run from 1 to 7 and prices from 1.25 to 13.25.
Documento fattura(int righe, int numero)
{
    Documento d;
    d.testata.tipoDocumento = QStringLiteral("FATTURA");
    d.testata.numero = numero;
    d.testata.data = QDate(2026, 3, 2);
    d.testata.controparte = QStringLiteral("C001");
    d.testata.ragioneSociale = QStringLiteral("Rossi Srl");
    for (int i = 0; i < righe; ++i) {
        RigaDocumento r;
        r.articolo = QStringLiteral("ART%1").arg(i % 97);
        r.descrizione = QStringLiteral("Articolo di prova numero %1 con una descrizione di media lunghezza").arg(i);
        r.unitaMisura = QStringLiteral("PZ");
        r.quantita = 1 + i % 7;
        r.prezzo = Valuta::daDouble(1.25 + (i % 13));
        // Rows 0, 3, 6 and so on take "10", the other rows "22", so an invoice of more than one
        // row mixes two rates. Both codes need an entry in the codiciIva map that dati() fills.
        r.codiceIva = i % 3 ? QStringLiteral("22") : QStringLiteral("10");
        r.importo = Valuta::daDouble(r.quantita * r.prezzo.toDouble());
        d.righe << r;
    }
    return d;
}

// Only the transmission progressive changes between calls; the two parties stay fixed. The row
// codes of fattura() are the keys of codiciIva here, so a code added there has to be added here
// too.
DatiFatturaPA dati(int progressivo)
{
    DatiFatturaPA x;
    x.idCodiceTrasmittente = QStringLiteral("01234567890");
    x.progressivoInvio = FormatProgressivoInvio(progressivo);
    x.cedente.partitaIva = QStringLiteral("01234567890");
    x.cedente.denominazione = QStringLiteral("Ditta Dimostrativa Srl");
    x.cedente.indirizzo = QStringLiteral("Via Roma 1");
    x.cedente.cap = QStringLiteral("20100");
    x.cedente.comune = QStringLiteral("Milano");
    x.cedente.provincia = QStringLiteral("MI");
    x.cessionario.partitaIva = QStringLiteral("09876543210");
    x.cessionario.denominazione = QStringLiteral("Rossi Srl");
    x.cessionario.indirizzo = QStringLiteral("Corso Italia 5");
    x.cessionario.cap = QStringLiteral("10100");
    x.cessionario.comune = QStringLiteral("Torino");
    x.cessionario.provincia = QStringLiteral("TO");
    x.cessionario.tipoSoggetto = 2;
    x.cessionario.codiceDestinatario = QStringLiteral("ABC1234");
    x.codiciIva.insert(QStringLiteral("22"), {22, {}, {}, false});
    x.codiciIva.insert(QStringLiteral("10"), {10, {}, {}, false});
    return x;
}

// The caller has to return on false, because SkipWithError only marks the run. The runs that write
// without validating ask it too, so a missing schema skips both arguments and neither figure
// stands without its counterpart.
bool schemaPresente(benchmark::State &state)
{
    if (QFile::exists(schema()))
        return true;
    state.SkipWithError("schemi FatturaPA non presenti");
    return false;
}

// Builds, checks, validates and writes one 1,000-line invoice.
void BM_ScriviEValida1000Righe(benchmark::State &state)
{
    if (!schemaPresente(state))
        return;
    // The iterations share one file in this folder, which is removed with its content when dir
    // goes out of scope.
    QTemporaryDir dir;
    const Documento d = fattura(1000, 1);
    const DatiFatturaPA x = dati(1);
    const bool valida = state.range(0) != 0;
    for (auto _ : state) {
        // The empty path of argument 0 is what turns validation off, so the difference between the
        // two arguments is the cost of validating inside the writer.
        const EsitoFatturaPA e = ScriviFatturaPA(d,
                                                 x,
                                                 dir.filePath(QStringLiteral("f.xml")),
                                                 valida ? schema() : QString());
        if (!e.scritto)
            state.SkipWithError("file non scritto");
    }
}
BENCHMARK(BM_ScriviEValida1000Righe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The schema validation alone of the same text.
void BM_ValidaSolo1000Righe(benchmark::State &state)
{
    if (!schemaPresente(state))
        return;
    // The text is made once, before the loop, so building the document and its XML stays out of
    // the measured time.
    const QByteArray xml = CreaFatturaPA(fattura(1000, 1), dati(1)).xml.toUtf8();
    for (auto _ : state) {
        QStringList errori;
        if (!ValidaSchemaFatturaPA(xml, schema(), errori))
            state.SkipWithError("non valido");
    }
}
BENCHMARK(BM_ValidaSolo1000Righe)->Unit(benchmark::kMillisecond);

// 1,000 invoices of 5 lines in a row, each written (and validated with Arg 1).
void BM_Scrivi1000Fatture(benchmark::State &state)
{
    if (!schemaPresente(state))
        return;
    QTemporaryDir dir;
    QList<Documento> documenti;
    for (int i = 0; i < 1000; ++i)
        documenti << fattura(5, i + 1);
    const bool valida = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < documenti.size(); ++i) {
            // The sender and customer data are rebuilt for each invoice inside the timed loop and
            // count in the figure, whereas the documents were made beforehand. The file name is
            // formed from the progressive, which keeps the invoices in separate files.
            const DatiFatturaPA x = dati(i + 1);
            const EsitoFatturaPA e = ScriviFatturaPA(documenti[i],
                                                     x,
                                                     dir.filePath(NomeFileFatturaPA(QStringLiteral("IT"),
                                                                                    x.idCodiceTrasmittente,
                                                                                    x.progressivoInvio)),
                                                     valida ? schema() : QString());
            if (!e.scritto)
                state.SkipWithError("file non scritto");
        }
    }
}
// One iteration is already the whole batch: the reported milliseconds are for 1,000 invoices, so
// 500 ms would mean 0.5 ms an invoice.
BENCHMARK(BM_Scrivi1000Fatture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The validation alone of the same 1,000 texts.
void BM_ValidaSolo1000Fatture(benchmark::State &state)
{
    if (!schemaPresente(state))
        return;
    QList<QByteArray> testi;
    for (int i = 0; i < 1000; ++i)
        testi << CreaFatturaPA(fattura(5, i + 1), dati(i + 1)).xml.toUtf8();
    for (auto _ : state) {
        for (const auto &t : testi) {
            QStringList errori;
            if (!ValidaSchemaFatturaPA(t, schema(), errori))
                state.SkipWithError("non valido");
        }
    }
}
BENCHMARK(BM_ValidaSolo1000Fatture)->Unit(benchmark::kMillisecond)->Iterations(1);

// Used for both the items created and the rows saved, since row i takes item i + 1: rows 0 to 999
// need items 1 to 1000.
constexpr int RigheSalvata = 1000;

struct AziendaFatturaPA : AziendaBench
{
    qint64 numero = 0; // the saved invoice
};

std::unique_ptr<AziendaFatturaPA> g_aziende[2];

// The document company with what an e-invoice needs of the firm and the customer, and one saved
// invoice of 1,000 rows of as many items.
AziendaFatturaPA *preparaSalvata(MotoreDb motore)
{
    return aziendaUnaVolta(
        g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_fatturapa"), [](AziendaFatturaPA &a) {
            impostaSessioneDocumenti();
            DatabaseAzienda &db = *a.db;
            // An UPDATE changes only rows that are already there, so preparaAziendaDocumenti() has
            // to come first in the chain. The chain stops at the first statement that fails, and
            // the set-up then answers false.
            const bool ok
                = preparaAziendaDocumenti(db, RigheSalvata)
                  && eseguiSql(db,
                               QStringLiteral(
                                   "UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = 'Ditta Dimostrativa "
                                   "Srl', \"Partita Iva\" = '01234567890', \"Codice Fiscale\" = '01234567890', "
                                   "\"Indirizzo\" = 'Via Roma 1', \"Citta\" = 'Milano', \"Provincia\" = 'MI', "
                                   "\"Cap\" = '20100', \"Codice Nazione\" = '001'"))
                  && eseguiSql(db,
                               QStringLiteral("INSERT INTO \"Tabella Azienda Coge\" (\"IndPersonaFisica\", "
                                              "\"RegimeFiscaleFattPA\") VALUES ('0', 'RF01')"))
                  && eseguiSql(db,
                               QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                              "\"Codice ISO\", \"Area Nazione\") VALUES ('001', 'Italia', 'IT', 0)"))
                  && eseguiSql(db,
                               QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Partita Iva\" = '09876543210', "
                                              "\"Indirizzo\" = 'Via Po 5', "
                                              "\"Cap\" = '10100', \"Località\" = 'Torino', \"Provincia\" = 'TO', "
                                              "\"Codice Nazione\" = '001', \"IndTipoSoggettoFE\" = 2, \"Codice Univoco "
                                              "PA\" = 'ABC1234'"));
            if (!ok)
                return false;
            DocumentoVendita d(db, QStringLiteral("FATTURA"), 7);
            d.azzera();
            (void) d.applicaCausale(QStringLiteral("001"));
            (void) d.applicaControparte(QStringLiteral("000012"));
            d.testata().data = QDate(2026, 3, 2);
            for (int i = 0; i < RigheSalvata; ++i) {
                RigaDocumento r;
                r.articolo = codiceArticoloBench(i + 1);
                r.descrizione = QStringLiteral("Articolo di prova numero %1 con una descrizione di media lunghezza")
                                    .arg(i);
                r.unitaMisura = QStringLiteral("PZ");
                r.quantita = 1 + i % 7;
                r.prezzo = Valuta::daDouble(1.25 + (i % 13));
                r.codiceIva = QStringLiteral("022");
                if (!d.inserisciRiga(r))
                    return false;
            }
            // The order matters: the totals are calculated before the save, carica(0, ...) has to
            // answer Nuovo before salva() runs, and the number is read from the header only after
            // the save, since it is the key the benchmark later loads the invoice with.
            if (!d.calcolaTotali() || d.carica(0, QString()) != DocumentoVendita::EsitoCaricamento::Nuovo || !d.salva())
                return false;
            a.numero = d.testata().numero;
            return true;
        });
}

// The saved 1,000-line invoice loaded and written as the document window writes it.
void BM_GeneraFatturaPA1000RigheSalvata(benchmark::State &state)
{
    AziendaFatturaPA *a = aziendaOSalta(state, preparaSalvata);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QString file = a->cartella->filePath(QStringLiteral("IT01234567890_00001.xml"));
    quint64 istruzioni = 0;
    for (auto _ : state) {
        // The counter is read before and after, and the difference is this invoice's share.
        // Opening the document, its parameters, the load and the writing all fall in between. The
        // value of the last iteration is the one reported.
        const quint64 prima = IstruzioniEseguite();
        DocumentoVendita d(db, QStringLiteral("FATTURA"), 8);
        d.caricaParametri();
        if (d.carica(a->numero, QString()) != DocumentoVendita::EsitoCaricamento::Caricato)
            return state.SkipWithError("invoice not loaded");
        OpzioniFileXml o;
        o.nomeFile = file;
        const EsitoFileXml e = GeneraFatturaPA(db, d, o);
        istruzioni = IstruzioniEseguite() - prima;
        if (!e.scritto) {
            fprintf(stderr, "%s\n", qPrintable(e.segnalazioni.mid(0, 10).join(u'\n')));
            return state.SkipWithError("file not written");
        }
    }
    // Every row on its line.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return state.SkipWithError("file not read back");
    const QByteArray xml = f.readAll();
    // The check runs after the loop, so reading the file back is not timed, and it sees what the
    // last iteration left. Fewer detail lines than saved rows is an error; more of them pass.
    if (xml.count("<DettaglioLinee>") < RigheSalvata)
        return state.SkipWithError("lines missing from the file");
    state.counters["istruzioni/fattura"] = double(istruzioni);
}
BENCHMARK(BM_GeneraFatturaPA1000RigheSalvata)->Apply(suEntrambiIMotori);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
