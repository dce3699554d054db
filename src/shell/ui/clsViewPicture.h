#pragma once

#include <QString>

// The splash picture of the start-up.
class clsViewPicture
{
public:
    // Shows the picture with the installation's firm for the given seconds; returns when the
    // window has closed.
    int ViewLogo(const QString &file,
                 int secondi,
                 const QString &ragioneSociale,
                 const QString &versione,
                 const QString &partitaIva);
};
