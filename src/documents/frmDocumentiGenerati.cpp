/*
 * Lists sales documents, opens one through a callback, and prints, mails or exports them in a
 * batch. The rows come from a saved generation plan, a list of documents just saved, or the whole
 * archive; the loaders end in carica(), which fills the grid model. Stampa_Automatica loads the
 * chosen rows in blocks, draws each document into one shared print object and keeps it waiting
 * until its job is delivered. Archiving, posting and e-invoices happen only after that delivery.
 * imposta() must come first, because the document type it stores picks the titles, layouts and
 * posting rules.
 */
#include "documents/frmDocumentiGenerati.h"
#include "ui_frmDocumentiGenerati.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/MemoriaLetture.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/FileXmlDocumento.h"
#include "documents/frmLogFattureXml.h"
#include "documents/PianiGenerazione.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/LettureStampaDocumenti.h"
#include "documents/StampaFatturaStandard.h"
#include "documents/StampaParametricaDocumento.h"
#include "documents/StampeDocumentiStandard.h"
#include "documents/frmDocumentiGeneratiSelezione.h"
#include "documents/ui/GrigliaColonne.h"
#include "printing/StampaTesto.h"
#include "printing/modStampeParametriche.h"
#include "printing/clsVelograf.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

namespace documenti_generati_finestra {

DatabaseAzienda &dbLista()
{
    // Asked of the session at each call instead of being kept, so the list follows the session's
    // current database.
    return Sessione::corrente().database();
}

// The order is the column number used by the switch in ModelloDocumentiGenerati::data(); moving an
// entry here means moving its case there.
const ColonnaGriglia ColonneLista[] = {
    {"Num.Doc.", 750, false},
    {"Serie", 650, false},
    {"Data.Doc.", 900, false},
    {"T", 200, false},
    {"Cod.C.", 600, true},
    {"Rag.Controp.", 1400, true},
    {"Gruppo", 600, true},
    {"Email", 1100, true},
};

bool tipoFattura(const QString &docVe)
{
    // An exact, case-sensitive match. The answer decides the layout, the email texts, and whether
    // a delivered document is posted and may get an e-invoice, so a type added here takes on all
    // of these.
    return docVe == QLatin1String("FATTURA") || docVe == QLatin1String("NOTA CREDITO")
           || docVe == QLatin1String("FATTURA ACCOMPAGNATORIA") || docVe == QLatin1String("FATTURA DIFFERITA");
}

// The start of each document of a job that already holds others: a new page set as a new job.
void nuovaPaginaDocumento(clsVelograf &v)
{
    v.NewPage();
    v.setCurrentX(0);
    v.setCurrentY(0);
    v.setScaleMode(6);
    v.setOffsetX(7);
    v.setOffsetY(5);
    v.setFontName(QStringLiteral("Courier New"));
    v.setFontSize(10);
}

} // namespace documenti_generati_finestra

using documenti_generati_finestra::ColonneLista;

// Read-only view of the rows for the grid. It answers the alignment and display roles and returns
// an empty value for the others, so nothing else about a cell is customised here.
class ModelloDocumentiGenerati final : public ModelloGriglia<RigaDocumentoGenerato>
{
public:
    explicit ModelloDocumentiGenerati(QObject *parent)
        : ModelloGriglia(ColonneLista, parent)
    {}

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid())
            return {};
        if (ruolo == Qt::TextAlignmentRole)
            return allineamento(i.column());
        if (ruolo != Qt::DisplayRole)
            return {};
        const RigaDocumentoGenerato &r = m_righe.at(i.row());
        switch (i.column()) {
        case 0:
            return QString::number(r.numero);
        case 1:
            // Pads a short series with blanks to six characters, so "A" becomes "A" and five
            // blanks; a longer one is shown whole, as leftJustified does not cut by default.
            return r.serie.leftJustified(6, u' ');
        case 2:
            return r.data.isValid() ? r.data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case 3:
            return r.tipoCliFor;
        case 4:
            return r.codice;
        case 5:
            return r.ragioneSociale;
        case 6:
            return r.gruppo;
        case 7:
            return r.email;
        default:
            return {};
        }
    }
};

frmDocumentiGenerati::frmDocumentiGenerati(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiGenerati>())
    , m_modello(new ModelloDocumentiGenerati(this))
{
    ui->setupUi(this);
    setModal(false);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *apri = aggiungiStrumento(m_barra, "mnuApri", QStringLiteral("A&pri"), "document-open-symbolic");
    QAction *tutte = aggiungiStrumento(m_barra, "mnuStampaTutte", QStringLiteral("S&tampa tutte"), "document-print");
    QAction *sel = aggiungiStrumento(m_barra, "mnuStampaSel", QStringLiteral("Sta&mpa sel."), "document-print");
    QAction *seleziona = aggiungiStrumento(m_barra,
                                           "mnuSeleziona",
                                           QStringLiteral("Selezione automatica"),
                                           "edit-select-all");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // Wraps a toolbar command so that it runs only if the active field passes its validation;
    // otherwise the click does nothing more. The wrapped function is copied into the slot, as the
    // local one is gone by the time of a click.
    const auto dopoVerifica = [this](std::function<void()> f) {
        return [this, f] {
            if (m_campi->validaCampoAttivo())
                f();
        };
    };
    connect(apri, &QAction::triggered, this, dopoVerifica([this] { Apri(); }));
    connect(tutte, &QAction::triggered, this, dopoVerifica([this] { (void) Stampa_Automatica(false); }));
    connect(sel, &QAction::triggered, this, dopoVerifica([this] { (void) Stampa_Automatica(true); }));
    connect(seleziona, &QAction::triggered, this, dopoVerifica([this] { Seleziona(); }));
    // Apri counts rows from 1, since 0 means the current row, hence the added one.
    connect(ui->vsMovimenti, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        Apri(i.row() + 1);
    });
    // Enter on the grid opens the current row, as a double-click does.
    suInvio([this] { Apri(); });
    suEsc([this] { close(); });
    Init_Griglie();
    resize(qMax(daTwips(7300), m_barra->sizeHint().width() + 24), daTwips(5600));
    // Near the top right corner of the screen, beside the document window.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().right() - frameGeometry().width() - daTwips(300),
             s->availableGeometry().top() + daTwips(300));
}

frmDocumentiGenerati::~frmDocumentiGenerati() = default;

QTableView *frmDocumentiGenerati::griglia() const
{
    return ui->vsMovimenti;
}

QAction *frmDocumentiGenerati::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

const QList<RigaDocumentoGenerato> &frmDocumentiGenerati::righe() const
{
    return m_modello->righe();
}

void frmDocumentiGenerati::Init_Griglie()
{
    preparaGrigliaColonne(this, ui->vsMovimenti, m_modello, ColonneLista);
}

// Sets the document type and the function that opens a document by number and series. An empty
// function is allowed: Apri and the end of a batch test it before calling.
void frmDocumentiGenerati::imposta(const QString &docVe, std::function<void(qint64, const QString &)> apri)
{
    m_docVe = docVe;
    m_apri = std::move(apri);
}

void frmDocumentiGenerati::ImpostazioneAutomaticaTitoloForm()
{
    // A type with no list title leaves the window title as it is.
    if (const QString t = TitoloListaDocumentiGenerati(m_docVe); !t.isEmpty())
        setWindowTitle(t);
}

void frmDocumentiGenerati::carica(const QList<RigaDocumentoGenerato> &righe)
{
    m_modello->carica(righe);
    // Makes the first row current, so that Enter has a row to open straight after loading. An
    // empty list has no such index and is skipped.
    if (!righe.isEmpty())
        ui->vsMovimenti->setCurrentIndex(m_modello->index(0, 0));
}

QString frmDocumentiGenerati::cartellaPiani() const
{
    // A folder set in m_cartellaPiani wins; otherwise it is worked out from the database and the
    // active company's code.
    return m_cartellaPiani.isEmpty()
               ? CartellaPiani(documenti_generati_finestra::dbLista(), Sessione::corrente().CodiceAziendaAttiva)
               : m_cartellaPiani;
}

void frmDocumentiGenerati::CaricaFattureGenerate()
{
    // With no plan to read, the list is emptied instead of keeping the previous rows.
    const auto piano = LeggiPiano(cartellaPiani(), TipoPiano::FatturaDifferita);
    carica(piano ? DocumentiDelPiano(documenti_generati_finestra::dbLista(), *piano) : QList<RigaDocumentoGenerato>{});
}

void frmDocumentiGenerati::CaricaFattureGenerate(const QList<DocumentoGenerato> &documenti)
{
    // These documents are looked up as FATTURA whatever m_docVe holds, unlike
    // CaricaOrdiniGenerati, which uses the window's own type.
    carica(DocumentiSalvati(documenti_generati_finestra::dbLista(), QStringLiteral("FATTURA"), documenti));
}

void frmDocumentiGenerati::CaricaFattureGenerateDaContratti()
{
    setWindowTitle(QStringLiteral("Riepilogo fatture da contratti in scadenza"));
    const auto piano = LeggiPiano(cartellaPiani(), TipoPiano::FatturaContratto);
    carica(piano ? DocumentiDelPiano(documenti_generati_finestra::dbLista(), *piano, true)
                 : QList<RigaDocumentoGenerato>{});
}

void frmDocumentiGenerati::CaricaFattureGenerateDaContratti(const QList<DocumentoGenerato> &documenti)
{
    setWindowTitle(QStringLiteral("Riepilogo fatture da contratti in scadenza"));
    carica(DocumentiSalvati(documenti_generati_finestra::dbLista(), QStringLiteral("FATTURA"), documenti));
}

void frmDocumentiGenerati::CaricaOrdiniGenerati(const QList<DocumentoGenerato> &documenti)
{
    carica(DocumentiSalvati(documenti_generati_finestra::dbLista(), m_docVe, documenti));
}

void frmDocumentiGenerati::CaricaTuttiDocumenti()
{
    const auto righe = TuttiIDocumenti(documenti_generati_finestra::dbLista(), m_docVe);
    // A failed read and an archive without documents are treated alike: the wait cursor is turned
    // off before the message, then the grid is emptied.
    if (!righe || righe->isEmpty()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio vuoto."), windowTitle());
        carica({});
        return;
    }
    carica(*righe);
}

void frmDocumentiGenerati::Apri(int riga)
{
    if (m_modello->rowCount() == 0) {
        avvisi().beep();
        return;
    }
    QItemSelectionModel *s = ui->vsMovimenti->selectionModel();
    // With nothing selected, the first row is selected and made current, so a call without a row
    // number still has something to open.
    if (!s->hasSelection()) {
        ui->vsMovimenti->selectRow(0);
        ui->vsMovimenti->setCurrentIndex(m_modello->index(0, 0));
    }
    // A positive number counts from 1 and wins over the current row: a double-click on the third
    // row passes 3 and gives index 2. Zero takes the current row, and the check below turns away
    // an index outside the model.
    const int r = riga > 0 ? riga - 1 : ui->vsMovimenti->currentIndex().row();
    if (r < 0 || r >= m_modello->rowCount()) {
        avvisi().beep();
        return;
    }
    if (!m_apri)
        return;
    avvisi().cursoreAttesa(true);
    const RigaDocumentoGenerato &d = m_modello->righe().at(r);
    m_apri(d.numero, d.serie);
    avvisi().cursoreAttesa(false);
}

void frmDocumentiGenerati::Seleziona()
{
    frmDocumentiGeneratiSelezione selezione(this);
    // The selection window works on this grid and gets a pointer to the model's own rows, not a
    // copy, so the rows must stay in place until exec() returns.
    selezione.imposta(ui->vsMovimenti, &m_modello->righe());
    selezione.exec();
    ui->vsMovimenti->setFocus();
}

void frmDocumentiGenerati::registra(const QString &testo)
{
    // With a handler set, messages go to it and m_registroRaccolto stays empty, so the warning at
    // the end of the batch does not appear.
    if (m_registro)
        m_registro(testo);
    else
        m_registroRaccolto << testo;
}

// Prints the whole list or the selected rows to one destination chosen at the start. Returns false
// when nothing can be started, when the destination choice or a page check stops it, or when a
// delivery fails. A document left out because it is missing or its layout is refused is logged and
// does not change the result.
bool frmDocumentiGenerati::Stampa_Automatica(bool soloSelezionate)
{
    using namespace documenti_generati_finestra;
    DatabaseAzienda &db = dbLista();
    Sessione &sessione = Sessione::corrente();
    if (m_modello->rowCount() == 0) {
        avvisi().beep();
        return false;
    }
    // Both totals and the collected messages belong to a single run, so they are reset before any
    // document can add to them.
    ScadenzeAgg = 0;
    ProvvigioniAgg = 0;
    m_registroRaccolto.clear();
    // Invoices print on their layout, the other families on the fixed layouts of theirs.
    const bool fatture = tipoFattura(m_docVe);
    // A type that is neither an invoice nor has a list title is refused here, before a print
    // destination is asked for.
    if (!fatture && TitoloListaDocumentiGenerati(m_docVe).isEmpty()) {
        avvisi().beep();
        return false;
    }
    const ModelloStampaStandard modello = ModelloStandardDelTipo(m_docVe);
    // The type's print kind may ask for the user's layouts: each document then takes its own.
    const auto famigliaDelTipo = FamigliaDaTipoDocumento(m_docVe);
    const bool parametrica = famigliaDelTipo
                             && GetTipoStampaDocumento(db, m_docVe).contains(QLatin1String("PARAMETRIC"));
    // The fallback just gives the variable a value: famiglia is read only when parametrica is
    // true, and that already requires a family for the type.
    const FamigliaStampaParametrica famiglia = famigliaDelTipo.value_or(FamigliaStampaParametrica::Fattura);
    clsVelograf v;
    v.setXMLDestinationVisible(true);
    v.setStampaMultidocumenti(true);
    // Zero ends the run before anything is drawn. Of the other values, 5 switches to one job per
    // document with a recipient, and 9 adds the e-invoice files after delivery.
    const long destinazione = v.SelectPrintDestination();
    if (destinazione == 0)
        return false;
    const bool email = destinazione == 5;
    const bool xml = destinazione == 9;
    // A trial's invoices do not exist: they are never sent anywhere.
    if (m_prova && (email || xml)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Le fatture dell'elaborazione in prova non possono essere inviate per email né "
                                    "scritte come fatture elettroniche."),
                     windowTitle());
        return false;
    }
    if (parametrica) {
        // Each layout carries its own page.
    } else if (fatture) {
        const auto foglio = RicercaChiave::primoRecord(db,
                                                       QStringLiteral("Tabella Azienda"),
                                                       {QStringLiteral("Tipo foglio stampa fatture")});
        // A missing or blank setting counts as "B". Values other than "P" and "B" skip the area
        // check and printing goes on.
        const QString tipoFoglio = foglio && !foglio->VT(0).trimmed().isEmpty() ? foglio->VT(0).trimmed()
                                                                                : QStringLiteral("B");
        if ((tipoFoglio == QLatin1String("P") && !VerificaAreaStampa(v, 30.46, 21.46))
            || (tipoFoglio == QLatin1String("B") && !VerificaAreaStampa(v, 29.66, 20.96)))
            return false;
    } else {
        const bool prestampato = FoglioPrestampatoStandard(db, modello);
        if (!VerificaAreaStampa(v, AltezzaStampaStandard(prestampato), LarghezzaStampaStandard(prestampato)))
            return false;
    }

    // Trial runs and e-invoice runs are not archived. The DDT option counts only for a non-invoice
    // type on the Ddt layout; the test on fatture keeps it from touching invoices, whatever
    // standard layout their type maps to.
    const bool archivia = !m_prova && !xml
                          && LeggiRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QString())
                                 == QLatin1String("1")
                          && (modello != ModelloStampaStandard::Ddt || fatture
                              || LeggiRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - IncludeDDT"), QString())
                                     == QLatin1String("1"));
    const QString cartellaArchivio = LeggiRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Path"), QString());
    // May give no name; callers then skip the archive copy of that document without a message.
    const auto nomeArchivio = [&](const DocumentoVendita &d) {
        return NomeFileArchiviazioneOttica(cartellaArchivio,
                                           GetCodiceDocumentoArchivioOttico(m_docVe,
                                                                            d.documento().testata.data,
                                                                            d.documento().testata.serie,
                                                                            QString::number(
                                                                                d.documento().testata.numero)));
    };
    const auto avvisaArchivio = [&](const QString &nome) {
        registra(QStringLiteral("Impossibile scrivere il file PDF dell'archiviazione ottica:\n")
                 + QDir::toNativeSeparators(nome));
    };
    // Posted and marked only once the document has been delivered.
    const auto esitoRegistrazione = [&](const EsitoRegistrazione &e) {
        for (const QString &a : e.avvisi)
            registra(a);
        // The two totals count differently: due dates are added one by one, commissions once per
        // document that has any. A document with 3 due dates and 2 commission rows adds 3 and 1.
        ScadenzeAgg += e.scadenze;
        if (e.righeProvvigione > 0)
            ++ProvvigioniAgg;
    };
    const auto registraStampa = [&](const DocumentoVendita &d) { esitoRegistrazione(AggiornaScadenziario(db, d)); };

    // Owns a drawn document until its job is delivered, because archiving, posting and the
    // e-invoice still need its data. The page range, first and last included, refers to the job it
    // was drawn in.
    struct Stampato
    {
        std::unique_ptr<DocumentoVendita> doc;
        int primaPagina = 0, ultimaPagina = 0;
    };
    std::vector<Stampato> inAttesa; // drawn, not delivered yet

    // The e-invoice of each document, as the single print writes it: one error log for the whole
    // batch; a refused file goes to the batch's messages, nothing is asked.
    const bool allegaPdf = xml
                           && LeggiRiferimento(db,
                                               QStringLiteral("Export documento vendita FEPA - Allega PDF"),
                                               QStringLiteral("0"))
                                  == QLatin1String("1");
    bool primoXml = true;
    int erroriXml = 0;
    QString logXml;
    const auto scriviXml = [&](const Stampato &s) {
        DocumentoVendita &d = *s.doc;
        const TestataDocumento &t = d.documento().testata;
        OpzioniFileXml o;
        // False for the first file of the run and true for the later ones, which is how the batch
        // shares one log.
        o.accodaLog = !primoXml;
        primoXml = false;
        QDir().mkpath(QFileInfo(GetNomeAllegatoPDF(d)).absolutePath());
        o.zipPdf = GetNomeAllegatoZip(d);
        o.allegaPdf = allegaPdf;
        if (allegaPdf) {
            // The document's own pages of the batch, as its PDF copy.
            QTemporaryDir temp;
            const QString lavoro = temp.filePath(QStringLiteral("LastDocVen.ant"));
            const QString pdf = GetNomeAllegatoPDF(d);
            // Removes a copy left by an earlier run, so that if saving or converting fails, the
            // old PDF is not taken for the new one.
            QFile::remove(pdf);
            if (!v.SaveDoc(lavoro, s.primaPagina, s.ultimaPagina) || !v.ConvertFileToPDF(lavoro, pdf))
                registra(QStringLiteral("Impossibile scrivere il file PDF della fattura n. ")
                         + QString::number(t.numero) + (t.serie.isEmpty() ? QString() : QLatin1Char('/') + t.serie));
        }
        // Runs even if the PDF copy failed; that failure is only logged.
        const EsitoFileXml e = GeneraFileXml(db, d, o);
        erroriXml += e.errori;
        if (!e.fileLog.isEmpty())
            logXml = e.fileLog;
        if (!e.scritto)
            registra(QStringLiteral("Fattura n. ") + QString::number(t.numero)
                     + (t.serie.isEmpty() ? QString() : QLatin1Char('/') + t.serie)
                     + QStringLiteral(": sono stati riscontrati degli errori bloccanti in fase di generazione del "
                                      "documento elettronico. ")
                     + e.segnalazioni.join(QStringLiteral("; ")));
    };
    // Fixes the model rows to print, in grid order. With soloSelezionate and no selected row the
    // list stays empty, so the loop and the final delivery are skipped.
    QList<int> righe;
    for (int r = 0; r < m_modello->rowCount(); ++r)
        if (!soloSelezionate || ui->vsMovimenti->selectionModel()->isRowSelected(r, {}))
            righe << r;

    bool consegnato = true;
    // Closes the current job and then finishes the documents waiting in it: archive copies first,
    // then posting and e-invoices. It runs before each new mail and once at the end for what is
    // left, and leaves inAttesa empty for the next job.
    const auto consegnaInAttesa = [&] {
        const bool ok = v.EndDoc(window());
        // One failed delivery makes the result of the whole run false, even if later ones succeed.
        consegnato = consegnato && ok;
        // Documents of a failed job are dropped here, so they are neither archived, posted nor
        // exported.
        if (!ok) {
            inAttesa.clear();
            return;
        }
        if (archivia && email && !inAttesa.empty()) {
            // One PDF per mail: the archive copy is that document.
            const auto nome = nomeArchivio(*inAttesa.back().doc);
            if (nome && (!QDir().mkpath(QFileInfo(*nome).absolutePath()) || !v.ConvertDocumentoToPDF(*nome)))
                avvisaArchivio(*nome);
        } else if (archivia && !inAttesa.empty()) {
            // One job: each document's pages cut from it.
            QTemporaryDir temp;
            // One work file is reused for each document in turn; the temporary folder and the file
            // go away when the block ends.
            const QString lavoro = temp.filePath(QStringLiteral("LastDocVen.ant"));
            for (const Stampato &s : inAttesa) {
                const auto nome = nomeArchivio(*s.doc);
                if (!nome)
                    continue;
                if (!QDir().mkpath(QFileInfo(*nome).absolutePath()) || !v.SaveDoc(lavoro, s.primaPagina, s.ultimaPagina)
                    || !v.ConvertFileToPDF(lavoro, *nome))
                    avvisaArchivio(*nome);
            }
        }
        // Only invoices and credit notes post, get their mark and their e-invoice; with no
        // e-invoice to write between them, the documents delivered post as one run.
        if (fatture && xml) {
            // Each invoice is posted just before its own e-invoice is written, so this branch goes
            // one document at a time.
            for (const Stampato &s : inAttesa) {
                registraStampa(*s.doc);
                scriviXml(s);
            }
        } else if (fatture) {
            // Borrowed pointers: the documents stay owned by inAttesa, which must not be cleared
            // until posting has returned.
            QList<const DocumentoVendita *> consegnati;
            for (const Stampato &s : inAttesa)
                consegnati << s.doc.get();
            for (const EsitoRegistrazione &e : AggiornaScadenziario(db, consegnati))
                esitoRegistrazione(e);
        }
        inAttesa.clear();
    };

    // The layout, its fields and graphics are read once for the whole run.
    MemoriaLetture layoutDellaCorsa(db, MemoriaLetture::Ambito::Stampe);
    RigaDocumentoGenerato ultima;
    bool primo = true;
    // The documents are loaded a block at a time, and what their prints read of the registries is
    // read for the whole block at once.
    constexpr qsizetype Blocco = 50;
    std::vector<std::unique_ptr<DocumentoVendita>> caricati;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const RigaDocumentoGenerato &riga = m_modello->righe().at(righe.at(i));
        if (i % Blocco == 0) {
            QList<std::pair<qint64, QString>> numeri;
            for (qsizetype j = i; j < qMin(i + Blocco, righe.size()); ++j)
                numeri.append({m_modello->righe().at(righe.at(j)).numero, m_modello->righe().at(righe.at(j)).serie});
            // The loader must return one slot per requested number, in the same order, with a null
            // where the document was not found; the lookup by i % Blocco depends on it.
            caricati = CaricaDocumentiDaStampare(db, m_docVe, numeri);
        }
        ui->pnlMessaggi->setText(QStringLiteral("Stampa documento n.") + QString::number(riga.numero) + QLatin1Char(' ')
                                 + riga.serie + QStringLiteral(" in corso."));
        // Takes the document out of its block, so it can outlive the next load while it waits for
        // delivery.
        auto d = std::move(caricati.at(size_t(i % Blocco)));
        if (!d) {
            registra(QStringLiteral("Documento n. ") + QString::number(riga.numero)
                     + (riga.serie.isEmpty() ? QString() : QLatin1Char('/') + riga.serie)
                     + QStringLiteral(" non trovato: non stampato."));
            continue;
        }
        // A layout that cannot print leaves the document out, with its reason in the batch log; a
        // DDT's page is checked against its layout, the answer taken and logged.
        QString layout;
        if (parametrica) {
            const TestataDocumento &t = d->documento().testata;
            layout = NomeStampaParametricaDocumento(db, famiglia, m_docVe, t.causale);
            // The layout is checked before any page is begun, so a refused document leaves no
            // blank page in the job. The font test runs only if the first check found nothing, and
            // a single reason is logged.
            QString errore = VerificaStampaParametrica(db, layout);
            if (errore.isEmpty() && !FontStampaParametricaSupportati(db, layout))
                errore = MessaggioFontNonSupportato();
            if (!errore.isEmpty()) {
                registra(QStringLiteral("Documento n. ") + QString::number(t.numero)
                         + (t.serie.isEmpty() ? QString() : QLatin1Char('/') + t.serie) + QStringLiteral(": ") + errore
                         + QStringLiteral(" Non stampato."));
                continue;
            }
            // The area asked for is the layout's page less 0.4 on each side measure: a height of
            // 29.7 is checked as 29.3.
            if (famiglia == FamigliaStampaParametrica::Ddt)
                VerificaAreaStampaSenzaDomande(
                    v,
                    GetValoreStampaParametrica(db, layout, QStringLiteral("AltezzaPagina"), 0).toDouble() - 0.4,
                    GetValoreStampaParametrica(db, layout, QStringLiteral("LarghezzaPagina"), 0).toDouble() - 0.4,
                    [this](const QString &testo) { registra(testo); });
        }
        // Raised while the document is drawn; it has to be lowered again on both ways out, the
        // failed layout and the normal end.
        sessione.consegna.CaricamentoRecordInCorso = true;
        if (primo) {
            InizializzaStampante(v);
        } else if (email) {
            consegnaInAttesa();
            InizializzaStampante(v);
            v.SetFileNamePDFAuto();
        } else {
            nuovaPaginaDocumento(v);
        }
        primo = false;
        if (email) {
            const ParametriDocumento &parametri = d->parametri();
            const SegnapostiEmail s{m_docVe,
                                    QString::number(riga.numero),
                                    riga.serie,
                                    riga.data.toString(QStringLiteral("dd/MM/yyyy")),
                                    riga.ragioneSociale,
                                    GetRagioneSocialeAzienda(db)};
            v.setEmailDestinatario(riga.email);
            // The company's own texts come first, one setting for invoices and one for other
            // types. Without them, other types take the standard texts, while for an invoice no
            // subject or message is set here.
            if (fatture && parametri.emailFatture) {
                v.setEmailOggetto(SostituisciSegnapostiEmail(parametri.oggettoEmailFatture, s));
                v.setEmailMessaggio(SostituisciSegnapostiEmail(parametri.testoEmailFatture, s));
            } else if (!fatture && parametri.emailAltriDoc) {
                v.setEmailOggetto(SostituisciSegnapostiEmail(parametri.oggettoEmailAltriDoc, s));
                v.setEmailMessaggio(SostituisciSegnapostiEmail(parametri.testoEmailAltriDoc, s));
            } else if (!fatture) {
                // A quote on the user's layout always goes out with the offer's texts.
                const bool offerta = parametrica && famiglia == FamigliaStampaParametrica::Preventivo;
                const TestiEmailStandard e = TestiEmailStampaStandard(modello,
                                                                      offerta ? QStringLiteral("OFFERTA") : m_docVe,
                                                                      QString::number(riga.numero),
                                                                      riga.serie,
                                                                      s.data,
                                                                      riga.ragioneSociale);
                v.setEmailOggetto(e.oggetto);
                v.setEmailMessaggio(e.messaggio);
            }
        }
        // The page just begun is the document's first.
        const int prima = qMax(1, v.Pages());
        if (parametrica) {
            const CampiStampaParametrica campi(db, famiglia, d->documento(), d->totali(), d->parametri().testoLibero);
            const EsitoStampaParametrica e = DisegnaStampaParametrica(v, db, layout, campi);
            // A layout that fails while drawing is logged and its document does not join inAttesa,
            // so it is not posted or archived.
            if (!e.riuscita) {
                sessione.consegna.CaricamentoRecordInCorso = false;
                registra(e.messaggio);
                continue;
            }
        } else if (fatture)
            StampaFatturaStandard(db, d->documento(), d->totali(), v);
        else
            DisegnaStampaStandard(v, LeggiDatiStampaStandard(db, *d, modello, m_docVe));
        sessione.consegna.CaricamentoRecordInCorso = false;
        // The page count is read after drawing, so it gives the document's last page. The document
        // moves into the list here and d must not be used afterwards.
        inAttesa.push_back({std::move(d), prima, v.Pages()});
        ultima = riga;
    }
    ui->pnlMessaggi->setText(QStringLiteral("Elaborazione completata."));
    // Delivers the whole batch for a single job, or just the last message when mailing.
    if (!inAttesa.empty())
        consegnaInAttesa();
    // Shows the last document drawn in the caller's window. The number stays at its starting value
    // if nothing was drawn, and then nothing is opened.
    if (ultima.numero > 0 && m_apri)
        m_apri(ultima.numero, ultima.serie);

    // The totals are shown only if something was added, and not for a trial run.
    if (!m_prova && (ScadenzeAgg > 0 || ProvvigioniAgg > 0)) {
        avvisi().beep();
        mostraInformazione(QStringLiteral("Aggiunte n. ") + QString::number(ScadenzeAgg) + QStringLiteral(" scadenze.\n")
                               + QStringLiteral("Aggiunte n. ") + QString::number(ProvvigioniAgg)
                               + QStringLiteral(" provvigioni.\n\nElaborazione completata con successo."),
                           QStringLiteral("Stampa fatture"));
    }
    if (!m_registroRaccolto.isEmpty()) {
        avvisi().beep();
        mostraAvviso(m_registroRaccolto.join(QLatin1Char('\n')), windowTitle());
    }
    if (xml)
        ChiudiLogErroriFattureXML(this, erroriXml, logXml);
    // The grid gets the focus back only if the window is showing, as a batch can also run with it
    // hidden.
    if (isVisible())
        ui->vsMovimenti->setFocus();
    return consegnato;
}
