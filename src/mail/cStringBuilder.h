#pragma once

#include <QString>

// Text collected in a buffer that grows by whole chunks. Sizes are in characters.
class cStringBuilder
{
public:
    int Length() const { return m_lunghezza; }
    int Capacity() const { return static_cast<int>(m_buffer.size()); }
    int ChunkSize() const { return m_blocco; }
    // A chunk of 0 or less would never grow the buffer: 1 is the least taken.
    void setChunkSize(int caratteri) { m_blocco = std::max(1, caratteri); }

    QString toString() const { return m_buffer.left(m_lunghezza); }
    void setTheString(const QString &testo);
    void Clear();
    void Append(const QString &testo);
    void AppendByVal(const QString &testo) { Append(testo); }
    void AppendNL(const QString &testo);
    // False (subscript out of range) when the index is beyond the content; nothing changes.
    [[nodiscard]] bool Insert(int indice, const QString &testo);
    [[nodiscard]] bool InsertByVal(int indice, const QString &testo) { return Insert(indice, testo); }
    [[nodiscard]] bool Remove(int indice, int quanti);
    // 1-based position of the text in the content, 0 when absent; start 1-based, 0 or less
    // from the beginning.
    int Find(const QString &testo, int inizio = 0, Qt::CaseSensitivity confronto = Qt::CaseSensitive) const;
    void HeapMinimize();

private:
    void cresci(int aggiunti);

    QString m_buffer;
    int m_lunghezza = 0;
    int m_blocco = 8192;
};
