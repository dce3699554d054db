#pragma once

#include <QString>

class QWidget;

// The town picker over the ABI/CAB directory.
class clsRiceCity
{
public:
    // The chosen town, "" when the user cancels.
    static QString F4Città(const QString &iniziale,
                           const QString &NomeDB,
                           const QString &TipoArchivio,
                           QWidget *parent = nullptr);
};
