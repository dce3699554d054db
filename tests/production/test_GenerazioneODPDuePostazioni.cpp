// Two workstations as two programs generating orders from the same commitments at once: no
// commitment row ends in two orders, and order numbers stay unique.
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "production/DatiDistinte.h"
#include "production/GenerazioneODP.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <set>

namespace {

// Each commitment gets two rows, so 24 rows and 24 orders are expected.
constexpr int Impegni = 12;

} // namespace

// The child half of the test below, which starts it twice by its name filter. It reports through
// its standard output: RIGHE with the rows loaded, ORDINI with the order numbers made, ERRORE for
// an unexpected discard.
TEST(ProgrammaGenerazioneODP, GeneraDagliStessiImpegni)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione::corrente().IdPostazione = figlio->postazione;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    GenerazioneODP g(db);
    const auto righe = g.CaricaDaImpegni(figlio->postazione, {});
    ASSERT_TRUE(righe.has_value());
    printf("RIGHE %d\n", int(righe->size()));
    // The wait comes after the load, so both programs hold all 24 rows before either makes an
    // order. Loading after it could give the slower one a shorter list and little to contend for.
    AttendiAltraPostazione(*figlio);
    OpzioniGenerazioneODP o;
    o.depositoProdottiFiniti = QStringLiteral("000001");
    o.depositoComponenti = QStringLiteral("000001");
    // One workstation from the first row on, the other from the last: they meet in the middle.
    QList<RigaGenerazione> ordine = *righe;
    if (figlio->postazione == QLatin1String("PC02"))
        std::reverse(ordine.begin(), ordine.end());
    const auto e = g.Genera(ordine, o, 7);
    QStringList numeri;
    for (qint32 n : e.numeri)
        numeri << QString::number(n);
    printf("ORDINI %s\n", qPrintable(numeri.join(QLatin1Char(','))));
    // Losing a row to the other workstation is expected and not reported. Any other reason is
    // printed and fails the parent test.
    for (const auto &s : e.scartati)
        if (!s.motivo.contains(QStringLiteral("già in un ordine")))
            printf("ERRORE %s\n", qPrintable(s.motivo));
    fflush(stdout);
}

namespace {

class GenerazioneODPDuePostazioni : public DbTest
{};

TEST_P(GenerazioneODPDuePostazioni, NessunaRigaInDueOrdini)
{
    for (const char *c : {"P", "C1", "C2"})
        scriviArticolo(db, QString::fromLatin1(c), 1);
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 2}, {QStringLiteral("C2"), 3}});
    // The first row's quantity is the commitment's number and the second's is 1, so an order tied
    // to the wrong row usually shows up as a different quantity.
    for (int i = 1; i <= Impegni; ++i)
        scriviImpegno(db,
                      i,
                      QString(),
                      QDate(2025, 1, 1),
                      QDate(),
                      700 + i,
                      {{QStringLiteral("P"), double(i)}, {QStringLiteral("P"), 1}});

    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    // Both programs are started before either is waited for, because each one waits for the other
    // before generating.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaGenerazioneODP.*"));
    std::set<int> numeri;
    int fatti = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QLatin1String("ERRORE"))) << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(QStringLiteral("RIGHE %1").arg(2 * Impegni))) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ORDINI ([^\\n]*)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        // A workstation that made no order prints an empty list, and skipping empty parts keeps it
        // from counting as order number 0.
        for (const QString &n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            numeri.insert(n.toInt());
            ++fatti;
        }
        delete p;
    }
    // Every commitment row in exactly one order, each order from one row, numbers 1..n.
    EXPECT_EQ(fatti, 2 * Impegni);
    // The set drops repeats: if both programs had printed 13, it would be smaller than the count.
    EXPECT_EQ(int(numeri.size()), fatti);
    EXPECT_EQ(*numeri.rbegin(), 2 * Impegni);
    Query q(db);
    // The left join keeps rows whose order has no header. Their header quantity reads as 0 and so
    // fails the comparison with the row's own, which is at least 1.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT m.\"Numero ODP\", m.\"Quantità\", t.\"Quantità\" FROM \"Movimenti "
                                        "Magazzino\" m LEFT JOIN \"ODP Testate\" t ON t.\"Numero ODP\" = m.\"Numero "
                                        "ODP\""),
                         {}));
    std::set<int> marcati;
    while (q.next()) {
        // The insert fails when a second row carries the same order number, or when two rows carry
        // none and both read as 0.
        EXPECT_TRUE(marcati.insert(q.valore(0).toInt()).second) << q.valore(0).toInt();
        EXPECT_EQ(q.valore(1).toDouble(), q.valore(2).toDouble()) << q.valore(0).toInt();
    }
    EXPECT_EQ(marcati, numeri);
    // Counting the headers too shows that no extra order was left behind by a program that lost a
    // row.
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"ODP Testate\"")).toInt(), 2 * Impegni);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneODPDuePostazioni);

} // namespace
