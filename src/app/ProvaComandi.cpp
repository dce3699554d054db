#include "ProvaComandi.h"

#include "controls/ui/PrecedenzaAcceleratore.h"
#include "core/Sessione.h"
#include "core/db/ProtezioneDb.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/TabellaComandi.h"
#include "shell/frmCorvella.h"
#include "shell/ui/ComandiCorvella.h"
#include "shell/ui/EsecutoreComandi.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTabBar>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QMdiArea>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// Qt's own entry for a key a user gives (the one its test library uses): the focused widget may
// claim the key first, then the window's shortcuts take it. True when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o,
                                               ulong timestamp,
                                               int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString &text = QString(),
                                               bool autorep = false,
                                               ushort count = 1);

namespace {

const char *Variabile = "CORVELLA_PROVA_COMANDI";

void premi(QWidget *w, Qt::Key tasto)
{
    if (!w)
        return;
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &giu);
    QCoreApplication::sendEvent(w, &su);
}

void chiudi(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

QSet<QWidget *> finestreVisibili(frmCorvella *principale)
{
    QSet<QWidget *> s;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principale && w->isWindow() && !qobject_cast<QMenu *>(w))
            s.insert(w);
    for (QMdiSubWindow *sotto : principale->areaMdi()->subWindowList())
        if (sotto->isVisible())
            s.insert(sotto);
    return s;
}

// Esc as the user gives it: to the field with the focus in that window, or to the window.
QString premiEsc(QWidget *finestra)
{
    QWidget *contenuto = finestra;
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra)) {
        if (sotto->mdiArea())
            sotto->mdiArea()->setActiveSubWindow(sotto);
        if (sotto->widget())
            contenuto = sotto->widget();
    }
    // Off screen no window becomes active by itself: the keys go where the user's would.
    QApplication::setActiveWindow(finestra->window());
    QCoreApplication::processEvents();
    QWidget *f = QApplication::focusWidget();
    if (!f || (f != contenuto && !contenuto->isAncestorOf(f))) {
        f = contenuto->focusWidget() ? contenuto->focusWidget() : contenuto;
        f->setFocus(Qt::OtherFocusReason);
    }
    premi(f, Qt::Key_Escape);
    return QString::fromLatin1(f->metaObject()->className()) + u'/' + f->objectName() + u'/'
           + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-")) + u'/'
           + (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("-"));
}

// The window's first grid on screen that takes the focus, and its exit tool's key; none when the
// window has no grid or no exit tool with a key.
std::pair<QAbstractItemView *, QKeySequence> grigliaEUscita(QWidget *finestra)
{
    QWidget *contenuto = finestra;
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra); sotto && sotto->widget())
        contenuto = sotto->widget();
    QKeySequence tasto;
    for (QAction *a : contenuto->findChildren<QAction *>(QStringLiteral("mnuEsci")))
        if (a->isEnabled() && a->isVisible() && !a->shortcut().isEmpty())
            tasto = a->shortcut();
    if (tasto.isEmpty())
        return {};
    for (QAbstractItemView *g : contenuto->findChildren<QAbstractItemView *>())
        if (g->isVisible() && g->isEnabled() && g->focusPolicy() != Qt::NoFocus && g->window() == finestra->window())
            return {g, tasto};
    return {};
}

// The exit tool's key given with the focus in the grid, as the user's key goes: the grid may
// claim it, else the window's shortcuts take it, else the grid gets it as a key press. Returns
// the grid and the key when the key could be given from the grid, empty otherwise.
QString esciDallaGriglia(QWidget *finestra, QAbstractItemView *griglia, const QKeySequence &tasto)
{
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra); sotto && sotto->mdiArea())
        sotto->mdiArea()->setActiveSubWindow(sotto);
    QApplication::setActiveWindow(finestra->window());
    griglia->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != griglia)
        return {};
    const QKeyCombination k = tasto[0];
    const QString descrizione = QString::fromLatin1(griglia->metaObject()->className()) + u'/' + griglia->objectName()
                                + u'/' + tasto.toString();
    if (!qt_sendShortcutOverrideEvent(griglia, 0, int(k.key()), k.keyboardModifiers())) {
        QKeyEvent giu(QEvent::KeyPress, k.key(), k.keyboardModifiers());
        QKeyEvent su(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
        QCoreApplication::sendEvent(griglia, &giu);
        QCoreApplication::sendEvent(griglia, &su);
    }
    return descrizione;
}

// What a user sees wrong in a window just opened: a scrolling background with a scroll bar
// while the window has room to grow, a window of its own not centred over the main window.
QStringList difettiAspetto(QWidget *finestra, const QWidget *principale)
{
    QStringList difetti;
    QWidget *contenuto = finestra;
    QSize spazio;
    auto *sotto = qobject_cast<QMdiSubWindow *>(finestra);
    if (sotto && sotto->widget())
        contenuto = sotto->widget();
    const QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    const QRect disponibile = schermo ? schermo->availableGeometry() : QRect();
    if (sotto && sotto->mdiArea())
        spazio = sotto->mdiArea()->viewport()->size() - sotto->size();
    else if (finestra->isWindow())
        spazio = disponibile.size() - finestra->frameGeometry().size();
    if (auto *vista = contenuto->findChild<QScrollArea *>(QStringLiteral("vsSfondo"))) {
        if (vista->horizontalScrollBar()->isVisible() && spazio.width() > 0)
            difetti << QStringLiteral("barra orizzontale con %1 px liberi").arg(spazio.width());
        if (vista->verticalScrollBar()->isVisible() && spazio.height() > 0)
            difetti << QStringLiteral("barra verticale con %1 px liberi").arg(spazio.height());
    }
    if (finestra->isWindow() && principale && !(sotto)) {
        const QPoint scarto = finestra->frameGeometry().center() - principale->frameGeometry().center();
        const QSize dimensione = finestra->frameGeometry().size();
        // Centred unless the screen's edge holds it back, or a window that centred would cover
        // the main window's bars stands at the top of its working area.
        bool sottoLeBarre = false;
        if (auto *m = qobject_cast<const QMainWindow *>(principale); m && m->centralWidget()) {
            const int lavoro = m->centralWidget()->mapToGlobal(QPoint()).y();
            const int centrata = principale->frameGeometry().center().y() - dimensione.height() / 2;
            sottoLeBarre = centrata < lavoro && std::abs(finestra->frameGeometry().top() - lavoro) <= 2;
        }
        if ((std::abs(scarto.x()) > 2 && dimensione.width() < disponibile.width())
            || (std::abs(scarto.y()) > 2 && dimensione.height() < disponibile.height() && !sottoLeBarre))
            difetti << QStringLiteral("non centrata: %1,%2 %3x%4")
                           .arg(finestra->x())
                           .arg(finestra->y())
                           .arg(dimensione.width())
                           .arg(dimensione.height());
    }
    return difetti;
}

// Shown with its window; a page of a tab or stack not on top counts as shown.
bool visibileNellaFinestra(const QWidget *w, const QWidget *finestra)
{
    for (; w && w != finestra; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

// The commands of a window a user cannot give from the keyboard, each as its name and caption:
// a tool of a bar with no key, or with one that acts only while the bar itself has the focus; a
// button of a dialog with neither an Alt letter nor Enter.
QList<QStringList> comandiSenzaTasto(QWidget *finestra)
{
    QWidget *contenuto = finestra;
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra); sotto && sotto->widget())
        contenuto = sotto->widget();
    QList<QStringList> senza;
    const auto didascalia = [](QString t) { return t.remove(u'&').trimmed(); };
    for (QToolBar *barra : contenuto->findChildren<QToolBar *>()) {
        if (!visibileNellaFinestra(barra, contenuto))
            continue;
        for (QAction *a : barra->actions()) {
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a)
                || didascalia(a->text()).isEmpty())
                continue;
            const QList<QObject *> legati = a->associatedObjects();
            const bool daFinestra = a->shortcutContext() == Qt::WindowShortcut
                                    || a->shortcutContext() == Qt::ApplicationShortcut
                                    || std::any_of(legati.begin(), legati.end(), [barra](QObject *o) {
                                           auto *w = qobject_cast<QWidget *>(o);
                                           return w && !qobject_cast<QToolBar *>(w) && !qobject_cast<QToolButton *>(w)
                                                  && !qobject_cast<QMenu *>(w) && w->isAncestorOf(barra);
                                       });
            if (a->shortcut().isEmpty() || !daFinestra)
                senza << QStringList{a->objectName(), didascalia(a->text())};
        }
    }
    if (contenuto->isWindow() || qobject_cast<QDialog *>(contenuto))
        for (QPushButton *p : contenuto->findChildren<QPushButton *>()) {
            // A "..." beside a field is reached from the field (F4).
            const QString t = didascalia(p->text());
            if (!visibileNellaFinestra(p, contenuto)
                || std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                continue;
            if (p->shortcut().isEmpty())
                senza << QStringList{p->objectName(), t};
        }
    return senza;
}

// Alt and the letter given from `campo` as a user gives them, with the window's buttons, groups
// and pages held still (their signals blocked, their states put back): true when the main menu
// stayed shut. The focus goes back to `campo` after.
bool letteraAllaFinestra(QMdiSubWindow *sotto, QWidget *campo, QMenuBar *barra, Qt::Key lettera)
{
    QWidget *contenuto = sotto->widget();
    if (sotto->mdiArea())
        sotto->mdiArea()->setActiveSubWindow(sotto);
    QApplication::setActiveWindow(sotto->window());
    campo->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    bool menuAperto = false;
    {
        std::vector<QSignalBlocker> fermi;
        QList<std::pair<QAbstractButton *, bool>> spunte;
        QList<std::pair<QGroupBox *, bool>> gruppi;
        QList<std::pair<QTabBar *, int>> pagine;
        for (QAbstractButton *b : contenuto->findChildren<QAbstractButton *>()) {
            fermi.emplace_back(b);
            spunte << std::pair{b, b->isChecked()};
        }
        for (QGroupBox *g : contenuto->findChildren<QGroupBox *>()) {
            fermi.emplace_back(g);
            gruppi << std::pair{g, g->isChecked()};
        }
        for (QTabBar *t : contenuto->findChildren<QTabBar *>()) {
            fermi.emplace_back(t);
            pagine << std::pair{t, t->currentIndex()};
        }
        QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : campo;
        // The key press goes where the focus is once the override is answered, as Qt sends it.
        if (!qt_sendShortcutOverrideEvent(f, 0, lettera, Qt::AltModifier)) {
            QWidget *dove = QApplication::focusWidget() ? QApplication::focusWidget() : f;
            QKeyEvent giu(QEvent::KeyPress, lettera, Qt::AltModifier);
            QKeyEvent su(QEvent::KeyRelease, lettera, Qt::AltModifier);
            QCoreApplication::sendEvent(dove, &giu);
            QCoreApplication::sendEvent(dove, &su);
        }
        QCoreApplication::processEvents();
        menuAperto = (barra && barra->activeAction()) || qobject_cast<QMenu *>(QApplication::activePopupWidget());
        while (QWidget *p = QApplication::activePopupWidget())
            p->close();
        if (barra)
            barra->setActiveAction(nullptr);
        for (const auto &[b, v] : std::as_const(spunte))
            b->setChecked(v);
        for (const auto &[g, v] : std::as_const(gruppi))
            g->setChecked(v);
        for (const auto &[t, v] : std::as_const(pagine))
            t->setCurrentIndex(v);
    }
    if (campo->isVisible())
        campo->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return !menuAperto;
}

// What a user meets at the keyboard in a window just opened: a caption holding a control's name,
// one Alt letter for two controls, an Alt letter of the main menu that the window's own control
// does not get, a tool whose tip does not name its key, a window that does not fit 1366x768 or
// runs past its area, and the focus nowhere inside it.
QList<QStringList> difettiTastiera(QWidget *finestra, QWidget *principale)
{
    QList<QStringList> difetti;
    QWidget *contenuto = finestra;
    auto *sotto = qobject_cast<QMdiSubWindow *>(finestra);
    if (sotto && sotto->widget())
        contenuto = sotto->widget();
    static const QRegularExpression interno(
        QStringLiteral("\\b(frm|cls|mnu|txt|cmd|lbl|chk|cmb|opt|fra|grd|tlb|mdl)[A-Z0-9_]"));
    for (const QString &titolo : {finestra->windowTitle(), contenuto->windowTitle()})
        if (titolo.contains(interno)) {
            difetti << QStringList{QStringLiteral("NOMEINTERNO"), titolo};
            break;
        }
    QMenuBar *barra = principale ? principale->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    QSet<QChar> delMenu;
    if (barra)
        for (QAction *a : barra->actions()) {
            const QKeySequence k = QKeySequence::mnemonic(a->text());
            if (!k.isEmpty() && a->isVisible())
                delMenu.insert(QChar(k[0].key()));
        }
    const QPointer<QWidget> primoFuoco = contenuto->focusWidget();
    // The scrolling background holding the focus is no field: a key typed goes nowhere.
    if (!primoFuoco || primoFuoco == contenuto || !primoFuoco->isVisible() || !primoFuoco->isEnabled()
        || primoFuoco->objectName() == QLatin1String("vsSfondo"))
        difetti << QStringList{QStringLiteral("FUOCOASSENTE"),
                               primoFuoco ? primoFuoco->objectName() : QStringLiteral("-")};
    for (char c : QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        if (!c)
            continue;
        const QKeyCombination tasto{Qt::Key(c)};
        const QList<QWidget *> bersagli = BersagliLettera(contenuto, tasto);
        if (bersagli.size() > 1) {
            QStringList nomi;
            for (QWidget *w : bersagli)
                nomi << w->objectName();
            difetti << QStringList{QStringLiteral("LETTERADOPPIA"), QString(QLatin1Char(c)), nomi.join(u',')};
        }
        // A letter the main menu has too, given from the window's field, goes to the window's
        // own control and leaves the menu shut.
        if (sotto && !bersagli.isEmpty() && delMenu.contains(QLatin1Char(c))
            && !letteraAllaFinestra(sotto, primoFuoco ? primoFuoco.data() : contenuto, barra, tasto.key()))
            difetti << QStringList{QStringLiteral("LETTERAMENU"),
                                   QString(QLatin1Char(c)),
                                   bersagli.first()->objectName()};
    }
    for (QToolBar *b : contenuto->findChildren<QToolBar *>())
        for (QAction *a : b->actions()) {
            const QString tasto = a->shortcut().toString(QKeySequence::NativeText);
            if (!a->isSeparator() && a->isVisible() && !tasto.isEmpty() && !a->toolTip().contains(tasto))
                difetti << QStringList{QStringLiteral("SUGGERIMENTO"), a->objectName(), a->toolTip() + u' ' + tasto};
        }
    const QRect schermo(0, 0, 1366, 768);
    QRect dove = finestra->frameGeometry();
    QRect spazio = schermo;
    if (sotto && sotto->mdiArea()) {
        spazio = sotto->mdiArea()->viewport()->rect();
        dove = sotto->geometry();
    }
    if (dove.width() > spazio.width() || dove.height() > spazio.height() || finestra->window()->width() > 1366
        || finestra->window()->height() > 768)
        difetti << QStringList{QStringLiteral("FUORISCHERMO"),
                               QStringLiteral("%1x%2 in %3x%4")
                                   .arg(dove.width())
                                   .arg(dove.height())
                                   .arg(spazio.width())
                                   .arg(spazio.height())};
    return difetti;
}

QString nomeFinestra(QWidget *w)
{
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(w); sotto && sotto->widget())
        return sotto->widget()->objectName();
    return w->objectName();
}

} // namespace

ProvaComandi::ProvaComandi(const QString &fileUscita)
    : m_uscita(fileUscita)
{
    if (!m_uscita.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    m_modali.setInterval(soloAvvio() ? 1 : 20);
    QObject::connect(&m_modali, &QTimer::timeout, [this] { rispondiModale(); });
    m_modali.start();
}

ProvaComandi::~ProvaComandi() = default;

bool ProvaComandi::richiesta()
{
    return !qEnvironmentVariableIsEmpty(Variabile);
}

bool ProvaComandi::soloAvvio()
{
    return !qEnvironmentVariableIsEmpty("CORVELLA_PROVA_SOLO_AVVIO");
}

void ProvaComandi::scrivi(const QStringList &campi)
{
    QStringList puliti;
    for (QString c : campi)
        puliti << c.replace(u'\n', u' ').replace(u'\t', u' ');
    m_uscita.write(puliti.join(u'\t').toUtf8() + '\n');
    m_uscita.flush();
}

void ProvaComandi::messaggio(const QString &testo, const QString &titolo, Icona)
{
    if (m_messaggiAttesi > 0) {
        --m_messaggiAttesi;
        return;
    }
    scrivi({QStringLiteral("MESSAGGIO"),
            m_inGiro ? m_comando : QStringLiteral("(avvio)"),
            titolo + QStringLiteral(": ") + testo});
}

Avvisi::Risposta ProvaComandi::domanda(const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona, Risposta)
{
    messaggio(testo, titolo, Icona::Domanda);
    switch (pulsanti) {
    case Pulsanti::Ok:
        return Risposta::Ok;
    case Pulsanti::SiNo:
    case Pulsanti::SiNoAnnulla:
        return Risposta::No;
    default:
        return Risposta::Annulla;
    }
}

void ProvaComandi::controllaAspetto(QWidget *w)
{
    for (const QString &d : difettiAspetto(w, m_principale))
        scrivi({QStringLiteral("ASPETTO"), m_comando, nomeFinestra(w), d});
    for (const QStringList &d : difettiTastiera(w, m_principale))
        scrivi(QStringList{d.first(), m_comando, nomeFinestra(w)} + d.mid(1));
    for (const QStringList &c : comandiSenzaTasto(w))
        scrivi(QStringList{QStringLiteral("SENZATASTO"), m_comando, nomeFinestra(w)} + c);
}

void ProvaComandi::rispondiModale()
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m || !m->isVisible())
        return;
    // Keys reach a modal window only once it is active.
    if (!m->isActiveWindow()) {
        m->activateWindow();
        return;
    }
    if (m_inGiro) {
        // Esc first; a window still up after about half a second did not take it.
        if (m != m_risposta) {
            m_risposta = m;
            m_attese = 0;
            m_modaliViste << m->objectName();
            controllaAspetto(m);
            QMetaObject::invokeMethod(
                m, [m] { premiEsc(m); }, Qt::QueuedConnection);
        } else if (++m_attese == 25) {
            scrivi({QStringLiteral("NONCHIUSA"), m_comando, m->objectName()});
            chiudi(m);
        }
        return;
    }
    // Once per window; one still up after about five seconds did not take the answer.
    if (m == m_risposta) {
        if (++m_attese == 250) {
            scrivi({QStringLiteral("BLOCCATA"), m->objectName()});
            chiudi(m);
        }
        return;
    }
    m_risposta = m;
    m_attese = 0;
    // The answer runs outside this timer: a modal window it opens would stop the timer.
    QMetaObject::invokeMethod(
        m, [this, m] { rispondiAvvio(m); }, Qt::QueuedConnection);
}

void ProvaComandi::rispondiAvvio(QWidget *m)
{
    const QString nome = m->objectName();
    if (nome == QLatin1String("frmGestioneAziende")) {
        auto *lista = m->findChild<QListWidget *>(QStringLiteral("lstAziende"));
        premi(lista, Qt::Key_Home);
        premi(lista, Qt::Key_Return);
    } else if (nome == QLatin1String("frmAccesso")) {
        const QString utente = qEnvironmentVariableIsSet("CORVELLA_PROVA_UTENTE")
                                   ? qEnvironmentVariable("CORVELLA_PROVA_UTENTE")
                                   : QStringLiteral("Supervisore");
        if (auto *c = m->findChild<QComboBox *>(QStringLiteral("cmbUtente")))
            c->setCurrentText(utente);
        auto *password = m->findChild<QLineEdit *>(QStringLiteral("txtPwd"));
        if (password)
            password->setText(qEnvironmentVariable("CORVELLA_PROVA_PASSWORD"));
        premi(password, Qt::Key_Return);
    } else {
        scrivi({QStringLiteral("INATTESA"), nome});
        chiudi(m);
    }
}

void ProvaComandi::avvia(frmCorvella *principale, qint64 nsDaMain)
{
    m_principale = principale;
    if (soloAvvio()) {
        const auto adesso = std::chrono::steady_clock::now().time_since_epoch();
        scrivi({QStringLiteral("PRONTO"),
                QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(adesso).count()),
                QString::number(ProtezioneDb::tempoImpronte()),
                QString::number(nsDaMain)});
        m_modali.stop();
        QTimer::singleShot(0, principale, [] { QCoreApplication::exit(0); });
        return;
    }
    QTimer::singleShot(0, principale, [this] { giro(); });
}

// Windows no command names (the dialogs that windows open for values, the linked windows): each
// registered one is made by its name, shown, and closed with Esc as the others.
void ProvaComandi::giroDialoghi()
{
    QSet<QString> daComandi;
    for (const TabellaComandi::Comando &c : TabellaComandi::comandi())
        daComandi.insert(c.finestra);
    QStringList dialoghi;
    for (const QString &nome : RegistroFinestre::nomi())
        if (!daComandi.contains(nome))
            dialoghi << nome;
    dialoghi.sort();
    for (const QString &nome : dialoghi) {
        m_comando = nome;
        QPointer<QWidget> w = RegistroFinestre::crea(nome);
        if (!w) {
            scrivi({QStringLiteral("NONREGISTRATA"), nome, nome});
            continue;
        }
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QCoreApplication::processEvents();
        scrivi({w->isVisible() ? QStringLiteral("APERTA") : QStringLiteral("NONAPERTA"), nome, nome, nome});
        // Active as its opener leaves it: off screen no window becomes active by itself.
        if (w->isVisible()) {
            QApplication::setActiveWindow(w->window());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        if (w && w->isVisible()) {
            for (const QStringList &c : comandiSenzaTasto(w))
                scrivi(QStringList{QStringLiteral("SENZATASTO"), nome, nome} + c);
            for (const QStringList &d : difettiTastiera(w, m_principale))
                scrivi(QStringList{d.first(), nome, nome} + d.mid(1));
        }
        if (!w)
            continue;
        m_bersaglio = premiEsc(w);
        for (int i = 0; i < 5 && w && w->isVisible(); ++i)
            QCoreApplication::processEvents();
        if (w && w->isVisible())
            scrivi({QStringLiteral("NONCHIUSA"), nome, nome, m_bersaglio});
        delete w.data();
    }
}

// The walk's own check of itself: a window with every fault its checks look for (a caption
// holding its name, one letter for two buttons, wider than the screen), instead of the walk.
void ProvaComandi::finestraDifettosa()
{
    m_comando = QStringLiteral("prova");
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("frmProva"));
    w->setWindowTitle(QStringLiteral("frmProva"));
    auto *l = new QHBoxLayout(w);
    for (const char *t : {"&Varia", "&Vedi"}) {
        auto *p = new QPushButton(QString::fromLatin1(t), w);
        p->setObjectName(QStringLiteral("cmd") + QString::fromLatin1(t).remove(u'&'));
        l->addWidget(p);
    }
    w->setMinimumWidth(1400);
    QMdiSubWindow *sotto = m_principale->areaMdi()->addSubWindow(w);
    sotto->show();
    m_principale->areaMdi()->setActiveSubWindow(sotto);
    QCoreApplication::processEvents();
    controllaAspetto(sotto);
    sotto->close();
}

void ProvaComandi::giro()
{
    m_inGiro = true;
    m_risposta = nullptr;
    frmCorvella *principale = m_principale;
    if (!qEnvironmentVariableIsEmpty("CORVELLA_PROVA_FINESTRA_DIFETTOSA")) {
        finestraDifettosa();
        m_inGiro = false;
        scrivi({QStringLiteral("FINE")});
        m_modali.stop();
        QCoreApplication::exit(0);
        return;
    }
    {
        Sessione &s = Sessione::corrente();
        scrivi({QStringLiteral("AZIENDA"),
                s.CodiceAziendaAttiva,
                s.database().parametri().motore == MotoreDb::Postgres ? QStringLiteral("PostgreSQL")
                                                                      : QStringLiteral("SQLite")});
    }
    EsecutoreComandi &esecutore = principale->comandi().esecutore();
    for (const TabellaComandi::Comando &c : TabellaComandi::comandi()) {
        if (c.finestra.isEmpty() || c.modo == TabellaComandi::Modo::Azione)
            continue;
        m_comando = c.nome;
        if (!esecutore.disponibile(c.nome)) {
            scrivi({QStringLiteral("NONREGISTRATA"), c.nome, c.finestra});
            continue;
        }
        const QList<QAction *> azioni = principale->findChildren<QAction *>(c.nome);
        if (!azioni.isEmpty() && std::none_of(azioni.begin(), azioni.end(), [](QAction *a) { return a->isEnabled(); }))
            scrivi({QStringLiteral("DISATTIVATA"), c.nome, c.finestra});

        m_modaliViste.clear();
        const QSet<QWidget *> prima = finestreVisibili(principale);
        // The warning before the company parameters is the command's own first step.
        m_messaggiAttesi = c.speciale == TabellaComandi::Speciale::AvvisoParametri ? 1 : 0;
        // A list of documents says "Archivio vuoto." as it opens on the sample company.
        if (c.finestra == QLatin1String("frmManipolazioneDocumenti"))
            m_messaggiAttesi = 1;
        // The catalogue imports advise a copy of the archives as they open.
        if (c.nome.startsWith(QLatin1String("mnuImporta")) && c.finestra.startsWith(QLatin1String("frmImport")))
            m_messaggiAttesi = 1;
        // A generation command closes its window at once when there is nothing to generate:
        // the window it showed counts as opened.
        QStringList mostrate;
        const auto conn = QObject::connect(&esecutore,
                                           &EsecutoreComandi::finestraAperta,
                                           [&mostrate](QWidget *w, const QString &) { mostrate << w->objectName(); });
        principale->Esegui_Comando_Form(c.nome);
        QObject::disconnect(conn);
        m_messaggiAttesi = 0;
        QCoreApplication::processEvents();
        QStringList aperte = m_modaliViste;
        const bool generazione = c.speciale == TabellaComandi::Speciale::GenerazioneA
                                 || c.speciale == TabellaComandi::Speciale::GenerazioneB;
        QList<QWidget *> daChiudere;
        for (QWidget *w : finestreVisibili(principale))
            if (!prima.contains(w)) {
                aperte << nomeFinestra(w);
                daChiudere << w;
            }
        if (aperte.isEmpty() && generazione)
            aperte = mostrate;
        scrivi({aperte.isEmpty() ? QStringLiteral("NONAPERTA") : QStringLiteral("APERTA"),
                c.nome,
                c.finestra,
                aperte.join(u',')});
        // Windows finish their layout from the event loop after showing.
        QElapsedTimer assestamento;
        assestamento.start();
        while (assestamento.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (QWidget *w : std::as_const(daChiudere))
            if (w->isVisible())
                controllaAspetto(w);
        for (QWidget *w : daChiudere) {
            QPointer<QWidget> p(w);
            // A window with a grid is closed by its exit tool's key given from the grid: a grid
            // must not swallow the tools' keys.
            if (const auto [griglia, tasto] = grigliaEUscita(w); griglia) {
                const QString dallaGriglia = esciDallaGriglia(w, griglia, tasto);
                for (int i = 0; !dallaGriglia.isEmpty() && i < 5 && p && p->isVisible(); ++i)
                    QCoreApplication::processEvents();
                if (!dallaGriglia.isEmpty())
                    scrivi({p && p->isVisible() ? QStringLiteral("TASTOPERSO") : QStringLiteral("DALLAGRIGLIA"),
                            c.nome,
                            nomeFinestra(w),
                            dallaGriglia});
                if (!p || !p->isVisible())
                    continue;
            }
            m_bersaglio = premiEsc(w);
            // Some windows close from the event loop after the key.
            for (int i = 0; i < 5 && p && p->isVisible(); ++i)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        for (QWidget *w : finestreVisibili(principale))
            if (!prima.contains(w)) {
                scrivi({QStringLiteral("NONCHIUSA"), c.nome, nomeFinestra(w), m_bersaglio});
                w->hide();
            }
    }
    giroDialoghi();
    m_inGiro = false;
    scrivi({QStringLiteral("FINE")});
    m_modali.stop();
    QCoreApplication::exit(0);
}
