#include "printing/frmGestioneDocumentiPDF.h"

frmGestioneDocumentiPDF::frmGestioneDocumentiPDF(QWidget *parent)
    : frmGestioneFileStampa(QStringLiteral("frmGestioneDocumentiPDF"),
                            QStringLiteral("Gestione documenti PDF generati"),
                            QStringLiteral("&Selezionare la directory contenente i documenti PDF da gestire:"),
                            false,
                            parent)
{}
