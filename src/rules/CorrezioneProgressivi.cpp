/*
 * Reads the stock totals of a deposit, item and lot, and writes back the ones corrected by hand.
 * The caller first gets the row from LeggiRigaProgressivi, lets the user edit a copy, then hands
 * both the row as read and the new one to CorreggiProgressivi. That reads the row again inside a
 * transaction and writes only if the totals have not moved meanwhile. Both reads go through the
 * same helper, so they are compared on equal terms.
 */
#include "rules/CorrezioneProgressivi.h"

#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

namespace {

// The names come in the order of TotaliMagazzino::colonne(), which leggi relies on to pick the
// values by position.
QString elencoColonne(DatabaseAzienda &db)
{
    QStringList c;
    for (const QString &n : TotaliMagazzino::colonne())
        c << db.dialetto().id(n);
    return c.join(QStringLiteral(", "));
}

// Keeps a stored Null apart from a stored 0.
std::optional<double> numero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

// Returns nullopt both for a missing row and for a failed read, so a caller that must tell them
// apart has to pass errore. With perAggiornare the dialect's locking clause closes the SELECT,
// which makes sense only inside a transaction.
std::optional<RigaProgressivi> leggi(DatabaseAzienda &db,
                                     const QString &deposito,
                                     const QString &articolo,
                                     const QString &lotto,
                                     bool perAggiornare,
                                     bool *errore)
{
    if (errore)
        *errore = false;
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione Articolo\", %1 FROM \"Contabile Articoli\" WHERE \"Deposito\" = ? "
                      "AND \"Codice Articolo\" = ? AND \"Lotto\" = ?")
                          .arg(elencoColonne(db))
                      + (perAggiornare ? db.dialetto().perAggiornamento() : QString()),
                  {deposito, articolo, lotto})) {
        if (errore)
            *errore = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    // Column 0 is the description, the totals start at 1, and the last purchase and last sale
    // dates follow them.
    RigaProgressivi r;
    r.descrizione = q.valore(0).toString();
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        r.totali.totali[i] = numero(q.valore(1 + i));
    r.totali.dataUltimoAcquisto = q.valore(1 + TotaliMagazzino::NumeroTotali).toDate();
    r.totali.dataUltimaVendita = q.valore(2 + TotaliMagazzino::NumeroTotali).toDate();
    return r;
}

// The description is left out of the comparison, so a change to it alone does not count as a
// conflict.
bool stessiTotali(const TotaliMagazzino &a, const TotaliMagazzino &b)
{
    // Null and 0 are one total for the user; the dates are compared as dates.
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        if (a.valore(i) != b.valore(i))
            return false;
    return a.dataUltimoAcquisto == b.dataUltimoAcquisto && a.dataUltimaVendita == b.dataUltimaVendita;
}

// An invalid date is bound as a Null that still carries the date type.
QVariant dataODNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

std::optional<RigaProgressivi> LeggiRigaProgressivi(
    DatabaseAzienda &db, const QString &deposito, const QString &articolo, const QString &lotto, bool *errore)
{
    return leggi(db, deposito, articolo, lotto, false, errore);
}

EsitoCorrezione CorreggiProgressivi(DatabaseAzienda &db,
                                    const QString &deposito,
                                    const QString &articolo,
                                    const QString &lotto,
                                    const std::optional<RigaProgressivi> &letta,
                                    const RigaProgressivi &nuova,
                                    qint32 token)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return EsitoCorrezione::Errore;
    bool errore = false;
    const auto ora = leggi(db, deposito, articolo, lotto, true, &errore);
    if (errore)
        return EsitoCorrezione::Errore;
    // The presence test comes first: past it, a row found now means letta holds one too, so it can
    // be dereferenced. A row that appeared or vanished since the reading counts as changed.
    if (ora.has_value() != letta.has_value() || (ora && !stessiTotali(ora->totali, letta->totali)))
        return EsitoCorrezione::Variata;
    // The values follow the order of the column names built below: description, totals, the two
    // dates, then the two stamp values. Both statements pair them by position, so a column added
    // to one list must be added to the other.
    QVariantList valori{nuova.descrizione};
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        valori << nuova.totali.valore(i);
    valori << dataODNull(nuova.totali.dataUltimoAcquisto) << dataODNull(nuova.totali.dataUltimaVendita);
    valori << ValoriMarca(token);
    QStringList colonne{QStringLiteral("Descrizione Articolo")};
    colonne << TotaliMagazzino::colonne() << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    QStringList nomi;
    for (const QString &c : colonne)
        nomi << db.dialetto().id(c);
    bool ok;
    if (ora) {
        QStringList assegna;
        for (const QString &n : nomi)
            assegna << n + QStringLiteral(" = ?");
        // The key goes last, matching the placeholders of the WHERE after those of the SET.
        valori << deposito << articolo << lotto;
        ok = db.esegui(QStringLiteral(
                           "UPDATE \"Contabile Articoli\" SET %1 WHERE \"Deposito\" = ? AND \"Codice Articolo\" "
                           "= ? AND \"Lotto\" = ?")
                           .arg(assegna.join(QStringLiteral(", "))),
                       valori);
    } else {
        // Here the key columns open the list, so their values go in front; this must come before
        // the placeholders are counted from valori.size().
        valori = QVariantList{deposito, articolo, lotto} + valori;
        ok = db.esegui(QStringLiteral(
                           "INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", %1) "
                           "VALUES (%2)")
                           .arg(nomi.join(QStringLiteral(", ")),
                                QStringList(valori.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       valori);
    }
    // The commit is tried only after a successful write, and a failed commit is reported as an
    // error too.
    return ok && tr.commit() ? EsitoCorrezione::Scritta : EsitoCorrezione::Errore;
}
