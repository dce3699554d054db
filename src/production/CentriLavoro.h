#pragma once

#include "production/ArchivioRighe.h"

#include <QList>
#include <QString>

#include <optional>

// The work centres [Centri di Lavoro]: one row per operation, numbered from 0, the centre's
// description and unit repeated on every row.
class CentriLavoro : public ArchivioRighe
{
public:
    struct Lavorazione
    {
        QString id;
        QString descrizione;
        double costo = 0;
        double quantita = 0; // worked so far: kept as stored, 0 for a new operation
    };
    struct Centro
    {
        QString descrizione;
        QString unita;
        QList<Lavorazione> lavorazioni;
    };
    struct Operazione
    {
        QString descrizioneCentro;
        QString unita;
        QString tipo;
        double costo = 0;
    };

    explicit CentriLavoro(DatabaseAzienda &db);

    // The operations of the centre last loaded, in row order.
    QList<Lavorazione> lavorazioniLette() const;
    [[nodiscard]] Esito salvaCentro(const QString &codice, const Centro &centro, qint32 tokenFinestra);

    // Row 0 of a centre: its description and unit (nullopt: no such centre).
    static std::optional<Operazione> centro(DatabaseAzienda &db, const QString &codice);
    // One operation of a centre, by its id.
    static std::optional<Operazione> lavorazione(DatabaseAzienda &db, const QString &codice, const QString &id);
};
