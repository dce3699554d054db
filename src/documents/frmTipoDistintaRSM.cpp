/*
 * Lists the San Marino list types read from the company database and turns the chosen entry into
 * the tag kept in CodiceTipo. CaricaRecord has to run before SelezionaTipoAttivo, which searches
 * the entries already in the list. The button, a double click and the handler given to suInvio all
 * end in Ok.
 */
#include "documents/frmTipoDistintaRSM.h"
#include "ui_frmTipoDistintaRSM.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "documents/RitenuteDocumento.h"
#include "documents/TipiDistintaRSM.h"

#include <QListWidget>
#include <QPushButton>

frmTipoDistintaRSM::frmTipoDistintaRSM(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmTipoDistintaRSM>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmTipoDistintaRSM::Ok);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lstTipoDistinta, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });
    suInvio([this] { Ok(); });
    CentraForm(this);
    MessaggioBarraStato(QStringLiteral("Pronto"));
}

frmTipoDistintaRSM::~frmTipoDistintaRSM()
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
}

void frmTipoDistintaRSM::CaricaRecord()
{
    avvisi().cursoreAttesa(true);
    ui->lstTipoDistinta->clear();
    for (const TipoDistintaRSM &t : LeggiTipiDistintaRSM(Sessione::corrente().database()))
        ui->lstTipoDistinta->addItem(VoceTipoDistintaRSM(t));
    avvisi().cursoreAttesa(false);
}

void frmTipoDistintaRSM::SelezionaTipoAttivo(const QString &riferimenti)
{
    // Dropping the current row first means that a text without a tag, or with a code not in the
    // list, leaves no choice, and Ok then asks for one.
    ui->lstTipoDistinta->setCurrentRow(-1);
    if (!riferimenti.startsWith(QLatin1String("<TD")))
        return;
    const QString codice = GetTipoDistintaRSM(riferimenti);
    // An entry's first two characters, trimmed, are its code, so an entry beginning "3 " matches
    // the code "3".
    for (int i = 0; i < ui->lstTipoDistinta->count(); ++i)
        if (ui->lstTipoDistinta->item(i)->text().left(2).trimmed() == codice)
            ui->lstTipoDistinta->setCurrentRow(i);
}

void frmTipoDistintaRSM::Ok()
{
    QListWidgetItem *voce = ui->lstTipoDistinta->currentItem();
    // An item can stay current after being deselected, so both conditions are tested.
    if (!voce || !voce->isSelected()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare un tipo di distinta."), windowTitle());
        return;
    }
    CodiceTipo = TagTipoDistintaRSM(voce->text());
    premutoOk = true;
    accept();
}
