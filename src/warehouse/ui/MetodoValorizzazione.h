#pragma once

#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

// The valuation method (0-7) of the seven options "optValorizzazione0".."6" of a window: the
// average price is 0 or 1 by its list ("ponderato", "dell'anno"), the other options 2 to 7.
inline int MetodoValorizzazione(const QWidget *finestra)
{
    const auto *medio = finestra->findChild<QComboBox *>(QStringLiteral("cmbPrezzoMedio"));
    for (int i = 0; i < 7; ++i) {
        const auto *o = finestra->findChild<QRadioButton *>(QStringLiteral("optValorizzazione%1").arg(i));
        if (o && o->isChecked())
            return i == 0 ? (medio && medio->currentIndex() == 1 ? 1 : 0) : i + 1;
    }
    return 0;
}
