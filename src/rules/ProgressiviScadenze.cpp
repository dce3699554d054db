/*
 * Numbers the due-date register and its bank lists, labels payment-type codes and keeps the count
 * of stamps used. A new register number is chosen first and then stored in the counter row;
 * PrendiProgressivoScadenze chains the two steps. Both steps and the insert of the register row
 * belong in one transaction of the caller, because the locks that keep a second taker waiting last
 * until it ends. RegistraBolliUtilizzati opens a transaction object of its own instead.
 */
#include "rules/ProgressiviScadenze.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"

#include <QHash>

namespace {

struct Etichette
{
    const char *breve;
    const char *lunga;
};

// Built at the first call and then shared, so an iterator found through one call can be compared
// with the end taken through another.
const QHash<QString, Etichette> &etichette()
{
    static const QHash<QString, Etichette> t{
        {QStringLiteral("RD"), {"Rim.Dir.", "Rimessa diretta"}},
        {QStringLiteral("CO"), {"Contanti", "Contanti"}},
        {QStringLiteral("RB"), {"Ric.Banc.", "Ric.Bancaria"}},
        {QStringLiteral("TR"), {"Tratta", "Tratta"}},
        {QStringLiteral("AB"), {"Avv.Banc.", "Avviso banc."}},
        {QStringLiteral("CE"), {"Cessioni", "Cessioni"}},
        {QStringLiteral("BO"), {"Bonifico", "Bonifico"}},
        {QStringLiteral("AC"), {"Ass.Circ.", "Assegno Cir."}},
        {QStringLiteral("CT"), {"Contrass.", "Contrassegno"}},
        {QStringLiteral("RI"), {"R.I.D.", "R.I.D."}},
        {QStringLiteral("AS"), {"Ass.Banc.", "Assegno banc."}},
        {QStringLiteral("CP"), {"Carta Pag.", "Carta Pagam."}},
        {QStringLiteral("GR"), {"Giroconto", "Giroconto"}},
        {QStringLiteral("TT"), {"Trattenute", "Trattenute"}},
        {QStringLiteral("PA"), {"PagoPA", "PagoPA"}},
    };
    return t;
}

// MAX over an empty table still returns one row, holding Null, which reads as 0. A failed query
// gives 0 too, so the value alone doesn't tell the two apart.
qint32 massimo(DatabaseAzienda &db, const QString &sql)
{
    Query q(db);
    if (!q.esegui(sql, {}) || !q.next())
        return 0;
    return qint32(q.valore(0).toLongLong());
}

} // namespace

qint32 GetMaxProgressivoScadenziario(DatabaseAzienda &db)
{
    return massimo(db, QStringLiteral("SELECT MAX(\"Numero Progressivo\") FROM \"Scadenziario\""));
}

qint32 GetNuovoProgressivoScadenze(DatabaseAzienda &db)
{
    // The counter's row lock locks nothing while the row does not exist yet (a new company):
    // the numbering has its own lock until the transaction ends (SQLite's write transaction
    // already excludes other writers).
    const QString blocco = db.dialetto().bloccoTransazione();
    // Outside a transaction the numbering lock is not asked for, as nothing would hold it until
    // the row is written.
    if (db.livelloTransazione() > 0 && !blocco.isEmpty()) {
        Query l(db);
        (void) l.esegui(blocco, {BloccoProgressivoScadenze});
    }
    Query q(db);
    qint32 candidato = 1;
    if (q.esegui(QStringLiteral(
                     "SELECT \"Progressivo\" FROM \"Progressivi Scadenze\" WHERE \"IndicatoreFisso\" = 'SCA'")
                     + db.dialetto().perAggiornamento(),
                 {})
        && q.next())
        candidato = qint32(q.intero(QStringLiteral("Progressivo"))) + 1;
    // The larger of the two wins, so a counter that lags behind the register can't hand out a
    // number already in use: counter 41 and register 57 give max(42, 58) = 58, while counter 60
    // gives 61.
    return std::max(candidato, GetMaxProgressivoScadenziario(db) + 1);
}

bool SalvaProgressivoScadenze(DatabaseAzienda &db, qint32 progressivo, qint32 token)
{
    const QVariantList marca = ValoriMarca(token);
    Query q(db);
    // The fixed key 'SCA' makes this a single row, updated or added; the values follow the order
    // of the column list.
    return q.esegui(db.dialetto().upsert(QStringLiteral("Progressivi Scadenze"),
                                         {QStringLiteral("IndicatoreFisso"),
                                          QStringLiteral("Progressivo"),
                                          QStringLiteral("hWnd"),
                                          QStringLiteral("ClientName")},
                                         {QStringLiteral("IndicatoreFisso")}),
                    {QStringLiteral("SCA"), progressivo, marca.at(0), marca.at(1)});
}

qint32 PrendiProgressivoScadenze(DatabaseAzienda &db, qint32 token)
{
    // GetNuovoProgressivoScadenze returns a plausible number even when its reads fail, so the
    // error is cleared before it and tested after it.
    db.azzeraErrore();
    const qint32 n = GetNuovoProgressivoScadenze(db);
    if (db.ultimoErrore())
        return 0;
    return SalvaProgressivoScadenze(db, n, token) ? n : 0;
}

qint32 GetNuovoProgressivoDistinta(DatabaseAzienda &db)
{
    avvisi().cursoreAttesa(true);
    const qint32 n = massimo(db, QStringLiteral("SELECT MAX(\"Progressivo Distinta\") FROM \"Scadenziario\"")) + 1;
    avvisi().cursoreAttesa(false);
    return n;
}

QString GetDescrizioneBreveTipoPagamento(const QString &codice)
{
    const auto i = etichette().constFind(codice);
    return i == etichette().cend() ? QString() : QString::fromUtf8(i->breve);
}

QString GetDescrizioneTipoPagamento(const QString &codice)
{
    const auto i = etichette().constFind(codice);
    return i == etichette().cend() ? QString() : QString::fromUtf8(i->lunga);
}

bool RegistraBolliUtilizzati(
    DatabaseAzienda &db, Valuta valore, qint32 quantita, QString &banca, QString &agenzia, bool senzaBanca)
{
    // Done before the zero check, so the caller's strings are emptied even when nothing is
    // registered.
    if (senzaBanca) {
        banca.clear();
        agenzia.clear();
    }
    if (valore.zero())
        return true;
    TransazioneAzienda tr(db);
    Query q(db);
    // Blank codes are stored empty, never Null: they are part of the key.
    const auto testo = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("") : t.trimmed(); };
    // These values stand in the order of the placeholders of all three statements; the quantity
    // goes before them for the UPDATE and after them for the INSERT.
    const QVariantList chiave{testo(banca), testo(agenzia), valore.perDb()};
    // The row is read for update, so the quantity can't change before the UPDATE that adds to it:
    // 10 stored and 3 used write 13.
    if (!tr.valida()
        || !q.esegui(QStringLiteral("SELECT \"Qta bollo\" FROM \"Bolli utilizzati\" WHERE \"Codice banca\" = ? AND "
                                    "\"Codice Agenzia\" = ? AND \"Valore bollo\" = ?")
                         + db.dialetto().perAggiornamento(),
                     chiave))
        return false;
    Query w(db);
    if (q.next()) {
        if (!w.esegui(QStringLiteral("UPDATE \"Bolli utilizzati\" SET \"Qta bollo\" = ? WHERE \"Codice banca\" = ? AND "
                                     "\"Codice Agenzia\" = ? AND \"Valore bollo\" = ?"),
                      QVariantList{q.numero(QStringLiteral("Qta bollo")) + quantita} + chiave))
            return false;
    } else if (!w.esegui(QStringLiteral("INSERT INTO \"Bolli utilizzati\" (\"Codice banca\", \"Codice Agenzia\", "
                                        "\"Valore bollo\", \"Qta bollo\") VALUES (?, ?, ?, ?)"),
                         chiave + QVariantList{quantita}))
        return false;
    return tr.commit();
}

bool IsChiudiEffettiEmessi(DatabaseAzienda &db)
{
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Chiudi effetti emessi")});
    return r && r->N(0) != 0;
}

bool IsEffettoInDistinta(DatabaseAzienda &db, qint32 numero)
{
    // A failed query answers false, just like a due date found in no list.
    Query q(db);
    return q.esegui(QStringLiteral(
                        "SELECT \"Numero Progressivo\" FROM \"Distinte Righe\" WHERE \"Numero Progressivo\" = ?"),
                    {numero})
           && q.next();
}
