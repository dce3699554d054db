/*
 * Asks for one payment kind and one due date in a dialog and hands both back as text. The caller
 * fills the fields through Preimposta, runs the dialog, then reads Tipo_di_Effetto and
 * Data_Scadenza. Ok writes the pair and accepts, while the close action and Esc empty it before
 * rejecting.
 */
#include "receivables/frmUnificaScadenze.h"
#include "ui_frmUnificaScadenze.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "receivables/Scadenza.h"

#include <QAction>

frmUnificaScadenze::frmUnificaScadenze(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmUnificaScadenze>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmUnificaScadenze"));
    QStringList tipi = TipiEffettoScadenza();
    // Index 11 must exist in the list. The first two characters of an item are its code, which
    // Preimposta compares and Ok cuts out.
    tipi.replace(11, QStringLiteral("CP Carta Pag."));
    ui->cmbTipoPagamento->addItems(tipi);
    using A = GestoreCampi::Aspetto;
    m_campi->aggiungi(ui->cmbTipoPagamento, A::Proprio);
    m_campi->aggiungi(ui->txtDataScadenza, A::Proprio);
    // An empty or unreadable date becomes today's on entry; a valid one is left alone.
    m_campi->alFocus(ui->txtDataScadenza, [this] {
        if (!ui->txtDataScadenza->data().isValid())
            ui->txtDataScadenza->setText(TestoData(QDate::currentDate()));
    });
    m_campi->validazione(ui->txtDataScadenza, [this] { return VerificaDataCampo(ui->txtDataScadenza); });
    // The action can fire while a field is still being edited, so that field is validated first.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] {
        Tipo_di_Effetto.clear();
        Data_Scadenza.clear();
        reject();
    });
    suInvio([this] { Ok(); });
    suEsc([this] {
        Tipo_di_Effetto.clear();
        Data_Scadenza.clear();
        reject();
    });
    // Centred at its own size, which the form gives only once laid out.
    adjustSize();
    CentraForm(this);
}

frmUnificaScadenze::~frmUnificaScadenze() = default;

void frmUnificaScadenze::Preimposta(const QString &tipoEffetto, const QDate &data)
{
    // Index 0 stands when no item matches.
    ui->cmbTipoPagamento->setCurrentIndex(0);
    for (int i = 0; i < ui->cmbTipoPagamento->count(); ++i)
        if (ui->cmbTipoPagamento->itemText(i).left(2) == tipoEffetto.trimmed())
            ui->cmbTipoPagamento->setCurrentIndex(i);
    ui->txtDataScadenza->setText(TestoData(data));
    m_campi->accettaValori();
}

void frmUnificaScadenze::Ok()
{
    if (!ui->txtDataScadenza->data().isValid()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
        return;
    }
    Data_Scadenza = TestoData(ui->txtDataScadenza->data());
    Tipo_di_Effetto = ui->cmbTipoPagamento->currentText().left(2);
    accept();
}
