/*
 * Asks for a document number and a series and hands them back in public members that the opener
 * reads after the dialog ends. The toolbar and Enter both lead to Elabora(), which refuses a
 * number equal to 0, stores the results and accepts; Annulla() rejects. The opener should test
 * premutoOk before using NumeroDoc and SerieDoc.
 */
#include "documents/frmRichiediDocumento.h"
#include "ui_frmRichiediDocumento.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>

frmRichiediDocumento::frmRichiediDocumento(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmRichiediDocumento>())
{
    ui->setupUi(this);
    QAction *esegui = aggiungiStrumento(ui->acbControlli,
                                        "mnuEsegui",
                                        QStringLiteral("&Esegui"),
                                        "system-run",
                                        QStyle::SP_DialogApplyButton);
    QAction *annulla = aggiungiStrumento(ui->acbControlli,
                                         "mnuAnnulla",
                                         QStringLiteral("&Annulla"),
                                         "process-stop",
                                         QStyle::SP_DialogCancelButton);
    connect(esegui, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(annulla, &QAction::triggered, this, [this] { Annulla(); });
    m_campi->aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    m_campi->validazione(ui->txtSerie, [this] {
        const QString s = ui->txtSerie->text().toUpper();
        if (s != ui->txtSerie->text())
            ui->txtSerie->setText(s);
        return true;
    });
    suInvio([this] { Elabora(); });
    ImpostaAltezzaDecimali(this, 315);
    CentraForm(this);
}

frmRichiediDocumento::~frmRichiediDocumento() = default;

void frmRichiediDocumento::Elabora()
{
    const QString numero = ui->txtNumeroDocumento->text().trimmed();
    // The conversion gives 0 for an empty text, for one that is not a number and for one too
    // large, so a single test refuses them all. What is returned is the text: "0012" passes and
    // comes back as "0012".
    if (numero.toLongLong() == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare un valore valido."), windowTitle());
        ui->txtNumeroDocumento->setFocus(Qt::OtherFocusReason);
        return;
    }
    premutoOk = true;
    NumeroDoc = numero;
    // Upper case is applied again because the Enter handler calls Elabora() without first running
    // the series field's check.
    SerieDoc = ui->txtSerie->text().trimmed().toUpper();
    accept();
}

// NumeroDoc and SerieDoc are not touched, so premutoOk is what tells the two endings apart.
void frmRichiediDocumento::Annulla()
{
    premutoOk = false;
    reject();
}
