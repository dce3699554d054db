#pragma once

// qpdf's C interface, loaded at the first PDF compacted: the library brings a TLS library whose
// set-up would otherwise run at every start.
#include <qpdf/qpdf-c.h>

namespace Qpdf {

struct Funzioni
{
    decltype(&::qpdf_cleanup) qpdf_cleanup;
    decltype(&::qpdf_get_error) qpdf_get_error;
    decltype(&::qpdf_get_error_full_text) qpdf_get_error_full_text;
    decltype(&::qpdf_init) qpdf_init;
    decltype(&::qpdf_init_write) qpdf_init_write;
    decltype(&::qpdf_read) qpdf_read;
    decltype(&::qpdf_set_compress_streams) qpdf_set_compress_streams;
    decltype(&::qpdf_set_object_stream_mode) qpdf_set_object_stream_mode;
    decltype(&::qpdf_set_stream_data_mode) qpdf_set_stream_data_mode;
    decltype(&::qpdf_silence_errors) qpdf_silence_errors;
    decltype(&::qpdf_write) qpdf_write;
};

// The functions, or nullptr (told once in the log) when qpdf cannot be loaded.
const Funzioni *funzioni();

} // namespace Qpdf
