#include "ProvaFattureDifferite.h"

#include "core/RecordCondivisi.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

// Two workstations (two programs) load, change and save the same document in a loop, every
// overwrite question answered No: each save either counts or was refused, none is lost (the
// document's counter is the sum of the saves both report) and no lock ever shows an error.

namespace {

const QStringList Tipi{QStringLiteral("FATTURA"), QStringLiteral("DDT"), QStringLiteral("IMPEGNO")};
constexpr int Giri = 25;

} // namespace

// The other program of the test: runs only when the parent starts it.
TEST(ProgrammaSalvataggiConcorrenti, CaricaCambiaSalva)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    for (const QString &tipo : Tipi) {
        DocumentoVendita d(db, tipo, NuovoTokenFinestra(db));
        d.caricaParametri();
        AttendiAltraPostazione(*figlio, tipo);
        int salvati = 0, errori = 0;
        for (int i = 0; i < Giri; ++i) {
            if (d.carica(1, {}) != DocumentoVendita::EsitoCaricamento::Caricato) {
                ++errori;
                continue;
            }
            d.testata().annotazioni = QString::number(d.testata().annotazioni.toInt() + 1);
            if (d.salva())
                ++salvati;
        }
        for (const auto &v : std::as_const(avvisi.voci))
            if (!v.domanda)
                ++errori;
        avvisi.azzera();
        printf("%s SALVATI %d ERRORI %d\n", qPrintable(tipo), salvati, errori);
        fflush(stdout);
    }
}

namespace {

class SalvataggiConcorrenti : public ProvaFattureDifferite
{};

TEST_P(SalvataggiConcorrenti, DueProgrammiNessunSalvataggioPerso)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    for (const char *tipo : {"FATTURA", "IMPEGNO"}) {
        auto d = documento(QString::fromLatin1(tipo));
        ASSERT_EQ(d->applicaCausale(QString::fromLatin1(qstrcmp(tipo, "IMPEGNO") == 0 ? "004" : "001")).stato,
                  EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 3, 4)));
        ASSERT_EQ(d->carica(1, {}), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'/').toStdString();
    }
    const QString barriera = cartella() + QStringLiteral("/barriera");
    QDir().mkpath(barriera);
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaSalvataggiConcorrenti.*"));
    QMap<QString, int> salvati;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(300000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        static const QRegularExpression riga(QStringLiteral("([A-Z]+) SALVATI ([0-9]+) ERRORI ([0-9]+)"));
        int lette = 0;
        for (auto it = riga.globalMatch(uscita); it.hasNext();) {
            const auto m = it.next();
            salvati[m.captured(1)] += m.captured(2).toInt();
            EXPECT_EQ(m.captured(3).toInt(), 0) << m.captured(1).toStdString() << ": " << uscita.toStdString();
            ++lette;
        }
        EXPECT_EQ(lette, Tipi.size()) << uscita.toStdString();
        delete p;
    }
    for (const QString &tipo : Tipi) {
        SCOPED_TRACE(tipo.toStdString());
        DocumentoVendita d(db, tipo, 3);
        d.caricaParametri();
        ASSERT_EQ(d.carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
        EXPECT_GT(salvati.value(tipo), 0);
        EXPECT_EQ(d.testata().annotazioni.toInt(), salvati.value(tipo)) << "every reported save is there";
        EXPECT_EQ(d.righe().size(), 1);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(SalvataggiConcorrenti);

} // namespace
