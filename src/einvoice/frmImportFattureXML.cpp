/*
 * Gathers the codes, accounts and options of a warehouse import, checks them and hands them with
 * the chosen file to ImportaFile. The constructor wires toolbar, field checks and F4 searches,
 * then fills the fields from the stored settings and, for some, from the company defaults. Ok runs
 * the import, opens the log, moves the source file and shows the invoice; the preview only reads
 * and shows. An import that does not go through leaves the dialog open for another try. On
 * closing, the field values are stored once, guarded by m_salvato.
 */
#include "einvoice/frmImportFattureXML.h"
#include "ui_frmImportFattureXML.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/frmBrowseFE.h"
#include "einvoice/frmImportFattureXMLOpzioni.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QToolBar>

using namespace ImportFattureXML;

frmImportFattureXML::frmImportFattureXML(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmImportFattureXML>())
    , m_db(Sessione::corrente().database())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Importa"), "document-import-symbolic");
    ok->setToolTip(QStringLiteral("Importa la fattura nel magazzino"));
    QAction *anteprima = aggiungiStrumento(m_barra,
                                           "mnuAnteprima",
                                           QStringLiteral("&Anteprima"),
                                           "document-print-preview");
    anteprima->setToolTip(QStringLiteral("Mostra la fattura senza importarla"));
    QAction *opzioni = aggiungiStrumento(m_barra, "mnuOpzioni", QStringLiteral("&Opzioni"), "preferences-system");
    opzioni->setToolTip(QStringLiteral("Cartelle dell'archivio SDI usate dall'importazione"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // Using a toolbar action need not take the focus from the field being edited, so that field's
    // check may not have run yet. Import and preview ask for it first and stop when it fails.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(anteprima, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            AnteprimaFattura();
    });
    connect(opzioni, &QAction::triggered, this, &frmImportFattureXML::ApriOpzioni);
    connect(esci, &QAction::triggered, this, &frmImportFattureXML::Esci);
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, &frmImportFattureXML::cmdSfoglia_Click);
    suEsc([this] { Esci(); });

    // Only line edits that can take the focus are registered. A new one in the form is picked up
    // without a change here, while check boxes have to be listed by hand below.
    for (QLineEdit *w : findChildren<QLineEdit *>())
        if (w->focusPolicy() != Qt::NoFocus)
            m_campi->aggiungi(w, GestoreCampi::Aspetto::SalvaValore);
    for (QWidget *w : {static_cast<QWidget *>(ui->chkInventario),
                       static_cast<QWidget *>(ui->chkSuSchede),
                       static_cast<QWidget *>(ui->chkShowAllegati)})
        m_campi->aggiungi(w);

    const auto db = [] { return Sessione::corrente().database().parametri(); };
    struct Codice
    {
        QLineEdit *campo;
        QLineEdit *descrizione;
        Archivio archivio;
        // Width to which a numeric code is filled with leading zeros; 0 marks a code that is put
        // in upper case instead of being padded.
        int cifre;
        QString messaggio;
        QString suffisso;
        FunzioneRicerca ricerca;
    };
    // A further code field needs a row here for its check and search, and one in InizializzaCampi
    // for its first description.
    const QList<Codice> codici = {
        {ui->txtDeposito,
         ui->txtDesDeposito,
         Archivio::Deposito,
         6,
         QStringLiteral("Codice deposito non in archivio."),
         {},
         [db](clsRicerca &r, const QString &t) { return r.F4Depositi(t, db()); }},
        {ui->txtCodCausale0,
         ui->txtDesCausale0,
         Archivio::Causale,
         3,
         QStringLiteral("Codice causale di magazzino non in archivio."),
         QStringLiteral(" - Codice causale"),
         [db](clsRicerca &r, const QString &t) { return r.F4CauMag(t, db()); }},
        {ui->txtCodCausale1,
         ui->txtDesCausale1,
         Archivio::Causale,
         3,
         QStringLiteral("Codice causale di magazzino non in archivio."),
         QStringLiteral(" - Codice causale"),
         [db](clsRicerca &r, const QString &t) { return r.F4CauMag(t, db()); }},
        {ui->txtCodiceNazione,
         ui->txtDescrizioneNazione,
         Archivio::Nazione,
         0,
         QStringLiteral("Codice nazione non in archivio."),
         QStringLiteral(" - Codice nazione"),
         [db](clsRicerca &r, const QString &t) { return r.F4Nazioni(t, db()); }},
        {ui->txtNumeroListino,
         ui->txtDescrizioneListino,
         Archivio::Listino,
         2,
         QStringLiteral("Codice listino non in archivio."),
         {},
         [db](clsRicerca &r, const QString &t) { return r.F4Listini(t, db(), QStringLiteral("L")); }},
        {ui->txtCodicePagamento,
         ui->txtDesPagamento,
         Archivio::Pagamento,
         3,
         QStringLiteral("Codice pagamento non in archivio."),
         {},
         [db](clsRicerca &r, const QString &t) { return r.F4Pagamenti(t, db()); }},
        {ui->txtCodiceIva,
         ui->txtDescrizioneIva,
         Archivio::Iva,
         3,
         QStringLiteral("Codice Iva inesistente."),
         {},
         [db](clsRicerca &r, const QString &t) { return r.F4CodIva(t, db()); }},
    };
    for (const Codice &c : codici) {
        // c is captured by value because the list is gone when the constructor ends, while the
        // checks run for as long as the dialog lives. The copied widget pointers stay valid, as
        // the form owns those widgets.
        m_campi->validazione(c.campo, [this, c] {
            return validaCodice(c.campo, c.descrizione, c.archivio, c.cifre, c.messaggio, c.suffisso);
        });
        CollegaF4(*m_campi, c.campo, c.ricerca);
    }
    // Accounts have no row in the list because they go through GetDescrizioneConto. This account
    // is checked and described; the two contropartite get the search alone, and verificaCampi
    // later asks only that they are not empty.
    m_campi->validazione(ui->txtSottoconto0, [this] { return validaConto(ui->txtSottoconto0, ui->txtDesSottoconto0); });
    for (QLineEdit *conto : {ui->txtSottoconto0, ui->txtContropartita0, ui->txtContropartita1})
        CollegaF4(*m_campi, conto, [](clsRicerca &, const QString &t) { return CercaConto(t); });

    InizializzaCampi();
    CentraForm(this);
}

// Defined here, where the generated Ui class is complete: unique_ptr needs the full type to delete
// it, and the header only declares it.
frmImportFattureXML::~frmImportFattureXML() = default;

// Fills the fields in two passes, stored settings first and company defaults after, then looks up
// the descriptions. The order matters: a default may only fill a gap, and the descriptions must
// belong to the final codes.
void frmImportFattureXML::InizializzaCampi()
{
    const Impostazioni i = LeggiImpostazioniImport(m_db);
    ui->txtCodCausale0->setText(i.causaleFatture);
    ui->txtCodCausale1->setText(i.causaleNoteCredito);
    ui->txtDeposito->setText(i.deposito);
    ui->txtCodicePagamento->setText(i.pagamento);
    ui->txtNumeroListino->setText(i.listino);
    ui->txtCodiceNazione->setText(i.nazione);
    ui->txtSottoconto0->setText(i.sottoconto);
    ui->txtContropartita0->setText(i.contropartitaCosto);
    ui->txtContropartita1->setText(i.contropartitaRicavo);
    ui->txtCodiceIva->setText(i.codiceIva);
    ui->chkShowAllegati->setChecked(i.mostraAllegati);
    const DatiStandardAzienda a = LeggiDatiStandardAzienda(m_db);
    // With a stored nation "FR" and a company nation "IT" the field keeps "FR"; with nothing
    // stored, or only blanks, it takes "IT". Deposit, causali, price list and payment get no
    // company default and stay empty.
    for (const auto &[campo, valore] : {std::pair{ui->txtCodiceNazione, a.nazione},
                                        std::pair{ui->txtSottoconto0, a.sottoconto},
                                        std::pair{ui->txtCodiceIva, a.codiceIva},
                                        std::pair{ui->txtContropartita0, a.contropartitaCosto},
                                        std::pair{ui->txtContropartita1, a.contropartitaRicavo}})
        if (campo->text().trimmed().isEmpty())
            campo->setText(valore);
    // The stored codes show their descriptions; one no longer on file is told when left.
    const std::pair<QLineEdit *, std::pair<QLineEdit *, Archivio>> codici[] = {
        {ui->txtDeposito, {ui->txtDesDeposito, Archivio::Deposito}},
        {ui->txtCodiceNazione, {ui->txtDescrizioneNazione, Archivio::Nazione}},
        {ui->txtCodCausale0, {ui->txtDesCausale0, Archivio::Causale}},
        {ui->txtCodCausale1, {ui->txtDesCausale1, Archivio::Causale}},
        {ui->txtNumeroListino, {ui->txtDescrizioneListino, Archivio::Listino}},
        {ui->txtCodicePagamento, {ui->txtDesPagamento, Archivio::Pagamento}},
        {ui->txtCodiceIva, {ui->txtDescrizioneIva, Archivio::Iva}},
    };
    for (const auto &[campo, d] : codici)
        if (!campo->text().trimmed().isEmpty())
            d.first->setText(DescrizioneCodice(m_db, d.second, campo->text()).value_or(QString()));
    if (!ui->txtSottoconto0->text().trimmed().isEmpty())
        ui->txtDesSottoconto0->setText(GetDescrizioneConto(m_db, ui->txtSottoconto0->text().trimmed()));
    m_campi->accettaValori();
}

// Takes the trimmed fields as they stand, without checking them, so even a cancelled import keeps
// what was typed for the next opening. The choices for inventory and sheets are not among the
// values stored.
void frmImportFattureXML::SalvaImpostazioniImport()
{
    Impostazioni i;
    i.causaleFatture = ui->txtCodCausale0->text().trimmed();
    i.causaleNoteCredito = ui->txtCodCausale1->text().trimmed();
    i.deposito = ui->txtDeposito->text().trimmed();
    i.pagamento = ui->txtCodicePagamento->text().trimmed();
    i.listino = ui->txtNumeroListino->text().trimmed();
    i.nazione = ui->txtCodiceNazione->text().trimmed();
    i.sottoconto = ui->txtSottoconto0->text().trimmed();
    i.contropartitaCosto = ui->txtContropartita0->text().trimmed();
    i.contropartitaRicavo = ui->txtContropartita1->text().trimmed();
    i.codiceIva = ui->txtCodiceIva->text().trimmed();
    i.mostraAllegati = ui->chkShowAllegati->isChecked();
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // function of the namespace.
    if (!ImportFattureXML::SalvaImpostazioniImport(m_db, i))
        qWarning("import window: settings not saved");
    // Set after a failed save too, so that closeEvent and done, which can both run for one
    // closing, do not try again and log the warning twice.
    m_salvato = true;
}

void frmImportFattureXML::closeEvent(QCloseEvent *e)
{
    if (!m_salvato)
        SalvaImpostazioniImport();
    DialogoBase::closeEvent(e);
}

// Covers confirming and cancelling alike, since accept and reject both end here. The save comes
// before the base call, which ends the dialog; the window's close button may pass through
// closeEvent first.
void frmImportFattureXML::done(int r)
{
    if (!m_salvato)
        SalvaImpostazioniImport();
    DialogoBase::done(r);
}

void frmImportFattureXML::Esci()
{
    reject();
}

// Completes the code, writes it back and shows its description; the result says whether the field
// is accepted. An empty field passes, because whether it is required is decided in verificaCampi.
// A code not found stays in the field, selected so that typing replaces it.
bool frmImportFattureXML::validaCodice(QLineEdit *campo,
                                       QLineEdit *descrizione,
                                       Archivio archivio,
                                       int cifre,
                                       const QString &messaggio,
                                       const QString &suffisso)
{
    const QString testo = campo->text().trimmed();
    if (testo.isEmpty()) {
        descrizione->clear();
        return true;
    }
    QString codice = testo;
    // With cifre 3, "7" becomes "007" before the lookup, and "1234" is left whole, since
    // rightJustified does not cut longer text. With cifre 0, "it" becomes "IT".
    if (cifre == 0) {
        codice = testo.toUpper();
    } else if (ContieneNonCifre(testo)) {
        // Letters look the code up, as F4 does.
        QMetaObject::invokeMethod(
            campo,
            [campo] {
                QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
                QCoreApplication::sendEvent(campo, &f4);
            },
            Qt::QueuedConnection);
        // Lets the check finish with the text as it stands. The queued F4 is handled only when
        // control is back in the event loop, so the search does not open inside a validation still
        // running; if the field is destroyed first, Qt drops the call.
        return true;
    } else {
        codice = testo.rightJustified(cifre, QLatin1Char('0'));
    }
    campo->setText(codice);
    const auto d = DescrizioneCodice(m_db, archivio, codice);
    if (d) {
        descrizione->setText(*d);
        return true;
    }
    avvisi().beep();
    mostraAvviso(messaggio, windowTitle() + suffisso);
    campo->selectAll();
    return false;
}

bool frmImportFattureXML::validaConto(QLineEdit *campo, QLineEdit *descrizione)
{
    if (campo->text().trimmed().isEmpty()) {
        descrizione->clear();
        return true;
    }
    bool annulla = false;
    descrizione->setText(GetDescrizioneConto(m_db, campo->text().trimmed(), &annulla));
    if (annulla)
        campo->selectAll();
    return !annulla;
}

// Checks the file first, then the required fields in list order, and stops at the first problem
// with one message and the focus on that field. With deposit and price list both empty, only the
// deposit is reported. Codes are not looked up here.
bool frmImportFattureXML::verificaCampi()
{
    const QString titolo = windowTitle();
    if (ui->txtNomeFile->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare il file da cui importare i dati."), titolo);
        ui->txtNomeFile->setFocus();
        return false;
    }
    const QFileInfo file(ui->txtNomeFile->text().trimmed());
    if (!file.isFile() || !file.isReadable()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."),
                     titolo);
        ui->txtNomeFile->setFocus();
        return false;
    }
    const std::pair<QLineEdit *, const char *> richiesti[] = {
        {ui->txtDeposito, "Indicare il deposito da movimentare."},
        {ui->txtCodCausale0, "Indicare la causale di magazzino da utilizzare per le fatture"},
        {ui->txtCodCausale1, "Indicare la causale di magazzino da utilizzare per le note di credito"},
        {ui->txtCodiceNazione, "Indicare la nazione da associare ai nuovi fornitori (se assente nel file XML)."},
        {ui->txtSottoconto0, "Indicare il sottoconto a cui associare i nuovi fornitori"},
        {ui->txtNumeroListino, "Indicare il numero di listino da associare ai nuovi fornitori"},
        {ui->txtCodicePagamento, "Indicare il codice di pagamento da associare ai nuovi fornitori"},
        {ui->txtCodiceIva, "Indicare il codice IVA da associare ai nuovi articoli"},
        {ui->txtContropartita0, "Indicare la contropartita di costo da associare ai nuovi articoli"},
        {ui->txtContropartita1, "Indicare la contropartita di ricavo da associare ai nuovi articoli"},
    };
    for (const auto &[campo, testo] : richiesti) {
        if (campo->text().trimmed().isEmpty()) {
            avvisi().beep();
            mostraAvviso(QString::fromUtf8(testo), titolo);
            campo->setFocus();
            return false;
        }
    }
    return true;
}

void frmImportFattureXML::Ok()
{
    // Cleared before the checks, so each early return below leaves a negative result.
    risultatoImport = false;
    if (!verificaCampi())
        return;
    OpzioniImportMagazzino o;
    o.deposito = ui->txtDeposito->text().trimmed();
    o.causaleFatture = ui->txtCodCausale0->text().trimmed();
    o.causaleNoteCredito = ui->txtCodCausale1->text().trimmed();
    o.codicePagamento = ui->txtCodicePagamento->text().trimmed();
    o.listino = ui->txtNumeroListino->text().trimmed();
    o.sottoconto = ui->txtSottoconto0->text().trimmed();
    o.codiceIvaStandard = ui->txtCodiceIva->text().trimmed();
    o.contropartitaCosti = ui->txtContropartita0->text().trimmed();
    o.contropartitaRicavi = ui->txtContropartita1->text().trimmed();
    o.suInventario = ui->chkInventario->isChecked();
    o.suSchede = ui->chkSuSchede->isChecked();
    o.codiceNazione = ui->txtCodiceNazione->text().trimmed();
    const QString scelto = QFileInfo(ui->txtNomeFile->text().trimmed()).absoluteFilePath();
    EsitoImportFile e = ImportaFile(m_db, scelto, o);
    // Two failures are told apart: a file that could not be read gives its message and nothing
    // else, while one read but not imported still records the movement number returned and opens
    // the log if it has lines. Neither reaches SpostaFile or accept.
    if (!e.letta) {
        avvisi().beep();
        mostraAvviso(e.messaggio, windowTitle());
        return;
    }
    numeroMovimento = e.numeroMovimento;
    risultatoImport = e.importata;
    if (!e.registro.isEmpty())
        ApriDocumento(PercorsoLog());
    if (!risultatoImport)
        return;
    QString mostra = e.fattura.fileXml;
    QString destinazione, errore;
    // The import is done by now, so the outcome of the move changes only the messages and the file
    // shown; a failed move still ends in accept.
    switch (SpostaFile(scelto, e.cartellaSpostamento, destinazione, errore)) {
    case EsitoSpostamento::Spostato:
        avvisi().beep();
        mostraAvviso(QStringLiteral("File '") + scelto + QStringLiteral("' spostato in '") + destinazione
                         + QStringLiteral("'."),
                     windowTitle());
        // For an unsigned invoice the moved file is itself the XML, so the viewer must get its new
        // place. For a signed one the moved file is the signed envelope, and mostra keeps the XML
        // path the import returned.
        if (!e.fattura.firmata)
            mostra = destinazione;
        break;
    case EsitoSpostamento::Fallito:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile spostare il file '") + scelto + QStringLiteral("' in '") + destinazione
                         + QStringLiteral("': il file resta dove si trova.")
                         + (errore.isEmpty() ? QString() : QStringLiteral("\n") + errore),
                     windowTitle());
        break;
    case EsitoSpostamento::NonRichiesto:
        break;
    }
    VisualizzaFatturaXML(mostra, e.fattura);
    accept();
}

// Reads the file for the preview without asking for the import codes. Existence is not tested
// beforehand: a file that cannot be opened comes back as FileNonApribile, which sends the focus
// back to the file name.
bool frmImportFattureXML::preparaFile(FatturaRicevuta &fattura)
{
    if (ui->txtNomeFile->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare il file da cui importare i dati."), windowTitle());
        ui->txtNomeFile->setFocus();
        return false;
    }
    OpzioniLetturaFattura o;
    o.comandoClienteScambio = ComandoClienteScambio(m_db);
    o.allegati = ui->chkShowAllegati->isChecked();
    const auto letta = LeggiFatturaRicevuta(ui->txtNomeFile->text().trimmed(), fattura, o);
    if (letta.ok())
        return true;
    avvisi().beep();
    mostraAvviso(letta.messaggio, windowTitle());
    if (letta.errore == ErroreLetturaFattura::FileNonApribile)
        ui->txtNomeFile->setFocus();
    return false;
}

void frmImportFattureXML::AnteprimaFattura()
{
    FatturaRicevuta f;
    if (preparaFile(f))
        VisualizzaFatturaXML(f.fileXml, f);
}

// Opens the invoice, then, if attachments are wanted, saves them and opens where they were put.
// fileXml is the path to read, which after a move can differ from fattura.fileXml. Only ordinary
// invoices go beyond the first step.
void frmImportFattureXML::VisualizzaFatturaXML(const QString &fileXml, const FatturaRicevuta &fattura)
{
    ApriDocumento(ImportFattureXML::VisualizzaFatturaXML(fileXml));
    if (!ui->chkShowAllegati->isChecked() || fattura.tipo != TipoFatturaRicevuta::Ordinaria)
        return;
    FatturaRicevuta conAllegati = fattura;
    if (conAllegati.corpi.isEmpty()
        || std::all_of(conAllegati.corpi.cbegin(), conAllegati.corpi.cend(), [](const auto &c) {
               return c.allegati.isEmpty();
           })) {
        // The import reads no attachments: read them now from the file shown.
        OpzioniLetturaFattura o;
        if (!LeggiFatturaRicevuta(fileXml, conAllegati, o).ok())
            return;
    }
    QStringList salvati;
    const QString radice = Ambiente::cartellaTempSessione() + QStringLiteral("/Extract_Attachment");
    QStringList nonSalvati;
    // A partial failure does not end the work: with two attachments saved and one not, the message
    // shows what nonSalvati holds and the saved ones are still opened. Nothing opens when none was
    // saved.
    if (!SalvaAllegatiFatturaRicevuta(conAllegati, radice, salvati, &nonSalvati)) {
        avvisi().beep();
        mostraAvviso(nonSalvati.join(QLatin1Char('\n')), windowTitle());
    }
    if (!salvati.isEmpty())
        ApriDocumento(GetPathAttachmentTmp(radice, conAllegati.fileXml));
}

void frmImportFattureXML::ApriOpzioni()
{
    frmImportFattureXMLOpzioni opzioni(this);
    // The name becomes part of the settings keys, so it has to be set before CaricaImpostazioni.
    // The result of exec is not needed, as the options dialog stores its own choices on Ok.
    opzioni.nomeOggettoParametri = QStringLiteral("magazzino");
    opzioni.CaricaImpostazioni();
    opzioni.exec();
}

void frmImportFattureXML::cmdSfoglia_Click()
{
    const QString cartella = CartellaIniziale(m_db);
    // The start folder is created when missing, so that browsing has a place to open; mkpath also
    // succeeds if it already exists.
    if (!cartella.isEmpty())
        QDir().mkpath(cartella);
    frmBrowseFE sfoglia(this);
    sfoglia.setWindowTitle(QStringLiteral("Sfoglia fatture elettroniche cartella"));
    sfoglia.SetDirectoryIniziale(cartella);
    sfoglia.CaricaFattureCartella(cartella);
    sfoglia.exec();
    if (sfoglia.premutoOk)
        ui->txtNomeFile->setText(sfoglia.nomeFileSelezionato);
}
