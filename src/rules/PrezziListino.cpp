/*
 * Looks up, stores and copies an item's list prices, trimming item and list codes before they
 * reach the database. A lookup goes by item and list, and a store is a single upsert on that same
 * pair. Duplicating an item deletes the target rows and refills them with an INSERT ... SELECT
 * built from the table's column list, first for the item and then, on request, for its prices.
 * Only the duplication reports its failures to the user; the price functions just return their
 * result.
 */
#include "rules/PrezziListino.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"

namespace {

const QString Prezzi = QStringLiteral("Prezzi Di Listino");
const QString Articoli = QStringLiteral("Anagrafica Articoli");

// INSERT ... SELECT of every column of a table, the item code replaced by a bound value.
QString copiaRighe(DatabaseAzienda &db, const QString &tabella, const QString &dove)
{
    const auto &d = db.dialetto();
    QStringList nomi, valori;
    for (const auto &c : db.colonne(tabella)) {
        nomi << d.id(c.nome);
        // This placeholder precedes those in the WHERE text, so callers bind the new code first
        // and the source code second.
        valori << (c.nome.compare(QLatin1String("Codice Articolo"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                              : d.id(c.nome));
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
        .arg(d.id(tabella), nomi.join(QStringLiteral(", ")), valori.join(QStringLiteral(", ")), dove);
}

// The result is false in every case, so a caller can report and fail in one return.
bool erroreDuplica(const ErroreDb &e)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore non gestito. Codice errore: ") + QString::number(e.numero)
                           + QLatin1Char('\r') + e.descrizione,
                       QStringLiteral("Funzione DuplicaArticolo()"),
                       Avvisi::Icona::Avviso);
    return false;
}

} // namespace

double GetPrezzoListino(DatabaseAzienda &db, const QString &articolo, const QString &listino)
{
    const auto r = RicercaChiave::leggi(db, Prezzi, {articolo.trimmed(), listino.trimmed()}, {QStringLiteral("prezzo")});
    return r ? r->N(0) : 0;
}

bool ScriviPrezzoListino(DatabaseAzienda &db,
                         const QString &articolo,
                         const QString &listino,
                         const QString &descrizioneListino,
                         double prezzo,
                         double sconto1,
                         double sconto2)
{
    // The values bound below follow this order, and the first two columns are the upsert's key.
    const QStringList colonne{QStringLiteral("Codice Articolo"),
                              QStringLiteral("Numero Listino"),
                              QStringLiteral("Descrizione Listino"),
                              QStringLiteral("prezzo"),
                              QStringLiteral("Sconto 1"),
                              QStringLiteral("Sconto 2"),
                              QStringLiteral("Codice Gruppo"),
                              QStringLiteral("Codice Sottogruppo"),
                              QStringLiteral("Descrizione Articolo")};
    Query q(db);
    return q.esegui(db.dialetto().upsert(Prezzi, colonne, {colonne.at(0), colonne.at(1)}),
                    {articolo.trimmed(),
                     listino.trimmed(),
                     descrizioneListino,
                     prezzo,
                     sconto1,
                     sconto2,
                     QString(),
                     QString(),
                     QString()});
}

bool DuplicaArticolo(DatabaseAzienda &db, const QString &origine, const QString &destinazione, bool copiaPrezzi)
{
    const QString da = origine.trimmed();
    const QString a = destinazione.trimmed();
    // Checked before anything is deleted: with no source row, the copy would insert nothing and
    // the target would be lost.
    if (!RicercaChiave::esiste(db, Articoli, {da})) {
        ErroreDb e = db.ultimoErrore();
        // No database error means the lookup worked and found no row, so one is made up for the
        // message.
        if (!e)
            e = {ErroreDb::NessunRecordCorrente, QStringLiteral("Nessun record corrente.")};
        return erroreDuplica(e);
    }
    // Copying a code onto itself, even in another case, would delete the source row before reading
    // it.
    if (da.compare(a, Qt::CaseInsensitive) == 0)
        return true;
    TransazioneAzienda tr(db);
    Query q(db);
    const QString codice = QStringLiteral("\"Codice Articolo\" = ?");
    bool ok = tr.valida() && q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE ") + codice, {a})
              && q.esegui(copiaRighe(db, Articoli, codice), {a, da});
    if (ok && copiaPrezzi)
        ok = q.esegui(QStringLiteral(
                          "DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ? AND \"Numero Listino\" "
                          "IN (SELECT \"Numero Listino\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?)"),
                      {a, da})
             && q.esegui(copiaRighe(db, Prezzi, codice), {a, da});
    // After a failed statement the commit is not attempted.
    if (!ok || !tr.commit())
        return erroreDuplica(db.ultimoErrore());
    return true;
}
