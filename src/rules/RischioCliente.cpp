/*
 * Measures how much a customer owes or may still owe: delivery notes not invoiced, invoices not
 * printed, open commitments, open due dates and bills paid subject to collection. A helper class
 * holds the customer filter and one fixed moment, and each of its readers appends items to a
 * shared list. One entry point adds the items up into a single amount; the other labels them by
 * group, splits due dates into windows and stores them for one workstation. Two smaller functions
 * give the open residual of a customer or supplier and the days to wait for the outcome of each
 * bill type.
 */
#include "rules/RischioCliente.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "rules/CondizioniScadenziario.h"

#include <cmath>
#include <optional>

Valuta GetResiduoScadenzeCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo)
{
    Query q(db);
    // The register has its own type codes, "FO" and "CL", unlike the "F" and "C" of documents;
    // anything other than "F" is read as a customer.
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Importo Scadenza\", \"Importo Pagato\", \"Cambio\" FROM \"Scadenziario\" WHERE "
                      "\"tipo\" = ? AND \"Codice Cliente\" = ? AND ")
                      + CondizioniScadenziario::NonAssorbita(),
                  {tipo == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL"), codice}))
        return {};
    // Summed row by row in exact amounts, each converted as the register's rate says.
    Valuta residuo;
    while (q.next()) {
        double cambio = q.numero(QStringLiteral("Cambio"));
        // A rate of 0 stands for no conversion, and would otherwise divide by zero.
        if (cambio == 0)
            cambio = 1;
        // 100 due with 40 paid at a rate of 2 adds 30. A row paid beyond its amount lowers the
        // residual.
        residuo += Valuta::daDouble(
            (q.valuta(QStringLiteral("Importo Scadenza")) - q.valuta(QStringLiteral("Importo Pagato"))).toDouble()
            / cambio);
    }
    return residuo;
}

bool GetGiorniEsitoEffetti(DatabaseAzienda &db, GiorniEsitoEffetti &g)
{
    // Cleared first, so that when no company record is found the caller is left with default
    // values and not with old ones.
    g = {};
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Giorni esito Tratte"),
                                               QStringLiteral("Giorni esito RB"),
                                               QStringLiteral("Giorni esito Avvisi"),
                                               QStringLiteral("Giorni esito RID"),
                                               QStringLiteral("Giorni esito Cessioni")});
    if (!r)
        return false;
    // The column may hold decimals; lround takes the nearest whole day, halves away from zero.
    const auto giorni = [&](int i) { return int(std::lround(r->N(i))); };
    // Filled by position: the column list above must keep the order of the struct's fields.
    g = {giorni(0), giorni(1), giorni(2), giorni(3), giorni(4)};
    return true;
}

namespace {

// Amounts of the register and of documents in the account currency.
double inConto(double importo, double cambio)
{
    // 110 at a rate of 1.1 gives 100.
    return importo / (cambio == 0 ? 1 : cambio);
}

double perc(const Query &q, const char *colonna)
{
    // Turns a discount into the factor that remains: 10 gives 0.9, and chained with 5 it gives
    // 0.855. The name is decoded as UTF-8 because of the degree sign in some columns.
    return 1 - q.numero(QString::fromUtf8(colonna)) / 100;
}

// One item of the detail.
struct VoceRischio
{
    // When only the total is wanted, impegni() fills nothing but totale; the other fields serve
    // the stored detail.
    QString tipoCliFor, codice, ragioneSociale, descrizione, tipoDoc;
    qint64 numero = 0;
    QString serie;
    // Kept as read, so a missing date reaches the detail table without being converted.
    QVariant data;
    double totale = 0;
};

// The windows of the due dates, from the moment of the call: contiguous, so that every due
// date after now falls in exactly one of them.
struct Finestra
{
    // The start is excluded and the end included, so a due date exactly 30 days ahead belongs to
    // the first window and not to the second.
    int daGiorni; // after now + daGiorni days
    int aGiorni;  // up to now + aGiorni days; -1: no end
};
// The loops and the labels in CaricaDettaglioRischioCliente() go by position over these seven
// entries; a change here needs the same change there.
const Finestra Finestre[] = {{0, 30}, {30, 60}, {60, 90}, {90, 120}, {120, 150}, {150, 180}, {180, -1}};

// The order is tied to giorniEsito(): entry i here waits for the days at position i there, for
// example "RB" for g.rb.
const char *const TipiSbf[] = {"TR", "RB", "AB", "RI", "CE"};

int giorniEsito(const GiorniEsitoEffetti &g, int i)
{
    // The index must be 0 to 4; nothing checks it.
    const int giorni[] = {g.tratte, g.rb, g.avvisi, g.rid, g.cessioni};
    return giorni[i];
}

// One instance serves one calculation. The moment is fixed at construction, so that every window
// is measured from the same instant and no due date slips between two queries. The database is
// held by reference and must outlive the object. Each reader returns false on a failed query and
// otherwise appends to the list it is given, which may already hold items.
class Rischio
{
public:
    Rischio(DatabaseAzienda &db, QString codice, QString tipo, QDateTime adesso, bool tutti)
        : m_db(db)
        , m_codice(std::move(codice))
        , m_tipo(std::move(tipo))
        , m_adesso(std::move(adesso))
        , m_tutti(tutti)
    {}

    // Documents of the header table: delivery notes not invoiced or invoices not printed.
    bool documenti(bool fatture, const QString &gruppo, QList<VoceRischio> &voci)
    {
        // The joins differ: an invoice whose warehouse reason is not in the reasons table is left
        // out, while a delivery note is kept. A Null flag counts as not printed or not invoiced.
        const QString sql
            = fatture ? QStringLiteral(
                  "SELECT d.\"Tipo cli/for\", d.\"Codice Cliente\", d.\"Ragione Sociale\", d.\"Numero\", "
                  "d.\"Serie\", d.\"Data\", d.\"Totale da Pagare\", d.\"Cambio\", "
                  "c.\"Valore Scarichi\", c.\"Descrizione Causale\" FROM \"Fatture\" d "
                  "INNER JOIN \"Causali di Magazzino\" c ON d.\"Causale Magazzino\" = c.\"Codice Causale\" "
                  "WHERE COALESCE(d.\"Stampata\", 0) = 0")
                      : QStringLiteral(
                          "SELECT d.\"Tipo cli/for\", d.\"Codice Cliente\", d.\"Ragione Sociale\", d.\"Numero\", "
                          "d.\"Serie\", d.\"Data\", d.\"Totale da Pagare\", d.\"Cambio\", "
                          "c.\"Valore Scarichi\", c.\"Descrizione Causale\" FROM \"Documenti di trasporto\" d "
                          "LEFT JOIN \"Causali di Magazzino\" c ON d.\"Causale Magazzino\" = c.\"Codice Causale\" "
                          "WHERE COALESCE(d.\"Emessa fattura\", 0) = 0");
        QVariantList valori;
        Query q(m_db);
        if (!q.esegui(sql + filtroDocumenti(QStringLiteral("d"), valori)
                          + QStringLiteral(" ORDER BY d.\"Data\", d.\"Numero\", d.\"Serie\""),
                      valori))
            return false;
        while (q.next()) {
            double totale = inConto(q.numero(QStringLiteral("Totale da Pagare")), q.numero(QStringLiteral("Cambio")));
            // A reason with "-" reverses the sign, so such a document lowers the exposure.
            if (q.testo(QStringLiteral("Valore Scarichi")) == QLatin1String("-"))
                totale = -totale;
            voci << documento(q, gruppo, QStringLiteral("Descrizione Causale"), totale);
        }
        return true;
    }

    // Open commitment rows, VAT included: one item per row, or per commitment with the
    // discounts of its header.
    bool impegni(bool perDocumento, const QString &gruppo, QList<VoceRischio> &voci)
    {
        QVariantList valori;
        Query q(m_db);
        // Shared by both queries so that importoImpegno() finds the same column names in each. The
        // three header discounts are added by each query from its own source: the ledger row or
        // the commitment header.
        const QString riga = QStringLiteral(
            "m.\"Quantità\", m.\"Quantità Evasa\", m.\"Prezzo Unitario\", m.\"1°sconto\", m.\"2°sconto\", "
            "m.\"Cambio\", i.\"Aliquota\"");
        // Discounts come from the ledger row here, so the result agrees with the grouped form only
        // while the rows carry the same discounts as their header, which
        // AllineaScontiTestataMovimenti() sees to.
        if (!perDocumento) {
            if (!q.esegui(QStringLiteral("SELECT %1, m.\"Sconto Pagamento %\", m.\"Sconto (cliente)%\", "
                                         "m.\"Sconto2 (cliente)%\" FROM \"Movimenti Magazzino\" m "
                                         "LEFT JOIN \"Codici Iva\" i ON m.\"Codice IVA\" = i.\"Codice IVA\" "
                                         "WHERE m.\"Tipo documento\" = 'I'")
                                  .arg(riga)
                              + filtroDocumenti(QStringLiteral("m"), valori),
                          valori))
                return false;
            while (q.next()) {
                VoceRischio v;
                v.totale = importoImpegno(q);
                voci << v;
            }
            return true;
        }
        // The header gives the discounts and the movement number links it to its rows. The filter
        // is appended after arg(), and the "1 = 1" lets it begin with AND.
        if (!q.esegui(QStringLiteral(
                          "SELECT t.\"Tipo cli/for\", t.\"Codice Cliente\", t.\"Ragione Sociale\", "
                          "t.\"Numero\", t.\"Serie\", t.\"Data\", c.\"Descrizione Causale\", "
                          "t.\"Sconto Pagamento %\", t.\"Sconto (cliente)%\", t.\"Sconto2 (cliente)%\", %1 "
                          "FROM \"Impegni da Clienti\" t "
                          "INNER JOIN \"Movimenti Magazzino\" m ON m.\"Numero Movimento\" = t.\"Numero Movimento\" "
                          "LEFT JOIN \"Codici Iva\" i ON m.\"Codice IVA\" = i.\"Codice IVA\" "
                          "LEFT JOIN \"Causali di Magazzino\" c ON t.\"Causale Magazzino\" = c.\"Codice Causale\" "
                          "WHERE 1 = 1")
                              .arg(riga)
                          + filtroDocumenti(QStringLiteral("t"), valori)
                          + QStringLiteral(" ORDER BY t.\"Data\", t.\"Numero\", t.\"Serie\""),
                      valori))
            return false;
        // Rows are grouped as they arrive: a change of number or series closes the current item.
        // This relies on the ORDER BY, since rows of one commitment that were not adjacent would
        // give several items. Rows of 30 and 20 under the same number and series become one item
        // of 50.
        VoceRischio corrente;
        bool aperta = false;
        const auto chiudi = [&] {
            // A commitment whose rows come to exactly zero, such as one fully fulfilled, is left
            // out of the detail.
            if (aperta && corrente.totale != 0)
                voci << corrente;
            aperta = false;
        };
        while (q.next()) {
            VoceRischio v = documento(q, gruppo, QStringLiteral("Descrizione Causale"), importoImpegno(q));
            if (aperta && v.numero == corrente.numero && v.serie == corrente.serie) {
                corrente.totale += v.totale;
                continue;
            }
            chiudi();
            corrente = v;
            aperta = true;
        }
        // The loop closes an item only when the next one begins, so the last is closed here.
        chiudi();
        return true;
    }

    // Due dates: open (residual), or paid subject to collection (paid amount), with their
    // window of due dates.
    bool scadenze(bool pagate,
                  const QString &gruppo,
                  const QStringList &tipiEffetto,
                  const std::optional<QDateTime> &dopo,
                  const std::optional<QDateTime> &finoA,
                  bool finoAIncluso,
                  QList<VoceRischio> &voci)
    {
        QVariantList valori;
        // The text grows by optional conditions, and each one appends its values as it adds its
        // placeholders. The two must stay in step, because binding is by position: bill types,
        // lower bound, upper bound, then customer.
        QString sql
            = QStringLiteral(
                  "SELECT s.\"tipo\", s.\"Codice Cliente\", s.\"Ragione Sociale\", s.\"Tipo di Effetto\", s.\"Data "
                  "Scadenza\", "
                  "s.\"Importo Scadenza\", s.\"Importo Pagato\", s.\"Cambio\", s.\"Numero Documento\", s.\"Serie\", "
                  "s.\"Data Documento\" FROM \"Scadenziario\" s WHERE ")
              + CondizioniScadenziario::NonAssorbita(QStringLiteral("s"));
        // A bill closed by an unpaid outcome was not collected: its replacement carries the debt.
        sql += pagate ? QStringLiteral(" AND s.\"Importo Pagato\" > 0 AND ")
                            + CondizioniScadenziario::NonSostituitaDaInsoluto(QStringLiteral("s"))
                      : QStringLiteral(" AND s.\"Importo Scadenza\" - s.\"Importo Pagato\" <> 0");
        // An empty list means bills of any type.
        if (!tipiEffetto.isEmpty()) {
            QStringList segni;
            for (const QString &t : tipiEffetto) {
                segni << QStringLiteral("?");
                valori << t;
            }
            sql += QStringLiteral(" AND s.\"Tipo di Effetto\" IN (%1)").arg(segni.join(QStringLiteral(", ")));
        }
        // Strictly after: a caller that wants the bound itself included passes a moment one
        // millisecond earlier.
        if (dopo) {
            sql += QStringLiteral(" AND s.\"Data Scadenza\" > ?");
            valori << *dopo;
        }
        if (finoA) {
            sql += finoAIncluso ? QStringLiteral(" AND s.\"Data Scadenza\" <= ?")
                                : QStringLiteral(" AND s.\"Data Scadenza\" < ?");
            valori << *finoA;
        }
        // Same translation of "F" to "FO" and the rest to "CL" as in GetResiduoScadenzeCliFor().
        if (!m_tutti) {
            sql += QStringLiteral(" AND s.\"tipo\" = ? AND s.\"Codice Cliente\" = ?");
            valori << (m_tipo == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL")) << m_codice;
        }
        sql += QStringLiteral(
            " ORDER BY s.\"Data Documento\", s.\"Numero Documento\", s.\"Serie\", s.\"Data Scadenza\"");
        Query q(m_db);
        if (!q.esegui(sql, valori))
            return false;
        while (q.next()) {
            // A paid bill counts for what was paid, because that money can still come back; an
            // open one for what is left.
            const Valuta importo = pagate ? q.valuta(QStringLiteral("Importo Pagato"))
                                          : q.valuta(QStringLiteral("Importo Scadenza"))
                                                - q.valuta(QStringLiteral("Importo Pagato"));
            VoceRischio v;
            // The first letter of "CL" or "FO" brings the type back to the "C" or "F" used by
            // documents.
            v.tipoCliFor = q.testo(QStringLiteral("tipo")).left(1);
            v.codice = q.testo(QStringLiteral("Codice Cliente"));
            v.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
            v.descrizione = gruppo;
            const QDateTime scadenza = q.data(QStringLiteral("Data Scadenza"));
            // Gives a text like "RB al 31/12/24"; without a valid date it ends after "al".
            v.tipoDoc = q.testo(QStringLiteral("Tipo di Effetto")) + QStringLiteral(" al ")
                        + (scadenza.isValid() ? scadenza.date().toString(QStringLiteral("dd/MM/yy")) : QString());
            v.numero = q.intero(QStringLiteral("Numero Documento"));
            v.serie = q.testo(QStringLiteral("Serie"));
            v.data = q.valore(QStringLiteral("Data Documento"));
            v.totale = inConto(importo.toDouble(), q.numero(QStringLiteral("Cambio")));
            voci << v;
        }
        return true;
    }

    // A negative count goes back in time. The time of day is kept, so the bounds fall at the hour
    // of the call and not at midnight.
    QDateTime giorni(int n) const { return m_adesso.addDays(n); }

private:
    QString filtroDocumenti(const QString &alias, QVariantList &valori) const
    {
        // For all customers there is no condition and nothing is bound, so text and values still
        // match.
        if (m_tutti)
            return {};
        valori << m_tipo << m_codice;
        // arg() replaces both markers with the alias. The values are appended in placeholder
        // order, type before code.
        return QStringLiteral(" AND %1.\"Tipo cli/for\" = ? AND %1.\"Codice Cliente\" = ?").arg(alias);
    }

    static double importoImpegno(const Query &q)
    {
        // Only the quantity not yet fulfilled counts: 10 ordered and 4 fulfilled at 5 leave 30, a
        // 10% discount makes 27, and 22% VAT makes 32.94. The discounts multiply one after the
        // other, so their order does not matter.
        const double netto = (q.numero(QStringLiteral("Quantità")) - q.numero(QStringLiteral("Quantità Evasa")))
                             * q.numero(QStringLiteral("Prezzo Unitario")) * perc(q, "1°sconto") * perc(q, "2°sconto")
                             * perc(q, "Sconto Pagamento %") * perc(q, "Sconto (cliente)%")
                             * perc(q, "Sconto2 (cliente)%") * (1 + q.numero(QStringLiteral("Aliquota")) / 100);
        return inConto(netto, q.numero(QStringLiteral("Cambio")));
    }

    // Reads the current row by column name, so both document queries and the grouped commitment
    // query must select these names. The caller computes the total, whose sign and formula differ
    // by source.
    static VoceRischio documento(const Query &q, const QString &gruppo, const QString &colonnaTipo, double totale)
    {
        VoceRischio v;
        v.tipoCliFor = q.testo(QStringLiteral("Tipo cli/for"));
        v.codice = q.testo(QStringLiteral("Codice Cliente"));
        v.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
        v.descrizione = gruppo;
        v.tipoDoc = q.testo(colonnaTipo);
        v.numero = q.intero(QStringLiteral("Numero"));
        v.serie = q.testo(QStringLiteral("Serie"));
        v.data = q.valore(QStringLiteral("Data"));
        v.totale = totale;
        return v;
    }

    DatabaseAzienda &m_db;
    QString m_codice;
    QString m_tipo;
    QDateTime m_adesso;
    bool m_tutti;
};

QStringList tipiSbf()
{
    QStringList t;
    for (const char *x : TipiSbf)
        t << QString::fromLatin1(x);
    return t;
}

} // namespace

Valuta CalcolaRischioCliente(DatabaseAzienda &db, const QString &codice, const QString &tipo, const QDateTime &adesso)
{
    GiorniEsitoEffetti esito;
    (void) GetGiorniEsitoEffetti(db, esito);
    Rischio r(db, codice, tipo, adesso, false);
    QList<VoceRischio> voci;
    // The && chain stops at the first failed read, and the later steps test ok before going on. No
    // labels are passed, because only the totals are used.
    bool ok = r.documenti(false, {}, voci) && r.documenti(true, {}, voci) && r.impegni(false, {}, voci)
              && r.scadenze(false, {}, {}, std::nullopt, std::nullopt, true, voci);
    // Bills already due whose outcome is still awaited, one type at a time because each has its
    // own waiting days. With 10 days for "RB" and the call on 15 March, a bill due on 6 March
    // counts and one due on 4 March does not. The millisecond taken off includes the lower bound
    // itself.
    for (int i = 0; ok && i < 5; ++i)
        ok = r.scadenze(true,
                        {},
                        {QString::fromLatin1(TipiSbf[i])},
                        r.giorni(-giorniEsito(esito, i)).addMSecs(-1),
                        adesso,
                        true,
                        voci);
    // Bills paid but not yet due. The loop above ends at this same moment included and this starts
    // strictly after it, so no bill is counted twice.
    ok = ok && r.scadenze(true, {}, tipiSbf(), adesso, std::nullopt, true, voci);
    double totale = 0;
    for (const VoceRischio &v : voci)
        totale += v.totale;
    return Valuta::daDouble(totale);
}

bool CaricaDettaglioRischioCliente(DatabaseAzienda &db,
                                   const QString &postazione,
                                   const QString &codice,
                                   const QDateTime &adesso)
{
    GiorniEsitoEffetti esito;
    (void) GetGiorniEsitoEffetti(db, esito);
    // An empty code turns the filter off altogether, so neither code nor type restricts the reads.
    Rischio r(db, codice, QStringLiteral("C"), adesso, codice.isEmpty());
    QList<VoceRischio> voci;
    // The upper bound is excluded here, so a bill due exactly now goes to the first window below
    // and not among those already due.
    bool ok = r.documenti(false, QStringLiteral("D.d.T. non fatturati"), voci)
              && r.documenti(true, QStringLiteral("Fatture non stampate"), voci)
              && r.impegni(true, QStringLiteral("Righe impegni non evase"), voci)
              && r.scadenze(false, QStringLiteral("Scadenze aperte già scadute"), {}, std::nullopt, adesso, false, voci);
    // Labels matched by position to Finestre.
    const QStringList finestre = {QStringLiteral("a 30 gg"),
                                  QStringLiteral("a 60 gg"),
                                  QStringLiteral("a 90 gg"),
                                  QStringLiteral("a 120 gg"),
                                  QStringLiteral("a 150 gg"),
                                  QStringLiteral("a 180 gg"),
                                  QStringLiteral("oltre i 180 gg")};
    // Due today, at or after this moment: the first window (nothing falls between "already
    // due" and the windows).
    for (int i = 0; ok && i < 7; ++i) {
        const Finestra &f = Finestre[i];
        const QDateTime dopo = f.daGiorni == 0 ? adesso.addMSecs(-1) : r.giorni(f.daGiorni);
        ok = r.scadenze(false,
                        QStringLiteral("Scadenze aperte ") + finestre.at(i),
                        {},
                        dopo,
                        f.aGiorni < 0 ? std::nullopt : std::optional<QDateTime>(r.giorni(f.aGiorni)),
                        true,
                        voci);
    }
    // Same waiting rule as in CalcolaRischioCliente(), with all types under one label.
    for (int i = 0; ok && i < 5; ++i)
        ok = r.scadenze(true,
                        QStringLiteral("Scadenze chiuse SBF di cui si attende l'esito"),
                        {QString::fromLatin1(TipiSbf[i])},
                        r.giorni(-giorniEsito(esito, i)).addMSecs(-1),
                        adesso,
                        true,
                        voci);
    // Here the first window starts strictly after now, without the millisecond used for open due
    // dates: the loop above has already taken bills due at this very moment.
    for (int i = 0; ok && i < 7; ++i) {
        const Finestra &f = Finestre[i];
        ok = r.scadenze(true,
                        QStringLiteral("Scadenze chiuse SBF ") + finestre.at(i),
                        tipiSbf(),
                        r.giorni(f.daGiorni),
                        f.aGiorni < 0 ? std::nullopt : std::optional<QDateTime>(r.giorni(f.aGiorni)),
                        true,
                        voci);
    }
    // Everything is read before the table is touched, so a failed read leaves the workstation's
    // previous detail as it was.
    if (!ok)
        return false;

    TransazioneAzienda tr(db);
    // Only this workstation's rows are replaced; those of other workstations stay.
    if (!db.esegui(QStringLiteral("DELETE FROM \"Elaborazione rischio cliente\" WHERE \"ClientName\" = ?"),
                   {postazione}))
        return false;
    Query ins(db);
    // Prepared once and executed for each item. The values added below must follow this column
    // order, with the workstation last.
    if (!ins.prepara(QStringLiteral(
            "INSERT INTO \"Elaborazione rischio cliente\" (\"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", "
            "\"Descrizione\", \"TipoDoc\", \"NumeroDoc\", \"SerieDoc\", \"DataDoc\", \"Totale\", \"ClientName\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    for (const VoceRischio &v : voci) {
        ins.aggiungi(v.tipoCliFor).aggiungi(v.codice).aggiungi(v.ragioneSociale).aggiungi(v.descrizione);
        ins.aggiungi(v.tipoDoc).aggiungi(v.numero).aggiungi(v.serie).aggiungi(v.data).aggiungi(v.totale);
        ins.aggiungi(postazione);
        if (!ins.esegui())
            return false;
    }
    // The commit comes first, so that with no items the old detail is still removed. False
    // therefore means either a failure or nothing to show.
    return tr.commit() && !voci.isEmpty();
}
