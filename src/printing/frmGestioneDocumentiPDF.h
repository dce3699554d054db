#pragma once

#include "printing/frmGestioneFileStampa.h"

// "Gestione documenti PDF generati".
class frmGestioneDocumentiPDF : public frmGestioneFileStampa
{
    Q_OBJECT

public:
    explicit frmGestioneDocumentiPDF(QWidget *parent = nullptr);
};
