/*
 * Runs a table of lookup calls against one database and checks that each gives its expected value
 * and leaves no error behind.
 */
#pragma once

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "support/Righe.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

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
        // Clears what an earlier case may have left, so that the error check below speaks of this
        // call.
        db.azzeraErrore();
        const QVariant r = c.chiamata(db);
        // Both type names are printed, as two variants can look alike as text and still differ.
        EXPECT_EQ(r, c.atteso) << c.nome << ": got \"" << r.toString().toStdString() << "\" (" << r.typeName()
                               << "), expected \"" << c.atteso.toString().toStdString() << "\" (" << c.atteso.typeName()
                               << ")";
        EXPECT_FALSE(db.ultimoErrore().presente()) << c.nome << ": " << db.ultimoErrore().descrizione.toStdString();
    }
}
