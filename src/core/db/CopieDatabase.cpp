/*
 * Copies, checks, restores and compacts a company database, with VACUUM INTO for a SQLite file and
 * with pg_dump and pg_restore for a PostgreSQL server. A new SQLite file is built under a work
 * name and takes the final name by a rename once it is complete; a PostgreSQL restore does the
 * same with a whole database and two renames. ripristina() and compatta() hold a ConnessioniChiuse
 * until they return, so the program's own connections are out of the way during the exchange and
 * come back afterwards. Failures pass through fallito(), while copiaInFile() leaves its error on
 * the connection for the caller to report.
 */
#include "core/db/CopieDatabase.h"

#include "core/db/ConnessioniChiuse.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace CopieDatabase {

namespace {

// Gives false so that a caller can return it directly. `errore` may be null: the text then reaches
// the log alone.
bool fallito(ErroreDb *errore, int numero, const QString &testo)
{
    if (errore)
        *errore = {numero, testo};
    qWarning().noquote() << "database copy:" << testo;
    return false;
}

// Some failures leave no error on the connection, such as a query that gives no row: they are
// reported as ErroreGenerico, so the caller still gets a number.
bool fallito(ErroreDb *errore, const ErroreDb &e)
{
    return fallito(errore, e.presente() ? e.numero : ErroreDb::ErroreGenerico, e.descrizione);
}

// std::rename replaces an existing destination in one step on POSIX, where QFile::rename refuses
// one. It fails between file systems, which compatta() provides for.
bool rinomina(const QString &da, const QString &a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

// SQLite pairs a database with the -wal and -shm files by name: one left from an earlier attempt
// would be taken as belonging to the next file of that name. Files that do not exist are passed
// over.
void rimuoviConGiornale(const QString &f)
{
    QFile::remove(f);
    QFile::remove(f + QStringLiteral("-wal"));
    QFile::remove(f + QStringLiteral("-shm"));
}

// Quotes a value for a libpq connection string. Backslashes are doubled first, or the one put
// before a quote would be doubled too: a'b\c becomes 'a\'b\\c'. An empty value becomes '', which
// libpq needs to read it as empty.
QString valoreConnessione(const QString &v)
{
    QString s = v;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Runs a PostgreSQL client program to its end; the password travels in its environment.
bool eseguiClient(const QString &programma, const QStringList &argomenti, const ParametriConnessione &p, QString *uscita)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString password = p.password;
    // The password given apart wins over the one in the connection text. With neither, PGPASSWORD
    // stays as this process inherited it.
    if (password.isEmpty())
        password = leggiTestoConnessione(p.percorso).value(QStringLiteral("password"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    proc.setProcessEnvironment(env);
    // Error messages come out on the standard error stream: merged, they reach `uscita` with the
    // rest.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(programma, argomenti);
    if (!proc.waitForStarted(30000)) {
        *uscita = QStringLiteral("Impossibile avviare il programma %1 del database.\n").arg(programma)
                  + proc.errorString();
        return false;
    }
    // No time limit: Qt's default of 30 seconds would cut off the dump of a large database.
    proc.waitForFinished(-1);
    *uscita = QString::fromLocal8Bit(proc.readAll()).trimmed();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0)
        return true;
    // The program speaks the server's language: the user reads what failed first.
    *uscita = QStringLiteral("Il programma %1 del database non ha concluso l'operazione.").arg(programma)
              + (uscita->isEmpty() ? QString() : QLatin1Char('\n') + *uscita);
    return false;
}

// Opens `file` with the company's own parameters, only the path changed. Opening it can leave
// journal files beside it, which ripristina() and compatta() remove after the check.
bool verificaSqlite(const ParametriConnessione &p, const QString &file, ErroreDb *errore)
{
    if (!QFileInfo(file).isFile())
        return fallito(errore, ErroreDb::FileNonTrovato, file);
    ParametriConnessione c = p;
    c.percorso = file;
    DatabaseAzienda db;
    if (!db.apri(c))
        return fallito(errore, db.ultimoErrore());
    Query q(db);
    if (!q.esegui(QStringLiteral("PRAGMA integrity_check"), {}) || !q.next())
        return fallito(errore, db.ultimoErrore());
    // A sound database answers with the single row "ok"; otherwise each row describes a problem,
    // and the first one becomes the error text.
    if (q.valore(0).toString() != QLatin1String("ok"))
        return fallito(errore, ErroreDb::ArchivioDanneggiato, q.valore(0).toString());
    // A file cut short can still read as an empty database: a company's has its table.
    if (!db.esisteTabella(QStringLiteral("Tabella Azienda")))
        return fallito(errore, ErroreDb::FormatoNonRiconosciuto, file);
    return true;
}

// A connection to the server's maintenance database, for creating and renaming databases.
bool apriManutenzione(const ParametriConnessione &p, DatabaseAzienda &m, ErroreDb *errore)
{
    // PostgreSQL neither renames nor drops the database a session is connected to, so those
    // statements need a session on another one.
    ParametriConnessione c = p;
    c.database = QStringLiteral("postgres");
    if (!m.apri(c))
        return fallito(errore, m.ultimoErrore());
    return true;
}

} // namespace

namespace {

constexpr QFileDevice::Permissions SoloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Mode 0660, against 0600 for SoloProprietario.
constexpr QFileDevice::Permissions ConGruppo = SoloProprietario | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// The folder's group write bit marks it as shared. A folder that does not exist has no permissions
// and counts as private.
bool cartellaDelGruppo(const QString &cartella)
{
    return QFileInfo(cartella).permissions().testFlag(QFileDevice::WriteGroup);
}

} // namespace

// The folder sets the widest mode and `origine`, when it exists, can only narrow it; the owner
// keeps read and write. In a shared folder an origin of 0640 gives 0660 & (0640 | 0600) = 0640,
// and one of 0600 gives 0600.
QFileDevice::Permissions permessiFileAzienda(const QString &file, const QString &origine)
{
    QFileDevice::Permissions p = cartellaDelGruppo(QFileInfo(file).absolutePath()) ? ConGruppo : SoloProprietario;
    if (!origine.isEmpty() && QFileInfo::exists(origine))
        p &= QFileInfo(origine).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return p;
}

bool proteggiFileAzienda(const QString &file, const QString &origine)
{
    return QFile::setPermissions(file, permessiFileAzienda(file, origine));
}

// `file` must not exist: NewOnly refuses it, so callers remove a leftover first. When VACUUM INTO
// itself fails the file stays behind, and removing it is the caller's task.
bool copiaInFile(DatabaseAzienda &db, const QString &file)
{
    // VACUUM INTO takes an empty file: made here with the mode before any page is written (a new
    // file only, so never one SQLite holds).
    QFile f(file);
    if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        db.impostaErrore({ErroreDb::BloccatoDaAltroUtente, file + QStringLiteral(": ") + f.errorString()});
        return false;
    }
    // Only for SQLite is `percorso` a file whose mode can be followed; for PostgreSQL it holds
    // connection text.
    const bool protetto = f.setPermissions(
        permessiFileAzienda(file,
                            db.motore() == MotoreDb::Sqlite && !db.parametri().percorso.isEmpty()
                                ? db.parametri().percorso
                                : QString()));
    // Closed before SQLite opens the file: closing this descriptor later would drop the locks
    // SQLite holds on it.
    f.close();
    if (!protetto) {
        QFile::remove(file);
        db.impostaErrore({ErroreDb::BloccatoDaAltroUtente, file});
        return false;
    }
    return db.esegui(QStringLiteral("VACUUM INTO ?"), {file});
}

// Raw copy, for files no connection of this process holds. `a` must not exist, and one that does
// is left untouched; a copy that fails half way is removed.
bool copiaFile(const QString &da, const QString &a)
{
    if (FileDiDatabaseAperto(da) || FileDiDatabaseAperto(a))
        return false;
    QFile sorgente(da);
    QFile dest(a);
    if (!sorgente.open(QIODevice::ReadOnly) || !dest.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return false;
    bool ok = dest.setPermissions(permessiFileAzienda(a, da));
    QByteArray blocco;
    while (ok && !(blocco = sorgente.read(1 << 20)).isEmpty())
        ok = dest.write(blocco) == blocco.size();
    // read() gives an empty block both at the end and on an error, so the source's error state
    // tells them apart. The flush brings out a failed write, such as a full disk, before success
    // is reported.
    ok = ok && sorgente.error() == QFileDevice::NoError && dest.flush();
    dest.close();
    if (!ok)
        QFile::remove(a);
    return ok;
}

// Makes the missing parents first, each taking its sharing from the folder above. With /a
// group-writable and /a/b missing, asking for /a/b/c makes b with 0770, then c sees b as shared
// and gets 0770 too; under a private folder both get 0700.
bool creaCartella(const QString &cartella)
{
    const QFileInfo i(cartella);
    if (i.isDir())
        return true;
    const QString padre = i.absolutePath();
    if (!QFileInfo(padre).isDir() && !creaCartella(padre))
        return false;
    // mkdir also fails when another process has just made the folder: that counts as success, and
    // its mode is left as the other set it.
    if (!QDir().mkdir(cartella))
        return QFileInfo(cartella).isDir();
    return QFile::setPermissions(cartella,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | (cartellaDelGruppo(padre)
                                            ? QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            : QFileDevice::Permissions()));
}

// Keeps the connection text's other keys but puts in the database asked for, and the user of `p`
// when there is one. Text with host=h and dbname=x, database "ditta" and user "u" give host='h'
// dbname='ditta' user='u'. The password is left out because eseguiClient() passes it.
QString testoConnessionePostgres(const ParametriConnessione &p, const QString &database)
{
    QStringList parti;
    const auto chiavi = leggiTestoConnessione(p.percorso);
    for (auto it = chiavi.cbegin(); it != chiavi.cend(); ++it)
        if (it.key() != QLatin1String("password") && it.key() != QLatin1String("dbname")
            && !(it.key() == QLatin1String("user") && !p.utente.isEmpty()))
            parti << it.key() + QLatin1Char('=') + valoreConnessione(it.value());
    parti << QStringLiteral("dbname=") + valoreConnessione(database);
    if (!p.utente.isEmpty())
        parti << QStringLiteral("user=") + valoreConnessione(p.utente);
    return parti.join(QLatin1Char(' '));
}

bool copia(const ParametriConnessione &p, const QString &file, ErroreDb *errore)
{
    // In the same folder as the final file, so the closing rename stays within one file system and
    // an earlier copy remains until the new one is complete.
    const QString lavoro = file + QStringLiteral(".nuovo");
    rimuoviConGiornale(lavoro);
    QFile::remove(lavoro);
    creaCartella(QFileInfo(file).absolutePath());
    if (p.motore == MotoreDb::Sqlite) {
        DatabaseAzienda db;
        if (!db.apri(p))
            return fallito(errore, db.ultimoErrore());
        if (!copiaInFile(db, lavoro)) {
            QFile::remove(lavoro);
            return fallito(errore, db.ultimoErrore());
        }
    } else {
        QString uscita;
        // The custom format is the one pg_restore reads. Without owners, the archive can be
        // restored by a role other than the one that owned the tables.
        if (!eseguiClient(QStringLiteral("pg_dump"),
                          {QStringLiteral("--format=custom"),
                           QStringLiteral("--no-owner"),
                           QStringLiteral("--file=") + lavoro,
                           QStringLiteral("--dbname=") + testoConnessionePostgres(p, p.database)},
                          p,
                          &uscita)) {
            QFile::remove(lavoro);
            return fallito(errore, ErroreDb::ErroreGenerico, uscita);
        }
        proteggiFileAzienda(lavoro);
    }
    if (!rinomina(lavoro, file)) {
        QFile::remove(lavoro);
        return fallito(errore, ErroreDb::BloccatoDaAltroUtente, file);
    }
    return true;
}

// For PostgreSQL only the archive's table of contents is read, with no server involved: it shows
// that the file is an archive, while its rows are first read by ripristina().
bool verifica(const ParametriConnessione &p, const QString &file, ErroreDb *errore)
{
    if (p.motore == MotoreDb::Sqlite)
        return verificaSqlite(p, file, errore);
    if (!QFileInfo(file).isFile())
        return fallito(errore, ErroreDb::FileNonTrovato, file);
    QString uscita;
    if (!eseguiClient(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, p, &uscita))
        return fallito(errore, ErroreDb::FormatoNonRiconosciuto, uscita);
    return true;
}

bool ripristina(const ParametriConnessione &p, const QString &file, ErroreDb *errore)
{
    // Checked before any connection is closed, so an unusable backup leaves the program's open
    // connections undisturbed.
    if (!verifica(p, file, errore))
        return false;
    // Nothing of this program stays connected to the database being replaced.
    ConnessioniChiuse chiuse(p);
    if (p.motore == MotoreDb::Sqlite) {
        const QString lavoro = p.percorso + QStringLiteral(".ripristino");
        rimuoviConGiornale(lavoro);
        QFile::remove(lavoro);
        // A backup chosen among the files of another company open here is never read raw.
        if (FileDiDatabaseAperto(file))
            return fallito(errore, ErroreDb::BloccatoDaAltroUtente, file);
        if (!copiaFile(file, lavoro))
            return fallito(errore, ErroreDb::BloccatoDaAltroUtente, lavoro);
        // The copy is checked again because it, not the backup, becomes the database.
        if (!verificaSqlite(p, lavoro, errore)) {
            rimuoviConGiornale(lavoro);
            return false;
        }
        QFile::remove(lavoro + QStringLiteral("-wal"));
        QFile::remove(lavoro + QStringLiteral("-shm"));
        // A journal left beside the database means another program has it open.
        if (QFileInfo::exists(p.percorso + QStringLiteral("-wal"))) {
            QFile::remove(lavoro);
            return fallito(errore, ErroreDb::BloccatoDaAltroUtente, p.percorso + QStringLiteral("-wal"));
        }
        // Up to this rename the company's database has not been changed, so each failure above
        // leaves it in place.
        if (!rinomina(lavoro, p.percorso)) {
            QFile::remove(lavoro);
            return fallito(errore, ErroreDb::BloccatoDaAltroUtente, p.percorso);
        }
        return true;
    }

    // For a database "ditta" the backup is loaded into "ditta_ripristino", and the current one
    // becomes "ditta_precedente" during the exchange.
    const QString nuovo = p.database + QStringLiteral("_ripristino");
    const QString vecchio = p.database + QStringLiteral("_precedente");
    DatabaseAzienda m;
    if (!apriManutenzione(p, m, errore))
        return false;
    // IF EXISTS lets the same call clear leftovers of an earlier attempt or find nothing, and
    // FORCE ends the sessions still connected to that database.
    auto elimina = [&](const QString &nome) {
        return m.esegui(QStringLiteral("DROP DATABASE IF EXISTS ") + DialettoSql::id(nome)
                        + QStringLiteral(" WITH (FORCE)"));
    };
    // template0 accepts an encoding and locale other than the server's defaults, and holds no
    // local objects that the archive's own could collide with.
    if (!elimina(nuovo)
        || !m.esegui(QStringLiteral("CREATE DATABASE ") + DialettoSql::id(nuovo)
                     + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'")))
        return fallito(errore, m.ultimoErrore());
    QString uscita;
    // The archive makes its own extensions (citext, pg_trgm) in the new database.
    if (!eseguiClient(QStringLiteral("pg_restore"),
                      {QStringLiteral("--no-owner"),
                       QStringLiteral("--exit-on-error"),
                       QStringLiteral("--dbname=") + testoConnessionePostgres(p, nuovo),
                       file},
                      p,
                      &uscita)) {
        (void) elimina(nuovo);
        return fallito(errore, ErroreDb::ErroreGenerico, uscita);
    }
    {
        ParametriConnessione c = p;
        c.database = nuovo;
        // Confined to this block because PostgreSQL refuses to rename a database while a session
        // is connected to it. The error is copied before chiudi().
        DatabaseAzienda prova;
        if (!prova.apri(c) || !prova.esisteTabella(QStringLiteral("Tabella Azienda"))) {
            const ErroreDb e = prova.ultimoErrore();
            prova.chiudi();
            (void) elimina(nuovo);
            return fallito(errore, e.presente() ? e : ErroreDb{ErroreDb::FormatoNonRiconosciuto, file});
        }
    }
    if (!elimina(vecchio)) {
        // Copied first, because the next statement on `m` can replace its last error.
        const ErroreDb e = m.ultimoErrore();
        (void) elimina(nuovo);
        return fallito(errore, ErroreDb::BloccatoDaAltroUtente, e.descrizione);
    }
    // Both renames commit together: a failure or a lost connection between them leaves the
    // company's database under its name.
    bool scambiati = false;
    // Kept apart from `m`, whose last error the rollback or the DROP that follows could overwrite.
    ErroreDb scambio;
    {
        TransazioneAzienda tr(m);
        auto rinominaDb = [&](const QString &da, const QString &a) {
            return m.esegui(
                QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(DialettoSql::id(da), DialettoSql::id(a)));
        };
        if (!tr.valida())
            scambio = m.ultimoErrore();
        else if (!rinominaDb(p.database, vecchio)) // someone else still works on it
            scambio = {ErroreDb::BloccatoDaAltroUtente, m.ultimoErrore().descrizione};
        else if (!rinominaDb(nuovo, p.database) || !tr.commit())
            scambio = m.ultimoErrore();
        else
            scambiati = true;
    } // rolled back here unless committed: DROP DATABASE runs outside a transaction
    if (!scambiati) {
        (void) elimina(nuovo);
        return fallito(errore, scambio);
    }
    // The restored database already has the company's name, so a previous one that cannot be
    // dropped is logged and the restore still succeeds.
    if (!elimina(vecchio))
        qWarning().noquote() << "database copy: previous database kept as" << vecchio;
    return true;
}

// PostgreSQL compacts in place and does not use `fileLavoro`. For SQLite a compact copy is made
// there, checked, then put in place of the database.
bool compatta(const ParametriConnessione &p, const QString &fileLavoro, ErroreDb *errore)
{
    ConnessioniChiuse chiuse(p);
    if (p.motore == MotoreDb::Postgres) {
        DatabaseAzienda db;
        if (!db.apri(p) || !db.esegui(QStringLiteral("VACUUM (FULL, ANALYZE)")))
            return fallito(errore, db.ultimoErrore());
        return true;
    }
    rimuoviConGiornale(fileLavoro);
    QFile::remove(fileLavoro);
    {
        // The block closes this connection before the exchange, as SQLite clears the -wal file
        // when the last connection closes: one still present below belongs to someone else.
        DatabaseAzienda db;
        if (!db.apri(p))
            return fallito(errore, db.ultimoErrore());
        // Made with the mode of the database it replaces, never more open.
        if (!copiaInFile(db, fileLavoro)) {
            QFile::remove(fileLavoro);
            return fallito(errore, db.ultimoErrore());
        }
    }
    if (!verificaSqlite(p, fileLavoro, errore)) {
        rimuoviConGiornale(fileLavoro);
        return false;
    }
    QFile::remove(fileLavoro + QStringLiteral("-wal"));
    QFile::remove(fileLavoro + QStringLiteral("-shm"));
    if (QFileInfo::exists(p.percorso + QStringLiteral("-wal"))) {
        QFile::remove(fileLavoro);
        return fallito(errore, ErroreDb::BloccatoDaAltroUtente, p.percorso + QStringLiteral("-wal"));
    }
    // The work file may lie on another file system (the program folder): copy it beside first.
    const QString accanto = p.percorso + QStringLiteral(".compattato");
    QFile::remove(accanto);
    // The rename is tried first as it copies nothing; between file systems it fails, and the copy
    // followed by the removal takes its place. copiaFile() refuses an existing destination, hence
    // the removal just above.
    if (!rinomina(fileLavoro, accanto) && !(copiaFile(fileLavoro, accanto) && QFile::remove(fileLavoro))) {
        QFile::remove(accanto);
        return fallito(errore, ErroreDb::BloccatoDaAltroUtente, accanto);
    }
    // Both names are now in one folder, so the compact file replaces the database in a single
    // step, and a failure leaves the old one in use.
    if (!rinomina(accanto, p.percorso)) {
        QFile::remove(accanto);
        return fallito(errore, ErroreDb::BloccatoDaAltroUtente, p.percorso);
    }
    return true;
}

} // namespace CopieDatabase
