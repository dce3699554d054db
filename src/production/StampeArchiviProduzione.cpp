/*
 * Prints the archives of bills, work centres and work sheets, and looks up the description of a
 * single code. Each print takes the same path: an Istruzione function builds the SELECT and
 * collects its values, parametriIntervallo gives the texts of the range, and StampaRigheEsecuzione
 * receives both with the layout's file name and the number formats. The SQL text and its value
 * list are filled together and must be passed on as a pair. The Descrizione functions take no part
 * in printing and share one helper that reads a single value.
 */
#include "production/StampeArchiviProduzione.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheArticoli.h"
#include "printing/StampaArchivio.h"
#include "production/StampeDistinte.h"

namespace {

// " WHERE (...)" for the range, nothing when both ends are empty.
QString condizioneIntervallo(const QString &colonna, const QString &da, const QString &a, QVariantList &valori)
{
    // Both ends are included, and one end alone leaves the range open on the other side: "B" and
    // "D" give BETWEEN with two values, an empty start with "D" gives <= with one. The values are
    // appended in the order of the question marks. Only the column name is put into the text, so
    // it must come from the code and not from typed input.
    if (!da.isEmpty() && !a.isEmpty()) {
        valori << da << a;
        return QStringLiteral(" WHERE (%1 BETWEEN ? AND ?)").arg(colonna);
    }
    if (!da.isEmpty()) {
        valori << da;
        return QStringLiteral(" WHERE (%1 >= ?)").arg(colonna);
    }
    if (!a.isEmpty()) {
        valori << a;
        return QStringLiteral(" WHERE (%1 <= ?)").arg(colonna);
    }
    // Nothing has been added to `valori` here, so the statement without a condition still has as
    // many values as question marks.
    return {};
}

// These only pass the range to the print as texts, empty ends included. The choice of rows is made
// by condizioneIntervallo, so both must be given the same interval.
TestiStampa parametriIntervallo(const StampeArchiviProduzione::Intervallo &i)
{
    return {{QStringLiteral("@dacodice"), i.da},
            {QStringLiteral("@acodice"), i.a},
            {QStringLiteral("@dadescrizione"), i.desDa},
            {QStringLiteral("@adescrizione"), i.desA},
            {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}};
}

// Expects a statement with exactly one question mark, for the code, and reads only the first
// column of the first row. A NULL there gives an empty string, so the caller can tell a record
// without a description from nullopt, which means no row or a failed query.
std::optional<QString> prima(DatabaseAzienda &db, const QString &sql, const QString &codice)
{
    Query q(db);
    if (!q.esegui(sql, {codice}) || !q.next())
        return std::nullopt;
    return q.valore(0).isNull() ? QString() : q.valore(0).toString();
}

} // namespace

// The item table is joined twice, as `a` for the bill's own item and as `c` for the component, and
// left joins keep a row whose item or sheet is missing. The sheet is cut down to its row 0 inside
// the subquery: joined whole, a bill of 3 rows with a sheet of 4 phases would print 12 rows.
// Putting that condition in the outer WHERE would instead lose the bills without a sheet.
QString StampeArchiviProduzione::IstruzioneDistinte(const QString &da, const QString &a, QVariantList &valori)
{
    // The sheets' headers are their row 0.
    return QStringLiteral(
               "SELECT d.\"Codice distinta\", a.\"Descrizione Articolo\" AS \"DesDistinta\", a.\"Descrizione "
               "Articolo 2\" AS \"DesDistinta2\", d.\"Numero riga\", d.\"Data creazione\", d.\"Inizio validità\", "
               "d.\"Fine validità\", d.\"Descrizione aggiuntiva\", d.\"Codice scheda lavorazione\", t.\"Descrizione "
               "Scheda\", d.\"Costo fisso\", d.\"Percentuale ricarico globale\", d.\"Codice componente\", "
               "c.\"Descrizione Articolo\" AS \"DesComponente\", c.\"Descrizione Articolo 2\" AS \"DesComponente2\", "
               "d.\"Unità di Misura\", d.\"Quantità\", d.\"Percentuale ricarico\", d.\"Tipo valorizzazione\", "
               "d.\"Tipo scarico\", d.\"Sfrido\" FROM ((\"Distinte basi\" d LEFT JOIN \"Anagrafica Articoli\" a ON "
               "d.\"Codice distinta\" = a.\"Codice Articolo\") LEFT JOIN \"Anagrafica Articoli\" c ON d.\"Codice "
               "componente\" = c.\"Codice Articolo\") LEFT JOIN (SELECT \"Codice Scheda\", \"Descrizione Scheda\" "
               "FROM \"Schede di Lavorazione\" WHERE \"Numero Riga\" = 0) t ON d.\"Codice scheda lavorazione\" = "
               "t.\"Codice Scheda\"")
           + condizioneIntervallo(QStringLiteral("d.\"Codice distinta\""), da, a, valori)
           + QStringLiteral(" ORDER BY d.\"Codice distinta\", d.\"Numero riga\"");
}

// The table holds one row per operation with the centre's description on it, so no join is needed.
// Ordering by centre first keeps the operations of a centre together.
QString StampeArchiviProduzione::IstruzioneCentri(const QString &da, const QString &a, QVariantList &valori)
{
    return QStringLiteral("SELECT \"Codice centro\", \"Descrizione centro\", \"Unità di Misura\", \"ID Lavorazione\", "
                          "\"Tipo lavorazione\", \"Costo Lavorazione\" FROM \"Centri di Lavoro\"")
           + condizioneIntervallo(QStringLiteral("\"Codice centro\""), da, a, valori)
           + QStringLiteral(" ORDER BY \"Codice centro\", \"ID Lavorazione\"");
}

// The join needs both centre and operation id, because the id is looked up within its centre. The
// cost is the one now in the work centre: quantity 2.5 at a cost of 12 gives a CostoTotale of 30.
// Ordering by row number puts row 0, which carries the sheet's own values, ahead of its other
// phases.
QString StampeArchiviProduzione::IstruzioneSchede(const QString &da, const QString &a, QVariantList &valori)
{
    // A phase whose operation is gone from its centre is not printed.
    return QStringLiteral(
               "SELECT s.\"Codice Scheda\", s.\"Numero Riga\", s.\"Descrizione Scheda\", s.\"Data creazione\", "
               "s.\"Costo fisso\", s.\"Lotto economico\", s.\"Descrizione aggiuntiva\", s.\"Inizio validità\", "
               "s.\"Fine validità\", s.\"Codice centro\", c.\"Descrizione centro\", c.\"Unità di Misura\", s.\"ID "
               "Lavorazione\", c.\"Tipo lavorazione\", s.\"Quantità\", c.\"Costo Lavorazione\", s.\"Quantità\" * "
               "c.\"Costo Lavorazione\" AS \"CostoTotale\" FROM \"Schede di Lavorazione\" s INNER JOIN \"Centri di "
               "Lavoro\" c ON (s.\"Codice centro\" = c.\"Codice centro\") AND (s.\"ID Lavorazione\" = c.\"ID "
               "Lavorazione\")")
           + condizioneIntervallo(QStringLiteral("s.\"Codice Scheda\""), da, a, valori)
           + QStringLiteral(" ORDER BY s.\"Codice Scheda\", s.\"Numero Riga\"");
}

EsitoDistinte StampeArchiviProduzione::StampaDistinte(const Intervallo &i, QObject *finestra)
{
    QVariantList valori;
    const QString sql = IstruzioneDistinte(i.da, i.a, valori);
    const auto &az = Sessione::corrente().azienda;
    // The formats are matched by field name, so the names here have to agree with those in the
    // layout. Amounts and quantities follow the company's decimals, while the two percentages are
    // fixed at 2.
    return StampaRigheEsecuzione(m_db,
                                 QStringLiteral("STAMPA DISTINTE BASI"),
                                 QStringLiteral("Stampa distinte basi.xml"),
                                 sql,
                                 valori,
                                 parametriIntervallo(i),
                                 {{QStringLiteral("txtCostoFisso"), MascheraDecimali(az.DecimaliImporti)},
                                  {QStringLiteral("txtPercRicaricoGlobale"), MascheraDecimali(2)},
                                  {QStringLiteral("txtQuantità"), MascheraDecimali(az.DecimaliQuantita)},
                                  {QStringLiteral("txtPercRicarico"), MascheraDecimali(2)}},
                                 false,
                                 finestra);
}

EsitoDistinte StampeArchiviProduzione::StampaCentri(const Intervallo &i, QObject *finestra)
{
    QVariantList valori;
    const QString sql = IstruzioneCentri(i.da, i.a, valori);
    // The cost takes the company's decimals for prices, not those for amounts that StampaDistinte
    // uses for its fixed cost.
    return StampaRigheEsecuzione(m_db,
                                 QStringLiteral("STAMPA CENTRI LAVORO"),
                                 QStringLiteral("Stampa centri lavoro.xml"),
                                 sql,
                                 valori,
                                 parametriIntervallo(i),
                                 {{QStringLiteral("txtCosto"),
                                   MascheraDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto)}},
                                 false,
                                 finestra);
}

EsitoDistinte StampeArchiviProduzione::StampaSchede(const Intervallo &i, QObject *finestra)
{
    QVariantList valori;
    const QString sql = IstruzioneSchede(i.da, i.a, valori);
    const auto &az = Sessione::corrente().azienda;
    // One mask serves the phase's cost, its total and the general total, so the figures line up
    // with the same decimals. The general total has no column of its own in the SELECT of
    // IstruzioneSchede.
    const QString prezzi = MascheraDecimali(az.DecimaliPrezziValutaConto);
    return StampaRigheEsecuzione(m_db,
                                 QStringLiteral("STAMPA SCHEDE LAVORAZIONE"),
                                 QStringLiteral("Stampa schede lavorazione.xml"),
                                 sql,
                                 valori,
                                 parametriIntervallo(i),
                                 {{QStringLiteral("txtCosto"), prezzi},
                                  {QStringLiteral("txtCostoTotale"), prezzi},
                                  {QStringLiteral("txtCostoTotaleGenerale"), prezzi},
                                  {QStringLiteral("txtQuantità"), MascheraDecimali(az.DecimaliQuantita)}},
                                 false,
                                 finestra);
}

// Asking for row 1 gives at most one record per bill instead of one per component. The left join
// means that a bill whose item is missing still counts as found, with an empty description.
std::optional<QString> StampeArchiviProduzione::DescrizioneDistinta(DatabaseAzienda &db, const QString &codice)
{
    const auto r = prima(db,
                         QStringLiteral("SELECT a.\"Descrizione Articolo\" FROM \"Distinte basi\" d LEFT JOIN "
                                        "\"Anagrafica Articoli\" a ON d.\"Codice distinta\" = a.\"Codice Articolo\" "
                                        "WHERE d.\"Codice distinta\" = ? AND d.\"Numero riga\" = 1"),
                         codice);
    return r;
}

// A centre has one row for each operation, so its number 0 stands for the centre as a whole. A
// centre without that row gives nullopt.
std::optional<QString> StampeArchiviProduzione::DescrizioneCentro(DatabaseAzienda &db, const QString &codice)
{
    return prima(db,
                 QStringLiteral("SELECT \"Descrizione centro\" FROM \"Centri di Lavoro\" WHERE \"Codice centro\" = ? "
                                "AND \"Numero Lavorazione\" = 0"),
                 codice);
}

// Row 0 is where SchedeLavorazione::salvaScheda writes the description. The text comes back as
// stored, while SchedeLavorazione::descrizione trims it.
std::optional<QString> StampeArchiviProduzione::DescrizioneScheda(DatabaseAzienda &db, const QString &codice)
{
    return prima(db,
                 QStringLiteral("SELECT \"Descrizione Scheda\" FROM \"Schede di Lavorazione\" WHERE \"Codice Scheda\" "
                                "= ? AND \"Numero Riga\" = 0"),
                 codice);
}
