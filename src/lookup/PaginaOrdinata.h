#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class DialettoSql;
class IstruzioneRicerca;

// A contains-search narrowed by a trigram index whose row numbers follow the column the
// statement is sorted by (its own ordering, ascending, not grouped in HAVING; SQLite): the
// rows of the blocks that hold its first matches come before all others.
struct PaginaOrdinata
{
    QString sqlPosto; // the row number of the n-th match (values: modello, n from 0)
    QVariant modello;
    QString sqlLimitata; // the page statement kept to row numbers under a bound
    QVariantList valori; // its values without the bound, LIMIT and OFFSET
    int posizioneLimite = 0; // where the bound goes among them

    QVariantList valoriLimitati(qint64 limite) const
    {
        QVariantList v = valori;
        v.insert(posizioneLimite, limite);
        return v;
    }
};

std::optional<PaginaOrdinata> paginaOrdinata(const IstruzioneRicerca &istr,
                                             const QString &ordinamento,
                                             const DialettoSql &dialetto);
