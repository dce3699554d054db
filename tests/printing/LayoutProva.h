/*
 * Seeds the parametric print tables of a test database: one header row per layout, plus field and
 * graphic rows that refer to it through the same NomeStampa value. The writers hand their column
 * lists to inserisciRiga, and a small query helper reads results back as strings. Since the code
 * sits in an unnamed namespace, each source file that includes it gets its own copy.
 */
#pragma once

// Rows of the layout tables written straight into a test database.

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "support/Righe.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Twips per millimetre: 1440 twips to the inch divided by 25.4 gives 56.69, rounded here, so 10 mm
// becomes 567.
[[maybe_unused]] constexpr double TwipMm = 56.7;

using Valori = QList<std::pair<QString, QVariant>>;

inline void layout(DatabaseAzienda &db, const QString &nome, int tipo = 0, double origineX = 0, double origineY = 0)
{
    inserisciRiga(db,
                  QStringLiteral("Stampe parametriche elenco"),
                  {{QStringLiteral("NomeStampa"), nome},
                   {QStringLiteral("TipoStampa"), tipo},
                   {QStringLiteral("AltezzaPagina"), 27.9},
                   {QStringLiteral("LarghezzaPagina"), 21},
                   {QStringLiteral("OrigineX"), origineX},
                   {QStringLiteral("OrigineY"), origineY},
                   {QStringLiteral("RigheCorpo"), 43},
                   {QStringLiteral("InizioCorpo"), 80},
                   {QStringLiteral("incrementoCorpo"), 3}});
}

inline void campo(DatabaseAzienda &db, const QString &stampa, const QString &nome, double x, double y, Valori altro = {})
{
    // Prepending in reverse order leaves NomeStampa first and the caller's extra columns last. The
    // list is taken by value, so the caller's own stays unchanged.
    altro.prepend({QStringLiteral("Y"), y});
    altro.prepend({QStringLiteral("X"), x});
    altro.prepend({QStringLiteral("nomeCampo"), nome});
    altro.prepend({QStringLiteral("NomeStampa"), stampa});
    inserisciRiga(db, QStringLiteral("Stampe parametriche campi"), altro);
}

inline void grafica(DatabaseAzienda &db,
                    const QString &stampa,
                    const QString &tipo,
                    double x1,
                    double y1,
                    double x2,
                    double y2,
                    Valori altro = {})
{
    altro.prepend({QStringLiteral("Y2"), y2});
    altro.prepend({QStringLiteral("X2"), x2});
    altro.prepend({QStringLiteral("Y1"), y1});
    altro.prepend({QStringLiteral("X1"), x1});
    altro.prepend({QStringLiteral("TipoOggetto"), tipo});
    altro.prepend({QStringLiteral("NomeStampa"), stampa});
    inserisciRiga(db, QStringLiteral("Stampe parametriche grafica"), altro);
}

inline QStringList colonna(DatabaseAzienda &db, const QString &sql, const QVariantList &valori = {})
{
    Query q(db);
    QStringList out;
    // A failed query returns one marker element, so a test can tell it from a query that found no
    // rows, which gives an empty list.
    if (!q.esegui(sql, valori))
        return {QStringLiteral("<errore>")};
    while (q.next())
        out << q.valore(0).toString();
    return out;
}

} // namespace
