#pragma once

#include <QDate>
#include <QString>

class DatabaseAzienda;

// Replays of the stock ledger through the operators of the reasons, row after row in the order
// of registration date (a row without one first, on either engine), movement number and row
// number (the order decides the last cost).

// Rebuilds the live stock progressives from zero: every row of [Contabile Articoli] is dropped,
// every item's fiscal totals, last purchase date, last two costs and last month's loads zeroed
// (what each of its four suppliers was last paid is kept), and the whole ledger applied again.
// One transaction.
[[nodiscard]] bool RicostruisciProgressivi(DatabaseAzienda &db);

struct FiltroSelezioneArticoli
{
    QString articoloDa, articoloA;
    QString gruppo, sottogruppo;
    QString fornitore;
    QString depositoDa, depositoA;
};

// The items moved up to `data` in the deposit range and matching the filters, copied into the
// workstation's [Anagrafica Articoli Bak]; its [Contabile Articoli Bak] emptied.
[[nodiscard]] bool CaricaSelezioneArticoli(DatabaseAzienda &db,
                                           const QString &postazione,
                                           const FiltroSelezioneArticoli &filtro,
                                           const QDate &data);
// Replays the selected items' ledger rows up to `data` into the workstation's work copies.
[[nodiscard]] bool RicalcolaProgressiviAData(DatabaseAzienda &db,
                                             const QString &postazione,
                                             const QDate &data,
                                             const QString &depositoDa = {},
                                             const QString &depositoA = {});
// Both of the above at once, the recompute over the filter's deposits: on SQLite the ledger is
// read once for the selection and the replay. Called before anything is written in the
// transaction, where the read can be split over connections.
[[nodiscard]] bool SelezionaERicalcolaAData(DatabaseAzienda &db,
                                            const QString &postazione,
                                            const FiltroSelezioneArticoli &filtro,
                                            const QDate &data);
