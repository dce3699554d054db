/*
 * Turns rows of customer commitments into production orders. CaricaDaImpegni copies the matching
 * rows into a work list kept per ClientName and returns them. Genera takes such rows, explodes
 * their distinct item and quantity pairs in one call, then builds and saves one order per row,
 * calling MarcaImpegno from inside the save to claim the commitment row. A row that cannot be
 * ordered joins the result's discards with a reason and the loop goes on to the next.
 * EsitoGenerazioneODP::messaggio puts the whole result into one text.
 */
#include "production/GenerazioneODP.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "production/clsODP.h"

#include <QHash>

namespace {

// Already quoted as an identifier, so it goes into the statements as it is.
const QString Lista = QStringLiteral("\"Elaborazione generazione ODP\"");

// A number limit as typed: nullopt when empty or not a number.
std::optional<double> numero(const QString &testo)
{
    bool ok = false;
    const double n = testo.trimmed().toDouble(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// A date range on a column, each bound included and only when given.
void intervallo(const QString &colonna, const QDate &da, const QDate &a, QStringList &c, QVariantList &v)
{
    if (da.isValid()) {
        c << colonna + QStringLiteral(" >= ?");
        v << QDateTime(da, QTime(0, 0));
    }
    if (a.isValid()) {
        c << colonna + QStringLiteral(" < ?");
        // The upper bound is the midnight after the last day, so that times within that day still
        // match: up to 31/03/2025 becomes "< 01/04/2025 00:00", which takes in 31/03 at 15:30.
        v << QDateTime(a.addDays(1), QTime(0, 0));
    }
}

// What an order's header takes from the item record of the product.
struct Padre
{
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
};

// The items to produce, read in a few statements.
std::optional<QHash<QString, Padre>> leggiPadri(DatabaseAzienda &db, const QList<RigaGenerazione> &righe)
{
    QStringList codici;
    for (const auto &r : righe)
        if (r.quantita != 0)
            codici << r.articolo.trimmed().toUpper();
    codici.removeDuplicates();
    QHash<QString, Padre> padri;
    // Blocks of 500 codes keep the number of bound values per statement limited: 1200 codes take
    // three statements of 500, 500 and 200.
    for (qsizetype i = 0; i < codici.size(); i += 500) {
        const QStringList parte = codici.mid(i, 500);
        QVariantList valori;
        for (const auto &c : parte)
            valori << c;
        Query q(db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
                          "\"Unità di Misura\" FROM \"Anagrafica Articoli\" WHERE UPPER(\"Codice "
                          "Articolo\") IN (%1)")
                          .arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      valori))
            return std::nullopt;
        // The key is trimmed and in capitals, the form Genera uses for its lookup. A code that is
        // not found has no entry, and the lookup then gives empty descriptions and unit instead of
        // an error.
        while (q.next())
            padri.insert(q.valore(0).toString().trimmed().toUpper(),
                         {q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString().trimmed()});
    }
    return padri;
}

// A series as stored: trimmed, the empty text (never Null) when there is none.
QString serie(const QString &s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral("") : t;
}

QString riferimento(const RigaGenerazione &r)
{
    // Number 7 with series "B" reads "7/B"; without a series it is just "7".
    const QString numero = r.serDoc.trimmed().isEmpty() ? QString::number(r.numDoc)
                                                        : QStringLiteral("%1/%2").arg(r.numDoc).arg(r.serDoc.trimmed());
    return QStringLiteral("Impegno %1 riga %2, articolo %3").arg(numero).arg(r.rigaDoc).arg(r.articolo.trimmed());
}

} // namespace

// Adds to the caller's conditions and values instead of replacing them. Placeholders are
// positional, so each condition with a "?" must be added in the same order as its value, and the
// caller must bind the values of any earlier placeholders first.
void CondizioniSelezioneImpegni(const SelezioneImpegni &s, const QString &alias, QStringList &c, QVariantList &v)
{
    const QString t = alias + QLatin1Char('.');
    c << t + QStringLiteral("\"Numero\" >= ?") << t + QStringLiteral("\"Numero\" <= ?");
    // A limit that is empty or not a number falls back to 0 or 999999999, so the number range is
    // always part of the condition and the list is never empty when joined.
    v << numero(s.daNumero).value_or(0) << numero(s.aNumero).value_or(999999999);
    const QString serie = s.serie.trimmed().toUpper();
    // An empty series means no filter at all, not commitments without a series.
    if (!serie.isEmpty()) {
        c << t + QStringLiteral("\"Serie\" = ?");
        v << serie;
    }
    intervallo(t + QStringLiteral("\"data\""), s.daData, s.aData, c, v);
    intervallo(t + QStringLiteral("\"Data DDT\""), s.daDataEvasione, s.aDataEvasione, c, v);
}

QString EsitoGenerazioneODP::messaggio() const
{
    // With orders 12 and 13 saved and one row discarded, the text names 12 as the first, then
    // gives 2 generated and 1 not generated, then one line for the discarded row. When nothing was
    // saved or discarded, the counts are left out.
    QString t = numeri.isEmpty()
                    ? QStringLiteral("Non è stato possibile generare nessun ordine di produzione.")
                    : QStringLiteral("Elaborazione completata con successo, il primo ODP generato è il numero %1.")
                          .arg(primo());
    if (annullato)
        t = QStringLiteral("Elaborazione interrotta.\r\n") + t;
    if (!numeri.isEmpty() || !scartati.isEmpty())
        t += QStringLiteral("\r\nOrdini generati: %1; righe non generate: %2.").arg(numeri.size()).arg(scartati.size());
    for (const auto &s : scartati)
        t += QStringLiteral("\r\n") + riferimento(s.riga) + QStringLiteral(": ") + s.motivo;
    return t;
}

std::optional<QList<RigaGenerazione>> GenerazioneODP::CaricaDaImpegni(const QString &clientName,
                                                                      const SelezioneImpegni &s)
{
    // These fixed conditions leave out discount and note rows and rows that already carry an order
    // number. They hold no placeholders, so the values of the selection can follow directly.
    QStringList c{QStringLiteral("m.\"Tipo documento\" = 'I'"),
                  QStringLiteral("COALESCE(m.\"Codice Articolo\", '') NOT IN ('-D', '-M')"),
                  QStringLiteral("COALESCE(m.\"Numero ODP\", 0) = 0")};
    QVariantList v;
    CondizioniSelezioneImpegni(s, QStringLiteral("t"), c, v);

    // Clearing the old list, filling it and reading it back belong to one transaction; each
    // failure returns before the commit.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return std::nullopt;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("DELETE FROM %1 WHERE \"ClientName\" = ?").arg(Lista), {clientName}))
        return std::nullopt;
    // The workstation's placeholder stands in the SELECT list, ahead of the WHERE clause, so its
    // value must come first.
    QVariantList tutti{clientName};
    tutti << v;
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO %1 (\"ClientName\", \"CodCli\", \"RagCli\", \"NumDoc\", \"SerDoc\", "
                      "\"RigaDoc\", \"Data\", \"Articolo\", \"Descrizione Articolo\", \"Descrizione "
                      "Articolo 2\", \"Unita Misura\", \"Quantità\", \"Data Evasione\") SELECT ?, t.\"Codice "
                      "Cliente\", t.\"Ragione Sociale\", t.\"Numero\", t.\"Serie\", m.\"Numero Riga\", "
                      "t.\"data\", m.\"Codice Articolo\", m.\"Descrizione Articolo\", m.\"Descrizione "
                      "Articolo 2\", m.\"Unita Misura\", m.\"Quantità\", m.\"Data Evasione\" FROM "
                      "\"Impegni da Clienti\" t INNER JOIN \"Movimenti Magazzino\" m ON m.\"Numero "
                      "Movimento\" = t.\"Numero Movimento\" WHERE %2 ORDER BY m.\"Numero\", m.\"Serie\", "
                      "m.\"Numero Riga\"")
                      .arg(Lista, c.join(QStringLiteral(" AND "))),
                  tutti))
        return std::nullopt;
    // Read back from the table instead of built in memory, because the rows need the "ID" they
    // have there.
    auto righe = LocalizzaRecordElaborazioneGenerazioneODP(clientName);
    if (!righe || !tr.commit())
        return std::nullopt;
    return righe;
}

// Reads the workstation's list as it stands, without refilling it. Null columns become 0, empty
// text or an invalid date through the QVariant conversions.
std::optional<QList<RigaGenerazione>> GenerazioneODP::LocalizzaRecordElaborazioneGenerazioneODP(const QString &clientName)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"ID\", \"CodCli\", \"RagCli\", \"NumDoc\", \"SerDoc\", \"RigaDoc\", \"Data\", "
                      "\"Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unita Misura\", "
                      "\"Data Evasione\", \"Quantità\" FROM %1 WHERE \"ClientName\" = ? ORDER BY \"ID\"")
                      .arg(Lista),
                  {clientName}))
        return std::nullopt;
    QList<RigaGenerazione> righe;
    while (q.next()) {
        RigaGenerazione r;
        r.id = q.valore(0).toInt();
        r.codCli = q.valore(1).toString();
        r.ragCli = q.valore(2).toString();
        r.numDoc = q.valore(3).toLongLong();
        r.serDoc = q.valore(4).toString();
        r.rigaDoc = q.valore(5).toInt();
        r.data = q.valore(6).toDateTime().date();
        r.articolo = q.valore(7).toString();
        r.descrizione = q.valore(8).toString();
        r.descrizione2 = q.valore(9).toString();
        r.unitaMisura = q.valore(10).toString();
        r.dataEvasione = q.valore(11).toDateTime().date();
        r.quantita = q.valore(12).toDouble();
        righe << r;
    }
    return righe;
}

// Claims the commitment row for an order. The condition on "Numero ODP" makes the claim exclusive:
// once a row carries a number, a second update touches no row and the result is false. False
// therefore has two meanings, a failed statement or no single free row, which Genera tells apart
// by the count of failed statements.
bool GenerazioneODP::MarcaImpegno(const RigaGenerazione &r, qint32 numeroODP)
{
    Query q(m_db);
    return q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = ? WHERE \"Tipo documento\" = "
                                   "'I' AND \"Numero Riga\" = ? AND COALESCE(\"Numero ODP\", 0) = 0 AND \"Numero "
                                   "Movimento\" IN (SELECT \"Numero Movimento\" FROM \"Impegni da Clienti\" WHERE "
                                   "\"Numero\" = ? AND \"Serie\" = ?)"),
                    {numeroODP, r.rigaDoc, double(r.numDoc), serie(r.serDoc)})
           && q.righeInteressate() == 1;
}

EsitoGenerazioneODP GenerazioneODP::Genera(const QList<RigaGenerazione> &righe,
                                           const OpzioniGenerazioneODP &opzioni,
                                           qint32 token,
                                           const AvanzamentoDistinte &avanzamento)
{
    EsitoGenerazioneODP esito;
    const auto padri = leggiPadri(m_db, righe);
    const QString erroreDb = QStringLiteral("errore nell'accesso all'archivio: ");
    // Without the item data no order can be built, so each row with a quantity is discarded with
    // the database error.
    if (!padri) {
        for (const auto &r : righe)
            if (r.quantita != 0)
                esito.scartati << ScartoGenerazione{r, erroreDb + m_db.ultimoErrore().descrizione};
        return esito;
    }
    clsODP store(m_db);
    clsDistinteBasi diba(m_db);
    OpzioniRiesplosione esplosione;
    esplosione.tipoScarico = opzioni.tipoScarico;
    esplosione.tipoValorizzazione = opzioni.tipoValorizzazione;
    esplosione.includiCostiSemilavorati = opzioni.costiSemilavorati;
    esplosione.usaCostoStandardSeUCA0 = opzioni.usaCostoStandardSeUCA0;
    esplosione.elaboraSchedeLavorazione = opzioni.schedeLavorazione;
    // The sheet's cost; the unit value is applied below whatever the item's purchase flag says.
    esplosione.flagCostiSemilavorati = false;
    const QDate oggi = opzioni.data.isValid() ? opzioni.data : QDate::currentDate();
    // Orders of one item and quantity share one explosion, and a semi-finished item its unit
    // value; the bills, sheets and unit values of every item of the run are read in sets first.
    QHash<QPair<QString, double>, qsizetype> esplosi;
    QList<std::pair<QString, double>> daEsplodere;
    for (const auto &r : righe) {
        const QPair<QString, double> chiave{r.articolo.trimmed().toUpper(), r.quantita};
        if (r.quantita != 0 && !esplosi.contains(chiave)) {
            esplosi.insert(chiave, daEsplodere.size());
            daEsplodere.append({r.articolo.trimmed(), r.quantita});
        }
    }
    const QList<clsODP::Riesplosione> riesplosi = store.RiesplodiDistinte(daEsplodere,
                                                                          esplosione,
                                                                          opzioni.schedeLavorazione);
    // Keyed by component alone, which is enough because the valuation options are the same for the
    // whole run.
    QHash<QString, double> valoriSemilavorati;

    for (const auto &r : righe) {
        if (r.quantita == 0)
            continue;
        const QString codice = r.articolo.trimmed();
        // A false answer from the callback stops before this row. Orders saved so far stay in the
        // result, and the remaining rows are not listed as discarded.
        if (avanzamento && !avanzamento(QStringLiteral("Elaborazione distinta:  ") + codice)) {
            esito.annullato = true;
            break;
        }
        // Taken before any work on the row, so that a later difference shows a statement failed
        // while this order was being built.
        const quint64 falliti = IstruzioniFallite();
        const auto scarta = [&](const QString &motivo) { esito.scartati << ScartoGenerazione{r, motivo}; };
        OrdineProduzione o;
        // A reference, so the header is filled in place inside the order.
        TestataODP &t = o.testata;
        t.data = oggi;
        t.codicePadre = codice;
        const Padre p = padri->value(codice.toUpper());
        t.descrizionePadre = p.descrizione;
        t.descrizionePadre2 = p.descrizione2;
        t.unitaMisura = p.unitaMisura;
        t.quantita = r.quantita;
        t.stato = opzioni.stato;
        t.dataConsegna = r.dataEvasione;
        t.commessa = opzioni.commessa;
        t.depositoProdottiFiniti = opzioni.depositoProdottiFiniti;
        t.depositoComponenti = opzioni.depositoComponenti;

        // The key must be built exactly as in the loop above: a missing key would give position 0,
        // another item's explosion.
        const clsODP::Riesplosione &esploso = riesplosi.at(esplosi.value({codice.toUpper(), r.quantita}));
        if (!esploso.materiali) {
            // The explosion's own reason comes first; an empty one is taken as a database error.
            scarta(esploso.motivo.isEmpty() ? erroreDb + m_db.ultimoErrore().descrizione : esploso.motivo);
            continue;
        }
        o.materiali = *esploso.materiali;
        bool valori = true;
        if (opzioni.flagCostiSemilavorati)
            for (MaterialeODP &m : o.materiali) {
                // Reset before the test, so materials skipped below end with 0 instead of a cost
                // brought along from the explosion.
                m.costoLavSuSemi = 0;
                if (m.tipo == QLatin1String("C") || m.tipoScarico == QLatin1String("N"))
                    continue;
                auto valore = valoriSemilavorati.constFind(m.componente);
                if (valore == valoriSemilavorati.cend()) {
                    const auto v = diba.GetValoreComponenteDistinta(m.componente,
                                                                    opzioni.tipoValorizzazione,
                                                                    QStringLiteral("*"),
                                                                    QStringLiteral("*"),
                                                                    opzioni.usaCostoStandardSeUCA0);
                    if (!v.fatto()) {
                        scarta(v.esito.motivo);
                        // The break leaves only the loop over the materials; this flag carries the
                        // refusal out to skip the order as well.
                        valori = false;
                        break;
                    }
                    valore = valoriSemilavorati.insert(m.componente, v.valore);
                }
                // The value is per unit: 4 pieces required at 2.5 give 10.
                m.costoLavSuSemi = m.quantitaRichiesta * *valore;
            }
        if (!valori)
            continue;
        if (opzioni.schedeLavorazione) {
            if (!esploso.lavorazioni) {
                scarta(esploso.motivo.isEmpty() ? erroreDb + m_db.ultimoErrore().descrizione : esploso.motivo);
                continue;
            }
            o.lavorazioni = *esploso.lavorazioni;
        }
        // Catches a failed statement that none of the steps above reported, before anything is
        // saved.
        if (IstruzioniFallite() != falliti) {
            scarta(erroreDb + m_db.ultimoErrore().descrizione);
            continue;
        }

        bool presa = false; // the commitment row was another order's already
        // The claim runs as part of the save because the order's number, which nothing here sets
        // beforehand, is read from the header at that moment. If the update failed, the count of
        // failed statements moves and `presa` stays false; if it ran but did not touch exactly one
        // row, `presa` becomes true.
        const auto salvato = store.Salva(o, token, false, [&] {
            const quint64 prima = IstruzioniFallite();
            const bool marcata = MarcaImpegno(r, o.testata.numero);
            presa = !marcata && IstruzioniFallite() == prima;
            return marcata;
        });
        // Only a saved order adds its number. The other outcomes are split by `presa`, so a row
        // already taken is not reported as a database error.
        if (salvato == clsODP::Esito::Salvato)
            esito.numeri << o.testata.numero;
        else if (presa)
            scarta(QStringLiteral("la riga d'impegno è già in un ordine di produzione o non esiste più."));
        else
            scarta(erroreDb + m_db.ultimoErrore().descrizione);
    }
    return esito;
}
