/*
 * Asks for the code and description of one attribute and hands them back without saving. The
 * caller sets the table and the configurator before showing the dialog, and makes the code
 * read-only to change an existing attribute. Ok fills the results only after the checks pass, and
 * premutoOk tells whether they count.
 */
#include "items/frmConfiguratoreCodiciAttributo.h"
#include "ui_frmConfiguratoreCodiciAttributo.h"

#include "core/Avvisi.h"
#include "items/clsConfiguratoreCodici.h"

frmConfiguratoreCodiciAttributo::frmConfiguratoreCodiciAttributo(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmConfiguratoreCodiciAttributo>())
{
    ui->setupUi(this);
    ui->mnuOk->setDefault(true);
    ui->mnuOk->setToolTip(QStringLiteral("Salva i dati"));
    ui->mnuAnnulla->setToolTip(QStringLiteral("Chiude il form"));
    connect(ui->mnuOk, &QPushButton::clicked, this, &frmConfiguratoreCodiciAttributo::Ok);
    connect(ui->mnuAnnulla, &QPushButton::clicked, this, &frmConfiguratoreCodiciAttributo::Annulla);
    // Shows the code in its final form as soon as the field is left; the check on confirmation
    // repeats this.
    connect(ui->txtCodice, &QLineEdit::editingFinished, this, [this] {
        ui->txtCodice->setText(ui->txtCodice->text().trimmed().toUpper());
    });
}

frmConfiguratoreCodiciAttributo::~frmConfiguratoreCodiciAttributo() = default;

QLineEdit *frmConfiguratoreCodiciAttributo::txtCodice() const
{
    return ui->txtCodice;
}

QLineEdit *frmConfiguratoreCodiciAttributo::txtDescrizione() const
{
    return ui->txtDescrizione;
}

bool frmConfiguratoreCodiciAttributo::Verifica_campi_obbligatori()
{
    // Always returns false, so each failed check can warn, move the focus and leave in one
    // statement.
    auto ferma = [this](const QString &testo, QLineEdit *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    ui->txtCodice->setText(ui->txtCodice->text().trimmed().toUpper());
    if (ui->txtCodice->text().isEmpty())
        return ferma(QStringLiteral("Il codice attributo è campo obbligatorio."), ui->txtCodice);
    if (ui->txtDescrizione->text().trimmed().isEmpty())
        return ferma(QStringLiteral("La descrizione è un campo obbligatorio."), ui->txtDescrizione);
    // A read-only code belongs to an existing attribute and would always be found. Without a
    // configurator the duplicate check is skipped.
    if (!ui->txtCodice->isReadOnly() && objConfiguratoreCodici
        && objConfiguratoreCodici->ExistsAttributo(Tabella, ui->txtCodice->text()))
        return ferma(QStringLiteral("Il codice attributo è già esistente."), ui->txtCodice);
    return true;
}

void frmConfiguratoreCodiciAttributo::Ok()
{
    if (!Verifica_campi_obbligatori())
        return;
    // The code has already been trimmed and uppercased by the check; the description is trimmed
    // only here.
    Attributo = ui->txtCodice->text();
    descrizione = ui->txtDescrizione->text().trimmed();
    premutoOk = true;
    accept();
}

void frmConfiguratoreCodiciAttributo::Annulla()
{
    premutoOk = false;
    reject();
}
