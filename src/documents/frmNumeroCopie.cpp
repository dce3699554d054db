/*
 * Edits the copies count held in the session, through a text box and a scroll bar that writes into
 * it. The text box is what counts: `Ok()` reads only that and stores the number. The window also
 * forces an arrow pointer for as long as it is visible.
 */
#include "documents/frmNumeroCopie.h"
#include "ui_frmNumeroCopie.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

frmNumeroCopie::frmNumeroCopie(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmNumeroCopie>())
{
    ui->setupUi(this);
    // A reference into the session: a count of 0 becomes 1 there at once, even if the dialog is
    // then cancelled.
    int &copie = Sessione::corrente().consegna.NumeroCopie;
    if (copie == 0)
        copie = 1;
    // The range goes down to 0 so that a step below 1 reaches the handler. From 1 to 0, the
    // handler sets 1 again, and that second signal writes "1" in the box.
    ui->vscCopie->setRange(0, 999);
    // Up raises the count, as a spin box does.
    ui->vscCopie->setInvertedAppearance(true);
    ui->vscCopie->setInvertedControls(true);
    ui->vscCopie->setValue(copie >= 1 && copie <= 999 ? copie : 1);
    ui->txtCopie->setText(QString::number(copie));
    connect(ui->vscCopie, &QScrollBar::valueChanged, this, [this](int v) {
        if (v <= 0)
            ui->vscCopie->setValue(1);
        else
            ui->txtCopie->setText(QString::number(v));
    });
    m_campi->aggiungi(ui->txtCopie, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->allUscita(ui->txtCopie, [this] {
        if (ui->txtCopie->text().trimmed().toInt() < 1)
            ui->txtCopie->setText(QStringLiteral("1"));
    });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    suInvio([this] { Ok(); });
    CentraForm(this);
}

frmNumeroCopie::~frmNumeroCopie() = default;

void frmNumeroCopie::Ok()
{
    const int n = ui->txtCopie->text().trimmed().toInt();
    // toInt() gives 0 for empty or unreadable text, which is stored as 1.
    Sessione::corrente().consegna.NumeroCopie = n < 1 ? 1 : n;
    accept();
}

void frmNumeroCopie::showEvent(QShowEvent *e)
{
    DialogoBase::showEvent(e);
    if (!m_puntatore) {
        // Qt keeps override cursors on a stack, so each push needs exactly one pop. `m_puntatore`
        // ensures this when show or hide events repeat.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_puntatore = true;
    }
}

void frmNumeroCopie::hideEvent(QHideEvent *e)
{
    if (m_puntatore) {
        QApplication::restoreOverrideCursor();
        m_puntatore = false;
    }
    DialogoBase::hideEvent(e);
}
