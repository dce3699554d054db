/*
 * Keeps, for each type letter, customer or supplier and item, the last price with its date and two
 * discounts, and the set before it. A write shifts the last set into the previous one and stores
 * the new values in its place; where no record exists it inserts one with a zero previous set.
 * AggiornaUltimiPrezzi either repeats AggiornaUltimoPrezzo row by row or replays the same steps in
 * memory and writes the outcome in bulk, so a change to the shift or the date rule must be made in
 * both. The getters at the end are single-record reads by the same three-part key.
 */
#include "rules/UltimiPrezzi.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/db/InserimentoRighe.h"
#include "rules/IstruzioniPreparate.h"

#include <QHash>

namespace {

const QString Tabella = QStringLiteral("Ultimi prezzi");

// The key holds one upper-case letter, so "Fornitore", "f" and "F" reach the same records; an
// empty type stays empty.
QString lettera(const QString &tipo)
{
    return tipo.left(1).toUpper();
}

// The key values must keep this order: type letter, customer or supplier code, item code. Codes
// are passed on untrimmed.
std::optional<RigaLetta> leggi(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    return RicercaChiave::leggi(db, Tabella, {lettera(tipo), codice, articolo}, {colonna});
}

// A missing record gives 0, which the caller can't tell from a stored price or discount of 0.
double numero(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    const auto r = leggi(db, tipo, codice, articolo, colonna);
    return r ? r->N(0) : 0;
}

// Empty both when there is no record and when the stored date is Null.
QString data(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    const auto r = leggi(db, tipo, codice, articolo, colonna);
    return r && !r->nullo(0) ? TestoData(r->V(0).toDateTime().date()) : QString();
}

// Shows the database's last error number and returns false, so a failing step can end with "return
// fallito(db)". Call it before anything else uses db, or the number shown may belong to another
// statement.
bool fallito(DatabaseAzienda &db)
{
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                       QStringLiteral("Funzione AggiornaUltimoPrezzo"),
                       Avvisi::Icona::Critico);
    return false;
}

} // namespace

// Reads the record, then inserts or shifts it within one transaction. With controllaData an older
// date leaves the record untouched and still returns true, so true doesn't mean that the price was
// stored.
bool AggiornaUltimoPrezzo(DatabaseAzienda &db,
                          const QString &tipo,
                          const QString &codiceCliFor,
                          const QString &codiceArticolo,
                          const QString &dataTesto,
                          double prezzo,
                          double sconto1,
                          double sconto2,
                          bool controllaData,
                          qint32 token)
{
    const QString t = lettera(tipo);
    const QDate nuovaData = TestoInData(dataTesto);
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return fallito(db);
    Query q(db);
    // The old values are read inside the transaction that rewrites them, with the dialect's suffix
    // for reading ahead of an update, because the shift below depends on them still being current.
    if (!q.esegui(QStringLiteral("SELECT \"Ultimo prezzo\", \"Data Ultimo Prezzo\", \"Sconto 1 ultimo prezzo\", "
                                 "\"Sconto 2 ultimo prezzo\" FROM \"Ultimi prezzi\" WHERE \"tipo\" = ? AND "
                                 "\"Codice Cliente\" = ? AND \"Codice Articolo\" = ?")
                      + db.dialetto().perAggiornamento(),
                  {t, codiceCliFor, codiceArticolo}))
        return fallito(db);
    const QVariantList marca = ValoriMarca(token);
    // A text that isn't a date is stored as a Null of date type, not as an empty string. The date
    // check below is then skipped and the price is written.
    const QVariant dataNuova = nuovaData.isValid() ? QVariant(nuovaData) : QVariant(QMetaType::fromType<QDate>());
    // First price for this key: the previous price and discounts start at 0, and the previous date
    // is left out of the column list.
    if (!q.next()) {
        Query ins(db);
        if (!ins.esegui(QStringLiteral(
                            "INSERT INTO \"Ultimi prezzi\" (\"tipo\", \"Codice Cliente\", \"Codice Articolo\", "
                            "\"Ultimo prezzo\", \"Data Ultimo Prezzo\", \"Sconto 1 ultimo prezzo\", "
                            "\"Sconto 2 ultimo prezzo\", \"Penultimo prezzo\", \"Sconto 1 Penultimo prezzo\", "
                            "\"Sconto 2 Penultimo prezzo\", \"hWnd\", \"ClientName\") "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                        {t, codiceCliFor, codiceArticolo, prezzo, dataNuova, sconto1, sconto2, marca.at(0), marca.at(1)}))
            return fallito(db);
        // When commit succeeds fallito is not evaluated; when it fails the user sees the message
        // and the result is false.
        return tr.commit() || fallito(db);
    }
    const QDateTime dataUltima = q.data(QStringLiteral("Data Ultimo Prezzo"));
    // An empty stored date is older than any date. The guard ends committed: left open it would
    // make the caller's transaction (a document's save) fail for a price rightly kept.
    if (controllaData && nuovaData.isValid() && dataUltima.isValid() && nuovaData < dataUltima.date())
        return tr.commit() || fallito(db);
    // The shift copies values as stored: an empty date stays empty, discounts keep every decimal.
    const QVariant vecchiaData = dataUltima.isValid() ? QVariant(dataUltima)
                                                      : QVariant(QMetaType::fromType<QDateTime>());
    // The previous set is taken from q, which must still stand on the row read above. With 10
    // stored and 12 arriving, the record ends with last price 12 and previous price 10.
    Query upd(db);
    if (!upd.esegui(QStringLiteral(
                        "UPDATE \"Ultimi prezzi\" SET \"Penultimo prezzo\" = ?, \"Data Penultimo Prezzo\" = ?, "
                        "\"Sconto 1 Penultimo prezzo\" = ?, \"Sconto 2 Penultimo prezzo\" = ?, "
                        "\"Ultimo prezzo\" = ?, \"Data Ultimo Prezzo\" = ?, \"Sconto 1 ultimo prezzo\" = ?, "
                        "\"Sconto 2 ultimo prezzo\" = ?, \"hWnd\" = ?, \"ClientName\" = ? "
                        "WHERE \"tipo\" = ? AND \"Codice Cliente\" = ? AND \"Codice Articolo\" = ?"),
                    {q.numero(QStringLiteral("Ultimo prezzo")),
                     vecchiaData,
                     q.numero(QStringLiteral("Sconto 1 ultimo prezzo")),
                     q.numero(QStringLiteral("Sconto 2 ultimo prezzo")),
                     prezzo,
                     dataNuova,
                     sconto1,
                     sconto2,
                     marca.at(0),
                     marca.at(1),
                     t,
                     codiceCliFor,
                     codiceArticolo}))
        return fallito(db);
    return tr.commit() || fallito(db);
}

// Has the same outcome per item as calling AggiornaUltimoPrezzo for the rows in order, including
// items named more than once. Row order therefore matters: the last row of an item gives its last
// price.
bool AggiornaUltimiPrezzi(DatabaseAzienda &db,
                          const QString &tipo,
                          const QString &codiceCliFor,
                          const QList<PrezzoRiga> &righe,
                          const QString &dataTesto,
                          bool controllaData,
                          qint32 token)
{
    // The embedded engine has no round trip: its prepared statement per row is the fastest.
    if (db.motore() == MotoreDb::Sqlite || righe.size() < 2) {
        // The first failing row stops the loop, and its message has already been shown by
        // AggiornaUltimoPrezzo. An empty list returns true without touching the database.
        for (const PrezzoRiga &r : righe)
            if (!AggiornaUltimoPrezzo(
                    db, tipo, codiceCliFor, r.articolo, dataTesto, r.prezzo, r.sconto1, r.sconto2, controllaData, token))
                return false;
        return true;
    }
    const QString t = lettera(tipo);
    const QDate nuovaData = TestoInData(dataTesto);
    const QVariant dataNuova = nuovaData.isValid() ? QVariant(nuovaData) : QVariant(QMetaType::fromType<QDate>());
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return fallito(db);

    // Each item's record as the rows leave it, in the order the rows first name the items.
    struct Record
    {
        // The spelling of the first row naming the item; it is also the code written or sought in
        // the final statements.
        QString articolo;
        bool presente = false; // stored before this run
        bool nuovo = false;    // added by this run
        // Set when a shift has taken place. A stored record whose rows were all held back by the
        // date check keeps it false and gets no update.
        bool scritto = false;
        // Current values, loaded from the database or taken from the latest row; they are bound in
        // the order that valori lists them.
        QVariant ultimo, data, sconto1, sconto2, penultimo, dataPenultimo, sconto1Penultimo, sconto2Penultimo;
    };
    // The index holds positions, not pointers, because the vector may move its elements while it
    // grows.
    std::vector<Record> record;
    QHash<QString, int> indice;
    for (const PrezzoRiga &r : righe) {
        // Codes are matched without case, so "ab1" and "AB1" share one record instead of leading
        // to two inserts for one item.
        const QString k = r.articolo.toCaseFolded();
        if (!indice.contains(k)) {
            indice.insert(k, int(record.size()));
            record.emplace_back();
            record.back().articolo = r.articolo;
        }
    }
    QVariantList articoli;
    for (const Record &r : record)
        articoli << r.articolo;
    // One lookup by list fetches the stored rows of the items for this type and code. Items that
    // it doesn't return keep presente false and are treated as new.
    if (!LeggiPerElenco(db,
                        QStringLiteral(
                            "SELECT \"Codice Articolo\", \"Ultimo prezzo\", \"Data Ultimo Prezzo\", \"Sconto 1 "
                            "ultimo prezzo\", \"Sconto 2 ultimo prezzo\" FROM \"Ultimi prezzi\" WHERE \"tipo\" = "
                            "? AND \"Codice Cliente\" = ? AND \"Codice Articolo\" IN (%1)")
                            + db.dialetto().perAggiornamento(),
                        {t, codiceCliFor},
                        articoli,
                        [&](Query &q) {
                            // The stored spelling may differ in case from the row's, so it is
                            // folded in the same way before the search.
                            const auto it = indice.constFind(q.testo(QStringLiteral("Codice Articolo")).toCaseFolded());
                            if (it == indice.cend())
                                return;
                            Record &r = record[*it];
                            r.presente = true;
                            r.ultimo = q.numero(QStringLiteral("Ultimo prezzo"));
                            const QDateTime d = q.data(QStringLiteral("Data Ultimo Prezzo"));
                            // An invalid date becomes a typed Null, so that it can be shifted into
                            // the previous date as an empty value.
                            r.data = d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDateTime>());
                            r.sconto1 = q.numero(QStringLiteral("Sconto 1 ultimo prezzo"));
                            r.sconto2 = q.numero(QStringLiteral("Sconto 2 ultimo prezzo"));
                        }))
        return fallito(db);
    for (const PrezzoRiga &p : righe) {
        Record &r = record[indice.value(p.articolo.toCaseFolded())];
        // True only for the first row of an item that isn't stored. A second row of the same item
        // goes to the other branch and shifts the first one's values.
        if (!r.presente && !r.nuovo) {
            r.nuovo = true;
            r.penultimo = r.sconto1Penultimo = r.sconto2Penultimo = 0.0;
            r.dataPenultimo = QVariant(QMetaType::fromType<QDate>());
        } else {
            // An empty stored date is older than any date.
            const QDate ultima = r.data.toDate();
            // A date equal to the stored one passes; only an earlier one is held back. Once one
            // row of an item has passed, its later rows pass too, since they all carry the same
            // date.
            if (controllaData && nuovaData.isValid() && ultima.isValid() && nuovaData < ultima)
                continue;
            // The shift must come before the new values are assigned below. With 10 stored and
            // rows at 12 and 13, the first leaves 12 and 10, the second 13 and 12, and the 10
            // drops out as it would with two single updates.
            r.penultimo = r.ultimo;
            r.dataPenultimo = r.data;
            r.sconto1Penultimo = r.sconto1;
            r.sconto2Penultimo = r.sconto2;
            r.scritto = true;
        }
        // Reached for a new item and after a shift alike, so both end with this row's price,
        // discounts and the shared date.
        r.ultimo = p.prezzo;
        r.data = dataNuova;
        r.sconto1 = p.sconto1;
        r.sconto2 = p.sconto2;
    }

    const QVariantList marca = ValoriMarca(token);
    const QStringList chiavi{QStringLiteral("tipo"),
                             QStringLiteral("Codice Cliente"),
                             QStringLiteral("Codice Articolo")};
    const QStringList colonne{QStringLiteral("Ultimo prezzo"),
                              QStringLiteral("Data Ultimo Prezzo"),
                              QStringLiteral("Sconto 1 ultimo prezzo"),
                              QStringLiteral("Sconto 2 ultimo prezzo"),
                              QStringLiteral("Penultimo prezzo"),
                              QStringLiteral("Data Penultimo Prezzo"),
                              QStringLiteral("Sconto 1 Penultimo prezzo"),
                              QStringLiteral("Sconto 2 Penultimo prezzo"),
                              QStringLiteral("hWnd"),
                              QStringLiteral("ClientName")};
    // The thirteen values must follow chiavi + colonne exactly, three keys and then ten columns,
    // since both the insert and the bulk update pair them by that order.
    const auto valori = [&](const Record &r) {
        return QVariantList{t,
                            codiceCliFor,
                            r.articolo,
                            r.ultimo,
                            r.data,
                            r.sconto1,
                            r.sconto2,
                            r.penultimo,
                            r.dataPenultimo,
                            r.sconto1Penultimo,
                            r.sconto2Penultimo,
                            marca.at(0),
                            marca.at(1)};
    };
    InserimentoRighe nuovi(db, QStringLiteral("Ultimi prezzi"), chiavi + colonne);
    QList<QVariantList> variati;
    for (const Record &r : record) {
        // A new item is inserted once with its final state, however many rows named it: rows at 10
        // and 12 give a single record with last price 12 and previous price 10.
        if (r.nuovo && !nuovi.aggiungi(valori(r)))
            return fallito(db);
        // Requires presente as well, because a new item named twice also has scritto set and must
        // not be updated besides being inserted.
        if (r.presente && r.scritto)
            variati << valori(r);
    }
    // The inserts are concluded and checked before the update and the commit, so that a failure
    // among them still stops the whole run.
    if (!nuovi.concludi())
        return fallito(db);
    // The changed records travel as one JSON parameter to a single prepared statement. It is
    // skipped when nothing changed, for instance when the date check held back each row.
    if (!variati.isEmpty()
        && !eseguiPreparata(db,
                            istruzionePreparata(db,
                                                AggiornamentoInBlocco(QStringLiteral("Ultimi prezzi"), chiavi, colonne)),
                            {RigheJson(db, chiavi + colonne, variati)}))
        return fallito(db);
    return tr.commit() || fallito(db);
}

// Whether the customer's or supplier's own record asks for last prices to be proposed. A missing
// record counts as no.
bool IsPropostaUltimiPrezzi(DatabaseAzienda &db, const QString &tipo, const QString &codice)
{
    // The comparison is exact, without the shortening that lettera does: a type other than "F"
    // reads the customers.
    const QString tabella = tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori")
                                                       : QStringLiteral("Anagrafica Clienti");
    const auto r = RicercaChiave::leggi(db, tabella, {codice.trimmed()}, {QStringLiteral("Proposta ultimi prezzi")});
    // Clears the error state, so a failed read simply means no proposal and leaves nothing for a
    // later check of db to find.
    db.azzeraErrore();
    return r && r->N(0) != 0;
}

// Gets both sets in one read; prefer it to the single getters below when several values are
// needed, as each of those does its own read.
UltimiPrezziParte LeggiUltimiPrezzi(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    UltimiPrezziParte u;
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Ultimi prezzi"),
                                        {lettera(tp), c, a},
                                        {QStringLiteral("Ultimo prezzo"),
                                         QStringLiteral("Sconto 1 ultimo prezzo"),
                                         QStringLiteral("Sconto 2 ultimo prezzo"),
                                         QStringLiteral("Data Ultimo Prezzo"),
                                         QStringLiteral("Penultimo prezzo"),
                                         QStringLiteral("Sconto 1 Penultimo prezzo"),
                                         QStringLiteral("Sconto 2 Penultimo prezzo"),
                                         QStringLiteral("Data Penultimo Prezzo")});
    // Without a record the caller gets the structure as default-constructed.
    if (!r)
        return u;
    const RigaLetta &riga = *r;
    // The positions used here and below follow the column list above: 0 to 3 are the last set and
    // 4 to 7 the previous one. A column inserted in the middle shifts those after it.
    const auto data = [&riga](int i) { return riga.nullo(i) ? QString() : TestoData(riga.V(i).toDateTime().date()); };
    u.ultimo = r->N(0);
    u.sconto1Ultimo = r->N(1);
    u.sconto2Ultimo = r->N(2);
    u.dataUltimo = data(3);
    u.penultimo = r->N(4);
    u.sconto1Penultimo = r->N(5);
    u.sconto2Penultimo = r->N(6);
    u.dataPenultimo = data(7);
    return u;
}

// This getter and those that follow differ only in the column read. The number ones return 0 and
// the date ones an empty text when there is no record.
double GetUltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Ultimo prezzo"));
}
double GetPenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Penultimo prezzo"));
}
double GetSconto1UltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 1 ultimo prezzo"));
}
double GetSconto2UltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 2 ultimo prezzo"));
}
double GetSconto1PenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 1 Penultimo prezzo"));
}
double GetSconto2PenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 2 Penultimo prezzo"));
}
QString GetDataUltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return data(db, tp, c, a, QStringLiteral("Data Ultimo Prezzo"));
}
QString GetDataPenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return data(db, tp, c, a, QStringLiteral("Data Penultimo Prezzo"));
}
