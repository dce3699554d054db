#pragma once

#include "printing/frmGestioneFileStampa.h"

// "Gestione stampe".
class frmVelografGestioneStampe : public frmGestioneFileStampa
{
    Q_OBJECT

public:
    explicit frmVelografGestioneStampe(QWidget *parent = nullptr);
};
