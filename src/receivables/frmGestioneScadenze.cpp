/*
 * Shows due-date rows in a grid, keeps running totals for them and runs the commands that change
 * them. Full loads go through CaricaGrigliaScadenze, which stores the filters used and a
 * fingerprint of the register, so that coming back to the window can tell whether to load again.
 * Paying, deleting and merging write through m_registro and then adjust the model and m_totali row
 * by row, without a reload. That adjustment depends on order: a row's old figures leave the totals
 * while the model still holds them. The instalment dialog reports back through the PadreEffetto
 * overrides.
 */
#include "receivables/frmGestioneScadenze.h"
#include "ui_frmGestioneScadenze.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "receivables/ModelloScadenziario.h"
#include "receivables/frmEffetto.h"
#include "receivables/frmFiltriScadenze.h"
#include "receivables/frmUnificaScadenze.h"
#include "receivables/ui/FinestraGenerazioneScadenze.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QToolBar>

namespace {

// The session is asked at each call; nothing is cached here.
DatabaseAzienda &dbScadenze()
{
    return Sessione::corrente().database();
}

} // namespace

// The database is fetched in the initialiser list, so the session must already have one when the
// window is created. The model is a child of the window and is freed with it; m_modello owns
// nothing.
frmGestioneScadenze::frmGestioneScadenze(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmGestioneScadenze>())
    , m_registro(dbScadenze())
    , m_modello(new ModelloScadenziario(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmGestioneScadenze"), QStringLiteral("Scadenzario"), contenuto);
    m_registro.titolo = QStringLiteral("Scadenzario");
    // Needs m_barra, which is assigned just above, because the actions are added to that bar.
    creaStrumenti();
    ImpostaGriglia();
    const QList<std::pair<QPushButton *, void (frmGestioneScadenze::*)()>>
        pulsanti{{ui->cmdIns, &frmGestioneScadenze::Nuova},
                 {ui->cmdVar, &frmGestioneScadenze::Varia},
                 {ui->cmdDuplica, &frmGestioneScadenze::Duplica},
                 {ui->cmdCanc, &frmGestioneScadenze::Elimina},
                 {ui->cmdCopia, &frmGestioneScadenze::Copia},
                 {ui->cmdPagaScadenza, &frmGestioneScadenze::PagaScadenza},
                 {ui->cmdInsoluta, &frmGestioneScadenze::Insoluta},
                 {ui->cmdUnifica, &frmGestioneScadenze::Unifica}};
    // The init-capture f = f copies the member pointer, since C++17 does not let a lambda capture
    // a structured binding by name. The lambda also drops the bool that clicked sends.
    for (const auto &[b, f] : pulsanti)
        connect(b, &QPushButton::clicked, this, [this, f = f] { (this->*f)(); });
    // Enter on a row opens it as a double click does; the view sends both as one activation.
    connect(ui->vsScadenze, &QTableView::activated, this, [this] { Varia(); });
}

frmGestioneScadenze::~frmGestioneScadenze() = default;

void frmGestioneScadenze::creaStrumenti()
{
    struct Def
    {
        const char *nome;
        const char *testo;
        const char *icona;
        QStyle::StandardPixmap riserva;
        void (frmGestioneScadenze::*f)();
    };
    const Def def[] = {
        {"mnuGeneraScadenze",
         "Genera scadenze",
         "document-new",
         QStyle::SP_FileIcon,
         &frmGestioneScadenze::GeneraScadenze},
        {"mnuTutte", "Tutte", "view-refresh", QStyle::SP_BrowserReload, &frmGestioneScadenze::Tutte},
        {"mnuFiltra", "Filtra", "edit-find", QStyle::SP_FileDialogContentsView, &frmGestioneScadenze::ImpostaFiltri},
    };
    QList<QAction *> tutti;
    for (const Def &d : def) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.testo), d.icona, d.riserva);
        // Only the member pointer is captured: d refers to the local table, which is gone by the
        // time the action fires.
        const auto f = d.f;
        collegaStrumento(this, a, {}, [this, f] { (this->*f)(); });
        tutti << a;
    }
    // The exit action joins the list last, so registraStrumenti receives it together with the
    // three from the table.
    tutti << aggiungiEsci(m_barra, this);
    registraStrumenti(this, tutti);
}

QTableView *frmGestioneScadenze::griglia() const
{
    return ui->vsScadenze;
}

void frmGestioneScadenze::ImpostaGriglia()
{
    QTableView *g = ui->vsScadenze;
    // The model goes in before the widths are set: a header without sections ignores them.
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    g->verticalHeader()->hide();
    // The row height comes from the grid's font, so setFont has to run first.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    // Widths in twips, one for each column. The loop runs up to ModelloScadenziario::Colonne
    // without checking this table, which has 17 entries: a column added to the model needs a width
    // here too, or the loop reads past the end.
    const int larghezze[] = {400, 400, 700, 1700, 800, 500, 1100, 1100, 1100, 800, 650, 650, 650, 650, 650, 800, 2000};
    for (int c = 0; c < ModelloScadenziario::Colonne; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 12);
    g->horizontalHeader()->setStretchLastSection(true);
}

// Does the one-time setup at the first show. The slow parts are queued with zero timers, so they
// run after the show event has been handled: first the resize, then the load.
void frmGestioneScadenze::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A widget gets a show event each time it reappears; without this flag the connections would
    // be doubled and the list loaded again.
    if (m_aperta)
        return;
    m_aperta = true;
    // Asked here and not in the constructor, where a window built without a parent would get
    // itself from window(). This filter notices a return from another top-level window.
    window()->installEventFilter(this);
    // Moving between subwindows of the same main window sends no WindowActivate to that main
    // window, so this signal covers that case. Outside an MDI area the cast gives null and the
    // connection is skipped.
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(sotto, &QMdiSubWindow::aboutToActivate, this, [this] {
            // aboutToActivate comes before the activation itself, so the check is queued until
            // that has finished.
            QTimer::singleShot(0, this, [this] { ricaricaSeCambiato(); });
        });
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    QTimer::singleShot(0, this, [this] {
        // With this setting on, the filter dialog opens first, with empty filters. If it answers
        // "Annulla", ImpostaFiltri returns before loading: the grid stays empty, and so does
        // m_impronta.
        if (m_registro.filtriApertura()) {
            FiltroTipo.clear();
            FiltroCliFor.clear();
            FiltroDaData = FiltroAData = {};
            FiltroStatoScadenze = 0;
            ImpostaFiltri();
        } else {
            stato(QStringLiteral("Caricamento scadenze in corso"));
            ui->vsScadenze->setEnabled(false);
            CaricaGrigliaScadenze();
            ui->vsScadenze->setEnabled(true);
        }
        stato(QStringLiteral("Pronto"));
        // Focus comes last, because the grid cannot take it while disabled.
        ui->vsScadenze->setFocus(Qt::OtherFocusReason);
    });
}

bool frmGestioneScadenze::eventFilter(QObject *o, QEvent *e)
{
    // Back from a bank list or the issue of bills, which mark the bills: the list shows them so.
    if (e->type() == QEvent::WindowActivate && o == window())
        QTimer::singleShot(0, this, [this] { ricaricaSeCambiato(); });
    // The event is only observed and then passed on, so the main window still handles its own
    // activation.
    return QWidget::eventFilter(o, e);
}

void frmGestioneScadenze::ricaricaSeCambiato()
{
    // An empty m_impronta means that no list has been loaded yet, so there is nothing to refresh.
    // The register is queried last, only when the cheaper tests have passed.
    if (!m_aperta || !isVisible() || m_impronta.isEmpty() || m_registro.impronta() == m_impronta)
        return;
    // The row is remembered by instalment number, because a reload can move it to another
    // position. If the number is no longer listed, the selection stays on the last row, where the
    // load put it.
    const qint32 corrente = numeroCorrente();
    CaricaGrigliaScadenze(m_filtri);
    const int riga = m_modello->riga(corrente);
    if (riga >= 0)
        rendiCorrente(riga);
}

void frmGestioneScadenze::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

void frmGestioneScadenze::CaricaGrigliaScadenze(const FiltriScadenze &f)
{
    avvisi().cursoreAttesa(true);
    // The loop below only adds, so the totals must start from zero.
    m_totali = {};
    QList<RigaScadenziario> righe;
    // f may be m_filtri itself, as when ricaricaSeCambiato calls; the assignment then changes
    // nothing.
    m_filtri = f;
    // Taken before the rows are read. A change that arrives between the two reads leaves an older
    // fingerprint here, and the next check loads the list again; taken afterwards, it would hide
    // that change.
    m_impronta = m_registro.impronta();
    (void) m_registro.elenco(f, righe);
    // One date for the whole loop, so that rows are not judged against different days if midnight
    // passes.
    const QDate oggi = QDate::currentDate();
    for (const RigaScadenziario &r : std::as_const(righe))
        m_totali.aggiorna(QLatin1Char('+'), r.voce(), oggi);
    // The rows are moved into the model, so the totals have to be added up before this line.
    m_modello->imposta(std::move(righe), m_registro.valute());
    MostraTotali();
    // With an empty list this passes -1, which rendiCorrente ignores.
    rendiCorrente(m_modello->rowCount() - 1);
    avvisi().cursoreAttesa(false);
    stato(QStringLiteral("Pronto."));
}

// Only displays what m_totali holds and recomputes nothing from the rows. AggiornaTotali does not
// touch the fields, so each command calls this once its changes are done.
void frmGestioneScadenze::MostraTotali()
{
    const auto importo = [](QLineEdit *e, Valuta v) { e->setText(FormattaImporto(v)); };
    importo(ui->txtTotaleScadenze, m_totali.scadenze);
    importo(ui->txtSaldoScadenze, m_totali.saldo());
    importo(ui->txtTotaleAttive, m_totali.attive);
    importo(ui->txtScadutoAttive, m_totali.scaduteAttive);
    importo(ui->txtResiduoAttive, m_totali.nonScaduteAttive());
    importo(ui->txtTotalePassive, m_totali.passive);
    importo(ui->txtScadutoPassive, m_totali.scadutePassive);
    importo(ui->txtResiduoPassive, m_totali.nonScadutePassive());
    importo(ui->txtTotaleRB, m_totali.rb);
    importo(ui->txtTotaleTR, m_totali.tr);
    // The counts use Italian grouping whatever the system locale is: 12345 shows as 12.345.
    const QLocale it(QLocale::Italian);
    ui->txtNumeroRB->setText(it.toString(m_totali.numeroRb));
    ui->txtNumeroTR->setText(it.toString(m_totali.numeroTr));
}

void frmGestioneScadenze::aggiorna(QChar segno, const RigaScadenziario &r)
{
    m_totali.aggiorna(segno, r.voce(), QDate::currentDate());
}

// Adds the row but leaves the totals alone; the caller also has to call AggiornaTotali with '+',
// as Unifica does.
void frmGestioneScadenze::InserisciRigo(const Scadenza &s)
{
    const int i = m_modello->inserisci(RigaScadenziario::da(s));
    rendiCorrente(i);
}

// With '-' the record serves mainly to find the row by number: if the grid has it, the figures
// taken off are the grid's, not those in s. So '-' must come before the row is replaced or removed
// in the model. For example, with 100 in the grid and 80 in the new record, '-' takes off 100 and
// '+' adds 80, a net change of -20.
void frmGestioneScadenze::AggiornaTotali(QChar segno, const Scadenza &s)
{
    // What goes out is what the grid counted for the row.
    if (segno == QLatin1Char('-'))
        if (const int i = m_modello->riga(s.numero); i >= 0) {
            aggiorna(segno, m_modello->righe().at(i));
            return;
        }
    aggiorna(segno, RigaScadenziario::da(s));
}

// Does not take the row out of the totals. AggiornaTotali with '-' has to come first, because
// after the removal the row can no longer be looked up.
void frmGestioneScadenze::RimuoviRigo(qint32 numero)
{
    m_modello->rimuovi(numero);
    rendiCorrente(m_modello->rowCount() - 1);
    MostraTotali();
}

void frmGestioneScadenze::rendiCorrente(int riga)
{
    // Callers rely on this test: they pass rowCount() - 1, which is -1 for an empty grid.
    if (riga < 0 || riga >= m_modello->rowCount())
        return;
    ui->vsScadenze->selectRow(riga);
    // Both states are moved: numeriSelezionati reads the selection, while numeroCorrente reads the
    // current index.
    ui->vsScadenze->setCurrentIndex(m_modello->index(riga, 0));
    ui->vsScadenze->scrollTo(m_modello->index(riga, 0));
}

QList<qint32> frmGestioneScadenze::numeriSelezionati() const
{
    QList<int> righe;
    // selectedRows returns only rows selected across all columns, so a few marked cells do not
    // count as a selected row.
    for (const QModelIndex &i : ui->vsScadenze->selectionModel()->selectedRows())
        righe << i.row();
    // The selection comes in no fixed order. Sorted, rows clicked as 5 and then 2 are handed on as
    // 2, 5, the order on screen.
    std::sort(righe.begin(), righe.end());
    QList<qint32> numeri;
    for (const int r : std::as_const(righe))
        numeri << m_modello->righe().at(r).numero;
    return numeri;
}

// Returns 0 when there is no current row, and the commands that use it stop on that value.
qint32 frmGestioneScadenze::numeroCorrente() const
{
    const QModelIndex i = ui->vsScadenze->currentIndex();
    return i.isValid() ? m_modello->righe().at(i.row()).numero : 0;
}

void frmGestioneScadenze::ImpostaFiltri()
{
    frmFiltriScadenze f(this);
    f.FiltroTipo = FiltroTipo;
    f.FiltroCliFor = FiltroCliFor;
    f.FiltroDaData = FiltroDaData;
    f.FiltroAData = FiltroAData;
    f.FiltroStatoScadenze = FiltroStatoScadenze;
    // Has to follow the assignments above, since it fills the dialog's fields from those members.
    f.Preimposta();
    f.exec();
    // The result of exec is not used: this text in FiltroTipo is what marks a cancel. Leaving with
    // Esc therefore goes on and loads the list again with the filters as they were.
    if (f.FiltroTipo == QLatin1String("Annulla"))
        return;
    FiltroTipo = f.FiltroTipo;
    FiltroCliFor = f.FiltroCliFor;
    FiltroDaData = f.FiltroDaData;
    FiltroAData = f.FiltroAData;
    FiltroStatoScadenze = f.FiltroStatoScadenze;
    QString titolo;
    // A single name needs both code and type, because the lookup takes both. If nothing is found,
    // the title ends after the code and the dash.
    if (!FiltroCliFor.isEmpty() && !FiltroTipo.isEmpty()) {
        const auto c = m_registro.controparte(FiltroTipo, FiltroCliFor);
        titolo = (FiltroTipo == QLatin1String("FO") ? QStringLiteral("Lista delle scadenze del fornitore ")
                                                    : QStringLiteral("Lista delle scadenze del cliente "))
                 + FiltroCliFor + QStringLiteral(" - ") + (c ? c->ragioneSociale.trimmed() : QString());
    } else if (FiltroTipo == QLatin1String("CL")) {
        titolo = QStringLiteral("Lista delle scadenze dei clienti");
    } else if (FiltroTipo == QLatin1String("FO")) {
        titolo = QStringLiteral("Lista delle scadenze dei fornitori ");
    } else {
        titolo = QStringLiteral("Lista di tutte le scadenze");
    }
    // Either date may be missing, and each adds its own words to the title: with only an end date
    // it reads "Lista di tutte le scadenze fino a data" and the date.
    if (FiltroDaData.isValid())
        titolo += QStringLiteral(" da data ") + TestoData(FiltroDaData);
    if (FiltroAData.isValid())
        titolo += QStringLiteral(" fino a data ") + TestoData(FiltroAData);
    setWindowTitle(titolo);
    stato(QStringLiteral("Caricamento scadenze in corso ..."));
    CaricaGrigliaScadenze({FiltroTipo, FiltroCliFor, FiltroDaData, FiltroAData, FiltroStatoScadenze});
    stato(QStringLiteral("Pronto"));
}

// The load gets default filters, so none of the members limits this list. Only type and code are
// cleared: the dates and the state are proposed again when the filter dialog is next opened.
void frmGestioneScadenze::Tutte()
{
    FiltroTipo.clear();
    FiltroCliFor.clear();
    setWindowTitle(QStringLiteral("Lista di tutte le scadenze"));
    stato(QStringLiteral("Caricamento scadenze in corso ..."));
    CaricaGrigliaScadenze();
    stato(QStringLiteral("Pronto"));
}

void frmGestioneScadenze::GeneraScadenze()
{
    std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmScadenzeDocumento")));
    auto *g = dynamic_cast<FinestraGenerazioneScadenze *>(w.get());
    auto *d = qobject_cast<QDialog *>(w.get());
    // Both views of the same widget are needed, one to link it to this window and one to run it
    // modally. If either cast fails, the unique_ptr destroys the widget and nothing opens.
    if (!g || !d)
        return;
    // The unique_ptr owns the dialog; if closing it deleted it as well, it would be destroyed
    // twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The flags are passed along because setParent without them would clear the window flags and
    // embed the dialog in this widget.
    d->setParent(this, d->windowFlags() | Qt::Dialog);
    g->ApriDaGestione(this);
    d->exec();
    g->ApriDaGestione(nullptr);
    MostraTotali();
}

void frmGestioneScadenze::Nuova()
{
    const qint32 numero = m_registro.prendiNumero(TokenFinestra(this, dbScadenze()));
    if (numero == 0)
        return;
    frmEffetto w(this);
    // Through this link the dialog reaches the grid and the totals while it is open; it is cut
    // again after exec.
    w.Form_PadreEffetto = this;
    w.NuovaScadenza(numero);
    w.exec();
    w.Form_PadreEffetto = nullptr;
    MostraTotali();
}

void frmGestioneScadenze::Varia()
{
    const qint32 numero = numeroCorrente();
    if (numero == 0)
        return;
    frmEffetto w(this);
    w.Form_PadreEffetto = this;
    if (!w.CaricaPerVariazione(numero)) {
        avvisi().beep();
        return;
    }
    // The amount paid first: a change is most often a payment.
    if (QWidget *pagato = w.findChild<QWidget *>(QStringLiteral("txtImportoPagato")); pagato && pagato->isEnabled())
        QTimer::singleShot(0, pagato, [pagato] { pagato->setFocus(Qt::OtherFocusReason); });
    // The focus change queued above fires inside this modal loop, once the dialog is being shown.
    w.exec();
    w.Form_PadreEffetto = nullptr;
    MostraTotali();
}

void frmGestioneScadenze::Duplica()
{
    const qint32 origine = numeroCorrente();
    if (origine == 0)
        return;
    // The source is read again from the register, not taken from the grid, and before a number is
    // requested, so a failed read uses up no number.
    const auto s = m_registro.leggi(origine);
    if (!s) {
        avvisi().beep();
        return;
    }
    frmEffetto w(this);
    w.Form_PadreEffetto = this;
    w.CaricaScadenza(*s);
    const qint32 numero = m_registro.prendiNumero(TokenFinestra(this, dbScadenze()));
    if (numero == 0)
        return;
    w.PreparaDuplicato(numero);
    w.exec();
    w.Form_PadreEffetto = nullptr;
    MostraTotali();
}

void frmGestioneScadenze::Elimina()
{
    const QList<qint32> numeri = numeriSelezionati();
    if (numeri.isEmpty())
        return;
    // The check comes before the question. A non-empty message stops the deletion of the whole
    // selection, not just of the rows concerned.
    if (const QString m = m_registro.bloccate(numeri); !m.isEmpty()) {
        avvisi().beep();
        mostraAvviso(m, windowTitle());
        return;
    }
    if (avvisi().domanda(QStringLiteral("Tutte le righe scadenza selezionate verranno cancellate.\nProcedo con la "
                                        "cancellazione?"),
                         windowTitle() + QStringLiteral(" - Elimina"),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    avvisi().cursoreAttesa(true);
    QList<Scadenza> eliminate;
    const bool fatto = m_registro.elimina(numeri, eliminate);
    avvisi().cursoreAttesa(false);
    if (!fatto)
        return;
    // The record carries only the number, which is enough for AggiornaTotali to find the row and
    // take off its figures. RimuoviRigo is not used here because it would select a row and redraw
    // the totals at each step.
    for (const qint32 n : numeri) {
        Scadenza s;
        s.numero = n;
        AggiornaTotali(QLatin1Char('-'), s);
        m_modello->rimuovi(n);
    }
    rendiCorrente(m_modello->rowCount() - 1);
    MostraTotali();
}

void frmGestioneScadenze::Copia()
{
    QModelIndexList celle = ui->vsScadenze->selectionModel()->selectedIndexes();
    // Cells come in no fixed order, so they are put in reading order before the text is built.
    std::sort(celle.begin(), celle.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return std::pair(a.row(), a.column()) < std::pair(b.row(), b.column());
    });
    QString testo;
    int riga = -1;
    for (const QModelIndex &i : std::as_const(celle)) {
        // A tab separates cells of one row and a carriage return starts the next; -1 means nothing
        // has been written yet. Cells a and b in row 2 and c in row 3 give a, tab, b, return, c.
        // Gaps are not padded: columns 0 and 5 are still joined by one tab.
        if (riga >= 0)
            testo += i.row() == riga ? QStringLiteral("\t") : QStringLiteral("\r");
        riga = i.row();
        testo += m_modello->testo(i.row(), i.column());
    }
    QApplication::clipboard()->setText(testo);
    mostraInformazione(QStringLiteral("Le celle selezionate sono state copiate nella clipboard"), windowTitle());
}

void frmGestioneScadenze::PagaScadenza()
{
    const QList<qint32> numeri = numeriSelezionati();
    if (numeri.isEmpty())
        return;
    avvisi().cursoreAttesa(true);
    QList<RegistroScadenze::Cambio> cambi;
    const bool fatto = m_registro.paga(numeri, QDate::currentDate(), cambi);
    avvisi().cursoreAttesa(false);
    if (!fatto)
        return;
    for (const auto &c : std::as_const(cambi)) {
        // Old figures off first, then the new version into the model, then its figures on. With
        // the first two swapped, '-' would find the new version and take off the wrong amounts.
        AggiornaTotali(QLatin1Char('-'), *c.prima);
        m_modello->inserisci(RigaScadenziario::da(*c.dopo));
        AggiornaTotali(QLatin1Char('+'), *c.dopo);
    }
    MostraTotali();
}

void frmGestioneScadenze::Insoluta()
{
    const qint32 insoluta = numeroCorrente();
    if (insoluta == 0)
        return;
    const auto s = m_registro.leggi(insoluta);
    if (!s) {
        avvisi().beep();
        return;
    }
    frmEffetto w(this);
    w.Form_PadreEffetto = this;
    w.CaricaScadenza(*s);
    const qint32 numero = m_registro.prendiNumero(TokenFinestra(this, dbScadenze()));
    if (numero == 0)
        return;
    w.PreparaSostituzioneInsoluta(numero);
    w.exec();
    w.Form_PadreEffetto = nullptr;
    // If the replacement was not saved, grid and totals stay as they were.
    if (w.EffettoSalvato) {
        // The unpaid instalment was closed in the replacement's own save.
        if (const auto chiusa = m_registro.leggi(insoluta)) {
            // chiusa already holds the closed state, but the grid still has the earlier one, and
            // that is what '-' takes off.
            AggiornaTotali(QLatin1Char('-'), *chiusa);
            m_modello->inserisci(RigaScadenziario::da(*chiusa));
            AggiornaTotali(QLatin1Char('+'), *chiusa);
        }
        rendiCorrente(m_modello->rowCount() - 1);
    }
    MostraTotali();
}

void frmGestioneScadenze::Unifica()
{
    const QList<qint32> numeri = numeriSelezionati();
    if (numeri.size() < 2) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare le righe delle scadenze da unificare."), windowTitle());
        return;
    }
    if (avvisi().domanda(QStringLiteral("Le %1 righe di scadenza selezionate verranno unificate in una unica "
                                        "scadenza.\nProcedo con la unificazione?")
                             .arg(numeri.size()),
                         windowTitle() + QStringLiteral(" - Unifica"),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    QString tipo;
    QDate ultima;
    // Besides checking the selection, this fills tipo and ultima, which become the dialog's
    // starting values.
    if (const QString m = m_registro.verificaUnificazione(numeri, tipo, ultima); !m.isEmpty()) {
        avvisi().beep();
        mostraAvviso(m, windowTitle());
        return;
    }
    frmUnificaScadenze d(this);
    d.Preimposta(tipo, ultima);
    d.exec();
    // An empty type means that the dialog was left without a choice, so nothing is merged.
    if (d.Tipo_di_Effetto.isEmpty())
        return;
    avvisi().cursoreAttesa(true);
    Scadenza unificata;
    QList<RegistroScadenze::Cambio> cambi;
    const bool fatto = m_registro.unifica(numeri,
                                          d.Tipo_di_Effetto,
                                          TestoInData(d.Data_Scadenza),
                                          TokenFinestra(this, dbScadenze()),
                                          unificata,
                                          cambi);
    avvisi().cursoreAttesa(false);
    if (!fatto)
        return;
    for (const auto &c : std::as_const(cambi)) {
        AggiornaTotali(QLatin1Char('-'), *c.prima);
        m_modello->inserisci(RigaScadenziario::da(*c.dopo));
    }
    InserisciRigo(unificata);
    // With '+' the record itself is counted and no row is looked up, so this may follow the
    // insertion.
    AggiornaTotali(QLatin1Char('+'), unificata);
    MostraTotali();
}
