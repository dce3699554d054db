/*
 * Exercises the commission store end to end against a real database: number assignment, row
 * rewriting, the overwrite question, key navigation, search and deletion. Each test builds
 * document keys and rows with the fixture's helpers, passes them through salva, and then checks
 * the outcome both through the class itself and by querying the two tables directly. The header
 * object is shared state between calls, because salva writes the assigned number into it and later
 * checks read that number back.
 */
#include "masterdata/ProvvigioniAgenti.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <gtest/gtest.h>

namespace {

using P = ProvvigioniAgenti;

class RegistroProvvigioni : public DbTest
{
protected:
    // The date is fixed, so two calls with the same arguments give equal keys; a test can save
    // under one key and look it up later with a freshly built one.
    P::Chiave chiave(const char *agente, int numero, const char *serie = "", const char *tipo = "F")
    {
        P::Chiave k;
        k.agente = QString::fromLatin1(agente);
        k.tipo = QString::fromLatin1(tipo);
        k.numero = numero;
        k.serie = QString::fromLatin1(serie);
        k.data = QDate(2026, 3, 10);
        return k;
    }
    // Day 0 gives a null due date, for rows without one. The taxable amount is ten times the
    // commission: riga(15, 10) holds 100 and 10.
    static P::Riga riga(int giorno, int provvigione, const char *descrizione = "")
    {
        P::Riga r;
        r.scadenza = giorno ? QDate(2026, 3, giorno) : QDate();
        r.imponibile = Valuta::daIntero(provvigione * 10);
        r.provvigione = Valuta::daIntero(provvigione);
        r.tipoPagamento = QStringLiteral("RB");
        r.descrizione = QString::fromLatin1(descrizione);
        return r;
    }
    // "row:due date:commission" of a commission number.
    QStringList righe(qint32 numero)
    {
        // A failed query returns the single entry "errore", so it can't be mistaken for a
        // commission without rows.
        Query q(db);
        QStringList out;
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Numero Riga\", \"Data Scadenza\", \"Provvigione\" FROM \"Provvigioni Righe\" "
                          "WHERE \"Numero Provvigione\" = ? ORDER BY \"Numero Riga\""),
                      {numero}))
            return {QStringLiteral("errore")};
        // QDate::day() is 0 for an invalid date, so the row built by riga(0, 5) reads back as
        // "1:0:5".
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.intero(QStringLiteral("Numero Riga")))
                       .arg(q.data(QStringLiteral("Data Scadenza")).date().day())
                       .arg(q.valuta(QStringLiteral("Provvigione")).toDouble());
        return out;
    }
};

// A new commission takes the next number when it is saved; a save rewrites every row,
// numbered from 0 in the order given, and a blank series is sought and stored as empty text.
TEST_P(RegistroProvvigioni, NumeroAlSalvataggioERigheRiscritte)
{
    // A header of another agent already holds 41, which makes 42 the next number across agents.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Provvigioni Testate"),
                              {{QStringLiteral("Numero Provvigione"), 41},
                               {QStringLiteral("Codice Agente"), QStringLiteral("000009")}}));
    P p(db);
    EXPECT_EQ(p.numeroProposto(), 42);
    P::Testata t;
    t.cliente = QStringLiteral("000050");
    t.totaleProvvigione = Valuta::daIntero(30);
    // The series is two blanks here, while the later load uses an empty one; both must reach the
    // same commission.
    const P::Chiave k = chiave("000001", 7, "  ");
    // Another workstation takes 42 meanwhile: the save takes the next one.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Provvigioni Testate"),
                              {{QStringLiteral("Numero Provvigione"), 42},
                               {QStringLiteral("Codice Agente"), QStringLiteral("000008")}}));
    // The rows are deliberately not in date order: their numbers 0, 1 and 2 follow the list, not
    // the due date.
    ASSERT_EQ(p.salva(k, t, {riga(15, 10), riga(0, 5), riga(31, 15)}, 1), P::Esito::Salvato);
    EXPECT_EQ(t.numero, 43);
    EXPECT_EQ(righe(43), (QStringList{"0:15:10", "1:0:5", "2:31:15"}));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate"), QStringLiteral("\"Serie Doc\" = ''")), 1);

    QList<P::Riga> lette;
    const auto letta = p.carica(chiave("000001", 7), lette, 1);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->numero, 43);
    EXPECT_EQ(letta->cliente, QStringLiteral("000050"));
    ASSERT_EQ(lette.size(), 3);
    EXPECT_FALSE(lette.at(1).scadenza.isValid());
    // Without the first row, the former rows 1 and 2 must come back as 0 and 1, which shows that
    // numbers are given afresh and the old third row is gone.
    lette.removeFirst();
    ASSERT_EQ(p.salva(k, t, lette, 1), P::Esito::Salvato);
    EXPECT_EQ(t.numero, 43);
    EXPECT_EQ(righe(43), (QStringList{"0:0:5", "1:31:15"}));
    // Still three headers (41, 42 and 43): the second save updated its header instead of adding
    // one.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 3);
}

// A header stamped by another window since it was loaded: declining the overwrite changes
// nothing; accepting it writes.
TEST_P(RegistroProvvigioni, SovrascritturaRifiutata)
{
    P p(db);
    P::Testata t;
    const P::Chiave k = chiave("000001", 8, "a");
    ASSERT_EQ(p.salva(k, t, {riga(15, 10)}, 1), P::Esito::Salvato);
    QList<P::Riga> lette;
    ASSERT_TRUE(p.carica(k, lette, 2)); // another window
    // The answer has to be set before salva, which asks its question while it runs.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(p.salva(k, t, {riga(20, 99)}, 1), P::Esito::Rinunciato);
    // The refused save carried 20 and 99, so finding 15 and 10 shows that the rows were not
    // touched.
    EXPECT_EQ(righe(t.numero), QStringList{"0:15:10"});
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(p.salva(k, t, {riga(20, 99)}, 1), P::Esito::Salvato);
    EXPECT_EQ(righe(t.numero), QStringList{"0:20:99"});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate"), QStringLiteral("\"Serie Doc\" = 'a'")), 1);
}

// Moves along the document key; the search starts at the typed key; the delete takes the rows.
TEST_P(RegistroProvvigioni, NavigazioneRicercaEliminazione)
{
    P p(db);
    P::Testata t;
    // Saved out of key order, so the expected sequence 3, 3B, 5, then agent 000002, can't come
    // from insertion order.
    for (const auto &k : {chiave("000002", 1), chiave("000001", 5), chiave("000001", 3, "B"), chiave("000001", 3)}) {
        // The previous pass left its number in t; clearing it lets each key start as a new
        // commission.
        t.numero = 0;
        ASSERT_EQ(p.salva(k, t, {riga(15, 1)}, 1), P::Esito::Salvato);
    }
    const auto descrivi = [](const std::optional<P::Chiave> &k) {
        return k ? QStringLiteral("%1/%2%3").arg(k->agente).arg(k->numero).arg(k->serie) : QStringLiteral("-");
    };
    EXPECT_EQ(descrivi(p.primo()), QStringLiteral("000001/3"));
    EXPECT_EQ(descrivi(p.successivo(chiave("000001", 3))), QStringLiteral("000001/3B"));
    EXPECT_EQ(descrivi(p.successivo(chiave("000001", 3, "B"))), QStringLiteral("000001/5"));
    EXPECT_EQ(descrivi(p.precedente(chiave("000002", 1))), QStringLiteral("000001/5"));
    EXPECT_EQ(descrivi(p.ultimo()), QStringLiteral("000002/1"));
    EXPECT_EQ(descrivi(p.successivo(chiave("000002", 1))), QStringLiteral("-"));
    // Just the agent is filled in, so the search lands on that agent's first document. Agent
    // 000003 sorts after every saved key and finds nothing.
    P::Chiave cerca;
    cerca.agente = QStringLiteral("000001");
    EXPECT_EQ(descrivi(p.daChiave(cerca)), QStringLiteral("000001/3"));
    cerca.agente = QStringLiteral("000003");
    EXPECT_EQ(descrivi(p.daChiave(cerca)), QStringLiteral("-"));

    // Four commissions of one row each were saved, so removing one must leave three headers and
    // three rows.
    ASSERT_TRUE(p.elimina(chiave("000001", 5)));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 3);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe")), 3);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RegistroProvvigioni);

} // namespace
