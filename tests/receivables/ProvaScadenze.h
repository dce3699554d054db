/*
 * Gives the due-date tests a common ground: a known set of master data, a builder for register
 * entries, a plain insert, and a way to prove that a failing command changes nothing. A test
 * builds an entry in memory, adjusts its fields, writes it and runs the code under test. The
 * register and its counter can be read as sorted text, and falliscaOgniIstruzione compares that
 * text before and after each forced failure. The printing functions at the top make failed
 * comparisons readable.
 */
#pragma once

#include "core/db/Query.h"
#include "core/db/ControlloIstruzioni.h"
#include "receivables/RegistroScadenze.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "support/SessioneDbTest.h"
#include "support/Righe.h"

#include "core/db/DialettoSql.h"
#include "rules/RischioCliente.h"

#include <QSqlRecord>

// GoogleTest finds PrintTo through the namespace of the type, so these overloads stand outside any
// namespace. Without this one a QString would be printed as a container, character by character.
// They are inline because a header may be included by several sources.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// One element per line, so that two long snapshots can be compared by eye when they differ.
inline void PrintTo(const QStringList &s, std::ostream *os)
{
    *os << "[\n  " << s.join(QStringLiteral("\n  ")).toStdString() << "\n]";
}
inline void PrintTo(const Valuta &v, std::ostream *os)
{
    *os << v.testo(4).toStdString();
}

// Lets a test write an amount as a plain number, euro(100.5) for example.
inline Valuta euro(double v)
{
    return Valuta::daDouble(v);
}

// A company with two customers, a supplier and their banks, and an empty register; rows are
// written straight into [Scadenziario] by the test.
class ProvaScadenze : public SessioneDbTest
{
protected:
    ProvaScadenze()
        : SessioneDbTest(&RegistraFinestreReceivables)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // The base SetUp may have skipped or failed, and its return does not end this one; the
        // deletes below need an open database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azienda.DecimaliImporti = 2;
        Sessione::corrente().azienda.SimboloValutaConto = QStringLiteral("EUR");
        // Rows already present are removed so that the fixed codes inserted below cannot clash
        // with them, and so that the register and its counter start empty.
        for (const char *t : {"Scadenziario",
                              "Progressivi Scadenze",
                              "Anagrafica Clienti",
                              "Anagrafica Fornitori",
                              "Banche Clienti",
                              "Nazioni",
                              "Valute",
                              "Destinazioni"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Nazioni"),
                                  {{QStringLiteral("Codice Nazione"), QStringLiteral("001")},
                                   {QStringLiteral("Descrizione Nazione"), QStringLiteral("Italia")},
                                   {QStringLiteral("Codice ISO"), QStringLiteral("IT")}}));
        // Customers and suppliers share their column names, down to the customer code, so one
        // insert serves both tables. Code 000001 exists in each: the code alone does not identify
        // a party, the type of the entry must say which table is meant. The apostrophe in the
        // second name would break SQL text put together without quoting.
        for (const auto &[tabella, codice, nome] : {std::tuple{"Anagrafica Clienti", "000001", "Rossi Srl"},
                                                    std::tuple{"Anagrafica Clienti", "000002", "Bianchi d'Italia Spa"},
                                                    std::tuple{"Anagrafica Fornitori", "000001", "Fornitore Uno"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QString::fromUtf8(tabella),
                                      {{QStringLiteral("Codice Cliente"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Ragione Sociale"), QString::fromUtf8(nome)},
                                       {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")},
                                       {QStringLiteral("Località"), QStringLiteral("Milano")},
                                       {QStringLiteral("Codice Nazione"), QStringLiteral("001")},
                                       {QStringLiteral("Codice banca"), QStringLiteral("05428")},
                                       {QStringLiteral("Codice Agenzia"), QStringLiteral("11101")},
                                       {QStringLiteral("Descrizione Banca"), QStringLiteral("Banca Popolare")},
                                       {QStringLiteral("Descrizione Agenzia"), QStringLiteral("Agenzia Centro")},
                                       {QStringLiteral("Codice Pagamento"), QStringLiteral("RB1")},
                                       {QStringLiteral("Numero C/C"), QStringLiteral("123456")}}));
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"Pagamenti\""), {}));
        // RB1 is the payment code given to the customers and the supplier above, so it has to
        // exist here under the same code.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("RB1")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30 gg")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")}}));
        // The bank has a row of its own, with a single space as the branch code, next to the row
        // of its branch 11101 below. The entries built by scadenza() point to the pair 05428 and
        // 11101.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Clienti"),
                                  {{QStringLiteral("Codice banca"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral(" ")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Banca Popolare")},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("05428")}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Clienti"),
                                  {{QStringLiteral("Codice banca"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral("11101")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Agenzia Centro")},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice CAB"), QStringLiteral("11101")}}));
        // A rate of 2 keeps conversions easy to check by hand, and differs from 1 so that a
        // conversion left out shows in the result.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Valute"),
                                  {{QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                                   {QStringLiteral("Descrizione valuta"), QStringLiteral("Dollaro")},
                                   {QStringLiteral("Simbolo valuta"), QStringLiteral("USD")},
                                   {QStringLiteral("Numero decimali valuta"), 2},
                                   {QStringLiteral("Cambio"), 2.0}}));
    }
    void TearDown() override
    {
        // The hook goes first: left in place it could fail statements of the base TearDown or of
        // the next test, and it may refer to local variables of a test that has ended.
        ImpostaGuastoDiProva({});
        SessioneDbTest::TearDown();
    }

public:
    // An open receivable (a payable when the amount is negative) of document 10 + its number.
    static Scadenza scadenza(qint32 numero,
                             const QString &tipoEffetto,
                             Valuta importo,
                             Valuta pagato = {},
                             const QString &codice = QStringLiteral("000001"),
                             const QDate &data = QDate(2030, 1, 31))
    {
        Scadenza s;
        s.numero = numero;
        // The sign picks the side: euro(-50) gives a supplier entry, FO, while zero and positive
        // amounts give a customer entry, CL.
        s.tipo = importo < Valuta() ? QStringLiteral("FO") : QStringLiteral("CL");
        s.codiceCliente = codice;
        // The name is fixed and does not follow the code passed in; a test that needs another name
        // sets it on the returned entry.
        s.ragioneSociale = QStringLiteral("Rossi Srl");
        s.tipoEffetto = tipoEffetto;
        // Number 3 belongs to document 13, so the two numbers differ and a mix-up between them is
        // noticed.
        s.numeroDocumento = 10 + numero;
        s.serie = QStringLiteral("A");
        s.dataDocumento = QDate(2029, 12, 31);
        s.importoDocumento = importo;
        s.dataScadenza = data;
        // The document is due in one instalment, so both amounts are equal. With the default paid
        // amount nothing has been settled yet.
        s.importoScadenza = importo;
        s.importoPagato = pagato;
        s.banca = QStringLiteral("05428");
        s.agenzia = QStringLiteral("11101");
        s.tipoPresentazione = QStringLiteral("");
        return s;
    }

protected:
    // Written as posting writes it: a plain insert.
    void scrivi(const Scadenza &s)
    {
        // Amounts go through QVariant::fromValue because Valuta is not a type QVariant knows by
        // itself. An invalid due date is stored as Null, which lets a test write an entry without
        // one, and the flags are stored as 1 or 0. The ASSERT leaves only this function, so a
        // caller goes on after a failed insert unless it checks.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Scadenziario"),
                                  {{QStringLiteral("Numero Progressivo"), s.numero},
                                   {QStringLiteral("tipo"), s.tipo},
                                   {QStringLiteral("Codice Cliente"), s.codiceCliente},
                                   {QStringLiteral("Ragione Sociale"), s.ragioneSociale},
                                   {QStringLiteral("Tipo di Effetto"), s.tipoEffetto},
                                   {QStringLiteral("Numero Documento"), s.numeroDocumento},
                                   {QStringLiteral("Serie"), s.serie},
                                   {QStringLiteral("Data Documento"), s.dataDocumento},
                                   {QStringLiteral("Importo Documento"), QVariant::fromValue(s.importoDocumento)},
                                   {QStringLiteral("Data Scadenza"),
                                    s.dataScadenza.isValid() ? QVariant(s.dataScadenza) : QVariant()},
                                   {QStringLiteral("Importo Scadenza"), QVariant::fromValue(s.importoScadenza)},
                                   {QStringLiteral("Importo Pagato"), QVariant::fromValue(s.importoPagato)},
                                   {QStringLiteral("Codice banca"), s.banca},
                                   {QStringLiteral("Codice Agenzia"), s.agenzia},
                                   {QStringLiteral("Codice Valuta"), s.valuta},
                                   {QStringLiteral("Cambio"), s.cambio},
                                   {QStringLiteral("Distinta"), s.distinta ? 1 : 0},
                                   {QStringLiteral("Emesso"), s.emesso ? 1 : 0},
                                   {QStringLiteral("Sospeso"), s.sospeso ? 1 : 0},
                                   {QStringLiteral("Insoluto"), s.insoluto ? 1 : 0},
                                   {QStringLiteral("Contabilizzato"), s.contabilizzato ? 1 : 0},
                                   {QStringLiteral("Flag Unificata"), s.flagUnificata},
                                   {QStringLiteral("NOTE"), s.note}}));
    }

    // Every row of the register and its counter, to compare before and after.
    QStringList fotografia()
    {
        QStringList righe;
        // The counter is read along with the register, so a command that fails after taking a
        // number, with no row written, is still noticed.
        for (const char *t : {"Scadenziario", "Progressivi Scadenze"}) {
            Query q(db);
            // EXPECT is used because ASSERT returns without a value and does not compile in a
            // function that returns a list.
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
            while (q.next()) {
                const QSqlRecord r = q.qt().record();
                QStringList v;
                for (int i = 0; i < r.count(); ++i)
                    v << r.value(i).toString();
                // The table name in front keeps rows of the two tables apart even when their
                // values match. Null and empty text look the same here, since both become an empty
                // string.
                righe << QString::fromUtf8(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        }
        // The queries have no ORDER BY, so the rows may come in a different order each time;
        // sorting makes two snapshots comparable.
        righe.sort();
        return righe;
    }

    QVariant valore(qint32 numero, const QString &colonna)
    {
        // The entry is found by its progressive number, so a test should give its entries
        // different ones.
        return valoreDi(db, QStringLiteral("Scadenziario"), colonna, QStringLiteral("Numero Progressivo"), numero);
    }

    // Runs `azione` failing its Nth statement, for every N until it runs through: each failure
    // leaves the register as it was.
    template<class F>
    void falliscaOgniIstruzione(F azione)
    {
        // The action must return true on success and be repeatable, since it runs again from the
        // same state after each failure. It should issue at least one statement, or nothing is put
        // to the test.
        bool riuscito = false;
        // The limit of 200 ends the loop for an action that never succeeds, which the last check
        // then reports.
        for (int n = 1; n < 200 && !riuscito; ++n) {
            // Taken before the hook is set, so that reading the register is not counted among the
            // statements of the action.
            const QStringList prima = fotografia();
            int contate = 0;
            // Returns true for the nth statement alone; those after it run normally, including
            // what the action does to recover.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = azione();
            ImpostaGuastoDiProva({});
            // Reaching n means that a statement was really failed. An action of 4 statements is
            // hit in rounds 1 to 4; in round 5 it counts 4, runs untouched and must succeed.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n << " failed and the command went through";
                ASSERT_EQ(fotografia(), prima) << "statement " << n;
                riuscito = false;
            }
        }
        // True only if the last round went through with no statement failed, so an action that
        // fails for a reason of its own is caught here.
        EXPECT_TRUE(riuscito);
    }
};
