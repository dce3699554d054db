/*
 * Lets the user edit one element of a print layout, either a field taken from the layout's
 * catalogue or a graphic object, in a dialog that shows one of two frames. The caller names the
 * layout, picks the element kind and, for an existing element, loads its record into the widgets.
 * From then on the widgets hold the state, apart from the fill colour, and the regola methods
 * enable, relabel or clear inputs as choices change. OK checks the input, builds a record from the
 * widgets, stores it and tells the parent window, which can also supply coordinates picked on its
 * preview.
 */
#include "printing/frmStampeParametricheComando.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/frmStampeParametriche.h"
#include "printing/modStampeParametriche.h"
#include "ui_frmStampeParametricheComando.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

namespace {

// These strings are both the combo entries and the TipoOggetto values that get saved, so renaming
// one would leave elements already stored under the old name unmatched on loading. Carica also
// relies on a position here being the same as the combo index: TESTO is 3 in both.
const QStringList Comandi{QStringLiteral("LINEA"),
                          QStringLiteral("RETTANGOLO"),
                          QStringLiteral("REGIONE"),
                          QStringLiteral("TESTO"),
                          QStringLiteral("IMMAGINE"),
                          QStringLiteral("TEXTBOX")};

// Line edits become read-only instead of disabled, so their text can still be selected and copied;
// other widgets are disabled. The value is never cleared here, so a locked box still contributes
// its content when the element is saved.
void blocca(QWidget *w, bool bloccato)
{
    if (auto *le = qobject_cast<QLineEdit *>(w))
        le->setReadOnly(bloccato);
    else
        w->setEnabled(!bloccato);
    if (bloccato)
        ColoraControlliInattivi(w);
    else
        ColoraControlliAttivi(w);
}

QString due(double v)
{
    return FormattaQuantita(v, 2);
}

} // namespace

frmStampeParametricheComando::frmStampeParametricheComando(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampeParametricheComando>())
{
    ui->setupUi(this);
    m_campi = new GestoreCampi(this);
    for (QWidget *w : {ui->txtX, ui->txtY, ui->txtW, ui->txtH, ui->txtX1, ui->txtY1, ui->txtX2, ui->txtY2})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Decimali3);
    for (QWidget *w : {ui->txtDimensione, ui->txtDimensioneG, ui->txtLunghezza})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (QWidget *w : {ui->txtCarattere, ui->txtCarattereG, ui->txtTesto})
        m_campi->aggiungi(w);
    ui->txtCarattere->setText(QStringLiteral("Courier New"));
    ui->txtCarattereG->setText(QStringLiteral("Courier New"));
    ui->txtDimensione->setText(QStringLiteral("9"));
    ui->txtDimensioneG->setText(QStringLiteral("9"));
    // The combos are filled before their signals are connected, so the regola methods don't run on
    // half-filled lists; they are called explicitly once everything is wired.
    Init_Combo();
    connect(ui->cmbComando, &QComboBox::currentIndexChanged, this, [this] { regolaComando(); });
    connect(ui->chkTextbox, &QCheckBox::toggled, this, [this] { regolaTextbox(); });
    connect(ui->cmbAllineamento, &QComboBox::currentIndexChanged, this, [this] { AbilitaLunghezzaCampo(); });
    connect(ui->chkCampoCorpo, &QCheckBox::toggled, this, [this] { regolaCorpo(); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { (void) cmdOk_Click(); });
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdSelezionaPunti, &QPushButton::clicked, this, &frmStampeParametricheComando::cmdSelezionaPunti_Click);
    connect(ui->cmdSfogliaCarattere, &QPushButton::clicked, this, [this] { sfogliaCarattere(false); });
    connect(ui->cmdSfogliaCarattereG, &QPushButton::clicked, this, [this] { sfogliaCarattere(true); });
    connect(ui->picColoreRiempimenti, &QPushButton::clicked, this, &frmStampeParametricheComando::sceltaColore);
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, [this] {
        // When sceltaFile is set it supplies the path in place of the file dialog. An empty result
        // counts as a cancel and leaves the current text alone.
        const QString f = sceltaFile
                              ? sceltaFile()
                              : QFileDialog::getOpenFileName(this,
                                                             QString(),
                                                             QString(),
                                                             QStringLiteral("Tutti Files (*.*);;File bmp (*.bmp);;"
                                                                            "File wmf (*.wmf)"));
        if (!f.isEmpty())
            ui->txtTesto->setText(f);
    });
    // In the text box Enter starts a new line: OK stops being the default meanwhile.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        ui->cmdOk->setDefault(ora != ui->txtTextbox);
    });
    mostraColore();
    regolaComando();
    regolaTextbox();
    regolaCorpo();
    // A new dialog starts as a field editor until the caller asks for another kind. This comes
    // before CentraForm because it resizes the window.
    setTipoOggetto(QStringLiteral("V"));
    CentraForm(this);
}

frmStampeParametricheComando::~frmStampeParametricheComando()
{
    // Deleting a shown window moves the focus from inside the base destructor: the focus handler
    // must not reach this window's members by then.
    disconnect(qApp, nullptr, this, nullptr);
}

// Only "G" selects the graphic frame; any other value means a field. The same test decides in
// SalvaProprieta which record is built, so the kind has to be set before saving.
void frmStampeParametricheComando::setTipoOggetto(const QString &tipo)
{
    m_tipoOggetto = tipo;
    const bool grafica = tipo == QLatin1String("G");
    ui->fraVariabile->setVisible(!grafica);
    ui->fraElementoGrafico->setVisible(grafica);
    adjustSize();
}

void frmStampeParametricheComando::impostaStampa(const QString &nomeStampa)
{
    ui->txtTabella->setText(nomeStampa);
}

void frmStampeParametricheComando::Init_Combo()
{
    ui->cmbComando->clear();
    ui->cmbComando->addItems(Comandi);
    ui->cmbAllineamento->clear();
    // The index itself is stored as Allineamento, so the order of the entries is part of the data.
    // The two alignment combos number differently: 1 is left for a field here but right for a
    // graphic text box, whose list has no unspecified entry.
    ui->cmbAllineamento->addItems({QStringLiteral("Non specificato"),
                                   QStringLiteral("Sinistra"),
                                   QStringLiteral("Destra"),
                                   QStringLiteral("Centrato")});
    ui->cmbAllineamentoTextbox->clear();
    ui->cmbAllineamentoTextbox->addItems(
        {QStringLiteral("Sinistra"), QStringLiteral("Destra"), QStringLiteral("Centrato")});
    ui->cmbMaschera->clear();
    ui->cmbMaschera->addItems({QStringLiteral("##,###,###,##0"),
                               QStringLiteral("##,###,###,##0.0"),
                               QStringLiteral("##,###,###,##0.00"),
                               QStringLiteral("##,###,###,##0.000"),
                               QStringLiteral("##,###,###,##0.0000"),
                               QStringLiteral("##,###,###,##0.00000")});
    // The mask is optional: no entry is preselected and the edit text starts empty, so an
    // untouched box saves an empty Maschera.
    ui->cmbMaschera->setCurrentIndex(-1);
    ui->cmbMaschera->setEditText({});
}

// Refills the field combo from the catalogue for the layout's TipoStampa, taking 0 as the default
// type. It has to run before a field is loaded, because clearing the combo would lose the loaded
// name and select the first entry instead.
void frmStampeParametricheComando::Carica_Variabili(const QString &nomeStampa)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    const int tipo = GetValoreStampaParametrica(db, nomeStampa, QStringLiteral("TipoStampa"), 0).toInt();
    ui->cmbVariabile->clear();
    ui->cmbVariabile->addItems(GestioneStampeParametriche(db).campiDisponibili(tipo));
    if (ui->cmbVariabile->count() > 0)
        ui->cmbVariabile->setCurrentIndex(0);
    ui->txtTipoStampa->setText(GestioneStampeParametriche::descrizioneTipo(tipo));
}

void frmStampeParametricheComando::Carica(const CampoStampaParametrica &c)
{
    ui->txtContatore->setText(QString::number(c.Contatore));
    int i = ui->cmbVariabile->findText(c.nomeCampo, Qt::MatchExactly);
    if (i < 0) {
        // A field no longer in the catalogue keeps its name.
        ui->cmbVariabile->addItem(c.nomeCampo);
        i = ui->cmbVariabile->count() - 1;
    }
    ui->cmbVariabile->setCurrentIndex(i);
    ui->txtX->setText(due(c.X));
    ui->txtY->setText(due(c.Y));
    ui->txtW->setText(due(c.X2));
    ui->txtH->setText(due(c.Y2));
    ui->chkTextbox->setChecked(c.CampoTextbox);
    ui->chkCampoCorpo->setChecked(c.CampoCorpo);
    ui->chkBarcode39->setChecked(c.CarattereBarcode39);
    ui->chkNascondiZero->setChecked(c.NascondiZero);
    ui->chkGrassetto->setChecked(c.Grassetto);
    ui->chkItalico->setChecked(c.Italico);
    ui->txtCarattere->setText(c.NomeCarattere.isEmpty() ? QStringLiteral("Courier New") : c.NomeCarattere);
    ui->txtDimensione->setText(FormattaQuantita(c.Dimensione));
    // An index outside the list leaves the current choice as it is, rather than emptying the
    // combo.
    if (c.Allineamento >= 0 && c.Allineamento < ui->cmbAllineamento->count())
        ui->cmbAllineamento->setCurrentIndex(c.Allineamento);
    // Zero means no length and is shown as an empty box, which reads back as 0 on saving.
    ui->txtLunghezza->setText(c.Lunghezza ? QString::number(c.Lunghezza) : QString());
    ui->cmbMaschera->setEditText(c.Maschera);
    // Setters that don't change a value emit no signal, so the dependent state is refreshed
    // explicitly. This also drops a length that doesn't apply: with Allineamento 0 and Lunghezza
    // 10, the box receives "10" and is then cleared, while with Allineamento 2 and no text box the
    // 10 stays.
    regolaTextbox();
    regolaCorpo();
}

// Loads a graphic object. X2 and Y2 go into the same boxes whether they are a second point or a
// width and height; regolaComando only changes their labels.
void frmStampeParametricheComando::Carica(const GraficaStampaParametrica &g)
{
    ui->txtContatore->setText(QString::number(g.Contatore));
    const int i = Comandi.indexOf(g.TipoOggetto);
    // A type that isn't in Comandi is shown as the first entry, LINEA.
    ui->cmbComando->setCurrentIndex(i < 0 ? 0 : i);
    ui->txtX1->setText(due(g.X1));
    ui->txtY1->setText(due(g.Y1));
    ui->txtX2->setText(due(g.X2));
    ui->txtY2->setText(due(g.Y2));
    m_colore = g.ColoreRiempimento;
    mostraColore();
    // The text lives in one of two widgets: the multi-line box for TEXTBOX, the single line for
    // the other types. SalvaProprieta makes the same choice when reading it back.
    if (g.TipoOggetto == QLatin1String("TEXTBOX"))
        ui->txtTextbox->setPlainText(g.Testo);
    else
        ui->txtTesto->setText(g.Testo);
    ui->txtCarattereG->setText(g.NomeCarattere.isEmpty() ? QStringLiteral("Courier New") : g.NomeCarattere);
    ui->txtDimensioneG->setText(FormattaQuantita(g.Dimensione));
    ui->chkGrassettoG->setChecked(g.Grassetto);
    ui->chkItalicoG->setChecked(g.Italico);
    if (g.Allineamento >= 0 && g.Allineamento < ui->cmbAllineamentoTextbox->count())
        ui->cmbAllineamentoTextbox->setCurrentIndex(g.Allineamento);
    // Needed even though the combo is connected: loading a LINEA while index 0 is already current
    // emits no signal.
    regolaComando();
}

void frmStampeParametricheComando::bloccaVariabile()
{
    ui->cmbVariabile->setEnabled(false);
}

// Derives the state of the graphic frame from the chosen type alone, so it can be called again at
// any time. For IMMAGINE, for instance, the second pair is editable and labelled as width and
// height, the font inputs are locked, and the text box takes a file name with the browse button
// enabled.
void frmStampeParametricheComando::regolaComando()
{
    const QString k = ui->cmbComando->currentText();
    const bool secondoPunto = k != QLatin1String("TESTO");
    const bool dimensioni = k == QLatin1String("IMMAGINE") || k == QLatin1String("TEXTBOX");
    const bool carattere = k == QLatin1String("TESTO") || k == QLatin1String("TEXTBOX");
    const bool testo = k == QLatin1String("TESTO") || k == QLatin1String("IMMAGINE");
    const bool casella = k == QLatin1String("TEXTBOX");
    // TESTO is placed by a single point, so its second pair is locked, though the values in it are
    // kept.
    blocca(ui->txtX2, !secondoPunto);
    blocca(ui->txtY2, !secondoPunto);
    ui->lblX2->setText(dimensioni ? QStringLiteral("Largh.") : QStringLiteral("X&2"));
    ui->lblY2->setText(dimensioni ? QStringLiteral("Altez.") : QStringLiteral("Y2"));
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCarattereG),
                       static_cast<QWidget *>(ui->txtDimensioneG),
                       static_cast<QWidget *>(ui->cmdSfogliaCarattereG),
                       static_cast<QWidget *>(ui->chkGrassettoG),
                       static_cast<QWidget *>(ui->chkItalicoG)})
        blocca(w, !carattere);
    ui->picColoreRiempimenti->setEnabled(k == QLatin1String("REGIONE"));
    blocca(ui->txtTesto, !testo);
    ui->txtTesto->setVisible(!casella);
    ui->lblTesto->setText(k == QLatin1String("IMMAGINE") ? QStringLiteral("File")
                          : testo || casella             ? QStringLiteral("&Testo")
                                                         : QString());
    ui->cmdSfoglia->setEnabled(k == QLatin1String("IMMAGINE"));
    ui->cmdSfoglia->setVisible(!casella);
    ui->txtTextbox->setVisible(casella);
    ui->txtTextbox->setEnabled(casella);
    ui->cmbAllineamentoTextbox->setVisible(casella);
    ui->cmbAllineamentoTextbox->setEnabled(casella);
    ui->lblAllineamentoTextbox->setVisible(casella);
}

// Width and height apply only to a field drawn as a text box. The length rule depends on the same
// check box, so it is refreshed from here too.
void frmStampeParametricheComando::regolaTextbox()
{
    const bool casella = ui->chkTextbox->isChecked();
    blocca(ui->txtW, !casella);
    blocca(ui->txtH, !casella);
    ui->lblW->setEnabled(casella);
    ui->lblH->setEnabled(casella);
    AbilitaLunghezzaCampo();
}

// A length can be entered only for a field that is aligned and isn't a text box. Otherwise it is
// cleared as well as locked, so a leftover number can't be saved; switching the alignment back to
// the first entry therefore loses what was typed.
void frmStampeParametricheComando::AbilitaLunghezzaCampo()
{
    const bool libera = !ui->chkTextbox->isChecked() && ui->cmbAllineamento->currentIndex() > 0;
    blocca(ui->txtLunghezza, !libera);
    ui->lblLunghezza->setEnabled(libera);
    if (!libera)
        ui->txtLunghezza->clear();
}

// For a field in the document body the Y box is presented as an offset. Only the label and the
// picture change, not the number.
void frmStampeParametricheComando::regolaCorpo()
{
    const bool corpo = ui->chkCampoCorpo->isChecked();
    ui->lblY->setText(corpo ? QStringLiteral("Offset &Y") : QStringLiteral("&Y"));
    ui->imgOffset->setVisible(corpo);
}

void frmStampeParametricheComando::sfogliaCarattere(bool grafica)
{
    QLineEdit *nome = grafica ? ui->txtCarattereG : ui->txtCarattere;
    QLineEdit *dimensione = grafica ? ui->txtDimensioneG : ui->txtDimensione;
    QCheckBox *grassetto = grafica ? ui->chkGrassettoG : ui->chkGrassetto;
    QCheckBox *italico = grafica ? ui->chkItalicoG : ui->chkItalico;
    QFont iniziale(nome->text());
    // QFont requires a point size above zero, so an empty or zero box opens the dialog at 1.
    iniziale.setPointSizeF(std::max(1.0, NumNullToZero(dimensione->text())));
    iniziale.setBold(grassetto->isChecked());
    iniziale.setItalic(italico->isChecked());
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, iniziale, this);
    if (!ok)
        return;
    nome->setText(f.family());
    dimensione->setText(FormattaQuantita(std::abs(f.pointSizeF())));
    grassetto->setChecked(f.bold());
    italico->setChecked(f.italic());
}

void frmStampeParametricheComando::sceltaColore()
{
    // The colour is packed with red in the lowest byte, then green, then blue, the reverse of Qt's
    // RGB order. Red 255, green 128, blue 0 is stored as 255 + 128 * 256 = 33023, and unpacks to
    // the same three values.
    const QColor iniziale(int(m_colore & 0xFF), int((m_colore >> 8) & 0xFF), int((m_colore >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(iniziale, this);
    if (!c.isValid())
        return;
    m_colore = qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
    mostraColore();
}

void frmStampeParametricheComando::mostraColore()
{
    const QColor c(int(m_colore & 0xFF), int((m_colore >> 8) & 0xFF), int((m_colore >> 16) & 0xFF));
    ui->picColoreRiempimenti->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Works out how many clicks the parent must collect and how to read the second one. A LINEA needs
// two points taken as coordinates, a TEXTBOX two with the second giving width and height, and a
// plain field just one. Without a parent window the button does nothing.
void frmStampeParametricheComando::cmdSelezionaPunti_Click()
{
    if (!FormPadre)
        return;
    int punti = 1;
    bool larghezzaAltezza = false;
    bool corpo = false;
    if (m_tipoOggetto == QLatin1String("G")) {
        const QString k = ui->cmbComando->currentText();
        if (k == QLatin1String("TESTO"))
            punti = 1;
        else
            punti = 2;
        larghezzaAltezza = k == QLatin1String("IMMAGINE") || k == QLatin1String("TEXTBOX");
    } else {
        corpo = ui->chkCampoCorpo->isChecked();
        if (ui->chkTextbox->isChecked()) {
            punti = 2;
            larghezzaAltezza = true;
        }
    }
    // The request is handed over before hiding, because hide() also ends a running exec(). The
    // dialog is hidden rather than closed with a result, so the values typed so far remain in its
    // widgets.
    FormPadre->avviaSelezionePunti(this, punti, larghezzaAltezza, corpo, m_tipoOggetto);
    hide();
}

// Finds the box by its widget object name, so the names in the form are part of the contract with
// callers. A name that matches no line edit is ignored.
void frmStampeParametricheComando::impostaCoordinata(const QString &nomeCasella, const QString &valore)
{
    if (auto *le = findChild<QLineEdit *>(nomeCasella))
        le->setText(valore);
}

// Refuses an aligned field without a length. Centred (index 3) with an empty box fails, while
// index 0 or a text box passes, matching the cases in which AbilitaLunghezzaCampo unlocks the box.
bool frmStampeParametricheComando::Verifica_campi_necessari()
{
    if (m_tipoOggetto != QLatin1String("G") && ui->cmbAllineamento->currentIndex() > 0 && !ui->chkTextbox->isChecked()
        && NumNullToZero(ui->txtLunghezza->text()) == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Specificare una lunghezza per il campo da allineare."), windowTitle());
        ui->txtLunghezza->setFocus();
        return false;
    }
    return true;
}

// Returns true only if this very call saved and accepted. It also works while the dialog is
// hidden, in which case validation of the active input is skipped.
bool frmStampeParametricheComando::cmdOk_Click()
{
    if (!isHidden() && !m_campi->validaCampoAttivo())
        return false;
    if (!Verifica_campi_necessari()) {
        // A hidden dialog is shown so that the user can supply the missing length. The nested run
        // saves through its own OK, and the outer call returns false whatever its outcome, so the
        // element isn't saved a second time.
        if (isHidden()) {
            exec();
        }
        return false;
    }
    // A failed save leaves the dialog open with its input intact.
    if (!SalvaProprieta())
        return false;
    accept();
    return true;
}

bool frmStampeParametricheComando::SalvaProprieta()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    GestioneStampeParametriche g(db);
    const QString nome = ui->txtTabella->text();
    // An empty box converts to 0, which marks a new element; the same test is passed to the parent
    // at the end as its nuovo argument.
    const qint64 contatore = ui->txtContatore->text().toLongLong();
    avvisi().cursoreAttesa(true);
    bool ok = false;
    QString voce;
    qint64 numero = 0;
    if (m_tipoOggetto == QLatin1String("G")) {
        GraficaStampaParametrica e;
        e.Contatore = contatore;
        e.TipoOggetto = ui->cmbComando->currentText();
        e.X1 = NumNullToZero(ui->txtX1->text());
        e.Y1 = NumNullToZero(ui->txtY1->text());
        e.X2 = NumNullToZero(ui->txtX2->text());
        e.Y2 = NumNullToZero(ui->txtY2->text());
        e.ColoreRiempimento = m_colore;
        e.Testo = e.TipoOggetto == QLatin1String("TEXTBOX") ? ui->txtTextbox->toPlainText() : ui->txtTesto->text();
        e.NomeCarattere = ui->txtCarattereG->text();
        e.Dimensione = NumNullToZero(ui->txtDimensioneG->text());
        e.Grassetto = ui->chkGrassettoG->isChecked();
        e.Italico = ui->chkItalicoG->isChecked();
        e.Allineamento = ui->cmbAllineamentoTextbox->currentIndex();
        // The result is ignored, so a failed copy warns the user but doesn't stop the save. Testo
        // was read before this and keeps the path as entered, not that of the copy.
        if (e.TipoOggetto == QLatin1String("IMMAGINE"))
            (void) CreaCopiaInternaImmagine();
        ok = g.salvaGrafica(nome, e);
        // Read after the save, so that a number assigned to the record during it reaches the list
        // entry and the dialog.
        numero = e.Contatore;
        voce = GestioneStampeParametriche::voceGrafica(e.Contatore, e.TipoOggetto, e.Testo);
    } else {
        CampoStampaParametrica c;
        c.Contatore = contatore;
        c.nomeCampo = ui->cmbVariabile->currentText();
        c.X = NumNullToZero(ui->txtX->text());
        c.Y = NumNullToZero(ui->txtY->text());
        c.CampoTextbox = ui->chkTextbox->isChecked();
        c.X2 = NumNullToZero(ui->txtW->text());
        c.Y2 = NumNullToZero(ui->txtH->text());
        c.CampoCorpo = ui->chkCampoCorpo->isChecked();
        c.NomeCarattere = ui->txtCarattere->text();
        c.Dimensione = NumNullToZero(ui->txtDimensione->text());
        c.Grassetto = ui->chkGrassetto->isChecked();
        c.Italico = ui->chkItalico->isChecked();
        c.CarattereBarcode39 = ui->chkBarcode39->isChecked();
        c.NascondiZero = ui->chkNascondiZero->isChecked();
        c.Allineamento = ui->cmbAllineamento->currentIndex();
        c.Lunghezza = qint64(NumNullToZero(ui->txtLunghezza->text()));
        c.Maschera = ui->cmbMaschera->currentText();
        ok = g.salvaCampo(nome, c);
        numero = c.Contatore;
        voce = GestioneStampeParametriche::voceCampo(c.Contatore, c.nomeCampo);
    }
    avvisi().cursoreAttesa(false);
    if (ok) {
        // Writing the number back means that another save from this dialog addresses the same
        // element instead of adding one.
        ui->txtContatore->setText(QString::number(numero));
        if (FormPadre)
            FormPadre->aggiornaVoce(m_tipoOggetto == QLatin1String("G"), numero, voce, contatore == 0);
    }
    return ok;
}

// Copies the chosen picture into the company's graphics folder, replacing a copy of the same name.
// It returns true if the file is already there or was copied, and false without a message when the
// path or the company archive folder is empty.
bool frmStampeParametricheComando::CreaCopiaInternaImmagine()
{
    const QString file = ui->txtTesto->text().trimmed();
    const QString archivi = Sessione::corrente().PathArchiviAzienda;
    if (file.isEmpty() || archivi.isEmpty())
        return false;
    const QString cartella = CartellaGraficaStampe();
    QDir().mkpath(cartella);
    QString nome = file;
    // Backslashes become slashes only for extracting the file name; the copy itself still reads
    // from the path as entered.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString copia = cartella + EstraiNomeFile(nome);
    // Choosing the picture already in the folder has to stop here: the next step removes the
    // destination, which would be the source itself.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(copia).absoluteFilePath())
        return true;
    // QFile::copy never overwrites, so an earlier copy must be removed first.
    QFile::remove(copia);
    if (QFile::copy(file, copia))
        return true;
    // SalvaProprieta turned the wait cursor on; it is switched off before the message waits for
    // the user.
    avvisi().cursoreAttesa(false);
    mostraAvviso(QStringLiteral("Errore. Impossibile creare il file immagine ") + copia, windowTitle());
    return false;
}
