/*
 * Collects the limits for a printout of orders and commitments by item and starts it. Three radio
 * buttons choose orders, commitments or both, and that choice decides the captions and names
 * beside the two customer or supplier codes. Most fields validate and look up their codes through
 * callbacks registered in the constructor, while group and subgroup share one helper, m_gruppo. On
 * printing, Stampa takes a snapshot of the form from selezione and hands it to OrdiniPerArticolo.
 */
#include "documents/frmStampaOrdiniImpegniArticolo.h"
#include "ui_frmStampaOrdiniImpegniArticolo.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "documents/OrdiniPerArticolo.h"
#include "documents/ui/CampiOrdiniImpegni.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>

#include <tuple>

frmStampaOrdiniImpegniArticolo::frmStampaOrdiniImpegniArticolo(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaOrdiniImpegniArticolo>())
{
    ui->setupUi(this);
    preparaStampa();
    CampiOrdiniImpegni::date(*m_campi, {ui->txtDaDataOr, ui->txtADataOr, ui->txtDaDataEv, ui->txtADataEv});
    // Takes a callback, not a value, so the kind can be read when a code is checked and follows
    // the radio buttons. The same descriptor then serves both ends of the range, with just the
    // name box and caption swapped.
    CampoCodice parte = CampiOrdiniImpegni::controparte([this] { return tipoDocumento(); }, false);
    parte.descrizione = ui->txtdaRagSoc;
    parte.etichetta = ui->lblDaCliFor;
    codiceArchivio(ui->txtDaCodice, parte);
    parte.descrizione = ui->txtaRagSoc;
    parte.etichetta = ui->lblACliFor;
    codiceArchivio(ui->txtACodice, parte);
    // The item fields never refuse: a code missing from the items leaves an empty description
    // (with a beep in the first one).
    for (auto [codice, descrizione, etichetta] :
         {std::tuple{ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo, ui->lblDaCodiceArticolo},
          std::tuple{ui->txtACodiceArticolo, ui->txtADescrizioneArticolo, ui->lblACodiceArticolo}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        // The widget pointers are captured by value because the validation runs long after the
        // loop variables are gone.
        m_campi->validazione(codice, [this, codice, descrizione] {
            const QString k = codice->text().trimmed().toUpper();
            codice->setText(k);
            // An empty limit is valid; returning before the lookup keeps it from beeping as an
            // unknown code.
            if (k.isEmpty()) {
                descrizione->clear();
                return true;
            }
            const auto d = OrdiniPerArticolo::descrizioneArticolo(Sessione::corrente().database(), k);
            if (!d && codice == ui->txtDaCodiceArticolo)
                avvisi().beep();
            descrizione->setText(d.value_or(QString()));
            return true;
        });
        CollegaF4(*m_campi, codice, [](clsRicerca &r, const QString &t) {
            return r.F4Articoli(t, Sessione::corrente().database().parametri());
        });
        CollegaEtichettaF4(etichetta, codice);
    }
    CampoCodice fornitore = CampiCodice::fornitore(ui->txtRagioneSocialeFornitore);
    fornitore.etichetta = ui->lblCodiceFornitore;
    codiceArchivio(ui->txtCodiceFornitore,
                   fornitore.avviso(QStringLiteral("Codice fornitore non in archivio."))
                       .conTitolo(QStringLiteral("STAMPA - Codice fornitore")));
    CampoCodice agente = CampiCodice::agente(ui->txtRagAgente);
    agente.etichetta = ui->lblAgente;
    codiceArchivio(ui->txtAgente, agente.avviso(QStringLiteral("Codice non in archivio.")));
    // These two get the event filter instead of CollegaF4, because their lookup fills both fields
    // together.
    for (QLineEdit *e : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        e->installEventFilter(this);
    }
    // A plain label has no clicked signal, so the click is caught in eventFilter.
    ui->lblCodiceGruppo->installEventFilter(this);
    // Ties the four boxes to the function that finds a description from group and subgroup. The
    // validations below and the F4 handling all work through it.
    m_gruppo = {ui->txtCodiceGruppo,
                ui->txtDescrizioneGruppo,
                ui->txtCodiceSottogruppo,
                ui->txtDescrizioneSottogruppo,
                [](const QString &g, const QString &s) {
                    return OrdiniPerArticolo::descrizioneGruppo(Sessione::corrente().database(), g, s);
                }};
    m_campi->validazione(ui->txtCodiceGruppo, [this] { return m_gruppo.validaGruppo(); });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] { return m_gruppo.validaSottogruppo(); });
    // Switching buttons emits toggled twice, once for the one going off and once for the one
    // coming on. Reacting to the second alone runs cambiaTipo once per change.
    for (QRadioButton *o : {ui->optOrdini, ui->optImpegni, ui->optEntrambi})
        connect(o, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                cambiaTipo();
        });
    statoDelCampo(ui->lblStato);
}

frmStampaOrdiniImpegniArticolo::~frmStampaOrdiniImpegniArticolo() = default;

// Gives "I" for commitments, "E" for both and "O" for orders. "O" is also the answer when no
// button is checked.
QString frmStampaOrdiniImpegniArticolo::tipoDocumento() const
{
    return ui->optImpegni->isChecked()    ? QStringLiteral("I")
           : ui->optEntrambi->isChecked() ? QStringLiteral("E")
                                          : QStringLiteral("O");
}

// Keeps the typed codes and looks up only their captions and names again, since one code may stand
// for a supplier under orders and a customer under commitments.
void frmStampaOrdiniImpegniArticolo::cambiaTipo()
{
    const QString t = tipoDocumento();
    CampiOrdiniImpegni::etichetteControparte(t, ui->lblDaCliFor, ui->lblACliFor);
    // The names follow the kind: suppliers for orders, customers for commitments, none for both.
    for (auto [codice, nome] : {std::pair{ui->txtDaCodice, ui->txtdaRagSoc}, std::pair{ui->txtACodice, ui->txtaRagSoc}})
        nome->setText(CampiOrdiniImpegni::nomeControparte(t, codice->text().trimmed()));
}

bool frmStampaOrdiniImpegniArticolo::eventFilter(QObject *o, QEvent *e)
{
    // F4 in the group or in the subgroup, or a click on its caption: the group lookup fills both.
    if (e->type() == QEvent::MouseButtonRelease && o == ui->lblCodiceGruppo) {
        // The click on the caption does not focus the field by itself, so it is done before the
        // lookup opens.
        ui->txtCodiceGruppo->setFocus(Qt::MouseFocusReason);
        m_gruppo.cerca(true);
        return true;
    }
    if (e->type() == QEvent::KeyPress && (o == ui->txtCodiceGruppo || o == ui->txtCodiceSottogruppo)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            // Returning true ends the key press here, so neither the field nor the base class sees
            // F4. Shift+F4 falls through to the base class.
            m_gruppo.cerca(true);
            return true;
        }
    }
    return FinestraStampa::eventFilter(o, e);
}

// Copies the form into a plain structure, so the print works on values and not on widgets. Codes
// are trimmed, while descriptions are taken as shown.
SelezioneOrdiniArticolo frmStampaOrdiniImpegniArticolo::selezione() const
{
    SelezioneOrdiniArticolo s;
    // Fills the part handled by CampiOrdiniImpegni; the assignments below add the item, group,
    // supplier and agent limits.
    CampiOrdiniImpegni::selezioneComune(*ui, tipoDocumento(), s);
    s.daArticolo = ui->txtDaCodiceArticolo->text().trimmed();
    s.aArticolo = ui->txtACodiceArticolo->text().trimmed();
    s.daDescrizione = ui->txtDaDescrizioneArticolo->text();
    s.aDescrizione = ui->txtADescrizioneArticolo->text();
    s.gruppo = ui->txtCodiceGruppo->text().trimmed();
    s.desGruppo = ui->txtDescrizioneGruppo->text();
    s.sottogruppo = ui->txtCodiceSottogruppo->text().trimmed();
    s.desSottogruppo = ui->txtDescrizioneSottogruppo->text();
    s.fornitore = ui->txtCodiceFornitore->text().trimmed();
    s.ragFornitore = ui->txtRagioneSocialeFornitore->text();
    s.agente = ui->txtAgente->text().trimmed();
    s.ragAgente = ui->txtRagAgente->text();
    return s;
}

// Reads the form at the moment of the call and returns the outcome of the print. The cursor is
// restored before returning, whether it succeeded or not.
bool frmStampaOrdiniImpegniArticolo::Stampa()
{
    avvisi().cursoreAttesa(true);
    OrdiniPerArticolo libro(Sessione::corrente().database());
    const bool ok = libro.stampa(Sessione::corrente().IdPostazione, selezione(), this);
    avvisi().cursoreAttesa(false);
    return ok;
}
