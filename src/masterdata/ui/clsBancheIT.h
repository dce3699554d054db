#pragma once

#include <QString>

class QWidget;

// The entry point of the ABI/CAB directory browser.
class clsBancheIT
{
public:
    // The directory file where the program expects it: "ABICAB.db" in the program folder.
    static QString archivioPredefinito();
    // Browses the directory at NomeDB from the initial text (digits: an ABI beginning; else a
    // name beginning); with the filter the filter dialog comes first. Returns the line of the
    // chosen branch, or "" when the user closes the browser without choosing.
    static QString BancheIt(const QString &iniziale,
                            const QString &NomeDB,
                            const QString &TipoArchivio = {},
                            bool conFiltro = false,
                            QWidget *parent = nullptr);
};
