#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

class DatabaseAzienda;

// The company logo printed on documents: a picture file in the company's archives folder
// (the program folder for a company on a server), and its printed size in [Tabella Azienda].
namespace LogoAzienda {

// The logo file of the active company, whether it exists or not.
QString PercorsoLogo();

struct Dimensioni
{
    QVariant x; // centimetres; Null when never set
    QVariant y;
    bool adatta = false;
};
Dimensioni leggiDimensioni(DatabaseAzienda &db);
// Writes the size into the first row (added when the table has none); errors are told.
[[nodiscard]] bool salvaDimensioni(DatabaseAzienda &db, double x, double y, bool adatta);

// A picture file; nullopt, with a message naming the file, when it cannot be read (a format
// the program does not know, such as a Windows metafile, or no picture at all).
std::optional<QImage> caricaImmagine(const QString &file, const QString &titolo);
// Writes the picture as PNG content under the logo's name, replacing the file in one step.
[[nodiscard]] bool salvaImmagine(const QImage &immagine, const QString &percorso, const QString &titolo);

} // namespace LogoAzienda

// The information window's values.
namespace InformazioniProgramma {

// The program's version: the application's when set, else the build's.
QString Versione();
// major.minor(2 digits).revision(4 digits) of the program's version: 1.05.0007.
QString Revisione(const QString &versione);
// The database engine and its version: "SQLite 3.40.1", "PostgreSQL 15.5".
QString VersioneMotore(DatabaseAzienda &db);
// The slogan rotated left by n characters (1 <= n <= length).
QString TestoScorrevole(const QString &testo, int n);

} // namespace InformazioniProgramma
