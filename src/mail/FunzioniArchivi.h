#pragma once

#include <QString>

// One call each for the archive and PDF work of the print engine and the mail.

// Packs the file (a name or a wildcard pattern) into the archive under its bare name.
[[nodiscard]] bool ComprimiFileZip(const QString &file, const QString &archivio);
// Extracts every entry into the folder; false, extracting nothing, when the folder is empty.
[[nodiscard]] bool EstraiFileZip(const QString &archivio, const QString &cartella);
// Rewrites the PDF compressed, through a working copy in Temp of the program folder; on a
// failure the file stays as it was.
[[nodiscard]] bool ComprimiPDF(const QString &percorso);
