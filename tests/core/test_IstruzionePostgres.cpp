#include "core/db/IstruzionePostgres.h"
#include "core/db/AggiornamentoPostgres.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/RiscritturaPostgres.h"
#include "core/db/TransazioneAzienda.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QSqlRecord>

#include <iterator>

namespace {

class IstruzionePostgresTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != MotoreDb::Postgres)
            GTEST_SKIP() << "libpq serves PostgreSQL companies only";
        ASSERT_TRUE(IstruzionePostgres::disponibile(db));
    }

    bool riga(qint64 numero,
              const QVariant &articolo,
              const QVariant &descrizione,
              const QVariant &quantita,
              const QVariant &importo,
              const QVariant &data)
    {
        return inserisciRiga(db,
                             QStringLiteral("Movimenti Magazzino"),
                             {{QStringLiteral("Numero Movimento"), numero},
                              {QStringLiteral("Numero Riga"), 0},
                              {QStringLiteral("Codice Articolo"), articolo},
                              {QStringLiteral("Descrizione Articolo"), descrizione},
                              {QStringLiteral("Quantità"), quantita},
                              {QStringLiteral("IMPORTO"), importo},
                              {QStringLiteral("Data Registrazione"), data}});
    }
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(IstruzionePostgresTest);

// Texts COPY must escape or could mistake for its own marks, and values of every kind.
const QString TestiDifficili[] = {
    QStringLiteral("a\tb"),
    QStringLiteral("riga\nnuova\r"),
    QStringLiteral("barra \\ e \\N"),
    QStringLiteral("\\N"),
    QStringLiteral(""),
    QStringLiteral("CITTÀ l'\"unica\""),
    QStringLiteral("? e $1"),
};

// As many doubles, each to come back bit for bit: thirds, the smallest and largest, huge integers.
const double DoppiDifficili[]
    = {0.1, 1.0 / 3, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -123456789.12345678, 9007199254740991.0};
static_assert(std::size(DoppiDifficili) == std::size(TestiDifficili));

// Every column read through libpq gives what Query gives: Null, texts, numbers, amounts, dates.
TEST_P(IstruzionePostgresTest, ValuesReadAsQueryGivesThem)
{
    qint64 n = 0;
    for (const QString &t : TestiDifficili)
        ASSERT_TRUE(riga(++n, t, QVariant(), 2.5, QVariant::fromValue(Valuta::daGrezzo(123456)), QDate(2024, 2, 29)));
    ASSERT_TRUE(
        riga(++n, QStringLiteral("X"), QStringLiteral(""), 1e-9, QVariant::fromValue(Valuta::daIntero(-7)), QVariant()));
    ASSERT_TRUE(riga(++n,
                     QStringLiteral("Y"),
                     QStringLiteral("d"),
                     -0.1,
                     QVariant(),
                     QDateTime(QDate(1999, 12, 31), QTime(13, 5, 7))));

    const QString sql = QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" ORDER BY \"Numero Movimento\"");
    // Qt's rows first: a read through libpq waits for the connection to be free.
    QList<QVariantList> attese;
    QStringList nomi;
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, {}));
        for (int c = 0; c < q.qt().record().count(); ++c)
            nomi << q.qt().record().fieldName(c);
        while (q.next()) {
            QVariantList r;
            for (int c = 0; c < q.qt().record().count(); ++c)
                r << q.valore(c);
            attese << r;
        }
    }
    ASSERT_EQ(attese.size(), int(n));
    // The same from a queue's answer, held whole.
    {
        FilaPostgres f(db);
        const int voce = f.aggiungi(sql, {});
        ASSERT_TRUE(f.esegui());
        IstruzionePostgres &h = f.risultato(voce);
        for (int riga = 0; riga < attese.size(); ++riga) {
            ASSERT_TRUE(h.passo());
            ASSERT_EQ(h.colonne(), attese.at(riga).size());
            for (int c = 0; c < h.colonne(); ++c) {
                const QVariant &q = attese.at(riga).at(c);
                EXPECT_EQ(h.valore(c).typeId(), q.typeId()) << riga << ' ' << c;
                EXPECT_EQ(h.nullo(c), q.isNull()) << riga << ' ' << c;
                if (!q.isNull()) {
                    EXPECT_EQ(h.valore(c), q) << riga << ' ' << c;
                }
            }
        }
        EXPECT_FALSE(h.passo());
    }
    IstruzionePostgres p(db, sql);
    // By name too, as the program writes the names and as the server folds them.
    const RigaPostgresPerNome perNome(p);
    for (int riga = 0; riga < attese.size(); ++riga) {
        ASSERT_TRUE(p.passo()) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_EQ(p.colonne(), attese.at(riga).size());
        for (int c = 0; c < p.colonne(); ++c) {
            const QVariant &q = attese.at(riga).at(c);
            EXPECT_EQ(perNome.posizione(nomi.at(c).toUpper()), c);
            EXPECT_EQ(perNome.valore(nomi.at(c)), p.valore(c)) << riga << ' ' << c;
            EXPECT_EQ(p.nullo(c), q.isNull()) << riga << ' ' << c;
            EXPECT_EQ(p.valore(c).isNull(), q.isNull()) << riga << ' ' << c;
            EXPECT_EQ(p.valore(c).typeId(), q.typeId()) << riga << ' ' << c;
            if (!q.isNull()) {
                EXPECT_EQ(p.valore(c), q) << riga << ' ' << c;
            }
        }
    }
    EXPECT_EQ(perNome.testo(QStringLiteral("Codice Articolo")), QStringLiteral("Y"));
    EXPECT_EQ(perNome.numero(QStringLiteral("Quantità")), -0.1);
    EXPECT_EQ(perNome.data(QStringLiteral("Data Registrazione")), QDateTime(QDate(1999, 12, 31), QTime(13, 5, 7)));
    EXPECT_TRUE(perNome.valuta(QStringLiteral("IMPORTO")).zero());
    EXPECT_EQ(perNome.posizione(QStringLiteral("Nessuna colonna")), -1);
    EXPECT_FALSE(p.passo());
    EXPECT_FALSE(p.fallita());

    IstruzionePostgres t(db,
                         QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"IMPORTO\", "
                                        "\"Data Registrazione\", \"Quantità\" FROM \"Movimenti Magazzino\" WHERE "
                                        "\"Numero Movimento\" > ? ORDER BY \"Numero Movimento\""));
    t.bindIntero(0, n - 2);
    ASSERT_TRUE(t.passo());
    EXPECT_EQ(t.testo(0), QStringLiteral("X"));
    EXPECT_EQ(t.utf8(0), QByteArrayView("X"));
    EXPECT_FALSE(t.testo(1).isNull());
    EXPECT_TRUE(t.testo(1).isEmpty());
    EXPECT_EQ(t.tipo(2), IstruzionePostgres::TipoIntero);
    EXPECT_EQ(t.intero(2), -70000);
    EXPECT_EQ(t.tipo(3), IstruzionePostgres::TipoNullo);
    EXPECT_FALSE(t.data(3).isValid());
    EXPECT_EQ(t.tipo(4), IstruzionePostgres::TipoDecimale);
    EXPECT_EQ(t.numero(4), 1e-9);
    ASSERT_TRUE(t.passo());
    EXPECT_TRUE(t.nullo(2));
    EXPECT_EQ(t.intero(2), 0);
    EXPECT_EQ(t.data(3), QDate(1999, 12, 31));
    EXPECT_EQ(t.numero(4), -0.1);
    EXPECT_FALSE(t.passo());
}

// Placeholders are numbered outside literals and quoted names only; texts compare as the
// program compares them (citext); reset() runs the statement again with new values.
TEST_P(IstruzionePostgresTest, BoundValuesAndRunsAgain)
{
    ASSERT_TRUE(riga(1, QStringLiteral("CITTÀ"), QStringLiteral("uno"), 1, QVariant(), QVariant()));
    ASSERT_TRUE(riga(2, QStringLiteral("? e $1"), QStringLiteral("due"), 1, QVariant(), QVariant()));
    IstruzionePostgres s(db,
                         QStringLiteral("SELECT '?''?', \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE "
                                        "\"Codice Articolo\" = ?"));
    const struct
    {
        const char *cercato;
        qint64 trovato; // 0: none
    } casi[] = {{"città", 1}, {"? E $1", 2}, {"citta", 0}};
    for (const auto &c : casi) {
        s.bindTesto(0, QString::fromUtf8(c.cercato));
        if (c.trovato) {
            ASSERT_TRUE(s.passo()) << c.cercato << db.ultimoErrore().descrizione.toStdString();
            EXPECT_EQ(s.testo(0), QStringLiteral("?'?"));
            EXPECT_EQ(s.intero(1), c.trovato) << c.cercato;
        }
        EXPECT_FALSE(s.passo()) << c.cercato;
        EXPECT_FALSE(s.fallita()) << c.cercato;
        s.reset();
    }
    // Leaving a read half-way frees the connection for Qt's driver.
    IstruzionePostgres tutte(db, QStringLiteral("SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\""));
    ASSERT_TRUE(tutte.passo());
    tutte.reset();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 2);
}

// Rows read by blocks give what a row at a time gives, across blocks and with bound values; a
// read left half-way frees the connection, and one outside a transaction reads a row at a time.
TEST_P(IstruzionePostgresTest, RowsByBlocksAsRowByRow)
{
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(
            riga(i, QStringLiteral("ART%1").arg(i % 3), QStringLiteral("r%1").arg(i), i, QVariant(), QVariant()));
    const QString sql = QStringLiteral("SELECT \"Numero Movimento\", \"Descrizione Articolo\" FROM \"Movimenti "
                                       "Magazzino\" WHERE \"Numero Movimento\" >= ? ORDER BY 1");
    // `blocco` -1: the rows in one result.
    const auto leggi = [&](int blocco, int primo) {
        IstruzionePostgres q(db);
        if (blocco < 0)
            q.intera();
        else
            q.perBlocchi(blocco);
        EXPECT_TRUE(q.prepara(sql));
        q.bindIntero(0, primo);
        QStringList letti;
        while (q.passo())
            letti << QString::number(q.intero(0)) + q.testo(1);
        EXPECT_FALSE(q.fallita()) << db.ultimoErrore().descrizione.toStdString();
        return letti;
    };
    const QStringList attese = leggi(0, 2);
    ASSERT_EQ(attese.size(), 6);
    EXPECT_EQ(leggi(-1, 2), attese);
    EXPECT_TRUE(leggi(-1, 99).isEmpty());
    {
        // Left half read, then run again with other values: the rest is dropped.
        IstruzionePostgres q(db);
        q.intera();
        ASSERT_TRUE(q.prepara(sql));
        q.bindIntero(0, 1);
        ASSERT_TRUE(q.passo());
        EXPECT_EQ(q.intero(0), 1);
        q.reset();
        q.bindIntero(0, 7);
        ASSERT_TRUE(q.passo());
        EXPECT_EQ(q.testo(1), QStringLiteral("r7"));
        EXPECT_FALSE(q.passo());
        EXPECT_FALSE(q.fallita());
    }
    {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(tr.valida());
        for (const int blocco : {1, 2, 6, 100, -1})
            EXPECT_EQ(leggi(blocco, 2), attese) << blocco;
        // A block a fetch: the six rows one by one and the empty block that ends them.
        const quint64 prima = IstruzioniEseguite();
        EXPECT_EQ(leggi(1, 2), attese);
        EXPECT_GE(IstruzioniEseguite() - prima, 7u);
        EXPECT_TRUE(leggi(3, 99).isEmpty());
        IstruzionePostgres meta(db);
        meta.perBlocchi(2);
        ASSERT_TRUE(meta.prepara(sql));
        meta.bindIntero(0, 1);
        ASSERT_TRUE(meta.passo());
        ASSERT_TRUE(meta.passo());
        ASSERT_TRUE(meta.passo());
        meta.reset();
        EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 7);
        EXPECT_TRUE(tr.commit());
    }
    EXPECT_EQ(leggi(2, 2), attese);
}

TEST_P(IstruzionePostgresTest, FailuresAreRecordedAndWriteNothing)
{
    IstruzionePostgres manca(db, QStringLiteral("SELECT * FROM \"Tabella Assente\""));
    EXPECT_FALSE(manca.passo());
    EXPECT_TRUE(manca.fallita());
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::TabellaInesistente);

    db.azzeraErrore();
    IstruzionePostgres nul(db,
                           QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                                          "\"Codice Articolo\") VALUES (1, 0, ?)"));
    nul.bindTesto(0, QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_FALSE(nul.esegui());
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ValoreNonValido);
    EXPECT_TRUE(db.ultimoErrore().descrizione.startsWith(QStringLiteral("Il campo \"Codice Articolo\" contiene")))
        << db.ultimoErrore().descrizione.toStdString();

    db.azzeraErrore();
    CopiaPostgres c(db,
                    QStringLiteral("Movimenti Magazzino"),
                    {QStringLiteral("Numero Movimento"),
                     QStringLiteral("Numero Riga"),
                     QStringLiteral("Codice Articolo")});
    c.intero(1);
    c.intero(0);
    c.testo(QStringLiteral("buono"));
    c.fineRiga();
    c.intero(2);
    c.intero(0);
    c.testo(QStringLiteral("a") + QChar(0));
    c.fineRiga();
    EXPECT_FALSE(c.chiudi());
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ValoreNonValido);
    EXPECT_TRUE(db.ultimoErrore().descrizione.startsWith(QStringLiteral("Il campo \"Codice Articolo\" contiene")))
        << db.ultimoErrore().descrizione.toStdString();

    db.azzeraErrore();
    CopiaPostgres doppia(db,
                         QStringLiteral("Movimenti Magazzino"),
                         {QStringLiteral("Numero Movimento"), QStringLiteral("Numero Riga")});
    for (int i = 0; i < 2; ++i) {
        doppia.intero(5);
        doppia.intero(0);
        doppia.fineRiga();
    }
    EXPECT_FALSE(doppia.chiudi());
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0);
}

// A statement started and left to the server while the caller works: its result is taken by
// esegui(), a failure as well, and the connection serves again afterwards.
TEST_P(IstruzionePostgresTest, StartedStatementEndsWhenItsResultIsTaken)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(riga(i, QStringLiteral("A%1").arg(i), {}, i, {}, {}));
    const QString copia = QStringLiteral(
        "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\") SELECT "
        "\"Numero Movimento\" + ?, 0, \"Codice Articolo\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" <= "
        "3");
    {
        TransazioneAzienda tr(db);
        IstruzionePostgres q(db, copia);
        q.bindIntero(0, 10);
        ASSERT_TRUE(q.avvia());
        ASSERT_TRUE(q.avvia()); // started once only
        ASSERT_TRUE(q.esegui());
        EXPECT_EQ(q.righeInteressate(), 3);
        EXPECT_TRUE(tr.commit());
    }
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT \"Numero Movimento\", \"Codice Articolo\" FROM \"Movimenti "
                                        "Magazzino\" WHERE \"Numero Movimento\" > 10 ORDER BY 1"),
                         {},
                         {QStringLiteral("Numero Movimento"), QStringLiteral("Codice Articolo")}),
              (QStringList{"11/A1", "12/A2", "13/A3"}));

    // The same rows again break the unique key: the failure comes with the result.
    IstruzionePostgres doppia(db, copia);
    doppia.bindIntero(0, 10);
    ASSERT_TRUE(doppia.avvia());
    EXPECT_FALSE(doppia.esegui());
    EXPECT_TRUE(doppia.fallita());
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
    EXPECT_FALSE(doppia.avvia());
    db.azzeraErrore();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 6);
}

// COPY writes what bound INSERTs write, marks and escapes included, inside the transaction.
TEST_P(IstruzionePostgresTest, CopyWritesWhatQueryWrites)
{
    {
        TransazioneAzienda tr(db);
        CopiaPostgres c(db,
                        QStringLiteral("Movimenti Magazzino"),
                        {QStringLiteral("Numero Movimento"),
                         QStringLiteral("Numero Riga"),
                         QStringLiteral("Codice Articolo"),
                         QStringLiteral("Descrizione Articolo"),
                         QStringLiteral("Quantità"),
                         QStringLiteral("IMPORTO"),
                         QStringLiteral("Data Registrazione")});
        qint64 n = 0;
        for (const QString &t : TestiDifficili) {
            c.numero(100000.0 * double(++n)); // a whole double into an integer column
            c.intero(0);
            c.testo(t);
            c.testo(QString());
            c.numero(DoppiDifficili[n - 1]);
            c.valore(QVariant::fromValue(Valuta::daGrezzo(-12345)));
            c.data(QDate(2024, 2, 29));
            c.fineRiga();
        }
        ASSERT_TRUE(c.chiudi()) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(tr.commit());
    }
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Quantità\", \"IMPORTO\", "
                                "\"Data Registrazione\", \"Numero Movimento\" FROM \"Movimenti Magazzino\" ORDER BY "
                                "\"Numero Movimento\""),
                 {}));
    qint64 n = 0;
    for (const QString &t : TestiDifficili) {
        ASSERT_TRUE(q.next());
        ++n;
        EXPECT_EQ(q.valore(0).toString(), t);
        EXPECT_FALSE(q.valore(0).isNull());
        EXPECT_TRUE(q.valore(1).isNull());
        EXPECT_EQ(q.valore(2).toDouble(), DoppiDifficili[n - 1]);
        EXPECT_EQ(Valuta::daDb(q.valore(3)), Valuta::daGrezzo(-12345));
        EXPECT_EQ(q.data(QStringLiteral("Data Registrazione")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        EXPECT_EQ(q.valore(5).toLongLong(), 100000 * n);
    }
    EXPECT_FALSE(q.next());

    // Rolled back with the transaction it ran in.
    {
        TransazioneAzienda tr(db);
        CopiaPostgres c(db,
                        QStringLiteral("Movimenti Magazzino"),
                        {QStringLiteral("Numero Movimento"), QStringLiteral("Numero Riga")});
        c.intero(100);
        c.intero(0);
        c.fineRiga();
        ASSERT_TRUE(c.chiudi());
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), int(n));
}

// Rows sent while they are written: all stored when the server takes them; a key twice or a NUL
// after the first pieces have gone stores none, says why, and the savepoint undone the
// transaction serves again.
TEST_P(IstruzionePostgresTest, RowsSentWhileWrittenStoreAllOrNone)
{
    constexpr int Righe = 5000; // several pieces
    enum class Guasto { Nessuno, ChiaveDoppia, Nul };
    const struct
    {
        Guasto guasto;
        ErroreDb::Numero errore;
    } casi[] = {{Guasto::Nessuno, ErroreDb::Nessuno},
                {Guasto::ChiaveDoppia, ErroreDb::ChiaveDuplicata},
                {Guasto::Nul, ErroreDb::ValoreNonValido}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(int(caso.guasto));
        TransazioneAzienda tr(db);
        ASSERT_TRUE(db.iniziaTransazione());
        db.azzeraErrore();
        {
            CopiaPostgres c(db,
                            QStringLiteral("Movimenti Magazzino"),
                            {QStringLiteral("Numero Movimento"),
                             QStringLiteral("Numero Riga"),
                             QStringLiteral("Codice Articolo"),
                             QStringLiteral("Descrizione Articolo")});
            c.inviaMentreScrive();
            for (int i = 1; i <= Righe; ++i) {
                const bool ultima = i == Righe;
                c.intero(ultima && caso.guasto == Guasto::ChiaveDoppia ? 1 : i);
                c.intero(0);
                c.testo(QStringLiteral("ART%1").arg(i));
                c.testo(ultima && caso.guasto == Guasto::Nul ? QStringLiteral("a") + QChar(0)
                                                             : QStringLiteral("Riga di prova numero %1").arg(i));
                c.fineRiga();
            }
            EXPECT_EQ(c.chiudi(), caso.guasto == Guasto::Nessuno);
        }
        EXPECT_EQ(db.ultimoErrore().numero, caso.errore) << db.ultimoErrore().descrizione.toStdString();
        if (caso.guasto == Guasto::Nessuno) {
            ASSERT_TRUE(db.confermaTransazione());
            EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), Righe);
        } else {
            ASSERT_TRUE(db.annullaTransazione());
            db.azzeraErrore();
            EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0);
        }
        // Rolled back with the outer transaction: each case starts empty.
    }
}

// Rows whose end is sent and whose answer is taken later (started early or not): the answer
// asked for tells as chiudi() would; a statement run before it, or the copy dropped unasked,
// takes it first, and a failure taken that way leaves the transaction to be rolled back only,
// never a commit that stores nothing and says it did.
TEST_P(IstruzionePostgresTest, RowsAnsweredLaterFailOrStoreAsWhenWaitedFor)
{
    enum class Presa { Esito, Istruzione, Distruttore };
    for (const bool avviata : {false, true}) {
        for (const bool doppia : {false, true}) {
            for (const Presa presa : {Presa::Esito, Presa::Istruzione, Presa::Distruttore}) {
                SCOPED_TRACE(QStringLiteral("avviata %1, doppia %2, presa %3")
                                 .arg(avviata)
                                 .arg(doppia)
                                 .arg(int(presa))
                                 .toStdString());
                ASSERT_TRUE(db.iniziaTransazione());
                db.azzeraErrore();
                {
                    CopiaPostgres c(db,
                                    QStringLiteral("Movimenti Magazzino"),
                                    {QStringLiteral("Numero Movimento"),
                                     QStringLiteral("Numero Riga"),
                                     QStringLiteral("Codice Articolo")});
                    if (avviata)
                        c.avvia();
                    for (int i = 1; i <= 3; ++i) {
                        c.intero(doppia && i == 3 ? 1 : i);
                        c.intero(0);
                        c.testo(QStringLiteral("ART%1").arg(i));
                        c.fineRiga();
                    }
                    c.spedisci();
                    EXPECT_TRUE(c.inAttesa());
                    if (presa == Presa::Esito) {
                        EXPECT_EQ(c.esito(), !doppia);
                    }
                    if (presa == Presa::Istruzione) {
                        Query q(db);
                        const bool letta = q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""), {});
                        EXPECT_EQ(letta, !doppia);
                        EXPECT_FALSE(c.inAttesa());
                        EXPECT_EQ(c.esito(), !doppia);
                    }
                }
                if (doppia && presa == Presa::Esito) {
                    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
                    EXPECT_TRUE(db.annullaTransazione());
                } else {
                    // Unasked, the commit alone is left to tell.
                    EXPECT_EQ(db.confermaTransazione(), !doppia);
                }
                db.azzeraErrore();
                EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), doppia ? 0 : 3);
                // The connection serves again, and each case starts empty.
                Query pulizia(db);
                EXPECT_TRUE(pulizia.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
            }
        }
    }
}

// Statements sent together run in order inside the caller's transaction and give their counts.
// When the n-th fails (on the server, refused before it is sent, or by a test's fault) those
// before it ran and none after it; the failure is the one Query records for that statement; the
// transaction rolls back whole and the connection serves Qt's driver and libpq again.
TEST_P(IstruzionePostgresTest, QueuedStatementsRunInOrderUntilTheFirstFailure)
{
    ASSERT_TRUE(riga(1, QStringLiteral("A"), QStringLiteral("uno"), 1, QVariant(), QVariant()));
    const QString inserisci = QStringLiteral(
        "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\") "
        "VALUES (?, 0, ?)");
    const QString aggiorna = QStringLiteral(
        "UPDATE \"Movimenti Magazzino\" SET \"Descrizione Articolo\" = ? WHERE \"Numero Movimento\" >= ?");
    {
        TransazioneAzienda tr(db);
        FilaPostgres f(db);
        const quint64 prima = IstruzioniEseguite();
        EXPECT_EQ(f.aggiungi(inserisci, {2, QStringLiteral("B")}), 0);
        f.aggiungi(aggiorna, {QStringLiteral("due"), 1});
        // A read sees what the statements before it wrote.
        const int letti = f.aggiungi(QStringLiteral("SELECT \"Numero Movimento\", \"Descrizione Articolo\", "
                                                    "\"Data Registrazione\" FROM \"Movimenti Magazzino\" WHERE "
                                                    "\"Numero Movimento\" >= ? ORDER BY \"Numero Movimento\""),
                                     {1});
        f.aggiungi(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?"), {99});
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(IstruzioniEseguite() - prima, 4u);
        EXPECT_EQ(f.fallita(), -1);
        EXPECT_EQ(f.righeInteressate(0), 1);
        EXPECT_EQ(f.righeInteressate(1), 2);
        EXPECT_EQ(f.righeInteressate(letti), 2);
        EXPECT_EQ(f.righeInteressate(3), 0);
        EXPECT_EQ(f.quante(), 0);
        // Its rows are read from what came back, as a statement of its own reads them.
        IstruzionePostgres &r = f.risultato(letti);
        QStringList lette;
        while (r.passo()) {
            lette << QStringLiteral("%1 %2 %3").arg(r.intero(0)).arg(r.testo(1)).arg(r.nullo(2) ? 1 : 0);
            EXPECT_EQ(r.nomeColonna(1), QStringLiteral("descrizione articolo"));
        }
        EXPECT_EQ(lette, QStringList({QStringLiteral("1 due 1"), QStringLiteral("2 due 1")}));
        EXPECT_FALSE(r.passo());
        EXPECT_FALSE(f.risultato(0).passo());
        EXPECT_EQ(IstruzioniEseguite() - prima, 4u);
        ASSERT_TRUE(tr.commit());
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Descrizione Articolo\" = 'due'")),
              2);
    {
        // A read streamed just before leaves libpq in single-row mode for the queue's first
        // statement: its rows come all the same.
        IstruzionePostgres p(db, QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""));
        ASSERT_TRUE(p.passo());
        EXPECT_FALSE(p.passo());
        FilaPostgres f(db);
        const int numeri
            = f.aggiungi(QStringLiteral(
                             "SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\" ORDER BY \"Numero Movimento\""),
                         {});
        const int conta = f.aggiungi(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""), {});
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        QList<qint64> letti;
        while (f.risultato(numeri).passo())
            letti << f.risultato(numeri).intero(0);
        EXPECT_EQ(letti, QList<qint64>({1, 2}));
        ASSERT_TRUE(f.risultato(conta).passo());
        EXPECT_EQ(f.risultato(conta).intero(0), 2);
    }

    enum Guasto { SulServer, TestoConNul, DiProva };
    for (const Guasto g : {SulServer, TestoConNul, DiProva}) {
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(testing::Message() << int(g) << ' ' << n);
            // Statement k adds movement 10 + k; the n-th fails instead.
            const auto valori = [&](int k) -> QVariantList {
                if (k != n || g == DiProva)
                    return {10 + k, QStringLiteral("N")};
                if (g == SulServer)
                    return {2, QStringLiteral("doppio")}; // movement 2 is stored already
                return {10 + k, QStringLiteral("a") + QChar(0)};
            };
            // What Query records for the same statement alone.
            ErroreDb atteso;
            if (g != DiProva) {
                TransazioneAzienda tr(db);
                Query q(db);
                EXPECT_FALSE(q.esegui(inserisci, valori(n)));
                atteso = db.ultimoErrore();
            }
            db.azzeraErrore();
            int contate = 0;
            {
                TransazioneAzienda tr(db);
                FilaPostgres f(db);
                for (int k = 0; k < 4; ++k)
                    f.aggiungi(inserisci, valori(k));
                const int conta = f.aggiungi(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""), {});
                if (g == DiProva)
                    ImpostaGuastoDiProva([&](const QString &) { return contate++ == n; });
                EXPECT_FALSE(f.esegui());
                ImpostaGuastoDiProva({});
                EXPECT_EQ(f.fallita(), n);
                // What did not run has no rows, and is never sent afterwards.
                const quint64 eseguite = IstruzioniEseguite();
                EXPECT_FALSE(f.risultato(conta).passo());
                EXPECT_EQ(f.righeInteressate(conta), 0);
                EXPECT_EQ(IstruzioniEseguite(), eseguite);
                if (g == DiProva) {
                    // Nothing failed on the server: the statements before the n-th are there.
                    EXPECT_EQ(contaRighe(db,
                                         QStringLiteral("Movimenti Magazzino"),
                                         QStringLiteral("\"Codice Articolo\" = 'N'")),
                              n);
                    EXPECT_TRUE(db.ultimoErrore().descrizione.startsWith(QStringLiteral("Guasto di prova")));
                } else {
                    EXPECT_EQ(db.ultimoErrore().numero, atteso.numero);
                    EXPECT_EQ(db.ultimoErrore().descrizione, atteso.descrizione);
                }
            }
            EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 2);
            IstruzionePostgres p(db, QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""));
            ASSERT_TRUE(p.passo());
            EXPECT_EQ(p.intero(0), 2);
            p.reset();
        }
    }
}

// A queue's kept statements are prepared once on the server and serve again: after a rolled-back
// transaction, after a queue that failed before reaching them (never prepared then), and after
// the table changed (a read of every column gives the new one). The server keeps a bounded
// number of them for the connection.
TEST_P(IstruzionePostgresTest, QueuedStatementsServeAgainAfterFailuresAndSchemaChanges)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Fila\" (\"A\" INTEGER)")));
    const QString inserisci = QStringLiteral("INSERT INTO \"Prova Fila\" (\"A\") VALUES (?)");
    const QString leggi = QStringLiteral("SELECT * FROM \"Prova Fila\" ORDER BY \"A\"");
    const QString manca = QStringLiteral("SELECT \"Manca\" FROM \"Prova Fila\" WHERE \"A\" = ?");
    const auto preparateSulServer = [&] {
        IstruzionePostgres q(db,
                             QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE "
                                            "'corvella\\_fila\\_%'"));
        return q.passo() ? q.intero(0) : -1;
    };
    // What each queue read, "columns: values".
    const auto letto = [](IstruzionePostgres &r) {
        QStringList valori;
        int colonne = 0;
        while (r.passo()) {
            colonne = r.colonne();
            valori << r.testo(colonne - 1);
        }
        return QStringLiteral("%1: %2").arg(colonne).arg(valori.join(u','));
    };

    // A statement the server refuses at once fails as Query fails it alone; the one after it in
    // the queue never ran, nor was prepared, and runs in the next queue.
    ErroreDb atteso;
    {
        TransazioneAzienda tr(db);
        Query q(db);
        EXPECT_FALSE(q.esegui(manca, {1}));
        atteso = db.ultimoErrore();
    }
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        db.azzeraErrore();
        TransazioneAzienda tr(db);
        FilaPostgres f(db);
        f.aggiungi(manca, {1}, true);
        f.aggiungi(inserisci, {7}, true);
        EXPECT_FALSE(f.esegui());
        EXPECT_EQ(f.fallita(), 0);
        EXPECT_EQ(db.ultimoErrore().numero, atteso.numero);
        // The same words; the server's pointer into the text differs, Qt's driver sending it
        // inside a PREPARE.
        const auto parole = [](const ErroreDb &e) {
            const QStringList righe = e.descrizione.split(u'\n');
            return (righe.mid(0, 2) + righe.mid(righe.size() - 1)).join(u'\n').toStdString();
        };
        EXPECT_EQ(parole(db.ultimoErrore()), parole(atteso));
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Prova Fila")), 0);
    // Written in a transaction that rolls back, then again in one that commits.
    for (const bool conferma : {false, true}) {
        SCOPED_TRACE(conferma);
        TransazioneAzienda tr(db);
        FilaPostgres f(db);
        f.aggiungi(inserisci, {1}, true);
        f.aggiungi(inserisci, {2}, true);
        const int r = f.aggiungi(leggi, {}, true);
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(letto(f.risultato(r)), QStringLiteral("1: 1,2"));
        if (conferma) {
            ASSERT_TRUE(tr.commit());
        }
    }
    const qint64 preparate = preparateSulServer();
    {
        FilaPostgres f(db);
        f.aggiungi(inserisci, {3}, true);
        const int r = f.aggiungi(leggi, {}, true);
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(letto(f.risultato(r)), QStringLiteral("1: 1,2,3"));
    }
    EXPECT_EQ(preparateSulServer(), preparate);
    {
        // One not kept is planned at every run, for the table as it stands: never prepared.
        FilaPostgres f(db);
        const int r = f.aggiungi(QStringLiteral("SELECT COUNT(*) FROM \"Prova Fila\" WHERE \"A\" >= ?"), {2});
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(f.risultato(r).passo());
        EXPECT_EQ(f.risultato(r).intero(0), 2);
    }
    EXPECT_EQ(preparateSulServer(), preparate);
    // The table gains a column: the same read gives it.
    ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Prova Fila\" ADD COLUMN \"B\" INTEGER DEFAULT 5")));
    {
        FilaPostgres f(db);
        const int r = f.aggiungi(leggi, {}, true);
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(letto(f.risultato(r)), QStringLiteral("2: 5,5,5"));
    }
    // Many different statements: the server keeps no more than a bounded number.
    for (int i = 0; i < 300; ++i) {
        FilaPostgres f(db);
        const int r = f.aggiungi(QStringLiteral("SELECT ? + %1").arg(i), {1}, true);
        ASSERT_TRUE(f.esegui()) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(f.risultato(r).passo());
        ASSERT_EQ(f.risultato(r).intero(0), i + 1);
    }
    EXPECT_LE(preparateSulServer(), 200);
}

// A set-based update or delete touches the rows one statement per key would: keys compared
// without case, fixed assignments applied, other rows untouched.
TEST_P(IstruzionePostgresTest, SetBasedUpdateAndDeleteMatchOneStatementPerKey)
{
    for (const char *d : {"01", "02"})
        for (const char *a : {"ALFA", "Beta", "gamma"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Contabile Articoli"),
                                      {{QStringLiteral("Deposito"), QString::fromLatin1(d)},
                                       {QStringLiteral("Codice Articolo"), QString::fromLatin1(a)},
                                       {QStringLiteral("Lotto"), QStringLiteral("")},
                                       {QStringLiteral("Quantità Carichi"), 1.0},
                                       {QStringLiteral("hWnd"), 7}}));
    TransazioneAzienda tr(db);
    const QStringList chiavi = {QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")};
    AggiornamentoPostgres agg(db,
                              QStringLiteral("Contabile Articoli"),
                              chiavi,
                              {QStringLiteral("Quantità Carichi"), QStringLiteral("Data Ultimo Acquisto")},
                              {QStringLiteral("\"hWnd\" = NULL")});
    const struct
    {
        const char *deposito, *articolo;
        double quantita;
    } aggiornate[] = {{"01", "alfa", 5}, {"02", "BETA", 6}, {"03", "ALFA", 9}};
    for (const auto &r : aggiornate) {
        agg.righe().numero(r.quantita);
        agg.righe().data(QDate(2024, 5, 1));
        agg.righe().testo(QString::fromLatin1(r.deposito));
        agg.righe().testo(QString::fromLatin1(r.articolo));
        agg.righe().testo(QStringLiteral(""));
        agg.righe().fineRiga();
    }
    ASSERT_TRUE(agg.applica()) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_EQ(agg.righeInteressate(), 2);
    AggiornamentoPostgres via(db, QStringLiteral("Contabile Articoli"), chiavi, {});
    via.righe().testo(QStringLiteral("01"));
    via.righe().testo(QStringLiteral("GAMMA"));
    via.righe().testo(QStringLiteral(""));
    via.righe().fineRiga();
    ASSERT_TRUE(via.applica());
    ASSERT_TRUE(tr.commit());

    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Carichi\", \"hWnd\", "
                                        "\"Data Ultimo Acquisto\" FROM \"Contabile Articoli\" ORDER BY \"Deposito\", "
                                        "\"Codice Articolo\""),
                         {},
                         {QStringLiteral("Deposito"),
                          QStringLiteral("Codice Articolo"),
                          QStringLiteral("Quantità Carichi"),
                          QStringLiteral("hWnd"),
                          QStringLiteral("Data Ultimo Acquisto")}),
              QStringList({QStringLiteral("01/ALFA/5/0/2024-05-01T00:00:00.000"),
                           QStringLiteral("01/Beta/1/7/"),
                           QStringLiteral("02/ALFA/1/7/"),
                           QStringLiteral("02/Beta/6/0/2024-05-01T00:00:00.000"),
                           QStringLiteral("02/gamma/1/7/")}));
}

// A workstation's rows written anew end exactly as a delete and a copy would leave them: texts
// differing only in case, 0 against -0 and Null against the empty text are rewritten, rows no
// longer written go, new ones come; an identical row is left as it was (not written again), as
// are another workstation's rows. A workstation with no rows gets them all.
TEST_P(IstruzionePostgresTest, RowsWrittenAgainEndAsIfDeletedAndCopied)
{
    const QStringList colonne = {QStringLiteral("ClientName"),
                                 QStringLiteral("Progressivo"),
                                 QStringLiteral("DataInventario"),
                                 QStringLiteral("Deposito"),
                                 QStringLiteral("DesDeposito"),
                                 QStringLiteral("DesValore"),
                                 QStringLiteral("Codice Articolo"),
                                 QStringLiteral("Lotto"),
                                 QStringLiteral("Descrizione Articolo"),
                                 QStringLiteral("Descrizione Articolo 2"),
                                 QStringLiteral("Unità di Misura"),
                                 QStringLiteral("Quantita"),
                                 QStringLiteral("ValoreTotale"),
                                 QStringLiteral("ValoreUnitario"),
                                 QStringLiteral("Note")};
    struct Riga
    {
        int progressivo;
        const char *articolo, *descrizione, *note; // nullptr: Null
        double valore;
    };
    const auto scrivi = [&](const QString &postazione, const QList<Riga> &righe) {
        TransazioneAzienda tr(db);
        RiscritturaPostgres r(db, QStringLiteral("Elaborazioni Inventario"), colonne, postazione);
        const auto testo = [](const char *t) { return t ? QString::fromUtf8(t) : QString(); };
        for (const Riga &x : righe) {
            CopiaPostgres &c = r.righe();
            c.testo(postazione);
            c.intero(x.progressivo);
            c.data(QDate(2024, 12, 31));
            c.testo(QStringLiteral("000001"));
            c.nullo();
            c.nullo();
            c.testo(testo(x.articolo));
            c.nullo();
            c.testo(testo(x.descrizione));
            c.nullo();
            c.nullo();
            c.numero(1.5);
            c.numero(x.valore);
            c.numero(2);
            c.testo(testo(x.note));
            c.fineRiga();
        }
        return r.chiudi() && tr.commit();
    };
    const auto righe = [&](const QString &postazione) {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Progressivo\", \"Codice Articolo\", \"Descrizione Articolo\", "
                              "CAST(\"ValoreTotale\" AS text) AS v, COALESCE(\"Note\", 'Null') AS n FROM "
                              "\"Elaborazioni Inventario\" WHERE \"ClientName\" = ? ORDER BY \"Progressivo\""),
                          {postazione},
                          {QStringLiteral("Progressivo"),
                           QStringLiteral("Codice Articolo"),
                           QStringLiteral("Descrizione Articolo"),
                           QStringLiteral("v"),
                           QStringLiteral("n")});
    };
    // The transaction that last wrote each row of the workstation.
    const auto scritte = [&](const QString &postazione) {
        return righeLette(db,
                          QStringLiteral("SELECT \"Progressivo\", CAST(xmin AS text) AS x FROM \"Elaborazioni "
                                         "Inventario\" WHERE \"ClientName\" = ? ORDER BY \"Progressivo\""),
                          {postazione},
                          {QStringLiteral("Progressivo"), QStringLiteral("x")});
    };

    ASSERT_TRUE(scrivi(QStringLiteral("P2"), {{1, "Z", "Zeta", nullptr, 1}}));
    const QList<Riga> prima = {{1, "A", "Riga", nullptr, 3},
                               {2, "B", "Riga", nullptr, 3},
                               {3, "C", "Riga", nullptr, 0},
                               {4, "D", "Riga", nullptr, 3},
                               {5, "E", "Riga", nullptr, 3}};
    ASSERT_TRUE(scrivi(QStringLiteral("P1"), prima)) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_EQ(righe(QStringLiteral("P1")),
              (QStringList{"1/A/Riga/3/Null",
                           "2/B/Riga/3/Null",
                           "3/C/Riga/0/Null",
                           "4/D/Riga/3/Null",
                           "5/E/Riga/3/Null"}));
    const QStringList altra = scritte(QStringLiteral("P2"));
    const QStringList primaScritte = scritte(QStringLiteral("P1"));

    const QList<Riga> dopo = {{1, "A", "Riga", nullptr, 3}, // the same
                              {2, "B", "RIGA", nullptr, 3}, // case only
                              {3, "C", "Riga", nullptr, -0.0},
                              {4, "D", "Riga", "", 3},        // Null to empty
                              {6, "F", "Nuova", nullptr, 4}}; // 5 gone, 6 new
    ASSERT_TRUE(scrivi(QStringLiteral("P1"), dopo)) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_EQ(righe(QStringLiteral("P1")),
              (QStringList{"1/A/Riga/3/Null", "2/B/RIGA/3/Null", "3/C/Riga/-0/Null", "4/D/Riga/3/", "6/F/Nuova/4/Null"}));
    const QStringList dopoScritte = scritte(QStringLiteral("P1"));
    ASSERT_EQ(dopoScritte.size(), 5);
    EXPECT_EQ(dopoScritte.first(), primaScritte.first());
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(dopoScritte.at(i), primaScritte.at(i)) << i;
    EXPECT_EQ(scritte(QStringLiteral("P2")), altra);
    EXPECT_EQ(righe(QStringLiteral("P2")), QStringList{QStringLiteral("1/Z/Zeta/1/Null")});

    // The same rows again: nothing is written.
    ASSERT_TRUE(scrivi(QStringLiteral("P1"), dopo));
    EXPECT_EQ(scritte(QStringLiteral("P1")), dopoScritte);
    // The workstation's name in another case: a key text differing only in case is written again
    // too, every row under the new spelling.
    ASSERT_TRUE(scrivi(QStringLiteral("p1"), dopo));
    EXPECT_EQ(righe(QStringLiteral("P1")),
              (QStringList{"1/A/Riga/3/Null", "2/B/RIGA/3/Null", "3/C/Riga/-0/Null", "4/D/Riga/3/", "6/F/Nuova/4/Null"}));
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT DISTINCT CAST(\"ClientName\" AS text) AS p FROM \"Elaborazioni "
                                        "Inventario\" WHERE \"ClientName\" = 'P1'"),
                         {},
                         {QStringLiteral("p")}),
              QStringList{QStringLiteral("p1")});
    for (const QString &x : scritte(QStringLiteral("P1")))
        EXPECT_FALSE(dopoScritte.contains(x)) << x.toStdString();
    // None at all: the workstation's rows go.
    ASSERT_TRUE(scrivi(QStringLiteral("P1"), {}));
    EXPECT_TRUE(righe(QStringLiteral("P1")).isEmpty());
    EXPECT_EQ(righe(QStringLiteral("P2")).size(), 1);
}

} // namespace
