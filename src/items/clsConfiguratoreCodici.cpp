/*
 * Reads code structures, keeps the attribute tables and works out the next counter for a new item
 * code. A structure comes back as ten elements; the counter methods look at the item codes already
 * stored and continue from the greatest portion they find. Since that search goes by text order,
 * its number may already be in use, and primoLibero moves on from it by testing whole codes built
 * by the caller's function. propostaContatore and adatta touch no data and only fit a text to its
 * element's length.
 */
#include "items/clsConfiguratoreCodici.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"

namespace {

// The value of a text's leading digits (0 when it has none), as counters read portions.
qint64 cifreIniziali(const QString &t)
{
    // Stops at the first character that is no ASCII digit: "012A" gives 12, "A12" gives 0.
    // QChar::isDigit also accepts digits of other scripts, whose distance from '0' is not their
    // value, hence the test on 127.
    qint64 n = 0;
    for (const QChar c : t.trimmed()) {
        if (!c.isDigit() || c.unicode() > 127)
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

bool soloCifre(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

clsConfiguratoreCodici::clsConfiguratoreCodici(DatabaseAzienda &db)
    : m_db(db)
{}

QList<std::pair<QString, QString>> clsConfiguratoreCodici::strutture()
{
    QList<std::pair<QString, QString>> l;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice\", \"descrizione\" FROM \"Struttura codici\" ORDER BY \"Codice\""),
                  {}))
        return l;
    while (q.next())
        l.append({q.valore(0).toString(), q.valore(1).toString()});
    return l;
}

std::optional<clsConfiguratoreCodici::Struttura> clsConfiguratoreCodici::LocalizzaRecord(const QString &codice)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Struttura codici\" WHERE \"Codice\" = ?"), {codice}) || !q.next())
        return std::nullopt;
    Struttura s;
    // The columns are numbered from 1 and the array from 0: "Lunghezza1" fills s[0]. A null length
    // becomes 0.
    for (int k = 1; k <= 10; ++k) {
        const QString n = QString::number(k);
        Elemento &e = s[k - 1];
        e.lunghezza = int(q.valore(QStringLiteral("Lunghezza") + n).toLongLong());
        e.valori = q.testo(QStringLiteral("Valori") + n);
        e.descrizione = q.testo(QStringLiteral("Descrizione") + n);
        e.allineamento = q.testo(QStringLiteral("Allineamento") + n).trimmed();
        e.riempimento = q.testo(QStringLiteral("Riempimento") + n);
    }
    return s;
}

QList<std::pair<QString, QString>> clsConfiguratoreCodici::attributi(const QString &tabella)
{
    QList<std::pair<QString, QString>> l;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Attributo\", \"descrizione\" FROM \"Struttura codici attributi\" WHERE "
                                 "\"Tabella\" = ? ORDER BY \"Attributo\""),
                  {tabella}))
        return l;
    while (q.next())
        l.append({q.valore(0).toString(), q.valore(1).toString()});
    return l;
}

bool clsConfiguratoreCodici::ExistsAttributo(const QString &tabella, const QString &attributo)
{
    Query q(m_db);
    return q.esegui(QStringLiteral(
                        "SELECT 1 FROM \"Struttura codici attributi\" WHERE \"Tabella\" = ? AND \"Attributo\" = ?"),
                    {tabella, attributo})
           && q.next();
}

QString clsConfiguratoreCodici::GetDesAttributo(const QString &tabella, const QString &attributo)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Struttura codici attributi\" WHERE \"Tabella\" = ? AND "
                                 "\"Attributo\" = ?"),
                  {tabella, attributo})
        || !q.next())
        return {};
    return q.valore(0).toString().trimmed();
}

bool clsConfiguratoreCodici::SalvaRecordAttributo(const QString &tabella,
                                                  const QString &attributo,
                                                  const QString &descrizione)
{
    TransazioneAzienda tr(m_db);
    // The existence test and the write share one transaction, and the commit is tried only after
    // the write has succeeded.
    const bool ok = ExistsAttributo(tabella, attributo)
                        ? m_db.esegui(QStringLiteral(
                                          "UPDATE \"Struttura codici attributi\" SET \"descrizione\" = ? WHERE "
                                          "\"Tabella\" = ? AND \"Attributo\" = ?"),
                                      {descrizione, tabella, attributo})
                        : m_db.esegui(QStringLiteral("INSERT INTO \"Struttura codici attributi\" (\"Tabella\", "
                                                     "\"Attributo\", \"descrizione\") VALUES (?, ?, ?)"),
                                      {tabella, attributo, descrizione});
    return ok && tr.commit();
}

bool clsConfiguratoreCodici::EliminaAttributo(const QString &tabella, const QString &attributo)
{
    TransazioneAzienda tr(m_db);
    return m_db.esegui(QStringLiteral(
                           "DELETE FROM \"Struttura codici attributi\" WHERE \"Tabella\" = ? AND \"Attributo\" = ?"),
                       {tabella, attributo})
           && tr.commit();
}

qint64 clsConfiguratoreCodici::GetValoreContatore(const QString &porzione, int lunghezza)
{
    Query q(m_db);
    // For portion "AB" and length 3 this takes the three characters from position 3 of the codes
    // beginning with "AB": with "AB001" and "AB012" the greatest is "012" and the result 13. MAX
    // compares text, so "9" beats "10".
    if (!q.esegui(QStringLiteral("SELECT MAX(SUBSTR(\"Codice Articolo\", ?, ?)) FROM \"Anagrafica Articoli\" WHERE "
                                 "SUBSTR(\"Codice Articolo\", 1, ?) = ?"),
                  {int(porzione.size()) + 1, lunghezza, int(porzione.size()), porzione})
        || !q.next())
        return 1;
    // With no matching code MAX gives one row holding null, which reads as an empty text: 0 plus 1
    // makes 1.
    return cifreIniziali(q.valore(0).toString()) + 1;
}

qint64 clsConfiguratoreCodici::GetValoreContatorePrimoElemento(int lunghezza)
{
    // Only codes whose first part is a number take part: the test is made here, the same on
    // both engines.
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT DISTINCT SUBSTR(\"Codice Articolo\", 1, ?) FROM \"Anagrafica Articoli\""),
                  {lunghezza}))
        return 1;
    QString massimo;
    bool trovato = false;
    while (q.next()) {
        const QString p = q.valore(0).toString();
        // Blanks around the digits are allowed here, but the comparison below uses the portion as
        // stored, blanks included.
        if (!soloCifre(p.trimmed()))
            continue;
        if (!trovato || p > massimo)
            massimo = p;
        trovato = true;
    }
    return trovato ? cifreIniziali(massimo) + 1 : 1;
}

qint64 clsConfiguratoreCodici::primoLibero(qint64 n, const std::function<QString(qint64)> &codicePer)
{
    // A counter taken by a code another way (typed, imported, out of text order) is passed over.
    for (int tentativi = 0; tentativi < 100000 && EsisteArticolo(m_db, codicePer(n)); ++tentativi)
        ++n;
    return n;
}

QString clsConfiguratoreCodici::propostaContatore(qint64 n,
                                                  int lunghezza,
                                                  const QString &allineamento,
                                                  const QString &riempimento)
{
    // With n = 7 and length 3: "D" and "0" give "007", "D" alone "  7", "0" alone "700", neither
    // "7  ". A number too long for its element stays whole in the first case, 1234 giving "1234",
    // and is cut to "123" in the other three.
    const QString s = QString::number(n);
    const bool destra = allineamento == QLatin1String("D");
    const bool zeri = riempimento == QLatin1String("0");
    if (destra && zeri)
        return s.size() >= lunghezza ? s : s.rightJustified(lunghezza, QLatin1Char('0'));
    if (destra)
        return s.rightJustified(lunghezza, QLatin1Char(' '), true);
    if (zeri)
        return s.size() >= lunghezza ? s.left(lunghezza) : s + QString(lunghezza - s.size(), QLatin1Char('0'));
    return s.leftJustified(lunghezza, QLatin1Char(' '), true);
}

QString clsConfiguratoreCodici::adatta(const QString &testo, int lunghezza, const QString &allineamento)
{
    const QString t = testo.trimmed();
    // A long text loses its end whatever the alignment: "ABCDE" in 3 gives "ABC". A short one is
    // padded: "AB" in 4 gives "  AB" with "D", otherwise "AB  ".
    if (t.size() >= lunghezza)
        return t.left(lunghezza);
    return allineamento == QLatin1String("D") ? t.rightJustified(lunghezza, QLatin1Char(' '))
                                              : t.leftJustified(lunghezza, QLatin1Char(' '));
}
