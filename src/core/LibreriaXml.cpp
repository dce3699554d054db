/*
 * Looks up the libxml2 functions once, at the first request, and builds the failure text that goes
 * with a nullptr table.
 */
#include "core/LibreriaXml.h"

#include "core/LibreriaDinamica.h"

namespace Xml {

namespace {

const char *const NomeLibreria = "libxml2.so.2";

} // namespace

const Funzioni *funzioni()
{
    // A missing symbol does not stop the list: the rest are still looked up, each absence is
    // logged, and the result is nullptr.
    return LibreriaDinamica::tabella<Funzioni>(NomeLibreria, [](LibreriaDinamica &l, Funzioni &f) {
#define PRENDI(n) l.prendi(f.n, #n)
        PRENDI(xmlDocDumpFormatMemoryEnc);
        PRENDI(xmlDocGetRootElement);
        // dlsym gives the variable's address here, so libera() reads the current function at each
        // call.
        PRENDI(xmlFree);
        PRENDI(xmlFreeDoc);
        PRENDI(xmlGetExternalEntityLoader);
        PRENDI(xmlGetLastError);
        PRENDI(xmlGetNoNsProp);
        PRENDI(xmlNoNetExternalEntityLoader);
        PRENDI(xmlNodeGetContent);
        PRENDI(xmlReadFile);
        PRENDI(xmlReadIO);
        PRENDI(xmlReadMemory);
        PRENDI(xmlResetLastError);
        PRENDI(xmlSchemaFree);
        PRENDI(xmlSchemaFreeParserCtxt);
        PRENDI(xmlSchemaFreeValidCtxt);
        PRENDI(xmlSchemaNewParserCtxt);
        PRENDI(xmlSchemaNewValidCtxt);
        PRENDI(xmlSchemaParse);
        PRENDI(xmlSchemaSetParserStructuredErrors);
        PRENDI(xmlSchemaSetValidStructuredErrors);
        PRENDI(xmlSchemaValidateDoc);
        PRENDI(xmlSetExternalEntityLoader);
#undef PRENDI
    });
}

// Works from the name alone, without loading; a missing symbol gets the same text as a missing
// file.
QString messaggioMancante()
{
    return LibreriaDinamica::messaggioMancante(NomeLibreria);
}

} // namespace Xml
