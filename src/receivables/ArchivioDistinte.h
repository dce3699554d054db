#pragma once

#include "controls/AnagraficaBase.h"
#include "receivables/clsDistinteEffetti.h"

// The bank-list window's engine: the header [Distinte] read and stepped through by number as
// the master windows do, the rest kept by the bank-list store.
class ArchivioDistinte : public AnagraficaBase
{
public:
    explicit ArchivioDistinte(DatabaseAzienda &db);

    clsDistinteEffetti &store() { return m_store; }
    // The and the accounting's marks of the list the window loaded (then saved).
    const QVariantMap &marcheLette() const { return m_marche; }
    void impostaMarche(const QVariantMap &marche) { m_marche = marche; }

    std::optional<QVariantMap> carica(const QString &chiave,
                                      std::optional<qint32> tokenFinestra = std::nullopt) override;
    bool esiste(const QString &chiave) override;
    bool elimina(const QString &chiave) override;
    std::optional<QString> precedente(const QString &chiave) override;
    std::optional<QString> successivo(const QString &chiave) override;
    std::optional<QString> primo() override;
    std::optional<QString> ultimo() override;

private:
    static std::optional<QString> testo(std::optional<qint32> n);

    clsDistinteEffetti m_store;
    QVariantMap m_marche;
};
