/*
 * Hands out and looks up the numbers that tie stock ledger rows together, writes automatic ledger
 * rows, and derives a document's fulfilment and confirmation state from its rows. A new number is
 * the stored maximum plus one, read either directly or through a queue of statements; both ways
 * end in the same step, which adds one and warns near the end of the range. A caller that wants
 * the number kept for itself must already be in a transaction, because the numbering lock is taken
 * only there and has to come before the read. The number obtained is then passed in when a row is
 * written, which updates the stock progressives first and the ledger after, in one transaction.
 * The lookups keep no state between calls: each one reads the ledger again.
 */
#include "rules/NumerazioneMovimenti.h"

#include "core/Avvisi.h"
#include "core/ImportiControllati.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RigheDocumenti.h"

#include <QSqlRecord>

namespace {

// The name of the numbering lock of movements (any constant shared by every workstation).
constexpr qint64 BloccoNumeroMovimento = 0x4d4f56; // "MOV"

// Runs a query that yields at most one number. A failed statement and an empty result look the
// same to the caller: false, with `numero` set to 0, so a caller stepping through the movements
// must keep its own copy of the current number if it wants to stay there.
bool primoNumero(DatabaseAzienda &db, const QString &sql, const QVariantList &valori, qint32 &numero)
{
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next()) {
        numero = 0;
        return false;
    }
    numero = qint32(q.valore(0).toLongLong());
    return true;
}

} // namespace

namespace {

// Without a HAVING clause the aggregate gives one row even on an empty ledger. Its Null reads as
// 0, so the first movement gets number 1.
const QString MassimoNumeroMovimento = QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\"");

// The highest stored number plus one, with the warning near the end of the numbers.
qint32 numeroDopo(qint64 massimo)
{
    // Added in 64 bits and narrowed only on return. The warning starts when the new number is
    // 999,999,999: a stored maximum of 999,999,997 gives 999,999,998 silently, the next call
    // warns.
    const qint64 numero = massimo + 1;
    if (numero > 999999998) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione raggiunto il numero di movimento di magazzino 999.999.999"),
                     QStringLiteral("Corvella - Eseguire revisione archivi"));
    }
    return qint32(numero);
}

} // namespace

int AccodaNuovoNumeroMovimento(DatabaseAzienda &db, FilaPostgres &fila)
{
    // The lock, a function call, kept prepared; the read planned at each run, as the ledger grows.
    fila.aggiungi(db.dialetto().bloccoTransazione(), {BloccoNumeroMovimento}, true);
    // The index returned is that of the read, not of the lock: it is the one to hand to
    // NuovoNumeroMovimentoInFila().
    return fila.aggiungi(MassimoNumeroMovimento, {});
}

std::optional<qint32> NuovoNumeroMovimentoInFila(FilaPostgres &fila, int voce)
{
    // A failure matters only at or before the read's own place. With `voce` 3, a failure at 2
    // (such as the lock) or at 3 gives no number, while one at 5 still lets the result of 3 be
    // read.
    if (fila.fallita() >= 0 && fila.fallita() <= voce)
        return std::nullopt;
    IstruzionePostgres &q = fila.risultato(voce);
    if (!q.passo())
        return std::nullopt;
    return numeroDopo(q.valore(0).toLongLong());
}

std::optional<qint32> GetNuovoNumeroMovimento(DatabaseAzienda &db)
{
    // The lock is skipped outside a transaction, and also where the dialect has no text for it;
    // the number then comes from the plain read alone.
    const bool inTransazione = db.livelloTransazione() > 0 && !db.dialetto().bloccoTransazione().isEmpty();
    if (inTransazione && FilaPostgres::disponibile(db)) {
        // The lock and the read after it in one round trip: the read runs once the lock is held.
        avvisi().cursoreAttesa(true);
        FilaPostgres f(db);
        const int voce = AccodaNuovoNumeroMovimento(db, f);
        const bool eseguita = f.esegui();
        // The wait cursor goes off before the number is worked out, since that step may open a
        // warning. Every way out of this function has to turn it off in the same manner.
        avvisi().cursoreAttesa(false);
        return eseguita ? NuovoNumeroMovimentoInFila(f, voce) : std::nullopt;
    }
    avvisi().cursoreAttesa(true);
    if (inTransazione) {
        Query l(db);
        if (!l.esegui(db.dialetto().bloccoTransazione(), {BloccoNumeroMovimento})) {
            avvisi().cursoreAttesa(false);
            return std::nullopt;
        }
    }
    Query q(db);
    if (!q.esegui(MassimoNumeroMovimento, {}) || !q.next()) {
        avvisi().cursoreAttesa(false);
        return std::nullopt;
    }
    const qint64 massimo = q.valore(0).toLongLong();
    avvisi().cursoreAttesa(false);
    return numeroDopo(massimo);
}

bool GetPrimoNumeroMovimento(DatabaseAzienda &db, qint32 &numero)
{
    return primoNumero(db,
                       QStringLiteral(
                           "SELECT MIN(\"Numero Movimento\") FROM \"Movimenti Magazzino\" HAVING COUNT(*) > 0"),
                       {},
                       numero);
}

bool GetUltimoNumeroMovimento(DatabaseAzienda &db, qint32 &numero)
{
    return primoNumero(db,
                       QStringLiteral(
                           "SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\" HAVING COUNT(*) > 0"),
                       {},
                       numero);
}

// `numero` is both the starting point and the result. The comparison is strict and gaps are
// skipped: with movements 5 and 9 stored, 5 leads to 9, and 9 returns false with `numero` at 0.
// The starting number need not exist.
bool GetNumeroMovimentoSuccessivo(DatabaseAzienda &db, qint32 &numero)
{
    return primoNumero(db,
                       QStringLiteral("SELECT MIN(\"Numero Movimento\") FROM \"Movimenti Magazzino\" "
                                      "WHERE \"Numero Movimento\" > ? HAVING COUNT(*) > 0"),
                       {numero},
                       numero);
}

bool GetNumeroMovimentoPrecedente(DatabaseAzienda &db, qint32 &numero)
{
    return primoNumero(db,
                       QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\" "
                                      "WHERE \"Numero Movimento\" < ? HAVING COUNT(*) > 0"),
                       {numero},
                       numero);
}

// Builds a fresh row field by field instead of copying `sorgente` whole, so whatever is not
// assigned here keeps the default of a new row. The optional arguments win over the source
// whenever they hold a value, even false, zero or an empty text.
bool ScriviMovimentoMagazzino(DatabaseAzienda &db,
                              const QString &titolo,
                              const RigaMagazzino &sorgente,
                              qint32 numeroMovimento,
                              int numeroRiga,
                              const std::optional<QString> &causale,
                              std::optional<bool> storno,
                              std::optional<double> quantita,
                              std::optional<qint32> token)
{
    RigaMagazzino r;
    // Only a null reason falls back to "0"; an empty but non-null one is kept. The description is
    // then looked up for the reason finally chosen, not taken from the source.
    r.causale = causale ? *causale : (sorgente.causale.isNull() ? QStringLiteral("0") : sorgente.causale);
    r.descrizioneCausale = GetDescrizioneCausale(db, r.causale);
    r.numeroRiga = numeroRiga;
    r.numeroMovimento = numeroMovimento;
    r.tipoDocumento = QStringLiteral("M");
    r.numero = sorgente.numero;
    r.serie = sorgente.serie;
    r.deposito = sorgente.deposito;
    r.dataRegistrazione = sorgente.dataRegistrazione;
    r.dataDocumento = sorgente.dataDocumento;
    r.tipoCliFor = sorgente.tipoCliFor.isNull() ? QStringLiteral("C") : sorgente.tipoCliFor;
    r.controparte = sorgente.controparte;
    r.ragioneSociale = sorgente.ragioneSociale;
    r.codiceValuta = sorgente.codiceValuta;
    r.articolo = sorgente.articolo;
    r.descrizione = sorgente.descrizione;
    r.unitaMisura = sorgente.unitaMisura;
    r.descrizione2 = sorgente.descrizione2;
    r.prezzoUnitario = sorgente.prezzoUnitario;
    r.codiceIva = sorgente.codiceIva.isNull() ? QStringLiteral("0") : sorgente.codiceIva;
    r.sconto1 = sorgente.sconto1;
    r.sconto2 = sorgente.sconto2;
    r.scorporoIva = sorgente.scorporoIva;
    r.tipoOrim = sorgente.tipoOrim;
    r.numeroOrim = sorgente.numeroOrim;
    r.serieOrim = sorgente.serieOrim;
    r.rigaOrim = sorgente.rigaOrim;
    r.libero1 = sorgente.libero1;
    r.lotto = sorgente.lotto;
    r.storno = storno ? *storno : sorgente.storno;
    // A zero exchange rate counts as not set and becomes 1.
    r.cambio = sorgente.cambio != 0 ? sorgente.cambio : 1;
    r.quantita = quantita ? *quantita : sorgente.quantita;
    r.moltiplicatore = sorgente.moltiplicatore;
    r.note = QStringLiteral("Movim. automatico ripristino impegnato");

    // Both discounts are taken on the gross amount, not one after the other. With "Scorporo iva"
    // the amount keeps its VAT, as on every ledger row: applying the row takes it off once.
    const double lordo = r.quantita * r.prezzoUnitario;
    // 10 pieces at 5 with discounts of 10 and 5 give 50 - 5 - 2.5 = 42.5; one discount after the
    // other would give 42.75. When no amount comes back the function leaves here, before the
    // transaction opens, so nothing has been written.
    const auto importo = ImportoCalcolato(lordo - lordo * r.sconto1 / 100 - lordo * r.sconto2 / 100, titolo);
    if (!importo)
        return false;
    r.importo = *importo;

    TransazioneAzienda tr(db);
    DestinazioneProgressivi dove;
    dove.token = token;
    if (!ApplicaMovimentoAProgressivi(db, r, false, dove)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore durante la movimentazione del magazzino."), titolo);
    }
    // A reason working as "M" moves the progressives but leaves no ledger row; the commit below is
    // still needed for the progressives.
    if (GetFunzionamentoCausale(db, r.causale) != QLatin1String("M")) {
        // Names, placeholders and values are matched by position, so colonne() and valori() must
        // list the same fields in the same order. The names are quoted because ledger columns
        // contain spaces.
        const QStringList colonne = r.colonne();
        QStringList segni;
        for (int i = 0; i < colonne.size(); ++i)
            segni << QStringLiteral("?");
        QStringList nomi;
        for (const auto &c : colonne)
            nomi << QLatin1Char('"') + c + QLatin1Char('"');
        Query q(db);
        if (!q.esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (%1) VALUES (%2)")
                          .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                      r.valori()))
            return false;
    }
    return tr.commit();
}

// Sets the link on every row carrying number `movimento`, in that direction only: the rows of
// `collegato` are not touched. The result is that of the statement; how many rows it changed is
// not looked at.
bool CollegaMovimenti(DatabaseAzienda &db, qint32 movimento, qint32 collegato)
{
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"NumeroMovimentoColl\" = ? "
                                   "WHERE \"Numero Movimento\" = ?"),
                    {collegato, movimento});
}

// The series is normalised once, and the same value both shapes the condition and fills its
// placeholder, which sits between those of number and type. 0 stands for a failed read as well as
// for no row.
qint32 GetNumeroMovimentoDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo)
{
    const QString s = ValoreSerie(serie);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 "
                                 "AND \"Numero Riga\" = 0 AND \"Tipo documento\" = ?")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s, tipo})
        || !q.next())
        return 0;
    return qint32(q.valore(0).toLongLong());
}

bool RipristinaNumeroMovimentoDocumenti(DatabaseAzienda &db, const QString &tabella, const QString &tipo)
{
    // The table name is pasted into the SQL text, where it cannot be bound, so only names known as
    // document header tables get through.
    if (!IsTabellaTestateDocumenti(tabella))
        return false;
    struct Testata
    {
        QVariant numero;
        QVariant serie;
    };
    // The headers are collected first and the query closed with its block, because the loop below
    // updates the very column this selection filters on.
    QList<Testata> testate;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\" FROM \"%1\" WHERE \"Numero Movimento\" IS NULL OR "
                                     "\"Numero Movimento\" = 0")
                          .arg(tabella),
                      {}))
            return false;
        while (q.next())
            testate.append({q.valore(0), q.valore(1)});
    }
    TransazioneAzienda tr(db);
    for (const auto &t : testate) {
        // A header with no row 0 in the ledger gets 0 here: a Null becomes 0, and the next run
        // selects that header again.
        const qint32 movimento = GetNumeroMovimentoDocumento(db, qint64(t.numero.toDouble()), t.serie.toString(), tipo);
        Query u(db);
        // Number and series are bound as they were read, not in the converted form used for the
        // lookup. One failed update leaves before the commit.
        if (!u.esegui(QStringLiteral(
                          "UPDATE \"%1\" SET \"Numero Movimento\" = ? WHERE \"Numero\" = ? AND \"Serie\" = ?")
                          .arg(tabella),
                      {movimento, t.numero, t.serie}))
            return false;
    }
    return tr.commit();
}

bool CercaMovimentoCaricoDocumento(DatabaseAzienda &db,
                                   qint32 &movimento,
                                   qint64 numero,
                                   const QString &serie,
                                   const QString &deposito,
                                   const QDate &dataDocumento,
                                   const QString &tipoCliFor,
                                   const QString &controparte)
{
    QStringList condizioni = {QStringLiteral("c.\"Qta Carichi\" = '+'"),
                              QStringLiteral("m.\"Tipo documento\" = 'M'"),
                              QStringLiteral("m.\"Numero\" = ?")};
    QVariantList valori = {numero};
    // Adds a condition together with its value, if it has one, so placeholders and values stay in
    // step. An empty value binds nothing and matches Null, empty or blank columns.
    const auto testo = [&](const QString &colonna, const QString &v) {
        if (v.isEmpty()) {
            condizioni << QStringLiteral("COALESCE(TRIM(%1), '') = ''").arg(colonna);
        } else {
            condizioni << colonna + QStringLiteral(" = ?");
            valori << v;
        }
    };
    testo(QStringLiteral("m.\"Serie\""), ValoreSerie(serie));
    testo(QStringLiteral("m.\"Deposito\""), deposito);
    if (dataDocumento.isValid()) {
        condizioni << QStringLiteral("m.\"Data Documento\" = ?");
        valori << dataDocumento;
    } else {
        condizioni << QStringLiteral("m.\"Data Documento\" IS NULL");
    }
    testo(QStringLiteral("m.\"Tipo cli/for\""), tipoCliFor);
    testo(QStringLiteral("m.\"Codice Cliente\""), controparte);
    Query q(db);
    // With several matches the lowest movement number wins. The inner join drops rows whose reason
    // is not in the reasons table. `movimento` is written only on success, so on false it keeps
    // the caller's value.
    if (!q.esegui(QStringLiteral(
                      "SELECT m.\"Numero Movimento\" FROM \"Movimenti Magazzino\" m INNER JOIN "
                      "\"Causali di Magazzino\" c ON m.\"Causale Magazzino\" = c.\"Codice Causale\" WHERE %1 "
                      "ORDER BY m.\"Numero Movimento\"")
                      .arg(condizioni.join(QStringLiteral(" AND "))),
                  valori)
        || !q.next())
        return false;
    movimento = qint32(q.valore(0).toLongLong());
    return true;
}

QString GetStatoEvasioneDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo)
{
    const QString tabella = TabellaTestateDaLettera(tipo);
    if (tabella.isEmpty())
        return QStringLiteral("E");
    const QString s = ValoreSerie(serie);
    Query q(db);
    // The first sum counts rows with quantity still open, the second rows with something
    // fulfilled. Rows of 10 with 10 done and 5 with 0 done give 1 and 1, hence "P"; 10 and 5 with
    // nothing done give 2 and 0, hence "I". COALESCE keeps rows with a Null state, which a bare <>
    // would drop.
    if (!q.esegui(QStringLiteral(
                      "SELECT SUM(CASE WHEN m.\"Quantità\" - m.\"Quantità Evasa\" > 0 THEN 1 ELSE 0 END), "
                      "SUM(CASE WHEN m.\"Quantità Evasa\" > 0 THEN 1 ELSE 0 END) "
                      "FROM \"Movimenti Magazzino\" m INNER JOIN \"%1\" t ON m.\"Numero Movimento\" = "
                      "t.\"Numero Movimento\" WHERE m.\"Numero\" = ? AND %2 AND m.\"Tipo documento\" = ? AND "
                      "COALESCE(m.\"Stato rigo ordine\", '') <> 'S'")
                      .arg(tabella, CondizioneSerie(QStringLiteral("m.\"Serie\""), s)),
                  {numero, s, tipo})
        || !q.next())
        return QStringLiteral("E");
    // No open row means fulfilled. A document without countable rows lands here too, since its
    // sums are Null and read as 0; an unknown type letter and a failed read also answer "E".
    if (q.valore(0).toLongLong() == 0)
        return QStringLiteral("E");
    return q.valore(1).toLongLong() > 0 ? QStringLiteral("P") : QStringLiteral("I");
}

QString GetStatoConfermaDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo)
{
    // Every row of the document counts, whatever gaps its row numbers have.
    const QString s = ValoreSerie(serie);
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Stato rigo ordine\" FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 "
                      "AND \"Tipo documento\" = ?")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s, tipo}))
        return QStringLiteral("N");
    int considerate = 0;
    int confermate = 0;
    while (q.next()) {
        const QString stato = q.valore(0).isNull() ? QString() : q.valore(0).toString();
        if (stato == QLatin1String("S"))
            continue;
        ++considerate;
        // Any state but "D" counts as confirmed, Null and empty included. States "S", "D" and Null
        // give two rows considered and one confirmed, so "P".
        if (stato != QLatin1String("D"))
            ++confermate;
    }
    // Tested before the comparison below: with no rows, or only suspended ones, both counters are
    // 0 and would otherwise compare equal and answer "C".
    if (confermate == 0)
        return QStringLiteral("N");
    return confermate == considerate ? QStringLiteral("C") : QStringLiteral("P");
}
