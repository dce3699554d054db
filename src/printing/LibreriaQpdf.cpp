/*
 * Fills one table with the qpdf C functions the program calls, each looked up by name in
 * libqpdf.so.29 through LibreriaDinamica.
 */
#include "printing/LibreriaQpdf.h"

#include "core/LibreriaDinamica.h"

namespace Qpdf {

const Funzioni *funzioni()
{
    return LibreriaDinamica::tabella<Funzioni>("libqpdf.so.29", [](LibreriaDinamica &l, Funzioni &f) {
// Member and symbol share one name, so a function added to Funzioni needs its line here.
#define PRENDI(n) l.prendi(f.n, #n)
        PRENDI(qpdf_cleanup);
        PRENDI(qpdf_get_error);
        PRENDI(qpdf_get_error_full_text);
        PRENDI(qpdf_init);
        PRENDI(qpdf_init_write);
        PRENDI(qpdf_read);
        PRENDI(qpdf_set_compress_streams);
        PRENDI(qpdf_set_object_stream_mode);
        PRENDI(qpdf_set_stream_data_mode);
        PRENDI(qpdf_silence_errors);
        PRENDI(qpdf_write);
#undef PRENDI
    });
}

} // namespace Qpdf
