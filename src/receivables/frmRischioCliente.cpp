/*
 * Shows a customer's open risk items, their total and how that total compares with the customer's
 * credit limit. Elabora is the centre: it has validaCliente check the code and set m_fido, then
 * CaricaRischioCliente fill the grid and set m_rischio. AggiornaStatoRischio reads both values, so
 * it runs last. Stampa goes through Elabora first and then prints the texts shown in the window.
 */
#include "receivables/frmRischioCliente.h"
#include "ui_frmRischioCliente.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

// The risk items as the grid shows them.
class ModelloRischio final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    QList<VoceRischio> voci;

    // Change voci only through here: without the reset calls an attached view would keep working
    // with the old row count.
    void imposta(QList<VoceRischio> v)
    {
        beginResetModel();
        voci = std::move(v);
        endResetModel();
    }
    // A valid parent means a cell, and cells in a table have no children, hence 0.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(voci.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 10; }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        // Ten titles, matching columnCount, the bound in the test below and the ten widths in
        // Init_Griglie; a new column has to be added in all of them.
        static const char *const titoli[] = {"",
                                             "Tipo",
                                             "T",
                                             "Cod.Cli.",
                                             "Ragione Sociale",
                                             "Descrizione",
                                             "Num.Doc.",
                                             "Serie",
                                             "Data Doc.",
                                             " Totale Aperto"};
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && s >= 0 && s < 10)
            return QString::fromUtf8(titoli[s]);
        return QAbstractTableModel::headerData(s, o, ruolo);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= voci.size())
            return {};
        if (ruolo == Qt::TextAlignmentRole) {
            // Amounts (9) align right, the longer texts (1, 4 and 5) left, and the remaining
            // columns are centred.
            const int c = i.column();
            return int((c == 9                       ? Qt::AlignRight
                        : c == 1 || c == 4 || c == 5 ? Qt::AlignLeft
                                                     : Qt::AlignHCenter)
                       | Qt::AlignVCenter);
        }
        if (ruolo != Qt::DisplayRole)
            return {};
        const VoceRischio &v = voci.at(i.row());
        switch (i.column()) {
        case 0:
            return QString::number(v.id);
        case 1:
            return v.descrizione;
        case 2:
            return v.tipoCliFor;
        case 3:
            return v.codice;
        case 4:
            return v.ragioneSociale;
        case 5:
            return v.tipoDoc;
        case 6:
            // A document number of 0 shows as an empty cell.
            return v.numeroDoc ? QString::number(v.numeroDoc) : QString();
        case 7:
            return v.serieDoc;
        case 8:
            return TestoData(v.dataDoc);
        // Only column 9 gets here, since 0 to 8 have their own cases.
        default:
            return FormattaNumero(v.totale, 2);
        }
    }
};

frmRischioCliente::frmRischioCliente(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmRischioCliente>())
    , m_motore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
    , m_modello(new ModelloRischio(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmRischioCliente"),
                                 QStringLiteral("Rischio cliente"),
                                 contenuto);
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
    // A click on the toolbar does not normally take the focus from the field being edited, so the
    // field is validated explicitly before either command runs.
    const auto valida = [this] { return m_campi->validaCampoAttivo(); };
    collegaStrumento(this, elabora, valida, [this] { Elabora(); });
    collegaStrumento(this, stampa, valida, [this] { Stampa(); });
    registraStrumenti(this, {elabora, stampa, aggiungiEsci(m_barra, this)});
    for (QWidget *w : {ui->txtRagSociale, ui->txtFido, ui->txtRischio})
        ColoreControlloInattivo(w);
    m_campi->aggiungi(ui->txtCliFor, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCliFor, [this] { return validaCliente(); });
    CollegaF4(*m_campi, ui->txtCliFor, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("C"));
    });
    CollegaEtichettaF4(ui->lblCliFor, ui->txtCliFor);
    // Returning true marks the key as handled, while false leaves it to normal processing. F3
    // counts only while the customer code is the active field.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F3 && m_campi->campoAttivo() == ui->txtCliFor) {
            ApriFinestraCollegata(QStringLiteral("frmAnagraficaClienti"),
                                  this,
                                  ui->txtCliFor,
                                  QStringLiteral("txtRagioneSociale"),
                                  QStringLiteral("txtCodiceCliente"),
                                  {{QStringLiteral("TipoForm"), QStringLiteral("C")}});
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            // The key is consumed even when validation fails, so Enter does nothing further.
            return true;
        }
        return false;
    });
    Init_Griglie();
    ui->txtRischio->setText(FormattaImporto(Valuta()));
    ui->txtFido->setText(FormattaImporto(Valuta()));
}

frmRischioCliente::~frmRischioCliente() = default;

void frmRischioCliente::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    // The whole form in view, without scroll bars, where the main area has room.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
}

void frmRischioCliente::Init_Griglie()
{
    QTableView *g = ui->vsMovimenti;
    // Set before the widths, which need the model's columns to exist.
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    g->verticalHeader()->hide();
    const int larghezze[] = {500, 2100, 300, 600, 1300, 1400, 700, 700, 950, 850};
    for (int c = 0; c < 10; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 10);
    g->horizontalHeader()->setStretchLastSection(true);
}

// Returns true when the work may go on, and on success leaves name, limit and m_fido matching the
// code. An empty code is accepted: it clears the name and the limit and sets m_fido to 0.
bool frmRischioCliente::validaCliente()
{
    QString codice = ui->txtCliFor->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtRagSociale->clear();
        ui->txtFido->clear();
        m_fido = 0;
        return true;
    }
    if (!IsSoloCifre(codice)) {
        // Text that is not all digits is taken as a search, and an F4 key press is sent to the
        // field to start it. It is queued so that the search begins only after this validation has
        // returned false.
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCliFor, &f4);
        });
        return false;
    }
    codice = FormattaCodice6CifreTesto(codice);
    // The formatted code goes back into the field, because loading and printing read it from there
    // and must use the same form as the lookup.
    ui->txtCliFor->setText(codice);
    const auto c = m_motore.cliente(codice);
    if (!c) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle());
        ui->txtCliFor->selectAll();
        return false;
    }
    ui->txtRagSociale->setText(c->ragioneSociale);
    m_fido = c->fido;
    ui->txtFido->setText(FormattaImporto(Valuta::daDouble(c->fido)));
    return true;
}

void frmRischioCliente::Elabora()
{
    avvisi().cursoreAttesa(true);
    // Checked again even if the toolbar has just done so, because this call also sets m_fido and
    // Stampa comes here directly.
    if (validaCliente())
        CaricaRischioCliente();
    avvisi().cursoreAttesa(false);
}

void frmRischioCliente::CaricaRischioCliente()
{
    QList<VoceRischio> voci;
    const bool trovate = m_motore.carica(Sessione::corrente().IdPostazione, ui->txtCliFor->text().trimmed(), voci);
    // Rounding each item first keeps the total equal to the sum on screen: two items of 10.004
    // show as 10.00 each and total 20.00, whereas rounding only the sum, 20.008, would give 20.01.
    Valuta totale;
    // The total of the figures the grid shows, each rounded once to its two decimals.
    for (const VoceRischio &v : std::as_const(voci))
        totale += ArrotondaValuta(Valuta::daDouble(v.totale), 2);
    m_modello->imposta(voci);
    // Without items the total is 0: the previous customer's figures never stay on screen.
    m_rischio = totale.toDouble();
    ui->txtRischio->setText(FormattaImporto(totale));
    if (!trovate) {
        // The wait cursor is removed before the message waits for the user.
        avvisi().cursoreAttesa(false);
        mostraAvviso(QStringLiteral("Nessun dato da elaborare"), windowTitle());
    }
    // Runs without items too, so that the label is judged on the new total of 0 and not left over
    // from the previous customer.
    AggiornaStatoRischio();
}

void frmRischioCliente::AggiornaStatoRischio()
{
    const StatoRischio s = RischioClienteFinestra::stato(ui->txtCliFor->text(),
                                                         m_fido,
                                                         m_rischio,
                                                         Sessione::corrente().azienda.SimboloValutaConto);
    ui->lblStatoFido->setText(s.testo);
    QPalette p = ui->lblStatoFido->palette();
    // Any state other than red or green takes the window's own text colour. The label's palette
    // would not do as the source, because it may still hold the red or green of an earlier run.
    p.setColor(QPalette::WindowText,
               s.colore == StatoRischio::Colore::Rosso   ? QColor(Qt::red)
               : s.colore == StatoRischio::Colore::Verde ? QColor(0, 192, 0)
                                                         : palette().color(QPalette::WindowText));
    ui->lblStatoFido->setPalette(p);
}

void frmRischioCliente::Stampa()
{
    // The print call takes its texts from the fields and the status label, so they are refreshed
    // first.
    Elabora();
    (void) m_motore.stampa(Sessione::corrente().IdPostazione,
                           ui->txtCliFor->text().trimmed(),
                           ui->txtRagSociale->text(),
                           ui->txtFido->text(),
                           ui->txtRischio->text(),
                           ui->lblStatoFido->text(),
                           window());
}
