#pragma once

#include <QString>

#include <functional>

// Files the print engine leaves behind: its folders under the program folder, automatic PDF
// names, PDF compaction, zip attachments, signed-file unwrapping and opening a file with the
// system's program for it.
namespace FileStampa {

QString cartellaStampe();       // P/Stampe
QString cartellaDocumentiPdf(); // P/Documenti PDF
QString cartellaTemp();         // P/TEMP, the compaction's work folder

// UTC yyMMddhhmmsszzz followed by a random number 001-999: eighteen digits.
QString timbroSistema();
// P/Documenti PDF/DOC_<stamp>.PDF; the folder is not created here.
QString nomePdfAutomatico();

// Rewrites the PDF compacted (qpdf) through a copy in P/TEMP; on any failure the file stays
// exactly as it was.
bool compattaPdf(const QString &percorso);
// A PDF the program can hand on: present, complete and readable as PDF.
bool pdfCompleto(const QString &percorso);
// Packs one file into a new zip archive under its bare name.
bool comprimiFileZip(const QString &file, const QString &zip);
// Extracts the content of a signed ".p7m" envelope (DER or Base64) into destinazione.
bool estraiFileFirmato(const QString &origine, const QString &destinazione);

enum class EsitoApertura { Aperto, NessunProgramma, Errore };
// Opens a file or folder with the system's program for it.
EsitoApertura apriFile(const QString &percorso);
// Tests and headless runs replace the opener; nullptr puts the system's one back.
void impostaApritore(std::function<EsitoApertura(const QString &)> apritore);

} // namespace FileStampa
