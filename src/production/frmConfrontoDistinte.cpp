/*
 * Compares two bills and prints their differences as a paged text report. The constructor wires
 * both code fields alike, with a check that shows the item's description and an F4 search. Elabora
 * reads the two codes, lets ConfrontoDistinte explode and compare them, writes the report file and
 * hands it to the printer, stopping with a message at the first of these steps that fails before
 * printing. Stampa is the print command's way into Elabora.
 */
#include "production/frmConfrontoDistinte.h"
#include "ui_frmConfrontoDistinte.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "printing/StampaTesto.h"
#include "production/ConfrontoDistinte.h"
#include "production/ui/PannelloDistinte.h"

#include <QAction>
#include <QApplication>
#include <QIntValidator>

#include <algorithm>
#include <tuple>

frmConfrontoDistinte::frmConfrontoDistinte(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmConfrontoDistinte>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();
    // A code the items lack only beeps: the run explodes it all the same.
    for (auto [codice, descrizione, etichetta] : {std::tuple{ui->txtCodDiba_0, ui->txtDesDiba_0, ui->lblCod_0},
                                                  std::tuple{ui->txtCodDiba_1, ui->txtDesDiba_1, ui->lblCod_1}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        // Every path returns true, so this check never holds the user in the field. The widget
        // pointers are captured by value because the loop variables are gone by the time the check
        // runs.
        m_campi->validazione(codice, [codice, descrizione] {
            if (Sessione::corrente().consegna.RicercaInCorso)
                return true;
            ConvertiBarcodeCampo(codice);
            const QString k = codice->text().trimmed();
            codice->setText(k);
            if (k.isEmpty()) {
                descrizione->clear();
                return true;
            }
            avvisi().cursoreAttesa(true);
            DatabaseAzienda &db = Sessione::corrente().database();
            const bool esiste = EsisteArticolo(db, k);
            // An unknown code blanks the description, so that the text of an earlier item does not
            // stay beside it.
            descrizione->setText(esiste ? GetDescrizioneArticolo(db, k) : QString());
            avvisi().cursoreAttesa(false);
            if (!esiste)
                avvisi().beep();
            return true;
        });
        CollegaF4(*m_campi, codice, [](clsRicerca &r, const QString &t) {
            return r.F4Diba(t, Sessione::corrente().database().parametri(), QString());
        });
        CollegaEtichettaF4(etichetta, codice);
    }
    m_campi->aggiungi(ui->txtRighePagina, GestoreCampi::Aspetto::Campo);
    // Allows whole numbers from 0 to 999. Elabora raises anything below 5, so 0, 3 or an empty
    // field all give pages of 5 lines, while 60 stays 60. The field is the validator's parent and
    // deletes it.
    ui->txtRighePagina->setValidator(new QIntValidator(0, 999, ui->txtRighePagina));
    ui->txtRighePagina->setText(QString::number(Sessione::corrente().stampa.RighePaginaStampa));
    m_stato = PannelloDistinte::PrimoPannello(ui->stbStato);
    statoDelCampo(m_stato);
}

frmConfrontoDistinte::~frmConfrontoDistinte() = default;

// True whatever the outcome, since Elabora shows its own messages when it cannot print.
bool frmConfrontoDistinte::Stampa()
{
    Elabora();
    return true;
}

void frmConfrontoDistinte::Elabora()
{
    // The order of the two fields counts: the first is the bill being checked, the second the
    // sample it is measured against, and both later calls take them in this order.
    const QString verifica = ui->txtCodDiba_0->text().trimmed();
    const QString campione = ui->txtCodDiba_1->text().trimmed();
    if (verifica.isEmpty() || campione.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        (verifica.isEmpty() ? ui->txtCodDiba_0 : ui->txtCodDiba_1)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty field is the writer's shortest page.
    const int righePagina = std::max(5, ui->txtRighePagina->text().trimmed().toInt());
    // Put back before any message is shown, so no dialog opens under a wait cursor.
    avvisi().cursoreAttesa(true);
    DatabaseAzienda &db = Sessione::corrente().database();
    ConfrontoDistinte confronto(db);
    const auto esito = confronto.Confronta(Sessione::corrente().IdPostazione,
                                           verifica,
                                           campione,
                                           PannelloDistinte::Avanzamento(m_stato));
    const QString report = ConfrontoDistinte::FileReport();
    // The && keeps the report from being written when the comparison failed, so scritto is then
    // false as well.
    const bool scritto = esito.fatto() && confronto.ScriviReport(report, verifica, campione, esito.valore, righePagina);
    m_stato->clear();
    // Repaints at once, because control does not return to the event loop before the messages or
    // the printing below.
    m_stato->repaint();
    avvisi().cursoreAttesa(false);
    // Has to be tested before scritto, which is also false here; otherwise a failed comparison
    // would be reported as a file that could not be written.
    if (!esito.fatto()) {
        avvisi().beep();
        mostraAvviso(esito.esito.motivo,
                     esito.esito.motivo == QLatin1String("Nessun dato da stampare.") ? QApplication::applicationName()
                                                                                     : windowTitle());
        return;
    }
    if (!scritto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile scrivere il file ") + report + QLatin1Char('.'), windowTitle());
        return;
    }
    // The print call gets the same righePagina the report was written with, so the printed pages
    // break where the file's pages do.
    const ImpostazioniStampa &st = Sessione::corrente().stampa;
    (void) TrasferisciFileSuStampante(report,
                                      righePagina,
                                      st.FontNameStampa,
                                      st.FontSizeStampa,
                                      st.FontBoldStampa,
                                      st.FontItalicStampa);
}
