/*
 * Asks for a from-code and a to-code of price contracts and hands both, with their descriptions,
 * to StampaContratti. The two field pairs are wired alike in the constructor: validaCodice tidies
 * the code and fills the description beside it, so Stampa reads all four texts from the form
 * without checking them again. Enter and the print button both end in Stampa.
 */
#include "items/frmStampaContratti.h"
#include "ui_frmStampaContratti.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "items/GestioneContratti.h"
#include "items/StampaContratti.h"
#include "items/ui/CampiStampaArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>

frmStampaContratti::frmStampaContratti(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaContratti>())
    , m_contratti(std::make_unique<GestioneContratti>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    for (auto [codice, descrizione] :
         {std::pair{ui->txtDaCodice, ui->txtDaDescrizione}, std::pair{ui->txtACodice, ui->txtADescrizione}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(codice, [this, codice, descrizione] { return validaCodice(codice, descrizione); });
        CollegaF4(*m_campi, codice, [](clsRicerca &r, const QString &t) {
            return r.F4Contratti(t, Sessione::corrente().database().parametri());
        });
        codice->installEventFilter(this);
    }
    suInvio([this] { Stampa(); });
    // The button validates the field still being edited first, because Stampa itself does no
    // checking.
    connect(ui->mnuStampa, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize(); // centred at the size it opens with
    CentraForm(this);
}

// Defined here, where the types behind both unique_ptr members are complete; the header only
// declares them.
frmStampaContratti::~frmStampaContratti() = default;

bool frmStampaContratti::eventFilter(QObject *o, QEvent *e)
{
    // F3 in a code field opens the contracts window.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3
        && (o == ui->txtDaCodice || o == ui->txtACodice)) {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuGestioneContratti"));
        // The key is consumed, so neither the field nor the dialog handles F3 again.
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}

bool frmStampaContratti::validaCodice(QLineEdit *codice, QLineEdit *descrizione)
{
    // While a lookup is running, a half-typed code must not be refused.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // The tidied text goes back to the field, so " ab1 " is both searched and printed as "AB1".
    codice->setText(codice->text().trimmed().toUpper());
    if (codice->text().isEmpty()) {
        // An empty code is accepted, and the description of an earlier code must not reach the
        // print.
        descrizione->clear();
        return true;
    }
    const auto d = m_contratti->descrizioneContratto(codice->text());
    descrizione->setText(d.value_or(QString()));
    if (d)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle());
    return false;
}

void frmStampaContratti::Stampa()
{
    (void) StampaContratti::stampa(Sessione::corrente().database(),
                                   ui->txtDaCodice->text(),
                                   ui->txtACodice->text(),
                                   ui->txtDaDescrizione->text(),
                                   ui->txtADescrizione->text(),
                                   parentWidget() ? parentWidget() : this);
}
