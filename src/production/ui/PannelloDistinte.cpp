/*
 * Equips the windows that select bills by group and code range. The constructor finds their
 * widgets by object name, sets the hints and hooks up lookups and validations; afterwards the
 * object reads the selection back on request. The functions from the status label onwards use no
 * member and work on the window or label they are given. The object names are the contract with
 * the windows: a form that uses a function here must have widgets with the names and types it
 * looks for.
 */
#include "production/ui/PannelloDistinte.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <tuple>

namespace {

// Looks for a child by name and type at any depth. A missing or differently typed widget stops a
// debug build at the assertion; where assertions are compiled out, a null pointer comes back.
// Captions are requested as plain QWidget, so their exact class does not matter.
template<class T = QLineEdit>
T *campoPannelloDistinte(QWidget *finestra, const char *nome)
{
    auto *w = finestra->findChild<T *>(QString::fromLatin1(nome));
    Q_ASSERT(w);
    return w;
}

} // namespace

// The window becomes the parent and so owns the object, which keeps it alive for the callbacks
// that capture it. The kind of window changes nothing but the wording of the hints.
PannelloDistinte::PannelloDistinte(QWidget *finestra, GestoreCampi &campi, Finestra tipo)
    : QObject(finestra)
    , m_gruppo(campoPannelloDistinte(finestra, "txtCodiceGruppo"))
    , m_sottogruppo(campoPannelloDistinte(finestra, "txtCodiceSottogruppo"))
    , m_daCodice(campoPannelloDistinte(finestra, "txtDaCodiceArticolo"))
    , m_aCodice(campoPannelloDistinte(finestra, "txtACodiceArticolo"))
    , m_etichettaGruppo(campoPannelloDistinte<QWidget>(finestra, "lblGruppo"))
    , m_etichettaSottogruppo(campoPannelloDistinte<QWidget>(finestra, "lblSottogruppo"))
{
    const bool scalare = tipo == Finestra::Scalare;
    m_gruppo->setStatusTip(
        scalare ? QStringLiteral(" Digitare il Codice Gruppo Merc. degli articoli da stampare (Premere F4 per la lista "
                                 "dei codici) (Premere F3 per inserire un nuovo gruppo merceologico)")
                : QStringLiteral(" Gruppo merceologico (Premere F4 per la lista dei codici) (Premere F3 per inserire "
                                 "un nuovo gruppo merceologico)"));
    m_sottogruppo->setStatusTip(
        scalare ? QStringLiteral(" Digitare il Codice Sottogruppo Merc. degli articoli da stampare (Premere F4 per la "
                                 "lista dei codici) (Premere F3 per inserire una nuova sottogruppo merceologico)")
                : QStringLiteral(" Sottogruppo merceologico (Premere F4 per la lista dei codici) (Premere F3 per "
                                 "inserire una nuovo sottogruppo merceologico)"));
    // Listini has a wording of its own only for the two code boxes; for the group and sub-group it
    // shares the general one.
    const bool listini = tipo == Finestra::Listini;
    m_daCodice->setStatusTip(
        scalare   ? QStringLiteral(" Digitare il Codice distinta di partenza per la stampa: non inserire nulla per "
                                   "cominciare dalla prima. (Premere F4 per la lista dei codici) (Premere F3 per "
                                   "inserire una nuova distinta base)")
        : listini ? QStringLiteral(" Digitare il codice articolo iniziale per l'elaborazione. (Premere F4 per la lista "
                                   "dei codici) (Premere F3 per inserire un nuovo articolo)")
                  : QStringLiteral(" Digitare il codice articolo iniziale per la stampa. (Premere F4 per la lista dei "
                                   "codici) (Premere F3 per inserire un nuovo articolo)"));
    m_aCodice->setStatusTip(
        scalare   ? QStringLiteral(" Digitare il Codice Articolo finale per la stampa. (Premere F4 per la lista dei "
                                   "codici) (Premere F3 per inserire una nuova distinta base)")
        : listini ? QStringLiteral(" Digitare il codice articolo finale per l'elaborazione. (Premere F4 per la lista "
                                   "dei codici) (Premere F3 per inserire un nuovo articolo)")
                  : QStringLiteral(" Digitare il codice articolo finale per la stampa. (Premere F4 per la lista dei "
                                   "codici) (Premere F3 per inserire un nuovo articolo)"));

    // A bill code the items lack stays, with no description and no message.
    for (auto [codice, descrizione, etichetta] :
         {std::tuple{m_daCodice,
                     campoPannelloDistinte(finestra, "txtDaDescrizioneArticolo"),
                     campoPannelloDistinte<QWidget>(finestra, "lblDaCodiceArticolo")},
          std::tuple{m_aCodice,
                     campoPannelloDistinte(finestra, "txtADescrizioneArticolo"),
                     campoPannelloDistinte<QWidget>(finestra, "lblACodiceArticolo")}}) {
        campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
        // Copies the two pointers, because the tuple they come from is gone after the loop while
        // the validation runs each time the field is left. An empty code clears its description
        // without a query.
        campi.validazione(codice, [codice, descrizione] {
            ConvertiBarcodeCampo(codice);
            const QString k = codice->text().trimmed();
            descrizione->setText(k.isEmpty() ? QString() : GetDescrizioneArticolo(Sessione::corrente().database(), k));
            return true;
        });
        CollegaF4(campi, codice, [](clsRicerca &r, const QString &t) {
            return r.F4Diba(t, Sessione::corrente().database().parametri(), QString());
        });
        CollegaEtichettaF4(etichetta, codice);
    }

    // Filled by position: group, its description, sub-group, its description, then the function
    // that looks the description up. The four boxes are all line edits, so a swapped pair would
    // still compile and write into the wrong box. selezione() reads the two descriptions from here
    // as well.
    m_campiGruppo = {m_gruppo,
                     campoPannelloDistinte(finestra, "txtDescrizioneGruppo"),
                     m_sottogruppo,
                     campoPannelloDistinte(finestra, "txtDescrizioneSottogruppo"),
                     [](const QString &g, const QString &s) {
                         // The database is taken from the session at each call and not captured
                         // once when the window is built.
                         return StampeDistinte::DescrizioneGruppo(Sessione::corrente().database(), g, s);
                     }};
    for (QLineEdit *e : {m_gruppo, m_sottogruppo}) {
        campi.aggiungi(e, GestoreCampi::Aspetto::Campo);
        // Qt runs the filter installed last before the earlier ones, so installing it after
        // aggiungi() lets this object see F4 ahead of any filter added there.
        e->installEventFilter(this);
    }
    campi.validazione(m_gruppo, [this] { return m_campiGruppo.validaGruppo(); });
    campi.validazione(m_sottogruppo, [this] { return m_campiGruppo.validaSottogruppo(); });
    m_etichettaGruppo->installEventFilter(this);
    m_etichettaSottogruppo->installEventFilter(this);
}

bool PannelloDistinte::eventFilter(QObject *o, QEvent *e)
{
    // F4 in the group or the sub-group, or a click on either caption: the group lookup fills both.
    if (e->type() == QEvent::MouseButtonRelease && (o == m_etichettaGruppo || o == m_etichettaSottogruppo)) {
        // The focus goes to the group even when the sub-group's caption was clicked, since the
        // search starts from the group and covers both.
        m_gruppo->setFocus(Qt::MouseFocusReason);
        m_campiGruppo.cerca(true);
        return true;
    }
    if (e->type() == QEvent::KeyPress && (o == m_gruppo || o == m_sottogruppo)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Plain F4 is consumed here and does not reach the field; Shift+F4 goes on as an ordinary
        // key.
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            m_campiGruppo.cerca(true);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

// The values follow the member order of SelezioneStampaDistinte: code range, group and sub-group,
// then their descriptions. All six are texts, so a changed order would go unnoticed by the
// compiler. They are passed as typed, without trimming.
SelezioneStampaDistinte PannelloDistinte::selezione() const
{
    return {m_daCodice->text(),
            m_aCodice->text(),
            m_gruppo->text(),
            m_sottogruppo->text(),
            m_campiGruppo.descrizioneGruppo->text(),
            m_campiGruppo.descrizioneSottogruppo->text()};
}

// The label is a child of the status bar, which deletes it; the caller only borrows the pointer.
// The stretch of 1 gives it the free width of the bar.
QLabel *PannelloDistinte::PrimoPannello(QStatusBar *stato)
{
    auto *pannello = new QLabel(stato);
    pannello->setObjectName(QStringLiteral("pnlStato"));
    // A long hint is cut, never widening the window once it is placed.
    pannello->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stato->addWidget(pannello, 1);
    return pannello;
}

// Makes the callback a long run uses to report its progress. It holds the bare label pointer, so
// it must not be called once the label is gone. It returns true each time.
AvanzamentoDistinte PannelloDistinte::Avanzamento(QLabel *pannello)
{
    return [pannello](const QString &testo) {
        pannello->setText(testo);
        // The run keeps the event loop busy, so the text is painted at once instead of waiting for
        // the next paint event.
        pannello->repaint();
        // Lets the windows redraw during the run while keys and clicks stay queued, so the user
        // cannot start a second run from inside the first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

// Reduces an outcome to whether the work was done. Only Fallito beeps and shows its reason;
// another state that is not done returns false without a message, so callers need not add one of
// their own.
bool PannelloDistinte::Esito(const EsitoDistinte &esito, QWidget *finestra)
{
    if (esito.stato != EsitoDistinte::Stato::Fallito)
        return esito.fatto();
    avvisi().beep();
    mostraAvviso(esito.motivo, finestra->windowTitle());
    return false;
}

// Fills both combos with fixed entries whose position is their meaning: 2 in the first is
// "Ult.costo acq.", 2 in the second "Solo articolo". Opzioni() and MostraOpzioni() exchange these
// positions, so inserting or reordering entries changes what an already stored number stands for.
// Clearing first allows a second call without doubled entries.
void PannelloDistinte::RiempiTipi(QWidget *finestra)
{
    auto *valorizzazione = campoPannelloDistinte<QComboBox>(finestra, "cmbTipoValorizzazione");
    valorizzazione->clear();
    valorizzazione->addItems({QStringLiteral("Invariato"),
                              QStringLiteral("Costo standard"),
                              QStringLiteral("Ult.costo acq."),
                              QStringLiteral("Prezzo medio"),
                              QStringLiteral("Forn.primario")});
    auto *scarico = campoPannelloDistinte<QComboBox>(finestra, "cmbTipoScarico");
    scarico->clear();
    scarico->addItems({QStringLiteral("Invariato"),
                       QStringLiteral("Artic. e comp."),
                       QStringLiteral("Solo articolo"),
                       QStringLiteral("Solo compon.")});
    valorizzazione->setCurrentIndex(0);
    scarico->setCurrentIndex(0);
}

// Reads the options straight from the widgets at each call. The kinds are positions, not texts or
// attached data, and a combo with no selection gives -1, which MostraOpzioni() later turns into
// the first entry.
OpzioniStampaValorizzata PannelloDistinte::Opzioni(QWidget *finestra)
{
    const auto spunta = [finestra](const char *nome) {
        return campoPannelloDistinte<QCheckBox>(finestra, nome)->isChecked();
    };
    OpzioniStampaValorizzata o;
    o.tipoValorizzazione = campoPannelloDistinte<QComboBox>(finestra, "cmbTipoValorizzazione")->currentIndex();
    o.tipoScarico = campoPannelloDistinte<QComboBox>(finestra, "cmbTipoScarico")->currentIndex();
    o.usaCostoStandardSeUCA0 = spunta("chkUsaCostoStandardSeUCA0");
    o.costiSemilavorati = spunta("chkCostiSemi");
    o.schedeLavorazione = spunta("chkIncludiSchedeLav");
    o.applicaRicarichi = spunta("chkApplicaRicarichi");
    return o;
}

// The reverse of Opzioni(). RiempiTipi() has to come first, because positions are checked against
// the entries present: with the five valuation kinds, 4 selects "Forn.primario" while 5 falls back
// to "Invariato".
void PannelloDistinte::MostraOpzioni(QWidget *finestra, const OpzioniStampaValorizzata &o)
{
    // A position the combo does not have selects its first entry.
    const auto posizione = [finestra](const char *nome, int i) {
        auto *c = campoPannelloDistinte<QComboBox>(finestra, nome);
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
    };
    posizione("cmbTipoValorizzazione", o.tipoValorizzazione);
    posizione("cmbTipoScarico", o.tipoScarico);
    campoPannelloDistinte<QCheckBox>(finestra, "chkUsaCostoStandardSeUCA0")->setChecked(o.usaCostoStandardSeUCA0);
    campoPannelloDistinte<QCheckBox>(finestra, "chkCostiSemi")->setChecked(o.costiSemilavorati);
    campoPannelloDistinte<QCheckBox>(finestra, "chkIncludiSchedeLav")->setChecked(o.schedeLavorazione);
    campoPannelloDistinte<QCheckBox>(finestra, "chkApplicaRicarichi")->setChecked(o.applicaRicarichi);
}
