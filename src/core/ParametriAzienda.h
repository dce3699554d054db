#pragma once

// Loading the company settings from the first row of [Tabella Azienda] into the session.
enum class EsitoCaricamento {
    Caricato,
    Errore,        // told to the user; the values read so far stay
    FineProgramma, // the table was locked and the user chose not to retry
};

EsitoCaricamento CaricaParametriAzienda();
