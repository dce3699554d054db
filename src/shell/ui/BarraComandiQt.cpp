/*
 * Builds the main window's menus and tool bars from the table of bands and keeps their entries
 * enabled, disabled or hidden. The constructor makes the actions, files them under band and entry
 * name, and lets plain buttons report through the comando signal. Availability, rights and
 * custom-button setup each write their own property on an action, and aggiorna combines these into
 * the enabled state, so the calls can come in varying order without undoing one another. After
 * availability or rights change, aggiornaSottomenu recomputes the sub-menus from their entries.
 * The window list is rebuilt each time its menu opens.
 */
#include "shell/ui/BarraComandiQt.h"

#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "printing/ui/IconeStampa.h"
#include "shell/BarraComandi.h"
#include "shell/clsUtenti.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

using namespace BarraComandi;

namespace {
// Dynamic property names set on the actions. A property that was not set reads as false, so the
// first and third must be set to true before an action can be enabled, while the second may be
// absent.
const char *const Disponibile = "corvellaDisponibile";
const char *const DirittoDisabilitato = "corvellaDirittoDisabilitato";
const char *const PulsanteAttivo = "corvellaPulsanteAttivo";
// Marks the window list's own actions, so riempiListaFinestre can remove them and leave the menu's
// fixed entries alone.
const char *const Dinamica = "corvellaListaFinestre";

// The same command may stand in several bands with a separate action and right in each, so the
// band is part of the key: "tlbStandard/mnuP1".
QString chiave(const QString &banda, const QString &voce)
{
    return banda + QLatin1Char('/') + voce;
}

QIcon icona(const Voce &v)
{
    // An icon given in the table wins over the one looked up by the entry's name; with neither,
    // the action has an empty icon.
    const QString nome = v.icona.isEmpty() ? iconaDi(v.nome) : v.icona;
    return nome.isEmpty() ? QIcon() : QIcon::fromTheme(nome);
}

// The letter a caption marks with "&" ("&&" is an ampersand), or a null char.
QChar letteraSegnata(const QString &t)
{
    // Stopping one short of the end ignores a trailing "&". In "A && &Esci" the pair is stepped
    // over and the result is E.
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t.at(i) != u'&')
            continue;
        if (t.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // Upper case, so that "&s" and "&S" count as the same letter.
        return t.at(i + 1).toUpper();
    }
    return {};
}

// A caption without its marking "&" (a literal "&&" stays).
QString senzaSegno(QString t)
{
    // Takes out the first marking "&" and stops: "&Salva" becomes "Salva", and "A && &B" becomes
    // "A && B".
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t.at(i) == u'&') {
            if (t.at(i + 1) == u'&')
                ++i;
            else {
                t.remove(i, 1);
                break;
            }
        }
    return t;
}

// The places of an unmarked caption's letters in the order they are tried: the initials of its
// words, then every letter.
QList<qsizetype> postiLettera(const QString &t)
{
    // Accepts plain ASCII letters and digits; accented ones are passed over, as is a character
    // right after "&".
    const auto lettera = [&](qsizetype i) {
        const QChar c = t.at(i);
        return c.isLetterOrNumber() && c.unicode() < 128 && (i == 0 || t.at(i - 1) != u'&');
    };
    QList<qsizetype> posti;
    // For "Nuova fattura" the places start with 0 and 6, the initials N and f, and go on with 1,
    // 2, 3, 4, 7 from the second loop.
    for (qsizetype i = 0; i < t.size(); ++i)
        if ((i == 0 || !t.at(i - 1).isLetterOrNumber()) && lettera(i))
            posti << i;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (lettera(i) && !posti.contains(i))
            posti << i;
    return posti;
}

// Every entry of a menu (or of the menu bar) gets a letter of its caption that no other entry
// of the same menu has: its own when no earlier entry took it, else the first free initial of
// its words, else its first free letter. A long menu can run out of letters: an entry opening a
// sub-menu, whose entries the keyboard reaches only through it, then takes its letter from a
// plain entry that got its own by this rule, and that entry tries again.
void assegnaLettere(const QList<QAction *> &voci)
{
    // prese maps a letter to the entry holding it; assegnate has the entries whose letter was
    // chosen here, the ones that may lose it again; senza has those still waiting.
    QHash<QChar, QAction *> prese;
    QSet<QAction *> assegnate;
    QList<QAction *> senza;
    // Own letters are all settled before any is chosen. With "&Stampa" and "&Salva" the first
    // keeps S and the second waits, to become "S&alva" below.
    for (QAction *a : voci) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        const QChar l = letteraSegnata(a->text());
        if (!l.isNull() && !prese.contains(l))
            prese.insert(l, a);
        else
            senza << a;
    }
    // Gives an entry the first free letter among its places and returns null. With togliendo it
    // may instead take a letter from another entry, which it then returns.
    const auto assegna = [&](QAction *a, bool togliendo) {
        const QString t = senzaSegno(a->text());
        const QList<qsizetype> posti = postiLettera(t);
        qsizetype posto = -1;
        for (qsizetype i : posti)
            if (!prese.contains(t.at(i).toUpper())) {
                posto = i;
                break;
            }
        QAction *derubata = nullptr;
        if (posto < 0 && togliendo)
            for (qsizetype i : posti) {
                // No place was free, so each of these letters has a holder. Holders that kept
                // their own marked letter, and those opening a sub-menu, are left alone.
                QAction *d = prese.value(t.at(i).toUpper());
                if (assegnate.contains(d) && !d->menu()) {
                    posto = i;
                    derubata = d;
                    break;
                }
            }
        // Nothing found: the caption stays as it was, so an entry may still share its marked
        // letter with another.
        if (posto < 0)
            return derubata;
        // The old holder loses its mark before the letter passes on; inserting the letter below
        // replaces it in prese.
        if (derubata) {
            derubata->setText(senzaSegno(derubata->text()));
            assegnate.remove(derubata);
        }
        prese.insert(t.at(posto).toUpper(), a);
        assegnate.insert(a);
        // The text is rebuilt from the unmarked caption, so it carries one mark.
        a->setText(QString(t).insert(posto, u'&'));
        return derubata;
    };
    QList<QAction *> rimaste;
    for (QAction *a : std::as_const(senza)) {
        assegna(a, false);
        if (!assegnate.contains(a))
            rimaste << a;
    }
    // Runs after every waiting entry has had its try, so letters are taken just where none is
    // free. The robbed entry tries again without taking, which ends the chain; if it finds no
    // letter, its caption stays unmarked.
    for (QAction *a : std::as_const(rimaste))
        if (a->menu())
            if (QAction *derubata = assegna(a, true))
                assegna(derubata, false);
}
} // namespace

BarraComandiQt::BarraComandiQt(QMainWindow *finestra, QMdiArea *area)
    : QObject(finestra)
    , m_finestra(finestra)
    , m_area(area)
{
    // Must come before the loops below, which look icons up in the theme.
    impostaTemaIcone();

    // Drop-down menus first, so that sub-menus and the menu bar can point at them.
    for (const Banda &b : bande()) {
        if (b.tipo != TipoBanda::Menu)
            continue;
        auto *m = new QMenu(b.caption, finestra);
        m->setObjectName(b.nome);
        m->setToolTipsVisible(true);
        m_menu.insert(b.nome, m);
    }

    for (const Banda &b : bande()) {
        QMenu *menu = nullptr;
        QToolBar *barra = nullptr;
        QMenuBar *barraMenu = nullptr;
        switch (b.tipo) {
        case TipoBanda::Stato:
            // Here continue goes on with the next band; it does not just leave the switch.
            continue; // the status band belongs to the main window
        case TipoBanda::Menu:
            menu = m_menu.value(b.nome);
            break;
        case TipoBanda::BarraMenu:
            barraMenu = finestra->menuBar();
            barraMenu->setObjectName(b.nome);
            break;
        case TipoBanda::Toolbar:
            barra = new QToolBar(b.caption, finestra);
            barra->setObjectName(b.nome);
            barra->setIconSize(QSize(22, 22));
            barra->setToolButtonStyle(b.nome == QLatin1String("tlbStandard") ? Qt::ToolButtonTextBesideIcon
                                                                             : Qt::ToolButtonIconOnly);
            finestra->addToolBar(Qt::TopToolBarArea, barra);
            // The break puts the tool bars added later on a new row.
            if (b.nome == QLatin1String("tlbStandard"))
                finestra->addToolBarBreak(Qt::TopToolBarArea);
            m_toolbar.insert(b.nome, barra);
            break;
        }

        for (const Voce &v : b.voci) {
            if (v.inizioGruppo) {
                if (menu)
                    menu->addSeparator();
                if (barra)
                    barra->addSeparator();
            }
            QAction *a = nullptr;
            if (v.tipo == TipoVoce::SottoMenu) {
                QMenu *sotto = m_menu.value(v.sottomenu);
                // An entry naming a menu that does not exist is left out and gets no action.
                if (!sotto)
                    continue;
                sotto->setTitle(v.caption);
                // addMenu returns the sub-menu's own action, so the name, properties and letter
                // set on it later belong to the menu itself.
                if (menu)
                    a = menu->addMenu(sotto);
                else if (barraMenu)
                    a = barraMenu->addMenu(sotto);
            } else if (v.tipo == TipoVoce::Etichetta) {
                if (!barra)
                    continue;
                auto *l = new QLabel(QStringLiteral("  ") + v.caption + QStringLiteral("  "), barra);
                l->setObjectName(v.nome);
                // The action wrapping the label goes into m_azioni too, so rights can hide a label
                // like a button.
                a = barra->addWidget(l);
            } else if (v.tipo == TipoVoce::ListaFinestre) {
                if (!menu)
                    continue;
                // This separator is the placeholder riempiListaFinestre looks for by name; hiding
                // it through the rights also drops the window list.
                a = menu->addSeparator();
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { riempiListaFinestre(menu); });
            } else {
                a = new QAction(icona(v), v.caption, finestra);
                if (!v.descrizione.isEmpty()) {
                    a->setToolTip(v.descrizione);
                    a->setStatusTip(v.descrizione);
                }
                if (!v.scorciatoia.isEmpty()) {
                    a->setShortcut(QKeySequence(v.scorciatoia));
                    MostraTastoNelSuggerimento(a);
                }
                // Copied into the lambda, so the signal carries the entry's name without depending
                // on the table entry.
                const QString nome = v.nome;
                connect(a, &QAction::triggered, this, [this, nome] { emit comando(nome); });
                if (menu)
                    menu->addAction(a);
                if (barra)
                    barra->addAction(a);
                if (barraMenu)
                    barraMenu->addAction(a);
            }
            if (!a)
                continue;
            a->setObjectName(v.nome);
            // Set before aggiorna, which would read a missing property as false and disable the
            // entry.
            a->setProperty(Disponibile, true);
            // A custom button stays disabled until its command is laid out.
            a->setProperty(PulsanteAttivo, !pulsantePersonalizzato(v.nome));
            aggiorna(a);
            m_azioni.insert(chiave(b.nome, v.nome), a);
        }
    }
    // Letters are chosen once the menus are complete, as each choice depends on the other entries.
    // Lookups go by name, so changed captions do not matter to them.
    for (QMenu *m : std::as_const(m_menu))
        assegnaLettere(m->actions());
    assegnaLettere(finestra->menuBar()->actions());
}

void BarraComandiQt::impostaTemaIcone()
{
    preparaTemaIcone();
}

QAction *BarraComandiQt::azione(const QString &banda, const QString &voce) const
{
    // Null for an unknown pair, which callers test for.
    return m_azioni.value(chiave(banda, voce));
}

QList<QAction *> BarraComandiQt::azioni(const QString &voce) const
{
    QList<QAction *> l;
    for (const Banda &b : bande())
        if (QAction *a = azione(b.nome, voce))
            l.append(a);
    return l;
}

void BarraComandiQt::mostraBande(bool visibili)
{
    m_finestra->menuBar()->setVisible(visibili);
    for (const QString &nome : {QStringLiteral("tlbStandard"), QStringLiteral("tlbAvvioVeloce")})
        if (QToolBar *t = m_toolbar.value(nome))
            t->setVisible(visibili);
}

// Asks by entry name alone, so a command gets the same answer in each of its bands. Sub-menu
// entries are not asked about; they follow their contents at the end.
void BarraComandiQt::impostaDisponibilita(const std::function<bool(const QString &)> &disponibile)
{
    for (const Banda &b : bande())
        for (const Voce &v : b.voci)
            if (v.tipo == TipoVoce::Pulsante)
                if (QAction *a = azione(b.nome, v.nome)) {
                    a->setProperty(Disponibile, disponibile(v.nome));
                    aggiorna(a);
                }
    aggiornaSottomenu();
}

// Takes a state for each band and entry. Custom buttons and exempt bands are skipped and keep what
// they have.
void BarraComandiQt::applicaDiritti(const std::function<int(const QString &, const QString &)> &stato)
{
    for (const Banda &b : bande()) {
        if (bandaSenzaDiritti(b))
            continue;
        for (const Voce &v : b.voci) {
            if (pulsantePersonalizzato(v.nome))
                continue;
            QAction *a = azione(b.nome, v.nome);
            if (!a)
                continue;
            // 0 shows and permits, 1 shows but disables, 2 hides; another number leaves the entry
            // as it was. Showing again under 0 and 1 is what undoes an earlier 2.
            switch (stato(b.nome, v.nome)) {
            case 0:
                a->setProperty(DirittoDisabilitato, false);
                a->setVisible(true);
                break;
            case 1:
                a->setProperty(DirittoDisabilitato, true);
                a->setVisible(true);
                break;
            case 2:
                a->setVisible(false);
                break;
            default:
                break;
            }
            aggiorna(a);
        }
    }
    aggiornaSottomenu();
}

void BarraComandiQt::azzeraDiritti()
{
    // State 0 lifts rights set for an earlier user; entries that are unavailable stay disabled.
    applicaDiritti([](const QString &, const QString &) { return 0; });
}

void BarraComandiQt::applicaDirittiUtente(DatabaseAzienda &db, const QString &utente)
{
    // Without an open database or the rights table, the present states stay as they are.
    if (!db.aperto() || !db.esisteTabella(QStringLiteral("Tabella utenti autorizzazioni")))
        return;
    // One read for every tool: a query per tool was a round trip each to a server database.
    const clsUtenti::StatiVoci stati = clsUtenti(db).LeggiStatiVociMenu(utente);
    // Capturing by reference is enough, as applicaDiritti calls the function before it returns and
    // does not keep it.
    applicaDiritti([&stati](const QString &banda, const QString &voce) { return stati.stato(banda, voce); });
}

void BarraComandiQt::impostaPulsantePersonalizzato(int numero, bool abilitato, const QString &descrizione)
{
    // Number 3 addresses "mnuP3"; a number without a button is ignored.
    QAction *a = azione(QStringLiteral("tlbStandard"), QStringLiteral("mnuP%1").arg(numero));
    if (!a)
        return;
    a->setProperty(PulsanteAttivo, abilitato);
    a->setToolTip(descrizione);
    a->setStatusTip(descrizione);
    aggiorna(a);
}

void BarraComandiQt::aggiorna(QAction *a)
{
    // One refusal is enough: an entry that is available and active but disabled by a right stays
    // disabled.
    a->setEnabled(a->property(Disponibile).toBool() && a->property(PulsanteAttivo).toBool()
                  && !a->property(DirittoDisabilitato).toBool());
}

// Goes through a menu depth first and returns whether it has a visible, enabled entry. A sub-menu
// holding nothing usable is disabled, and so does not count for its parent either.
bool BarraComandiQt::abilitaSottomenu(QMenu *m)
{
    bool offre = false;
    for (QAction *a : m->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (QMenu *sotto = a->menu()) {
            // Starts again from the sub-menu's own properties; otherwise one disabled by an
            // earlier pass could not come back when its entries do.
            aggiorna(a);
            const bool dentro = abilitaSottomenu(sotto);
            a->setEnabled(a->isEnabled() && dentro);
        }
        offre = offre || a->isEnabled();
    }
    return offre;
}

void BarraComandiQt::aggiornaSottomenu()
{
    // The menus of the bar stay: only the sub-menus inside them follow their entries.
    for (QAction *a : m_finestra->menuBar()->actions())
        if (QMenu *m = a->menu())
            (void) abilitaSottomenu(m);
}

void BarraComandiQt::riempiListaFinestre(QMenu *m)
{
    // actions() returns a copy, so removing inside the loop is fine. removeAction does not delete,
    // hence deleteLater.
    for (QAction *a : m->actions())
        if (a->property(Dinamica).toBool())
            m->removeAction(a), a->deleteLater();
    QAction *segnaposto = nullptr;
    for (QAction *a : m->actions())
        if (a->objectName() == QLatin1String("mnuListaFinestre"))
            segnaposto = a;
    // Checked after the removal, so a hidden placeholder also clears the old entries.
    if (!m_area || !segnaposto || !segnaposto->isVisible())
        return;
    int n = 0;
    for (QMdiSubWindow *s : m_area->subWindowList()) {
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(s->windowTitle()), m);
        a->setProperty(Dinamica, true);
        a->setCheckable(true);
        a->setChecked(s == m_area->activeSubWindow());
        // The sub-window may be gone by the time the entry is chosen; the pointer is then null and
        // nothing happens.
        QPointer<QMdiSubWindow> sp(s);
        connect(a, &QAction::triggered, this, [this, sp] {
            if (sp && m_area)
                m_area->setActiveSubWindow(sp);
        });
        m->addAction(a);
    }
}
