#include "lookup/frmFiltroLocalita.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"
#include "ui_frmFiltroLocalita.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

frmFiltroLocalita::frmFiltroLocalita(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFiltroLocalita>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltroLocalita::conferma);

    auto *campi = new GestoreCampi(this);
    for (QLineEdit *c : {ui->txtLocalità, ui->txtProvincia, ui->txtCap}) {
        campi->aggiungi(c);
        campi->alFocus(c, [this, c] { ui->lblMessaggi->setText(c->statusTip()); });
    }
    ImpostaControlliForm(this, 315);
    adjustSize();
    CentraForm(this);
}

frmFiltroLocalita::~frmFiltroLocalita() = default;

void frmFiltroLocalita::setFiltroIniziale(const QString &testo)
{
    ui->txtLocalità->setText(testo);
    ui->txtLocalità->setFocus();
}

void frmFiltroLocalita::conferma()
{
    m_valori.Localita = ui->txtLocalità->text();
    m_valori.Provincia = ui->txtProvincia->text();
    m_valori.Cap = ui->txtCap->text();
    accept();
}

void frmFiltroLocalita::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        conferma();
        return;
    }
    // No Esc: the window closes by OK or its close box only.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}
