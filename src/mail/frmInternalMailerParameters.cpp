/*
 * Edits one set of mail parameters, loaded and stored through ParametriMailer, with m_pec telling
 * which of the two sets is meant. m_modificato records whether the user has changed anything since
 * the last load or save. The ways out go through close(), so closeEvent() is the one place that
 * asks about unsaved changes. The save button stores first, which clears the flag, and then closes
 * without a question.
 */
#include "mail/frmInternalMailerParameters.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "mail/ParametriMailer.h"
#include "ui_frmInternalMailerParameters.h"

#include <QCloseEvent>
#include <QKeyEvent>

frmInternalMailerParameters::frmInternalMailerParameters(DatabaseAzienda &db, bool pec, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmInternalMailerParameters>())
    , m_db(db)
    , m_pec(pec)
{
    ui->setupUi(this);
    tastiDopoIlControllo();
    if (pec) {
        setObjectName(QStringLiteral("frmInternalMailerParametersPEC"));
        setWindowTitle(QStringLiteral("Parametri Internal Mail Sender PEC"));
    }
    // textEdited is raised by the user's typing and not by setText(), so filling the fields in
    // CaricaParametri() does not count as a change.
    for (QLineEdit *t : findChildren<QLineEdit *>()) {
        t->installEventFilter(this);
        connect(t, &QLineEdit::textEdited, this, [this] { m_modificato = true; });
    }
    // For the same reason clicked is used here: setChecked() does not raise it.
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::clicked, this, [this] { m_modificato = true; });
    // toggled, unlike clicked, also follows setChecked(), so the dependent fields keep in step
    // with the boxes however these change.
    connect(ui->ckLogin, &QCheckBox::toggled, this, &frmInternalMailerParameters::abilitaDipendenti);
    connect(ui->chkCC, &QCheckBox::toggled, this, &frmInternalMailerParameters::abilitaDipendenti);
    connect(ui->cmdSalva, &QPushButton::clicked, this, [this] {
        // Must come before close(): it clears m_modificato, and closeEvent() would otherwise ask
        // whether to save.
        SalvaParametri();
        m_salvato = true;
        close();
    });
    connect(ui->cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
    CentraForm(this);
    CaricaParametri();
}

frmInternalMailerParameters::~frmInternalMailerParameters() = default;

// Login governs user name and password, the carbon copy box governs its address; each label
// follows its field.
void frmInternalMailerParameters::abilitaDipendenti()
{
    // The casts give the list a single element type, which could not be deduced from a mix of line
    // edits and labels.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtUserName),
                       static_cast<QWidget *>(ui->txtPassword),
                       static_cast<QWidget *>(ui->lblUserName),
                       static_cast<QWidget *>(ui->lblPassword)})
        ui->ckLogin->isChecked() ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCC), static_cast<QWidget *>(ui->lblCC)})
        ui->chkCC->isChecked() ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
}

void frmInternalMailerParameters::CaricaParametri()
{
    const ParametriMailer p = ParametriMailer::carica(m_db, m_pec);
    ui->txtServer->setText(p.server);
    ui->txtPortaSMTP->setText(p.porta);
    ui->ckLogin->setChecked(p.login);
    ui->txtUserName->setText(p.utente);
    ui->txtPassword->setText(p.password);
    ui->txtFromName->setText(p.nomeMittente);
    ui->txtFrom->setText(p.mailMittente);
    ui->ckHtml->setChecked(p.html);
    ui->chkCC->setChecked(p.carbonCopy);
    ui->txtCC->setText(p.mailCC);
    ui->txtTimeout->setText(p.timeout);
    ui->chkSSL->setChecked(p.ssl);
    // Called outright because toggled is raised only by a change: a box that was off and is loaded
    // as off would leave its fields as they were.
    abilitaDipendenti();
    m_modificato = false;
}

// Builds a fresh record from the controls, so a parameter added to CaricaParametri() must be added
// here too, or saving would write its default. Disabled fields are stored as well: switching the
// login off keeps the user name.
void frmInternalMailerParameters::SalvaParametri()
{
    ParametriMailer p;
    p.server = ui->txtServer->text();
    p.porta = ui->txtPortaSMTP->text();
    p.login = ui->ckLogin->isChecked();
    p.utente = ui->txtUserName->text();
    p.password = ui->txtPassword->text();
    p.nomeMittente = ui->txtFromName->text();
    p.mailMittente = ui->txtFrom->text();
    p.html = ui->ckHtml->isChecked();
    p.carbonCopy = ui->chkCC->isChecked();
    p.mailCC = ui->txtCC->text();
    p.timeout = ui->txtTimeout->text();
    p.ssl = ui->chkSSL->isChecked();
    // A failed write has shown its own message.
    (void) p.salva(m_db, m_pec);
    m_modificato = false;
}

// Colours the focused field, and lets only digits be typed in the port and time-out fields.
bool frmInternalMailerParameters::eventFilter(QObject *o, QEvent *e)
{
    auto *t = qobject_cast<QLineEdit *>(o);
    if (t && e->type() == QEvent::FocusIn) {
        ColoriCampo::impostaSfondo(t, ColoriCampo::evidenziato());
        t->selectAll();
    } else if (t && e->type() == QEvent::FocusOut) {
        // A field can lose the focus because it has just been disabled, so the colour to go back
        // to depends on its state.
        ColoriCampo::impostaSfondo(t, t->isEnabled() ? ColoriCampo::normale() : ColoriCampo::disattivato());
    } else if (e->type() == QEvent::KeyPress && (o == ui->txtPortaSMTP || o == ui->txtTimeout)) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString testo = k->text();
        // isDigit() also accepts the digits of other scripts; the test below 128 leaves 0 to 9
        // only.
        const bool cifra = testo.size() == 1 && testo[0].isDigit() && testo[0].unicode() < 128;
        // Keys without text, such as the arrows, pass. Backspace, Tab, Enter and Esc carry a
        // control character as text, so they have to be named to get through.
        if (!testo.isEmpty() && !cifra && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Tab
            && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter
            && k->key() != Qt::Key_Escape) {
            avvisi().beep();
            // True ends the event here, so the character does not reach the field.
            return true;
        }
    }
    return DialogoBase::eventFilter(o, e);
}

void frmInternalMailerParameters::closeEvent(QCloseEvent *e)
{
    if (!m_modificato) {
        e->accept();
        return;
    }
    avvisi().beep();
    // Cancel ignores the event and the window stays open; Yes saves and closes; No falls to the
    // default and closes without writing.
    switch (avvisi().domanda(QStringLiteral("Attenzione i dati sono stati modificati.\rVuoi salvare le modifiche?"),
                             windowTitle(),
                             Avvisi::Pulsanti::SiNoAnnulla,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)) {
    case Avvisi::Risposta::Annulla:
        e->ignore();
        return;
    case Avvisi::Risposta::Si:
        SalvaParametri();
        break;
    default:
        break;
    }
    e->accept();
}
