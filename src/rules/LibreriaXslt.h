#pragma once

// libxslt, loaded at the first e-invoice preview (its documents go through core/LibreriaXml.h).
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QString>

namespace Xslt {

struct Funzioni
{
    decltype(&::xsltApplyStylesheetUser) xsltApplyStylesheetUser;
    decltype(&::xsltFreeSecurityPrefs) xsltFreeSecurityPrefs;
    decltype(&::xsltFreeStylesheet) xsltFreeStylesheet;
    decltype(&::xsltFreeTransformContext) xsltFreeTransformContext;
    decltype(&::xsltNewSecurityPrefs) xsltNewSecurityPrefs;
    decltype(&::xsltNewTransformContext) xsltNewTransformContext;
    decltype(&::xsltParseStylesheetDoc) xsltParseStylesheetDoc;
    decltype(&::xsltSaveResultToString) xsltSaveResultToString;
    decltype(&::xsltSecurityForbid) xsltSecurityForbid;
    decltype(&::xsltSetCtxtSecurityPrefs) xsltSetCtxtSecurityPrefs;
    decltype(&::xsltSetSecurityPrefs) xsltSetSecurityPrefs;
    decltype(&::xsltSetTransformErrorFunc) xsltSetTransformErrorFunc;
};

// The functions, or nullptr (told once in the log) when libxslt cannot be loaded.
const Funzioni *funzioni();

// "Libreria libxslt.so.1 non disponibile: ..." for the preview's failure message.
QString messaggioMancante();

} // namespace Xslt
