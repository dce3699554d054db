/*
 * Runs the window that takes supplier orders into stock or ships customer commitments, in full or
 * in part. Leaving the order number loads header and rows through the engine in m_motore. Focus
 * reaching the reason then copies the rows to m_righe and sets m_dati, which opens data entry.
 * From there the row fields and the grid exchange rows through insert, change, delete and load,
 * and mostraGriglia redraws the grid from m_righe after each step. Ok hands the header built from
 * the fields and the rows to the engine, and Pulisci returns to the key. m_variato tells
 * closeEvent whether there is work to lose.
 */
#include "documents/frmCaricoScaricoOrdImp.h"
#include "ui_frmCaricoScaricoOrdImp.h"

#include "controls/frmImportaDaExcel.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/SerieDocumenti.h"
#include "warehouse/ui/CampoLotto.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

// Shown in place of an order or document date that is missing or invalid.
const QString MascheraVuota = QStringLiteral("__/__/____");

} // namespace

// The engine made here serves until setDocGeInterno replaces it, so the handlers ask m_motore for
// its caption when they run and hold no copy. Azzera_Campi comes last because it works on the
// fields and the grid prepared above it.
frmCaricoScaricoOrdImp::frmCaricoScaricoOrdImp(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmCaricoScaricoOrdImp>())
    , m_motore(std::make_unique<CaricoScaricoOrdImp>(db(), CaricoScaricoOrdImp::CaricoOrdine))
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmCaricoScaricoOrdImp"), m_motore->didascalia(), contenuto);
    creaStrumenti();

    using F = GestoreCampi::Filtro;
    using A = GestoreCampi::Aspetto;
    m_campi->aggiungi(ui->txtSerieOrdine);
    m_campi->aggiungi(ui->txtNumeroOrdine, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceCausale, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtNumeroDocumento, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    m_campi->aggiungi(ui->txtDataRegistrazione, A::Proprio);
    m_campi->aggiungi(ui->txtDataDocumento, A::Proprio);
    for (QLineEdit *c : {ui->txtCodiceArticolo,
                         ui->txtDescrizioneArticolo,
                         ui->txtDescrizioneArticolo2,
                         ui->txtUnitaMisura,
                         ui->txtQuantità,
                         ui->txtPrezzoUnitario,
                         ui->txtValore,
                         ui->txtLotto,
                         ui->txtLibero2,
                         ui->txtLibero3})
        m_campi->aggiungi(c);
    m_campi->aggiungi(ui->txt1Sconto, A::Decimali2);
    m_campi->aggiungi(ui->txt2Sconto, A::Decimali2);
    m_campi->aggiungi(ui->txtCodiceIva, A::Campo, F::SoloNumeri);

    m_campi->alFocus(ui->txtSerieOrdine, [this] { statoChiave(); });
    m_campi->alFocus(ui->txtNumeroOrdine, [this] {
        stato(QStringLiteral(" Digitare il numero dell'ordine/impegno da evadere (Premere F4 per la Lista documenti "
                             "da evadere) (Premere F3 per inserire un nuovo articolo)"));
    });
    // Leaving the number loads the order. The focus then reaches the reason, whose handler
    // entrataCausale opens data entry.
    m_campi->validazione(ui->txtNumeroOrdine, [this] { return validaOrdine(); });
    m_campi->alFocus(ui->txtCodiceCausale, [this] { entrataCausale(); });
    m_campi->alFocus(ui->txtSerie, [this] {
        // The reason's proposed series, its masks filled from the document date.
        if (ui->txtSerie->text().trimmed().isEmpty() && !m_causale.serieProposta.isEmpty())
            ui->txtSerie->setText(
                EspandiMascheraNumero(m_causale.serieProposta, TestoData(ui->txtDataDocumento->data())));
    });
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    m_campi->validazione(ui->txtDataDocumento, [this] { return validaDate(); });
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return txtCodiceArticolo_Validate(); });
    // The insert and change commands take the value from txtValore as it stands, so it has to be
    // brought up to date when quantity or price is left.
    for (QLineEdit *c : {ui->txtQuantità, ui->txtPrezzoUnitario})
        m_campi->validazione(c, [this] {
            AggiornaValore();
            return true;
        });
    for (QLineEdit *c : {ui->txt1Sconto, ui->txt2Sconto})
        m_campi->validazione(c, [this, c] {
            const double s = numero(c);
            // Both limits are accepted: 100 and -100 pass, 100.5 is refused. A negative discount
            // raises the value.
            if (s > 100 || s < -100) {
                avvisi().beep();
                mostraAvviso(QStringLiteral("Valore errato."), m_motore->didascalia() + QStringLiteral(" - Sconti"));
                SelezionaTestoControllo(c);
                return false;
            }
            // A first discount opens the second; without one the second stays shut.
            if (c == ui->txt1Sconto)
                abilitaSconto2(s != 0, s > 0);
            AggiornaValore();
            return true;
        });
    // The value is recomputed on entry, and the user may then type over it. Enter in this field
    // takes the typed figure without computing it again.
    m_campi->alFocus(ui->txtValore, [this] { AggiornaValore(); });
    m_campi->validazione(ui->txtCodiceIva, [this] {
        QString codice = ui->txtCodiceIva->text().trimmed();
        // An empty VAT code is accepted here. rigaDaCampi refuses it later if the price includes
        // VAT.
        if (codice.isEmpty())
            return true;
        if (!EsisteCodiceIva(db(), codice)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice iva inesistente."),
                         m_motore->didascalia() + QStringLiteral(" - Codice iva"));
            return false;
        }
        // The code goes back in the form it has after the lookup, so the row receives that form
        // and not the raw typing.
        ui->txtCodiceIva->setText(codice);
        AggiornaValore();
        return true;
    });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &testo) {
        return r.F4Articoli(testo, db().parametri());
    });
    CollegaF4(*m_campi, ui->txtCodiceIva, [](clsRicerca &r, const QString &testo) {
        return r.F4CodIva(testo, db().parametri());
    });
    // The lot: F4 the lots of the item in the header's deposit, F3 the lots register; leaving,
    // an item with lot handling takes only a lot coded for it.
    CampoLotto::Riga lotto{[this] { return ui->txtDeposito->text().trimmed(); },
                           [this] { return ui->txtCodiceArticolo->text().trimmed(); },
                           [this] { return m_motore->didascalia(); }};
    CampoLotto::tasti(*m_campi, ui->txtLotto, lotto);
    m_campi->validazione(ui->txtLotto, [this] {
        return CampoLotto::verifica(ui->txtCodiceArticolo->text().trimmed(),
                                    ui->txtLotto->text().trimmed(),
                                    m_motore->didascalia());
    });
    // Gives F3, F4 and Enter their meaning for the field in use, and returns true for the keys it
    // has dealt with. The tests run from the special cases to the general one: an Enter that none
    // of them claims reaches the confirmation of the document at the end.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *f = m_campi->campoAttivo();
        if (e->key() == Qt::Key_F4 && (f == ui->txtSerieOrdine || f == ui->txtNumeroOrdine)) {
            cercaOrdine();
            return true;
        }
        // Shift+F3 is left out on purpose of this test, so it does not open the VAT codes.
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier) && f == ui->txtCodiceIva) {
            (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuCodiciIva"));
            return true;
        }
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // Enter on a row takes it into the fields for a change, as a double click does: it must
        // not confirm the whole document the user is about to take in part.
        if (QApplication::focusWidget() == ui->vsMovimenti) {
            if (ui->vsMovimenti->selectionModel()->hasSelection())
                CaricaRigaInCampi();
            else
                avvisi().beep();
            return true;
        }
        // Enter on a filled item code follows the barcode path, which may insert the row at once.
        // On an empty code it falls through to the confirmation of the document.
        if (f == ui->txtCodiceArticolo && !ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
            barcode();
            return true;
        }
        if (f == ui->txtQuantità || f == ui->txtPrezzoUnitario || f == ui->txtValore || f == ui->txtCodiceIva) {
            // The value field is exempt from validation and from the recalculation below, so that
            // an amount typed by hand survives. For the others the recalculation is still needed
            // after a successful validation, because an empty VAT code passes without one.
            if (f != ui->txtValore && !m_campi->valida(f))
                return true;
            if (f != ui->txtValore)
                AggiornaValore();
            // A row taken from the grid keeps its order or commitment row: Enter changes it in
            // place, since a second row for the same source would fulfil it twice.
            if (rigaPresaDallaGriglia())
                cmdVar_Click();
            else
                cmdIns_Click();
            return true;
        }
        // Enter in the descriptions or the lot does nothing but beep, so it can neither insert a
        // half-filled row nor confirm the document.
        if (f == ui->txtDescrizioneArticolo || f == ui->txtDescrizioneArticolo2 || f == ui->txtLotto) {
            avvisi().beep();
            return true;
        }
        // Enter in the key moves on as Tab does: leaving the number reads the document.
        if (f == ui->txtSerieOrdine || f == ui->txtNumeroOrdine) {
            // The Tab is sent to the field itself, so the focus leaves it in the usual way and its
            // validation runs.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(f, &tab);
            return true;
        }
        // Enter in the remaining fields, the discounts included, confirms the whole document once
        // the active field is valid. Ok does nothing while no order is loaded.
        if (m_campi->validaCampoAttivo())
            Ok();
        return true;
    });

    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    connect(ui->chkStorno, &QCheckBox::toggled, this, [this](bool on) {
        ui->chkStorno->setText(on ? QStringLiteral("-") : QStringLiteral("+"));
        ui->lblStorno->setVisible(on);
    });
    connect(ui->chkScorporoIva, &QCheckBox::toggled, this, [this](bool on) {
        ui->chkScorporoIva->setText(on ? QStringLiteral("Sì") : QStringLiteral("No"));
    });

    // The order of these titles is shared with the widths below, with the texts built in
    // mostraGriglia and with the fixed positions 14 and 15 of the free fields. A column added or
    // moved has to change in all of them.
    QTableWidget *g = ui->vsMovimenti;
    const QStringList titoli = {QStringLiteral("Codice"),
                                QStringLiteral("Descrizione"),
                                QString(),
                                QStringLiteral("UM"),
                                QStringLiteral("Q.tà da evadere"),
                                QStringLiteral("Valore"),
                                QStringLiteral("Moltiplicatore"),
                                QStringLiteral("T.O/I"),
                                QStringLiteral("N.O/I"),
                                QStringLiteral("S.O/I"),
                                QStringLiteral("R.O/I"),
                                QStringLiteral(" Lotto"),
                                QStringLiteral("C/IVA"),
                                QStringLiteral("P.I.C."),
                                QStringLiteral("Libero2"),
                                QStringLiteral("Libero3")};
    g->setColumnCount(titoli.size());
    g->setHorizontalHeaderLabels(titoli);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    // Widths are in twips, and 0 hides the column. The hidden ones are the multiplier, the four
    // parts of the order reference, the VAT code and the flag for prices with VAT.
    const int larghezze[] = {1750, 2700, 700, 450, 1720, 1720, 0, 0, 0, 0, 0, 1200, 0, 0, 1200, 1200};
    for (int c = 0; c < titoli.size(); ++c) {
        g->setColumnWidth(c, daTwips(larghezze[c]));
        g->setColumnHidden(c, larghezze[c] == 0);
    }
    g->setHorizontalHeaderItem(14,
                               new QTableWidgetItem(LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero2"),
                                                                     QStringLiteral("Libero2"))));
    g->setHorizontalHeaderItem(15,
                               new QTableWidgetItem(LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero3"),
                                                                     QStringLiteral("Libero3"))));
    CaricaLarghezzeColonne(g, QStringLiteral("Movimenti Magazzino"));
    // The captions of the note and free fields are the company's own, renamed by a double click.
    m_etichette = {{ui->lblNote, QStringLiteral("Movimenti Magazzino: Note")},
                   {ui->lblLibero2, QStringLiteral("Movimenti Magazzino: Libero2")},
                   {ui->lblLibero3, QStringLiteral("Movimenti Magazzino: Libero3")}};
    for (const auto &[etichetta, chiave] : std::as_const(m_etichette)) {
        etichetta->setText(LeggiRiferimento(chiave, etichetta->text()));
        etichetta->installEventFilter(this);
    }
    // Read once, when the window is built: a setting changed later takes effect in the next
    // window. A value other than "1" leaves the date check off.
    m_controllaDataUltimiPrezzi
        = LeggiRiferimento(QStringLiteral("Ultimi prezzi: check date before update"), QStringLiteral("0")).trimmed()
          == QLatin1String("1");
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { CaricaRigaInCampi(); });
    // Rows can be dropped here only after an order is loaded, since without its header they could
    // not be priced or confirmed.
    m_trascinamento = new GrigliaTrasferimento(g, this, [this](SorgenteTrasferimento &sorgente) {
        if (!m_dati) {
            avvisi().beep();
            return;
        }
        GrigliaTrasferimento::apriTrasferimento(sorgente, *this, this);
    });
    ui->lblStorno->setVisible(false);
    ui->lblValoreIn->setText(QStringLiteral("Totale in ") + Sessione::corrente().azienda.SimboloValutaConto.left(5));
    Azzera_Campi();
}

frmCaricoScaricoOrdImp::~frmCaricoScaricoOrdImp() = default;

void frmCaricoScaricoOrdImp::setDocGeInterno(const QString &modo)
{
    // An unknown mode falls back to the supplier order. The new engine carries this window's
    // token, which the one made in the constructor was not given, so this has to be called before
    // an order is loaded.
    m_modo = modo == CaricoScaricoOrdImp::ScaricoImpegno ? modo : CaricoScaricoOrdImp::CaricoOrdine;
    m_motore = std::make_unique<CaricoScaricoOrdImp>(db(), m_modo, TokenFinestra(this, db()));
    setWindowTitle(m_motore->didascalia());
    const bool impegno = m_modo == CaricoScaricoOrdImp::ScaricoImpegno;
    ui->lblNumeroOrdine->setText(impegno ? QStringLiteral("&Numero imp.") : QStringLiteral("&Numero doc."));
    ui->lblDataOrdine->setText(impegno ? QStringLiteral("Data imp.") : QStringLiteral("Data ord."));
}

void frmCaricoScaricoOrdImp::creaStrumenti()
{
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("Ok"), "dialog-ok", QStyle::SP_DialogOkButton);
    // The field being edited is validated before the command runs, because a click on the toolbar
    // need not take the focus out of it.
    collegaStrumento(
        this, ok, [this] { return m_campi->validaCampoAttivo(); }, [this] { Ok(); });
    QAction *pulisci = aggiungiStrumento(m_barra,
                                         "mnuPulisci",
                                         QStringLiteral("Pulisci"),
                                         "edit-clear",
                                         QStyle::SP_DialogResetButton);
    // Clearing has no check before it: a wrong value in the active field must not keep the user
    // from starting again.
    collegaStrumento(this, pulisci, {}, [this] { Pulisci(); });
    // Rows copied from a spreadsheet, through the same row entry.
    QAction *excel = aggiungiStrumento(m_barra,
                                       "imgImportExcel",
                                       QStringLiteral("Excel"),
                                       "edit-paste",
                                       QStyle::SP_FileDialogListView);
    collegaStrumento(
        this,
        excel,
        [this] { return m_campi->validaCampoAttivo(); },
        [this] {
            if (!m_dati) {
                avvisi().beep();
                return;
            }
            (void) frmImportaDaExcel::apri(*this, QString(), this);
        });
    registraStrumenti(this, {ok, pulisci, excel, aggiungiEsci(m_barra, this)});
}

QAction *frmCaricoScaricoOrdImp::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmCaricoScaricoOrdImp::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

// Text that is not a number counts as 0, as an empty field does, so callers cannot tell a mistyped
// figure from a missing one.
double frmCaricoScaricoOrdImp::numero(const QLineEdit *campo) const
{
    return TestoInNumero(campo->text().trimmed()).value_or(0);
}

void frmCaricoScaricoOrdImp::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window is shown again after being minimised. The flag keeps that from moving the focus
    // back to the key in the middle of a document.
    if (m_aperta)
        return;
    m_aperta = true;
    SalvaAbilitazioniInTag(this);
    // Deferred until the event loop runs again, when the window is on screen and the focus can be
    // set on its field.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->txtSerieOrdine->setFocus(Qt::OtherFocusReason);
        statoChiave();
    });
}

void frmCaricoScaricoOrdImp::statoChiave()
{
    // The series field calls this whenever it gets the focus, so the guard is what keeps a loaded
    // document from being put back in the search state.
    if (m_dati)
        return;
    StatoRicercaCodice2(this,
                        {ui->txtSerieOrdine->objectName(),
                         ui->txtNumeroOrdine->objectName(),
                         ui->txtCodiceCausale->objectName()});
    StatoForm::impostaTag(this, QString());
    strumento(QStringLiteral("mnuOk"))->setEnabled(false);
    stato(QStringLiteral(" Digitare la serie dell'ordine/impegno di riferimento"));
}

// The number is cleared first, so leaving the list without a choice leaves it empty. The focus
// ends on the number in both cases, and leaving that field then loads the document.
void frmCaricoScaricoOrdImp::cercaOrdine()
{
    ui->txtNumeroOrdine->clear();
    // The flag is raised just for the duration of the list and lowered before the result is used.
    Sessione::corrente().consegna.RicercaInCorso = true;
    const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), db().parametri(), m_motore->tipoRiga());
    Sessione::corrente().consegna.RicercaInCorso = false;
    if (d.scelto()) {
        // The key is of fixed width: six characters for the number, then six for the series. A key
        // of "    12A     " gives number 12 and series A.
        ui->txtNumeroOrdine->setText(d.KeyDoc.mid(0, 6).trimmed());
        ui->txtSerieOrdine->setText(d.KeyDoc.mid(6, 6).trimmed());
    }
    ui->txtNumeroOrdine->setFocus(Qt::OtherFocusReason);
}

bool frmCaricoScaricoOrdImp::validaOrdine()
{
    // Once the document is loaded its key is fixed. Reading it again would replace the header that
    // the rows are being worked on with.
    if (m_dati)
        return true;
    // An empty or non-numeric text becomes 0, and the search is made with that number.
    const qint64 n = ui->txtNumeroOrdine->text().trimmed().toLongLong();
    switch (m_motore->caricaOrdine(n, ui->txtSerieOrdine->text(), m_testata, m_righeOrdine)) {
    case CaricoScaricoOrdImp::EsitoOrdine::NonTrovato:
    case CaricoScaricoOrdImp::EsitoOrdine::Errore:
        SelezionaTestoControllo(ui->txtNumeroOrdine);
        return false;
    // An order without rows is accepted like a complete one: its header is shown and rows can be
    // typed by hand.
    case CaricoScaricoOrdImp::EsitoOrdine::SenzaRighe:
    case CaricoScaricoOrdImp::EsitoOrdine::Trovato:
        break;
    }
    mostraTestata();
    return true;
}

// Shows the header as the engine loaded it. Some of these values are provisional: entrataCausale
// later replaces the movement number, the reason and the document date.
void frmCaricoScaricoOrdImp::mostraTestata()
{
    const TestataCaricoScarico &t = m_testata;
    ui->txtDataOrdine->setText(t.dataOrdine.isValid() ? TestoData(t.dataOrdine) : MascheraVuota);
    ui->txtNumReg->setText(t.numeroMovimento ? QString::number(t.numeroMovimento) : QString());
    ui->txtNumeroListino->setText(t.listino);
    ui->txtDescrizioneListino->setText(t.listino.isEmpty() ? QString() : GetDescrizioneListino(db(), t.listino));
    ui->txtNumeroDocumento->setText(QString::number(t.numeroDocumento));
    ui->txtSerie->setText(t.serieDocumento);
    ui->txtDeposito->setText(t.deposito);
    ui->txtDesDeposito->setText(t.deposito.isEmpty() ? QString() : GetDescrizioneDeposito(db(), t.deposito));
    ui->lblCliFor->setText(t.tipoCliFor == QLatin1String("C")   ? QStringLiteral("Cliente")
                           : t.tipoCliFor == QLatin1String("F") ? QStringLiteral("Fornitore")
                                                                : QString());
    ui->txtCodiceCliente->setText(t.controparte);
    ui->txtRagioneSociale->setText(t.ragioneSociale);
    ui->txtCodValuta->setText(t.codiceValuta);
    ui->txtDesValuta->setText(t.codiceValuta.isEmpty() ? QString() : GetDescrizioneValuta(db(), t.codiceValuta));
    ui->txtCambio->setText(FormattaCambio(t.cambio));
    ui->txtScontoCliente->setText(FormattaNumero(t.sconto1));
    ui->txtScontoCliente2->setText(FormattaNumero(t.sconto2));
    ui->txtScontoPagamento->setText(FormattaNumero(t.scontoPagamento));
    ui->txtSpese->setText(FormattaImporto(t.spese, t.codiceValuta));
    ui->txtCodCommesso->setText(t.commesso);
    ui->txtDataRegistrazione->setText(TestoData(QDate::currentDate()));
    ui->txtDataDocumento->setText(t.dataDocumento.isValid() ? TestoData(t.dataDocumento) : MascheraVuota);
    ui->txtTipoDocumento->setText(QStringLiteral("M"));
    ui->txtDesDocumento->setText(QStringLiteral("Movimento generico"));
    ui->chkStorno->setChecked(false);
}

void frmCaricoScaricoOrdImp::entrataCausale()
{
    // The reason can get the focus again after loading. Without this guard the rows already edited
    // would be replaced by those of the order.
    if (m_dati || StatoForm::tag(this) == StatoForm::Dati)
        return;
    if (ui->txtNumeroOrdine->text().trimmed().isEmpty()) {
        // With no order number there is nothing to open. The focus is sent back by a zero timer,
        // since moving it inside the handler of a focus change would compete with the change under
        // way.
        QTimer::singleShot(0, this, [this] { ui->txtNumeroOrdine->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Work goes on with a copy, and m_righeOrdine keeps the rows as they were loaded.
    m_righe = m_righeOrdine;
    mostraGriglia();
    const QString causaleOrdine = m_motore->GetCausaleMovimento(m_testata.numeroMovimento);
    // The reason follows from the one on the order's own movement. It has to be in its field
    // before Setta_Operatività, which reads it from there; SetupControlliCarScar then locks the
    // field for this document.
    ui->txtCodiceCausale->setText(GetCausaleCaricoEvasione(db(), m_modo, causaleOrdine));
    Setta_Operatività();
    SetupControlliCarScar();
    // An order just loaded counts as unchanged, so closing the window at this point asks nothing.
    m_variato = false;
    // The reason is disabled by now, so the focus goes on to the first field the user fills in.
    QTimer::singleShot(0, this, [this] { ui->txtNumeroDocumento->setFocus(Qt::OtherFocusReason); });
}

// Applies the rules of the reason to the header. What it clears on screen also disappears for the
// engine, because testataDaCampi reads counterpart and price list from the fields.
void frmCaricoScaricoOrdImp::Setta_Operatività()
{
    m_causale = m_motore->leggiCausale(ui->txtCodiceCausale->text());
    ui->txtDescrizioneCausale->setText(m_causale.descrizione);
    if (m_causale.controparte == QLatin1String("F"))
        ui->lblCliFor->setText(QStringLiteral("Fornit."));
    else if (m_causale.controparte == QLatin1String("C"))
        ui->lblCliFor->setText(QStringLiteral("Cliente"));
    else {
        ui->txtCodiceCliente->clear();
        ui->txtRagioneSociale->clear();
    }
    // From here on the kind of counterpart is the one the reason asks for, no longer the one on
    // the order. The barcode conversion uses it to choose the private codes.
    m_testata.tipoCliFor = m_causale.controparte;
    // Only a reason that proposes prices by "P" keeps the price list; for the others the item
    // lookup receives an empty one.
    if (m_causale.prezzoProposto != QLatin1String("P")) {
        ui->txtNumeroListino->clear();
        ui->txtDescrizioneListino->clear();
    }
}

// Opens data entry. m_dati is set first, because it is the flag that statoChiave, validaOrdine and
// entrataCausale test to leave the document alone.
void frmCaricoScaricoOrdImp::SetupControlliCarScar()
{
    m_dati = true;
    StatoDati2(this,
               {ui->txtSerieOrdine->objectName(), ui->txtNumeroOrdine->objectName()},
               ui->txtCodiceCausale->objectName());
    StatoForm::impostaTag(this, StatoForm::Dati);
    // Both dates start from today and replace what mostraTestata had put there.
    ui->txtDataRegistrazione->setText(TestoData(QDate::currentDate()));
    ui->txtDataDocumento->setText(TestoData(QDate::currentDate()));
    // Until now the field showed the movement of the order. From here testataDaCampi passes on the
    // new number, while m_testata keeps the old one. If no number can be obtained, 0 is shown.
    ui->txtNumReg->setText(QString::number(GetNuovoNumeroMovimento(db()).value_or(0)));
    for (QWidget *w : {static_cast<QWidget *>(ui->txtSerieOrdine),
                       static_cast<QWidget *>(ui->txtNumeroOrdine),
                       static_cast<QWidget *>(ui->txtCodiceCausale),
                       static_cast<QWidget *>(ui->chkStorno)})
        w->setEnabled(false);
    strumento(QStringLiteral("mnuOk"))->setEnabled(true);
    strumento(QStringLiteral("mnuPulisci"))->setEnabled(true);
}

// Compares the dates only when both are valid. The same day is accepted; a document dated the 11th
// and registered on the 10th is refused.
bool frmCaricoScaricoOrdImp::validaDate()
{
    const QDate registrazione = ui->txtDataRegistrazione->data();
    const QDate documento = ui->txtDataDocumento->data();
    if (registrazione.isValid() && documento.isValid() && documento > registrazione) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La data documento e' maggiore della data di registrazione."),
                     m_motore->didascalia() + QStringLiteral(" - Data documento"));
        return false;
    }
    return true;
}

// Starts from the loaded header, so what is not read here, such as deposit, currency, exchange
// rate and discounts, passes through unchanged. Only the returned copy differs, and m_testata is
// not touched. An empty number becomes 0.
TestataCaricoScarico frmCaricoScaricoOrdImp::testataDaCampi() const
{
    TestataCaricoScarico t = m_testata;
    t.numeroMovimento = ui->txtNumReg->text().trimmed().toInt();
    t.dataRegistrazione = ui->txtDataRegistrazione->data();
    t.dataDocumento = ui->txtDataDocumento->data();
    t.causale = ui->txtCodiceCausale->text().trimmed();
    t.descrizioneCausale = ui->txtDescrizioneCausale->text();
    t.numeroDocumento = ui->txtNumeroDocumento->text().trimmed().toLongLong();
    t.serieDocumento = ui->txtSerie->text().trimmed();
    t.storno = ui->chkStorno->isChecked();
    t.controparte = ui->txtCodiceCliente->text().trimmed();
    t.ragioneSociale = ui->txtRagioneSociale->text();
    t.listino = ui->txtNumeroListino->text().trimmed();
    return t;
}

// The totals are summed again from m_righe because the ones on screen are formatted text.
// Descriptive rows add nothing, since rigaDaCampi gives them zero quantity and value.
bool frmCaricoScaricoOrdImp::Verifica_campi_obbligatori()
{
    double quantita = 0;
    Valuta valore;
    for (const auto &r : m_righe) {
        quantita += r.quantita;
        valore += r.valore;
    }
    switch (m_motore->verificaObbligatori(testataDaCampi(), m_causale, quantita, valore)) {
    case CaricoScaricoOrdImp::Campo::Nessuno:
        return true;
    case CaricoScaricoOrdImp::Campo::DataRegistrazione:
        ui->txtDataRegistrazione->setFocus(Qt::OtherFocusReason);
        break;
    case CaricoScaricoOrdImp::Campo::NumeroDocumento:
        ui->txtNumeroDocumento->setFocus(Qt::OtherFocusReason);
        break;
    case CaricoScaricoOrdImp::Campo::DataDocumento:
        ui->txtDataDocumento->setFocus(Qt::OtherFocusReason);
        break;
    // A missing value is corrected by entering rows, so the focus goes to the item code.
    case CaricoScaricoOrdImp::Campo::Valore:
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break; // a field the data state keeps disabled: the message is enough
    }
    return false;
}

// Shared by Ok and by the closing question; dallaChiusura changes nothing but the text of the
// message. On false the rows stay in place, so the user can correct them and try again.
bool frmCaricoScaricoOrdImp::conferma(bool dallaChiusura)
{
    if (!Verifica_campi_obbligatori())
        return false;
    if (!m_motore->AggiornaQtaEvasa(testataDaCampi(), m_righe)) {
        avvisi().beep();
        avvisi().messaggio(dallaChiusura
                               ? QStringLiteral("Ho avuto problemi durante l'aggiornamento della quantità evasa. ")
                               : QStringLiteral("Ho avuto problemi durante l'aggiornamento della quantità evasa."),
                           m_motore->didascalia(),
                           Avvisi::Icona::Critico);
        return false;
    }
    return true;
}

void frmCaricoScaricoOrdImp::Ok()
{
    // The window is cleared after a successful confirmation and not before, otherwise a failure
    // would lose the rows typed.
    if (!m_dati || !conferma(false))
        return;
    Pulisci();
}

// Goes back to the search for an order, dropping the current one without asking. m_dati has to be
// false before statoChiave, which otherwise returns at once, and the key fields have to be enabled
// before one of them can take the focus.
void frmCaricoScaricoOrdImp::Pulisci()
{
    Azzera_Campi();
    m_dati = false;
    StatoForm::impostaTag(this, QString());
    ui->txtSerieOrdine->setEnabled(true);
    ui->txtNumeroOrdine->setEnabled(true);
    ui->txtSerieOrdine->setFocus(Qt::OtherFocusReason);
    statoChiave();
}

// Empties the fields and the data behind them, but leaves m_dati to the caller. The header is
// reset as well because AggiornaValore would otherwise go on applying the discounts of the
// previous order.
void frmCaricoScaricoOrdImp::Azzera_Campi()
{
    // The line edit inside a date box is skipped; the boxes are set below through their own
    // setText.
    for (QLineEdit *c : findChildren<QLineEdit *>())
        if (!qobject_cast<TextBoxDate *>(c->parentWidget()))
            c->clear();
    ui->txtDataOrdine->setText(MascheraVuota);
    ui->txtDataRegistrazione->setText(QString());
    ui->txtDataDocumento->setText(QString());
    ui->chkStorno->setChecked(false);
    ui->chkScorporoIva->setChecked(false);
    ui->txtTipoDocumento->setText(QStringLiteral("M"));
    ui->txtDesDocumento->setText(QStringLiteral("Movimento generico"));
    ui->txtCambio->setText(FormattaCambio(1));
    m_testata = TestataCaricoScarico();
    m_causale = OperativitaCausale();
    m_righe.clear();
    m_righeOrdine.clear();
    m_salta = false;
    // Drawn after m_righe is emptied, so that the grid and the totals come out empty too.
    mostraGriglia();
    ui->lblNuovo->clear();
    m_variato = false;
}

// ---- Rows ---------------------------------------------------------------------------------

bool frmCaricoScaricoOrdImp::txtCodiceArticolo_Validate()
{
    QString codice = ui->txtCodiceArticolo->text().trimmed();
    // A leading % asks for a search: "%vite" opens the item list on "vite". The result is false
    // because no item is chosen yet; the choice validates the field again through the callback.
    if (codice.startsWith(QLatin1Char('%'))) {
        ui->txtCodiceArticolo->setText(codice.mid(1));
        ApriRicercaDaCampo(
            ui->txtCodiceArticolo,
            [](clsRicerca &r, const QString &testo) { return r.F4Articoli(testo, db().parametri()); },
            [this] { m_campi->valida(ui->txtCodiceArticolo); });
        return false;
    }
    // These start at 0, which the tests further down take as "nothing in the barcode".
    int indicatore = 0;
    double prezzoPeso = 0;
    double confezione = 0;
    ConvertiBarcodeArticoloQta(ui->txtCodiceArticolo,
                               indicatore,
                               prezzoPeso,
                               confezione,
                               TipoCodicePrivato(m_testata.tipoCliFor),
                               m_testata.controparte);
    // The conversion works on the field itself, so the code is read again before it is used.
    codice = ui->txtCodiceArticolo->text().trimmed();
    // CaricaRigaInCampi sets this flag for a row taken from the grid. The first validation of the
    // same code is skipped, or the item data would overwrite the description, VAT code and
    // multiplier kept in the row. A different code goes through the full lookup.
    if (m_salta && codice == m_codiceCaricato) {
        m_salta = false;
        return true;
    }
    // The code "-D", in either case, marks a row of text alone. Its figures are disabled and
    // emptied, and it is accepted without being looked up. The next ordinary code enables the
    // fields again.
    const bool descrittiva = codice.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
    for (QLineEdit *c : {ui->txtUnitaMisura,
                         ui->txtQuantità,
                         ui->txtLotto,
                         ui->txtPrezzoUnitario,
                         ui->txt1Sconto,
                         ui->txt2Sconto,
                         ui->txtValore,
                         ui->txtCodiceIva,
                         ui->txtLibero2,
                         ui->txtLibero3})
        c->setEnabled(!descrittiva);
    if (descrittiva) {
        for (QLineEdit *c : {ui->txtUnitaMisura,
                             ui->txtQuantità,
                             ui->txtLotto,
                             ui->txtPrezzoUnitario,
                             ui->txt1Sconto,
                             ui->txt2Sconto,
                             ui->txtValore,
                             ui->txtCodiceIva,
                             ui->txtLibero2,
                             ui->txtLibero3})
            c->clear();
        return true;
    }
    if (codice.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0)
        ui->txtMoltiplicatore->setText(FormattaQuantita(1));
    if (codice.isEmpty()) {
        ui->txtDescrizioneArticolo->clear();
        ui->txtDescrizioneArticolo2->clear();
        return true;
    }
    // The lookup gets the header as it is on screen, so it sees the price list and counterpart
    // left by Setta_Operatività.
    const auto a = m_motore->leggiArticolo(codice, testataDaCampi(), m_causale.prezzoProposto);
    if (!a) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio."),
                     m_motore->didascalia() + QStringLiteral(" - Codice articolo"));
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return false;
    }
    ui->txtDescrizioneArticolo->setText(a->descrizione);
    ui->txtDescrizioneArticolo2->setText(a->descrizione2);
    ui->txtUnitaMisura->setText(a->unitaMisura);
    // A price already present is kept, whether typed or placed there by inserisciRigaTrasferita
    // before it calls this method. The item's price fills the gap only when the field reads 0.
    if (numero(ui->txtPrezzoUnitario) == 0)
        ui->txtPrezzoUnitario->setText(FormattaImporto(Valuta::daDouble(a->prezzo), m_testata.codiceValuta, true));
    // A pack quantity is written first, so a quantity carried by the barcode itself replaces it
    // below.
    if (confezione != 0)
        ui->txtQuantità->setText(FormattaQuantita(confezione));
    // The same number is a price or a quantity depending on the indicator. With 3.5 and indicator
    // 1 the row becomes 1 piece at 3.5, even over a typed price; with 0.75 and indicator 2 it
    // becomes a quantity of 0.75 at the price already set.
    if (indicatore == 1) {
        ui->txtQuantità->setText(FormattaQuantita(1));
        ui->txtPrezzoUnitario->setText(FormattaImporto(Valuta::daDouble(prezzoPeso), m_testata.codiceValuta, true));
    } else if (indicatore == 2) {
        ui->txtQuantità->setText(FormattaQuantita(prezzoPeso));
    }
    ui->txtCodiceIva->setText(a->codiceIva);
    ui->txtMoltiplicatore->setText(FormattaQuantita(1));
    ui->txtEsistenza->setText(FormattaQuantita(GetEsistenzaDeposito(db(), m_testata.deposito, codice)));
    ui->txtDisponibilità->setText(FormattaQuantita(GetDisponibilitaDeposito(db(), m_testata.deposito, codice)));
    // Left for barcode, which must not reset to 1 a quantity that came from the code. The item's
    // own request for a quantity is kept for the same caller.
    m_barcodeConQuantita = confezione != 0 || indicatore == 2;
    m_richiediQuantita = a->richiediQuantitaBarcode;
    return true;
}

// Handles Enter on the item code: checks that the item exists, validates the field and then
// inserts one piece or stops on the quantity.
void frmCaricoScaricoOrdImp::barcode()
{
    const QString digitato = ui->txtCodiceArticolo->text();
    int indicatore = 0;
    double prezzoPeso = 0;
    double confezione = 0;
    ConvertiBarcodeArticoloQta(ui->txtCodiceArticolo,
                               indicatore,
                               prezzoPeso,
                               confezione,
                               TipoCodicePrivato(m_testata.tipoCliFor),
                               m_testata.controparte);
    // This first conversion serves to check that the item exists. An unknown one is reported in
    // the status bar, without the message box of the validation, which would interrupt a series of
    // readings.
    if (!EsisteArticolo(db(), ui->txtCodiceArticolo->text().trimmed())) {
        stato(QStringLiteral("Articolo inesistente."));
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return;
    }
    // The text as typed is put back because the validation converts it again and needs the
    // original to find the price or quantity in it. m_salta is cleared so that this validation is
    // not skipped.
    ui->txtCodiceArticolo->setText(digitato);
    m_salta = false;
    if (!m_campi->valida(ui->txtCodiceArticolo))
        return;
    // A reading that carries no quantity stands for one piece.
    if (!m_barcodeConQuantita)
        ui->txtQuantità->setText(FormattaQuantita(1));
    AggiornaValore();
    // The row goes in at once unless the general setting or the item itself asks for a quantity.
    // In that case the focus stops on the field with its text selected, ready to be typed over.
    if (!m_motore->richiediQuantitaBarcode() && !m_richiediQuantita) {
        cmdIns_Click();
        return;
    }
    ui->txtQuantità->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtQuantità);
}

// The two row discounts and the three of the header are applied one after the other. Quantity 10
// at price 5 with row discounts 10 and 5 and none on the header gives 50 * 0.9 * 0.95 = 42.75,
// where their sum would give 42.5.
void frmCaricoScaricoOrdImp::AggiornaValore()
{
    const double sconti = (1 - numero(ui->txt1Sconto) / 100) * (1 - numero(ui->txt2Sconto) / 100)
                          * (1 - m_testata.sconto1 / 100) * (1 - m_testata.sconto2 / 100)
                          * (1 - m_testata.scontoPagamento / 100);
    const double valore = numero(ui->txtQuantità) * numero(ui->txtPrezzoUnitario) * sconti;
    ui->txtValore->setText(FormattaImporto(Valuta::daDouble(valore), m_testata.codiceValuta));
}

// Builds a row from the entry fields. The value is the text in txtValore and is not computed here,
// so callers that changed a figure run AggiornaValore first. What the order held when it was read
// is not on screen, and cmdVar_Click restores it.
bool frmCaricoScaricoOrdImp::rigaDaCampi(RigaCaricoScarico &r)
{
    r.articolo = ui->txtCodiceArticolo->text().trimmed();
    r.descrizione = ui->txtDescrizioneArticolo->text();
    r.descrizione2 = ui->txtDescrizioneArticolo2->text();
    r.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    const bool descrittiva = r.articolo.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
    r.quantita = descrittiva ? 0 : numero(ui->txtQuantità);
    r.valore = descrittiva ? Valuta() : TestoInValuta(ui->txtValore->text().trimmed()).value_or(Valuta());
    // An empty multiplier means 1; a 0 would cancel whatever is multiplied by it.
    r.moltiplicatore = ui->txtMoltiplicatore->text().trimmed().isEmpty() ? 1 : numero(ui->txtMoltiplicatore);
    r.tipoOI = ui->txtTipoOI->text().trimmed();
    r.numeroOI = ui->txtNumeroOI->text().trimmed().toLongLong();
    r.serieOI = ui->txtSerieOI->text().trimmed();
    r.rigaOI = ui->txtRigaOI->text().trimmed().toInt();
    r.lotto = ui->txtLotto->text().trimmed();
    r.codiceIva = ui->txtCodiceIva->text().trimmed();
    r.scorporoIva = ui->chkScorporoIva->isChecked();
    r.libero2 = ui->txtLibero2->text();
    r.libero3 = ui->txtLibero3->text();
    // A price that includes VAT cannot be split without knowing the code. This is the one case in
    // which the row is refused.
    if (r.scorporoIva && r.codiceIva.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio per prezzo IVA inclusa."), m_motore->didascalia());
        ui->txtCodiceIva->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Tells whether the fields still hold the order reference of the selected grid row, which decides
// if Enter changes that row or inserts a new one. If the selection has moved to a row with another
// reference, the answer is false.
bool frmCaricoScaricoOrdImp::rigaPresaDallaGriglia() const
{
    const qint64 numero = ui->txtNumeroOI->text().trimmed().toLongLong();
    const int sel = rigaSelezionata();
    // Number 0 stands for a row typed by hand, without an order behind it. The bounds are tested
    // before the list is accessed.
    if (numero == 0 || sel < 0 || sel >= m_righe.size())
        return false;
    const RigaCaricoScarico &r = m_righe.at(sel);
    return r.numeroOI == numero && r.tipoOI.trimmed() == ui->txtTipoOI->text().trimmed()
           && r.serieOI.trimmed() == ui->txtSerieOI->text().trimmed()
           && r.rigaOI == ui->txtRigaOI->text().trimmed().toLongLong();
}

int frmCaricoScaricoOrdImp::rigaSelezionata() const
{
    // Hidden columns take no part in the selection of a row: any selected cell names it.
    const auto celle = ui->vsMovimenti->selectionModel()->selectedIndexes();
    return celle.isEmpty() ? -1 : celle.first().row();
}

void frmCaricoScaricoOrdImp::cmdIns_Click()
{
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        return;
    }
    RigaCaricoScarico r;
    if (!rigaDaCampi(r))
        return;
    // With three rows, a selection on row 1 inserts at 1 and pushes the old row down. A selection
    // on row 2, the last, or no selection at all appends at 3.
    const int sel = rigaSelezionata();
    // A selected row other than the last takes the new row before it.
    const int dove = (sel >= 0 && sel < m_righe.size() - 1) ? sel : m_righe.size();
    m_righe.insert(dove, r);
    m_variato = true;
    // This reads price and discounts from the fields, so it has to come before they are cleared.
    AggiornaUltimiPrezziRigo(r);
    Azzera_Campi_Inserimento();
    aggiornaSconto2();
    // The new row becomes the selected one. After an append it is the last, so the next row is
    // appended as well.
    mostraGriglia(dove);
    if (!Fase_CaricaRighe)
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// Replaces the selected row with the fields. Without a selection it only beeps, and the fields
// stay as typed.
void frmCaricoScaricoOrdImp::cmdVar_Click()
{
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        return;
    }
    RigaCaricoScarico r;
    if (!rigaDaCampi(r))
        return;
    const int sel = rigaSelezionata();
    if (sel < 0) {
        avvisi().beep();
        return;
    }
    // Still the same order row: what the order held when read goes with it, so the confirmation
    // still finds a fulfilment made meanwhile by another workstation.
    const RigaCaricoScarico &prima = m_righe.at(sel);
    if (r.numeroOI != 0 && r.numeroOI == prima.numeroOI && r.rigaOI == prima.rigaOI
        && r.tipoOI == prima.tipoOI.trimmed() && r.serieOI == prima.serieOI.trimmed()) {
        // prima refers to the row inside the list, so these values have to be copied before the
        // assignment below overwrites it. A row tied to another source, or to none, does not
        // receive them.
        r.evasaLetta = prima.evasaLetta;
        r.lottoLetto = prima.lottoLetto;
    }
    m_righe[sel] = r;
    m_variato = true;
    AggiornaUltimiPrezziRigo(r);
    Azzera_Campi_Inserimento();
    aggiornaSconto2();
    mostraGriglia(sel);
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// Without a selection the last row is deleted. On an empty list nothing is removed and m_variato
// is left as it was.
void frmCaricoScaricoOrdImp::cmdCanc_Click()
{
    int sel = rigaSelezionata();
    if (sel < 0)
        sel = m_righe.size() - 1;
    if (sel >= 0) {
        m_righe.removeAt(sel);
        m_variato = true;
    }
    Azzera_Campi_Inserimento();
    // The row that moves up into the gap is selected: deleting row 1 of three selects the old row
    // 2. After deleting the last one nothing is selected.
    mostraGriglia(sel < m_righe.size() ? sel : -1);
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// Copies the selected row into the fields together with its order reference, by which
// rigaPresaDallaGriglia later recognises it. The row stays in the list until cmdVar_Click replaces
// it.
void frmCaricoScaricoOrdImp::CaricaRigaInCampi()
{
    const int sel = rigaSelezionata();
    if (sel < 0 || sel >= m_righe.size()) {
        avvisi().beep();
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return;
    }
    const RigaCaricoScarico &r = m_righe.at(sel);
    ui->txtCodiceArticolo->setText(r.articolo);
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    ui->txtUnitaMisura->setText(r.unitaMisura.trimmed());
    ui->txtQuantità->setText(FormattaQuantita(r.quantita));
    ui->txtValore->setText(FormattaImporto(r.valore, m_testata.codiceValuta));
    // The row holds no unit price, so it is worked out from the value: 90 for a quantity of 10
    // gives 9. A quantity of 0 or less leaves the field empty and avoids a division by zero.
    ui->txtPrezzoUnitario->setText(
        r.quantita > 0
            ? FormattaImporto(Valuta::daDouble(r.valore.toDouble() / r.quantita), m_testata.codiceValuta, true)
            : QString());
    ui->txtMoltiplicatore->setText(FormattaQuantita(r.moltiplicatore));
    ui->txtLotto->setText(r.lotto);
    ui->txtCodiceIva->setText(r.codiceIva);
    ui->chkScorporoIva->setChecked(r.scorporoIva);
    ui->txtTipoOI->setText(r.tipoOI);
    ui->txtNumeroOI->setText(r.numeroOI ? QString::number(r.numeroOI) : QString());
    ui->txtSerieOI->setText(r.serieOI);
    ui->txtRigaOI->setText(r.numeroOI ? QString::number(r.rigaOI) : QString());
    ui->txtLibero2->setText(r.libero2);
    ui->txtLibero3->setText(r.libero3);
    // The focus may pass through the item code again. With the flag and the code remembered, that
    // validation leaves the loaded values as they are.
    m_salta = true;
    m_codiceCaricato = r.articolo;
    m_campi->accettaValori();
    ui->txtQuantità->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtQuantità);
}

// The order reference is cleared with the rest; left behind, it would tie the next row typed to
// the same order row.
void frmCaricoScaricoOrdImp::Azzera_Campi_Inserimento()
{
    for (QLineEdit *c : {ui->txtCodiceArticolo,
                         ui->txtDescrizioneArticolo,
                         ui->txtDescrizioneArticolo2,
                         ui->txtUnitaMisura,
                         ui->txtQuantità,
                         ui->txtValore,
                         ui->txtPrezzoUnitario,
                         ui->txt1Sconto,
                         ui->txt2Sconto,
                         ui->txtMoltiplicatore,
                         ui->txtLotto,
                         ui->txtCodiceIva,
                         ui->txtTipoOI,
                         ui->txtNumeroOI,
                         ui->txtSerieOI,
                         ui->txtRigaOI,
                         ui->txtEsistenza,
                         ui->txtDisponibilità,
                         ui->txtLibero2,
                         ui->txtLibero3})
        c->clear();
    ui->chkScorporoIva->setChecked(false);
    m_campi->accettaValori();
}

// Redraws the whole grid from m_righe, which holds the real data: a change made to the cells alone
// would be lost at the next call. Grid row and list index coincide, and the selection is used as
// an index everywhere, so the grid must not be sorted on its own.
void frmCaricoScaricoOrdImp::mostraGriglia(int selezionata)
{
    QTableWidget *g = ui->vsMovimenti;
    // The old selection is dropped first. With a negative selezionata no row stays selected, and
    // the next insert then appends.
    g->clearSelection();
    g->setRowCount(m_righe.size());
    for (int i = 0; i < m_righe.size(); ++i) {
        const RigaCaricoScarico &r = m_righe.at(i);
        const bool descrittiva = r.articolo.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
        // Row 0 is a valid order row, so the number of the order, not that of the row, decides
        // whether a reference is shown.
        const QStringList testi = {r.articolo,
                                   r.descrizione,
                                   r.descrizione2,
                                   r.unitaMisura,
                                   descrittiva ? QString() : FormattaQuantita(r.quantita),
                                   descrittiva ? QString() : FormattaImporto(r.valore, m_testata.codiceValuta),
                                   FormattaQuantita(r.moltiplicatore),
                                   r.tipoOI,
                                   r.numeroOI ? QString::number(r.numeroOI) : QString(),
                                   r.serieOI,
                                   r.numeroOI ? QString::number(r.rigaOI) : QString(),
                                   r.lotto,
                                   r.codiceIva,
                                   r.scorporoIva ? QStringLiteral("1") : QStringLiteral("0"),
                                   r.libero2,
                                   r.libero3};
        for (int c = 0; c < testi.size(); ++c) {
            // The table takes ownership of the cell and deletes the one it replaces.
            auto *cella = new QTableWidgetItem(testi.at(c));
            if (c == 4 || c == 5)
                cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (c == 3)
                cella->setTextAlignment(Qt::AlignCenter);
            g->setItem(i, c, cella);
        }
    }
    if (selezionata >= 0 && selezionata < m_righe.size())
        g->selectRow(selezionata);
    AggiornaTotali();
}

void frmCaricoScaricoOrdImp::AggiornaTotali()
{
    double quantita = 0;
    Valuta valore;
    for (const auto &r : m_righe) {
        quantita += r.quantita;
        valore += r.valore;
    }
    // A missing exchange rate counts as 1, since the total is divided by it just below.
    double cambio = m_testata.cambio == 0 ? 1 : m_testata.cambio;
    ui->txtValoreTotale->setText(FormattaImporto(valore));
    ui->txtValoreTotaleConto->setText(FormattaImporto(DividiImportoPerCambio(valore, cambio)));
    ui->txtQuantitàTotale->setText(FormattaQuantita(quantita));
}

// ---- Rows given and taken by dragging -----------------------------------------------------

QList<RigaTrasferimento> frmCaricoScaricoOrdImp::righeDaTrasferire() const
{
    // The rows given away carry no order reference. In the receiving document they are plain rows
    // and fulfil nothing of this order.
    QList<RigaTrasferimento> righe;
    for (const auto &r : m_righe) {
        RigaCorpoMovimento m;
        m.codice = r.articolo;
        m.descrizione = r.descrizione;
        m.descrizione2 = r.descrizione2;
        m.unitaMisura = r.unitaMisura;
        m.quantita = r.quantita;
        m.valore = r.valore.toDouble();
        m.moltiplicatore = r.moltiplicatore;
        m.lotto = r.lotto;
        m.codiceIva = r.codiceIva;
        m.libero2 = r.libero2;
        m.libero3 = r.libero3;
        righe << RigaTrasferimentoDaMovimento(db(), m);
    }
    return righe;
}

void frmCaricoScaricoOrdImp::trasferimentoConcluso()
{
    // Once the transfer is over the grid is disarmed, so that the next drag does not begin by
    // itself.
    m_trascinamento->arma(false);
}

// The row typed into the row fields as a user would, then inserted by the insert command.
void frmCaricoScaricoOrdImp::inserisciRigaTrasferita(const RigaTrasferimento &r, bool conPrezzi)
{
    if (!m_dati) {
        avvisi().beep();
        return;
    }
    // While this is set cmdIns_Click leaves the focus where it is, so a series of rows can come in
    // without the cursor jumping. Each way out below has to reset it.
    Fase_CaricaRighe = true;
    m_salta = false;
    // Clears what the user was typing, and with it the order reference and the check for prices
    // with VAT, which the incoming row must not inherit.
    Azzera_Campi_Inserimento();
    ui->txtCodiceArticolo->setText(r.codice.trimmed());
    // The price goes in before the validation, which keeps a price that is not 0. Without prices
    // the field stays empty and the item's own price is proposed.
    if (conPrezzi)
        ui->txtPrezzoUnitario->setText(FormattaNumero(r.prezzo, 5));
    // An unknown item shows its message and the row is dropped; the rows inserted before it
    // remain.
    if (!txtCodiceArticolo_Validate()) {
        Azzera_Campi_Inserimento();
        Fase_CaricaRighe = false;
        return;
    }
    // The texts and figures are set after the validation, because that writes the item's own
    // descriptions, unit and VAT code over them.
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    if (!r.descrittiva()) {
        ui->txtUnitaMisura->setText(r.unitaMisura);
        ui->txtQuantità->setText(FormattaQuantita(r.quantita));
        // A multiplier of 0 means none was given, and the 1 set by the validation stays.
        if (r.moltiplicatore != 0)
            ui->txtMoltiplicatore->setText(FormattaQuantita(r.moltiplicatore));
        if (conPrezzi) {
            ui->txt1Sconto->setText(FormattaNumero(r.sconto1));
            ui->txt2Sconto->setText(FormattaNumero(r.sconto2));
            if (!r.codiceIva.isEmpty())
                ui->txtCodiceIva->setText(r.codiceIva);
        }
        ui->txtLotto->setText(r.lotto);
        ui->txtLibero2->setText(r.libero2);
        ui->txtLibero3->setText(r.libero3);
        // The value is worked out again from quantity, price and discounts, with the header
        // discounts of this order, and is not taken from the source.
        AggiornaValore();
    }
    cmdIns_Click();
    Fase_CaricaRighe = false;
}

// ---- Closing -------------------------------------------------------------------------------

void frmCaricoScaricoOrdImp::closeEvent(QCloseEvent *e)
{
    // Asked only once an order is loaded and something changed.
    if (!m_variato || !m_dati || ui->txtNumReg->text().trimmed().isEmpty()) {
        // Nothing is at stake here, but the captions may have been renamed, so they are saved on
        // each path that closes the window.
        SaveControlli();
        e->accept();
        return;
    }
    avvisi().beep();
    switch (avvisi().domanda(QStringLiteral("L'operazione non è stata confermata.\nVuoi salvare?"),
                             m_motore->didascalia(),
                             Avvisi::Pulsanti::SiNoAnnulla,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)) {
    case Avvisi::Risposta::Si:
        // Answering yes closes the window only if the active field is valid and the confirmation
        // succeeds. Otherwise the window stays open with its rows.
        if (m_campi->validaCampoAttivo() && conferma(true)) {
            SaveControlli();
            e->accept();
            return;
        }
        e->ignore();
        return;
    case Avvisi::Risposta::No:
        SaveControlli();
        e->accept();
        return;
    // Cancel, or the question dismissed in some other way, keeps the window open.
    default:
        e->ignore();
        return;
    }
}

bool frmCaricoScaricoOrdImp::eventFilter(QObject *o, QEvent *e)
{
    // The filter is installed on the captions in m_etichette, and a double click on one of them
    // starts the renaming. Other events take their normal course.
    if (e->type() == QEvent::MouseButtonDblClick)
        for (const auto &[etichetta, chiave] : std::as_const(m_etichette))
            if (o == etichetta) {
                RinominaCampoLibero(this, etichetta);
                return true;
            }
    return QWidget::eventFilter(o, e);
}

void frmCaricoScaricoOrdImp::SaveControlli()
{
    // The result is ignored: a caption that cannot be stored must not stop the window from
    // closing.
    for (const auto &[etichetta, chiave] : std::as_const(m_etichette))
        (void) ScriviRiferimento(chiave, etichetta->text());
}

// Called with the first discount when it is left: 10 opens the second and moves the focus there,
// -5 opens it and leaves the focus alone, 0 shuts it.
void frmCaricoScaricoOrdImp::abilitaSconto2(bool abilita, bool fuoco)
{
    ui->txt2Sconto->setEnabled(abilita);
    abilita ? ColoraControlliAttivi(ui->txt2Sconto) : ColoraControlliInattivi(ui->txt2Sconto);
    // After the key that left discount 1 has moved the focus on.
    if (abilita && fuoco)
        QTimer::singleShot(0, ui->txt2Sconto, [this] { ui->txt2Sconto->setFocus(Qt::OtherFocusReason); });
}

// After an insert or change: the second discount shut while the first is 0, emptied when 0.
void frmCaricoScaricoOrdImp::aggiornaSconto2()
{
    // The callers have just cleared the entry fields, so the first discount reads 0 and the second
    // is shut for the next row.
    if (numero(ui->txt1Sconto) == 0)
        abilitaSconto2(false, false);
    AggiornaValore();
    if (numero(ui->txt2Sconto) == 0) {
        ui->txt2Sconto->clear();
        ColoraControlliInattivi(ui->txt2Sconto);
    }
}

// The row comes as an argument, but price and discounts are read from the fields, since the row
// does not hold them. The outcome is ignored, so a failure to update the last prices does not undo
// the row entry.
void frmCaricoScaricoOrdImp::AggiornaUltimiPrezziRigo(const RigaCaricoScarico &r)
{
    const TestataCaricoScarico t = testataDaCampi();
    const double prezzo = numero(ui->txtPrezzoUnitario);
    (void) m_motore->AggiornaUltimiPrezziRigo(t,
                                              r.articolo,
                                              prezzo,
                                              numero(ui->txt1Sconto),
                                              numero(ui->txt2Sconto),
                                              m_controllaDataUltimiPrezzi);
}
