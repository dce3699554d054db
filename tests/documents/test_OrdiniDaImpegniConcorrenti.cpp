#include "ProvaImpegniOrdini.h"

#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

// Supplier orders generated from the same commitment rows by two workstations at once (two
// programs), and a run where any one statement fails: every commitment row is ordered once or
// not at all, a row is marked only when its order is saved, each workstation sees only its own
// work rows, and the order numbers stay unique.

namespace {

constexpr int Impegni = 8;

QString codiceCliente(int i)
{
    return QStringLiteral("0001%1").arg(i, 2, 10, QLatin1Char('0'));
}

class OrdiniConcorrentiTest : public ProvaImpegniOrdini
{
protected:
    // Ordered quantity per item over the given supplier orders (every order without a list).
    QMap<QString, double> ordinato(const std::optional<QList<qint64>> &ordini = std::nullopt)
    {
        QMap<QString, double> m;
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero\", \"Codice Articolo\", \"Quantità\" FROM \"Movimenti "
                                    "Magazzino\" WHERE \"Tipo documento\" = 'O' AND \"Codice Articolo\" <> '-D'"),
                     {}));
        while (q.next())
            if (!ordini || ordini->contains(qint64(q.numero(QStringLiteral("Numero")))))
                m[q.testo(QStringLiteral("Codice Articolo")).trimmed()] += q.numero(QStringLiteral("Quantità"));
        return m;
    }

    // Committed quantity per item of the commitment rows in the given state, numbers in range.
    QMap<QString, double> impegnato(const QString &stato, qint64 da = 0, qint64 a = 999999)
    {
        QMap<QString, double> m;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Quantità\" FROM \"Movimenti Magazzino\" "
                                            "WHERE \"Tipo documento\" = 'I' AND '*' || COALESCE(TRIM(\"Stato rigo "
                                            "ordine\"), '') = ? AND \"Numero\" BETWEEN ? AND ?"),
                             {QStringLiteral("*") + stato, double(da), double(a)}));
        while (q.next())
            m[q.testo(QStringLiteral("Codice Articolo")).trimmed()] += q.numero(QStringLiteral("Quantità"));
        return m;
    }
};

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it.
TEST(ProgrammaOrdiniDaImpegni, GeneraOrdini)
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
    // Both select every open commitment row; each names its own standard supplier.
    SelezioneOrdiniDaImpegni sel;
    sel.numero = 1;
    sel.dataOrdini = QDate(2025, 3, 20);
    sel.causaleOrdini = QStringLiteral("003");
    sel.dataEvasione = QDate(2025, 4, 30);
    sel.fornitoreStandard = io == QLatin1String("PC01") ? QStringLiteral("000034") : QStringLiteral("000035");
    ASSERT_TRUE(PreparaGenerazioneDocumenti(db, sel, io));
    AttendiAltraPostazione(*figlio);
    OpzioniGenerazione o;
    o.docGe = ModoOrdineDaImpegno;
    o.docVe = QStringLiteral("ORDINE");
    o.token = NuovoTokenFinestra(db);
    const EsitoGenerazione e = EseguiGenerazione(db, o);
    QStringList numeri;
    for (const auto &d : e.documenti)
        numeri << QString::number(d.numero);
    printf("NUMERI %s\n", qPrintable(numeri.join(QLatin1Char(','))));
    fflush(stdout);
    EXPECT_EQ(e.salvati + e.saltati, 3) << e.registro.join(u'\n').toStdString();
}

namespace {

TEST_P(OrdiniConcorrentiTest, DueProgrammiNessunaRigaDueVolteNumeriUniciRigheSeparate)
{
    for (int i = 1; i <= Impegni; ++i) {
        controparte(QStringLiteral("Anagrafica Clienti"), codiceCliente(i));
        documentoSorgente(QStringLiteral("IMPEGNO"),
                          i,
                          {},
                          codiceCliente(i),
                          {{"ART1", double(i), 10}, {"ART4", 1, 3}, {"ART3", 2, 5}, {"ART2", 1, 4, "D"}});
    }
    const QMap<QString, double> daOrdinare = impegnato({});
    const QString barriera = cartella() + QStringLiteral("/barriera");
    QDir().mkpath(barriera);
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaOrdiniDaImpegni.*"));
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
    // Three suppliers' orders in all, whoever saved each; no number twice.
    std::sort(numeri.begin(), numeri.end());
    EXPECT_EQ(numeri.size(), 3);
    EXPECT_EQ(std::unique(numeri.begin(), numeri.end()), numeri.end());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Ordini a Fornitori")), numeri.size());
    // Every open row ordered exactly once and marked; the row to confirm untouched.
    EXPECT_EQ(ordinato(), daOrdinare);
    EXPECT_TRUE(impegnato({}).isEmpty());
    EXPECT_EQ(impegnato(QStringLiteral("E")), daOrdinare);
    EXPECT_EQ(impegnato(QStringLiteral("D")).value(QStringLiteral("ART2")), Impegni);
    // Each workstation's work rows are its own: all of them, with its standard supplier only.
    for (const auto &[postazione, standard] : {std::pair{"PC01", "000034"}, std::pair{"PC02", "000035"}}) {
        SCOPED_TRACE(postazione);
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Generazione documenti"),
                             QStringLiteral("\"ClientName\" = ?"),
                             {QString::fromLatin1(postazione)}),
                  3 * Impegni);
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Generazione documenti"),
                             QStringLiteral("\"ClientName\" = ? AND \"CliForStandard\" <> ?"),
                             {QString::fromLatin1(postazione), QString::fromLatin1(standard)}),
                  0);
    }
}

TEST_P(OrdiniConcorrentiTest, UnGuastoInOgniIstruzioneLasciaLeRigheNonOrdinateSenzaMarca)
{
    // Set k: commitment 2k+1 (ART1 of supplier 000034) and 2k+2 (ART3 of nobody: the standard
    // supplier 000035), ordered through the workstation's rows of that set alone.
    const auto impegni = [this](int k) {
        documentoSorgente(QStringLiteral("IMPEGNO"), 2 * k + 1, {}, QStringLiteral("000012"), {{"ART1", 3, 10}});
        documentoSorgente(QStringLiteral("IMPEGNO"), 2 * k + 2, {}, QStringLiteral("000013"), {{"ART3", 2, 5}});
    };
    const auto prepara = [this](int k) {
        SelezioneOrdiniDaImpegni s = selezioneOrdini();
        s.fornitoreStandard = QStringLiteral("000035");
        s.daNumero = QString::number(2 * k + 1);
        s.aNumero = QString::number(2 * k + 2);
        ASSERT_TRUE(PreparaGenerazioneDocumenti(db, s, QStringLiteral("POSTO1")));
    };
    const auto numeri = [](const EsitoGenerazione &e) {
        QList<qint64> n;
        for (const DocumentoGenerato &d : e.documenti)
            n << d.numero;
        return n;
    };
    impegni(0);
    prepara(0);
    int istruzioni = 0;
    ImpostaGuastoDiProva([&](const QString &) {
        ++istruzioni;
        return false;
    });
    const EsitoGenerazione pulita = EseguiGenerazione(db, opzioni(ModoOrdineDaImpegno));
    ImpostaGuastoDiProva({});
    ASSERT_EQ(pulita.salvati, 2) << pulita.registro.join(u'\n').toStdString();
    ASSERT_GT(istruzioni, 10);
    for (int n = 1; n <= istruzioni; ++n) {
        SCOPED_TRACE(n);
        impegni(n);
        prepara(n);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const EsitoGenerazione guasta = EseguiGenerazione(db, opzioni(ModoOrdineDaImpegno));
        ImpostaGuastoDiProva({});
        // What the saved orders hold is exactly what is marked; the rest is open.
        const QMap<QString, double> salvato = ordinato(std::optional(numeri(guasta)));
        EXPECT_EQ(impegnato(QStringLiteral("E"), 2 * n + 1, 2 * n + 2), salvato);
        EXPECT_EQ(salvato.size() + impegnato({}, 2 * n + 1, 2 * n + 2).size(), 2);
        EXPECT_EQ(guasta.salvati, salvato.size());
        // The rows left open are ordered by the next run, the others not again.
        prepara(n);
        const EsitoGenerazione ripetuta = EseguiGenerazione(db, opzioni(ModoOrdineDaImpegno));
        EXPECT_EQ(guasta.salvati + ripetuta.salvati, 2) << ripetuta.registro.join(u'\n').toStdString();
        const QMap<QString, double> tutto = ordinato(std::optional(numeri(guasta) + numeri(ripetuta)));
        EXPECT_EQ(tutto, (QMap<QString, double>{{QStringLiteral("ART1"), 3}, {QStringLiteral("ART3"), 2}}));
        EXPECT_TRUE(impegnato({}, 2 * n + 1, 2 * n + 2).isEmpty());
        if (HasFailure())
            break;
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(OrdiniConcorrentiTest);

} // namespace
