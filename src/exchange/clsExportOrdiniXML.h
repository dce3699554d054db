#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class DocumentoVendita;
struct DatiOrdinePreconcordato;

// The pre-agreed order of a customer order or commitment as a UBL 2.1 OrderResponse file
// (the public administrations' order agreement), from the typed document and what the extra
// order data window gathered. The file is checked against the schema the company names before
// it is kept; its problems go to the order error log, numbered on from `errori`.
class clsExportOrdiniXML
{
public:
    // True when the file was written (under a temporary name, then renamed); a file the schema
    // refuses, or one that cannot be written, leaves nothing and gives false.
    static bool MakeOrdinePreconcordato(DatabaseAzienda &db,
                                        DocumentoVendita &doc,
                                        const DatiOrdinePreconcordato &dati,
                                        const QString &nomeFile,
                                        int &errori);

    // The tree alone; the problems met (attachments, currency, counterpart) in `problemi`.
    static QByteArray CreaXml(DatabaseAzienda &db,
                              const DocumentoVendita &doc,
                              const DatiOrdinePreconcordato &dati,
                              QStringList &problemi);

    // The unit code of a row's unit, the tax category of a VAT nature, the MIME type of an
    // attachment's extension.
    static QString CodiceUnita(const QString &unita);
    static QString CategoriaIva(const QString &natura);
    static QString TipoMime(const QString &estensione);
    // A number with a point and `decimali` decimals, half away from zero.
    static QString FormattaNumeroXML(double valore, int decimali);

    // Installs the writer behind the extra order data window.
    static void Registra();
};
