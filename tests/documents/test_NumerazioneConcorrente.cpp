/*
 * Runs a numbering race between two separate processes on one database. The parent test starts two
 * child programs filtered to the first test; they meet at a barrier directory, save invoices in
 * series X and print the numbers they got. The parent reads those numbers from standard output and
 * compares them with the stored rows.
 */
#include "ProvaDocumenti.h"

#include "core/RecordCondivisi.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>

// Two programs (two workstations) save new invoices of one series in a loop, each taking the
// next number inside its save: every number a program reports is stored once, and together they
// are 1..n with no gap.

namespace {

// Saves per program; with 12 the parent expects the numbers 1 to 24.
constexpr int GiriNumerazione = 12;

} // namespace

// The other program of the two-process test: runs only when the parent starts it.
TEST(ProgrammaNumerazioneDocumenti, SalvaFatture)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    const qint32 token = NuovoTokenFinestra(db);
    // The barrier comes after the database is open and the token taken, so start-up time does not
    // keep the two loops from overlapping.
    AttendiAltraPostazione(*figlio, QStringLiteral("numerazione"));
    QStringList numeri;
    for (int i = 0; i < GiriNumerazione; ++i) {
        DocumentoVendita d(db, QStringLiteral("FATTURA"), token);
        d.azzera();
        EXPECT_EQ(d.applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d.applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d.testata().data = QDate(2025, 3, 1);
        RigaDocumento r;
        r.articolo = QStringLiteral("ART1");
        r.descrizione = QStringLiteral("Articolo ART1");
        r.unitaMisura = QStringLiteral("PZ");
        r.quantita = 1 + i;
        r.prezzo = Valuta::daIntero(10);
        r.codiceIva = QStringLiteral("022");
        EXPECT_TRUE(d.inserisciRiga(r));
        EXPECT_EQ(d.carica(0, QStringLiteral("X")), DocumentoVendita::EsitoCaricamento::Nuovo);
        // A failed save reports no number, which leaves the parent's list short of 24 and fails
        // its comparison.
        if (d.salva())
            numeri << QString::number(d.testata().numero);
    }
    // The parent's pattern accepts digits and commas only, as in NUMERI 1,3,4, so a space after a
    // comma would cut the list short.
    printf("NUMERI %s\n", qPrintable(numeri.join(QLatin1Char(','))));
    fflush(stdout);
}

namespace {

class NumerazioneConcorrente : public ProvaDocumenti
{};

TEST_P(NumerazioneConcorrente, DueProgrammiNumeriUniciContiguiETuttiTrovati)
{
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    // Both children are started before either is waited for: the first stays at the barrier until
    // the second arrives.
    for (const char *postazione : {"PC01", "PC02"}) {
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaNumerazioneDocumenti.*"));
    }
    QList<qint64> numeri;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("NUMERI ([0-9,]*)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        for (const QString &n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            numeri << n.toLongLong();
        delete p;
    }
    // Every save reported is stored under its number, once.
    for (qint64 n : std::as_const(numeri))
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Fatture"),
                             QStringLiteral("\"Serie\" = 'X' AND \"Numero\" = ?"),
                             {double(n)}),
                  1)
            << n;
    // The lists arrive one program after the other, for example 1,3,4 and then 2,5, so they are
    // sorted; equality with 1 to 24 then rules out gaps and duplicates together.
    std::sort(numeri.begin(), numeri.end());
    QList<qint64> attesi;
    for (qint64 i = 1; i <= 2 * GiriNumerazione; ++i)
        attesi << i;
    EXPECT_EQ(numeri, attesi);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2 * GiriNumerazione);
    // Each invoice has a single goods row, hence one stock movement per invoice.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 2 * GiriNumerazione);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(NumerazioneConcorrente);

} // namespace
