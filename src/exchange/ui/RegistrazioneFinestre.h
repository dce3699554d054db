#pragma once

// Registers the exchange windows (exports to partners and accountants, catalogue imports) with the
// window registry.
void RegistraFinestreExchange();
