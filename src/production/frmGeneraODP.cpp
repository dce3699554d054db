/*
 * Turns rows taken from commitments into production orders and then opens the first order made.
 * CaricaDati keeps the rows in m_righe and shows them in the grid with the same numbering; the
 * user changes quantities and ticks rows there, and righeDaProdurre joins the two again. Elabora
 * passes the ticked rows and the options to the generator, and on success opens the order window
 * and closes this one. The choices, deposits included, are restored at construction and saved at
 * closing.
 */
#include "production/frmGeneraODP.h"
#include "ui_frmGeneraODP.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/EscChiude.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/frmGeneraODPCaricaImpegni.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QApplication>
#include <QWindow>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>

namespace generazione {

// Names under which the choices are stored. CaricaOpzioni and SalvaOpzioni must use the same one
// for each control, and changing a text abandons the value saved under it.
const QString ChiaveDepositoCarico = QStringLiteral("Generazione ODP deposito carico");
const QString ChiaveDepositoScarico = QStringLiteral("Generazione ODP deposito scarico");
const QString ChiaveValorizzazione = QStringLiteral("Generazione ODP tipo valorizzazione");
const QString ChiaveScarico = QStringLiteral("Generazione ODP tipo scarico");
const QString ChiaveStato = QStringLiteral("Generazione ODP stato");
const QString ChiaveUsaCS = QStringLiteral("Generazione ODP usa CS se UCA 0");
const QString ChiaveSchede = QStringLiteral("Generazione ODP elabora schede lavorazione");
const QString ChiaveCostiSemi = QStringLiteral("Generazione ODP flag costi semilavorati");

// The order is shared by the header labels in Init_Griglie and the texts in CaricaDati. GenProduci
// has to stay the last real column, because CaricaDati fills all the columns before it from the
// text array; the final entry is the column count.
enum Colonna {
    GenID,
    GenCodCli,
    GenRagCli,
    GenNumDoc,
    GenSerie,
    GenRiga,
    GenDataDoc,
    GenArticolo,
    GenDescrizione1,
    GenDescrizione2,
    GenUM,
    GenDataEv,
    GenQuantita,
    GenProduci,
    ColonneGenerazione
};

// The quantity cell takes a number only: digits with one decimal comma.
class DelegatoQuantita final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        // Up to twelve digits, then optionally a comma or a point with up to six decimals:
        // \"12,5\" and \"12.5\" can both be typed, \"-3\" and \"1,2,3\" cannot. The validator
        // belongs to the editor and goes away with it.
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}([,.][0-9]{0,6})?")), e));
        return e;
    }
    // A point becomes a comma before the text is read, so \"12.5\" is handled as \"12,5\". The
    // cell then gets the formatted text for display and the number itself under UserRole, which is
    // the one righeDaProdurre reads; storing only the text would leave the old quantity in force.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &i) const override
    {
        const double q = NumNullToZero(
            static_cast<QLineEdit *>(editor)->text().replace(QLatin1Char('.'), QLatin1Char(',')));
        model->setData(i, FormattaQuantita(q), Qt::DisplayRole);
        model->setData(i, q, Qt::UserRole);
    }
};

// An invalid date gives an empty cell.
QString testoData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace generazione

using namespace generazione;

frmGeneraODP::frmGeneraODP(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmGeneraODP>())
    , m_campi(new GestoreCampi(this))
{
    // The form is laid out on an inner widget that preparaFinestraMdi receives with this window.
    // The toolbar it returns must exist before the commands below can be added.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmGeneraODP"),
                                 QStringLiteral("Genera ordini di produzione"),
                                 contenuto);
    QAction *carica = aggiungiStrumento(m_barra,
                                        "mnuCaricaDaImpegni",
                                        QStringLiteral("Carica da impegni"),
                                        "document-open",
                                        QStyle::SP_DialogOpenButton);
    QAction *tutto = aggiungiStrumento(m_barra,
                                       "mnuSelezionaTutto",
                                       QStringLiteral("Seleziona tutto"),
                                       "edit-select-all");
    QAction *niente = aggiungiStrumento(m_barra,
                                        "mnuDeselezionaTutto",
                                        QStringLiteral("Deseleziona tutto"),
                                        "edit-clear");
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    // Loading and ticking are given no check. Elabora is given that of the active field, because
    // it reads deposits and options from the form and a value still being edited must be validated
    // first.
    collegaStrumento(this, carica, {}, [this] { CaricaDaImpegni(); });
    collegaStrumento(this, tutto, {}, [this] { SelezionaTutto(); });
    collegaStrumento(this, niente, {}, [this] { DeselezionaTutto(); });
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    QAction *esci = aggiungiEsci(m_barra, this);
    esci->setToolTip(QStringLiteral("Chiude il form"));
    registraStrumenti(this, {carica, tutto, niente, elabora, esci});

    CollegaDepositiProduzione(*m_campi, this, depositi());
    m_campi->aggiungi(ui->txtCommessa);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbStato,
                                                       ui->cmbTipoValorizzazione,
                                                       ui->cmbTipoScarico,
                                                       ui->chkCostiSemi,
                                                       ui->chkIncludiSchedeLav,
                                                       ui->chkUsaCostoStandardSeUCA0})
        m_campi->aggiungi(w);
    // F3 without modifiers is tried on the deposit fields; the answer is true only when one of
    // them used it, and every other key is left alone.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        return e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier
               && DepositiDaF3(this, m_campi->campoAttivo(), depositi());
    });

    // The combos must be filled before CaricaOpzioni, which accepts a saved position only if it
    // lies within the items present.
    Init_Griglie();
    Init_Combo();
    CaricaOpzioni();
}

frmGeneraODP::~frmGeneraODP() = default;

CampiDepositiProduzione frmGeneraODP::depositi() const
{
    return CampiDepositiProduzione::di(*ui);
}

// The m_aperta flag keeps the layout and the first focus to the first showing, so showing the
// window again does not move the user's focus. The zero timer lets the show event finish before
// the contents are measured.
void frmGeneraODP::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->txtDepositoPF->setFocus(Qt::OtherFocusReason);
    });
}

// Saving happens here and not in Elabora, so the choices are kept even when no order was
// generated. Elabora ends by closing the window, which is meant to bring its choices here too.
void frmGeneraODP::closeEvent(QCloseEvent *e)
{
    SalvaOpzioni();
    avvisi().barraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

// Position 0 is proposed and 1 is released. Both opzioni and the stored setting rely on these
// positions, so the order of the two texts must not change.
void frmGeneraODP::Init_Combo()
{
    ui->cmbStato->clear();
    ui->cmbStato->addItems({QStringLiteral("Proposto"), QStringLiteral("Rilasciato")});
    RiempiCombiForzatura(ui->cmbTipoValorizzazione, ui->cmbTipoScarico, false);
    ui->cmbStato->setCurrentIndex(0);
}

void frmGeneraODP::Init_Griglie()
{
    QTableWidget *g = ui->vsGriglia;
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    g->setColumnCount(ColonneGenerazione);
    g->setHorizontalHeaderLabels({QStringLiteral("ID"),
                                  QStringLiteral("CodCli"),
                                  QStringLiteral("RagCli"),
                                  QStringLiteral("NumDoc"),
                                  QStringLiteral("S"),
                                  QStringLiteral("Riga"),
                                  QStringLiteral("DataDoc"),
                                  QStringLiteral("Articolo"),
                                  QStringLiteral("Descrizione1"),
                                  QStringLiteral("Descrizione2"),
                                  QStringLiteral("UM"),
                                  QStringLiteral("DataEv"),
                                  QStringLiteral("Quantità"),
                                  QStringLiteral("Produci")});
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a cell starts editing directly, as do a double click and the edit key. Only the
    // quantity cells react, since CaricaDati takes the editable flag from the others.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed);
    // A view does not take ownership of a delegate, so the grid is made its parent to have it
    // deleted with the grid.
    g->setItemDelegateForColumn(GenQuantita, new DelegatoQuantita(g));
    g->setRowCount(0);
    g->resizeColumnsToContents();
    g->setColumnWidth(GenRagCli, daTwips(1400));
    g->setColumnWidth(GenDescrizione1, daTwips(m_righe.isEmpty() ? 1200 : 1500) * 2);
    g->setColumnWidth(GenDescrizione2, daTwips(1000));
}

// Replaces the whole list: rows loaded earlier, with their ticks and changed quantities, are gone.
// Grid row r stands for m_righe.at(r) from here on, so the grid must not be sorted or have rows
// removed without changing m_righe in the same way.
void frmGeneraODP::CaricaDati(const QList<RigaGenerazione> &righe)
{
    avvisi().cursoreAttesa(true);
    QTableWidget *g = ui->vsGriglia;
    // The current cell is noted before the rows are removed and is set again at the end if that
    // row still exists. With row 8 current and only five rows loaded, it is left unset.
    const int riga = g->currentRow();
    const int colonna = g->currentColumn();
    m_righe = righe;
    // Going through zero rows deletes the old items, so none of them survives in the new list.
    g->setRowCount(0);
    g->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r) {
        const RigaGenerazione &d = righe.at(r);
        // One text for each column before GenProduci, in the order of Colonna; the loop below uses
        // the column number as index, so a column added to the enum needs its text at the same
        // place.
        const QString testi[] = {QString::number(d.id),
                                 d.codCli,
                                 d.ragCli,
                                 QString::number(d.numDoc),
                                 d.serDoc,
                                 QString::number(d.rigaDoc),
                                 testoData(d.data),
                                 d.articolo,
                                 d.descrizione,
                                 d.descrizione2,
                                 d.unitaMisura,
                                 testoData(d.dataEvasione),
                                 FormattaQuantita(d.quantita)};
        for (int c = 0; c < GenProduci; ++c) {
            auto *i = new QTableWidgetItem(testi[c]);
            // Only the quantity can be edited. Its exact number goes under UserRole next to the
            // formatted text, so a row the user never touches still gives its full quantity.
            if (c != GenQuantita)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            else
                i->setData(Qt::UserRole, d.quantita);
            const bool numero = c == GenNumDoc || c == GenRiga || c == GenQuantita;
            i->setTextAlignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            g->setItem(r, c, i);
        }
        // The tick cell can be checked but not edited as text. Giving it a check state is what
        // makes the box appear, and rows start unticked so that nothing is produced without a
        // choice.
        auto *p = new QTableWidgetItem;
        p->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        p->setCheckState(Qt::Unchecked);
        g->setItem(r, GenProduci, p);
    }
    g->resizeColumnsToContents();
    // Fitting the columns to their contents may leave the customer name very narrow, so it is
    // given a minimum width.
    g->setColumnWidth(GenRagCli, qMax(g->columnWidth(GenRagCli), daTwips(1400)));
    if (riga >= 0 && riga < g->rowCount() && colonna >= 0)
        g->setCurrentCell(riga, colonna);
    avvisi().cursoreAttesa(false);
}

// Sets the tick of every row. The items can be used without a null test because CaricaDati, which
// creates the rows, puts one in this column each time.
void frmGeneraODP::spunta(bool si)
{
    QTableWidget *g = ui->vsGriglia;
    for (int r = 0; r < g->rowCount(); ++r)
        g->item(r, GenProduci)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
}

void frmGeneraODP::SelezionaTutto()
{
    spunta(true);
}

void frmGeneraODP::DeselezionaTutto()
{
    spunta(false);
}

// The list is replaced only if the dialog was confirmed; leaving it keeps the present rows with
// their ticks. The dialog object is still alive after exec, so its rows can be read.
void frmGeneraODP::CaricaDaImpegni()
{
    frmGeneraODPCaricaImpegni d(this);
    d.exec();
    if (d.premutoOk)
        CaricaDati(d.righe());
}

void frmGeneraODP::CaricaOpzioni()
{
    ui->txtDepositoPF->setText(LeggiRiferimento(ChiaveDepositoCarico));
    ui->txtDepositoC->setText(LeggiRiferimento(ChiaveDepositoScarico));
    // A saved position outside the combo falls back to the first item: with two states, \"1\"
    // gives the second, while \"5\" or unreadable text gives the first.
    const auto posizione = [](QComboBox *c, const QString &chiave) {
        const int p = LeggiRiferimento(chiave, QStringLiteral("0")).toInt();
        c->setCurrentIndex(p >= 0 && p < c->count() ? p : 0);
    };
    posizione(ui->cmbTipoValorizzazione, ChiaveValorizzazione);
    posizione(ui->cmbTipoScarico, ChiaveScarico);
    posizione(ui->cmbStato, ChiaveStato);
    const auto segno = [](QCheckBox *c, const QString &chiave) {
        c->setChecked(LeggiRiferimento(chiave, QStringLiteral("0")).trimmed() == QLatin1String("1"));
    };
    segno(ui->chkUsaCostoStandardSeUCA0, ChiaveUsaCS);
    segno(ui->chkIncludiSchedeLav, ChiaveSchede);
    segno(ui->chkCostiSemi, ChiaveCostiSemi);
    (void) ValidaDepositoProduzione(ui->txtDepositoPF, ui->txtDesDepositoPF, windowTitle());
    (void) ValidaDepositoProduzione(ui->txtDepositoC, ui->txtDesDepositoC, windowTitle());
    // Done last, once the fields hold their restored values. The results of the two deposit checks
    // above are discarded, so a deposit that fails its check does not stop the window from
    // opening.
    m_campi->accettaValori();
}

// Check boxes are written as \"1\" or \"0\" and combos as positions, the forms CaricaOpzioni reads
// back. The job text is not among the saved values, so it starts from the form's own content each
// time.
void frmGeneraODP::SalvaOpzioni()
{
    const auto bit = [](const QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    (void) ScriviRiferimento(ChiaveDepositoCarico, ui->txtDepositoPF->text());
    (void) ScriviRiferimento(ChiaveDepositoScarico, ui->txtDepositoC->text());
    (void) ScriviRiferimento(ChiaveValorizzazione, QString::number(ui->cmbTipoValorizzazione->currentIndex()));
    (void) ScriviRiferimento(ChiaveScarico, QString::number(ui->cmbTipoScarico->currentIndex()));
    (void) ScriviRiferimento(ChiaveStato, QString::number(ui->cmbStato->currentIndex()));
    (void) ScriviRiferimento(ChiaveUsaCS, bit(ui->chkUsaCostoStandardSeUCA0));
    (void) ScriviRiferimento(ChiaveSchede, bit(ui->chkIncludiSchedeLav));
    (void) ScriviRiferimento(ChiaveCostiSemi, bit(ui->chkCostiSemi));
}

// Gives copies of the ticked rows, in grid order. All the data comes from m_righe except the
// quantity, which the user may have changed in the grid; m_righe itself keeps the loaded quantity.
QList<RigaGenerazione> frmGeneraODP::righeDaProdurre() const
{
    QList<RigaGenerazione> righe;
    const QTableWidget *g = ui->vsGriglia;
    for (int r = 0; r < g->rowCount() && r < m_righe.size(); ++r) {
        if (g->item(r, GenProduci)->checkState() != Qt::Checked)
            continue;
        RigaGenerazione d = m_righe.at(r);
        // The number under UserRole is used and not the cell text, so neither formatting nor
        // rounding for display affects the order.
        d.quantita = g->item(r, GenQuantita)->data(Qt::UserRole).toDouble();
        righe << d;
    }
    return righe;
}

// Takes a snapshot of the form for one run. Deposits are trimmed, the same way Elabora tests them,
// while the job text is passed as typed.
OpzioniGenerazioneODP frmGeneraODP::opzioni() const
{
    OpzioniGenerazioneODP o;
    o.depositoProdottiFiniti = ui->txtDepositoPF->text().trimmed();
    o.depositoComponenti = ui->txtDepositoC->text().trimmed();
    o.commessa = ui->txtCommessa->text();
    o.stato = ui->cmbStato->currentIndex() == 1 ? 1 : 0;
    o.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    o.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    o.costiSemilavorati = ui->chkCostiSemi->isChecked();
    o.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    o.schedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    // This flag is read from a stored setting of its own and has no control in this window; it is
    // separate from the check box that fills costiSemilavorati.
    o.flagCostiSemilavorati = NumNullToZero(LeggiRiferimento(QStringLiteral("ODP flag costi semilavorati"))) == 1;
    o.data = QDate::currentDate();
    return o;
}

// Checks the rows first and then the two deposits, and stops at the first problem without having
// generated anything. The ticked rows are collected once, and the same list is tested and then
// handed to the generator.
void frmGeneraODP::Elabora()
{
    const QList<RigaGenerazione> righe = righeDaProdurre();
    if (righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare almeno una riga da lanciare in produzione."), windowTitle());
        return;
    }
    if (ui->txtDepositoPF->text().trimmed().isEmpty())
        return AvvisoRiga(QStringLiteral("Il deposito per i prodotti finiti è un campo obbligatorio."),
                          windowTitle(),
                          ui->txtDepositoPF);
    if (ui->txtDepositoC->text().trimmed().isEmpty())
        return AvvisoRiga(QStringLiteral("Il deposito per i componenti è un campo obbligatorio."),
                          windowTitle(),
                          ui->txtDepositoC);

    avvisi().cursoreAttesa(true);
    GenerazioneODP g(dbAzienda());
    // A new token is requested for each run, and the callback only shows the progress texts in the
    // status bar.
    const EsitoGenerazioneODP e = g.Genera(righe, opzioni(), NuovoTokenFinestra(dbAzienda()), [](const QString &t) {
        avvisi().barraStato(t);
        return true;
    });
    avvisi().barraStato(QString());
    avvisi().cursoreAttesa(false);
    // A first order number of 0 means there is no order to open, so the generator's message is
    // shown and the window stays open with its rows for another try.
    if (e.primo() == 0) {
        avvisi().beep();
        mostraAvviso(e.messaggio(), windowTitle());
        return;
    }
    // Some rows may have been discarded, or the run cancelled, after orders were already made. The
    // first order is opened in that case too, but the message is then shown as a warning and not
    // as information.
    ApreODP(e.primo(), e.messaggio(), e.scartati.isEmpty() && !e.annullato);
    chiudiConCornice(this);
}

void frmGeneraODP::ApreODP(qint32 primoODP, const QString &messaggio, bool riuscita)
{
    // Told first: the order window then keeps the keys and loads the order as its date field
    // gets the focus.
    if (riuscita)
        mostraInformazione(messaggio, windowTitle());
    else
        mostraAvviso(messaggio, windowTitle());
    avvisi().cursoreAttesa(true);
    // The order window is created by its registered name, so this code does not depend on its
    // class. If none is created the method ends here, with the message already shown.
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmODP"));
    avvisi().cursoreAttesa(false);
    if (!w)
        return;
    MostraFinestraMDI(w, this);
    PortaInPrimoPiano(w);
    // The two fields are looked up by object name. Renaming either in the order window would leave
    // it open but without the order loaded.
    auto *numero = w->findChild<QLineEdit *>(QStringLiteral("txtNumeroODP"));
    auto *data = w->findChild<QWidget *>(QStringLiteral("txtDataODP"));
    if (!numero || !data)
        return;
    // The number is written while its field has the focus, and moving on to the date then leaves
    // that field as a user would. The pointers are copied into the lambda because it may run again
    // after this method has returned.
    const auto carica = [numero, data, primoODP] {
        numero->setFocus(Qt::OtherFocusReason);
        numero->setText(QString::number(primoODP));
        data->setFocus(Qt::OtherFocusReason);
    };
    carica();
    // If the window is already active the focus moves have taken effect and no waiting is needed.
    if (w->isActiveWindow())
        return;
    // A window of its own gets the keys only once the system has made it active: the order is
    // loaded then.
    auto *attesa = new QObject(w);
    // The helper object is the context of the connection and a child of the order window. If that
    // window is closed before becoming active, both helper and connection go with it, and the
    // captured field pointers are never used after their deletion.
    connect(qApp, &QGuiApplication::focusWindowChanged, attesa, [w, attesa, carica](QWindow *f) {
        // Focus changes to other windows of the program, or to none, are ignored, and the wait
        // goes on.
        if (!f || f != w->window()->windowHandle())
            return;
        carica();
        // Deleting the helper ends the connection, so coming back to the order window later does
        // not load the first order again over what the user is doing.
        attesa->deleteLater();
    });
}
