/*
 * Edits a single row of a linked movement. CaricaDati must run before the dialog is shown, because
 * it stores the row together with the deposit, counterpart and currency that the lot picker, the
 * barcode conversion and the amount rely on. The constructor then ties each check to its field, so
 * leaving the item refills its descriptions, unit and VAT code, and leaving a number recomputes
 * the amount. Ok makes the last check on the item, lays the fields over the row first loaded, and
 * leaves the result in `riga` with `premutoOk` set.
 */
#include "warehouse/frmMovimentiMagazzinoCollegatiDettagli.h"
#include "ui_frmMovimentiMagazzinoCollegatiDettagli.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "items/frmListaPrezzi.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampoLotto.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Codes for rows that have no item record, so callers skip the item lookups, the existence check
// and the price lists for them. Spaces and case do not matter: " -d " matches, "-D1" does not.
bool senzaAnagraficaCollegata(const QString &codice)
{
    const QString c = codice.trimmed();
    return c.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0
           || c.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0;
}

} // namespace

frmMovimentiMagazzinoCollegatiDettagli::frmMovimentiMagazzinoCollegatiDettagli(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmMovimentiMagazzinoCollegatiDettagli>())
{
    ui->setupUi(this);
    DatabaseAzienda &db = Sessione::corrente().database();
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    m_campi->aggiungi(ui->txtCodiceArticolo, A::SalvaValore);
    for (QLineEdit *e : {ui->txtDescrizioneArticolo,
                         ui->txtDescrizioneArticolo2,
                         ui->txtUnitaMisura,
                         ui->txtLotto,
                         ui->txtLibero2,
                         ui->txtLibero3})
        m_campi->aggiungi(e);
    // Quantity and price are numeric boxes with a look of their own; their value is read with
    // Text(), while the discounts are plain line edits read with text().
    m_campi->aggiungi(ui->txtQuantità, A::Proprio);
    m_campi->aggiungi(ui->txtPrezzoUnitario, A::Proprio);
    m_campi->aggiungi(ui->txt1Sconto, A::Decimali2);
    m_campi->aggiungi(ui->txt2Sconto, A::Decimali2);
    m_campi->aggiungi(ui->txtCodiceIva, A::Campo, F::SoloNumeri);
    // The amount is derived, so the user can neither type in it nor reach it; CalcolaImporto is
    // what fills it.
    ui->txtImporto->setEnabled(false);
    ui->txtImporto->setFocusPolicy(Qt::NoFocus);
    ui->lblLibero2->setText(LeggiRiferimento(db, QStringLiteral("MOVMAG: Etichetta libero2"), ui->lblLibero2->text()));
    ui->lblLibero3->setText(LeggiRiferimento(db, QStringLiteral("MOVMAG: Etichetta libero3"), ui->lblLibero3->text()));
    ImpostaDecimaliQuantita(this, Sessione::corrente().azienda.DecimaliQuantita);
    // The five decimals match the FormattaNumero calls on the price in CaricaDati and PrezzoF4:
    // change them together, or the field changes shape between loading and editing.
    ImpostaDecimaliPrezzo(this, 5);

    m_campi->validazione(ui->txtCodiceArticolo, [this] { return txtCodiceArticolo_Validate(); });
    // These two checks refuse nothing: they only bring the amount up to date when the field is
    // left.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtQuantità), static_cast<QWidget *>(ui->txtPrezzoUnitario)})
        m_campi->validazione(w, [this] {
            CalcolaImporto();
            return true;
        });
    m_campi->validazione(ui->txt1Sconto, [this] { return validaSconto(ui->txt1Sconto); });
    m_campi->validazione(ui->txt2Sconto, [this] { return validaSconto(ui->txt2Sconto); });
    m_campi->validazione(ui->txtCodiceIva, [this] { return validaCodiceIva(); });
    // Only "-D" rows get the inactive colour again here, since "-M" is not compared.
    m_campi->allUscita(ui->txtCodiceIva, [this] {
        if (ui->txtCodiceArticolo->text().trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0)
            ColoreControlloInattivo(ui->txtCodiceIva);
    });

    // Asks the session for the parameters at each lookup instead of keeping those found when the
    // dialog was built.
    const auto parametri = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, parametri());
    });
    CollegaF4(*m_campi, ui->txtCodiceIva, [parametri](clsRicerca &r, const QString &t) {
        return r.F4CodIva(t, parametri());
    });
    // The lot picker on the linked movement's deposit and the row's item.
    CampoLotto::collega(*m_campi,
                        ui->txtLotto,
                        {[this] { return m_deposito; },
                         [this] { return ui->txtCodiceArticolo->text().trimmed(); },
                         [this] { return windowTitle(); }});
    // The price has no code search behind it, so its F4 is caught here. Returning false leaves
    // other keys, and F4 with a modifier or in another field, to their usual handling.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier
            && m_campi->campoAttivo() == ui->txtPrezzoUnitario) {
            PrezzoF4();
            return true;
        }
        return false;
    });
    // The captions of the price and of the lot open their lookups.
    ui->lblPrezzoUnitario->installEventFilter(this);
    CollegaEtichettaF4(ui->lblLotto, ui->txtLotto);
    for (QLabel *l : {ui->lblPrezzoUnitario, ui->lblLotto})
        l->setCursor(Qt::PointingHandCursor);
    // The theme may lack the dialog pictures: the style's own stand in, as in the other dialogs.
    preparaTemaIcone();
    if (ui->mnuOk->icon().isNull())
        ui->mnuOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    if (ui->mnuAnnulla->icon().isNull())
        ui->mnuAnnulla->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    suInvio([this] { Ok(); });
    // Triggering an action need not move the focus, so the field being typed in may not have been
    // checked yet: its check runs first, and a refusal keeps the dialog open.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    // Cancelling leaves `premutoOk` false and `riga` as it was, which is how the opener tells it
    // from Ok.
    connect(ui->mnuAnnulla, &QAction::triggered, this, &QDialog::reject);
}

frmMovimentiMagazzinoCollegatiDettagli::~frmMovimentiMagazzinoCollegatiDettagli() = default;

void frmMovimentiMagazzinoCollegatiDettagli::CaricaDati(const RigaCollegata &r,
                                                        const QString &deposito,
                                                        const QString &tipoCliFor,
                                                        const QString &controparte,
                                                        const QString &codiceValuta)
{
    // The whole row is kept, not just what the fields show: rigaDaCampi starts from it, so values
    // without a field come back unchanged.
    m_originale = r;
    // The lot picker reads this member through a function when it needs it, so setting it after
    // the constructor is enough.
    m_deposito = deposito;
    m_tipoCliFor = tipoCliFor;
    m_controparte = controparte;
    m_valuta = codiceValuta;
    // An empty currency code means the company's own, with its decimals for amounts; otherwise the
    // decimals are looked up for that currency.
    ImpostaDecimaliValuta(this,
                          codiceValuta.isEmpty() ? Sessione::corrente().azienda.DecimaliImporti
                                                 : GetDecimaliValuta(Sessione::corrente().database(), codiceValuta));
    ui->txtCodiceArticolo->setText(r.articolo);
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    ui->txtUnitaMisura->setText(r.unitaMisura);
    ui->txtQuantità->setText(FormattaQuantita(r.quantita));
    ui->txtPrezzoUnitario->setText(FormattaNumero(r.prezzo, 5));
    ui->txt1Sconto->setText(FormattaNumero(r.sconto1));
    ui->txt2Sconto->setText(FormattaNumero(r.sconto2));
    ui->txtCodiceIva->setText(r.codiceIva);
    ui->txtLotto->setText(r.lotto);
    ui->txtLibero2->setText(r.libero2);
    ui->txtLibero3->setText(r.libero3);
    // Has to follow the fields and `m_valuta`, since the amount is computed from the texts on
    // screen and formatted in that currency.
    CalcolaImporto();
    m_campi->accettaValori();
}

// Builds the row from what is on screen, without checking it: texts are trimmed and numbers
// converted with MyCdbl. CalcolaImporto and Ok both use it, so the amount shown belongs to the
// same row that is handed back.
RigaCollegata frmMovimentiMagazzinoCollegatiDettagli::rigaDaCampi() const
{
    RigaCollegata r = m_originale;
    r.articolo = ui->txtCodiceArticolo->text().trimmed();
    r.descrizione = ui->txtDescrizioneArticolo->text().trimmed();
    r.descrizione2 = ui->txtDescrizioneArticolo2->text().trimmed();
    r.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    r.quantita = MyCdbl(ui->txtQuantità->Text());
    r.prezzo = MyCdbl(ui->txtPrezzoUnitario->Text());
    r.sconto1 = MyCdbl(ui->txt1Sconto->text());
    r.sconto2 = MyCdbl(ui->txt2Sconto->text());
    r.codiceIva = ui->txtCodiceIva->text().trimmed();
    r.lotto = ui->txtLotto->text().trimmed();
    r.libero2 = ui->txtLibero2->text().trimmed();
    r.libero3 = ui->txtLibero3->text().trimmed();
    return r;
}

// Lets the row work out its own amount, so values no field shows count as well. When the row gives
// no amount the field is emptied, rather than showing a zero.
void frmMovimentiMagazzinoCollegatiDettagli::CalcolaImporto()
{
    const auto importo = rigaDaCampi().importo();
    ui->txtImporto->setText(importo ? FormattaImporto(*importo, m_valuta) : QString());
}

// Returns true on every path, so the user can always leave the field; an unknown code is stopped
// later by Verifica_campi_obbligatori. An empty code leaves the other fields alone.
bool frmMovimentiMagazzinoCollegatiDettagli::txtCodiceArticolo_Validate()
{
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return true;
    ConvertiBarcodeArticolo(ui->txtCodiceArticolo, m_tipoCliFor, m_controparte);
    // Read again after the conversion, which may have replaced a barcode in the field with the
    // item's code.
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    // Descriptions, unit and VAT code typed by hand stay, as there is no record to take them from.
    if (senzaAnagraficaCollegata(codice))
        return true;
    DatabaseAzienda &db = Sessione::corrente().database();
    // A missing item empties what it would give; the check on Ok refuses it.
    const bool esiste = EsisteArticolo(db, codice);
    // Overwrites anything the user had changed in these four fields; quantity, price, discounts
    // and lot are not touched.
    ui->txtDescrizioneArticolo->setText(esiste ? GetDescrizioneArticolo(db, codice) : QString());
    ui->txtDescrizioneArticolo2->setText(esiste ? GetDescrizioneArticolo2(db, codice) : QString());
    ui->txtUnitaMisura->setText(esiste ? GetUnitaMisura(db, codice) : QString());
    ui->txtCodiceIva->setText(esiste ? GetCodiceIvaArticolo(db, codice) : QString());
    return true;
}

// Makes the price caption act like F4 in the price field, on release of the left button and only
// while the field is enabled. The event type is tested before the cast to QMouseEvent, which would
// be invalid for other events.
bool frmMovimentiMagazzinoCollegatiDettagli::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->lblPrezzoUnitario && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && ui->txtPrezzoUnitario->isEnabled()) {
        ui->txtPrezzoUnitario->setFocus(Qt::MouseFocusReason);
        PrezzoF4();
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}

void frmMovimentiMagazzinoCollegatiDettagli::PrezzoF4()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    // The same price lists as the main bar's tool, for a user allowed to see them.
    const int diritto = RegistroFinestre::statoStrumento(QStringLiteral("popListini"),
                                                         QStringLiteral("mnuPrezziListino"));
    // Without a real item, or with either of these two rights, there is only a beep and no window,
    // and the price stays as it is.
    if (codice.isEmpty() || senzaAnagraficaCollegata(codice) || diritto == 1 || diritto == 2) {
        avvisi().beep();
        return;
    }
    frmListaPrezzi d(this);
    d.setWindowModality(Qt::ApplicationModal);
    // Nothing is read from the picker after exec: the chosen price and discounts are expected in
    // this dialog's own fields, reached through this pointer.
    d.objFormPadre = this;
    // The picker's fields are found by object name; if one is renamed there, it is simply left
    // unfilled.
    if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo")))
        c->setText(codice);
    if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo")))
        c->setText(ui->txtDescrizioneArticolo->text());
    d.CaricaListaPrezzi(codice, m_tipoCliFor, m_controparte);
    const bool scelto = d.exec() == QDialog::Accepted;
    // Back in the field once the picker has closed (the window may not be active again by itself).
    window()->activateWindow();
    ui->txtPrezzoUnitario->setFocus(Qt::OtherFocusReason);
    // On a cancelled choice the price, discounts and amount keep their values; only the focus has
    // moved.
    if (!scelto)
        return;
    // Brings the chosen values to the format the fields use elsewhere: a price of 12.5 gets five
    // decimals. The amount is then recomputed explicitly, as no field has been left to trigger it.
    ui->txtPrezzoUnitario->setText(FormattaNumero(MyCdbl(ui->txtPrezzoUnitario->Text()), 5));
    for (QLineEdit *sconto : {ui->txt1Sconto, ui->txt2Sconto})
        sconto->setText(FormattaNumero(MyCdbl(sconto->text())));
    CalcolaImporto();
}

// Accepts -100 to 100, both ends included: -5 passes, 150 is refused and stays in the field for
// correction. An accepted value is reformatted before the amount is recomputed.
bool frmMovimentiMagazzinoCollegatiDettagli::validaSconto(QLineEdit *campo)
{
    const double v = MyCdbl(campo->text());
    if (v < -100 || v > 100) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), windowTitle() + QStringLiteral(" - Sconto"));
        return false;
    }
    campo->setText(FormattaNumero(v));
    CalcolaImporto();
    return true;
}

// An empty code is allowed. Otherwise the formatted code is written back before the search, so it
// is what the user sees even when it is refused.
bool frmMovimentiMagazzinoCollegatiDettagli::validaCodiceIva()
{
    QString codice = ui->txtCodiceIva->text().trimmed();
    if (codice.isEmpty())
        return true;
    codice = FormattaCodice3Cifre(codice);
    ui->txtCodiceIva->setText(codice);
    if (!EsisteCodiceIva(Sessione::corrente().database(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice iva inesistente."), windowTitle() + QStringLiteral(" - Codice iva"));
        return false;
    }
    return true;
}

// The item is the one thing required here. This is where a code that txtCodiceArticolo_Validate
// let through is refused, with the focus put back on it.
bool frmMovimentiMagazzinoCollegatiDettagli::Verifica_campi_obbligatori()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    QString messaggio;
    if (codice.isEmpty())
        messaggio = QStringLiteral("Il codice articolo è un campo obbligatorio.");
    else if (!senzaAnagraficaCollegata(codice) && !EsisteArticolo(Sessione::corrente().database(), codice))
        messaggio = QStringLiteral("Codice articolo inesistente.");
    if (messaggio.isEmpty())
        return true;
    avvisi().beep();
    mostraAvviso(messaggio, windowTitle());
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmMovimentiMagazzinoCollegatiDettagli::Ok()
{
    if (!Verifica_campi_obbligatori())
        return;
    // The row and the flag are set before accept(), which closes the dialog and lets the opener
    // read them.
    riga = rigaDaCampi();
    premutoOk = true;
    accept();
}
