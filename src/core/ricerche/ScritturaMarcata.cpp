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

#include <algorithm>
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
        else if (inCopia && IstruzionePostgres::disponibile(db))
            m_copia = std::make_unique<CopiaPostgres>(db, tabella, colonne);
        else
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
        for (const auto &r : p.righe)
            for (const Campo &c : r)
                if (!controlla(p.tabella, c.colonna, c.valore))
                    return false;
    }
    return true;
}

ScritturaMarcata::Scrittura ScritturaMarcata::sostituisci(Parte &p)
{
    const DialettoSql &d = m_db.dialetto();
    const QVariantList chiave = valoriChiave(p.tabella, p.colonneChiave, p.chiave);
    // The whole record, held, must still be what the question saw before any row goes.
    const auto ora = leggiMarche(m_db, p.tabella, p.colonneChiave, p.chiave, p.colonneRiga, true);
    if (!ora)
        return Scrittura::Errore;
    if (*ora != p.lette)
        return Scrittura::Variata;
    if (p.prima && !p.prima())
        return Scrittura::Errore;
    QMap<std::pair<qint64, QString>, int> perMarca;
    for (const auto &r : std::as_const(p.lette.righe))
        ++perMarca[{r.hWnd, r.clientName}];
    for (auto it = perMarca.cbegin(); it != perMarca.cend(); ++it) {
        Query canc(m_db);
        if (!canc.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 AND COALESCE(\"hWnd\", 0) = ? AND "
                                        "COALESCE(\"ClientName\", '') = ?")
                             .arg(d.id(p.tabella), dove(m_db, p.colonneChiave)),
                         chiave + QVariantList{it.key().first, nonNullo(it.key().second)}))
            return Scrittura::Errore;
        if (canc.righeInteressate() != it.value())
            return Scrittura::Variata;
    }
    const QString client = Sessione::corrente().IdPostazione;
    int inserite = 0;
    const Tabella *tabella = Schema::programma().tabella(p.tabella);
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
    for (int indice = 0; indice < p.righe.size(); ++indice) {
        QList<Campo> riga = p.righe.at(indice);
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
        QList<Campo> tutti;
        for (int i = 0; i < p.colonneChiave.size(); ++i)
            tutti << Campo{p.colonneChiave.at(i), chiave.value(i)};
        tutti += riga;
        tutti << Campo{QStringLiteral("hWnd"), m_token} << Campo{QStringLiteral("ClientName"), client};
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
                    || !(c->tipo == TipoColonna::Testo || c->tipo == TipoColonna::Memo || c->tipo == TipoColonna::Byte
                         || c->tipo == TipoColonna::Intero || c->tipo == TipoColonna::Lungo))
                    scritte.nota = false;
                posizioniRiga << i;
            }
            blocco = std::make_unique<BloccoRighe>(m_db, p.tabella, colonneBlocco, !p.prepara);
        }
        QVariantList valori;
        valori.reserve(tutti.size());
        for (qsizetype i = 0; i < tutti.size(); ++i)
            valori << ScritturaChiave::perColonna(colonneSchema.at(i), tutti.at(i).valore);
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
        if (!tr.valida() || !m_db.dichiaraMarcaPropria(m_token, Sessione::corrente().IdPostazione))
            return Esito::Errore;
        for (const ChiaveRecord &b : std::as_const(m_blocchi)) {
            if (m_db.dialetto().perAggiornamento().isEmpty())
                break; // where a write transaction already excludes every other writer
            Query q(m_db);
            if (!q.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2%3")
                              .arg(m_db.dialetto().id(b.tabella),
                                   dove(m_db, b.colonne),
                                   m_db.dialetto().perAggiornamento()),
                          valoriChiave(b.tabella, b.colonne, b.valori)))
                return Esito::Errore;
        }
        bool variata = false;
        for (Parte &p : m_parti) {
            if (p.piuRighe) {
                const Scrittura s = sostituisci(p);
                if (s == Scrittura::Errore)
                    return Esito::Errore;
                variata = s == Scrittura::Variata;
            } else {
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
