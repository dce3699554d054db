/*
 * Runs the import and export of sales documents through the exchange ("frontiera") tables of a
 * database file the user names. The constructor binds field checks, lookups and options, then
 * fills the form in layers: fixed defaults, the values remembered from the last close, and company
 * defaults for what is still blank. Ok() checks the file and price list, takes a snapshot of the
 * form with opzioni(), asks for confirmation and drives a DocumentiVenditaImpExp engine, whose
 * result goes to mostraEsito(). The selected operation index governs both which fields are enabled
 * and which branch Ok() takes. Settings are written back when the window closes, not when an
 * operation runs.
 */
#include "documents/frmDocumentiVenditaImpExp.h"
#include "ui_frmDocumentiVenditaImpExp.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QToolBar>

namespace {

// Prefix of every setting this window stores, so "nomefile" is kept under "Imp/Exp documenti:
// nomefile". Reading and writing share it; changing it leaves the values already remembered
// unread.
const QString Chiave = QStringLiteral("Imp/Exp documenti: ");

QString leggi(const QString &nome, const QString &predefinito = {})
{
    return LeggiRiferimentoMemo(Sessione::corrente().database(), Chiave + nome, predefinito);
}

// The write result is dropped, so a setting that fails to save gives no message and does not hold
// up the closing of the window.
void scrivi(const QString &nome, const QString &valore)
{
    (void) ScriviRiferimentoMemo(Sessione::corrente().database(), Chiave + nome, valore);
}

// True for an empty text as well, which is why the callers handle the empty field themselves. A
// sign, a decimal separator or an inner space makes it false.
bool soloCifre(const QString &t)
{
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

frmDocumentiVenditaImpExp::frmDocumentiVenditaImpExp(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaImpExp>())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmDocumentiVenditaImpExp"),
                                 QStringLiteral("Import/Export documenti di vendita"),
                                 contenuto);
    DatabaseAzienda &db = Sessione::corrente().database();
    m_token = TokenFinestra(this, db);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("Ok"), "dialog-ok", QStyle::SP_DialogOkButton);
    // The check of the active field is handed over together with the action, because Ok() itself
    // tests only the file and the price list and relies on the field validations for the other
    // codes.
    collegaStrumento(
        this, ok, [this] { return m_campi->validaCampoAttivo(); }, [this] { Ok(); });
    registraStrumenti(this, {ok, aggiungiEsci(m_barra, this)});

    for (QLineEdit *e : {ui->txtNomeFile,
                         ui->txtSottoconto0,
                         ui->txtCodiceNazione,
                         ui->txtNumeroListino,
                         ui->txtCodiceIva,
                         ui->txtContropartita0,
                         ui->txtContropartita1})
        m_campi->aggiungi(e);
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData})
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtNumeroListino, [this] { return validaListino(); });
    m_campi->validazione(ui->txtCodiceNazione, [this] { return validaNazione(); });
    m_campi->validazione(ui->txtCodiceIva, [this] { return validaIva(); });
    m_campi->validazione(ui->txtSottoconto0, [this] { return validaSottoconto(); });
    m_campi->validazione(ui->txtDaData, [this] {
        if (!VerificaDataCampo(ui->txtDaData))
            return false;
        // A from-date proposes the end of its month as the to-date.
        const QDate d = ui->txtDaData->data();
        // Steps to the first of the month, on one month and back one day, so month lengths and
        // leap years need no table: 10/02/2024 gives 01/02, then 01/03, then 29/02/2024. A to-date
        // already typed is replaced; an empty from-date leaves it alone.
        if (d.isValid())
            ui->txtAData->setText(
                QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        return true;
    });
    m_campi->validazione(ui->txtAData, [this] { return VerificaDataCampo(ui->txtAData); });

    // A function rather than a stored value, so each lookup reads the company parameters at the
    // moment it is opened.
    const auto parametri = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtNumeroListino, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Listini(t, parametri());
    });
    CollegaF4(*m_campi, ui->txtCodiceNazione, [parametri](clsRicerca &r, const QString &t) {
        return r.F4Nazioni(t, parametri());
    });
    CollegaF4(*m_campi, ui->txtCodiceIva, [parametri](clsRicerca &r, const QString &t) {
        return r.F4CodIva(t, parametri());
    });
    // Account fields go through CercaConto instead of the clsRicerca object the other lookups use,
    // so that argument is left unnamed.
    for (QLineEdit *e : {ui->txtSottoconto0, ui->txtContropartita0, ui->txtContropartita1})
        CollegaF4(*m_campi, e, [](clsRicerca &, const QString &t) { return CercaConto(t); });

    for (QRadioButton *o :
         {ui->optTipoOperazione0, ui->optTipoOperazione1, ui->optTipoOperazione2, ui->optTipoOperazione3})
        connect(o, &QRadioButton::toggled, this, [this](bool si) {
            // Switching option fires toggled on two buttons, the one released and the one chosen;
            // reacting only to the chosen one updates the fields once.
            if (si)
                optTipoOperazione_Click();
        });
    connect(ui->cmdDBCorrente, &QPushButton::clicked, this, [this] {
        ui->txtNomeFile->setText(PercorsoDbCorrente(Sessione::corrente().database()));
    });
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, [this] {
        // Preselects the second filter of the list below. The text must match that entry exactly
        // for the dialog to pick it.
        QString filtro = QStringLiteral("Archivi Corvella (*.mdb *.MDB)");
        const QString f = QFileDialog::getOpenFileName(this,
                                                       windowTitle(),
                                                       ui->txtNomeFile->text(),
                                                       QStringLiteral(
                                                           "Tutti Files (*);;Archivi Corvella (*.mdb *.MDB)"),
                                                       &filtro);
        // A cancelled dialog returns an empty name, and the path already in the field is kept.
        if (!f.isEmpty())
            ui->txtNomeFile->setText(f);
    });

    // These defaults must come before CaricaImpostazioni(), which leaves the option buttons
    // untouched when the stored value is not one it recognises.
    ui->optTipoOperazione0->setChecked(true);
    ui->optTipoDocumento1->setChecked(true);
    ui->chkSovrascriviDataScadenzaLotti->setChecked(true);
    CaricaImpostazioni();
    DefaultAziendaImpExp d;
    (void) LeggiDefaultAzienda(db, d);
    // Company defaults fill only what the remembered settings left blank, so a user's own choice
    // wins. Setting the text from code does not show the description, hence the explicit
    // validation call after each one. The price list has no such default and stays blank until
    // typed or looked up, and Ok() insists on it.
    if (ui->txtCodiceNazione->text().trimmed().isEmpty()) {
        ui->txtCodiceNazione->setText(d.codiceNazione.trimmed());
        (void) validaNazione();
    }
    if (ui->txtSottoconto0->text().trimmed().isEmpty()) {
        ui->txtSottoconto0->setText(d.sottocontoClienti.trimmed());
        (void) validaSottoconto();
    }
    if (ui->txtCodiceIva->text().trimmed().isEmpty()) {
        ui->txtCodiceIva->setText(d.codiceIva.trimmed());
        (void) validaIva();
    }
    MessaggioBarraStato(QStringLiteral("Pronto"));
    // Deferred to the next turn of the event loop, after the constructor has returned. With the
    // window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
}

// Defaulted here and not inline because deleting the Ui object needs its complete type, which the
// generated ui header provides in this source.
frmDocumentiVenditaImpExp::~frmDocumentiVenditaImpExp() = default;

QAction *frmDocumentiVenditaImpExp::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// The index is the position in the list: 0 import, 1 export, 2 clear the exchange tables, 3 clear
// and then export. Ok(), the field enabling and the saved setting all depend on this order. With
// no button checked it answers 0, import.
int frmDocumentiVenditaImpExp::operazione() const
{
    const QList<QRadioButton *> o{ui->optTipoOperazione0,
                                  ui->optTipoOperazione1,
                                  ui->optTipoOperazione2,
                                  ui->optTipoOperazione3};
    for (int i = 0; i < o.size(); ++i)
        if (o.at(i)->isChecked())
            return i;
    return 0;
}

// Type 1 is the fallback: it is returned both when its own button is checked and when none is.
int frmDocumentiVenditaImpExp::tipoDocumento() const
{
    return ui->optTipoDocumento0->isChecked() ? 0 : ui->optTipoDocumento2->isChecked() ? 2 : 1;
}

// Import enables its two check boxes, the exporting operations 1 and 3 enable the date range and
// the web password box, and the clear-only operation 2 disables both groups. Disabled fields keep
// their values, and opzioni() still reads them.
void frmDocumentiVenditaImpExp::optTipoOperazione_Click()
{
    const int o = operazione();
    const bool import = o == 0;
    const bool date = o == 1 || o == 3;
    ui->chkSovrascriviDataScadenzaLotti->setEnabled(import);
    ui->chkImportaContrassegnati->setEnabled(import);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDaData, ui->txtAData, ui->lblDaData, ui->lblAData})
        w->setEnabled(date);
    ui->chkIncludiPasswordWeb->setEnabled(date);
}

void frmDocumentiVenditaImpExp::CaricaImpostazioni()
{
    ui->txtNomeFile->setText(leggi(QStringLiteral("nomefile")));
    const QString o = leggi(QStringLiteral("tipo operazione"), QStringLiteral("0")).trimmed();
    // A stored value other than 0, 1 or 3 has no branch and keeps the button already checked,
    // which on opening is import.
    if (o == QLatin1String("0"))
        ui->optTipoOperazione0->setChecked(true);
    else if (o == QLatin1String("1"))
        ui->optTipoOperazione1->setChecked(true);
    else if (o == QLatin1String("3"))
        ui->optTipoOperazione3->setChecked(true);
    // Called explicitly because toggled fires only on a change: with a remembered "0" the import
    // button is already checked, no signal comes, and the enabled fields would not be set from
    // here.
    optTipoOperazione_Click();
    const QString t = leggi(QStringLiteral("tipo documento"), QStringLiteral("1")).trimmed();
    if (t == QLatin1String("0"))
        ui->optTipoDocumento0->setChecked(true);
    else if (t == QLatin1String("1"))
        ui->optTipoDocumento1->setChecked(true);
    // Anything but "0" checks the box, so the "1" passed as default turns overwriting on when
    // nothing is stored.
    ui->chkSovrascriviDataScadenzaLotti->setChecked(
        leggi(QStringLiteral("sovrascrivi scadenze lotti"), QStringLiteral("1")).trimmed() != QLatin1String("0"));
    ui->txtCodiceNazione->setText(leggi(QStringLiteral("codice nazione")));
    ui->txtSottoconto0->setText(leggi(QStringLiteral("sottoconto clienti")));
    ui->txtNumeroListino->setText(leggi(QStringLiteral("numero listino")));
    ui->txtCodiceIva->setText(leggi(QStringLiteral("codice IVA")));
    ui->txtContropartita0->setText(leggi(QStringLiteral("contropartita costo")));
    ui->txtContropartita1->setText(leggi(QStringLiteral("contropartita ricavo")));
    // Remembered values are shown with their descriptions, without a message on opening.
    if (!ui->txtCodiceNazione->text().trimmed().isEmpty())
        ui->txtDescrizioneNazione->setText(
            GetDescrizioneNazione(Sessione::corrente().database(), ui->txtCodiceNazione->text().trimmed()));
    if (!ui->txtNumeroListino->text().trimmed().isEmpty())
        ui->txtDescrizioneListino->setText(
            GetDescrizioneListino(Sessione::corrente().database(), ui->txtNumeroListino->text().trimmed()));
    if (!ui->txtCodiceIva->text().trimmed().isEmpty()) {
        QString c = ui->txtCodiceIva->text().trimmed();
        ui->txtDescrizioneIva->setText(GetDescrizioneIva(Sessione::corrente().database(), c));
    }
    if (!ui->txtSottoconto0->text().trimmed().isEmpty())
        ui->txtDesSottoconto0->setText(
            GetDescrizioneConto(Sessione::corrente().database(), ui->txtSottoconto0->text().trimmed()));
}

// The counterpart of CaricaImpostazioni(), with the same setting names; a name changed in one must
// change in the other. The dates, the web password, the flagged-documents box and the inventory
// and item card boxes are not remembered.
void frmDocumentiVenditaImpExp::SalvaImpostazioni()
{
    const int o = operazione();
    scrivi(QStringLiteral("nomefile"), ui->txtNomeFile->text());
    // The clear-only operation 2 is stored as "1", so the window does not reopen with the deletion
    // of the tables selected. Operation 3 is remembered as it is.
    scrivi(QStringLiteral("tipo operazione"),
           o == 0   ? QStringLiteral("0")
           : o == 3 ? QStringLiteral("3")
                    : QStringLiteral("1"));
    // Two values are stored: "0" for the first type and "1" for either of the others, so a choice
    // of type 2 reopens as type 1.
    scrivi(QStringLiteral("tipo documento"),
           ui->optTipoDocumento0->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    scrivi(QStringLiteral("sovrascrivi scadenze lotti"),
           ui->chkSovrascriviDataScadenzaLotti->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    scrivi(QStringLiteral("codice nazione"), ui->txtCodiceNazione->text());
    scrivi(QStringLiteral("sottoconto clienti"), ui->txtSottoconto0->text());
    scrivi(QStringLiteral("numero listino"), ui->txtNumeroListino->text());
    scrivi(QStringLiteral("codice IVA"), ui->txtCodiceIva->text());
    scrivi(QStringLiteral("contropartita costo"), ui->txtContropartita0->text());
    scrivi(QStringLiteral("contropartita ricavo"), ui->txtContropartita1->text());
}

void frmDocumentiVenditaImpExp::closeEvent(QCloseEvent *e)
{
    // The flag is raised before writing, so a further close event on the same window does not
    // store the settings again.
    if (!m_salvate) {
        m_salvate = true;
        SalvaImpostazioni();
    }
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

// Gives the beep and message of a refused code and selects the text for retyping. It does not
// block anything itself: the caller must still return false. An empty title means the window's
// own.
void frmDocumentiVenditaImpExp::rifiuta(QLineEdit *campo, const QString &testo, const QString &titolo)
{
    avvisi().beep();
    avvisi().messaggio(testo, titolo.isEmpty() ? windowTitle() : titolo, Avvisi::Icona::Avviso);
    campo->selectAll();
}

// Normalises the code before looking it up and returns false to refuse the field. While a lookup
// is in progress it accepts the field untouched. An empty field is valid here, although Ok() will
// not run without a price list. A text with other characters than digits is refused with no
// message.
bool frmDocumentiVenditaImpExp::validaListino()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QString t = ui->txtNumeroListino->text().trimmed();
    if (!t.isEmpty() && !soloCifre(t))
        return false;
    if (t.isEmpty()) {
        ui->txtDescrizioneListino->clear();
        return true;
    }
    // Codes are compared in their zero-filled form, so "5" becomes "05" in the field and in the
    // search. Longer texts are not cut: "100" stays "100".
    t = t.rightJustified(2, QLatin1Char('0'));
    ui->txtNumeroListino->setText(t);
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!EsisteListino(db, t)) {
        // Cleared before the message, so the description of the previous code does not stay beside
        // the one refused.
        ui->txtDescrizioneListino->clear();
        rifiuta(ui->txtNumeroListino, QStringLiteral("Codice listino non in archivio."));
        return false;
    }
    ui->txtDescrizioneListino->setText(GetDescrizioneListino(db, t));
    return true;
}

// The code is put in upper case and written back even when it is then refused. There is no
// separate existence test: an empty description counts as a code not on file.
bool frmDocumentiVenditaImpExp::validaNazione()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtCodiceNazione->text().trimmed().toUpper();
    ui->txtCodiceNazione->setText(t);
    if (t.isEmpty()) {
        ui->txtDescrizioneNazione->clear();
        return true;
    }
    const QString d = GetDescrizioneNazione(Sessione::corrente().database(), t);
    if (d.isEmpty()) {
        ui->txtDescrizioneNazione->clear();
        rifiuta(ui->txtCodiceNazione,
                QStringLiteral("Codice nazione non in archivio."),
                windowTitle() + QStringLiteral(" - Codice nazione"));
        return false;
    }
    ui->txtDescrizioneNazione->setText(d);
    return true;
}

// Follows the same path as validaListino(), with codes filled to three digits: "4" becomes "004"
// before the existence test, and the description is read with that form.
bool frmDocumentiVenditaImpExp::validaIva()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QString t = ui->txtCodiceIva->text().trimmed();
    if (!t.isEmpty() && !soloCifre(t))
        return false;
    if (t.isEmpty()) {
        ui->txtDescrizioneIva->clear();
        return true;
    }
    t = t.rightJustified(3, QLatin1Char('0'));
    ui->txtCodiceIva->setText(t);
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!EsisteCodiceIva(db, t)) {
        ui->txtDescrizioneIva->clear();
        rifiuta(ui->txtCodiceIva, QStringLiteral("Codice Iva inesistente."));
        return false;
    }
    ui->txtDescrizioneIva->setText(GetDescrizioneIva(db, t));
    return true;
}

// Here the refusal comes from GetDescrizioneConto through its annulla flag and not from an empty
// description. The returned text is shown in either case, and on refusal this method only selects
// the field and adds no message of its own.
bool frmDocumentiVenditaImpExp::validaSottoconto()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtSottoconto0->text().trimmed();
    if (t.isEmpty()) {
        ui->txtDesSottoconto0->clear();
        return true;
    }
    bool annulla = false;
    const QString d = GetDescrizioneConto(Sessione::corrente().database(), t, &annulla);
    ui->txtDesSottoconto0->setText(d);
    if (annulla) {
        ui->txtSottoconto0->selectAll();
        return false;
    }
    return true;
}

// Copies the form into a plain structure, so the engine works from values fixed at the start of
// Ok(). The path is trimmed as in the checks of Ok(), while the codes are passed as the fields
// hold them, already normalised where a validation ran.
OpzioniImpExp frmDocumentiVenditaImpExp::opzioni() const
{
    OpzioniImpExp o;
    o.percorso = ui->txtNomeFile->text().trimmed();
    o.tipo = TipoScambioDaIndice(tipoDocumento());
    o.daData = ui->txtDaData->data();
    o.aData = ui->txtAData->data();
    o.includiPasswordWeb = ui->chkIncludiPasswordWeb->isChecked();
    o.importaContrassegnati = ui->chkImportaContrassegnati->isChecked();
    o.sovrascriviScadenzeLotti = ui->chkSovrascriviDataScadenzaLotti->isChecked();
    o.sottoconto = ui->txtSottoconto0->text();
    o.codiceNazione = ui->txtCodiceNazione->text();
    o.numeroListino = ui->txtNumeroListino->text();
    o.contropartitaCosto = ui->txtContropartita0->text();
    o.contropartitaRicavo = ui->txtContropartita1->text();
    o.suInventario = ui->chkInventario->isChecked();
    o.suSchedeArticoli = ui->chkSuSchede->isChecked();
    o.token = m_token;
    // The callback holds the label itself, so these options must not outlive the window; Ok() uses
    // them only as a local.
    QLabel *stato = ui->stbStato;
    o.progresso = [stato](const QString &t) {
        stato->setText(t);
        // Import and export run inside the click, with control not back in the event loop, so a
        // plain setText would show only at the end. repaint() draws each progress text at once.
        stato->repaint();
    };
    return o;
}

// Skipped documents take precedence: their count is shown, then the log, and the method returns
// without the count of those processed. With nothing skipped it reports the number handled, or
// that there was none. The import flag only chooses the wording and, for imports, adds the first
// number created.
void frmDocumentiVenditaImpExp::mostraEsito(bool import, const EsitoImpExp &e)
{
    if (e.saltati > 0) {
        avvisi().messaggio(QStringLiteral("Riscontrati n. ") + QString::number(e.saltati)
                               + (import ? QStringLiteral(" documenti che non è stato possibile importare perchè "
                                                          "erano già esistenti.")
                                         : QStringLiteral(" documenti che non è stato possibile esportare perchè "
                                                          "erano già esistenti.")),
                           QStringLiteral("ATTENZIONE"),
                           Avvisi::Icona::Critico);
        // The log gives the detail behind the count just shown. If it cannot be opened or holds
        // only blanks, the count message stands alone.
        QFile f(PercorsoLogImpExp());
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QString testo = QString::fromUtf8(f.readAll()).trimmed();
            if (!testo.isEmpty())
                avvisi().messaggio(testo,
                                   QStringLiteral("Sono stati riscontrati i seguenti errori"),
                                   Avvisi::Icona::Nessuna);
        }
        return;
    }
    if (import && e.elaborati > 0) {
        // The series is appended only when it is not blank: number 12 with series A reads "12/A",
        // without a series just "12".
        avvisi().messaggio(QStringLiteral("Importati n. ") + QString::number(e.elaborati)
                               + QStringLiteral(" documenti, il primo documento creato è il numero ") + e.primoNumero
                               + (e.primaSerie.trimmed().isEmpty() ? QString()
                                                                   : QStringLiteral("/") + e.primaSerie.trimmed()),
                           windowTitle(),
                           Avvisi::Icona::Informazione);
    } else if (!import && e.elaborati > 0) {
        avvisi().messaggio(QStringLiteral("Esportati n. ") + QString::number(e.elaborati)
                               + QStringLiteral(" documenti nelle tabelle frontiera 'ImpExp Documenti Testate' e "
                                                "'ImpExp Documenti Righe'."),
                           windowTitle(),
                           Avvisi::Icona::Informazione);
    } else {
        avvisi().messaggio(import ? QStringLiteral("Nessun documento importato.")
                                  : QStringLiteral("Nessun documento esportato."),
                           windowTitle(),
                           Avvisi::Icona::Informazione);
    }
}

// The preconditions are tested from the cheapest up, each failure putting the focus on the field
// to correct and leaving before anything is touched. They apply to all four operations, so even
// clearing the tables asks for a price list.
void frmDocumentiVenditaImpExp::Ok()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString percorso = ui->txtNomeFile->text().trimmed();
    if (percorso.isEmpty()) {
        avvisi().messaggio(QStringLiteral("Indicare il file da cui importare i dati."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
        ui->txtNomeFile->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Must follow the test for an empty path, so that a missing name and an unreachable file get
    // their own messages.
    if (!EsisteDatabaseScambio(db, percorso)) {
        avvisi().messaggio(QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
        ui->txtNomeFile->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui->txtNumeroListino->text().trimmed().isEmpty()) {
        avvisi()
            .messaggio(QStringLiteral(
                           "Indicare il numero di listino standard, da associare ai clienti e ai documenti generati."),
                       windowTitle(),
                       Avvisi::Icona::Avviso);
        ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
        return;
    }
    // No is passed as the default answer, since some of these operations delete the contents of
    // the tables; only an explicit Yes goes on.
    const auto conferma = [this](const QString &testo) {
        return avvisi().domanda(testo + QStringLiteral("\nSi desidera proseguire?"),
                                windowTitle(),
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::No)
               == Avvisi::Risposta::Si;
    };
    // The engine and the options live for this call only. The lambdas below capture them by
    // reference, so they must be run before Ok() returns and never stored or deferred.
    DocumentiVenditaImpExp motore(db);
    const OpzioniImpExp o = opzioni();
    // The wait cursor is switched off before the outcome message, so the user does not answer a
    // dialog under it. The other operations keep the same order.
    const auto azzera = [this, &motore, &percorso] {
        avvisi().cursoreAttesa(true);
        const bool ok = motore.Esegui_Azzeramento(percorso);
        avvisi().cursoreAttesa(false);
        if (ok)
            avvisi().messaggio(QStringLiteral("Azzeramento delle tabelle frontiera eseguito correttamente."),
                               windowTitle(),
                               Avvisi::Icona::Informazione);
        else
            avvisi().messaggio(QStringLiteral("Azzeramento delle tabelle frontiera non eseguito."),
                               windowTitle(),
                               Avvisi::Icona::Avviso);
    };
    const auto esporta = [this, &motore, &o] {
        EsitoImpExp e;
        avvisi().cursoreAttesa(true);
        (void) motore.Esegui_Export(o, e);
        avvisi().cursoreAttesa(false);
        // Removes the last progress text, which would otherwise stay in the status label after the
        // work has ended.
        ui->stbStato->clear();
        mostraEsito(false, e);
    };
    switch (operazione()) {
    case 0: {
        if (!conferma(QStringLiteral("Attenzione verrà eseguito l'import dalle tabelle frontiera.")))
            return;
        EsitoImpExp e;
        avvisi().cursoreAttesa(true);
        const bool ok = motore.Esegui_Import(o, e);
        avvisi().cursoreAttesa(false);
        ui->stbStato->clear();
        // A failed import ends with the plain message: the counts in the result are not shown, and
        // neither is the log.
        if (!ok) {
            avvisi().messaggio(QStringLiteral("Nessun documento importato."),
                               windowTitle(),
                               Avvisi::Icona::Informazione);
            return;
        }
        mostraEsito(true, e);
        return;
    }
    case 1:
        if (!conferma(QStringLiteral("Attenzione verrà eseguito l'export dei documenti selezionati nelle tabelle "
                                     "frontiera.")))
            return;
        esporta();
        return;
    case 2:
        if (!conferma(QStringLiteral("Attenzione proseguendo con l'operazione verrà eseguita la cancellazione di tutto "
                                     "il contenuto delle tabelle frontiera.")))
            return;
        azzera();
        return;
    // Reached only for operation 3, because operazione() returns nothing outside 0 to 3. A single
    // confirmation covers both the deletion and the export.
    default:
        if (!conferma(QStringLiteral("Attenzione proseguendo con l'operazione verrà eseguita la cancellazione del "
                                     "contenuto delle tabelle frontiera e l'esportazione dei documenti selezionati.")))
            return;
        // The order matters: clearing after the export would delete the rows just written.
        azzera();
        esporta();
        return;
    }
}
