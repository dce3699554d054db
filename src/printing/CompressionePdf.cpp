#include "printing/CompressionePdf.h"

#include <zlib.h>

namespace {

thread_local int t_livello = Z_DEFAULT_COMPRESSION;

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

// Qt's PDF writer asks zlib for its default level and offers no setting: this definition comes
// before zlib's own in the program's symbol lookup and is zlib's deflateInit_ with the level of
// the thread's scope. Elsewhere it does exactly what zlib's does.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = t_livello;
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, stream_size);
}
