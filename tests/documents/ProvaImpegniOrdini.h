/*
 * Prepares suppliers, items and source documents for generating commitments from quotes and
 * supplier orders from commitments, and reads the outcome back as plain text. Source documents go
 * through the real document class, so their rows are stored as the program stores them. A test
 * saves its sources, builds a selection or options, runs the generation and then compares row
 * states or whole rows with expected strings. The plan folder set at start-up is shared with the
 * generator through the options.
 */
#pragma once

#include "ProvaDocumenti.h"

#include "documents/GenerazioneDocumenti.h"
#include "documents/ImpegniDaPreventivi.h"
#include "documents/OrdiniDaImpegni.h"
#include "documents/PianiGenerazione.h"
#include "rules/SerieDocumenti.h"

#include <QDir>

// Quotes and customer commitments to generate from: items ART1 and ART2 bought from supplier
// "000034" (last price of ART1 20 with discounts 10 and 5), ART4 from "000035", ART3 from nobody;
// the plans' folder of the test; readers of the rows states and of the documents saved.
class ProvaImpegniOrdini : public ProvaDocumenti
{
protected:
    // An aggregate filled by position: item, quantity and price come first, and the rest may be
    // left out. The default fulfilment date equals the header date that documentoSorgente() sets.
    struct Riga
    {
        const char *articolo;
        double quantita;
        double prezzo;
        const char *stato = ""; // "D", "S", "E", "C" or confirmed
        double sconto1 = 0, sconto2 = 0;
        QDate evasione = QDate(2025, 7, 1);
    };

    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // Fatal failures in the base do not unwind this function, so it has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
        controparte(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("000035"));
        esegui(QStringLiteral("DELETE FROM \"Generazione documenti\""));
        // The flag is written for both suppliers, on for 000034 and off for 000035, so tests have
        // one of each whatever the base data held.
        for (const auto &[fornitore, proposta] : {std::pair{"000034", true}, std::pair{"000035", false}})
            esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Proposta ultimi prezzi\" = ? WHERE \"Codice "
                                  "Cliente\" = ?"),
                   {proposta, QString::fromLatin1(fornitore)});
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Codice Fornitore 1\" = '000034' WHERE \"Codice "
                              "Articolo\" IN ('ART1', 'ART2')"));
        esegui(QStringLiteral(
            "UPDATE \"Anagrafica Articoli\" SET \"Codice Fornitore 1\" = '000035' WHERE \"Codice Articolo\" = 'ART4'"));
        // ART1 alone gets a last price here; ART2 has the same supplier but no such row, which
        // gives tests the case without one.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Ultimi prezzi"),
                                  {{QStringLiteral("tipo"), QStringLiteral("F")},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000034")},
                                   {QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                                   {QStringLiteral("Ultimo prezzo"), 20.0},
                                   {QStringLiteral("Data Ultimo Prezzo"), QDate(2025, 1, 10)},
                                   {QStringLiteral("Sconto 1 ultimo prezzo"), 10.0},
                                   {QStringLiteral("Sconto 2 ultimo prezzo"), 5.0}}));
        cartellaPiani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(cartellaPiani);
    }

    // A quote ("PREVENTIVO") or commitment ("IMPEGNO") of the customer dated 05/03/2025.
    void documentoSorgente(const QString &tipo,
                           qint64 numero,
                           const QString &serie,
                           const QString &cliente,
                           const QList<Riga> &righe,
                           DatabaseAzienda *su = nullptr)
    {
        auto d = documento(tipo, su);
        // The causal is applied to commitments alone; a quote is saved without one.
        if (tipo == QLatin1String("IMPEGNO")) {
            ASSERT_EQ(d->applicaCausale(QStringLiteral("004")).stato, EsitoCausale::Accettata);
        }
        ASSERT_EQ(d->applicaControparte(cliente).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 3, 5);
        d->testata().dataDDT = QDate(2025, 7, 1);
        for (const Riga &r : righe) {
            RigaDocumento x = riga(QString::fromLatin1(r.articolo), r.quantita, r.prezzo);
            x.sconto1 = r.sconto1;
            x.sconto2 = r.sconto2;
            x.statoRigo = QString::fromLatin1(r.stato);
            x.dataEvasione = r.evasione;
            // A descriptive row carries text only, so the figures passed by the test are dropped:
            // quantity 5 at price 10 is saved as zero.
            if (x.descrittiva()) {
                x.quantita = 0;
                x.prezzo = {};
                x.moltiplicatore = 0;
            }
            ASSERT_TRUE(d->inserisciRiga(x));
        }
        // The rows are already in place when the number is assigned; a number and series already
        // saved would not come back as Nuovo.
        ASSERT_EQ(d->carica(numero, serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }

    // The states of a document's rows in row order ("" for confirmed).
    QStringList stati(const QString &lettera, qint64 numero, const QString &serie = {}, DatabaseAzienda *su = nullptr)
    {
        // Without an explicit database the states are read from the test's main one.
        Query q(su ? *su : db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Stato rigo ordine\" FROM \"Movimenti Magazzino\" WHERE "
                                            "\"Tipo documento\" = ? AND \"Numero\" = ? AND %1 ORDER BY \"Numero Riga\"")
                                 .arg(CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                             {lettera, double(numero), ValoreSerie(serie)}));
        // A document with no rows gives an empty list, which differs from the list holding one
        // empty string that a single confirmed row gives.
        QStringList s;
        while (q.next())
            s << q.testo(QStringLiteral("Stato rigo ordine")).trimmed();
        return s;
    }

    // A saved document's rows as "item|description|quantity|price|discounts|amount", a line each.
    std::string righeSalvate(const QString &tipo, qint64 numero, const QString &serie = {})
    {
        // A fresh document object is loaded, so the text shows what was stored and not what a test
        // still holds in memory.
        auto d = documento(tipo);
        EXPECT_EQ(d->carica(numero, serie), DocumentoVendita::EsitoCaricamento::Caricato);
        QStringList r;
        // Price and amount are doubles printed by QString::arg with six significant digits: 20.0
        // appears as 20 and 1234.567 as 1234.57, so expected strings must be written that way.
        for (const RigaDocumento &x : d->righe())
            r << QStringLiteral("%1|%2|%3|%4|%5+%6|%7")
                     .arg(x.articolo, (x.descrizione + u' ' + x.descrizione2).trimmed())
                     .arg(x.quantita)
                     .arg(x.prezzo.toDouble())
                     .arg(x.sconto1)
                     .arg(x.sconto2)
                     .arg(x.importo.toDouble());
        return r.join(u'\n').toStdString();
    }

    // Joins expected lines just as righeSalvate() does, without a final newline, so the two
    // strings compare directly.
    static std::string righe(const QStringList &r) { return r.join(u'\n').toStdString(); }

    // Orders are dated 20 March and due 30 April 2025, both different from the 1 July default of
    // the source rows, so a test can tell which date a generated order took.
    SelezioneOrdiniDaImpegni selezioneOrdini(qint64 primo = 1) const
    {
        SelezioneOrdiniDaImpegni s;
        s.numero = primo;
        s.dataOrdini = QDate(2025, 3, 20);
        s.causaleOrdini = QStringLiteral("003");
        s.dataEvasione = QDate(2025, 4, 30);
        s.fornitoreStandard = QStringLiteral("000034");
        return s;
    }

    OpzioniGenerazione opzioni(const QString &docGe, const QString &postazione = QStringLiteral("POSTO1")) const
    {
        OpzioniGenerazione o;
        o.docGe = docGe;
        // Any mode other than the order one falls to IMPEGNO, so a new mode with another target
        // document needs its own case here.
        o.docVe = docGe == ModoOrdineDaImpegno ? QStringLiteral("ORDINE") : QStringLiteral("IMPEGNO");
        o.cartellaPiani = cartellaPiani;
        o.idPostazione = postazione;
        o.token = 9;
        return o;
    }

    QString cartellaPiani;
};
