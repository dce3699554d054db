/*
 * Runs a print selection window: registered fields get a check and a lookup, and the print tool or
 * Enter reaches `stampaDallaFinestra` once the fields are accepted. `GestoreCampi` offers each key
 * to the constructor's handler before the field sees it, and the handler picks the rules of the
 * focused field from `m_codici` or the zone pair. A lookup answers through a callback, which runs
 * the same check as typing does. `preparaStampa` needs the form and its layout in place, and
 * `strumentoElabora` must follow it because it renames a tool on `m_barra`.
 */
#include "controls/ui/FinestraStampa.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSizePolicy>
#include <QToolBar>

#include <algorithm>

FinestraStampa::FinestraStampa(QWidget *parent)
    : QDialog(parent)
    , m_campi(new GestoreCampi(this))
{
    // True consumes the key, false lets it go on to the field. F3 prefers the field's own `f3` to
    // its `comando`; with Shift held, F3 and F4 are both left alone.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        auto *c = qobject_cast<QLineEdit *>(m_campi->campoAttivo());
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier) && c && m_codici.contains(c)) {
            const CampoCodice r = m_codici.value(c);
            if (r.f3)
                r.f3();
            else if (!r.comando.isEmpty())
                (void) RegistroFinestre::eseguiComando(r.comando);
            else
                return false;
            return true;
        }
        if (e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        if (c && m_codici.contains(c))
            cercaCodice(c);
        else if (c && (c == m_codiceZona || c == m_codiceSottozona))
            cercaZona();
        else
            return false;
        return true;
    });
}

FinestraStampa::~FinestraStampa()
{
    // Deleting a shown window moves the focus from inside QWidget's destructor: the focus handler
    // must be gone by then.
    disconnect(qApp, nullptr, this, nullptr);
}

void FinestraStampa::statoDelCampo(QLabel *stato)
{
    // A hint longer than the window is cut short with an ellipsis (whole in the tooltip) instead
    // of widening the window as the focus moves.
    stato->setSizePolicy(QSizePolicy::Ignored, stato->sizePolicy().verticalPolicy());
    // The signal covers the whole application, so focus moves outside this window are dropped and
    // the last hint stays. The text is cut to the label's width at that moment.
    connect(qApp, &QApplication::focusChanged, this, [this, stato](QWidget *, QWidget *ora) {
        if (!ora || !isAncestorOf(ora))
            return;
        const QString testo = ora->statusTip();
        const QString visto = stato->fontMetrics().elidedText(testo, Qt::ElideRight, stato->width());
        stato->setText(visto);
        stato->setToolTip(visto == testo ? QString() : testo);
    });
}

void FinestraStampa::preparaStampa(bool invioStampa)
{
    m_invioStampa = invioStampa;
    // A form that lays out its own tool bar keeps it; the others get one above their fields.
    m_barra = findChild<QToolBar *>(QStringLiteral("acbControlli"));
    QAction *stampa = m_barra ? findChild<QAction *>(QStringLiteral("mnuStampa")) : nullptr;
    QAction *esci = m_barra ? findChild<QAction *>(QStringLiteral("mnuEsci")) : nullptr;
    // Both tools are needed: a form's bar with just one of them counts as none, and `m_barra` then
    // points to the new bar.
    if (!stampa || !esci) {
        m_barra = new QToolBar(this);
        // Captions beside the icons, as the forms' own tool bars show them.
        m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (auto *l = qobject_cast<QBoxLayout *>(layout()))
            l->insertWidget(0, m_barra);
        stampa = aggiungiStrumento(m_barra,
                                   "mnuStampa",
                                   QStringLiteral("&Stampa"),
                                   "document-print",
                                   QStyle::SP_FileIcon);
        esci = aggiungiStrumento(m_barra,
                                 "mnuEsci",
                                 QStringLiteral("&Esci"),
                                 "application-exit",
                                 QStyle::SP_DialogCloseButton);
    }
    connect(stampa, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            stampaDallaFinestra();
    });
    // Leaving skips the field check, so a value that would be refused cannot hold the window open.
    connect(esci, &QAction::triggered, this, [this] { close(); });
    ImpostaScorciatoieMenu(m_barra);
}

void FinestraStampa::strumentoElabora(const QString &testo)
{
    // Only name, caption and keys change: the connection made in `preparaStampa` stays, so the
    // tool still ends in `Stampa`. A second call finds no "mnuStampa" and does nothing.
    if (QAction *elabora = strumentoPerNome(m_barra, QStringLiteral("mnuStampa"))) {
        elabora->setObjectName(QStringLiteral("mnuElabora"));
        elabora->setText(testo);
        ImpostaScorciatoieMenu(m_barra);
        // Its tip names the new command, not the print it was made as.
        ImpostaSuggerimentoStrumento(elabora, QString(testo).remove(u'&'));
    }
}

void FinestraStampa::codiceArchivio(QLineEdit *codice, CampoCodice regole)
{
    // The caption is read before `regole` is moved into `m_codici`, which leaves the parameter
    // without usable content.
    if (regole.etichetta) {
        m_etichette.insert(regole.etichetta, codice);
        regole.etichetta->installEventFilter(this);
    }
    if (regole.messaggio.isEmpty())
        regole.messaggio = QStringLiteral("CODICE non in archivio.");
    m_codici.insert(codice, std::move(regole));
    m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(codice, [this, codice] { return validaCodice(codice); });
}

bool FinestraStampa::validaCodice(QLineEdit *codice)
{
    // While a lookup is under way the field may not hold its final value yet; the lookup's
    // callback checks it later.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const CampoCodice c = m_codici.value(codice);
    const QString t = codice->text().trimmed();
    // Letters look a numeric code up; in a code of letters and digits they are the code.
    if (c.cifre && ContieneNonCifre(t)) {
        cercaCodice(codice);
        // True here means only "do not hold the focus": a refusal would pull it back to the field
        // while the lookup is open.
        return true;
    }
    const QString k = t.isEmpty() ? QString() : c.formatta ? c.formatta(t) : t;
    // `all_of` is true for an empty string, so "" and "000" both clear the field, while "010" goes
    // on to the archive.
    if (std::all_of(k.cbegin(), k.cend(), [](QChar ch) { return ch == QLatin1Char('0'); })) {
        codice->clear();
        if (c.descrizione)
            c.descrizione->clear();
        return true;
    }
    // Written back before the search, so the field shows the code actually looked up, even when it
    // is refused.
    codice->setText(k);
    if (!c.descrivi)
        return true;
    avvisi().cursoreAttesa(true);
    const auto des = c.descrivi(k);
    avvisi().cursoreAttesa(false);
    // Tests whether there is an answer, not its text: a code whose description is empty is
    // accepted.
    if (!des) {
        avvisi().beep();
        mostraAvviso(c.messaggio, c.titolo.isEmpty() ? windowTitle() + c.suffissoTitolo : c.titolo);
        return false;
    }
    if (c.descrizione)
        c.descrizione->setText(*des);
    return true;
}

// `GestoreCampi::valida` returns true at once when called from within itself, so the callback
// calls `validaCodice` directly. Its result can be ignored, since the focus goes back to the field
// either way.
void FinestraStampa::cercaCodice(QLineEdit *codice)
{
    const CampoCodice::Ricerca ricerca = m_codici.value(codice).cerca;
    if (!ricerca)
        return;
    ricerca(codice, [this, codice] {
        activateWindow();
        // Straight to the check: the lookup may have been opened from inside it.
        (void) validaCodice(codice);
        codice->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(codice);
    });
}

void FinestraStampa::zonaSottozona(
    QLineEdit *codiceZona, QLineEdit *zona, QLineEdit *codiceSottozona, QLineEdit *sottozona, Zone regole)
{
    // A window has one zone pair: the checks read these members, so a second call would redirect
    // the first pair's checks too. From here on `regole` is moved from and `m_zone` must be used.
    m_zone = std::move(regole);
    if (m_zone.etichetta)
        m_zone.etichetta->installEventFilter(this);
    m_codiceZona = codiceZona;
    m_zona = zona;
    m_codiceSottozona = codiceSottozona;
    m_sottozona = sottozona;
    m_campi->aggiungi(codiceZona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(codiceZona, [this] { return validaZona(); });
    m_campi->aggiungi(codiceSottozona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(codiceSottozona, [this] { return validaSottozona(); });
}

bool FinestraStampa::validaZona()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString z = m_codiceZona->text().trimmed().toUpper();
    m_codiceZona->setText(z);
    // A subzone has meaning only inside its zone, so emptying the zone empties both subzone boxes
    // as well.
    if (z.isEmpty()) {
        for (QLineEdit *e : {m_zona, m_codiceSottozona, m_sottozona})
            e->clear();
        return true;
    }
    const auto des = m_zone.descrivi(z, QString());
    if (!des) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE ZONA non in archivio."), QStringLiteral("STAMPA CLI/FOR - Codice zona"));
        return false;
    }
    m_zona->setText(*des);
    return true;
}

bool FinestraStampa::validaSottozona()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString s = m_codiceSottozona->text().trimmed().toUpper();
    m_codiceSottozona->setText(s);
    if (s.isEmpty()) {
        m_sottozona->clear();
        return true;
    }
    // The subzone is searched under the zone now in its field, so that field must be set first, as
    // `cercaZona` does.
    const auto des = m_zone.descrivi(m_codiceZona->text(), s);
    if (!des) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE SOTTOZONA CLIENTE non in archivio."),
                     QStringLiteral("ANAGRAFICA CLIENTI/FORN. - Sottozona"));
        // Unlike a refused zone, which stays to be corrected, a refused subzone is removed.
        m_codiceSottozona->clear();
        return false;
    }
    m_sottozona->setText(*des);
    return true;
}

void FinestraStampa::cercaZona()
{
    if (!m_zone.cerca)
        return;
    m_zone.cerca(m_codiceZona, [this] {
        activateWindow();
        // The answer holds the zone, a blank and the subzone.
        const QString risposta = m_codiceZona->text();
        // "MI 012" gives zone "MI" and, from position 3, subzone "012"; "MI" alone gives an empty
        // subzone. The answer was copied first because this line overwrites the field it came in,
        // and the zone is checked before the subzone that depends on it.
        m_codiceZona->setText(risposta.left(2).trimmed());
        (void) validaZona();
        const QString sotto = risposta.mid(3, 3).trimmed();
        m_codiceSottozona->setText(sotto);
        if (sotto.isEmpty())
            m_sottozona->clear();
        else
            (void) validaSottozona();
        m_codiceZona->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(m_codiceZona);
    });
}

void FinestraStampa::keyPressEvent(QKeyEvent *e)
{
    // Enter prints, Escape closes.
    if (m_invioStampa && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (m_campi->validaCampoAttivo())
            stampaDallaFinestra();
        // Enter stops here even after a refusal; passed on, `QDialog` could press its default
        // button.
        return;
    }
    QDialog::keyPressEvent(e);
}

void FinestraStampa::stampaDallaFinestra()
{
    // `Stampa` may close or delete this window or the field, so both are held by guarded pointers
    // and `io` is tested before any member is touched.
    QPointer<FinestraStampa> io(this);
    QPointer<QWidget> campo = focusWidget();
    (void) Stampa();
    if (!io || !isVisible())
        return;
    // Only when no window of the program took the keys: a viewer the print opened keeps them.
    if (!QApplication::activeWindow())
        activateWindow();
    // A refusal that sent the keys to the field it names keeps them there.
    QWidget *ora = focusWidget();
    // True when the focus now sits in another usable field of this window. If it is nowhere, or
    // outside the window's fields, `campo` gets it back, provided it is still visible and enabled.
    const bool mandato = ora && ora != campo && isAncestorOf(ora) && ora->isVisible() && ora->isEnabled();
    if (campo && !mandato && campo != ora && campo->isVisible() && campo->isEnabled())
        campo->setFocus(Qt::OtherFocusReason);
}

bool FinestraStampa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        // Objects not registered as captions give null here and fall through. The field takes the
        // focus before its lookup opens, the same state F4 starts from.
        if (QLineEdit *codice = m_etichette.value(o)) {
            codice->setFocus(Qt::MouseFocusReason);
            cercaCodice(codice);
            return true;
        }
        if (o == m_zone.etichetta && m_codiceZona) {
            m_codiceZona->setFocus(Qt::MouseFocusReason);
            cercaZona();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
