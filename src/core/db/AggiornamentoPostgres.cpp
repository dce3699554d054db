/*
 * Updates or deletes many PostgreSQL rows with one statement joined to a work table. The
 * constructor makes the table and opens the copy, the caller writes the rows through righe(), and
 * applica() closes the copy, runs the statement and drops the table.
 */
#include "core/db/AggiornamentoPostgres.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzionePostgres.h"

namespace {

QString nome(const QString &alias, const QString &colonna)
{
    return alias + QStringLiteral(".\"") + colonna + QLatin1Char('"');
}

} // namespace

AggiornamentoPostgres::AggiornamentoPostgres(DatabaseAzienda &db,
                                             const QString &tabella,
                                             const QStringList &chiavi,
                                             const QStringList &colonne,
                                             const QStringList &fisse)
    : m_db(db)
    , m_tabella(tabella)
    , m_chiavi(chiavi)
    , m_colonne(colonne)
    , m_fisse(fisse)
{
    // The same column order, assigned columns and then keys, serves the table and the copy, and
    // the caller's rows must follow it.
    m_lavoro = CopiaPostgres::tabellaDiLavoro(db, tabella, colonne + chiavi);
    // Without a work table the copy fails at once and applica() gives false.
    m_copia = std::make_unique<CopiaPostgres>(db,
                                              m_lavoro.isEmpty() ? QStringLiteral("corvella_lavoro_assente") : m_lavoro,
                                              colonne + chiavi);
}

AggiornamentoPostgres::~AggiornamentoPostgres() = default;

bool AggiornamentoPostgres::applica()
{
    if (m_lavoro.isEmpty() || !m_copia->chiudi())
        return false;
    if (m_copia->righe() == 0)
        return true;
    QStringList dove;
    // A NULL key matches nothing under "=", and each key should come once: with duplicates
    // PostgreSQL applies just one of the rows.
    for (const auto &k : m_chiavi)
        dove << nome(QStringLiteral("d"), k) + QStringLiteral(" = ") + nome(QStringLiteral("w"), k);
    QString sql;
    if (m_colonne.isEmpty()) {
        sql = QStringLiteral("DELETE FROM \"%1\" AS d USING %2 AS w WHERE %3")
                  .arg(m_tabella, m_lavoro, dove.join(QStringLiteral(" AND ")));
    } else {
        QStringList assegna;
        // The assigned column carries no alias, as PostgreSQL does not accept one on the left of
        // SET.
        for (const auto &c : m_colonne)
            assegna << QLatin1Char('"') + c + QStringLiteral("\" = ") + nome(QStringLiteral("w"), c);
        assegna << m_fisse;
        sql = QStringLiteral("UPDATE \"%1\" AS d SET %2 FROM %3 AS w WHERE %4")
                  .arg(m_tabella, assegna.join(QStringLiteral(", ")), m_lavoro, dove.join(QStringLiteral(" AND ")));
    }
    IstruzionePostgres q(m_db, sql);
    if (!q.esegui())
        return false;
    // Recorded before the drop, so the count stands even when the drop fails and the result is
    // false.
    m_interessate = q.righeInteressate();
    IstruzionePostgres via(m_db, QStringLiteral("DROP TABLE ") + m_lavoro);
    return via.esegui();
}
