/*
 * The test program plays two roles. The parent test prepares the database, starts two copies of
 * itself limited to the child test, and gives each a workstation name and the folder of a barrier.
 * Each child opens the database, waits for the other, then saves and posts its invoices one by one
 * and prints how many it registered. The parent waits for both to end, adds up the printed counts
 * and checks the tables they wrote together.
 */
#include "ProvaDocumenti.h"

#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "documents/RegistrazioneStampa.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

// Two programs (two workstations) print different invoices at once: each saves an invoice and
// posts it as its first print does. Every instalment and commission number is taken once, none
// is lost, and each invoice's instalments add up to its total.

namespace {

// Rounds per program, read by both roles: 8 rounds by 2 programs make the 16 invoices the parent
// expects.
constexpr int GiriRegistrazione = 8;

} // namespace

// The other program of the two-process test: runs only when the parent starts it.
TEST(ProgrammaRegistrazioneStampa, RegistraFatture)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    // A separate process shares no memory with the parent, so the session is filled in here before
    // any document is created.
    Sessione &s = Sessione::corrente();
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    const qint32 token = NuovoTokenFinestra(db);
    // Each workstation its own series: different invoices.
    const QString serie = io == QLatin1String("PC01") ? QStringLiteral("A") : QStringLiteral("B");
    // The barrier comes after the connection and the token, so that start-up time is not part of
    // the race. Without it one program could finish before the other begins, and the numbers would
    // never be contended.
    AttendiAltraPostazione(*figlio, QStringLiteral("registrazione"));
    int registrate = 0;
    for (int i = 0; i < GiriRegistrazione; ++i) {
        DocumentoVendita d(db, QStringLiteral("FATTURA"), token);
        d.azzera();
        EXPECT_EQ(d.applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d.applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        auto &t = d.testata();
        // Set after the two calls above, so that nothing they fill in can replace these values.
        t.data = QDate(2025, 3, 1);
        t.codicePagamento = QStringLiteral("RB3");
        t.agente = QStringLiteral("AG1");
        RigaDocumento r;
        r.articolo = QStringLiteral("ART1");
        r.descrizione = QStringLiteral("Articolo ART1");
        r.unitaMisura = QStringLiteral("PZ");
        // The quantity grows with the round, from 1 x 33.33 to 8 x 33.33 = 266.64, so an
        // instalment filed under another round's invoice would upset the sums the parent compares.
        r.quantita = 1 + i;
        r.prezzo = Valuta::daDouble(33.33);
        r.codiceIva = QStringLiteral("022");
        r.provvigione = 10;
        EXPECT_TRUE(d.inserisciRiga(r));
        EXPECT_EQ(d.carica(0, serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        // A failed save raises no failure here; the round is left out of the printed count, and
        // the parent then finds fewer than 16.
        if (!d.salva())
            continue;
        const EsitoRegistrazione e = AggiornaScadenziario(db, d);
        EXPECT_TRUE(e.riuscita) << e.avvisi.join(QLatin1Char('/')).toStdString();
        // Success alone is not enough: posting a document already marked as printed also succeeds,
        // but registers nothing.
        if (e.riuscita && e.registrata)
            ++registrate;
    }
    // The parent looks for this exact word and number among the test framework's own output, so
    // both sides must change together.
    printf("REGISTRATE %d\n", registrate);
    fflush(stdout);
}

namespace {

class RegistrazioneConcorrente : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows and counters are emptied so that numbering starts from 1, which the check on the
        // highest number relies on.
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = 1"));
        // The children name these terms only by the code "RB3", so the row must exist before they
        // start.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("RB3")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30/60/90")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Numero Rate"), 3},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")},
                                   {QStringLiteral("Flag calcolo provvigioni"), QStringLiteral("DS")}}));
    }

    qint64 intero(const QString &sql)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, {}) && q.next()) << sql.toStdString();
        return qRound64(NumNullToZero(q.valore(0)));
    }
};

TEST_P(RegistrazioneConcorrente, DuePostazioniNumeriUniciNessunoPersoTotaliUguali)
{
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    // Both are started before either is waited for: a child waited for inside this loop would stay
    // at the barrier for a partner not yet started.
    for (const char *postazione : {"PC01", "PC02"}) {
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaRegistrazioneStampa.*"));
    }
    int registrate = 0;
    for (QProcess *p : programmi) {
        // Up to three minutes for each program. The checks in this loop are not fatal, so the
        // second process is still read and deleted when the first one fails.
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("REGISTRATE ([0-9]+)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        // With no match the captured text is empty and counts as 0, so the total below fails too.
        registrate += m.captured(1).toInt();
        delete p;
    }
    EXPECT_EQ(registrate, 2 * GiriRegistrazione);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2 * GiriRegistrazione);

    // Three instalments per invoice, every number once, and the counter past the highest.
    const qint64 scadenze = intero(QStringLiteral("SELECT COUNT(*) FROM \"Scadenziario\""));
    // 3 x 16 = 48. The invoices carry no deposit, which would add a settled row of its own.
    EXPECT_EQ(scadenze, 3 * 2 * GiriRegistrazione);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Progressivo\") FROM \"Scadenziario\"")), scadenze);
    // With 48 distinct numbers counted from 1, a highest of 48 also means there are no gaps.
    EXPECT_EQ(intero(QStringLiteral("SELECT MAX(\"Numero Progressivo\") FROM \"Scadenziario\"")), scadenze);
    // One commission document per invoice, numbered once each; its rows point at instalments.
    const qint64 testate = intero(QStringLiteral("SELECT COUNT(*) FROM \"Provvigioni Testate\""));
    // One header each because only an agent is set; a sub-agent would add a second.
    EXPECT_EQ(testate, 2 * GiriRegistrazione);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Provvigione\") FROM \"Provvigioni Testate\"")),
              testate);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM \"Provvigioni Righe\" r WHERE NOT EXISTS (SELECT 1 FROM "
                                    "\"Provvigioni Testate\" h WHERE h.\"Numero Provvigione\" = r.\"Numero "
                                    "Provvigione\")")),
              0);
    // This holds only without deposits, whose commission rows carry 0 as their instalment number.
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM \"Provvigioni Righe\" r WHERE NOT EXISTS (SELECT 1 FROM "
                                    "\"Scadenziario\" s WHERE s.\"Numero Progressivo\" = r.\"Numero Effetto\")")),
              0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\" WHERE \"Stampata\" <> '1'")), 0);
    // The register equals the invoices, document by document.
    QMap<QString, Valuta> registro;
    Query s(db);
    ASSERT_TRUE(s.esegui(QStringLiteral("SELECT \"Numero Documento\", \"Serie\", \"Importo Scadenza\" FROM "
                                        "\"Scadenziario\""),
                         {}));
    // Sums the instalments under series plus number, such as "A1". The series is needed because
    // both programs may use the same numbers, and the invoices below must build the key in the
    // same way.
    while (s.next())
        registro[s.testo(QStringLiteral("Serie")).trimmed()
                 + QString::number(s.intero(QStringLiteral("Numero Documento")))]
            += s.valuta(QStringLiteral("Importo Scadenza"));
    Query f(db);
    ASSERT_TRUE(f.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Totale Documento\" FROM \"Fatture\""), {}));
    int confrontate = 0;
    while (f.next()) {
        const QString chiave = f.testo(QStringLiteral("Serie")).trimmed()
                               + QString::number(f.intero(QStringLiteral("Numero")));
        // An invoice with no instalments reads as a default amount and so differs from its total.
        EXPECT_EQ(registro.value(chiave), Valuta::daDouble(f.numero(QStringLiteral("Totale Documento"))))
            << chiave.toStdString();
        ++confrontate;
    }
    // Guards against an empty result, for which the loop would compare nothing and still pass.
    EXPECT_EQ(confrontate, 2 * GiriRegistrazione);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RegistrazioneConcorrente);

} // namespace
