#pragma once

#include "controls/AnagraficaBase.h"
#include "controls/CampiRichiesti.h"
#include "controls/ui/CampoCodice.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

// The base of every master window: a command bar (acbControlli) over a scrolling background
// (vsSfondo), a key field and a description field, key-entry and data states, the standard
// tools, the unsaved-changes question, record stamps, linked (F3) use, status hints, free-field
// captions and MDI placement. A window lays out its fields in its Designer form (set up on
// contenuto()), binds them to their columns by object name, and fills the hooks it needs; the
// base does the rest. A field's status hint is its statusTip, shown whenever it takes the focus.
class frmAnagraficaBase : public QWidget, public FinestraDati, public FinestraCollegabile
{
    Q_OBJECT

public:
    frmAnagraficaBase(const QString &nomeFinestra,
                      const QString &didascalia,
                      std::unique_ptr<AnagraficaBase> motore,
                      QWidget *parent = nullptr);
    ~frmAnagraficaBase() override;

    // Public operations every master window offers.
    bool ValidateControls() override;
    bool Verifica_campi_obbligatori() override;
    bool Salva_Record() override;
    QString didascalia() const override;
    virtual void Azzera_Campi();
    void Nuovo();
    virtual void Cancella();
    void Ripristina();
    virtual void Precedente();
    virtual void Successivo();
    virtual void Stampa();
    void Ritorno();

    bool variato() const { return m_variato; }
    void segnaVariato();
    void azzeraVariato() { m_variato = false; }
    AnagraficaBase &motore() const { return *m_motore; }
    GestoreCampi &campi() const { return *m_campi; }
    QAction *strumento(const QString &nome) const;
    QLineEdit *campoChiave() const { return m_txtChiave; }
    QWidget *campoDescrizione() const { return m_txtDescrizione; }
    // The key as it is stored, from the key field's text.
    QString chiave() const;
    qint32 token();
    bool inStatoDati() const;

    // A further caller takes this (single-instance) window: its record is left as the user
    // chooses, then the new link starts it afresh with the caller's code.
    bool lasciaRecord() override;
    void applicaLink() override;

protected:
    // The area where the window lays out its fields.
    QWidget *contenuto() const { return m_contenuto; }

    // A control of the window by object name (nullptr, with a warning, when the form has none).
    QWidget *campo(const QString &nome) const;
    template<class T>
    T *campo(const QString &nome) const
    {
        return qobject_cast<T *>(campo(nome));
    }

    // Declarations, from the window's constructor.
    void dichiaraChiave(QLineEdit *campo, QLabel *etichetta);
    void dichiaraDescrizione(QWidget *campo, QLabel *etichetta);
    // A field that shows a column: text boxes, check boxes (0/1), lists (position), numeric
    // boxes, date fields, multi-line texts. Text boxes and editable lists get the column's
    // width as MaxLength.
    void lega(QWidget *campo, const QString &colonna, GestoreCampi::Filtro filtro = GestoreCampi::Filtro::Nessuno);
    void lega(const QString &nomeCampo,
              const QString &colonna,
              GestoreCampi::Filtro filtro = GestoreCampi::Filtro::Nessuno);
    // A field whose changes mark the record changed without showing a column by itself.
    void osserva(QWidget *campo);
    void suTasto(QWidget *campo, int tasto, std::function<void()> f);
    // A code field of another archive. Leaving it formats the code and, when the archive lacks
    // it, beeps and keeps the focus with the field's message (an empty code passes; an emptied
    // one empties its description and runs `svuota`); F4 runs the lookup, whose answer is
    // checked in the same way.
    void codice(QLineEdit *campo, CampoCodice c);
    // A code field only linked by F3 to its archive's window.
    void codiceCollegato(QLineEdit *campo,
                         const QString &finestra,
                         const QString &campoFocus,
                         const QString &campoChiave,
                         GestoreCampi::Filtro filtro = GestoreCampi::Filtro::Nessuno);
    CampoCodice codiceDi(QLineEdit *campo) const { return m_codici.value(campo); }
    // The descriptions of these codes from their tables (after a row is shown).
    void mostraDescrizioni(const QList<QLineEdit *> &campi);
    // A new record whose code another user saved meanwhile is never written over: the user is
    // offered the free code `libero` gives, which the key field takes; false when declined.
    bool prendiCodiceLibero(const std::function<QString()> &libero);
    // Labels whose captions the user renames with a click; the captions live in the settings
    // store under `chiave` followed by the label's index (from `primo`) and `dopo`, the form's
    // captions as defaults. A further call adds labels, or reads again those already given.
    void didascalieLibere(const QString &chiave,
                          const QList<QLabel *> &etichette,
                          const QString &dopo = {},
                          int primo = 0);
    // An empty required field: beep, the message with the warning icon (titled with the
    // caption, or `titolo`), and the focus to it; false when empty.
    bool richiesto(QLineEdit *campo, const QString &messaggio) const
    {
        return richiesto(campo, messaggio, didascalia());
    }
    static bool richiesto(QLineEdit *campo, const QString &messaggio, const QString &titolo);
    // The warning of an empty required field: beep, message, the field enabled and focused.
    static void avvisaRichiesto(QWidget *campo, const QString &messaggio, const QString &titolo);
    // The required fields, in the table's order: the first empty one is told as by richiesto;
    // false when one is empty.
    bool verificaRichiesti(const QList<CampoRichiesto> &regole, const QString &titolo = {}) const;
    // Enter stays in this field (multi-line notes): the window does not take it.
    void senzaAnteprimaTasti(QWidget *campo) { m_senzaAnteprima.insert(campo); }
    // Enter in this grid of rows runs `f` on its current row (what its double click does),
    // instead of saving the record: the keyboard's way to take a row back for a change.
    void invioSuGriglia(QAbstractItemView *griglia, std::function<void(int riga)> f);

    // Hooks.
    // The key typed, normalised (zero-padding): empty when it is no key.
    virtual QString formattaChiave(const QString &testo) const { return testo.trimmed(); }
    // Checks on the key before the data state; false keeps the focus in the key field.
    virtual bool verificaChiave(const QString &chiave) { return true; }
    // The same check without telling the user (the key field's validation tells).
    virtual bool chiaveAccettabile(const QString &chiave) const { return true; }
    // Whether the empty key may be left for the control the user goes to (a key field before
    // it); by default the empty key keeps the focus.
    virtual bool chiaveVuotaLasciataPer(QWidget *campo) const { return false; }
    virtual QString testoStatoChiave() const { return {}; }
    // After the window entered key entry (controls that stay usable there besides the key).
    virtual void dopoStatoChiave() {}
    virtual QString testoStatoDescrizione() const { return {}; }
    // After a stored row was shown (rules that depend on the values).
    virtual void dopoCaricamento(const QVariantMap &riga) {}
    // A key with no row: a new record.
    virtual void nuovoRecord() {}
    // Values that are not plain bound columns.
    virtual void leggiSpeciali(QVariantMap &valori) const {}
    virtual void mostraSpeciali(const QVariantMap &riga) {}
    // Checks before the delete question (rows that depend on this one); false stops it.
    virtual bool verificaCancellazione() { return true; }
    // Required checks; the default wants a key.
    virtual bool verificaObbligatori() { return !chiave().isEmpty(); }
    // The window's settings written back when it closes (the free-field captions).
    virtual void SaveControlli();
    // F3 in the key field: the window's own command through the dispatcher (a further
    // instance when no dispatcher runs).
    virtual void F3Chiave();
    // F4 in the key field (and a click on its caption): the lookup, then on to the description.
    virtual void F4Chiave();
    void comandoFinestra(const QString &comando) { m_comando = comando; }
    // The key's lookup: opens it on the field and calls `fatto` once the answer is in the field.
    void ricercaChiave(std::function<void(QLineEdit *campo, std::function<void()> fatto)> cerca)
    {
        m_cercaChiave = std::move(cerca);
    }

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    void caricaRecord();
    void entraStatoChiave();
    void mostraRiga(const QVariantMap &riga);
    QVariantMap valoriCampi() const;

    // Sets the text of the status band.
    void stato(const QString &testo);

private:
    struct Legame
    {
        QPointer<QWidget> campo;
        QString colonna;
    };

    void creaStrumenti();
    void primaApertura();
    void avviaChiave();
    void mostraSuggerimento(QWidget *ora);
    bool verificaCodice(QLineEdit *campo, const CampoCodice &c);
    void cercaCodice(QLineEdit *campo, const CampoCodice &c);
    bool tastoFinestra(QKeyEvent *e);
    void entrataChiave();
    void entrataDescrizione();
    bool validaChiave();
    void dopoStrumento(QWidget *attivo);
    void vaiA(const std::optional<QString> &chiave, bool indietro);
    void collegaVariazioni(QWidget *campo);

    QString m_nomeFinestra;
    QString m_didascalia;
    QString m_didascaliaPropria; // without a caller's caption in front
    std::unique_ptr<AnagraficaBase> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    QScrollArea *m_sfondo;
    QWidget *m_contenuto;
    QLineEdit *m_txtChiave = nullptr;
    QLabel *m_lblChiave = nullptr;
    QWidget *m_txtDescrizione = nullptr;
    QLabel *m_lblDescrizione = nullptr;
    QList<Legame> m_legami;
    QHash<QLineEdit *, CampoCodice> m_codici;
    QSet<QWidget *> m_senzaAnteprima;
    QHash<QWidget *, std::function<void(int)>> m_invioGriglie;
    QString m_comando;
    std::function<void(QLineEdit *, std::function<void()>)> m_cercaChiave;
    struct Libera
    {
        QPointer<QLabel> etichetta;
        QString chiave; // its setting
    };
    QList<Libera> m_libere;
    QHash<QWidget *, QHash<int, std::function<void()>>> m_tasti;
    bool m_variato = false;
    bool m_caricamento = false;
    bool m_aperta = false;
};
