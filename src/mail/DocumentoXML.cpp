#include "mail/DocumentoXML.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace {

// Entities are never expanded and nothing outside the document is ever fetched.
constexpr int OpzioniXml = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

QString ultimoErrore()
{
    const xmlError *e = xmlGetLastError();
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
    altro.m_doc = nullptr;
}

DocumentoXML &DocumentoXML::operator=(DocumentoXML &&altro) noexcept
{
    if (this != &altro) {
        libera();
        m_doc = altro.m_doc;
        altro.m_doc = nullptr;
    }
    return *this;
}

void DocumentoXML::libera()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = nullptr;
}

bool DocumentoXML::caricaTesto(const QByteArray &xml, QString *motivo)
{
    libera();
    xmlResetLastError();
    m_doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, OpzioniXml);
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
    xmlDocDumpFormatMemoryEnc(m_doc, &testo, &lunghezza, "UTF-8", 0);
    QByteArray r(reinterpret_cast<const char *>(testo), lunghezza);
    xmlFree(testo);
    return r;
}

DocumentoXML CreaDocumentoXML()
{
    return DocumentoXML();
}
