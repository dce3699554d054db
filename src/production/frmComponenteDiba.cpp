/*
 * Edits one component row of a bill in a dialog. The opener names the bill through setCodiceDiba,
 * which also proposes the next row number; for a stored row it then calls setRigoDiba and
 * Localizza_Record. That order matters, since setCodiceDiba overwrites the row number and resets
 * m_caricata, the flag that later decides between update and insert. Ok checks the required
 * fields, Salva_Record passes the row to m_motore, and the opener is told by method name to
 * rebuild its tree.
 */
#include "production/frmComponenteDiba.h"
#include "ui_frmComponenteDiba.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/DistinteBasi.h"
#include "production/ui/StrumentiProduzione.h"

#include <QKeyEvent>
#include <QMetaObject>

frmComponenteDiba::frmComponenteDiba(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmComponenteDiba>())
    , m_motore(dbAzienda())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmComponenteDiba"));
    // The dialog deletes itself once closed, so it has to be created with new, and a plain pointer
    // kept by the opener dangles after close().
    setAttribute(Qt::WA_DeleteOnClose);
    ui->txtQuantità->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    ui->txtQuantità->setMaxLength(15);
    m_campi->aggiungi(ui->txtCodComponente, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCodComponente, [this] { return validaComponente(); });
    CollegaF4(*m_campi, ui->txtCodComponente, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, dbAzienda().parametri());
    });
    CollegaEtichettaF4(ui->lblArticolo, ui->txtCodComponente);
    m_campi->aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtPercentualeRicarico, GestoreCampi::Aspetto::Decimali2);
    m_campi->validazione(ui->txtPercentualeRicarico, [this] { return validaRicarico(); });
    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbSfrido})
        m_campi->aggiungi(c);
    // True means the key has been dealt with here. F3 counts only without modifiers and with the
    // focus in the component code; for anything else false leaves the key to other handling.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F3 || e->modifiers() != Qt::NoModifier || !ui->txtCodComponente->hasFocus())
            return false;
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaArticoli"));
        return true;
    });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        // A click can arrive while the field being edited still holds an unchecked value, so that
        // field is validated first and a refusal stops the save.
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, [this] { close(); });
    suInvio([this] { Ok(); });
    suEsc([this] { close(); });
    // The combos need their entries before Localizza_Record can select one by its code.
    Init_Combo();
    adjustSize();
    CentraForm(this);
}

frmComponenteDiba::~frmComponenteDiba() = default;

void frmComponenteDiba::Init_Combo()
{
    RiempiCombiRigaDistinta(ui->cmbTipoValorizzazione,
                            ui->cmbTipoScarico,
                            ui->cmbSfrido,
                            DistinteBasi(dbAzienda()).listini());
}

void frmComponenteDiba::setCodiceDiba(const QString &codice)
{
    // The code is trimmed and upper-cased, so " ab1 " becomes "AB1", the same form
    // validaComponente compares against.
    const QString k = codice.trimmed().toUpper();
    ui->txtCodiceDistinta->setText(k);
    ui->txtDescrizioneDistinta->setText(GetDescrizioneArticolo(dbAzienda(), k));
    ui->txtRigo->setText(QString::number(m_motore.prossimoNumero(k)));
    // Until Localizza_Record finds a row, a save is an insert.
    m_caricata = false;
}

// Only replaces the number shown; the row itself is read by Localizza_Record, which takes the
// number from this field.
void frmComponenteDiba::setRigoDiba(int numero)
{
    ui->txtRigo->setText(QString::number(numero));
}

// Returns false only when the engine reports an error. A row that is simply not there gives true
// and leaves m_caricata as it was, so after setCodiceDiba the next save inserts.
bool frmComponenteDiba::Localizza_Record()
{
    // Taken once and then kept, so that the later save uses the same stamp as this read.
    if (!tokenFinestra)
        tokenFinestra = NuovoTokenFinestra(dbAzienda());
    const auto r = m_motore.carica(ui->txtCodiceDistinta->text(), ui->txtRigo->text().toInt(), tokenFinestra);
    if (!r)
        return !m_motore.errore();
    m_caricata = true;
    ui->txtCodComponente->setText(r->componente);
    ui->txtDesComponente->setText(GetDescrizioneArticolo(dbAzienda(), r->componente.trimmed()));
    ui->txtUnitaMisura->setText(r->unita);
    ui->txtQuantità->setText(FormattaQuantita(r->quantita));
    ui->txtPercentualeRicarico->setText(FormattaNumero(r->ricarico, 2));
    // A kind no entry has (a list gone) leaves the entry shown.
    (void) SelezionaCodice(ui->cmbTipoValorizzazione, r->tipoValorizzazione);
    (void) SelezionaCodice(ui->cmbTipoScarico, r->tipoScarico);
    (void) SelezionaCodice(ui->cmbSfrido, r->sfrido);
    // Stays last, so that it covers every value filled in above.
    m_campi->accettaValori();
    return true;
}

// Checks the component code and, when it is found, fills in the description and unit of the item.
// True lets the code stand; false comes with a message and the text selected for retyping.
bool frmComponenteDiba::validaComponente()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodComponente;
    // This entry is let through without a lookup, and the description and unit stay as they are.
    if (c->text().trimmed() == QLatin1String("-D"))
        return true;
    // The conversion works on the field itself, so the text is read only afterwards.
    ConvertiBarcodeCampo(c);
    const QString k = c->text().trimmed().toUpper();
    // Catches only a bill that names itself directly. A loop through other bills is found at the
    // save, which answers with Esito::Ciclo.
    if (!k.isEmpty() && k == ui->txtCodiceDistinta->text().trimmed().toUpper()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile inserire come componente una variante della stessa distinta!"),
                     windowTitle() + QStringLiteral(" - Codice componente"));
        c->selectAll();
        return false;
    }
    // An empty code may be left behind while editing; Ok is what refuses it.
    if (k.isEmpty()) {
        ui->txtDesComponente->clear();
        ui->txtUnitaMisura->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const auto a = DistinteBasi(dbAzienda()).articolo(k);
    avvisi().cursoreAttesa(false);
    if (!a) {
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Codice articolo non in archivio.\nPremi [F4] per l'elenco degli articoli caricati ..."),
                     QStringLiteral("DISTINTE BASI - Codice componente"));
        c->selectAll();
        return false;
    }
    c->setText(k);
    ui->txtDesComponente->setText(a->descrizione);
    ui->txtUnitaMisura->setText(a->unita);
    return true;
}

// Accepts 0 to 500 inclusive: 500 passes, while 501 and -1 are refused with a message. The range
// is tested before errore is returned, so an error flagged on a value within the range is refused
// without the message shown here.
bool frmComponenteDiba::validaRicarico()
{
    QLineEdit *campo = ui->txtPercentualeRicarico;
    QString t = campo->text();
    bool errore = false;
    VerificaPercentuale(t, errore);
    campo->setText(t);
    const double v = NumNullToZero(t);
    if (v > 500 || v < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), QStringLiteral("DISTINTE BASI - Percentuale ricarico "));
        campo->selectAll();
        return false;
    }
    return !errore;
}

void frmComponenteDiba::Ok()
{
    if (ui->txtCodComponente->text().trimmed().isEmpty()) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), windowTitle(), ui->txtCodComponente);
        return;
    }
    // Zero and negative quantities are treated like a missing one.
    if (NumNullToZero(ui->txtQuantità->Text()) <= 0) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), windowTitle(), ui->txtQuantità);
        return;
    }
    // After a refused save the dialog stays open with the typed values, so they can be corrected.
    if (!Salva_Record())
        return;
    // FormPadre is a QPointer and turns null if the opener is destroyed first. The method is found
    // by its name at run time, so renaming it in the opener breaks this call without a compile
    // error.
    if (FormPadre)
        QMetaObject::invokeMethod(FormPadre, "RicalcolaStrutturaDiba");
    close();
}

bool frmComponenteDiba::Salva_Record()
{
    if (!tokenFinestra)
        tokenFinestra = NuovoTokenFinestra(dbAzienda());
    ComponenteDiba::Riga r;
    r.distinta = ui->txtCodiceDistinta->text();
    r.numero = ui->txtRigo->text().toInt();
    r.componente = ui->txtCodComponente->text().trimmed().toUpper();
    r.unita = ui->txtUnitaMisura->text();
    r.quantita = NumNullToZero(ui->txtQuantità->Text());
    r.ricarico = NumNullToZero(ui->txtPercentualeRicarico->text());
    r.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    r.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    r.sfrido = ui->cmbSfrido->currentData().toString();
    QString ciclo;
    avvisi().cursoreAttesa(true);
    // The same row and stamp go either way; ciclo is filled for the message shown in the Ciclo
    // case.
    const auto esito = m_caricata ? m_motore.modifica(r, tokenFinestra, &ciclo)
                                  : m_motore.aggiungi(r, tokenFinestra, &ciclo);
    avvisi().cursoreAttesa(false);
    switch (esito) {
    case ComponenteDiba::Esito::Salvato:
        // Shows the number r holds after the call, which for a new row replaces the one proposed
        // by setCodiceDiba.
        ui->txtRigo->setText(QString::number(r.numero));
        return true;
    case ComponenteDiba::Esito::Ciclo:
        AvvisoRiga(DistinteBasi::messaggioCiclo(ciclo), windowTitle(), ui->txtCodComponente);
        return false;
    // The only refusal that shows no message here.
    case ComponenteDiba::Esito::Rinunciato:
        return false;
    case ComponenteDiba::Esito::Errore:
        break;
    }
    erroreNonGestito(dbAzienda().ultimoErrore(), windowTitle());
    return false;
}

// Runs however the dialog goes away, by Ok, Annulla or Esc, so the opener gets its row buttons
// back in each case.
void frmComponenteDiba::hideEvent(QHideEvent *e)
{
    if (FormPadre)
        QMetaObject::invokeMethod(FormPadre, "abilitaComponenti");
    DialogoBase::hideEvent(e);
}
