#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

class DatabaseAzienda;
class Query;

// A movement reason as the stock engine reads it: the seventeen one-character operators that
// say how a ledger row changes the stock totals and the item's purchase data, and the few
// other columns the writers of movements look at.
struct CausaleMagazzino
{
    // In the order of the reason's operator columns.
    enum Operatore {
        GiacenzaIniziale,
        ValoreGiacenzaIniziale,
        Carichi,
        AltriCarichi,
        ValoreCarichi,
        Scarichi,
        AltriScarichi,
        ValoreScarichi,
        QtaFiscaleCarichi,
        ValoreFiscaleCarichi,
        Impegnato,
        ValoreImpegnato,
        Ordinato,
        ValoreOrdinato,
        DataUltimoAcquisto,
        UltimoCostoAcquisto,
        DataUltimaVendita,
        NumeroOperatori
    };

    // The operator column of each Operatore ("Qta  Ordinato" has two blanks).
    static const QStringList &colonneOperatori();
    // Blank, Null, and text that is no operator all act as ' '.
    static QChar normalizzaOperatore(const QString &testo);

    std::array<QChar, NumeroOperatori> operatori;
    bool creazioneLottiAutomatica = false;
    QString funzionamento;
    QString descrizione;
    bool esiste = false;

    CausaleMagazzino() { operatori.fill(QLatin1Char(' ')); }
    QChar op(Operatore o) const { return operatori[o]; }

    // By the trimmed code; a missing reason has every operator blank and esiste false.
    static CausaleMagazzino leggi(DatabaseAzienda &db, const QString &codice);
    // Every reason by its trimmed code (for replays of the whole ledger).
    static QString sqlTutte();
    static CausaleMagazzino daQuery(const Query &q); // columns in the order of sqlTutte, code first
};

// "CARICO", "SCARICO" or empty, from the stock operators as the reason window and the
// inquiries read them; a reversal swaps load and unload.
QString TipoMovimentoOperatori(const CausaleMagazzino &c, bool storno = false);

// The same sense of a ledger row as SQL: 'C' load, 'S' unload, '' when its reason neither loads
// nor unloads or is missing; a reversal ("Flag Storno") swaps them. `movimenti` and `causali`
// are the aliases of [Movimenti Magazzino] and of its [Causali di Magazzino] row.
QString EspressioneSensoMovimento(const QString &movimenti, const QString &causali);
