/*
 * Reads a warehouse movement reason from the archive and applies it to a document header.
 * ApplicaCausaleDocumento drives the flow: it formats the typed code, looks the reason up, copies
 * its proposals into the header, then judges whether the document type can use it. Its outcome
 * goes back in an EsitoCausale, while the user is told of problems through avvisi(). Lookups pass
 * through MemoriaLetture, so that a batch need not repeat them.
 */
#include "documents/CausaleDocumento.h"
#include "core/db/MemoriaLetture.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "documents/ColonneLette.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/Documento.h"
#include "documents/ParametriDocumento.h"
#include "documents/TipiDocumento.h"

#include <cmath>

namespace {

// Any nonzero number gives "1", so a flag stored as -1 counts the same as one stored as 1.
QString flagObbligo(const Query &q, const QString &colonna)
{
    return std::fabs(NumNullToZero(q.valore(colonna))) != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The uncached read behind LeggiCausaleDocumento, which differs only in its capital letter. A
// failed query and a code with no row both come back as nullopt, so callers can't tell them apart.
static std::optional<CausaleDocumento> leggiCausaleDocumento(DatabaseAzienda &db, const QString &codice)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    CausaleDocumento c;
    c.codice = TestoColonna(q, QStringLiteral("Codice Causale"));
    c.descrizione = TestoColonna(q, QStringLiteral("Descrizione Causale"));
    c.controparte = TestoColonna(q, QStringLiteral("controparte"));
    c.deposito = TestoColonna(q, QStringLiteral("Deposito"));
    c.causaleContabile = TestoColonna(q, QStringLiteral("Causale Contabile Proposta"));
    c.codCausaleTrasporto = TestoColonna(q, QStringLiteral("Cod Causale Trasporto"));
    c.desCausaleTrasporto = TestoColonna(q, QStringLiteral("Des Causale Trasporto"));
    c.tipoDdt = int(q.intero(QStringLiteral("Tipo ddt")));
    const QVariant prezzo = q.valore(QStringLiteral("Prezzo proposto"));
    // Only a Null becomes "N"; an empty text stored in the column stays empty.
    c.prezzoProposto = prezzo.isNull() ? QStringLiteral("N") : prezzo.toString();
    c.serieProposta = TestoColonna(q, QStringLiteral("Serie Proposta"));
    // Three characters in a fixed order: document data, quantity, value. A reason requiring the
    // document data and the value but not the quantity gives "101".
    c.obblighi = flagObbligo(q, QStringLiteral("Dati Documenti Obbligatori"))
                 + flagObbligo(q, QStringLiteral("Quantità Obbligatoria"))
                 + flagObbligo(q, QStringLiteral("Valore Obbligatorio"));
    c.tipoFattura = int(q.intero(QStringLiteral("Tipo fattura")));
    // Padding to one character makes at(0) valid on an empty column, which then reads as a space
    // and so never equals '+'.
    c.ordinato = TestoColonna(q, QStringLiteral("Qta  Ordinato")).left(1).leftJustified(1).at(0);
    c.impegnato = TestoColonna(q, QStringLiteral("Qta Impegnato")).left(1).leftJustified(1).at(0);
    return c;
}

// Gives the message to show when the reason doesn't meet the type's requirement, or an empty
// string when it does. The comparisons are exact: a space or a '-' in ordinato fails just as a
// missing sign would.
QString RequisitoCausaleNonSoddisfatto(const TipoDocumento &tipo, const CausaleDocumento &c)
{
    switch (tipo.requisito) {
    case TipoDocumento::Requisito::IncrementaOrdinato:
        if (c.ordinato != QLatin1Char('+'))
            return QStringLiteral("Causale di magazzino non utilizzabile poiche' non incrementa l'ordinato");
        break;
    case TipoDocumento::Requisito::IncrementaImpegnato:
        if (c.impegnato != QLatin1Char('+'))
            return QStringLiteral("Causale di non utilizzabile poiche' non incrementa l'impegnato.");
        break;
    case TipoDocumento::Requisito::ControparteCliente:
        if (c.controparte != QLatin1String("C"))
            return QStringLiteral(
                "Causale di magazzino non utilizzabile perche' la controparte deve essere un cliente.");
        break;
    case TipoDocumento::Requisito::Nessuno:
        break;
    }
    return {};
}

// The header is changed in place, even when the outcome is NonAdatta: the caller must look at
// stato before relying on it. When the reason isn't found, only the code has been rewritten, and
// the description, deposit and the rest keep their earlier values.
EsitoCausale ApplicaCausaleDocumento(DatabaseAzienda &db,
                                     const TipoDocumento &tipo,
                                     const ParametriDocumento &parametri,
                                     const QString &titolo,
                                     TestataDocumento &testata)
{
    EsitoCausale e;
    if (testata.causale.trimmed().isEmpty()) {
        testata.causale.clear();
        testata.descrizioneCausale.clear();
        return e;
    }
    // The formatted code is both the lookup key and what the header keeps, found or not.
    testata.causale = FormattaCodiceTesto(testata.causale.trimmed(), QStringLiteral("000"));
    // Every return after this point must switch the wait cursor off again.
    avvisi().cursoreAttesa(true);
    e.causale = LeggiCausaleDocumento(db, testata.causale);
    if (!e.causale) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Causale di magazzino non in archivio."),
                           titolo + QStringLiteral(" - Codice causale"),
                           Avvisi::Icona::Avviso);
        e.stato = EsitoCausale::NonTrovata;
        return e;
    }
    const CausaleDocumento &c = *e.causale;
    e.stato = EsitoCausale::Accettata;
    testata.descrizioneCausale = c.descrizione;
    // A deposit of spaces counts as missing and gives way to the one in the parameters. This must
    // come before the description lookup, which uses the header's deposit.
    testata.deposito = c.deposito.trimmed().isEmpty() ? parametri.deposito : c.deposito;
    // Both once per batch while a MemoriaLetture is open: a batch applies the same causals again
    // and again, and writes neither table.
    e.descrizioneDeposito = MemoriaLetture::unaVolta(db,
                                                     MemoriaLetture::Ambito::Tutte,
                                                     QStringLiteral("DescrizioneDeposito\x01") + testata.deposito,
                                                     [&] { return GetDescrizioneDeposito(db, testata.deposito); });
    testata.causaleContabile = c.causaleContabile;
    e.descrizioneCausaleContabile
        = MemoriaLetture::unaVolta(db,
                                   MemoriaLetture::Ambito::Tutte,
                                   QStringLiteral("DescrizioneCollegamento\x01") + c.causaleContabile,
                                   [&] { return GetDescrizioneCausaleCollegamentoSenzaAvviso(db, c.causaleContabile); });

    // Saved before the overwrite, because the test for a changed counterpart below needs the old
    // kind.
    const QString precedente = testata.tipoCliFor;
    testata.tipoCliFor = c.controparte;
    // A blank counterpart doesn't stop the function: the rest of the header is still filled. If
    // the type also requires a customer, the user gets a second message from the check that
    // follows.
    if (c.controparte.trimmed().isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral(
                               "Causale di magazzino non utilizzabile perche' non vi e' nessuna controparte."),
                           titolo + QStringLiteral(" - Codice causale"),
                           Avvisi::Icona::Avviso);
        e.stato = EsitoCausale::NonAdatta;
    }
    const QString requisito = RequisitoCausaleNonSoddisfatto(tipo, c);
    if (!requisito.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(requisito, titolo, Avvisi::Icona::Avviso);
        e.stato = EsitoCausale::NonAdatta;
    }
    // Only "C" and "F" are kinds the window can remember; any other letter counts as a change.
    const bool precedenteNoto = precedente == QLatin1String("C") || precedente == QLatin1String("F");
    // From "C" to "C" gives false, from "C" to "F" true, and from "N" to "N" also true. The flag
    // only reports the change; the counterpart's own data isn't cleared here.
    e.controparteAzzerata = !precedenteNoto || precedente != c.controparte;
    // For other types the header's transport reason stays as it was.
    if (tipo.datiTrasporto) {
        testata.codCausaleTrasporto = c.codCausaleTrasporto;
        testata.desCausaleTrasporto = c.desCausaleTrasporto;
    }
    StatoDdtDaCausale(c, testata);
    testata.tipoFattura = c.tipoFattura;
    if (c.prezzoProposto == QLatin1String("R"))
        e.testoRicaricoStandard = QStringLiteral("     Applic. autom. ric. std. art. sui prezzi di listino");
    avvisi().cursoreAttesa(false);
    return e;
}

void StatoDdtDaCausale(const CausaleDocumento &c, TestataDocumento &testata)
{
    // Types 0 and 2 set emessaFattura to 2, type 1 sets it to 0; any other type leaves the
    // header's value alone.
    if (c.tipoDdt == 0 || c.tipoDdt == 2)
        testata.emessaFattura = 2;
    else if (c.tipoDdt == 1)
        testata.emessaFattura = 0;
}

// Read once per batch while a MemoriaLetture is open on the database.
std::optional<CausaleDocumento> LeggiCausaleDocumento(DatabaseAzienda &db, const QString &codice)
{
    // The key is trimmed just as the query's parameter is, so "001" and " 001 " share one entry.
    // The prefix ending in \x01 keeps these entries apart from the descriptions remembered under
    // other prefixes.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Tutte,
                                    QStringLiteral("CausaleDocumento\x01") + codice.trimmed(),
                                    [&] { return leggiCausaleDocumento(db, codice); });
}
