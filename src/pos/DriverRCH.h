#pragma once

#include "pos/ImpostazioniCassa.h"
#include "pos/ScontrinoCassa.h"

#include <QString>
#include <QStringList>

// The RCH register: the whole receipt written as a command file into the exchange folder, then
// the register's program started, not waited for.

// The records of the file, in order (the department warning of a sale row shown as it is made).
QStringList RigheFileRCH(const ImpostazioniRCH &s, const ParametriVenditaBanco &p, const ScontrinoCassa &scontrino);

// The file written whole (under a temporary name, then renamed, so the program never reads half
// a receipt) and the program of "/RCH/Exe" started detached, without a shell; no program named:
// nothing started. A folder that cannot be written: the warning, not registered. A program that
// cannot be started: the warning and the question whether to save the sale.
EsitoRegistratore InviaScontrinoRCH(const ImpostazioniRCH &s,
                                    const ParametriVenditaBanco &p,
                                    const ScontrinoCassa &scontrino);
