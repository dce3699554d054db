/*
 * Lists, creates, duplicates, deletes and transfers companies, each made of a parameter file in
 * D_AZI and a database, either a SQLite file or one on a PostgreSQL server. ConnessioneAzienda
 * turns the parameters into a connection, and CopiaDatabase and EliminaDatabase do the work on
 * either engine. Creating and duplicating build and check the database first, write the parameter
 * file next and switch the session last, so an earlier failure leaves no new company listed.
 * Deleting goes the other way round, database before parameter file. The session's own database is
 * closed around whole copies and reopened when they fail.
 */
#include "shell/GestioneAziende.h"
#include "core/db/CopieDatabase.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/FunzioniCampo.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/PasswordDatabase.h"
#include "core/RecordCondivisi.h"
#include "core/db/ConnessioniChiuse.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "shell/ConversioneArchivi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace GestioneAziende {

QString CodiceDaRiga(const QString &riga)
{
    // Relies on the lines RigaAzienda builds, which begin with the code: "abc - Prova" gives
    // "ABC".
    return riga.left(3).toUpper();
}

// Builds the list line of a company by opening its database and reading its name. A failure still
// gives a line, the code followed by the reason, so the company stays in the list and can be
// selected.
QString RigaAzienda(const QString &codice,
                    const QString &archiviAzienda,
                    const QString &tipoDatabase,
                    const QString &utente,
                    const QString &password,
                    const QString &titolo)
{
    const ParametriConnessione p = ConnessioneAzienda(codice, archiviAzienda, tipoDatabase, utente, password);
    // Only SQLite has a folder to check; for a server the same text holds connection parameters.
    if (p.motore == MotoreDb::Sqlite && !IsPercorsoValido(TogliBarraFinalePercorso(archiviAzienda.trimmed()))) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare o accedere alla directory: ") + archiviAzienda, titolo);
        return codice + QStringLiteral(" - Path azienda non disponibile");
    }
    DatabaseAzienda db;
    // For SQLite the file must be there before an open is tried, while a server is simply tried. A
    // failed open and a failed query both end in the warning below.
    if ((p.motore == MotoreDb::Postgres || EsisteFileApribile(p.percorso)) && db.apri(p)) {
        Query q(db);
        if (q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Tabella Azienda\""), {})) {
            // No row and a blank name are treated alike: the database is reachable but shows as
            // "Azienda non installata".
            const QString nome = q.next() ? TestoCampo(CampoDi(q,
                                                               QStringLiteral("Tabella Azienda"),
                                                               QStringLiteral("Ragione Sociale")),
                                                       QString())
                                                .trimmed()
                                          : QString();
            return codice + QStringLiteral(" - ") + (nome.isEmpty() ? QStringLiteral("Azienda non installata") : nome);
        }
    }
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    const QString dove = p.motore == MotoreDb::Sqlite ? p.percorso : PercorsoDatabaseAzienda(p);
    mostraAvviso(QStringLiteral("Impossibile trovare o accedere al file archivi: ") + dove, titolo);
    return codice + QStringLiteral(" - Archivi assenti o non dispon.");
}

QStringList ElencoAziende(const QString &titolo)
{
    QString dAzi = CartellaDAzi();
    if (!EsisteCartella(dAzi))
        NormalizzaPercorso(dAzi);
    QDir cartella(dAzi);
    QFileInfoList files = cartella.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList righe;
    int contati = 0;
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) != 0)
            continue;
        // Counted before the file is read, so invalid files use up the limit too: the 2001st .ini
        // file ends the listing.
        if (++contati > 2000)
            break;
        FileParametriAzienda p;
        // A file that cannot be read or is empty is reported and skipped, and the listing goes on
        // with the next.
        if (!LeggiFileParametri(fi.absoluteFilePath(), &p)) {
            avvisi().beep();
            erroreNonGestito(5, titolo);
            continue;
        }
        if (p.vuoto) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione, il file ") + Ambiente::cartellaProgramma()
                             + QStringLiteral("/D_AZI/") + fi.fileName() + QStringLiteral(" non e' valido."),
                         titolo);
            continue;
        }
        const QString codice = fi.fileName().left(3).toUpper();
        righe << RigaAzienda(codice, p.archiviAzienda, p.tipoDatabase, p.utenteDatabase, p.password, titolo);
    }
    return righe;
}

// Gives -1 for an empty list alone. An active company that is not listed gives 0, so a list with
// lines has a valid row to select, but 0 does not prove that the first line is the active one.
int RigaAziendaAttiva(const QStringList &righe)
{
    if (righe.isEmpty())
        return -1;
    const QString attiva = Sessione::corrente().CodiceAziendaAttiva.toUpper();
    for (int i = 0; i < righe.size(); ++i)
        if (CodiceDaRiga(righe[i]) == attiva)
            return i;
    return 0;
}

namespace {

const QString MessaggioParametri = QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                                                  "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                                                  "'PathApplicazione + \\D_AZI\\???PARAM.INI'.");

// The false result lets a caller store the reason, log it and leave in one statement. The pointer
// may be null when nobody wants the text; the log gets it anyway.
bool fallito(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    qWarning().noquote() << "companies:" << testo;
    return false;
}

// The nearest folder of a path that exists.
QString esistente(const QString &percorso)
{
    // With only /dati present, /dati/nuova/x.mdb gives /dati. The test on "/" ends the climb at
    // the root.
    QFileInfo fi(percorso);
    while (!fi.exists() && fi.absoluteFilePath() != QStringLiteral("/"))
        fi = QFileInfo(fi.absolutePath());
    return fi.absoluteFilePath();
}

// The server a connection text names, without the database.
QString server(const ParametriConnessione &p)
{
    // The parts are sorted so that their order does not matter: "port=1 dbname=x host=h" and
    // "host=h port=1" both give "host=h port=1". The user is added on a line of its own, so the
    // same server under two logins counts as two, and CopiaDatabase then copies row by row.
    QStringList parti;
    for (const QString &parte : p.percorso.split(u' ', Qt::SkipEmptyParts))
        if (!parte.startsWith(QStringLiteral("dbname="), Qt::CaseInsensitive))
            parti << parte;
    parti.sort();
    return parti.join(u' ') + u'\n' + p.utente;
}

bool esiste(const ParametriConnessione &p)
{
    return p.motore == MotoreDb::Sqlite ? QFileInfo::exists(p.percorso) : CreazioneDatabase::esisteDatabasePostgres(p);
}

QString nomeDatabase(const ParametriConnessione &p)
{
    return p.motore == MotoreDb::Sqlite ? p.percorso : PercorsoDatabaseAzienda(p);
}

bool ePercorsoTemplate(const QString &percorso)
{
    // canonicalFilePath resolves links and gives an empty string for a file that does not exist.
    // Without the test on t, a missing template would match any other missing path.
    const QString t = QFileInfo(Ambiente::percorsoTemplate()).canonicalFilePath();
    return !t.isEmpty() && QFileInfo(percorso).canonicalFilePath() == t;
}

// A copy that opens with its password, with its table of the company and without the
// workstations the source had connected.
bool verificaCopia(const ParametriConnessione &p, QString *errore)
{
    DatabaseAzienda copia;
    if (!copia.apri(p))
        return fallito(errore, copia.ultimoErrore().descrizione);
    Query q(copia);
    // The count itself is not looked at: the query succeeding proves that the table is there and
    // readable, and an empty table passes.
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}))
        return fallito(errore, copia.ultimoErrore().descrizione);
    if (copia.esisteTabella(QStringLiteral("Postazioni Connesse"))
        && !copia.esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\"")))
        return fallito(errore, copia.ultimoErrore().descrizione);
    return true;
}

// Whether a database opens with its password: Si, PasswordErrata, or Errore with the reason.
enum class Apertura { Si, PasswordErrata, Errore };
// Errore fills the reason, while PasswordErrata leaves errore untouched, because the caller
// answers it by asking for a password and not by giving up.
Apertura prova(const ParametriConnessione &p, QString *errore)
{
    DatabaseAzienda db;
    if (db.apri(p))
        return Apertura::Si;
    if (db.ultimoErrore().numero == ErroreDb::PasswordNonValida)
        return Apertura::PasswordErrata;
    fallito(errore, db.ultimoErrore().descrizione);
    return Apertura::Errore;
}

// The session's database closed while a whole database is copied, and opened again after.
void chiudiSessione()
{
    // The workstation is released while the connection is still open; the other way round,
    // RilasciaPostazione would find it closed.
    RilasciaPostazione();
    Sessione::corrente().database().chiudi();
}

void riapriSessione()
{
    // Does nothing when no company was open or the database is still open, so failure paths can
    // call it without knowing whether chiudiSessione ran. The result is dropped because the caller
    // is already reporting another failure.
    Sessione &s = Sessione::corrente();
    if (!s.PathDatabaseAzienda.isEmpty() && !s.database().aperto())
        (void) ApriDatabaseAzienda(false);
}

// Where a company keeps its logo: its archives folder, or the program folder for a company
// on a server.
QString percorsoLogo(const QString &codice, const QString &archivi, MotoreDb motore)
{
    // On a server archivi is connection text and not a folder, hence the program folder. Company
    // ABC has its logo in ABClogo.img in either case.
    const QString cartella = motore == MotoreDb::Sqlite ? TogliBarraFinalePercorso(archivi.trimmed())
                                                        : Ambiente::cartellaProgramma();
    return cartella + u'/' + codice + QStringLiteral("logo.img");
}

void copiaLogoSeManca(const QString &destinazione, const QStringList &origini)
{
    // A logo already in place wins over those offered. Otherwise the first origin that can be
    // opened is taken, and having none is not an error.
    if (QFileInfo::exists(destinazione))
        return;
    for (const QString &o : origini) {
        const QString r = RisolviNomeFile(o);
        if (EsisteFileApribile(r)) {
            QFile::copy(r, destinazione);
            return;
        }
    }
}

// The switch to the company just written: AZIATTI.INI, the session values, the template's
// date in convers.ini, the session's database.
EsitoOperazione apriNuova(const QString &codice, const ParametriConnessione &p, const QString &titolo)
{
    Sessione &s = Sessione::corrente();
    s.CodiceAziendaAttiva = codice;
    StoreAziendaAttiva();
    RegistraVersioneArchivi(Ambiente::percorsoTemplate(), PercorsoDatabaseAzienda(p));
    // Reads back what StoreAziendaAttiva has just written, so the session values come from the new
    // company's parameter file. On an error AZIATTI.INI already names the new company, and the
    // caller is told to end the program instead of going on with half-changed values.
    if (LeggiAziendaAttiva() == AziendaErrore) {
        avvisi().beep();
        mostraAvviso(MessaggioParametri, titolo);
        return EsitoOperazione::FineProgramma;
    }
    chiudiSessione();
    // NonFatta here means just that the session's database did not open: the new company's
    // database and parameter file exist by now and stay.
    if (!ApriDatabaseAzienda(false))
        return EsitoOperazione::NonFatta;
    return EsitoOperazione::Fatta;
}

} // namespace

// Compares the device numbers of the two paths. A path not yet created is judged by its nearest
// existing folder, where it would be made. When either cannot be examined the answer is false,
// which callers treat as a database living elsewhere.
bool StessoFileSystem(const QString &a, const QString &b)
{
    struct stat sa
    {
    }, sb{};
    if (::stat(QFile::encodeName(esistente(a)).constData(), &sa) != 0
        || ::stat(QFile::encodeName(esistente(b)).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev;
}

// Copies a whole database in one of three ways: file to file for SQLite, by the server itself when
// both are on one PostgreSQL server under one login, and otherwise table by table into a database
// made from the template. The target must not exist yet, so nothing is overwritten and whatever
// stands there after a failure was put there by this call.
bool CopiaDatabase(const ParametriConnessione &da, const ParametriConnessione &a, QString *errore)
{
    if (esiste(a))
        return fallito(errore, QStringLiteral("L'archivio ") + nomeDatabase(a) + QStringLiteral(" esiste già."));
    if (da.motore == MotoreDb::Sqlite && a.motore == MotoreDb::Sqlite) {
        // The installation's template is handed to creaDaTemplate and not opened here as an
        // ordinary source.
        if (ePercorsoTemplate(da.percorso))
            return CreazioneDatabase::creaDaTemplate(a, da.percorso, errore);
        CopieDatabase::creaCartella(QFileInfo(a.percorso).absolutePath());
        // The copy grows under a working name and takes its real one when complete, so an
        // interrupted copy is not taken for a company's database. Being in the same folder, the
        // rename stays on one file system. The remove clears what an earlier interrupted run left.
        const QString lavoro = a.percorso + QStringLiteral(".nuovo");
        QFile::remove(lavoro);
        DatabaseAzienda sorgente;
        if (!sorgente.apri(da))
            return fallito(errore, sorgente.ultimoErrore().descrizione);
        // A snapshot of the source with what its journal holds, whoever has it open.
        if (!CopieDatabase::copiaInFile(sorgente, lavoro)) {
            QFile::remove(lavoro);
            return fallito(errore, sorgente.ultimoErrore().descrizione);
        }
        sorgente.chiudi();
        // QFile::rename does not replace an existing file, so a database that appeared at the
        // target in the meantime is kept and the copy fails.
        if (!QFile::rename(lavoro, a.percorso)) {
            QFile::remove(lavoro);
            return fallito(errore, QStringLiteral("Impossibile scrivere ") + a.percorso);
        }
        return true;
    }
    if (da.motore == MotoreDb::Postgres && a.motore == MotoreDb::Postgres && server(da) == server(a)) {
        ParametriConnessione m = a;
        // The new database does not exist yet, so the command is given from the server's
        // "postgres" database. PostgreSQL refuses to use as a template a database with other
        // sessions connected, so the caller must have closed its own session on the source first.
        m.database = QStringLiteral("postgres");
        DatabaseAzienda manutenzione;
        if (!manutenzione.apri(m))
            return fallito(errore, manutenzione.ultimoErrore().descrizione);
        if (!manutenzione.esegui(QStringLiteral("CREATE DATABASE ") + DialettoSql::id(a.database)
                                 + QStringLiteral(" TEMPLATE ") + DialettoSql::id(da.database)))
            return fallito(errore, manutenzione.ultimoErrore().descrizione);
        return true;
    }
    // Across engines or servers: the template's tables, then the source's rows in them.
    if (!CreazioneDatabase::creaDaTemplate(a, Ambiente::percorsoTemplate(), errore))
        return false;
    // Stays false when either open fails, so those branches need only record the reason.
    bool ok = false;
    {
        DatabaseAzienda sorgente, copia;
        if (!sorgente.apri(da))
            fallito(errore, sorgente.ultimoErrore().descrizione);
        else if (!copia.apri(a))
            fallito(errore, copia.ultimoErrore().descrizione);
        else {
            QStringList tabelle;
            ok = true;
            for (const QString &t : sorgente.tabelle()) {
                // Tables the program's schema does not know, or the copy lacks, are left out and
                // their rows are not carried over.
                if (!Schema::programma().tabella(t) || !copia.esisteTabella(t))
                    continue;
                // The template brings rows of its own; they are removed so that the copy ends up
                // with the source's rows alone. All the tables are emptied before copiaRighe gets
                // the list and fills them.
                if (!copia.esegui(QStringLiteral("DELETE FROM ") + copia.dialetto().id(t))) {
                    ok = fallito(errore, copia.ultimoErrore().descrizione);
                    break;
                }
                tabelle << t;
            }
            ok = ok && CreazioneDatabase::copiaRighe(sorgente, copia, tabelle, errore);
        }
    }
    // Both connections went out of scope with the block above, so they do not hold the copy while
    // it is removed. A failed removal is logged and kept out of errore, which still holds the
    // first reason.
    if (!ok) {
        QString nonRimosso;
        if (!EliminaDatabase(a, &nonRimosso))
            qWarning().noquote() << "companies: half-made copy not removed:" << nonRimosso;
    }
    return ok;
}

// Removes a database, and counts one that is already gone as success on both engines, so it also
// serves to clear up half-made copies. One that is in use elsewhere is refused and stays.
bool EliminaDatabase(const ParametriConnessione &p, QString *errore)
{
    // No connection of this program stays on a database that goes.
    ConnessioniChiuse chiuse(p);
    if (p.motore == MotoreDb::Sqlite) {
        const QString giornale = p.percorso + QStringLiteral("-wal");
        if (QFileInfo::exists(giornale)) {
            // The last connection to close folds the journal back and removes it; one that
            // stays means another program is working on the database.
            DatabaseAzienda ultima;
            if (ultima.apri(p))
                ultima.chiudi();
            if (QFileInfo::exists(giornale))
                return fallito(errore, QStringLiteral("Archivio in uso: ") + giornale);
        }
        QFile::remove(p.percorso + QStringLiteral("-shm"));
        // By now no journal is left, so the main file holds all the data and goes last. Its
        // absence is accepted.
        if (QFileInfo::exists(p.percorso) && !QFile::remove(p.percorso))
            return fallito(errore, QStringLiteral("Impossibile eliminare ") + p.percorso);
        // Reached only after the database is gone; the failure returns leave without it.
        chiuse.dimentica();
        return true;
    }
    ParametriConnessione m = p;
    // PostgreSQL cannot drop the database a session is connected to, so the command is given from
    // "postgres".
    m.database = QStringLiteral("postgres");
    DatabaseAzienda manutenzione;
    if (!manutenzione.apri(m))
        return fallito(errore, manutenzione.ultimoErrore().descrizione);
    // Without FORCE: a database someone is working on stays.
    if (!manutenzione.esegui(QStringLiteral("DROP DATABASE IF EXISTS ") + DialettoSql::id(p.database)))
        return fallito(errore, manutenzione.ultimoErrore().descrizione);
    chiuse.dimentica();
    return true;
}

bool GiaCodificata(const QString &codice, const QString &titolo)
{
    // The parameter file is what makes a code taken, whether or not its database can be reached.
    // True means the user has already been told.
    if (!EsisteFileApribile(PercorsoFileParametri(codice)))
        return false;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Azienda ") + codice + QStringLiteral(" gia' codificata"), titolo);
    return true;
}

// Creates a company from one of three starting points: a database already at its place, which is
// adopted; a model, which is copied; or the installation's template. Code, folders and password
// are normalised or corrected in d itself, so the caller sees the values actually used. Success
// makes the new company the active one.
EsitoOperazione CreaAzienda(DatiAzienda &d, const ChiediPassword &chiedi, const QString &titolo)
{
    Sessione &s = Sessione::corrente();
    d.codice = d.codice.trimmed().toUpper();
    d.archiviAzienda = TogliBarraFinale(d.archiviAzienda.trimmed());
    d.archiviComuni = TogliBarraFinale(d.archiviComuni.trimmed());
    const MotoreDb motore = MotoreDaTipo(QString::number(d.tipoDatabase));
    if (motore == MotoreDb::Sqlite) {
        // A local copy is passed, so whatever NormalizzaPercorso does to its argument does not
        // reach the folder stored for the company.
        QString cartella = d.archiviAzienda;
        NormalizzaPercorso(cartella);
    }
    ParametriConnessione nuovo = ConnessioneAzienda(d.codice,
                                                    d.archiviAzienda,
                                                    QString::number(d.tipoDatabase),
                                                    d.utente,
                                                    d.password);
    const QString nomeNuovo = nomeDatabase(nuovo);
    QString errore;
    // Tells the reason and reopens the session if it was closed. It removes nothing: a copy
    // already made must be deleted before this is called.
    auto nonCreata = [&](const QString &perche) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile creare l'azienda ") + d.codice + QStringLiteral(":\n") + perche,
                     titolo);
        riapriSessione();
        return EsitoOperazione::NonFatta;
    };

    // True once this call has made the database. The checks at the end delete on failure only
    // then, so an adopted database, which may hold someone's data, is left alone.
    bool copiata = false;
    if (esiste(nuovo)) {
        const Apertura a = prova(nuovo, &errore);
        if (a == Apertura::Errore)
            return nonCreata(errore);
        if (a == Apertura::PasswordErrata) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione l'archivio azienda ")
                             + (motore == MotoreDb::Sqlite ? EstraiNomeFile(nuovo.percorso) : nuovo.database)
                             + QStringLiteral(" è già esistente, ma ha una password diversa da quella immessa.\n"
                                              "E' necessario immettere la password di amministrazione del database "
                                              "corretta."),
                         titolo);
            QString password;
            // Declining leaves at once: the session has not been closed on this path, so there is
            // nothing to reopen.
            if (!chiedi(nuovo, &password))
                return EsitoOperazione::NonFatta;
            // The password goes both into d, from which the parameter file is written, and into
            // the connection used from here on.
            d.password = password;
            nuovo.password = password;
        }
        avvisi().beep();
        mostraAvviso(QStringLiteral("L'archivio azienda ") + nomeNuovo
                         + QStringLiteral(" è già esistente,\nAggiornato il riferimento ad esso.\n\n"
                                          "(Cancellare il file manualmente per forzarne la ricreazione)"),
                     titolo);
        // The program's own disk: the schema is brought up to date now (a database elsewhere
        // is aligned when it is opened).
        if ((motore == MotoreDb::Postgres || StessoFileSystem(nuovo.percorso, Ambiente::cartellaProgramma()))
            && !EseguiAllineamentoArchivi(nuovo, PercorsoDatabaseAzienda(nuovo)))
            return nonCreata(QStringLiteral("allineamento degli archivi non riuscito."));
    } else {
        // The model: a database file, or a company of this installation named by its code.
        ParametriConnessione modello;
        bool eModello = false;
        const QString m = d.modello.trimmed();
        QString logoModello;
        // A text that opens as a file is taken as a path before it is tried as a company code. One
        // that is neither leaves eModello false, and the company is made from the template.
        if (!m.isEmpty() && EsisteFileApribile(m)) {
            modello.percorso = m;
            eModello = true;
            // The code is taken from the start of the file name: ABCARCHI.MDB gives "ABC", used
            // below to look for ABClogo.img.
            logoModello = EstraiNomeFile(m).left(3);
        } else if (IsCodiceAziendaValido(m.toUpper()) && m.size() == 3 && EsisteFileApribile(PercorsoFileParametri(m))) {
            FileParametriAzienda pm;
            if (LeggiFileParametri(PercorsoFileParametri(m), &pm)) {
                modello = ConnessioneAzienda(m.toUpper(),
                                             pm.archiviAzienda,
                                             pm.tipoDatabase,
                                             pm.utenteDatabase,
                                             pm.password);
                // A company whose database is gone does not count as a model.
                eModello = esiste(modello);
                logoModello = m.toUpper();
            }
        }
        if (eModello) {
            // The installation's template is shared by every company made from it: read, never
            // written (an open for writing would leave it in another journal mode).
            if (modello.motore == MotoreDb::Sqlite && ePercorsoTemplate(modello.percorso))
                modello.soloLettura = true;
            // The model may be the active company's own database, which has to be free of this
            // session before it is copied. From here on each early exit must reopen the session,
            // as nonCreata does.
            chiudiSessione();
            const Apertura a = prova(modello, &errore);
            if (a == Apertura::Errore)
                return nonCreata(errore);
            if (a == Apertura::PasswordErrata) {
                QString password;
                if (!chiedi(modello, &password)) {
                    riapriSessione();
                    return EsitoOperazione::NonFatta;
                }
                modello.password = password;
            }
            const bool template_ = modello.motore == MotoreDb::Sqlite && ePercorsoTemplate(modello.percorso);
            if (!CopiaDatabase(modello, nuovo, &errore))
                return nonCreata(errore);
            copiata = true;
            // The copy takes the new company's password (a server database keeps its login's).
            if (nuovo.motore == MotoreDb::Sqlite && modello.motore == MotoreDb::Sqlite
                && modello.password != nuovo.password) {
                // vecchia points at the new file with the model's password, the one needed to open
                // the copy before it can be changed.
                ParametriConnessione vecchia = nuovo;
                vecchia.password = modello.password;
                if (!ImpostaPasswordDB(vecchia, modello.password, nuovo.password)) {
                    (void) EliminaDatabase(nuovo, nullptr);
                    return nonCreata(QStringLiteral("impossibile impostare la password dell'archivio."));
                }
            }
            // A copy of another company may have an older schema and is aligned; the template
            // needs no alignment. If verificaCopia fails here the alignment is skipped, and the
            // same check further down reports the error and deletes the copy.
            if (!template_ && verificaCopia(nuovo, &errore)
                && !EseguiAllineamentoArchivi(nuovo, PercorsoDatabaseAzienda(nuovo))) {
                (void) EliminaDatabase(nuovo, nullptr);
                return nonCreata(QStringLiteral("allineamento degli archivi non riuscito."));
            }
            // The session still describes the company active until now, so the model's logo is
            // sought in that company's folder first and then in the program folder.
            const QString logo = percorsoLogo(d.codice, d.archiviAzienda, motore);
            copiaLogoSeManca(logo,
                             {TogliBarraFinalePercorso(s.PathArchiviAzienda.trimmed()) + u'/' + logoModello
                                  + QStringLiteral("logo.img"),
                              Ambiente::cartellaProgramma() + u'/' + logoModello + QStringLiteral("logo.img")});
        } else {
            ParametriConnessione base;
            // The session stays open on this path, since the template is not the database it works
            // on.
            base.percorso = Ambiente::percorsoTemplate();
            base.soloLettura = true;
            if (!CopiaDatabase(base, nuovo, &errore))
                return nonCreata(errore);
            copiata = true;
            if (nuovo.motore == MotoreDb::Sqlite && !nuovo.password.isEmpty()
                && !ImpostaPasswordDB(nuovo, QString(), nuovo.password)) {
                (void) EliminaDatabase(nuovo, nullptr);
                return nonCreata(QStringLiteral("impossibile impostare la password dell'archivio."));
            }
        }
    }
    // The new database must open before anything of the active company changes.
    if (!verificaCopia(nuovo, &errore)) {
        if (copiata)
            (void) EliminaDatabase(nuovo, nullptr);
        return nonCreata(errore);
    }
    avvisi().cursoreAttesa(false);
    // Written only after the database has proved usable, because this file is what puts the
    // company in the list. If it cannot be written, a database made here is deleted again, while
    // an adopted one is kept.
    if (!ScriviParametriAzienda(
            d.codice, d.archiviComuni, d.archiviAzienda, d.idPostazione, d.tipoDatabase, d.utente, d.password)) {
        if (copiata)
            (void) EliminaDatabase(nuovo, nullptr);
        return nonCreata(QStringLiteral("impossibile scrivere il file ") + PercorsoFileParametri(d.codice) + u'.');
    }
    return apriNuova(d.codice, nuovo, titolo);
}

// Deletes the database first and the parameter file last. When the database cannot be removed the
// function stops there, so the company stays listed and the deletion can be tried again.
bool EliminaAzienda(const QString &codice, const QString &titolo)
{
    const QString titoloAnnullamento = QStringLiteral("Annullamento azienda");
    FileParametriAzienda p;
    if (!LeggiFileParametri(PercorsoFileParametri(codice), &p)) {
        avvisi().beep();
        erroreNonGestito(5, titolo);
        return false;
    }
    const ParametriConnessione c = ConnessioneAzienda(codice,
                                                      p.archiviAzienda,
                                                      p.tipoDatabase,
                                                      p.utenteDatabase,
                                                      p.password);
    const QString cartella = TogliBarraFinalePercorso(p.archiviAzienda.trimmed());
    // A SQLite folder that cannot be reached does not stop the deletion: the user is warned, and
    // the logo and parameter file are still removed, leaving the database wherever it is.
    if (c.motore == MotoreDb::Postgres || IsPercorsoValido(cartella)) {
        QString errore;
        if (!EliminaDatabase(c, &errore)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Impossibile eliminare l'archivio ") + nomeDatabase(c) + QStringLiteral(":\n")
                             + errore,
                         titoloAnnullamento);
            return false;
        }
    } else {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Percorso ") + p.archiviAzienda + QStringLiteral(" non accessibile"),
                     titoloAnnullamento);
    }
    // A logo can be in the archives folder and in the program folder. For a company on a server
    // both calls concern the program folder, and the second then finds nothing to do.
    CancellaFileSeEsiste(percorsoLogo(codice, p.archiviAzienda, c.motore));
    CancellaFileSeEsiste(RisolviNomeFile(Ambiente::cartellaProgramma() + u'/' + codice + QStringLiteral("logo.img")));
    QFile::remove(PercorsoFileParametri(codice));
    return true;
}

// Copies a company under a new code with the same engine, login, password and shared archives,
// then makes the copy the active company. All the checks on the target come before the copy
// starts, so whatever is deleted after a failure was made here.
EsitoOperazione DuplicaAzienda(const QString &codice, const QString &nuovoCodice, const QString &titolo)
{
    Sessione &s = Sessione::corrente();
    if (EsisteFileApribile(PercorsoFileParametri(nuovoCodice))) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Azienda ") + nuovoCodice
                         + QStringLiteral(" già codificata, impossibile continuare."),
                     titolo);
        return EsitoOperazione::NonFatta;
    }
    FileParametriAzienda p;
    if (!LeggiFileParametri(PercorsoFileParametri(codice), &p)) {
        avvisi().beep();
        erroreNonGestito(5, titolo);
        return EsitoOperazione::NonFatta;
    }
    const ParametriConnessione da = ConnessioneAzienda(codice,
                                                       p.archiviAzienda,
                                                       p.tipoDatabase,
                                                       p.utenteDatabase,
                                                       p.password);
    // On a server the copy is a database named after its own code.
    QString archiviNuova = p.archiviAzienda;
    // Drops the source's database name, which would otherwise lead the new connection back to the
    // source: "host=h dbname=x port=1" becomes "host=h port=1". For SQLite the folder is kept as
    // it is, and the new code tells the two files apart.
    if (da.motore == MotoreDb::Postgres) {
        QStringList parti;
        for (const QString &parte : p.archiviAzienda.split(u' ', Qt::SkipEmptyParts))
            if (!parte.startsWith(QStringLiteral("dbname="), Qt::CaseInsensitive))
                parti << parte;
        archiviNuova = parti.join(u' ');
    }
    const ParametriConnessione a = ConnessioneAzienda(nuovoCodice,
                                                      archiviNuova,
                                                      p.tipoDatabase,
                                                      p.utenteDatabase,
                                                      p.password);
    // The source may be the active company's database. From here on a failure must leave through
    // ferma, which reopens the session.
    if (!s.PathDatabaseAzienda.isEmpty())
        chiudiSessione();
    auto ferma = [&](const QString &testo) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(testo, titolo);
        riapriSessione();
        return EsitoOperazione::NonFatta;
    };
    if (!esiste(da))
        return ferma(QStringLiteral("File di archivio ") + nomeDatabase(da)
                     + QStringLiteral(" non trovato, impossibile continuare."));
    // CopiaDatabase would refuse an existing target as well; testing here gives the user a message
    // of its own.
    if (esiste(a))
        return ferma(QStringLiteral("Il file di archivio ") + nomeDatabase(a)
                     + QStringLiteral(" è già esistente, impossibile continuare."));
    avvisi().cursoreAttesa(true);
    QString errore;
    if (!CopiaDatabase(da, a, &errore))
        return ferma(QStringLiteral("Duplicazione dell'azienda ") + codice + QStringLiteral(" non riuscita:\n")
                     + errore);
    // Besides proving that the copy opens, this clears the connected workstations that came over
    // from the source.
    if (!verificaCopia(a, &errore)) {
        (void) EliminaDatabase(a, nullptr);
        return ferma(QStringLiteral("Duplicazione dell'azienda ") + codice + QStringLiteral(" non riuscita:\n")
                     + errore);
    }
    const QString cartellaLogo = da.motore == MotoreDb::Sqlite ? TogliBarraFinalePercorso(p.archiviAzienda.trimmed())
                                                               : Ambiente::cartellaProgramma();
    copiaLogoSeManca(percorsoLogo(nuovoCodice, archiviNuova, a.motore),
                     {cartellaLogo + u'/' + codice + QStringLiteral("logo.img"),
                      Ambiente::cartellaProgramma() + u'/' + codice + QStringLiteral("logo.img")});
    // The folder or connection text written is archiviNuova, without the source's database name,
    // so that later openings find the copy and not the source.
    if (!ScriviParametriAzienda(
            nuovoCodice, p.archiviComuni, archiviNuova, p.idPostazione, p.tipoDatabase, p.utenteDatabase, p.password)) {
        (void) EliminaDatabase(a, nullptr);
        return ferma(QStringLiteral("Impossibile scrivere il file ") + PercorsoFileParametri(nuovoCodice) + u'.');
    }
    avvisi().cursoreAttesa(false);
    return apriNuova(nuovoCodice, a, titolo);
}

// Takes over one company from the earlier installation in folder P and returns its list line, or
// an empty string when nothing was transferred. A SQLite database on the program's own file system
// is copied into ARCHIVI; in the other cases the parameter file alone comes over and goes on
// pointing at the database where it is. The earlier installation's files are left in place.
QString TrasferisciAzienda(const QString &P, const QString &nomeFile, const QString &titolo)
{
    const QString codice = nomeFile.left(3).toUpper();
    const QString file = P + QStringLiteral("/D_AZI/") + nomeFile;
    FileParametriAzienda p;
    if (!LeggiFileParametri(file, &p) || p.vuoto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione, il file ") + P.toUpper() + QStringLiteral("/D_AZI/") + nomeFile
                         + QStringLiteral(" non è valido."),
                     titolo);
        return {};
    }
    const QString F = p.archiviAzienda;
    const ParametriConnessione d = ConnessioneAzienda(codice, F, p.tipoDatabase, p.utenteDatabase, p.password);
    // Asks whether to go on when the database cannot be found; Yes is the default answer.
    // Accepting leads to the common ending, which writes the parameters with the old folder.
    auto chiedi = [&](const QString &testo) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        return avvisi().domanda(testo + QStringLiteral("\nTrasferisco ugualmente il file di configurazione?"),
                                titolo,
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::Si)
               == Avvisi::Risposta::Si;
    };
    // A company on a server skips all of this: its connection text holds from the new installation
    // too.
    if (d.motore == MotoreDb::Sqlite) {
        const QString cartella = TogliBarraFinalePercorso(F.trimmed());
        if (IsPercorsoValido(cartella)) {
            if (EsisteFileApribile(d.percorso)) {
                // A database on this installation's own file system comes along; one elsewhere
                // (another disk, the network) stays where it is.
                if (StessoFileSystem(d.percorso, Ambiente::cartellaProgramma())) {
                    const QString archivi = Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI");
                    ParametriConnessione a = d;
                    // Engine and password come from d; only the place changes, for code ABC to
                    // ARCHIVI/ABCARCHI.MDB. The name must be the one ConnessioneAzienda builds
                    // from that folder, because RigaAzienda below opens the database that way.
                    a.percorso = archivi + u'/' + codice + QStringLiteral("ARCHI.MDB");
                    QString errore;
                    if (!CopiaDatabase(d, a, &errore)) {
                        avvisi().beep();
                        mostraAvviso(QStringLiteral("Impossibile trasferire l'azienda ") + codice
                                         + QStringLiteral(":\n") + errore,
                                     titolo);
                        return {};
                    }
                    // The new folder takes the place of F, so the company works on the copy from
                    // now on and no longer on the earlier installation's file.
                    if (!ScriviParametriAzienda(codice,
                                                p.archiviComuni,
                                                archivi,
                                                p.idPostazione,
                                                p.tipoDatabase,
                                                p.utenteDatabase,
                                                p.password)) {
                        erroreNonGestito(5, titolo);
                        return {};
                    }
                    return RigaAzienda(codice, archivi, p.tipoDatabase, p.utenteDatabase, p.password, titolo);
                }
                avvisi().cursoreAttesa(false);
                avvisi().beep();
                mostraAvviso(QStringLiteral("Per l'azienda ") + codice
                                 + QStringLiteral(
                                     " è stato trasferito il solo file di configurazione perchè ha un "
                                     "percorso archivi di rete o su un'unità diversa da quella di sistema."),
                             titolo);
            } else if (!chiedi(QStringLiteral("Impossibile trovare o accedere al file archivi ") + d.percorso)) {
                return {};
            }
        } else if (!chiedi(QStringLiteral("Impossibile trovare o accedere alla directory ") + F)) {
            return {};
        }
    }
    // Common ending for a server, a database left elsewhere and one not found but accepted by the
    // user: F is written unchanged.
    if (!ScriviParametriAzienda(codice, p.archiviComuni, F, p.idPostazione, p.tipoDatabase, p.utenteDatabase, p.password)) {
        erroreNonGestito(5, titolo);
        return {};
    }
    return RigaAzienda(codice, F, p.tipoDatabase, p.utenteDatabase, p.password, titolo);
}

// Transfers the companies of an earlier installation one by one and returns the lines of those
// that came over. A company refused or failed does not stop the rest, and a folder without D_AZI
// gives an empty list after an error message.
QStringList TrasferisciAziende(const QString &cartellaPrecedente, const QString &titolo)
{
    QString dAzi = Ambiente::cartellaProgramma() + QStringLiteral("/D_AZI");
    QString archivi = Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI");
    NormalizzaPercorso(dAzi);
    NormalizzaPercorso(archivi);
    const QString P = TogliBarraFinalePercorso(cartellaPrecedente.trimmed());
    QStringList righe;
    if (!EsisteCartella(P + QStringLiteral("/D_AZI"))) {
        avvisi().beep();
        mostraErrore(QStringLiteral("La cartella ") + P.toUpper()
                         + QStringLiteral(
                             "/D_AZI non esiste, impossibile proseguire con il trasferimento delle aziende "
                             "dalla directory di installazione precedente specificata."),
                     titolo);
        return righe;
    }
    const QFileInfoList files = QDir(P + QStringLiteral("/D_AZI"))
                                    .entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) != 0)
            continue;
        // Looks for the same file name and also for the parameter file of the same code, in case
        // the names differ. As each transfer writes its file before the next begins, a second old
        // file starting with the same three letters is refused too.
        if (EsisteFileApribile(RisolviNomeFile(dAzi + u'/' + fi.fileName()))
            || EsisteFileApribile(PercorsoFileParametri(fi.fileName().left(3).toUpper()))) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Impossibile trasferire l'azienda ") + fi.fileName().left(3)
                             + QStringLiteral(" perchè già codificata nella cartella di installazione corrente."),
                         titolo);
            continue;
        }
        const QString riga = TrasferisciAzienda(P, fi.fileName(), titolo);
        // An empty line means that the company was not transferred and the user has already been
        // told why.
        if (!riga.isEmpty())
            righe << riga;
    }
    return righe;
}

} // namespace GestioneAziende
