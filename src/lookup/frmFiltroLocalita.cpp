/*
 * Moves place conditions between three text fields and a FiltriLocalita value: the opening text
 * goes into the town field, and confirming copies all the fields as typed, without trimming,
 * before the dialog is accepted.
 */
#include "lookup/frmFiltroLocalita.h"

#include "ui_frmFiltroLocalita.h"

#include <QLineEdit>
#include <QPushButton>

frmFiltroLocalita::frmFiltroLocalita(QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltroLocalita>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltroLocalita::conferma);
    // Each field's hint is the status tip set in the form design, so hint texts are changed there.
    for (QLineEdit *c : {ui->txtLocalità, ui->txtProvincia, ui->txtCap})
        suggerimento(c, c->statusTip());
    completa();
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
