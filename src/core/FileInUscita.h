#pragma once

#include <QByteArray>
#include <QString>

// A file a definitive run hands to an outside party (bank, accountant, partner, cash register):
// written whole under a temporary name beside its final one, readable by its owner only (and by
// the group where the installation's group shares the folder, as the company files), and put in
// place by consegna() only once the run's marks are committed. Dropped undelivered (a failure, a
// return on the way) it removes what it wrote: the outside party never sees a file whose marks
// did not commit, and marks never stay without their file.
class FileInUscita
{
public:
    explicit FileInUscita(const QString &percorso);
    ~FileInUscita();
    FileInUscita(const FileInUscita &) = delete;
    FileInUscita &operator=(const FileInUscita &) = delete;

    // The whole content, on disk under the temporary name (flushed and synced).
    [[nodiscard]] bool scrivi(const QByteArray &dati);
    // Renamed into place, replacing a file of that name; false leaves the temporary file where
    // it is (temporaneo()), for the user to find.
    [[nodiscard]] bool consegna();
    // The temporary file removed (what a failed run does on its way out).
    void scarta();

    const QString &percorso() const { return m_percorso; }
    const QString &temporaneo() const { return m_temporaneo; }
    bool consegnato() const { return m_consegnato; }
    // Why the last step failed, in words for the user.
    const QString &errore() const { return m_errore; }

    // Written and delivered at once: a file with no marks to wait for (a trial run); nothing of
    // it stays when either step fails.
    [[nodiscard]] static bool scriviSubito(const QString &percorso, const QByteArray &dati, QString *errore = nullptr);

private:
    QString m_percorso;
    QString m_temporaneo;
    QString m_errore;
    bool m_consegnato = false;
};
