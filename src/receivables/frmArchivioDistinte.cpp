/*
 * Screen for entering, changing, printing and deleting a list of bills presented to a bank.
 * Entering the date field turns a typed number into a record: entrataData leaves key entry and
 * starts the load, which ends in nuovoRecord or dopoCaricamento, where m_nuova is set and m_righe
 * is emptied or filled. m_righe is the working copy of the bills; mostraRighe redraws the grid and
 * the total from it, and added or removed rows reach the store only through Salva_Record, together
 * with the header from testata. The issued check box blocks saving and deletion until
 * AnnullaEmissione clears it.
 */
#include "receivables/frmArchivioDistinte.h"
#include "ui_frmArchivioDistinte.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/StampaDistinte.h"
#include "receivables/frmSelezioneEffetti2.h"
#include "receivables/ui/GrigliaDistinta.h"

#include <limits>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

// Pads a bank or agency code with zeros on the left: "123" becomes "00123". A longer text comes
// back whole, since rightJustified does not cut unless told to. Blank input stays empty instead of
// becoming "00000", because the callers test for empty to clear the bank fields.
QString cinqueCifreDistinta(const QString &t)
{
    const QString c = t.trimmed();
    return c.isEmpty() ? QString() : c.rightJustified(5, QLatin1Char('0'));
}

// Yes/No, No proposed: true on Yes.
bool confermaDistinta(const QString &testo, const QString &titolo)
{
    return avvisi().domanda(testo, titolo, Avvisi::Pulsanti::SiNo, Avvisi::Icona::Domanda, Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

// A blank or unreadable amount counts as zero. AggiungiEffetti and verificaObbligatori both take a
// zero limit to mean that this kind of bill is not being presented.
Valuta importoBoxDistinta(const BoxNumerico *b)
{
    return Valuta::daTesto(b->Text().trimmed()).value_or(Valuta());
}

} // namespace

// Binds the controls to the record, installs the field checks and commands, and ends with
// Azzera_Campi so that the form opens with an empty list. The base takes ownership of the
// ArchivioDistinte engine here, which is what the cast in archivio() relies on.
frmArchivioDistinte::frmArchivioDistinte(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmArchivioDistinte"),
                        QStringLiteral("Distinta effetti"),
                        std::make_unique<ArchivioDistinte>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmArchivioDistinte>())
{
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    ui->cmbTipoPresentazione->addItems({QStringLiteral("Sconto"), QStringLiteral("Incasso"), QStringLiteral("S.B.F.")});
    ui->cmbTipoPresentazione->setCurrentIndex(2);
    // The number is the key and the date takes the role of the description field. The focus
    // handler on the date is therefore the place where the record gets loaded.
    dichiaraChiave(ui->txtNumeroDistinta, ui->lblCod);
    ui->txtNumeroDistinta->setMaxLength(9);
    campi().aggiungi(ui->txtNumeroDistinta, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    dichiaraDescrizione(ui->txtDataDistinta, ui->lblData);
    // Entering the date opens the list, in either state it proposes today.
    campi().alFocus(ui->txtDataDistinta, [this] { entrataData(); });

    // From here each control is tied to the record field of the given name. The bills and the
    // issued box are not among these bindings: dopoCaricamento fills them by separate queries.
    lega(ui->txtDataDistinta, QStringLiteral("Data Distinta"));
    lega(ui->txtCodiceBanca, QStringLiteral("Codice banca"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtCodiceAgenzia, QStringLiteral("Codice Agenzia"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->cmbTipoPresentazione, QStringLiteral("Tipo presentazione"));
    lega(ui->txtMaxRicevute, QStringLiteral("ImportoLimiteRB"));
    lega(ui->txtDataRicevute, QStringLiteral("DataLimiteRB"));
    lega(ui->txtMaxTratte, QStringLiteral("ImportoLimiteTR"));
    lega(ui->txtDataTratte, QStringLiteral("DataLimiteTR"));
    lega(ui->txtMaxAvvisi, QStringLiteral("ImportoLimiteAB"));
    lega(ui->txtDataAvvisi, QStringLiteral("DataLimiteAB"));
    lega(ui->txtSottoconto, QStringLiteral("SottocontoBanca"));
    lega(ui->chkContabilizzata, QStringLiteral("Contabilizzata"));
    lega(ui->txtNumReg, QStringLiteral("NumeroRegistrazione"));
    lega(ui->txtDataReg, QStringLiteral("DataRegistrazione"));
    ui->txtCodiceBanca->setMaxLength(5);
    ui->txtCodiceAgenzia->setMaxLength(5);
    ui->txtSottoconto->setMaxLength(10);

    // The bank code alone is only padded, not looked up, because a bank is identified by bank and
    // agency together; the lookup waits for validaAgenzia. An emptied bank code takes the agency
    // and the description with it, so no half of an old pair is left behind.
    campi().validazione(ui->txtCodiceBanca, [this] {
        if (Sessione::corrente().consegna.RicercaInCorso)
            return true;
        const QString b = cinqueCifreDistinta(ui->txtCodiceBanca->text());
        ui->txtCodiceBanca->setText(b);
        if (b.isEmpty()) {
            ui->txtCodiceAgenzia->clear();
            ui->txtDescrizioneBanca->clear();
        }
        return true;
    });
    campi().validazione(ui->txtCodiceAgenzia, [this] { return validaAgenzia(); });
    for (QLineEdit *e : {ui->txtCodiceBanca, ui->txtCodiceAgenzia})
        suTasto(e, Qt::Key_F4, [this] { cercaBanca(); });
    CollegaEtichettaF4(ui->lblBanca, ui->txtCodiceBanca);

    CampoCodice conto;
    conto.cifre = true;
    conto.formatta = [](const QString &t) { return t.trimmed(); };
    // A cancelled lookup is returned as nullopt, which keeps it distinct from an account whose
    // description is simply empty.
    conto.descrivi = [this](const QString &k) -> std::optional<QString> {
        bool annulla = false;
        const QString d = GetDescrizioneConto(store().db(), k, &annulla);
        if (annulla)
            return std::nullopt;
        return d;
    };
    conto.descrizione = ui->txtDesSottoconto;
    conto.cerca = RicercaCodice(CercaConto);
    conto.f3 = [this] { ApriArchivioConti(didascalia()); };
    codice(ui->txtSottoconto, std::move(conto));
    CollegaEtichettaF4(ui->lblSottoconto, ui->txtSottoconto);
    // The ledger account sits under the bank: Tab reaches it before the limits.
    QWidget::setTabOrder(ui->txtCodiceAgenzia, ui->txtSottoconto);

    // Ticking or unticking the posted box marks the list changed; unticking warns.
    connect(ui->chkContabilizzata, &QCheckBox::toggled, this, [this](bool on) {
        if (on || m_caricaContabilizzata || Sessione::corrente().consegna.CaricamentoRecordInCorso)
            return;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione, sono presenti delle scritture di Prima Nota collegate alla distinta "
                                    "che dovranno essere variate manualmente."),
                     didascalia());
    });
    osserva(ui->chkEffettiEmessi);

    // Wires a button that copies the residual of one kind of bill into its limit box, so the whole
    // residual can be presented without retyping it. The two boxes are captured by value because
    // the slot outlives the lambda's parameters.
    const auto passa = [this](QPushButton *b, QLineEdit *residuo, BoxNumerico *limite) {
        connect(b, &QPushButton::clicked, this, [this, residuo, limite] {
            limite->setText(residuo->text().trimmed());
            // The limit is written by code here, so the change is marked explicitly.
            segnaVariato();
            limite->setFocus(Qt::OtherFocusReason);
        });
    };
    passa(ui->cmdPassaRB, ui->txtResRicevute, ui->txtMaxRicevute);
    passa(ui->cmdPassaTratte, ui->txtResTratte, ui->txtMaxTratte);
    passa(ui->cmdPassaAvvisi, ui->txtResAvvisi, ui->txtMaxAvvisi);
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { AggiungiEffetti(); });
    connect(ui->cmdCan, &QPushButton::clicked, this, [this] { RimuoviEffetto(); });

    GrigliaDistinta::imposta(ui->vsScadenze, 0);
    ui->vsScadenze->setSelectionMode(QAbstractItemView::SingleSelection);

    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *annulla = barra->addAction(QStringLiteral("&Annulla emissione"));
        // The object name is the handle by which strumento() later finds this action to enable or
        // disable it.
        annulla->setObjectName(QStringLiteral("mnuAnnullaEmissione"));
        annulla->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
        annulla->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action is added to the form as well as to the toolbar: with a widget-with-children
        // context, a shortcut works only while the focus is in a widget that owns the action or in
        // one of its children.
        addAction(annulla);
        ImpostaScorciatoieMenu(barra);
        connect(annulla, &QAction::triggered, this, [this] { AnnullaEmissione(); });
    }
    comandoFinestra(QStringLiteral("mnuDistintaEffetti"));
    Azzera_Campi();
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
frmArchivioDistinte::~frmArchivioDistinte() = default;

// The downcast is valid because the constructor hands the base an ArchivioDistinte as its engine.
// Changing the engine type there means changing this cast too, as static_cast makes no check at
// run time.
ArchivioDistinte &frmArchivioDistinte::archivio() const
{
    return static_cast<ArchivioDistinte &>(motore());
}

clsDistinteEffetti &frmArchivioDistinte::store() const
{
    return archivio().store();
}

// Gives the number its canonical form, without leading zeros: "00042" becomes "42". Zero, blank
// and text that is not a number all give an empty key, which chiaveAccettabile then refuses.
QString frmArchivioDistinte::formattaChiave(const QString &testo) const
{
    const QString t = testo.trimmed();
    return t.isEmpty() || t.toLongLong() == 0 ? QString() : QString::number(t.toLongLong());
}

// The upper bound is 2147483647, because the key is later passed to the store through toInt(),
// which returns 0 for a larger number.
bool frmArchivioDistinte::chiaveAccettabile(const QString &chiave) const
{
    return chiave.toLongLong() > 0 && chiave.toLongLong() <= std::numeric_limits<qint32>::max();
}

bool frmArchivioDistinte::verificaChiave(const QString &chiave)
{
    if (chiaveAccettabile(chiave))
        return true;
    avvisi().beep();
    return false;
}

QString frmArchivioDistinte::testoStatoChiave() const
{
    return ui->txtNumeroDistinta->statusTip();
}

// Prepares key entry. With 41 as the highest stored number the box proposes 42, selected so that
// typing replaces it. Printing and undoing the issue are disabled because no list is loaded yet,
// and the changed mark is cleared last so that the proposal does not count as an edit.
void frmArchivioDistinte::dopoStatoChiave()
{
    // One sequence over all lists: the next free number.
    ui->txtNumeroDistinta->setText(QString::number(store().GetMaxDiNumeroDistinta() + 1));
    SelezionaTestoControllo(ui->txtNumeroDistinta);
    strumento(QStringLiteral("mnuStampa"))->setEnabled(false);
    strumento(QStringLiteral("mnuAnnullaEmissione"))->setEnabled(false);
    azzeraVariato();
}

// Does two jobs depending on the state. During key entry it checks the number, switches to the
// data state and loads the record; in the data state it skips all that. In both cases it then
// proposes today if the date is missing or invalid, so the date of a stored list is kept.
void frmArchivioDistinte::entrataData()
{
    if (!inStatoDati()) {
        const QString k = formattaChiave(ui->txtNumeroDistinta->text());
        if (!chiaveAccettabile(k)) {
            avvisi().beep();
            // Moving the focus back is queued on the event loop, since this code runs while the
            // date field is still receiving the focus.
            QTimer::singleShot(0, this, [this] { ui->txtNumeroDistinta->setFocus(Qt::OtherFocusReason); });
            return;
        }
        ui->txtNumeroDistinta->setText(k);
        // The state changes before the load, so the handlers that fill the form already find it in
        // the data state.
        StatoDati(this, ui->txtNumeroDistinta->objectName(), ui->txtDataDistinta->objectName());
        caricaRecord();
    }
    if (!ui->txtDataDistinta->data().isValid())
        ui->txtDataDistinta->setText(TestoData(QDate::currentDate()));
    stato(ui->txtDataDistinta->statusTip());
    azzeraVariato();
}

// Runs when the number has no stored list. m_nuova stays true until a save succeeds, and it makes
// testata leave out the marks read from the store, as there is no stored record to compare with.
void frmArchivioDistinte::nuovoRecord()
{
    strumento(QStringLiteral("mnuStampa"))->setEnabled(true);
    strumento(QStringLiteral("mnuAnnullaEmissione"))->setEnabled(true);
    m_nuova = true;
    m_righe.clear();
    ui->chkEffettiEmessi->setChecked(false);
    mostraRighe();
    AggiornaResidui();
    azzeraVariato();
}

// Completes a loaded header with what the bindings do not cover: the issued state, the bills and
// the descriptions. Clearing the changed mark comes last, because filling the fields, and the
// account that validaAgenzia may propose, must not look like edits by the user.
void frmArchivioDistinte::dopoCaricamento(const QVariantMap &)
{
    strumento(QStringLiteral("mnuStampa"))->setEnabled(true);
    strumento(QStringLiteral("mnuAnnullaEmissione"))->setEnabled(true);
    m_nuova = false;
    // Issued from the bills themselves, not from the header's flag.
    ui->chkEffettiEmessi->setChecked(store().ExistEffettiEmessiDistinta(chiave().toInt()));
    m_righe = store().LocalizzaRecordRighe(chiave().toInt());
    (void) validaAgenzia();
    mostraDescrizioni({ui->txtSottoconto});
    mostraRighe();
    AggiornaResidui();
    azzeraVariato();
}

// Looks up the company bank for the bank and agency pair and shows its description. It returns
// true on every path, even for an unknown bank: the user is warned and sent back to the bank code
// instead of being held in the agency field. Callers therefore cannot use the result to learn
// whether the bank exists.
bool frmArchivioDistinte::validaAgenzia()
{
    // While a search window is open the fields are being rewritten by cercaBanca, so a half-filled
    // pair must not trigger the lookup and its warning.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString agenzia = cinqueCifreDistinta(ui->txtCodiceAgenzia->text());
    // An empty agency drops the bank code too, since the pair is valid only as a whole.
    if (agenzia.isEmpty()) {
        ui->txtCodiceBanca->clear();
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceAgenzia->clear();
        return true;
    }
    ui->txtCodiceAgenzia->setText(agenzia);
    QString des, abi, cab;
    if (!store().LocalizzaDatiBancaAzienda(cinqueCifreDistinta(ui->txtCodiceBanca->text()), agenzia, des, abi, cab)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice banca non in archivio."), QStringLiteral("DISTINTA EFFETTI - Codice banca"));
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceBanca->setEnabled(true);
        // The focus change is queued so that it takes effect after the focus move that triggered
        // this check.
        QTimer::singleShot(0, this, [this] {
            ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(ui->txtCodiceBanca);
        });
        return true;
    }
    ui->txtDescrizioneBanca->setText(des.trimmed());
    // The account is proposed only into an empty box, so one typed by the user or stored with the
    // list is never replaced. Which of the bank's two accounts is taken depends on the processing
    // mode: mode 1 uses the "cc" column, other modes the "sbf" one.
    if (ui->txtSottoconto->text().trimmed().isEmpty()) {
        // The bank's ledger account for this way of posting bills.
        const QString colonna = store().GetModalitaElaborazioneEffetti() == 1 ? QStringLiteral("Sottoconto Banca cc")
                                                                              : QStringLiteral("Sottoconto Banca sbf");
        const QString conto = store().SottocontoBancaAzienda(cinqueCifreDistinta(ui->txtCodiceBanca->text()),
                                                             agenzia,
                                                             colonna);
        if (!conto.isEmpty()) {
            ui->txtSottoconto->setText(conto);
            mostraDescrizioni({ui->txtSottoconto});
        }
    }
    return true;
}

// Opens the bank search starting from the code typed so far and writes the chosen pair back. Both
// codes are cleared beforehand, so leaving the search without a choice leaves the bank empty.
void frmArchivioDistinte::cercaBanca()
{
    if (!ui->txtCodiceBanca->isEnabled())
        return;
    const QString cerca = cinqueCifreDistinta(ui->txtCodiceBanca->text());
    ui->txtCodiceBanca->clear();
    ui->txtCodiceAgenzia->clear();
    auto &s = Sessione::corrente();
    // The previous value of the search flag is kept and put back, rather than forced to false, so
    // that a search started inside another one does not end the outer one's protection.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString r = OggettoRicerca().F4Banche(cerca, store().db().parametri(), QStringLiteral("A"));
    s.consegna.RicercaInCorso = prima;
    window()->activateWindow();
    // The answer holds the bank code in positions 0 to 4, a separator at 5 and the agency from 6:
    // "01234 00567" gives "01234" and "00567". An empty answer gives two empty codes and is caught
    // just below.
    ui->txtCodiceBanca->setText(r.left(5).trimmed());
    ui->txtCodiceAgenzia->setText(r.mid(6, 5).trimmed());
    if (ui->txtCodiceBanca->text().isEmpty()) {
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
        return;
    }
    (void) validaAgenzia();
    campi().accettaValori();
    ui->txtCodiceAgenzia->setFocus(Qt::OtherFocusReason);
}

// Searches for an existing list. A choice only fills the number and moves to the date, whose focus
// handler does the actual loading; with no choice the next free number is proposed again.
void frmArchivioDistinte::F4Chiave()
{
    auto &s = Sessione::corrente();
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString r = OggettoRicerca().F4DistinteEffetti(QString(), store().db().parametri());
    s.consegna.RicercaInCorso = prima;
    window()->activateWindow();
    if (r.trimmed().isEmpty()) {
        avvisi().beep();
        ui->txtNumeroDistinta->setFocus(Qt::OtherFocusReason);
        dopoStatoChiave();
        return;
    }
    ui->txtNumeroDistinta->setText(r.trimmed());
    campi().spostaFocus(ui->txtDataDistinta);
}

// Redraws the grid so that grid row i always shows m_righe[i]. RimuoviEffetto depends on this
// match, so sorting or filtering the grid on its own would make it delete the wrong bill.
void frmArchivioDistinte::mostraRighe()
{
    auto *g = ui->vsScadenze;
    g->setRowCount(int(m_righe.size()));
    for (int i = 0; i < m_righe.size(); ++i)
        GrigliaDistinta::scrivi(g, i, 0, m_righe.at(i));
    Aggiorna_Totali();
}

// These figures come from the store and not from m_righe. They are read when a record is opened or
// started, so bills added or removed on screen do not move them.
void frmArchivioDistinte::AggiornaResidui()
{
    ui->txtResRicevute->setText(FormattaImporto(store().GetResiduiTipoEffetto(QStringLiteral("RB"))));
    ui->txtResTratte->setText(FormattaImporto(store().GetResiduiTipoEffetto(QStringLiteral("TR"))));
    ui->txtResAvvisi->setText(FormattaImporto(store().GetResiduiTipoEffetto(QStringLiteral("AB"))));
}

void frmArchivioDistinte::Aggiorna_Totali()
{
    // The sum of the amounts as the grid shows them, to the cents.
    Valuta t;
    // Each amount is rounded before it is added. Two bills of 10.004 give 10.00 + 10.00 = 20.00,
    // while rounding their sum, 20.008, would give 20.01 and disagree with the rows.
    for (const RigaDistinta &r : std::as_const(m_righe))
        t = t + ArrotondaValuta(r.importo, 2);
    ui->txtTotaleDistinta->setText(FormattaImporto(t));
}

// Uses the same rounding per row as Aggiorna_Totali, so the totals of the kinds add up to the
// total shown. AggiungiEffetti passes the result to the picker beside the limit, to tell it how
// much of that kind is already on the list.
Valuta frmArchivioDistinte::GetTotaleEffettiPerTipo(const QString &tipo) const
{
    Valuta t;
    for (const RigaDistinta &r : m_righe)
        if (r.tipoEffetto == tipo)
            t = t + ArrotondaValuta(r.importo, 2);
    return t;
}

// Opens one picker after another, one for each kind of bill with a limit above zero. With limits
// RB 5000, TR 0 and AB 1000 the user sees two pickers, RB and then AB. Cancelling one moves on to
// the next kind and keeps what was picked before.
void frmArchivioDistinte::AggiungiEffetti()
{
    struct Tipo
    {
        const char *codice;
        BoxNumerico *limite;
        TextBoxDate *data;
    };
    const Tipo tipi[] = {{"RB", ui->txtMaxRicevute, ui->txtDataRicevute},
                         {"TR", ui->txtMaxTratte, ui->txtDataTratte},
                         {"AB", ui->txtMaxAvvisi, ui->txtDataAvvisi}};
    bool aggiunte = false;
    for (const Tipo &t : tipi) {
        const Valuta limite = importoBoxDistinta(t.limite);
        if (limite <= Valuta())
            continue;
        // Rebuilt on each pass, so that it also holds the bills accepted in the passes before this
        // one.
        QSet<qint32> presenti;
        for (const RigaDistinta &r : std::as_const(m_righe))
            presenti.insert(r.numeroProgressivo);
        frmSelezioneEffetti2 picker(this);
        picker.setTipo_di_Effetto(QString::fromLatin1(t.codice));
        picker.Imposta(ui->cmbTipoPresentazione->currentText(),
                       limite,
                       t.data->data(),
                       GetTotaleEffettiPerTipo(QString::fromLatin1(t.codice)),
                       presenti);
        picker.Localizza_Record();
        if (picker.exec() != QDialog::Accepted)
            continue;
        m_righe += picker.scelte();
        // Accepting a picker with nothing chosen does not count as a change, so the list is not
        // marked for saving needlessly.
        aggiunte = aggiunte || !picker.scelte().isEmpty();
    }
    mostraRighe();
    if (aggiunte)
        segnaVariato();
    // The picker had the keyboard: the list's window takes it back, on its grid.
    window()->activateWindow();
    ui->vsScadenze->setFocus(Qt::OtherFocusReason);
}

// Removes one bill from the working list: the topmost selected row or, with no selection, the last
// one. With five rows and none selected, index 4 goes. The stored list is not touched until the
// next save.
void frmArchivioDistinte::RimuoviEffetto()
{
    if (m_righe.isEmpty())
        return;
    const auto scelte = ui->vsScadenze->selectionModel()->selectedRows();
    int riga = int(m_righe.size()) - 1;
    if (!scelte.isEmpty()) {
        riga = scelte.first().row();
        for (const QModelIndex &i : scelte)
            riga = qMin(riga, i.row());
    }
    m_righe.removeAt(riga);
    mostraRighe();
    segnaVariato();
}

// Checks what a list needs before it is saved and stops at the first failure. The issued state
// comes first, because in that case no correction to the fields would make saving possible.
bool frmArchivioDistinte::verificaObbligatori()
{
    const QString titolo = didascalia();
    // Shows the message, moves to the field at fault and returns false, so a check can report and
    // leave in one statement. Null is passed where no single field is to blame, and a disabled
    // field is not given the focus.
    const auto rifiuta = [&](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        if (campo && campo->isEnabled())
            campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (ui->chkEffettiEmessi->isChecked())
        return rifiuta(QStringLiteral("Impossibile salvare le modifiche alla distinta: esistono uno o piu' effetti che "
                                      "risultano emessi."),
                       nullptr);
    if (m_righe.isEmpty())
        return rifiuta(QStringLiteral("Inserire almeno un effetto da presentare."), nullptr);
    if (ui->txtNumeroDistinta->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero distinta è un campo obbligatorio."), ui->txtNumeroDistinta);
    if (!ui->txtDataDistinta->data().isValid())
        return rifiuta(QStringLiteral("La data della distinta è un campo obbligatorio."), ui->txtDataDistinta);
    if (ui->txtCodiceBanca->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice banca è un campo obbligatorio."), ui->txtCodiceBanca);
    if (ui->txtCodiceAgenzia->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice agenzia è un campo obbligatorio."), ui->txtCodiceAgenzia);
    const std::pair<BoxNumerico *, TextBoxDate *> limiti[] = {{ui->txtMaxRicevute, ui->txtDataRicevute},
                                                              {ui->txtMaxTratte, ui->txtDataTratte},
                                                              {ui->txtMaxAvvisi, ui->txtDataAvvisi}};
    // At least one kind of bill must have an amount, and each kind that has one needs its date as
    // well. RB 5000 without a date stops at the RB date; three zero amounts stop at the RB limit.
    bool qualcuno = false;
    for (const auto &[limite, data] : limiti) {
        if (importoBoxDistinta(limite).zero())
            continue;
        qualcuno = true;
        if (!data->data().isValid())
            return rifiuta(QStringLiteral("Campo obbligatorio."), data);
    }
    if (!qualcuno)
        return rifiuta(QStringLiteral("Devi impostare almeno un importo."), ui->txtMaxRicevute);
    return true;
}

// Collects the header from the screen for saving. The issued and posted flags are sent as the form
// shows them.
TestataDistinta frmArchivioDistinte::testata() const
{
    TestataDistinta t;
    t.numero = chiave().toInt();
    t.data = ui->txtDataDistinta->data();
    t.banca = ui->txtCodiceBanca->text().trimmed();
    t.agenzia = ui->txtCodiceAgenzia->text().trimmed();
    // A combo box with no selection reports -1, which is stored as 0, the first kind.
    t.tipoPresentazione = qMax(0, ui->cmbTipoPresentazione->currentIndex());
    t.limiteRB = importoBoxDistinta(ui->txtMaxRicevute);
    t.limiteTR = importoBoxDistinta(ui->txtMaxTratte);
    t.limiteAB = importoBoxDistinta(ui->txtMaxAvvisi);
    t.dataRB = ui->txtDataRicevute->data();
    t.dataTR = ui->txtDataTratte->data();
    t.dataAB = ui->txtDataAvvisi->data();
    t.contabilizzata = ui->chkContabilizzata->isChecked();
    t.effettiEmessi = ui->chkEffettiEmessi->isChecked();
    t.numeroRegistrazione = ui->txtNumReg->text();
    t.dataRegistrazione = ui->txtDataReg->data();
    t.sottoconto = ui->txtSottoconto->text().trimmed();
    // The marks read at load time go along only for a list that is already stored; a new one has
    // none.
    if (!m_nuova)
        t.marcheLette = archivio().marcheLette();
    return t;
}

// Saves the header and the bills together through the store, bypassing the generic save of the
// base. The two failures differ: a renounced save returns false silently, an error shows the
// store's message first. After either one m_nuova and the rows are unchanged, so the user can try
// again.
bool frmArchivioDistinte::Salva_Record()
{
    TestataDistinta t = testata();
    const auto esito = store().salva(t, m_righe, m_nuova, token());
    if (esito == clsDistinteEffetti::Esito::Rinunciato)
        return false;
    if (esito == clsDistinteEffetti::Esito::Errore) {
        // The wait cursor set by Stampa is switched off before the message box opens.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(store().avviso().isEmpty()
                         ? QStringLiteral("Errore durante la scrittura del record.")
                         : store().avviso() + QStringLiteral("\nLa distinta non è stata salvata."),
                     didascalia());
        return false;
    }
    // A save can succeed and still carry a notice. The number is then shown again from the header,
    // so the screen agrees with the one held there after the call.
    if (!store().avviso().isEmpty()) {
        avvisi().beep();
        mostraInformazione(store().avviso(), didascalia());
        ui->txtNumeroDistinta->setText(QString::number(t.numero));
    }
    // From here a second save updates the list instead of inserting it again.
    m_nuova = false;
    // The marks as stored: the list may have been issued or posted meanwhile.
    archivio().impostaMarche(t.marcheLette);
    // Setting the box from code also emits toggled; the flag keeps the warning about ledger
    // entries for unticking done by the user.
    m_caricaContabilizzata = true;
    ui->chkContabilizzata->setChecked(t.contabilizzata);
    m_caricaContabilizzata = false;
    ui->txtNumReg->setText(t.numeroRegistrazione);
    ui->txtDataReg->setText(t.dataRegistrazione.isValid() ? t.dataRegistrazione.toString(QStringLiteral("dd/MM/yyyy"))
                                                          : QString());
    azzeraVariato();
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

// Clears what the base clears and then what it does not know about: the issued box, the residuals,
// the descriptions and the bills. The posted box is reset under m_caricaContabilizzata, since
// unticking it would otherwise raise the warning. Redrawing with an empty list also brings the
// total to zero.
void frmArchivioDistinte::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    m_caricaContabilizzata = true;
    ui->chkContabilizzata->setChecked(false);
    m_caricaContabilizzata = false;
    ui->chkEffettiEmessi->setChecked(false);
    ui->cmbTipoPresentazione->setCurrentIndex(0);
    for (QLineEdit *e :
         {ui->txtDescrizioneBanca, ui->txtDesSottoconto, ui->txtResRicevute, ui->txtResTratte, ui->txtResAvvisi})
        e->clear();
    m_righe.clear();
    m_nuova = true;
    mostraRighe();
}

// Deletes the current list after a confirmation that proposes No. An issued list is refused until
// its issue is undone. On a database error the form stays on the record; on success it goes back
// to key entry, where a new number is proposed.
void frmArchivioDistinte::Cancella()
{
    if (ui->chkEffettiEmessi->isChecked()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile cancellare la distinta: esistono uno o piu' effetti che risultano "
                                    "emessi."),
                     didascalia());
        return;
    }
    avvisi().beep();
    if (!confermaDistinta(QStringLiteral("Sei sicuro di procedere all'eliminazione ?"), didascalia()))
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = store().elimina(chiave().toInt());
    avvisi().cursoreAttesa(false);
    if (!ok) {
        erroreNonGestito(store().db().ultimoErrore(), didascalia());
        return;
    }
    entraStatoChiave();
}

void frmArchivioDistinte::Precedente()
{
    // From key entry the list starts from no number: the lowest.
    if (!inStatoDati())
        ui->txtNumeroDistinta->clear();
    frmAnagraficaBase::Precedente();
}

// During key entry the box holds a proposed number and not a record, so it is emptied before
// moving, as in Precedente. In the data state the current number stays as the starting point.
void frmArchivioDistinte::Successivo()
{
    if (!inStatoDati())
        ui->txtNumeroDistinta->clear();
    frmAnagraficaBase::Successivo();
}

// Takes back the issued state of all the bills on the list. Once the store has accepted it the box
// is unticked, and that reopens the way to saving, deleting and normal printing, which all test
// this box. If the update fails the box stays ticked.
void frmArchivioDistinte::AnnullaEmissione()
{
    if (!ui->chkEffettiEmessi->isChecked()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Per la distinta corrente non risultano emessi gli effetti."), didascalia());
        return;
    }
    if (!inStatoDati() || chiave().toInt() == 0) {
        avvisi().beep();
        return;
    }
    if (!confermaDistinta(QStringLiteral("Sei sicuro di voler annullare l'emissione di tutti effetti per la "
                                         "distinta selezionata?"),
                          didascalia()))
        return;
    if (!store().AggiornaFlagEffettiEmessi(chiave().toInt(), false)) {
        erroreNonGestito(store().db().ultimoErrore(), didascalia());
        return;
    }
    ui->chkEffettiEmessi->setChecked(false);
    avvisi().beep();
    mostraInformazione(QStringLiteral("Emissione degli effetti annullata correttamente."), didascalia());
}

// Printing follows two paths. An issued list cannot be saved, so it is printed as stored, after a
// warning that changes on screen are left out, and the form stays on it. A list not yet issued is
// checked and saved first, so that the paper matches the database, and the form then returns to
// key entry.
void frmArchivioDistinte::Stampa()
{
    if (!inStatoDati())
        return;
    if (ui->chkEffettiEmessi->isChecked()) {
        avvisi().beep();
        if (confermaDistinta(QStringLiteral("La distinta risulta in stato 'Effetti Emessi': sarà avviata la stampa "
                                            "senza salvare eventuali modifiche.\nProseguo?"),
                             didascalia()))
            (void) StampaReportDistinta(store().db(), chiave().toInt(), this);
        return;
    }
    if (!ValidateControls() || !Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    // A list that could not be saved stays on screen with its rows.
    if (!Salva_Record()) {
        avvisi().cursoreAttesa(false);
        return;
    }
    // The wait cursor ends before the print starts, so it does not cover a window opened by the
    // report.
    avvisi().cursoreAttesa(false);
    (void) StampaReportDistinta(store().db(), chiave().toInt(), this);
    entraStatoChiave();
}
