#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

// A value of a JSON tree: objects keep their keys in the order read.
struct ValoreJSON
{
    enum class Tipo { Vuoto, Null, Booleano, Numero, Testo, Data, Mappa, Lista };

    Tipo tipo = Tipo::Vuoto;
    bool booleano = false;
    double numero = 0;
    QString testo;
    QDateTime data;
    std::vector<QPair<QString, ValoreJSON>> mappa;
    std::vector<ValoreJSON> lista;

    static ValoreJSON diTesto(const QString &t);
    static ValoreJSON diNumero(double n);
    static ValoreJSON diBooleano(bool b);
    static ValoreJSON nullo();
    // The member of that key (exact comparison), nullptr when absent or not an object.
    const ValoreJSON *valore(const QString &chiave) const;
};

// A lenient JSON reader (comments, single quotes, bare keys, missing and trailing commas,
// parentheses around the text) that never fails: problems are lines of one error text read
// afterwards, empty after a clean parse. The writer turns a tree, or a flat record text,
// back into JSON.
namespace ModJSON {

// An object or a list; nothing when the text does not start with "{" or "[".
std::optional<ValoreJSON> ParseJSON(const QString &testo);
QString GetErroriJSON();
bool AzzeraErroriJSON();
void ResetErroriJSON();

QString ToJSON(const ValoreJSON &v);
// "name~value~name~value|next record" into the record list with its count.
QString RecordsToJSON(const QString &record);
QString CodificaStringaJSON(const QString &testo);
QString EscapeStringaJSON(const QString &testo);

} // namespace ModJSON
