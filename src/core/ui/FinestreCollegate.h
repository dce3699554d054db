#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

// A master window opened with F3 from a code field of another window is linked to it: the
// caller is disabled, the master shows mnuRitorno and a caption that starts with the caller's,
// and Ritorno writes the chosen code back into the calling field. The link is kept in eight
// Qt properties on the master window, named as the protocol names them.
namespace Link {
constexpr const char *FORMPADRE = "LINK_FORMPADRE";
constexpr const char *CONTROLPADRE = "LINK_CONTROLPADRE";
constexpr const char *CONTROLFOCUSED = "LINK_CONTROLFOCUSED";
constexpr const char *FIRSTSHOW = "LINK_FIRSTSHOW";
constexpr const char *CONTROLKEY1 = "LINK_CONTROLKEY1";
constexpr const char *TEXTKEY1 = "LINK_TEXTKEY1";
constexpr const char *CONTROLKEY2 = "LINK_CONTROLKEY2";
constexpr const char *TEXTKEY2 = "LINK_TEXTKEY2";

QWidget *formPadre(const QWidget *master);
QWidget *controllo(const QWidget *master, const char *proprieta);
bool attivo(const QWidget *master);
// The text of any field kind (the "text" property of line edits and the program's controls).
QString testo(const QWidget *campo);
void impostaTesto(QWidget *campo, const QString &testo);
} // namespace Link

// A master window that a further caller can take while it is open (the masters with a single
// instance): it first leaves its record as the user chooses (false: the user stays on it), then
// starts afresh under the new link (caption, Ritorno, the caller's code in its key field).
class FinestraCollegabile
{
public:
    virtual ~FinestraCollegabile() = default;
    virtual bool lasciaRecord() = 0;
    virtual void applicaLink() = 0;
};

// Whether callers take a new instance of the master each time (customers and suppliers, agents,
// public-administration contracts); every other master is taken in its single instance.
bool IstanzaNuovaPerCollegamento(const QString &nomeFinestra);

void ImpostaLinkForm(QWidget *master,
                     QWidget *padre,
                     QWidget *campoPadre,
                     QWidget *controlloFocus,
                     QWidget *chiave1,
                     const QString &testoChiave1,
                     QWidget *chiave2 = nullptr,
                     const QString &testoChiave2 = {});
void ImpostaFormLink(QWidget *master);
void RipristinaFocusLink(QWidget *master);
void RestituisciValoreLink(QWidget *master, QWidget *campoChiave);
void AbilitaFormPadre(QWidget *master);
QString TestoDopoFreccia(const QString &testo);

// The calling field's side of F3: takes the master window by its registered name (the open
// instance, brought to the front, for a single-instance master; else a new one), links it
// (focus field and key field named as in the master), and shows it beside the caller (in the
// caller's MDI area when it has one). A caller never takes itself or a window it was opened
// from: it gets a new instance. `proprieta` are set on a new master before it is linked (the
// kind of a window that serves several, {{"TipoForm", "F"}}); with them no open instance is
// taken. Returns the master, or nullptr when no such window exists.
QWidget *ApriFinestraCollegata(const QString &nomeFinestra,
                               QWidget *padre,
                               QWidget *campoPadre,
                               const QString &nomeControlloFocus,
                               const QString &nomeChiave,
                               const QVariantMap &proprieta = {});
// Shows a window as a child of the MDI area that holds `vicino` (a top-level window when none).
void MostraFinestraMDI(QWidget *finestra, QWidget *vicino);
// Brings an open window (an MDI child or a top-level window) to the front and activates it.
void PortaInPrimoPiano(QWidget *finestra);
