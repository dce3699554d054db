/*
 * Offers four ways to copy or restore the company archives: an internal copy, an external command,
 * and the restore for each. The radio buttons pick the path, and Elabora confirms it and passes
 * the work to m_copie, which holds the database, connection parameters and company code for all
 * four. Failures reported by m_copie go through problemi and leave the window open, while a
 * completed operation closes it.
 */
#include "shell/frmCopie.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmCopie.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

frmCopie::frmCopie(DatabaseAzienda &db, const ParametriConnessione &p, const QString &codiceAzienda, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmCopie>())
    , m_copie(db, p, codiceAzienda)
{
    ui->setupUi(this);
    suInvio([this] { Elabora(); });
    suEsc([this] { close(); });
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "emblem-ok-symbolic"),
            &QAction::triggered,
            this,
            &frmCopie::Elabora);
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic"),
            &QAction::triggered,
            this,
            &QWidget::close);
    layout()->setMenuBar(m_barra);
    for (QRadioButton *o :
         {ui->optCopiaInterna, ui->optCopiaEsterna, ui->optRipristinoInterno, ui->optRipristinoEsterno})
        connect(o, &QRadioButton::toggled, this, &frmCopie::sceltaOpzione);

    // The command has to be loaded before the first sceltaOpzione, which may show it.
    Carica_Parametri_Predefiniti();
    ui->optCopiaInterna->setChecked(true);
    // Called directly because setChecked emits no signal when the button is already checked, and
    // the labels must match the choice from the start.
    sceltaOpzione();
    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
    AggiornaDataCopiaInterna();
}

frmCopie::~frmCopie() = default;

QAction *frmCopie::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmCopie::Carica_Parametri_Predefiniti()
{
    m_comando = m_copie.comandoBackup();
}

// Fills the label once, when the window is built; a successful internal copy closes the window, so
// the date is read again at the next opening.
void frmCopie::AggiornaDataCopiaInterna()
{
    ui->lblDataCopiaInterna->setText(m_copie.dataCopiaInterna());
}

// Works from the current state of the buttons, not from the signal's argument. Changing the choice
// fires toggled for both the button released and the one pressed, and the last call leaves the
// labels right.
void frmCopie::sceltaOpzione()
{
    const bool esterna = ui->optCopiaEsterna->isChecked() || ui->optRipristinoEsterno->isChecked();
    ui->lblRichiesto->setVisible(esterna);
    ui->lblMwbackup->setVisible(esterna);
    if (esterna)
        ui->lblMwbackup->setText(m_comando);
}

// The suffix is added to the window title, so each question names the operation it belongs to.
bool frmCopie::chiedi(const QString &testo, const QString &suffisso)
{
    avvisi().beep();
    return chiediSiNo(testo, windowTitle() + suffisso);
}

// Restores the normal cursor before showing the message, so callers can return straight from a
// failed step. The error's description goes on a second line only when there is one.
void frmCopie::problemi(const ErroreDb &e)
{
    CursoreNormale();
    avvisi().beep();
    mostraAvviso(QStringLiteral("Ho avuto problemi durante il backup/ripristino.")
                     + (e.descrizione.isEmpty() ? QString() : QStringLiteral("\n") + e.descrizione),
                 windowTitle());
}

void frmCopie::Elabora()
{
    // Filled in by whichever m_copie call fails, then passed to problemi for its text.
    ErroreDb e;
    if (ui->optCopiaInterna->isChecked()) {
        if (!chiedi(QStringLiteral("La copia interna crea una copia non compressa dell'archivio ")
                        + m_copie.percorsoDatabase()
                        + QStringLiteral(
                            " nella sottocartella del programma COPIE_IN, questo tipo di copia è consigliato "
                            "prima di eseguire ogni procedura complessa che se non completata può "
                            "compromettere l'integrità degli archivi.\r\rContinuo con la copia interna?"),
                    QStringLiteral(" - Comando copia interna")))
            return;
        CursoreAttesa();
        // On failure the window stays open with the same choice, ready for another attempt.
        if (!m_copie.copiaInterna(&e))
            return problemi(e);
        CursoreNormale();
        avvisi().beep();
        mostraInformazione(QStringLiteral("Operazione terminata con successo."), windowTitle());
        close();
    } else if (ui->optCopiaEsterna->isChecked()) {
        if (!chiedi(QStringLiteral(
                        "Per la copia esterna viene utilizzata la riga di comando inserita nei parametri "
                        "azienda, si rammenta che si deve selezionare la directory che contiene gli archivi "
                        "???ARCHI.MDB delle aziende es. C:\\PROGRAMMI\\Corvella\\ARCHIVI\r\rVuoi continuare?"),
                    QStringLiteral(" - Copia esterna")))
            return;
        // The flag tells the two external paths apart: false for the copy, true for the restore
        // below.
        if (!m_copie.eseguiComando(false, &e))
            return problemi(e);
        close();
    } else if (ui->optRipristinoInterno->isChecked()) {
        // Two confirmations are needed because the current data are overwritten. The second is
        // asked only after a yes to the first, and a no to either leaves the archives untouched.
        if (!chiedi(QStringLiteral("Il ripristino sovrascrive i dati attuali con quelli salvati al momento dell'ultima "
                                   "copia interna.\r\rContinuo con il ripristino?"),
                    QStringLiteral(" - Comando ripristino da copia"))
            || !chiedi(QStringLiteral(
                           "Si richiede seconda conferma per la sovrascrittura irreversibile dei dati attuali "
                           "con quelli contenuti nella copia.\r\rContinuo con il ripristino?"),
                       QStringLiteral(" - Comando ripristino da copia")))
            return;
        // The missing copy is recognised by the very text that dataCopiaInterna returns, so
        // rewording it there without changing it here would let the restore go ahead with no copy.
        // The test comes before the wait cursor, so this exit has no cursor to restore.
        if (m_copie.dataCopiaInterna() == QLatin1String("Copia assente")) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("File ") + m_copie.percorsoCopiaInterna()
                             + QStringLiteral(" non trovato.\r\rImpossibile continuare."),
                         windowTitle() + QStringLiteral(" - Comando ripristina"));
            return;
        }
        CursoreAttesa();
        if (!m_copie.ripristinoInterno(&e))
            return problemi(e);
        CursoreNormale();
        mostraInformazione(QStringLiteral("Operazione terminata con successo."), windowTitle());
        close();
    } else if (ui->optRipristinoEsterno->isChecked()) {
        if (!chiedi(QStringLiteral("Per il ripristino esterno viene utilizzato il programma MWBACKUP: selezionare (da "
                                   "RIPRISTINA) i file ???ARCHI.MDB o tutta la directory del programma Corvella\r\r"
                                   "Vuoi continuare?"),
                    QStringLiteral(" - Ripristino da esterno")))
            return;
        // The wait cursor stays on while the command is started; both ways out put it back,
        // problemi on failure and the line after the call on success.
        CursoreAttesa();
        if (!m_copie.eseguiComando(true, &e))
            return problemi(e);
        CursoreNormale();
        close();
    }
}
