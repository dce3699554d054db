/*
 * Edits one contract row in a modal dialog. The row kind (article, line, group or none of them)
 * and the commission mode decide which fields are open, and switching either empties the fields it
 * closes. CurrentRow is 0 for a new row or the 1-based number of the grid row being changed, and
 * must be set before CaricaRigo fills the fields. Ok checks the required fields, then
 * InserisciRigo turns the dialog into column texts and gives them to the parent window; closing
 * instead leaves the grid untouched.
 */
#include "items/frmGestioneContrattiRiga.h"
#include "ui_frmGestioneContrattiRiga.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "items/frmGestioneContratti.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

namespace {

const auto &parametriGestioneContrattiRiga()
{
    return Sessione::corrente().database().parametri();
}

// Opening value of the upper quantity, the grid column titled "Fino a quantità": a new row reaches
// this far until the user lowers it. CaricaRigo replaces it for an existing row.
const QString QuantitaIniziale = QStringLiteral("9.999.999.999,999");

} // namespace

frmGestioneContrattiRiga::frmGestioneContrattiRiga(frmGestioneContratti *padre, const QString &codiceValuta)
    : DialogoBase(padre ? padre->window() : nullptr)
    , objFormPadre(padre)
    , ui(std::make_unique<Ui::frmGestioneContrattiRiga>())
    , m_valuta(codiceValuta)
{
    ui->setupUi(this);
    const auto &azienda = Sessione::corrente().azienda;
    for (QLineEdit *d : {ui->txtDesArticolo, ui->txtDesLinea, ui->txtDescrizioneGruppo, ui->txtDescrizioneSottogruppo}) {
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit *c : {ui->txtCodArticolo, ui->txtCodLinea, ui->txtCodiceGruppo, ui->txtCodiceSottogruppo})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::SalvaValore);
    m_campi->aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtPrezzo, GestoreCampi::Aspetto::Proprio);
    ui->txtQuantità->setMaxLength(20);
    ui->txtQuantità->setDecimali(azienda.DecimaliQuantita);
    ui->txtPrezzo->setMaxLength(18);
    const QString &valuta = m_valuta;
    // Without a contract currency the company's price decimals apply; otherwise those of the
    // currency itself.
    ui->txtPrezzo->setDecimali(valuta.isEmpty() ? azienda.DecimaliPrezziValutaConto
                                                : GetDecimaliValuta(Sessione::corrente().database(), valuta));
    for (QLineEdit *p : {ui->txtSconto1, ui->txtSconto2, ui->txtPercProvv0, ui->txtPercProvv1})
        m_campi->aggiungi(p, GestoreCampi::Aspetto::Decimali2);
    m_campi->aggiungi(ui->cmbTipo, GestoreCampi::Aspetto::Campo);
    for (int i = 0; i < 2; ++i) {
        m_campi->aggiungi(scaglione(i), GestoreCampi::Aspetto::Campo);
        // Installed after the field manager's filter, so it sees the keys first.
        scaglione(i)->installEventFilter(this);
        // Entering a bracket opens its percentage again; validaScaglione closes it on the way out
        // if a bracket was given.
        m_campi->alFocus(scaglione(i), [this, i] {
            percentuale(i)->setEnabled(true);
            findChild<QLabel *>(QStringLiteral("lblPerc%1").arg(i))->setEnabled(true);
        });
        m_campi->validazione(scaglione(i), [this, i] { return validaScaglione(i); });
    }
    m_campi->validazione(ui->txtCodArticolo, [this] { return validaArticolo(); });
    m_campi->validazione(ui->txtCodLinea, [this] { return validaLinea(); });
    m_campi->validazione(ui->txtCodiceGruppo, [this] { return validaGruppo(); });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] { return validaSottogruppo(); });
    m_campi->allUscita(ui->txtCodArticolo, [this] {
        if (ui->txtCodArticolo->isEnabled())
            ConvertiBarcodeCampo(ui->txtCodArticolo);
    });

    CollegaF4(*m_campi, ui->txtCodArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, parametriGestioneContrattiRiga());
    });
    CollegaF4(*m_campi, ui->txtCodLinea, [](clsRicerca &r, const QString &t) {
        return r.F4Linee(t, parametriGestioneContrattiRiga());
    });
    // Both group fields look up a whole group key: group, a blank, subgroup.
    for (QLineEdit *g : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo})
        CollegaF4(
            g,
            [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, parametriGestioneContrattiRiga()); },
            [this, g] {
                // Read before the fields are written, because g is one of the two. The key AB 123
                // splits into AB from the first two characters and 123 from position 3, past the
                // blank.
                const QString chiave = g->text();
                ui->txtCodiceGruppo->setText(chiave.left(2).trimmed());
                ui->txtCodiceSottogruppo->setText(chiave.mid(3, 3).trimmed());
                activateWindow();
                // The group is checked first since the subgroup is looked up under it. A refusal
                // has already shown its message and selected the field concerned.
                if (!validaGruppo() || !validaSottogruppo())
                    return;
                g->setFocus(Qt::OtherFocusReason);
                g->selectAll();
            });

    suInvio([this] { Ok(); });
    // A click on Ok may come while a field is still being edited, so that field is validated first
    // and a refusal keeps the dialog open.
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // The list is sorted: "Contratto" first.
    ui->cmbTipo->addItems({QStringLiteral("Contratto"), QStringLiteral("Documento")});
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { applicaProvvigione(); });
    ui->cmbTipo->setCurrentIndex(1);
    applicaProvvigione();
    // The buttons are found by name, so optTipo0 to optTipo3 must exist in the form under exactly
    // these names.
    for (int i = 0; i < 4; ++i)
        connect(findChild<QRadioButton *>(QStringLiteral("optTipo%1").arg(i)),
                &QRadioButton::toggled,
                this,
                [this](bool acceso) {
                    if (acceso)
                        applicaTipo();
                });
    ui->optTipo0->setChecked(true);
    // Called directly because optTipo0 sends no signal if the form already opens with it checked.
    applicaTipo();
    ui->txtQuantità->setText(QuantitaIniziale);
    adjustSize(); // centred at the size it opens with
    CentraForm(this);
}

frmGestioneContrattiRiga::~frmGestioneContrattiRiga() = default;

GestioneContratti &frmGestioneContrattiRiga::contratti() const
{
    return objFormPadre->contratti();
}

// Index 0 goes with the columns Scaglione and Percentuale, index 1 with ScaglioneSub and
// PercentualeSub; the loops over i rely on this pairing.
QLineEdit *frmGestioneContrattiRiga::scaglione(int i) const
{
    return i == 0 ? ui->txtScaglioneProvvigioni0 : ui->txtScaglioneProvvigioni1;
}

QLineEdit *frmGestioneContrattiRiga::percentuale(int i) const
{
    return i == 0 ? ui->txtPercProvv0 : ui->txtPercProvv1;
}

// The number doubles as an index into the letters of tipoTesto, so the two must keep the same
// order.
int frmGestioneContrattiRiga::tipoRiga() const
{
    return ui->optTipo1->isChecked() ? 1 : ui->optTipo2->isChecked() ? 2 : ui->optTipo3->isChecked() ? 3 : 0;
}

void frmGestioneContrattiRiga::applicaTipo()
{
    const int k = tipoRiga();
    // A field of another kind loses both code and description, so switching from article to line
    // cannot leave the old article behind. The active field keeps its text.
    auto regola = [](QLineEdit *codice, QLineEdit *descrizione, bool attivo) {
        if (!attivo) {
            codice->clear();
            descrizione->clear();
        }
        codice->setEnabled(attivo);
    };
    regola(ui->txtCodArticolo, ui->txtDesArticolo, k == 1);
    regola(ui->txtCodLinea, ui->txtDesLinea, k == 2);
    regola(ui->txtCodiceGruppo, ui->txtDescrizioneGruppo, k == 3);
    regola(ui->txtCodiceSottogruppo, ui->txtDescrizioneSottogruppo, k == 3);
    ui->lblArticolo->setEnabled(k == 1);
    ui->lblLinea->setEnabled(k == 2);
    ui->lblGruppo->setEnabled(k == 3);
    ui->lblSottogruppo->setEnabled(k == 3);
}

// Outside "Contratto" the two brackets and percentages are emptied as well as closed. Going back
// to "Contratto" opens all four, and validaScaglione then narrows the choice.
void frmGestioneContrattiRiga::applicaProvvigione()
{
    const bool contratto = ui->cmbTipo->currentIndex() == 0;
    for (int i = 0; i < 2; ++i) {
        for (QLineEdit *c : {scaglione(i), percentuale(i)}) {
            if (!contratto)
                c->clear();
            c->setEnabled(contratto);
        }
        findChild<QLabel *>(QStringLiteral("lblScaglione%1").arg(i))->setEnabled(contratto);
        findChild<QLabel *>(QStringLiteral("lblPerc%1").arg(i))->setEnabled(contratto);
    }
}

bool frmGestioneContrattiRiga::rifiuta(QLineEdit *campo, const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    campo->setEnabled(true);
    campo->selectAll();
    return false;
}

// An empty code passes, because whether it is required depends on the row kind and is tested in
// Verifica_campi_obbligatori. An unknown one loses its description before the message appears.
bool frmGestioneContrattiRiga::validaArticolo()
{
    const QString k = ui->txtCodArticolo->text().trimmed();
    if (k.isEmpty()) {
        ui->txtDesArticolo->clear();
        return true;
    }
    const auto d = contratti().descrizioneArticolo(k);
    ui->txtDesArticolo->setText(d.value_or(QString()));
    return d ? true : rifiuta(ui->txtCodArticolo, QStringLiteral("Codice articolo non in archivio."));
}

bool frmGestioneContrattiRiga::validaLinea()
{
    const QString k = ui->txtCodLinea->text().trimmed();
    if (k.isEmpty()) {
        ui->txtDesLinea->clear();
        return true;
    }
    const auto d = contratti().descrizioneLinea(k);
    ui->txtDesLinea->setText(d.value_or(QString()));
    return d ? true : rifiuta(ui->txtCodLinea, QStringLiteral("Codice linea non in archivio."));
}

// The code is raised to upper case and written back before the search, so ab is saved as AB.
// Emptying the group also empties the subgroup, which has no meaning without it.
bool frmGestioneContrattiRiga::validaGruppo()
{
    const QString g = ui->txtCodiceGruppo->text().trimmed().toUpper();
    ui->txtCodiceGruppo->setText(g);
    if (g.isEmpty()) {
        ui->txtDescrizioneGruppo->clear();
        ui->txtCodiceSottogruppo->clear();
        ui->txtDescrizioneSottogruppo->clear();
        return true;
    }
    const auto d = contratti().descrizioneGruppo(g, QString());
    ui->txtDescrizioneGruppo->setText(d.value_or(QString()));
    return d ? true : rifiuta(ui->txtCodiceGruppo, QStringLiteral("Codice non in archivio."));
}

bool frmGestioneContrattiRiga::validaSottogruppo()
{
    const QString s = ui->txtCodiceSottogruppo->text().trimmed().toUpper();
    ui->txtCodiceSottogruppo->setText(s);
    if (s.isEmpty()) {
        ui->txtDescrizioneSottogruppo->clear();
        return true;
    }
    // Uses the group field as it stands, so the same subgroup code can pass under one group and
    // fail under another.
    const auto d = contratti().descrizioneGruppo(ui->txtCodiceGruppo->text(), s);
    ui->txtDescrizioneSottogruppo->setText(d.value_or(QString()));
    return d ? true : rifiuta(ui->txtCodiceSottogruppo, QStringLiteral("Codice non in archivio."));
}

// Never refuses; its work is to choose between bracket and percentage. With a 3 in the bracket the
// percentage is emptied and closed; with none it is opened and, under "Contratto", receives the
// focus.
bool frmGestioneContrattiRiga::validaScaglione(int i)
{
    // A row carries either a bracket or a percentage for each agent.
    const bool dato = !scaglione(i)->text().trimmed().isEmpty();
    if (dato)
        percentuale(i)->clear();
    percentuale(i)->setEnabled(!dato);
    findChild<QLabel *>(QStringLiteral("lblPerc%1").arg(i))->setEnabled(!dato);
    // Queued because this runs while the focus is leaving the bracket: asked for at once, the move
    // could be overridden by the focus change in progress.
    if (!dato && ui->cmbTipo->currentIndex() == 0)
        QMetaObject::invokeMethod(
            this, [this, i] { percentuale(i)->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    return true;
}

bool frmGestioneContrattiRiga::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (o == scaglione(0) || o == scaglione(1))) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Editing and moving keys, and those without text such as Shift, go through to the field
        // untouched.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab
            || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape
            || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
            || k->key() == Qt::Key_Home || k->key() == Qt::Key_End || t.isEmpty())
            return false;
        auto *campo = static_cast<QLineEdit *>(o);
        const QChar c = t.at(0).toUpper();
        // The typed character replaces the content instead of adding to it: 3 followed by 7 leaves
        // 7, and n is entered as N. The event is consumed, or the field would insert the character
        // again.
        if (t.size() == 1 && (c.isDigit() || c == QLatin1Char('N'))) {
            campo->setText(QString(c));
            return true;
        }
        avvisi().beep();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QString frmGestioneContrattiRiga::tipoTesto() const
{
    static const char *const tipi[] = {"T", "A", "L", "G"};
    return QString::fromLatin1(tipi[tipoRiga()]);
}

QString frmGestioneContrattiRiga::codiceTesto() const
{
    switch (tipoRiga()) {
    case 1:
        return ui->txtCodArticolo->text();
    case 2:
        return ui->txtCodLinea->text();
    case 3:
        // CaricaRigo splits this key again by position, so the two must agree on its layout.
        return GestioneContratti::chiaveGruppo(ui->txtCodiceGruppo->text(), ui->txtCodiceSottogruppo->text());
    default:
        return QString();
    }
}

// Stops at the first failure and puts the focus on the field concerned. Only the code of the
// chosen kind is required; the subgroup may stay empty.
bool frmGestioneContrattiRiga::Verifica_campi_obbligatori()
{
    auto ferma = [this](QWidget *campo, const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, QStringLiteral("Riga contratto"));
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    const int k = tipoRiga();
    if (k == 1 && ui->txtCodArticolo->text().trimmed().isEmpty())
        return ferma(ui->txtCodArticolo, QStringLiteral(" Campo obbligatorio."));
    if (k == 2 && ui->txtCodLinea->text().trimmed().isEmpty())
        return ferma(ui->txtCodLinea, QStringLiteral(" Campo obbligatorio."));
    if (k == 3 && ui->txtCodiceGruppo->text().trimmed().isEmpty())
        return ferma(ui->txtCodiceGruppo, QStringLiteral(" Campo obbligatorio."));
    if (!(NumNullToZero(ui->txtQuantità->Text()) > 0))
        return ferma(ui->txtQuantità, QStringLiteral(" La quantità deve essere positiva."));
    // The duplicate test is for new rows: an edited row is still in the grid and would be found as
    // its own duplicate.
    if (CurrentRow != 0)
        return true;
    GestioneContratti::RigaGriglia riga{tipoTesto(), codiceTesto(), ui->txtQuantità->Text()};
    if (objFormPadre && GestioneContratti::rigaDuplicata(objFormPadre->righeGriglia(), riga))
        return ferma(ui->txtQuantità, QStringLiteral(" Esiste già un rigo per lo scaglione indicato."));
    return true;
}

void frmGestioneContrattiRiga::InserisciRigo()
{
    if (!objFormPadre)
        return;
    // The order of these texts is the order of the grid columns. Discounts are turned into
    // numbers, while brackets and percentages go through as typed, so a blank percentage stays
    // blank and can be told from zero.
    const GestioneContratti::RigaGriglia testi{tipoTesto(),
                                               codiceTesto(),
                                               FormattaQuantita(NumNullToZero(ui->txtQuantità->Text())),
                                               GestioneContratti::testoPrezzo(NumNullToZero(ui->txtPrezzo->Text()),
                                                                              m_valuta),
                                               FormattaNumero(NumNullToZero(ui->txtSconto1->text())),
                                               FormattaNumero(NumNullToZero(ui->txtSconto2->text())),
                                               ui->cmbTipo->currentText(),
                                               scaglione(0)->text().trimmed(),
                                               percentuale(0)->text().trimmed(),
                                               scaglione(1)->text().trimmed(),
                                               percentuale(1)->text().trimmed()};
    objFormPadre->Aggiungi_Rigo_Griglia(testi, CurrentRow);
}

void frmGestioneContrattiRiga::Ok()
{
    if (!Verifica_campi_obbligatori())
        return;
    InserisciRigo();
    accept();
}

void frmGestioneContrattiRiga::CaricaRigo(QTableWidget *griglia)
{
    // From the 1-based number to the grid index: 3 becomes 2. A number outside the grid leaves the
    // dialog with the values of a new row.
    const int r = CurrentRow - 1;
    if (!griglia || r < 0 || r >= griglia->rowCount())
        return;
    // Takes the raw text under UserRole, not the one masked for display, so editing a row and
    // confirming it does not feed the mask back into the data.
    auto testo = [griglia, r](int c) {
        const QTableWidgetItem *it = griglia->item(r, c);
        return it ? it->data(Qt::UserRole).toString() : QString();
    };
    const QString tipo = testo(GestioneContratti::Tipo);
    const QString codice = testo(GestioneContratti::Codice);
    if (tipo == QLatin1String("A")) {
        ui->optTipo1->setChecked(true);
        ui->txtCodArticolo->setText(codice);
    } else if (tipo == QLatin1String("L")) {
        ui->optTipo2->setChecked(true);
        ui->txtCodLinea->setText(codice);
    } else if (tipo == QLatin1String("G")) {
        ui->optTipo3->setChecked(true);
        // For 01 005 this gives 01 and 005; a key that ends after the group is too short for
        // mid(3, 3) and gives an empty subgroup.
        ui->txtCodiceGruppo->setText(codice.left(2).trimmed());
        ui->txtCodiceSottogruppo->setText(codice.mid(3, 3).trimmed());
    } else {
        ui->optTipo0->setChecked(true);
    }
    ui->txtQuantità->setText(testo(GestioneContratti::Quantita));
    ui->txtPrezzo->setText(testo(GestioneContratti::Prezzo));
    ui->txtSconto1->setText(testo(GestioneContratti::Sconto1));
    ui->txtSconto2->setText(testo(GestioneContratti::Sconto2));
    // Set before the brackets and percentages because the change to "Contratto" opens them; any
    // other text is shown as "Documento".
    ui->cmbTipo->setCurrentIndex(testo(GestioneContratti::Provvigione) == QLatin1String("Contratto") ? 0 : 1);
    scaglione(0)->setText(testo(GestioneContratti::Scaglione));
    percentuale(0)->setText(testo(GestioneContratti::Percentuale));
    scaglione(1)->setText(testo(GestioneContratti::ScaglioneSub));
    percentuale(1)->setText(testo(GestioneContratti::PercentualeSub));
    // Writing the fields by code does not run validaScaglione, so its rule is repeated here: a
    // percentage beside a bracket is closed.
    for (int i = 0; i < 2 && ui->cmbTipo->currentIndex() == 0; ++i)
        if (!scaglione(i)->text().isEmpty())
            percentuale(i)->setEnabled(false);
    // The stored codes show their descriptions; a code gone from its archive shows none.
    auto &c = contratti();
    // Looked up directly instead of through the checks, which would interrupt the opening of the
    // dialog with a message for a missing code.
    ui->txtDesArticolo->setText(c.descrizioneArticolo(ui->txtCodArticolo->text()).value_or(QString()));
    ui->txtDesLinea->setText(c.descrizioneLinea(ui->txtCodLinea->text()).value_or(QString()));
    if (!ui->txtCodiceGruppo->text().isEmpty())
        ui->txtDescrizioneGruppo->setText(
            c.descrizioneGruppo(ui->txtCodiceGruppo->text(), QString()).value_or(QString()));
    if (!ui->txtCodiceSottogruppo->text().isEmpty())
        ui->txtDescrizioneSottogruppo->setText(
            c.descrizioneGruppo(ui->txtCodiceGruppo->text(), ui->txtCodiceSottogruppo->text()).value_or(QString()));
}
