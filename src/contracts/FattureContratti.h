#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

class DatabaseAzienda;

// The walk over the periodic contracts that finds what falls due in a range of dates, and the
// numbered plan of invoices (one per customer) the document form turns into invoices.
namespace FattureContratti {

struct Selezione
{
    QDate da, a;
    qint64 daCliente = 0, aCliente = 999999;
    // Compared code unit by code unit, as the codes are stored ("10" before "2").
    QString daContratto = QStringLiteral("0000000000"), aContratto = QStringLiteral("ZZZZZZZZZZ");
    bool soloNonFatturati = true; // skip contracts last invoiced within the range
    bool soloConImporto = false;  // skip, and log, contracts with nothing billable
};

// A contract the walk took, kept once however many due dates it gives.
struct Contratto
{
    QString codice, cliente;
    QDate dataContratto;
    qint64 numero = 0; // the invoice its due dates go on, once numbered
};

// One due date, its contract by position in `Scadenze::contratti`: a year of weekly contracts
// gives many times more due dates than contracts, so each is kept in eight bytes.
struct Scadenza
{
    Scadenza() = default;
    Scadenza(qsizetype contratto, const QDate &data)
        : contratto(qint32(contratto))
        , giorno(data.isValid() ? qint32(data.toJulianDay()) : Nessuno)
    {}

    QDate scadenza() const { return giorno == Nessuno ? QDate() : QDate::fromJulianDay(giorno); }

    static constexpr qint32 Nessuno = std::numeric_limits<qint32>::min();
    qint32 contratto = 0;
    qint32 giorno = Nessuno; // Julian day
};

struct Scadenze
{
    QList<Contratto> contratti;
    QList<Scadenza> date; // in walk order: by customer, then contract, then date

    const Contratto &di(const Scadenza &s) const { return contratti.at(s.contratto); }
};

struct Esito
{
    Scadenze scadenze;
    QStringList log; // a line per contract skipped with a reason to tell
    bool archivioVuoto = false;
};

// The due dates of every contract the selection takes; cancelled contracts never count.
// `avanzamento` gets each contract code walked. Nullopt when a read failed.
std::optional<Esito> CercaScadenze(DatabaseAzienda &db,
                                   const Selezione &s,
                                   const std::function<void(const QString &codice)> &avanzamento = {});

// Numbers the contracts that have due dates: one invoice per run of one customer's contracts,
// from `primo` upwards, skipping the numbers the series already holds. Gives the invoices counted.
int Numera(DatabaseAzienda &db, Scadenze &scadenze, qint64 primo, const QString &serie);

// The data every line of the plan repeats.
struct DatiPiano
{
    QString serie, dataDocumento, causale, descrizioneCausale, pagamento, fineIntervallo;
};
// The plan's lines as fields, one per due date, in the order given.
QList<QStringList> RighePiano(const Scadenze &scadenze, const DatiPiano &d);

// The log of the contracts left out, replaced whole; false when it cannot be written.
[[nodiscard]] bool ScriviLog(const QString &percorso, const QStringList &righe);
QString NomeLog();

} // namespace FattureContratti

// Moved in memory as bytes when the lists grow.
Q_DECLARE_TYPEINFO(FattureContratti::Contratto, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(FattureContratti::Scadenza, Q_RELOCATABLE_TYPE);
