/*
 * Lists the users of a company database in a one-column grid and lets them be added, edited or
 * deleted. m_utenteCorrente decides the rights: Nuovo and Elimina are reserved to
 * clsUtenti::Supervisore, while Modifica also lets users open their own entry. The constructor
 * fills the grid through Localizza_Record; after that Nuovo and Elimina touch just the row
 * concerned instead of reading the list again. Modifica and Elimina take their target from
 * utenteSelezionato, where an empty string means no choice.
 */
#include "shell/frmUtenti.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/RecordCondivisi.h"
#include "core/ui/ControlliForm.h"
#include "shell/clsUtenti.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/frmUtentiUtente.h"
#include "ui_frmUtenti.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>
#include <QLayout>
#include <QToolBar>

frmUtenti::frmUtenti(DatabaseAzienda &db, const QString &utenteCorrente, const QString &codiceAzienda, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmUtenti>())
    , m_db(db)
    , m_utenteCorrente(utenteCorrente)
{
    ui->setupUi(this);
    m_frame = ui->fraUtenti;
    m_griglia = ui->vsGriglia;
    m_frame->setTitle(m_frame->title() + codiceAzienda);

    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto aggiungi = [this](const char *nome, const QString &caption, const char *icona) {
        return aggiungiStrumento(m_barra, nome, caption, icona);
    };
    connect(aggiungi("mnuOk", QStringLiteral("&Ok"), "emblem-ok-symbolic"), &QAction::triggered, this, &frmUtenti::Ok);
    connect(aggiungi("mnuNuovo", QStringLiteral("Nuovo utente"), "list-add-symbolic"),
            &QAction::triggered,
            this,
            &frmUtenti::Nuovo);
    connect(aggiungi("mnuModifica", QStringLiteral("Modifica utente"), "document-edit-symbolic"),
            &QAction::triggered,
            this,
            &frmUtenti::Modifica);
    connect(aggiungi("mnuElimina", QStringLiteral("Elimina utente"), "edit-delete-symbolic"),
            &QAction::triggered,
            this,
            &frmUtenti::Elimina);

    connect(m_griglia, &QTableWidget::cellDoubleClicked, this, &frmUtenti::Modifica);

    layout()->setMenuBar(m_barra);

    avvisi().barraStato(QStringLiteral(" Pronto"));
    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
    // The grid is set up before it is filled: the names go into column 0, which exists only once
    // Init_Griglie has set the column count.
    Init_Griglie();
    Localizza_Record();
    // Starts on the current user's row, so that Modifica can be used at once. The match is on the
    // whole name and its case: "anna" does not find "Anna".
    const auto trovati = m_griglia->findItems(m_utenteCorrente, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!trovati.isEmpty())
        m_griglia->setCurrentItem(trovati.first());
}

frmUtenti::~frmUtenti() = default;

QAction *frmUtenti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmUtenti::Init_Griglie()
{
    m_griglia->setColumnCount(1);
    m_griglia->setHorizontalHeaderLabels({QStringLiteral("Utente")});
    // An integer division, giving 166 pixels. The single column is also the last one, so the
    // stretch set on the next line widens it to fill the grid.
    m_griglia->setColumnWidth(0, 2500 / 15);
    m_griglia->horizontalHeader()->setStretchLastSection(true);
    m_griglia->verticalHeader()->hide();
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void frmUtenti::Localizza_Record()
{
    m_griglia->setRowCount(0);
    // The token is created on the first call and kept for later ones, so the records marked by
    // this window carry the same token.
    if (!m_token)
        m_token = NuovoTokenFinestra(m_db);
    // Each user listed is also marked by its username. The outcome of the mark is discarded on
    // purpose, so the row stays in the list whatever it is.
    for (const QString &nome : clsUtenti(m_db).utenti()) {
        const int r = m_griglia->rowCount();
        m_griglia->insertRow(r);
        m_griglia->setItem(r, 0, new QTableWidgetItem(nome));
        (void) MarcaRecord(m_db, {QStringLiteral("Tabella utenti"), {QStringLiteral("username")}, {nome}}, m_token);
    }
}

void frmUtenti::Ok()
{
    accept();
}

void frmUtenti::keyPressEvent(QKeyEvent *e)
{
    // Both Enter keys confirm directly, without going through QDialog's search for a default
    // button. Other keys keep the standard handling, such as Esc rejecting the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Ok();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmUtenti::avviso(const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
}

QString frmUtenti::utenteSelezionato() const
{
    const int r = m_griglia->currentRow();
    // A table can keep a current row with nothing selected, so the selection is tested as well.
    // Without that test Elimina could act on a row that is not highlighted.
    return r >= 0 && m_griglia->item(r, 0) && m_griglia->item(r, 0)->isSelected() ? m_griglia->item(r, 0)->text()
                                                                                  : QString();
}

void frmUtenti::Nuovo()
{
    if (m_utenteCorrente != clsUtenti::Supervisore) {
        avviso(QStringLiteral("Non si dispone dei diritti per l'aggiunta utenti."));
        return;
    }
    avvisi().cursoreAttesa(true);
    // The QPointer becomes null if the dialog is destroyed while exec() runs, for instance
    // together with its parent. Hence the test before its members are read; the final delete does
    // nothing on a null pointer.
    QPointer<frmUtentiUtente> e = new frmUtentiUtente(m_db, this);
    e->nuovoUtente = true;
    e->CaricaListaBande();
    e->abilitaDiritti(true);
    e->mostraStrumentiMassivi(true);
    avvisi().cursoreAttesa(false);
    e->exec();
    if (e && e->premutoOk) {
        // The new row goes to the bottom, whatever order utenti() returned, and is selected so
        // that the next command applies to it. A cancelled dialog adds nothing.
        const int r = m_griglia->rowCount();
        m_griglia->insertRow(r);
        m_griglia->setItem(r, 0, new QTableWidgetItem(e->NomeUtente));
        m_griglia->selectRow(r);
    }
    delete e.data();
}

void frmUtenti::Modifica()
{
    const QString nome = utenteSelezionato();
    if (nome.isEmpty()) {
        avviso(QStringLiteral("Selezionare l'utente da modificare."));
        return;
    }
    const bool supervisore = m_utenteCorrente == clsUtenti::Supervisore;
    // The name is compared with the logged-in one before the editor is created: an ordinary user
    // passes only on their own row, the supervisor on every row.
    if (nome != m_utenteCorrente && !supervisore) {
        avviso(QStringLiteral("E' consentito variare solo le proprietà del proprio utente, impossibile continuare."));
        return;
    }
    avvisi().cursoreAttesa(true);
    QPointer<frmUtentiUtente> e = new frmUtentiUtente(m_db, this);
    e->impostaUtente(nome);
    // Only the supervisor gets the list loaded, the rights enabled and the bulk tools shown. Users
    // editing their own entry find the rights disabled, so they cannot extend them from here.
    if (supervisore) {
        e->CaricaListaBande();
        e->abilitaDiritti(true);
        e->mostraStrumentiMassivi(true);
    } else {
        e->abilitaDiritti(false);
    }
    avvisi().cursoreAttesa(false);
    e->exec();
    delete e.data();
}

void frmUtenti::Elimina()
{
    if (m_utenteCorrente != clsUtenti::Supervisore) {
        avviso(QStringLiteral("Non si dispone dei diritti per l'eliminazione degli utenti."));
        return;
    }
    const QString nome = utenteSelezionato();
    if (nome.isEmpty()) {
        avviso(QStringLiteral("Selezionare l'utente da cancellare."));
        return;
    }
    // Nuovo and Elimina accept only this user, so without it nobody could add or delete users from
    // this window.
    if (nome == clsUtenti::Supervisore) {
        avviso(QStringLiteral("L'utente Supervisore non può essere cancellato."));
        return;
    }
    avvisi().beep();
    // Only an explicit Si goes on; any other answer leaves the user in place.
    if (avvisi().domanda(QStringLiteral("Sei sicuro di voler procedere alla cancellazione dell'utente ") + nome
                             + QStringLiteral(" e delle sue autorizzazioni?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = clsUtenti(m_db).EliminaUtente(nome);
    avvisi().cursoreAttesa(false);
    if (!ok) {
        // clsUtenti worked on this same m_db, so the error number and description are read from
        // there.
        erroreNonGestito(m_db.ultimoErrore().numero, windowTitle(), m_db.ultimoErrore().descrizione);
        return;
    }
    // The row goes only after the database deletion has succeeded, so a failure leaves the user
    // visible. The current row is the one from which the name was taken.
    m_griglia->removeRow(m_griglia->currentRow());
}
