#pragma once

#include "controls/RigheTrasferimento.h"
#include "core/ui/ControlliForm.h"
#include "warehouse/ImportFileConsegna.h"
#include "warehouse/RigheMovimento.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class frmMovimentiMagazzino;
}
class DatabaseAzienda;
class GestoreCampi;
class LegameCampi;
class GrigliaTrasferimento;
class ModelloRigheMovimento;
class frmMovimentiArticolo;
class MovimentoMagazzino;
class QAction;
class QLineEdit;
class clsRicerca;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;

// The warehouse movement window: a movement number opens a stored movement or starts a new
// one; the reason sets up the header (counterpart kind, price list, linked movement); rows are
// typed in the entry strip with the item's proposals and go into the grid by the row commands;
// Ok saves (rows, stock and last prices in one transaction) and clears. The engine
// (MovimentoMagazzino) holds the rows; the grid shows them.
class frmMovimentiMagazzino final : public QWidget,
                                    public FinestraDati,
                                    public SorgenteTrasferimento,
                                    public DestinazioneTrasferimento
{
    Q_OBJECT
    Q_PROPERTY(bool Modificato READ Modificato WRITE setModificato)

public:
    explicit frmMovimentiMagazzino(QWidget *parent = nullptr);
    ~frmMovimentiMagazzino() override;

    bool Modificato() const { return m_modificato; }
    void setModificato(bool m) { m_modificato = m; }

    bool ValidateControls() override;
    bool Verifica_campi_obbligatori() override;
    bool Salva_Record() override;
    QString didascalia() const override { return windowTitle(); }

    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    void Ok();
    void Cancella();
    void Pulisci();
    void Ripristina();
    void Precedente();
    void Successivo();
    void CercaMovimento();
    // Opens a movement by its number as entering the registration date does (other windows,
    // the lookup, navigation).
    void ApriMovimento(qint32 numero);
    // Imports a received e-invoice and shows the movement it wrote.
    void ImportaFattureXML();
    void RefreshNuovo();
    void RefreshDesDocumento();
    void Setta_Operatività();
    void AggiornaValore();
    void AggiornaQuantita2UM();
    // Rows from the barcode terminal's reading file and from suppliers' delivery files
    // (ui/MovimentiMagazzinoLetture.cpp).
    void ScaricaTerminaleBarcode();
    void CaricaDaFileAscii(const QString &file);
    void ImportaTxtEdif();
    void ImportaTxtSonepar();
    void ImportaDaExcel();
    // The records of a delivery file: the header from the first, every row added at once.
    void CaricaRecordConsegna(const QList<RecordConsegna> &record, const QString &fornitore, const QString &codiceIva);
    void GestisciPartite();

    // The counter sale (ui/MovimentiMagazzinoVenditaBanco.cpp): the staged preparation of a new
    // sale from the workstation's defaults, the receipt command, the card credit (F12) and the
    // window made ready again after a saved receipt.
    void VenditaBanco();
    void tmrVenditaBanco_Timer();
    void TrasmettiScontrino();
    void FineVenditaBanco();
    bool CreditoCard();
    QString testoNumReg() const;
    QString testoDataRegistrazione() const;
    QString testoValoreTotale() const;
    // The receipt log row of the open sale once its receipt was sent (0: none sent).
    qint64 IdScontrinoInviato = 0;

    bool txtCodiceArticolo_Validate();
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCanc_Click();
    bool Fase_CaricaRighe = false; // rows typed in by another window: no questions, focus left alone
    // One tick of the applied-contract notice: shown on two ticks of three, gone after seven.
    void tmrAvvisi_Timer();

    MovimentoMagazzino &movimento() const { return *m_mov; }

    // Rows given to and taken from other row grids by dragging (ui/MovimentiMagazzinoTrasferimento.cpp).
    TipoCorpo tipoCorpoOrigine() const override { return TipoCorpo::Movimenti; }
    QList<RigaTrasferimento> righeDaTrasferire() const override;
    void trasferimentoConcluso() override;
    TipoCorpo tipoCorpoDestinazione() const override { return TipoCorpo::Movimenti; }
    void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) override;
    GrigliaTrasferimento *trascinamento() const { return m_trascinamento; }
    QAction *strumento(const QString &nome) const;
    QTableView *griglia() const;
    bool inStatoDati() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creaStrumenti();
    void preparaCampi();
    void apertura();
    void strumentiChiave();
    void strumentiDati();
    void txtNumReg_GotFocus();
    void txtDataRegistrazione_GotFocus();
    bool Localizza_Record(qint32 numero);
    void tornaAllaChiave();
    void vaiA(bool indietro);
    bool chiediSalvataggioPrimaDi(const QString &messaggioErrore);
    void chiudi();
    bool tastoFinestra(QKeyEvent *e);

    // Row tools: second unit, unit and price pickers, captions as F4, loyalty card
    // (ui/MovimentiMagazzinoStrumentiRiga.cpp).
    void preparaStrumentiRiga();
    bool tastoStrumentiRiga(QKeyEvent *e, QWidget *campo);
    void UnitaF4();
    void PrezzoF4();
    void PrezzoF3();
    void mostraListaUnita(const QString &articolo, double prezzo);
    void nascondiListaUnita();
    void lstUnitaMisura_Click();
    bool codiceTesseraFedelta();
    void avvisoContratto();
    void preparaTrasferimento();
    void vociTrasferimento(QMenu &menu);
    GrigliaTrasferimento *m_trascinamento = nullptr;
    QPointer<frmMovimentiArticolo> m_movimentiArticolo; // this window's own item inquiry (F6)
    void fermaAvvisi();
    QTimer *m_tmrAvvisi = nullptr;
    QTimer *m_tmrVenditaBanco = nullptr;
    qint16 m_passoVenditaBanco = 0;
    int m_tickAvvisi = 0;
    void importaFileConsegna(FormatoConsegna formato);

    bool validaCausale();
    bool validaDeposito();
    bool validaControparte();
    bool validaCommesso();
    bool cercaNonCifre(QLineEdit *campo);
    bool validaValuta();
    bool validaListino();
    bool validaDataDocumento();
    bool validaPercentuale(QLineEdit *campo, const QString &suffisso);
    bool validaScontoRiga(QLineEdit *campo);
    bool validaCodiceIva();
    bool validaLotto();

    // The header's field table (ui/MovimentiMagazzinoTestata.cpp): the movement's header and what
    // the counterpart's record gives the rows, bound to their fields.
    void preparaLegame();
    void caricaAltriDati();
    void proponiControparte();
    void proponiValuta();
    void mostraTotali();
    ContestoRigaMovimento contesto() const;
    RigaMovimento rigaDaCampi() const;
    void mostraRiga(const RigaMovimento &r);
    bool verificaRiga(const RigaMovimento &r, bool variazione);
    void dopoRighe(int selezionata);
    void inserisciRighe(const QList<RigaMovimento> &nuove);
    int rigaSelezionata() const;
    void caricaRigaPerVariazione(int riga);
    void menuGriglia(const QPoint &pos);
    void segnaModificato();
    static QString testoCampo(QWidget *campo);
    bool variato(QWidget *campo) const;
    void stato(const QString &testo);
    void mostra(QLineEdit *campo, const QString &testo);

    std::unique_ptr<Ui::frmMovimentiMagazzino> ui;
    DatabaseAzienda &m_db;
    std::unique_ptr<MovimentoMagazzino> m_mov;
    ModelloRigheMovimento *m_modello;
    GestoreCampi *m_campi;
    LegameCampi *m_legame = nullptr;
    // Shown with the header, not stored with it: the counterpart's address, price list and
    // discounts for new rows, the descriptions of currency, clerk and deposit.
    struct AltriDati
    {
        QString indirizzo, cap, localita, provincia, listino, descrizioneListino;
        double scontoCliente = 0, scontoCliente2 = 0, scontoPagamento = 0;
        QString descrizioneValuta, ragioneCommesso, descrizioneDeposito;
    } m_altri;
    QToolBar *m_barra = nullptr;
    ParametriCausaleMovimento m_causale;
    PredefinitiMovimento m_predefiniti;
    bool m_gestioneLibero2 = false, m_gestioneLibero3 = false;
    int m_libero2 = 0, m_libero3 = 0;
    RigaMovimento m_rigaInCorso; // the row being composed, with the values no field shows
    QString m_codiceEntrata;     // the item code as the field was entered
    QHash<QWidget *, QString> m_testoEntrata;
    // The lookups that a code typed with letters opens, by field.
    QHash<QWidget *, std::function<QString(clsRicerca &, const QString &)>> m_ricercheNonCifre;
    QHash<QWidget *, std::function<void()>>
        m_f3; // the master window each code field opens // the value operands as their fields were entered
    bool m_rigaInVariazione = false;
    bool m_modificato = false;
    bool m_aperta = false;
};
