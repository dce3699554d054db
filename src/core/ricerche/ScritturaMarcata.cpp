#include "core/ricerche/ScritturaMarcata.h"

#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"

#include <QMap>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString dove(const DatabaseAzienda &db, const QStringList &colonne)
{
    QStringList parti;
    for (const QString &c : colonne)
        parti << db.dialetto().id(c) + QStringLiteral(" = ?");
    // No key: the table holds one row, the record.
    return parti.isEmpty() ? QStringLiteral("1 = 1") : parti.join(QStringLiteral(" AND "));
}

QVariantList valoriChiave(const QString &tabella, const QStringList &colonne, const QVariantList &chiave)
{
    QVariantList v;
    for (int i = 0; i < chiave.size() && i < colonne.size(); ++i)
        v << ScritturaChiave::perColonna(tabella, colonne.at(i), chiave.at(i));
    return v;
}

// Rows of one column list appended in blocks: on a server one COPY for the lot (a multi-row
// INSERT of thousands of values costs the server more to read than to run), or, for rows written
// one at a time, multi-row statements; SQLite's own, run straight on the engine, where Qt's
// binding of a long statement by name would cost more than the rows.
class BloccoRighe
{
public:
    BloccoRighe(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne, bool inCopia)
        : m_db(db)
        , m_tabella(tabella)
    {
        if (db.motore() != MotoreDb::Postgres)
            m_nativo = std::make_unique<InserimentoNativo>(db, tabella, colonne);
        else if (inCopia && IstruzionePostgres::disponibile(db)) {
            m_copia = std::make_unique<CopiaPostgres>(db, tabella, colonne);
            // Nothing else runs on the connection until the block ends: the server stores the
            // first rows while the next are made.
            m_copia->inviaMentreScrive(8 << 10);
        } else
            m_righe = std::make_unique<InserimentoRighe>(db, tabella, colonne);
    }
    [[nodiscard]] bool aggiungi(const QVariantList &valori)
    {
        if (m_righe)
            return m_righe->aggiungi(valori);
        if (m_copia) {
            for (const QVariant &v : valori)
                m_copia->valore(v);
            m_copia->fineRiga();
            return true;
        }
        for (const QVariant &v : valori)
            m_nativo->valore(v);
        m_nativo->fineRiga();
        return true;
    }
    [[nodiscard]] bool concludi()
    {
        // A test's fault hook sees the copy as the insert it stands for.
        if (m_copia)
            return !(m_copia->righe() > 0
                     && GuastoDiProvaNativo(m_db,
                                            QStringLiteral("INSERT INTO %1 (COPY)").arg(m_db.dialetto().id(m_tabella))))
                   && m_copia->chiudi();
        return m_righe ? m_righe->concludi() : m_nativo->chiudi();
    }

private:
    DatabaseAzienda &m_db;
    QString m_tabella;
    std::unique_ptr<CopiaPostgres> m_copia;
    std::unique_ptr<InserimentoRighe> m_righe;
    std::unique_ptr<InserimentoNativo> m_nativo;
};

// A Null text binds as Null, which equals nothing: the stamp compared is never Null.
QString nonNullo(const QString &t)
{
    return t.isNull() ? QStringLiteral("") : t;
}

// Two values of a column alike as stored: Null is the empty text, 0 or no date, as a field shows it.
bool stessoValore(const Colonna *c, const QVariant &a, const QVariant &b)
{
    const QVariant x = ScritturaChiave::perColonna(c, a);
    const QVariant y = ScritturaChiave::perColonna(c, b);
    const bool vx = x.isValid() && !x.isNull();
    const bool vy = y.isValid() && !y.isNull();
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        return (vx ? x.toString() : QString()) == (vy ? y.toString() : QString());
    case TipoColonna::DataOra:
        if (!vx || !vy)
            return vx == vy;
        return DialettoSql::dataDaDb(x) == DialettoSql::dataDaDb(y);
    case TipoColonna::Valuta:
        return (vx ? x.value<Valuta>() : Valuta()) == (vy ? y.value<Valuta>() : Valuta());
    default:
        return (vx ? x.toDouble() : 0.0) == (vy ? y.toDouble() : 0.0);
    }
}

// A value written again is what the stored one already is, as the engine would store it. Any
// doubt answers no: that row is then written again, which is always right.
bool giaMemorizzato(const Colonna *c, const QVariant &scritto, const QVariant &letto)
{
    const bool nulloLetto = !letto.isValid() || letto.isNull();
    // Every writer binds a value of no type, or a Null one of a type other than text, as Null.
    if (!scritto.isValid() || (scritto.isNull() && scritto.typeId() != QMetaType::QString))
        return nulloLetto;
    if (scritto.isNull() || nulloLetto)
        return false;
    bool a = false, b = false;
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        return scritto.typeId() == QMetaType::QString && !scritto.toString().isNull()
               && scritto.toString() == letto.toString();
    case TipoColonna::Byte:
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
        return scritto.typeId() == QMetaType::LongLong && scritto.toLongLong(&a) == letto.toLongLong(&b) && a && b;
    case TipoColonna::Doppio: {
        const double x = scritto.toDouble(&a), y = letto.toDouble(&b);
        return scritto.typeId() == QMetaType::Double && a && b && x == y && std::signbit(x) == std::signbit(y);
    }
    case TipoColonna::DataOra: {
        if (scritto.typeId() != QMetaType::QDateTime)
            return false;
        const QDateTime x = scritto.toDateTime(), y = DialettoSql::dataDaDb(letto);
        return x.isValid() && y.isValid() && x.timeSpec() == y.timeSpec()
               && x.toString(Qt::ISODateWithMs) == y.toString(Qt::ISODateWithMs);
    }
    default:
        return false;
    }
}

} // namespace

void MarcheRighe::ordina()
{
    std::sort(righe.begin(), righe.end(), [](const Riga &a, const Riga &b) {
        return std::tie(a.chiave, a.hWnd, a.clientName) < std::tie(b.chiave, b.hWnd, b.clientName);
    });
}

ScritturaMarcata::ScritturaMarcata(DatabaseAzienda &db, qint32 tokenFinestra)
    : m_db(db)
    , m_token(tokenFinestra)
{}

ScritturaMarcata &ScritturaMarcata::riga(const QString &tabella,
                                         const QStringList &colonneChiave,
                                         const QVariantList &chiave,
                                         const QList<Campo> &campi,
                                         bool caricata,
                                         const QVariantMap &marcheCaricate)
{
    Parte p;
    p.tabella = tabella;
    p.colonneChiave = colonneChiave;
    p.chiave = chiave;
    p.campi = campi;
    p.caricata = caricata;
    p.marcheCaricate = marcheCaricate;
    m_parti << p;
    return *this;
}

ScritturaMarcata &ScritturaMarcata::righe(const QString &tabella,
                                          const QStringList &colonneChiave,
                                          const QVariantList &chiave,
                                          const QStringList &colonneRiga,
                                          const QList<QList<Campo>> &righe,
                                          MarcheRighe *caricate,
                                          bool soloCaricate)
{
    Parte p;
    p.tabella = tabella;
    p.colonneChiave = colonneChiave;
    p.chiave = chiave;
    p.piuRighe = true;
    p.colonneRiga = colonneRiga;
    p.righe = righe;
    p.caricate = caricate;
    p.soloCaricate = soloCaricate && caricate;
    m_parti << p;
    return *this;
}

QVariantMap ScritturaMarcata::marcheSalvate(int n) const
{
    for (const Parte &p : m_parti)
        if (!p.piuRighe && n-- == 0)
            return p.marcheSalvate;
    return {};
}

QVariantMap ScritturaMarcata::marcheDi(const QString &tabella, const QVariantMap &riga)
{
    QVariantMap m;
    const Tabella *t = Schema::programma().tabella(tabella);
    if (!t)
        return m;
    for (const QString &c : t->colonneDiLotto())
        for (auto it = riga.cbegin(); it != riga.cend(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                m.insert(c, it.value());
                break;
            }
    return m;
}

void ScritturaMarcata::lasciaMarche()
{
    for (Parte &p : m_parti) {
        const Tabella *t = p.piuRighe ? nullptr : Schema::programma().tabella(p.tabella);
        if (!t)
            continue;
        for (Campo &c : p.campi) {
            const Colonna *col = t->colonna(c.colonna);
            if (!col || !col->diLotto)
                continue;
            const auto letto = p.marcheCaricate.constFind(col->nome);
            // Unchanged by the window's user (or not known): only a new row takes the window's value.
            if (letto == p.marcheCaricate.cend() || stessoValore(col, *letto, c.valore))
                c.soloInserimento = true;
        }
    }
}

bool ScritturaMarcata::leggiMarcheSalvate(Parte &p)
{
    p.marcheSalvate.clear();
    const Tabella *t = Schema::programma().tabella(p.tabella);
    const QStringList colonne = t ? t->colonneDiLotto() : QStringList();
    if (colonne.isEmpty())
        return true;
    QStringList scelte;
    for (const QString &c : colonne)
        scelte << m_db.dialetto().id(c);
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(scelte.join(QStringLiteral(", ")), m_db.dialetto().id(p.tabella), dove(m_db, p.colonneChiave)),
                  valoriChiave(p.tabella, p.colonneChiave, p.chiave)))
        return false;
    if (q.next())
        for (int i = 0; i < colonne.size(); ++i)
            p.marcheSalvate.insert(colonne.at(i), q.valore(i));
    return true;
}

ScritturaMarcata &ScritturaMarcata::preparaRiga(PreparaRiga prepara)
{
    if (!m_parti.isEmpty())
        m_parti.last().prepara = std::move(prepara);
    return *this;
}

ScritturaMarcata &ScritturaMarcata::primaDiSostituire(std::function<bool()> prima)
{
    if (!m_parti.isEmpty())
        m_parti.last().prima = std::move(prima);
    return *this;
}

ScritturaMarcata &ScritturaMarcata::dopoLettura(const QString &sql, const QVariantList &valori)
{
    if (!m_parti.isEmpty())
        m_parti.last().dopoLettura.append({sql, valori});
    return *this;
}

ScritturaMarcata &ScritturaMarcata::leggiInsieme(const QString &sql, const QVariantList &valori, LeggiInsieme leggi)
{
    if (!m_parti.isEmpty()) {
        m_parti.last().lettura = {sql, valori};
        m_parti.last().leggi = std::move(leggi);
    }
    return *this;
}

ScritturaMarcata &ScritturaMarcata::lasciaRigheUguali()
{
    if (!m_parti.isEmpty())
        m_parti.last().lasciaUguali = true;
    return *this;
}

ScritturaMarcata &ScritturaMarcata::blocca(const QString &tabella,
                                           const QStringList &colonneChiave,
                                           const QVariantList &chiave)
{
    m_blocchi << ChiaveRecord{tabella, colonneChiave, chiave};
    return *this;
}

ScritturaMarcata &ScritturaMarcata::poi(std::function<bool()> scritture)
{
    m_poi = std::move(scritture);
    return *this;
}

std::optional<MarcheRighe> ScritturaMarcata::leggiMarche(DatabaseAzienda &db,
                                                         const QString &tabella,
                                                         const QStringList &colonneChiave,
                                                         const QVariantList &chiave,
                                                         const QStringList &colonneRiga,
                                                         bool bloccate)
{
    const DialettoSql &d = db.dialetto();
    QStringList scelte;
    for (const QString &c : colonneRiga)
        scelte << d.id(c);
    scelte << QStringLiteral("\"hWnd\"") << QStringLiteral("\"ClientName\"");
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                      .arg(scelte.join(QStringLiteral(", ")),
                           d.id(tabella),
                           dove(db, colonneChiave),
                           bloccate ? d.perAggiornamento() : QString()),
                  valoriChiave(tabella, colonneChiave, chiave)))
        return std::nullopt;
    MarcheRighe m;
    m.nota = true;
    const int n = int(colonneRiga.size());
    while (q.next()) {
        QStringList parti;
        for (int i = 0; i < n; ++i)
            parti << q.valore(i).toString();
        const QVariant h = q.valore(n);
        m.righe << MarcheRighe::Riga{parti.join(QChar(0x1f)),
                                     h.isNull() ? 0 : h.toLongLong(),
                                     nonNullo(q.valore(n + 1).toString())};
    }
    m.ordina();
    return m;
}

std::optional<MarcheRighe> ScritturaMarcata::marcaRighe(DatabaseAzienda &db,
                                                        const QString &tabella,
                                                        const QStringList &colonneChiave,
                                                        const QVariantList &chiave,
                                                        const QStringList &colonneRiga,
                                                        qint32 tokenFinestra)
{
    TransazioneAzienda tr(db);
    if (!tr.valida()
        || !MarcaRecord(db,
                        ChiaveRecord{tabella, colonneChiave, valoriChiave(tabella, colonneChiave, chiave)},
                        tokenFinestra))
        return std::nullopt;
    auto m = leggiMarche(db, tabella, colonneChiave, chiave, colonneRiga);
    if (!m || !tr.commit())
        return std::nullopt;
    return m;
}

bool ScritturaMarcata::verifica()
{
    auto controlla = [this](const QString &tabella, const QString &colonna, const QVariant &v) {
        const ErroreDb e = ScritturaChiave::verificaValore(tabella, colonna, v);
        if (e)
            m_db.impostaErrore(e);
        return !e;
    };
    for (const Parte &p : std::as_const(m_parti)) {
        for (int i = 0; i < p.chiave.size() && i < p.colonneChiave.size(); ++i)
            if (!controlla(p.tabella, p.colonneChiave.at(i), p.chiave.at(i)))
                return false;
        for (const Campo &c : p.campi)
            if (!controlla(p.tabella, c.colonna, c.valore))
                return false;
        // Rows of hundreds alike: their columns looked up once for the lot.
        const Tabella *t = Schema::programma().tabella(p.tabella);
        QStringList nomi;
        QList<const Colonna *> colonne;
        for (const auto &r : p.righe) {
            bool stessi = r.size() == nomi.size();
            for (qsizetype i = 0; stessi && i < r.size(); ++i)
                stessi = r.at(i).colonna == nomi.at(i);
            if (!stessi) {
                nomi.clear();
                colonne.clear();
                for (const Campo &c : r) {
                    nomi << c.colonna;
                    colonne << (t ? t->colonna(c.colonna) : nullptr);
                }
            }
            for (qsizetype i = 0; i < r.size(); ++i)
                if (const ErroreDb e = ScritturaChiave::verificaValore(colonne.at(i), r.at(i).valore)) {
                    m_db.impostaErrore(e);
                    return false;
                }
        }
    }
    return true;
}

namespace {

// A row of the record as held for the save: its columns in the schema's order, Null as an
// invalid value.
struct RigaMemorizzata
{
    QVariantList valori;
    QVariant numero; // the row column's value, as the DELETE binds it
    std::pair<qint64, QString> marca;
};

// Every row of the record, held, read whole: straight from the server where it can (Qt's driver
// costs more than the read), else through Query. False on failure (recorded on the database).
// `confronta` turns false when the rows cannot be compared (a column the schema does not know,
// two rows under one number).
template<class Lettura>
bool leggiRigheIntere(Lettura &q,
                      const Tabella &tabella,
                      const Colonna *colonnaRiga,
                      bool &confronta,
                      QHash<QString, RigaMemorizzata> &memorizzate,
                      MarcheRighe &marche)
{
    QList<qsizetype> posizioni; // of each field in the schema's columns
    int numero = -1, hWnd = -1, clientName = -1;
    marche = {};
    marche.nota = true;
    bool primo = true;
    while (q.passo()) {
        if (primo) {
            primo = false;
            for (int i = 0; i < q.colonne(); ++i) {
                const Colonna *c = tabella.colonna(q.nomeColonna(i));
                posizioni << (c ? c - tabella.colonne.constData() : -1);
                confronta = confronta && c;
                if (c == colonnaRiga)
                    numero = i;
                else if (c && c->nome.compare(QLatin1String("hWnd"), Qt::CaseInsensitive) == 0)
                    hWnd = i;
                else if (c && c->nome.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
                    clientName = i;
            }
            if (numero < 0 || hWnd < 0 || clientName < 0)
                return false;
        }
        RigaMemorizzata r;
        r.valori = QVariantList(tabella.colonne.size());
        for (int i = 0; i < int(posizioni.size()); ++i)
            if (posizioni.at(i) >= 0 && !q.nullo(i))
                r.valori[posizioni.at(i)] = q.valore(i);
        r.numero = q.valore(numero);
        r.marca = {q.nullo(hWnd) ? 0 : q.valore(hWnd).toLongLong(), nonNullo(q.valore(clientName).toString())};
        const QString k = r.numero.toString();
        marche.righe << MarcheRighe::Riga{k, r.marca.first, r.marca.second};
        confronta = confronta && !memorizzate.contains(k);
        memorizzate.insert(k, r);
    }
    marche.ordina();
    return !q.fallita();
}

// Query under the reading interface of the engines' own statements.
class LetturaQuery
{
public:
    explicit LetturaQuery(Query &q)
        : m_q(q)
    {}
    bool passo() { return m_q.next(); }
    int colonne() const { return m_q.qt().record().count(); }
    QString nomeColonna(int c) const { return m_q.qt().record().fieldName(c); }
    bool nullo(int c) const { return m_q.qt().isNull(c); }
    QVariant valore(int c) const { return m_q.valore(c); }
    bool fallita() const { return false; }

private:
    Query &m_q;
};

bool colonnaDiRigaSemplice(const Colonna *c)
{
    return c
           && (c->tipo == TipoColonna::Testo || c->tipo == TipoColonna::Memo || c->tipo == TipoColonna::Byte
               || c->tipo == TipoColonna::Intero || c->tipo == TipoColonna::Lungo);
}

} // namespace

ScritturaMarcata::Scrittura ScritturaMarcata::sostituisci(Parte &p, FilaPostgres *fila)
{
    const DialettoSql &d = m_db.dialetto();
    const QVariantList chiave = valoriChiave(p.tabella, p.colonneChiave, p.chiave);
    const Tabella *tabella = Schema::programma().tabella(p.tabella);
    const Colonna *colonnaRiga = tabella && p.colonneRiga.size() == 1 ? tabella->colonna(p.colonneRiga.first())
                                                                      : nullptr;
    // Rows stored as they would be written again stay: whole rows are read under the hold then.
    // On a server, where each row written costs its index entries; SQLite, in the process,
    // rewrites the rows sooner than it reads them back and compares them.
    bool confronta = p.lasciaUguali && !p.prepara && colonnaDiRigaSemplice(colonnaRiga)
                     && m_db.motore() == MotoreDb::Postgres;
    QHash<QString, RigaMemorizzata> memorizzate;
    std::optional<MarcheRighe> ora;
    bool dopoInviate = false;
    int voceLettura = -1; // of leggiInsieme()'s read in the fila
    if (confronta) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2%3")
                                .arg(d.id(p.tabella), dove(m_db, p.colonneChiave), d.perAggiornamento());
        MarcheRighe m;
        bool letta = false;
        if (fila) {
            // What the transaction has not sent yet, the read and what follows it: one round trip.
            const int voce = fila->aggiungi(sql, chiave);
            for (const auto &[testo, valori] : std::as_const(p.dopoLettura))
                (void) fila->aggiungi(testo, valori);
            if (p.leggi && !p.lettura.first.isEmpty())
                voceLettura = fila->aggiungi(p.lettura.first, p.lettura.second);
            dopoInviate = true;
            letta = fila->esegui()
                    && leggiRigheIntere(fila->risultato(voce), *tabella, colonnaRiga, confronta, memorizzate, m);
        } else if (IstruzionePostgres::disponibile(m_db)) {
            IstruzionePostgres q(m_db);
            letta = !GuastoDiProvaNativo(m_db, sql) && q.prepara(sql);
            for (int i = 0; letta && i < chiave.size(); ++i)
                q.bindValore(i, chiave.at(i));
            letta = letta && leggiRigheIntere(q, *tabella, colonnaRiga, confronta, memorizzate, m);
        } else {
            Query q(m_db);
            LetturaQuery l(q);
            letta = q.esegui(sql, chiave) && leggiRigheIntere(l, *tabella, colonnaRiga, confronta, memorizzate, m);
        }
        if (letta)
            ora = m;
    } else {
        if (fila && fila->quante() > 0 && !fila->esegui())
            return Scrittura::Errore;
        ora = leggiMarche(m_db, p.tabella, p.colonneChiave, p.chiave, p.colonneRiga, true);
    }
    if (!ora)
        return Scrittura::Errore;
    for (qsizetype i = 0; !dopoInviate && i < p.dopoLettura.size(); ++i)
        if (!Query(m_db).esegui(p.dopoLettura.at(i).first, p.dopoLettura.at(i).second))
            return Scrittura::Errore;
    if (*ora != p.lette)
        return Scrittura::Variata;
    if (p.leggi)
        p.leggi(voceLettura >= 0 ? &fila->risultato(voceLettura) : nullptr);
    if (p.prima && !p.prima())
        return Scrittura::Errore;
    const QString client = Sessione::corrente().IdPostazione;
    // The key, the row's own values and the stamp: every row as written.
    const auto campiScritti = [&](const QList<Campo> &riga) {
        QList<Campo> tutti;
        for (int i = 0; i < p.colonneChiave.size(); ++i)
            tutti << Campo{p.colonneChiave.at(i), chiave.value(i)};
        tutti += riga;
        tutti << Campo{QStringLiteral("hWnd"), m_token} << Campo{QStringLiteral("ClientName"), client};
        return tutti;
    };
    QList<bool> tenute(p.righe.size(), false);
    QStringList numeriRighe(p.righe.size()); // of the rows kept
    QSet<QString> numeriTenuti;
    if (confronta && !memorizzate.isEmpty()) {
        // The schema's place of each column written, looked up again only when the row's
        // columns change; the key's and the stamp's values, the same on every row, made once.
        QStringList nomiRiga;
        QList<qsizetype> posti, postiTralasciati;
        QVariantList fissi; // of the key's and the stamp's columns, Null for the row's own
        qsizetype postoNumero = -1;
        bool nomiNoti = false;
        const qsizetype nChiave = p.colonneChiave.size();
        for (int indice = 0; indice < p.righe.size(); ++indice) {
            const QList<Campo> &riga = p.righe.at(indice);
            bool stessi = !posti.isEmpty() && riga.size() == nomiRiga.size();
            for (qsizetype i = 0; stessi && i < riga.size(); ++i)
                stessi = riga.at(i).colonna == nomiRiga.at(i);
            if (!stessi) {
                const QList<Campo> tutti = campiScritti(riga);
                nomiRiga.clear();
                for (const Campo &x : riga)
                    nomiRiga << x.colonna;
                posti.clear();
                postiTralasciati.clear();
                fissi.clear();
                postoNumero = -1;
                nomiNoti = true;
                QList<bool> visti(tabella->colonne.size(), false);
                for (qsizetype n = 0; n < tutti.size(); ++n) {
                    const Colonna *col = tabella->colonna(tutti.at(n).colonna);
                    const qsizetype i = col ? col - tabella->colonne.constData() : -1;
                    // A column unknown or named twice: those rows are written again.
                    nomiNoti = nomiNoti && i >= 0 && !visti.at(i);
                    if (i >= 0)
                        visti[i] = true;
                    const bool propria = n >= nChiave && n < nChiave + riga.size();
                    if (col == colonnaRiga && postoNumero < 0 && propria)
                        postoNumero = n;
                    posti << i;
                    fissi << (propria || !col ? QVariant() : ScritturaChiave::perColonna(col, tutti.at(n).valore));
                }
                // A column the write leaves out gets Null again, or its default: only one
                // that has none can stay as stored when it is Null.
                for (qsizetype i = 0; nomiNoti && i < tabella->colonne.size(); ++i) {
                    const Colonna &col = tabella->colonne.at(i);
                    if (!visti.at(i)
                        && (!col.predefinito.isNull() || col.tipo == TipoColonna::Contatore
                            || col.tipo == TipoColonna::SiNo))
                        nomiNoti = false;
                }
                if (nomiNoti)
                    for (qsizetype i = 0; i < tabella->colonne.size(); ++i)
                        if (!visti.at(i))
                            postiTralasciati << i;
            }
            if (!nomiNoti || postoNumero < 0)
                continue;
            const QString k = ScritturaChiave::perColonna(colonnaRiga, riga.at(postoNumero - nChiave).valore).toString();
            const auto letta = memorizzate.constFind(k);
            if (letta == memorizzate.cend() || numeriTenuti.contains(k))
                continue;
            bool uguale = true;
            for (qsizetype n = 0; uguale && n < posti.size(); ++n) {
                const Colonna *col = &tabella->colonne.at(posti.at(n));
                const bool propria = n >= nChiave && n < nChiave + riga.size();
                uguale = giaMemorizzato(col,
                                        propria ? ScritturaChiave::perColonna(col, riga.at(n - nChiave).valore)
                                                : fissi.at(n),
                                        letta->valori.at(posti.at(n)));
            }
            for (qsizetype i = 0; uguale && i < postiTralasciati.size(); ++i)
                uguale = !letta->valori.at(postiTralasciati.at(i)).isValid();
            if (uguale) {
                tenute[indice] = true;
                numeriRighe[indice] = k;
                numeriTenuti.insert(k);
            }
        }
    }
    // Every stored row goes, by its stamp, each DELETE counting what it took; with rows kept,
    // the others of their stamp go by number.
    QMap<std::pair<qint64, QString>, QVariantList> perMarca;
    QMap<std::pair<qint64, QString>, int> quantePerMarca;
    for (const auto &r : std::as_const(p.lette.righe))
        ++quantePerMarca[{r.hWnd, r.clientName}];
    for (auto it = memorizzate.cbegin(); !numeriTenuti.isEmpty() && it != memorizzate.cend(); ++it)
        if (!numeriTenuti.contains(it.key()))
            perMarca[it->marca] << it->numero;
    for (auto it = quantePerMarca.cbegin(); it != quantePerMarca.cend(); ++it) {
        const QVariantList marca{it.key().first, nonNullo(it.key().second)};
        if (numeriTenuti.isEmpty()) {
            Query canc(m_db);
            if (!canc.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 AND COALESCE(\"hWnd\", 0) = ? AND "
                                            "COALESCE(\"ClientName\", '') = ?")
                                 .arg(d.id(p.tabella), dove(m_db, p.colonneChiave)),
                             chiave + marca))
                return Scrittura::Errore;
            if (canc.righeInteressate() != it.value())
                return Scrittura::Variata;
            continue;
        }
        const QVariantList numeri = perMarca.value(it.key());
        constexpr qsizetype PerIstruzione = 500;
        for (qsizetype da = 0; da < numeri.size(); da += PerIstruzione) {
            const QVariantList parte = numeri.mid(da, PerIstruzione);
            Query canc(m_db);
            if (!canc.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 AND COALESCE(\"hWnd\", 0) = ? AND "
                                            "COALESCE(\"ClientName\", '') = ? AND %3 IN (%4)")
                                 .arg(d.id(p.tabella),
                                      dove(m_db, p.colonneChiave),
                                      d.id(colonnaRiga->nome),
                                      QStringList(parte.size(), QStringLiteral("?")).join(u',')),
                             chiave + marca + parte))
                return Scrittura::Errore;
            if (canc.righeInteressate() != parte.size())
                return Scrittura::Variata;
        }
    }
    int inserite = 0;
    // The stamps of the rows written, as leggiMarche() would read them back, where their row
    // columns are texts or whole numbers written here (nothing the engine fills in or rounds).
    MarcheRighe scritte;
    scritte.nota = tabella != nullptr;
    // Rows of the same columns go in blocks, several rows a statement: a record of hundreds of
    // rows costs a few round trips to a server, not one a row. A row prepared by the caller sees
    // the rows before it written.
    std::unique_ptr<BloccoRighe> blocco;
    QStringList colonneBlocco;
    QList<const Colonna *> colonneSchema; // of colonneBlocco, looked up once a block
    QList<qsizetype> posizioniRiga;       // of colonneRiga in colonneBlocco
    QStringList nomiRigaBlocco;           // the row's own columns, of the last row put in the block
    QVariantList valoriChiaveBlocco, valoriMarcaBlocco;
    for (int indice = 0; indice < p.righe.size(); ++indice) {
        QList<Campo> riga = p.righe.at(indice);
        if (tenute.at(indice)) {
            // Its row column is a text or a whole number: its stamp reads back as this.
            scritte.righe << MarcheRighe::Riga{numeriRighe.at(indice), m_token, nonNullo(client)};
            ++inserite;
            continue;
        }
        if (p.prepara && blocco && !blocco->concludi())
            return Scrittura::Errore;
        if (p.prepara && !p.prepara(riga, indice, inserite))
            continue;
        // The values given were checked with the rest (verifica()); a row completed here again.
        if (p.prepara)
            for (const Campo &c : std::as_const(riga))
                if (const ErroreDb e = ScritturaChiave::verificaValore(p.tabella, c.colonna, c.valore)) {
                    m_db.impostaErrore(e);
                    return Scrittura::Errore;
                }
        // A row of the columns of the one before goes into its block as it is: the key's and
        // the stamp's values, the same on every row, made once a block.
        bool stessi = blocco && riga.size() == nomiRigaBlocco.size();
        for (qsizetype i = 0; stessi && i < riga.size(); ++i)
            stessi = riga.at(i).colonna == nomiRigaBlocco.at(i);
        if (!stessi) {
            const QList<Campo> tutti = campiScritti(riga);
            QStringList nomi;
            nomi.reserve(tutti.size());
            for (const Campo &c : std::as_const(tutti))
                nomi << c.colonna;
            if (!blocco || nomi != colonneBlocco) {
                if (blocco && !blocco->concludi())
                    return Scrittura::Errore;
                colonneBlocco = nomi;
                colonneSchema.clear();
                for (const QString &n : std::as_const(nomi))
                    colonneSchema << (tabella ? tabella->colonna(n) : nullptr);
                // The row columns among the row's own values, never the key's or the stamp's.
                posizioniRiga.clear();
                const qsizetype da = p.colonneChiave.size(), a = da + riga.size();
                for (const QString &n : std::as_const(p.colonneRiga)) {
                    qsizetype i = da;
                    while (i < a && nomi.at(i).compare(n, Qt::CaseInsensitive) != 0)
                        ++i;
                    const Colonna *c = i < a ? colonneSchema.at(i) : nullptr;
                    if (!c
                        || !(c->tipo == TipoColonna::Testo || c->tipo == TipoColonna::Memo
                             || c->tipo == TipoColonna::Byte || c->tipo == TipoColonna::Intero
                             || c->tipo == TipoColonna::Lungo))
                        scritte.nota = false;
                    posizioniRiga << i;
                }
                blocco = std::make_unique<BloccoRighe>(m_db, p.tabella, colonneBlocco, !p.prepara);
            }
            nomiRigaBlocco.clear();
            for (const Campo &c : std::as_const(riga))
                nomiRigaBlocco << c.colonna;
            valoriChiaveBlocco.clear();
            valoriMarcaBlocco.clear();
            const qsizetype nChiave = p.colonneChiave.size();
            for (qsizetype i = 0; i < tutti.size(); ++i)
                if (i < nChiave)
                    valoriChiaveBlocco << ScritturaChiave::perColonna(colonneSchema.at(i), tutti.at(i).valore);
                else if (i >= nChiave + riga.size())
                    valoriMarcaBlocco << ScritturaChiave::perColonna(colonneSchema.at(i), tutti.at(i).valore);
        }
        QVariantList valori;
        valori.reserve(valoriChiaveBlocco.size() + riga.size() + valoriMarcaBlocco.size());
        valori << valoriChiaveBlocco;
        for (qsizetype i = 0, da = valoriChiaveBlocco.size(); i < riga.size(); ++i)
            valori << ScritturaChiave::perColonna(colonneSchema.at(da + i), riga.at(i).valore);
        valori << valoriMarcaBlocco;
        if (!blocco->aggiungi(valori))
            return Scrittura::Errore;
        if (scritte.nota) {
            QStringList parti;
            for (const qsizetype i : std::as_const(posizioniRiga))
                parti << valori.at(i).toString();
            scritte.righe << MarcheRighe::Riga{parti.join(QChar(0x1f)), m_token, nonNullo(client)};
        }
        ++inserite;
    }
    if (blocco && !blocco->concludi())
        return Scrittura::Errore;
    // What the window holds from now on: the rows it wrote, every older one held and deleted
    // (read back when their stamps cannot be told here). A row another writer adds meanwhile is
    // not the window's: its next save finds it and asks.
    if (scritte.nota) {
        scritte.ordina();
        p.scritte = scritte;
        return Scrittura::Fatta;
    }
    const auto lette = leggiMarche(m_db, p.tabella, p.colonneChiave, p.chiave, p.colonneRiga);
    if (!lette)
        return Scrittura::Errore;
    p.scritte = *lette;
    return Scrittura::Fatta;
}

ScritturaMarcata::Esito ScritturaMarcata::salva()
{
    m_db.azzeraErrore();
    if (!verifica())
        return Esito::Errore;
    lasciaMarche();
    // After a write found the record changed under it, the next round always asks.
    bool chiedi = false;
    for (;;) {
        // The question comes before the transaction: nothing stays locked while the user
        // answers. The write then holds only while the record is as read here.
        bool variato = false;
        for (Parte &p : m_parti) {
            if (p.piuRighe) {
                // Rows the window loaded, all still its own as loaded, are not read here: the
                // write compares them under its hold, and a change found there comes back to
                // this question, asked on what is there then.
                if (!chiedi && p.caricate && p.caricate->nota
                    && (p.soloCaricate
                        || std::none_of(p.caricate->righe.cbegin(), p.caricate->righe.cend(), [this](const auto &r) {
                               return RecordVariatoDaAltri(MarcaRecordLetta{true, r.hWnd, r.clientName}, m_token);
                           }))) {
                    p.lette = *p.caricate;
                    continue;
                }
                const auto m = leggiMarche(m_db, p.tabella, p.colonneChiave, p.chiave, p.colonneRiga);
                if (!m)
                    return Esito::Errore;
                p.lette = *m;
                if (p.caricate && p.caricate->nota)
                    variato = variato || *m != *p.caricate;
                if (!p.soloCaricate)
                    for (const auto &r : std::as_const(m->righe))
                        variato = variato
                                  || RecordVariatoDaAltri(MarcaRecordLetta{true, r.hWnd, r.clientName}, m_token);
            } else {
                const auto m = LeggiMarca(m_db,
                                          ChiaveRecord{p.tabella,
                                                       p.colonneChiave,
                                                       valoriChiave(p.tabella, p.colonneChiave, p.chiave)});
                if (!m)
                    return Esito::Errore;
                p.letta = *m;
                variato = variato || (m->esiste ? RecordVariatoDaAltri(*m, m_token) : p.caricata);
            }
        }
        if ((variato || chiedi) && ChiediSeNonSovrascrivere())
            return Esito::Rinunciato;

        TransazioneAzienda tr(m_db);
        if (!tr.valida())
            return Esito::Errore;
        // On a server the stamp and the holds travel with the first part's held read, one round
        // trip for all of them; nothing is written before they have run.
        std::optional<FilaPostgres> fila;
        if (FilaPostgres::disponibile(m_db))
            fila.emplace(m_db);
        if (fila ? !m_db.accodaMarcaPropria(*fila, m_token, Sessione::corrente().IdPostazione)
                 : !m_db.dichiaraMarcaPropria(m_token, Sessione::corrente().IdPostazione))
            return Esito::Errore;
        for (const ChiaveRecord &b : std::as_const(m_blocchi)) {
            if (m_db.dialetto().perAggiornamento().isEmpty())
                break; // where a write transaction already excludes every other writer
            const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2%3")
                                    .arg(m_db.dialetto().id(b.tabella),
                                         dove(m_db, b.colonne),
                                         m_db.dialetto().perAggiornamento());
            if (fila) {
                (void) fila->aggiungi(sql, valoriChiave(b.tabella, b.colonne, b.valori));
                continue;
            }
            Query q(m_db);
            if (!q.esegui(sql, valoriChiave(b.tabella, b.colonne, b.valori)))
                return Esito::Errore;
        }
        const auto inviaFila = [&fila] { return !fila || fila->quante() == 0 || fila->esegui(); };
        bool variata = false;
        for (Parte &p : m_parti) {
            if (p.piuRighe) {
                const Scrittura s = sostituisci(p, fila && fila->quante() > 0 ? &*fila : nullptr);
                if (s == Scrittura::Errore)
                    return Esito::Errore;
                variata = s == Scrittura::Variata;
            } else {
                if (!inviaFila())
                    return Esito::Errore;
                const auto e = ScritturaChiave::scriviSeInvariato(m_db,
                                                                  p.tabella,
                                                                  p.colonneChiave,
                                                                  p.chiave,
                                                                  p.campi,
                                                                  m_token,
                                                                  p.letta);
                if (e == ScritturaChiave::Esito::Errore)
                    return Esito::Errore;
                variata = e == ScritturaChiave::Esito::Variato;
            }
            if (variata)
                break;
        }
        if (variata) {
            chiedi = true;
            continue; // rolled back: asked again on what is there now
        }
        if (!inviaFila())
            return Esito::Errore;
        if (m_poi && !m_poi())
            return Esito::Errore;
        for (Parte &p : m_parti)
            if (!p.piuRighe && !leggiMarcheSalvate(p))
                return Esito::Errore;
        if (!tr.commit())
            return Esito::Errore;
        for (Parte &p : m_parti)
            if (p.piuRighe && p.caricate)
                *p.caricate = p.scritte;
        return Esito::Salvato;
    }
}
