/*
 * Edits one work-cycle sheet: header fields, plus a grid of phases kept in m_righe. The base
 * window handles the key and the bound fields, while this class shows and reads the fixed cost,
 * the economic lot and the phases. A phase is typed in the entry fields, checked by validaCentro
 * and validaLavorazione, turned into a Fase by faseInserimento and put in the grid by inserisci or
 * varia; copia brings a row back for editing. Nothing reaches the database until Salva_Record
 * passes the header and all the phases to the engine together.
 */
#include "production/frmSchedeLavorazione.h"
#include "ui_frmSchedeLavorazione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/CentriLavoro.h"
#include "production/ui/StrumentiProduzione.h"

namespace {

using Fase = SchedeLavorazione::Fase;

// The order of these seven texts is the order of the grid columns declared in the constructor.
// copia also picks cost and quantity by position, 5 and 6, so a column added or moved here must be
// changed in all three places.
QStringList testiFase(const Fase &f)
{
    const auto &a = Sessione::corrente().azienda;
    return {f.centro,
            f.descrizioneCentro,
            f.unita,
            f.idLavorazione,
            f.descrizioneLavorazione,
            FormattaNumero(f.costo, a.DecimaliPrezziValutaConto),
            FormattaNumero(f.quantita, a.DecimaliQuantita)};
}

// One format for the lot, with three decimals, used both when a record is shown and when the user
// leaves the field.
QString testoLotto(double n)
{
    return FormattaNumero(n, 3);
}

} // namespace

// The base receives a SchedeLavorazione as its engine, which is what makes the cast in schede()
// valid. The column list must stay in step with testiFase.
frmSchedeLavorazione::frmSchedeLavorazione(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmSchedeLavorazione"),
                        QStringLiteral("Scheda di lavorazione"),
                        std::make_unique<SchedeLavorazione>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmSchedeLavorazione>())
    , m_righe({{QStringLiteral("Cod.Centro"), 60, sinistra},
               {QStringLiteral("Descrizione"), 127, sinistra},
               {QStringLiteral("UM"), 33, centrato},
               {QStringLiteral("T.L."), 50, sinistra},
               {QStringLiteral("Des. Tipo Lav."), 133, sinistra},
               {QStringLiteral("Costo Lav."), 97, destra},
               {QStringLiteral("Quantità Lav."), 97, destra}},
              testiFase)
{
    ui->setupUi(contenuto());
    // The grid exists only after setupUi, so m_righe, built earlier in the initialiser list, is
    // attached to it here, before Azzera_Campi empties the rows.
    m_righe.collega(ui->vsMovimenti);
    schede().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodLavorazione, ui->lblCod);
    dichiaraDescrizione(ui->txtDesLavorazione, ui->lblDes);
    comandoFinestra(QStringLiteral("mnuSchedeLavorazione"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Lavorazioni(t, dbAzienda().parametri()); }, fatto);
    });
    lega(ui->txtDesLavorazione, QStringLiteral("Descrizione Scheda"));
    lega(ui->txtDescrizioneAggiuntiva, QStringLiteral("Descrizione aggiuntiva"));
    senzaAnteprimaTasti(ui->txtDescrizioneAggiuntiva);
    lega(ui->txtDataCreazione, QStringLiteral("Data creazione"));
    lega(ui->txtDataInizioValidità, QStringLiteral("Inizio validità"));
    lega(ui->txtDataFineValidità, QStringLiteral("Fine validità"));
    // Double columns: shown and read by the window, not as the binder shows amounts.
    ui->txtCostoFisso->setDecimali(Sessione::corrente().azienda.DecimaliImporti);
    ui->txtCostoFisso->setMaxLength(15);
    campi().aggiungi(ui->txtCostoFisso, GestoreCampi::Aspetto::Proprio);
    osserva(ui->txtCostoFisso);
    campi().aggiungi(ui->txtLottoEconomico, GestoreCampi::Aspetto::Decimali3);
    // Leaving the field rewrites what was typed as a number with three decimals; an empty field
    // becomes zero in the same format.
    campi().allUscita(ui->txtLottoEconomico, [this] {
        ui->txtLottoEconomico->setText(testoLotto(NumNullToZero(ui->txtLottoEconomico->text())));
    });
    osserva(ui->txtLottoEconomico);
    // Proposes today's date on entry only when the field holds no valid date, so a stored creation
    // date is kept.
    campi().alFocus(ui->txtDataCreazione, [this] {
        if (!ui->txtDataCreazione->data().isValid())
            ui->txtDataCreazione->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });

    ui->txtQuantitàLavorazione->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    ui->txtQuantitàLavorazione->setMaxLength(15);
    campi().aggiungi(ui->txtQuantitàLavorazione, GestoreCampi::Aspetto::Proprio);
    campi().aggiungi(ui->txtCodCentro);
    campi().aggiungi(ui->txtIDLavorazione);
    campi().validazione(ui->txtCodCentro, [this] { return validaCentro(); });
    campi().validazione(ui->txtIDLavorazione, [this] { return validaLavorazione(); });
    suTasto(ui->txtCodCentro, Qt::Key_F4, [this] { f4Centro(); });
    suTasto(ui->txtCodCentro, Qt::Key_F3, [this] { f3Centro(); });
    suTasto(ui->txtIDLavorazione, Qt::Key_F4, [this] { f4Lavorazione(); });
    CollegaEtichettaF4(ui->lblCodCentro, ui->txtCodCentro);
    CollegaEtichettaF4(ui->lblIDLavorazione, ui->txtIDLavorazione);
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisci(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { varia(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancella(); });
    // Double click and Enter on a grid row do the same thing: copy the phase into the entry
    // fields.
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int riga) { copia(riga); });
    invioSuGriglia(ui->vsMovimenti, [this](int riga) { copia(riga); });
    // Runs last because it needs the grid attached and the fields set up; it also leaves the new
    // window marked as unchanged.
    Azzera_Campi();
}

frmSchedeLavorazione::~frmSchedeLavorazione() = default;

// The engine is held by the base under its general type; the cast relies on the constructor having
// passed a SchedeLavorazione.
SchedeLavorazione &frmSchedeLavorazione::schede() const
{
    return static_cast<SchedeLavorazione &>(motore());
}

// The key and the first data field tell what to type through their own status texts.
QString frmSchedeLavorazione::testoStatoChiave() const
{
    return ui->txtCodLavorazione->statusTip();
}

QString frmSchedeLavorazione::testoStatoDescrizione() const
{
    return ui->txtDesLavorazione->statusTip();
}

void frmSchedeLavorazione::Stampa()
{
    (void) ApriStampaModale(QStringLiteral("frmStamLavoraz"));
}

// The base clears its own fields first, then the ones this class manages. azzeraVariato stays at
// the end, after the clears that touch the watched cost and lot fields, so an emptied window does
// not count as edited.
void frmSchedeLavorazione::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtCostoFisso->setText(QString());
    ui->txtLottoEconomico->clear();
    m_righe.svuota();
    Azzera_Campi_Inserimento();
    azzeraVariato();
}

// Empties only the phase being typed; the header and the grid rows stay. The quantity is left
// blank, not zero, and faseInserimento reads blank as 0.
void frmSchedeLavorazione::Azzera_Campi_Inserimento()
{
    for (QLineEdit *e : {ui->txtCodCentro,
                         ui->txtDesCentro,
                         ui->txtUnitaMisura,
                         ui->txtIDLavorazione,
                         ui->txtDesIDLavorazione,
                         ui->txtCostoLavorazione})
        e->clear();
    ui->txtQuantitàLavorazione->setText(QString());
}

void frmSchedeLavorazione::nuovoRecord()
{
    azzeraVariato();
}

// Fills what the base does not show by itself. A missing or null cost or lot converts to 0. The
// phases come from the engine's last read, so that read must have happened before this call.
void frmSchedeLavorazione::mostraSpeciali(const QVariantMap &riga)
{
    ui->txtCostoFisso->setText(
        FormattaNumero(riga.value(QStringLiteral("Costo fisso")).toDouble(), ui->txtCostoFisso->Decimali()));
    ui->txtLottoEconomico->setText(testoLotto(riga.value(QStringLiteral("Lotto economico")).toDouble()));
    m_righe.imposta(schede().fasiLette());
}

// Normalises the code, then fills description and unit from the archive. An empty code is valid
// and clears the whole entry row, so the user can leave the field without choosing a centre; an
// unknown one is refused and stays selected for retyping.
bool frmSchedeLavorazione::validaCentro()
{
    // While a lookup is running the code may be incomplete, so it is accepted without a check or a
    // message.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodCentro;
    c->setText(c->text().trimmed().toUpper());
    if (c->text().isEmpty()) {
        Azzera_Campi_Inserimento();
        return true;
    }
    const auto centro = CentriLavoro::centro(dbAzienda(), c->text());
    if (!centro) {
        for (QLineEdit *e : {ui->txtDesCentro, ui->txtUnitaMisura, ui->txtIDLavorazione, ui->txtDesIDLavorazione})
            e->clear();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), didascalia());
        c->selectAll();
        return false;
    }
    ui->txtDesCentro->setText(centro->descrizioneCentro);
    ui->txtUnitaMisura->setText(centro->unita);
    return true;
}

// The operation is looked up together with the centre, so a code is accepted only if it exists for
// the centre now in txtCodCentro. A match supplies both the description and the unit cost shown in
// the entry row.
bool frmSchedeLavorazione::validaLavorazione()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtIDLavorazione;
    c->setText(c->text().trimmed().toUpper());
    if (c->text().isEmpty()) {
        ui->txtCostoLavorazione->clear();
        return true;
    }
    const auto op = CentriLavoro::lavorazione(dbAzienda(), ui->txtCodCentro->text(), c->text());
    if (!op) {
        ui->txtDesIDLavorazione->clear();
        ui->txtCostoLavorazione->clear();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Non in archivio."), didascalia());
        c->selectAll();
        return false;
    }
    ui->txtDesIDLavorazione->setText(op->tipo);
    ui->txtCostoLavorazione->setText(FormattaNumero(op->costo, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
    return true;
}

void frmSchedeLavorazione::f4Centro()
{
    LostFocus_Campo(ui->txtCodCentro);
    // The last function runs when the lookup is done: it brings this window forward, returns to
    // the centre field, then moves on to the operation, the next value to type.
    ApriRicercaDaCampo(
        ui->txtCodCentro,
        [](clsRicerca &r, const QString &t) { return r.F4Centri(t, dbAzienda().parametri(), QString()); },
        [this] {
            window()->activateWindow();
            ui->txtCodCentro->setFocus(Qt::OtherFocusReason);
            campi().spostaFocus(ui->txtIDLavorazione);
        });
}

void frmSchedeLavorazione::f4Lavorazione()
{
    // Copied into a local that the lookup function captures by value, so it does not depend on
    // this method still running. The text typed in the operation field is ignored: the list shows
    // the operations of the centre.
    const QString centro = ui->txtCodCentro->text().trimmed();
    LostFocus_Campo(ui->txtIDLavorazione);
    ApriRicercaDaCampo(
        ui->txtIDLavorazione,
        // The operations of the phase's centre: the lookup's kind "T" takes the centre as its text.
        [centro](clsRicerca &r, const QString &) {
            return r.F4Centri(centro, dbAzienda().parametri(), QStringLiteral("T"));
        },
        [this] {
            window()->activateWindow();
            ui->txtIDLavorazione->setFocus(Qt::OtherFocusReason);
            campi().spostaFocus(ui->txtQuantitàLavorazione);
        });
}

void frmSchedeLavorazione::f3Centro()
{
    (void) ApriFinestraCollegata(QStringLiteral("frmCentriLavoro"),
                                 this,
                                 ui->txtCodCentro,
                                 QStringLiteral("txtDesCentro"),
                                 QStringLiteral("txtCodCentro"));
}

// Builds a phase from the entry fields, or warns at the first missing code and returns nothing.
// Only the two codes are required. Descriptions, unit and cost are taken as the validators or
// copia left them, so callers validate the active field first.
std::optional<Fase> frmSchedeLavorazione::faseInserimento()
{
    if (ui->txtCodCentro->text().trimmed().isEmpty()) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), didascalia(), ui->txtCodCentro);
        return std::nullopt;
    }
    if (ui->txtIDLavorazione->text().trimmed().isEmpty()) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), didascalia(), ui->txtIDLavorazione);
        return std::nullopt;
    }
    return Fase{ui->txtCodCentro->text().trimmed().toUpper(),
                ui->txtDesCentro->text(),
                ui->txtUnitaMisura->text(),
                ui->txtIDLavorazione->text().trimmed().toUpper(),
                ui->txtDesIDLavorazione->text(),
                NumNullToZero(ui->txtCostoLavorazione->text()),
                // An empty quantity is stored as 0.
                NumNullToZero(ui->txtQuantitàLavorazione->Text())};
}

void frmSchedeLavorazione::inserisci()
{
    // The field still being edited may not have been validated yet; without this the row could
    // take the description or cost of an earlier code.
    if (!campi().validaCampoAttivo())
        return;
    const auto f = faseInserimento();
    if (!f)
        return;
    m_righe.inserisci(*f);
    Azzera_Campi_Inserimento();
    ui->txtCodCentro->setFocus(Qt::OtherFocusReason);
    segnaVariato();
}

void frmSchedeLavorazione::varia()
{
    if (!campi().validaCampoAttivo())
        return;
    // Checked before the entry fields are read, so with no row selected the user hears only a beep
    // and gets no message about missing codes.
    if (m_righe.selezionata() < 0) {
        avvisi().beep();
        return;
    }
    const auto f = faseInserimento();
    // If the phase is incomplete or the row is not replaced, the typed values stay in place and
    // the sheet is not marked as changed.
    if (!f || !m_righe.sostituisci(*f))
        return;
    Azzera_Campi_Inserimento();
    ui->txtCodCentro->setFocus(Qt::OtherFocusReason);
    segnaVariato();
}

void frmSchedeLavorazione::cancella()
{
    // The sheet counts as changed only if a row was really removed.
    if (m_righe.cancella())
        segnaVariato();
}

// Loads a grid row into the entry fields without changing the grid; varia or inserisci then
// decides whether it replaces a row or becomes a new one.
void frmSchedeLavorazione::copia(int riga)
{
    const auto f = m_righe.daCopiare(riga);
    if (!f) {
        avvisi().beep();
        return;
    }
    const QStringList t = testiFase(*f);
    ui->txtCodCentro->setText(f->centro);
    ui->txtDesCentro->setText(f->descrizioneCentro);
    ui->txtUnitaMisura->setText(f->unita);
    ui->txtIDLavorazione->setText(f->idLavorazione);
    ui->txtDesIDLavorazione->setText(f->descrizioneLavorazione);
    // Cost and quantity reuse the grid's own texts, at positions 5 and 6 of testiFase. The cost is
    // therefore the one stored in the phase, not the centre's current one.
    ui->txtCostoLavorazione->setText(t.at(5));
    ui->txtQuantitàLavorazione->setText(t.at(6));
    // These codes were set by the program and not typed, so they are accepted as they are, next to
    // the stored descriptions and cost.
    campi().accetta(ui->txtCodCentro);
    campi().accetta(ui->txtIDLavorazione);
    ui->txtCodCentro->setFocus(Qt::OtherFocusReason);
}

// An empty key fails without a message from here. With a key, at least one phase is needed: zero
// rows give the warning and put the cursor on the centre code, where a phase begins.
bool frmSchedeLavorazione::verificaObbligatori()
{
    if (chiave().isEmpty())
        return false;
    if (m_righe.conta() > 0)
        return true;
    AvvisoRiga(QStringLiteral("Inserire almeno un rigo nella tabella."), didascalia(), ui->txtCodCentro);
    return false;
}

bool frmSchedeLavorazione::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    SchedeLavorazione::Scheda s;
    s.descrizione = ui->txtDesLavorazione->text();
    s.descrizioneAggiuntiva = ui->txtDescrizioneAggiuntiva->toPlainText();
    s.creazione = ui->txtDataCreazione->data();
    s.inizio = ui->txtDataInizioValidità->data();
    s.fine = ui->txtDataFineValidità->data();
    s.costoFisso = NumNullToZero(ui->txtCostoFisso->Text());
    s.lottoEconomico = NumNullToZero(ui->txtLottoEconomico->text());
    // The complete list of phases goes with the header. A phase still in the entry fields is not
    // part of it until inserisci or varia has put it in the grid.
    s.fasi = m_righe.righe();
    // Any outcome other than Salvato leaves the changed mark set, so the window still knows it
    // holds unsaved edits.
    if (schede().salvaScheda(k, s, token()) != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // Once saved, the sheet exists in the archive and can be deleted, which was not so for a new
    // one.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}
