/*
 * Takes a company database out of use, copies it, restores it or hands it to an outside program,
 * then brings it back into use. The three operations share one frame: chiudi() first, then the
 * work through the connection parameters m_p, then riapri(), whose result is combined with that of
 * the work. The database is held by reference, so it must outlive this object.
 */
#include "shell/GestioneCopie.h"

#include "core/Ambiente.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ConnessioniChiuse.h"
#include "core/db/CopieDatabase.h"
#include "core/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

GestioneCopie::GestioneCopie(DatabaseAzienda &db, const ParametriConnessione &p, const QString &codiceAzienda)
    : m_db(db)
    , m_p(p)
    , m_codice(codiceAzienda)
{
    CopieDatabase::creaCartella(Ambiente::cartellaProgramma() + QStringLiteral("/COPIE_IN"));
}

QString GestioneCopie::percorsoCopiaInterna() const
{
    // The code is put straight before the fixed ending: company 01 gives COPIE_IN/01COPIA.MDB.
    return Ambiente::cartellaProgramma() + QStringLiteral("/COPIE_IN/") + m_codice + QStringLiteral("COPIA.MDB");
}

QString GestioneCopie::dataCopiaInterna() const
{
    const QFileInfo f(percorsoCopiaInterna());
    if (!f.exists())
        return QStringLiteral("Copia assente");
    return f.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString GestioneCopie::comandoBackup() const
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Comando backup\" FROM \"Tabella Azienda\""), {}) || !q.next())
        return {};
    return q.testo(QStringLiteral("Comando backup"));
}

void GestioneCopie::chiudi()
{
    // Databases are compared by address: the station is released only for the session's own
    // object, and riapri() registers it again under the same test.
    if (&m_db == &Sessione::corrente().database())
        RilasciaPostazione();
    m_db.chiudi();
}

bool GestioneCopie::riapri(ErroreDb *errore)
{
    if (!m_db.apri(m_p)) {
        // An error already set by the copy or the restore is kept, being the first cause; the
        // opening error only fills an empty one.
        if (errore && !errore->presente())
            *errore = m_db.ultimoErrore();
        return false;
    }
    if (&m_db == &Sessione::corrente().database())
        RegistraPostazione(m_db);
    return true;
}

bool GestioneCopie::copiaInterna(ErroreDb *errore)
{
    chiudi();
    const bool ok = CopieDatabase::copia(m_p, percorsoCopiaInterna(), errore);
    // riapri() stands left of && so that the database is opened again even when the copy failed.
    return riapri(errore) && ok;
}

bool GestioneCopie::ripristinoInterno(ErroreDb *errore)
{
    chiudi();
    const bool ok = CopieDatabase::ripristina(m_p, percorsoCopiaInterna(), errore);
    return riapri(errore) && ok;
}

bool GestioneCopie::eseguiComando(bool ripristino, ErroreDb *errore)
{
    // The command is stored in the database itself, so it has to be read before chiudi().
    const QStringList parti = QProcess::splitCommand(comandoBackup());
    chiudi();
    // With no command nothing runs, and the result is just whether the database opened again.
    if (parti.isEmpty())
        return riapri(errore);
    // The outside program finds the database whole and nobody of this program on it.
    ConnessioniChiuse altre(m_p);
    const QString prima = Ambiente::cartellaProgramma() + QStringLiteral("/COPIE_IN/") + m_codice
                          + QStringLiteral("PRIMA.MDB");
    // A restore does not start without this copy, the only way back once the program has changed
    // the database.
    if (ripristino && !CopieDatabase::copia(m_p, prima, errore)) {
        (void) riapri(nullptr);
        return false;
    }
    bool ok = true;
    QProcess proc;
    proc.start(parti.first(), parti.mid(1));
    if (!proc.waitForStarted(30000)) {
        ok = false;
        if (errore)
            *errore = {ErroreDb::FileNonTrovato, parti.first() + QStringLiteral(": ") + proc.errorString()};
    } else {
        // Starting is limited to 30 seconds, but the run itself has no limit: the calling thread
        // waits here until the program ends.
        proc.waitForFinished(-1);
        if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
            ok = false;
            if (errore)
                *errore
                    = {ErroreDb::ErroreGenerico,
                       proc.exitStatus() != QProcess::NormalExit
                           ? parti.first() + QStringLiteral(": il programma si è interrotto in modo anomalo.")
                           : parti.first()
                                 + QStringLiteral(": il programma è terminato con il codice %1.").arg(proc.exitCode())};
        }
    }
    if (ripristino) {
        // What the program left must open as a whole database; else the one from before returns.
        ErroreDb controllo;
        // The tests run from left to right and stop at the first failure: a failed program skips
        // the check, and a failed check skips the trial opening.
        if (!ok || !CopieDatabase::verifica(m_p, m_p.motore == MotoreDb::Sqlite ? m_p.percorso : prima, &controllo)
            || !m_db.apri(m_p)) {
            m_db.chiudi();
            // The program's own failure, such as exit code 3, is already in errore and stays;
            // otherwise the check's error comes before the opening's.
            if (errore && !errore->presente())
                *errore = controllo.presente() ? controllo : m_db.ultimoErrore();
            ok = false;
            ErroreDb e;
            if (CopieDatabase::ripristina(m_p, prima, &e)) {
                QFile::remove(prima);
            } else {
                // Never lost: the copy stays where it is and the message says so.
                qWarning().noquote() << "backup: previous database not put back:" << e.descrizione;
                if (errore)
                    errore->descrizione += QStringLiteral("\nL'archivio di prima non è stato rimesso al suo posto: "
                                                          "la sua copia è in ")
                                           + prima;
            }
        } else {
            QFile::remove(prima);
        }
        // Closes the trial opening, which registered no station; riapri() below does the full
        // opening.
        m_db.chiudi();
    }
    altre.riapri();
    // Still false after a failed restore, even when the earlier database was put back and opens.
    return riapri(errore) && ok;
}
