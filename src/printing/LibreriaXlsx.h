#pragma once

// libxlsxwriter, loaded at the first Excel export.
#include <xlsxwriter.h>

namespace Xlsx {

struct Funzioni
{
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_font_name) format_set_font_name;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_italic) format_set_italic;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_underline) format_set_underline;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_new) workbook_new;
    decltype(&::worksheet_fit_to_pages) worksheet_fit_to_pages;
    decltype(&::worksheet_insert_image_buffer_opt) worksheet_insert_image_buffer_opt;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_set_h_pagebreaks) worksheet_set_h_pagebreaks;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
};

// The functions, or nullptr (told once in the log) when libxlsxwriter cannot be loaded.
const Funzioni *funzioni();

} // namespace Xlsx
