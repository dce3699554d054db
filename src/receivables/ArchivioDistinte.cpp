#include "receivables/ArchivioDistinte.h"

namespace {

QVariant dataArchivioDistinta(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

ArchivioDistinte::ArchivioDistinte(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Distinte"), QStringLiteral("Numero Distinta"))
    , m_store(db)
{}

std::optional<QString> ArchivioDistinte::testo(std::optional<qint32> n)
{
    return n ? std::optional<QString>(QString::number(*n)) : std::nullopt;
}

std::optional<QVariantMap> ArchivioDistinte::carica(const QString &chiave, std::optional<qint32> tokenFinestra)
{
    const auto t = m_store.LocalizzaRecord(chiave.toInt(), tokenFinestra);
    if (tokenFinestra)
        m_marche = t ? t->marcheLette : QVariantMap();
    if (!t)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("Numero Distinta"), t->numero},
                       {QStringLiteral("Data Distinta"), dataArchivioDistinta(t->data)},
                       {QStringLiteral("Codice banca"), t->banca},
                       {QStringLiteral("Codice Agenzia"), t->agenzia},
                       {QStringLiteral("Tipo presentazione"), t->tipoPresentazione},
                       {QStringLiteral("ImportoLimiteRB"), t->limiteRB.perDb()},
                       {QStringLiteral("DataLimiteRB"), dataArchivioDistinta(t->dataRB)},
                       {QStringLiteral("ImportoLimiteTR"), t->limiteTR.perDb()},
                       {QStringLiteral("DataLimiteTR"), dataArchivioDistinta(t->dataTR)},
                       {QStringLiteral("ImportoLimiteAB"), t->limiteAB.perDb()},
                       {QStringLiteral("DataLimiteAB"), dataArchivioDistinta(t->dataAB)},
                       {QStringLiteral("ImportoDistinta"), t->importo.perDb()},
                       {QStringLiteral("Contabilizzata"), t->contabilizzata ? 1 : 0},
                       {QStringLiteral("EffettiEmessi"), t->effettiEmessi ? 1 : 0},
                       {QStringLiteral("NumeroRegistrazione"), t->numeroRegistrazione},
                       {QStringLiteral("DataRegistrazione"), dataArchivioDistinta(t->dataRegistrazione)},
                       {QStringLiteral("SottocontoBanca"), t->sottoconto}};
}

bool ArchivioDistinte::esiste(const QString &chiave)
{
    return m_store.ExistNumeroDistinta(chiave.toInt());
}

bool ArchivioDistinte::elimina(const QString &chiave)
{
    return m_store.elimina(chiave.toInt());
}

std::optional<QString> ArchivioDistinte::precedente(const QString &chiave)
{
    return testo(m_store.RecordPrecedente(chiave.toInt()));
}

std::optional<QString> ArchivioDistinte::successivo(const QString &chiave)
{
    return testo(m_store.RecordSuccessivo(chiave.toInt()));
}

std::optional<QString> ArchivioDistinte::primo()
{
    return testo(m_store.RecordPrecedente(std::nullopt));
}

std::optional<QString> ArchivioDistinte::ultimo()
{
    return testo(m_store.RecordSuccessivo(std::nullopt));
}
