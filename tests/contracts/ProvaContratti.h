/*
 * Prepares a known company for the contract tests and gives them shortcuts to write contracts,
 * photograph the tables and provoke failures. SetUp runs before each test and leaves no contracts,
 * three customers and one VAT code, which the helpers and tests then name by code. The helpers
 * write through the fixture's connection without passing through the contract store, so a test can
 * set up data independently of the code it checks. The failure loop joins these pieces: it takes a
 * snapshot, runs an operation with one statement made to fail, and compares the snapshot again.
 */
#pragma once

#include "contracts/ArchivioContratti.h"
#include "contracts/ui/RegistrazioneFinestre.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// GoogleTest finds this by argument lookup, which is why it stands in the global namespace beside
// QString. Without it a failed comparison would print the string as a sequence of characters, hard
// to read.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A company opened as the session's with the contracts' windows registered, its contracts
// emptied, and the customers, VAT code and items the contracts name.
class ProvaContratti : public SessioneDbTest
{
protected:
    // The registration function is handed over uncalled; running it is left to the base class.
    ProvaContratti()
        : SessioneDbTest(RegistraFinestreContracts)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Customers and VAT codes are emptied too, so the fixed codes inserted below cannot meet a
        // row that already has them.
        for (const char *t : {"Contratti periodici", "Contratti periodici righe", "Anagrafica Clienti", "Codici Iva"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // These names are repeated in nomeCliente, which must be kept in step with them.
        for (const auto &[codice, nome] : {std::pair{"000012", "Rossi Impianti"},
                                           std::pair{"000013", "Bianchi Servizi"},
                                           std::pair{"000042", "Verdi Uffici"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Clienti"),
                                      {{QStringLiteral("Codice Cliente"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Ragione Sociale"), QString::fromLatin1(nome)}}));
        // Code 022 is the one contratto writes on its contracts, so it has to exist before them.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Iva"),
                                  {{QStringLiteral("Codice Iva"), QStringLiteral("022")},
                                   {QStringLiteral("Descrizione Iva"), QStringLiteral("Iva 22%")},
                                   {QStringLiteral("Aliquota"), 22}}));
    }

    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        // The assertion leaves only this helper: a caller goes on after a failed statement unless
        // it checks HasFatalFailure itself.
        ASSERT_TRUE(db.esegui(sql, valori)) << sql.toStdString() << " " << db.ultimoErrore().descrizione.toStdString();
    }

    // A contract as another window would have left it.
    void contratto(const QString &codice,
                   const QString &cliente,
                   const QDate &attivazione,
                   int periodicita = 2,
                   int tipoRate = 0,
                   double quantita = 1,
                   int disdetto = 0,
                   const QDate &ultima = {})
    {
        // Only the header is written; rows are added with riga. An invalid `ultima`, the default,
        // is stored as null, meaning never invoiced, and `periodicita` goes into the column
        // "Scadenza contratto".
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contratti periodici"),
                                  {{QStringLiteral("Codice contratto"), codice},
                                   {QStringLiteral("Codice Cliente"), cliente},
                                   {QStringLiteral("Ragione Sociale"), nomeCliente(cliente)},
                                   {QStringLiteral("Data contratto"), QDate(2024, 1, 1)},
                                   {QStringLiteral("Data attivazione"), attivazione},
                                   {QStringLiteral("Data ultima fatturazione"),
                                    ultima.isValid() ? QVariant(ultima) : QVariant()},
                                   {QStringLiteral("Descrizione contratto"), QStringLiteral("Canone ") + codice},
                                   {QStringLiteral("Quantità"), quantita},
                                   {QStringLiteral("Prezzo Unitario"), 50},
                                   {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                                   {QStringLiteral("Tipo rate"), tipoRate},
                                   {QStringLiteral("Scadenza contratto"), periodicita},
                                   {QStringLiteral("Disdetto"), disdetto}}));
    }

    static QString nomeCliente(const QString &codice)
    {
        // A code other than the first two gets the last name, even one that SetUp never inserted.
        return codice == QLatin1String("000012")   ? QStringLiteral("Rossi Impianti")
               : codice == QLatin1String("000013") ? QStringLiteral("Bianchi Servizi")
                                                   : QStringLiteral("Verdi Uffici");
    }

    void riga(const QString &codice, const QString &cliente, int n, double quantita, double prezzo, int stato)
    {
        // The row number is the caller's and is not checked against the header or the other rows.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contratti periodici righe"),
                                  {{QStringLiteral("Codice contratto"), codice},
                                   {QStringLiteral("Codice Cliente"), cliente},
                                   {QStringLiteral("riga"), n},
                                   {QStringLiteral("Codice Articolo"), QStringLiteral("ART")},
                                   {QStringLiteral("Quantità"), quantita},
                                   {QStringLiteral("Prezzo Unitario"), prezzo},
                                   {QStringLiteral("Stato riga"), stato}}));
    }

    QStringList archivi()
    {
        // Both tables are taken, so a header saved without its rows, or the reverse, shows up as a
        // difference.
        return fotografiaTabelle(db,
                                 {QStringLiteral("Contratti periodici"), QStringLiteral("Contratti periodici righe")});
    }

    // Runs `prova` failing its n-th statement, for n = 1, 2, ... until it succeeds: every failed
    // run must leave the contracts (or what `fotografia` takes) as they were.
    void guastoInOgniIstruzione(const char *nome,
                                const std::function<void()> &prima,
                                const std::function<bool()> &prova,
                                const std::function<QStringList()> &fotografia = {})
    {
        SCOPED_TRACE(nome);
        const auto statoAttuale = [&] { return fotografia ? fotografia() : archivi(); };
        bool riuscito = false;
        // With an operation of three statements, runs 1 to 3 each fail one of them; in run 4 the
        // count stops at 3, nothing is failed and the success ends the loop. The limit of 200
        // stops an operation that never succeeds.
        for (int n = 1; n < 200 && !riuscito; ++n) {
            if (prima)
                prima();
            // Taken after `prima`, whose own writes are thus part of the expected state, and
            // before the fault is set, so that these reads are not counted.
            const QStringList stato = statoAttuale();
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = prova();
            // Removed before the tables are read again: the function refers to `contate`, which
            // lives only for this turn, and the comparison must not count or fail statements.
            ImpostaGuastoDiProva({});
            // Reaching n means the fault was really given. An operation that still reports success
            // has swallowed the error, and one that reports failure must have undone everything it
            // wrote before statement n.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(statoAttuale(), stato) << "statement " << n;
            }
        }
        // Fails when the operation never got through even with no statement failed, which would
        // make the earlier checks worthless.
        EXPECT_TRUE(riuscito);
    }
};
