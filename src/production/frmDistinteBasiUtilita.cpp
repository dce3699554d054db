/*
 * Runs one of two jobs over a range of bills: printing the bills that use a component, or
 * replacing one component with another. The mode string set through setTipoElaborazione decides
 * both the frame on view and the branch Elabora takes, and it starts empty, so the caller has to
 * set it before a run does any work. validaComponente checks a single component field and shows
 * its description, while Elabora reads the fields again, tests those its mode requires and passes
 * the job to UtilitaDistinte. The range of bills comes from the shared panel in both modes.
 */
#include "production/frmDistinteBasiUtilita.h"
#include "ui_frmDistinteBasiUtilita.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/UtilitaDistinte.h"
#include "production/ui/PannelloDistinte.h"

#include <QAction>

#include <tuple>

namespace {

DatabaseAzienda &dbUtilita()
{
    return Sessione::corrente().database();
}

} // namespace

frmDistinteBasiUtilita::frmDistinteBasiUtilita(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmDistinteBasiUtilita>())
{
    // The panel, the field registrations and the status bar below use widgets created here, so
    // this has to stay first.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDistinteBasiUtilità"));
    preparaStampa();
    strumentoElabora();
    m_pannello = new PannelloDistinte(this, *m_campi, PannelloDistinte::Finestra::Scalare);
    m_campi->aggiungi(ui->chkIncludiObsolete, GestoreCampi::Aspetto::Proprio);
    ui->txtDaCodiceComp->setStatusTip(
        QStringLiteral(" Digitare il Codice Componente di partenza per la stampa(F4 = Lista)"));
    ui->txtVecchioComp->setStatusTip(QStringLiteral(" Digitare il codice del componente da sostituire.  (F4 = Lista)"));
    ui->txtNuovoComp->setStatusTip(QStringLiteral(" Digitare il codice del nuovo componente.  (F4 = Lista)"));
    // The flag marks the two replacement fields: their text is rewritten trimmed and in upper
    // case, and their warning has a title of its own. The print field keeps its text as typed and
    // warns under the window title.
    for (auto [campo, descrizione, sostituzione] : {std::tuple{ui->txtDaCodiceComp, ui->txtDaDescrizioneComp, false},
                                                    std::tuple{ui->txtVecchioComp, ui->txtDesVecchioComp, true},
                                                    std::tuple{ui->txtNuovoComp, ui->txtDesNuovoComp, true}}) {
        m_campi->aggiungi(campo, GestoreCampi::Aspetto::Campo);
        // The captures are by value because the loop variables end with each pass. The window
        // title is read when the check runs, so a title set after construction is the one shown.
        m_campi->validazione(campo, [this, campo, descrizione, sostituzione] {
            return validaComponente(campo,
                                    descrizione,
                                    sostituzione ? QStringLiteral("STAMPA - Codice articolo") : windowTitle(),
                                    sostituzione);
        });
        CollegaF4(*m_campi, campo, [](clsRicerca &r, const QString &t) {
            return r.F4Articoli(t, dbUtilita().parametri());
        });
    }
    m_stato = PannelloDistinte::PrimoPannello(ui->stbStato);
    statoDelCampo(m_stato);
    // Matches neither mode, so both frames start visible.
    setTipoElaborazione(QString());
}

frmDistinteBasiUtilita::~frmDistinteBasiUtilita() = default;

// Each frame is hidden by the other mode, not shown by its own, which is why an unknown value
// leaves both on view. The match is exact and case-sensitive: "implosione" counts as unknown.
void frmDistinteBasiUtilita::setTipoElaborazione(const QString &tipo)
{
    m_tipo = tipo;
    const bool implosione = tipo == QLatin1String("Implosione");
    const bool sostituzione = tipo == QLatin1String("Sostituzione");
    ui->pnlImplosione->setVisible(!sostituzione);
    ui->pnlSostituzioneComp->setVisible(!implosione);
    adjustSize();
}

// Refuses only a non-empty code that is not in the item archive, leaving its text selected for
// retyping. An empty code passes and clears the description, because whether it is required
// depends on the mode and is tested in Elabora.
bool frmDistinteBasiUtilita::validaComponente(QLineEdit *campo,
                                              QLineEdit *descrizione,
                                              const QString &titolo,
                                              bool maiuscolo)
{
    // While a lookup is in progress the field passes untouched, so no warning interrupts the
    // choice of a code.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // This can change the field's text, so it has to come before the text is trimmed and read.
    ConvertiBarcodeCampo(campo);
    if (maiuscolo)
        campo->setText(campo->text().toUpper().trimmed());
    const QString k = campo->text().trimmed();
    if (k.isEmpty()) {
        descrizione->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const bool esiste = EsisteArticolo(dbUtilita(), k);
    // The wait cursor ends before the warning, so it does not stay on while the message waits for
    // an answer.
    avvisi().cursoreAttesa(false);
    if (!esiste) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio."), titolo);
        campo->selectAll();
        return false;
    }
    descrizione->setText(GetDescrizioneArticolo(dbUtilita(), k));
    return true;
}

// The result is true however Elabora ends, including a refused selection or a "no" to the
// question, so it does not tell whether anything was printed.
bool frmDistinteBasiUtilita::Stampa()
{
    Elabora();
    return true;
}

// The range test comes first and applies to both modes; the mode's own required fields follow.
// Each refusal returns before a job starts, with the focus on the field to correct.
void frmDistinteBasiUtilita::Elabora()
{
    const auto rifiuta = [this](QLineEdit *campo, const QString &testo, const QString &titolo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        campo->setFocus(Qt::OtherFocusReason);
    };
    SelezioneStampaDistinte s = m_pannello->selezione();
    // Spaces count in the comparison below: untrimmed, a last code " B" would sort before a first
    // code "A" and be refused.
    s.daCodice = s.daCodice.trimmed();
    s.aCodice = s.aCodice.trimmed();
    // Plain ordinal order: an empty last code sorts before any first code.
    if (QString::compare(s.aCodice, s.daCodice, Qt::CaseSensitive) < 0) {
        // Codes compare as text, not as numbers: a range from "A9" to "A10" ends here, because "1"
        // sorts before "9".
        rifiuta(ui->txtACodiceArticolo,
                QStringLiteral("Valore inferiore al precedente."),
                windowTitle() + QStringLiteral(" - a codice distinta"));
        return;
    }
    const bool obsolete = ui->chkIncludiObsolete->isChecked();
    UtilitaDistinte utilita(dbUtilita());
    if (m_tipo == QLatin1String("Implosione")) {
        const QString componente = ui->txtDaCodiceComp->text().trimmed();
        // Leaving the field empty is accepted by validaComponente, so the requirement is enforced
        // here.
        if (componente.isEmpty()) {
            rifiuta(ui->txtDaCodiceComp, QStringLiteral("Il codice componente è un campo obbligatorio."), windowTitle());
            return;
        }
        avvisi().cursoreAttesa(true);
        const auto esito = utilita.StampaImplosione(componente, s, obsolete, this);
        avvisi().cursoreAttesa(false);
        (void) PannelloDistinte::Esito(esito, this);
        return;
    }
    if (m_tipo != QLatin1String("Sostituzione"))
        return;
    const QString vecchio = ui->txtVecchioComp->text().trimmed();
    const QString nuovo = ui->txtNuovoComp->text().trimmed();
    if (vecchio.isEmpty()) {
        rifiuta(ui->txtVecchioComp,
                QStringLiteral("Il vecchio codice componente è un campo obbligatorio."),
                windowTitle());
        return;
    }
    if (nuovo.isEmpty()) {
        rifiuta(ui->txtNuovoComp, QStringLiteral("Il nuovo codice componente è un campo obbligatorio."), windowTitle());
        return;
    }
    // The next call changes the bills, so the question stands before it; any answer but yes ends
    // the run with nothing modified.
    if (!chiediSiNo(QStringLiteral("La sostituzione modifica le distinte basi, inserendo al posto del vecchio "
                                   "componente il nuovo componente specificato.\n\nAvviare la procedura?"),
                    windowTitle()))
        return;
    avvisi().cursoreAttesa(true);
    const auto esito = utilita.Sostituisci(vecchio, nuovo, s, obsolete);
    avvisi().cursoreAttesa(false);
    // Sounds for success and failure alike; the message that follows tells them apart.
    avvisi().beep();
    if (esito.fatto()) {
        mostraInformazione(QStringLiteral("La sostituzione dei componenti è stata eseguita correttamente."),
                           windowTitle());
        return;
    }
    QString testo = QStringLiteral(
        "La sostituzione dei componenti è stata annullata perchè sono stati riscontrati degli errori.");
    // The reason is added after a blank line only when there is one, so the general message can
    // also stand alone.
    if (!esito.motivo.isEmpty())
        testo += QStringLiteral("\n\n") + esito.motivo;
    mostraAvviso(testo, windowTitle());
}
