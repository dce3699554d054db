/*
 * Checks that saving a commission is atomic by making chosen SQL statements fail inside the
 * database engine. A trigger named guasto is installed on one table, a save is attempted, and a
 * text snapshot of both tables is compared with the one taken beforehand. The trigger is then
 * dropped so the next case starts from the same state. The cases cover rewriting an existing
 * commission and adding a new one, and a last round without triggers shows that the same saves
 * succeed.
 */
#include "masterdata/ProvvigioniAgenti.h"

#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A save rewrites the header and every row in one transaction: a failure at any of its
// statements leaves both tables exactly as they were.
class GuastiProvvigioni : public DbTest
{
protected:
    // One failure to provoke. The name labels the case in the test trace; the other fields become
    // parts of the CREATE TRIGGER statement.
    struct Guasto
    {
        const char *nome;
        const char *evento; // the statement that fails: INSERT, UPDATE or DELETE
        const char *tabella;
        const char *quando; // condition on the row, "" for any
    };

    // Every row of both tables, each column as text (stamps included).
    QStringList istantanea()
    {
        // The fixed ORDER BY makes two snapshots comparable as plain text. Since stamps are
        // included, even a header whose stamp alone changed would show up as a difference.
        QStringList out;
        for (const char *sql :
             {"SELECT * FROM \"Provvigioni Testate\" ORDER BY \"Numero Provvigione\"",
              "SELECT * FROM \"Provvigioni Righe\" ORDER BY \"Numero Provvigione\", \"Numero Riga\""}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QString::fromLatin1(sql), {}));
            while (q.next()) {
                const QSqlRecord r = q.qt().record();
                QStringList campi;
                for (int c = 0; c < r.count(); ++c)
                    campi << r.fieldName(c).toLower() + QLatin1Char('=') + q.valore(c).toString();
                out << campi.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // From now on the statement of `g` fails in the engine.
    void installa(const Guasto &g)
    {
        const QString tabella = QString::fromUtf8(g.tabella);
        const QString quando = QString::fromUtf8(g.quando);
        QStringList sql;
        // In SQLite the trigger body raises the error itself. RAISE(ABORT) undoes the current
        // statement but leaves the transaction and its earlier statements in place, so the tables
        // return to their former state only if the save rolls back.
        if (GetParam() == MotoreDb::Sqlite) {
            sql << QStringLiteral(
                       "CREATE TRIGGER guasto BEFORE %1 ON \"%2\" %3 BEGIN SELECT RAISE(ABORT, 'guasto'); END")
                       .arg(QLatin1String(g.evento),
                            tabella,
                            quando.isEmpty() ? QString() : QStringLiteral("WHEN ") + quando);
        } else {
            // PostgreSQL triggers must call a function. OR REPLACE matters because rimuovi drops
            // the trigger but leaves the function, which is then defined again for the next case.
            sql << QStringLiteral("CREATE OR REPLACE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$ BEGIN RAISE EXCEPTION 'guasto'; END $$")
                << QStringLiteral("CREATE TRIGGER guasto BEFORE %1 ON \"%2\" FOR EACH ROW %3 EXECUTE FUNCTION guasto()")
                       .arg(QLatin1String(g.evento),
                            tabella,
                            quando.isEmpty() ? QString() : QStringLiteral("WHEN (") + quando + QLatin1Char(')'));
        }
        for (const QString &s : sql)
            ASSERT_TRUE(db.esegui(s)) << s.toStdString();
    }

    // Has to run before the next installa, which reuses the same trigger name. PostgreSQL names
    // triggers per table and so needs the ON clause; SQLite finds them by name alone.
    void rimuovi(const Guasto &g)
    {
        const QString sql = GetParam() == MotoreDb::Sqlite
                                ? QStringLiteral("DROP TRIGGER guasto")
                                : QStringLiteral("DROP TRIGGER guasto ON \"%1\"").arg(QString::fromUtf8(g.tabella));
        ASSERT_TRUE(db.esegui(sql)) << sql.toStdString();
    }

    static ProvvigioniAgenti::Chiave chiave(int numero)
    {
        ProvvigioniAgenti::Chiave k;
        k.agente = QStringLiteral("000001");
        k.numero = numero;
        k.data = QDate(2026, 3, 10);
        return k;
    }
    // Due dates run from 1 April and commissions rise by one per row: righe(3, 50) gives 50, 51
    // and 52, each on a taxable amount of 500. More than 30 rows would run past the end of April
    // into invalid dates.
    static QList<ProvvigioniAgenti::Riga> righe(int quante, int provvigione)
    {
        QList<ProvvigioniAgenti::Riga> l;
        for (int i = 0; i < quante; ++i) {
            ProvvigioniAgenti::Riga r;
            r.scadenza = QDate(2026, 4, i + 1);
            r.imponibile = Valuta::daIntero(provvigione * 10);
            r.provvigione = Valuta::daIntero(provvigione + i);
            r.tipoPagamento = QStringLiteral("RB");
            l << r;
        }
        return l;
    }
};

// Each pass fails a different statement, from the header to the last row, so a rollback that
// covered just part of the save would be caught.
TEST_P(GuastiProvvigioni, UnGuastoAQualsiasiIstruzioneNonCambiaNulla)
{
    ProvvigioniAgenti p(db);
    ProvvigioniAgenti::Testata t;
    t.cliente = QStringLiteral("000050");
    t.totaleProvvigione = Valuta::daIntero(10);
    ASSERT_EQ(p.salva(chiave(7), t, righe(2, 10), 1), ProvvigioniAgenti::Esito::Salvato);
    ASSERT_EQ(t.numero, 1);
    // One header and two rows make the three lines that later snapshots must match.
    const QStringList prima = istantanea();
    ASSERT_EQ(prima.size(), 3);

    // Rewriting the saved commission (header, then every row deleted and written again) and
    // saving a new one (its header takes number 2).
    for (const Guasto &g : {
             // The save under test writes three rows, numbered 0 to 2. The last case therefore
             // fails after the header update, the deletion and two inserts have already gone
             // through.
             Guasto{"Testata", "UPDATE", "Provvigioni Testate", ""},
             Guasto{"CancellazioneRighe", "DELETE", "Provvigioni Righe", ""},
             Guasto{"PrimaRiga", "INSERT", "Provvigioni Righe", "NEW.\"Numero Riga\" = 0"},
             Guasto{"UltimaRiga", "INSERT", "Provvigioni Righe", "NEW.\"Numero Riga\" = 2"},
         }) {
        SCOPED_TRACE(g.nome);
        installa(g);
        // Drops the messages of earlier passes, so the error text checked below belongs to this
        // save.
        avvisi.azzera();
        // Works on a copy that keeps the number of the saved commission, leaving t unchanged for
        // the final save.
        ProvvigioniAgenti::Testata nuova = t;
        nuova.cliente = QStringLiteral("000099");
        nuova.totaleProvvigione = Valuta::daIntero(99);
        EXPECT_EQ(p.salva(chiave(7), nuova, righe(3, 50), 1), ProvvigioniAgenti::Esito::Errore);
        EXPECT_TRUE(avvisi.testi().join(QLatin1Char('\n')).contains(QStringLiteral("Errore non gestito.")))
            << avvisi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(istantanea().join('\n').toStdString(), prima.join('\n').toStdString());
        // Level 0 means the failed save left no transaction open, which would otherwise carry over
        // into the next pass.
        EXPECT_EQ(db.livelloTransazione(), 0);
        rimuovi(g);
    }
    for (const Guasto &g : {
             // There is no DELETE case here, as a new commission has no stored rows whose removal
             // could set off a row trigger.
             Guasto{"NuovaTestata", "INSERT", "Provvigioni Testate", ""},
             Guasto{"NuovaPrimaRiga", "INSERT", "Provvigioni Righe", "NEW.\"Numero Riga\" = 0"},
             Guasto{"NuovaUltimaRiga", "INSERT", "Provvigioni Righe", "NEW.\"Numero Riga\" = 2"},
         }) {
        SCOPED_TRACE(g.nome);
        installa(g);
        // A fresh header without a number, so each attempt goes through number assignment again.
        ProvvigioniAgenti::Testata nuova;
        EXPECT_EQ(p.salva(chiave(8), nuova, righe(3, 50), 1), ProvvigioniAgenti::Esito::Errore);
        EXPECT_EQ(istantanea().join('\n').toStdString(), prima.join('\n').toStdString());
        EXPECT_EQ(db.livelloTransazione(), 0);
        rimuovi(g);
    }

    // With nothing failing the same saves go through, and the new one takes the number the
    // failed saves did not keep.
    ProvvigioniAgenti::Testata nuova;
    ASSERT_EQ(p.salva(chiave(8), nuova, righe(3, 50), 1), ProvvigioniAgenti::Esito::Salvato);
    EXPECT_EQ(nuova.numero, 2);
    ASSERT_EQ(p.salva(chiave(7), t, righe(3, 50), 1), ProvvigioniAgenti::Esito::Salvato);
    // Two headers plus three rows for each commission: eight lines.
    EXPECT_EQ(istantanea().size(), 2 + 6);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GuastiProvvigioni);

} // namespace
