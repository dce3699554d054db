#pragma once

#include "core/Valuta.h"
#include "printing/ParametriReport.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

class AliquoteIva;
class DatabaseAzienda;
class QObject;

// What the movement print covers; an empty text, an invalid date or a movement number of 0 sets
// no bound.
struct SelezioneStampaMovimenti
{
    QString daArticolo, aArticolo;
    QDate daDataReg, aDataReg, daDataDoc, aDataDoc;
    QString daNumeroDoc, aNumeroDoc; // a text that is no number sets no bound
    QString serie;
    QString tipoCliFor, codiceCliFor;
    QString tipoMovimento; // "C", "S" or empty
    QString daDeposito, aDeposito, daLotto, aLotto;
    QString causale;
    bool nettoSconti = false;
    bool totaleValore = true, totaleQuantita = true;
    QString codiceStatistico;
    qint64 daNumReg = 0, aNumReg = 0;
};

struct TotaliStampaMovimenti
{
    int righe = 0;
    double qtaCarichi = 0, qtaScarichi = 0;
    Valuta valCarichi, valScarichi;
    double saldoQuantita() const { return qtaCarichi - qtaScarichi; }
    Valuta saldoValore() const { return valCarichi - valScarichi; }
};

// The movement print: the workstation's rows of [Elaborazione movimenti per articolo] refilled
// from the ledger in one transaction, grouped by deposit, item and lot, with signed quantities
// and values; then the layout "Stampa movimenti articoli.xml" over them.
class StampaMovimentiMagazzino
{
public:
    static inline const QString Tabella = QStringLiteral("Elaborazione movimenti per articolo");
    static inline const QString Titolo = QStringLiteral("STAMPA MOVIMENTI ARTICOLI");

    enum class Esito { Fatto, Interrotto, Errore };

    // Rows a server sends a block at a time during the fill (tests take fewer).
    static inline int RighePerBlocco = 20000;

    // Called every 30 rows and on every new deposit, item and lot with the item and its
    // description; false stops the fill.
    using Avanzamento = std::function<bool(int righe, const QString &articolo, const QString &descrizione)>;

    explicit StampaMovimentiMagazzino(DatabaseAzienda &db);

    // A stop or an error rolls the workstation's rows back to what they were.
    Esito elabora(const QString &postazione,
                  const SelezioneStampaMovimenti &s,
                  const Avanzamento &avanzamento,
                  TotaliStampaMovimenti &totali);
    QString sql(const SelezioneStampaMovimenti &s, QVariantList &valori) const;
    // The workstation's rows in the print's order.
    static IstruzioneReport sorgenteStampa(const QString &postazione);
    // Fills and prints: "Stampa annullata." after a stop; false when nothing was printed.
    bool stampa(const QString &postazione,
                const SelezioneStampaMovimenti &s,
                const Avanzamento &avanzamento,
                QObject *finestra);

    // The 131-column text listing of the same selection, without the movement-number bound: the
    // body goes into "StampaMovimenti.tmp" of `cartella`, paged into "StampaMovimenti.txt" with
    // nine heading and two footer lines in `righePagina` lines a page (at least 5). The body file
    // is deleted once paged; after a stop the listing is not paged.
    Esito scriviListato(const SelezioneStampaMovimenti &s,
                        int righePagina,
                        const QString &cartella,
                        const Avanzamento &avanzamento);
    // The listing in the workstation's own Temp folder, then sent to the chosen destination.
    bool StampaMovimentiArticolo(const SelezioneStampaMovimenti &s, int righePagina, const Avanzamento &avanzamento);
    // The workstation's own folder for the listing's files.
    static QString cartellaListato();

    // The item's statistical code; a missing item beeps and says so.
    QVariant GetCodSelArticolo(const QString &articolo);

private:
    // The selection's FROM and WHERE, its values appended to `valori`.
    QString origine(const SelezioneStampaMovimenti &s, QVariantList &valori) const;
    // The fill as one INSERT ... SELECT on the embedded engine, its values appended to `valori`.
    QString sqlInsieme(const QString &postazione, const SelezioneStampaMovimenti &s, QVariantList &valori) const;
    Esito riempiInsieme(const QString &postazione,
                        const SelezioneStampaMovimenti &s,
                        const Avanzamento &avanzamento,
                        TotaliStampaMovimenti &totali);
    // The fill on a server: the rows read a block at a time and written by COPY.
    Esito riempiACopie(const QString &postazione,
                       const SelezioneStampaMovimenti &s,
                       const Avanzamento &avanzamento,
                       TotaliStampaMovimenti &totali);
    // The fill's rows read through `q` and written through `scrivi`.
    template<class Lettura, class Scrittura>
    Esito riempi(Lettura &&q,
                 Scrittura &&scrivi,
                 AliquoteIva &aliquota,
                 const QString &postazione,
                 const SelezioneStampaMovimenti &s,
                 const Avanzamento &avanzamento,
                 TotaliStampaMovimenti &totali);

    DatabaseAzienda &m_db;
};
