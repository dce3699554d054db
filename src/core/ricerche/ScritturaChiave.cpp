#include "core/ricerche/ScritturaChiave.h"

#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RigaLetta.h"

namespace {

double comeNumero(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return RigaLetta::numeroDaTesto(v.toString());
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().toDouble();
    return v.toDouble();
}

} // namespace

QVariant ScritturaChiave::perColonna(const QString &tabella, const QString &colonna, const QVariant &v)
{
    const Tabella *t = Schema::programma().tabella(tabella);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    if (!c || v.isNull() || !v.isValid())
        return v;
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        if (v.userType() == qMetaTypeId<Valuta>())
            return v.value<Valuta>().testo(4);
        // An empty text is stored as the empty string, not as Null.
        return v.toString().isNull() ? QStringLiteral("") : v.toString();
    case TipoColonna::Byte:
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::SiNo:
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        return qlonglong(qRound64(comeNumero(v)));
    case TipoColonna::Singolo:
    case TipoColonna::Doppio:
        return comeNumero(v);
    case TipoColonna::Valuta:
        if (v.userType() == qMetaTypeId<Valuta>())
            return v;
        return QVariant::fromValue(Valuta::daDouble(comeNumero(v)));
    case TipoColonna::DataOra: {
        const QDateTime d = DialettoSql::dataDaDb(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return v;
    }
}

bool ScritturaChiave::scrivi(DatabaseAzienda &db,
                             const QString &tabella,
                             const QStringList &colonneChiave,
                             const QVariantList &chiave,
                             const QList<Campo> &campi,
                             qint32 hWnd)
{
    const DialettoSql &d = db.dialetto();
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;

    QStringList condizioni;
    for (const auto &k : colonneChiave)
        condizioni << d.id(k) + QStringLiteral(" = ?");
    const QString dove = condizioni.join(QStringLiteral(" AND "));

    Query cerca(db);
    if (!cerca.prepara(QStringLiteral("SELECT 1 FROM %1 WHERE %2%3").arg(d.id(tabella), dove, d.perAggiornamento())))
        return false;
    for (int i = 0; i < chiave.size(); ++i)
        cerca.aggiungi(perColonna(tabella, colonneChiave.at(i), chiave.at(i)));
    if (!cerca.esegui())
        return false;
    const bool esiste = cerca.next();
    cerca.qt().finish();

    QList<Campo> tutti;
    for (const auto &c : campi)
        if (!esiste || !c.soloInserimento)
            tutti << c;
    tutti << Campo{QStringLiteral("hWnd"), hWnd}
          << Campo{QStringLiteral("ClientName"), Sessione::corrente().IdPostazione};

    Query scrivi(db);
    if (esiste) {
        QStringList assegna;
        for (const auto &c : tutti)
            assegna << d.id(c.colonna) + QStringLiteral(" = ?");
        if (!scrivi.prepara(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(d.id(tabella), assegna.join(QStringLiteral(", ")), dove)))
            return false;
        for (const auto &c : tutti)
            scrivi.aggiungi(perColonna(tabella, c.colonna, c.valore));
        for (int i = 0; i < chiave.size(); ++i)
            scrivi.aggiungi(perColonna(tabella, colonneChiave.at(i), chiave.at(i)));
    } else {
        QStringList nomi, segni;
        for (const auto &c : tutti) {
            nomi << d.id(c.colonna);
            segni << QStringLiteral("?");
        }
        if (!scrivi.prepara(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(d.id(tabella), nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")))))
            return false;
        for (const auto &c : tutti)
            scrivi.aggiungi(perColonna(tabella, c.colonna, c.valore));
    }
    if (!scrivi.esegui())
        return false;
    return tr.commit();
}
