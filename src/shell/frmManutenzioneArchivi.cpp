/*
 * Offers maintenance of the company's archives: compaction, conversion and the reset of chosen
 * archives. Elabora() picks the work from the current tab and the option buttons, while the
 * unit-price conversion has its own button and also asks for a password. Both check the user first
 * and leave the database work to m_manutenzione. Closing the dialog goes through closeEvent(),
 * which calls riapri() on that same object.
 */
#include "shell/frmManutenzioneArchivi.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ParametriAzienda.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmManutenzioneArchivi.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>

frmManutenzioneArchivi::frmManutenzioneArchivi(DatabaseAzienda &db,
                                               const ParametriConnessione &p,
                                               const QString &percorsoDatabase,
                                               const QString &utente,
                                               QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmManutenzioneArchivi>())
    , m_manutenzione(db, p, percorsoDatabase)
    , m_utente(utente)
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("Elabora"), "system-run-symbolic"),
            &QAction::triggered,
            this,
            &frmManutenzioneArchivi::Elabora);
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic"),
            &QAction::triggered,
            this,
            &QWidget::close);
    // The toolbar takes the menu bar's place in the layout made by setupUi(), so it sits above the
    // designed content without a cell of its own.
    layout()->setMenuBar(m_barra);
    connect(ui->tabManutenzione, &QTabWidget::currentChanged, this, &frmManutenzioneArchivi::mostraScheda);
    connect(ui->cmdConversionePrezziUnitari,
            &QPushButton::clicked,
            this,
            &frmManutenzioneArchivi::ConversionePrezziUnitari);
    // Set here as a default that can be replaced after construction; ConversionePrezziUnitari()
    // calls whatever it holds at that moment.
    chiediPassword = [this] {
        return QInputDialog::getText(this,
                                     QStringLiteral("Conversione aumento decimali prezzi unitari"),
                                     QStringLiteral("Attenzione per eseguire questa elaborazione è necessaria la "
                                                    "password di amministratore"),
                                     QLineEdit::Password);
    };
    suInvio([this] { Elabora(); });
    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
    // currentChanged is not emitted for the tab that is already open, so its content is prepared
    // by hand.
    mostraScheda(ui->tabManutenzione->currentIndex());
}

frmManutenzioneArchivi::~frmManutenzioneArchivi() = default;

QAction *frmManutenzioneArchivi::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Tab 1 holds the archive list, refilled at each visit, so an earlier selection there is lost. The
// other tabs need no preparation.
void frmManutenzioneArchivi::mostraScheda(int indice)
{
    if (indice != 1)
        return;
    ui->lblArchivi->setText(QStringLiteral("&Lista archivi compattabili"));
    ui->lstArchivi->clear();
    ui->lstArchivi->addItems(ManutenzioneArchivi::archiviCompattabili());
    // The keys move from the first archive and Space chooses it; nothing is chosen yet.
    ui->lstArchivi->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// Checked when a command is run, not when the dialog opens, so another user can open the dialog
// but gets this message on trying to work.
bool frmManutenzioneArchivi::autorizzato()
{
    if (ManutenzioneArchivi::utenteAutorizzato(m_utente))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("La manutenzione degli archivi è riservata all'utente Supervisore."), windowTitle());
    return false;
}

void frmManutenzioneArchivi::Elabora()
{
    if (!autorizzato())
        return;
    if (ui->tabManutenzione->currentIndex() == 1) {
        // Each chosen archive opens the reset window once, in list order.
        for (int i = 0; i < ui->lstArchivi->count(); ++i) {
            if (!ui->lstArchivi->item(i)->isSelected())
                continue;
            // The row number decides the operation, so the list must keep the order given by
            // archiviCompattabili(). The operation is handed over through the session and must be
            // set before the reset window is created.
            Sessione::corrente().consegna.OperazioneArchivi = ManutenzioneArchivi::operazioneCompattamento(i);
            // The window is owned here and exec() blocks, so the next archive starts after this
            // one's window has closed. The cast skips a null pointer or a window that is not a
            // dialog.
            std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmAzzeraArchivi")));
            if (auto *d = qobject_cast<QDialog *>(w.get()))
                d->exec();
        }
        // The dialog stays open after this tab's work, unlike the two options below, which close
        // it once confirmed.
        return;
    }
    if (ui->optManutenzione0->isChecked()) {
        avvisi().beep();
        if (!chiediSiNo(QStringLiteral(
                            "L'operazione compatta gli archivi e ne controlla l'integrità.\r\rVuoi continuare?"),
                        QStringLiteral("COMPATTAZIONE ARCHIVIO")))
            return;
        (void) m_manutenzione.recuperaECompatta();
        close();
        return;
    }
    if (ui->optManutenzione1->isChecked()) {
        avvisi().beep();
        if (!chiediSiNo(QStringLiteral("L'operazione puo' richiedere diverso tempo \r\rVuoi continuare?"),
                        QStringLiteral("CONVERSIONE ARCHIVI ALL'ULTIMA VERSIONE DEL PROGRAMMA.")))
            return;
        (void) m_manutenzione.converti(false);
        // The parameters in memory are reloaded when the converted database is the one the session
        // works on.
        if (m_manutenzione.dellaSessione())
            (void) CaricaParametriAzienda();
        close();
        return;
    }
    // With neither option chosen the command just closes the dialog.
    close();
}

// The steps run from user check to confirmation to password, and a refusal at any of them leaves
// the data untouched and the dialog open. The conversion is the one Elabora() starts, but called
// with true.
void frmManutenzioneArchivi::ConversionePrezziUnitari()
{
    if (!autorizzato())
        return;
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("L'operazione puo' richiedere diverso tempo \r\rVuoi continuare?"),
                    QStringLiteral("CONVERSIONE ARCHIVI ALL'ULTIMA VERSIONE DEL PROGRAMMA.")))
        return;
    avvisi().beep();
    if (!ManutenzioneArchivi::passwordAmministratore(chiediPassword())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password errata."), windowTitle());
        return;
    }
    (void) m_manutenzione.converti(true);
    close();
}

// Runs even when no work was done. The result of riapri() is ignored, so it cannot hold the dialog
// open.
void frmManutenzioneArchivi::closeEvent(QCloseEvent *e)
{
    (void) m_manutenzione.riapri();
    MessaggioBarraStato(QStringLiteral(" Pronto"));
    DialogoBase::closeEvent(e);
}
