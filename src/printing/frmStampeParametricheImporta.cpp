/*
 * Lists the layouts of an already open source database and copies the selected ones into the
 * company's own. The opener sets dbx first, then has the list filled, then shows the window. OK
 * runs the import, calls the reload callback and closes.
 */
#include "printing/frmStampeParametricheImporta.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/modStampeParametriche.h"
#include "ui_frmStampeParametricheImporta.h"

frmStampeParametricheImporta::frmStampeParametricheImporta(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampeParametricheImporta>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmStampeParametricheImporta::cmdOk_Click);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    CentraForm(this);
}

frmStampeParametricheImporta::~frmStampeParametricheImporta() = default;

void frmStampeParametricheImporta::CaricaStampeDisponibili()
{
    ui->lstStampe->clear();
    if (dbx)
        ui->lstStampe->addItems(ElencoStampeParametriche(*dbx));
    // NoUpdate makes the first row current for the keyboard without selecting it, so it is not
    // imported unless the user picks it.
    if (ui->lstStampe->count() > 0)
        ui->lstStampe->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void frmStampeParametricheImporta::cmdOk_Click()
{
    QStringList nomi;
    for (int i = 0; i < ui->lstStampe->count(); ++i)
        if (ui->lstStampe->item(i)->isSelected())
            nomi << ui->lstStampe->item(i)->text();
    // A list loaded with a null dbx is empty, so OK ends here in that case too.
    if (nomi.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare almeno una stampa parametrica da importare."), windowTitle());
        return;
    }
    if (dbx) {
        avvisi().cursoreAttesa(true);
        GestioneStampeParametriche(Sessione::corrente().database()).importa(*dbx, nomi);
        avvisi().cursoreAttesa(false);
    }
    if (aggiornaElenco)
        aggiornaElenco();
    accept();
}
