/*
 * Tests how documents fulfil customer commitments, from the saved commitment to the stock totals.
 * A test saves a commitment with impegno, points document rows at its rows with daImpegno, and
 * puts them in a document from nuovoDdt, which it then saves itself. The readers return the
 * fulfilled and committed quantities and the movements written, while the last two methods compare
 * stored figures with the same figures worked out again from the movements.
 */
#pragma once

#include "ProvaDocumenti.h"

#include "documents/EvasioneImpegni.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"

// Commitments take causal 004 (committed +); their fulfilment reason 006 takes the committed
// quantity off again; DDT and invoices unload by 001.
class ProvaEvasioneImpegni : public ProvaDocumenti
{
protected:
    // The base SetUp has to come first, because it empties the causals table to which 006 is
    // added.
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the committed quantity gets a sign, the opposite of the "+" that 004 puts on the
        // same column; the committed value is left without one.
        causale(QStringLiteral("006"), QStringLiteral("C"), {{"Qta Impegnato", "-"}});
        // This table is not among those the base fixture empties, so it is cleared here to leave a
        // single mapping, from 004 to 006.
        esegui(QStringLiteral("DELETE FROM \"Causali evasione\""));
        esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                              "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                              "('004', '006', '001', '001', '001')"));
    }

    // Short form of a commitment row for brace lists: {"ART1", 5} is five pieces with multiplier
    // 1.
    struct RigaImpegno
    {
        const char *articolo;
        double quantita;
        double moltiplicatore = 1;
    };

    // A commitment saved as the document window saves it.
    void impegno(qint64 numero, const QString &serie, const QList<RigaImpegno> &righe)
    {
        auto d = documento(QStringLiteral("IMPEGNO"));
        // ASSERT stops the helper at the first refusal, but the calling test continues unless it
        // checks for a fatal failure.
        ASSERT_EQ(d->applicaCausale(QStringLiteral("004")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().numero = numero;
        d->testata().serie = serie;
        d->testata().data = QDate(2025, 3, 1);
        for (const RigaImpegno &i : righe) {
            RigaDocumento r = riga(QString::fromLatin1(i.articolo), i.quantita, 10);
            // A descriptive row is rebuilt with code "-D", no quantity, no price and an explicitly
            // empty VAT code, because riga would otherwise fill in 022.
            if (r.descrittiva())
                r = riga(QStringLiteral("-D"), 0, 0, QString());
            // Set after the possible rebuild above, which replaces the whole row and would lose
            // it.
            r.moltiplicatore = i.moltiplicatore;
            ASSERT_TRUE(d->inserisciRiga(r));
        }
        // Expects the number and series to be unused, so saving the same commitment twice in one
        // test fails here.
        ASSERT_EQ(d->carica(numero, serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    }

    // A document row taken from a commitment row.
    static RigaDocumento daImpegno(
        const QString &articolo, double quantita, qint64 numero, const QString &serie, int riga, double molt = 1)
    {
        // The parameter riga hides the method of that name, so the call must be qualified.
        RigaDocumento r = ProvaDocumenti::riga(articolo, quantita, 10);
        if (r.descrittiva())
            r = ProvaDocumenti::riga(QStringLiteral("-D"), 0, 0, QString());
        r.moltiplicatore = molt;
        // Type, number, series and row together name the commitment row, and "I" is the document
        // type evasa searches for. With number 12, series "A" and row 2 the row draws on the
        // second row of commitment 12/A.
        r.tipoOrigine = QStringLiteral("I");
        r.numeroOrigine = numero;
        r.serieOrigine = serie;
        r.rigaOrigine = riga;
        return r;
    }

    // Returns the document filled in but not saved, so the test can still change it and check the
    // result of the save. Its checks are EXPECT, because the function returns a value, and a
    // refused causal or row is reported without stopping.
    std::unique_ptr<DocumentoVendita> nuovoDdt(const QList<RigaDocumento> &righe,
                                               const QString &tipo = QStringLiteral("DDT"),
                                               DatabaseAzienda *su = nullptr,
                                               qint32 token = 7)
    {
        auto d = documento(tipo, su, token);
        EXPECT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 4, 2);
        for (const RigaDocumento &r : righe)
            EXPECT_TRUE(d->inserisciRiga(r));
        // Number 0 with no series is expected to open a new document rather than find a saved one.
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        d->impostaEvasioneImpegni(true);
        return d;
    }

    // Returns the raw variant so that a test can tell a fulfilled quantity never written, null,
    // from one that is zero.
    QVariant evasa(qint64 numero, const QString &serie, int riga)
    {
        Query q(db);
        // A null QString would be bound as SQL NULL, which equals nothing, so a missing series is
        // turned into an empty string.
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Quantità Evasa\" FROM \"Movimenti Magazzino\" WHERE \"Numero\" "
                                    "= ? AND \"Serie\" = ? AND \"Numero Riga\" = ? AND \"Tipo documento\" = 'I'"),
                     {double(numero), serie.isNull() ? QStringLiteral("") : serie, riga}));
        EXPECT_TRUE(q.next()) << "no commitment row " << numero << "/" << riga;
        return q.valore(0);
    }

    // Gives -1 when the query yields no row, which keeps that case apart from a count of 0.
    qint64 conta(const QString &sql)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, {}));
        return q.next() ? q.valore(0).toLongLong() : -1;
    }

    // Adds up all the item's rows in the table. SUM over no rows is null, which reads as 0, so an
    // unknown item and one with nothing committed give the same answer.
    double impegnato(const QString &articolo)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"Quantità Impegnato\") FROM \"Contabile Articoli\" WHERE "
                                            "\"Codice Articolo\" = ?"),
                             {articolo}));
        return q.next() ? q.valore(0).toDouble() : 0;
    }

    // The fulfilment rows of the document's movement: "row reason quantity/multiplier Orim".
    QStringList righeEvasione(qint32 movimentoDocumento)
    {
        // The fulfilment rows are found by the document's movement number in "NumeroMovimentoColl"
        // together with the fulfilment note.
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Causale Magazzino\", \"Quantità\", "
                                            "\"moltiplicatore\", \"Tipo Orim\", \"Numero Orim\", \"Riga Orim\", "
                                            "\"Cambio\", \"Stato rigo ordine\", \"Numero Movimento\" "
                                            "FROM \"Movimenti Magazzino\" WHERE \"NumeroMovimentoColl\" = ? AND "
                                            "\"Note movimento\" = ? ORDER BY \"Numero Riga\""),
                             {movimentoDocumento, NotaMovimentoEvasione}));
        QStringList r;
        while (q.next()) {
            // Fulfilment must be booked under a movement number of its own, linked to the
            // document's but different from it.
            EXPECT_NE(q.valore(9).toInt(), movimentoDocumento);
            // After the origin come the exchange rate and the order row status. Row 1 with reason
            // 006, quantity 3, multiplier 1, origin row 2 of commitment 12, rate 1 and an empty
            // status reads "1 006 3/1 I12.2 x1 s".
            r << QStringLiteral("%1 %2 %3/%4 %5%6.%7 x%8 s%9")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toString())
                     .arg(q.valore(2).toDouble())
                     .arg(q.valore(3).toDouble())
                     .arg(q.valore(4).toString())
                     .arg(q.valore(5).toLongLong())
                     .arg(q.valore(6).toInt())
                     .arg(q.valore(7).toDouble())
                     .arg(q.valore(8).toString());
        }
        return r;
    }

    // Stock totals as stored and as a replay of the ledger gives them.
    void progressiviComeIlRicalcolo()
    {
        const QStringList colonne = TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali);
        const auto leggi = [&] {
            QStringList v;
            for (const auto &c : colonne) {
                Query q(db);
                EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\"").arg(c), {}));
                // Totals are compared as whole thousandths, so that rounding noise in the doubles
                // does not count: 2.0000001 and 2 both give 2000. The sums run over all items, and
                // an empty table gives 0.
                v << QString::number(q.next() ? qRound64(q.valore(0).toDouble() * 1000) : 0);
            }
            return v;
        };
        // The stored totals must be read before the rebuild, because afterwards the same table
        // holds the recalculated ones.
        const QStringList vivi = leggi();
        ASSERT_TRUE(RicostruisciProgressivi(db));
        EXPECT_EQ(leggi(), vivi);
    }

    // Every commitment row: its fulfilled quantity against the sum of the fulfilment movements
    // that name it, converted into the row's unit (the reversals of a correction count less).
    void evaseComeIMovimenti()
    {
        Query q(db);
        // Each movement is divided by its own multiplier, with 0 taken as 1, and reversals enter
        // with a minus sign. A movement of 24 with multiplier 12 counts 2, and a reversal of 12
        // with multiplier 12 brings the sum down to 1.
        ASSERT_TRUE(q.esegui(QStringLiteral(
                                 "SELECT o.\"Numero\", o.\"Numero Riga\", COALESCE(o.\"Quantità Evasa\", 0), "
                                 "o.\"moltiplicatore\", "
                                 "(SELECT SUM(CASE WHEN e.\"Note movimento\" = 'STORNO EVASIONE PREC. AUTOM.' THEN -1 "
                                 "ELSE 1 END * e.\"Quantità\" / "
                                 "CASE WHEN e.\"moltiplicatore\" = 0 THEN 1 ELSE e.\"moltiplicatore\" END) "
                                 "FROM \"Movimenti Magazzino\" e WHERE e.\"Causale Magazzino\" = '006' AND "
                                 "e.\"Tipo Orim\" = 'I' AND e.\"Numero Orim\" = o.\"Numero\" AND e.\"Serie Orim\" = "
                                 "o.\"Serie\" AND e.\"Riga Orim\" = o.\"Numero Riga\") "
                                 "FROM \"Movimenti Magazzino\" o WHERE o.\"Tipo documento\" = 'I'"),
                             {}));
        int righe = 0;
        while (q.next()) {
            ++righe;
            // The commitment row's multiplier turns that sum into the row's unit: a sum of 1 on a
            // row with multiplier 12 must match a fulfilled quantity of 12. A row without
            // movements has a null sum, read as 0.
            const double ro = q.valore(3).toDouble() == 0 ? 1 : q.valore(3).toDouble();
            EXPECT_NEAR(q.valore(2).toDouble(), q.valore(4).toDouble() * ro, 1e-6)
                << q.valore(0).toLongLong() << "/" << q.valore(1).toInt();
        }
        // Without a commitment row the loop would compare nothing and the check would pass, so at
        // least one is required.
        EXPECT_GT(righe, 0);
    }
};
