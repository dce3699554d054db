/*
 * Runs the entry window for the addresses of customers and suppliers on top of the shared
 * master-data form. m_passo holds the stage: at "C" the party is being chosen, and
 * confermaControparte, once it finds that party, passes it to the Destinazioni engine and moves on
 * to "D", where the address code is typed. The previous and next commands replay the same stages
 * for the neighbouring record, confirming its party before loading it. The constructor binds
 * fields to columns, lookups and checks, while the overrides supply what differs from the base
 * form.
 */
#include "masterdata/frmDestinazioni.h"
#include "ui_frmDestinazioni.h"

#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/AnagraficheComuni.h"
#include "masterdata/frmStampaDestinazioniCliFor.h"

#include <QTimer>

namespace {

clsRicerca::Db parametriDestinazioni()
{
    return Sessione::corrente().database().parametri();
}

} // namespace

frmDestinazioni::frmDestinazioni(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmDestinazioni"),
                        QStringLiteral("Destinazioni"),
                        std::make_unique<Destinazioni>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmDestinazioni>())
{
    // The widgets are created inside the base form's content area. This has to come first, because
    // the ui pointers used in the rest of the constructor are not set until it has run.
    ui->setupUi(contenuto());
    // What the window only shows stays greyed in every state.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    motore().titoloErrori = didascalia();
    // Text and order both matter: tipoCliFor compares the text "Fornitore", while vai selects the
    // entry by index, 0 for a customer and 1 for a supplier.
    ui->cmbTipoCliFor->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    // Index 0 is stored as "D" and index 1 as "S"; regolaTipo, mostraSpeciali and leggiSpeciali
    // all depend on this order.
    ui->cmbTipo->addItems({QStringLiteral("Destinazione"), QStringLiteral("Sede diversa")});
    dichiaraChiave(ui->txtCodDest, ui->lblCodDest);
    dichiaraDescrizione(ui->txtDesDest, nullptr);
    campi().aggiungi(ui->txtCodDest, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // While the party is being chosen the address code is not checked yet.
    campi().validazione(ui->txtCodDest, [this] {
        const QString k = formattaChiave(ui->txtCodDest->text());
        ui->txtCodDest->setText(k);
        // An empty code is refused only at stage "D" and without the lock tag; otherwise the user
        // could not leave the field to go and pick the party.
        if (m_passo == QLatin1String("C") || StatoForm::tag(this) == QLatin1String("LOCK VALIDATION") || !k.isEmpty())
            return true;
        avvisi().beep();
        return false;
    });
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtDesDest", "Descrizione destinazione"},
        {"txtIndirizzoDest", "Indirizzo"},
        {"txtLocalitàDest", "Località"},
        {"txtCapDest", "Cap"},
        {"txtProvinciaDest", "Provincia"},
        {"txtTelefonoDest", "Telefono"},
        {"txtFaxDest", "Fax"},
        {"txtCodiceNazione", "Codice Nazione"},
        {"txtPI", "Partita Iva"},
        {"txtCF", "Codice Fiscale"},
        {"txtCodiceEDI", "Codice EDI"},
    };
    // The conversion is from UTF-8 because "txtLocalitàDest" and "Località" contain an accented
    // letter, which takes two bytes there and would become two characters if read as Latin-1.
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    campi().allUscita(ui->txtProvinciaDest,
                      [this] { ui->txtProvinciaDest->setText(ui->txtProvinciaDest->text().toUpper()); });

    campi().aggiungi(ui->cmbTipoCliFor);
    campi().aggiungi(ui->txtCodAnagrafico, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().validazione(ui->txtCodAnagrafico, [this] { return confermaControparte(); });
    // Another kind of party: the code is to be confirmed again.
    connect(ui->cmbTipoCliFor, &QComboBox::currentIndexChanged, this, [this] { m_passo = QStringLiteral("C"); });
    // When the lookup ends, the focus returns to the party's code before moving on to the address
    // code, so that the party field is the one being left.
    suTasto(ui->txtCodAnagrafico, Qt::Key_F4, [this] {
        ApriRicercaDaCampo(
            ui->txtCodAnagrafico,
            [this](clsRicerca &r, const QString &t) {
                bool filtri = false;
                return r.F4CliFor(t, parametriDestinazioni(), tipoCliFor(), &filtri);
            },
            [this] {
                window()->activateWindow();
                ui->txtCodAnagrafico->setFocus(Qt::OtherFocusReason);
                campi().spostaFocus(ui->txtCodDest);
            });
    });
    suTasto(ui->txtCodAnagrafico, Qt::Key_F3, [] {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuDestinazioni"));
    });
    // The party's code and kind are copied when the lookup is requested, so the list stays tied to
    // that party even if the fields change while it is open.
    ricercaChiave([this](QLineEdit *campo, std::function<void()> fatto) {
        const QString parte = ui->txtCodAnagrafico->text().trimmed();
        const QString tipo = tipoCliFor();
        ApriRicercaDaCampo(
            campo,
            [parte, tipo](clsRicerca &r, const QString &t) {
                return r.F4SediDestinazioni(parte, parametriDestinazioni(), tipo, t);
            },
            fatto);
    });

    CampoCodice c;
    c.finestra = QStringLiteral("frmNazioni");
    c.campoFocus = QStringLiteral("txtDescrizioneNazione");
    c.campoChiave = QStringLiteral("txtCodiceNazione");
    c.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    // Besides returning the description, this writes it to the window; an unknown country returns
    // no value and blanks the text left by the previous code.
    c.descrivi = [this](const QString &k) -> std::optional<QString> {
        const auto des = AnagraficheComuni::descrizioneNazione(motore().db(), k);
        ui->txtDescrizioneNazione->setText(des.value_or(QString()));
        return des;
    };
    c.messaggio = QStringLiteral("Codice nazione non in archivio.");
    c.suffissoTitolo = QStringLiteral(" - Codice nazione");
    c.cerca = [](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Nazioni(t, parametriDestinazioni()); }, fatto);
    };
    codice(ui->txtCodiceNazione, std::move(c));
    campi().allUscita(ui->txtCodiceNazione, [this] {
        if (ui->txtCodiceNazione->text().trimmed().isEmpty())
            ui->txtDescrizioneNazione->clear();
    });
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { regolaTipo(); });
    comandoFinestra(QStringLiteral("mnuDestinazioni"));
    // Runs after the bindings and signal connections, so the first reset already goes through them
    // and leaves the window at stage "C".
    Azzera_Campi();
    RettificaTipoCliFor();
}

frmDestinazioni::~frmDestinazioni() = default;

Destinazioni &frmDestinazioni::destinazioni() const
{
    // The cast has no check at run time. It holds because the constructor hands the base form a
    // Destinazioni engine, and it must change if that ever does.
    return static_cast<Destinazioni &>(motore());
}

QString frmDestinazioni::tipoCliFor() const
{
    // Any text other than "Fornitore" counts as a customer, including an empty selection.
    return ui->cmbTipoCliFor->currentText() == QLatin1String("Fornitore") ? QStringLiteral("F") : QStringLiteral("C");
}

void frmDestinazioni::RettificaTipoCliFor()
{
    // The correction is tried each time the window is built; the user hears of it only when the
    // engine reports that it did something.
    if (!destinazioni().rettificaTipoCliFor())
        return;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Rettificati record senza flag tipo record."), didascalia());
}

// Checks the typed party and, if it exists, shows its data, gives it to the engine and opens stage
// "D". It serves both as the field's validation and as a step of vai. On failure the stage is left
// as it was.
bool frmDestinazioni::confermaControparte()
{
    if (StatoForm::tag(this) == QLatin1String("LOCK VALIDATION"))
        return true;
    // An empty or zero code gets only a beep, without a search in the archive.
    if (NumNullToZero(ui->txtCodAnagrafico->text()) == 0) {
        avvisi().beep();
        return false;
    }
    ui->txtCodAnagrafico->setText(FormattaCodice6CifreTesto(ui->txtCodAnagrafico->text()));
    const auto parte = destinazioni().controparte(tipoCliFor(), ui->txtCodAnagrafico->text());
    if (!parte) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice cliente non in archivio."),
                     didascalia() + QStringLiteral(" - Codice anagrafico"));
        return false;
    }
    // The code found in the archive replaces the typed one, and it is this value that the engine
    // receives below.
    ui->txtCodAnagrafico->setText(parte->codice);
    ui->txtRagioneSociale->setText(parte->ragioneSociale);
    ui->txtIndirizzo->setText(parte->indirizzo);
    ui->txtLocalità->setText(parte->localita);
    destinazioni().impostaControparte(tipoCliFor(), parte->codice);
    m_passo = QStringLiteral("D");
    return true;
}

QString frmDestinazioni::formattaChiave(const QString &testo) const
{
    return Destinazioni::formattaCodice(testo);
}

QString frmDestinazioni::testoStatoChiave() const
{
    if (m_passo == QLatin1String("C"))
        return QStringLiteral("Selezionare il tipo di controparte per la destinazione diversa.");
    return QStringLiteral(" Digitare il codice della destinazione associato all'anagrafico. (Premere F4 per la lista "
                          "dei codici) (Premere F3 per inserire un nuovo codice destinazione)");
}

QString frmDestinazioni::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della sede/destinazione");
}

// The party's fields are open only at stage "C". At "D" they are locked, so that the party cannot
// change beneath the address code being typed.
void frmDestinazioni::dopoStatoChiave()
{
    const bool scelta = m_passo == QLatin1String("C");
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoCliFor, ui->txtCodAnagrafico})
        if (scelta)
            ColoreControlloAttivo(w);
        else
            ColoreControlloInattivo(w);
    ui->lblTipoCliFor->setEnabled(scelta);
    ui->lblCodAnagrafico->setEnabled(scelta);
    // The zero delay puts the focus change after the event now being handled. The stage is tested
    // again because it may have moved on by then, and passing this as context drops the call if
    // the window is destroyed first.
    if (scelta)
        QTimer::singleShot(0, this, [this] {
            if (m_passo == QLatin1String("C") && ui->cmbTipoCliFor->isEnabled())
                ui->cmbTipoCliFor->setFocus(Qt::OtherFocusReason);
        });
}

void frmDestinazioni::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e :
         {ui->txtCodAnagrafico, ui->txtRagioneSociale, ui->txtIndirizzo, ui->txtLocalità, ui->txtDescrizioneNazione})
        e->clear();
    ui->cmbTipoCliFor->setCurrentIndex(0);
    ui->cmbTipo->setCurrentIndex(0);
    // Set explicitly because the combo signals only a real change: going from index 1 to 0 runs
    // the handler that sets "C", but going from 0 to 0 runs nothing.
    m_passo = QStringLiteral("C");
    azzeraVariato();
}

// Only the captions change with the kind of record. The ampersand stands before an "s" in both, so
// the shortcut stays Alt+S.
void frmDestinazioni::regolaTipo()
{
    const bool sede = ui->cmbTipo->currentIndex() == 1;
    ui->fraDestinazione->setTitle(sede ? QStringLiteral("Altra sede") : QStringLiteral("Destinazione diversa"));
    ui->lblCodDest->setText(sede ? QStringLiteral("Cod. &sede") : QStringLiteral("Cod. de&stin."));
}

// The flag makes Salva_Record take a free code before writing; mostraSpeciali clears it when an
// existing record is shown.
void frmDestinazioni::nuovoRecord()
{
    m_nuovo = true;
}

void frmDestinazioni::mostraSpeciali(const QVariantMap &riga)
{
    m_nuovo = false;
    // Anything but "S", a missing value included, shows as index 0 and is therefore written as "D"
    // at the next save.
    ui->cmbTipo->setCurrentIndex(riga.value(QStringLiteral("Tipo record")).toString() == QLatin1String("S") ? 1 : 0);
    // The country's name is looked up from the code field, which must already hold the record's
    // value at this point.
    ui->txtDescrizioneNazione->setText(
        AnagraficheComuni::descrizioneNazione(motore().db(), ui->txtCodiceNazione->text()).value_or(QString()));
}

void frmDestinazioni::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("Tipo record"),
             ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("D"));
}

// A description made only of spaces counts as missing, and the focus goes to the field to be
// filled.
bool frmDestinazioni::verificaObbligatori()
{
    if (!ui->txtDesDest->text().trimmed().isEmpty())
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("La DESCRIZIONE della sede/destinazione e' un campo obbligatorio."), didascalia());
    ui->txtDesDest->setFocus(Qt::OtherFocusReason);
    return false;
}

// A new record needs its free code before the base form writes it. m_nuovo is cleared only after a
// successful save, so a failed attempt asks for a free code again when repeated.
bool frmDestinazioni::Salva_Record()
{
    if (m_nuovo && !prendiCodiceLibero([this] { return destinazioni().codiceLibero(); }))
        return false;
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    m_nuovo = false;
    return true;
}

void frmDestinazioni::vai(bool indietro)
{
    const QString dest = ui->txtCodDest->text().trimmed();
    // Saving is offered only when both the party and the address code are filled in, since without
    // them there is no complete key to save under.
    if (!ui->txtCodAnagrafico->text().trimmed().isEmpty() && !dest.isEmpty() && !ChiediSalvataggio(variato(), *this))
        return;
    // The search uses the whole key of kind, party and address, and the neighbour can belong to
    // another party, which is why all three parts are put back below.
    const auto k = destinazioni().vicina({tipoCliFor(), ui->txtCodAnagrafico->text().trimmed(), dest}, indietro);
    if (!k) {
        avvisi().beep();
        return;
    }
    ui->cmbTipoCliFor->setCurrentIndex(k->tipoCliFor == QLatin1String("F") ? 1 : 0);
    ui->txtCodAnagrafico->setText(k->codiceAnagrafico);
    // Back to stage "C" even if the combo did not change, so that a failed confirmation leaves the
    // party open for a new choice; a successful one sets "D".
    m_passo = QStringLiteral("C");
    if (!confermaControparte())
        return;
    ui->txtCodDest->setText(k->codiceDestinazione);
    StatoForm::impostaTag(this, QString());
    StatoDati(this, ui->txtCodDest->objectName(), QString());
    caricaRecord();
    ColoreControlloInattivo(ui->cmbTipoCliFor);
    ColoreControlloInattivo(ui->txtCodAnagrafico);
    campi().spostaFocus(ui->txtDesDest);
    stato(testoStatoDescrizione());
}

void frmDestinazioni::Precedente()
{
    vai(true);
}

void frmDestinazioni::Successivo()
{
    vai(false);
}

// The wait cursor covers only the building of the print window. It must be gone before exec, which
// does not return until that window is closed.
void frmDestinazioni::Stampa()
{
    avvisi().cursoreAttesa(true);
    frmStampaDestinazioniCliFor w(this);
    avvisi().cursoreAttesa(false);
    w.exec();
}
