/*
 * Puts the order store behind a record interface keyed by text: a key becomes a number on the way
 * in, a found number becomes text on the way out. A load keeps the whole order, the window's token
 * and a loaded flag in the object, and returns just two header fields. A later delete hands the
 * store the token of the last load.
 */
#include "production/clsODPArchivio.h"

#include <limits>

clsODPArchivio::clsODPArchivio(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("ODP Testate"), QStringLiteral("Numero ODP"))
    , m_store(db)
{}

std::optional<qint32> clsODPArchivio::numero(const QString &chiave)
{
    bool ok = false;
    const qint64 n = chiave.trimmed().toLongLong(&ok);
    // Parsed as 64 bits so that 2147483648 is refused here instead of turning negative in the
    // cast.
    if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

std::optional<QString> clsODPArchivio::testo(std::optional<qint32> n)
{
    if (!n)
        return std::nullopt;
    return QString::number(*n);
}

std::optional<QVariantMap> clsODPArchivio::carica(const QString &chiave, std::optional<qint32> tokenFinestra)
{
    segnaErrore(false);
    m_token = tokenFinestra;
    m_caricato = false;
    m_ordine = OrdineProduzione{};
    const auto n = numero(chiave);
    if (!n)
        return std::nullopt;
    // Set before the read, so an order not found leaves a blank one already carrying the requested
    // number.
    m_ordine.testata.numero = *n;
    const auto o = m_store.Carica(*n, tokenFinestra);
    if (!o) {
        segnaErrore(m_store.errore());
        return std::nullopt;
    }
    m_ordine = *o;
    m_caricato = true;
    const TestataODP &t = o->testata;
    return QVariantMap{{QStringLiteral("Numero ODP"), t.numero}, {QStringLiteral("Codice padre"), t.codicePadre}};
}

bool clsODPArchivio::esiste(const QString &chiave)
{
    const auto n = numero(chiave);
    return n && m_store.ExistNumeroODP(*n);
}

bool clsODPArchivio::elimina(const QString &chiave)
{
    segnaEliminazioneRifiutata(false);
    const auto n = numero(chiave);
    if (!n)
        return false;
    switch (m_store.Elimina(*n, m_token)) {
    case clsODP::Esito::Salvato:
        m_caricato = false;
        return true;
    case clsODP::Esito::Rinunciato:
        segnaEliminazioneRifiutata();
        return false;
    case clsODP::Esito::Errore:
        return false;
    }
    return false;
}

std::optional<QString> clsODPArchivio::precedente(const QString &chiave)
{
    const auto n = numero(chiave);
    // An unreadable key becomes 0, because nullopt would make the store return the lowest order.
    return testo(m_store.RecordPrecedente(n ? n : std::optional<qint32>(0)));
}

std::optional<QString> clsODPArchivio::successivo(const QString &chiave)
{
    // Here 0 leads to the first positive number; nullopt would jump to the highest.
    return testo(m_store.RecordSuccessivo(numero(chiave).value_or(0)));
}

std::optional<QString> clsODPArchivio::primo()
{
    return testo(m_store.RecordPrecedente(std::nullopt));
}

std::optional<QString> clsODPArchivio::ultimo()
{
    return testo(m_store.RecordSuccessivo(std::nullopt));
}
