#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Test rows written and counted through a test's own connection, every value bound.

// One row: columns and values in the same order. A failed insert fails the test (with the
// engine's message) and returns false.
bool inserisciRiga(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne, const QVariantList &valori);
// The same, column by column: inserisciRiga(db, "Depositi", {{"Codice Deposito", "01"}, ...}).
bool inserisciRiga(DatabaseAzienda &db, const QString &tabella, const QList<std::pair<QString, QVariant>> &valori);

// Rows of a table, all or those matching a condition with its bound values; -1 on an error.
int contaRighe(DatabaseAzienda &db, const QString &tabella, const QString &dove = {}, const QVariantList &valori = {});

// The rows a statement reads, each as the trimmed texts of `colonne` joined by "/"; a failed
// statement gives one line "<errore> " and the engine's message.
QStringList righeLette(DatabaseAzienda &db, const QString &sql, const QVariantList &valori, const QStringList &colonne);

// The value of `colonna` in the row of `tabella` whose `colonnaChiave` is `chiave`; `seManca`
// when no row has that key. A failed read fails the test (a misspelt column is no empty value).
QVariant valoreDi(DatabaseAzienda &db,
                  const QString &tabella,
                  const QString &colonna,
                  const QString &colonnaChiave,
                  const QVariant &chiave,
                  const QVariant &seManca = {});

// Every row of the tables, each "<table>:" and its values joined by "|", sorted: equal before
// and after a failed procedure when it changed nothing.
QStringList fotografiaTabelle(DatabaseAzienda &db, const QStringList &tabelle);
