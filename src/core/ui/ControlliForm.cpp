/*
 * Shared helpers for the data windows: they sort controls into kinds, enable and colour them, ask
 * before data is saved or discarded, place windows, and give the tools of a bar their keys. The
 * sorting done by genereControllo drives both the walk that lists a window's controls and the
 * calls that enable or disable them. Questions and warnings go through avvisi(). Tools also get an
 * event filter that commits the cell being edited before they run. The last functions write a grid
 * to a CSV file and store and reload its column widths.
 */
#include "core/ui/ControlliForm.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/ui/Finestre.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSaveFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>
#include <QSet>
#include <QToolBar>
#include <QWidgetAction>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace ColoriCampo {

QColor evidenziato()
{
    return QColor(255, 255, 0);
}
QColor normale()
{
    return QColor(255, 255, 255);
}
QColor disattivato()
{
    // Taken from the Active group of the application palette, so it follows the current style,
    // unlike the two fixed colours above.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// A widget whose class declares a BackColor property receives the colour through it; any other has
// its palette's Base changed. indexOfProperty sees declared properties only, so a dynamic property
// of that name does not count.
void impostaSfondo(QWidget *w, const QColor &c)
{
    if (!w)
        return;
    const QMetaObject *mo = w->metaObject();
    if (mo->indexOfProperty("BackColor") >= 0) {
        w->setProperty("BackColor", c);
        return;
    }
    QPalette p = w->palette();
    // All three groups are set because a disabled widget paints from the Disabled group; with
    // Active alone, a field switched off would not show the new colour.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, c);
    w->setPalette(p);
}

// Reads from the same place impostaSfondo writes to: BackColor when declared, else the palette's
// Base. A null widget gives an invalid colour.
QColor sfondo(QWidget *w)
{
    if (!w)
        return {};
    if (w->metaObject()->indexOfProperty("BackColor") >= 0)
        return w->property("BackColor").value<QColor>();
    return w->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace ColoriCampo

namespace {

// A composite is marked by a non-empty ProprietaComposito property. Its inner widgets belong to it
// and are not listed as controls of the form.
bool composito(const QWidget *w)
{
    return !w->property(ProprietaComposito).toString().isEmpty();
}

} // namespace

// The order of the tests matters. The composite mark comes first, since such a widget need not
// derive from any field class. Trees and tables are both QAbstractItemView, so they must be caught
// before the general test, which would make them fields; a list view does reach that test and
// counts as a field.
GenereControllo genereControllo(const QWidget *w)
{
    if (!w)
        return GenereControllo::Altro;
    if (w->property(ProprietaComposito).toString() == QLatin1String("campo"))
        return GenereControllo::Campo;
    if (qobject_cast<const QTreeView *>(w))
        return GenereControllo::Albero;
    if (qobject_cast<const QTableView *>(w))
        return GenereControllo::Altro; // grids are left alone
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w))
        return GenereControllo::Campo;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w))
        return GenereControllo::Azione;
    return GenereControllo::Altro;
}

// Finds the text box behind a control: the widget itself, the edit part of a combo, or the first
// line edit inside a composite. The result is null for a combo that is not editable, so callers
// must check it.
QLineEdit *casellaDi(QWidget *w)
{
    if (!w)
        return nullptr;
    if (auto *le = qobject_cast<QLineEdit *>(w))
        return le;
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->lineEdit();
    if (composito(w))
        return w->findChild<QLineEdit *>();
    return nullptr;
}

namespace {

// Depth-first walk in child order. A named control is added, and the walk goes on below it only
// when it is of kind Altro and not composite, so frames and tabs are opened while a combo's or
// composite's inner parts stay out. Child windows, toolbars and menu bars are skipped with
// everything in them.
void raccogli(QWidget *w, QList<QWidget *> &out)
{
    for (QObject *o : w->children()) {
        auto *figlio = qobject_cast<QWidget *>(o);
        if (!figlio || figlio->isWindow())
            continue;
        if (qobject_cast<QToolBar *>(figlio) || qobject_cast<QMenuBar *>(figlio))
            continue;
        // Names beginning with "qt_" are those Qt gives its own inner widgets, such as a scroll
        // area's viewport. They are not listed, but the walk may still pass through them.
        const bool nominato = !figlio->objectName().isEmpty() && !figlio->objectName().startsWith(QLatin1String("qt_"));
        const GenereControllo g = genereControllo(figlio);
        if (nominato)
            out.append(figlio);
        if (g == GenereControllo::Altro && !composito(figlio))
            raccogli(figlio, out);
    }
}

} // namespace

QList<QWidget *> controlliForm(QWidget *finestra)
{
    QList<QWidget *> out;
    if (finestra)
        raccogli(finestra, out);
    return out;
}

// Searches the same list as controlliForm, so a widget inside a toolbar or composite is not found
// even if it has the name. With duplicate names the first in walk order wins.
QWidget *controlloPerNome(QWidget *finestra, const QString &nome)
{
    if (!finestra || nome.isEmpty())
        return nullptr;
    for (QWidget *w : controlliForm(finestra))
        if (w->objectName() == nome)
            return w;
    return nullptr;
}

void ColoreControlloAttivo(QWidget *w)
{
    w->setEnabled(true);
    ColoriCampo::impostaSfondo(w, ColoriCampo::normale());
}

void ColoreControlloInattivo(QWidget *w)
{
    w->setEnabled(false);
    ColoriCampo::impostaSfondo(w, ColoriCampo::disattivato());
}

// Fields are enabled and turned white, buttons and labels just enabled, trees made visible. Grids
// fall under Altro and are not touched.
void ColoraControlliAttivi(QWidget *w)
{
    switch (genereControllo(w)) {
    case GenereControllo::Campo:
        ColoreControlloAttivo(w);
        break;
    case GenereControllo::Azione:
        w->setEnabled(true);
        break;
    case GenereControllo::Albero:
        w->setVisible(true);
        break;
    case GenereControllo::Altro:
        break;
    }
}

// The reverse of ColoraControlliAttivi: trees are hidden rather than disabled. svuota matters only
// for fields that are themselves a QLineEdit, so combos and composites keep their content.
void ColoraControlliInattivi(QWidget *w, bool svuota)
{
    switch (genereControllo(w)) {
    case GenereControllo::Campo:
        ColoreControlloInattivo(w);
        // Only a plain text box is emptied: masked and numeric fields keep their text.
        if (svuota) {
            if (auto *le = qobject_cast<QLineEdit *>(w); le && le->inputMask().isEmpty())
                le->clear();
        }
        break;
    case GenereControllo::Azione:
        w->setEnabled(false);
        break;
    case GenereControllo::Albero:
        w->setVisible(false);
        break;
    case GenereControllo::Altro:
        break;
    }
}

void SelezionaTestoControllo(QWidget *w)
{
    // While a record is being loaded nothing is enabled, selected or focused, so filling the
    // fields does not move the user's focus about.
    if (!w || Sessione::corrente().consegna.CaricamentoRecordInCorso)
        return;
    w->setEnabled(true);
    // Combos are left out here even when editable: they are enabled, but neither selected nor
    // focused.
    if (QLineEdit *le = casellaDi(w); le && !qobject_cast<QComboBox *>(w)) {
        le->setSelection(0, int(le->text().size()));
        w->setFocus(Qt::OtherFocusReason);
    }
}

void EvidenziaCampo(QWidget *w)
{
    if (!w)
        return;
    w->setEnabled(true);
    ColoriCampo::impostaSfondo(w, ColoriCampo::evidenziato());
    if (QLineEdit *le = casellaDi(w)) {
        const QString t = le->text().trimmed();
        // The text is rewritten only when trimming changes it, so a field with no outer blanks is
        // not set again. For " AB " the box becomes "AB" and both characters are selected.
        if (t != le->text())
            le->setText(t);
        if (!t.isEmpty())
            le->setSelection(0, int(t.size()));
    }
}

// annulla is set to true and never to false, so the caller can hand over the cancel flag of its
// own validation. An override cursor found on entry is lifted for the warning and requested again
// afterwards.
void SegnalaCodiceInesistente(bool &annulla, const QString &titolo)
{
    const bool attesa = QApplication::overrideCursor() != nullptr;
    if (attesa)
        avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice inesistente."), titolo.isEmpty() ? QApplication::applicationName() : titolo);
    annulla = true;
    if (attesa)
        avvisi().cursoreAttesa(true);
}

void CentraForm(QWidget *finestra)
{
    if (!finestra)
        return;
    // A child widget's position is relative to its parent, so it is centred by sizes alone and the
    // screen logic below does not apply.
    if (!finestra->isWindow()) {
        if (auto *p = finestra->parentWidget())
            finestra->move((p->width() - finestra->width()) / 2, (p->height() - finestra->height()) / 2);
        return;
    }
    // A dialog is centred on the window that opens it, else on the main window: its position is
    // on the screen, never inside the parent (a dialog opened by a dialog went to the corner).
    QWidget *riferimento = finestra->parentWidget() ? finestra->parentWidget()->window() : nullptr;
    // With no parent window, the first visible QMainWindow other than the window itself is used;
    // failing that, the window is centred on the available screen area.
    if (!riferimento)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != finestra && w->isVisible() && w->inherits("QMainWindow")) {
                riferimento = w;
                break;
            }
    const QScreen *schermo = riferimento ? riferimento->screen() : finestra->screen();
    if (!schermo)
        schermo = QGuiApplication::primaryScreen();
    const QRect disponibile = schermo ? schermo->availableGeometry() : QRect();
    const QRect area = riferimento && riferimento->isVisible() ? riferimento->frameGeometry() : disponibile;
    if (area.isEmpty())
        return;
    QRect r(QPoint(), finestra->frameGeometry().size());
    r.moveCenter(area.center());
    // Never off the screen, whatever the size of the window it is centred on.
    if (!disponibile.isEmpty()) {
        // Right and bottom are limited first, left and top last, so a window larger than the
        // screen keeps its top left corner in view. On a screen whose columns end at 1919, an 800
        // wide dialog with its right edge at 2200 moves to 1120-1919.
        r.moveRight(std::min(r.right(), disponibile.right()));
        r.moveBottom(std::min(r.bottom(), disponibile.bottom()));
        r.moveLeft(std::max(r.left(), disponibile.left()));
        r.moveTop(std::max(r.top(), disponibile.top()));
    }
    finestra->move(r.topLeft());
}

void RinominaCampoLibero(QWidget *finestra, QLabel *etichetta)
{
    if (!finestra || !etichetta)
        return;
    bool ok = false;
    const QString risposta = QInputDialog::getText(finestra,
                                                   finestra->windowTitle(),
                                                   QStringLiteral("Inserire il nuovo titolo per il campo libero."),
                                                   QLineEdit::Normal,
                                                   etichetta->text(),
                                                   &ok);
    if (!ok)
        return;
    // Cut to 50 characters before trimming, so the title may end up shorter but never longer. A
    // blank answer, like Cancel, keeps the old title.
    const QString nuovo = risposta.left(50).trimmed();
    if (!nuovo.isEmpty())
        etichetta->setText(nuovo);
}

// True means the caller may go on: nothing had changed, the user chose not to save, or the save
// succeeded. After a Yes, the checks run in order, control validation, required fields, then the
// save, and the first failure returns false so that the window keeps its data.
bool ChiediSalvataggio(bool variato, FinestraDati &finestra)
{
    if (!variato)
        return true;
    avvisi().beep();
    const auto r = avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                                    finestra.didascalia(),
                                    Avvisi::Pulsanti::SiNo,
                                    Avvisi::Icona::Domanda,
                                    Avvisi::Risposta::Si);
    if (r != Avvisi::Risposta::Si)
        return true;
    if (!finestra.ValidateControls())
        return false;
    if (!finestra.Verifica_campi_obbligatori())
        return false;
    return finestra.Salva_Record();
}

namespace {

// No is the default button, so pressing Enter by habit neither deletes nor discards anything. Only
// an explicit Yes returns true.
bool confermaNo(const QString &testo, const QString &titolo)
{
    avvisi().beep();
    return avvisi().domanda(testo, titolo, Avvisi::Pulsanti::SiNo, Avvisi::Icona::Domanda, Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

} // namespace

bool ChiediCancellazione(const QString &titolo)
{
    return confermaNo(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?"), titolo);
}

bool ChiediRipristino(const QString &titolo)
{
    return confermaNo(QStringLiteral("I dati sono stati modificati.\nVuoi ripristinare?"), titolo);
}

bool ChiediPulizia(const QString &titolo)
{
    return confermaNo(QStringLiteral("I dati sono stati modificati.\nVuoi pulire la videata senza salvare?"), titolo);
}

int ContaElementiSelezionati(QAbstractItemView *vista)
{
    if (!vista || !vista->selectionModel())
        return 0;
    // selectedRows() returns only rows selected in all their columns, so a few single cells picked
    // in a wider grid count as zero.
    return int(vista->selectionModel()->selectedRows().size());
}

int ContaNodiSelezionati(QTreeWidget *albero)
{
    return albero ? int(albero->selectedItems().size()) : 0;
}

void EspandiAlbero(QTreeWidget *albero)
{
    if (albero)
        albero->expandAll();
}

// The caller owns the position: indice goes up by one on each call, even with a null list.
// Starting from -1, the first call selects row 0. Past the last row item() returns null, so the
// old selection is cleared and nothing is selected.
void SelezionaElementoSuccessivo(QListWidget *lista, int &indice)
{
    ++indice;
    if (!lista)
        return;
    lista->clearSelection();
    if (auto *item = lista->item(indice))
        item->setSelected(true);
}

// Reads a list or a combo box in row order; any other widget, or null, gives an empty list.
QStringList GetArrayDaLista(QWidget *lista)
{
    QStringList out;
    if (auto *l = qobject_cast<QListWidget *>(lista)) {
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    } else if (auto *c = qobject_cast<QComboBox *>(lista)) {
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    }
    return out;
}

void ScaricaFormPerNome(const QString &nomeFinestra)
{
    // allWidgets() is used rather than the top-level ones so that windows embedded in another,
    // such as MDI children, are found too. The finestraCorvella property keeps an ordinary control
    // with the same name from being closed.
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == nomeFinestra && w->property("finestraCorvella").toBool())
            w->close();
}

// Blank or empty text becomes a single space; other text comes back trimmed.
QString TestoOSpazio(const QString &valore)
{
    const QString t = valore.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

namespace {

// One row for each known tool. strumento is compared with the action's object name. lettera is
// matched against the caption with its case, so "u" and "U" differ there; it is raised to upper
// case when it forms a Ctrl+Shift key.
struct Scorciatoia
{
    const char *strumento;
    const char *tasto;
    const char *lettera;
    bool elimina; // a tool that deletes never shares a key
};

// The table's order decides which tool keeps a shared key.
const Scorciatoia tabellaScorciatoie[] = {
    {"mnuPrecedente", "Ctrl+P", "P", false},
    {"mnuSuccessivo", "Ctrl+U", "u", false},
    {"mnuNuovo", "Ctrl+N", "N", false},
    {"mnuCancella", "Ctrl+E", "e", true},
    {"mnuRipristina", "Ctrl+R", "R", false},
    {"mnuStampa", "Ctrl+S", "S", false},
    {"mnuRitorno", "Ctrl+T", "t", false},
    {"mnuDuplica", "Ctrl+D", "D", false},
    {"mnuElabAvanzate", "Ctrl+A", "A", false},
    {"mnuElabora", "Ctrl+R", "r", false},
    {"mnuEsci", "Ctrl+E", "E", false},
    {"mnuOk", "Ctrl+O", "O", false},
    {"mnuChiudi", "Ctrl+H", "h", false},
    {"mnuPulisci", "Ctrl+L", "l", false},
    {"mnuSalva", "Ctrl+S", "S", false},
    {"mnuAggiungi", "Ctrl+A", "A", false},
    {"mnuModifica", "Ctrl+M", "M", false},
    {"mnuElimina", "Ctrl+L", "l", true},
};

const Scorciatoia *voce(const QString &nome)
{
    for (const auto &s : tabellaScorciatoie)
        if (nome == QLatin1String(s.strumento))
            return &s;
    return nullptr;
}

// Pointer difference, so s must come from voce() and not be null.
int posizione(const Scorciatoia *s)
{
    return int(s - tabellaScorciatoie);
}

} // namespace

// An item view's cell editor is a child of the viewport, which is a child of the view. The walk
// climbs from the focus widget until it finds that pattern, so it also works when the focus is on
// a part inside the editor. commitData makes the view write the editor's value to the model; the
// editor is not closed here. With no such editor nothing happens.
void ConfermaCellaInModifica()
{
    for (QWidget *w = QApplication::focusWidget(); w && w->parentWidget(); w = w->parentWidget()) {
        auto *vista = qobject_cast<QAbstractItemView *>(w->parentWidget()->parentWidget());
        if (!vista || w->parentWidget() != vista->viewport())
            continue;
        if (QAbstractItemDelegate *d = vista->itemDelegateForIndex(vista->currentIndex()))
            emit d->commitData(w);
        return;
    }
}

namespace {

// A tool given while a cell is being edited (its key reaches the action, a click its button,
// before the tool runs) acts on what was typed in the cell, not on the value before it.
class CellaPrimaDelloStrumento final : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Shortcut || e->type() == QEvent::MouseButtonPress)
            ConfermaCellaInModifica();
        // The event is never consumed: the shortcut or click goes on to its tool once the cell is
        // committed.
        return false;
    }
};

QObject *cellaPrimaDelloStrumento()
{
    // One filter serves all tools. Installing it again on the same object does not make it run
    // twice, so the keys of a window can be assigned more than once.
    static CellaPrimaDelloStrumento filtro;
    return &filtro;
}

} // namespace

// An empty string removes the tool's keys. The tooltip is rebuilt in both cases, because it shows
// the key.
void ImpostaScorciatoiaStrumento(QAction *strumento, const QString &scorciatoia)
{
    if (!strumento)
        return;
    if (scorciatoia.isEmpty())
        strumento->setShortcuts({});
    else
        strumento->setShortcut(QKeySequence(scorciatoia));
    MostraTastoNelSuggerimento(strumento);
}

void ImpostaSuggerimentoStrumento(QAction *strumento, const QString &suggerimento)
{
    if (!strumento)
        return;
    strumento->setProperty("corvellaSuggerimento", suggerimento);
    MostraTastoNelSuggerimento(strumento);
}

void MostraTastoNelSuggerimento(QAction *strumento)
{
    if (!strumento)
        return;
    static constexpr char suggerimento[] = "corvellaSuggerimento"; // as ImpostaSuggerimentoStrumento
    QVariant proprio = strumento->property(suggerimento);
    // On the first call the current tooltip is saved as the tool's own text, and later calls build
    // from that copy, so keys do not pile up. "Salva" with Ctrl+S shows "Salva (Ctrl+S)", and
    // after a change of key "Salva (Ctrl+Shift+S)".
    if (!proprio.isValid()) {
        proprio = strumento->toolTip();
        strumento->setProperty(suggerimento, proprio);
    }
    const QString tasto = strumento->shortcut().toString(QKeySequence::NativeText);
    strumento->setToolTip(tasto.isEmpty() ? proprio.toString()
                                          : proprio.toString() + QStringLiteral(" (") + tasto + u')');
}

// Works in three steps: decide which table tool keeps each shared key, assign the table tools
// their keys, then find free keys for the rest. The table tools go first so that their keys are
// already in presi when the others choose.
void ImpostaScorciatoieMenu(const QList<QAction *> &strumenti)
{
    // Which tool takes each key of the table in this window.
    QHash<QString, QAction *> padrone;
    QHash<QString, bool> padroneElimina;
    QHash<QString, int> padronePosizione;
    for (QAction *a : strumenti) {
        const Scorciatoia *s = voce(a->objectName());
        if (!s)
            continue;
        const QString tasto = QLatin1String(s->tasto);
        const int pos = posizione(s);
        if (!padrone.contains(tasto)) {
            padrone.insert(tasto, a);
            padroneElimina.insert(tasto, s->elimina);
            padronePosizione.insert(tasto, pos);
            continue;
        }
        // A tool that does not delete beats one that does; between equals the earlier row wins.
        // With mnuCancella and mnuEsci both on Ctrl+E, mnuEsci keeps it though its row comes
        // later, and mnuCancella gets Ctrl+Shift+E. With mnuStampa and mnuSalva on Ctrl+S,
        // mnuStampa keeps it and mnuSalva gets Ctrl+Shift+S.
        const bool meglio = (padroneElimina.value(tasto) && !s->elimina)
                            || (padroneElimina.value(tasto) == s->elimina && pos < padronePosizione.value(tasto));
        if (meglio) {
            padrone.insert(tasto, a);
            padroneElimina.insert(tasto, s->elimina);
            padronePosizione.insert(tasto, pos);
        }
    }
    // Every tool has a key, Control with its caption's letter: a table tool whose key another
    // tool keeps takes Control+Shift with the same letter; any other tool the first of its
    // letters (its own accelerator first) still free, never one of the editing keys.
    for (QAction *a : strumenti) {
        if (a->isSeparator())
            continue;
        a->installEventFilter(cellaPrimaDelloStrumento());
        // A click reaches the button and not the action, so the filter also goes on the buttons
        // that show the action. Only buttons that already exist are covered, so the tools must be
        // on their bar before this runs.
        for (QObject *o : a->associatedObjects())
            if (auto *pulsante = qobject_cast<QAbstractButton *>(o))
                pulsante->installEventFilter(cellaPrimaDelloStrumento());
    }
    QSet<QKeySequence> presi;
    for (QAction *a : strumenti) {
        const Scorciatoia *s = voce(a->objectName());
        if (a->isSeparator() || !s)
            continue;
        QString didascalia = a->text();
        didascalia.remove(QLatin1Char('&'));
        const QString tasto = QLatin1String(s->tasto);
        const QKeySequence k(padrone.value(tasto) == a
                                 ? tasto
                                 : QStringLiteral("Ctrl+Shift+") + QString::fromLatin1(s->lettera).toUpper());
        ImpostaScorciatoiaStrumento(a, k.toString());
        presi.insert(k);
        didascalia.replace(QLatin1String(s->lettera), QLatin1Char('&') + QLatin1String(s->lettera));
        a->setText(didascalia);
        // The key acts only while the focus is in a widget holding the action or in one of its
        // children, so two open windows can use the same key without clashing.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Barred with plain Control only, where text fields use them for select all, copy, paste, cut,
    // redo and undo. Ctrl+Shift with these letters is allowed.
    const QString tastiModifica = QStringLiteral("ACVXYZ");
    for (QAction *a : strumenti) {
        // Table tools already have their key, and a QWidgetAction shows a widget of its own
        // instead of a caption to mark.
        if (a->isSeparator() || voce(a->objectName()) || qobject_cast<QWidgetAction *>(a))
            continue;
        const QString originale = a->text();
        QString didascalia = originale;
        didascalia.remove(QLatin1Char('&'));
        if (didascalia.trimmed().isEmpty())
            continue;
        QList<qsizetype> posti;
        // The letter after the caption's "&", counted in the caption without it.
        const qsizetype segnato = originale.indexOf(QLatin1Char('&'));
        // Removing the "&" moves the marked letter into its place, so the index serves for the
        // stripped caption too. The size check covers an "&" at the very end. The marked letter is
        // tried first and then once more in the full run, which does no harm.
        if (segnato >= 0 && segnato < didascalia.size())
            posti << segnato;
        for (qsizetype i = 0; i < didascalia.size(); ++i)
            posti << i;
        bool fatto = false;
        for (const qsizetype i : std::as_const(posti)) {
            const QChar c = didascalia.at(i).toUpper();
            // Accented letters, blanks and punctuation cannot form a key here; the search goes on
            // to the next letter.
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                continue;
            for (const QString &modo : {QStringLiteral("Ctrl+"), QStringLiteral("Ctrl+Shift+")}) {
                // The size 5 is the length of "Ctrl+", so this skips only the plain form. For
                // "Sal&va" the marked V is an editing key: Ctrl+V is passed over and Ctrl+Shift+V
                // is taken if free, leaving the caption as "Sal&va".
                if (modo.size() == 5 && tastiModifica.contains(c))
                    continue;
                const QKeySequence k(modo + c);
                if (presi.contains(k))
                    continue;
                ImpostaScorciatoiaStrumento(a, k.toString());
                presi.insert(k);
                a->setText(didascalia.left(i) + QLatin1Char('&') + didascalia.mid(i));
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                fatto = true;
                break;
            }
            if (fatto)
                break;
        }
        // All letters are taken or unusable: the tool loses its key, and the caption its "&".
        if (!fatto) {
            ImpostaScorciatoiaStrumento(a, {});
            a->setText(didascalia);
        }
    }
}

// Tools are handled in bar order, which decides who picks first among those not in the table.
void ImpostaScorciatoieMenu(QToolBar *barra)
{
    if (!barra)
        return;
    QList<QAction *> tutte;
    for (QAction *a : barra->actions())
        tutte << a;
    ImpostaScorciatoieMenu(tutte);
    // The keys act from any field of the window, not only while the bar has the focus.
    if (QWidget *finestra = barra->parentWidget())
        finestra->addActions(tutte);
    // The captions may have changed, so the layout is asked to measure the bar again.
    barra->updateGeometry();
}

// Writes the headers and then every row of the model, separated by semicolons. It reads the model
// and not the view, so hidden rows and columns are included and columns follow the model's order.
bool scriviGrigliaCSV(QTableView *griglia, const QString &percorso)
{
    if (!griglia || !griglia->model())
        return false;
    // Written whole beside the target and then put in its place: a failure leaves an older file as it was.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QAbstractItemModel *m = griglia->model();
    QStringList righe;
    QStringList intestazione;
    for (int c = 0; c < m->columnCount(); ++c)
        intestazione << m->headerData(c, Qt::Horizontal).toString();
    righe << intestazione.join(QLatin1Char(';'));
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celle;
        for (int c = 0; c < m->columnCount(); ++c)
            celle << m->index(r, c).data().toString();
        righe << celle.join(QLatin1Char(';'));
    }
    // Written as the program's other text files, in the ANSI code page a spreadsheet expects.
    const QByteArray dati = TestoAnsi::codifica(righe.join(QLatin1Char('\r')));
    // commit() runs only if every byte was accepted; otherwise the QSaveFile is destroyed
    // uncommitted and the target stays unchanged.
    return f.write(dati) == dati.size() && f.commit();
}

void EsportaGrigliaCSV(QTableView *griglia, QWidget *proprietario)
{
    QString filtroScelto = QStringLiteral("File excel CSV(*.csv)");
    QString percorso = QFileDialog::getSaveFileName(proprietario,
                                                    QString(),
                                                    QString(),
                                                    QStringLiteral("Tutti i file (*.*);;File excel CSV(*.csv)"),
                                                    &filtroScelto);
    if (percorso.isEmpty())
        return;
    // Only a name without an extension gets one: "elenco" becomes "elenco.csv", while "elenco.txt"
    // stays as typed.
    if (QFileInfo(percorso).suffix().isEmpty())
        percorso += QStringLiteral(".csv");
    if (!scriviGrigliaCSV(griglia, percorso)) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: 75\nErrore di accesso al file: ") + percorso,
                           QApplication::applicationName(),
                           Avvisi::Icona::Nessuna);
        return;
    }
    avvisi().beep();
    mostraInformazione(QStringLiteral("Il file ") + percorso + QStringLiteral(" è stato creato con successo."),
                       QApplication::applicationName());
}

void SalvaLarghezzeColonne(QTableView *griglia, const QString &nomeGriglia)
{
    if (!griglia || !griglia->model())
        return;
    // One stored value for each column, keyed by grid name and column index, so a change in the
    // model's column order would apply old widths to other columns.
    for (int c = 0; c < griglia->model()->columnCount(); ++c)
        (void) ScriviRiferimentoMemo(NomeRiferimentoColonna(nomeGriglia, c),
                                     QString::number(griglia->columnWidth(c) * TwipsPerPixel));
    avvisi().beep();
    mostraInformazione(QStringLiteral("Il formato della griglia è stato salvato."), QApplication::applicationName());
}

void CaricaLarghezzeColonne(QTableView *griglia, const QString &nomeGriglia)
{
    if (!griglia || !griglia->model())
        return;
    for (int c = 0; c < griglia->model()->columnCount(); ++c) {
        bool ok = false;
        const double twips
            = LeggiRiferimentoMemo(NomeRiferimentoColonna(nomeGriglia, c), QString()).trimmed().toDouble(&ok);
        // Undoes the scaling of SalvaLarghezzeColonne; the 0.5 rounds to the nearest pixel, so a
        // saved width returns unchanged. A missing, unreadable or zero value leaves the column as
        // it is. A hidden column, whose width Qt reports as 0, is therefore skipped on reload.
        if (ok && twips > 0)
            griglia->setColumnWidth(c, qMax(1, int(twips / TwipsPerPixel + 0.5)));
    }
}
