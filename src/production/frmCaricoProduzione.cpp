/*
 * Collects the products made in a grid and posts them with one call to clsODP::CaricoProduzione.
 * The entry fields pass through rigaDaCampi, which checks them, and scriviRiga, which writes a row
 * with the displayed texts and the raw values behind them; prodotti later reads the rows back.
 * Elabora checks the header and the grid, gathers the options, calls the store and then either
 * clears the list or keeps it. Field checks, F4 searches and the F3 and Enter keys are hooked to
 * m_campi in the constructor. The valuation options are read at opening and written at closing.
 */
#include "production/frmCaricoProduzione.h"
#include "ui_frmCaricoProduzione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ValorizzazioneDiba.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

namespace {

// These keys name the stored options and are used by both CaricaOpzioni and SalvaOpzioni. Changing
// a text cuts the window off from the value already saved under it, and the option starts again
// from its default of 0.
const QString ChiaveCaricoValorizzazione = QStringLiteral("Carico da produzione tipo valorizzazione");
const QString ChiaveCaricoScarico = QStringLiteral("Carico da produzione tipo scarico");
const QString ChiaveCaricoCostiSemi = QStringLiteral("Carico da produzione somma costi semilavorati");
const QString ChiaveCaricoUsaCS = QStringLiteral("Carico da produzione usa CS se UCA 0");
const QString ChiaveCaricoSchede = QStringLiteral("Carico da produzione elabora schede lavorazione");

// The order is shared by the header labels, the widths in Init_Griglie and the list built by
// rigaDaCampi, so a new column must be added in the same place in all of them. Colonne stays last
// because its value, 6, is the column count.
enum ColonnaCarico { ColCodice, ColDescrizione, ColUM, ColQuantita, ColValorizzazione, ColScarico, Colonne };

} // namespace

frmCaricoProduzione::frmCaricoProduzione(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmCaricoProduzione>())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmCaricoProduzione"),
                                 QStringLiteral("Carico da produzione"),
                                 contenuto);
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    // The first function checks the field still being edited, so that Elabora does not start from
    // a value that its own check would refuse.
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    registraStrumenti(this, {elabora, aggiungiEsci(m_barra, this)});

    for (QLineEdit *w : {ui->txtDescrizioneCausale0,
                         ui->txtDescrizioneCausale1,
                         ui->txtRagCommesso,
                         ui->txtDescrizioneArticolo,
                         ui->txtUnitaMisura})
        ColoreControlloInattivo(w);

    for (TextBoxDate *d : {ui->txtDataRegistrazione, ui->txtDataDocumento}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // Entering a date field that holds no valid date fills in today's, so a plain pass through
        // the field is enough for the usual case. A valid date is left alone.
        m_campi->alFocus(d, [d] {
            if (!d->data().isValid())
                d->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        });
        m_campi->validazione(d, [this, d] { return validaDate(d); });
    }
    m_campi->aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    // The series is put in upper case on validation and is never refused, so "a" becomes "A"
    // before Elabora reads it.
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    for (QLineEdit *c : {ui->txtCodiceCausale0, ui->txtCodiceCausale1, ui->txtCodCommesso, ui->txtCodiceArticolo})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCodiceCausale0,
                         [this] { return validaCausale(ui->txtCodiceCausale0, ui->txtDescrizioneCausale0); });
    m_campi->validazione(ui->txtCodiceCausale1,
                         [this] { return validaCausale(ui->txtCodiceCausale1, ui->txtDescrizioneCausale1); });
    CollegaDepositiProduzione(*m_campi, this, depositi(), true);
    m_campi->validazione(ui->txtCodCommesso, [this] { return validaCommesso(); });
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaArticolo(); });
    ui->txtQuantità->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    m_campi->aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->chkCostiSemi,
                                                       ui->chkUsaCostoStandardSeUCA0,
                                                       ui->chkIncludiSchedeLav,
                                                       ui->cmbTipoValorizzazione,
                                                       ui->cmbTipoScarico})
        m_campi->aggiungi(w);

    // Both reason fields share one search. The lambda captures nothing and receives the typed text
    // as an argument, so it does not depend on the loop variable.
    for (QLineEdit *c : {ui->txtCodiceCausale0, ui->txtCodiceCausale1})
        CollegaF4(*m_campi, c, [](clsRicerca &r, const QString &t) {
            return r.F4CauMag(t, dbAzienda().parametri(), QString());
        });
    CollegaF4(*m_campi, ui->txtCodCommesso, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, dbAzienda().parametri(), QString());
    });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Diba(t, dbAzienda().parametri(), QString());
    });
    CollegaEtichettaF4(ui->lblCausaleC, ui->txtCodiceCausale0);
    CollegaEtichettaF4(ui->lblCausaleS, ui->txtCodiceCausale1);
    CollegaEtichettaF4(ui->lblCommesso, ui->txtCodCommesso);
    CollegaEtichettaF4(ui->lblCodiceArticolo, ui->txtCodiceArticolo);

    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *attivo = m_campi->campoAttivo();
        // F3 opens the window that maintains the record behind the active field. DepositiDaF3
        // answers true when it has dealt with a depot field; for a field with no such window the
        // handler returns false and leaves the key unhandled.
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
            if (attivo == ui->txtCodiceCausale0 || attivo == ui->txtCodiceCausale1)
                RegistroFinestre::eseguiComando(QStringLiteral("mnuCausaliMagazzino"));
            else if (DepositiDaF3(this, attivo, depositi()))
                return true;
            else if (attivo == ui->txtCodCommesso)
                ApriFinestraCollegata(QStringLiteral("frmAnagraficheComuni"),
                                      this,
                                      ui->txtCodCommesso,
                                      QStringLiteral("txtRagioneSociale"),
                                      QStringLiteral("txtCodiceAnagrafico"));
            else if (attivo == ui->txtCodiceArticolo)
                ApriFinestraCollegata(QStringLiteral("frmDistinteBasi"),
                                      this,
                                      ui->txtCodiceArticolo,
                                      QStringLiteral("txtDataCreazione"),
                                      QStringLiteral("txtCodiceDistinta"));
            else
                return false;
            return true;
        }
        // Enter runs the load from any field; a focused row button or the grid keeps its own.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier
            && !qobject_cast<QAbstractButton *>(focusWidget()) && focusWidget() != ui->vsMovimenti) {
            // A failed check stops the load, yet the key still counts as handled, so Enter has no
            // second effect on the field.
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisciRiga(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { variaRiga(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancellaRiga(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this] { riprendiRiga(); });

    // The combos must be filled before CaricaOpzioni, which checks each saved position against the
    // number of entries.
    Init_Combo();
    Init_Griglie();
    Carica_Parametri_Predefiniti();
    CaricaOpzioni();
}

// Defined where the Ui class is complete, as the unique_ptr needs the full type to delete the
// form.
frmCaricoProduzione::~frmCaricoProduzione() = default;

CampiDepositiProduzione frmCaricoProduzione::depositi() const
{
    return CampiDepositiProduzione::di(*ui);
}

void frmCaricoProduzione::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown more than once, for example after being hidden. Only the first time
    // sets the size and the focus, so later ones leave the user's place alone.
    if (m_aperta)
        return;
    m_aperta = true;
    // A zero timer runs the lambda once control is back in the event loop, after the show event
    // has been dealt with. Passing this as the context object drops the call if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->txtDataRegistrazione->setFocus(Qt::OtherFocusReason);
    });
}

void frmCaricoProduzione::closeEvent(QCloseEvent *e)
{
    // The options are saved at closing and not after a load, so a choice changed in between is
    // stored only when the window closes.
    SalvaOpzioni();
    avvisi().barraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

void frmCaricoProduzione::Init_Combo()
{
    RiempiCombiForzatura(ui->cmbTipoValorizzazione, ui->cmbTipoScarico);
}

void frmCaricoProduzione::Init_Griglie()
{
    QTableWidget *g = ui->vsMovimenti;
    // QTableWidget::clear also removes the header items, and labels are set only for columns that
    // exist. The column count therefore has to come before the labels.
    g->clear();
    g->setColumnCount(Colonne);
    g->setRowCount(0);
    g->setHorizontalHeaderLabels({QStringLiteral("Codice P.F."),
                                  QStringLiteral("Descrizione"),
                                  QStringLiteral("UM"),
                                  QStringLiteral("Quantità"),
                                  QStringLiteral("T.Val."),
                                  QStringLiteral("T.Sca.")});
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    g->verticalHeader()->hide();
    // One width in twips per column, in the order of ColonnaCarico. The last one is only a
    // starting value, because the last section stretches to fill the grid.
    const int larghezze[] = {1700, 3800, 400, 1700, 1000, 1000};
    for (int c = 0; c < Colonne; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 10);
    g->horizontalHeader()->setStretchLastSection(true);
}

void frmCaricoProduzione::Carica_Parametri_Predefiniti()
{
    // Puts the default load and unload reasons in their fields. It runs at opening and again after
    // each successful load, so reasons typed by hand last for one load only.
    const auto [carico, scarico] = CausaliProduzionePredefinite();
    ui->txtCodiceCausale0->setText(carico);
    ui->txtCodiceCausale1->setText(scarico);
    (void) validaCausale(ui->txtCodiceCausale0, ui->txtDescrizioneCausale0);
    (void) validaCausale(ui->txtCodiceCausale1, ui->txtDescrizioneCausale1);
    // This comes last, when both codes are in place and their descriptions have been looked up, so
    // that the accepted values are the defaults and not what the fields held before.
    m_campi->accettaValori();
}

void frmCaricoProduzione::Azzera_Campi()
{
    // Only the rows go; the columns and their labels stay, so Init_Griglie need not run again.
    ui->vsMovimenti->setRowCount(0);
}

void frmCaricoProduzione::Azzera_Campi_Inserimento()
{
    // Clears what belongs to one product. The two kind combos keep their choice, so several
    // products can be entered in a row with the same valuation and unload kind.
    ui->txtCodiceArticolo->clear();
    ui->txtDescrizioneArticolo->clear();
    ui->txtQuantità->setText(QString());
    ui->txtUnitaMisura->clear();
}

void frmCaricoProduzione::CaricaOpzioni()
{
    // A position no longer offered (a price list removed since) goes back to "Invariato".
    const auto posizione = [](QComboBox *c, const QString &chiave) {
        // Text that is not a number becomes 0 through toInt, and a position past the end is
        // brought back to 0 too: a saved "4" in a list of 3 fails 4 < 3 and selects the first
        // entry.
        const int p = LeggiRiferimento(chiave, QStringLiteral("0")).toInt();
        c->setCurrentIndex(p >= 0 && p < c->count() ? p : 0);
    };
    posizione(ui->cmbTipoValorizzazione, ChiaveCaricoValorizzazione);
    posizione(ui->cmbTipoScarico, ChiaveCaricoScarico);
    const auto spunta = [](QCheckBox *c, const QString &chiave) {
        // Only "1" ticks the box, spaces around it ignored; any other stored text, like a missing
        // one, leaves it clear.
        c->setChecked(LeggiRiferimento(chiave, QStringLiteral("0")).trimmed() == QLatin1String("1"));
    };
    spunta(ui->chkCostiSemi, ChiaveCaricoCostiSemi);
    spunta(ui->chkUsaCostoStandardSeUCA0, ChiaveCaricoUsaCS);
    spunta(ui->chkIncludiSchedeLav, ChiaveCaricoSchede);
}

void frmCaricoProduzione::SalvaOpzioni()
{
    // Writes the same "1" and "0" that the spunta lambda in CaricaOpzioni compares against, so the
    // two must change together.
    const auto bit = [](const QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    (void) ScriviRiferimento(ChiaveCaricoValorizzazione, QString::number(ui->cmbTipoValorizzazione->currentIndex()));
    (void) ScriviRiferimento(ChiaveCaricoScarico, QString::number(ui->cmbTipoScarico->currentIndex()));
    (void) ScriviRiferimento(ChiaveCaricoCostiSemi, bit(ui->chkCostiSemi));
    (void) ScriviRiferimento(ChiaveCaricoUsaCS, bit(ui->chkUsaCostoStandardSeUCA0));
    (void) ScriviRiferimento(ChiaveCaricoSchede, bit(ui->chkIncludiSchedeLav));
}

bool frmCaricoProduzione::validaCausale(QLineEdit *codice, QLineEdit *descrizione)
{
    return ValidaCausaleProduzione(codice, descrizione, windowTitle());
}

bool frmCaricoProduzione::validaCommesso()
{
    return ValidaCommessoProduzione(ui->txtCodCommesso, ui->txtRagCommesso, windowTitle());
}

bool frmCaricoProduzione::validaArticolo()
{
    // While a search is in progress the field may hold an unfinished code, so it is accepted
    // unchecked and no message gets in the way of the search.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // The conversion works on the field itself, so the code must be read after it and not before.
    ConvertiBarcodeCampo(ui->txtCodiceArticolo);
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    // An empty code is valid here so that the user can leave the field. The code becomes mandatory
    // only in rigaDaCampi, when a row is added or changed.
    if (codice.isEmpty()) {
        ui->txtDescrizioneArticolo->clear();
        ui->txtUnitaMisura->clear();
        return true;
    }
    if (!EsisteArticolo(dbAzienda(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle() + QStringLiteral(" - Codice articolo"));
        return false;
    }
    // Description and unit are looked up only once the code is known to exist, so a refused code
    // does not replace the ones on screen.
    ui->txtDescrizioneArticolo->setText(GetDescrizioneArticolo(dbAzienda(), codice));
    ui->txtDescrizioneArticolo->setCursorPosition(0); // a long description shows from its start
    ui->txtUnitaMisura->setText(GetUnitaMisura(dbAzienda(), codice));
    return true;
}

bool frmCaricoProduzione::validaDate(QWidget *campo)
{
    // Both dates go in along with the field being left, because the shared check needs the pair as
    // well as the field it is called for.
    return ValidaDateProduzione(ui->txtDataRegistrazione, ui->txtDataDocumento, campo, windowTitle());
}

std::optional<QStringList> frmCaricoProduzione::rigaDaCampi()
{
    // The upper-case copy serves only the tests below. The row gets the code as typed, apart from
    // the outer spaces.
    const QString codice = ui->txtCodiceArticolo->text().trimmed().toUpper();
    if (codice.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    // These three codes cannot be produced, and upper-casing catches "-d" as well as "-D". The
    // refusal is a beep with no message, and the fields keep their content.
    if (codice == QLatin1String("-D") || codice == QLatin1String("-M") || codice == QLatin1String("-F")) {
        avvisi().beep();
        return std::nullopt;
    }
    const double quantita = NumNullToZero(ui->txtQuantità->Text());
    // A product with no quantity would load nothing, so zero is refused and the focus goes to the
    // field to fill in.
    if (quantita == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Introdurre la quantità da produrre."), windowTitle());
        ui->txtQuantità->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    const QString typed = ui->txtCodiceArticolo->text().trimmed();
    // The texts follow the order of ColonnaCarico, since scriviRiga puts entry c in column c.
    // Description and unit are looked up again from the code and not copied from the fields, so
    // they match the code even if the fields are out of date.
    return QStringList{typed,
                       GetDescrizioneArticolo(dbAzienda(), typed),
                       GetUnitaMisura(dbAzienda(), typed),
                       FormattaQuantita(quantita),
                       ui->cmbTipoValorizzazione->currentText(),
                       ui->cmbTipoScarico->currentText()};
}

// The row keeps the quantity as a number and each kind's code beside its text: the row's own
// choice decides at the load, not the combos' current one.
void frmCaricoProduzione::scriviRiga(int riga, const QStringList &testi)
{
    QTableWidget *g = ui->vsMovimenti;
    for (int c = 0; c < Colonne; ++c) {
        // The grid takes ownership of each item and deletes the one it replaces, so the same code
        // serves new rows and changed ones. QStringList::value gives an empty text if the list is
        // short.
        auto *i = new QTableWidgetItem(testi.value(c));
        const Qt::Alignment a = c == ColQuantita ? Qt::AlignRight : c == ColUM ? Qt::AlignHCenter : Qt::AlignLeft;
        i->setTextAlignment(a | Qt::AlignVCenter);
        g->setItem(riga, c, i);
    }
    // These values come from the entry fields and not from testi, so the fields must still hold
    // the product when this method runs; callers clear them only afterwards. Keeping the number
    // spares prodotti from parsing the formatted text.
    g->item(riga, ColQuantita)->setData(Qt::UserRole, NumNullToZero(ui->txtQuantità->Text()));
    g->item(riga, ColValorizzazione)->setData(Qt::UserRole, ui->cmbTipoValorizzazione->currentData());
    g->item(riga, ColScarico)->setData(Qt::UserRole, ui->cmbTipoScarico->currentData());
}

int frmCaricoProduzione::primaSelezionata() const
{
    // Takes the lowest top row of all the selected ranges, as their order is not relied on: ranges
    // 4-5 and 2-2 give 2. With nothing selected the result stays -1.
    int r = -1;
    for (const QTableWidgetSelectionRange &s : ui->vsMovimenti->selectedRanges())
        r = r < 0 ? s.topRow() : qMin(r, s.topRow());
    return r;
}

void frmCaricoProduzione::inserisciRiga()
{
    const auto testi = rigaDaCampi();
    if (!testi)
        return;
    QTableWidget *g = ui->vsMovimenti;
    const int r = primaSelezionata();
    // A new row goes above the first selected one, unless that is the last row or nothing is
    // selected, when it goes to the end. With 3 rows, selecting row 1 inserts at 1 and pushes the
    // old row down to 2; selecting row 2 fails 2 < 2 and appends at 3.
    const int riga = r >= 0 && r < g->rowCount() - 1 ? r : g->rowCount();
    g->insertRow(riga);
    scriviRiga(riga, *testi);
    // The old selection is dropped first so that only the new row stays selected. As that row is
    // then the last one after an append, the next insertion appends again and products keep the
    // order of entry.
    g->clearSelection();
    g->setCurrentCell(riga, 0);
    g->selectRow(riga);
    Azzera_Campi_Inserimento();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

void frmCaricoProduzione::variaRiga()
{
    // The fields are checked before the selection, so a missing code is reported even when no row
    // is selected.
    const auto testi = rigaDaCampi();
    if (!testi)
        return;
    QTableWidget *g = ui->vsMovimenti;
    const int r = primaSelezionata();
    if (r < 0) {
        avvisi().beep();
        return;
    }
    // Overwrites the first selected row in place, raw values included. The fields are cleared only
    // after this, since scriviRiga still reads them.
    scriviRiga(r, *testi);
    Azzera_Campi_Inserimento();
    g->clearSelection();
    g->setCurrentCell(r, 0);
    g->selectRow(r);
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

void frmCaricoProduzione::cancellaRiga()
{
    QTableWidget *g = ui->vsMovimenti;
    const int r = primaSelezionata();
    // Removes one row per click, the first of the selection. If some selected rows remain, the
    // first of them is selected for the next click. With no selection the last row goes, and an
    // empty grid is left alone.
    if (r >= 0) {
        g->removeRow(r);
        const int s = primaSelezionata();
        if (s >= 0)
            g->selectRow(s);
    } else if (g->rowCount() > 0)
        g->removeRow(g->rowCount() - 1);
}

void frmCaricoProduzione::riprendiRiga()
{
    QTableWidget *g = ui->vsMovimenti;
    const int r = g->currentRow();
    // The current cell can outlive the selection, so a row is taken back only when something is
    // selected as well.
    if (r < 0 || primaSelezionata() < 0) {
        avvisi().beep();
        return;
    }
    // The row is copied to the entry fields and stays in the grid as it was; variaRiga is what
    // writes the changes back.
    ui->txtCodiceArticolo->setText(g->item(r, ColCodice)->text());
    ui->txtDescrizioneArticolo->setText(g->item(r, ColDescrizione)->text());
    ui->txtDescrizioneArticolo->setCursorPosition(0);
    // The quantity comes from the stored number and is formatted afresh, which avoids reading back
    // the displayed text.
    ui->txtQuantità->setText(FormattaQuantita(g->item(r, ColQuantita)->data(Qt::UserRole).toDouble()));
    // The kinds are set by their text. On a combo that is not editable, a text missing from the
    // list leaves the current choice as it is.
    ui->cmbTipoValorizzazione->setCurrentText(g->item(r, ColValorizzazione)->text());
    ui->cmbTipoScarico->setCurrentText(g->item(r, ColScarico)->text());
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

QList<ProdottoDaCaricare> frmCaricoProduzione::prodotti() const
{
    QList<ProdottoDaCaricare> p;
    const QTableWidget *g = ui->vsMovimenti;
    for (int r = 0; r < g->rowCount(); ++r) {
        ProdottoDaCaricare d;
        // Every item read here exists because scriviRiga fills all the columns right after a row
        // is inserted. A row added any other way would need the same items and the same UserRole
        // values.
        d.codice = g->item(r, ColCodice)->text();
        d.quantita = g->item(r, ColQuantita)->data(Qt::UserRole).toDouble();
        d.tipoValorizzazione = g->item(r, ColValorizzazione)->data(Qt::UserRole).toString();
        d.tipoScarico = g->item(r, ColScarico)->data(Qt::UserRole).toString();
        p << d;
    }
    return p;
}

void frmCaricoProduzione::Elabora()
{
    // Reports one missing entry and moves the focus to it. The lambda returns nothing, which is
    // what lets the checks below leave Elabora with a single return statement.
    const auto manca = [this](QWidget *campo, const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
    };
    const QString obbligatorio = QStringLiteral("Campo obbligatorio.");
    // The checks stop at the first gap, in the order load reason, unload reason, finished goods
    // depot, components depot, then the grid. The commission, the series and the document number
    // may stay empty.
    if (ui->txtCodiceCausale0->text().trimmed().isEmpty())
        return manca(ui->txtCodiceCausale0, obbligatorio);
    if (ui->txtCodiceCausale1->text().trimmed().isEmpty())
        return manca(ui->txtCodiceCausale1, obbligatorio);
    if (ui->txtDepositoPF->text().trimmed().isEmpty())
        return manca(ui->txtDepositoPF, obbligatorio);
    if (ui->txtDepositoC->text().trimmed().isEmpty())
        return manca(ui->txtDepositoC, obbligatorio);
    if (ui->vsMovimenti->rowCount() == 0)
        return manca(ui->txtCodiceArticolo, QStringLiteral("Indicare almeno un codice diba da produrre."));

    OpzioniCaricoProduzione o;
    o.numeroDocumento = ui->txtNumeroDocumento->text().trimmed();
    o.serie = ui->txtSerie->text().trimmed();
    o.dataDocumento = ui->txtDataDocumento->data();
    o.dataRegistrazione = ui->txtDataRegistrazione->data();
    o.causaleCarico = ui->txtCodiceCausale0->text().trimmed();
    o.causaleScarico = ui->txtCodiceCausale1->text().trimmed();
    o.depositoProdottiFiniti = ui->txtDepositoPF->text().trimmed();
    o.depositoComponenti = ui->txtDepositoC->text().trimmed();
    o.commesso = ui->txtCodCommesso->text().trimmed();
    o.includiCostiSemilavorati = ui->chkCostiSemi->isChecked();
    o.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    o.includiSchedeLavorazione = ui->chkIncludiSchedeLav->isChecked();

    avvisi().cursoreAttesa(true);
    // Reading row 0 relies on the check above that the grid has at least one row. Only the first
    // product is named, whatever the length of the list.
    avvisi().barraStato(QStringLiteral("Esplosione distinta: ") + ui->vsMovimenti->item(0, ColCodice)->text());
    // The store lives for this one call and receives the whole list at once, so the outcome covers
    // all the products together.
    clsODP store(dbAzienda());
    const EsitoProduzione e = store.CaricoProduzione(prodotti(), o);
    avvisi().barraStato(QString());
    // The wait cursor goes off before either message opens, since both outcomes wait for the user.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    if (!e.fatto()) {
        // Nothing was written: the list stays for another try.
        mostraAvviso(e.messaggio.isEmpty() ? QStringLiteral("Carico da produzione non riuscito: nessun movimento è "
                                                            "stato registrato.")
                                           : e.messaggio,
                     windowTitle());
        return;
    }
    mostraInformazione(QStringLiteral(
                           "Operazione completata con successo, registrati n. %1 movimenti di carico e n. %2 "
                           "movimenti di scarico.\r\nLa prima registrazione creata è la numero %3")
                           .arg(e.righeCarico)
                           .arg(e.righeScarico)
                           .arg(e.primoMovimento),
                       QStringLiteral("Versamento produzione"));
    // The rows go and the default reasons come back, while the dates, document number, depots and
    // commission stay as typed, ready for a further load with the same header.
    Azzera_Campi();
    Carica_Parametri_Predefiniti();
    ui->txtDataRegistrazione->setFocus(Qt::OtherFocusReason);
}
