/*
 * Lets the user search customer commitments, pick several and hand their rows to the requirements
 * window. Ricerca fills the list and m_trovati in the same order, and Elabora relies on that to
 * get from a selected line to its commitment. The results are stored and premutoOk is set only
 * after all the chosen commitments have been read. The caller reads rows, kinds and description
 * from the dialog after it has closed.
 */
#include "production/frmFabbisognoDaImpegni.h"
#include "ui_frmFabbisognoDaImpegni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "production/ValorizzazioneDiba.h"
#include "production/ui/CampiSelezioneImpegni.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QStyle>

frmFabbisognoDaImpegni::frmFabbisognoDaImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmFabbisognoDaImpegni>())
{
    ui->setupUi(this);
    // List lines are plain text, so a fixed-width font on both the list and the heading is what
    // keeps the columns under their titles.
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->lstRicerca->setFont(fisso);
    ui->lblTestata->setFont(fisso);
    // The heading over the list's characters: past the list's frame and its items' text margin.
    ui->lblTestata->setIndent(
        ui->lstRicerca->frameWidth()
        + ui->lstRicerca->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->lstRicerca) + 1);
    // In this mode a click toggles one line and leaves the others selected, so several commitments
    // can be picked without holding a key.
    ui->lstRicerca->setSelectionMode(QAbstractItemView::MultiSelection);
    campiSelezione().prepara(*m_campi, GestoreCampi::Filtro::SoloLettere);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbStato})
        m_campi->aggiungi(w);
    connect(ui->cmdRicerca, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ricerca();
    });
    connect(ui->cmdSelezionaTutti, &QPushButton::clicked, this, [this] {
        avvisi().cursoreAttesa(true);
        ui->lstRicerca->selectAll();
        avvisi().cursoreAttesa(false);
    });
    // The focused widget is noted before the checks, because validation or a message may move the
    // focus. It is restored only if the dialog is still open, that is when Elabora did not accept.
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        QWidget *attivo = focusWidget();
        if (!m_campi->validaCampoAttivo())
            return;
        Elabora();
        if (isVisible() && attivo)
            attivo->setFocus(Qt::OtherFocusReason);
    });
    // The caller looks at premutoOk and not at the result of exec, so leaving has to reset it.
    connect(ui->mnuEsci, &QAction::triggered, this, [this] {
        premutoOk = false;
        reject();
    });
    // Enter in the list loads the chosen commitments; in a selection field it searches and
    // hands the keys to the list.
    suInvio([this] {
        if (focusWidget() == ui->lstRicerca) {
            Elabora();
            return;
        }
        Ricerca();
        if (ui->lstRicerca->count() > 0) {
            ui->lstRicerca->setFocus(Qt::OtherFocusReason);
            // NoUpdate makes the first line current without selecting it. With a selecting flag
            // the first commitment would be loaded by the next Enter even though the user never
            // chose it.
            ui->lstRicerca->selectionModel()->setCurrentIndex(ui->lstRicerca->model()->index(0, 0),
                                                              QItemSelectionModel::NoUpdate);
        }
    });
    // The combos are filled before adjustSize, so the size is worked out with their contents, and
    // centring comes last because it depends on the final size.
    Init_Controlli();
    adjustSize();
    CentraForm(this);
}

frmFabbisognoDaImpegni::~frmFabbisognoDaImpegni() = default;

// Each entry carries its code as item data, and tipoValorizzazione and tipoScarico return that
// code. The \"Invariato\" entries have an empty code and come first, so they are the starting
// choice. For unloading, \"N\" and \"0\" are different choices: article only and components only.
void frmFabbisognoDaImpegni::Init_Controlli()
{
    ui->cmbStato->clear();
    ui->cmbStato->addItems({QStringLiteral("Inevasi/parz.evasi"), QStringLiteral("Tutti")});
    ui->cmbTipoScarico->clear();
    const std::pair<const char *, const char *> scarichi[] = {{"Invariato", ""},
                                                              {"Articolo e comp.", "S"},
                                                              {"Solo articolo", "N"},
                                                              {"Solo compon.", "0"}};
    for (const auto &[testo, codice] : scarichi)
        ui->cmbTipoScarico->addItem(QString::fromUtf8(testo), QString::fromUtf8(codice));
    ui->cmbTipoValorizzazione->clear();
    const std::pair<const char *, const char *> valori[] = {{"Invariato", ""},
                                                            {"Costo standard", "S"},
                                                            {"Ultimo costo acq.", "U"},
                                                            {"Prezzo medio", "M"}};
    for (const auto &[testo, codice] : valori)
        ui->cmbTipoValorizzazione->addItem(QString::fromUtf8(testo), QString::fromUtf8(codice));
    // The price lists are read from the company database and follow the fixed entries, so their
    // number can differ from one company to another.
    for (const auto &[testo, numero] : ValorizzazioneDiba::VociListini(dbAzienda()))
        ui->cmbTipoValorizzazione->addItem(testo, numero);
    for (QComboBox *c : {ui->cmbStato, ui->cmbTipoScarico, ui->cmbTipoValorizzazione})
        c->setCurrentIndex(0);
}

CampiSelezioneImpegni frmFabbisognoDaImpegni::campiSelezione() const
{
    return CampiSelezioneImpegni::di(*ui);
}

SelezioneImpegni frmFabbisognoDaImpegni::selezione() const
{
    return campiSelezione().selezione();
}

QString frmFabbisognoDaImpegni::tipoValorizzazione() const
{
    return ui->cmbTipoValorizzazione->currentData().toString();
}

QString frmFabbisognoDaImpegni::tipoScarico() const
{
    return ui->cmbTipoScarico->currentData().toString();
}

// List and results are emptied before the query, so after a failed search both are empty and no
// line can refer to an old result. Position 1 of the state combo, \"Tutti\", is passed as true.
void frmFabbisognoDaImpegni::Ricerca()
{
    ui->lstRicerca->clear();
    m_trovati.clear();
    avvisi().cursoreAttesa(true);
    const auto trovati = FabbisognoDaImpegni(dbAzienda()).Ricerca(selezione(), ui->cmbStato->currentIndex() == 1);
    avvisi().cursoreAttesa(false);
    if (!trovati) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore nella lettura degli impegni: ") + dbAzienda().ultimoErrore().descrizione,
                     windowTitle());
        return;
    }
    m_trovati = *trovati;
    for (const auto &i : m_trovati)
        ui->lstRicerca->addItem(i.riga());
}

void frmFabbisognoDaImpegni::Elabora()
{
    QList<ImpegnoFabbisogno> scelti;
    // The line number doubles as the index in m_trovati. Walking the lines in order, and not the
    // selection, gives the rows in list order whatever the order of the clicks.
    for (int r = 0; r < ui->lstRicerca->count(); ++r)
        if (ui->lstRicerca->item(r)->isSelected() && r < m_trovati.size())
            scelti << m_trovati.at(r);
    if (scelti.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare almeno un impegno."), windowTitle());
        return;
    }
    avvisi().cursoreAttesa(true);
    FabbisognoDaImpegni motore(dbAzienda());
    // Rows are gathered in a local list. If the second of three commitments cannot be read, the
    // dialog stays open and m_righe still holds what it had before, not the rows of the first one
    // alone.
    QList<RigaDaImpegno> righe;
    for (const auto &i : scelti) {
        const auto r = motore.CaricaRigheImpegno(i.numero, i.serie);
        if (!r) {
            // The wait cursor is taken off before the message, which waits for the user.
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore nella lettura degli impegni: ") + dbAzienda().ultimoErrore().descrizione,
                         windowTitle());
            return;
        }
        righe << *r;
    }
    avvisi().cursoreAttesa(false);
    m_righe = righe;
    m_descrizione = FabbisognoDaImpegni::DescrizioneCommessa(scelti);
    premutoOk = true;
    accept();
}
