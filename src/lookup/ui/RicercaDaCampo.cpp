/*
 * Opens a lookup from a code field and brings the answer back into it. The ways in, which are the
 * F4 key, a click on the caption, a code typed with letters and the function made by
 * RicercaCodice, all end in ApriRicercaDaCampo. That function raises the session's flag, runs the
 * lookup on the one shared clsRicerca, writes the answer and then runs the validation. The event
 * filters belong to the widgets they watch and go away with them.
 */
#include "lookup/ui/RicercaDaCampo.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "lookup/ui/clsRicerca.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Child of the field it watches, so the plain pointer to the field cannot outlive it.
class FiltroF4 final : public QObject
{
public:
    FiltroF4(QLineEdit *campo, FunzioneRicerca ricerca, std::function<void()> convalida)
        : QObject(campo)
        , m_campo(campo)
        , m_ricerca(std::move(ricerca))
        , m_convalida(std::move(convalida))
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_campo && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Shift+F4 is passed on for other uses; a plain F4 is swallowed, so the field does not
            // see it too.
            if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
                ApriRicercaDaCampo(m_campo, m_ricerca, m_convalida);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit *m_campo;
    FunzioneRicerca m_ricerca;
    std::function<void()> m_convalida;
};

// The caption's click, sent to the field as its F4.
class EtichettaF4 final : public QObject
{
public:
    EtichettaF4(QWidget *etichetta, QLineEdit *campo)
        : QObject(etichetta)
        , m_campo(campo)
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The field may be destroyed before its caption, which is why it is held in a QPointer and
        // tested here before its state is read.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton
            && m_campo && m_campo->isEnabled() && !m_campo->isReadOnly()) {
            m_campo->setFocus(Qt::MouseFocusReason);
            // sendEvent delivers at once, so an event on the stack is enough. The click has an
            // effect only if something on the field handles F4.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(m_campo, &f4);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QLineEdit> m_campo;
};

} // namespace

clsRicerca &OggettoRicerca()
{
    static clsRicerca r;
    // A static initialiser, so the closing is connected once, on the first call, however many
    // lookups follow.
    static const bool chiusura = [] {
        // The connection goes before the database layer does.
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { r.ChiudiArchivio(); });
        return true;
    }();
    (void) chiusura;
    return r;
}

void ApriRicercaDaCampo(QLineEdit *campo, const FunzioneRicerca &ricerca, const std::function<void()> &convalida)
{
    // The lookup runs its own event loop, during which the field's window may be destroyed; the
    // QPointer then reads null and the answer is dropped.
    QPointer<QLineEdit> c(campo);
    Sessione &s = Sessione::corrente();
    // A lookup opened from another lookup's filter window leaves the flag up for the outer one.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString risposta = ricerca(OggettoRicerca(), campo->text());
    // Restored before the answer is written and checked, because validations return at once while
    // the flag is up. The earlier value is put back, not false, so an outer lookup stays marked as
    // running.
    s.consegna.RicercaInCorso = prima;
    if (!c)
        return;
    c->setText(risposta);
    c->setFocus();
    if (convalida)
        convalida();
}

bool ApriRicercaSeNonCifre(QLineEdit *campo, const FunzioneRicerca &ricerca, const std::function<void()> &convalida)
{
    if (!ricerca || !ContieneNonCifre(campo->text().trimmed()))
        return false;
    ApriRicercaDaCampo(campo, ricerca, [campo, convalida] {
        // The lookup window had the focus.
        campo->window()->activateWindow();
        if (convalida)
            convalida();
    });
    return true;
}

std::function<void(QLineEdit *, std::function<void()>)> RicercaCodice(std::function<QString(const QString &)> ricerca)
{
    // Adapts a search that needs only the text to FunzioneRicerca, whose lookup object argument is
    // ignored here.
    return [ricerca = std::move(ricerca)](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [ricerca](clsRicerca &, const QString &t) { return ricerca(t); }, fatto);
    };
}

void CollegaF4(QLineEdit *campo, const FunzioneRicerca &ricerca, const std::function<void()> &convalida)
{
    // Qt calls the newest filter first and this one swallows F4, so wiring a field twice leaves
    // the last lookup in charge.
    campo->installEventFilter(new FiltroF4(campo, ricerca, convalida));
}

void CollegaF4(GestoreCampi &campi, QLineEdit *campo, const FunzioneRicerca &ricerca)
{
    // The field manager may be gone by the time the lookup closes; the validation is then skipped.
    QPointer<GestoreCampi> g(&campi);
    CollegaF4(campo, ricerca, [g, campo] {
        if (g)
            (void) g->valida(campo);
    });
}

void CollegaEtichettaF4(QWidget *etichetta, QLineEdit *campo)
{
    etichetta->installEventFilter(new EtichettaF4(etichetta, campo));
}
