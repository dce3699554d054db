/*
 * Registers the shared selection fields with a dialog's GestoreCampi and later copies their
 * content into a SelezioneImpegni, as it stands at the time of the call.
 */
#include "production/ui/CampiSelezioneImpegni.h"

#include "controls/ui/TextBoxDate.h"
#include "core/ui/ControlliForm.h"

#include <QLineEdit>

void CampiSelezioneImpegni::prepara(GestoreCampi &campi, GestoreCampi::Filtro filtroSerie) const
{
    for (QLineEdit *n : {daNumero, aNumero})
        campi.aggiungi(n, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi.aggiungi(serie, GestoreCampi::Aspetto::Campo, filtroSerie);
    // The validation captures this copy of the pointer and not the struct, which may be a
    // temporary returned by di() and gone before the field is first left.
    QLineEdit *s = serie;
    campi.validazione(s, [s] {
        s->setText(s->text().trimmed().toUpper());
        return true;
    });
    for (TextBoxDate *d : {daData, aData, daDataEvasione, aDataEvasione}) {
        campi.aggiungi(d, GestoreCampi::Aspetto::Proprio);
        campi.validazione(d, [d] { return VerificaDataCampo(d); });
    }
}

SelezioneImpegni CampiSelezioneImpegni::selezione() const
{
    SelezioneImpegni s;
    s.daNumero = daNumero->text();
    s.aNumero = aNumero->text();
    s.serie = serie->text();
    s.daData = daData->data();
    s.aData = aData->data();
    s.daDataEvasione = daDataEvasione->data();
    s.aDataEvasione = aDataEvasione->data();
    return s;
}
