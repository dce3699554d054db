/*
 * Saves delivery notes, writes the plan that assigns them to invoices, and reads the tables back
 * after a generation run to see whether notes and invoices agree. A test saves its notes first,
 * then writes the plan, then passes the options on, since the options carry just the folder where
 * the plan lies. The checks work from stored rows: invoices are matched to notes through the
 * reference text on their descriptive rows. Both sides must spell a key alike, 12 without a series
 * and 12/B with one.
 */
#pragma once

#include "ProvaDocumenti.h"

#include "core/Impostazioni.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "rules/SerieDocumenti.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

// DDT of two customers to invoice, a deferred-invoice causal "006" that moves no stock, plans of
// FATTDIFF.TXT and the invariants every run must leave: each DDT marked invoiced is named by
// exactly one invoice, each invoice's DDT are marked, and an invoice's rows are its DDT's rows.
class ProvaFattureDifferite : public ProvaDocumenti
{
protected:
    // One plan line: fattura 1 with an empty series and ddt 12 with series B assign DDT 12/B to
    // invoice 1.
    struct PianoDdt
    {
        qint64 fattura;
        const char *serieFattura;
        qint64 ddt;
        const char *serieDdt;
    };

    void SetUp() override
    {
        // A skip or fatal assertion in the base returns from the base's SetUp alone, so the
        // outcome is tested here before the database is touched.
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("006"), QStringLiteral("C"), {});
        // DDT of causal "001" are to be invoiced.
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Tipo ddt\" = 1 WHERE \"Codice Causale\" = '001'"));
        controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
        // There is no WHERE, so the flag is cleared for the whole table; running after 000013 is
        // set up covers that customer too.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Fattura riepilogativa\" = 0"));
        esegui(QStringLiteral("DELETE FROM \"Collegamenti Documenti\""));
        ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("1")));
        cartellaPiani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(cartellaPiani);
    }

    // A DDT of the customer with rows (item, quantity, price), its transport expenses in cents.
    void ddt(qint64 numero,
             const QString &serie,
             const QString &cliente,
             const QList<std::tuple<const char *, double, double>> &righe,
             qint64 trasportoCentesimi = 0,
             DatabaseAzienda *su = nullptr)
    {
        auto d = documento(QStringLiteral("DDT"), su);
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(cliente).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 3, 5);
        // Raw currency units are ten-thousandths, hence the factor 100: 550 cents become 55000
        // raw, that is 5.50.
        d->testata().speseTrasporto = Valuta::daGrezzo(trasportoCentesimi * 100);
        for (const auto &[articolo, quantita, prezzo] : righe)
            ASSERT_TRUE(d->inserisciRiga(riga(QString::fromLatin1(articolo), quantita, prezzo)));
        // Nuovo is expected because the number and series must still be free; reusing a pair
        // within a test stops here, before the save.
        ASSERT_EQ(d->carica(numero, serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }

    void piano(const QList<PianoDdt> &righe)
    {
        QList<QStringList> campi;
        // The dates are fixed: the DDT date must stay equal to the 5 March 2025 that ddt() gives
        // its documents, and causal 006 is the one SetUp creates.
        for (const PianoDdt &r : righe)
            campi << QStringList{QString::number(r.fattura),
                                 QString::fromLatin1(r.serieFattura),
                                 QStringLiteral("31/03/2025"),
                                 QString::number(r.ddt),
                                 QString::fromLatin1(r.serieDdt),
                                 QStringLiteral("05/03/2025"),
                                 QStringLiteral("006"),
                                 QStringLiteral("Fattura differita"),
                                 QStringLiteral("31/03/2025")};
        ASSERT_TRUE(ScriviPiano(cartellaPiani, TipoPiano::FatturaDifferita, campi));
    }

    OpzioniGenerazione opzioni(bool riepiloga = false) const
    {
        OpzioniGenerazione o;
        o.cartellaPiani = cartellaPiani;
        o.riepilogaPerQuantita = riepiloga;
        o.token = 9;
        return o;
    }

    // DDT key ("12" or "12/B") -> invoices ("1", "2/A") whose reference rows name it.
    QMap<QString, QStringList> ddtPerFattura(DatabaseAzienda &su)
    {
        QMap<QString, QStringList> m;
        Query q(su);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Descrizione Articolo\", \"Descrizione Articolo "
                                    "2\" FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'F' AND "
                                    "\"Codice Articolo\" = '-D'"),
                     {}));
        // Captures number and optional series: "n.12/B del" gives "12/B". A series in lower case
        // would not match.
        static const QRegularExpression rif(QStringLiteral("n\\.([0-9]+(/[A-Z0-9]+)?) del"));
        while (q.next()) {
            // The two description columns are joined with a space, so a reference ending "n.12" in
            // the first and going on with "del" in the second is still found.
            const auto t = rif.match(q.testo(QStringLiteral("Descrizione Articolo")) + u' '
                                     + q.testo(QStringLiteral("Descrizione Articolo 2")));
            if (!t.hasMatch())
                continue;
            const QString serie = q.testo(QStringLiteral("Serie")).trimmed();
            // Nothing is deduplicated: an invoice naming the same DDT on two rows is listed twice
            // and fails the check for exactly one.
            m[t.captured(1)] << QString::number(qint64(q.numero(QStringLiteral("Numero"))))
                                    + (serie.isEmpty() ? QString() : u'/' + serie);
        }
        return m;
    }

    // The invariants, on any database of the company; returns the number of marked DDT.
    int verificaInvarianti(DatabaseAzienda &su)
    {
        const auto fatture = ddtPerFattura(su);
        int marcati = 0;
        Query q(su);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Emessa fattura\" FROM \"Documenti di trasporto\""),
                     {}));
        // With no DDT in the table the loop checks nothing and 0 is returned, so the caller should
        // compare the count with what it expects.
        while (q.next()) {
            const QString serie = q.testo(QStringLiteral("Serie")).trimmed();
            const QString chiave = QString::number(qint64(q.numero(QStringLiteral("Numero"))))
                                   + (serie.isEmpty() ? QString() : u'/' + serie);
            const bool marcato = q.intero(QStringLiteral("Emessa fattura")) == 1;
            marcati += marcato ? 1 : 0;
            // A key missing from the map yields an empty list, so this catches both a marked DDT
            // without invoice and an unmarked one that an invoice names.
            EXPECT_EQ(fatture.value(chiave).size(), marcato ? 1 : 0) << "DDT " << chiave.toStdString();
        }
        // An invoice's item rows are its DDT's rows: same count and the same amounts.
        Query f(su);
        EXPECT_TRUE(f.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\" FROM \"Fatture\""), {}));
        QStringList conFattura;
        for (const auto &[ddt, elenco] : fatture.asKeyValueRange())
            conFattura << ddt;
        // Headers are read to the end first, so f is no longer being stepped through when the loop
        // below runs its own queries.
        QList<std::pair<double, QString>> testate;
        while (f.next())
            testate.append({f.numero(QStringLiteral("Numero")), f.testo(QStringLiteral("Serie")).trimmed()});
        for (const auto &[numero, serie] : std::as_const(testate)) {
            const QString chiave = QString::number(qint64(numero)) + (serie.isEmpty() ? QString() : u'/' + serie);
            double importiDdt = 0;
            int righeDdt = 0;
            for (const auto &[ddt, elenco] : fatture.asKeyValueRange()) {
                if (!elenco.contains(chiave))
                    continue;
                // "12/B" splits into 12 and B; for plain "12", value(1) returns an empty string
                // instead of reading past the end.
                const QStringList parti = ddt.split(u'/');
                Query r(su);
                EXPECT_TRUE(r.esegui(QStringLiteral("SELECT COUNT(*), SUM(\"IMPORTO\") FROM \"Movimenti Magazzino\" "
                                                    "WHERE \"Tipo documento\" = 'D' AND \"Numero\" = ? AND %1 "
                                                    "AND \"Codice Articolo\" <> '-D'")
                                         .arg(CondizioneSerie(QStringLiteral("\"Serie\""), parti.value(1))),
                                     {parti.at(0).toDouble(), ValoreSerie(parti.value(1))}));
                if (r.next()) {
                    righeDdt += int(r.valore(0).toLongLong());
                    // SUM over no rows is NULL, which converts to 0, so a DDT holding just
                    // descriptive rows adds nothing.
                    importiDdt += r.valore(1).toDouble();
                }
            }
            Query r(su);
            EXPECT_TRUE(r.esegui(QStringLiteral("SELECT COUNT(*), SUM(\"IMPORTO\") FROM \"Movimenti Magazzino\" WHERE "
                                                "\"Tipo documento\" = 'F' AND \"Numero\" = ? AND %1 AND "
                                                "\"Codice Articolo\" <> '-D'")
                                     .arg(CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                                 {numero, ValoreSerie(serie)}));
            // An aggregate without GROUP BY returns a row even when nothing matches, so having
            // none means the query failed.
            if (!r.next()) {
                ADD_FAILURE() << "fattura " << chiave.toStdString();
                continue;
            }
            EXPECT_EQ(r.valore(0).toLongLong(), righeDdt) << "fattura " << chiave.toStdString();
            // The tolerance is half of the fourth decimal: it absorbs rounding in sums of doubles,
            // yet a difference of 0.0001 fails. An invoice naming no DDT is compared with zero
            // rows and zero amount.
            EXPECT_NEAR(r.valore(1).toDouble(), importiDdt, 0.00005) << "fattura " << chiave.toStdString();
        }
        return marcati;
    }

    // The series is ignored: with 5 and 5/B both marked, marca(5) returns 2.
    int marca(qint64 numero)
    {
        return contaRighe(db,
                          QStringLiteral("Documenti di trasporto"),
                          QStringLiteral("\"Numero\" = ? AND \"Emessa fattura\" = 1"),
                          {double(numero)});
    }

    QString cartellaPiani;
};
