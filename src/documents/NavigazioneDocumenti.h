#pragma once

#include <QString>

#include <optional>

class DatabaseAzienda;
struct TipoDocumento;

// Moving through the stored documents of a type in the order of series and number, as the
// document window's previous and next commands do, and the one question its restore asks.

struct ChiaveDocumento
{
    qint64 numero = 0;
    QString serie;
};

enum class EsitoScorrimento { Trovato, Nessuno, Errore };

// The first (`ultimo` false) or the last document of the type's table; Nessuno when the
// table is empty.
EsitoScorrimento EstremoDocumenti(DatabaseAzienda &db, const TipoDocumento &tipo, bool ultimo, ChiaveDocumento &chiave);
// The document before (`indietro`) or after the given one; Nessuno when the given one is not
// stored or has none on that side.
EsitoScorrimento DocumentoAccanto(
    DatabaseAzienda &db, const TipoDocumento &tipo, const ChiaveDocumento &da, bool indietro, ChiaveDocumento &chiave);
// Whether a header of that number and series is stored; nullopt on a database error.
std::optional<bool> DocumentoMemorizzato(DatabaseAzienda &db, const TipoDocumento &tipo, const ChiaveDocumento &k);
