#pragma once

#include "controls/AnagraficaBase.h"
#include "core/ricerche/ScritturaMarcata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// A record of several rows under one code (a work centre, a work-cycle sheet, a bill of
// materials), numbered from `primaRiga` with the record's own values on that row. Loading
// stamps every row for the window and remembers their stamps; saving and deleting go through
// the stamped writer, which compares the stamps of all the rows, then deletes and rewrites
// them in one transaction (on a server only the rows that changed): a refusal or a failure
// leaves the stored rows as they were.
class ArchivioRighe : public AnagraficaBase
{
public:
    ArchivioRighe(DatabaseAzienda &db, QString tabella, QString colonnaChiave, QString colonnaRiga, int primaRiga);

    const QString &colonnaRiga() const { return m_colonnaRiga; }
    int primaRiga() const { return m_primaRiga; }

    // The first row as a map (nullopt: no record, or an error: see errore()); every row, up to
    // the first gap in the numbering, in righeLette().
    std::optional<QVariantMap> carica(const QString &chiave,
                                      std::optional<qint32> tokenFinestra = std::nullopt) override;
    bool esiste(const QString &chiave) override;
    // Every row of the record, stamps checked first; asked when another window changed it.
    [[nodiscard]] bool elimina(const QString &chiave) override;
    const QList<QVariantMap> &righeLette() const { return m_righe; }

    // Replaces the rows of the record by `righe` (the row numbers are added, from primaRiga).
    // `prima` runs in the transaction before the old rows go; false undoes everything and
    // the save ends Errore with nothing told (the caller tells why). `blocco`: a statement run
    // just before it, with the held read of the rows (a lock `prima` needs; none when empty).
    // `lettura` and `leggi`: a read `prima` needs, sent after `blocco` (ScritturaMarcata::leggiInsieme).
    [[nodiscard]] Esito salvaRighe(const QString &chiave,
                                   const QList<QList<ScritturaMarcata::Campo>> &righe,
                                   qint32 tokenFinestra,
                                   std::function<bool()> prima = {},
                                   const std::pair<QString, QVariantList> &blocco = {},
                                   const std::pair<QString, QVariantList> &lettura = {},
                                   ScritturaMarcata::LeggiInsieme leggi = {});

protected:
    // A date field's value as stored: Null when it holds no date.
    static QVariant dataONull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

    QString m_colonnaRiga;
    int m_primaRiga = 0;

private:
    QString chiaveNormale(const QString &chiave) const { return chiave.trimmed(); }

    QList<QVariantMap> m_righe;
    MarcheRighe m_marche;
    QString m_lettoCodice;
    qint32 m_token = 0;
};
