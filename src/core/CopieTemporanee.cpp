/*
 * Moves the session between the company's real database and a temporary copy of it, and writes the
 * .BAK safety copy. ApriCopiaTemporaneaArchivi closes the session's database, shifts the earlier
 * copies, makes a new copy 1 and opens it; ChiudiCopiaTemporaneaArchivi goes back to the real one.
 * With SQLite the copies are files in the session's temporary folder, with PostgreSQL databases on
 * the same server. Both directions report through segnala, which keeps the flag read by
 * PuntandoSuArchiviTemporanei.
 */
#include "core/CopieTemporanee.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/PasswordDatabase.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/CopieDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

bool g_temporanei = false;
std::function<void(bool)> g_segnale;

void segnala(bool temporanei)
{
    // The flag is set before the callback runs, so a callback that asks
    // PuntandoSuArchiviTemporanei gets the new state.
    g_temporanei = temporanei;
    if (g_segnale)
        g_segnale(temporanei);
}

// Copy 1 carries no number: a database "x" has the copies "x_corvold", "x_corvold2" and so on up
// to 5.
QString nomeTemporaneo(const ParametriConnessione &p, int numero)
{
    return p.database + QStringLiteral("_corvold") + (numero > 1 ? QString::number(numero) : QString());
}

void messaggioErrore(const ErroreDb &e, const QString &titolo)
{
    // The hourglass goes off first, since the error may come in the middle of a long copy.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    if (e.numero == ErroreDb::BloccatoDaAltroUtente || e.numero == ErroreDb::DatabaseInUso)
        mostraAvviso(QStringLiteral("Impossibile procedere: gli archivi sono bloccati da un'altro utente."), titolo);
    else
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(e.numero)
                         + (e.spiegazione().isEmpty() ? QString() : QStringLiteral("\n") + e.spiegazione()),
                     titolo);
}

bool rinomina(const QString &da, const QString &a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

// The oldest copy goes, the others move one place down.
bool ruotaCopie(const ParametriConnessione &p, ErroreDb *errore)
{
    if (p.motore == MotoreDb::Sqlite) {
        QFile::remove(PercorsoCopiaTemporanea(5));
        // Runs from 4 down to 1 so that each name is vacated before the next copy takes it;
        // upwards, copy 1 would land on copy 2 before that had moved. Missing copies are passed
        // over, and any rename that fails is reported as a lock.
        for (int n = 4; n >= 1; --n)
            if (QFileInfo::exists(PercorsoCopiaTemporanea(n))
                && !rinomina(PercorsoCopiaTemporanea(n), PercorsoCopiaTemporanea(n + 1))) {
                *errore = {ErroreDb::BloccatoDaAltroUtente, PercorsoCopiaTemporanea(n)};
                return false;
            }
        return true;
    }
    ParametriConnessione c = p;
    // PostgreSQL cannot drop or rename the database a connection is on, so the work is done from
    // the "postgres" one.
    c.database = QStringLiteral("postgres");
    DatabaseAzienda m;
    if (!m.apri(c)) {
        *errore = m.ultimoErrore();
        return false;
    }
    // FORCE ends sessions still connected to the oldest copy, which would otherwise block the
    // drop; IF EXISTS covers the first runs, when there is no copy 5 yet.
    if (!m.esegui(QStringLiteral("DROP DATABASE IF EXISTS ") + DialettoSql::id(nomeTemporaneo(p, 5))
                  + QStringLiteral(" WITH (FORCE)"))) {
        *errore = m.ultimoErrore();
        return false;
    }
    for (int n = 4; n >= 1; --n) {
        Query q(m);
        if (!q.esegui(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                      {DialettoPostgres::nomeFisico(nomeTemporaneo(p, n))}))
            continue;
        if (q.next()
            && !m.esegui(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                             .arg(DialettoSql::id(nomeTemporaneo(p, n)), DialettoSql::id(nomeTemporaneo(p, n + 1))))) {
            *errore = m.ultimoErrore();
            return false;
        }
    }
    // Here PostgreSQL also makes the new copy, while the SQLite branch only shifts the old ones
    // and leaves the copying to the caller. The server refuses a template that has other sessions
    // on it, so the company database must be closed by then.
    if (!m.esegui(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                      .arg(DialettoSql::id(nomeTemporaneo(p, 1)), DialettoSql::id(p.database)))) {
        *errore = m.ultimoErrore();
        return false;
    }
    return true;
}

} // namespace

QString PercorsoCopiaTemporanea(int numero)
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/~CorvOld")
           + (numero > 1 ? QString::number(numero) : QString()) + QStringLiteral(".mdb");
}

QString PercorsoCopiaSicurezza(const ParametriConnessione &p)
{
    if (p.motore == MotoreDb::Postgres)
        return Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI/") + p.database + QStringLiteral(".BAK");
    const QString &percorso = p.percorso.trimmed();
    // A dot counts as the start of the extension only after the last slash: "/dati/DIMARCHI.MDB"
    // gives "/dati/DIMARCHI.BAK", while "/dati.2/DIMARCHI" keeps its whole path and gets ".BAK"
    // added.
    const qsizetype punto = percorso.lastIndexOf(QLatin1Char('.'));
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    return (punto > barra ? percorso.left(punto) : percorso) + QStringLiteral(".BAK");
}

bool PuntandoSuArchiviTemporanei()
{
    return g_temporanei;
}

void ImpostaSegnaleArchiviTemporanei(std::function<void(bool)> segnale)
{
    g_segnale = std::move(segnale);
}

bool ApriCopiaTemporaneaArchivi()
{
    avvisi().barraStato(QStringLiteral(" Attendere creazione file temporanei..."));
    avvisi().cursoreAttesa(true);
    const ParametriConnessione azienda = ConnessioneAziendaAttiva();
    DatabaseAzienda &db = Sessione::corrente().database();
    RilasciaPostazione();
    // Must come before ruotaCopie: on PostgreSQL the session's own connection would stop the
    // database from serving as a template.
    db.chiudi();
    ErroreDb e;
    ParametriConnessione copia = azienda;
    bool ok = ruotaCopie(azienda, &e);
    if (ok && azienda.motore == MotoreDb::Sqlite) {
        CopieDatabase::creaCartella(Ambiente::cartellaTempSessione());
        copia.percorso = PercorsoCopiaTemporanea(1);
        // A copy that failed never leaves the session on whatever an older one held.
        ok = CopieDatabase::copia(azienda, copia.percorso, &e);
        if (!ok) {
            avvisi().cursoreAttesa(false);
            avvisi().messaggio(QStringLiteral("Errore. File non copiato."), QString(), Avvisi::Icona::Nessuna);
        }
    } else if (ok) {
        // ruotaCopie has already created this database, so only the name to open changes.
        copia.database = nomeTemporaneo(azienda, 1);
    }
    if (ok && !db.apri(copia)) {
        ok = false;
        e = db.ultimoErrore();
    }
    if (!ok) {
        if (e.presente())
            messaggioErrore(e, QStringLiteral("Corvella"));
        avvisi().barraStato(QStringLiteral(" Pronto"));
        // After a failure the session returns to the real database, so the flag is cleared. The
        // result of the reopening is dropped because ApriDatabaseAzienda tells the user itself and
        // this function returns false either way.
        segnala(false);
        (void) ApriDatabaseAzienda(false);
        return false;
    }
    segnala(true);
    avvisi().cursoreAttesa(false);
    avvisi().barraStato(QStringLiteral(" Pronto"));
    return true;
}

bool ChiudiCopiaTemporaneaArchivi()
{
    // The flag is cleared before the switch and stays so even if the reopening fails. The copy is
    // closed but not deleted; later rotations move it down and finally drop it.
    segnala(false);
    return ApriDatabaseAzienda(true);
}

bool CreaCopiaSicurezzaBAK()
{
    return CreaCopiaSicurezzaBAK(ConnessioneAziendaAttiva());
}

bool CreaCopiaSicurezzaBAK(const ParametriConnessione &p)
{
    const QString bak = PercorsoCopiaSicurezza(p);
    // The name is the same each time, so a database has one .BAK and the earlier one makes room
    // for it.
    QFile::remove(bak);
    ErroreDb e;
    if (!CopieDatabase::copia(p, bak, &e)) {
        messaggioErrore(e, QStringLiteral("Copia degli archivi"));
        return false;
    }
    avvisi().beep();
    mostraInformazione(QStringLiteral("Creata la copia di sicurezza ") + bak, QStringLiteral("CREAZIONE COPIA .BAK"));
    return true;
}

// Only advice: no answer is returned, so the caller goes on whatever the user does.
void AvvisoCopiaArchivi(const QString &titolo)
{
    avvisi().beep();
    avvisi()
        .messaggio(QStringLiteral(
                       "Prima di utilizzare il seguente programma si consiglia di eseguire le copie degli archivi."),
                   titolo,
                   Avvisi::Icona::Domanda);
}
