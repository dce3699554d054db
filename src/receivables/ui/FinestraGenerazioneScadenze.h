#pragma once

class PadreEffetto;

// What the due-date manager asks of the document due-dates window, which lives with the document
// windows above this folder and is made by name through the window registry: instalments typed
// for a document by hand, each one added to the manager's grid and totals as it is written.
class FinestraGenerazioneScadenze
{
public:
    virtual ~FinestraGenerazioneScadenze() = default;

    virtual void ApriDaGestione(PadreEffetto *padre) = 0;
};
