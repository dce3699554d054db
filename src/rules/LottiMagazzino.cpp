/*
 * Reads, registers and updates lots, works out their expiry dates and keeps the lots picked so far
 * in memory. Reads of a single lot or item go through leggiLotto and leggiArticolo, which try the
 * rows kept for a print run before using a prepared statement. An expiry is the stored date or,
 * without one, the creation date plus the item's shelf life; GetDateScadenzaLotti applies the same
 * rule to many lots at once. The picked quantities and the last confirmed split are static lists
 * shared by the whole program and are not written to the database.
 */
#include "rules/LottiMagazzino.h"

#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/Query.h"
#include "core/ricerche/RigheTenute.h"
#include "rules/IstruzioniPreparate.h"

#include <QHash>
#include <QSet>

namespace {

const QString Lotti = QStringLiteral("Anagrafica Lotti");

// The named columns of a lot, nullopt when it is not registered (or on an error).
// A print run's rows kept for it (RicercaChiave::precarica) answer as the statement would.
std::optional<std::optional<QVariantList>> tenutaPerLaCorsa(DatabaseAzienda &db,
                                                            const QString &tabella,
                                                            const QVariantList &chiave,
                                                            const QStringList &colonne)
{
    // The two optional levels mean different things. An empty outer one gives no answer, so the
    // caller must run its statement; an empty inner one is an answer, namely that the row does not
    // exist, and no statement follows.
    const auto r = RigaTenutaPerLaCorsa(db, tabella, chiave, colonne);
    if (!r)
        return std::nullopt;
    if (!*r)
        return std::optional<QVariantList>();
    QVariantList v;
    for (int i = 0; i < (*r)->colonne(); ++i)
        v << (*r)->grezzo(i);
    return std::optional<QVariantList>(v);
}

// Returns the values in the order of `colonne`, so callers read them by index. A missing lot and a
// failed read both give nullopt; only db.ultimoErrore() can tell them apart.
std::optional<QVariantList> leggiLotto(DatabaseAzienda &db,
                                       const QString &articolo,
                                       const QString &lotto,
                                       const QStringList &colonne)
{
    if (const auto tenuta = tenutaPerLaCorsa(db,
                                             QStringLiteral("Anagrafica Lotti"),
                                             {articolo.trimmed(), lotto.trimmed()},
                                             colonne))
        return *tenuta;
    QStringList c;
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QLatin1Char('"');
    // The column names become part of the SQL text, so each different list has its own prepared
    // statement. They are quoted but not escaped and must be plain column names.
    Query &q = istruzionePreparata(db,
                                   QStringLiteral(
                                       "SELECT %1 FROM \"Anagrafica Lotti\" WHERE \"Codice Articolo\" = ? AND "
                                       "\"Lotto\" = ?")
                                       .arg(c.join(QStringLiteral(", "))));
    if (!eseguiPreparata(db, q, {articolo.trimmed(), lotto.trimmed()}) || !q.next())
        return std::nullopt;
    QVariantList v;
    for (int i = 0; i < colonne.size(); ++i)
        v << q.valore(i);
    // The Query is shared through the cache, so its result is released as soon as the row has been
    // copied.
    q.qt().finish();
    return v;
}

// Works as leggiLotto does, with the item code alone as the key.
std::optional<QVariantList> leggiArticolo(DatabaseAzienda &db, const QString &articolo, const QStringList &colonne)
{
    if (const auto tenuta = tenutaPerLaCorsa(db, QStringLiteral("Anagrafica Articoli"), {articolo.trimmed()}, colonne))
        return *tenuta;
    QStringList c;
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QLatin1Char('"');
    Query &q = istruzionePreparata(db,
                                   QStringLiteral(
                                       "SELECT %1 FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?")
                                       .arg(c.join(QStringLiteral(", "))));
    if (!eseguiPreparata(db, q, {articolo.trimmed()}) || !q.next())
        return std::nullopt;
    QVariantList v;
    for (int i = 0; i < colonne.size(); ++i)
        v << q.valore(i);
    q.qt().finish();
    return v;
}

// Tries the formats in order and returns an invalid date when none fits, which callers treat as no
// date given.
QDate dataDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx, so years before 1930 move on a century: 29
            // becomes 2029, while 30 stays 1930. Four-digit years are left as typed.
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

} // namespace

void CreaLottoSeNonEsiste(DatabaseAzienda &db,
                          const QString &articolo,
                          const QString &lotto,
                          const QDate &creazione,
                          const QString &testoScadenza)
{
    if (articolo.trimmed().isEmpty() || lotto.trimmed().isEmpty())
        return;
    // EsisteLotto also answers false when its read fails, so the error is checked too; otherwise a
    // failed read would go on to the insert.
    if (EsisteLotto(db, articolo, lotto) || db.ultimoErrore().presente())
        return;
    QDate scadenza = dataDaTesto(testoScadenza);
    if (!scadenza.isValid()) {
        const int giorni = GetGiorniScadenzaLotto(db, articolo);
        // A shelf life of 30 days on a lot created on 10/01/2024 gives 09/02/2024. Without a
        // creation date there is nothing to count from and the expiry stays Null.
        if (giorni != 0 && creazione.isValid())
            scadenza = creazione.addDays(giorni);
    }
    // ON CONFLICT DO NOTHING covers a lot registered by another connection after the check above:
    // the existing row stays and no error is raised. Missing dates are bound as nulls that still
    // carry the date type.
    Query &q = istruzionePreparata(db,
                                   QStringLiteral(
                                       "INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", "
                                       "\"Descrizione lotto\", \"Tipo lotto\", \"Data creazione\", "
                                       "\"Data Scadenza\") VALUES (?, ?, ?, 0, ?, ?) ON CONFLICT DO NOTHING"));
    (void) eseguiPreparata(db,
                           q,
                           {articolo.trimmed(),
                            lotto.trimmed(),
                            QStringLiteral("Lotto: ") + lotto,
                            creazione.isValid() ? QVariant(creazione) : QVariant(QMetaType::fromType<QDate>()),
                            scadenza.isValid() ? QVariant(scadenza) : QVariant(QMetaType::fromType<QDate>())});
}

// False means either that the lot is not registered or that the read failed.
bool EsisteLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    return leggiLotto(db, articolo, lotto, {QStringLiteral("Lotto")}).has_value();
}

QString GetNuovoCodiceLotto(DatabaseAzienda &db, const QString &articolo)
{
    const auto r = leggiArticolo(db, articolo, {QStringLiteral("Radice lotto"), QStringLiteral("Progressivo lotto")});
    if (!r)
        return {};
    // With root "AB" and a stored counter of 41 the code is AB000000042; a Null counter counts as
    // 0. The counter is not moved here, so a second call gives the same code until
    // IncrementaProgressivoLotto runs.
    const qint64 prossimo = qint64(r->at(1).toDouble()) + 1;
    return r->at(0).toString() + QStringLiteral("%1").arg(prossimo, 9, 10, QLatin1Char('0'));
}

bool IncrementaProgressivoLotto(DatabaseAzienda &db, const QString &articolo, qint32 token)
{
    // The server adds 1 to the stored value within the statement, so two stations incrementing
    // together do not lose a step. COALESCE is needed because Null + 1 would stay Null.
    Query q(db);
    if (!q.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Progressivo lotto\" = "
                                 "COALESCE(\"Progressivo lotto\", 0) + 1, \"hWnd\" = ?, \"ClientName\" = ? "
                                 "WHERE \"Codice Articolo\" = ?"),
                  {token, Sessione::corrente().IdPostazione, articolo.trimmed()}))
        return false;
    // An UPDATE that matches no row still succeeds, so the row count is what reveals a missing
    // item.
    return q.righeInteressate() > 0;
}

// Returns 0 for a missing item, a Null value or a failed read; callers take 0 as no shelf life.
int GetGiorniScadenzaLotto(DatabaseAzienda &db, const QString &articolo)
{
    const auto r = leggiArticolo(db, articolo, {QStringLiteral("Giorni scadenza lotto")});
    return r ? r->at(0).toInt() : 0;
}

QString GetDescrizioneLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    // A row without a lot gets an empty description and not the "non codificato" text, which is
    // for a lot code that was given but not found.
    if (lotto.trimmed().isEmpty())
        return {};
    const auto r = leggiLotto(db, articolo, lotto, {QStringLiteral("Descrizione lotto")});
    return r ? r->at(0).toString() : QStringLiteral("Lotto/matricola non codificato");
}

QString GetLottoFornitore(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    const auto r = leggiLotto(db, articolo, lotto, {QStringLiteral("Lotto fornitore")});
    return r ? r->at(0).toString() : QString();
}

QString GetDataCreazioneLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    const auto r = leggiLotto(db, articolo, lotto, {QStringLiteral("Data creazione")});
    if (!r)
        return {};
    const QDate d = DialettoSql::dataDaDb(r->at(0)).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A stored expiry is written with a two-digit year and a computed one with four.
// GetDateScadenzaLotti repeats both formats, so the two functions must change together.
QString GetDataScadenzaLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    const auto r = leggiLotto(db, articolo, lotto, {QStringLiteral("Data Scadenza"), QStringLiteral("Data creazione")});
    if (!r)
        return {};
    const QDate scadenza = DialettoSql::dataDaDb(r->at(0)).date();
    if (scadenza.isValid())
        return scadenza.toString(QStringLiteral("dd/MM/yy"));
    const QDate creazione = DialettoSql::dataDaDb(r->at(1)).date();
    // The item is read only when the lot has no expiry of its own.
    const int giorni = GetGiorniScadenzaLotto(db, articolo);
    if (creazione.isValid() && giorni != 0)
        return creazione.addDays(giorni).toString(QStringLiteral("dd/MM/yyyy"));
    return {};
}

std::optional<QStringList> GetDateScadenzaLotti(DatabaseAzienda &db, const QList<std::pair<QString, QString>> &lotti)
{
    // The items' lots, then the shelf life of the items whose lot has no expiry but a creation
    // date; codes compare as the database compares them (case folded, trimmed asked codes).
    const auto uguali = [](const QVariant &letto, const QString &chiesto) {
        // A Null from the database must not match an empty code asked for, hence the test before
        // comparing text.
        return !letto.isNull() && letto.toString().compare(chiesto, Qt::CaseInsensitive) == 0;
    };
    QVariantList articoli;
    QSet<QString> visti;
    // Each item is asked for once, in its first spelling: "ab1" and "AB1 " count as the same code.
    for (const auto &[articolo, lotto] : lotti)
        if (const QString a = articolo.trimmed(); !visti.contains(a.toCaseFolded())) {
            visti.insert(a.toCaseFolded());
            articoli << a;
        }
    // `trovato` separates a lot that is not registered from one that is registered without dates.
    struct Letto
    {
        bool trovato = false;
        QDate scadenza, creazione;
    };
    // One slot per requested pair, at the same index, which keeps the answers in the order given.
    QList<Letto> letti(lotti.size());
    if (!LeggiPerElenco(db,
                        QStringLiteral(
                            "SELECT \"Codice Articolo\", \"Lotto\", \"Data Scadenza\", \"Data creazione\" FROM "
                            "\"Anagrafica Lotti\" WHERE \"Codice Articolo\" IN (%1)"),
                        {},
                        articoli,
                        [&](Query &q) {
                            // The statement returns all the lots of the items, so each row is
                            // compared with every pair. There is no early exit because the same
                            // pair may be asked for more than once; the first matching row fills a
                            // slot.
                            for (qsizetype i = 0; i < lotti.size(); ++i)
                                if (!letti.at(i).trovato && uguali(q.valore(0), lotti.at(i).first.trimmed())
                                    && uguali(q.valore(1), lotti.at(i).second.trimmed()))
                                    letti[i] = {true,
                                                DialettoSql::dataDaDb(q.valore(2)).date(),
                                                DialettoSql::dataDaDb(q.valore(3)).date()};
                        }))
        return std::nullopt;
    QVariantList senzaScadenza;
    visti.clear();
    // Only items whose shelf life will be used are collected: the lot was found, has no expiry and
    // has a creation date.
    for (qsizetype i = 0; i < lotti.size(); ++i)
        if (const QString a = lotti.at(i).first.trimmed(); letti.at(i).trovato && !letti.at(i).scadenza.isValid()
                                                           && letti.at(i).creazione.isValid()
                                                           && !visti.contains(a.toCaseFolded())) {
            visti.insert(a.toCaseFolded());
            senzaScadenza << a;
        }
    QHash<QString, int> giorni;
    if (!LeggiPerElenco(db,
                        QStringLiteral("SELECT \"Codice Articolo\", \"Giorni scadenza lotto\" FROM \"Anagrafica "
                                       "Articoli\" WHERE \"Codice Articolo\" IN (%1)"),
                        {},
                        senzaScadenza,
                        [&giorni](Query &q) {
                            const QString c = q.testo(QStringLiteral("Codice Articolo")).toCaseFolded();
                            // Keys are case folded as in the lookup below, and the first row read
                            // for a code wins.
                            if (!giorni.contains(c))
                                giorni.insert(c, q.valore(1).toInt());
                        }))
        return std::nullopt;
    QStringList date;
    for (qsizetype i = 0; i < lotti.size(); ++i) {
        const Letto &l = letti.at(i);
        const int g = giorni.value(lotti.at(i).first.trimmed().toCaseFolded(), 0);
        // An expiry stored as 9 February 2024 gives "09/02/24"; a lot created on 10 January 2024
        // with 30 days gives "09/02/2024". A lot that was not found, or has nothing to count from,
        // gives an empty text, so the list has one entry per pair.
        date << (!l.trovato                        ? QString()
                 : l.scadenza.isValid()            ? l.scadenza.toString(QStringLiteral("dd/MM/yy"))
                 : l.creazione.isValid() && g != 0 ? l.creazione.addDays(g).toString(QStringLiteral("dd/MM/yyyy"))
                                                   : QString());
    }
    return date;
}

bool ImpostaDataScadenzaLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto, const QString &data)
{
    // Without this check a missing lot would look like a success, since an UPDATE that touches no
    // row is not an error.
    if (!EsisteLotto(db, articolo, lotto))
        return false;
    // Text that is not a date clears the stored expiry to Null. GetDataScadenzaLotto then falls
    // back to the creation date and shelf life.
    const QDate d = dataDaTesto(data);
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Anagrafica Lotti\" SET \"Data Scadenza\" = ?, \"ClientName\" = ? "
                                   "WHERE \"Codice Articolo\" = ? AND \"Lotto\" = ?"),
                    {d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()),
                     Sessione::corrente().IdPostazione,
                     articolo.trimmed(),
                     lotto.trimmed()});
}

bool GetCampiLiberiLotto(DatabaseAzienda &db,
                         const QString &articolo,
                         const QString &lotto,
                         std::array<QString, 10> &liberi)
{
    QStringList colonne;
    // Columns are numbered from 1 and the array from 0, so "Libero 1" goes to liberi[0] and
    // "Libero 10" to liberi[9].
    for (int i = 1; i <= 10; ++i)
        colonne << QStringLiteral("Libero %1").arg(i);
    const auto r = leggiLotto(db, articolo, lotto, colonne);
    // All ten entries are overwritten even when the lot is missing, so values of a previously read
    // lot do not remain in the caller's array.
    for (int i = 0; i < 10; ++i)
        liberi[i] = r ? r->at(i).toString() : QString();
    return r.has_value();
}

LottiUtilizzati &LottiUtilizzati::sessione()
{
    // Created at the first call and kept until the program ends. The list has no lock, so it must
    // not be used from several threads at once.
    static LottiUtilizzati l;
    return l;
}

void LottiUtilizzati::accumula(
    const QString &deposito, const QString &articolo, const QString &lotto, double q, bool sottrai)
{
    // Keeps one entry per deposit, item and lot. The codes are compared exactly, without trimming
    // or case folding, so callers must spell them alike each time.
    for (auto &v : m_voci)
        if (v.deposito == deposito && v.articolo == articolo && v.lotto == lotto) {
            // Giving out 5 and then passing 2 with `sottrai` leaves 3. An entry that reaches 0
            // stays in the list.
            v.quantita += sottrai ? -q : q;
            return;
        }
    // A first call with `sottrai` starts the entry at a negative quantity, which sottrai() would
    // then add to what is available.
    m_voci.append({deposito, articolo, lotto, sottrai ? -q : q});
}

void LottiUtilizzati::sottrai(const QString &deposito,
                              const QString &articolo,
                              const QString &lotto,
                              double &quantita) const
{
    // With 10 in stock and 3 already given out, `quantita` becomes 7. It is changed in place and
    // may fall below 0; the entries themselves stay as they are.
    for (const auto &v : m_voci)
        if (v.deposito == deposito && v.articolo == articolo && v.lotto == lotto)
            quantita -= v.quantita;
}

// This and the next two functions work on the one shared list, so a quantity recorded by one
// caller is subtracted for all the others until AzzeraLottiUtilizzati empties it.
void AccumulaQtaLottoUtilizzato(
    const QString &deposito, const QString &articolo, const QString &lotto, double quantita, bool sottrai)
{
    LottiUtilizzati::sessione().accumula(deposito, articolo, lotto, quantita, sottrai);
}

void SottraiQtaLottoUtilizzata(const QString &deposito, const QString &articolo, const QString &lotto, double &quantita)
{
    LottiUtilizzati::sessione().sottrai(deposito, articolo, lotto, quantita);
}

void AzzeraLottiUtilizzati()
{
    LottiUtilizzati::sessione().azzera();
}

QList<LottoScelto> &LottiScelti()
{
    // The reference is to the shared list itself, so a caller that needs the split after the next
    // confirmation must copy it.
    static QList<LottoScelto> l;
    return l;
}
