#pragma once

#include "controls/ui/GestoreCampi.h"
#include "production/GenerazioneODP.h"

class QLineEdit;
class TextBoxDate;

// The selection fields the two commitment dialogs share: numbers typed as digits, the series
// turned to upper case, four dates checked as dates.
struct CampiSelezioneImpegni
{
    QLineEdit *daNumero;
    QLineEdit *aNumero;
    QLineEdit *serie;
    TextBoxDate *daData;
    TextBoxDate *aData;
    TextBoxDate *daDataEvasione;
    TextBoxDate *aDataEvasione;

    void prepara(GestoreCampi &campi, GestoreCampi::Filtro filtroSerie) const;
    SelezioneImpegni selezione() const;

    // The fields of a form that names them as both commitment dialogs do.
    template<class U>
    static CampiSelezioneImpegni di(const U &ui)
    {
        return {ui.txtDaNumero, ui.txtANumero, ui.txtSerie, ui.txtDaDataOr, ui.txtADataOr, ui.txtDaDataEv, ui.txtADataEv};
    }
};
