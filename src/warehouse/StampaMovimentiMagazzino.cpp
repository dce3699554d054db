/*
 * Selects warehouse movements, values them and prints them in one of two ways. stampa has elabora
 * rebuild the workstation's rows of a work table in one transaction, then hands those rows to the
 * archive report; StampaMovimentiArticolo has scriviListato write a paged text listing straight
 * from the ledger and sends that file to the printer. Both ways take their conditions from
 * origine, so a filter changed there changes both. elabora picks one of three fills by database
 * engine, and the three must leave the same rows and totals. Movements of sense C count as loads
 * and those of sense S as unloads; other rows are listed but move no balance.
 */
#include "warehouse/StampaMovimentiMagazzino.h"

#include "core/Avvisi.h"
#include "core/Ambiente.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/ReportTesto.h"
#include "core/TestoAnsi.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/CancellazioneCopie.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Intervallo.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/OrdinamentoParallelo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "items/StampeArticoli.h"
#include "printing/StampaArchivio.h"
#include "printing/StampaTesto.h"
#include "rules/CausaleMagazzino.h"
#include "warehouse/FunzioniSqliteMovimenti.h"
#include "warehouse/LetturaMovimenti.h"
#include "warehouse/MovimentiArticolo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>

#include <optional>

namespace {

// Positions of the columns in the SELECT list of sql(), counted from 0 (kDeposito) to 28
// (kCodiceValuta). riempi and scriviListato read the rows by these numbers, so a column added,
// removed or moved in one place must change in the other at the same position, or the readers take
// the wrong field without an error.
enum ColonnaStampa {
    kDeposito,
    kArticolo,
    kLotto,
    kDescrizione,
    kDescrizione2,
    kDataRegistrazione,
    kNumero,
    kSerie,
    kNumeroRiga,
    kDataDocumento,
    kCausale,
    kDescrizioneCausale,
    kStorno,
    kTipoCliFor,
    kCodiceCliFor,
    kRagioneSociale,
    kUnitaMisura,
    kQuantita,
    kMoltiplicatore,
    kImporto,
    kScorporo,
    kCodiceIva,
    kCambio,
    kSconto1,
    kSconto2,
    kScontoPagamento,
    kSenso,
    kDescrizioneDeposito,
    kCodiceValuta,
};

// A number typed in a range, when it is one.
std::optional<double> numeroTesto(const QString &testo)
{
    // An empty text or one such as "12a" does not convert and gives no value, which the caller
    // takes as an open bound.
    bool ok = false;
    const double n = testo.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// Adds one condition for the bounds that are set, and nothing when both are missing. The values
// are appended in the order of the question marks just written; conditions and values must keep
// growing together, since the binding goes by position.
void intervalloNumeri(const QString &colonna,
                      std::optional<double> da,
                      std::optional<double> a,
                      QStringList &condizioni,
                      QVariantList &valori)
{
    if (da && a) {
        condizioni << colonna + QStringLiteral(" BETWEEN ? AND ?");
        valori << *da << *a;
    } else if (da) {
        condizioni << colonna + QStringLiteral(" >= ?");
        valori << *da;
    } else if (a) {
        condizioni << colonna + QStringLiteral(" <= ?");
        valori << *a;
    }
}

void intervalloDate(
    const QString &colonna, const QDate &da, const QDate &a, QStringList &condizioni, QVariantList &valori)
{
    // Midnight of the day after: a date stored with a time is still in its day.
    if (da.isValid()) {
        // The bounds are compared as date and time. With a to-date of 31 January the test is
        // "before 1 February 00:00", so a movement stored at 31 January 15:30 is still selected.
        condizioni << colonna + QStringLiteral(" >= ?");
        valori << QDateTime(da, QTime(0, 0));
    }
    if (a.isValid()) {
        condizioni << colonna + QStringLiteral(" < ?");
        valori << QDateTime(a.addDays(1), QTime(0, 0));
    }
}

// A text fitted to its column: trimmed, cut to the width keeping its left part, padded.
QString colonna(const QString &testo, int larghezza, bool destra = false)
{
    // Cutting comes before padding, so the result has exactly the asked width and the columns to
    // its right stay in place: "MAGAZZINO" in 6 columns gives "MAGAZZ", "A1" gives "A1" and four
    // blanks.
    const QString t = testo.trimmed().left(larghezza);
    return destra ? t.rightJustified(larghezza) : t.leftJustified(larghezza);
}

// A number never shows a part of itself: one wider than its column is a row of "*".
QString colonnaNumero(const QString &testo, int larghezza)
{
    // In 6 columns "1234" gets two blanks in front, while "1234567" becomes "******": a cut number
    // would read as a different, believable one.
    const QString t = testo.trimmed();
    return t.size() > larghezza ? QString(larghezza, QLatin1Char('*')) : t.rightJustified(larghezza);
}

// Gives an empty text for a missing or unreadable date; the caller pads it, so the column stays
// blank.
QString dataBreve(const QVariant &v)
{
    const QDateTime d = DialettoSql::dataDaDb(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

// The balances of a group or of the whole listing, after their lead text (ending in column 96).
QString saldi(const QString &inizio, bool quantita, bool valore, double saldoQuantita, Valuta saldoValore)
{
    // After a lead of 96 columns the quantity takes columns 97 to 110 and the value 112 to 125,
    // right under the same columns of the movement rows.
    if (quantita && valore)
        return inizio + colonnaNumero(FormattaQuantita(saldoQuantita), 14) + QLatin1Char(' ')
               + colonnaNumero(FormattaImporto(saldoValore), 14);
    // The 15 blanks stand for the quantity column and the space after it, so a value printed alone
    // keeps its place.
    if (valore)
        return inizio + QString(15, QLatin1Char(' ')) + colonnaNumero(FormattaImporto(saldoValore), 14);
    return inizio + colonnaNumero(FormattaQuantita(saldoQuantita), 14);
}

} // namespace

StampaMovimentiMagazzino::StampaMovimentiMagazzino(DatabaseAzienda &db)
    : m_db(db)
{}

namespace {

// The order of both the work table and the text listing. Deposit, item and lot must come first:
// the group changes are found by comparing a row with the one before, so a group whose rows were
// not adjacent would be closed and opened again. The columns carry the alias m, which origine
// gives to the ledger.
const QString OrdineRighe = QStringLiteral(
    "m.\"Deposito\", m.\"Codice Articolo\", m.\"Lotto\", m.\"Data Registrazione\", "
    "m.\"Tipo documento\", m.\"Numero\", m.\"Serie\", m.\"Numero Riga\"");

} // namespace

// Builds the FROM and WHERE parts shared by the queries of this class and appends the bound values
// in the order of their question marks. A caller that adds a parameter of its own must append it
// before or after this call according to where its question mark stands in the final text. With no
// filter set there is no WHERE and the whole ledger is selected.
QString StampaMovimentiMagazzino::origine(const SelezioneStampaMovimenti &s, QVariantList &valori) const
{
    // The same expression gives the sense column in the SELECT lists, so the filter on the
    // movement type and the sense shown on the row cannot disagree.
    const QString senso = EspressioneSensoMovimento(QStringLiteral("m"), QStringLiteral("c"));
    QStringList condizioni;
    // A blank value sets no condition instead of looking for an empty field; others are compared
    // trimmed.
    const auto uguale = [&](const QString &colonna, const QString &valore) {
        if (valore.trimmed().isEmpty())
            return;
        condizioni << colonna + QStringLiteral(" = ?");
        valori << valore.trimmed();
    };
    CondizioneIntervallo(QStringLiteral("m.\"Codice Articolo\""),
                         s.daArticolo.trimmed(),
                         s.aArticolo.trimmed(),
                         condizioni,
                         valori);
    intervalloDate(QStringLiteral("m.\"Data Registrazione\""), s.daDataReg, s.aDataReg, condizioni, valori);
    uguale(QStringLiteral("m.\"Tipo cli/for\""), s.tipoCliFor);
    uguale(QStringLiteral("m.\"Codice Cliente\""), s.codiceCliFor);
    // Here the left side is the computed sense expression and not a plain column, so this filter
    // is worked out for the rows from the ledger and the reason table together.
    uguale(senso, s.tipoMovimento);
    CondizioneIntervallo(QStringLiteral("m.\"Deposito\""),
                         s.daDeposito.trimmed(),
                         s.aDeposito.trimmed(),
                         condizioni,
                         valori);
    CondizioneIntervallo(QStringLiteral("m.\"Lotto\""), s.daLotto.trimmed(), s.aLotto.trimmed(), condizioni, valori);
    uguale(QStringLiteral("m.\"Causale Magazzino\""), s.causale);
    intervalloDate(QStringLiteral("m.\"Data Documento\""), s.daDataDoc, s.aDataDoc, condizioni, valori);
    // Numbers typed as text: a bound that is not a number is dropped by numeroTesto, and the other
    // one, if good, still applies.
    intervalloNumeri(QStringLiteral("m.\"Numero\""),
                     numeroTesto(s.daNumeroDoc),
                     numeroTesto(s.aNumeroDoc),
                     condizioni,
                     valori);
    uguale(QStringLiteral("m.\"Serie\""), s.serie);
    uguale(QStringLiteral("a.\"Codice statistico\""), s.codiceStatistico);
    // Registration numbers use 0 for "no bound". scriviListato relies on this to switch the filter
    // off.
    intervalloNumeri(QStringLiteral("m.\"Numero Movimento\""),
                     s.daNumReg != 0 ? std::optional<double>(double(s.daNumReg)) : std::nullopt,
                     s.aNumReg != 0 ? std::optional<double>(double(s.aNumReg)) : std::nullopt,
                     condizioni,
                     valori);
    // Left joins, so a movement whose reason or deposit is not in its table stays in the selection
    // with empty descriptions. An inner join would drop it from the print and from the totals.
    QString t = QStringLiteral(" FROM \"Movimenti Magazzino\" m "
                               "LEFT JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = m.\"Causale Magazzino\" "
                               "LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = m.\"Deposito\"");
    // The item table is joined just when the statistical code is filtered, the one condition that
    // uses the alias a. Both tests are on the trimmed code and must stay alike: a condition
    // without the join would name an unknown table.
    if (!s.codiceStatistico.trimmed().isEmpty())
        t += QStringLiteral(" LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = m.\"Codice Articolo\"");
    if (!condizioni.isEmpty())
        t += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return t;
}

// The ledger rows with the fields needed to value them, read by riempi and scriviListato through
// ColonnaStampa. The placeholders all come from origine, so `valori` can be bound as it is.
QString StampaMovimentiMagazzino::sql(const SelezioneStampaMovimenti &s, QVariantList &valori) const
{
    return QStringLiteral(
               "SELECT m.\"Deposito\", m.\"Codice Articolo\", m.\"Lotto\", m.\"Descrizione Articolo\", "
               "m.\"Descrizione Articolo 2\", m.\"Data Registrazione\", m.\"Numero\", m.\"Serie\", m.\"Numero Riga\", "
               "m.\"Data Documento\", m.\"Causale Magazzino\", c.\"Descrizione Causale\", m.\"Flag Storno\", "
               "m.\"Tipo cli/for\", m.\"Codice Cliente\", m.\"Ragione Sociale\", m.\"Unita Misura\", m.\"Quantità\", "
               "m.\"moltiplicatore\", m.\"IMPORTO\", m.\"Scorporo iva\", m.\"Codice IVA\", m.\"Cambio\", "
               "m.\"Sconto (cliente)%\", m.\"Sconto2 (cliente)%\", m.\"Sconto Pagamento %\", ")
           + EspressioneSensoMovimento(QStringLiteral("m"), QStringLiteral("c"))
           + QStringLiteral(", d.\"descrizione\", m.\"Codice Valuta\"") + origine(s, valori)
           + QStringLiteral(" ORDER BY ") + OrdineRighe;
}

// Builds a single INSERT that selects, sorts, numbers, values and signs the rows. It is the SQL
// counterpart of riempi: a change to the sign, the base quantity, the group text or a column must
// be made in both, or the print would differ by database engine.
QString StampaMovimentiMagazzino::sqlInsieme(const QString &postazione,
                                             const SelezioneStampaMovimenti &s,
                                             QVariantList &valori) const
{
    // The selection's rows sorted once into a materialized table, then numbered and valued in
    // that order by the registered functions (the numbering level is kept whole by its OFFSET,
    // so each row's functions run once), then signed by their sense outside it. A window
    // function would number them too, but copies every row once more after the sort.
    const QString gruppo = QStringLiteral(
        "COALESCE(dep, '') || ' ' || COALESCE(art, '') || ' ' || COALESCE(lotto, '')");
    // The 27 target columns follow ColonneLavoro, and the outermost SELECT must give its values in
    // this same order. Inside, o holds the sorted ledger rows under short names. The group text
    // needs its COALESCE calls because in SQL a NULL joined to a text makes the whole result NULL,
    // and one missing lot would empty the group.
    QString sql = QStringLiteral(
                      "INSERT INTO \"%1\" (\"Progressivo Riga\", \"ClientName\", \"Deposito\", \"Descrizione "
                      "Deposito\", \"Codice Articolo\", \"Codice Composito\", \"Descrizione Articolo\", "
                      "\"Descrizione Articolo 2\", \"lotto\", \"Data Registrazione\", \"Numero\", \"Serie\", "
                      "\"Numero Riga\", \"Data Documento\", \"Causale Magazzino\", \"Descrizione Causale\", "
                      "\"Stringa Storno\", \"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", \"Unita "
                      "Misura\", \"Quantità\", \"valore\", \"Codice IVA\", \"tipo\", \"QuantitàMov\", "
                      "\"ValoreMov\") WITH o AS MATERIALIZED (SELECT m.\"Deposito\" AS dep, d.\"descrizione\" AS "
                      "ddep, m.\"Codice Articolo\" AS art, m.\"Descrizione Articolo\" AS des, m.\"Descrizione "
                      "Articolo 2\" AS des2, m.\"Lotto\" AS lotto, m.\"Data Registrazione\" AS dreg, m.\"Numero\" "
                      "AS num, m.\"Serie\" AS serie, m.\"Numero Riga\" AS nriga, m.\"Data Documento\" AS ddoc, "
                      "m.\"Causale Magazzino\" AS cau, c.\"Descrizione Causale\" AS dcau, m.\"Flag Storno\" AS "
                      "storno, m.\"Tipo cli/for\" AS tcf, m.\"Codice Cliente\" AS ccf, m.\"Ragione Sociale\" AS "
                      "rag, m.\"Unita Misura\" AS um, m.\"Quantità\" AS qta, m.\"moltiplicatore\" AS molt, "
                      "m.\"IMPORTO\" AS imp, m.\"Scorporo iva\" AS scorporo, m.\"Codice IVA\" AS iva, "
                      "m.\"Sconto (cliente)%\" AS sc1, m.\"Sconto2 (cliente)%\" AS sc2, m.\"Sconto Pagamento %\" "
                      "AS scp, m.\"Cambio\" AS cambio, %2 AS senso")
                      .arg(Tabella, EspressioneSensoMovimento(QStringLiteral("m"), QStringLiteral("c")));
    // The conditions stand inside the WITH part, ahead of the question mark for "ClientName" in
    // the final SELECT. Their values therefore go in first and the workstation last.
    sql += origine(s, valori);
    valori << postazione;
    // Works from the inside out: number and convert, then the base quantity, then the signs. A
    // quantity of 24 with multiplier 12 has base 2; as an unload it is stored as 24 in "Quantità"
    // and -2 in "QuantitàMov", while any sense other than C or S stores 0. The multiplier 0 is
    // caught first because it cannot divide. LIMIT -1 means no limit in SQLite and is there since
    // OFFSET cannot stand without a LIMIT.
    return sql + QStringLiteral(" ORDER BY ") + OrdineRighe
           + QStringLiteral(
                 ") SELECT n, ?, dep, ddep, art, gruppo, des, des2, lotto, dreg, num, serie, nriga, ddoc, cau, dcau, "
                 "storno, tcf, ccf, rag, um, qta, val, iva, senso, CASE senso WHEN 'C' THEN b WHEN 'S' THEN -b ELSE "
                 "0 END, CASE senso WHEN 'C' THEN val WHEN 'S' THEN -val ELSE 0 END FROM (SELECT n, dep, ddep, art, "
                 "gruppo, des, des2, lotto, dreg, num, serie, nriga, ddoc, cau, dcau, storno, tcf, ccf, rag, um, qta, "
                 "CASE WHEN molt = 0 THEN qta ELSE qta / molt END AS b, val, iva, senso FROM (SELECT "
                 "corvella_mov_progressivo() AS n, dep, ddep, art, %1 AS gruppo, des, des2, lotto, "
                 "corvella_mov_data(dreg) AS dreg, corvella_mov_intero(num) AS num, serie, corvella_mov_intero(nriga) "
                 "AS nriga, corvella_mov_data(ddoc) AS ddoc, cau, dcau, CASE WHEN corvella_mov_intero(storno) <> 0 "
                 "THEN 'S' END AS storno, tcf, ccf, rag, um, corvella_mov_numero(qta) AS qta, "
                 "corvella_mov_numero(molt) AS molt, corvella_mov_valore(imp, scorporo, iva, sc1, sc2, scp, cambio, "
                 "%1, art, des) AS val, iva, senso FROM o LIMIT -1 OFFSET 0))")
                 .arg(gruppo);
}

namespace {

// The work row's columns, in the order the fill gives their values.
const QStringList ColonneLavoro{QStringLiteral("Progressivo Riga"),
                                QStringLiteral("ClientName"),
                                QStringLiteral("Deposito"),
                                QStringLiteral("Descrizione Deposito"),
                                QStringLiteral("Codice Articolo"),
                                QStringLiteral("Codice Composito"),
                                QStringLiteral("Descrizione Articolo"),
                                QStringLiteral("Descrizione Articolo 2"),
                                QStringLiteral("lotto"),
                                QStringLiteral("Data Registrazione"),
                                QStringLiteral("Numero"),
                                QStringLiteral("Serie"),
                                QStringLiteral("Numero Riga"),
                                QStringLiteral("Data Documento"),
                                QStringLiteral("Causale Magazzino"),
                                QStringLiteral("Descrizione Causale"),
                                QStringLiteral("Stringa Storno"),
                                QStringLiteral("Tipo cli/for"),
                                QStringLiteral("Codice Cliente"),
                                QStringLiteral("Ragione Sociale"),
                                QStringLiteral("Unita Misura"),
                                QStringLiteral("Quantità"),
                                QStringLiteral("valore"),
                                QStringLiteral("Codice IVA"),
                                QStringLiteral("tipo"),
                                QStringLiteral("QuantitàMov"),
                                QStringLiteral("ValoreMov")};
// Must equal the length of ColonneLavoro and the number of values riempi sets: it sizes the row
// array and the list of question marks.
constexpr int ColonneRiga = 27;

// The template supplies the first and last quotation mark of the column list and the join text the
// ones in between. riempiACopie also uses this text, just to name its COPY to the test hook.
QString inserimentoRiga(const QString &tabella)
{
    return QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
        .arg(tabella,
             ColonneLavoro.join(QStringLiteral("\", \"")),
             QStringList(ColonneRiga, QStringLiteral("?")).join(QStringLiteral(", ")));
}

// A work row written through Query (the values bound as Query binds them).
struct ScritturaRigheQuery
{
    // Refers to the caller's query, which must already be prepared with inserimentoRiga and must
    // outlive this object. The values are added by position, so the array order is the column
    // order.
    Query &q;
    bool scrivi(const QVariant (&v)[ColonneRiga])
    {
        for (const QVariant &x : v)
            q.aggiungi(x);
        return q.esegui();
    }
};

// A work row added to a COPY (the values sent as Query binds them).
struct ScritturaRigheCopia
{
    // Refers to the optional and not to the copy in it, because a new copy is put there after each
    // block.
    std::optional<CopiaPostgres> &copia;
    bool scrivi(const QVariant (&v)[ColonneRiga])
    {
        for (const QVariant &x : v)
            copia->valore(x);
        // Ending the row reports nothing here, so the answer is always true. A failed copy shows
        // up when `invia` closes it.
        copia->fineRiga();
        return true;
    }
};

// The rows of a server-side cursor, fetched a block at a time. The connection runs one statement
// at a time, so the rows of a block are sent (`traBlocchi`) before the next block is fetched.
struct LetturaACursore : LetturaMovimentiDiretta<IstruzionePostgres>
{
    // The database is needed for the test hook, and `sql` is the FETCH text, which the caller must
    // prepare on the statement before the first passo.
    DatabaseAzienda &db;
    QString sql;
    int blocco;
    std::function<bool()> traBlocchi;
    // Rows got from the current block; compared with `blocco` to tell the last one.
    int lette = 0;
    // True while a FETCH is being read, so that the hook and the reset of the count happen once
    // per block and not once per row.
    bool inviata = false;
    // Needed because passo answers false both at the end and on a failure, and riempi takes either
    // as the end. The caller must look at this flag afterwards.
    bool fallita = false;

    // Gives one row per call and moves to the next block by itself. With blocks of 1000, a
    // selection of 2500 rows is read as 1000, 1000 and 500, and the short third block ends it;
    // with exactly 2000 rows a third, empty FETCH does. The last block is not followed by
    // traBlocchi, so its rows are left for the caller to send.
    bool passo()
    {
        for (;;) {
            if (!inviata) {
                if (GuastoDiProvaNativo(db, sql)) {
                    fallita = true;
                    return false;
                }
                inviata = true;
                lette = 0;
            }
            if (q.passo()) {
                ++lette;
                return true;
            }
            // A block shorter than asked was the last one.
            if (!q.fallita() && lette < blocco)
                return false;
            // The failure is tested first, so after a broken FETCH nothing more is reported or
            // sent. A false from traBlocchi, for a stop or a failed copy, also ends the reading
            // through this flag.
            if (q.fallita() || !traBlocchi()) {
                fallita = true;
                return false;
            }
            // Makes the same prepared FETCH ready to run again; the cursor has kept its position
            // on the server, so it brings the following rows.
            q.reset();
            inviata = false;
        }
    }
};

} // namespace

// Reads the rows in order, values and signs them, writes them and adds up the totals. The reader
// and the writer are template parameters, so the Query fill and the COPY fill share these rules.
// Fatto means that passo gave no more rows, not that the reading went well: the caller must check
// its reader for errors.
template<class Lettura, class Scrittura>
StampaMovimentiMagazzino::Esito StampaMovimentiMagazzino::riempi(Lettura &&q,
                                                                 Scrittura &&scrivi,
                                                                 AliquoteIva &aliquota,
                                                                 const QString &postazione,
                                                                 const SelezioneStampaMovimenti &s,
                                                                 const Avanzamento &avanzamento,
                                                                 TotaliStampaMovimenti &totali)
{
    QString gruppo;
    bool primo = true;
    // One array serves all the rows; the 27 values are set again on each pass, so nothing is left
    // from the row before.
    QVariant riga[ColonneRiga];
    while (q.passo()) {
        // An unreadable or missing date becomes a null value, so the work row holds no invalid
        // date.
        const auto data = [&q](int i) {
            const QDateTime d = DialettoSql::dataDaDb(q.valore(i));
            return d.isValid() ? QVariant(d) : QVariant();
        };
        const QString deposito = q.testo(kDeposito);
        const QString articolo = q.testo(kArticolo);
        const QString lotto = q.testo(kLotto);
        // Must be built like the group expression of sqlInsieme, parts joined by one space,
        // because the report sorts on it.
        const QString composito = deposito + QLatin1Char(' ') + articolo + QLatin1Char(' ') + lotto;
        const QString senso = q.testo(kSenso);
        const double quantita = q.numero(kQuantita);
        const double moltiplicatore = q.numero(kMoltiplicatore);
        const QString codiceIva = q.testo(kCodiceIva);
        // The value comes unsigned by sense; the sign is added below. The rate is looked up by the
        // row's IVA code, and the discounts are passed along with the choice whether to take them
        // off.
        const Valuta valore = ValoreRigaMovimento(q.importo(kImporto),
                                                  q.intero(kScorporo) != 0,
                                                  aliquota(codiceIva),
                                                  s.nettoSconti,
                                                  q.numero(kSconto1),
                                                  q.numero(kSconto2),
                                                  q.numero(kScontoPagamento),
                                                  q.numero(kCambio));
        // The quantity divided by the multiplier: 30 with 6 gives 5. A multiplier of 0 leaves the
        // quantity as it is, since it cannot divide.
        const double base = moltiplicatore == 0 ? quantita : quantita / moltiplicatore;
        // These stay at zero for a row whose sense is neither C nor S. Such a row is still
        // written, numbered and counted, but changes no total.
        double qtaMov = 0;
        Valuta valMov;
        if (senso == QLatin1String("C")) {
            qtaMov = base;
            valMov = valore;
            totali.qtaCarichi += base;
            totali.valCarichi += valore;
        } else if (senso == QLatin1String("S")) {
            // Just the row carries the minus sign. The totals keep loads and unloads as separate
            // unsigned sums, as riempiInsieme does too.
            qtaMov = -base;
            valMov = -valore;
            totali.qtaScarichi += base;
            totali.valScarichi += valore;
        }
        // Counted before the row is filled, because the count is also the row's progressive
        // number, starting from 1.
        ++totali.righe;
        const QString descrizione = q.testo(kDescrizione);
        // The values go in by position: this sequence must match ColonneLavoro one for one, as
        // nothing checks the names.
        int c = 0;
        riga[c++] = totali.righe;
        riga[c++] = postazione;
        riga[c++] = deposito;
        riga[c++] = q.testo(kDescrizioneDeposito);
        riga[c++] = articolo;
        riga[c++] = composito;
        riga[c++] = descrizione;
        riga[c++] = q.testo(kDescrizione2);
        riga[c++] = lotto;
        riga[c++] = data(kDataRegistrazione);
        riga[c++] = q.intero(kNumero);
        riga[c++] = q.testo(kSerie);
        riga[c++] = int(q.intero(kNumeroRiga));
        riga[c++] = data(kDataDocumento);
        riga[c++] = q.testo(kCausale);
        riga[c++] = q.testo(kDescrizioneCausale);
        riga[c++] = q.intero(kStorno) != 0 ? QStringLiteral("S") : QString();
        riga[c++] = q.testo(kTipoCliFor);
        riga[c++] = q.testo(kCodiceCliFor);
        riga[c++] = q.testo(kRagioneSociale);
        riga[c++] = q.testo(kUnitaMisura);
        riga[c++] = quantita;
        riga[c++] = QVariant::fromValue(valore);
        riga[c++] = codiceIva;
        riga[c++] = senso;
        riga[c++] = qtaMov;
        riga[c++] = QVariant::fromValue(valMov);
        if (!scrivi.scrivi(riga))
            return Esito::Errore;
        const bool nuovo = primo || composito != gruppo;
        primo = false;
        gruppo = composito;
        // Told at the first row of a group and at each thirtieth row of the print: a single group
        // of 70 rows is told at 1, 30 and 60. The row is already written by then, and a false
        // answer stops the fill; elabora then leaves without committing.
        if (avanzamento && (nuovo || totali.righe % 30 == 0) && !avanzamento(totali.righe, articolo, descrizione))
            return Esito::Interrotto;
    }
    return Esito::Fatto;
}

// Runs the single INSERT of sqlInsieme, then reads the new rows back for the totals, since the
// statement itself returns none. It runs inside the transaction opened by elabora, after the
// workstation's old rows are deleted; otherwise the reading would add those too.
StampaMovimentiMagazzino::Esito StampaMovimentiMagazzino::riempiInsieme(const QString &postazione,
                                                                        const SelezioneStampaMovimenti &s,
                                                                        const Avanzamento &avanzamento,
                                                                        TotaliStampaMovimenti &totali)
{
    QVariantList valori;
    const QString inserimento = sqlInsieme(postazione, s, valori);
    AliquoteIva aliquota(m_db);
    // What the SQL functions called by the INSERT work with: the database, the rates, the discount
    // choice and the progress callback. The run and its activation must both stay alive until the
    // statement has ended, so they are declared before it.
    FunzioniSqliteMovimenti::Corsa corsa{m_db, aliquota, s.nettoSconti, avanzamento, 0, {}, false};
    const FunzioniSqliteMovimenti::CorsaAttiva attiva(corsa);
    if (!attiva.valida() || GuastoDiProvaNativo(m_db, inserimento))
        return Esito::Errore;
    IstruzioneNativa scrivi(m_db);
    if (!scrivi.prepara(inserimento))
        return Esito::Errore;
    for (int i = 0; i < valori.size(); ++i)
        scrivi.bindValore(i, valori.at(i));
    // A stop asked through the progress makes the statement fail like an error does; the flag in
    // the run tells the two apart.
    if (!scrivi.esegui())
        return corsa.interrotto ? Esito::Interrotto : Esito::Errore;
    // Read in progressive order so the quantities, which are doubles, are added in the same
    // sequence as they were written. Another order could round the total differently.
    const QString lettura = QStringLiteral("SELECT \"tipo\", \"QuantitàMov\", \"ValoreMov\" FROM \"%1\" WHERE "
                                           "\"ClientName\" = ? ORDER BY \"Progressivo Riga\"")
                                .arg(Tabella);
    if (GuastoDiProvaNativo(m_db, lettura))
        return Esito::Errore;
    IstruzioneNativa leggi(m_db);
    if (!leggi.prepara(lettura))
        return Esito::Errore;
    leggi.bindValore(0, postazione);
    // Summed as the rows were written: loads and unloads by their unsigned amounts.
    while (leggi.passo()) {
        ++totali.righe;
        const QByteArrayView senso = leggi.utf8(0);
        if (senso == "C") {
            totali.qtaCarichi += decimaleDiretto(leggi, 1);
            totali.valCarichi += valutaDiretta(leggi, 2);
        } else if (senso == "S") {
            // Unloads are stored with a minus, so it is turned round: a row with -2 adds 2 to the
            // unloads.
            totali.qtaScarichi += -decimaleDiretto(leggi, 1);
            totali.valScarichi += -valutaDiretta(leggi, 2);
        }
    }
    // The loop ends in the same way on a failure and after the last row, so the statement has to
    // be asked.
    return leggi.fallita() ? Esito::Errore : Esito::Fatto;
}

// Needs the transaction opened by elabora, because a PostgreSQL cursor declared without HOLD
// exists just inside one. The steps must stay in this order: rates, cursor, blocks, last block,
// close. Progress calls and copies are kept out of the reading of a block.
StampaMovimentiMagazzino::Esito StampaMovimentiMagazzino::riempiACopie(const QString &postazione,
                                                                       const SelezioneStampaMovimenti &s,
                                                                       const Avanzamento &avanzamento,
                                                                       TotaliStampaMovimenti &totali)
{
    // The selection read through a cursor a block at a time, each block's rows valued by the
    // rule's own code and sent in one COPY: a few statements per block instead of one per row,
    // and never the whole selection in memory.
    const int Blocco = qMax(1, RighePerBlocco);
    // The rates first: no other statement may run while a block is being read.
    AliquoteIva aliquota(m_db);
    {
        // The block ends the query object before the cursor is opened. The codes come from the
        // same selection as the rows, so the ones riempi will ask for are those met here, and the
        // list is read to its end before the first rate is looked up.
        QVariantList daLeggere;
        Query codici(m_db);
        if (!codici.esegui(QStringLiteral("SELECT DISTINCT CAST(m.\"Codice IVA\" AS TEXT)") + origine(s, daLeggere),
                           daLeggere))
            return Esito::Errore;
        QStringList letti;
        while (codici.next())
            letti << codici.valore(0).toString();
        for (const QString &c : letti)
            aliquota(c);
    }
    const QString cursore = QStringLiteral("corvella_stampa_movimenti");
    QVariantList valori;
    // The cursor gets the same text and values as a plain read, so ColonnaStampa holds for its
    // rows. NO SCROLL allows reading forward only, which is all FETCH does here.
    const QString dichiara = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(cursore) + sql(s, valori);
    if (GuastoDiProvaNativo(m_db, dichiara))
        return Esito::Errore;
    IstruzionePostgres apri(m_db);
    if (!apri.prepara(dichiara))
        return Esito::Errore;
    for (int i = 0; i < valori.size(); ++i)
        apri.bindValore(i, valori.at(i));
    if (!apri.esegui())
        return Esito::Errore;
    // This text is not run: it just gives the test hook something to recognise.
    const QString inserimento = inserimentoRiga(Tabella) + QStringLiteral(" (COPY)");
    // An optional, so that a finished copy can be replaced by a fresh one in the same variable
    // that ScritturaRigheCopia refers to.
    std::optional<CopiaPostgres> copia(std::in_place, m_db, Tabella, ColonneLavoro);
    const auto invia = [&] {
        // A test's fault hook sees it as the insert it stands for.
        const bool ok = !GuastoDiProvaNativo(m_db, inserimento) && copia->chiudi();
        // Done whatever the result, so there is always an open object for the rows of the next
        // block.
        copia.emplace(m_db, Tabella, ColonneLavoro);
        return ok;
    };
    // The progress is told between blocks, when no read is open: the window's events may run
    // statements of their own on the connection.
    struct Chiamata
    {
        int righe;
        QString articolo, descrizione;
    };
    // Progress calls of the block being read, kept with copies of their texts until they can be
    // passed on.
    QList<Chiamata> rinviate;
    bool fermata = false;
    // Passes on the waiting calls in order and drops the rest after the first one that asks to
    // stop. With no callback the list stays empty, so the empty function is not called.
    const auto riferisci = [&] {
        for (const Chiamata &c : std::as_const(rinviate))
            if (!avanzamento(c.righe, c.articolo, c.descrizione)) {
                fermata = true;
                break;
            }
        rinviate.clear();
        return !fermata;
    };
    // Left empty when the caller gave no callback, because riempi tests it before calling and then
    // queues nothing.
    Avanzamento rinvia;
    if (avanzamento)
        rinvia = [&](int righe, const QString &articolo, const QString &descrizione) {
            // Always lets riempi go on, since the real answer is not known yet. A stop therefore
            // takes effect at the end of the current block and not at the row where it was asked.
            rinviate.append({righe, articolo, descrizione});
            return true;
        };
    IstruzionePostgres leggi(m_db);
    // The progress comes first, so a block is not sent once a stop has been asked.
    const auto traBlocchi = [&] { return riferisci() && invia(); };
    const QString prendi = QStringLiteral("FETCH %1 FROM %2").arg(Blocco).arg(cursore);
    LetturaACursore lettura{{leggi}, m_db, prendi, Blocco, traBlocchi};
    // The reader refers to this statement and steps it from its first passo, so it has to be
    // prepared before riempi starts.
    if (!leggi.prepara(lettura.sql))
        return Esito::Errore;
    const Esito e = riempi(lettura, ScritturaRigheCopia{copia}, aliquota, postazione, s, rinvia, totali);
    // The stop is tested first: it also sets lettura.fallita through traBlocchi, and would
    // otherwise be returned as an error. When the reading ended well, this line also passes on the
    // calls of the last block, which may still ask to stop.
    if (fermata || (e == Esito::Fatto && !lettura.fallita && !riferisci()))
        return Esito::Interrotto;
    if (e != Esito::Fatto)
        return e;
    // The rows of the last block are still in the open copy. Without this call to `invia` a
    // selection of 2500 rows in blocks of 1000 would lose its last 500.
    if (lettura.fallita || !invia())
        return Esito::Errore;
    const QString chiudi = QStringLiteral("CLOSE ") + cursore;
    if (GuastoDiProvaNativo(m_db, chiudi))
        return Esito::Errore;
    IstruzionePostgres fine(m_db, chiudi);
    return fine.esegui() ? Esito::Fatto : Esito::Errore;
}

// Replaces the workstation's rows with those of the new selection, all or nothing: each early
// return leaves the transaction uncommitted. The totals are filled as the rows are, so they are
// meaningful just when the result is Fatto.
StampaMovimentiMagazzino::Esito StampaMovimentiMagazzino::elabora(const QString &postazione,
                                                                  const SelezioneStampaMovimenti &s,
                                                                  const Avanzamento &avanzamento,
                                                                  TotaliStampaMovimenti &totali)
{
    totali = {};
    // A rate that could not be read would value rows at 0 %: the fill then rolls back.
    const quint64 fallite = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    // The rows repeat the ledger's: the last print's are cleared without zeroing every page,
    // and the print's sort runs on helper threads.
    const CancellazioneCopie copie(m_db);
    // Declared after the transaction, so on the way out both helpers end before it does, and both
    // are still in force at the commit.
    const OrdinamentoParallelo ordina(m_db);
    if (!tr.valida())
        return Esito::Errore;
    Query cancella(m_db);
    // Deletes by workstation, so rows prepared by others in the same table stay as they are.
    if (!cancella.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Tabella), {postazione}))
        return Esito::Errore;
    Esito e = Esito::Fatto;
    // On the embedded engine one statement writes the rows, each valued by the rule's own code
    // registered as a function; the totals are then read back in the rows' order.
    if (IstruzioneNativa::disponibile(m_db)) {
        e = riempiInsieme(postazione, s, avanzamento, totali);
    } else if (IstruzionePostgres::disponibile(m_db)) {
        e = riempiACopie(postazione, s, avanzamento, totali);
    } else {
        // The way for a connection that offers neither native interface: the INSERT is prepared
        // once and run for each row while a second query reads the ledger.
        Query scrivi(m_db);
        if (!scrivi.prepara(inserimentoRiga(Tabella)))
            return Esito::Errore;
        QVariantList valori;
        const QString testo = sql(s, valori);
        Query q(m_db);
        if (!q.esegui(testo, valori))
            return Esito::Errore;
        AliquoteIva aliquota(m_db);
        e = riempi(LetturaMovimentiQuery{q}, ScritturaRigheQuery{scrivi}, aliquota, postazione, s, avanzamento, totali);
        // A failed read ends the loop of riempi just like the last row. The error is recorded here
        // so that stampa has something to show.
        if (e == Esito::Fatto && q.qt().lastError().isValid()) {
            m_db.registraErrore(q.qt().lastError(), Titolo);
            return Esito::Errore;
        }
    }
    if (e != Esito::Fatto)
        return e;
    // Compares the count of failed statements with the one taken at the start, which also catches
    // a failure no return value reported, such as a rate lookup. In that case the commit is not
    // even tried.
    return IstruzioniFallite() == fallite && tr.commit() ? Esito::Fatto : Esito::Errore;
}

// Reads the rows elabora left for this workstation. The composite code keeps deposit, item and lot
// together, and the progressive number at the end settles rows that are equal in all the rest.
IstruzioneReport StampaMovimentiMagazzino::sorgenteStampa(const QString &postazione)
{
    return {QStringLiteral("SELECT * FROM \"%1\" WHERE \"ClientName\" = ? ORDER BY \"Codice Composito\", "
                           "\"Data Registrazione\", \"Numero\", \"Serie\", \"Numero Riga\", \"Progressivo Riga\"")
                .arg(Tabella),
            {postazione}};
}

// Fills the work table, gathers the headings and prints the report. The rows are committed before
// the printing begins, so a print that fails does not undo them.
bool StampaMovimentiMagazzino::stampa(const QString &postazione,
                                      const SelezioneStampaMovimenti &s,
                                      const Avanzamento &avanzamento,
                                      QObject *finestra)
{
    TotaliStampaMovimenti t;
    avvisi().cursoreAttesa(true);
    // The wait cursor goes off right after the fill and before the result is looked at, so no
    // message appears under it. A stop is not an error: it gets a line in the status bar and no
    // error box.
    const Esito e = elabora(postazione, s, avanzamento, t);
    avvisi().cursoreAttesa(false);
    if (e == Esito::Interrotto) {
        MessaggioBarraStato(QStringLiteral("Stampa annullata."));
        return false;
    }
    // The fill is over: its last item's progress goes, also while a preview is open.
    MessaggioBarraStato(QString());
    if (e == Esito::Errore) {
        erroreNonGestito(m_db.ultimoErrore(), Titolo);
        return false;
    }
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // A blank bound has no description, so no lookup is made for it; the same goes for the
    // deposits below.
    const auto descrizione = [this](const QString &codice) {
        return codice.trimmed().isEmpty() ? QString() : GetDescrizioneArticolo(m_db, codice.trimmed());
    };
    const auto deposito = [this](const QString &codice) {
        return codice.trimmed().isEmpty() ? QString() : GetDescrizioneDeposito(m_db, codice.trimmed());
    };
    // The texts passed to the report by name: the filters as they were typed, the descriptions
    // looked up for them and the grand totals. Each total and its title depend on the same choice,
    // so they appear or stay empty together. The balances come from the totals of elabora and are
    // not summed again from the rows.
    StampaArchivio::Testi parametri{
        {QStringLiteral("@dacodice"), s.daArticolo},
        {QStringLiteral("@acodice"), s.aArticolo},
        {QStringLiteral("@dadescrizione"), descrizione(s.daArticolo)},
        {QStringLiteral("@adescrizione"), descrizione(s.aArticolo)},
        {QStringLiteral("@codicestatistico"), s.codiceStatistico},
        {QStringLiteral("@dadata"), data(s.daDataReg)},
        {QStringLiteral("@adata"), data(s.aDataReg)},
        {QStringLiteral("@dadatadoc"), data(s.daDataDoc)},
        {QStringLiteral("@adatadoc"), data(s.aDataDoc)},
        {QStringLiteral("@danumerodoc"), s.daNumeroDoc},
        {QStringLiteral("@anumerodoc"), s.aNumeroDoc},
        {QStringLiteral("@seriedoc"), s.serie},
        {QStringLiteral("@tipoclifor"), s.tipoCliFor},
        {QStringLiteral("@codclifor"), s.codiceCliFor},
        {QStringLiteral("@ragclifor"),
         s.codiceCliFor.trimmed().isEmpty() ? QString()
                                            : GetRagioneSocialeCliFor(m_db, s.codiceCliFor.trimmed(), s.tipoCliFor)},
        {QStringLiteral("@tipomovimento"), s.tipoMovimento},
        {QStringLiteral("@dadeposito"), s.daDeposito},
        {QStringLiteral("@adeposito"), s.aDeposito},
        {QStringLiteral("@dadesdeposito"), deposito(s.daDeposito)},
        {QStringLiteral("@adesdeposito"), deposito(s.aDeposito)},
        {QStringLiteral("@dalotto"), s.daLotto},
        {QStringLiteral("@alotto"), s.aLotto},
        {QStringLiteral("@causale"), s.causale},
        {QStringLiteral("@descausale"),
         s.causale.trimmed().isEmpty() ? QString() : CausaleMagazzino::leggi(m_db, s.causale).descrizione},
        {QStringLiteral("@titolototaliquantità"),
         s.totaleQuantita ? QStringLiteral("TOTALE GENERALE QUANTITA' CARICHI/SCARICHI:") : QString()},
        {QStringLiteral("@valoretotaliquantità"), s.totaleQuantita ? FormattaQuantita(t.saldoQuantita()) : QString()},
        {QStringLiteral("@titolototalivalore"),
         s.totaleValore ? QStringLiteral("TOTALE GENERALE VALORE CARICHI/SCARICHI:") : QString()},
        {QStringLiteral("@valoretotalivalore"), s.totaleValore ? FormattaImporto(t.saldoValore()) : QString()},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: "), true)},
    };
    // The number of decimals is a setting of the company, so the masks of the quantity and value
    // fields are built at each print and passed by field name, for the rows and for their totals.
    const auto &a = Sessione::corrente().azienda;
    const QString quantita = MascheraDecimali(a.DecimaliQuantita);
    const QString importo = MascheraDecimali(a.DecimaliImporti);
    const StampaArchivio::Testi formati{{QStringLiteral("txtQuantità"), quantita},
                                        {QStringLiteral("txtQuantitàTotale"), quantita},
                                        {QStringLiteral("txtValore"), importo},
                                        {QStringLiteral("txtValoreTotale"), importo}};
    const bool ok = StampaArchivio::stampa(m_db,
                                           Titolo,
                                           QStringLiteral("Stampa movimenti articoli.xml"),
                                           sorgenteStampa(postazione),
                                           parametri,
                                           finestra,
                                           formati);
    if (ok)
        MessaggioBarraStato(QStringLiteral("Completato"));
    return ok;
}

// StampaMovimentiArticolo passes this folder to scriviListato and then looks for the finished file
// in it, so it takes the path once and uses it for both.
QString StampaMovimentiMagazzino::cartellaListato()
{
    return Ambiente::cartellaTempSessione();
}

// Writes StampaMovimenti.txt without using the work table or a transaction. The rows become text
// lines in memory, the lines go to a temporary body file, and that file is then split into pages
// with headings and footers. Its valuation and group rules have to follow those of riempi.
StampaMovimentiMagazzino::Esito StampaMovimentiMagazzino::scriviListato(const SelezioneStampaMovimenti &selezione,
                                                                        int righePagina,
                                                                        const QString &cartella,
                                                                        const Avanzamento &avanzamento)
{
    if (!QDir().mkpath(cartella))
        return Esito::Errore;
    const QString corpoFile = QDir(cartella).filePath(QStringLiteral("StampaMovimenti.tmp"));
    const QString listato = QDir(cartella).filePath(QStringLiteral("StampaMovimenti.txt"));
    // The earlier listing goes first, so a run that fails or is stopped leaves no old file that
    // could be taken for the new one.
    QFile::remove(listato);
    // Works on a copy because the range of registration numbers does not apply to this listing;
    // setting both ends to 0 makes origine skip it.
    SelezioneStampaMovimenti s = selezione;
    s.daNumReg = s.aNumReg = 0;
    QVariantList valori;
    const QString testo = sql(s, valori);
    Query q(m_db);
    if (!q.esegui(testo, valori))
        return Esito::Errore;
    AliquoteIva aliquota(m_db);
    const bool conSaldi = s.totaleQuantita || s.totaleValore;
    QStringList corpo;
    QString gruppo, articoloGruppo;
    // Names starting with g are the sums of the open group and those with t the sums of the whole
    // listing; q is for quantities and v for values, C for loads and S for unloads.
    double gqC = 0, gqS = 0, tqC = 0, tqS = 0;
    Valuta gvC, gvS, tvC, tvS;
    int righe = 0;
    bool interrotto = false;
    // Writes the balance lines of the open group when a total was asked, and clears the group sums
    // in any case. It uses articoloGruppo for the unit of measure, so it must run before that
    // variable moves to the next item.
    const auto chiudiGruppo = [&] {
        if (conSaldi) {
            corpo << QString(100, QLatin1Char(' ')) + QString(31, QLatin1Char('-'));
            corpo << saldi(QString(67, QLatin1Char(' ')) + QStringLiteral("Saldo carichi/scarichi in ")
                               + colonna(GetUnitaMisura(m_db, articoloGruppo), 2) + QLatin1Char(' '),
                           s.totaleQuantita,
                           s.totaleValore,
                           gqC - gqS,
                           gvC - gvS);
        }
        gqC = gqS = 0;
        gvC = gvS = Valuta();
    };
    while (q.next()) {
        const auto v = [&q](int i) { return q.valore(i); };
        const QString deposito = v(kDeposito).toString();
        const QString articolo = v(kArticolo).toString();
        const QString lotto = v(kLotto).toString();
        // The separator keeps the borders of the parts in the key: deposit "1" with item "12" and
        // deposit "11" with item "2" would give the same text without it.
        const QString chiave = deposito + QLatin1Char('\x01') + articolo + QLatin1Char('\x01') + lotto;
        const QString descrizione = v(kDescrizione).toString();
        const bool nuovo = righe == 0 || chiave != gruppo;
        if (nuovo) {
            // At the first row there is no group to close. Later the closing lines have to come
            // before the heading of the new group.
            if (righe > 0)
                chiudiGruppo();
            corpo << QString();
            corpo << QStringLiteral("Dep. : ") + colonna(deposito, 6) + QStringLiteral("  Articolo : ")
                         + colonna(articolo, 23) + QLatin1Char(' ') + colonna(descrizione, 30)
                         + QStringLiteral("  Lotto : ") + lotto;
            corpo << QString(131, QLatin1Char('-'));
            gruppo = chiave;
            articoloGruppo = articolo;
        }
        const QString senso = v(kSenso).toString();
        const double quantita = v(kQuantita).toDouble();
        const double moltiplicatore = v(kMoltiplicatore).toDouble();
        const Valuta valore = ValoreRigaMovimento(Valuta::daDb(v(kImporto)),
                                                  v(kScorporo).toLongLong() != 0,
                                                  aliquota(v(kCodiceIva).toString()),
                                                  s.nettoSconti,
                                                  v(kSconto1).toDouble(),
                                                  v(kSconto2).toDouble(),
                                                  v(kScontoPagamento).toDouble(),
                                                  v(kCambio).toDouble());
        const QString sp = QStringLiteral(" ");
        // The widths and the spaces between them add up to 131, the length of the ruled lines; a
        // changed width shifts the column titles and the balances too. The quantity is the one on
        // the movement, not yet divided, and the amount is formatted with the movement's own
        // currency code.
        corpo << colonna(dataBreve(v(kDataRegistrazione)), 8) + sp + colonnaNumero(v(kNumero).toString(), 6) + sp
                     + colonna(v(kSerie).toString(), 1) + sp + colonna(dataBreve(v(kDataDocumento)), 8) + sp
                     + colonna(v(kCausale).toString().trimmed() + sp + v(kDescrizioneCausale).toString().trimmed(), 22)
                     + sp + (v(kStorno).toLongLong() != 0 ? QStringLiteral("S") : sp) + sp
                     + colonna(v(kTipoCliFor).toString(), 1) + sp
                     + colonna(v(kCodiceCliFor).toString().trimmed() + sp + v(kRagioneSociale).toString().trimmed(), 38)
                     + sp + colonna(v(kUnitaMisura).toString(), 2) + sp + colonnaNumero(FormattaQuantita(quantita), 14)
                     + sp + colonnaNumero(FormattaImporto(valore, v(kCodiceValuta).toString()), 14) + sp
                     + colonna(v(kCodiceIva).toString(), 3) + sp + colonna(senso, 1);
        // The balances use the divided quantity: a row of 24 with multiplier 12 is printed as 24
        // but moves the balance by 2. This way movements in different units of one item can be
        // added.
        const double base = moltiplicatore == 0 ? quantita : quantita / moltiplicatore;
        if (senso == QLatin1String("C")) {
            gqC += base;
            tqC += base;
            gvC += valore;
            tvC += valore;
        } else if (senso == QLatin1String("S")) {
            gqS += base;
            tqS += base;
            gvS += valore;
            tvS += valore;
        }
        ++righe;
        if (avanzamento && (nuovo || righe % 30 == 0) && !avanzamento(righe, articolo, descrizione)) {
            interrotto = true;
            break;
        }
    }
    // After a stop the loop was left on purpose, so the query is asked for an error just when it
    // ran to the end.
    if (!interrotto && q.qt().lastError().isValid()) {
        m_db.registraErrore(q.qt().lastError(), Titolo);
        return Esito::Errore;
    }
    // The last group has no following row to close it, so it is closed here, ahead of the general
    // balances. An empty selection gets neither, and its body has no lines.
    if (righe > 0 && !interrotto) {
        chiudiGruppo();
        corpo << QString() << QString();
        if (conSaldi)
            corpo << saldi(QString(63, QLatin1Char(' ')) + QStringLiteral("SALDI GENERALI CARICHI/SCARICHI  "),
                           s.totaleQuantita,
                           s.totaleValore,
                           tqC - tqS,
                           tvC - tvS);
    }
    if (!ScriviFileAtomico(corpoFile, TestoAnsi::unisciRighe(corpo)))
        return Esito::Errore;
    // A stop ends here, before the pages are made, so there is no StampaMovimenti.txt for it.
    if (interrotto)
        return Esito::Interrotto;

    const auto &ss = Sessione::corrente();
    // The helpers below put a word such as "Prima" or "Ultimo" in the heading where a bound is
    // open, so that the reader sees an open range and not a gap.
    const auto quando = [](const QDate &d, const char *manca) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString::fromUtf8(manca);
    };
    // Uses the same test as numeroTesto: a text such as "12a" sets no bound in the query, and the
    // heading shows "Primo" or "Ultimo" for it.
    const auto numero = [](const QString &t, const char *manca) {
        bool ok = false;
        t.trimmed().toDouble(&ok);
        return ok ? t.trimmed() : QString::fromUtf8(manca);
    };
    const auto oPrimo = [](const QString &t, const char *manca) {
        return t.trimmed().isEmpty() ? QString::fromUtf8(manca) : t.trimmed();
    };
    const QString uguali(131, QLatin1Char('='));
    const QString trattini(131, QLatin1Char('-'));
    // The left part is padded or cut to 106 columns and the page part takes the other 25, which
    // makes 131 like the lines above and below. A long company name cannot push the page number
    // out of place.
    const QString titolo = (QStringLiteral("===  STAMPA MOVIMENTI MAGAZZINO       Azienda: ")
                            + colonna(GetRagioneSocialeAzienda(m_db), 40) + QStringLiteral("     Data: ")
                            + QDate::currentDate().toString(QStringLiteral("dd/MM/yy")))
                               .leftJustified(131 - 25)
                               .left(131 - 25)
                           + QStringLiteral("           Pag: 1     ===");
    // The filters are repeated at the top of the listing in fixed widths, cut if longer. The
    // column titles have to line up with the row layout built in the loop above.
    const QStringList intestazioni{
        uguali,
        titolo,
        uguali,
        QStringLiteral("Da data: ") + colonna(quando(s.daDataReg, "Prima"), 8) + QStringLiteral(" A data: ")
            + colonna(quando(s.aDataReg, "Ultima"), 8) + QStringLiteral(" Da data doc: ")
            + colonna(quando(s.daDataDoc, "Prima"), 8) + QStringLiteral(" A data doc: ")
            + colonna(quando(s.aDataDoc, "Ultima"), 8) + QStringLiteral("  Da num.doc: ")
            + colonna(numero(s.daNumeroDoc, "Primo"), 8) + QStringLiteral(" A num.doc.: ")
            + colonna(numero(s.aNumeroDoc, "Ultimo"), 8) + QStringLiteral(" Serie: ") + s.serie.trimmed(),
        QStringLiteral("Da dep.: ") + colonna(oPrimo(s.daDeposito, "Primo"), 8) + QStringLiteral(" A dep.: ")
            + colonna(oPrimo(s.aDeposito, "Ultimo"), 8) + QStringLiteral(" Da lotto   : ")
            + colonna(oPrimo(s.daLotto, "Primo"), 20) + QStringLiteral("              A lotto: ")
            + colonna(oPrimo(s.aLotto, "Ultimo"), 20),
        trattini,
        QStringLiteral(
            "Data Reg  N.Doc S Data Doc Causale magazzino     ST Controparte                              UM  "
            "     Quantità         Valore C/I T"),
        trattini,
    };
    const QStringList piedi{QString(),
                            QStringLiteral("************************  ELABORATO PRESSO : ")
                                + colonna(ss.RagioneSocialeInstallazione, 40) + QStringLiteral(" P. I. : ")
                                + colonna(ss.PartitaIvaInstallazione, 11)
                                + QStringLiteral("  ************************")};
    // Each page of the listing fits the printed page, headings included.
    const int perReport = RighePaginaReportStampato(qMax(righePagina, 5), intestazioni, piedi);
    // Reads the body file and writes the paged listing. The headings and footers were counted in
    // the lines per page, so the same two lists must be passed here.
    const bool ok = StampaReportTesto(corpoFile, listato, perReport, intestazioni, piedi, 2, true);
    // The body is just a step on the way and goes whether or not the pages could be made.
    QFile::remove(corpoFile);
    return ok ? Esito::Fatto : Esito::Errore;
}

// Writes the listing, then sends the finished file to the printer with the font of the session. A
// stop or an error ends the method before the printer is reached, and "Completato" appears just
// after a successful transfer.
bool StampaMovimentiMagazzino::StampaMovimentiArticolo(const SelezioneStampaMovimenti &s,
                                                       int righePagina,
                                                       const Avanzamento &avanzamento)
{
    const QString cartella = cartellaListato();
    avvisi().cursoreAttesa(true);
    const Esito e = scriviListato(s, righePagina, cartella, avanzamento);
    avvisi().cursoreAttesa(false);
    if (e == Esito::Interrotto) {
        MessaggioBarraStato(QStringLiteral("Stampa annullata."));
        return false;
    }
    MessaggioBarraStato(QString());
    if (e == Esito::Errore) {
        erroreNonGestito(m_db.ultimoErrore(), Titolo);
        return false;
    }
    const auto &st = Sessione::corrente().stampa;
    // The minimum of 5 lines is the one scriviListato applies. Both must use the same figure, or
    // the pages of the file would not match those of the printer.
    if (!TrasferisciFileSuStampante(QDir(cartella).filePath(QStringLiteral("StampaMovimenti.txt")),
                                    qMax(righePagina, 5),
                                    st.FontNameStampa,
                                    st.FontSizeStampa,
                                    st.FontBoldStampa,
                                    st.FontItalicStampa))
        return false;
    MessaggioBarraStato(QStringLiteral("Completato"));
    return true;
}

// Returns the statistical code of an item. An item that exists with a blank code gives an empty
// text in silence; one that is not found, or a query that fails, gives an empty text after the
// warning, so the caller cannot tell these cases apart from the result.
QVariant StampaMovimentiMagazzino::GetCodSelArticolo(const QString &articolo)
{
    Query q(m_db);
    if (q.esegui(QStringLiteral(
                     "SELECT \"Codice statistico\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                 {articolo.trimmed()})
        && q.next())
        return q.valore(0).toString();
    // The wait cursor may still be on from the caller's work and is switched off before the
    // message waits for an answer.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Articolo ") + articolo.trimmed() + QStringLiteral(" non in archivio."),
                 QStringLiteral("RICERCA CODICE SELEZIONE"));
    return QString();
}
