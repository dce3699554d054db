/*
 * Lets one SQL statement apply movement rules written in C++, by registering callbacks on the
 * SQLite connection. A Corsa carries the settings, counters and progress callback; CorsaAttiva
 * publishes it through a thread-local pointer, and each callback checks for it there before
 * working. SQLite's raw arguments pass through Argomenti to the direct-read helpers. The
 * CorsaAttiva must live for as long as the statement runs, on the same thread.
 */
#include "warehouse/FunzioniSqliteMovimenti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/LetturaDiretta.h"
#include "warehouse/MovimentiArticolo.h"

#include <QDateTime>
#include <QSqlError>

#include <sqlite3.h>

namespace FunzioniSqliteMovimenti {

namespace {

thread_local Corsa *g_corsa = nullptr;

// A function's arguments read as a native statement reads its columns (the same stored values).
struct Argomenti
{
    sqlite3_value **v;
    enum Tipo { TipoIntero = 1, TipoDecimale = 2, TipoTesto = 3, TipoBlob = 4, TipoNullo = 5 };
    Tipo tipo(int c) const { return Tipo(sqlite3_value_type(v[c])); }
    bool nullo(int c) const { return sqlite3_value_type(v[c]) == SQLITE_NULL; }
    qint64 intero(int c) const { return sqlite3_value_int64(v[c]); }
    double numero(int c) const { return sqlite3_value_double(v[c]); }
    QByteArrayView utf8(int c) const
    {
        // The text is asked before its size: sqlite3_value_text may convert the value, and
        // sqlite3_value_bytes then measures the converted text. The view points into SQLite's
        // memory, so it must not be kept after the call.
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[c]));
        return QByteArrayView(t, t ? sqlite3_value_bytes(v[c]) : 0);
    }
    QVariant valore(int c) const
    {
        switch (sqlite3_value_type(v[c])) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_value_int64(v[c])));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v[c]));
        case SQLITE_NULL:
            // A null that keeps the string type, not an untyped QVariant.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto *b = static_cast<const char *>(sqlite3_value_blob(v[c]));
            return QVariant(QByteArray(b, sqlite3_value_bytes(v[c])));
        }
        default:
            return QVariant(testoDaByte(utf8(c)));
        }
    }
};

Corsa *corsa(sqlite3_context *ctx)
{
    // The functions stay registered after a run ends, so a later statement can still call them: it
    // fails here instead of reading a run that is gone.
    if (!g_corsa)
        sqlite3_result_error(ctx, "funzione dei movimenti fuori da un'elaborazione", -1);
    return g_corsa;
}

// Digits of a stored date's text; false at anything else.
bool cifre(const unsigned char *t, int da, int quante, int &v)
{
    v = 0;
    for (int i = da; i < da + quante; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
    }
    return true;
}

// A text already written as a date is bound back as it stands ("yyyy-MM-dd HH:mm:ss" of a
// valid day and time); any other value goes the long way, read and written as the rows are.
void data(sqlite3_context *ctx, int, sqlite3_value **v)
{
    Corsa *r = corsa(ctx);
    if (!r)
        return;
    // Exactly 19 bytes, so the fixed positions below stay inside the text. "2024-02-30 00:00:00"
    // has the right shape but fails QDate::isValid and takes the long way.
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT && sqlite3_value_bytes(v[0]) == 19) {
        const unsigned char *t = sqlite3_value_text(v[0]);
        int a, m, g, h, mi, se;
        if (t && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':' && cifre(t, 0, 4, a)
            && cifre(t, 5, 2, m) && cifre(t, 8, 2, g) && cifre(t, 11, 2, h) && cifre(t, 14, 2, mi)
            && cifre(t, 17, 2, se) && QDate::isValid(a, m, g) && QTime::isValid(h, mi, se)) {
            sqlite3_result_value(ctx, v[0]);
            return;
        }
    }
    const QDateTime d = DialettoSql::dataDaDb(Argomenti{v}.valore(0));
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray testo = r->db.dialetto().valorePerDb(QVariant(d)).toString().toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes, as testo is gone when the function returns.
    sqlite3_result_text(ctx, testo.constData(), int(testo.size()), SQLITE_TRANSIENT);
}

void intero(sqlite3_context *ctx, int, sqlite3_value **v)
{
    if (corsa(ctx))
        sqlite3_result_int64(ctx, interoDiretto(Argomenti{v}, 0));
}

void numero(sqlite3_context *ctx, int, sqlite3_value **v)
{
    if (corsa(ctx))
        sqlite3_result_double(ctx, decimaleDiretto(Argomenti{v}, 0));
}

void valore(sqlite3_context *ctx, int, sqlite3_value **v)
{
    Corsa *r = corsa(ctx);
    if (!r)
        return;
    const Argomenti a{v};
    const Valuta valore = ValoreRigaMovimento(valutaDiretta(a, 0),
                                              interoDiretto(a, 1) != 0,
                                              r->aliquota(testoDiretto(a, 2)),
                                              r->nettoSconti,
                                              decimaleDiretto(a, 3),
                                              decimaleDiretto(a, 4),
                                              decimaleDiretto(a, 5),
                                              decimaleDiretto(a, 6));
    ++r->righe;
    const QByteArrayView gruppo = a.utf8(7);
    // The first row is new by its count, since an empty group would equal the empty starting
    // value. With rows 1 to 40 in one group and 41 to 70 in the next, the callback is asked at 1,
    // 30, 41 and 60.
    const bool nuovo = r->righe == 1 || gruppo != QByteArrayView(r->gruppo);
    if (nuovo)
        r->gruppo = gruppo.toByteArray();
    if (r->avanzamento && (nuovo || r->righe % 30 == 0)
        && !r->avanzamento(r->righe, testoDiretto(a, 8), testoDiretto(a, 9))) {
        // Both a stop and a database error fail the statement; this flag lets the caller tell them
        // apart.
        r->interrotto = true;
        sqlite3_result_error(ctx, "elaborazione interrotta", -1);
        return;
    }
    sqlite3_result_int64(ctx, valore.grezzo());
}

void progressivo(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (Corsa *r = corsa(ctx))
        sqlite3_result_int64(ctx, ++r->progressivo);
}

bool registra(sqlite3 *s, const char *nome, int argomenti, void (*f)(sqlite3_context *, int, sqlite3_value **))
{
    // Not marked deterministic: progressivo takes no arguments, and SQLite could otherwise compute
    // it once and reuse the number on every row.
    const int rc = sqlite3_create_function_v2(s, nome, argomenti, SQLITE_UTF8, nullptr, f, nullptr, nullptr, nullptr);
    // Busy: the same function is already there and a statement is running.
    return rc == SQLITE_OK || rc == SQLITE_BUSY;
}

} // namespace

// Remembers the run that was active before, so nested runs must end in reverse order. The Corsa is
// kept by address and has to outlive this object.
CorsaAttiva::CorsaAttiva(Corsa &corsa)
    : m_prima(g_corsa)
{
    sqlite3 *s = FunzioniSqlite::connessione(corsa.db.connessione());
    // Registration stops at the first failure, so the SQLite message read below belongs to it.
    m_valida = s && registra(s, "corvella_mov_data", 1, data) && registra(s, "corvella_mov_intero", 1, intero)
               && registra(s, "corvella_mov_numero", 1, numero) && registra(s, "corvella_mov_valore", 10, valore)
               && registra(s, "corvella_mov_progressivo", 0, progressivo);
    if (m_valida)
        g_corsa = &corsa;
    else
        corsa.db.registraErrore(QSqlError(QStringLiteral("Funzioni dei movimenti non registrate"),
                                          s ? QString::fromUtf8(sqlite3_errmsg(s)) : QString(),
                                          QSqlError::ConnectionError),
                                QString());
}

CorsaAttiva::~CorsaAttiva()
{
    if (m_valida)
        g_corsa = m_prima;
}

} // namespace FunzioniSqliteMovimenti
