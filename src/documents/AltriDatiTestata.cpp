/*
 * Normalises the coded fields of a document header, looks each code up in the company database and
 * writes what it brings (description, address, rate) into the same header. Most checks follow one
 * path: tidy the code, clear its dependents and return Vuoto when it is blank, query, then fill
 * the fields or return NonTrovato. Order matters between some of them: the subzone is sought under
 * the header's zone, and collection expenses are converted with the rate and currency already
 * there.
 */
#include "documents/AltriDatiTestata.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/ColonneLette.h"
#include "documents/Documento.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/TotaliDocumento.h"

#include <optional>

namespace {

// Only informs the user; the caller still has to return NonTrovato.
void nonInArchivio(const QString &testo, const QString &titolo)
{
    avvisi().beep();
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Avviso);
}

// A read that failed is named with its number, never taken for a missing code.
EsitoCodiceTestata erroreLettura(DatabaseAzienda &db, const QString &titolo)
{
    // The caller gets the same result as for a missing code, so only the message tells the two
    // cases apart.
    erroreNonGestito(db.ultimoErrore(), titolo);
    return EsitoCodiceTestata::NonTrovato;
}

QString codiceDueCifre(const QString &testo)
{
    // A blank text is returned before formatting, so callers can still recognise an empty field.
    const QString t = testo.trimmed();
    return t.isEmpty() ? t : FormattaCodiceTesto(t, QStringLiteral("00"));
}

} // namespace

EsitoCodiceTestata ApplicaDestinazioneTestata(DatabaseAzienda &db,
                                              const QString &titolo,
                                              TestataDocumento &t,
                                              bool recapito)
{
    // These references pick one of two sets of header fields, so the code below serves both
    // addresses and writes straight into the header.
    QString &codice = recapito ? t.codiceRecapito : t.codiceDestinazione;
    QString &indirizzo = recapito ? t.indirizzoRecapito : t.indirizzoDestinazione;
    QString &cap = recapito ? t.capRecapito : t.capDestinazione;
    QString &localita = recapito ? t.localitaRecapito : t.localitaDestinazione;
    QString &provincia = recapito ? t.provinciaRecapito : t.provinciaDestinazione;
    codice = FormattaCodice6CifreTesto(codice.trimmed());
    if (codice.isEmpty()) {
        // A blank code takes its address with it; otherwise the address of an earlier code would
        // stay in the document.
        indirizzo.clear();
        cap.clear();
        localita.clear();
        provincia.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    // The code is sought within one counterpart, so its kind and code must be in the header before
    // this call.
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Indirizzo\", \"Località\", \"Cap\", \"Provincia\" FROM \"Destinazioni\" "
                      "WHERE \"Tipo clifor\" = ? AND \"Codice Anagrafico\" = ? AND \"Codice destinazione\" = ?"),
                  {t.tipoCliFor, t.controparte.trimmed(), codice}))
        return erroreLettura(db, titolo);
    // The address is written only once a row is found. After a miss or a failed read the header
    // holds the new code beside the old address, so the result must be checked.
    if (!q.next()) {
        nonInArchivio(QStringLiteral("Codice non in archivio."), titolo + QStringLiteral(" - Codice sede/destin."));
        return EsitoCodiceTestata::NonTrovato;
    }
    indirizzo = TestoColonna(q, QStringLiteral("Indirizzo"));
    localita = TestoColonna(q, QStringLiteral("Località"));
    cap = TestoColonna(q, QStringLiteral("Cap"));
    provincia = TestoColonna(q, QStringLiteral("Provincia"));
    return EsitoCodiceTestata::Trovato;
}

EsitoCodiceTestata ApplicaListinoTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t)
{
    // The formatted code goes back into the header, so the document holds the same text the query
    // compares.
    t.listino = codiceDueCifre(t.listino);
    if (t.listino.isEmpty()) {
        t.descrizioneListino.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione Listino\" FROM \"Anagrafica Listini\" WHERE \"Numero Listino\" = ?"),
                  {t.listino}))
        return erroreLettura(db, titolo);
    if (!q.next()) {
        nonInArchivio(QStringLiteral("Codice listino non in archivio."), titolo);
        return EsitoCodiceTestata::NonTrovato;
    }
    t.descrizioneListino = TestoColonna(q, QStringLiteral("Descrizione Listino"));
    return EsitoCodiceTestata::Trovato;
}

void ApplicaValutaListinoTestata(DatabaseAzienda &db, TestataDocumento &t, const QString &codiceValuta)
{
    // The code is only trimmed here, not formatted, and an unknown one is not refused.
    t.valuta = codiceValuta.trimmed();
    t.descrizioneValuta = t.valuta.isEmpty() ? QString() : GetDescrizioneValuta(db, t.valuta);
    // Amounts are multiplied by the rate, so a 0 would wipe them out; UnoSeZero turns it into 1.
    t.cambio = t.valuta.isEmpty() ? 1 : UnoSeZero(GetCambioValuta(db, t.valuta));
}

EsitoCodiceTestata ApplicaValutaTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t, bool invariato)
{
    t.valuta = codiceDueCifre(t.valuta);
    if (t.valuta.isEmpty()) {
        t.descrizioneValuta.clear();
        // With rate 1 a multiplied amount stays as it is, which is what a document without a
        // currency needs.
        t.cambio = 1;
        return EsitoCodiceTestata::Vuoto;
    }
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione valuta\", \"Cambio\" FROM \"Valute\" WHERE \"Codice Valuta\" = ?"),
                  {t.valuta}))
        return erroreLettura(db, titolo);
    if (!q.next()) {
        nonInArchivio(QStringLiteral("Codice valuta non in archivio."), titolo + QStringLiteral(" - Codice valuta"));
        return EsitoCodiceTestata::NonTrovato;
    }
    // The code is still checked against the table when unchanged; only the overwrite is skipped.
    // With 1.25 typed and 1.10 stored, leaving the field untouched keeps 1.25.
    if (invariato)
        return EsitoCodiceTestata::Trovato;
    t.descrizioneValuta = TestoColonna(q, QStringLiteral("Descrizione valuta"));
    // A null rate and a stored 0 both end as 1.
    t.cambio = q.nullo(QStringLiteral("Cambio")) ? 1 : UnoSeZero(q.numero(QStringLiteral("Cambio")));
    return EsitoCodiceTestata::Trovato;
}

double CambioDaTesto(const QString &testo)
{
    // Text that is no number becomes 0 through value_or, and 0 becomes 1, so "abc", "0" and an
    // empty field give the same rate.
    return UnoSeZero(TestoInNumero(testo.trimmed()).value_or(0));
}

EsitoCodiceTestata ApplicaCodiceIvaClienteTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t)
{
    QString codice = t.codiceIvaCliente.trimmed();
    if (codice.isEmpty()) {
        // A field holding only spaces becomes truly empty.
        t.codiceIvaCliente.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    codice = FormattaCodiceTesto(codice, QStringLiteral("000"));
    // Stored before the lookup, so a refused code also stays in the header in its formatted form.
    t.codiceIvaCliente = codice;
    if (!EsisteCodiceIva(db, codice)) {
        nonInArchivio(QStringLiteral("Codice inesistente."), titolo + QStringLiteral(" - Codice IVA cliente"));
        return EsitoCodiceTestata::NonTrovato;
    }
    return EsitoCodiceTestata::Trovato;
}

QString ApplicaLinguaTestata(DatabaseAzienda &db, TestataDocumento &t, const QString &testo)
{
    // Going through qint64 cuts decimals: a value of 2.7 is kept as 2, and the lookup below
    // receives "2".
    t.lingua = double(qint64(TestoInNumero(testo.trimmed()).value_or(0)));
    return GetDescrizioneLingua(db, QString::number(qint64(t.lingua)));
}

EsitoCodiceTestata ApplicaCausaleContabileTestata(DatabaseAzienda &db,
                                                  TestataDocumento &t,
                                                  QString &descrizione,
                                                  const std::function<void()> &evidenzia)
{
    t.causaleContabile = t.causaleContabile.trimmed().toUpper();
    // Emptied before the blank test, so the caller never keeps the description of an earlier
    // causal.
    descrizione.clear();
    if (t.causaleContabile.isEmpty())
        return EsitoCodiceTestata::Vuoto;
    // The lookups report a refusal through this flag. The description is not used for that
    // decision.
    bool annulla = false;
    descrizione = Sessione::corrente().azienda.ArchivioContropartite == 1
                      ? GetDescrizioneCausaleContabile(db, t.causaleContabile, &annulla, evidenzia)
                      : GetDescrizioneCausaleCollegamento(db, t.causaleContabile, &annulla, evidenzia);
    return annulla ? EsitoCodiceTestata::NonTrovato : EsitoCodiceTestata::Trovato;
}

namespace {

// The zone's own row has the subzone " ".
std::optional<QString> descrizioneZona(DatabaseAzienda &db, const QString &zona, const QString &sottozona, bool &errore)
{
    Query q(db);
    // A failed query and a missing row both return nullopt; errore is what lets the caller tell
    // them apart and choose the message.
    errore = !q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Zone Sottozone\" WHERE \"Codice Zona\" = ? AND "
                                      "\"Codice Sottozona\" = ?"),
                       {zona, sottozona});
    if (errore || !q.next())
        return std::nullopt;
    return TestoColonna(q, QStringLiteral("Descrizione"));
}

} // namespace

EsitoCodiceTestata ApplicaZonaTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t)
{
    t.codiceZona = t.codiceZona.trimmed().toUpper();
    if (t.codiceZona.isEmpty()) {
        t.descrizioneZona.clear();
        // A subzone has meaning only within its zone, so a blank zone clears both.
        t.codiceSottozona.clear();
        t.descrizioneSottozona.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    bool errore = false;
    const auto d = descrizioneZona(db, t.codiceZona, QStringLiteral(" "), errore);
    if (errore) {
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                           titolo,
                           Avvisi::Icona::Critico);
        return EsitoCodiceTestata::NonTrovato;
    }
    if (!d) {
        nonInArchivio(QStringLiteral("Codice zona non in archivio."), titolo + QStringLiteral(" - Codice zona"));
        return EsitoCodiceTestata::NonTrovato;
    }
    // The subzone fields are left alone here; ApplicaSottozonaTestata checks them against the
    // zone.
    t.descrizioneZona = *d;
    return EsitoCodiceTestata::Trovato;
}

EsitoCodiceTestata ApplicaSottozonaTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t)
{
    t.codiceSottozona = t.codiceSottozona.trimmed().toUpper();
    if (t.codiceSottozona.isEmpty()) {
        t.descrizioneSottozona.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    bool errore = false;
    // The lookup needs the pair of codes. The zone is only trimmed here, while ApplicaZonaTestata
    // also puts it in upper case, so that check belongs first.
    const auto d = descrizioneZona(db, t.codiceZona.trimmed(), t.codiceSottozona, errore);
    if (errore) {
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                           titolo,
                           Avvisi::Icona::Critico);
        return EsitoCodiceTestata::NonTrovato;
    }
    if (!d) {
        nonInArchivio(QStringLiteral("Codice non in archivio."), titolo + QStringLiteral(" - Sottozona"));
        // An unknown subzone is removed from the header, while an unknown zone stays in its field.
        // The failed read above leaves the subzone in place, since nothing was learnt about it.
        t.codiceSottozona.clear();
        t.descrizioneSottozona.clear();
        return EsitoCodiceTestata::NonTrovato;
    }
    t.descrizioneSottozona = *d;
    return EsitoCodiceTestata::Trovato;
}

EsitoCodiceTestata ApplicaCommessoTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t)
{
    t.commesso = t.commesso.trimmed();
    if (t.commesso.isEmpty()) {
        t.ragioneCommesso.clear();
        return EsitoCodiceTestata::Vuoto;
    }
    // Formatting comes after the blank test, so an empty field cannot turn into a code.
    t.commesso = FormattaCodice6CifreTesto(t.commesso);
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Ragione Sociale\" FROM \"Anagrafiche Comuni\" WHERE \"Codice Anagrafico\" = ?"),
                  {t.commesso})) {
        avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella 'Anagrafiche Comuni'\nCodice errore: ")
                               + QString::number(db.ultimoErrore().numero),
                           titolo,
                           Avvisi::Icona::Avviso);
        return EsitoCodiceTestata::NonTrovato;
    }
    // The clerk's name is untouched on this path: the new code then stands beside the earlier
    // name.
    if (!q.next()) {
        nonInArchivio(QStringLiteral("Codice non in archivio."), titolo);
        return EsitoCodiceTestata::NonTrovato;
    }
    t.ragioneCommesso = TestoColonna(q, QStringLiteral("Ragione Sociale"));
    return EsitoCodiceTestata::Trovato;
}

void CompletaControparteTestata(
    DatabaseAzienda &db, const QString &titolo, TestataDocumento &t, bool destinazioneAbilitata, bool recapitoAbilitato)
{
    // The results are dropped because each check has already told the user, and a refusal of one
    // must not stop the next. The currency check runs without `invariato`, so the stored rate
    // replaces the one in the header.
    if (destinazioneAbilitata)
        (void) ApplicaDestinazioneTestata(db, titolo, t, false);
    if (recapitoAbilitato)
        (void) ApplicaDestinazioneTestata(db, titolo, t, true);
    (void) ApplicaValutaTestata(db, titolo, t);
}

EsitoCodiceTestata ProponiPagamentoTestata(DatabaseAzienda &db, TestataDocumento &t)
{
    const QString codice = t.codicePagamento.trimmed();
    if (codice.isEmpty()) {
        t.codicePagamento.clear();
        t.descrizionePagamento.clear();
        t.scontoPagamento = 0;
        t.speseIncasso = {};
        t.dataDiversaInizio = {};
        return EsitoCodiceTestata::Vuoto;
    }
    PagamentoDocumento p;
    // Nothing has been written to the header yet, so leaving here keeps the earlier terms whole.
    if (LeggiPagamentoDocumento(db, codice, p) != EsitoCodiceDocumento::Trovato)
        return EsitoCodiceTestata::NonTrovato;
    t.descrizionePagamento = p.descrizione;
    // The conversion works on a copy, so it cannot alter the header's rate.
    double cambio = t.cambio;
    // Rate and currency must already be settled: proposing the terms before the currency check
    // would convert at the old rate. Without the charge flag the expenses are reset to an empty
    // amount.
    t.speseIncasso = t.addebitoSpese ? ImportoDocumento(MoltiplicaImportoPerCambio(p.speseIncasso, cambio), t.valuta)
                                     : Valuta();
    t.scontoPagamento = p.sconto;
    // Terms without a date of their own leave the header's start date as it was.
    if (p.dataDiversa())
        t.dataDiversaInizio = p.dataDiversaInizio;
    return EsitoCodiceTestata::Trovato;
}
