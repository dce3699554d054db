/*
 * Builds a document filter in which a list in front of each condition decides whether its fields
 * can be used. A list change goes through listaCambiata, which greys or enables the fields it
 * governs, and Init_Combo brings everything back to the neutral state. Codes are padded when their
 * field is checked, and a counterpart typed with letters, or F4, starts a lookup whose result
 * replaces the text. conferma refuses while letters or a failed check remain; otherwise it copies
 * lists and fields into m_valori and closes.
 */
#include "lookup/frmFiltriDocVe.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "lookup/ui/ControlliRicerca.h"
#include "lookup/ui/clsRicerca.h"
#include "ui_frmFiltriDocVe.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What the date field displays when nothing has been typed; conferma compares against it to tell
// an empty date from a filled one.
const QString MascheraData = QStringLiteral("__/__/____");

// The numeric value of a code field, zero-padded to `cifre` digits.
QString codiceACifre(const QString &testo, int cifre)
{
    const Valuta v = CurNullToZero(testo);
    // The padding only sets a minimum width: with three digits 7 becomes 007, while 1234 stays as
    // it is. Zero gives 000, so callers that want a field left empty must test before calling.
    return QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, cifre, 10, QLatin1Char('0'));
}

} // namespace

// The lookup object is held by reference and must outlive the window; the connection parameters
// are copied.
frmFiltriDocVe::frmFiltriDocVe(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltriDocVe>())
    , m_ricerca(ricerca)
    , m_db(NomeDB)
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltriDocVe::conferma);

    suggerimento(ui->cmbCauMag, QStringLiteral(" Criteri di selezione causali"));
    suggerimento(ui->cmbNumeroDocumento, QStringLiteral(" Criteri di selezione su numerazione"));
    suggerimento(ui->cmbDataDocumento, QStringLiteral(" Criteri di selezione sulle date doc."));
    suggerimento(ui->cmbTipo, QStringLiteral(" Criteri di selezione sulla controparte"));
    suggerimento(ui->cmbControparte, QStringLiteral(" Criteri di selezione sulla controparte"));
    suggerimento(ui->txtCodiceCausale, QStringLiteral(" Indicare la causale desiderata"));
    suggerimento(ui->txtNumeroDocumento, QStringLiteral(" Indicare il numero documento desiderato"));
    suggerimento(ui->txtSerie, QStringLiteral(" Indicare la serie documento desiderata"));
    suggerimento(ui->txtDataDocumentoRif, QStringLiteral(" Indicare la data documenti desiderata"));
    suggerimento(ui->txtCodiceCliente, QStringLiteral(" Indicare il codice cliente/fornitore desiderato"));
    campi().aggiungi(ui->txtCodiceCausale, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The mask's blanks are part of the date field's text: it is not trimmed.
    campi().aggiungi(ui->txtDataDocumentoRif, GestoreCampi::Aspetto::Evidenzia);

    campi().validazione(ui->txtCodiceCausale, [this] {
        formattaCausale();
        return true;
    });
    campi().allUscita(ui->txtSerie, [this] { ui->txtSerie->setText(ui->txtSerie->text().toUpper()); });
    // VerificaDataFiltro reports through its second argument, and an error makes the check fail,
    // which also stops conferma when the date is the active field.
    campi().validazione(ui->txtDataDocumentoRif, [this] {
        bool errore = false;
        VerificaDataFiltro(ui->txtDataDocumentoRif, errore);
        return !errore;
    });
    campi().validazione(ui->txtCodiceCliente, [this] { return validaControparte(); });
    ui->txtCodiceCliente->installEventFilter(this);
    // The window sees Enter before its fields: a digits-only field would drop it.
    tastiDopoIlControllo(false);

    // Ties a list to the fields it governs and to the one that receives the focus. The handler
    // captures the field list by value because it runs long after the constructor has returned.
    // Inside it, campi is that list and hides the method of the same name.
    const auto lista = [this](QComboBox *c, QList<QWidget *> campi, QWidget *fuoco) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, campi, fuoco] { listaCambiata(c, campi, fuoco); });
    };
    // cmbTipo is not tied to any field: it only tells cercaControparte which kind of counterpart
    // to look for.
    lista(ui->cmbCauMag, {ui->txtCodiceCausale}, ui->txtCodiceCausale);
    lista(ui->cmbNumeroDocumento, {ui->txtNumeroDocumento, ui->txtSerie}, ui->txtSerie);
    lista(ui->cmbDataDocumento, {ui->txtDataDocumentoRif}, ui->txtDataDocumentoRif);
    lista(ui->cmbControparte, {ui->txtCodiceCliente}, ui->txtCodiceCliente);
    Init_Combo();
    completa();
}

frmFiltriDocVe::~frmFiltriDocVe() = default;

// Only the controls are reset. m_valori is not touched, so valori() still returns the last
// confirmed filter until the next confirmation.
void frmFiltriDocVe::Init_Combo()
{
    ui->cmbTipo->setCurrentIndex(0);
    for (QComboBox *c : {ui->cmbCauMag, ui->cmbNumeroDocumento, ui->cmbDataDocumento, ui->cmbControparte})
        c->setCurrentIndex(0);
    // An index already at "Tutti" signals no change: the fields are greyed here all the same.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodiceCausale),
                       static_cast<QWidget *>(ui->txtNumeroDocumento),
                       static_cast<QWidget *>(ui->txtSerie),
                       static_cast<QWidget *>(ui->txtDataDocumentoRif),
                       static_cast<QWidget *>(ui->txtCodiceCliente)})
        DisabilitaControllo(w, true);
    ui->cmbCauMag->setFocus();
}

void frmFiltriDocVe::listaCambiata(QComboBox *lista, const QList<QWidget *> &campi, QWidget *fuoco)
{
    // Index 0 is "Tutti" and -1 means no selection; both leave the condition out.
    if (lista->currentIndex() <= 0) {
        for (QWidget *w : campi)
            DisabilitaControllo(w, true);
        return;
    }
    for (QWidget *w : campi)
        AbilitaControllo(w);
    // The focus is set after the enabling because a disabled widget does not accept it.
    fuoco->setFocus();
}

void frmFiltriDocVe::formattaCausale()
{
    // codiceACifre returns at least three characters for any text, so without this test a greyed
    // field would stop being empty and its zeros would reach m_valori.
    if (ui->txtCodiceCausale->isEnabled())
        ui->txtCodiceCausale->setText(codiceACifre(ui->txtCodiceCausale->text(), 3));
}

// Letters start a lookup and digits are padded, so 42 becomes 000042. The result is true even if
// the lookup leaves letters behind: the user can move on, and conferma is where such a text is
// stopped.
bool frmFiltriDocVe::validaControparte()
{
    if (m_ricercaInCorso)
        return true;
    const QString t = ui->txtCodiceCliente->text().trimmed();
    if (Ricerche::contieneNonCifre(t)) {
        cercaControparte();
        return true;
    }
    // A zero value is left as typed, otherwise a field without a code would turn into 000000 and
    // filter on it.
    if (!CurNullToZero(t).zero())
        ui->txtCodiceCliente->setText(codiceACifre(t, 6));
    return true;
}

void frmFiltriDocVe::cercaControparte()
{
    const QString tipo = ui->cmbTipo->currentText() == QLatin1String("Fornitori") ? QStringLiteral("F")
                                                                                  : QStringLiteral("C");
    // The flag covers both the lookup and the writing of its result. If the field is validated
    // meanwhile, validaControparte returns at once instead of starting a second lookup on the same
    // text.
    m_ricercaInCorso = true;
    ui->txtCodiceCliente->setText(m_ricerca.F4CliFor(ui->txtCodiceCliente->text(), m_db, tipo));
    m_ricercaInCorso = false;
}

void frmFiltriDocVe::conferma()
{
    // A counterpart with letters blocks the confirmation; Enter checks the field being typed.
    if (Ricerche::contieneNonCifre(ui->txtCodiceCliente->text().trimmed()) || !campi().validaCampoAttivo())
        return;
    // The comparison is passed on as the first two characters of the list entry, so "Tutti" yields
    // "Tu". Changing the wording of an entry can therefore change the filter.
    const auto flag = [](const QComboBox *c) { return c->currentText().left(2); };
    m_valori.FlagCauMagInt = flag(ui->cmbCauMag);
    m_valori.FlagNumeroDocInt = flag(ui->cmbNumeroDocumento);
    m_valori.FlagDataDocInt = flag(ui->cmbDataDocumento);
    m_valori.FlagControparteInt = flag(ui->cmbControparte);
    m_valori.CauMagInt = ui->txtCodiceCausale->text().trimmed();
    m_valori.NumeroDocInt = ui->txtNumeroDocumento->text().trimmed();
    m_valori.SerieDocInt = ui->txtSerie->text().trimmed().toUpper();
    // displayText keeps the blanks of the mask, which text() would drop, so an untouched field
    // equals MascheraData exactly and is stored as an empty string.
    const QString data = ui->txtDataDocumentoRif->displayText();
    m_valori.DataDocInt = data == MascheraData ? QString() : data;
    m_valori.ControparteInt = ui->txtCodiceCliente->text().trimmed();
    accept();
}

// F4 without Shift is consumed here after the lookup; other events go on to the base window, which
// has its own handling.
bool frmFiltriDocVe::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->txtCodiceCliente && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            cercaControparte();
            return true;
        }
    }
    return FinestraFiltro::eventFilter(o, e);
}
