#pragma once

// Registers the periodic contracts' windows with the window registry.
void RegistraFinestreContracts();
