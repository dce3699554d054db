/*
 * Adds entries to the open-addressed table, growing it first when needed, then probing linearly
 * for a free slot.
 */
#include "core/db/IndiceByte.h"

#include <algorithm>
#include <cstring>

int IndiceByte::aggiungi(QByteArrayView b, int valore)
{
    // At most half full, so probing always meets a free slot: 64 slots take 32 entries, the 33rd
    // doubles them.
    if ((m_usati + 1) * 2 > m_posti.size())
        ingrandisci();
    Posto p;
    p.hash = qHash(b);
    p.lunghezza = qint32(b.size());
    p.valore = valore;
    if (b.size() <= qsizetype(sizeof(p.breve))) {
        std::copy(b.begin(), b.end(), p.breve);
    } else {
        const qint64 inizio = m_lunghi.size();
        std::memcpy(p.breve, &inizio, sizeof(inizio));
        m_lunghi.append(b);
    }
    ++m_usati;
    return colloca(p);
}

int IndiceByte::colloca(const Posto &p)
{
    size_t i = p.hash & m_maschera;
    while (m_posti[i].lunghezza >= 0)
        i = (i + 1) & m_maschera;
    m_posti[i] = p;
    return int(i);
}

void IndiceByte::ingrandisci()
{
    std::vector<Posto> vecchi(std::max<size_t>(64, m_posti.size() * 2));
    vecchi.swap(m_posti);
    // Rehashing moves entries, so the remembered slot could name another one.
    m_ultimo = -1;
    m_maschera = m_posti.size() - 1;
    for (const Posto &p : vecchi)
        if (p.lunghezza >= 0)
            colloca(p);
}
