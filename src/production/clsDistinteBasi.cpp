#include "production/clsDistinteBasi.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "production/MemoriaDistinte.h"

namespace {

constexpr qint64 BloccoDistinte = 0x44494241; // "DIBA"

} // namespace

std::optional<QString> clsDistinteBasi::PercorsoCiclo(DatabaseAzienda &db,
                                                      const QString &distinta,
                                                      const QString &componente)
{
    return PercorsoCiclo(db, distinta, QStringList{componente});
}

std::optional<QString> clsDistinteBasi::PercorsoCiclo(DatabaseAzienda &db,
                                                      const QString &distinta,
                                                      const QStringList &componenti)
{
    MemoriaDistinte memoria(db);
    return CercaCiclo(memoria, distinta, componenti);
}

bool clsDistinteBasi::BloccaDistinte(DatabaseAzienda &db)
{
    if (db.livelloTransazione() == 0)
        return false;
    const QString blocco = db.dialetto().bloccoTransazione();
    if (blocco.isEmpty())
        return true;
    Query q(db);
    return q.esegui(blocco, {BloccoDistinte});
}

QString clsDistinteBasi::MessaggioCiclo(const QString &percorso)
{
    return QStringLiteral("Impossibile inserire il componente: la sua distinta contiene la distinta stessa (%1).")
        .arg(percorso);
}
