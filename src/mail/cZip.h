#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Writes a zip archive from a list of file specifications (names or wildcard patterns).
class cZip
{
public:
    QString ZipFile;
    // Relative specifications are taken from here; entry names with folders are relative to it.
    QString BasePath;
    bool Encrypt = false;
    bool AddComment = false;
    bool IncludeSystemAndHiddenFiles = false;
    bool StoreVolumeLabel = false;
    bool StoreDirectories = false;
    bool StoreFolderNames = false;
    bool RecurseSubDirs = false;
    bool UpdateOnlyIfNewer = false;
    bool FreshenFiles = false;
    bool ConvertCRLFToLF = false;
    bool ConvertLFToCRLF = false;
    bool AllowAppend = false;

    int MessageLevel() const { return m_livello; }
    void setMessageLevel(int v)
    {
        if (v >= 0 && v <= 2)
            m_livello = v;
    }

    void ClearFileSpecs() { m_specifiche.clear(); }
    void AddFileSpec(const QString &spec) { m_specifiche << spec; }
    int FileSpecCount() const { return static_cast<int>(m_specifiche.size()); }
    QString FileSpec(int indice) const { return m_specifiche.value(indice - 1); }

    void Zip();
    bool Success() const { return m_esito == 0; }
    // Removes the entries named by the specifications; Success is left as it was.
    void Delete();

    // Without a handler a password or comment request cancels the archive.
    std::function<void(const QString &voce, bool &annulla)> Cancel;
    std::function<void(QString &password, int lunghezzaMassima, bool conferma, bool &annulla)> PasswordRequest;
    std::function<void(QString &commento, bool &annulla)> CommentRequest;
    std::function<void(int conteggio, const QString &messaggio)> Progress;

private:
    struct Voce
    {
        QString percorso;
        QString nome;
    };
    QList<Voce> voci() const;
    int esegui(bool elimina);

    QStringList m_specifiche;
    int m_livello = 2;
    int m_esito = 0;
};
