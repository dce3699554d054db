/*
 * Collects the bill selection, the valuation options and the pricing choices, then has
 * PrezziDaDistinte write the resulting prices into one list. The constructor wires the fields,
 * fills the combos and shows the stored options; after that, handlers keep the value fields in
 * step with the combos. Stampa reads everything again into a RichiestaPrezziDaDistinte and runs
 * Genera, whose progress texts come back through MsgBar. Combo positions go into the request as
 * they stand, so the order of their entries is part of its meaning. The options are stored again
 * in done.
 */
#include "production/frmGenerazioneListiniDiba.h"
#include "ui_frmGenerazioneListiniDiba.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/PrezziDaDistinte.h"
#include "production/ui/PannelloDistinte.h"

#include <QAction>
#include <QCoreApplication>

#include <initializer_list>

namespace {

const QString TitoloListino = QStringLiteral("PREZZI DI LISTINO - Numero listino");

// A plain number of a value field ("1,5"; empty is 0); nullopt when it is none.
std::optional<Valuta> numeroListiniDiba(const QLineEdit *campo)
{
    return VariazioniPrezzo::valoreDaTesto(campo->text());
}

} // namespace

frmGenerazioneListiniDiba::frmGenerazioneListiniDiba(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmGenerazioneListiniDiba>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();

    m_campi->aggiungi(ui->txtListinoGen, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtListinoGen, [this] { return validaListino(); });
    CollegaF4(*m_campi, ui->txtListinoGen, [](clsRicerca &r, const QString &t) {
        return r.F4Listini(t, Sessione::corrente().database().parametri(), QStringLiteral("L"));
    });
    CollegaEtichettaF4(ui->lblListinoGen, ui->txtListinoGen);

    m_pannello = new PannelloDistinte(this, *m_campi, PannelloDistinte::Finestra::Listini);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoValorizzazione,
                                                       ui->cmbTipoScarico,
                                                       ui->chkUsaCostoStandardSeUCA0,
                                                       ui->chkIncludiSchedeLav,
                                                       ui->chkCostiSemi,
                                                       ui->chkApplicaRicarichi,
                                                       ui->chkSoloSePrezziEsistenti,
                                                       ui->cmbAuDiPr,
                                                       ui->cmbVarSc1,
                                                       ui->cmbVarSc2,
                                                       ui->cmbArrotonda})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtVarPrezzo, GestoreCampi::Aspetto::Campo);
    m_campi->allUscita(ui->txtVarPrezzo, [this] {
        // Rewritten as the plain number it holds.
        const auto v = numeroListiniDiba(ui->txtVarPrezzo);
        // An unreadable text stays as typed for the user to correct; Stampa refuses it if it is
        // still there at the run.
        if (!v)
            return;
        QString t = v->testo(4);
        // Trailing zeros go only while a point remains, then the point itself: "1.5000" becomes
        // "1.5", and "10.0000" becomes "10." and then "10", where the loop stops before it can eat
        // the zero of the ten.
        while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
            t.chop(1);
        ui->txtVarPrezzo->setText(t.replace(QLatin1Char('.'), QLatin1Char(',')));
    });
    for (QLineEdit *e : {ui->txtSconto1, ui->txtSconto2}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Decimali2);
        m_campi->validazione(e, [this, e] {
            const auto v = numeroListiniDiba(e);
            // Both ends are accepted, and so are negative values; an empty field counts as 0 and
            // passes.
            if (v && *v >= Valuta::daIntero(-100) && *v <= Valuta::daIntero(100))
                return true;
            avvisi().beep();
            mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
            return false;
        });
    }
    m_stato = PannelloDistinte::PrimoPannello(ui->stbStato);
    statoDelCampo(m_stato);
    // The combos are filled before their signals are connected, so filling them runs no handler.
    // The matching state of the value fields is therefore set by hand: the discounts are disabled
    // in the loop below and the variation by variazioneScelta(0).
    Init_Combo();
    connect(ui->cmbAuDiPr, &QComboBox::currentIndexChanged, this, [this](int i) { variazioneScelta(i); });
    for (auto [tipo, campo] : {std::pair{ui->cmbVarSc1, ui->txtSconto1}, std::pair{ui->cmbVarSc2, ui->txtSconto2}}) {
        connect(tipo, &QComboBox::currentIndexChanged, this, [campo](int i) {
            // Only "Nuovo sconto", position 1, takes a value. Any other choice empties the field,
            // so that a discount typed earlier cannot reach the request: Stampa reads the empty
            // field as 0.
            campo->setEnabled(i == 1);
            if (i != 1)
                campo->clear();
        });
        campo->setEnabled(false);
    }
    variazioneScelta(0);
    CaricaOpzioni();
    MsgBar(QString(), false);
}

frmGenerazioneListiniDiba::~frmGenerazioneListiniDiba() = default;

void frmGenerazioneListiniDiba::Init_Combo()
{
    PannelloDistinte::RiempiTipi(this);
    ui->cmbAuDiPr->clear();
    // "Nessuno" takes position 0, so the first text of testiVariazione is position 1.
    // variazioneScelta and the request count the same way.
    ui->cmbAuDiPr->addItem(QStringLiteral("Nessuno"));
    ui->cmbAuDiPr->addItems(VariazioniPrezzo::testiVariazione());
    for (QComboBox *c : {ui->cmbVarSc1, ui->cmbVarSc2}) {
        c->clear();
        c->addItems({QStringLiteral("Nessuno"), QStringLiteral("Nuovo sconto")});
        c->setCurrentIndex(0);
    }
    ui->cmbArrotonda->clear();
    ui->cmbArrotonda->addItems(VariazioniPrezzo::testiArrotondamento());
    ui->cmbAuDiPr->setCurrentIndex(0);
    // The rounding list has no "Nessuno" put in front of it: position 3 is the fourth text of
    // testiArrotondamento.
    ui->cmbArrotonda->setCurrentIndex(3);
}

bool frmGenerazioneListiniDiba::validaListino()
{
    // While this flag is set the field passes unchecked, with no rewrite and no message.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtListinoGen->text().trimmed();
    // An empty number may be left behind, so the user can move freely among the fields; Stampa is
    // where it becomes obligatory.
    if (t.isEmpty()) {
        ui->txtListinoGen->clear();
        ui->txtDesListinoGen->clear();
        return true;
    }
    const QString numero = PrezziDaDistinte::NumeroListino(t);
    // The number is written back before it is looked up, so the field shows the form that was
    // searched even when the list is not found.
    ui->txtListinoGen->setText(numero);
    const auto descrizione = PrezziDaDistinte(Sessione::corrente().database()).Listino(numero);
    if (!descrizione) {
        ui->txtDesListinoGen->clear();
        avvisi().beep();
        mostraAvviso(PrezziDaDistinte::MessaggioListino(), TitoloListino);
        return false;
    }
    ui->txtDesListinoGen->setText(*descrizione);
    return true;
}

void frmGenerazioneListiniDiba::variazioneScelta(int posizione)
{
    // "Nessuno" takes no value; the sums are in the currency, the rates and the mark-up in
    // percent, the coefficients bare.
    ui->txtVarPrezzo->setEnabled(posizione > 0);
    // Also covers -1, the position of a combo with no current entry. The cleared field is read as
    // 0 by Stampa.
    if (posizione <= 0)
        ui->txtVarPrezzo->clear();
    // Tied to the order of testiVariazione: position 3 shows the currency sign, 4 the percent
    // sign, 5 and 6 nothing. Moving a text there means changing these numbers and the status tip
    // below.
    ui->lblPercPrezzi->setText(posizione == 1 || posizione == 3                     ? QStringLiteral("€")
                               : posizione == 2 || posizione == 4 || posizione == 7 ? QStringLiteral("%")
                                                                                    : QString());
    ui->txtVarPrezzo->setStatusTip(posizione == 7 ? QStringLiteral(" Ricarico perc. da applicare se non impostato in "
                                                                   "anagrafica articoli (campo ricarico standard).")
                                                  : QStringLiteral(" Variazione del prezzo"));
}

void frmGenerazioneListiniDiba::MsgBar(const QString &testo, bool pausa)
{
    m_stato->setText(testo.isEmpty() ? QStringLiteral("Pronto")
                                     : testo + (pausa ? QStringLiteral(", attendere...") : QString()));
    // Painted at once, because the run keeps this thread busy and an ordinary update would wait
    // for the event loop.
    m_stato->repaint();
}

void frmGenerazioneListiniDiba::CaricaOpzioni()
{
    PannelloDistinte::MostraOpzioni(this, PrezziDaDistinte(Sessione::corrente().database()).leggiOpzioni());
}

void frmGenerazioneListiniDiba::SalvaOpzioni()
{
    (void) PrezziDaDistinte(Sessione::corrente().database()).scriviOpzioni(PannelloDistinte::Opzioni(this));
}

void frmGenerazioneListiniDiba::done(int r)
{
    // Runs whatever the result code is, so the options are kept even when the window is closed
    // without a run.
    SalvaOpzioni();
    avvisi().barraStato(QString());
    FinestraStampa::done(r);
}

bool frmGenerazioneListiniDiba::Stampa()
{
    // Always returns false, so a check can report, bring the user back to the field with its text
    // selected, and leave Stampa in one statement.
    const auto rifiuta = [this](const QString &testo, const QString &titolo, QLineEdit *campo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        return false;
    };
    if (ui->txtListinoGen->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), windowTitle(), ui->txtListinoGen);
    RichiestaPrezziDaDistinte r;
    r.listino = PrezziDaDistinte::NumeroListino(ui->txtListinoGen->text());
    r.soloSePrezziEsistenti = ui->chkSoloSePrezziEsistenti->isChecked();
    r.variazione = ui->cmbAuDiPr->currentIndex();
    r.sconto1 = ui->cmbVarSc1->currentIndex();
    r.sconto2 = ui->cmbVarSc2->currentIndex();
    r.arrotondamento = ui->cmbArrotonda->currentIndex();
    for (auto [campo, valore] : {std::pair{ui->txtVarPrezzo, &r.valore},
                                 std::pair{ui->txtSconto1, &r.valoreSconto1},
                                 std::pair{ui->txtSconto2, &r.valoreSconto2}}) {
        // All three fields are read, the disabled ones too: their handlers have emptied them, so
        // they give 0 and do not stop the run.
        const auto v = numeroListiniDiba(campo);
        if (!v)
            return rifiuta(QStringLiteral("Valore errato."), windowTitle(), campo);
        *valore = *v;
    }
    avvisi().cursoreAttesa(true);
    const auto esito = PrezziDaDistinte(Sessione::corrente().database())
                           .Genera(m_pannello->selezione(),
                                   PannelloDistinte::Opzioni(this),
                                   r,
                                   [this](const QString &testo) {
                                       MsgBar(testo, !testo.isEmpty());
                                       // Lets the window redraw during the run but holds back keys
                                       // and mouse, so the user cannot start a second run or
                                       // change a field inside this one.
                                       QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                       return true;
                                   });
    MsgBar(QString(), false);
    avvisi().cursoreAttesa(false);
    // A cancelled run ends without any message.
    if (esito.esito.stato == EsitoDistinte::Stato::Annullato)
        return false;
    if (!esito.esito.fatto()) {
        // The reason is recognised by its text, so Genera and this test must both take it from
        // MessaggioListino. That case goes back to the list field; other failures are reported by
        // the panel.
        if (esito.esito.motivo == PrezziDaDistinte::MessaggioListino())
            return rifiuta(esito.esito.motivo, TitoloListino, ui->txtListinoGen);
        return PannelloDistinte::Esito(esito.esito, this);
    }
    avvisi().beep();
    // No price written is not a failure: the user is told and the method still returns true.
    if (esito.generati == 0)
        mostraInformazione(QStringLiteral("Non è stato possibile generare/aggiornare nessun prezzo di listino"),
                           windowTitle());
    else
        mostraInformazione(QStringLiteral("Elaborazione eseguita correttamente: generati/aggiornati n. ")
                               + QString::number(esito.generati) + QStringLiteral(" prezzi di listino"),
                           windowTitle());
    return true;
}
