#pragma once

#include "pos/ModelloScontrino.h"

#include <QList>
#include <QString>

// One receipt handed to a register driver: its rows, the payment and the movement's total.
struct ScontrinoCassa
{
    QList<RigaScontrino> righe;
    PagamentoScontrino pagamento;
    double totale = 0;
    QString titolo; // the movement window's caption, the title of the drivers' messages
};

// Every answer of a register is one of two: the receipt is registered (the sale is saved) or
// it is not (the window keeps the sale as it was).
enum class EsitoRegistratore { Registrato, NonRegistrato };
