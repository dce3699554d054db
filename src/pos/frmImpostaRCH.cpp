/*
 * Edits the RCH settings of this workstation. The constructor fills the lists, connects the port
 * buttons and loads the stored values; Salva_Record gathers the controls into a fresh
 * ImpostazioniRCH and writes it. In between, abilita keeps the serial and LAN fields in step with
 * the chosen port kind.
 */
#include "pos/frmImpostaRCH.h"
#include "ui_frmImpostaRCH.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "pos/ImpostazioniCassa.h"

frmImpostaRCH::frmImpostaRCH(QWidget *parent)
    : FinestraImpostazioniCassa(parent)
    , ui(std::make_unique<Ui::frmImpostaRCH>())
{
    ui->setupUi(this);
    // The lists must be filled before CaricaImpostazioniRCH runs, because it selects a stored
    // value only if the list contains it.
    for (int i = 1; i <= 12; ++i)
        ui->cmbCom->addItem(QStringLiteral("COM%1").arg(i));
    ui->cmbBaudRate->addItems({QStringLiteral("9600"), QStringLiteral("57600")});
    for (QLineEdit *e : {ui->txtIP, ui->txtPercorsoExe, ui->txtPathFileScambio, ui->txtNomeFileScambio})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->txtPort, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    connect(ui->optTipo_0, &QRadioButton::toggled, this, [this] { abilita(); });
    connect(ui->optTipo_1, &QRadioButton::toggled, this, [this] { abilita(); });
    prepara(ui->acbControlli);
    CaricaImpostazioniRCH();
}

frmImpostaRCH::~frmImpostaRCH() = default;

void frmImpostaRCH::abilita()
{
    const bool seriale = ui->optTipo_0->isChecked(), lan = ui->optTipo_1->isChecked();
    // With no port kind chosen, both groups keep their present look.
    if (!seriale && !lan)
        return;
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbCom), static_cast<QWidget *>(ui->cmbBaudRate)})
        seriale ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
    for (QWidget *w : {ui->txtIP, ui->txtPort})
        lan ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
}

void frmImpostaRCH::CaricaImpostazioniRCH()
{
    const ImpostazioniRCH s = ImpostazioniRCH::leggi(Sessione::corrente().database());
    SelezionaOpzione({ui->optTipo_0, ui->optTipo_1}, s.tipoPorta);
    // A stored port outside the list, such as "COM15", leaves the box on the entry it had.
    if (ui->cmbCom->findText(s.com) >= 0)
        ui->cmbCom->setCurrentText(s.com);
    if (ui->cmbBaudRate->findText(s.baudRate) >= 0)
        ui->cmbBaudRate->setCurrentText(s.baudRate);
    ui->txtIP->setText(s.ip);
    ui->txtPort->setText(s.port);
    ui->txtPercorsoExe->setText(s.exe);
    ui->txtPathFileScambio->setText(s.pathScambio);
    ui->txtNomeFileScambio->setText(s.fileScambio);
    // Called directly because toggled is not emitted when the stored kind was already the checked
    // one.
    abilita();
    m_campi->accettaValori();
}

bool frmImpostaRCH::Salva_Record()
{
    ImpostazioniRCH s;
    // An empty kind tells ImpostazioniRCH::scrivi to leave the stored one alone.
    s.tipoPorta = ui->optTipo_0->isChecked()   ? QStringLiteral("0")
                  : ui->optTipo_1->isChecked() ? QStringLiteral("1")
                                               : QString();
    s.com = ui->cmbCom->currentText();
    s.baudRate = ui->cmbBaudRate->currentText();
    s.ip = ui->txtIP->text();
    s.port = ui->txtPort->text();
    s.exe = ui->txtPercorsoExe->text();
    s.pathScambio = ui->txtPathFileScambio->text();
    s.fileScambio = ui->txtNomeFileScambio->text();
    return s.scrivi(Sessione::corrente().database());
}
