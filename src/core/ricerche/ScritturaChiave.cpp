/*
 * Writes one row of a table after checking and converting each value by the column type the schema
 * declares. Fields first pass verificaValore, which refuses what the column cannot hold, then
 * perColonna, which gives the form to bind. A keyed write looks for the row inside a transaction
 * and then updates or inserts it, adding the stamp columns hWnd and ClientName. When the caller
 * supplies the stamp it read earlier, the write goes through only if that stamp still holds, and
 * otherwise answers Variato. Column descriptions are cached per thread, so repeated writes do not
 * search the schema again.
 */
#include "core/ricerche/ScritturaChiave.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TestoConNul.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RigaLetta.h"

#include <QHash>

namespace {

// Reads a variant as a double whatever it holds. Text goes through NumNullToZero and Valuta needs
// its own conversion; the rest uses Qt's.
double comeNumero(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return NumNullToZero(v);
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().toDouble();
    return v.toDouble();
}

// A column of the program's schema by table and column name. A batch checks the same few
// columns row after row, often of two tables in turn (an item and its price): each table's
// columns are kept by the very name asked (the schema never changes while the program runs),
// the case-insensitive search done once per name.
const Colonna *colonnaDi(const QString &tabella, const QString &colonna)
{
    struct Colonne
    {
        // Stays null for a table the schema does not know. That answer is cached too, so the
        // search is not repeated.
        const Tabella *t = nullptr;
        QHash<QString, const Colonna *> perNome;
    };
    // One cache per thread, so no lock is needed.
    thread_local QHash<QString, Colonne> tabelle;
    thread_local QString nomeUltima;
    // Points into the hash, whose entries can move when another is inserted. This holds because an
    // insertion happens only on the path that sets the pointer again straight afterwards.
    thread_local Colonne *ultima = nullptr;
    if (!ultima || nomeUltima != tabella) {
        auto it = tabelle.find(tabella);
        if (it == tabelle.end())
            it = tabelle.insert(tabella, Colonne{Schema::programma().tabella(tabella), {}});
        ultima = &it.value();
        nomeUltima = tabella;
    }
    // A null result means an undeclared table or column; perColonna and verificaValore then let
    // the value through as it is.
    if (!ultima->t)
        return nullptr;
    auto it = ultima->perNome.constFind(colonna);
    if (it == ultima->perNome.cend())
        it = ultima->perNome.insert(colonna, ultima->t->colonna(colonna));
    return *it;
}

} // namespace

QVariant ScritturaChiave::perColonna(const QString &tabella, const QString &colonna, const QVariant &v)
{
    return perColonna(colonnaDi(tabella, colonna), v);
}

QVariant ScritturaChiave::perColonna(const Colonna *c, const QVariant &v)
{
    // Null stays Null whatever the column type, so a caller can clear a field.
    if (!c || v.isNull() || !v.isValid())
        return v;
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        // Currency going into a text column is written out through testo(4) first, since the
        // generic toString below is not meant for this type.
        if (v.userType() == qMetaTypeId<Valuta>())
            return v.value<Valuta>().testo(4);
        // An empty text is stored as the empty string, not as Null.
        return v.toString().isNull() ? QStringLiteral("") : v.toString();
    case TipoColonna::Byte:
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::SiNo:
        // Booleans are handled first and stored as 1 or 0. Other values go through comeNumero, so
        // numbers typed as text are accepted too.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        return qlonglong(ArrotondaIntero(comeNumero(v)));
    case TipoColonna::Singolo:
    case TipoColonna::Doppio:
        return comeNumero(v);
    case TipoColonna::Valuta:
        if (v.userType() == qMetaTypeId<Valuta>())
            return v;
        // Text is read directly as an amount so that it does not pass through a double, which
        // cannot hold every decimal fraction exactly. Text that does not read as an amount falls
        // to the line below.
        if (v.typeId() == QMetaType::QString)
            if (const auto e = TestoInValuta(v.toString().trimmed()))
                return QVariant::fromValue(*e);
        return QVariant::fromValue(Valuta::daDouble(comeNumero(v)));
    case TipoColonna::DataOra: {
        // The database's own form is tried first, then the form typed by the user. A typed date
        // gets midnight as its time, so "12/03/2024" becomes that day at 00:00. If neither reads,
        // the result is an invalid variant, and the text itself is not written.
        const QDateTime d = DialettoSql::dataDaDb(v);
        if (d.isValid())
            return d;
        // A date as typed in a field ("12/03/2024"); anything else is no date.
        const QDate g = TestoInData(v);
        return g.isValid() ? QVariant(QDateTime(g, QTime(0, 0))) : QVariant();
    }
    default:
        return v;
    }
}

ErroreDb ScritturaChiave::verificaValore(const QString &tabella, const QString &colonna, const QVariant &v)
{
    return verificaValore(colonnaDi(tabella, colonna), v);
}

ErroreDb ScritturaChiave::verificaValore(const Colonna *c, const QVariant &v)
{
    // Null passes the check in any column; whether a column requires a value is not examined here.
    if (!c || v.isNull() || !v.isValid())
        return {};
    // PostgreSQL cannot store a NUL and SQLite can: refused on both alike, naming the field.
    if ((c->tipo == TipoColonna::Testo || c->tipo == TipoColonna::Memo) && v.typeId() == QMetaType::QString
        && v.toString().contains(QChar(0)))
        return ErroreTestoConNul(c->nome);
    switch (c->tipo) {
    case TipoColonna::Testo: {
        // A text is stored as it is: only another value's stored form needs working out.
        const qsizetype n = v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->size()
                                                             : perColonna(c, v).toString().size();
        // The size counts UTF-16 units, so a character outside the basic plane, such as many
        // emoji, counts as two. A dimension of 0 means no limit. With a limit of 10, a text of 12
        // is refused and the message reports both numbers. Memo columns are not measured.
        if (c->dimensione > 0 && n > c->dimensione)
            return {ErroreDb::ValoreTroppoLungo,
                    QStringLiteral("Il campo \"%1\" ammette al massimo %2 caratteri: il testo immesso ne ha %3.")
                        .arg(c->nome)
                        .arg(c->dimensione)
                        .arg(n)};
        return {};
    }
    case TipoColonna::Valuta: {
        // A value that is already a Valuta needs no range check.
        if (v.userType() == qMetaTypeId<Valuta>())
            return {};
        bool valido = true;
        if (v.typeId() == QMetaType::QString) {
            // Text must read whole as an amount: "1e300" or "12abc" are refused, never read by
            // the digits they begin with.
            const QString testo = v.toString().trimmed();
            // An empty text is accepted, as a field left blank is not an error.
            valido = testo.isEmpty() || TestoInValuta(testo).has_value();
        } else {
            // Numbers are checked for range, because a double can be far larger than a currency
            // amount can hold.
            valido = Valuta::daDoubleControllato(NumNullToZero(v)).has_value();
        }
        if (!valido)
            return {ErroreDb::ValoreNonValido,
                    QStringLiteral("Importo non valido nel campo \"%1\": il valore deve essere un numero compreso "
                                   "tra -922.337.203.685.477 e 922.337.203.685.477.")
                        .arg(c->nome)};
        return {};
    }
    case TipoColonna::Byte:
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::Singolo:
    case TipoColonna::Doppio: {
        // The same for numbers: a text is a number whole, or it is refused.
        if (v.typeId() != QMetaType::QString)
            return {};
        const QString testo = v.toString().trimmed();
        if (testo.isEmpty() || TestoInNumero(testo).has_value())
            return {};
        return {ErroreDb::ValoreNonValido,
                QStringLiteral("Valore non valido nel campo \"%1\": il valore deve essere un numero.").arg(c->nome)};
    }
    // Dates, yes/no flags, memos and binary data have no further check; a text that is no date is
    // turned into an empty value by perColonna.
    default:
        return {};
    }
}

// Plain insert, without a search for an existing row. Unlike scriviRiga it opens no transaction,
// adds no stamp columns and ignores soloInserimento, so the caller must supply whatever the row
// needs.
bool ScritturaChiave::inserisci(DatabaseAzienda &db, const QString &tabella, const QList<Campo> &campi)
{
    const DialettoSql &d = db.dialetto();
    QStringList nomi, segni;
    QVariantList valori;
    for (const Campo &c : campi) {
        // The first refused field ends the call before any statement runs, with the reason left on
        // the database object.
        if (const ErroreDb e = verificaValore(tabella, c.colonna, c.valore)) {
            db.impostaErrore(e);
            return false;
        }
        nomi << d.id(c.colonna);
        segni << QStringLiteral("?");
        // Names, placeholders and values grow together in one loop, which keeps each value in line
        // with its column.
        valori << perColonna(tabella, c.colonna, c.valore);
    }
    Query q(db);
    return q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(d.id(tabella), nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                    valori);
}

bool ScritturaChiave::scrivi(DatabaseAzienda &db,
                             const QString &tabella,
                             const QStringList &colonneChiave,
                             const QVariantList &chiave,
                             const QList<Campo> &campi,
                             qint32 hWnd)
{
    // Without an earlier stamp nothing is compared, so Variato cannot occur and false means an
    // error.
    return scriviRiga(db, tabella, colonneChiave, chiave, campi, hWnd, nullptr) == Esito::Scritto;
}

ScritturaChiave::Esito ScritturaChiave::scriviSeInvariato(DatabaseAzienda &db,
                                                          const QString &tabella,
                                                          const QStringList &colonneChiave,
                                                          const QVariantList &chiave,
                                                          const QList<Campo> &campi,
                                                          qint32 hWnd,
                                                          const MarcaRecordLetta &letta)
{
    return scriviRiga(db, tabella, colonneChiave, chiave, campi, hWnd, &letta);
}

// Shared body of both keyed writes; a null letta means writing without comparing. The two key
// lists must have the same length and order, since one supplies the conditions and the other the
// bound values. An INSERT takes its columns from campi alone, so the key columns must be among
// them too, or the new row will lack its key.
ScritturaChiave::Esito ScritturaChiave::scriviRiga(DatabaseAzienda &db,
                                                   const QString &tabella,
                                                   const QStringList &colonneChiave,
                                                   const QVariantList &chiave,
                                                   const QList<Campo> &campi,
                                                   qint32 hWnd,
                                                   const MarcaRecordLetta *letta)
{
    // Key and fields are all checked before the transaction opens, so a refused value leaves the
    // table untouched.
    for (int i = 0; i < chiave.size() && i < colonneChiave.size(); ++i)
        if (const ErroreDb e = verificaValore(tabella, colonneChiave.at(i), chiave.at(i))) {
            db.impostaErrore(e);
            return Esito::Errore;
        }
    for (const auto &c : campi)
        if (const ErroreDb e = verificaValore(tabella, c.colonna, c.valore)) {
            db.impostaErrore(e);
            return Esito::Errore;
        }

    const DialettoSql &d = db.dialetto();
    TransazioneAzienda tr(db);
    // The own stamp is declared inside the transaction and before any write. If that fails, the
    // call stops here.
    if (!tr.valida() || !db.dichiaraMarcaPropria(hWnd, Sessione::corrente().IdPostazione))
        return Esito::Errore;

    QStringList condizioni;
    for (const auto &k : colonneChiave)
        condizioni << d.id(k) + QStringLiteral(" = ?");
    // No key: the table holds one row, the record.
    const QString dove = condizioni.isEmpty() ? QStringLiteral("1 = 1") : condizioni.join(QStringLiteral(" AND "));

    Query cerca(db);
    // The search uses the dialect's suffix for rows about to be updated and runs in the same
    // transaction as the write that depends on it.
    if (!cerca.prepara(QStringLiteral("SELECT 1 FROM %1 WHERE %2%3").arg(d.id(tabella), dove, d.perAggiornamento())))
        return Esito::Errore;
    for (int i = 0; i < chiave.size(); ++i)
        cerca.aggiungi(perColonna(tabella, colonneChiave.at(i), chiave.at(i)));
    if (!cerca.esegui())
        return Esito::Errore;
    const bool esiste = cerca.next();
    // Only the existence of the row matters. Finishing the query releases its result before the
    // next statement runs.
    cerca.qt().finish();
    // The record appeared or vanished since the caller read it. A form opened on a new record, for
    // example, gets Variato if a row with that key now exists, and does not overwrite it.
    if (letta && letta->esiste != esiste)
        return Esito::Variato;

    // Fields marked soloInserimento are kept for a new row and left out of an update, so values
    // set at creation survive later saves.
    QList<Campo> tutti;
    for (const auto &c : campi)
        if (!esiste || !c.soloInserimento)
            tutti << c;
    // The stamp is added to both updates and inserts, so a later scriviSeInvariato can notice this
    // write. The caller should not list these two columns in campi, or they would appear twice in
    // the statement.
    tutti << Campo{QStringLiteral("hWnd"), hWnd}
          << Campo{QStringLiteral("ClientName"), Sessione::corrente().IdPostazione};

    Query scrivi(db);
    if (esiste) {
        QStringList assegna;
        for (const auto &c : tutti)
            assegna << d.id(c.colonna) + QStringLiteral(" = ?");
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(d.id(tabella), assegna.join(QStringLiteral(", ")), dove);
        // The stamp read before is part of the condition: the rows counted tell whether it held.
        if (letta)
            sql += QStringLiteral(" AND COALESCE(\"hWnd\", 0) = ? AND COALESCE(\"ClientName\", '') = ?");
        if (!scrivi.prepara(sql))
            return Esito::Errore;
        // Values must be bound in the order of the placeholders: assignments, key, then the
        // earlier stamp. With two fields, a one-column key and a stamp to compare, that makes 2 +
        // 2 + 1 + 2 = 7 values.
        for (const auto &c : tutti)
            scrivi.aggiungi(perColonna(tabella, c.colonna, c.valore));
        for (int i = 0; i < chiave.size(); ++i)
            scrivi.aggiungi(perColonna(tabella, colonneChiave.at(i), chiave.at(i)));
        // A null name is bound as an empty text to match the COALESCE in the condition. Bound as
        // SQL NULL, the equality would never be true and a row without a stamp would always seem
        // changed.
        if (letta)
            scrivi.aggiungi(letta->hWnd).aggiungi(letta->clientName.isNull() ? QStringLiteral("") : letta->clientName);
    } else {
        QStringList nomi, segni;
        for (const auto &c : tutti) {
            nomi << d.id(c.colonna);
            segni << QStringLiteral("?");
        }
        if (!scrivi.prepara(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(d.id(tabella), nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")))))
            return Esito::Errore;
        for (const auto &c : tutti)
            scrivi.aggiungi(perColonna(tabella, c.colonna, c.valore));
    }
    if (!scrivi.esegui())
        return Esito::Errore;
    // The row was found above, so a count other than one means the stamp no longer matches.
    // Returning here skips the commit.
    if (letta && esiste && scrivi.righeInteressate() != 1)
        return Esito::Variato;
    // The write counts as done only if the commit succeeds; no earlier return reaches it.
    return tr.commit() ? Esito::Scritto : Esito::Errore;
}
