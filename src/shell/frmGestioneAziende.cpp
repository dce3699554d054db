/*
 * Lists the companies and lets the user open, create, change, duplicate, delete or import them.
 * The window title is the state of the dialog: ApriAzienda and NuovaAzienda set it through
 * entraInModo, and Ok() reads it to pick the matching confirm step. The work on files and
 * databases is left to GestioneAziende and the parameter functions, while the active company is
 * shared through Sessione and the main window. Closing passes through chiusuraConsentita, which
 * asks first when the list is empty, unless m_chiusuraConfermata says that the matter is settled.
 */
#include "shell/frmGestioneAziende.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/ParametriAzienda.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/frmPasswordDB.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/SfogliaCartella.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/GestioneAziende.h"
#include "shell/frmCorvella.h"
#include "shell/frmDuplicazioneAzienda.h"
#include "shell/frmTrasferisciAziende.h"
#include "ui_frmGestioneAziende.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>

namespace {
const QString Caption = QStringLiteral("Aziende");
// This title and the next are compared as text in Ok(), so they must stay different from each
// other, and a window title changed elsewhere would change what Ok() does.
const QString CaptionVisualizza = QStringLiteral("Visualizza/Modifica dati azienda");
const QString CaptionNuova = QStringLiteral("Creazione nuova azienda");
const QString TitoloProgramma = QStringLiteral("Aziende - Corvella");
const QString MessaggioParametri = QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                                                  "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                                                  "'PathApplicazione + \\D_AZI\\???PARAM.INI'.");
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
    auto *duplica = aggiungiStrumento(m_tlbStandard,
                                      "mnuDuplicaAzienda",
                                      QStringLiteral("&Duplica azienda"),
                                      "edit-copy",
                                      QStyle::SP_FileDialogNewFolder);
    // The transfer from another installation has no command of the main window: it is offered here.
    auto *trasferisci = aggiungiStrumento(m_tlbStandard,
                                          "mnuTrasferisciAziende",
                                          QStringLiteral("&Trasferisci aziende"),
                                          "document-import",
                                          QStyle::SP_DialogOpenButton);
    trasferisci->setToolTip(QStringLiteral("Trasferisci aziende da installazioni precedenti (altra cartella)"));
    // The field being edited is validated first, since a tool bar click may leave the focus where
    // it is. m_campi is created further down; this is fine because the body runs only when the
    // action is triggered.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(esci, &QAction::triggered, this, &QDialog::close);
    connect(duplica, &QAction::triggered, this, &frmGestioneAziende::DuplicaAzienda);
    connect(trasferisci, &QAction::triggered, this, &frmGestioneAziende::TrasferisciDatiAziendeDaCartella);
    // The menu bar slot of a layout takes any widget and keeps it above the contents, which gives
    // the dialog a tool bar at its top.
    layout()->setMenuBar(m_tlbStandard);
    ImpostaScorciatoieMenu(m_tlbStandard);

    connect(m_lstAziende, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click means "open this company", so the title is put back to the list's own and
        // Ok() takes the okElenco branch.
        setWindowTitle(Caption);
        Ok();
    });
    const QList<std::pair<QPushButton *, QStyle::StandardPixmap>> pulsanti = {
        {ui->cmdApriAzienda, QStyle::SP_FileDialogDetailedView},
        {ui->cmdNuovaAzienda, QStyle::SP_FileDialogNewFolder},
        {ui->cmdAnnullaAzienda, QStyle::SP_TrashIcon},
        {ui->cmdTabelleStandard, QStyle::SP_FileDialogListView},
    };
    for (const auto &[p, icona] : pulsanti)
        p->setIcon(style()->standardIcon(icona));
    connect(ui->cmdApriAzienda, &QPushButton::clicked, this, &frmGestioneAziende::ApriAzienda);
    connect(ui->cmdNuovaAzienda, &QPushButton::clicked, this, &frmGestioneAziende::NuovaAzienda);
    connect(ui->cmdAnnullaAzienda, &QPushButton::clicked, this, &frmGestioneAziende::AnnullaAzienda);
    // The window is created by name through the register, so the button works only in a program
    // where that name has been registered.
    ui->cmdTabelleStandard->setEnabled(RegistroFinestre::registrata(QStringLiteral("frmCaricaTabelleStandard")));
    connect(ui->cmdTabelleStandard, &QPushButton::clicked, this, [this] {
        avvisi().cursoreAttesa(true);
        // The pointer owns the window and destroys it when the handler ends. Only a QDialog is
        // run; another kind of widget, or none, is dropped without being shown.
        std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmCaricaTabelleStandard")));
        avvisi().cursoreAttesa(false);
        if (auto *d = qobject_cast<QDialog *>(w.get()))
            d->exec();
    });
    connect(ui->cmdArchiviSpec, &QPushButton::clicked, this, [this] {
        ui->txtArchiviSpecifici->setText(
            SfogliaCartella(ui->txtArchiviSpecifici->text(), this, QStringLiteral("Archivi specifici")));
    });
    connect(ui->cmdScegliModello, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this,
                                                       QStringLiteral("Azienda modello"),
                                                       EstraiCartella(ui->txtAzModello->text()),
                                                       QStringLiteral(
                                                           "Archivi aziende (*.MDB *.mdb);;Tutti i file (*)"));
        // A cancelled file dialog returns an empty string, and the model chosen before is then
        // kept.
        if (!f.isEmpty())
            ui->txtAzModello->setText(f);
    });

    // The position in this list is the database type used by the rest of the class: 0 is SQLite, 1
    // is PostgreSQL. Okay and creation pass the index on as a number, so the order must not
    // change.
    ui->cmbTipoDB->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")});
    ui->cmbTipoDB->setCurrentIndex(0);
    connect(ui->cmbTipoDB, &QComboBox::currentIndexChanged, this, &frmGestioneAziende::tipoDatabaseCambiato);
    // The data frame stays off while the list is in use; entraInModo turns it on.
    ui->fraDatiAzienda->setEnabled(false);

    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtCodAzienda, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::LettereNumeri);
    m_campi->allUscita(ui->txtCodAzienda,
                       [this] { ui->txtCodAzienda->setText(ui->txtCodAzienda->text().trimmed().toUpper()); });
    for (QLineEdit *l :
         {ui->txtArchiviComuni, ui->txtArchiviSpecifici, ui->txtNodoID, ui->txtNomeUtenteDB, ui->txtPasswordDB})
        m_campi->aggiungi(l);
    // Plain Enter confirms from the fields as well. It counts as handled even when validation
    // refuses the field, so the same key press is not used a second time.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Ok();
            return true;
        }
        return false;
    });

    avvisi().cursoreAttesa(true);
    m_lstAziende->addItems(GestioneAziende::ElencoAziende(Caption));
    avvisi().cursoreAttesa(false);
    // The rows are collected from the widget itself, so the index that comes back can be used
    // directly as a row of the list. A negative index leaves the selection alone.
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

// Finds a command by the name given to it in the constructor. entraInModo and ApriAzienda use the
// result without testing it, so a name changed there must be changed in them too.
QAction *frmGestioneAziende::strumento(const QString &nome) const
{
    return strumentoPerNome(m_tlbStandard, nome);
}

// Gives the row of the first selected item, or -1 when nothing is selected. Callers must test for
// -1 before they ask the list for the item.
int frmGestioneAziende::AziendaSelezionata() const
{
    const auto selezionate = m_lstAziende->selectedItems();
    return selezionate.isEmpty() ? -1 : m_lstAziende->row(selezionate.first());
}

// Sends the confirmation to the step of the current mode. Any title other than the two mode titles
// counts as the list, so the dialog needs no title of its own for that case.
void frmGestioneAziende::Ok()
{
    const QString modo = windowTitle();
    if (modo == CaptionVisualizza)
        okVisualizza();
    else if (modo == CaptionNuova)
        okNuova();
    else
        okElenco();
}

// Common end of the successful paths. The flag is raised before accept(), so that a close arriving
// on the way does not ask about an empty list. The main window may be absent, hence the test.
void frmGestioneAziende::chiudiDopoOk()
{
    m_chiusuraConfermata = true;
    if (m_principale)
        m_principale->messaggioBarraStato(QStringLiteral("Pronto"));
    accept();
}

// Makes the selected company the active one. The choice is stored, its parameters are read back,
// its database is looked for and the main window opens it; each failure either leaves this dialog
// open for another choice or ends the program.
void frmGestioneAziende::okElenco()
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
        // The calls that follow take no company code, so the choice has to be in the session
        // before them, and stored before it is read back.
        s.CodiceAziendaAttiva = codice;
        StoreAziendaAttiva();
        if (LeggiAziendaAttiva() == AziendaErrore) {
            avvisi().beep();
            mostraAvviso(MessaggioParametri, Caption);
            // Without readable parameters the program cannot go on. The flag comes before
            // terminaProgramma so that closing this window raises no question while the program
            // ends.
            m_chiusuraConfermata = true;
            if (m_principale)
                m_principale->terminaProgramma();
            done(QDialog::Rejected);
            return;
        }
        if (!EsisteDatabaseAzienda(ConnessioneAziendaAttiva())) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("File di archivio non disponibile."), Caption);
            return;
        }
        if (!m_principale)
            return;
        // FineProgramma closes the dialog as rejected, NonAperta keeps it open so that another
        // company can be chosen, and Aperta goes on to the last check below.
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
    // This check also serves the path that skipped the opening above, where the active company was
    // chosen again with its database already open.
    if (!EsisteDatabaseAzienda(ConnessioneAziendaAttiva())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File di archivio non disponibile."), TitoloProgramma);
        return;
    }
    chiudiDopoOk();
}

// Moves from the list to the data of one company. The list and the commands that act on it are
// hidden, and no method here shows them again, so going back to the list takes a new opening of
// the dialog.
void frmGestioneAziende::entraInModo(const QString &caption)
{
    ui->fraDatiAzienda->setEnabled(true);
    setWindowTitle(caption);
    ui->fraAziende->hide();
    strumento(QStringLiteral("mnuDuplicaAzienda"))->setVisible(false);
    strumento(QStringLiteral("mnuTrasferisciAziende"))->setVisible(false);
}

void frmGestioneAziende::tipoDatabaseCambiato()
{
    // A server database is reached with a login of its own.
    const bool server = ui->cmbTipoDB->currentIndex() == 1;
    // With the type locked, as for the active company, the user name keeps the state it has and
    // only its background is brought up to date.
    if (ui->cmbTipoDB->isEnabled())
        ui->txtNomeUtenteDB->setEnabled(server);
    ColoriCampo::impostaSfondo(ui->txtNomeUtenteDB,
                               ui->txtNomeUtenteDB->isEnabled() ? ColoriCampo::normale() : ColoriCampo::disattivato());
}

// Shows the stored parameters of the selected company and enters the view mode. What okVisualizza
// needs later is left in the fields and in m_passwordLetta.
void frmGestioneAziende::ApriAzienda()
{
    const int riga = AziendaSelezionata();
    if (riga < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessuna azienda selezionata."), windowTitle());
        return;
    }
    const QString codice = GestioneAziende::CodiceDaRiga(m_lstAziende->item(riga)->text());
    if (codice == Sessione::corrente().CodiceAziendaAttiva) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile modificare l'azienda attiva."), windowTitle());
        // The active company's data can be looked at, but these fields and the Ok command are
        // turned off. In Qt a widget disabled by its own call stays disabled when its parent is
        // enabled, so this may come before entraInModo turns the frame on.
        for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipoDB),
                           static_cast<QWidget *>(ui->txtCodAzienda),
                           static_cast<QWidget *>(ui->txtNodoID),
                           static_cast<QWidget *>(ui->cmdScegliModello),
                           static_cast<QWidget *>(ui->cmdArchiviSpec),
                           static_cast<QWidget *>(ui->txtArchiviSpecifici),
                           static_cast<QWidget *>(ui->txtPasswordDB)}) {
            w->setEnabled(false);
            ColoraControlliInattivi(w);
        }
        strumento(QStringLiteral("mnuOk"))->setEnabled(false);
    }
    entraInModo(CaptionVisualizza);
    // Code, shared archives and model are locked for every company in this mode: the code tells
    // which parameter file okVisualizza writes, and the model serves only creation.
    ui->txtCodAzienda->setEnabled(false);
    ColoraControlliInattivi(ui->txtCodAzienda);
    ui->txtArchiviComuni->setEnabled(false);
    ui->txtAzModello->setEnabled(false);
    ui->cmdScegliModello->setEnabled(false);
    FileParametriAzienda p;
    if (!LeggiFileParametri(PercorsoFileParametri(codice), &p)) {
        avvisi().beep();
        erroreNonGestito(5, windowTitle());
    }
    ui->txtCodAzienda->setText(codice);
    ui->txtArchiviComuni->setText(p.archiviComuni);
    ui->txtArchiviSpecifici->setText(p.archiviAzienda);
    // A blank workstation ID is replaced by the computer's name, so the mandatory field does not
    // start empty; the replacement is stored only if the user confirms.
    ui->txtNodoID->setText(p.idPostazione.trimmed().isEmpty() ? NomeComputer() : p.idPostazione);
    // Anything that is not PostgreSQL is shown as SQLite, position 0.
    ui->cmbTipoDB->setCurrentIndex(MotoreDaTipo(p.tipoDatabase) == MotoreDb::Postgres ? 1 : 0);
    ui->txtNomeUtenteDB->setText(p.utenteDatabase.trimmed().isEmpty() ? QStringLiteral("Admin") : p.utenteDatabase);
    ui->txtPasswordDB->setText(p.password);
    // The password as stored is kept apart from the field, which the user may edit. okVisualizza
    // needs the old one to reach the database and to tell whether a new one was typed.
    m_passwordLetta = p.password;
    // Called directly because setCurrentIndex sends no signal when the index does not change: for
    // a SQLite company the box was already at 0 and the user name would not be updated.
    tipoDatabaseCambiato();
    if (ui->txtArchiviSpecifici->isEnabled()) {
        ui->txtArchiviSpecifici->setFocus();
        ui->txtArchiviSpecifici->selectAll();
    }
}

// Enters the creation mode with proposed values; nothing is written until okNuova. The shared
// archives path is locked and is not filled in here.
void frmGestioneAziende::NuovaAzienda()
{
    entraInModo(CaptionNuova);
    ui->txtArchiviComuni->setEnabled(false);
    // The standard template is proposed only when its file can be opened; otherwise the model
    // field is left as it was.
    if (EsisteFileApribile(Ambiente::percorsoTemplate()))
        ui->txtAzModello->setText(Ambiente::percorsoTemplate());
    ui->txtArchiviSpecifici->setText(Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI/"));
    ui->txtNodoID->setText(NomeComputer());
    ui->txtNomeUtenteDB->setText(QStringLiteral("admin"));
    ui->txtPasswordDB->clear();
    // The type has normally not changed since the constructor, so no signal would set the state of
    // the user name.
    tipoDatabaseCambiato();
    ui->txtCodAzienda->setFocus();
}

// Checks the fields in order and stops at the first that fails, with a message and the focus on
// that field. Blanks do not count as content, and a code such as "AB" is refused because it is
// shorter than three characters. Only the creation path calls it here.
bool frmGestioneAziende::Verifica_campi_obbligatori()
{
    const QString caption = windowTitle();
    // Returns false in each case, so a check can report and leave the method in one statement.
    auto manca = [](const QString &testo, const QString &titolo, QWidget *focus) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        focus->setFocus();
        return false;
    };
    const QString codice = ui->txtCodAzienda->text().trimmed();
    if (codice.isEmpty())
        return manca(QStringLiteral(
                         "Indicare il codice azienda di tre caratteri (di solito i tre caratteri iniziali della "
                         "denominazione o ragione sociale dell'azienda)."),
                     caption + QStringLiteral(" - Campo obbligatorio"),
                     ui->txtCodAzienda);
    if (codice.size() < 3)
        return manca(QStringLiteral("Il codice azienda deve essere composto di 3 caratteri."),
                     caption,
                     ui->txtCodAzienda);
    if (ui->txtArchiviSpecifici->text().trimmed().isEmpty())
        return manca(QStringLiteral("Il percorso archivi azienda è un campo obbligatorio."),
                     caption,
                     ui->txtArchiviSpecifici);
    if (ui->txtNodoID->text().trimmed().isEmpty())
        return manca(QStringLiteral("L'ID della stazione di lavoro è un campo obbligatorio."), caption, ui->txtNodoID);
    return true;
}

// Creates a company from the fields, then makes it the one in use. Nothing is created before the
// checks and the user's confirmation.
void frmGestioneAziende::okNuova()
{
    const QString caption = windowTitle();
    const QString codice = ui->txtCodAzienda->text().trimmed().toUpper();
    // An existing code is reported before the other fields are examined. An empty one skips this
    // test, so that Verifica_campi_obbligatori can give the message for a missing code.
    if (!codice.isEmpty() && GestioneAziende::GiaCodificata(codice, caption))
        return;
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi i dati di creazione?"), caption))
        return;
    GestioneAziende::DatiAzienda d;
    d.codice = codice;
    d.archiviComuni = ui->txtArchiviComuni->text();
    d.archiviAzienda = ui->txtArchiviSpecifici->text();
    d.idPostazione = ui->txtNodoID->text().trimmed();
    d.tipoDatabase = ui->cmbTipoDB->currentIndex();
    d.utente = ui->txtNomeUtenteDB->text().trimmed();
    d.password = ui->txtPasswordDB->text();
    d.modello = ui->txtAzModello->text();
    avvisi().cursoreAttesa(true);
    const auto esito = GestioneAziende::CreaAzienda(d, ChiediPasswordDB, caption);
    avvisi().cursoreAttesa(false);
    // The fields are filled from d whatever the outcome, so after a failed creation the user goes
    // on from the values that d holds at that point.
    ui->txtArchiviSpecifici->setText(d.archiviAzienda);
    ui->txtArchiviComuni->setText(d.archiviComuni);
    ui->txtPasswordDB->setText(d.password);
    // NonFatta leaves the dialog open with its data for another try; FineProgramma ends the
    // program; only Fatta goes on below.
    switch (esito) {
    case GestioneAziende::EsitoOperazione::NonFatta:
        return;
    case GestioneAziende::EsitoOperazione::FineProgramma:
        m_chiusuraConfermata = true;
        if (m_principale)
            m_principale->terminaProgramma();
        done(QDialog::Rejected);
        return;
    case GestioneAziende::EsitoOperazione::Fatta:
        break;
    }
    // The main window is given the new code before CaricaParametriAzienda runs, since that call
    // takes no code.
    if (m_principale)
        m_principale->impostaAzienda(d.codice);
    m_lstAziende->addItem(d.codice);
    if (CaricaParametriAzienda() == EsitoCaricamento::FineProgramma && m_principale) {
        m_chiusuraConfermata = true;
        m_principale->terminaProgramma();
        done(QDialog::Rejected);
        return;
    }
    chiudiDopoOk();
}

// Saves changed parameters in three stages: look for the database, settle the password with it,
// then write the parameter file. Until the last stage, a "no" or a cancelled password request
// leaves the parameter file untouched.
void frmGestioneAziende::okVisualizza()
{
    const QString caption = windowTitle();
    const QString codice = ui->txtCodAzienda->text().trimmed().toUpper();
    // The final separator is removed only for the path check and its message; the connection and
    // the saved parameters use the text of the field.
    const QString cartella = TogliBarraFinalePercorso(ui->txtArchiviSpecifici->text().trimmed());
    const int tipo = ui->cmbTipoDB->currentIndex();
    // The connection joins the new path, type and user with the old password, because a password
    // just typed is not yet the one the database knows.
    ParametriConnessione c = ConnessioneAzienda(codice,
                                                ui->txtArchiviSpecifici->text(),
                                                QString::number(tipo),
                                                ui->txtNomeUtenteDB->text(),
                                                m_passwordLetta);
    // Only SQLite has a folder and a file to look for. A missing one is not an error in itself:
    // the user may confirm, for example to enter a path before the archive is moved there.
    if (c.motore == MotoreDb::Sqlite) {
        if (IsPercorsoValido(cartella)) {
            if (!EsisteFileApribile(c.percorso)) {
                avvisi().beep();
                if (!chiediSiNo(QStringLiteral("Impossibile trovare il file ") + c.percorso
                                    + QStringLiteral(" nella directory specificata.\n\n"
                                                     "Si desidera modificare ugualmente i dati azienda?"),
                                caption))
                    return;
            }
        } else {
            avvisi().beep();
            if (!chiediSiNo(QStringLiteral("Attenzione il percorso ") + cartella
                                + QStringLiteral(" non è valido o accessibile.\n\nSi desidera modificarlo ugualmente?"),
                            caption))
                return;
        }
    }
    // A database that cannot be found has no password to verify or change, so both steps below
    // depend on this result.
    const bool presente = EsisteDatabaseAzienda(c);
    QString password = m_passwordLetta;
    // When the stored password does not open the database the user is asked for it, and the answer
    // goes into the connection as well, so that the change below starts from the one in force.
    if (presente && !VerificaPasswordDB(c)) {
        if (!ChiediPasswordDB(c, &password))
            return;
        c.password = password;
    }
    const QString nuova = ui->txtPasswordDB->text();
    // The new password is taken over only if the database accepted it. With "a" in force and "b"
    // typed, a successful change stores "b" and a failed one stores "a", so that file and database
    // agree.
    if (presente && nuova != password && ImpostaPasswordDB(c, password, nuova))
        password = nuova;
    if (!ScriviParametriAzienda(codice,
                                ui->txtArchiviComuni->text(),
                                ui->txtArchiviSpecifici->text(),
                                ui->txtNodoID->text(),
                                tipo,
                                ui->txtNomeUtenteDB->text(),
                                password)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Problema di accesso al percorso indicato."), TitoloProgramma);
        return;
    }
    chiudiDopoOk();
}

// Deletes a company and its data, then its row. The active company is refused, since the session
// is working on it.
void frmGestioneAziende::AnnullaAzienda()
{
    const QString caption = windowTitle();
    const int riga = AziendaSelezionata();
    if (riga < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessuna azienda selezionata."), caption);
        return;
    }
    const QString codice = GestioneAziende::CodiceDaRiga(m_lstAziende->item(riga)->text());
    if (codice == Sessione::corrente().CodiceAziendaAttiva.toUpper()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile eliminare l'azienda attiva!"), caption);
        return;
    }
    // Two separate confirmations are required, and a "no" to either leaves everything as it is.
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi l'annullamento dell'azienda ") + codice,
                    QStringLiteral("Annullamento azienda (Operazione irreversibile)"),
                    false))
        return;
    if (!chiediSiNo(QStringLiteral("Attenzione con questa operazione si cancellano tutti dati dell'azienda ") + codice
                        + QStringLiteral("\n\nDesiderate procedere?"),
                    QStringLiteral("Annullamento azienda"),
                    false))
        return;
    avvisi().cursoreAttesa(true);
    const bool eliminata = GestioneAziende::EliminaAzienda(codice, caption);
    avvisi().cursoreAttesa(false);
    // takeItem only detaches the row and hands it to the caller, so it must be deleted here. The
    // row number is still good because nothing has changed the list since it was read.
    if (eliminata)
        delete m_lstAziende->takeItem(riga);
}

// Copies the selected company under a new code and makes the copy the one in use. The dialog then
// closes as after an ordinary Ok.
void frmGestioneAziende::DuplicaAzienda()
{
    const int riga = AziendaSelezionata();
    if (riga < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare l'azienda da duplicare."), windowTitle());
        return;
    }
    const QString codice = GestioneAziende::CodiceDaRiga(m_lstAziende->item(riga)->text());
    QString nuovo;
    {
        // The inner block destroys the request window before the copy starts; only the new code
        // outlives it. premutoOk, not the result of exec(), tells whether there is a code to use.
        frmDuplicazioneAzienda d(codice, this);
        d.exec();
        if (!d.premutoOk)
            return;
        nuovo = d.CodiceNuovaAzienda;
    }
    const auto esito = GestioneAziende::DuplicaAzienda(codice, nuovo, windowTitle());
    avvisi().cursoreAttesa(false);
    switch (esito) {
    case GestioneAziende::EsitoOperazione::NonFatta:
        return;
    case GestioneAziende::EsitoOperazione::FineProgramma:
        m_chiusuraConfermata = true;
        if (m_principale)
            m_principale->terminaProgramma();
        done(QDialog::Rejected);
        return;
    case GestioneAziende::EsitoOperazione::Fatta:
        break;
    }
    if (m_principale)
        m_principale->impostaAzienda(nuovo);
    (void) CaricaParametriAzienda();
    chiudiDopoOk();
}

// Brings in companies from the folder of another installation and adds the returned lines to the
// list. The active company does not change and the dialog stays open, so the user can then choose
// one of them.
void frmGestioneAziende::TrasferisciDatiAziendeDaCartella()
{
    QString precedente;
    {
        frmTrasferisciAziende d(this);
        d.exec();
        if (!d.premutoOk)
            return;
        precedente = d.pathPrecedente;
    }
    avvisi().cursoreAttesa(true);
    const QStringList righe = GestioneAziende::TrasferisciAziende(precedente, windowTitle());
    avvisi().cursoreAttesa(false);
    m_lstAziende->addItems(righe);
}

// Enter leads to Ok() instead of the default button that QDialog would click. The return also
// covers a refused field, so the base class never sees the key.
void frmGestioneAziende::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            Ok();
        return;
    }
    QDialog::keyPressEvent(e); // Esc closes, through reject()
}

// Allows the close when it is already settled or when at least one company is listed. After the
// last company has been deleted, for example, the user must confirm leaving with none.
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
    // Raised before the base class runs, because QDialog::closeEvent calls reject() on a visible
    // dialog and the same question would otherwise be asked twice.
    m_chiusuraConfermata = true;
    QDialog::closeEvent(e);
}
