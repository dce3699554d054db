#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

class DatabaseAzienda;
class QObject;

// What an inventory run values and prints.
struct SelezioneInventario
{
    QDate data;
    QString depositoDa, depositoA;
    QString articoloDa, articoloA;
    QString gruppo, sottogruppo;
    QString fornitore;
    bool merceTerzi = false;        // deposits of others' goods too (by deposit only)
    bool senzaSegnalazioni = false; // no "* " notes (the fiscal print)
    bool perLotti = false;
    bool esistenzaPositiva = true, esistenzaZero = false, esistenzaNegativa = false;
    int tipo = 0;   // 0 summary over the own-goods deposits, 1 deposit by deposit
    int metodo = 0; // valuation method 0-7
    int ordine = 0; // 0 by code, 1 by description
};

// The inventory at a date: the selected items' stock rebuilt at that date in the workstation's
// work copies, valued by the eight methods, written into the workstation's rows of
// [Elaborazioni Inventario] (the chosen method) and [Elaborazioni Inventario Totali] (every
// method's total per deposit and overall).
class Inventario
{
public:
    explicit Inventario(DatabaseAzienda &db);

    // One transaction: a failure leaves the work tables as they were.
    [[nodiscard]] bool MakeDatiInventario(const QString &postazione, const SelezioneInventario &s);

    // The text of a method on the item rows; empty for any other index.
    static QString GetDesValorizzazioneScorte(int metodo);
    // The text of a method's totals row: the global rows spell method 1 with a blank before
    // the apostrophe, the deposit rows without.
    static QString testoTotali(int metodo, bool globale);
    // The layout of the print: summary or by deposit, with or without lots.
    static QString layout(int tipo, bool perLotti);
    static QString titolo(int tipo, const QDate &data, const QString &azienda);
    // The print's rows of the workstation, in the chosen order (ordine 0 code, 1 description).
    static QString sqlStampa(int ordine);

    // The descriptions the print's heading shows beside the codes of the selection.
    struct Descrizioni
    {
        QString daDeposito, aDeposito, daArticolo, aArticolo, gruppo, sottogruppo;
    };
    // Prints the workstation's rows on the layout of the run's kind; false when cancelled or
    // failed (the user has been told).
    bool StampaReportInventario(const QString &postazione,
                                const SelezioneInventario &s,
                                const Descrizioni &d,
                                QObject *finestra);

    DatabaseAzienda &db() const { return m_db; }

    // The one grouped read that serves every selection, also where a server reads in key order
    // (by deposit, in code order): the two give the same rows.
    void usaLetturaRaggruppata(bool si) { m_raggruppata = si; }

private:
    DatabaseAzienda &m_db;
    bool m_raggruppata = false;
};
