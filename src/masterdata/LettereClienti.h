#pragma once

#include "masterdata/StampaClienti.h"

#include <QString>
#include <QStringList>

class DatabaseAzienda;
class QObject;
class clsVelograf;

// Circular letters and privacy requests to the selected customers or suppliers: one page per
// party, in code order, drawn from a parametric layout of the letters' kind.
namespace LettereClienti {

enum class Lettera { Circolare, Privacy };

// A company without layouts receives every standard layout of the template, one without
// "PRIVACY" that one; each copy is one transaction. False when a copy failed.
bool TrasferisciStampeStandard(DatabaseAzienda &db, DatabaseAzienda &modello);

// The parties a letter goes to: every limit bound, in code order; without `ristampa` a privacy
// request leaves out the parties already asked.
IstruzioneReport istruzione(Lettera lettera, const StampaClienti::Selezione &s, bool ristampa);

// Prints the letters through `stampa` (a new print object when null). A privacy request marks,
// in one transaction once the document has been delivered, exactly the parties it printed.
// False when nothing was printed (the user has been told why, or cancelled).
bool stampa(DatabaseAzienda &db,
            Lettera lettera,
            const QString &nomeStampa,
            const StampaClienti::Selezione &s,
            bool ristampa,
            const QString &titolo,
            QObject *finestra,
            clsVelograf *stampa = nullptr);

} // namespace LettereClienti
