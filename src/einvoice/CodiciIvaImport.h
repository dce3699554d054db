#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// The internal VAT codes that the import of received e-invoices puts on its rows: the company's
// choices by rate and by nature, kept as settings, and the search of [Codici Iva] when no
// choice applies.
namespace CodiciIvaImport {

constexpr int NumeroAliquote = 4;
constexpr int NumeroCodici = 38;

// The nature of code box i (4 to 37: "N1" ... "N6.9", the reverse-charge ones without "R.C.");
// empty for the four rate slots.
QString natura(int indice);
// The setting of code box i and of rate slot i.
QString chiaveCodice(int indice);
QString chiaveAliquota(int indice);

struct Valori
{
    QStringList aliquote; // NumeroAliquote texts, as the boxes hold them
    QStringList codici;   // NumeroCodici texts
};
Valori leggi(DatabaseAzienda &db);

struct Verifica
{
    bool ok = true;
    int codice = -1; // the code box to put the focus on
    QString messaggio;
};
// The checks before saving, in order; the first failure is the answer.
Verifica verifica(DatabaseAzienda &db, const Valori &v);
// Rates with two decimals and a decimal comma, codes as they are; false when a write failed
// (reported by the settings store; the others are still written).
[[nodiscard]] bool scrivi(DatabaseAzienda &db, const Valori &v);

} // namespace CodiciIvaImport

// The code the settings choose for a rate and a nature; empty when none. A nature that is not
// one of the detailed N2.x, N3.x, N6.x is cut to two characters, in the caller's variable too.
QString GetCodiceIvaDaImpostazioni(DatabaseAzienda &db, double aliquota, QString &natura);
// The settings first, then the first VAT code of that rate (the nature adding its exemption
// flags), by code so the choice is always the same; empty when there is none.
QString GetCodiceIvaImport(DatabaseAzienda &db, double aliquota, QString &natura);
