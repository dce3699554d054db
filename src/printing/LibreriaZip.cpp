/*
 * Fills one table with the libzip functions used on archives, each looked up by name in
 * libzip.so.4 through LibreriaDinamica.
 */
#include "printing/LibreriaZip.h"

#include "core/LibreriaDinamica.h"

namespace Zip {

const Funzioni *funzioni()
{
    return LibreriaDinamica::tabella<Funzioni>("libzip.so.4", [](LibreriaDinamica &l, Funzioni &f) {
// One name serves as both member and exported symbol: PRENDI(zip_open) becomes
// l.prendi(f.zip_open, "zip_open"). Keep this list in step with the members of Funzioni.
#define PRENDI(n) l.prendi(f.n, #n)
        PRENDI(zip_close);
        PRENDI(zip_delete);
        PRENDI(zip_discard);
        PRENDI(zip_fclose);
        PRENDI(zip_file_add);
        PRENDI(zip_file_set_encryption);
        PRENDI(zip_fopen_index);
        PRENDI(zip_fopen_index_encrypted);
        PRENDI(zip_fread);
        PRENDI(zip_get_name);
        PRENDI(zip_get_num_entries);
        PRENDI(zip_libzip_version);
        PRENDI(zip_name_locate);
        PRENDI(zip_open);
        PRENDI(zip_set_archive_comment);
        PRENDI(zip_source_file);
        PRENDI(zip_source_free);
        PRENDI(zip_stat_index);
        PRENDI(zip_stat_init);
#undef PRENDI
    });
}

} // namespace Zip
