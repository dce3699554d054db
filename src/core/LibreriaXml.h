#pragma once

// libxml2, loaded at the first XML document read or written (e-invoices, their schema check and
// preview, the program's XML documents).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <QString>

namespace Xml {

struct Funzioni
{
    decltype(&::xmlDocDumpFormatMemoryEnc) xmlDocDumpFormatMemoryEnc;
    decltype(&::xmlDocGetRootElement) xmlDocGetRootElement;
    // libxml2's xmlFree is a variable holding the function: this is its address.
    xmlFreeFunc *xmlFree;
    decltype(&::xmlFreeDoc) xmlFreeDoc;
    decltype(&::xmlGetExternalEntityLoader) xmlGetExternalEntityLoader;
    decltype(&::xmlGetLastError) xmlGetLastError;
    decltype(&::xmlGetNoNsProp) xmlGetNoNsProp;
    decltype(&::xmlNoNetExternalEntityLoader) xmlNoNetExternalEntityLoader;
    decltype(&::xmlNodeGetContent) xmlNodeGetContent;
    decltype(&::xmlReadFile) xmlReadFile;
    decltype(&::xmlReadIO) xmlReadIO;
    decltype(&::xmlReadMemory) xmlReadMemory;
    decltype(&::xmlResetLastError) xmlResetLastError;
    decltype(&::xmlSchemaFree) xmlSchemaFree;
    decltype(&::xmlSchemaFreeParserCtxt) xmlSchemaFreeParserCtxt;
    decltype(&::xmlSchemaFreeValidCtxt) xmlSchemaFreeValidCtxt;
    decltype(&::xmlSchemaNewParserCtxt) xmlSchemaNewParserCtxt;
    decltype(&::xmlSchemaNewValidCtxt) xmlSchemaNewValidCtxt;
    decltype(&::xmlSchemaParse) xmlSchemaParse;
    decltype(&::xmlSchemaSetParserStructuredErrors) xmlSchemaSetParserStructuredErrors;
    decltype(&::xmlSchemaSetValidStructuredErrors) xmlSchemaSetValidStructuredErrors;
    decltype(&::xmlSchemaValidateDoc) xmlSchemaValidateDoc;
    decltype(&::xmlSetExternalEntityLoader) xmlSetExternalEntityLoader;

    // Frees what the library allocated (texts it returns).
    void libera(void *p) const { (*xmlFree)(p); }
};

// The functions, or nullptr (told once in the log) when libxml2 cannot be loaded.
const Funzioni *funzioni();

// "Libreria libxml2.so.2 non disponibile: ..." for the failure of a feature that needs it.
QString messaggioMancante();

} // namespace Xml
