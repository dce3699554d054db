/*
 * Builds the SQL conditions and the rounding expression as plain text for callers to splice into
 * their own statements; nothing here touches the database. DaPresentare is put together from the
 * two simpler conditions.
 */
#include "rules/CondizioniScadenziario.h"

namespace CondizioniScadenziario {

namespace {

QString colonna(const QString &alias, const char *nome)
{
    return (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QLatin1Char('"') + QString::fromUtf8(nome)
           + QLatin1Char('"');
}

} // namespace

QString NonAssorbita(const QString &alias)
{
    return QStringLiteral("COALESCE(%1, 0) <> 2").arg(colonna(alias, "Flag Unificata"));
}

// The caller's alias is needed: inside the subquery a bare "Numero Progressivo" would resolve to
// sostituta's own column.
QString NonSostituitaDaInsoluto(const QString &alias)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM \"Scadenziario\" sostituta WHERE sostituta.\"Numero effetto "
                          "insoluto\" = %1 AND sostituta.\"Insoluto\" <> 0)")
        .arg(colonna(alias, "Numero Progressivo"));
}

QString DaPresentare(const QString &alias)
{
    return QStringLiteral("%1 > 0 AND %1 > COALESCE(%2, 0) AND %3 AND %4 IN ('C', 'CL') AND %5 = 0 AND %6 = 0 AND %7")
        .arg(colonna(alias, "Importo Scadenza"),
             colonna(alias, "Importo Pagato"),
             NonAssorbita(alias),
             colonna(alias, "tipo"),
             colonna(alias, "Distinta"),
             colonna(alias, "Sospeso"),
             NonSostituitaDaInsoluto(alias));
}

// With 2 decimals the step is 100: 12350 becomes (12350 + 50) / 100 = 124, then 12400. Negative
// amounts are negated before dividing, so -12350 gives -12400. Four decimals return the expression
// untouched.
QString ImportoArrotondato(const QString &decimillesimi, int decimali)
{
    qint64 passo = 1;
    for (int i = qBound(0, decimali, 4); i < 4; ++i)
        passo *= 10;
    if (passo == 1)
        return decimillesimi;
    const QString x = QLatin1Char('(') + decimillesimi + QLatin1Char(')');
    return QStringLiteral("((CASE WHEN %1 >= 0 THEN (%1 + %2) / %3 ELSE -((%2 - %1) / %3) END) * %3)")
        .arg(x, QString::number(passo / 2), QString::number(passo));
}

} // namespace CondizioniScadenziario
