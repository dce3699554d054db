/*
 * Turns a command name into its effect through the table entry: a registered action, a custom
 * opening, or a window from the registry. `Esegui_Comando_Form` applies the guard and the notices,
 * then the entry's mode decides whether the window is new or reused, modal or not. Existing
 * windows are found by object name among the area's sub-windows and the top-level widgets.
 * `finestraAperta` is emitted for each window shown here, for modal ones before the wait begins.
 */
#include "shell/ui/EsecutoreComandi.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "rules/DistinteBase.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

using TabellaComandi::Comando;
using TabellaComandi::Modo;
using TabellaComandi::Speciale;

EsecutoreComandi::EsecutoreComandi(QWidget *principale, QMdiArea *area)
    : QObject(principale)
    , m_principale(principale)
    , m_area(area)
{}

// Mirrors the choices of `Esegui_Comando_Form`, so a new way of running a command has to be added
// in both. An action without a special code counts as available although nothing is registered for
// it.
bool EsecutoreComandi::disponibile(const QString &comando) const
{
    const Comando *c = TabellaComandi::trova(comando);
    if (!c)
        return false;
    if (c->modo == Modo::Azione)
        return c->speciale == Speciale::Niente || m_azioni.contains(int(c->speciale));
    return m_aperture.contains(c->finestra) || RegistroFinestre::registrata(c->finestra);
}

// `contaFinestre`, when set, replaces the count entirely. Otherwise sub-windows and separate
// top-level windows are added up; a sub-window is a child of the area, so it is not counted twice.
int EsecutoreComandi::FormAperte() const
{
    if (contaFinestre)
        return contaFinestre();
    int n = 0;
    if (m_area)
        n += int(m_area->subWindowList().size());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_principale && finestraDiProgramma(w))
            ++n;
    return n;
}

// Leaves out menus, popups, tooltips and splash screens, which would otherwise make a guarded
// command refuse to run.
bool EsecutoreComandi::finestraDiProgramma(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible() || qobject_cast<const QMenu *>(w))
        return false;
    // A tool bar or dock dragged off the main window is still part of it.
    if (qobject_cast<const QToolBar *>(w) || qobject_cast<const QDockWidget *>(w))
        return false;
    const Qt::WindowType t = w->windowType();
    return t != Qt::Popup && t != Qt::ToolTip && t != Qt::Desktop && t != Qt::SplashScreen;
}

// Hidden windows are found too, as only the name is compared. A window waiting for deletion must
// therefore lose its name first, as the Modale branch does.
QWidget *EsecutoreComandi::istanzaCaricata(const QString &nomeFinestra) const
{
    if (m_area)
        for (QMdiSubWindow *s : m_area->subWindowList())
            if (s->widget() && s->widget()->objectName() == nomeFinestra)
                return s->widget();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nomeFinestra && w != m_principale)
            return w;
    return nullptr;
}

QWidget *EsecutoreComandi::creaFinestra(const Comando &c)
{
    // The archive operations read their operation from the session as they are made.
    for (const auto &p : c.proprieta)
        if (p.first == "OperazioneArchivi")
            Sessione::corrente().consegna.OperazioneArchivi = p.second.toString();
    QWidget *w = RegistroFinestre::crea(c.finestra);
    if (!w)
        return nullptr;
    // Set once the constructor has finished, so a window cannot read these properties while it is
    // being made. A name the class does not declare becomes a dynamic property.
    for (const auto &p : c.proprieta)
        w->setProperty(p.first.constData(), p.second);
    if (!c.caption.isEmpty())
        w->setWindowTitle(c.caption);
    return w;
}

// Handles three states: already in a sub-window, already visible on its own, or not yet shown.
// Only the last gets the delete-on-close attribute and a place, a dialog as a separate window and
// other widgets inside the area. With `inPrimoPiano` false an open window is left behind the
// others.
void EsecutoreComandi::mostraNonModale(QWidget *w, bool inPrimoPiano)
{
    m_ultima = w;
    if (QMdiSubWindow *s = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        s->show();
        if (inPrimoPiano && m_area)
            m_area->setActiveSubWindow(s);
        return;
    }
    if (w->isWindow() && w->isVisible()) {
        if (inPrimoPiano) {
            w->raise();
            w->activateWindow();
        }
        return;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (qobject_cast<QDialog *>(w) || !m_area) {
        w->show();
        sistemaFinestra(w);
        FuocoAlPrimoCampo(w);
        return;
    }
    QMdiSubWindow *s = m_area->addSubWindow(w);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowIcon(w->windowIcon());
    w->show();
    s->show();
    m_area->setActiveSubWindow(s);
    FuocoAlPrimoCampo(w);
}

void EsecutoreComandi::sistemaFinestra(QWidget *w)
{
    // Shown, so laid out: it grows to its content within the screen, then sits over the main
    // window as a dialog does, never at the screen's corner.
    MostraContenutoIntero(w);
    CentraForm(w);
    sottoLeBarre(w);
}

// Centred on a short screen, a tall window would hide the main window's menu and tool bars: it
// starts below them when the room under them holds it.
void EsecutoreComandi::sottoLeBarre(QWidget *w) const
{
    if (!m_area || !m_area->isVisible() || !w->isWindow())
        return;
    const int cima = m_area->mapToGlobal(QPoint(0, 0)).y();
    const QRect r = w->frameGeometry();
    if (r.top() >= cima)
        return;
    const QScreen *schermo = w->screen();
    const int fondo = schermo ? schermo->availableGeometry().bottom() : r.bottom();
    // Half under the bars is no better than centred: it moves only when it fits whole below them.
    if (r.bottom() + (cima - r.top()) <= fondo)
        w->move(w->pos() + QPoint(0, cima - r.top()));
}

void EsecutoreComandi::mostraModale(QWidget *w, const QString &comando)
{
    m_ultima = w;
    // Emitted before the wait, since `exec` returns only when the window has closed and listeners
    // would get it too late.
    emit finestraAperta(w, comando);
    if (auto *d = qobject_cast<QDialog *>(w)) {
        if (!d->parentWidget())
            d->setParent(m_principale, d->windowFlags() | Qt::Dialog);
        // Shown before it runs, so that it is placed at its laid-out size.
        d->setWindowModality(Qt::ApplicationModal);
        d->show();
        sistemaFinestra(d);
        FuocoAlPrimoCampo(d);
        // The dialog object normally outlives `exec`, so the caller can still read its properties
        // and is the one to release it.
        d->exec();
        return;
    }
    // A plain widget shown modally: a top-level window of the application, waited for.
    QPointer<QWidget> p(w);
    w->setParent(m_principale, Qt::Window);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop attesa;
    // Closing deletes the widget, and its destruction ends the loop. Without the delete-on-close
    // attribute the wait would not end, and the caller must expect its pointer to be null
    // afterwards.
    connect(w, &QObject::destroyed, &attesa, &QEventLoop::quit);
    w->show();
    sistemaFinestra(w);
    FuocoAlPrimoCampo(w);
    attesa.exec(QEventLoop::DialogExec);
}

void EsecutoreComandi::controlloGenerazione(QWidget *w, bool controlloA)
{
    // The document form reads its batch plan while loading and leaves ModoGenerazione at 0
    // when there is nothing to generate; then it closes without asking to save.
    const QVariant modo = Sessione::corrente().consegna.ModoGenerazione;
    bool chiudi = false;
    // The two checks differ on an empty value: this one closes the window, the other leaves it
    // open because "" is no number. Both close on "0".
    if (controlloA) {
        chiudi = modo.toString().trimmed().isEmpty() || modo.toDouble() == 0;
        if (chiudi)
            w->setProperty("Modificato", false);
    } else {
        bool numero = false;
        const double v = modo.toString().trimmed().toDouble(&numero);
        chiudi = numero && v == 0;
    }
    if (!chiudi)
        return;
    // The sub-window is closed rather than the form inside it, or an empty frame could stay in the
    // area.
    if (QMdiSubWindow *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->close();
    else
        w->close();
}

void EsecutoreComandi::Esegui_Comando_Form(const QString &comando)
{
    const Comando *c = TabellaComandi::trova(comando);
    if (!c)
        return;

    // Comes before the modes are told apart, so the guard holds for actions as well as windows.
    // The refusal text and title belong to the command.
    if (c->guardato && FormAperte() > 0) {
        avvisi().beep();
        mostraAvviso(c->testoRifiuto, c->titoloRifiuto);
        return;
    }

    if (c->modo == Modo::Azione) {
        const auto it = m_azioni.constFind(int(c->speciale));
        if (it != m_azioni.constEnd())
            (*it)(*c);
        return;
    }

    // A registered opening takes precedence over the registry, and skips the notice, the wait
    // cursor and the `finestraAperta` signal below.
    if (const auto apertura = m_aperture.constFind(c->finestra); apertura != m_aperture.constEnd()) {
        (*apertura)();
        return;
    }
    if (!RegistroFinestre::registrata(c->finestra))
        return;

    if (c->speciale == Speciale::AvvisoParametri) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("ATTENZIONE!\nLa variazione di alcuni parametri può comportare la distruzione di "
                                    "dati o archivi.\nConsultare il vs manuale o il vs installatore"),
                     m_principale ? m_principale->windowTitle() : QStringLiteral("Corvella"));
    }

    const bool attesaScadenze = c->speciale == Speciale::AttesaScadenze;
    if (attesaScadenze)
        avvisi().barraStato(QStringLiteral("Attendere caricamento delle scadenze."));
    else
        avvisi().cursoreAttesa(true);

    switch (c->modo) {
    case Modo::Nuova:
    case Modo::NuovaModale: {
        QWidget *w = creaFinestra(*c);
        if (!w)
            break;
        if (c->speciale == Speciale::Aggiorna)
            QMetaObject::invokeMethod(w, "Aggiorna");
        if (c->speciale == Speciale::GenerazioneA || c->speciale == Speciale::GenerazioneB) {
            mostraNonModale(w, true);
            emit finestraAperta(w, comando);
            avvisi().cursoreAttesa(false);
            controlloGenerazione(w, c->speciale == Speciale::GenerazioneA);
            return;
        }
        // The wait cursor is turned off before a modal window starts its own loop, or it would
        // stay on while the user works.
        avvisi().cursoreAttesa(false);
        if (c->modo == Modo::Nuova) {
            mostraNonModale(w, true);
            emit finestraAperta(w, comando);
            return;
        }
        QPointer<QWidget> p(w);
        mostraModale(w, comando);
        // `p` is null when the window was a plain widget that deleted itself on closing; its
        // properties can be read only while it lives.
        if (p && c->speciale == Speciale::CopiaDistinta && w->property("premutoOk").toBool()) {
            const QString partenza = w->property("DistintaPartenza").toString();
            const QString destinazione = w->property("DistintaDestinazione").toString();
            avvisi().beep();
            QString ciclo;
            // `ciclo` is filled only by the built-in copy, so a failure of the `duplicaDistinta`
            // hook gives the general message.
            DatabaseAzienda &db = Sessione::corrente().database();
            // The copy is no window's: its rows carry a stamp of their own.
            const bool copiata = duplicaDistinta
                                     ? duplicaDistinta(partenza, destinazione)
                                     : DuplicaDistinta(db, partenza, destinazione, NuovoTokenFinestra(db), &ciclo);
            if (copiata)
                mostraInformazione(QStringLiteral("La nuova distinta ") + destinazione
                                       + QStringLiteral(" è stata creata con successo."),
                                   QStringLiteral("Duplicazione distinta base"));
            else
                mostraAvviso(ciclo.isEmpty() ? QStringLiteral("Errore in fase di duplicazione della distinta.")
                                             : MessaggioCicloCopia(ciclo),
                             m_principale ? m_principale->windowTitle() : QStringLiteral("Corvella"));
        }
        // A new modal instance is released when it closes.
        delete p.data();
        return;
    }
    case Modo::Singola:
    case Modo::SingolaMostrata: {
        QWidget *w = istanzaCaricata(c->finestra);
        const bool nuova = !w;
        if (nuova)
            w = creaFinestra(*c);
        if (!attesaScadenze)
            avvisi().cursoreAttesa(false);
        if (!w)
            return;
        // In mode Singola a window already loaded is not brought forward, only recorded and
        // signalled; SingolaMostrata raises it each time.
        if (nuova || c->modo == Modo::SingolaMostrata)
            mostraNonModale(w, true);
        m_ultima = w;
        emit finestraAperta(w, comando);
        return;
    }
    case Modo::Modale: {
        QWidget *w = istanzaCaricata(c->finestra);
        if (!w)
            w = creaFinestra(*c);
        else
            for (const auto &p : c->proprieta)
                w->setProperty(p.first.constData(), p.second);
        avvisi().cursoreAttesa(false);
        if (!w)
            return;
        QPointer<QWidget> p(w);
        mostraModale(w, comando);
        if (c->speciale == Speciale::DopoEmail && p)
            Sessione::corrente().consegna.FormMessaggioEmail = p.data();
        // Unnamed while its deletion waits: the next command of the same window makes a new
        // one, with that command's caption, instead of showing this one as it goes.
        if (p) {
            p->setObjectName(QString());
            p->deleteLater();
        }
        if (c->speciale == Speciale::DopoPulsanti && dopoPulsanti)
            dopoPulsanti();
        return;
    }
    case Modo::Azione:
        break;
    }
    // Reached when a new window could not be made, so the wait cursor does not stay on.
    avvisi().cursoreAttesa(false);
}
