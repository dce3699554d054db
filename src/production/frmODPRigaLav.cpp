/*
 * Edits one operation row, made of a work centre, an operation belonging to that centre, a
 * quantity and a total cost. The centre comes first: it decides what the operation search offers
 * and which operation codes are accepted. Leaving a code field refuses an unknown code but lets an
 * empty one through; Ok then requires both codes and checks them again. As the row is read back
 * from the fields, the texts filled in by the field checks are the ones riga returns.
 */
#include "production/frmODPRigaLav.h"
#include "ui_frmODPRigaLav.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/CentriLavoro.h"
#include "production/ui/StrumentiProduzione.h"
#include "rules/DistinteBase.h"

#include <QAction>
#include <QKeyEvent>

frmODPRigaLav::frmODPRigaLav(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmODPRigaLav>())
{
    ui->setupUi(this);
    const auto &azienda = Sessione::corrente().azienda;
    ui->txtQuantità->setDecimali(azienda.DecimaliQuantita);
    ui->txtCostoTotale->setDecimali(azienda.DecimaliPrezziValutaConto);
    ui->txtCostoUnitario->setDecimali(azienda.DecimaliPrezziValutaConto);
    m_campi->aggiungi(ui->txtCodCentro);
    m_campi->aggiungi(ui->txtIDLavorazione);
    m_campi->aggiungi(ui->txtUnitaMisura);
    m_campi->aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtCostoTotale, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtCodCentro, [this] { return txtcodcentro_Validate(); });
    m_campi->validazione(ui->txtIDLavorazione, [this] { return txtIDLavorazione_Validate(); });
    // The unit cost depends on these two fields alone, so it is recomputed when either is left.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtQuantità, ui->txtCostoTotale})
        m_campi->allUscita(w, [this] { AggiornaCostoUnitario(); });
    CollegaF4(*m_campi, ui->txtCodCentro, [](clsRicerca &r, const QString &t) {
        return r.F4Centri(t, dbAzienda().parametri(), QString());
    });
    // What was typed in the operation field is ignored: the search starts from the centre code. It
    // is read when the search opens, so a centre changed in the meantime counts.
    CollegaF4(*m_campi, ui->txtIDLavorazione, [this](clsRicerca &r, const QString &) {
        return r.F4Centri(ui->txtCodCentro->text().trimmed(), dbAzienda().parametri(), QStringLiteral("T"));
    });
    CollegaEtichettaF4(ui->lblCodCentro, ui->txtCodCentro);
    CollegaEtichettaF4(ui->lblIDLavorazione, ui->txtIDLavorazione);
    altriTasti([this](QKeyEvent *e) {
        // Only the centre field reacts to F3, and only without Shift; from the operation field the
        // key is not taken.
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier) && ui->txtCodCentro->hasFocus()) {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuCentriLavoro"));
            return true;
        }
        return false;
    });
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        // Field checks can refuse here, so Ok is reached from the menu only once the active field
        // has passed.
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuAnnulla, &QAction::triggered, this, &QDialog::reject);
    suInvio([this] { Ok(); });
    AggiornaCostoUnitario();
    adjustSize();
    CentraForm(this);
}

frmODPRigaLav::~frmODPRigaLav() = default;

// For a new row, with a negative index, only the order number is set and l is not read. An
// existing row's index counts from zero, so index 2 is shown as row 3.
void frmODPRigaLav::imposta(const QString &numeroODP, int riga, const LavorazioneODP &l)
{
    ui->txtNumeroODP->setText(numeroODP);
    if (riga >= 0) {
        const auto &azienda = Sessione::corrente().azienda;
        ui->txtRigo->setText(QString::number(riga + 1));
        ui->txtCodCentro->setText(l.centro);
        ui->txtDesCentro->setText(l.descrizioneCentro);
        ui->txtUnitaMisura->setText(l.unitaMisura);
        ui->txtIDLavorazione->setText(l.idLavorazione);
        // The row's operation type is shown as the description next to the code, and riga reads it
        // back from this same field.
        ui->txtDesIDLavorazione->setText(l.tipoLavorazione);
        ui->txtQuantità->setText(FormattaNumero(l.quantita, azienda.DecimaliQuantita));
        ui->txtCostoTotale->setText(FormattaNumero(l.costo, azienda.DecimaliPrezziValutaConto));
        m_campi->accettaValori();
    }
    // Runs for new rows as well, and is needed after loading because setting the texts does not
    // count as leaving the fields.
    AggiornaCostoUnitario();
}

LavorazioneODP frmODPRigaLav::riga() const
{
    LavorazioneODP l;
    l.centro = ui->txtCodCentro->text().trimmed();
    l.descrizioneCentro = ui->txtDesCentro->text();
    l.unitaMisura = ui->txtUnitaMisura->text();
    l.idLavorazione = ui->txtIDLavorazione->text().trimmed();
    l.tipoLavorazione = ui->txtDesIDLavorazione->text();
    l.quantita = NumNullToZero(ui->txtQuantità->Text());
    l.costo = NumNullToZero(ui->txtCostoTotale->Text());
    return l;
}

// A total of 90 for a quantity of 1.5 shows 60; a zero quantity shows 0 rather than dividing. The
// result is only displayed, since riga returns the total.
void frmODPRigaLav::AggiornaCostoUnitario()
{
    const double q = NumNullToZero(ui->txtQuantità->Text());
    const double c = NumNullToZero(ui->txtCostoTotale->Text());
    ui->txtCostoUnitario->setText(
        FormattaNumero(q != 0 ? c / q : 0, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
}

bool frmODPRigaLav::txtcodcentro_Validate()
{
    // During a search the field is neither changed nor refused, so the search can open on a
    // partial code.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // The capitals are written back to the field, so the lookup here, the check in Ok and the
    // returned row all use the same form.
    ui->txtCodCentro->setText(ui->txtCodCentro->text().toUpper());
    const QString k = ui->txtCodCentro->text().trimmed();
    // The operation is cleared along with the centre's own texts, because it has meaning only
    // within a centre.
    const auto svuota = [this] {
        ui->txtDesCentro->clear();
        ui->txtUnitaMisura->clear();
        ui->txtIDLavorazione->clear();
        ui->txtDesIDLavorazione->clear();
    };
    if (k.isEmpty()) {
        svuota();
        return true;
    }
    const auto c = CentriLavoro::centro(dbAzienda(), k);
    if (!c) {
        // Clearing before the warning keeps the former centre's description, unit and operation
        // from standing beside a code that was not found. The code itself stays for correction.
        svuota();
        AvvisoRiga(QStringLiteral("Codice non in archivio."), windowTitle(), ui->txtCodCentro);
        return false;
    }
    // Only the centre's texts are replaced: an operation already entered stays, and Ok checks that
    // it exists under the new centre.
    ui->txtDesCentro->setText(c->descrizioneCentro);
    ui->txtUnitaMisura->setText(c->unita);
    return true;
}

bool frmODPRigaLav::txtIDLavorazione_Validate()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    ui->txtIDLavorazione->setText(ui->txtIDLavorazione->text().toUpper());
    const QString id = ui->txtIDLavorazione->text().trimmed();
    if (id.isEmpty())
        return true;
    // The lookup takes centre and operation together, so a code known in one centre can be refused
    // in another.
    const auto l = CentriLavoro::lavorazione(dbAzienda(), ui->txtCodCentro->text().trimmed(), id);
    if (!l) {
        ui->txtDesIDLavorazione->clear();
        AvvisoRiga(QStringLiteral("Non in archivio."), windowTitle(), ui->txtIDLavorazione);
        return false;
    }
    ui->txtDesIDLavorazione->setText(l->tipo);
    return true;
}

bool frmODPRigaLav::Verifica_campi_obbligatori()
{
    const QString centro = ui->txtCodCentro->text().trimmed();
    const QString id = ui->txtIDLavorazione->text().trimmed();
    // Always returns false, so each check below can warn and leave in a single statement.
    const auto rifiuta = [this](const QString &testo, QLineEdit *campo) {
        AvvisoRiga(testo, windowTitle(), campo);
        return false;
    };
    // The order matters: the operation is looked up within the centre, so the centre is settled
    // first. The first failure ends the checks, giving one warning at a time.
    if (centro.isEmpty())
        return rifiuta(QStringLiteral("Il codice centro è un campo obbligatorio."), ui->txtCodCentro);
    // The archive is asked again because the field checks let empty codes through and pass
    // everything during a search.
    if (!EsisteCentroLavoro(dbAzienda(), centro))
        return rifiuta(QStringLiteral("Codice centro inesistente."), ui->txtCodCentro);
    if (id.isEmpty())
        return rifiuta(QStringLiteral("Il tipo di lavorazione è un campo obbligatorio."), ui->txtIDLavorazione);
    if (!EsisteLavorazioneCentro(dbAzienda(), centro, id))
        return rifiuta(QStringLiteral("Codice lavorazione inesistente."), ui->txtIDLavorazione);
    return true;
}

void frmODPRigaLav::Ok()
{
    // The dialog closes as accepted only with a valid pair of codes; quantity and cost are not
    // checked, so zero is allowed.
    if (!Verifica_campi_obbligatori())
        return;
    accept();
}
