#include "rules/ContrattiPrezzo.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/PrezziListino.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <memory>
#include <vector>

namespace {

struct RigaContratto
{
    int livello = 0;
    double quantita = 0;
    PrezzoContratto valori;
    QString listino;
    QString valuta;
};

// The fifteen levels, from the most specific: item kind, which item code, party kind.
// Codes: 0 item, 1 group alone, 2 whole group key, 3 line, 4 none; party 0 code, 1 group, 2 none.
struct Livello
{
    const char *tipoArticolo;
    int codiceArticolo;
    const char *tipoCliFor;
    int codiceCliFor;
};
constexpr Livello Livelli[15] = {
    {"A", 0, "1", 0},
    {"A", 0, "2", 1},
    {"A", 0, "0", 2},
    {"G", 1, "1", 0},
    {"G", 2, "1", 0},
    {"G", 1, "2", 1},
    {"G", 2, "2", 1},
    {"G", 1, "0", 2},
    {"G", 2, "0", 2},
    {"L", 3, "1", 0},
    {"L", 3, "2", 1},
    {"L", 3, "0", 2},
    {"T", 4, "1", 0},
    {"T", 4, "2", 1},
    {"T", 4, "0", 2},
};
constexpr int ValoriPerLivello = 8;

// Keys compare as the database's texts do but for trailing blanks, which never count: a code
// and the same code blank-padded (the contract window pads group keys to their full width) are
// one key. In SQL a key is taken as the range from the code to the code followed by "!", the
// first character above the blank, which holds the code followed by blanks and stays a seek on
// the index; the rows of the range are then matched exactly here (chiaveUguale). A level without a
// code also takes the rows whose code was left Null, in a branch of its own. Every branch binds
// the same values: the two ends of each range, then the contract type, the level's switch and
// the date twice.
QString uguale(const QString &colonna, bool nullo)
{
    return nullo ? QStringLiteral("(%1 IS NULL AND ? = '' AND ? = '!')").arg(colonna)
                 : QStringLiteral("%1 >= ? AND %1 < ?").arg(colonna);
}

QString senzaBlankFinali(QString t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    t.truncate(n);
    return t;
}

// A stored key (Null as empty) against a sought one, trailing blanks aside.
bool chiaveUguale(const QVariant &registrata, const QString &cercata)
{
    return FunzioniSqlite::confronta(senzaBlankFinali(registrata.toString()), cercata) == 0;
}

struct Ramo
{
    int livello;
    bool articoloNullo;
    bool cliForNullo;
};

const std::vector<Ramo> &rami()
{
    static const std::vector<Ramo> r = [] {
        std::vector<Ramo> v;
        for (int i = 0; i < 15; ++i)
            for (int a = 0; a <= (Livelli[i].codiceArticolo == 4 ? 1 : 0); ++a)
                for (int c = 0; c <= (Livelli[i].codiceCliFor == 2 ? 1 : 0); ++c)
                    v.push_back({i, a == 1, c == 1});
        return v;
    }();
    return r;
}

// One statement for all levels, each an equality seek on "Key Ricerca" joined to its valid
// header; prepared once per connection.
class IstruzioneContratti final : public RisorsaConnessione
{
public:
    explicit IstruzioneContratti(DatabaseAzienda &db)
        : q(db.connessione())
    {
        QStringList testi;
        for (const auto &ramo : rami()) {
            const int i = ramo.livello;
            testi << QStringLiteral(
                         "SELECT %1 AS \"Livello\", r.\"Codice contratto\", r.\"Quantità\", r.\"Prezzo Unitario\", "
                         "r.\"Sconto 1\", r.\"Sconto 2\", r.\"Indicatore Provvigione\", r.\"Scaglione Provvigioni\", "
                         "r.\"Perc Provvigioni\", r.\"Scaglione Provvigioni Sub\", r.\"Perc Provvigioni Sub\", "
                         "t.\"Numero Listino\", t.\"Codice Valuta\", r.\"Codice Articolo\", r.\"Codice clifor gruppo\" "
                         "FROM \"Contratti Righe\" r INNER JOIN "
                         "\"Contratti Testate\" t ON t.\"Codice contratto\" = r.\"Codice contratto\" WHERE "
                         "r.\"Indicatore Articolo\" = '%2' AND %4 AND r.\"Indicatore clifor\" = '%3' "
                         "AND %5 AND r.\"Tipo contratto\" = ? AND ? = 1 "
                         "AND (t.\"Data inizio validità\" IS NULL OR t.\"Data inizio validità\" <= ?) "
                         "AND (t.\"Data fine validità\" IS NULL OR t.\"Data fine validità\" >= ?)")
                         .arg(i + 1)
                         .arg(QLatin1String(Livelli[i].tipoArticolo),
                              QLatin1String(Livelli[i].tipoCliFor),
                              uguale(QStringLiteral("r.\"Codice Articolo\""), ramo.articoloNullo),
                              uguale(QStringLiteral("r.\"Codice clifor gruppo\""), ramo.cliForNullo));
        }
        // Row by row only where the next statement leaves the result alone.
        q.setForwardOnly(db.motore() != MotoreDb::Postgres);
        pronta = q.prepare(
            db.dialetto().sql(testi.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3")));
        if (!pronta)
            db.registraErrore(q.lastError(), QStringLiteral("Contratti Righe"));
    }
    QSqlQuery q;
    bool pronta = false;
};

} // namespace

bool CercaPrezzoContratto(DatabaseAzienda &db,
                          const QString &articolo,
                          const QString &tipoCliFor,
                          const QString &codiceCliFor,
                          double quantita,
                          const QDate &data,
                          PrezzoContratto &esito)
{
    esito = {};
    QString tipoContratto;
    if (tipoCliFor == QLatin1String("C"))
        tipoContratto = QStringLiteral("1");
    else if (tipoCliFor == QLatin1String("F"))
        tipoContratto = QStringLiteral("0");
    else
        return false;

    const QString codice = articolo.trimmed();
    const QString chiaveGruppo = GetChiaveGruppoSottogruppoArticolo(db, codice);
    const QString gruppo = chiaveGruppo.left(2).trimmed();
    const QString linea = GetCodiceLineaArticolo(db, codice).trimmed();
    const QString gruppoCliFor = GetGruppoCliFor(db, tipoCliFor, codiceCliFor).trimmed();

    const QString NomeRisorsa = QStringLiteral("CercaPrezzoContratto");
    auto *istruzione = db.risorsaOCrea<IstruzioneContratti>(NomeRisorsa, [&db] {
        return std::make_unique<IstruzioneContratti>(db);
    });
    if (!istruzione->pronta)
        return false;
    QSqlQuery &q = istruzione->q;
    const QString vuoto = QStringLiteral("");
    const QString codiciArticolo[5] = {senzaBlankFinali(codice),
                                       senzaBlankFinali(gruppo),
                                       senzaBlankFinali(chiaveGruppo),
                                       senzaBlankFinali(linea),
                                       vuoto};
    const QString codiciCliFor[3] = {senzaBlankFinali(codiceCliFor.trimmed()), gruppoCliFor, vuoto};
    const QString oltre = QStringLiteral("!");
    const QVariant giorno = db.dialetto().valorePerDb(QVariant(data));
    int base = 0;
    for (const auto &ramo : rami()) {
        const auto &l = Livelli[ramo.livello];
        const QString &art = codiciArticolo[l.codiceArticolo];
        const QString &cliFor = codiciCliFor[l.codiceCliFor];
        // A level that needs a group or line the item lacks matches nothing.
        const bool attivo = l.codiceArticolo == 0 || l.codiceArticolo == 4 || !art.trimmed().isEmpty();
        q.bindValue(base, art);
        q.bindValue(base + 1, art + oltre);
        q.bindValue(base + 2, cliFor);
        q.bindValue(base + 3, cliFor + oltre);
        q.bindValue(base + 4, tipoContratto);
        q.bindValue(base + 5, attivo ? 1 : 0);
        q.bindValue(base + 6, giorno);
        q.bindValue(base + 7, giorno);
        base += ValoriPerLivello;
    }
    if (!q.exec()) {
        db.registraErrore(q.lastError(), QStringLiteral("Contratti Righe"));
        return false;
    }

    std::vector<RigaContratto> righe;
    int migliore = 16;
    while (q.next()) {
        RigaContratto r;
        r.livello = q.value(0).toInt();
        if (r.livello > migliore)
            break;
        const auto &l = Livelli[r.livello - 1];
        if (!chiaveUguale(q.value(13), codiciArticolo[l.codiceArticolo])
            || !chiaveUguale(q.value(14), codiciCliFor[l.codiceCliFor]))
            continue; // a longer key in the range (a subgroup's beside its group's)
        migliore = r.livello;
        r.quantita = q.value(2).toDouble();
        auto &v = r.valori;
        v.codiceContratto = q.value(1).toString();
        v.prezzo = Valuta::daDouble(q.value(3).toDouble());
        v.sconto1 = q.value(4).toDouble();
        v.sconto2 = q.value(5).toDouble();
        v.indicatoreProvvigione = q.value(6).isNull() ? QStringLiteral("1") : q.value(6).toString();
        v.scaglioneAgente = q.value(7).toString();
        v.percentualeAgente = q.value(8).toDouble();
        v.scaglioneSubagente = q.value(9).toString();
        v.percentualeSubagente = q.value(10).toDouble();
        r.listino = q.value(11).toString().trimmed();
        r.valuta = q.value(12).toString().trimmed();
        righe.push_back(std::move(r));
    }
    q.finish();
    if (migliore > 15)
        return false;

    // The quantity brackets of the deciding level, in ascending order: each covers from just
    // above the previous bound up to its own.
    double minimo = 0;
    for (const auto &r : righe) {
        if (r.livello != migliore)
            continue;
        if (minimo <= quantita && quantita <= r.quantita) {
            esito = r.valori;
            if (!r.listino.isEmpty())
                esito.prezzo = Valuta::daDouble(GetPrezzoListino(db, codice, r.listino)) + esito.prezzo;
            if (!r.valuta.isEmpty()) {
                double cambio = GetCambioValuta(db, r.valuta);
                esito.prezzo = DividiImportoPerCambio(esito.prezzo, cambio);
            }
            return true;
        }
        minimo = r.quantita + 0.0000001;
    }
    return false;
}
