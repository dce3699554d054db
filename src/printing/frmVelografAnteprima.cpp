/*
 * Shows a drawn document in a preview window with page, zoom and print tools. One shared instance
 * is created on demand and reused; mostra gives it a document, places it over the caller and
 * blocks until it closes. The view holds the real page and zoom: tools and boxes act on it, and
 * its signals write the boxes back. Closing normally only hides the window, while Esc also unloads
 * the shared instance. A report flag, fixed at construction, switches to whole zoom percentages
 * and drops the two-page mode.
 */
#include "printing/frmVelografAnteprima.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/ui/IconeStampa.h"
#include "printing/ui/StampaSuStampante.h"
#include "printing/ui/VistaPagine.h"
#include "ui_frmVelografAnteprima.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

frmVelografAnteprima *g_istanza = nullptr;

const QString Didascalia = QStringLiteral("Anteprima di stampa");

// Tells a numeric zoom from a mode name. Empty text passes as numeric too; numero then makes it 0,
// which AggiornaZoom turns into the whole page.
bool soloCifreEVirgole(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^[0-9,.]*$"));
    return re.match(t).hasMatch();
}

// Reads both comma and point: "1.234,5" becomes "1.234.5", the part before the last point loses
// its own, and the result is 1234.5. Text that is no number gives 0.
double numero(QString t)
{
    t = t.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only the last separator is the decimal one.
    const qsizetype ultimo = t.lastIndexOf(QLatin1Char('.'));
    if (ultimo >= 0)
        t = t.left(ultimo).remove(QLatin1Char('.')) + t.mid(ultimo);
    return t.toDouble();
}

} // namespace

frmVelografAnteprima &frmVelografAnteprima::istanza()
{
    if (!g_istanza)
        g_istanza = new frmVelografAnteprima();
    return *g_istanza;
}

bool frmVelografAnteprima::caricata()
{
    return g_istanza != nullptr;
}

void frmVelografAnteprima::scarica()
{
    if (!g_istanza)
        return;
    // The pointer is cleared first, so a later istanza() builds a new window instead of returning
    // the one being deleted. Deletion waits for the event loop because this can be reached from
    // the window's own Esc handler.
    frmVelografAnteprima *f = g_istanza;
    g_istanza = nullptr;
    f->hide();
    f->deleteLater();
}

frmVelografAnteprima::frmVelografAnteprima(QWidget *parent)
    : frmVelografAnteprima(parent, false)
{
    // The form object is only a set of pointers and may go out of scope here: the widgets belong
    // to the window, and collegaControlli keeps those needed later.
    Ui::frmVelografAnteprima form;
    form.setupUi(this);
    collega(form, form.vspAnteprima);
}

frmVelografAnteprima::frmVelografAnteprima(QWidget *parent, bool report)
    : DialogoBase(parent)
    , m_report(report)
{
    preparaTemaIcone();
    // The zoom and page boxes keep Enter for themselves.
    tastiDopoIlControllo();
    suInvio([this] { Stampa(); }, false);
    suEsc([this] {
        // Inside exec() the window is modal, so it only leaves this mark and mostra unloads it
        // after exec() returns. A window that is not modal has nobody waiting and unloads itself
        // at once.
        m_daScaricare = true;
        done(QDialog::Rejected);
        if (g_istanza == this && !isModal())
            scarica();
    });
}

void frmVelografAnteprima::collegaControlli(const Controlli &c)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    vspAnteprima = c.vista;
    tlbStandard = c.tlbStandard;
    txtPagina = c.txtPagina;
    txtPagine = c.txtPagine;
    cmbZoom = c.cmbZoom;
    m_prima = c.mnuPrima;
    m_precedente = c.mnuPrecedente;
    m_successiva = c.mnuSuccessiva;
    m_ultima = c.mnuUltima;

    // Needs cmbZoom, assigned just above, and runs before the zoom signals are connected, so
    // filling the list triggers no zoom change.
    InitControlli();
    ImpostaScorciatoieMenu(tlbStandard);
    // The tools' keys work wherever the focus is in the window.
    addActions(tlbStandard->actions());

    connect(c.mnuStampa, &QAction::triggered, this, [this] {
        txtPagina->clearFocus();
        Stampa();
    });
    connect(c.mnuStampaPagina, &QAction::triggered, this, [this] {
        stampaPagine(vspAnteprima->pagina(), vspAnteprima->pagina());
    });
    connect(c.mnuPrima, &QAction::triggered, this, [this] {
        vspAnteprima->impostaPagina(1);
        AggiornaControlli();
    });
    // The tools check the limits themselves as well: on page 1 the target would be 0 and the page
    // stays, and Next on page 3 of 3 would need a fourth.
    connect(c.mnuPrecedente, &QAction::triggered, this, [this] {
        if (vspAnteprima->pagina() - 1 > 0)
            vspAnteprima->impostaPagina(vspAnteprima->pagina() - 1);
        AggiornaControlli();
    });
    connect(c.mnuSuccessiva, &QAction::triggered, this, [this] {
        if (vspAnteprima->pagine() >= vspAnteprima->pagina() + 1)
            vspAnteprima->impostaPagina(vspAnteprima->pagina() + 1);
        AggiornaControlli();
    });
    connect(c.mnuUltima, &QAction::triggered, this, [this] {
        vspAnteprima->impostaPagina(vspAnteprima->pagine());
        AggiornaControlli();
    });
    // Unlike Esc, this does not mark the window for unloading: the shared instance stays for the
    // next document.
    connect(c.mnuChiudi, &QAction::triggered, this, [this] { done(QDialog::Rejected); });

    // Leaving a box commits it after the focus has moved: no message inside a focus change.
    connect(txtPagina, &QLineEdit::editingFinished, this, [this] {
        QTimer::singleShot(0, this, &frmVelografAnteprima::confermaPagina);
    });
    connect(cmbZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QTimer::singleShot(0, this, &frmVelografAnteprima::confermaZoom);
    });
    connect(cmbZoom, &QComboBox::activated, this, [this](int) { confermaZoom(); });
    connect(vspAnteprima, &VistaPagine::zoomCambiato, this, [this](double z) {
        // "Due pagine" stays in the box while the view keeps two pages.
        if (!m_aggiornaZoom && vspAnteprima->modoZoom() != VistaPagine::DuePagine)
            cmbZoom->setEditText(FormatZoom(m_report ? std::nearbyint(z) : z));
    });
    connect(vspAnteprima, &VistaPagine::paginaCambiata, this, [this](int p) {
        txtPagina->setText(QString::number(p));
        abilitaPagine();
    });

    txtPagina->installEventFilter(this);
    cmbZoom->installEventFilter(this);
    // Every print command here goes through this function object, so replacing it redirects the
    // whole document, the single page and Enter alike.
    stampaPagine = [this](int da, int a) { stampaSuStampante(da, a); };

    const QRect schermo = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                           : QRect(0, 0, 1024, 768);
    // Wants 1000 by 900 but no more than the free screen area: with 1366 by 728 available it opens
    // at 1000 by 728.
    resize(std::min(1000, schermo.width()), std::min(900, schermo.height()));
}

frmVelografAnteprima::~frmVelografAnteprima() = default;

void frmVelografAnteprima::InitControlli()
{
    cmbZoom->clear();
    cmbZoom->addItems({QStringLiteral("500"),
                       QStringLiteral("200"),
                       QStringLiteral("150"),
                       QStringLiteral("100"),
                       QStringLiteral("75"),
                       QStringLiteral("50"),
                       QStringLiteral("25"),
                       QStringLiteral("10"),
                       QStringLiteral("Larghezza"),
                       QStringLiteral("Pagina intera")});
    if (!m_report)
        cmbZoom->addItem(QStringLiteral("Due pagine"));
}

QString frmVelografAnteprima::FormatZoom(double ZoomValue)
{
    // Two decimals with a comma, so 75 reads "75,00"; numero reads the same form back.
    return QString::number(ZoomValue, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The page tools that would go nowhere (back on the first page, on past the last) are off.
void frmVelografAnteprima::abilitaPagine()
{
    const int pagina = vspAnteprima->pagina();
    const int pagine = vspAnteprima->pagine();
    // With a single page, 1 of 1, all four tools are off.
    for (QAction *a : {m_prima, m_precedente})
        if (a)
            a->setEnabled(pagina > 1);
    for (QAction *a : {m_successiva, m_ultima})
        if (a)
            a->setEnabled(pagina < pagine);
}

void frmVelografAnteprima::AggiornaControlli()
{
    txtPagina->setText(QString::number(vspAnteprima->pagina()));
    txtPagine->setText(QString::number(vspAnteprima->pagine()));
    abilitaPagine();
    cmbZoom->setEditText(FormatZoom(m_report ? std::nearbyint(vspAnteprima->zoom()) : vspAnteprima->zoom()));
}

void frmVelografAnteprima::valoreNonConsentito()
{
    avvisi().beep();
    mostraAvviso(QStringLiteral("Valore non consentito."), windowTitle());
}

void frmVelografAnteprima::confermaPagina()
{
    // A commit queued as the window was being hidden: its document may be gone already.
    if (!isVisible())
        return;
    // With 12 pages, 15 gives the message and goes back to 12; an empty box reads as 0 and becomes
    // 1. The corrected text is what the view then receives.
    const int n = static_cast<int>(numero(txtPagina->text()));
    if (n > vspAnteprima->pagine()) {
        valoreNonConsentito();
        txtPagina->setText(QString::number(vspAnteprima->pagine()));
    } else if (n < 1) {
        valoreNonConsentito();
        txtPagina->setText(QStringLiteral("1"));
    }
    vspAnteprima->impostaPagina(txtPagina->text().toInt());
}

void frmVelografAnteprima::confermaZoom()
{
    if (!isVisible())
        return;
    // Rewrites a number in the standard form, "75" as "75,00", before applying it; a mode name is
    // left for AggiornaZoom to recognise.
    if (soloCifreEVirgole(cmbZoom->currentText()))
        cmbZoom->setEditText(FormatZoom(numero(cmbZoom->currentText())));
    AggiornaZoom();
}

void frmVelografAnteprima::AggiornaZoom(std::optional<QString> z)
{
    const QString testo = z.value_or(cmbZoom->currentText());
    // While set, the zoomCambiato handler leaves the box alone, so the view's signals do not
    // overwrite it halfway. Each way out of this method must clear it, or the box would stop
    // following the view.
    m_aggiornaZoom = true;
    if (!soloCifreEVirgole(testo)) {
        if (testo == QLatin1String("Larghezza")) {
            vspAnteprima->impostaModoZoom(VistaPagine::Larghezza);
        } else if (testo == QLatin1String("Pagina intera")) {
            vspAnteprima->impostaModoZoom(VistaPagine::PaginaIntera);
        } else if (testo == QLatin1String("Due pagine") && !m_report) {
            vspAnteprima->impostaModoZoom(VistaPagine::DuePagine);
            cmbZoom->setEditText(testo);
            // Returns early so that the mode name stays in the box; the other modes go on to show
            // the percentage the view arrived at.
            m_aggiornaZoom = false;
            return;
        } else {
            // Reached by unknown text, and in a report by "Due pagine" typed by hand, as it is not
            // in that list. The view falls back to the whole page.
            valoreNonConsentito();
            vspAnteprima->impostaModoZoom(VistaPagine::PaginaIntera);
        }
        cmbZoom->setEditText(FormatZoom(m_report ? std::nearbyint(vspAnteprima->zoom()) : vspAnteprima->zoom()));
        m_aggiornaZoom = false;
        return;
    }
    const double p = numero(testo);
    if (p != 0) {
        // The report viewer takes whole percentages, halves to the even one.
        vspAnteprima->impostaZoom(m_report ? std::nearbyint(p) : p);
    } else {
        vspAnteprima->impostaModoZoom(VistaPagine::PaginaIntera);
        cmbZoom->setEditText(FormatZoom(m_report ? std::nearbyint(vspAnteprima->zoom()) : vspAnteprima->zoom()));
    }
    m_aggiornaZoom = false;
}

void frmVelografAnteprima::Stampa()
{
    stampaPagine(1, vspAnteprima->pagine());
}

void frmVelografAnteprima::stampaSuStampante(int da, int a)
{
    if (!m_superficie)
        return;
    // The default printer's name only fills the progress label. The print call still receives the
    // name held by the surface, even when empty.
    QString nome = m_superficie->nomeStampante;
    if (nome.isEmpty())
        nome = QPrinterInfo::defaultPrinterName();
    QProgressDialog avanzamento(this);
    avanzamento.setWindowTitle(QStringLiteral("Stampa in corso..."));
    avanzamento.setCancelButtonText(QStringLiteral("Cancel"));
    avanzamento.setRange(da, a);
    avanzamento.setMinimumDuration(0);
    avanzamento.setWindowModality(Qt::WindowModal);
    const QString intestazione = QStringLiteral("Stampante %1 su %2").arg(nome, m_superficie->portaStampante);
    // A print that fails stops silently, as every command of this window.
    (void) StampaSuStampante(m_superficie->documento(), m_superficie->nomeStampante, da, a, 1, [&](int pagina) {
        avanzamento.setLabelText(intestazione + QLatin1Char('\n') + QStringLiteral("Pagina %1").arg(pagina));
        // In a window-modal progress dialog setValue also processes pending events. That lets a
        // click on Cancel be noticed, so wasCanceled is read after it; returning false asks the
        // print to stop.
        avanzamento.setValue(pagina);
        return !avanzamento.wasCanceled();
    });
}

void frmVelografAnteprima::prepara(SuperficieStampa &s)
{
    // Only pointers are kept, here and in the view: the surface must live as long as the window
    // shows it. The controls are refreshed last because they read the new document's page count.
    m_superficie = &s;
    vspAnteprima->impostaDocumento(&s.documento());
    AggiornaControlli();
}

void frmVelografAnteprima::posizionaSu(QWidget *chiamante)
{
    if (!chiamante || !chiamante->isVisible() || chiamante->isMaximized()) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // The shared window may still be maximized from an earlier call, so its state is reset before
    // a geometry is given.
    setWindowState(Qt::WindowNoState);
    QRect g(chiamante->mapToGlobal(QPoint(0, 0)), chiamante->size());
    // A small selection window would leave the page commands behind the bar's overflow arrow.
    // The bar shares its row with the page and zoom boxes: the row's width is what it needs.
    int serve = tlbStandard->sizeHint().width();
    // Searches the nested layouts for the one that directly holds the bar. Items that are not
    // layouts yield null and end that branch; if nothing is found, the bar's own width stands.
    std::function<bool(QLayout *)> cerca = [&](QLayout *l) {
        if (!l)
            return false;
        if (l->indexOf(tlbStandard) >= 0) {
            serve = l->sizeHint().width();
            return true;
        }
        for (int i = 0; i < l->count(); ++i)
            if (cerca(l->itemAt(i)->layout()))
                return true;
        return false;
    };
    cerca(layout());
    if (layout()) {
        const QMargins m = layout()->contentsMargins();
        serve += m.left() + m.right();
    }
    g.setWidth(qMax(g.width(), serve));
    if (const QScreen *schermo = chiamante->screen()) {
        const QRect area = schermo->availableGeometry();
        // Width is capped before moving, so the window can fit between both edges. For a caller at
        // 1500 on a 1920 screen and a width of 798, the right edge would be 2297; it moves to 1919
        // and the left edge to 1122.
        g.setWidth(qMin(g.width(), area.width()));
        if (g.right() > area.right())
            g.moveRight(area.right());
        if (g.left() < area.left())
            g.moveLeft(area.left());
    }
    setGeometry(g);
}

void frmVelografAnteprima::mostra(SuperficieStampa &s, QObject *finestraChiamante)
{
    avvisi().cursoreAttesa(false);
    prepara(s);
    // A caller that is no widget becomes null here, and the preview then opens maximized.
    posizionaSu(qobject_cast<QWidget *>(finestraChiamante));
    vspAnteprima->setFocus();
    exec();
    // Runs only after exec() has returned, when the document is no longer on show. The next
    // istanza() call then creates a fresh window.
    if (m_daScaricare && g_istanza == this) {
        m_daScaricare = false;
        scarica();
    }
}

void frmVelografAnteprima::closeEvent(QCloseEvent *e)
{
    // The close box only hides the window: the drawn document stays with the print object.
    e->ignore();
    done(QDialog::Rejected);
}

bool frmVelografAnteprima::eventFilter(QObject *o, QEvent *e)
{
    // Enter commits the box it is typed in; it does not print from there.
    if (o == cmbZoom && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            confermaZoom();
            return true;
        }
        return false;
    }
    // Only digits and Backspace reach the page box; Enter commits it.
    if (o == txtPagina && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            confermaPagina();
            return true;
        }
        const QString t = k->text();
        // Editing and movement keys and Ctrl shortcuts pass as well, or the box would lose Tab,
        // the arrows and paste. Pasted text is therefore not filtered here; confermaPagina checks
        // its range.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Escape
            || k->modifiers() & Qt::ControlModifier || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
            || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Home || k->key() == Qt::Key_End)
            return false;
        if (t.size() == 1 && t[0].isDigit())
            return false;
        // Other keys are swallowed with a beep, so a typed letter does not reach the box.
        avvisi().beep();
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}
