#pragma once

#include "controls/AnagraficaBase.h"

// Reusable text blocks [Note aggiuntive] under a short code, which documents and contracts
// pull into their texts.
class NoteAggiuntive : public AnagraficaBase
{
public:
    explicit NoteAggiuntive(DatabaseAzienda &db);

    // Trimmed and upper case.
    static QString formattaCodice(const QString &testo) { return testo.trimmed().toUpper(); }
};
