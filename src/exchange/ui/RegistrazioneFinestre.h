#pragma once

// Registers the exchange windows (exports to partners and accountants) with the window registry.
void RegistraFinestreExchange();
