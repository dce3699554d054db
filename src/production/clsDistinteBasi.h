#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The bills of materials engine: cycle checks of the editors (explosion and valuation follow).
class clsDistinteBasi
{
public:
    // Where `componente`'s own bill leads back to `distinta` through the stored bills, at any
    // depth: the path "A > B > C > A" (the bill first and last; "A > A" when the component is the
    // bill itself), empty when it does not. nullopt: the bills could not be read (the error is on
    // the database). Rows of every unload kind count: an override opens them all.
    [[nodiscard]] static std::optional<QString> PercorsoCiclo(DatabaseAzienda &db,
                                                              const QString &distinta,
                                                              const QString &componente);
    // The same for the components of a whole bill at its save: the first cycle in their order.
    [[nodiscard]] static std::optional<QString> PercorsoCiclo(DatabaseAzienda &db,
                                                              const QString &distinta,
                                                              const QStringList &componenti);
    // Holds the bills until the caller's transaction ends, so that two workstations cannot close
    // a cycle between them (SQLite's write transaction already excludes other writers). False
    // outside a transaction or on failure.
    [[nodiscard]] static bool BloccaDistinte(DatabaseAzienda &db);
    // The refusal shown for a cycle, its path included.
    static QString MessaggioCiclo(const QString &percorso);
};
