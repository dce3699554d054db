#pragma once

#include "controls/ui/CampoCodice.h"

#include <QList>

#include <functional>

class GestoreCampi;
class QLabel;
class TextBoxDate;

// The selection fields the order and commitment lists share.
namespace CampiOrdiniImpegni {

// Date fields: the shared check on leaving.
void date(GestoreCampi &campi, const QList<TextBoxDate *> &campiData);
// The counterpart of a range: looked up among suppliers for orders ("O"), among customers
// otherwise; its name by the kind (none for both kinds). Never refused. With `zeroVuoto` a
// code of value 0 is empty, else it becomes "000000".
CampoCodice controparte(std::function<QString()> tipoDocumento, bool zeroVuoto);
QString nomeControparte(const QString &tipoDocumento, const QString &codice);
// "da fornitore"/"a fornitore", "da cliente"/"a cliente" or "da cli/for"/"a cli/for".
void etichetteControparte(const QString &tipoDocumento, QLabel *da, QLabel *a);

// The kind, the fulfilment state, the dates and the counterpart range that both selections
// start with, from a form whose fields carry the shared names.
template<typename Modulo, typename Selezione>
void selezioneComune(const Modulo &ui, const QString &tipoDocumento, Selezione &s)
{
    s.tipoDocumento = tipoDocumento;
    s.statoEvasione = ui.optEvasi->isChecked()  ? QStringLiteral("E")
                      : ui.Inevasi->isChecked() ? QStringLiteral("I")
                                                : QString();
    s.daDataOrdine = ui.txtDaDataOr->data();
    s.aDataOrdine = ui.txtADataOr->data();
    s.daDataEvasione = ui.txtDaDataEv->data();
    s.aDataEvasione = ui.txtADataEv->data();
    s.daCliFor = ui.txtDaCodice->text().trimmed();
    s.aCliFor = ui.txtACodice->text().trimmed();
    s.daRagSoc = ui.txtdaRagSoc->text();
    s.aRagSoc = ui.txtaRagSoc->text();
}

} // namespace CampiOrdiniImpegni
