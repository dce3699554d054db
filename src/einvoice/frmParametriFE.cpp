/*
 * Shows the company's e-invoice settings in one dialog and writes them back together. Settings
 * travel as a map whose keys are the object names of the form's widgets, so caricaParametri and
 * Salva find each box with findChild and convert by widget type. The supplier and the two account
 * boxes have checks that also fill in the name beside the code; those checks run when a field is
 * validated, on loading, and for the supplier again after a search. The transmission progressive
 * goes its own way: cmdModifica_Click stores it at once, without waiting for Salva.
 */
#include "einvoice/frmParametriFE.h"
#include "ui_frmParametriFE.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/SfogliaCartella.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/ArchivioSDI.h"
#include "einvoice/ParametriFE.h"
#include "einvoice/ui/ModificaProgressivo.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QToolBar>

frmParametriFE::frmParametriFE(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmParametriFE>())
    , m_db(Sessione::corrente().database())
{
    ui->setupUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - PC ") + NomeComputer());
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(m_barra, "mnuSalva", QStringLiteral("&Salva"), "document-save-symbolic");
    salva->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // A toolbar button does not take the focus when clicked, so the box being edited may not have
    // been checked yet; it is checked here, and a refusal stops the save.
    connect(salva, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Salva();
    });
    connect(esci, &QAction::triggered, this, &frmParametriFE::Esci);

    // A combo that is not editable is stored as its index, so the order of its entries is part of
    // the saved data: inserting one in the middle would change the meaning of values already
    // stored.
    ui->cmbTipoArricchimento->addItems({QStringLiteral("Nessun arrichimento"), QStringLiteral("Assosoftware")});
    ui->cmbDirectoryIniziale->addItems(
        {QString(), QStringLiteral("OUT_FAT\\DaFirmare"), QStringLiteral("OUT_FAT\\DaInviare")});
    ui->cmbSoggettoEmittente->addItems({QStringLiteral("Non specificato"),
                                        QStringLiteral("Cessionario/Committente (CC)"),
                                        QStringLiteral("Terzo (TZ)")});
    ui->cmbFoglioStile->addItems({QString(), QStringLiteral("FoglioStileAssoSoftware.xsl")});
    ui->tabStandard->setCurrentIndex(0);

    // Only text boxes and combos are handed to the field manager; checkboxes stay out.
    for (QWidget *w : controlliForm(this))
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            m_campi->aggiungi(w);
    m_campi->validazione(ui->txtCodiceFornitore, [this] { return validaFornitore(); });
    CollegaF4(*m_campi, ui->txtCodiceFornitore, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("F"));
    });
    for (const auto &[conto, descrizione, etichetta] :
         {std::tuple{ui->txtContropartita0, ui->txtDesContropartita0, ui->lblContropartita0},
          std::tuple{ui->txtContropartita1, ui->txtDesContropartita1, ui->lblContropartita1}}) {
        // The pointers are captured by value because the list the loop runs over is gone once the
        // loop ends, while the check lives on.
        m_campi->validazione(conto, [this, conto, descrizione] { return validaConto(conto, descrizione); });
        CollegaF4(*m_campi, conto, [](clsRicerca &, const QString &t) { return CercaConto(t); });
        CollegaEtichettaF4(etichetta, conto);
        etichetta->setToolTip(
            QStringLiteral("Cliccare per la lista (per una visualizzazione completa togliere il codice già inserito)"));
    }
    connect(ui->chkPathArchivioSDIPersonalizzato, &QCheckBox::toggled, this, [this] { abilitaPercorso(); });
    connect(ui->cmdModifica, &QPushButton::clicked, this, &frmParametriFE::cmdModifica_Click);
    connect(ui->cmdGenera, &QPushButton::clicked, this, &frmParametriFE::cmdGenera_Click);
    connect(ui->cmdSfogliaPathArchivioSDI,
            &QPushButton::clicked,
            this,
            &frmParametriFE::cmdSfogliaPathArchivioSDI_Click);
    suEsc([this] { Esci(); });

    caricaParametri();
    CentraForm(this);
}

frmParametriFE::~frmParametriFE() = default;

// Fills the form in a fixed order: stored settings first, then the values that come from elsewhere
// (country code, progressive), then the enabled state and the names that depend on them. A key
// with no widget of that name is passed over, since the casts of a null pointer give null.
void frmParametriFE::caricaParametri()
{
    const QMap<QString, QString> v = ParametriFE::leggi(m_db);
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        QWidget *w = findChild<QWidget *>(it.key());
        if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(it.value() == QLatin1String("1"));
        else if (auto *l = qobject_cast<QComboBox *>(w)) {
            // Mirrors Salva: an editable combo holds its text, the others their index. A value
            // that is not a number gives 0, the first entry.
            if (l->isEditable())
                l->setCurrentText(it.value());
            else
                l->setCurrentIndex(it.value().toInt());
        } else if (auto *t = qobject_cast<QLineEdit *>(w))
            t->setText(it.value());
    }
    ui->txtIDPaeseTrasmittente->setText(GetCodiceISONazione(m_db, GetNazioneAzienda(m_db)));
    ui->txtProgressivoInvioGlobale->setText(ParametriFE::progressivo(m_db));
    // Needed even though the checkbox is connected: toggled is not emitted when loading leaves the
    // box in the state it already had.
    abilitaPercorso();
    // Stored codes show their names; one no longer on file says so now.
    (void) validaConto(ui->txtContropartita0, ui->txtDesContropartita0);
    (void) validaConto(ui->txtContropartita1, ui->txtDesContropartita1);
    (void) validaFornitore();
    // Follows the checks because validaFornitore may rewrite the code box in its formatted form.
    m_campi->accettaValori();
}

// Keeps the label, the path box and the browse button in step with the checkbox, in both enabled
// state and colour.
void frmParametriFE::abilitaPercorso()
{
    const bool attivo = ui->chkPathArchivioSDIPersonalizzato->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->lblPathArchivioSDI),
                       static_cast<QWidget *>(ui->txtPathArchivioSDI),
                       static_cast<QWidget *>(ui->cmdSfogliaPathArchivioSDI)}) {
        w->setEnabled(attivo);
        if (attivo)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
}

// Returns false only for a code made of digits that is not on file. An empty box is valid and
// clears the name; any other text is treated as something to search for.
bool frmParametriFE::validaFornitore()
{
    // While a search is running the check passes without touching anything, so it neither refuses
    // a half-typed code nor opens a second search.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString testo = ui->txtCodiceFornitore->text().trimmed();
    // One character that is not a digit is enough: "12a" opens the supplier search with that text,
    // while "12" goes on to the lookup below. The callback repeats this check on what the search
    // left in the box.
    for (QChar c : testo)
        if (!c.isDigit()) {
            ApriRicercaDaCampo(
                ui->txtCodiceFornitore,
                [](clsRicerca &r, const QString &t) {
                    return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("F"));
                },
                [this] { (void) validaFornitore(); });
            return true;
        }
    if (testo.isEmpty()) {
        ui->txtCodiceFornitore->clear();
        ui->txtRagioneSociale->clear();
        return true;
    }
    const CampoCodice f = CampiCodice::fornitore(ui->txtRagioneSociale);
    // The formatter is optional; without one the trimmed text is looked up as it is.
    const QString codice = f.formatta ? f.formatta(testo) : testo;
    ui->txtCodiceFornitore->setText(codice);
    const auto nome = f.descrivi(codice);
    if (!nome) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle());
        ui->txtCodiceFornitore->selectAll();
        return false;
    }
    ui->txtRagioneSociale->setText(*nome);
    return true;
}

// Writes whatever description the lookup gives, then refuses the field if the lookup raised
// annulla. Both account boxes share it, each passing its own pair of widgets.
bool frmParametriFE::validaConto(QLineEdit *conto, QLineEdit *descrizione)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    bool annulla = false;
    descrizione->setText(GetDescrizioneConto(m_db, conto->text().trimmed(), &annulla));
    return !annulla;
}

// The path is required only while the custom archive path is ticked; a path of blanks alone counts
// as empty.
bool frmParametriFE::Verifica_campi_obbligatori()
{
    if (ui->chkPathArchivioSDIPersonalizzato->isChecked() && ui->txtPathArchivioSDI->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il percorso degli archivi è un campo obbligatorio."), windowTitle());
        // The page is brought up before the focus is set, because a box on a hidden page cannot
        // show the cursor.
        ui->tabStandard->setCurrentIndex(0);
        ui->txtPathArchivioSDI->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Walks the known keys rather than the widgets, so a box whose name is not among
// ParametriFE::chiavi() is never written.
void frmParametriFE::Salva()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    QMap<QString, QString> v;
    for (const ParametriFE::Chiave &c : ParametriFE::chiavi()) {
        QWidget *w = findChild<QWidget *>(c.controllo);
        if (auto *k = qobject_cast<QCheckBox *>(w))
            v.insert(c.controllo, k->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto *l = qobject_cast<QComboBox *>(w))
            v.insert(c.controllo, l->isEditable() ? l->currentText() : QString::number(qMax(0, l->currentIndex())));
        else if (auto *t = qobject_cast<QLineEdit *>(w))
            v.insert(c.controllo, t->text());
    }
    (void) ParametriFE::scrivi(m_db, v);
    avvisi().cursoreAttesa(false);
    Esci();
}

// Salva also ends here, so the dialog result is Rejected after a save too and does not tell the
// two cases apart.
void frmParametriFE::Esci()
{
    reject();
}

// The box is read again from the database whatever the answer, so after Cancel it shows the stored
// value.
void frmParametriFE::cmdModifica_Click()
{
    (void) ModificaProgressivoGlobale(this, m_db);
    ui->txtProgressivoInvioGlobale->setText(ParametriFE::progressivo(m_db));
}

// Proposes the exchange client's command and arguments; it only fills the two boxes. The archive
// path is built from the saved settings, not from the checkbox and path box on screen, so a change
// there counts only after Salva. A custom-path setting that is absent defaults to "0", the
// standard path.
void frmParametriFE::cmdGenera_Click()
{
    // The exchange client's place on this system, as the main window starts it.
    ui->txtComando->setText(Ambiente::cartellaProgramma() + QStringLiteral("/Norvatel/Norvatel"));
    const QString base = BaseArchivioSDI(Sessione::corrente().PathArchiviAzienda,
                                         QStringLiteral("<azienda>"),
                                         LeggiRiferimento(m_db,
                                                          QStringLiteral("Archivio SDI: Usa path personalizzato"),
                                                          QStringLiteral("0"))
                                             == QLatin1String("1"),
                                         LeggiRiferimento(m_db, QStringLiteral("Archivio SDI: Path personalizzato")));
    ui->txtParametro->setText(QStringLiteral("-A:<azienda> -P:") + GetPathArchivioSDI(base, 0));
}

void frmParametriFE::cmdSfogliaPathArchivioSDI_Click()
{
    ui->txtPathArchivioSDI->setText(
        SfogliaCartella(ui->txtPathArchivioSDI->text(),
                        this,
                        QStringLiteral("&Selezionare la directory dell'archivio dei file SDI:")));
}
