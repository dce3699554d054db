#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QString>

#include <optional>

class DatabaseAzienda;
class QObject;

// What the order book by item lists: the kind of document, the fulfilment state and the ranges.
// Empty texts and invalid dates set no bound.
struct SelezioneOrdiniArticolo
{
    QString tipoDocumento = QStringLiteral("O"); // "O" orders, "I" commitments, "E" both
    QString statoEvasione = QStringLiteral("I"); // "E" fulfilled, "I" open, empty all
    QDate daDataOrdine, aDataOrdine, daDataEvasione, aDataEvasione;
    QString daCliFor, aCliFor, daRagSoc, aRagSoc;
    QString daArticolo, aArticolo, daDescrizione, aDescrizione;
    QString gruppo, desGruppo, sottogruppo, desSottogruppo;
    QString fornitore, ragFornitore, agente, ragAgente;
};

// The order book by item: the workstation's rows of [Elaborazione ordini per articolo], each
// with the availability that the stock on hand of its deposit, item and lot reaches once the
// open rows up to it are fulfilled, and the stock-level warning at that point.
class OrdiniPerArticolo
{
public:
    static inline const QString Tabella = QStringLiteral("Elaborazione ordini per articolo");
    static inline const QString SottoScortaMinima = QStringLiteral("SOTTO LA SCORTA MINIMA");
    static inline const QString SopraScortaMassima = QStringLiteral("SOPRA LA SCORTA MASSIMA");

    explicit OrdiniPerArticolo(DatabaseAzienda &db);

    // Clears and refills the workstation's rows in one transaction; false on a database error
    // (the rows stay as they were).
    [[nodiscard]] bool elabora(const QString &postazione, const SelezioneOrdiniArticolo &s);
    // The record source of the print: the workstation's rows in the order their availability
    // was followed, the deposit's description after "Deposito".
    static IstruzioneReport sorgenteStampa(const QString &postazione);
    static QString titolo(const QString &tipoDocumento);
    // An item's description; nullopt when the item is missing.
    static std::optional<QString> descrizioneArticolo(DatabaseAzienda &db, const QString &articolo);
    // The description of a merchandise group (empty subgroup) or subgroup; nullopt when missing.
    static std::optional<QString> descrizioneGruppo(DatabaseAzienda &db,
                                                    const QString &gruppo,
                                                    const QString &sottogruppo);
    // Fills, then asks the destination and prints; false when nothing was printed.
    bool stampa(const QString &postazione, const SelezioneOrdiniArticolo &s, QObject *finestra);

private:
    DatabaseAzienda &m_db;
};
