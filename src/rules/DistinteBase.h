#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

class DatabaseAzienda;

// Edits of the bills of materials: each in one transaction, false (nothing changed, no
// message) on any failure.
[[nodiscard]] bool CancellaDistinta(DatabaseAzienda &db, const QString &distinta);
// Copies every row (row numbers, header values, dates) under a new code, stamped for the window
// `tokenFinestra` of this workstation. Under the hold on the bills, in the copy's transaction:
// a new code that has rows by then fails, and so does a copy whose components lead back to the
// new code (a cycle): `ciclo` then gets its path "NEW > A > ... > NEW", nothing is written.
[[nodiscard]] bool DuplicaDistinta(
    DatabaseAzienda &db, const QString &origine, const QString &nuova, qint32 tokenFinestra, QString *ciclo = nullptr);
// The refusal of a copy that would close a cycle, its path included.
QString MessaggioCicloCopia(const QString &percorso);
// Deletes one row and closes the gap in the numbering; deleting row 1 moves the bill's header
// values onto the new row 1.
[[nodiscard]] bool CancellaRigaDistinta(DatabaseAzienda &db, const QString &distinta, int riga);
// Replaces a component in the bills of a code range (either end may be empty) whose produced
// item is of the group and subgroup given (when given), leaving out, unless asked, bills of
// obsolete items and bills whose code is no item. Refused, nothing changed, when the new
// component is one of those bills or reaches one through its own bills (a cycle): then
// `distintaInCiclo` gets that bill.
[[nodiscard]] bool SostituisciComponenteDistinte(DatabaseAzienda &db,
                                                 const QString &vecchio,
                                                 const QString &nuovo,
                                                 const QString &primaDistinta,
                                                 const QString &ultimaDistinta,
                                                 const QString &gruppo,
                                                 const QString &sottogruppo,
                                                 bool ancheObsoleti,
                                                 QString *distintaInCiclo = nullptr);
// Inside a transaction: holds the bills until it ends, so that two workstations cannot close a
// cycle between them (SQLite's write transaction already excludes other writers). False
// outside a transaction or on failure.
[[nodiscard]] bool BloccaDistinteBasi(DatabaseAzienda &db);
// BloccaDistinteBasi()'s statement and its values, for a caller that queues it with others;
// empty where the engine takes no such lock.
std::pair<QString, QVariantList> IstruzioneBloccoDistinteBasi(DatabaseAzienda &db);

bool EsisteDistinta(DatabaseAzienda &db, const QString &distinta);
int GetUltimoNumeroRigaDistinta(DatabaseAzienda &db, const QString &distinta); // 0 for none
QString GetSchedaLavorazioneDistinta(DatabaseAzienda &db, const QString &distinta);
QString GetDescrizioneDistinta(DatabaseAzienda &db, const QString &distinta);

bool EsisteCentroLavoro(DatabaseAzienda &db, const QString &centro);
bool EsisteLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &idLavorazione);
QString GetDescrizioneCentroLavoro(DatabaseAzienda &db, const QString &centro, int numeroLavorazione);
QString GetUnitaMisuraCentroLavoro(DatabaseAzienda &db, const QString &centro, int numeroLavorazione);
// The processing cost as display text with the company's amount decimals.
QString GetCostoLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &idLavorazione);
QString GetTipoLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &idLavorazione);

// A work card's cost: the sum over its phases of quantity x the centre's processing cost, plus
// the card's fixed cost (from its first phase).
double GetCostoSchedaLavorazione(DatabaseAzienda &db, const QString &scheda);
// The same for many cards, a few statements for hundreds: by card code as given (a card without
// phases costs 0); nullopt on a database error.
std::optional<QHash<QString, double>> GetCostiSchedeLavorazione(DatabaseAzienda &db, const QStringList &schede);
double GetCostiSchedaLavorazione(DatabaseAzienda &db, const QString &scheda, double &fisso, double &variabile);
