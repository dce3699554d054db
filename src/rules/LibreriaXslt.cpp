#include "rules/LibreriaXslt.h"

#include "core/LibreriaDinamica.h"

namespace Xslt {

namespace {

const char *const NomeLibreria = "libxslt.so.1";

} // namespace

const Funzioni *funzioni()
{
    static const Funzioni *const caricate = []() -> const Funzioni * {
        static Funzioni f{};
        LibreriaDinamica l(NomeLibreria);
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
        return l.completa() ? &f : nullptr;
    }();
    return caricate;
}

QString messaggioMancante()
{
    return LibreriaDinamica::messaggioMancante(NomeLibreria);
}

} // namespace Xslt
