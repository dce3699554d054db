/*
 * Turns the choices made in the window into a SelezioneEstrattoConto, has m_motore work out the
 * statement and puts the resulting lines in the grid's model. The toolbar, the Enter key and
 * Stampa go through Elabora, which wraps CaricaEstrattoConto in the wait cursor. The engine is run
 * under the workstation id and its lines are read back with the same id, so elabora has to come
 * before righe. The statement is emptied when the code field is entered afresh, which is told from
 * two remembered focus widgets. ApriFattura takes its document from the lines held by the model.
 */
#include "receivables/frmEstrattoConto.h"
#include "ui_frmEstrattoConto.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "core/ricerche/RicercheCliFor.h"
#include "receivables/frmEstrattoContoOpzioni.h"
#include "receivables/ui/CodiceControparte.h"
#include "rules/RischioCliente.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

// The statement lines as the grid shows them.
class ModelloEstrattoConto final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Read directly by righe() and ApriFattura; replace it through imposta, or the grid is not
    // told that its rows have changed.
    QList<RigaEstrattoConto> righe;

    // The list is swapped between the two reset calls, so an attached view drops its old indexes
    // and selection and asks for everything again. An empty list is how the grid is cleared.
    void imposta(QList<RigaEstrattoConto> r)
    {
        beginResetModel();
        righe = std::move(r);
        endResetModel();
    }
    // A table has no child rows, so a valid parent gets 0; the same holds for the columns.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 9; }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        // The order is shared with the pointer array in data() and the widths in Init_Griglie: a
        // column added or moved must change in all three, and in the 9 of columnCount, headerData
        // and the width loop.
        static const char *const titoli[]
            = {" Descrizione", " N.Doc.", "Serie", "", "Data", "Val.", "Importo", "Pagato", "Saldo progr."};
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && s >= 0 && s < 9)
            return QString::fromUtf8(titoli[s]);
        return QAbstractTableModel::headerData(s, o, ruolo);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= righe.size())
            return {};
        // Description and series go to the left, the date in the centre, and the other columns,
        // amounts included, to the right.
        if (ruolo == Qt::TextAlignmentRole) {
            const int c = i.column();
            return int((c == 0 || c == 2 ? Qt::AlignLeft
                        : c == 4         ? Qt::AlignHCenter
                                         : Qt::AlignRight)
                       | Qt::AlignVCenter);
        }
        if (ruolo != Qt::DisplayRole)
            return {};
        const RigaEstrattoConto &r = righe.at(i.row());
        // The cells are ready-made text, so a column is just a pick from these pointers: column 6
        // gives r.importo. There is no check on the column here; it relies on columnCount keeping
        // valid indexes between 0 and 8.
        const QString *c[]
            = {&r.descrizione, &r.numero, &r.serie, &r.note, &r.data, &r.simbolo, &r.importo, &r.pagato, &r.progressivo};
        return *c[i.column()];
    }
};

frmEstrattoConto::frmEstrattoConto(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmEstrattoConto>())
    , m_motore(Sessione::corrente().database())
    , m_registro(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
    , m_modello(new ModelloEstrattoConto(this))
{
    // The form is built on an inner widget, which preparaFinestraMdi then receives along with the
    // window; the toolbar it returns takes the commands below.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmEstrattoConto"),
                                 QStringLiteral("Visualizza estratto conto"),
                                 contenuto);
    // Taken after preparaFinestraMdi, which is given the window's title, so that the engine
    // carries the same one.
    m_motore.titolo = windowTitle();
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    QAction *stampa = aggiungiStrumento(m_barra,
                                        "mnuStampa",
                                        QStringLiteral("Stampa"),
                                        "document-print",
                                        QStyle::SP_FileIcon);
    QAction *opzioni = aggiungiStrumento(m_barra,
                                         "mnuOpzioni",
                                         QStringLiteral("Opzioni"),
                                         "preferences-system",
                                         QStyle::SP_FileDialogDetailedView);
    // The field being edited may not have been left when a command is chosen, so each of the three
    // commands is handed this check of the active field.
    const auto valida = [this] { return m_campi->validaCampoAttivo(); };
    collegaStrumento(this, elabora, valida, [this] { Elabora(); });
    collegaStrumento(this, stampa, valida, [this] { Stampa(); });
    collegaStrumento(this, opzioni, valida, [this] { Opzioni(); });
    registraStrumenti(this, {elabora, stampa, opzioni, aggiungiEsci(m_barra, this)});
    // The positions count, not only the texts: index 1 is read as supplier here and as open
    // instalments only in the next list. The first two letters of this text also become the
    // engine's type, "CL" or "FO".
    ui->cmbTipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    ui->cmbStatoScadenze->addItems({QStringLiteral("Tutte"), QStringLiteral("Aperte")});
    ui->cmbStatoScadenze->setCurrentIndex(1);
    ui->lblTitolo->setText(QStringLiteral("Fatture e Note di Credito al ") + TestoData(QDate::currentDate()));
    for (QWidget *w : {ui->txtRagioneSociale, ui->txtSaldo, ui->txtTotaleFatture, ui->txtSaldoSelezione})
        ColoreControlloInattivo(w);
    using A = GestoreCampi::Aspetto;
    m_campi->aggiungi(ui->cmbTipo, A::Proprio);
    m_campi->aggiungi(ui->cmbStatoScadenze, A::Proprio);
    m_campi->aggiungi(ui->chkShowEmissione, A::Proprio);
    m_campi->aggiungi(ui->txtCodiceCliente, A::SalvaValore);
    m_campi->aggiungi(ui->txtDaData, A::Proprio);
    m_campi->aggiungi(ui->txtAData, A::Proprio);
    m_campi->validazione(ui->txtCodiceCliente, [this] { return validaCodice(); });
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData})
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    // Entering the code starts a new statement; the focus coming back to it from no other
    // control of the window (a command, a dialog or a lookup closed) is no entry.
    qApp->installEventFilter(this); // after the field manager's: it sees the event first
    m_campi->alFocus(ui->txtCodiceCliente, [this] {
        if (m_fuocoPrecedente != ui->txtCodiceCliente)
            svuota();
    });
    // activated fires only for a choice made by the user, not for an index set by code. A code
    // belongs to one kind of party, so it is dropped, and the check is run on the empty field
    // because clear() alone does not run it.
    connect(ui->cmbTipo, &QComboBox::activated, this, [this] {
        ui->txtCodiceCliente->clear();
        (void) validaCodice();
    });
    CollegaF4(*m_campi, ui->txtCodiceCliente, [this](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t,
                          Sessione::corrente().database().parametri(),
                          ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C"));
    });
    // The handler returns true for a key it has dealt with. Enter counts as dealt with even when
    // the active field is refused; in that case the statement is not rebuilt.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F3 && m_campi->campoAttivo() == ui->txtCodiceCliente) {
            ApriFinestraCollegata(QStringLiteral("frmAnagraficaClienti"),
                                  this,
                                  ui->txtCodiceCliente,
                                  QStringLiteral("txtRagioneSociale"),
                                  QStringLiteral("txtCodiceCliente"),
                                  {{QStringLiteral("TipoForm"),
                                    ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C")}});
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    connect(ui->vsMovimenti, &QTableView::doubleClicked, this, [this] { ApriFattura(); });
    Init_Griglie();
}

frmEstrattoConto::~frmEstrattoConto() = default;

// The flag limits the fitting to the first showing, so a size chosen later by the user is not
// overridden when the window is shown again. The zero timer puts the work off until control is
// back in the event loop, after the showing is over.
void frmEstrattoConto::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    // The whole form in view, without scroll bars, where the main area has room.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
}

// Keeps the last two widgets of this window that received the focus. isAncestorOf is true only
// within the same window, so a dialog's fields are not recorded even if the dialog is a child of
// this one. Leaving the code for a dialog and coming back therefore records the code twice, and
// the statement stays; coming from cmbTipo records cmbTipo as the previous one, and the statement
// is emptied. The event is only observed and goes on to its widget.
bool frmEstrattoConto::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o))) {
        m_fuocoPrecedente = m_fuocoAttuale;
        m_fuocoAttuale = static_cast<QWidget *>(o);
    }
    return QWidget::eventFilter(o, e);
}

// The reference is to the model's own list, so its content changes with the next run or clearing;
// copy it to keep a statement.
const QList<RigaEstrattoConto> &frmEstrattoConto::righe() const
{
    return m_modello->righe;
}

void frmEstrattoConto::Init_Griglie()
{
    QTableView *g = ui->vsMovimenti;
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 9));
    g->verticalHeader()->hide();
    // Widths in twips, 1440 to the inch: 2700 is 1.875 inches, or 180 pixels on a screen of 96 per
    // inch, with 10 pixels then added. The last column also takes up the room left over.
    const int larghezze[] = {2700, 650, 650, 650, 1000, 500, 1150, 1150, 1150};
    for (int c = 0; c < 9; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 10);
    g->horizontalHeader()->setStretchLastSection(true);
}

// The code and the name stay, since only what a run produces is emptied.
void frmEstrattoConto::svuota()
{
    m_modello->imposta({});
    for (QLineEdit *e : {ui->txtSaldo, ui->txtTotaleFatture, ui->txtSaldoSelezione})
        e->clear();
}

bool frmEstrattoConto::validaCodice()
{
    return ConvalidaCodiceControparte(ui->txtCodiceCliente,
                                      ui->txtRagioneSociale,
                                      ui->cmbTipo->currentIndex() == 1,
                                      m_registro,
                                      QStringLiteral("CODICE CLI/FOR non in archivio."),
                                      QStringLiteral("SCHEDA CLIENTE - Codice cliente/fornitore"));
}

// The wait cursor is handled here so that it is taken off on the early returns of
// CaricaEstrattoConto as well.
void frmEstrattoConto::Elabora()
{
    avvisi().cursoreAttesa(true);
    CaricaEstrattoConto();
    avvisi().cursoreAttesa(false);
}

void frmEstrattoConto::CaricaEstrattoConto()
{
    // Emptied first, so a run that fails or finds nothing leaves a blank statement and not the
    // previous party's lines.
    svuota();
    SelezioneEstrattoConto s;
    // "Cliente" becomes "CL" and "Fornitore" becomes "FO"; the calls that want a single letter
    // take the first one of these.
    s.tipo = ui->cmbTipo->currentText().left(2).toUpper();
    s.codice = ui->txtCodiceCliente->text().trimmed();
    s.da = ui->txtDaData->data();
    s.a = ui->txtAData->data();
    s.soloAperte = ui->cmbStatoScadenze->currentIndex() == 1;
    s.conEmissione = ui->chkShowEmissione->isChecked();
    Valuta totale, saldo;
    bool documenti = false;
    const QString postazione = Sessione::corrente().IdPostazione;
    if (!m_motore.elabora(postazione, s, totale, saldo, documenti))
        return;
    QList<RigaEstrattoConto> righe;
    if (!m_motore.righe(postazione, righe)) {
        // The wait cursor goes before the message, which the user has to answer.
        avvisi().cursoreAttesa(false);
        mostraAvviso(QStringLiteral("Nessun dato da elaborare"), windowTitle());
        return;
    }
    m_modello->imposta(righe);
    // This balance is asked for by code and type alone, without the dates or the open-only choice,
    // so it can differ from the selection's balance, which comes from the run.
    ui->txtSaldo->setText(FormattaImporto(
        GetResiduoScadenzeCliFor(Sessione::corrente().database(),
                                 s.codice,
                                 s.tipo.left(1) == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"))));
    // Padded on the left to 13 characters: an amount of 8 characters gets 5 spaces, and a longer
    // one is not cut. Stampa trims the padding off again.
    ui->txtTotaleFatture->setText(FormattaImporto(totale).rightJustified(13));
    ui->txtSaldoSelezione->setText(FormattaImporto(saldo).rightJustified(13));
}

// Works on the grid's current row and does nothing when there is none. Number and date are parsed
// back from the text shown; a number that cannot be read becomes 0, and esisteFattura has the last
// word. A line that matches no invoice only beeps.
void frmEstrattoConto::ApriFattura()
{
    const QModelIndex i = ui->vsMovimenti->currentIndex();
    if (!i.isValid())
        return;
    const RigaEstrattoConto &r = m_modello->righe.at(i.row());
    const qint64 numero = r.numero.trimmed().toLongLong();
    const QDate data = TestoInData(r.data.trimmed());
    if (!m_motore.esisteFattura(numero, r.serie, data)) {
        avvisi().beep();
        return;
    }
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmDocumentiVendita"));
    if (!w)
        return;
    // The kind of document is set before the window is shown, and the document is opened after
    // that. ApriDocumento is called by name, so its name and argument types are matched at run
    // time: a change there would still compile here but open nothing.
    w->setProperty("DocVe", QStringLiteral("FATTURA"));
    MostraFinestraMDI(w, this);
    QMetaObject::invokeMethod(w, "ApriDocumento", Q_ARG(qint64, numero), Q_ARG(QString, r.serie.trimmed()));
}

void frmEstrattoConto::Stampa()
{
    // The print always matches the window's selection, never an older grid.
    Elabora();
    const QString tipo = ui->cmbTipo->currentText().left(2).toUpper();
    const QString codice = ui->txtCodiceCliente->text().trimmed();
    // Without a code there is no party to ask the credit limit for, so a default Valuta is
    // printed.
    const Valuta fido = codice.isEmpty() ? Valuta()
                                         : GetFidoCliFor(Sessione::corrente().database(), codice, tipo.left(1));
    (void) m_motore.stampa(Sessione::corrente().IdPostazione,
                           tipo,
                           codice,
                           ui->txtRagioneSociale->text(),
                           FormattaImporto(fido),
                           ui->txtSaldoSelezione->text().trimmed(),
                           window());
}

// The dialog reads its options from the database while it is being built, hence the wait cursor
// around the constructor; it is taken off before exec hands control to the user.
void frmEstrattoConto::Opzioni()
{
    avvisi().cursoreAttesa(true);
    frmEstrattoContoOpzioni f(this);
    avvisi().cursoreAttesa(false);
    f.exec();
}
