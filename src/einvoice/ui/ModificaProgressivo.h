#pragma once

class DatabaseAzienda;
class QWidget;

// The button that changes the global transmission progressive (parameters window and extra
// e-invoice data window): an input box that takes digits only, proposing the stored value; an
// empty answer is refused with "Inserire un valore numerico valido." and asked again; Cancel
// leaves the value as it was. True when a new value was written.
bool ModificaProgressivoGlobale(QWidget *finestra, DatabaseAzienda &db);
