/*
 * Fills a table of libxslt function pointers at run time through LibreriaDinamica, and words the
 * message for when the library cannot be loaded.
 */
#include "rules/LibreriaXslt.h"

#include "core/LibreriaDinamica.h"

namespace Xslt {

namespace {

const char *const NomeLibreria = "libxslt.so.1";

} // namespace

const Funzioni *funzioni()
{
    return LibreriaDinamica::tabella<Funzioni>(NomeLibreria, [](LibreriaDinamica &l, Funzioni &f) {
// The field name is also the symbol name looked up, so a field added to Funzioni needs its own
// line here.
#define PRENDI(n) l.prendi(f.n, #n)
        PRENDI(xsltApplyStylesheetUser);
        PRENDI(xsltFreeSecurityPrefs);
        PRENDI(xsltFreeStylesheet);
        PRENDI(xsltFreeTransformContext);
        PRENDI(xsltNewSecurityPrefs);
        PRENDI(xsltNewTransformContext);
        PRENDI(xsltParseStylesheetDoc);
        PRENDI(xsltSaveResultToString);
        PRENDI(xsltSecurityForbid);
        PRENDI(xsltSetCtxtSecurityPrefs);
        PRENDI(xsltSetSecurityPrefs);
        PRENDI(xsltSetTransformErrorFunc);
#undef PRENDI
    });
}

QString messaggioMancante()
{
    return LibreriaDinamica::messaggioMancante(NomeLibreria);
}

} // namespace Xslt
