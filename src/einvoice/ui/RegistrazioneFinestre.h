#pragma once

// Registers the e-invoice windows by name (called from main() and the folder's tests).
void RegistraFinestreEinvoice();
