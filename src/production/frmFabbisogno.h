#pragma once

#include "controls/ui/RigheGriglia.h"
#include "production/AnalisiFabbisogni.h"

#include <QWidget>

#include <memory>

struct CampiDepositiProduzione;

namespace Ui {
class frmFabbisogno;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// A bill of the list with the texts the list shows.
struct RigaFabbisogno
{
    DistintaDaAnalizzare distinta;
    QString descrizione;
    QString unitaMisura;
    QString testoValorizzazione;
    QString testoScarico;
};

// "Fabbisogno/Prelievo": the bills to produce with their quantities, analysed against the stock
// of the deposits and printed as a requirement list or a production sheet.
class frmFabbisogno final : public QWidget
{
    Q_OBJECT

public:
    explicit frmFabbisogno(QWidget *parent = nullptr);
    ~frmFabbisogno() override;

    void cmdIns_Click();
    // Rows and job description from chosen customer commitments.
    void CaricaDaImpegni();
    void Init_Combo();
    void Init_Griglie();
    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    void Elabora();
    const QList<RigaFabbisogno> &righe() const { return m_griglia.righe(); }
    OpzioniAnalisiFabbisogni opzioni() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    CampiDepositiProduzione depositi() const;
    void CaricaOpzioni();
    void SalvaOpzioni();
    bool validaArticolo();
    std::optional<RigaFabbisogno> rigaDaCampi();
    void variaRiga();
    void cancellaRiga();
    void riprendiRiga(int riga);

    std::unique_ptr<Ui::frmFabbisogno> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    RigheGriglia<RigaFabbisogno> m_griglia;
    bool m_aperta = false;
    // While commitment rows are handed over: the entry leaves the focus alone.
    bool m_caricaDaImpegni = false;
};
