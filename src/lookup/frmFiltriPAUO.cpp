/*
 * Collects code, name and town for a public-office search and stores them in m_valori on
 * confirmation. Typing a name empties the code, whereas setFiltroIniziale can fill the code
 * without side effects, because setText does not raise textEdited.
 */
#include "lookup/frmFiltriPAUO.h"

#include "ui_frmFiltriPAUO.h"

#include "controls/ui/GestoreCampi.h"

#include <QLineEdit>
#include <QPushButton>

frmFiltriPAUO::frmFiltriPAUO(QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltriPAUO>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltriPAUO::conferma);
    for (QLineEdit *c : {ui->txtCodice, ui->txtRagioneSociale, ui->txtLocalità})
        suggerimento(c, c->statusTip());
    // A name searched for leaves the code out.
    connect(ui->txtRagioneSociale, &QLineEdit::textEdited, this, [this] {
        ui->txtCodice->clear();
        messaggio(QStringLiteral(" Ricerca per ragione sociale"));
    });
    completa();
}

frmFiltriPAUO::~frmFiltriPAUO() = default;

void frmFiltriPAUO::setFiltroIniziale(const QString &codice)
{
    ui->txtCodice->setText(codice);
    ui->txtCodice->setFocus();
}

void frmFiltriPAUO::conferma()
{
    // The trimmed name is written back to its field, so the window and the stored value agree.
    ui->txtRagioneSociale->setText(ui->txtRagioneSociale->text().trimmed());
    m_valori.Codice = ui->txtCodice->text();
    m_valori.Denominazione = ui->txtRagioneSociale->text();
    m_valori.Localita = ui->txtLocalità->text();
    accept();
}
