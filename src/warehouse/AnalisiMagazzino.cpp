/*
 * Fills a work table with stock totals per item, or per item and lot, and prints reports from it.
 * Rows belong to a workstation through ClientName, so each run replaces and reads only its own.
 * GeneraDatiAnalisiMagazzino must run first; CalcolaImpegnatoODP then fills the production
 * commitment in those rows, which the stock level report subtracts. For a print, stampa combines
 * the title, layout, statement and number formats chosen by the same report type.
 */
#include "warehouse/AnalisiMagazzino.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "items/StampeArticoli.h"
#include "printing/StampaArchivio.h"
#include "rules/EsistenzaMagazzino.h"

namespace {

// Key of the transaction lock taken before zero rows are added. Runs exclude each other only if
// they all use the same value.
constexpr qint64 BloccoRigheZero = 0x5a4552; // "ZER"

// These names serve as columns of both the stock table and the work table, so each must exist in
// both. The insert lists and the sums are built from this one list, which keeps their positions
// matched.
const QStringList Somme = {QStringLiteral("Quantità Giacenza Iniziale"),
                           QStringLiteral("Valore Giacenza Iniziale"),
                           QStringLiteral("Quantità Carichi"),
                           QStringLiteral("Quantità altri Carichi"),
                           QStringLiteral("Valore Carichi"),
                           QStringLiteral("Quantità Scarichi"),
                           QStringLiteral("Quantità altri Scarichi"),
                           QStringLiteral("Valore Scarichi"),
                           QStringLiteral("Quantità Impegnato"),
                           QStringLiteral("Valore Impegnato"),
                           QStringLiteral("Quantità Ordinato"),
                           QStringLiteral("Valore Ordinato")};

// Quotes each column and wraps it: Valore Carichi with SUM(c. before and a closing bracket after
// becomes SUM(c."Valore Carichi").
QString elenco(const QStringList &colonne, const QString &prima = {}, const QString &dopo = {})
{
    QStringList r;
    for (const QString &c : colonne)
        r << prima + QLatin1Char('"') + c + QLatin1Char('"') + dopo;
    return r.join(QStringLiteral(", "));
}

} // namespace

AnalisiMagazzino::AnalisiMagazzino(DatabaseAzienda &db)
    : m_db(db)
{}

// Deletes the workstation's old rows, adds missing zero rows when a deposit is given, then inserts
// the new totals. It all happens in one transaction, and every failure returns before the commit.
bool AnalisiMagazzino::GeneraDatiAnalisiMagazzino(const QString &postazione, const SelezioneAnalisiMagazzino &s)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Tabella), {postazione}))
        return false;
    const QString deposito = s.deposito.trimmed();
    // Inside the run's transaction: two workstations never add the same zero row twice; one that
    // finds the row added meanwhile by another leaves it.
    if (!deposito.isEmpty()) {
        // Two runs for different deposits would each find an item without rows and both add one.
        const QString blocco = m_db.dialetto().bloccoTransazione();
        // A dialect that supplies no lock statement goes on without one.
        if (!blocco.isEmpty() && !m_db.esegui(blocco, {BloccoRigheZero}))
            return false;
        // One literal zero per summed column, so the list follows Somme when that changes.
        QStringList zeri;
        for (int i = 0; i < Somme.size(); ++i)
            zeri << QStringLiteral("0");
        // The check looks for the item in any deposit. An item with no row at all gets a zero row
        // in the chosen deposit, while one with a row only in deposit 02 gets none in 01, and the
        // later deposit filter leaves it out of a run for 01.
        if (!q.esegui(QStringLiteral(
                          "INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                          "\"Descrizione Articolo\", %1) SELECT ?, a.\"Codice Articolo\", '', "
                          "a.\"Descrizione Articolo\", %2 FROM \"Anagrafica Articoli\" a WHERE NOT EXISTS "
                          "(SELECT 1 FROM \"Contabile Articoli\" c WHERE c.\"Codice Articolo\" = "
                          "a.\"Codice Articolo\") ON CONFLICT (\"Deposito\", \"Codice Articolo\", \"Lotto\") DO "
                          "NOTHING")
                          .arg(elenco(Somme), zeri.join(QStringLiteral(", "))),
                      {deposito}))
            return false;
    }
    QStringList condizioni;
    // The workstation comes first because its placeholder stands in the select list, ahead of
    // those in the conditions. From here on each condition must add its values in the same order.
    QVariantList valori{postazione};
    CondizioneIntervallo(QStringLiteral("a.\"Codice Articolo\""),
                         s.daArticolo.trimmed(),
                         s.aArticolo.trimmed(),
                         condizioni,
                         valori);
    // Adds an equality on the item only when the choice is filled in; a blank one does not
    // restrict the run.
    const auto uguale = [&](const char *colonna, const QString &v) {
        if (v.trimmed().isEmpty())
            return;
        condizioni << QStringLiteral("a.\"%1\" = ?").arg(QString::fromUtf8(colonna));
        valori << v.trimmed();
    };
    uguale("Codice Gruppo", s.gruppo);
    uguale("Codice Sottogruppo", s.sottogruppo);
    if (!s.fornitore.trimmed().isEmpty()) {
        // The supplier may be in any of the item's four supplier fields. The brackets keep the OR
        // together among the AND conditions, and the value is bound once for each placeholder.
        condizioni << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR a.\"Codice "
                                     "Fornitore 3\" = ? OR a.\"Codice Fornitore 4\" = ?)");
        for (int i = 0; i < 4; ++i)
            valori << s.fornitore.trimmed();
    }
    uguale("Codice linea", s.linea);
    // A NULL flag counts as not obsolete.
    if (!s.obsoleti)
        condizioni << QStringLiteral("COALESCE(a.\"Obsoleto\", 0) = 0");
    // Without a deposit there is no filter, and the totals run over all deposits: 10 pieces in 01
    // and 5 in 02 give one row with 15.
    if (!deposito.isEmpty()) {
        condizioni << QStringLiteral("c.\"Deposito\" = ?");
        valori << deposito;
    }
    // The same text goes into the select list and the grouping. The two must agree, or the
    // statement would select a lot it does not group by.
    const QString lotto = s.perLotti ? QStringLiteral(", c.\"Lotto\"") : QString();
    // The inner join leaves out stock rows whose item is not in the item register. Without the
    // split by lots the lot column is not named in the insert at all, and an item's lots are
    // summed together.
    QString sql = QStringLiteral(
                      "INSERT INTO \"%1\" (\"ClientName\", \"Codice Articolo\"%2, %3, \"Data Ultimo Acquisto\", "
                      "\"Data Ultima Vendita\") SELECT ?, a.\"Codice Articolo\"%4, %5, MAX(c.\"Data Ultimo "
                      "Acquisto\"), MAX(c.\"Data Ultima Vendita\") FROM \"Contabile Articoli\" c INNER JOIN "
                      "\"Anagrafica Articoli\" a ON c.\"Codice Articolo\" = a.\"Codice Articolo\"")
                      .arg(Tabella,
                           s.perLotti ? QStringLiteral(", \"Lotto\"") : QString(),
                           elenco(Somme),
                           lotto,
                           elenco(Somme, QStringLiteral("SUM(c."), QStringLiteral(")")));
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" GROUP BY a.\"Codice Articolo\"") + lotto;
    if (!q.esegui(sql, valori))
        return false;
    return tr.commit();
}

// Updates the rows already written for the workstation, so it has to follow
// GeneraDatiAnalisiMagazzino. The item expression is qualified with the work table's name, which
// ties the quantity to the item of the row being updated.
bool AnalisiMagazzino::CalcolaImpegnatoODP(const QString &postazione, const QString &deposito)
{
    // One statement either way: a deposit's own commitment, or without one every own-goods
    // deposit's.
    const QString articolo = QStringLiteral("COALESCE(\"%1\".\"Codice Articolo\", '')").arg(Tabella);
    const QString d = deposito.trimmed();
    QVariantList valori;
    // The deposit's placeholder is inside the SET expression, before the one for the workstation,
    // so it is bound first. Without a deposit the other expression is used and only the
    // workstation is bound.
    if (!d.isEmpty())
        valori << d;
    valori << postazione;
    Query q(m_db);
    return q.esegui(QStringLiteral("UPDATE \"%1\" SET \"Impegnato ODP\" = %2 WHERE \"ClientName\" = ?")
                        .arg(Tabella,
                             d.isEmpty()
                                 ? QStringLiteral("COALESCE(%1, 0)").arg(EspressioneQtaComponenteODPRilasciati(articolo))
                                 : EspressioneImpegnatoProduzione(articolo)),
                    valori);
}

// Builds the statement and its values without running them. In all cases w is the work table and a
// the item register, and the values are listed in the order their placeholders appear in the
// finished text, select list included.
IstruzioneReport AnalisiMagazzino::istruzione(const DatabaseAzienda &db,
                                              const QString &postazione,
                                              const StampaAnalisiMagazzino &p)
{
    using T = StampaAnalisiMagazzino;
    const QString w = QStringLiteral("w");
    const QString esistenza = EspressioneEsistenza(w);
    // NULL quantities count as zero; otherwise one missing figure would make the whole
    // availability NULL and drop the row from comparisons.
    const QString ordinato = QStringLiteral("COALESCE(w.\"Quantità Ordinato\", 0)");
    const QString impegnato = QStringLiteral("COALESCE(w.\"Quantità Impegnato\", 0)");
    const QString odp = QStringLiteral("COALESCE(w.\"Impegnato ODP\", 0)");
    const QString da = QStringLiteral(" FROM \"%1\" w INNER JOIN \"Anagrafica Articoli\" a ON w.\"Codice Articolo\" = "
                                      "a.\"Codice Articolo\"")
                           .arg(Tabella);
    const QString articolo = QStringLiteral("SELECT w.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione "
                                            "Articolo 2\", a.\"Unità di Misura\", a.\"Codice Gruppo\", "
                                            "a.\"Codice Sottogruppo\", ");
    IstruzioneReport r;
    switch (p.tipo) {
    case T::Giacenze:
    case T::GiacenzeLotti:
        // Both stock reports share this statement and differ in title and layout. The left join
        // keeps items that have no first supplier.
        r.sql = QStringLiteral(
                    "SELECT w.\"Codice Articolo\", w.\"Lotto\", a.\"Descrizione Articolo\", a.\"Descrizione "
                    "Articolo 2\", a.\"Unità di Misura\", %1 AS \"Esistenza\", w.\"Quantità Impegnato\", "
                    "a.\"Importo Ultimo Acquisto 1\", a.\"Codice Articolo Fornitore 1\", f.\"Ragione Sociale\" "
                    "AS \"RagForn1\"%2 LEFT JOIN \"Anagrafica Fornitori\" f ON a.\"Codice Fornitore 1\" = "
                    "f.\"Codice Cliente\" WHERE w.\"ClientName\" = ?")
                    .arg(esistenza, da);
        r.valori << postazione;
        // The full expression is repeated because a WHERE clause cannot refer to the alias
        // Esistenza.
        if (p.escludiZero)
            r.sql += QStringLiteral(" AND %1 <> 0").arg(esistenza);
        // When sorting by description, the code and lot follow, so items with equal descriptions
        // keep a fixed order.
        r.sql += p.perCodice
                     ? QStringLiteral(" ORDER BY w.\"Codice Articolo\", w.\"Lotto\"")
                     : QStringLiteral(" ORDER BY a.\"Descrizione Articolo\", w.\"Codice Articolo\", w.\"Lotto\"");
        break;
    case T::OrdinatoImpegnato:
        // Availability here is stock plus ordered minus committed, without the production
        // commitment: 10 + 5 - 8 gives 7.
        r.sql = articolo
                + QStringLiteral("%1 AS \"Esistenza\", %1 + %2 - %3 AS \"Disponibilità\", w.\"Quantità Ordinato\", "
                                 "w.\"Quantità Impegnato\"%4 WHERE w.\"ClientName\" = ?")
                      .arg(esistenza, ordinato, impegnato, da);
        r.valori << postazione;
        // A row stays if either quantity is not zero; only those with both at zero are dropped.
        if (!p.conZeri)
            r.sql += QStringLiteral(" AND (%1 <> 0 OR %2 <> 0)").arg(ordinato, impegnato);
        r.sql += QStringLiteral(" ORDER BY w.\"Codice Articolo\"");
        break;
    case T::SottoSopraScorta: {
        // Unlike the ordered and committed report, this one also subtracts the production
        // commitment: stock 10, ordered 5, committed 8 and production 4 give 3.
        const QString disponibilita = QStringLiteral("(%1 + %2 - %3 - %4)").arg(esistenza, ordinato, impegnato, odp);
        const QString soglia = p.sopra ? QStringLiteral("a.\"Scorta Massima\"") : QStringLiteral("a.\"Scorta Minima\"");
        // With those figures and a minimum of 5, the item is listed when availability is compared
        // (3 < 5) but not when stock is (10 < 5 fails). The comparison is strict, so a quantity
        // equal to the threshold is not listed, and items whose threshold is zero or NULL are left
        // out. The Impegnato column shows both commitments together, here 12.
        r.sql = articolo
                + QStringLiteral("%1 AS \"Esistenza\", %2 AS \"Disponibilità\", a.\"Scorta Minima\", "
                                 "a.\"Scorta Massima\", a.\"Lotto Riordino\", w.\"Quantità Ordinato\" AS \"Ordinato\", "
                                 "%3 + %4 AS \"Impegnato\"%5 WHERE %6 %7 %8 AND %8 <> 0 AND %8 IS NOT NULL AND "
                                 "w.\"ClientName\" = ? ORDER BY w.\"Codice Articolo\"")
                      .arg(esistenza,
                           disponibilita,
                           impegnato,
                           odp,
                           da,
                           p.disponibilita ? disponibilita : esistenza,
                           p.sopra ? QStringLiteral(">") : QStringLiteral("<"),
                           soglia);
        r.valori << postazione;
        break;
    }
    case T::Invenduto: {
        // Calendar-month boundaries between the last sale and today, the same on both engines.
        const QString d = QStringLiteral("w.\"Data Ultima Vendita\"");
        // An item without a sale date gets 0 months, so it does not exceed a positive maximum.
        const QString mesi = QStringLiteral("(CASE WHEN %1 IS NULL THEN 0 ELSE ? - (%2 * 12 + %3) END)")
                                 .arg(d, db.dialetto().anno(d), db.dialetto().mese(d));
        // Months are numbered as year times 12 plus month. March 2024 is 24291 and November 2023
        // is 24287, so 4 months have passed. Days do not count: a sale on 31 January is one month
        // old on 1 February.
        const int adesso = p.oggi.year() * 12 + p.oggi.month();
        r.sql = articolo
                + QStringLiteral("%1 AS \"Esistenza\", w.\"Quantità Scarichi\", w.\"Data Ultima Vendita\", %2 AS "
                                 "\"MesiTrascorsi\", a.\"Max Mesi Invenduto\"%3 WHERE w.\"ClientName\" = ?")
                      .arg(esistenza, mesi, da);
        // The month number is bound before the workstation because its placeholder is in the
        // select list.
        r.valori << adesso << postazione;
        if (p.dallaData) {
            // Midnight with a strict comparison lists last sales before the chosen day, not on it.
            // Items with no sale date fail the comparison and are left out.
            r.sql += QStringLiteral(" AND %1 < ?").arg(d);
            r.valori << QDateTime(p.data, QTime(0, 0));
        } else {
            // The months expression appears a second time, bringing another placeholder with it,
            // so the month number has to be bound again after the workstation. A zero or NULL
            // maximum excludes the item.
            r.sql += QStringLiteral(" AND %1 > a.\"Max Mesi Invenduto\" AND a.\"Max Mesi Invenduto\" <> 0 AND "
                                    "a.\"Max Mesi Invenduto\" IS NOT NULL")
                         .arg(mesi);
            r.valori << adesso;
        }
        r.sql += QStringLiteral(" ORDER BY w.\"Codice Articolo\"");
        break;
    }
    }
    return r;
}

// The title follows the same options as the statement, so the heading tells which selection was
// printed.
QString AnalisiMagazzino::titolo(const StampaAnalisiMagazzino &p)
{
    using T = StampaAnalisiMagazzino;
    switch (p.tipo) {
    case T::Giacenze:
        return QStringLiteral("STAMPA GIACENZE MAGAZZINO");
    case T::GiacenzeLotti:
        return QStringLiteral("STAMPA GIACENZE MAGAZZINO PER LOTTI");
    case T::OrdinatoImpegnato:
        return p.conZeri ? QStringLiteral("STAMPA ORDINATO IMPEGNATO COMPRESI ARTICOLI CON ORD/IMP ZERO")
                         : QStringLiteral("STAMPA ORDINATO IMPEGNATO");
    case T::SottoSopraScorta:
        // For stock below the minimum this gives STAMPA ARTICOLI CON ESISTENZA SOTTO SCORTA.
        return QStringLiteral("STAMPA ARTICOLI CON %1 %2 SCORTA")
            .arg(p.disponibilita ? QStringLiteral("DISPONIBILITA'") : QStringLiteral("ESISTENZA"),
                 p.sopra ? QStringLiteral("SOPRA") : QStringLiteral("SOTTO"));
    case T::Invenduto:
        // The year has two digits: 5 March 2024 is printed as 05/03/24.
        return p.dallaData ? QStringLiteral("STAMPA INVENDUTO DAL ") + p.data.toString(QStringLiteral("dd/MM/yy"))
                           : QStringLiteral("STAMPA INVENDUTO");
    }
    return {};
}

// Only the report type picks the layout. Options such as above or below, or the sort order, change
// the statement but not the layout file.
QString AnalisiMagazzino::layout(StampaAnalisiMagazzino::Tipo tipo)
{
    using T = StampaAnalisiMagazzino;
    switch (tipo) {
    case T::Giacenze:
        return QStringLiteral("Stampa giacenze.xml");
    case T::GiacenzeLotti:
        return QStringLiteral("Stampa giacenze per lotti.xml");
    case T::OrdinatoImpegnato:
        return QStringLiteral("Stampa ordinato impegnato.xml");
    case T::SottoSopraScorta:
        return QStringLiteral("Stampa sottosopra scorta.xml");
    case T::Invenduto:
        return QStringLiteral("Stampa invenduto.xml");
    }
    return {};
}

// The parameter list is taken by value, so the entry appended here does not reach the caller's
// list.
bool AnalisiMagazzino::stampa(const QString &postazione,
                              const StampaAnalisiMagazzino &p,
                              QList<std::pair<QString, QString>> parametri,
                              QObject *finestra)
{
    using T = StampaAnalisiMagazzino;
    parametri.append(
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)});
    const auto &a = Sessione::corrente().azienda;
    const QString quantita = MascheraDecimali(a.DecimaliQuantita);
    StampaArchivio::Testi formati;
    // Gives the quantity mask to the named layout fields. The names are read as UTF-8 because some
    // contain accented letters, and they must match the fields of the chosen layout.
    const auto q = [&](std::initializer_list<const char *> campi) {
        for (const char *c : campi)
            formati.append({QString::fromUtf8(c), quantita});
    };
    switch (p.tipo) {
    case T::Giacenze:
    case T::GiacenzeLotti:
        q({"txtEsistenza", "txtImpegnato"});
        // A purchase price, so it takes the decimals set for prices instead of those for
        // quantities.
        formati.append({QStringLiteral("txtImportoUA"), MascheraDecimali(a.DecimaliPrezziValutaConto)});
        break;
    case T::OrdinatoImpegnato:
        q({"txtEsistenza", "txtDisponibilità", "txtOrdinato", "txtImpegnato"});
        break;
    case T::SottoSopraScorta:
        q({"txtEsistenza", "txtDisponibilità", "txtScortaMin", "txtScortaMax", "txtLotto"});
        break;
    case T::Invenduto:
        q({"txtEsistenza", "txtQtaScarichi"});
        break;
    }
    // Title, layout and statement all come from the same p, which keeps the columns selected in
    // line with the layout that shows them.
    return StampaArchivio::stampa(m_db,
                                  titolo(p),
                                  layout(p.tipo),
                                  istruzione(m_db, postazione, p),
                                  parametri,
                                  finestra,
                                  formati);
}

// Reads the first column of the first row. A failed query and an empty result both give nullopt,
// so callers cannot tell them apart.
std::optional<QString> AnalisiMagazzino::leggi(const QString &sql, const QVariantList &valori)
{
    Query q(m_db);
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).toString();
}

std::optional<QString> AnalisiMagazzino::descrizioneGruppo(const QString &gruppo, const QString &sottogruppo)
{
    // A blank subgroup is looked up as a single space, not as an empty string, so a group given
    // alone finds the row stored with that space.
    const QString s = sottogruppo.trimmed().isEmpty() ? QStringLiteral(" ") : sottogruppo.trimmed();
    return leggi(QStringLiteral("SELECT \"descrizione\" FROM \"Gruppi merceologici\" WHERE \"Codice Gruppo\" = ? AND "
                                "\"Codice Sottogruppo\" = ?"),
                 {gruppo.trimmed(), s});
}

std::optional<QString> AnalisiMagazzino::descrizioneLinea(const QString &linea)
{
    return leggi(QStringLiteral("SELECT \"Descrizione linea\" FROM \"Linee prodotti\" WHERE \"Codice linea\" = ?"),
                 {linea.trimmed()});
}

// Returns an empty string when the company table has no row or cannot be read. Passed on as the
// deposit of a run, that means no deposit filter.
QString AnalisiMagazzino::depositoPredefinito()
{
    return leggi(QStringLiteral("SELECT \"Deposito\" FROM \"Tabella Azienda\" LIMIT 1"), {})
        .value_or(QString())
        .trimmed();
}
