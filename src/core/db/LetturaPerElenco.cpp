#include "core/db/LetturaPerElenco.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"

#include <QStringList>

namespace {

constexpr qsizetype Blocco = 500;

QString conElenco(const QString &sql, qsizetype valori)
{
    return sql.arg(QStringList(valori, QStringLiteral("?")).join(QLatin1Char(',')));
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
        const RigaPerNome r(*q);
        while (q->passo())
            riga(r);
        const bool fallita = q->fallita();
        q->reset(); // no read left open on the connection
        if (fallita)
            return false;
    }
    return true;
}
