#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <cstring>
#include <vector>

// Byte strings to numbers in one flat table (open addressing): a bulk read looks a text up per
// column and row, and a node-based hash costs several cache misses each time. Short texts
// (item codes, deposits) are kept in the slot itself, longer ones in one block of bytes.
class IndiceByte
{
public:
    // The slot of the bytes, or -1.
    int trova(QByteArrayView b) const
    {
        if (m_posti.empty())
            return -1;
        const size_t h = qHash(b);
        for (size_t i = h & m_maschera;; i = (i + 1) & m_maschera) {
            const Posto &p = m_posti[i];
            if (p.lunghezza < 0)
                return -1;
            if (p.hash == h && chiave(int(i)) == b)
                return int(i);
        }
    }

    // Adds bytes not yet present; their slot (slots move as the table grows).
    int aggiungi(QByteArrayView b, int valore);

    QByteArrayView chiave(int posto) const
    {
        const Posto &p = m_posti[size_t(posto)];
        if (p.lunghezza <= qint32(sizeof(p.breve)))
            return QByteArrayView(p.breve, p.lunghezza);
        qint64 inizio = 0;
        std::memcpy(&inizio, p.breve, sizeof(inizio));
        return QByteArrayView(m_lunghi.constData() + inizio, p.lunghezza);
    }
    int valore(int posto) const { return m_posti[size_t(posto)].valore; }

    // The number of the bytes, made by nuovo(b) the first time they are met. The bytes of the
    // previous call are tried first: a column often repeats the previous row's text.
    template<class F>
    int valore(QByteArrayView b, const F &nuovo)
    {
        if (m_ultimo >= 0 && chiave(m_ultimo) == b)
            return valore(m_ultimo);
        m_ultimo = trova(b);
        if (m_ultimo < 0)
            m_ultimo = aggiungi(b, nuovo(b));
        return valore(m_ultimo);
    }

private:
    struct Posto
    {
        size_t hash = 0;
        qint32 lunghezza = -1; // -1: free
        int valore = 0;
        char breve[16] = {}; // the bytes, or where they start in m_lunghi
    };

    int colloca(const Posto &p);
    void ingrandisci();

    std::vector<Posto> m_posti; // size a power of two
    size_t m_maschera = 0;
    size_t m_usati = 0;
    QByteArray m_lunghi;
    int m_ultimo = -1; // the slot valore() found last
};
