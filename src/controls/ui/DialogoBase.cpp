/*
 * Keys reach one handler, tasto, by two roads: the field manager offers them before the focused
 * control sees them, and keyPressEvent receives those that nobody took. Focus changes are followed
 * through the application's signal to show hints, with a flag recording whether the status band
 * must be cleared on hiding. The command bars get their shortcuts at the first show, when derived
 * constructors have finished adding tools.
 */
#include "controls/ui/DialogoBase.h"

#include "controls/ui/GestoreCampi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

DialogoBase::DialogoBase(QWidget *parent)
    : QDialog(parent)
    , m_campi(new GestoreCampi(this))
{
    // `m_dopo` is read at each key, so the mode can be set after construction. When it is on, just
    // the dialog's own keys come early, while Esc and Enter wait for keyPressEvent.
    m_campi->tastiFinestra([this](QKeyEvent *e) { return m_dopo ? m_altri && m_altri(e) : tasto(e); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        // The signal covers the whole application, so focus moving to another window, or to
        // nothing, is ignored and the last hint stays.
        if (!ora || !isAncestorOf(ora))
            return;
        // Climbs from the focused widget towards the dialog and takes the first hint found, so the
        // inner editor of a composite control shows the hint set on its container.
        for (QWidget *w = ora; w && w != this; w = w->parentWidget())
            if (!w->statusTip().isEmpty()) {
                if (m_suggerisci) {
                    m_suggerisci(w->statusTip());
                } else {
                    MessaggioBarraStato(w->statusTip());
                    m_suggerito = true;
                }
                return;
            }
    });
}

DialogoBase::~DialogoBase()
{
    // The focus moves while a shown dialog is deleted: no handler may reach it then.
    disconnect(qApp, nullptr, this, nullptr);
}

QToolBar *DialogoBase::barraElaboraEsci(std::function<void()> elabora, std::function<void()> esci)
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *strumentoElabora = aggiungiStrumento(barra,
                                                  "mnuElabora",
                                                  QStringLiteral("&Elabora"),
                                                  "system-run",
                                                  QStyle::SP_DialogApplyButton);
    QAction *strumentoEsci = aggiungiStrumento(barra,
                                               "mnuEsci",
                                               QStringLiteral("E&sci"),
                                               "application-exit",
                                               QStyle::SP_DialogCloseButton);
    ImpostaScorciatoieMenu(barra);
    // The form's vertical layout must already be installed when this is called, since the bar is
    // inserted into it at position 0.
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, barra);
    // Clicking a tool button does not by itself take the focus from the field being typed in, so
    // that field has not yet had its check on leaving and is validated here.
    connect(strumentoElabora, &QAction::triggered, this, [this, elabora] {
        if (m_campi->validaCampoAttivo())
            elabora();
    });
    connect(strumentoEsci, &QAction::triggered, this, esci);
    // The default `verificaCampo` gives Enter the same check as the tool; Esc and the exit tool
    // skip it, so a wrong value cannot keep the user in the dialog.
    suInvio(elabora);
    suEsc(std::move(esci));
    return barra;
}

// A key refused here can come back through keyPressEvent, so a handler given to altriTasti may see
// it twice and must return true for whatever it acts on.
bool DialogoBase::tasto(QKeyEvent *e)
{
    if (m_altri && m_altri(e))
        return true;
    // Keypad Enter carries KeypadModifier, which is masked out so that it counts as a plain key;
    // Shift+Enter or Ctrl+Enter still goes on to the control.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (e->key() == Qt::Key_Escape) {
        if (m_esc)
            m_esc();
        else
            reject();
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_invio) {
        // Enter counts as taken even when the check fails; otherwise it would travel on and could
        // press the dialog's default button.
        if (!m_verificaInvio || m_campi->validaCampoAttivo())
            m_invio();
        return true;
    }
    return false;
}

void DialogoBase::keyPressEvent(QKeyEvent *e)
{
    // Keys that reach the dialog itself (no control has the focus, or the control left them).
    if (!tasto(e))
        QDialog::keyPressEvent(e);
}

void DialogoBase::showEvent(QShowEvent *e)
{
    if (!m_strumentiPronti) {
        m_strumentiPronti = true;
        // The keys act from any field of the dialog, not only while a bar has the focus.
        for (QToolBar *barra : findChildren<QToolBar *>()) {
            // findChildren also descends into child windows, whose bars belong to them and not to
            // this dialog.
            if (barra->window() != this)
                continue;
            const QList<QAction *> strumenti = barra->actions();
            ImpostaScorciatoieMenu(strumenti);
            addActions(strumenti);
        }
    }
    QDialog::showEvent(e);
}

void DialogoBase::hideEvent(QHideEvent *e)
{
    // The last field's hint does not outlive the dialog.
    if (m_suggerito)
        MessaggioBarraStato();
    m_suggerito = false;
    QDialog::hideEvent(e);
}
