#include "printing/CompressionePdf.h"

#include <zlib.h>

#include <atomic>

#if defined(__GLIBC__)
#    include <malloc.h>
#endif

namespace {

thread_local int t_livello = Z_DEFAULT_COMPRESSION;

// Nested and concurrent writers share one setting: the last to end puts the thresholds back.
std::atomic<int> g_scrittureInCorso{0};

} // namespace

CompressioneRapida::CompressioneRapida()
    : m_precedente(t_livello)
{
    t_livello = Z_BEST_SPEED;
}

CompressioneRapida::~CompressioneRapida()
{
    t_livello = m_precedente;
}

MemoriaScritturaPdf::MemoriaScritturaPdf()
{
#if defined(__GLIBC__)
    if (g_scrittureInCorso.fetch_add(1) == 0) {
        // The largest threshold the allocator takes on 64 bits, above the buffers.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
#endif
}

MemoriaScritturaPdf::~MemoriaScritturaPdf()
{
#if defined(__GLIBC__)
    if (g_scrittureInCorso.fetch_sub(1) == 1) {
        // Twice the mapping threshold, as the allocator's own moving thresholds keep it: the
        // next free gives the rest back.
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    }
#endif
}

// Qt's PDF writer asks zlib for its default level and offers no setting: this definition comes
// before zlib's own in the program's symbol lookup and is zlib's deflateInit_ with the level of
// the thread's scope. Elsewhere it does exactly what zlib's does.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = t_livello;
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, stream_size);
}
