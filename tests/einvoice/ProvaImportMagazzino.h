/*
 * Builds received invoices in memory, imports them into the stock of a prepared company and turns
 * the stored rows into text for comparison. The free functions give a default invoice, line and
 * option set; the fixture wraps them and seeds the supplier, reasons and codes that those defaults
 * count on. A test changes the invoice or `opzioni`, calls importa(), then reads the result with
 * righe(), or compares tabelleImport() taken before and after to see whether anything was written.
 */
#pragma once

#include "core/Impostazioni.h"
#include "documents/ProvaDocumenti.h"
#include "einvoice/ImportFattureMagazzino.h"

#include <QSqlRecord>

#include <ostream>

// Lists of rows print one row a line when a comparison fails.
inline void PrintTo(const QStringList &righe, std::ostream *os)
{
    *os << "\n" << righe.join(QLatin1Char('\n')).toStdString();
}

// An ordinary invoice from a new Italian supplier to the company, one body, no lines.
inline FatturaRicevuta FatturaRicevutaDiProva(const QString &numero = QStringLiteral("FT-2026-45"))
{
    // The seller's VAT number differs from the one SetUp() gives the stored suppliers, which is
    // what makes this supplier new. The buyer's must stay equal to the company's number set there.
    FatturaRicevuta f;
    f.tipo = TipoFatturaRicevuta::Ordinaria;
    f.cedente.idPaese = QStringLiteral("IT");
    f.cedente.idCodice = QStringLiteral("01234567890");
    f.cedente.denominazione = QStringLiteral("SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI E COMMERCIALI");
    f.cedente.indirizzo = QStringLiteral("VIALE ROMA");
    f.cedente.numeroCivico = QStringLiteral("543");
    f.cedente.cap = QStringLiteral("07100");
    f.cedente.comune = QStringLiteral("SASSARI");
    f.cedente.provincia = QStringLiteral("SS");
    f.cedente.email = QStringLiteral("alpha@example.com");
    f.cessionario.idCodice = QStringLiteral("09876543210");
    f.cessionario.denominazione = QStringLiteral("DITTA BETA");
    CorpoFatturaRicevuta c;
    c.tipoDocumento = QStringLiteral("TD01");
    c.divisa = QStringLiteral("EUR");
    c.data = QStringLiteral("2026-03-02");
    c.numero = numero;
    // The list keeps its own copy, so a test that wants another date or type changes f.corpi[0]
    // afterwards.
    f.corpi << c;
    return f;
}

// The total is taken as given, not computed from the quantity, and no unit price is set. Codes,
// unit and nature stay empty unless passed.
inline LineaFatturaRicevuta LineaDiProva(const QString &descrizione,
                                         double quantita,
                                         double totale,
                                         double aliquota,
                                         const QList<CodiceArticoloRicevuto> &codici = {},
                                         const QString &unita = {},
                                         const QString &natura = {})
{
    LineaFatturaRicevuta l;
    l.codici = codici;
    l.descrizione = descrizione;
    l.quantita = quantita;
    l.prezzoTotale = Valuta::daDouble(totale);
    l.aliquotaIva = aliquota;
    l.unitaMisura = unita;
    l.natura = natura;
    return l;
}

// The import's options on this company.
inline OpzioniImportMagazzino OpzioniImportDiProva()
{
    // Reasons "010" and "011" and country "001" must match the rows that
    // ProvaImportMagazzino::SetUp() inserts.
    OpzioniImportMagazzino opzioni;
    opzioni.deposito = QStringLiteral("000001");
    opzioni.causaleFatture = QStringLiteral("010");
    opzioni.causaleNoteCredito = QStringLiteral("011");
    opzioni.codicePagamento = QStringLiteral("001");
    opzioni.listino = QStringLiteral("1");
    opzioni.sottoconto = QStringLiteral("0401001");
    opzioni.codiceIvaStandard = QStringLiteral("022");
    opzioni.contropartitaCosti = QStringLiteral("0601");
    opzioni.contropartitaRicavi = QStringLiteral("0501");
    opzioni.suInventario = true;
    opzioni.codiceNazione = QStringLiteral("001");
    return opzioni;
}

// The document company made ready for importing received invoices: the company's VAT number
// 09876543210, Italy and France in [Nazioni], the supplier 000034 (Italian, VAT number
// 11111111111), the purchase reasons "010" (loads) and "011" (credit notes, unloads the load),
// the additional code 8000000000017 of ART1, and the import's options.
class ProvaImportMagazzino : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // Stops here when the base setup has skipped or failed, since the statements below need
        // its database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Cleared so that the countries and the additional code inserted below are the sole rows
        // of their tables.
        for (const char *t : {"Nazioni", "Codici Aggiuntivi", "Banche Clienti", "Riferimenti standard"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The same number as the buyer in FatturaRicevutaDiProva(), so the default invoice is
        // addressed to this company.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Partita Iva\" = ?"), {QStringLiteral("09876543210")});
        for (const auto &[codice, iso] : {std::pair{"001", "IT"}, std::pair{"002", "FR"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Nazioni"),
                                      {{QStringLiteral("Codice Nazione"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Descrizione Nazione"), QString::fromLatin1(iso)},
                                       {QStringLiteral("Codice ISO"), QString::fromLatin1(iso)}}));
        // Every supplier row gets this number. The default invoice, from 01234567890, therefore
        // matches none of them; a test that wants a known supplier puts 11111111111 in the
        // invoice.
        esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Partita Iva\" = ?, \"Codice Nazione\" = ?"),
               {QStringLiteral("11111111111"), QStringLiteral("001")});
        // The two reasons mirror each other on quantity and value: a load of 10 with "010" and a
        // credit note of 3 with "011" leave 7 loaded.
        causale(QStringLiteral("010"), QStringLiteral("F"), {{"Qta Carichi", "+"}, {"Valore Carichi", "+"}});
        causale(QStringLiteral("011"), QStringLiteral("F"), {{"Qta Carichi", "-"}, {"Valore Carichi", "-"}});
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Aggiuntivi"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                                   {QStringLiteral("Numero rigo"), 0},
                                   {QStringLiteral("Tipo Codice"), 5},
                                   {QStringLiteral("Codice Aggiuntivo"), QStringLiteral("8000000000017")}}));
        // Set afresh for each test, since the test framework builds a new fixture object every
        // time; changes made by one test do not reach the next.
        opzioni = OpzioniImportDiProva();
    }

    // The default number repeats the one in FatturaRicevutaDiProva(), so the two have to be
    // changed together.
    static FatturaRicevuta fattura(const QString &numero = QStringLiteral("FT-2026-45"))
    {
        return FatturaRicevutaDiProva(numero);
    }
    static LineaFatturaRicevuta linea(const QString &descrizione,
                                      double quantita,
                                      double totale,
                                      double aliquota,
                                      const QList<CodiceArticoloRicevuto> &codici = {},
                                      const QString &unita = {},
                                      const QString &natura = {})
    {
        return LineaDiProva(descrizione, quantita, totale, aliquota, codici, unita, natura);
    }

    // A new importer is built on every call from `opzioni` as it stands then, so options must be
    // changed before the call. Simplified invoices go to their own routine and all other types to
    // the ordinary one. `su` runs the import on another database object than the fixture's.
    bool importa(const FatturaRicevuta &f, EsitoImportMagazzino &esito, DatabaseAzienda *su = nullptr)
    {
        ImportFattureMagazzino imp(su ? *su : db, opzioni);
        return f.tipo == TipoFatturaRicevuta::Semplificata ? imp.ImportFatturaPRSMagazzino(f, esito)
                                                           : imp.ImportFatturaPAPRMagazzino(f, esito);
    }

    // The named columns of the rows a query gives, each row as "a|b|c".
    QStringList righe(const QString &sql, const QVariantList &valori = {})
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
        while (q.next()) {
            const QSqlRecord rec = q.qt().record();
            QStringList v;
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant x = rec.value(i);
                // Doubles are written with six significant digits: 10.0 reads "10" and 12.5 reads
                // "12.5", but 1234567.8 reads "1.23457e+06", so larger amounts that differ only in
                // later digits look equal.
                v << (x.typeId() == QMetaType::Double ? QString::number(x.toDouble()) : x.toString());
            }
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }

    // Every row of every table an import writes, as sorted text.
    QStringList tabelleImport()
    {
        // Adds three tables to the base class's snapshot. Each row carries its table's name, so
        // equal rows of different tables stay apart, and the final sort is needed because the
        // queries ask for no order.
        QStringList tutte = istantanea();
        for (const char *t : {"Anagrafica Fornitori", "Codici Aggiuntivi", "Banche Clienti"})
            for (const QString &r : righe(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t))))
                tutte << QString::fromUtf8(t) + QLatin1Char(':') + r;
        tutte.sort();
        return tutte;
    }

    OpzioniImportMagazzino opzioni;
};
