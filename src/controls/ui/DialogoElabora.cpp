/*
 * Joins the ways out of a small run dialog: the constructor sets the keys, `preparaDialogo` the
 * tools, and both lead to the subclass's `Elabora` or to a close with `premutoOk` false.
 * `preparaDialogo` needs the form's layout in place, because it hangs the bar on it.
 */
#include "controls/ui/DialogoElabora.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

DialogoElabora::DialogoElabora(QWidget *parent)
    : DialogoBase(parent)
{
    suInvio([this] { Elabora(); });
    suEsc([this] {
        premutoOk = false;
        reject();
    });
}

void DialogoElabora::preparaDialogo()
{
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The run's key is Ctrl+R, the exit's Ctrl+E: each caption marks its own letter.
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("Elabo&ra"), "system-run-symbolic");
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    // Tool bar buttons do not take the focus, so a click leaves the field being typed in
    // unchecked; it is checked here.
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, [this] {
        premutoOk = false;
        close();
    });
    ImpostaScorciatoieMenu(m_barra);
    CentraForm(this);
}
