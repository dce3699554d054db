#include "production/frmGeneraODPCaricaImpegni.h"
#include "ui_frmGeneraODPCaricaImpegni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>

frmGeneraODPCaricaImpegni::frmGeneraODPCaricaImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmGeneraODPCaricaImpegni>())
{
    ui->setupUi(this);
    for (QLineEdit *n : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(n, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().trimmed().toUpper());
        return true;
    });
    for (TextBoxDate *d : {ui->txtDaDataOr, ui->txtADataOr, ui->txtDaDataEv, ui->txtADataEv}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] {
        premutoOk = false;
        reject();
    });
    suInvio([this] { Elabora(); });
    adjustSize();
    CentraForm(this);
}

frmGeneraODPCaricaImpegni::~frmGeneraODPCaricaImpegni() = default;

SelezioneImpegni frmGeneraODPCaricaImpegni::selezione() const
{
    SelezioneImpegni s;
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.serie = ui->txtSerie->text();
    s.daData = ui->txtDaDataOr->data();
    s.aData = ui->txtADataOr->data();
    s.daDataEvasione = ui->txtDaDataEv->data();
    s.aDataEvasione = ui->txtADataEv->data();
    return s;
}

void frmGeneraODPCaricaImpegni::Elabora()
{
    avvisi().cursoreAttesa(true);
    GenerazioneODP g(dbAzienda());
    const auto righe = g.CaricaDaImpegni(Sessione::corrente().IdPostazione, selezione());
    avvisi().cursoreAttesa(false);
    if (!righe) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore nella lettura degli impegni: ") + dbAzienda().ultimoErrore().descrizione,
                     windowTitle());
        return;
    }
    m_righe = *righe;
    premutoOk = true;
    accept();
}
