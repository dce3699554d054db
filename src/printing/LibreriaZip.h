#pragma once

// libzip, loaded at the first archive written or read (zip attachments, mail archives).
#include <zip.h>

namespace Zip {

struct Funzioni
{
    decltype(&::zip_close) zip_close;
    decltype(&::zip_delete) zip_delete;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_file_add) zip_file_add;
    decltype(&::zip_file_set_encryption) zip_file_set_encryption;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fopen_index_encrypted) zip_fopen_index_encrypted;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_libzip_version) zip_libzip_version;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_open) zip_open;
    decltype(&::zip_set_archive_comment) zip_set_archive_comment;
    decltype(&::zip_source_file) zip_source_file;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_stat_init) zip_stat_init;
};

// The functions, or nullptr (told once in the log) when libzip cannot be loaded.
const Funzioni *funzioni();

} // namespace Zip
