/*
 * Edits the extra e-invoice data of the sales document held by objDocVendita and generates its XML
 * file. Carica_Dati fills the fields from the document, its window and the archives; Salva_Dati
 * carries the editable part back, both when the file is generated and when the window closes.
 * Elabora runs its checks first, then saves, asks for a file name and generates. The progressive
 * number follows its own path: the document's number is changed by the reset button or read back
 * after generation, never copied from the box. Transmitter and web service data come from the
 * settings, and closing the window stores the web service part.
 */
#include "einvoice/frmDocumentiVenditaDatiAggFE.h"
#include "ui_frmDocumentiVenditaDatiAggFE.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/CommandBrowse.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/DocumentoVendita.h"
#include "documents/FileXmlDocumento.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmLogFattureXml.h"
#include "einvoice/ParametriFE.h"
#include "einvoice/frmParametriFE.h"
#include "einvoice/ui/FinestraDatiAggiuntivi.h"
#include "einvoice/ui/ModificaProgressivo.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

// The prefix is part of the stored key, separator included: "WebService" becomes "Export documento
// vendita FEPA - WebService". Changing it would leave the values already saved under keys that are
// no longer read.
const QString Fepa = QStringLiteral("Export documento vendita FEPA - ");

QString chiaveFepa(const char *nome)
{
    return Fepa + QString::fromUtf8(nome);
}

} // namespace

frmDocumentiVenditaDatiAggFE::frmDocumentiVenditaDatiAggFE(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaDatiAggFE>())
    , m_db(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    // The form is laid out on an inner widget, which preparaFinestraMdi receives together with the
    // window. This has to come before the loops below, which look for the controls under this
    // window.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmDocumentiVenditaDatiAggFE"),
                                 QStringLiteral("Dati aggiuntivi fattura elettronica"),
                                 contenuto);
    const auto [esci, elabora] = aggiungiStrumentiDatiAggiuntivi(m_barra, this);
    QAction *controlla = aggiungiStrumento(m_barra,
                                           "mnuControlla",
                                           QStringLiteral("&Controlla file XML online"),
                                           "web-browser");
    QAction *opzioniFE = aggiungiStrumento(m_barra, "mnuOpzioni", QStringLiteral("&Opzioni"), "preferences-system");
    // The tool gets a check of the active field besides its action, the same pair that Enter runs
    // by hand further down.
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { (void) Elabora(); });
    connect(controlla, &QAction::triggered, this, [] {
        ApriDocumento(QStringLiteral(
            "https://www.fatturapa.gov.it/SdI2FatturaPAWeb/AccediAlServizioAction.do?pagina=controlla_fattura"));
    });
    connect(opzioniFE, &QAction::triggered, this, [this] { opzioni(); });
    registraStrumenti(this, {esci, elabora, controlla, opzioniFE});

    // The general pass registers the text fields and combos by type; the fields that accept digits
    // only are registered again after it with their filter.
    for (QWidget *w : controlliForm(this))
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
            m_campi->aggiungi(w);
    m_campi->aggiungi(ui->txtProgressivoFile, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // On leaving the field the text is rewritten as a plain number: "007" becomes "7", while an
    // empty or unreadable text becomes "0".
    m_campi->allUscita(ui->txtProgressivoFile, [this] {
        bool ok = false;
        const qint64 n = ui->txtProgressivoFile->text().trimmed().toLongLong(&ok);
        ui->txtProgressivoFile->setText(QString::number(ok ? n : 0));
    });
    for (int i = 0; i < 5; ++i)
        m_campi->aggiungi(sal(i), GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *c = contratto(i);
        // The index is captured by value because the check runs long after the loop variable is
        // gone.
        m_campi->validazione(c, [this, i] { return validaContratto(i); });
        CollegaF4(*m_campi, c, [](clsRicerca &r, const QString &t) {
            return r.F4PAContratti(t, Sessione::corrente().database().parametri());
        });
        // The label is optional: a contract field without one keeps its F4 search and merely lacks
        // the clickable caption.
        if (auto *etichetta = findChild<QLabel *>(QStringLiteral("lblCodContratto%1").arg(i)))
            CollegaEtichettaF4(etichetta, c);
    }
    // Enter anywhere generates the file, but starts a new line in the causal; Esc goes back.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // Combinations with Ctrl or Alt are left alone, so that they can still act as shortcuts.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        QWidget *campo = m_campi->campoDi(QApplication::focusWidget());
        // F3 without Shift opens the contracts window for the contract field in focus. The key
        // counts as handled even when the window cannot be opened, which is signalled by a beep;
        // on other fields it passes through.
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier))
            for (int i = 0; i < 3; ++i)
                if (campo == contratto(i)) {
                    if (!ApriFinestraCollegata(QStringLiteral("frmPAContratti"),
                                               this,
                                               contratto(i),
                                               QStringLiteral("txtDescrizione"),
                                               QStringLiteral("txtCodice")))
                        avvisi().beep();
                    return true;
                }
        // For the causal this test fails and the handler returns false, so the key reaches the
        // editor and breaks the line there.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && campo != ui->txtCausaleDescrittiva) {
            // Enter is consumed even if the active field is refused, in which case nothing is
            // generated.
            if (m_campi->validaCampoAttivo())
                (void) Elabora();
            return true;
        }
        return false;
    });

    // The control receives pointers to the fields, not their texts, so later edits in them are
    // within its reach.
    ui->broConservazione->TextboxIndirizzo = ui->txtWeb;
    ui->broConservazione->TextboxUser = ui->txtUtenteWeb;
    ui->broConservazione->TextboxPassword = ui->txtPasswordWeb;
    ui->broConservazione->TextboxPIN = ui->txtPINWeb;
    ui->broConservazione->NomeScript = QStringLiteral("Generazione fattura PA: ScriptConservazione");
    connect(ui->cmdAzzera, &QPushButton::clicked, this, &frmDocumentiVenditaDatiAggFE::cmdAzzera_Click);
    connect(ui->cmdModifica, &QPushButton::clicked, this, &frmDocumentiVenditaDatiAggFE::cmdModifica_Click);
    connect(ui->cmdAbilitaTipoFattura,
            &QPushButton::clicked,
            this,
            &frmDocumentiVenditaDatiAggFE::cmdAbilitaTipoFattura_Click);
    connect(ui->cmdInsAttachment, &QPushButton::clicked, this, &frmDocumentiVenditaDatiAggFE::cmdInsAttachment_Click);
    connect(ui->cmdCancAttachment, &QPushButton::clicked, this, &frmDocumentiVenditaDatiAggFE::cmdCancAttachment_Click);
    connect(ui->lstAllegati, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *v) {
        ApriDocumento(v->text());
    });

    // Settings and combo entries are prepared here because Carica_Dati selects combo entries by
    // index and needs the lists to be filled already.
    caricaParametriTrasmittente();
    initControlli();
    ui->tabSfondo->setCurrentIndex(0);
}

frmDocumentiVenditaDatiAggFE::~frmDocumentiVenditaDatiAggFE() = default;

QLineEdit *frmDocumentiVenditaDatiAggFE::contratto(int i) const
{
    // The fields are found by name, txtCodContratto0 to txtCodContratto2, and callers use the
    // result without a null test. Renaming one in the form compiles but breaks loading and saving.
    return findChild<QLineEdit *>(QStringLiteral("txtCodContratto%1").arg(i));
}

QLineEdit *frmDocumentiVenditaDatiAggFE::descrizioneContratto(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtDesContratto%1").arg(i));
}

QLineEdit *frmDocumentiVenditaDatiAggFE::sal(int i) const
{
    // The index runs from 0 to 4, matching the five paSal entries of the document header.
    return findChild<QLineEdit *>(QStringLiteral("txtSAL%1").arg(i));
}

// Rereads the settings into the transmitter and web service fields, replacing whatever was typed
// there. It runs at construction and again after the options dialog.
void frmDocumentiVenditaDatiAggFE::caricaParametriTrasmittente()
{
    ui->txtCFTrasmittente->setText(LeggiRiferimento(m_db, chiaveFepa("CF Trasmittente")));
    ui->txtTelefonoTrasmittente->setText(LeggiRiferimento(m_db, chiaveFepa("Telefono Trasmittente")));
    ui->txtEmailTrasmittente->setText(LeggiRiferimento(m_db, chiaveFepa("Email Trasmittente")));
    ui->txtProgressivoInvioGlobale->setText(ParametriFE::progressivo(m_db));
    ui->txtWeb->setText(LeggiRiferimento(m_db, chiaveFepa("WebService")));
    ui->txtUtenteWeb->setText(LeggiRiferimento(m_db, chiaveFepa("Utente WebService")));
    ui->txtPasswordWeb->setText(LeggiRiferimento(m_db, chiaveFepa("Password WebService")));
    ui->txtPINWeb->setText(LeggiRiferimento(m_db, chiaveFepa("PIN WebService")));
}

void frmDocumentiVenditaDatiAggFE::initControlli()
{
    // The order of the entries is their meaning: the index is the subject type returned by
    // GetTipoSoggettoFE and tested in Elabora. Entries 1 and 2 call for the unique code, 3 for the
    // PEC, 4 for neither, and 0 blocks generation.
    ui->cmbTipoSoggettoFE->clear();
    ui->cmbTipoSoggettoFE->addItems({QStringLiteral("Non definito"),
                                     QStringLiteral("Ente Pubblico"),
                                     QStringLiteral("Sogg. priv. con cod.SDI"),
                                     QStringLiteral("Sogg. priv. con PEC"),
                                     QStringLiteral("Sogg. esonerato FE")});
    // The index chosen here is what the document stores in tipoFattura, so reordering the list
    // would change the type of documents already saved.
    ui->cmbTipoFattura->clear();
    ui->cmbTipoFattura->addItems(
        TipiDocumentoFE(QStringLiteral("(Auto) - Tipologia impostata nella causale di magazzino")));
    ui->txtIDPaeseTrasmittente->setText(GetCodiceISONazione(m_db, GetNazioneAzienda(m_db)));
}

// Expects objDocVendita to be set beforehand and does nothing without it. Contracts, progress
// entries, causal, attachments and type come from the document; the customer's and bank data are
// looked up in the archives.
void frmDocumentiVenditaDatiAggFE::Carica_Dati()
{
    if (!objDocVendita)
        return;
    const Documento &d = objDocVendita->documento().documento();
    const TestataDocumento &t = d.testata;
    const QString tipo = objDocVendita->FlagControparte();
    const QString codice = t.controparte;
    const int tipoSoggetto = GetTipoSoggettoFE(m_db, tipo, codice);
    // A type outside 0 to 4 is shown as "Non definito": a 7 selects entry 0, and Elabora then
    // refuses to go on.
    ui->cmbTipoSoggettoFE->setCurrentIndex(tipoSoggetto >= 0 && tipoSoggetto <= 4 ? tipoSoggetto : 0);
    ui->txtPEC->setText(GetPECCliFor(m_db, tipo, codice));
    ui->txtCodiceUnivocoPA->setText(GetCodiceUnivocoPA(m_db, tipo, codice));
    // Payment data is read from the controls of the document window, so it reflects what is on
    // screen there even before saving. A control that is not found gives an empty text.
    const auto testo = [this](const char *nome) {
        auto *c = objDocVendita->findChild<QLineEdit *>(QString::fromUtf8(nome));
        return c ? c->text() : QString();
    };
    ui->txtCodicePagamento->setText(testo("txtCodicePagamento"));
    ui->txtDesPagamento->setText(testo("txtDesPagamento"));
    // Both codes start empty and are filled by the lookup; the bank fields below all depend on
    // this pair.
    QString banca, agenzia;
    (void) GetBancaAziendaCliFor(m_db, tipo, codice, banca, agenzia);
    ui->txtCodiceBancaAz->setText(banca);
    ui->txtCodiceAgenziaAz->setText(agenzia);
    ui->txtDesBancaAz->setText(GetDescrizioneBancaAzienda(m_db, banca, agenzia));
    // Spaces used for grouping are removed, so "IT00 A123" would be shown as "IT00A123".
    ui->txtIBAN->setText(GetIBANBancaAzienda(m_db, banca, agenzia).remove(u' '));
    ui->txtABI->setText(GetABIBancaAzienda(m_db, banca, agenzia));
    ui->txtCAB->setText(GetCABBancaAzienda(m_db, banca, agenzia));
    ui->txtCodiceBic->setText(GetBICBancaAzienda(m_db, banca, agenzia));
    if (auto *bolli = objDocVendita->findChild<BoxNumerico *>(QStringLiteral("txtBolli")))
        ui->txtBolli->setText(bolli->Text());

    // The description is not held in the header; it is looked up again from each of the three
    // codes.
    for (int i = 0; i < 3; ++i) {
        contratto(i)->setText(t.paCodiceContratto[i]);
        descrizioneContratto(i)->setText(GetDescrizioneContrattoPA(m_db, t.paCodiceContratto[i]));
    }
    for (int i = 0; i < 5; ++i)
        sal(i)->setText(t.paSal[i]);
    ui->txtCausaleDescrittiva->setPlainText(t.paCausale);
    // A zero means that the document has no progressive yet, which is the case in which Elabora
    // proposes one.
    ui->txtProgressivoFile->setText(QString::number(t.paProgInvio));
    ui->lstAllegati->clear();
    ui->lstAllegati->addItems(d.allegati);
    // An index beyond the current list falls back to the first entry: with 20 entries, both -1 and
    // 20 select 0.
    ui->cmbTipoFattura->setCurrentIndex(
        t.tipoFattura >= 0 && t.tipoFattura < ui->cmbTipoFattura->count() ? t.tipoFattura : 0);
    // This comes last, when the fields already hold the loaded values; an earlier call would find
    // those of the previous document.
    m_campi->accettaValori();
}

// Copies the editable data into the document in memory. The progressive is left out on purpose of
// the flow: typing in its box does not change the document's number.
void frmDocumentiVenditaDatiAggFE::Salva_Dati()
{
    if (!objDocVendita)
        return;
    Documento &d = objDocVendita->documento().documento();
    TestataDocumento &t = d.testata;
    for (int i = 0; i < 3; ++i)
        t.paCodiceContratto[i] = contratto(i)->text();
    for (int i = 0; i < 5; ++i)
        t.paSal[i] = sal(i)->text();
    t.paCausale = ui->txtCausaleDescrittiva->toPlainText();
    // The list is rebuilt from the widget, so removals, order and repeated paths are carried over
    // as shown.
    d.allegati.clear();
    for (int i = 0; i < ui->lstAllegati->count(); ++i)
        d.allegati << ui->lstAllegati->item(i)->text();
    // A combo without a selection returns -1, which is stored as 0.
    t.tipoFattura = qMax(0, ui->cmbTipoFattura->currentIndex());
}

void frmDocumentiVenditaDatiAggFE::ShowModal(QWidget *Caller, QWidget *Subcaller)
{
    // Large enough for the whole first tab, within the program's window.
    m_chiamanti.mostra(this, Caller, Subcaller, QSize(920, 640));
}

// The questions come before Salva_Dati, so answering No leaves the document as it was. Giving up
// later, at the file name, returns false too, but the window's data is already in the document by
// then.
bool frmDocumentiVenditaDatiAggFE::Elabora()
{
    if (!objDocVendita)
        return false;
    const QString titolo = windowTitle();
    // No is the preselected answer, and anything other than an explicit Yes stops the run.
    const auto conferma = [&titolo](const QString &domanda) {
        avvisi().beep();
        return avvisi().domanda(domanda, titolo, Avvisi::Pulsanti::SiNo, Avvisi::Icona::Domanda, Avvisi::Risposta::No)
               == Avvisi::Risposta::Si;
    };
    switch (ui->cmbTipoSoggettoFE->currentIndex()) {
    case 1:
    case 2:
        if (ui->txtCodiceUnivocoPA->text().trimmed().isEmpty()
            && !conferma(QStringLiteral(
                "Non è stato indicato in anagrafica il codice univoco, si desidera proseguire ugualmente?")))
            return false;
        break;
    case 3:
        if (ui->txtPEC->text().trimmed().isEmpty()
            && !conferma(QStringLiteral("In anagrafica è stato indicato come tipo di soggetto 'Privato con PEC', ma "
                                        "non è stata indicata la PEC, si desidera proseguire ugualmente?")))
            return false;
        break;
    case 4:
        break;
    // Entry 0 and an empty selection end here. Unlike a missing code or PEC, an undefined subject
    // type cannot be confirmed away.
    default:
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Non è stato specificato in anagrafica il tipo di soggetto, impossibile proseguire."),
                     titolo);
        return false;
    }
    // Trimming and upper case make " bo " match "BO". For these two payment types a single empty
    // field among IBAN, ABI and CAB is enough to raise the question.
    const QString tipoPagamento = GetTipoPagamento(m_db, ui->txtCodicePagamento->text()).trimmed().toUpper();
    if ((tipoPagamento == QLatin1String("BO") || tipoPagamento == QLatin1String("RI"))
        && (ui->txtIBAN->text().trimmed().isEmpty() || ui->txtABI->text().trimmed().isEmpty()
            || ui->txtCAB->text().trimmed().isEmpty())
        && !conferma(QStringLiteral("I dati bancari dell'azienda sono incompleti, si desidera procedere ugualmente?")))
        return false;
    // A zipped PDF copy among the attachments may be older than the document.
    const QString zip = GetNomeAllegatoZip(objDocVendita->documento());
    const QStringList &allegati = objDocVendita->documento().documento().allegati;
    // The whole name is compared, ignoring case, and one match suffices; the question then shows
    // just the file name without its folder.
    if (std::any_of(allegati.begin(),
                    allegati.end(),
                    [&zip](const QString &a) { return a.compare(zip, Qt::CaseInsensitive) == 0; })
        && !conferma(QStringLiteral("Attenzione, prima di inviare la fattura elettronica occorre assicurarsi di aver "
                                    "aggiornato la copia PDF compressa allegata denominata '")
                     + QFileInfo(zip).fileName() + QStringLiteral("', si desidera proseguire?")))
        return false;
    // The generation below receives the document and not the fields, so the edits have to be in it
    // first.
    Salva_Dati();

    DocumentoVendita &doc = objDocVendita->documento();
    // The proposal is the larger of two successors: with a global counter of 41 and a highest
    // number used of 44, 42 and 45 are compared and 45 is shown. A counter that is not a number
    // counts as 0. Only the box changes here; the document keeps its 0 until generation.
    if (doc.testata().paProgInvio == 0) {
        const qint64 globale = ParametriFE::progressivo(m_db).trimmed().toLongLong() + 1;
        const qint64 massimo = GetUltimoProgressivoInvioPA(m_db) + 1;
        ui->txtProgressivoFile->setText(QString::number(qMax(globale, massimo)));
    }
    // The transmitter typed here serves this run only; empty fields take the company's data.
    OpzioniFileXml o;
    o.datiTrasmittenteDigitati = true;
    o.codiceTrasmittente = ui->txtCFTrasmittente->text().trimmed();
    if (o.codiceTrasmittente.isEmpty())
        o.codiceTrasmittente = GetCodiceFiscaleAzienda(m_db);
    // With the setting at "1" telephone and email stay empty, without falling back on the
    // company's. A setting never saved reads as "0", so the contacts are included.
    if (LeggiRiferimento(m_db, chiaveFepa("Non riportare dati contatto"), QStringLiteral("0")) != QLatin1String("1")) {
        o.telefonoTrasmittente = ui->txtTelefonoTrasmittente->text().trimmed();
        if (o.telefonoTrasmittente.isEmpty())
            o.telefonoTrasmittente = GetTelefonoAzienda(m_db);
        o.emailTrasmittente = ui->txtEmailTrasmittente->text().trimmed();
        if (o.emailTrasmittente.isEmpty())
            o.emailTrasmittente = GetEmailAzienda(m_db);
    }
    // The name proposed in the SDI folder; kept, it is taken under the lock with the progressive.
    const QString proposta = PropostaFileXml(m_db, doc, o);
    // An empty proposal skips the question, and generation runs without a folder or name chosen
    // here.
    if (!proposta.isEmpty()) {
        const QString scelto = ChiediNomeFileXml(this, proposta);
        if (scelto.isEmpty()) {
            avvisi().beep();
            return false;
        }
        // Only the names are compared. If "a.xml" is proposed and "/x/a.xml" chosen, just the
        // folder "/x" is passed on; choosing "/x/b.xml" passes the full path as a fixed name.
        if (QFileInfo(scelto).fileName() == QFileInfo(proposta).fileName())
            o.cartella = QFileInfo(scelto).absolutePath();
        else
            o.nomeFile = scelto;
    }
    avvisi().cursoreAttesa(true);
    const EsitoFileXml esito = GeneraFileXml(m_db, doc, o);
    avvisi().cursoreAttesa(false);
    // On failure the progressive boxes are not refreshed and the last folder is not stored; the
    // log explains what blocked the file.
    if (!esito.scritto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Sono stati riscontrati degli errori bloccanti in fase di generazione del "
                                    "documento elettronico."),
                     titolo);
        ChiudiLogErroriFattureXML(this, esito.errori, esito.fileLog);
        return false;
    }
    // The number is read back from the document because it may differ from the one proposed above.
    ui->txtProgressivoFile->setText(QString::number(doc.testata().paProgInvio));
    ui->txtProgressivoInvioGlobale->setText(ParametriFE::progressivo(m_db));
    (void) ScriviRiferimento(m_db, chiaveFepa("InitDir"), QFileInfo(esito.nomeFile).absolutePath());
    // The call is made after a success as well, since a written file can still come with errors to
    // show.
    ChiudiLogErroriFattureXML(this, esito.errori, esito.fileLog);
    return true;
}

// Closing has no cancel path: the data goes to the document, which is marked as modified even if
// nothing was edited. The web service fields are stored in the settings, whereas the transmitter's
// code, telephone and email are not.
void frmDocumentiVenditaDatiAggFE::closeEvent(QCloseEvent *e)
{
    Salva_Dati();
    if (objDocVendita)
        objDocVendita->setModificato(true);
    (void) ScriviRiferimento(m_db, chiaveFepa("WebService"), ui->txtWeb->text());
    (void) ScriviRiferimento(m_db, chiaveFepa("Utente WebService"), ui->txtUtenteWeb->text());
    (void) ScriviRiferimento(m_db, chiaveFepa("Password WebService"), ui->txtPasswordWeb->text());
    (void) ScriviRiferimento(m_db, chiaveFepa("PIN WebService"), ui->txtPINWeb->text());
    // The windows held back by ShowModal are given back before this one finishes closing.
    m_chiamanti.restituisci();
    QWidget::closeEvent(e);
}

bool frmDocumentiVenditaDatiAggFE::validaContratto(int i)
{
    // While a search is running the field may hold an incomplete code, so it is let through
    // without a lookup or a message.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = contratto(i);
    // The code is normalised in the field itself, so " ab1 " is looked up, and later saved, as
    // "AB1".
    c->setText(c->text().trimmed().toUpper());
    // Empty is a valid value meaning no contract; the description is cleared so that it does not
    // keep the previous one.
    if (c->text().isEmpty()) {
        descrizioneContratto(i)->clear();
        return true;
    }
    DatiPAContratto dati;
    // The lookup decides whether the code exists; the description shown comes from its own call
    // below. On refusal the old description remains beside the rejected code.
    if (!GetDatiPAContratto(m_db, c->text(), dati)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice contratto non in archivio."), windowTitle());
        return false;
    }
    descrizioneContratto(i)->setText(GetDescrizioneContrattoPA(m_db, c->text()));
    return true;
}

void frmDocumentiVenditaDatiAggFE::cmdAzzera_Click()
{
    if (avvisi().domanda(QStringLiteral(
                             "Si desidera eliminare il 'Progressivo di invio' associato al documento facendo "
                             "generare un nuovo numero progressivo di invio?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    ui->txtProgressivoFile->clear();
    // The zero is written straight to the document, as Salva_Dati does not handle the number. The
    // next Elabora then finds 0 and proposes a new one.
    if (objDocVendita)
        objDocVendita->documento().testata().paProgInvio = 0;
}

void frmDocumentiVenditaDatiAggFE::cmdModifica_Click()
{
    (void) ModificaProgressivoGlobale(this, m_db);
    // The counter is reread whatever the outcome of the dialog, so the box shows the stored value.
    ui->txtProgressivoInvioGlobale->setText(ParametriFE::progressivo(m_db));
}

void frmDocumentiVenditaDatiAggFE::cmdAbilitaTipoFattura_Click()
{
    // Enabling comes first because a disabled control cannot take the focus, and the colouring is
    // applied to its new state.
    ui->cmbTipoFattura->setEnabled(true);
    ColoraControlliAttivi(ui->cmbTipoFattura);
    ui->cmbTipoFattura->setFocus(Qt::OtherFocusReason);
}

void frmDocumentiVenditaDatiAggFE::cmdInsAttachment_Click()
{
    const QString f = QFileDialog::getOpenFileName(this,
                                                   QString(),
                                                   QString(),
                                                   QStringLiteral("Tutti Files (*.*);;File PDF (*.pdf);;File Jpg "
                                                                  "(*.jpg);;File ascii (*.txt)"));
    // A cancelled dialog gives an empty name. Otherwise the path alone is added to the list, and
    // it reaches the document with the next Salva_Dati.
    if (!f.isEmpty())
        ui->lstAllegati->addItem(f);
}

void frmDocumentiVenditaDatiAggFE::cmdCancAttachment_Click()
{
    const int riga = ui->lstAllegati->currentRow();
    // The row is tested first, since there is no current item to ask when it is -1. A current row
    // that is not selected is not removed either.
    if (riga < 0 || !ui->lstAllegati->currentItem()->isSelected()) {
        avvisi().beep();
        return;
    }
    // takeItem hands the item over to the caller, which therefore has to delete it.
    delete ui->lstAllegati->takeItem(riga);
    const int n = ui->lstAllegati->count();
    // The selection stays at the same position or moves to the new last row: removing row 2 of
    // three leaves two rows, and min(2, 1) selects row 1. An empty list gets -1.
    ui->lstAllegati->setCurrentRow(n == 0 ? -1 : qMin(riga, n - 1));
}

void frmDocumentiVenditaDatiAggFE::opzioni()
{
    frmParametriFE parametri(this);
    parametri.exec();
    // The settings are reread even if the dialog was cancelled, so transmitter data typed for this
    // run is replaced.
    caricaParametriTrasmittente();
}
