/*
 * Runs the login dialog of one company: it fills the user list, checks name and password through
 * clsUtenti and leaves the outcome in m_esito for the caller. The database is first read when the
 * window is shown, not in the constructor. Each press of OK goes through ok(), which tells an
 * accepted login, a database failure and a wrong attempt apart. Every path that closes the window
 * sets m_esito and stops the clock timer first.
 */
#include "shell/frmAccesso.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/clsUtenti.h"
#include "shell/frmDisabilitaUAC.h"
#include "ui_frmAccesso.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

frmAccesso::frmAccesso(DatabaseAzienda &db, const QString &codiceAzienda, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAccesso>())
    , m_db(db)
    , m_codiceAzienda(codiceAzienda)
{
    preparaTemaIcone();
    ui->setupUi(this);
    m_azienda = ui->lblAzienda7;
    m_cmbUtente = ui->cmbUtente;
    m_pwd = ui->txtPwd;
    m_ok = ui->cmdOk;
    m_annulla = ui->cmdAnnulla;
    m_reset = ui->cmdReset;
    // Positions 0 to 2 hold day, month and year, 3 to 5 hours, minutes and seconds; RefreshData
    // and RefreshOra rely on this order.
    QLineEdit *const data[] = {ui->txtData0, ui->txtData1, ui->txtData2, ui->txtData3, ui->txtData4, ui->txtData5};
    std::copy(std::begin(data), std::end(data), m_data);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timAccesso"));
    m_timer->setInterval(1000);
    // The tick renews only the time; the date boxes are written at construction and by cmdReset.
    connect(m_timer, &QTimer::timeout, this, &frmAccesso::RefreshOra);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        RefreshData();
        RefreshOra();
    });
    connect(m_ok, &QPushButton::clicked, this, &frmAccesso::ok);
    connect(m_annulla, &QPushButton::clicked, this, &frmAccesso::reject);

    RefreshData();
    RefreshOra();
    m_timer->start();
}

frmAccesso::~frmAccesso() = default;

// Qt sends a show event each time the window reappears, so m_caricato lets only the first one load
// the list and reset the failed attempts.
void frmAccesso::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_caricato)
        return;
    m_caricato = true;
    m_falliti = 0;
    ImpostaAzienda();
    // The remembered name replaces the first entry chosen by ImpostaAzienda, so this must come
    // after it.
    const QString ultimo = LeggiRiferimento(m_db, nomeRiferimentoUltimoUtente());
    if (!ultimo.isEmpty())
        m_cmbUtente->setEditText(ultimo);
    m_pwd->setFocus();
}

// The computer name is part of the key, so each workstation remembers its own last user in the
// shared database.
QString frmAccesso::nomeRiferimentoUltimoUtente()
{
    return QStringLiteral("Accesso ") + NomeComputer();
}

void frmAccesso::ImpostaAzienda()
{
    m_azienda->setText(QStringLiteral("CONNESSIONE AL DATABASE ..."));
    m_azienda->setText(QStringLiteral("Accesso all'azienda: ") + m_codiceAzienda);
    // Emptied first because the method is public: a second call would otherwise list the names
    // twice.
    m_cmbUtente->clear();
    m_cmbUtente->addItems(clsUtenti(m_db).CaricaListaUtenti());
    m_cmbUtente->setCurrentIndex(0);
}

void frmAccesso::RefreshData()
{
    const QDate oggi = QDate::currentDate();
    m_data[0]->setText(oggi.toString(QStringLiteral("dd")));
    m_data[1]->setText(oggi.toString(QStringLiteral("MM")));
    m_data[2]->setText(oggi.toString(QStringLiteral("yy")));
}

void frmAccesso::RefreshOra()
{
    const QTime ora = QTime::currentTime();
    m_data[3]->setText(ora.toString(QStringLiteral("hh")));
    m_data[4]->setText(ora.toString(QStringLiteral("mm")));
    m_data[5]->setText(ora.toString(QStringLiteral("ss")));
}

// Returns true only for an accepted login. Esito::Errore shows no message here, since ok() reports
// the database error itself.
bool frmAccesso::VerificaPassword()
{
    // Blanks around a typed password are dropped: stored passwords never hold them.
    const clsUtenti::Accesso a = clsUtenti(m_db).verificaAccesso(m_cmbUtente->currentText(), m_pwd->text().trimmed());
    switch (a.esito) {
    case clsUtenti::Esito::Accettato:
        // Keeps the name as stored, which may differ in case from what was typed.
        m_utente = a.utente;
        return true;
    case clsUtenti::Esito::PasswordErrata:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password errata."), QStringLiteral("Corvella"));
        m_pwd->setFocus();
        m_pwd->selectAll();
        return false;
    case clsUtenti::Esito::UtenteNonTrovato:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Utente non trovato."), QStringLiteral("Corvella"));
        return false;
    case clsUtenti::Esito::Errore:
        break;
    }
    return false;
}

void frmAccesso::ok()
{
    // Clears any earlier error, so that the test of ultimoErrore() below concerns this attempt
    // alone.
    m_db.azzeraErrore();
    // The outcome of remembering the name is ignored on purpose: failing to write it must not
    // block a valid login.
    if (VerificaPassword()) {
        m_esito = Esito::Accesso;
        (void) ScriviRiferimento(m_db, nomeRiferimentoUltimoUtente(), m_utente);
        m_timer->stop();
        accept();
        return;
    }
    if (m_db.ultimoErrore()) {
        avvisi().cursoreAttesa(false);
        // A denied write: the user learns which folder needs the right, and the program ends.
        if (m_db.ultimoErrore().numero == ErroreDb::BloccatoDaAltroUtente && SegnalaCartellaNonScrivibile(this)) {
            m_esito = Esito::Annullato;
            m_timer->stop();
            QDialog::reject();
            return;
        }
        // A database failure is not a wrong attempt: the window stays.
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(m_db.ultimoErrore().numero)
                               + QLatin1Char('\n') + m_db.ultimoErrore().spiegazione(),
                           windowTitle(),
                           Avvisi::Icona::Critico);
        return;
    }
    // A wrong password and an unknown user both count: the first two failures leave the window
    // open, the third takes m_falliti to 3 and closes it.
    if (++m_falliti > 2) {
        m_esito = Esito::TroppiTentativi;
        m_timer->stop();
        QDialog::reject();
    }
}

// QDialog sends Esc and the close box through this override. An outcome already set is kept; only
// InCorso becomes Annullato.
void frmAccesso::reject()
{
    // Annulla, Esc and the close box end the program: nobody is logged in.
    if (m_esito == Esito::InCorso)
        m_esito = Esito::Annullato;
    m_timer->stop();
    QDialog::reject();
}
