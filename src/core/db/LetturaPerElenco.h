#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class DatabaseAzienda;
class Query;
class RigaPerNome;
class RigaPostgresPerNome;

// Runs a SELECT whose "%1" stands for an IN list over `elenco`, a few hundred values a statement
// (well inside either engine's limit of bound values), the values of `prima` bound before each
// list; `riga` sees every row read. False at the first failed statement (rows already seen stay
// seen). An empty list runs nothing.
[[nodiscard]] bool LeggiPerElenco(DatabaseAzienda &db,
                                  const QString &sql,
                                  const QVariantList &prima,
                                  const QVariantList &elenco,
                                  const std::function<void(Query &)> &riga);

// The same straight on the embedded engine (IstruzioneNativa::disponibile), for reads of many
// columns where Qt's driver costs more than the read: `riga` sees every row by column name, read
// as Query reads it.
[[nodiscard]] bool LeggiPerElencoNativo(DatabaseAzienda &db,
                                        const QString &sql,
                                        const QVariantList &prima,
                                        const QVariantList &elenco,
                                        const std::function<void(const RigaPerNome &)> &riga);

// The same through libpq on a server (IstruzionePostgres::disponibile): `riga` sees every row by
// column name, read as Query reads it. Nothing else may run on the connection inside `riga`.
[[nodiscard]] bool LeggiPerElencoPostgres(DatabaseAzienda &db,
                                          const QString &sql,
                                          const QVariantList &prima,
                                          const QVariantList &elenco,
                                          const std::function<void(const RigaPostgresPerNome &)> &riga);
