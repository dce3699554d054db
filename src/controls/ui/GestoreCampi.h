#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QPoint;
class QTabBar;
class QWidget;

// The behaviour every field of a window shares, wired once per field: the yellow focus look
// and the trim on leaving, key filters, decimal entry in plain text fields, and validation.
//
// Validation follows one contract: a field that refuses its value keeps the focus with its
// text selected, whatever moved the focus (Tab, a click, Enter, the window's own code).
// Tab, clicks and page changes (a tab clicked or its Alt key) are validated before the focus
// moves, so the next field never sees a refused value; any other focus loss is validated after
// the focus event has ended (a message box never opens inside a focus-out event) and the focus
// is brought back. Validation never re-enters itself, and while a lookup runs (RicercaInCorso)
// every validation passes at once.
//
// Before the window's values are used (a save, whatever window started it) the whole window is
// checked: a value typed and left unchecked (the focus went to another window, or the save was
// started from one) is refused there as on Tab.
class GestoreCampi : public QObject
{
    Q_OBJECT

public:
    enum class Aspetto {
        Campo,       // yellow and trimmed on entry, white (or button face) and trimmed on exit
        SalvaValore, // as Campo, remembering the text on entry (code fields: CampoInvariato)
        Evidenzia,   // yellow and selected, not trimmed
        Decimali2,   // two-decimal entry in a text field
        Decimali3,   // three-decimal entry in a text field
        Proprio,     // the control colours itself (numeric boxes, date fields)
    };
    enum class Filtro { Nessuno, SoloNumeri, SoloLettere, LettereNumeri, NumeroNegativo };

    explicit GestoreCampi(QWidget *finestra);
    ~GestoreCampi() override;

    void aggiungi(QWidget *campo, Aspetto aspetto = Aspetto::Campo, Filtro filtro = Filtro::Nessuno);
    bool contiene(QWidget *campo) const { return m_campi.contains(campo); }
    // The field's validation: false keeps the focus in it.
    void validazione(QWidget *campo, std::function<bool()> valida);
    // Runs on entering the field, before its focus look.
    void alFocus(QWidget *campo, std::function<void()> f);
    // Runs on leaving the field, after its exit look.
    void allUscita(QWidget *campo, std::function<void()> f);
    // Keys of the whole window, seen before the field (true: the key is used up).
    void tastiFinestra(std::function<bool(QKeyEvent *)> f) { m_tastiFinestra = std::move(f); }

    // Validates the window before its values are used (ValidateControls): the field the window's
    // own focus is in (whichever window has the program's focus), then, in tab order, every
    // enabled field whose value changed since its check last passed or since accettaValori.
    // False at the first refusal: the window comes to the front with the focus in that field.
    bool validaCampoAttivo();
    bool valida(QWidget *campo);
    // The values now in the fields pass as checked (a record just shown or cleared).
    void accettaValori();
    // The value now in one field passes as checked (the window's binder wrote it).
    void accetta(QWidget *campo);
    // Moves the focus from the window's code, validating the field it leaves first.
    bool spostaFocus(QWidget *destinazione);
    QWidget *campoAttivo() const;
    // While a field left by a click or by the focus moving is being checked: the control the
    // user goes to; nullptr otherwise (Tab, a command).
    QWidget *destinazione() const { return m_destinazione; }
    QWidget *campoDi(QObject *o) const;
    bool validazioneInCorso() const { return m_inValidazione; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Campo
    {
        Aspetto aspetto = Aspetto::Campo;
        Filtro filtro = Filtro::Nessuno;
        std::function<bool()> valida;
        std::function<void()> alFocus;
        std::function<void()> allUscita;
    };

    bool tasto(QWidget *campo, QKeyEvent *e);
    // One key through the field's key procedure (a key-down for Delete); with `inserisci` a
    // character the procedure lets through is typed here (pasted text), else the box types it.
    bool applicaTasto(QLineEdit *le, const Campo &c, int codice, bool giu, bool inserisci = false);
    // True when an enabled tool of the window has the key as its shortcut.
    bool strumentoDelTasto(const QKeyEvent *e) const;
    bool clic(QWidget *w, const QPoint &globale);
    // Whether the page `indice` of a tab bar may come forward: a field of the page shown that
    // refuses its value keeps the focus and the page.
    bool lasciaPagina(QTabBar *schede, int indice);
    void rifiutato(QWidget *campo);
    void entrata(QWidget *campo);
    void uscita(QWidget *campo, int motivo);
    void uscitaSenzaVerifica(QWidget *campo);
    QWidget *campoDellaFinestra() const;
    bool daVerificare(QWidget *campo) const;

    QPointer<QWidget> m_finestra;
    QHash<QWidget *, Campo> m_campi;
    // The value each field with a check had when it last passed it (or was shown as stored).
    QHash<QWidget *, QString> m_accettati;
    std::function<bool(QKeyEvent *)> m_tastiFinestra;
    QPointer<QWidget> m_giaValidato;
    QPointer<QWidget> m_destinazione;
    bool m_inValidazione = false;
    bool m_ripristino = false;
    bool m_saltaVerifica = false;
};
