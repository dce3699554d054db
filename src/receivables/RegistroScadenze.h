#pragma once

#include "receivables/Scadenza.h"
#include "receivables/TotaliScadenziario.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

class DatabaseAzienda;

// A row of the register's list: what the grid shows and the totals add up.
struct RigaScadenziario
{
    qint32 numero = 0;
    QString tipoEffetto, tipo, codice, ragioneSociale;
    QDate scadenza;
    QString valuta;
    Valuta importo, pagato;
    qint64 numeroDocumento = 0;
    QString serie;
    QDate dataDocumento;
    bool distinta = false, emesso = false, sospeso = false, insoluto = false;
    int flagUnificata = 0;
    QString note;
    double cambio = 1;

    static RigaScadenziario da(const Scadenza &s);
    TotaliScadenziario::Voce voce() const;
};

// The list's selection; an empty kind or code and an invalid date set no bound.
struct FiltriScadenze
{
    QString tipo = {}; // "CL", "FO" or empty
    QString codice = {};
    QDate da = {}, a = {};
    int stato = 0; // 0 all, 1 open only, 2 closed only
};

// Symbol and decimals of each currency, read once for a list.
struct DatiValuta
{
    QString simbolo;
    int decimali = 2;
};

// The counterpart's data an instalment copies.
struct ControparteScadenza
{
    QString ragioneSociale, indirizzo, cap, localita, provincia, recapito;
    QString banca, descrizioneBanca, agenzia, descrizioneAgenzia, conto, iban, bban;
    QString tipoPagamento; // of its payment terms; empty without
    QString nazione;
};

// The due-date register's verbs: the filtered list, one instalment read and saved, its number,
// and the commands on several instalments (payment, unpaid outcome, merge, delete), each one
// transaction. Messages go through Avvisi with the caller's title.
class RegistroScadenze
{
public:
    explicit RegistroScadenze(DatabaseAzienda &db);

    QString titolo = QStringLiteral("Scadenzario");

    // In "Numero Progressivo" order; false after an error (shown).
    bool elenco(const FiltriScadenze &f, QList<RigaScadenziario> &righe);
    QHash<QString, DatiValuta> valute();
    // The company's "Filtri apertura scadenzario".
    bool filtriApertura();

    // nullopt when missing or after an error (the error on the database).
    std::optional<Scadenza> leggi(qint32 numero);
    // The row read for a change, stamped for the window first.
    std::optional<Scadenza> caricaPerVariazione(qint32 numero, qint32 token);
    bool esiste(qint32 numero);
    // A new number under the counter's lock, stored at once; 0 after an error (shown).
    qint32 prendiNumero(qint32 token);
    bool inDistinta(qint32 numero);

    // The first check a save fails: its message and the control to focus; empty when none.
    struct Mancanza
    {
        QString messaggio;
        QString campo;
    };
    // `vuoti`: the controls left empty.
    static Mancanza verifica(const Scadenza &s, const QSet<QString> &vuoti = {});

    enum class Esito { Salvato, Rinunciato, Errore };
    // A new instalment is inserted under its number (another number is taken when that one was
    // written meanwhile); a changed one is rewritten through the stamped writer, which asks when
    // another window changed it since it was loaded. `chiudiInsoluta`: the unpaid instalment this
    // new one replaces, closed in the same transaction. `prima` receives the row as it was.
    Esito salva(
        Scadenza &s, bool nuova, qint32 token, qint32 chiudiInsoluta = 0, std::optional<Scadenza> *prima = nullptr);

    std::optional<ControparteScadenza> controparte(const QString &tipo, const QString &codice);
    QString descrizioneRecapito(const QString &tipo, const QString &controparte, const QString &codice);
    bool esisteRecapito(const QString &tipo, const QString &controparte, const QString &codice);
    bool esisteContrattoPA(const QString &codice);
    QString codiceISONazioneControparte(const QString &tipo, const QString &codice);

    // A row before and after a command, for the caller's grid and totals.
    struct Cambio
    {
        std::optional<Scadenza> prima, dopo;
    };
    // Each instalment paid in full when nothing is paid, else back to unpaid; missing ones are
    // left out of `cambi`. One transaction.
    bool paga(const QList<qint32> &numeri, const QDate &oggi, QList<Cambio> &cambi);
    // The first blocked instalment's message (presented, issued, posted); empty when none.
    QString bloccate(const QList<qint32> &numeri);
    // Deletes the instalments in one transaction; `eliminate` gets the rows deleted.
    bool elimina(const QList<qint32> &numeri, QList<Scadenza> &eliminate);
    // Why the rows cannot be merged (empty when they can), their common kind of payment and the
    // latest due date (invalid when none).
    QString verificaUnificazione(const QList<qint32> &numeri, QString &tipoEffetto, QDate &ultimaScadenza);
    // The merge in one transaction: the rows absorbed, the merged row written under a new
    // number. Fails, with nothing written, when a row changed meanwhile so that it cannot merge.
    bool unifica(const QList<qint32> &numeri,
                 const QString &tipoEffetto,
                 const QDate &scadenza,
                 qint32 token,
                 Scadenza &unificata,
                 QList<Cambio> &cambi);

    static QStringList colonne();
    // A fingerprint of the register (rows, numbers, presentation, issue and payment marks,
    // merges): a list shown before tells from it whether another window changed the register
    // meanwhile, as the bank lists and the issue of bills do. Empty after an error.
    QString impronta();

private:
    bool leggiPerAggiornamento(qint32 numero, std::optional<Scadenza> &s);

    DatabaseAzienda &m_db;
};
