/*
 * Checks that lots saved under generated codes never share one, even when two workstations are
 * handed the same code. One test plays both workstations with two connections in a single process.
 * The other starts this same test program twice as child processes, which run
 * ProgrammaLottiGenerati, meet at a barrier and print the codes they saved; the parent then
 * compares those lines with the lots table and the item's counter.
 */
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "rules/LottiMagazzino.h"
#include "warehouse/AnagraficaLotti.h"
#include "support/DbTest.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cstdio>

namespace {

// Shared by child and parent: two workstations at 12 lots each make the 24 the parent expects.
constexpr int LottiPerPostazione = 12;

QVariantMap valoriLotto(const QString &descrizione)
{
    return {{QStringLiteral("Descrizione lotto"), descrizione}, {QStringLiteral("Tipo lotto"), 0}};
}

// A workstation generating a code for the item, then saving the lot under it.
std::optional<QString> generaESalva(DatabaseAzienda &db, const QString &descrizione)
{
    // Returns the code the lot was really saved under, which may differ from the one generated if
    // another workstation took that first.
    AnagraficaLotti lotti(db);
    lotti.impostaArticolo(QStringLiteral("ART"));
    const QString codice = GetNuovoCodiceLotto(db, QStringLiteral("ART"));
    return lotti.salvaNuovoGenerato(codice, valoriLotto(descrizione), 7);
}

QString testo(DatabaseAzienda &db, const QString &sql, const QVariantList &valori = {})
{
    // A failed query or no row gives "?", which matches no expected text and turns into 0 as a
    // number.
    Query q(db);
    return q.esegui(sql, valori) && q.next() ? q.valore(0).toString() : QStringLiteral("?");
}

} // namespace

// The other workstation of the two-process test: runs only when the parent starts it.
TEST(ProgrammaLottiGenerati, Genera)
{
    // The child test is part of the ordinary run too, where it has no parent data and skips
    // itself.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    Sessione::corrente().IdPostazione = io;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    // Both start together: the first to arrive waits for the other.
    AttendiAltraPostazione(*figlio);
    for (int i = 0; i < LottiPerPostazione; ++i) {
        const auto codice = generaESalva(db, io + QStringLiteral(" %1").arg(i));
        ASSERT_TRUE(codice.has_value()) << db.ultimoErrore().descrizione.toStdString();
        // The parent finds the codes by the word LOTTO, so this format and its regular expression
        // must change together.
        printf("LOTTO %s\n", qPrintable(*codice));
    }
    fflush(stdout);
}

class LottiGenerati : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Root LT and counter 0 make LT000000001 the first code.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", "
                                             "\"Descrizione Articolo\", \"Radice lotto\", \"Progressivo lotto\") "
                                             "VALUES ('ART', 'Articolo', 'LT', 0)")));
    }
    QString contatore()
    {
        return testo(db,
                     QStringLiteral("SELECT \"Progressivo lotto\" FROM \"Anagrafica Articoli\" "
                                    "WHERE \"Codice Articolo\" = 'ART'"));
    }
};

// Two workstations take the same generated code: the one that saves second gets the next code,
// and the first one's lot is left as it was.
TEST_P(LottiGenerati, CodicePresoNelFrattempoPassaAlSeguente)
{
    // A second connection to the same database plays the other workstation.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    AnagraficaLotti qui(db), la(altra);
    qui.impostaArticolo(QStringLiteral("ART"));
    la.impostaArticolo(QStringLiteral("ART"));
    const QString codice = GetNuovoCodiceLotto(db, QStringLiteral("ART"));
    ASSERT_EQ(codice, QStringLiteral("LT000000001"));
    // Generating a code does not reserve it: until a lot is saved, both connections are offered
    // the same one.
    ASSERT_EQ(GetNuovoCodiceLotto(altra, QStringLiteral("ART")), codice);

    EXPECT_EQ(la.salvaNuovoGenerato(codice, valoriLotto(QStringLiteral("di la")), 1), codice);
    // LT000000001 is taken by now, so the save moves on to LT000000002 and reports that instead.
    EXPECT_EQ(qui.salvaNuovoGenerato(codice, valoriLotto(QStringLiteral("di qui")), 2),
              std::optional<QString>(QStringLiteral("LT000000002")));
    EXPECT_EQ(testo(db,
                    QStringLiteral("SELECT \"Descrizione lotto\" FROM \"Anagrafica Lotti\" WHERE \"Lotto\" = ?"),
                    {codice}),
              QStringLiteral("di la"));
    // Compared as a number, so the way an engine writes the counter as text does not matter.
    EXPECT_EQ(contatore().toDouble(), 2);

    // Codes typed by hand in between are passed over too.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\") "
                                         "VALUES ('ART', 'LT000000003'), ('ART', 'LT000000004')")));
    // `codice` is still the first code, long taken. The counter stands at 2, 3 and 4 were inserted
    // by hand, so the lot lands on 5 and the counter follows it there.
    EXPECT_EQ(qui.salvaNuovoGenerato(codice, valoriLotto(QStringLiteral("ancora")), 2),
              std::optional<QString>(QStringLiteral("LT000000005")));
    EXPECT_EQ(contatore().toDouble(), 5);
    // Moving to another code raises no message for the user.
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// Two programs generate and save lots of one item at once: every lot gets a code of its own and
// the counter counts them all.
TEST_P(LottiGenerati, DuePostazioniInsiemeHannoCodiciDistinti)
{
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    // Both children are started before either is waited for: each waits at the barrier for its
    // partner, so running them one after the other would hold up the first.
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaLottiGenerati.*"));
    }
    // The set keeps distinct codes while `scritti` counts the printed lines: one code reported
    // twice would give 23 against 24.
    QSet<QString> codici;
    int scritti = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        auto it = QRegularExpression(QStringLiteral("LOTTO (\\S+)")).globalMatch(uscita);
        while (it.hasNext()) {
            codici.insert(it.next().captured(1));
            ++scritti;
        }
        delete p;
    }
    EXPECT_EQ(scritti, 2 * LottiPerPostazione);
    EXPECT_EQ(codici.size(), scritti) << "two saves reported the same code";
    // The children's reports are checked against the table too, so a lot reported but not stored,
    // or overwritten, shows up.
    EXPECT_EQ(testo(db, QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Lotti\"")).toInt(), scritti);
    // Starting from 0, a counter equal to the number of lots means that no code was skipped.
    EXPECT_EQ(contatore().toDouble(), scritti);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LottiGenerati);
