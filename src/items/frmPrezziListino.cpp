/*
 * Edits the prices and discounts that one item has in the various price lists. The window moves
 * between two states: in the key state the user gives the item code, and when the list number
 * takes the focus the item's lines are loaded and m_dati turns true. From then on changes touch
 * only m_righe and the grid, which must hold the same lines in the same order; the database is
 * written when the user saves. Saving needs the token taken at load time, and ends by returning to
 * the key state or, in child mode, by closing.
 */
#include "items/frmPrezziListino.h"
#include "ui_frmPrezziListino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/Finestre.h"
#include "items/AnagraficaListini.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QHeaderView>
#include <algorithm>
#include <functional>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

DatabaseAzienda &dbPrezziListino()
{
    return Sessione::corrente().database();
}

QString testoSconto(Valuta s)
{
    return FormattaMaschera(s, QStringLiteral("###,###,##0.00"));
}

// Amounts come back as the window formatted them ("1.234" is a thousand and more): read them
// regionally, never as plain decimals.
std::optional<Valuta> numeroTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    // Blank text counts as zero, while text that cannot be read gives no value. The discount check
    // refuses that case, and Inserisci falls back to zero.
    if (t.isEmpty())
        return Valuta{};
    return TestoInValuta(t);
}

std::optional<Valuta> numeroCampo(const QLineEdit *campo)
{
    return numeroTesto(campo->text());
}

// A blank currency takes the decimals set for the company's own currency. The result is never
// below 0, even when the setting or the currency table gives a negative number.
int decimaliPrezzo(const QString &valuta)
{
    return qMax(0,
                valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                           : GetDecimaliValuta(dbPrezziListino(), valuta.trimmed()));
}

} // namespace

// Leaves the window in the key state, with no item loaded: the lines are read later, by
// entraListino, when the list number takes the focus.
frmPrezziListino::frmPrezziListino(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmPrezziListino>())
    , m_prezzi(dbPrezziListino())
{
    ui->setupUi(this);
    m_prezzi.titoloErrori = windowTitle();
    // Disabled fields cannot take the focus, so Tab passes over the read-only descriptions.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    ui->txtCodiceArticolo->setMaxLength(25);
    ui->txtNumeroListino->setMaxLength(2);
    ui->txtSconto1->setMaxLength(6);
    ui->txtSconto2->setMaxLength(6);
    ui->mnuRitorno->setVisible(false);
    // In a QDialog an auto-default button reacts to Enter. With this off, the key is left to the
    // handlers set further down.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    auto *h = ui->vsPrezzi->horizontalHeader();
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c : {0, 2})
        ui->vsPrezzi->setColumnWidth(c, 45);
    // The currency's description is as wide as its caption at least: the grid has no line yet.
    ui->vsPrezzi->resizeColumnToContents(3);

    m_campi->aggiungi(ui->txtCodiceArticolo, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaArticolo(); });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, dbPrezziListino().parametri());
    });
    m_campi->aggiungi(ui->txtNumeroListino, GestoreCampi::Aspetto::Campo);
    m_campi->alFocus(ui->txtNumeroListino, [this] { entraListino(); });
    m_campi->validazione(ui->txtNumeroListino, [this] { return validaListino(); });
    CollegaF4(*m_campi, ui->txtNumeroListino, [](clsRicerca &r, const QString &t) {
        return r.F4Listini(t, dbPrezziListino().parametri(), QStringLiteral("L"));
    });
    m_campi->aggiungi(ui->txtPrezzoListino, GestoreCampi::Aspetto::Proprio);
    ui->txtPrezzoListino->setMaxLength(15);
    ui->txtPrezzoListino->setDecimali(decimaliPrezzo({}));
    // Both discounts accept -100 to 100 with the ends included: 100 passes and 100.01 is refused.
    // An empty field reads as zero and passes.
    for (QLineEdit *s : {ui->txtSconto1, ui->txtSconto2}) {
        m_campi->aggiungi(s, GestoreCampi::Aspetto::Decimali2);
        m_campi->validazione(s, [this, s] {
            const auto v = numeroCampo(s);
            if (v && *v >= Valuta::daIntero(-100) && *v <= Valuta::daIntero(100))
                return true;
            avvisi().beep();
            mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
            return false;
        });
    }
    // Enter in the item moves on to the price list; elsewhere it saves.
    altriTasti([this](QKeyEvent *e) {
        // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out before
        // looking for real modifiers. Returning false leaves the key to the handlers for Esc and
        // Enter.
        if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
            || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || !ui->txtCodiceArticolo->hasFocus())
            return false;
        m_campi->spostaFocus(ui->txtNumeroListino);
        return true;
    });
    suEsc([this] { Esci(); });
    suInvio([this] { Salva(); });
    // The field being edited is validated first, because its check can still refuse the value or
    // fill in other fields that Inserisci reads.
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Inserisci();
    });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { Cancella(); });
    connect(ui->vsPrezzi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { attivaRiga(r); });
    connect(ui->mnuSalva, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Salva();
    });
    connect(ui->mnuRitorno, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ritorno();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, [this] { Esci(); });
    Azzera_Campi();
    statoChiave();
    ui->stbStato->showMessage(QStringLiteral(" Pronto"));
}

frmPrezziListino::~frmPrezziListino() = default;

// The zero timer fires only once control is back in the event loop, so the caller can still set
// the item code after this call. If the code is not there by then, entraListino sends the focus
// back to the item field.
void frmPrezziListino::ModalitàFormFiglio()
{
    m_figlio = true;
    ui->mnuRitorno->setVisible(true);
    ui->mnuSalva->setVisible(false);
    // The caller's item is loaded as the list number takes the focus.
    QTimer::singleShot(0, this, [this] { ui->txtNumeroListino->setFocus(Qt::OtherFocusReason); });
}

// Empties the fields and the lines but leaves m_dati alone; Salva calls statoChiave right after it
// to go back to the key state.
void frmPrezziListino::Azzera_Campi()
{
    ui->txtCodiceArticolo->clear();
    ui->txtDescrizioneArticolo->clear();
    m_righe.clear();
    ui->vsPrezzi->setRowCount(0);
    Azzera_Campi_Inserimento_Prezzi();
}

void frmPrezziListino::Azzera_Campi_Inserimento_Prezzi()
{
    for (QLineEdit *e : {ui->txtNumeroListino,
                         ui->txtDescrizioneListino,
                         ui->txtCodValuta,
                         ui->txtDesValuta,
                         ui->txtSconto1,
                         ui->txtSconto2})
        e->clear();
    ui->txtPrezzoListino->setText(QString());
}

// With m_dati false, Salva does nothing and the next focus on the list number loads an item again.
void frmPrezziListino::statoChiave()
{
    m_dati = false;
    ui->txtCodiceArticolo->setEnabled(true);
    ui->mnuSalva->setEnabled(false);
    ui->stbStato->showMessage(QStringLiteral(" Digitare il Codice dell'Articolo da inserire o da visualizzare.   "
                                             "(Premere F4 per la lista dei codici) (Premere F3 per avere una ulteriore "
                                             "pagina)"));
}

// Normalises the code and shows its description, refusing only a blank one. Whether the item
// exists is checked later, in entraListino. During a lookup the field is accepted untouched.
bool frmPrezziListino::validaArticolo()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    ConvertiBarcodeCampo(ui->txtCodiceArticolo);
    const QString k = ui->txtCodiceArticolo->text().trimmed().toUpper();
    ui->txtCodiceArticolo->setText(k);
    ui->txtDescrizioneArticolo->setText(k.isEmpty() ? QString() : GetDescrizioneArticolo(dbPrezziListino(), k));
    return !k.isEmpty();
}

// Passes from the key state to the data state. It loads once per item: without the m_dati test,
// each return of the focus to the list number would reload the lines and lose the changes not yet
// saved.
void frmPrezziListino::entraListino()
{
    if (m_dati)
        return;
    const QString k = ui->txtCodiceArticolo->text().trimmed();
    // The focus is still moving while this handler runs, so sending it back waits for the next
    // turn of the event loop.
    const auto indietro = [this] {
        QTimer::singleShot(0, this, [this] {
            ui->txtCodiceArticolo->setEnabled(true);
            ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
            ui->txtCodiceArticolo->selectAll();
        });
    };
    if (k.contains(QLatin1Char('\'')) || k.contains(QLatin1Char('%'))) {
        mostraAvviso(QStringLiteral("Inseriti caratteri non validi nel codice articolo."), windowTitle());
        return indietro();
    }
    if (k.isEmpty() || k == QLatin1String("-M") || k == QLatin1String("-D") || !EsisteArticolo(dbPrezziListino(), k)) {
        avvisi().beep();
        return indietro();
    }
    if (ui->txtDescrizioneArticolo->text().isEmpty())
        ui->txtDescrizioneArticolo->setText(GetDescrizioneArticolo(dbPrezziListino(), k));
    // From here the item code is locked, because Salva_Record_Prezzi takes it from the field and
    // the lines in the grid belong to that item.
    m_dati = true;
    ui->txtCodiceArticolo->setEnabled(false);
    (void) Localizza_Record_Prezzi(k);
    ui->stbStato->showMessage(QStringLiteral(" Digitare il numero del listino - (Premere F4 per la lista dei codici) "
                                             "(Premere F3 per inserire un nuovo listino)"));
}

// Replaces the lines with the stored ones. If the load fails it returns false with an empty grid
// and does not enable the save button.
bool frmPrezziListino::Localizza_Record_Prezzi(const QString &articolo)
{
    m_righe.clear();
    ui->vsPrezzi->setRowCount(0);
    // Taken before reading and kept in m_token, since the later save has to pass the same value.
    m_token = TokenFinestra(this, dbPrezziListino());
    avvisi().cursoreAttesa(true);
    const auto righe = m_prezzi.carica(articolo, m_token);
    avvisi().cursoreAttesa(false);
    if (!righe)
        return false;
    for (const auto &r : *righe)
        aggiungiRiga(r);
    // aggiungiRiga selects each line it adds. Without this the last loaded line would stay
    // selected and "Cancella" would remove it.
    ui->vsPrezzi->clearSelection();
    ui->mnuSalva->setEnabled(true);
    return true;
}

// Looks up the list number, fills in its description and currency, and brings up the price and
// discounts already in the grid for that list. An empty number passes, so the user can leave the
// field; an unknown one is refused.
bool frmPrezziListino::validaListino()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtNumeroListino->text().trimmed();
    if (t.isEmpty())
        return true;
    // Text with anything but digits is taken as a search: F4 is sent to the field after this
    // validation has returned, and the field is accepted meanwhile.
    if (ContieneNonCifre(t)) {
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtNumeroListino, &f4);
        });
        return true;
    }
    // The number is put in its standard form before the lookup and the grid search, since
    // rigaDelListino compares texts and not numeric values.
    const QString n = AnagraficaListini::formattaNumero(t);
    ui->txtNumeroListino->setText(n);
    const auto l = m_prezzi.listino(n);
    ui->txtDescrizioneListino->setText(l ? l->descrizione : QString());
    ui->txtCodValuta->setText(l ? l->valuta : QString());
    ui->txtDesValuta->setText(l ? l->descrizioneValuta : QString());
    // The price takes the decimals of the list's currency.
    ui->txtPrezzoListino->setDecimali(decimaliPrezzo(l ? l->valuta : QString()));
    ui->txtPrezzoListino->setText(QString());
    for (QLineEdit *e : {ui->txtSconto1, ui->txtSconto2})
        e->clear();
    // The values come from m_righe and not from the database, so a line changed but not yet saved
    // shows its new price. A list with no line keeps the fields just cleared.
    const int riga = rigaDelListino(n);
    if (riga >= 0) {
        const auto &r = m_righe.at(riga);
        ui->txtPrezzoListino->setText(m_prezzi.testoPrezzo(r.prezzo, r.valuta));
        ui->txtSconto1->setText(FormattaMaschera(r.sconto1, QStringLiteral("#0.00")));
        ui->txtSconto2->setText(FormattaMaschera(r.sconto2, QStringLiteral("#0.00")));
    }
    if (!l) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice inesistente."), windowTitle());
        return false;
    }
    return true;
}

// Gives the position in m_righe, which is also the grid row, or -1 when the list has no line.
int frmPrezziListino::rigaDelListino(const QString &numero) const
{
    for (int i = 0; i < m_righe.size(); ++i)
        if (m_righe.at(i).listino.trimmed() == numero.trimmed())
            return i;
    return -1;
}

// Adds the line to m_righe and to the grid at the same position. A position out of range means the
// end: with three lines, -1 becomes 3, while 1 puts the line second.
void frmPrezziListino::aggiungiRiga(const PrezziArticolo::Riga &r, int posizione)
{
    if (posizione < 0 || posizione > m_righe.size())
        posizione = int(m_righe.size());
    m_righe.insert(posizione, r);
    ui->vsPrezzi->insertRow(posizione);
    const QStringList celle{r.listino,
                            r.descrizioneListino,
                            r.valuta,
                            r.descrizioneValuta,
                            m_prezzi.testoPrezzo(r.prezzo, r.valuta),
                            testoSconto(r.sconto1),
                            testoSconto(r.sconto2)};
    for (int c = 0; c < celle.size(); ++c) {
        auto *item = new QTableWidgetItem(celle.at(c));
        item->setTextAlignment(c == 0 || c == 2 ? Qt::AlignCenter
                               : c >= 4         ? Qt::AlignRight | Qt::AlignVCenter
                                                : Qt::AlignLeft | Qt::AlignVCenter);
        // The table takes ownership of the item.
        ui->vsPrezzi->setItem(posizione, c, item);
    }
    // The new line is the only one selected.
    ui->vsPrezzi->clearSelection();
    ui->vsPrezzi->selectRow(posizione);
}

// Needs only a list number; price and discounts left blank are stored as zero. The fields are
// cleared afterwards, ready for the next list.
void frmPrezziListino::Inserisci()
{
    const QString n = ui->txtNumeroListino->text().trimmed();
    if (n.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
        return;
    }
    PrezziArticolo::Riga r;
    r.listino = n;
    r.descrizioneListino = ui->txtDescrizioneListino->text();
    r.valuta = ui->txtCodValuta->text();
    r.descrizioneValuta = ui->txtDesValuta->text();
    r.prezzo = numeroTesto(ui->txtPrezzoListino->Text()).value_or(Valuta{});
    r.sconto1 = numeroCampo(ui->txtSconto1).value_or(Valuta{});
    r.sconto2 = numeroCampo(ui->txtSconto2).value_or(Valuta{});
    // The old line is removed and the new one goes in at the same position, so a list keeps its
    // place and appears once. For a new list the -1 makes aggiungiRiga append.
    int posizione = rigaDelListino(n);
    if (posizione >= 0) {
        m_righe.removeAt(posizione);
        ui->vsPrezzi->removeRow(posizione);
    }
    aggiungiRiga(r, posizione);
    Azzera_Campi_Inserimento_Prezzi();
    ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
}

void frmPrezziListino::Cancella()
{
    const auto scelte = ui->vsPrezzi->selectionModel()->selectedRows();
    QList<int> righe;
    for (const auto &i : scelte)
        righe << i.row();
    // Removal goes from the bottom up, because taking out a row shifts those below it. With rows 1
    // and 3 selected, 3 goes first and 1 is still the right index; the other way round, row 3
    // would have become row 2.
    std::sort(righe.begin(), righe.end(), std::greater<int>());
    for (int r : righe) {
        m_righe.removeAt(r);
        ui->vsPrezzi->removeRow(r);
    }
    Azzera_Campi_Inserimento_Prezzi();
    ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
}

// Brings a double-clicked line back into the entry fields by running the list number's own
// validation, then moves to the price. Inserisci will then replace that same line.
void frmPrezziListino::attivaRiga(int riga)
{
    if (riga < 0 || riga >= m_righe.size() || m_righe.at(riga).listino.trimmed().isEmpty()) {
        avvisi().beep();
        ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui->txtNumeroListino->setText(m_righe.at(riga).listino);
    (void) validaListino();
    ui->txtPrezzoListino->setFocus(Qt::OtherFocusReason);
}

// A line typed in the entry fields and saved without "Inserisci" goes into the grid first, so the
// save keeps what the user sees; a list only looked at, or named with nothing to price, adds nothing.
void frmPrezziListino::riportaRigaInCorso()
{
    const QString n = ui->txtNumeroListino->text().trimmed();
    if (n.isEmpty())
        return;
    const Valuta prezzo = numeroTesto(ui->txtPrezzoListino->Text()).value_or(Valuta{});
    const Valuta sconto1 = numeroCampo(ui->txtSconto1).value_or(Valuta{});
    const Valuta sconto2 = numeroCampo(ui->txtSconto2).value_or(Valuta{});
    const int riga = rigaDelListino(n);
    // An existing line counts as changed when the price or a discount differs; a list not yet in
    // the grid counts only if one of the three is not zero. So list 5 typed with no price adds
    // nothing, but an existing price cleared to blank is stored as zero.
    const bool variata = riga >= 0 ? m_righe.at(riga).prezzo != prezzo || m_righe.at(riga).sconto1 != sconto1
                                         || m_righe.at(riga).sconto2 != sconto2
                                   : prezzo != Valuta{} || sconto1 != Valuta{} || sconto2 != Valuta{};
    if (variata)
        Inserisci();
}

// True only when the outcome is Salvato; on any other the callers stop, so the window stays open
// with its lines.
bool frmPrezziListino::Salva_Record_Prezzi()
{
    avvisi().cursoreAttesa(true);
    const auto esito = m_prezzi.salva(ui->txtCodiceArticolo->text(),
                                      ui->txtDescrizioneArticolo->text(),
                                      m_righe,
                                      m_token);
    avvisi().cursoreAttesa(false);
    return esito == PrezziArticolo::Esito::Salvato;
}

// Enter can arrive before an item is loaded, and then there is nothing to save. In child mode the
// work passes to Ritorno.
void frmPrezziListino::Salva()
{
    if (!m_dati)
        return;
    riportaRigaInCorso();
    if (m_figlio)
        return Ritorno();
    if (!Salva_Record_Prezzi())
        return;
    Azzera_Campi();
    statoChiave();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// When called from Salva the entry line has already been carried over. Repeating it is harmless,
// as the list number is then empty or its line unchanged. With no item loaded the window closes
// without saving.
void frmPrezziListino::Ritorno()
{
    if (m_dati)
        riportaRigaInCorso();
    if (m_dati && !Salva_Record_Prezzi())
        return;
    accept();
}
