/*
 * Hands RegistroFinestre a name and a building function for the windows of the counter sale, then
 * calls RegistraVenditaBancoPos for the sale itself.
 */
#include "pos/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "pos/frmImpostaRCH.h"
#include "pos/frmImpostaRegCassa.h"
#include "pos/frmImpostazioneCustom.h"
#include "pos/frmMovimentiMagazzinoCreditoCard.h"
#include "pos/frmParametriVenditaBanco.h"
#include "pos/frmTrasmettiDatiScontrino.h"
#include "pos/ui/ComandoScontrino.h"

void RegistraFinestrePos()
{
    // What is handed over is a function, not a window: a new window is made each time the lambda
    // is called, with no parent passed to its constructor.
    RegistroFinestre::registra(QStringLiteral("frmParametriVenditaBanco"), [] { return new frmParametriVenditaBanco; });
    RegistroFinestre::registra(QStringLiteral("frmImpostaRegCassa"), [] { return new frmImpostaRegCassa; });
    RegistroFinestre::registra(QStringLiteral("frmImpostaRCH"), [] { return new frmImpostaRCH; });
    RegistroFinestre::registra(QStringLiteral("frmImpostazioneCustom"), [] { return new frmImpostazioneCustom; });
    RegistroFinestre::registra(QStringLiteral("frmTrasmettiDatiScontrino"),
                               [] { return new frmTrasmettiDatiScontrino; });
    RegistroFinestre::registra(QStringLiteral("frmMovimentiMagazzinoCreditoCard"),
                               [] { return new frmMovimentiMagazzinoCreditoCard; });
    RegistraVenditaBancoPos();
}
