/*
 * Edits parametric print layouts: one is chosen in a combo box, its fields and graphics fill two
 * lists, and a page preview shows the result. Changes go to the archive through m_gestione or the
 * database functions, and Anteprima() then redraws from there. Rows carry their archive counter in
 * Qt::UserRole, which ties list, preview and archive together. m_caricamento silences the list and
 * combo handlers while code changes them, and m_listaCorrente records which list the move pad acts
 * on. Preview clicks select an element, or supply points to an editor that called
 * avviaSelezionePunti().
 */
#include "printing/frmStampeParametriche.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/EscChiude.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/frmStampeParametricheComando.h"
#include "printing/frmStampeParametricheDuplica.h"
#include "printing/frmStampeParametricheStampa.h"
#include "printing/modStampeParametriche.h"
#include "printing/ui/StampaSuStampante.h"
#include "printing/ui/VistaPagine.h"
#include "ui_frmStampeParametriche.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

namespace {

const QString ChiaveUltima = QStringLiteral("Stampe parametriche/Nome ultima stampa");

// QSettings cannot be copied; the temporary is built directly in the caller's variable, so the
// function must keep returning it unnamed.
QSettings impostazioniUtente()
{
    return QSettings(QSettings::NativeFormat,
                     QSettings::UserScope,
                     QStringLiteral("Corvella"),
                     QStringLiteral("Corvella"));
}

// The move pad: up, right, down, left by 0.5, 1 and 10 mm.
constexpr double PassiX[12] = {0, 0.5, 0, -0.5, 0, 1, 0, -1, 0, 10, 0, -10};
// Read in pairs with PassiX, Y growing downwards: index 5 is (1, 0), 1 mm to the right, and index
// 8 is (0, -10), 10 mm up. The index is the number in the button's name, so both tables must keep
// the order of the cmdSposta_ buttons.
constexpr double PassiY[12] = {-0.5, 0, 0.5, 0, -1, 0, 1, 0, -10, 0, 10, 0};

// Backup, existence check and restore must all be given this same value, or
// cmdAnnullaModifiche_Click() would look for a backup under another key.
QString postazione()
{
    return Sessione::corrente().IdPostazione;
}

void coloraMarcatore(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace

// Takes the database from the current session, so a session must be in place before the window is
// created.
frmStampeParametriche::frmStampeParametriche(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmStampeParametriche>())
    , m_gestione(std::make_unique<GestioneStampeParametriche>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    // Closing the window deletes it: it has to be created with new, and callers must not keep a
    // plain pointer past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->cmbZoom->addItems({QStringLiteral("500"),
                           QStringLiteral("200"),
                           QStringLiteral("150"),
                           QStringLiteral("100"),
                           QStringLiteral("75"),
                           QStringLiteral("50"),
                           QStringLiteral("25"),
                           QStringLiteral("10"),
                           QStringLiteral("Larghezza"),
                           QStringLiteral("Pagina intera"),
                           QStringLiteral("Due pagine")});
    // No entry is preselected, because AggiornaControlli() writes the zoom actually in use into
    // the edit field.
    ui->cmbZoom->setCurrentIndex(-1);
    ui->vsAnteprima->impostaClicSuPagina(true);
    ui->vsAnteprima->impostaDocumento(&m_superficie.documento());
    // These filters bring the Delete key from the preview, and mouse presses from the two panels,
    // to eventFilter().
    ui->vsAnteprima->installEventFilter(this);
    ui->picVariabili->installEventFilter(this);
    ui->picGrafica->installEventFilter(this);

    // Selecting an entry is what loads a layout. Code that refills the box sets m_caricamento, so
    // that passing indexes do not each trigger a load and a redraw.
    connect(ui->cmbElencoStampe, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_caricamento)
            caricaStampa();
    });
    connect(ui->lstVariabili, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_caricamento)
            clicLista(false);
    });
    connect(ui->lstGrafica, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_caricamento)
            clicLista(true);
    });
    connect(ui->lstVariabili, &QListWidget::itemDoubleClicked, this, [this] { modifica(false); });
    connect(ui->lstGrafica, &QListWidget::itemDoubleClicked, this, [this] { modifica(true); });
    connect(ui->chkMostraVariabili, &QCheckBox::toggled, this, [this] { visibilita(false); });
    connect(ui->chkMostraGrafica, &QCheckBox::toggled, this, [this] { visibilita(true); });
    connect(ui->chkPuntiIns, &QCheckBox::toggled, this, [this] { clicLista(false); });
    connect(ui->chkPuntiInsG, &QCheckBox::toggled, this, [this] { clicLista(true); });
    connect(ui->cmdInsTab, &QPushButton::clicked, this, &frmStampeParametriche::cmdInsTab_Click);
    connect(ui->cmdModTab, &QPushButton::clicked, this, &frmStampeParametriche::cmdModTab_Click);
    connect(ui->cmdDuplicaStampa, &QPushButton::clicked, this, &frmStampeParametriche::cmdDuplicaStampa_Click);
    connect(ui->cmdCancTab, &QPushButton::clicked, this, &frmStampeParametriche::cmdCancTab_Click);
    connect(ui->cmdAnnullaModifiche, &QPushButton::clicked, this, &frmStampeParametriche::cmdAnnullaModifiche_Click);
    connect(ui->cmdAzzeraY, &QPushButton::clicked, this, &frmStampeParametriche::cmdAzzeraY_Click);
    connect(ui->cmdAggiungiV, &QPushButton::clicked, this, [this] { aggiungi(false); });
    connect(ui->cmdAggiungiG, &QPushButton::clicked, this, [this] { aggiungi(true); });
    connect(ui->cmdModificaV, &QPushButton::clicked, this, [this] { modifica(false); });
    connect(ui->cmdModificaG, &QPushButton::clicked, this, [this] { modifica(true); });
    connect(ui->cmdEliminaVar, &QPushButton::clicked, this, [this] { elimina(false); });
    connect(ui->cmdEliminaG, &QPushButton::clicked, this, [this] { elimina(true); });
    // Buttons are found by object name, cmdSposta_0 to cmdSposta_11; a number with no button is
    // skipped. The loop value is captured by copy, giving each button its own step.
    for (int i = 0; i < 12; ++i)
        if (auto *b = findChild<QToolButton *>(QStringLiteral("cmdSposta_%1").arg(i)))
            connect(b, &QToolButton::clicked, this, [this, i] { sposta(i); });
    // activated comes only from a user's choice, so text written back by the code does not start
    // another zoom change.
    connect(ui->cmbZoom, &QComboBox::activated, this, [this] { AggiornaZoom(); });
    connect(ui->cmbZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString t = ui->cmbZoom->currentText().trimmed();
        // The pattern also matches an empty string, hence the separate isEmpty() test. Typed
        // numbers are rewritten with two decimals, while words such as "Larghezza" reach
        // AggiornaZoom() unchanged.
        static const QRegularExpression soloNumeri(QStringLiteral("^[0-9,.]*$"));
        if (!t.isEmpty() && soloNumeri.match(t).hasMatch())
            ui->cmbZoom->setEditText(FormattaNumero(NumNullToZero(t), 2));
        AggiornaZoom();
    });
    connect(ui->cmdPrima, &QToolButton::clicked, this, [this] {
        ui->vsAnteprima->impostaPagina(1);
        AggiornaControlli();
    });
    connect(ui->cmdUltima, &QToolButton::clicked, this, [this] {
        ui->vsAnteprima->impostaPagina(ui->vsAnteprima->pagine());
        AggiornaControlli();
    });
    // At the first page the number stays put and only the labels are refreshed; the next-page
    // button does the same at the last page.
    connect(ui->cmdPrecedente, &QToolButton::clicked, this, [this] {
        if (ui->vsAnteprima->pagina() > 1)
            ui->vsAnteprima->impostaPagina(ui->vsAnteprima->pagina() - 1);
        AggiornaControlli();
    });
    connect(ui->cmdSeguente, &QToolButton::clicked, this, [this] {
        if (ui->vsAnteprima->pagina() < ui->vsAnteprima->pagine())
            ui->vsAnteprima->impostaPagina(ui->vsAnteprima->pagina() + 1);
        AggiornaControlli();
    });
    connect(ui->cmdStampa, &QToolButton::clicked, this, [this] {
        // An empty document ends the test at once: nothing is printed and no failure is shown.
        if (!m_superficie.documento().vuoto()
            && !StampaSuStampante(m_superficie.documento(), QString(), 1, m_superficie.pagine(), 1)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Stampa non riuscita."), windowTitle());
        }
    });
    connect(ui->vsAnteprima, &VistaPagine::zoomCambiato, this, [this](double z) {
        ui->cmbZoom->setEditText(FormattaNumero(z, 2));
    });
    // The view reports twips from the page corner; the archive's hit test and the editor fields
    // work in millimetres from the layout's origin.
    connect(ui->vsAnteprima, &VistaPagine::clicPagina, this, [this](QPointF twips, Qt::KeyboardModifiers m) {
        const QPointF mm = inMillimetri(twips);
        clicAnteprima(mm.x(), mm.y(), m);
    });
    // Runs after the connections, because the first layout is loaded by the combo box's
    // currentIndexChanged handler.
    apertura();
    escChiude(this);
}

// An editor waiting for points can still be alive here. It is a child of this window, so without
// this it would be destroyed by the QWidget base, after this class's members are gone.
frmStampeParametriche::~frmStampeParametriche()
{
    if (objComando)
        delete objComando.data();
}

// The order matters: the archive is brought up to date from the template, then listed, then backed
// up before the user can change anything. That backup is the state cmdAnnullaModifiche_Click()
// returns to.
void frmStampeParametriche::apertura()
{
    avvisi().cursoreAttesa(true);
    (void) m_gestione->aggiornaDalTemplate(windowTitle());
    CaricaStampe(false);
    avvisi().barraStato({});
    // A failed backup is reported but does not stop the window from opening.
    if (!BackupStampeParametriche(Sessione::corrente().database(), postazione()))
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
    const QString ultima = impostazioniUtente().value(ChiaveUltima).toString();
    const int i = ui->cmbElencoStampe->findText(ultima, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // When the name is no longer in the list, the entry chosen by CaricaStampe() stays.
    if (!ultima.isEmpty() && i >= 0)
        ui->cmbElencoStampe->setCurrentIndex(i);
    avvisi().cursoreAttesa(false);
}

void frmStampeParametriche::closeEvent(QCloseEvent *e)
{
    auto s = impostazioniUtente();
    // The name is stored rather than the index, since positions shift as layouts are added or
    // deleted.
    s.setValue(ChiaveUltima, ui->cmbElencoStampe->currentText());
    QWidget::closeEvent(e);
}

// Refills the box from the archive. With NoSetListIndex true it leaves nothing selected and the
// lists untouched, so the caller must follow with impostaStampaCorrente(); with false it selects
// "DDT", else the first entry, which loads that layout.
void frmStampeParametriche::CaricaStampe(bool NoSetListIndex)
{
    m_caricamento = true;
    ui->cmbElencoStampe->clear();
    ui->cmbElencoStampe->addItems(m_gestione->elencoStampe());
    // Adding items to an empty box selects the first by itself. Going back to -1 makes the later
    // setCurrentIndex() a real change, so the signal that loads the layout is sent even for index
    // 0.
    ui->cmbElencoStampe->setCurrentIndex(-1);
    m_caricamento = false;
    if (NoSetListIndex)
        return;
    const int ddt = ui->cmbElencoStampe->findText(QStringLiteral("DDT"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // With no layouts at all no index can change, so caricaStampa() is called directly to empty
    // the lists and redraw.
    if (ddt >= 0)
        ui->cmbElencoStampe->setCurrentIndex(ddt);
    else if (ui->cmbElencoStampe->count() > 0)
        ui->cmbElencoStampe->setCurrentIndex(0);
    else
        caricaStampa();
}

QString frmStampeParametriche::stampaCorrente() const
{
    return ui->cmbElencoStampe->currentText();
}

// Looks for the exact name first, then for the first entry that stessoNome() counts as equal, so a
// name typed in another form still finds its layout.
void frmStampeParametriche::impostaStampaCorrente(const QString &nome)
{
    int i = ui->cmbElencoStampe->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    for (int j = 0; i < 0 && j < ui->cmbElencoStampe->count(); ++j)
        if (GestioneStampeParametriche::stessoNome(ui->cmbElencoStampe->itemText(j), nome))
            i = j;
    // Setting the index already in place emits no signal, so the reload has to be explicit. A name
    // that is not found gives -1 and clears the selection.
    if (i >= 0 && i == ui->cmbElencoStampe->currentIndex())
        caricaStampa();
    else
        ui->cmbElencoStampe->setCurrentIndex(i);
}

// Rebuilds both lists for the selected layout and redraws. An empty name leaves the lists empty,
// and the preview is still refreshed.
void frmStampeParametriche::caricaStampa()
{
    const QString nome = stampaCorrente();
    m_caricamento = true;
    ui->lstVariabili->clear();
    ui->lstGrafica->clear();
    if (!nome.isEmpty()) {
        for (const auto &v : m_gestione->vociCampi(nome)) {
            // Constructing the item with the list as parent appends it and gives the list
            // ownership.
            auto *item = new QListWidgetItem(v.testo, ui->lstVariabili);
            item->setData(Qt::UserRole, v.contatore);
        }
        for (const auto &v : m_gestione->vociGrafica(nome)) {
            auto *item = new QListWidgetItem(v.testo, ui->lstGrafica);
            item->setData(Qt::UserRole, v.contatore);
        }
    }
    m_caricamento = false;
    // Neither list is current after a load, so the move pad does nothing but redraw until
    // clicLista() picks one.
    m_listaCorrente = 0;
    coloraMarcatore(ui->shaCorrente, palette().color(QPalette::Button));
    ui->lblCampoAttivo->clear();
    Anteprima();
}

QListWidget *frmStampeParametriche::lista(bool grafica) const
{
    return grafica ? ui->lstGrafica : ui->lstVariabili;
}

// Walks the rows instead of using selectedItems(), so the counters come out in list order.
QList<qint64> frmStampeParametriche::selezionati(bool grafica) const
{
    QList<qint64> out;
    QListWidget *l = lista(grafica);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            out << l->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

// Follows the current row, which can differ from the selected ones. Zero means there is no current
// row.
qint64 frmStampeParametriche::contatoreCorrente(bool grafica) const
{
    const QListWidgetItem *item = lista(grafica)->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// Collects the state of checkboxes and lists into one options object, redraws m_superficie from
// the archive and gives it to the view again. It only reads the selection, so it can be called
// after any change.
void frmStampeParametriche::Anteprima()
{
    OpzioniAnteprima o;
    o.mostraGrafica = ui->chkMostraGrafica->isChecked();
    o.mostraCampi = ui->chkMostraVariabili->isChecked();
    // The box keeps its tick while its layer is hidden, so it must also be enabled for the grips
    // to be drawn.
    o.gripGrafica = ui->chkPuntiInsG->isChecked() && ui->chkPuntiInsG->isEnabled();
    o.gripCampi = ui->chkPuntiIns->isChecked() && ui->chkPuntiIns->isEnabled();
    o.graficaAttiva = contatoreCorrente(true);
    o.campoAttivo = contatoreCorrente(false);
    for (qint64 c : selezionati(true))
        o.graficaSelezionata.insert(c);
    for (qint64 c : selezionati(false))
        o.campiSelezionati.insert(c);
    avvisi().cursoreAttesa(true);
    // Read before the redraw, which can change the page count. The old page is kept if it still
    // exists: page 5 of a document now 3 pages long becomes 3, and an empty document gives 1.
    const int pagina = ui->vsAnteprima->pagina();
    m_gestione->anteprima(stampaCorrente(), o, m_superficie, m_origineX, m_origineY);
    ui->vsAnteprima->impostaDocumento(&m_superficie.documento());
    ui->vsAnteprima->impostaPagina(std::min(pagina, std::max(1, m_superficie.pagine())));
    avvisi().cursoreAttesa(false);
    AggiornaControlli();
}

void frmStampeParametriche::AggiornaControlli()
{
    ui->cmbZoom->setEditText(FormattaNumero(ui->vsAnteprima->zoom(), 2));
    ui->lblPagina->setText(QStringLiteral("Pag. %1/%2").arg(ui->vsAnteprima->pagina()).arg(ui->vsAnteprima->pagine()));
}

// Accepts a percentage or one of the three mode names. "150" sets 150; "abc" warns and falls back
// to the whole page; an empty text or "0" passes the number pattern but has no usable value, so it
// falls back without a warning.
void frmStampeParametriche::AggiornaZoom()
{
    const QString z = ui->cmbZoom->currentText().trimmed();
    VistaPagine *v = ui->vsAnteprima;
    static const QRegularExpression soloNumeri(QStringLiteral("^[0-9,.]*$"));
    if (soloNumeri.match(z).hasMatch() && NumNullToZero(z) != 0) {
        v->impostaZoom(NumNullToZero(z));
        return;
    }
    if (z == QLatin1String("Larghezza")) {
        v->impostaModoZoom(VistaPagine::Larghezza);
    } else if (z == QLatin1String("Pagina intera")) {
        v->impostaModoZoom(VistaPagine::PaginaIntera);
    } else if (z == QLatin1String("Due pagine")) {
        v->impostaModoZoom(VistaPagine::DuePagine);
        // Returns early, so the percentage is not written over the words here.
        return;
    } else {
        if (!soloNumeri.match(z).hasMatch()) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Valore non consentito."), windowTitle());
        }
        v->impostaModoZoom(VistaPagine::PaginaIntera);
    }
    // The word is replaced by the percentage the mode produced for the present window size.
    ui->cmbZoom->setEditText(FormattaNumero(v->zoom(), 2));
}

// Makes one list current: redraws with its selection, colours the marker green for fields or red
// for graphics, and sets up the node boxes. Changes to rows, checkboxes and panels all end here.
void frmStampeParametriche::clicLista(bool grafica)
{
    if (m_caricamento)
        return;
    Anteprima();
    m_listaCorrente = grafica ? 2 : 1;
    coloraMarcatore(ui->shaCorrente, grafica ? QColor(255, 0, 0) : QColor(0, 255, 0));
    QListWidget *l = lista(grafica);
    const QList<QListWidgetItem *> sel = l->selectedItems();
    ui->lblCampoAttivo->setText(sel.size() == 1 && l->currentItem() ? l->currentItem()->text()
                                                                    : QStringLiteral("(elenco)"));
    // Holds the counter only when exactly one row is selected; otherwise the property is cleared.
    ui->lblCampoAttivo->setProperty("contatore", sel.size() == 1 ? sel.first()->data(Qt::UserRole) : QVariant());
    RefreshShape();
}

// Draws a small symbol of the selection and presets the two node boxes, which sposta() passes on
// when it moves graphics. Presets are applied again at each call, so ticks changed by the user
// last until the next clicLista().
void frmStampeParametriche::RefreshShape()
{
    const bool grafica = graficaCorrente();
    const QList<QListWidgetItem *> sel = lista(grafica)->selectedItems();
    // riempimento is 0 for an outline, 1 for solid grey and 2 for the hatching that marks a
    // multiple selection.
    auto imposta = [this](bool rettangolo, int riempimento, bool linea, bool nodo2Visibile, bool nodo2) {
        ui->shaRettangolo->setVisible(rettangolo);
        ui->shaRettangolo->setAutoFillBackground(riempimento != 0);
        QPalette p = ui->shaRettangolo->palette();
        p.setBrush(QPalette::Window, riempimento == 2 ? QBrush(Qt::black, Qt::BDiagPattern) : QBrush(Qt::darkGray));
        ui->shaRettangolo->setPalette(p);
        ui->shaLinea->setVisible(linea);
        ui->chkNodo1->setVisible(true);
        ui->chkNodo1->setChecked(true);
        ui->chkNodo2->setVisible(nodo2Visibile);
        ui->chkNodo2->setChecked(nodo2);
    };
    if (!grafica) {
        imposta(true, sel.size() > 1 ? 2 : 0, false, false, false);
        return;
    }
    if (sel.size() > 1) {
        imposta(true, 2, false, true, true);
        return;
    }
    // With no graphic selected the previous symbol and ticks stay as they are.
    if (sel.isEmpty())
        return;
    // If the element is no longer in the archive the type is empty, no case below matches, and the
    // controls stay unchanged.
    const auto g = m_gestione->grafica(stampaCorrente(), sel.first()->data(Qt::UserRole).toLongLong());
    const QString k = g ? g->TipoOggetto : QString();
    // Lines, rectangles and regions start with both nodes ticked. IMMAGINE and TEXTBOX offer node
    // 2 unticked, so a move passes false for it until the user ticks it; TESTO hides it.
    if (k == QLatin1String("LINEA"))
        imposta(false, 0, true, true, true);
    else if (k == QLatin1String("RETTANGOLO"))
        imposta(true, 0, false, true, true);
    else if (k == QLatin1String("REGIONE"))
        imposta(true, 1, false, true, true);
    else if (k == QLatin1String("IMMAGINE") || k == QLatin1String("TEXTBOX"))
        imposta(true, 0, false, true, false);
    else if (k == QLatin1String("TESTO"))
        imposta(true, 0, false, false, false);
}

// Showing or hiding a layer also makes its list the current one, through clicLista().
void frmStampeParametriche::visibilita(bool grafica)
{
    QCheckBox *punti = grafica ? ui->chkPuntiInsG : ui->chkPuntiIns;
    const bool visibile = grafica ? ui->chkMostraGrafica->isChecked() : ui->chkMostraVariabili->isChecked();
    punti->setEnabled(visibile);
    clicLista(grafica);
}

int frmStampeParametriche::mostraModale(QDialog &d)
{
    // An optional hook that receives each dialog just before exec() blocks.
    if (primaDiMostrare)
        primaDiMostrare(&d);
    return d.exec();
}

void frmStampeParametriche::cmdInsTab_Click()
{
    frmStampeParametricheStampa f(this);
    // Reloading without a selection and then choosing the saved name loads one layout, not the
    // default one first. The captured this stays valid because the dialog is modal and local to
    // this call.
    f.salvata = [this](const QString &nome) {
        CaricaStampe(true);
        impostaStampaCorrente(nome);
    };
    f.importate = [this] { CaricaStampe(false); };
    mostraModale(f);
}

void frmStampeParametriche::cmdModTab_Click()
{
    const QString nome = stampaCorrente();
    if (nome.isEmpty()) {
        avvisi().beep();
        return;
    }
    // Read afresh from the archive, so a layout deleted meanwhile ends in a beep and not in an
    // empty dialog.
    const auto p = m_gestione->pagina(nome);
    if (!p) {
        avvisi().beep();
        return;
    }
    {
        frmStampeParametricheStampa f(this);
        f.Carica(*p);
        f.importate = [this] { CaricaStampe(false); };
        mostraModale(f);
    }
    // Done however the dialog ended, after it has been destroyed. The selection returns to "DDT"
    // or to the first entry.
    CaricaStampe(false);
}

// Repeats the same dialog until it is cancelled or gives a usable name. A refused name is put back
// with impostaNome(), so the user corrects it instead of typing it again.
void frmStampeParametriche::cmdDuplicaStampa_Click()
{
    const QString nome = stampaCorrente();
    if (nome.isEmpty()) {
        avvisi().beep();
        return;
    }
    frmStampeParametricheDuplica d(this);
    QString nuovo;
    for (;;) {
        mostraModale(d);
        if (!d.Risposta)
            return;
        nuovo = d.NomeNuovaStampa;
        // Names are compared as the archive compares them: "l'audit" is the layout "L'AUDIT".
        if (GestioneStampeParametriche::stessoNome(nuovo, nome)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("La stampa di origine e la stampa di destinazione coincidono, impossibile "
                                        "continuare."),
                         windowTitle());
            d.impostaNome(nuovo);
            continue;
        }
        // An existing target is overwritten only after an explicit yes; the preset answer is no.
        if (EsisteStampaParametrica(Sessione::corrente().database(), nuovo)) {
            avvisi().beep();
            if (avvisi().domanda(QStringLiteral("La stampa parametrica ") + nuovo
                                     + QStringLiteral(" è già esistente.\nVuoi sovrascriverla?"),
                                 windowTitle(),
                                 Avvisi::Pulsanti::SiNo,
                                 Avvisi::Icona::Domanda,
                                 Avvisi::Risposta::No)
                != Avvisi::Risposta::Si) {
                d.impostaNome(nuovo);
                continue;
            }
        }
        break;
    }
    // On failure the list and the selection remain on the source layout.
    if (!m_gestione->duplica(nome, nuovo))
        return;
    CaricaStampe(true);
    impostaStampaCorrente(nuovo);
}

void frmStampeParametriche::cmdCancTab_Click()
{
    const QString nome = stampaCorrente();
    if (avvisi().domanda(QStringLiteral("Confermi l'annullamento della stampa ") + nome + QLatin1Char('?'),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return;
    if (nome.isEmpty()) {
        avvisi().beep();
        return;
    }
    // Reserved layouts stop here, before the second question and before anything is deleted.
    if (GestioneStampeParametriche::nomeRiservato(nome)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile eliminare le stampe parametriche predefinite."), windowTitle());
        return;
    }
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Cancellazione della stampa '") + nome
                             + QStringLiteral("' dall'archivio.\nVuoi cancellare?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return;
    if (!EliminaStampaParametrica(Sessione::corrente().database(), nome)) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
        return;
    }
    // The deleted name cannot stay selected, so the default entry is chosen.
    CaricaStampe(false);
}

void frmStampeParametriche::cmdAnnullaModifiche_Click()
{
    const QString nome = stampaCorrente();
    if (nome.isEmpty())
        return;
    DatabaseAzienda &db = Sessione::corrente().database();
    avvisi().beep();
    // Checked before the question, so the user is not asked to confirm a restore that has no
    // source.
    if (!EsisteBackupStampaParametrica(db, nome, postazione())) {
        mostraAvviso(QStringLiteral("Non esiste nessun backup per la stampa da ripristinare."), windowTitle());
        return;
    }
    if (avvisi().domanda(QStringLiteral("Vuoi veramente ripristinare la stampa allo stato iniziale, perdendo le "
                                        "modifiche effettuate?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    if (!RipristinaStampaParametrica(db, nome, postazione())) {
        erroreNonGestito(db.ultimoErrore(), windowTitle());
        return;
    }
    // The combo box has not changed and sends no signal, so the restored content is loaded by
    // hand.
    caricaStampa();
}

void frmStampeParametriche::cmdAzzeraY_Click()
{
    const QString nome = stampaCorrente();
    if (avvisi().domanda(QStringLiteral("Confermi l'azzeramento delle coordinate Y per tutti i campi del corpo della "
                                        "stampa ")
                             + nome + QLatin1Char('?'),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return;
    if (!AzzeraYCampiCorpo(Sessione::corrente().database(), nome))
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
    // Reloaded after a failure too, so the window shows what the archive really holds.
    caricaStampa();
}

// Opens an empty editor for a new element. The editor lives on the heap because exec() can return
// while it still waits for points clicked in the preview.
void frmStampeParametriche::aggiungi(bool grafica)
{
    const QString nome = stampaCorrente();
    if (nome.isEmpty()) {
        avvisi().beep();
        return;
    }
    auto *f = new frmStampeParametricheComando(this);
    f->FormPadre = this;
    f->impostaStampa(nome);
    if (!grafica)
        f->Carica_Variabili(nome);
    f->setTipoOggetto(grafica ? QStringLiteral("G") : QStringLiteral("V"));
    lista(grafica)->clearSelection();
    mostraModale(*f);
    // If objComando is this editor, a picking is under way and clicAnteprima() will release it;
    // freeing it here would lose the points. In the other case nobody else holds it.
    if (objComando != f)
        f->deleteLater();
    clicLista(grafica);
}

void frmStampeParametriche::modifica(bool grafica)
{
    const QString nome = stampaCorrente();
    // contatoreCorrente() gives 0 for a missing row; -1 is used here so that the test below
    // refuses only that case.
    const qint64 contatore = lista(grafica)->currentItem() ? contatoreCorrente(grafica) : -1;
    if (contatore < 0) {
        avvisi().beep();
        return;
    }
    auto *f = new frmStampeParametricheComando(this);
    f->FormPadre = this;
    f->impostaStampa(nome);
    if (grafica) {
        const auto g = m_gestione->grafica(nome, contatore);
        if (!g) {
            avvisi().beep();
            // The editor was never shown, so it can be deleted at once instead of through
            // deleteLater().
            delete f;
            return;
        }
        f->setTipoOggetto(QStringLiteral("G"));
        f->Carica(*g);
    } else {
        const auto c = m_gestione->campo(nome, contatore);
        if (!c) {
            avvisi().beep();
            delete f;
            return;
        }
        f->Carica_Variabili(nome);
        f->bloccaVariabile();
        f->setTipoOggetto(QStringLiteral("V"));
        f->Carica(*c);
    }
    mostraModale(*f);
    if (objComando != f)
        f->deleteLater();
    clicLista(grafica);
}

// Deletes from the archive first and removes the rows only if that worked, so the list never drops
// an element that still exists.
void frmStampeParametriche::elimina(bool grafica)
{
    const QList<qint64> contatori = selezionati(grafica);
    if (lista(grafica)->count() == 0)
        return;
    if (!contatori.isEmpty()) {
        const bool ok = grafica ? m_gestione->eliminaGrafica(stampaCorrente(), contatori)
                                : m_gestione->eliminaCampi(stampaCorrente(), contatori);
        if (ok) {
            // Deleting selected rows changes the selection; without the flag a redraw could follow
            // each removal. The loop runs over a copy of the selection, and each item takes itself
            // out of the list when destroyed.
            m_caricamento = true;
            for (QListWidgetItem *item : lista(grafica)->selectedItems())
                delete item;
            m_caricamento = false;
        }
    }
    clicLista(grafica);
}

// Keeps one row in step with the archive: nuovo appends a row and selects it alone, otherwise the
// row with the same counter gets the new text. It does not redraw; aggiungi(), modifica() and
// clicAnteprima() do so afterwards with clicLista().
void frmStampeParametriche::aggiornaVoce(bool grafica, qint64 contatore, const QString &testo, bool nuovo)
{
    QListWidget *l = lista(grafica);
    m_caricamento = true;
    if (nuovo) {
        auto *item = new QListWidgetItem(testo, l);
        item->setData(Qt::UserRole, contatore);
        l->clearSelection();
        l->setCurrentItem(item);
        item->setSelected(true);
    } else {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toLongLong() == contatore)
                l->item(i)->setText(testo);
    }
    m_caricamento = false;
}

// Moves the selected elements of the current list by one step of the pad: indice 7 passes (-1, 0),
// 1 mm to the left. Only graphics take the node flags. The redraw at the end reads the archive, so
// a refused move shows the old position.
void frmStampeParametriche::sposta(int indice)
{
    if (indice < 0 || indice >= 12 || m_listaCorrente == 0) {
        Anteprima();
        return;
    }
    const bool grafica = graficaCorrente();
    const QList<qint64> contatori = selezionati(grafica);
    if (!contatori.isEmpty()) {
        const bool ok = grafica ? m_gestione->spostaGrafica(stampaCorrente(),
                                                            contatori,
                                                            PassiX[indice],
                                                            PassiY[indice],
                                                            ui->chkNodo1->isChecked(),
                                                            ui->chkNodo2->isChecked())
                                : m_gestione->spostaCampi(stampaCorrente(), contatori, PassiX[indice], PassiY[indice]);
        (void) ok;
    }
    Anteprima();
}

// A millimetre is about 56.7 twips (1440 / 25.4). With an origin of 4 mm, a click at 567 twips is
// 10 mm from the page edge and gives 6.
QPointF frmStampeParametriche::inMillimetri(QPointF twips) const
{
    return {twips.x() / 56.7 - m_origineX, twips.y() / 56.7 - m_origineY};
}

// Called to switch the preview from selecting to collecting points. Setting objComando also tells
// aggiungi() and modifica() not to free the editor. clicAnteprima() handles one or two points, so
// punti must be 1 or 2.
void frmStampeParametriche::avviaSelezionePunti(
    frmStampeParametricheComando *editor, int punti, bool larghezzaAltezza, bool corpo, const QString &tipo)
{
    objComando = editor;
    boolPunto2LarghezzaAltezza = larghezzaAltezza;
    boolPuntoCorpoDoc = corpo;
    NumeroPuntiRichiesti = punti;
    TipoOggettoSelezioni = tipo;
    m_puntiPresi = 0;
    ui->vsAnteprima->viewport()->setCursor(Qt::CrossCursor);
}

// Has two modes. With no points requested, the click selects the element under it; otherwise it is
// stored, and the last one requested fills the editor's coordinates and confirms it.
void frmStampeParametriche::clicAnteprima(double x, double y, Qt::KeyboardModifiers modificatori)
{
    if (NumeroPuntiRichiesti < 1) {
        qint64 contatore = 0;
        QString tipo;
        if (!TrovaElementoStampaParametrica(Sessione::corrente().database(), stampaCorrente(), x, y, contatore, tipo))
            return;
        const bool grafica = tipo == QLatin1String("G");
        // An element can be picked only while the grips of its kind are switched on.
        if ((grafica && !ui->chkPuntiInsG->isChecked()) || (!grafica && !ui->chkPuntiIns->isChecked()))
            return;
        QListWidget *l = lista(grafica);
        // With a modifier the element joins the selection; a plain click deselects the other rows
        // of the same list.
        const bool aggiungi = modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        m_caricamento = true;
        for (int i = 0; i < l->count(); ++i) {
            QListWidgetItem *item = l->item(i);
            if (item->data(Qt::UserRole).toLongLong() == contatore) {
                item->setSelected(true);
                // The explicit Select flag keeps the other rows selected; the default would
                // replace the selection with this row.
                l->setCurrentItem(item, QItemSelectionModel::Select);
            } else if (!aggiungi) {
                item->setSelected(false);
            }
        }
        m_caricamento = false;
        clicLista(grafica);
        return;
    }
    // Decimals are cut, not rounded: 12.9 mm is stored as 12, so the editor receives whole
    // millimetres.
    m_punti[m_puntiPresi] = QPointF(std::trunc(x), std::trunc(y));
    ++m_puntiPresi;
    if (m_puntiPresi < NumeroPuntiRichiesti)
        return;
    const int punti = NumeroPuntiRichiesti;
    // Reset before cmdOk_Click(), which may start a new picking; clearing the count later would
    // cancel it.
    NumeroPuntiRichiesti = 0;
    m_puntiPresi = 0;
    ui->vsAnteprima->viewport()->setCursor(Qt::ArrowCursor);
    // A QPointer turns null if the editor is destroyed, which can happen while points are awaited
    // or during cmdOk_Click(). In the first case the points are dropped.
    QPointer<frmStampeParametricheComando> editor = objComando;
    if (!editor)
        return;
    auto n = [](double v) { return QString::number(v, 'f', 0); };
    editor->impostaCoordinata(QStringLiteral("txtX"), n(m_punti[0].x()));
    // For a body element txtY is set to 0, while txtY1 still receives the clicked height.
    editor->impostaCoordinata(QStringLiteral("txtY"), boolPuntoCorpoDoc ? QStringLiteral("0") : n(m_punti[0].y()));
    editor->impostaCoordinata(QStringLiteral("txtX1"), n(m_punti[0].x()));
    editor->impostaCoordinata(QStringLiteral("txtY1"), n(m_punti[0].y()));
    // Points (10, 20) and (60, 45) give 50 and 25 when the second stands for width and height, and
    // 60 and 45 when it is a position.
    if (punti == 2) {
        if (boolPunto2LarghezzaAltezza) {
            const QString w = n(m_punti[1].x() - m_punti[0].x());
            const QString h = n(m_punti[1].y() - m_punti[0].y());
            editor->impostaCoordinata(QStringLiteral("txtX2"), w);
            editor->impostaCoordinata(QStringLiteral("txtW"), w);
            editor->impostaCoordinata(QStringLiteral("txtY2"), h);
            editor->impostaCoordinata(QStringLiteral("txtH"), h);
        } else {
            editor->impostaCoordinata(QStringLiteral("txtX2"), n(m_punti[1].x()));
            editor->impostaCoordinata(QStringLiteral("txtY2"), n(m_punti[1].y()));
        }
    }
    (void) editor->cmdOk_Click();
    // A new picking started from the editor keeps it alive.
    if (editor && objComando == editor && NumeroPuntiRichiesti == 0) {
        // Cleared by hand, because deleteLater() leaves the object alive, and the pointer set,
        // until control returns to the event loop.
        objComando = nullptr;
        editor->deleteLater();
    }
    clicLista(TipoOggettoSelezioni == QLatin1String("G"));
}

bool frmStampeParametriche::eventFilter(QObject *o, QEvent *e)
{
    // Delete pressed in the preview acts on the current list; returning true keeps the view from
    // handling the key as well.
    if (o == ui->vsAnteprima && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        elimina(graficaCorrente());
        return true;
    }
    // A press on either panel makes its list current without changing the selected rows.
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == ui->picVariabili) {
            clicLista(false);
            return true;
        }
        if (o == ui->picGrafica) {
            clicLista(true);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
