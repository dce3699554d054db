#pragma once

// Registers the receivables windows with the window registry.
void RegistraFinestreReceivables();
