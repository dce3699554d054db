/*
 * Brings a company's warehouse tables up to the standard rows and text conventions.
 * AllineaDatiMagazzino runs the four steps in order, each returning false as soon as a query or a
 * needed read fails, which stops the steps after it. The movement reasons come from a table in the
 * program's resources and go in before the deposit steps, so a reason just added can receive its
 * deposit in the same run. The steps look for what is missing before they write, so a second run
 * leaves rows already in place as they are.
 */
#include "warehouse/TabelleStandardMagazzino.h"

#include "core/Avvisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QFile>
#include <QSet>

namespace TabelleStandardMagazzino {

namespace {

const QString Sede = QStringLiteral("000001");

// Columns stored as numbers; every other column of the standard rows is text.
const QSet<QString> &colonneNumeriche()
{
    // The names must match the header of the standard table letter for letter, because
    // CaricaCauMagAutofatture looks each header name up here. A numeric column left out of this
    // set would be bound as text.
    static const QSet<QString> c = {QStringLiteral("Tipo ddt"),
                                    QStringLiteral("Tipo fattura"),
                                    QStringLiteral("OperativitàScadenze"),
                                    QStringLiteral("Creazione lotti automatica"),
                                    QStringLiteral("Movimento Collegato")};
    return c;
}

// Each row in righe has at least as many fields as colonne, because leggiRigheStandard pads the
// short ones; field i of a row belongs to column i.
struct RigheStandard
{
    QStringList colonne;
    QList<QStringList> righe;
};

// The standard reasons ship with the program as a tab-separated table, header first.
bool leggiRigheStandard(RigheStandard &r)
{
    QFile f(QStringLiteral(":/standard/Causali di Magazzino.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList linee = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (linee.isEmpty())
        return false;
    r.colonne = linee.first().trimmed().split(QLatin1Char('\t'));
    for (int i = 1; i < linee.size(); ++i) {
        // A data row loses just its carriage return and is not trimmed: trailing tabs stand for
        // empty last columns.
        QString l = linee.at(i);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        QStringList campi = l.split(QLatin1Char('\t'));
        // Padding lets the caller index a row by any header position. With 5 columns, a line that
        // splits into 3 fields gets 2 empty ones.
        while (campi.size() < r.colonne.size())
            campi << QString();
        r.righe << campi;
    }
    return !r.righe.isEmpty();
}

} // namespace

// CaricaCauMagAutofatture does not consult this list; it takes its codes from the table in the
// resources, so a code added to one has to be added to the other.
const QStringList &codiciCausaliStandard()
{
    static const QStringList c = {QStringLiteral("130"),
                                  QStringLiteral("131"),
                                  QStringLiteral("132"),
                                  QStringLiteral("133"),
                                  QStringLiteral("134"),
                                  QStringLiteral("135"),
                                  QStringLiteral("136"),
                                  QStringLiteral("137")};
    return c;
}

bool VerificaDepositoSede(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Depositi\" WHERE \"Deposito\" = ?"), {Sede}) || !q.next())
        return false;
    // An existing deposit is left as the company has it, even if its description or nation differs
    // from the values below.
    if (q.valore(0).toLongLong() > 0)
        return true;
    return db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Codice Nazione\", "
                                    "\"Proprietà merce\") VALUES (?, 'SEDE', 'IT', 1)"),
                     {Sede});
}

bool AssegnaDepositoCausali(DatabaseAzienda &db)
{
    // The IS NOT NULL in the subquery is needed: with one NULL in its result, NOT IN is never true
    // in SQL and no reason would be updated. COALESCE makes a Null deposit count like an empty one
    // and a Null "Movimento Collegato" like 0.
    return db.esegui(QStringLiteral(
                         "UPDATE \"Causali di Magazzino\" SET \"Deposito\" = ? "
                         "WHERE COALESCE(\"Deposito\", '') = '' AND COALESCE(\"Movimento Collegato\", 0) = 0 "
                         "AND \"Codice Causale\" NOT IN (SELECT \"Causale Collegata\" FROM \"Causali di Magazzino\" "
                         "WHERE \"Causale Collegata\" IS NOT NULL)"),
                     {Sede});
}

bool CaricaCauMagAutofatture(DatabaseAzienda &db, bool avvisa)
{
    RigheStandard standard;
    if (!leggiRigheStandard(standard)) {
        if (avvisa) {
            avvisi().beep();
            mostraAvviso(QStringLiteral(
                             "Causali standard autofatture/integrazioni non trovate nel database prototipo."),
                         QStringLiteral("Carica causali magazzino autofatture/integrazioni"));
        }
        return false;
    }
    // The code's column is found by name, so the table's columns may change order, but the header
    // must keep "Codice Causale".
    const int colonnaCodice = int(standard.colonne.indexOf(QStringLiteral("Codice Causale")));
    if (colonnaCodice < 0)
        return false;
    QStringList nomi, segni;
    for (const QString &c : standard.colonne) {
        nomi << DialettoSql::id(c);
        segni << QStringLiteral("?");
    }
    // The statement is built once from the header, with one placeholder for each column, so the
    // values below must follow the header's order. Both lists go in through a single arg call,
    // which does not look for placeholders inside the text it has just inserted.
    const QString inserisci = QStringLiteral("INSERT INTO \"Causali di Magazzino\" (%1) VALUES (%2)")
                                  .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
    TransazioneAzienda tr(db);
    for (const QStringList &riga : standard.righe) {
        const QString codice = riga.at(colonnaCodice).trimmed();
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                      {codice})
            || !q.next())
            return false;
        if (q.valore(0).toLongLong() > 0) {
            if (avvisa) {
                avvisi().beep();
                mostraInformazione(QStringLiteral("Impossibile accodare la causale '") + codice
                                       + QStringLiteral("', codice già utilizzato"),
                                   QStringLiteral("Metodo CaricaCauMagAutofatture"));
            }
            // A code in use is not a failure: the loop goes on and the other rows are still added.
            continue;
        }
        QVariantList valori;
        for (int i = 0; i < standard.colonne.size(); ++i) {
            const QString &v = riga.at(i);
            // An empty numeric field is stored as 0, since toInt gives 0 for text it cannot read.
            if (colonneNumeriche().contains(standard.colonne.at(i)))
                valori << v.trimmed().toInt();
            else
                valori << v;
        }
        if (!db.esegui(inserisci, valori))
            return false;
    }
    // The returns inside the loop leave without reaching this commit, so a failed row is not
    // followed by a commit of the rows before it.
    return tr.commit();
}

bool AllineaTestiVuotiMovimenti(DatabaseAzienda &db)
{
    const QString tabella = QStringLiteral("Movimenti Magazzino");
    QStringList imposta, nulle;
    // Builds one assignment and one Null test for each text column. For a column "A" they are "A"
    // = COALESCE("A", '') and "A" IS NULL.
    for (const auto &c : db.colonne(tabella)) {
        if ((c.tipo != TipoColonna::Testo && c.tipo != TipoColonna::Memo)
            || c.nome.compare(QLatin1String("Stato rigo ordine"), Qt::CaseInsensitive) == 0
            || c.nome.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
            continue;
        const QString f = DialettoSql::id(c.nome);
        imposta << f + QStringLiteral(" = COALESCE(") + f + QStringLiteral(", '')");
        nulle << f + QStringLiteral(" IS NULL");
    }
    // With no text column the UPDATE would have an empty SET list, which is not valid SQL.
    if (imposta.isEmpty())
        return true;
    Query q(db);
    // The tests are joined with OR, so a row is touched when at least one of its texts is Null;
    // COALESCE then keeps the texts of that row that have a value.
    return q.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(DialettoSql::id(tabella),
                             imposta.join(QStringLiteral(", ")),
                             nulle.join(QStringLiteral(" OR "))),
                    {});
}

bool AllineaDatiMagazzino(DatabaseAzienda &db)
{
    TransazioneAzienda tr(db);
    // The order matters: the reasons are loaded before they are given a deposit, and the deposit
    // row exists before reasons refer to it. The && chain reaches the commit only when all four
    // steps succeed. CaricaCauMagAutofatture opens a TransazioneAzienda of its own inside this
    // one.
    return CaricaCauMagAutofatture(db, false) && VerificaDepositoSede(db) && AssegnaDepositoCausali(db)
           && AllineaTestiVuotiMovimenti(db) && tr.commit();
}

} // namespace TabelleStandardMagazzino
