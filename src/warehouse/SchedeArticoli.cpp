/*
 * Builds item cards and lot cards in one work table, keyed by workstation, and prints them from
 * there. Each build first deletes the workstation's own rows, so an item build and a lot build
 * replace each other's result, and the print methods read whatever the last build left. A
 * definitive run can also list the ledger rows it used; marking them afterwards keeps later
 * definitive runs from taking them again, and a stored hold keeps two workstations from running
 * one together. Unlocking clears the marks and moves the last print date back.
 */
#include "warehouse/SchedeArticoli.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/CancellazioneCopie.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Intervallo.h"
#include "core/db/OrdinamentoParallelo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "items/StampeArticoli.h"
#include "printing/StampaArchivio.h"
#include "rules/CausaleMagazzino.h"
#include "rules/RicalcoloProgressivi.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// The key prendiDefinitiva passes to the transaction lock. Workstations exclude each other only
// while they all use the same value.
constexpr qint64 BloccoDefinitiva = 0x534b44; // "SKD"

// The quantity in the first unit loaded or unloaded by a row of sense `senso`.
QString quantitaSenso(const QString &senso, const char *lettera)
{
    // A missing or zero multiplier counts as 1, which also avoids a division by zero. A quantity
    // of 24 with multiplier 12 gives 2 under the matching sense and 0 under the other. The text
    // names the ledger by the alias m, so it fits only statements that use that alias.
    return QStringLiteral(
               "(CASE WHEN %1 = '%2' THEN COALESCE(m.\"Quantità\", 0) / (CASE WHEN COALESCE(m.\"moltiplicatore\", "
               "0) = 0 THEN 1 ELSE m.\"moltiplicatore\" END) ELSE 0 END)")
        .arg(senso, QString::fromUtf8(lettera));
}

} // namespace

SchedeArticoli::SchedeArticoli(DatabaseAzienda &db)
    : m_db(db)
{}

// Gives an invalid date when the read fails, when the table has no row and when the date is null.
// The caller cannot tell these apart, and Proponi_DaData_AData answers an invalid date with no
// proposal.
QDate SchedeArticoli::dataUltimaStampa()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Data ultima stampa schede\" FROM \"Tabella Azienda\" LIMIT 1"), {})
        || !q.next())
        return {};
    return DialettoSql::dataDaDb(q.valore(0)).date();
}

// Proposes the day after the last print up to the end of the month that follows the last print's
// month. From 31 January 2024 it gives 1 to 29 February; from 15 January 2024 it gives 16 January
// to 29 February. Two invalid dates mean no proposal.
std::pair<QDate, QDate> SchedeArticoli::Proponi_DaData_AData(const QDate &ultima)
{
    if (!ultima.isValid())
        return {};
    // Starting from the first of the month keeps the step to the next month free of day clipping,
    // and daysInMonth then finds the true last day, leap years included.
    const QDate mese = QDate(ultima.year(), ultima.month(), 1).addMonths(1);
    return {ultima.addDays(1), QDate(mese.year(), mese.month(), mese.daysInMonth())};
}

// Rebuilds the workstation's cards in one transaction: old cards deleted, deposits chosen, item
// selection loaded, cards written by a single statement, and printed rows listed if asked. A false
// return leaves before the commit. True does not mean that there are cards: an empty deposit
// archive or a deposit range that matches nothing also ends with true.
bool SchedeArticoli::MakeSchede(const QString &postazione,
                                const SelezioneSchede &s,
                                QList<RigaStampata> *stampati,
                                const std::function<void(const QString &)> &stato)
{
    if (stampati)
        stampati->clear();
    // The progress never outlives the run, however it ends.
    const auto fine = qScopeGuard([&stato] {
        if (stato)
            stato(QString());
    });
    // The statement binds both ends of the period in every case, so an open end becomes a date far
    // outside the ledger instead of a different SQL text.
    const QDate da = s.da.isValid() ? s.da : QDate(1899, 12, 30);
    const QDate a = s.a.isValid() ? s.a : QDate(2999, 12, 31);
    TransazioneAzienda tr(m_db);
    // The cards repeat ledger rows: the last run's are cleared without zeroing every page, and
    // the cards' sorts run on helper threads.
    const CancellazioneCopie copie(m_db);
    const OrdinamentoParallelo ordina(m_db);
    if (!tr.valida())
        return false;
    Query q(m_db);
    // The table is shared by the workstations, so only the rows under this name go.
    if (!q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Tabella), {postazione}))
        return false;
    QList<std::pair<QString, bool>> depositi;
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Proprietà merce\" FROM \"Depositi\" ORDER BY \"Deposito\""),
                  {}))
        return false;
    // The flag is true for the company's own goods. A null counts as own, so a deposit where it
    // was never filled in is not dropped when third-party goods are left out.
    while (q.next())
        depositi.append({q.valore(0).toString(), q.valore(1).isNull() || q.valore(1).toLongLong() != 0});
    if (depositi.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio depositi vuoto: impossibile stampare le schede articoli."),
                     QStringLiteral("Stampa schede articoli"));
        // Committing here keeps the deletion above: the workstation is left with no cards, not
        // with those of its previous run.
        return tr.commit();
    }
    // The deposits of the run, in their order.
    QStringList scelti;
    for (const auto &[deposito, propria] : depositi) {
        // Both ends are included and an empty end is open. The comparison is QString's, made on
        // character codes, and does not follow the database's collation.
        if ((!s.daDeposito.isEmpty() && deposito < s.daDeposito) || (!s.aDeposito.isEmpty() && deposito > s.aDeposito))
            continue;
        if (!s.merceTerzi && !propria)
            continue;
        scelti << deposito;
    }
    // Each reason's sense worked out once (as for a row that is no reversal); a row's own sense
    // is its reason's, swapped by a reversal.
    const QString sensi
        = QStringLiteral("WITH sensi AS MATERIALIZED (SELECT c.\"Codice Causale\" AS cc, c.\"Descrizione Causale\" AS "
                         "descau, %1 AS senso FROM \"Causali di Magazzino\" c CROSS JOIN (SELECT 0 AS \"Flag Storno\") "
                         "z) ")
              .arg(EspressioneSensoMovimento(QStringLiteral("z"), QStringLiteral("c")));
    // A row whose reason is missing, or whose reason neither loads nor unloads, ends with an empty
    // sense, and a reversal of such a reason stays empty too. The conditions below use that empty
    // text to leave the row off the cards.
    const QString senso = QStringLiteral(
        "(CASE WHEN COALESCE(m.\"Flag Storno\", 0) <> 0 THEN (CASE s.senso WHEN 'C' THEN 'S' WHEN 'S' THEN 'C' ELSE '' "
        "END) ELSE COALESCE(s.senso, '') END)");
    // The ledger is read in plain scans, each row joined to its deposit (whose code the cards
    // carry): SQLite would otherwise fetch the rows one by one through an index, or read the
    // ledger once per deposit.
    const QString segni = QStringList(scelti.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // The cross join has no condition of its own: the match between row and deposit is the first
    // test of the WHERE text built next, so the two pieces must be used together. NOT INDEXED is
    // SQLite syntax and is added for that engine alone.
    const QString unione = QStringLiteral(" FROM \"Movimenti Magazzino\" m")
                           + (m_db.motore() == MotoreDb::Sqlite ? QStringLiteral(" NOT INDEXED") : QString())
                           + QStringLiteral(
                               " CROSS JOIN \"Depositi\" d LEFT JOIN sensi s ON m.\"Causale Magazzino\" = s.cc");
    // The number of question marks equals the number of chosen deposits, so each use of this text
    // needs the whole deposit list bound at its place.
    const QString dove = QStringLiteral(
                             " WHERE d.\"Deposito\" = m.\"Deposito\" AND m.\"Deposito\" IN (%1) AND %2 <> ''")
                             .arg(segni, senso);
    // The selected items (for the definitive run's list of printed rows).
    const auto selezionato = [](const QString &codice) {
        return QStringLiteral(" AND %1 IN (SELECT \"Codice Articolo\" FROM \"Elaborazioni selezione articoli\" WHERE "
                              "\"ClientName\" = ?)")
            .arg(codice);
    };
    // A definitive run takes only rows whose mark is null or blank, so rows marked "S" or "N" are
    // both passed over. Otherwise the mark is not looked at for the rows of the period.
    const QString nonStampato = s.definitiva ? QStringLiteral(" AND COALESCE(TRIM(m.\"Flag Schede\"), '') = ''")
                                             : QString();
    // Picks out the ledger rows that the cards of the period show, for the list given to the
    // caller. It must keep the same tests as the card statement, or rows would be marked as
    // printed without being on a card. Its parameters are the deposits, the workstation, the start
    // and the end.
    const QString delPeriodo = dove + selezionato(QStringLiteral("m.\"Codice Articolo\""))
                               + QStringLiteral(" AND m.\"Data Registrazione\" >= ? AND m.\"Data Registrazione\" < ?")
                               + nonStampato;
    // One statement writes the cards: each item's brought-forward line in each deposit where it
    // has rows in the period (every loading and unloading row before the period but those
    // marked "N"), then its rows of the period in order, each with the balance after it.
    // - One grouped scan up to the period's end gives each card its brought-forward amounts and
    //   its number of rows in the period; the selected items, read once with their unit of
    //   measure, keep the cards of the selection. A card's first line number follows from the
    //   lines of the cards before it.
    // - A second scan joins each row of the period to its card, which carries the unit of
    //   measure and the first line number: no probe of the item master per row.
    // - The lines are then numbered and balanced within each card: one sort by a whole-number
    //   key, with no text compared through the collation.
    const QString prima = QStringLiteral(
        "m.\"Data Registrazione\" < ? AND COALESCE(TRIM(m.\"Flag Schede\"), '') <> 'N'");
    // Only the start is tested here, because the grouped scan that uses this text already stops at
    // the period's end.
    const QString nelPeriodo = QStringLiteral("m.\"Data Registrazione\" >= ?") + nonStampato;
    const QString schede
        = sensi
          + QStringLiteral(
                ", sel AS MATERIALIZED (SELECT e.\"Codice Articolo\" AS cod, COALESCE(a.\"Unità di Misura\", '') AS "
                "um FROM \"Elaborazioni selezione articoli\" e LEFT JOIN \"Anagrafica Articoli\" a ON "
                "a.\"Codice Articolo\" = e.\"Codice Articolo\" WHERE e.\"ClientName\" = ?), "
                "saldi AS (SELECT d.\"Deposito\" AS dep, m.\"Codice Articolo\" AS cod, SUM(CASE WHEN %1 THEN %2 ELSE "
                "0 END) AS car, SUM(CASE WHEN %1 THEN %3 ELSE 0 END) AS sca, SUM(CASE WHEN %4 THEN 1 ELSE 0 END) AS "
                "n%5%6 AND m.\"Data Registrazione\" < ? GROUP BY d.\"Deposito\", m.\"Codice Articolo\"), "
                "schede AS MATERIALIZED (SELECT dep, cod, um, car, sca, CAST(SUM(n + 1) OVER (ORDER BY dep, cod ROWS "
                "UNBOUNDED PRECEDING) - n AS INTEGER) AS off FROM (SELECT b.dep, b.cod, x.um, b.car, b.sca, b.n FROM "
                "saldi b JOIN sel x ON b.cod = x.cod WHERE b.n > 0) t), "
                "righe AS (SELECT off, dep, cod, 0 AS tipo, NULL AS dreg, NULL AS num, NULL AS nmov, NULL AS nriga, "
                "um, NULL AS qta, NULL AS val, 0 AS numero, '' AS serie, NULL AS ddoc, '' AS cau, 'Saldo precedente' "
                "AS descau, '' AS tcf, '' AS ccf, car, sca FROM schede UNION ALL "
                "SELECT k.off, k.dep, m.\"Codice Articolo\", 1, m.\"Data Registrazione\", m.\"Numero\", m.\"Numero "
                "Movimento\", m.\"Numero Riga\", k.um, COALESCE(m.\"Quantità\", 0) / (CASE WHEN "
                "COALESCE(m.\"moltiplicatore\", 0) = 0 THEN 1 ELSE m.\"moltiplicatore\" END), "
                "CAST(COALESCE(m.\"IMPORTO\", 0) AS DOUBLE PRECISION) / %7, COALESCE(m.\"Numero\", 0), "
                "COALESCE(m.\"Serie\", ''), m.\"Data Documento\", COALESCE(m.\"Causale Magazzino\", ''), "
                "COALESCE(s.descau, ''), COALESCE(m.\"Tipo cli/for\", ''), COALESCE(m.\"Codice Cliente\", ''), %2, %3 "
                "FROM \"Movimenti Magazzino\" m%8 JOIN schede k ON m.\"Deposito\" = k.dep AND m.\"Codice Articolo\" "
                "= k.cod LEFT JOIN sensi s ON m.\"Causale Magazzino\" = s.cc WHERE m.\"Deposito\" IN (%9) AND %10 <> "
                "'' AND m.\"Data Registrazione\" >= ? AND m.\"Data Registrazione\" < ?%11) "
                "INSERT INTO \"%12\" (\"ClientName\", \"Progressivo\", \"Deposito\", \"Codice Articolo\", \"Lotto\", "
                "\"Data Registrazione\", \"Unità di Misura\", \"Quantità\", \"Valore\", \"Numero\", \"Serie\", "
                "\"Data\", \"Causale Magazzino\", \"Descrizione Causale\", \"Tipo cli/for\", \"Codice Cliente\", "
                "\"Carichi\", \"Scarichi\", \"SaldoQuantità\") SELECT ?, off + ROW_NUMBER() OVER w - 1, dep, cod, '', "
                "dreg, um, qta, val, numero, serie, ddoc, cau, descau, tcf, ccf, car, sca, SUM(car - sca) OVER w FROM "
                "righe WINDOW w AS (PARTITION BY off ORDER BY tipo, dreg, num, nmov, nriga ROWS BETWEEN UNBOUNDED "
                "PRECEDING AND CURRENT ROW)")
                .arg(prima,
                     quantitaSenso(senso, "C"),
                     quantitaSenso(senso, "S"),
                     nelPeriodo,
                     unione,
                     dove,
                     QString::number(Valuta::Scala),
                     m_db.motore() == MotoreDb::Sqlite ? QStringLiteral(" NOT INDEXED") : QString(),
                     segni,
                     senso,
                     nonStampato,
                     Tabella);
    // One selection for the whole deposit range: an item moved only elsewhere has no row in a
    // deposit's period, so it gets no card there.
    FiltroSelezioneArticoli f;
    f.articoloDa = s.daArticolo;
    f.articoloA = s.aArticolo;
    f.depositoDa = s.daDeposito;
    f.depositoA = s.aDeposito;
    // The card statement joins the items selected under this workstation's name, so the selection
    // has to be loaded before it runs, and inside the same transaction.
    if (!CaricaSelezioneArticoli(m_db, postazione, f, a))
        return false;
    // With no deposit the list in IN would be empty, so neither statement may run. The commit
    // keeps the old cards deleted.
    if (scelti.isEmpty())
        return tr.commit();
    if (stato)
        stato(QStringLiteral("Calcolo saldi iniziali schede articoli"));
    // The end is the midnight after the last day and is compared with "less than". With a last day
    // of 31 March, a row registered that day at 18:00 is still in, and one of 1 April at 00:00 is
    // out.
    const QDateTime inizio(da, QTime(0, 0)), dopo(a.addDays(1), QTime(0, 0));
    QVariantList tra;
    for (const QString &d : scelti)
        tra << d;
    // The order is that of the question marks in delPeriodo; the sense and join texts before it
    // have none.
    const QVariantList periodo = tra + QVariantList{postazione, inizio, dopo};
    // The values follow the question marks through the text: the workstation for the selected
    // items; the start three times, for the loads and the unloads before the period and for the
    // row count; the deposits and the end of the grouped scan; the deposits, start and end of the
    // second scan; and last the workstation written on each line. A change to any piece of the SQL
    // that holds a question mark has to be matched here.
    if (!q.esegui(schede,
                  QVariantList{postazione, inizio, inizio, inizio} + tra + QVariantList{dopo} + tra
                      + QVariantList{inizio, dopo, postazione}))
        return false;
    if (stampati) {
        // Read in the transaction that wrote the cards and with the same conditions. The pairs
        // come in no set order; Aggiorna_Stampato_Schede does not depend on one.
        if (!q.esegui(sensi + QStringLiteral("SELECT m.\"Numero Movimento\", m.\"Numero Riga\"") + unione + delPeriodo,
                      periodo))
            return false;
        while (q.next())
            stampati->append({qint32(q.valore(0).toLongLong()), q.valore(1).toInt()});
    }
    return tr.commit();
}

// Marks the rows listed by a definitive MakeSchede and, if the date is valid, records it as the
// last print. It is all or nothing: one row that could not be marked makes it leave before the
// commit. An empty list marks nothing but still records the date.
bool SchedeArticoli::Aggiorna_Stampato_Schede(const QList<RigaStampata> &stampati, const QDate &a)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    // A few hundred rows a statement, each only while still unmarked; the rows marked tell
    // which one another run took meanwhile.
    constexpr qsizetype Blocco = 200;
    Query q(m_db);
    QHash<RigaStampata, int> marcate; // times each row was marked
    for (qsizetype i = 0; i < stampati.size(); i += Blocco) {
        const QList<RigaStampata> blocco = stampati.mid(i, Blocco);
        // Each row gives two values, movement first and then row, in the order of the condition
        // below. A full block binds 400 values; 450 rows make blocks of 200, 200 and 50.
        QVariantList valori;
        for (const auto &[movimento, riga] : blocco)
            valori << movimento << riga;
        const QString righe = QStringList(blocco.size(),
                                          QStringLiteral("(\"Numero Movimento\" = ? AND \"Numero Riga\" = ?)"))
                                  .join(QStringLiteral(" OR "));
        // RETURNING gives back only the rows this statement changed. A row that already carried a
        // mark is therefore absent from the answer, and that absence is what the check after the
        // loop looks for.
        if (!q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = 'S' WHERE (%1) AND "
                                     "COALESCE(TRIM(\"Flag Schede\"), '') = '' RETURNING \"Numero Movimento\", "
                                     "\"Numero Riga\"")
                          .arg(righe),
                      valori))
            return false;
        while (q.next())
            ++marcate[{qint32(q.valore(0).toLongLong()), q.valore(1).toInt()}];
    }
    // Marked by another run since it was read: never on two definitive cards. A row named twice
    // finds no mark left the second time.
    for (const RigaStampata &r : stampati) {
        // A key that was never returned is created here with a count of 0, so it fails the test
        // below just like a row whose marks have all been used up.
        int &volte = marcate[r];
        if (volte < 1) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Il movimento %1 è già stato stampato in definitiva da un'altra elaborazione: "
                                        "nessun movimento è stato segnato.")
                             .arg(r.first),
                         QStringLiteral("Stampa schede articoli"));
            // Leaving without a commit is what makes the message true: the marks set by the blocks
            // above are not kept.
            return false;
        }
        --volte;
    }
    // The last print date is written in the same transaction as the marks, so the next proposed
    // period cannot move on without them.
    if (a.isValid()
        && !q.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultima stampa schede\" = ?"),
                     {QDateTime(a, QTime(0, 0))}))
        return false;
    return tr.commit();
}

// Undoes definitive runs from a given day on. Only the mark "S" is cleared, so rows marked "N"
// stay out of the brought-forward amounts. The last print date becomes the day before: unlocking
// from 1 March 2024 stores 29 February, and the next proposal is again 1 to 31 March.
bool SchedeArticoli::Sblocca(const QDate &da)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = '' WHERE \"Data Registrazione\" >= ? "
                      "AND \"Flag Schede\" = 'S'"),
                  {QDateTime(da, QTime(0, 0))})
        || !q.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultima stampa schede\" = ?"),
                     {QDateTime(da.addDays(-1), QTime(0, 0))}))
        return false;
    return tr.commit();
}

// Takes the hold for a definitive run; true means it is stored and committed. The order matters:
// lock first, then read the holder, judge whether the hold still stands, and write the new one,
// all in one transaction. lasciaDefinitiva is the counterpart that gives it up.
bool SchedeArticoli::prendiDefinitiva(const QString &postazione)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    // Two workstations asking at once: the second reads the first one's hold.
    const QString blocco = m_db.dialetto().bloccoTransazione();
    // An empty text means that the dialect has no lock statement to run here. Where there is one,
    // its failure ends the attempt, since reading the holder without the lock would let two
    // requests both find it free.
    if (!blocco.isEmpty() && !m_db.esegui(blocco, {BloccoDefinitiva}))
        return false;
    // A hold that cannot be read is never taken for free.
    const quint64 fallite = IstruzioniFallite();
    const TitolareTenuta chi(LeggiRiferimento(m_db, NomeBlocco));
    if (IstruzioniFallite() != fallite)
        return false;
    const TitolareTenuta io = TitolareTenuta::corrente(postazione);
    // When the hold is not another's, nothing is checked and the write below simply renews it.
    if (chi.altrui(io)) {
        // A hold left by a program that ended without letting it go (a crash, a power cut) lapses
        // once its session is gone; one that names no session, once its workstation stops
        // signalling its presence.
        qint64 vive = 0;
        if (!chi.sessione.isEmpty()) {
            // The answer has three cases: no value is a failure and refuses the hold, true means
            // the old session is gone and the hold can be replaced, false means it is still at
            // work and counts as one live holder.
            const auto abbandonata = LiberaTenutaAbbandonata(m_db, chi, QStringLiteral("Stampa schede articoli"));
            if (!abbandonata)
                return false;
            vive = *abbandonata ? 0 : 1;
        } else {
            Query q(m_db);
            // For a hold without a session, the workstation counts as live if its last signal is
            // no older than the expiry time. The limit is computed in UTC, so a change of the
            // local clock does not shift it.
            if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Postazioni Connesse\" WHERE \"IdPostazione\" = ? "
                                         "AND \"Ultimo Segnale\" >= ?"),
                          {chi.postazione,
                           QDateTime::currentDateTimeUtc().addSecs(-PostazioneConnessa::scadenzaSecondi())})
                || !q.next())
                return false;
            vive = q.valore(0).toLongLong();
        }
        if (vive > 0) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Una stampa definitiva delle schede articoli è in corso sulla postazione ")
                             + chi.postazione + QStringLiteral(": attendere che termini."),
                         QStringLiteral("Stampa schede articoli"));
            return false;
        }
    }
    // A failed write stops before the commit, so true is returned only when the new hold is really
    // stored.
    return ScriviRiferimento(m_db, NomeBlocco, io.valore()) && tr.commit();
}

// Empties the hold only if it names this workstation, so a late call cannot remove one that
// another workstation has taken since. Nothing is reported to the caller.
void SchedeArticoli::lasciaDefinitiva(const QString &postazione)
{
    TransazioneAzienda tr(m_db);
    if (TitolareTenuta(LeggiRiferimento(m_db, NomeBlocco)).postazione == postazione
        && ScriviRiferimentoTacito(m_db, NomeBlocco, QString()))
        (void) tr.commit();
}

// Reads back the workstation's cards with the descriptions the work table does not hold. The joins
// are left joins, so a line whose item, deposit or counterpart is no longer on file still prints,
// without its description. Customers and suppliers are both joined by the same code, and the row's
// kind decides which name is shown. Sorting by progressive number last keeps the lines in the
// order in which their balances were computed.
IstruzioneReport SchedeArticoli::sorgenteStampa(const QString &postazione)
{
    return {QStringLiteral(
                "SELECT w.\"Deposito\", d.\"descrizione\" AS \"Descrizione\", w.\"Codice Articolo\", w.\"Lotto\", "
                "w.\"Progressivo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
                "w.\"Data Registrazione\", w.\"Unità di Misura\", w.\"Quantità\", w.\"Valore\", w.\"Numero\", "
                "w.\"Serie\", w.\"Data\", w.\"Causale Magazzino\", w.\"Descrizione Causale\", "
                "w.\"Tipo cli/for\", w.\"Codice Cliente\", CASE WHEN w.\"Tipo cli/for\" = 'C' THEN "
                "cl.\"Ragione Sociale\" WHEN w.\"Tipo cli/for\" = 'F' THEN fo.\"Ragione Sociale\" ELSE '' END "
                "AS \"RagCliFor\", w.\"Carichi\", w.\"Scarichi\", w.\"SaldoQuantità\" FROM \"%1\" w LEFT JOIN "
                "\"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = w.\"Codice Articolo\" LEFT JOIN "
                "\"Anagrafica Clienti\" cl ON cl.\"Codice Cliente\" = w.\"Codice Cliente\" LEFT JOIN "
                "\"Anagrafica Fornitori\" fo ON fo.\"Codice Cliente\" = w.\"Codice Cliente\" LEFT JOIN "
                "\"Depositi\" d ON d.\"Deposito\" = w.\"Deposito\" WHERE w.\"ClientName\" = ? ORDER BY "
                "w.\"Deposito\", w.\"Codice Articolo\", w.\"Lotto\", w.\"Progressivo\"")
                .arg(Tabella),
            {postazione}};
}

// Names only the ends that are valid: with no start the title reads "al" and the end date, and
// with neither it goes straight to the company.
QString SchedeArticoli::titolo(const QDate &da, const QDate &a, const QString &azienda)
{
    QString t = QStringLiteral("Stampa schede articoli");
    if (da.isValid())
        t += QStringLiteral(" dal ") + TestoData(da);
    if (a.isValid())
        t += QStringLiteral(" al ") + TestoData(a);
    return t + QStringLiteral(" - Azienda: ") + azienda;
}

// Prints what MakeSchede last wrote for this workstation. The two dates go into the title only and
// filter nothing, so they have to be the ones the cards were built with.
bool SchedeArticoli::StampaReportSchedeArticoli(const QString &postazione,
                                                const QDate &da,
                                                const QDate &a,
                                                QObject *finestra)
{
    const auto &az = Sessione::corrente().azienda;
    const QString quantita = MascheraDecimali(az.DecimaliQuantita);
    StampaArchivio::Testi formati{{QStringLiteral("txtValore"), MascheraDecimali(az.DecimaliImporti)}};
    // The quantity fields, totals and balances included, share the company's quantity decimals;
    // the value alone follows the decimals of amounts.
    for (const char *c : {"txtQuantità",
                          "txtCarichi",
                          "txtScarichi",
                          "txtSaldoQuantità",
                          "txtTotaleCarichi",
                          "txtTotaleScarichi",
                          "txtTotaleSaldoQuantità"})
        formati.append({QString::fromUtf8(c), quantita});
    return StampaArchivio::stampa(m_db,
                                  titolo(da, a, GetRagioneSocialeAzienda(m_db).trimmed()),
                                  QStringLiteral("Stampa schede articoli.xml"),
                                  sorgenteStampa(postazione),
                                  {{QStringLiteral("@elaboratopresso"),
                                    StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)}},
                                  finestra,
                                  formati);
}

// Writes the ledger rows that match the selection, one line each, with no brought-forward line and
// a stored balance of 0. The result and the emptiness are separate answers: true with `vuoto`
// still set means that the run went well and found nothing. It shares the work table with
// MakeSchede, so the workstation's item cards are lost.
bool SchedeArticoli::MakeSchedeLotti(const QString &postazione, const SelezioneSchedeLotti &s, bool &vuoto)
{
    vuoto = true;
    const QDate da = s.da.isValid() ? s.da : QDate(1900, 1, 1);
    const QDate a = s.a.isValid() ? s.a : QDate(3000, 12, 31);
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Tabella), {postazione}))
        return false;
    // Here the ledger row itself supplies the reversal flag, which MakeSchede fixes at 0 in its
    // list of reasons, so no later swap of the sense is needed.
    const QString senso = EspressioneSensoMovimento(QStringLiteral("m"), QStringLiteral("c"));
    QStringList condizioni;
    // Conditions and values grow side by side. The conditions are joined in the order they were
    // added, so a value must be added at the same point as its question mark.
    QVariantList valori;
    CondizioneIntervallo(QStringLiteral("m.\"Lotto\""), s.daLotto.trimmed(), s.aLotto.trimmed(), condizioni, valori);
    // Null and empty lots are treated alike, both here and in the sort and the stored text.
    if (!s.lottiNulli)
        condizioni << QStringLiteral("COALESCE(m.\"Lotto\", '') <> ''");
    condizioni << QStringLiteral("m.\"Data Registrazione\" >= ? AND m.\"Data Registrazione\" < ?");
    valori << QDateTime(da, QTime(0, 0)) << QDateTime(a.addDays(1), QTime(0, 0));
    CondizioneIntervallo(QStringLiteral("m.\"Deposito\""),
                         s.daDeposito.trimmed(),
                         s.aDeposito.trimmed(),
                         condizioni,
                         valori);
    // 1 keeps loads and unloads, 2 loads only, 3 unloads only. With any other value rows without a
    // sense stay in, showing 0 in both columns. titoloLotti reads the same numbers.
    if (s.tipo == 1)
        condizioni << senso + QStringLiteral(" <> ''");
    else if (s.tipo == 2)
        condizioni << senso + QStringLiteral(" = 'C'");
    else if (s.tipo == 3)
        condizioni << senso + QStringLiteral(" = 'S'");
    // A null code is turned into an empty text first; compared as it is, it would make the
    // condition null and drop the row.
    condizioni << QStringLiteral("COALESCE(m.\"Codice Articolo\", '') <> '-D'");
    // The sort decides the numbering below, so it begins with lot and deposit, the same keys the
    // print sorts by before the progressive number.
    if (!q.esegui(QStringLiteral(
                      "SELECT COALESCE(m.\"Lotto\", ''), m.\"Deposito\", m.\"Codice Articolo\", "
                      "m.\"Data Registrazione\", a.\"Unità di Misura\", m.\"Quantità\", m.\"moltiplicatore\", "
                      "m.\"IMPORTO\", m.\"Numero\", m.\"Serie\", m.\"Data Documento\", m.\"Causale Magazzino\", "
                      "c.\"Descrizione Causale\", m.\"Tipo cli/for\", m.\"Codice Cliente\", %1, %2 FROM "
                      "\"Movimenti Magazzino\" m LEFT JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = "
                      "m.\"Causale Magazzino\" LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = "
                      "m.\"Codice Articolo\" WHERE %3 ORDER BY COALESCE(m.\"Lotto\", ''), m.\"Deposito\", "
                      "m.\"Data Registrazione\", m.\"Serie\", m.\"Numero\", m.\"Numero Riga\", "
                      "m.\"Numero Movimento\"")
                      .arg(quantitaSenso(senso, "C"),
                           quantitaSenso(senso, "S"),
                           condizioni.join(QStringLiteral(" AND "))),
                  valori))
        return false;
    // A second query is needed because the first is still being read while the lines are inserted.
    // The insert is prepared once and run for each row.
    Query scrivi(m_db);
    if (!scrivi.prepara(
            QStringLiteral("INSERT INTO \"%1\" (\"ClientName\", \"Progressivo\", \"Deposito\", \"Codice "
                           "Articolo\", \"Lotto\", \"Data Registrazione\", \"Unità di Misura\", \"Quantità\", "
                           "\"Valore\", \"Numero\", \"Serie\", \"Data\", \"Causale Magazzino\", \"Descrizione "
                           "Causale\", \"Tipo cli/for\", \"Codice Cliente\", \"Carichi\", \"Scarichi\", "
                           "\"SaldoQuantità\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                .arg(Tabella)))
        return false;
    // Runs on through the whole build without starting again at a new lot or deposit, so it is
    // unique within the workstation.
    qint64 progressivo = 0;
    while (q.next()) {
        vuoto = false;
        // A null reads as 0, and 0 is replaced by 1 in the division below, the same rule
        // quantitaSenso applies in SQL to the loads and unloads.
        const double moltiplicatore = q.valore(6).toDouble();
        const QDateTime registrazione = DialettoSql::dataDaDb(q.valore(3));
        const QDateTime documento = DialettoSql::dataDaDb(q.valore(10));
        // The values are added in the order of the insert's columns, which is not that of the
        // select: the lot is read first but stored fifth. A date that cannot be read is stored as
        // null, not as an invalid value.
        scrivi.aggiungi(postazione)
            .aggiungi(++progressivo)
            .aggiungi(q.valore(1).toString())
            .aggiungi(q.valore(2).toString())
            .aggiungi(q.valore(0).toString())
            .aggiungi(registrazione.isValid() ? QVariant(registrazione) : QVariant())
            .aggiungi(q.valore(4).toString())
            .aggiungi(q.valore(5).toDouble() / (moltiplicatore == 0 ? 1 : moltiplicatore))
            .aggiungi(Valuta::daDb(q.valore(7)).toDouble())
            .aggiungi(q.valore(8).toLongLong())
            .aggiungi(q.valore(9).toString())
            .aggiungi(documento.isValid() ? QVariant(documento) : QVariant())
            .aggiungi(q.valore(11).toString())
            .aggiungi(q.valore(12).toString())
            .aggiungi(q.valore(13).toString())
            .aggiungi(q.valore(14).toString())
            .aggiungi(q.valore(15).toDouble())
            .aggiungi(q.valore(16).toDouble());
        if (!scrivi.esegui())
            return false;
    }
    return tr.commit();
}

// Reads back the lines of MakeSchedeLotti together with the lot's own data and ten free fields,
// each next to its label. The labels are the same on every line, so they travel as constant
// columns of the statement.
IstruzioneReport SchedeArticoli::sorgenteStampaLotti(const QString &postazione)
{
    // The ten labels of the lot's free fields are settings: bound as values.
    IstruzioneReport r;
    QStringList liberi;
    for (int n = 1; n <= 10; ++n) {
        // The cast gives the parameter a type, which a bare question mark in a select list lacks.
        // Both places in the text take the same number.
        liberi << QStringLiteral("CAST(? AS VARCHAR(255)) AS \"DesLibero%1\", l.\"Libero %1\"").arg(n);
        // Without a stored label the field is called "Libero" and its number, so the column has a
        // heading in any case.
        r.valori << LeggiRiferimento(m_db,
                                     QStringLiteral("Anagrafica Lotti: Libero %1").arg(n),
                                     QStringLiteral("Libero %1").arg(n));
    }
    // The lot is matched on its item as well as its code, because the same lot code may be on file
    // for several items and would otherwise repeat the card's lines.
    r.sql = QStringLiteral(
                "SELECT w.\"Lotto\", l.\"Descrizione lotto\", w.\"Deposito\", d.\"descrizione\" AS \"Descrizione\", "
                "w.\"Progressivo\", w.\"Data Registrazione\", w.\"Codice Articolo\", a.\"Descrizione Articolo\", "
                "a.\"Descrizione Articolo 2\", w.\"Unità di Misura\", w.\"Quantità\", w.\"Valore\", w.\"Numero\", "
                "w.\"Serie\", w.\"Data\", w.\"Causale Magazzino\", w.\"Descrizione Causale\", w.\"Tipo cli/for\", "
                "w.\"Codice Cliente\", CASE WHEN w.\"Tipo cli/for\" = 'C' THEN cl.\"Ragione Sociale\" WHEN "
                "w.\"Tipo cli/for\" = 'F' THEN fo.\"Ragione Sociale\" ELSE '' END AS \"RagCliFor\", "
                "w.\"Carichi\", w.\"Scarichi\", w.\"SaldoQuantità\", l.\"Lotto fornitore\", l.\"NOTE\" AS \"Note\", "
                "%1 FROM \"%2\" w LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = "
                "w.\"Codice Articolo\" LEFT JOIN \"Anagrafica Clienti\" cl ON cl.\"Codice Cliente\" = "
                "w.\"Codice Cliente\" LEFT JOIN \"Anagrafica Fornitori\" fo ON fo.\"Codice Cliente\" = "
                "w.\"Codice Cliente\" LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = w.\"Deposito\" LEFT JOIN "
                "\"Anagrafica Lotti\" l ON l.\"Lotto\" = w.\"Lotto\" AND l.\"Codice Articolo\" = "
                "w.\"Codice Articolo\" WHERE w.\"ClientName\" = ? ORDER BY w.\"Lotto\", w.\"Deposito\", "
                "w.\"Progressivo\"")
                .arg(liberi.join(QStringLiteral(", ")), Tabella);
    // Added after the ten labels because its question mark, in the WHERE, comes after theirs in
    // the text.
    r.valori << postazione;
    return r;
}

QString SchedeArticoli::titoloLotti(int tipo, const QString &azienda)
{
    static const char *const titoli[] = {"Stampa schede lotti - Azienda: ",
                                         "Stampa carichi/scarichi lotti - Azienda: ",
                                         "Stampa carichi lotti - Azienda: ",
                                         "Stampa scarichi lotti - Azienda: "};
    // The bound keeps the index inside the four titles: -1 gives the first and 7 the last.
    return QString::fromUtf8(titoli[qBound(0, tipo, 3)]) + azienda;
}

// Prints what MakeSchedeLotti last wrote for this workstation. The selection is used only for the
// title and the limits shown in the heading, so it has to be the one the lines were built with.
bool SchedeArticoli::StampaReportSchedeLotti(const QString &postazione, const SelezioneSchedeLotti &s, QObject *finestra)
{
    // A blank limit is shown as a word such as "Primo" or "Ultimo", in keeping with the build,
    // which trims the limits before using them.
    const auto oppure = [](const QString &t, const char *manca) {
        return t.trimmed().isEmpty() ? QString::fromUtf8(manca) : t.trimmed();
    };
    // A blank deposit has no description to look up, so the database is not asked.
    const auto deposito = [this](const QString &c) {
        return c.trimmed().isEmpty() ? QString() : GetDescrizioneDeposito(m_db, c.trimmed());
    };
    const QString quantita = MascheraDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    StampaArchivio::Testi formati;
    // No balance field is in the list, since the lot lines carry no running balance.
    for (const char *c : {"txtQuantità",
                          "txtCarichi",
                          "txtScarichi",
                          "txtTotaleCarichi",
                          "txtTotaleScarichi",
                          "txtTotaleGeneraleCarichi",
                          "txtTotaleGeneraleScarichi"})
        formati.append({QString::fromUtf8(c), quantita});
    return StampaArchivio::stampa(m_db,
                                  titoloLotti(s.tipo, GetRagioneSocialeAzienda(m_db).trimmed()),
                                  QStringLiteral("Stampa schede lotti.xml"),
                                  sorgenteStampaLotti(postazione),
                                  {{QStringLiteral("@dadata"),
                                    s.da.isValid() ? TestoData(s.da) : QStringLiteral("Prima")},
                                   {QStringLiteral("@adata"), s.a.isValid() ? TestoData(s.a) : QStringLiteral("Ultima")},
                                   {QStringLiteral("@dadeposito"), oppure(s.daDeposito, "Primo")},
                                   {QStringLiteral("@adeposito"), oppure(s.aDeposito, "Ultimo")},
                                   {QStringLiteral("@dalotto"), oppure(s.daLotto, "Primo")},
                                   {QStringLiteral("@alotto"), oppure(s.aLotto, "Ultimo")},
                                   {QStringLiteral("@dadesdeposito"), deposito(s.daDeposito)},
                                   {QStringLiteral("@adesdeposito"), deposito(s.aDeposito)},
                                   {QStringLiteral("@elaboratopresso"),
                                    StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)}},
                                  finestra,
                                  formati);
}
