#pragma once

// Registers the warehouse windows with the window registry.
void RegistraFinestreWarehouse();
