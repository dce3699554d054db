#pragma once

#include "production/ArchivioRighe.h"

#include <QDate>
#include <QList>
#include <QString>

// The work-cycle sheets [Schede di Lavorazione]: one row per phase, numbered from 0, the
// sheet's own values on row 0 only.
class SchedeLavorazione : public ArchivioRighe
{
public:
    struct Fase
    {
        QString centro;
        QString descrizioneCentro; // shown from the centre, never stored with the phase
        QString unita;
        QString idLavorazione;
        QString descrizioneLavorazione;
        double costo = 0;
        double quantita = 0;
    };
    struct Scheda
    {
        QString descrizione;
        QString descrizioneAggiuntiva;
        QDate creazione, inizio, fine;
        double costoFisso = 0;
        double lottoEconomico = 0;
        QList<Fase> fasi;
    };

    explicit SchedeLavorazione(DatabaseAzienda &db);

    // The phases of the sheet last loaded, each with its operation from the work centres (a
    // phase whose operation is gone keeps its codes, with empty descriptions and cost 0).
    QList<Fase> fasiLette();
    [[nodiscard]] Esito salvaScheda(const QString &codice, const Scheda &scheda, qint32 tokenFinestra);

    // The description of a sheet (row 0), nullopt when there is none.
    static std::optional<QString> descrizione(DatabaseAzienda &db, const QString &codice);
};
