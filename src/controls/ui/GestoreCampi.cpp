#include "controls/ui/GestoreCampi.h"

#include "controls/ConversioniCampi.h"
#include "controls/EntrataNumerica.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TastiModifica.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RotellaConFuoco.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The class of the window when its fields and handlers were given, kept on the field manager.
constexpr char ClasseFinestra[] = "classeFinestra";

void ricordaClasse(QObject *gestore, const QWidget *finestra)
{
    if (finestra)
        gestore->setProperty(ClasseFinestra, QByteArray(finestra->metaObject()->className()));
}

// A destructor turns the window back, class by class, into a plain widget: deleting a shown
// window hides it from the QWidget or QDialog destructor, after the window's own members and
// those of its derived classes are gone.
bool ancoraIntera(const QObject *gestore, const QWidget *finestra)
{
    const QByteArray classe = gestore->property(ClasseFinestra).toByteArray();
    return classe.isEmpty() || finestra->inherits(classe.constData());
}

// What a field holds, to tell whether it changed since its check passed.
QString valoreDi(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *c = qobject_cast<const QComboBox *>(w); c && !c->isEditable())
        return QString::number(c->currentIndex());
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (QLineEdit *le = casellaDi(const_cast<QWidget *>(w)))
        return le->text();
    return testoCampo(w);
}

// A field on a page not shown: its page comes forward, so that it can take the focus.
void mostraPagina(QWidget *campo, const QWidget *finestra)
{
    for (QWidget *w = campo; w && w != finestra; w = w->parentWidget()) {
        QWidget *su = w->parentWidget();
        if (auto *pila = qobject_cast<QStackedWidget *>(su)) {
            if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()); schede && schede->indexOf(w) >= 0)
                schede->setCurrentWidget(w);
            else
                pila->setCurrentWidget(w);
        }
    }
}

} // namespace

GestoreCampi::GestoreCampi(QWidget *finestra)
    : QObject(finestra)
    , m_finestra(finestra)
{
    installaRotellaConFuoco();
    qApp->installEventFilter(this);
}

GestoreCampi::~GestoreCampi()
{
    qApp->removeEventFilter(this);
}

void GestoreCampi::aggiungi(QWidget *campo, Aspetto aspetto, Filtro filtro)
{
    if (!campo)
        return;
    ricordaClasse(this, m_finestra);
    Campo &c = m_campi[campo];
    c.aspetto = aspetto;
    c.filtro = filtro;
    connect(campo, &QObject::destroyed, this, [this, campo] {
        m_campi.remove(campo);
        m_accettati.remove(campo);
    });
}

void GestoreCampi::validazione(QWidget *campo, std::function<bool()> valida)
{
    ricordaClasse(this, m_finestra);
    if (!m_campi.contains(campo))
        aggiungi(campo);
    m_campi[campo].valida = std::move(valida);
}

void GestoreCampi::alFocus(QWidget *campo, std::function<void()> f)
{
    ricordaClasse(this, m_finestra);
    if (!m_campi.contains(campo))
        aggiungi(campo);
    m_campi[campo].alFocus = std::move(f);
}

void GestoreCampi::allUscita(QWidget *campo, std::function<void()> f)
{
    ricordaClasse(this, m_finestra);
    if (!m_campi.contains(campo))
        aggiungi(campo);
    m_campi[campo].allUscita = std::move(f);
}

QWidget *GestoreCampi::campoDi(QObject *o) const
{
    for (auto *w = qobject_cast<QWidget *>(o); w; w = w->parentWidget()) {
        if (m_campi.contains(w))
            return w;
        if (w == m_finestra)
            return nullptr;
    }
    return nullptr;
}

QWidget *GestoreCampi::campoAttivo() const
{
    return campoDi(QApplication::focusWidget());
}

bool GestoreCampi::valida(QWidget *campo)
{
    if (!campo || !m_campi.contains(campo))
        return true;
    if (m_inValidazione || Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const auto &v = m_campi.value(campo).valida;
    if (!v)
        return true;
    m_inValidazione = true;
    const bool ok = v();
    m_inValidazione = false;
    if (ok)
        m_accettati.insert(campo, valoreDi(campo));
    else
        rifiutato(campo);
    return ok;
}

QWidget *GestoreCampi::campoDellaFinestra() const
{
    QWidget *f = m_finestra ? m_finestra->focusWidget() : nullptr;
    return f && m_finestra->isAncestorOf(f) ? campoDi(f) : nullptr;
}

bool GestoreCampi::daVerificare(QWidget *campo) const
{
    if (!m_campi.value(campo).valida || !campo->isEnabled())
        return false;
    const auto a = m_accettati.constFind(campo);
    return a != m_accettati.cend() && *a != valoreDi(campo);
}

bool GestoreCampi::validaCampoAttivo()
{
    if (!m_finestra)
        return true;
    QList<QWidget *> ordine;
    if (QWidget *attivo = campoDellaFinestra(); attivo && attivo->isEnabled())
        ordine << attivo;
    QList<QWidget *> tutti;
    for (QWidget *w : controlliForm(m_finestra))
        if (QWidget *c = campoDi(w); c && !tutti.contains(c))
            tutti << c;
    for (auto it = m_campi.cbegin(); it != m_campi.cend(); ++it)
        if (!tutti.contains(it.key()))
            tutti << it.key();
    for (QWidget *c : std::as_const(tutti))
        if (!ordine.contains(c) && daVerificare(c))
            ordine << c;
    for (QWidget *c : std::as_const(ordine)) {
        if (!m_campi.value(c).valida)
            continue;
        // The save was started from another window: this one comes forward to say what it refuses.
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco || (fuoco != m_finestra && !m_finestra->isAncestorOf(fuoco)))
            PortaInPrimoPiano(m_finestra);
        if (!valida(c))
            return false;
    }
    return true;
}

void GestoreCampi::accettaValori()
{
    for (auto it = m_campi.cbegin(); it != m_campi.cend(); ++it)
        if (it->valida)
            m_accettati.insert(it.key(), valoreDi(it.key()));
}

void GestoreCampi::accetta(QWidget *campo)
{
    if (campo && m_campi.value(campo).valida)
        m_accettati.insert(campo, valoreDi(campo));
}

bool GestoreCampi::spostaFocus(QWidget *destinazione)
{
    QWidget *attivo = campoAttivo();
    if (attivo && attivo != campoDi(destinazione)) {
        if (!valida(attivo))
            return false;
        m_giaValidato = attivo;
    }
    if (destinazione)
        destinazione->setFocus(Qt::OtherFocusReason);
    m_giaValidato = nullptr;
    return true;
}

void GestoreCampi::rifiutato(QWidget *campo)
{
    if (!campo)
        return;
    if (campoAttivo() != campo) {
        mostraPagina(campo, m_finestra);
        m_ripristino = true;
        campo->setFocus(Qt::OtherFocusReason);
        m_ripristino = false;
    }
    ColoriCampo::impostaSfondo(campo, ColoriCampo::evidenziato());
    if (QLineEdit *le = casellaDi(campo))
        le->setSelection(0, int(le->text().size()));
}

void GestoreCampi::entrata(QWidget *campo)
{
    if (m_giaValidato != campo)
        m_giaValidato = nullptr;
    const Campo c = m_campi.value(campo);
    if (c.alFocus)
        c.alFocus();
    // A handler that disabled the field (which sends the focus on) leaves it at once: no focus
    // look stays behind on it. The window's own focus, which an inactive window keeps too.
    QWidget *fuoco = campo->window()->focusWidget();
    const bool lasciato = !campo->isEnabled() || !fuoco || (fuoco != campo && !campo->isAncestorOf(fuoco));
    switch (lasciato ? Aspetto::Proprio : c.aspetto) {
    case Aspetto::Campo:
        GotFocus_Campo(campo);
        break;
    case Aspetto::SalvaValore:
        GotFocus_SalvaValore(campo);
        break;
    case Aspetto::Evidenzia:
    case Aspetto::Decimali2:
    case Aspetto::Decimali3:
        GotFocus_Evidenzia(campo);
        break;
    case Aspetto::Proprio:
        break;
    }
    // What the user finds on entering is what a change is measured from.
    if (c.valida && !m_accettati.contains(campo))
        m_accettati.insert(campo, valoreDi(campo));
}

void GestoreCampi::uscitaSenzaVerifica(QWidget *campo)
{
    m_saltaVerifica = true;
    uscita(campo, Qt::OtherFocusReason);
    m_saltaVerifica = false;
}

void GestoreCampi::uscita(QWidget *campo, int motivo)
{
    const Campo c = m_campi.value(campo);
    switch (c.aspetto) {
    case Aspetto::Campo:
    case Aspetto::SalvaValore:
    case Aspetto::Evidenzia:
        LostFocus_Campo(campo);
        break;
    case Aspetto::Decimali2:
        LostFocus_Valuta(campo);
        break;
    case Aspetto::Decimali3:
        LostFocus_Quantita(campo);
        break;
    case Aspetto::Proprio:
        break;
    }
    if (c.allUscita)
        c.allUscita();
    if (!c.valida || m_ripristino || m_inValidazione || m_saltaVerifica)
        return;
    if (m_giaValidato == campo) {
        m_giaValidato = nullptr;
        return;
    }
    // Switching to another application or opening a menu is not leaving the field.
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
        return;
    QPointer<QWidget> p(campo);
    QTimer::singleShot(0, this, [this, p] {
        if (!p)
            return;
        m_destinazione = QApplication::focusWidget();
        valida(p);
        m_destinazione = nullptr;
    });
}

bool GestoreCampi::tasto(QWidget *campo, QKeyEvent *e)
{
    const Campo c = m_campi.value(campo);
    QLineEdit *le = casellaDi(campo);
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        if (c.valida && !(e->modifiers() & Qt::ControlModifier)) {
            if (!valida(campo))
                return true;
            m_giaValidato = campo;
        }
        return false;
    }
    if (!le || c.aspetto == Aspetto::Proprio)
        return false;
    // Enter and Escape are the window's (print, run, close) whatever the field filters.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return false;

    const bool decimali = c.aspetto == Aspetto::Decimali2 || c.aspetto == Aspetto::Decimali3;
    if (decimali || c.filtro != Filtro::Nessuno) {
        const bool usato = TastoModificaStandard(
            le,
            e,
            [&](int codice) { applicaTasto(le, c, codice, false, true); },
            [&] {
                if (decimali)
                    applicaTasto(le, c, CodiceTasto::CancKeyDown, true);
                else
                    le->del();
            });
        if (usato)
            return true;
    }
    if (e->key() == Qt::Key_Delete) {
        if (!decimali)
            return false;
        return applicaTasto(le, c, CodiceTasto::CancKeyDown, true);
    }
    // An Alt letter is a window's or a menu's key, never a character of the field.
    if ((e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::AltModifier)
        return false;
    const QString t = e->text();
    if (t.size() != 1)
        return false;
    return applicaTasto(le, c, t.at(0).unicode(), false);
}

bool GestoreCampi::applicaTasto(QLineEdit *le, const Campo &c, int codice, bool giu, bool inserisci)
{
    const bool decimali = c.aspetto == Aspetto::Decimali2 || c.aspetto == Aspetto::Decimali3;
    StatoCampo s;
    s.testo = le->text();
    s.selStart = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
    s.selLength = le->hasSelectedText() ? int(le->selectedText().size()) : 0;
    s.maxLength = le->maxLength();
    if (giu) {
        if (c.aspetto == Aspetto::Decimali2)
            EntrataDecimale::KeyDown_Valuta(s, codice);
        else
            EntrataDecimale::KeyDown_Quantita(s, codice);
    } else {
        if (decimali) {
            if (c.aspetto == Aspetto::Decimali2)
                EntrataDecimale::KeyPress_Valuta(s, codice);
            else
                EntrataDecimale::KeyPress_Quantita(s, codice);
        } else {
            switch (c.filtro) {
            case Filtro::Nessuno:
                return false;
            case Filtro::SoloNumeri:
                KeyPress_SoloNumeri(codice);
                break;
            case Filtro::SoloLettere:
                KeyPress_SoloLettere(codice);
                break;
            case Filtro::LettereNumeri:
                KeyPress_LettereNumeri(codice);
                break;
            case Filtro::NumeroNegativo:
                KeyPress_NumeroNegativo(s, codice);
                break;
            }
            if (codice != 0 && inserisci)
                le->insert(QString(QChar(codice)));
            return codice == 0;
        }
    }
    if (decimali) {
        if (s.testo != le->text())
            le->setText(s.testo);
        if (s.selLength > 0)
            le->setSelection(s.selStart, s.selLength);
        else
            le->setCursorPosition(s.selStart);
    }
    if (codice != 0 && inserisci)
        le->insert(QString(QChar(codice)));
    return codice == 0;
}

bool GestoreCampi::clic(QWidget *w, const QPoint &globale)
{
    if (!w || !m_finestra->isAncestorOf(w))
        return false;
    QWidget *attivo = campoAttivo();
    if (!attivo || campoDi(w) == attivo || !m_campi.value(attivo).valida)
        return false;
    QWidget *bersaglio = w->focusProxy() ? w->focusProxy() : w;
    if (auto *schede = qobject_cast<QTabBar *>(bersaglio))
        return !lasciaPagina(schede, schede->tabAt(schede->mapFromGlobal(globale)));
    if (!bersaglio->isEnabled() || !(bersaglio->focusPolicy() & Qt::ClickFocus))
        return false;
    m_destinazione = bersaglio;
    const bool ok = valida(attivo);
    m_destinazione = nullptr;
    if (!ok)
        return true;
    m_giaValidato = attivo;
    return false;
}

bool GestoreCampi::lasciaPagina(QTabBar *schede, int indice)
{
    QWidget *attivo = campoAttivo();
    if (!attivo || !m_campi.value(attivo).valida || indice < 0 || indice == schede->currentIndex()
        || !schede->isTabEnabled(indice) || !schede->isEnabled())
        return true;
    // Only a page change that hides the field leaves it.
    auto *pagine = qobject_cast<QTabWidget *>(schede->parentWidget());
    if (pagine && (!pagine->currentWidget() || !pagine->currentWidget()->isAncestorOf(attivo)))
        return true;
    if (!valida(attivo))
        return false;
    m_giaValidato = attivo;
    return true;
}

bool GestoreCampi::strumentoDelTasto(const QKeyEvent *e) const
{
    const QKeySequence tasto(e->keyCombination());
    const auto strumenti = m_finestra->findChildren<QAction *>();
    return std::any_of(strumenti.cbegin(), strumenti.cend(), [&](const QAction *a) {
        return a->isEnabled() && a->isVisible() && a->shortcuts().contains(tasto);
    });
}

bool GestoreCampi::eventFilter(QObject *o, QEvent *e)
{
    if (!m_finestra)
        return false;
    // The focus leaving a field of a window that is being deleted: neither the field (which may
    // reformat itself and signal the window) nor the window's handlers may act on what is left.
    if ((e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn) && !ancoraIntera(this, m_finestra)) {
        auto *w = qobject_cast<QWidget *>(o);
        return w && m_finestra->isAncestorOf(w);
    }
    // A click gives the focus before the clicked widget sees it: the field being left is
    // checked as the click reaches the window.
    if (o->isWindowType() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint globale = me->globalPosition().toPoint();
        return clic(QApplication::widgetAt(globale), globale);
    }
    if (!o->isWidgetType())
        return false;
    switch (e->type()) {
    case QEvent::Shortcut: {
        // A page's Alt key leaves the field as a click on its tab does: checked before the page
        // changes, so that a refused value keeps the focus and no key reaches the other page.
        auto *schede = qobject_cast<QTabBar *>(o);
        if (!schede || !m_finestra->isAncestorOf(schede))
            return false;
        const QKeySequence tasto = static_cast<QShortcutEvent *>(e)->key();
        for (int i = 0; i < schede->count(); ++i)
            if (QKeySequence::mnemonic(schede->tabText(i)) == tasto)
                return !lasciaPagina(schede, i);
        return false;
    }
    case QEvent::ShortcutOverride: {
        // A text box claims some Control keys for editing (Control+U empties it on X11):
        // a key the window gives to one of its tools goes to the tool.
        auto *w = static_cast<QWidget *>(o);
        if (w != QApplication::focusWidget() || !m_finestra->isAncestorOf(w))
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !strumentoDelTasto(ke))
            return false;
        e->ignore();
        return true;
    }
    case QEvent::KeyPress: {
        auto *w = static_cast<QWidget *>(o);
        if (w != m_finestra && !m_finestra->isAncestorOf(w))
            return false;
        // Key preview: the window first, then the field.
        if (w != QApplication::focusWidget())
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        // Enter in a grid's cell runs the window's command on the value typed in the cell.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            ConfermaCellaInModifica();
        if (m_tastiFinestra && m_tastiFinestra(ke))
            return true;
        if (QWidget *campo = campoDi(o))
            return tasto(campo, ke);
        return false;
    }
    case QEvent::FocusIn: {
        QWidget *campo = campoDi(o);
        if (!campo)
            return false;
        // A composite control's inner box passes its focus up: handle it once.
        if (o != campo && campo->focusProxy() == nullptr && o != casellaDi(campo))
            return false;
        entrata(campo);
        return false;
    }
    case QEvent::FocusOut: {
        QWidget *campo = campoDi(o);
        if (!campo)
            return false;
        auto *fe = static_cast<QFocusEvent *>(e);
        // Focus moving inside the same composite control is not leaving it.
        QWidget *nuovo = QApplication::focusWidget();
        if (nuovo && campoDi(nuovo) == campo)
            return false;
        // Going to another window is not leaving the field: it is checked when the user
        // comes back and moves on.
        if (nuovo && !m_finestra->isAncestorOf(nuovo) && nuovo != m_finestra) {
            uscitaSenzaVerifica(campo);
            return false;
        }
        // Nor is the focus taken by disabling the field or its window (a window opened from
        // the field with F3 or F4 holds its caller disabled): the value is checked when the
        // user moves on from it.
        if (!campo->isEnabled()) {
            uscitaSenzaVerifica(campo);
            return false;
        }
        uscita(campo, fe->reason());
        return false;
    }
    default:
        return false;
    }
}
