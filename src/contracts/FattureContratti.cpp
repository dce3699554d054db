#include "contracts/FattureContratti.h"

#include "contracts/ScadenzeContratti.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "documents/FatturazioneDifferita.h"

#include <QHash>

namespace FattureContratti {

namespace {

QString chiaveContratto(const QString &codice, const QString &cliente)
{
    return codice + QChar(0) + cliente;
}

// Quantity x price of the billable rows of every contract, read once.
std::optional<QHash<QString, double>> importiRighe(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice contratto\", \"Codice Cliente\", SUM(\"Quantità\" * \"Prezzo "
                                 "Unitario\") FROM \"Contratti periodici righe\" WHERE \"Stato riga\" = 0 OR \"Stato "
                                 "riga\" = 2 GROUP BY \"Codice contratto\", \"Codice Cliente\""),
                  {}))
        return std::nullopt;
    QHash<QString, double> importi;
    while (q.next())
        importi.insert(chiaveContratto(q.valore(0).toString().trimmed(), q.valore(1).toString().trimmed()),
                       q.valore(2).toDouble());
    return importi;
}

} // namespace

QString NomeLog()
{
    return QStringLiteral("ContrattiInScadenzaNonFatturati.Txt");
}

std::optional<Esito> CercaScadenze(DatabaseAzienda &db,
                                   const Selezione &s,
                                   const std::function<void(const QString &)> &avanzamento)
{
    std::optional<QHash<QString, double>> importi;
    if (s.soloConImporto && !(importi = importiRighe(db)))
        return std::nullopt;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice contratto\", \"Codice Cliente\", \"Data contratto\", \"Data "
                                 "attivazione\", \"Data ultima fatturazione\", \"Quantità\", \"Tipo rate\", "
                                 "\"Scadenza contratto\", \"Disdetto\" FROM \"Contratti periodici\" ORDER BY "
                                 "\"Codice Cliente\", \"Codice contratto\""),
                  {}))
        return std::nullopt;
    Esito e;
    e.archivioVuoto = true;
    // Read by position and the days parsed as days: the walk reads every contract.
    const auto testo = [&q](int c) { return q.valore(c).toString().trimmed(); };
    const auto intero = [&q](int c) {
        const QVariant v = q.valore(c);
        return v.isNull() ? qint64(0) : v.toLongLong();
    };
    const auto giorno = [&q](int c) { return DialettoSql::giornoDaDb(q.valore(c)); };
    struct Percorso
    {
        QString codice, cliente;
        QDate dataContratto, attivazione;
        int tipoRate, periodicita;
    };
    QList<Percorso> percorsi;
    while (q.next()) {
        e.archivioVuoto = false;
        const QString codice = testo(0);
        const QString cliente = testo(1);
        if (intero(8) != 0)
            continue;
        if (avanzamento)
            avanzamento(codice);
        const qint64 numeroCliente = cliente.toLongLong();
        if (numeroCliente < s.daCliente || numeroCliente > s.aCliente)
            continue;
        if (QString::compare(codice, s.daContratto, Qt::CaseSensitive) < 0
            || QString::compare(codice, s.aContratto, Qt::CaseSensitive) > 0)
            continue;
        if (s.soloNonFatturati) {
            const QDate ultima = giorno(4);
            if (ultima.isValid() && ultima >= s.da && ultima <= s.a)
                continue;
        }
        if (s.soloConImporto && importi->value(chiaveContratto(codice, cliente)) == 0
            && (q.valore(5).isNull() ? 0.0 : q.valore(5).toDouble()) == 0) {
            e.log << QStringLiteral("Contratto in scadenza n. ") + codice + QStringLiteral(" del cliente ") + cliente
                         + QStringLiteral(" non fatturato perchè non è stato trovato nessun importo fatturabile");
            continue;
        }
        const QDate attivazione = giorno(3);
        const int tipoRate = int(intero(6));
        const int periodicita = int(intero(7));
        if (!ScadenzeContratti::percorribile(attivazione, tipoRate, periodicita)) {
            e.log << QStringLiteral("Contratto n. ") + codice + QStringLiteral(" del cliente ") + cliente
                         + QStringLiteral(
                             " senza scadenze: data di attivazione, periodicità o tipo di rate non validi");
            continue;
        }
        percorsi.append({codice, cliente, giorno(2), attivazione, tipoRate, periodicita});
    }
    // Counted first, then written into a list of that size: a year of weekly contracts gives
    // many times more due dates than contracts.
    qsizetype quante = 0;
    for (const Percorso &p : std::as_const(percorsi))
        ScadenzeContratti::perOgniScadenza(p.attivazione, p.tipoRate, p.periodicita, s.da, s.a, [&quante](const QDate &) {
            ++quante;
        });
    e.scadenze.reserve(quante);
    for (const Percorso &p : std::as_const(percorsi))
        ScadenzeContratti::perOgniScadenza(p.attivazione, p.tipoRate, p.periodicita, s.da, s.a, [&](const QDate &d) {
            e.scadenze.append(Scadenza{p.codice, p.cliente, p.dataContratto, d, 0});
        });
    return e;
}

int Numera(DatabaseAzienda &db, QList<Scadenza> &scadenze, qint64 primo, const QString &serie)
{
    int fatture = 0;
    qint64 numero = 0;
    QString cliente;
    for (Scadenza &s : scadenze) {
        if (fatture == 0 || s.cliente != cliente) {
            numero = NumeroFatturaLibero(db, fatture == 0 ? primo : numero + 1, serie);
            cliente = s.cliente;
            ++fatture;
        }
        s.numero = numero;
    }
    return fatture;
}

QList<QStringList> RighePiano(const QList<Scadenza> &scadenze, const DatiPiano &d)
{
    QList<QStringList> righe;
    for (const Scadenza &s : scadenze)
        righe << QStringList{QString::number(s.numero),
                             d.serie,
                             d.dataDocumento,
                             s.codice,
                             s.dataContratto.isValid() ? s.dataContratto.toString(QStringLiteral("dd/MM/yyyy"))
                                                       : QString(),
                             d.causale,
                             d.descrizioneCausale,
                             s.cliente,
                             d.pagamento,
                             d.fineIntervallo};
    return righe;
}

bool ScriviLog(const QString &percorso, const QStringList &righe)
{
    return ScriviFileAtomico(percorso, righe.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(righe));
}

} // namespace FattureContratti
