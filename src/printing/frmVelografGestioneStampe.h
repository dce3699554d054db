#pragma once

#include "printing/frmGestioneFileStampaBase.h"

// "Gestione stampe": the prints saved to files.
class frmVelografGestioneStampe : public frmGestioneFileStampaBase
{
    Q_OBJECT

public:
    explicit frmVelografGestioneStampe(QWidget *parent = nullptr);
};
