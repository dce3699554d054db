// A received invoice of 5,000 lines imported into a warehouse movement (supplier found, items
// found by code, rows, stock, in one transaction), beside the raw time of the same rows written
// through hand-prepared statements (one INSERT of the row and one UPDATE of its stock per line),
// and their ratio. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "einvoice/ImportFattureMagazzino.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Both the number of items put in the master and the number of lines on the invoice, so line i
// always finds the item with the code codiceArticolo(i).
constexpr int Linee = 5000;
constexpr int Giri = 3;

QString codiceArticolo(int i)
{
    // Padded to five digits, ART00001 to ART05000 for the items used here.
    return QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
}

// One company for each engine, indexed by int(MotoreDb) and shared by the two benches, whose
// movements add up in the same tables.
std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

AziendaBench *preparaAzienda(MotoreDb motore)
{
    // Puts in what the import looks up: the movement reason '010', the nation '901' and the items.
    // The first two codes are named again in opzioni, and '010' in the raw INSERT too, so they
    // must change together.
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_import"), [](AziendaBench &a) {
        impostaSessioneDocumenti();
        DatabaseAzienda &db = *a.db;
        const bool ok = eseguiSql(db,
                                  QStringLiteral(
                                      "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", "
                                      "\"Descrizione Causale\", \"controparte\", \"Funzionamento\", \"Qta "
                                      "Carichi\", \"Valore Carichi\") VALUES ('010', 'Carico', 'F', 'N', '+', '+')"))
                        && eseguiSql(db,
                                     QStringLiteral(
                                         "INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                         "\"Codice ISO\") VALUES ('901', 'Italia', 'IT')"))
                        && riempiArticoliBench(db, Linee, codiceArticolo);
        return ok;
    });
}

// An invoice with one body and Linee lines. Only the number depends on the argument, so all rounds
// carry the same work.
FatturaRicevuta fattura(int numero)
{
    FatturaRicevuta f;
    f.tipo = TipoFatturaRicevuta::Ordinaria;
    f.cedente.idPaese = QStringLiteral("IT");
    f.cedente.idCodice = QStringLiteral("01234567890");
    f.cedente.denominazione = QStringLiteral("Fornitore di prova");
    CorpoFatturaRicevuta c;
    c.tipoDocumento = QStringLiteral("TD01");
    c.divisa = QStringLiteral("EUR");
    c.data = QStringLiteral("2026-03-02");
    c.numero = QString::number(numero);
    for (int i = 1; i <= Linee; ++i) {
        LineaFatturaRicevuta l;
        l.codici << CodiceArticoloRicevuto{QStringLiteral("INT"), codiceArticolo(i)};
        l.descrizione = QStringLiteral("Articolo %1").arg(i);
        // From 1 to 7 and never 0, which the raw bench needs because it divides the amount by the
        // quantity.
        l.quantita = 1 + i % 7;
        l.prezzoTotale = Valuta::daDouble(l.quantita * (1.25 + i % 97));
        l.aliquotaIva = 22;
        l.unitaMisura = QStringLiteral("PZ");
        c.linee << l;
    }
    f.corpi << c;
    return f;
}

OpzioniImportMagazzino opzioni()
{
    OpzioniImportMagazzino o;
    o.deposito = QStringLiteral("000001");
    o.causaleFatture = QStringLiteral("010");
    o.causaleNoteCredito = QStringLiteral("010");
    o.codiceIvaStandard = QStringLiteral("022");
    o.codiceNazione = QStringLiteral("901");
    o.hWnd = 7;
    return o;
}

void BM_ImportFattura5000(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Raised before each invoice is made, so the rounds of one call bring numbers 1, 2, 3 and not
    // the same document again.
    int numero = 0;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        // The invoice and the importer are made before the clock restarts; building 5,000 lines in
        // memory is not part of the figure.
        const FatturaRicevuta f = fattura(++numero);
        ImportFattureMagazzino imp(db, opzioni());
        EsitoImportMagazzino esito;
        t.restart();
        if (!imp.ImportFatturaPAPRMagazzino(f, esito)) {
            // The import's own log goes to stderr, since the bench's message says only that it
            // failed.
            std::fprintf(stderr, "%s\n", qPrintable(esito.registro.join(QLatin1Char('\n'))));
            return saltaGiro(state, "the invoice was not imported");
        }
        return true;
    });
    // Without an average there is nothing to register, and the report must not take a failed run
    // for a time.
    if (ms)
        g_misure.registra(state, "ms_import", *ms);
}

// The same rows written by hand, in one transaction.
void BM_ImportGrezza5000(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Ten placeholders, bound as 0 to 9 below. Both statements are prepared once, ahead of the
    // rounds, so their preparation stays out of the timing.
    auto ins = preparaGrezza(db,
                             QStringLiteral(
                                 "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                                 "\"Numero\", \"Serie\", \"Tipo documento\", \"Deposito\", \"Data "
                                 "Registrazione\", \"Data Documento\", \"Causale Magazzino\", \"Tipo "
                                 "cli/for\", \"Codice Cliente\", \"Codice Articolo\", \"Descrizione "
                                 "Articolo\", \"Unita Misura\", \"Quantità\", \"Prezzo Unitario\", \"Codice "
                                 "IVA\", \"IMPORTO\") VALUES (?, ?, ?, '', 'M', '000001', ?, ?, '010', 'F', "
                                 "'000001', ?, ?, 'PZ', ?, ?, '022', ?)"));
    // Adds to the stock already there, so quantities and values grow from round to round, as they
    // do with repeated imports.
    auto upd = preparaGrezza(db,
                             QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = \"Quantità "
                                            "Carichi\" + ?, \"Valore Carichi\" = \"Valore Carichi\" + ? WHERE "
                                            "\"Deposito\" = '000001' AND \"Codice Articolo\" = ? AND \"Lotto\" = ''"));
    const FatturaRicevuta f = fattura(0);
    const QDate data(2026, 3, 2);
    // Raised at the start of each round, so the first writes movement 900001. Row numbers begin
    // again at 0 every time, and the new number keeps the pairs of movement and row distinct.
    qint32 numero = 900000;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        ++numero;
        t.restart();
        TransazioneAzienda tr(db);
        bool ok = true;
        int r = 0;
        for (const LineaFatturaRicevuta &l : f.corpi.first().linee) {
            const QString articolo = l.codici.first().valore;
            const double importo = l.prezzoTotale.toDouble();
            ins->bindValue(0, numero);
            ins->bindValue(1, r++);
            ins->bindValue(2, numero);
            ins->bindValue(3, data);
            ins->bindValue(4, data);
            ins->bindValue(5, articolo);
            ins->bindValue(6, l.descrizione);
            ins->bindValue(7, l.quantita);
            // The unit price is worked back from the line's total: 4.50 for 2 pieces gives 2.25.
            ins->bindValue(8, importo / l.quantita);
            ins->bindValue(9, importo);
            upd->bindValue(0, l.quantita);
            upd->bindValue(1, importo);
            upd->bindValue(2, articolo);
            // After the first failure the && stops both statements from running; the loop only
            // goes on binding values to its end.
            ok = ok && ins->exec() && upd->exec();
        }
        // The commit is inside the timed round. On a failed statement it is not tried, and both
        // queries are passed on for the error report.
        if (!ok || !tr.commit())
            return scritturaGrezzaFallita(state, {ins.get(), upd.get()});
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_grezza", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // An engine that registered no figure at all, such as PostgreSQL without a server, is left
        // out of the report.
        if (g_misure.vuota(m))
            continue;
        const auto valore = [m](const char *n) { return g_misure.valore(m, n); };
        const double grezza = valore("ms_grezza");
        std::printf("%s: 5,000-line invoice imported %.1f ms; raw writes of the same rows %.1f ms: ratio %.1f\n",
                    nomeMotore(m),
                    valore("ms_import"),
                    grezza,
                    rapportoMisure(valore("ms_import"), grezza));
    }
}

} // namespace

BENCHMARK(BM_ImportFattura5000)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ImportGrezza5000)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        // Printed once both benches have registered their averages, and before the companies are
        // let go.
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
