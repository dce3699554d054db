/*
 * Shows the warehouse movements that match a set of filters in a grid, with totals of what came
 * in, what went out and the balance. The filter fields are checked one by one as they are left,
 * then Elabora copies them into a filter, hands it to the engine m_motore and receives the rows
 * through a callback that feeds the grid model in blocks. During a run the window still handles
 * events, so FlagBreak carries the stop request into the callback and FlagIsUnload marks a window
 * that is closing. Other forms come in through Richiama, which opens or reuses a window, and
 * Aggiorna, which fills the fields and runs at once.
 */
#include "warehouse/frmMovimentiArticolo.h"
#include "ui_frmMovimentiArticolo.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {

// Serves as the window caption and also as the prefix of stored settings, as in "Visualizza
// movimenti magazzino-DaDeposito". Changing the text would leave the deposit range and column
// widths saved so far under a key that is no longer read.
const QString DidascaliaMovimenti = QStringLiteral("Visualizza movimenti magazzino");

// Asks the current session for its database at each call, so the checks and lookups below keep no
// reference of their own.
DatabaseAzienda &dbMovimenti()
{
    return Sessione::corrente().database();
}

// Builds the number mask for a count of decimals: 2 gives "###,###,##0.00", while 0 or a negative
// count gives the mask without a decimal point.
QString mascheraDecimali(int decimali)
{
    return decimali <= 0 ? QStringLiteral("###,###,##0")
                         : QStringLiteral("###,###,##0.") + QString(decimali, QLatin1Char('0'));
}

} // namespace

// The ledger rows as the grid shows them, added as they are read.
class ModelloMovimentiArticolo final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // One entry per grid row, in the order read. ApriMovimento finds the movement by row index
    // here, so changes must go through svuota and aggiungi, which notify the view.
    QList<RigaMovimentoArticolo> righe;
    // The number of titles is also the number of columns; with no titles the grid has no columns
    // at all.
    QStringList titoli;
    // Masks for columns 17, 18 and 19, set by Init_Griglie from the company's decimals and applied
    // each time a cell is drawn.
    QString mascheraQuantita, mascheraPrezzo, mascheraImporto;

    // The full reset also makes the view read the column count again, which Init_Griglie relies on
    // after it has set the titles.
    void svuota()
    {
        beginResetModel();
        righe.clear();
        endResetModel();
    }
    void aggiungi(const QList<RigaMovimentoArticolo> &nuove)
    {
        // With nothing to add, the range announced below would end before it starts: 20 rows plus
        // none would give first 20 and last 19, which Qt does not accept.
        if (nuove.isEmpty())
            return;
        // The range is inclusive and must be announced before the list grows: 10 rows added to 20
        // are announced as 20 to 29.
        beginInsertRows({}, int(righe.size()), int(righe.size() + nuove.size() - 1));
        righe.append(nuove);
        endInsertRows();
    }
    // A table has no child rows, so a valid parent index gets 0 here and in columnCount.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(titoli.size()); }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && s >= 0 && s < titoli.size())
            return titoli.at(s);
        // Vertical headers, other roles and sections outside the titles get the Qt default.
        return QAbstractTableModel::headerData(s, o, ruolo);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        // Only the row is tested against the list; a column that testo does not know falls through
        // to its empty result.
        if (!i.isValid() || i.row() >= righe.size())
            return {};
        const int c = i.column();
        if (ruolo == Qt::TextAlignmentRole) {
            // The column numbers aligned left and right; a column in neither list is centred. They
            // follow the numbering in testo, so moving a column means changing them too.
            static const QString sinistra = QStringLiteral("7 10 11 12 13 14 29 30 31");
            static const QString destra = QStringLiteral("17 18 19");
            const QString n = QString::number(c);
            // The list is split and compared by whole numbers. A plain text search would find
            // column 1 inside "10" and align the registration date to the left.
            const auto in = [&n](const QString &elenco) { return elenco.split(QLatin1Char(' ')).contains(n); };
            return int((in(sinistra) ? Qt::AlignLeft
                        : in(destra) ? Qt::AlignRight
                                     : Qt::AlignHCenter)
                       | Qt::AlignVCenter);
        }
        if (ruolo != Qt::DisplayRole)
            return {};
        return testo(righe.at(i.row()), c);
    }

    // Gives the text of one cell. The case numbers must stay in step with the titles and widths in
    // Init_Griglie and with the alignment lists in data: all of them count columns 0 to 31.
    QString testo(const RigaMovimentoArticolo &r, int c) const
    {
        switch (c) {
        case 0:
            return QString::number(r.numeroMovimento);
        case 1:
            return TestoData(r.dataRegistrazione);
        case 2:
            return r.deposito;
        case 3:
            return r.numeroDocumentoTesto();
        case 4:
            return TestoData(r.dataDocumento);
        case 5:
            return r.causale;
        case 6:
            return r.storno ? QStringLiteral("1") : QStringLiteral("0");
        case 7:
            return r.descrizioneCausale;
        case 8:
            return r.tipoCliFor;
        case 9:
            return r.codiceCliFor;
        case 10:
            return r.ragioneSociale;
        case 11:
            return r.articolo;
        case 12:
            return r.lotto;
        case 13:
            return r.descrizione;
        case 14:
            return r.descrizione2;
        case 15:
            return r.unitaMisura;
        case 16:
            return TestoNumero(r.moltiplicatore);
        case 17:
            return FormattaMaschera(r.quantita, mascheraQuantita);
        case 18:
            return FormattaMaschera(r.valoreUnitario, mascheraPrezzo);
        case 19:
            return FormattaMaschera(r.valore, mascheraImporto);
        case 20:
            return r.codiceIva;
        case 21:
            return r.senso;
        case 22:
            return r.tipoOrim;
        case 23:
            return r.numeroOrimTesto();
        case 24:
            return r.dataOrim;
        case 25:
            return QString::number(r.rigaOrim);
        case 26:
            return QString::number(r.odp);
        case 27:
            return r.commessa;
        case 28:
            return r.note;
        case 29:
            return r.libero1;
        case 30:
            return r.libero2;
        case 31:
            return r.libero3;
        }
        return {};
    }
};

frmMovimentiArticolo::frmMovimentiArticolo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmMovimentiArticolo>())
    , m_motore(dbMovimenti())
    , m_campi(new GestoreCampi(this))
    , m_modello(new ModelloMovimentiArticolo(this))
    , m_tipoMov(new QButtonGroup(this))
    , m_tipoCon(new QButtonGroup(this))
{
    // The designed form is built on an inner widget, which preparaFinestraMdi then receives
    // together with the caption and the window name.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmMovimentiArticolo"), DidascaliaMovimenti, contenuto);
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    QAction *interrompi = aggiungiStrumento(m_barra,
                                            "mnuInterrompi",
                                            QStringLiteral("Interrompi"),
                                            "process-stop",
                                            QStyle::SP_BrowserStop);
    // The run is given a check of the active field first, because a value still being typed has
    // not yet been through its validation. FlagBreak is cleared here since Elabora does not clear
    // it, and a stop left over from an earlier run would end the new one early.
    collegaStrumento(
        this,
        elabora,
        [this] { return m_campi->validaCampoAttivo(); },
        [this] {
            FlagBreak = false;
            Elabora();
        });
    // Stopping needs no field check and only raises the flag. The read loop sees it at its next
    // multiple of thirty rows, not at once.
    collegaStrumento(this, interrompi, {}, [this] { FlagBreak = true; });
    registraStrumenti(this, {elabora, interrompi, aggiungiEsci(m_barra, this)});

    // The ids given here are what checkedId returns later: 1 and 2 select one kind, while 0 means
    // no restriction.
    m_tipoMov->addButton(ui->optTipoMov_0, 0);
    m_tipoMov->addButton(ui->optTipoMov_1, 1);
    m_tipoMov->addButton(ui->optTipoMov_2, 2);
    m_tipoCon->addButton(ui->optTipoControparte_0, 0);
    m_tipoCon->addButton(ui->optTipoControparte_1, 1);
    m_tipoCon->addButton(ui->optTipoControparte_2, 2);
    // Every movement and counterpart: the form's two checked buttons share one parent, so the
    // second unchecked the first before the groups took them.
    ui->optTipoMov_0->setChecked(true);
    ui->optTipoControparte_0->setChecked(true);
    ui->cmbTipoOIRif->addItems({QStringLiteral("Tutti"), QStringLiteral("Rif.Ordini"), QStringLiteral("Rif.Impegni")});
    ui->cmbTipoOIRif->setCurrentIndex(0);
    preparaCampi();
    connect(m_tipoCon, &QButtonGroup::idClicked, this, [this] { cambiaControparte(); });
    // idClicked is emitted for clicks only, so the starting state of the counterpart fields has to
    // be applied by hand.
    cambiaControparte();

    QTableView *g = ui->vsMovimenti;
    // The model must be attached before Init_Griglie runs, because column widths can be set only
    // on columns the view already knows.
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    // The row height follows the narrow font chosen above, with 6 pixels added to it.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { menuGriglia(p); });
    connect(g, &QTableView::doubleClicked, this, [this] { ApriMovimento(); });
    Init_Griglie();

    // The deposit range of the last time under this caption.
    ui->txtDaDeposito->setText(LeggiRiferimento(DidascaliaMovimenti + QStringLiteral("-DaDeposito")).trimmed());
    ui->txtADeposito->setText(LeggiRiferimento(DidascaliaMovimenti + QStringLiteral("-ADeposito")).trimmed());
    for (auto [c, d] :
         {std::pair{ui->txtDaDeposito, ui->txtDesDaDeposito}, std::pair{ui->txtADeposito, ui->txtDesADeposito}})
        if (!c->text().isEmpty())
            d->setText(GetDescrizioneDeposito(dbMovimenti(), c->text()));
    // Page 0 holds the filters and page 1 the results; Elabora switches to page 1 when a run
    // starts.
    ui->tabSfondo->setCurrentIndex(0);
}

// Defaulted here and not in the class, because destroying ui needs the complete type that the
// generated ui header supplies.
frmMovimentiArticolo::~frmMovimentiArticolo() = default;

// Registers the fields with m_campi, then attaches checks, focus actions, F4 lookups and window
// keys. The checks and lookups refer to fields by pointer, so a new field has to be added in each
// part that concerns it.
void frmMovimentiArticolo::preparaCampi()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    m_campi->aggiungi(ui->txtCodiceArticolo, A::SalvaValore);
    m_campi->aggiungi(ui->txtDescrizioneArticolo, A::Campo);
    // The casts give the braced list a single element type; with radio buttons, combo box and
    // check box mixed, the loop would not compile without them.
    for (QWidget *o : {static_cast<QWidget *>(ui->optTipoMov_0),
                       static_cast<QWidget *>(ui->optTipoMov_1),
                       static_cast<QWidget *>(ui->optTipoMov_2),
                       static_cast<QWidget *>(ui->optTipoControparte_0),
                       static_cast<QWidget *>(ui->optTipoControparte_1),
                       static_cast<QWidget *>(ui->optTipoControparte_2),
                       static_cast<QWidget *>(ui->cmbTipoOIRif),
                       static_cast<QWidget *>(ui->chkValoreNettoSconti)})
        m_campi->aggiungi(o, A::Proprio);
    m_campi->aggiungi(ui->txtCodCliFor, A::SalvaValore);
    m_campi->aggiungi(ui->txtDaDataReg, A::Proprio);
    m_campi->aggiungi(ui->txtADataReg, A::Proprio);
    m_campi->aggiungi(ui->txtDaDeposito, A::SalvaValore);
    m_campi->aggiungi(ui->txtADeposito, A::SalvaValore);
    m_campi->aggiungi(ui->txtDaLotto, A::Campo);
    m_campi->aggiungi(ui->txtALotto, A::Campo);
    m_campi->aggiungi(ui->txtCodCausale, A::SalvaValore);
    m_campi->aggiungi(ui->txtNumeroOIRif, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerieOIRif, A::Campo);
    m_campi->aggiungi(ui->vsMovimenti, A::Proprio);
    for (QWidget *w : {ui->txtRagSoc, ui->txtDesDaDeposito, ui->txtDesADeposito, ui->txtDesCausale})
        ColoreControlloInattivo(w);
    for (TextBoxDate *d : {ui->txtDaDataReg, ui->txtADataReg})
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    // Each check returns true to accept the field and false to refuse it. Enter and the run
    // command both go through validaCampoAttivo before they start a run.
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaArticolo(); });
    m_campi->validazione(ui->txtCodCliFor, [this] { return validaControparte(); });
    m_campi->validazione(ui->txtCodCausale, [this] { return validaCausale(); });
    m_campi->validazione(ui->txtDaDeposito, [this] { return validaDeposito(ui->txtDaDeposito, ui->txtDesDaDeposito); });
    m_campi->validazione(ui->txtADeposito, [this] { return validaDeposito(ui->txtADeposito, ui->txtDesADeposito); });
    // One remembered text serves both deposit fields, since only one of them holds the focus at a
    // time. validaDeposito compares the code against it.
    for (QLineEdit *d : {ui->txtDaDeposito, ui->txtADeposito})
        m_campi->alFocus(d, [this, d] { m_depositoAllEntrata = d->text(); });
    for (QWidget *w : controlliForm(this))
        if (!w->statusTip().isEmpty())
            m_campi->alFocus(w, [w] { MessaggioBarraStato(w->statusTip()); });

    const auto parametri = [] { return dbMovimenti().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, parametri());
    });
    // With no counterpart type chosen there is no archive to search, so the typed text is handed
    // back unchanged and no lookup opens.
    CollegaF4(*m_campi, ui->txtCodCliFor, [this, parametri](clsRicerca &r, const QString &t) {
        const QString tipo = tipoControparte();
        return tipo.isEmpty() ? t : r.F4CliFor(t, parametri(), tipo);
    });
    CollegaF4(*m_campi, ui->txtCodCausale, [parametri](clsRicerca &r, const QString &t) {
        return r.F4CauMag(t, parametri());
    });
    for (QLineEdit *d : {ui->txtDaDeposito, ui->txtADeposito})
        CollegaF4(*m_campi, d, [parametri](clsRicerca &r, const QString &t) { return r.F4Depositi(t, parametri()); });
    // The lot lookups run no check afterwards.
    for (QLineEdit *l : {ui->txtDaLotto, ui->txtALotto})
        CollegaF4(l,
                  [this, parametri](clsRicerca &r, const QString &t) {
                      // The article code is read when the lookup opens, not when it is wired, so
                      // the lots follow whatever article is in the field at that moment.
                      return r.F4Lotti(ui->txtCodiceArticolo->text().trimmed(), t, parametri());
                  },
                  {});
    CollegaEtichettaF4(ui->lblCod, ui->txtCodiceArticolo);
    CollegaEtichettaF4(ui->lblCliFor, ui->txtCodCliFor);
    CollegaEtichettaF4(ui->lblCausale, ui->txtCodCausale);
    CollegaEtichettaF4(ui->lblDaDeposito, ui->txtDaDeposito);
    CollegaEtichettaF4(ui->lblADeposito, ui->txtADeposito);
    CollegaEtichettaF4(ui->lblDaLotto, ui->txtDaLotto);
    CollegaEtichettaF4(ui->lblALotto, ui->txtALotto);
    m_campi->tastiFinestra([this](QKeyEvent *e) { return tasto(e); });
}

// Handles the window-wide keys and returns true for those it has used: F5 opens the movement, F3
// opens the archive behind the current field, and Enter starts the run.
bool frmMovimentiArticolo::tasto(QKeyEvent *e)
{
    // Combinations with Ctrl or Alt are left alone, so they stay free for shortcuts.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The active field known to m_campi comes first; failing that, the field is worked out from
    // the widget that has the focus.
    QWidget *campo = m_campi->campoAttivo();
    if (!campo)
        campo = m_campi->campoDi(QApplication::focusWidget());
    if (e->key() == Qt::Key_F5 && campo == ui->vsMovimenti) {
        ApriMovimento();
        return true;
    }
    // Shift+F3 is excluded. On a field with no linked archive, or on the counterpart code while no
    // type is chosen, the branch returns false and the key stays unhandled.
    if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier)) {
        const auto collegata = [this](const QString &finestra,
                                      QLineEdit *codice,
                                      const QString &fuoco,
                                      const QString &chiave,
                                      const QVariantMap &proprieta = {}) {
            // Passes the field holding the code, the control to focus in the opened window, the
            // name of its key field there and any properties it needs, such as TipoForm for the
            // counterpart type.
            ApriFinestraCollegata(finestra, this, codice, fuoco, chiave, proprieta);
        };
        if (campo == ui->txtCodiceArticolo)
            collegata(QStringLiteral("frmAnagraficaArticoli"),
                      ui->txtCodiceArticolo,
                      QStringLiteral("txtDescrizioneArticolo"),
                      QStringLiteral("txtCodiceArticolo"));
        else if (campo == ui->txtCodCliFor && !tipoControparte().isEmpty())
            collegata(QStringLiteral("frmAnagraficaClienti"),
                      ui->txtCodCliFor,
                      QStringLiteral("txtRagioneSociale"),
                      QStringLiteral("txtCodiceCliente"),
                      {{QStringLiteral("TipoForm"), tipoControparte()}});
        else if (campo == ui->txtCodCausale)
            collegata(QStringLiteral("frmCausaliMagazzino"),
                      ui->txtCodCausale,
                      QStringLiteral("txtDescrizioneCausale"),
                      QStringLiteral("txtCodiceCausale"));
        else if (campo == ui->txtDaDeposito || campo == ui->txtADeposito)
            collegata(QStringLiteral("frmDepositi"),
                      static_cast<QLineEdit *>(campo),
                      QStringLiteral("txtDescrizione"),
                      QStringLiteral("txtDeposito"));
        else if (campo == ui->txtDaLotto)
            collegata(QStringLiteral("frmAnagraficaLotti"),
                      ui->txtDaLotto,
                      QStringLiteral("txtDescrizione"),
                      QStringLiteral("txtLotto"),
                      {{QStringLiteral("CodiceArticolo"), ui->txtCodiceArticolo->text().trimmed()}});
        else if (campo == ui->txtALotto)
            RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaLotti"));
        else
            return false;
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // The run starts only if the field being edited passes its check, but the key counts as
        // used either way.
        if (m_campi->validaCampoAttivo()) {
            FlagBreak = false;
            Elabora();
        }
        return true;
    }
    return false;
}

void frmMovimentiArticolo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown many times, for instance after being minimised; the sizing and first
    // focus below belong to the first time only.
    if (m_aperta)
        return;
    m_aperta = true;
    // Put off until control returns to the event loop, when the window is already on screen. If
    // Richiama has started a run meanwhile, page 1 is in front and the article field is not given
    // the focus.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        if (!ui->txtCodiceArticolo->hasFocus() && ui->tabSfondo->currentIndex() == 0)
            ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    });
}

// Stores the selections before the window goes, then marks it as closing so that a run in progress
// ends and callers stop using it.
void frmMovimentiArticolo::closeEvent(QCloseEvent *e)
{
    // The window title is the key prefix. A window opened by another form has the title
    // "caller->Visualizza movimenti magazzino", so its choices are kept apart from those of a
    // window opened by itself.
    const QString nome = windowTitle();
    const int mov = m_tipoMov->checkedId();
    const int con = m_tipoCon->checkedId();
    (void) ScriviRiferimento(nome + QStringLiteral("-DaDeposito"), ui->txtDaDeposito->text().trimmed());
    (void) ScriviRiferimento(nome + QStringLiteral("-ADeposito"), ui->txtADeposito->text().trimmed());
    (void) ScriviRiferimento(nome + QStringLiteral("-TipoMov"),
                             mov == 1   ? QStringLiteral("C")
                             : mov == 2 ? QStringLiteral("S")
                                        : QString());
    (void) ScriviRiferimento(nome + QStringLiteral("-TipoCon"),
                             con == 1   ? QStringLiteral("C")
                             : con == 2 ? QStringLiteral("F")
                                        : QString());
    // A close can arrive from inside the read loop, through processEvents; this flag makes the
    // callback stop there.
    FlagBreak = true;
    // The object can outlive its closing for a while, so a pointer to it may still be set.
    // Richiama and Aggiorna test this flag before they use the window.
    FlagIsUnload = true;
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

// A reference to the model's own list, not a snapshot: the next run empties it and fills it again.
const QList<RigaMovimentoArticolo> &frmMovimentiArticolo::righe() const
{
    return m_modello->righe;
}

QTableView *frmMovimentiArticolo::griglia() const
{
    return ui->vsMovimenti;
}

QString frmMovimentiArticolo::tipoControparte() const
{
    return TipoControparte(m_tipoCon);
}

// Brings the label, code and name of the counterpart into line with the chosen type. It must be
// called whenever the type changes in code as well as by click.
void frmMovimentiArticolo::cambiaControparte()
{
    CambiaControparte(tipoControparte(), ui->lblCliFor, ui->txtCodCliFor, ui->txtRagSoc);
}

// Returns true when it has sent the field to its lookup. The caller must then refuse the field,
// because the text in it is a search key and not yet a code.
bool frmMovimentiArticolo::codiceConRicerca(QLineEdit *campo)
{
    // A code holding anything but digits opens its lookup instead of the check.
    const QString t = campo->text().trimmed();
    if (t.isEmpty() || IsSoloCifre(t))
        return false;
    // The F4 key is delivered after the running check has returned; sent directly, it would open
    // the lookup in the middle of the validation. Tying the timer to the field drops the call if
    // the field is destroyed first.
    QTimer::singleShot(0, campo, [campo] {
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &f4);
    });
    return true;
}

// Article codes may contain letters, so this check does not use codiceConRicerca: only a leading
// "%" turns the text into a search, and "%AB" opens the lookup while "AB12" is checked as a code.
bool frmMovimentiArticolo::validaArticolo()
{
    // While a lookup is open the field is accepted as it is, so a half-entered value raises no
    // message behind the lookup.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (codice.startsWith(QLatin1Char('%'))) {
        QTimer::singleShot(0, ui->txtCodiceArticolo, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCodiceArticolo, &f4);
        });
        return false;
    }
    // An emptied code leaves the description filter as typed.
    if (codice.isEmpty()) {
        // The code may be empty only after trimming; clearing removes the blanks that were typed.
        ui->txtCodiceArticolo->clear();
        return true;
    }
    return ValidaCodiceArticolo(ui->txtCodiceArticolo, ui->txtDescrizioneArticolo, true, windowTitle());
}

bool frmMovimentiArticolo::validaControparte()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString tipo = tipoControparte();
    // One return covers two cases. With no type chosen it gives true and, as the first test
    // already holds, no lookup is opened; with a type chosen it is reached only after a lookup was
    // requested, and gives false.
    if (tipo.isEmpty() || codiceConRicerca(ui->txtCodCliFor))
        return tipo.isEmpty();
    QString codice = ui->txtCodCliFor->text().trimmed();
    // A code that formats to six zeros counts as no code: field and name are emptied and the
    // filter does not apply.
    if (codice.isEmpty() || FormattaCodice6CifreTesto(codice) == QLatin1String("000000")) {
        ui->txtCodCliFor->clear();
        ui->txtRagSoc->clear();
        return true;
    }
    codice = FormattaCodice6CifreTesto(codice);
    // The formatted code goes back into the field because Elabora reads the filter from there.
    ui->txtCodCliFor->setText(codice);
    DatabaseAzienda &db = dbMovimenti();
    // Clears any earlier error, so that the one tested after the query can only come from this
    // check.
    db.azzeraErrore();
    const bool esiste = EsisteCliFor(db, codice, tipo);
    // Tested before the result: after a failed read esiste says nothing about the archive, and the
    // user would be told that the code is missing.
    if (db.ultimoErrore()) {
        erroreNonGestito(db.ultimoErrore(), windowTitle());
        return false;
    }
    if (!esiste) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle());
        ui->txtCodCliFor->selectAll();
        return false;
    }
    ui->txtRagSoc->setText(GetRagioneSocialeCliFor(db, codice, tipo));
    return true;
}

bool frmMovimentiArticolo::validaCausale()
{
    // Accepts the field while a lookup is open, and refuses it when this very call has just asked
    // for one. The first test short-circuits, so no second lookup is requested.
    if (Sessione::corrente().consegna.RicercaInCorso || codiceConRicerca(ui->txtCodCausale))
        return Sessione::corrente().consegna.RicercaInCorso;
    QString codice = ui->txtCodCausale->text().trimmed();
    // An empty result from the formatting is treated like an empty field: no reason code, no
    // filter.
    if (codice.isEmpty() || FormattaCodice3Cifre(codice).isEmpty()) {
        ui->txtCodCausale->clear();
        ui->txtDesCausale->clear();
        return true;
    }
    codice = FormattaCodice3Cifre(codice);
    ui->txtCodCausale->setText(codice);
    DatabaseAzienda &db = dbMovimenti();
    db.azzeraErrore();
    const bool esiste = EsisteCausaleMagazzino(db, codice);
    if (db.ultimoErrore()) {
        erroreNonGestito(db.ultimoErrore(), windowTitle());
        return false;
    }
    if (!esiste) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."), windowTitle());
        ui->txtCodCausale->selectAll();
        return false;
    }
    ui->txtDesCausale->setText(GetDescrizioneCausale(db, codice));
    return true;
}

// Serves both ends of the deposit range. Each end is checked by itself, and nothing here compares
// the two.
bool frmMovimentiArticolo::validaDeposito(QLineEdit *campo, QLineEdit *descrizione)
{
    if (Sessione::corrente().consegna.RicercaInCorso || codiceConRicerca(campo))
        return Sessione::corrente().consegna.RicercaInCorso;
    QString codice = campo->text().trimmed();
    if (codice.isEmpty() || FormattaCodice6CifreTesto(codice) == QLatin1String("000000")) {
        campo->clear();
        descrizione->clear();
        return true;
    }
    codice = FormattaCodice6CifreTesto(codice);
    campo->setText(codice);
    DatabaseAzienda &db = dbMovimenti();
    db.azzeraErrore();
    // A single query gives both existence and description, so the two outcomes are told apart
    // below by the error and by a null string.
    const QString d = GetDescrizioneDeposito(db, codice);
    if (db.ultimoErrore()) {
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = ")
                         + QString::number(db.ultimoErrore().numero),
                     windowTitle());
        MessaggioBarraStato(QString());
        return false;
    }
    // Null means that the deposit was not found. A deposit with an empty description is not null
    // and is accepted.
    if (d.isNull()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), windowTitle());
        campo->selectAll();
        return false;
    }
    // The description is refilled only when the code changed since the field took the focus.
    if (codice != m_depositoAllEntrata.trimmed() || descrizione->text().isEmpty())
        descrizione->setText(d);
    return true;
}

// Sets titles, number masks and widths, in that order, and leaves the grid empty.
void frmMovimentiArticolo::Init_Griglie()
{
    m_modello->titoli = {QStringLiteral("Movim."),
                         QStringLiteral("Data Reg."),
                         QStringLiteral("Deposito"),
                         QStringLiteral("Num.Doc."),
                         QStringLiteral("Data Doc."),
                         QStringLiteral("Caus."),
                         QStringLiteral("S"),
                         QStringLiteral("Descrizione caus."),
                         QStringLiteral("C/F"),
                         QStringLiteral("Cod."),
                         QStringLiteral("Ragione sociale"),
                         QStringLiteral("Cod.Art"),
                         QStringLiteral("Lotto"),
                         QStringLiteral("Descrizione"),
                         QStringLiteral("Descriz. 2"),
                         QStringLiteral("U.M."),
                         QStringLiteral("Coeff."),
                         QStringLiteral("Quantità"),
                         QStringLiteral("Val.Unit."),
                         QStringLiteral("Valore"),
                         QStringLiteral("C.IVA"),
                         QStringLiteral("C/S"),
                         QStringLiteral("O/I"),
                         QStringLiteral("Num.Ord."),
                         QStringLiteral("Data Ord."),
                         QStringLiteral("Riga"),
                         QStringLiteral("ODP"),
                         QStringLiteral("Commessa"),
                         QStringLiteral("Note"),
                         LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero1"), QStringLiteral("Libero1")),
                         LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero2"), QStringLiteral("Libero2")),
                         LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero3"), QStringLiteral("Libero3"))};
    // The masks follow the company's decimals for quantities, prices and amounts, so the same
    // value can show a different number of decimals from one company to another.
    const auto &a = Sessione::corrente().azienda;
    m_modello->mascheraQuantita = mascheraDecimali(a.DecimaliQuantita);
    m_modello->mascheraPrezzo = mascheraDecimali(a.DecimaliPrezziValutaConto);
    m_modello->mascheraImporto = mascheraDecimali(a.DecimaliImporti);
    // The titles were changed without notice to the view; this reset makes it create the 32
    // columns that the widths below need.
    m_modello->svuota();
    // Default widths, one per column in the order of the titles, converted by daTwips. A column
    // added to the titles needs an entry here and a higher loop limit.
    const int larghezze[] = {700,  1000, 700,  900,  1000, 500,  300,  1800, 400,  700, 2200,
                             1300, 1000, 2500, 1500, 450,  600,  1100, 1100, 1200, 550, 450,
                             400,  900,  1000, 500,  600,  1000, 1500, 1200, 1200, 1200};
    for (int c = 0; c < 32; ++c)
        ui->vsMovimenti->setColumnWidth(c, daTwips(larghezze[c]));
    // Loaded after the defaults so that widths saved by the user replace them.
    CaricaLarghezzeColonne(ui->vsMovimenti, DidascaliaMovimenti);
}

// Restores the choices last used under the current title, so the title must be set before the
// call. An empty or unknown value leaves the buttons as the constructor set them.
void frmMovimentiArticolo::Load_Default_Form_Richiamata()
{
    const QString nome = windowTitle();
    const QString mov = LeggiRiferimento(nome + QStringLiteral("-TipoMov")).trimmed();
    const QString con = LeggiRiferimento(nome + QStringLiteral("-TipoCon")).trimmed();
    if (mov == QLatin1String("C"))
        ui->optTipoMov_1->setChecked(true);
    else if (mov == QLatin1String("S"))
        ui->optTipoMov_2->setChecked(true);
    if (con == QLatin1String("C") || con == QLatin1String("F")) {
        (con == QLatin1String("C") ? ui->optTipoControparte_1 : ui->optTipoControparte_2)->setChecked(true);
        // Checking a button in code does not emit idClicked, so the fields that depend on the type
        // are updated here.
        cambiaControparte();
    }
    CaricaLarghezzeColonne(ui->vsMovimenti, nome);
}

// Balances are worked out here as incoming minus outgoing: 100 in and 130 out show -30. Elabora
// calls it with empty totals at the start, so old figures do not stay beside new rows.
void frmMovimentiArticolo::RefreshTotali(const TotaliMovimentiArticolo &t)
{
    const auto q = [](double v) { return FormattaQuantita(v); };
    const auto v = [](Valuta x) { return FormattaImporto(x); };
    ui->txtQtaCarichi->setText(q(t.qtaCarichi));
    ui->txtQtaScarichi->setText(q(t.qtaScarichi));
    ui->txtQtaSaldo->setText(q(t.qtaCarichi - t.qtaScarichi));
    ui->txtValCarichi->setText(v(t.valCarichi));
    ui->txtValScarichi->setText(v(t.valScarichi));
    ui->txtValSaldo->setText(v(t.valCarichi - t.valScarichi));
    ui->txtValCarichiIVA->setText(v(t.valCarichiIva));
    ui->txtValScarichiIVA->setText(v(t.valScarichiIva));
    ui->txtValSaldoIVA->setText(v(t.valCarichiIva - t.valScarichiIva));
}

QVariant frmMovimentiArticolo::GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento)
{
    return m_motore.GetSconto(numeroMovimento, numeroRiga, quale, tipoDocumento);
}

// Reads the filters, clears the previous result and loads the rows while keeping the window
// responsive. It does not validate the fields and does not clear FlagBreak: callers do both as
// needed before they call it.
void frmMovimentiArticolo::Elabora()
{
    FiltroMovimentiArticolo f;
    f.articolo = ui->txtCodiceArticolo->text().trimmed();
    f.descrizione = ui->txtDescrizioneArticolo->text().trimmed();
    f.daData = ui->txtDaDataReg->data();
    f.aData = ui->txtADataReg->data();
    f.tipoCliFor = tipoControparte();
    f.codiceCliFor = ui->txtCodCliFor->text().trimmed();
    const int mov = m_tipoMov->checkedId();
    // An empty string stands for both kinds of movement; the reference type below follows the same
    // pattern, with "O" for orders and "I" for commitments.
    f.tipoMovimento = mov == 1 ? QStringLiteral("C") : mov == 2 ? QStringLiteral("S") : QString();
    f.daDeposito = ui->txtDaDeposito->text().trimmed();
    f.aDeposito = ui->txtADeposito->text().trimmed();
    f.daLotto = ui->txtDaLotto->text().trimmed();
    f.aLotto = ui->txtALotto->text().trimmed();
    f.causale = ui->txtCodCausale->text().trimmed();
    f.nettoSconti = ui->chkValoreNettoSconti->isChecked();
    const int rif = ui->cmbTipoOIRif->currentIndex();
    f.tipoRiferimento = rif == 1 ? QStringLiteral("O") : rif == 2 ? QStringLiteral("I") : QString();
    f.numeroRiferimento = ui->txtNumeroOIRif->text().trimmed();
    f.serieRiferimento = ui->txtSerieOIRif->text().trimmed();

    ui->tabSfondo->setCurrentIndex(1);
    // Emptied before reading, because the callback only appends and a second run would otherwise
    // add to the first.
    m_modello->svuota();
    RefreshTotali({});
    avvisi().cursoreAttesa(true);
    // Rows go to the grid ten at a time; every thirty the window answers the stop command and
    // closing.
    QList<RigaMovimentoArticolo> blocco;
    int letti = 0;
    // Handling events inside the loop can close and destroy this window. This guard lives on the
    // stack, so it can still be asked whether the window exists when its members are gone.
    QPointer<frmMovimentiArticolo> io(this);
    TotaliMovimentiArticolo totali;
    const bool ok = m_motore.leggi(
        f,
        [&](const RigaMovimentoArticolo &r) {
            blocco << r;
            ++letti;
            // Each block costs the view one insertion instead of ten. With 25 rows, blocks go out
            // at 10 and 20 and the last 5 wait for the call after the loop.
            if (letti % 10 == 0) {
                m_modello->aggiungi(blocco);
                blocco.clear();
            }
            // Thirty is a multiple of ten, so the block has just been passed on and the grid shows
            // every row read so far when events are handled. A stop requested after row 31 takes
            // effect at row 60.
            if (letti % 30 == 0) {
                QCoreApplication::processEvents();
                // The guard is tested first, because FlagBreak belongs to the window and must not
                // be read once the window is gone. Returning false tells the engine to stop.
                if (!io || FlagBreak)
                    return false;
            }
            return true;
        },
        totali);
    // Nothing below may run on a destroyed window, since the model, the fields and the title all
    // belong to it.
    if (!io)
        return;
    // Adds the rows left over when the count is not a multiple of ten; an empty block is ignored
    // by aggiungi.
    m_modello->aggiungi(blocco);
    avvisi().cursoreAttesa(false);
    RefreshTotali(totali);
    if (!ok)
        erroreNonGestito(dbMovimenti().ultimoErrore(), windowTitle());
}

// Opens the movement of the current grid row in its own window, for F5 and for a double click.
void frmMovimentiArticolo::ApriMovimento()
{
    const QModelIndex i = ui->vsMovimenti->currentIndex();
    // Zero stands for no current row, which happens with an empty grid or before a row is chosen;
    // the user then gets only a beep.
    const qint32 numero = i.isValid() ? m_modello->righe.at(i.row()).numeroMovimento : 0;
    if (numero == 0) {
        avvisi().beep();
        return;
    }
    // The registry creates windows by name, and the cast gives null if it returns nothing or a
    // window of another class.
    auto *w = qobject_cast<frmMovimentiMagazzino *>(RegistroFinestre::crea(QStringLiteral("frmMovimentiMagazzino")));
    if (!w)
        return;
    MostraFinestraMDI(w, this);
    w->ApriMovimento(numero);
}

void frmMovimentiArticolo::menuGriglia(const QPoint &pos)
{
    QMenu menu(QStringLiteral("Opzioni griglia"), this);
    QAction *formato = menu.addAction(QStringLiteral("&Salva formato griglia"));
    formato->setObjectName(QStringLiteral("mnuSalvaFormatoGriglia"));
    QAction *csv = menu.addAction(QStringLiteral("&Export CSV per excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the table, which would be off by the header. Dismissing the menu gives null, which matches
    // neither action.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == formato)
        SalvaLarghezzeColonne(ui->vsMovimenti, DidascaliaMovimenti);
    else if (scelta == csv)
        EsportaGrigliaCSV(ui->vsMovimenti, this);
}

// Puts the caller's values into the fields without running their checks, then starts the run and
// scrolls to the end of the result.
void frmMovimentiArticolo::riempi(const QString &articolo,
                                  const QString &descrizione,
                                  const QString &tipoCliFor,
                                  const QString &codiceCliFor,
                                  const QString &ragioneSociale)
{
    ui->txtCodiceArticolo->setText(articolo);
    ui->txtDescrizioneArticolo->setText(descrizione);
    const QString tipo = tipoControparte();
    // The counterpart is taken only if its type is the one selected in this window. With "C"
    // selected and "F" passed, or with no type selected, the code and name fields stay as they
    // are.
    if (!tipo.isEmpty() && tipo == tipoCliFor.trimmed()) {
        ui->txtCodCliFor->setText(codiceCliFor);
        ui->txtRagSoc->setText(ragioneSociale);
    }
    FlagBreak = false;
    Elabora();
    // The last row on top.
    if (m_modello->rowCount() > 0)
        ui->vsMovimenti->scrollTo(m_modello->index(m_modello->rowCount() - 1, 0), QAbstractItemView::PositionAtTop);
}

// Opens the window for an article on behalf of another form. The caller owns the pointer and
// passes it by reference, so the window created here is found again and reused at the next call.
void frmMovimentiArticolo::Richiama(QPointer<frmMovimentiArticolo> &istanza,
                                    QWidget *chiamante,
                                    const QString &articolo,
                                    const QString &descrizione,
                                    const QString &tipoCliFor,
                                    const QString &codiceCliFor,
                                    const QString &ragioneSociale)
{
    // Without an article the run would not be limited to one, so the request is turned down with a
    // beep and no window opens.
    if (articolo.trimmed().isEmpty()) {
        avvisi().beep();
        return;
    }
    // A window that is already closing is not reused even though the pointer is still set; a new
    // one takes its place in the pointer.
    if (istanza && !istanza->FlagIsUnload) {
        PortaInPrimoPiano(istanza);
    } else {
        istanza = qobject_cast<frmMovimentiArticolo *>(RegistroFinestre::crea(QStringLiteral("frmMovimentiArticolo")));
        if (!istanza)
            return;
        // The title comes before the defaults are loaded, since it forms the key they are stored
        // under. Each calling form therefore has its own remembered choices.
        istanza->setWindowTitle(chiamante->windowTitle() + QStringLiteral("->") + DidascaliaMovimenti);
        istanza->Load_Default_Form_Richiamata();
        istanza->FlagIsUnload = false;
        // Shown before the run that follows, so the user sees the rows arrive and can stop them.
        MostraFinestraMDI(istanza, chiamante);
    }
    Aggiorna(istanza, articolo, descrizione, tipoCliFor, codiceCliFor, ragioneSociale);
}

// Refreshes a window that is already open and never creates one. With a null pointer or a closing
// window it does nothing, so a caller may use it each time its own article changes.
void frmMovimentiArticolo::Aggiorna(const QPointer<frmMovimentiArticolo> &istanza,
                                    const QString &articolo,
                                    const QString &descrizione,
                                    const QString &tipoCliFor,
                                    const QString &codiceCliFor,
                                    const QString &ragioneSociale)
{
    if (!istanza || istanza->FlagIsUnload)
        return;
    istanza->riempi(articolo.trimmed(), descrizione, tipoCliFor, codiceCliFor, ragioneSociale);
}
