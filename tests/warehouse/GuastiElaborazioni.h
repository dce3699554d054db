#pragma once

#include "core/db/ControlloIstruzioni.h"
#include "support/Righe.h"

#include <QStringList>

#include <functional>
#include <string>

#include <gtest/gtest.h>

// Makes the n-th statement from now fail: `contate` counts the statements, `fallita` keeps the
// text of the one that failed.
inline void GuastaIstruzione(int n, int &contate, QString &fallita)
{
    contate = 0;
    ImpostaGuastoDiProva([n, &contate, &fallita](const QString &sql) {
        if (++contate != n)
            return false;
        fallita = sql;
        return true;
    });
}

// Runs `passo` with its first, second, ... statement failing until a run goes through: every
// run that met its failure must answer false and leave `tabelle` as they were.
inline void OgniIstruzioneGuasta(DatabaseAzienda &db,
                                 const QStringList &tabelle,
                                 const std::function<bool()> &passo,
                                 const std::string &nome)
{
    bool riuscito = false;
    for (int n = 1; n < 5000 && !riuscito; ++n) {
        const QStringList prima = fotografiaTabelle(db, tabelle);
        int contate = 0;
        QString fallita;
        GuastaIstruzione(n, contate, fallita);
        riuscito = passo();
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << nome << ": statement " << n << ": " << fallita.toStdString();
            ASSERT_EQ(fotografiaTabelle(db, tabelle), prima) << nome << ": statement " << n;
        }
    }
    EXPECT_TRUE(riuscito) << nome;
}
