#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;

// The order or commitment whose fulfilled quantities are set by hand.
struct TestataVarLotti
{
    QString tipo = QStringLiteral("O"); // "O" supplier order, "I" customer commitment
    qint64 numero = 0;
    QString serie;
    QDate data;
    QString causale;      // the header's warehouse reason
    qint32 movimento = 0; // the movement of its rows
};

// One order row: what was ordered, what was fulfilled when it was read, and the value to store.
struct RigaVarLotti
{
    QString articolo;
    QString descrizione;
    QString unitaMisura;
    double quantita = 0;
    double evasaLetta = 0;
    double evasa = 0;
    int riga = 0;
};

// The engine of the fulfilled-quantity variation: the new quantities replace the stored ones,
// and two movements under the fulfilment reason keep the stock in step: the reversal of the
// quantities fulfilled before and the movement of the new ones.
class VarLotti
{
public:
    VarLotti(DatabaseAzienda &db, qint32 token = 0);

    static QString tabellaTestate(const QString &tipo);

    // The header and its rows (from row 0 while they follow one another), stamped for this
    // window; false when the header does not exist or the read failed.
    bool Localizza_Record(
        const QString &tipo, qint64 numero, const QString &serie, TestataVarLotti &t, QList<RigaVarLotti> &righe);
    // A fulfilled quantity below 0 or above the ordered one is refused with its message.
    static bool quantitaAmmessa(const RigaVarLotti &r, double evasa);

    // The fulfilment reason required first; then, through the stamped writer, the header's stamp
    // checked (another window's asks before it is overwritten) and, in one transaction, the
    // reversal and new movements written and applied to the stock, the quantities stored and
    // the header stamped. False, with nothing written, on any failure (the user has been told).
    [[nodiscard]] bool AggiornaQtaEvasa(const TestataVarLotti &t, const QList<RigaVarLotti> &righe);

private:
    bool scriviMovimento(const TestataVarLotti &t,
                         const QList<RigaVarLotti> &righe,
                         const QString &causale,
                         bool storno);

    DatabaseAzienda &m_db;
    qint32 m_token;
};
