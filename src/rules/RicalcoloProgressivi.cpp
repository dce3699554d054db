#include "rules/RicalcoloProgressivi.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/AggiornamentoPostgres.h"
#include "core/db/CancellazioneCopie.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/BloccoRighe.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IndiceByte.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/PianoPostgres.h"
#include "core/db/RiscritturaPostgres.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/LetturaParallela.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RigaLetta.h"
#include "rules/CausaleMagazzino.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/LottiMagazzino.h"
#include "rules/ProgressiviMagazzino.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <functional>
#include <deque>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

namespace {

QString nonNullo(const QString &s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QVariant numeroODNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant dataODNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// The stock engine's operators applied in memory: the same rules as MovimentaMagazzino, one
// read of the ledger and one write of each stock row and item at the end.
// The items moved that the selection's grouped statement would give (each item's code with
// the last date it was moved), read straight from SQLite and grouped in memory: the engine
// would sort the whole ledger by code first. Only where the grouping in memory is the engine's
// own: every code and date read is text, and the codes are plain ASCII (the collation then
// folds A-Z alone) with no two spellings of one code. Otherwise `esatto` turns false and the
// caller runs the statement.
class ArticoliMovimentati
{
public:
    bool esatto = true;

    // The rows of a query giving code, date and whether both are text.
    bool leggi(IstruzioneNativa &q)
    {
        while (q.passo()) {
            if (q.intero(2) == 0 || !aggiungi(q.utf8(0), q.utf8(1))) {
                esatto = false;
                return !q.fallita();
            }
        }
        return !q.fallita();
    }

    // A row's item and date as stored: text both (or `esatto` turns false).
    void riga(bool testi, QByteArrayView codice, QByteArrayView data)
    {
        if (esatto && (!testi || !aggiungi(codice, data)))
            esatto = false;
    }

    // Another slice's items and their last dates.
    void unisci(const ArticoliMovimentati &altra)
    {
        esatto = esatto && altra.esatto;
        for (size_t i = 0; esatto && i < altra.m_codici.size(); ++i)
            aggiungi(altra.m_codici[i], altra.m_date[size_t(altra.m_ultima[i])]);
    }

    // Slices' items merged pairwise on threads of their own: each merge of two slices sees
    // every item of both, one after the other would see them once for each slice.
    static void unisciTutte(std::vector<ArticoliMovimentati> &mossi)
    {
        for (size_t passo = 1; passo < mossi.size(); passo *= 2) {
            std::vector<std::thread> fili;
            for (size_t i = 0; i + passo < mossi.size(); i += 2 * passo)
                fili.emplace_back([&mossi, i, passo] { mossi[i].unisci(mossi[i + passo]); });
            for (std::thread &f : fili)
                f.join();
        }
    }

    // The items in the order of the table's key (their codes folded), as positions among the
    // codes; false when two codes are alike once folded (the collation folds A-Z to a-z: the
    // engine groups them as one, and `esatto` turns false).
    bool perChiave(std::vector<int> &ordine)
    {
        std::vector<std::pair<QByteArray, int>> piegati;
        piegati.reserve(m_codici.size());
        for (size_t i = 0; i < m_codici.size(); ++i) {
            QByteArray p = m_codici[i];
            for (char &x : p)
                if (x >= 'A' && x <= 'Z')
                    x = char(x + 32);
            piegati.emplace_back(std::move(p), int(i));
        }
        std::sort(piegati.begin(), piegati.end(), [](const auto &x, const auto &y) { return prima(x.first, y.first); });
        for (size_t i = 1; i < piegati.size(); ++i)
            if (piegati[i].first == piegati[i - 1].first) {
                esatto = false;
                return false;
            }
        ordine.clear();
        ordine.reserve(piegati.size());
        for (const auto &p : piegati)
            ordine.push_back(p.second);
        return true;
    }

    // The codes and their last dates of `ordine` as two arrays bound as texts (each element
    // quoted, its quotes and backslashes escaped).
    std::pair<QString, QString> vettori(const std::vector<int> &ordine) const
    {
        QStringList codici, date;
        codici.reserve(qsizetype(ordine.size()));
        date.reserve(qsizetype(ordine.size()));
        for (const int i : ordine) {
            codici << QString::fromUtf8(m_codici[size_t(i)]);
            date << QString::fromUtf8(m_date[size_t(m_ultima[size_t(i)])]);
        }
        return {TrigrammiOrdinati::testoTesti(codici), TrigrammiOrdinati::testoTesti(date)};
    }

    bool scrivi(DatabaseAzienda &db, const QString &postazione)
    {
        // In the order of the table's key.
        std::vector<int> ordine;
        if (!perChiave(ordine))
            return true;
        // A block of items a statement, not one statement each; a server's in one COPY.
        const QString tabella = QStringLiteral("Elaborazioni Articoli Movimentati");
        const QStringList colonne = {QStringLiteral("ClientName"),
                                     QStringLiteral("Codice Articolo"),
                                     QStringLiteral("MaxDiData Registrazione")};
        const auto righe = [&](auto &w) {
            for (const int i : ordine) {
                w.testo(postazione);
                w.testo(QString::fromUtf8(m_codici[size_t(i)]));
                w.testo(QString::fromUtf8(m_date[size_t(m_ultima[size_t(i)])]));
                w.fineRiga();
            }
            return w.chiudi();
        };
        if (IstruzionePostgres::disponibile(db)) {
            CopiaPostgres copia(db, tabella, colonne);
            copia.inviaMentreScrive(); // nothing else runs on the connection meanwhile
            return righe(copia);
        }
        InserimentoNativo ins(db, tabella, colonne);
        return righe(ins);
    }

    // A server's date and time as its text gives it ("2024-12-31 00:00:00"): then its bytes sort
    // as the dates do.
    static bool dataComeTesto(QByteArrayView d)
    {
        if (d.size() != 19)
            return false;
        for (qsizetype i = 0; i < d.size(); ++i) {
            const char atteso = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
            if (atteso == '0' ? (d[i] < '0' || d[i] > '9') : d[i] != atteso)
                return false;
        }
        return true;
    }

private:
    // MAX on text compares the bytes (the date column has no collation).
    static bool prima(QByteArrayView x, QByteArrayView y)
    {
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char a, char b) {
            return uchar(a) < uchar(b);
        });
    }

    static bool uguali(QByteArrayView x, QByteArrayView y)
    {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), size_t(x.size())) == 0;
    }

    // False on a code that is not plain ASCII.
    bool aggiungi(QByteArrayView c, QByteArrayView d)
    {
        if (m_codice < 0 || !uguali(m_codici[size_t(m_codice)], c)) {
            const int posto = m_indiceCodici.trova(c);
            if (posto >= 0) {
                m_codice = m_indiceCodici.valore(posto);
            } else {
                if (std::any_of(c.begin(), c.end(), [](char x) { return uchar(x) >= 0x80; }))
                    return false;
                m_codice = int(m_codici.size());
                m_indiceCodici.aggiungi(c, m_codice);
                m_codici.emplace_back(c.data(), c.size());
                m_ultima.push_back(-1);
            }
        }
        if (m_giorno < 0 || !uguali(m_date[size_t(m_giorno)], d)) {
            const int posto = m_indiceDate.trova(d);
            if (posto >= 0) {
                m_giorno = m_indiceDate.valore(posto);
            } else {
                m_giorno = int(m_date.size());
                m_indiceDate.aggiungi(d, m_giorno);
                m_date.emplace_back(d.data(), d.size());
            }
        }
        int &u = m_ultima[size_t(m_codice)];
        if (u < 0 || prima(m_date[size_t(u)], m_date[size_t(m_giorno)]))
            u = m_giorno;
        return true;
    }

    IndiceByte m_indiceCodici, m_indiceDate; // to positions in the lists below
    std::vector<QByteArray> m_codici, m_date;
    std::vector<int> m_ultima; // by code, its latest date
    int m_codice = -1, m_giorno = -1;
};

class Replay
{
public:
    struct Fetta; // a slice of a ledger read on several threads (below)

    Replay(DatabaseAzienda &db, bool lavoro, QString postazione)
        : m_db(db)
        , m_lavoro(lavoro)
        , m_postazione(std::move(postazione))
        , m_nativa(IstruzioneNativa::disponibile(db))
        , m_postgres(IstruzionePostgres::disponibile(db))
    {}

    bool carica() { return caricaCausali() && caricaArticoli(); }

    // The reasons and the VAT rates (all a ledger read needs).
    bool caricaCausali()
    {
        Query q(m_db);
        if (!q.esegui(CausaleMagazzino::sqlTutte(), {}))
            return false;
        while (q.next())
            m_causali.insert(q.valore(0).toString().trimmed(), CausaleMagazzino::daQuery(q));
        Query iva(m_db);
        if (!iva.esegui(QStringLiteral("SELECT \"Codice IVA\", \"Aliquota\" FROM \"Codici Iva\""), {}))
            return false;
        while (iva.next())
            // The rate as the keyed lookup shows it (a single, two decimals).
            m_aliquote.insert(ChiaveCodiceIva(iva.valore(0).toString()), ArrotondaMezzoSu(iva.valore(1).toDouble(), 2));
        return true;
    }

    // The items replayed: the workstation's selection, or all of them.
    // `dallaSelezione`: the selected items read from the item master, whose rows their copies
    // are made of (the same values), before the copies are written.
    // The columns aggiungiArticolo() reads of the selected items, on the item master's alias.
    static QString colonneArticoli(const QString &alias)
    {
        QStringList col = {QStringLiteral("%1.\"Codice Articolo\"").arg(alias)};
        for (const auto &c : AcquistiArticolo::colonne())
            col << QStringLiteral("%1.\"%2\"").arg(alias, c);
        col << QStringLiteral("%1.\"CostiAcqRifLavoraz\"").arg(alias);
        return col.join(QStringLiteral(", "));
    }

    // A server's selected items and the selection itself, read by `sql` (the columns of
    // colonneArticoli(), one row per selected item): what caricaArticoli(true) and
    // caricaSelezione() read once the selection is written.
    bool caricaSelezionati(const QString &sql, const QVariantList &parametri)
    {
        IstruzionePostgres a(m_db);
        a.perBlocchi(20000);
        if (GuastoDiProvaNativo(m_db, sql) || !a.prepara(sql))
            return false;
        for (int i = 0; i < parametri.size(); ++i)
            a.bindValore(i, parametri.at(i));
        while (a.passo()) {
            aggiungiArticolo(a);
            m_selezione.append(a.testo(0));
        }
        if (a.fallita())
            return false;
        ordinaSelezione();
        return true;
    }

    // The rows of that read, as read on a connection of their own: the same items and selection.
    void aggiungiSelezionati(const std::vector<QVariantList> &righe)
    {
        struct Tenuta
        {
            const QVariantList &v;
            QVariant valore(int c) const { return v.value(c); }
        };
        for (const QVariantList &r : righe) {
            aggiungiArticolo(Tenuta{r});
            m_selezione.append(r.value(0).toString());
        }
        ordinaSelezione();
    }

    bool caricaArticoli(bool dallaSelezione = false)
    {
        const QString sql = dallaSelezione ? QStringLiteral(
                                "SELECT b.\"Codice Articolo\", %1, b.\"CostiAcqRifLavoraz\" FROM \"Anagrafica "
                                "Articoli\" b INNER JOIN \"Elaborazioni selezione articoli\" s ON "
                                "b.\"Codice Articolo\" = s.\"Codice Articolo\" WHERE s.\"ClientName\" = ?")
                            : m_lavoro ? QStringLiteral(
                                  "SELECT b.\"Codice Articolo\", %1, a.\"CostiAcqRifLavoraz\" FROM "
                                  "\"Anagrafica Articoli Bak\" b LEFT JOIN \"Anagrafica Articoli\" a ON "
                                  "a.\"Codice Articolo\" = b.\"Codice Articolo\" WHERE b.\"ClientName\" = ?")
                                       : QStringLiteral("SELECT b.\"Codice Articolo\", %1, b.\"CostiAcqRifLavoraz\", "
                                                        "b.\"Qta car ultimo mese\", b.\"Val car ultimo mese\" FROM "
                                                        "\"Anagrafica Articoli\" b");
        QStringList col;
        for (const auto &c : AcquistiArticolo::colonne())
            col << QStringLiteral("b.\"%1\"").arg(c);
        const QString testoSql = sql.arg(col.join(QStringLiteral(", ")));
        const QVariantList parametri = m_lavoro ? QVariantList{m_postazione} : QVariantList{};
        if (m_nativa)
            return leggiArticoli<IstruzioneNativa>(testoSql, parametri);
        if (m_postgres) {
            const PianoPostgres piano(m_db); // the item copies were just written
            return leggiArticoli<IstruzionePostgres>(testoSql, parametri);
        }
        Query a(m_db);
        if (!a.esegui(testoSql, parametri))
            return false;
        while (a.next())
            aggiungiArticolo(a);
        return true;
    }

    template<class Istruzione>
    bool leggiArticoli(const QString &sql, const QVariantList &parametri)
    {
        Istruzione a(m_db);
        if (!a.prepara(sql))
            return false;
        for (int i = 0; i < parametri.size(); ++i)
            a.bindValore(i, parametri.at(i));
        while (a.passo())
            aggiungiArticolo(a);
        return !a.fallita();
    }

    // An item as read (through Qt's driver or straight from the engine: the same values).
    template<class Lettura>
    void aggiungiArticolo(const Lettura &a)
    {
        Articolo art;
        for (int i = 0; i < 4; ++i)
            // Kept once among the texts: the ledger's counterparts are compared with them
            // row after row, and one copy of each stays in the cache.
            art.acquisti.fornitori[i] = testoDi(testo(a.valore(6 + i).toString()));
        if (m_lavoro) {
            art.acquisti.fiscaleQta = a.valore(1).isNull() ? std::nullopt
                                                           : std::optional<double>(a.valore(1).toDouble());
            art.acquisti.fiscaleValore = a.valore(2).isNull() ? std::nullopt
                                                              : std::optional<double>(a.valore(2).toDouble());
            art.acquisti.dataUltimoAcquisto = GiornoDaDb(a.valore(3));
            art.acquisti.ultimoCosto = a.valore(4).toDouble();
            art.acquisti.penultimoCosto = a.valore(5).toDouble();
            for (int i = 0; i < 4; ++i) {
                art.acquisti.dateFornitore[i] = GiornoDaDb(a.valore(10 + i));
                art.acquisti.importiFornitore[i] = a.valore(14 + i).toDouble();
            }
        } else {
            // A rebuild starts every item from its purchase data zeroed: the fiscal totals,
            // the last purchase date and the last two costs (the last month's loads are zeroed
            // when written). The four suppliers' last purchases are kept. What is stored now is
            // kept to write only the items whose data come out different.
            art.acquisti.fiscaleQta = 0.0;
            art.acquisti.fiscaleValore = 0.0;
            for (int i = 0; i < 4; ++i) {
                art.acquisti.dateFornitore[i] = GiornoDaDb(a.valore(10 + i));
                art.acquisti.importiFornitore[i] = a.valore(14 + i).toDouble();
            }
            art.registrato = {a.valore(1), a.valore(2), a.valore(3), a.valore(4), a.valore(5)};
            for (int i = 0; i < 4; ++i)
                art.registrato << a.valore(10 + i);
            for (int i = 0; i < 4; ++i)
                art.registrato << a.valore(14 + i);
            art.registrato << a.valore(19) << a.valore(20);
        }
        art.costiLavorazione = !a.valore(18).isNull() && a.valore(18).toLongLong() != 0;
        m_articoli.insert(a.valore(0).toString().trimmed(), art);
    }

    // The workstation's selected items, in the order of the database's text comparison.
    bool caricaSelezione()
    {
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Elaborazioni selezione articoli\" WHERE "
                                     "\"ClientName\" = ? AND \"Codice Articolo\" IS NOT NULL"),
                      {m_postazione}))
            return false;
        while (q.next())
            m_selezione.append(q.valore(0).toString());
        q.qt().finish();
        ordinaSelezione();
        return true;
    }

    void ordinaSelezione()
    {
        std::sort(m_selezione.begin(), m_selezione.end(), [](const QString &a, const QString &b) {
            return FunzioniSqlite::confronta(a, b) < 0;
        });
    }

    // Whether a row of this item (a text index) can move anything, decided once per text.
    bool movimentabile(int articolo)
    {
        if (articolo < 0)
            return false;
        if (size_t(articolo) >= m_movimentabili.size())
            m_movimentabili.resize(size_t(articolo) + 1, -1);
        qint8 &m = m_movimentabili[size_t(articolo)];
        if (m < 0)
            m = ArticoloMovimentabile(testoDi(articolo)) ? 1 : 0;
        return m != 0;
    }

    // Whether a ledger row's item (a text index) is one of the selection, compared as the
    // database compares the codes (each code as read decided once).
    bool selezionato(int codice)
    {
        if (codice < 0)
            return false;
        if (size_t(codice) >= m_codiciScelti.size())
            m_codiciScelti.resize(size_t(codice) + 1, -1);
        qint8 &scelto = m_codiciScelti[size_t(codice)];
        if (scelto < 0) {
            const QString &c = testoDi(codice);
            const auto t = std::lower_bound(m_selezione.cbegin(),
                                            m_selezione.cend(),
                                            c,
                                            [](const QString &a, const QString &b) {
                                                return FunzioniSqlite::confronta(a, b) < 0;
                                            });
            scelto = t != m_selezione.cend() && FunzioniSqlite::confronta(*t, c) == 0 ? 1 : 0;
        }
        return scelto != 0;
    }

    // The ledger rows, columns in the order leggi() reads them.
    static QString colonneLedger(const QString &alias)
    {
        QStringList c;
        for (const char *n : {"Causale Magazzino",
                              "Flag Storno",
                              "Deposito",
                              "Codice Articolo",
                              "Lotto",
                              "Descrizione Articolo",
                              "Quantità",
                              "moltiplicatore",
                              "IMPORTO",
                              "Codice IVA",
                              "Scorporo iva",
                              "Cambio",
                              "Codice Cliente",
                              "Data Registrazione",
                              "Numero Movimento",
                              "Numero Riga"})
            c << QStringLiteral("%1.\"%2\"").arg(alias, QString::fromUtf8(n));
        return c.join(QStringLiteral(", "));
    }

    // The texts of a ledger row, each kept once (see testo()).
    enum Ruolo { RuoloArticolo, RuoloDeposito, RuoloLotto, RuoloDescrizione, RuoloControparte, Ruoli };

    // A ledger row read through Qt's driver (both engines).
    class LettoreQuery
    {
    public:
        LettoreQuery(Replay &r, Query &q)
            : m_r(r)
            , m_q(q)
        {}
        bool next() { return m_q.next(); }
        bool fallita() const { return m_q.qt().lastError().isValid(); }
        void fine() { m_q.qt().finish(); }
        double decimale(int c) const { return m_q.valore(c).toDouble(); }
        qint64 intero(int c) const { return m_q.valore(c).toLongLong(); }
        bool nullo(int c) const { return m_q.valore(c).isNull(); }
        double importo(int c) const { return Valuta::daDb(m_q.valore(c)).toDouble(); }
        int causale() { return m_r.causale(m_q.valore(0).toString()); }
        int data() { return m_r.data_(m_q.valore(13)); }
        void annotaMovimentato(ArticoliMovimentati &a) const { a.esatto = false; }
        double aliquota() const { return m_r.aliquota(m_q.valore(9).toString()); }
        int testo(Ruolo ruolo, int c)
        {
            const QString t = m_q.valore(c).toString();
            return m_r.testo(ruolo == RuoloDeposito ? nonNullo(t.trimmed()) : t, m_ultimi[ruolo]);
        }

    private:
        Replay &m_r;
        Query &m_q;
        int m_ultimi[Ruoli] = {-1, -1, -1, -1, -1};
    };

    bool leggi(Query &q)
    {
        LettoreQuery l(*this, q);
        return leggiDa(l);
    }

    // The ledger query run straight on the engine: on SQLite with one more column (whether the
    // registration date is stored as text), on PostgreSQL through libpq. The values come out as
    // through Qt's driver; a text is turned into a QString only the first time its bytes are met.
    template<class Istruzione>
    class LettoreNativo
    {
    public:
        LettoreNativo(Replay &r, Istruzione &q)
            : m_r(r)
            , m_q(q)
        {}
        bool next() { return m_q.passo(); }
        bool fallita() const { return m_q.fallita(); }
        void fine() { m_q.reset(); }
        double decimale(int c) const { return decimaleDiretto(m_q, c); }
        qint64 intero(int c) const { return interoDiretto(m_q, c); }
        bool nullo(int c) const { return m_q.nullo(c); }
        double importo(int c) const { return importoDiretto(m_q, c); }
        double aliquota() const { return m_r.aliquota(m_q.testo(9)); }

        int causale()
        {
            return perByte(m_causali, 0, [this](const QString &t) { return m_r.causale(t); });
        }

        int data()
        {
            // PostgreSQL gives a date and time: the same bytes are the same value.
            if constexpr (std::is_same_v<Istruzione, IstruzionePostgres>)
                return perByte(m_date, 13, [this](const QString &) { return m_r.data_(m_q.valore(13)); });
            if (m_q.intero(16) == 0)
                return m_r.data_(m_q.valore(13));
            return perByte(m_date, 13, [this](const QString &t) { return m_r.data_(QVariant(t)); });
        }

        int testo(Ruolo ruolo, int c)
        {
            return perByte(m_testi[ruolo], c, [this, ruolo](const QString &t) { return m_r.testoLetto(ruolo, t); });
        }

        // The row's item and date among the moved ones (a server's only: codes are text there).
        void annotaMovimentato(ArticoliMovimentati &a) const
        {
            if constexpr (std::is_same_v<Istruzione, IstruzionePostgres>) {
                if (!m_q.nullo(3))
                    a.riga(!m_q.nullo(13) && ArticoliMovimentati::dataComeTesto(m_q.utf8(13)),
                           m_q.utf8(3),
                           m_q.utf8(13));
            } else {
                a.esatto = false;
            }
        }

    private:
        // What a column's texts gave, by their bytes.
        struct Memoria
        {
            IndiceByte indici;
            bool nulloNoto = false;
            int nullo = 0;
        };

        template<class F>
        int perByte(Memoria &m, int c, const F &nuovo)
        {
            if (m_q.nullo(c)) {
                if (!m.nulloNoto) {
                    m.nullo = nuovo(QString());
                    m.nulloNoto = true;
                }
                return m.nullo;
            }
            return m.indici.valore(m_q.utf8(c), [&nuovo](QByteArrayView b) { return nuovo(testoDaByte(b)); });
        }

        Replay &m_r;
        Istruzione &m_q;
        Memoria m_causali, m_date, m_testi[Ruoli];
    };

    template<class Istruzione>
    bool leggi(Istruzione &q)
    {
        LettoreNativo<Istruzione> l(*this, q);
        return leggiDa(l);
    }

    // A text of a ledger row in its role, as the replay keeps it (a deposit trimmed, never Null).
    int testoLetto(Ruolo ruolo, const QString &t) { return testo(ruolo == RuoloDeposito ? nonNullo(t.trimmed()) : t); }

    // One slice's rows, as leggiDa() reads them but for the selection, which unisci() applies.
    // Reads nothing of the replay but the VAT rates. False on a SQLite date not stored as text
    // (the whole read then goes on the company's connection) or a failed read. A server's
    // slice keeps its rows apart (their count is not bounded by row ids) and each date's value.
    template<class Istruzione>
    bool leggiFetta(Istruzione &q, Fetta &f) const
    {
        constexpr bool server = std::is_same_v<Istruzione, IstruzionePostgres>;
        while (q.passo()) {
            if constexpr (!server) {
                if (q.intero(16) == 0)
                    return false;
            }
            if (f.movimentati && !q.nullo(3)) {
                if constexpr (server)
                    f.movimentati->riga(!q.nullo(13) && ArticoliMovimentati::dataComeTesto(q.utf8(13)),
                                        q.utf8(3),
                                        q.utf8(13));
                else
                    f.movimentati->riga(q.tipo(3) == IstruzioneNativa::TipoTesto, q.utf8(3), q.utf8(13));
            }
            MovimentoLetto r;
            r.articolo = f.testi[RuoloArticolo].id(q, 3);
            double importo = importoDiretto(q, 8);
            if (interoDiretto(q, 10) != 0)
                importo = importo / (1 + aliquota(q.testo(9)) / 100);
            if constexpr (server) {
                // A Null date is one more date of the slice, under an id no bytes give.
                if (q.nullo(13)) {
                    if (f.dataNulla < 0) {
                        f.dataNulla = int(f.date.testi.size());
                        f.date.testi.emplace_back();
                    }
                    r.data = f.dataNulla;
                } else {
                    r.data = f.date.id(q, 13);
                }
                if (size_t(r.data) == f.giorni.size()) {
                    f.valoriDate.push_back(q.valore(13));
                    f.giorni.push_back(GiornoDaDb(f.valoriDate.back()));
                }
            } else {
                r.data = f.date.id(q, 13);
                if (size_t(r.data) == f.giorni.size())
                    f.giorni.push_back(GiornoDaDb(QVariant(testoDaByte(f.date.testi.back()))));
            }
            const auto m = PreparaOperandiRiga(decimaleDiretto(q, 6),
                                               q.nullo(7) ? 1 : decimaleDiretto(q, 7),
                                               importo,
                                               decimaleDiretto(q, 11),
                                               interoDiretto(q, 1) != 0,
                                               f.giorni[size_t(r.data)]);
            if (!m)
                continue;
            r.quantita = m->quantita;
            r.importo = m->importo;
            r.causale = f.causali.id(q, 0);
            r.deposito = f.testi[RuoloDeposito].id(q, 2);
            r.lotto = f.testi[RuoloLotto].id(q, 4);
            r.descrizione = f.testi[RuoloDescrizione].id(q, 5);
            r.controparte = f.testi[RuoloControparte].id(q, 12);
            r.numero = interoDiretto(q, 14);
            r.riga = interoDiretto(q, 15);
            r.nulli = (q.nullo(14) ? 1 : 0) | (q.nullo(15) ? 2 : 0);
            if constexpr (server)
                f.proprie.push_back(r);
            else
                new (f.righe + f.n++) MovimentoLetto(r);
        }
        return !q.fallita();
    }

    // The slices' rows in reading order with the replay's own ids, the selection applied (unless
    // `selezione` is false: it is made later from the rows), moved down to follow one another (a
    // row never moves up: the slices lie in reading order).
    void unisci(std::vector<Fetta> &fette, bool selezione = true)
    {
        size_t scritte = 0;
        // Slices share most texts: each is made the replay's once, by its bytes.
        IndiceByte giaFatti[Ruoli];
        int nulli[Ruoli];
        for (int ruolo = 0; ruolo < Ruoli; ++ruolo)
            nulli[ruolo] = ruolo == RuoloDeposito ? -2 : -1; // the deposit's Null: "" (made when met)
        for (Fetta &f : fette) {
            std::vector<int> testi[Ruoli];
            for (int ruolo = 0; ruolo < Ruoli; ++ruolo) {
                testi[ruolo].reserve(f.testi[ruolo].testi.size());
                for (const QByteArray &b : f.testi[ruolo].testi) {
                    int posto = giaFatti[ruolo].trova(b);
                    if (posto < 0)
                        posto = giaFatti[ruolo].aggiungi(b, testoLetto(Ruolo(ruolo), testoDaByte(b)));
                    testi[ruolo].push_back(giaFatti[ruolo].valore(posto));
                }
            }
            std::vector<int> causali, date;
            for (const QByteArray &b : f.causali.testi)
                causali.push_back(causale(testoDaByte(b)));
            for (size_t i = 0; i < f.date.testi.size(); ++i) {
                date.push_back(
                    data_(i < f.valoriDate.size() ? f.valoriDate[i] : QVariant(testoDaByte(f.date.testi[i]))));
                m_date[size_t(date.back())].operandi = f.giorni[i].isValid() ? f.giorni[i] : QDate::currentDate();
            }
            const auto mappa = [&](int ruolo, int id) {
                if (id >= 0)
                    return testi[ruolo][size_t(id)];
                if (nulli[ruolo] == -2)
                    nulli[ruolo] = testoLetto(Ruolo(ruolo), QString());
                return nulli[ruolo];
            };
            int causaleNulla = -1;
            for (size_t i = 0; i < f.n; ++i) {
                const MovimentoLetto x = f.righe[i];
                MovimentoLetto r = x;
                r.articolo = mappa(RuoloArticolo, x.articolo);
                if ((m_lavoro && selezione && !selezionato(r.articolo)) || !movimentabile(r.articolo))
                    continue;
                r.deposito = mappa(RuoloDeposito, x.deposito);
                r.lotto = mappa(RuoloLotto, x.lotto);
                r.descrizione = mappa(RuoloDescrizione, x.descrizione);
                r.controparte = mappa(RuoloControparte, x.controparte);
                if (x.causale >= 0) {
                    r.causale = causali[size_t(x.causale)];
                } else {
                    if (causaleNulla < 0)
                        causaleNulla = causale(QString());
                    r.causale = causaleNulla;
                }
                r.data = date[size_t(x.data)];
                new (&m_movimenti[scritte++]) MovimentoLetto(r);
            }
        }
        m_movimenti.ridimensiona(scritte);
    }

    // The ledger rows matching `condizioni` (all when empty), read and put in replay order.
    // A large ledger is read in slices on several threads where that reads what this
    // connection reads (see LetturaParallela).
    bool leggiLedger(const QString &condizioni, const QVariantList &valori)
    {
        QString sql = QStringLiteral("SELECT ") + colonneLedger(QStringLiteral("m"));
        const QString da = QStringLiteral(" FROM \"Movimenti Magazzino\" m")
                           + (condizioni.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condizioni);
        if (m_postgres) {
            bool diviso = false;
            if (!leggiDalServerInFette(condizioni, valori, diviso))
                return false;
            if (diviso)
                return true;
            IstruzionePostgres q(m_db);
            // A row a result costs the client more than the server's scan.
            q.perBlocchi(20000);
            if (!q.prepara(sql + da))
                return false;
            for (int i = 0; i < valori.size(); ++i)
                q.bindValore(i, valori.at(i));
            return leggi(q);
        }
        if (!m_nativa) {
            Query q(m_db);
            return q.esegui(sql + da, valori) && leggi(q);
        }
        bool diviso = false;
        if (!leggiInFette(condizioni, valori, nullptr, {}, diviso))
            return false;
        if (diviso)
            return true;
        qint64 primo = 0, ultimo = -1;
        if (!LetturaParallela::estremi(m_db, QStringLiteral("Movimenti Magazzino"), primo, ultimo))
            return false;
        // Room for every row at once: the highest row id bounds them (memory not touched is
        // not taken), growing the array row by row costs more than reading it.
        (void) m_movimenti.riserva(size_t(std::clamp<qint64>(ultimo, 0, qint64(1) << 22)));
        IstruzioneNativa q(m_db);
        if (!q.prepara(sql + tipoData() + da))
            return false;
        for (int i = 0; i < valori.size(); ++i)
            q.bindValore(i, valori.at(i));
        return leggi(q);
    }

    static QString tipoData() { return QStringLiteral(", typeof(m.\"Data Registrazione\") = 'text'"); }

    // A server's ledger rows matching `condizioni` read in slices on connections of their own,
    // when those read what this connection reads (see LetturaParallela::FettePostgres):
    // `diviso` says whether they were (if not, nothing is kept and the caller reads on its own).
    // Gathering the moved items (m_mossi), the rows are kept as leggiDa() keeps them then: all
    // the items', unsorted, for tieniSelezionati().
    bool leggiDalServerInFette(const QString &condizioni, const QVariantList &valori, bool &diviso)
    {
        diviso = false;
        LetturaParallela::FettePostgres server(m_db);
        if (!server.prepara(QStringLiteral("Movimenti Magazzino")))
            return false;
        const int k = server.fette();
        if (k <= 1)
            return true;
        std::vector<Fetta> fette(static_cast<size_t>(k));
        std::vector<ArticoliMovimentati> mossi(m_mossi ? size_t(k) : 0);
        for (int i = 0; i < k && m_mossi; ++i)
            fette[size_t(i)].movimentati = &mossi[size_t(i)];
        const QString sql = QStringLiteral("SELECT ") + colonneLedger(QStringLiteral("m"))
                            + QStringLiteral(" FROM \"Movimenti Magazzino\" m WHERE ")
                            + (condizioni.isEmpty() ? QString() : condizioni + QStringLiteral(" AND "))
                            + LetturaParallela::FettePostgres::condizione(QStringLiteral("m"));
        if (!server.leggi(sql, valori, [&](IstruzionePostgres &q, int i) { return leggiFetta(q, fette[size_t(i)]); }))
            return true;
        size_t righe = 0;
        for (Fetta &f : fette) {
            f.righe = f.proprie.data();
            f.n = f.proprie.size();
            righe += f.n;
        }
        if (!m_movimenti.riserva(righe))
            return true;
        diviso = true;
        if (m_mossi) {
            ArticoliMovimentati::unisciTutte(mossi);
            *m_mossi = std::move(mossi[0]);
            // The connection is free again: the caller may use it while the rows are merged.
            const auto letti = std::exchange(m_letti, {});
            if (letti && !letti(&server))
                return false;
        }
        unisci(fette, !m_mossi);
        if (!m_mossi)
            ordina();
        return true;
    }

    // The ledger rows matching `condizioni` read in slices on several threads, when that reads
    // what this connection reads: `diviso` says whether they were (if not, nothing is kept and
    // the caller reads on its own). With `movimentati`, every row's item and date are gathered
    // there as well, and `primaDiUnire` runs once every slice is read, before the selection
    // picks the rows (it may write: the read is over).
    bool leggiInFette(const QString &condizioni,
                      const QVariantList &valori,
                      ArticoliMovimentati *movimentati,
                      const std::function<bool()> &primaDiUnire,
                      bool &diviso)
    {
        diviso = false;
        if (!m_nativa)
            return true;
        qint64 primo = 0, ultimo = -1;
        if (!LetturaParallela::estremi(m_db, QStringLiteral("Movimenti Magazzino"), primo, ultimo))
            return false;
        // Room for one row per row id is taken up front: not over a sparse range of ids.
        const int k = ultimo - primo < (qint64(1) << 23) ? LetturaParallela::fette(m_db, ultimo - primo + 1) : 1;
        const qint64 perFetta = LetturaParallela::righePerFetta(primo, ultimo, k);
        if (k <= 1 || !m_movimenti.riserva(size_t(perFetta) * size_t(k)))
            return true;
        std::vector<Fetta> fette(static_cast<size_t>(k));
        std::vector<ArticoliMovimentati> mossi(movimentati ? size_t(k) : 0);
        const QString sql = QStringLiteral("SELECT ") + colonneLedger(QStringLiteral("m")) + tipoData()
                            + QStringLiteral(" FROM \"Movimenti Magazzino\" m WHERE ")
                            + (condizioni.isEmpty() ? QString() : condizioni + QStringLiteral(" AND "))
                            + QStringLiteral("m.rowid BETWEEN ? AND ?");
        // Each slice writes its rows into its own part of one block, at most one per row id.
        for (int i = 0; i < k; ++i) {
            fette[size_t(i)].righe = m_movimenti.dati() + size_t(perFetta) * size_t(i);
            if (movimentati)
                fette[size_t(i)].movimentati = &mossi[size_t(i)];
        }
        if (!LetturaParallela::leggi(m_db, sql, valori, primo, ultimo, k, [&](IstruzioneNativa &q, int i) {
                return leggiFetta(q, fette[size_t(i)]);
            }))
            return true;
        diviso = true;
        if (movimentati) {
            *movimentati = std::move(mossi[0]);
            for (size_t i = 1; i < mossi.size(); ++i)
                movimentati->unisci(mossi[i]);
        }
        if (primaDiUnire && !primaDiUnire())
            return false;
        unisci(fette);
        ordina();
        return true;
    }

    // Reads the rows of the ledger query in any order; a row that moves nothing is dropped. The
    // replay order (registration date, movement number, row number, as the engine sorts them)
    // is restored in memory: sorting the wide rows in the database costs several times more.
    template<class Lettore>
    bool leggiDa(Lettore &q)
    {
        while (q.next()) {
            if (m_mossi)
                q.annotaMovimentato(*m_mossi);
            const int articolo = q.testo(RuoloArticolo, 3);
            if ((m_lavoro && !m_mossi && !selezionato(articolo)) || !movimentabile(articolo))
                continue;
            double importo = q.importo(8);
            if (q.intero(10) != 0)
                importo = importo / (1 + q.aliquota() / 100);
            const int data = q.data();
            const auto m = PreparaOperandiRiga(q.decimale(6),
                                               q.nullo(7) ? 1 : q.decimale(7),
                                               importo,
                                               q.decimale(11),
                                               q.intero(1) != 0,
                                               m_date[size_t(data)].giorno);
            if (!m)
                continue;
            m_date[size_t(data)].operandi = m->data;
            MovimentoLetto r;
            r.quantita = m->quantita;
            r.importo = m->importo;
            r.data = data;
            r.causale = q.causale();
            r.articolo = articolo;
            r.deposito = q.testo(RuoloDeposito, 2);
            r.lotto = q.testo(RuoloLotto, 4);
            r.descrizione = q.testo(RuoloDescrizione, 5);
            r.controparte = q.testo(RuoloControparte, 12);
            r.numero = q.intero(14);
            r.riga = q.intero(15);
            r.nulli = (q.nullo(14) ? 1 : 0) | (q.nullo(15) ? 2 : 0);
            m_movimenti.push_back(r);
        }
        const bool ok = !q.fallita();
        q.fine();
        if (!m_mossi)
            ordina();
        return ok;
    }

    // A server's ledger rows up to the selection's date read before the selection is made: the
    // items moved are gathered from them (`mossi`), and the rows of the items the selection then
    // leaves out are dropped by tieniSelezionati(), which puts the rest in replay order. Written
    // by the grouped statement instead where the gathering is not exactly its result.
    // `letti` runs once the moved items are gathered, before the rows read are merged (it may
    // use the connection: the read is over), with the slices' read when there was one.
    bool leggiLedgerPrimaDellaSelezione(const QString &condizioni,
                                        const QVariantList &valori,
                                        ArticoliMovimentati &mossi,
                                        const std::function<bool(const LetturaParallela::FettePostgres *)> &letti = {})
    {
        m_mossi = &mossi;
        m_letti = letti;
        bool ok = leggiLedger(condizioni, valori);
        // Read on this connection alone: the rows are in place already.
        if (ok && m_letti)
            ok = m_letti(nullptr);
        m_mossi = nullptr;
        m_letti = {};
        return ok;
    }

    void tieniSelezionati()
    {
        size_t scritte = 0;
        for (size_t i = 0; i < m_movimenti.size(); ++i)
            if (selezionato(m_movimenti[i].articolo))
                m_movimenti[scritte++] = m_movimenti[i];
        m_movimenti.ridimensiona(scritte);
        ordina();
    }

    // The rows in replay order.
    qsizetype movimenti() const { return qsizetype(m_ordine.size()); }
    QDate giornoMovimento(qsizetype i) const
    {
        return m_date[size_t(m_movimenti[size_t(m_ordine[size_t(i)])].data)].giorno;
    }

    bool applica(qsizetype i)
    {
        // Rows come in replay order, scattered over the order they were read in: the row a few
        // steps ahead, and then its item, are fetched into the cache meanwhile.
        if (size_t(i) + 16 < m_ordine.size())
            m_movimenti.precarica(size_t(m_ordine[size_t(i) + 16]));
        if (size_t(i) + 8 < m_ordine.size()) {
            const int avanti = m_movimenti[size_t(m_ordine[size_t(i) + 8])].articolo;
            if (avanti >= 0 && size_t(avanti) < m_articoloDiTesto.size() && m_articoloDiTesto[size_t(avanti)]) {
                precarica(m_articoloDiTesto[size_t(avanti)]);
                precarica(&m_articoloDiTesto[size_t(avanti)]->righe);
            }
        }
        const MovimentoLetto &r = m_movimenti[size_t(m_ordine[size_t(i)])];
        // One set of operands reused: the counterpart's text is copied only when it changes.
        if (m_controparteOperandi != r.controparte) {
            m_operandi.controparte = testoDi(r.controparte);
            m_controparteOperandi = r.controparte;
        }
        m_operandi.quantita = r.quantita;
        m_operandi.importo = r.importo;
        m_operandi.data = m_date[size_t(r.data)].operandi;
        const OperandiMovimento &m = m_operandi;
        const CausaleLetta &letta = m_causaliLette[size_t(r.causale)];
        const CausaleMagazzino &c = *letta.causale;
        if (c.creazioneLottiAutomatica)
            annotaLotto(r, m.data);

        Articolo *art = articoloDi(r.articolo);
        const bool guardia = letta.produzione && art && art->costiLavorazione;
        if (!art)
            art = nuovoArticolo(r);
        // An item has a few stock rows (deposits and lots): they are looked for among its own,
        // by the texts' indexes.
        const int lotto = lottoDi(r.lotto);
        Riga *riga = nullptr;
        for (const int n : art->righe) {
            Riga &x = m_righe[size_t(n)];
            if (x.depositoLetto == r.deposito && x.lottoLetto == lotto) {
                riga = &x;
                break;
            }
        }
        if (!riga) {
            art->righe.push_back(int(m_righe.size()));
            riga = &m_righe.emplace_back(Riga{{}, r.deposito, lotto, r.articolo, r.descrizione});
        }
        ApplicaOperatoriTotali(c, m, guardia, riga->totali);

        if (!guardia) {
            ApplicaOperatoriArticolo(c, m, art->acquisti);
            if (c.op(CausaleMagazzino::QtaFiscaleCarichi) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::ValoreFiscaleCarichi) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::DataUltimoAcquisto) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::UltimoCostoAcquisto) != QLatin1Char(' '))
                art->cambiato = true;
        }
        return true;
    }

    bool scrivi()
    {
        for (const auto &l : m_lottiDaCreare) {
            CreaLottoSeNonEsiste(m_db, l.articolo, l.lotto, l.data);
            if (m_db.ultimoErrore().presente())
                return false;
        }
        const QString tab = m_lavoro ? QStringLiteral("Contabile Articoli Bak") : QStringLiteral("Contabile Articoli");
        QStringList col;
        if (m_lavoro)
            col << QStringLiteral("\"ClientName\"");
        col << QStringLiteral("\"Deposito\"") << QStringLiteral("\"Codice Articolo\"") << QStringLiteral("\"Lotto\"")
            << QStringLiteral("\"Descrizione Articolo\"");
        for (const auto &c : TotaliMagazzino::colonne())
            col << QLatin1Char('"') + c + QLatin1Char('"');
        const int chiavi = int(col.size()) - TotaliMagazzino::NumeroTotali - 2;
        // A total or date no operator touched stays Null: it is left out of the row (the
        // columns have no default), so a row binds only what it holds; one statement per
        // set of columns present.
        QHash<quint32, QString> istruzioni;
        QVariantList v;
        std::vector<char> giaScritte;
        if (!m_lavoro && !allineaContabile(giaScritte))
            return false;
        const auto articoli = ordineArticoli();
        // PostgreSQL: every row in one COPY; SQLite: blocks of rows a statement. A Null for what
        // no operator touched.
        std::unique_ptr<CopiaPostgres> copia;
        std::unique_ptr<RiscritturaPostgres> riscrittura;
        std::unique_ptr<InserimentoNativo> blocchi;
        QStringList nomi;
        for (const auto &c : col)
            nomi << c.mid(1, c.size() - 2);
        // A server's work copies keep the workstation's rows that come out the same.
        if (m_postgres && m_lavoro)
            riscrittura = std::make_unique<RiscritturaPostgres>(m_db, tab, nomi, m_postazione);
        else if (m_postgres)
            copia = std::make_unique<CopiaPostgres>(m_db, tab, nomi);
        else if (m_nativa)
            blocchi = std::make_unique<InserimentoNativo>(m_db, tab, nomi);
        // The server stores each piece of rows while the next is made: nothing else runs on the
        // connection until the rows are over.
        if (riscrittura)
            riscrittura->righe().inviaMentreScrive();
        else if (copia)
            copia->inviaMentreScrive();
        const auto scriviIn = [&](auto &w, const Riga &r) {
            if (m_lavoro)
                w.testo(m_postazione);
            w.testo(testoDi(r.depositoLetto));
            w.testo(codiceDi(r.articoloLetto));
            w.testo(testoDi(r.lottoLetto));
            w.testo(testoDi(r.descrizioneLetta));
            for (const auto &t : r.totali.totali)
                t ? w.numero(*t) : w.nullo();
            w.valore(dataPerDb(r.totali.dataUltimoAcquisto));
            w.valore(dataPerDb(r.totali.dataUltimaVendita));
            w.fineRiga();
        };
        // A server checks every row against the primary key (deposit first) on case-blind texts:
        // in the key's order each row lands at the end of the index instead of being looked up
        // from its root (the item index, one key a row, costs about the same either way).
        for (const int n : ordineRighe(articoli, copia != nullptr || riscrittura != nullptr)) {
            if (!giaScritte.empty() && giaScritte[size_t(n)])
                continue;
            const Riga &r = m_righe[size_t(n)];
            if (riscrittura) {
                scriviIn(riscrittura->righe(), r);
                continue;
            }
            if (copia) {
                scriviIn(*copia, r);
                continue;
            }
            if (blocchi) {
                scriviIn(*blocchi, r);
                continue;
            }
            quint32 presenti = 0;
            for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                if (r.totali.totali[size_t(i)])
                    presenti |= 1u << i;
            if (r.totali.dataUltimoAcquisto.isValid())
                presenti |= 1u << TotaliMagazzino::NumeroTotali;
            if (r.totali.dataUltimaVendita.isValid())
                presenti |= 1u << (TotaliMagazzino::NumeroTotali + 1);
            auto it = istruzioni.constFind(presenti);
            if (it == istruzioni.cend()) {
                QStringList nomi = col.mid(0, chiavi);
                for (int i = 0; i < TotaliMagazzino::NumeroTotali + 2; ++i)
                    if (presenti & (1u << i))
                        nomi << col.at(chiavi + i);
                it = istruzioni
                         .insert(presenti,
                                 QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                     .arg(tab,
                                          nomi.join(QStringLiteral(", ")),
                                          QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
            }
            v.clear();
            if (m_lavoro)
                v << m_postazione;
            v << testoDi(r.depositoLetto) << codiceDi(r.articoloLetto) << testoDi(r.lottoLetto)
              << testoDi(r.descrizioneLetta);
            for (const auto &t : r.totali.totali)
                if (t)
                    v << *t;
            if (r.totali.dataUltimoAcquisto.isValid())
                v << dataPerDb(r.totali.dataUltimoAcquisto);
            if (r.totali.dataUltimaVendita.isValid())
                v << dataPerDb(r.totali.dataUltimaVendita);
            if (!scriviRiga(*it, v))
                return false;
        }
        if ((copia && !copia->chiudi()) || (riscrittura && !riscrittura->chiudi()) || (blocchi && !blocchi->chiudi()))
            return false;

        const QString tabArt = m_lavoro ? QStringLiteral("Anagrafica Articoli Bak")
                                        : QStringLiteral("Anagrafica Articoli");
        const QString chiave = m_lavoro ? QStringLiteral("\"ClientName\" = ? AND ") : QString();
        const QString agg
            = QStringLiteral(
                  "UPDATE \"%1\" SET \"Tot fiscale qta car\" = ?, \"Tot fiscale val car\" = ?, "
                  "\"Data Ultimo Acquisto\" = ?, \"Ultimo Costo Acquisto\" = ?, \"Penultimo costo acquisto\" = ?, "
                  "\"Data Ultimo Acquisto 1\" = ?, \"Data Ultimo Acquisto 2\" = ?, \"Data Ultimo Acquisto 3\" = ?, "
                  "\"Data Ultimo Acquisto 4\" = ?, \"Importo Ultimo Acquisto 1\" = ?, "
                  "\"Importo Ultimo Acquisto 2\" = ?, \"Importo Ultimo Acquisto 3\" = ?, "
                  "\"Importo Ultimo Acquisto 4\" = ?%3 WHERE %2\"Codice Articolo\" = ?")
                  .arg(tabArt,
                       chiave,
                       m_lavoro ? QString()
                                : QStringLiteral(", \"Qta car ultimo mese\" = ?, \"Val car ultimo mese\" = ?"));
        // PostgreSQL: the items' rows gathered and written by one set-based update.
        std::unique_ptr<AggiornamentoPostgres> aggiorna;
        if (m_postgres) {
            QStringList assegnate = {QStringLiteral("Tot fiscale qta car"),
                                     QStringLiteral("Tot fiscale val car"),
                                     QStringLiteral("Data Ultimo Acquisto"),
                                     QStringLiteral("Ultimo Costo Acquisto"),
                                     QStringLiteral("Penultimo costo acquisto")};
            for (int i = 1; i <= 4; ++i)
                assegnate << QStringLiteral("Data Ultimo Acquisto %1").arg(i);
            for (int i = 1; i <= 4; ++i)
                assegnate << QStringLiteral("Importo Ultimo Acquisto %1").arg(i);
            if (!m_lavoro)
                assegnate << QStringLiteral("Qta car ultimo mese") << QStringLiteral("Val car ultimo mese");
            QStringList chiavi;
            if (m_lavoro)
                chiavi << QStringLiteral("ClientName");
            chiavi << QStringLiteral("Codice Articolo");
            aggiorna = std::make_unique<AggiornamentoPostgres>(m_db, tabArt, chiavi, assegnate);
        }
        for (const auto &ordinato : articoli) {
            const auto &it = ordinato.it;
            if (it->nuovo) {
                const QString nuovo
                    = m_lavoro ? QStringLiteral(
                          "INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\", "
                          "\"Descrizione Articolo\", \"Unità di Misura\", \"Scaglione Provvigioni\", "
                          "\"Flag su inventario\", \"Flag su schede articoli\") VALUES (?, ?, ?, 'NR', 0, '1', '1')")
                               : QStringLiteral(
                                   "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", "
                                   "\"Descrizione Articolo\", \"Unità di Misura\", \"Scaglione Provvigioni\", "
                                   "\"Flag su inventario\", \"Flag su schede articoli\") VALUES (?, ?, 'NR', 0, "
                                   "'1', '1')");
                v.clear();
                if (m_lavoro)
                    v << m_postazione;
                v << it.key() << descrizioneNuovo(it.key(), it->descrizione);
                if (!scriviRiga(nuovo, v))
                    return false;
            }
            // Work copies: only what the replay touched. A rebuild: every item whose stored data
            // differ from the replay's (the replay starts each item from zero).
            if (m_lavoro && !it->cambiato && !it->nuovo)
                continue;
            const AcquistiArticolo &a = it->acquisti;
            v = {numeroODNull(a.fiscaleQta.has_value() || !it->nuovo ? a.fiscaleQta : std::optional<double>(0.0)),
                 numeroODNull(a.fiscaleValore.has_value() || !it->nuovo ? a.fiscaleValore : std::optional<double>(0.0)),
                 dataODNull(a.dataUltimoAcquisto),
                 a.ultimoCosto,
                 a.penultimoCosto};
            // The last two costs set up on an item no row's reason replaces stay as they are: the
            // valuations by last cost of an item never bought read them.
            if (!m_lavoro && !it->nuovo && !a.costoToccato) {
                v[3] = it->registrato.at(3).toDouble();
                v[4] = it->registrato.at(4).toDouble();
            }
            for (int i = 0; i < 4; ++i)
                v << dataODNull(a.dateFornitore[i]);
            for (int i = 0; i < 4; ++i)
                v << a.importiFornitore[i];
            // A supplier's slot no row changed goes back as it was stored (a Null stays Null).
            bool conservata[4] = {false, false, false, false};
            if (!m_lavoro) {
                if (!it->nuovo)
                    for (int i = 0; i < 4; ++i) {
                        const QVariant &data = it->registrato.at(5 + i);
                        if (GiornoDaDb(data) == a.dateFornitore[i]) {
                            v[5 + i] = data;
                            conservata[i] = true;
                        }
                        const QVariant &importo = it->registrato.at(9 + i);
                        if (importo.toDouble() == a.importiFornitore[i])
                            v[9 + i] = importo;
                    }
                v << 0.0 << 0.0; // the last month's loads
            }
            if (!m_lavoro && !it->nuovo && valoriUguali(it->registrato, v))
                continue;
            // Dates converted once per day: the conversion for the engine costs more than the write.
            v[2] = dataPerDb(a.dataUltimoAcquisto);
            for (int i = 0; i < 4; ++i)
                if (!conservata[i])
                    v[5 + i] = dataPerDb(a.dateFornitore[i]);
            if (m_lavoro)
                v << m_postazione;
            v << it.key();
            if (aggiorna) {
                for (const auto &x : v)
                    aggiorna->righe().valore(x);
                aggiorna->righe().fineRiga();
                continue;
            }
            if (!scriviRiga(agg, v))
                return false;
        }
        return !aggiorna || aggiorna->applica();
    }

private:
    // A stock row of the replay; its texts are indexes into m_testi (the item's code as
    // first read, see codiceDi()).
    struct Riga
    {
        TotaliMagazzino totali;
        int depositoLetto = -1, lottoLetto = -1, articoloLetto = -1, descrizioneLetta = -1;
    };
    struct Articolo
    {
        AcquistiArticolo acquisti;
        bool costiLavorazione = false;
        bool cambiato = false;
        bool nuovo = false;
        QString descrizione;
        QVariantList registrato; // a rebuild: the purchase data as stored before it
        std::vector<int> righe;  // its stock rows in m_righe
    };

    // An item with its code case folded once (the sort compares it many times).
    struct ArticoloOrdinato
    {
        QString piegato;
        QHash<QString, Articolo>::const_iterator it;
    };

    // The items by code ignoring case, then as spelt.
    std::vector<ArticoloOrdinato> ordineArticoli() const
    {
        std::vector<ArticoloOrdinato> ordine;
        ordine.reserve(size_t(m_articoli.size()));
        for (auto it = m_articoli.cbegin(); it != m_articoli.cend(); ++it)
            ordine.push_back({it.key().toCaseFolded(), it});
        std::sort(ordine.begin(), ordine.end(), [](const auto &a, const auto &b) {
            const int c = a.piegato.compare(b.piegato);
            return c != 0 ? c < 0 : a.it.key() < b.it.key();
        });
        return ordine;
    }

    // Rows are written in the order of the tables' keys: the pages of a table and its indexes
    // are then filled one after the other instead of each being dirtied many times over. By
    // item, deposit and lot ignoring case (`depositoPrima`: by deposit, item and lot), rows
    // equal in all three in the order they were made; each text is ranked once and the rows
    // sorted by the ranks.
    std::vector<int> ordineRighe(const std::vector<ArticoloOrdinato> &articoli, bool depositoPrima = false) const
    {
        const size_t n = m_righe.size();
        std::vector<int> rangoArticolo(n, 0);
        int rango = -1;
        const QString *prima = nullptr;
        for (const auto &a : articoli) {
            if (!prima || a.piegato != *prima)
                ++rango;
            prima = &a.piegato;
            for (const int r : a.it->righe)
                rangoArticolo[size_t(r)] = rango;
        }
        // Deposits and lots by their text index (+1: a Null text at 0).
        std::vector<int> rangoTesto(m_testi.size() + 1, -1);
        std::vector<int> testi;
        for (const Riga &r : m_righe)
            for (const int t : {r.depositoLetto, r.lottoLetto})
                if (rangoTesto[size_t(t + 1)] < 0) {
                    rangoTesto[size_t(t + 1)] = 0;
                    testi.push_back(t);
                }
        std::sort(testi.begin(), testi.end(), [this](int a, int b) {
            return testoDi(a).compare(testoDi(b), Qt::CaseInsensitive) < 0;
        });
        rango = -1;
        for (size_t i = 0; i < testi.size(); ++i) {
            if (i == 0 || testoDi(testi[i]).compare(testoDi(testi[i - 1]), Qt::CaseInsensitive) != 0)
                ++rango;
            rangoTesto[size_t(testi[i] + 1)] = rango;
        }
        struct Chiave
        {
            int primo, secondo, lotto, riga; // item and deposit, or deposit and item
            bool operator<(const Chiave &o) const
            {
                return std::tie(primo, secondo, lotto, riga) < std::tie(o.primo, o.secondo, o.lotto, o.riga);
            }
        };
        std::vector<Chiave> chiavi(n);
        for (size_t i = 0; i < n; ++i) {
            const Riga &r = m_righe[i];
            const int articolo = rangoArticolo[i], deposito = rangoTesto[size_t(r.depositoLetto + 1)];
            chiavi[i] = {depositoPrima ? deposito : articolo,
                         depositoPrima ? articolo : deposito,
                         rangoTesto[size_t(r.lottoLetto + 1)],
                         int(i)};
        }
        std::sort(chiavi.begin(), chiavi.end());
        std::vector<int> ordine(n);
        for (size_t i = 0; i < n; ++i)
            ordine[i] = chiavi[i].riga;
        return ordine;
    }

    struct CausaleLetta
    {
        const CausaleMagazzino *causale;
        bool produzione; // the company's production load reason
    };

    // One ledger row kept between the read and the sorted replay: the prepared operands, the
    // sort keys, and the texts as indexes into m_testi (a ledger repeats few of them).
    struct MovimentoLetto
    {
        qint64 numero = 0, riga = 0;
        double quantita = 0, importo = 0;
        int data = 0; // in m_date
        int causale = 0;
        int articolo = 0, deposito = 0, lotto = 0, descrizione = 0, controparte = 0;
        quint8 nulli = 0; // 1: movement number Null, 2: row number Null
    };

public:
    // A slice of the ledger read on a thread of its own: texts, reasons and dates under ids of
    // the slice's own, by their bytes (-1 Null), made the replay's when the slices are joined.
    struct Fetta
    {
        struct Tabella
        {
            IndiceByte indici;
            std::vector<QByteArray> testi; // by id

            template<class Istruzione>
            int id(const Istruzione &q, int c)
            {
                if (q.nullo(c))
                    return -1;
                return indici.valore(q.utf8(c), [this](QByteArrayView b) {
                    testi.emplace_back(b.data(), b.size());
                    return int(testi.size()) - 1;
                });
            }
        };
        Tabella testi[Ruoli], causali, date;
        std::vector<QDate> giorni;       // by date id
        MovimentoLetto *righe = nullptr; // its room in the replay's rows, one per row id
        size_t n = 0;
        // A server's slice: its rows, each date's value as read (by date id), its Null date's id.
        std::vector<MovimentoLetto> proprie;
        std::vector<QVariant> valoriDate;
        int dataNulla = -1;
        ArticoliMovimentati *movimentati = nullptr; // every row's item and date, when asked
    };

private:
    // A registration date as read, with what the engine's sort needs of it.
    struct DataLetta
    {
        QDate giorno;
        QDate operandi; // the day the operands carry (today for a row without one)
        int tipo = 0;   // 0 Null, 1 number, 2 text or date and time
        double numero = 0;
        QString testo;
        int rango = 0;
    };

    // A write of the rebuild: straight on SQLite, through Qt's driver elsewhere. Each
    // statement is prepared once.
    bool scriviRiga(const QString &sql, const QVariantList &valori)
    {
        if (!m_nativa)
            return eseguiPreparata(m_db, istruzionePreparata(m_db, sql), valori);
        IstruzioneNativa *q = istruzioneNativa(sql);
        if (!q)
            return false;
        for (int i = 0; i < valori.size(); ++i)
            q->bindValore(i, valori.at(i));
        const bool ok = q->esegui();
        q->reset();
        return ok;
    }

    // The statement of `sql` on SQLite, prepared once; the one used last is found without
    // hashing its text again (rows of one kind come in runs).
    IstruzioneNativa *istruzioneNativa(const QString &sql)
    {
        if (m_ultimaNativa && sql.constData() == m_sqlUltimaNativa.constData() && sql.size() == m_sqlUltimaNativa.size())
            return m_ultimaNativa;
        auto &q = m_istruzioniNative[sql];
        if (!q) {
            q = std::make_shared<IstruzioneNativa>(m_db);
            if (!q->prepara(sql)) {
                q.reset();
                return nullptr;
            }
        }
        // The text kept holds its buffer: an equal address then means the same text.
        m_sqlUltimaNativa = sql;
        m_ultimaNativa = q.get();
        return q.get();
    }

    // The item code a row moves: trimmed, Null read as empty.
    QString codiceDi(int articolo) const { return nonNullo(testoDi(articolo).trimmed()); }

    // Lots are registered after the read: nothing else may run on the connection meanwhile
    // (PostgreSQL streams the rows). The first row that names a lot gives its date.
    void annotaLotto(const MovimentoLetto &r, const QDate &data)
    {
        const QString &articolo = testoDi(r.articolo);
        const QString codice = codiceDi(r.articolo);
        const QString lotto = testoDi(r.lotto).trimmed();
        if (IsRigoDescrittivo(articolo) || codice.isEmpty() || lotto.isEmpty())
            return;
        const QString chiaveLotto = codice + QChar(0x1f) + lotto;
        if (!m_lottiNoti.contains(chiaveLotto)) {
            m_lottiNoti.insert(chiaveLotto);
            m_lottiDaCreare.append({codice, lotto, data});
        }
    }

    // The item of a row's code, looked up once per code as read; nullptr when missing.
    Articolo *articoloDi(int articolo)
    {
        if (articolo < 0)
            return lookupArticolo(articolo);
        if (size_t(articolo) >= m_articoloDiTesto.size())
            m_articoloDiTesto.resize(m_testi.size(), nullptr);
        Articolo *&a = m_articoloDiTesto[size_t(articolo)];
        if (!a)
            a = lookupArticolo(articolo);
        return a;
    }

    Articolo *lookupArticolo(int articolo)
    {
        const QString codice = codiceDi(articolo);
        auto it = m_articoli.find(codice);
        if (it == m_articoli.end()) {
            // A catalogue import keeps a code as its file spells it, the stock windows store it
            // upper-cased: the database compares item codes ignoring case, and so does the replay
            // when the spelling differs and one item alone answers.
            if (!m_articoliPiegatiPronti) {
                for (auto a = m_articoli.cbegin(); a != m_articoli.cend(); ++a)
                    annotaPiegato(a.key());
                m_articoliPiegatiPronti = true;
            }
            const QString trovato = m_articoliPiegati.value(codice.toCaseFolded());
            if (!trovato.isEmpty())
                it = m_articoli.find(trovato);
        }
        return it == m_articoli.end() ? nullptr : &*it;
    }

    // Two codes folding alike answer neither.
    void annotaPiegato(const QString &codice)
    {
        const QString piegato = codice.toCaseFolded();
        const auto p = m_articoliPiegati.constFind(piegato);
        m_articoliPiegati.insert(piegato, p == m_articoliPiegati.cend() ? codice : QString());
    }

    // A row for an item missing from the item master: warned about and created with the
    // least data, as the live engine does.
    Articolo *nuovoArticolo(const MovimentoLetto &r)
    {
        const QString codice = codiceDi(r.articolo);
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("L'articolo %1 non e' presente in anagrafica articoli: verrà creato con i dati "
                                    "minimi, annotare il codice e completarne i dati anagrafici manualmente.")
                         .arg(codice),
                     QStringLiteral("Movimentazione magazzino"));
        Articolo nuovo;
        nuovo.nuovo = true;
        nuovo.descrizione = testoDi(r.descrizione);
        const auto it = m_articoli.insert(codice, nuovo);
        if (m_articoliPiegatiPronti)
            annotaPiegato(codice);
        // Adding to the hash may move its items.
        std::fill(m_articoloDiTesto.begin(), m_articoloDiTesto.end(), nullptr);
        return &*it;
    }

    // The lot of the stock row a row moves (a text index): the row's lot trimmed when the
    // company moves stock by lots, otherwise the empty text.
    int lottoDi(int lotto)
    {
        const size_t k = size_t(lotto + 1); // a Null lot at 0
        if (k >= m_lottoDiTesto.size())
            m_lottoDiTesto.resize(m_testi.size() + 1, -2);
        int &l = m_lottoDiTesto[k];
        if (l == -2)
            l = testo(nonNullo(Sessione::corrente().azienda.MovimentaPerLotti ? testoDi(lotto).trimmed() : QString()));
        return l;
    }

    // Null stays apart from the empty text (a Null description is written back as Null); a
    // column often repeats the previous row's text, which spares the lookup.
    int testo(const QString &t, int &ultimo)
    {
        if (t.isNull())
            return -1;
        if (ultimo >= 0 && m_testi.at(ultimo) == t)
            return ultimo;
        ultimo = testo(t);
        return ultimo;
    }

    int testo(const QString &t)
    {
        if (t.isNull())
            return -1;
        auto it = m_indiceTesti.constFind(t);
        if (it == m_indiceTesti.cend()) {
            it = m_indiceTesti.insert(t, int(m_testi.size()));
            m_testi.append(t);
        }
        return *it;
    }

    const QString &testoDi(int i) const
    {
        static const QString nullo;
        return i < 0 ? nullo : m_testi.at(i);
    }

    int causale(const QString &letta)
    {
        auto it = m_indiceCausali.constFind(letta);
        if (it == m_indiceCausali.cend()) {
            static const CausaleMagazzino vuota;
            const QString codice = letta.trimmed();
            const QString produzione = Sessione::corrente().azienda.CausaleCaricoProduzione.trimmed();
            const auto itc = m_causali.constFind(codice);
            m_causaliLette.push_back(
                {itc == m_causali.cend() ? &vuota : &*itc, !produzione.isEmpty() && codice == produzione});
            it = m_indiceCausali.insert(letta, int(m_causaliLette.size()) - 1);
        }
        return *it;
    }

    // SQLite gives dates as text, PostgreSQL as date and time; both are kept in a form that
    // sorts as the engine sorts them (numbers before text, text by its bytes), a Null first.
    int data_(const QVariant &v)
    {
        const bool testoSqlite = v.typeId() == QMetaType::QString && !v.isNull();
        if (testoSqlite) {
            const QString t = v.toString();
            // Before any date is kept there is no previous one (an empty text equals a null one).
            if (m_ultimaData >= 0 && t == m_ultimaDataTesto)
                return m_ultimaData;
            auto it = m_indiceDate.constFind(t);
            if (it == m_indiceDate.cend()) {
                DataLetta d;
                d.giorno = GiornoDaDb(v);
                d.tipo = 2;
                d.testo = t;
                m_date.push_back(d);
                it = m_indiceDate.insert(t, int(m_date.size()) - 1);
            }
            m_ultimaDataTesto = t;
            m_ultimaData = *it;
            return *it;
        }
        DataLetta d;
        if (v.isNull()) {
            d.tipo = 0;
        } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            const QDateTime t = DialettoSql::dataDaDb(v);
            d.tipo = 2;
            d.testo = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        } else {
            d.tipo = 1;
            d.numero = v.toDouble();
            d.testo = QString::number(d.numero, 'g', 17);
        }
        const QString chiave = QString::number(d.tipo) + d.testo;
        auto it = m_indiceAltreDate.constFind(chiave);
        if (it == m_indiceAltreDate.cend()) {
            d.giorno = GiornoDaDb(v);
            m_date.push_back(d);
            it = m_indiceAltreDate.insert(chiave, int(m_date.size()) - 1);
        }
        return *it;
    }

    void ordina()
    {
        std::vector<int> ordine(m_date.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = int(i);
        // A Null date comes first on either engine, as the date index walks it.
        std::sort(ordine.begin(), ordine.end(), [&](int a, int b) {
            const DataLetta &x = m_date[size_t(a)];
            const DataLetta &y = m_date[size_t(b)];
            if (x.tipo != y.tipo)
                return x.tipo < y.tipo;
            if (x.tipo == 1)
                return x.numero < y.numero;
            return x.testo.compare(y.testo) < 0;
        });
        for (size_t i = 0; i < ordine.size(); ++i)
            m_date[size_t(ordine[i])].rango = int(i);
        // A Null number sorts before every number; rows equal in all three keep the order
        // they were read in.
        const auto prima = [this](int ia, int ib) {
            const MovimentoLetto &a = m_movimenti[size_t(ia)];
            const MovimentoLetto &b = m_movimenti[size_t(ib)];
            const auto confronta = [](qint64 x, bool xn, qint64 y, bool yn) {
                if (xn != yn)
                    return xn ? -1 : 1;
                return xn || x == y ? 0 : (x < y ? -1 : 1);
            };
            int esito = confronta(a.numero, a.nulli & 1, b.numero, b.nulli & 1);
            if (esito == 0)
                esito = confronta(a.riga, a.nulli & 2, b.riga, b.nulli & 2);
            return esito != 0 ? esito < 0 : ia < ib;
        };
        // Only row indexes are sorted: first bucketed by the rank of their date (a ledger spans
        // few days), then each day by movement and row number, which it mostly is already.
        const size_t n = m_movimenti.size();
        std::vector<int> inizio(m_date.size() + 1, 0);
        for (const auto &r : m_movimenti)
            ++inizio[size_t(m_date[size_t(r.data)].rango) + 1];
        for (size_t k = 1; k < inizio.size(); ++k)
            inizio[k] += inizio[k - 1];
        std::vector<int> posto(inizio.begin(), inizio.end() - 1);
        m_ordine.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_ordine[size_t(posto[size_t(m_date[size_t(m_movimenti[i].data)].rango)]++)] = int(i);
        for (size_t k = 0; k + 1 < inizio.size(); ++k) {
            const auto da = m_ordine.begin() + inizio[k];
            const auto a = m_ordine.begin() + inizio[k + 1];
            if (!std::is_sorted(da, a, prima))
                std::sort(da, a, prima);
        }
    }

    // The date as this program stores it: day only, no time.
    bool stessaData(const QVariant &letto, const QDate &d)
    {
        if (!d.isValid())
            return letto.isNull();
        if (letto.isNull())
            return false;
        if (letto.typeId() == QMetaType::QString)
            return letto.toString() == dataPerDb(d).toString();
        const QDateTime t = DialettoSql::dataDaDb(letto);
        return t.date() == d && t.time() == QTime(0, 0);
    }

    // A stored value against the one a write would bind: Null only matches Null, numbers must
    // be the same double.
    bool valoreUguale(const QVariant &letto, const QVariant &nuovo)
    {
        if (nuovo.isNull() || (nuovo.typeId() == QMetaType::QString && nuovo.toString().isNull()))
            return letto.isNull();
        if (letto.isNull())
            return false;
        if (letto.typeId() == nuovo.typeId() && letto == nuovo) // a value written back as read
            return true;
        switch (nuovo.typeId()) {
        case QMetaType::QDate:
            return stessaData(letto, nuovo.toDate());
        case QMetaType::QString:
            return letto.toString() == nuovo.toString();
        default: {
            bool ok = false;
            const double d = letto.toDouble(&ok);
            return ok && d == nuovo.toDouble();
        }
        }
    }

    bool valoriUguali(const QVariantList &letti, const QVariantList &nuovi)
    {
        if (letti.size() != nuovi.size())
            return false;
        for (qsizetype i = 0; i < nuovi.size(); ++i)
            if (!valoreUguale(letti.at(i), nuovi.at(i)))
                return false;
        return true;
    }

    // A rebuild rewrites only the stock rows whose figures change: a stored row the replay
    // does not give again is deleted, one it gives with other figures (or still stamped by a
    // window) is updated, and `scritte` marks the replay rows that need no insert. The table
    // ends as deleting every row and inserting the replay's would leave it.
    bool allineaContabile(std::vector<char> &scritte)
    {
        scritte.assign(m_righe.size(), 0);
        QHash<QString, int> indice;
        indice.reserve(qsizetype(m_righe.size()));
        for (size_t n = 0; n < m_righe.size(); ++n) {
            const Riga &r = m_righe[n];
            indice.insert(testoDi(r.depositoLetto) + QChar(0x1f) + codiceDi(r.articoloLetto) + QChar(0x1f)
                              + testoDi(r.lottoLetto),
                          int(n));
        }
        const QStringList totali = TotaliMagazzino::colonne();
        QStringList col = {QStringLiteral("\"Deposito\""),
                           QStringLiteral("\"Codice Articolo\""),
                           QStringLiteral("\"Lotto\""),
                           QStringLiteral("\"Descrizione Articolo\"")};
        for (const auto &c : totali)
            col << QLatin1Char('"') + c + QLatin1Char('"');
        struct Chiave
        {
            QString deposito, articolo, lotto;
        };
        QList<Chiave> eliminare;
        std::vector<int> aggiornare;
        const int marche = 4 + int(totali.size());
        // A stored row against the replay's: deleted, left alone or updated.
        const auto confronta = [&](const auto &q) {
            const QString dep = q.valore(0).toString();
            const QString art = q.valore(1).toString();
            const QString lot = q.valore(2).toString();
            const auto it = indice.constFind(dep + QChar(0x1f) + art + QChar(0x1f) + lot);
            if (it == indice.cend() || scritte[size_t(*it)]) {
                eliminare.append({dep, art, lot});
                return;
            }
            scritte[size_t(*it)] = 1;
            const Riga &r = m_righe[size_t(*it)];
            bool uguale = q.valore(marche).isNull() && q.valore(marche + 1).isNull()
                          && valoreUguale(q.valore(3), testoDi(r.descrizioneLetta));
            for (int i = 0; uguale && i < TotaliMagazzino::NumeroTotali; ++i)
                uguale = valoreUguale(q.valore(4 + i), numeroODNull(r.totali.totali[size_t(i)]));
            uguale = uguale && stessaData(q.valore(4 + TotaliMagazzino::NumeroTotali), r.totali.dataUltimoAcquisto)
                     && stessaData(q.valore(5 + TotaliMagazzino::NumeroTotali), r.totali.dataUltimaVendita);
            if (!uguale)
                aggiornare.push_back(*it);
        };
        const QString leggi = QStringLiteral("SELECT %1, \"hWnd\", \"ClientName\" FROM \"Contabile Articoli\"")
                                  .arg(col.join(QStringLiteral(", ")));
        if (m_postgres) {
            IstruzionePostgres q(m_db, leggi);
            while (q.passo())
                confronta(q);
            if (q.fallita())
                return false;
        } else {
            Query q(m_db);
            if (!q.esegui(leggi, {}))
                return false;
            while (q.next())
                confronta(q);
            q.qt().finish();
        }
        QStringList assegna;
        for (int i = 3; i < col.size(); ++i)
            assegna << col.at(i) + QStringLiteral(" = ?");
        assegna << QStringLiteral("\"hWnd\" = NULL") << QStringLiteral("\"ClientName\" = NULL");
        const auto valoriAggiornati = [this](const Riga &r) {
            QVariantList v;
            v << testoDi(r.descrizioneLetta);
            for (const auto &t : r.totali.totali)
                v << numeroODNull(t);
            v << dataPerDb(r.totali.dataUltimoAcquisto) << dataPerDb(r.totali.dataUltimaVendita)
              << testoDi(r.depositoLetto) << codiceDi(r.articoloLetto) << testoDi(r.lottoLetto);
            return v;
        };
        if (m_postgres) {
            // The same deletes and updates, each set in one statement.
            const QStringList chiavi = {QStringLiteral("Deposito"),
                                        QStringLiteral("Codice Articolo"),
                                        QStringLiteral("Lotto")};
            AggiornamentoPostgres via(m_db, QStringLiteral("Contabile Articoli"), chiavi, {});
            for (const auto &k : eliminare) {
                via.righe().testo(k.deposito);
                via.righe().testo(k.articolo);
                via.righe().testo(k.lotto);
                via.righe().fineRiga();
            }
            if (!via.applica())
                return false;
            QStringList assegnate = {QStringLiteral("Descrizione Articolo")};
            assegnate << totali;
            AggiornamentoPostgres agg(m_db,
                                      QStringLiteral("Contabile Articoli"),
                                      chiavi,
                                      assegnate,
                                      {QStringLiteral("\"hWnd\" = NULL"), QStringLiteral("\"ClientName\" = NULL")});
            for (const int n : aggiornare) {
                for (const auto &x : valoriAggiornati(m_righe[size_t(n)]))
                    agg.righe().valore(x);
                agg.righe().fineRiga();
            }
            return agg.applica();
        }
        const QString dove = QStringLiteral(" WHERE \"Deposito\" = ? AND \"Codice Articolo\" = ? AND \"Lotto\" = ?");
        const QString canc = QStringLiteral("DELETE FROM \"Contabile Articoli\"") + dove;
        for (const auto &k : eliminare)
            if (!scriviRiga(canc, {k.deposito, k.articolo, k.lotto}))
                return false;
        const QString agg
            = QStringLiteral("UPDATE \"Contabile Articoli\" SET %1").arg(assegna.join(QStringLiteral(", "))) + dove;
        for (const int n : aggiornare)
            if (!scriviRiga(agg, valoriAggiornati(m_righe[size_t(n)])))
                return false;
        return true;
    }

    static QString descrizioneNuovo(const QString &codice, const QString &descrizione)
    {
        const QString c = codice.toUpper();
        if (c == QLatin1String("-M"))
            return QStringLiteral("Articolo fuori magazzino");
        if (c == QLatin1String("-F"))
            return QStringLiteral("Articolo calcolato a forfait");
        return descrizione;
    }

    double aliquota(const QString &codice) const { return m_aliquote.value(ChiaveCodiceIva(codice)); }

    // A ledger spans few distinct days: each is converted for the engine once.
    QVariant dataPerDb(const QDate &d)
    {
        if (!d.isValid())
            return dataODNull(d);
        auto it = m_datePerDb.constFind(d);
        if (it == m_datePerDb.cend())
            it = m_datePerDb.insert(d, m_db.dialetto().valorePerDb(QVariant(d)));
        return *it;
    }

    DatabaseAzienda &m_db;
    bool m_lavoro;
    QString m_postazione;
    QHash<QString, CausaleMagazzino> m_causali;
    QHash<QString, Articolo> m_articoli;
    QHash<QString, QString> m_articoliPiegati; // folded code -> the item master's spelling; built on a first miss
    bool m_articoliPiegatiPronti = false;
    QHash<QString, double> m_aliquote;
    QHash<QDate, QVariant> m_datePerDb;
    QSet<QString> m_lottiNoti;
    struct LottoNuovo
    {
        QString articolo, lotto;
        QDate data;
    };
    QList<LottoNuovo> m_lottiDaCreare;
    std::deque<Riga> m_righe;                // stable addresses as rows are added
    BloccoRighe<MovimentoLetto> m_movimenti; // as read
    std::vector<int> m_ordine;               // m_movimenti in replay order
    OperandiMovimento m_operandi;            // of the row being applied
    int m_controparteOperandi = -2;          // its counterpart's text index
    QStringList m_selezione;                 // work copies: the selected items, sorted
    ArticoliMovimentati *m_mossi = nullptr;  // a read before the selection: its moved items
    // Run once those are gathered (see leggiLedgerPrimaDellaSelezione).
    std::function<bool(const LetturaParallela::FettePostgres *)> m_letti;
    bool m_nativa = false;   // SQLite: the bulk reads and writes skip Qt's driver
    bool m_postgres = false; // PostgreSQL: bulk reads through libpq, writes in COPY batches
    QHash<QString, std::shared_ptr<IstruzioneNativa>> m_istruzioniNative;
    QString m_sqlUltimaNativa;
    IstruzioneNativa *m_ultimaNativa = nullptr;
    std::vector<qint8> m_codiciScelti;         // by text index: -1 not decided yet, 0 or 1
    std::vector<qint8> m_movimentabili;        // by text index: -1 not decided yet, 0 or 1
    std::vector<Articolo *> m_articoloDiTesto; // by text index of the code as read
    std::vector<int> m_lottoDiTesto;           // by text index + 1 of the lot as read; -2 unknown
    QHash<QString, int> m_indiceTesti;
    QList<QString> m_testi;
    QHash<QString, int> m_indiceCausali; // by the code as read (untrimmed)
    std::vector<CausaleLetta> m_causaliLette;
    QHash<QString, int> m_indiceDate;      // dates read as text, by the text
    QHash<QString, int> m_indiceAltreDate; // Null, numbers, dates and times: by kind and value
    std::vector<DataLetta> m_date;
    QString m_ultimaDataTesto;
    int m_ultimaData = -1; // the date of m_ultimaDataTesto; -1 before the first
};

QString condizioneDepositi(const QString &colonna, const QString &da, const QString &a, QVariantList &valori)
{
    if (!da.isEmpty() && !a.isEmpty()) {
        valori << da << a;
        return QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
    }
    if (!da.isEmpty()) {
        valori << da;
        return QStringLiteral("(%1 >= ?)").arg(colonna);
    }
    if (!a.isEmpty()) {
        valori << a;
        return QStringLiteral("(%1 <= ?)").arg(colonna);
    }
    return {};
}

// The moved items read from the ledger (`condizioni` on alias m), in slices on several threads
// where that reads what the company's connection reads.
bool leggiArticoliMovimentati(DatabaseAzienda &db,
                              const QString &condizioni,
                              const QVariantList &valori,
                              ArticoliMovimentati &letti)
{
    const QString sql = QStringLiteral(
                            "SELECT m.\"Codice Articolo\", m.\"Data Registrazione\", typeof(m.\"Codice "
                            "Articolo\") = 'text' AND typeof(m.\"Data Registrazione\") = 'text' FROM "
                            "\"Movimenti Magazzino\" m NOT INDEXED WHERE %1 AND m.\"Codice Articolo\" IS NOT "
                            "NULL")
                            .arg(condizioni);
    qint64 primo = 0, ultimo = -1;
    if (!LetturaParallela::estremi(db, QStringLiteral("Movimenti Magazzino"), primo, ultimo))
        return false;
    const int k = LetturaParallela::fette(db, ultimo - primo + 1);
    if (k > 1) {
        std::vector<ArticoliMovimentati> fette(static_cast<size_t>(k));
        // NOT INDEXED still lets SQLite seek the row id range.
        if (LetturaParallela::leggi(db,
                                    sql + QStringLiteral(" AND m.rowid BETWEEN ? AND ?"),
                                    valori,
                                    primo,
                                    ultimo,
                                    k,
                                    [&](IstruzioneNativa &q, int i) { return fette[size_t(i)].leggi(q); })) {
            letti = std::move(fette[0]);
            for (size_t i = 1; i < fette.size(); ++i)
                letti.unisci(fette[i]);
            return true;
        }
    }
    IstruzioneNativa q(db);
    if (!q.prepara(sql))
        return false;
    for (int i = 0; i < valori.size(); ++i)
        q.bindValore(i, valori.at(i));
    return letti.leggi(q);
}

} // namespace

bool RicostruisciProgressivi(DatabaseAzienda &db)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    // The stock rows and the items' purchase data end as if deleted and zeroed first and the
    // whole ledger applied again; only what comes out different is written.
    Replay r(db, false, {});
    if (!r.carica())
        return false;
    if (!r.leggiLedger({}, {}))
        return false;
    for (qsizetype i = 0; i < r.movimenti(); ++i)
        if (!r.applica(i))
            return false;
    return r.scrivi() && tr.commit();
}

namespace {

// The selected items' copies made from the item master: the workstation bound once.
// `selezione`: where the selected items are read (alias s).
QString sqlCopieArticoli(const DatabaseAzienda &db,
                         const QString &selezione = QStringLiteral("\"Elaborazioni selezione articoli\""))
{
    const Tabella *bak = Schema::programma().tabella(QStringLiteral("Anagrafica Articoli Bak"));
    QStringList campi;
    QStringList sorgenti;
    for (const auto &c : bak->colonne) {
        campi << QLatin1Char('"') + c.nome + QLatin1Char('"');
        sorgenti << (c.nome == QLatin1String("ClientName") ? QStringLiteral("s.\"ClientName\"")
                                                           : QStringLiteral("a.\"%1\"").arg(c.nome));
    }
    // A server checks each row written against the key on case-blind texts: in the key's order.
    const QString perChiave = db.motore() == MotoreDb::Postgres
                                  ? QStringLiteral(" ORDER BY ")
                                        + DialettoSql::chiavePiegata(db.motore(),
                                                                     QStringLiteral("a.\"Codice Articolo\""))
                                  : QString();
    return QStringLiteral("INSERT INTO \"Anagrafica Articoli Bak\" (%1) SELECT %2 FROM \"Anagrafica Articoli\" a "
                          "INNER JOIN %4 s ON a.\"Codice Articolo\" = s.\"Codice Articolo\" WHERE s.\"ClientName\" "
                          "= ?%3")
        .arg(campi.join(QStringLiteral(", ")), sorgenti.join(QStringLiteral(", ")), perChiave, selezione);
}

// What the selection keeps of the item master (alias a) joined with the workstation's moved
// items (alias e), its values appended to `valori`.
QString condizioniSelezione(const FiltroSelezioneArticoli &filtro,
                            const QDate &data,
                            const QString &postazione,
                            QVariantList &valori)
{
    QStringList condizioni;
    const QString art = condizioneDepositi(QStringLiteral("a.\"Codice Articolo\""),
                                           filtro.articoloDa,
                                           filtro.articoloA,
                                           valori);
    if (!art.isEmpty())
        condizioni << art;
    if (!filtro.gruppo.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Gruppo\" = ?)");
        valori << filtro.gruppo;
    }
    if (!filtro.sottogruppo.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Sottogruppo\" = ?)");
        valori << filtro.sottogruppo;
    }
    if (!filtro.fornitore.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR "
                                     "a.\"Codice Fornitore 3\" = ? OR a.\"Codice Fornitore 4\" = ?)");
        valori << filtro.fornitore << filtro.fornitore << filtro.fornitore << filtro.fornitore;
    }
    condizioni << QStringLiteral("(e.\"Codice Articolo\" <> '-D' AND e.\"Codice Articolo\" <> '' AND "
                                 "e.\"Codice Articolo\" IS NOT NULL)")
               << QStringLiteral("(e.\"MaxDiData Registrazione\" <= ?)") << QStringLiteral("(e.\"ClientName\" = ?)");
    valori << data << postazione;
    return condizioni.join(QStringLiteral(" AND "));
}

// The selection's tables written from the moved items read (`movimentati`, or by one grouped
// statement on the ledger where the read could not make them exactly as the engine would):
// the items moved up to `data` within `condizioni`, those matching the filter, their copies.
bool scriviSelezione(DatabaseAzienda &db,
                     const QString &postazione,
                     const FiltroSelezioneArticoli &filtro,
                     const QDate &data,
                     const QString &condizioniLedger,
                     const QVariantList &valoriLedger,
                     ArticoliMovimentati *movimentati,
                     bool svuotaContabile = true,
                     bool copieArticoli = true)
{
    // SQLite would walk the item index in code order and fetch every ledger row by its id,
    // which costs several times a plain scan with the grouping sorted apart.
    const QString scansione = db.motore() == MotoreDb::Sqlite ? QStringLiteral(" NOT INDEXED") : QString();
    QVariantList valori = QVariantList{postazione} + valoriLedger;
    const PianoPostgres piano(db); // the selection's tables are joined as they are written
    if (!piano.riuscito())
        return false;
    Query q(db);
    if (!q.esegui(QStringLiteral("DELETE FROM \"Elaborazioni Articoli Movimentati\" WHERE \"ClientName\" = ?"),
                  {postazione}))
        return false;
    bool fatto = false;
    if (movimentati && movimentati->esatto) {
        if (!movimentati->scrivi(db, postazione))
            return false;
        fatto = movimentati->esatto;
    }
    // A server checks each row written against the work tables' key (workstation, item) on
    // case-blind texts: rows in the key's order land beside the one before instead of being
    // looked up from the index's root. The file engine is left as it was.
    const auto perChiave = [&db](const QString &alias) {
        return db.motore() == MotoreDb::Postgres
                   ? QStringLiteral(" ORDER BY ")
                         + DialettoSql::chiavePiegata(db.motore(), alias + QStringLiteral(".\"Codice Articolo\""))
                   : QString();
    };
    // A server hashes a case-blind text folding it at every row: the ledger's rows are grouped
    // first by their exact text, and only the codes so found by their case-blind one, in the
    // key's order.
    const QString perCodice = db.motore() == MotoreDb::Postgres
                                  ? QStringLiteral(
                                      "SELECT ?, CAST(e.c AS citext), MAX(e.d) FROM (SELECT CAST(m.\"Codice "
                                      "Articolo\" AS text) AS c, MAX(m.\"Data Registrazione\") AS d FROM "
                                      "\"Movimenti Magazzino\" m%1 WHERE %2 AND m.\"Codice Articolo\" IS NOT NULL "
                                      "GROUP BY CAST(m.\"Codice Articolo\" AS text)) e GROUP BY CAST(e.c AS citext) "
                                      "ORDER BY lower(CAST(CAST(e.c AS citext) AS text))")
                                  : QStringLiteral(
                                      "SELECT ?, m.\"Codice Articolo\", MAX(m.\"Data Registrazione\") FROM "
                                      "\"Movimenti Magazzino\" m%1 WHERE %2 AND m.\"Codice Articolo\" IS NOT NULL "
                                      "GROUP BY m.\"Codice Articolo\"");
    if (!fatto
        && !q.esegui(QStringLiteral("INSERT INTO \"Elaborazioni Articoli Movimentati\" (\"ClientName\", \"Codice "
                                    "Articolo\", \"MaxDiData Registrazione\") ")
                         + perCodice.arg(scansione, condizioniLedger),
                     valori))
        return false;
    if (!q.esegui(QStringLiteral("DELETE FROM \"Elaborazioni selezione articoli\" WHERE \"ClientName\" = ?"),
                  {postazione}))
        return false;

    valori = {postazione};
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Elaborazioni selezione articoli\" (\"ClientName\", \"Codice Articolo\") "
                      "SELECT ?, a.\"Codice Articolo\" FROM \"Anagrafica Articoli\" a INNER JOIN "
                      "\"Elaborazioni Articoli Movimentati\" e ON a.\"Codice Articolo\" = e.\"Codice Articolo\" "
                      "WHERE %1%2")
                      .arg(condizioniSelezione(filtro, data, postazione, valori), perChiave(QStringLiteral("a"))),
                  valori))
        return false;

    avvisi().barraStato(QStringLiteral("Trasferimento dati della tabella 'Anagrafica Articoli Bak'"));
    if (!q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli Bak\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    if (copieArticoli && !q.esegui(sqlCopieArticoli(db), {postazione}))
        return false;
    avvisi().barraStato(QStringLiteral("Azzeramento della tabella 'Contabile Articoli Bak'."));
    if (svuotaContabile
        && !q.esegui(QStringLiteral("DELETE FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    return true;
}

// The selected items read on a connection of their own while the company's writes: the rows
// as read, for the replay once its own rows are merged.
struct ArticoliAParte
{
    QString sql;
    QVariantList valori;
    std::thread filo;
    bool riuscita = false;
    std::vector<QVariantList> righe;

    ~ArticoliAParte()
    {
        if (filo.joinable())
            filo.join();
    }

    // Whether the read was started there.
    bool avvia(const LetturaParallela::FettePostgres &fette)
    {
        const auto leggi = [this](IstruzionePostgres &q) {
            while (q.passo()) {
                QVariantList r;
                r.reserve(q.colonne());
                for (int c = 0; c < q.colonne(); ++c)
                    r << q.valore(c);
                righe.push_back(std::move(r));
            }
            return !q.fallita();
        };
        filo = fette.leggiAParte(sql, valori, PianoPostgres::impostazioni(), leggi, riuscita);
        return filo.joinable();
    }
};

// The selection on a server made from the moved items its ledger read gathered (`vettori`: their
// codes and last dates as arrays, in the key's order), rather than from the table they are
// written to: the workstation's earlier rows deleted, the selected items read for the replay
// by the join the selection is written with (on a connection of their own, in the snapshot of
// the ledger's slices `fette` when given, into `aParte`; here otherwise), and then the moved
// items, the selection and the item copies written by one statement left running (`copie`)
// while the replay goes on; `piano` keeps the planner's settings until that is over. The same
// rows as scriviSelezione() and sqlCopieArticoli() write, and the same items read as
// caricaArticoli(true) and caricaSelezione(): nothing this transaction wrote is read.
bool selezioneSulServer(DatabaseAzienda &db,
                        Replay &r,
                        const QString &postazione,
                        const FiltroSelezioneArticoli &filtro,
                        const QDate &data,
                        const std::pair<QString, QString> &vettori,
                        const LetturaParallela::FettePostgres *fette,
                        ArticoliAParte &aParte,
                        std::unique_ptr<PianoPostgres> &piano,
                        std::unique_ptr<IstruzionePostgres> &copie)
{
    piano = std::make_unique<PianoPostgres>(db);
    if (!piano->riuscito())
        return false;
    {
        // Gone before the statement left running: nothing else may reach the connection then.
        Query q(db);
        for (const char *t : {"Elaborazioni Articoli Movimentati", "Elaborazioni selezione articoli"})
            if (!q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(QString::fromUtf8(t)),
                          {postazione}))
                return false;
        avvisi().barraStato(QStringLiteral("Trasferimento dati della tabella 'Anagrafica Articoli Bak'"));
        if (!q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli Bak\" WHERE \"ClientName\" = ?"), {postazione}))
            return false;
        avvisi().barraStato(QStringLiteral("Azzeramento della tabella 'Contabile Articoli Bak'."));
    }
    // The moved items as the table would hold them: the workstation, the code and the date as
    // its column takes them.
    const QString mossi = QStringLiteral(
        "SELECT CAST(? AS citext) AS \"ClientName\", CAST(u.c AS citext) AS \"Codice Articolo\", CAST(u.d AS "
        "timestamp(0)) AS \"MaxDiData Registrazione\" FROM unnest(CAST(? AS text[]), CAST(? AS text[])) WITH "
        "ORDINALITY AS u(c, d, n)");
    const QVariantList valoriMossi = {postazione, vettori.first, vettori.second};
    QVariantList valori = valoriMossi;
    const QString condizioni = condizioniSelezione(filtro, data, postazione, valori);
    aParte.sql = QStringLiteral("SELECT %1 FROM \"Anagrafica Articoli\" a INNER JOIN (%2) e ON a.\"Codice "
                                "Articolo\" = e.\"Codice Articolo\" WHERE %3")
                     .arg(Replay::colonneArticoli(QStringLiteral("a")), mossi, condizioni);
    aParte.valori = valori;
    if (fette && GuastoDiProvaNativo(db, aParte.sql))
        return false;
    if (!fette || !aParte.avvia(*fette)) {
        if (!r.caricaSelezionati(aParte.sql, aParte.valori))
            return false;
        aParte.sql.clear();
    }
    const QString piegato = DialettoSql::chiavePiegata(db.motore(), QStringLiteral("a.\"Codice Articolo\""));
    const QString sql = QStringLiteral(
                            "WITH m AS (INSERT INTO \"Elaborazioni Articoli Movimentati\" (\"ClientName\", \"Codice "
                            "Articolo\", \"MaxDiData Registrazione\") SELECT x.\"ClientName\", x.\"Codice Articolo\", "
                            "x.\"MaxDiData Registrazione\" FROM (%1) x ORDER BY x.n RETURNING \"ClientName\", \"Codice "
                            "Articolo\", \"MaxDiData Registrazione\"), s AS (INSERT INTO \"Elaborazioni selezione "
                            "articoli\" (\"ClientName\", \"Codice Articolo\") SELECT ?, a.\"Codice Articolo\" FROM "
                            "\"Anagrafica Articoli\" a INNER JOIN m e ON a.\"Codice Articolo\" = e.\"Codice Articolo\" "
                            "WHERE %2 ORDER BY %3 RETURNING \"ClientName\", \"Codice Articolo\") %4")
                            .arg(QString(mossi).replace(QStringLiteral(" FROM unnest"),
                                                        QStringLiteral(", u.n FROM unnest")),
                                 condizioni,
                                 piegato,
                                 sqlCopieArticoli(db, QStringLiteral("s")));
    valori = valoriMossi;
    valori << postazione;
    (void) condizioniSelezione(filtro, data, postazione, valori);
    valori << postazione;
    if (GuastoDiProvaNativo(db, sql))
        return false;
    copie = std::make_unique<IstruzionePostgres>(db, sql);
    for (int i = 0; i < valori.size(); ++i)
        copie->bindValore(i, valori.at(i));
    return copie->preparata() && copie->avvia();
}

} // namespace

namespace {

// `svuotaContabile` false: the stock copies are left to the recompute that follows at once.
bool caricaSelezione(DatabaseAzienda &db,
                     const QString &postazione,
                     const FiltroSelezioneArticoli &filtro,
                     const QDate &data,
                     bool svuotaContabile)
{
    TransazioneAzienda tr(db);
    const CancellazioneCopie copie(db); // only work copies are deleted here
    if (!tr.valida())
        return false;
    avvisi().barraStato(QStringLiteral("Trasferimento dati nella tabella 'Elaborazioni Selezione Articoli'"));
    QVariantList valori = {postazione, data};
    QStringList condizioni = {QStringLiteral("(m.\"Data Registrazione\" <= ?)")};
    const QString dep = condizioneDepositi(QStringLiteral("m.\"Deposito\""),
                                           filtro.depositoDa,
                                           filtro.depositoA,
                                           valori);
    if (!dep.isEmpty())
        condizioni << dep;
    // Read before anything is written here, so the read can be split over connections.
    const bool nativa = IstruzioneNativa::disponibile(db);
    ArticoliMovimentati movimentati;
    if (nativa && !leggiArticoliMovimentati(db, condizioni.join(QStringLiteral(" AND ")), valori.mid(1), movimentati))
        return false;
    return scriviSelezione(db,
                           postazione,
                           filtro,
                           data,
                           condizioni.join(QStringLiteral(" AND ")),
                           valori.mid(1),
                           nativa ? &movimentati : nullptr,
                           svuotaContabile)
           && tr.commit();
}

} // namespace

bool CaricaSelezioneArticoli(DatabaseAzienda &db,
                             const QString &postazione,
                             const FiltroSelezioneArticoli &filtro,
                             const QDate &data)
{
    return caricaSelezione(db, postazione, filtro, data, true);
}

namespace {

// The ledger rows a recompute at `data` replays. The selected items are matched against the
// ledger in memory, as the database compares codes: a join or an index on either side makes
// the engine seek the rows one by one, where one scan of the ledger is several times faster.
// The date is written as NOT (> date) for the same reason: SQLite would otherwise walk the
// date index.
QString condizioniRicalcolo(const QDate &data, const QString &depositoDa, const QString &depositoA, QVariantList &valori)
{
    valori = {data};
    QStringList condizioni = {QStringLiteral("NOT (m.\"Data Registrazione\" > ?)")};
    const QString dep = condizioneDepositi(QStringLiteral("m.\"Deposito\""), depositoDa, depositoA, valori);
    if (!dep.isEmpty())
        condizioni << dep;
    return condizioni.join(QStringLiteral(" AND "));
}

// The rows read applied in turn: nothing runs on the connection.
void applicaTutte(Replay &r)
{
    for (qsizetype i = 0; i < r.movimenti(); ++i) {
        if ((i + 1) % 10000 == 0)
            avvisi().barraStato(QStringLiteral("Calcolo saldi articoli al ")
                                + r.giornoMovimento(i).toString(QStringLiteral("dd/MM/yyyy")));
        if (!r.applica(i))
            avvisi().barraStato(QStringLiteral("Errore durante il ricalcolo dei movimenti a data ")
                                + r.giornoMovimento(i).toString(QStringLiteral("dd/MM/yyyy")));
    }
}

// The rows read applied in turn and the work copies written (`applicate`: already applied).
bool applicaEScrivi(Replay &r, bool applicate = false)
{
    if (!applicate)
        applicaTutte(r);
    if (!r.scrivi())
        return false;
    avvisi().barraStato(QStringLiteral("Ricalcolo completato"));
    avvisi().cursoreAttesa(false);
    return true;
}

} // namespace

bool RicalcolaProgressiviAData(DatabaseAzienda &db,
                               const QString &postazione,
                               const QDate &data,
                               const QString &depositoDa,
                               const QString &depositoA)
{
    TransazioneAzienda tr(db);
    const CancellazioneCopie copie(db); // the pages the selection freed are reused for work copies
    if (!tr.valida())
        return false;
    Replay r(db, true, postazione);
    if (!r.carica() || !r.caricaSelezione())
        return false;
    QVariantList valori;
    const QString condizioni = condizioniRicalcolo(data, depositoDa, depositoA, valori);
    return r.leggiLedger(condizioni, valori) && applicaEScrivi(r) && tr.commit();
}

bool SelezionaERicalcolaAData(DatabaseAzienda &db,
                              const QString &postazione,
                              const FiltroSelezioneArticoli &filtro,
                              const QDate &data)
{
    TransazioneAzienda tr(db);
    const CancellazioneCopie copie(db); // only work copies are deleted and written here
    if (!tr.valida())
        return false;
    bool diviso = false;
    QVariantList valori;
    const QString condizioni = condizioniRicalcolo(data, filtro.depositoDa, filtro.depositoA, valori);
    QVariantList valoriSelezione = {data};
    QStringList condizioniSelezioneLedger = {QStringLiteral("(m.\"Data Registrazione\" <= ?)")};
    const QString dep = condizioneDepositi(QStringLiteral("m.\"Deposito\""),
                                           filtro.depositoDa,
                                           filtro.depositoA,
                                           valoriSelezione);
    if (!dep.isEmpty())
        condizioniSelezioneLedger << dep;
    if (IstruzioneNativa::disponibile(db)) {
        // One read of the ledger on several threads serves both: the moved items and their
        // last date are gathered from the rows the replay reads (the same rows: dates stored as
        // text, read only when they are).
        avvisi().barraStato(QStringLiteral("Trasferimento dati nella tabella 'Elaborazioni Selezione Articoli'"));
        Replay r(db, true, postazione);
        if (!r.caricaCausali())
            return false;
        ArticoliMovimentati movimentati;
        if (!r.leggiInFette(
                condizioni,
                valori,
                &movimentati,
                [&] {
                    return scriviSelezione(db,
                                           postazione,
                                           filtro,
                                           data,
                                           condizioniSelezioneLedger.join(QStringLiteral(" AND ")),
                                           valoriSelezione,
                                           &movimentati)
                           && r.caricaArticoli() && r.caricaSelezione();
                },
                diviso))
            return false;
        if (diviso && !applicaEScrivi(r))
            return false;
    } else if (IstruzionePostgres::disponibile(db)) {
        // A server's ledger is read once as well: the moved items are gathered from the rows the
        // replay reads, and the selection made from them before the replay picks its rows. The
        // stock copies are written over the workstation's earlier ones, keeping the rows that
        // come out the same.
        avvisi().barraStato(QStringLiteral("Trasferimento dati nella tabella 'Elaborazioni Selezione Articoli'"));
        Replay r(db, true, postazione);
        ArticoliMovimentati movimentati;
        // The server writes the selection's tables while the rows read are merged and replayed
        // here (the piano outlives the statement left running).
        ArticoliAParte aParte;
        std::unique_ptr<PianoPostgres> piano;
        std::unique_ptr<IstruzionePostgres> copie;
        const auto selezione = [&](const LetturaParallela::FettePostgres *fette) {
            std::vector<int> ordine;
            if (!movimentati.esatto || !movimentati.perChiave(ordine))
                return true; // written below, the items grouped by the server
            return selezioneSulServer(
                db, r, postazione, filtro, data, movimentati.vettori(ordine), fette, aParte, piano, copie);
        };
        if (!r.caricaCausali() || !r.leggiLedgerPrimaDellaSelezione(condizioni, valori, movimentati, selezione))
            return false;
        if (aParte.filo.joinable()) {
            aParte.filo.join();
            if (aParte.riuscita) {
                r.aggiungiSelezionati(aParte.righe);
            } else if (!copie->esegui() || !r.caricaSelezionati(aParte.sql, aParte.valori)) {
                // Read here after all, once the writes are over.
                return false;
            }
            aParte.righe = {};
        }
        if (!copie) {
            piano.reset();
            if (!scriviSelezione(db,
                                 postazione,
                                 filtro,
                                 data,
                                 condizioniSelezioneLedger.join(QStringLiteral(" AND ")),
                                 valoriSelezione,
                                 &movimentati,
                                 false,
                                 false)
                || !r.caricaArticoli(true) || !r.caricaSelezione())
                return false;
            // The server writes the item copies while the rows are replayed here.
            piano = std::make_unique<PianoPostgres>(db);
            if (!piano->riuscito())
                return false;
            const QString sql = sqlCopieArticoli(db);
            if (GuastoDiProvaNativo(db, sql))
                return false;
            copie = std::make_unique<IstruzionePostgres>(db, sql);
            copie->bindTesto(0, postazione);
            if (!copie->preparata() || !copie->avvia())
                return false;
        }
        r.tieniSelezionati();
        applicaTutte(r);
        if (!copie->esegui() || !piano->ripristina())
            return false;
        if (!applicaEScrivi(r, true))
            return false;
        diviso = true;
    }
    // Otherwise each in turn (nothing was written above).
    if (!diviso
        && !(caricaSelezione(db, postazione, filtro, data, true)
             && RicalcolaProgressiviAData(db, postazione, data, filtro.depositoDa, filtro.depositoA)))
        return false;
    return tr.commit();
}
