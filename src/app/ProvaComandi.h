#pragma once

#include "core/Avvisi.h"

#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class frmCorvella;
class QWidget;

// The program's own walk over its commands, for the smoke test of the built program: with
// CORVELLA_PROVA_COMANDI naming an output file, the start-up's modal windows are answered as
// a user would (the first company, the login of CORVELLA_PROVA_UTENTE, default "Supervisore",
// with the password in CORVELLA_PROVA_PASSWORD), then every command that names a window runs
// through the dispatcher and each window it opened is closed again with Esc, as a user would;
// a window or an MDI frame still up after it is a finding. The dialogs that windows open for
// values are then opened by name and closed with Esc the same way. Messages are written to the
// file instead of being shown, one line per finding, after AZIENDA <tab> company <tab> engine:
//   APERTA / NONAPERTA / NONREGISTRATA / DISATTIVATA <tab> command <tab> window
//   NONCHIUSA <tab> command <tab> window (Esc left it, or its frame, on screen)
//   ASPETTO <tab> command <tab> window <tab> what looks wrong (a scroll bar although the window
//   has room to grow, a window of its own not centred over the main window)
//   SENZATASTO <tab> command <tab> window <tab> name <tab> caption (a tool or dialog button no
//   key gives)
//   DALLAGRIGLIA / TASTOPERSO <tab> command <tab> window <tab> grid and key (a window with a grid
//   is closed by its exit tool's key given from the grid; TASTOPERSO: the key left it open)
//   NOMEINTERNO / LETTERADOPPIA / LETTERAMENU / SUGGERIMENTO / FUORISCHERMO / FUOCOASSENTE <tab>
//   command <tab> window <tab> what (a caption holding a control's name, one Alt letter for two
//   controls, an Alt letter that opened the main menu instead of reaching the window's control,
//   a tool whose tip does not name its key, a window that does not fit 1366x768, the focus
//   nowhere in a window just opened)
//   MESSAGGIO <tab> command <tab> text, INATTESA <tab> window, FINE
// With CORVELLA_PROVA_FINESTRA_DIFETTOSA set, a window made with those faults is checked instead
// of the walk (the check of the checks).
// With CORVELLA_PROVA_SOLO_AVVIO also set (the start-up bench), the walk is left out: at "Pronto"
// the program writes PRONTO <tab> steady clock in ns <tab> ns of the password check <tab> ns
// from main() and ends; the start-up's windows are answered within a millisecond.
class ProvaComandi final : public Avvisi
{
public:
    explicit ProvaComandi(const QString &fileUscita);
    ~ProvaComandi() override;

    static bool richiesta();
    static bool soloAvvio();
    bool aperta() const { return m_uscita.isOpen(); }
    // After a successful start-up (`nsDaMain` after main() began): runs the walk from the event
    // loop, then quits.
    void avvia(frmCorvella *principale, qint64 nsDaMain);

    void messaggio(const QString &testo, const QString &titolo, Icona icona) override;
    Risposta domanda(
        const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita) override;
    void beep() override {}
    void cursoreAttesa(bool) override {}

private:
    void scrivi(const QStringList &campi);
    void rispondiModale();
    void rispondiAvvio(QWidget *m);
    void giro();
    void giroDialoghi();
    void finestraDifettosa();
    void controllaAspetto(QWidget *w);

    QFile m_uscita;
    QTimer m_modali;
    QPointer<frmCorvella> m_principale;
    QPointer<QWidget> m_risposta;
    int m_attese = 0;
    QString m_comando;
    QString m_bersaglio;
    QStringList m_modaliViste;
    bool m_inGiro = false;
    int m_messaggiAttesi = 0;
};
