/*
 * Prepares a company database for e-invoice tests and gives them shared ways to make a document
 * and check its XML. SetUp() fills the lookup tables, then calls anagrafiche(), which a test can
 * call again to put the party data back between cases. salvato() takes a sale document through
 * every step up to saving. The static checks need no database: riconcilia() recomputes the sums
 * from the XML alone and xmllint() hands a file to an outside tool. The schema folder comes from
 * the CORVELLA_SCHEMI_FATTURAPA environment variable, read afresh at each use.
 */
#pragma once

#include "core/Impostazioni.h"
#include "documents/ProvaDocumenti.h"
#include "documents/ScadenzeDocumento.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <map>

// The document company made ready for e-invoices: the company's registry and tax data, four
// countries (Italy, France, Switzerland, San Marino), the customer 000012 with an SDI code, the
// supplier 000034 as a carrier, and the agency's schema named by the setting.
class ProvaFatturaPA : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // The base setup may have skipped or failed, and its return does not end this function;
        // nothing below can run without its database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied before the inserts below, so that these tables start without rows from the base
        // company. Table names cannot be bound as parameters, hence the text substitution.
        for (const char *t : {"Nazioni", "Tabella Azienda Coge", "Riferimenti standard", "Banche Azienda"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Tabella Azienda Coge"),
                                  {{QStringLiteral("IndPersonaFisica"), QStringLiteral("0")},
                                   {QStringLiteral("RegimeFiscaleFattPA"), QStringLiteral("RF01")}}));
        // The last argument groups the countries: 0 for Italy, 1 for France, inside the European
        // Union, 2 for Switzerland and San Marino, outside it.
        nazione("001", "IT", 0);
        nazione("002", "FR", 1);
        nazione("003", "CH", 2);
        nazione("004", "SM", 2);
        // Code "015" is the same one that anagrafiche() sets as the company's "Codice Iva Art 15",
        // so the two must change together.
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Natura operazione fattura PA\" = 1, "
                              "\"Descrizione Iva Estesa\" = ? WHERE \"Codice IVA\" = ?"),
               {QStringLiteral("Escluso art. 15"), QStringLiteral("015")});
        anagrafiche();
        // The setting receives the path of the xsd file itself. When that file is absent it still
        // gets a value, the path "niente" under the test's own folder, so it is never left unset.
        const QString schemi = QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"));
        // The agency's original schema: its signature import must resolve beside it, offline.
        if (QFile::exists(schemi + QStringLiteral("/Schema_VFPR12_v1.2.3.xsd")))
            ASSERT_TRUE(ScriviRiferimentoMemo(db,
                                              ChiaviFatturaPA::CartellaSchemi,
                                              schemi + QStringLiteral("/Schema_VFPR12_v1.2.3.xsd")));
        else
            ASSERT_TRUE(
                ScriviRiferimentoMemo(db, ChiaviFatturaPA::CartellaSchemi, cartella() + QStringLiteral("/niente")));
    }

    // The company's and the counterparts' data as a case begins.
    void anagrafiche()
    {
        // There is no WHERE, so every row of the company table takes these values. Country "001"
        // is the Italy row that SetUp() inserts.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = ?, \"Partita Iva\" = ?, "
                              "\"Codice Fiscale\" = ?, \"Indirizzo\" = ?, \"Citta\" = ?, \"Provincia\" = ?, "
                              "\"Cap\" = ?, \"Codice Nazione\" = ?, \"Codice Iva Art 15\" = ?"),
               {QStringLiteral("Ditta Dimostrativa Srl"),
                QStringLiteral("01234567890"),
                QStringLiteral("01234567890"),
                QStringLiteral("Via Roma 1"),
                QStringLiteral("Milano"),
                QStringLiteral("MI"),
                QStringLiteral("20100"),
                QStringLiteral("001"),
                QStringLiteral("015")});
        // Every customer and every supplier gets the same tax data and address, so a case may use
        // either kind of party and expect the same values in the XML.
        for (const char *t : {"Anagrafica Clienti", "Anagrafica Fornitori"})
            esegui(QStringLiteral("UPDATE \"%1\" SET \"Partita Iva\" = ?, \"Cap\" = ?, \"Località\" = ?, "
                                  "\"Provincia\" = ?, \"Codice Nazione\" = ?, \"IndTipoSoggettoFE\" = 2, "
                                  "\"Codice Univoco PA\" = ?")
                       .arg(QString::fromUtf8(t)),
                   {QStringLiteral("09876543210"),
                    QStringLiteral("10100"),
                    QStringLiteral("Torino"),
                    QStringLiteral("TO"),
                    QStringLiteral("001"),
                    QStringLiteral("ABC1234")});
        // From here on the statements undo what a case may have switched on: the company's own
        // recipient type and code, split payment on each VAT code, and the CassaPrevidenza
        // reference.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"IndTipoSoggettoFE\" = 0, \"CodiceUnivocoFE\" = ''"));
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Flag Split Payment fattura PA\" = 0"));
        esegui(QStringLiteral("DELETE FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" = ?"),
               {ChiaviFatturaPA::CassaPrevidenza});
    }

    // With the variable unset the path is empty, which counts as not existing, so the answer is
    // false.
    bool conSchema() const { return QFile::exists(QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"))); }

    // The ISO code also serves as the description. ASSERT_TRUE needs a void function, and its
    // failure leaves this function only, not the caller.
    void nazione(const char *codice, const char *iso, int area)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Nazioni"),
                                  {{QStringLiteral("Codice Nazione"), QString::fromLatin1(codice)},
                                   {QStringLiteral("Descrizione Nazione"), QString::fromLatin1(iso)},
                                   {QStringLiteral("Codice ISO"), QString::fromLatin1(iso)},
                                   {QStringLiteral("Area Nazione"), area}}));
    }

    // A saved document of the type for the customer, with its rows, totals and due dates.
    std::unique_ptr<DocumentoVendita> salvato(const QString &tipo,
                                              const QList<RigaDocumento> &righe,
                                              const std::function<void(TestataDocumento &)> &testata = {},
                                              DatabaseAzienda *su = nullptr)
    {
        // The document works on `su` when one is given. The checks in this function are EXPECT,
        // since ASSERT cannot be used where a value is returned: a failed step is recorded and the
        // document still comes back.
        auto d = documento(tipo, su);
        // Credit notes take reason "002", every other type "001".
        EXPECT_EQ(d->applicaCausale(tipo == QLatin1String("NOTA CREDITO") ? QStringLiteral("002")
                                                                          : QStringLiteral("001"))
                      .stato,
                  EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        // Date and discount are set after the reason and the customer have been applied, and the
        // caller's changes come last, so they win over all three.
        d->testata().data = QDate(2026, 3, 2);
        d->testata().scontoCliente = 0;
        if (testata)
            testata(d->testata());
        for (const auto &r : righe)
            EXPECT_TRUE(d->inserisciRiga(r)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // The due dates are worked out from the totals, so the totals must be computed first.
        EXPECT_TRUE(d->calcolaTotali());
        d->testata().scadenze = GeneraTestoScadenze(su ? *su : db, d->testata(), d->totali(), d->titolo());
        // Number 0 is expected to open as a new document rather than find a stored one.
        EXPECT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        EXPECT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        return d;
    }

    // The texts of every element with the given name, in document order.
    static QStringList valori(const QByteArray &xml, const QString &nome)
    {
        // name() is the local name, so a namespace prefix does not matter. Text of child elements
        // is joined into the parent's, and the reader moves past them, so a match nested in
        // another match gets no entry of its own. Malformed XML ends the loop with what was found
        // so far.
        QStringList out;
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
                out << r.readElementText(QXmlStreamReader::IncludeChildElements);
        return out;
    }

    // Rounding is needed because binary fractions fall short: 0.29 * 100 gives 28.999999999999996,
    // which must count as 29 cents.
    static qint64 cent(const QString &t) { return qRound64(t.toDouble() * 100); }

    // The lines of each rate and nature add up to the summary's taxable amount, the VAT is the
    // rate of it (a cent of rounding aside) and the total is the document's.
    static void riconcilia(const QByteArray &xml, const Valuta &totaleDocumento)
    {
        // Cents per rate and nature, keyed by the two texts joined. Lines of 100.00 and 50.00 at
        // "22.00" leave 15000 under "22.00"; a summary with taxable 150.00 and VAT 33.00 then
        // agrees and adds 18300 to the sum. Keys compare as text, so "22" and "22.00" would be
        // different.
        std::map<QString, qint64> linee;
        QXmlStreamReader r(xml);
        QString aliquota, natura;
        qint64 prezzo = 0;
        bool inLinea = false, inRiepilogo = false;
        qint64 somma = 0;
        int slot = 0;
        qint64 imponibile = 0;
        while (!r.atEnd()) {
            const auto tok = r.readNext();
            const QString n = r.name().toString();
            if (tok == QXmlStreamReader::StartElement) {
                // A new block forgets the previous rate and nature. The two flags keep out the
                // same element names elsewhere, such as the rate and nature of a pension fund
                // block.
                if (n == QLatin1String("DettaglioLinee") || n == QLatin1String("DatiRiepilogo")) {
                    inLinea = n == QLatin1String("DettaglioLinee");
                    inRiepilogo = !inLinea;
                    aliquota.clear();
                    natura.clear();
                } else if (n == QLatin1String("AliquotaIVA") && (inLinea || inRiepilogo)) {
                    aliquota = r.readElementText();
                } else if (n == QLatin1String("Natura") && (inLinea || inRiepilogo)) {
                    natura = r.readElementText();
                } else if (n == QLatin1String("PrezzoTotale") && inLinea) {
                    prezzo = cent(r.readElementText());
                } else if (n == QLatin1String("ImponibileImporto")) {
                    // Held until the VAT amount, which follows it in the summary and triggers the
                    // checks.
                    imponibile = cent(r.readElementText());
                } else if (n == QLatin1String("Imposta")) {
                    const qint64 imposta = cent(r.readElementText());
                    // A summary whose rate and nature no line has is compared with 0, since the
                    // lookup creates an empty entry.
                    EXPECT_EQ(linee[aliquota + natura], imponibile) << aliquota.toStdString() << natura.toStdString();
                    EXPECT_LE(std::llabs(imposta - qRound64(double(imponibile) * aliquota.toDouble() / 100)), 1);
                    somma += imponibile + imposta;
                    ++slot;
                }
            } else if (tok == QXmlStreamReader::EndElement && n == QLatin1String("DettaglioLinee")) {
                // Added when the line closes, because the price comes before the rate and the
                // nature and the key is not known until then.
                linee[aliquota + natura] += prezzo;
                inLinea = false;
            } else if (tok == QXmlStreamReader::EndElement && n == QLatin1String("DatiRiepilogo")) {
                inRiepilogo = false;
            }
        }
        const QStringList totale = valori(xml, QStringLiteral("ImportoTotaleDocumento"));
        // A fatal check, so that first() is not called on an empty list; it also limits the check
        // to invoices with one body.
        ASSERT_EQ(totale.size(), 1);
        EXPECT_EQ(cent(totale.first()), qRound64(totaleDocumento.toDouble() * 100));
        // Each summary may be a cent off, so three of them allow the total to differ by three
        // cents.
        EXPECT_LE(std::llabs(somma - cent(totale.first())), slot);
    }

    // The command-line validator, where installed, agrees with the library.
    static void xmllint(const QString &file)
    {
        const QString schemi = QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"));
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // Without the tool or the folder the check passes silently.
        if (xmllint.isEmpty() || !QFile::exists(schemi))
            return;
        QProcess p;
        // The schema used here is the ".offline" one beside the original, and --nonet keeps the
        // tool from fetching anything.
        p.start(xmllint,
                {QStringLiteral("--noout"),
                 QStringLiteral("--nonet"),
                 QStringLiteral("--schema"),
                 schemi + QStringLiteral("/Schema_VFPR12_v1.2.3.offline.xsd"),
                 file});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};
