/*
 * Collects the conditions of a movement search and publishes them as one FiltriMovimenti when the
 * window is confirmed. The four code fields pass through validaCodice, which pads or upper-cases
 * the code and fills in its description, or hands text with letters to cerca. That search writes
 * its result into the field and calls validaCodice again, with m_ricercaInCorso keeping the two
 * from nesting while the search is open. The lists decide through listaCambiata which of the other
 * fields can be filled in.
 */
#include "lookup/frmFiltroMovimenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "lookup/ui/ControlliRicerca.h"
#include "lookup/ui/clsRicerca.h"
#include "ui_frmFiltroMovimenti.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace filtro_movimenti {

// What a date field displays while nothing has been typed. It must match the input mask of the
// form character for character, or an empty date would be stored as a condition.
const QString MascheraVuota = QStringLiteral("__/__/____");

// Takes the whole part of the number, since the integer division by the scale drops decimals, and
// pads it with zeros on the left. The width is a minimum: with 3 digits "7" becomes "007", while
// "1234" stays "1234".
QString cifreZero(const QString &testo, int cifre)
{
    const Valuta v = CurNullToZero(testo);
    return QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, cifre, 10, QLatin1Char('0'));
}

// Reads displayText because text() leaves out the mask's blanks. An untouched mask gives an empty
// string; anything else is returned exactly as shown, so a partial "12/__/____" keeps its
// underscores.
QString dataDelCampo(const QLineEdit *campo)
{
    const QString t = campo->displayText();
    return t == MascheraVuota ? QString() : t;
}

} // namespace filtro_movimenti

using namespace filtro_movimenti;

// The search object is held by reference and must outlive the window, while the connection
// parameters are kept in a member of its own.
frmFiltroMovimenti::frmFiltroMovimenti(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltroMovimenti>())
    , m_ricerca(ricerca)
    , m_db(NomeDB)
{
    ui->setupUi(this);
    connect(ui->mnuOk, &QAction::triggered, this, &frmFiltroMovimenti::conferma);

    suggerimento(ui->cmbTipoMovimento, QString());
    suggerimento(ui->cmbNumeroDocumento, QStringLiteral(" Criteri di selezione su numerazione"));
    suggerimento(ui->cmbDataDocumento, QStringLiteral(" Criteri di selezione sulle date doc."));
    suggerimento(ui->cmbDataRegistrazione, QString());
    suggerimento(ui->cmbTipo, QString());
    suggerimento(ui->txtNumeroDocumento, QStringLiteral(" Indicare il numero documento desiderato"));
    suggerimento(ui->txtSerie, QStringLiteral(" Indicare la serie documento desiderata"));
    suggerimento(ui->txtDataDocumentoRif, QStringLiteral(" Indicare la data documenti desiderata"));
    suggerimento(ui->txtDataRegistrazioneRif, QStringLiteral(" Indicare la data di registrazione desiderata"));
    suggerimento(ui->txtCodiceCausale, QStringLiteral(" Indicare la causale desiderata"));
    suggerimento(ui->txtDeposito, QStringLiteral(" Indicare il deposito"));
    suggerimento(ui->txtCodiceCliente, QStringLiteral(" Indicare il codice cliente/fornitore desiderato"));
    suggerimento(ui->txtCodiceArticolo, QStringLiteral(" Indicare il codice articolo desiderato."));
    suggerimento(ui->txtLotto, QStringLiteral("Indicare il lotto desiderato."));
    campi().aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().aggiungi(ui->txtCodiceCausale, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The mask's blanks are part of a date field's text: it is not trimmed.
    campi().aggiungi(ui->txtDataDocumentoRif, GestoreCampi::Aspetto::Evidenzia);
    campi().aggiungi(ui->txtDataRegistrazioneRif, GestoreCampi::Aspetto::Evidenzia);

    // The series is upper-cased on leaving the field; conferma does it again, so the stored value
    // does not depend on the field having been left.
    campi().allUscita(ui->txtSerie, [this] { ui->txtSerie->setText(ui->txtSerie->text().toUpper()); });
    // VerificaDataFiltro reports an error through its flag, while a validation answers true for an
    // acceptable field, hence the negation.
    for (QLineEdit *data : {ui->txtDataDocumentoRif, ui->txtDataRegistrazioneRif})
        campi().validazione(data, [data] {
            bool errore = false;
            VerificaDataFiltro(data, errore);
            return !errore;
        });
    // These four fields have a search behind them: the validation normalises the code, and the
    // event filter catches F4 before the field does.
    for (QLineEdit *c : {ui->txtCodiceArticolo, ui->txtCodiceCausale, ui->txtDeposito, ui->txtCodiceCliente}) {
        campi().validazione(c, [this, c] { return validaCodice(c); });
        c->installEventFilter(this);
    }
    // The property is what eventFilter looks for to treat a label as a link; the field it searches
    // is the label's buddy, set in the form.
    for (QLabel *l : {ui->lblCodiceArticolo, ui->lblCodiceCausale, ui->lblDeposito}) {
        l->setProperty("collegamento", true);
        l->installEventFilter(this);
    }
    // The window sees Enter and Esc before its fields: a digits-only field would drop them.
    tastiDopoIlControllo(false);
    suEsc([this] { reject(); });

    // Everything is captured by value because the connections outlive this constructor's locals.
    // Inside the lambda the parameter campi hides the method of the same name.
    const auto lista = [this](QComboBox *c, QList<QWidget *> campi, QWidget *fuoco) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, campi, fuoco] { listaCambiata(c, campi, fuoco); });
    };
    // One list governs both number and series, and choosing a condition puts the cursor in the
    // series.
    lista(ui->cmbNumeroDocumento, {ui->txtNumeroDocumento, ui->txtSerie}, ui->txtSerie);
    lista(ui->cmbDataDocumento, {ui->txtDataDocumentoRif}, ui->txtDataDocumentoRif);
    lista(ui->cmbDataRegistrazione, {ui->txtDataRegistrazioneRif}, ui->txtDataRegistrazioneRif);
    lista(ui->cmbTipo, {ui->txtCodiceCliente}, ui->txtCodiceCliente);
    // The descriptions are written by the code lookups, not by the user, so they stay greyed
    // whatever the lists say.
    for (QLineEdit *d : {ui->txtDescrizioneArticolo, ui->txtDescrizioneCausale, ui->txtDesDeposito})
        DisabilitaControllo(d, false);
    Init_Combo();
    completa();
}

frmFiltroMovimenti::~frmFiltroMovimenti() = default;

// Resets the controls only: m_valori keeps the last confirmed values until conferma runs again.
void frmFiltroMovimenti::Init_Combo()
{
    for (QComboBox *c :
         {ui->cmbTipoMovimento, ui->cmbNumeroDocumento, ui->cmbDataDocumento, ui->cmbDataRegistrazione, ui->cmbTipo})
        c->setCurrentIndex(0);
    // An index already at the first entry signals no change: the fields are greyed here all the same.
    for (QLineEdit *w : {ui->txtNumeroDocumento,
                         ui->txtSerie,
                         ui->txtDataDocumentoRif,
                         ui->txtDataRegistrazioneRif,
                         ui->txtCodiceCliente})
        DisabilitaControllo(w, true);
    // No list governs these fields, so they are emptied here one by one.
    for (QLineEdit *w : {ui->txtCodiceArticolo,
                         ui->txtDescrizioneArticolo,
                         ui->txtLotto,
                         ui->txtCodiceCausale,
                         ui->txtDescrizioneCausale,
                         ui->txtDeposito,
                         ui->txtDesDeposito})
        w->clear();
    ui->cmbTipoMovimento->setFocus();
}

// Index 0 is the entry without a condition and -1 means no entry at all; both switch the fields
// off.
void frmFiltroMovimenti::listaCambiata(QComboBox *lista, const QList<QWidget *> &campi, QWidget *fuoco)
{
    if (lista->currentIndex() <= 0) {
        for (QWidget *w : campi)
            DisabilitaControllo(w, true);
        return;
    }
    for (QWidget *w : campi)
        AbilitaControllo(w);
    // Focus comes after enabling, because Qt gives no focus to a disabled widget.
    fuoco->setFocus();
}

// The three description methods differ only in the table, the code column and the description
// column they pass. The code must already be in its stored form, which is why validaCodice
// upper-cases or pads it first.
QString frmFiltroMovimenti::GetDesArt(const QString &codice)
{
    return m_ricerca.Descrizione(m_db,
                                 QStringLiteral("Anagrafica Articoli"),
                                 QStringLiteral("Codice Articolo"),
                                 QStringLiteral("Descrizione Articolo"),
                                 codice);
}

QString frmFiltroMovimenti::GetDesCau(const QString &codice)
{
    return m_ricerca.Descrizione(m_db,
                                 QStringLiteral("Causali di Magazzino"),
                                 QStringLiteral("Codice Causale"),
                                 QStringLiteral("Descrizione Causale"),
                                 codice);
}

QString frmFiltroMovimenti::GetDesDeposito(const QString &codice)
{
    return m_ricerca.Descrizione(m_db,
                                 QStringLiteral("Depositi"),
                                 QStringLiteral("Deposito"),
                                 QStringLiteral("Descrizione"),
                                 codice);
}

// Serves F4, a click on a label and a code typed with letters. The flag goes up before the search
// opens, so a validation set off meanwhile, for instance by the field losing focus, returns at
// once instead of starting a second search.
void frmFiltroMovimenti::cerca(QLineEdit *campo)
{
    m_ricercaInCorso = true;
    QString r;
    // The last branch is the counterpart. Its kind comes from the caption of the list, so renaming
    // the "Fornitori" entry in the form would turn supplier searches into customer ones.
    if (campo == ui->txtCodiceArticolo)
        r = m_ricerca.F4Articoli(campo->text(), m_db, {});
    else if (campo == ui->txtCodiceCausale)
        r = m_ricerca.F4CauMag(campo->text(), m_db, {});
    else if (campo == ui->txtDeposito)
        r = m_ricerca.F4Depositi(campo->text(), m_db);
    else
        r = m_ricerca.F4CliFor(campo->text(),
                               m_db,
                               ui->cmbTipo->currentText() == QLatin1String("Fornitori") ? QStringLiteral("F")
                                                                                        : QStringLiteral("C"));
    campo->setText(r);
    // The flag must be down before the call below, or the chosen code would be neither padded nor
    // described.
    m_ricercaInCorso = false;
    (void) validaCodice(campo);
}

// Normalises rather than refuses: every path returns true, so a code is not rejected here, even
// when no description is found.
bool frmFiltroMovimenti::validaCodice(QLineEdit *campo)
{
    if (m_ricercaInCorso)
        return true;
    const QString t = campo->text().trimmed();
    // Item codes may contain letters, so they skip the digit test below and get only upper case
    // and a description.
    if (campo == ui->txtCodiceArticolo) {
        campo->setText(campo->text().toUpper());
        ui->txtDescrizioneArticolo->setText(t.isEmpty() ? QString() : GetDesArt(t.toUpper()));
        return true;
    }
    // Letters are taken as text to search for. Nothing is left to do afterwards, since cerca
    // validates its own result.
    if (Ricerche::contieneNonCifre(t)) {
        cerca(campo);
        return true;
    }
    // A counterpart is padded to six digits, "123" becoming "000123", and has no description box;
    // a code worth zero stays as typed.
    if (campo == ui->txtCodiceCliente) {
        if (!CurNullToZero(t).zero())
            campo->setText(cifreZero(t, 6));
        return true;
    }
    QLineEdit *descrizione = campo == ui->txtCodiceCausale ? ui->txtDescrizioneCausale : ui->txtDesDeposito;
    // Without a code the description of the previous one must not remain on show.
    if (t.isEmpty()) {
        descrizione->clear();
        return true;
    }
    const bool causale = campo == ui->txtCodiceCausale;
    // A reason has three digits and a deposit six: "5" becomes "005" or "000005". The description
    // is then looked up with the padded text read back from the field.
    campo->setText(cifreZero(t, causale ? 3 : 6));
    descrizione->setText(causale ? GetDesCau(campo->text()) : GetDesDeposito(campo->text()));
    return true;
}

// Both checks come before the first assignment, so a refused confirmation leaves m_valori whole.
// The letter test comes first and short-circuits, so Enter on a counterpart with letters does not
// go on to open a search.
void frmFiltroMovimenti::conferma()
{
    // A counterpart with letters blocks the confirmation; Enter checks the field being typed.
    if (Ricerche::contieneNonCifre(ui->txtCodiceCliente->text().trimmed()) || !campi().validaCampoAttivo())
        return;
    // The flags are list positions, not captions: reordering the entries in the form changes the
    // numbers that are stored.
    m_valori.FlagTipoMovimento = ui->cmbTipoMovimento->currentIndex();
    m_valori.FlagNumeroDocumento = ui->cmbNumeroDocumento->currentIndex();
    m_valori.NumeroDocumento = ui->txtNumeroDocumento->text().trimmed();
    m_valori.SerieDocumento = ui->txtSerie->text().trimmed().toUpper();
    m_valori.FlagDataDocumento = ui->cmbDataDocumento->currentIndex();
    m_valori.DataDocumento = dataDelCampo(ui->txtDataDocumentoRif);
    m_valori.FlagDataRegistrazione = ui->cmbDataRegistrazione->currentIndex();
    m_valori.DataRegistrazione = dataDelCampo(ui->txtDataRegistrazioneRif);
    m_valori.CodiceArticolo = ui->txtCodiceArticolo->text().trimmed();
    m_valori.Lotto = ui->txtLotto->text().trimmed();
    m_valori.FlagControparte = ui->cmbTipo->currentIndex();
    m_valori.Controparte = ui->txtCodiceCliente->text().trimmed();
    m_valori.CausaleMagazzino = ui->txtCodiceCausale->text().trimmed();
    m_valori.Deposito = ui->txtDeposito->text().trimmed();
    accept();
}

bool frmFiltroMovimenti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *campo = qobject_cast<QLineEdit *>(o);
        // Shift+F4 is left to the base class; plain F4 is consumed here so that the field does not
        // see it.
        if (campo && k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            cerca(campo);
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (auto *l = qobject_cast<QLabel *>(o); l && l->property("collegamento").toBool()) {
            // A greyed field cannot be searched from its label either, which keeps a switched-off
            // condition empty.
            if (auto *campo = qobject_cast<QLineEdit *>(l->buddy()); campo && campo->isEnabled()) {
                cerca(campo);
                return true;
            }
        }
    }
    return FinestraFiltro::eventFilter(o, e);
}
