/*
 * Collects recipients, subject, text and attachments, and sends the message to one recipient at a
 * time. Recipients enter lstDestinatari by typing, from a text file, or from the picker installed
 * through apriSelezioni(). Elabora() checks the input, then hands the first entry of the list to
 * InviaMessaggio() and removes it, until the list is empty or a message is refused.
 * InviaMessaggio() chooses the route from ClientPosta, which the caller sets after construction
 * because the constructor resets it. The two static hooks are shared by all composers.
 */
#include "mail/frmMessaggioEmail.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "mail/PostaDesktop.h"
#include "mail/VociDestinatari.h"
#include "mail/ui/modInternalMailer.h"
#include "ui_frmMessaggioEmail.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QToolBar>
#include <QUrl>

namespace {

// Callers choose the preselected filter by its position here: 0 is all files, 1 is text files.
const QString Filtri = QStringLiteral("Tutti Files (*.*);;File ascii (*.txt)");

} // namespace

// Returns a reference to one function object for the whole program, so assigning to the result
// installs the picker. It is empty until then, and selezionaDa() tests for that.
std::function<void(frmMessaggioEmail &)> &frmMessaggioEmail::apriSelezioni()
{
    static std::function<void(frmMessaggioEmail &)> f;
    return f;
}

// Shared and replaceable in the same way, but with a working default that opens Qt's file dialog.
// An empty result means that the user cancelled.
std::function<QString(QWidget *, const QString &, int)> &frmMessaggioEmail::sceltaFile()
{
    static std::function<QString(QWidget *, const QString &, int)> f =
        [](QWidget *padre, const QString &filtro, int scelto) {
            const QStringList filtri = filtro.split(QStringLiteral(";;"));
            // Qt wants the text of the preselected filter, not its number: 1 gives "File ascii
            // (*.txt)". value() returns an empty string for a position outside the list.
            QString selezionato = filtri.value(scelto);
            return QFileDialog::getOpenFileName(padre, QString(), QString(), filtro, &selezionato);
        };
    return f;
}

frmMessaggioEmail::frmMessaggioEmail(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmMessaggioEmail>())
{
    ui->setupUi(this);
    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *invia = aggiungiStrumento(m_barra, "mnuInvia", QStringLiteral("&Invia"), "mail-send-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    // The layout comes from setupUi(), so this cannot be done earlier.
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(invia, &QAction::triggered, this, &frmMessaggioEmail::Elabora);
    connect(esci, &QAction::triggered, this, &QWidget::close);
    // Enter sends, except in the text of the message, where it starts a new line.
    tastiDopoIlControllo();
    suInvio([this, invia] {
        if (focusWidget() != ui->txtMessaggio)
            invia->trigger();
    });
    suEsc([this] { close(); });

    // textChanged also follows setText(), so a subject set through impostaOggetto() reaches the
    // title as well.
    connect(ui->txtOggetto, &QLineEdit::textChanged, this, [this](const QString &t) {
        setWindowTitle(t.isEmpty() ? QStringLiteral("Nuovo messaggio") : t);
    });
    connect(ui->cmdIns, &QPushButton::clicked, this, &frmMessaggioEmail::aggiungiDestinatario);
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { rimuovi(ui->lstDestinatari); });
    connect(ui->cmdCancAttachment, &QPushButton::clicked, this, [this] { rimuovi(ui->lstAllegati); });
    connect(ui->cmdInsAttachment, &QPushButton::clicked, this, &frmMessaggioEmail::inserisciAllegato);
    connect(ui->cmdSelezionaDa, &QPushButton::clicked, this, &frmMessaggioEmail::selezionaDa);
    // The text of an item is the file path itself, which is what Elabora() sends too; showing a
    // shortened name in this list would break both.
    connect(ui->lstAllegati, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *i) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(i->text()));
    });
    for (QWidget *w : {static_cast<QWidget *>(ui->txtDestinatario), static_cast<QWidget *>(ui->txtOggetto)})
        w->installEventFilter(this);
    resize(640, 560);
    CentraForm(this);
    // Last step of the construction: it puts ClientPosta, Priorita and ConfermaLettura back to
    // their defaults, so callers set them afterwards.
    Init_Controlli();
}

frmMessaggioEmail::~frmMessaggioEmail() = default;

// Clears the combo box before filling it, so a repeated call does not double the entries.
// inviaTramitePEC is left as it is.
void frmMessaggioEmail::Init_Controlli()
{
    ui->cmbArchiviEmail->clear();
    // The order matters: frmSelezioni turns positions 0 to 2 into its source of recipients. The
    // last entry is recognised by its text in selezionaDa(), so its wording matters too.
    ui->cmbArchiviEmail->addItems({QStringLiteral("Anagrafica clienti"),
                                   QStringLiteral("Anagrafica fornitori"),
                                   QStringLiteral("Anagrafiche comuni"),
                                   QStringLiteral("File di testo")});
    ui->cmbArchiviEmail->setCurrentIndex(0);
    ClientPosta = 0;
    Priorita = 0;
    ConfermaLettura = false;
}

QListWidget *frmMessaggioEmail::listaDestinatari() const
{
    return ui->lstDestinatari;
}

// The position is -1 when nothing is chosen and 3 for the text file; frmSelezioni::sorgente()
// brings both into its own range.
int frmMessaggioEmail::sorgenteSelezionata() const
{
    return ui->cmbArchiviEmail->currentIndex();
}

QString frmMessaggioEmail::testoSorgente() const
{
    return ui->cmbArchiviEmail->currentText();
}

void frmMessaggioEmail::impostaDestinatario(const QString &v)
{
    ui->txtDestinatario->setText(v);
}

void frmMessaggioEmail::impostaOggetto(const QString &v)
{
    ui->txtOggetto->setText(v);
}

// Set as plain text, so markup in the value is shown as it stands and not interpreted.
void frmMessaggioEmail::impostaMessaggio(const QString &v)
{
    ui->txtMessaggio->setPlainText(v);
}

void frmMessaggioEmail::aggiungiAllegato(const QString &percorso)
{
    ui->lstAllegati->addItem(percorso);
}

// Routes one message by ClientPosta. Route 2 chooses between three senders and returns true once
// the chosen one has run; routes 1 and 0 return what the desktop's mail program reported.
// Elabora() keeps the recipient in the list when the result is false. Only route 2 uses diretto,
// pec, the priority and the read receipt.
bool frmMessaggioEmail::InviaMessaggio(const QString &destinatari,
                                       const QString &oggetto,
                                       const QString &corpo,
                                       const QStringList &allegati,
                                       bool &diretto,
                                       int numeroAllegati,
                                       bool pec)
{
    switch (ClientPosta) {
    case 2:
        // Certified mail is tested first, so the workstation's encryption setting counts for
        // ordinary mail only. That setting is read again for each message: 1 selects the CDO
        // sender, anything else, or no setting, the SMTP one.
        if (pec)
            modInternalMailer::InviaEmailPEC(destinatari,
                                             oggetto,
                                             corpo,
                                             allegati,
                                             diretto,
                                             Priorita,
                                             ConfermaLettura,
                                             numeroAllegati);
        else if (NumNullToZero(LeggiRiferimento(NomeRiferimentoPostazione(QStringLiteral("Crittografia SSL")),
                                                QStringLiteral("0")))
                 == 1)
            modInternalMailer::InviaEmailCDO(destinatari,
                                             oggetto,
                                             corpo,
                                             allegati,
                                             diretto,
                                             Priorita,
                                             ConfermaLettura,
                                             numeroAllegati);
        else
            modInternalMailer::InviaEmailSMTP(destinatari,
                                              oggetto,
                                              corpo,
                                              allegati,
                                              diretto,
                                              Priorita,
                                              ConfermaLettura,
                                              numeroAllegati);
        return true;
    case 1:
        // This call reports success as 0, hence the comparison; the one for route 0 is returned as
        // it is.
        return PostaDesktop::InviaEmailMapiAvanzata(destinatari, oggetto, corpo, allegati, numeroAllegati) == 0;
    case 0:
        return PostaDesktop::InviaMessaggioMAPI(destinatari, oggetto, corpo, allegati, numeroAllegati);
    default:
        return true;
    }
}

// Looks for the first missing field, recipient before subject, and reports only that one. An entry
// in the list or a typed address satisfies the first test. An empty message text is accepted.
bool frmMessaggioEmail::Verifica_campi_obbligatori()
{
    QLineEdit *campo = nullptr;
    if (ui->lstDestinatari->count() == 0 && ui->txtDestinatario->text().trimmed().isEmpty())
        campo = ui->txtDestinatario;
    else if (ui->txtOggetto->text().trimmed().isEmpty())
        campo = ui->txtOggetto;
    if (!campo)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
    campo->setFocus();
    campo->selectAll();
    return false;
}

// Sends to all recipients and closes with accept() only when the list has been emptied; a missing
// field or a refused message leaves the dialog open.
void frmMessaggioEmail::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    // An address typed but not yet inserted joins the list, so it is not left out of the round.
    if (!ui->txtDestinatario->text().isEmpty())
        aggiungiDestinatario();
    avvisi().cursoreAttesa(true);
    // Read once before the loop, so all the recipients get the same files.
    const QStringList allegati = GetArrayDaLista(ui->lstAllegati);
    // A recipient whose message the mail program did not take stops the round: the composer
    // stays open with what was typed, the recipients already handed over taken off the list.
    while (ui->lstDestinatari->count() > 0) {
        // Passed by reference, so each message starts again from true whatever the previous call
        // left in it.
        bool diretto = true;
        // Always the first entry: removing it after each success moves the next one up. With A, B
        // and C, a refusal at B leaves B and C in the list, and a new attempt starts at B.
        const bool inviato = InviaMessaggio(VociDestinatari::indirizzo(ui->lstDestinatari->item(0)->text()),
                                            ui->txtOggetto->text(),
                                            ui->txtMessaggio->toPlainText(),
                                            allegati,
                                            diretto,
                                            static_cast<int>(allegati.size()),
                                            inviaTramitePEC);
        // Lets the window repaint between two messages, as the loop holds the GUI thread.
        QCoreApplication::processEvents();
        if (!inviato) {
            avvisi().cursoreAttesa(false);
            return;
        }
        // takeItem() hands the item over to the caller, so it has to be deleted here.
        delete ui->lstDestinatari->takeItem(0);
    }
    avvisi().cursoreAttesa(false);
    accept();
}

// Inserts the typed address before the current row, or at the end when there is no current row or
// it is the last one. The new entry becomes current and the field is emptied for the next address.
void frmMessaggioEmail::aggiungiDestinatario()
{
    if (ui->txtDestinatario->text().isEmpty()) {
        avvisi().beep();
        return;
    }
    const QString voce = VociDestinatari::voce(QString(), ui->txtDestinatario->text());
    QListWidget *l = ui->lstDestinatari;
    const int riga = l->currentRow();
    int posizione = l->count();
    // With four entries and row 1 current the new one goes to position 1; with row 3, the last, it
    // is appended at 4. Because the new row becomes current, a second insertion in the middle
    // lands above the first.
    if (riga >= 0 && riga < l->count() - 1)
        posizione = riga;
    l->insertItem(posizione, voce);
    l->setCurrentRow(posizione);
    ui->txtDestinatario->clear();
    ui->txtDestinatario->setFocus();
    ui->txtDestinatario->selectAll();
}

// Serves both the recipients and the attachments.
void frmMessaggioEmail::rimuovi(QListWidget *lista)
{
    const int riga = lista->currentRow();
    // A list can have a current row that is not selected; requiring the selection avoids deleting
    // an entry that is not highlighted.
    if (riga < 0 || !lista->currentItem() || !lista->currentItem()->isSelected()) {
        avvisi().beep();
        return;
    }
    delete lista->takeItem(riga);
    // Selects the entry that moved into the gap, or the new last one: after removing row 2 of
    // three, row 1 becomes current.
    if (lista->count() > 0)
        lista->setCurrentRow(std::min(riga, lista->count() - 1));
}

void frmMessaggioEmail::inserisciAllegato()
{
    const QString percorso = sceltaFile()(this, Filtri, 0);
    if (!percorso.isEmpty())
        ui->lstAllegati->addItem(percorso);
}

// The text file is read here directly and its entries are added to those already listed. The other
// sources go to the installed picker, which gets this composer and fills its list.
void frmMessaggioEmail::selezionaDa()
{
    if (ui->cmbArchiviEmail->currentText().toUpper() == QLatin1String("FILE DI TESTO")) {
        const QString percorso = sceltaFile()(this, Filtri, 1);
        if (!percorso.isEmpty())
            ui->lstDestinatari->addItems(VociDestinatari::daFile(percorso));
        return;
    }
    if (apriSelezioni())
        apriSelezioni()(*this);
    else
        avvisi().beep();
}

// Highlights the recipient and subject fields while they have the focus; the event then goes on to
// the base class.
bool frmMessaggioEmail::eventFilter(QObject *o, QEvent *e)
{
    auto *t = qobject_cast<QLineEdit *>(o);
    if (t && e->type() == QEvent::FocusIn)
        ColoriCampo::impostaSfondo(t, ColoriCampo::evidenziato());
    else if (t && e->type() == QEvent::FocusOut)
        ColoriCampo::impostaSfondo(t, ColoriCampo::normale());
    return DialogoBase::eventFilter(o, e);
}
