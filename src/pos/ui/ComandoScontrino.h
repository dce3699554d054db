#pragma once

class frmMovimentiMagazzino;

// The receipt command of the movement window: the rows checked, the payment asked, the receipt
// logged in [Scontrini], sent to the workstation's register and the movement saved (writing
// its number into the log row), then the window made ready for the next sale.
void TrasmettiScontrino(frmMovimentiMagazzino &finestra);

// The counter sale given to the movement window.
void RegistraVenditaBancoPos();
