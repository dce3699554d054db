/*
 * Edits one due date in a dialog: a Scadenza record is spread over the fields, checked as each
 * field is left, then gathered back and handed to the register for writing. A caller first fills
 * the form through one of the loading or preparing methods, which also set m_nuova, m_insoluta and
 * m_inDistinta, the flags that steer saving and locking. While m_caricamento is true the code is
 * filling the fields, and handlers skip what only a user's edit should cause. Two state methods
 * enable or lock the controls, one for presentation to the bank and one for unification, and the
 * second ends by calling the first.
 */
#include "receivables/frmEffetto.h"
#include "ui_frmEffetto.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/ui/PadreEffetto.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Asked again at each call instead of being kept, so it follows whatever database the current
// session holds.
DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

// Empty or unreadable text comes back as a zero amount, so a caller that must tell a blank box
// from a typed zero has to ask vuoto as well.
Valuta letto(const BoxNumerico *b)
{
    return TestoInValuta(b->Text()).value_or(Valuta());
}

bool vuoto(const BoxNumerico *b)
{
    return b->Text().trimmed().isEmpty();
}

// The test is on validity, so text that does not make a real date counts as empty just like a
// blank box.
bool dataVuota(const TextBoxDate *d)
{
    return !d->data().isValid();
}

const QString TitoloCliFor = QStringLiteral("GESTIONE SCADENZE - Codice cliente/fornitore");

} // namespace

// The register is built on the session's database in the initialiser list, so a session with its
// database must be in place before the form is created.
frmEffetto::frmEffetto(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmEffetto>())
    , m_registro(db())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEffetto"));
    // Read only after setupUi, which is what gives the window its title.
    m_registro.titolo = windowTitle();
    ui->cmdCalcolaBBAN->setText(QStringLiteral("C&alcola"));
    for (QWidget *w :
         {ui->txtDesRec, ui->txtDesValuta, ui->txtDescrizioneBancaP, ui->txtNumeroProgressivo, ui->txtProtocollo})
        ColoreControlloInattivo(w);
    // The lists are filled before preparaCampi connects their signals; the other way round, adding
    // the first item would already run the state methods on a form not yet set up.
    Init_Combo();
    preparaCampi();
    // A menu command can fire while the cursor is still in a field, so that field is validated
    // first and a refused value stops the save.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] {
        EffettoSalvato = false;
        reject();
    });
    suInvio([this] { Ok(); });
    // A new row starts in the company's currency: rate 1 and the company's decimals, the same
    // state txtCodValuta_Validate restores when the currency is emptied.
    ui->txtCambio->setText(FormattaCambio(1));
    applicaDecimali(Sessione::corrente().azienda.DecimaliImporti);
    SetStatoControlliPresentazione();
    // Centred at its own size, which the form gives only once laid out.
    adjustSize();
    CentraForm(this);
}

// Defined here because deleting the form's Ui object needs its complete type, which only
// ui_frmEffetto.h gives.
frmEffetto::~frmEffetto() = default;

// The order of the items is part of the logic. Index 1 of the first list means supplier, the
// presentation indexes 0, 1 and 2 are saved as SC, IN and SB, and unification index 2 locks the
// form. The first two letters matter too: "Cliente" and "Fornitore" are saved as CL and FO.
void frmEffetto::Init_Combo()
{
    ui->cmbTipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    ui->cmbTipoPagamento->addItems(TipiEffettoScadenza());
    ui->cmbTipoPresentazione->addItems({QStringLiteral("Sconto"), QStringLiteral("Incasso"), QStringLiteral("S.B.F.")});
    ui->cmbUnificazione->addItems({QStringLiteral("Scadenza normale"),
                                   QStringLiteral("Scadenza unificata"),
                                   QStringLiteral("Annullata da unificaz.")});
    for (QComboBox *c : {ui->cmbTipo, ui->cmbTipoPagamento, ui->cmbTipoPresentazione, ui->cmbUnificazione})
        c->setCurrentIndex(0);
}

// Wires the form in three passes: each field is registered with its look and key filter, then
// given its validation, then its lookup. Validators return false to refuse a value and true to
// accept it, possibly after rewriting the field in its normal form.
void frmEffetto::preparaCampi()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    for (QComboBox *c : {ui->cmbTipo, ui->cmbTipoPagamento, ui->cmbTipoPresentazione, ui->cmbUnificazione})
        m_campi->aggiungi(c, A::Proprio);
    for (QLineEdit *c : {ui->txtCodiceCliente, ui->txtCodValuta, ui->txtCodRec})
        m_campi->aggiungi(c, A::SalvaValore);
    for (QLineEdit *c : {ui->txtCodiceBanca, ui->txtCodiceAgenzia})
        m_campi->aggiungi(c, A::SalvaValore, F::SoloNumeri);
    for (QLineEdit *c : {ui->txtNumeroDocumento, ui->txtNumeroEffettoInsoluto})
        m_campi->aggiungi(c, A::Campo, F::SoloNumeri);
    for (QLineEdit *c : {ui->txtRagioneSociale,
                         ui->txtIndirizzo,
                         ui->txtCap,
                         ui->txtLocalita,
                         ui->txtProvincia,
                         ui->txtDescrizioneBanca,
                         ui->txtDescrizioneAgenzia,
                         ui->txtContoCorrente,
                         ui->txtIBAN,
                         ui->txtBban,
                         ui->txtSerie,
                         ui->txtDescrizione,
                         ui->txtNote,
                         ui->txtCodContratto,
                         ui->txtCodiceBancaP,
                         ui->txtCodiceAgenziaP})
        m_campi->aggiungi(c);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDataDocumento,
                                                       ui->txtDataScadenza,
                                                       ui->txtDataPagamento,
                                                       ui->txtDataPresentazione,
                                                       ui->txtCambio,
                                                       ui->txtImportoDocumento,
                                                       ui->txtImportoScadenza,
                                                       ui->txtImportoPagato,
                                                       ui->txtImportoBollo,
                                                       ui->chkInDistinta,
                                                       ui->chkEffEmesso,
                                                       ui->chkScaSospesa,
                                                       ui->chkEffInsoluto,
                                                       ui->chkContabilizzato,
                                                       ui->cmdCalcolaBBAN})
        m_campi->aggiungi(w, A::Proprio);

    m_campi->validazione(ui->txtCodiceCliente, [this] { return txtCodiceCliente_Validate(); });
    m_campi->validazione(ui->txtCodValuta, [this] { return txtCodValuta_Validate(); });
    m_campi->validazione(ui->txtCodiceBanca, [this] { return validaBanca(); });
    m_campi->validazione(ui->txtCodiceAgenzia, [this] { return txtCodiceAgenzia_Validate(); });
    m_campi->validazione(ui->txtCodRec, [this] { return validaRecapito(); });
    m_campi->validazione(ui->txtCodContratto, [this] { return validaContratto(); });
    // The lambda takes the pointer by value because it outlives the loop variable.
    for (TextBoxDate *d : {ui->txtDataDocumento, ui->txtDataScadenza, ui->txtDataPagamento, ui->txtDataPresentazione})
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    // Entering one of the two mandatory dates while it is blank proposes today. The payment and
    // presentation dates get no proposal, since blank is a meaningful value for them.
    for (TextBoxDate *d : {ui->txtDataDocumento, ui->txtDataScadenza})
        m_campi->alFocus(d, [d] {
            if (dataVuota(d))
                d->setText(TestoData(QDate::currentDate()));
        });
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    // Text that is not a number turns into a rate of 1 instead of being refused, so the field can
    // always be left.
    m_campi->validazione(ui->txtCambio, [this] {
        const double c = TestoInNumero(ui->txtCambio->Text()).value_or(1);
        ui->txtCambio->setText(FormattaCambio(c));
        return true;
    });
    // The sign check only warns and the value is accepted in any case; the same holds for the
    // document total below.
    m_campi->validazione(ui->txtImportoScadenza, [this] {
        avvisaSegno(false);
        return true;
    });
    m_campi->validazione(ui->txtImportoDocumento, [this] {
        avvisaSegno(true);
        return true;
    });
    // The type is noted on entry so that the validation can tell a real change from merely passing
    // through the list.
    m_campi->alFocus(ui->cmbTipo, [this] { m_tipoIniziale = ui->cmbTipo->currentText(); });
    m_campi->validazione(ui->cmbTipo, [this] {
        if (ui->cmbTipo->currentText() != m_tipoIniziale && !m_caricamento) {
            // Counterpart codes are looked up by type, so a code typed for a customer means
            // nothing once the row turns to a supplier. It is cleared, and validating the empty
            // code then clears the name, address and bank fields that came with it.
            m_tipoIniziale = ui->cmbTipo->currentText();
            ui->txtCodiceCliente->clear();
            return txtCodiceCliente_Validate();
        }
        return true;
    });
    // These signals fire for changes made by code as well, so the state methods also run in the
    // middle of a load; the loading methods call them again once all the values are in.
    connect(ui->cmbTipoPagamento, &QComboBox::currentIndexChanged, this, [this] { SetStatoControlliPresentazione(); });
    connect(ui->chkInDistinta, &QCheckBox::toggled, this, [this] { SetStatoControlliPresentazione(); });
    connect(ui->chkEffInsoluto, &QCheckBox::toggled, this, [this] { SetStatoControlliPresentazione(); });
    connect(ui->cmbUnificazione, &QComboBox::currentIndexChanged, this, [this] { SetStatoControlliUnificazione(); });
    // Connected to clicked and not to toggled, because setChecked does not emit clicked: clearing
    // the box while preparing a copy raises no warning. Ticking it is silent too.
    connect(ui->chkContabilizzato, &QCheckBox::clicked, this, [this](bool spuntato) {
        if (spuntato || m_caricamento)
            return;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione, sono presenti delle scritture di Prima Nota collegate alla scadenza "
                                    "che dovranno essere variate manualmente."),
                     windowTitle());
    });
    connect(ui->cmdCalcolaBBAN, &QPushButton::clicked, this, [this] { calcolaBBAN(); });

    // A function and not a stored value, so the parameters are read when a lookup opens and not
    // when the form is built.
    const auto parametri = [] { return db().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceCliente, [this, parametri](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, parametri(), ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C"));
    });
    CollegaF4(*m_campi, ui->txtCodValuta, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Valute(t, parametri());
    });
    CollegaF4(*m_campi, ui->txtCodRec, [this, parametri](clsRicerca &r, const QString &t) {
        QString iniziale = t;
        return r.F4Sedi(ui->txtCodiceCliente->text().trimmed(),
                        parametri(),
                        ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C"),
                        iniziale);
    });
    CollegaF4(*m_campi, ui->txtCodContratto, [parametri](clsRicerca &r, const QString &t) {
        return r.F4PAContratti(t, parametri());
    });
    CollegaEtichettaF4(ui->lblValuta, ui->txtCodValuta);
    CollegaEtichettaF4(ui->lblRecapito, ui->txtCodRec);
    CollegaEtichettaF4(ui->lblContratto, ui->txtCodContratto);
    CollegaEtichettaF4(ui->lblBanca, ui->txtCodiceBanca);
    // The banks' lookup answers the bank in its first five characters and the branch in 7 to 11.
    altriTasti([this, parametri](QKeyEvent *e) {
        // Bank and branch share one lookup, so a plain F4 in either field is handled here and the
        // answer is split over both. Any other key or field is declined with false.
        QWidget *attivo = m_campi->campoAttivo();
        if (e->key() != Qt::Key_F4 || e->modifiers() != Qt::NoModifier
            || (attivo != ui->txtCodiceBanca && attivo != ui->txtCodiceAgenzia))
            return false;
        ApriRicercaDaCampo(
            ui->txtCodiceBanca,
            [parametri](clsRicerca &r, const QString &t) {
                return r.F4Banche(FormattaCodiceTesto(t, QStringLiteral("00000")), parametri(), QStringLiteral("C"));
            },
            [this] {
                // The lookup leaves bank and branch together in the bank field. An answer of
                // "00123-00045" gives left(5) = "00123" for the bank and mid(6, 5) = "00045" for
                // the branch, skipping the separator at index 5.
                const QString r = ui->txtCodiceBanca->text();
                ui->txtCodiceBanca->setText(r.left(5).trimmed());
                ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
                // The bank has to pass first, because the branch is checked as a pair with the
                // bank code found in its field.
                if (!m_campi->valida(ui->txtCodiceBanca))
                    return;
                if (const QString agenzia = r.mid(6, 5).trimmed(); !agenzia.isEmpty()) {
                    ui->txtCodiceAgenzia->setText(agenzia);
                    (void) m_campi->valida(ui->txtCodiceAgenzia);
                }
            });
        return true;
    });
}

// An empty currency stands for the company's own, whose decimals come from the session; a typed
// code gets the decimals of that currency.
int frmEffetto::decimaliValuta() const
{
    const QString v = ui->txtCodValuta->text().trimmed();
    return v.isEmpty() ? Sessione::corrente().azienda.DecimaliImporti : GetDecimaliValuta(db(), v);
}

// Each amount is read before its box changes decimals and is then written back in the new format.
// A box with no readable amount is not rewritten, so a blank stays blank and does not become zero.
// The formatting uses the code in txtCodValuta, which must therefore be set beforehand.
void frmEffetto::applicaDecimali(int decimali)
{
    for (ValutaBox *b : {ui->txtImportoDocumento, ui->txtImportoScadenza, ui->txtImportoPagato, ui->txtImportoBollo}) {
        const auto v = TestoInValuta(b->Text());
        b->setDecimali(decimali);
        if (v)
            b->setText(FormattaImporto(*v, ui->txtCodValuta->text().trimmed()));
    }
}

// Matches the code against the first two characters of each item, so "RB" selects the item whose
// text starts with RB. An empty code leaves the current choice alone.
void frmEffetto::selezionaTipoEffetto(const QString &codice)
{
    const QString c = codice.trimmed();
    if (c.isEmpty())
        return;
    for (int i = 0; i < ui->cmbTipoPagamento->count(); ++i)
        if (ui->cmbTipoPagamento->itemText(i).left(2) == c) {
            ui->cmbTipoPagamento->setCurrentIndex(i);
            return;
        }
    // A kind the list does not know is shown as it is and written back unchanged.
    ui->cmbTipoPagamento->addItem(c);
    ui->cmbTipoPagamento->setCurrentIndex(ui->cmbTipoPagamento->count() - 1);
}

// Copies a stored row into the fields with m_caricamento raised, so that signals fired on the way
// do not alter it. The currency and the decimals of the amount boxes come before the amounts,
// which depend on them. The fields are set directly, without the code validators, so the name,
// address and bank shown are those stored in the row and not the counterpart's present ones.
void frmEffetto::CaricaScadenza(const Scadenza &s)
{
    m_caricamento = true;
    const auto testo = [](QLineEdit *e, const QString &t) { e->setText(t); };
    const int dec = s.valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliImporti
                                                 : GetDecimaliValuta(db(), s.valuta.trimmed());
    ui->txtCodValuta->setText(s.valuta.trimmed());
    for (ValutaBox *b : {ui->txtImportoDocumento, ui->txtImportoScadenza, ui->txtImportoPagato, ui->txtImportoBollo})
        b->setDecimali(dec);
    ui->txtNumeroProgressivo->setText(QString::number(s.numero));
    ui->cmbTipo->setCurrentIndex(s.tipo.trimmed() == QLatin1String("FO") ? 1 : 0);
    testo(ui->txtCodiceCliente, s.codiceCliente);
    testo(ui->txtRagioneSociale, s.ragioneSociale);
    testo(ui->txtIndirizzo, s.indirizzo);
    testo(ui->txtCap, s.cap);
    testo(ui->txtLocalita, s.localita);
    testo(ui->txtProvincia, s.provincia);
    testo(ui->txtCodRec, s.codiceRecapito);
    testo(ui->txtCodiceBanca, s.banca);
    testo(ui->txtDescrizioneBanca, s.descrizioneBanca);
    testo(ui->txtCodiceAgenzia, s.agenzia);
    testo(ui->txtDescrizioneAgenzia, s.descrizioneAgenzia);
    testo(ui->txtContoCorrente, s.contoCorrente);
    testo(ui->txtIBAN, s.iban);
    testo(ui->txtBban, s.bban);
    selezionaTipoEffetto(s.tipoEffetto);
    // A zero number is shown as a blank; scadenzaDaiCampi reads a blank back as 0, so the value
    // survives the round trip.
    testo(ui->txtNumeroDocumento, s.numeroDocumento ? QString::number(s.numeroDocumento) : QString());
    testo(ui->txtSerie, s.serie);
    ui->txtDataDocumento->setText(TestoData(s.dataDocumento));
    const QString v = s.valuta.trimmed();
    ui->txtImportoDocumento->setText(FormattaImporto(s.importoDocumento, v));
    ui->txtDataScadenza->setText(TestoData(s.dataScadenza));
    ui->txtImportoScadenza->setText(FormattaImporto(s.importoScadenza, v));
    ui->txtImportoPagato->setText(FormattaImporto(s.importoPagato, v));
    ui->txtDataPagamento->setText(TestoData(s.dataPagamento));
    ui->txtImportoBollo->setText(FormattaImporto(s.importoBollo, v));
    ui->txtDesValuta->setText(v.isEmpty() ? QString() : GetDescrizioneValuta(db(), v));
    // A stored rate of 0 means none was given and is shown as 1, as saving does too.
    ui->txtCambio->setText(FormattaCambio(s.cambio == 0 ? 1 : s.cambio));
    if (v.isEmpty())
        ColoreControlloInattivo(ui->txtCambio);
    else
        ColoreControlloAttivo(ui->txtCambio);
    testo(ui->txtDescrizione, s.descrizione);
    testo(ui->txtNote, s.note);
    ui->chkInDistinta->setChecked(s.distinta);
    ui->chkEffEmesso->setChecked(s.emesso);
    ui->chkScaSospesa->setChecked(s.sospeso);
    ui->chkEffInsoluto->setChecked(s.insoluto);
    ui->chkContabilizzato->setChecked(s.contabilizzato);
    testo(ui->txtNumeroEffettoInsoluto, s.numeroInsoluto ? QString::number(s.numeroInsoluto) : QString());
    const QString tp = s.tipoPresentazione.trimmed();
    // A null kind shows S.B.F. like a stored SB, while an empty one, or a code other than SB and
    // IN, falls to the first item, Sconto. The test for null therefore has to come before any
    // comparison of the text.
    ui->cmbTipoPresentazione->setCurrentIndex(s.tipoPresentazione.isNull() || tp == QLatin1String("SB") ? 2
                                              : tp == QLatin1String("IN")                               ? 1
                                                                                                        : 0);
    // Out-of-range flags are pulled to the nearest item: -1 shows as 0 and 5 as 2.
    ui->cmbUnificazione->setCurrentIndex(qBound(0, s.flagUnificata, 2));
    testo(ui->txtCodiceBancaP, s.bancaPresentazione);
    testo(ui->txtCodiceAgenziaP, s.agenziaPresentazione);
    ui->txtDataPresentazione->setText(TestoData(s.dataPresentazione));
    testo(ui->txtProtocollo, QString::number(s.protocollo));
    testo(ui->txtCodContratto, s.contrattoPA);
    m_nuova = false;
    // Asks the register whether the row really is in a list, which is separate from the tick in
    // the row itself. It has to be known before the state methods run, since it decides what they
    // lock.
    m_inDistinta = s.numero != 0 && m_registro.inDistinta(s.numero);
    aggiornaDescrizioneBancaPresentazione();
    // Still inside the load: with m_caricamento already lowered, opening a bank bill that has not
    // been presented would wipe its paid amount and payment date.
    SetStatoControlliPresentazione();
    SetStatoControlliUnificazione();
    ui->txtDesRec->setText(s.codiceRecapito.trimmed().isEmpty()
                               ? QString()
                               : m_registro.descrizioneRecapito(s.tipo, s.codiceCliente, s.codiceRecapito.trimmed()));
    m_campi->accettaValori();
    m_caricamento = false;
}

// Asks the register for the row under this window's token. If the register gives none, the result
// is false and the fields are left as they were.
bool frmEffetto::CaricaPerVariazione(qint32 numero)
{
    const auto s = m_registro.caricaPerVariazione(numero, TokenFinestra(this, db()));
    if (!s)
        return false;
    CaricaScadenza(*s);
    return true;
}

// Sets only the number, a zero protocol and the new-row flag, and leaves the other fields as they
// are, so it is meant for a form just created.
void frmEffetto::NuovaScadenza(qint32 numero)
{
    m_nuova = true;
    ui->txtNumeroProgressivo->setText(QString::number(numero));
    ui->txtProtocollo->setText(QStringLiteral("0"));
}

// Fills a new row from a document, and the order matters. The type precedes the code because the
// code is looked up by type; the counterpart is validated before the document's bank goes in,
// since it brings its own bank and would overwrite it.
void frmEffetto::NuovaScadenzaDocumento(qint32 numero, const DatiNuovaScadenza &d)
{
    NuovaScadenza(numero);
    ui->cmbTipo->setCurrentIndex(d.tipo == QLatin1String("FO") ? 1 : 0);
    ui->txtCodiceCliente->setText(d.codice);
    (void) txtCodiceCliente_Validate();
    ui->txtDataDocumento->setText(TestoData(d.dataDocumento));
    ui->txtNumeroDocumento->setText(d.numeroDocumento ? QString::number(d.numeroDocumento) : QString());
    ui->txtSerie->setText(d.serie.trimmed());
    ui->txtCodValuta->setText(d.valuta.trimmed());
    (void) txtCodValuta_Validate();
    // The total is optional: when the document gives none the box stays blank, which the mandatory
    // check can still catch, whereas a zero would look typed.
    if (d.importoDocumento)
        ui->txtImportoDocumento->setText(FormattaImporto(*d.importoDocumento, d.valuta.trimmed()));
    // Comes after the currency's validation, which puts in the rate from the currency table; the
    // document's own rate must win.
    ui->txtCambio->setText(FormattaCambio(d.cambio == 0 ? 1 : d.cambio));
    ui->txtCodiceBanca->setText(d.banca.trimmed());
    ui->txtCodiceAgenzia->setText(d.agenzia.trimmed());
    if (!d.banca.trimmed().isEmpty()) {
        // A branch of one space asks for the bank alone, as validaBanca does.
        QString banca = QStringLiteral(" ");
        ui->txtDescrizioneBanca->setText(GetDescrizioneBancaCliente(db(), d.banca.trimmed(), banca));
    }
    (void) txtCodiceAgenzia_Validate();
    m_campi->accettaValori();
}

// Turns the row already on screen into a new one: number and status flags are reset, while
// counterpart, document and amounts stay as the starting point. The row to copy must therefore be
// loaded first.
void frmEffetto::PreparaDuplicato(qint32 numero)
{
    m_caricamento = true;
    ui->txtNumeroProgressivo->setText(QString::number(numero));
    for (QCheckBox *c :
         {ui->chkInDistinta, ui->chkEffEmesso, ui->chkContabilizzato, ui->chkEffInsoluto, ui->chkScaSospesa})
        c->setChecked(false);
    ui->cmbUnificazione->setCurrentIndex(0);
    m_inDistinta = false;
    // Lowered before the state methods run, unlike in CaricaScadenza, because here the clearing of
    // payment data for an unpresented bank bill is wanted.
    m_caricamento = false;
    m_nuova = true;
    // A presented bank bill's copy starts unpresented: its payment goes too.
    SetStatoControlliPresentazione();
    SetStatoControlliUnificazione();
    m_campi->accettaValori();
}

// Turns the unpaid row on screen into the one that replaces it. If row 120 is replaced by number
// 345, the form shows 345, the unpaid number and the note carry 120, and payment, due date and
// list flags start blank.
void frmEffetto::PreparaSostituzioneInsoluta(qint32 numero)
{
    // Read before the number field is overwritten a few lines below; afterwards the link to the
    // unpaid row would be lost.
    const qint32 insoluta = ui->txtNumeroProgressivo->text().toInt();
    setWindowTitle(QStringLiteral("Nuova scadenza generata da scadenza insoluta"));
    m_caricamento = true;
    ui->txtNumeroProgressivo->setText(QString::number(numero));
    ui->txtImportoPagato->setText(QString());
    ui->txtNote->setText(QStringLiteral("Gener.da eff. n.") + QString::number(insoluta) + QStringLiteral(" insoluto."));
    ui->chkInDistinta->setChecked(false);
    ui->chkEffEmesso->setChecked(false);
    ui->chkEffInsoluto->setChecked(true);
    ui->txtNumeroEffettoInsoluto->setText(QString::number(insoluta));
    ui->chkContabilizzato->setChecked(false);
    ui->cmbUnificazione->setCurrentIndex(0);
    ui->txtDataScadenza->setText(QString());
    ui->txtDataPagamento->setText(QString());
    m_inDistinta = false;
    m_caricamento = false;
    m_nuova = true;
    // Passed to the register on saving, so that it knows which row this one replaces.
    m_insoluta = insoluta;
    SetStatoControlliPresentazione();
    SetStatoControlliUnificazione();
    // Must follow the two state methods, since SetStatoControlliUnificazione enables this box
    // again. The tick stays fixed because the row exists only as the successor of an unpaid one.
    ui->chkEffInsoluto->setEnabled(false);
    ui->cmbTipoPagamento->setEnabled(true);
    m_campi->accettaValori();
}

// The reverse of CaricaScadenza, used both for checking and for saving. It never fails: blank or
// unreadable numbers become 0, so whoever needs to know that a field was blank must look at the
// field itself.
Scadenza frmEffetto::scadenzaDaiCampi() const
{
    Scadenza s;
    s.numero = ui->txtNumeroProgressivo->text().trimmed().toInt();
    s.tipo = ui->cmbTipo->currentText().left(2).toUpper();
    s.codiceCliente = ui->txtCodiceCliente->text().trimmed();
    s.ragioneSociale = ui->txtRagioneSociale->text();
    s.indirizzo = ui->txtIndirizzo->text();
    s.cap = ui->txtCap->text();
    s.localita = ui->txtLocalita->text();
    s.provincia = ui->txtProvincia->text();
    s.codiceRecapito = ui->txtCodRec->text().trimmed();
    s.banca = ui->txtCodiceBanca->text().trimmed();
    s.descrizioneBanca = ui->txtDescrizioneBanca->text();
    s.agenzia = ui->txtCodiceAgenzia->text().trimmed();
    s.descrizioneAgenzia = ui->txtDescrizioneAgenzia->text();
    s.contoCorrente = ui->txtContoCorrente->text();
    s.iban = ui->txtIBAN->text();
    s.bban = ui->txtBban->text();
    s.tipoEffetto = ui->cmbTipoPagamento->currentText().left(2);
    s.numeroDocumento = ui->txtNumeroDocumento->text().trimmed().toLongLong();
    s.serie = ui->txtSerie->text().toUpper();
    s.dataDocumento = ui->txtDataDocumento->data();
    s.importoDocumento = letto(ui->txtImportoDocumento);
    s.dataScadenza = ui->txtDataScadenza->data();
    s.importoScadenza = letto(ui->txtImportoScadenza);
    s.importoPagato = letto(ui->txtImportoPagato);
    s.importoBollo = letto(ui->txtImportoBollo);
    s.dataPagamento = ui->txtDataPagamento->data();
    s.valuta = ui->txtCodValuta->text().trimmed();
    const double c = TestoInNumero(ui->txtCambio->Text()).value_or(0);
    // A rate of 0 would make no sense as a factor, so zero, blank and unreadable text all save as
    // 1.
    s.cambio = c == 0 ? 1 : c;
    s.descrizione = ui->txtDescrizione->text();
    s.note = ui->txtNote->text();
    s.distinta = ui->chkInDistinta->isChecked();
    // Bank, branch and date of presentation are saved only with the list box ticked. Otherwise
    // they keep the defaults of a fresh Scadenza, even if the disabled fields still show
    // something.
    if (s.distinta) {
        static const char *const codici[] = {"SC", "IN", "SB"};
        // The array follows the order of the combo's items, so index 2, S.B.F., gives SB. The
        // bound turns the -1 of an empty selection into 0.
        s.tipoPresentazione = QString::fromLatin1(codici[qBound(0, ui->cmbTipoPresentazione->currentIndex(), 2)]);
        s.bancaPresentazione = ui->txtCodiceBancaP->text().trimmed();
        s.agenziaPresentazione = ui->txtCodiceAgenziaP->text().trimmed();
        s.dataPresentazione = ui->txtDataPresentazione->data();
    } else {
        // Empty but not null: CaricaScadenza treats the two differently, a null kind being shown
        // as S.B.F.
        s.tipoPresentazione = QStringLiteral("");
    }
    s.emesso = ui->chkEffEmesso->isChecked();
    s.sospeso = ui->chkScaSospesa->isChecked();
    s.insoluto = ui->chkEffInsoluto->isChecked();
    s.contabilizzato = ui->chkContabilizzato->isChecked();
    s.numeroInsoluto = ui->txtNumeroEffettoInsoluto->text().trimmed().toInt();
    s.flagUnificata = ui->cmbUnificazione->currentIndex();
    s.contrattoPA = ui->txtCodContratto->text().trimmed().toUpper();
    s.protocollo = ui->txtProtocollo->text().toLongLong();
    return s;
}

// Takes the object name that the register's check returns. A name that matches no widget, or a
// disabled one, moves nothing, so the message alone has to tell the user what is wrong.
void frmEffetto::mostraCampo(const QString &nome)
{
    if (QWidget *w = findChild<QWidget *>(nome); w && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(w);
    }
}

bool frmEffetto::Verifica_campi_obbligatori()
{
    // The blanks are collected apart because the gathered record cannot show them: a blank total
    // and a typed 0 both arrive as zero. Object names are used so that the check can answer with
    // the field to go to.
    QSet<QString> vuoti;
    for (QLineEdit *e : {ui->txtCodiceCliente, ui->txtRagioneSociale, ui->txtNumeroDocumento})
        if (e->text().trimmed().isEmpty())
            vuoti << e->objectName();
    for (TextBoxDate *d : {ui->txtDataDocumento, ui->txtDataScadenza})
        if (dataVuota(d))
            vuoti << d->objectName();
    for (ValutaBox *b : {ui->txtImportoDocumento, ui->txtImportoScadenza})
        if (vuoto(b))
            vuoti << b->objectName();
    const auto m = RegistroScadenze::verifica(scadenzaDaiCampi(), vuoti);
    // An empty message means that the row passed.
    if (m.messaggio.isEmpty())
        return true;
    avvisi().beep();
    mostraAvviso(m.messaggio, windowTitle());
    mostraCampo(m.campo);
    return false;
}

// Checks, writes and then brings the opener up to date. Any result other than Salvato returns
// false with m_nuova unchanged, so the user can correct the row and try again in the same mode.
bool frmEffetto::SalvaScadenza()
{
    if (!Verifica_campi_obbligatori())
        return false;
    avvisi().cursoreAttesa(true);
    Scadenza s = scadenzaDaiCampi();
    std::optional<Scadenza> prima;
    const auto e = m_registro.salva(s, m_nuova, TokenFinestra(this, db()), m_insoluta, &prima);
    // Lowered before the result is looked at, so a failed save does not leave the wait cursor on.
    avvisi().cursoreAttesa(false);
    if (e != RegistroScadenze::Esito::Salvato)
        return false;
    // The number is taken back from the record after the write, so the form shows the one the
    // register left there.
    ui->txtNumeroProgressivo->setText(QString::number(s.numero));
    // The opener's grid and totals follow the register once the row is written.
    if (Form_PadreEffetto) {
        // Totals are corrected by difference: a row going from 100 to 120 is first taken out with
        // its old 100 and then added with 120, a net 20. When the register hands back no earlier
        // row, there is only the addition.
        if (prima)
            Form_PadreEffetto->AggiornaTotali(QLatin1Char('-'), *prima);
        Form_PadreEffetto->InserisciRigo(s);
        Form_PadreEffetto->AggiornaTotali(QLatin1Char('+'), s);
    }
    // From here on the row exists, so another save from the same form must update it and not
    // insert it twice.
    m_nuova = false;
    return true;
}

// The dialog closes only after a successful save. EffettoSalvato is set before accept because the
// caller may read it as soon as the dialog ends.
void frmEffetto::Ok()
{
    if (!SalvaScadenza())
        return;
    EffettoSalvato = true;
    accept();
}

// Closing from the window frame counts as not saved, while a dialog already accepted keeps the
// flag that Ok has set.
void frmEffetto::closeEvent(QCloseEvent *e)
{
    if (result() != QDialog::Accepted)
        EffettoSalvato = false;
    DialogoBase::closeEvent(e);
}

// Checks the counterpart's code and copies its data into the row. An empty code is accepted and
// clears the dependent fields, letters open the lookup, and an unknown number is refused. A fresh
// code overwrites name, address, bank and account; one left unchanged does not, which protects
// data edited by hand on this row.
bool frmEffetto::txtCodiceCliente_Validate()
{
    QString codice = ui->txtCodiceCliente->text().trimmed();
    if (codice.isEmpty()) {
        for (QLineEdit *e : {ui->txtRagioneSociale,
                             ui->txtIndirizzo,
                             ui->txtCap,
                             ui->txtLocalita,
                             ui->txtProvincia,
                             ui->txtCodRec,
                             ui->txtDesRec,
                             ui->txtCodiceBanca,
                             ui->txtDescrizioneBanca,
                             ui->txtCodiceAgenzia,
                             ui->txtDescrizioneAgenzia})
            e->clear();
        selezionaTipoEffetto(QStringLiteral("RB"));
        return true;
    }
    if (!IsSoloCifre(codice)) {
        // Letters look the counterpart up instead.
        QTimer::singleShot(0, this, [this] {
            // Sent from the event loop, after this validation has returned, so the lookup does not
            // open in the middle of a focus change. Returning false meanwhile keeps the cursor on
            // the field.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCodiceCliente, &f4);
        });
        return false;
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtCodiceCliente->setText(codice);
    const QString tipo = ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("FO") : QStringLiteral("CL");
    const auto c = m_registro.controparte(tipo, codice);
    if (!c) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice Cliente/Fornitore non in archivio."), TitoloCliFor);
        ui->txtCodiceCliente->selectAll();
        return false;
    }
    // The counterpart typed again as it was: what the row holds stays.
    if (!m_caricamento && !ui->txtRagioneSociale->text().isEmpty() && CampoInvariato(ui->txtCodiceCliente))
        return true;
    ui->txtRagioneSociale->setText(c->ragioneSociale);
    ui->txtIndirizzo->setText(c->indirizzo);
    ui->txtCap->setText(c->cap);
    ui->txtLocalita->setText(c->localita);
    ui->txtProvincia->setText(c->provincia);
    ui->txtCodRec->setText(c->recapito.trimmed());
    ui->txtCodiceBanca->setText(c->banca.trimmed());
    ui->txtDescrizioneBanca->setText(c->descrizioneBanca);
    ui->txtCodiceAgenzia->setText(c->agenzia.trimmed());
    ui->txtDescrizioneAgenzia->setText(c->descrizioneAgenzia);
    ui->txtContoCorrente->setText(c->conto);
    ui->txtIBAN->setText(c->iban);
    ui->txtBban->setText(c->bban);
    // The counterpart's usual kind is proposed only while the list is enabled, so a row locked by
    // a list keeps its own. Unlike selezionaTipoEffetto, a kind missing from the list is ignored
    // here and not added.
    if (ui->cmbTipoPagamento->isEnabled() && !c->tipoPagamento.isEmpty())
        for (int i = 0; i < ui->cmbTipoPagamento->count(); ++i)
            if (ui->cmbTipoPagamento->itemText(i).left(2) == c->tipoPagamento) {
                ui->cmbTipoPagamento->setCurrentIndex(i);
                break;
            }
    (void) validaRecapito();
    return true;
}

// Checks the currency and brings its description, rate and decimals with it. Empty is valid and
// means the company's currency: rate 1 in an inactive field and the company's decimals.
bool frmEffetto::txtCodValuta_Validate()
{
    QString codice = ui->txtCodValuta->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDesValuta->clear();
        ui->txtCambio->setText(FormattaCambio(1));
        ColoreControlloInattivo(ui->txtCambio);
        applicaDecimali(Sessione::corrente().azienda.DecimaliImporti);
        return true;
    }
    if (!IsSoloCifre(codice)) {
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCodValuta, &f4);
        });
        return false;
    }
    // Codes are padded with zeros to two digits, so a typed 5 is looked up as "05".
    codice = codice.rightJustified(2, QLatin1Char('0'));
    ui->txtCodValuta->setText(codice);
    if (!EsisteValuta(db(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice valuta non in archivio."),
                     windowTitle() + QStringLiteral(" - Codice valuta"));
        ui->txtCodValuta->selectAll();
        applicaDecimali(Sessione::corrente().azienda.DecimaliImporti);
        return false;
    }
    // A currency confirmed without change stops here, so the row keeps its own rate instead of
    // taking today's from the table.
    if (!m_caricamento && !ui->txtDesValuta->text().isEmpty() && CampoInvariato(ui->txtCodValuta))
        return true;
    ui->txtDesValuta->setText(GetDescrizioneValuta(db(), codice));
    const double cambio = GetCambioValuta(db(), codice);
    ui->txtCambio->setText(FormattaCambio(cambio == 0 ? 1 : cambio));
    ColoreControlloAttivo(ui->txtCambio);
    // Last, because the amounts are rewritten with the new code already normalised in its field.
    applicaDecimali(GetDecimaliValuta(db(), codice));
    return true;
}

// Checks the bank alone, with one space for the branch, and pads the code to five digits: 123
// becomes "00123". Emptying the bank clears the branch as well, since a branch has no meaning
// without its bank.
bool frmEffetto::validaBanca()
{
    QString codice = ui->txtCodiceBanca->text().trimmed();
    if (codice.isEmpty()) {
        for (QLineEdit *e : {ui->txtDescrizioneBanca, ui->txtCodiceAgenzia, ui->txtDescrizioneAgenzia})
            e->clear();
        return true;
    }
    codice = codice.rightJustified(5, QLatin1Char('0'));
    ui->txtCodiceBanca->setText(codice);
    QString agenzia = QStringLiteral(" ");
    if (!EsisteBancaCliente(db(), codice, agenzia)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE BANCA non in archivio."), QStringLiteral("SCADENZIARIO - Codice banca"));
        ui->txtCodiceBanca->selectAll();
        return false;
    }
    ui->txtDescrizioneBanca->setText(GetDescrizioneBancaCliente(db(), codice, agenzia));
    return true;
}

// The branch exists only within a bank, so the pair is checked together and the bank field must
// already be filled in its padded form. An unknown branch is cleared, whereas an unknown bank is
// left selected for retyping.
bool frmEffetto::txtCodiceAgenzia_Validate()
{
    QString codice = ui->txtCodiceAgenzia->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDescrizioneAgenzia->clear();
        return true;
    }
    codice = codice.rightJustified(5, QLatin1Char('0'));
    ui->txtCodiceAgenzia->setText(codice);
    if (!EsisteBancaCliente(db(), ui->txtCodiceBanca->text().trimmed(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice Agenzia non in archivio."), QStringLiteral("SCADENZIARIO - Codice agenzia"));
        ui->txtCodiceAgenzia->clear();
        return false;
    }
    ui->txtDescrizioneAgenzia->setText(GetDescrizioneBancaCliente(db(), ui->txtCodiceBanca->text().trimmed(), codice));
    return true;
}

// A delivery code belongs to one counterpart, so it is searched with the type and code now in the
// form. Those must be set before this runs, as txtCodiceCliente_Validate does when it calls it at
// its end.
bool frmEffetto::validaRecapito()
{
    QString codice = ui->txtCodRec->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDesRec->clear();
        return true;
    }
    if (!IsSoloCifre(codice)) {
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCodRec, &f4);
        });
        return false;
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtCodRec->setText(codice);
    const QString tipo = ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("FO") : QStringLiteral("CL");
    if (!m_registro.esisteRecapito(tipo, ui->txtCodiceCliente->text(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle());
        ui->txtCodRec->selectAll();
        return false;
    }
    ui->txtDesRec->setText(m_registro.descrizioneRecapito(tipo, ui->txtCodiceCliente->text(), codice));
    return true;
}

// The contract is optional: blank passes, and any other code is put in capitals before it is
// searched and must exist.
bool frmEffetto::validaContratto()
{
    const QString codice = ui->txtCodContratto->text().trimmed().toUpper();
    ui->txtCodContratto->setText(codice);
    if (codice.isEmpty() || m_registro.esisteContrattoPA(codice))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice contratto non in archivio."), windowTitle());
    ui->txtCodContratto->setEnabled(true);
    ui->txtCodContratto->selectAll();
    return false;
}

// Payables are kept as negative amounts, so the warning concerns suppliers only. For a supplier
// 150 triggers it, while -150, zero and a blank box do not. The flag chooses between the document
// total and the amount due.
void frmEffetto::avvisaSegno(bool totale)
{
    if (ui->cmbTipo->currentIndex() != 1)
        return;
    const Valuta v = letto(totale ? ui->txtImportoDocumento : ui->txtImportoScadenza);
    if (v <= Valuta())
        return;
    avvisi().beep();
    mostraAvviso(totale ? QStringLiteral("Attenzione! Per scadenze passive usare segno negativo nel totale documento.")
                        : QStringLiteral("Attenzione! Per avere scadenze passive usare segno negativo."),
                 windowTitle());
}

// Builds the two account codes from the nation of the counterpart, the bank and branch, and the
// account number. Everything needed is checked before the question about overwriting, so the user
// is not asked to confirm a calculation that cannot be made.
void frmEffetto::calcolaBBAN()
{
    const QString tipo = ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("FO") : QStringLiteral("CL");
    const QString iso = m_registro.codiceISONazioneControparte(tipo, ui->txtCodiceCliente->text());
    if (iso.isEmpty()) {
        mostraInformazione(QStringLiteral("Non è stata associata al soggetto alcuna nazione oppure una nazione senza "
                                          "codice ISO.\nImpossibile calcolare i codici."),
                           windowTitle());
        return;
    }
    // ABI and CAB are read from the bank's record and not from the typed codes, which are only its
    // key. The call's result is ignored because the emptiness test below covers a failed search
    // too.
    QString abi, cab;
    (void) GetABICABBancaCliente(db(),
                                 ui->txtCodiceBanca->text().trimmed(),
                                 ui->txtCodiceAgenzia->text().trimmed(),
                                 abi,
                                 cab);
    const QString conto = ui->txtContoCorrente->text().trimmed();
    if (abi.trimmed().isEmpty() || cab.trimmed().isEmpty() || conto.isEmpty()) {
        mostraInformazione(QStringLiteral("Per poter effettuare il calcolo dei codici IBAN e BBAN deveno essere "
                                          "specificati il codice ABI, il codice CAB (banca/agenzia) ed il numero di "
                                          "conto corrente.\nImpossibile calcolare i codici."),
                           windowTitle());
        return;
    }
    // Asked only when a BBAN is present, with No as the default answer, so an accidental Enter
    // keeps the existing codes.
    if (!ui->txtBban->text().trimmed().isEmpty()
        && avvisi().domanda(QStringLiteral("Attenzione, verranno sovrascritti gli attuali codici IBAN e BBAN.\nVuoi "
                                           "continuare con il calcolo dei nuovi codici?"),
                            windowTitle(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
               != Avvisi::Risposta::Si)
        return;
    // The BBAN comes first because the IBAN is computed from it together with the nation's ISO
    // code.
    const QString bban = ComponiBBAN(abi.trimmed(), cab.trimmed(), conto);
    ui->txtBban->setText(bban);
    ui->txtIBAN->setText(CalcolaCheckIBAN(bban, iso));
}

// The presenting bank is one of the company's own accounts, so its description comes from a
// different search than that of the counterpart's bank.
void frmEffetto::aggiornaDescrizioneBancaPresentazione()
{
    const QString b = ui->txtCodiceBancaP->text().trimmed();
    ui->txtDescrizioneBancaP->setText(
        b.isEmpty() ? QString() : GetDescrizioneBancaAzienda(db(), b, ui->txtCodiceAgenziaP->text().trimmed()));
}

// Decides what presentation allows, in order of strength. A row in a list has its kind,
// unification and list flags locked; one annulled by unification is left as
// SetStatoControlliUnificazione set it; after that, it depends on whether the kind is a bank one.
void frmEffetto::SetStatoControlliPresentazione()
{
    if (m_inDistinta) {
        for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoPagamento,
                                                           ui->cmbUnificazione,
                                                           ui->chkInDistinta,
                                                           ui->chkEffEmesso})
            w->setEnabled(false);
        return;
    }
    // Without this return, the lines below would enable again some controls that an annulled row
    // must keep locked.
    if (ui->cmbUnificazione->currentIndex() == 2)
        return;
    // A bank bill can be marked as issued only once it is in a list, so the issued box and the
    // presentation frame follow the list box. Other kinds are never presented: the list box and
    // the frame are off, and issued is free.
    if (IsEffettoBancario(ui->cmbTipoPagamento->currentText().left(2))) {
        ui->chkInDistinta->setEnabled(true);
        const bool presentato = ui->chkInDistinta->isChecked();
        ui->chkEffEmesso->setEnabled(presentato);
        ui->fraPresentazione->setEnabled(presentato);
        if (!presentato) {
            ui->chkEffEmesso->setChecked(false);
            // When the user takes a bank bill out of a list, or picks a bank kind without one, its
            // payment is reset to zero and undated. During a load the stored payment must survive,
            // hence the test.
            if (!m_caricamento) {
                ui->txtImportoPagato->setText(FormattaImporto(Valuta(), ui->txtCodValuta->text().trimmed()));
                ui->txtDataPagamento->setText(QString());
            }
        }
    } else {
        ui->chkInDistinta->setEnabled(false);
        ui->chkEffEmesso->setEnabled(true);
        ui->fraPresentazione->setEnabled(false);
    }
    // The number of the unpaid bill makes sense only with the unpaid box ticked. Unticking
    // disables the field but leaves its text.
    const bool insoluto = ui->chkEffInsoluto->isChecked();
    ui->txtNumeroEffettoInsoluto->setEnabled(insoluto);
    ui->lblNumeroEffettoInsoluto->setEnabled(insoluto);
}

// Index 2, annulled by unification, turns the row's fields off; the other two choices turn them
// on. The unification list itself is not among them, so the user can still go back from an
// annulled row.
void frmEffetto::SetStatoControlliUnificazione()
{
    const bool attivi = ui->cmbUnificazione->currentIndex() != 2;
    const QList<QWidget *> campi{ui->cmbTipo,
                                 ui->txtCodiceCliente,
                                 ui->txtCodiceBanca,
                                 ui->txtCodiceAgenzia,
                                 ui->cmbTipoPagamento,
                                 ui->txtCodValuta,
                                 ui->txtDescrizione,
                                 ui->txtContoCorrente,
                                 ui->txtIBAN,
                                 ui->txtBban,
                                 ui->txtNumeroDocumento,
                                 ui->txtSerie,
                                 ui->txtDataDocumento,
                                 ui->txtImportoDocumento,
                                 ui->txtDataScadenza,
                                 ui->txtImportoScadenza,
                                 ui->txtImportoPagato,
                                 ui->txtDataPagamento,
                                 ui->txtImportoBollo,
                                 ui->chkScaSospesa,
                                 ui->chkEffInsoluto,
                                 ui->chkContabilizzato,
                                 ui->txtCodContratto};
    for (QWidget *w : campi) {
        // The kind of a row in a list was locked by SetStatoControlliPresentazione and must not be
        // opened here.
        if (m_inDistinta && w == ui->cmbTipoPagamento)
            continue;
        w->setEnabled(attivi);
    }
    if (!m_inDistinta) {
        ui->chkInDistinta->setEnabled(attivi);
        ui->chkEffEmesso->setEnabled(attivi);
    }
    // Runs last because the enabling above is wholesale: the presentation rules then close again
    // what does not apply, such as the issued box of a bank bill that is not in a list.
    if (attivi)
        SetStatoControlliPresentazione();
}
