#include "printing/frmGestioneDocumentiXML.h"

frmGestioneDocumentiXML::frmGestioneDocumentiXML(QWidget *parent)
    : frmGestioneFileStampa(QStringLiteral("frmGestioneDocumentiXML"),
                            QStringLiteral("Gestione fatture XML"),
                            QStringLiteral(
                                "&Selezionare la directory contenente le fatture in formato XML da gestire:"),
                            false,
                            parent)
{}
