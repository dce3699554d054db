// The issue of bills and the bank lists: the RIBA file of one list of 10,000 receipts written
// by the trial run (goal: under 2 s), the save of a new list of 2,000 bills (goal: under 1 s)
// and the picker opened over 5,000 free bills (goal: under 0.5 s). The first two printed beside
// the raw time of the same reads and writes done by hand. SQLite always; PostgreSQL when
// CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "receivables/EmissioneEffetti.h"
#include "receivables/clsDistinteEffetti.h"
#include "receivables/frmSelezioneEffetti2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Receipt numbers hang on these counts: 1 to EffettiFile sit in list 1, and the free ones start at
// EffettiFile + 1. The lists saved by the benchmarks take the first EffettiDistinta free receipts,
// 10,001 to 12,000, so EffettiDistinta must not exceed EffettiLiberi.
constexpr int EffettiFile = 10000;
constexpr int EffettiDistinta = 2000;
constexpr int EffettiLiberi = 5000;
constexpr int Giri = 3;

// One company for each engine, with the MotoreDb value as index. The benchmarks share it, so each
// must leave the 5,000 free receipts free for the next. main empties the slots while the
// QApplication still lives; left to static destruction they would go after it.
std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

// The values follow the column order given to riempi for Scadenziario in riempiAzienda; a value
// added or moved here must be added or moved there too.
QVariantList rata(int i)
{
    // The step of 37 shares no factor with 200,000, so the 15,000 receipts all get different
    // amounts, and the 1000 added keeps them above zero. For i = 1 the raw value is (1000 + 37) *
    // 100 = 103,700.
    const Valuta importo = Valuta::daGrezzo(qint64(1000 + (i * 37) % 200000) * 100);
    // Customers repeat every 500 receipts, 30 receipts each: i = 1 gives code 000002 and i = 500
    // gives 000001. The last two values mark receipts up to 10,000 as presented in list 1 and
    // leave the others at 0, which is what free means to the conditional updates below.
    return {i,
            QStringLiteral("CL"),
            QStringLiteral("%1").arg(1 + i % 500, 6, 10, QLatin1Char('0')),
            QStringLiteral("Cliente di prova %1 Srl").arg(1 + i % 500),
            QStringLiteral("RB"),
            i,
            QStringLiteral("A"),
            QDate(2029, 12, 1).addDays(i % 30),
            QVariant::fromValue(importo),
            QDate(2030, 1, 31).addDays(i % 60),
            QVariant::fromValue(importo),
            QStringLiteral("Via Roma %1").arg(i % 300),
            QStringLiteral("Bologna"),
            QStringLiteral("40100"),
            QStringLiteral("BO"),
            QStringLiteral("05428"),
            QStringLiteral("11101"),
            i <= EffettiFile ? 1 : 0,
            i <= EffettiFile ? 1 : 0};
}

// Receipts 1-10,000 in list 1 of the company bank; 10,001-15,000 free.
bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    // The chain stops at the first statement that fails and returns false. The two tables are
    // emptied first, so the numbers from 1 up and the single company row meet nothing left in
    // them.
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Scadenziario\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Tabella Azienda\""))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\", \"Indirizzo\", "
                                       "\"Citta\", \"Partita Iva\") VALUES ('Ditta Esempio Srl', 'Via Emilia 1', "
                                       "'Bologna', '01234567890')"))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Banche Azienda\" (\"Codice banca\", \"Codice Agenzia\", "
                                       "\"descrizione\", \"Codice SIA\", \"Codice ABI\", \"Codice CAB\", \"Conto "
                                       "ordinante\") VALUES ('00001', '00001', 'Banca', 'A1B2C', '05428', '11101', "
                                       "'000000123456')"))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Banche Clienti\" (\"Codice banca\", \"Codice Agenzia\", "
                                       "\"descrizione\", \"Codice ABI\", \"Codice CAB\") VALUES ('05428', '11101', "
                                       "'Agenzia', '05428', '11101')"))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Distinte\" (\"Numero Distinta\", \"Data Distinta\", \"Codice "
                                       "banca\", \"Codice Agenzia\", \"Tipo presentazione\") VALUES (1, ?, '00001', "
                                       "'00001', '1')"),
                        {QDate(2030, 1, 10)})
           && riempi(db,
                     QStringLiteral("Scadenziario"),
                     {QStringLiteral("Numero Progressivo"),
                      QStringLiteral("tipo"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Tipo di Effetto"),
                      QStringLiteral("Numero Documento"),
                      QStringLiteral("Serie"),
                      QStringLiteral("Data Documento"),
                      QStringLiteral("Importo Documento"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Indirizzo"),
                      QStringLiteral("Località"),
                      QStringLiteral("Cap"),
                      QStringLiteral("Provincia"),
                      QStringLiteral("Codice banca"),
                      QStringLiteral("Codice Agenzia"),
                      QStringLiteral("Distinta"),
                      QStringLiteral("Progressivo Distinta")},
                     EffettiFile + EffettiLiberi,
                     rata)
           && riempi(db,
                     QStringLiteral("Distinte Righe"),
                     {QStringLiteral("Numero Distinta"),
                      QStringLiteral("Progressivo Riga"),
                      QStringLiteral("Numero Progressivo"),
                      QStringLiteral("Tipo effetto")},
                     EffettiFile,
                     [](int i) -> QVariantList {
                         // Row i of list 1 points to receipt i, in step with the marks that rata
                         // puts on the receipts themselves.
                         return {1, i, i, QStringLiteral("RB")};
                     });
}

// Gives the company of one engine ready for use, or null when it cannot be had or opened; the
// benchmarks then return without measuring.
AziendaBench *prepara(MotoreDb motore)
{
    AziendaBench *a = aziendaUnaVolta(g_aziende[int(motore)],
                                      motore,
                                      QStringLiteral("corvella_bench_effetti"),
                                      riempiAzienda);
    // The session is shared while the companies are two, so the right one is opened again at each
    // call. BM_FileRiba takes its database from the session and would otherwise work on the
    // company opened last.
    if (!a || !apriNellaSessione(*a))
        return nullptr;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = QStringLiteral("BENCH");
    s.azienda.ValutaDiConto = QStringLiteral("E");
    s.azienda.DecimaliImporti = 2;
    return a;
}

// The trial run writing list 1's file: the bills read with their data, the records built,
// the file written and renamed into place.
void BM_FileRiba(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const QString cartella = a->cartella->path() + QStringLiteral("/riba");
    QDir().mkpath(cartella);
    // The round leaves the stopwatch alone, as it has nothing to keep out of the time. A failed
    // round leaves ms empty, and no measure is recorded.
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        EmissioneEffetti e(Sessione::corrente().database());
        SelezioneEmissione s;
        s.operazione = OperazioneEmissione::Riba;
        s.emissione = QDate(2030, 1, 15);
        // The callback ignores what it is asked and answers with the same folder. Every round
        // needs all 10,000 bills again, so the run must not leave them marked as issued.
        if (!e.generaRiba(s, {}, [&](const QString &, qint32) { return cartella; }))
            return saltaGiro(state, "the file was not written");
        // One opening and one closing record plus seven for each bill make 70,002 records of 120
        // characters and a line end of two: 8,540,244 bytes. The 05428 in the name is the ABI code
        // of the company bank put in by riempiAzienda. A file that does not exist has size 0 and
        // fails here as well.
        if (QFileInfo(cartella + QStringLiteral("/RIB05428_001.TXT")).size() != qint64(2 + 7 * EffettiFile) * 122)
            return saltaGiro(state, "the file is not whole");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_riba", *ms);
}

// Cuts first and pads after, because leftJustified alone leaves a longer text as it is. Latin-1
// takes one byte a character, so the result is n bytes long whatever accents the text holds.
QByteArray campoGrezzo(const QString &t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' ')).toLatin1();
}

// The same rows read by hand and seven records of 120 characters a bill written straight out.
void BM_FileRibaGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QString file = a->cartella->path() + QStringLiteral("/grezzo.txt");
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // The LEFT joins keep a receipt whose customer or bank has no record. riempiAzienda adds
        // no customers, so an inner join there could drop receipts and fail the count at the end
        // of the round. The loop below reads the columns by position, so their order matters.
        auto q = preparaGrezza(
            db,
            QStringLiteral("SELECT s.\"Numero Progressivo\", s.\"Importo Scadenza\", s.\"Data Scadenza\", s.\"Codice "
                           "Cliente\", s.\"Ragione Sociale\", s.\"Indirizzo\", s.\"Località\", s.\"Cap\", "
                           "s.\"Provincia\", s.\"Numero Documento\", s.\"Data Documento\", c.\"Partita Iva\", "
                           "b.\"Codice ABI\", b.\"Codice CAB\" FROM \"Distinte\" d INNER JOIN \"Distinte Righe\" r ON "
                           "r.\"Numero Distinta\" = d.\"Numero Distinta\" INNER JOIN \"Scadenziario\" s ON "
                           "s.\"Numero Progressivo\" = r.\"Numero Progressivo\" LEFT JOIN \"Anagrafica Clienti\" c ON "
                           "c.\"Codice Cliente\" = s.\"Codice Cliente\" LEFT JOIN \"Banche Clienti\" b ON "
                           "b.\"Codice banca\" = s.\"Codice banca\" AND b.\"Codice Agenzia\" = s.\"Codice Agenzia\" "
                           "WHERE s.\"Emesso\" = 0 AND s.\"Tipo di Effetto\" = 'RB' ORDER BY d.\"Numero Distinta\", "
                           "r.\"Progressivo Riga\""));
        if (!q || !q->exec())
            return saltaGiro(state, "raw read failed");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return saltaGiro(state, "no raw file");
        QByteArray b;
        b += campoGrezzo(QStringLiteral(" RB"), 120) + "\r\n";
        int n = 0;
        while (q->next()) {
            // n is both the seven-digit number written in the records, 0000001 for the first bill,
            // and the count checked after the reading.
            ++n;
            const QString numero = QString::number(n).rightJustified(7, QLatin1Char('0'));
            for (const char *tipo : {"14", "20", "30", "40", "50", "51", "70"}) {
                QString r = QLatin1Char(' ') + QLatin1String(tipo) + numero;
                // The record starts with 1 + 2 + 7 = 10 characters and each column adds exactly
                // 10, so columns 1 to 11 bring it to 120 and both limits are met together. Only
                // the amount of work resembles the real file; the fields are not laid out as in a
                // RIBA record.
                for (int c = 1; c < 12 && r.size() < 120; ++c)
                    r += q->value(c).toString().left(10).leftJustified(10, QLatin1Char(' '));
                b += campoGrezzo(r, 120) + "\r\n";
            }
        }
        b += campoGrezzo(QStringLiteral(" EF"), 120) + "\r\n";
        // The whole file is built in memory and goes out in one write; closing it inside the round
        // keeps the flush in the measured time.
        f.write(b);
        f.close();
        if (n != EffettiFile)
            return saltaGiro(state, "the raw read missed bills");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_riba_grezzo", *ms);
}

// Rows for the first 2,000 free receipts: i = 1 gives receipt 10,001 and the last is 12,000.
QList<RigaDistinta> righeDaSalvare()
{
    QList<RigaDistinta> r;
    for (int i = 1; i <= EffettiDistinta; ++i) {
        RigaDistinta x;
        x.numeroProgressivo = EffettiFile + i;
        x.tipoEffetto = QStringLiteral("RB");
        r << x;
    }
    return r;
}

// A new list of 2,000 free bills saved (header, rows, presentations, one transaction); the
// list deleted again, untimed, before the next round.
void BM_SalvaDistinta(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QList<RigaDistinta> righe = righeDaSalvare();
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &cronometro) {
        clsDistinteEffetti s(db);
        // In the first round list 2 may not exist, hence the question before the deletion.
        // Deleting it also frees its receipts, which the next save needs.
        if (s.ExistNumeroDistinta(2) && !s.elimina(2))
            return saltaGiro(state, "the list was not deleted");
        // Starts the time again from zero, so the deletion above is not counted.
        cronometro.restart();
        TestataDistinta t;
        t.numero = 2;
        t.data = QDate(2030, 1, 10);
        t.banca = QStringLiteral("00001");
        t.agenzia = QStringLiteral("00001");
        t.tipoPresentazione = 1;
        if (s.salva(t, righe, true, 1) != clsDistinteEffetti::Esito::Salvato)
            return saltaGiro(state, "the list was not saved");
        return true;
    });
    // List 2 is deleted after the last round even when nothing was measured, so that its 2,000
    // receipts are free again for the raw save and the picker.
    if (ms)
        g_misure.registra(state, "ms_distinta", *ms);
    (void) clsDistinteEffetti(db).elimina(2);
}

// The raw list 3 and its presentations gone.
bool pulisciGrezza(DatabaseAzienda &db)
{
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Distinte Righe\" WHERE \"Numero Distinta\" = 3"))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Distinte\" WHERE \"Numero Distinta\" = 3"))
           && eseguiSql(db,
                        QStringLiteral("UPDATE \"Scadenziario\" SET \"Distinta\" = 0, \"Progressivo Distinta\" = 0 "
                                       "WHERE \"Progressivo Distinta\" = 3"));
}

// The same writes by hand: header, each bill presented (conditional update) and its row; on a
// server as sets.
void BM_SalvaDistintaGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &cronometro) {
        QSqlDatabase c = db.connessione();
        if (!pulisciGrezza(db))
            return saltaGiro(state, "the raw list was not removed");
        // The time starts after the cleaning and takes in the whole transaction, commit included.
        cronometro.restart();
        if (!c.transaction())
            return saltaGiro(state, "no transaction");
        // The three statements are prepared once a round; the loop for SQLite then runs the last
        // two 2,000 times with new values.
        QSqlQuery testa(c), presenta(c), riga(c);
        testa.prepare(db.dialetto().sql(
            QStringLiteral("INSERT INTO \"Distinte\" (\"Numero Distinta\", \"Data Distinta\", \"Codice "
                           "banca\", \"Codice Agenzia\", \"Tipo presentazione\") VALUES (3, ?, '00001', "
                           "'00001', '1')")));
        testa.addBindValue(QDate(2030, 1, 10));
        // With the test on Distinta = 0 a receipt already in a list is no SQL error, it just
        // leaves no row changed. That is why the number of affected rows is checked after each
        // execution.
        presenta.prepare(db.dialetto().sql(
            QStringLiteral("UPDATE \"Scadenziario\" SET \"Distinta\" = 1, \"Codice Banca presentazione\" = '00001', "
                           "\"Codice Agenzia presentazione\" = '00001', \"Data presentazione\" = ?, \"Progressivo "
                           "Distinta\" = 3, \"Tipo presentazione\" = 'IN' WHERE \"Numero Progressivo\" = ? AND "
                           "\"Distinta\" = 0")));
        riga.prepare(db.dialetto().sql(
            QStringLiteral("INSERT INTO \"Distinte Righe\" (\"Numero Distinta\", \"Progressivo Riga\", \"Numero "
                           "Progressivo\", \"Tipo effetto\") VALUES (3, ?, ?, 'RB')")));
        // On failure the transaction is rolled back before the round is given up, so no
        // half-written list 3 stays behind and the connection is not left inside a transaction.
        if (!testa.exec()) {
            c.rollback();
            return scritturaGrezzaFallita(state, {&testa});
        }
        if (db.motore() == MotoreDb::Postgres) {
            // The server's best for the same writes: the bills presented 500 to a statement,
            // the rows in one COPY.
            for (int i = 1; i <= EffettiDistinta; i += 500) {
                QStringList segni;
                for (int k = i; k < i + 500 && k <= EffettiDistinta; ++k)
                    segni << QString::number(EffettiFile + k);
                QSqlQuery blocco(c);
                blocco.prepare(db.dialetto().sql(
                    QStringLiteral("UPDATE \"Scadenziario\" SET \"Distinta\" = 1, \"Codice Banca presentazione\" = "
                                   "'00001', \"Codice Agenzia presentazione\" = '00001', \"Data presentazione\" = ?, "
                                   "\"Progressivo Distinta\" = 3, \"Tipo presentazione\" = 'IN' WHERE \"Distinta\" = "
                                   "0 AND \"Numero Progressivo\" IN (%1)")
                        .arg(segni.join(QLatin1Char(',')))));
                blocco.addBindValue(QDate(2030, 1, 10));
                // A block must change as many receipts as it names. If one of 500 were already
                // presented, the count would be 499 and the whole list would be undone.
                if (!blocco.exec() || blocco.numRowsAffected() != segni.size()) {
                    c.rollback();
                    return scritturaGrezzaFallita(state, {&blocco});
                }
            }
            // The values of each row must be given in this column order, and fineRiga ends the
            // row.
            CopiaPostgres copia(db,
                                QStringLiteral("Distinte Righe"),
                                {QStringLiteral("Numero Distinta"),
                                 QStringLiteral("Progressivo Riga"),
                                 QStringLiteral("Numero Progressivo"),
                                 QStringLiteral("Tipo effetto")});
            for (int i = 1; i <= EffettiDistinta; ++i) {
                copia.intero(3);
                copia.intero(i);
                copia.intero(EffettiFile + i);
                copia.testo(QStringLiteral("RB"));
                copia.fineRiga();
            }
            // The copy is closed before the commit, since its result decides between commit and
            // rollback.
            if (!copia.chiudi()) {
                c.rollback();
                return saltaGiro(state, "the raw rows were not copied");
            }
            // The PostgreSQL round ends here; the loop below, one receipt at a time, is for
            // SQLite.
            return c.commit() ? true : saltaGiro(state, "no commit");
        }
        for (int i = 1; i <= EffettiDistinta; ++i) {
            // Values are bound by position, in the order of the question marks: date and receipt
            // for the update, row number and receipt for the insert. For i = 1 they are row 1 and
            // receipt 10,001.
            presenta.addBindValue(QDate(2030, 1, 10));
            presenta.addBindValue(EffettiFile + i);
            riga.addBindValue(i);
            riga.addBindValue(EffettiFile + i);
            // The order of the tests counts: the row is inserted only after its receipt was
            // presented, with exactly one record changed.
            if (!presenta.exec() || presenta.numRowsAffected() != 1 || !riga.exec()) {
                c.rollback();
                return scritturaGrezzaFallita(state, {&presenta, &riga});
            }
        }
        return c.commit() ? true : saltaGiro(state, "no commit");
    });
    // List 3 is removed at the end too, or the picker would find 2,000 receipts fewer.
    if (ms)
        g_misure.registra(state, "ms_distinta_grezza", *ms);
    (void) pulisciGrezza(db);
}

// The picker of the receipts opened over the 5,000 free ones: read, grid filled, painted.
void BM_Selettore(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // The list of the other runs is gone: 5,000 free receipts.
    (void) clsDistinteEffetti(*a->db).elimina(2);
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // A new window for each round, so building it and filling its grid are measured every time
        // and no round profits from the one before.
        frmSelezioneEffetti2 w;
        w.setTipo_di_Effetto(QStringLiteral("RB"));
        // The date lies beyond every due date: rata starts from 31 January 2030 and adds at most
        // 59 days, which ends at 31 March 2030.
        w.Imposta(QStringLiteral("Incasso"), Valuta::daIntero(1000000000), QDate(2031, 12, 31), Valuta(), {});
        w.Localizza_Record();
        w.resize(1366, 768);
        w.show();
        // repaint draws at once, where update would wait for an event loop that does not run here;
        // the painting thus falls within the measured time.
        w.repaint();
        // Also shows whether the other benchmarks cleaned up: with list 2 still there, only 3,000
        // receipts would be free.
        if (w.righe() != EffettiLiberi)
            return saltaGiro(state, "the picker did not show every free bill");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_selettore", *ms);
}

// Prints one line for each goal and engine, skipping what was not measured, such as PostgreSQL
// without a server. The names of the measures must be the same as those given to registra.
void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (g_misure.misurata(m, "ms_riba"))
            std::printf("%s: RIBA file of %d bills: %.0f ms (goal < 2000), raw reads and writes %.0f ms, ratio %.2f\n",
                        nomeMotore(m),
                        EffettiFile,
                        g_misure.valore(m, "ms_riba"),
                        g_misure.valore(m, "ms_riba_grezzo"),
                        rapportoMisure(g_misure.valore(m, "ms_riba"), g_misure.valore(m, "ms_riba_grezzo")));
        if (g_misure.misurata(m, "ms_distinta"))
            std::printf("%s: save of a %d-bill list: %.0f ms (goal < 1000), raw writes %.0f ms, ratio %.2f\n",
                        nomeMotore(m),
                        EffettiDistinta,
                        g_misure.valore(m, "ms_distinta"),
                        g_misure.valore(m, "ms_distinta_grezza"),
                        rapportoMisure(g_misure.valore(m, "ms_distinta"), g_misure.valore(m, "ms_distinta_grezza")));
        if (g_misure.misurata(m, "ms_selettore"))
            std::printf("%s: picker over %d free bills: %.0f ms (goal < 500)\n",
                        nomeMotore(m),
                        EffettiLiberi,
                        g_misure.valore(m, "ms_selettore"));
    }
    // Set side by side after the loop, when both engines have had their own lines.
    stampaMotoriAffiancati(g_misure, "ms_distinta", "save of a 2000-bill list");
    stampaMotoriAffiancati(g_misure, "ms_riba", "RIBA file of 10000 bills");
}

} // namespace

// The benchmarks run in the order registered here, each on both engines. The picker comes last,
// after the two saves have removed their lists.
BENCHMARK(BM_FileRiba)->Apply(suEntrambiIMotori);
BENCHMARK(BM_FileRibaGrezzo)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistinta)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistintaGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_Selettore)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin when it is built. A
    // value already set is kept, so the picker can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The closing function prints the report and then releases the companies, while the
    // application object is still alive.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
