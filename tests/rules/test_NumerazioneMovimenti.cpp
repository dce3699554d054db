/*
 * Exercises how warehouse movements are numbered, saved, rewritten, deleted and read back, and how
 * each operation moves the progressive totals of the item. A test usually writes through the rule
 * functions, then checks both the ledger rows in "Movimenti Magazzino" and the totals returned by
 * `numero`, because the two must change together. The connection, the test data helpers and the
 * list of collected warnings come from the base fixture and are shared within a test. The engine
 * is the test parameter, and a few steps branch on it where SQLite and PostgreSQL differ.
 */
#include "ProvaMagazzino.h"

#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/TestoConNul.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"

#include <QSqlRecord>

#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Adds one loading reason, "001", which raises both quantity and value, and one item, "ART". Most
// expected totals below are therefore plain sums of the rows that were saved.
class Numerazione : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        // The base has to run first, since `causale` and `articolo` write through what it
        // prepares.
        ProvaMagazzino::SetUp();
        // A skip or fatal failure inside the base returns from the base function alone, so it must
        // be tested here before more data is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("001"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")}});
        articolo(QStringLiteral("ART"));
    }
    // Saves a one-row movement of amount 10 under a new number and returns that number, or 0 after
    // recording a failure. The check is an EXPECT because GoogleTest's ASSERT macros cannot be
    // used in a function that returns a value.
    qint32 salva(double quantita = 1)
    {
        const auto n = SalvaMovimentoMagazzino(db,
                                               std::nullopt,
                                               {riga(QStringLiteral("001"), QStringLiteral("ART"), quantita, 10)});
        EXPECT_TRUE(n.has_value()) << db.ultimoErrore().descrizione.toStdString();
        return n.value_or(0);
    }
};

TEST_P(Numerazione, NumeriENavigazione)
{
    // Starts at a nonzero value so that the 0 found after a failed lookup is known to have been
    // written by the call.
    qint32 n = 5;
    EXPECT_EQ(GetNuovoNumeroMovimento(db), 1);
    EXPECT_FALSE(GetPrimoNumeroMovimento(db, n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(GetUltimoNumeroMovimento(db, n));
    EXPECT_EQ(salva(), 1);
    EXPECT_EQ(salva(), 2);
    // Opens a gap, leaving numbers 1 and 7. The next save must give 8: numbering follows the
    // highest number in use and does not fill the gap.
    esegui(
        QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero Movimento\" = 7 WHERE \"Numero Movimento\" = 2"));
    EXPECT_EQ(salva(), 8);
    ASSERT_TRUE(GetPrimoNumeroMovimento(db, n));
    EXPECT_EQ(n, 1);
    // `n` is both the starting point and the result. From 1 the next is 7, across the gap, and
    // from 7 the previous is 1; stepping past either end returns false and sets `n` to 0.
    ASSERT_TRUE(GetNumeroMovimentoSuccessivo(db, n));
    EXPECT_EQ(n, 7);
    ASSERT_TRUE(GetNumeroMovimentoPrecedente(db, n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(GetNumeroMovimentoPrecedente(db, n));
    EXPECT_EQ(n, 0);
    n = 8;
    EXPECT_FALSE(GetNumeroMovimentoSuccessivo(db, n));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(GetUltimoNumeroMovimento(db, n));
    EXPECT_EQ(n, 8);
    // Establishes that no ordinary call above warned, so the single warning counted below belongs
    // to the high number.
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // Near the end of the range the number still comes, with the warning.
    esegui(QStringLiteral(
        "UPDATE \"Movimenti Magazzino\" SET \"Numero Movimento\" = 999999998 WHERE \"Numero Movimento\" = 8"));
    EXPECT_EQ(GetNuovoNumeroMovimento(db), 999999999);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Attenzione raggiunto il numero di movimento di magazzino 999.999.999"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Corvella - Eseguire revisione archivi"));
}

// A save that fails after taking its number changes nothing, and the number is not lost.
TEST_P(Numerazione, NessunNumeroPersoAlRollback)
{
    EXPECT_EQ(salva(2), 1);
    {
        // The save inside this block joins the outer transaction. Nothing confirms the guard
        // before its scope ends, so the movement, its number and its effect on the totals all go
        // together.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(tr.valida());
        ASSERT_EQ(salva(3), 2);
        // the outer save fails later: the guard rolls everything back
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 1);
    // The total is 2 and not 5: the quantity 3 added by the undone save is gone too.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("ART")), 2);
    // Number 2 is handed out again, as the rolled back save left no trace of having taken it.
    EXPECT_EQ(salva(4), 2);
}

// The unique key refuses a second row 0 of the same movement: a number can never be shared.
TEST_P(Numerazione, ChiaveUnicaDelMovimento)
{
    // The saved movement already holds row 0, so the copy below collides on movement number and
    // row number together.
    const qint32 n = salva();
    RigaMagazzino doppia = riga(QStringLiteral("001"), QStringLiteral("ART"), 1);
    doppia.numeroMovimento = n;
    doppia.numeroRiga = 0;
    EXPECT_FALSE(InserisciRigaMagazzino(db, doppia));
    // Plain movements without a document share number 0 and an empty series.
    EXPECT_EQ(salva(), n + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero\" = 0")), 2);
}

TEST_P(Numerazione, RiscritturaEdEliminazione)
{
    const qint32 n = salva(5);
    // Passing an existing number rewrites that movement in place and returns the same number. The
    // effect of the old row (quantity 5, value 10) must be withdrawn before the new rows count,
    // giving 2 + 1 = 3 and 4 + 3 = 7. The value is the sum of the row amounts, not quantity times
    // amount.
    ASSERT_EQ(SalvaMovimentoMagazzino(db,
                                      n,
                                      {riga(QStringLiteral("001"), QStringLiteral("ART"), 2, 4),
                                       riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 3)}),
              n);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("ART")), 3);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("ART")), 7);
    const auto righe = LeggiMovimentoMagazzino(db, n);
    ASSERT_EQ(righe.size(), 2);
    // Rows are numbered from 0 in the order given, so the second one is row 1.
    EXPECT_EQ(righe.at(1).numeroRiga, 1);
    EXPECT_EQ(righe.at(1).descrizioneCausale, QStringLiteral("Causale 001"));
    // Deleting also takes the movement's quantity back out of the totals, not just its rows out of
    // the ledger.
    ASSERT_TRUE(EliminaMovimentoMagazzino(db, n));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("ART")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 0);
}

// Rows of one movement with other columns of their own: each value lands in its column, whatever
// the order its row holds them in and whatever the rows before it had.
TEST_P(Numerazione, AltreColonneDiOgniRiga)
{
    const QString libero2 = QStringLiteral("Libero2"), libero3 = QStringLiteral("Libero3");
    QList<RigaMagazzino> righe;
    // Takes the hash by value and moves it into the row, so the table size chosen by the caller,
    // and with it the iteration order, is carried along.
    const auto aggiungi = [&](QVariantHash altri) {
        RigaMagazzino r = riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 1);
        r.altri = std::move(altri);
        righe << r;
    };
    aggiungi({{libero2, QStringLiteral("a0")}, {libero3, QStringLiteral("b0")}});
    // The same columns held in a table of another size, so that they come in another order.
    QVariantHash largo;
    // The iteration order of a QHash depends on its bucket count, so reserving more room can make
    // the same two keys come out in a different order. A writer that bound values by position from
    // the first row would then swap the columns.
    largo.reserve(512);
    largo.insert(libero3, QStringLiteral("b1"));
    largo.insert(libero2, QStringLiteral("a1"));
    aggiungi(largo);
    // Rows with one column, none, and both follow the full ones, so a value left over from an
    // earlier row would show up in the result.
    aggiungi({{libero3, QStringLiteral("b2")}});
    aggiungi({});
    // An empty text must stay an empty text: row 4 reads back as "4|a4|", while row 3, which has
    // no such column, reads as "null".
    aggiungi({{libero2, QStringLiteral("a4")}, {libero3, QStringLiteral("")}});
    const auto n = SalvaMovimentoMagazzino(db, std::nullopt, righe);
    ASSERT_TRUE(n.has_value()) << db.ultimoErrore().descrizione.toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Libero2\", \"Libero3\" FROM \"Movimenti Magazzino\" "
                                        "WHERE \"Numero Movimento\" = ? ORDER BY \"Numero Riga\""),
                         {*n}));
    QStringList letti;
    while (q.next())
        letti << q.testo(QStringLiteral("Numero Riga")) + u'|' + q.testo(libero2) + u'|'
                     + (q.nullo(libero3) ? QStringLiteral("null") : q.testo(libero3));
    EXPECT_EQ(letti,
              (QStringList{QStringLiteral("0|a0|b0"),
                           QStringLiteral("1|a1|b1"),
                           QStringLiteral("2||b2"),
                           QStringLiteral("3||null"),
                           QStringLiteral("4|a4|")}));
}

// A ledger row read straight from the engine (the embedded one's, a server's through libpq) is
// the row Qt's driver reads: Nulls, empty texts, a text where a number belongs (SQLite) and the
// defaults of absent values alike.
TEST_P(Numerazione, RigaLettaDalMotoreComeDaQt)
{
    const bool server = GetParam() == MotoreDb::Postgres;
    // Gives just the key columns, so this row brings out the Nulls and the column defaults.
    esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\") VALUES (1, 0)"));
    // SQLite accepts the text 'abc' in a numeric column, which gives the reader a value it must
    // convert as Qt does. PostgreSQL would refuse it, so a negative fraction is used there.
    esegui(
        QStringLiteral(
            "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Numero\", \"Serie\", \"Flag "
            "Storno\", \"Data Registrazione\", \"Descrizione Articolo\", \"Quantità\", \"moltiplicatore\", \"Cambio\", "
            "\"IMPORTO\", \"Lotto\", \"Stato rigo ordine\", \"Libero1\") VALUES (1, 1, 5, '', 1, '2024-02-29 "
            "00:00:00', "
            "'CITTÀ', %1, NULL, 2.5, 1234500, '0', '', '12.75')")
            .arg(server ? QStringLiteral("-7.125") : QStringLiteral("'abc'")));
    const QString sql = QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" ORDER BY \"Numero Riga\"")
                            .arg(RigaMagazzino::elencoColonne());
    // Qt's rows first: a read through libpq waits for the connection to be free.
    QList<RigaMagazzino> attese;
    {
        // The block destroys the Qt query before the direct statement is opened on the same
        // connection.
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, {}));
        while (q.next())
            attese << RigaMagazzino::daRecord(q.qt().record());
    }
    ASSERT_EQ(attese.size(), 2);
    // Exactly one of the two is built, according to the engine; the conditional expressions below
    // touch that one alone.
    std::optional<IstruzioneNativa> n;
    std::optional<IstruzionePostgres> p;
    if (server)
        p.emplace(db, sql);
    else
        n.emplace(db, sql);
    for (int i = 0; i < attese.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(server ? p->passo() : n->passo());
        const RigaMagazzino &qt = attese.at(i);
        const RigaMagazzino letta = server ? RigaMagazzino::daPostgres(*p) : RigaMagazzino::daNativa(*n);
        EXPECT_EQ(letta.valori(), qt.valori());
        // Checked separately because Qt compares a null QString equal to an empty one, so the
        // comparison of values would not notice the difference.
        EXPECT_EQ(letta.statoRigo.isNull(), qt.statoRigo.isNull());
    }
    // The direct reader must also end where Qt's did, with no extra row.
    EXPECT_FALSE(server ? p->passo() : n->passo());
}

TEST_P(Numerazione, MovimentoAutomatico)
{
    causale(QStringLiteral("002"),
            {{QStringLiteral("Qta Impegnato"), QStringLiteral("-")},
             {QStringLiteral("Valore Impegnato"), QStringLiteral("-")}});
    causale(QStringLiteral("003"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("+")}}, QStringLiteral("M"));
    // The quantity 99 is there to be overridden: the first call passes 10 and that is what must be
    // written, while the second call passes none and uses the 99.
    RigaMagazzino sorgente = riga(QStringLiteral("001"), QStringLiteral("ART"), 99, 0);
    sorgente.tipoDocumento = QStringLiteral("I");
    sorgente.numero = 12;
    sorgente.serie = QStringLiteral("B");
    sorgente.prezzoUnitario = 5;
    sorgente.sconto1 = 10;
    sorgente.sconto2 = 5;
    // A zero exchange rate is stored as 1, as the check on `cambio` below shows.
    sorgente.cambio = 0;
    sorgente.moltiplicatore = 1;
    // Writes one row as movement 40, row 3, taking the document number from the source row but the
    // reason, the document type and the amount from the call's own rules.
    ASSERT_TRUE(
        ScriviMovimentoMagazzino(db, QStringLiteral("Titolo"), sorgente, 40, 3, QStringLiteral("002"), false, 10.0));
    const auto righe = LeggiMovimentoMagazzino(db, 40);
    ASSERT_EQ(righe.size(), 1);
    const RigaMagazzino &r = righe.first();
    // 10 x 5 = 50, less 10% and 5% both of 50.
    EXPECT_EQ(r.importo, Valuta::daTesto(QStringLiteral("42.50")));
    EXPECT_EQ(r.tipoDocumento, QStringLiteral("M"));
    EXPECT_EQ(r.numeroRiga, 3);
    EXPECT_EQ(r.numero, 12);
    EXPECT_EQ(r.cambio, 1);
    EXPECT_EQ(r.note, QStringLiteral("Movim. automatico ripristino impegnato"));
    EXPECT_EQ(r.descrizioneCausale, QStringLiteral("Causale 002"));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("ART")), -10);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Impegnato"), QStringLiteral("ART")), -42.5);

    // A reason that stores nothing: the progressives move, no row is left.
    ASSERT_TRUE(ScriviMovimentoMagazzino(db, QStringLiteral("Titolo"), sorgente, 41, 0, QStringLiteral("003")));
    EXPECT_TRUE(LeggiMovimentoMagazzino(db, 41).isEmpty());
    // From -10, the full source quantity is added this time: -10 + 99 = 89.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("ART")), 89);

    // The link is stored although no movement 77 exists here.
    ASSERT_TRUE(CollegaMovimenti(db, 40, 77));
    EXPECT_EQ(LeggiMovimentoMagazzino(db, 40).first().numeroMovimentoCollegato, 77);
}

// Rows written together (in one COPY on a server) are stored as rows written one at a time; a
// text one of them cannot hold refuses the whole batch, naming the field, before anything is
// written.
TEST_P(Numerazione, RigheInsiemeComeUnaAllaVolta)
{
    // Fills as many kinds of column as possible: dates, flags, a negative amount, fractions and
    // extra columns. The tab, backslash and newline in the description have a meaning of their own
    // in PostgreSQL's COPY text format and must be escaped to survive.
    RigaMagazzino piena = riga(QStringLiteral("001"), QStringLiteral("ART"), 2.5, -10.25, QDate(2024, 2, 29));
    piena.numero = 12;
    piena.serie = QStringLiteral(" B ");
    piena.storno = true;
    piena.dataDocumento = QDate(2024, 3, 1);
    piena.descrizione = QStringLiteral("Tab\tbarra\\ a capo\n à €");
    piena.cambio = 0;
    piena.moltiplicatore = 0.125;
    piena.numeroOrim = 987654321;
    piena.scorporoIva = true;
    piena.statoRigo = QStringLiteral("E");
    piena.altri.insert(QStringLiteral("Libero2"), QStringLiteral("in più"));
    piena.altri.insert(QStringLiteral("Libero3"), QString());
    piena.altri.insert(QStringLiteral("Numero Colli"), 2.5);
    piena.altri.insert(QStringLiteral("Data Evasione"), QDate(2024, 3, 2));
    // The opposite case, with an invalid date and a null state, which must be stored as Null and
    // not as some default text.
    RigaMagazzino vuota = riga(QStringLiteral("001"), QStringLiteral("ART"), 1);
    vuota.descrizione.clear();
    vuota.dataRegistrazione = QDate();
    vuota.statoRigo = QString();
    QList<RigaMagazzino> righe = {piena, vuota, vuota};
    // These insert functions take the numbers from the rows themselves, so each row needs its own
    // row number to avoid a key collision between the two equal rows.
    for (int i = 0; i < righe.size(); ++i) {
        righe[i].numeroMovimento = 50;
        righe[i].numeroRiga = i;
    }
    // Dumps every column of every row as "name=value", writing NULL explicitly so that Null and
    // empty text stay distinct when the two ways of writing are compared.
    const auto memorizzate = [this] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" ORDER BY \"Numero Riga\""), {}));
        QStringList t;
        while (q.next()) {
            const QSqlRecord r = q.qt().record();
            for (int c = 0; c < r.count(); ++c)
                t << r.fieldName(c) + QLatin1Char('=') + (r.isNull(c) ? QStringLiteral("NULL") : r.value(c).toString());
        }
        return t;
    };
    ASSERT_TRUE(InserisciRigheMagazzino(db, righe)) << db.ultimoErrore().descrizione.toStdString();
    const QStringList insieme = memorizzate();
    const auto letta = LeggiMovimentoMagazzino(db, 50);
    ASSERT_EQ(letta.size(), 3);
    // The series " B " comes back without its surrounding blanks.
    EXPECT_EQ(letta.at(0).serie, QStringLiteral("B"));
    EXPECT_EQ(letta.at(0).descrizione, piena.descrizione);
    EXPECT_EQ(letta.at(0).importo, Valuta::daTesto(QStringLiteral("-10.25")));
    EXPECT_EQ(letta.at(0).cambio, 1);
    EXPECT_EQ(letta.at(0).numeroOrim, 987654321);
    EXPECT_FALSE(letta.at(1).dataRegistrazione.isValid());
    EXPECT_TRUE(letta.at(1).statoRigo.isNull());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Libero2\" = 'in più'")), 1);
    // The same keys are inserted again below, so the rows written together must go first.
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));
    for (const auto &r : std::as_const(righe))
        ASSERT_TRUE(InserisciRigaMagazzino(db, r));
    EXPECT_EQ(memorizzate(), insieme);
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));

    // Each case spoils one row in its own way and gives the error number expected for it.
    const struct
    {
        const char *caso;
        std::function<void(RigaMagazzino &)> cambia;
        int errore;
    } casi[] = {
        {"lot too long", [](RigaMagazzino &r) { r.lotto = QString(26, QLatin1Char('L')); }, ErroreDb::ValoreTroppoLungo},
        {"NUL in a description",
         [](RigaMagazzino &r) { r.descrizione = QStringLiteral("a") + QChar(0) + QStringLiteral("b"); },
         ErroreTestoConNul(QStringLiteral("Descrizione Articolo")).numero},
        {"state too long", [](RigaMagazzino &r) { r.statoRigo = QStringLiteral("EE"); }, ErroreDb::ValoreTroppoLungo},
        {"other column too long",
         [](RigaMagazzino &r) { r.altri.insert(QStringLiteral("Libero3"), QString(256, QLatin1Char('x'))); },
         ErroreDb::ValoreTroppoLungo},
    };
    for (const auto &c : casi) {
        // Works on a copy, so each case starts from valid rows and carries one fault alone.
        QList<RigaMagazzino> errate = righe;
        // The bad row is the middle one: a valid row comes before it, so the count of 0 below
        // shows that the earlier row was not written either.
        c.cambia(errate[1]);
        // Clears the previous case's error, so the number read below can come from this case
        // alone.
        db.azzeraErrore();
        EXPECT_FALSE(InserisciRigheMagazzino(db, errate)) << c.caso;
        EXPECT_EQ(db.ultimoErrore().numero, c.errore) << c.caso;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 0) << c.caso;
    }
}

// Two processes save movements on the same item at once: distinct numbers, no lost update.
TEST_P(Numerazione, DueScrittoriInsieme)
{
    constexpr int PerScrittore = 60;
    // Neither a SQLite connection nor a libpq one may be carried across a fork, so the parent
    // closes its own and each process opens a fresh one.
    db.chiudi();
    pid_t figli[2];
    for (int f = 0; f < 2; ++f) {
        figli[f] = fork();
        ASSERT_GE(figli[f], 0);
        if (figli[f] == 0) {
            DatabaseAzienda mio;
            bool ok = mio.apri(parametri());
            for (int i = 0; ok && i < PerScrittore; ++i)
                ok = SalvaMovimentoMagazzino(mio,
                                             std::nullopt,
                                             {riga(QStringLiteral("001"), QStringLiteral("ART"), 1, 2),
                                              riga(QStringLiteral("001"), QStringLiteral("ART"), 2, 3)})
                         .has_value();
            mio.chiudi();
            // `_exit` ends the child without running destructors or the rest of the test program,
            // which is why the connection is closed by hand just above. The exit code carries the
            // outcome to the parent, since a failure recorded in the child would not reach it.
            _exit(ok ? 0 : 1);
        }
    }
    // Both children must have ended before the totals are read. A child killed by a signal counts
    // as a failure too, because WIFEXITED is then false.
    for (pid_t figlio : figli) {
        int stato = 0;
        ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    }
    ASSERT_TRUE(db.apri(parametri()));
    // 120 distinct numbers with a maximum of 120 mean that numbers 1 to 120 were used with no
    // repeat and no gap.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\"")),
              2 * PerScrittore);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\"")), 2 * PerScrittore);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), 4 * PerScrittore);
    // Each save adds quantity 1 + 2 = 3 and value 2 + 3 = 5, so 120 saves give 360 and 600. A
    // total overwritten from a stale read would come out lower.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("ART")), 3 * 2 * PerScrittore);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Valore Carichi"), QStringLiteral("ART")), 5 * 2 * PerScrittore);
    // Rebuilding the totals from the ledger must reach the same 360, which shows that the running
    // updates and the stored rows agree.
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("Quantità Carichi"), QStringLiteral("ART")), 3 * 2 * PerScrittore);
}

} // namespace

// TEST_P bodies run once the fixture is instantiated with parameter values; here the parameter is
// the engine that GetParam returns.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Numerazione);
