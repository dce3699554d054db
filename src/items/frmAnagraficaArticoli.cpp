/*
 * Runs the item window on top of a base form that handles the key, the toolbar and the field
 * bindings. The constructor ties widgets to columns, hangs checks, lookups and function keys on
 * them and empties the form. The window then moves between key entry and data entry, the latter
 * after a new code or a loaded item. Loading goes through mostraSpeciali and dopoCaricamento,
 * saving through the mandatory checks, leggiSpeciali and Salva_Record. Until a save, prices live
 * as text in the grid, language descriptions in m_lingue and the stock figures in the DC members.
 */
#include "items/frmAnagraficaArticoli.h"
#include "ui_frmAnagraficaArticoli.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "items/frmAnagraficaArticoliDesLingue.h"
#include "items/frmCodiciAggiuntivi.h"
#include "items/frmConfiguratoreCodici.h"
#include "items/frmStampaArticoli.h"
#include "items/frmDatiContabili.h"
#include "items/frmDuplicaArticolo.h"
#include "items/ui/clsUnitaMisuraHelper.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {

using Db = clsRicerca::Db;
using Prezzo = AnagraficaArticoli::Prezzo;

Db parametriAnagraficaArticoli()
{
    // Asked again at each lookup, so a search works with the database the session has at that
    // moment.
    return Sessione::corrente().database().parametri();
}

QString maiuscolo(const QString &t)
{
    return t.trimmed().toUpper();
}

QString cifre(const QString &t, int n)
{
    // With n = 2, "7" becomes "07" and "123" stays "123", since longer numbers are not cut. An
    // empty text stays empty instead of becoming "00", and a text with other characters comes back
    // trimmed, for the caller to treat as a search.
    const QString s = t.trimmed();
    if (s.isEmpty() || ContieneNonCifre(s))
        return s;
    return s.rightJustified(n, QLatin1Char('0')).right(qMax(n, int(s.size())));
}

void cercaArticolo(QLineEdit *campo, std::function<void()> fatto)
{
    ApriRicercaDaCampo(
        campo, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, parametriAnagraficaArticoli()); }, fatto);
}

// The grid's columns: header, width in pixels, alignment.
struct ColonnaPrezzi
{
    const char *titolo;
    int larghezza;
    Qt::Alignment allineamento;
};
// The order is shared by three places: these columns, the values listed in Aggiungi_Rigo_Griglia
// and the fields that righePrezzi fills from cells 0 to 6. A column added or moved here must be
// moved in the other two, and the count of 7 in the loops changed with it.
const ColonnaPrezzi colonnePrezzi[] = {
    {"List.", 40, Qt::AlignCenter},
    {"Descrizione listino", 190, Qt::AlignLeft | Qt::AlignVCenter},
    {"Val.", 40, Qt::AlignCenter},
    {"Descrizione valuta", 160, Qt::AlignLeft | Qt::AlignVCenter},
    {"Prezzo", 130, Qt::AlignRight | Qt::AlignVCenter},
    {"Sconto1", 80, Qt::AlignRight | Qt::AlignVCenter},
    {"Sconto2", 80, Qt::AlignRight | Qt::AlignVCenter},
};

const char *const TitoloFornitore = "ANAGRAFICA ARTICOLI - Codice fornitore";

} // namespace

// The order matters: the widgets must exist before they are bound, and the bindings before the
// first Azzera_Campi, which closes the constructor and leaves an empty form. The engine is created
// here as an AnagraficaArticoli, and articoli() relies on that type.
frmAnagraficaArticoli::frmAnagraficaArticoli(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmAnagraficaArticoli"),
                        QStringLiteral("Anagrafica articoli"),
                        std::make_unique<AnagraficaArticoli>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmAnagraficaArticoli>())
    , m_lingue(AnagraficaArticoli::NumeroLingue)
{
    ui->setupUi(contenuto());
    articoli().titoloErrori = didascalia();
    ui->tabDati->setUsesScrollButtons(false);
    // Read-only fields show what other fields bring in; disabled, they are left out of the Tab
    // order.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    // Strong focus is Tab and click without the wheel, so scrolling over these two combos doesn't
    // move the focus into them.
    for (QComboBox *c : {ui->cmbTipoScaricoLotto, ui->cmbCodiceTipo1})
        c->setFocusPolicy(Qt::StrongFocus);

    dichiaraChiave(ui->txtCodiceArticolo, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneArticolo, ui->lblDes);
    comandoFinestra(QStringLiteral("mnuAnagraficaArticoli"));
    ricercaChiave(cercaArticolo);

    // Each pair joins a widget, by its object name, to a column of the item table. The names are
    // plain text that the compiler can't check, so renaming a widget in the form or a column in
    // the table means changing it here too.
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtDescrizioneArticolo", "Descrizione Articolo"},
        {"txtDescrizioneArticolo2", "Descrizione Articolo 2"},
        {"txtUnitaMisura", "Unità di Misura"},
        {"txtUnitaMisura2", "Unità di Misura 2"},
        {"txtMoltiplicatore", "moltiplicatore"},
        {"txtPesoLordo", "Peso Lordo"},
        {"txtPesoNetto", "Peso Netto"},
        {"txtVolume", "volume"},
        {"txtScaglioneProvvigioni", "Scaglione Provvigioni"},
        {"txtCodiceStatistico", "Codice statistico"},
        {"txtDesScontrino", "Descrizione scontrino"},
        {"txtClassificazione1", "Classificazione 1"},
        {"txtClassificazione2", "Classificazione 2"},
        {"txtLottoDiRiordino", "Lotto Riordino"},
        {"txtScortaMinima", "Scorta Minima"},
        {"txtScortaMassima", "Scorta Massima"},
        {"txtCostoStandard", "Costo Standard"},
        {"txtDescrizioneIva", "Descrizione Iva"},
        {"chkInventario", "Flag su inventario"},
        {"chkSchedeArticoli", "Flag su schede articoli"},
        {"chkCostiAcqRifLavoraz", "CostiAcqRifLavoraz"},
        {"chkQuantitàBarcode", "Richiedi quantità per barcode"},
        {"chkObsoleto", "Obsoleto"},
        {"chkGestioneLotti", "Gestione lotti"},
        {"txtRadiceLotto", "Radice lotto"},
        {"cmbTipoScaricoLotto", "Scarico lotto in distinta"},
        {"txtnote", "NOTE"},
        {"txtDescrizioneEstesa", "Descrizione estesa"},
        {"cmbCodiceTipo1", "codiceTipo1"},
        {"txtCodiceValore1", "codiceValore1"},
        {"txtPrezzoMinimoVen", "Prezzo minimo vendita"},
        // Codes of other tables, checked by their own rules below.
        {"txtCodiceArticoloAlt", "Codice Articolo Alternativo"},
        {"txtCodiceGruppo", "Codice Gruppo"},
        {"txtCodiceSottogruppo", "Codice Sottogruppo"},
        {"txtCodLinea", "Codice linea"},
        {"txtContropartita0", "Contropartita costo"},
        {"txtContropartita1", "Contropartita ricavo"},
        {"txtCodiceIva", "Codice IVA"},
    };
    // UTF-8 on both sides: some widget names and column names carry accented letters.
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // Widgets count from 0 and columns from 1: "txtCodiceFornitore0" goes with "Codice Fornitore
    // 1", and "txtCodiceFornitore3" with "Codice Fornitore 4".
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        lega(QStringLiteral("txtCodiceFornitore%1").arg(i), QStringLiteral("Codice Fornitore ") + n);
        lega(QStringLiteral("txtRagioneSocialeFornitore%1").arg(i), QStringLiteral("Ragione Sociale Fornitore ") + n);
        lega(QStringLiteral("txtCodiceArticoloF%1").arg(i), QStringLiteral("Codice Articolo Fornitore ") + n);
        lega(QStringLiteral("txtDataUltimoAcquisto%1").arg(i), QStringLiteral("Data Ultimo Acquisto ") + n);
        lega(QStringLiteral("txtImportoUltimoAcquisto%1").arg(i), QStringLiteral("Importo Ultimo Acquisto ") + n);
    }
    for (int i = 0; i < 10; ++i)
        lega(QStringLiteral("txtLibero%1").arg(i), QStringLiteral("Libero%1").arg(i + 1));
    // Digits only.
    for (const auto &[campo, colonna] : {std::pair{ui->txtPezziConfezione, "Pezzi confezione"},
                                         std::pair{ui->txtGiorniDiApprovvigionamento, "Giorni Approvvigionamento"},
                                         std::pair{ui->txtMaxMesiInvenduto, "Max Mesi Invenduto"},
                                         std::pair{ui->txtProgressivoLotto, "Progressivo lotto"},
                                         std::pair{ui->txtGiorniLotto, "Giorni scadenza lotto"}})
        lega(campo, QString::fromUtf8(colonna), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtReparto, QStringLiteral("reparto"), GestoreCampi::Filtro::SoloNumeri);
    // The markup and the VAT rate get no column through lega. Their values travel by hand:
    // mostraSpeciali fills them, leggiSpeciali reads them back and Azzera_Campi clears them, so a
    // change to one of these steps concerns the others.
    campi().aggiungi(ui->txtRicaricoStandard, GestoreCampi::Aspetto::Decimali2);
    osserva(ui->txtRicaricoStandard);
    osserva(ui->txtAliquota);
    // The column widths are wider than what the window takes.
    ui->txtPezziConfezione->setMaxLength(9);
    ui->txtGiorniDiApprovvigionamento->setMaxLength(5);
    ui->txtMaxMesiInvenduto->setMaxLength(2);
    ui->txtProgressivoLotto->setMaxLength(15);
    ui->txtGiorniLotto->setMaxLength(4);
    ui->txtAliquota->setMaxLength(5);
    ui->txtRagioneSocialeFornitore0->setMaxLength(30);
    ui->cmbCodiceTipo1->lineEdit()->setMaxLength(35);
    senzaAnteprimaTasti(ui->txtnote);
    senzaAnteprimaTasti(ui->txtDescrizioneEstesa);
    ui->txtScaglioneProvvigioni->installEventFilter(this);
    ui->txtCodiceArticolo->installEventFilter(this);
    for (QLineEdit *c : {ui->txtCodiceStatistico})
        campi().allUscita(c, [c] { c->setText(maiuscolo(c->text())); });
    // The department is completed to two digits on leaving the field, "3" becoming "03"; the check
    // itself never refuses.
    campi().validazione(ui->txtReparto, [this] {
        ui->txtReparto->setText(cifre(ui->txtReparto->text(), 2));
        return true;
    });
    // The upper bound is excluded for the markup: 899.99 passes and 900 is refused.
    campi().validazione(ui->txtRicaricoStandard,
                        [this] { return validaPercentuale(ui->txtRicaricoStandard, -100, 900, true); });
    campi().allUscita(ui->cmbCodiceTipo1, [this] {
        // The line edit limits what is typed to 35 characters; the cut here covers the text after
        // trimming, and leggiSpeciali applies the same one when saving.
        ui->cmbCodiceTipo1->setEditText(ui->cmbCodiceTipo1->currentText().trimmed().left(35));
    });
    osserva(ui->cmbCodiceTipo1->lineEdit());

    // Code fields of other tables.
    {
        CampoCodice c = CampiCodice::articolo(ui->txtDescrizioneArticoloAlt, ui->txtDescrizioneArticolo2Alt);
        c.svuotaIgnoto = true;
        codice(ui->txtCodiceArticoloAlt, std::move(c));
        // An alternative typed as a barcode or another code of an item is that item.
        campi().alFocus(ui->txtCodiceArticoloAlt, [] {});
    }
    codice(ui->txtCodiceIva,
           CampiCodice::iva(ui->txtDescrizioneIva, ui->txtAliquota).avviso(QStringLiteral("Codice Iva inesistente.")));
    {
        CampoCodice c;
        c.comando = QStringLiteral("mnuGruppiMerceologici");
        c.formatta = maiuscolo;
        c.descrivi = [this](const QString &k) { return articoli().descrizioneGruppo(k); };
        c.descrizione = ui->txtDescrizioneGruppo;
        c.messaggio = QStringLiteral("Codice non in archivio.");
        // Subgroups are looked up within a group, so a subgroup left behind by an emptied group
        // would have nothing to refer to.
        c.svuota = [this] {
            ui->txtCodiceSottogruppo->clear();
            ui->txtDescrizioneSottogruppo->clear();
        };
        codice(ui->txtCodiceGruppo, std::move(c));
        suTasto(ui->txtCodiceGruppo, Qt::Key_F4, [this] { f4Gruppo(); });
    }
    {
        CampoCodice c;
        c.comando = QStringLiteral("mnuGruppiMerceologici");
        c.formatta = maiuscolo;
        // The group is read from its field when the check runs, not when it is set up, so the same
        // subgroup code is described under whichever group is shown then.
        c.descrivi = [this](const QString &k) {
            return articoli().descrizioneSottogruppo(ui->txtCodiceGruppo->text(), k);
        };
        c.descrizione = ui->txtDescrizioneSottogruppo;
        c.messaggio = QStringLiteral("Codice non in archivio.");
        codice(ui->txtCodiceSottogruppo, std::move(c));
        // F4 on the subgroup opens the same list as on the group, as one choice there fills both
        // fields.
        suTasto(ui->txtCodiceSottogruppo, Qt::Key_F4, [this] { f4Gruppo(); });
    }
    codice(ui->txtCodLinea, CampiCodice::linea(ui->txtDesLinea).avviso(QStringLiteral("Codice linea non in archivio.")));
    for (int i = 0; i < 2; ++i) {
        QLineEdit *des = i == 0 ? ui->txtDesContropartita0 : ui->txtDesContropartita1;
        CampoCodice c;
        c.cifre = true;
        c.formatta = [](const QString &t) { return t.trimmed(); };
        // A cancelled account search returns no value at all, which keeps it apart from a
        // description that was found, even an empty one.
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            bool annulla = false;
            const QString d = GetDescrizioneConto(articoli().db(), k, &annulla);
            if (annulla)
                return std::nullopt;
            return d;
        };
        c.descrizione = des;
        c.svuotaIgnoto = true;
        c.cerca = RicercaCodice(CercaConto);
        c.f3 = [this] { ApriArchivioConti(didascalia()); };
        codice(i == 0 ? ui->txtContropartita0 : ui->txtContropartita1, std::move(c));
    }
    for (int i = 0; i < 4; ++i) {
        auto *cod = campo<QLineEdit>(QStringLiteral("txtCodiceFornitore%1").arg(i));
        auto *rag = campo<QLineEdit>(QStringLiteral("txtRagioneSocialeFornitore%1").arg(i));
        // These pointers are captured by value in the lambdas below, so each of the four suppliers
        // works on its own date and amount and not on those of the loop's last turn.
        auto *data = campo<TextBoxDate>(QStringLiteral("txtDataUltimoAcquisto%1").arg(i));
        auto *importo = campo<BoxNumerico>(QStringLiteral("txtImportoUltimoAcquisto%1").arg(i));
        rag->setMaxLength(30);
        CampoCodice c = CampiCodice::fornitore(rag)
                            .avviso(QStringLiteral("Codice non in archivio."))
                            .conTitolo(QString::fromLatin1(TitoloFornitore));
        // An emptied supplier leaves its item code: the reorder code may serve the next one.
        c.svuota = [data, importo] {
            data->setText(QString());
            importo->setText(QString());
        };
        // The customer window also serves the suppliers: the property "TipoForm" set to "F" is
        // given before the window is linked and shown. It is created by its registered name; when
        // nothing is returned, F3 does nothing.
        c.f3 = [this, cod] {
            QWidget *w = RegistroFinestre::crea(QStringLiteral("frmAnagraficaClienti"));
            if (!w)
                return;
            w->setProperty("TipoForm", QStringLiteral("F"));
            ImpostaLinkForm(w,
                            this,
                            cod,
                            w->findChild<QWidget *>(QStringLiteral("txtRagioneSociale")),
                            w->findChild<QWidget *>(QStringLiteral("txtCodiceCliente")),
                            cod->text());
            MostraFinestraMDI(w, this);
        };
        codice(cod, std::move(c));
    }
    // Units: F4 with or without Shift opens the coded list; no other check.
    for (QLineEdit *u : {ui->txtUnitaMisura, ui->txtUnitaMisura2}) {
        // This covers plain F4; the event filter installed next catches the key with Shift and
        // calls the same f4Unita.
        suTasto(u, Qt::Key_F4, [this, u] { f4Unita(u); });
        u->installEventFilter(this);
    }
    // These three keep dependent widgets in step while the user edits. They are also called
    // directly after a load, because a check box emits toggled only when its state really changes.
    connect(ui->txtMoltiplicatore, &BoxNumerico::Change, this, [this] { regolaMoltiplicatore(); });
    connect(ui->chkGestioneLotti, &QCheckBox::toggled, this, [this] { regolaLotti(); });
    connect(ui->chkQuantitàBarcode, &QCheckBox::toggled, this, [this] { regolaBarcode(); });

    // Prices.
    campi().aggiungi(ui->txtNumeroListino, GestoreCampi::Aspetto::SalvaValore, GestoreCampi::Filtro::SoloNumeri);
    campi().validazione(ui->txtNumeroListino, [this] { return validaListino(); });
    suTasto(ui->txtNumeroListino, Qt::Key_F4, [this] {
        // The field's leaving step is run by hand before the search opens, since the key press
        // alone doesn't move the focus away.
        LostFocus_Campo(ui->txtNumeroListino);
        ApriRicercaDaCampo(
            ui->txtNumeroListino,
            [](clsRicerca &r, const QString &t) {
                return r.F4Listini(t, parametriAnagraficaArticoli(), QStringLiteral("L"));
            },
            [this] {
                // The chosen number goes through the same check as a typed one, so the
                // description, the currency and a price already in the grid follow it.
                window()->activateWindow();
                (void) validaListino();
                ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
                ui->txtNumeroListino->selectAll();
            });
    });
    suTasto(ui->txtNumeroListino, Qt::Key_F3, [this] {
        ApriFinestraCollegata(QStringLiteral("frmAnagraficaListini"),
                              this,
                              ui->txtNumeroListino,
                              QStringLiteral("txtDescrizioneListino"),
                              QStringLiteral("txtNumeroListino"));
    });
    campi().aggiungi(ui->txtPrezzoListino, GestoreCampi::Aspetto::Proprio);
    ui->txtPrezzoListino->setMaxLength(15);
    // A starting value: once a list is accepted, validaListino replaces these decimals with those
    // of the list's currency.
    ui->txtPrezzoListino->setDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    // Here both bounds are included, so a discount of 100 is accepted, as is a negative one down
    // to -100.
    for (QLineEdit *s : {ui->txtSconto1, ui->txtSconto2}) {
        campi().aggiungi(s, GestoreCampi::Aspetto::Decimali2);
        campi().validazione(s, [this, s] { return validaPercentuale(s, -100, 100, false); });
    }
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisciPrezzo(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancellaPrezzi(); });
    connect(ui->vsPrezzi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { rigaPrezzoScelta(r); });

    // Buttons and further tools.
    // The button takes no focus: a click leaves the empty code field without its refusal.
    ui->cmdGenera->setFocusPolicy(Qt::NoFocus);
    connect(ui->cmdGenera, &QPushButton::clicked, this, [this] { genera(); });
    connect(ui->cmdDesLingua, &QPushButton::clicked, this, [this] { apriLingue(); });
    connect(ui->cmdCodiciAgg, &QPushButton::clicked, this, [this] { apriCodiciAggiuntivi(); });
    connect(ui->cmdDatiContabili, &QPushButton::clicked, this, [this] { apriDatiContabili(); });
    connect(ui->cmdUltimiPrezzi, &QPushButton::clicked, this, [this] { apriUltimiPrezzi(); });
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *d = aggiungiStrumento(barra,
                                       "mnuDuplica",
                                       QStringLiteral("Duplica"),
                                       "edit-copy",
                                       QStyle::SP_FileLinkIcon);
        // Both tools are inserted before the print tool, one after the other, so they appear as
        // Duplica, Pulisci, print.
        barra->insertAction(strumento(QStringLiteral("mnuStampa")), d);
        // A shortcut of this context works while the focus is inside a widget that owns the
        // action. The toolbar alone would not cover the fields, hence the addAction on the window
        // as well.
        d->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(d);
        connect(d, &QAction::triggered, this, [this] { duplica(); });
        QAction *p = aggiungiStrumento(barra,
                                       "mnuPulisci",
                                       QStringLiteral("Pulisci"),
                                       "edit-clear",
                                       QStyle::SP_DialogResetButton);
        barra->insertAction(strumento(QStringLiteral("mnuStampa")), p);
        p->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(p);
        connect(p, &QAction::triggered, this, [this] { pulisci(); });
        barra->addSeparator();
        QAction *link = aggiungiStrumento(barra, "mnuLink", QStringLiteral("Documenti collegati"), "mail-attachment");
        connect(link, &QAction::triggered, this, [this] { Collegamenti(); });
    }

    // Buttons of windows this program does not have yet stay off.
    if (!RegistroFinestre::registrata(QStringLiteral("frmLookupUltimiPrezzi")))
        ui->cmdUltimiPrezzi->setEnabled(false);
    QList<QLabel *> libere;
    for (int i = 0; i < 10; ++i)
        libere << campo<QLabel>(QStringLiteral("lblLibero%1").arg(i));
    didascalieLibere(QStringLiteral("Anagrafica articoli: Libero "), libere);

    Init_Controlli();
    // The defaults for new items are read once, here, and nuovoRecord uses this copy for as long
    // as the window lives.
    m_predefiniti = articoli().predefiniti();
    if (m_predefiniti.lunghezzaDesEstesa > 0)
        connect(ui->txtDescrizioneEstesa, &QPlainTextEdit::textChanged, this, [this] {
            const QString t = ui->txtDescrizioneEstesa->toPlainText();
            // Replacing the text emits textChanged again; the second pass finds the text already
            // at the limit and ends. With a limit of 0 the signal isn't connected and the length
            // is free.
            if (t.size() > m_predefiniti.lunghezzaDesEstesa)
                ui->txtDescrizioneEstesa->setPlainText(t.left(m_predefiniti.lunghezzaDesEstesa));
        });
    ui->chkCostiAcqRifLavoraz->setVisible(Sessione::corrente().azienda.GestioneCostiLavorazione);
    // Comes after the defaults and the signal connections, so that the window starts from the same
    // empty state as after each later clearing.
    Azzera_Campi();
}

frmAnagraficaArticoli::~frmAnagraficaArticoli() = default;

AnagraficaArticoli &frmAnagraficaArticoli::articoli() const
{
    // No check at run time: the cast holds because the constructor passes the base an
    // AnagraficaArticoli as its engine.
    return static_cast<AnagraficaArticoli &>(motore());
}

void frmAnagraficaArticoli::Init_Controlli()
{
    ImpostaGriglia();
    ui->cmbTipoScaricoLotto->clear();
    ui->cmbTipoScaricoLotto->addItem(QStringLiteral("Richiesta del lotto."));
    ui->cmbTipoScaricoLotto->setCurrentIndex(0);
    // Both description lines share the company's length setting, read when the window is built.
    const int limite = Sessione::corrente().azienda.LunghezzaDesArticolo;
    ui->txtDescrizioneArticolo->setMaxLength(limite);
    ui->txtDescrizioneArticolo2->setMaxLength(limite);
    ui->cmbCodiceTipo1->clear();
    ui->cmbCodiceTipo1->addItems({QStringLiteral("TARIC"),
                                  QStringLiteral("CPV"),
                                  QStringLiteral("EAN"),
                                  QStringLiteral("SSC"),
                                  QStringLiteral("CARB"),
                                  QStringLiteral("18APP"),
                                  QStringLiteral("CARTADELDOCENTE"),
                                  QStringLiteral("CARTECULTURA")});
    // Filling an empty combo makes Qt select its first entry; without this a new window would
    // propose "TARIC", and verificaObbligatori would then ask for a code value.
    ui->cmbCodiceTipo1->setCurrentIndex(-1);
}

void frmAnagraficaArticoli::ImpostaGriglia()
{
    QTableWidget *g = ui->vsPrezzi;
    g->setColumnCount(7);
    g->setRowCount(0);
    QStringList titoli;
    for (const auto &c : colonnePrezzi)
        titoli << QString::fromUtf8(c.titolo);
    g->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < 7; ++i)
        g->setColumnWidth(i, colonnePrezzi[i].larghezza);
    // The list description takes the spare width, so the 190 pixels set for it above give way to
    // the window's size.
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPointSizeF(g->font().pointSizeF());
    g->setFont(f);
}

void frmAnagraficaArticoli::Aggiungi_Rigo_Griglia(const Prezzo &p, std::optional<int> rigoTmp)
{
    QTableWidget *g = ui->vsPrezzi;
    g->clearSelection();
    // Without a row number the price goes to the end; with one it is inserted there and the rows
    // from that point on move down. mettiPrezzoInGriglia uses this to put a changed price back in
    // its place.
    const int r = rigoTmp ? *rigoTmp : g->rowCount();
    g->insertRow(r);
    const QString valori[]
        = {p.listino, p.descrizioneListino, p.valuta, p.descrizioneValuta, p.prezzo, p.sconto1, p.sconto2};
    for (int c = 0; c < 7; ++c) {
        auto *it = new QTableWidgetItem(valori[c]);
        it->setTextAlignment(colonnePrezzi[c].allineamento);
        g->setItem(r, c, it);
    }
    // Together with the clearing above, this leaves the row just added as the one selected.
    // Loading many rows therefore ends with the last one selected, which Localizza_Record_Prezzi
    // undoes.
    g->selectRow(r);
}

QList<Prezzo> frmAnagraficaArticoli::righePrezzi() const
{
    QList<Prezzo> l;
    const QTableWidget *g = ui->vsPrezzi;
    for (int r = 0; r < g->rowCount(); ++r) {
        // A cell without an item counts as an empty text. The seven texts fill the fields of
        // Prezzo by position, so they must follow the order in which that structure declares them.
        auto t = [g, r](int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
        l.append({t(0), t(1), t(2), t(3), t(4), t(5), t(6)});
    }
    return l;
}

void frmAnagraficaArticoli::Localizza_Record_Prezzi(const QString &codice)
{
    avvisi().cursoreAttesa(true);
    // The grid is emptied first, as each row is then appended to what is there.
    ui->vsPrezzi->setRowCount(0);
    for (const Prezzo &p : articoli().prezzi(codice, token()))
        Aggiungi_Rigo_Griglia(p);
    // cancellaPrezzi removes whatever is selected, so a selection left by the loading would let
    // the delete button take away a price that the user never picked.
    ui->vsPrezzi->clearSelection();
    avvisi().cursoreAttesa(false);
}

bool frmAnagraficaArticoli::Verifica_Campi_Obbligatori_Prezzi()
{
    if (!ui->txtNumeroListino->text().trimmed().isEmpty())
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Campo obbligatorio."), didascalia());
    ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmAnagraficaArticoli::Azzera_Campi_Inserimento_Prezzi()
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

bool frmAnagraficaArticoli::validaListino()
{
    // While a lookup is open the focus changes by itself; checking then would put a message over
    // the search window.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *n = ui->txtNumeroListino;
    // Text with something other than digits is taken as a search for a list. The check answers
    // true at once, before a choice is made, and the callback runs it again on the number chosen.
    if (ContieneNonCifre(n->text().trimmed())) {
        LostFocus_Campo(n);
        ApriRicercaDaCampo(
            n,
            [](clsRicerca &r, const QString &t) {
                return r.F4Listini(t, parametriAnagraficaArticoli(), QStringLiteral("L"));
            },
            [this, n] {
                window()->activateWindow();
                (void) validaListino();
                n->setFocus(Qt::OtherFocusReason);
            });
        return true;
    }
    // "1" becomes "01", the form in which the number is looked up and then compared with the
    // grid's first column.
    const QString numero = cifre(n->text(), 2);
    if (n->text() != numero)
        n->setText(numero);
    // An empty number is no error here, so that the user can leave the field; inserting a line
    // asks for it in Verifica_Campi_Obbligatori_Prezzi.
    if (numero.isEmpty())
        return true;
    const auto l = articoli().listino(numero);
    if (!l) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice inesistente."), didascalia());
        return false;
    }
    ui->txtDescrizioneListino->setText(l->descrizioneListino);
    ui->txtCodValuta->setText(l->valuta);
    ui->txtDesValuta->setText(l->descrizioneValuta);
    // The price takes the decimals of the list's currency.
    ui->txtPrezzoListino->setDecimali(articoli().decimaliPrezzo(l->valuta));
    // Price and discounts are emptied before the grid is searched: a list without a row yet starts
    // blank instead of keeping the figures of the list chosen before. For a list already in the
    // grid its figures come back for editing.
    ui->txtPrezzoListino->setText(QString());
    ui->txtSconto1->clear();
    ui->txtSconto2->clear();
    for (const Prezzo &p : righePrezzi())
        if (p.listino == numero) {
            ui->txtPrezzoListino->setText(p.prezzo);
            ui->txtSconto1->setText(p.sconto1);
            ui->txtSconto2->setText(p.sconto2);
        }
    return true;
}

void frmAnagraficaArticoli::inserisciPrezzo()
{
    // The field being typed in is checked first: a list number must have passed validaListino,
    // which brings its description and currency, before a row is made from these fields.
    if (!campi().validaCampoAttivo() || !Verifica_Campi_Obbligatori_Prezzi())
        return;
    // The focus then goes back to the list number with its text selected, ready for the next
    // price.
    mettiPrezzoInGriglia();
    ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
    ui->txtNumeroListino->selectAll();
}

void frmAnagraficaArticoli::mettiPrezzoInGriglia()
{
    Prezzo p;
    p.listino = ui->txtNumeroListino->text().trimmed();
    p.descrizioneListino = ui->txtDescrizioneListino->text();
    p.valuta = ui->txtCodValuta->text();
    p.descrizioneValuta = ui->txtDesValuta->text();
    // The price becomes text with the decimals of the list's currency, the discounts with two.
    // From here on the grid's text is the value: righePrezzi hands it over as it stands.
    p.prezzo = articoli().testoPrezzo(NumNullToZero(ui->txtPrezzoListino->Text()), p.valuta);
    p.sconto1 = FormattaNumero(NumNullToZero(ui->txtSconto1->text()), 2);
    p.sconto2 = FormattaNumero(NumNullToZero(ui->txtSconto2->text()), 2);
    std::optional<int> posto;
    QTableWidget *g = ui->vsPrezzi;
    // A list has one row at most. If "02" is already in row 1, that row is removed and the new one
    // inserted at 1, so a correction doesn't move the price to the end; the search may stop at the
    // first match.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == p.listino) {
            g->removeRow(r);
            posto = r;
            break;
        }
    Aggiungi_Rigo_Griglia(p, posto);
    Azzera_Campi_Inserimento_Prezzi();
    segnaVariato();
}

void frmAnagraficaArticoli::cancellaPrezzi()
{
    QTableWidget *g = ui->vsPrezzi;
    // From the bottom up: removing row r renumbers those after it, which have been dealt with
    // already. Going downwards, the row that moves up into the gap would be skipped.
    for (int r = g->rowCount() - 1; r >= 0; --r)
        if (g->item(r, 0) && g->item(r, 0)->isSelected())
            g->removeRow(r);
    Azzera_Campi_Inserimento_Prezzi();
    ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
    // The rows leave the grid only; the stored prices follow when the item is saved.
    segnaVariato();
}

void frmAnagraficaArticoli::rigaPrezzoScelta(int riga)
{
    const QTableWidgetItem *it = ui->vsPrezzi->item(riga, 0);
    if (!it || it->text().trimmed().isEmpty()) {
        avvisi().beep();
        ui->txtNumeroListino->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The number alone is copied. validaListino then finds the description, the currency and the
    // decimals, and takes price and discounts from the grid row with the same number, which is the
    // row double-clicked.
    ui->txtNumeroListino->setText(it->text());
    if (validaListino())
        ui->txtPrezzoListino->setFocus(Qt::OtherFocusReason);
}

bool frmAnagraficaArticoli::validaPercentuale(QLineEdit *campo, double minimo, double massimo, bool massimoEscluso)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const double v = NumNullToZero(campo->text());
    // The third test matters for a value exactly on the maximum: with the bound excluded, as for
    // the markup, 900 is refused, while a discount of 100 passes.
    if (v < minimo || v > massimo || (massimoEscluso && v >= massimo)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), QStringLiteral("Attenzione"));
        return false;
    }
    campo->setText(FormattaMaschera(v, QStringLiteral("#0.00")));
    return true;
}

QString frmAnagraficaArticoli::Des1Lingua() const
{
    // IndexDesLingua counts from 1 and the list from 0: language 1 is m_lingue.at(0). An index
    // outside the list reads as an empty text, and the two setters ignore it.
    return IndexDesLingua >= 1 && IndexDesLingua <= m_lingue.size() ? m_lingue.at(IndexDesLingua - 1).descrizione1
                                                                    : QString();
}

QString frmAnagraficaArticoli::Des2Lingua() const
{
    return IndexDesLingua >= 1 && IndexDesLingua <= m_lingue.size() ? m_lingue.at(IndexDesLingua - 1).descrizione2
                                                                    : QString();
}

void frmAnagraficaArticoli::setDes1Lingua(const QString &t)
{
    if (IndexDesLingua >= 1 && IndexDesLingua <= m_lingue.size())
        m_lingue[IndexDesLingua - 1].descrizione1 = t;
}

void frmAnagraficaArticoli::setDes2Lingua(const QString &t)
{
    if (IndexDesLingua >= 1 && IndexDesLingua <= m_lingue.size())
        m_lingue[IndexDesLingua - 1].descrizione2 = t;
}

void frmAnagraficaArticoli::Localizza_Record_DesLingua(const QString &codice)
{
    // Replaces the whole list, so descriptions edited for the item shown before don't reach this
    // one. Salva_Record passes the same list on.
    m_lingue = articoli().lingue(codice);
}

void frmAnagraficaArticoli::f4Unita(QLineEdit *campo)
{
    clsUnitaMisuraHelper h;
    // The text in the field is handed to the list, and the answer is written back only when it is
    // not empty.
    const QString u = h.F4UnitaMisura(campo->text(), this);
    window()->activateWindow();
    // Cancelled: the unit stays as it was and the item is not changed.
    if (!u.isEmpty())
        campo->setText(u);
    campo->setFocus(Qt::OtherFocusReason);
}

void frmAnagraficaArticoli::f4Gruppo()
{
    LostFocus_Campo(ui->txtCodiceGruppo);
    ApriRicercaDaCampo(
        ui->txtCodiceGruppo,
        [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, parametriAnagraficaArticoli()); },
        [this] {
            window()->activateWindow();
            // This copy is needed because the field is overwritten with the group alone a few
            // lines below, while the subgroup is still to be cut from the full answer.
            const QString r = ui->txtCodiceGruppo->text();
            if (r.isEmpty()) {
                ui->txtCodiceGruppo->setFocus(Qt::OtherFocusReason);
                return;
            }
            // The answer carries the group in its first two characters and the subgroup in the
            // three from position 3: "AB 012" gives "AB" and "012". The group must be in its field
            // and pass its check before the subgroup is checked, because the subgroup's
            // description is looked up under the group shown.
            ui->txtCodiceGruppo->setText(r.left(2).trimmed());
            if (!campi().valida(ui->txtCodiceGruppo)) {
                ui->txtCodiceGruppo->setFocus(Qt::OtherFocusReason);
                return;
            }
            const QString sotto = r.mid(3, 3).trimmed();
            ui->txtCodiceSottogruppo->setText(sotto);
            // An empty code is not sent through the check, so the description of the former
            // subgroup has to be cleared here.
            if (sotto.isEmpty())
                ui->txtDescrizioneSottogruppo->clear();
            else
                (void) campi().valida(ui->txtCodiceSottogruppo);
            ui->txtCodiceGruppo->setFocus(Qt::OtherFocusReason);
        });
}

QString frmAnagraficaArticoli::formattaChiave(const QString &testo) const
{
    return AnagraficaArticoli::formattaCodice(testo);
}

bool frmAnagraficaArticoli::chiaveAccettabile(const QString &chiave) const
{
    return AnagraficaArticoli::caratteriValidi(chiave);
}

bool frmAnagraficaArticoli::verificaChiave(const QString &chiave)
{
    // A leading per-cent sign asks the lookup for its filter window.
    if (chiave.startsWith(QLatin1Char('%'))) {
        // Opened from the event loop, once this check has returned false, and not from inside it:
        // the window would otherwise appear in the middle of a focus change still under way.
        QTimer::singleShot(0, this, [this] { F4Chiave(); });
        return false;
    }
    // A barcode or another code of an item is that item; other text is cut to the code length.
    ConvertiBarcodeCampo(campoChiave());
    // Read from the field and not from the parameter, since the barcode conversion just done may
    // have replaced the text.
    const QString k = formattaChiave(campoChiave()->text());
    if (campoChiave()->text() != k)
        campoChiave()->setText(k);
    if (AnagraficaArticoli::caratteriValidi(k))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Inseriti caratteri non validi nel codice articolo."), didascalia());
    // The text stays but is selected, so that the next key typed replaces it.
    campoChiave()->selectAll();
    return false;
}

QString frmAnagraficaArticoli::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il Codice dell'Articolo da inserire o da visualizzare.   (Premere F4 per la lista "
                          "dei codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmAnagraficaArticoli::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione dell'articolo");
}

void frmAnagraficaArticoli::dopoStatoChiave()
{
    // Key entry is where a code can still be made: generating and duplicating are allowed, while
    // there is nothing to clear. nuovoRecord and dopoCaricamento switch all three the other way.
    ui->cmdGenera->setEnabled(true);
    if (QAction *d = strumento(QStringLiteral("mnuDuplica")))
        d->setEnabled(true);
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(false);
}

void frmAnagraficaArticoli::Azzera_Campi()
{
    // The base goes first, and the fields below are then emptied by hand, among them the
    // descriptions beside the codes and the figures that mostraSpeciali fills.
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e : {ui->txtDescrizioneArticoloAlt,
                         ui->txtDescrizioneArticolo2Alt,
                         ui->txtDescrizioneGruppo,
                         ui->txtDescrizioneSottogruppo,
                         ui->txtDesLinea,
                         ui->txtDesContropartita0,
                         ui->txtDesContropartita1,
                         ui->txtAliquota,
                         ui->txtRicaricoStandard,
                         ui->txtPezziConfezione,
                         ui->txtGiorniDiApprovvigionamento,
                         ui->txtMaxMesiInvenduto,
                         ui->txtProgressivoLotto,
                         ui->txtGiorniLotto,
                         ui->txtReparto})
        e->clear();
    ui->cmbCodiceTipo1->setEditText(QString());
    // A new item takes part in the inventory and in the item cards unless the user unticks them;
    // this must follow the base's clearing to have the last word.
    ui->chkInventario->setChecked(true);
    ui->chkSchedeArticoli->setChecked(true);
    ui->vsPrezzi->setRowCount(0);
    Azzera_Campi_Inserimento_Prezzi();
    // The list keeps its full number of entries, all blank, since Des1Lingua and the setters reach
    // a language by its position.
    m_lingue = QList<AnagraficaArticoli::Lingua>(AnagraficaArticoli::NumeroLingue);
    for (QString *t : {&DCDataUltimoAcq,
                       &DCUltimoCostoAcq,
                       &DCPenultimoCostoAcq,
                       &DCTotFiscQtaCar,
                       &DCTotFiscValCar,
                       &DCQtaCarUltimoMese,
                       &DCValCarUltimoMese})
        t->clear();
    regolaBarcode();
    // Last on purpose: the clearing above sets off the widgets' change signals, and an empty form
    // must not ask to be saved.
    azzeraVariato();
}

void frmAnagraficaArticoli::nuovoRecord()
{
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(true);
    if (QAction *d = strumento(QStringLiteral("mnuDuplica")))
        d->setEnabled(false);
    ui->cmdGenera->setEnabled(false);
    // The defaults are written straight into the fields, which runs none of the checks made on
    // leaving them. That is why mostraDescrizioni follows, to show what the VAT code and the two
    // accounts stand for.
    ui->txtUnitaMisura->setText(m_predefiniti.unita);
    ui->txtScaglioneProvvigioni->setText(m_predefiniti.scaglione);
    ui->txtCodiceIva->setText(m_predefiniti.codiceIva);
    ui->txtContropartita0->setText(m_predefiniti.contropartitaCosto);
    ui->txtContropartita1->setText(m_predefiniti.contropartitaRicavo);
    ui->txtRicaricoStandard->setText(FormattaNumero(m_predefiniti.ricarico, 2));
    mostraDescrizioni();
    // The multiplier and the lot box may not have changed, so their signals may not have fired;
    // the dependent fields are therefore set here.
    regolaMoltiplicatore();
    regolaLotti();
}

void frmAnagraficaArticoli::mostraSpeciali(const QVariantMap &riga)
{
    auto n = [&riga](const char *c) { return NumNullToZero(riga.value(QString::fromUtf8(c))); };
    auto intero = [&](const char *c) {
        // A null stays an empty field and is not shown as 0; other values lose their decimals, so
        // 12.0 is shown as "12".
        return riga.value(QString::fromUtf8(c)).isNull() ? QString() : QString::number(qint64(n(c)));
    };
    ui->txtPezziConfezione->setText(intero("Pezzi confezione"));
    ui->txtGiorniDiApprovvigionamento->setText(intero("Giorni Approvvigionamento"));
    ui->txtMaxMesiInvenduto->setText(intero("Max Mesi Invenduto"));
    ui->txtProgressivoLotto->setText(intero("Progressivo lotto"));
    ui->txtGiorniLotto->setText(intero("Giorni scadenza lotto"));
    ui->txtReparto->setText(riga.value(QStringLiteral("reparto")).toString());
    ui->txtRicaricoStandard->setText(FormattaNumero(n("Ricarico Standard"), 2));
    // The stored rate is shown first; dopoCaricamento then calls mostraDescrizioni, which replaces
    // it with the rate of the VAT code when that code is found.
    ui->txtAliquota->setText(FormattaNumero(n("Aliquota"), 2));
    ui->cmbCodiceTipo1->setEditText(riga.value(QStringLiteral("codiceTipo1")).toString());
    mostraDatiContabili(riga);
    // The key comes from the record read and not from the field, so prices and languages belong to
    // the same item as the other data.
    const QString k = riga.value(QStringLiteral("Codice Articolo")).toString();
    Localizza_Record_Prezzi(k);
    Localizza_Record_DesLingua(k);
}

void frmAnagraficaArticoli::mostraDatiContabili(const QVariantMap &riga)
{
    const auto &az = Sessione::corrente().azienda;
    auto n = [&riga](const char *c) { return NumNullToZero(riga.value(QString::fromUtf8(c))); };
    const QVariant data = riga.value(QStringLiteral("Data Ultimo Acquisto"));
    // A missing date becomes an empty text, which leggiSpeciali turns back into a null when
    // saving.
    DCDataUltimoAcq = data.isNull() ? QString() : TestoData(TestoInData(data));
    // The figures are kept as formatted text with the company's decimals. It is this text that
    // leggiSpeciali converts back into numbers, so showing and saving must agree on the format.
    DCUltimoCostoAcq = FormattaNumero(n("Ultimo Costo Acquisto"), az.DecimaliPrezziValutaConto);
    DCPenultimoCostoAcq = FormattaNumero(n("Penultimo costo acquisto"), az.DecimaliPrezziValutaConto);
    DCTotFiscQtaCar = FormattaNumero(n("Tot fiscale qta car"), az.DecimaliQuantita);
    DCTotFiscValCar = FormattaNumero(n("Tot fiscale val car"), az.DecimaliImporti);
    DCQtaCarUltimoMese = FormattaNumero(n("Qta car ultimo mese"), az.DecimaliQuantita);
    DCValCarUltimoMese = FormattaNumero(n("Val car ultimo mese"), az.DecimaliPrezziValutaConto);
}

void frmAnagraficaArticoli::dopoCaricamento(const QVariantMap &)
{
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(true);
    if (QAction *d = strumento(QStringLiteral("mnuDuplica")))
        d->setEnabled(false);
    ui->cmdGenera->setEnabled(false);
    // First the descriptions, then the dependent fields, and the changed mark is cleared at the
    // end: the steps before it write into fields, and an item just opened must count as unchanged.
    mostraDescrizioni();
    regolaMoltiplicatore();
    regolaLotti();
    regolaBarcode();
    azzeraVariato();
}

void frmAnagraficaArticoli::mostraDescrizioni()
{
    // The descriptions beside the codes, as each code's own check shows them; nothing asked.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    auto &a = articoli();
    auto mostra = [](QLineEdit *des, const std::optional<QString> &d) { des->setText(d.value_or(QString())); };
    const auto alt = a.descrizioniArticolo(ui->txtCodiceArticoloAlt->text());
    ui->txtDescrizioneArticoloAlt->setText(alt ? alt->first : QString());
    ui->txtDescrizioneArticolo2Alt->setText(alt ? alt->second : QString());
    const QString gruppo = ui->txtCodiceGruppo->text().trimmed();
    // An empty code is not looked up and its description is blanked; a code that isn't found gives
    // the same blank, without a message.
    mostra(ui->txtDescrizioneGruppo, gruppo.isEmpty() ? std::nullopt : a.descrizioneGruppo(gruppo));
    const QString sotto = ui->txtCodiceSottogruppo->text().trimmed();
    mostra(ui->txtDescrizioneSottogruppo, sotto.isEmpty() ? std::nullopt : a.descrizioneSottogruppo(gruppo, sotto));
    const QString linea = ui->txtCodLinea->text().trimmed();
    mostra(ui->txtDesLinea, linea.isEmpty() ? std::nullopt : a.descrizioneLinea(linea));
    for (int i = 0; i < 2; ++i) {
        QLineEdit *c = i == 0 ? ui->txtContropartita0 : ui->txtContropartita1;
        QLineEdit *d = i == 0 ? ui->txtDesContropartita0 : ui->txtDesContropartita1;
        const QString k = c->text().trimmed();
        d->setText(k.isEmpty() ? QString() : GetDescrizioneConto(a.db(), k));
    }
    // When the VAT code is empty or unknown, the description and the rate already in the fields
    // stay, which after a load are those stored with the item.
    if (const auto iva = a.codiceIva(ui->txtCodiceIva->text()); iva && !ui->txtCodiceIva->text().trimmed().isEmpty()) {
        ui->txtDescrizioneIva->setText(iva->first);
        ui->txtAliquota->setText(FormattaNumero(iva->second, 2));
    }
    // The loading flag belongs to the session, not to this window, so the method must always come
    // through here: a return added above would leave it on for other code that reads it.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
}

void frmAnagraficaArticoli::leggiSpeciali(QVariantMap &v) const
{
    // An empty field is saved as 0 and not as null. After a save and a reload, a delivery time
    // left blank is therefore shown as "0".
    auto numero = [](const QString &t) { return t.trimmed().isEmpty() ? 0.0 : NumNullToZero(t); };
    v.insert(QStringLiteral("Codice Articolo Alternativo"), maiuscolo(ui->txtCodiceArticoloAlt->text()));
    v.insert(QStringLiteral("Pezzi confezione"), numero(ui->txtPezziConfezione->text()));
    v.insert(QStringLiteral("Giorni Approvvigionamento"), numero(ui->txtGiorniDiApprovvigionamento->text()));
    v.insert(QStringLiteral("Max Mesi Invenduto"), numero(ui->txtMaxMesiInvenduto->text()));
    v.insert(QStringLiteral("Progressivo lotto"), numero(ui->txtProgressivoLotto->text()));
    v.insert(QStringLiteral("Giorni scadenza lotto"), numero(ui->txtGiorniLotto->text()));
    v.insert(QStringLiteral("Ricarico Standard"), numero(ui->txtRicaricoStandard->text()));
    v.insert(QStringLiteral("Aliquota"), numero(ui->txtAliquota->text()));
    // "N" in the commission band is stored as 0, as every reader of the band takes a number.
    v.insert(QStringLiteral("Scaglione Provvigioni"), numero(ui->txtScaglioneProvvigioni->text()));
    // QVariantMap::insert replaces a value already there under the same key, so for the columns
    // also bound through lega the value given here takes its place.
    v.insert(QStringLiteral("codiceTipo1"), ui->cmbCodiceTipo1->currentText().trimmed().left(35));
    v.insert(QStringLiteral("Codice IVA"), FormattaCodice3Cifre(ui->txtCodiceIva->text()));
    v.insert(QStringLiteral("NOTE"), ui->txtnote->toPlainText().trimmed());
    v.insert(QStringLiteral("Descrizione estesa"), ui->txtDescrizioneEstesa->toPlainText().trimmed());
    // A text that is no date is stored as null.
    v.insert(QStringLiteral("Data Ultimo Acquisto"),
             IsData(DCDataUltimoAcq) ? QVariant(TestoInData(DCDataUltimoAcq)) : QVariant());
    v.insert(QStringLiteral("Ultimo Costo Acquisto"), numero(DCUltimoCostoAcq));
    v.insert(QStringLiteral("Penultimo costo acquisto"), numero(DCPenultimoCostoAcq));
    v.insert(QStringLiteral("Tot fiscale qta car"), numero(DCTotFiscQtaCar));
    v.insert(QStringLiteral("Tot fiscale val car"), numero(DCTotFiscValCar));
    v.insert(QStringLiteral("Qta car ultimo mese"), numero(DCQtaCarUltimoMese));
    v.insert(QStringLiteral("Val car ultimo mese"), numero(DCValCarUltimoMese));
    // The second unit has a meaning only beside a multiplier; with 0 it is saved blank even if the
    // field still holds a text.
    if (NumNullToZero(ui->txtMoltiplicatore->Text()) == 0)
        v.insert(QStringLiteral("Unità di Misura 2"), QString());
}

bool frmAnagraficaArticoli::verificaObbligatori()
{
    struct Regola
    {
        bool manca;
        const char *messaggio;
        QWidget *campo;
    };
    // The table's order is the order of the messages: the first rule that is broken is shown and
    // the others wait for the next attempt. Two rules depend on another field: the second unit is
    // needed with a multiplier other than 0, the code value with a code type.
    const Regola regole[] = {
        {chiave().isEmpty(), "Il codice articolo e' un campo obbligatorio.", ui->txtCodiceArticolo},
        {ui->txtDescrizioneArticolo->text().trimmed().isEmpty(),
         "La descrizione articolo e' un campo obbligatorio.",
         ui->txtDescrizioneArticolo},
        {ui->txtUnitaMisura->text().trimmed().isEmpty(),
         "L'unità di misura e' un campo obbligatorio.",
         ui->txtUnitaMisura},
        {NumNullToZero(ui->txtMoltiplicatore->Text()) != 0 && ui->txtUnitaMisura2->text().trimmed().isEmpty(),
         "La seconda unità di misura e' un campo obbligatorio.",
         ui->txtUnitaMisura2},
        {ui->txtCodiceIva->text().trimmed().isEmpty(), "Il codice IVA e' un campo obbligatorio.", ui->txtCodiceIva},
        {!ui->cmbCodiceTipo1->currentText().trimmed().isEmpty() && ui->txtCodiceValore1->text().trimmed().isEmpty(),
         "Se è stato indicato il CodiceTipo deve essere indicato il CodiceValore.",
         ui->txtCodiceValore1},
    };
    for (const Regola &r : regole) {
        if (!r.manca)
            continue;
        avvisi().beep();
        mostraAvviso(QString::fromUtf8(r.messaggio), didascalia());
        // The field may be on another page.
        for (QWidget *p = r.campo; p; p = p->parentWidget())
            if (int i = ui->tabDati->indexOf(p); i >= 0)
                ui->tabDati->setCurrentIndex(i);
        // A disabled widget can't take the focus, and the second unit's field may be disabled when
        // its rule is broken.
        r.campo->setEnabled(true);
        r.campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool frmAnagraficaArticoli::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    // A price line typed but not yet inserted is saved with the item, not dropped.
    if (const QString n = ui->txtNumeroListino->text().trimmed(); !n.isEmpty() && articoli().listino(n))
        mettiPrezzoInGriglia();
    // righePrezzi is called after the pending line has been put into the grid, so that line is
    // part of what is saved. Fields, prices and languages go in one call with the window's token.
    const auto esito = articoli().salvaArticolo(k, valoriCampi(), righePrezzi(), m_lingue, token());
    // With any other outcome the changed mark stays, so the edits are still treated as unsaved.
    if (esito != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // After a first save the item exists and can be deleted.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

void frmAnagraficaArticoli::regolaMoltiplicatore()
{
    const bool attivo = NumNullToZero(ui->txtMoltiplicatore->Text()) != 0;
    // Setting the multiplier to 0 drops the second unit at once, in line with what leggiSpeciali
    // stores.
    if (!attivo)
        ui->txtUnitaMisura2->clear();
    // In key entry the data fields are left alone and the label alone follows the multiplier.
    if (inStatoDati()) {
        if (attivo)
            ColoreControlloAttivo(ui->txtUnitaMisura2);
        else
            ColoreControlloInattivo(ui->txtUnitaMisura2);
    }
    ui->lblUnitaMisura2->setEnabled(attivo);
}

void frmAnagraficaArticoli::regolaLotti()
{
    // Both conditions are needed: with the box ticked but the form in key entry, the lot fields
    // stay off. This is why the method runs again after a load or for a new item, even if the tick
    // is the same.
    const bool on = ui->chkGestioneLotti->isChecked() && inStatoDati();
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoScaricoLotto,
                                                       ui->lblTipoScaricoLotto,
                                                       ui->txtRadiceLotto,
                                                       ui->lblRadiceLotto,
                                                       ui->txtProgressivoLotto})
        w->setEnabled(on);
}

void frmAnagraficaArticoli::regolaBarcode()
{
    // The caption tells what the current state of the box does, so it has to be set again after a
    // load as well as on a click.
    ui->chkQuantitàBarcode->setText(ui->chkQuantitàBarcode->isChecked()
                                        ? QStringLiteral("Richiedi sempre quantità barcode")
                                        : QStringLiteral("Richiedi quantità barcode come da parametri"));
}

bool frmAnagraficaArticoli::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->txtScaglioneProvvigioni && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Keys without a printable character, such as Backspace or the arrows, skip these tests
        // and go on to the field.
        if (t.size() == 1 && t.at(0).isPrint()) {
            const QChar c = t.at(0);
            if (c == QLatin1Char('n')) {
                // A lower-case "n" is typed as "N" and the original key is swallowed by the true
                // returned here. Digits and "N" pass; any other character beeps and goes no
                // further.
                ui->txtScaglioneProvvigioni->insert(QStringLiteral("N"));
                return true;
            }
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('N')) {
                avvisi().beep();
                return true;
            }
        }
    }
    // Enter in the code goes on to the description, which loads the item.
    if (o == ui->txtCodiceArticolo && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The Enter of the numeric pad carries the keypad modifier, which is masked out so that
        // both Enter keys work; with Shift, Ctrl or Alt the key goes on to the base.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ui->txtCodiceArticolo->isEnabled()) {
            campi().spostaFocus(ui->txtDescrizioneArticolo);
            return true;
        }
    }
    // Shift+F4 in the unit fields opens the list as F4 does.
    if ((o == ui->txtUnitaMisura || o == ui->txtUnitaMisura2) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 && (k->modifiers() & Qt::ShiftModifier)) {
            // The cast is sound because the condition above lets through just the two unit fields,
            // both line edits.
            f4Unita(static_cast<QLineEdit *>(o));
            return true;
        }
    }
    return frmAnagraficaBase::eventFilter(o, e);
}

void frmAnagraficaArticoli::genera()
{
    // With code structures defined the code is composed in the configurator, and leaving it
    // without OK changes nothing; without them the next code is proposed directly.
    if (EsisteStrutturaCodici(articoli().db())) {
        frmConfiguratoreCodici d(window());
        d.exec();
        if (!d.premutoOk)
            return;
        campoChiave()->setText(d.codiceArticolo);
    } else {
        campoChiave()->setText(GetNuovoCodiceArticolo(articoli().db()));
    }
    // Going to the description has the same effect as Enter in the code field: the new code is
    // checked and the form passes to data entry.
    campi().spostaFocus(ui->txtDescrizioneArticolo);
}

void frmAnagraficaArticoli::duplica()
{
    frmDuplicaArticolo d(window());
    d.exec();
    if (!d.premutoOk)
        return;
    // The copy is written before the window turns to it, so the code put in the key field below is
    // that of an item already stored, and moving to the description loads it.
    if (!articoli().duplica(d.ArticoloPartenza, d.ArticoloDestinazione)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore in fase di duplicazione dell'articolo."), didascalia());
        return;
    }
    campoChiave()->setText(d.ArticoloDestinazione);
    campi().spostaFocus(ui->txtDescrizioneArticolo);
}

void frmAnagraficaArticoli::pulisci()
{
    // The question is asked only when there are edits to lose; refusing it leaves the form as it
    // is.
    if (variato() && !ChiediPulizia(didascalia()))
        return;
    entraStatoChiave();
    campoChiave()->selectAll();
}

void frmAnagraficaArticoli::apriLingue()
{
    stato(QStringLiteral(" Premere per visualizzare e modificare le descrizioni in lingua per l'articolo."));
    // Marked as changed before the dialog opens, whether or not a description is then edited, so
    // that language texts, which belong to no bound field, are not lost for want of a save.
    segnaVariato();
    frmAnagraficaArticoliDesLingue d(this);
    d.exec();
}

bool frmAnagraficaArticoli::salvaPrimaDi(const QString &messaggio)
{
    // True means that the stored item matches the form and the caller may go on. Answering No
    // gives false, and the caller then opens nothing; answering Yes goes on only if the mandatory
    // checks and the save both succeed.
    if (!variato())
        return true;
    avvisi().beep();
    if (avvisi().domanda(messaggio + QStringLiteral("\nEseguo il salvataggio?"),
                         didascalia(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return false;
    return Verifica_campi_obbligatori() && Salva_Record();
}

void frmAnagraficaArticoli::apriCodiciAggiuntivi()
{
    if (!salvaPrimaDi(QStringLiteral("Per accedere ai codici aggiuntivi il record deve essere salvato.")))
        return;
    auto *w = new frmCodiciAggiuntivi;
    MostraFinestraMDI(w, this);
    // The item is passed after the window has been shown; its code is certain to be stored, as
    // salvaPrimaDi returned true.
    w->apriArticolo(chiave());
}

void frmAnagraficaArticoli::Collegamenti()
{
    if (!salvaPrimaDi(QStringLiteral("Per accedere ai documenti collegati occorre salvare il record.")))
        return;
    // The attached-documents window belongs to the master data: known here by its name only.
    std::unique_ptr<QWidget> w(RegistroFinestre::crea(QStringLiteral("frmDocCollegati")));
    if (!w)
        return;
    // The flags are passed again because the one-argument setParent would reset them and turn the
    // window into a child widget inside this one.
    w->setParent(window(), w->windowFlags());
    // Called by name, so the compiler checks nothing: the method must be invokable and take three
    // strings. The pointer destroys the window when this method ends, so the window lasts no
    // longer than the call.
    QMetaObject::invokeMethod(w.get(),
                              "apriPer",
                              Q_ARG(QString, QStringLiteral("Articoli")),
                              Q_ARG(QString, chiave()),
                              Q_ARG(QString, ui->txtDescrizioneArticolo->text()));
}

void frmAnagraficaArticoli::apriDatiContabili()
{
    frmDatiContabili d(this);
    // The figures are loaded before exec, which doesn't return until the dialog is closed.
    d.CaricaDati();
    d.exec();
}

void frmAnagraficaArticoli::apriUltimiPrezzi()
{
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmLookupUltimiPrezzi"));
    auto *d = qobject_cast<QDialog *>(w);
    // The registry returns a plain widget: if it is no dialog it can't be run with exec and is
    // deleted here; deleting a null pointer does nothing.
    if (!d) {
        delete w;
        return;
    }
    d->setParent(window(), Qt::Dialog);
    if (auto *c = d->findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo")))
        c->setText(chiave());
    // The list is filled before the dialog opens, as exec holds this method until it is closed;
    // the dialog is then deleted by hand.
    QMetaObject::invokeMethod(d, "CaricaListaPrezzi", Q_ARG(QString, chiave()));
    d->exec();
    delete d;
}

void frmAnagraficaArticoli::Stampa()
{
    // The wait cursor covers just the building of the print window and is taken off before exec,
    // which would otherwise keep it on while the user makes the selections.
    avvisi().cursoreAttesa(true);
    frmStampaArticoli d(window());
    avvisi().cursoreAttesa(false);
    d.exec();
}
