/*
 * Keeps text in a buffer whose size is the capacity, while m_lunghezza marks where the content
 * ends; what lies beyond is filler or leftovers. Methods that add text first call cresci for room,
 * then overwrite in place and move the end mark.
 */
#include "mail/cStringBuilder.h"

void cStringBuilder::cresci(int aggiunti)
{
    // With chunks of 8192 and 8190 characters held, adding 10 needs 8200, so the buffer goes from
    // 8192 to 16384.
    qsizetype capacita = m_buffer.size();
    while (capacita < m_lunghezza + aggiunti)
        capacita += m_blocco;
    if (capacita != m_buffer.size())
        m_buffer.resize(capacita, QLatin1Char(' '));
}

void cStringBuilder::setTheString(const QString &testo)
{
    Clear();
    if (testo.isEmpty())
        return;
    cresci(static_cast<int>(testo.size()));
    m_buffer.replace(0, testo.size(), testo);
    m_lunghezza = static_cast<int>(testo.size());
}

void cStringBuilder::Clear()
{
    m_buffer.clear();
    m_lunghezza = 0;
}

void cStringBuilder::Append(const QString &testo)
{
    cresci(static_cast<int>(testo.size()));
    m_buffer.replace(m_lunghezza, testo.size(), testo);
    m_lunghezza += static_cast<int>(testo.size());
}

void cStringBuilder::AppendNL(const QString &testo)
{
    Append(testo);
    Append(QStringLiteral("\r\n"));
}

bool cStringBuilder::Insert(int indice, const QString &testo)
{
    if (indice < 0 || indice > m_lunghezza)
        return false;
    const int n = static_cast<int>(testo.size());
    cresci(n);
    // The tail is copied out before anything moves, because its old and new places overlap.
    // Insert(1, "XY") on "abcd" writes "bcd" at 3, then "XY" at 1, giving "aXYbcd".
    const QString coda = m_buffer.mid(indice, m_lunghezza - indice);
    m_buffer.replace(indice + n, coda.size(), coda);
    m_buffer.replace(indice, n, testo);
    m_lunghezza += n;
    return true;
}

bool cStringBuilder::Remove(int indice, int quanti)
{
    if (indice < 0 || quanti < 0 || indice > m_lunghezza || indice + quanti > m_lunghezza)
        return false;
    const QString coda = m_buffer.mid(indice + quanti, m_lunghezza - indice - quanti);
    // The characters past the new end stay in the buffer; the lower length hides them.
    m_buffer.replace(indice, coda.size(), coda);
    m_lunghezza -= quanti;
    return true;
}

int cStringBuilder::Find(const QString &testo, int inizio, Qt::CaseSensitivity confronto) const
{
    const qsizetype da = inizio >= 1 ? inizio - 1 : 0;
    const qsizetype p = m_buffer.indexOf(testo, da, confronto);
    // A match that runs past the content has hit filler or leftovers and counts as absent.
    if (p < 0 || p + testo.size() > m_lunghezza)
        return 0;
    return static_cast<int>(p + 1);
}

void cStringBuilder::HeapMinimize()
{
    qsizetype capacita = m_buffer.size();
    if (capacita - m_lunghezza <= m_blocco)
        return;
    // At most one chunk stays free: with 100 characters in 24576, the capacity drops to 16384,
    // then to 8192, and stops.
    while (capacita - m_lunghezza > m_blocco)
        capacita -= m_blocco;
    m_buffer.truncate(capacita);
}
