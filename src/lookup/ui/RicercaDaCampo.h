#pragma once

#include <QString>

#include <functional>

class GestoreCampi;
class QLineEdit;
class QWidget;
class clsRicerca;

// The program's one lookup object, created on first use and kept while the program runs.
Q_DECL_EXPORT clsRicerca &OggettoRicerca();

using FunzioneRicerca = std::function<QString(clsRicerca &, const QString &)>;

// A code field's F4: raises the session's lookup-running flag (field validations return at
// once while the window is open), runs the lookup on the field's text, writes the answer into
// the field unchanged ("" when nothing was chosen), lowers the flag, then runs the field's own
// validation.
Q_DECL_EXPORT void ApriRicercaDaCampo(QLineEdit *campo,
                                      const FunzioneRicerca &ricerca,
                                      const std::function<void()> &convalida);
// A code typed with letters in a field that has a lookup for them: the lookup runs on them and
// its answer takes their place, then the field's window takes back the focus and `convalida`
// runs. False when there is no lookup or the field holds digits only.
Q_DECL_EXPORT bool ApriRicercaSeNonCifre(QLineEdit *campo,
                                         const FunzioneRicerca &ricerca,
                                         const std::function<void()> &convalida = {});
// The same as a code field of a master window takes its lookup: `ricerca` gets the field's
// text and answers the code.
Q_DECL_EXPORT std::function<void(QLineEdit *, std::function<void()>)> RicercaCodice(
    std::function<QString(const QString &)> ricerca);
// Wires F4 (no Shift) of the field to ApriRicercaDaCampo.
Q_DECL_EXPORT void CollegaF4(QLineEdit *campo, const FunzioneRicerca &ricerca, const std::function<void()> &convalida);
// The same for a field of a window's field manager: the manager's validation of the field
// runs after the answer is written.
Q_DECL_EXPORT void CollegaF4(GestoreCampi &campi, QLineEdit *campo, const FunzioneRicerca &ricerca);
// A click on the field's caption opens its lookup as F4 does (nothing while the field is off).
Q_DECL_EXPORT void CollegaEtichettaF4(QWidget *etichetta, QLineEdit *campo);
