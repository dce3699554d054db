/*
 * Declares the PDF window, whose own part is just its constructor.
 */
#pragma once

#include "printing/frmGestioneFileStampaBase.h"

// "Gestione documenti PDF generati".
class frmGestioneDocumentiPDF : public frmGestioneFileStampaBase
{
    Q_OBJECT

public:
    explicit frmGestioneDocumentiPDF(QWidget *parent = nullptr);
};
