#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>

#include <functional>

class DatabaseAzienda;

// The commission statement: the ledger rows of a range of agents and due dates copied into this
// workstation's work tables with each agent's totals, VAT, withholding, Enasarco and net. The
// definitive run also marks every row it takes as printed and adds its amounts to the agent's
// accrued totals, all in the one transaction that fills the work tables: a failure leaves the
// ledger, the agents and the work tables as they were.
class StampaProvvigioni
{
public:
    enum class Tipo { Prova, Definitiva, Ristampa };         // "N", "A", "R"
    enum class Maturazione { Tutte, Maturate, NonMaturate }; // "T", "M", "N"

    struct Selezione
    {
        QDate daScadenza, aScadenza;   // an invalid date: no bound
        QDate daDocumento, aDocumento; // ignored by the definitive run
        QString daAgente, aAgente;     // six digits or empty
        Maturazione maturazione = Maturazione::Tutte;
        Tipo tipo = Tipo::Prova;
    };

    // The company switches: commission handling and the Enasarco ceiling of one statement.
    struct Impostazioni
    {
        bool gestione = false;
        double massEnasarco = 0;
    };

    // The figures of one agent's statement, unrounded.
    struct Totali
    {
        double iva = 0, impRitenuta = 0, ritenuta = 0, enasarco = 0, netto = 0;
    };
    // P the commission, A the VAT rate, B the share subject to withholding, R the withholding
    // rate, E the Enasarco rate; a positive Enasarco amount is capped at the ceiling.
    static Totali calcola(double p, double a, double b, double r, double e, double massimale);

    explicit StampaProvvigioni(DatabaseAzienda &db);

    Impostazioni leggiImpostazioni();
    // Clears and refills this workstation's work rows. False on an error (told to the user), with
    // nothing changed. `avanzamento` gets each agent's code, then an empty text at the end.
    [[nodiscard]] bool elabora(const QString &postazione,
                               const Selezione &s,
                               double massimale,
                               const std::function<void(const QString &)> &avanzamento = {});
    // Rows and agents written by the last run.
    int righe() const { return m_righe; }
    int agenti() const { return m_agenti; }

    // The print's record source, with one "?" for the workstation.
    static QString sqlStampa();

    // The whole statement: the destination first (cancelled: nothing is done), then the work
    // tables (and, in the definitive run, the settlement), then the print through the plain or
    // the complete layout. False when cancelled or failed.
    [[nodiscard]] bool stampa(const QString &postazione,
                              const Selezione &s,
                              double massimale,
                              bool completa,
                              QObject *finestra,
                              const std::function<void(const QString &)> &avanzamento = {});

private:
    DatabaseAzienda &m_db;
    int m_righe = 0;
    int m_agenti = 0;
};
