#pragma once

#include <QString>

// The counterpart account fields of items, parties and the company parameters: the company keeps
// its accounts in the accounting program's chart ("ArchivioContropartite" 1) or in the
// counterpart table, and both keys follow that choice.

// F4: the chart's or the counterparts' lookup on the typed text; the chosen code.
Q_DECL_EXPORT QString CercaConto(const QString &testo);
// F3: the counterparts' window; the chart belongs to the accounting program, so the user is
// told to code the accounts there (title `titolo`).
Q_DECL_EXPORT void ApriArchivioConti(const QString &titolo);
