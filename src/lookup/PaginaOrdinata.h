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
// A page statement kept to a bound, and where the bound's values go among its own.
struct PaginaLimitata
{
    QString sqlLimitata;     // the page statement kept to a bound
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

struct PaginaOrdinata : PaginaLimitata
{
    const IndiceTrigrammi *indice = nullptr;
    bool perChiavi = false;
    QString sqlPosto; // SQLite: the row number of the n-th match (values: modello, n from 0)
    QVariant modello;
    int posizioneModello = 0; // where the pattern stands among the statement's own values
};

std::optional<PaginaOrdinata> paginaOrdinata(const IstruzioneRicerca &istr,
                                             const QString &ordinamento,
                                             const DialettoSql &dialetto);

// A contains-search sorted by a column that has an index of its own in that order (the column,
// then the key; or the key alone), where a row without a value in that column cannot match:
// the first rows along the index come before all others, so when the statement kept to them
// fills the page, it is the page. A common pattern fills it within a few rows; a rare one goes
// through the trigram index instead.
// PostgreSQL: kept to the first n rows the index gives in order (value: n).
// SQLite: kept to the rows up to the n-th one's column and key (values: those, from sqlLimite).
// The bound: the first rows along the index.
struct PaginaLungoIndice : PaginaLimitata
{
    const IndiceTrigrammi *indice = nullptr;
    QVariant modello;         // the pattern the trigram index is asked for
    QString sqlLimite;        // SQLite: the n-th row's column and key (value: n from 0)
    QString sqlIntera;        // the whole page statement (values: valori, LIMIT, OFFSET)
    int posizioneModello = 0; // where the trigram index's pattern stands among valori
};

std::optional<PaginaLungoIndice> paginaLungoIndice(const IstruzioneRicerca &istr,
                                                   const QString &ordinamento,
                                                   const DialettoSql &dialetto);
