/*
 * Assembles an item code from up to ten elements whose length, alignment, fill and permitted
 * values come from the chosen structure. Choosing a structure resets the fields, entering a field
 * may propose a counter or list attribute values, and leaving it normalises and checks the text;
 * the code shown is rebuilt along the way. The current structure and the index of the last
 * attribute table entered are the state these steps share. Ok publishes the code and a
 * confirmation flag, which the caller reads once the dialog has closed.
 */
#include "items/frmConfiguratoreCodici.h"
#include "ui_frmConfiguratoreCodici.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "items/frmConfiguratoreCodiciAttributo.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// Widgets are found by number, so the form needs txtValore, lblDesValore and lblDesElemento with
// suffixes 0 to 9, and a structure must offer as many elements.
constexpr int Elementi = 10;
const QString NonValido = QStringLiteral("Valore non valido.");

// Drops leading zeros for display: "0042" gives "42". Empty text, letters or a number beyond 64
// bits give an empty string, which the callers treat as not numeric.
QString numeroIntero(const QString &t)
{
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

} // namespace

frmConfiguratoreCodici::frmConfiguratoreCodici(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmConfiguratoreCodici>())
    , m_configuratore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    ui->txtCodiceArticolo->setEnabled(false);
    ui->mnuOk->setToolTip(QStringLiteral("Salva i dati"));
    // Without this, Enter in a field would press one of the buttons; the window key handler below
    // deals with Enter instead.
    ui->mnuOk->setAutoDefault(false);
    ui->mnuAnnulla->setAutoDefault(false);
    ui->lsvValori->setColumnCount(2);
    ui->lsvValori->setHeaderLabels({QStringLiteral("Attributo"), QStringLiteral("Descrizione")});
    ui->lsvValori->setColumnWidth(0, 70);
    ui->lsvValori->setRootIsDecorated(false);
    ui->lblTabella->clear();
    ui->fraAttributi->setVisible(false);
    for (int i = 0; i < Elementi; ++i) {
        QLineEdit *t = txtValore(i);
        for (QWidget *w :
             std::initializer_list<QWidget *>{t,
                                              lblDesValore(i),
                                              findChild<QLabel *>(QStringLiteral("lblDesElemento%1").arg(i))})
            w->setVisible(false);
        m_campi->aggiungi(t, GestoreCampi::Aspetto::Campo);
        // The index is captured by value, so each field keeps its own element number after the
        // loop ends.
        m_campi->alFocus(t, [this, i] { entrata(i); });
        m_campi->validazione(t, [this, i] { return uscita(i); });
    }
    // The first element can't be typed: its text comes from the structure, the counter or a click
    // in the attribute list.
    txtValore(0)->setReadOnly(true);
    // Each code is appended together with its combo entry, so the combo index can be used directly
    // in m_codici. Sorting or filtering one of the two alone would select the wrong structure.
    m_codici << QStringLiteral("@PROG");
    ui->cmbStruttura->addItem(QStringLiteral("@PROG - Progressivo generico"));
    for (const auto &[codice, descrizione] : m_configuratore.strutture()) {
        ui->cmbStruttura->addItem(codice + QStringLiteral(" - ") + descrizione);
        m_codici << codice;
    }
    // Adding the first entry to an empty combo selects it, so the selection is removed to make the
    // user choose. The activated signal answers only to user action, hence nothing is loaded here.
    ui->cmbStruttura->setCurrentIndex(-1);
    connect(ui->cmbStruttura, &QComboBox::activated, this, [this](int i) { CaricaElementiStruttura(i); });
    connect(ui->lsvValori, &QTreeWidget::itemClicked, this, [this] { sceltoAttributo(); });
    connect(ui->cmdAggiungi, &QPushButton::clicked, this, [this] { aggiungiAttributo(); });
    connect(ui->cmdModifica, &QPushButton::clicked, this, [this] { modificaAttributo(); });
    connect(ui->cmdElimina, &QPushButton::clicked, this, [this] { eliminaAttributo(); });
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuAnnulla, &QPushButton::clicked, this, &frmConfiguratoreCodici::Annulla);
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            // Enter leaves the focus where it is, so the active field hasn't had its exit check
            // yet. Validating it here pads and checks the last value typed before the code is
            // confirmed.
            if (m_campi->validaCampoAttivo())
                Ok();
            return true;
        }
        return false;
    });
}

frmConfiguratoreCodici::~frmConfiguratoreCodici() = default;

QLineEdit *frmConfiguratoreCodici::txtValore(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtValore%1").arg(i));
}

QLabel *frmConfiguratoreCodici::lblDesValore(int i) const
{
    return findChild<QLabel *>(QStringLiteral("lblDesValore%1").arg(i));
}

// Redefines all ten fields for the structure at this combo index. Values typed for the previous
// structure are discarded.
void frmConfiguratoreCodici::CaricaElementiStruttura(int indice)
{
    const QString codice = indice >= 0 && indice < m_codici.size() ? m_codici.at(indice) : QString();
    // Index 0 has no stored structure. That entry, a negative index and a failed lookup all end in
    // a default structure, so no element definition survives from the previous choice.
    const auto s = indice > 0 ? m_configuratore.LocalizzaRecord(codice) : std::nullopt;
    m_struttura = s.value_or(clsConfiguratoreCodici::Struttura{});
    // The remembered index refers to the old structure's tables and would point the attribute
    // buttons at the wrong element.
    m_tabellaCorrente = -1;
    ui->fraAttributi->setVisible(false);
    const QFontMetrics fm(txtValore(0)->font());
    for (int i = 0; i < Elementi; ++i) {
        const auto &e = m_struttura[i];
        QLineEdit *t = txtValore(i);
        auto *des = findChild<QLabel *>(QStringLiteral("lblDesElemento%1").arg(i));
        const bool usato = e.lunghezza > 0;
        for (QWidget *w : std::initializer_list<QWidget *>{t, lblDesValore(i), des})
            w->setVisible(usato);
        t->clear();
        lblDesValore(i)->clear();
        if (!usato) {
            // Restores the usual QLineEdit limit, since the previous structure may have left a
            // shorter one.
            t->setMaxLength(32767);
            continue;
        }
        des->setText(e.descrizione);
        // Room for one character more than the element holds, plus a few pixels for the frame.
        t->setFixedWidth(fm.horizontalAdvance(QString(e.lunghezza + 1, QLatin1Char('x'))) + 12);
        t->setMaxLength(e.lunghezza);
        t->setAlignment(e.allineamento == QLatin1String("D") ? Qt::AlignRight : Qt::AlignLeft);
        // Empty values, "#" tables and "@" rules need input, so the field starts as not valid.
        // Anything else is a constant and goes straight into the field.
        if (e.valori.isEmpty() || e.valori.startsWith(QLatin1Char('#')) || e.valori.startsWith(QLatin1Char('@'))) {
            lblDesValore(i)->setText(QStringLiteral("Valore non valido"));
        } else {
            t->setText(e.valori);
            lblDesValore(i)->setText(e.descrizione);
        }
        // Runs after the constant and replaces it. With length 4 and fill "0" the field starts as
        // "0000" and the label ends in "0"; with fill "X" both show "XXXX".
        if (!e.riempimento.isEmpty()) {
            const QString pieno(e.lunghezza, e.riempimento.at(0));
            t->setText(pieno);
            const QString n = numeroIntero(pieno);
            lblDesValore(i)->setText(e.descrizione + QLatin1Char(' ') + (n.isEmpty() ? pieno : n));
        }
    }
    ComponiCodiceArticolo();
}

// Builds the code as if the field at indice held testo, leaving the widgets untouched, so
// candidates can be tried out. An index of -1 matches no field and gives the code as it stands on
// screen.
QString frmConfiguratoreCodici::codiceCon(int indice, const QString &testo) const
{
    QString codice;
    for (int i = 0; i < Elementi; ++i) {
        const auto &e = m_struttura[i];
        if (e.lunghezza > 0)
            codice += clsConfiguratoreCodici::adatta(i == indice ? testo : txtValore(i)->text(),
                                                     e.lunghezza,
                                                     e.allineamento);
    }
    // Only blanks at the two ends go; blanks between elements keep later elements in their
    // position.
    return codice.trimmed();
}

void frmConfiguratoreCodici::ComponiCodiceArticolo()
{
    // Index 0 asks for a new generic code, while no selection leaves the code empty. Only a real
    // structure is composed from the fields.
    if (ui->cmbStruttura->currentIndex() <= 0) {
        ui->txtCodiceArticolo->setText(ui->cmbStruttura->currentIndex() == 0
                                           ? GetNuovoCodiceArticolo(Sessione::corrente().database())
                                           : QString());
        return;
    }
    ui->txtCodiceArticolo->setText(codiceCon(-1, {}));
}

// Joins the raw text of the fields before i, without alignment: "AB" and "01" before element 2
// give "AB01". Unused fields were cleared on loading and add nothing, and element 0 gives an empty
// string.
QString frmConfiguratoreCodici::porzioneFino(int i) const
{
    QString p;
    for (int k = 0; k < i; ++k)
        p += txtValore(k)->text();
    return p;
}

// Runs when a field gets the focus. A "@PROGR" element receives a fresh proposal on each entry,
// which replaces what the field held.
void frmConfiguratoreCodici::entrata(int i)
{
    ui->lsvValori->clear();
    const auto &e = m_struttura[i];
    if (e.valori == QLatin1String("@PROGR")) {
        const QString porzione = porzioneFino(i);
        // The counter depends on the text of the elements to its left, so those should be filled
        // in first. With nothing before it, the counter of a first element is used.
        qint64 n = porzione.isEmpty() ? m_configuratore.GetValoreContatorePrimoElemento(e.lunghezza)
                                      : m_configuratore.GetValoreContatore(porzione, e.lunghezza);
        // Never a code that is already there: the next free counter.
        n = m_configuratore.primoLibero(n, [this, i, &e](qint64 x) {
            // Each candidate is tested as the complete code, with the other fields as they are
            // now, because it is the whole code that must be unused.
            return codiceCon(i,
                             clsConfiguratoreCodici::propostaContatore(x, e.lunghezza, e.allineamento, e.riempimento));
        });
        const QString proposta = clsConfiguratoreCodici::propostaContatore(n,
                                                                           e.lunghezza,
                                                                           e.allineamento,
                                                                           e.riempimento);
        txtValore(i)->setText(proposta);
        lblDesValore(i)->setText(e.descrizione + QLatin1Char(' ') + numeroIntero(proposta));
        ComponiCodiceArticolo();
    }
    mostraAttributi(i);
}

// Adds rows without clearing the list, relying on entrata to have emptied it just before.
void frmConfiguratoreCodici::mostraAttributi(int i)
{
    const auto &e = m_struttura[i];
    if (!e.valori.startsWith(QLatin1Char('#'))) {
        ui->lblTabella->clear();
        ui->fraAttributi->setVisible(false);
        return;
    }
    // Clicking the list or its buttons takes the focus away from the field, so the element they
    // act on has to be remembered.
    m_tabellaCorrente = i;
    ui->lblTabella->setText(e.valori);
    for (const auto &[attributo, descrizione] : m_configuratore.attributi(e.valori))
        new QTreeWidgetItem(ui->lsvValori, {attributo, descrizione});
    ui->fraAttributi->setVisible(true);
}

// Normalises the text on leaving the field, and returns false to refuse it. Only an unknown
// attribute of a "#" table is refused; other doubtful values are just marked in the label.
bool frmConfiguratoreCodici::uscita(int i)
{
    const auto &e = m_struttura[i];
    QLineEdit *t = txtValore(i);
    QString testo = t->text().trimmed().toUpper();
    // With length 4 and fill "0", "7" becomes "0007" when aligned "D" and "7000" otherwise. Empty
    // text is padded too, so an element with a fill doesn't stay empty.
    if (!e.riempimento.isEmpty() && testo.size() < e.lunghezza)
        testo = e.allineamento == QLatin1String("D") ? testo.rightJustified(e.lunghezza, e.riempimento.at(0))
                                                     : testo.leftJustified(e.lunghezza, e.riempimento.at(0));
    if (t->text() != testo)
        t->setText(testo);
    if (e.valori.startsWith(QLatin1Char('#'))) {
        // Empty text passes, so the user can leave the field and come back to it; Ok counts it
        // later.
        if (!testo.isEmpty() && !m_configuratore.ExistsAttributo(e.valori, testo)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Valore non valido"), windowTitle());
            return false;
        }
        const QString d = testo.isEmpty() ? QString() : m_configuratore.GetDesAttributo(e.valori, testo);
        lblDesValore(i)->setText(d.isEmpty() ? NonValido : d);
    } else if (e.valori == QLatin1String("@TESTO")) {
        lblDesValore(i)->setText(testo.isEmpty() ? NonValido : e.descrizione + QLatin1Char(' ') + testo);
    } else if (e.valori == QLatin1String("@NUMERO") || e.valori == QLatin1String("@PROGR")) {
        const QString n = numeroIntero(testo);
        lblDesValore(i)->setText(n.isEmpty() ? NonValido : e.descrizione + QLatin1Char(' ') + n);
    }
    ComponiCodiceArticolo();
    return true;
}

// Counts shown fields that are empty, not those whose label says the value is invalid. isVisible
// is also false while the dialog itself is hidden, so the count has meaning only while it is open.
int frmConfiguratoreCodici::ContaElementiNonValidi() const
{
    int n = 0;
    for (int i = 0; i < Elementi; ++i)
        if (txtValore(i)->isVisible() && txtValore(i)->text().isEmpty())
            ++n;
    return n;
}

void frmConfiguratoreCodici::sceltoAttributo()
{
    QTreeWidgetItem *it = ui->lsvValori->currentItem();
    if (!it || m_tabellaCorrente < 0)
        return;
    // Writes text and description straight into the remembered element. No exit check runs here,
    // so the code must be rebuilt explicitly.
    txtValore(m_tabellaCorrente)->setText(it->text(0));
    lblDesValore(m_tabellaCorrente)->setText(it->text(1));
    ComponiCodiceArticolo();
}

void frmConfiguratoreCodici::aggiungiAttributo()
{
    if (m_tabellaCorrente < 0) {
        avvisi().beep();
        return;
    }
    frmConfiguratoreCodiciAttributo d(this);
    d.Tabella = m_struttura[m_tabellaCorrente].valori;
    // Lets the small dialog look for duplicates in the same table. It borrows the pointer and is
    // gone before this window.
    d.objConfiguratoreCodici = &m_configuratore;
    // A longer attribute code wouldn't fit the element it is meant for.
    d.txtCodice()->setMaxLength(txtValore(m_tabellaCorrente)->maxLength());
    d.exec();
    if (!d.premutoOk)
        return;
    if (!m_configuratore.SalvaRecordAttributo(d.Tabella, d.Attributo, d.descrizione)) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
        return;
    }
    // The row is added only once the save has succeeded, so the list doesn't show an unsaved
    // value.
    new QTreeWidgetItem(ui->lsvValori, {d.Attributo, d.descrizione});
}

void frmConfiguratoreCodici::modificaAttributo()
{
    QTreeWidgetItem *it = ui->lsvValori->currentItem();
    if (m_tabellaCorrente < 0) {
        avvisi().beep();
        return;
    }
    if (!it)
        return;
    frmConfiguratoreCodiciAttributo d(this);
    d.Tabella = m_struttura[m_tabellaCorrente].valori;
    d.objConfiguratoreCodici = &m_configuratore;
    d.txtCodice()->setText(it->text(0));
    // The code identifies the stored attribute, so only its description may change. Being
    // read-only also tells the dialog to skip the duplicate check, which would otherwise find the
    // attribute itself.
    d.txtCodice()->setReadOnly(true);
    d.txtDescrizione()->setText(it->text(1));
    d.exec();
    if (!d.premutoOk)
        return;
    if (!m_configuratore.SalvaRecordAttributo(d.Tabella, d.Attributo, d.descrizione)) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
        return;
    }
    it->setText(1, d.descrizione);
}

void frmConfiguratoreCodici::eliminaAttributo()
{
    if (m_tabellaCorrente < 0) {
        avvisi().beep();
        return;
    }
    if (QTreeWidgetItem *it = ui->lsvValori->currentItem()) {
        if (!chiediSiNo(QStringLiteral("Si vuole cancellare realmente l'attributo?"), windowTitle(), false))
            return;
        if (!m_configuratore.EliminaAttributo(m_struttura[m_tabellaCorrente].valori, it->text(0))) {
            erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
            return;
        }
        // Deleting a tree item also takes it out of the list.
        delete it;
    }
    // The field may hold the attribute just deleted, so it is emptied. With no row selected, this
    // is all the button does.
    txtValore(m_tabellaCorrente)->clear();
    ComponiCodiceArticolo();
}

// Empty elements and excess length are questions, not barriers: the user may accept both. A
// refusal keeps the dialog open with its fields intact.
void frmConfiguratoreCodici::Ok()
{
    const int nonValidi = ContaElementiNonValidi();
    if (nonValidi > 0) {
        avvisi().beep();
        if (!chiediSiNo(QStringLiteral(
                            "Attenzione sono stati riscontrati n.%1 elementi che potrebbero essere non validi, "
                            "si vuole confermare ugualmente il codice?")
                            .arg(nonValidi),
                        windowTitle(),
                        false))
            return;
    }
    const QString codice = ui->txtCodiceArticolo->text();
    const int massimo = Sessione::corrente().azienda.LunghezzaCodiceArticolo;
    if (codice.size() > massimo) {
        avvisi().beep();
        if (!chiediSiNo(QStringLiteral(
                            "Attenzione il codice calcolato ha una lunghezza superiore alla lunghezza massima "
                            "impostata per i codici articolo (%1 caratteri contro %2).\nProseguo ugualmente "
                            "con la generazione del codice?")
                            .arg(codice.size())
                            .arg(massimo),
                        windowTitle(),
                        false))
            return;
    }
    // The results are set before accept, so they are in place when the caller regains control.
    codiceArticolo = codice;
    premutoOk = true;
    accept();
}

// Leaves codiceArticolo alone; callers must test premutoOk before using it.
void frmConfiguratoreCodici::Annulla()
{
    premutoOk = false;
    reject();
}
