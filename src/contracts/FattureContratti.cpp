/*
 * Finds the due dates of periodic contracts in a date range, gives the contracts invoice numbers
 * and lays the result out as text rows for a plan. The search filters the contracts, collects log
 * lines for those it cannot bill or walk, and then expands the remaining ones into dates that
 * point back to their contract by index. Its order, by customer and then contract, is what lets
 * the numbering put neighbouring contracts of one customer on one invoice. Numbering has to run
 * before the plan rows are made, since they print the number stored in each contract.
 */
#include "contracts/FattureContratti.h"

#include "contracts/ScadenzeContratti.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "documents/FatturazioneDifferita.h"

#include <QHash>

namespace FattureContratti {

namespace {

// The NUL between the parts keeps pairs apart that would otherwise join alike, such as "A1" with
// "2" and "A" with "12". Both parts must be trimmed by the caller, or the lookup misses.
QString chiaveContratto(const QString &codice, const QString &cliente)
{
    return codice + QChar(0) + cliente;
}

// Quantity x price of the billable rows of every contract, read once.
std::optional<QHash<QString, double>> importiRighe(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice contratto\", \"Codice Cliente\", SUM(\"Quantità\" * \"Prezzo "
                                 "Unitario\") FROM \"Contratti periodici righe\" WHERE \"Stato riga\" = 0 OR \"Stato "
                                 "riga\" = 2 GROUP BY \"Codice contratto\", \"Codice Cliente\""),
                  {}))
        return std::nullopt;
    // A contract with no billable rows has no entry, and a lookup with value() then gives 0, the
    // same as rows that cancel out.
    QHash<QString, double> importi;
    while (q.next())
        importi.insert(chiaveContratto(q.valore(0).toString().trimmed(), q.valore(1).toString().trimmed()),
                       q.valore(2).toDouble());
    return importi;
}

// At most this many due dates of a contract fall in `da`-`a`: its steps counted as their
// shortest in days (a month at least 28), from the later of the range's start and the activation,
// which no due date precedes. Sizes the list once; nothing relies on it beyond that.
qsizetype alPiu(const QDate &attivazione, int periodicita, const QDate &da, const QDate &a)
{
    static constexpr qint64 giorniMinimi[] = {7, 14, 28, 59, 89, 120, 181, 365};
    const QDate inizio = qMax(da, attivazione);
    if (!inizio.isValid() || !a.isValid() || a < inizio)
        return 0;
    // The period indexes the table unchecked, so it must be 0 to 7; the search passes only
    // contracts that percorribile accepted. From 1 to 31 January with index 2, 30 / 28 gives 1,
    // plus 1 for a due date on the first day: at most 2.
    return qsizetype(inizio.daysTo(a) / giorniMinimi[periodicita] + 1);
}

} // namespace

QString NomeLog()
{
    return QStringLiteral("ContrattiInScadenzaNonFatturati.Txt");
}

std::optional<Esito> CercaScadenze(DatabaseAzienda &db,
                                   const Selezione &s,
                                   const std::function<void(const QString &)> &avanzamento)
{
    std::optional<QHash<QString, double>> importi;
    // Read only when the filter asks for it; the later use of importi stands behind the same
    // condition.
    if (s.soloConImporto && !(importi = importiRighe(db)))
        return std::nullopt;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice contratto\", \"Codice Cliente\", \"Data contratto\", \"Data "
                                 "attivazione\", \"Data ultima fatturazione\", \"Quantità\", \"Tipo rate\", "
                                 "\"Scadenza contratto\", \"Disdetto\" FROM \"Contratti periodici\" ORDER BY "
                                 "\"Codice Cliente\", \"Codice contratto\""),
                  {}))
        return std::nullopt;
    Esito e;
    e.archivioVuoto = true;
    // Read by position and the days parsed as days: the walk reads every contract.
    const auto testo = [&q](int c) { return q.valore(c).toString().trimmed(); };
    // NULL reads as 0, so a contract whose "Disdetto" was never filled in stays in the search.
    const auto intero = [&q](int c) {
        const QVariant v = q.valore(c);
        return v.isNull() ? qint64(0) : v.toLongLong();
    };
    const auto giorno = [&q](int c) { return DialettoSql::giornoDaDb(q.valore(c)); };
    // The walk's own data of each contract taken, beside the result's contract of the same place.
    struct Percorso
    {
        QDate attivazione;
        int tipoRate, periodicita;
    };
    QList<Percorso> percorsi;
    while (q.next()) {
        // Cleared before any filter, so the caller can tell an archive without contracts from a
        // selection that matched none.
        e.archivioVuoto = false;
        QString codice = testo(0);
        QString cliente = testo(1);
        if (intero(8) != 0)
            continue;
        // Progress is reported before the range filters, so it also names contracts that are then
        // left out.
        if (avanzamento)
            avanzamento(codice);
        // A customer code that is not a number converts to 0 and passes only if the range includes
        // 0.
        const qint64 numeroCliente = cliente.toLongLong();
        if (numeroCliente < s.daCliente || numeroCliente > s.aCliente)
            continue;
        // Codes compare as text, both ends included: "10" comes before "9", and an empty upper
        // limit lets no code through except an empty one.
        if (QString::compare(codice, s.daContratto, Qt::CaseSensitive) < 0
            || QString::compare(codice, s.aContratto, Qt::CaseSensitive) > 0)
            continue;
        if (s.soloNonFatturati) {
            // Only a last invoice inside the range excludes the contract; one dated before or
            // after it, or none at all, does not.
            const QDate ultima = giorno(4);
            if (ultima.isValid() && ultima >= s.da && ultima <= s.a)
                continue;
        }
        // Dropped only when both sources are zero: the sum of the billable rows and the header's
        // own quantity.
        if (s.soloConImporto && importi->value(chiaveContratto(codice, cliente)) == 0
            && (q.valore(5).isNull() ? 0.0 : q.valore(5).toDouble()) == 0) {
            e.log << QStringLiteral("Contratto in scadenza n. ") + codice + QStringLiteral(" del cliente ") + cliente
                         + QStringLiteral(" non fatturato perchè non è stato trovato nessun importo fatturabile");
            continue;
        }
        const QDate attivazione = giorno(3);
        const int tipoRate = int(intero(6));
        const int periodicita = int(intero(7));
        if (!ScadenzeContratti::percorribile(attivazione, tipoRate, periodicita)) {
            e.log << QStringLiteral("Contratto n. ") + codice + QStringLiteral(" del cliente ") + cliente
                         + QStringLiteral(
                             " senza scadenze: data di attivazione, periodicità o tipo di rate non validi");
            continue;
        }
        // The two strings are moved away, so nothing below may read them. Both lists grow
        // together, which makes index i the same contract in each.
        e.scadenze.contratti.append({std::move(codice), std::move(cliente), giorno(2)});
        percorsi.append({attivazione, tipoRate, periodicita});
    }
    QList<Scadenza> &date = e.scadenze.date;
    // Without a valid start date the bound stays 0 and every due date is appended.
    qsizetype posti = 0;
    if (s.da.isValid())
        for (const Percorso &p : std::as_const(percorsi))
            posti += alPiu(p.attivazione, p.periodicita, s.da, s.a);
    // Written in place up to the bound, which spares the list's checks at each of the many due
    // dates; any beyond it appended.
    date.resize(posti);
    // The pointer holds only while the list does not reallocate. Appending starts once n has
    // reached posti, and from then on the pointer is no longer used.
    Scadenza *const posto = date.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < percorsi.size(); ++i) {
        const Percorso &p = percorsi.at(i);
        ScadenzeContratti::perOgniScadenza(p.attivazione, p.tipoRate, p.periodicita, s.da, s.a, [&](const QDate &d) {
            if (n < posti)
                posto[n] = Scadenza(i, d);
            else
                date.append(Scadenza(i, d));
            ++n;
        });
    }
    // Cuts off the places the bound reserved but no due date filled.
    if (n < posti)
        date.resize(n);
    return e;
}

int Numera(DatabaseAzienda &db, Scadenze &scadenze, qint64 primo, const QString &serie)
{
    int fatture = 0;
    qint64 numero = 0;
    qsizetype contratto = -1;
    QString cliente;
    // A contract's due dates follow one another: it is numbered at its first.
    for (const Scadenza &s : std::as_const(scadenze.date)) {
        if (s.contratto == contratto)
            continue;
        Contratto &c = scadenze.contratti[s.contratto];
        // A new number is taken when the customer changes. With two contracts of customer 5
        // followed by one of customer 7, the first two share the number found from primo, the
        // third asks from that number plus 1, and the result is 2. The test on fatture covers a
        // first customer whose code is empty.
        if (fatture == 0 || c.cliente != cliente) {
            numero = NumeroFatturaLibero(db, fatture == 0 ? primo : numero + 1, serie);
            cliente = c.cliente;
            ++fatture;
        }
        contratto = s.contratto;
        c.numero = numero;
    }
    return fatture;
}

// Gives one row per due date, so a contract due three times appears three times with the same
// invoice number. The order of the cells is the plan's column order.
QList<QStringList> RighePiano(const Scadenze &scadenze, const DatiPiano &d)
{
    QList<QStringList> righe;
    righe.reserve(scadenze.date.size());
    for (const Scadenza &s : scadenze.date) {
        const Contratto &c = scadenze.di(s);
        righe << QStringList{QString::number(c.numero),
                             d.serie,
                             d.dataDocumento,
                             c.codice,
                             c.dataContratto.isValid() ? c.dataContratto.toString(QStringLiteral("dd/MM/yyyy"))
                                                       : QString(),
                             d.causale,
                             d.descrizioneCausale,
                             c.cliente,
                             d.pagamento,
                             d.fineIntervallo,
                             s.scadenza().toString(QStringLiteral("dd/MM/yyyy"))};
    }
    return righe;
}

bool ScriviLog(const QString &percorso, const QStringList &righe)
{
    // An empty list is still written, as zero bytes, so that lines from an earlier run do not
    // remain.
    return ScriviFileAtomico(percorso, righe.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(righe));
}

} // namespace FattureContratti
