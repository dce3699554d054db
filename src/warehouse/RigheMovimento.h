#pragma once

#include "core/Valuta.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QString>

#include <optional>

class DatabaseAzienda;

// What the movement window reads of the company, the reason and the counterpart, and the
// proposals an item brings to the row being typed. Prices, discounts, contracts and stock come
// from the shared rules.

// The reason's parameters; a missing reason keeps the defaults.
struct ParametriCausaleMovimento
{
    bool trovata = false;
    QString descrizione;
    QString controparte = QStringLiteral("N"); // "C", "F" or "N"
    QString prezzoProposto = QStringLiteral("N");
    QString serieProposta;
    QString deposito;
    bool datiDocumentiObbligatori = false;
    bool quantitaObbligatoria = false;
    bool valoreObbligatorio = false;
    QString funzionamento = QStringLiteral("N");
    bool movimentoCollegato = false;
    QString qtaCarichi;
    QString qtaScarichi;
    int operativitaScadenze = 0;
};
// nullopt on a database error.
std::optional<ParametriCausaleMovimento> LeggiParametriCausaleMovimento(DatabaseAzienda &db, const QString &codice);

// The company's row-entry defaults.
struct PredefinitiMovimento
{
    bool richiediQuantitaBarcode = false;
    bool abilitaLotto = false;
    QString deposito;
};
PredefinitiMovimento LeggiPredefinitiMovimento(DatabaseAzienda &db);

// A customer ("C") or supplier ("F") as the header shows it.
struct ControparteMovimento
{
    QString ragioneSociale, indirizzo, cap, localita, provincia, listino, descrizioneListino, codiceValuta;
    double sconto1 = 0;
    double sconto2 = 0;
};
enum class EsitoLettura { Trovato, NonTrovato, Errore };
EsitoLettura LeggiControparteMovimento(DatabaseAzienda &db,
                                       const QString &tipo,
                                       const QString &codice,
                                       ControparteMovimento &c);
// A name of the common registry (the clerk).
EsitoLettura LeggiAnagraficaComune(DatabaseAzienda &db, const QString &codice, QString &ragioneSociale);

// The header values the row proposals depend on.
struct ContestoRigaMovimento
{
    QString listino;
    QString prezzoProposto = QStringLiteral("N");
    QString tipoCliFor; // the counterpart kind: "C", "F" or "N"
    QString controparte;
    QString deposito;
    QString codiceValuta;
    double scontoCliente = 0, scontoCliente2 = 0, scontoPagamento = 0;
    int libero2 = 0, libero3 = 0; // which free field fills Libero2 and Libero3 (0: none)
};

struct PropostaArticolo
{
    enum Stato { Vuoto, NonTrovato, Proposto };
    Stato stato = Vuoto;
    QString articolo, descrizione, descrizione2, unitaMisura, codiceIva, libero2, libero3;
    Valuta prezzo; // as a price of the movement's currency shows it
    double sconto1 = 0, sconto2 = 0;
    bool scorporoIva = false;
    double esistenza = 0, disponibilita = 0;
};
// The item's descriptions, unit, proposed price and discounts, VAT code, VAT-inclusive flag
// (from the price list), stock and free fields. A missing code: NonTrovato, nothing said.
PropostaArticolo ProponiArticoloMovimento(DatabaseAzienda &db, const ContestoRigaMovimento &c, const QString &codice);

// The contract of the row's quantity, if one applies: its code, price and discounts.
struct ContrattoRiga
{
    QString codice;
    Valuta prezzo;
    double sconto1 = 0, sconto2 = 0;
};
std::optional<ContrattoRiga> ContrattoRigaMovimento(
    DatabaseAzienda &db, const ContestoRigaMovimento &c, const QString &articolo, double quantita, const QDate &data);

// quantity x price x the two row discounts x the three header discounts, rounded as the
// currency shows it; nullopt beyond the currency's range (never 0 in its place).
std::optional<Valuta> ValoreRigaMovimento(
    const ContestoRigaMovimento &c, double quantita, Valuta prezzo, double s1, double s2);
// A price rounded as the currency shows prices.
Valuta PrezzoMovimento(double prezzo, const QString &codiceValuta);

// The price and stock checks of a row going into the grid, by the reason's load and unload
// operators and the company's settings: a unit value under the item's minimum selling price
// (refused, or asked), an unload beyond the stock shown (refused, new movements only), a
// purchase cost outside the allowed range of the last one (asked, new movements only).
struct ControlloRigaMovimento
{
    QString articolo;
    double quantita = 0;
    Valuta valore;
    double esistenza = 0;
    bool nuovoMovimento = false;
    bool variazione = false; // the change command: a last cost of 0 is not checked
    QString qtaCarichi, qtaScarichi;
    QString titolo;
};
enum class EsitoControlloRiga { Accettata, Rifiutata, RifiutataSulValore };
EsitoControlloRiga ControllaPrezziEsistenzaRiga(DatabaseAzienda &db, const ControlloRigaMovimento &c);

struct LetturaArticolo;
struct RecordConsegna;

// The rows of a reading file, ready for the grid in one go: the item's first unit (multiplier
// 1), the price proposed for the counterpart as the movement's currency shows it, the value
// with the header's discounts; VAT code, discounts, lot and free fields left empty. A value
// beyond the currency's range refuses them all ("Errore di OVERFLOW!" under `titolo`): nullopt.
std::optional<QList<RigaMovimento>> RigheMovimentoDaLetture(const ContestoRigaMovimento &c,
                                                            const QList<LetturaArticolo> &letture,
                                                            const QString &titolo);

// The rows of a delivery file's records, whose items exist: each record's code through the
// supplier's additional codes, its descriptions, unit, quantity and unit price as the file
// gives them, the given VAT code, no discount, multiplier 1, value = price x quantity at the
// amount decimals; the free fields the item gives. Each item is read once however often it
// comes. A code no item has goes to `mancanti` (its line number) and gives no row. A value
// beyond the currency's range refuses them all ("Errore di OVERFLOW!" under `titolo`): nullopt.
std::optional<QList<RigaMovimento>> RigheMovimentoDaConsegna(DatabaseAzienda &db,
                                                             const ContestoRigaMovimento &c,
                                                             const QList<RecordConsegna> &record,
                                                             const QString &codiceIva,
                                                             int decimaliImporti,
                                                             QList<int> *mancanti,
                                                             const QString &titolo);
