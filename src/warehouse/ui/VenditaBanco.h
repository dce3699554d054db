#pragma once

#include <QString>

#include <functional>
#include <optional>

class frmMovimentiMagazzino;

// The counter sale on the movement window, given at start by the folder that builds it: the
// workstation's defaults of a new sale, the receipt command and the card-credit window. Without
// it the window's counter-sale tools only beep.
struct PredefinitiVenditaBanco
{
    QString causale, deposito, commesso, cliente, listino;
};

struct VenditaBancoMovimenti
{
    std::function<PredefinitiVenditaBanco()> predefiniti;
    std::function<void(frmMovimentiMagazzino &)> trasmettiScontrino;
    // The credit to reverse on the movement, nullopt when the window was closed without.
    std::function<std::optional<double>(frmMovimentiMagazzino &, double accumulato, double stornato, double daConfermare)>
        creditoCard;
};

void RegistraVenditaBanco(const VenditaBancoMovimenti &v);
const VenditaBancoMovimenti &VenditaBanco();
