#pragma once

struct ScadenzeMovimento;

// What the movement window asks of the document due-dates window, which lives with the document
// windows above this folder and is made by name through the window registry.
class FinestraScadenzeMovimento
{
public:
    virtual ~FinestraScadenzeMovimento() = default;

    // Fills the header from the saved movement (its key fields locked, the amounts, payment terms
    // and bank open) and lists the movement's instalments.
    virtual void CaricaDaMovimento(const ScadenzeMovimento &s) = 0;
};
