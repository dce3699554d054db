#pragma once

#include "controls/ui/FinestraStampa.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/IntervalloCodici.h"

class QLineEdit;
class QStatusBar;

// The print of a code range of a production archive (bills, work centres, work-cycle sheets):
// the two ends with their descriptions and lookups, the hints in the status bar's first panel,
// and the archive's list printed for the range.
class StampaIntervalloArchivio : public FinestraStampa
{
    Q_OBJECT

public:
    bool Stampa() override;

protected:
    using Lista = EsitoDistinte (StampeArchiviProduzione::*)(const StampeArchiviProduzione::Intervallo &, QObject *);

    // One end of the range: its code, its description and the caption that opens the lookup;
    // F3 on the code runs `comandoF3` (none when empty).
    struct Estremo
    {
        QLineEdit *codice = nullptr;
        QLineEdit *descrizione = nullptr;
        QWidget *etichetta = nullptr;
        QString comandoF3;
    };

    explicit StampaIntervalloArchivio(QWidget *parent = nullptr);

    // After the form is set up.
    void preparaIntervallo(const Estremo &da,
                           const Estremo &a,
                           const IntervalloCodici::Descrivi &descrivi,
                           const FunzioneRicerca &ricerca,
                           QStatusBar *stato,
                           Lista lista);

private:
    Estremo m_da;
    Estremo m_a;
    Lista m_lista = nullptr;
};
