/*
 * Shows and corrects the stock totals kept for a deposit, an item and a lot, together with figures
 * derived from them. Deposit and lot are passed to the engine as their text changes, while the
 * item is the key the base form handles. Once a record is loaded or started, the hooks lock
 * deposit and lot, fill the descriptive fields and recalculate. Calculations and saving read the
 * fields on screen, so unsaved corrections count at once. Clearing the form goes back to the key
 * fields.
 */
#include "items/frmContabileArticoli.h"
#include "ui_frmContabileArticoli.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "items/frmStampaContabile.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/LottiMagazzino.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

namespace {

clsRicerca::Db parametriContabileArticoli()
{
    return Sessione::corrente().database().parametri();
}

QString tre(double v)
{
    return FormattaMaschera(v, QStringLiteral("###,###,###,##0.000"));
}

} // namespace

frmContabileArticoli::frmContabileArticoli(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmContabileArticoli"),
                        QStringLiteral("Contabile Articoli"),
                        std::make_unique<ContabileArticoli>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmContabileArticoli>())
{
    ui->setupUi(contenuto());
    contabile().titoloErrori = didascalia();
    // Display-only fields are disabled so that the focus skips them.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    dichiaraChiave(ui->txtCodiceArticolo, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneArticolo, ui->lblDes);
    lega(ui->txtDescrizioneArticolo, QStringLiteral("Descrizione Articolo"));
    comandoFinestra(QStringLiteral("mnuContabileArticoli"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, parametriContabileArticoli()); }, fatto);
    });
    ui->txtCodiceArticolo->setMaxLength(25);
    ui->txtLotto->setMaxLength(25);
    // The order is binding: position i here is also position i in TotaliMagazzino::colonne() and
    // in the totals array. Moving a box alone would show and save its figure under another column.
    m_totali = {ui->txtQuantitàGiacenzaIniziale,
                ui->txtValoreGiacenzaIniziale,
                ui->txtQuantitàCarichi,
                ui->txtAltriCarichi,
                ui->txtValoreCarichi,
                ui->txtQuantitàScarichi,
                ui->txtAltriScarichi,
                ui->txtValoreScarichi,
                ui->txtQuantitàImpegnato,
                ui->txtValoreImpegnato,
                ui->txtQuantitàOrdinato,
                ui->txtValoreOrdinato};
    const QStringList &colonne = TotaliMagazzino::colonne();
    const auto &az = Sessione::corrente().azienda;
    // The totals are shown by hand: quantities with the quantity decimals, values (kept as
    // plain numbers in this table) with the amount decimals.
    for (int i = 0; i < m_totali.size(); ++i) {
        BoxNumerico *b = m_totali.at(i);
        campi().aggiungi(b, GestoreCampi::Aspetto::Proprio);
        osserva(b);
        b->setMaxLength(15);
        b->setDecimali(b->tipo() == TipoBoxNumerico::Valuta ? az.DecimaliImporti : az.DecimaliQuantita);
        // Derived figures follow each correction without waiting for a save.
        connect(b, &BoxNumerico::Change, this, [this] { calcoli_articolo(); });
    }
    // The column list continues past the totals: the two entries after them are the dates of last
    // purchase and last sale.
    lega(ui->txtDataUltimoAcquisto, colonne.at(TotaliMagazzino::NumeroTotali));
    lega(ui->txtDataUltimaVendita, colonne.at(TotaliMagazzino::NumeroTotali + 1));
    for (BoxNumerico *b : {ui->txtScortaMinima, ui->txtScortaMassima, ui->txtLottoMinimoRiordino}) {
        campi().aggiungi(b, GestoreCampi::Aspetto::Proprio);
        osserva(b);
        b->setMaxLength(15);
        b->setDecimali(az.DecimaliQuantita);
    }

    // The deposit and the lot are keys too.
    campi().aggiungi(ui->txtDeposito, GestoreCampi::Aspetto::SalvaValore, GestoreCampi::Filtro::SoloNumeri);
    campi().aggiungi(ui->txtLotto, GestoreCampi::Aspetto::Campo);
    campi().validazione(ui->txtDeposito, [this] { return validaDeposito(); });
    campi().validazione(ui->txtLotto, [this] { return validaLotto(); });
    suTasto(ui->txtDeposito, Qt::Key_F4, [this] {
        LostFocus_Campo(ui->txtDeposito);
        ApriRicercaDaCampo(
            ui->txtDeposito,
            [](clsRicerca &r, const QString &t) { return r.F4Depositi(t, parametriContabileArticoli()); },
            [this] {
                // Choosing from the search doesn't pass through the field's exit check, so it is
                // run here to fill in the description. Its result doesn't matter, as the focus
                // goes back to the deposit anyway.
                window()->activateWindow();
                (void) validaDeposito();
                ui->txtDeposito->setFocus(Qt::OtherFocusReason);
            });
    });
    suTasto(ui->txtDeposito, Qt::Key_F3, [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuDepositi")); });
    suTasto(ui->txtLotto, Qt::Key_F4, [this] {
        LostFocus_Campo(ui->txtLotto);
        // Lots are searched within one item. The key is copied into the callback, which therefore
        // doesn't depend on the field when it runs.
        const QString articolo = chiave();
        ApriRicercaDaCampo(
            ui->txtLotto,
            [articolo](clsRicerca &r, const QString &t) { return r.F4Lotti(articolo, t, parametriContabileArticoli()); },
            [this] {
                window()->activateWindow();
                ui->txtLotto->setFocus(Qt::OtherFocusReason);
            });
    });
    suTasto(ui->txtLotto, Qt::Key_F3, [] {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaLotti"));
    });
    senzaAnteprimaTasti(ui->txtLotto);
    // Needed for eventFilter below to see Enter in the lot field.
    ui->txtLotto->installEventFilter(this);
    for (QLineEdit *e : {ui->txtDeposito, ui->txtLotto})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Keeps the engine's part of the key in step with each keystroke, so a later load or
            // save uses what is on screen. Code that sets these fields from the engine has to
            // block their signals.
            contabile().impostaDepositoLotto(ContabileArticoli::formattaDeposito(ui->txtDeposito->text()),
                                             ui->txtLotto->text());
        });
    connect(ui->cmdCarica, &QPushButton::clicked, this, [this] { caricaODP(); });
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *p = aggiungiStrumento(barra,
                                       "mnuPulisci",
                                       QStringLiteral("Pulisci"),
                                       "edit-clear",
                                       QStyle::SP_DialogResetButton);
        barra->insertAction(strumento(QStringLiteral("mnuStampa")), p);
        // The shortcut works only while the focus is inside this form, so several open windows
        // don't compete for it. For that scope the action must also be added to the form itself,
        // not just to the toolbar.
        p->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(p);
        connect(p, &QAction::triggered, this, [this] { pulisci(); });
    }
    // Comes last, when all fields are registered, so the form opens empty and unmodified.
    Azzera_Campi();
}

frmContabileArticoli::~frmContabileArticoli() = default;

ContabileArticoli &frmContabileArticoli::contabile() const
{
    // The cast holds because the constructor gives the base form a ContabileArticoli.
    return static_cast<ContabileArticoli &>(motore());
}

void frmContabileArticoli::showEvent(QShowEvent *e)
{
    frmAnagraficaBase::showEvent(e);
    // Defaults and initial focus belong to the first showing only; showing the form again leaves
    // the user's work and position alone.
    if (!m_primaVolta)
        return;
    m_primaVolta = false;
    Carica_Parametri_Predefiniti();
    // The deposit comes first in the key.
    QTimer::singleShot(0, this, [this] {
        if (ui->txtDeposito->isEnabled())
            ui->txtDeposito->setFocus(Qt::OtherFocusReason);
    });
}

// Without a valid date the field shows an empty date mask and the user is warned, but the form
// stays usable.
void frmContabileArticoli::Carica_Parametri_Predefiniti()
{
    const QDate inizio = contabile().inizioAnnoFiscale();
    ui->txtInizioAnnoFiscale->setText(inizio.isValid() ? TestoData(inizio) : QStringLiteral("__/__/____"));
    if (!inizio.isValid())
        mostraAvviso(QStringLiteral("Dato mancante. Devi inserire l'inizio anno fiscale in Parametri Azienda"),
                     didascalia());
}

QString frmContabileArticoli::testoStatoChiave() const
{
    return QStringLiteral(
        " Inserire il codice articolo di cui visualizzare i dati (Premere F4 per la lista dei codici) "
        "(Premere F3 per inserire un nuovo articolo)");
}

QString frmContabileArticoli::testoStatoDescrizione() const
{
    return {};
}

// Locks or opens deposit and lot with their labels. While a record is on screen they must not
// change, because the engine would follow them and the figures shown would be saved under another
// key.
void frmContabileArticoli::bloccaChiavi(bool bloccate)
{
    for (QLineEdit *e : {ui->txtDeposito, ui->txtLotto}) {
        if (bloccate)
            ColoreControlloInattivo(e);
        else
            ColoreControlloAttivo(e);
    }
    ui->lblCod2->setEnabled(!bloccate);
    ui->lblCod3->setEnabled(!bloccate);
}

void frmContabileArticoli::dopoStatoChiave()
{
    bloccaChiavi(false);
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(false);
}

// Returns false only for a numeric code that isn't in the archive. An empty deposit is accepted
// and clears the description.
bool frmContabileArticoli::validaDeposito()
{
    // Opening the search takes the focus away from the field; checking a half-typed code then
    // would get in its way.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *d = ui->txtDeposito;
    const QString t = d->text().trimmed();
    if (t.isEmpty()) {
        d->clear();
        ui->txtDesDeposito->clear();
        return true;
    }
    if (ContieneNonCifre(t)) {
        // Text that isn't a number is taken as something to search for, so F4 is simulated. The
        // key is sent after the current validation has finished, because opening a search in the
        // middle of a focus change would disturb it.
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtDeposito, &f4);
        });
        return true;
    }
    const QString k = ContabileArticoli::formattaDeposito(t);
    d->setText(k);
    bool trovato = false;
    const QString des = contabile().descrizioneDeposito(k, &trovato);
    if (!trovato) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), didascalia());
        d->selectAll();
        return false;
    }
    ui->txtDesDeposito->setText(des);
    return true;
}

// Ignores the key it is given: converting a barcode may replace the field's text, so the key is
// read again from the field and written back formatted.
bool frmContabileArticoli::verificaChiave(const QString &)
{
    ConvertiBarcodeCampo(campoChiave());
    const QString k = formattaChiave(campoChiave()->text());
    campoChiave()->setText(k);
    // Progressives belong to an item of the archive: a code that is none would make a row of nothing.
    if (EsisteArticolo(contabile().db(), k))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice articolo non in archivio."), didascalia());
    SelezionaTestoControllo(campoChiave());
    return false;
}

// The deposit comes before the item in the key: going back to it leaves the item empty.
bool frmContabileArticoli::chiaveVuotaLasciataPer(QWidget *campo) const
{
    return campo == ui->txtDeposito;
}

bool frmContabileArticoli::validaLotto()
{
    const QString lotto = ui->txtLotto->text().trimmed();
    // A lot is looked up within its item, so without an item there is nothing to check it against.
    // An empty lot is valid.
    if (Sessione::corrente().consegna.RicercaInCorso || lotto.isEmpty() || chiave().isEmpty()
        || contabile().lottoConosciuto(chiave(), lotto))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Lotto/matricola non in archivio."), didascalia());
    SelezionaTestoControllo(ui->txtLotto);
    return false;
}

// Fills what isn't part of the totals row: unit, descriptions and reorder levels. New and loaded
// records share it, and an item without reorder data shows zeros.
void frmContabileArticoli::mostraIntestazione()
{
    auto &db = contabile().db();
    const QString k = chiave();
    ui->txtUnitaMisura->setText(GetUnitaMisura(db, k));
    const QString lotto = ui->txtLotto->text().trimmed();
    ui->txtDesLotto->setText(lotto.isEmpty() ? QString() : GetDescrizioneLotto(db, k, lotto));
    bool trovato = false;
    const QString d = ContabileArticoli::formattaDeposito(ui->txtDeposito->text());
    ui->txtDesDeposito->setText(d.isEmpty() ? QString() : contabile().descrizioneDeposito(d, &trovato));
    const auto r = contabile().riordino(k);
    ui->txtScortaMinima->setText(FormattaQuantita(r ? r->scortaMinima : 0));
    ui->txtScortaMassima->setText(FormattaQuantita(r ? r->scortaMassima : 0));
    ui->txtLottoMinimoRiordino->setText(FormattaQuantita(r ? r->lottoRiordino : 0));
}

void frmContabileArticoli::nuovoRecord()
{
    bloccaChiavi(true);
    // The flag lives in the session, so other code can see it too. It must be lowered again on
    // leaving, or the session would still appear to be loading.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    // A description already on screen is kept; the archive's is used only when there is none.
    if (ui->txtDescrizioneArticolo->text().trimmed().isEmpty())
        ui->txtDescrizioneArticolo->setText(GetDescrizioneArticolo(contabile().db(), chiave()));
    mostraIntestazione();
    calcoli_articolo();
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(true);
    // Filling the fields may mark the form as changed, so the mark is removed after the last of
    // them.
    azzeraVariato();
}

void frmContabileArticoli::mostraSpeciali(const QVariantMap &riga)
{
    // Browsing may have moved to another deposit and lot.
    const QSignalBlocker b1(ui->txtDeposito), b2(ui->txtLotto);
    // Blocking the signals matters because the two fields are set one after the other: the first
    // change would otherwise send the engine the new deposit with the old lot.
    ui->txtDeposito->setText(contabile().deposito());
    ui->txtLotto->setText(contabile().lotto());
    // A Null quantity shows 0, a Null value nothing.
    const QStringList &colonne = TotaliMagazzino::colonne();
    for (int i = 0; i < m_totali.size(); ++i) {
        BoxNumerico *b = m_totali.at(i);
        const QVariant v = riga.value(colonne.at(i));
        if (b->tipo() == TipoBoxNumerico::Valuta)
            b->setText(v.isNull() ? QString() : FormattaNumero(v.toDouble(), b->Decimali()));
        else
            b->setText(FormattaQuantita(v.toDouble()));
    }
}

void frmContabileArticoli::dopoCaricamento(const QVariantMap &)
{
    bloccaChiavi(true);
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    mostraIntestazione();
    calcoli_articolo();
    // The production figures are worked out only on request, so those of the previous record must
    // not stay beside the new totals.
    ui->txtImpegnatoODP->clear();
    ui->txtDisponibilitàInclusiODP->clear();
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(true);
    azzeraVariato();
}

// Gathers the row from the screen for both the calculations and the save, so the two can't
// disagree. Totals are read by position, in the order of m_totali.
RigaProgressivi frmContabileArticoli::rigaMostrata() const
{
    RigaProgressivi r;
    r.descrizione = ui->txtDescrizioneArticolo->text().trimmed();
    for (int i = 0; i < m_totali.size(); ++i)
        r.totali.totali[i] = NumNullToZero(m_totali.at(i)->Text());
    r.totali.dataUltimoAcquisto = ui->txtDataUltimoAcquisto->data();
    r.totali.dataUltimaVendita = ui->txtDataUltimaVendita->data();
    return r;
}

// Only displays: the formulas are in the static function of the same name, which needs just the
// totals. Averages get three decimals, percentages two.
void frmContabileArticoli::calcoli_articolo()
{
    const auto s = ContabileArticoli::calcoli_articolo(rigaMostrata().totali);
    ui->txtQuantitàEsistenza->setText(FormattaQuantita(s.esistenza));
    ui->txtQuantitàDisponibilità->setText(FormattaQuantita(s.disponibilita));
    ui->txtPrzMedioCarico->setText(tre(s.prezzoMedioCarico));
    ui->txtPrzMedioVendita->setText(tre(s.prezzoMedioVendita));
    ui->txtRicaricoMedio->setText(tre(s.ricaricoMedio));
    ui->txtPercRicaricoMedio->setText(FormattaMaschera(s.percRicarico, QStringLiteral("##0.00")));
    ui->txtPercMarContrib->setText(FormattaMaschera(s.percMargine, QStringLiteral("##0.00")));
    ui->txtValMedioOrd->setText(tre(s.valoreMedioOrdinato));
    ui->txtValMedioImp->setText(tre(s.valoreMedioImpegnato));
    ui->txtValorePrezzoMedio->setText(tre(s.valorePrezzoMedio));
    ui->txtGiacenzaMedia->clear();
}

void frmContabileArticoli::caricaODP()
{
    const double odp = GetImpegnatoProduzione(contabile().db(),
                                              ContabileArticoli::formattaDeposito(ui->txtDeposito->text()),
                                              chiave());
    ui->txtImpegnatoODP->setText(FormattaQuantita(odp));
    // Takes the production commitment off the availability on screen: 100 available with 30
    // committed shows 70. Later changes to the totals don't update this figure until the button is
    // pressed again.
    ui->txtDisponibilitàInclusiODP->setText(
        FormattaQuantita(ContabileArticoli::calcoli_articolo(rigaMostrata().totali).disponibilita - odp));
}

void frmContabileArticoli::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    // The start of the fiscal year is spared because it is loaded only once, at the first showing.
    // Line edits inside numeric boxes are skipped as well, since the boxes are emptied through
    // their own setText below.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e != ui->txtInizioAnnoFiscale && e->parentWidget() && !qobject_cast<BoxNumerico *>(e->parentWidget()))
            e->clear();
    for (BoxNumerico *b : {ui->txtScortaMinima, ui->txtScortaMassima, ui->txtLottoMinimoRiordino})
        b->setText(QString());
    for (BoxNumerico *b : m_totali)
        b->setText(QString());
    azzeraVariato();
}

bool frmContabileArticoli::verificaObbligatori()
{
    if (!chiave().isEmpty())
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Il codice articolo e' un campo obbligatorio."), didascalia());
    // A disabled field can't take the focus, so it is enabled first.
    ui->txtCodiceArticolo->setEnabled(true);
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmContabileArticoli::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    ContabileArticoli::Riordino r{NumNullToZero(ui->txtScortaMinima->Text()),
                                  NumNullToZero(ui->txtScortaMassima->Text()),
                                  NumNullToZero(ui->txtLottoMinimoRiordino->Text())};
    // Totals and reorder levels go to the engine in one call. For any outcome other than Salvato
    // the form stays marked as changed, so the corrections can still be saved.
    if (contabile().salvaCorrezione(k, rigaMostrata(), r, token()) != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // The record now exists, so it can be deleted.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

// Asks first when there are unsaved changes; a refusal leaves everything as it is.
void frmContabileArticoli::pulisci()
{
    if (variato() && !ChiediPulizia(didascalia()))
        return;
    entraStatoChiave();
    // Emptying the two fields also resets the engine's deposit and lot, through their textChanged
    // handlers. The focus then starts from the deposit.
    ui->txtDeposito->clear();
    ui->txtLotto->clear();
    ui->txtDeposito->setFocus(Qt::OtherFocusReason);
}

void frmContabileArticoli::Stampa()
{
    frmStampaContabile d(window());
    d.exec();
}

bool frmContabileArticoli::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the lot confirms nothing.
    if (o == ui->txtLotto && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            avvisi().beep();
            // The key stops here with a beep; all other events go on to the base form.
            return true;
        }
    }
    return frmAnagraficaBase::eventFilter(o, e);
}
