/*
 * Shows the deferred-invoicing plan as a grid of DDT rows, lets the user tick some of them and
 * settle the invoice number and series, then rewrites the plan from that choice. The form fields
 * are filled by imposta and the grid by CaricaFattureGenerate, which reads the stored plan. The
 * ticks live only in the model's rows, and clicks, the space bar and the toolbar all change them
 * through the model. Ok passes those rows and the typed fields to RinumeraSelezioneDDT and closes
 * the dialog only once the new plan is written.
 */
#include "documents/frmSelezionaDDT.h"
#include "ui_frmSelezionaDDT.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/PianiGenerazione.h"
#include "documents/ui/GrigliaColonne.h"
#include "rules/SerieDocumenti.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>

namespace selezione_ddt {

DatabaseAzienda &dbSelezione()
{
    return Sessione::corrente().database();
}

// The position in this table is the column number that ModelloSelezioneDDT::data switches on:
// "Num.DDT" is entry 4 and case 4 returns numeroDDT. An entry inserted in the middle therefore
// needs the later cases shifted as well.
const ColonnaGriglia Colonne[] = {
    {"Selezione", 750, false},
    {"N.Fat.Provv.", 1050, false},
    {"Ser.Fat.", 650, false},
    {"Data.Fat.", 900, false},
    {"Num.DDT", 750, false},
    {"Ser.DDT", 650, false},
    {"Data DDT", 900, false},
    {"Caus.", 650, false},
    {"Des.Causale", 1500, true},
    {"Cod.Cli", 650, false},
    {"Ragione sociale", 2100, true},
    {"Cod.Rec.", 700, false},
    {"Des. recapito", 1000, true},
    {"Cod.Des.", 700, false},
    {"Des. destinaz.", 1000, true},
};

} // namespace selezione_ddt

using namespace selezione_ddt;

// The plan's DDT, column 0 the tick.
class ModelloSelezioneDDT final : public ModelloGriglia<RigaSelezioneDDT>
{
public:
    explicit ModelloSelezioneDDT(QObject *parent)
        : ModelloGriglia(Colonne, parent)
    {}

    // Column 0 answers the check state and nothing else, so it shows a bare tick box. The other
    // columns answer alignment and text, and an empty QVariant for the remaining roles leaves the
    // view its defaults.
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        // An invalid index has row -1, which must not reach m_righe.at.
        if (!i.isValid())
            return {};
        const RigaSelezioneDDT &r = m_righe.at(i.row());
        if (i.column() == 0)
            return ruolo == Qt::CheckStateRole ? QVariant(r.scelta ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (ruolo == Qt::TextAlignmentRole)
            return allineamento(i.column());
        if (ruolo != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 1:
            return r.numeroFattura;
        case 2:
            return r.serieFattura;
        case 3:
            return r.dataFattura;
        case 4:
            return r.numeroDDT;
        case 5:
            return r.serieDDT;
        case 6:
            return r.dataDDT;
        case 7:
            return r.causale;
        case 8:
            return r.descrizioneCausale;
        case 9:
            return r.ddt.controparte;
        case 10:
            return r.ddt.ragioneSociale;
        case 11:
            return r.ddt.codiceRecapito;
        case 12:
            return r.ddt.descrizioneRecapito;
        case 13:
            return r.ddt.codiceDestinazione;
        case 14:
            return r.ddt.descrizioneDestinazione;
        // Column 0 has returned before the switch, so this is left for a number past 14.
        default:
            return {};
        }
    }

    // Changes the row in place and announces just the check state of column 0, for example index
    // (3, 0) for row 3. Without the signal the view would keep drawing the old tick. The row must
    // exist, as it is not checked here.
    void imposta(int riga, bool scelta)
    {
        m_righe[riga].scelta = scelta;
        emit dataChanged(index(riga, 0), index(riga, 0), {Qt::CheckStateRole});
    }
    // Goes through imposta so that the view is told of the change too.
    void inverti(int riga) { imposta(riga, !m_righe.at(riga).scelta); }
};

frmSelezionaDDT::frmSelezionaDDT(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmSelezionaDDT>())
    , m_modello(new ModelloSelezioneDDT(this))
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "emblem-ok-symbolic");
    QAction *chiudi = aggiungiStrumento(m_barra, "mnuChiudi", QStringLiteral("&Chiudi"), "application-exit-symbolic");
    QAction *tutto = aggiungiStrumento(m_barra,
                                       "mnuSelezionaTutto",
                                       QStringLiteral("&Seleziona tutto"),
                                       "edit-select-all");
    QAction *niente = aggiungiStrumento(m_barra,
                                        "mnuDeselezionaTutto",
                                        QStringLiteral("&Deseleziona tutto"),
                                        "edit-clear");
    // The layout keeps the strip above its contents for the bar, so the form needs no room of its
    // own for it. The layout must exist by now, hence setupUi first.
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // A click on the toolbar need not take the focus from the field being edited, so that field is
    // validated here before its value is used.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(chiudi, &QAction::triggered, this, &QDialog::reject);
    connect(tutto, &QAction::triggered, this, [this] { SelezionaTutto(); });
    connect(niente, &QAction::triggered, this, [this] { DeselezionaTutto(); });

    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerieDoc);
    m_campi->aggiungi(ui->txtCompetenzaIVA, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtCompetenzaIVA, [this] { return VerificaDataCampo(ui->txtCompetenzaIVA); });
    // The number depends on the series, so each change of the series text replaces the number,
    // even one typed by hand. The setText calls in the series handlers below set this off as well:
    // turning "a" into "A" looks the number up again.
    connect(ui->txtSerieDoc, &QLineEdit::textChanged, this, [this] {
        ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc(ui->txtSerieDoc->text())));
    });
    // Entering an empty series field proposes the series mask given to imposta, expanded with the
    // document date. A series already there is only trimmed.
    m_campi->alFocus(ui->txtSerieDoc, [this] {
        ui->txtSerieDoc->setText(ui->txtSerieDoc->text().trimmed());
        if (ui->txtSerieDoc->text().isEmpty())
            ui->txtSerieDoc->setText(EspandiMascheraNumero(m_serieProposta, ui->txtDataDoc->Text()));
    });
    m_campi->validazione(ui->txtSerieDoc, [this] {
        ui->txtSerieDoc->setText(ui->txtSerieDoc->text().toUpper());
        return true;
    });
    // A number that was blanked out is proposed again when the field gets the focus; one already
    // present is kept.
    m_campi->alFocus(ui->txtNumeroDoc, [this] {
        if (ui->txtNumeroDoc->text().trimmed().isEmpty())
            ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc(ui->txtSerieDoc->text())));
    });
    // The typed number is replaced by the one NumeroFatturaLibero returns for it and the series.
    // Text that is not a number, or is empty, goes in as 0. The field is never refused.
    m_campi->validazione(ui->txtNumeroDoc, [this] {
        ui->txtNumeroDoc->setText(QString::number(NumeroFatturaLibero(dbSelezione(),
                                                                      ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                                                      ui->txtSerieDoc->text().trimmed())));
        return true;
    });
    // A click anywhere on a data row ticks or unticks it; the space bar does the same from the keyboard.
    ui->vsMovimenti->viewport()->installEventFilter(this);
    // Mouse presses arrive at the viewport but key presses at the table itself, so both need the
    // filter.
    ui->vsMovimenti->installEventFilter(this);
    suEsc([this] { reject(); });
    Init_Griglie();
    resize(daTwips(13500), daTwips(7800));
    CentraForm(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
frmSelezionaDDT::~frmSelezionaDDT() = default;

QTableView *frmSelezionaDDT::griglia() const
{
    return ui->vsMovimenti;
}

QAction *frmSelezionaDDT::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// A click is passed on after the tick changes, so the table still moves its current cell. The
// space bar is consumed.
bool frmSelezionaDDT::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->vsMovimenti->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // The press was delivered to the viewport, so its position is already in the coordinates
        // indexAt expects. A click below the last row gives an invalid index and changes nothing.
        const QModelIndex i = ui->vsMovimenti->indexAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && i.isValid())
            m_modello->inverti(i.row());
    } else if (o == ui->vsMovimenti && e->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        if (const QModelIndex i = ui->vsMovimenti->currentIndex(); i.isValid())
            m_modello->inverti(i.row());
        // Consumed even with no current row, so the table does not act on the space bar as well.
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}

void frmSelezionaDDT::Init_Griglie()
{
    preparaGrigliaColonne(this, ui->vsMovimenti, m_modello, Colonne);
}

// Fills the form before the dialog is used; the grid is loaded separately by
// CaricaFattureGenerate.
void frmSelezionaDDT::imposta(const QString &causale,
                              const QString &descrizioneCausale,
                              const QString &serieProposta,
                              const QString &data,
                              const QString &serie,
                              const QString &competenza)
{
    ui->txtCodiceCausale->setText(causale);
    ui->txtDescrizioneCausale->setText(descrizioneCausale);
    m_serieProposta = serieProposta;
    ui->txtDataDoc->setText(data);
    ui->txtSerieDoc->setText(serie);
    // Setting the series above triggers the lookup only if the text changed. An empty series in a
    // new dialog emits no signal, so the number is set explicitly.
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc(serie)));
    ui->txtCompetenzaIVA->setText(competenza);
    // Comes last so that it finds the final values in the fields.
    m_campi->accettaValori();
}

// Trims the series first, so "A" and " A " lead to the same lookup.
qint64 frmSelezionaDDT::Trova_numero_doc(const QString &serie)
{
    return TrovaNumeroFattura(dbSelezione(), serie.trimmed());
}

void frmSelezionaDDT::CaricaFattureGenerate()
{
    const auto piano = LeggiPiano(CartellaPiani(dbSelezione(), Sessione::corrente().CodiceAziendaAttiva),
                                  TipoPiano::FatturaDifferita);
    // With no plan to read the grid is loaded with an empty list, which also drops rows from an
    // earlier load.
    m_modello->carica(piano ? CaricaRigheSelezioneDDT(dbSelezione(), *piano) : QList<RigaSelezioneDDT>{});
    // Gives the space bar a row to act on at once; an empty grid has no cell to select.
    if (m_modello->rowCount() > 0)
        ui->vsMovimenti->setCurrentIndex(m_modello->index(0, 1));
}

void frmSelezionaDDT::SelezionaTutto()
{
    for (int r = 0; r < m_modello->rowCount(); ++r)
        m_modello->imposta(r, true);
}

void frmSelezionaDDT::DeselezionaTutto()
{
    for (int r = 0; r < m_modello->rowCount(); ++r)
        m_modello->imposta(r, false);
}

// Each exit before accept leaves the dialog open with the ticks as they were, so the user can
// correct the choice and try again.
void frmSelezionaDDT::Ok()
{
    const auto &righe = m_modello->righe();
    if (std::none_of(righe.begin(), righe.end(), [](const RigaSelezioneDDT &r) { return r.scelta; })) {
        // The answer is ignored, since there is nothing to decide: the message only informs.
        avvisi().beep();
        (void) avvisi().domanda(QStringLiteral("Impossibile proseguire, selezionare almeno un DDT."),
                                windowTitle(),
                                Avvisi::Pulsanti::OkAnnulla,
                                Avvisi::Icona::Informazione,
                                Avvisi::Risposta::Ok);
        return;
    }
    // The whole list goes in, unticked rows included; each row carries its own tick in scelta.
    const QList<QStringList> piano = RinumeraSelezioneDDT(dbSelezione(),
                                                          righe,
                                                          ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                                          ui->txtSerieDoc->text(),
                                                          ui->txtCompetenzaIVA->Text());
    // The rewritten plan goes to the same folder and plan type that CaricaFattureGenerate reads.
    // If the write fails, premutoOk stays false.
    if (!ScriviPiano(CartellaPiani(dbSelezione(), Sessione::corrente().CodiceAziendaAttiva),
                     TipoPiano::FatturaDifferita,
                     piano))
        return;
    // Set before accept, because whoever is waiting for the dialog may read premutoOk as soon as
    // it closes.
    m_premutoOk = true;
    accept();
}
