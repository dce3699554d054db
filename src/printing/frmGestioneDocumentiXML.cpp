/*
 * Builds the window from its Designer form, then passes its widgets to the base.
 */
#include "printing/frmGestioneDocumentiXML.h"

#include "ui_frmGestioneDocumentiXML.h"

frmGestioneDocumentiXML::frmGestioneDocumentiXML(QWidget *parent)
    : frmGestioneFileStampaBase(parent)
{
    Ui::frmGestioneDocumentiXML form;
    form.setupUi(this);
    collega(form);
}
