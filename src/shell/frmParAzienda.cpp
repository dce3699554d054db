/*
 * Loads the company parameters into a tabbed form, checks them and writes them back. One table
 * pairs plain fields with columns and drives their setup, loading and collecting; currency, print
 * types, colours and fonts are handled apart. Code fields register a record with their search, F3
 * action and check. The first show fills the combos before reading the row, and saving checks the
 * required fields, writes, then reloads the session's parameters. The changed flag is set by the
 * controls' signals and cleared after loading or saving. The account archive in the session
 * follows its combo until the window closes.
 */
#include "shell/frmParAzienda.h"
#include "ui_frmParAzienda.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/FunzioniCampo.h"
#include "core/ParametriAzienda.h"
#include "core/Sessione.h"
#include "core/db/Schema.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ui/EscChiude.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDebug>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include <tuple>

namespace {

using Db = clsRicerca::Db;

// Asked of the session at each search, so the lookups use the connection of the company database
// open at that moment.
Db parametri()
{
    return Sessione::corrente().database().parametri();
}

const QString Didascalia = QStringLiteral("Parametri azienda");

// Plain columns and the fields that show them.
enum class Genere {
    Testo,     // the text as it stands
    TestoTrim, // the text without surrounding blanks
    Intero,    // a whole number typed as digits
    Mese,      // a month shown on two digits
    Decimali2, // a percentage
    Decimali3, // a number with three decimals
    Giorni,    // a free number
    Data,
    Flag,
};

// Ties a control's object name to a column and to the way its value is converted. Both names are
// read as UTF-8 because some have accented letters. The control must suit the kind: valoriCampi()
// expects a TextBoxDate for Data and a QCheckBox for Flag, and uses the cast pointer directly.
struct Legame
{
    const char *campo;
    const char *colonna;
    Genere genere;
};

// One line here is enough for a plain field to be set up, loaded and saved. A name with no control
// is logged by the constructor and skipped elsewhere, so its column is left out of the values to
// write.
const Legame legami[] = {
    {"txtOrigineX", "Origine X stampe", Genere::Decimali3},
    {"txtOrigineY", "Origine Y stampe", Genere::Decimali3},
    {"txtSimValuta", "Simbolo valuta conto", Genere::Testo},
    {"txtDesValuta", "Descrizione valuta conto", Genere::Testo},
    {"txtCambio", "Cambio fisso LIRE/EURO", Genere::Decimali3},
    {"txtDataREuro", "Data reale passaggio EURO", Genere::Data},
    {"txtDataLEuro", "Data logica passaggio EURO", Genere::Data},
    {"txtCodValutaE", "Codice valuta EURO", Genere::Testo},
    {"txtCodValutaL", "Codice valuta LIRE", Genere::Testo},
    {"txtDecimali", "Decimali Importi", Genere::Intero},
    {"txtDecimaliQtà", "Decimali quantità", Genere::Intero},
    {"txtDecimaliCambi", "Decimali Cambi", Genere::Intero},
    {"txtDecimaliPrezzi", "Decimali prezzi valuta conto", Genere::Intero},
    {"txtAnnoCorrente", "Anno Corrente", Genere::Intero},
    {"txtMeseChiusuraFiscale", "Mese chiusura fiscale", Genere::Mese},
    {"txtInizioAnnoFiscale", "Inizio anno fiscale", Genere::Data},
    {"txtUltimoScarico", "Data ultimo scarico magazzino", Genere::Data},
    {"txtUltimaStampaSchede", "Data ultima stampa schede", Genere::Data},
    {"txtDeposito", "Deposito", Genere::Testo},
    {"txtCodCausale0", "Codice causale fatture", Genere::Testo},
    {"txtCodCausale1", "Codice causale fatture diff", Genere::Testo},
    {"txtCodCausale2", "Codice causale DDT", Genere::Testo},
    {"txtCodCausale3", "Codice causale n/credito", Genere::Testo},
    {"txtCodCausale4", "Codice causale ordini", Genere::Testo},
    {"txtCodCausale5", "Codice causale impegni", Genere::Testo},
    {"txtCodCausale6", "Codice causale Cambio Eserc Comag", Genere::Testo},
    {"txtCodCausale7", "Codice causale carico produzione", Genere::Testo},
    {"txtCodCausale8", "Codice causale scarico produzione", Genere::Testo},
    {"txtCodCausale9", "Codice causale fatture acc", Genere::Testo},
    {"txtCodCausale10", "Codice causale preventivi", Genere::Testo},
    {"txtCodCausale11", "Codice causale impegno comp", Genere::Testo},
    {"txtUnitaMisura", "Unità di Misura prop", Genere::TestoTrim},
    {"txtLenDesEstesa", "Lunghezza des estesa", Genere::Decimali3},
    {"txtRicaricoProposto", "Ricarico Standard", Genere::Decimali2},
    {"txtContropartita0", "Contropartita costo", Genere::Testo},
    {"txtContropartita1", "Contropartita ricavo", Genere::Testo},
    {"txtContropartita2", "SottocontoClienti", Genere::Testo},
    {"txtContropartita3", "SottocontoFornitori", Genere::Testo},
    {"txtContropartita4", "SottocontoBanca", Genere::Testo},
    {"txtCodicePagamento", "Codice pagamento contanti", Genere::Testo},
    {"chkFiltriScadenzario", "Filtri apertura scadenzario", Genere::Flag},
    {"chkDisabilitaFatture", "Disabilita fatture stampate", Genere::Flag},
    {"chkPrezziImpegni", "Stampa prezzi Impegni", Genere::Flag},
    {"chkPrezziDDT", "Stampa prezzi in DDT", Genere::Flag},
    {"chkColonnaColli", "Stampa colonna colli in DDT", Genere::Flag},
    {"chkContabilizzaEffettiDiretta", "ModalitaContabilizzEffetti", Genere::Flag},
    {"chkImportoAttivo", "Abilita importi in DocVe", Genere::Flag},
    {"chkAvvisaInesistenza", "Avvisa per inesistenza", Genere::Flag},
    {"chkStampaControvalore", "Stampa controvalore lire/euro", Genere::Flag},
    {"chkAutorizzBolli", "Autorizzazione bolli", Genere::Flag},
    {"chkQuantitàBarcode", "Richiedi quantità per barcode", Genere::Flag},
    {"chkNoRiferimentiDDT", "No riferimenti ddt su fatture differite", Genere::Flag},
    {"chkDisabilitaDescrizione2", "Disabilita descrizione 2", Genere::Flag},
    {"chkNoStampaDescrizione2", "Non stampare descrizione 2", Genere::Flag},
    {"chkAbilitaLotto", "Abilita Lotto", Genere::Flag},
    {"chkMovimentaPerLotti", "Movimenta per lotti", Genere::Flag},
    {"chkAbilitaContropartite", "Abilita contropartite docven", Genere::Flag},
    {"chkChiudiEffettiEmessi", "Chiudi effetti emessi", Genere::Flag},
    {"chkSecondaRigaRagioneSociale", "Stampa seconda riga ragione sociale", Genere::Flag},
    {"chkNoStampaAgente", "Disabilita stampa agente su DocVe", Genere::Flag},
    {"chkScorporoIva", "Scorporo iva", Genere::Flag},
    {"chkRighiDaConfermare", "Stato da confermare ordimp", Genere::Flag},
    {"chkCodiciArticoloEstesi", "Codici articolo estesi", Genere::Flag},
    {"chkDesArticoloEstese", "Des articolo estese", Genere::Flag},
    {"chkAbilitaDestinazioneFattImm", "Abilita destinazione fattimm", Genere::Flag},
    {"txtEffettiPerPagina", "Effetti per pagina", Genere::Intero},
    {"chkGestioneProvv", "Gestione provvigioni", Genere::Flag},
    {"chkGestioneProvvSub", "Gestione provvigioni sub", Genere::Flag},
    {"txtScaglioneProvvigioni", "Scaglione provvigioni prop", Genere::TestoTrim},
    {"txtPercRitenuta", "Perc Ritenuta", Genere::Decimali2},
    {"txtPercImpRitenuta", "Perc Imponibile Ritenuta", Genere::Decimali2},
    {"txtEnasarco", "Perc Enasarco", Genere::Decimali2},
    {"txtComandoBackup", "Comando backup", Genere::Testo},
    {"txtCodiceIvaStd", "Codice Iva Standard", Genere::Testo},
    {"txtCodIvaArt15", "Codice Iva Art 15", Genere::Testo},
    {"txtCodIvaSpeseInc", "Codice Iva Spese Incasso", Genere::Testo},
    {"txtTestiAgg0", "Testo libero fatture", Genere::TestoTrim},
    {"txtTestiAgg1", "Testo libero note credito", Genere::TestoTrim},
    {"txtTestiAgg2", "Testo libero DdT", Genere::TestoTrim},
    {"txtTestiAgg3", "Testo libero ordini", Genere::TestoTrim},
    {"txtTestiAgg4", "Testo libero impegni", Genere::TestoTrim},
    {"txtTestiAgg5", "Testo libero preventivi", Genere::TestoTrim},
    {"chkNoteAggiuntiveFatture", "Specchietto note aggiuntive su fatture", Genere::Flag},
    {"txtNoteAggiuntiveFatture", "Note aggiuntive su fatture", Genere::TestoTrim},
    {"chkNoteAggiuntiveDDT", "Specchietto note aggiuntive su DDT", Genere::Flag},
    {"txtNoteAggiuntiveDDT", "Note aggiuntive su DDT", Genere::TestoTrim},
    {"chkEmailAutoPers0", "Abilita email fatture", Genere::Flag},
    {"txtOggettoEmailAuto0", "Oggetto email fatture", Genere::Testo},
    {"txtTestoEmailAuto0", "Testo email fatture", Genere::Testo},
    {"chkEmailAutoPers1", "Abilita email altri doc", Genere::Flag},
    {"txtOggettoEmailAuto1", "Oggetto email altri doc", Genere::Testo},
    {"txtTestoEmailAuto1", "Testo email altri doc", Genere::Testo},
    {"txtGiorniEsitoEffetti0", "Giorni esito Tratte", Genere::Giorni},
    {"txtGiorniEsitoEffetti1", "Giorni esito RB", Genere::Giorni},
    {"txtGiorniEsitoEffetti2", "Giorni esito Avvisi", Genere::Giorni},
    {"txtGiorniEsitoEffetti3", "Giorni esito RID", Genere::Giorni},
    {"txtGiorniEsitoEffetti4", "Giorni esito Cessioni", Genere::Giorni},
    {"chkValorizzaSommaComponenti", "ValorizzaSommaComp", Genere::Flag},
};

// The print-type combos, their columns and the letter of their second item.
struct TipoStampa
{
    const char *combo;
    const char *colonna;
    // Stored when the second item is chosen; the first item is stored as "B" for all these combos.
    const char *seconda;
};
const TipoStampa tipiStampa[] = {
    {"cmbFatture", "Tipo foglio stampa fatture", "X"},
    {"cmbDDT", "Tipo foglio stampa DDT", "X"},
    {"cmbImpegni", "Tipo foglio stampa Impegni", "X"},
    {"cmbOrdini", "Tipo foglio stampa Ordini", "X"},
    {"cmbOfferte", "Tipo foglio stampa Offerte", "X"},
    {"cmbPreventivi", "Tipo foglio stampa Preventivi", "X"},
    {"cmbEffetti", "Tipo foglio stampa effetti", "P"},
};

// Names a label whose background shows the colour, and the column that stores it. The label's
// palette is the one place where the chosen colour is kept until saving.
struct Colore
{
    const char *box;
    const char *colonna;
};
const Colore colori[] = {
    {"picColoreFatt", "Colore fatture"},
    {"picColoreDdt", "Colore ddt"},
    {"picColoreOrd", "Colore ordini"},
    {"picColoreImp", "Colore impegni"},
    {"picColorePrev", "Colore preventivi"},
    {"picColoreRic", "Colore ricevute"},
    {"picColoreTratte", "Colore tratte"},
};

// Window colours are stored as the red, green and blue bytes from the lowest up.
qint64 valoreColore(const QColor &c)
{
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. The alpha part is not stored.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

// The reverse of valoreColore(): 33023 gives red 255, green 128, blue 0. Zero is a real colour,
// black, while a null or missing value gives the default.
QColor coloreDa(const QVariant &v, const QColor &predefinito)
{
    if (v.isNull() || !v.isValid())
        return predefinito;
    const qint64 n = v.toLongLong();
    if (n < 0 || n > 0xFFFFFF)
        return predefinito; // a system colour: the default look
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// Pads on the left: "7" on 3 digits becomes "007". A text already longer than that is returned
// whole, not cut.
QString zeri(const QString &testo, int cifre)
{
    return testo.rightJustified(cifre, QLatin1Char('0'));
}

// Returns 0 when the table or column is unknown or the column is not text; the caller then sets no
// limit on the typed length.
int larghezzaColonna(const QString &colonna)
{
    const Tabella *t = Schema::programma().tabella(EditParametriAzienda::NomeTabella);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    return c && c->tipo == TipoColonna::Testo ? c->dimensione : 0;
}

// Multi-line boxes are read here, and the other controls through testoCampo().
QString testoDi(QWidget *w)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    return testoCampo(w);
}

} // namespace

// The order of the blocks matters: the table loop first, then the code fields, then the
// changed-data connections, which leave out the descriptions that codice() has made read-only by
// then.
frmParAzienda::frmParAzienda(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmParAzienda>())
    , m_motore(std::make_unique<EditParametriAzienda>(Sessione::corrente().database()))
    , m_campi(new GestoreCampi(this))
    , m_barra(new QToolBar(this))
    , m_sfondo(new QScrollArea(this))
    , m_contenuto(new QWidget)
{
    setObjectName(QStringLiteral("frmParAzienda"));
    setProperty("finestraCorvella", true);
    setWindowTitle(Didascalia);
    setAttribute(Qt::WA_DeleteOnClose);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barra->setIconSize(QSize(22, 22));
    m_barra->setMovable(false);
    QAction *salva = aggiungiStrumento(m_barra,
                                       "mnuSalva",
                                       QStringLiteral("Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    QAction *esci = aggiungiStrumento(m_barra,
                                      "mnuEsci",
                                      QStringLiteral("Esci"),
                                      "application-exit",
                                      QStyle::SP_DialogCloseButton);
    // The actions are added to the window itself because the shortcut context set below works from
    // the widgets an action belongs to.
    for (QAction *a : {salva, esci})
        addAction(a);
    ImpostaScorciatoieMenu(m_barra);
    // Limits the shortcuts to the focus being inside this window, so that other open windows with
    // the same keys do not make them ambiguous.
    for (QAction *a : {salva, esci})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_sfondo->setObjectName(QStringLiteral("vsSfondo"));
    ui->setupUi(m_contenuto);
    // The scroll area takes ownership of the content widget, which was created without a parent.
    m_sfondo->setWidget(m_contenuto);
    InizializzaLayoutForm(this, m_sfondo, m_barra);
    ui->tabParametri->setUsesScrollButtons(false);

    connect(salva, &QAction::triggered, this, [this] {
        // Validation and saving can show messages and move the focus. The guarded pointer tells
        // afterwards whether the field still exists, and only then is its focus look restored.
        QPointer<QWidget> attivo = QApplication::focusWidget();
        if (!ValidateControls())
            return;
        (void) Salva();
        if (attivo && isAncestorOf(attivo))
            GotFocus_ControlloAttivo(attivo);
    });
    connect(esci, &QAction::triggered, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Esc triggers the same action as the toolbar button, so the question on unsaved changes is
    // asked in both cases.
    escChiude(this, [esci] { esci->trigger(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) { return tastoFinestra(e); });
    // The signal covers the whole application, so a focus that went nowhere or to another window
    // is ignored first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (!ora || !isAncestorOf(ora))
            return;
        GestisciScorrimento(this);
        // The focus may sit on an inner part of a composite control, such as the editor of a combo
        // box, so the search climbs to the parents. It stops at the first widget with a status
        // tip, a managed field or a button. An empty tip is passed on too, so the hint of the
        // previous field does not remain.
        for (QWidget *w = ora; w && w != m_contenuto; w = w->parentWidget())
            if (!w->statusTip().isEmpty() || m_campi->contiene(w) || qobject_cast<QAbstractButton *>(w)) {
                MessaggioBarraStato(w->statusTip());
                return;
            }
    });

    // Plain fields: looks, key filters, lengths and the changed-data flag.
    for (const Legame &l : legami) {
        QWidget *w = m_contenuto->findChild<QWidget *>(QString::fromUtf8(l.campo));
        // A mistyped name in the table shows up here in the log, and the window still opens with
        // the other fields.
        if (!w) {
            qWarning() << "frmParAzienda has no control" << l.campo;
            continue;
        }
        const QString colonna = QString::fromUtf8(l.colonna);
        // Typed text is limited to the width of its column in the schema. Some fields get a fixed
        // limit further down, which replaces this one.
        if (auto *le = qobject_cast<QLineEdit *>(w); le && larghezzaColonna(colonna) > 0)
            le->setMaxLength(larghezzaColonna(colonna));
        if (m_campi->contiene(w))
            continue;
        switch (l.genere) {
        case Genere::Testo:
        case Genere::TestoTrim:
        case Genere::Giorni:
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo);
            break;
        case Genere::Intero:
        case Genere::Mese:
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
            break;
        case Genere::Decimali2:
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Decimali2);
            break;
        case Genere::Decimali3:
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Decimali3);
            break;
        case Genere::Data:
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Proprio);
            // VerificaData() raises a flag to refuse, while the validation callback must return
            // true to accept, hence the negation.
            m_campi->validazione(w, [w] {
                bool annulla = false;
                VerificaData(w, annulla);
                return !annulla;
            });
            break;
        case Genere::Flag:
            break;
        }
    }
    // Kept out of the table because it is shown with the decimals the session uses for amounts and
    // is read back through MyCdbl().
    m_campi->aggiungi(ui->txtMassEnasarco, GestoreCampi::Aspetto::Proprio);
    ui->txtMassEnasarco->setMaxLength(15);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtSimValuta), static_cast<QWidget *>(ui->txtDesValuta)})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo);
    for (const char *n : {"txtNoteAggiuntiveFatture",
                          "txtNoteAggiuntiveDDT",
                          "txtTestoEmailAuto0",
                          "txtTestoEmailAuto1",
                          "txtNoteValiditaFE"}) {
        auto *w = m_contenuto->findChild<QPlainTextEdit *>(QString::fromLatin1(n));
        // tastoFinestra() looks in this list to leave Enter to the text box. The last of these
        // boxes is not in the table, since its text is saved with the references and not in the
        // parameter row.
        m_multiriga << w;
        if (!m_campi->contiene(w))
            m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo);
    }
    ui->txtLenDesEstesa->setMaxLength(12);
    ui->txtCambio->setMaxLength(15);
    ui->txtOrigineX->setMaxLength(12);
    ui->txtOrigineY->setMaxLength(12);
    for (QLineEdit *p : {ui->txtPercRitenuta, ui->txtPercImpRitenuta, ui->txtEnasarco, ui->txtRicaricoProposto}) {
        p->setMaxLength(7);
        // The check works on a copy of the text, which it may rewrite, so the copy is put back in
        // the field whether or not it was accepted.
        m_campi->validazione(p, [p] {
            QString t = p->text();
            bool errore = false;
            VerificaPercentuale(t, errore);
            p->setText(t);
            return !errore;
        });
    }
    for (QLineEdit *d : {ui->txtDecimali,
                         ui->txtDecimaliPrezzi,
                         ui->txtDecimaliCambi,
                         m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtDecimaliQtà")),
                         ui->txtMeseChiusuraFiscale})
        d->setMaxLength(2);
    ui->txtAnnoCorrente->setMaxLength(4);
    ui->txtEffettiPerPagina->setMaxLength(3);
    ui->txtScaglioneProvvigioni->setMaxLength(1);
    // eventFilter() decides which keys may enter this one-character field.
    ui->txtScaglioneProvvigioni->installEventFilter(this);

    // Currency, year and month.
    m_campi->validazione(ui->txtDecimali, [this] {
        // A typed 6 is replaced by 4 and this pass is still refused, so the user sees the
        // corrected number; the next check finds 4 and accepts it.
        if (NumNullToZero(ui->txtDecimali->text()) > 4) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione i campi del database di tipo valuta possono avere un massimo di 4 "
                                        "decimali. Valore impostato a 4 decimali."),
                         didascalia());
            ui->txtDecimali->setText(QStringLiteral("4"));
            return false;
        }
        return true;
    });
    m_campi->validazione(ui->txtAnnoCorrente, [this] {
        // The same lower limit is applied again by Verifica_campi_obbligatori(), because this
        // check runs just when the field itself is validated. An accepted year may also fill in
        // the start of the fiscal year.
        if (NumNullToZero(ui->txtAnnoCorrente->text()) < 1930) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Esercizio di magazzino non valido"), didascalia());
            return false;
        }
        CalcolaInizioAnnoFiscale();
        return true;
    });
    m_campi->allUscita(ui->txtAnnoCorrente, [] { MessaggioBarraStato(QStringLiteral(" ")); });
    m_campi->validazione(ui->txtMeseChiusuraFiscale, [this] {
        const int mese = int(NumNullToZero(ui->txtMeseChiusuraFiscale->text()));
        // A typed 3 becomes "03", while 0 or 13 empties the field. The user may leave it empty;
        // the month is demanded when saving.
        ui->txtMeseChiusuraFiscale->setText(mese < 1 || mese > 12 ? QString() : zeri(QString::number(mese), 2));
        CalcolaInizioAnnoFiscale();
        return true;
    });

    // Code fields of other archives.
    for (int i = 0; i < 12; ++i) {
        // The twelve fields share search, F3 action and check. The callbacks capture the field
        // pointer by value because they run long after this loop has ended.
        auto *campo = m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtCodCausale%1").arg(i));
        Codice c;
        c.descrizione = m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtDesCausale%1").arg(i));
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4CauMag(t, parametri()); };
        c.f3 = [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuCausaliMagazzino")); };
        // Codes are padded to 3 digits, so a typed 7 is looked up and shown as "007".
        c.verifica = [this, campo](bool caricando) {
            return verificaTabella(
                campo,
                3,
                [this](const QString &k) { return m_motore->causale(k); },
                QStringLiteral("Codice causale di magazzino non in archivio."),
                QStringLiteral(" - Codice causale"),
                QStringLiteral("Errore non gestito. Codice: "),
                caricando);
        };
        codice(campo, m_contenuto->findChild<QLabel *>(QStringLiteral("lblCodCausale%1").arg(i)), std::move(c));
    }
    {
        Codice c;
        c.descrizione = ui->txtDesDeposito;
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4Depositi(t, parametri()); };
        c.f3 = [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuDepositi")); };
        // Depots use 6 digits: 12 becomes "000012".
        c.verifica = [this](bool caricando) {
            return verificaTabella(
                ui->txtDeposito,
                6,
                [this](const QString &k) { return m_motore->deposito(k); },
                QStringLiteral("Codice deposito non in archivio."),
                QString(),
                QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = "),
                caricando);
        };
        codice(ui->txtDeposito, ui->lblDeposito, std::move(c));
    }
    {
        Codice c;
        c.descrizione = ui->txtDesPagamento;
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4Pagamenti(t, parametri()); };
        c.f3 = [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuPagamenti")); };
        c.verifica = [this](bool caricando) {
            // verificaTabella() does not hand back the record it found, so the lookup copies the
            // payment type out through this reference. The variable outlives the lookup, which
            // runs before verificaTabella() returns.
            QString tipo;
            const bool ok = verificaTabella(
                ui->txtCodicePagamento,
                3,
                [this, &tipo](const QString &k) {
                    auto r = m_motore->pagamento(k);
                    tipo = r.tipo;
                    return r;
                },
                QStringLiteral("Codice pagamento non in archivio."),
                QString(),
                QStringLiteral("Errore nell'accesso alla tabella pagamenti\nCodice errore: "),
                caricando);
            // The type is still null when no lookup took place, for instance when typed words
            // opened the search, and then no warning is given. A type other than "CO" is pointed
            // out but does not make the check fail.
            if (ok && !ui->txtCodicePagamento->text().isEmpty() && !tipo.isNull()
                && tipo.trimmed() != QStringLiteral("CO")) {
                // The code stays: the user is only told which kind it must be.
                avvisi().beep();
                mostraAvviso(QStringLiteral("Inserire pagamento CONTANTI."), didascalia());
                ColoraControlliAttivi(ui->txtCodicePagamento);
                // While the stored row is loading the focus is left alone, since several codes are
                // checked in sequence.
                if (!caricando) {
                    ui->txtCodicePagamento->selectAll();
                    ui->txtCodicePagamento->setFocus(Qt::OtherFocusReason);
                }
            }
            return ok;
        };
        codice(ui->txtCodicePagamento, ui->lblCodicePagamento, std::move(c));
    }
    const std::pair<QLineEdit *, std::pair<QLineEdit *, QLabel *>> iva[] = {
        {ui->txtCodiceIvaStd, {ui->txtDescrizioneIva, ui->lblCodiceIvaStd}},
        {ui->txtCodIvaSpeseInc, {ui->txtDesIvaSpeseInc, ui->lblCodIvaSpeseInc}},
        {ui->txtCodIvaArt15, {ui->txtDesIvaArt15, ui->lblCodIvaArt15}},
    };
    // The three VAT fields differ in their controls alone; codes are padded to 3 digits, so 20
    // becomes "020".
    for (const auto &[campo, resto] : iva) {
        Codice c;
        c.descrizione = resto.first;
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4CodIva(t, parametri()); };
        c.f3 = [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuCodiciIva")); };
        c.verifica = [this, campo](bool caricando) {
            return verificaTabella(
                campo,
                3,
                [this](const QString &k) { return m_motore->codiceIva(k); },
                QStringLiteral("Codice Iva inesistente!"),
                QString(),
                QStringLiteral("Errore non gestito. Codice: "),
                caricando);
        };
        codice(campo, resto.second, std::move(c));
    }
    const std::pair<QLineEdit *, std::pair<QLineEdit *, QLabel *>> valute[] = {
        {ui->txtCodValutaE, {ui->txtDesValutaE, ui->lblCodValutaE}},
        {ui->txtCodValutaL, {ui->txtDesValutaL, ui->lblCodValutaL}},
    };
    for (const auto &[campo, resto] : valute) {
        Codice c;
        c.descrizione = resto.first;
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4Valute(t, parametri()); };
        // F3 opens nothing for currencies. tastoFinestra() still consumes the key on these fields.
        c.f3 = [] {};
        c.verifica = [this, campo](bool caricando) {
            // Currency codes have 2 digits: 1 becomes "01". The word "valuta" in the title suffix
            // is also what verificaTabella() looks for when deciding whether to clear the status
            // bar after an access error.
            return verificaTabella(
                campo,
                2,
                [this](const QString &k) { return m_motore->valuta(k); },
                QStringLiteral("Codice valuta non in archivio."),
                QStringLiteral(" - Codice valuta"),
                QStringLiteral("Errore non gestito. Codice di errore: "),
                caricando);
        };
        codice(campo, resto.second, std::move(c));
    }
    // Accounts go through verificaConto() instead of the common table check, so their codes are
    // not padded with zeros here.
    for (int i = 0; i < 5; ++i) {
        auto *campo = m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtContropartita%1").arg(i));
        auto *des = m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtDesContropartita%1").arg(i));
        Codice c;
        c.descrizione = des;
        c.ricerca = CercaConto;
        c.f3 = [this] { ApriArchivioConti(didascalia()); };
        c.verifica = [this, campo, des](bool caricando) { return verificaConto(campo, des, caricando); };
        codice(campo, m_contenuto->findChild<QLabel *>(QStringLiteral("lblContropartita%1").arg(i)), std::move(c));
    }

    // Changes mark the window changed; some also enable others.
    for (QLineEdit *le : m_contenuto->findChildren<QLineEdit *>())
        if (!le->isReadOnly())
            connect(le, &QLineEdit::textChanged, this, [this] { segnaVariato(); });
    // Text signals are emitted while the program fills the fields too, so loading raises the flag,
    // and LeggiParametri() and showEvent() clear it afterwards.
    for (auto *p : m_contenuto->findChildren<QPlainTextEdit *>())
        connect(p, &QPlainTextEdit::textChanged, this, [this] { segnaVariato(); });
    for (auto *d : m_contenuto->findChildren<TextBoxDate *>())
        connect(d, &TextBoxDate::ValoreCambiato, this, [this] { segnaVariato(); });
    connect(ui->txtMassEnasarco, &BoxNumerico::ValoreCambiato, this, [this] { segnaVariato(); });
    // clicked comes from the user and not from setChecked(), so loading the check boxes does not
    // mark the window changed.
    for (auto *b : m_contenuto->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::clicked, this, [this] { segnaVariato(); });
    // An editable combo can change by typing without any item being chosen, so its text is
    // watched. For the others activated is enough, as it reports the user's choices.
    for (auto *c : m_contenuto->findChildren<QComboBox *>()) {
        if (c->isEditable())
            connect(c, &QComboBox::editTextChanged, this, [this] { segnaVariato(); });
        else
            connect(c, &QComboBox::activated, this, [this] { segnaVariato(); });
    }
    connect(ui->cmbEffetti, &QComboBox::currentIndexChanged, this, [this] { segnaVariato(); });
    // Runs for changes made by code too, so filling the combo and loading the row also reach the
    // session. An emptied combo reports index -1, which is taken as 0.
    connect(ui->cmbArchivioContropartite, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The account fields follow the archive at once, before any save.
        Sessione::corrente().azienda.ArchivioContropartite = qMax(0, i);
        segnaVariato();
    });
    // These handlers use toggled, which setChecked() emits as well, so the dependent controls
    // follow the stored values while loading.
    connect(ui->chkGestioneProvv, &QCheckBox::toggled, this, [this] { abilitaProvvigioniSub(); });
    connect(m_contenuto->findChild<QCheckBox *>(QStringLiteral("chkQuantitàBarcode")),
            &QCheckBox::toggled,
            this,
            [this] { didascaliaBarcode(); });
    connect(ui->chkNoteAggiuntiveFatture, &QCheckBox::toggled, this, [this] { abilitaNoteFatture(); });
    connect(ui->chkNoteAggiuntiveDDT, &QCheckBox::toggled, this, [this] { abilitaNoteDDT(); });
    connect(ui->chkEmailAutoPers0, &QCheckBox::toggled, this, [this] { abilitaEmail(0); });
    connect(ui->chkEmailAutoPers1, &QCheckBox::toggled, this, [this] { abilitaEmail(1); });
    connect(ui->chkNoteValiditaFE, &QCheckBox::toggled, this, [this] { abilitaNoteValidita(); });
    for (const Colore &c : colori) {
        auto *box = m_contenuto->findChild<QLabel *>(QString::fromLatin1(c.box));
        // A label has no click signal of its own; eventFilter() turns a mouse release on it into
        // the colour choice.
        box->installEventFilter(this);
        m_colori << box;
    }
    ImpostaAltezzaDecimali(this, 315);
}

frmParAzienda::~frmParAzienda()
{
    // Deleting a shown window moves the focus from inside the base destructor: the focus handler
    // must not reach this window's members by then.
    disconnect(qApp, nullptr, this, nullptr);
}

QString frmParAzienda::didascalia() const
{
    return windowTitle();
}

QAction *frmParAzienda::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Does not look at whether a load is running; the loading code clears the flag when it has
// finished.
void frmParAzienda::segnaVariato()
{
    m_variato = true;
}

// Registers a code field: its check on leaving, its read-only description, the label that opens
// the search, and the record that the keys and checks look up later. It must run before the
// constructor connects the changed-data signals, because a description that is already read-only
// is skipped there and filling it does not count as an edit.
void frmParAzienda::codice(QLineEdit *campo, QLabel *etichetta, Codice c)
{
    // These fields were already added by the table loop as Campo; here they are added as
    // SalvaValore.
    m_campi->aggiungi(campo, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(campo, [this, campo] { return verificaCodice(campo, false); });
    if (c.descrizione) {
        c.descrizione->setReadOnly(true);
        c.descrizione->setFocusPolicy(Qt::NoFocus);
    }
    if (etichetta) {
        etichetta->installEventFilter(this);
        m_etichette.insert(etichetta, campo);
    }
    // Comes last because the record is moved into the map and its description pointer is used
    // above.
    m_codici.insert(campo, std::move(c));
}

// A field with no registered check counts as valid. The parameter caricando tells the check that a
// stored value is being shown, so it must not open a search or move the focus.
bool frmParAzienda::verificaCodice(QLineEdit *campo, bool caricando)
{
    const Codice c = m_codici.value(campo);
    return c.verifica ? c.verifica(caricando) : true;
}

// Opens the search with what is typed in the field and checks the answer when it comes back.
// Reached from F4, from a click on the label and from words typed in place of a code.
void frmParAzienda::cercaCodice(QLineEdit *campo)
{
    const Codice c = m_codici.value(campo);
    if (!c.ricerca)
        return;
    LostFocus_Campo(campo);
    // The answer can arrive after the field has been destroyed with its window, so the callback
    // tests this guarded pointer before it touches anything of the window.
    QPointer<QLineEdit> p(campo);
    ApriRicercaDaCampo(
        campo,
        [r = c.ricerca](clsRicerca &, const QString &t) { return r(t); },
        [this, p] {
            if (!p)
                return;
            window()->activateWindow();
            // The answer is checked where it landed; a refused one keeps the focus there.
            if (!m_campi->valida(p))
                return;
            p->setFocus(Qt::OtherFocusReason);
            p->selectAll();
        });
}

// The common check of a code against its archive. It pads the code, looks it up and shows the
// description. The result is false just for a code that is not found; an empty field, words handed
// to the search and an access error return true.
bool frmParAzienda::verificaTabella(QLineEdit *campo,
                                    int cifre,
                                    const std::function<EditParametriAzienda::Codice(const QString &)> &cerca,
                                    const QString &nonTrovato,
                                    const QString &suffissoTitolo,
                                    const QString &erroreAccesso,
                                    bool caricando)
{
    QLineEdit *descrizione = m_codici.value(campo).descrizione;
    QString testo = campo->text().trimmed();
    if (ContieneNonCifre(testo)) {
        // Words search the archive by description (not while loading stored codes).
        if (!caricando) {
            cercaCodice(campo);
            // The field may be left because the search window now has the task; its answer is
            // validated in the callback of cercaCodice().
            return true;
        }
    } else if (!testo.isEmpty()) {
        // With 3 digits, "12" becomes "012". While loading, a stored code with letters is not
        // padded and is looked up as it stands.
        testo = zeri(testo, cifre);
    }
    // Writing the text just when it differs avoids a needless change signal and keeps the cursor
    // where it was.
    if (campo->text() != testo)
        campo->setText(testo);
    // An empty code is accepted here and clears its description. Where a code is required,
    // Verifica_campi_obbligatori() says so when saving.
    if (testo.isEmpty()) {
        if (descrizione)
            descrizione->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const EditParametriAzienda::Codice r = cerca(testo);
    // The normal cursor comes back before any message below is shown.
    avvisi().cursoreAttesa(false);
    // The user is told of the error but not held in the field, since typing another code would not
    // cure a failed access.
    if (r.errore) {
        avvisi().beep();
        mostraAvviso(erroreAccesso + QString::number(r.numeroErrore), didascalia());
        // The two cases are recognised by words in the message texts passed in. Rewording
        // "DEPOSITI" or "valuta" there changes what happens here.
        if (erroreAccesso.contains(QStringLiteral("DEPOSITI")) || suffissoTitolo.contains(QStringLiteral("valuta")))
            MessaggioBarraStato(QStringLiteral(" "));
        return true;
    }
    if (!r.trovato) {
        avvisi().beep();
        mostraAvviso(nonTrovato, didascalia() + suffissoTitolo);
        // On loading, the description is emptied because it would not belong to the stored code.
        // While typing, the earlier one stays until a valid code replaces it.
        if (caricando && descrizione)
            descrizione->clear();
        return false;
    }
    if (descrizione) {
        descrizione->setText(r.descrizione);
        // Shows the beginning of a description longer than the field.
        descrizione->setCursorPosition(0);
    }
    return true;
}

// Like verificaTabella(), but the account lookup returns the description directly and refuses
// through a flag. The description is written even when the account is refused, so it shows what
// the lookup gave for the text now in the field.
bool frmParAzienda::verificaConto(QLineEdit *campo, QLineEdit *descrizione, bool caricando)
{
    const QString testo = campo->text().trimmed();
    // Words open the search while the user is typing. On loading they go straight to the lookup,
    // so no search window appears.
    if (ContieneNonCifre(testo) && !caricando) {
        cercaCodice(campo);
        return true;
    }
    bool annulla = false;
    const QString d = GetDescrizioneConto(m_motore->db(), testo, &annulla);
    descrizione->setText(d);
    descrizione->setCursorPosition(0);
    return !annulla;
}

bool frmParAzienda::ValidateControls()
{
    return m_campi->validaCampoAttivo();
}

// Must run before LeggiParametri(), which selects items by position in these lists. It refills
// them from scratch and leaves the first item chosen, which remains the default where the row has
// no usable value.
void frmParAzienda::Imposta_combo()
{
    const QStringList tipi{QStringLiteral("Su carta bianca"), QStringLiteral("Parametrica Corvella")};
    // The order of the two items is part of the stored format: position 0 is saved as "B" and
    // position 1 as the letter given in tipiStampa.
    for (QComboBox *c : {ui->cmbPreventivi, ui->cmbOfferte, ui->cmbOrdini, ui->cmbDDT, ui->cmbFatture, ui->cmbImpegni}) {
        c->clear();
        c->addItems(tipi);
        c->setCurrentIndex(0);
    }
    ui->cmbEffetti->clear();
    ui->cmbEffetti->addItems({QStringLiteral("Su carta bianca"), QStringLiteral("Su moduli prest.")});
    ui->cmbEffetti->setCurrentIndex(0);
    // The position itself is stored, 0 to 2, so new items can be added just at the end without
    // changing the meaning of saved rows.
    ui->cmbIntestazioneAzienda->clear();
    ui->cmbIntestazioneAzienda->addItems(
        {QStringLiteral("Nessuna"), QStringLiteral("Stampa dati azienda"), QStringLiteral("Stampa logo azienda")});
    ui->cmbIntestazioneAzienda->setCurrentIndex(0);
    // Here too the position is the stored value. Clearing and filling the list already triggers
    // the handler that copies it to the session.
    ui->cmbArchivioContropartite->clear();
    ui->cmbArchivioContropartite->addItems(
        {QStringLiteral("Corvella (tab.coll.)"), QStringLiteral("Brunasco (condiviso)")});
    ui->cmbArchivioContropartite->setCurrentIndex(0);
    // These names are suggestions for the note font; a stored name outside the list is put in as
    // edit text by LeggiParametri().
    for (QComboBox *c : {ui->cmbFontNameNoteAggiuntive, ui->cmbFontNameNoteAggiuntiveDDT}) {
        c->clear();
        c->addItems({QStringLiteral("Arial"),
                     QStringLiteral("Arial Narrow"),
                     QStringLiteral("Courier New"),
                     QStringLiteral("Courier")});
        c->setCurrentIndex(0);
    }
    for (QComboBox *c : {ui->cmbFontSizeNoteAggiuntive, ui->cmbFontSizeNoteAggiuntiveDDT}) {
        c->clear();
        for (int n : {8, 9, 10, 12, 14, 16, 18, 20, 26})
            c->addItem(QString::number(n));
        c->setCurrentIndex(0);
    }
    for (QComboBox *c : {ui->cmbFontBoldNoteAggiuntive, ui->cmbFontBoldNoteAggiuntiveDDT}) {
        c->clear();
        // valoriCampi() compares the chosen text with "Si", and LeggiParametri() selects by
        // position, so both the wording and the order matter.
        c->addItems({QStringLiteral("No"), QStringLiteral("Si")});
        c->setCurrentIndex(0);
    }
    // The toggled handlers do not run for a box whose state stays the same, so the dependent
    // controls are brought into line by hand.
    didascaliaBarcode();
    abilitaNoteFatture();
    abilitaNoteDDT();
    abilitaEmail(0);
    abilitaEmail(1);
}

// Proposes a date just when the field holds no valid one, so a date typed or loaded earlier is not
// overwritten by a change of year or month.
void frmParAzienda::CalcolaInizioAnnoFiscale()
{
    if (ui->txtInizioAnnoFiscale->data().isValid())
        return;
    // The year is padded to 4 digits: 2024 gives "01/01/2024".
    ui->txtInizioAnnoFiscale->setText(QStringLiteral("01/01/")
                                      + zeri(QString::number(int(NumNullToZero(ui->txtAnnoCorrente->text()))), 4));
}

// Switches a group of controls, labels included, between the active and inactive look according to
// one check box. The contents are not cleared, so ticking the box again finds the texts as they
// were.
void frmParAzienda::abilitaNote(QCheckBox *chk, const QList<QWidget *> &controlli)
{
    for (QWidget *w : controlli) {
        if (chk->isChecked())
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
}

void frmParAzienda::abilitaNoteFatture()
{
    abilitaNote(ui->chkNoteAggiuntiveFatture,
                {ui->txtNoteAggiuntiveFatture,
                 ui->cmbFontNameNoteAggiuntive,
                 ui->cmbFontSizeNoteAggiuntive,
                 ui->cmbFontBoldNoteAggiuntive,
                 ui->lblTestoF,
                 ui->lblCarattereF,
                 ui->lblDimensioneF,
                 ui->lblGrassettoF});
}

void frmParAzienda::abilitaNoteDDT()
{
    abilitaNote(ui->chkNoteAggiuntiveDDT,
                {ui->txtNoteAggiuntiveDDT,
                 ui->cmbFontNameNoteAggiuntiveDDT,
                 ui->cmbFontSizeNoteAggiuntiveDDT,
                 ui->cmbFontBoldNoteAggiuntiveDDT,
                 ui->lblTestoD,
                 ui->lblCarattereD,
                 ui->lblDimensioneD,
                 ui->lblGrassettoD});
}

// The controls are found by joining each name with the index, for example "txtTestoEmailAuto" and
// 1 give "txtTestoEmailAuto1". All names below must therefore exist for both 0 and 1.
void frmParAzienda::abilitaEmail(int indice)
{
    auto *chk = m_contenuto->findChild<QCheckBox *>(QStringLiteral("chkEmailAutoPers%1").arg(indice));
    QList<QWidget *> controlli;
    for (const char *n : {"txtOggettoEmailAuto", "lblOggettoEmail", "txtTestoEmailAuto", "lblTestoEmail"})
        controlli << m_contenuto->findChild<QWidget *>(QString::fromLatin1(n) + QString::number(indice));
    abilitaNote(chk, controlli);
}

void frmParAzienda::abilitaNoteValidita()
{
    abilitaNote(ui->chkNoteValiditaFE, {ui->txtNoteValiditaFE, ui->lblNoteValiditaFE});
}

// Sub-agent commissions depend on the main ones. Switching the main box off also unticks the
// dependent one, so that it is saved as 0 rather than left set behind an inactive control.
void frmParAzienda::abilitaProvvigioniSub()
{
    if (ui->chkGestioneProvv->isChecked()) {
        ColoraControlliAttivi(ui->chkGestioneProvvSub);
    } else {
        ColoraControlliInattivi(ui->chkGestioneProvvSub);
        ui->chkGestioneProvvSub->setChecked(false);
    }
}

// The caption states the behaviour in force, so it must be refreshed on each toggle and once after
// loading, when the state may not have changed.
void frmParAzienda::didascaliaBarcode()
{
    auto *chk = m_contenuto->findChild<QCheckBox *>(QStringLiteral("chkQuantitàBarcode"));
    chk->setText(chk->isChecked() ? QStringLiteral("Richiedi quantità per lettori barcode")
                                  : QStringLiteral("Quantità 1 per lettori barcode"));
}

// The first show prepares and loads the window. The order is fixed: combos, stored row, pending
// events, dependent controls, changed flag, focus.
void frmParAzienda::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Qt can show the window again, for instance after it was hidden. Loading a second time would
    // throw away what the user has typed.
    if (m_aperta)
        return;
    m_aperta = true;
    PosizionaFormMDI(this, true, true);
    // Runs from the event loop and not inside this call; the processEvents() below may already
    // give it the chance.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    Imposta_combo();
    LeggiParametri();
    QApplication::processEvents();
    abilitaProvvigioniSub();
    // Cleared once more here, because the events just processed may have run handlers that set it.
    m_variato = false;
    // The messages of the opening may have left the focus elsewhere: the keys belong here.
    QWidget *primo = ui->optValutaConto1->isChecked()   ? ui->optValutaConto1
                     : ui->optValutaConto2->isChecked() ? ui->optValutaConto2
                                                        : ui->optValutaConto0;
    primo->setFocus(Qt::OtherFocusReason);
    // Looks again once the event loop has turned and takes the focus back if it is outside the
    // window. The test also holds when nothing has the focus, as a null widget is no descendant.
    // With this window as context, the timer does nothing if the window has gone.
    QTimer::singleShot(0, this, [this, primo] {
        if (!isAncestorOf(QApplication::focusWidget())) {
            activateWindow();
            primo->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Fills the form from the parameter row and the separate references, then checks the stored codes.
// The loading marks in the session and in the window are set first and cleared at the end, so a
// return added in between would leave them on.
void frmParAzienda::LeggiParametri()
{
    Sessione &s = Sessione::corrente();
    s.consegna.CaricamentoRecordInCorso = true;
    m_caricamento = true;
    m_archivioSalvato = s.azienda.ArchivioContropartite;
    // The token stands for this window at the engine. ScriviParametri() must pass the same one
    // when it writes the row back.
    const auto riga = m_motore->leggi(TokenFinestra(this, m_motore->db()));
    // Without a row the controls keep the defaults from Imposta_combo() and the form; the
    // references below are loaded all the same.
    if (riga && !riga->isEmpty()) {
        const QVariantMap &r = *riga;
        // A column missing from the row gives an invalid value, which the conversions below treat
        // like a null one.
        auto v = [&r](const char *colonna) { return r.value(QString::fromUtf8(colonna)); };
        auto numero = [](const QVariant &x) { return x.isNull() ? 0.0 : x.toDouble(); };
        QList<QLineEdit *> daVerificare;
        for (const Legame &l : legami) {
            QWidget *w = m_contenuto->findChild<QWidget *>(QString::fromUtf8(l.campo));
            if (!w)
                continue;
            const QVariant x = v(l.colonna);
            switch (l.genere) {
            case Genere::Testo:
            case Genere::TestoTrim:
                if (auto *p = qobject_cast<QPlainTextEdit *>(w))
                    p->setPlainText(x.toString());
                else
                    impostaTestoCampo(w, x.toString());
                break;
            case Genere::Intero:
                // A null number is shown as an empty field, not as 0. Fractions are rounded, so a
                // stored 1.6 appears as 2.
                impostaTestoCampo(w, x.isNull() ? QString() : QString::number(qRound64(numero(x))));
                break;
            case Genere::Mese:
                // March is stored as 3 and shown as "03"; a null month leaves the field empty.
                impostaTestoCampo(w, x.isNull() ? QString() : zeri(QString::number(qRound64(numero(x))), 2));
                break;
            case Genere::Decimali2:
                // Unlike whole numbers, a null here is shown as a formatted zero.
                impostaTestoCampo(w, FormattaNumero(numero(x), 2));
                break;
            case Genere::Decimali3:
                impostaTestoCampo(w, FormattaNumero(numero(x), 3));
                break;
            case Genere::Giorni:
                // A null number of days is shown as "0", and fractions are not rounded away as
                // they are for Intero.
                impostaTestoCampo(w, x.isNull() ? QStringLiteral("0") : TestoNumero(numero(x)));
                break;
            case Genere::Data: {
                const QDate d = DataDaValore(x);
                // An unreadable or missing date empties the field; valoriCampi() then writes it
                // back as null.
                impostaTestoCampo(w, d.isValid() ? TestoData(d) : QString());
                break;
            }
            case Genere::Flag:
                // Any number other than zero ticks the box, so a stored -1 counts as set. Saving
                // writes it back as 1.
                if (auto *c = qobject_cast<QCheckBox *>(w))
                    c->setChecked(!x.isNull() && numero(x) != 0);
                break;
            }
        }
        // Account currency: "E" and "X" choose their option, anything else the Lire one.
        const QString valuta = v("Valuta di conto").toString();
        (valuta == QStringLiteral("E")   ? ui->optValutaConto1
         : valuta == QStringLiteral("X") ? ui->optValutaConto2
                                         : ui->optValutaConto0)
            ->setChecked(true);
        // A position outside the list is ignored and leaves the first item chosen.
        const int intestazione = int(numero(v("Stampare intestazione ditta")));
        if (intestazione >= 0 && intestazione < ui->cmbIntestazioneAzienda->count())
            ui->cmbIntestazioneAzienda->setCurrentIndex(intestazione);
        // Must come before the account codes are checked further down: choosing the item runs the
        // handler that puts this archive in the session, and the accounts are looked up there.
        const int archivio = int(numero(v("ArchivioContropartite")));
        if (archivio >= 0 && archivio < ui->cmbArchivioContropartite->count())
            ui->cmbArchivioContropartite->setCurrentIndex(archivio);
        // Just the letter of the second item selects it. "B", a null or any other text shows the
        // first one.
        for (const TipoStampa &t : tipiStampa)
            m_contenuto->findChild<QComboBox *>(QString::fromLatin1(t.combo))
                ->setCurrentIndex(v(t.colonna).toString() == QString::fromLatin1(t.seconda) ? 1 : 0);
        // The button colour of the current look stands in for a colour that is null or outside the
        // 24-bit range. The box then holds it like a chosen colour, so a save stores it.
        const QColor faccia = palette().color(QPalette::Button);
        for (const Colore &c : colori) {
            auto *box = m_contenuto->findChild<QLabel *>(QString::fromLatin1(c.box));
            QPalette p = box->palette();
            p.setColor(QPalette::Window, coloreDa(v(c.colonna), faccia));
            box->setPalette(p);
        }
        ui->txtMassEnasarco->setText(FormattaNumero(numero(v("Mass Enasarco")), s.azienda.DecimaliImporti));
        // The last element is the ending of the column names: "fatture" leads to "Fontname note
        // aggiuntive su fatture". The same table is repeated in valoriCampi() and the two must
        // agree.
        const std::tuple<QComboBox *, QComboBox *, QComboBox *, const char *> font[] = {
            {ui->cmbFontNameNoteAggiuntive, ui->cmbFontSizeNoteAggiuntive, ui->cmbFontBoldNoteAggiuntive, "fatture"},
            {ui->cmbFontNameNoteAggiuntiveDDT, ui->cmbFontSizeNoteAggiuntiveDDT, ui->cmbFontBoldNoteAggiuntiveDDT, "DDT"},
        };
        for (const auto &[nome, dimensione, grassetto, doc] : font) {
            const QString d = QString::fromLatin1(doc);
            // A null font or size keeps the first item chosen by Imposta_combo().
            const QVariant n = r.value(QStringLiteral("Fontname note aggiuntive su ") + d);
            if (!n.isNull())
                nome->setEditText(n.toString());
            const QVariant z = r.value(QStringLiteral("Fontsize note aggiuntive su ") + d);
            if (!z.isNull())
                dimensione->setEditText(TestoNumero(z.toDouble()));
            grassetto->setCurrentIndex(numero(r.value(QStringLiteral("Fontbold note aggiuntive su ") + d)) != 0 ? 1 : 0);
        }
        // Stored codes are checked as they are shown: one message for each that is gone.
        for (int i = 0; i < 12; ++i)
            daVerificare << m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtCodCausale%1").arg(i));
        for (int i = 0; i < 5; ++i)
            daVerificare << m_contenuto->findChild<QLineEdit *>(QStringLiteral("txtContropartita%1").arg(i));
        daVerificare << ui->txtCodiceIvaStd << ui->txtCodIvaSpeseInc << ui->txtCodIvaArt15 << ui->txtCodValutaE
                     << ui->txtCodValutaL << ui->txtCodicePagamento << ui->txtDeposito;
        // All the texts are in place by now. Passing true keeps the checks from opening searches
        // or moving the focus, and their results are ignored because a code that has gone must not
        // stop the loading.
        for (QLineEdit *c : std::as_const(daVerificare))
            (void) verificaCodice(c, true);
        didascaliaBarcode();
    }
    // These settings do not come from the parameter row, so they are read even when that row is
    // missing.
    const EditParametriAzienda::Riferimenti rif = m_motore->leggiRiferimenti();
    ui->chkNoteValiditaFE->setChecked(rif.stampaNoteValiditaFE);
    ui->txtNoteValiditaFE->setPlainText(rif.noteValiditaFE);
    abilitaNoteValidita();
    ui->chkDisabilitaFido->setChecked(rif.disabilitaFido);
    ui->chkCheckDateBeforeUpdateUP->setChecked(rif.checkDateUltimiPrezzi);
    // Repeated because a box loaded with the state it already had emits no toggled signal.
    abilitaNoteFatture();
    abilitaNoteDDT();
    abilitaEmail(0);
    abilitaEmail(1);
    // The combo handler may have changed the session while loading. This is the archive that
    // closeEvent() puts back if the user picks another without saving.
    m_archivioSalvato = s.azienda.ArchivioContropartite;
    m_caricamento = false;
    s.consegna.CaricamentoRecordInCorso = false;
    // Filling the fields raised the flag through their text signals; nothing has been edited yet.
    m_variato = false;
}

// Collects the form into a map from column name to value, without checking it. The table supplies
// the plain fields first; the entries added afterwards cover the other controls, and one of them
// replaces a value of the table.
QVariantMap frmParAzienda::valoriCampi() const
{
    QVariantMap v;
    for (const Legame &l : legami) {
        QWidget *w = m_contenuto->findChild<QWidget *>(QString::fromUtf8(l.campo));
        if (!w)
            continue;
        const QString colonna = QString::fromUtf8(l.colonna);
        const QString t = testoDi(w);
        switch (l.genere) {
        case Genere::Testo:
            // Kept with its blanks, unlike TestoTrim, where they are removed at both ends.
            v.insert(colonna, t);
            break;
        case Genere::TestoTrim:
            v.insert(colonna, t.trimmed());
            break;
        case Genere::Intero:
        case Genere::Mese:
        case Genere::Decimali2:
        case Genere::Decimali3:
        case Genere::Giorni:
            // The numeric kinds are stored as numbers whatever their look on screen, so "03" in
            // the month field is saved as 3.
            v.insert(colonna, NumNullToZero(t.trimmed()));
            break;
        case Genere::Data: {
            const QDate d = qobject_cast<TextBoxDate *>(w)->data();
            // An empty or invalid date is stored as null.
            v.insert(colonna, d.isValid() ? QVariant(d) : QVariant());
            break;
        }
        case Genere::Flag:
            v.insert(colonna, qobject_cast<QCheckBox *>(w)->isChecked() ? 1 : 0);
            break;
        }
    }
    // Replaces the value the table loop has just inserted under the same column: a typed -40 is
    // stored as 40.
    v.insert(QStringLiteral("Lunghezza des estesa"), qAbs(NumNullToZero(ui->txtLenDesEstesa->text())));
    // The same three letters are read in LeggiParametri(), where anything other than "E" and "X"
    // selects the third option.
    v.insert(QStringLiteral("Valuta di conto"),
             ui->optValutaConto1->isChecked()   ? QStringLiteral("E")
             : ui->optValutaConto2->isChecked() ? QStringLiteral("X")
                                                : QStringLiteral("L"));
    v.insert(QStringLiteral("Stampare intestazione ditta"), qMax(0, ui->cmbIntestazioneAzienda->currentIndex()));
    v.insert(QStringLiteral("ArchivioContropartite"), qMax(0, ui->cmbArchivioContropartite->currentIndex()));
    for (const TipoStampa &t : tipiStampa) {
        const int i = m_contenuto->findChild<QComboBox *>(QString::fromLatin1(t.combo))->currentIndex();
        // With no item selected the column is left out of the map instead of being given a made-up
        // letter.
        if (i == 0 || i == 1)
            v.insert(QString::fromUtf8(t.colonna), i == 1 ? QString::fromLatin1(t.seconda) : QStringLiteral("B"));
    }
    for (const Colore &c : colori) {
        auto *box = m_contenuto->findChild<QLabel *>(QString::fromLatin1(c.box));
        // The colour is read from the palette of the box, where scegliColore() and the loading put
        // it.
        v.insert(QString::fromLatin1(c.colonna), valoreColore(box->palette().color(QPalette::Window)));
    }
    v.insert(QStringLiteral("Mass Enasarco"), MyCdbl(ui->txtMassEnasarco->Text()));
    const std::tuple<QComboBox *, QComboBox *, QComboBox *, const char *> font[] = {
        {ui->cmbFontNameNoteAggiuntive, ui->cmbFontSizeNoteAggiuntive, ui->cmbFontBoldNoteAggiuntive, "fatture"},
        {ui->cmbFontNameNoteAggiuntiveDDT, ui->cmbFontSizeNoteAggiuntiveDDT, ui->cmbFontBoldNoteAggiuntiveDDT, "DDT"},
    };
    for (const auto &[nome, dimensione, grassetto, doc] : font) {
        const QString d = QString::fromLatin1(doc);
        const QString n = nome->currentText();
        // An empty font name is stored as one blank.
        v.insert(QStringLiteral("Fontname note aggiuntive su ") + d, n.isEmpty() ? QStringLiteral(" ") : n);
        v.insert(QStringLiteral("Fontsize note aggiuntive su ") + d, NumNullToZero(dimensione->currentText()));
        v.insert(QStringLiteral("Fontbold note aggiuntive su ") + d,
                 grassetto->currentText() == QStringLiteral("Si") ? 1 : 0);
    }
    return v;
}

// Checks what must be present whichever fields the user has visited. It reports the first problem
// in the order of the list below, brings its field into view and returns false.
bool frmParAzienda::Verifica_campi_obbligatori()
{
    // Returns false itself, so that the loop can warn, move the focus and refuse in a single
    // statement.
    auto rifiuta = [this](const QString &messaggio, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(messaggio, didascalia());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The page has to be brought forward before the focus is set, because a field on a hidden tab
    // cannot receive it.
    auto mostraPagina = [this](QWidget *campo) {
        for (int i = 0; i < ui->tabParametri->count(); ++i)
            if (ui->tabParametri->widget(i)->isAncestorOf(campo))
                ui->tabParametri->setCurrentIndex(i);
    };
    // The conditions are all worked out here, before any message, and true means wrong. The order
    // of the entries is the order in which problems are reported. The month needs its upper limit
    // too, so both 0 and 13 are refused.
    const std::pair<bool, std::pair<const char *, QWidget *>> controlli[] = {
        {NumNullToZero(ui->txtAnnoCorrente->text()) < 1930, {"Campo obbligatorio.", ui->txtAnnoCorrente}},
        {NumNullToZero(ui->txtMeseChiusuraFiscale->text()) < 1 || NumNullToZero(ui->txtMeseChiusuraFiscale->text()) > 12,
         {"Campo necessario: mese di chiusura fiscale", ui->txtMeseChiusuraFiscale}},
        {ui->txtScaglioneProvvigioni->text().trimmed().isEmpty(),
         {"Valore non consentito: campo necessario", ui->txtScaglioneProvvigioni}},
        {ui->txtDeposito->text().trimmed().isEmpty(), {"Campo obbligatorio.", ui->txtDeposito}},
    };
    for (const auto &[errato, resto] : controlli)
        if (errato) {
            mostraPagina(resto.second);
            return rifiuta(QString::fromUtf8(resto.first), resto.second);
        }
    return true;
}

// Writes the form and the references together, assuming the checks have already been made. It
// returns the full outcome rather than a bool because closeEvent() treats an error differently
// from a write the user declined.
EditParametriAzienda::Esito frmParAzienda::ScriviParametri()
{
    EditParametriAzienda::Riferimenti r;
    r.stampaNoteValiditaFE = ui->chkNoteValiditaFE->isChecked();
    r.noteValiditaFE = ui->txtNoteValiditaFE->toPlainText();
    r.disabilitaFido = ui->chkDisabilitaFido->isChecked();
    r.checkDateUltimiPrezzi = ui->chkCheckDateBeforeUpdateUP->isChecked();
    const auto esito = m_motore->scrivi(valoriCampi(), r, TokenFinestra(this, m_motore->db()), didascalia());
    // On any other outcome the changed flag stays set and the session keeps its old parameters.
    if (esito != EditParametriAzienda::Esito::Salvato)
        return esito;
    // Every window opened from now on works with the new values.
    (void) CaricaParametriAzienda();
    // From here on the saved archive is the one to keep, so closing the window no longer goes back
    // to the earlier one.
    m_archivioSalvato = Sessione::corrente().azienda.ArchivioContropartite;
    m_variato = false;
    return esito;
}

// Returns true just when the row was written; a missing field, a declined overwrite and an error
// all give false.
bool frmParAzienda::Salva()
{
    if (!Verifica_campi_obbligatori())
        return false;
    return ScriviParametri() == EditParametriAzienda::Esito::Salvato;
}

void frmParAzienda::closeEvent(QCloseEvent *e)
{
    // A failed check or save keeps the window open with what was typed; declining to
    // overwrite another writer's row still closes it.
    chiusuraConSalvataggio(e, m_variato, didascalia(), [this] {
        // The order matters: validating the active field can still rewrite or refuse its text, and
        // the writing collects the fields as they stand. The first step to fail skips the rest.
        return ValidateControls() && Verifica_campi_obbligatori()
               && ScriviParametri() != EditParametriAzienda::Esito::Errore;
    });
    // A window that stays open keeps the archive chosen in the combo, so the session is restored
    // just after an accepted close.
    if (!e->isAccepted())
        return;
    // An archive chosen but not saved does not outlive the window.
    Sessione::corrente().azienda.ArchivioContropartite = m_archivioSalvato;
    MessaggioBarraStato(QStringLiteral(" Pronto"));
}

// The window is marked changed before the dialog opens, so it counts as changed even if the choice
// is cancelled. Cancelling gives an invalid colour and leaves the box as it was.
void frmParAzienda::scegliColore(QLabel *box)
{
    segnaVariato();
    const QColor c = QColorDialog::getColor(box->palette().color(QPalette::Window), this);
    if (!c.isValid())
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Window, c);
    box->setPalette(p);
}

// Handles the keys that work across the window and returns true when a key has been used. The
// tests run from the most specific to the general Enter that saves.
bool frmParAzienda::tastoFinestra(QKeyEvent *e)
{
    // The Enter of the numeric keypad carries this modifier; dropping it makes both Enter keys
    // count as unmodified.
    const auto mod = e->modifiers() & ~Qt::KeypadModifier;
    QWidget *focus = QApplication::focusWidget();
    if ((e->key() == Qt::Key_F3 || e->key() == Qt::Key_F4) && mod == Qt::NoModifier) {
        // On a code field F4 opens the search and F3 the archive tied to it. On other controls
        // neither key is consumed.
        if (auto *campo = qobject_cast<QLineEdit *>(focus); campo && m_codici.contains(campo)) {
            if (e->key() == Qt::Key_F4)
                cercaCodice(campo);
            else if (m_codici.value(campo).f3)
                m_codici.value(campo).f3();
            return true;
        }
        return false;
    }
    // Multi-line texts keep Enter for a new line.
    for (QWidget *w : std::as_const(m_multiriga))
        if (focus == w)
            return false;
    // Must come before the general Enter below, which would otherwise save instead of opening the
    // colour choice.
    if (auto *box = qobject_cast<QLabel *>(focus);
        box && m_colori.contains(box) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        scegliColore(box);
        return true;
    }
    // Enter saves like the toolbar button and is consumed even if the field is refused or the save
    // fails. The window stays open afterwards.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
        QPointer<QWidget> attivo = focus;
        if (!ValidateControls())
            return true;
        (void) Salva();
        if (attivo && isAncestorOf(attivo))
            GotFocus_ControlloAttivo(attivo);
        return true;
    }
    return false;
}

// Serves two kinds of widget: it filters the keys of the commission bracket field and turns mouse
// releases on labels into a colour choice or a code search. Returning true stops the event there.
bool frmParAzienda::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->txtScaglioneProvvigioni && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Editing and movement keys and control characters pass through to the field; just
        // printable characters are judged below.
        if (k->key() == Qt::Key_Backspace || t.isEmpty() || !t.at(0).isPrint())
            return false;
        if (t == QStringLiteral("n") || t == QStringLiteral("N")) {
            // A small n is entered as a capital. The field holds one character and insert()
            // replaces a selection, so N goes in when the field is empty or its content is
            // selected.
            ui->txtScaglioneProvvigioni->insert(QStringLiteral("N"));
            return true;
        }
        // isDigit() also accepts digits of other scripts; the limit at 128 leaves 0 to 9.
        if (t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128)
            return false;
        avvisi().beep();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto *l = qobject_cast<QLabel *>(o)) {
            if (m_colori.contains(l)) {
                scegliColore(l);
                return true;
            }
            // A label that was not registered gives a null field and falls through, and a label
            // whose field is disabled does nothing special. The focus moves to the field first, so
            // leaving the previous one is dealt with before the search opens.
            if (QLineEdit *campo = m_etichette.value(l); campo && campo->isEnabled()) {
                campo->setFocus(Qt::MouseFocusReason);
                cercaCodice(campo);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
