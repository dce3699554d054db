/*
 * Switches the controls of a window between key entry and data state, applies their heights and
 * decimals, and sets up the scrolling area that holds them. SalvaAbilitazioniInTag has to run
 * first, while the controls still have their designed enabling: it stores that in each control's
 * Tag, and statoDati and RipristinaAbilitazioni read it back through abilitaDaTag. The numbered
 * public variants mostly feed different fixed caption and button names to statoRicerca or
 * statoDati. Those two also record the state in the window's own Tag, so one property serves two
 * purposes depending on the widget.
 */
#include "controls/ui/StatiForm.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace StatoForm {
QString tag(const QWidget *w)
{
    return w ? w->property("Tag").toString() : QString();
}
void impostaTag(QWidget *w, const QString &t)
{
    if (w)
        w->setProperty("Tag", t);
}
} // namespace StatoForm

// Counts 15 twips to a pixel; adding 7 before the integer division rounds to the nearest pixel for
// values from zero up. 315 gives 322 / 15 = 21, and 200 gives 207 / 15 = 13.
int daTwips(int twips)
{
    return (twips + 7) / 15;
}

namespace {

bool campoRigaSingola(QWidget *w)
{
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;
    // inherits() compares class names given as text, so renaming either class would silently drop
    // it from the height pass without a compile error.
    return qobject_cast<QLineEdit *>(w) || w->inherits("BoxNumerico") || w->inherits("TextBoxDate");
}

// One walk over the controls does three jobs: fixed height for single-line fields, decimals by
// kind of numeric box, and the look of link captions. Only the Valuta decimals come from the
// caller; the other kinds read the current session.
void altezzaEDecimali(QWidget *finestra, int altezza, std::optional<int> decimaliValuta)
{
    const Sessione &s = Sessione::corrente();
    for (QWidget *w : controlliForm(finestra)) {
        if (campoRigaSingola(w))
            w->setFixedHeight(daTwips(altezza));
        if (auto *box = qobject_cast<BoxNumerico *>(w)) {
            switch (box->tipo()) {
            case TipoBoxNumerico::Valuta:
                // Both callers settle their own default before calling, so a value is present
                // here.
                box->setDecimali(decimaliValuta.value_or(0));
                break;
            case TipoBoxNumerico::Cambio:
                box->setDecimali(s.azienda.DecimaliCambi);
                break;
            case TipoBoxNumerico::Prezzo:
                box->setDecimali(s.azienda.DecimaliPrezziValutaConto);
                break;
            case TipoBoxNumerico::Quantita:
                box->setDecimali(s.azienda.DecimaliQuantita);
                break;
            }
        }
        // Link-styled captions: dark blue, underlined, the hand cursor.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            const QColor blu192(0, 0, 192);
            const bool blu = l->palette().color(QPalette::WindowText) == blu192;
            // The underline test keeps a second pass harmless: a caption already turned to 0,0,128
            // no longer matches the first blue but is still underlined, and gets the same font and
            // cursor again. A caption underlined in another colour keeps that colour.
            if (blu || l->font().underline()) {
                if (blu) {
                    QPalette p = l->palette();
                    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
                    l->setPalette(p);
                }
                QFont f = l->font();
                f.setUnderline(true);
                l->setFont(f);
                l->setCursor(Qt::PointingHandCursor);
            }
        }
    }
}

// A Tag holding anything but the two words leaves the control as it is, which is also what happens
// when SalvaAbilitazioniInTag never ran on it.
void abilitaDaTag(QWidget *w)
{
    const QString t = StatoForm::tag(w);
    if (t == QLatin1String("True"))
        ColoraControlliAttivi(w);
    else if (t == QLatin1String("False"))
        ColoraControlliInattivi(w);
}

void statoRicerca(QWidget *finestra, QStringList nomi, const QStringList &fissi)
{
    nomi << fissi;
    // Callers may pass an empty name for a key they don't have. Left in the list, it would match
    // every control without an object name and make those usable too.
    nomi.removeAll(QString());
    for (QWidget *w : controlliForm(finestra)) {
        if (nomi.contains(w->objectName()))
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
    StatoForm::impostaTag(finestra, QString());
}

void statoDati(QWidget *finestra, const QStringList &chiavi, const QStringList &didascalie, const QString &attivo)
{
    for (QWidget *w : controlliForm(finestra)) {
        const QString n = w->objectName();
        // The key test comes before the one for attivo, so a field named in both is locked.
        // Otherwise attivo is only skipped, not enabled: it stays in whatever state it had.
        if (chiavi.contains(n) || didascalie.contains(n))
            ColoraControlliInattivi(w);
        else if (n != attivo)
            abilitaDaTag(w);
    }
    StatoForm::impostaTag(finestra, StatoForm::Dati);
}

} // namespace

void SalvaAbilitazioniInTag(QWidget *finestra, std::optional<int> altezzaTwips, std::optional<int> decimaliImporti)
{
    // isEnabled() is also false when a parent is disabled, so calling this while the window is
    // disabled, or already in key entry, would record False for controls designed as enabled.
    for (QWidget *w : controlliForm(finestra))
        if (genereControllo(w) != GenereControllo::Altro)
            StatoForm::impostaTag(w, w->isEnabled() ? QStringLiteral("True") : QStringLiteral("False"));
    // Without arguments the fields become 315 twips high, that is 21 pixels, and the Valuta boxes
    // get 0 decimals.
    altezzaEDecimali(finestra, altezzaTwips.value_or(315), decimaliImporti.value_or(0));
}

void ImpostaAltezzaDecimali(QWidget *finestra, int altezzaTwips, std::optional<int> decimaliImporti)
{
    // The fallback differs from SalvaAbilitazioniInTag: with no decimals given, the session's
    // DecimaliImporti is used instead of 0.
    altezzaEDecimali(finestra, altezzaTwips, decimaliImporti.value_or(Sessione::corrente().azienda.DecimaliImporti));
}

namespace {
// Touches only the boxes of the given kind, so decimals set earlier on the other kinds survive.
void decimaliDi(QWidget *finestra, TipoBoxNumerico tipo, int d)
{
    for (QWidget *w : controlliForm(finestra))
        if (auto *box = qobject_cast<BoxNumerico *>(w); box && box->tipo() == tipo)
            box->setDecimali(d);
}
} // namespace

void ImpostaDecimaliValuta(QWidget *finestra, int decimali)
{
    decimaliDi(finestra, TipoBoxNumerico::Valuta, decimali);
}
void ImpostaDecimaliPrezzo(QWidget *finestra, int decimali)
{
    decimaliDi(finestra, TipoBoxNumerico::Prezzo, decimali);
}
void ImpostaDecimaliQuantita(QWidget *finestra, int decimali)
{
    decimaliDi(finestra, TipoBoxNumerico::Quantita, decimali);
}

void StatoRicercaCodice(QWidget *finestra, const QString &nome1, const QString &nome2)
{
    // No button is in this fixed list, unlike the variants below: cmdPre, cmdSuc and cmdCerca are
    // made inactive here unless passed as one of the two names.
    statoRicerca(finestra,
                 {nome1, nome2},
                 {QStringLiteral("lblCod"), QStringLiteral("lblDes"), QStringLiteral("lblCod2")});
}

void StatoRicercaCodice2(QWidget *finestra, const QStringList &nomi)
{
    statoRicerca(finestra,
                 nomi,
                 {QStringLiteral("lblCod"),
                  QStringLiteral("lblCod2"),
                  QStringLiteral("lblDes"),
                  QStringLiteral("cmdPre"),
                  QStringLiteral("cmdSuc"),
                  QStringLiteral("cmdCerca")});
}

void StatoRicercaCodice3(QWidget *finestra, const QStringList &nomi)
{
    statoRicerca(finestra,
                 nomi,
                 {QStringLiteral("lblCod"),
                  QStringLiteral("lblCod1"),
                  QStringLiteral("lblCod2"),
                  QStringLiteral("lblCod3"),
                  QStringLiteral("lblDes"),
                  QStringLiteral("cmdPre"),
                  QStringLiteral("cmdSuc"),
                  QStringLiteral("cmdCerca")});
}

void StatoRicercaCodice6(QWidget *finestra, const QStringList &nomi)
{
    // lblCod1 is not among these captions, so a window that has one must pass it in nomi to keep
    // it usable.
    statoRicerca(finestra,
                 nomi,
                 {QStringLiteral("lblCod"),
                  QStringLiteral("lblCod2"),
                  QStringLiteral("lblCod3"),
                  QStringLiteral("lblCod4"),
                  QStringLiteral("lblCod5"),
                  QStringLiteral("lblCod6"),
                  QStringLiteral("lblDes"),
                  QStringLiteral("cmdPre"),
                  QStringLiteral("cmdSuc"),
                  QStringLiteral("cmdCerca")});
}

void StatoRicercaCodiceIndice(QWidget *finestra, const QString &chiave, const QString &matrice, int indice)
{
    const QStringList usabili = {chiave,
                                 QStringLiteral("lblCod"),
                                 QStringLiteral("lblDes"),
                                 QStringLiteral("cmdPre"),
                                 QStringLiteral("cmdSuc")};
    // The member's name is the array name followed directly by the index: "txtCod" and 2 give
    // "txtCod2".
    const QString lasciato = matrice + QString::number(indice);
    for (QWidget *w : controlliForm(finestra)) {
        const QString n = w->objectName();
        // Tested before the usable names, so this member is neither enabled nor disabled, even if
        // it is also the key.
        if (n == lasciato)
            continue;
        if (usabili.contains(n))
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
    StatoForm::impostaTag(finestra, QString());
}

// Differs from the other key entry variants: the five named controls are left as they are instead
// of being enabled, no key field is spared, controls of kind Altro are not touched, and the
// window's Tag keeps its value.
void StatoRicercaCodiceStd(QWidget *finestra)
{
    const QStringList lasciati = {QStringLiteral("lblCod"),
                                  QStringLiteral("lblDes"),
                                  QStringLiteral("cmdPre"),
                                  QStringLiteral("cmdSuc"),
                                  QStringLiteral("cmdCerca")};
    for (QWidget *w : controlliForm(finestra)) {
        if (lasciati.contains(w->objectName()))
            continue;
        const GenereControllo g = genereControllo(w);
        if (g == GenereControllo::Campo)
            ColoreControlloInattivo(w);
        else if (g == GenereControllo::Azione)
            w->setEnabled(false);
    }
}

void StatoDati(QWidget *finestra, const QString &chiave, const QString &campoAttivo)
{
    statoDati(finestra, {chiave}, {QStringLiteral("lblCod"), QStringLiteral("lblCod2")}, campoAttivo);
}

void StatoDati2(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo)
{
    statoDati(finestra, chiavi, {QStringLiteral("lblCod"), QStringLiteral("lblCod2")}, campoAttivo);
}

void StatoDati3(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo)
{
    statoDati(finestra,
              chiavi,
              {QStringLiteral("lblCod"), QStringLiteral("lblCod1"), QStringLiteral("lblCod2"), QStringLiteral("lblCod3")},
              campoAttivo);
}

void StatoDati6(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo)
{
    statoDati(finestra,
              chiavi,
              {QStringLiteral("lblCod"),
               QStringLiteral("lblCod2"),
               QStringLiteral("lblCod3"),
               QStringLiteral("lblCod4"),
               QStringLiteral("lblCod5"),
               QStringLiteral("lblCod6")},
              campoAttivo);
}

// Locks only the key and lblCod. There is no exception for a focused field, so that one too goes
// back to its saved enabling.
void RipristinaAbilitazioni(QWidget *finestra, const QString &chiave)
{
    for (QWidget *w : controlliForm(finestra)) {
        const QString n = w->objectName();
        if (n == chiave || n == QLatin1String("lblCod"))
            ColoraControlliInattivi(w);
        else if (genereControllo(w) != GenereControllo::Altro)
            abilitaDaTag(w);
    }
    StatoForm::impostaTag(finestra, StatoForm::Dati);
}

namespace {

// The scrolling background takes the focus when its window is activated before a field has it:
// once the window has shown (its opening code ran), the focus goes on to its first field, so that
// a key typed as the window opens lands there. A click on the background leaves it where it is.
class FuocoOltreSfondo final : public QObject
{
public:
    explicit FuocoOltreSfondo(QScrollArea *sfondo)
        : QObject(sfondo)
    {
        sfondo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Going back with Shift+Tab must be able to rest here; passing the focus forward again
        // would trap the user in the first field.
        if (r == Qt::MouseFocusReason || r == Qt::BacktabFocusReason)
            return false;
        auto *sfondo = static_cast<QWidget *>(o);
        // Deferred to the next turn of the event loop, and tied to sfondo so that it is dropped if
        // the area is destroyed first. By then other code may have placed the focus, hence the
        // second check.
        QTimer::singleShot(0, sfondo, [sfondo] {
            if (!sfondo->hasFocus())
                return;
            // The focus chain is a ring, so coming back to sfondo means that no field qualified.
            // Widgets with a focus proxy are passed over in favour of the real target: for a
            // TextBoxDate that is its inner txtData.
            for (QWidget *w = sfondo->nextInFocusChain(); w && w != sfondo; w = w->nextInFocusChain())
                if (sfondo->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                    && !w->focusProxy()) {
                    w->setFocus(Qt::TabFocusReason);
                    return;
                }
        });
        return false;
    }
};

} // namespace

void InizializzaLayoutForm(QWidget *finestra, QScrollArea *sfondo, QToolBar *barra)
{
    if (!finestra || !sfondo || !barra)
        return;
    auto *l = qobject_cast<QVBoxLayout *>(finestra->layout());
    if (!l) {
        l = new QVBoxLayout(finestra);
    }
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->insertWidget(0, barra);
    // The stretch of 1 gives the spare height to the scrolling area, while the bar keeps its own.
    l->insertWidget(1, sfondo, 1);
    sfondo->setWidgetResizable(true);
    sfondo->setFrameShape(QFrame::NoFrame);
    // Owned by sfondo and deleted with it. Each call adds another filter, so call this once per
    // window.
    new FuocoOltreSfondo(sfondo);
}

void AzzeraPosizioneSfondo(QWidget *finestra)
{
    // Relies on the scrolling area being named vsSfondo; with another name, or a null window,
    // nothing happens.
    if (auto *s = finestra ? finestra->findChild<QScrollArea *>(QStringLiteral("vsSfondo")) : nullptr) {
        s->verticalScrollBar()->setValue(0);
        s->horizontalScrollBar()->setValue(0);
    }
}

void GestisciScorrimento(QWidget *finestra)
{
    // Focus on one of these command controls must not move the view.
    static const QStringList pulsanti
        = {QStringLiteral("cmdRipristina"),   QStringLiteral("cmdNuovo"),     QStringLiteral("cmdCancella"),
           QStringLiteral("cmdOk"),           QStringLiteral("cmdAnnulla"),   QStringLiteral("cmdPre"),
           QStringLiteral("cmdSuc"),          QStringLiteral("tlbControlli"), QStringLiteral("cmdFiltra"),
           QStringLiteral("cmdTutte"),        QStringLiteral("cmdStampa"),    QStringLiteral("cmdOfferta"),
           QStringLiteral("cmdElaborazioni"), QStringLiteral("pnlControlli"), QStringLiteral("cmdFattureDaContratti"),
           QStringLiteral("cmdSalva"),        QStringLiteral("cmdEsci"),      QStringLiteral("cmdVisMovimenti"),
           QStringLiteral("cmdPulisci"),      QStringLiteral("cmdImportaBC"), QStringLiteral("cmdStampaGrafico")};
    QWidget *attivo = QApplication::focusWidget();
    if (!finestra || !attivo || pulsanti.contains(attivo->objectName()))
        return;
    auto *s = finestra->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
    // The focus may be in another window or outside the scrolled contents, and ensureWidgetVisible
    // needs a descendant of them. The margins come to 13 pixels across and 40 down.
    if (s && s->widget() && s->widget()->isAncestorOf(attivo))
        s->ensureWidgetVisible(attivo, daTwips(200), daTwips(600));
}
