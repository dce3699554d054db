/*
 * Lists the documents of the table chosen in the combo box and changes single fields of the
 * selected one. `CaricaDocumenti()` fills `m_documenti` and the list box in the same order, and
 * that shared index is what ties a row to its document. Each command takes the index from
 * `selezionato()`, asks the user, has `m_motore` write to the database, and only after success
 * updates the entry in memory and redraws its row. The list is not read again after a change, so
 * skipping either of the last two steps would leave the old values on screen.
 */
#include "documents/frmManipolazioneDocumenti.h"
#include "ui_frmManipolazioneDocumenti.h"

#include "controls/ui/FinestraMdi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/frmRichiediDocumento.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QInputDialog>
#include <QListWidget>
#include <QTimer>
#include <QToolBar>

namespace {

// Looked up in the session at each call, while `m_motore` keeps working with the database it was
// given when the window was built.
DatabaseAzienda &dbManipolazione()
{
    return Sessione::corrente().database();
}

// Number and series as shown in the questions: 125 with series " A " gives "125/A", and 125 with a
// blank series gives "125".
QString numeroESerie(qint64 numero, const QString &serie)
{
    return QString::number(numero) + (serie.trimmed().isEmpty() ? QString() : QStringLiteral("/") + serie.trimmed());
}

} // namespace

frmManipolazioneDocumenti::frmManipolazioneDocumenti(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmManipolazioneDocumenti>())
    , m_motore(std::make_unique<ManipolazioneDocumenti>(dbManipolazione()))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmManipolazioneDocumenti"),
                                 QStringLiteral("Manipolazione documenti"),
                                 contenuto);
    QAction *numero = aggiungiStrumento(m_barra,
                                        "mnuVariaNumeroDoc",
                                        QStringLiteral("Varia numero"),
                                        "accessories-text-editor",
                                        QStyle::SP_FileIcon);
    QAction *causale = aggiungiStrumento(m_barra,
                                         "mnuVariaCausale",
                                         QStringLiteral("Varia causale"),
                                         "document-properties",
                                         QStyle::SP_FileDialogInfoView);
    QAction *scadenze = aggiungiStrumento(m_barra,
                                          "mnuVariaGenScad",
                                          QStringLiteral("Gener. scadenze"),
                                          "x-office-calendar",
                                          QStyle::SP_DialogYesButton);
    QAction *elaborata = aggiungiStrumento(m_barra,
                                           "mnuVariaElaborata",
                                           QStringLiteral("Contabilizzata"),
                                           "emblem-default",
                                           QStyle::SP_DialogApplyButton);
    // No tool here depends on a field being valid first, so the check handed to each one always
    // passes.
    auto valida = [] { return true; };
    collegaStrumento(this, numero, valida, [this] { VariaNumeroDoc(); });
    collegaStrumento(this, causale, valida, [this] { VariaCausale(); });
    collegaStrumento(this, scadenze, valida, [this] { VariaStatoGeneratoScadenze(); });
    collegaStrumento(this, elaborata, valida, [this] { VariaStatoElaborata(); });
    registraStrumenti(this, {numero, causale, scadenze, elaborata, aggiungiEsci(m_barra, this)});

    // Fixed-width lines: the columns line up under the heading.
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->lblTestata->setFont(fisso);
    ui->lstDocumenti->setFont(fisso);
    // The list draws its text inside its frame while the label has none. The indent makes up for
    // the frame width plus a small margin, so that the heading starts above the first column.
    ui->lblTestata->setIndent(ui->lstDocumenti->frameWidth() + 4);
    // Kept as a replaceable function so that `VariaCausale()` does not depend on a real input box.
    // An empty answer confirmed with OK is a value, not a cancel: only nullopt means cancelled.
    chiediCausale = [this](const QString &proposta) -> std::optional<QString> {
        bool ok = false;
        const QString r = QInputDialog::getText(this,
                                                QStringLiteral("Variazione causale di magazzino"),
                                                QStringLiteral("Inserire la nuova causale di magazzino"),
                                                QLineEdit::Normal,
                                                proposta,
                                                &ok);
        if (!ok)
            return std::nullopt;
        return r;
    };
    // The combo box is filled before its signal is connected. Adding the first entry already
    // changes the current index, and with the connection in place the documents would be loaded
    // twice: once by the signal and once by the explicit call below.
    ui->cmbTipoDocumento->addItems(ManipolazioneDocumenti::tabelle());
    ui->cmbTipoDocumento->setCurrentIndex(0);
    connect(ui->cmbTipoDocumento, &QComboBox::currentIndexChanged, this, [this] { CaricaDocumenti(); });
    CaricaDocumenti();
}

frmManipolazioneDocumenti::~frmManipolazioneDocumenti() = default;

QAction *frmManipolazioneDocumenti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmManipolazioneDocumenti::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // showEvent() comes again whenever the window is shown after being hidden; sizing and first
    // focus are wanted only the first time.
    if (m_aperta)
        return;
    m_aperta = true;
    // A zero timer puts this off until control is back in the event loop, after the show event has
    // been handled. With `this` as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->cmbTipoDocumento->setFocus(Qt::OtherFocusReason);
    });
}

QString frmManipolazioneDocumenti::tabella() const
{
    return ui->cmbTipoDocumento->currentText();
}

// Index of the selected document, valid for both the list box and `m_documenti`, or -1. A list can
// have a current row that is not selected, so the current row alone is not enough: the commands
// must not act on a document the user does not see highlighted.
int frmManipolazioneDocumenti::selezionato() const
{
    const int i = ui->lstDocumenti->currentRow();
    if (i < 0 || i >= m_documenti.size() || !ui->lstDocumenti->currentItem()->isSelected())
        return -1;
    return i;
}

// Rebuilds the row text from memory, so `m_documenti` must be updated before this is called. `i`
// must come from `selezionato()`, as no range is checked here.
void frmManipolazioneDocumenti::aggiornaRiga(int i)
{
    ui->lstDocumenti->item(i)->setText(ManipolazioneDocumenti::rigaLista(m_documenti.at(i)));
}

void frmManipolazioneDocumenti::CaricaDocumenti()
{
    // The due-dates and accounting commands are for invoices only, and invoices are recognised by
    // position: they must stay the first entry of `ManipolazioneDocumenti::tabelle()`.
    const bool fatture = ui->cmbTipoDocumento->currentIndex() == 0;
    strumento(QStringLiteral("mnuVariaGenScad"))->setVisible(fatture);
    strumento(QStringLiteral("mnuVariaElaborata"))->setVisible(fatture);
    // Both are emptied before the query. If it fails or finds nothing, the list and `m_documenti`
    // stay empty together, `selezionato()` returns -1 and the commands do nothing.
    ui->lstDocumenti->clear();
    m_documenti.clear();
    ui->lblTestata->setText(ManipolazioneDocumenti::intestazione());
    avvisi().cursoreAttesa(true);
    const auto documenti = m_motore->documenti(tabella());
    avvisi().cursoreAttesa(false);
    // No result at all means that the query failed; an empty list is a valid answer and gets its
    // own message below.
    if (!documenti) {
        erroreNonGestito(dbManipolazione().ultimoErrore(), windowTitle());
        return;
    }
    if (documenti->isEmpty()) {
        mostraAvviso(QStringLiteral("Archivio vuoto."), windowTitle());
        return;
    }
    m_documenti = *documenti;
    for (const DocumentoManipolazione &d : std::as_const(m_documenti))
        ui->lstDocumenti->addItem(ManipolazioneDocumenti::rigaLista(d));
}

void frmManipolazioneDocumenti::VariaNumeroDoc()
{
    const int i = selezionato();
    if (i < 0)
        return;
    // A copy, not a reference: its number and series are the old key that finds the document in
    // the database, and they must stay unchanged until the write is done.
    const DocumentoManipolazione d = m_documenti.at(i);
    frmRichiediDocumento dialogo(this);
    dialogo.exec();
    if (!dialogo.premutoOk)
        return;
    const qint64 nuovoNumero = dialogo.NumeroDoc.toLongLong();
    const QString nuovaSerie = dialogo.SerieDoc.trimmed();
    const QString esistente = QStringLiteral("Il documento inserito è già esistente, impossibile proseguire.");
    // Checked here so that the user is not asked to confirm a number that is already taken.
    // `cambiaNumero()` can still answer `Esistente`, and that case is handled after the write with
    // the same message.
    if (m_motore->esisteDocumento(tabella(), nuovoNumero, nuovaSerie)) {
        mostraAvviso(esistente, windowTitle());
        return;
    }
    avvisi().beep();
    // Only the yes button goes on. The text warns that linked data keep the old number, which is
    // why the change is not made silently.
    if (avvisi().domanda(QStringLiteral("Il documento n. %1 del %2 diventa n. %3.\n\nScadenze, provvigioni, "
                                        "collegamenti e riferimenti di altri documenti mantengono il vecchio numero.\n"
                                        "Vuoi proseguire?")
                             .arg(numeroESerie(d.numero, d.serie),
                                  TestoData(d.data),
                                  numeroESerie(nuovoNumero, nuovaSerie)),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    avvisi().cursoreAttesa(true);
    const auto esito = m_motore->cambiaNumero(tabella(), d.numero, d.serie, nuovoNumero, nuovaSerie);
    avvisi().cursoreAttesa(false);
    if (esito == ManipolazioneDocumenti::Esito::Esistente) {
        mostraAvviso(esistente, windowTitle());
        return;
    }
    if (esito == ManipolazioneDocumenti::Esito::Errore) {
        erroreNonGestito(dbManipolazione().ultimoErrore(), windowTitle());
        return;
    }
    // The row keeps its place in the list: with 10, 11 and 12 listed, changing 11 to 90 shows 10,
    // 90, 12 until the documents are loaded again.
    m_documenti[i].numero = nuovoNumero;
    m_documenti[i].serie = nuovaSerie;
    aggiornaRiga(i);
}

void frmManipolazioneDocumenti::VariaCausale()
{
    const int i = selezionato();
    if (i < 0)
        return;
    const DocumentoManipolazione d = m_documenti.at(i);
    QString causale;
    // Repeats until the answer is an existing causal or the user cancels. Each round proposes the
    // document's present causal again, not the one just refused.
    for (;;) {
        const auto risposta = chiediCausale(d.causale);
        // Cancel leaves the document as it is.
        if (!risposta)
            return;
        causale = risposta->trimmed();
        if (!causale.isEmpty() && EsisteCausaleMagazzino(dbManipolazione(), causale))
            break;
        avvisi().beep();
        mostraErrore(QStringLiteral("Causale nulla o inesistente."), windowTitle());
    }
    // The same causal confirmed again needs no write. The comparison is case-sensitive, so the
    // same letters in another case count as a change.
    if (causale == d.causale)
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_motore->cambiaCausale(tabella(), d.numero, d.serie, causale);
    avvisi().cursoreAttesa(false);
    if (!ok) {
        erroreNonGestito(dbManipolazione().ultimoErrore(), windowTitle());
        return;
    }
    m_documenti[i].causale = causale;
    aggiornaRiga(i);
}

// Common path of the two invoice flags. True works on `stampata`, which the user sees as "Generato
// scadenze?"; false works on `elaborata`, seen as "Fattura contabilizzata?". The same argument
// picks the question, the database call and the field in memory, and the three must stay in step.
void frmManipolazioneDocumenti::variaFlag(bool stampata)
{
    const int i = selezionato();
    if (i < 0)
        return;
    const DocumentoManipolazione d = m_documenti.at(i);
    avvisi().beep();
    const auto r = avvisi().domanda(QStringLiteral("Fattura n. ") + numeroESerie(d.numero, d.serie)
                                        + QStringLiteral(" del ") + TestoData(d.data) + QStringLiteral("\n\n")
                                        + (stampata ? QStringLiteral("Generato scadenze?")
                                                    : QStringLiteral("Fattura contabilizzata?")),
                                    windowTitle(),
                                    Avvisi::Pulsanti::SiNoAnnulla,
                                    Avvisi::Icona::Domanda,
                                    Avvisi::Risposta::Si);
    // Yes and no are both answers that get written, as true and false. Anything else, such as
    // cancel, leaves the flag alone.
    if (r != Avvisi::Risposta::Si && r != Avvisi::Risposta::No)
        return;
    const bool valore = r == Avvisi::Risposta::Si;
    const bool ok = stampata ? m_motore->impostaStampata(d.numero, d.serie, valore)
                             : m_motore->impostaElaborata(d.numero, d.serie, valore);
    if (!ok) {
        erroreNonGestito(dbManipolazione().ultimoErrore(), windowTitle());
        return;
    }
    (stampata ? m_documenti[i].stampata : m_documenti[i].elaborata) = valore;
    // Reached only after a successful write, so the row never shows a flag that the database
    // refused.
    aggiornaRiga(i);
}

void frmManipolazioneDocumenti::VariaStatoGeneratoScadenze()
{
    variaFlag(true);
}

void frmManipolazioneDocumenti::VariaStatoElaborata()
{
    variaFlag(false);
}
