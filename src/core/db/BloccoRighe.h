#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// Rows of a plain type in one block of memory taken in large pages: a ledger of a million rows
// read into ordinary pages takes a fault for every 4 KiB, several times the cost of the read.
template<class T>
class BloccoRighe
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    BloccoRighe() = default;
    BloccoRighe(const BloccoRighe &) = delete;
    BloccoRighe &operator=(const BloccoRighe &) = delete;
    ~BloccoRighe() { libera(); }

    // Room for n rows (the memory is taken as it is first written); false when the system
    // refuses it, the rows kept as they were.
    [[nodiscard]] bool riserva(size_t n)
    {
        if (n <= m_capacita)
            return true;
        constexpr size_t Grande = size_t(2) << 20;
        if (n > (std::numeric_limits<size_t>::max() - 2 * Grande) / sizeof(T))
            return false;
        const size_t byte = (n * sizeof(T) + Grande - 1) / Grande * Grande;
        // Over-allocated by one large page and trimmed, so the block starts on one.
        void *p = mmap(nullptr, byte + Grande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return false;
        const auto inizio = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t allineato = (inizio + Grande - 1) / Grande * Grande;
        if (allineato > inizio)
            munmap(p, allineato - inizio);
        if (allineato + byte < inizio + byte + Grande)
            munmap(reinterpret_cast<void *>(allineato + byte), inizio + Grande - allineato);
        madvise(reinterpret_cast<void *>(allineato), byte, MADV_HUGEPAGE);
        T *nuovi = reinterpret_cast<T *>(allineato);
        // The rows read so far move with the block: libera() forgets their count.
        const size_t righe = m_n;
        if (righe)
            std::memcpy(static_cast<void *>(nuovi), m_dati, righe * sizeof(T));
        libera();
        m_dati = nuovi;
        m_byte = byte;
        m_capacita = byte / sizeof(T);
        m_n = righe;
        return true;
    }

    void push_back(const T &x)
    {
        if (m_n == m_capacita && !riserva(std::max<size_t>(4096, m_capacita * 2)))
            throw std::bad_alloc(); // as a full std::vector would
        new (m_dati + m_n++) T(x);
    }
    // Rows written straight into the room reserved (see dati()).
    void ridimensiona(size_t n) { m_n = n; }
    T *dati() { return m_dati; }

    size_t size() const { return m_n; }
    const T &operator[](size_t i) const { return m_dati[i]; }
    T &operator[](size_t i) { return m_dati[i]; }
    const T *begin() const { return m_dati; }
    const T *end() const { return m_dati + m_n; }
    // Row i fetched into the cache ahead of its use (rows visited out of their order).
    void precarica(size_t i) const
    {
        if (i < m_n)
            __builtin_prefetch(m_dati + i);
    }

private:
    void libera()
    {
        if (m_dati)
            munmap(m_dati, m_byte);
        m_dati = nullptr;
        m_capacita = m_byte = m_n = 0;
    }

    T *m_dati = nullptr;
    size_t m_capacita = 0, m_byte = 0, m_n = 0;
};

// An object fetched into the cache ahead of its use.
inline void precarica(const void *p)
{
    __builtin_prefetch(p);
}
