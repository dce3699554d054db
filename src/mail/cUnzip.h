#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Lists the entries of a zip archive and extracts all or the selected ones into a folder.
// Indexes are 1-based. An entry never lands outside the destination folder; entries are
// streamed to their files.
class cUnzip
{
public:
    bool ExtractOnlyNewer = false;
    bool SpaceToUnderScore = false;
    bool PromptToOverwrite = false;
    int MessageLevel = 0;
    bool TestZip = false;
    bool UseFolderNames = false;
    bool OverwriteExisting = false;
    bool ConvertCRToCRLF = false;
    bool CaseSensitiveFileNames = false;
    QString UnzipFolder;
    // The most the whole archive may give once extracted (or tested): past it the extraction
    // stops, the entry being written is dropped, and Unzip answers false.
    qint64 LimiteTotale = qint64(4) << 30;

    QString ZipFile() const { return m_archivio; }
    void setZipFile(const QString &v)
    {
        m_archivio = v;
        m_voci.clear();
    }

    int FileCount() const { return static_cast<int>(m_voci.size()); }
    QString fileName(int i) const { return voce(i).nome; }
    QString FileDirectory(int i) const { return voce(i).cartella; }
    qint64 FileSize(int i) const { return voce(i).dimensione; }
    qint64 FilePackedSize(int i) const { return voce(i).dimensione * FileCompressionRatio(i) / 100; }
    int FileCompressionRatio(int i) const;
    QDateTime FileDate(int i) const { return voce(i).data; }
    quint32 FileCRC(int i) const { return voce(i).crc; }
    QString FileCompressionMethod(int i) const { return voce(i).metodo; }
    bool FileEncrypted(int i) const { return voce(i).cifrata; }
    bool FileSelected(int i) const { return voce(i).selezionata; }
    void setFileSelected(int i, bool v)
    {
        if (i >= 1 && i <= m_voci.size())
            m_voci[i - 1].selezionata = v;
    }

    // Appends the archive's entries to the list (setting ZipFile empties it).
    void Directory();
    [[nodiscard]] bool Unzip();
    void GetVersion(int &principale, int &secondaria, int &revisione, QString &extra) const;

    std::function<void(const QString &voce, bool &annulla)> Cancel;
    // The response starts at 100 (keep the existing file); any other value replaces it.
    std::function<void(const QString &file, int &risposta)> OverwritePrompt;
    std::function<void(QString &password, bool &annulla)> PasswordRequest;
    std::function<void(int conteggio, const QString &messaggio)> Progress;

private:
    struct Voce
    {
        QString nome;
        QString cartella;
        qint64 dimensione = 0;
        qint64 compressa = 0;
        QDateTime data;
        quint32 crc = 0;
        QString metodo;
        bool cifrata = false;
        bool selezionata = true;
    };
    const Voce &voce(int i) const;

    QString m_archivio;
    QList<Voce> m_voci;
};
