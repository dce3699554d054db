#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class DatabaseAzienda;
class QObject;

// What the stock cards cover; an invalid date or an empty code sets no bound.
struct SelezioneSchede
{
    QDate da, a;
    QString daArticolo, aArticolo;
    QString daDeposito, aDeposito;
    bool merceTerzi = false; // also the deposits of other firms' goods
    bool definitiva = false; // only movements not yet on a definitive card, to be marked
};

// What the lot cards cover; an invalid date or an empty bound sets no bound.
struct SelezioneSchedeLotti
{
    QDate da, a;
    QString daDeposito, aDeposito;
    QString daLotto, aLotto;
    int tipo = 1;            // 0 every movement, 1 loads and unloads, 2 loads, 3 unloads
    bool lottiNulli = false; // also the movements without a lot
};

// A ledger row printed on a card: movement and row number.
using RigaStampata = std::pair<qint32, int>;

// The stock cards: per deposit and item, the quantity brought forward and every loading and
// unloading movement of the period with the balance after it, in the workstation's rows of
// [Elaborazione schede articoli]. A definitive run marks exactly the movements it printed, once
// the print is delivered, and moves "Data ultima stampa schede" to its to-date.
class SchedeArticoli
{
public:
    static inline const QString Tabella = QStringLiteral("Elaborazione schede articoli");
    static inline const QString NomeBlocco = QStringLiteral("Schede articoli: stampa definitiva in corso");

    explicit SchedeArticoli(DatabaseAzienda &db);

    // The last definitive print date of the company; invalid when none.
    QDate dataUltimaStampa();
    // The definitive period after `ultima`: the next day to the end of the following month.
    static std::pair<QDate, QDate> Proponi_DaData_AData(const QDate &ultima);

    // One transaction: the workstation's rows rebuilt; in a definitive run `stampati` lists the
    // movements put on the cards. False on an error (the rows stay as they were).
    [[nodiscard]] bool MakeSchede(const QString &postazione,
                                  const SelezioneSchede &s,
                                  QList<RigaStampata> *stampati = nullptr,
                                  const std::function<void(const QString &)> &stato = {});
    // One transaction: the movements marked "S" and the last print date moved to `a`. A
    // movement another run marked meanwhile makes the whole marking fail and roll back.
    [[nodiscard]] bool Aggiorna_Stampato_Schede(const QList<RigaStampata> &stampati, const QDate &a);
    // One transaction: the marks from `da` on cleared, the last print date the day before.
    [[nodiscard]] bool Sblocca(const QDate &da);

    // A definitive run at a time per company: false (and said) while another workstation holds it.
    // A hold whose workstation is no longer connected (its program ended without letting go) is
    // taken over.
    [[nodiscard]] bool prendiDefinitiva(const QString &postazione);
    void lasciaDefinitiva(const QString &postazione);

    // The lot cards: one line per movement of each lot and deposit of the period, in the same
    // work table, without brought-forward line or balance; one transaction. `vuoto` true when
    // no movement was selected.
    [[nodiscard]] bool MakeSchedeLotti(const QString &postazione, const SelezioneSchedeLotti &s, bool &vuoto);
    IstruzioneReport sorgenteStampaLotti(const QString &postazione);
    static QString titoloLotti(int tipo, const QString &azienda);
    bool StampaReportSchedeLotti(const QString &postazione, const SelezioneSchedeLotti &s, QObject *finestra);

    static IstruzioneReport sorgenteStampa(const QString &postazione);
    static QString titolo(const QDate &da, const QDate &a, const QString &azienda);
    // Prints the workstation's rows; false when nothing was delivered.
    bool StampaReportSchedeArticoli(const QString &postazione, const QDate &da, const QDate &a, QObject *finestra);

private:
    DatabaseAzienda &m_db;
};
