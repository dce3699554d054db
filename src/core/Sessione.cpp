/*
 * Creates the one session at its first use and empties its company texts, leaving the settings
 * structures and TransazioniDisabilitate as they are.
 */
#include "core/Sessione.h"

Sessione &Sessione::corrente()
{
    static Sessione s;
    return s;
}

void Sessione::azzeraAzienda()
{
    CodiceAziendaAttiva.clear();
    PathArchiviComuni.clear();
    PathArchiviAzienda.clear();
    PathDatabaseAzienda.clear();
    IdPostazione.clear();
    TipoDatabase.clear();
    UtenteDatabase.clear();
    PasswordDatabase.clear();
    UtenteCorrente.clear();
}
