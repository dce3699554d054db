#pragma once

#include <QByteArray>
#include <QString>

struct _xmlDoc;

// An XML document (libxml2) with the program's standard settings: read in one go, no
// validation while parsing, no external entities, DTDs or network access.
class DocumentoXML
{
public:
    DocumentoXML() = default;
    ~DocumentoXML();
    DocumentoXML(DocumentoXML &&altro) noexcept;
    DocumentoXML &operator=(DocumentoXML &&altro) noexcept;
    DocumentoXML(const DocumentoXML &) = delete;
    DocumentoXML &operator=(const DocumentoXML &) = delete;

    // False with the parser's reason when the text or file is not well-formed XML.
    [[nodiscard]] bool caricaTesto(const QByteArray &xml, QString *motivo = nullptr);
    [[nodiscard]] bool caricaFile(const QString &percorso, QString *motivo = nullptr);
    // The document as UTF-8 text; empty when nothing is loaded.
    QByteArray xml() const;
    bool vuoto() const { return m_doc == nullptr; }
    _xmlDoc *documento() const { return m_doc; }

private:
    void libera();
    _xmlDoc *m_doc = nullptr;
};

DocumentoXML CreaDocumentoXML();
