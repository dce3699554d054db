#pragma once

#include <QString>

// The SDI archive of a company: the folders the exchange client watches. Nothing here creates
// folders; names are appended to the base without a final separator.

// The base folder: the company archives folder, "SDI_FILES" and the company code; or, when the
// custom path is in use, that path with every "<azienda>" replaced by the company code.
QString BaseArchivioSDI(const QString &cartellaArchivi,
                        const QString &codiceAzienda,
                        bool usaPersonalizzato,
                        const QString &pathPersonalizzato);
// Outgoing: 1 files to sign, 2 files to send; any other index gives the base.
QString GetPathArchivioSDI(const QString &base, int indice);
// Incoming, by the import options' indices 1-5; empty for any other index.
QString GetPathArchivioSDIRicezione(const QString &base, int indice);
QString GetPathArchivioSDIImportati(const QString &base, int indice);
