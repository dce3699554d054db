/*
 * Lets the user choose which due effects to issue and how, then hands the work to the engine held
 * in m_motore. The constructor wires the field checks and the F4 searches, fills the counters and
 * restores the last choices; done() stores those choices again. The checked radio button is the
 * one source of the operation: sceltaOperazione adapts the other controls to it, and Elabora packs
 * it with date, bank, customer and maximum into a SelezioneEmissione. Elabora then takes one of
 * two engine calls and refreshes the counters. The bank and customer checks share the session's
 * RicercaInCorso flag with the searches, and stand aside while it is set.
 */
#include "receivables/frmEmissioneEffetti.h"
#include "ui_frmEmissioneEffetti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/clsDistinteEffetti.h"
#include "receivables/frmRIBA.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// Keys under which done() writes the choices and the constructor reads them back. Changing a text
// loses the values already stored under it.
const QString SceltaOperazione = QStringLiteral("Emissione effetti operazione");
const QString SceltaSenzaSeparatori = QStringLiteral("Emissione effetti senza separatori");
const QString SceltaInternetBanking = QStringLiteral("Emissione effetti formato internet banking");

// The session's current company database, asked for at each use. The constructor passes it to
// m_motore, so the session must have its database before this window is created.
DatabaseAzienda &dbEmissione()
{
    return Sessione::corrente().database();
}

// Pads a bank or branch code with zeros on the left: "1234" becomes "01234". Blank text stays
// empty instead of becoming "00000", because the callers test for emptiness; text longer than five
// characters is not cut.
QString cinqueCifreEmissione(const QString &t)
{
    const QString c = t.trimmed();
    return c.isEmpty() ? QString() : c.rightJustified(5, QLatin1Char('0'));
}

} // namespace

frmEmissioneEffetti::frmEmissioneEffetti(QWidget *parent)
    : DialogoElabora(parent)
    , ui(std::make_unique<Ui::frmEmissioneEffetti>())
    , m_motore(dbEmissione())
{
    ui->setupUi(this);
    preparaDialogo();
    ui->txtTipo->hide();
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    m_campi->aggiungi(ui->txtDataEmissione, A::Proprio);
    m_campi->validazione(ui->txtDataEmissione, [this] { return VerificaDataCampo(ui->txtDataEmissione); });
    // Arriving on the field without a valid date puts in today's, so an emptied date is filled
    // again on the next visit. The constructor ends by giving this field the focus.
    m_campi->alFocus(ui->txtDataEmissione, [this] {
        if (!ui->txtDataEmissione->data().isValid())
            ui->txtDataEmissione->setText(TestoData(QDate::currentDate()));
    });
    m_campi->aggiungi(ui->cmbTipoStampa, A::Proprio);
    m_campi->aggiungi(ui->txtMaxEffetti, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceBanca, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceAgenzia, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceCliente, A::Campo);
    // The casts are needed because the braced list must have a single element type, and radio
    // buttons and check boxes are different classes.
    for (QWidget *w : {static_cast<QWidget *>(ui->optStampaRicevute),
                       static_cast<QWidget *>(ui->optStampaTratte),
                       static_cast<QWidget *>(ui->optStampaRimesse),
                       static_cast<QWidget *>(ui->optStampaRiba),
                       static_cast<QWidget *>(ui->chkSenzaSeparatori),
                       static_cast<QWidget *>(ui->chkFormInternetBanking)})
        m_campi->aggiungi(w, A::Proprio);
    // This check accepts any bank, since a bank is looked up only together with its branch, in
    // validaAgenzia. Emptying it also empties the branch and the description, which would
    // otherwise belong to no bank. It must do nothing during a search: cercaBanca then keeps "-D"
    // in the field, which padding would turn into "000-D".
    m_campi->validazione(ui->txtCodiceBanca, [this] {
        if (Sessione::corrente().consegna.RicercaInCorso)
            return true;
        const QString b = cinqueCifreEmissione(ui->txtCodiceBanca->text());
        ui->txtCodiceBanca->setText(b);
        if (b.isEmpty()) {
            ui->txtCodiceAgenzia->clear();
            ui->txtDescrizioneBanca->clear();
        }
        return true;
    });
    m_campi->validazione(ui->txtCodiceAgenzia, [this] { return validaAgenzia(); });
    m_campi->validazione(ui->txtCodiceCliente, [this] { return validaCliente(); });
    // Returning false leaves the key to the normal handling; that covers Shift+F4 and F4 on any
    // other field.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        QWidget *f = focusWidget();
        if (f == ui->txtCodiceBanca || f == ui->txtCodiceAgenzia)
            cercaBanca();
        else if (f == ui->txtCodiceCliente)
            cercaCliente();
        else
            return false;
        return true;
    });
    CollegaEtichettaF4(ui->lblCliente, ui->txtCodiceCliente);
    suggerimentiIn([this](const QString &t) { stato(t); });

    // clicked is emitted for the user's action but not for setChecked, so code that checks a
    // button must call sceltaOperazione itself, as the constructor does below.
    connect(ui->optStampaRicevute, &QRadioButton::clicked, this, [this] {
        sceltaOperazione(OperazioneEmissione::Ricevute);
    });
    connect(ui->optStampaTratte, &QRadioButton::clicked, this, [this] {
        sceltaOperazione(OperazioneEmissione::Tratte);
    });
    connect(ui->optStampaRimesse, &QRadioButton::clicked, this, [this] {
        sceltaOperazione(OperazioneEmissione::Rimesse);
    });
    connect(ui->optStampaRiba, &QRadioButton::clicked, this, [this] { sceltaOperazione(OperazioneEmissione::Riba); });

    Quantità_effetti();
    Quantità_RD();
    Carica_Parametri_Predefiniti();
    // A starting state that holds if the stored number is out of range.
    ui->optStampaRicevute->setChecked(true);
    sceltaOperazione(OperazioneEmissione::Ricevute);
    // Elabora recognises a definitive run by index 1, so the order of the two items matters. This
    // choice is not stored: the window opens on the trial print.
    ui->cmbTipoStampa->addItems({QStringLiteral("Di prova"), QStringLiteral("Definitiva")});
    ui->cmbTipoStampa->setCurrentIndex(0);
    // The last choices.
    const int o = LeggiRiferimento(dbEmissione(), SceltaOperazione).trimmed().toInt();
    // The order must follow the values of OperazioneEmissione, because done() stores the enum's
    // number and it is used here as an index: 3 checks optStampaRiba. Missing or non-numeric text
    // converts to 0 and selects the first button.
    QRadioButton *opzioni[] = {ui->optStampaRicevute, ui->optStampaTratte, ui->optStampaRimesse, ui->optStampaRiba};
    if (o >= 0 && o <= 3) {
        opzioni[o]->setChecked(true);
        sceltaOperazione(OperazioneEmissione(o));
    }
    // Anything but "1", a missing value included, leaves the box unticked. The tick is restored
    // even if the operation keeps the box disabled.
    ui->chkSenzaSeparatori->setChecked(LeggiRiferimento(dbEmissione(), SceltaSenzaSeparatori).trimmed()
                                       == QLatin1String("1"));
    ui->chkFormInternetBanking->setChecked(LeggiRiferimento(dbEmissione(), SceltaInternetBanking).trimmed()
                                           == QLatin1String("1"));
    ui->txtDataEmissione->setFocus(Qt::OtherFocusReason);
}

frmEmissioneEffetti::~frmEmissioneEffetti() = default;

// repaint draws at once, so a message sent by the engine in the middle of a run appears without
// waiting for the event loop.
void frmEmissioneEffetti::stato(const QString &t)
{
    ui->stbStato->setText(t);
    ui->stbStato->repaint();
}

void frmEmissioneEffetti::Carica_Parametri_Predefiniti()
{
    m_impostazioni = m_motore.Carica_Parametri_Predefiniti();
}

void frmEmissioneEffetti::Quantità_effetti()
{
    avvisi().cursoreAttesa(true);
    // An error leaves the counters as they were.
    if (const auto c = m_motore.Quantità_effetti()) {
        ui->txtRicevuteDaEm->setText(QString::number(c->ricevute));
        ui->txtTratteDaEm->setText(QString::number(c->tratte));
        ui->txtAvvisiDaEm->setText(QString::number(c->avvisi));
    }
    avvisi().cursoreAttesa(false);
}

// Without a result the box keeps its previous number.
void frmEmissioneEffetti::Quantità_RD()
{
    if (const auto n = m_motore.Quantità_RD())
        ui->txtRimessaDaEm->setText(QString::number(*n));
}

// Receipts are the answer when none of the other three buttons is checked. txtTipo could not serve
// here, as it holds "RB" for both Ricevute and Riba.
OperazioneEmissione frmEmissioneEffetti::operazione() const
{
    if (ui->optStampaTratte->isChecked())
        return OperazioneEmissione::Tratte;
    if (ui->optStampaRimesse->isChecked())
        return OperazioneEmissione::Rimesse;
    if (ui->optStampaRiba->isChecked())
        return OperazioneEmissione::Riba;
    return OperazioneEmissione::Ricevute;
}

// Adapts the controls but does not check the radio button; the caller sees to that. Choosing Riba
// erases the maximum, and going back to another operation does not bring the number back.
void frmEmissioneEffetti::sceltaOperazione(OperazioneEmissione o)
{
    ui->txtTipo->setText(o == OperazioneEmissione::Tratte    ? QStringLiteral("TR")
                         : o == OperazioneEmissione::Rimesse ? QStringLiteral("RD")
                                                             : QStringLiteral("RB"));
    const bool riba = o == OperazioneEmissione::Riba;
    ui->chkSenzaSeparatori->setEnabled(riba);
    ui->chkFormInternetBanking->setEnabled(riba);
    if (riba) {
        ui->txtMaxEffetti->clear();
        ColoraControlliInattivi(ui->txtMaxEffetti);
    } else {
        ColoraControlliAttivi(ui->txtMaxEffetti);
    }
    // The customer only selects remittances; its text is kept.
    ui->txtCodiceCliente->setEnabled(o == OperazioneEmissione::Rimesse);
}

// Checks the bank and branch pair against the archive and shows its description. An empty branch
// clears the bank too, so no half pair remains after this check. An unknown pair returns false and
// sends the user to the bank code, since either half may be the wrong one.
bool frmEmissioneEffetti::validaAgenzia()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString agenzia = cinqueCifreEmissione(ui->txtCodiceAgenzia->text());
    if (agenzia.isEmpty()) {
        ui->txtCodiceBanca->clear();
        ui->txtCodiceAgenzia->clear();
        ui->txtDescrizioneBanca->clear();
        return true;
    }
    ui->txtCodiceAgenzia->setText(agenzia);
    QString des, abi, cab;
    clsDistinteEffetti store(dbEmissione());
    if (!store.LocalizzaDatiBancaAzienda(cinqueCifreEmissione(ui->txtCodiceBanca->text()), agenzia, des, abi, cab)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE BANCA non in archivio."), QStringLiteral("DISTINTA EFFETTI - Codice banca"));
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceBanca->setEnabled(true);
        // Moving the focus is put off until the current event has been handled, so that the focus
        // change in progress does not undo it.
        QTimer::singleShot(0, this, [this] {
            ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(ui->txtCodiceBanca);
        });
        return false;
    }
    ui->txtDescrizioneBanca->setText(des.trimmed());
    return true;
}

// The flag is put back to its earlier value, not simply to false, so a search already under way
// stays marked. It must be restored before validaAgenzia is called, which would otherwise return
// without looking up the description.
void frmEmissioneEffetti::cercaBanca()
{
    const QString cerca = cinqueCifreEmissione(ui->txtCodiceBanca->text());
    auto &s = Sessione::corrente();
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    ui->txtCodiceBanca->setText(QStringLiteral("-D"));
    const QString r = OggettoRicerca().F4Banche(cerca, dbEmissione().parametri(), QStringLiteral("A"));
    s.consegna.RicercaInCorso = prima;
    activateWindow();
    // The result carries the bank in its first five characters and the branch from the seventh:
    // "01234-56789" gives "01234" and "56789". An empty result yields two empty codes, and the
    // fields are left cleared.
    ui->txtCodiceBanca->setText(r.left(5).trimmed());
    ui->txtCodiceAgenzia->setText(r.mid(6, 5).trimmed());
    if (ui->txtCodiceBanca->text().isEmpty()) {
        ui->txtCodiceAgenzia->clear();
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
        return;
    }
    (void) validaAgenzia();
    m_campi->accettaValori();
    ui->txtCodiceAgenzia->setFocus(Qt::OtherFocusReason);
}

void frmEmissioneEffetti::cercaCliente()
{
    // The call queued by validaCliente can arrive after the operation has changed and the field
    // has been disabled.
    if (!ui->txtCodiceCliente->isEnabled())
        return;
    ApriRicercaDaCampo(
        ui->txtCodiceCliente,
        [](clsRicerca &r, const QString &t) { return r.F4CliFor(t, dbEmissione().parametri(), QStringLiteral("C")); },
        [this] { (void) validaCliente(); });
    activateWindow();
}

// Digits are formatted but not looked up, so an unknown code passes here. Other text is taken as a
// search key. The code picked in the search comes back through this same method and is formatted
// like a typed one.
bool frmEmissioneEffetti::validaCliente()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtCodiceCliente->text().trimmed();
    if (t.isEmpty()) {
        ui->txtCodiceCliente->clear();
        return true;
    }
    if (ContieneNonCifre(t)) {
        // Queued so that the search window opens after the validation has returned, not inside it.
        QTimer::singleShot(0, this, [this] { cercaCliente(); });
        return true;
    }
    ui->txtCodiceCliente->setText(FormattaCodice6CifreTesto(t));
    return true;
}

void frmEmissioneEffetti::Elabora()
{
    if (!ui->txtDataEmissione->data().isValid()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), QStringLiteral("EMISSIONE EFFETTI - Comando stampa"));
        ui->txtDataEmissione->setFocus(Qt::OtherFocusReason);
        return;
    }
    SelezioneEmissione s;
    s.operazione = operazione();
    s.emissione = ui->txtDataEmissione->data();
    // The bank restricts the selection only when a branch is present; a bank alone leaves both
    // codes unset.
    if (!ui->txtCodiceAgenzia->text().trimmed().isEmpty()) {
        s.banca = cinqueCifreEmissione(ui->txtCodiceBanca->text());
        s.agenzia = cinqueCifreEmissione(ui->txtCodiceAgenzia->text());
    }
    // The disabled customer field keeps its text, so it must be read only for remittances;
    // otherwise a leftover code would enter another operation.
    if (s.operazione == OperazioneEmissione::Rimesse)
        s.cliente = ui->txtCodiceCliente->text().trimmed();
    // An empty box gives 0, which is always the case for Riba.
    s.massimo = ui->txtMaxEffetti->text().trimmed().toInt();
    const bool definitiva = ui->cmbTipoStampa->currentIndex() == 1;
    const auto mostra = [this](const QString &t) { stato(t); };
    if (s.operazione == OperazioneEmissione::Riba) {
        EmissioneEffetti::OpzioniRiba o;
        o.ib = ui->chkFormInternetBanking->isChecked();
        o.senzaSeparatori = ui->chkSenzaSeparatori->isChecked();
        o.definitiva = definitiva;
        QStringList scritti;
        // The engine asks for a choice through this callback, giving the bank and the list number,
        // and frmRIBA opens over this window. The names of what was written come back in scritti.
        const bool fatto = m_motore.generaRiba(
            s,
            o,
            [this](const QString &banca, qint32 distinta) { return frmRIBA::scegli(banca, distinta, this); },
            &scritti,
            mostra);
        // The closing message is for definitive runs that wrote something. The wait cursor is
        // taken off first, so it does not stay over the message.
        if (fatto && definitiva && !scritti.isEmpty()) {
            avvisi().cursoreAttesa(false);
            mostraInformazione(EmissioneEffetti::MessaggioFineRiba(m_motore.effettiRiba(), scritti), windowTitle());
        }
    } else {
        (void) m_motore.stampa(s, definitiva, this, mostra);
    }
    avvisi().cursoreAttesa(false);
    // Counted again after every run, trial or definitive, whatever its outcome.
    Quantità_effetti();
    Quantità_RD();
}

// QDialog passes here on acceptance and on rejection alike, so the choices are kept even when the
// user leaves without printing. A failed write is ignored and does not hold the window open.
void frmEmissioneEffetti::done(int r)
{
    (void) ScriviRiferimento(dbEmissione(), SceltaOperazione, QString::number(int(operazione())));
    (void) ScriviRiferimento(dbEmissione(),
                             SceltaSenzaSeparatori,
                             ui->chkSenzaSeparatori->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    (void) ScriviRiferimento(dbEmissione(),
                             SceltaInternetBanking,
                             ui->chkFormInternetBanking->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    stato(QStringLiteral("Pronto"));
    DialogoElabora::done(r);
}
