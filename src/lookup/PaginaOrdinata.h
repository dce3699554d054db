#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class DialettoSql;
class IstruzioneRicerca;
struct IndiceTrigrammi;

// A contains-search narrowed by a trigram index whose matches come in the order of the column
// the statement is sorted by (its own ordering, ascending, ties by the key, not grouped in
// HAVING): the matches up to the n-th come before all others, so when the statement kept to
// them fills the page, it is the page.
// SQLite: the bound is a row number of the index (rounded up to the end of its block).
// PostgreSQL (perChiavi): the statement is kept to the rows of the places read from the
// pattern's trigrams up to the end of the n-th candidate's block (an array of places).
struct PaginaOrdinata
{
    const IndiceTrigrammi *indice = nullptr;
    bool perChiavi = false;
    QString sqlPosto; // SQLite: the row number of the n-th match (values: modello, n from 0)
    QVariant modello;
    QString sqlLimitata;     // the page statement kept to matches up to a bound
    QVariantList valori;     // its values without the bound, LIMIT and OFFSET
    int posizioneLimite = 0; // where the bound goes among them

    QVariantList valoriLimitati(const QVariantList &limite) const
    {
        QVariantList v = valori;
        for (qsizetype k = 0; k < limite.size(); ++k)
            v.insert(posizioneLimite + k, limite.at(k));
        return v;
    }
    QVariantList valoriLimitati(qint64 limite) const { return valoriLimitati(QVariantList{limite}); }
};

std::optional<PaginaOrdinata> paginaOrdinata(const IstruzioneRicerca &istr,
                                             const QString &ordinamento,
                                             const DialettoSql &dialetto);
