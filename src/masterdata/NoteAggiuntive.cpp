/*
 * Ties the record handling inherited from AnagraficaBase to "Note aggiuntive", keyed by "Codice".
 */
#include "masterdata/NoteAggiuntive.h"

NoteAggiuntive::NoteAggiuntive(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Note aggiuntive"), QStringLiteral("Codice"))
{}
