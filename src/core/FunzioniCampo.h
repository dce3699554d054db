#pragma once

#include "core/db/Schema.h"

#include <QString>
#include <QVariant>

#include <optional>

class Query;

// A column of the current row: its value and its declared type.
struct Campo
{
    QVariant valore;
    TipoColonna tipo = TipoColonna::Testo;
};

// The column of a row read by q, typed as the table declares it (the value's own type when
// the table or column is not declared).
Campo CampoDi(const Query &q, const QString &tabella, const QString &colonna);

// The override when given and not blank; else the default when the column is Null; else the
// value as display text by its type (grouped digits, decimal comma, dd/MM/yyyy).
// decimali is used for currency columns (without it the company's amount decimals).
QString TestoCampo(const Campo &c,
                   const QString &predefinito,
                   const QVariant &forzato = {},
                   std::optional<int> decimali = std::nullopt);
// As TestoCampo, the value as stored (a text is not trimmed).
QVariant ValoreCampo(const Campo &c, const QVariant &predefinito, const QVariant &forzato = {});
// As ValoreCampo, a date column as text dd/MM/yy.
QVariant ValoreCampoDataBreve(const Campo &c, const QVariant &predefinito, const QVariant &forzato = {});

// Condition fragments of a WHERE clause, each beginning with a blank. Values are never pasted
// into the text: a fragment that needs the value carries a "?" and the value is appended to
// *valori in order, to be bound by the caller. The column is written as given ("\"Serie\"").
QString CriterioSQLNumero(const QVariant &valore, const QString &colonna, QVariantList *valori);
QString CriterioSQLTesto(const QString &valore, const QString &colonna, QVariantList *valori);
QString CriterioSQLData(const QVariant &valore, const QString &colonna, QVariantList *valori);

// Text helpers kept for texts that leave the program (exports, messages): never for SQL.
QString RaddoppiaApici(const QString &testo);
QString QuotaStringaSQL(const QString &testo);

// Null for the empty date mask "__/__/____", else the text as typed.
QVariant DataControlloONull(const QString &testoCampoData);

// A date from a value: a date, or a text read day first (dd/MM/yyyy, dd/MM/yy); invalid
// otherwise.
QDate DataDaValore(const QVariant &v);
