/*
 * Runs the life of a settings dialog: `preparaDialogo` builds the bar, watches the fields and
 * loads the values, and `Ok` saves them and closes. The event filter trims and colours line edits
 * as the focus moves and keeps the status bar in step.
 */
#include "shell/ui/DialogoParametri.h"

#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>

DialogoParametri::DialogoParametri(QWidget *parent)
    : QDialog(parent)
{}

// Calls the pure virtual `CaricaImpostazioni`, so it cannot run from this class's constructor. The
// form needs its layout and its children by now: widgets added later, or without a status tip, are
// not watched.
void DialogoParametri::preparaDialogo(QStatusBar *stato)
{
    m_stato = stato;
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "emblem-ok-symbolic");
    QAction *annulla = aggiungiStrumento(m_barra, "mnuAnnulla", QStringLiteral("&Annulla"), "process-stop-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(ok, &QAction::triggered, this, &DialogoParametri::Ok);
    connect(annulla, &QAction::triggered, this, &QDialog::reject);
    for (QWidget *w : findChildren<QWidget *>())
        if (!w->statusTip().isEmpty())
            w->installEventFilter(this);
    MsgBar(QString());
    CentraForm(this);
    CaricaImpostazioni();
}

// Clearing the focus sends the FocusOut that makes `eventFilter` trim the field. A false from
// `SalvaImpostazioni` keeps the dialog open.
void DialogoParametri::Ok()
{
    // A field being left gets its leaving treatment before the value is read.
    if (QWidget *f = focusWidget())
        f->clearFocus();
    if (SalvaImpostazioni())
        accept();
}

void DialogoParametri::MsgBar(const QString &testo, bool occupato)
{
    if (!m_stato)
        return;
    const QString t = testo.isEmpty() ? QStringLiteral("Pronto")
                                      : (occupato ? testo + QStringLiteral(", attendere...") : testo);
    m_stato->showMessage(t);
    // Painted at once, since a long operation started next would hold up the event loop.
    m_stato->repaint();
}

bool DialogoParametri::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (w && e->type() == QEvent::FocusIn) {
        MsgBar(w->statusTip());
        if (auto *t = qobject_cast<QLineEdit *>(w)) {
            t->setText(t->text().trimmed());
            ColoreControlloAttivo(t);
            t->selectAll();
        }
    } else if (w && e->type() == QEvent::FocusOut) {
        if (auto *t = qobject_cast<QLineEdit *>(w)) {
            t->setText(t->text().trimmed());
            ColoreControlloInattivo(t);
        }
        MsgBar(QString());
    }
    // The event is passed on, so the field still does its own focus handling.
    return QDialog::eventFilter(o, e);
}

void DialogoParametri::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Ok();
        return;
    }
    QDialog::keyPressEvent(e);
}
