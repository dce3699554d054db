/*
 * Builds the window from its Designer form, then passes its widgets to the base.
 */
#include "printing/frmGestioneDocumentiPDF.h"

#include "ui_frmGestioneDocumentiPDF.h"

frmGestioneDocumentiPDF::frmGestioneDocumentiPDF(QWidget *parent)
    : frmGestioneFileStampaBase(parent)
{
    Ui::frmGestioneDocumentiPDF form;
    form.setupUi(this);
    collega(form);
}
