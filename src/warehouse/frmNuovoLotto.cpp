/*
 * Finds or creates one lot of a given item and hands its code, description and dates back through
 * the public members. The form starts on the lot code. Entering the description runs
 * Localizza_Record, which sets m_dati and fills the fields from the stored lot or with defaults
 * for a new one. IsNewRecord, set by that load, and the visibility of lblAuto, set by GeneraLotto,
 * together choose how Salva_Record writes. The item must be given through imposta first, since the
 * code generation and the expiry default read it from its disabled field.
 */
#include "warehouse/frmNuovoLotto.h"
#include "ui_frmNuovoLotto.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DialettoSql.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/LottiMagazzino.h"
#include "warehouse/AnagraficaLotti.h"

#include <QDate>
#include <QKeyEvent>
#include <QTimer>

namespace {

// A null or unreadable date becomes empty text, so the field shows blank; 5 March 2024 becomes
// 05/03/2024.
QString testoDataLotto(const QVariant &v)
{
    const QDate d = DialettoSql::dataDaDb(v).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

frmNuovoLotto::frmNuovoLotto(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmNuovoLotto>())
    , m_lotti(std::make_unique<AnagraficaLotti>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    m_lotti->titoloErrori = windowTitle();
    for (QLineEdit *e : {ui->txtCodiceArticolo, ui->txtDesArticolo})
        e->setEnabled(false);
    ui->txtLotto->setMaxLength(m_lotti->larghezza(QStringLiteral("Lotto")));
    ui->txtDesLotto->setMaxLength(m_lotti->larghezza(QStringLiteral("Descrizione lotto")));
    m_campi->aggiungi(ui->txtLotto);
    m_campi->aggiungi(ui->txtDesLotto);
    m_campi->aggiungi(ui->txtDataCreazione);
    m_campi->aggiungi(ui->txtDataScadenza);
    // Only trims the code and accepts even an empty one; Localizza_Record and
    // Verifica_campi_obbligatori deal with a missing code.
    m_campi->validazione(ui->txtLotto, [this] {
        ui->txtLotto->setText(ui->txtLotto->text().trimmed());
        return true;
    });
    // Entering the description loads the lot (stored or new).
    m_campi->alFocus(ui->txtDesLotto, [this] {
        // Once the data is loaded, coming back to the description must not load again, or it would
        // overwrite what the user has typed.
        if (!inStatoDati())
            Localizza_Record();
    });
    altriTasti([this](QKeyEvent *e) {
        // The keypad flag is masked out so that it does not count as a modifier. Returning false
        // leaves the key to the normal handling.
        if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || m_campi->campoAttivo() != ui->txtLotto
            || !ui->txtLotto->isEnabled())
            return false;
        if (e->key() == Qt::Key_F3) {
            (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaLotti"));
            return true;
        }
        if (e->key() != Qt::Key_F4)
            return false;
        const QString articolo = ui->txtCodiceArticolo->text();
        ApriRicercaDaCampo(
            ui->txtLotto,
            [articolo](clsRicerca &r, const QString &t) {
                return r.F4Lotti(articolo, t, Sessione::corrente().database().parametri());
            },
            [this] {
                // Focus goes back to the code first; if the field holds a lot, moving on to the
                // description loads it as if it had been typed.
                activateWindow();
                ui->txtLotto->setFocus(Qt::OtherFocusReason);
                if (!ui->txtLotto->text().trimmed().isEmpty())
                    m_campi->spostaFocus(ui->txtDesLotto);
            });
        return true;
    });
    // Without a focus policy the button does not take the focus when clicked, so the field being
    // edited stays the active one.
    ui->cmdGeneraLotto->setFocusPolicy(Qt::NoFocus);
    connect(ui->cmdGeneraLotto, &QPushButton::clicked, this, [this] { GeneraLotto(); });
    suInvio([this] { Salva(); });
    connect(ui->mnuSalva, &QAction::triggered, this, [this] {
        // Choosing a menu action need not take the focus out of the field, so its validation is
        // run here before saving.
        if (m_campi->validaCampoAttivo())
            Salva();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, &QDialog::reject);
    m_token = NuovoTokenFinestra(Sessione::corrente().database());
}

frmNuovoLotto::~frmNuovoLotto() = default;

// Call it before showing the dialog. Without a lot code the user starts from the code field; with
// one, the form goes straight to that lot's description.
void frmNuovoLotto::imposta(const QString &articolo, const QString &desArticolo, const QString &codiceLotto)
{
    ui->txtCodiceArticolo->setText(articolo.trimmed());
    ui->txtDesArticolo->setText(desArticolo);
    m_lotti->impostaArticolo(articolo);
    if (codiceLotto.isEmpty())
        return;
    ui->txtLotto->setText(codiceLotto);
    setTabOrder(ui->txtDesLotto, ui->txtLotto);
    // Deferred until the event loop runs, when the dialog is up; the focus then triggers the load
    // of the lot through the description's focus handler.
    QTimer::singleShot(0, this, [this] { ui->txtDesLotto->setFocus(Qt::OtherFocusReason); });
}

void frmNuovoLotto::Localizza_Record()
{
    const QString codice = ui->txtLotto->text().trimmed();
    if (codice.isEmpty()) {
        avvisi().beep();
        // This runs while the focus is entering the description, so sending it back to the code
        // waits until that change is over.
        QTimer::singleShot(0, this, [this] { ui->txtLotto->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Set before the read, so that another focus on the description or a call to GeneraLotto is
    // ignored from here on.
    m_dati = true;
    ColoreControlloInattivo(ui->txtLotto);
    ui->cmdGeneraLotto->setEnabled(false);
    avvisi().cursoreAttesa(true);
    const auto riga = m_lotti->carica(codice, m_token);
    avvisi().cursoreAttesa(false);
    if (m_lotti->errore()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito, codice: ")
                         + QString::number(Sessione::corrente().database().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    // No row means the code is free: the form proposes a new lot created today. The expiry adds
    // the item's days, and 0 days leaves it blank; on 10 March 2024 with 30 days it proposes
    // 09/04/2024.
    if (!riga) {
        IsNewRecord = true;
        ui->txtDesLotto->setText(QStringLiteral("Lotto: ") + codice);
        const QDate oggi = QDate::currentDate();
        ui->txtDataCreazione->setText(oggi.toString(QStringLiteral("dd/MM/yyyy")));
        const int giorni = GetGiorniScadenzaLotto(m_lotti->db(), ui->txtCodiceArticolo->text());
        ui->txtDataScadenza->setText(giorni != 0 ? oggi.addDays(giorni).toString(QStringLiteral("dd/MM/yyyy"))
                                                 : QString());
    } else {
        IsNewRecord = false;
        ui->txtDesLotto->setText(riga->value(QStringLiteral("Descrizione lotto")).toString().trimmed());
        ui->txtDataCreazione->setText(testoDataLotto(riga->value(QStringLiteral("Data creazione"))));
        ui->txtDataScadenza->setText(testoDataLotto(riga->value(QStringLiteral("Data Scadenza"))));
    }
    m_campi->accettaValori();
}

// Works only before a lot is loaded. It ends by moving to the description, so the generated code
// goes through the same Localizza_Record as a typed one.
void frmNuovoLotto::GeneraLotto()
{
    if (inStatoDati())
        return;
    const QString codice = GetNuovoCodiceLotto(m_lotti->db(), ui->txtCodiceArticolo->text());
    ui->txtLotto->setText(codice);
    if (!codice.isEmpty())
        ui->txtDesLotto->setText(QStringLiteral("Lotto: ") + codice);
    // The label is also the flag that Salva_Record reads to know that the code was generated.
    ui->lblAuto->setVisible(true);
    ui->txtLotto->setFocus(Qt::OtherFocusReason);
    m_campi->spostaFocus(ui->txtDesLotto);
}

bool frmNuovoLotto::Verifica_campi_obbligatori()
{
    // Returns true when the field is blank, after warning the user and enabling and focusing the
    // field.
    auto manca = [this](QLineEdit *campo, const QString &messaggio) {
        if (!campo->text().trimmed().isEmpty())
            return false;
        avvisi().beep();
        mostraAvviso(messaggio, windowTitle());
        campo->setEnabled(true);
        campo->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (manca(ui->txtLotto, QStringLiteral("Il codice del lotto e' un campo obbligatorio."))) {
        // Without a code the form leaves the data state, so entering the description will load
        // again.
        m_dati = false;
        ColoreControlloAttivo(ui->txtLotto);
        return false;
    }
    return !manca(ui->txtDesLotto, QStringLiteral("La descrizione del lotto e' un campo obbligatorio."));
}

// Returns false when the write did not succeed, and Salva then keeps the dialog open. A date field
// without a valid date is written as null.
bool frmNuovoLotto::Salva_Record()
{
    const QString codice = ui->txtLotto->text().trimmed();
    QVariantMap v{{QStringLiteral("Descrizione lotto"), ui->txtDesLotto->text().trimmed()},
                  {QStringLiteral("Data creazione"),
                   ui->txtDataCreazione->data().isValid() ? QVariant(ui->txtDataCreazione->data()) : QVariant()},
                  {QStringLiteral("Data Scadenza"),
                   ui->txtDataScadenza->data().isValid() ? QVariant(ui->txtDataScadenza->data()) : QVariant()}};
    // An added lot is bought; a stored one keeps its type and its other columns.
    if (IsNewRecord)
        v.insert(QStringLiteral("Tipo lotto"), 0);
    const bool generato = ui->lblAuto->isVisible();
    if (generato && IsNewRecord) {
        // The code actually written comes back from the call and replaces the one in the field,
        // from where Salva reads it.
        const auto scritto = m_lotti->salvaNuovoGenerato(codice, v, m_token);
        if (!scritto)
            return false;
        ui->txtLotto->setText(*scritto);
    } else {
        // The setting is meant for this one save and is reset right after it, whatever the
        // outcome.
        m_lotti->avanzaProgressivo(generato, m_token);
        const auto esito = m_lotti->salva(codice, v, m_token);
        m_lotti->avanzaProgressivo(false, 0);
        if (esito != AnagraficaBase::Esito::Salvato)
            return false;
    }
    ui->lblAuto->setVisible(false);
    return true;
}

void frmNuovoLotto::Salva()
{
    if (!Verifica_campi_obbligatori())
        return;
    if (!Salva_Record())
        return;
    premutoOk = true;
    // The public values are read after Salva_Record, which may have replaced the lot code.
    lotto = ui->txtLotto->text().trimmed();
    DesLotto = ui->txtDesLotto->text().trimmed();
    DataCreazione = ui->txtDataCreazione->data().isValid() ? ui->txtDataCreazione->Text() : QString();
    DataScadenza = ui->txtDataScadenza->data().isValid() ? ui->txtDataScadenza->Text() : QString();
    accept();
}
