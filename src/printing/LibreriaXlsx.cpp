/*
 * Fills one table with the libxlsxwriter functions used for spreadsheets, each looked up by name
 * in libxlsxwriter.so.4 through LibreriaDinamica.
 */
#include "printing/LibreriaXlsx.h"

#include "core/LibreriaDinamica.h"

namespace Xlsx {

const Funzioni *funzioni()
{
    return LibreriaDinamica::tabella<Funzioni>("libxlsxwriter.so.4", [](LibreriaDinamica &l, Funzioni &f) {
// The #n text is the symbol looked up and f.n the member that receives it, so a member of Funzioni
// without a line here is not looked up.
#define PRENDI(n) l.prendi(f.n, #n)
        PRENDI(format_set_bold);
        PRENDI(format_set_font_name);
        PRENDI(format_set_font_size);
        PRENDI(format_set_italic);
        PRENDI(format_set_num_format);
        PRENDI(format_set_underline);
        PRENDI(workbook_add_format);
        PRENDI(workbook_add_worksheet);
        PRENDI(workbook_close);
        PRENDI(workbook_new);
        PRENDI(worksheet_fit_to_pages);
        PRENDI(worksheet_insert_image_buffer_opt);
        PRENDI(worksheet_set_column);
        PRENDI(worksheet_set_h_pagebreaks);
        PRENDI(worksheet_write_number);
        PRENDI(worksheet_write_string);
#undef PRENDI
    });
}

} // namespace Xlsx
