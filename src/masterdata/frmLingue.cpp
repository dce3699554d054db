/*
 * Builds the languages window over frmRegistroBase: the constructor ties the key, the description
 * and two note fields to the base, and the overrides give the status prompts for the first two.
 */
#include "masterdata/frmLingue.h"
#include "ui_frmLingue.h"

#include "masterdata/ui/Registri.h"

frmLingue::frmLingue(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmLingue"), QStringLiteral("Lingue"), Registri::regole(Registri::Lingue), parent)
    , ui(std::make_unique<Ui::frmLingue>())
{
    // contenuto() comes from the base, which is already built when this body runs.
    ui->setupUi(contenuto());
    dichiaraChiave(ui->txtCod, ui->lblCod);
    dichiaraDescrizione(ui->txtDes, ui->lblDes);
    campi().aggiungi(ui->txtCod, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtDes, QStringLiteral("Descrizione"));
    lega(ui->txtNote1, QStringLiteral("Note 1"));
    lega(ui->txtNote2, QStringLiteral("Note 2"));
    motore().titoloErrori = QStringLiteral("Attenzione!");
    comandoFinestra(QStringLiteral("mnuLingue"));
    // Last, so that the fields are all tied by then.
    Azzera_Campi();
}

frmLingue::~frmLingue() = default;

QString frmLingue::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il Codice da inserire o da visualizzare. (Premere F4 per la lista dei codici) "
                          "(Premere F3 per avere una ulteriore pagina)");
}

QString frmLingue::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della lingua");
}
