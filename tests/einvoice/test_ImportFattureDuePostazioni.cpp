/*
 * Checks that two separate processes can import invoices into the same database at the same
 * moment. The parent test starts this executable twice with a filter that selects the child test;
 * the children wait for each other, import their invoices and print the movement numbers, which
 * the parent collects and compares with the tables. The constant below is shared by the child's
 * loop and the parent's expected counts.
 */
#include "einvoice/ProvaImportMagazzino.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "support/DuePostazioni.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <set>

namespace {

// Invoices imported by each workstation. With 6, the parent expects 12 movements and 24 rows, two
// rows per invoice.
constexpr int GiriImport = 6;

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it. Each
// invoice comes from a supplier of its own, new to the company, and names the item "COMUNE"
// that both workstations create if nobody has yet.
TEST(ProgrammaImportFatture, ImportaFatture)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    Sessione::corrente().IdPostazione = io;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    OpzioniImportMagazzino opzioni = OpzioniImportDiProva();
    opzioni.hWnd = NuovoTokenFinestra(db);
    // Placed after the connection is open and the options are ready, so that slow start-up is over
    // and the imports really overlap.
    AttendiAltraPostazione(*figlio);
    QStringList uscite;
    for (int i = 0; i < GiriImport; ++i) {
        FatturaRicevuta f = FatturaRicevutaDiProva(io + QLatin1Char('/') + QString::number(i));
        // The last character of the workstation name plus ten digits: PC01 at round 3 gives
        // 10000000003 and PC02 gives 20000000003. The two series cannot meet, so each invoice
        // needs a new supplier.
        f.cedente.idCodice = io.right(1) + QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        f.cedente.denominazione = QStringLiteral("Fornitore ") + f.cedente.idCodice;
        // One item is contended by both processes and the other belongs to this round alone, such
        // as PC01-3, so both the shared and the undisputed creation are exercised.
        f.corpi[0].linee << LineaDiProva(QStringLiteral("Comune"),
                                         1,
                                         10,
                                         22,
                                         {{QStringLiteral("INT"), QStringLiteral("COMUNE")}})
                         << LineaDiProva(QStringLiteral("Proprio"),
                                         2,
                                         8,
                                         22,
                                         {{QStringLiteral("INT"), io + QLatin1Char('-') + QString::number(i)}});
        ImportFattureMagazzino imp(db, opzioni);
        EsitoImportMagazzino esito;
        // A failed import adds no number to the list, so the parent's count falls short; the
        // printed log tells why.
        if (imp.ImportFatturaPAPRMagazzino(f, esito))
            uscite << QString::number(esito.numeroMovimento);
        else
            printf("ERRORE %s\n", qPrintable(esito.registro.join(QLatin1Char('|'))));
    }
    // The parent looks for this label in the output, so the word must match the one passed to
    // ValoriDeiFigli.
    printf("MOVIMENTI %s\n", qPrintable(uscite.join(QLatin1Char(','))));
    fflush(stdout);
}

namespace {

class ImportDuePostazioni : public ProvaImportMagazzino
{};

// Two workstations importing at once: every import is written, no movement number and no new
// supplier code is given twice, and the item both name is created once.
TEST_P(ImportDuePostazioni, NumeriECodiciMaiCondivisi)
{
    // Created before the children start, because they are given this folder to wait for each other
    // in.
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaImportFatture.*"));
    // A set drops repeated values, so a number handed out twice makes its size smaller than the
    // count of numbers read.
    std::set<qint32> movimenti;
    int scritti = 0;
    for (const QString &n : ValoriDeiFigli(programmi, QStringLiteral("MOVIMENTI"))) {
        movimenti.insert(n.toInt());
        ++scritti;
    }
    EXPECT_EQ(scritti, 2 * GiriImport);
    EXPECT_EQ(int(movimenti.size()), scritti);
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\"), COUNT(*) FROM \"Movimenti Magazzino\"")),
              QStringList{QStringLiteral("%1|%2").arg(2 * GiriImport).arg(4 * GiriImport)});
    // Each new supplier has its own code and every code its one supplier.
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT \"Codice Cliente\"), COUNT(DISTINCT \"Partita Iva\") "
                                 "FROM \"Anagrafica Fornitori\"")),
              QStringList{QStringLiteral("%1|%1|%1").arg(1 + 2 * GiriImport)});
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(DISTINCT m.\"Codice Cliente\") FROM \"Movimenti Magazzino\" m")),
              QStringList{QString::number(2 * GiriImport)});
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'COMUNE'")),
              QStringList{QStringLiteral("1")});
    // Each import loads one piece of the shared item. If one process overwrote the other's stock
    // update, the total would be below 12.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Quantità Carichi\" FROM \"Contabile Articoli\" "
                                   "WHERE \"Codice Articolo\" = 'COMUNE'")),
              QStringList{QString::number(2 * GiriImport)});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportDuePostazioni);

} // namespace
