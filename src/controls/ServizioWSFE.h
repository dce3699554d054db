#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The public-administration index query behind the recipient-code button: the maker's query
// tool (Tramelo) writes the office's data as a JSON object into an answer file.
namespace ServizioWSFE {

// Setting "AUTH_ID WSFE": the authorisation id for the index's web services.
QString authId();
[[nodiscard]] bool impostaAuthId(const QString &id);
// Setting "Comando Tramelo SDI"; empty means the tool's installed path.
QString comandoTramelo();
// "Temp/ResultQueryWsPA.txt" under the program folder.
QString fileRisposta();
// The tool's program and arguments: the command (split as a command line), the answer file,
// "WS06", the id and the unique code, each its own argument whatever it holds.
QStringList rigaDiComando(const QString &comando, const QString &file, const QString &authId, const QString &codice);
// A recipient code the tool is asked about: 6 or 7 letters and digits.
bool codiceValido(const QString &codice);

// The fields the answer fills, in the order they are written.
struct Risposta
{
    QString ragioneSociale, provincia, localita, cap, indirizzo, telefono, fax, email, contatto, codiceFiscale;
};
enum class Esito { Letto, Vuoto, NonValido };
// The answer file's content (UTF-8, or Latin-1 when not valid UTF-8; accented letters kept),
// each member upper-cased and trimmed (a missing member gives the empty text); Vuoto for an empty answer or a bare line end,
// NonValido (with the reason) when it is no JSON object.
Esito leggiRisposta(const QByteArray &contenuto, Risposta &r, QString &errore);

} // namespace ServizioWSFE
