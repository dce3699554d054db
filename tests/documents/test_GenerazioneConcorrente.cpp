#include "ProvaFattureDifferite.h"

#include "core/RecordCondivisi.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

// Two workstations (two programs) invoice overlapping sets of DDT at once, each from a plan made
// before either started: no DDT is invoiced twice, the numbers of the series stay unique and
// contiguous, and a later run completes the DDT both left.

namespace {

constexpr int Clienti = 10;

QString codiceCliente(int i)
{
    return QStringLiteral("0001%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it.
TEST(ProgrammaFattureDifferite, EseguePiano)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    OpzioniGenerazione o;
    o.cartellaPiani = qEnvironmentVariable("CORVELLA_PROVA_PIANI");
    o.token = NuovoTokenFinestra(db);
    AttendiAltraPostazione(*figlio);
    const EsitoGenerazione e = EseguiGenerazione(db, o);
    QStringList numeri;
    for (const auto &d : e.documenti)
        numeri << QString::number(d.numero);
    printf("NUMERI %s\n", qPrintable(numeri.join(QLatin1Char(','))));
    fflush(stdout);
    EXPECT_EQ(e.salvati + e.saltati, io == QLatin1String("PC01") ? 6 : 7);
}

namespace {

class GenerazioneConcorrente : public ProvaFattureDifferite
{};

TEST_P(GenerazioneConcorrente, DueProgrammiNessunDdtDueVolteNumeriContiguiERipresa)
{
    // Customer i has DDT i (two rows): workstation PC01 plans customers 1-6 as invoices 1-6,
    // PC02 customers 4-10 as invoices 1-7.
    for (int i = 1; i <= Clienti; ++i) {
        controparte(QStringLiteral("Anagrafica Clienti"), codiceCliente(i));
        ddt(i, {}, codiceCliente(i), {{"ART1", double(i), 10}, {"ART2", 1, 2.5}});
    }
    const QString barriera = cartella() + QStringLiteral("/barriera");
    QDir().mkpath(barriera);
    QList<QProcess *> programmi;
    for (const auto &[postazione, primo, ultimo] : {std::tuple{"PC01", 1, 6}, std::tuple{"PC02", 4, Clienti}}) {
        cartellaPiani = cartella() + QStringLiteral("/piani") + QString::fromLatin1(postazione);
        QDir().mkpath(cartellaPiani);
        QList<PianoDdt> righe;
        for (int i = primo; i <= ultimo; ++i)
            righe.append({i - primo + 1, "", i, ""});
        piano(righe);
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaFattureDifferite.*"),
                                          {{QStringLiteral("CORVELLA_PROVA_PIANI"), cartellaPiani}});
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
    // Invoice 7 is PC02's alone; every number below it was wanted by both and taken by one.
    std::sort(numeri.begin(), numeri.end());
    EXPECT_EQ(numeri, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 7);
    const int marcati = verificaInvarianti(db);
    EXPECT_EQ(marcati, 7);

    // The DDT both left go into the invoices after the last one.
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Numero\" FROM \"Documenti di trasporto\" WHERE \"Emessa fattura\" = 0 "
                                "ORDER BY \"Numero\""),
                 {}));
    QList<PianoDdt> resto;
    while (q.next())
        resto.append({8 + resto.size(), "", qint64(q.numero(QStringLiteral("Numero"))), ""});
    ASSERT_EQ(resto.size(), Clienti - marcati);
    cartellaPiani = cartella() + QStringLiteral("/piani");
    piano(resto);
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(e.salvati, resto.size()) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(verificaInvarianti(db), Clienti);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Numero\" BETWEEN 1 AND 10")), Clienti);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneConcorrente);

} // namespace
