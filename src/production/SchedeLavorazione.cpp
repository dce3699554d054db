/*
 * Reads and writes work-cycle sheets on top of ArchivioRighe, which keeps the rows last loaded and
 * does the saving. fasiLette turns those rows into phases and adds the texts and cost of each
 * operation from the work centres, so a sheet has to be loaded first. salvaScheda goes the other
 * way and stores only the codes and quantity of a phase, with the sheet's own values on the first
 * row.
 */
#include "production/SchedeLavorazione.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"

#include <QHash>

SchedeLavorazione::SchedeLavorazione(DatabaseAzienda &db)
    : ArchivioRighe(db,
                    QStringLiteral("Schede di Lavorazione"),
                    QStringLiteral("Codice Scheda"),
                    QStringLiteral("Numero Riga"),
                    0)
{}

QList<SchedeLavorazione::Fase> SchedeLavorazione::fasiLette()
{
    QList<Fase> fasi;
    if (righeLette().isEmpty())
        return fasi;
    // The operations of every centre the sheet names, in one read.
    QHash<QString, Fase> operazioni;
    Query q(db());
    // If this read fails the phases are still returned, with their codes and quantities but empty
    // descriptions and cost 0.
    if (q.esegui(QStringLiteral(
                     "SELECT \"Codice centro\", \"ID Lavorazione\", \"Descrizione centro\", \"Unità di Misura\", "
                     "\"Tipo lavorazione\", \"Costo Lavorazione\" FROM \"Centri di Lavoro\" WHERE \"Codice centro\" "
                     "IN (SELECT \"Codice centro\" FROM \"Schede di Lavorazione\" WHERE \"Codice Scheda\" = ?) "
                     "ORDER BY \"Numero Lavorazione\" DESC"),
                 {righeLette().first().value(QStringLiteral("Codice Scheda"))}))
        while (q.next()) {
            // Keys compare as the database compares them: without case.
            const QString k = q.valore(0).toString().trimmed().toUpper() + QChar(0x1f)
                              + q.valore(1).toString().trimmed().toUpper();
            // Inserting an existing key replaces its value, and rows arrive from the highest
            // "Numero Lavorazione" down, so the lowest number wins. If operations 4 and 0 of a
            // centre share an id, 4 goes in first and 0 takes its place.
            operazioni.insert(k,
                              {{},
                               q.valore(2).toString().trimmed(),
                               q.valore(3).toString().trimmed(),
                               {},
                               q.valore(4).toString(),
                               q.valore(5).isNull() ? 0 : q.valore(5).toDouble(),
                               0});
        }
    for (const QVariantMap &r : righeLette()) {
        Fase f;
        f.centro = r.value(QStringLiteral("Codice centro")).toString().trimmed();
        f.idLavorazione = r.value(QStringLiteral("ID Lavorazione")).toString().trimmed();
        // The key must be built exactly as it was for the hash, trimmed and in upper case. The
        // separator keeps centre "A" with operation "BC" apart from centre "AB" with operation
        // "C".
        const auto op = operazioni.constFind(f.centro.toUpper() + QChar(0x1f) + f.idLavorazione.toUpper());
        if (op != operazioni.cend()) {
            f.descrizioneCentro = op->descrizioneCentro;
            f.unita = op->unita;
            f.descrizioneLavorazione = op->descrizioneLavorazione;
            f.costo = op->costo;
        }
        f.quantita = r.value(QStringLiteral("Quantità")).toDouble();
        fasi << f;
    }
    return fasi;
}

AnagraficaBase::Esito SchedeLavorazione::salvaScheda(const QString &codice, const Scheda &s, qint32 tokenFinestra)
{
    using Campo = ScritturaMarcata::Campo;
    QList<QList<Campo>> righe;
    for (const Fase &f : s.fasi) {
        QList<Campo> r;
        // True only for the first phase, since `righe` grows at the end of each pass. The sheet's
        // own values therefore travel with row 0, and are passed on only when there is at least
        // one phase.
        if (righe.isEmpty())
            r = {{QStringLiteral("Descrizione Scheda"), s.descrizione.trimmed()},
                 {QStringLiteral("Descrizione aggiuntiva"), s.descrizioneAggiuntiva},
                 {QStringLiteral("Data creazione"), dataONull(s.creazione)},
                 {QStringLiteral("Inizio validità"), dataONull(s.inizio)},
                 {QStringLiteral("Fine validità"), dataONull(s.fine)},
                 {QStringLiteral("Costo fisso"), s.costoFisso},
                 {QStringLiteral("Lotto economico"), s.lottoEconomico}};
        // The centre's description, the unit, the operation's text and its cost are left out:
        // fasiLette reads them again from the work centres, so a changed cost shows up in existing
        // sheets.
        r << Campo{QStringLiteral("Codice centro"), f.centro.trimmed().toUpper()}
          << Campo{QStringLiteral("ID Lavorazione"), f.idLavorazione.trimmed().toUpper()}
          << Campo{QStringLiteral("Quantità"), f.quantita};
        righe << r;
    }
    return salvaRighe(codice.trimmed().toUpper(), righe, tokenFinestra);
}

std::optional<QString> SchedeLavorazione::descrizione(DatabaseAzienda &db, const QString &codice)
{
    // The key is the code and row 0, the row on which salvaScheda puts the description.
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Schede di Lavorazione"),
                                        {codice.trimmed(), 0},
                                        {QStringLiteral("Descrizione Scheda")});
    if (!r)
        return std::nullopt;
    return r->VT(0).trimmed();
}
