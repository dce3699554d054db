/*
 * Drives the window where one stock movement at a time is entered, changed, browsed or deleted. It
 * has two states, held in the form's tag: key entry, where a number is chosen, and data, reached
 * when focus enters the registration date and Localizza_Record loads that number into m_mov.
 * Header fields are tied to the movement by the binder m_legame, while a row is composed in a
 * strip of fields, checked by verificaRiga and put into m_mov->righe(), which the grid shows
 * through m_modello. Those rows stay in memory until Salva_Record. Leaving, saving or deleting
 * ends in tornaAllaChiave or in loading another number, and m_modificato decides whether the user
 * is asked first.
 */
#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/FinestraRighe.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/Avvisi.h"
#include "core/ImportiControllati.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScrittureRapide.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/LottiMagazzino.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/SerieDocumenti.h"
#include "warehouse/ModelloRigheMovimento.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/ScadenzeMovimento.h"
#include "warehouse/frmMovimentiArticolo.h"
#include "warehouse/frmMovimentiMagazzinoCollegati.h"
#include "warehouse/ui/FinestraScadenzeMovimento.h"
#include "warehouse/ui/CampoLotto.h"
#include "warehouse/ui/EtichetteMovimento.h"
#include "warehouse/ui/FinestraImportFattureXML.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

const QString Titolo = QStringLiteral("Movimenti di magazzino");

// validaPercentuale and mostraRiga both format through here, so a discount looks the same whether
// it was typed or loaded.
QString percentuale(double v)
{
    return FormattaNumero(v);
}

// Zero stands for "no number", so the field is left blank instead of showing it: 0 gives an empty
// text, 125 gives "125".
QString numeroOVuoto(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// Tells a text-only row, code "-D", from a row that moves goods. Blanks around the code and its
// case do not matter, so " -d" counts too. Where this is true the callers force quantity, price,
// discounts and value to zero and turn their fields off.
bool descrittiva(const QString &codice)
{
    return codice.trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The steps depend on each other: setupUi creates the fields, preparaFinestraMdi returns the
// toolbar that creaStrumenti fills, and the model keeps working on *m_mov, which must exist first.
// Settings are not read here but in apertura, at the first show.
frmMovimentiMagazzino::frmMovimentiMagazzino(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmMovimentiMagazzino>())
    , m_db(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmMovimentiMagazzino"), Titolo, contenuto);
    m_mov = std::make_unique<MovimentoMagazzino>(m_db, TokenFinestra(this, m_db));
    m_modello = new ModelloRigheMovimento(*m_mov, this);
    creaStrumenti();
    preparaCampi();
    // The timer is only prepared here and not started; once running it calls tmrVenditaBanco_Timer
    // every 100 ms until it is stopped.
    m_tmrVenditaBanco = new QTimer(this);
    m_tmrVenditaBanco->setObjectName(QStringLiteral("tmrVenditaBanco"));
    m_tmrVenditaBanco->setInterval(100);
    connect(m_tmrVenditaBanco, &QTimer::timeout, this, [this] { tmrVenditaBanco_Timer(); });
}

// Defined where ui_frmMovimentiMagazzino.h is included, because a unique_ptr can delete the form
// only where its type is complete.
frmMovimentiMagazzino::~frmMovimentiMagazzino() = default;

// The names are those given in creaStrumenti. Callers use the returned action at once, without a
// test for null, so a tool renamed in the table must be renamed in strumentiChiave, strumentiDati
// and vaiA as well.
QAction *frmMovimentiMagazzino::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QTableView *frmMovimentiMagazzino::griglia() const
{
    return ui->vsMovimenti;
}

// The state lives in the form's tag and not in a member. Clearing the tag with impostaTag(this,
// QString()) is therefore enough to be in key entry again, which ApriMovimento relies on to force
// a new load.
bool frmMovimentiMagazzino::inStatoDati() const
{
    return StatoForm::tag(this) == StatoForm::Dati;
}

void frmMovimentiMagazzino::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

void frmMovimentiMagazzino::mostra(QLineEdit *campo, const QString &testo)
{
    campo->setText(testo);
}

// A BoxNumerico is read through its own Text(), another line edit through text(). Any other
// widget, or null, gives an empty text.
QString frmMovimentiMagazzino::testoCampo(QWidget *campo)
{
    if (auto *b = qobject_cast<BoxNumerico *>(campo))
        return b->Text();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        return e->text();
    return {};
}

// An operand of the row value left as it was entered: the value is not computed again.
bool frmMovimentiMagazzino::variato(QWidget *campo) const
{
    // A field whose text was not noted since the last mostraRiga counts as unchanged, since
    // mostraRiga empties this map for each row it shows.
    if (!m_testoEntrata.contains(campo))
        return false;
    // Values are compared as numbers, so rewriting the same amount in another form is no change.
    // The VAT code is compared as text too: "4" and "04" are the same number but two different
    // codes.
    return MyCdbl(m_testoEntrata.value(campo)) != MyCdbl(testoCampo(campo))
           || (campo == ui->txtCodiceIva && m_testoEntrata.value(campo) != testoCampo(campo));
}

void frmMovimentiMagazzino::segnaModificato()
{
    m_modificato = true;
}

void frmMovimentiMagazzino::creaStrumenti()
{
    struct Def
    {
        const char *nome;
        const char *testo;
        const char *icona;
        QStyle::StandardPixmap riserva;
        void (frmMovimentiMagazzino::*f)();
        // Tells whether the active field must pass ValidateControls before the command runs.
        // Pulisci and Ripristina drop what was typed, so they leave it false and a wrong value in
        // a field cannot block them.
        bool valida;
    };
    const Def def[] = {
        {"mnuPrecedente", "Precedente", "go-previous", QStyle::SP_ArrowLeft, &frmMovimentiMagazzino::Precedente, true},
        {"mnuSuccessivo", "Successivo", "go-next", QStyle::SP_ArrowRight, &frmMovimentiMagazzino::Successivo, true},
        {"mnuOk", "Ok", "document-save", QStyle::SP_DialogSaveButton, &frmMovimentiMagazzino::Ok, true},
        {"mnuPulisci", "Pulisci", "edit-clear", QStyle::SP_DialogResetButton, &frmMovimentiMagazzino::Pulisci, false},
        {"mnuCancella", "Cancella", "edit-delete", QStyle::SP_TrashIcon, &frmMovimentiMagazzino::Cancella, true},
        {"mnuRipristina", "Ripristina", "edit-undo", QStyle::SP_BrowserReload, &frmMovimentiMagazzino::Ripristina, false},
        {"mnuMovimenti",
         "Movimenti",
         "edit-find",
         QStyle::SP_FileDialogContentsView,
         &frmMovimentiMagazzino::CercaMovimento,
         true},
        // Received e-invoices imported into a movement.
        {"mnuImportFattureXML",
         "Importa fatture XML",
         "document-import",
         QStyle::SP_DialogOpenButton,
         &frmMovimentiMagazzino::ImportaFattureXML,
         false},
        // The barcode terminal and the suppliers' delivery files.
        {"mnuBarcode",
         "Barcode",
         "scanner",
         QStyle::SP_DriveHDIcon,
         &frmMovimentiMagazzino::ScaricaTerminaleBarcode,
         true},
        {"mnuImportTxtEdif",
         "Import Edif",
         "document-import",
         QStyle::SP_DialogOpenButton,
         &frmMovimentiMagazzino::ImportaTxtEdif,
         true},
        {"mnuImportTxtSonepar",
         "Import Sonepar",
         "document-import",
         QStyle::SP_DialogOpenButton,
         &frmMovimentiMagazzino::ImportaTxtSonepar,
         true},
        // The counter sale: a new sale from the workstation's defaults, its receipt.
        {"mnuVenditaBanco",
         "Vendita al banco",
         "view-refresh",
         QStyle::SP_FileDialogNewFolder,
         &frmMovimentiMagazzino::VenditaBanco,
         false},
        {"mnuScontrino",
         "Scontrino",
         "document-print",
         QStyle::SP_DialogApplyButton,
         &frmMovimentiMagazzino::TrasmettiScontrino,
         true},
        // Rows copied from a spreadsheet.
        {"imgImportExcel",
         "Excel",
         "edit-paste",
         QStyle::SP_FileDialogListView,
         &frmMovimentiMagazzino::ImportaDaExcel,
         true},
    };
    QList<QAction *> tutti;
    for (const Def &d : def) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.testo), d.icona, d.riserva);
        tutti << a;
        // The member pointer is copied out of the table because the lambda runs long after the
        // local array def has gone.
        const auto f = d.f;
        std::function<bool()> valida;
        if (d.valida)
            valida = [this] { return ValidateControls(); };
        collegaStrumento(this, a, valida, [this, f] { (this->*f)(); });
    }
    // The labels of the movement's rows.
    QAction *etichette = aggiungiStrumento(m_barra,
                                           "mnuDatiEtichette",
                                           QStringLiteral("Etichette"),
                                           "document-print-preview",
                                           QStyle::SP_FileDialogDetailedView);
    collegaStrumento(
        this,
        etichette,
        [this] { return ValidateControls(); },
        [this] {
            // The label window is reached through a hook that may not be set. It is tested before
            // being called, and without it the command just beeps.
            if (EtichetteMovimento())
                EtichetteMovimento()(*this);
            else
                avvisi().beep();
        });
    tutti << etichette;
    tutti << aggiungiEsci(m_barra, this);
    registraStrumenti(this, tutti);
    // Both supplier imports stay hidden unless their setting is exactly "1". This is read once,
    // while the window is built; strumentiDati later enables the tools but does not make them
    // visible.
    strumento(QStringLiteral("mnuImportTxtEdif"))
        ->setVisible(LeggiRiferimento(m_db, QStringLiteral("Movimenti Magazzino: Abilita import edif")).trimmed()
                     == QLatin1String("1"));
    strumento(QStringLiteral("mnuImportTxtSonepar"))
        ->setVisible(LeggiRiferimento(m_db, QStringLiteral("Movimenti Magazzino: Abilita import sonepar")).trimmed()
                     == QLatin1String("1"));
}

// Connects each input with its behaviour on focus, validation, exit and keys. The handlers are
// only stored here and run later, so they read m_causale, m_predefiniti and the fields as they
// stand at that moment.
void frmMovimentiMagazzino::preparaCampi()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // General registration of the inputs by their class. The calls after the loop name some of the
    // same fields again to give them a filter or another look, so the loop has to come first.
    for (QWidget *w : controlliForm(this)) {
        if (qobject_cast<BoxNumerico *>(w) || qobject_cast<TextBoxDate *>(w))
            m_campi->aggiungi(w, A::Proprio);
        else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w))
            m_campi->aggiungi(w, A::Campo);
    }
    for (QLineEdit *n : {ui->txtNumReg, ui->txtNumeroDocumento, ui->txtNumRegColl})
        m_campi->aggiungi(n, A::Campo, F::SoloNumeri);
    for (QLineEdit *c : {ui->txtCodiceCausale, ui->txtCodiceCliente, ui->txtCodValuta, ui->txtNumeroListino})
        m_campi->aggiungi(c, A::SalvaValore, F::SoloNumeri);
    // Letters in the clerk's code start its lookup from them.
    m_campi->aggiungi(ui->txtCodCommesso, A::SalvaValore);
    m_campi->aggiungi(ui->txtDeposito, A::SalvaValore, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceIva, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceArticolo, A::SalvaValore);
    for (QLineEdit *p :
         {ui->txt1Sconto, ui->txt2Sconto, ui->txtScontoCliente, ui->txtScontoCliente2, ui->txtScontoPagamento})
        m_campi->aggiungi(p, A::Decimali2);

    // Key fields.
    m_campi->alFocus(ui->txtNumReg, [this] { txtNumReg_GotFocus(); });
    m_campi->alFocus(ui->txtDataRegistrazione, [this] { txtDataRegistrazione_GotFocus(); });

    // Header.
    m_campi->alFocus(ui->txtCodiceCausale, [this] {
        if (!inStatoDati())
            StatoDati(this, QStringLiteral("txtNumReg"), QStringLiteral("txtCodiceCausale"));
        // The reason's parameters are read again at each entry, so that the enabled fields and the
        // lookups agree with the code now shown.
        Setta_Operatività();
        stato(QStringLiteral(" Codice della causale di magazzino del movimento - (Premere F4 per la lista dei "
                             "codici) (Premere F3 per inserire una nuova causale)"));
    });
    m_campi->alFocus(ui->txtDeposito, [this] {
        // An empty deposit proposes the reason's, else the company's.
        if (ui->txtDeposito->text().trimmed().isEmpty()) {
            const QString proposto = !m_causale.deposito.isEmpty() ? m_causale.deposito : m_predefiniti.deposito;
            if (!proposto.isEmpty())
                m_legame->imposta(QStringLiteral("txtDeposito"), proposto);
        }
        stato(QStringLiteral(" Digitare il deposito proposto."));
    });
    m_campi->alFocus(ui->txtSerie, [this] {
        // A series already typed is kept. The reason's proposal can be a mask, which is expanded
        // with the document date before it is shown.
        if (ui->txtSerie->text().trimmed().isEmpty() && !m_causale.serieProposta.isEmpty())
            m_legame->imposta(QStringLiteral("txtSerie"),
                              EspandiMascheraNumero(m_causale.serieProposta, ui->txtDataDocumento->Text()));
        stato(QStringLiteral(" Digitare la serie del documento"));
    });
    // The caption of the box is its sign: "+" when off, "-" when on, with lblStorno shown beside
    // it. The signal comes only when the state changes, so apertura hides lblStorno itself for the
    // starting state.
    connect(ui->chkStorno, &QCheckBox::toggled, this, [this](bool s) {
        ui->chkStorno->setText(s ? QStringLiteral("-") : QStringLiteral("+"));
        ui->lblStorno->setVisible(s);
    });

    // The row being composed.
    m_campi->alFocus(ui->txtCodiceArticolo, [this] {
        // Remembered so that txtCodiceArticolo_Validate can tell a code that was merely passed
        // through from a new one, and make no new proposal for the former.
        m_codiceEntrata = ui->txtCodiceArticolo->text().trimmed();
        nascondiListaUnita();
        stato(QStringLiteral(" CAMPO OBBLIGATORIO: Codice articolo da movimentare - (Premere F4 per la lista dei "
                             "codici) (Premere F3 per inserire un nuovo articolo)"));
    });
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return txtCodiceArticolo_Validate(); });
    m_campi->alFocus(ui->txtQuantità, [this] {
        // The text at entry is what variato compares with on exit. Without it, leaving the field
        // would look like no change and the value would not follow the quantity.
        m_testoEntrata.insert(ui->txtQuantità, testoCampo(ui->txtQuantità));
        stato(QStringLiteral(" Inserire la quantità movimentata"));
    });
    // The contract is looked up with the new quantity, so it runs again when the quantity has
    // changed, in data state and with an item in the strip. A contract found replaces the price
    // and both discounts in the fields, even those typed by hand. AggiornaValore comes last
    // because it reads these fields.
    m_campi->allUscita(ui->txtQuantità, [this] {
        if (!inStatoDati() || ui->txtCodiceArticolo->text().trimmed().isEmpty() || !variato(ui->txtQuantità))
            return;
        const double q = MyCdbl(ui->txtQuantità->Text());
        if (const auto c = ContrattoRigaMovimento(m_db,
                                                  contesto(),
                                                  ui->txtCodiceArticolo->text(),
                                                  q,
                                                  ui->txtDataRegistrazione->data())) {
            // The notice lists the discounts as first+second and leaves out a second one of zero:
            // discounts of 10 and 5 are joined by a plus sign, 10 and 0 show the 10 alone.
            const QString valuta = m_mov->testata().codiceValuta;
            ui->lblAvvisi->setText(QStringLiteral(" Applicato contratto: ") + c->codice + QStringLiteral(" - Prezzo: ")
                                   + FormattaImporto(c->prezzo, valuta, true) + QStringLiteral(" - Sconti: ")
                                   + FormattaNumero(c->sconto1)
                                   + (c->sconto2 != 0 ? QStringLiteral("+") + FormattaNumero(c->sconto2) : QString()));
            avvisoContratto();
            ui->txtPrezzoUnitario->setText(FormattaImporto(c->prezzo, valuta, true));
            ui->txt1Sconto->setText(FormattaNumero(c->sconto1));
            ui->txt2Sconto->setText(FormattaNumero(c->sconto2));
        }
        AggiornaValore();
    });
    m_campi->alFocus(ui->txtPrezzoUnitario, [this] {
        m_testoEntrata.insert(ui->txtPrezzoUnitario, testoCampo(ui->txtPrezzoUnitario));
        stato(QStringLiteral(" Prezzo unitario articoli del movimento (F4=Lista, F5=Inserimento nuovo prezzo di "
                             "listino)"));
    });
    // Passing through the price without changing it must not recalculate, or the stored value of a
    // row taken back from the grid would be replaced.
    m_campi->allUscita(ui->txtPrezzoUnitario, [this] {
        if (variato(ui->txtPrezzoUnitario))
            AggiornaValore();
    });
    m_campi->validazione(ui->txt1Sconto, [this] { return validaScontoRiga(ui->txt1Sconto); });
    m_campi->validazione(ui->txt2Sconto, [this] { return validaScontoRiga(ui->txt2Sconto); });
    m_campi->alFocus(ui->txtValore, [this] {
        // A row taken back from the grid keeps its stored value until an operand changes.
        if (!m_rigaInVariazione)
            AggiornaValore();
        stato(QStringLiteral(" Valore totale del movimento"));
    });
    m_campi->alFocus(ui->txtCodiceIva, [this] {
        m_testoEntrata.insert(ui->txtCodiceIva, testoCampo(ui->txtCodiceIva));
        stato(QStringLiteral(" Codice IVA (F4 = Lista) (F5 = Esegue programma) (INVIO per aggiungere il rigo al "
                             "corpo documento.)"));
    });
    m_campi->validazione(ui->txtCodiceIva, [this] { return validaCodiceIva(); });
    m_campi->alFocus(ui->txtLotto, [this] {
        stato(QStringLiteral(" Digitare il lotto o la matricola dell'articolo (F4=Lista, F3=Esegue programma)"));
    });
    m_campi->validazione(ui->txtLotto, [this] { return validaLotto(); });
    // F4 the lot picker on the movement's deposit and the row's item, F3 the lots register.
    CampoLotto::tasti(*m_campi,
                      ui->txtLotto,
                      {[this] { return ui->txtDeposito->text().trimmed(); },
                       [this] { return ui->txtCodiceArticolo->text().trimmed(); },
                       [this] { return didascalia(); }});
    m_campi->tastiFinestra([this](QKeyEvent *e) { return tastoFinestra(e); });
    // The discounts' text at entry is noted here for validaScontoRiga, which recalculates the
    // value only when variato finds a difference.
    for (QWidget *w : {static_cast<QWidget *>(ui->txt1Sconto), static_cast<QWidget *>(ui->txt2Sconto)})
        m_campi->alFocus(w, [this, w] { m_testoEntrata.insert(w, testoCampo(w)); });

    // F4 on the code fields: the lookup's answer goes through the field's own validation.
    const auto db = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceCausale, [db](clsRicerca &r, const QString &t) { return r.F4CauMag(t, db()); });
    // The kind is worked out at each F4 from the reason then in force: suppliers for "F",
    // customers for anything else, including a reason without a counterpart. validaControparte
    // makes the same choice, so a code picked here is checked in the same archive.
    CollegaF4(*m_campi, ui->txtCodiceCliente, [this, db](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t,
                          db(),
                          m_causale.controparte == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"));
    });
    // One lookup serves two uses: F4 on the clerk's field, and validaCommesso when letters were
    // typed instead of a code, which finds it in m_ricercheNonCifre. The kind is left empty, so
    // neither customers nor suppliers are asked for.
    const auto cercaCommesso = [db](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), {}); };
    CollegaF4(*m_campi, ui->txtCodCommesso, cercaCommesso);
    m_ricercheNonCifre.insert(ui->txtCodCommesso, cercaCommesso);
    CollegaF4(*m_campi, ui->txtCodValuta, [db](clsRicerca &r, const QString &t) { return r.F4Valute(t, db()); });
    CollegaF4(*m_campi, ui->txtNumeroListino, [db](clsRicerca &r, const QString &t) {
        return r.F4Listini(t, db(), QStringLiteral("L"));
    });
    CollegaF4(*m_campi, ui->txtDeposito, [db](clsRicerca &r, const QString &t) { return r.F4Depositi(t, db()); });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [db](clsRicerca &r, const QString &t) { return r.F4Articoli(t, db()); });
    CollegaF4(*m_campi, ui->txtCodiceIva, [db](clsRicerca &r, const QString &t) { return r.F4CodIva(t, db()); });

    // F3: the master window of the code, linked to the field.
    const auto collegata = [this](QLineEdit *campo,
                                  const char *finestra,
                                  const char *focus,
                                  const char *chiave,
                                  std::function<QVariantMap()> proprieta = {}) {
        // tastoFinestra runs this for the field that has the focus. The window, focus and key
        // names are kept as bare pointers and read only when F3 is pressed, so collegata must be
        // given string literals or other text that outlives the window. The properties are
        // likewise built at the key press.
        m_f3.insert(campo, [this, campo, finestra, focus, chiave, proprieta] {
            if (!campo->isEnabled())
                return;
            if (!ApriFinestraCollegata(QLatin1String(finestra),
                                       this,
                                       campo,
                                       QLatin1String(focus),
                                       QLatin1String(chiave),
                                       proprieta ? proprieta() : QVariantMap()))
                avvisi().beep();
        });
    };
    collegata(ui->txtCodiceCausale, "frmCausaliMagazzino", "txtDescrizioneCausale", "txtCodiceCausale");
    collegata(ui->txtDeposito, "frmDepositi", "txtDescrizione", "txtDeposito");
    collegata(ui->txtCodValuta, "frmValute", "txtDescrizione", "txtCodice");
    collegata(ui->txtNumeroListino, "frmAnagraficaListini", "txtDescrizioneListino", "txtNumeroListino");
    collegata(ui->txtCodCommesso, "frmAnagraficheComuni", "txtRagioneSociale", "txtCodiceAnagrafico");
    collegata(ui->txtCodiceArticolo, "frmAnagraficaArticoli", "txtDescrizioneArticolo", "txtCodiceArticolo");
    collegata(ui->txtCodiceIva, "frmCodiciIva", "txtDescrizioneIva", "txtCodiceIva");
    m_f3.insert(ui->txtCodiceCliente, [this] {
        // A counterpart of the reason's kind; none: nothing to open.
        if (m_causale.controparte != QLatin1String("C") && m_causale.controparte != QLatin1String("F")) {
            avvisi().beep();
            return;
        }
        (void) ApriFinestraCollegata(QStringLiteral("frmAnagraficaClienti"),
                                     this,
                                     ui->txtCodiceCliente,
                                     QStringLiteral("txtRagioneSociale"),
                                     QStringLiteral("txtCodiceCliente"),
                                     {{QStringLiteral("TipoForm"), m_causale.controparte}});
    });

    connect(ui->cmdIns, &QPushButton::clicked, this, [this] {
        if (ValidateControls())
            cmdIns_Click();
    });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] {
        if (ValidateControls())
            cmdVar_Click();
    });
    // No validation here, unlike the two buttons above: deleting looks only at the grid's
    // selection, and the strip is emptied afterwards whatever it contains.
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    connect(ui->cmdBrowseRegColl, &QPushButton::clicked, this, [this] {
        // An empty or non-numeric text converts to 0, so it is refused together with zero and
        // negative numbers.
        const qint32 n = ui->txtNumRegColl->text().trimmed().toInt();
        if (n <= 0) {
            avvisi().beep();
            return;
        }
        // Another window on the linked movement, loaded by entering its date.
        auto *altra = new frmMovimentiMagazzino;
        // The new window is shown before it loads the movement. Its first show runs apertura,
        // which clears the fields, so a movement opened earlier would be wiped out again.
        if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()); s && s->mdiArea())
            s->mdiArea()->addSubWindow(altra)->show();
        else
            altra->show();
        altra->ApriMovimento(n);
    });

    // Changes typed by the user mark the movement changed (the registration date does not, nor the unit list, which
    // writes the unit field itself).

    QTableView *g = ui->vsMovimenti;
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FinestraRighe::preparaGriglia(
        this,
        g,
        m_modello,
        [](int c) { return ModelloRigheMovimento::larghezza(c); },
        [this](int riga) { caricaRigaPerVariazione(riga); },
        [this](const QPoint &p) { menuGriglia(p); });
    preparaLegame();
    // Lets eventFilter see the double clicks on these four captions, by which the user renames
    // them.
    for (QLabel *l : {ui->lblNote, ui->lblLibero1, ui->lblLibero2, ui->lblLibero3})
        l->installEventFilter(this);
    preparaStrumentiRiga();
    preparaTrasferimento();
    // The header's fields mark the movement changed through their binder.
    QList<QWidget *> esclusi{ui->lstUnitaMisura};
    // A field with a name in the binder reports its changes there and is left out of the general
    // marking. The names are known only after preparaLegame, so this loop has to follow it.
    for (QWidget *w : controlliForm(this))
        if (!m_legame->nomeDi(w).isEmpty())
            esclusi << w;
    FinestraRighe::segnaModifiche(
        this, [this] { segnaModificato(); }, esclusi);
}

void frmMovimentiMagazzino::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Opening runs once in the window's life. A window hidden and shown again must keep the
    // movement being entered, which apertura would clear.
    if (m_aperta)
        return;
    m_aperta = true;
    apertura();
}

// Reads the settings and captions, then clears the window and puts it in key entry. The settings
// are kept in members, so a change made to them elsewhere is seen only by a window opened later.
void frmMovimentiMagazzino::apertura()
{
    PosizionaFormMDI(this);
    m_predefiniti = LeggiPredefinitiMovimento(m_db);
    const auto impostazione = [this](const char *chiave) {
        return LeggiRiferimento(m_db, QString::fromUtf8(chiave), QStringLiteral("0"));
    };
    // A missing setting reads as "0", and only an exact "1" switches the option on. The proposed
    // values below become 0 when their text is not a number, and contesto passes them on only with
    // their option active.
    m_gestioneLibero2 = impostazione("MOVMAG: Gestione libero2") == QLatin1String("1");
    m_gestioneLibero3 = impostazione("MOVMAG: Gestione libero3") == QLatin1String("1");
    m_libero2 = impostazione("MOVMAG: Valore proposto libero2").toInt();
    m_libero3 = impostazione("MOVMAG: Valore proposto libero3").toInt();
    m_mov->impostaControlloDateUltimiPrezzi(impostazione("Ultimi prezzi: check date before update")
                                            == QLatin1String("1"));
    if (!m_predefiniti.abilitaLotto) {
        ColoraControlliInattivi(ui->txtLotto);
        ColoraControlliInattivi(ui->lblLotto);
    }
    ui->lblLibero2->setVisible(m_gestioneLibero2);
    ui->txtLibero2->setVisible(m_gestioneLibero2);
    ui->lblLibero3->setVisible(m_gestioneLibero3);
    ui->txtLibero3->setVisible(m_gestioneLibero3);
    // The caption set in the form is the default, so a label never renamed keeps it. closeEvent
    // writes the captions back under the same keys. Inside this method the lambda hides the method
    // didascalia(), which the rest of the class uses for its message titles.
    const auto didascalia = [this](QLabel *l, const char *chiave) {
        l->setText(LeggiRiferimento(m_db, QString::fromUtf8(chiave), l->text()));
    };
    didascalia(ui->lblNote, "Movimenti Magazzino: Note");
    didascalia(ui->lblLibero1, "Movimenti Magazzino: Libero1");
    didascalia(ui->lblLibero2, "Movimenti Magazzino: Libero2");
    didascalia(ui->lblLibero3, "Movimenti Magazzino: Libero3");
    // The grid's headings have settings of their own, separate from those of the captions above,
    // so renaming a label does not change the column.
    m_modello->impostaDidascalieLiberi(LeggiRiferimento(m_db,
                                                        QStringLiteral("MOVMAG: Etichetta libero2"),
                                                        QStringLiteral("Libero2")),
                                       LeggiRiferimento(m_db,
                                                        QStringLiteral("MOVMAG: Etichetta libero3"),
                                                        QStringLiteral("Libero3")));
    SalvaAbilitazioniInTag(this);
    CaricaLarghezzeColonne(ui->vsMovimenti, QStringLiteral("Movimenti Magazzino"));
    ImpostaDecimaliQuantita(this, Sessione::corrente().azienda.DecimaliQuantita);
    ui->lblValoreTotaleConto->setText(QStringLiteral("Valore in"));
    ui->lblStorno->hide();
    Azzera_Campi();
    stato(QStringLiteral(" Pronto"));
    m_modificato = false;
    // Left to the event loop, so that it runs after the show event now being handled has finished.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    tornaAllaChiave();
}

// --- key entry and loading ----------------------------------------------------------------

void frmMovimentiMagazzino::strumentiChiave()
{
    // Counterpart of strumentiDati: with no movement loaded there is something to find or import,
    // but nothing to save, clear or delete. The counter sale and the labels are in neither
    // method's lists, so their state is not touched here.
    for (const char *n : {"mnuMovimenti", "mnuPrecedente", "mnuSuccessivo", "mnuImportFattureXML"})
        strumento(QLatin1String(n))->setEnabled(true);
    for (const char *n : {"mnuOk",
                          "mnuPulisci",
                          "mnuCancella",
                          "mnuRipristina",
                          "mnuBarcode",
                          "mnuImportTxtEdif",
                          "mnuImportTxtSonepar",
                          "mnuScontrino",
                          "imgImportExcel"})
        strumento(QLatin1String(n))->setEnabled(false);
}

// Precedente and Successivo are left as they are, so browsing goes on from a loaded movement.
// Searching and the e-invoice import are turned off, since both would load another movement over
// this one.
void frmMovimentiMagazzino::strumentiDati()
{
    for (const char *n : {"mnuOk",
                          "mnuPulisci",
                          "mnuRipristina",
                          "mnuBarcode",
                          "mnuImportTxtEdif",
                          "mnuImportTxtSonepar",
                          "mnuScontrino",
                          "imgImportExcel"})
        strumento(QLatin1String(n))->setEnabled(true);
    strumento(QStringLiteral("mnuMovimenti"))->setEnabled(false);
    strumento(QStringLiteral("mnuImportFattureXML"))->setEnabled(false);
    // A movement not yet in the archive has nothing to delete.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(!m_mov->nuovo());
}

void frmMovimentiMagazzino::txtNumReg_GotFocus()
{
    stato(QStringLiteral(" Digitare il numero di registrazione."));
    // An empty, zero or non-numeric field gets the new number as a proposal, while a positive
    // number typed before is kept. When the number cannot be read the field is left empty.
    if (ui->txtNumReg->text().trimmed().toLongLong() <= 0) {
        const auto n = GetNuovoNumeroMovimento(m_db);
        m_legame->imposta(QStringLiteral("txtNumReg"), n ? QString::number(*n) : QString());
    }
    if (!inStatoDati())
        strumentiChiave();
}

// Entering the date in key entry is what loads a movement: the number typed is resolved and
// written back, the window passes to data state and the record is read. In data state the handler
// only fills in a missing date. ApriMovimento uses this same path instead of a loading routine of
// its own.
void frmMovimentiMagazzino::txtDataRegistrazione_GotFocus()
{
    stato(QStringLiteral(" Digitare la data di registrazione del movimento"));
    if (!inStatoDati()) {
        const auto n = m_mov->numeroDigitato(ui->txtNumReg->text().trimmed().toInt());
        if (!n) {
            erroreNonGestito(m_db.ultimoErrore(), didascalia());
            return;
        }
        m_legame->imposta(QStringLiteral("txtNumReg"), QString::number(*n));
        // The state changes before the load because RefreshNuovo writes "Nuovo" only in data
        // state, and because the load then sets for itself which fields and tools are active.
        StatoDati(this, QStringLiteral("txtNumReg"), QStringLiteral("txtDataRegistrazione"));
        const bool trovato = Localizza_Record(*n);
        if (!ui->txtDataRegistrazione->data().isValid())
            m_legame->imposta(QStringLiteral("txtDataRegistrazione"), TestoData(QDate::currentDate()));
        m_campi->accettaValori();
        // For a movement found, the date needs no answer and focus goes on to the reason; a new
        // one stays on the date. The move is deferred because the date is receiving the focus
        // right now.
        if (trovato)
            QTimer::singleShot(0, this, [this] { ui->txtCodiceCausale->setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (!ui->txtDataRegistrazione->data().isValid())
        m_legame->imposta(QStringLiteral("txtDataRegistrazione"), TestoData(QDate::currentDate()));
}

// True means the movement was in the archive. False covers both a number not yet used and a failed
// read, but only the failure leaves early, before fields and tools are refreshed. The fields must
// be filled before Setta_Operatività and mostraTotali, since these read the reason, the currency
// and the exchange rate from them.
bool frmMovimentiMagazzino::Localizza_Record(qint32 numero)
{
    avvisi().cursoreAttesa(true);
    const auto esito = m_mov->carica(numero);
    avvisi().cursoreAttesa(false);
    ColoraControlliInattivi(ui->txtNumReg);
    if (esito == MovimentoMagazzino::EsitoCaricamento::Errore)
        return false;
    if (esito == MovimentoMagazzino::EsitoCaricamento::Caricato) {
        (void) ScriviRiferimento(m_db, QStringLiteral("Ultimo movimento magazzino movmag"), QString::number(numero));
        const auto p = LeggiParametriCausaleMovimento(m_db, m_mov->testata().causale);
        // If the parameters cannot be read, default ones are used, so that those of the movement
        // shown before do not stay in force.
        m_causale = p.value_or(ParametriCausaleMovimento());
    }
    caricaAltriDati();
    m_legame->carica();
    RefreshDesDocumento();
    Setta_Operatività();
    m_modello->aggiorna();
    mostraTotali();
    RefreshNuovo();
    strumentiDati();
    // Reset after the refresh, since filling the fields can itself mark the movement as changed.
    m_modificato = false;
    return esito == MovimentoMagazzino::EsitoCaricamento::Caricato;
}

void frmMovimentiMagazzino::RefreshNuovo()
{
    // Being new is not enough: in key entry the label stays blank, whatever m_mov answers.
    ui->lblNuovo->setText(m_mov->nuovo() && inStatoDati() ? QStringLiteral("Nuovo") : QString());
}

void frmMovimentiMagazzino::RefreshDesDocumento()
{
    // The empty key is there to clear the description when a movement has no type. A letter not in
    // the table leaves the description already shown.
    static const QHash<QString, QString> descrizioni = {{QStringLiteral("M"), QStringLiteral("Movimento generico")},
                                                        {QStringLiteral("O"), QStringLiteral("Ordine a fornitore")},
                                                        {QStringLiteral("I"), QStringLiteral("Impegno da cliente")},
                                                        {QStringLiteral("D"), QStringLiteral("Doc. di trasporto")},
                                                        {QStringLiteral("F"), QStringLiteral("Fattura")},
                                                        {QStringLiteral("P"), QStringLiteral("Preventivo")},
                                                        {QString(), QString()}};
    const QString tipo = ui->txtTipoDocumento->text().trimmed();
    if (descrizioni.contains(tipo))
        mostra(ui->txtDesDocumento, descrizioni.value(tipo));
}

// --- header <-> engine --------------------------------------------------------------------

void frmMovimentiMagazzino::mostraTotali()
{
    // The totals are summed from m_mov's rows at every call and kept nowhere, so code that changes
    // the rows must call this afterwards, as dopoRighe does. Two rows of 10.00 and 5.50 with
    // quantities 2 and 1 show a value of 15.50 and a quantity of 3.
    Valuta totale;
    double quantita = 0;
    for (const auto &r : m_mov->righe()) {
        totale += r.riga.importo;
        quantita += r.riga.quantita;
    }
    double cambio = MyCdbl(ui->txtCambio->Text());
    // The rows are in the movement's currency and the second total is in the currency of account,
    // got by dividing by the rate: 100.00 at a rate of 1.25 shows 80.00.
    const Valuta conto = DividiImportoPerCambio(totale, cambio);
    ui->txtValoreTotale->setText(FormattaImporto(totale));
    ui->txtValoreTotaleConto->setText(FormattaImporto(conto));
    ui->txtQuantitàTotale->setText(FormattaQuantita(quantita));
}

// Reads the reason's parameters into m_causale and turns the dependent fields on or off. It works
// from the text of the reason and currency fields, so these must be filled before the call. The
// checks and lookups then use m_causale without reading the archive again.
void frmMovimentiMagazzino::Setta_Operatività()
{
    const QString codice = ui->txtCodiceCausale->text().trimmed();
    const auto p = LeggiParametriCausaleMovimento(m_db, codice);
    m_causale = p.value_or(ParametriCausaleMovimento());
    const QString &k = m_causale.controparte;
    // Customer and supplier share one field, and only the caption changes. "N" turns it off; any
    // other value leaves field and caption as they were.
    if (k == QLatin1String("C") || k == QLatin1String("F")) {
        ColoraControlliAttivi(ui->txtCodiceCliente);
        ColoraControlliAttivi(ui->lblCliFor);
        ui->lblCliFor->setText(k == QLatin1String("C") ? QStringLiteral("C&liente") : QStringLiteral("&Fornitore"));
    } else if (k == QLatin1String("N")) {
        ColoraControlliInattivi(ui->txtCodiceCliente);
        ColoraControlliInattivi(ui->lblCliFor);
    }
    if (m_causale.prezzoProposto == QLatin1String("P")) {
        ColoraControlliAttivi(ui->txtNumeroListino);
        ColoraControlliAttivi(ui->lblListino);
    } else {
        ColoraControlliInattivi(ui->txtNumeroListino);
        ColoraControlliInattivi(ui->lblListino);
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->lblNumRegColl),
                       static_cast<QWidget *>(ui->txtNumRegColl),
                       static_cast<QWidget *>(ui->cmdBrowseRegColl)})
        if (m_causale.movimentoCollegato)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    // A rate has a meaning only beside a currency code, so without one the field is turned off.
    const bool valuta = !ui->txtCodValuta->text().trimmed().isEmpty();
    if (valuta)
        ColoraControlliAttivi(ui->txtCambio);
    else
        ColoraControlliInattivi(ui->txtCambio);
}

// The header's checks: each refuses, or writes the code as its archive does; what a code brings
// comes with its change (the field table).
bool frmMovimentiMagazzino::validaCausale()
{
    QString codice = ui->txtCodiceCausale->text().trimmed();
    if (codice.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), didascalia());
        // Run on the emptied field, so that m_causale does not keep the parameters of the code
        // just removed.
        Setta_Operatività();
        return false;
    }
    codice = FormattaCodice3Cifre(codice);
    m_legame->normalizza(QStringLiteral("txtCodiceCausale"), codice);
    const auto p = LeggiParametriCausaleMovimento(m_db, codice);
    // Two different failures: no result at all means that the read failed, while a result with
    // trovata false means that the archive has no such code.
    if (!p) {
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
        return false;
    }
    if (!p->trovata) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     QStringLiteral("MOVIMENTI DI MAGAZZINO - Codice causale"));
        return false;
    }
    return true;
}

// An empty deposit passes here so that the user can move on, and is refused only at the save by
// Verifica_campi_obbligatori. The same split holds for the counterpart.
bool frmMovimentiMagazzino::validaDeposito()
{
    const QString testo = ui->txtDeposito->text().trimmed();
    if (testo.isEmpty())
        return true;
    const QString codice = FormattaCodice6CifreTesto(testo);
    m_legame->normalizza(QStringLiteral("txtDeposito"), codice);
    const QString descrizione = GetDescrizioneDeposito(m_db, codice);
    // The error is looked at before the description, so that a failed read is not reported as an
    // unknown deposit.
    if (m_db.ultimoErrore()) {
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = ")
                         + QString::number(m_db.ultimoErrore().numero),
                     didascalia());
        stato(QString());
        return false;
    }
    // The test is for null and not for empty: only null means a missing deposit, so one with a
    // blank description is accepted.
    if (descrizione.isNull()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), didascalia());
        return false;
    }
    return true;
}

bool frmMovimentiMagazzino::validaControparte()
{
    QString codice = ui->txtCodiceCliente->text().trimmed();
    // Zero is another way to say "no counterpart": "0" is padded to "000000" and the field is
    // emptied, as for a blank one. Whether a counterpart is required depends on the reason and is
    // checked at the save.
    if (codice.isEmpty() || FormattaCodice6CifreTesto(codice) == QLatin1String("000000")) {
        m_legame->normalizza(QStringLiteral("txtCodiceCliente"), QString());
        return true;
    }
    codice = FormattaCodice6CifreTesto(codice);
    m_legame->normalizza(QStringLiteral("txtCodiceCliente"), codice);
    const bool fornitore = m_causale.controparte == QLatin1String("F");
    ControparteMovimento c;
    switch (LeggiControparteMovimento(m_db, fornitore ? QStringLiteral("F") : QStringLiteral("C"), codice, c)) {
    case EsitoLettura::NonTrovato:
        avvisi().beep();
        mostraAvviso(fornitore ? QStringLiteral("Codice fornitore non in archivio.")
                               : QStringLiteral("Codice cliente non in archivio."),
                     didascalia());
        return false;
    case EsitoLettura::Errore:
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella ANAGRAFICA CLIENTI/FORNITORI\nCodice errore = ")
                         + QString::number(m_db.ultimoErrore().numero),
                     didascalia());
        stato(QString());
        return false;
    case EsitoLettura::Trovato:
        break;
    }
    return true;
}

bool frmMovimentiMagazzino::validaCommesso()
{
    // While a lookup is open its window takes the focus from the field. Validating then could open
    // a second lookup over the first, so the text is accepted for the moment.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // Done before the code is read, because the lookup started by letters puts its answer in the
    // field.
    cercaNonCifre(ui->txtCodCommesso);
    QString codice = ui->txtCodCommesso->text().trimmed();
    if (codice.isEmpty())
        return true;
    codice = FormattaCodice6CifreTesto(codice);
    m_legame->normalizza(QStringLiteral("txtCodCommesso"), codice);
    QString nome;
    switch (LeggiAnagraficaComune(m_db, codice, nome)) {
    case EsitoLettura::NonTrovato:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), didascalia());
        return false;
    case EsitoLettura::Errore:
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella 'Anagrafiche Comuni'\nCodice errore: ")
                         + QString::number(m_db.ultimoErrore().numero),
                     didascalia());
        return false;
    case EsitoLettura::Trovato:
        break;
    }
    return true;
}

// A code typed with letters is looked up from them, the answer taking its place in the field.
bool frmMovimentiMagazzino::cercaNonCifre(QLineEdit *campo)
{
    return ApriRicercaSeNonCifre(campo, m_ricercheNonCifre.value(campo));
}

bool frmMovimentiMagazzino::validaValuta()
{
    QString codice = ui->txtCodValuta->text().trimmed();
    if (codice.isEmpty())
        return true;
    // Padded to two digits, so "1" is searched as "01". A longer code is not shortened.
    codice = codice.rightJustified(2, QLatin1Char('0'));
    m_legame->normalizza(QStringLiteral("txtCodValuta"), codice);
    if (!EsisteValuta(m_db, codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice valuta non in archivio."),
                     didascalia() + QStringLiteral(" - Codice valuta"));
        // With an unknown currency the amounts return to the company's decimals instead of staying
        // with those of the currency before.
        ImpostaDecimaliValuta(this, Sessione::corrente().azienda.DecimaliImporti);
        return false;
    }
    return true;
}

bool frmMovimentiMagazzino::validaListino()
{
    QString numero = ui->txtNumeroListino->text().trimmed();
    if (numero.isEmpty())
        return true;
    numero = numero.rightJustified(2, QLatin1Char('0'));
    m_legame->normalizza(QStringLiteral("txtNumeroListino"), numero);
    if (!EsisteListino(m_db, numero)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE LISTINO non in archivio."),
                     didascalia() + QStringLiteral(" - Codice listino"));
        return false;
    }
    return true;
}

// The document cannot be dated after its registration: one of the 10th registered on the 9th is
// refused, the same day is accepted. With either date missing there is nothing to compare, and the
// save decides whether the document date is required.
bool frmMovimentiMagazzino::validaDataDocumento()
{
    if (!VerificaDataCampo(ui->txtDataDocumento))
        return false;
    const QDate d = ui->txtDataDocumento->data(), r = ui->txtDataRegistrazione->data();
    if (d.isValid() && r.isValid() && d > r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La data documento e' maggiore della data di registrazione."),
                     didascalia() + QStringLiteral(" - Data documento"));
        return false;
    }
    return true;
}

// Accepts from -100 to 100, both included. The field is passed to the binder by its object name,
// so a header percentage has to be bound under the very name it has in the form.
bool frmMovimentiMagazzino::validaPercentuale(QLineEdit *campo, const QString &suffisso)
{
    const double v = MyCdbl(campo->text());
    if (v < -100 || v > 100) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), didascalia() + suffisso);
        return false;
    }
    m_legame->normalizza(campo->objectName(), percentuale(v));
    return true;
}

// Checks a discount of the row strip. These fields belong to the row and not to the header, so
// they are written directly and not through m_legame. Both limits, -100 and 100, are accepted.
bool frmMovimentiMagazzino::validaScontoRiga(QLineEdit *campo)
{
    const double v = MyCdbl(campo->text());
    if (v < -100 || v > 100) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), didascalia() + QStringLiteral(" - Sconti"));
        return false;
    }
    // The second discount only after a positive first one.
    if (campo == ui->txt1Sconto) {
        // A first discount of zero or below turns the second one off. mostraRiga leaves the
        // enabled state alone, so the methods that load a row or propose an item apply this rule
        // again for themselves.
        if (v > 0)
            ColoraControlliAttivi(ui->txt2Sconto);
        else
            ColoraControlliInattivi(ui->txt2Sconto);
    } else if (v == 0) {
        // A second discount of zero is shown as blank, the same form mostraRiga gives it.
        mostra(ui->txt2Sconto, QString());
        ColoraControlliInattivi(ui->txt2Sconto);
    }
    if (variato(campo))
        AggiornaValore();
    return true;
}

// An empty code is accepted here, because only a row with a VAT-inclusive price needs one, and
// verificaRiga asks for it when the row goes in. A changed code recalculates the value.
bool frmMovimentiMagazzino::validaCodiceIva()
{
    QString codice = ui->txtCodiceIva->text().trimmed();
    if (codice.isEmpty())
        return true;
    if (!EsisteCodiceIva(m_db, codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice iva inesistente."), didascalia() + QStringLiteral(" - Codice iva"));
        return false;
    }
    mostra(ui->txtCodiceIva, codice);
    if (variato(ui->txtCodiceIva))
        AggiornaValore();
    return true;
}

bool frmMovimentiMagazzino::validaLotto()
{
    const QString lotto = ui->txtLotto->text().trimmed();
    const QString articolo = ui->txtCodiceArticolo->text().trimmed();
    // The row passes with no lot, with no item, with an item not managed by lots, or with a lot
    // that exists. The tests on the texts come first, so the archive is read only when both are
    // filled. An empty lot is therefore accepted even for an item managed by lots.
    if (lotto.isEmpty() || articolo.isEmpty() || !IsGestioneLotti(m_db, articolo) || EsisteLotto(m_db, articolo, lotto))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("L'articolo ha la gestione dei lotti/matricole codificati attiva.\nIndicare un "
                                "lotto/matricola esistente (F4=Lista, F3=Crea nuovo)"),
                 didascalia());
    return false;
}

// --- rows ---------------------------------------------------------------------------------

ContestoRigaMovimento frmMovimentiMagazzino::contesto() const
{
    // Collects from the screen what a price or a value depends on besides the row itself. It is
    // built again at each call, so a proposal or a calculation uses the header as it is then,
    // saved or not.
    ContestoRigaMovimento c;
    c.listino = ui->txtNumeroListino->text().trimmed();
    c.prezzoProposto = m_causale.prezzoProposto;
    c.tipoCliFor = m_causale.controparte;
    c.controparte = ui->txtCodiceCliente->text().trimmed();
    c.deposito = ui->txtDeposito->text().trimmed();
    c.codiceValuta = ui->txtCodValuta->text().trimmed();
    c.scontoCliente = MyCdbl(ui->txtScontoCliente->text());
    c.scontoCliente2 = MyCdbl(ui->txtScontoCliente2->text());
    c.scontoPagamento = MyCdbl(ui->txtScontoPagamento->text());
    // With its option off the value passed is 0, whatever the setting proposes.
    c.libero2 = m_gestioneLibero2 ? m_libero2 : 0;
    c.libero3 = m_gestioneLibero3 ? m_libero3 : 0;
    return c;
}

// Builds the row from the strip, starting from m_rigaInCorso, the row last shown by mostraRiga.
// What the fields do not read back, such as the order reference, passes through unchanged.
// Starting from an empty row would lose that link when a row is changed.
RigaMovimento frmMovimentiMagazzino::rigaDaCampi() const
{
    RigaMovimento r = m_rigaInCorso;
    RigaMagazzino &m = r.riga;
    m.articolo = ui->txtCodiceArticolo->text().trimmed().toUpper();
    m.descrizione = ui->txtDescrizioneArticolo->text();
    m.descrizione2 = ui->txtDescrizioneArticolo2->text();
    m.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    // A text-only row is stored with zero amounts even if the fields still hold something, so it
    // cannot affect the totals.
    const bool d = descrittiva(m.articolo);
    m.quantita = d ? 0 : MyCdbl(ui->txtQuantità->Text());
    m.importo = d ? Valuta() : MyCcur(ui->txtValore->Text());
    m.codiceIva = ui->txtCodiceIva->text().trimmed();
    m.scorporoIva = ui->chkScorporoIva->isChecked();
    m.lotto = ui->txtLotto->text().trimmed();
    const double molt = MyCdbl(ui->txtMoltiplicatore->text());
    // An empty or zero multiplier becomes 1, so that a row is not stored with a factor of zero.
    m.moltiplicatore = molt == 0 ? 1 : molt;
    const double prezzo = d ? 0 : MyCcur(ui->txtPrezzoUnitario->Text()).toDouble();
    r.prezzoRoro = prezzo;
    r.sconto1Roro = d ? 0 : MyCdbl(ui->txt1Sconto->text());
    r.sconto2Roro = d ? 0 : MyCdbl(ui->txt2Sconto->text());
    // Entered now: the save records it as the counterpart's last price.
    r.prezzo = prezzo;
    // The row holds its discounts in two structures, and both are written from the same fields so
    // that they agree.
    m.sconto1 = r.sconto1Roro;
    m.sconto2 = r.sconto2Roro;
    r.flagSchede = ui->chkStampatoSchede->isChecked() ? QStringLiteral("S") : QString();
    r.elaboratoScontrini = ui->chkElaboratoScontrini->isChecked();
    r.libero2 = ui->txtLibero2->text();
    r.libero3 = ui->txtLibero3->text();
    return r;
}

// Fills the strip and keeps the row as the base for rigaDaCampi. The texts noted at entry belong
// to the row shown before and are dropped, or variato would compare the new row with the old one.
void frmMovimentiMagazzino::mostraRiga(const RigaMovimento &r)
{
    m_rigaInCorso = r;
    m_testoEntrata.clear();
    const RigaMagazzino &m = r.riga;
    const QString valuta = ui->txtCodValuta->text().trimmed();
    const bool d = descrittiva(m.articolo);
    ui->txtCodiceArticolo->setText(m.articolo);
    ui->txtDescrizioneArticolo->setText(m.descrizione);
    ui->txtDescrizioneArticolo2->setText(m.descrizione2);
    ui->txtUnitaMisura->setText(m.unitaMisura);
    // A text-only row, or one without an item, shows blanks instead of zeros. This is also what
    // lets Azzera_Campi_Inserimento clear the strip by showing an empty RigaMovimento.
    ui->txtQuantità->setText(d || m.articolo.isEmpty() ? QString() : FormattaQuantita(m.quantita));
    ui->txtPrezzoUnitario->setText(
        d || m.articolo.isEmpty() ? QString() : FormattaImporto(Valuta::daDouble(r.prezzoRoro), valuta, true));
    ui->txt1Sconto->setText(d || m.articolo.isEmpty() ? QString() : percentuale(r.sconto1Roro));
    ui->txt2Sconto->setText(d || m.articolo.isEmpty() || r.sconto2Roro == 0 ? QString() : percentuale(r.sconto2Roro));
    ui->txtValore->setText(d || m.articolo.isEmpty() ? QString() : FormattaImporto(m.importo, valuta));
    ui->txtCodiceIva->setText(m.codiceIva);
    ui->chkScorporoIva->setChecked(m.scorporoIva);
    ui->txtLotto->setText(m.lotto);
    ui->txtMoltiplicatore->setText(m.articolo.isEmpty() ? QString() : FormattaQuantita(m.moltiplicatore));
    ui->txtTipoOI->setText(m.tipoOrim);
    ui->txtNumeroOI->setText(numeroOVuoto(m.numeroOrim));
    ui->txtSerieOI->setText(m.serieOrim);
    // A row number has a meaning only with its order number, so it is blank when that is zero.
    ui->txtRigaOI->setText(m.numeroOrim == 0 ? QString() : QString::number(m.rigaOrim));
    ui->chkStampatoSchede->setChecked(r.flagSchede.trimmed() == QLatin1String("S"));
    ui->chkElaboratoScontrini->setChecked(r.elaboratoScontrini);
    ui->txtLibero2->setText(r.libero2);
    ui->txtLibero3->setText(r.libero3);
}

// Showing an empty row also replaces m_rigaInCorso, so the order reference of the row just handled
// does not end up on the next one.
void frmMovimentiMagazzino::Azzera_Campi_Inserimento()
{
    mostraRiga(RigaMovimento());
    for (QLineEdit *e : {ui->txtEsistenza, ui->txtDisponibilità, ui->txtQuantità2UM})
        e->clear();
    // dopoRighe gives focus to the item field before the strip is emptied, which notes the old
    // code as the entry code. Without this reset, typing the same item again would count as
    // unchanged and bring no proposal.
    m_codiceEntrata.clear();
    m_rigaInVariazione = false;
    ColoraControlliInattivi(ui->txt2Sconto);
    nascondiListaUnita();
    AggiornaQuantita2UM();
}

// Turns what was typed or scanned into an item and fills the strip with its proposal. The code is
// resolved first, then looked up with the header's context, merged with what the user had already
// typed and shown, and last come the enabled fields and the value. It returns false, with a
// notice, when the item does not exist.
bool frmMovimentiMagazzino::txtCodiceArticolo_Validate()
{
    QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (codice.isEmpty()) {
        mostra(ui->txtDescrizioneArticolo, QString());
        mostra(ui->txtDescrizioneArticolo2, QString());
        return true;
    }
    // A row loaded back keeps its values while its code stays.
    if (codice.compare(m_codiceEntrata, Qt::CaseInsensitive) == 0)
        return true;
    // Filled by the barcode conversion. An indicatore of 1 means that prezzoPeso is a price, 2
    // that it is a quantity; confezione is a quantity to use when it is not zero.
    int indicatore = 0;
    double prezzoPeso = 0, confezione = 0;
    ConvertiBarcodeArticoloQta(ui->txtCodiceArticolo,
                               indicatore,
                               prezzoPeso,
                               confezione,
                               TipoCodicePrivato(m_causale.controparte),
                               ui->txtCodiceCliente->text().trimmed());
    // Read again because the conversion works on the field itself and can replace a barcode with
    // the item's code.
    codice = ui->txtCodiceArticolo->text().trimmed();
    // The item of rows outside the coded items is made with its defaults the first time.
    if (codice.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0
        && !CreaArticoloSpecialeSeMancante(m_db, QStringLiteral("-M"))) {
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
        return false;
    }
    const PropostaArticolo p = ProponiArticoloMovimento(m_db, contesto(), codice);
    if (p.stato == PropostaArticolo::NonTrovato) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio."),
                     didascalia() + QStringLiteral(" - Codice articolo"));
        return false;
    }
    // Starts from the fields, so a quantity or price typed before the code is not lost.
    RigaMovimento r = rigaDaCampi();
    RigaMagazzino &m = r.riga;
    m.articolo = p.articolo;
    const bool d = descrittiva(p.articolo);
    const bool libero = p.articolo.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0;
    // Row "-M" keeps the descriptions typed by the user, since it stands for goods that have no
    // item of their own; "-D" keeps them because the text is all it has.
    if (!d && !libero) {
        m.descrizione = p.descrizione;
        m.descrizione2 = p.descrizione2;
    }
    if (!d) {
        m.unitaMisura = p.unitaMisura;
        // A typed price stays; an empty one takes the proposal.
        if (r.prezzoRoro == 0)
            r.prezzoRoro = p.prezzo.toDouble();
        if (confezione != 0)
            m.quantita = confezione;
        // The code's own data win over the pack quantity set just above. With indicatore 1 and
        // prezzoPeso 3.20 the row becomes 1 piece at 3.20, replacing a typed price as well; with
        // indicatore 2 and 0.450 it becomes 0.450 at the price already in the row.
        if (indicatore == 1) {
            m.quantita = 1;
            r.prezzoRoro = prezzoPeso;
        } else if (indicatore == 2) {
            m.quantita = prezzoPeso;
        }
        r.sconto1Roro = p.sconto1;
        r.sconto2Roro = p.sconto2;
        m.codiceIva = p.codiceIva;
        m.scorporoIva = p.scorporoIva;
        m.moltiplicatore = 1;
        r.libero2 = p.libero2;
        r.libero3 = p.libero3;
    } else {
        m.quantita = 0;
        m.importo = {};
        r.prezzoRoro = r.sconto1Roro = r.sconto2Roro = 0;
        m.codiceIva.clear();
        m.lotto.clear();
    }
    mostraRiga(r);
    // Noted after the proposal, so that validating the same code once more, first on Enter and
    // then on leaving the field, does not overwrite corrections made in between.
    m_codiceEntrata = p.articolo;
    if (!d && !libero)
        mostraListaUnita(p.articolo, r.prezzoRoro);
    else
        nascondiListaUnita();
    ui->txtEsistenza->setText(d ? QString() : FormattaQuantita(p.esistenza));
    ui->txtDisponibilità->setText(d ? QString() : FormattaQuantita(p.disponibilita));
    for (QWidget *w : {static_cast<QWidget *>(ui->txtQuantità),
                       static_cast<QWidget *>(ui->txtPrezzoUnitario),
                       static_cast<QWidget *>(ui->txt1Sconto),
                       static_cast<QWidget *>(ui->txtValore),
                       static_cast<QWidget *>(ui->txtCodiceIva)})
        if (d)
            ColoraControlliInattivi(w);
        else
            ColoraControlliAttivi(w);
    // Second discount off first, then on again only for a positive first one, the rule of
    // validaScontoRiga.
    ColoraControlliInattivi(ui->txt2Sconto);
    if (!d && r.sconto1Roro > 0)
        ColoraControlliAttivi(ui->txt2Sconto);
    // A coded item takes its texts from the archive and they cannot be edited. "-D" and "-M" have
    // none of their own, so their descriptions open up, and "-M" also needs its unit typed.
    for (QWidget *w : {ui->txtDescrizioneArticolo, ui->txtDescrizioneArticolo2})
        if (d || libero)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    if (libero)
        ColoraControlliAttivi(ui->txtUnitaMisura);
    else
        ColoraControlliInattivi(ui->txtUnitaMisura);
    if (!d)
        AggiornaValore();
    // An open item inquiry of this window follows the row's item.
    if (!d && !libero)
        frmMovimentiArticolo::Aggiorna(m_movimentiArticolo,
                                       p.articolo,
                                       ui->txtDescrizioneArticolo->text(),
                                       m_causale.controparte,
                                       ui->txtCodiceCliente->text().trimmed(),
                                       ui->txtRagioneSociale->text());
    return true;
}

// Writes the value from quantity, price, discounts and context, over whatever the field holds.
// That is why the exits of quantity and price call it only when variato finds a change. It works
// from the fields, so they must be filled before the call.
void frmMovimentiMagazzino::AggiornaValore()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (codice.isEmpty() || descrittiva(codice))
        return;
    // Beyond the currency's range the value stays empty: the row is refused when it goes in.
    const auto v = ValoreRigaMovimento(contesto(),
                                       MyCdbl(ui->txtQuantità->Text()),
                                       MyCcur(ui->txtPrezzoUnitario->Text()),
                                       MyCdbl(ui->txt1Sconto->text()),
                                       MyCdbl(ui->txt2Sconto->text()));
    ui->txtValore->setText(v ? FormattaImporto(*v, ui->txtCodValuta->text().trimmed()) : QString());
    AggiornaQuantita2UM();
}

// The grid allows several rows to be selected and the selection is not in row order, so the lowest
// is searched for: rows 5, 2 and 7 give 2. The answer is -1 when nothing is selected.
int frmMovimentiMagazzino::rigaSelezionata() const
{
    const QModelIndexList righe = ui->vsMovimenti->selectionModel()->selectedRows();
    int prima = -1;
    for (const QModelIndex &i : righe)
        if (prima < 0 || i.row() < prima)
            prima = i.row();
    return prima;
}

// Decides whether a composed row may enter the movement; a refusal explains itself and returns
// false, with the movement untouched. The cheap checks on the row come first, the check of prices
// and stock on the archive last. variazione tells a replaced row from a new one, since rows
// brought in by another window skip the reason's demands only when inserted.
bool frmMovimentiMagazzino::verificaRiga(const RigaMovimento &r, bool variazione)
{
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, didascalia());
        // The field is made active before it gets the focus, since a disabled widget cannot take
        // it.
        ColoraControlliAttivi(campo);
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (r.riga.scorporoIva && r.riga.codiceIva.isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio per prezzo IVA inclusa."), ui->txtCodiceIva);
    // Rows typed in by another window skip the reason's demands on insert.
    if (descrittiva(r.riga.articolo) || (Fase_CaricaRighe && !variazione))
        return true;
    // Quantity and price whose value is beyond the currency's range: never stored as 0.
    if (!ValoreRigaMovimento(contesto(), r.riga.quantita, Valuta::daDouble(r.prezzoRoro), r.sconto1Roro, r.sconto2Roro)) {
        ImportoTraboccato(didascalia());
        ColoraControlliAttivi(ui->txtQuantità);
        ui->txtQuantità->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Only an exact zero is refused, so a negative quantity satisfies a reason that requires one.
    if (m_causale.quantitaObbligatoria && r.riga.quantita == 0)
        return rifiuta(QStringLiteral(
                           "Attenzione è stata indicata una quantità zero, ma non è consentito dalla causale."),
                       ui->txtQuantità);
    if (m_causale.valoreObbligatorio && r.riga.importo.zero())
        return rifiuta(QStringLiteral("Attenzione è stato indicato un valore zero, ma non è consentito dalla causale."),
                       ui->txtValore);
    ControlloRigaMovimento c;
    c.articolo = r.riga.articolo;
    c.quantita = r.riga.quantita;
    c.valore = r.riga.importo;
    // The stock compared is the one shown in the strip, read when the item was proposed or the row
    // taken back, not a new reading.
    c.esistenza = MyCdbl(ui->txtEsistenza->text());
    c.nuovoMovimento = m_mov->nuovo();
    c.variazione = variazione;
    c.qtaCarichi = m_causale.qtaCarichi;
    c.qtaScarichi = m_causale.qtaScarichi;
    c.titolo = didascalia();
    // Only a refusal over the value takes the user to a field; a plain refusal leaves the focus
    // where it is.
    switch (ControllaPrezziEsistenzaRiga(m_db, c)) {
    case EsitoControlloRiga::Accettata:
        return true;
    case EsitoControlloRiga::RifiutataSulValore:
        ColoraControlliAttivi(ui->txtValore);
        ui->txtValore->setFocus(Qt::OtherFocusReason);
        return false;
    case EsitoControlloRiga::Rifiutata:
        return false;
    }
    return true;
}

// Common end of inserting, changing and deleting: the grid, the selection and the totals follow
// the rows, and the strip is emptied for the next one. An index outside the rows, such as -1 after
// the last row was deleted, selects nothing.
void frmMovimentiMagazzino::dopoRighe(int selezionata)
{
    m_modello->aggiorna();
    QTableView *g = ui->vsMovimenti;
    g->clearSelection();
    if (selezionata >= 0 && selezionata < m_modello->rowCount()) {
        g->selectRow(selezionata);
        g->scrollTo(m_modello->index(selezionata, 0));
    }
    mostraTotali();
    // The focus leaves the strip's numeric boxes before they are emptied.
    if (!Fase_CaricaRighe)
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    Azzera_Campi_Inserimento();
    m_modificato = true;
}

void frmMovimentiMagazzino::cmdIns_Click()
{
    m_rigaInVariazione = false;
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        return;
    }
    const RigaMovimento r = rigaDaCampi();
    if (!verificaRiga(r, false))
        return;
    auto &righe = m_mov->righe();
    const int n = int(righe.size());
    // With four rows, a selection on index 1 inserts at 1, while one on the last row, index 3,
    // appends at 4. The new row is then selected by dopoRighe, so rows entered one after another
    // at the end go on being appended.
    const int sel = rigaSelezionata();
    // In front of an inner selected row; at the end otherwise.
    const int posizione = sel >= 0 && sel < n - 1 ? sel : n;
    righe.insert(posizione, r);
    dopoRighe(posizione);
}

// Replaces the lowest row selected at the time of the click. The index taken back by
// caricaRigaPerVariazione is not remembered, so the selection must still be on that row.
void frmMovimentiMagazzino::cmdVar_Click()
{
    m_rigaInVariazione = false;
    const int sel = rigaSelezionata();
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return;
    if (sel < 0) {
        avvisi().beep();
        return;
    }
    const RigaMovimento r = rigaDaCampi();
    if (!verificaRiga(r, true))
        return;
    m_mov->righe()[sel] = r;
    dopoRighe(sel);
}

void frmMovimentiMagazzino::cmdCanc_Click()
{
    m_rigaInVariazione = false;
    auto &righe = m_mov->righe();
    int sel = rigaSelezionata();
    // With nothing selected the last row goes, and on an empty movement nothing happens.
    if (sel < 0)
        sel = int(righe.size()) - 1;
    if (sel < 0)
        return;
    righe.removeAt(sel);
    // Selects the row that moved into the freed place, or the new last one: deleting index 2 of
    // three rows selects 1, and deleting the sole row gives -1, no selection.
    dopoRighe(qMin(sel, int(righe.size()) - 1));
}

// Takes a row back into the strip. It works on a copy, so a price worked out here reaches the
// movement only if the row is confirmed.
void frmMovimentiMagazzino::caricaRigaPerVariazione(int riga)
{
    if (riga < 0 || riga >= m_mov->righe().size()) {
        avvisi().beep();
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    RigaMovimento r = m_mov->righe().at(riga);
    // A row stored by another writer without its price: the net price of its value.
    if (r.prezzoRoro == 0 && r.riga.quantita > 0 && !descrittiva(r.riga.articolo)) {
        // A row worth 45.00 for a quantity of 3 gets a price of 15.00. This price already has the
        // discounts in it, so they are set to zero instead of being applied twice.
        r.prezzoRoro = PrezzoMovimento(r.riga.importo.toDouble() / r.riga.quantita, ui->txtCodValuta->text().trimmed())
                           .toDouble();
        r.sconto1Roro = r.sconto2Roro = 0;
    }
    mostraRiga(r);
    // With the stored code as entry code, leaving the item field makes no new proposal and the
    // row's own price and discounts stay.
    m_codiceEntrata = r.riga.articolo.trimmed();
    // While this is set, entering txtValore does not recalculate, so the stored value survives.
    // The three row buttons and Azzera_Campi_Inserimento clear it.
    m_rigaInVariazione = true;
    const bool d = descrittiva(r.riga.articolo);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtQuantità),
                       static_cast<QWidget *>(ui->txtPrezzoUnitario),
                       static_cast<QWidget *>(ui->txt1Sconto),
                       static_cast<QWidget *>(ui->txtValore),
                       static_cast<QWidget *>(ui->txtCodiceIva)})
        if (d)
            ColoraControlliInattivi(w);
        else
            ColoraControlliAttivi(w);
    if (!d && r.sconto1Roro > 0)
        ColoraControlliAttivi(ui->txt2Sconto);
    if (!d && !r.riga.articolo.isEmpty()) {
        const QString deposito = ui->txtDeposito->text().trimmed();
        // Asked only for stock and availability; the price, discounts and VAT code it proposes are
        // ignored in favour of the stored ones.
        const PropostaArticolo p = ProponiArticoloMovimento(m_db, contesto(), r.riga.articolo);
        ui->txtEsistenza->setText(FormattaQuantita(p.esistenza));
        ui->txtDisponibilità->setText(FormattaQuantita(p.disponibilita));
        Q_UNUSED(deposito);
    }
    AggiornaQuantita2UM();
    // On a text-only row the quantity is off, so the focus goes to the description, which has to
    // be made active first.
    QWidget *dove = d ? static_cast<QWidget *>(ui->txtDescrizioneArticolo) : static_cast<QWidget *>(ui->txtQuantità);
    if (d)
        ColoraControlliAttivi(dove);
    dove->setFocus(Qt::OtherFocusReason);
}

void frmMovimentiMagazzino::menuGriglia(const QPoint &pos)
{
    QMenu menu(QStringLiteral("Opzioni corpo documento"), this);
    vociTrasferimento(menu);
    QAction *formato = menu.addAction(QStringLiteral("Salva formato griglia"));
    formato->setObjectName(QStringLiteral("mnuSalvaFormatoGriglia"));
    QAction *csv = menu.addAction(QStringLiteral("Export CSV per excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // The answer is compared only with the two entries added here, and closing the menu without a
    // choice matches neither. The widths are saved under the same name that apertura loads them
    // from.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == formato)
        SalvaLarghezzeColonne(ui->vsMovimenti, QStringLiteral("Movimenti Magazzino"));
    else if (scelta == csv)
        EsportaGrigliaCSV(ui->vsMovimenti, this);
}

// --- commands -----------------------------------------------------------------------------

bool frmMovimentiMagazzino::ValidateControls()
{
    // A command from the toolbar or the keyboard need not move the focus, so the field being
    // edited may not have been validated yet. Commands that use its value go through here first.
    return m_campi->validaCampoAttivo();
}

// Last check before a save, run over the whole header and the rows together. It stops at the first
// thing missing, takes the user to that field and returns false. What single fields accept as
// empty while typing is refused here.
bool frmMovimentiMagazzino::Verifica_campi_obbligatori()
{
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, didascalia());
        if (campo && campo->isEnabled()) {
            campo->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(campo);
        }
        return false;
    };
    // A movement with a type other than "M" belongs to a document with a heading of its own. It
    // can be looked at here, but Cancella and the save both refuse it, with no field to point to.
    const QString tipo = ui->txtTipoDocumento->text().trimmed();
    if (!tipo.isEmpty() && tipo != QLatin1String("M"))
        return rifiuta(QStringLiteral("Documento con testata.\nPer eseguire variazioni utilizzare il programma "
                                      "relativo."),
                       nullptr);
    if (!ui->txtDataRegistrazione->data().isValid())
        return rifiuta(QStringLiteral("La data di registrazione e' un campo obbligatorio."), ui->txtDataRegistrazione);
    if (ui->txtCodiceCausale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("La causale di magazzino e' un campo obbligatorio."), ui->txtCodiceCausale);
    if (ui->txtDeposito->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtDeposito);
    if (m_causale.datiDocumentiObbligatori) {
        if (ui->txtNumeroDocumento->text().trimmed().isEmpty())
            return rifiuta(QStringLiteral("Il numero documento e' un campo obbligatorio."), ui->txtNumeroDocumento);
        if (!ui->txtDataDocumento->data().isValid())
            return rifiuta(QStringLiteral("La data documento e' un campo obbligatorio."), ui->txtDataDocumento);
    }
    if (ui->txtCodiceCliente->text().trimmed().isEmpty()) {
        if (m_causale.controparte == QLatin1String("C"))
            return rifiuta(QStringLiteral("Il codice cliente e' un campo obbligatorio."), ui->txtCodiceCliente);
        if (m_causale.controparte == QLatin1String("F"))
            return rifiuta(QStringLiteral("Il codice fornitore e' un campo obbligatorio."), ui->txtCodiceCliente);
    }
    // The reason's demands are checked on the totals too, because rows inserted while
    // Fase_CaricaRighe is set did not meet them one by one. Rows of 5 and -5 add up to zero and
    // are refused when a quantity is required.
    double quantita = 0;
    Valuta valore;
    for (const auto &r : m_mov->righe()) {
        quantita += r.riga.quantita;
        valore += r.riga.importo;
    }
    if (m_causale.quantitaObbligatoria && quantita == 0)
        return rifiuta(QStringLiteral("La quantità totale articoli è obbligatoria."), ui->txtCodiceArticolo);
    if (m_causale.valoreObbligatorio && valore.zero())
        return rifiuta(QStringLiteral("Il valore totale del movimento deve essere maggiore di zero."),
                       ui->txtCodiceArticolo);
    // The currency of account as movement currency is allowed, but only after a question whose
    // default answer is No.
    const QString valuta = ui->txtCodValuta->text().trimmed();
    const QString euro = Sessione::corrente().azienda.CodiceValutaEuro.trimmed();
    if (!valuta.isEmpty() && valuta == euro
        && avvisi().domanda(QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in "
                                           "questo caso si consiglia di lasciare il campo codice valuta vuoto.\nSi "
                                           "desidera proseguire ugualmente?"),
                            didascalia(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
               != Avvisi::Risposta::Si) {
        ui->txtCodValuta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Writes the movement and shows what the save decided. It does not check the fields, so callers
// run Verifica_campi_obbligatori first, and it leaves the window in data state. On failure it
// returns false before the header fields are touched.
bool frmMovimentiMagazzino::Salva_Record()
{
    // A new movement whose reason asks for a linked one: answered now, written with the save.
    if (m_mov->nuovo()) {
        const auto proposta = MovimentiCollegati::daMovimento(m_db, m_mov->testata(), m_mov->righe());
        // Set even when there is no proposal, so that an answer given before a save that failed is
        // not used by the next one.
        m_mov->impostaCollegato(proposta ? frmMovimentiMagazzinoCollegati::chiedi(this, *proposta) : std::nullopt);
    }
    avvisi().cursoreAttesa(true);
    const bool ok = m_mov->salva();
    avvisi().cursoreAttesa(false);
    if (!ok)
        return false;
    // The number is taken from m_mov after the save, since it may differ from the one proposed
    // when the entry began.
    m_legame->imposta(QStringLiteral("txtNumReg"), QString::number(m_mov->testata().numero));
    if (m_mov->testata().numeroMovimentoCollegato != 0)
        m_legame->imposta(QStringLiteral("txtNumRegColl"), QString::number(m_mov->testata().numeroMovimentoCollegato));
    (void) ScriviRiferimento(m_db,
                             QStringLiteral("Ultimo movimento magazzino movmag"),
                             QString::number(m_mov->testata().numero));
    m_legame->imposta(QStringLiteral("txtSpese"), QString());
    RefreshNuovo();
    return true;
}

// Shows the due dates that follow from the saved movement, and does nothing when there are none.
// It reads header and rows from m_mov, so it has to run before they are cleared.
void frmMovimentiMagazzino::GestisciPartite()
{
    const auto s = ScadenzeDelMovimento(m_db, m_mov->testata(), m_mov->righe(), m_causale.operativitaScadenze);
    if (!s)
        return;
    // The document due-dates window lives with the document windows: made by its name.
    avvisi().cursoreAttesa(true);
    // The pointer owns the window made by name and destroys it on return. Both casts have to
    // succeed, one to pass the data and one to run it as a dialog; otherwise the movement is
    // simply left saved.
    std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmScadenzeDocumento")));
    auto *scadenze = dynamic_cast<FinestraScadenzeMovimento *>(w.get());
    auto *dialogo = qobject_cast<QDialog *>(w.get());
    if (!scadenze || !dialogo) {
        avvisi().cursoreAttesa(false);
        return;
    }
    dialogo->setParent(this, Qt::Dialog);
    scadenze->CaricaDaMovimento(*s);
    avvisi().cursoreAttesa(false);
    dialogo->exec();
}

// Puts the window back in key entry with nothing loaded and a new number proposed. The tag is
// cleared before the focus moves because the number's handler looks at the state.
void frmMovimentiMagazzino::tornaAllaChiave()
{
    Azzera_Campi();
    StatoForm::impostaTag(this, QString());
    StatoRicercaCodice(this, QStringLiteral("txtNumReg"), QStringLiteral("txtDataRegistrazione"));
    ColoraControlliAttivi(ui->txtNumReg);
    ui->txtNumReg->setFocus(Qt::OtherFocusReason);
    // In a window that is not active the field does not get the focus at once, so its handler is
    // called directly to propose the number.
    if (!ui->txtNumReg->hasFocus())
        txtNumReg_GotFocus();
    strumentiChiave();
    RefreshNuovo();
    m_modificato = false;
}

void frmMovimentiMagazzino::Ok()
{
    if (!inStatoDati())
        return;
    if (!Verifica_campi_obbligatori() || !Salva_Record())
        return;
    // Only after a successful save, and before tornaAllaChiave empties the header and rows that
    // the due dates are worked out from.
    GestisciPartite();
    tornaAllaChiave();
}

void frmMovimentiMagazzino::Cancella()
{
    const QString tipo = m_mov->testata().tipoDocumento;
    if (!tipo.isEmpty() && tipo != QLatin1String("M")) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Documento con testata.\nPer eseguire variazioni utilizzare il programma "
                                    "relativo."),
                     didascalia());
        return;
    }
    // No is the default answer, so a hasty Enter deletes nothing. If the deletion fails, the
    // movement stays on screen.
    if (avvisi().domanda(QStringLiteral("Cancellazione dati dall'archivio.\nVuoi cancellare?"),
                         didascalia(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_mov->elimina();
    avvisi().cursoreAttesa(false);
    if (ok)
        tornaAllaChiave();
}

void frmMovimentiMagazzino::Pulisci()
{
    // The question is asked only when something was changed; otherwise the window is cleared at
    // once.
    if (m_modificato && !ChiediPulizia(didascalia()))
        return;
    tornaAllaChiave();
}

void frmMovimentiMagazzino::ImportaFattureXML()
{
    // The import window lives with the e-invoices, above this folder: made by name.
    std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmImportFattureXML")));
    auto *dialogo = qobject_cast<QDialog *>(w.get());
    auto *importazione = dynamic_cast<FinestraImportFattureXML *>(w.get());
    if (!dialogo || !importazione) {
        avvisi().beep();
        return;
    }
    // The dialog's own flags are passed again because setParent without them would turn it into a
    // child widget inside this window.
    dialogo->setParent(this, dialogo->windowFlags());
    dialogo->exec();
    // The import leaves the number of its movement in the dialog, which is still alive here, and
    // the movement is then loaded as if the number had been typed.
    if (importazione->risultatoImport)
        ApriMovimento(importazione->numeroMovimento);
}

// Loads a movement by number by the same path the user takes. The tag is cleared first because in
// data state the date's handler would load nothing. The fields are emptied without a question, so
// callers deal with unsaved changes beforehand.
void frmMovimentiMagazzino::ApriMovimento(qint32 numero)
{
    Azzera_Campi();
    StatoForm::impostaTag(this, QString());
    m_legame->imposta(QStringLiteral("txtNumReg"), QString::number(numero));
    ui->txtDataRegistrazione->setFocus(Qt::OtherFocusReason);
    // The focus normally loads the movement through the date's handler. If the window is not
    // active or the date already had the focus, no such event comes and the handler is called
    // here.
    if (!inStatoDati())
        txtDataRegistrazione_GotFocus();
    m_campi->accettaValori();
    m_modificato = false;
}

void frmMovimentiMagazzino::Ripristina()
{
    if (!ChiediRipristino(didascalia()))
        return;
    const qint32 numero = ui->txtNumReg->text().trimmed().toInt();
    bool ok = false;
    // The rows are read only to learn whether the movement is still in the archive, and
    // ApriMovimento reads it again. A failed read leaves the screen as it is; a movement never
    // saved has nothing to go back to, so the window returns to key entry.
    const auto righe = LeggiMovimentoMagazzino(m_db, numero, &ok);
    if (!ok) {
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
        return;
    }
    if (righe.isEmpty()) {
        tornaAllaChiave();
        return;
    }
    ApriMovimento(numero);
}

// True means that the caller may go on: there was nothing to save, the user chose not to, or the
// save succeeded. False means that a check or the save failed, and the movement must stay on
// screen. Here the default answer is Yes.
bool frmMovimentiMagazzino::chiediSalvataggioPrimaDi(const QString &messaggioErrore)
{
    if (ui->txtNumReg->text().trimmed().isEmpty() || !m_modificato || !inStatoDati())
        return true;
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                         didascalia(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return true;
    if (!Verifica_campi_obbligatori())
        return false;
    if (!Salva_Record()) {
        avvisi().beep();
        mostraAvviso(messaggioErrore, didascalia() + QStringLiteral(" - Attenzione"));
        return false;
    }
    return true;
}

void frmMovimentiMagazzino::vaiA(bool indietro)
{
    if (!chiediSalvataggioPrimaDi(
            indietro ? QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento. ")
                     : QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento.")))
        return;
    // Read after the save above, which can write another number in the field.
    qint32 numero = ui->txtNumReg->text().trimmed().toInt();
    bool trovato = false;
    // From a loaded movement the step starts at its number. In key entry there is none to start
    // from, so Precedente goes to the first movement and Successivo to the last. The number is
    // passed in and comes back changed.
    if (inStatoDati())
        trovato = indietro ? GetNumeroMovimentoPrecedente(m_db, numero) : GetNumeroMovimentoSuccessivo(m_db, numero);
    else
        trovato = indietro ? GetPrimoNumeroMovimento(m_db, numero) : GetUltimoNumeroMovimento(m_db, numero);
    if (!trovato || numero <= 0) {
        avvisi().beep();
        return;
    }
    ApriMovimento(numero);
    strumento(indietro ? QStringLiteral("mnuSuccessivo") : QStringLiteral("mnuPrecedente"))->setEnabled(true);
    m_modificato = false;
}

void frmMovimentiMagazzino::Precedente()
{
    vaiA(true);
}

void frmMovimentiMagazzino::Successivo()
{
    vaiA(false);
}

void frmMovimentiMagazzino::CercaMovimento()
{
    Sessione &s = Sessione::corrente();
    // The former value is put back, not simply false, so a search started inside another one does
    // not end the outer one's state.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString scelto = OggettoRicerca().F4MovimentiMagazzino(QString(), s.database().parametri());
    s.consegna.RicercaInCorso = prima;
    const qint32 numero = scelto.trimmed().toInt();
    // A lookup closed without a choice gives 0, and the focus goes back to the number.
    if (numero <= 0) {
        ColoraControlliAttivi(ui->txtNumReg);
        ui->txtNumReg->setFocus(Qt::OtherFocusReason);
        return;
    }
    ApriMovimento(numero);
}

// Empties the movement and then the screen: the engine, the reason and the other data are reset
// first because the binder fills the fields from them. The number field is emptied as well, so a
// caller that needs it reads it before or writes it again afterwards.
void frmMovimentiMagazzino::Azzera_Campi()
{
    // The receipt belongs to the movement being left, and its id must not pass to the next one.
    IdScontrinoInviato = 0;
    m_mov->azzera();
    m_causale = ParametriCausaleMovimento();
    m_altri = AltriDati();
    m_legame->carica();
    RefreshDesDocumento();
    m_modello->aggiorna();
    mostraTotali();
    fermaAvvisi();
    Azzera_Campi_Inserimento();
    RefreshNuovo();
    const auto &a = Sessione::corrente().azienda;
    // The movement before may have used a currency with other decimals, so the company's are set
    // again.
    ImpostaDecimaliValuta(this, a.DecimaliImporti);
    ImpostaDecimaliPrezzo(this, a.DecimaliPrezziValutaConto);
    m_campi->accettaValori();
    m_modificato = false;
}

// In the MDI area the frame is what has to be closed, or it would stay behind empty. Closing it
// still passes through this widget's closeEvent, which can refuse.
void frmMovimentiMagazzino::chiudi()
{
    if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
        s->close();
    else
        close();
}

void frmMovimentiMagazzino::closeEvent(QCloseEvent *e)
{
    // In key entry no movement is loaded, so the window closes without a question.
    if (ui->txtNumReg->text().trimmed().isEmpty() || !inStatoDati()) {
        e->accept();
    } else {
        chiusuraConSalvataggio(e, m_modificato, didascalia(), [this] {
            // The save is tried only if the active field and the required ones pass; each step
            // that fails stops the ones after it.
            return ValidateControls() && Verifica_campi_obbligatori() && Salva_Record();
        });
    }
    if (!e->isAccepted())
        return;
    // The inquiry opened by F6 belongs to this window and closes with it, but only once the close
    // has been accepted.
    if (m_movimentiArticolo)
        m_movimentiArticolo->close();
    // The captions are stored at each accepted close, renamed or not, and apertura reads them from
    // the same keys.
    const auto scrivi = [this](QLabel *l, const char *chiave) {
        (void) ScriviRiferimento(m_db, QString::fromUtf8(chiave), l->text());
    };
    scrivi(ui->lblNote, "Movimenti Magazzino: Note");
    scrivi(ui->lblLibero1, "Movimenti Magazzino: Libero1");
    scrivi(ui->lblLibero2, "Movimenti Magazzino: Libero2");
    scrivi(ui->lblLibero3, "Movimenti Magazzino: Libero3");
    stato(QStringLiteral("Pronto"));
}

// Handles the keys of the registered fields before the fields themselves; true means the key is
// used up. The order matters: Escape first, then the row tools, then the function keys, and Enter
// last, whose meaning depends on the field it is pressed in.
bool frmMovimentiMagazzino::tastoFinestra(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QWidget *campo = m_campi->campoDi(QApplication::focusWidget());
    if (e->key() == Qt::Key_Escape) {
        chiudi();
        return true;
    }
    if (tastoStrumentiRiga(e, campo))
        return true;
    if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier) && m_f3.contains(campo)) {
        m_f3.value(campo)();
        return true;
    }
    if (e->key() == Qt::Key_F4 && !(e->modifiers() & Qt::ShiftModifier) && campo == ui->txtNumReg) {
        CercaMovimento();
        return true;
    }
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier && campo == ui->txtCodiceArticolo && CreditoCard())
        return true;
    if (e->key() == Qt::Key_F6 && e->modifiers() == Qt::NoModifier && campo == ui->txtCodiceArticolo) {
        frmMovimentiArticolo::Richiama(m_movimentiArticolo,
                                       this,
                                       ui->txtCodiceArticolo->text().trimmed(),
                                       ui->txtDescrizioneArticolo->text(),
                                       m_causale.controparte,
                                       ui->txtCodiceCliente->text().trimmed(),
                                       ui->txtRagioneSociale->text());
        return true;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // Enter in one of these fields inserts the row. The focus has not left, so the exit handlers
    // have not run, and both the validation and the value are done here. The key is used up even
    // when the field is refused.
    if (campo == ui->txtQuantità || campo == ui->txtPrezzoUnitario || campo == ui->txtValore
        || campo == ui->txtCodiceIva) {
        if (m_campi->valida(campo)) {
            AggiornaValore();
            cmdIns_Click();
        }
        return true;
    }
    if (campo == ui->txtCodiceArticolo) {
        // A loyalty card is read into the same field as the items, so it is tried before the text
        // is validated as an item code.
        if (codiceTesseraFedelta())
            return true;
        // Enter on a scanned code: the row goes in at once unless a quantity is asked for.
        if (!m_campi->valida(campo) || ui->txtCodiceArticolo->text().trimmed().isEmpty())
            return true;
        // Read after the validation, which may have replaced a barcode with the item's code.
        const QString codice = ui->txtCodiceArticolo->text().trimmed();
        if (descrittiva(codice) || codice.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0) {
            m_campi->spostaFocus(ui->txtDescrizioneArticolo);
            return true;
        }
        // A scan without a quantity counts as one piece. The value was worked out with zero, so it
        // is calculated again.
        if (MyCdbl(ui->txtQuantità->Text()) == 0) {
            ui->txtQuantità->setText(FormattaQuantita(1));
            AggiornaValore();
        }
        // The quantity is asked for if either the general default or the item itself requires it.
        // The row then waits with the 1 selected, ready to be typed over.
        if (!m_predefiniti.richiediQuantitaBarcode && !IsRichiediQuantitaBarcode(m_db, codice)) {
            cmdIns_Click();
        } else {
            ui->txtQuantità->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(ui->txtQuantità);
        }
        return true;
    }
    if (campo == ui->txtCodiceCliente) {
        if (m_campi->valida(campo))
            m_campi->spostaFocus(ui->txtCodiceArticolo);
        return true;
    }
    // In the other fields of the body Enter is not used here; without this exit it would reach the
    // save below while a row is being typed.
    if (campo && (ui->fraCorpo->isAncestorOf(campo)))
        return false;
    // Enter in a header field saves the whole movement, once the field itself is valid.
    if (inStatoDati()) {
        if (ValidateControls())
            Ok();
        return true;
    }
    // In key entry Enter leaves the number or the date as Tab does, as in the record windows.
    if (QWidget *f = QApplication::focusWidget();
        f && campo && (campo == ui->txtNumReg || campo == ui->txtDataRegistrazione) && campo->isEnabled()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &tab);
        return true;
    }
    return false;
}

// Catches an Escape that tastoFinestra did not take, so the key closes the window from other
// places too.
void frmMovimentiMagazzino::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        chiudi();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmMovimentiMagazzino::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick
        && (o == ui->lblNote || o == ui->lblLibero1 || o == ui->lblLibero2 || o == ui->lblLibero3)) {
        // The cast needs no test, since the object has just been compared with the four labels.
        // Returning true keeps the double click from going any further.
        RinominaCampoLibero(this, static_cast<QLabel *>(o));
        return true;
    }
    return QWidget::eventFilter(o, e);
}
