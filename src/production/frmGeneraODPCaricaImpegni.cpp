/*
 * Gathers a choice of commitments from the fields and has GenerazioneODP read the matching rows
 * for the session's workstation. Confirming runs Elabora, which keeps the rows, sets premutoOk and
 * accepts; the caller then takes them from righe(). A failed read leaves the dialog open with its
 * fields untouched.
 */
#include "production/frmGeneraODPCaricaImpegni.h"
#include "ui_frmGeneraODPCaricaImpegni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "production/ui/CampiSelezioneImpegni.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>

frmGeneraODPCaricaImpegni::frmGeneraODPCaricaImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmGeneraODPCaricaImpegni>())
{
    ui->setupUi(this);
    campiSelezione().prepara(*m_campi, GestoreCampi::Filtro::Nessuno);
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        // A toolbar or menu action does not take the focus, so the field still being edited is
        // validated here first.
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

CampiSelezioneImpegni frmGeneraODPCaricaImpegni::campiSelezione() const
{
    return CampiSelezioneImpegni::di(*ui);
}

SelezioneImpegni frmGeneraODPCaricaImpegni::selezione() const
{
    return campiSelezione().selezione();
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
    // Only a failed read stops above: a read that found no rows still closes the dialog as
    // confirmed, with an empty list.
    m_righe = *righe;
    premutoOk = true;
    accept();
}
