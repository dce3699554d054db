#pragma once

#include "printing/frmVelografAnteprima.h"

// "Anteprima di stampa" of a report run from a stored report layout: the page preview's
// commands, without the two-page view and with whole-number zooms. One window per print,
// shown modally by the screen destination and released with it.
class frmVelografReport : public frmVelografAnteprima
{
    Q_OBJECT

public:
    explicit frmVelografReport(QWidget *parent = nullptr);
};
