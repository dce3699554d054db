/*
 * Sets up the window for customer and supplier groups on top of frmRegistroBase, which is driven
 * by the rules passed to it. The constructor ties the code and description boxes to the base, and
 * the two overrides supply the status prompts for them.
 */
#include "masterdata/frmGruppiCliFor.h"
#include "ui_frmGruppiCliFor.h"

#include "masterdata/ui/Registri.h"

frmGruppiCliFor::frmGruppiCliFor(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmGruppiCliFor"),
                      QStringLiteral("Gruppi clienti/fornitori"),
                      Registri::regole(Registri::Gruppi, StampaRegistri::gruppi),
                      parent)
    , ui(std::make_unique<Ui::frmGruppiCliFor>())
{
    ui->setupUi(contenuto());
    dichiaraChiave(ui->txtCodice, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblDes);
    campi().aggiungi(ui->txtCodice, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtDescrizione, QStringLiteral("Descrizione gruppo"));
    comandoFinestra(QStringLiteral("mnuGruppiClienti"));
    // Last, once the fields are declared, so that the window starts blank with all of them known
    // to the base.
    Azzera_Campi();
}

frmGruppiCliFor::~frmGruppiCliFor() = default;

QString frmGruppiCliFor::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice del gruppo clienti fornitori (Premere F4 per la lista dei codici) "
                          "(Premere F3 per inserire un nuovo gruppo clienti/fornitori)");
}

QString frmGruppiCliFor::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione del gruppo cli/for");
}
