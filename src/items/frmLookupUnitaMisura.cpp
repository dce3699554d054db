/*
 * Shows a list of units of measure and hands the chosen code back through two public members. The
 * list starts empty: the owner fills it entry by entry, can preselect a unit, then runs the
 * dialog. The OK button and a double click both lead to ok(), which stores the result before it
 * accepts.
 */
#include "items/frmLookupUnitaMisura.h"
#include "ui_frmLookupUnitaMisura.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "items/UnitaMisura.h"

#include <QFontDatabase>

frmLookupUnitaMisura::frmLookupUnitaMisura(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmLookupUnitaMisura>())
{
    ui->setupUi(this);
    ui->lstUnitaMisura->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui->cmdOk->setDefault(true);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmLookupUnitaMisura::ok);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lstUnitaMisura, &QListWidget::itemDoubleClicked, this, &frmLookupUnitaMisura::ok);
    MessaggioBarraStato(QString());
}

frmLookupUnitaMisura::~frmLookupUnitaMisura()
{
    MessaggioBarraStato(QString());
}

void frmLookupUnitaMisura::AzzeraElenco()
{
    ui->lstUnitaMisura->clear();
}

void frmLookupUnitaMisura::AggiungiVoceElenco(const QString &codice, const QString &descrizione)
{
    ui->lstUnitaMisura->addItem(UnitaMisura::testoVoce({codice, descrizione}));
}

// Compares the first two characters of each entry, trimmed, with the trimmed code, so "M " finds
// "M". Without a match the current row stays as it was.
void frmLookupUnitaMisura::SelezionaUnitaMisuraAttiva(const QString &unita)
{
    const QString u = unita.trimmed();
    for (int i = 0; i < ui->lstUnitaMisura->count(); ++i)
        if (ui->lstUnitaMisura->item(i)->text().left(2).trimmed() == u)
            ui->lstUnitaMisura->setCurrentRow(i);
}

void frmLookupUnitaMisura::ok()
{
    const QListWidgetItem *voce = ui->lstUnitaMisura->currentItem();
    // A row can be current without being selected, so both are checked.
    if (!voce || !voce->isSelected()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare una Unita di Misura."), windowTitle());
        return;
    }
    unitaMisura = voce->text().left(2);
    premutoOk = true;
    accept();
}
