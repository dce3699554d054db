/*
 * Edits the subject and text of the statement e-mail, which it reads and writes through a
 * short-lived EstrattoConto on the session's database. The constructor builds the toolbar,
 * registers the two fields and loads the stored values; Ok saves them and closes only if that
 * worked. Cancelling closes without writing.
 */
#include "receivables/frmEstrattoContoOpzioni.h"
#include "ui_frmEstrattoContoOpzioni.h"

#include "controls/ui/GestoreCampi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "receivables/EstrattoConto.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

frmEstrattoContoOpzioni::frmEstrattoContoOpzioni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmEstrattoContoOpzioni>())
{
    ui->setupUi(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(barra, "mnuOk", QStringLiteral("&Ok"), "dialog-ok");
    QAction *annulla = aggiungiStrumento(barra, "mnuAnnulla", QStringLiteral("&Annulla"), "dialog-cancel");
    layout()->setMenuBar(barra);
    ImpostaScorciatoieMenu(barra);
    // Using a toolbar button need not take the focus from the field being edited, so the field's
    // check is run here before saving.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(annulla, &QAction::triggered, this, &QDialog::reject);
    m_campi->aggiungi(ui->txtOggettoEmail);
    m_campi->aggiungi(ui->txtTestoEmail);
    suggerimentiIn([this](const QString &t) { MsgBar(t, false); });
    suInvio([this] { Ok(); });
    CaricaImpostazioni();
    CentraForm(this);
}

frmEstrattoContoOpzioni::~frmEstrattoContoOpzioni() = default;

// The text is set as plain text, so any markup in it is shown as typed and comes back unchanged
// from toPlainText.
void frmEstrattoContoOpzioni::CaricaImpostazioni()
{
    const auto o = EstrattoConto(Sessione::corrente().database()).leggiOpzioni();
    ui->txtOggettoEmail->setText(o.oggetto);
    ui->txtTestoEmail->setPlainText(o.testo);
}

bool frmEstrattoContoOpzioni::SalvaImpostazioni()
{
    return EstrattoConto(Sessione::corrente().database())
        .salvaOpzioni({ui->txtOggettoEmail->text(), ui->txtTestoEmail->toPlainText()});
}

void frmEstrattoContoOpzioni::Ok()
{
    // A failed save has been told and keeps the window open with what was typed.
    if (SalvaImpostazioni())
        accept();
}

void frmEstrattoContoOpzioni::MsgBar(const QString &testo, bool attesa)
{
    // repaint draws at once instead of waiting for the event loop, so the hint is visible even if
    // work follows straight away.
    ui->stbStato->setText(TestoBarraStato(testo, attesa ? -1 : 0));
    ui->stbStato->repaint();
}
