#pragma once

// Registers the windows of the documents folder with the window registry.
void RegistraFinestreDocuments();
