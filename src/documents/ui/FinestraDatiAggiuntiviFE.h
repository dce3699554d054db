#pragma once

class QWidget;
class frmDocumentiVendita;

// What the document window asks of the extra e-invoice data window, which lives with the
// e-invoice windows above this folder and is made by name through the window registry.
class FinestraDatiAggiuntiviFE
{
public:
    virtual ~FinestraDatiAggiuntiviFE() = default;

    // The document window it works on, set before Carica_Dati.
    frmDocumentiVendita *objDocVendita = nullptr;
    // Fills the window from the document window.
    virtual void Carica_Dati() = 0;
    // Shows it over the caller (and the second window), both disabled until it closes.
    virtual void ShowModal(QWidget *Caller, QWidget *Subcaller) = 0;
};
