/*
 * Asks for the name of a copy and hands it back through two public members rather than a return
 * value: OK trims the name and insists on one, Cancel empties it.
 */
#include "printing/frmStampeParametricheDuplica.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "ui_frmStampeParametricheDuplica.h"

frmStampeParametricheDuplica::frmStampeParametricheDuplica(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampeParametricheDuplica>())
{
    ui->setupUi(this);
    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtNomeNuovaStampa);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmStampeParametricheDuplica::cmdOk_Click);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &frmStampeParametricheDuplica::cmdAnnulla_Click);
    CentraForm(this);
}

frmStampeParametricheDuplica::~frmStampeParametricheDuplica() = default;

void frmStampeParametricheDuplica::impostaNome(const QString &nome)
{
    ui->txtNomeNuovaStampa->setText(nome);
}

void frmStampeParametricheDuplica::cmdOk_Click()
{
    const QString nome = ui->txtNomeNuovaStampa->text().trimmed();
    if (nome.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtNomeNuovaStampa->setFocus();
        return;
    }
    // Both results are set before accept(), since the opener reads them once the window has
    // closed. A name of blanks only trims to nothing and stops at the check above, with the window
    // still open.
    NomeNuovaStampa = nome;
    Risposta = true;
    accept();
}

void frmStampeParametricheDuplica::cmdAnnulla_Click()
{
    // Drops the name left by an earlier OK, should the same window be shown again.
    NomeNuovaStampa.clear();
    Risposta = false;
    reject();
}
