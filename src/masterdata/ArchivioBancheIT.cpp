/*
 * Searches a read-only SQLite directory of banks and their branches, held in the tables banche and
 * sportelli. Each object owns one named Qt connection: apri sets it up, the searches fetch it by
 * name without opening it, and the destructor removes it. A search made before a successful apri
 * therefore finds no usable connection and ends in Errore, or in false for the yes/no checks. The
 * list searches clear their output first and return Vuoto to tell an empty directory from a search
 * without matches. stringaFinale joins a chosen bank and branch into one text.
 */
#include "masterdata/ArchivioBancheIT.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

QString testo(const QSqlQuery &q, int i)
{
    return q.value(i).isNull() ? QString() : q.value(i).toString();
}

bool iniziaCon(const QString &s, const QString &prefisso)
{
    return s.startsWith(prefisso, Qt::CaseInsensitive);
}

} // namespace

// Qt connections are shared by name across the program; the UUID keeps two directories from
// replacing each other's connection.
ArchivioBancheIT::ArchivioBancheIT()
    : m_connessione(QStringLiteral("bancheit-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

ArchivioBancheIT::~ArchivioBancheIT()
{
    if (QSqlDatabase::contains(m_connessione)) {
        // The handle is a temporary that is gone by the end of this line: removeDatabase needs a
        // connection that no handle or query still uses.
        QSqlDatabase::database(m_connessione, false).close();
        QSqlDatabase::removeDatabase(m_connessione);
    }
}

bool ArchivioBancheIT::apri(const QString &percorso)
{
    // A missing file would be created empty by SQLite: it is no directory.
    if (!QFileInfo(percorso).isFile())
        return false;
    QSqlDatabase db = QSqlDatabase::contains(m_connessione)
                          ? QSqlDatabase::database(m_connessione, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connessione);
    // File name and options take effect only on opening, so a connection left from an earlier apri
    // is closed first.
    db.close();
    db.setDatabaseName(percorso);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return false;
    QSqlQuery q(db);
    // Both tables must exist, but may be empty: the success of the query counts, not a row.
    return q.exec(QStringLiteral("SELECT 1 FROM banche LIMIT 1"))
           && q.exec(QStringLiteral("SELECT 1 FROM sportelli LIMIT 1"));
}

ArchivioBancheIT::Esito ArchivioBancheIT::banche(const QString &prefissoCodice,
                                                 const QString &prefissoNome,
                                                 bool perDescrizione,
                                                 const QString &citta,
                                                 QList<Banca> &out)
{
    out.clear();
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    const QString ordine = perDescrizione ? QStringLiteral("bnc_desc COLLATE NOCASE, bnc_abi")
                                          : QStringLiteral("bnc_abi COLLATE NOCASE");
    // The walk starts at the prefix of the order's own column.
    const QString inizio = perDescrizione ? prefissoNome : prefissoCodice;
    const QString colonna = perDescrizione ? QStringLiteral("bnc_desc") : QStringLiteral("bnc_abi");
    bool ok;
    if (inizio.isEmpty()) {
        ok = q.exec(QStringLiteral("SELECT bnc_abi, bnc_desc, bnc_cd FROM banche ORDER BY ") + ordine);
    } else {
        ok = q.prepare(
            QStringLiteral("SELECT bnc_abi, bnc_desc, bnc_cd FROM banche WHERE %1 >= ? COLLATE NOCASE ORDER BY ")
                .arg(colonna)
            + ordine);
        q.addBindValue(inizio);
        ok = ok && q.exec();
    }
    if (!ok)
        return Esito::Errore;
    bool righe = false;
    while (q.next()) {
        righe = true;
        const Banca b{testo(q, 0), testo(q, 1), testo(q, 2)};
        // In description order the codes are scattered, so a row with another code is skipped and
        // the walk goes on.
        if (!prefissoCodice.isEmpty() && !iniziaCon(b.abi, prefissoCodice))
            continue;
        // In description order the names sharing a prefix stand together from the starting point:
        // with "CASSA", the walk ends at "CREDITO".
        if (!prefissoNome.isEmpty() && !iniziaCon(b.descrizione, prefissoNome))
            break;
        // This runs one more query per bank, so it comes after the cheaper prefix tests.
        if (!citta.trimmed().isEmpty() && !haSportelloIn(b.abi, citta))
            continue;
        out << b;
    }
    // With a starting prefix, no rows may just mean that nothing sorts after it, so the result
    // stays Ok with an empty list.
    if (!righe && inizio.isEmpty())
        return Esito::Vuoto;
    return Esito::Ok;
}

ArchivioBancheIT::Esito ArchivioBancheIT::sportelli(const QString &abi,
                                                    bool perCitta,
                                                    const QString &citta,
                                                    QList<Sportello> &out)
{
    out.clear();
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    // Probes the whole table first: without branches at all the answer is Vuoto, while a bank that
    // has none gives Ok and an empty list.
    if (!q.exec(QStringLiteral("SELECT 1 FROM sportelli LIMIT 1")))
        return Esito::Errore;
    if (!q.next())
        return Esito::Vuoto;
    q.prepare(
        QStringLiteral("SELECT sp_cab, sp_cd, sp_agenzia, sp_citta, sp_indirizzo, sp_cap, sp_provincia FROM sportelli "
                       "WHERE sp_abi = ? ORDER BY ")
        + (perCitta ? QStringLiteral("sp_citta COLLATE NOCASE, sp_cab") : QStringLiteral("sp_cab")));
    q.addBindValue(abi.trimmed());
    if (!q.exec())
        return Esito::Errore;
    const QString filtro = citta.trimmed().toUpper();
    while (q.next()) {
        const Sportello s{testo(q, 0), testo(q, 1), testo(q, 2), testo(q, 3), testo(q, 4), testo(q, 5), testo(q, 6)};
        // The city counts only in city order, and must match in full apart from case and outer
        // spaces; otherwise it is ignored.
        if (perCitta && !filtro.isEmpty() && s.citta.trimmed().toUpper() != filtro)
            continue;
        out << s;
    }
    return Esito::Ok;
}

bool ArchivioBancheIT::haSportelloIn(const QString &abi, const QString &citta)
{
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("SELECT 1 FROM sportelli WHERE sp_abi = ? AND TRIM(sp_citta) = ? COLLATE NOCASE LIMIT 1"));
    q.addBindValue(abi.trimmed());
    q.addBindValue(citta.trimmed());
    // A failed query counts as no branch, so banche leaves that bank out without reporting an
    // error.
    return q.exec() && q.next();
}

bool ArchivioBancheIT::esisteCitta(const QString &citta)
{
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("SELECT 1 FROM sportelli WHERE TRIM(sp_citta) = ? COLLATE NOCASE LIMIT 1"));
    q.addBindValue(citta.trimmed());
    return q.exec() && q.next();
}

ArchivioBancheIT::Esito ArchivioBancheIT::citta(const QString &prefisso, QStringList &out)
{
    out.clear();
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT 1 FROM sportelli LIMIT 1")))
        return Esito::Errore;
    if (!q.next())
        return Esito::Vuoto;
    const QString p = prefisso.trimmed();
    // COALESCE compares a NULL city as empty text; a bare NULL would never satisfy the condition.
    q.prepare(QStringLiteral("SELECT sp_citta FROM sportelli WHERE COALESCE(sp_citta, '') >= ? COLLATE NOCASE "
                             "ORDER BY sp_citta COLLATE NOCASE"));
    q.addBindValue(p);
    if (!q.exec())
        return Esito::Errore;
    while (q.next()) {
        const QString c = testo(q, 0);
        if (!p.isEmpty() && c.trimmed().left(p.size()).toUpper() != p.toUpper())
            break;
        // The order puts repeated cities next to each other, so comparing with the last one is
        // enough. The comparison minds case: "ROMA" followed by "Roma" gives two entries.
        if (out.isEmpty() || out.last() != c)
            out << c;
    }
    return Esito::Ok;
}

QString ArchivioBancheIT::stringaFinale(const Banca &b, const Sportello &s)
{
    // For example "012345/067890 BANCA X/AG 1- VIA A-ROMA 00100 (RM)", where 5 and 0 are the two
    // cd values. Empty fields leave their separators in place.
    return b.abi + b.cd + QLatin1Char('/') + s.cab + s.cd + QLatin1Char(' ') + b.descrizione + QLatin1Char('/')
           + s.agenzia + QStringLiteral("- ") + s.indirizzo + QLatin1Char('-') + s.citta + QLatin1Char(' ') + s.cap
           + QStringLiteral(" (") + s.provincia + QLatin1Char(')');
}
