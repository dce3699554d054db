/*
 * Keeps the extra addresses of customers and suppliers, whose key has three parts: party kind,
 * party code and destination code. impostaControparte narrows the inherited operations to one
 * party, and codiceLibero counts within that scope, so the party must be set first. vicina ignores
 * the scope and steps through the whole table with SQL of its own.
 */
#include "masterdata/Destinazioni.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

Destinazioni::Destinazioni(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Destinazioni"), QStringLiteral("Codice destinazione"))
{}

// "12" becomes "000012", while "0" and "000" become empty, so a zero code counts as no code.
QString Destinazioni::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || NumNullToZero(t) == 0)
        return {};
    return FormattaCodice6CifreTesto(t);
}

// A kind other than "F" is looked up among the customers. Both tables name their key "Codice
// Cliente", which lets one statement serve the two. A failed query gives nullopt like a missing
// party.
std::optional<Destinazioni::Controparte> Destinazioni::controparte(const QString &tipoCliFor, const QString &codice)
{
    const QString tabella = tipoCliFor == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori")
                                                             : QStringLiteral("Anagrafica Clienti");
    Query qy(db());
    if (!qy.esegui(QStringLiteral("SELECT \"Codice Cliente\", \"Ragione Sociale\", \"Indirizzo\", \"Località\" "
                                  "FROM \"%1\" WHERE \"Codice Cliente\" = ?")
                       .arg(tabella),
                   {codice.trimmed()})
        || !qy.next())
        return std::nullopt;
    return Controparte{qy.valore(0).toString().trimmed(),
                       qy.valore(1).toString(),
                       qy.valore(2).toString(),
                       qy.valore(3).toString()};
}

void Destinazioni::impostaControparte(const QString &tipoCliFor, const QString &codice)
{
    impostaAmbito({QStringLiteral("Tipo clifor"), QStringLiteral("Codice Anagrafico")}, {tipoCliFor, codice.trimmed()});
}

// A party without addresses starts from 0 and gets "000001"; after "000041" comes "000042". Gaps
// left by deleted codes below the highest are not filled.
QString Destinazioni::codiceLibero()
{
    const auto u = ultimo();
    return FormattaCodice6Cifre(QString::number(qint64(u ? NumNullToZero(*u) : 0) + 1));
}

// Counts first, so that no transaction is opened when there is nothing to mend. False therefore
// means either nothing to do or a failed update or commit.
bool Destinazioni::rettificaTipoCliFor()
{
    const QString dove = QStringLiteral(" WHERE \"Tipo clifor\" IS NULL OR \"Tipo clifor\" = ''");
    Query qy(db());
    if (!qy.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Destinazioni\"") + dove, {}) || !qy.next()
        || qy.valore(0).toLongLong() == 0)
        return false;
    TransazioneAzienda tr(db());
    return db().esegui(QStringLiteral("UPDATE \"Destinazioni\" SET \"Tipo clifor\" = 'C'") + dove) && tr.commit();
}

std::optional<Destinazioni::Chiave> Destinazioni::vicina(const Chiave &da, bool indietro)
{
    const QString ordine = indietro ? QStringLiteral(" DESC") : QString();
    // With LIMIT 1 the direction matters: going back, descending order puts the nearest smaller
    // key first; ascending order would return the first row of the table.
    const QString ordinamento = QStringLiteral(" ORDER BY \"Tipo clifor\"%1, \"Codice Anagrafico\"%1, "
                                               "\"Codice destinazione\"%1 LIMIT 1")
                                    .arg(ordine);
    const QString sel = QStringLiteral("SELECT \"Tipo clifor\", \"Codice Anagrafico\", \"Codice destinazione\" "
                                       "FROM \"Destinazioni\"");
    Query qy(db());
    bool ok;
    if (da.codiceDestinazione.trimmed().isEmpty()) {
        // Backwards from nothing is the first row, forwards the last.
        ok = qy.esegui(sel
                           + QStringLiteral(" ORDER BY \"Tipo clifor\"%1, \"Codice Anagrafico\"%1, "
                                            "\"Codice destinazione\"%1 LIMIT 1")
                                 .arg(indietro ? QString() : QStringLiteral(" DESC")),
                       {});
    } else {
        // Compares the three columns as one key: a later column counts only when the earlier ones
        // are equal. Forwards from C, 000010, 000002 the candidates are the higher destinations of
        // party 000010, then customers after it, then the "F" rows.
        const QString op = indietro ? QStringLiteral("<") : QStringLiteral(">");
        ok = qy.esegui(sel
                           + QStringLiteral(" WHERE \"Tipo clifor\" %1 ? OR (\"Tipo clifor\" = ? AND "
                                            "(\"Codice Anagrafico\" %1 ? OR (\"Codice Anagrafico\" = ? AND "
                                            "\"Codice destinazione\" %1 ?)))")
                                 .arg(op)
                           + ordinamento,
                       {da.tipoCliFor, da.tipoCliFor, da.codiceAnagrafico, da.codiceAnagrafico, da.codiceDestinazione});
    }
    if (!ok || !qy.next())
        return std::nullopt;
    return Chiave{qy.valore(0).toString(), qy.valore(1).toString().trimmed(), qy.valore(2).toString().trimmed()};
}
