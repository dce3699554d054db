#include "printing/frmVelografReport.h"

#include "printing/ui/VistaPagine.h"

frmVelografReport::frmVelografReport(QWidget *parent)
    : frmVelografAnteprima(parent, true)
{
    setObjectName(QStringLiteral("frmVelografReport"));
    vspAnteprima->setObjectName(QStringLiteral("arAnteprima"));
}
