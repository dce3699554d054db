// Opening the customer window and loading one customer, on a company of 50,000 customers: the
// window is made and shown, a code is typed and the focus goes on to the name, which loads the
// row with its descriptions. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "masterdata/frmAnagraficaClienti.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>

#include <memory>

namespace {

// Builds one company per database engine and times a customer window working on it. Each benchmark
// run goes through prepara, which fills or reuses the company kept in the engine's g_aziende slot
// and then points the global Sessione at it, since the window takes no database of its own. The
// timed loop types codes drawn from the same generator that wrote the rows, so each one exists.
// The session is closed when the loop ends, and main passes the slots to lasciaAziende for the end
// of the program.
constexpr int Clienti = 50000;

QString codiceCliente(int i)
{
    // Pads to six digits, so 42 gives "000042"; stored rows and typed codes both come from here
    // and so match exactly.
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Azienda : AziendaBench
{
    QStringList codici; // the customers opened, fixed for every run
};

// Indexed by int(motore), so the MotoreDb values used here must stay 0 and 1.
std::unique_ptr<Azienda> g_aziende[2];

Azienda *prepara(MotoreDb motore)
{
    Azienda *azienda
        = aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_clienti"), [](Azienda &a) {
              DatabaseAzienda &db = *a.db;
              // The && chain stops at the first failed insert. The country and payment rows give
              // the codes IT and 001, which every customer carries, a description to look up.
              const bool ok = db.esegui(QStringLiteral(
                                  "INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                  "VALUES ('IT', 'Italia')"))
                              && db.esegui(QStringLiteral(
                                  "INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\") "
                                  "VALUES ('001', 'Rimessa diretta')"))
                              && riempi(db,
                                        QStringLiteral("Anagrafica Clienti"),
                                        {QStringLiteral("Codice Cliente"),
                                         QStringLiteral("Ragione Sociale"),
                                         QStringLiteral("Indirizzo"),
                                         QStringLiteral("Località"),
                                         QStringLiteral("Partita Iva"),
                                         QStringLiteral("Codice Nazione"),
                                         QStringLiteral("Codice Pagamento"),
                                         QStringLiteral("Codice Zona")},
                                        Clienti,
                                        [](int i) -> QVariantList {
                                            // Values must follow the order of the column list
                                            // above.
                                            return {codiceCliente(i),
                                                    QStringLiteral("Cliente di prova %1 Srl").arg(i),
                                                    QStringLiteral("Via Roma %1").arg(i % 300),
                                                    QStringLiteral("Bologna"),
                                                    QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')),
                                                    QStringLiteral("IT"),
                                                    QStringLiteral("001"),
                                                    QStringLiteral("ND")};
                                        });
              if (!ok)
                  return false;
              // The fixed seed makes every run open the same customers. bounded(50000) gives 0 to
              // 49999, so adding 1 covers codes 000001 to 050000; a code may be drawn twice.
              QRandomGenerator caso(20261214);
              for (int i = 0; i < 50; ++i)
                  a.codici << codiceCliente(1 + int(caso.bounded(Clienti)));
              return true;
          });
    if (!azienda)
        return nullptr;
    // The session works on this company.
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    if (!s.database().apri(azienda->parametri))
        return nullptr;
    s.IdPostazione = QStringLiteral("BENCH");
    return azienda;
}

void BM_AperturaClienteCaricato(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    int n = 0;
    bool caricati = true;
    for (auto _ : state) {
        const QString codice = a->codici.at(n++ % a->codici.size());
        auto *w = new frmAnagraficaClienti;
        // Keeps a close from deleting the window, which the explicit delete below owns.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        w->campoChiave()->setText(codice);
        // Setting the text alone does not leave the key field; moving the focus does, and that
        // triggers the load.
        w->campi().spostaFocus(w->campoDescrizione());
        QCoreApplication::processEvents();
        // Every stored name ends in " Srl", as in "Cliente di prova 42 Srl", so an empty field
        // fails the check. One failure keeps the flag false until the end.
        caricati
            = caricati
              && w->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"))->text().endsWith(QStringLiteral(" Srl"));
        // Destroying the window and handling its leftover events stay out of the measured time.
        state.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!caricati)
        state.SkipWithError("a customer was not loaded");
    Sessione::corrente().database().chiudi();
}

} // namespace

// Real time also counts the wait for a database server, which this process's CPU time would miss.
BENCHMARK(BM_AperturaClienteCaricato)
    ->ArgName("motore")
    ->Arg(int(MotoreDb::Sqlite))
    ->Arg(int(MotoreDb::Postgres))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
