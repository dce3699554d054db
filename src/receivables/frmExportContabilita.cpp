/*
 * Collects the dates, posting codes and file names of an accounting export, checks them and hands
 * them to ExportContabilita. One table ties the text fields to their setting names and drives
 * their registration, loading and saving. The constructor loads the values, Elabora checks them
 * and runs the export from a Parametri copy, and done saves the fields when the dialog closes,
 * whether or not a run took place.
 */
#include "receivables/frmExportContabilita.h"
#include "ui_frmExportContabilita.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheAzienda.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// The fields kept in the settings store, with their setting names.
struct Impostazione
{
    // A pointer to a member of the form, not to a widget: the table can be built before any dialog
    // exists, and (*ui).*campo gives the widget of the dialog at hand.
    QLineEdit *Ui::frmExportContabilita::*campo;
    const char *nome;
};

// The names are the keys the values are stored under, so renaming one makes the field lose what
// was saved. A new line here is enough to have a field registered, loaded and saved, but parametri
// and the checks in Elabora name their fields one by one.
const Impostazione impostazioni[] = {
    {&Ui::frmExportContabilita::txtCausaleIncassi, "Causale incassi"},
    {&Ui::frmExportContabilita::txtCausaleFatture, "Causale fatture"},
    {&Ui::frmExportContabilita::txtCausaleNoteCredito, "Causale note credito"},
    {&Ui::frmExportContabilita::txtCassa, "Sottoconto cassa"},
    {&Ui::frmExportContabilita::txtCausaleOmaggi, "Causale omaggi"},
    {&Ui::frmExportContabilita::txtImponibileOmaggi, "Sottoconto imponibile omaggi"},
    {&Ui::frmExportContabilita::txtIvaOmaggi, "Sottoconto iva omaggi"},
    {&Ui::frmExportContabilita::txtClienti, "Sottoconto clienti"},
    {&Ui::frmExportContabilita::txtRicaviStandard, "Sottoconto ricavi standard"},
    {&Ui::frmExportContabilita::txtRicaviAccessori, "Sottoconto ricavi accessori"},
    {&Ui::frmExportContabilita::txtFileGenerato, "File prima nota generato"},
    {&Ui::frmExportContabilita::txtFileClienti, "File clienti generato"},
    {&Ui::frmExportContabilita::txtIvaVendite, "Sottoconto iva vendite"},
    {&Ui::frmExportContabilita::txtPrefissoCodiceCliente, "Prefisso codice cliente"},
    {&Ui::frmExportContabilita::txtCausaleEE, "Causale emissione effetti"},
    {&Ui::frmExportContabilita::txtSottocontoTratte, "Sottoconto tratte"},
    {&Ui::frmExportContabilita::txtSottocontoRicevuteBancarie, "Sottoconto ricevute bancarie"},
    {&Ui::frmExportContabilita::txtSottocontoAvvisiBancari, "Sottoconto avvisi bancari"},
};

} // namespace

frmExportContabilita::frmExportContabilita(QWidget *parent)
    : DialogoElabora(parent)
    , ui(std::make_unique<Ui::frmExportContabilita>())
{
    ui->setupUi(this);
    preparaDialogo();
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData, ui->txtDataContabilizzazione}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // The customer code prefix accepts digits only; the other fields in the table take free text.
    for (const Impostazione &i : impostazioni)
        m_campi->aggiungi((*ui).*(i.campo),
                          GestoreCampi::Aspetto::Campo,
                          i.campo == &Ui::frmExportContabilita::txtPrefissoCodiceCliente
                              ? GestoreCampi::Filtro::SoloNumeri
                              : GestoreCampi::Filtro::Nessuno);
    // The company's two VAT codes are shown, not typed.
    for (QLineEdit *e : {ui->txtCodIvaSpeseInc, ui->txtCodIvaArt15})
        e->setEnabled(false);
    // Ticked before the signal is connected, so this does not call applicaDataFattura;
    // InitControlli does it at the end and brings the date field into line.
    ui->chkContabilizzaDataFattura->setChecked(true);
    connect(ui->chkContabilizzaDataFattura, &QCheckBox::toggled, this, [this] { applicaDataFattura(); });
    // fromLocalFile is needed because a bare path is not a URL: the drive letter of a Windows path
    // would be read as a scheme.
    mostraFile = [](const QString &f) { (void) QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
    Carica_Parametri_Predefiniti();
    InitControlli();
}

frmExportContabilita::~frmExportContabilita() = default;

void frmExportContabilita::Carica_Parametri_Predefiniti()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    ui->txtCodIvaSpeseInc->setText(GetCodiceIvaSpeseIncasso(db).toString().trimmed());
    ui->txtCodIvaArt15->setText(GetCodiceIvaArt15(db).toString().trimmed());
}

void frmExportContabilita::InitControlli()
{
    for (const Impostazione &i : impostazioni)
        ((*ui).*(i.campo))->setText(LeggiRiferimento(QString::fromUtf8(i.nome)));
    applicaDataFattura();
}

// Stops at the first value that cannot be written: those before it are stored, those after it keep
// their old setting. The dialog closes all the same, since done gets no result from here.
void frmExportContabilita::SaveControlli()
{
    for (const Impostazione &i : impostazioni)
        if (!ScriviRiferimento(QString::fromUtf8(i.nome), ((*ui).*(i.campo))->text().trimmed()))
            return;
}

void frmExportContabilita::done(int r)
{
    // Kept however the window closes.
    if (!m_salvati) {
        // Set before saving, so a second call to done, even one arriving while the values are
        // being written, does not save again.
        m_salvati = true;
        SaveControlli();
    }
    DialogoElabora::done(r);
}

// The separate posting date counts only when invoices are not posted under their own date, so the
// field and its label are enabled with the box unticked.
void frmExportContabilita::applicaDataFattura()
{
    const bool propria = !ui->chkContabilizzaDataFattura->isChecked();
    ui->lblDataContabilizzazione->setEnabled(propria);
    ui->txtDataContabilizzazione->setEnabled(propria);
}

// Copies the fields without checking them; Elabora calls it after its checks, and another caller
// may get invalid dates or empty codes. The posting date is copied even while its field is
// disabled, so read it together with contabilizzaDataFattura.
ExportContabilita::Parametri frmExportContabilita::parametri() const
{
    ExportContabilita::Parametri p;
    p.daData = ui->txtDaData->data();
    p.aData = ui->txtAData->data();
    p.contabilizzaDataFattura = ui->chkContabilizzaDataFattura->isChecked();
    p.dataContabilizzazione = ui->txtDataContabilizzazione->data();
    p.rielabora = ui->chkRielabora->isChecked();
    p.datiFatturazione = ui->chkDatiFatturazione->isChecked();
    const auto t = [](const QLineEdit *e) { return e->text().trimmed(); };
    p.causaleIncassi = t(ui->txtCausaleIncassi);
    p.causaleFatture = t(ui->txtCausaleFatture);
    p.causaleNoteCredito = t(ui->txtCausaleNoteCredito);
    p.cassa = t(ui->txtCassa);
    p.causaleOmaggi = t(ui->txtCausaleOmaggi);
    p.imponibileOmaggi = t(ui->txtImponibileOmaggi);
    p.ivaOmaggi = t(ui->txtIvaOmaggi);
    p.clienti = t(ui->txtClienti);
    p.ricaviStandard = t(ui->txtRicaviStandard);
    p.ricaviAccessori = t(ui->txtRicaviAccessori);
    p.ivaVendite = t(ui->txtIvaVendite);
    p.prefissoCodiceCliente = t(ui->txtPrefissoCodiceCliente);
    p.fileGenerato = t(ui->txtFileGenerato);
    p.fileClienti = t(ui->txtFileClienti);
    return p;
}

// The caller decides what empty means, as a date is judged by validity and a text by its length.
// Returns true when the field is filled; otherwise it tells the user and moves the focus there.
bool frmExportContabilita::obbligatorio(QWidget *campo, bool vuoto)
{
    if (!vuoto)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
    campo->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
    return false;
}

bool frmExportContabilita::cartellaUsabile(QLineEdit *campo, const QString &inizio)
{
    // Only the folder is checked, since the file itself may not exist yet. An empty folder part is
    // refused before the disk is asked.
    const QString cartella = EstraiCartella(campo->text().trimmed());
    if (!cartella.isEmpty() && EsisteCartella(cartella) && IsAccessibleToWritePath(cartella))
        return true;
    avvisi().beep();
    mostraAvviso(inizio + campo->text().trimmed() + QStringLiteral(" non è accessibile. Impossibile continuare."),
                 windowTitle());
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
    return false;
}

// The checks stop at the first failure, so the user gets one message at a time, about the field
// that then has the focus. The posting date is required only with the box unticked: ticked, an
// empty date passes.
void frmExportContabilita::Elabora()
{
    if (!obbligatorio(ui->txtDaData, !ui->txtDaData->data().isValid())
        || !obbligatorio(ui->txtAData, !ui->txtAData->data().isValid())
        || !obbligatorio(ui->txtDataContabilizzazione,
                         !ui->chkContabilizzaDataFattura->isChecked()
                             && !ui->txtDataContabilizzazione->data().isValid()))
        return;
    // Fields missing from this list, such as txtIvaVendite and txtPrefissoCodiceCliente, may stay
    // empty. The customer file is checked further down, after the journal file's folder.
    for (QLineEdit *e : {ui->txtCausaleIncassi,
                         ui->txtCausaleFatture,
                         ui->txtCausaleNoteCredito,
                         ui->txtCassa,
                         ui->txtCausaleOmaggi,
                         ui->txtImponibileOmaggi,
                         ui->txtIvaOmaggi,
                         ui->txtClienti,
                         ui->txtRicaviStandard,
                         ui->txtRicaviAccessori,
                         ui->txtFileGenerato})
        if (!obbligatorio(e, e->text().trimmed().isEmpty()))
            return;
    if (!cartellaUsabile(ui->txtFileGenerato, QStringLiteral("Il percorso per la creazione del file contabile "))
        || !obbligatorio(ui->txtFileClienti, ui->txtFileClienti->text().trimmed().isEmpty())
        || !cartellaUsabile(ui->txtFileClienti, QStringLiteral("Il percorso per la creazione del file clienti ")))
        return;
    const ExportContabilita::Parametri p = parametri();
    ExportContabilita e(Sessione::corrente().database());
    // The journal is shown only after a successful run that produced at least one entry, and only
    // if a viewer is set; an empty mostraFile would throw when called.
    if (e.Elabora(p, windowTitle()) && e.registrazioni() > 0 && mostraFile)
        mostraFile(p.fileGenerato);
}
