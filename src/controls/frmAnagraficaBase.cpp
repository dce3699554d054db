/*
 * Runs a record-keeping window over an AnagraficaBase engine: a code is typed, its record is
 * loaded into fields bound to columns, edited, then saved or deleted. The window moves between key
 * entry and data, with the state held in its tag. Leaving the key runs validaChiave(); reaching
 * the description calls caricaRecord(), which fills the fields through mostraRiga(). Saving goes
 * back through valoriCampi() and Salva_Record(). GestoreCampi reports focus, keys and validation,
 * while m_caricamento and a session flag keep loading from marking the record as changed. Fields
 * are declared first, the key before the others, and the first showing starts key entry.
 */
#include "controls/frmAnagraficaBase.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Check boxes and option buttons show a yes/no column: their caption is no value.
QAbstractButton *casellaSiNo(QWidget *w)
{
    // A push button that cannot be checked gives null as well, so the type chains below treat it
    // like any other widget.
    auto *b = qobject_cast<QAbstractButton *>(w);
    return b && b->isCheckable() ? b : nullptr;
}

// Tag value the window carries while the mouse is over the key's caption. As long as it stands,
// validaChiave() lets the code go unchecked.
const QString LockValidation = QStringLiteral("LOCK VALIDATION");

// One row per standard tool. The nome is what strumento() looks the action up by, so renaming one
// means changing the string literals used all through the class.
struct DefStrumento
{
    const char *nome;
    const char *didascalia;
    const char *icona;
    QStyle::StandardPixmap riserva;
};

// Most callers use the result of strumento() without a null test, so a row cannot be dropped while
// code still asks for its name.
const DefStrumento strumentiStandard[] = {
    {"mnuPrecedente", "Precedente", "go-previous", QStyle::SP_ArrowLeft},
    {"mnuSuccessivo", "Successivo", "go-next", QStyle::SP_ArrowRight},
    {"mnuNuovo", "Nuovo", "document-new", QStyle::SP_FileIcon},
    {"mnuCancella", "Cancella", "edit-delete", QStyle::SP_TrashIcon},
    {"mnuRipristina", "Ripristina", "edit-undo", QStyle::SP_BrowserReload},
    {"mnuStampa", "Stampa", "document-print", QStyle::SP_FileDialogDetailedView},
    {"mnuRitorno", "Ritorno", "go-jump", QStyle::SP_DialogApplyButton},
    {"mnuEsci", "Esci", "application-exit", QStyle::SP_DialogCloseButton},
};

} // namespace

// Takes ownership of the engine. Fields are not known yet at this point: they are added later
// through dichiaraChiave(), lega() and codice().
frmAnagraficaBase::frmAnagraficaBase(const QString &nomeFinestra,
                                     const QString &didascalia,
                                     std::unique_ptr<AnagraficaBase> motore,
                                     QWidget *parent)
    : QWidget(parent)
    , m_nomeFinestra(nomeFinestra)
    , m_didascalia(didascalia)
    , m_motore(std::move(motore))
    , m_campi(new GestoreCampi(this))
    , m_barra(new QToolBar(this))
    , m_sfondo(new QScrollArea(this))
    , m_contenuto(new QWidget)
{
    setObjectName(nomeFinestra);
    setProperty("finestraCorvella", true);
    setWindowTitle(didascalia);
    // Closing destroys the window, so whoever keeps a pointer to it must expect it to vanish after
    // an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barra->setIconSize(QSize(22, 22));
    m_barra->setMovable(false);
    m_sfondo->setObjectName(QStringLiteral("vsSfondo"));
    m_contenuto->setObjectName(QStringLiteral("sfondo"));
    // The scroll area becomes the owner of the content pane, which is why the pane was created
    // without a parent.
    m_sfondo->setWidget(m_contenuto);
    m_contenuto->installEventFilter(this);
    creaStrumenti();
    InizializzaLayoutForm(this, m_sfondo, m_barra);
    // The handler's result tells whether the key was used up here; false lets it go on to the
    // field.
    m_campi->tastiFinestra([this](QKeyEvent *e) { return tastoFinestra(e); });
    // The signal reports focus changes of the whole program, so those outside this window are
    // filtered out by isAncestorOf().
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && isAncestorOf(ora)) {
            GestisciScorrimento(this);
            mostraSuggerimento(ora);
        }
    });
}

frmAnagraficaBase::~frmAnagraficaBase()
{
    // Hiding a window that is deleted while shown moves the focus: the program-wide focus
    // signal must not reach a window that is no longer one.
    disconnect(qApp, nullptr, this, nullptr);
}

// Builds the tool bar from the table and wires each tool. Tools that save check the active field
// before they act, while the simple ones go through collega.
void frmAnagraficaBase::creaStrumenti()
{
    QList<QAction *> tutti;
    for (const auto &d : strumentiStandard) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.didascalia), d.icona, d.riserva);
        // With several windows open in one program, this context keeps a shortcut to the window
        // that holds the focus; a wider one would make equal keys ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action must belong to the window too: on the tool bar alone, its shortcut would not
        // work while the focus is in a field, which lies outside the bar.
        addAction(a);
        tutti << a;
    }
    ImpostaScorciatoieMenu(tutti);
    // Set again after the shortcuts are assigned, so that the narrow context holds whatever that
    // call did to the actions.
    for (QAction *a : tutti)
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Ritorno makes sense for a window opened to hand a code back, so it starts hidden;
    // applicaLink() hides it again before a new link is set up.
    strumento(QStringLiteral("mnuRitorno"))->setVisible(false);

    auto collega = [this](const char *nome, void (frmAnagraficaBase::*f)()) {
        connect(strumento(QLatin1String(nome)), &QAction::triggered, this, [this, f] {
            // Taken before the tool runs, and guarded, since the tool may move the focus or
            // destroy the widget.
            QPointer<QWidget> attivo = QApplication::focusWidget();
            (this->*f)();
            dopoStrumento(attivo);
        });
    };
    collega("mnuPrecedente", &frmAnagraficaBase::Precedente);
    collega("mnuSuccessivo", &frmAnagraficaBase::Successivo);
    collega("mnuCancella", &frmAnagraficaBase::Cancella);
    collega("mnuRipristina", &frmAnagraficaBase::Ripristina);
    collega("mnuStampa", &frmAnagraficaBase::Stampa);
    // Tools take no focus: the field being typed in is checked before its value is saved, as
    // Enter and Tab check it.
    connect(strumento(QStringLiteral("mnuNuovo")), &QAction::triggered, this, [this] {
        // Remembered before validation, which may itself move the focus or open a message.
        QPointer<QWidget> attivo = QApplication::focusWidget();
        if (!ValidateControls())
            return;
        Nuovo();
        dopoStrumento(attivo);
    });
    connect(strumento(QStringLiteral("mnuRitorno")), &QAction::triggered, this, [this] {
        if (ValidateControls())
            Ritorno();
    });
    // Inside an MDI area the frame has to be closed. It closes the window it holds in turn, so
    // closeEvent() can still refuse.
    connect(strumento(QStringLiteral("mnuEsci")), &QAction::triggered, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
}

QAction *frmAnagraficaBase::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QString frmAnagraficaBase::didascalia() const
{
    return windowTitle();
}

qint32 frmAnagraficaBase::token()
{
    return TokenFinestra(this, m_motore->db());
}

// Gives the code as formattaChiave() shapes it, not as typed: the box may show something else
// until validaChiave() or caricaRecord() writes the result back. Without a key field it is empty.
QString frmAnagraficaBase::chiave() const
{
    return m_txtChiave ? formattaChiave(m_txtChiave->text()) : QString();
}

// The tag is the single record of the state: Dati while a record is shown, empty or LockValidation
// otherwise.
bool frmAnagraficaBase::inStatoDati() const
{
    return StatoForm::tag(this) == StatoForm::Dati;
}

void frmAnagraficaBase::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

// Filling a field from code raises the same signals as typing. Two flags hold the mark back: this
// window's own, and the session's, which is up during a record load.
void frmAnagraficaBase::segnaVariato()
{
    if (!m_caricamento && !Sessione::corrente().consegna.CaricamentoRecordInCorso)
        m_variato = true;
}

// Listens to the signal that fits the widget's type; a widget of another type is left unwatched.
// For line edits it is textChanged, so text set by code, such as a lookup's answer, counts as a
// change too.
void frmAnagraficaBase::collegaVariazioni(QWidget *campo)
{
    auto segna = [this] { segnaVariato(); };
    if (auto *le = qobject_cast<QLineEdit *>(campo))
        connect(le, &QLineEdit::textChanged, this, segna);
    else if (auto *box = qobject_cast<BoxNumerico *>(campo))
        connect(box, &BoxNumerico::ValoreCambiato, this, segna);
    else if (auto *d = qobject_cast<TextBoxDate *>(campo))
        connect(d, &TextBoxDate::ValoreCambiato, this, segna);
    else if (auto *b = qobject_cast<QAbstractButton *>(campo))
        connect(b, &QAbstractButton::toggled, this, segna);
    else if (auto *c = qobject_cast<QComboBox *>(campo))
        connect(c, &QComboBox::currentIndexChanged, this, segna);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        connect(p, &QPlainTextEdit::textChanged, this, segna);
}

// Makes a field the record's key. Call it before lega(), which compares each field with
// m_txtChiave to decide whether typing in it marks the record as changed.
void frmAnagraficaBase::dichiaraChiave(QLineEdit *campo, QLabel *etichetta)
{
    m_txtChiave = campo;
    m_lblChiave = etichetta;
    if (etichetta) {
        etichetta->setObjectName(QStringLiteral("lblCod"));
        etichetta->setBuddy(campo);
        etichetta->installEventFilter(this);
    }
    // A width of zero or less means no limit is taken from the column, and the box keeps its own.
    const int l = m_motore->larghezza(m_motore->colonnaChiave());
    if (l > 0)
        campo->setMaxLength(l);
    m_campi->aggiungi(campo, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::Nessuno);
    m_campi->alFocus(campo, [this] { entrataChiave(); });
    m_campi->validazione(campo, [this] { return validaChiave(); });
    suTasto(campo, Qt::Key_F3, [this] { F3Chiave(); });
    suTasto(campo, Qt::Key_F4, [this] { F4Chiave(); });
    // A changed code is no longer guarded by the mouse over its caption.
    connect(campo, &QLineEdit::textEdited, this, [this] {
        if (StatoForm::tag(this) == LockValidation)
            StatoForm::impostaTag(this, QString());
    });
}

// The focus reaching this field is what loads the record, through entrataDescrizione(). A window
// without a description field has to load by other means.
void frmAnagraficaBase::dichiaraDescrizione(QWidget *campo, QLabel *etichetta)
{
    m_txtDescrizione = campo;
    m_lblDescrizione = etichetta;
    if (etichetta) {
        etichetta->setObjectName(QStringLiteral("lblDes"));
        etichetta->setBuddy(campo);
    }
    m_campi->alFocus(campo, [this] { entrataDescrizione(); });
}

// Binds a field to a column, so that valoriCampi() reads it and mostraRiga() fills it. A field
// already registered by codice() or dichiaraChiave() keeps the look and filter given there,
// because of the contiene() test.
void frmAnagraficaBase::lega(QWidget *campo, const QString &colonna, GestoreCampi::Filtro filtro)
{
    m_legami.append({campo, colonna});
    const int l = m_motore->larghezza(colonna);
    // The box found may be an inner part of a composite widget; the width is then left alone,
    // since such widgets set their own limits.
    if (QLineEdit *le = casellaDi(campo); le && l > 0 && (le == campo || qobject_cast<QComboBox *>(campo)))
        le->setMaxLength(l); // plain boxes and editable lists alike
    if (auto *box = qobject_cast<BoxNumerico *>(campo)) {
        // The key-by-key entry stops at the field's length: every box has one.
        if (box->MaxLength() == 0)
            box->setMaxLength(15);
        m_campi->aggiungi(campo, GestoreCampi::Aspetto::Proprio);
    } else if (auto *data = qobject_cast<TextBoxDate *>(campo)) {
        m_campi->aggiungi(campo, GestoreCampi::Aspetto::Proprio);
        // VerificaData() reports a refusal by raising the flag, while a validation returns true to
        // let the focus go, hence the negation.
        m_campi->validazione(campo, [data] {
            bool annulla = false;
            VerificaData(data, annulla);
            return !annulla;
        });
    } else if ((qobject_cast<QLineEdit *>(campo) || qobject_cast<QPlainTextEdit *>(campo)
                || qobject_cast<QComboBox *>(campo))
               && !m_campi->contiene(campo))
        m_campi->aggiungi(campo, GestoreCampi::Aspetto::Campo, filtro);
    // Typing a code selects a record and is no edit of one, so the key must not set m_variato.
    if (campo != m_txtChiave)
        collegaVariazioni(campo);
}

// A wrong name is logged and gives null, so that callers can skip the field instead of stopping
// the window from opening.
QWidget *frmAnagraficaBase::campo(const QString &nome) const
{
    auto *w = findChild<QWidget *>(nome);
    if (!w)
        qWarning() << objectName() << "has no control" << nome;
    return w;
}

void frmAnagraficaBase::lega(const QString &nomeCampo, const QString &colonna, GestoreCampi::Filtro filtro)
{
    if (QWidget *w = campo(nomeCampo))
        lega(w, colonna, filtro);
}

// For widgets without a bound column: their changes mark the record, but their value is saved only
// if leggiSpeciali() adds it.
void frmAnagraficaBase::osserva(QWidget *campo)
{
    collegaVariazioni(campo);
}

// Keeps one action per key and field, a later call replacing the earlier one. Only F3, F4 and F5
// without modifiers are looked up by tastoFinestra().
void frmAnagraficaBase::suTasto(QWidget *campo, int tasto, std::function<void()> f)
{
    m_tasti[campo].insert(tasto, std::move(f));
}

// Sets up a field holding a code from another table. F3 takes the first thing given among the
// field's own function, a command and a linked window; F4 opens the lookup; leaving the field
// checks the code.
void frmAnagraficaBase::codice(QLineEdit *campo, CampoCodice c)
{
    if (!campo)
        return;
    m_campi->aggiungi(campo,
                      GestoreCampi::Aspetto::SalvaValore,
                      c.cifre ? GestoreCampi::Filtro::SoloNumeri : GestoreCampi::Filtro::Nessuno);
    if (c.f3) {
        suTasto(campo, Qt::Key_F3, c.f3);
    } else if (!c.comando.isEmpty()) {
        const QString comando = c.comando;
        suTasto(campo, Qt::Key_F3, [comando] { (void) RegistroFinestre::eseguiComando(comando); });
    } else if (c.finestra.isEmpty()) {
        // The empty action is still a valid function, so tastoFinestra() finds it and uses the key
        // up instead of passing it on.
        suTasto(campo, Qt::Key_F3, [] {});
    } else {
        // The settings are captured by value, because the parameter is gone by the time the key is
        // pressed.
        suTasto(campo, Qt::Key_F3, [=, this] {
            ApriFinestraCollegata(c.finestra, this, campo, c.campoFocus, c.campoChiave, c.proprieta);
        });
    }
    if (c.cerca)
        suTasto(campo, Qt::Key_F4, [=, this] { cercaCodice(campo, c); });
    // Without a description or a lookup there is nothing to check the code against, so no
    // validation is installed.
    if (c.descrivi || c.cerca)
        m_campi->validazione(campo, [=, this] { return verificaCodice(campo, c); });
    // An emptied code empties what it showed.
    m_campi->allUscita(campo, [campo, c] {
        if (!campo->text().trimmed().isEmpty())
            return;
        if (c.descrizione)
            c.descrizione->clear();
        if (c.svuota)
            c.svuota();
    });
    // The move must stay last: the lambdas above take copies of the settings and would otherwise
    // copy emptied ones. mostraDescrizioni() reads them back from here.
    m_codici.insert(campo, std::move(c));
}

// Short form for a code that just opens its linked window with F3. No description or lookup is
// set, so leaving the field checks nothing.
void frmAnagraficaBase::codiceCollegato(QLineEdit *campo,
                                        const QString &finestra,
                                        const QString &campoFocus,
                                        const QString &campoChiave,
                                        GestoreCampi::Filtro filtro)
{
    CampoCodice c;
    c.finestra = finestra;
    c.campoFocus = campoFocus;
    c.campoChiave = campoChiave;
    c.cifre = filtro == GestoreCampi::Filtro::SoloNumeri;
    codice(campo, std::move(c));
}

// Returns true when the focus may leave. An unknown code stops it only if a message is set;
// otherwise the code is either kept or, with svuotaIgnoto, cleared.
bool frmAnagraficaBase::verificaCodice(QLineEdit *campo, const CampoCodice &c)
{
    const QString testo = campo->text().trimmed();
    // Letters typed into a digits-only code are taken as a search text: the lookup opens, and its
    // callback runs this check again on the chosen code.
    if (c.cerca && c.cifre && ContieneNonCifre(testo)) {
        cercaCodice(campo, c);
        return true;
    }
    const QString codice = c.formatta ? c.formatta(campo->text()) : testo;
    // Written only when different, because setting the text moves the cursor and drops the undo
    // history.
    if (campo->text() != codice)
        campo->setText(codice);
    // An empty code passes here. Whether the field may stay empty is decided by the required-field
    // check at saving.
    if (codice.isEmpty() || !c.descrivi)
        return true;
    const auto d = c.descrivi(codice);
    if (d && c.descrizione)
        c.descrizione->setText(*d);
    // Found, or unknown with no message set: both let the focus go. The warning below is reached
    // only by an unknown code that has a message.
    if (d || c.messaggio.isEmpty()) {
        if (!d && c.svuotaIgnoto) {
            // Unknown and nothing to say: the code goes, silently.
            campo->clear();
            if (c.descrizione)
                c.descrizione->clear();
            if (c.svuota)
                c.svuota();
        }
        return true;
    }
    avvisi().beep();
    mostraAvviso(c.messaggio, c.titolo.isEmpty() ? didascalia() + c.suffissoTitolo : c.titolo);
    return false;
}

// Text made of spaces alone counts as missing.
bool frmAnagraficaBase::richiesto(QLineEdit *campo, const QString &messaggio, const QString &titolo)
{
    if (!campo->text().trimmed().isEmpty())
        return true;
    avvisaRichiesto(campo, messaggio, titolo);
    return false;
}

// The field is enabled before it gets the focus, since a disabled widget cannot take it.
void frmAnagraficaBase::avvisaRichiesto(QWidget *campo, const QString &messaggio, const QString &titolo)
{
    avvisi().beep();
    mostraAvviso(messaggio, titolo);
    campo->setEnabled(true);
    campo->setFocus(Qt::OtherFocusReason);
}

// Finds the first empty field among the rules and warns about that one alone, so the user is led
// through them one at a time. A rule marked as key is judged by the formatted code from chiave(),
// the others by the text in their box.
bool frmAnagraficaBase::verificaRichiesti(const QList<CampoRichiesto> &regole, const QString &titolo) const
{
    const auto casella = [this](const QString &nome) { return campo<QLineEdit>(nome); };
    QStringList chiavi;
    for (const CampoRichiesto &r : regole)
        if (r.chiave)
            chiavi << r.campo;
    const CampoRichiesto *vuoto = PrimoCampoRichiestoVuoto(regole, [&](const QString &nome) {
        if (chiavi.contains(nome))
            return chiave();
        const QLineEdit *c = casella(nome);
        return c ? c->text() : QString();
    });
    if (!vuoto)
        return true;
    QLineEdit *c = casella(vuoto->campo);
    if (!c)
        return true;
    avvisaRichiesto(c, vuoto->messaggio, titolo.isEmpty() ? didascalia() : titolo);
    return false;
}

// Meant for just before a save, when a code proposed earlier may have been stored in the meantime.
// A code not yet stored passes without a question; on refusal the typed code stays and the result
// is false.
bool frmAnagraficaBase::prendiCodiceLibero(const std::function<QString()> &libero)
{
    if (!m_motore->esiste(chiave()))
        return true;
    const QString codice = libero();
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Il codice %1 è stato appena usato da un altro utente.\r"
                                        "Vuoi salvare con il codice %2?")
                             .arg(chiave(), codice),
                         didascalia(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return false;
    m_txtChiave->setText(codice);
    return true;
}

// Fills the descriptions beside codes already in the fields. Unlike verificaCodice() it never
// warns or clears a code: an unknown one just gets an empty description.
void frmAnagraficaBase::mostraDescrizioni(const QList<QLineEdit *> &campi)
{
    for (QLineEdit *campo : campi) {
        const CampoCodice c = m_codici.value(campo);
        const QString k = campo->text().trimmed();
        if (k.isEmpty() || !c.descrivi)
            continue;
        const auto d = c.descrivi(k);
        if (c.descrizione)
            c.descrizione->setText(d.value_or(QString()));
    }
}

void frmAnagraficaBase::cercaCodice(QLineEdit *campo, const CampoCodice &c)
{
    LostFocus_Campo(campo);
    // The answer may arrive after the window has closed, so the field is guarded and the callback
    // gives up if it is gone.
    QPointer<QLineEdit> p(campo);
    c.cerca(campo, [this, p, c] {
        if (!p)
            return;
        // The lookup window had the focus: the window takes it back, with the answer checked.
        window()->activateWindow();
        (void) verificaCodice(p, c);
        // The focus goes back after the check, so the description is already up to date when the
        // field becomes active again.
        p->setFocus(Qt::OtherFocusReason);
    });
}

// Gives labels captions the user can change, each stored under a name built from prefix, number
// and suffix. With chiave "Lib", primo 1 and dopo "_A", the labels use Lib1_A, Lib2_A and Lib3_A;
// a null second label leaves Lib2_A unused and the third keeps its number.
void frmAnagraficaBase::didascalieLibere(const QString &chiave,
                                         const QList<QLabel *> &etichette,
                                         const QString &dopo,
                                         int primo)
{
    for (int i = 0; i < etichette.size(); ++i) {
        QLabel *l = etichette.at(i);
        if (!l)
            continue;
        const QString nome = chiave + QString::number(primo + i) + dopo;
        // Looking the label up first lets a window call this again with another prefix: the entry
        // is renamed rather than doubled, and the event filter is installed once.
        auto it = std::find_if(m_libere.begin(), m_libere.end(), [l](const Libera &x) { return x.etichetta == l; });
        if (it == m_libere.end()) {
            l->setProperty("didascaliaModulo", l->text()); // the default under any later key
            l->installEventFilter(this);
            m_libere.append({l, nome});
        } else {
            it->chiave = nome;
        }
        l->setText(LeggiRiferimento(nome, l->property("didascaliaModulo").toString()));
    }
}

// Writes the captions back under their current names, changed or not. It runs when the window
// closes for good.
void frmAnagraficaBase::SaveControlli()
{
    for (const Libera &l : std::as_const(m_libere))
        if (l.etichetta)
            (void) ScriviRiferimento(l.chiave, l.etichetta->text());
}

// Climbs from the focused widget to its parents, because the focus may sit on an inner editor
// while the text was set on the field around it. The nearest text wins, and the climb ends at the
// content pane.
void frmAnagraficaBase::mostraSuggerimento(QWidget *ora)
{
    // The key and description fields say what to type through their own status texts.
    for (QWidget *w = ora; w && w != this; w = w->parentWidget()) {
        if (w == m_txtChiave || w == m_txtDescrizione)
            return;
        if (!w->statusTip().isEmpty()) {
            stato(w->statusTip());
            return;
        }
        if (w == m_contenuto)
            return;
    }
}

// Handles keys for the whole window; true means the key is used up. The order counts: function
// keys first, then the fields that keep their keys, then Escape and Enter.
bool frmAnagraficaBase::tastoFinestra(QKeyEvent *e)
{
    QWidget *campo = m_campi->campoAttivo();
    // Keypad Enter arrives with the keypad modifier, which is dropped so that it passes for a
    // plain key.
    const auto mod = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_F3 || e->key() == Qt::Key_F4 || e->key() == Qt::Key_F5) && mod == Qt::NoModifier && campo) {
        const auto f = m_tasti.value(campo).value(e->key());
        if (f) {
            f();
            return true;
        }
        return false;
    }
    // These fields keep Enter and Escape for themselves, yet their F3, F4 and F5 actions have
    // already been served above.
    if (campo && m_senzaAnteprima.contains(campo))
        return false;
    // Triggering the tool instead of closing directly gives Escape the same path as the button,
    // including the question about unsaved changes.
    if (e->key() == Qt::Key_Escape && mod == Qt::NoModifier) {
        strumento(QStringLiteral("mnuEsci"))->trigger();
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
        // In key entry Enter leaves the code as Tab does (checked, then the record loaded),
        // keypad Enter too, and so does a second part of the key such as a customer code; in the
        // data state it saves and starts anew.
        if (m_txtChiave && m_txtChiave->isEnabled()) {
            auto *testo = qobject_cast<QLineEdit *>(campo);
            if (!testo)
                return false;
            // A real Tab is sent so that the code goes through the same validation and focus move
            // as when the user presses it.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(testo, &tab);
            return true;
        }
        // Enter on a registered list acts on its current row. With no current row it does nothing,
        // but it is still used up, so it cannot save the record by accident.
        if (auto *g = qobject_cast<QAbstractItemView *>(QApplication::focusWidget()); g && m_invioGriglie.contains(g)) {
            if (g->currentIndex().isValid())
                m_invioGriglie.value(g)(g->currentIndex().row());
            return true;
        }
        // A failed check also uses the key up: the field keeps the focus and nothing is saved.
        if (!ValidateControls())
            return true;
        QPointer<QWidget> attivo = QApplication::focusWidget();
        Nuovo();
        dopoStrumento(attivo);
        return true;
    }
    return false;
}

void frmAnagraficaBase::invioSuGriglia(QAbstractItemView *griglia, std::function<void(int riga)> f)
{
    m_invioGriglie.insert(griglia, std::move(f));
}

// Checks the active field alone. The others were checked when the focus left them, and empty
// required ones are left to Verifica_campi_obbligatori().
bool frmAnagraficaBase::ValidateControls()
{
    return m_campi->validaCampoAttivo();
}

bool frmAnagraficaBase::Verifica_campi_obbligatori()
{
    return verificaObbligatori();
}

// Collects what Salva_Record() hands to the engine, by column. Special values are read last, so
// leggiSpeciali() can add to or replace what the bound fields gave.
QVariantMap frmAnagraficaBase::valoriCampi() const
{
    QVariantMap v;
    for (const Legame &l : m_legami) {
        QWidget *w = l.campo;
        if (!w)
            continue;
        // Buttons give 1 or 0. A fixed list gives its index, with no selection (-1) stored as 0,
        // whereas an editable list falls through to the trimmed text. An invalid date gives a null
        // value.
        if (auto *cb = casellaSiNo(w))
            v.insert(l.colonna, cb->isChecked() ? 1 : 0);
        else if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
            v.insert(l.colonna, qMax(0, c->currentIndex()));
        else if (auto *box = qobject_cast<BoxNumerico *>(w))
            v.insert(l.colonna,
                     // An amount goes as typed: the engine reads it exactly, or refuses it.
                     box->tipo() == TipoBoxNumerico::Valuta ? QVariant(box->Text()) : QVariant(MyCdbl(box->Text())));
        else if (auto *d = qobject_cast<TextBoxDate *>(w))
            v.insert(l.colonna, d->data().isValid() ? QVariant(d->data()) : QVariant());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            v.insert(l.colonna, p->toPlainText());
        else
            v.insert(l.colonna, testoCampo(w).trimmed());
    }
    leggiSpeciali(v);
    return v;
}

// The reverse of valoriCampi(): the types must be treated alike in both, or a value would change
// by being loaded and saved.
void frmAnagraficaBase::mostraRiga(const QVariantMap &riga)
{
    for (const Legame &l : m_legami) {
        QWidget *w = l.campo;
        // The key is already in its box, put there by whoever asked for the record.
        if (!w || w == m_txtChiave)
            continue;
        const QVariant x = riga.value(l.colonna);
        if (auto *cb = casellaSiNo(w))
            cb->setChecked(x.toLongLong() != 0);
        else if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable()) {
            // A null column selects the first entry. An index outside the list, such as 5 with
            // three entries, leaves the selection as it stands.
            const int i = x.isNull() ? 0 : x.toInt();
            if (i >= 0 && i < c->count())
                c->setCurrentIndex(i);
        } else if (auto *box = qobject_cast<BoxNumerico *>(w)) {
            const double n = box->tipo() == TipoBoxNumerico::Valuta ? Valuta::daDb(x).toDouble() : x.toDouble();
            // Null shows as an empty box rather than as zero, so the two stay distinct on screen.
            box->setText(x.isNull() ? QString() : FormattaNumero(n, box->Decimali()));
        } else if (auto *d = qobject_cast<TextBoxDate *>(w))
            d->setText(x.isNull() ? QString() : TestoData(TestoInData(x)));
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(x.toString());
        else
            impostaTestoCampo(w, x.isNull() ? QString() : x.toString());
    }
    mostraSpeciali(riga);
}

// Empties the bound fields and the key without marking the record as changed. The flag is simply
// switched off at the end, so a caller that had raised m_caricamento itself must raise it again.
void frmAnagraficaBase::Azzera_Campi()
{
    m_caricamento = true;
    for (const Legame &l : m_legami) {
        QWidget *w = l.campo;
        if (!w)
            continue;
        // A fixed list goes back to its first entry, or to -1 when it has none.
        if (auto *cb = casellaSiNo(w))
            cb->setChecked(false);
        else if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->clear();
        else
            impostaTestoCampo(w, QString());
    }
    if (m_txtChiave)
        m_txtChiave->clear();
    m_caricamento = false;
}

// Saves under the current key, and an empty key saves nothing. Required fields are not checked
// here: Nuovo(), Ritorno() and closeEvent() do that first.
bool frmAnagraficaBase::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    const auto esito = m_motore->salva(k, valoriCampi(), token());
    // After any other outcome m_variato stays set, so the unsaved values are still asked about
    // later.
    if (esito != AnagraficaBase::Esito::Salvato)
        return false;
    m_variato = false;
    // The record is stored now, even if it was new until this point, so it can be deleted.
    if (auto *c = strumento(QStringLiteral("mnuCancella")))
        c->setEnabled(true);
    return true;
}

// Goes back to key entry with empty fields. It asks nothing, so unsaved values must have been
// saved or given up before the call. Setting the focus may already run entrataChiave(), which
// therefore has to bear being run twice.
void frmAnagraficaBase::entraStatoChiave()
{
    Azzera_Campi();
    // The emptied values count as accepted, so leaving the fields does not check them again.
    m_campi->accettaValori();
    m_variato = false;
    StatoForm::impostaTag(this, QString());
    ColoreControlloAttivo(m_txtChiave);
    m_txtChiave->setFocus(Qt::OtherFocusReason);
    // The focus may already be there: the state still has to be set.
    if (QApplication::focusWidget() == m_txtChiave)
        entrataChiave();
}

// Saves the record and starts a new one. The active field is not checked here, so callers run
// ValidateControls() first. If a check or the save fails, the record stays on screen.
void frmAnagraficaBase::Nuovo()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    if (!Salva_Record()) {
        avvisi().cursoreAttesa(false);
        return;
    }
    entraStatoChiave();
    avvisi().cursoreAttesa(false);
}

void frmAnagraficaBase::Cancella()
{
    if (!verificaCancellazione())
        return;
    if (!ChiediCancellazione(didascalia()))
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_motore->elimina(chiave());
    avvisi().cursoreAttesa(false);
    // A refusal by the engine is no database error: the record stays as it is and no error message
    // follows.
    if (!ok && m_motore->eliminazioneRifiutata())
        return;
    if (!ok) {
        avvisi().beep();
        const ErroreDb &e = m_motore->db().ultimoErrore();
        mostraErrore(QStringLiteral("Errore in fase di cancellazione.\nErrore non gestito. Codice: ")
                         + QString::number(e.numero)
                         + (e.spiegazione().isEmpty() ? QString() : QStringLiteral("\n") + e.spiegazione()),
                     didascalia());
        return;
    }
    entraStatoChiave();
    SelezionaTestoControllo(m_txtChiave);
}

// Throws away the edits and reads the record again.
void frmAnagraficaBase::Ripristina()
{
    if (!ChiediRipristino(didascalia()))
        return;
    StatoForm::impostaTag(this, QString());
    // With nothing stored under this code there is nothing to go back to, so the window returns to
    // key entry.
    if (!m_motore->esiste(chiave())) {
        entraStatoChiave();
        return;
    }
    StatoDati(this, m_txtChiave->objectName(), m_txtDescrizione ? m_txtDescrizione->objectName() : QString());
    caricaRecord();
    m_variato = false;
}

// Shared end of the moves between records. No target means there is none in that direction: it
// beeps and the current record stays.
void frmAnagraficaBase::vaiA(const std::optional<QString> &k, bool indietro)
{
    if (!k) {
        avvisi().beep();
        return;
    }
    m_caricamento = true;
    m_txtChiave->setText(*k);
    m_caricamento = false;
    StatoForm::impostaTag(this, QString());
    // The data state is set before the focus moves to the description, so entrataDescrizione()
    // does not load the record a second time.
    StatoDati(this, m_txtChiave->objectName(), QString());
    caricaRecord();
    if (m_txtDescrizione) {
        m_campi->spostaFocus(m_txtDescrizione);
        GotFocus_Campo(m_txtDescrizione);
    }
    // After a step back the record just left lies ahead, so the opposite tool must be usable, and
    // the other way round.
    strumento(indietro ? QStringLiteral("mnuSuccessivo") : QStringLiteral("mnuPrecedente"))->setEnabled(true);
}

// With an empty key there is nothing to save, so no question is asked and the move starts from
// primo(); Successivo() starts from ultimo().
void frmAnagraficaBase::Precedente()
{
    if (!chiave().isEmpty() && !ChiediSalvataggio(m_variato, *this))
        return;
    vaiA(chiave().isEmpty() ? m_motore->primo() : m_motore->precedente(chiave()), true);
}

void frmAnagraficaBase::Successivo()
{
    if (!chiave().isEmpty() && !ChiediSalvataggio(m_variato, *this))
        return;
    vaiA(chiave().isEmpty() ? m_motore->ultimo() : m_motore->successivo(chiave()), false);
}

void frmAnagraficaBase::Stampa() {}

// Tries the configured command first. If there is none or it fails, it opens another window of
// this kind, created by object name, which must therefore be the name the register knows.
void frmAnagraficaBase::F3Chiave()
{
    if (!m_comando.isEmpty() && RegistroFinestre::eseguiComando(m_comando))
        return;
    if (QWidget *w = RegistroFinestre::crea(objectName()))
        MostraFinestraMDI(w, this);
}

// Opens the lookup for the key, if one was set. Once a code is chosen, moving on to the
// description is what brings its record up.
void frmAnagraficaBase::F4Chiave()
{
    if (!m_cercaChiave || !m_txtChiave)
        return;
    LostFocus_Campo(m_txtChiave);
    m_cercaChiave(m_txtChiave, [this] {
        // The lookup window had the focus: the window takes it back before moving on.
        window()->activateWindow();
        // The focus goes to the key first, so that the move to the description starts from the
        // field the answer was written to.
        if (!m_txtChiave->hasFocus())
            m_txtChiave->setFocus(Qt::OtherFocusReason);
        if (m_txtDescrizione)
            m_campi->spostaFocus(m_txtDescrizione);
    });
}

// Like Nuovo(), but after saving it hands the code to the window that asked for it instead of
// starting a new record.
void frmAnagraficaBase::Ritorno()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = Salva_Record();
    avvisi().cursoreAttesa(false);
    if (!ok)
        return;
    RestituisciValoreLink(this, m_txtChiave);
}

// Gives the active colour back to the field in use after a tool has run. The pointer may be null,
// as the widget can be gone by then; an inner editor is mapped to the field it belongs to.
void frmAnagraficaBase::dopoStrumento(QWidget *attivo)
{
    // Only where the focus still is: a tool that moved it on (Nuovo, a move) leaves no colour behind.
    if (attivo && isAncestorOf(attivo) && attivo->isEnabled() && attivo->hasFocus())
        GotFocus_ControlloAttivo(m_campi->campoDi(attivo) ? m_campi->campoDi(attivo) : attivo);
}

// Sets up key entry whenever the key gets the focus. Moving and printing are allowed, while
// deleting, restoring and saving wait until caricaRecord() has something to work on.
void frmAnagraficaBase::entrataChiave()
{
    RipristinaFocusLink(this);
    if (QApplication::focusWidget() != m_txtChiave && m_campi->campoAttivo() != m_txtChiave)
        return; // the link moved the focus on
    StatoRicercaCodice(this, m_txtChiave->objectName(), m_txtDescrizione ? m_txtDescrizione->objectName() : QString());
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo", "mnuStampa"})
        strumento(QLatin1String(n))->setEnabled(true);
    for (const char *n : {"mnuCancella", "mnuRipristina", "mnuNuovo"})
        strumento(QLatin1String(n))->setEnabled(false);
    stato(testoStatoChiave());
    dopoStatoChiave();
}

// Runs when the focus is about to leave the key; false keeps it there. The formatted code is
// written back first, so what is checked is also what the user sees.
bool frmAnagraficaBase::validaChiave()
{
    const QString k = formattaChiave(m_txtChiave->text());
    if (k != m_txtChiave->text()) {
        // A lock in force has to outlast the rewriting of the code, so it is noted before and put
        // back after.
        const bool lock = StatoForm::tag(this) == LockValidation;
        m_txtChiave->setText(k);
        if (lock)
            StatoForm::impostaTag(this, LockValidation);
    }
    if (StatoForm::tag(this) == LockValidation)
        return true;
    // An empty code is left only towards the destinations chiaveVuotaLasciataPer() allows;
    // otherwise it beeps and stays.
    if (k.isEmpty()) {
        if (chiaveVuotaLasciataPer(m_campi->destinazione()))
            return true;
        avvisi().beep();
        return false;
    }
    return verificaChiave(k);
}

void frmAnagraficaBase::entrataDescrizione()
{
    if (!m_txtChiave)
        return;
    const QString k = formattaChiave(m_txtChiave->text());
    // The way back waits for the event loop, because this runs in the middle of a focus change.
    // With the window as context, the call is dropped if the window is deleted first.
    if (k.isEmpty() || !chiaveAccettabile(k)) {
        // Reached without passing the key's validation (the window's own code): back to it.
        QTimer::singleShot(0, this, [this] {
            m_txtChiave->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(m_txtChiave);
        });
        return;
    }
    if (m_txtChiave->text() != k)
        m_txtChiave->setText(k);
    // Loads only on the way in from key entry. Coming back to the description later must not read
    // the record again, or it would overwrite what was typed.
    if (!inStatoDati()) {
        StatoDati(this, m_txtChiave->objectName(), m_txtDescrizione->objectName());
        caricaRecord();
    }
    stato(testoStatoDescrizione());
}

// Loads the record of the current key, or prepares a new one if none is stored. Both loading flags
// are up while the fields are filled, and each way out has to lower them, or later edits would go
// unnoticed.
void frmAnagraficaBase::caricaRecord()
{
    Sessione &s = Sessione::corrente();
    s.consegna.CaricamentoRecordInCorso = true;
    m_caricamento = true;
    ColoraControlliInattivi(m_txtChiave);
    avvisi().cursoreAttesa(true);
    const QString k = chiave();
    m_txtChiave->setText(k);
    const auto riga = m_motore->carica(k, token());
    // On a database error the function ends before the tools are enabled, so the failed load does
    // not itself open the way to saving or deleting.
    if (m_motore->errore()) {
        avvisi().cursoreAttesa(false);
        m_caricamento = false;
        s.consegna.CaricamentoRecordInCorso = false;
        erroreNonGestito(m_motore->db().ultimoErrore(), didascalia());
        return;
    }
    // No row means a new record. The flags are lowered and m_variato reset before nuovoRecord(),
    // so defaults it sets can count as changes, whereas what dopoCaricamento() sets on a stored
    // record does not. A new record cannot be deleted yet.
    if (!riga) {
        m_caricamento = false;
        s.consegna.CaricamentoRecordInCorso = false;
        m_variato = false;
        nuovoRecord();
        strumento(QStringLiteral("mnuCancella"))->setEnabled(false);
    } else {
        mostraRiga(*riga);
        m_caricamento = false;
        dopoCaricamento(*riga);
        strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
        m_variato = false;
    }
    avvisi().cursoreAttesa(false);
    strumento(QStringLiteral("mnuNuovo"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(true);
    s.consegna.CaricamentoRecordInCorso = false;
    // What is stored (or a new record's defaults) is checked again only once it changes.
    m_campi->accettaValori();
}

// Runs once, at the first showing, when the fields have been declared and hold their initial
// enabled states.
void frmAnagraficaBase::primaApertura()
{
    SalvaAbilitazioniInTag(this, std::nullopt, Sessione::corrente().azienda.DecimaliImporti);
    m_variato = false;
    // Kept because a link may change the title; applicaLink() puts this one back before it applies
    // the next.
    m_didascaliaPropria = windowTitle();
    avviaChiave();
}

// Returns false if the user wants to stay on the record. Otherwise the changes are saved or given
// up, and the mark is cleared so they are not asked about twice.
bool frmAnagraficaBase::lasciaRecord()
{
    if (!ChiediSalvataggio(m_variato && !chiave().isEmpty(), *this))
        return false;
    m_variato = false;
    return true;
}

// Prepares a window that is already open for a new link. It empties the fields without a question,
// so lasciaRecord() belongs before it.
void frmAnagraficaBase::applicaLink()
{
    if (!m_aperta)
        return; // not shown yet: its first showing applies the link
    Azzera_Campi();
    m_campi->accettaValori();
    m_variato = false;
    StatoForm::impostaTag(this, QString());
    if (auto *r = strumento(QStringLiteral("mnuRitorno")))
        r->setVisible(false);
    setWindowTitle(m_didascaliaPropria);
    if (m_txtChiave)
        ColoreControlloAttivo(m_txtChiave);
    avviaChiave();
}

void frmAnagraficaBase::avviaChiave()
{
    stato(QString());
    // The link is set up before the key gets the focus, since entrataChiave() acts on it through
    // RipristinaFocusLink().
    ImpostaFormLink(this);
    if (m_txtChiave) {
        m_txtChiave->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() == m_txtChiave)
            entrataChiave();
        else {
            // The key may not get the focus yet, for instance while another window is active. The
            // search state is set all the same, and the rest follows when the focus arrives.
            StatoRicercaCodice(this,
                               m_txtChiave->objectName(),
                               m_txtDescrizione ? m_txtDescrizione->objectName() : QString());
            dopoStatoChiave();
        }
    }
}

void frmAnagraficaBase::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window is shown again after being hidden or minimised; the setup below must not run then,
    // as it would reset the record in hand.
    if (m_aperta)
        return;
    m_aperta = true;
    // The tools a window adds beside the standard ones get their keys too.
    ImpostaScorciatoieMenu(m_barra);
    PosizionaFormMDI(this, true, true);
    // Once laid out at that size, the window grows to show all its fields where there is room.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    primaApertura();
}

void frmAnagraficaBase::closeEvent(QCloseEvent *e)
{
    // A failed check or save keeps the window open with what was typed.
    chiusuraConSalvataggio(e, m_variato && !chiave().isEmpty(), didascalia(), [this] {
        // The order counts: the active field is checked, then the required ones, and only then is
        // the record saved. The first failure skips the rest.
        return ValidateControls() && Verifica_campi_obbligatori() && Salva_Record();
    });
    if (!e->isAccepted())
        return;
    // Reached only when the close goes ahead, so renamed captions are not stored while the window
    // stays open.
    SaveControlli();
    stato(QString());
    AbilitaFormPadre(this);
    e->accept();
}

bool frmAnagraficaBase::eventFilter(QObject *o, QEvent *e)
{
    // A field's status text follows the focus: the one of the field under the mouse would cover
    // it until the mouse left that field.
    if (o == m_contenuto && e->type() == QEvent::StatusTip)
        return true;
    // A click on a free caption lets the user rename it, unless the label is disabled. The event
    // ends there.
    if (e->type() == QEvent::MouseButtonRelease)
        for (const Libera &l : std::as_const(m_libere))
            if (o == l.etichetta && l.etichetta->isEnabled()) {
                RinominaCampoLibero(this, l.etichetta);
                return true;
            }
    // The lock is set while the mouse is over the caption, so a half-typed code can be left for
    // the lookup without being refused. It is not set in the data state, whose tag it would
    // overwrite, and on leaving it is removed only if still there.
    if (o == m_lblChiave) {
        if (e->type() == QEvent::Enter && !inStatoDati())
            StatoForm::impostaTag(this, LockValidation);
        else if (e->type() == QEvent::Leave && StatoForm::tag(this) == LockValidation)
            StatoForm::impostaTag(this, QString());
        else if (e->type() == QEvent::MouseButtonRelease && m_lblChiave->isEnabled() && m_txtChiave->isEnabled())
            F4Chiave();
    }
    return QWidget::eventFilter(o, e);
}
