/*
 * Owns one parsed libxml2 tree and carries it from text or file to UTF-8 bytes. Both loads drop
 * the previous tree first, so a failed one leaves the object empty. The library is reached through
 * a function table that may be missing, which is tested before parsing.
 */
#include "mail/DocumentoXML.h"

#include "core/LibreriaXml.h"

#include <QFile>

namespace {

// Reached only past a document read, which needed the library.
const Xml::Funzioni &libxml()
{
    return *Xml::funzioni();
}

// Entities are never expanded and nothing outside the document is ever fetched.
constexpr int OpzioniXml = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

QString ultimoErrore()
{
    const xmlError *e = libxml().xmlGetLastError();
    return e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("documento non leggibile");
}

} // namespace

DocumentoXML::~DocumentoXML()
{
    libera();
}

DocumentoXML::DocumentoXML(DocumentoXML &&altro) noexcept
    : m_doc(altro.m_doc)
{
    // The source gives up the pointer, or both destructors would free the same tree.
    altro.m_doc = nullptr;
}

DocumentoXML &DocumentoXML::operator=(DocumentoXML &&altro) noexcept
{
    // Without this test, moving an object onto itself would free its own tree.
    if (this != &altro) {
        libera();
        m_doc = altro.m_doc;
        altro.m_doc = nullptr;
    }
    return *this;
}

void DocumentoXML::libera()
{
    // The test also keeps an empty object from touching the library table, which may be absent.
    if (m_doc)
        libxml().xmlFreeDoc(m_doc);
    m_doc = nullptr;
}

bool DocumentoXML::caricaTesto(const QByteArray &xml, QString *motivo)
{
    libera();
    if (!Xml::funzioni()) {
        if (motivo)
            *motivo = Xml::messaggioMancante();
        return false;
    }
    // Clears an earlier error, so that the reason reported belongs to this parse.
    libxml().xmlResetLastError();
    m_doc = libxml().xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, OpzioniXml);
    if (!m_doc && motivo)
        *motivo = ultimoErrore();
    return m_doc != nullptr;
}

bool DocumentoXML::caricaFile(const QString &percorso, QString *motivo)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        libera();
        if (motivo)
            *motivo = f.errorString();
        return false;
    }
    return caricaTesto(f.readAll(), motivo);
}

QByteArray DocumentoXML::xml() const
{
    if (!m_doc)
        return {};
    xmlChar *testo = nullptr;
    int lunghezza = 0;
    libxml().xmlDocDumpFormatMemoryEnc(m_doc, &testo, &lunghezza, "UTF-8", 0);
    // The bytes are copied before the library's buffer is released. Format 0 adds no indentation.
    QByteArray r(reinterpret_cast<const char *>(testo), lunghezza);
    libxml().libera(testo);
    return r;
}

DocumentoXML CreaDocumentoXML()
{
    return DocumentoXML();
}
