/*
 * Declares the XML window, whose own part is just its constructor.
 */
#pragma once

#include "printing/frmGestioneFileStampaBase.h"

// "Gestione fatture XML".
class frmGestioneDocumentiXML : public frmGestioneFileStampaBase
{
    Q_OBJECT

public:
    explicit frmGestioneDocumentiXML(QWidget *parent = nullptr);
};
