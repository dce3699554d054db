/*
 * Runs the window that edits one price contract, header and rows together. Four coded fields share
 * one descriptor type, so padding, archive check and lookup follow one path through validaCodice
 * and cerca. The choice among everybody, one party or a group decides which of two code fields is
 * open and what is stored. Rows come from the engine in mostraSpeciali, are edited in the row
 * dialog and return to the engine in Salva_Record. Grid cells keep a raw text apart from the
 * displayed one, and the raw text is what is read back.
 */
#include "items/frmGestioneContratti.h"
#include "ui_frmGestioneContratti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "items/frmGestioneContrattiRiga.h"
#include "items/frmStampaContratti.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>

namespace {

const auto &parametriGestioneContratti()
{
    return Sessione::corrente().database().parametri();
}

// Columns shown as percentages and discounts.
bool colonnaNumerica(int c)
{
    return c == GestioneContratti::Sconto1 || c == GestioneContratti::Sconto2 || c == GestioneContratti::Percentuale
           || c == GestioneContratti::PercentualeSub;
}

} // namespace

frmGestioneContratti::frmGestioneContratti(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmGestioneContratti"),
                        QStringLiteral("Gestione contratti"),
                        std::make_unique<GestioneContratti>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmGestioneContratti>())
{
    ui->setupUi(contenuto());
    contratti().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodice, ui->lblCodice);
    dichiaraDescrizione(ui->txtDes1, ui->lblDes1);
    ui->txtCodice->setMaxLength(15);
    comandoFinestra(QStringLiteral("mnuGestioneContratti"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) { return r.F4Contratti(t, parametriGestioneContratti()); },
            fatto);
    });

    // The same field takes a customer or a supplier: the lambdas ask vendita() when they run, so
    // changing the contract type redirects description, lookup and linked window without binding
    // the field again. A typed zero empties the field.
    CampoCodice cliFor;
    cliFor.campo = ui->txtCodCliFor;
    cliFor.etichetta = ui->lblCodCliFor;
    cliFor.descrizione = ui->txtRagSoc;
    cliFor.cifre = 6;
    cliFor.zero = Zero::SvuotaCodice;
    cliFor.descrivi = [this](const QString &k) { return contratti().ragioneSociale(k, vendita()); };
    cliFor.messaggio = QStringLiteral("Codice non in archivio.");
    cliFor.ricerca = [this](const QString &t) {
        return OggettoRicerca().F4CliFor(t,
                                         parametriGestioneContratti(),
                                         vendita() ? QStringLiteral("C") : QStringLiteral("F"));
    };
    // Built step by step instead of through ApriFinestraCollegata because TipoForm has to be set
    // between creating the window and showing it. If the registry creates nothing, F3 does
    // nothing.
    cliFor.f3 = [this] {
        QWidget *w = RegistroFinestre::crea(QStringLiteral("frmAnagraficaClienti"));
        if (!w)
            return;
        w->setProperty("TipoForm", vendita() ? QStringLiteral("C") : QStringLiteral("F"));
        ImpostaLinkForm(w,
                        this,
                        ui->txtCodCliFor,
                        w->findChild<QWidget *>(QStringLiteral("txtRagioneSociale")),
                        w->findChild<QWidget *>(QStringLiteral("txtCodiceCliente")),
                        ui->txtCodCliFor->text());
        MostraFinestraMDI(w, this);
    };
    CampoCodice gruppo;
    gruppo.campo = ui->txtCodGruppoCliFor;
    gruppo.etichetta = ui->lblCodGruppoCliFor;
    gruppo.descrizione = ui->txtDesGruppoCliFor;
    gruppo.cifre = 6;
    gruppo.zero = Zero::SvuotaDescrizione;
    gruppo.descrivi = [this](const QString &k) { return contratti().descrizioneGruppoCliFor(k); };
    gruppo.messaggio = QStringLiteral("Codice gruppo cli/for non in archivio.");
    gruppo.ricerca = [](const QString &t) { return OggettoRicerca().F4GruppiCliFor(t, parametriGestioneContratti()); };
    gruppo.f3 = [this] {
        ApriFinestraCollegata(QStringLiteral("frmGruppiCliFor"),
                              this,
                              ui->txtCodGruppoCliFor,
                              QStringLiteral("txtDescrizione"),
                              QStringLiteral("txtCodice"));
    };
    // No zero rule is set, so the default applies: 0 is padded to 00 and looked up like any other
    // price list. The currency below works the same way.
    CampoCodice listino;
    listino.campo = ui->txtNumeroListino;
    listino.etichetta = ui->lblNumeroListino;
    listino.descrizione = ui->txtDescrizioneListino;
    listino.cifre = 2;
    listino.descrivi = [this](const QString &k) { return contratti().descrizioneListino(k); };
    listino.messaggio = QStringLiteral("Codice listino non in archivio.");
    listino.ricerca = [](const QString &t) {
        return OggettoRicerca().F4Listini(t, parametriGestioneContratti(), QStringLiteral("L"));
    };
    listino.f3 = [this] {
        ApriFinestraCollegata(QStringLiteral("frmAnagraficaListini"),
                              this,
                              ui->txtNumeroListino,
                              QStringLiteral("txtDescrizioneListino"),
                              QStringLiteral("txtNumeroListino"));
    };
    CampoCodice valuta;
    valuta.campo = ui->txtCodiceValuta;
    valuta.etichetta = ui->lblCodiceValuta;
    valuta.descrizione = ui->txtDescrizioneValuta;
    valuta.cifre = 2;
    valuta.descrivi = [this](const QString &k) { return contratti().descrizioneValuta(k); };
    valuta.messaggio = QStringLiteral("Codice valuta non in archivio.");
    valuta.ricerca = [](const QString &t) { return OggettoRicerca().F4Valute(t, parametriGestioneContratti()); };
    valuta.f3 = [this] {
        ApriFinestraCollegata(QStringLiteral("frmValute"),
                              this,
                              ui->txtCodiceValuta,
                              QStringLiteral("txtDescrizioneValuta"),
                              QStringLiteral("txtCodiceValuta"));
    };
    for (const CampoCodice &k : {cliFor, gruppo, listino, valuta})
        collegaCodice(k);

    lega(ui->txtDes1, QStringLiteral("Descrizione contratto 1"));
    lega(ui->txtDes2, QStringLiteral("Descrizione contratto 2"));
    Init_Combo();
    lega(ui->cmbTipo, QStringLiteral("Tipo contratto"));
    lega(ui->txtDaData, QStringLiteral("Data inizio validità"));
    lega(ui->txtAData, QStringLiteral("Data fine validità"));
    // The price list and currency have a column each and can be bound directly. The party and
    // group codes share one column, chosen by the option buttons, so leggiSpeciali and
    // mostraSpeciali move them by hand.
    lega(ui->txtNumeroListino, QStringLiteral("Numero Listino"));
    lega(ui->txtCodiceValuta, QStringLiteral("Codice Valuta"));
    // Every change of the contract marks it changed, the party kind and its codes included.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtCodCliFor,
                                                       ui->txtCodGruppoCliFor,
                                                       ui->optTipoCli0,
                                                       ui->optTipoCli1,
                                                       ui->optTipoCli2})
        osserva(w);
    ui->txtDes1->setMaxLength(50);
    ui->txtDes2->setMaxLength(50);
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { applicaTipo(); });
    for (QRadioButton *o : {ui->optTipoCli0, ui->optTipoCli1, ui->optTipoCli2})
        connect(o, &QRadioButton::toggled, this, [this](bool acceso) {
            if (acceso)
                applicaTipoCliFor();
        });

    ImpostaGriglia();
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { riga(0); });
    // riga() counts from 1 and keeps 0 for a new row, so grid row 2 is passed as 3. With no
    // current row the index is -1 and nothing opens.
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] {
        const int r = ui->grdRighe->currentRow();
        if (r >= 0)
            riga(r + 1);
    });
    connect(ui->grdRighe, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { riga(r + 1); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { eliminaRighe(); });
    Azzera_Campi();
}

frmGestioneContratti::~frmGestioneContratti() = default;

GestioneContratti &frmGestioneContratti::contratti() const
{
    return static_cast<GestioneContratti &>(motore());
}

QTableWidget *frmGestioneContratti::grdRighe() const
{
    return ui->grdRighe;
}

QString frmGestioneContratti::codiceValuta() const
{
    return ui->txtCodiceValuta->text().trimmed();
}

bool frmGestioneContratti::vendita() const
{
    // Depends on the order set in Init_Combo. Position 0, or no selection at -1, counts as a
    // purchase.
    return ui->cmbTipo->currentIndex() == 1;
}

int frmGestioneContratti::tipoCliFor() const
{
    return ui->optTipoCli1->isChecked() ? 1 : ui->optTipoCli2->isChecked() ? 2 : 0;
}

QString frmGestioneContratti::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice del contratto (Premere F4 per la lista dei codici)");
}

QString frmGestioneContratti::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la prima descrizione del contratto.");
}

void frmGestioneContratti::Init_Combo()
{
    // The list is sorted: its positions are what the contract stores, "Acquisto" first.
    ui->cmbTipo->clear();
    ui->cmbTipo->addItems({QStringLiteral("Acquisto"), QStringLiteral("Vendita")});
    ui->cmbTipo->setCurrentIndex(0);
}

void frmGestioneContratti::ImpostaGriglia()
{
    struct Col
    {
        const char *titolo;
        int twips;
        Qt::Alignment allineamento;
    };
    const Qt::Alignment c = Qt::AlignCenter, s = Qt::AlignLeft | Qt::AlignVCenter,
                        d = Qt::AlignRight | Qt::AlignVCenter;
    // Entries are taken by column number, so their order must match the column constants of
    // GestioneContratti and the order in which the row dialog lists its texts.
    static const Col colonne[GestioneContratti::NumeroColonne] = {{"A/L", 400, c},
                                                                  {"Art./Linea", 1120, s},
                                                                  {"Fino a quantità", 1300, c},
                                                                  {"Prezzo", 800, d},
                                                                  {"Sc. 1", 700, d},
                                                                  {"Sc. 2", 700, d},
                                                                  {"Provvig.", 800, d},
                                                                  {"S", 200, d},
                                                                  {"% Prv", 600, d},
                                                                  {"S", 200, d},
                                                                  {"% Prv", 600, d}};
    QTableWidget *g = ui->grdRighe;
    g->setColumnCount(GestioneContratti::NumeroColonne);
    QStringList titoli;
    for (const Col &k : colonne)
        titoli << QString::fromUtf8(k.titolo);
    // Creates the header items; without them horizontalHeaderItem() would return null in the loop
    // below.
    g->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < GestioneContratti::NumeroColonne; ++i) {
        // The narrow twips widths of the bracket columns would hide their captions.
        g->setColumnWidth(i, qMax(daTwips(colonne[i].twips), 24) + 12);
        g->horizontalHeaderItem(i)->setData(Qt::UserRole, int(colonne[i].allineamento));
    }
    g->horizontalHeader()->setSectionResizeMode(GestioneContratti::Codice, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    // Typing in a cell would change the shown text but not the raw text under UserRole, which is
    // what gets saved; edits go through the row dialog.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPointSizeF(g->font().pointSizeF());
    g->setFont(f);
    g->setRowCount(0);
}

// Replacing means removing the old row and inserting a new one at the same index: with 5 rows,
// riga 3 gives r = 2 and the other rows keep their places. A number outside the grid appends, as 0
// does.
void frmGestioneContratti::Aggiungi_Rigo_Griglia(const GestioneContratti::RigaGriglia &testi, int riga)
{
    QTableWidget *g = ui->grdRighe;
    g->clearSelection();
    int r = g->rowCount();
    if (riga > 0 && riga <= g->rowCount()) {
        r = riga - 1;
        g->removeRow(r);
    }
    g->insertRow(r);
    for (int c = 0; c < GestioneContratti::NumeroColonne; ++c) {
        const QString testo = testi.value(c);
        // A blank stays blank instead of turning into a zero, so a missing percentage looks
        // different from a zero one.
        auto *it = new QTableWidgetItem(colonnaNumerica(c) && !testo.trimmed().isEmpty()
                                            ? FormattaMaschera(NumNullToZero(testo), QStringLiteral("###,###,##0.00"))
                                            : testo);
        // This unmasked text is what righeGriglia and CaricaRigo read back, so the mask above
        // affects the display only.
        it->setData(Qt::UserRole, testo);
        it->setTextAlignment(Qt::Alignment(g->horizontalHeaderItem(c)->data(Qt::UserRole).toInt()));
        g->setItem(r, c, it);
    }
    g->setCurrentCell(r, 0);
    g->selectRow(r);
}

QList<GestioneContratti::RigaGriglia> frmGestioneContratti::righeGriglia() const
{
    QList<GestioneContratti::RigaGriglia> righe;
    const QTableWidget *g = ui->grdRighe;
    for (int r = 0; r < g->rowCount(); ++r) {
        GestioneContratti::RigaGriglia testi;
        for (int c = 0; c < GestioneContratti::NumeroColonne; ++c)
            testi << (g->item(r, c) ? g->item(r, c)->data(Qt::UserRole).toString() : QString());
        righe << testi;
    }
    return righe;
}

void frmGestioneContratti::riga(int corrente)
{
    if (!inStatoDati())
        return;
    segnaVariato();
    avvisi().cursoreAttesa(true);
    frmGestioneContrattiRiga d(this, codiceValuta());
    d.objFormPadre = this;
    // Must be set before CaricaRigo, which finds the row through it; InserisciRigo uses it later
    // to replace that row or, at 0, to append.
    d.CurrentRow = corrente;
    if (corrente > 0)
        d.CaricaRigo(ui->grdRighe);
    avvisi().cursoreAttesa(false);
    d.exec();
    d.objFormPadre = nullptr;
}

void frmGestioneContratti::eliminaRighe()
{
    if (!inStatoDati())
        return;
    segnaVariato();
    QTableWidget *g = ui->grdRighe;
    // Goes from the bottom up because removing a row shifts those below it: going down, removing
    // row 1 would turn row 2 into row 1 and it would be skipped.
    for (int r = g->rowCount() - 1; r >= 0; --r)
        if (g->selectionModel()->isRowSelected(r, QModelIndex()))
            g->removeRow(r);
}

// Wires one descriptor to its field. The lambdas capture c by value since they run long after the
// constructor's local descriptor is gone.
void frmGestioneContratti::collegaCodice(const CampoCodice &c)
{
    m_codici << c;
    campi().aggiungi(c.campo, GestoreCampi::Aspetto::SalvaValore);
    c.campo->setMaxLength(c.cifre);
    campi().validazione(c.campo, [this, c] { return validaCodice(c, true); });
    suTasto(c.campo, Qt::Key_F4, [this, c] { cerca(c); });
    // A click on the field's caption looks the code up as F4 does.
    if (c.etichetta)
        c.etichetta->installEventFilter(this);
    suTasto(c.campo, Qt::Key_F3, c.f3);
    // An emptied code empties the name it showed.
    connect(c.campo, &QLineEdit::textChanged, this, [c](const QString &t) {
        // textChanged also fires for changes made by code, so clearing the field in
        // applicaTipoCliFor empties the name too.
        if (t.trimmed().isEmpty())
            c.descrizione->clear();
    });
}

void frmGestioneContratti::cerca(const CampoCodice &c)
{
    LostFocus_Campo(c.campo);
    // The search object handed over is ignored, since the descriptor's ricerca gets its own. The
    // callback validates so that the chosen code receives its name, then puts the cursor back with
    // the code selected.
    ApriRicercaDaCampo(
        c.campo,
        [c](clsRicerca &, const QString &t) { return c.ricerca(t); },
        [this, c] {
            window()->activateWindow();
            (void) validaCodice(c, true);
            c.campo->setFocus(Qt::OtherFocusReason);
            c.campo->selectAll();
        });
}

bool frmGestioneContratti::eventFilter(QObject *o, QEvent *e)
{
    // Captions send their events here because collegaCodice installed this window as their filter.
    // One whose field is disabled is passed over, so a closed code cannot be looked up.
    if (e->type() == QEvent::MouseButtonRelease)
        for (const CampoCodice &c : std::as_const(m_codici))
            if (o == c.etichetta && c.campo->isEnabled()) {
                c.campo->setFocus(Qt::MouseFocusReason);
                cerca(c);
                return true;
            }
    return frmAnagraficaBase::eventFilter(o, e);
}

// Returns false only for a code absent from the archive. With avvisa false it neither beeps, shows
// a message nor opens a lookup, which suits filling in names after a load.
bool frmGestioneContratti::validaCodice(const CampoCodice &c, bool avvisa)
{
    // While a lookup is running the field may hold an unfinished search text, so it is accepted
    // unchecked.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = c.campo->text().trimmed();
    if (ContieneNonCifre(t)) {
        if (!avvisa) {
            c.descrizione->clear();
            return true;
        }
        // Letters look the code up by name.
        cerca(c);
        // Accepted for now: the callback given in cerca validates again when the lookup reports
        // back.
        return true;
    }
    // Digits alone reach this point, so 0 and 0000 both count as zero. Zero::Cerca skips the zero
    // rule and lets the code go on to the archive.
    if (t.isEmpty() || (c.zero != Zero::Cerca && t.toLongLong() == 0)) {
        if (c.zero == Zero::SvuotaCodice)
            c.campo->clear();
        c.descrizione->clear();
        return true;
    }
    // Codes are padded on the left to their full length: with 6 digits, 42 becomes 000042. The
    // padded text is written back, so what is checked is also what gets saved.
    const QString codice = t.rightJustified(c.cifre, QLatin1Char('0'));
    if (c.campo->text() != codice)
        c.campo->setText(codice);
    const auto d = c.descrivi(codice);
    if (!d) {
        c.descrizione->clear();
        if (avvisa) {
            avvisi().beep();
            mostraAvviso(c.messaggio, didascalia());
        }
        return false;
    }
    c.descrizione->setText(*d);
    return true;
}

// Has an effect beyond the names: codes read from the record are padded too, and a party code of
// zero is emptied.
void frmGestioneContratti::mostraDescrizioni()
{
    for (const CampoCodice &c : std::as_const(m_codici))
        (void) validaCodice(c, false);
}

void frmGestioneContratti::applicaTipo()
{
    const bool v = vendita();
    ui->optTipoCli1->setText(v ? QStringLiteral("&Clienti") : QStringLiteral("&Fornitori"));
    ui->lblCodCliFor->setText(v ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"));
}

// Keeps at most one of the two codes filled, since both are stored in the same column. With kind 2
// the party code is emptied and closed, and the group code opens if the window is in the data
// state.
void frmGestioneContratti::applicaTipoCliFor()
{
    const int k = tipoCliFor();
    const bool dati = inStatoDati();
    if (k != 1)
        ui->txtCodCliFor->clear();
    if (k != 2)
        ui->txtCodGruppoCliFor->clear();
    ui->txtCodCliFor->setEnabled(dati && k == 1);
    ui->lblCodCliFor->setEnabled(dati && k == 1);
    ui->txtCodGruppoCliFor->setEnabled(dati && k == 2);
    ui->lblCodGruppoCliFor->setEnabled(dati && k == 2);
}

// The two applica calls are made directly because the option button and the list send no signal
// when they already stand at the value being set.
void frmGestioneContratti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->optTipoCli0->setChecked(true);
    applicaTipo();
    applicaTipoCliFor();
    for (const CampoCodice &c : std::as_const(m_codici))
        c.descrizione->clear();
    ui->grdRighe->setRowCount(0);
    // Last, because the writes above touch observed fields and may mark the contract changed.
    azzeraVariato();
}

void frmGestioneContratti::nuovoRecord()
{
    ui->optTipoCli0->setChecked(true);
    applicaTipoCliFor();
    azzeraVariato();
}

void frmGestioneContratti::mostraSpeciali(const QVariantMap &riga)
{
    const QString indicatore = riga.value(QStringLiteral("Indicatore clifor")).toString().trimmed();
    const QString codice = riga.value(QStringLiteral("Codice clifor gruppo")).toString().trimmed();
    // Blank and 0 mean everybody, 1 one party, and any other value is read as a group.
    const int k = indicatore.isEmpty() || indicatore == QLatin1String("0") ? 0
                  : indicatore == QLatin1String("1")                       ? 1
                                                                           : 2;
    (k == 0 ? ui->optTipoCli0 : k == 1 ? ui->optTipoCli1 : ui->optTipoCli2)->setChecked(true);
    applicaTipoCliFor();
    // Written after applicaTipoCliFor has emptied the codes this kind does not use, so nothing of
    // the previous contract remains beside it.
    if (k == 1)
        ui->txtCodCliFor->setText(codice);
    else if (k == 2)
        ui->txtCodGruppoCliFor->setText(codice);
    applicaTipo();
    // Emptied before reading, so a failed read leaves no rows of another contract on screen.
    ui->grdRighe->setRowCount(0);
    const auto righe = contratti().righe(chiave(), codiceValuta());
    // No result means the read failed; a contract without rows gives an empty list and passes.
    if (!righe) {
        erroreNonGestito(contratti().db().ultimoErrore(), didascalia());
        return;
    }
    for (const auto &r : *righe)
        Aggiungi_Rigo_Griglia(r);
    // Each added row selects itself; without this the last one would stay selected and the delete
    // button would remove it.
    ui->grdRighe->clearSelection();
}

// The option rule runs again because the enabled fields depend on inStatoDati(), and the names are
// looked up silently. Padding can alter observed fields, so the changed mark is cleared at the
// end.
void frmGestioneContratti::dopoCaricamento(const QVariantMap &)
{
    applicaTipoCliFor();
    mostraDescrizioni();
    azzeraVariato();
}

void frmGestioneContratti::leggiSpeciali(QVariantMap &valori) const
{
    const int k = tipoCliFor();
    valori.insert(QStringLiteral("Tipo contratto"), QString::number(qMax(0, ui->cmbTipo->currentIndex())));
    valori.insert(QStringLiteral("Indicatore clifor"), QString::number(k));
    // Only the code of the chosen kind is stored; for everybody the column gets an empty text.
    valori.insert(QStringLiteral("Codice clifor gruppo"),
                  k == 1   ? ui->txtCodCliFor->text().trimmed()
                  : k == 2 ? ui->txtCodGruppoCliFor->text().trimmed()
                           : QString());
}

// Stops at the first empty field, in the order description, party, group, and a code is asked for
// only when its kind is chosen. An empty key refuses without a message.
bool frmGestioneContratti::verificaObbligatori()
{
    if (chiave().isEmpty())
        return false;
    QLineEdit *vuoto = nullptr;
    if (ui->txtDes1->text().trimmed().isEmpty())
        vuoto = ui->txtDes1;
    else if (tipoCliFor() == 1 && ui->txtCodCliFor->text().trimmed().isEmpty())
        vuoto = ui->txtCodCliFor;
    else if (tipoCliFor() == 2 && ui->txtCodGruppoCliFor->text().trimmed().isEmpty())
        vuoto = ui->txtCodGruppoCliFor;
    if (!vuoto)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral(" Campo obbligatorio."), didascalia());
    // A disabled field cannot take the focus, so it is enabled first.
    vuoto->setEnabled(true);
    vuoto->setFocus(Qt::OtherFocusReason);
    vuoto->selectAll();
    return false;
}

bool frmGestioneContratti::Salva_Record()
{
    // The engine must receive the grid's rows before the base class saves; otherwise the edits
    // made in the grid would not reach it.
    contratti().impostaRighe(righeGriglia());
    return frmAnagraficaBase::Salva_Record();
}

void frmGestioneContratti::Stampa()
{
    avvisi().cursoreAttesa(true);
    frmStampaContratti d(window());
    avvisi().cursoreAttesa(false);
    d.exec();
}
