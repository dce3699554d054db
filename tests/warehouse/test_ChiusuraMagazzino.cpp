#include "ProvaChiusura.h"

#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "rules/ProgressiviMagazzino.h"
#include "warehouse/ChiusuraMagazzino.h"
#include "warehouse/StoricoLifo.h"

#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QThread>

#include <cstdio>

namespace {

class ChiusuraTest : public ProvaChiusura
{
protected:
    void SetUp() override
    {
        ProvaChiusura::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azienda.MovimentaPerLotti = true; // put back by the fixture
        for (const char *a : {"A", "B", "L", "N"})
            articolo(QString::fromLatin1(a));
        // Not on the inventory: still closed.
        esegui(QStringLiteral(
            "UPDATE \"Anagrafica Articoli\" SET \"Flag su inventario\" = '0' WHERE \"Codice Articolo\" = 'N'"));
        annoFiscale(QDate(2024, 1, 1));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 10, 100, QDate(2024, 1, 10));
        movimento(QStringLiteral("002"), QStringLiteral("A"), 4, 0, QDate(2024, 3, 1));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 4, 20, QDate(2024, 2, 1), QStringLiteral("000003"));
        movimento(QStringLiteral("001"),
                  QStringLiteral("L"),
                  3,
                  30,
                  QDate(2024, 4, 1),
                  QStringLiteral("000001"),
                  QStringLiteral("L1"));
        movimento(QStringLiteral("001"),
                  QStringLiteral("L"),
                  2,
                  24,
                  QDate(2024, 4, 2),
                  QStringLiteral("000001"),
                  QStringLiteral("L2"));
        movimento(QStringLiteral("001"), QStringLiteral("N"), 1, 5, QDate(2024, 5, 1));
        movimento(QStringLiteral("002"), QStringLiteral("N"), 3, 0, QDate(2024, 5, 2));
        // The new year's first load: not in the closing.
        movimento(QStringLiteral("001"), QStringLiteral("A"), 1, 11, QDate(2025, 1, 5));
        // History: A and B with ten layers, B never moved.
        for (const char *a : {"A", "B"}) {
            QVariantMap v;
            StratiStorico s;
            for (int n = 1; n <= 10; ++n)
                s[n - 1] = {double(n), 10.0 * n, 100.0 * n, n / 2.0, n % 8};
            StoricoLifo::scriviStrati(s, v);
            QList<std::pair<QString, QVariant>> c{{QStringLiteral("Codice Articolo"), QString::fromLatin1(a)}};
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                c.append({it.key(), it.value()});
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Storico LIFO"), c));
        }
    }
    ParametriChiusura parametri(const QDate &data = QDate(2024, 12, 31))
    {
        ParametriChiusura p;
        p.dataChiusura = data;
        p.causale = QStringLiteral("099");
        p.numero = 1;
        p.serie = QStringLiteral("A");
        p.dataDocumento = data;
        p.dataRegistrazione = data.addDays(1);
        return p;
    }
    // The opening rows as movement/row/deposit/item/lot/quantity/amount.
    QStringList aperture()
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Causale Magazzino\" = '099' "
                                            "ORDER BY \"Numero Movimento\", \"Numero Riga\""),
                             {}));
        while (q.next())
            r << QStringList{QString::number(q.intero(QStringLiteral("Numero Movimento"))),
                             QString::number(q.intero(QStringLiteral("Numero Riga"))),
                             q.testo(QStringLiteral("Deposito")),
                             q.testo(QStringLiteral("Codice Articolo")),
                             q.testo(QStringLiteral("lotto")),
                             QString::number(q.numero(QStringLiteral("Quantità")), 'g', 10),
                             q.valuta(QStringLiteral("IMPORTO")).testo(2)}
                     .join(u'/');
        return r;
    }
    StratoStorico strato(const QString &articolo, int n)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT * FROM \"Storico LIFO\" WHERE \"Codice Articolo\" = ?"), {articolo}));
        if (!q.next())
            return {-1, -1, -1, -1, -1};
        QVariantMap r;
        for (const QString &c : StoricoLifo::colonneStrati())
            r.insert(c, q.valore(c));
        return StoricoLifo::strati(r)[std::size_t(n - 1)];
    }
    QStringList tutte()
    {
        return fotografiaTabelle(db,
                                 {QStringLiteral("Movimenti Magazzino"),
                                  QStringLiteral("Contabile Articoli"),
                                  QStringLiteral("Storico LIFO"),
                                  QStringLiteral("Storico LIFO Bak"),
                                  QStringLiteral("Tabella Azienda"),
                                  QStringLiteral("Anagrafica Articoli Bak"),
                                  QStringLiteral("Contabile Articoli Bak")});
    }
};

// At 31 December by the weighted average: one opening movement per deposit with stock (two
// lots in two rows from 0, a negative stock, the others' deposit too; items by code without
// case, "c1" between "A" and "L"), the layers rolled from the own deposits only, the fiscal
// year moved on and the work rows gone.
TEST_P(ChiusuraTest, AlTrentunoDicembre)
{
    articolo(QStringLiteral("c1"));
    movimento(QStringLiteral("001"), QStringLiteral("c1"), 3, 30, QDate(2024, 6, 1));
    ChiusuraMagazzino c(db);
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    // Nine movements stored before: 10 and 11 are the openings.
    EXPECT_EQ(aperture(),
              (QStringList{"10/0/000001/A//6/60.00",
                           "10/1/000001/c1//3/30.00",
                           "10/2/000001/L/L1/3/30.00",
                           "10/3/000001/L/L2/2/24.00",
                           "10/4/000001/N//-2/-10.00",
                           "11/0/000003/A//4/20.00"}));
    EXPECT_EQ(righe(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = 10 AND "
                                   "\"Numero Riga\" = 0"),
                    {QStringLiteral("Tipo documento"),
                     QStringLiteral("Numero"),
                     QStringLiteral("Serie"),
                     QStringLiteral("Descrizione Causale"),
                     QStringLiteral("moltiplicatore")}),
              QStringList{QStringLiteral("M/1/A/Causale 099/1")});
    // Layer 1 written for the moved items (A without the others' 4), the old layer 1 now 2.
    EXPECT_EQ(strato(QStringLiteral("A"), 1), (StratoStorico{6, 60, 10, 10, 0}));
    EXPECT_EQ(strato(QStringLiteral("A"), 2), (StratoStorico{1, 10, 100, 0.5, 1}));
    EXPECT_EQ(strato(QStringLiteral("A"), 10), (StratoStorico{9, 90, 900, 4.5, 1}));
    EXPECT_EQ(strato(QStringLiteral("L"), 1), (StratoStorico{5, 54, 5, 10.8, 0}));
    EXPECT_EQ(strato(QStringLiteral("N"), 1), (StratoStorico{-2, -10, 1, 5, 0}));
    EXPECT_EQ(strato(QStringLiteral("B"), 1), (StratoStorico{1, 10, 100, 0.5, 1}));
    EXPECT_EQ(strato(QStringLiteral("B"), 2), strato(QStringLiteral("B"), 1));
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Inizio anno fiscale\", \"Anno Corrente\" FROM \"Tabella Azienda\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.data(QStringLiteral("Inizio anno fiscale")).date(), QDate(2025, 1, 1));
    EXPECT_EQ(q.numero(QStringLiteral("Anno Corrente")), 2025);
    for (const char *t : {"Anagrafica Articoli Bak", "Contabile Articoli Bak", "Storico LIFO Bak"})
        EXPECT_EQ(contaRighe(db, QString::fromUtf8(t), QStringLiteral("\"ClientName\" = 'P1'")), 0) << t;
    // The openings raise the live stock until the old year is compacted away.
    EXPECT_EQ(numero(QStringLiteral("Quantità Giacenza Iniziale"), QStringLiteral("A")), 6);
    EXPECT_EQ(numero(QStringLiteral("Valore Giacenza Iniziale"), QStringLiteral("A")), 60);
    EXPECT_EQ(avvisi.voci.last().testo,
              QStringLiteral(
                  "Operazioni eseguite correttamente, annotarsi che per completare la procedura di cambio "
                  "esercizio di magazzino occorre compattare il magazzino fino al 31/12/24 dal menu Servizi, "
                  "Manutenzione archivi."));
}

// The layer sums an item's own goods over every deposit that holds them, one missing from the
// archive too, and leaves out the others' deposit; the openings still go deposit by deposit.
TEST_P(ChiusuraTest, LoStratoSommaLaMercePropriaDiOgniDeposito)
{
    articolo(QStringLiteral("M"));
    movimento(QStringLiteral("001"), QStringLiteral("M"), 3, 30, QDate(2024, 6, 1), QStringLiteral("000001"));
    movimento(QStringLiteral("001"), QStringLiteral("M"), 2, 40, QDate(2024, 6, 2), QStringLiteral("000002"));
    movimento(QStringLiteral("001"), QStringLiteral("M"), 5, 100, QDate(2024, 6, 3), QStringLiteral("000003"));
    movimento(QStringLiteral("001"), QStringLiteral("M"), 1, 20, QDate(2024, 6, 4), QStringLiteral("000009"));
    ChiusuraMagazzino c(db);
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    // 6 own at 90: the weighted average 15, not 19 with the others' 5 at 100.
    EXPECT_EQ(strato(QStringLiteral("M"), 1), (StratoStorico{6, 90, 6, 15, 0}));
    // Only the archive's deposits open.
    QStringList m;
    for (const QString &r : aperture())
        if (r.section(u'/', 3, 3) == QLatin1String("M"))
            m << r.section(u'/', 2);
    EXPECT_EQ(m, (QStringList{"000001/M//3/30.00", "000002/M//2/40.00", "000003/M//5/100.00"}));
}

// A deposit with more stock rows than a movement can number (row numbers are 16-bit) opens in
// several movements, every row once.
TEST_P(ChiusuraTest, PiuRigheDiQuanteNeNumeraUnMovimento)
{
    // The split does not depend on the engine; a server takes minutes over 32,774 opening rows.
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "the same split, run on the file engine";
    const int n = 32770;
    esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                          "SELECT 'K' || CAST(100000 + i AS TEXT), 'Articolo' FROM n")
               .arg(n));
    // The loads stored as ledger rows in bulk: the closing works from the ledger.
    QList<RigaMagazzino> carico;
    for (int i = 1; i <= n; ++i) {
        RigaMagazzino r = riga(QStringLiteral("001"), QStringLiteral("K%1").arg(100000 + i), 1, 2, QDate(2024, 6, 1));
        r.tipoDocumento = QStringLiteral("M");
        r.numeroMovimento = 100 + (i - 1) / 20000;
        r.numeroRiga = (i - 1) % 20000;
        r.moltiplicatore = 1;
        r.cambio = 1;
        carico << r;
    }
    ASSERT_TRUE(InserisciRigheMagazzino(db, carico));
    ChiusuraMagazzino c(db);
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    // A, L in two lots and N beside the new items: 32,774 rows in deposit 000001.
    EXPECT_EQ(
        righe(QStringLiteral(
                  "SELECT COUNT(*) AS r, MAX(\"Numero Riga\") AS u, "
                  "SUM(\"Quantità\") AS q FROM \"Movimenti Magazzino\" WHERE \"Causale Magazzino\" "
                  "= '099' AND \"Deposito\" = '000001' GROUP BY \"Numero Movimento\" ORDER BY \"Numero Movimento\""),
              {QStringLiteral("r"), QStringLiteral("u"), QStringLiteral("q")}),
        (QStringList{"32767/32766/32772", "7/6/7"}));
}

// Another date leaves the history alone; declining the question changes nothing.
TEST_P(ChiusuraTest, AltraDataERinuncia)
{
    ChiusuraMagazzino c(db);
    const QStringList prima = tutte();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    EXPECT_EQ(tutte(), prima);

    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri(QDate(2024, 3, 31))));
    EXPECT_EQ(strato(QStringLiteral("A"), 1), (StratoStorico{1, 10, 100, 0.5, 1}));
    EXPECT_EQ(strato(QStringLiteral("A"), 10), (StratoStorico{10, 100, 1000, 5, 2}));
    // At 31 March A holds 10 - 4 in the own deposit and 4 in the others'.
    EXPECT_EQ(aperture(), (QStringList{"9/0/000001/A//6/60.00", "10/0/000003/A//4/20.00"}));
}

// The reason is required and must exist; a second workstation on the company refuses the run.
TEST_P(ChiusuraTest, Rifiuti)
{
    ChiusuraMagazzino c(db);
    const QStringList prima = tutte();
    ParametriChiusura p = parametri();
    p.causale.clear();
    EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), p));
    p.causale = QStringLiteral("777");
    EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), p));
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("Campo obbligatorio"),
                           QStringLiteral("Codice causale di magazzino non in archivio.")}));
    if (GetParam() == MotoreDb::Sqlite) {
        // (A server counts computers by their connections: one machine cannot stand for two.)
        esegui(QStringLiteral(
                   "INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", \"Ultimo Segnale\") "
                   "VALUES ('x', 'ALTRO', ?), ('y', 'QUESTO', ?)"),
               {QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc()});
        avvisi.azzera();
        EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_FALSE(avvisi.voci.at(0).domanda);
        esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\""));
    }
    EXPECT_EQ(tutte(), prima);
}

// One closing per year, whatever caller asks: a date not after the last closing is refused, and
// so is the next year's closing while the closed year's rows stay in the ledger (their stock is
// in the openings already); once compacted it runs.
TEST_P(ChiusuraTest, UnaChiusuraPerEsercizio)
{
    ChiusuraMagazzino c(db);
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    const QStringList chiusa = tutte();
    const QString giaChiusa = QStringLiteral(
        "Esercizio di magazzino già chiuso al 31/12/2024: la data di chiusura deve essere successiva.");
    const QString compattare = QStringLiteral(
        "L'archivio movimenti contiene ancora movimenti anteriori all'inizio dell'esercizio (01/01/2025): "
        "compattare prima il magazzino fino al 31/12/24 dal menu Servizi, Manutenzione archivi.");
    const struct
    {
        QDate data;
        QString messaggio;
    } rifiutate[] = {
        {QDate(2024, 12, 31), giaChiusa},
        {QDate(2024, 6, 30), giaChiusa},
        {QDate(2025, 12, 31), compattare},
        {QDate(2025, 3, 31), compattare},
    };
    for (const auto &r : rifiutate) {
        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::Si);
        EXPECT_EQ(c.rifiutoDataChiusura(r.data), r.messaggio);
        EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri(r.data)));
        EXPECT_EQ(avvisi.testi(), QStringList{r.messaggio}) << r.data.toString().toStdString();
        EXPECT_EQ(tutte(), chiusa) << r.data.toString().toStdString();
    }

    // An opening registered on the closing date would go with the old year at the compaction.
    ParametriChiusura stessoGiorno = parametri(QDate(2025, 12, 31));
    stessoGiorno.dataRegistrazione = stessoGiorno.dataChiusura;
    avvisi.azzera();
    EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), stessoGiorno));

    // The compaction up to the last closing: the old year's rows taken off the stock and deleted.
    QList<RigaMagazzino> vecchie;
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Data Registrazione\" <= ? "
                                            "ORDER BY \"Numero Movimento\", \"Numero Riga\"")
                                 .arg(RigaMagazzino::elencoColonne()),
                             {QDate(2024, 12, 31)}));
        while (q.next())
            vecchie << RigaMagazzino::daRecord(q.qt().record());
    }
    ASSERT_FALSE(vecchie.isEmpty());
    ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, vecchie, true));
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Data Registrazione\" <= ?"),
           {QDate(2024, 12, 31)});
    EXPECT_EQ(c.rifiutoDataChiusura(QDate(2025, 12, 31)), QString());
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri(QDate(2025, 12, 31))))
        << avvisi.testi().join(u'|').toStdString();
    // A's 2025 openings: the closed stock plus the one load of 2025, never twice.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Deposito\", SUM(\"Quantità\") AS q FROM \"Movimenti Magazzino\" WHERE "
                                   "\"Codice Articolo\" = 'A' AND \"Data Registrazione\" = ? GROUP BY \"Deposito\" "
                                   "ORDER BY \"Deposito\""),
                    {QStringLiteral("Deposito"), QStringLiteral("q")},
                    {QDate(2026, 1, 1)}),
              (QStringList{"000001/7", "000003/4"}));
}

// Two programs on one computer (a terminal server) are two: the second finds the first's
// presence and closes nothing; a closing hold left by a live session refuses, one whose session
// is gone is freed and the closing runs, once.
TEST_P(ChiusuraTest, DueProgrammiSulloStessoComputerNonChiudonoDueVolte)
{
    articolo(QStringLiteral("c1"));
    movimento(QStringLiteral("001"), QStringLiteral("c1"), 3, 30, QDate(2024, 6, 1));
    ChiusuraMagazzino c(db);
    const QStringList prima = tutte();
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    esegui(QStringLiteral("INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", \"IdPostazione\", "
                          "\"Ultimo Segnale\") VALUES ('altro-programma', ?, 'P2', ?)"),
           {NomeComputer(), ora});
    EXPECT_FALSE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri()));
    EXPECT_TRUE(avvisi.testi().join(u'\n').contains(
        QStringLiteral("Impossibile eseguire il cambio esercizio: l'azienda è aperta su altre postazioni.")))
        << avvisi.testi().join(u'\n').toStdString();
    EXPECT_EQ(tutte(), prima);

    // Its program gone but its hold left behind: freed at the next attempt.
    esegui(QStringLiteral("UPDATE \"Postazioni Connesse\" SET \"Ultimo Segnale\" = ?"),
           {ora.addSecs(-10 * PostazioneConnessa::ScadenzaSecondi)});
    TitolareTenuta p2;
    p2.postazione = QStringLiteral("P2");
    p2.sessione = QStringLiteral("altro-programma");
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Cambio esercizio di magazzino in corso"), p2.valore()));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), parametri())) << avvisi.testi().join(u'\n').toStdString();
    EXPECT_TRUE(LeggiRiferimento(db, QStringLiteral("Cambio esercizio di magazzino in corso")).trimmed().isEmpty());
}

// While another live program runs the closing to 31/12/2024, a movement dated in that period
// (one row or several) is refused with the closing's workstation and date, and nothing of it
// is written; one dated after saves. A hold whose program is gone refuses nothing.
TEST_P(ChiusuraTest, MovimentoDuranteLaChiusuraAltrui)
{
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    esegui(QStringLiteral("INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", \"IdPostazione\", "
                          "\"Ultimo Segnale\") VALUES ('altro-programma', ?, 'P2', ?)"),
           {NomeComputer(), ora});
    TitolareTenuta p2;
    p2.postazione = QStringLiteral("P2");
    p2.sessione = QStringLiteral("altro-programma");
    ASSERT_TRUE(ScriviRiferimento(db, NomeDataCambioEsercizio(), QDate(2024, 12, 31).toString(Qt::ISODate)));
    ASSERT_TRUE(ScriviRiferimento(db, NomeTenutaCambioEsercizio(), p2.valore()));
    const QString atteso = QStringLiteral("Cambio esercizio di magazzino in corso sulla postazione P2: impossibile "
                                          "registrare movimenti con data fino al 31/12/2024.");
    for (const QDate &d : {QDate(2024, 12, 31), QDate(2024, 6, 1)}) {
        for (int n : {1, 2}) {
            const QStringList prima = tutte();
            avvisi.azzera();
            QList<RigaMagazzino> righe;
            for (int i = 0; i < n; ++i)
                righe << riga(QStringLiteral("001"), QStringLiteral("A"), 1, 10, i == 0 ? d : QDate(2025, 2, 1));
            EXPECT_FALSE(SalvaMovimentoMagazzino(db, std::nullopt, righe).has_value()) << d.toString().toStdString();
            EXPECT_EQ(tutte(), prima) << d.toString().toStdString() << " " << n;
            EXPECT_TRUE(avvisi.testi().contains(atteso)) << avvisi.testi().join(u'\n').toStdString();
        }
    }
    const QStringList prima = tutte();
    movimento(QStringLiteral("001"), QStringLiteral("A"), 1, 10, QDate(2025, 1, 1));
    EXPECT_NE(tutte(), prima);
    // Its program gone: the hold no longer stands for a closing.
    esegui(QStringLiteral("UPDATE \"Postazioni Connesse\" SET \"Ultimo Segnale\" = ?"),
           {ora.addSecs(-10 * PostazioneConnessa::ScadenzaSecondi)});
    movimento(QStringLiteral("001"), QStringLiteral("A"), 1, 10, QDate(2024, 6, 1));
}

// The files of a barrier between this program and a child: a mark left, a mark awaited (30 s).
void segna(const QString &cartella, const QString &nome)
{
    QFile f(cartella + QLatin1Char('/') + nome);
    (void) f.open(QIODevice::WriteOnly);
}

bool attendi(const QString &cartella, const QString &nome)
{
    for (int i = 0; i < 3000 && !QFile::exists(cartella + QLatin1Char('/') + nome); ++i)
        QThread::msleep(10);
    return QFile::exists(cartella + QLatin1Char('/') + nome);
}

// A program that opens the company while the closing to 31/12/2024 runs saves a movement dated
// in that period during the closing's last writes: its save waits for a lock the closing holds
// (SQLite's write lock, a server's movement numbering) and reads the hold only once the closing
// has committed, so the hold outlives the commit and the save is refused all the same: nothing
// of it lands behind the openings.
TEST_P(ChiusuraTest, MovimentoInAttesaDellaChiusuraRifiutato)
{
    const QString barriera = cartella() + QStringLiteral("/barriera");
    ASSERT_TRUE(QDir().mkpath(barriera));
    QProcess *p2 = AvviaProgrammaFiglio(DbTest::parametri(),
                                        QStringLiteral("P2"),
                                        barriera,
                                        QStringLiteral("ProgrammaMovimentoInAttesa.*"));
    bool registrata = false, inAttesa = false;
    ImpostaGuastoDiProva([&](const QString &sql) {
        // After the closing's check of the other programs: P2 opens the company.
        if (!registrata && sql.contains(QLatin1String("Causali di Magazzino"), Qt::CaseInsensitive)) {
            registrata = true;
            segna(barriera, QStringLiteral("registra"));
            EXPECT_TRUE(attendi(barriera, QStringLiteral("registrata")));
        } else if (!inAttesa && sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
                   && sql.contains(QLatin1String("Inizio anno fiscale"), Qt::CaseInsensitive)) {
            // The closing's last writes: P2 saves now.
            inAttesa = true;
            segna(barriera, QStringLiteral("chiusura"));
            EXPECT_TRUE(attendi(barriera, QStringLiteral("salva")));
            QThread::msleep(300);
        }
        return false;
    });
    ChiusuraMagazzino c(db);
    avvisi.rispondi(Avvisi::Risposta::Si);
    const bool chiusa = c.MakeCambioEsercizio(QStringLiteral("P1"), parametri());
    ImpostaGuastoDiProva({});
    const QStringList figlio = ValoriDeiFigli({p2}, QStringLiteral("MOVIMENTO"));
    EXPECT_TRUE(chiusa) << avvisi.testi().join(u'\n').toStdString();
    EXPECT_TRUE(registrata && inAttesa);
    EXPECT_EQ(figlio,
              QStringList{QStringLiteral("rifiutato|Cambio esercizio di magazzino in corso sulla postazione P1: "
                                         "impossibile registrare movimenti con data fino al 31/12/2024.")});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Codice Articolo\" = 'B'")), 0);
    EXPECT_TRUE(LeggiRiferimento(db, NomeTenutaCambioEsercizio()).trimmed().isEmpty());
}

TEST_P(ChiusuraTest, UnGuastoNonCambiaNulla)
{
    ChiusuraMagazzino c(db);
    bool riuscito = false;
    for (int n = 1; n < 600 && !riuscito; ++n) {
        const QStringList prima = tutte();
        int contate = 0;
        avvisi.rispondi(Avvisi::Risposta::Si);
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = c.MakeCambioEsercizio(QStringLiteral("P1"), parametri());
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(tutte(), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ChiusuraTest);

} // namespace

// The other program of the test above, as workstation P2: opens the company when told, then
// saves a movement dated in the period being closed.
TEST(ProgrammaMovimentoInAttesa, SalvaDuranteLaChiusura)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the closing test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.DecimaliImporti = 2;
    s.azienda.MovimentaPerLotti = true;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(attendi(figlio->barriera, QStringLiteral("registra")));
    ASSERT_TRUE(RegistraPostazione(db));
    segna(figlio->barriera, QStringLiteral("registrata"));
    ASSERT_TRUE(attendi(figlio->barriera, QStringLiteral("chiusura")));
    RigaMagazzino r;
    r.causale = QStringLiteral("001");
    r.articolo = QStringLiteral("B");
    r.descrizione = QStringLiteral("Descrizione B");
    r.quantita = 7;
    r.importo = Valuta::daDouble(70);
    r.dataRegistrazione = QDate(2024, 6, 1);
    r.deposito = QStringLiteral("000001");
    segna(figlio->barriera, QStringLiteral("salva"));
    const bool scritto = SalvaMovimentoMagazzino(db, std::nullopt, {r}).has_value();
    printf("MOVIMENTO %s|%s\n", scritto ? "scritto" : "rifiutato", qPrintable(avvisi.testi().join(u'|')));
    RilasciaPostazione();
}
