/*
 * Edits and reads bills of materials, which are numbered rows of "Distinte basi" whose row 1 also
 * carries the header values. The edits run inside a TransazioneAzienda and reach commit() only
 * after their statements have succeeded; an earlier return leaves the bills as they were. Copying
 * a bill and replacing a component can close a cycle, so both take the hold on the bills first,
 * then search for a cycle, then write. The rest are lookups by key on bills and work centres, and
 * the costing of work cards, where phases are read in row order and added up in CostoScheda.
 */
#include "rules/DistinteBase.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/RecordCondivisi.h"
#include "core/ricerche/RicercaChiave.h"
#include "rules/MemoriaDistinte.h"

namespace {

const QString Distinte = QStringLiteral("Distinte basi");
const QString Centri = QStringLiteral("Centri di Lavoro");

// Runs the statements in list order inside one transaction and stops at the first that fails,
// before commit(). Callers rely on that order: CancellaRigaDistinta() needs its header move done
// before its delete.
bool inTransazione(DatabaseAzienda &db, const QList<std::pair<QString, QVariantList>> &istruzioni)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    for (const auto &[sql, valori] : istruzioni) {
        Query q(db);
        if (!q.esegui(sql, valori))
            return false;
    }
    return tr.commit();
}

// The key is the trimmed code plus row number 1, because the header values are kept on that row.
std::optional<RigaLetta> rigaUno(DatabaseAzienda &db, const QString &distinta, const QString &colonna)
{
    return RicercaChiave::leggi(db, Distinte, {distinta.trimmed(), 1}, {colonna});
}

// The processing row of a centre by its identifier ("Key Lavorazioni").
std::optional<RigaLetta> lavorazione(DatabaseAzienda &db,
                                     const QString &centro,
                                     const QString &id,
                                     const QString &colonna)
{
    // The column name goes through the dialect's id() and into the text, since an identifier
    // cannot be bound as a value; the centre and the identifier are bound. Only the centre is
    // trimmed.
    return RicercaChiave::interroga(db,
                                    QStringLiteral(
                                        "SELECT %1 FROM \"Centri di Lavoro\" WHERE \"Codice centro\" = ? AND "
                                        "\"ID Lavorazione\" = ?")
                                        .arg(db.dialetto().id(colonna)),
                                    {centro.trimmed(), id},
                                    Centri);
}

} // namespace

// Touches only the rows that make up this bill; rows of other bills that name it as a component
// are not part of the statement.
bool CancellaDistinta(DatabaseAzienda &db, const QString &distinta)
{
    return inTransazione(db,
                         {{QStringLiteral("DELETE FROM \"Distinte basi\" WHERE \"Codice distinta\" = ?"), {distinta}}});
}

// Copies with one INSERT ... SELECT after two checks made under the hold: the new code has no rows
// yet, and the origin's components do not lead back to it. The checks must stay inside the
// transaction and after BloccaDistinteBasi(), or another workstation could write between check and
// copy.
bool DuplicaDistinta(
    DatabaseAzienda &db, const QString &origine, const QString &nuova, qint32 tokenFinestra, QString *ciclo)
{
    // Cleared before anything can fail, so a path found here after a false return means a cycle
    // and an empty one means another failure.
    if (ciclo)
        ciclo->clear();
    // Used both as the insert list and as the select list, so the two cannot get out of step. The
    // bill code and the two stamp columns are missing because the copy gives them new values. A
    // column added to the table must be added here too, or copies lose it.
    const QString altre = QStringLiteral(
        "\"Numero riga\", \"Descrizione aggiuntiva\", \"Data creazione\", \"Inizio validità\", \"Fine validità\", "
        "\"Codice scheda lavorazione\", \"Costo fisso\", \"Percentuale ricarico globale\", \"Codice componente\", "
        "\"Unità di Misura\", \"Quantità\", \"Percentuale ricarico\", \"Tipo valorizzazione\", \"Tipo scarico\", "
        "\"Sfrido\", \"Progressivo rete\"");
    TransazioneAzienda tr(db);
    // Two workstations each copying half of a cycle meet here one after the other.
    if (!tr.valida() || !BloccaDistinteBasi(db))
        return false;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = ?"), {nuova})
        || !q.next() || q.valore(0).toLongLong() != 0)
        return false;
    // Every row the copy writes counts, also one a reader would stop before.
    QStringList componenti;
    if (!q.esegui(QStringLiteral("SELECT \"Codice componente\" FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? "
                                 "ORDER BY \"Numero riga\""),
                  {origine}))
        return false;
    while (q.next())
        componenti << q.valore(0).toString();
    MemoriaDistinte memoria(db);
    // The new bill has no rows yet, so the search is handed its future components instead of
    // reading them. No value means the search failed, an empty path means no cycle. Example: the
    // origin contains B and B's bill already lists NEW; copying to NEW would give NEW > B > NEW.
    const auto percorso = CercaCiclo(memoria, nuova, componenti);
    if (!percorso)
        return false;
    if (!percorso->isEmpty()) {
        if (ciclo)
            *ciclo = *percorso;
        return false;
    }
    // The values follow the placeholders: new code, window stamp, origin. ValoriMarca() has to
    // supply exactly the two values for "HWnd" and "ClientName", in that order.
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Distinte basi\" (\"Codice distinta\", %1, \"HWnd\", \"ClientName\") SELECT "
                      "?, %1, ?, ? FROM \"Distinte basi\" WHERE \"Codice distinta\" = ?")
                      .arg(altre),
                  QVariantList{nuova} + ValoriMarca(tokenFinestra) + QVariantList{origine}))
        return false;
    return tr.commit();
}

QString MessaggioCicloCopia(const QString &percorso)
{
    return QStringLiteral("Impossibile duplicare la distinta: la nuova distinta conterrebbe se stessa (%1).")
        .arg(percorso);
}

// Builds a list of statements for inTransazione(): the header move when row 1 goes, the delete,
// then two updates that close the gap.
bool CancellaRigaDistinta(DatabaseAzienda &db, const QString &distinta, int riga)
{
    // The bill's header lives on row 1: removing it hands the header to the row that becomes 1.
    const QString testata = QStringLiteral(
        "\"Descrizione aggiuntiva\", \"Data creazione\", \"Inizio validità\", \"Fine validità\", "
        "\"Codice scheda lavorazione\", \"Costo fisso\", \"Percentuale ricarico globale\"");
    // Copies the header from row 1 to row 2, so it has to run while row 1 still exists. In a bill
    // with a single row there is no row 2 and the update matches nothing.
    const std::pair<QString, QVariantList>
        spostaTestata{QStringLiteral(
                          "UPDATE \"Distinte basi\" SET (%1) = (SELECT %1 FROM \"Distinte basi\" u WHERE "
                          "u.\"Codice distinta\" = ? AND u.\"Numero riga\" = 1) WHERE \"Codice distinta\" = ? AND "
                          "\"Numero riga\" = 2")
                          .arg(testata),
                      {distinta, distinta}};
    // Renumbered through negative numbers: the key never meets a row not yet moved.
    QList<std::pair<QString, QVariantList>> istruzioni;
    if (riga == 1)
        istruzioni << spostaTestata;
    // Example with rows 1 to 4 and row 2 deleted: rows 3 and 4 become 1 - 3 = -2 and 1 - 4 = -3,
    // then the sign flips and they are 2 and 3. The last update takes every negative row of the
    // bill, so row numbers must be positive outside this transaction.
    return inTransazione(
        db,
        istruzioni
            + QList<std::pair<QString, QVariantList>>{
                {QStringLiteral("DELETE FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? AND \"Numero riga\" = ?"),
                 {distinta, riga}},
                {QStringLiteral(
                     "UPDATE \"Distinte basi\" SET \"Numero riga\" = 1 - \"Numero riga\" WHERE \"Numero riga\" > ? "
                     "AND \"Codice distinta\" = ?"),
                 {riga, distinta}},
                {QStringLiteral(
                     "UPDATE \"Distinte basi\" SET \"Numero riga\" = -\"Numero riga\" WHERE \"Numero riga\" < 0 AND "
                     "\"Codice distinta\" = ?"),
                 {distinta}}});
}

// Gives an empty pair when the dialect has no transaction lock; a caller that queues the statement
// must test for that and skip it.
std::pair<QString, QVariantList> IstruzioneBloccoDistinteBasi(DatabaseAzienda &db)
{
    const QString blocco = db.dialetto().bloccoTransazione();
    if (blocco.isEmpty())
        return {};
    // Everyone who holds the bills must use this same number, otherwise two holds would not
    // exclude each other.
    constexpr qint64 BloccoDistinte = 0x44494241; // "DIBA"
    return {blocco, {BloccoDistinte}};
}

// Refuses to run at transaction level 0, because the hold lasts only as long as the transaction
// around it. Where the dialect has no lock statement, the answer is true without running anything.
bool BloccaDistinteBasi(DatabaseAzienda &db)
{
    if (db.livelloTransazione() == 0)
        return false;
    const auto [blocco, valori] = IstruzioneBloccoDistinteBasi(db);
    if (blocco.isEmpty())
        return true;
    Query q(db);
    return q.esegui(blocco, valori);
}

// Builds one WHERE clause and one list of values, then uses both twice: in the cycle check and in
// the update. The bills checked are therefore exactly the bills changed, provided both run under
// the same hold.
bool SostituisciComponenteDistinte(DatabaseAzienda &db,
                                   const QString &vecchio,
                                   const QString &nuovo,
                                   const QString &prima,
                                   const QString &ultima,
                                   const QString &gruppo,
                                   const QString &sottogruppo,
                                   bool ancheObsoleti,
                                   QString *distintaInCiclo)
{
    if (distintaInCiclo)
        distintaInCiclo->clear();
    // Replacing a component with itself is a success with nothing to do, so no transaction is
    // opened.
    if (vecchio == nuovo)
        return true;
    // Each condition with a placeholder appends its value at the same moment, which keeps values
    // and placeholders in step. The group conditions are gathered apart but joined last, after the
    // range, so the order still holds: component, first, last, group, subgroup.
    QStringList condizioni{QStringLiteral("\"Codice componente\" = ?")};
    QVariantList valori{vecchio};
    if (!prima.isEmpty()) {
        condizioni << QStringLiteral("\"Codice distinta\" >= ?");
        valori << prima;
    }
    if (!ultima.isEmpty()) {
        condizioni << QStringLiteral("\"Codice distinta\" <= ?");
        valori << ultima;
    }
    // Group, subgroup and obsolescence choose bills by the item they produce: a bill whose code
    // is no item cannot be tested, so it is left out unless obsolete bills are asked for too.
    QStringList articolo;
    if (!gruppo.isEmpty()) {
        articolo << QStringLiteral("\"Codice Gruppo\" = ?");
        valori << gruppo;
    }
    if (!sottogruppo.isEmpty()) {
        articolo << QStringLiteral("\"Codice Sottogruppo\" = ?");
        valori << sottogruppo;
    }
    if (!ancheObsoleti)
        articolo << QStringLiteral("(\"Obsoleto\" IS NULL OR \"Obsoleto\" = 0)");
    if (!articolo.isEmpty())
        condizioni << QStringLiteral(
                          "\"Codice distinta\" IN (SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\" WHERE ")
                          + articolo.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    const QString dove = condizioni.join(QStringLiteral(" AND "));

    TransazioneAzienda tr(db);
    if (!tr.valida() || !BloccaDistinteBasi(db))
        return false;
    // The new component closes a cycle when a chosen bill is among the bills it reaches (itself
    // included): that bill would then contain itself.
    Query ciclo(db);
    // Starts from the new component and follows components down through their bills. UNION drops
    // codes already found, so the recursion ends even if the data holds a loop. Example: A is to
    // become B in bill X, and B's bill contains X; X is reached and also chosen, so it is
    // returned. The new component is bound first because its placeholder comes before those of the
    // WHERE clause.
    if (!ciclo.esegui(QStringLiteral(
                          "WITH RECURSIVE raggiunte(codice) AS (SELECT CAST(? AS TEXT) UNION SELECT "
                          "CAST(d.\"Codice componente\" AS TEXT) FROM \"Distinte basi\" d JOIN raggiunte r ON "
                          "d.\"Codice distinta\" = r.codice) SELECT MIN(\"Codice distinta\") FROM "
                          "\"Distinte basi\" WHERE ")
                          + dove + QStringLiteral(" AND \"Codice distinta\" IN (SELECT codice FROM raggiunte)"),
                      QVariantList{nuovo} + valori))
        return false;
    // MIN gives one row even when nothing matches, holding Null, so the test for Null is what
    // tells a cycle from none. With several offending bills only the lowest code is reported.
    if (ciclo.next() && !ciclo.valore(0).isNull()) {
        if (distintaInCiclo)
            *distintaInCiclo = ciclo.valore(0).toString();
        return false;
    }
    Query q(db);
    if (!q.esegui(QStringLiteral("UPDATE \"Distinte basi\" SET \"Codice componente\" = ? WHERE ") + dove,
                  QVariantList{nuovo} + valori))
        return false;
    return tr.commit();
}

// Looks for row 1 only, which is enough because CancellaRigaDistinta() renumbers the rows so that
// a bill keeps a row 1.
bool EsisteDistinta(DatabaseAzienda &db, const QString &distinta)
{
    return RicercaChiave::esiste(db, Distinte, {distinta.trimmed(), 1});
}

// The highest number in use, not a count of rows; the two agree as long as the numbering has no
// gaps.
int GetUltimoNumeroRigaDistinta(DatabaseAzienda &db, const QString &distinta)
{
    const auto r = RicercaChiave::interroga(db,
                                            QStringLiteral("SELECT MAX(\"Numero riga\") FROM \"Distinte basi\" WHERE "
                                                           "\"Codice distinta\" = ?"),
                                            {distinta});
    return r ? int(r->N(0)) : 0;
}

QString GetSchedaLavorazioneDistinta(DatabaseAzienda &db, const QString &distinta)
{
    const auto r = RicercaChiave::leggi(db, Distinte, {distinta, 1}, {QStringLiteral("Codice scheda lavorazione")});
    return r ? r->VT(0) : QString();
}

QString GetDescrizioneDistinta(DatabaseAzienda &db, const QString &distinta)
{
    const auto r = rigaUno(db, distinta, QStringLiteral("Descrizione aggiuntiva"));
    return r ? r->T(0) : QString();
}

bool EsisteCentroLavoro(DatabaseAzienda &db, const QString &centro)
{
    return RicercaChiave::esiste(db, Centri, {centro});
}

// The column read does not matter; the answer is whether a row came back.
bool EsisteLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &id)
{
    return lavorazione(db, centro, id, QStringLiteral("Codice centro")).has_value();
}

// Here the processing is chosen by its number within the centre, while lavorazione() chooses it by
// its identifier.
QString GetDescrizioneCentroLavoro(DatabaseAzienda &db, const QString &centro, int numero)
{
    const auto r = RicercaChiave::leggi(db, Centri, {centro.trimmed(), numero}, {QStringLiteral("Descrizione centro")});
    return r ? r->T(0) : QString();
}

QString GetUnitaMisuraCentroLavoro(DatabaseAzienda &db, const QString &centro, int numero)
{
    const auto r = RicercaChiave::leggi(db, Centri, {centro.trimmed(), numero}, {QStringLiteral("Unità di Misura")});
    return r ? r->T(0) : QString();
}

// An empty text means that no such processing was read, which keeps it apart from a cost of zero,
// shown as a formatted number.
QString GetCostoLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &id)
{
    const auto r = lavorazione(db, centro, id, QStringLiteral("Costo Lavorazione"));
    return r ? FormattaNumero(r->N(0), Sessione::corrente().azienda.DecimaliImporti) : QString();
}

QString GetTipoLavorazioneCentro(DatabaseAzienda &db, const QString &centro, const QString &id)
{
    const auto r = lavorazione(db, centro, id, QStringLiteral("Tipo lavorazione"));
    return r ? r->T(0) : QString();
}

namespace {

// A card's phases in row order: the fixed cost from the first, quantity x processing cost summed.
struct CostoScheda
{
    double fisso = 0, variabile = 0;
    bool primo = true;
    // The first call alone sets the fixed cost, so phases must arrive in row order. Example: (2,
    // 10, 5) then (3, 7, 4) gives fisso 10, the 7 being ignored, and variabile 2 x 5 + 3 x 4 = 22.
    void aggiungi(double quantita, double costoFisso, double costoLavorazione)
    {
        if (primo)
            fisso = costoFisso;
        primo = false;
        variabile += quantita * costoLavorazione;
    }
};

// Left open after the card code so that each caller adds its own test and ordering. The LEFT JOIN
// keeps phases whose centre row is missing: they add no processing cost, but a first phase still
// supplies the fixed cost. The column order is the one the callers read by index.
const QString FasiSchede = QStringLiteral(
    "SELECT s.\"Codice Scheda\", s.\"Quantità\", s.\"Costo fisso\", c.\"Costo Lavorazione\" FROM "
    "\"Schede di Lavorazione\" s LEFT JOIN \"Centri di Lavoro\" c ON s.\"ID Lavorazione\" = "
    "c.\"ID Lavorazione\" AND s.\"Codice centro\" = c.\"Codice centro\" WHERE s.\"Codice Scheda\" ");

} // namespace

double GetCostiSchedaLavorazione(DatabaseAzienda &db, const QString &scheda, double &fisso, double &variabile)
{
    // Zeroed before the query, so both parts have a defined value when it fails; the result is
    // then 0, as for a card without phases.
    fisso = 0;
    variabile = 0;
    Query q(db);
    if (!q.esegui(FasiSchede + QStringLiteral("= ? ORDER BY s.\"Numero Riga\""), {scheda}))
        return 0;
    CostoScheda c;
    while (q.next())
        c.aggiungi(q.valore(1).toDouble(), q.valore(2).toDouble(), q.valore(3).toDouble());
    fisso = c.fisso;
    variabile = c.variabile;
    return fisso + variabile;
}

double GetCostoSchedaLavorazione(DatabaseAzienda &db, const QString &scheda)
{
    double fisso = 0, variabile = 0;
    return GetCostiSchedaLavorazione(db, scheda, fisso, variabile);
}

// Reads the cards in blocks and returns an entry for each code as the caller spelled it. Codes are
// compared with case folded, so spellings that differ only in case are read once.
std::optional<QHash<QString, double>> GetCostiSchedeLavorazione(DatabaseAzienda &db, const QStringList &schede)
{
    QHash<QString, double> costi;
    QHash<QString, QString> perChiave; // the card as given, by its code folded
    QStringList daLeggere;
    for (const auto &s : schede) {
        // Every requested code starts at 0, the empty one included, so cards without phases are
        // present in the result.
        costi.insert(s, 0);
        if (!s.isEmpty() && !perChiave.contains(s.toCaseFolded())) {
            perChiave.insert(s.toCaseFolded(), s);
            daLeggere << s;
        }
    }
    // Blocks of 500 bound the number of placeholders in a statement: 1200 cards take three, of
    // 500, 500 and 200. A failure in one of them discards the whole result, so no partial costs
    // are returned.
    for (qsizetype i = 0; i < daLeggere.size(); i += 500) {
        const QStringList parte = daLeggere.mid(i, 500);
        Query q(db);
        if (!q.esegui(FasiSchede
                          + QStringLiteral("IN (%1) ORDER BY s.\"Codice Scheda\", s.\"Numero Riga\"")
                                .arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      QVariantList(parte.cbegin(), parte.cend())))
            return std::nullopt;
        // One accumulator per card. The ordering by card and row number makes the first row added
        // the card's first phase.
        QHash<QString, CostoScheda> lette;
        while (q.next())
            lette[q.valore(0).toString().toCaseFolded()].aggiungi(q.valore(1).toDouble(),
                                                                  q.valore(2).toDouble(),
                                                                  q.valore(3).toDouble());
        // Goes back from the folded code to each spelling requested: with "ab1" and "AB1" in the
        // list, only the first was queried but both get the cost.
        for (auto it = lette.cbegin(); it != lette.cend(); ++it)
            for (const auto &s : schede)
                if (s.toCaseFolded() == it.key())
                    costi.insert(s, it->fisso + it->variabile);
    }
    return costi;
}
