#pragma once

class frmDocumentiVendita;

// A window the document window opens over itself and hands itself to: it lives above this
// folder and is made by name through the window registry.
class FinestraSuDocumento
{
public:
    virtual ~FinestraSuDocumento() = default;

    // The document window it works on, set before it is shown.
    frmDocumentiVendita *objDocVendita = nullptr;
};
