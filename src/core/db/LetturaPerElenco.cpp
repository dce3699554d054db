#include "core/db/LetturaPerElenco.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"

#include <QStringList>

#include <memory>
#include <unordered_map>

namespace {

constexpr qsizetype Blocco = 500;

QString conElenco(const QString &sql, qsizetype valori)
{
    return sql.arg(QStringList(valori, QStringLiteral("?")).join(QLatin1Char(',')));
}

// The column names of a kept statement found once and kept beside it while it lives: a batch runs
// the same read again and again (every deferred invoice its DDT headers), and finding two names
// a column each time cost more than reading the rows.
std::shared_ptr<const RigaPerNome> nomiDi(const std::shared_ptr<IstruzioneNativa> &q)
{
    struct Voce
    {
        std::weak_ptr<IstruzioneNativa> istruzione; // expired once the statement goes
        std::shared_ptr<const RigaPerNome> nomi;    // held by the reader too while it reads
        int colonne = 0;
    };
    thread_local std::unordered_map<const IstruzioneNativa *, Voce> voci;
    const auto it = voci.find(q.get());
    if (it != voci.end() && it->second.istruzione.lock() == q
        && it->second.nomi->istruzione().colonne() == it->second.colonne)
        return it->second.nomi;
    if (voci.size() >= 64)
        std::erase_if(voci, [](const auto &v) { return v.second.istruzione.expired(); });
    if (voci.size() >= 64)
        voci.clear();
    Voce &v = voci[q.get()];
    v.istruzione = q;
    v.nomi = std::make_shared<const RigaPerNome>(*q);
    v.colonne = q->colonne();
    return v.nomi;
}

} // namespace

bool LeggiPerElenco(DatabaseAzienda &db,
                    const QString &sql,
                    const QVariantList &prima,
                    const QVariantList &elenco,
                    const std::function<void(Query &)> &riga)
{
    for (qsizetype i = 0; i < elenco.size(); i += Blocco) {
        const QVariantList parte = elenco.mid(i, Blocco);
        Query q(db);
        if (!q.esegui(conElenco(sql, parte.size()), prima + parte))
            return false;
        while (q.next())
            riga(q);
    }
    return true;
}

bool LeggiPerElencoNativo(DatabaseAzienda &db,
                          const QString &sql,
                          const QVariantList &prima,
                          const QVariantList &elenco,
                          const std::function<void(const RigaPerNome &)> &riga)
{
    for (qsizetype i = 0; i < elenco.size(); i += Blocco) {
        const QVariantList valori = prima + elenco.mid(i, Blocco);
        const QString testo = conElenco(sql, valori.size() - prima.size());
        // Kept with the connection: a batch asks the same number of values again and again.
        const std::shared_ptr<IstruzioneNativa> q = GuastoDiProvaNativo(db, testo)
                                                        ? nullptr
                                                        : IstruzioneNativaConservata(db, testo);
        if (!q)
            return false;
        for (int k = 0; k < valori.size(); ++k)
            q->bindValore(k, valori.at(k));
        const std::shared_ptr<const RigaPerNome> r = nomiDi(q);
        while (q->passo())
            riga(*r);
        const bool fallita = q->fallita();
        q->reset(); // no read left open on the connection
        if (fallita)
            return false;
    }
    return true;
}

bool LeggiPerElencoPostgres(DatabaseAzienda &db,
                            const QString &sql,
                            const QVariantList &prima,
                            const QVariantList &elenco,
                            const std::function<void(const RigaPostgresPerNome &)> &riga)
{
    IstruzionePostgres q(db);
    // The caller keeps the rows it is given: each block's in one result, not a result a row.
    q.intera();
    for (qsizetype i = 0; i < elenco.size(); i += Blocco) {
        const QVariantList valori = prima + elenco.mid(i, Blocco);
        const QString testo = conElenco(sql, valori.size() - prima.size());
        if (GuastoDiProvaNativo(db, testo) || !q.prepara(testo))
            return false;
        for (int k = 0; k < valori.size(); ++k)
            q.bindValore(k, valori.at(k));
        const RigaPostgresPerNome r(q);
        while (q.passo())
            riga(r);
        const bool fallita = q.fallita();
        q.reset(); // no read left open on the connection
        if (fallita)
            return false;
    }
    return true;
}
