// Built twice: into the program's core library, and as the SQLite loadable extension that
// outside tools (the sqlite3 shell, the ODBC driver) load to read a company file
// (CORVELLA_ESTENSIONE_SQLITE). Both compare with this one code, so an index written by either
// is in the order the other expects.
#include "core/db/FunzioniSqlite.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#ifdef CORVELLA_ESTENSIONE_SQLITE
#    include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1
#else
#    include "DirRisorseBuild.h"

#    include <QCoreApplication>
#    include <QFileInfo>
#    include <QSqlDriver>
#    include <QVariant>

#    include <sqlite3.h>
#endif

namespace {

#ifndef CORVELLA_ESTENSIONE_SQLITE
// SQLite counts every allocation under one process-wide lock unless told otherwise before it
// starts (this runs as the library loads, before any connection): nothing here reads the
// counts, and reads on several threads would queue on that lock row after row.
[[maybe_unused]] const bool g_senzaContiMemoria = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}();
#endif

// Simple Unicode case folding, one code point to one: the same length and order for any text.
inline char32_t piega(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// UTF-8 decoding without allocation; an invalid byte counts as itself.
inline char32_t prossimo(const unsigned char *&p, const unsigned char *fine)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int resto = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = resto == 3 ? b & 0x07 : resto == 2 ? b & 0x0F : b & 0x1F;
    if (resto == 0)
        return b;
    while (resto-- > 0 && p < fine && (*p & 0xC0) == 0x80)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

int confrontaUtf8(void *, int na, const void *a, int nb, const void *b)
{
    auto pa = static_cast<const unsigned char *>(a);
    auto pb = static_cast<const unsigned char *>(b);
    const unsigned char *fa = pa + na;
    const unsigned char *fb = pb + nb;
    // Codes are mostly plain ASCII: compared a byte at a time until either side starts a
    // longer character, where the decoding loop takes over at that character.
    while (pa < fa && pb < fb && (*pa | *pb) < 0x80) {
        if (*pa != *pb) {
            const char32_t ca = piega(*pa);
            const char32_t cb = piega(*pb);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        ++pa;
        ++pb;
    }
    while (pa < fa && pb < fb) {
        const char32_t ca = piega(prossimo(pa, fa));
        const char32_t cb = piega(prossimo(pb, fb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return pa < fa ? 1 : pb < fb ? -1 : 0;
}

// Code points of a UTF-8 text, folded.
std::u32string piegato(const unsigned char *t, int n)
{
    std::u32string s;
    s.reserve(size_t(n));
    const unsigned char *fine = t + n;
    while (t < fine)
        s.push_back(piega(prossimo(t, fine)));
    return s;
}

std::u32string piegato(QStringView t)
{
    std::u32string s;
    s.reserve(size_t(t.size()));
    for (const char32_t c : t.toUcs4())
        s.push_back(piega(c));
    return s;
}

// LIKE on folded code points: % any run, _ one character, the escape character makes the
// next one literal. Backtracks only to the last %, so it stays linear on ordinary patterns.
bool corrispondePiegati(const std::u32string &t, const std::u32string &m, char32_t escape)
{
    size_t it = 0, im = 0;
    size_t ritornoT = std::u32string::npos, ritornoM = 0;
    while (it < t.size()) {
        if (im < m.size()) {
            char32_t c = m[im];
            if (c == U'%' && !(escape && c == escape)) {
                ritornoM = ++im;
                ritornoT = it;
                continue;
            }
            bool letterale = false;
            if (escape && c == escape && im + 1 < m.size()) {
                c = m[im + 1];
                letterale = true;
            }
            if ((!letterale && c == U'_') || c == t[it]) {
                im += letterale ? 2 : 1;
                ++it;
                continue;
            }
        }
        if (ritornoT == std::u32string::npos)
            return false;
        it = ++ritornoT;
        im = ritornoM;
    }
    while (im < m.size() && m[im] == U'%' && !(escape && escape == U'%'))
        ++im;
    return im == m.size();
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]): "text LIKE pattern ESCAPE e".
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const auto *m = sqlite3_value_text(argv[0]);
    const int nm = sqlite3_value_bytes(argv[0]);
    const auto *t = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    char32_t escape = 0;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        const unsigned char *p = e;
        if (ne == 0 || (prossimo(p, e + ne), p != e + ne)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        p = e;
        escape = piega(prossimo(p, e + ne));
    }
    sqlite3_result_int(ctx, corrispondePiegati(piegato(t, nt), piegato(m, nm), escape) ? 1 : 0);
}

// The ordered indexes' row numbers code a text's leading characters by a range code whose
// symbols (after folding) keep the collation's order: each character narrows the range to its
// symbol's share, so a text sorting after another never gets a smaller number. A character
// above Latin-1 shares one symbol with all the others and ends the code, as the text's end
// does. The shares follow how often characters occur in item and party names, which keeps
// the texts of a block few. Databases keep these numbers: a change to the code needs the
// ordered indexes rebuilt (a new name for them).
struct CodiceOrdine
{
    static constexpr int Simboli = 258; // the end, code points 0-255, everything above
    quint32 inizio[Simboli + 1] = {};

    CodiceOrdine()
    {
        quint32 peso[Simboli] = {};
        peso[0] = 4;
        for (char32_t c = 0; c < 256; ++c) {
            quint32 p = 1;
            if (piega(c) != c)
                p = 0; // never met after folding
            else if (c == U' ')
                p = 40;
            else if (c >= U'0' && c <= U'9')
                p = 10;
            else if (c == U'.' || c == U'-' || c == U'/' || c == U',')
                p = 4;
            else if (c >= U'a' && c <= U'z') {
                static const quint8 lettere[26] = {24, 3,  9, 7, 23, 3,  3,  2, 22, 1, 1, 13, 5,
                                                   14, 20, 6, 1, 13, 10, 12, 6, 4,  1, 2, 1,  2};
                p = lettere[c - U'a'];
            } else if (c == 0xE0 || c == 0xE8 || c == 0xE9 || c == 0xEC || c == 0xF2 || c == 0xF9)
                p = 3;
            peso[1 + c] = p;
        }
        peso[Simboli - 1] = 2;
        for (int i = 0; i < Simboli; ++i)
            inizio[i + 1] = inizio[i] + peso[i];
    }
    quint32 totale() const { return inizio[Simboli]; }
};

template<class Prossimo>
qint64 bloccoDi(Prossimo prossimoCarattere)
{
    static const CodiceOrdine codice;
    const quint64 tot = codice.totale();
    quint64 basso = 0;
    quint64 ampiezza = quint64(1) << (63 - FunzioniSqlite::BitsPosto);
    char32_t c = 0;
    while (ampiezza > 0 && prossimoCarattere(c)) {
        const char32_t f = piega(c);
        const int s = f < 256 ? int(f) + 1 : CodiceOrdine::Simboli - 1;
        const quint64 da = ampiezza * codice.inizio[s] / tot;
        const quint64 a = ampiezza * codice.inizio[s + 1] / tot;
        basso += da;
        ampiezza = a - da;
        if (s == CodiceOrdine::Simboli - 1)
            break;
    }
    return qint64(basso << FunzioniSqlite::BitsPosto);
}

void trigrammiOrdine(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // trigrammi_ordine(text): where the text's block starts (see FunzioniSqlite::inizioBlocco).
    const auto *t = sqlite3_value_text(argv[0]);
    const unsigned char *fine = t + (t ? sqlite3_value_bytes(argv[0]) : 0);
    sqlite3_result_int64(ctx, bloccoDi([&](char32_t &c) {
                             if (!t || t >= fine)
                                 return false;
                             c = prossimo(t, fine);
                             return true;
                         }));
}

void trigrammiFts(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // trigrammi_fts(pattern): the FTS5 query of a pattern's literal runs. FTS5 tests LIKE against
    // each candidate's text, which costs more than the search that follows; phrases are answered
    // from the index alone, and the search's own LIKE decides anyway.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QByteArray q = FunzioniSqlite::interrogazioneTrigrammi(
                             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                               sqlite3_value_bytes(argv[0])))
                             .toUtf8();
    if (q.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, q.constData(), int(q.size()), SQLITE_TRANSIENT);
}

// The stamp each connection's transaction writes for (see impostaMarcaPropria); the
// extension's connections never declare one.
std::mutex g_mutexMarche;
std::map<sqlite3 *, std::string> &marcheProprie()
{
    static std::map<sqlite3 *, std::string> m;
    return m;
}

void marcaPropria(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // corvella_marca_propria(hWnd, ClientName): 1 when the row's stamp is the one the
    // connection's transaction writes for.
    std::string marca = std::to_string(sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0 : sqlite3_value_int64(argv[0]));
    marca += '|';
    if (const auto *c = sqlite3_value_text(argv[1]))
        marca.append(reinterpret_cast<const char *>(c), size_t(sqlite3_value_bytes(argv[1])));
    std::lock_guard l(g_mutexMarche);
    const auto it = marcheProprie().find(sqlite3_context_db_handle(ctx));
    sqlite3_result_int(ctx, it != marcheProprie().end() && it->second == marca ? 1 : 0);
}

} // namespace

namespace FunzioniSqlite {

void impostaMarcaPropria(sqlite3 *s, const QByteArray &marca)
{
    std::lock_guard l(g_mutexMarche);
    if (marca.isEmpty())
        marcheProprie().erase(s);
    else
        marcheProprie()[s] = marca.toStdString();
}

QString interrogazioneTrigrammi(const QString &modello)
{
    QStringList frasi;
    QString pezzo;
    const auto chiudi = [&] {
        if (pezzo.toUcs4().size() >= 3)
            frasi << QLatin1Char('"') + QString(pezzo).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                         + QLatin1Char('"');
        pezzo.clear();
    };
    for (const QChar c : modello) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_'))
            chiudi();
        else
            pezzo += c;
    }
    chiudi();
    return frasi.join(QLatin1Char(' '));
}

#ifndef CORVELLA_ESTENSIONE_SQLITE
sqlite3 *connessione(const QSqlDatabase &db)
{
    const QVariant h = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

bool registra(const QSqlDatabase &db)
{
    return registra(connessione(db));
}

QString fileEstensione()
{
    const QString nome = QStringLiteral("/corvella_sqlite.so");
    if (QCoreApplication::instance()) {
        const QString accanto = QCoreApplication::applicationDirPath() + nome;
        if (QFileInfo::exists(accanto))
            return QFileInfo(accanto).absoluteFilePath();
    }
    // A test or tool started from the build tree finds the build's own.
    const QString build = QStringLiteral(CORVELLA_DIR_PROGRAMMA_BUILD) + nome;
    return QFileInfo::exists(build) ? build : QString();
}
#endif

bool registra(sqlite3 *s)
{
    if (!s)
        return false;
    const QByteArray nome = Collazione.toLatin1();
    const int flag = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(s, nome.constData(), SQLITE_UTF8, nullptr, confrontaUtf8, nullptr) == SQLITE_OK
           && sqlite3_create_function(s, "like", 2, flag, nullptr, like, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(s, "like", 3, flag, nullptr, like, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(s, "trigrammi_fts", 1, flag, nullptr, trigrammiFts, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(s, "trigrammi_ordine", 1, flag, nullptr, trigrammiOrdine, nullptr, nullptr)
                  == SQLITE_OK
           && sqlite3_create_function(s, "corvella_marca_propria", 2, SQLITE_UTF8, nullptr, marcaPropria, nullptr, nullptr)
                  == SQLITE_OK;
}

qint64 inizioBlocco(QStringView testo)
{
    const QList<uint> ucs = testo.toUcs4();
    qsizetype i = 0;
    return bloccoDi([&](char32_t &c) {
        if (i >= ucs.size())
            return false;
        c = ucs.at(i++);
        return true;
    });
}

QList<quint32> confiniSimboliBlocco()
{
    static const CodiceOrdine codice;
    return QList<quint32>(std::begin(codice.inizio), std::end(codice.inizio));
}

int confronta(QStringView a, QStringView b)
{
    // The ASCII head compared in place; the rest, from the first longer character, as UTF-8.
    qsizetype i = 0;
    for (const qsizetype n = std::min(a.size(), b.size()); i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if ((x | y) >= 0x80)
            break;
        if (x != y) {
            const char32_t ca = piega(x);
            const char32_t cb = piega(y);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
    }
    a = a.mid(i);
    b = b.mid(i);
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return confrontaUtf8(nullptr, int(ua.size()), ua.constData(), int(ub.size()), ub.constData());
}

bool corrisponde(QStringView testo, QStringView modello, char32_t escape)
{
    return corrispondePiegati(piegato(testo), piegato(modello), escape ? piega(escape) : 0);
}

} // namespace FunzioniSqlite

#ifdef CORVELLA_ESTENSIONE_SQLITE
// The entry SQLite derives from the file's name (corvella_sqlite.so).
extern "C" __attribute__((visibility("default"))) int sqlite3_corvellasqlite_init(sqlite3 *db,
                                                                                  char **errore,
                                                                                  const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api)
    if (FunzioniSqlite::registra(db))
        return SQLITE_OK;
    if (errore)
        *errore = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return SQLITE_ERROR;
}
#endif
