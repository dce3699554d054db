#include "lookup/ArchivioRicerca.h"

#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TrigrammiOrdinati.h"
#include "lookup/IstruzioneRicerca.h"
#include "lookup/PaginaOrdinata.h"

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace {

bool stessi(const ParametriConnessione &a, const ParametriConnessione &b)
{
    return a.motore == b.motore && a.percorso == b.percorso && a.database == b.database && a.utente == b.utente
           && a.password == b.password;
}

} // namespace

bool ArchivioRicerca::apri(const ParametriConnessione &p)
{
    if (m_db.aperto() && stessi(m_db.parametri(), p))
        return true;
    ParametriConnessione mia = p;
    mia.nomeApplicazione = QStringLiteral("quiblon");
    if (!m_db.apri(mia))
        return false;
    // A lookup's statements are short: compiling one first (the server does it when it guesses
    // a long one) costs more than running it.
    if (m_db.dialetto().motore() == MotoreDb::Postgres)
        (void) m_db.esegui(QStringLiteral("SET jit = off"));
    return true;
}

namespace {

// Placeholders in a statement, string literals and quoted names left out.
int segnaposti(QStringView sql)
{
    int n = 0;
    QChar virgolette;
    for (const QChar c : sql) {
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            virgolette = c;
        } else if (c == QLatin1Char('?')) {
            ++n;
        }
    }
    return n;
}

bool leggi(DatabaseAzienda &db,
           const QString &sql,
           const QVariantList &valori,
           int n,
           int inizio,
           int quante,
           QList<QVariantList> &righe)
{
    Query qr(db);
    if (!qr.prepara(sql))
        return false;
    for (const auto &v : valori)
        qr.aggiungi(v);
    qr.aggiungi(quante).aggiungi(inizio);
    if (!qr.esegui())
        return false;
    // Floating-point results come back as exact text on PostgreSQL: the grid wants numbers.
    QList<bool> doppio;
    const QSqlRecord rec = qr.qt().record();
    for (int i = 0; i < n; ++i)
        doppio << (rec.field(i).metaType().id() == QMetaType::Double);
    while (qr.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = qr.valore(i);
            r.append(doppio.at(i) && !v.isNull() && v.typeId() == QMetaType::QString ? QVariant(v.toDouble()) : v);
        }
        righe.append(std::move(r));
    }
    return true;
}

// Where the narrowing of a text by its trigram index stands among the statement's conditions,
// provided it stands there once and no other condition holds it; -1 when not.
qsizetype condizioneUnica(const IstruzioneRicerca &istr, const TestoTrigrammi &testo, const QString &tabella)
{
    const QString restrizione = IstruzioneRicerca::trigrammi(testo.espressione(q(tabella) + QLatin1Char('.')));
    const qsizetype k = istr.condizioni().indexOf(restrizione);
    if (k < 0 || std::count_if(istr.condizioni().cbegin(), istr.condizioni().cend(), [&](const QString &c) {
                     return c.contains(restrizione);
                 }) != 1)
        return -1;
    return k;
}

} // namespace

std::optional<PaginaOrdinata> paginaOrdinata(const IstruzioneRicerca &istr,
                                             const QString &ordinamento,
                                             const DialettoSql &dialetto)
{
    const bool postgres = dialetto.motore() == MotoreDb::Postgres;
    if (dialetto.motore() != MotoreDb::Sqlite && !postgres)
        return std::nullopt;
    for (const IndiceTrigrammi &indice : IndiciTrigrammi::tutti()) {
        const QString colonna = TrigrammiOrdinati::colonna(indice);
        if (colonna.isEmpty() || (postgres && TrigrammiOrdinati::chiave(indice).isEmpty()))
            continue;
        // The narrowing of the text whose pages the index gives in order, once in the statement
        // (the index may narrow other texts too), marked where it stands.
        const qsizetype k = condizioneUnica(istr, TrigrammiOrdinati::testo(indice), indice.tabella);
        if (k < 0)
            continue;
        const QString filtro = QStringLiteral(u"(\uE000)");
        const QString sql = istr.conCondizione(k, filtro).sql(ordinamento, &dialetto);
        if (sql.contains(QLatin1String(" HAVING ")))
            return std::nullopt;
        const qsizetype ordine = sql.lastIndexOf(QLatin1String(" ORDER BY "));
        const qsizetype dove = sql.indexOf(filtro);
        if (dove < 0 || sql.mid(ordine + 10) != qc(indice.tabella, colonna) + QStringLiteral(", 1"))
            continue;
        // Ties are broken by the first column: on PostgreSQL the postings break them by the key.
        if (postgres
            && !sql.startsWith(QStringLiteral("SELECT ") + qc(indice.tabella, TrigrammiOrdinati::chiave(indice))
                               + QStringLiteral(" AS ") + q(TrigrammiOrdinati::chiave(indice)) + QLatin1Char(',')))
            continue;
        PaginaOrdinata p;
        p.indice = &indice;
        p.perChiavi = postgres;
        const int prima = segnaposti(QStringView(sql).left(dove));
        p.posizioneModello = prima;
        p.modello = istr.valori().value(prima);
        p.valori = istr.valori();
        if (postgres) {
            // A row without a place could match unseen: then the statement alone.
            if (!TrigrammiOrdinati::senzaPostingNienteCorrisponde(indice))
                continue;
            // The pattern's own narrowing gives way to the rows of the places found.
            p.sqlLimitata = QString(sql).replace(dove,
                                                 filtro.size(),
                                                 QLatin1Char('(') + TrigrammiOrdinati::filtroPerPosti(indice)
                                                     + QLatin1Char(')'))
                            + QStringLiteral(" LIMIT ? OFFSET ?");
            p.valori.removeAt(prima);
            p.posizioneLimite = prima;
        } else {
            p.sqlPosto = TrigrammiOrdinati::posto(indice);
            p.sqlLimitata = QString(sql).replace(dove,
                                                 filtro.size(),
                                                 QLatin1Char('(') + TrigrammiOrdinati::filtroLimitato(indice)
                                                     + QLatin1Char(')'))
                            + QStringLiteral(" LIMIT ? OFFSET ?");
            p.posizioneLimite = prima + 1;
        }
        return p;
    }
    return std::nullopt;
}

namespace {

// Whether the table's declared indexes give its rows in the order of a column, ties by the key:
// the key's own, or one on the column then the key, both ascending.
bool indiceNellOrdine(const QString &tabella, const QString &colonna, const QString &chiave)
{
    if (colonna.compare(chiave, Qt::CaseInsensitive) == 0)
        return true;
    const Tabella *t = Schema::programma().tabella(tabella);
    if (!t)
        return false;
    return std::any_of(t->indici.cbegin(), t->indici.cend(), [&](const Indice &i) {
        return i.colonne.size() >= 2 && i.colonne.at(0).compare(colonna, Qt::CaseInsensitive) == 0
               && i.colonne.at(1).compare(chiave, Qt::CaseInsensitive) == 0 && !i.discendente.value(0)
               && !i.discendente.value(1);
    });
}

} // namespace

std::optional<PaginaLungoIndice> paginaLungoIndice(const IstruzioneRicerca &istr,
                                                   const QString &ordinamento,
                                                   const DialettoSql &dialetto)
{
    const bool postgres = dialetto.motore() == MotoreDb::Postgres;
    if (dialetto.motore() != MotoreDb::Sqlite && !postgres)
        return std::nullopt;
    for (const IndiceTrigrammi &indice : IndiciTrigrammi::tutti()) {
        const QString chiave = TrigrammiOrdinati::chiave(indice);
        if (TrigrammiOrdinati::colonna(indice).isEmpty() || chiave.isEmpty())
            continue;
        const TestoTrigrammi testo = TrigrammiOrdinati::testo(indice);
        // A row without a value in the column has no searched text (its parts joined with ||), so
        // it never matches, wherever its engine sorts it.
        if (testo.nulliComeVuoti)
            continue;
        const qsizetype k = condizioneUnica(istr, testo, indice.tabella);
        if (k < 0)
            continue;
        const QString filtro = QStringLiteral(u"(\uE000)");
        const QString limite = QStringLiteral(u"(\uE001)");
        IstruzioneRicerca segnata = istr.conCondizione(k, filtro);
        if (!postgres)
            segnata.condizione(limite);
        QString sql = segnata.sql(ordinamento, &dialetto);
        if (sql.contains(QLatin1String(" HAVING ")))
            return std::nullopt;
        // Sorted by one column of the table (by name or by its place among the columns), ties by
        // the key in the first column.
        if (!sql.startsWith(QStringLiteral("SELECT ") + qc(indice.tabella, chiave) + QStringLiteral(" AS ") + q(chiave)
                            + QLatin1Char(',')))
            continue;
        QString per = sql.mid(sql.lastIndexOf(QLatin1String(" ORDER BY ")) + 10);
        if (!per.endsWith(QLatin1String(", 1")))
            continue;
        per.chop(3);
        bool numero = false;
        if (const int n = per.toInt(&numero); numero)
            per = istr.sqlColonna(n - 1);
        const auto c = std::find_if(testo.colonne.cbegin(), testo.colonne.cend(), [&](const QString &c) {
            return per == qc(indice.tabella, c);
        });
        if (c == testo.colonne.cend() || !indiceNellOrdine(indice.tabella, *c, chiave))
            continue;
        const QString tabella = q(indice.tabella);
        const QString lungo = c->compare(chiave, Qt::CaseInsensitive) == 0
                                  ? qc(indice.tabella, chiave)
                                  : qc(indice.tabella, *c) + QStringLiteral(", ") + qc(indice.tabella, chiave);
        const qsizetype dove = sql.indexOf(filtro);
        if (dove < 0)
            continue;
        PaginaLungoIndice p;
        p.indice = &indice;
        p.posizioneModello = segnaposti(QStringView(sql).left(dove));
        p.modello = istr.valori().value(p.posizioneModello);
        p.valori = istr.valori();
        p.sqlIntera = istr.sqlPagina(ordinamento, &dialetto);
        // The walk tests each row itself: the narrowing gives way, its value kept in its place.
        sql.replace(dove, filtro.size(), QStringLiteral("(CAST(? AS text) IS NOT NULL)"));
        if (postgres) {
            // The planner cannot tell how far along the index the matches lie: the first rows are
            // read in order by the statement itself.
            const QString da = QStringLiteral(" FROM ") + tabella;
            const qsizetype f = sql.indexOf(da);
            if (f < 0 || (f + da.size() < sql.size() && sql.at(f + da.size()) != QLatin1Char(' ')))
                continue;
            p.posizioneLimite = segnaposti(QStringView(sql).left(f));
            sql.replace(f,
                        da.size(),
                        QStringLiteral(" FROM (SELECT * FROM %1 ORDER BY %2 LIMIT ?) AS %1").arg(tabella, lungo));
        } else {
            const qsizetype l = sql.indexOf(limite);
            p.posizioneLimite = segnaposti(QStringView(sql).left(l));
            sql.replace(l,
                        limite.size(),
                        lungo.contains(QLatin1Char(',')) ? QLatin1Char('(') + lungo + QStringLiteral(") <= (?, ?)")
                                                         : lungo + QStringLiteral(" <= ?"));
            p.sqlLimite = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL ORDER BY %1 LIMIT 1 OFFSET ?")
                              .arg(lungo, tabella, qc(indice.tabella, *c));
        }
        p.sqlLimitata = sql + QStringLiteral(" LIMIT ? OFFSET ?");
        return p;
    }
    return std::nullopt;
}

namespace {

// Up to that many other trigrams narrow each window of the walked one.
constexpr int AltriTrigrammi = 8;
// Pieces read at the first window, doubled at each next one up to the last figure.
constexpr int PezziPrimaFinestra = 4;
constexpr int PezziUltimaFinestra = 64;

enum class Esito { Letta, NonDecisa, Errore };

// PostgreSQL: the page from the places of the rows holding the pattern's rarest trigrams, read
// in order of place (the order of the description) window by window.
class CamminoPosti
{
public:
    CamminoPosti(DatabaseAzienda &db, const PaginaOrdinata &p, const QString &primo, const QStringList &altri)
        : m_db(db)
        , m_p(p)
        , m_primo(primo)
        , m_altri(TrigrammiOrdinati::testoTesti(altri))
        , m_quantiAltri(int(altri.size()))
    {}

    QList<qint64> candidati; // places holding every trigram walked, in order
    bool finiti = false;     // no piece of the walked trigram is left
    qint64 letti = 0;        // its places read

    // The next window of pieces; false on a database error.
    bool avanti()
    {
        Query pz(m_db);
        if (!pz.prepara(TrigrammiOrdinati::pezziDopo(*m_p.indice)))
            return false;
        pz.aggiungi(m_primo).aggiungi(m_dopo).aggiungi(m_pezzi);
        if (!pz.esegui())
            return false;
        QList<qint64> posti;
        qint64 da = 0, a = 0;
        int pezzi = 0;
        while (pz.next()) {
            if (pezzi++ == 0)
                da = pz.valore(0).toLongLong();
            m_dopo = pz.valore(0).toLongLong();
            a = std::max(a, pz.valore(1).toLongLong());
            posti += TrigrammiOrdinati::leggiPosti(pz.valore(2).toString(), m_dopo);
        }
        finiti = pezzi < m_pezzi;
        m_pezzi = std::min(m_pezzi * 2, PezziUltimaFinestra);
        letti += posti.size();
        if (!posti.isEmpty() && m_quantiAltri > 0) {
            Query altri(m_db);
            if (!altri.prepara(TrigrammiOrdinati::pezziTra(*m_p.indice)))
                return false;
            altri.aggiungi(m_altri).aggiungi(da).aggiungi(da).aggiungi(a);
            if (!altri.esegui())
                return false;
            QList<QList<qint64>> per(m_quantiAltri);
            while (altri.next()) {
                const int k = altri.valore(0).toInt() - 1;
                if (k >= 0 && k < m_quantiAltri)
                    per[k] += TrigrammiOrdinati::leggiPosti(altri.valore(2).toString(), altri.valore(1).toLongLong());
            }
            for (QList<qint64> &l : per) {
                std::sort(l.begin(), l.end());
                QList<qint64> comuni;
                std::set_intersection(posti.cbegin(), posti.cend(), l.cbegin(), l.cend(), std::back_inserter(comuni));
                posti = std::move(comuni);
            }
        }
        candidati += posti;
        return true;
    }

private:
    DatabaseAzienda &m_db;
    const PaginaOrdinata &m_p;
    QString m_primo, m_altri;
    int m_quantiAltri;
    qint64 m_dopo = std::numeric_limits<qint64>::min();
    int m_pezzi = PezziPrimaFinestra;
};

// PostgreSQL: a pattern's trigrams, the rarest first, and the rarest one's places counted over its
// first pieces (empty when the pattern has none).
bool leggiTrigrammi(DatabaseAzienda &db,
                    const IndiceTrigrammi &indice,
                    const QVariant &modello,
                    QStringList &trigrammi,
                    qint64 &rarissimo)
{
    Query tq(db);
    if (!tq.esegui(TrigrammiOrdinati::trigrammiDelModello(indice), {modello}))
        return false;
    rarissimo = 0;
    while (tq.next()) {
        if (trigrammi.isEmpty())
            rarissimo = tq.valore(1).toLongLong();
        trigrammi << tq.valore(0).toString();
    }
    return true;
}

// Trigrams the trigram index is asked for when a pattern common word by word is searched whole:
// the rarest few narrow almost as much as all, for a fraction of the postings read.
constexpr int TrigrammiRistretti = 3;

Esito paginaPerChiavi(DatabaseAzienda &db,
                      const PaginaOrdinata &p,
                      int rari,
                      qint64 minime,
                      qint64 perRiga,
                      int colonne,
                      int inizio,
                      int quante,
                      QList<QVariantList> &righe,
                      QStringList &piuRari)
{
    QStringList trigrammi;
    qint64 rarissimo = 0;
    if (!leggiTrigrammi(db, *p.indice, p.modello, trigrammi, rarissimo))
        return Esito::Errore;
    if (trigrammi.isEmpty())
        return Esito::NonDecisa;
    // A trigram no row has: nothing matches.
    if (rarissimo == 0)
        return Esito::Letta;
    piuRari = trigrammi.first(std::min<qsizetype>(trigrammi.size(), TrigrammiRistretti));
    // A rare one: its places hold every match, few enough for the statement to read them all.
    const bool raro = rarissimo < rari;
    CamminoPosti cammino(db, p, trigrammi.first(), raro ? QStringList() : trigrammi.mid(1, AltriTrigrammi));
    const auto pagina = [&](const QList<qint64> &posti, QList<QVariantList> &trovate) {
        return leggi(db,
                     p.sqlLimitata,
                     p.valoriLimitati({TrigrammiOrdinati::testoPosti(posti)}),
                     colonne,
                     inizio,
                     quante,
                     trovate);
    };
    if (raro) {
        while (!cammino.finiti)
            if (!cammino.avanti())
                return Esito::Errore;
        return pagina(cammino.candidati, righe) ? Esito::Letta : Esito::Errore;
    }
    // A margin over the page for the matches the other conditions rule out (each costs a read
    // of its row), then eight times as many. Every match sorting before the n-th candidate has
    // a place below the end of that candidate's block (below its own place where the block is
    // in order).
    const qint64 primo = (qint64(inizio) + quante) * 5 / 4 + 8;
    for (qint64 n = primo; n <= primo * 8; n *= 8) {
        // How many places of the walked trigram are read to find the n-th match: past that the
        // whole statement costs less.
        const qint64 tetto = std::max(minime, n * perRiga);
        while (!cammino.finiti && cammino.candidati.size() < n) {
            if (cammino.letti > tetto)
                return Esito::NonDecisa;
            // Candidates so sparse among the places read that the n-th lies past the bound, and
            // the walked trigram has more places than that: no use reading on.
            if (cammino.letti > 0 && rarissimo > tetto
                && cammino.letti * n > tetto * std::max<qint64>(1, cammino.candidati.size()))
                return Esito::NonDecisa;
            if (!cammino.avanti())
                return Esito::Errore;
        }
        qsizetype quanti = cammino.candidati.size();
        if (quanti >= n) {
            // In a block whose places follow the order, the n-th candidate is the bound itself;
            // else the end of its block.
            const qint64 ennesimo = cammino.candidati.at(n - 1);
            Query d(db);
            if (!d.esegui(TrigrammiOrdinati::bloccoDisordinato(*p.indice),
                          {(ennesimo >> FunzioniSqlite::BitsPosto) << FunzioniSqlite::BitsPosto})
                || !d.next())
                return Esito::Errore;
            if (d.valore(0).toLongLong() == 0) {
                quanti = n;
            } else {
                const quint64 fine = ((quint64(ennesimo) >> FunzioniSqlite::BitsPosto) + 1)
                                     << FunzioniSqlite::BitsPosto;
                if (fine > quint64(std::numeric_limits<qint64>::max()))
                    return Esito::NonDecisa;
                while (!cammino.finiti && quint64(cammino.candidati.last()) < fine)
                    if (!cammino.avanti())
                        return Esito::Errore;
                quanti = std::lower_bound(cammino.candidati.cbegin(), cammino.candidati.cend(), qint64(fine))
                         - cammino.candidati.cbegin();
            }
        }
        // Every candidate read to the end of the walk: the statement over them is the result.
        const bool tutti = cammino.finiti && quanti == cammino.candidati.size();
        QList<QVariantList> trovate;
        if (!pagina(cammino.candidati.first(quanti), trovate))
            return Esito::Errore;
        if (trovate.size() == quante || tutti) {
            righe.append(std::move(trovate));
            return Esito::Letta;
        }
    }
    return Esito::NonDecisa;
}

// Rows read along another column's index at most: past that the trigram index costs less.
constexpr qint64 RigheLungoIndiceMassime = 8000;

// The statement's first rows along the index, more of them while the matches found say the page
// lies a little further.
Esito camminoLungoIndice(DatabaseAzienda &db,
                         const PaginaLungoIndice &p,
                         qint64 minime,
                         qint64 perRiga,
                         int colonne,
                         int inizio,
                         int quante,
                         QList<QVariantList> &righe)
{
    const qint64 cercate = qint64(inizio) + quante;
    for (qint64 n = std::max(minime, cercate * perRiga); n <= RigheLungoIndiceMassime;) {
        QVariantList limite;
        if (p.sqlLimite.isEmpty()) {
            limite << n;
        } else {
            Query l(db);
            if (!l.esegui(p.sqlLimite, {n - 1}))
                return Esito::Errore;
            if (!l.next())
                return Esito::NonDecisa; // fewer rows than that: the whole statement reads them all
            for (int k = 0; k < l.qt().record().count(); ++k)
                limite << l.valore(k);
        }
        QList<QVariantList> trovate;
        if (!leggi(db, p.sqlLimitata, p.valoriLimitati(limite), colonne, inizio, quante, trovate))
            return Esito::Errore;
        if (trovate.size() == quante) {
            righe.append(std::move(trovate));
            return Esito::Letta;
        }
        // None past the page's start among these rows: too sparse to walk further.
        if (trovate.isEmpty())
            return Esito::NonDecisa;
        // As many rows again as the matches found so far say the page needs, and a quarter more.
        n = n * cercate / (inizio + trovate.size()) * 5 / 4 + 1;
    }
    return Esito::NonDecisa;
}

// A pattern without escape (a contains-search's) kept to the stretches of its literal runs that
// hold some of its trigrams, in their order, between wildcards: every text the pattern matches
// matches it too. Empty when no stretch is left.
QString modelloDeiTrigrammi(const QString &modello, const QStringList &trigrammi)
{
    QString m(QLatin1Char('%'));
    bool uno = false;
    qsizetype inizio = 0;
    for (qsizetype i = 0; i <= modello.size(); ++i) {
        if (i < modello.size() && modello.at(i) != QLatin1Char('%') && modello.at(i) != QLatin1Char('_'))
            continue;
        const QString tratto = modello.mid(inizio, i - inizio);
        const QString basso = tratto.toLower();
        inizio = i + 1;
        if (basso.size() != tratto.size())
            continue;
        QList<bool> tenuto(tratto.size(), false);
        for (qsizetype g = 0; g + 3 <= basso.size(); ++g)
            if (trigrammi.contains(basso.mid(g, 3)))
                std::fill(tenuto.begin() + g, tenuto.begin() + g + 3, true);
        for (qsizetype j = 0; j < tratto.size();) {
            qsizetype fine = j;
            while (fine < tratto.size() && tenuto.at(fine))
                ++fine;
            if (fine > j) {
                m += tratto.mid(j, fine - j) + QLatin1Char('%');
                uno = true;
            }
            j = fine + 1;
        }
    }
    return uno ? m : QString();
}

Esito paginaLungoIndiceLetta(DatabaseAzienda &db,
                             const PaginaLungoIndice &p,
                             int rari,
                             qint64 minime,
                             qint64 perRiga,
                             int colonne,
                             int inizio,
                             int quante,
                             QList<QVariantList> &righe)
{
    // A rare pattern: the trigram index narrows the statement to few rows.
    QStringList piuRari;
    if (p.sqlLimite.isEmpty()) {
        // PostgreSQL: its rarest trigram's places, counted over its first pieces.
        if (!TrigrammiOrdinati::senzaPostingNienteCorrisponde(*p.indice))
            return Esito::NonDecisa;
        qint64 rarissimo = 0;
        if (!leggiTrigrammi(db, *p.indice, p.modello, piuRari, rarissimo))
            return Esito::Errore;
        if (piuRari.isEmpty())
            return Esito::NonDecisa;
        piuRari = piuRari.first(std::min<qsizetype>(piuRari.size(), TrigrammiRistretti));
        if (rarissimo == 0)
            return Esito::Letta; // a trigram no row has: nothing matches
        if (rarissimo < rari)
            return Esito::NonDecisa;
    } else {
        // SQLite: its matches in the index, counted up to the bound.
        Query c(db);
        if (!c.esegui(TrigrammiOrdinati::corrispondenzeFino(*p.indice), {p.modello, std::max(rari, 1)}) || !c.next())
            return Esito::Errore;
        const qint64 trovate = c.valore(0).toLongLong();
        if (trovate == 0)
            return Esito::Letta;
        if (trovate < rari)
            return Esito::NonDecisa;
    }
    const Esito e = camminoLungoIndice(db, p, minime, perRiga, colonne, inizio, quante, righe);
    const QString ristretto = modelloDeiTrigrammi(p.modello.toString(), piuRari);
    if (e != Esito::NonDecisa || ristretto.isEmpty())
        return e;
    // Each trigram common, the whole pattern rare: the statement, its trigram index asked for the
    // rarest few (the search's own condition still decides).
    QVariantList valori = p.valori;
    valori[p.posizioneModello] = ristretto;
    return leggi(db, p.sqlIntera, valori, colonne, inizio, quante, righe) ? Esito::Letta : Esito::Errore;
}

} // namespace

bool ArchivioRicerca::pagina(
    const IstruzioneRicerca &istr, const QString &ordinamento, int inizio, int quante, QList<QVariantList> &righe)
{
    // Matches that come in the statement's order: the rows up to the n-th come before all
    // others, so when they fill the page it is the page. The other conditions may rule matches
    // out: then further, and in the end the whole statement, which may go by another index and
    // costs less where they rule out most.
    const auto ordinata = quante > 0 ? paginaOrdinata(istr, ordinamento, m_db.dialetto()) : std::nullopt;
    const auto lungo = quante > 0 && !ordinata ? paginaLungoIndice(istr, ordinamento, m_db.dialetto()) : std::nullopt;
    if (lungo) {
        switch (paginaLungoIndiceLetta(m_db,
                                       *lungo,
                                       m_trigrammiRari,
                                       m_righeCammino,
                                       m_righeCamminoPerRiga,
                                       istr.numeroColonne(),
                                       inizio,
                                       quante,
                                       righe)) {
        case Esito::Letta:
            return true;
        case Esito::Errore:
            return false;
        case Esito::NonDecisa:
            break;
        }
    } else if (ordinata && ordinata->perChiavi) {
        QStringList piuRari;
        switch (paginaPerChiavi(m_db,
                                *ordinata,
                                m_trigrammiRari,
                                m_righeCammino,
                                m_righeCamminoPerRiga,
                                istr.numeroColonne(),
                                inizio,
                                quante,
                                righe,
                                piuRari)) {
        case Esito::Letta:
            return true;
        case Esito::Errore:
            return false;
        case Esito::NonDecisa:
            break;
        }
        // Each trigram common, the whole pattern rare: the statement, its trigram index asked for
        // the rarest few (the search's own condition still decides).
        if (const QString ristretto = modelloDeiTrigrammi(ordinata->modello.toString(), piuRari); !ristretto.isEmpty()) {
            QVariantList valori = istr.valori();
            valori[ordinata->posizioneModello] = ristretto;
            return leggi(m_db,
                         istr.sqlPagina(ordinamento, &m_db.dialetto()),
                         valori,
                         istr.numeroColonne(),
                         inizio,
                         quante,
                         righe);
        }
    } else if (ordinata) {
        for (qint64 n = qint64(inizio) + quante; n <= (qint64(inizio) + quante) * 16; n *= 16) {
            Query posto(m_db);
            if (!posto.prepara(ordinata->sqlPosto))
                return false;
            posto.aggiungi(ordinata->modello).aggiungi(n - 1);
            if (!posto.esegui())
                return false;
            if (!posto.next())
                break; // fewer matches than that: the whole statement reads them all
            const quint64 limite = ((quint64(posto.valore(0).toLongLong()) >> FunzioniSqlite::BitsPosto) + 1)
                                   << FunzioniSqlite::BitsPosto;
            if (limite > quint64(std::numeric_limits<qint64>::max()))
                break;
            QList<QVariantList> trovate;
            if (!leggi(m_db,
                       ordinata->sqlLimitata,
                       ordinata->valoriLimitati(qint64(limite)),
                       istr.numeroColonne(),
                       inizio,
                       quante,
                       trovate))
                return false;
            if (trovate.size() == quante) {
                righe.append(std::move(trovate));
                return true;
            }
        }
    }
    return leggi(m_db,
                 istr.sqlPagina(ordinamento, &m_db.dialetto()),
                 istr.valori(),
                 istr.numeroColonne(),
                 inizio,
                 quante,
                 righe);
}

QString ArchivioRicerca::descrizione(const QString &tabella,
                                     const QString &colonnaCodice,
                                     const QString &colonnaDescrizione,
                                     const QString &codice)
{
    Query r(m_db);
    const bool ok = r.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(q(colonnaDescrizione), q(tabella), q(colonnaCodice)),
                             {codice.trimmed()});
    const QString t = ok && r.next() ? r.testo(colonnaDescrizione) : QString();
    DBIdle(m_db);
    return t;
}

QString ArchivioRicerca::riferimento(const QString &nome, const QString &predefinito)
{
    return LeggiRiferimento(m_db, nome, predefinito);
}

QString ArchivioRicerca::riferimentoMemo(const QString &nome)
{
    return LeggiRiferimentoMemo(m_db, nome, {});
}

bool ArchivioRicerca::scriviRiferimento(const QString &nome, const QString &valore)
{
    return ScriviRiferimento(m_db, nome, valore);
}

bool ArchivioRicerca::scriviRiferimentoMemo(const QString &nome, const QString &valore)
{
    return ScriviRiferimentoMemo(m_db, nome, valore);
}
