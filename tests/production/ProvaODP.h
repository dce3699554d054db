/*
 * Prepares the reasons, items and stock that tests of production orders need, and reads the
 * resulting tables back as text lines that can be compared whole. Tests seed with voce and
 * giacenza, pass the ready-made header and options to the code under test, then compare archivi or
 * movimento. The fault runner builds on archivi: it repeats an operation, failing one statement
 * further each time, and demands unchanged tables after each failure. The helpers share the
 * fixture's db and the current session's company settings.
 */
#pragma once

#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/TransazioneAzienda.h"
#include "production/DatiDistinte.h"
#include "production/clsODP.h"
#include "rules/ProvaMagazzino.h"

#include <QSqlRecord>
#include <QStringList>

// A company with a load reason "100" and an unload reason "200", deposits "000001" (finished
// products) and "000002" (components), and helpers that read what the order store wrote.
class ProvaODP : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that method, so it is
        // tested here before writing to a database that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("100"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")}});
        causale(QStringLiteral("200"),
                {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Scarichi"), QStringLiteral("+")}});
        // Set after the base SetUp, on the session shared by the code under test: quantities are
        // handled with three decimals.
        Sessione::corrente().azienda.DecimaliQuantita = 3;
    }

    // An item with a description and a standard cost.
    void voce(const QString &codice, double standard = 0, bool suInventario = true)
    {
        // The item is deleted first, so a test can call this again for the same code to change its
        // cost or its inventory flag.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"), {codice});
        scriviArticolo(db, codice, standard);
        esegui(QStringLiteral(
                   "UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = ?, \"Descrizione Articolo 2\" "
                   "= ?, \"Unità di Misura\" = 'NR', \"Flag su inventario\" = ? WHERE \"Codice Articolo\" = ?"),
               {QStringLiteral("Des ") + codice, QStringLiteral("Bis ") + codice, suInventario ? "1" : "0", codice});
    }

    // Stock on hand put in a deposit through a movement of the load reason.
    void giacenza(const QString &articolo, double quantita, const QString &deposito = QStringLiteral("000002"))
    {
        clsODP s(db);
        MovimentoProduzione m;
        // The movement number starts at 900000 plus the rows already in the ledger: the first
        // movement in an empty ledger gets 900000, and with one row there the next gets 900001.
        // This keeps seeded stock away from low movement numbers.
        m.numeroMovimento = 900000 + int(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")));
        m.deposito = deposito;
        m.dataRegistrazione = QDate(2024, 1, 2);
        m.causale = QStringLiteral("100");
        m.articolo = articolo;
        m.quantita = quantita;
        ASSERT_TRUE(s.ScriviMovimentoMagazzino(m));
    }

    // A write of the window `token` (its own stamp kept).
    void comeFinestra(qint32 token, const QString &sql)
    {
        // The stamp is declared inside the transaction and before the statement it must cover. A
        // failed assertion returns before the commit is reached.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(db.dichiaraMarcaPropria(token, ValoriMarca(token).value(1).toString()));
        esegui(sql);
        ASSERT_TRUE(tr.commit());
    }

    // Document and registration dates are a day apart, so a test can tell which of the two was
    // written. The load and unload reasons are the ones made in SetUp.
    static OpzioniVersamento opzioni()
    {
        OpzioniVersamento o;
        o.numeroDocumento = QStringLiteral("7");
        o.serie = QStringLiteral("P");
        o.dataDocumento = QDate(2024, 5, 2);
        o.dataRegistrazione = QDate(2024, 5, 3);
        o.causaleCarico = QStringLiteral("100");
        o.causaleScarico = QStringLiteral("200");
        return o;
    }

    // The deposits match the roles used by the fixture: finished products in "000001", components
    // in "000002", which is also where giacenza puts stock by default.
    static TestataODP testata(const QString &padre, double quantita, int stato = ODPRilasciato)
    {
        TestataODP t;
        t.data = QDate(2024, 5, 1);
        t.codicePadre = padre;
        t.unitaMisura = QStringLiteral("NR");
        t.quantita = quantita;
        t.stato = stato;
        t.depositoProdottiFiniti = QStringLiteral("000001");
        t.depositoComponenti = QStringLiteral("000002");
        return t;
    }

    // Every row of a table as text, in key order.
    QStringList righe(const QString &tabella, const QString &ordine)
    {
        // The table name is quoted here but the order goes into the SQL as it is, so callers pass
        // column names already quoted. The order must identify a row, or equal tables could give
        // different lists.
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(tabella, ordine), {}));
        while (q.next()) {
            QStringList c;
            // The column count comes from the result itself, so a column added to the table enters
            // the comparison without a change here.
            for (int i = 0; i < q.qt().record().count(); ++i)
                c << q.valore(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
    // Orders, their rows, the ledger and the stock progressives.
    QStringList archivi()
    {
        return righe(QStringLiteral("ODP Testate"), QStringLiteral("\"Numero ODP\""))
               + righe(QStringLiteral("ODP Righe"), QStringLiteral("\"Numero ODP\", \"Numero Riga\""))
               + righe(QStringLiteral("ODP Righe Lavorazioni"), QStringLiteral("\"Numero ODP\", \"Numero Riga\""))
               + righe(QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Numero Movimento\", \"Numero Riga\""))
               + righe(QStringLiteral("Contabile Articoli"),
                       QStringLiteral("\"Deposito\", \"Codice Articolo\", \"Lotto\""));
    }

    // The rows of a movement: row, deposit, reason, item, quantity, amount, unit price.
    QStringList movimento(qint32 numero)
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Deposito\", \"Causale Magazzino\", \"Codice Articolo\", "
                                    "\"Quantità\", \"IMPORTO\", \"Prezzo Unitario\" FROM \"Movimenti Magazzino\" "
                                    "WHERE \"Numero Movimento\" = ? ORDER BY \"Numero Riga\""),
                     {numero}));
        // The amount goes through Valuta::daDb because it is read as currency, while quantity and
        // unit price are read as plain doubles.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(q.valore(0).toString(), q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString())
                     .arg(q.valore(4).toDouble())
                     .arg(Valuta::daDb(q.valore(5)).toDouble())
                     .arg(q.valore(6).toDouble());
        return r;
    }

    // Runs `prova` failing its n-th statement, for n = 1, 2, ... until it succeeds: every failed
    // run must leave the archives as they were. `prima` restores what the run needs.
    void guastoInOgniIstruzione(const char *nome, const std::function<void()> &prima, const std::function<bool()> &prova)
    {
        SCOPED_TRACE(nome);
        bool riuscito = false;
        for (int n = 1; n < 400 && !riuscito; ++n) {
            // The preparation runs before the snapshot and before the fault is set, so its own
            // writes are part of the expected state and its statements are not counted.
            prima();
            const QStringList stato = archivi();
            int contate = 0;
            // The hook sees each statement and fails the one whose count reaches n. For an
            // operation of three statements, runs 1 to 3 fail and run 4 counts only three, so no
            // fault strikes and it must succeed.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = prova();
            // The hook is removed before archivi() reads the tables, or those reads would be
            // counted too; it also refers to the local counter, which ends with this turn of the
            // loop.
            ImpostaGuastoDiProva({});
            if (!riuscito && contate < n)
                ADD_FAILURE() << "failed with no statement failing: " << db.ultimoErrore().descrizione.toStdString();
            if (contate >= n) {
                // The fault struck in this run, so success here would mean that the operation
                // ignored a failed statement.
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(archivi(), stato) << "statement " << n;
            }
        }
        // The last run is n = 399, so an operation of 399 statements or more never gets a run
        // without a fault and fails here.
        EXPECT_TRUE(riuscito);
    }
};
