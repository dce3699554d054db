/*
 * Shows the instalments of one document, lets them be generated, added, changed or deleted, and
 * compares their sum with the document total. The header is locked for apriDaStampa(), typed by
 * hand after ApriDaGestione(), or filled from a warehouse movement by CaricaDaMovimento(). In the
 * typed case statoChiave() opens the key fields alone, and completaChiave() unlocks the rest and
 * lists the instalments. After a change CaricaScadenze() reads the rows again from the register,
 * and AggiornaTotali() follows. The dialog is also the parent that frmEffetto reports to, and it
 * passes those reports on to m_padre when there is one.
 */
#include "documents/frmScadenzeDocumento.h"
#include "ui_frmScadenzeDocumento.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "controls/ConversioniCampi.h"
#include "core/BarraStato.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheTabelle.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/RegistroScadenze.h"
#include "receivables/frmEffetto.h"
#include "rules/ProgressiviScadenze.h"
#include "core/ui/Finestre.h"
#include "warehouse/ScadenzeMovimento.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

// The instalments as the grid shows them; the rows stay typed values.
class ModelloScadenzeDocumento final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The dialog reads the rows directly from here, but replaces them through imposta(), or the
    // view would not learn of the change.
    QList<RigaScadenzaDocumento> righe;

    void imposta(QList<RigaScadenzaDocumento> r)
    {
        // A reset drops the view's selection and current row, which is why callers select a row
        // again after loading.
        beginResetModel();
        righe = std::move(r);
        endResetModel();
    }
    // A flat table: a valid parent has no children, so rows and columns are counted for the root
    // alone.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 5; }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        // Five titles, matching columnCount(), the cases in data() and the widths set in the
        // dialog's constructor; a new column has to be added in all four places.
        static const char *const titoli[] = {"Tipo pagamento",
                                             "Data scadenza",
                                             "Importo da pagare",
                                             "Importo pagato",
                                             "Num.Eff."};
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 5)
            return QString::fromUtf8(titoli[sezione]);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= righe.size())
            return {};
        const RigaScadenzaDocumento &r = righe.at(i.row());
        if (ruolo == Qt::TextAlignmentRole)
            return int((i.column() == 2 || i.column() == 3 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 0:
            return GetDescrizioneTipoPagamento(r.tipoEffetto.trimmed());
        case 1:
            return TestoData(r.scadenza);
        case 2:
            return FormattaImporto(r.importo, r.valuta.trimmed());
        case 3:
            return FormattaImporto(r.pagato, r.valuta.trimmed());
        default:
            // Grouped in the Italian way, so 12345 appears as 12.345. Code that needs the number
            // takes it from righe, not from the cell text.
            return QLocale(QLocale::Italian).toString(r.numero);
        }
    }
};

namespace {

QString importo(Valuta v, const QString &valuta)
{
    return FormattaImporto(v, valuta.trimmed());
}

// An empty or unreadable box counts as the default Valuta, so sums can go on. Where a missing
// amount must stay distinct, as for the total in testataDaiCampi(), the optional is used directly.
Valuta letto(const BoxNumerico *b)
{
    return TestoInValuta(b->Text()).value_or(Valuta());
}

DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

} // namespace

frmScadenzeDocumento::frmScadenzeDocumento(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmScadenzeDocumento>())
    , m_modello(new ModelloScadenzeDocumento(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmScadenzeDocumento"));
    ui->cmbTipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    ui->cmbTipo->setCurrentIndex(0);
    // The rate keeps the company's decimals: a box without them reads 1.0856 back as 1, and the
    // instalments generated here would carry that.
    ui->txtCambio->setDecimali(Sessione::corrente().azienda.DecimaliCambi);
    ui->txtCambio->setText(FormattaCambio(1));

    ui->vsScadenze->setModel(m_modello);
    ui->vsScadenze->setFont(QFont(QStringLiteral("Arial Narrow")));
    ui->vsScadenze->verticalHeader()->hide();
    // Widths in twips, 1440 to the inch: 2100 is a little under one inch and a half.
    const int larghezze[] = {2100, 1200, 2000, 2000, 1100};
    for (int c = 0; c < 5; ++c)
        ui->vsScadenze->setColumnWidth(c, daTwips(larghezze[c]));
    for (QWidget *w : {static_cast<QWidget *>(ui->vsScadenze),
                       static_cast<QWidget *>(ui->cmdGeneraScadenze),
                       static_cast<QWidget *>(ui->cmdIns),
                       static_cast<QWidget *>(ui->cmdVar),
                       static_cast<QWidget *>(ui->cmdCanc)})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Proprio);

    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { NuovaScadenza(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { VariaScadenza(); });
    connect(ui->vsScadenze, &QTableView::doubleClicked, this, [this] { VariaScadenza(); });
    connect(ui->cmdGeneraScadenze, &QPushButton::clicked, this, [this] { GeneraScadenze(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { EliminaScadenze(); });
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuPulisci, &QAction::triggered, this, [this] { pulisci(); });
    // Enter and Esc both end in Ok(), so leaving by Esc meets the balance question as well and
    // does not undo anything done to the instalments.
    suInvio([this] { Ok(); });
    suEsc([this] { Ok(); });
    preparaCampiTestata();
    // The print's document is locked until an opener asks for the header (TipoForm 1 and 2).
    ImpostaStatoCampoTestata(true);
    AggiornaTotali();
    CentraForm(this);
}

frmScadenzeDocumento::~frmScadenzeDocumento() = default;

// Gives a reference to the model's own list: the next load replaces its contents, so a caller that
// needs the rows for longer should copy them.
const QList<RigaScadenzaDocumento> &frmScadenzeDocumento::righe() const
{
    return m_modello->righe;
}

void frmScadenzeDocumento::ImpostaValoriCampiTestata(const TestataScadenzeDocumento &t)
{
    // The whole header is kept as well as shown, because testataDaiCampi() starts from it for the
    // values it does not read back from the boxes.
    m_testata = t;
    ui->txtDataDocumento->setText(TestoData(t.data));
    // Number 0 means no number and is shown as an empty field, which reads back as 0.
    ui->txtNumeroDocumento->setText(t.numero ? QString::number(t.numero) : QString());
    ui->txtSerie->setText(t.serie.trimmed());
    ui->cmbTipo->setCurrentIndex(t.tipoCliFor == QLatin1String("FO") ? 1 : 0);
    ui->txtCodCliente->setText(t.codice.isEmpty() ? QString() : FormattaCodice6CifreTesto(t.codice));
    ui->txtRagCliente->setText(t.ragioneSociale);
    ui->txtPI->setText(t.partitaIva);
    ui->txtCodValuta->setText(t.valuta.trimmed());
    ui->txtDesValuta->setText(t.descrizioneValuta);
    // A rate of 0 stands for a missing one and is shown as 1, so amounts are not multiplied or
    // divided by zero further on.
    ui->txtCambio->setText(FormattaCambio(t.cambio == 0 ? 1 : t.cambio));
    ui->txtCodiceBanca->setText(t.banca.trimmed());
    ui->txtDescrizioneBanca->setText(t.descrizioneBanca);
    ui->txtCodiceAgenzia->setText(t.agenzia.trimmed());
    ui->txtDescrizioneAgenzia->setText(t.descrizioneAgenzia);
    ui->txtCodicePagamento->setText(t.pagamento.trimmed());
    ui->txtDesPagamento->setText(t.descrizionePagamento);
    const QList<std::pair<ValutaBox *, Valuta>> importi{{ui->txtImportoIva, t.iva},
                                                        {ui->txtImportoSpese, t.spese},
                                                        {ui->txtAcconto, t.acconto},
                                                        {ui->txtAcconto2, t.acconto2},
                                                        {ui->txtOmaggi, t.omaggi},
                                                        {ui->txtTotaleSplitPayment, t.splitPayment}};
    for (const auto &[box, v] : importi) {
        // Decimals are set before the text, so the amount is not first cut to the precision left
        // by the previous document.
        box->setDecimali(t.decimali);
        box->setText(importo(v, t.valuta));
    }
    ui->txtImportoDocumento->setDecimali(t.decimali);
    // A missing total leaves the box empty instead of showing zero; the required-field check can
    // then still tell that it was not given.
    ui->txtImportoDocumento->setText(t.totale ? importo(*t.totale, t.valuta) : QString());
    ui->txtDataDiversa->setText(TestoData(t.dataDiversa));
    m_campi->accettaValori();
}

// Works on the direct children of the header frame, so the inner parts of composite boxes are not
// touched one by one. Labels are enabled or disabled but keep their colour.
void frmScadenzeDocumento::ImpostaStatoCampoTestata(bool nonAttivi)
{
    for (QWidget *w : ui->fraTestata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel *>(w)) {
            w->setEnabled(!nonAttivi);
            continue;
        }
        w->setEnabled(!nonAttivi);
        if (nonAttivi)
            ColoreControlloInattivo(w);
        else
            ColoreControlloAttivo(w);
    }
    ui->mnuPulisci->setVisible(!nonAttivi);
}

// Reads the document's rows from the register and rebuilds grid and totals. After a read error the
// user is warned and the method still goes on with the list as it stands, so the screen does not
// keep rows of an earlier document.
void frmScadenzeDocumento::CaricaScadenze(const ChiaveScadenzeDocumento &chiave, bool aggiornaTotaleDoc)
{
    avvisi().cursoreAttesa(true);
    QList<RigaScadenzaDocumento> righe;
    // The leading :: picks the free function; without it the name would resolve to this method.
    if (!::CaricaScadenze(db(), chiave, righe)) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella scadenzario."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
    }
    // Used when a typed key turns out to belong to a document already on file: its first row
    // supplies the total. With no rows the total in the box is kept.
    if (aggiornaTotaleDoc && !righe.isEmpty()) {
        m_testata.totale = righe.first().importoDocumento;
        ui->txtImportoDocumento->setText(importo(righe.first().importoDocumento, righe.first().valuta));
    }
    m_modello->imposta(righe);
    if (!righe.isEmpty())
        ui->vsScadenze->setCurrentIndex(m_modello->index(0, 0));
    // Comes last because it reads both the model's rows and the document total box filled above.
    AggiornaTotali();
    avvisi().cursoreAttesa(false);
}

void frmScadenzeDocumento::AggiornaTotali()
{
    // The instalments, the grid and the document total are all in the document's currency: the
    // totals and the balance compare them as they are, not converted by the rate.
    const TotaliScadenze t = CalcolaTotaliScadenze(m_modello->righe, 1);
    // This text is more than display: chiusuraConsentita() reads it back to compare the sum with
    // the document total, so it must be refreshed after each change to the rows.
    ui->txtTotaleScadenze->setText(FormattaImporto(t.scadenze));
    ui->txtTotalePagato->setText(FormattaImporto(t.pagato));
    // With a document of 1,000.00 and instalments of 600.00 and 300.00 this shows 100.00; zero
    // means that the two agree. An empty document total counts as zero.
    ui->txtDiffQuadratura->setText(FormattaImporto(letto(ui->txtImportoDocumento) - t.scadenze));
}

// Starts from the header last set and overwrites what is read from the fields. Values without a
// line below keep what ImpostaValoriCampiTestata() stored.
TestataScadenzeDocumento frmScadenzeDocumento::testataDaiCampi() const
{
    TestataScadenzeDocumento t = m_testata;
    t.tipoCliFor = ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("FO") : QStringLiteral("CL");
    t.codice = ui->txtCodCliente->text().trimmed();
    t.data = ui->txtDataDocumento->data();
    t.numero = ui->txtNumeroDocumento->text().trimmed().toLongLong();
    t.serie = ui->txtSerie->text();
    // Left as an optional, unlike the amounts below, so that an empty total is not mistaken for a
    // total of zero.
    t.totale = TestoInValuta(ui->txtImportoDocumento->Text());
    t.valuta = ui->txtCodValuta->text().trimmed();
    t.cambio = TestoInNumero(ui->txtCambio->Text()).value_or(1);
    t.pagamento = ui->txtCodicePagamento->text().trimmed();
    t.iva = letto(ui->txtImportoIva);
    t.spese = letto(ui->txtImportoSpese);
    t.acconto = letto(ui->txtAcconto);
    t.acconto2 = letto(ui->txtAcconto2);
    t.omaggi = letto(ui->txtOmaggi);
    t.splitPayment = letto(ui->txtTotaleSplitPayment);
    t.dataDiversa = ui->txtDataDiversa->data();
    return t;
}

void frmScadenzeDocumento::seleziona(const QString &campo)
{
    // Links the field names given by VerificaCampiObbligatoriScadenze() to widget names in the
    // form. They are plain strings, so renaming a widget breaks the link without a compile error.
    static const QHash<QString, QString> nomi{{QStringLiteral("codice"), QStringLiteral("txtCodCliente")},
                                              {QStringLiteral("data"), QStringLiteral("txtDataDocumento")},
                                              {QStringLiteral("numero"), QStringLiteral("txtNumeroDocumento")},
                                              {QStringLiteral("pagamento"), QStringLiteral("txtCodicePagamento")},
                                              {QStringLiteral("totale"), QStringLiteral("txtImportoDocumento")},
                                              {QStringLiteral("iva"), QStringLiteral("txtImportoIva")}};
    // A disabled field is passed over: it could not take the focus, as happens with the key fields
    // once they are locked.
    if (QWidget *w = findChild<QWidget *>(nomi.value(campo)); w && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(w);
    }
}

void frmScadenzeDocumento::GeneraScadenze()
{
    // A row with a number other than 0 is an instalment already on file. One is enough to refuse,
    // so generating never adds a second set beside the first.
    for (const RigaScadenzaDocumento &r : m_modello->righe)
        if (r.numero != 0) {
            avvisi().beep();
            avvisi().messaggio(QString::fromUtf8(MessaggioScadenzeNonVuote), windowTitle(), Avvisi::Icona::Avviso);
            return;
        }
    const TestataScadenzeDocumento t = testataDaiCampi();
    const CampoMancante m = VerificaCampiObbligatoriScadenze(t);
    if (!m.messaggio.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(m.messaggio, windowTitle(), Avvisi::Icona::Avviso);
        seleziona(m.campo);
        return;
    }
    // The token given by the opener is preferred; without one the window uses its own.
    const bool generate = GeneraScadenzeTestata(db(), t, m_token ? m_token : TokenFinestra(this, db()));
    // Reloaded even when the generation failed, so that the grid shows what the register really
    // holds.
    CaricaScadenze(t.chiave());
    // The manager that opened this window counts them at once.
    if (generate && m_padre) {
        RegistroScadenze registro(db());
        // No numbered row was there when the generation began, so the rows now listed are new to
        // the opener. Each is read in full from the register, and one that cannot be read is
        // skipped.
        for (const RigaScadenzaDocumento &r : std::as_const(m_modello->righe))
            if (const auto s = registro.leggi(r.numero)) {
                m_padre->InserisciRigo(*s);
                m_padre->AggiornaTotali(QLatin1Char('+'), *s);
            }
    }
}

void frmScadenzeDocumento::NuovaScadenza()
{
    const TestataScadenzeDocumento t = testataDaiCampi();
    // An instalment hangs on its document, so counterpart, date and number must be present before
    // a number is taken for it.
    if (t.codice.trimmed().isEmpty() || !t.data.isValid() || t.numero == 0) {
        avvisi().beep();
        return;
    }
    RegistroScadenze registro(db());
    registro.titolo = windowTitle();
    avvisi().cursoreAttesa(true);
    // The number is taken before the entry window opens, because that window needs it. The answer
    // 0 means none was obtained, and nothing is opened.
    const qint32 numero = registro.prendiNumero(TokenFinestra(this, db()));
    if (numero == 0) {
        avvisi().cursoreAttesa(false);
        return;
    }
    frmEffetto w(this);
    // Through this pointer the entry window calls InserisciRigo() and AggiornaTotali() here. It is
    // cleared once exec() returns, so no report can arrive after the entry is over.
    w.Form_PadreEffetto = this;
    DatiNuovaScadenza d;
    d.tipo = t.tipoCliFor;
    d.codice = t.codice;
    d.dataDocumento = t.data;
    d.numeroDocumento = t.numero;
    d.serie = t.serie;
    d.importoDocumento = t.totale;
    d.valuta = t.valuta;
    d.cambio = t.cambio;
    d.banca = t.banca;
    d.agenzia = t.agenzia;
    w.NuovaScadenzaDocumento(numero, d);
    avvisi().cursoreAttesa(false);
    w.exec();
    w.Form_PadreEffetto = nullptr;
}

// Serves both the button and a double click on the grid. A row numbered 0 has nothing on file to
// open and is ignored.
void frmScadenzeDocumento::VariaScadenza()
{
    const QModelIndex i = ui->vsScadenze->currentIndex();
    if (!i.isValid() || i.row() >= m_modello->righe.size() || m_modello->righe.at(i.row()).numero == 0)
        return;
    frmEffetto w(this);
    w.Form_PadreEffetto = this;
    // The row on screen may no longer be readable from the register; in that case the window is
    // not shown.
    if (!w.CaricaPerVariazione(m_modello->righe.at(i.row()).numero)) {
        avvisi().beep();
        return;
    }
    w.exec();
    w.Form_PadreEffetto = nullptr;
}

void frmScadenzeDocumento::ApriDaGestione(PadreEffetto *padre)
{
    // Set before the form is switched to key entry. The opener is not owned here and has to
    // outlive this dialog, which calls it after insertions, changes and deletions.
    m_padre = padre;
    setTipoForm(1);
}

void frmScadenzeDocumento::InserisciRigo(const Scadenza &s)
{
    // The grid is reloaded rather than patched, so order and amounts come from the register. The
    // reload loses the selection, hence the search for the row by its number.
    CaricaScadenze(testataDaiCampi().chiave());
    for (int r = 0; r < m_modello->righe.size(); ++r)
        if (m_modello->righe.at(r).numero == s.numero)
            ui->vsScadenze->selectRow(r);
    if (m_padre)
        m_padre->InserisciRigo(s);
}

// For this window the sign and the instalment do not matter, since its totals are summed again
// from the rows. They are passed on for an opener that keeps running totals.
void frmScadenzeDocumento::AggiornaTotali(QChar segno, const Scadenza &s)
{
    AggiornaTotali();
    if (m_padre)
        m_padre->AggiornaTotali(segno, s);
}

void frmScadenzeDocumento::EliminaScadenze()
{
    QList<int> scelte;
    for (const QModelIndex &i : ui->vsScadenze->selectionModel()->selectedRows())
        scelte << i.row();
    // With no full row selected, the current cell's row is taken, so Delete also works after just
    // moving through the grid.
    if (scelte.isEmpty() && ui->vsScadenze->currentIndex().isValid())
        scelte << ui->vsScadenze->currentIndex().row();
    // Bottom row first, so the numbers collected below and the reports to the opener follow that
    // order.
    std::sort(scelte.begin(), scelte.end(), std::greater<>());
    QList<qint32> numeri;
    for (const int r : scelte)
        if (m_modello->righe.at(r).numero != 0)
            numeri << m_modello->righe.at(r).numero;
    if (numeri.isEmpty())
        return;
    const QString elaborate = QStringLiteral("Una o più scadenze selezionate risultano già presentate in una distinta "
                                             "effetti oppure parzialmente pagate.\nImpossibile proseguire con la "
                                             "cancellazione.");
    // One processed row blocks the whole deletion: the user has to change the selection, and no
    // part of it is removed.
    for (const int r : scelte)
        if (ScadenzaElaborata(m_modello->righe.at(r))) {
            avvisi().beep();
            avvisi().messaggio(elaborate, windowTitle(), Avvisi::Icona::Avviso);
            return;
        }
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Tutte le righe scadenza selezionate verranno cancellate.\nProcedo con la "
                                        "cancellazione?"),
                         QStringLiteral("Elimina"),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    avvisi().cursoreAttesa(true);
    const EsitoEliminazioneScadenze e = ::EliminaScadenze(db(), numeri);
    avvisi().cursoreAttesa(false);
    // The grid may be older than the register, so the deletion can still answer that a row was
    // processed in the meantime, even though the test above let it through.
    if (e == EsitoEliminazioneScadenze::Elaborate) {
        avvisi().beep();
        avvisi().messaggio(elaborate, windowTitle(), Avvisi::Icona::Avviso);
    } else if (e == EsitoEliminazioneScadenze::Errore) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella scadenzario."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
    }
    // The manager that opened this window drops the deleted rows from its grid and totals.
    if (e == EsitoEliminazioneScadenze::Eliminate && m_padre)
        for (const qint32 n : std::as_const(numeri)) {
            // Only the number is filled in, so the opener must find the amounts by it. Its totals
            // are updated first, before it is told to drop the row.
            Scadenza s;
            s.numero = n;
            m_padre->AggiornaTotali(QLatin1Char('-'), s);
            m_padre->RimuoviRigo(n);
        }
    // The register decides what the grid shows, whatever happened.
    CaricaScadenze(testataDaiCampi().chiave());
    // The reload selects the first row; after a deletion the last one is selected instead.
    if (const int n = m_modello->rowCount(); n > 0)
        ui->vsScadenze->selectRow(n - 1);
}

// True when total and instalments agree or the user accepts the difference. Both figures are read
// from the boxes, so they are compared as displayed. A document with neither total nor instalments
// gives zero on both sides and closes without a question, and the preset answer is No.
bool frmScadenzeDocumento::chiusuraConsentita()
{
    const Valuta totale = letto(ui->txtImportoDocumento);
    const Valuta scadenze = TestoInValuta(ui->txtTotaleScadenze->text()).value_or(Valuta());
    if (totale == scadenze)
        return true;
    return avvisi().domanda(QStringLiteral("Manca quadratura, il totale delle scadenze è diverso dal totale da "
                                           "pagare.\nSi desidera proseguire ugualmente?"),
                            QStringLiteral("Attenzione"),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

void frmScadenzeDocumento::Ok()
{
    if (!chiusuraConsentita())
        return;
    // Set before accept(), so that a close event following it does not put the same question
    // again.
    m_chiusuraVerificata = true;
    accept();
}

void frmScadenzeDocumento::closeEvent(QCloseEvent *e)
{
    // Closing from the window frame does not pass through Ok(), so the balance is checked here
    // too. A refusal ignores the event and the window stays open.
    if (!m_chiusuraVerificata && !chiusuraConsentita()) {
        e->ignore();
        return;
    }
    m_chiusuraVerificata = true;
    DialogoBase::closeEvent(e);
}

void frmScadenzeDocumento::apriDaStampa(QWidget *padre, const TestataScadenzeDocumento &t, qint32 token)
{
    // Lives on the stack: exec() blocks until the user is done, and the window is destroyed on
    // return. Token, header and instalments have to be set before that call.
    frmScadenzeDocumento w(padre);
    w.setToken(token);
    w.ImpostaValoriCampiTestata(t);
    w.ImpostaStatoCampoTestata(true);
    w.CaricaScadenze(t.chiave());
    w.adjustSize();
    CentraForm(&w);
    // Ended here because exec() does not return until the window closes, and a waiting cursor set
    // earlier would last as long.
    avvisi().cursoreAttesa(false);
    w.exec();
}

// --- the header typed by hand ---------------------------------------------------------------

namespace {

// The fields that identify the document, with their labels and the descriptions derived from them.
// statoChiave(), completaChiave() and DisattivaCampiChiave() all take the group from here, so a
// key field added to the form must be listed too.
QList<QWidget *> campiChiave(Ui::frmScadenzeDocumento *ui)
{
    return {ui->cmbTipo,
            ui->lblTipo,
            ui->txtCodCliente,
            ui->txtRagCliente,
            ui->txtPI,
            ui->lblDataDocumento,
            ui->txtDataDocumento,
            ui->lblNumeroDocumento,
            ui->txtNumeroDocumento,
            ui->lblSerie,
            ui->txtSerie,
            ui->lblValuta,
            ui->txtCodValuta,
            ui->txtDesValuta};
}

void abilita(const QList<QWidget *> &campi, bool si)
{
    for (QWidget *w : campi) {
        w->setEnabled(si);
        if (!qobject_cast<QLabel *>(w)) {
            if (si)
                ColoreControlloAttivo(w);
            else
                ColoreControlloInattivo(w);
        }
    }
}

// A code field's value refused: beep, the message, the text selected.
bool rifiutaCodice(QWidget *finestra, QLineEdit *campo, const QString &messaggio, const QString &titolo)
{
    avvisi().beep();
    avvisi().messaggio(messaggio, titolo.isEmpty() ? finestra->windowTitle() : titolo, Avvisi::Icona::Avviso);
    campo->selectAll();
    return false;
}

} // namespace

void frmScadenzeDocumento::preparaCampiTestata()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    m_campi->aggiungi(ui->cmbTipo, A::Proprio);
    for (QLineEdit *c :
         {ui->txtCodCliente, ui->txtCodValuta, ui->txtCodicePagamento, ui->txtCodiceBanca, ui->txtCodiceAgenzia})
        m_campi->aggiungi(c, A::SalvaValore, F::SoloNumeri);
    m_campi->aggiungi(ui->txtNumeroDocumento, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDataDocumento,
                                                       ui->txtDataDiversa,
                                                       ui->txtCambio,
                                                       ui->txtImportoDocumento,
                                                       ui->txtImportoIva,
                                                       ui->txtImportoSpese,
                                                       ui->txtAcconto,
                                                       ui->txtAcconto2,
                                                       ui->txtOmaggi,
                                                       ui->txtTotaleSplitPayment})
        m_campi->aggiungi(w, A::Proprio);

    // Leads back to the key phase in the hand-typed mode alone; m_inChiave prevents repeating the
    // switch when that phase is already active.
    m_campi->alFocus(ui->cmbTipo, [this] {
        if (m_tipoForm == 1 && !m_inChiave)
            statoChiave();
        MessaggioBarraStato(QStringLiteral(" Indicare il tipo di controparte."));
    });
    // Today is offered only while the key is being typed, so a locked document never gets a date
    // by itself.
    m_campi->alFocus(ui->txtDataDocumento, [this] {
        if (!ui->txtDataDocumento->data().isValid() && m_inChiave)
            ui->txtDataDocumento->setText(TestoData(QDate::currentDate()));
    });
    m_campi->validazione(ui->txtDataDocumento, [this] { return VerificaDataCampo(ui->txtDataDocumento); });
    m_campi->validazione(ui->txtDataDiversa, [this] { return VerificaDataCampo(ui->txtDataDiversa); });
    // Just entering the field copies the document's date into it when it holds no valid one.
    m_campi->alFocus(ui->txtDataDiversa, [this] {
        if (!ui->txtDataDiversa->data().isValid())
            ui->txtDataDiversa->setText(ui->txtDataDocumento->Text());
    });
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    // Entering the currency ends the key: the document's instalments are listed.
    m_campi->alFocus(ui->txtCodValuta, [this] {
        if (m_inChiave)
            (void) completaChiave();
    });
    m_campi->validazione(ui->txtCodCliente, [this] { return validaControparte(); });
    m_campi->validazione(ui->txtCodValuta, [this] { return validaValuta(); });
    m_campi->validazione(ui->txtCodicePagamento, [this] { return validaPagamento(); });
    m_campi->validazione(ui->txtCodiceBanca, [this] { return validaBanca(); });
    m_campi->validazione(ui->txtCodiceAgenzia, [this] { return validaAgenzia(); });
    // An unreadable rate becomes 1, and the text is rewritten in the rate's own format.
    m_campi->validazione(ui->txtCambio, [this] {
        ui->txtCambio->setText(FormattaCambio(TestoInNumero(ui->txtCambio->Text()).value_or(1)));
        return true;
    });
    m_campi->validazione(ui->txtImportoDocumento, [this] { return validaTotale(); });
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtImportoIva,
                                                       ui->txtImportoSpese,
                                                       ui->txtAcconto,
                                                       ui->txtAcconto2,
                                                       ui->txtOmaggi,
                                                       ui->txtTotaleSplitPayment})
        m_campi->allUscita(w, [this] { AggiornaTotali(); });

    // A function rather than a value: the parameters are read when a lookup opens, not fixed when
    // the window is built.
    const auto parametri = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtCodCliente, [this, parametri](clsRicerca &r, const QString &t) {
        // The customer or supplier list is chosen by the type selected at the moment F4 is
        // pressed.
        return r.F4CliFor(t, parametri(), ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C"));
    });
    CollegaF4(*m_campi, ui->txtCodicePagamento, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Pagamenti(t, parametri());
    });
    CollegaF4(*m_campi, ui->txtCodValuta, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Valute(t, parametri());
    });
    // The banks' lookup answers the bank in its first five characters and the branch in 7 to 11.
    altriTasti([this, parametri](QKeyEvent *e) {
        QWidget *attivo = m_campi->campoAttivo();
        // One lookup serves both bank and branch, so F4 is handled here for either field. Asking
        // for no modifiers lets combinations such as Alt+F4 pass.
        if (e->key() != Qt::Key_F4 || e->modifiers() != Qt::NoModifier
            || (attivo != ui->txtCodiceBanca && attivo != ui->txtCodiceAgenzia))
            return false;
        ApriRicercaDaCampo(
            ui->txtCodiceBanca,
            [parametri](clsRicerca &r, const QString &t) { return r.F4Banche(t, parametri(), QStringLiteral("C")); },
            [this] {
                // Copied before the field is overwritten, since it holds both codes. From "01234
                // 56789" the first five characters give bank 01234, the sixth is skipped, and
                // mid(6, 5) gives branch 56789.
                const QString r = ui->txtCodiceBanca->text();
                ui->txtCodiceBanca->setText(r.left(5).trimmed());
                ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
                // The bank is checked first because validaAgenzia() looks the branch up together
                // with the bank code in the field. If the bank is refused, the branch is left
                // alone.
                if (!m_campi->valida(ui->txtCodiceBanca))
                    return;
                if (const QString agenzia = r.mid(6, 5).trimmed(); !agenzia.isEmpty()) {
                    ui->txtCodiceAgenzia->setText(agenzia);
                    (void) m_campi->valida(ui->txtCodiceAgenzia);
                }
            });
        return true;
    });
}

// For type 1 the header is unlocked first and statoChiave() then closes all but the key; in the
// opposite order the fields outside the key would end up open.
void frmScadenzeDocumento::setTipoForm(int t)
{
    m_tipoForm = t;
    if (t == 1) {
        ImpostaStatoCampoTestata(false);
        statoChiave();
    }
}

// Fixes the document's identity: the key can no longer be typed, Clear is hidden, and with
// m_inChiave false the currency's focus handler does not try to complete a key.
void frmScadenzeDocumento::DisattivaCampiChiave()
{
    abilita(campiChiave(ui.get()), false);
    ui->mnuPulisci->setVisible(false);
    m_inChiave = false;
}

void frmScadenzeDocumento::statoChiave()
{
    m_inChiave = true;
    const QList<QWidget *> chiave = campiChiave(ui.get());
    for (QWidget *w : ui->fraTestata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!chiave.contains(w))
            abilita({w}, false);
    abilita(chiave, true);
    // Name, tax number and currency description are filled by the checks, so they are shown with
    // the key but Tab passes over them.
    for (QWidget *w : {ui->txtRagCliente, ui->txtPI, ui->txtDesValuta})
        w->setFocusPolicy(Qt::NoFocus);
    // Until the key is complete there is no document to which an instalment could be tied.
    for (QPushButton *b : {ui->cmdGeneraScadenze, ui->cmdIns, ui->cmdVar, ui->cmdCanc})
        b->setEnabled(false);
    ui->mnuPulisci->setEnabled(false);
}

// Ends the key phase if counterpart, date and number are there; otherwise it beeps, moves to the
// first one missing and changes nothing else.
bool frmScadenzeDocumento::completaChiave()
{
    const auto manca = [this](QWidget *campo) {
        avvisi().beep();
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The conversion yields 0 for an empty code as well as for "000000", so both count as missing.
    if (ui->txtCodCliente->text().trimmed().toLongLong() == 0)
        return manca(ui->txtCodCliente);
    if (!ui->txtDataDocumento->data().isValid())
        return manca(ui->txtDataDocumento);
    if (ui->txtNumeroDocumento->text().trimmed().toLongLong() == 0)
        return manca(ui->txtNumeroDocumento);
    // Lowered before fields are enabled and focus moves, so that the currency's focus handler
    // cannot start this method again.
    m_inChiave = false;
    for (QWidget *w : ui->fraTestata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        abilita({w}, true);
    for (QWidget *w : {ui->txtRagCliente, ui->txtPI, ui->txtDesValuta})
        ColoreControlloInattivo(w);
    // Comes after the general unlocking above, which enabled the key fields too; swapping the two
    // would leave the document's identity editable.
    abilita(campiChiave(ui.get()), false);
    for (QPushButton *b : {ui->cmdGeneraScadenze, ui->cmdIns, ui->cmdVar, ui->cmdCanc})
        b->setEnabled(true);
    ui->mnuPulisci->setEnabled(true);
    // The amounts now typed are in the currency shown (none yet: the account's), with its
    // decimals; the boxes were never told them when the window opened on an empty key.
    (void) validaValuta();
    // Runs after the currency check, so the total taken from an existing first row goes into a box
    // that already has the right decimals.
    CaricaScadenze(testataDaiCampi().chiave(), true);
    // The currency field that started this is disabled by now, so the focus needs a new place.
    ui->txtCodicePagamento->setFocus(Qt::OtherFocusReason);
    return true;
}

// Empties the window alone; instalments on file are not deleted. In the hand-typed mode it goes
// back to the key, and the focus follows statoChiave() because the type box was disabled until
// then.
void frmScadenzeDocumento::pulisci()
{
    m_testata = {};
    ImpostaValoriCampiTestata(m_testata);
    m_modello->imposta({});
    AggiornaTotali();
    if (m_tipoForm == 1) {
        statoChiave();
        ui->cmbTipo->setFocus(Qt::OtherFocusReason);
    }
}

bool frmScadenzeDocumento::validaControparte()
{
    QString codice = ui->txtCodCliente->text().trimmed();
    TestataScadenzeDocumento t = testataDaiCampi();
    // An empty code and one made of zeros both mean no counterpart. What depended on it goes too,
    // bank, branch and payment included, and validaPagamento() then clears the payment's
    // description.
    if (codice.isEmpty() || FormattaCodice6CifreTesto(codice) == QLatin1String("000000")) {
        for (QLineEdit *e : {ui->txtCodCliente,
                             ui->txtRagCliente,
                             ui->txtPI,
                             ui->txtCodiceBanca,
                             ui->txtDescrizioneBanca,
                             ui->txtCodiceAgenzia,
                             ui->txtDescrizioneAgenzia,
                             ui->txtCodicePagamento})
            e->clear();
        return validaPagamento();
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtCodCliente->setText(codice);
    t.codice = codice;
    avvisi().cursoreAttesa(true);
    const bool trovato = LeggiControparteScadenze(db(), t);
    avvisi().cursoreAttesa(false);
    if (!trovato) {
        // A failed search has two meanings: a database error is reported with its code, while
        // without one the counterpart simply does not exist.
        if (db().ultimoErrore()) {
            avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella anagrafica clienti/fornitori.\nCodice "
                                              "errore: ")
                                   + QString::number(db().ultimoErrore().numero),
                               windowTitle(),
                               Avvisi::Icona::Avviso);
            MessaggioBarraStato(QString());
            return false;
        }
        return rifiutaCodice(this, ui->txtCodCliente, QStringLiteral("Codice non in archivio."), {});
    }
    // A counterpart that is found brings its own bank, branch and payment, replacing those already
    // typed.
    ui->txtRagCliente->setText(t.ragioneSociale);
    ui->txtPI->setText(t.partitaIva);
    ui->txtCodiceBanca->setText(t.banca.trimmed());
    ui->txtDescrizioneBanca->setText(t.descrizioneBanca);
    ui->txtCodiceAgenzia->setText(t.agenzia.trimmed());
    ui->txtDescrizioneAgenzia->setText(t.descrizioneAgenzia);
    ui->txtCodicePagamento->setText(t.pagamento.trimmed());
    // The payment code has just been set by program, so its check is run to fill the description.
    // Its answer becomes the answer for the counterpart: a payment code not on file refuses the
    // field.
    return validaPagamento();
}

bool frmScadenzeDocumento::validaValuta()
{
    // Reaches the currency boxes of the whole window, so header amounts share one precision.
    const auto decimali = [this](int d) {
        for (ValutaBox *b : findChildren<ValutaBox *>())
            b->setDecimali(d);
    };
    QString codice = ui->txtCodValuta->text().trimmed();
    // No code means the company's own currency: its decimals, a rate of 1 and a rate box coloured
    // as inactive.
    if (codice.isEmpty()) {
        ui->txtDesValuta->clear();
        decimali(Sessione::corrente().azienda.DecimaliImporti);
        ui->txtCambio->setText(FormattaCambio(1));
        ColoreControlloInattivo(ui->txtCambio);
        return true;
    }
    // Codes have two digits, so a typed 1 is searched as 01.
    codice = codice.rightJustified(2, QLatin1Char('0'));
    ui->txtCodValuta->setText(codice);
    if (!EsisteValuta(db(), codice)) {
        decimali(Sessione::corrente().azienda.DecimaliImporti);
        return rifiutaCodice(this, ui->txtCodValuta, QStringLiteral("Codice non in archivio."), {});
    }
    ui->txtDesValuta->setText(GetDescrizioneValuta(db(), codice));
    // The stored rate replaces the one in the box each time the currency is checked, and a stored
    // 0 becomes 1.
    const double cambio = GetCambioValuta(db(), codice);
    ui->txtCambio->setText(FormattaCambio(cambio == 0 ? 1 : cambio));
    decimali(GetDecimaliValuta(db(), codice));
    ColoreControlloAttivo(ui->txtCambio);
    return true;
}

// Also called by validaControparte(), after that method has filled or cleared the code, to bring
// the description into line.
bool frmScadenzeDocumento::validaPagamento()
{
    QString codice = ui->txtCodicePagamento->text().trimmed();
    // A code worth 0, such as "000", counts as no payment and is accepted after clearing both
    // fields.
    if (codice.isEmpty() || codice.toInt() == 0) {
        ui->txtCodicePagamento->clear();
        ui->txtDesPagamento->clear();
        return true;
    }
    codice = FormattaCodice3Cifre(codice);
    ui->txtCodicePagamento->setText(codice);
    if (!EsistePagamento(db(), codice)) {
        // Not found and not readable are kept apart, so that a database problem is not presented
        // as a wrong code.
        if (db().ultimoErrore()) {
            avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella PAGAMENTI\nCodice errore = ")
                                   + QString::number(db().ultimoErrore().numero),
                               windowTitle(),
                               Avvisi::Icona::Avviso);
            return false;
        }
        return rifiutaCodice(this, ui->txtCodicePagamento, QStringLiteral("Codice non in archivio."), {});
    }
    ui->txtDesPagamento->setText(GetDescrizionePagamento(db(), codice));
    return true;
}

bool frmScadenzeDocumento::validaBanca()
{
    QString codice = ui->txtCodiceBanca->text().trimmed();
    // A branch has no meaning without its bank, so clearing the bank clears the branch as well.
    if (codice.isEmpty()) {
        for (QLineEdit *e : {ui->txtDescrizioneBanca, ui->txtCodiceAgenzia, ui->txtDescrizioneAgenzia})
            e->clear();
        return true;
    }
    codice = codice.rightJustified(5, QLatin1Char('0'));
    ui->txtCodiceBanca->setText(codice);
    QString agenzia;
    // Checks the bank; the code in the branch field is not looked at here but in validaAgenzia().
    if (!EsisteBancaCliente(db(), codice, agenzia))
        return rifiutaCodice(this,
                             ui->txtCodiceBanca,
                             QStringLiteral("Codice banca non in archivio."),
                             QStringLiteral("SCADENZIARIO - Codice banca"));
    ui->txtDescrizioneBanca->setText(GetDescrizioneBancaCliente(db(), codice, agenzia));
    return true;
}

bool frmScadenzeDocumento::validaAgenzia()
{
    QString codice = ui->txtCodiceAgenzia->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDescrizioneAgenzia->clear();
        return true;
    }
    codice = codice.rightJustified(5, QLatin1Char('0'));
    ui->txtCodiceAgenzia->setText(codice);
    // The search uses bank and branch together, so the same branch code may be right under one
    // bank and refused under another.
    if (!EsisteBancaCliente(db(), ui->txtCodiceBanca->text().trimmed(), codice)) {
        const bool r = rifiutaCodice(this,
                                     ui->txtCodiceAgenzia,
                                     QStringLiteral("Codice agenzia non in archivio."),
                                     QStringLiteral("SCADENZIARIO - Codice agenzia"));
        // The refused code is removed after the warning. The field is then empty, and the next
        // check accepts it as no branch.
        ui->txtCodiceAgenzia->clear();
        return r;
    }
    ui->txtDescrizioneAgenzia->setText(GetDescrizioneBancaCliente(db(), ui->txtCodiceBanca->text().trimmed(), codice));
    return true;
}

// Only warns, and never refuses: for a supplier 500.00 brings up the message and -500.00 does not,
// but both are kept. The balance is then worked out again with the new total.
bool frmScadenzeDocumento::validaTotale()
{
    if (ui->cmbTipo->currentIndex() == 1 && letto(ui->txtImportoDocumento) > Valuta()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Attenzione per le scadenze passive indicare gli importi con segno meno."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
    }
    AggiornaTotali();
    return true;
}

// The document comes from a movement, so its key is given and must not change, while the other
// header fields can be edited. Type 2 is set directly, since setTipoForm() would only store it.
void frmScadenzeDocumento::CaricaDaMovimento(const ScadenzeMovimento &s)
{
    m_tipoForm = 2;
    TestataScadenzeDocumento t;
    t.tipoCliFor = s.tipoCliFor;
    t.codice = s.controparte;
    t.data = s.dataDocumento;
    t.numero = s.numeroDocumento;
    t.serie = s.serie;
    t.totale = s.totale;
    t.valuta = s.codiceValuta;
    t.cambio = s.cambio;
    t.iva = s.iva;
    (void) LeggiControparteScadenze(db(), t);
    // Runs before the header is shown, because ImpostaValoriCampiTestata() copies t as it is and
    // does not look up descriptions.
    LeggiDescrizioniScadenze(db(), t);
    ImpostaValoriCampiTestata(t);
    ImpostaStatoCampoTestata(false);
    // Must follow the general unlocking, which enables the key fields along with the rest.
    DisattivaCampiChiave();
    for (QWidget *w : {ui->txtDescrizioneBanca, ui->txtDescrizioneAgenzia, ui->txtDesPagamento})
        ColoreControlloInattivo(w);
    // Without a foreign currency the rate has no use, so its box is coloured as inactive, as
    // validaValuta() does for an empty code.
    if (t.valuta.isEmpty())
        ColoreControlloInattivo(ui->txtCambio);
    CaricaScadenze(t.chiave());
}
