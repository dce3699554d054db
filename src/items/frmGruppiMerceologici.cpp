/*
 * Edits merchandise groups and their subgroups in one window over a single engine. The engine
 * holds the current subgroup, and an empty one means the group itself, so impostaSottogruppo has
 * to run before a load, save or delete. Focus drives the switch: reaching the subgroup's
 * description loads that subgroup, while reaching a note with no subgroup code typed goes back to
 * the group. The two note fields are shared by both levels and follow whichever is current.
 */
#include "items/frmGruppiMerceologici.h"
#include "ui_frmGruppiMerceologici.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "items/StampaGruppiMerceologici.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QTimer>

frmGruppiMerceologici::frmGruppiMerceologici(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmGruppiMerceologici"),
                        QStringLiteral("Gruppi merceologici"),
                        std::make_unique<GruppiMerceologici>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmGruppiMerceologici>())
{
    ui->setupUi(contenuto());
    gruppi().titoloErrori = didascalia();
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo"})
        strumento(QLatin1String(n))->setVisible(false);
    dichiaraChiave(ui->txtCodiceGruppo, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneGruppo, nullptr);
    for (QLineEdit *e : {ui->txtDescrizioneGruppo, ui->txtDescrizioneSottogruppo, ui->txtNote1, ui->txtNote2}) {
        campi().aggiungi(e);
        osserva(e);
        e->setMaxLength(30);
    }
    ui->txtCodiceGruppo->setMaxLength(2);
    ui->txtCodiceSottogruppo->setMaxLength(3);
    campi().aggiungi(ui->txtCodiceSottogruppo);
    suTasto(ui->txtCodiceGruppo, Qt::Key_F3, [] {});
    // The code is rewritten in the form that Localizza_Sottogruppo, Salva_Record and Cancella
    // compute again, so the field shows the code they work with.
    campi().allUscita(ui->txtCodiceSottogruppo, [this] {
        ui->txtCodiceSottogruppo->setText(GruppiMerceologici::formattaCodice(ui->txtCodiceSottogruppo->text()));
    });
    campi().alFocus(ui->txtCodiceSottogruppo, [this] { ColoreControlloInattivo(ui->txtDescrizioneGruppo); });
    // The subgroup is loaded when focus arrives here, not when its code is left, so the F4 search
    // below only has to move the focus to load one.
    campi().alFocus(ui->txtDescrizioneSottogruppo, [this] { Localizza_Sottogruppo(); });
    for (QLineEdit *n : {ui->txtNote1, ui->txtNote2})
        campi().alFocus(n, [this] { SetCampiGruppo(); });
    // F4 on the group: a chosen subgroup is loaded too.
    ricercaChiave([this](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, Sessione::corrente().database().parametri()); },
            [this, campo, fatto] {
                // The search leaves group and subgroup in one text: two characters of group, one
                // skipped, three of subgroup. "01 002" gives group "01" and subgroup "002"; "01"
                // alone gives an empty subgroup.
                const QString r = campo->text();
                // Nothing was chosen: the window and the field take the focus back, and fatto is
                // not called.
                if (r.isEmpty()) {
                    window()->activateWindow();
                    campo->setFocus(Qt::OtherFocusReason);
                    return;
                }
                campo->setText(r.left(2).trimmed());
                const QString sotto = r.mid(3, 3).trimmed();
                // The group is completed before the subgroup is filled in, because the subgroup
                // field can be used only if the group left it enabled; nuovoRecord turns it off
                // for a group not yet saved.
                fatto();
                if (!sotto.isEmpty() && ui->txtCodiceSottogruppo->isEnabled()) {
                    ui->txtCodiceSottogruppo->setText(sotto);
                    campi().spostaFocus(ui->txtDescrizioneSottogruppo);
                }
            });
    });
    Azzera_Campi();
}

// Defined here because unique_ptr can delete the Ui class only where its full type is known; the
// header just forward-declares it.
frmGruppiMerceologici::~frmGruppiMerceologici() = default;

// The cast needs no check: the constructor hands the base class a GruppiMerceologici as its
// engine.
GruppiMerceologici &frmGruppiMerceologici::gruppi() const
{
    return static_cast<GruppiMerceologici &>(motore());
}

QString frmGruppiMerceologici::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice gruppo da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per avere una ulteriore maschera)");
}

QString frmGruppiMerceologici::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la Descrizione del gruppo merceologico");
}

// Code, description and label of the subgroup change state together: off for a new group, on once
// an existing group is loaded.
void frmGruppiMerceologici::sottogruppoAttivo(bool attivo)
{
    for (QLineEdit *e : {ui->txtCodiceSottogruppo, ui->txtDescrizioneSottogruppo}) {
        if (attivo)
            ColoreControlloAttivo(e);
        else
            ColoreControlloInattivo(e);
    }
    ui->lblSottogruppo->setEnabled(attivo);
}

// Drops the subgroup left from earlier work, so that the next code typed is looked up as a group.
void frmGruppiMerceologici::dopoStatoChiave()
{
    gruppi().impostaSottogruppo(QString());
}

void frmGruppiMerceologici::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e :
         {ui->txtDescrizioneGruppo, ui->txtCodiceSottogruppo, ui->txtDescrizioneSottogruppo, ui->txtNote1, ui->txtNote2})
        e->clear();
    gruppi().impostaSottogruppo(QString());
    // Reset last, so that emptying the watched fields does not leave the window marked as changed.
    azzeraVariato();
}

void frmGruppiMerceologici::nuovoRecord()
{
    // A new group: its subgroups come once it is saved.
    sottogruppoAttivo(false);
    azzeraVariato();
}

// A row has one description, whichever level it belongs to; the engine's current subgroup decides
// which field receives it. It must therefore be set before the row is shown.
void frmGruppiMerceologici::mostraSpeciali(const QVariantMap &riga)
{
    const bool sotto = gruppi().sottogruppo().trimmed().size() > 0;
    (sotto ? ui->txtDescrizioneSottogruppo : ui->txtDescrizioneGruppo)
        ->setText(riga.value(QStringLiteral("Descrizione")).toString().trimmed());
    ui->txtNote1->setText(riga.value(QStringLiteral("Note 1")).toString().trimmed());
    ui->txtNote2->setText(riga.value(QStringLiteral("Note 2")).toString().trimmed());
}

void frmGruppiMerceologici::dopoCaricamento(const QVariantMap &)
{
    azzeraVariato();
    // Only a group's row opens the subgroup fields and offers the focus to the subgroup code.
    if (gruppi().sottogruppo().trimmed().isEmpty()) {
        sottogruppoAttivo(true);
        // Runs after the current event is finished and tests the field again. When F4 has
        // meanwhile filled in a subgroup, the code is no longer empty and the focus stays where
        // the search put it.
        QTimer::singleShot(0, this, [this] {
            if (ui->txtCodiceSottogruppo->isEnabled() && ui->txtCodiceSottogruppo->text().isEmpty())
                ui->txtCodiceSottogruppo->setFocus(Qt::OtherFocusReason);
        });
    }
}

void frmGruppiMerceologici::Localizza_Sottogruppo()
{
    const QString s = GruppiMerceologici::formattaCodice(ui->txtCodiceSottogruppo->text());
    // A description without a code has no subgroup to belong to. The focus goes back to the code,
    // deferred because this runs while a focus change is still being handled.
    if (s.isEmpty()) {
        avvisi().beep();
        QTimer::singleShot(0, this, [this] { ui->txtCodiceSottogruppo->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Without this test, returning to the description would reload the row and overwrite text not
    // yet saved.
    if (gruppi().sottogruppo() == s)
        return; // already shown
    ColoreControlloInattivo(ui->txtCodiceSottogruppo);
    // Set before carica, which receives only the group's key, and before mostraSpeciali, which
    // picks the description field from it.
    gruppi().impostaSottogruppo(s);
    const auto riga = gruppi().carica(chiave(), token());
    // Raised only while the fields are being filled; both branches must reach the line that lowers
    // it again.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    if (riga) {
        mostraSpeciali(*riga);
        strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    } else {
        // A new subgroup: the notes on screen may still be the group's, and would be saved with
        // the subgroup if they stayed.
        ui->txtNote1->clear();
        ui->txtNote2->clear();
        strumento(QStringLiteral("mnuCancella"))->setEnabled(false);
    }
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
    strumento(QStringLiteral("mnuNuovo"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(true);
    azzeraVariato();
}

// Turns the window back to the group when no subgroup code is typed. With a code present it does
// nothing, so the notes stay with that subgroup.
void frmGruppiMerceologici::SetCampiGruppo()
{
    if (!ui->txtCodiceSottogruppo->text().trimmed().isEmpty())
        return;
    ui->txtDescrizioneSottogruppo->clear();
    ColoreControlloInattivo(ui->txtCodiceSottogruppo);
    ColoreControlloInattivo(ui->txtDescrizioneSottogruppo);
    ColoreControlloAttivo(ui->txtDescrizioneGruppo);
    gruppi().impostaSottogruppo(QString());
}

bool frmGruppiMerceologici::verificaObbligatori()
{
    return verificaRichiesti(GruppiMerceologici::richiesti());
}

// Saves the group or the subgroup, depending on whether the subgroup code is blank. The code is
// read again from the field, so the row written matches what is on screen even if the engine held
// another subgroup.
bool frmGruppiMerceologici::Salva_Record()
{
    const QString g = chiave();
    if (g.isEmpty())
        return false;
    const QString s = GruppiMerceologici::formattaCodice(ui->txtCodiceSottogruppo->text());
    gruppi().impostaSottogruppo(s);
    const QString descrizione = s.isEmpty() ? ui->txtDescrizioneGruppo->text() : ui->txtDescrizioneSottogruppo->text();
    // On any other outcome the changed mark stays set, since the edits are still unsaved.
    if (gruppi().salvaRiga(g, descrizione, ui->txtNote1->text(), ui->txtNote2->text(), token())
        != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    return true;
}

// Deletes the subgroup if a code is typed, otherwise the group. A group that still has subgroups
// is refused, as they would be left without their parent; the base class does the rest on the
// level set here.
void frmGruppiMerceologici::Cancella()
{
    const QString s = GruppiMerceologici::formattaCodice(ui->txtCodiceSottogruppo->text());
    gruppi().impostaSottogruppo(s);
    if (s.isEmpty() && gruppi().haSottogruppi(chiave())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Non e' possibile cancellare un gruppo con sottogruppi!"), didascalia());
        return;
    }
    frmAnagraficaBase::Cancella();
}

void frmGruppiMerceologici::Stampa()
{
    (void) StampaGruppiMerceologici::stampa(gruppi(), this);
}
