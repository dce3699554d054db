#include "ProvaMagazzino.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaParallela.h"
#include "core/db/PianoPostgres.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>

#include <array>
#include <cmath>
#include <thread>
#include <utility>

namespace {

// Random ledgers written, rewritten and deleted in random order: every total that the reasons
// move by "+" and "-" must equal a replay of the surviving ledger from zero. Those are the
// twelve totals of the stock rows and the two fiscal load totals of the items; "=", "0", the
// dates and the last cost depend on the order of application and are tested on their own.
class Invariante : public ProvaMagazzino
{
protected:
    struct Stato
    {
        QHash<QString, QList<QVariant>> righe;    // stock row -> twelve totals
        QHash<QString, QList<QVariant>> articoli; // item -> two fiscal totals
    };

    Stato leggi()
    {
        Stato s;
        Query q(db);
        QStringList col;
        for (const auto &c : TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali))
            col << QLatin1Char('"') + c + QLatin1Char('"');
        EXPECT_TRUE(q.esegui(QStringLiteral(
                                 "SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", %1 FROM \"Contabile Articoli\"")
                                 .arg(col.join(QStringLiteral(", "))),
                             {}));
        while (q.next()) {
            QList<QVariant> v;
            for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                v << q.valore(3 + i);
            s.righe.insert(q.valore(0).toString() + QLatin1Char('|') + q.valore(1).toString() + QLatin1Char('|')
                               + q.valore(2).toString(),
                           v);
        }
        Query a(db);
        EXPECT_TRUE(
            a.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Tot fiscale qta car\", \"Tot fiscale val car\" "
                                    "FROM \"Anagrafica Articoli\""),
                     {}));
        while (a.next())
            s.articoli.insert(a.valore(0).toString(), {a.valore(1), a.valore(2)});
        return s;
    }

    static bool uguali(const QVariant &a, const QVariant &b)
    {
        // A stock row that no surviving movement reaches is missing from the replay: zero or
        // Null both say "nothing moved".
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-6;
    }

    void confronta(const Stato &vivo, const Stato &rifatto)
    {
        int diversi = 0;
        for (auto it = vivo.righe.cbegin(); it != vivo.righe.cend(); ++it) {
            const auto r = rifatto.righe.value(it.key(), QList<QVariant>(TotaliMagazzino::NumeroTotali));
            for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                if (!uguali(it.value().at(i), r.at(i)) && ++diversi < 10)
                    ADD_FAILURE() << it.key().toStdString() << " " << TotaliMagazzino::colonne().at(i).toStdString()
                                  << ": live " << it.value().at(i).toDouble() << ", replay " << r.at(i).toDouble();
        }
        for (auto it = rifatto.righe.cbegin(); it != rifatto.righe.cend(); ++it)
            EXPECT_TRUE(vivo.righe.contains(it.key())) << it.key().toStdString();
        for (auto it = vivo.articoli.cbegin(); it != vivo.articoli.cend(); ++it)
            for (int i = 0; i < 2; ++i)
                if (!uguali(it.value().at(i), rifatto.articoli.value(it.key()).value(i)) && ++diversi < 10)
                    ADD_FAILURE() << it.key().toStdString() << " fiscal total " << i << ": live "
                                  << it.value().at(i).toDouble() << ", replay "
                                  << rifatto.articoli.value(it.key()).value(i).toDouble();
        EXPECT_EQ(diversi, 0);
    }

    // Every "+"/"-" total of a state taken `volte` times: what a ledger copied that many
    // times over rebuilds to.
    static Stato moltiplicato(Stato s, int volte)
    {
        for (auto *tabella : {&s.righe, &s.articoli})
            for (auto &v : *tabella)
                for (auto &x : v)
                    x = x.isNull() ? x : QVariant(x.toDouble() * volte);
        return s;
    }

    // The ledger's rows written again `copie` times under new movement numbers, by plain SQL
    // (nothing applied to the progressives): the rebuild then replays a ledger that many
    // times longer.
    void copiaLedger(int copie)
    {
        const QString colonne = QStringLiteral(
            "\"Numero Riga\", \"Tipo documento\", \"Causale Magazzino\", \"Flag Storno\", \"Deposito\", "
            "\"Codice Articolo\", \"Lotto\", \"Descrizione Articolo\", \"Quantità\", \"moltiplicatore\", "
            "\"IMPORTO\", \"Codice IVA\", \"Scorporo iva\", \"Cambio\", \"Codice Cliente\", "
            "\"Data Registrazione\"");
        const qint64 oltre = conta(QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\""));
        for (int k = 1; k <= copie; ++k)
            esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", %1) SELECT "
                                  "\"Numero Movimento\" + ?, %1 FROM \"Movimenti Magazzino\" WHERE "
                                  "\"Numero Movimento\" <= ?")
                       .arg(colonne),
                   {qint64(k) * (oltre + 1), oltre});
    }

    // A random ledger of `passi` writes, rewrites and deletions of movements.
    void ledgerCasuale(int passi)
    {
        QRandomGenerator caso(20241213);
        Sessione::corrente().azienda.MovimentaPerLotti = true;
        const QStringList operatori = {QStringLiteral(" "), QStringLiteral("+"), QStringLiteral("-")};
        const QStringList date = {QStringLiteral(" "), QStringLiteral("="), QStringLiteral("0")};
        QStringList causali;
        for (int c = 1; c <= 8; ++c) {
            QMap<QString, QString> op;
            const auto colonne = CausaleMagazzino::colonneOperatori();
            for (int i = 0; i < 14; ++i)
                op.insert(colonne.at(i), operatori.at(int(caso.bounded(3))));
            for (int i = 14; i < 17; ++i)
                op.insert(colonne.at(i), date.at(int(caso.bounded(3))));
            causali << QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
            causale(causali.last(), op);
        }
        causali << QStringLiteral("999"); // no such reason: rows still reach their stock row
        QStringList articoli;
        for (int a = 0; a < 25; ++a) {
            articoli << QStringLiteral("ART%1").arg(a);
            articolo(articoli.last(), {QStringLiteral("F00001"), QStringLiteral("F00002")});
        }
        esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES "
                              "('010', 'Iva 10', 10)"));

        const auto rigaCasuale = [&]() {
            RigaMagazzino r = riga(causali.at(int(caso.bounded(causali.size()))),
                                   articoli.at(int(caso.bounded(articoli.size()))),
                                   double(caso.bounded(-300, 2000)) / 100,
                                   double(caso.bounded(-5000, 90000)) / 100,
                                   QDate(2024, 1, 1).addDays(caso.bounded(300)),
                                   QStringLiteral("00000%1").arg(caso.bounded(1, 4)));
            r.lotto = caso.bounded(3) == 0 ? QString() : QStringLiteral("L%1").arg(caso.bounded(3));
            r.moltiplicatore = QList<double>{0, 1, 2, 4}.at(int(caso.bounded(4)));
            r.cambio = QList<double>{0, 1, 2, 0.5}.at(int(caso.bounded(4)));
            r.storno = caso.bounded(5) == 0;
            r.controparte = caso.bounded(2) ? QStringLiteral("F00001") : QStringLiteral("F00009");
            if (caso.bounded(6) == 0) {
                r.scorporoIva = true;
                r.codiceIva = QStringLiteral("010");
            }
            if (caso.bounded(30) == 0)
                r.articolo = QStringLiteral("-D");
            return r;
        };

        QList<qint32> movimenti;
        for (int passo = 0; passo < passi; ++passo) {
            const int azione = int(caso.bounded(100));
            if (azione < 8) {
                // Several movements written together, their rows applied at once.
                QList<QList<RigaMagazzino>> insieme;
                for (int m = int(caso.bounded(2, 5)); m > 0; --m) {
                    QList<RigaMagazzino> righe;
                    for (int i = int(caso.bounded(1, 5)); i > 0; --i)
                        righe << rigaCasuale();
                    insieme << righe;
                }
                const auto n = SalvaMovimentiMagazzino(db, insieme);
                ASSERT_TRUE(n.has_value()) << db.ultimoErrore().descrizione.toStdString();
                ASSERT_EQ(n->size(), insieme.size());
                movimenti << *n;
            } else if (azione < 70 || movimenti.isEmpty()) {
                QList<RigaMagazzino> righe;
                for (int i = int(caso.bounded(1, 5)); i > 0; --i)
                    righe << rigaCasuale();
                const auto n = SalvaMovimentoMagazzino(db, std::nullopt, righe);
                ASSERT_TRUE(n.has_value()) << db.ultimoErrore().descrizione.toStdString();
                movimenti << *n;
            } else if (azione < 85) {
                QList<RigaMagazzino> righe;
                for (int i = int(caso.bounded(1, 4)); i > 0; --i)
                    righe << rigaCasuale();
                ASSERT_TRUE(SalvaMovimentoMagazzino(db, movimenti.at(int(caso.bounded(movimenti.size()))), righe));
            } else if (azione < 95) {
                const int i = int(caso.bounded(movimenti.size()));
                ASSERT_TRUE(EliminaMovimentoMagazzino(db, movimenti.takeAt(i)));
            } else {
                const auto n = GetNuovoNumeroMovimento(db);
                ASSERT_TRUE(n.has_value());
                RigaMagazzino sorgente = rigaCasuale();
                sorgente.prezzoUnitario = double(caso.bounded(1, 5000)) / 100;
                sorgente.sconto1 = double(caso.bounded(0, 30));
                ASSERT_TRUE(ScriviMovimentoMagazzino(db, QStringLiteral("Prova"), sorgente, *n, 0));
                movimenti << *n;
            }
        }
    }
};

TEST_P(Invariante, ProgressiviUgualiAllaRicostruzione)
{
    ledgerCasuale(GetParam() == MotoreDb::Sqlite ? 3000 : 1200);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
    const Stato vivo = leggi();
    ASSERT_GT(vivo.righe.size(), 100);
    ASSERT_TRUE(RicostruisciProgressivi(db));
    confronta(vivo, leggi());

    // The same ledger many times over, well past the rows a first block of the read holds:
    // every row read still counts.
    const qint64 righe = conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""));
    ASSERT_GT(righe, 1000);
    const int copie = int((70000 + righe - 1) / righe) - 1;
    copiaLedger(copie);
    ASSERT_GE(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 70000);
    ASSERT_TRUE(RicostruisciProgressivi(db));
    confronta(moltiplicato(vivo, copie + 1), leggi());
}

// Every row of a table, values as text, sorted: two states compared whole.
QStringList tabellaIntera(DatabaseAzienda &db, const QString &tabella)
{
    QStringList righe;
    Query q(db);
    EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(tabella), {}));
    const int n = q.qt().record().count();
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < n; ++i)
            v << (q.valore(i).isNull() ? QStringLiteral("<null>") : q.valore(i).toString());
        righe << v.join(QLatin1Char('|'));
    }
    righe.sort();
    return righe;
}

// Movements written together whose stock rows and items are more than a document names (the
// year-end closing's opening movements): rows missing and present, loads and unloads, dates and
// last costs. The progressives end as the rebuild of the ledger leaves them, row for row.
TEST_P(Invariante, MoltiMovimentiInsiemeComeLaRicostruzione)
{
    causaliAcquistoVendita();
    const int articoli = 2100;
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") WITH "
                          "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT 'B' || i, "
                          "'Articolo' FROM n"),
           {articoli});
    const auto movimento = [&](const QString &causale, const QString &deposito, int giorno, int da, int a) {
        QList<RigaMagazzino> righe;
        for (int i = da; i <= a; ++i)
            righe << riga(causale,
                          QStringLiteral("B%1").arg(i),
                          1 + i % 7,
                          (1 + i % 7) * (2 + i % 5),
                          QDate(2024, 3, giorno),
                          deposito);
        return righe;
    };
    // First every stock row is new, then most are there and a few are not.
    ASSERT_TRUE(SalvaMovimentiMagazzino(db,
                                        {movimento(QStringLiteral("001"), QStringLiteral("000001"), 1, 1, articoli),
                                         movimento(QStringLiteral("001"), QStringLiteral("000002"), 2, 1, articoli)})
                    .has_value())
        << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(SalvaMovimentiMagazzino(db,
                                        {movimento(QStringLiteral("002"), QStringLiteral("000001"), 3, 1, articoli),
                                         movimento(QStringLiteral("001"), QStringLiteral("000003"), 4, 1, 30),
                                         movimento(QStringLiteral("001"), QStringLiteral("000002"), 5, 1, articoli)})
                    .has_value())
        << db.ultimoErrore().descrizione.toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
    // Item B12 by hand: 6 loaded at 000001 (value 6 x 4), unloaded 6; 6 + 6 loaded at 000002.
    Query b(db);
    ASSERT_TRUE(b.esegui(QStringLiteral("SELECT \"Deposito\", \"Quantità Carichi\", \"Valore Carichi\", \"Quantità "
                                        "Scarichi\" FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = 'B12' "
                                        "ORDER BY \"Deposito\""),
                         {}));
    QStringList b12;
    while (b.next())
        b12 << QStringLiteral("%1 %2 %3 %4")
                   .arg(b.valore(0).toString())
                   .arg(b.valore(1).toDouble())
                   .arg(b.valore(2).toDouble())
                   .arg(b.valore(3).toDouble());
    EXPECT_EQ(b12.join(QLatin1Char(',')).toStdString(), "000001 6 24 6,000002 12 48 0,000003 6 24 0");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\"")), 2 * articoli + 30);
    const Stato vivo = leggi();
    const QStringList righe = tabellaIntera(db, QStringLiteral("Contabile Articoli"));
    ASSERT_TRUE(RicostruisciProgressivi(db));
    confronta(vivo, leggi());
    EXPECT_EQ(tabellaIntera(db, QStringLiteral("Contabile Articoli")), righe);
}

// A ledger well past the rows the first block of the read holds, written by plain SQL, rebuilt
// and recomputed at a date: every stock row and item holds what summing the rows by hand
// gives, so both engines end with the same tables.
TEST_P(Invariante, LedgerGrandeComeIlCalcoloDiretto)
{
    causale(QStringLiteral("001"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
             {QStringLiteral("Qta Fisc Carichi"), QStringLiteral("+")},
             {QStringLiteral("Val Fisc Carichi"), QStringLiteral("+")}});
    causale(QStringLiteral("002"),
            {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
             {QStringLiteral("Valore Scarichi"), QStringLiteral("+")}});
    const int articoli = 150;
    for (int a = 0; a < articoli; ++a)
        articolo(QStringLiteral("ART%1").arg(a, 3, 10, QLatin1Char('0')));
    struct Riga
    {
        QString causale, deposito, articolo;
        int quantita, importo;
        QDate data;
    };
    // Each run of 150 rows moves every item once, in one deposit, on one day.
    const auto riga = [&](int i) {
        const int q = 1 + i % 5;
        const int giro = i / articoli;
        return Riga{giro / 2 % 3 == 2 ? QStringLiteral("002") : QStringLiteral("001"),
                    QStringLiteral("00000%1").arg(1 + giro % 2),
                    QStringLiteral("ART%1").arg(i * 7 % articoli, 3, 10, QLatin1Char('0')),
                    q,
                    q * (2 + i % 7),
                    QDate(2024, 1, 1).addDays(giro % 360)};
    };
    const int n = 80000;
    {
        TransazioneAzienda tr(db);
        const QString uno = QStringLiteral("(?, ?, 'M', ?, ?, ?, 'Riga', ?, 1, ?, 1, ?, '')");
        const int blocco = 50;
        for (int inizio = 0; inizio < n; inizio += blocco) {
            QStringList gruppi;
            QVariantList v;
            for (int i = inizio; i < inizio + blocco; ++i) {
                const Riga r = riga(i);
                gruppi << uno;
                v << i / 4 + 1 << i % 4 << r.causale << r.deposito << r.articolo << r.quantita
                  << QVariant::fromValue(Valuta::daIntero(r.importo)) << r.data;
            }
            esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                                  "\"Tipo documento\", \"Causale Magazzino\", \"Deposito\", \"Codice Articolo\", "
                                  "\"Descrizione Articolo\", \"Quantità\", \"moltiplicatore\", \"IMPORTO\", "
                                  "\"Cambio\", \"Data Registrazione\", \"Lotto\") VALUES ")
                       + gruppi.join(QStringLiteral(", ")),
                   v);
        }
        ASSERT_TRUE(tr.commit());
    }

    // By hand: per deposit and item the loads and sales (quantity and value), per item the
    // fiscal loads; up to `data` (all when invalid).
    const auto atteso = [&](const QDate &data) {
        QMap<QString, std::array<qint64, 4>> righe;
        QMap<QString, std::array<qint64, 2>> fiscali;
        for (int i = 0; i < n; ++i) {
            const Riga r = riga(i);
            if (data.isValid() && r.data > data)
                continue;
            auto &t = righe[r.deposito + QLatin1Char('|') + r.articolo];
            const int k = r.causale == QLatin1String("001") ? 0 : 2;
            t[size_t(k)] += r.quantita;
            t[size_t(k + 1)] += r.importo;
            if (k == 0) {
                fiscali[r.articolo][0] += r.quantita;
                fiscali[r.articolo][1] += r.importo;
            }
        }
        QStringList s;
        for (auto it = righe.cbegin(); it != righe.cend(); ++it)
            s << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(it.key())
                     .arg(it->at(0))
                     .arg(it->at(1))
                     .arg(it->at(2))
                     .arg(it->at(3));
        QStringList f;
        for (auto it = fiscali.cbegin(); it != fiscali.cend(); ++it)
            f << QStringLiteral("%1|%2|%3").arg(it.key()).arg(it->at(0)).arg(it->at(1));
        return std::pair{s, f};
    };
    // The tables as the engine left them, numbers as whole numbers (every operand is one).
    const auto letto = [&](const QString &contabile, const QString &anagrafica, const QString &postazione) {
        const QString dove = postazione.isEmpty() ? QString() : QStringLiteral(" WHERE \"ClientName\" = ?");
        const QVariantList v = postazione.isEmpty() ? QVariantList{} : QVariantList{postazione};
        QStringList s;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Carichi\", "
                                            "\"Valore Carichi\", \"Quantità Scarichi\", \"Valore Scarichi\" FROM "
                                            "\"%1\"%2 ORDER BY \"Deposito\", \"Codice Articolo\"")
                                 .arg(contabile, dove),
                             v));
        while (q.next())
            s << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.valore(0).toString(), q.valore(1).toString())
                     .arg(qRound64(q.valore(2).toDouble()))
                     .arg(qRound64(q.valore(3).toDouble()))
                     .arg(qRound64(q.valore(4).toDouble()))
                     .arg(qRound64(q.valore(5).toDouble()));
        QStringList f;
        Query a(db);
        EXPECT_TRUE(a.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Tot fiscale qta car\", \"Tot fiscale "
                                            "val car\" FROM \"%1\"%2 ORDER BY \"Codice Articolo\"")
                                 .arg(anagrafica, dove),
                             v));
        while (a.next())
            f << QStringLiteral("%1|%2|%3")
                     .arg(a.valore(0).toString())
                     .arg(qRound64(a.valore(1).toDouble()))
                     .arg(qRound64(a.valore(2).toDouble()));
        return std::pair{s, f};
    };

    ASSERT_TRUE(RicostruisciProgressivi(db));
    const auto tutto = atteso({});
    EXPECT_EQ(letto(QStringLiteral("Contabile Articoli"), QStringLiteral("Anagrafica Articoli"), {}), tutto);
    ASSERT_EQ(tutto.first.size(), 2 * articoli);

    const QDate data(2024, 8, 31);
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("PROVA"), {}, data));
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("PROVA"), data));
    // The work copy of an item starts from its data as stored now (the whole ledger's fiscal
    // totals) and adds the rows up to the date.
    auto aData = atteso(data);
    for (int i = 0; i < aData.second.size(); ++i) {
        const QStringList oggi = tutto.second.at(i).split(QLatin1Char('|'));
        const QStringList fino = aData.second.at(i).split(QLatin1Char('|'));
        aData.second[i] = QStringLiteral("%1|%2|%3")
                              .arg(oggi.at(0))
                              .arg(oggi.at(1).toLongLong() + fino.at(1).toLongLong())
                              .arg(oggi.at(2).toLongLong() + fino.at(2).toLongLong());
    }
    EXPECT_EQ(letto(QStringLiteral("Contabile Articoli Bak"),
                    QStringLiteral("Anagrafica Articoli Bak"),
                    QStringLiteral("PROVA")),
              aData);
}

// The recompute over the workstation's earlier work copies leaves them as a recompute into
// emptied ones does, row for row and character for character: other dates and deposits (rows
// that come, go and change) and a description that changes only in case.
TEST_P(Invariante, RicalcoloSopraIlPrecedenteComeDaVuoto)
{
    ledgerCasuale(400);
    FiltroSelezioneArticoli deposito;
    deposito.depositoDa = deposito.depositoA = QStringLiteral("000002");
    const struct
    {
        QDate data;
        FiltroSelezioneArticoli filtro;
        bool maiuscole; // ART3's ledger descriptions put in capitals first
    } casi[] = {{QDate(2024, 6, 30), {}, false},
                {QDate(2024, 6, 30), {}, false},
                {QDate(2024, 10, 31), {}, false},
                {QDate(2024, 10, 31), deposito, false},
                {QDate(2024, 10, 31), deposito, true},
                {QDate(2024, 3, 31), {}, false}};
    for (const auto &c : casi) {
        const std::string caso = c.data.toString(Qt::ISODate).toStdString() + " " + c.filtro.depositoDa.toStdString()
                                 + (c.maiuscole ? " capitals" : "");
        if (c.maiuscole)
            esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Descrizione Articolo\" = "
                                  "UPPER(\"Descrizione Articolo\") WHERE \"Codice Articolo\" = 'ART3'"));
        ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("PROVA"), c.filtro, c.data)) << caso;
        const QStringList sopra = tabellaIntera(db, QStringLiteral("Contabile Articoli Bak"));
        ASSERT_GT(sopra.size(), 10) << caso;
        ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("PROVA"), c.filtro, c.data)) << caso;
        ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli Bak\"")), 0) << caso;
        ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("PROVA"), c.data, c.filtro.depositoDa, c.filtro.depositoA))
            << caso;
        EXPECT_EQ(sopra, tabellaIntera(db, QStringLiteral("Contabile Articoli Bak"))) << caso;
    }
}

// A large ledger read in slices on several connections gives exactly what one read gives, in
// the rebuild and in the recompute at a date; the split is taken only where the other
// connections read what this one reads.
TEST_P(Invariante, LetturaAFetteUgualeAQuellaIntera)
{
    const bool server = GetParam() == MotoreDb::Postgres;
    struct Soglie
    {
        ~Soglie()
        {
            LetturaParallela::RigheMinime = 200000;
            LetturaParallela::FetteImposte = 0;
        }
    } ripristino;
    const auto intera = [] { LetturaParallela::RigheMinime = qint64(1) << 40; };
    const auto aFette = [] {
        LetturaParallela::RigheMinime = 1;
        LetturaParallela::FetteImposte = 3;
    };
    aFette();
    if (!server) {
        EXPECT_EQ(LetturaParallela::fette(db, 10), 1); // outside a transaction
        TransazioneAzienda tr(db);
        EXPECT_EQ(LetturaParallela::fette(db, 10), 3);
        esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Aliquota\") VALUES ('099', 0)"));
        TransazioneAzienda interna(db);
        EXPECT_EQ(LetturaParallela::fette(db, 10), 1); // a row written and not committed
    }

    ledgerCasuale(1500);
    if (server) {
        const auto fetteServer = [this] {
            LetturaParallela::FettePostgres f(db);
            EXPECT_TRUE(f.prepara(QStringLiteral("Movimenti Magazzino")));
            return f.fette();
        };
        EXPECT_EQ(fetteServer(), 1); // outside a transaction
        {
            TransazioneAzienda tr(db);
            EXPECT_EQ(fetteServer(), 3);
            esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Aliquota\") VALUES ('099', 0)"));
            EXPECT_EQ(fetteServer(), 1); // a row written and not committed
        }
        {
            TransazioneAzienda tr(db);
            ASSERT_TRUE(db.iniziaTransazione());
            EXPECT_EQ(fetteServer(), 1); // a savepoint exports no snapshot
            db.annullaTransazione();
        }
        EXPECT_FALSE(db.ultimoErrore().presente());
    }
    const QStringList tabelle = {QStringLiteral("Contabile Articoli"), QStringLiteral("Anagrafica Articoli")};
    const auto stato = [&](const QStringList &nomi) {
        QStringList s;
        for (const QString &t : nomi)
            s << tabellaIntera(db, t);
        return s;
    };
    const auto azzera = [&] {
        esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""));
        esegui(QStringLiteral(
            "UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = -1, \"Tot fiscale qta car\" = 7"));
    };
    intera();
    azzera();
    ASSERT_TRUE(RicostruisciProgressivi(db));
    const QStringList uno = stato(tabelle);
    ASSERT_GT(uno.size(), 100);
    aFette();
    azzera();
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(stato(tabelle), uno);

    // The selection and the recompute, each with its own read or both from one read in
    // slices, end with the same work tables.
    const QStringList lavoro = {QStringLiteral("Contabile Articoli Bak"),
                                QStringLiteral("Anagrafica Articoli Bak"),
                                QStringLiteral("Elaborazioni Articoli Movimentati"),
                                QStringLiteral("Elaborazioni selezione articoli")};
    FiltroSelezioneArticoli deposito;
    deposito.depositoDa = deposito.depositoA = QStringLiteral("000002");
    for (const QDate &data : {QDate(2024, 6, 30), QDate(2025, 1, 1)}) {
        for (const FiltroSelezioneArticoli &filtro : {FiltroSelezioneArticoli{}, deposito}) {
            const std::string caso = data.toString(Qt::ISODate).toStdString() + " " + filtro.depositoDa.toStdString();
            intera();
            ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("PROVA"), filtro, data));
            ASSERT_TRUE(
                RicalcolaProgressiviAData(db, QStringLiteral("PROVA"), data, filtro.depositoDa, filtro.depositoA));
            const QStringList sequenziale = stato(lavoro);
            ASSERT_GT(sequenziale.size(), 25);
            ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("PROVA"), filtro, data));
            EXPECT_EQ(stato(lavoro), sequenziale) << caso;
            aFette();
            ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("PROVA"), filtro, data));
            ASSERT_TRUE(
                RicalcolaProgressiviAData(db, QStringLiteral("PROVA"), data, filtro.depositoDa, filtro.depositoA));
            EXPECT_EQ(stato(lavoro), sequenziale) << caso;
            ASSERT_TRUE(SelezionaERicalcolaAData(db, QStringLiteral("PROVA"), filtro, data));
            EXPECT_EQ(stato(lavoro), sequenziale) << caso;
        }
    }
}

// A server's slices read, in the table's order, the rows this connection read before another
// workstation committed a new one: the snapshot of the company's transaction, not their own; so
// does a read beside them afterwards, with the planner settings it is given. A helper connection
// the server refuses leaves the read to the company's connection, with no error recorded and
// nothing changed in the results; no helper connection outlives the read.
TEST_P(Invariante, LetturaAFetteSulServer)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "the server's own split";
    struct Soglie
    {
        ~Soglie()
        {
            LetturaParallela::RigheMinime = 200000;
            LetturaParallela::FetteImposte = 0;
        }
    } ripristino;
    ledgerCasuale(600);
    LetturaParallela::RigheMinime = 1;
    LetturaParallela::FetteImposte = 3;
    const QString colonne = QStringLiteral(
        "m.\"Numero Movimento\", m.\"Numero Riga\", m.\"Codice Articolo\", m.\"Quantità\", m.\"Data Registrazione\"");
    const auto riga = [](const IstruzionePostgres &q) {
        QStringList r;
        for (int c = 0; c < 5; ++c)
            r << (q.nullo(c) ? QStringLiteral("<null>") : q.testo(c));
        return r.join(QLatin1Char('|'));
    };
    QStringList intera;
    {
        IstruzionePostgres q(db,
                             QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM \"Movimenti Magazzino\" m"));
        while (q.passo())
            intera << riga(q);
        ASSERT_FALSE(q.fallita());
    }
    ASSERT_GT(intera.size(), 500);
    // Changed from another database: the server does not let one refuse connections to its own.
    ParametriConnessione p = parametri();
    p.database = QStringLiteral("postgres");
    DatabaseAzienda server;
    ASSERT_TRUE(server.apri(p));
    struct Riapri
    {
        DatabaseAzienda &server;
        QString nome;
        ~Riapri()
        {
            EXPECT_TRUE(server.esegui(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(nome)));
            EXPECT_TRUE(server.esegui(QStringLiteral("ALTER DATABASE %1 RESET DateStyle").arg(nome)));
        }
    } riapri{server, DialettoSql::id(parametri().database)};
    // A new connection's dates in another style: the helpers take the company session's.
    ASSERT_TRUE(server.esegui(QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'SQL, DMY'").arg(riapri.nome)));
    const QString sql = QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM \"Movimenti Magazzino\" m WHERE ")
                        + LetturaParallela::FettePostgres::condizione(QStringLiteral("m"));
    const auto altre = [this] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                            "current_database() AND pid <> pg_backend_pid()"),
                             {})
                    && q.next());
        return q.valore(0).toInt();
    };
    const auto chiuse = [&] {
        for (int i = 0; i < 100 && altre() > 0; ++i)
            QThread::msleep(50);
        return altre() == 0;
    };
    {
        TransazioneAzienda tr(db);
        LetturaParallela::FettePostgres f(db);
        ASSERT_TRUE(f.prepara(QStringLiteral("Movimenti Magazzino")));
        ASSERT_EQ(f.fette(), 3);
        {
            DatabaseAzienda altra;
            ASSERT_TRUE(altra.apri(parametri()));
            ASSERT_TRUE(altra.esegui(QStringLiteral(
                "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", "
                "\"Quantità\", \"Data Registrazione\") SELECT \"Numero Movimento\" + 100000, \"Numero Riga\", "
                "\"Codice Articolo\", \"Quantità\", \"Data Registrazione\" FROM \"Movimenti Magazzino\" WHERE "
                "\"Numero Movimento\" = (SELECT MIN(\"Numero Movimento\") FROM \"Movimenti Magazzino\")")));
        }
        std::vector<QStringList> fette(3);
        ASSERT_TRUE(f.leggi(sql, {}, [&](IstruzionePostgres &q, int i) {
            while (q.passo())
                fette[size_t(i)] << riga(q);
            return !q.fallita();
        }));
        EXPECT_FALSE(fette[0].isEmpty());
        EXPECT_FALSE(fette[2].isEmpty());
        EXPECT_EQ(fette[0] + fette[1] + fette[2], intera);
        // A read beside them once they are over: the same snapshot and session settings, with
        // the planner's given.
        QStringList aParte, piani;
        bool riuscita = false;
        std::thread filo = f.leggiAParte(
            QStringLiteral("SELECT ") + colonne
                + QStringLiteral(", current_setting('enable_nestloop') FROM \"Movimenti "
                                 "Magazzino\" m"),
            {},
            PianoPostgres::impostazioni(),
            [&](IstruzionePostgres &q) {
                while (q.passo()) {
                    aParte << riga(q);
                    piani << q.testo(5);
                }
                return !q.fallita();
            },
            riuscita);
        ASSERT_TRUE(filo.joinable());
        filo.join();
        EXPECT_TRUE(riuscita);
        EXPECT_EQ(aParte, intera);
        EXPECT_EQ(piani.size(), intera.size());
        EXPECT_EQ(piani.count(QStringLiteral("off")), intera.size());
    }
    EXPECT_TRUE(chiuse());
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" > 100000"));

    const auto stato = [&] {
        return tabellaIntera(db, QStringLiteral("Contabile Articoli"))
               + tabellaIntera(db, QStringLiteral("Anagrafica Articoli"));
    };
    ASSERT_TRUE(RicostruisciProgressivi(db));
    const QStringList atteso = stato();
    esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""));
    ASSERT_TRUE(server.esegui(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(riapri.nome)));
    const quint64 fallite = IstruzioniFallite();
    {
        TransazioneAzienda tr(db);
        LetturaParallela::FettePostgres f(db);
        ASSERT_TRUE(f.prepara(QStringLiteral("Movimenti Magazzino")));
        ASSERT_EQ(f.fette(), 3);
        bool letta = false;
        EXPECT_FALSE(f.leggi(sql, {}, [&](IstruzionePostgres &, int) { return letta = true; }));
        EXPECT_FALSE(letta);
        bool riuscita = true;
        std::thread filo = f.leggiAParte(
            QStringLiteral("SELECT 1"), {}, {}, [&](IstruzionePostgres &) { return letta = true; }, riuscita);
        if (filo.joinable())
            filo.join();
        EXPECT_FALSE(riuscita);
        EXPECT_FALSE(letta);
    }
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(IstruzioniFallite(), fallite);
    EXPECT_FALSE(db.ultimoErrore().presente());
    EXPECT_EQ(stato(), atteso);
    EXPECT_TRUE(chiuse());
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(Invariante);
