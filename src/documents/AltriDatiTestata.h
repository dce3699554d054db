#pragma once

#include <QString>

#include <functional>

class DatabaseAzienda;
struct TestataDocumento;

// The coded header fields besides key, causal and counterpart: destination and mailing address,
// price list, currency and rate, the counterpart's VAT code, language, accounting causal, zone
// and subzone, clerk. Each check formats the code in the header, fills or clears what the code
// brings, and on a refusal has already told the user (titled from `titolo`, the window caption).
enum class EsitoCodiceTestata { Vuoto, Trovato, NonTrovato };

// Destination ("Codice dest") or mailing address ("Codice recap"): sought for the header's
// counterpart kind and code; the record's own kind (D or S) is not compared.
EsitoCodiceTestata ApplicaDestinazioneTestata(DatabaseAzienda &db,
                                              const QString &titolo,
                                              TestataDocumento &t,
                                              bool recapito);
// The price list's description; its currency is applied by the caller (ApplicaValutaListinoTestata).
EsitoCodiceTestata ApplicaListinoTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t);
// A price list's currency becomes the document's: code, description and the currency's rate
// (1 without a currency).
void ApplicaValutaListinoTestata(DatabaseAzienda &db, TestataDocumento &t, const QString &codiceValuta);
// The currency typed: its description and its stored rate (default 1); an empty code gives
// rate 1. `invariato`: the code was not changed since the field was entered, the rate typed
// for it stays.
EsitoCodiceTestata ApplicaValutaTestata(DatabaseAzienda &db,
                                        const QString &titolo,
                                        TestataDocumento &t,
                                        bool invariato = false);
// A rate of 0 (or not a number) counts as 1.
double CambioDaTesto(const QString &testo);
EsitoCodiceTestata ApplicaCodiceIvaClienteTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t);
// Never refuses: the numeric value of the text (empty gives 0); the description comes back.
QString ApplicaLinguaTestata(DatabaseAzienda &db, TestataDocumento &t, const QString &testo);
// From the accounting archive or the link causals, by the company's setting; `evidenzia` runs on a
// refusal before the message.
EsitoCodiceTestata ApplicaCausaleContabileTestata(DatabaseAzienda &db,
                                                  TestataDocumento &t,
                                                  QString &descrizione,
                                                  const std::function<void()> &evidenzia = {});
EsitoCodiceTestata ApplicaZonaTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t);
EsitoCodiceTestata ApplicaSottozonaTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t);
EsitoCodiceTestata ApplicaCommessoTestata(DatabaseAzienda &db, const QString &titolo, TestataDocumento &t);
// After the counterpart's data came into the header: the addresses of its destination and mailing
// address (those whose fields are enabled) and its currency's description and rate.
void CompletaControparteTestata(DatabaseAzienda &db,
                                const QString &titolo,
                                TestataDocumento &t,
                                bool destinazioneAbilitata,
                                bool recapitoAbilitato);

// What the payment terms of the header propose: description, payment discount, collection
// expenses (charged only when the header charges them, at its rate, in its currency) and, for
// terms that count from a date of their own, that date. An empty code empties them; a code not
// found (or a failed read) changes nothing.
EsitoCodiceTestata ProponiPagamentoTestata(DatabaseAzienda &db, TestataDocumento &t);
