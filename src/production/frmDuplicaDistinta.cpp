/*
 * Collects the code of the bill to copy and the code of the item that gets the copy, and closes as
 * accepted only when the pair passes the archive tests. validaCodice only helps during entry, by
 * showing descriptions; the tests that decide are in Ok, which reads both fields again. Ok fills
 * the public members before accepting, so the caller finds them ready when the dialog closes.
 */
#include "production/frmDuplicaDistinta.h"
#include "ui_frmDuplicaDistinta.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ui/StrumentiProduzione.h"
#include "rules/DistinteBase.h"

#include <QAction>

frmDuplicaDistinta::frmDuplicaDistinta(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDuplicaDistinta>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDuplicaDistinta"));
    const QList<std::pair<QLineEdit *, QLineEdit *>> codici{{ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo},
                                                            {ui->txtACodiceArticolo, ui->txtADescrizioneArticolo}};
    for (const auto &[codice, descrizione] : codici) {
        // The two fields differ in feedback: an unknown source code beeps, while the destination
        // is rewritten in upper case and stays silent until Ok.
        const bool partenza = codice == ui->txtDaCodiceArticolo;
        m_campi->aggiungi(codice);
        // The focus is never held here: an unknown code only leaves its description empty.
        m_campi->validazione(codice, [this, codice, descrizione, partenza] {
            validaCodice(codice, descrizione, partenza);
            return true;
        });
        CollegaF4(*m_campi, codice, [](clsRicerca &r, const QString &t) {
            return r.F4Articoli(t, dbAzienda().parametri());
        });
    }
    CollegaEtichettaF4(ui->lblDaCodice, ui->txtDaCodiceArticolo);
    CollegaEtichettaF4(ui->lblACodice, ui->txtACodiceArticolo);
    // Triggering an action need not move the focus, so the check of the field still being edited
    // is run here before Ok.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    // Cleared so that a dialog confirmed earlier and then closed this way does not still report a
    // confirmation.
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] {
        premutoOk = false;
        reject();
    });
    suInvio([this] { Ok(); });
    // The size is settled before centring, which would otherwise work from the old one.
    adjustSize();
    CentraForm(this);
}

frmDuplicaDistinta::~frmDuplicaDistinta() = default;

void frmDuplicaDistinta::validaCodice(QLineEdit *codice, QLineEdit *descrizione, bool partenza)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return;
    ConvertiBarcodeCampo(codice);
    // The lookup uses the normalised code even where the field is not rewritten: "abc " in the
    // source field is searched as "ABC" but stays as typed.
    const QString k = codice->text().trimmed().toUpper();
    if (!partenza)
        codice->setText(k);
    if (k.isEmpty()) {
        descrizione->clear();
        return;
    }
    avvisi().cursoreAttesa(true);
    const bool esiste = EsisteArticolo(dbAzienda(), k);
    // An unknown code empties the description, so the text of a previously entered item does not
    // remain beside it.
    descrizione->setText(esiste ? GetDescrizioneArticolo(dbAzienda(), k) : QString());
    avvisi().cursoreAttesa(false);
    if (!esiste && partenza)
        avvisi().beep();
}

void frmDuplicaDistinta::rifiuta(const QString &testo, QLineEdit *campo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    // The focus moves once the message is closed, and the selected text is replaced by the next
    // typing.
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
}

// The tests run in order: the source has a bill, the destination has none, the destination exists
// as an item. The same code in both fields stops at the second: "ABC" and "abc" both become "ABC",
// and the bill just found for the source also counts against the destination.
void frmDuplicaDistinta::Ok()
{
    const QString da = ui->txtDaCodiceArticolo->text().trimmed().toUpper();
    const QString a = ui->txtACodiceArticolo->text().trimmed().toUpper();
    // A source without a bill would copy nothing and still be reported as copied.
    if (!EsisteDistinta(dbAzienda(), da)) {
        rifiuta(QStringLiteral("Codice non in archivio."), ui->txtDaCodiceArticolo);
        return;
    }
    if (EsisteDistinta(dbAzienda(), a)) {
        rifiuta(QStringLiteral(
                    "L'articolo scelto come nuova distinta ha già una distinta base, impossibile continuare."),
                ui->txtACodiceArticolo);
        return;
    }
    if (!EsisteArticolo(dbAzienda(), a)) {
        rifiuta(QStringLiteral("L'articolo di destinazione è inesistente."), ui->txtACodiceArticolo);
        return;
    }
    // Set only after the last test, so a refusal leaves the three members as they were.
    premutoOk = true;
    DistintaPartenza = da;
    DistintaDestinazione = a;
    accept();
}
