/*
 * Shows a bill of materials as a tree and lets its header and the rows at any depth be changed.
 * AlberoDistinta computes the nodes and the value; the tree widget mirrors them, each item
 * carrying the index of its node. RicalcolaStrutturaDiba is the one place that fills the tree: it
 * runs after a load, for a new bill, after a deletion and when a view combo changes, and it makes
 * earlier indexes stale. The header is written by Salva_Record, while row deletions go to the
 * database at once and additions and changes are handed to frmComponenteDiba. Buttons, combos and
 * tree are off in the key state and come on with the rebuild.
 */
#include "production/frmManipolazioneDistinteBasi.h"
#include "ui_frmManipolazioneDistinteBasi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/SchedeLavorazione.h"
#include "production/frmComponenteDiba.h"
#include "production/frmDuplicaDistinta.h"
#include "production/ui/StrumentiProduzione.h"
#include "production/ui/TestataDistinta.h"
#include "rules/DistinteBase.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Item data holding the node's index in m_albero.nodi(). It is meaningful only until the next
// costruisci, which is why the items are rebuilt together with the nodes.
constexpr int RuoloNodo = Qt::UserRole + 1;

// The view's unload kinds and the kind each forces ("Invariato": each row's own).
const QList<std::pair<const char *, const char *>> scarichiVista{{"Invariato", ""},
                                                                 {"Artic. e comp.", "S"},
                                                                 {"Solo articolo", "N"},
                                                                 {"Solo compon.", "0"}};
// The second text becomes the combo's item data and goes to costruisci as it is; the empty one
// forces nothing. Init_Controlli adds the price lists after these.
const QList<std::pair<const char *, const char *>> valorizzazioniVista{{"Invariato", ""},
                                                                       {"Costo standard", "S"},
                                                                       {"Ult.costo acq.", "U"},
                                                                       {"Prezzo medio", "M"},
                                                                       {"Forn.primario", "F"}};

} // namespace

frmManipolazioneDistinteBasi::frmManipolazioneDistinteBasi(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmManipolazioneDistinteBasi"),
                        QStringLiteral("Manipolazione distinte basi"),
                        std::make_unique<DistinteBasi>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmManipolazioneDistinteBasi>())
    , m_albero(Sessione::corrente().database())
{
    ui->setupUi(contenuto());
    distinte().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodiceDistinta, ui->lblCod);
    // The creation date is the first data field: entering it loads the bill.
    dichiaraDescrizione(ui->txtDataCreazione, ui->lblDes);
    comandoFinestra(QStringLiteral("mnuAnagraficaArticoli"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Diba(t, dbAzienda().parametri()); }, fatto);
    });
    lega(ui->txtDataCreazione, QStringLiteral("Data creazione"));
    lega(ui->txtDataInizioValidità, QStringLiteral("Inizio validità"));
    lega(ui->txtDataFineValidità, QStringLiteral("Fine validità"));
    lega(ui->txtDescrizioneAggiuntiva, QStringLiteral("Descrizione aggiuntiva"));
    senzaAnteprimaTasti(ui->txtDescrizioneAggiuntiva);

    CampoCodice scheda;
    scheda.comando = QStringLiteral("mnuSchedeLavorazione");
    scheda.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    scheda.descrivi = [](const QString &k) { return SchedeLavorazione::descrizione(dbAzienda(), k); };
    scheda.descrizione = ui->txtDescrizioneSchedaLav;
    scheda.messaggio = QStringLiteral("Codice non in archivio.");
    scheda.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Lavorazioni(t, dbAzienda().parametri()); });
    scheda.etichetta = ui->lblCodiceSchedaLav;
    codice(ui->txtCodiceSchedaLav, scheda);
    osserva(ui->txtCodiceSchedaLav);

    const auto &azienda = Sessione::corrente().azienda;
    ui->txtCostoFisso->setDecimali(azienda.DecimaliImporti);
    ui->txtCostoFisso->setMaxLength(15);
    campi().aggiungi(ui->txtCostoFisso, GestoreCampi::Aspetto::Proprio);
    osserva(ui->txtCostoFisso);
    campi().aggiungi(ui->txtPercRicaricoGlobale, GestoreCampi::Aspetto::Decimali2);
    campi().validazione(ui->txtPercRicaricoGlobale, [this] { return validaRicarico(); });
    osserva(ui->txtPercRicaricoGlobale);

    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico}) {
        // Strong focus takes Tab and click but not the mouse wheel, so scrolling over the combo
        // does not move the focus to it.
        c->setFocusPolicy(Qt::StrongFocus);
        // The activated signal comes only from the user, so the setCurrentIndex calls in
        // Init_Controlli and Azzera_Campi do not rebuild the tree. The test leaves out the key
        // state, where no bill is open.
        connect(c, &QComboBox::activated, this, [this] {
            if (!chiave().isEmpty() && inStatoDati())
                RicalcolaStrutturaDiba();
        });
    }
    connect(ui->trwDiba, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *v) { mostraProprieta(v); });
    // Clicking the item that is already current emits no currentItemChanged; this second
    // connection fills the properties in that case too.
    connect(ui->trwDiba, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *v) { mostraProprieta(v); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    connect(ui->cmdEspandi, &QPushButton::clicked, this, [this] { ui->trwDiba->expandAll(); });

    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *duplica = aggiungiStrumento(barra,
                                             "mnuDuplica",
                                             QStringLiteral("Duplica"),
                                             "edit-copy",
                                             QStyle::SP_FileLinkIcon);
        // Puts the tool just before mnuRitorno.
        barra->insertAction(strumento(QStringLiteral("mnuRitorno")), duplica);
        // The shortcut works only while the focus is in this window or its children. That context
        // needs the action to belong to the widget itself, hence the addAction that follows.
        duplica->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(duplica);
        connect(duplica, &QAction::triggered, this, [this] {
            // The tool does not take the focus from the field being edited, so that field is
            // checked before the window moves to another bill.
            if (campi().validaCampoAttivo())
                Duplica();
        });
    }
    // The tree editor has no print and no reload of its own.
    for (const char *n : {"mnuStampa", "mnuRipristina"})
        if (QAction *a = strumento(QLatin1String(n)))
            a->setVisible(false);
    // The combos must have their entries before Azzera_Campi sets them to the first one.
    Init_Controlli();
    Azzera_Campi();
}

frmManipolazioneDistinteBasi::~frmManipolazioneDistinteBasi() = default;

DistinteBasi &frmManipolazioneDistinteBasi::distinte() const
{
    // The cast holds because the constructor gives the base class a DistinteBasi as its engine;
    // replacing that engine would break every caller of this method.
    return static_cast<DistinteBasi &>(motore());
}

void frmManipolazioneDistinteBasi::Init_Controlli()
{
    ui->lsvDiba->setColumnCount(2);
    ui->lsvDiba->setHeaderLabels({QStringLiteral("Proprietà"), QStringLiteral("Valore")});
    ui->lsvDiba->setColumnWidth(0, 130);
    ui->lsvDiba->setColumnWidth(1, 170);
    ui->cmbTipoScarico->clear();
    for (const auto &[testo, codice] : scarichiVista)
        ui->cmbTipoScarico->addItem(QString::fromUtf8(testo), QString::fromLatin1(codice));
    ui->cmbTipoValorizzazione->clear();
    for (const auto &[testo, codice] : valorizzazioniVista)
        ui->cmbTipoValorizzazione->addItem(QString::fromUtf8(testo), QString::fromLatin1(codice));
    // Each list carries its number as data.
    for (const auto &[numero, descrizione] : distinte().listini())
        ui->cmbTipoValorizzazione->addItem(QStringLiteral("Prz Listino ") + numero, numero);
    ui->cmbTipoScarico->setCurrentIndex(0);
    ui->cmbTipoValorizzazione->setCurrentIndex(0);
}

void frmManipolazioneDistinteBasi::dopoStatoChiave()
{
    // Duplicating starts from the key state only. RicalcolaStrutturaDiba does the reverse of this
    // method: it turns the tool off and the tree and combos on.
    if (QAction *d = strumento(QStringLiteral("mnuDuplica")))
        d->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipoValorizzazione),
                       static_cast<QWidget *>(ui->cmbTipoScarico),
                       static_cast<QWidget *>(ui->trwDiba)})
        w->setEnabled(false);
    statoComponenti(false);
}

QString frmManipolazioneDistinteBasi::testoStatoChiave() const
{
    return ui->txtCodiceDistinta->statusTip();
}

QString frmManipolazioneDistinteBasi::testoStatoDescrizione() const
{
    return ui->txtDataCreazione->statusTip();
}

bool frmManipolazioneDistinteBasi::chiaveAccettabile(const QString &chiave) const
{
    return CodiceDistintaAccettabile(dbAzienda(), chiave);
}

// A code scanned from the item is its item.
bool frmManipolazioneDistinteBasi::verificaChiave(const QString &)
{
    return VerificaCodiceDistinta(campoChiave());
}

void frmManipolazioneDistinteBasi::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    AzzeraTestataDistinta(*ui);
    ui->txtValoreDiba->clear();
    ui->cmbTipoScarico->setCurrentIndex(0);
    ui->cmbTipoValorizzazione->setCurrentIndex(0);
    // Widgets and model are emptied together: building for an empty code keeps m_albero from
    // describing the previous bill while the tree shows nothing.
    ui->trwDiba->clear();
    ui->lsvDiba->clear();
    (void) m_albero.costruisci(QString());
    // Last, so that emptying the fields above does not leave the record marked as changed.
    azzeraVariato();
}

void frmManipolazioneDistinteBasi::nuovoRecord()
{
    // A new bill borrows its descriptions from the item with the same code; without such an item
    // they stay empty. There is nothing stored to delete yet, so that tool is turned off.
    const auto a = distinte().articolo(chiave());
    ui->txtDescrizioneDistinta->setText(a ? a->descrizione : QString());
    ui->txtDescrizioneDistinta2->setText(a ? a->descrizione2 : QString());
    if (QAction *c = strumento(QStringLiteral("mnuCancella")))
        c->setEnabled(false);
    RicalcolaStrutturaDiba();
    azzeraVariato();
}

void frmManipolazioneDistinteBasi::mostraSpeciali(const QVariantMap &riga)
{
    MostraTestataDistinta(*ui, distinte(), chiave(), riga);
}

void frmManipolazioneDistinteBasi::dopoCaricamento(const QVariantMap &)
{
    RicalcolaStrutturaDiba();
    // Filling the fields and rebuilding the tree are not edits by the user, so the mark is cleared
    // after both.
    azzeraVariato();
}

void frmManipolazioneDistinteBasi::RicalcolaStrutturaDiba()
{
    avvisi().cursoreAttesa(true);
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipoValorizzazione),
                       static_cast<QWidget *>(ui->cmbTipoScarico),
                       static_cast<QWidget *>(ui->trwDiba)})
        w->setEnabled(true);
    if (QAction *d = strumento(QStringLiteral("mnuDuplica")))
        d->setEnabled(false);
    // The result is only kept here: the tree is filled with whatever nodes m_albero holds, and a
    // failure is told at the end, once the wait cursor is gone.
    const bool riuscito = m_albero.costruisci(chiave(),
                                              ui->cmbTipoValorizzazione->currentData().toString(),
                                              ui->cmbTipoScarico->currentData().toString());
    ui->trwDiba->clear();
    ui->lsvDiba->clear();
    QList<QTreeWidgetItem *> voci;
    const auto &nodi = m_albero.nodi();
    const QIcon conDistinta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon semplice = style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < nodi.size(); ++i) {
        const NodoDistinta &n = nodi.at(i);
        // Needs each parent to come before its children in nodi(), since voci holds only the items
        // made so far. With parents -1, 0, 0, 1 the first node is the root, the next two hang from
        // it and the fourth goes under the second.
        auto *v = n.padre < 0 ? new QTreeWidgetItem(ui->trwDiba) : new QTreeWidgetItem(voci.at(n.padre));
        v->setText(0, AlberoDistinta::etichetta(n));
        v->setIcon(0, n.tipoComponente == QLatin1String("S") ? conDistinta : semplice);
        v->setData(0, RuoloNodo, i);
        voci << v;
    }
    ui->trwDiba->expandAll();
    // Selecting the root fires currentItemChanged, which fills the property list, and gives the
    // component buttons a node to work on.
    if (!voci.isEmpty())
        ui->trwDiba->setCurrentItem(voci.first());
    ui->txtValoreDiba->setText(
        FormattaMaschera(m_albero.valore(), MascheraDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto)));
    statoComponenti(!voci.isEmpty());
    avvisi().cursoreAttesa(false);
    if (!riuscito) {
        avvisi().beep();
        mostraAvviso(m_albero.errore(), didascalia());
    }
}

void frmManipolazioneDistinteBasi::mostraProprieta(QTreeWidgetItem *voce)
{
    ui->lsvDiba->clear();
    // There is no current item when the tree is empty; the property list then stays empty.
    if (!voce)
        return;
    const QIcon icona = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    const auto righe = m_albero.proprieta(voce->data(0, RuoloNodo).toInt(),
                                          Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    for (const auto &[nome, valore] : righe) {
        auto *r = new QTreeWidgetItem(ui->lsvDiba, {nome, valore});
        r->setIcon(0, icona);
    }
}

int frmManipolazioneDistinteBasi::nodoSelezionato() const
{
    const QTreeWidgetItem *v = ui->trwDiba->currentItem();
    // The current item alone is not enough, because Qt can keep one that is no longer selected.
    // Callers take -1 as nothing to do.
    return v && v->isSelected() ? v->data(0, RuoloNodo).toInt() : -1;
}

void frmManipolazioneDistinteBasi::selezionaNodo(int nodo)
{
    // Visits the whole tree, nested items included. An index that no item carries leaves the
    // selection as it was, and an index from before a rebuild may now belong to another node.
    QTreeWidgetItemIterator it(ui->trwDiba);
    for (; *it; ++it)
        if ((*it)->data(0, RuoloNodo).toInt() == nodo) {
            ui->trwDiba->setCurrentItem(*it);
            return;
        }
}

void frmManipolazioneDistinteBasi::statoComponenti(bool attivi)
{
    for (QPushButton *b : {ui->cmdIns, ui->cmdVar, ui->cmdCanc, ui->cmdEspandi})
        b->setEnabled(attivi);
}

void frmManipolazioneDistinteBasi::abilitaComponenti()
{
    // Works the state out afresh instead of restoring an earlier one: the buttons come on only
    // with a bill open and at least its root in the tree.
    statoComponenti(inStatoDati() && !m_albero.nodi().isEmpty());
}

void frmManipolazioneDistinteBasi::cmdIns_Click()
{
    const int n = nodoSelezionato();
    if (n < 0)
        return;
    // Off before the component window opens, so no second insertion, change or deletion can be
    // started from these buttons meanwhile.
    statoComponenti(false);
    auto *d = new frmComponenteDiba(window());
    d->FormPadre = this;
    d->tokenFinestra = token();
    // The row goes into the node's own bill: a plain component gets a bill of its own.
    d->setCodiceDiba(m_albero.nodi().at(n).codice);
    // The window is not modal: this method returns while it is still open, so the tree is not
    // rebuilt here.
    d->show();
    d->activateWindow();
}

void frmManipolazioneDistinteBasi::cmdVar_Click()
{
    const int n = nodoSelezionato();
    if (n < 0)
        return;
    const NodoDistinta &nodo = m_albero.nodi().at(n);
    // The root is no row of any bill: nothing to change.
    if (nodo.padre < 0) {
        avvisi().beep();
        return;
    }
    statoComponenti(false);
    auto *d = new frmComponenteDiba(window());
    d->FormPadre = this;
    d->tokenFinestra = token();
    // A component is a row of its parent's bill, not of the bill open here. For a node with rigo 3
    // under a sub-bill B, the row edited is number 3 of B.
    d->setCodiceDiba(m_albero.nodi().at(nodo.padre).codice);
    d->setRigoDiba(nodo.rigo);
    // The row has to be found before the window is shown; if it is not, the error is told and the
    // window closes unseen.
    if (!d->Localizza_Record()) {
        erroreNonGestito(dbAzienda().ultimoErrore(), didascalia());
        d->close();
        return;
    }
    d->show();
    d->activateWindow();
}

void frmManipolazioneDistinteBasi::cmdCanc_Click()
{
    const int n = nodoSelezionato();
    if (n < 0)
        return;
    const NodoDistinta nodo = m_albero.nodi().at(n);
    if (nodo.padre < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile eliminare il padre."), didascalia());
        return;
    }
    const QString padre = m_albero.nodi().at(nodo.padre).codice;
    // Takes effect at once, without waiting for Salva_Record, and on the parent's own bill:
    // deleting below the first level changes that sub-bill itself, not just its picture in this
    // tree.
    if (!CancellaRigaDistinta(dbAzienda(), padre, nodo.rigo)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore durante il tentativo di eliminazione del rigo %1 dalla distinta %2.")
                         .arg(nodo.rigo)
                         .arg(padre),
                     didascalia());
    } else if (padre.compare(chiave(), Qt::CaseInsensitive) == 0 && nodo.rigo == 1) {
        // The header moved onto the new row 1 by this window's own delete: still this window's.
        (void) MarcaRecord(dbAzienda(),
                           {QStringLiteral("Distinte basi"),
                            {QStringLiteral("Codice distinta"), QStringLiteral("Numero riga")},
                            {chiave(), 1}},
                           token());
    }
    // Also after a failed deletion, so the tree shows what the database really holds.
    RicalcolaStrutturaDiba();
}

bool frmManipolazioneDistinteBasi::validaRicarico()
{
    QLineEdit *campo = ui->txtPercRicaricoGlobale;
    const double v = NumNullToZero(campo->text());
    // Both 0 and 500 are accepted. On refusal the text is selected so that typing replaces it.
    if (v > 500 || v < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), didascalia() + QStringLiteral(" - Percentuale ricarico globale"));
        campo->selectAll();
        return false;
    }
    return true;
}

bool frmManipolazioneDistinteBasi::verificaObbligatori()
{
    // The root is a node too, so a size of 1 means a bill with no components.
    if (m_albero.nodi().size() <= 1) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Devi inserire almeno una componente nella distinta."), didascalia());
        return false;
    }
    return true;
}

bool frmManipolazioneDistinteBasi::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    const DistinteBasi::Testata t = LeggiTestataDistinta(*ui);
    switch (distinte().salvaTestata(k, t, token())) {
    case AnagraficaBase::Esito::Salvato:
        // The changed mark goes only after a real save; when the save is given up or fails, the
        // edits still count as unsaved.
        azzeraVariato();
        return true;
    case AnagraficaBase::Esito::Rinunciato:
        // Giving up is not an error, so only the Errore case goes on to the message below.
        return false;
    case AnagraficaBase::Esito::Errore:
        break;
    }
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore durante il salvataggio della distinta."), didascalia());
    return false;
}

void frmManipolazioneDistinteBasi::Duplica()
{
    // Without a copy the window stays exactly as it was.
    const auto copia = CopiaDistintaDaDialogo(window(), didascalia(), token());
    if (!copia)
        return;
    // The order matters: back to the key state first, then the new code in the key field, then the
    // data state, and only then the load, which reads the bill by that code.
    entraStatoChiave();
    campoChiave()->setText(*copia);
    StatoDati(this, campoChiave()->objectName(), ui->txtDataCreazione->objectName());
    caricaRecord();
    ui->txtDataCreazione->setFocus(Qt::OtherFocusReason);
}
