#pragma once

class DatabaseAzienda;

// Standard rows a company database takes over; rows already there are never overwritten.

// True when [Localita] of the database holds no row.
bool IsTabellaLocalitaVuota(DatabaseAzienda &db);
// Appends every place of the source's [Localita] to the target's; the target numbers them.
[[nodiscard]] bool CopiaTabellaLocalita(DatabaseAzienda &origine, DatabaseAzienda &destinazione);

// The standard-data load of company management.
class clsCaricaTabelleStandard
{
public:
    DatabaseAzienda *dbx = nullptr; // the template
    DatabaseAzienda *dby = nullptr; // the company

    // The standard warehouse reasons "130" to "137" the company lacks; one already in use is
    // told and kept. False when the standard rows cannot be read or a write failed.
    [[nodiscard]] bool CaricaCauMagAutofatture();
};
