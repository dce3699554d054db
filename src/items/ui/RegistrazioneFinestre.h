#pragma once

// Registers the windows of the items folder with the window registry.
void RegistraFinestreItems();
