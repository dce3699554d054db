/*
 * Gives the run dialogs one common route to `Elabora`: the toolbar action and the Enter key both
 * validate the active field first, and a failed validation leaves the dialog open. The subclass
 * sets up its form, then calls `preparaDialogo`, which needs the form's layout to hold the bar.
 */
#include "shell/ui/DialogoElabora.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

DialogoElabora::DialogoElabora(QWidget *parent)
    : QDialog(parent)
    , m_campi(new GestoreCampi(this))
{
    // Enter is consumed even when validation fails, so it goes no further and cannot trigger a
    // second run.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
}

void DialogoElabora::preparaDialogo()
{
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("&Elabora"), "system-run-symbolic");
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    // The flag is cleared before closing because the caller reads it afterwards.
    connect(esci, &QAction::triggered, this, [this] {
        premutoOk = false;
        close();
    });
    ImpostaScorciatoieMenu(m_barra);
    CentraForm(this);
}

void DialogoElabora::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            Elabora();
        return;
    }
    // The base class then rejects the dialog on Esc.
    if (e->key() == Qt::Key_Escape)
        premutoOk = false;
    QDialog::keyPressEvent(e);
}
