/*
 * Builds a company database on SQLite or PostgreSQL and brings an existing one up to the declared
 * schema. A new SQLite file is prepared under a work name and renamed at the end; a new PostgreSQL
 * database is created through a maintenance connection, given its tables, then filled by
 * copiaRighe from the template opened read-only. Alignment runs one outer transaction with a
 * nested one per table, so a table that fails is undone alone. Failures come back as false, with a
 * text in the caller's string or in the database's last error, so that error must be read before
 * another statement runs.
 */
#include "core/db/CreazioneDatabase.h"
#include "core/db/CopieDatabase.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/ModificheSchema.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/Valuta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <utility>

namespace CreazioneDatabase {

namespace {

// Returns false so that a caller can report and leave in one statement. The text goes to the log
// even when the caller passes no string to receive it.
bool segnala(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    qWarning().noquote() << "database:" << testo;
    return false;
}

// A throw-away connection to the server's maintenance database.
class Manutenzione
{
public:
    // Works on a copy of the parameters with just the database name changed, so host and
    // credentials stay those of the company. PostgreSQL refuses to drop the database a session is
    // connected to, hence the detour through another one. Callers test ok() first and read the
    // reason of a failed opening from db().
    explicit Manutenzione(const ParametriConnessione &p)
    {
        ParametriConnessione m = p;
        m.database = QStringLiteral("postgres");
        m_ok = m_db.apri(m);
    }
    bool ok() const { return m_ok; }
    DatabaseAzienda &db() { return m_db; }

private:
    DatabaseAzienda m_db;
    bool m_ok = false;
};

} // namespace

// The tables are built in `percorso` plus ".nuovo" and the file is renamed once they are
// committed, so the final name never shows a half-built file. For "dati/base.mdb" the work file is
// "dati/base.mdb.nuovo", in the same folder.
bool creaFileSqlite(const QString &percorso, const Schema &schema, QString *errore)
{
    if (QFileInfo::exists(percorso))
        return segnala(errore, QStringLiteral("Il file esiste già: ") + percorso);
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    const QString lavoro = percorso + QStringLiteral(".nuovo");
    // A work file left by an interrupted run would be opened with the tables it already has, and
    // creating them again would fail.
    QFile::remove(lavoro);
    // A name of its own for each call: addDatabase with a name already in use would replace that
    // connection.
    const QString nome = QStringLiteral("corvella_crea_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    QString testoErrore;
    {
        // `db` and `q` live in this inner block because Qt wants no handle or query left on a
        // connection when removeDatabase is called. The outcome leaves the block through `ok` and
        // `testoErrore`.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(lavoro);
        if (!db.open() || !FunzioniSqlite::registra(db)) {
            ok = false;
            testoErrore = db.lastError().text();
        }
        DialettoSqlite d;
        QSqlQuery q(db);
        if (ok)
            q.exec(QStringLiteral("BEGIN"));
        for (const auto &t : schema.tabelle()) {
            if (!ok)
                break;
            // The break leaves just this table's statements; the test of `ok` at the top of the
            // outer loop then stops the remaining tables.
            for (const auto &s : d.ddlTabella(t)) {
                if (!q.exec(s)) {
                    ok = false;
                    testoErrore = t.nome + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
        }
        if (ok)
            ok = q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (!ok) {
        QFile::remove(lavoro);
        return segnala(errore, testoErrore);
    }
    // QFile::rename does not overwrite: if a file took the final name after the check at the
    // start, the rename fails and that file stays.
    if (!QFile::rename(lavoro, percorso)) {
        QFile::remove(lavoro);
        return segnala(errore, QStringLiteral("Impossibile creare ") + percorso);
    }
    return true;
}

// False means either that the server has no database of this name or that the connection or the
// query failed; the two cases are not told apart.
bool esisteDatabasePostgres(const ParametriConnessione &p)
{
    Manutenzione m(p);
    if (!m.ok())
        return false;
    Query q(m.db());
    return q.esegui(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {p.database}) && q.next();
}

// A database that does not exist counts as success, because of IF EXISTS. WITH (FORCE) ends the
// sessions still connected to it, which would otherwise make the server refuse the drop. The name
// is put into the text through DialettoSql::id, since an identifier cannot be a bound parameter.
bool eliminaDatabasePostgres(const ParametriConnessione &p, QString *errore)
{
    Manutenzione m(p);
    if (!m.ok())
        return segnala(errore, m.db().ultimoErrore().descrizione);
    if (!m.db().esegui(QStringLiteral("DROP DATABASE IF EXISTS ") + DialettoSql::id(p.database)
                       + QStringLiteral(" WITH (FORCE)")))
        return segnala(errore, m.db().ultimoErrore().descrizione);
    return true;
}

// Reads each table row by row from `da` and writes it to `a` under the column names the source
// returned, all in one transaction on the destination. The tables must already exist there with
// those columns. The commit comes after the last table, so an error on any of them returns before
// it.
bool copiaRighe(DatabaseAzienda &da, DatabaseAzienda &a, const QStringList &tabelle, QString *errore)
{
    TransazioneAzienda tr(a);
    for (const auto &t : tabelle) {
        Query leggi(da);
        if (!leggi.esegui(QStringLiteral("SELECT * FROM ") + da.dialetto().id(t), {}))
            return segnala(errore, t + QStringLiteral(": ") + da.ultimoErrore().descrizione);
        // Made at the first row, when the column names are known. For a table without rows it
        // stays null, so nothing is concluded and no counter is realigned.
        std::unique_ptr<InserimentoRighe> scrivi;
        QList<bool> date;
        // Null for a table the program does not declare: its dates are then passed on as read and
        // no counter column is recognised.
        const Tabella *dich = Schema::programma().tabella(t);
        QString contatore;
        QVariantList riga;
        while (leggi.next()) {
            const QSqlRecord r = leggi.qt().record();
            if (!scrivi) {
                QStringList nomi;
                for (int i = 0; i < r.count(); ++i) {
                    // `nomi` and `date` grow together, so date.at(i) below speaks of the same
                    // column as r.value(i).
                    nomi << r.fieldName(i);
                    const Colonna *c = dich ? dich->colonna(r.fieldName(i)) : nullptr;
                    date << (c && c->tipo == TipoColonna::DataOra);
                    if (c && c->tipo == TipoColonna::Contatore)
                        contatore = r.fieldName(i);
                }
                scrivi = std::make_unique<InserimentoRighe>(a, t, nomi);
            }
            riga.clear();
            for (int i = 0; i < r.count(); ++i) {
                QVariant v = r.value(i);
                // Dates travel as the engine-neutral text; the destination converts.
                if (date.at(i) && !v.isNull())
                    v = DialettoSql::dataDaDb(v);
                riga << v;
            }
            if (!scrivi->aggiungi(riga))
                return segnala(errore, t + QStringLiteral(": ") + a.ultimoErrore().descrizione);
        }
        if (scrivi && !scrivi->concludi())
            return segnala(errore, t + QStringLiteral(": ") + a.ultimoErrore().descrizione);
        // The copied rows bring their own counter values, and inserting explicit values does not
        // advance a PostgreSQL sequence. After copying rows 1 to 50 the sequence could still hand
        // out 1 and clash with a row already there. An empty statement means the dialect has
        // nothing to run.
        if (!contatore.isEmpty()) {
            const QString s = a.dialetto().riallineaContatore(t, contatore);
            if (!s.isEmpty()) {
                QSqlQuery q(a.connessione());
                if (!q.exec(s))
                    return segnala(errore, q.lastError().text());
            }
        }
    }
    if (!tr.commit())
        return segnala(errore, a.ultimoErrore().descrizione);
    return true;
}

namespace {

// The tables and rows of the template in a new, empty server database.
bool riempiDatabasePostgres(const ParametriConnessione &dest, const QString &percorsoTemplate, QString *errore)
{
    DatabaseAzienda nuovo;
    if (!nuovo.apri(dest))
        return segnala(errore, nuovo.ultimoErrore().descrizione);
    // The extensions come before the tables, whose definitions can use the types and index
    // operators they bring.
    if (!nuovo.esegui(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"))
        || !nuovo.esegui(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")))
        return segnala(errore, nuovo.ultimoErrore().descrizione);
    DatabaseAzienda modello;
    ParametriConnessione pm;
    pm.percorso = percorsoTemplate;
    // The template serves all new companies, so it is opened without the right to change it.
    pm.soloLettura = true;
    if (!modello.apri(pm))
        return segnala(errore, modello.ultimoErrore().descrizione);
    QStringList tabelle;
    {
        // The block commits the tables before copiaRighe opens its own transaction on the same
        // database.
        TransazioneAzienda tr(nuovo);
        for (const auto &t : Schema::programma().tabelle()) {
            // A declared table the template lacks is neither created nor listed, so copiaRighe
            // does not try to read it; alignment creates it later if it is run.
            if (!modello.esisteTabella(t.nome))
                continue;
            if (!nuovo.eseguiTutti(nuovo.dialetto().ddlTabella(t)))
                return segnala(errore, t.nome + QStringLiteral(": ") + nuovo.ultimoErrore().descrizione);
            tabelle << t.nome;
        }
        if (!tr.commit())
            return segnala(errore, nuovo.ultimoErrore().descrizione);
    }
    return copiaRighe(modello, nuovo, tabelle, errore);
}

} // namespace

// The SQLite path copies the template file and finishes with a rename; the PostgreSQL path creates
// the database, fills it and drops it again if filling fails.
bool creaDaTemplate(const ParametriConnessione &dest, const QString &percorsoTemplate, QString *errore)
{
    if (!QFileInfo::exists(percorsoTemplate))
        return segnala(errore, QStringLiteral("File ") + percorsoTemplate + QStringLiteral(" non trovato."));
    if (dest.motore == MotoreDb::Sqlite) {
        if (QFileInfo::exists(dest.percorso))
            return segnala(errore, QStringLiteral("Il file esiste già: ") + dest.percorso);
        CopieDatabase::creaCartella(QFileInfo(dest.percorso).absolutePath());
        const QString lavoro = dest.percorso + QStringLiteral(".nuovo");
        QFile::remove(lavoro);
        // The company's mode from the first byte (the template is no company: its own mode
        // does not count).
        if (!CopieDatabase::copiaFile(percorsoTemplate, lavoro) || !CopieDatabase::proteggiFileAzienda(lavoro)
            || !QFile::rename(lavoro, dest.percorso)) {
            QFile::remove(lavoro);
            return segnala(errore, QStringLiteral("Impossibile copiare il modello in ") + dest.percorso);
        }
        return true;
    }

    {
        // This connection is closed at the end of the block, before the new database is opened. No
        // transaction is begun here: PostgreSQL does not run CREATE DATABASE inside one. The
        // template0 base is what lets encoding and locale differ from the cluster's own.
        Manutenzione m(dest);
        if (!m.ok())
            return segnala(errore, m.db().ultimoErrore().descrizione);
        // citext folds case through the database's character classes: C.UTF-8 folds accented
        // letters too and orders by code point, as the SQLite collation does, whatever locale
        // the server's cluster was made with.
        if (!m.db().esegui(QStringLiteral("CREATE DATABASE ") + DialettoSql::id(dest.database)
                           + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'")))
            return segnala(errore, m.db().ultimoErrore().descrizione);
    }
    if (riempiDatabasePostgres(dest, percorsoTemplate, errore))
        return true;
    // A company half made is no company: a second attempt must find the name free.
    QString nonRimosso;
    // The drop has its own error string, so `errore` keeps the reason the creation failed.
    if (!eliminaDatabasePostgres(dest, &nonRimosso))
        qWarning().noquote() << "database: not removed after a failed creation:" << nonRimosso;
    return false;
}

namespace {

// Indexes an older version built and this one no longer keeps, by table: each cost every
// rewrite of its column more than its readers gained.
constexpr std::pair<const char *, const char *> IndiciRitirati[] = {
    // Presenting a bill writes its list's number: with no index on it, the rewrite stays on
    // its page on a server.
    {"Scadenziario", "Key Progressivo Distinta"},
};

// What the alignment steps share for one run: the open database, the options and the list of
// additions. It holds references and pointers only, so it must not outlive the call that made it.
// The steps return false at the first failure and leave the undoing to allineaSchema, which wraps
// each table in a nested transaction.
struct Allineamento
{
    DatabaseAzienda &db;
    const OpzioniAllineamento &opz;
    QStringList *aggiunte;

    // The options are const but the list they point to is not, so the line lands in the caller's
    // report; without a list it is dropped.
    void scrivi(const QString &riga) const
    {
        if (opz.rapporto)
            *opz.rapporto << riga;
    }
    void aggiunta(const QString &cosa) const
    {
        if (aggiunte)
            *aggiunte << cosa;
    }

    // The report line is written before the attempt, while the name joins the additions only after
    // the statements succeed.
    bool creaTabella(const Tabella &t) const
    {
        scrivi(QStringLiteral("Tabella ") + t.nome + QStringLiteral(" mancante - creata la tabella ") + t.nome
               + QStringLiteral(" in ") + opz.destinazione);
        if (!db.eseguiTutti(db.dialetto().ddlTabella(t)))
            return false;
        aggiunta(t.nome);
        return true;
    }

    // Two passes over the declared columns. The first adds missing ones, turns currency into
    // double when asked, and notes whether any text column is too narrow; the second widens those.
    // `colonne` is read once at the start: a column added by the first pass is not in it, so the
    // second pass skips it, and it needs no widening as it was made from the declaration.
    bool allineaColonne(const Tabella &t) const
    {
        const QList<InfoColonna> colonne = db.colonne(t.nome);
        // The pointer it returns points into `colonne`, so that list must not change while the
        // result is in use.
        auto trova = [&](const QString &nome) -> const InfoColonna * {
            for (const auto &ic : colonne)
                if (ic.nome.compare(nome, Qt::CaseInsensitive) == 0)
                    return &ic;
            return nullptr;
        };
        bool daAllargare = false;
        for (const auto &c : t.colonne) {
            const InfoColonna *ic = trova(c.nome);
            if (!ic) {
                scrivi(QStringLiteral("Tabella ") + t.nome + QStringLiteral(" - creato il campo ") + c.nome);
                if (!db.eseguiTutti(db.dialetto().ddlAggiungiColonna(t, c)))
                    return false;
                aggiunta(t.nome + QLatin1Char('.') + c.nome);
                continue;
            }
            // Only growth counts: with 20 held and 30 declared the column is widened, with 40 held
            // and 30 declared it is left alone, so no text is cut.
            if (ic->tipo == TipoColonna::Testo && c.tipo == TipoColonna::Testo && ic->dimensione < c.dimensione)
                daAllargare = true;
            // Unlike a width that cannot be changed, a failed change to double fails the whole
            // table.
            if (opz.aumentaDecimali && ic->tipo == TipoColonna::Valuta && c.tipo == TipoColonna::Doppio
                && !AlterFieldType(db, t.nome, c.nome, TipoColonna::Doppio))
                return false;
        }
        if (!daAllargare)
            return true;
        for (auto it = t.colonne.crbegin(); it != t.colonne.crend(); ++it) {
            const InfoColonna *ic = trova(it->nome);
            if (!ic || ic->tipo != TipoColonna::Testo || it->tipo != TipoColonna::Testo
                || ic->dimensione >= it->dimensione)
                continue;
            scrivi(QStringLiteral("Tabella %1, Campo %2 modificata la dimensione a %3")
                       .arg(t.nome, it->nome)
                       .arg(it->dimensione));
            // A width left as it was is told in the report; the rows are unaffected.
            (void) AlterTextFieldSize(db, t.nome, it->nome, QString::number(it->dimensione), opz.rapporto);
        }
        return true;
    }

    // The physical name is derived by the dialect from table and index, so creation and removal
    // must both go through nomeIndiceFisico to meet. An index that is not there is no error.
    bool eliminaIndice(const Tabella &t, const QString &nome) const
    {
        return db.esegui(QStringLiteral("DROP INDEX IF EXISTS ")
                         + DialettoSql::id(db.dialetto().nomeIndiceFisico(t.nome, nome)));
    }

    // Takes the index by value because the flag is cleared below for SQLite, and the declared
    // schema must stay as it is.
    bool creaIndice(const Tabella &t, Indice i) const
    {
        // A primary key on PostgreSQL is a constraint, not a plain index. The statement fails if
        // the rows hold duplicates or nulls in these columns; allineaIndici then falls back to a
        // plain index.
        if (i.primario && db.motore() == MotoreDb::Postgres) {
            QStringList cols;
            for (const auto &c : i.colonne)
                cols << DialettoSql::id(c);
            return db.esegui(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                                 .arg(DialettoSql::id(t.nome),
                                      DialettoSql::id(db.dialetto().nomeIndiceFisico(t.nome, i.nome)),
                                      cols.join(QStringLiteral(", "))));
        }
        // SQLite keeps a primary key in the table's definition: a unique index stands in for
        // one a table made by an older version lacks.
        i.primario = false;
        return db.esegui(db.dialetto().ddlIndice(t, i));
    }

    // Declared indexes the database lacks or holds in another form are (re)built; one that
    // the rows do not allow is built without uniqueness and reported. A retired one goes.
    bool allineaIndici(const Tabella &t) const
    {
        QList<InfoIndice> presenti = db.indici(t.nome);
        for (const auto &[tabella, indice] : IndiciRitirati) {
            if (t.nome.compare(QLatin1String(tabella), Qt::CaseInsensitive) != 0)
                continue;
            const QString nome = QString::fromUtf8(indice);
            const auto it = std::find_if(presenti.cbegin(), presenti.cend(), [&nome](const InfoIndice &i) {
                return !i.primario && i.nome.compare(nome, Qt::CaseInsensitive) == 0;
            });
            if (it == presenti.cend())
                continue;
            if (!eliminaIndice(t, nome))
                return false;
            // The list is a snapshot, so the dropped index is taken out by hand; otherwise the
            // loop below could take it as still held.
            presenti.erase(it);
        }
        // Any primary key counts, whatever its name: a table can have just one, so a declared one
        // under another name is not built.
        bool haPrimaria = false;
        for (const auto &p : presenti)
            haPrimaria = haPrimaria || p.primario;
        for (const auto &i : t.indici) {
            const InfoIndice *ii = nullptr;
            for (const auto &p : presenti)
                if (p.nome.compare(i.nome, Qt::CaseInsensitive) == 0)
                    ii = &p;
            // One this engine does not hold goes, as a retired one does.
            if (!db.dialetto().tieneIndice(i)) {
                if (ii && !ii->primario && !eliminaIndice(t, i.nome))
                    return false;
                continue;
            }
            if (i.primario && haPrimaria)
                continue;
            // Same form means same uniqueness and the same columns in the same order. Declared (A,
            // B) against held (B, A) differs at k = 0 and is rebuilt. The sizes are compared
            // first, which keeps at(k) in range.
            if (ii && !ii->primario && ii->univoco == i.univoco && ii->colonne.size() == i.colonne.size()) {
                bool uguali = true;
                for (int k = 0; k < i.colonne.size(); ++k)
                    uguali = uguali && ii->colonne.at(k).compare(i.colonne.at(k), Qt::CaseInsensitive) == 0;
                if (uguali)
                    continue;
            }
            // Here the declared index is not primary but the held one of that name is: it is the
            // table's key and is kept.
            if (ii && ii->primario)
                continue;
            if (!ii)
                scrivi(QStringLiteral("Tabella ") + t.nome + QStringLiteral(" - creato l'indice ") + i.nome);
            // A nested transaction around the drop and the build. On PostgreSQL a failed statement
            // blocks the rest of the transaction until a rollback, so without it the second
            // attempt below could not run.
            if (!db.iniziaTransazione())
                return false;
            if ((!ii || eliminaIndice(t, i.nome)) && creaIndice(t, i)) {
                if (!db.confermaTransazione())
                    return false;
                aggiunta(t.nome + QLatin1Char('.') + i.nome);
                continue;
            }
            // Read before the rollback, so it holds the reason the build failed.
            const QString motivo = db.ultimoErrore().descrizione;
            db.annullaTransazione();
            // A plain index has no uniqueness to give up, so a second attempt would change nothing
            // and the table fails.
            if (!i.univoco && !i.primario)
                return false;
            Indice forzato = i;
            forzato.primario = false;
            forzato.univoco = false;
            // The rollback brought the old index back, so it is dropped again before the relaxed
            // one is built. A declared unique index held in this relaxed form differs in `univoco`
            // at the next alignment, so the unique build is tried again then and succeeds once the
            // duplicates are gone.
            if ((ii && !eliminaIndice(t, i.nome)) || !db.esegui(db.dialetto().ddlIndice(t, forzato)))
                return false;
            scrivi(QStringLiteral("Tabella ") + t.nome + QStringLiteral(" - forzato l'indice no primary e no unique ")
                   + i.nome);
            qWarning().noquote() << "database: index" << t.nome << i.nome << "built without uniqueness:" << motivo;
            if (opz.indiciForzati)
                *opz.indiciForzati << t.nome + QStringLiteral(" - ") + i.nome;
            aggiunta(t.nome + QLatin1Char('.') + i.nome);
        }
        return true;
    }

    // Trigram indexes a database of an older version lacks, filled from its rows; those it has
    // that are no longer kept go.
    bool allineaTrigrammi(const Tabella &t) const
    {
        for (const QString &nome : IndiciTrigrammi::ritirati(t.nome))
            if (!db.eseguiTutti(db.dialetto().togliTrigrammi(db.connessione(), nome)))
                return false;
        for (const IndiceTrigrammi *tri : IndiciTrigrammi::dellaTabella(t.nome)) {
            if (db.dialetto().haTrigrammi(db.connessione(), *tri))
                continue;
            // Creation and filling must stand or fall together: the next run looks only at
            // haTrigrammi, and an index present but unfilled would be skipped. The table's
            // rollback sees to that when either fails.
            if (!db.eseguiTutti(db.dialetto().ddlTrigrammi(*tri))
                || !db.eseguiTutti(db.dialetto().riempiTrigrammi(*tri)))
                return false;
            aggiunta(t.nome + QLatin1Char('.') + tri->nome);
        }
        return true;
    }

    // A work table of an older database made unlogged (or logged again when no longer one).
    bool allineaLavoro(const Tabella &t) const
    {
        return db.eseguiTutti(db.dialetto().allineaLavoro(db.connessione(), t));
    }

    // The page fill of a table that batches update in place, given to an older database.
    bool allineaRiempimento(const Tabella &t) const
    {
        return db.eseguiTutti(db.dialetto().allineaRiempimento(db.connessione(), t));
    }

    // The stamp trigger a database of an older version lacks.
    bool allineaMarca(const Tabella &t) const
    {
        // A table the dialect does not mark, or one whose trigger is already there, needs nothing
        // and counts as aligned.
        if (!DialettoSql::marcata(t) || db.dialetto().haMarca(db.connessione(), t))
            return true;
        if (!db.eseguiTutti(db.dialetto().ddlMarca(t)))
            return false;
        aggiunta(t.nome + QLatin1Char('.') + DialettoSql::nomeTriggerMarca(t.nome));
        return true;
    }
};

} // namespace

// Runs with the default options: no report, and currency columns keep their type. The full form
// returns true even when tables failed, so the count is checked here too: a committed run with 2
// failed tables gives false.
bool allineaSchema(DatabaseAzienda &db, const Schema &schema, QStringList *aggiunte)
{
    int errori = 0;
    const bool ok = allineaSchema(db, schema, OpzioniAllineamento{}, aggiunte, &errori);
    return ok && errori == 0;
}

// Goes through the declared tables in order, creating those the database lacks and aligning the
// others. The result speaks of the transaction alone, so a caller must also look at
// *tabelleInErrore to know whether each table was aligned.
bool allineaSchema(DatabaseAzienda &db,
                   const Schema &schema,
                   const OpzioniAllineamento &opz,
                   QStringList *aggiunte,
                   int *tabelleInErrore)
{
    // Tried only when no transaction is open, and before the one below begins; called inside a
    // caller's transaction, this step is left out.
    QString errore;
    // A database that cannot take the new comparison keeps the old one and still works.
    if (db.livelloTransazione() == 0 && !db.dialetto().aggiornaConfrontoTesto(db.connessione(), &errore))
        qWarning().noquote() << "database: text comparison not upgraded:" << errore;
    const QStringList presenti = db.tabelle();
    const Allineamento a{db, opz, aggiunte};
    int errori = 0;
    TransazioneAzienda tr(db);
    for (const auto &t : schema.tabelle()) {
        avvisi().barraStato(QStringLiteral(" Analisi struttura tabella: ") + t.nome);
        const bool esiste = presenti.contains(t.nome, Qt::CaseInsensitive);
        // Each table in a savepoint of its own: one that fails is reported and the others go on.
        if (!db.iniziaTransazione())
            return false;
        // The && chain stops at the first step that fails. Columns go first because an index can
        // name a column just added. A new table goes through creaTabella alone, so whatever it
        // needs must come from ddlTabella.
        const bool ok = esiste ? a.allineaColonne(t) && a.allineaIndici(t) && a.allineaTrigrammi(t) && a.allineaMarca(t)
                                     && a.allineaLavoro(t) && a.allineaRiempimento(t)
                               : a.creaTabella(t);
        if (ok) {
            if (!db.confermaTransazione())
                return false;
            continue;
        }
        // The message is logged before the rollback, while the last error is still that of the
        // failed step.
        qWarning().noquote() << "database: table" << t.nome << "not aligned:" << db.ultimoErrore().descrizione;
        db.annullaTransazione();
        ++errori;
        a.scrivi(esiste ? QStringLiteral("Errore durante l'allineamento delle tabelle.")
                        : QStringLiteral("Errore durante la copia delle tabelle."));
    }
    if (tabelleInErrore)
        *tabelleInErrore = errori;
    return tr.commit();
}

// Loads the files in name order within one transaction; a file that cannot be read, an undeclared
// table or column, or a refused row ends the load before the commit. A folder without .tsv files
// loads nothing and succeeds.
bool caricaTsv(DatabaseAzienda &db, const QString &cartella, QString *errore)
{
    const QDir dir(cartella);
    const auto files = dir.entryInfoList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    TransazioneAzienda tr(db);
    for (const auto &fi : files) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return segnala(errore, f.errorString());
        // Text mode turns CRLF into a plain newline, and blank lines are dropped, so they can
        // separate rows freely.
        QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A table whose name cannot be a file name ("/" in it) is named by a first line "#TABLE <name>".
        QString nomeTabella = fi.completeBaseName();
        static const QLatin1String direttiva("#TABLE ");
        if (!righe.isEmpty() && righe.first().startsWith(direttiva)) {
            // Taking the line out leaves the column header first again. A first line "#TABLE A/B"
            // gives the table "A/B", whatever the file is called.
            nomeTabella = righe.takeFirst().mid(direttiva.size()).trimmed();
        }
        const Tabella *t = Schema::programma().tabella(nomeTabella);
        // Checked before the test for an empty file, so a file naming an undeclared table stops
        // the load even if it holds no rows.
        if (!t)
            return segnala(errore, QStringLiteral("Tabella non dichiarata: ") + nomeTabella);
        if (righe.isEmpty())
            continue;
        const QStringList intestazione = righe.first().split(QLatin1Char('\t'));
        // Three lists in header order: the k-th value of a row takes its type from colonne.at(k)
        // and goes to the k-th mark of the statement.
        QList<const Colonna *> colonne;
        QStringList nomi, segni;
        for (const auto &n : intestazione) {
            const Colonna *c = t->colonna(n.trimmed());
            if (!c)
                return segnala(errore, nomeTabella + QStringLiteral(": colonna non dichiarata ") + n);
            colonne << c;
            nomi << db.dialetto().id(c->nome);
            segni << QStringLiteral("?");
        }
        Query q(db);
        if (!q.prepara(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(db.dialetto().id(t->nome), nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")))))
            return segnala(errore, db.ultimoErrore().descrizione);
        for (int r = 1; r < righe.size(); ++r) {
            if (righe.at(r).startsWith(QLatin1Char('#')))
                continue;
            const QStringList valori = righe.at(r).split(QLatin1Char('\t'));
            // Runs over the columns, not the values, so each row gives exactly one value per mark.
            // With 3 columns and 2 values the third is read as empty text, which makes 0 in an
            // integer column; values beyond the header are ignored.
            for (int k = 0; k < colonne.size(); ++k) {
                const QString v = k < valori.size() ? valori.at(k) : QString();
                // Must match exactly, without spaces around it. It is the way a row asks for Null:
                // an empty field goes on to the conversions below.
                if (v == QLatin1String("\\N")) {
                    q.aggiungi(QVariant());
                    continue;
                }
                switch (colonne.at(k)->tipo) {
                case TipoColonna::Valuta:
                    // Text that cannot be read as an amount becomes a default Valuta and does not
                    // stop the load.
                    q.aggiungi(Valuta::daTesto(v).value_or(Valuta()));
                    break;
                case TipoColonna::DataOra:
                    q.aggiungi(DialettoSql::dataDaDb(v));
                    break;
                case TipoColonna::Singolo:
                case TipoColonna::Doppio:
                    q.aggiungi(v.toDouble());
                    break;
                case TipoColonna::Byte:
                case TipoColonna::Intero:
                case TipoColonna::Lungo:
                case TipoColonna::SiNo:
                case TipoColonna::Contatore:
                    // Yes/no columns are read as numbers too; a word such as "true" gives 0.
                    q.aggiungi(v.toLongLong());
                    break;
                default: {
                    // Real newlines and tabs separate rows and fields, so inside a text they are
                    // written as a backslash and a letter and turned back here, after the
                    // splitting.
                    QString t2 = v;
                    // A sample workstation's own settings go to the computer that loads them.
                    t2.replace(QLatin1String("\\n"), QLatin1String("\n"))
                        .replace(QLatin1String("\\t"), QLatin1String("\t"))
                        .replace(QLatin1String("%NomeComputer%"), NomeComputer());
                    q.aggiungi(t2);
                }
                }
            }
            // The message names the file rather than the table, since the two can differ.
            if (!q.esegui())
                return segnala(errore, fi.fileName() + QStringLiteral(": ") + db.ultimoErrore().descrizione);
        }
    }
    if (!tr.commit())
        return segnala(errore, db.ultimoErrore().descrizione);
    return true;
}

} // namespace CreazioneDatabase
