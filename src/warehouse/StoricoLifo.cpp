/*
 * Keeps ten yearly layers per article as fifty numbered columns, and rolls them forward through a
 * copy held per workstation. The static methods form a sequence: copy the history, shift every
 * layer back by one, write the new layer 1, then replace the history with the copy. Shifting must
 * come before writing, otherwise the new figures would land in layer 2 as well. All the steps
 * build their column names from the same five base texts, so reading, writing and rolling agree on
 * the layout. Each step returns false on failure, and the caller must stop there.
 */
#include "warehouse/StoricoLifo.h"

#include "core/Formattazione.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"

namespace {

// The position is the meaning: strati, scriviStrati and the layer 1 writers index this array from
// 0 to 4, so reordering it would mix up the fields. The trailing space belongs to the column name,
// because the layer number is appended directly.
constexpr const char *basiStrato[] = {"Quantità LIFO anno ",
                                      "Valore LIFO anno ",
                                      "Quantità FIFO anno ",
                                      "Valore FIFO anno ",
                                      "Tipo Valorizzazione "};

// The alias is put before each quoted name as it stands, so it must bring its own dot: columns A
// and B with "w." give w."A", w."B".
QString elenco(const QStringList &colonne, const QString &alias = {})
{
    QStringList c;
    for (const QString &n : colonne)
        c << alias + QLatin1Char('"') + n + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

// A server checks each copied row against the target's key on case-blind texts: in the key's
// order each lands beside the one before instead of being looked up from the index's root.
QString perCodice(const DatabaseAzienda &db)
{
    // The text starts with a space because callers append it straight to the end of their SELECT;
    // on other engines it is empty and the statement ends there.
    return db.motore() == MotoreDb::Postgres
               ? QStringLiteral(" ORDER BY ")
                     + DialettoSql::chiavePiegata(db.motore(), QStringLiteral("\"Codice Articolo\""))
               : QString();
}

} // namespace

StoricoLifo::StoricoLifo(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Storico LIFO"), QStringLiteral("Codice Articolo"))
{}

// "Valore FIFO anno " with layer 3 gives "Valore FIFO anno 3". The base is decoded as UTF-8
// because of the accented "Quantità". The layer isn't checked, so callers keep it within 1 to 10.
QString StoricoLifo::colonna(const char *base, int strato)
{
    return QString::fromUtf8(base) + QString::number(strato);
}

const QStringList &StoricoLifo::colonneStrati()
{
    // Built once, on the first call, and then shared by reference.
    static const QStringList c = [] {
        QStringList r;
        for (const char *b : basiStrato)
            for (int n = 1; n <= 10; ++n)
                r << colonna(b, n);
        return r;
    }();
    return c;
}

StratiStorico StoricoLifo::strati(const QVariantMap &riga)
{
    StratiStorico s;
    for (int n = 1; n <= 10; ++n) {
        // Layers count from 1 and the array from 0, so layer 10 sits in s[9]. A column missing
        // from the row reads as 0, since an invalid QVariant converts to zero.
        StratoStorico &x = s[n - 1];
        x.quantitaLifo = riga.value(colonna(basiStrato[0], n)).toDouble();
        x.valoreLifo = riga.value(colonna(basiStrato[1], n)).toDouble();
        x.quantitaFifo = riga.value(colonna(basiStrato[2], n)).toDouble();
        x.valoreFifo = riga.value(colonna(basiStrato[3], n)).toDouble();
        x.tipo = riga.value(colonna(basiStrato[4], n)).toInt();
    }
    return s;
}

// The reverse of strati: the fifty layer columns are inserted or overwritten in the map, and its
// other entries, such as the article code, stay as they are.
void StoricoLifo::scriviStrati(const StratiStorico &s, QVariantMap &valori)
{
    for (int n = 1; n <= 10; ++n) {
        const StratoStorico &x = s[n - 1];
        valori.insert(colonna(basiStrato[0], n), x.quantitaLifo);
        valori.insert(colonna(basiStrato[1], n), x.valoreLifo);
        valori.insert(colonna(basiStrato[2], n), x.quantitaFifo);
        valori.insert(colonna(basiStrato[3], n), x.valoreFifo);
        valori.insert(colonna(basiStrato[4], n), x.tipo);
    }
}

// An entry's position must equal the number it starts with, because GetDesTipoValorizzazione looks
// it up by index. Add new methods at the end.
const QStringList &StoricoLifo::tipiValorizzazione()
{
    static const QStringList t = {QStringLiteral("0=Prez. Medio Pond."),
                                  QStringLiteral("1=Prez. Medio Anno"),
                                  QStringLiteral("2=Magg. 2 Ult.Cost."),
                                  QStringLiteral("3=Costo stand."),
                                  QStringLiteral("4=Lifo Stor."),
                                  QStringLiteral("5=Fifo Stor."),
                                  QStringLiteral("6=Val.Norm.")};
    return t;
}

QString StoricoLifo::GetDesTipoValorizzazione(int codice)
{
    if (codice < 0 || codice >= tipiValorizzazione().size())
        return {};
    // Drops the digit and the "=": code 4 turns "4=Lifo Stor." into "Lifo Stor.". This holds for
    // one-digit codes only; a code of 10 would leave the "=" in front.
    return tipiValorizzazione().at(codice).mid(2);
}

std::optional<QString> StoricoLifo::descrizioneArticolo(const QString &articolo)
{
    // Existence is asked first so that an article with an empty description stays distinct from
    // one that doesn't exist.
    if (!EsisteArticolo(db(), articolo))
        return std::nullopt;
    return GetDescrizioneArticolo(db(), articolo);
}

QDate StoricoLifo::inizioAnnoFiscale()
{
    Query q(db());
    // A failed query and an empty table both give a null date, so callers should test it with
    // isValid before using it.
    if (!q.esegui(QStringLiteral("SELECT \"Inizio anno fiscale\" FROM \"Tabella Azienda\" LIMIT 1"), {}) || !q.next())
        return {};
    return TestoInData(q.valore(0));
}

bool StoricoLifo::SvuotaStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione)
{
    Query q(db);
    // Restricted to one workstation, so the copies that others are working on stay untouched.
    return q.esegui(QStringLiteral("DELETE FROM \"Storico LIFO Bak\" WHERE \"ClientName\" = ?"), {postazione});
}

bool StoricoLifo::CopiaStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione)
{
    // Emptying and refilling share one transaction: when the INSERT fails, the method returns
    // before the commit.
    TransazioneAzienda tr(db);
    if (!tr.valida() || !SvuotaStoricoLIFOBak(db, postazione))
        return false;
    // The bound workstation is the first selected value, so ClientName must stay first in the
    // target list. The article code and the fifty layers follow in the same order on both sides,
    // since both come from this list.
    const QStringList c = QStringList{QStringLiteral("Codice Articolo")} + colonneStrati();
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Storico LIFO Bak\" (\"ClientName\", %1) SELECT ?, %1 FROM \"Storico LIFO\"%2")
                      .arg(elenco(c), perCodice(db)),
                  {postazione}))
        return false;
    return tr.commit();
}

bool StoricoLifo::TraslazioneTotaleDatiStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione)
{
    // One UPDATE: every assignment reads the row as it was, so layer n takes the old layer n - 1.
    QStringList set;
    // For each of the five fields, layers 10 to 2 are assigned, 45 assignments in all; for
    // example, "Valore LIFO anno 3" takes "Valore LIFO anno 2". Each run moves the data by one
    // more year, so it must run once per closing.
    for (const char *b : basiStrato)
        for (int n = 10; n >= 2; --n)
            set << QStringLiteral("\"%1\" = \"%2\"").arg(colonna(b, n), colonna(b, n - 1));
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Storico LIFO Bak\" SET %1 WHERE \"ClientName\" = ?")
                        .arg(set.join(QStringLiteral(", "))),
                    {postazione});
}

bool StoricoLifo::ScriviRecordLIFOBak(DatabaseAzienda &db,
                                      const QString &postazione,
                                      const QString &articolo,
                                      double quantitaChiusura,
                                      double valoreChiusura,
                                      double quantitaCaricata,
                                      double valoreUnitario,
                                      int metodo)
{
    const QString p = postazione.trimmed();
    const QString a = articolo.trimmed();
    // The five figures come first and the two keys last. That order fits both statements below:
    // the UPDATE's SET followed by its WHERE, and the INSERT's column list.
    const QVariantList valori = {quantitaChiusura, valoreChiusura, quantitaCaricata, valoreUnitario, metodo, p, a};
    const QString set = QStringLiteral("\"%1\" = ?, \"%2\" = ?, \"%3\" = ?, \"%4\" = ?, \"%5\" = ?")
                            .arg(colonna(basiStrato[0], 1),
                                 colonna(basiStrato[1], 1),
                                 colonna(basiStrato[2], 1),
                                 colonna(basiStrato[3], 1),
                                 colonna(basiStrato[4], 1));
    TransazioneAzienda tr(db);
    Query u(db);
    if (!tr.valida()
        || !u.esegui(QStringLiteral(
                         "UPDATE \"Storico LIFO Bak\" SET %1 WHERE \"ClientName\" = ? AND \"Codice Articolo\" = ?")
                         .arg(set),
                     valori))
        return false;
    // No row touched by the UPDATE means this workstation's copy has no row for the article.
    if (u.righeInteressate() == 0) {
        // No history yet: every older layer starts at 0 (the columns' default).
        Query i(db);
        // Must keep the order of valori, which is bound again unchanged.
        const QStringList c = {colonna(basiStrato[0], 1),
                               colonna(basiStrato[1], 1),
                               colonna(basiStrato[2], 1),
                               colonna(basiStrato[3], 1),
                               colonna(basiStrato[4], 1),
                               QStringLiteral("ClientName"),
                               QStringLiteral("Codice Articolo")};
        if (!i.esegui(QStringLiteral("INSERT INTO \"Storico LIFO Bak\" (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(elenco(c)),
                      valori))
            return false;
    }
    return tr.commit();
}

bool StoricoLifo::ScriviRecordsLIFOBak(DatabaseAzienda &db,
                                       const QString &postazione,
                                       const QList<RecordLIFOBak> &record)
{
    // Without the PostgreSQL path, or with fewer than two records, a working table brings no gain
    // and the single-row method does the job. An empty list ends here too and counts as success.
    if (!IstruzionePostgres::disponibile(db) || record.size() < 2) {
        for (const RecordLIFOBak &r : record)
            if (!ScriviRecordLIFOBak(db,
                                     postazione,
                                     r.articolo,
                                     r.quantitaChiusura,
                                     r.valoreChiusura,
                                     r.quantitaCaricata,
                                     r.valoreUnitario,
                                     r.metodo))
                return false;
        return true;
    }
    const QStringList strato1 = {colonna(basiStrato[0], 1),
                                 colonna(basiStrato[1], 1),
                                 colonna(basiStrato[2], 1),
                                 colonna(basiStrato[3], 1),
                                 colonna(basiStrato[4], 1)};
    const QStringList chiavi = {QStringLiteral("ClientName"), QStringLiteral("Codice Articolo")};
    // This order governs the whole bulk path: the working table, the values copied for each row
    // and the INSERT's column list all follow it.
    const QStringList c = strato1 + chiavi;
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    // An empty name signals that the working table couldn't be made.
    const QString lavoro = CopiaPostgres::tabellaDiLavoro(db, QStringLiteral("Storico LIFO Bak"), c);
    if (lavoro.isEmpty())
        return false;
    CopiaPostgres copia(db, lavoro, c);
    const QString p = postazione.trimmed();
    // Values are sent by position, so the calls must follow c: four numbers, the method as an
    // integer, then workstation and article. fineRiga closes each row.
    for (const RecordLIFOBak &r : record) {
        copia.numero(r.quantitaChiusura);
        copia.numero(r.valoreChiusura);
        copia.numero(r.quantitaCaricata);
        copia.numero(r.valoreUnitario);
        copia.intero(r.metodo);
        copia.testo(p);
        copia.testo(r.articolo.trimmed());
        copia.fineRiga();
    }
    // The copy must be closed successfully before the statements below read the working table.
    if (!copia.chiudi())
        return false;
    QStringList assegna;
    for (const QString &x : strato1)
        assegna << QStringLiteral("\"%1\" = w.\"%1\"").arg(x);
    // Here d is the workstation copy and w the working table. The same match picks the rows to
    // update and, inside NOT EXISTS, rules them out of the insert, so the two statements split the
    // records between them.
    const QString stessa = QStringLiteral(
        "d.\"ClientName\" = w.\"ClientName\" AND d.\"Codice Articolo\" = w.\"Codice Articolo\"");
    // The items without history get their row, every older layer at 0 (the columns' default).
    IstruzionePostgres aggiorna(db,
                                QStringLiteral("UPDATE \"Storico LIFO Bak\" AS d SET %1 FROM %2 AS w WHERE %3")
                                    .arg(assegna.join(QStringLiteral(", ")), lavoro, stessa));
    IstruzionePostgres aggiungi(db,
                                QStringLiteral("INSERT INTO \"Storico LIFO Bak\" (%1) SELECT %2 FROM %3 AS w WHERE NOT "
                                               "EXISTS (SELECT 1 FROM \"Storico LIFO Bak\" AS d WHERE %4)")
                                    .arg(elenco(c), elenco(c, QStringLiteral("w.")), lavoro, stessa));
    // The working table is dropped within the same transaction, after both statements have read
    // it.
    IstruzionePostgres via(db, QStringLiteral("DROP TABLE ") + lavoro);
    // The order matters: inserting first would make the UPDATE rewrite the rows just added. The
    // first failure skips everything after it, including the commit.
    return aggiorna.esegui() && aggiungi.esegui() && via.esegui() && tr.commit();
}

bool StoricoLifo::TrasferisciStoricoLIFOBak(DatabaseAzienda &db, const QString &postazione)
{
    // The whole history is deleted, then rebuilt from this workstation's rows alone, so an article
    // absent from the copy disappears from the history. The copy must therefore have been filled
    // by CopiaStoricoLIFOBak beforehand. One transaction spans both steps, so the deletion isn't
    // committed without the refill.
    TransazioneAzienda tr(db);
    Query d(db);
    if (!tr.valida() || !d.esegui(QStringLiteral("DELETE FROM \"Storico LIFO\""), {}))
        return false;
    // ClientName is left out because the history isn't kept per workstation; it serves only to
    // filter the copy. The copied rows stay in place until SvuotaStoricoLIFOBak removes them.
    const QStringList c = QStringList{QStringLiteral("Codice Articolo")} + colonneStrati();
    Query q(db);
    if (!q.esegui(QStringLiteral("INSERT INTO \"Storico LIFO\" (%1) SELECT %1 FROM \"Storico LIFO Bak\" WHERE "
                                 "\"ClientName\" = ?%2")
                      .arg(elenco(c), perCodice(db)),
                  {postazione}))
        return false;
    return tr.commit();
}
