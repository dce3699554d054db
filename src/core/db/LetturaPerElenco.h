#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class DatabaseAzienda;
class Query;

// Runs a SELECT whose "%1" stands for an IN list over `elenco`, a few hundred values a statement
// (well inside either engine's limit of bound values), the values of `prima` bound before each
// list; `riga` sees every row read. False at the first failed statement (rows already seen stay
// seen). An empty list runs nothing.
[[nodiscard]] bool LeggiPerElenco(DatabaseAzienda &db,
                                  const QString &sql,
                                  const QVariantList &prima,
                                  const QVariantList &elenco,
                                  const std::function<void(Query &)> &riga);
