/*
 * Edits the report font and page length against a live sample, and stores them only when
 * confirmed. Stored settings are loaded into the widgets, and from there the widgets' own text is
 * the single working copy: the preview, the presets and the save all read or write it. Each way of
 * confirming first runs the active field's check and then Ok, which saves and closes. Changes made
 * by code do not redraw the sample, so whoever makes them calls AggiornaAnteprima afterwards.
 */
#include "printing/frmVelografParametri.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "printing/DocumentoStampa.h"
#include "printing/ParametriStampaCaratteri.h"
#include "ui_frmVelografParametri.h"

#include <QFontDatabase>
#include <QKeyEvent>

namespace {

// The sizes offered in the list. Text in the field is still passed through dimensioneCorretta when
// the field is checked.
const QStringList Dimensioni{QStringLiteral("6"),
                             QStringLiteral("7"),
                             QStringLiteral("8"),
                             QStringLiteral("9"),
                             QStringLiteral("10"),
                             QStringLiteral("11"),
                             QStringLiteral("12"),
                             QStringLiteral("14"),
                             QStringLiteral("16"),
                             QStringLiteral("18"),
                             QStringLiteral("20"),
                             QStringLiteral("22"),
                             QStringLiteral("24"),
                             QStringLiteral("26"),
                             QStringLiteral("28"),
                             QStringLiteral("36"),
                             QStringLiteral("48"),
                             QStringLiteral("72")};

// A 130-column sample: the ruler, then the head of a two-column balance sheet.
QString testoEsempio()
{
    // Each step adds exactly ten characters: the number filled with dashes to five, then five
    // more. For c = 120 that is "120--+----". Thirteen steps make 130 columns, and the closing
    // "130" starts just past them.
    QString righello;
    for (int c = 0; c < 130; c += 10) {
        const QString n = c == 0 ? QStringLiteral("0") : QString::number(c);
        righello += n + QString(5 - n.size(), QLatin1Char('-')) + QStringLiteral("+----");
    }
    righello += QStringLiteral("130");
    // Widths are 45 + 18 + 3 + 45 + 18 = 129 columns. leftJustified and rightJustified pad but do
    // not cut, so a longer text would push the rest of its line to the right.
    auto riga = [](const QString &a, const QString &ia, const QString &b, const QString &ib) {
        QString s = a.leftJustified(45) + ia.rightJustified(18) + QStringLiteral(" | ") + b.leftJustified(45)
                    + ib.rightJustified(18);
        return s;
    };
    // Both sides of the balance add up to 70.442,45; changing one figure means changing another to
    // keep the sample credible.
    QStringList r{righello,
                  QString(),
                  QStringLiteral("DIMOSTRATIVA FORNITURE TECNICHE S.R.L.").leftJustified(100)
                      + QStringLiteral("Pag.    1"),
                  QStringLiteral("STATO PATRIMONIALE AL 31/12"),
                  QString(130, QLatin1Char('-')),
                  riga(QStringLiteral("ATTIVITA'"), QString(), QStringLiteral("PASSIVITA'"), QString()),
                  QString(130, QLatin1Char('-')),
                  riga(QStringLiteral("Cassa"),
                       QStringLiteral("1.250,00"),
                       QStringLiteral("Fornitori"),
                       QStringLiteral("18.430,50")),
                  riga(QStringLiteral("Banca c/c"),
                       QStringLiteral("24.810,35"),
                       QStringLiteral("Erario c/IVA"),
                       QStringLiteral("2.115,20")),
                  riga(QStringLiteral("Clienti"),
                       QStringLiteral("31.402,10"),
                       QStringLiteral("Capitale sociale"),
                       QStringLiteral("10.000,00")),
                  riga(QStringLiteral("Magazzino merci"),
                       QStringLiteral("12.980,00"),
                       QStringLiteral("Utile d'esercizio"),
                       QStringLiteral("39.896,75"))};
    return r.join(QLatin1Char('\n'));
}

} // namespace

// The lists are filled before the settings are loaded, because selecting an entry replaces the
// text of its combo box. The preview is drawn once by hand at the end of the loading.
frmVelografParametri::frmVelografParametri(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVelografParametri>())
{
    ui->setupUi(this);
    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtRighePagina, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->cmbFontSize, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->cmbFontName, GestoreCampi::Aspetto::Proprio);
    // The text is corrected first because the preview reads the size straight from the combo box.
    // The check mends the value and returns true, so it does not refuse it.
    m_campi->validazione(ui->cmbFontSize, [this] {
        ui->cmbFontSize->setEditText(ParametriStampaCaratteri::dimensioneCorretta(ui->cmbFontSize->currentText()));
        AggiornaAnteprima();
        return true;
    });
    // The page length does not change the sample, so no redraw is needed here.
    m_campi->validazione(ui->txtRighePagina, [this] {
        ui->txtRighePagina->setText(ParametriStampaCaratteri::righeCorrette(ui->txtRighePagina->text()));
        return true;
    });
    m_campi->validazione(ui->cmbFontName, [this] {
        AggiornaAnteprima();
        return true;
    });
    // The casts give the braced list one common element type, without which the loop would not
    // compile.
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbFontName),
                       static_cast<QWidget *>(ui->cmbFontSize),
                       static_cast<QWidget *>(ui->txtRighePagina)}) {
        // The tip is copied into the handler now; a status tip changed later would not be shown.
        const QString suggerimento = w->statusTip();
        m_campi->alFocus(w, [this, suggerimento] { MsgBar(suggerimento, false); });
    }
    // The check boxes are not registered with m_campi, so eventFilter shows their tips instead.
    ui->chkFontBold->installEventFilter(this);
    ui->chkFontItalic->installEventFilter(this);
    // Enter saves from any field, before the field's own key filter sees it.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->type() != QEvent::KeyPress || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        // Ok reads the widgets as they stand, so the field being edited must pass its check first.
        if (m_campi->validaCampoAttivo())
            (void) Ok();
        // Enter counts as handled even when the check fails, so it goes no further and the window
        // stays open.
        return true;
    });
    CentraForm(this);
    ImpostaScorciatoieMenu(ui->tlbStandard);
    ui->txtAnteprima->setPlainText(testoEsempio());

    // The fonts this system offers, in its order.
    for (const QString &f : QFontDatabase::families())
        if (f != QLatin1String("Printer Font"))
            ui->cmbFontName->addItem(f);
    ui->cmbFontName->setCurrentIndex(0);
    ui->cmbFontSize->addItems(Dimensioni);
    ui->cmbFontSize->setCurrentIndex(0);
    // Must come after the two setCurrentIndex calls, which would otherwise overwrite the saved
    // font and size.
    CaricaImpostazioni();
    AggiornaAnteprima();

    // activated and clicked are emitted for the user's actions only. Values set by mostra do not
    // trigger them, which is why its callers refresh the preview themselves.
    connect(ui->cmbFontName, &QComboBox::activated, this, [this] { AggiornaAnteprima(); });
    connect(ui->cmbFontSize, &QComboBox::activated, this, [this] { AggiornaAnteprima(); });
    connect(ui->chkFontBold, &QCheckBox::clicked, this, [this] { AggiornaAnteprima(); });
    connect(ui->chkFontItalic, &QCheckBox::clicked, this, [this] { AggiornaAnteprima(); });
    // An action can be triggered while a field still has the focus, so the check is made here as
    // it is for Enter.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            (void) Ok();
    });
    connect(ui->mnuAnnulla, &QAction::triggered, this, &QDialog::reject);
    // The two presets only fill the widgets; nothing is stored until Ok, and Annulla still drops
    // them.
    connect(ui->mnuSmallFont, &QAction::triggered, this, [this] {
        mostra(ParametriStampaCaratteri::caratteriPiccoli());
        AggiornaAnteprima();
    });
    connect(ui->mnuBigFont, &QAction::triggered, this, [this] {
        mostra(ParametriStampaCaratteri::caratteriGrandi());
        AggiornaAnteprima();
    });
    MsgBar({}, false);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares it.
frmVelografParametri::~frmVelografParametri() = default;

// Copies the settings into the widgets without redrawing the sample; the caller follows it with
// AggiornaAnteprima.
void frmVelografParametri::mostra(const ParametriStampaCaratteri &p)
{
    ui->cmbFontName->setEditText(p.FontName);
    ui->cmbFontSize->setEditText(p.FontSize);
    ui->chkFontBold->setChecked(p.FontBold);
    ui->chkFontItalic->setChecked(p.FontItalic);
    ui->txtRighePagina->setText(p.RighePagina);
}

// The fallback font changes only what the window shows. The stored name is replaced when the user
// confirms.
void frmVelografParametri::CaricaImpostazioni()
{
    ParametriStampaCaratteri p = ParametriStampaCaratteri::carica();
    // A font this system lacks falls back to the default, silently.
    if (!QFontDatabase::families().contains(p.FontName))
        p.FontName = QStringLiteral("Courier New");
    mostra(p);
}

void frmVelografParametri::AggiornaAnteprima()
{
    FontStampa f;
    f.nome = ui->cmbFontName->currentText();
    f.punti = NumNullToZero(ui->cmbFontSize->currentText());
    f.grassetto = ui->chkFontBold->isChecked();
    f.corsivo = ui->chkFontItalic->isChecked();
    QFont font(famigliaFont(f.nome));
    // If the family cannot be found, Qt is steered towards a fixed-pitch substitute, which keeps
    // the sample's columns aligned.
    font.setStyleHint(QFont::Monospace);
    // Qt rejects a point size of zero or less with a warning, so an empty or zero size leaves the
    // font's default.
    if (f.punti > 0)
        font.setPointSizeF(f.punti);
    font.setBold(f.grassetto);
    font.setItalic(f.corsivo);
    ui->txtAnteprima->setFont(font);
}

// Stores the texts exactly as they are in the widgets. The corrections belong to the field checks,
// so these must run before it.
void frmVelografParametri::SalvaImpostazioni()
{
    ParametriStampaCaratteri p;
    p.FontName = ui->cmbFontName->currentText();
    p.FontSize = ui->cmbFontSize->currentText();
    p.FontBold = ui->chkFontBold->isChecked();
    p.FontItalic = ui->chkFontItalic->isChecked();
    p.RighePagina = ui->txtRighePagina->text();
    p.salva();
}

// Returns false, with the window open and the focus on the font, when the font name is blank.
// Otherwise it saves, then calls LeggiParametriStampa, then closes; the save comes first so that
// the settings are already stored when that call runs.
bool frmVelografParametri::Ok()
{
    if (ui->cmbFontName->currentText().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare un carattere valido."), windowTitle());
        ui->cmbFontName->setFocus();
        return false;
    }
    SalvaImpostazioni();
    LeggiParametriStampa();
    accept();
    return true;
}

// An empty message shows "Pronto" whatever the flag says. With the flag set, "Stampa" becomes
// "Stampa, attendere...".
void frmVelografParametri::MsgBar(const QString &rsMsg, bool rPauseFlag)
{
    QString t = rsMsg.isEmpty() ? QStringLiteral("Pronto") : rsMsg;
    if (!rsMsg.isEmpty() && rPauseFlag)
        t += QStringLiteral(", attendere...");
    ui->stbStato->showMessage(t);
    // Painted at once rather than at the next event loop pass, so the message is visible even if
    // the caller goes on working.
    ui->stbStato->repaint();
}

// Only watches the focus: the event always goes on to QDialog, so the check boxes behave as usual.
bool frmVelografParametri::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && (o == ui->chkFontBold || o == ui->chkFontItalic))
        MsgBar(static_cast<QWidget *>(o)->statusTip(), false);
    return QDialog::eventFilter(o, e);
}

void frmVelografParametri::keyPressEvent(QKeyEvent *e)
{
    // Takes the Enter that reaches the dialog itself. Passing it to QDialog could press a default
    // button and skip the check; other keys, Esc included, keep their usual effect.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Ok();
        return;
    }
    QDialog::keyPressEvent(e);
}
