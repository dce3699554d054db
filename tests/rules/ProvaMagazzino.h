/*
 * Gives warehouse tests a known starting state and short ways to fill and read it. Before a test
 * the current session's settings are saved and overwritten with fixed ones and four tables are
 * emptied; afterwards the saved settings go back. A test typically writes reasons and items,
 * builds rows in memory with riga, hands them to the code it checks, then reads totals, item
 * columns or counts back through the same db. The read helpers return marker values when a row is
 * missing, so a failed lookup shows up in the caller's own comparison.
 */
#pragma once

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/DialettoSql.h"
#include "rules/RigaMagazzino.h"
#include "support/DbTest.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

// A company database with the stock engine's settings (two amount and price decimals, no lots,
// no production-load reason) and helpers that write reasons, items and ledger rows.
class ProvaMagazzino : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal assertion only returns from the base's own SetUp, so it has to be
        // checked here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        // Taken before the overwriting below. The braces fill m_precedente by position: the two
        // decimal counts swapped would still compile and later be restored the wrong way round.
        m_precedente = {s.azienda.DecimaliImporti,
                        s.azienda.DecimaliPrezziValutaConto,
                        s.azienda.MovimentaPerLotti,
                        s.azienda.CausaleCaricoProduzione,
                        s.IdPostazione};
        s.azienda.DecimaliImporti = 2;
        s.azienda.DecimaliPrezziValutaConto = 2;
        s.azienda.MovimentaPerLotti = false;
        s.azienda.CausaleCaricoProduzione.clear();
        s.IdPostazione = QStringLiteral("POSTO1");
        // Emptied so that tests can insert fixed codes such as "001" and count rows from zero. If
        // a delete fails, the fatal failure recorded by esegui keeps gtest from running the test
        // body.
        esegui(QStringLiteral("DELETE FROM \"Causali di Magazzino\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""));
        esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));
    }
    void TearDown() override
    {
        // The settings belong to the session and outlast this fixture, so left as they are they
        // would reach later tests in the same process.
        Sessione &s = Sessione::corrente();
        s.azienda.DecimaliImporti = m_precedente.decimaliImporti;
        s.azienda.DecimaliPrezziValutaConto = m_precedente.decimaliPrezzi;
        s.azienda.MovimentaPerLotti = m_precedente.lotti;
        s.azienda.CausaleCaricoProduzione = m_precedente.produzione;
        s.IdPostazione = m_precedente.postazione;
        DbTest::TearDown();
    }

    // Runs a statement that must succeed. ASSERT_TRUE returns from this function alone, so a
    // caller goes on with its next line after a failure.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }

    // A reason whose operators are given by column name ("Qta Carichi" -> "+"); the others blank.
    void causale(const QString &codice,
                 const QMap<QString, QString> &operatori,
                 const QString &funzionamento = "N",
                 bool creaLotti = false)
    {
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"Funzionamento\", \"Creazione lotti automatica\") VALUES (?, ?, ?, ?)"),
               {codice, QStringLiteral("Causale ") + codice, funzionamento, creaLotti});
        // A column name cannot be a bound value, so it goes into the text through arg while the
        // operator and the code are bound. The row must already exist, as this only updates it; an
        // empty map runs no UPDATE.
        for (auto it = operatori.cbegin(); it != operatori.cend(); ++it)
            esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"%1\" = ? WHERE \"Codice Causale\" = ?")
                       .arg(it.key()),
                   {it.value(), codice});
    }

    // "001" a purchase (quantity, value and fiscal loads, last purchase date and cost), "002" a
    // sale (quantity, value and last sale date).
    void causaliAcquistoVendita()
    {
        causale(QStringLiteral("001"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Qta Fisc Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Val Fisc Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Data Ultimo Acquisto"), QStringLiteral("=")},
                 {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
        causale(QStringLiteral("002"),
                {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Scarichi"), QStringLiteral("+")},
                 {QStringLiteral("Data Ultima Vendita"), QStringLiteral("=")}});
    }

    void articolo(const QString &codice, const QStringList &fornitori = {})
    {
        esegui(QStringLiteral(
                   "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") VALUES (?, ?)"),
               {codice, QStringLiteral("Articolo ") + codice});
        // Suppliers fill numbered columns in list order, counted from 1: the first goes to "Codice
        // Fornitore 1", the second to "Codice Fornitore 2". The list cannot be longer than the
        // table has such columns.
        for (int i = 0; i < fornitori.size(); ++i)
            esegui(QStringLiteral(
                       "UPDATE \"Anagrafica Articoli\" SET \"Codice Fornitore %1\" = ? WHERE \"Codice Articolo\" = ?")
                       .arg(i + 1),
                   {fornitori.at(i), codice});
    }

    // Builds the row in memory and writes nothing. For item "A1" the description is "Descrizione
    // A1", while articolo stores "Articolo A1", so a test can tell which of the two texts was
    // used.
    static RigaMagazzino riga(const QString &causale,
                              const QString &articolo,
                              double quantita,
                              double importo = 0,
                              const QDate &data = QDate(2024, 3, 1),
                              const QString &deposito = QStringLiteral("000001"))
    {
        RigaMagazzino r;
        r.causale = causale;
        r.articolo = articolo;
        r.descrizione = QStringLiteral("Descrizione ") + articolo;
        r.quantita = quantita;
        r.importo = Valuta::daDouble(importo);
        r.dataRegistrazione = data;
        r.deposito = deposito;
        return r;
    }

    // A column of the stock row; nullopt when the row is missing, a Null QVariant when Null.
    std::optional<QVariant> totale(const QString &colonna,
                                   const QString &articolo,
                                   const QString &deposito = QStringLiteral("000001"),
                                   const QString &lotto = QStringLiteral(""),
                                   const QString &tabella = QStringLiteral("Contabile Articoli"))
    {
        Query q(db);
        // EXPECT and not ASSERT, because a fatal assertion needs a void function.
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Deposito\" = ? AND \"Codice Articolo\" = ? "
                                    "AND \"Lotto\" = ?")
                         .arg(colonna, tabella),
                     {deposito, articolo, lotto}));
        if (!q.next())
            return std::nullopt;
        return q.valore(0);
    }
    double numero(const QString &colonna,
                  const QString &articolo,
                  const QString &deposito = QStringLiteral("000001"),
                  const QString &lotto = QStringLiteral(""))
    {
        // A missing row gives -99999, so it cannot pass for a true zero. A Null column does read
        // as 0; use totale where the two must be told apart.
        const auto v = totale(colonna, articolo, deposito, lotto);
        return v ? v->toDouble() : -99999;
    }
    QVariant campoArticolo(const QString &colonna, const QString &articolo)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?")
                                 .arg(colonna),
                             {articolo}));
        return q.next() ? q.valore(0) : QVariant();
    }
    QDate dataArticolo(const QString &colonna, const QString &articolo)
    {
        // Only the day is kept, so a comparison with a QDate ignores any time stored with it.
        return DialettoSql::dataDaDb(campoArticolo(colonna, articolo)).date();
    }
    qint64 conta(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, valori));
        // A successful COUNT query yields a row even for no matches, so -1 stands apart from a
        // count of zero.
        return q.next() ? q.valore(0).toLongLong() : -1;
    }

private:
    // Session values held from SetUp to TearDown; the member order must follow the braces in
    // SetUp.
    struct
    {
        int decimaliImporti = 0;
        int decimaliPrezzi = 2;
        bool lotti = false;
        QString produzione;
        QString postazione;
    } m_precedente;
};
