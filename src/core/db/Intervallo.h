#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A range of codes on a column, for a WHERE clause: "from" and "to" (BETWEEN), either bound,
// or nothing when both are empty. The condition goes to `condizioni`, its bounds to `valori`,
// bound in the order the conditions are written.
void CondizioneIntervallo(
    const QString &colonna, const QString &da, const QString &a, QStringList &condizioni, QVariantList &valori);
