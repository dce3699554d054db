#include "printing/frmVelografGestioneStampe.h"

frmVelografGestioneStampe::frmVelografGestioneStampe(QWidget *parent)
    : frmGestioneFileStampa(QStringLiteral("frmVelografGestioneStampe"),
                            QStringLiteral("Gestione stampe"),
                            QStringLiteral("&Selezionare la directory contenente le stampe da gestire:"),
                            true,
                            parent)
{}
