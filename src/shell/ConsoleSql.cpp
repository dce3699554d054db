/*
 * Checks one SQL text typed by the user, runs it in a transaction and gathers its rows or its
 * count. esegui() rolls back whatever was still pending, passes the text through verifica(), opens
 * the transaction and runs the statement; modificaDati() then decides whether it is rolled back at
 * once or left open for conferma() or annulla(). The member m_aperta is the one record of an open
 * transaction, and the methods that end it clear the flag first. istruzione() applies the same
 * check without running anything and shows the reason for a refusal.
 */
#include "shell/ConsoleSql.h"

#include "core/Avvisi.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "shell/IstruzioniSql.h"

#include <QSqlRecord>
#include <QStringDecoder>

#include <optional>

ConsoleSql::ConsoleSql(DatabaseAzienda &db)
    : m_db(db)
{}

// A change nobody confirmed is rolled back when the console goes. The database is held by
// reference, so it must outlive this object.
ConsoleSql::~ConsoleSql()
{
    annulla();
}

// Decides by the first word alone. Anything not on the list counts as a change, also an empty text
// or a statement that opens with WITH, so a doubtful case waits for the user's answer.
bool ConsoleSql::modificaDati(const QString &sql)
{
    // Comments and brackets before the first word do not change what the statement does.
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fine = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed takes the rest of the text; the word is then empty
            // and the answer is true.
            i = fine < 0 ? n : fine + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql.at(j).isLetter())
        ++j;
    const QString parola = sql.mid(i, j - i).toUpper();
    return !(parola == QLatin1String("SELECT") || parola == QLatin1String("VALUES")
             || parola == QLatin1String("EXPLAIN") || parola == QLatin1String("SHOW")
             || parola == QLatin1String("TABLE"));
}

QString ConsoleSql::aggiungiRighe(const QString &testo, const QByteArray &contenuto)
{
    // Stateless makes an incomplete sequence at the end of the file an error too, instead of
    // keeping it for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decodificato = utf8.decode(contenuto);
    // Bytes that are not valid UTF-8 are decoded again from the start as ANSI text; the first
    // attempt is dropped whole.
    if (utf8.hasError())
        decodificato = TestoAnsi::decodifica(contenuto);
    QString out = testo;
    // Afterwards "\n" is the single line end left, whichever of the three forms the file used, so
    // no stray "\r" reaches the statement.
    decodificato.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const auto &riga : decodificato.split(QLatin1Char('\n')))
        out += riga;
    return out;
}

namespace {

// Statements that would end, open or split the console's transaction, or (ATTACH, DETACH) change
// the connection beyond it: a "No" afterwards could not undo what they did.
bool controllaTransazione(const IstruzioniSql::Istruzione &i)
{
    static const QStringList verbi = {QStringLiteral("BEGIN"),
                                      QStringLiteral("COMMIT"),
                                      QStringLiteral("ROLLBACK"),
                                      QStringLiteral("SAVEPOINT"),
                                      QStringLiteral("RELEASE"),
                                      QStringLiteral("END"),
                                      QStringLiteral("ABORT"),
                                      QStringLiteral("START"),
                                      QStringLiteral("ATTACH"),
                                      QStringLiteral("DETACH")};
    // PREPARE is refused just with TRANSACTION after it, which on PostgreSQL takes the transaction
    // away from the session. A PREPARE that names a statement is let through.
    return verbi.contains(i.verbo)
           || (i.verbo == QLatin1String("PREPARE") && i.secondaParola == QLatin1String("TRANSACTION"));
}

} // namespace

// Fills istruzione when every check passes. Otherwise it stays empty, and rifiuto holds the
// reason, or nothing when the text has no statement at all.
ConsoleSql::Verifica ConsoleSql::verifica(const QString &testo) const
{
    const MotoreDb motore = m_db.motore();
    QList<IstruzioniSql::Barre> letture = {IstruzioniSql::Barre::Letterali};
    if (motore == MotoreDb::Postgres)
        letture << IstruzioniSql::Barre::Escape;
    // Checked on the text as given and on the text the engine receives (names mapped): whatever
    // either reading sees must be one admitted statement.
    auto controlla = [&](const QString &sql, QString *rifiuto) -> std::optional<IstruzioniSql::Istruzione> {
        std::optional<IstruzioniSql::Istruzione> una;
        // On PostgreSQL the text is split under two readings, and each must find exactly one
        // admitted statement. A text that is one statement under one reading and two under the
        // other is refused.
        for (const auto barre : letture) {
            const auto istruzioni = IstruzioniSql::dividi(sql, motore, barre);
            if (istruzioni.size() > 1) {
                *rifiuto = QStringLiteral("Il testo contiene più di un comando SQL.\rEseguire un comando alla volta.");
                return std::nullopt;
            }
            if (istruzioni.isEmpty())
                return std::nullopt;
            if (controllaTransazione(istruzioni.first())) {
                const QString verbo = istruzioni.first().verbo;
                *rifiuto = QStringLiteral("Il comando ") + verbo + QStringLiteral(" non è ammesso nella console SQL.")
                           + (verbo == QLatin1String("ATTACH") || verbo == QLatin1String("DETACH")
                                  ? QString()
                                  : QStringLiteral("\rLe modifiche si confermano o si annullano alla domanda che "
                                                   "segue l'esecuzione del comando."));
                return std::nullopt;
            }
            // The positions kept are those of the first reading.
            if (!una)
                una = istruzioni.first();
        }
        return una;
    };
    Verifica v;
    const auto una = controlla(testo, &v.rifiuto);
    if (!una)
        return v;
    // Blanks, comments and separators around the statement go: SQLite runs one statement and
    // refuses a text with anything after it.
    const QString istruzione = testo.mid(una->inizio, una->fine - una->inizio);
    // A gate only: its positions refer to the mapped text, so the result is not used. What goes on
    // to be run is the cut from the text as typed.
    if (!controlla(m_db.dialetto().sql(istruzione), &v.rifiuto))
        return v;
    v.istruzione = istruzione;
    return v;
}

QString ConsoleSql::istruzione(const QString &testo, const QString &titolo) const
{
    const Verifica v = verifica(testo);
    if (!v.istruzione.isEmpty())
        return v.istruzione;
    avvisi().beep();
    if (v.rifiuto.isEmpty())
        avvisi().messaggio(QStringLiteral("Introdurre una stringa di comando SQL"), QString(), Avvisi::Icona::Nessuna);
    else
        mostraAvviso(v.rifiuto, titolo);
    return {};
}

// Returns true for a query already rolled back as well as for a change still open; r->lettura or
// inAttesa() tells them apart.
bool ConsoleSql::esegui(const QString &testo, Risultato *r)
{
    *r = {};
    // Happens before the check, so a pending change is lost even when the new text is then
    // refused.
    annulla();
    const Verifica v = verifica(testo);
    if (v.istruzione.isEmpty()) {
        r->errore = {ErroreDb::ErroreGenerico,
                     v.rifiuto.isEmpty() ? QStringLiteral("Introdurre una stringa di comando SQL") : v.rifiuto};
        return false;
    }
    const QString &sql = v.istruzione;
    if (!m_db.iniziaTransazione()) {
        r->errore = m_db.ultimoErrore();
        return false;
    }
    // Set before the statement runs, because annulla() does nothing without it and a failed
    // statement could not be rolled back.
    m_aperta = true;
    Query q(m_db);
    if (!q.esegui(sql, {})) {
        // Copied before the rollback, which works on the same database object.
        r->errore = m_db.ultimoErrore();
        annulla();
        return false;
    }
    r->lettura = !modificaDati(sql);
    // Asks the driver and not the first word: a change that returns rows, such as INSERT with
    // RETURNING, fills both the rows and the count.
    if (q.qt().isSelect()) {
        const QSqlRecord rec = q.qt().record();
        for (int c = 0; c < rec.count(); ++c)
            r->colonne << rec.fieldName(c);
        while (q.next()) {
            // Tested after a further row was fetched, so exactly 5000 rows leave troncato false
            // and the 5001st sets it.
            if (r->righe.size() >= MassimoRighe) {
                r->troncato = true;
                break;
            }
            QStringList riga;
            for (int c = 0; c < rec.count(); ++c)
                riga << (q.valore(c).isNull() ? QString() : q.valore(c).toString());
            r->righe << riga;
        }
    }
    r->righeInteressate = r->lettura ? 0 : qMax(0, q.righeInteressate());
    // A query never keeps what a function it calls may have changed.
    if (r->lettura)
        annulla();
    return true;
}

// With nothing open there is nothing to confirm, and the answer is true. The error pointer may be
// null.
bool ConsoleSql::conferma(ErroreDb *errore)
{
    if (!m_aperta)
        return true;
    // Cleared whatever the commit's outcome: from here on the console treats the transaction as
    // over.
    m_aperta = false;
    if (m_db.confermaTransazione())
        return true;
    if (errore)
        *errore = m_db.ultimoErrore();
    return false;
}

// May be called at any time and more than once; without an open transaction it does nothing.
void ConsoleSql::annulla()
{
    if (!m_aperta)
        return;
    m_aperta = false;
    m_db.annullaTransazione();
}
