#pragma once

#include "controls/AnagraficaBase.h"
#include "production/clsODP.h"

// The order window's engine: the order store seen as a master archive keyed by the order number
// (navigation by number, load stamping the header, delete through the store).
class clsODPArchivio : public AnagraficaBase
{
public:
    explicit clsODPArchivio(DatabaseAzienda &db);

    clsODP &store() { return m_store; }
    // The order last loaded, and whether it was stored when loaded.
    const OrdineProduzione &ordine() const { return m_ordine; }
    bool caricato() const { return m_caricato; }
    // After a save or a pay-in: stored under that number, with the marks as now stored.
    void segnaCaricato(qint32 numero, const QVariantMap &marche)
    {
        m_caricato = true;
        m_ordine.testata.numero = numero;
        m_ordine.testata.marcheLette = marche;
    }

    std::optional<QVariantMap> carica(const QString &chiave,
                                      std::optional<qint32> tokenFinestra = std::nullopt) override;
    bool esiste(const QString &chiave) override;
    [[nodiscard]] bool elimina(const QString &chiave) override;
    std::optional<QString> precedente(const QString &chiave) override;
    std::optional<QString> successivo(const QString &chiave) override;
    std::optional<QString> primo() override;
    std::optional<QString> ultimo() override;

private:
    static std::optional<qint32> numero(const QString &chiave);
    static std::optional<QString> testo(std::optional<qint32> n);

    clsODP m_store;
    OrdineProduzione m_ordine;
    bool m_caricato = false;
    std::optional<qint32> m_token;
};
