#pragma once

#include <QString>
#include <QStringList>

#include "core/db/ErroreDb.h"

// The one way engines and windows speak to the user: message boxes, questions, the beep and
// the hourglass. The program installs the QMessageBox implementation (AvvisiQt); tests install
// a scripted one that records every message and answers questions from a script.
class Avvisi
{
public:
    enum class Icona { Nessuna, Informazione, Avviso, Critico, Domanda };
    enum class Pulsanti { Ok, OkAnnulla, SiNo, SiNoAnnulla, RiprovaAnnulla };
    enum class Risposta { Ok, Annulla, Si, No, Riprova };

    virtual ~Avvisi() = default;

    virtual void messaggio(const QString &testo, const QString &titolo, Icona icona) = 0;
    virtual Risposta domanda(
        const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita)
        = 0;
    virtual void beep() = 0;
    // Hourglass on (true) or off (false); calls do not nest: one false ends any number of trues.
    virtual void cursoreAttesa(bool attivo) = 0;
    // Status-band text; empty means "Pronto".
    virtual void barraStato(const QString &testo) { (void) testo; }
};

// The installed implementation; a silent one (records nothing, answers the default) until
// the program or a test installs its own.
Avvisi &avvisi();
// Takes no ownership; pass nullptr to go back to the silent one.
void installaAvvisi(Avvisi *a);

// Shorthands for the common shapes of the program's messages.
void mostraAvviso(const QString &testo, const QString &titolo);       // warning icon
void mostraInformazione(const QString &testo, const QString &titolo); // information icon
void mostraErrore(const QString &testo, const QString &titolo);       // critical icon
// Beep, then "Errore non gestito. Codice: <n>" with the warning icon (the shared handler of
// the program's procedures); descrizione, when given, follows on a new line.
void erroreNonGestito(int numero, const QString &titolo, const QString &descrizione = {});
// A database failure: a value the program refused shows its own message; any other failure
// shows its number and what happened (disk full, damaged archive, the engine's reason).
void erroreNonGestito(const ErroreDb &errore, const QString &titolo);
bool chiediSiNo(const QString &testo, const QString &titolo, bool predefinitoSi = true);
