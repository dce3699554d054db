#include "controls/AnagraficaBase.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

const QString Agenti = QStringLiteral("Anagrafica Agenti");
const QString Contatore = QStringLiteral("Ragione Sociale");

constexpr int Giri = 200;

// One window's work on the shared row: load (stamped), add one, save. A save refused because
// someone else saved in between counts nothing.
int contaSalvataggi(DatabaseAzienda &db)
{
    AnagraficaBase motore(db, Agenti, QStringLiteral("Codice Agente"));
    const qint32 token = NuovoTokenFinestra(db);
    int salvati = 0;
    for (int i = 0; i < Giri; ++i) {
        const auto riga = motore.carica(QStringLiteral("C1"), token);
        if (!riga)
            continue;
        const int n = riga->value(Contatore).toString().toInt();
        const QVariantMap v{{Contatore, QString::number(n + 1)}};
        if (motore.salva(QStringLiteral("C1"), v, token) == AnagraficaBase::Esito::Salvato)
            ++salvati;
    }
    return salvati;
}

} // namespace

// The other program of the two-process test: runs only when the parent starts it.
TEST(ProgrammaSalvataggiConcorrenti, Salva)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi; // every question answered No: never overwrite
    Sessione::corrente().IdPostazione = figlio->postazione;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    printf("SALVATI=%d\n", contaSalvataggi(db));
    fflush(stdout);
}

class SalvataggiConcorrenti : public DbTest
{};

// Two programs (two workstations) load, change and save the same row in a loop: every save
// reported is found in the row, none overwrote another unseen.
TEST_P(SalvataggiConcorrenti, NessunSalvataggioPerso)
{
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Ragione Sociale\") VALUES ('C1', '0')")));

    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          QString(),
                                          QStringLiteral("ProgrammaSalvataggiConcorrenti.*"));
    }
    int salvati = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("SALVATI=(\\d+)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        salvati += m.captured(1).toInt();
        delete p;
    }
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral(
                     "SELECT \"Ragione Sociale\" AS n FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = 'C1'"),
                 {}));
    ASSERT_TRUE(q.next());
    EXPECT_GT(salvati, 0);
    EXPECT_EQ(q.testo(QStringLiteral("n")).toInt(), salvati);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(SalvataggiConcorrenti);

class AnagraficaBaseTest : public DbTest
{};

CORVELLA_SU_ENTRAMBI_I_MOTORI(AnagraficaBaseTest);

// What the fields hold is checked before it is converted: an amount beyond the range is
// refused with a message, never saved as another amount; a key wider than its column too.
TEST_P(AnagraficaBaseTest, ValoriFuoriLimiteRifiutatiConMessaggio)
{
    AnagraficaBase agenti(db, QStringLiteral("Anagrafica Agenti"), QStringLiteral("Codice Agente"));
    const qint32 token = NuovoTokenFinestra(db);
    const QString budget = QStringLiteral("Budget 1");
    EXPECT_EQ(agenti.salva(QStringLiteral("A1"), {{budget, QStringLiteral("1.000.000.000.000.000")}}, token),
              AnagraficaBase::Esito::Errore);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Importo non valido nel campo \"Budget 1\"")))
        << avvisi.voci[0].testo.toStdString();
    EXPECT_FALSE(agenti.esiste(QStringLiteral("A1")));

    avvisi.azzera();
    EXPECT_EQ(agenti.salva(QStringLiteral("ABCDEFG"), {{budget, QStringLiteral("1")}}, token),
              AnagraficaBase::Esito::Errore);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral(
                  "Il campo \"Codice Agente\" ammette al massimo 6 caratteri: il testo immesso ne ha 7.")});
    EXPECT_FALSE(agenti.esiste(QStringLiteral("ABCDEFG")));

    EXPECT_EQ(agenti.salva(QStringLiteral("A1"), {{budget, QStringLiteral("100.000.000.000.000")}}, token),
              AnagraficaBase::Esito::Salvato);
    const auto riga = agenti.carica(QStringLiteral("A1"));
    ASSERT_TRUE(riga);
    EXPECT_EQ(Valuta::daDb(riga->value(budget)), Valuta::daIntero(100000000000000));
}
