#include "core/db/RiscritturaPostgres.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Schema.h"

namespace {

QString colonna(const QString &alias, const QString &nome)
{
    return alias + QStringLiteral(".\"") + nome + QLatin1Char('"');
}

// Whether the work row w and the table row d hold the same value in the column: texts by their
// characters (the columns compare without case), numbers by their bits (0 and -0 differ).
QString uguale(const Colonna &c)
{
    const QString w = colonna(QStringLiteral("w"), c.nome), d = colonna(QStringLiteral("d"), c.nome);
    if (c.testuale())
        return QStringLiteral("CAST(%1 AS text) IS NOT DISTINCT FROM CAST(%2 AS text)").arg(w, d);
    if (c.tipo == TipoColonna::Singolo || c.tipo == TipoColonna::Doppio)
        return QStringLiteral("float8send(CAST(%1 AS float8)) IS NOT DISTINCT FROM float8send(CAST(%2 AS float8))")
            .arg(w, d);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(w, d);
}

} // namespace

RiscritturaPostgres::RiscritturaPostgres(DatabaseAzienda &db,
                                         const QString &tabella,
                                         const QStringList &colonne,
                                         const QString &postazione)
    : m_db(db)
    , m_tabella(tabella)
    , m_postazione(postazione)
    , m_colonne(colonne)
{
    bool presenti = false;
    {
        IstruzionePostgres q(db, QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"ClientName\" = ? LIMIT 1").arg(tabella));
        q.bindTesto(0, postazione);
        presenti = q.passo();
        while (q.passo()) {
        }
        m_fallita = q.fallita();
    }
    // Rows are kept only where every column is compared, by a key the table declares.
    const Tabella *t = Schema::programma().tabella(tabella);
    const Indice *pk = t ? t->chiavePrimaria() : nullptr;
    bool confrontabili = pk && colonne.size() == t->colonne.size();
    if (confrontabili) {
        for (const auto &c : t->colonne) {
            if (!colonne.contains(c.nome, Qt::CaseInsensitive)) {
                confrontabili = false;
                break;
            }
            m_uguali << uguale(c);
        }
        m_chiavi = pk->colonne;
        for (const auto &k : std::as_const(m_chiavi)) {
            const Colonna *c = t->colonna(k);
            m_chiaviTesto << (c && c->testuale());
        }
    }
    if (!m_fallita && presenti && !confrontabili) {
        IstruzionePostgres d(db, QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(tabella));
        d.bindTesto(0, postazione);
        m_fallita = !d.esegui();
        presenti = false;
    }
    if (!m_fallita && presenti) {
        m_lavoro = CopiaPostgres::tabellaDiLavoro(db, tabella, colonne);
        m_fallita = m_lavoro.isEmpty();
    }
    // After a failure the copy goes nowhere and chiudi() gives false.
    m_copia = std::make_unique<CopiaPostgres>(db,
                                              m_fallita            ? QStringLiteral("corvella_lavoro_assente")
                                              : m_lavoro.isEmpty() ? tabella
                                                                   : m_lavoro,
                                              colonne);
}

RiscritturaPostgres::~RiscritturaPostgres() = default;

bool RiscritturaPostgres::chiudi()
{
    if (m_fallita || !m_copia->chiudi())
        return false;
    if (m_lavoro.isEmpty())
        return true;
    // Both sides are matched through hash tables: with the default working memory the server
    // sorts them on their case-blind keys instead, or spills the tables to disk. Put back after.
    QString memoria;
    {
        IstruzionePostgres q(m_db,
                             QStringLiteral("SELECT current_setting('work_mem'), set_config('work_mem', ?, true)"));
        q.bindTesto(0, QStringLiteral("64MB"));
        if (!q.passo())
            return false;
        memoria = q.testo(0);
        while (q.passo()) {
        }
    }
    QStringList chiave;
    for (const auto &k : m_chiavi)
        chiave << colonna(QStringLiteral("w"), k) + QStringLiteral(" = ") + colonna(QStringLiteral("d"), k);
    const QString stessaChiave = chiave.join(QStringLiteral(" AND "));
    // A row is kept only with every text the same character for character, its key's too: the
    // key's texts are matched as plain text, which the server hashes as they are, where a
    // case-blind one is folded at every row on both sides (the same rows match).
    QStringList chiaveEsatta;
    for (qsizetype i = 0; i < m_chiavi.size(); ++i) {
        const QString w = colonna(QStringLiteral("w"), m_chiavi.at(i)),
                      d = colonna(QStringLiteral("d"), m_chiavi.at(i));
        chiaveEsatta << (m_chiaviTesto.value(i) ? QStringLiteral("CAST(%1 AS text) = CAST(%2 AS text)").arg(w, d)
                                                : QStringLiteral("%1 = %2").arg(w, d));
    }
    IstruzionePostgres via(m_db,
                           QStringLiteral("DELETE FROM \"%1\" AS d WHERE d.\"ClientName\" = ? AND NOT EXISTS (SELECT 1 "
                                          "FROM %2 AS w WHERE %3 AND %4)")
                               .arg(m_tabella,
                                    m_lavoro,
                                    chiaveEsatta.join(QStringLiteral(" AND ")),
                                    m_uguali.join(QStringLiteral(" AND "))));
    via.bindTesto(0, m_postazione);
    if (!via.esegui())
        return false;
    QStringList nomi;
    for (const auto &c : m_colonne)
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
    IstruzionePostgres nuove(m_db,
                             QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM %3 AS w WHERE NOT EXISTS (SELECT 1 "
                                            "FROM \"%1\" AS d WHERE d.\"ClientName\" = ? AND %4)")
                                 .arg(m_tabella, nomi.join(QStringLiteral(", ")), m_lavoro, stessaChiave));
    nuove.bindTesto(0, m_postazione);
    if (!nuove.esegui())
        return false;
    IstruzionePostgres com(m_db, QStringLiteral("SELECT set_config('work_mem', ?, true)"));
    com.bindTesto(0, memoria);
    if (!com.esegui())
        return false;
    IstruzionePostgres fine(m_db, QStringLiteral("DROP TABLE ") + m_lavoro);
    return fine.esegui();
}
