/*
 * Draws one customer's monthly turnover for a year. The customer field is tied to the archive,
 * with the name shown beside it; Elabora adds the code to the inherited period and loads the
 * chart, and pagina puts code, name and year in the print heading.
 */
#include "reports/frmFatturatoClienti.h"
#include "ui_frmFatturatoClienti.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "lookup/ui/CampiCodice.h"
#include "reports/ui/FatturatoMensile.h"
#include "reports/ui/GraficoWidget.h"

#include <QCheckBox>
#include <QComboBox>

frmFatturatoClienti::frmFatturatoClienti(QWidget *parent)
    : FinestraGrafico(parent)
    , ui(std::make_unique<Ui::frmFatturatoClienti>())
{
    ui->setupUi(this);
    preparaGrafico(ui->gphFatturatoClienti);
    graficoMensileVuoto();
    CampoCodice cliente = CampiCodice::cliFor([] { return QStringLiteral("C"); })
                              .avviso(QStringLiteral("CODICE CLIENTE non in archivio."))
                              .conTitolo(QStringLiteral("Attenzione!"));
    cliente.cifre = true;
    cliente.descrizione = ui->txtRagioneSociale;
    cliente.etichetta = ui->lblCodiceCliente;
    codiceArchivio(ui->txtCodiceCliente, cliente);
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Fatturato Clienti"));
}

frmFatturatoClienti::~frmFatturatoClienti() = default;

bool frmFatturatoClienti::Elabora()
{
    PeriodoFatturato p = periodo();
    // The customer code is added to the inherited period; it goes with the true passed below,
    // where the company chart passes false.
    p.cliente = ui->txtCodiceCliente->text().trimmed();
    DatiGrafico g = m_grafico->dati();
    avvisi().cursoreAttesa(true);
    const bool ok = CaricaGraficoMensile(Sessione::corrente().database(), p, m_indicaValori->isChecked(), true, g);
    avvisi().cursoreAttesa(false);
    // After a failed load g is dropped and the chart keeps its data.
    if (ok)
        m_grafico->imposta(g);
    return ok;
}

GraficiFatturato::PaginaGrafico frmFatturatoClienti::pagina() const
{
    GraficiFatturato::PaginaGrafico p;
    p.titolo = QStringLiteral("FATTURATO CLIENTI");
    // Code 12, name ABC and year 2020 give "CLIENTE: 12 ABC   ANNO: 2020".
    p.sottotitolo = QStringLiteral("CLIENTE: ") + ui->txtCodiceCliente->text().trimmed() + QLatin1Char(' ')
                    + ui->txtRagioneSociale->text().trimmed() + QStringLiteral("   ANNO: ") + m_anno->currentText();
    p.puntiSottotitolo = 12;
    p.larghezza = 160;
    p.altezza = 120;
    return p;
}
