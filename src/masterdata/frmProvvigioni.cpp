/*
 * Runs the window that enters, finds, saves and deletes an agent's commission on a document. It
 * has two states, kept as a tag on the window: in the key state the document key is open, and in
 * the data state the key is locked while totals and rows are open. Entering the customer field
 * with a complete key moves from the first to the second and loads the record through m_motore.
 * The grid holds the rows as formatted text, which Salva_Record() parses back. m_caricamento keeps
 * the program's own writes from counting as edits, and m_variato records that there is something
 * to save.
 */
#include "masterdata/frmProvvigioni.h"
#include "ui_frmProvvigioni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaProvvigioni.h"
#include "masterdata/frmSceltaPagamenti.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {

DatabaseAzienda &dbProvvigioni()
{
    return Sessione::corrente().database();
}

// These words are stored in the grid cells and read back by comparing the upper-cased text with
// "SI", so a change here must also be made in scegliRiga() and Salva_Record().
QString siNo(bool v)
{
    return v ? QStringLiteral("Si") : QStringLiteral("No");
}

} // namespace

frmProvvigioni::frmProvvigioni(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmProvvigioni>())
    , m_campi(new GestoreCampi(this))
    , m_motore(dbProvvigioni())
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmProvvigioni"), didascalia(), contenuto);

    // The last column says whether the active field must pass its check before the action runs. A
    // toolbar click can leave the focus in the field, so the check made on leaving it would not
    // have happened yet.
    const struct
    {
        const char *nome, *testo, *icona;
        void (frmProvvigioni::*f)();
        bool convalida;
    } strumenti[] = {
        {"mnuPrecedente", "&Precedente", "go-previous", &frmProvvigioni::Precedente, false},
        {"mnuSuccessivo", "S&uccessivo", "go-next", &frmProvvigioni::Successivo, false},
        {"mnuNuovo", "&Nuovo", "document-save", &frmProvvigioni::Nuovo, true},
        {"mnuCancella", "&Cancella", "edit-delete", &frmProvvigioni::Cancella, true},
        {"mnuRipristina", "&Ripristina", "edit-undo", &frmProvvigioni::Ripristina, false},
        {"mnuCerca", "C&erca", "edit-find", &frmProvvigioni::Cerca, true},
    };
    for (const auto &s : strumenti) {
        QAction *a = aggiungiStrumento(m_barra, s.nome, QString::fromUtf8(s.testo), s.icona);
        // Copied out of the table because the table is local to the constructor, while the lambda
        // runs later, when the action is triggered.
        const auto f = s.f;
        const bool convalida = s.convalida;
        connect(a, &QAction::triggered, this, [this, f, convalida] {
            if (convalida && !ValidateControls())
                return;
            (this->*f)();
        });
    }
    aggiungiEsci(m_barra, this)->setText(QStringLiteral("&Esci"));
    registraStrumenti(this, m_barra->actions());

    const int decimali = Sessione::corrente().azienda.DecimaliImporti;
    for (ValutaBox *v : findChildren<ValutaBox *>()) {
        v->setDecimali(decimali);
        v->setMaxLength(15);
        m_campi->aggiungi(v, GestoreCampi::Aspetto::Proprio);
    }
    for (TextBoxDate *d : {ui->txtDataDocumento, ui->txtDataScadenza}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // VerificaData() reports a bad date by raising its flag, whereas a validator returns true
        // to accept, hence the negation.
        m_campi->validazione(d, [d] {
            bool annulla = false;
            VerificaData(d, annulla);
            return !annulla;
        });
    }
    for (QLineEdit *e : {ui->txtNumeroDocumento, ui->txtNumeroEff})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (QLineEdit *e : {ui->txtSerie, ui->txtDescrizione, ui->txtTipoPag})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    // Shows the series in the same trimmed, upper-case form that chiave() uses, so " a" becomes
    // "A" on screen as well as in the key.
    m_campi->allUscita(ui->txtSerie, [this] { ui->txtSerie->setText(ui->txtSerie->text().trimmed().toUpper()); });
    // Agent and customer share one check; the boolean selects which archive is read. The name
    // fields are disabled because validaCodice() fills them from the code.
    for (const auto &[codice, ragione, agente] : {std::tuple{ui->txtCodAgente, ui->txtRagAgente, true},
                                                  std::tuple{ui->txtCodCliente, ui->txtRagCliente, false}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(codice, [this, codice, ragione, agente] { return validaCodice(codice, ragione, agente); });
        ragione->setEnabled(false);
    }
    ui->txtNumeroProvvigione->setEnabled(false);
    ui->lblTotaleImponibile->setEnabled(false);
    ui->lblTotaleProvvigione->setEnabled(false);
    // The two focus hooks drive the state changes: the agent field leads back to the key state,
    // and the customer field closes the key and loads the commission.
    m_campi->alFocus(ui->txtCodAgente, [this] { statoChiave(); });
    m_campi->alFocus(ui->txtCodCliente, [this] { entrataCliente(); });
    // The chooser opens when the user moves into the payment kind, once the focus has settled;
    // the focus coming back with the window after the chooser closes opens nothing.
    ui->txtTipoPag->installEventFilter(this);
    // Header totals typed by the user mark the commission changed.
    for (ValutaBox *v : {ui->txtTotaleDoc, ui->txtTotaleImponibile, ui->txtTotaleProvvigione})
        connect(v, &BoxNumerico::ValoreCambiato, this, [this] {
            if (!m_caricamento)
                m_variato = true;
        });
    for (QCheckBox *c : {ui->chkMaturata, ui->chkStampata})
        connect(c, &QCheckBox::toggled, c, [c](bool on) { c->setText(siNo(on)); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisciRiga(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { variaRiga(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancellaRiga(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this] { scegliRiga(); });
    for (QLabel *l : {ui->lblCod, ui->lblDes})
        l->installEventFilter(this);
    ui->vsMovimenti->installEventFilter(this);
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it
        // counts as a plain Enter.
        const auto mod = e->modifiers() & ~Qt::KeypadModifier;
        QWidget *f = m_campi->campoAttivo();
        if (e->key() == Qt::Key_F4 && mod == Qt::NoModifier && (f == ui->txtCodAgente || f == ui->txtCodCliente)) {
            cerca(static_cast<QLineEdit *>(f), f == ui->txtCodAgente);
            return true;
        }
        // A disabled agent field means the data state, the one in which Enter saves the
        // commission. In the key state Enter is not taken here.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mod == Qt::NoModifier
            && !ui->txtCodAgente->isEnabled()) {
            if (ValidateControls())
                Nuovo();
            return true;
        }
        return false;
    });
    // Each field's hint in the status band when it takes the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        // The focus may land on an inner part of a composite field, so the search climbs through
        // the parents until one has a hint, and stops at this window.
        for (QWidget *w = ora; w && w != this; w = w->parentWidget())
            if (!w->statusTip().isEmpty()) {
                MessaggioBarraStato(w->statusTip());
                return;
            }
    });
    Init_Griglie();
    Carica_Parametri_Predefiniti();
    Azzera_Campi();
    statoChiave();
    // Lowered last, so the window starts with nothing to save whatever the setup above has
    // written.
    m_variato = false;
}

frmProvvigioni::~frmProvvigioni()
{
    // Deleting a shown window moves the focus from inside the base destructor: the focus handler
    // must not reach this window's members by then.
    disconnect(qApp, nullptr, this, nullptr);
}

// Callers use the result at once without testing it, so a tool renamed in the constructor's table
// must be renamed at each call too.
QAction *frmProvvigioni::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmProvvigioni::Carica_Parametri_Predefiniti()
{
    // Taken from the stored settings when the constructor runs; showEvent() only looks at the
    // result.
    m_gestione = StampaProvvigioni(dbProvvigioni()).leggiImpostazioni().gestione;
}

// Can run more than once for a window. The placing happens on the first show only, so a window the
// user has moved stays where it is, while the focus returns to the agent each time. Closing is put
// off to the event loop, because the window is still being shown at this point.
void frmProvvigioni::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_gestione) {
        // Without commission handling the window closes as soon as it shows.
        QTimer::singleShot(0, this, [p = QPointer<frmProvvigioni>(this)] {
            if (!p)
                return;
            avvisi().beep();
            mostraAvviso(QStringLiteral("Gestione non abilitata in parametri azienda."), p->didascalia());
            // Tested again because the window may have been destroyed while the message was on
            // screen; the QPointer is null in that case.
            if (p)
                p->strumento(QStringLiteral("mnuEsci"))->trigger();
        });
        return;
    }
    if (!m_posizionata) {
        m_posizionata = true;
        PosizionaFormMDI(this, true, true);
        // Once laid out, the frame grows to show every field where the main area has room.
        QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    }
    ui->txtCodAgente->setFocus(Qt::OtherFocusReason);
}

void frmProvvigioni::Init_Griglie()
{
    QTableWidget *g = ui->vsMovimenti;
    g->setFont(QFont(QStringLiteral("Arial Narrow"), g->font().pointSize()));
    // The column order is shared by position: scriviRiga(), testoRiga(), Aggiorna_Totali(),
    // scegliRiga() and Salva_Record() all use the same indexes, with the amounts in 1 and 2.
    // Moving a column means changing them together.
    g->setColumnCount(8);
    g->setHorizontalHeaderLabels({QStringLiteral("Data scad."),
                                  QStringLiteral("Imponibile"),
                                  QStringLiteral("Provvigione"),
                                  QStringLiteral("T.P."),
                                  QStringLiteral("Num.Eff."),
                                  QStringLiteral("Mat."),
                                  QStringLiteral("Stamp."),
                                  QStringLiteral("Descrizione")});
    // Widths are in twips and are converted to pixels, with 40 as the minimum. At 15 twips a
    // pixel, for example, 1800 gives 120, while 400 would give about 26 and is raised to 40. The
    // last column also stretches to fill the grid.
    const int larghezze[] = {1300, 1800, 1500, 400, 670, 600, 600, 2500};
    for (int c = 0; c < 8; ++c)
        g->setColumnWidth(c, qMax(larghezze[c] / TwipsPerPixel, 40));
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setRowCount(0);
}

void frmProvvigioni::Azzera_Campi_Inserimento()
{
    ui->txtDataScadenza->setText(QString());
    ui->txtImponibile->setText(QString());
    ui->txtProvvigione->setText(QString());
    ui->txtTipoPag->clear();
    ui->txtNumeroEff->clear();
    ui->txtDescrizione->clear();
    ui->chkMaturata->setChecked(true);
    ui->chkStampata->setChecked(false);
    // The captions are set by hand because toggled fires only when a box changes state; a box
    // already in its default state would otherwise keep whatever caption it had.
    ui->chkMaturata->setText(siNo(true));
    ui->chkStampata->setText(siNo(false));
}

void frmProvvigioni::Azzera_Campi()
{
    // Clearing the header totals raises their change signal, and this flag stops that from marking
    // the commission as changed. m_variato itself is not touched here, so callers that want it
    // lowered do so themselves.
    m_caricamento = true;
    for (QLineEdit *e : {ui->txtCodAgente,
                         ui->txtRagAgente,
                         ui->txtCodCliente,
                         ui->txtRagCliente,
                         ui->txtNumeroDocumento,
                         ui->txtSerie,
                         ui->txtNumeroProvvigione,
                         ui->lblTotaleImponibile,
                         ui->lblTotaleProvvigione})
        e->clear();
    ui->txtDataDocumento->setText(QString());
    ui->optFattura->setChecked(true);
    for (ValutaBox *v : {ui->txtTotaleDoc, ui->txtTotaleImponibile, ui->txtTotaleProvvigione})
        v->setText(QString());
    ui->vsMovimenti->setRowCount(0);
    Azzera_Campi_Inserimento();
    m_caricamento = false;
}

// Opens the key for typing and closes everything that belongs to a loaded commission. The fields
// keep their contents; a caller that wants an empty form calls Azzera_Campi() first.
void frmProvvigioni::statoChiave()
{
    // Without the data tag, the next entry into the customer field loads the commission again.
    StatoForm::impostaTag(this, QString());
    const QList<QWidget *> chiave = {ui->txtCodAgente,
                                     ui->txtDataDocumento,
                                     ui->txtNumeroDocumento,
                                     ui->txtSerie,
                                     ui->optFattura,
                                     ui->optNotaCredito,
                                     ui->txtCodCliente};
    for (QWidget *w : {static_cast<QWidget *>(ui->fraTotali),
                       static_cast<QWidget *>(ui->fraRiga),
                       static_cast<QWidget *>(ui->vsMovimenti),
                       static_cast<QWidget *>(ui->txtTotaleDoc)})
        w->setEnabled(false);
    for (QWidget *w : chiave) {
        w->setEnabled(true);
        // The cast leaves out the option buttons, and the field that has the focus is skipped so
        // that its present colouring is not replaced.
        if (qobject_cast<QLineEdit *>(w) && w != QApplication::focusWidget())
            ColoreControlloAttivo(w);
    }
    strumento(QStringLiteral("mnuPrecedente"))->setEnabled(true);
    strumento(QStringLiteral("mnuSuccessivo"))->setEnabled(true);
    strumento(QStringLiteral("mnuCerca"))->setEnabled(true);
    // These three act on a commission that has been opened, so they stay off until carica() turns
    // them on.
    for (const char *n : {"mnuCancella", "mnuRipristina", "mnuNuovo"})
        strumento(QString::fromUtf8(n))->setEnabled(false);
}

// Locks the fields that chiave() reads. Saving, deleting and restoring each rebuild the key from
// the screen, so a key edited at this stage would point them at a different commission. The
// customer stays open because it is part of the data and not of the key.
void frmProvvigioni::statoDati()
{
    StatoForm::impostaTag(this, StatoForm::Dati);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodAgente),
                       static_cast<QWidget *>(ui->txtDataDocumento),
                       static_cast<QWidget *>(ui->txtNumeroDocumento),
                       static_cast<QWidget *>(ui->txtSerie)}) {
        ColoreControlloInattivo(w);
        w->setEnabled(false);
    }
    ui->optFattura->setEnabled(false);
    ui->optNotaCredito->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(ui->fraTotali),
                       static_cast<QWidget *>(ui->fraRiga),
                       static_cast<QWidget *>(ui->vsMovimenti),
                       static_cast<QWidget *>(ui->txtTotaleDoc)})
        w->setEnabled(true);
}

// Builds the key from what is on screen. The kind is "F" when the invoice option is checked and
// "N" otherwise; an agent typed with surrounding spaces and a series in lower case are normalised,
// so the same document gives the same key.
ProvvigioniAgenti::Chiave frmProvvigioni::chiave() const
{
    ProvvigioniAgenti::Chiave k;
    k.agente = ui->txtCodAgente->text().trimmed();
    k.tipo = ui->optFattura->isChecked() ? QStringLiteral("F") : QStringLiteral("N");
    k.numero = qint64(NumNullToZero(ui->txtNumeroDocumento->text()));
    k.serie = ui->txtSerie->text().trimmed().toUpper();
    k.data = ui->txtDataDocumento->data();
    return k;
}

// Opens the lookup on the field's text, with "A" for agents and "C" for customers. When it
// finishes, the field is validated straight away so that the name appears, and then it gets the
// focus back.
void frmProvvigioni::cerca(QLineEdit *campo, bool agente)
{
    ApriRicercaDaCampo(
        campo,
        [agente](clsRicerca &r, const QString &t) {
            return r.F4CliFor(t, dbProvvigioni().parametri(), agente ? QStringLiteral("A") : QStringLiteral("C"));
        },
        [this, campo] {
            window()->activateWindow();
            (void) m_campi->valida(campo);
            campo->setFocus(Qt::OtherFocusReason);
        });
}

// Returns true when the user may leave the field. Text with something other than digits is taken
// as a search, an empty code is accepted and clears the name, and a numeric code must exist in its
// archive. carica() and vaiA() also call it just to fill in the name, ignoring the result.
bool frmProvvigioni::validaCodice(QLineEdit *codice, QLineEdit *ragione, bool agente)
{
    // The lookup is working on the field at this moment, so its unfinished content is not judged.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    // For example, "ROS" opens the lookup with that text. The field is accepted meanwhile, because
    // cerca() validates it again when the lookup ends.
    if (ContieneNonCifre(t)) {
        cerca(codice, agente);
        return true;
    }
    // The query below reads the field and not t, so the code must be in its six-digit form before
    // that point.
    codice->setText(t.isEmpty() ? QString() : FormattaCodice6Cifre(t));
    if (t.isEmpty()) {
        ragione->clear();
        return true;
    }
    Query q(dbProvvigioni());
    const QString sql = agente
                            ? QStringLiteral(
                                "SELECT \"Ragione Sociale\" FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?")
                            : QStringLiteral(
                                "SELECT \"Ragione Sociale\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?");
    if (q.esegui(sql, {codice->text()}) && q.next()) {
        ragione->setText(q.testo(QStringLiteral("Ragione Sociale")));
        return true;
    }
    avvisi().beep();
    mostraAvviso(agente ? QStringLiteral("Codice agente non in archivio.")
                        : QStringLiteral("Codice cliente non in archivio."),
                 didascalia());
    // An unknown code holds the user only in a field that can be corrected; a disabled one, such
    // as the agent in the data state, is let through after the message.
    return !codice->isEnabled();
}

// Gate between the two states. Agent, date and number are checked in this order and the first one
// missing takes the focus back, with nothing loaded. The series may stay empty.
void frmProvvigioni::entrataCliente()
{
    const auto torna = [this](QWidget *w) {
        avvisi().beep();
        w->setFocus(Qt::OtherFocusReason);
    };
    if (NumNullToZero(ui->txtCodAgente->text()) == 0)
        return torna(ui->txtCodAgente);
    if (!ui->txtDataDocumento->data().isValid())
        return torna(ui->txtDataDocumento);
    if (NumNullToZero(ui->txtNumeroDocumento->text()) == 0)
        return torna(ui->txtNumeroDocumento);
    // Loads only on the way in from the key state. Coming back to the customer during editing must
    // not reload, as that would overwrite what has been typed.
    if (StatoForm::tag(this) != StatoForm::Dati) {
        statoDati();
        carica();
    }
    MessaggioBarraStato(ui->txtCodCliente->statusTip());
}

// Fills the form for the key on screen. Callers switch to the data state first, since this enables
// the save and restore tools but does not lock the key.
void frmProvvigioni::carica()
{
    avvisi().cursoreAttesa(true);
    m_caricamento = true;
    QList<ProvvigioniAgenti::Riga> righe;
    const auto t = m_motore.carica(chiave(), righe, TokenFinestra(this, dbProvvigioni()));
    ui->vsMovimenti->setRowCount(0);
    // Nothing stored under this key means a new commission: there is nothing to delete, and the
    // number shown is only a proposal.
    if (!t) {
        strumento(QStringLiteral("mnuCancella"))->setEnabled(false);
        ui->txtNumeroProvvigione->setText(QString::number(m_motore.numeroProposto()));
    } else {
        (void) validaCodice(ui->txtCodAgente, ui->txtRagAgente, true);
        ui->txtCodCliente->setText(t->cliente);
        (void) validaCodice(ui->txtCodCliente, ui->txtRagCliente, false);
        ui->txtTotaleDoc->setText(FormattaNumero(t->totaleDocumento.toDouble(), ui->txtTotaleDoc->Decimali()));
        ui->txtTotaleImponibile->setText(
            FormattaNumero(t->totaleImponibile.toDouble(), ui->txtTotaleImponibile->Decimali()));
        ui->txtTotaleProvvigione->setText(
            FormattaNumero(t->totaleProvvigione.toDouble(), ui->txtTotaleProvvigione->Decimali()));
        ui->txtNumeroProvvigione->setText(QString::number(t->numero));
        // A row without a due date shows the blank mask. Salva_Record() cannot parse that text as
        // a date, so it becomes an invalid date again and the row survives the round trip.
        for (const auto &x : righe) {
            const int r = ui->vsMovimenti->rowCount();
            ui->vsMovimenti->insertRow(r);
            scriviRiga(r,
                       {x.scadenza.isValid() ? x.scadenza.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QStringLiteral("__/__/____"),
                        FormattaImporto(x.imponibile),
                        FormattaImporto(x.provvigione),
                        x.tipoPagamento,
                        QString::number(x.effetto),
                        siNo(x.maturata),
                        siNo(x.stampata),
                        x.descrizione});
        }
        strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    }
    // Recomputes the sums under the grid from the rows just written; they are separate from the
    // header totals, which come from the record.
    Aggiorna_Totali();
    strumento(QStringLiteral("mnuNuovo"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(true);
    m_caricamento = false;
    // What is on screen now matches the archive, or is a new form without edits, so there is
    // nothing to save.
    m_variato = false;
    avvisi().cursoreAttesa(false);
}

// Writes all eight cells even if the list is shorter, because value() gives an empty string for a
// missing position. Aggiorna_Totali() relies on this, as it uses the amount cells without a null
// test. The table takes ownership of each item and deletes the one it replaces.
void frmProvvigioni::scriviRiga(int r, const QStringList &celle)
{
    for (int c = 0; c < 8; ++c) {
        auto *it = new QTableWidgetItem(celle.value(c));
        it->setTextAlignment(c == 1 || c == 2 ? (Qt::AlignRight | Qt::AlignVCenter)
                             : c == 7         ? (Qt::AlignLeft | Qt::AlignVCenter)
                                              : Qt::AlignCenter);
        ui->vsMovimenti->setItem(r, c, it);
    }
}

// Gives the entry fields in grid column order. The amounts are parsed and formatted again, so a
// typed row looks the same as one written by carica().
QStringList frmProvvigioni::testoRiga() const
{
    return {ui->txtDataScadenza->Text(),
            FormattaImporto(MyCcur(ui->txtImponibile->Text())),
            FormattaImporto(MyCcur(ui->txtProvvigione->Text())),
            ui->txtTipoPag->text().trimmed(),
            ui->txtNumeroEff->text().trimmed(),
            siNo(ui->chkMaturata->isChecked()),
            siNo(ui->chkStampata->isChecked()),
            ui->txtDescrizione->text()};
}

// Sums the grid's own text, so it must be called after each change to the rows. Two rows with
// amounts 100 and 50 show 150; an empty grid shows blanks instead of zero.
void frmProvvigioni::Aggiorna_Totali()
{
    Valuta imponibile, provvigione;
    for (int r = 0; r < ui->vsMovimenti->rowCount(); ++r) {
        imponibile += MyCcur(ui->vsMovimenti->item(r, 1)->text());
        provvigione += MyCcur(ui->vsMovimenti->item(r, 2)->text());
    }
    const bool vuota = ui->vsMovimenti->rowCount() == 0;
    ui->lblTotaleImponibile->setText(vuota ? QString() : FormattaImporto(imponibile));
    ui->lblTotaleProvvigione->setText(vuota ? QString() : FormattaImporto(provvigione));
}

void frmProvvigioni::inserisciRiga()
{
    if (!ui->txtDataScadenza->data().isValid()) {
        avvisi().beep();
        ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTableWidget *g = ui->vsMovimenti;
    const auto scelte = g->selectionModel()->selectedRows();
    // With three rows, a selection on row 0 or 1 puts the new row there and pushes the old one
    // down, while a selection on row 2, or none at all, appends at 3.
    int r = g->rowCount();
    // Before the selected row, unless it is the last.
    if (!scelte.isEmpty() && scelte.first().row() < g->rowCount() - 1)
        r = scelte.first().row();
    g->insertRow(r);
    scriviRiga(r, testoRiga());
    g->clearSelection();
    // Selecting the new row keeps a series of entries in order: an appended row is the last one,
    // so the next insertion is appended after it.
    g->selectRow(r);
    // A new row is a change: closing without saving would lose it.
    m_variato = true;
    Aggiorna_Totali();
    Azzera_Campi_Inserimento();
    ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
}

void frmProvvigioni::variaRiga()
{
    m_variato = true;
    if (!ui->txtDataScadenza->data().isValid()) {
        avvisi().beep();
        return;
    }
    QTableWidget *g = ui->vsMovimenti;
    const auto scelte = g->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        avvisi().beep();
    } else {
        // The grid allows several selected rows, but only the first one listed receives the entry
        // fields. The row is selected again afterwards because the selection is cleared.
        const int r = scelte.first().row();
        scriviRiga(r, testoRiga());
        Azzera_Campi_Inserimento();
        g->clearSelection();
        g->selectRow(r);
        ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
    }
    Aggiorna_Totali();
}

// Removes one row per call: the first one listed in the selection, or the last row of the grid
// when nothing is selected. An empty grid returns early, so it does not count as a change.
void frmProvvigioni::cancellaRiga()
{
    QTableWidget *g = ui->vsMovimenti;
    const auto scelte = g->selectionModel()->selectedRows();
    if (!scelte.isEmpty())
        g->removeRow(scelte.first().row());
    else if (g->rowCount() > 0)
        g->removeRow(g->rowCount() - 1);
    else
        return;
    m_variato = true;
    Aggiorna_Totali();
}

// Copies a row into the entry fields and leaves it in the grid. Nothing changes in the commission
// until variaRiga() writes the fields back over the selected row.
void frmProvvigioni::scegliRiga()
{
    QTableWidget *g = ui->vsMovimenti;
    const auto scelte = g->selectionModel()->selectedRows();
    if (scelte.isEmpty() || g->rowCount() == 0) {
        avvisi().beep();
        return;
    }
    // With several rows selected, the current row is the one the user acted on last, so it is
    // preferred to the first of the selection.
    const int r = g->currentRow() >= 0 ? g->currentRow() : scelte.first().row();
    const auto cella = [g, r](int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
    ui->txtDataScadenza->setText(cella(0));
    ui->txtImponibile->setText(FormattaNumero(MyCcur(cella(1)).toDouble(), ui->txtImponibile->Decimali()));
    ui->txtProvvigione->setText(FormattaNumero(MyCcur(cella(2)).toDouble(), ui->txtProvvigione->Decimali()));
    ui->txtTipoPag->setText(cella(3));
    ui->txtNumeroEff->setText(cella(4));
    ui->chkMaturata->setChecked(cella(5).toUpper() == QLatin1String("SI"));
    ui->chkStampata->setChecked(cella(6).toUpper() == QLatin1String("SI"));
    ui->txtDescrizione->setText(cella(7));
    ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
}

// Called from the event loop after the focus event, so the focus may have moved on in the
// meantime; if it has, the chooser does not open. m_inScelta also stops a second chooser while
// exec() is running its own loop.
void frmProvvigioni::sceltaPagamento()
{
    if (m_inScelta || QApplication::focusWidget() != ui->txtTipoPag)
        return;
    m_inScelta = true;
    ui->txtTipoPag->setEnabled(false);
    frmSceltaPagamenti scelta(this);
    scelta.setWindowModality(Qt::ApplicationModal);
    scelta.objFormPadre = this;
    scelta.scegli(ui->txtTipoPag->text());
    scelta.exec();
    ui->txtTipoPag->setEnabled(true);
    // The focus goes on to the next field while m_inScelta is still up, so the focus changes
    // caused by closing the chooser cannot open it again.
    ui->txtNumeroEff->setFocus(Qt::OtherFocusReason);
    m_inScelta = false;
}

// Checks just the field being edited; the others are checked as the user leaves them.
bool frmProvvigioni::ValidateControls()
{
    return m_campi->validaCampoAttivo();
}

bool frmProvvigioni::Verifica_campi_obbligatori()
{
    if (ui->vsMovimenti->rowCount() > 0)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Inserire almeno un rigo provvigione"), didascalia());
    ui->txtDataScadenza->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtDataScadenza);
    return false;
}

// Collects header and rows from the screen and hands them to m_motore under the current key. It
// does not test for an empty grid: Nuovo() and closeEvent() run Verifica_campi_obbligatori()
// before it.
bool frmProvvigioni::Salva_Record()
{
    avvisi().cursoreAttesa(true);
    ProvvigioniAgenti::Testata t;
    t.cliente = ui->txtCodCliente->text().trimmed();
    t.totaleDocumento = MyCcur(ui->txtTotaleDoc->Text());
    t.totaleImponibile = MyCcur(ui->txtTotaleImponibile->Text());
    t.totaleProvvigione = MyCcur(ui->txtTotaleProvvigione->Text());
    QList<ProvvigioniAgenti::Riga> righe;
    QTableWidget *g = ui->vsMovimenti;
    for (int r = 0; r < g->rowCount(); ++r) {
        const auto cella = [g, r](int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
        ProvvigioniAgenti::Riga x;
        // Must use the same date pattern as carica(); text that does not match yields an invalid
        // date.
        x.scadenza = QDate::fromString(cella(0), QStringLiteral("dd/MM/yyyy"));
        x.imponibile = MyCcur(cella(1));
        x.provvigione = MyCcur(cella(2));
        x.tipoPagamento = cella(3);
        x.effetto = qint64(NumNullToZero(cella(4)));
        x.maturata = cella(5).toUpper() == QLatin1String("SI");
        x.stampata = cella(6).toUpper() == QLatin1String("SI");
        x.descrizione = cella(7);
        righe << x;
    }
    const auto esito = m_motore.salva(chiave(), t, righe, TokenFinestra(this, dbProvvigioni()));
    avvisi().cursoreAttesa(false);
    // Any other outcome leaves m_variato up, so the commission still counts as unsaved and the
    // callers stay on it.
    if (esito != ProvvigioniAgenti::Esito::Salvato)
        return false;
    // The number is not set in this method before the save; what is shown is what salva() leaves
    // in the header.
    ui->txtNumeroProvvigione->setText(QString::number(t.numero));
    m_variato = false;
    return true;
}

// Saves the commission on screen and then empties the form for the next one. The save must come
// first, since the key and the rows are read from the fields that Azzera_Campi() clears. If the
// check or the save fails, everything stays as typed.
void frmProvvigioni::Nuovo()
{
    if (!Verifica_campi_obbligatori())
        return;
    if (!Salva_Record())
        return;
    Azzera_Campi();
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(false);
    statoChiave();
    ui->txtCodAgente->setFocus(Qt::OtherFocusReason);
    m_variato = false;
}

void frmProvvigioni::Cancella()
{
    if (!ChiediCancellazione(didascalia()))
        return;
    // The key is read from the fields, so they are cleared only after the deletion has succeeded;
    // on an error the commission stays on screen.
    if (!m_motore.elimina(chiave())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore in fase di cancellazione.\nErrore non gestito. Codice: %1")
                         .arg(dbProvvigioni().ultimoErrore().numero),
                     didascalia());
        return;
    }
    Azzera_Campi();
    statoChiave();
    ui->txtCodAgente->setFocus(Qt::OtherFocusReason);
    m_variato = false;
}

void frmProvvigioni::Ripristina()
{
    if (!ChiediRipristino(didascalia()))
        return;
    QList<ProvvigioniAgenti::Riga> righe;
    // This first load only finds out whether the key is in the archive, and its rows are dropped.
    // A commission never saved has nothing to go back to, so the form is emptied; a stored one is
    // loaded again over the edits.
    if (!m_motore.carica(chiave(), righe)) {
        Azzera_Campi();
        statoChiave();
        ui->txtCodAgente->setFocus(Qt::OtherFocusReason);
    } else {
        carica();
    }
    m_variato = false;
}

// Shows the commission with the given key. No key means there is none in that direction: it beeps
// and leaves the form as it is.
void frmProvvigioni::vaiA(const std::optional<ProvvigioniAgenti::Chiave> &k, bool indietro)
{
    Q_UNUSED(indietro);
    if (!k) {
        avvisi().beep();
        return;
    }
    m_caricamento = true;
    ui->txtCodAgente->setText(k->agente);
    (void) validaCodice(ui->txtCodAgente, ui->txtRagAgente, true);
    (k->tipo == QLatin1String("N") ? ui->optNotaCredito : ui->optFattura)->setChecked(true);
    ui->txtNumeroDocumento->setText(QString::number(k->numero));
    ui->txtSerie->setText(k->serie);
    ui->txtDataDocumento->setText(k->data.toString(QStringLiteral("dd/MM/yyyy")));
    m_caricamento = false;
    StatoForm::impostaTag(this, QString());
    // The data state is set before the focus moves to the customer at the end; entrataCliente()
    // then finds the tag in place and does not load a second time.
    statoDati();
    carica();
    ui->txtCodCliente->setFocus(Qt::OtherFocusReason);
}

// With an agent on screen it moves to the commission before the current key, after offering to
// save changes. From a blank form there is no key to start from, so it opens the one given by
// primo().
void frmProvvigioni::Precedente()
{
    // A failed save or a declined overwrite stays on the commission shown.
    if (!ui->txtCodAgente->text().trimmed().isEmpty() && !ChiediSalvataggio(m_variato, *this))
        return;
    const bool vuoto = ui->txtCodAgente->text().trimmed().isEmpty();
    vaiA(vuoto ? m_motore.primo() : m_motore.precedente(chiave()), true);
}

// Mirror of Precedente(): it goes to the following key, or to the one given by ultimo() when the
// form is blank. The saving question is skipped when there is no agent.
void frmProvvigioni::Successivo()
{
    if (!ui->txtCodAgente->text().trimmed().isEmpty() && !ChiediSalvataggio(m_variato, *this))
        return;
    const bool vuoto = ui->txtCodAgente->text().trimmed().isEmpty();
    vaiA(vuoto ? m_motore.ultimo() : m_motore.successivo(chiave()), false);
}

void frmProvvigioni::Cerca()
{
    // A disabled agent field means that a commission is already open, and this search works only
    // from the key state.
    if (!ui->txtCodAgente->isEnabled()) {
        avvisi().beep();
        return;
    }
    if (ui->txtCodAgente->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare l'agente per cui consultare l'archivio."), didascalia());
        ui->txtCodAgente->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto k = m_motore.daChiave(chiave());
    // The key found may belong to another agent, so it is compared with the one typed. The field
    // has been validated by the toolbar before this call, which puts the code in the form used for
    // the comparison.
    if (!k || k->agente != ui->txtCodAgente->text().trimmed()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Non esistono provvigioni per l'agente selezionato."), didascalia());
        return;
    }
    (k->tipo == QLatin1String("N") ? ui->optNotaCredito : ui->optFattura)->setChecked(true);
    ui->txtNumeroDocumento->setText(QString::number(k->numero));
    ui->txtSerie->setText(k->serie);
    ui->txtDataDocumento->setText(k->data.toString(QStringLiteral("dd/MM/yyyy")));
    // This is what opens the commission: entering the customer field with the key now complete
    // makes entrataCliente() lock the key and load the data.
    ui->txtCodCliente->setFocus(Qt::OtherFocusReason);
}

void frmProvvigioni::closeEvent(QCloseEvent *e)
{
    // A failed check or save keeps the window open with what was typed.
    chiusuraConSalvataggio(e, m_variato && !ui->txtCodAgente->text().trimmed().isEmpty(), didascalia(), [this] {
        // The order matters, as each step runs only if the one before it passed: the active field,
        // then the presence of a row, then the save.
        return ValidateControls() && Verifica_campi_obbligatori() && Salva_Record();
    });
    // The status band is reset only if the window is really closing; if it stays open, the band is
    // left alone.
    if (e->isAccepted())
        MessaggioBarraStato(QStringLiteral("Pronto"));
}

bool frmProvvigioni::eventFilter(QObject *o, QEvent *e)
{
    // The two labels work as lookup buttons for their fields. A click while the field is disabled
    // is swallowed without effect, so the agent cannot be changed in the data state.
    if (e->type() == QEvent::MouseButtonRelease && (o == ui->lblCod || o == ui->lblDes)) {
        QLineEdit *campo = o == ui->lblCod ? ui->txtCodAgente : ui->txtCodCliente;
        if (campo->isEnabled()) {
            campo->setFocus(Qt::MouseFocusReason);
            cerca(campo, o == ui->lblCod);
        }
        return true;
    }
    if (o == ui->txtTipoPag && e->type() == QEvent::FocusIn) {
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && !m_inScelta)
            QTimer::singleShot(0, this, [this] { sceltaPagamento(); });
    }
    // Enter on the grid picks the row just as a double click does; the event is consumed so the
    // table does not handle it too.
    if (o == ui->vsMovimenti && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            scegliRiga();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
