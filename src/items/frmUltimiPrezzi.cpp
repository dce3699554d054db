/*
 * Edits the last and last-but-one price of an item for one customer or supplier. A record is found
 * by three keys: the item code, handled by the base window, and the kind and party, which
 * aggiornaChiavi passes to the engine whenever they change on screen. While a record is open,
 * bloccaChiavi holds kind and party fixed; dopoStatoChiave frees them again and returns to the
 * type list for the next entry. m_caricamentoChiavi marks changes of kind made by the code, so
 * that they do not wipe the party.
 */
#include "items/frmUltimiPrezzi.h"
#include "ui_frmUltimiPrezzi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "items/frmStampaUP.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QTimer>

namespace {

const auto &parametriUltimiPrezzi()
{
    return Sessione::corrente().database().parametri();
}

} // namespace

frmUltimiPrezzi::frmUltimiPrezzi(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmUltimiPrezzi"),
                        QStringLiteral("Ultimi prezzi"),
                        std::make_unique<GestioneUltimiPrezzi>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmUltimiPrezzi>())
{
    ui->setupUi(contenuto());
    ultimi().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodArticolo, ui->lblCodArticolo);
    // The last price takes the place the base window reserves for a description, and it has no
    // caption to declare.
    dichiaraDescrizione(ui->txtUltPrezzo, nullptr);
    ui->txtCodArticolo->setMaxLength(25);
    comandoFinestra(QStringLiteral("mnuUltimiPrezzi"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, parametriUltimiPrezzi()); }, fatto);
    });
    // The barcode is converted only while the item code can be edited; a disabled field keeps its
    // text.
    campi().allUscita(ui->txtCodArticolo, [this] {
        if (ui->txtCodArticolo->isEnabled())
            ConvertiBarcodeCampo(ui->txtCodArticolo);
    });

    ui->cmbTipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    campi().aggiungi(ui->cmbTipo, GestoreCampi::Aspetto::Campo);
    // The engine must receive the new kind even when the party is already blank, because clearing
    // an empty field sends no textChanged; hence the explicit call.
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] {
        // Another kind: the party typed belongs to the other table.
        if (!m_caricamentoChiavi)
            ui->txtCodCliente->clear();
        aggiornaChiavi();
    });
    campi().aggiungi(ui->txtCodCliente, GestoreCampi::Aspetto::SalvaValore);
    campi().validazione(ui->txtCodCliente, [this] { return validaCliFor(); });
    suTasto(ui->txtCodCliente, Qt::Key_F4, [this] {
        LostFocus_Campo(ui->txtCodCliente);
        ApriRicercaDaCampo(
            ui->txtCodCliente,
            [this](clsRicerca &r, const QString &t) {
                return r.F4CliFor(t,
                                  parametriUltimiPrezzi(),
                                  GestioneUltimiPrezzi::letteraTipo(ui->cmbTipo->currentText()));
            },
            [this] {
                window()->activateWindow();
                (void) validaCliFor();
                ui->txtCodCliente->setFocus(Qt::OtherFocusReason);
                ui->txtCodCliente->selectAll();
            });
    });
    // textChanged also fires when code sets the text, so picked, loaded and typed parties all
    // reach the engine.
    connect(ui->txtCodCliente, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            ui->txtRagSociale->clear();
        aggiornaChiavi();
    });
    connect(ui->txtCodArticolo, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            ui->txtDesArticolo->clear();
    });

    lega(ui->txtUltPrezzo, QStringLiteral("Ultimo prezzo"));
    lega(ui->txtUltData, QStringLiteral("Data Ultimo Prezzo"));
    lega(ui->txtPenPrezzo, QStringLiteral("Penultimo prezzo"));
    lega(ui->txtPenData, QStringLiteral("Data Penultimo Prezzo"));
    const std::pair<QLineEdit *, const char *> sconti[] = {{ui->txtUltSconto1, "Sconto 1 ultimo prezzo"},
                                                           {ui->txtUltSconto2, "Sconto 2 ultimo prezzo"},
                                                           {ui->txtPenSconto1, "Sconto 1 Penultimo prezzo"},
                                                           {ui->txtPenSconto2, "Sconto 2 Penultimo prezzo"}};
    for (const auto &[campo, colonna] : sconti) {
        campi().aggiungi(campo, GestoreCampi::Aspetto::Decimali2);
        // VerificaPercentuale receives the text by name and may rewrite it, so the result is put
        // back before the error is reported.
        campi().validazione(campo, [campo] {
            QString testo = campo->text();
            bool errore = false;
            VerificaPercentuale(testo, errore);
            campo->setText(testo);
            return !errore;
        });
        lega(campo, QString::fromUtf8(colonna));
        campo->setMaxLength(6);
    }
    for (auto *p : {ui->txtUltPrezzo, ui->txtPenPrezzo}) {
        // The number of decimals follows the company's setting for prices.
        p->setDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
        p->setMaxLength(18);
    }
    Azzera_Campi();
}

frmUltimiPrezzi::~frmUltimiPrezzi() = default;

// The cast holds because the constructor hands the base window a GestioneUltimiPrezzi as its
// engine.
GestioneUltimiPrezzi &frmUltimiPrezzi::ultimi() const
{
    return static_cast<GestioneUltimiPrezzi &>(motore());
}

QString frmUltimiPrezzi::testoStatoChiave() const
{
    return QStringLiteral(" Inserire il codice articolo (Premere F4 per la lista degli articoli)");
}

QString frmUltimiPrezzi::testoStatoDescrizione() const
{
    return QStringLiteral(" Ultimo prezzo.");
}

void frmUltimiPrezzi::aggiornaChiavi()
{
    ultimi().impostaCliFor(ui->cmbTipo->currentText(), GestioneUltimiPrezzi::codiceCliFor(ui->txtCodCliente->text()));
}

// Checks the party and shows its name. Text that is not all digits opens a lookup, whose
// completion runs this check again on the field's new content.
bool frmUltimiPrezzi::validaCliFor()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtCodCliente->text().trimmed();
    if (ContieneNonCifre(t)) {
        // Letters look the party up by name.
        ApriRicercaDaCampo(
            ui->txtCodCliente,
            [this](clsRicerca &r, const QString &x) {
                return r.F4CliFor(x,
                                  parametriUltimiPrezzi(),
                                  GestioneUltimiPrezzi::letteraTipo(ui->cmbTipo->currentText()));
            },
            [this] {
                window()->activateWindow();
                (void) validaCliFor();
                ui->txtCodCliente->setFocus(Qt::OtherFocusReason);
            });
        return true;
    }
    const QString codice = GestioneUltimiPrezzi::codiceCliFor(t);
    ui->txtCodCliente->setText(codice);
    // No party is acceptable while typing; chiaveAccettabile is what stops a record from being
    // opened without one.
    if (codice.isEmpty())
        return true;
    const auto nome = ultimi().ragioneSociale(ui->cmbTipo->currentText(), codice);
    ui->txtRagSociale->setText(nome.value_or(QString()));
    if (nome)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice Cliente/Fornitore non in archivio."),
                 didascalia() + QStringLiteral(" - Codice cliente/fornitore"));
    // A wrong code holds the user in the field only if it can be corrected there; when the field
    // is disabled the check passes after the message.
    return !ui->txtCodCliente->isEnabled();
}

// Shows the item's description as a side effect, and blanks it for an unknown code, so the
// description never belongs to a refused item.
bool frmUltimiPrezzi::verificaChiave(const QString &k)
{
    const auto d = ultimi().descrizioneArticolo(k);
    ui->txtDesArticolo->setText(d.value_or(QString()));
    if (d)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral(
                     "CODICE ARTICOLO non in archivio.\n\nPremi [F4] per l'elenco degli articoli caricati ..."),
                 didascalia() + QStringLiteral(" - Codice componente"));
    return false;
}

bool frmUltimiPrezzi::chiaveAccettabile(const QString &) const
{
    // No record without a party.
    return !GestioneUltimiPrezzi::codiceCliFor(ui->txtCodCliente->text()).isEmpty();
}

void frmUltimiPrezzi::dopoStatoChiave()
{
    // Undoes the disabling done in bloccaChiavi.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipo, ui->txtCodCliente, ui->lblTipo, ui->lblCodCliente}) {
        w->setEnabled(true);
    }
    ColoreControlloAttivo(ui->txtCodCliente);
    // Key entry may start from the type list, before the key field ever had the focus.
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo", "mnuStampa"})
        strumento(QLatin1String(n))->setEnabled(true);
    for (const char *n : {"mnuCancella", "mnuRipristina", "mnuNuovo"})
        strumento(QLatin1String(n))->setEnabled(false);
    // Set only after a record has been open, so the first key entry does not move the focus. It is
    // reset before the timer starts, so one closed record causes one return to the list.
    if (m_tornaAlTipo) {
        m_tornaAlTipo = false;
        // Deferred to the event loop, so the move to the type list comes after the current change
        // of state has finished.
        QTimer::singleShot(0, this, [this] {
            // The empty item code is left for the type list without being refused, as a click
            // on its caption leaves it; the guard goes once that check has run.
            StatoForm::impostaTag(this, QStringLiteral("LOCK VALIDATION"));
            ui->cmbTipo->setFocus(Qt::OtherFocusReason);
            stato(ui->cmbTipo->statusTip());
            // The last price keeps no focus look from the record just saved.
            ui->txtUltPrezzo->setText(QString());
            ui->txtUltPrezzo->setBackColor(ColoriCampo::normale());
            // Blanking the price above is not an edit by the user.
            azzeraVariato();
            QTimer::singleShot(0, this, [this] {
                // The tag is removed only if it is still the one set above; another value written
                // meanwhile is kept.
                if (StatoForm::tag(this) == QLatin1String("LOCK VALIDATION"))
                    StatoForm::impostaTag(this, QString());
            });
        });
    }
}

// Fixes kind and party while the record is open, since changing them would point the engine at a
// different record, and notes that key entry should restart from the type list.
void frmUltimiPrezzi::bloccaChiavi()
{
    ui->cmbTipo->setEnabled(false);
    ui->txtCodCliente->setEnabled(false);
    m_tornaAlTipo = true;
}

void frmUltimiPrezzi::nuovoRecord()
{
    ui->txtDesArticolo->setText(ultimi().descrizioneArticolo(chiave()).value_or(QString()));
    bloccaChiavi();
}

void frmUltimiPrezzi::dopoCaricamento(const QVariantMap &riga)
{
    // The row reached by browsing brings its kind and party.
    const QStringList chiavi = ultimi().altreChiavi();
    // The keys were copied out first, because the handlers fired below overwrite the engine's
    // pair. Without the flag, a change of kind would clear the party. Setting kind and then party
    // leaves the engine with the loaded pair.
    m_caricamentoChiavi = true;
    // "F" selects the supplier entry. Anything else, including a missing key, which value()
    // returns as an empty string, selects the customer.
    ui->cmbTipo->setCurrentIndex(chiavi.value(0) == QLatin1String("F") ? 1 : 0);
    ui->txtCodCliente->setText(chiavi.value(1));
    m_caricamentoChiavi = false;
    ui->txtRagSociale->setText(ultimi().ragioneSociale(chiavi.value(0), chiavi.value(1)).value_or(QString()));
    ui->txtDesArticolo->setText(ultimi().descrizioneArticolo(chiave()).value_or(QString()));
    for (QLineEdit *s : {ui->txtUltSconto1, ui->txtUltSconto2, ui->txtPenSconto1, ui->txtPenSconto2})
        s->setText(FormattaNumero(NumNullToZero(s->text())));
    bloccaChiavi();
    // Last, because the texts set above may have marked the record as changed.
    azzeraVariato();
}

void frmUltimiPrezzi::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    m_caricamentoChiavi = true;
    ui->cmbTipo->setCurrentIndex(0);
    m_caricamentoChiavi = false;
    ui->txtCodCliente->clear();
    ui->txtRagSociale->clear();
    ui->txtDesArticolo->clear();
    // Called explicitly, because fields that already held these values send no signal, and the
    // engine could keep an earlier pair.
    aggiornaChiavi();
    azzeraVariato();
}

void frmUltimiPrezzi::Stampa()
{
    avvisi().cursoreAttesa(true);
    frmStampaUP d(window());
    // The wait cursor covers only the building of the dialog; it is removed before exec, which
    // blocks until the dialog is closed.
    avvisi().cursoreAttesa(false);
    d.exec();
}
