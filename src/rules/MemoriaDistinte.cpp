#include "rules/MemoriaDistinte.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TrigrammiOrdinati.h"

#include <QSet>

namespace {

// Well under both engines' limits on bound values in one statement.
constexpr int CodiciPerLettura = 500;

std::optional<QString> testo(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

} // namespace

bool MemoriaDistinte::caricaChiusura(const QStringList &codici, const QString &chiusa)
{
    // A bill read before (a row of an earlier level, a cycle check) may still have bills below
    // it that nobody read: the walk goes through it all the same, each code once.
    QSet<QString> visti;
    if (!chiusa.trimmed().isEmpty())
        visti.insert(chiave(chiusa.trimmed()));
    QStringList livello;
    for (const auto &c : codici)
        if (!visti.contains(chiave(c.trimmed()))) {
            visti.insert(chiave(c.trimmed()));
            livello << c.trimmed();
        }
    while (!livello.isEmpty()) {
        if (!carica(livello))
            return false;
        QStringList prossimo;
        for (const auto &c : std::as_const(livello))
            if (const DistintaLetta *d = distinta(c))
                for (const auto &r : d->righe) {
                    const QString k = chiave(r.componente.trimmed());
                    if (visti.contains(k))
                        continue;
                    visti.insert(k);
                    prossimo << r.componente.trimmed();
                }
        livello = prossimo;
    }
    return true;
}

QStringList MemoriaDistinte::nonLetti(const QStringList &codici) const
{
    QStringList daLeggere;
    QSet<QString> visti;
    for (const auto &c : codici) {
        const QString k = chiave(c.trimmed());
        if (m_lette.contains(k) || visti.contains(k))
            continue;
        visti.insert(k);
        daLeggere << c.trimmed();
    }
    return daLeggere;
}

namespace {

const QString ColonneLette = QStringLiteral(
    "x.\"Codice distinta\", x.\"Numero riga\", x.\"Codice componente\", x.\"Quantità\", "
    "x.\"Tipo valorizzazione\", x.\"Tipo scarico\", x.\"Sfrido\", x.\"Unità di Misura\", "
    "x.\"Percentuale ricarico\", x.\"Percentuale ricarico globale\", x.\"Codice scheda lavorazione\", "
    "x.\"Inizio validità\", x.\"Fine validità\"");

// A seek of the key a code, in the codes' order, the codes bound as one array: a server planning
// a list of codes weighs each against the statistics of the case-blind key, which costs it more
// than the read once the company has many bills, and parsing hundreds of values costs it more
// than one.
QString letturaPostgres()
{
    return QStringLiteral("SELECT %1 FROM unnest(CAST(? AS citext[])) WITH ORDINALITY AS v(c, n) CROSS JOIN LATERAL "
                          "(SELECT * FROM \"Distinte basi\" d WHERE d.\"Codice distinta\" = v.c OFFSET 0) AS x ORDER "
                          "BY v.n, x.\"Numero riga\"")
        .arg(ColonneLette);
}

} // namespace

std::pair<QString, QVariantList> MemoriaDistinte::letturaSuServer(const QStringList &codici) const
{
    const QStringList daLeggere = nonLetti(codici);
    if (daLeggere.isEmpty() || m_db.motore() != MotoreDb::Postgres)
        return {};
    return {letturaPostgres(), {TrigrammiOrdinati::testoTesti(daLeggere)}};
}

void MemoriaDistinte::prendi(const QStringList &codici, IstruzionePostgres &righe)
{
    for (const auto &c : nonLetti(codici))
        m_lette.insert(chiave(c), true);
    aggiungiRighe([&righe] { return righe.passo(); }, [&righe](int i) { return righe.valore(i); });
}

bool MemoriaDistinte::carica(const QStringList &codici)
{
    const QStringList daLeggere = nonLetti(codici);
    for (const auto &c : daLeggere)
        m_lette.insert(chiave(c), true);
    const bool postgres = m_db.motore() == MotoreDb::Postgres;
    // One array holds any number of codes; placeholders go by blocks.
    const qsizetype perLettura = postgres ? qMax<qsizetype>(1, daLeggere.size()) : CodiciPerLettura;
    for (qsizetype inizio = 0; inizio < daLeggere.size(); inizio += perLettura) {
        const QStringList parte = daLeggere.mid(inizio, perLettura);
        QString sql;
        QVariantList valori;
        if (postgres) {
            sql = letturaPostgres();
            valori << TrigrammiOrdinati::testoTesti(parte);
        } else {
            sql = QStringLiteral("SELECT %1 FROM \"Distinte basi\" x WHERE x.\"Codice distinta\" IN (%2) ORDER BY "
                                 "x.\"Codice distinta\", x.\"Numero riga\"")
                      .arg(ColonneLette, QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            for (const auto &c : parte)
                valori << c;
        }
        Query q(m_db);
        if (!q.esegui(sql, valori)) {
            for (const auto &c : parte)
                m_lette.remove(chiave(c));
            return false;
        }
        aggiungiRighe([&q] { return q.next(); }, [&q](int i) { return q.valore(i); });
    }
    return true;
}

template<class Passo, class Valore>
void MemoriaDistinte::aggiungiRighe(Passo passo, Valore valore)
{
    // Rows come by bill and number (the codes are one a bill, folded above); a bill is its rows
    // from 1 up to the first gap.
    DistintaLetta *corrente = nullptr;
    QString kCorrente;
    int atteso = 0;
    while (passo()) {
        const QString codice = valore(0).toString();
        const QString k = chiave(codice);
        const int numero = int(valore(1).toLongLong());
        if (k != kCorrente) {
            kCorrente = k;
            atteso = 1;
            corrente = nullptr;
            if (numero != 1)
                continue;
            DistintaLetta d;
            d.codice = codice;
            d.ricaricoGlobale = valore(9).toDouble();
            d.scheda = valore(10).toString();
            d.inizioValidita = DialettoSql::dataDaDb(valore(11));
            d.fineValidita = DialettoSql::dataDaDb(valore(12));
            corrente = &m_distinte.insert(k, std::move(d)).value();
        }
        if (!corrente || numero != atteso)
            continue;
        if (numero > MassimoRighe) {
            corrente->oltreLimite = true;
            corrente = nullptr;
            continue;
        }
        ++atteso;
        RigaDistintaLetta r;
        r.numero = numero;
        r.componente = valore(2).toString();
        r.quantita = valore(3).toDouble();
        r.tipoValorizzazione = testo(valore(4));
        r.tipoScarico = testo(valore(5));
        r.sfrido = testo(valore(6));
        r.unitaMisura = valore(7).toString();
        r.ricarico = valore(8).toDouble();
        corrente->righe.append(std::move(r));
    }
}

const DistintaLetta *MemoriaDistinte::distinta(const QString &codice) const
{
    const auto i = m_distinte.constFind(chiave(codice.trimmed()));
    return i == m_distinte.cend() ? nullptr : &i.value();
}

std::optional<QString> CercaCiclo(MemoriaDistinte &memoria, const QString &distinta, const QStringList &componenti)
{
    const QString bersaglio = MemoriaDistinte::chiave(distinta.trimmed());
    // Every bill the walks below can meet, read first for all the components together, a level
    // at a time: a bill of hundreds of parts costs a statement per level, not one per part.
    if (!memoria.caricaChiusura(componenti, distinta))
        return std::nullopt;
    // Codes whose bills are known not to reach the bill: a later component stops there.
    QSet<QString> senzaUscita;
    for (const auto &componente : componenti) {
        const QString inizio = componente.trimmed();
        if (MemoriaDistinte::chiave(inizio) == bersaglio)
            return distinta.trimmed() + QStringLiteral(" > ") + distinta.trimmed();
        if (senzaUscita.contains(MemoriaDistinte::chiave(inizio)))
            continue;
        // Breadth first, a level of bills read at a time; each code met once.
        QHash<QString, QString> padre; // by chiave(): the code it was reached from, as stored
        QHash<QString, QString> scritto;
        const QString kInizio = MemoriaDistinte::chiave(inizio);
        padre.insert(kInizio, QString());
        scritto.insert(kInizio, inizio);
        QStringList livello{inizio};
        while (!livello.isEmpty()) {
            if (!memoria.carica(livello))
                return std::nullopt;
            QStringList prossimo;
            for (const auto &codice : std::as_const(livello)) {
                const DistintaLetta *d = memoria.distinta(codice);
                if (!d)
                    continue;
                for (const auto &r : d->righe) {
                    const QString k = MemoriaDistinte::chiave(r.componente.trimmed());
                    if (k == bersaglio) {
                        QStringList percorso{distinta.trimmed()};
                        for (QString c = MemoriaDistinte::chiave(codice); !c.isEmpty(); c = padre.value(c))
                            percorso.insert(1, scritto.value(c));
                        percorso << distinta.trimmed();
                        return percorso.join(QStringLiteral(" > "));
                    }
                    if (padre.contains(k) || senzaUscita.contains(k))
                        continue;
                    padre.insert(k, MemoriaDistinte::chiave(codice));
                    scritto.insert(k, r.componente.trimmed());
                    prossimo << r.componente.trimmed();
                }
            }
            livello = prossimo;
        }
        for (auto i = padre.cbegin(); i != padre.cend(); ++i)
            senzaUscita.insert(i.key());
    }
    return QString();
}
