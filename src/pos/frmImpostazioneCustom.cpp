/*
 * Shows the Custom printer settings held in the current session's database and writes them back on
 * save. The constructor prepares the port list, the field handling and the radio button
 * connections before it loads, so the load works on a complete form. Loading and every toggle of
 * the two port options end in abilita, which leaves active only the inputs of the chosen
 * connection.
 */
#include "pos/frmImpostazioneCustom.h"
#include "ui_frmImpostazioneCustom.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "pos/ImpostazioniCassa.h"

frmImpostazioneCustom::frmImpostazioneCustom(QWidget *parent)
    : FinestraImpostazioniCassa(parent)
    , ui(std::make_unique<Ui::frmImpostazioneCustom>())
{
    ui->setupUi(this);
    for (int i = 1; i <= 12; ++i)
        ui->cmbCom->addItem(QStringLiteral("COM%1").arg(i));
    ui->txtBaudRate->setText(QStringLiteral("19200"));
    for (QLineEdit *e : {ui->txtIP, ui->txtProgramma})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->txtPort, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    connect(ui->optTipo_0, &QRadioButton::toggled, this, [this] { abilita(); });
    connect(ui->optTipo_1, &QRadioButton::toggled, this, [this] { abilita(); });
    prepara(ui->acbControlli);
    CaricaImpostazioniCustom();
}

frmImpostazioneCustom::~frmImpostazioneCustom() = default;

void frmImpostazioneCustom::abilita()
{
    const bool seriale = ui->optTipo_0->isChecked(), lan = ui->optTipo_1->isChecked();
    // With neither option checked there is no connection to follow, so the inputs keep the state
    // they have.
    if (!seriale && !lan)
        return;
    seriale ? ColoraControlliAttivi(ui->cmbCom) : ColoraControlliInattivi(ui->cmbCom);
    for (QWidget *w : {ui->txtIP, ui->txtPort})
        lan ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
}

void frmImpostazioneCustom::CaricaImpostazioniCustom()
{
    const ImpostazioniCustom s = ImpostazioniCustom::leggi(Sessione::corrente().database());
    SelezionaOpzione({ui->optTipo_0, ui->optTipo_1}, s.tipoPorta);
    // A stored port missing from the list is skipped, and the combo keeps its current item.
    if (ui->cmbCom->findText(s.com) >= 0)
        ui->cmbCom->setCurrentText(s.com);
    ui->txtIP->setText(s.ip);
    ui->txtPort->setText(s.port);
    // Ticked when missing: the driver prints buffered then.
    ui->chkStampaBufferizzata->setChecked(s.bufferizzata);
    ui->chkInProva->setChecked(s.inProva);
    ui->txtProgramma->setText(s.programma);
    abilita();
    m_campi->accettaValori();
}

bool frmImpostazioneCustom::Salva_Record()
{
    ImpostazioniCustom s;
    // Stored as text: 0 for the serial port, 1 for the LAN, and a null string when neither option
    // is checked.
    s.tipoPorta = ui->optTipo_0->isChecked()   ? QStringLiteral("0")
                  : ui->optTipo_1->isChecked() ? QStringLiteral("1")
                                               : QString();
    s.com = ui->cmbCom->currentText();
    s.ip = ui->txtIP->text();
    s.port = ui->txtPort->text();
    s.bufferizzata = ui->chkStampaBufferizzata->isChecked();
    s.inProva = ui->chkInProva->isChecked();
    s.programma = ui->txtProgramma->text();
    return s.scrivi(Sessione::corrente().database());
}
