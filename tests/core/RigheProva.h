#pragma once

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

// Test rows for the lookup suites: a row written column by column with bound values.
inline void inserisciRiga(DatabaseAzienda &db,
                          const QString &tabella,
                          std::initializer_list<std::pair<QString, QVariant>> valori)
{
    QStringList nomi, segni;
    QVariantList v;
    for (const auto &[c, x] : valori) {
        nomi << db.dialetto().id(c);
        segni << QStringLiteral("?");
        v << x;
    }
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(db.dialetto().id(tabella), nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                 v))
        << tabella.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
}

// One case of a lookup family: what the call gives, against the value worked out by hand.
struct CasoRicerca
{
    const char *nome;
    std::function<QVariant(DatabaseAzienda &)> chiamata;
    QVariant atteso;
};

inline void verificaCasi(DatabaseAzienda &db, std::initializer_list<CasoRicerca> casi)
{
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        db.azzeraErrore();
        const QVariant r = c.chiamata(db);
        EXPECT_EQ(r, c.atteso) << c.nome << ": got \"" << r.toString().toStdString() << "\" (" << r.typeName()
                               << "), expected \"" << c.atteso.toString().toStdString() << "\" (" << c.atteso.typeName()
                               << ")";
        EXPECT_FALSE(db.ultimoErrore().presente()) << c.nome << ": " << db.ultimoErrore().descrizione.toStdString();
    }
}
