#include "core/FileInUscita.h"

#include "core/db/CopieDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

FileInUscita::FileInUscita(const QString &percorso)
    : m_percorso(QFileInfo(percorso).absoluteFilePath())
{}

FileInUscita::~FileInUscita()
{
    if (!m_consegnato)
        scarta();
}

bool FileInUscita::scrivi(const QByteArray &dati)
{
    scarta();
    m_errore.clear();
    const QFileInfo finale(m_percorso);
    // Beside the final name, so that putting it in place is a rename on the same file system;
    // a name no outside reader takes for a file to pick up.
    QTemporaryFile f(
        finale.absoluteDir().filePath(QStringLiteral(".") + finale.fileName() + QStringLiteral(".XXXXXX.tmp")));
    f.setAutoRemove(false);
    if (!f.open()) {
        m_errore = QStringLiteral("Impossibile scrivere il file %1: %2")
                       .arg(QDir::toNativeSeparators(m_percorso), f.errorString());
        return false;
    }
    m_temporaneo = f.fileName();
    const bool ok = f.setPermissions(CopieDatabase::permessiFileAzienda(m_percorso)) && f.write(dati) == dati.size()
                    && f.flush() && ::fsync(f.handle()) == 0;
    const QString perche = f.errorString();
    f.close();
    if (!ok) {
        m_errore = QStringLiteral("Impossibile scrivere il file %1: %2")
                       .arg(QDir::toNativeSeparators(m_percorso), perche);
        scarta();
        return false;
    }
    return true;
}

bool FileInUscita::consegna()
{
    if (m_temporaneo.isEmpty())
        return false;
    // rename() replaces a file of the final name in one step: a reader sees the old file or the
    // new one, never half of either.
    if (std::rename(QFile::encodeName(m_temporaneo).constData(), QFile::encodeName(m_percorso).constData()) != 0) {
        m_errore = QStringLiteral("Impossibile creare il file %1: %2. Il contenuto è rimasto nel file %3.")
                       .arg(QDir::toNativeSeparators(m_percorso),
                            QString::fromLocal8Bit(std::strerror(errno)),
                            QDir::toNativeSeparators(m_temporaneo));
        m_consegnato = true; // the temporary file is all that is left of what was issued: kept
        return false;
    }
    m_consegnato = true;
    m_temporaneo.clear();
    return true;
}

void FileInUscita::scarta()
{
    if (!m_temporaneo.isEmpty())
        QFile::remove(m_temporaneo);
    m_temporaneo.clear();
}

bool FileInUscita::scriviSubito(const QString &percorso, const QByteArray &dati, QString *errore)
{
    FileInUscita f(percorso);
    if (!f.scrivi(dati)) {
        if (errore)
            *errore = f.errore();
        return false;
    }
    const QString temporaneo = f.temporaneo();
    if (!f.consegna()) {
        // Nothing waits on this file: what did not go in place goes.
        QFile::remove(temporaneo);
        if (errore)
            *errore = QStringLiteral("Impossibile creare il file %1.").arg(QDir::toNativeSeparators(percorso));
        return false;
    }
    return true;
}
