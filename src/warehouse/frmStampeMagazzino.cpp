/*
 * Serves four warehouse analysis prints from one window, choosing the kind by the text of the
 * StampaRichiesta property. On the first show, mostraTipo() leaves visible only the frame of
 * options for that kind; the filters for items, group, supplier, line and deposit are common to
 * all. Stampa() checks the required input, generates the analysis data under the station id, adds
 * the production order commitments for the stock level kind, and then prints. Group and subgroup
 * depend on each other: the subgroup is checked under the group in its field, so the group has to
 * be set first.
 */
#include "warehouse/frmStampeMagazzino.h"
#include "ui_frmStampeMagazzino.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolBar>

namespace {

DatabaseAzienda &dbAnalisi()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampeMagazzino::frmStampeMagazzino(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampeMagazzino>())
    , m_motore(dbAnalisi())
{
    ui->setupUi(this);
    preparaStampa();
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    registraStrumenti(this,
                      {strumentoPerNome(m_barra, QStringLiteral("mnuStampa")),
                       strumentoPerNome(m_barra, QStringLiteral("mnuEsci"))});
    using A = GestoreCampi::Aspetto;
    const auto parametri = [] { return dbAnalisi().parametri(); };

    CampoCodice fornitore;
    fornitore.cifre = true;
    fornitore.formatta = [](const QString &t) { return FormattaCodice6CifreTesto(t); };
    fornitore.descrivi = [](const QString &k) {
        // The counterpart kind is fixed to "F" in the check, the description and the search below,
        // and the three must agree, or a code picked in the search could fail its own check.
        return EsisteCliFor(dbAnalisi(), k, QStringLiteral("F"))
                   ? std::optional<QString>(GetRagioneSocialeCliFor(dbAnalisi(), k, QStringLiteral("F")))
                   : std::nullopt;
    };
    fornitore.messaggio = QStringLiteral("Codice fornitore non in archivio.");
    fornitore.cerca = RicercaCodice(
        [parametri](const QString &t) { return OggettoRicerca().F4CliFor(t, parametri(), QStringLiteral("F")); });
    fornitore.descrizione = ui->txtRagioneSocialeFornitore;
    fornitore.etichetta = ui->lblFornitore;
    codiceArchivio(ui->txtCodiceFornitore, fornitore);

    codiceArchivio(ui->txtDeposito, CampoDeposito(ui->txtDesDeposito, ui->lblDeposito));

    IntervalloArticoli articoli = IntervalloArticoliDi(*ui);
    // The defaults of the item range are adjusted before it is connected: no label for the "to"
    // end and no beep.
    articoli.aEtichetta = nullptr;
    articoli.beep = false;
    CollegaIntervalloArticoli(*m_campi, articoli, this);
    for (QLineEdit *g : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo}) {
        m_campi->aggiungi(g, A::Campo);
        // Normalised on leaving the field as well as in the validators, which cercaGruppo() also
        // calls directly.
        m_campi->allUscita(g, [g] { g->setText(g->text().trimmed().toUpper()); });
    }
    m_campi->validazione(ui->txtCodiceGruppo, [this] { return validaGruppo(); });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] { return validaSottogruppo(); });
    m_campi->aggiungi(ui->txtCodLinea, A::Campo);
    m_campi->validazione(ui->txtCodLinea, [this] { return validaLinea(); });
    CollegaF4(*m_campi, ui->txtCodLinea, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Linee(t, parametri());
    });
    CollegaEtichettaF4(ui->lblLinea, ui->txtCodLinea);
    m_campi->aggiungi(ui->txtDataInvenduto, A::Proprio);
    m_campi->validazione(ui->txtDataInvenduto, [this] { return VerificaDataCampo(ui->txtDataInvenduto); });
    // The casts give the list a single element type; a braced list mixing widget classes could not
    // be deduced in a range-based for.
    for (QWidget *w : {static_cast<QWidget *>(ui->chkEscludiZero),
                       static_cast<QWidget *>(ui->chkPerLotti),
                       static_cast<QWidget *>(ui->optGiacPerDescrizione),
                       static_cast<QWidget *>(ui->optGiacPerCodice),
                       static_cast<QWidget *>(ui->chkArticoliOrdImp0),
                       static_cast<QWidget *>(ui->optSottoScorta),
                       static_cast<QWidget *>(ui->optSopraScorta),
                       static_cast<QWidget *>(ui->optDisponibilità),
                       static_cast<QWidget *>(ui->optEsistenza),
                       static_cast<QWidget *>(ui->optInvendutoDa),
                       static_cast<QWidget *>(ui->optInvenduto)})
        m_campi->aggiungi(w, A::Proprio);
    for (QWidget *w : {ui->txtDescrizioneGruppo,
                       ui->txtDescrizioneSottogruppo,
                       ui->txtDaDescrizioneArticolo,
                       ui->txtADescrizioneArticolo,
                       ui->txtRagioneSocialeFornitore,
                       ui->txtDesDeposito,
                       ui->txtDesLinea})
        ColoreControlloInattivo(w);
    // The date matters only with the "unsold since" option, so its look follows that button.
    // Stampa() likewise reads the date only when the button is checked.
    const auto dataInvenduto = [this] {
        const bool da = ui->optInvendutoDa->isChecked();
        if (da)
            ColoraControlliAttivi(ui->txtDataInvenduto);
        else
            ColoraControlliInattivi(ui->txtDataInvenduto);
    };
    connect(ui->optInvendutoDa, &QRadioButton::toggled, this, dataInvenduto);
    // toggled fires only on a change, so the starting state is applied by hand.
    dataInvenduto();
    // Proposes the default deposit again whenever the field is entered empty, since Stampa()
    // refuses a blank deposit. The member is read when the focus arrives, so it may be filled in
    // after this handler is registered, as happens below. Without a default the field stays empty.
    m_campi->alFocus(ui->txtDeposito, [this] {
        if (ui->txtDeposito->text().trimmed().isEmpty() && !m_depositoPredefinito.isEmpty()) {
            ui->txtDeposito->setText(m_depositoPredefinito);
            ui->txtDesDeposito->setText(GetDescrizioneDeposito(dbAnalisi(), m_depositoPredefinito));
        }
    });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *f = m_campi->campoAttivo();
        // F4 opens the same search from either field, because one result fills both group and
        // subgroup.
        if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier
            && (f == ui->txtCodiceGruppo || f == ui->txtCodiceSottogruppo)) {
            cercaGruppo();
            return true;
        }
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && f == ui->txtCodLinea) {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuLineeProdotti"));
            return true;
        }
        return false;
    });
    // The default deposit of the company, proposed.
    m_depositoPredefinito = m_motore.depositoPredefinito();
    if (!m_depositoPredefinito.isEmpty()) {
        ui->txtDeposito->setText(m_depositoPredefinito);
        ui->txtDesDeposito->setText(GetDescrizioneDeposito(dbAnalisi(), m_depositoPredefinito));
    }
    statoDelCampo(ui->lblStato);
    PrimoCampoAllApertura(this, ui->txtCodiceGruppo);
    setWindowTitle(QStringLiteral("Stampe magazzino"));
}

frmStampeMagazzino::~frmStampeMagazzino() = default;

// The kind is a dynamic property set from outside on the window. If it is not set the result is an
// empty string, which matches none of the known kinds.
QString frmStampeMagazzino::StampaRichiesta() const
{
    return property("StampaRichiesta").toString();
}

// The frames are chosen on the first show only, so the property must be set before then. Stampa()
// reads it again at each print, so changing it later would alter the print but not the visible
// options.
void frmStampeMagazzino::showEvent(QShowEvent *e)
{
    if (!m_aperta) {
        m_aperta = true;
        mostraTipo();
    }
    FinestraStampa::showEvent(e);
}

void frmStampeMagazzino::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
    FinestraStampa::closeEvent(e);
}

void frmStampeMagazzino::mostraTipo()
{
    const QString tipo = StampaRichiesta();
    // These texts must match, character for character, the ones Stampa() compares with; a kind
    // renamed in one place only would show its frame and not print, or the reverse.
    const struct
    {
        const char *tipo;
        QWidget *cornice;
    } cornici[] = {{"Giacenze", ui->frameGiacenza},
                   {"Ordinato/Impegnato", ui->frameOrdinatoImpegnato},
                   {"Sotto/Sopra Scorta", ui->frameScorta},
                   {"Invenduto", ui->frameInvenduto}};
    // A first pass only finds out whether the kind is known, so that no frame is hidden before
    // that is certain.
    bool noto = false;
    for (const auto &c : cornici)
        noto = noto || tipo == QLatin1String(c.tipo);
    // An unknown kind keeps every frame as laid out.
    if (!noto)
        return;
    for (const auto &c : cornici)
        c.cornice->setVisible(tipo == QLatin1String(c.tipo));
    // The frames sit in an inner layout whose size is kept until the layouts are worked out
    // again: without that the window keeps the height of all four frames.
    if (layout())
        layout()->activate();
    adjustSize();
}

// Checks the group and shows its description. The check passes untouched while the session reports
// a search in progress, and an empty code is valid because the group is an optional filter. An
// unknown code stays in the field, selected, ready to be typed over.
bool frmStampeMagazzino::validaGruppo()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString g = ui->txtCodiceGruppo->text().trimmed().toUpper();
    ui->txtCodiceGruppo->setText(g);
    if (g.isEmpty()) {
        ui->txtDescrizioneGruppo->clear();
        return true;
    }
    // An empty optional means the code is not in the archive; a group with a blank description
    // still passes.
    const auto d = m_motore.descrizioneGruppo(g);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice gruppo non in archivio."), windowTitle());
        ui->txtCodiceGruppo->selectAll();
        return false;
    }
    ui->txtDescrizioneGruppo->setText(*d);
    return true;
}

// Works like validaGruppo(), but looks the code up under the group now in its field: the same
// subgroup code may be valid for one group and unknown for another. Here a failure clears both
// code and description instead of selecting the text.
bool frmStampeMagazzino::validaSottogruppo()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString s = ui->txtCodiceSottogruppo->text().trimmed().toUpper();
    ui->txtCodiceSottogruppo->setText(s);
    if (s.isEmpty()) {
        ui->txtDescrizioneSottogruppo->clear();
        return true;
    }
    const auto d = m_motore.descrizioneGruppo(ui->txtCodiceGruppo->text().trimmed(), s);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice sottogruppo non in archivio."), windowTitle());
        ui->txtCodiceSottogruppo->clear();
        ui->txtDescrizioneSottogruppo->clear();
        return false;
    }
    ui->txtDescrizioneSottogruppo->setText(*d);
    return true;
}

// Same pattern as the group check, except that the code is only trimmed: its letter case is kept,
// so the lookup receives it as typed.
bool frmStampeMagazzino::validaLinea()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString l = ui->txtCodLinea->text().trimmed();
    ui->txtCodLinea->setText(l);
    if (l.isEmpty()) {
        ui->txtDesLinea->clear();
        return true;
    }
    const auto d = m_motore.descrizioneLinea(l);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice linea non in archivio."), windowTitle());
        return false;
    }
    ui->txtDesLinea->setText(*d);
    return true;
}

// Opens the group search on the group field. The chosen key lands there whole, and the closing
// callback splits it between the two fields and runs their validators to fill in the descriptions.
void frmStampeMagazzino::cercaGruppo()
{
    ApriRicercaDaCampo(
        ui->txtCodiceGruppo,
        [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, dbAnalisi().parametri()); },
        [this] {
            // The key holds the group and, from its fourth character, the subgroup.
            const QString chiave = ui->txtCodiceGruppo->text();
            // The key was copied first because this line overwrites it. With "AB CDE", left(2)
            // gives "AB" and mid(3, 3) gives "CDE"; the character between them is skipped. The
            // group must be written before the subgroup is validated, since that check reads it.
            ui->txtCodiceGruppo->setText(chiave.left(2).trimmed());
            (void) validaGruppo();
            const QString sotto = chiave.mid(3, 3).trimmed();
            ui->txtCodiceSottogruppo->setText(sotto);
            // A key of the group alone, such as "AB", leaves nothing from position 3 on, so any
            // earlier subgroup description is removed.
            if (sotto.isEmpty())
                ui->txtDescrizioneSottogruppo->clear();
            else
                (void) validaSottogruppo();
        });
}

// Returns false without printing when input is missing, the range is reversed, the data generation
// fails or the kind is unknown; otherwise the result is that of the print itself. On bad input the
// focus goes to the field to correct.
bool frmStampeMagazzino::Stampa()
{
    for (QLineEdit *c : {ui->txtDaCodiceArticolo,
                         ui->txtACodiceArticolo,
                         ui->txtCodiceGruppo,
                         ui->txtCodiceSottogruppo,
                         ui->txtCodiceFornitore,
                         ui->txtCodLinea})
        c->setText(c->text().trimmed());
    const QString da = ui->txtDaCodiceArticolo->text();
    const QString a = ui->txtACodiceArticolo->text();
    // The comparison is between texts, not numbers: from "9" to "10" is refused because "1" sorts
    // before "9". An empty "to" sorts before everything, so it is refused once "from" is filled;
    // with "from" empty, any "to" is accepted.
    if (!da.isEmpty() && a < da) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtACodiceArticolo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString deposito = ui->txtDeposito->text().trimmed();
    if (deposito.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtDeposito->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString tipo = StampaRichiesta();
    const bool giacenze = tipo == QLatin1String("Giacenze");
    StampaAnalisiMagazzino p;
    if (tipo == QLatin1String("Invenduto")) {
        p.tipo = StampaAnalisiMagazzino::Invenduto;
        p.dallaData = ui->optInvendutoDa->isChecked();
        // The date is required only when counting from a date; otherwise it is neither read nor
        // checked.
        if (p.dallaData) {
            p.data = ui->txtDataInvenduto->data();
            if (!p.data.isValid()) {
                avvisi().beep();
                mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
                ui->txtDataInvenduto->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
    } else if (tipo == QLatin1String("Sotto/Sopra Scorta")) {
        p.tipo = StampaAnalisiMagazzino::SottoSopraScorta;
        p.sopra = ui->optSopraScorta->isChecked();
        p.disponibilita = ui->optDisponibilità->isChecked();
    } else if (tipo == QLatin1String("Ordinato/Impegnato")) {
        p.tipo = StampaAnalisiMagazzino::OrdinatoImpegnato;
        p.conZeri = ui->chkArticoliOrdImp0->isChecked();
    } else if (giacenze) {
        // The lot option selects a different print here and is repeated in the selection below, so
        // that the generated data and the print agree on it.
        p.tipo = ui->chkPerLotti->isChecked() ? StampaAnalisiMagazzino::GiacenzeLotti
                                              : StampaAnalisiMagazzino::Giacenze;
        p.perCodice = ui->optGiacPerCodice->isChecked();
        p.escludiZero = ui->chkEscludiZero->isChecked();
    }
    SelezioneAnalisiMagazzino s;
    s.daArticolo = da;
    s.aArticolo = a;
    s.gruppo = ui->txtCodiceGruppo->text();
    s.sottogruppo = ui->txtCodiceSottogruppo->text();
    s.fornitore = ui->txtCodiceFornitore->text();
    s.linea = ui->txtCodLinea->text();
    s.deposito = deposito;
    // Tied to the stock kind, so a tick in the hidden stock frame has no effect on the other
    // prints.
    s.perLotti = giacenze && ui->chkPerLotti->isChecked();
    const QString postazione = Sessione::corrente().IdPostazione;
    avvisi().cursoreAttesa(true);
    MessaggioBarraStato(QStringLiteral("Generazione dei dati di analisi del magazzino"));
    // The same station id goes to the generation, the commitment step and the print, linking the
    // three.
    bool ok = m_motore.GeneraDatiAnalisiMagazzino(postazione, s);
    // Runs only after a successful generation. The text is tested along with p.tipo because p
    // keeps its default for an unknown kind, and that default alone must not trigger this step.
    if (ok && p.tipo == StampaAnalisiMagazzino::SottoSopraScorta && tipo == QLatin1String("Sotto/Sopra Scorta")) {
        MessaggioBarraStato(QStringLiteral("Calcolo impegnato su ODP"));
        ok = m_motore.CalcolaImpegnatoODP(postazione, deposito);
    }
    MessaggioBarraStato(QStringLiteral("Pronto"));
    // The wait cursor is removed before the result is examined, so success and failure both
    // restore it and the error box appears with the normal one.
    avvisi().cursoreAttesa(false);
    if (!ok) {
        erroreNonGestito(dbAnalisi().ultimoErrore(), windowTitle());
        return false;
    }
    // An unknown kind reaches this point with its data generated, but no branch above filled in p
    // for it, so the print is not started.
    if (tipo != QLatin1String("Invenduto") && tipo != QLatin1String("Sotto/Sopra Scorta")
        && tipo != QLatin1String("Ordinato/Impegnato") && !giacenze)
        return false;
    // Codes are passed as used for the selection, while descriptions are taken from the widgets as
    // shown on screen.
    return m_motore.stampa(postazione,
                           p,
                           {{QStringLiteral("@dacodice"), da},
                            {QStringLiteral("@dadescrizione"), ui->txtDaDescrizioneArticolo->text()},
                            {QStringLiteral("@acodice"), a},
                            {QStringLiteral("@adescrizione"), ui->txtADescrizioneArticolo->text()},
                            {QStringLiteral("@gruppo"), s.gruppo},
                            {QStringLiteral("@sottogruppo"), s.sottogruppo},
                            {QStringLiteral("@desgruppo"), ui->txtDescrizioneGruppo->text()},
                            {QStringLiteral("@dessottogruppo"), ui->txtDescrizioneSottogruppo->text()},
                            {QStringLiteral("@fornitore"), s.fornitore},
                            {QStringLiteral("@ragfornitore"), ui->txtRagioneSocialeFornitore->text()},
                            {QStringLiteral("@deposito"), deposito},
                            {QStringLiteral("@desdeposito"), ui->txtDesDeposito->text()},
                            {QStringLiteral("@linea"), s.linea},
                            {QStringLiteral("@deslinea"), ui->txtDesLinea->text()}},
                           this);
}
