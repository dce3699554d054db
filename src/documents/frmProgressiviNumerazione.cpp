/*
 * Edits numbering counters, each found by document type and series, in a window that switches
 * between two states held in m_dati. While it is false the key is typed; entering the number field
 * calls Localizza_Record(), which locks the key, shows the stored counter and sets it to true.
 * Nuovo() then writes the counter through m_motore and returns to key entry, as Cancella_Record()
 * does after a deletion. The arrows pass through vaiA(), which puts the key found into the fields
 * and runs the same search, so what is shown comes from one path.
 */
#include "documents/frmProgressiviNumerazione.h"
#include "ui_frmProgressiviNumerazione.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

frmProgressiviNumerazione::frmProgressiviNumerazione(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmProgressiviNumerazione>())
    , m_campi(new GestoreCampi(this))
{
    // The form is built on a separate content widget, which preparaFinestraMdi() receives together
    // with this window and which must therefore exist first.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmProgressiviNumerazione"),
                                 QStringLiteral("Progressivi numerazione"),
                                 contenuto);
    DatabaseAzienda &db = Sessione::corrente().database();
    m_motore = std::make_unique<ProgressiviNumerazione>(db, TokenFinestra(this, db));

    QAction *precedente = aggiungiStrumento(m_barra,
                                            "mnuPrecedente",
                                            QStringLiteral("Precedente"),
                                            "go-previous",
                                            QStyle::SP_ArrowLeft);
    QAction *successivo = aggiungiStrumento(m_barra,
                                            "mnuSuccessivo",
                                            QStringLiteral("Successivo"),
                                            "go-next",
                                            QStyle::SP_ArrowRight);
    QAction *nuovo = aggiungiStrumento(m_barra, "mnuNuovo", QStringLiteral("Nuovo"), "document-new", QStyle::SP_FileIcon);
    QAction *cancella = aggiungiStrumento(m_barra,
                                          "mnuCancella",
                                          QStringLiteral("Cancella"),
                                          "edit-delete",
                                          QStyle::SP_TrashIcon);
    QAction *ripristina = aggiungiStrumento(m_barra,
                                            "mnuRipristina",
                                            QStringLiteral("Ripristina"),
                                            "edit-undo",
                                            QStyle::SP_BrowserReload);
    // New and Delete check the active field first. The arrows and Restore go without that check,
    // because they replace what is typed and an invalid value should not block them.
    auto valida = [this] { return m_campi->validaCampoAttivo(); };
    collegaStrumento(this, precedente, {}, [this] { RecordPrecedente(); });
    collegaStrumento(this, successivo, {}, [this] { RecordSuccessivo(); });
    collegaStrumento(this, nuovo, valida, [this] { Nuovo(); });
    collegaStrumento(this, cancella, valida, [this] { Cancella_Record(); });
    collegaStrumento(this, ripristina, {}, [this] { Ripristina(); });
    registraStrumenti(this, {precedente, successivo, nuovo, cancella, ripristina, aggiungiEsci(m_barra, this)});

    // The order is part of the logic: option i stands for entry i of
    // ProgressiviNumerazione::chiaviTipo(), and both tipo() and selezionaTipo() rely on the two
    // lists matching.
    m_tipi = {ui->optTipoDoc0, ui->optTipoDoc1, ui->optTipoDoc2, ui->optTipoDoc3, ui->optTipoDoc4};
    for (QRadioButton *o : std::as_const(m_tipi)) {
        m_campi->aggiungi(o, GestoreCampi::Aspetto::Proprio);
        m_campi->alFocus(o, [this] { statoChiave(); });
        // Choosing an option by hand drops a key that no option shows. Unchecking is ignored,
        // because selezionaTipo() clears the options precisely when it is about to store such a
        // key.
        connect(o, &QRadioButton::toggled, this, [this](bool si) {
            if (si)
                m_tipoFuoriElenco.clear();
        });
    }
    m_campi->aggiungi(ui->txtSerie);
    m_campi->validazione(ui->txtSerie, [this] {
        // Rewritten only on a difference, since setText() moves the cursor to the end and discards
        // the undo history.
        const QString s = ui->txtSerie->text().toUpper();
        if (s != ui->txtSerie->text())
            ui->txtSerie->setText(s);
        return true;
    });
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Entering the number is what ends key entry. Once m_dati is true the search is skipped, so
    // coming back from the date does not overwrite a number already typed.
    m_campi->alFocus(ui->txtNumeroDoc, [this] {
        if (!m_dati)
            Localizza_Record();
    });
    m_campi->aggiungi(ui->txtDataDoc, GestoreCampi::Aspetto::Proprio);
    // VerificaData() reports a refusal through its second argument, while the check must answer
    // true for an accepted value, hence the negation.
    m_campi->validazione(ui->txtDataDoc, [this] {
        bool annulla = false;
        VerificaData(ui->txtDataDoc, annulla);
        return !annulla;
    });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // Here Enter saves. The key press is consumed even when the field's check fails, so it has
        // no further effect on the widget that holds the focus.
        if (m_dati) {
            if (m_campi->validaCampoAttivo())
                Nuovo();
            return true;
        }
        // In key entry Enter moves on as Tab does.
        if (QWidget *f = QApplication::focusWidget()) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(f, &tab);
        }
        return true;
    });
    Azzera_Campi();
}

frmProgressiviNumerazione::~frmProgressiviNumerazione() = default;

QAction *frmProgressiviNumerazione::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmProgressiviNumerazione::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown again after being hidden; without this flag each new showing would
    // throw away the record being edited.
    if (m_aperta)
        return;
    m_aperta = true;
    MessaggioBarraStato(QStringLiteral(" "));
    // Left to the event loop so that sizing and focus act on a window already shown. With this as
    // context the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        entraStatoChiave();
    });
}

// Closing asks nothing: a number or date typed but not written with Nuovo() is lost.
void frmProgressiviNumerazione::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
    e->accept();
}

// Either one option is checked or none is, and in the second case the key is held in
// m_tipoFuoriElenco. With the third option checked, the answer is chiaviTipo().at(2).
QString frmProgressiviNumerazione::tipo() const
{
    for (int i = 0; i < m_tipi.size(); ++i)
        if (m_tipi.at(i)->isChecked())
            return ProgressiviNumerazione::chiaviTipo().at(i);
    return m_tipoFuoriElenco;
}

void frmProgressiviNumerazione::selezionaTipo(const QString &chiave)
{
    const int i = int(ProgressiviNumerazione::chiaviTipo().indexOf(chiave.trimmed().toUpper()));
    if (i >= 0) {
        m_tipi.at(i)->setChecked(true);
        return;
    }
    // A key no option shows: none is selected, and the key is still the one sought.
    for (QRadioButton *o : std::as_const(m_tipi)) {
        // An auto-exclusive button that is checked ignores setChecked(false), so exclusivity is
        // lifted for the moment and restored at once; otherwise the old option would stay selected
        // and tipo() would return its key.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    m_tipoFuoriElenco = chiave;
}

// This is the form of the series used for searching, saving and deleting: "a " and "A" are one
// key, and a field holding just blanks is the empty series.
QString frmProgressiviNumerazione::serie() const
{
    return ui->txtSerie->text().trimmed().toUpper();
}

// Key and date are enabled in turn. The number field is left out on purpose: it must be reachable
// during key entry, because entering it starts the search.
void frmProgressiviNumerazione::abilitaChiave(bool si)
{
    for (QRadioButton *o : std::as_const(m_tipi))
        o->setEnabled(si);
    ui->txtSerie->setEnabled(si);
    ui->txtDataDoc->setEnabled(!si);
}

// Changes the state but keeps what is in the fields; entraStatoChiave() is the variant that also
// empties them. The arrows stay usable, while Delete, Restore and New wait until a search has
// succeeded.
void frmProgressiviNumerazione::statoChiave()
{
    m_dati = false;
    StatoForm::impostaTag(this, QString());
    abilitaChiave(true);
    MessaggioBarraStato(QStringLiteral(" Indicare il tipo di documento (F4 = Lista)"));
    strumento(QStringLiteral("mnuPrecedente"))->setEnabled(true);
    strumento(QStringLiteral("mnuSuccessivo"))->setEnabled(true);
    for (const char *n : {"mnuCancella", "mnuRipristina", "mnuNuovo"})
        strumento(QLatin1String(n))->setEnabled(false);
}

void frmProgressiviNumerazione::entraStatoChiave()
{
    Azzera_Campi();
    m_campi->accettaValori();
    statoChiave();
    // Comes after statoChiave(), which enables the options again: a disabled widget cannot take
    // the focus.
    ui->optTipoDoc0->setFocus(Qt::OtherFocusReason);
}

void frmProgressiviNumerazione::Azzera_Campi()
{
    ui->optTipoDoc0->setChecked(true);
    m_tipoFuoriElenco.clear();
    ui->txtSerie->clear();
    ui->txtNumeroDoc->clear();
    ui->txtDataDoc->setText(QString());
}

// m_dati becomes true only after a search without error, and Ripristina() and vaiA() test it
// afterwards to learn how the search went.
void frmProgressiviNumerazione::Localizza_Record()
{
    abilitaChiave(false);
    ui->txtSerie->setText(serie());
    avvisi().cursoreAttesa(true);
    const auto p = m_motore->localizza(tipo(), serie());
    avvisi().cursoreAttesa(false);
    if (m_motore->errore()) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
        return;
    }
    m_dati = true;
    StatoForm::impostaTag(this, StatoForm::Dati);
    // A key with nothing stored still leads to the data state, with number and date left as they
    // are, so that a new counter can be typed and saved.
    if (p) {
        ui->txtNumeroDoc->setText(QString::number(p->numero));
        ui->txtDataDoc->setText(TestoData(p->data));
    }
    // The enabled state of Delete also records whether a stored counter was found; Ripristina()
    // reads it back.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(p.has_value());
    strumento(QStringLiteral("mnuNuovo"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(true);
    m_campi->accettaValori();
    MessaggioBarraStato(QStringLiteral(" Digitare il numero ultimo documento emesso"));
}

// Returns true only for Salvato. Of the other outcomes just Errore is reported here. An empty
// number is passed on as 0, and it is m_motore that decides about it.
bool frmProgressiviNumerazione::Salva_Record()
{
    ProgressivoNumerazione p;
    p.tipo = tipo();
    p.serie = serie();
    p.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    p.data = ui->txtDataDoc->data();
    avvisi().cursoreAttesa(true);
    const auto esito = m_motore->salva(p);
    avvisi().cursoreAttesa(false);
    if (esito == ProgressiviNumerazione::Esito::Errore)
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
    return esito == ProgressiviNumerazione::Esito::Salvato;
}

// Writes the counter on screen and then opens an empty key entry. If the save fails, the typed
// values stay where they are for correction.
void frmProgressiviNumerazione::Nuovo()
{
    if (!Salva_Record())
        return;
    entraStatoChiave();
}

void frmProgressiviNumerazione::Ripristina()
{
    if (!ChiediRipristino(windowTitle()))
        return;
    // Lowered before the search, so that finding it true afterwards can only mean that this search
    // succeeded.
    m_dati = false;
    Localizza_Record();
    if (m_dati && !strumento(QStringLiteral("mnuCancella"))->isEnabled()) {
        // Nothing stored under the key: back to an empty key entry.
        entraStatoChiave();
        return;
    }
    if (m_dati)
        m_campi->spostaFocus(ui->txtNumeroDoc);
}

void frmProgressiviNumerazione::Cancella_Record()
{
    if (!ChiediCancellazione(windowTitle()))
        return;
    avvisi().cursoreAttesa(true);
    // The key fields are locked in the data state, so type and series are still those of the
    // counter on screen.
    const bool ok = m_motore->cancella(tipo(), serie());
    avvisi().cursoreAttesa(false);
    if (!ok) {
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore in fase di cancellazione.\nErrore non gestito. Codice: ")
                         + QString::number(Sessione::corrente().database().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    entraStatoChiave();
}

// An empty key means there is nowhere to move: beep and leave the screen as it is. Otherwise the
// new counter replaces the current one without asking, unsaved changes included.
void frmProgressiviNumerazione::vaiA(const std::optional<ProgressiviNumerazione::Chiave> &k)
{
    if (!k) {
        avvisi().beep();
        return;
    }
    selezionaTipo(k->first);
    // An empty series is shown as one blank, and serie() trims it back to empty, so the key
    // searched is still the right one.
    ui->txtSerie->setText(k->second.isEmpty() ? QStringLiteral(" ") : k->second);
    m_dati = false;
    // Runs before the focus moves: with m_dati already true, the number field's focus handler does
    // not repeat the search.
    Localizza_Record();
    if (m_dati)
        m_campi->spostaFocus(ui->txtNumeroDoc);
}

// An empty number field is taken as no counter on screen. From there Previous opens the first
// counter and Next the last; otherwise both move from the key shown.
void frmProgressiviNumerazione::RecordPrecedente()
{
    vaiA(ui->txtNumeroDoc->text().trimmed().isEmpty() ? m_motore->primo() : m_motore->precedente(tipo(), serie()));
}

void frmProgressiviNumerazione::RecordSuccessivo()
{
    vaiA(ui->txtNumeroDoc->text().trimmed().isEmpty() ? m_motore->ultimo() : m_motore->successivo(tipo(), serie()));
}
