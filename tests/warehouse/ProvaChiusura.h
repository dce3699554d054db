/*
 * Sets up reasons and deposits on top of the base warehouse fixture, then gives tests short calls
 * to add movements, set the fiscal year and read rows back. Movements are saved through
 * SalvaMovimentoMagazzino rather than inserted directly, so the tests start from what the rules
 * code writes.
 */
#pragma once

#include "../rules/ProvaMagazzino.h"

#include "rules/ScritturaMovimenti.h"
#include "support/Righe.h"

// A small ledger for the period-end engines: deposits 000001 (own goods) and 000003 (others'
// goods), a load reason 001, an unload 002 and an opening reason 099.
class ProvaChiusura : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        // A skip or fatal failure in the base SetUp returns only from there; without this check
        // the inserts would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("001"),
                {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
                 {QStringLiteral("Valore Carichi"), QStringLiteral("+")}});
        causale(QStringLiteral("002"), {{QStringLiteral("Qta Scarichi"), QStringLiteral("+")}});
        causale(QStringLiteral("099"),
                {{QStringLiteral("Qta Giacenza Iniziale"), QStringLiteral("+")},
                 {QStringLiteral("Valore Giacenza Iniziale"), QStringLiteral("+")}});
        // Emptied first, so that these three deposits are the only ones; 000002 also holds own
        // goods.
        esegui(QStringLiteral("DELETE FROM \"Depositi\""));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") VALUES "
                              "('000001', 'SEDE', 1), ('000002', 'NEGOZIO', 1), ('000003', 'CONTO DEPOSITO', 0)"));
    }
    void movimento(const QString &c,
                   const QString &a,
                   double q,
                   double v,
                   const QDate &d,
                   const QString &dep = QStringLiteral("000001"),
                   const QString &lotto = {})
    {
        RigaMagazzino r = riga(c, a, q, v, d, dep);
        r.lotto = lotto;
        // A failed ASSERT leaves only this helper: the calling test is marked failed but runs on.
        ASSERT_TRUE(SalvaMovimentoMagazzino(db, std::nullopt, {r}).has_value());
    }
    // The company row with its fiscal-year start (a fresh company has none).
    void annoFiscale(const QDate &inizio)
    {
        // Replaces the row, so a test may call this again. A start of 1 July 2024 gives 2024 as
        // current year.
        esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""));
        esegui(QStringLiteral(
                   "INSERT INTO \"Tabella Azienda\" (\"Inizio anno fiscale\", \"Anno Corrente\") VALUES (?, ?)"),
               {inizio, inizio.year()});
    }
    // Rows as "text/text/..." of a statement.
    QStringList righe(const QString &sql, const QStringList &colonne, const QVariantList &valori = {})
    {
        return righeLette(db, sql, valori, colonne);
    }
};
