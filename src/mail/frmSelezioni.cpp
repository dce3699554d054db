/*
 * Picks mail recipients from the customer, supplier or common records by ranges of codes, and adds
 * them to the list of the composer that opened it. The kind of record comes from the composer's
 * combo box through sorgente(). Fields are checked when the focus leaves them, on Enter and before
 * Ok; all of these go through convalida(), which calls the check for the field. Elabora() then
 * passes the trimmed values to the engine and appends the entries found. m_padre is a reference,
 * so the composer must outlive this window.
 */
#include "mail/frmSelezioni.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "mail/frmMessaggioEmail.h"
#include "ui_frmSelezioni.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QToolBar>

namespace {

// True for an empty text as well; convalidaCodice() relies on this to let an empty field through
// to the branch that clears it.
bool soloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Pads with zeros on the left: "42" becomes "000042". An empty text stays empty, and one longer
// than six characters is not cut.
QString seiCifre(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? s : s.rightJustified(6, QLatin1Char('0'));
}

} // namespace

// Builds the tool bar, ties a lookup to each code field and installs the event filter that drives
// the checks. The engine works on the database of the session current at this moment.
frmSelezioni::frmSelezioni(frmMessaggioEmail &Form_Padre, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmSelezioni>())
    , m_padre(Form_Padre)
    , m_motore(Sessione::corrente().database())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "emblem-ok-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // Triggering an action need not take the focus from the field being edited, so that field is
    // checked here before its value is used.
    connect(ok, &QAction::triggered, this, [this] {
        if (convalidaFuoco())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, &QWidget::close);
    // Enter checks the field it is typed in; the list is filled by Ok only.
    tastiDopoIlControllo();
    suInvio([this] { (void) convalidaFuoco(); });
    suEsc([this] { close(); });

    // A function and not a value, so the parameters are read at each lookup and not once at
    // construction.
    const auto db = [] { return Sessione::corrente().database().parametri(); };
    // Narrows the code lookup to customers or suppliers; it stays empty for the common records.
    const QString tipo = sorgente() == SelezioneDestinatari::Clienti     ? QStringLiteral("C")
                         : sorgente() == SelezioneDestinatari::Fornitori ? QStringLiteral("F")
                                                                         : QString();
    // Each function returns the text for the field it is tied to. The two for zone and sub-zone
    // also write the other field of the pair, because one lookup yields both codes.
    const QList<QPair<QLineEdit *, FunzioneRicerca>> ricerche{
        {ui->txtDaCodice, [db, tipo](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), tipo); }},
        {ui->txtACodice, [db, tipo](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), tipo); }},
        {ui->txtDaCodAgente, [db](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), QStringLiteral("A")); }},
        {ui->txtACodAgente, [db](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), QStringLiteral("A")); }},
        {ui->txtDaGruppo, [db](clsRicerca &r, const QString &t) { return r.F4GruppiCliFor(t, db()); }},
        {ui->txtAGruppo, [db](clsRicerca &r, const QString &t) { return r.F4GruppiCliFor(t, db()); }},
        {ui->txtCodZona,
         [this, db](clsRicerca &r, const QString &t) {
             // The result holds the zone in its first two characters and the sub-zone from
             // position 3: "AB CDE" gives "AB" and "CDE".
             const QString z = r.F4Zone(t, db());
             const QString s = z.mid(3, 3).trimmed();
             ui->txtCodSottozona->setText(s);
             if (s.isEmpty())
                 ui->txtSottozona->clear();
             return z.left(2);
         }},
        {ui->txtCodSottozona,
         [this, db](clsRicerca &r, const QString &t) {
             const QString z = r.F4Zone(ui->txtCodZona->text(), db());
             // An empty result keeps the sub-zone as it was typed and leaves the zone alone.
             if (z.isEmpty())
                 return t;
             // The zone was changed from the other field's lookup, so its description is refreshed
             // here. The check is called directly, because convalida() does nothing while a search
             // is under way.
             ui->txtCodZona->setText(z.left(2));
             (void) convalidaZona();
             return z.mid(3, 3).trimmed();
         }},
    };
    for (const auto &[campo, ricerca] : ricerche) {
        // Copied into a plain pointer for the lambda, since capturing a structured binding is not
        // allowed before C++20.
        QLineEdit *c = campo;
        CollegaF4(c, ricerca, [this, c] { (void) convalida(c); });
    }
    const QList<QPair<QLabel *, QLineEdit *>> etichette{{ui->lblDaCodice, ui->txtDaCodice},
                                                        {ui->lblACodice, ui->txtACodice},
                                                        {ui->lblDaCodAgente, ui->txtDaCodAgente},
                                                        {ui->lblACodAgente, ui->txtACodAgente},
                                                        {ui->lblDaGruppo, ui->txtDaGruppo},
                                                        {ui->lblAGruppo, ui->txtAGruppo},
                                                        {ui->lblCodZona, ui->txtCodZona}};
    for (const auto &[etichetta, campo] : etichette) {
        // Remembers the field that belongs to the label; eventFilter() reads it back when the
        // label is clicked.
        etichetta->setProperty("campoRicerca", QVariant::fromValue(static_cast<QObject *>(campo)));
        etichetta->installEventFilter(this);
    }
    // Read-only fields show descriptions and need neither highlighting nor checks.
    for (QLineEdit *t : findChildren<QLineEdit *>())
        if (!t->isReadOnly())
            t->installEventFilter(this);
    ui->chkEmailValido->installEventFilter(this);
    adjustSize();
    // Top right corner of the screen, beside the composer.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().right() - frameGeometry().width() + 1, s->availableGeometry().top());
}

frmSelezioni::~frmSelezioni() = default;

SelezioneDestinatari::Sorgente frmSelezioni::sorgente() const
{
    // Keeps the cast within the three sources: -1, no choice, becomes 0, and 3, the text file,
    // becomes 2.
    return static_cast<SelezioneDestinatari::Sorgente>(std::clamp(m_padre.sorgenteSelezionata(), 0, 2));
}

void frmSelezioni::cerca(QLineEdit *campo)
{
    // The same as F4 in the field.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so an event on the stack is right
    // here; postEvent() would delete it later.
    QCoreApplication::sendEvent(campo, &f4);
}

// Checks a party or agent code and fills the description beside it. Returns false only for a code
// that is not found, which makes convalida() bring the user back to the field.
bool frmSelezioni::convalidaCodice(QLineEdit *campo)
{
    const bool agente = campo == ui->txtDaCodAgente || campo == ui->txtACodAgente;
    QLineEdit *descrizione = campo == ui->txtDaCodice      ? ui->txtdaRagSoc
                             : campo == ui->txtACodice     ? ui->txtaRagSoc
                             : campo == ui->txtDaCodAgente ? ui->txtDaRagAgente
                                                           : ui->txtARagAgente;
    // Anything but digits is taken as a text to search for: the lookup opens, and the check counts
    // as passed.
    if (!soloCifre(campo->text().trimmed())) {
        cerca(campo);
        return true;
    }
    const QString codice = seiCifre(campo->text());
    campo->setText(codice);
    // Zero means no code: "0" is padded to "000000" and then cleared together with its
    // description.
    if (codice.isEmpty() || codice == QLatin1String("000000")) {
        campo->clear();
        descrizione->clear();
        return true;
    }
    // Other parties are accepted as typed: their range only compares codes.
    if (!agente && sorgente() == SelezioneDestinatari::AnagraficheComuni)
        return true;
    avvisi().cursoreAttesa(true);
    // Agents have a lookup of their own; the other codes are looked up in the source chosen in the
    // composer.
    const std::optional<QString> nome = agente ? m_motore.agente(codice) : m_motore.ragioneSociale(sorgente(), codice);
    avvisi().cursoreAttesa(false);
    if (!nome) {
        avvisi().beep();
        mostraAvviso(campo == ui->txtDaCodice ? QStringLiteral("Codice non in archivio.")
                                              : QStringLiteral("CODICE non in archivio."),
                     windowTitle());
        descrizione->clear();
        return false;
    }
    descrizione->setText(*nome);
    return true;
}

// Puts the zone in upper case and shows its description. An unknown zone stays in the field to be
// corrected.
bool frmSelezioni::convalidaZona()
{
    const QString z = ui->txtCodZona->text().trimmed().toUpper();
    ui->txtCodZona->setText(z);
    // A sub-zone has meaning only within its zone, so emptying the zone empties the sub-zone too.
    if (z.isEmpty()) {
        ui->txtZona->clear();
        ui->txtCodSottozona->clear();
        ui->txtSottozona->clear();
        return true;
    }
    const std::optional<QString> d = m_motore.zona(z);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE ZONA non in archivio."), QStringLiteral("STAMPA CLI/FOR - Codice zona"));
        ui->txtZona->clear();
        return false;
    }
    ui->txtZona->setText(*d);
    return true;
}

// Looks the sub-zone up within the zone now in the other field. Unlike an unknown zone, an unknown
// sub-zone is removed from its field.
bool frmSelezioni::convalidaSottozona()
{
    const QString s = ui->txtCodSottozona->text().trimmed().toUpper();
    ui->txtCodSottozona->setText(s);
    if (s.isEmpty()) {
        ui->txtSottozona->clear();
        return true;
    }
    const std::optional<QString> d = m_motore.zona(ui->txtCodZona->text().trimmed(), s);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE SOTTOZONA CLIENTE non in archivio."),
                     QStringLiteral("ANAGRAFICA CLIENTI/FORN. - Sottozona"));
        ui->txtCodSottozona->clear();
        ui->txtSottozona->clear();
        return false;
    }
    ui->txtSottozona->setText(*d);
    return true;
}

// Shows the description of the group without ever refusing the value, so convalida() treats this
// check as passed.
void frmSelezioni::convalidaGruppo(QLineEdit *campo)
{
    QLineEdit *descrizione = campo == ui->txtDaGruppo ? ui->txtDaDesGruppo : ui->txtADesGruppo;
    bool numero = false;
    const qint64 v = campo->text().trimmed().toLongLong(&numero);
    // Only numbers other than zero are padded: "7" becomes "000007", while "A7" and "0" stay as
    // typed.
    if (numero && v != 0)
        campo->setText(seiCifre(campo->text()));
    descrizione->setText(m_motore.gruppo(campo->text().trimmed()));
}

// Entry point of the field checks: calls the one for the field and, if it fails, returns the focus
// there with the text selected. Fields without a check pass.
bool frmSelezioni::convalida(QLineEdit *campo)
{
    // A message box or a lookup moves the focus and raises a new FocusOut; without this test the
    // check would start again inside itself.
    if (Sessione::corrente().consegna.RicercaInCorso || m_inConvalida)
        return true;
    m_inConvalida = true;
    bool ok = true;
    if (campo == ui->txtDaCodice || campo == ui->txtACodice || campo == ui->txtDaCodAgente || campo == ui->txtACodAgente)
        ok = convalidaCodice(campo);
    else if (campo == ui->txtCodZona)
        ok = convalidaZona();
    else if (campo == ui->txtCodSottozona)
        ok = convalidaSottozona();
    else if (campo == ui->txtDaGruppo || campo == ui->txtAGruppo)
        convalidaGruppo(campo);
    else if (campo == ui->txtDaCodSel || campo == ui->txtACodSel)
        campo->setText(campo->text().trimmed());
    // Must be reached on every path, so no branch above may return early: a flag left on would
    // switch off all later checks.
    m_inConvalida = false;
    if (!ok) {
        campo->setFocus();
        campo->selectAll();
        // Set by hand because setFocus() raises no FocusIn when the field already has the focus,
        // as after Enter.
        ColoriCampo::impostaSfondo(campo, ColoriCampo::evidenziato());
    }
    return ok;
}

// True also when the focus is not in a line edit, as there is then nothing to check.
bool frmSelezioni::convalidaFuoco()
{
    auto *campo = qobject_cast<QLineEdit *>(focusWidget());
    return !campo || convalida(campo);
}

// Runs the selection and appends its entries to the composer's list, keeping those already there.
// The window stays open, so further selections can be added.
void frmSelezioni::Elabora()
{
    SelezioneDestinatari::Filtro f;
    f.daCodice = ui->txtDaCodice->text().trimmed();
    f.aCodice = ui->txtACodice->text().trimmed();
    f.daCodSel = ui->txtDaCodSel->text().trimmed();
    f.aCodSel = ui->txtACodSel->text().trimmed();
    f.zona = ui->txtCodZona->text().trimmed();
    f.sottozona = ui->txtCodSottozona->text().trimmed();
    f.daAgente = ui->txtDaCodAgente->text().trimmed();
    f.aAgente = ui->txtACodAgente->text().trimmed();
    f.daGruppo = ui->txtDaGruppo->text().trimmed();
    f.aGruppo = ui->txtAGruppo->text().trimmed();
    f.soloConEmail = ui->chkEmailValido->isChecked();
    avvisi().cursoreAttesa(true);
    const std::optional<QStringList> voci
        = m_motore.elabora(sorgente(), f, [this](const QString &codice, const QString &nome) {
              ui->stbStato->showMessage(QStringLiteral("Elaborato ") + codice + QLatin1Char(' ') + nome);
              // The engine runs in the GUI thread, so without an immediate repaint the progress
              // text would not show before the end.
              ui->stbStato->repaint();
          });
    avvisi().cursoreAttesa(false);
    ui->stbStato->clearMessage();
    // No value means that the selection gave nothing: the user is told and the composer's list
    // stays unchanged.
    if (!voci) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da stampare."), windowTitle());
        return;
    }
    m_padre.listaDestinatari()->addItems(*voci);
}

// Handles three things: a click on a label opens the lookup of its field, gaining the focus
// highlights a field, and losing it runs the check.
bool frmSelezioni::eventFilter(QObject *o, QEvent *e)
{
    if (auto *etichetta = qobject_cast<QLabel *>(o); etichetta && e->type() == QEvent::MouseButtonRelease) {
        if (auto *campo = qobject_cast<QLineEdit *>(etichetta->property("campoRicerca").value<QObject *>())) {
            // The focus goes to the field first, so the lookup starts from there as if F4 had been
            // pressed in it.
            campo->setFocus();
            cerca(campo);
        }
        return true;
    }
    auto *w = qobject_cast<QWidget *>(o);
    if (w && e->type() == QEvent::FocusIn) {
        // Every watched widget shows its status tip, the check box included; the rest of this
        // branch is for line edits.
        avvisi().barraStato(w->statusTip());
        if (auto *t = qobject_cast<QLineEdit *>(w)) {
            // The two group fields keep their spaces on entry; the other line edits are trimmed.
            if (t != ui->txtDaGruppo && t != ui->txtAGruppo)
                t->setText(t->text().trimmed());
            ColoriCampo::impostaSfondo(t, ColoriCampo::evidenziato());
            t->selectAll();
        }
    } else if (auto *t = qobject_cast<QLineEdit *>(o); t && e->type() == QEvent::FocusOut) {
        ColoriCampo::impostaSfondo(t, ColoriCampo::normale());
        auto *fe = static_cast<QFocusEvent *>(e);
        // A lookup window taking the focus is not leaving the field.
        if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason && isVisible())
            (void) convalida(t);
    }
    return DialogoBase::eventFilter(o, e);
}
