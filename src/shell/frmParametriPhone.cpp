/*
 * Shows the stored outside-line prefix in a text box and passes the text back for writing exactly
 * as typed; the result of the write becomes the result of SalvaImpostazioni.
 */
#include "shell/frmParametriPhone.h"

#include "shell/ParametriGenerali.h"
#include "ui_frmParametriPhone.h"

frmParametriPhone::frmParametriPhone(QWidget *parent)
    : DialogoParametri(parent)
    , ui(std::make_unique<Ui::frmParametriPhone>())
{
    ui->setupUi(this);
    preparaDialogo(ui->stbStato);
}

frmParametriPhone::~frmParametriPhone() = default;

bool frmParametriPhone::SalvaImpostazioni()
{
    return ParametriGenerali::scriviPrefissoCentralino(ui->txtPrefissoCentralino->text());
}

void frmParametriPhone::CaricaImpostazioni()
{
    ui->txtPrefissoCentralino->setText(ParametriGenerali::prefissoCentralino());
}
