// Two workstations as two programs on one company: new orders saved in a loop take unique,
// contiguous numbers; the same order paid in by both at once is paid in once; direct loads and
// pay-ins running together never share a movement number.
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "production/DatiDistinte.h"
#include "production/clsODP.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <set>

namespace {

// Each of the two programs saves this many orders, so the parent expects 2 * 15 = 30 numbers,
// running from 2 to 31 because order 1 is already there.
constexpr int GiriOrdini = 15;
constexpr int GiriCarichi = 4;

// Both reasons are rows the parent test writes before it starts the programs.
OpzioniCaricoProduzione caricoDiProva()
{
    OpzioniCaricoProduzione o;
    o.causaleCarico = QStringLiteral("100");
    o.causaleScarico = QStringLiteral("200");
    o.depositoProdottiFiniti = QStringLiteral("000001");
    o.depositoComponenti = QStringLiteral("000001");
    o.dataRegistrazione = QDate(2024, 5, 3);
    return o;
}

} // namespace

// This is the body of each child program. It reports through the ORDINI, VERSATO and ERRORE lines
// on standard output, which the parent searches for, so their wording must match on both sides. It
// is a plain TEST because the connection comes from the parent and not from a test parameter.
TEST(ProgrammaOrdiniProduzione, SalvaVersaECarica)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione::corrente().IdPostazione = figlio->postazione;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    const qint32 token = NuovoTokenFinestra(db);
    clsODP s(db);
    // The two programs meet here so that their save loops overlap; without it one could finish
    // before the other begins and the numbering would not be contended.
    AttendiAltraPostazione(*figlio);
    QStringList numeri;
    for (int i = 0; i < GiriOrdini; ++i) {
        // The order is built anew in each turn, so the number given by the previous save is not
        // carried into the next one.
        OrdineProduzione o;
        o.testata.codicePadre = QStringLiteral("P");
        o.testata.quantita = 1;
        o.testata.depositoProdottiFiniti = QStringLiteral("000001");
        o.testata.depositoComponenti = QStringLiteral("000001");
        o.materiali = {
            {QStringLiteral("C1"), {}, {}, QStringLiteral("NR"), 2, 0, 1, QStringLiteral("C"), QStringLiteral("S"), 0}};
        // A failed save does not stop the loop: the parent fails on the ERRORE text and prints the
        // whole output.
        if (s.Salva(o, token, false) == clsODP::Esito::Salvato)
            numeri << QString::number(o.testata.numero);
        else
            printf("ERRORE salva %s\n", qPrintable(db.ultimoErrore().descrizione));
    }
    printf("ORDINI %s\n", qPrintable(numeri.join(QLatin1Char(','))));
    // Both load order 1 and pay it in, saying yes to the overwrite question.
    auto ordine = s.Carica(1, token);
    ASSERT_TRUE(ordine.has_value());
    // The second meeting comes after both have loaded order 1, so each holds a copy read before
    // the other's pay-in.
    AttendiAltraPostazione(*figlio, QStringLiteral("versamento"));
    for (int i = 0; i < 3; ++i)
        avvisi.rispondi(Avvisi::Risposta::Si);
    OpzioniVersamento opz;
    opz.dataRegistrazione = QDate(2024, 5, 3);
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    const auto e = s.VersaProduzione(*ordine, opz, token, true);
    // A refused pay-in prints 0 and not ERRORE, since one of the two programs is expected to be
    // refused.
    printf("VERSATO %d\n", e.fatto() ? 1 : 0);
    // No meeting precedes these loads, so one program's loads can run against the other's pay-in.
    for (int i = 0; i < GiriCarichi; ++i) {
        const auto c = s.CaricoProduzione({{QStringLiteral("P"), 1, {}, {}}}, caricoDiProva());
        if (!c.fatto())
            printf("ERRORE carico %s\n", qPrintable(c.messaggio));
    }
    fflush(stdout);
}

namespace {

class ODPDuePostazioni : public DbTest
{};

TEST_P(ODPDuePostazioni, NumeriUniciEUnSoloVersamento)
{
    for (const char *c : {"P", "C1"})
        scriviArticolo(db, QString::fromLatin1(c), 1);
    scriviDistinta(db, QStringLiteral("P"), QStringList{QStringLiteral("C1")});
    // Reason 100 adds to the loads and 200 to the unloads, through the "+" in the matching column.
    for (const auto &[c, colonna] : {std::pair{"100", "Qta Carichi"}, std::pair{"200", "Qta Scarichi"}})
        scriviRiga(db,
                   QStringLiteral("Causali di Magazzino"),
                   {{QStringLiteral("Codice Causale"), QString::fromLatin1(c)},
                    {QString::fromLatin1(colonna), QStringLiteral("+")}});
    clsODP s(db);
    OrdineProduzione o;
    o.testata.numero = 1;
    o.testata.codicePadre = QStringLiteral("P");
    o.testata.quantita = 1;
    o.testata.stato = ODPRilasciato;
    o.testata.depositoProdottiFiniti = QStringLiteral("000001");
    o.testata.depositoComponenti = QStringLiteral("000001");
    o.materiali = {
        {QStringLiteral("C1"), {}, {}, QStringLiteral("NR"), 1, 0, 1, QStringLiteral("C"), QStringLiteral("S"), 0}};
    // This order must be stored before the programs start, because each of them loads it by number
    // 1.
    ASSERT_EQ(s.Salva(o, 1, false), clsODP::Esito::Salvato);

    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    // Both programs are started before either is waited for; waiting inside this loop would leave
    // the first alone at its meeting point.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaOrdiniProduzione.*"));
    std::set<int> numeri;
    int salvati = 0, versati = 0;
    for (QProcess *p : programmi) {
        // EXPECT is used here and not ASSERT, so a failure in the first program still lets the
        // second be waited for, read and deleted.
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QLatin1String("ERRORE"))) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ORDINI ([^\\n]*)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        // Empty parts are skipped because an empty list would otherwise yield one empty text,
        // counted as order 0.
        for (const QString &n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            numeri.insert(n.toInt());
            ++salvati;
        }
        versati += uscita.contains(QLatin1String("VERSATO 1")) ? 1 : 0;
        delete p;
    }
    EXPECT_EQ(salvati, 2 * GiriOrdini);
    // The set drops duplicates while the counter does not, so equal sizes mean unique numbers.
    // Thirty distinct numbers between 2 and 31 then leave no gap.
    EXPECT_EQ(int(numeri.size()), salvati);
    EXPECT_EQ(*numeri.begin(), 2);
    EXPECT_EQ(*numeri.rbegin(), 1 + 2 * GiriOrdini);
    EXPECT_EQ(versati, 1);
    // Every movement is one load or one unload: one reason to a movement number, its rows numbered
    // from 0 without gaps; one pay-in and eight direct loads give eighteen movements.
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Numero Movimento\", COUNT(DISTINCT \"Causale Magazzino\"), COUNT(*), "
                                "MAX(\"Numero Riga\") FROM \"Movimenti Magazzino\" GROUP BY \"Numero Movimento\""),
                 {}));
    int movimenti = 0;
    while (q.next()) {
        ++movimenti;
        EXPECT_EQ(q.valore(1).toInt(), 1) << q.valore(0).toInt();
        // Rows numbered 0, 1 and 2 count 3 = 2 + 1. Two one-row loads sharing a number would count
        // 2 against 0 + 1 and fail.
        EXPECT_EQ(q.valore(2).toInt(), q.valore(3).toInt() + 1) << q.valore(0).toInt();
    }
    EXPECT_EQ(movimenti, 2 + 2 * 2 * GiriCarichi);
    EXPECT_EQ(s.LocalizzaRecord(1)->stato, ODPCompletato);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ODPDuePostazioni);

} // namespace
