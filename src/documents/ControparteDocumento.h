#pragma once

#include "core/Valuta.h"

#include <QString>

class DatabaseAzienda;
struct ParametriDocumento;
struct TestataDocumento;
struct TipoDocumento;

// The counterpart of a document: its master data copied into the header, its credit limit and
// risk, and the two blinking warnings' texts.
struct EsitoControparte
{
    enum Stato { Vuota, NonTrovata, Accettata };
    Stato stato = Vuota;
    Valuta fido; // 0 when credit checks are off
    Valuta rischio;
    QString note; // the master's "NOTE", for the counterpart-notes window
};

// Validates the counterpart code of the header (zero-padded to six digits; 0 empties it) in the
// master of the header's kind ("F" suppliers, otherwise customers) and copies the master's data
// as the document takes it. A missing code warns ("Codice Cliente non in archivio."), titled
// with `titolo`, and copies nothing; an empty one clears the counterpart. The destination and
// mailing address are proposed only when their fields are enabled.
EsitoControparte ApplicaControparteDocumento(DatabaseAzienda &db,
                                             const TipoDocumento &tipo,
                                             const ParametriDocumento &parametri,
                                             const QString &titolo,
                                             TestataDocumento &testata,
                                             bool destinazioneAbilitata = true,
                                             bool recapitoAbilitato = true);
// The counterpart code checked alone, nothing copied: written as the master writes it (six
// digits, empty for 0) into `codice`; a code missing from the master of `tipoCliFor` warns as
// ApplicaControparteDocumento does.
EsitoControparte::Stato VerificaControparteDocumento(DatabaseAzienda &db,
                                                     const QString &tipoCliFor,
                                                     QString &codice,
                                                     const QString &titolo);
// Empties every counterpart value of the header (a code emptied or a change of kind).
void AzzeraControparteDocumento(const TipoDocumento &tipo, TestataDocumento &testata);

// "     Superato il fido di " and the excess when risk plus amount to pay exceeds a credit limit
// other than 0; empty otherwise.
QString TestoSuperamentoFido(Valuta fido, Valuta rischio, Valuta totaleDaPagare);
// " Applicato contratto attivo: " and the contract's code.
QString TestoContrattoApplicato(const QString &codiceContratto);
