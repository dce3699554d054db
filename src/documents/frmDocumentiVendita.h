#pragma once

#include "controls/RigheTrasferimento.h"
#include "core/ui/ControlliForm.h"
#include "documents/Documento.h"
#include "documents/TrasportoDocumento.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmDocumentiVendita;
}
class DatabaseAzienda;
class DocumentoVendita;
class GestoreCampi;
class LegameCampi;
class GrigliaTrasferimento;
class ModelloRigheDocumento;
class frmDocumentiGenerati;
class frmDocumentiVenditaRighe;
class frmMovimentiArticolo;
class QAction;
class QLineEdit;
class clsRicerca;
struct RichiestaStampaDocumento;
class clsVelograf;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;

// The one window of every document type: quotes, commitments, supplier orders, DDT, the three
// invoice kinds and credit notes. The type word (DocVe) lays the window out; the key fields
// (series, number, causal, date) open a document when the date is entered; the header, the row
// being composed and the footer are bound to the engine's typed document, which checks,
// proposes, totals, loads, saves and deletes. A document is saved by Nuovo, by moving to another
// one and by closing after the question.
class frmDocumentiVendita final : public QWidget,
                                  public FinestraDati,
                                  public SorgenteTrasferimento,
                                  public DestinazioneTrasferimento
{
    Q_OBJECT
    Q_PROPERTY(QString DocVe READ DocVe WRITE setDocVe)
    Q_PROPERTY(QString DocVeProposto READ DocVeProposto WRITE setDocVeProposto)
    Q_PROPERTY(QString DocGe READ DocGe WRITE setDocGe)
    Q_PROPERTY(bool Modificato READ Modificato WRITE setModificato)
    Q_PROPERTY(QString FlagControparte READ FlagControparte)

public:
    explicit frmDocumentiVendita(QWidget *parent = nullptr);
    ~frmDocumentiVendita() override;

    QString DocVe() const;
    void setDocVe(const QString &docVe);
    QString DocVeProposto() const;
    void setDocVeProposto(const QString &docVe);
    // A generation mode runs when the window is first shown (ui/DocumentiVenditaGenerazione.cpp).
    QString DocGe() const { return m_docGe; }
    void setDocGe(const QString &docGe) { m_docGe = docGe; }
    bool Modificato() const { return m_modificato; }
    void setModificato(bool m) { m_modificato = m; }
    QString FlagControparte() const;

    bool ValidateControls() override;
    bool Verifica_campi_obbligatori() override;
    bool Salva_Record() override;
    QString didascalia() const override { return windowTitle(); }

    void ImpostaLayoutForm();
    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    void Nuovo();
    void Cancella();
    void Ripristina();
    void Precedente();
    void Successivo();
    // Prints the document, then posts and marks it (ui/DocumentiVenditaStampa.cpp).
    void Stampa();
    bool StampaDisponibile() const;
    // DDT, orders, commitments, quotes and offers (`docVe` "OFFERTA") on their fixed layouts, or on
    // the user layout named, into a batch's print object when given
    // (ui/DocumentiVenditaStampeStandard.cpp).
    void StampaStandard(const QString &docVe, clsVelograf *esterno = nullptr, const QString &parametrica = {});
    // The offer texts window: from a commitment with its print tool, from a quote without
    // (ui/DocumentiVenditaOfferta.cpp).
    void ApriOfferta(bool conStampa);
    void mnuOfferta_Click() { ApriOfferta(true); }
    void mnuDatiAggPrev_Click() { ApriOfferta(false); }
    // The e-invoice of the print's "Fatt. XML" destination (ui/DocumentiVenditaFatturaXml.cpp).
    void GeneraFatturaElettronicaStampa(clsVelograf &v);
    // Prints on user-designed layouts (ui/DocumentiVenditaStampaParametrica.cpp): the layout's name
    // when it can print (else false after the message), the print frame's page size and drawing
    // for it, the form cleared afterwards; the pages of the last print. `docVe` is the type printed
    // when it is not the document's own (a commitment printed as "OFFERTA").
    bool SceltaStampaParametrica(const QString &richiesta, QString &nome, const QString &docVe = {});
    void PreparaStampaParametrica(RichiestaStampaDocumento &r, const QString &nome, const QString &docVe = {});
    int DisegnaDocumentoParametrico(clsVelograf &v, const QString &nome, const QString &docVe = {});
    void ConcludiStampaParametrica();
    int NumeroPagina = 0;
    Q_INVOKABLE void ApriDocumento(qint64 numero, const QString &serie);
    void RefreshNuovo();
    void RefreshStampato();
    void LoadControlli();
    void SaveControlli();
    // A price list's currency applied to the document: the currency field locked on it (free when
    // blank), its rate, and the decimals of every amount and price box.
    void GestioneValuta(const QString &codiceValuta);

    // Key fields, as other windows drive them to open a document.
    void txtSerie_GotFocus();
    void txtNumeroDoc_GotFocus();
    void txtDataDoc_GotFocus();
    void txtDataDoc_LostFocus();

    // Rows from the barcode terminal's reading file and from a text (ui/DocumentiVenditaLetture.cpp).
    void CaricaDaFileAscii(const QString &file);
    bool InserisciTestoACorpo(QString &testo);

    // Rows.
    bool txtCodiceArticolo_Validate();
    void InvioCodiceArticolo();
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCanc_Click();

    // The extra e-invoice data window, over this one (ui/DocumentiVenditaFatturaElettronica.cpp).
    void ApriDatiAggiuntiviFE();
    // The electronic-order data window, from the "OE" button (ui/DocumentiVenditaOrdineElettronico.cpp).
    void ApriDatiAggiuntiviOE();
    // The EURITMO file window over this one (ui/DocumentiVenditaExportEuritmo.cpp).
    void ApriExportEuritmo();
    // Rows changed through the document by another window: the grid and totals shown again.
    void RigheVariateAltrove();

    // Withholding tax and pension fund (F4 and F5 in the advance), their tags; batch runs.
    bool noPrompt = false; // a batch run: no questions, refusals go to RegistroElaborazione
    std::function<void(const QString &)> RegistroElaborazione;
    void txtAcconto_KeyDown(int codice, int shift);
    double GetPercentualeRitenutaDaRif() const;
    QString GetTipoRitenutaDaRif() const;
    QString GetCausalePagamentoDaRif() const;
    QString GetTipoDistintaRSM() const;
    double GetPercentualeCassaPrevDaAnn() const;
    Valuta GetImponibileCassaPrevDaAnn() const;
    // Credit-limit and contract warnings, second unit of measure, rows given to and taken from
    // other row grids (ui/DocumentiVenditaAvvisi.cpp, ...UnitaMisura.cpp, ...Trasferimento.cpp).
    void VerificaFido();
    void AggiornaQuantita2UM();
    bool Fase_CaricaRighe = false; // rows typed in by another window: no questions, focus left alone
    TipoCorpo tipoCorpoOrigine() const override { return TipoCorpo::Documento; }
    QList<RigaTrasferimento> righeDaTrasferire() const override;
    void trasferimentoConcluso() override;
    TipoCorpo tipoCorpoDestinazione() const override { return TipoCorpo::Documento; }
    void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) override;
    GrigliaTrasferimento *trascinamento() const { return m_trascinamento; }
    // Payment terms, bank, due-date text and the reference to another document.
    bool txtCodicePagamento_Validate();
    void Genera_Testo_Scadenze();
    void imgRiferimento_Click();

    DocumentoVendita &documento() const { return *m_doc; }
    QAction *strumento(const QString &nome) const;
    QTableView *griglia() const;
    bool inStatoDati() const;
    bool documentoNuovo() const;

    // Generation run and the list of the documents it made (ui/DocumentiVenditaGenerazione.cpp).
    void EseguiGenerazioneDocumenti();
    frmDocumentiGenerati *documentiGenerati();
    // A DDT or invoice from commitments: the selection, the document built and left unsaved,
    // the rows window of partial fulfilment (ui/DocumentiVenditaEvasione.cpp).
    void EseguiEvasioneImpegni();
    bool inserisciRigaEvasione(const RigaDocumento &r);
    frmDocumentiVenditaRighe *righeEvasione() const;

    // Transport data and agents (ui/DocumentiVenditaTrasporto.cpp).
    void Calcola_Pesi_Volumi();
    const PesiVolumi &pesiVolumi() const { return m_pesiVolumi; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool avanti) override;

private:
    void ImportaDaTerminaleBarcode();
    void ImportaDaExcel();
    void creaStrumenti();
    void preparaCampi();
    void apertura();
    void strumentiChiave();
    void strumentiDopoCaricamento();
    void Localizza_Record();
    bool validaCausale();
    bool validaControparte();
    bool validaDeposito();
    bool validaCodiceIva();
    bool tastoFinestra(QKeyEvent *e);
    void cercaDocumento(bool dallaSerie);
    void tornaAllaChiave();
    void vaiA(bool indietro);
    bool chiediSalvataggioPrimaDi(const QString &messaggioErrore);
    void chiaviModificabili();
    void chiudi();
    void preparaRitenute();
    // F4 in the references: the San Marino list type (ui/DocumentiVenditaFatturaElettronica.cpp).
    void preparaFatturaElettronica();
    void preparaOrdineElettronico();
    void txtRif_F4();
    void ritenuteFatturaElettronica();
    void ritenutaECassaPrevidenza();

    // The header's field table and what the window shows beside it (ui/DocumentiVenditaCampiTestata.cpp).
    void preparaLegame();
    void mostraDerivati();
    void proponiControparte();
    void proponiPagamento();
    void fuocoSulCambio();
    bool verificaCodice(QLineEdit *campo,
                        const std::function<bool(TestataDocumento &)> &verifica,
                        const std::function<QString(const TestataDocumento &)> &codice);
    void mostraTotali();
    void azzeraTotaliMostrati();
    void ricalcola();
    RigaDocumento rigaDaCampi() const;
    void mostraRiga(const RigaDocumento &r);
    void aggiornaImportoRiga(bool contratto);
    void abilitaValoriRiga(bool abilita);
    void rifiutoRiga(const RigaDocumento &r);
    void dopoRighe(int selezionata);
    int rigaSelezionata() const;
    void caricaRigaPerVariazione(int riga);
    void menuGriglia(const QPoint &pos);
    void segnaModificato();
    // Payment terms, bank and due-date text (ui/DocumentiVenditaPagamento.cpp).
    void preparaPagamento();
    bool validaBanca();
    bool validaAgenzia();
    bool tastoPagamento(QKeyEvent *e, QWidget *campo);
    QString ricercaBanca(clsRicerca &r, const QString &testo);
    void abilitaInizioScadenza(bool abilita);
    std::optional<QString> m_agenziaRicercata; // the agency the bank lookup answered with the bank
    void stato(const QString &testo);

    // Other header fields: destination, mailing address, price list, currency and rate, the
    // counterpart's VAT code, language, accounting causal, zone, clerk (ui/DocumentiVenditaTestata.cpp).
    void preparaAltriDati();
    bool tastoAltriDati(QWidget *campo, QKeyEvent *e);
    bool etichettaAltriDati(QObject *etichetta);
    void lblTesto_Click();
    std::function<QString(clsRicerca &, const QString &)> ricercaCheModifica(
        std::function<QString(clsRicerca &, const QString &)> ricerca);
    // F4 through the lookup and F3 of a coded header field; with `nonCifreCerca` a text with
    // other characters than digits opens the lookup with it before the check.
    void codiceAltriDati(QLineEdit *campo,
                         std::function<QString(clsRicerca &, const QString &)> ricerca,
                         std::function<void()> f3,
                         bool nonCifreCerca);
    bool cercaNonCifre(QLineEdit *campo);
    QHash<QWidget *, std::function<QString(clsRicerca &, const QString &)>> m_ricercheNonCifre;
    void decimaliValuta();
    void bloccoValutaListino();
    void sfondoCambio();
    QHash<QWidget *, std::function<void()>> m_f3AltriDati;
    QHash<QObject *, QWidget *> m_etichetteF4;
    bool m_zonaDaRicerca = false;

    // Transport data and agents (ui/DocumentiVenditaTrasporto.cpp).
    void preparaTrasportoAgenti();
    void abilitaAgentiDaParametri();
    void azzeraTrasportoAgenti();
    bool validaCodiceTrasporto(QLineEdit *campo);
    void proponiCodiceTrasporto(QLineEdit *campo);
    bool validaAgente(bool subagente);
    void proponiAgente(bool subagente);
    void cmbCalcoloProvv_Click();
    bool provvigioniPerCliente() const;
    // Warnings, second unit, row transfer.
    void preparaAvvisiUnitaTrasferimento();
    void preparaUnitaMisura();
    void preparaTrasferimento();
    void avvisoContratto(const QString &codiceContratto);
    void tmrAvvisiRischio_Timer();
    void tmrAvvisi_Timer();
    void fermaAvvisi();
    void mostraFido();
    void proponiUnitaMisura(const RigaDocumento &r, const QString &unita2, double moltiplicatore2);
    void lstUnitaMisura_Click();
    void nascondiListaUnita();
    void vociTrasferimento(QMenu &menu);
    // The rows' lot field: picker, register and check (ui/DocumentiVenditaLotti.cpp).
    void preparaLotti();
    // The linked movement a new document's reason asks for, answered before the save
    // (ui/DocumentiVenditaMovimentoCollegato.cpp).
    void chiediMovimentoCollegato();

    std::unique_ptr<Ui::frmDocumentiVendita> ui;
    DatabaseAzienda &m_db;
    std::unique_ptr<DocumentoVendita> m_doc;
    ModelloRigheDocumento *m_modello;
    GestoreCampi *m_campi;
    LegameCampi *m_legame;
    QToolBar *m_barra = nullptr;
    QString m_docGe;
    QPointer<frmDocumentiGenerati> m_documentiGenerati;
    QPointer<frmDocumentiVenditaRighe> m_righeEvasione;
    QPointer<frmMovimentiArticolo> m_movimentiArticolo; // this window's own item inquiry (F6)
    QString m_desDeposito, m_desCauContabile;
    RigaDocumento m_rigaInCorso; // the row being composed, with the values no field shows
    QString m_codiceEntrata;     // the item code as the field was entered
    double m_quantitaEntrata = 0;
    bool m_barcodeConQuantita = false; // the code read gave the row its quantity
    bool m_modificato = false;
    bool m_stampato = false;
    bool m_aperta = false;
    bool m_rigoCaricatoPerVariazione = false;
    PesiVolumi m_pesiVolumi; // the rows' totals, proposed on entering the header fields
    QTimer *m_tmrAvvisiRischio = nullptr;
    QTimer *m_tmrAvvisi = nullptr;
    int m_tickAvvisiRischio = 0;
    int m_tickAvvisi = 0;
    GrigliaTrasferimento *m_trascinamento = nullptr;
};
