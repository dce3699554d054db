#pragma once

#include "controls/AnagraficaBase.h"
#include "controls/CampiRichiesti.h"

#include <QString>

// The merchandise groups and subgroups [Gruppi Merceologici], one table: a group's own row has
// the subgroup " ". The engine works on the row of the subgroup chosen last (the group's
// row when none).
class GruppiMerceologici : public AnagraficaBase
{
public:
    // The fields a record is not saved without (the key as the window formats it).
    static QList<CampoRichiesto> richiesti();
    explicit GruppiMerceologici(DatabaseAzienda &db);

    static QString formattaCodice(const QString &testo) { return testo.trimmed().toUpper(); }
    // The subgroup the next load, save or delete is about; empty for the group itself.
    void impostaSottogruppo(const QString &sottogruppo);
    QString sottogruppo() const { return m_sottogruppo; }

    std::optional<QVariantMap> carica(const QString &gruppo,
                                      std::optional<qint32> tokenFinestra = std::nullopt) override;
    [[nodiscard]] Esito salvaRiga(const QString &gruppo,
                                  const QString &descrizione,
                                  const QString &nota1,
                                  const QString &nota2,
                                  qint32 tokenFinestra);
    [[nodiscard]] bool elimina(const QString &gruppo) override;
    bool haSottogruppi(const QString &gruppo);

private:
    QString m_sottogruppo = QStringLiteral(" ");
};
