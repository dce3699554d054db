/*
 * Reads and edits the rows of one code-and-description table, with the same SQL patterns serving
 * either of two tables. The choice made at construction decides the table name and both column
 * names, which are put into the statement text as quoted identifiers, while codes and descriptions
 * are passed as bound values. Saving and deleting each open a transaction and report true only
 * once its commit has succeeded.
 */
#include "receivables/TabelleContabili.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

TabelleContabili::TabelleContabili(DatabaseAzienda &db, Tabella tabella)
    : m_db(db)
    , m_tabella(tabella)
{}

QString TabelleContabili::tabella() const
{
    return m_tabella == Tabella::Causali ? QStringLiteral("Causali Contabili Collegamento")
                                         : QStringLiteral("Contropartite");
}

QString TabelleContabili::colonnaCodice() const
{
    return m_tabella == Tabella::Causali ? QStringLiteral("Codice") : QStringLiteral("Codice sottoconto");
}

QString TabelleContabili::colonnaDescrizione() const
{
    return m_tabella == Tabella::Causali ? QStringLiteral("descrizione") : QStringLiteral("Descrizione sottoconto");
}

std::optional<QList<TabelleContabili::Voce>> TabelleContabili::elenco()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\" ORDER BY \"%1\"")
                      .arg(colonnaCodice(), colonnaDescrizione(), tabella()),
                  {}))
        return std::nullopt;
    QList<Voce> v;
    while (q.next())
        v.append({q.testo(colonnaCodice()), q.testo(colonnaDescrizione())});
    return v;
}

std::optional<TabelleContabili::Voce> TabelleContabili::leggi(const QString &codice, bool *errore)
{
    Query q(m_db);
    const bool ok = q.esegui(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\" WHERE \"%1\" = ?")
                                 .arg(colonnaCodice(), colonnaDescrizione(), tabella()),
                             {codice.trimmed()});
    // Written on success too, so the caller's flag is reset. It is the only way to tell a failed
    // read from a code that isn't there, as both return nullopt.
    if (errore)
        *errore = !ok;
    if (!ok || !q.next())
        return std::nullopt;
    return Voce{q.testo(colonnaCodice()), q.testo(colonnaDescrizione())};
}

bool TabelleContabili::salva(const Voce &v)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    bool errore = false;
    // Looked up inside the transaction, so the choice between update and insert belongs to the
    // same unit as the write. A failed read must stop here, or it would pass for a new code and
    // lead to an insert.
    const bool esiste = leggi(v.codice, &errore).has_value();
    if (errore)
        return false;
    Query q(m_db);
    // The bound values follow the order of the question marks: description first for the update,
    // code first for the insert.
    const bool ok = esiste ? q.esegui(QStringLiteral("UPDATE \"%3\" SET \"%2\" = ? WHERE \"%1\" = ?")
                                          .arg(colonnaCodice(), colonnaDescrizione(), tabella()),
                                      {v.descrizione, v.codice.trimmed()})
                           : q.esegui(QStringLiteral("INSERT INTO \"%3\" (\"%1\", \"%2\") VALUES (?, ?)")
                                          .arg(colonnaCodice(), colonnaDescrizione(), tabella()),
                                      {v.codice.trimmed(), v.descrizione});
    return ok && tr.commit();
}

bool TabelleContabili::elimina(const QStringList &codici)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    // Prepared once and run again for each code. The first failure returns before the commit; an
    // empty list goes straight to it.
    Query q(m_db);
    if (!q.prepara(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(tabella(), colonnaCodice())))
        return false;
    for (const QString &c : codici) {
        q.aggiungi(c.trimmed());
        if (!q.esegui())
            return false;
    }
    return tr.commit();
}
