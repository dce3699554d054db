#pragma once

#include "controls/StampaQt.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QDate>

#include <initializer_list>
#include <utility>

// A row written column by column with bound values: the key column first.
inline void inserisci(DatabaseAzienda &db,
                      const QString &tabella,
                      const QString &chiave,
                      const QVariant &valore,
                      std::initializer_list<std::pair<QString, QVariant>> altri = {})
{
    QStringList nomi{db.dialetto().id(chiave)};
    QStringList segni{QStringLiteral("?")};
    QVariantList v{valore};
    for (const auto &[c, x] : altri) {
        nomi << db.dialetto().id(c);
        segni << QStringLiteral("?");
        v << x;
    }
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(db.dialetto().id(tabella), nomi.join(QLatin1Char(',')), segni.join(QLatin1Char(','))),
                         v))
        << tabella.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
}

// The first column of the first row; an invalid QVariant when none.
inline QVariant leggiUno(DatabaseAzienda &db, const QString &sql, const QVariantList &valori = {})
{
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next())
        return {};
    return q.valore(0);
}
