#pragma once

#include "printing/frmGestioneFileStampa.h"

// "Gestione fatture XML".
class frmGestioneDocumentiXML : public frmGestioneFileStampa
{
    Q_OBJECT

public:
    explicit frmGestioneDocumentiXML(QWidget *parent = nullptr);
};
