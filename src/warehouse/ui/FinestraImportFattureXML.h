#pragma once

#include <QtGlobal>

// What the movement window reads of the import window of received e-invoices, which lives with
// the e-invoice windows above this folder and is made by name through the window registry.
class FinestraImportFattureXML
{
public:
    virtual ~FinestraImportFattureXML() = default;

    bool risultatoImport = false; // the last import wrote its movement
    qint32 numeroMovimento = 0;   // the movement it wrote
};
