#pragma once

#include <QString>

struct RigaDocumento;
struct TipoDocumento;

// What a change of a grid row may not do on supplier orders and commitments: replace a row
// already partly fulfilled by another item, or bring its quantity below what was fulfilled.
// The field to correct after the message, or Nessuno when the change may go on.
enum class RifiutoVariazioneRiga { Nessuno, Codice, Quantita };
RifiutoVariazioneRiga VerificaVariazioneRiga(const TipoDocumento &tipo,
                                             const RigaDocumento &vecchia,
                                             const RigaDocumento &nuova,
                                             const QString &titolo);
