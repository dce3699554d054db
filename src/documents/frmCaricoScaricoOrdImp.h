#pragma once

#include "controls/RigheTrasferimento.h"
#include "core/ui/ControlliForm.h"
#include "documents/CaricoScaricoOrdImp.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class frmCaricoScaricoOrdImp;
}
class GestoreCampi;
class GrigliaTrasferimento;
class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;

// "Carico da ordine" / "Scarico da impegno": goods loaded against a supplier order or unloaded
// against a customer commitment, row by row, with the fulfilled quantities of the order rows.
// The mode (DocGeInterno) is set by the opener before the window is shown.
class frmCaricoScaricoOrdImp final : public QWidget, public SorgenteTrasferimento, public DestinazioneTrasferimento
{
    Q_OBJECT
    Q_PROPERTY(QString DocGeInterno READ DocGeInterno WRITE setDocGeInterno)

public:
    explicit frmCaricoScaricoOrdImp(QWidget *parent = nullptr);
    ~frmCaricoScaricoOrdImp() override;

    QString DocGeInterno() const { return m_modo; }
    void setDocGeInterno(const QString &modo);
    // True while another window feeds rows into this one.
    bool Fase_CaricaRighe = false;

    Q_INVOKABLE void Ok();
    bool Verifica_campi_obbligatori();
    void Azzera_Campi();
    void Pulisci();
    // The row commands, also driven by the row-transfer window.
    bool txtCodiceArticolo_Validate();
    void AggiornaValore();
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCanc_Click();
    // The current grid row into the entry fields (the grid's double click).
    void CaricaRigaInCampi();

    QAction *strumento(const QString &nome) const;
    const QList<RigaCaricoScarico> &righe() const { return m_righe; }
    bool variato() const { return m_variato; }

    TipoCorpo tipoCorpoOrigine() const override { return TipoCorpo::Movimenti; }
    QList<RigaTrasferimento> righeDaTrasferire() const override;
    void trasferimentoConcluso() override;
    TipoCorpo tipoCorpoDestinazione() const override { return TipoCorpo::Movimenti; }
    void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creaStrumenti();
    void statoChiave();
    void cercaOrdine();
    bool validaOrdine();
    void entrataCausale();
    void Setta_Operatività();
    void SetupControlliCarScar();
    bool validaDate();
    void mostraTestata();
    TestataCaricoScarico testataDaCampi() const;
    bool conferma(bool dallaChiusura);
    void barcode();
    bool rigaDaCampi(RigaCaricoScarico &r);
    void Azzera_Campi_Inserimento();
    void mostraGriglia(int selezionata = -1);
    void AggiornaTotali();
    int rigaSelezionata() const;
    bool rigaPresaDallaGriglia() const; // the selected row, loaded into the fields
    double numero(const QLineEdit *campo) const;
    void stato(const QString &testo);
    // Discount 2, the last prices of a row, the captions of the free fields.
    void abilitaSconto2(bool abilita, bool fuoco);
    void aggiornaSconto2();
    void AggiornaUltimiPrezziRigo(const RigaCaricoScarico &r);
    void SaveControlli();
    QList<std::pair<QLabel *, QString>> m_etichette;
    bool m_controllaDataUltimiPrezzi = false;

    std::unique_ptr<Ui::frmCaricoScaricoOrdImp> ui;
    std::unique_ptr<CaricoScaricoOrdImp> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    GrigliaTrasferimento *m_trascinamento = nullptr;
    QString m_modo = CaricoScaricoOrdImp::CaricoOrdine;
    TestataCaricoScarico m_testata;
    OperativitaCausale m_causale;
    QList<RigaCaricoScarico> m_righe;
    QList<RigaCaricoScarico> m_righeOrdine; // as read when the order was found
    bool m_dati = false;
    bool m_variato = false;
    bool m_aperta = false;
    bool m_barcodeConQuantita = false; // the code read carried a pack quantity or a weight
    bool m_richiediQuantita = false;   // the item asks for the quantity of a barcode read
    bool m_salta = false;              // the row just loaded into the fields keeps its values
    QString m_codiceCaricato;
};
