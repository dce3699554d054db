/*
 * Writes the bills, items, work sheets and customer commitments the production tests start from,
 * and reads results back. Writes go through scriviRiga(), which quotes names in the dialect of the
 * database and binds the values, so the same helpers serve different engines. Bills and sheets
 * keep the figures that concern the whole document on their first row. TotaliRicorsivi() works out
 * a bill's explosion in SQL alone, as a second opinion to compare with the engine's.
 */
#pragma once

#include "production/GenerazioneODP.h"

#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QVariant>

#include <initializer_list>
#include <utility>

// The workstation the engine tests write for.
inline const QString PC = QStringLiteral("PC1");

// A row written column by column with bound values.
inline void scriviRiga(DatabaseAzienda &db,
                       const QString &tabella,
                       std::initializer_list<std::pair<QString, QVariant>> colonne)
{
    // The three lists grow together, so the nth placeholder belongs to the nth column. Two columns
    // give "(a,b) VALUES (?,?)". At least one column is needed for a valid statement.
    QStringList nomi, segni;
    QVariantList v;
    for (const auto &[c, x] : colonne) {
        nomi << db.dialetto().id(c);
        segni << QStringLiteral("?");
        v << x;
    }
    Query q(db);
    // ASSERT leaves this helper only: the calling test is marked as failed but goes on. The table
    // name and the database error are in the message because many helpers share this line.
    ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(db.dialetto().id(tabella), nomi.join(QLatin1Char(',')), segni.join(QLatin1Char(','))),
                         v))
        << tabella.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
}

// The first column of the first row; an invalid QVariant when none.
inline QVariant leggiUno(DatabaseAzienda &db, const QString &sql, const QVariantList &valori = {})
{
    // A failed query gives the same invalid value as an empty result, so a caller cannot tell the
    // two apart.
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next())
        return {};
    return q.valore(0);
}

// One bill row with the editor's defaults ("S", "S", "N") unless given.
struct RigaProva
{
    // Must stay first: the short form of scriviDistinta() fills this member alone and leaves the
    // others at their defaults.
    QString componente;
    double quantita = 1;
    // A percentage for this row; the one for the whole bill is passed to scriviDistinta().
    double ricarico = 0;
    // "N" keeps the component closed: it is counted, but its own bill is not exploded.
    QString tipoScarico = QStringLiteral("S");
    QString tipoValorizzazione = QStringLiteral("S");
    QString sfrido = QStringLiteral("N");
    QString unita = QStringLiteral("NR");
};

inline void scriviDistinta(DatabaseAzienda &db,
                           const QString &codice,
                           const QList<RigaProva> &righe,
                           double ricaricoGlobale = 0,
                           const QString &scheda = {})
{
    // Rows are numbered from 1. The global percentage and the sheet code go on row 1 and the later
    // rows get 0 and an empty code, so three rows with 10 store 10, 0, 0. A bill without rows
    // writes nothing, not even those two values.
    int n = 0;
    for (const auto &r : righe) {
        ++n;
        scriviRiga(db,
                   QStringLiteral("Distinte basi"),
                   {{QStringLiteral("Codice distinta"), codice},
                    {QStringLiteral("Numero riga"), n},
                    {QStringLiteral("Codice componente"), r.componente},
                    {QStringLiteral("Quantità"), r.quantita},
                    {QStringLiteral("Tipo scarico"), r.tipoScarico},
                    {QStringLiteral("Tipo valorizzazione"), r.tipoValorizzazione},
                    {QStringLiteral("Percentuale ricarico"), r.ricarico},
                    {QStringLiteral("Sfrido"), r.sfrido},
                    {QStringLiteral("Unità di Misura"), r.unita},
                    {QStringLiteral("Percentuale ricarico globale"), n == 1 ? ricaricoGlobale : 0.0},
                    {QStringLiteral("Codice scheda lavorazione"), n == 1 ? scheda : QString()}});
    }
}

// A bill whose rows are only components, quantity 1 each.
inline void scriviDistinta(DatabaseAzienda &db, const QString &codice, const QStringList &componenti)
{
    QList<RigaProva> righe;
    for (const auto &c : componenti)
        righe.append({c});
    scriviDistinta(db, codice, righe);
}

// An item with the costs the valuation reads.
inline void scriviArticolo(DatabaseAzienda &db,
                           const QString &codice,
                           double standard,
                           double ultimo = 0,
                           const QString &fornitore = {},
                           double importo1 = 0,
                           bool costiLavorazione = false)
{
    // Columns not named here are left to the table's defaults. The flag is written as 1 or 0.
    scriviRiga(db,
               QStringLiteral("Anagrafica Articoli"),
               {{QStringLiteral("Codice Articolo"), codice},
                {QStringLiteral("Costo Standard"), standard},
                {QStringLiteral("Ultimo Costo Acquisto"), ultimo},
                {QStringLiteral("Codice Fornitore 1"), fornitore},
                {QStringLiteral("Importo Ultimo Acquisto 1"), importo1},
                {QStringLiteral("CostiAcqRifLavoraz"), costiLavorazione ? 1 : 0}});
}

// A sheet of phases (quantity, operation cost), each on an operation of its own of centre "CT",
// the fixed cost on row 0.
inline void scriviScheda(DatabaseAzienda &db,
                         const QString &codice,
                         double fisso,
                         const QList<std::pair<double, double>> &fasi)
{
    // Sheet rows start from 0, unlike bill rows, which start from 1. With no phases nothing is
    // written, and the fixed cost is lost too.
    int n = 0;
    for (const auto &[quantita, costo] : fasi) {
        // Code and row number together keep the operations apart: a sheet "SL" gets "SL0", "SL1"
        // and so on.
        const QString id = QStringLiteral("%1%2").arg(codice).arg(n);
        // The number of operations already stored serves as the next number, so numbering
        // continues across sheets: after a first sheet with two phases, the second starts at 2.
        // This holds as long as no operation is deleted in between.
        const int numero = int(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Centri di Lavoro\"")).toLongLong());
        // The operation is written before the sheet row that refers to it by centre and ID.
        scriviRiga(db,
                   QStringLiteral("Centri di Lavoro"),
                   {{QStringLiteral("Codice centro"), QStringLiteral("CT")},
                    {QStringLiteral("Numero Lavorazione"), numero},
                    {QStringLiteral("Descrizione centro"), QStringLiteral("Centro taglio")},
                    {QStringLiteral("Unità di Misura"), QStringLiteral("HH")},
                    {QStringLiteral("ID Lavorazione"), id},
                    {QStringLiteral("Tipo lavorazione"), QStringLiteral("Taglio")},
                    {QStringLiteral("Costo Lavorazione"), costo}});
        scriviRiga(db,
                   QStringLiteral("Schede di Lavorazione"),
                   {{QStringLiteral("Codice Scheda"), codice},
                    {QStringLiteral("Numero Riga"), n},
                    {QStringLiteral("Costo fisso"), n == 0 ? fisso : 0.0},
                    {QStringLiteral("Codice centro"), QStringLiteral("CT")},
                    {QStringLiteral("ID Lavorazione"), id},
                    {QStringLiteral("Quantità"), quantita}});
        ++n;
    }
}

// One row of a customer commitment: item, quantity, requested fulfilment date.
struct RigaImpegno
{
    // Not explicit, so a bare item code can stand for a whole row with quantity 1. The default
    // date is invalid, which scriviImpegno() writes as no date.
    RigaImpegno(const QString &a, double q = 1, const QDate &e = {})
        : articolo(a)
        , quantita(q)
        , evasione(e)
    {}
    QString articolo;
    double quantita = 1;
    QDate evasione;
};

// A customer commitment of customer "C00001" as the documents engine stores it: the header, its
// rows in the ledger under movement `movimento` (rows numbered from 0, "Tipo documento" 'I').
inline void scriviImpegno(DatabaseAzienda &db,
                          qint64 numero,
                          const QString &serie,
                          const QDate &data,
                          const QDate &dataDdt,
                          qint32 movimento,
                          const QList<RigaImpegno> &righe)
{
    // Header and rows are tied by the movement number, so each commitment needs one of its own. A
    // null series becomes an empty, non-null string here and on the rows, so both hold the same
    // value. Valid dates are stored as midnight of that day; invalid ones become an invalid
    // QVariant.
    scriviRiga(db,
               QStringLiteral("Impegni da Clienti"),
               {{QStringLiteral("Numero"), double(numero)},
                {QStringLiteral("Serie"), serie.isEmpty() ? QStringLiteral("") : serie},
                {QStringLiteral("data"), data.isValid() ? QVariant(QDateTime(data, QTime(0, 0))) : QVariant()},
                {QStringLiteral("Data DDT"), dataDdt.isValid() ? QVariant(QDateTime(dataDdt, QTime(0, 0))) : QVariant()},
                {QStringLiteral("Codice Cliente"), QStringLiteral("C00001")},
                {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente Uno")},
                {QStringLiteral("Numero Movimento"), movimento}});
    int n = 0;
    // Number and series are repeated on each row. A commitment without rows leaves the header
    // alone.
    for (const auto &r : righe)
        scriviRiga(db,
                   QStringLiteral("Movimenti Magazzino"),
                   {{QStringLiteral("Numero Movimento"), movimento},
                    {QStringLiteral("Numero Riga"), n++},
                    {QStringLiteral("Numero"), numero},
                    {QStringLiteral("Serie"), serie.isEmpty() ? QStringLiteral("") : serie},
                    {QStringLiteral("Tipo documento"), QStringLiteral("I")},
                    {QStringLiteral("Deposito"), QStringLiteral("000001")},
                    {QStringLiteral("Codice Articolo"), r.articolo},
                    {QStringLiteral("Descrizione Articolo"), QStringLiteral("Des ") + r.articolo},
                    {QStringLiteral("Unita Misura"), QStringLiteral("NR")},
                    {QStringLiteral("Quantità"), r.quantita},
                    {QStringLiteral("Data Evasione"),
                     r.evasione.isValid() ? QVariant(QDateTime(r.evasione, QTime(0, 0))) : QVariant()},
                    {QStringLiteral("Numero ODP"), 0}});
}

// A commitment selection by its fields, in the dialogs' order.
inline SelezioneImpegni selezioneImpegni(const QString &da = {},
                                         const QString &a = {},
                                         const QString &serie = {},
                                         const QDate &daData = {},
                                         const QDate &aData = {},
                                         const QDate &daEvasione = {},
                                         const QDate &aEvasione = {})
{
    // Arguments left out stay empty or invalid, so a test names just the leading ones it needs.
    // The four dates have the same type, so a swapped pair would compile without complaint.
    SelezioneImpegni s;
    s.daNumero = da;
    s.aNumero = a;
    s.serie = serie;
    s.daData = daData;
    s.aData = aData;
    s.daDataEvasione = daEvasione;
    s.aDataEvasione = aEvasione;
    return s;
}

// Each component's total quantity in the explosion of one unit of `radice`, read by a recursive
// query of the stored bills, independently of the engine (an "N" row is not opened).
inline QMap<QString, double> TotaliRicorsivi(DatabaseAzienda &db, const QString &radice)
{
    // Starts from the direct components and multiplies quantities along each path. If A holds 2 B
    // and 1 C, and B holds 3 C, then C arrives once with 1 and once with 2 * 3 = 6, and the sum
    // gives 7. B totals 2. The root is not in the result, and a bill that contains itself would
    // keep the query going.
    Query q(db);
    // UNION ALL matters: two paths giving the same component and quantity are equal rows, and a
    // plain UNION would count them once. The third column is 0 for an "N" row, which stops the
    // recursion below it while its own quantity still counts.
    EXPECT_TRUE(
        q.esegui(QStringLiteral(
                     "WITH RECURSIVE e(codice, quantita, apre) AS ("
                     "SELECT d.\"Codice componente\", d.\"Quantità\", CASE WHEN d.\"Tipo scarico\" = 'N' THEN 0 "
                     "ELSE 1 END FROM \"Distinte basi\" d WHERE d.\"Codice distinta\" = ? "
                     "UNION ALL "
                     "SELECT d.\"Codice componente\", e.quantita * d.\"Quantità\", CASE WHEN d.\"Tipo scarico\" = "
                     "'N' THEN 0 ELSE 1 END FROM e INNER JOIN \"Distinte basi\" d ON d.\"Codice distinta\" = "
                     "e.codice WHERE e.apre = 1) "
                     "SELECT codice, SUM(quantita) FROM e GROUP BY codice"),
                 {radice}))
        << db.ultimoErrore().descrizione.toStdString();
    // Each code appears once after the grouping, so insert() never overwrites a total. A root
    // without a bill gives an empty map.
    QMap<QString, double> t;
    while (q.next())
        t.insert(q.valore(0).toString(), q.valore(1).toDouble());
    return t;
}
