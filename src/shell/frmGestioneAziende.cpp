#include "shell/frmGestioneAziende.h"

#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/GestioneAziende.h"
#include "core/ui/ControlliForm.h"
#include "shell/frmCorvella.h"
#include "ui_frmGestioneAziende.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>

namespace {
const QString Caption = QStringLiteral("Aziende");
const QString TitoloProgramma = QStringLiteral("Aziende - Corvella");
} // namespace

frmGestioneAziende::frmGestioneAziende(frmCorvella *principale)
    : QDialog(principale)
    , ui(std::make_unique<Ui::frmGestioneAziende>())
    , m_principale(principale)
{
    ui->setupUi(this);
    m_lstAziende = ui->lstAziende;
    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_tlbStandard = new QToolBar(this);
    m_tlbStandard->setObjectName(QStringLiteral("tlbStandard"));
    m_tlbStandard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *ok = aggiungiStrumento(m_tlbStandard, "mnuOk", QStringLiteral("&Ok"), "dialog-ok", QStyle::SP_DialogOkButton);
    ok->setToolTip(QStringLiteral("Salva i dati"));
    auto *esci = aggiungiStrumento(m_tlbStandard,
                                   "mnuEsci",
                                   QStringLiteral("&Esci"),
                                   "application-exit",
                                   QStyle::SP_DialogCloseButton);
    esci->setToolTip(QStringLiteral("Chiude il form"));
    connect(ok, &QAction::triggered, this, &frmGestioneAziende::Ok);
    connect(esci, &QAction::triggered, this, &QDialog::close);

    connect(m_lstAziende, &QListWidget::itemDoubleClicked, this, [this] {
        setWindowTitle(Caption);
        Ok();
    });

    layout()->setMenuBar(m_tlbStandard);

    avvisi().cursoreAttesa(true);
    m_lstAziende->addItems(GestioneAziende::ElencoAziende(Caption));
    avvisi().cursoreAttesa(false);
    const int attiva = GestioneAziende::RigaAziendaAttiva([this] {
        QStringList r;
        for (int i = 0; i < m_lstAziende->count(); ++i)
            r << m_lstAziende->item(i)->text();
        return r;
    }());
    if (attiva >= 0)
        m_lstAziende->setCurrentRow(attiva);
    m_lstAziende->setFocus();
    CentraForm(this);
}

frmGestioneAziende::~frmGestioneAziende() = default;

int frmGestioneAziende::AziendaSelezionata() const
{
    const auto selezionate = m_lstAziende->selectedItems();
    return selezionate.isEmpty() ? -1 : m_lstAziende->row(selezionate.first());
}

void frmGestioneAziende::Ok()
{
    Sessione &s = Sessione::corrente();
    const int riga = AziendaSelezionata();
    if (riga < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Devi selezionare un'azienda attiva!"), TitoloProgramma);
        return;
    }
    const QString codice = GestioneAziende::CodiceDaRiga(m_lstAziende->item(riga)->text());
    // The active company's own line only closes the window, unless its database is not open.
    if (codice != s.CodiceAziendaAttiva || !s.database().aperto()) {
        s.CodiceAziendaAttiva = codice;
        StoreAziendaAttiva();
        if (LeggiAziendaAttiva() == AziendaErrore) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                                        "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                                        "'PathApplicazione + \\D_AZI\\???PARAM.INI'."),
                         Caption);
            m_chiusuraConfermata = true;
            m_principale->terminaProgramma();
            done(QDialog::Rejected);
            return;
        }
        if (!EsisteDatabaseAzienda(ConnessioneAziendaAttiva())) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("File di archivio non disponibile."), Caption);
            return;
        }
        switch (m_principale->apriAziendaAttiva(frmCorvella::Chiamante::GestioneAziende)) {
        case frmCorvella::EsitoApertura::FineProgramma:
            m_chiusuraConfermata = true;
            done(QDialog::Rejected);
            return;
        case frmCorvella::EsitoApertura::NonAperta:
            return;
        case frmCorvella::EsitoApertura::Aperta:
            break;
        }
    }
    if (!EsisteDatabaseAzienda(ConnessioneAziendaAttiva())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File di archivio non disponibile."), TitoloProgramma);
        return;
    }
    m_chiusuraConfermata = true;
    m_principale->messaggioBarraStato(QStringLiteral("Pronto"));
    accept();
}

void frmGestioneAziende::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Ok();
        return;
    }
    QDialog::keyPressEvent(e); // Esc closes, through reject()
}

bool frmGestioneAziende::chiusuraConsentita()
{
    if (m_chiusuraConfermata || m_lstAziende->count() > 0)
        return true;
    avvisi().beep();
    return chiediSiNo(QStringLiteral(
                          "Attenzione per il corretto funzionamento del programma occorre almeno un'azienda.\n"
                          "Si desidera uscire comunque da gestione aziende?"),
                      Caption,
                      false);
}

void frmGestioneAziende::reject()
{
    if (chiusuraConsentita()) {
        m_chiusuraConfermata = true;
        QDialog::reject();
    }
}

void frmGestioneAziende::closeEvent(QCloseEvent *e)
{
    if (!chiusuraConsentita()) {
        e->ignore();
        return;
    }
    m_chiusuraConfermata = true;
    QDialog::closeEvent(e);
}
