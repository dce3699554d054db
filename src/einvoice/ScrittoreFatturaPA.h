#pragma once

#include "documents/Documento.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Writes the FatturaPA file of an invoice or credit note from the typed document. The caller
// gathers the parties and the VAT codes; the writer checks everything it can before writing,
// and writes nothing when a check blocks.

struct SoggettoFE
{
    QString idPaese = QStringLiteral("IT"); // ISO country code
    QString partitaIva;                     // without the country prefix
    QString codiceFiscale;
    QString denominazione; // firm name; empty for a natural person
    QString nome, cognome; // natural person
    QString regimeFiscale = QStringLiteral("RF01");
    QString indirizzo, cap, comune, provincia;
    QString nazione = QStringLiteral("IT");
    int tipoSoggetto = 0; // 0 not defined, 1 public body, 2 SDI code, 3 PEC, 4 exempt
    QString codiceDestinatario;
    QString pec;
};

struct CodiceIvaFE
{
    double aliquota = 0;
    QString natura;               // N1..N7.x, required at rate 0
    QString riferimentoNormativo; // written in the summary when not empty
};

struct DatiFatturaPA
{
    QString idPaeseTrasmittente = QStringLiteral("IT");
    QString idCodiceTrasmittente;
    QString progressivoInvio;             // already formatted
    SoggettoFE cedente;                   // the company
    SoggettoFE cessionario;               // the customer
    QMap<QString, CodiceIvaFE> codiciIva; // by the rows' VAT code
    bool notaCredito = false;             // TD04 instead of TD01
};

struct EsitoFatturaPA
{
    bool scritto = false;
    QStringList errori; // one line each: element and reason
    QString xml;        // the text built (empty when a check blocked)
};

// "IT" + transmitter code + "_" + progressive, ".xml".
QString NomeFileFatturaPA(const QString &idPaese, const QString &idCodice, const QString &progressivo);
// The progressive on at least five digits.
QString FormatProgressivoInvio(qint64 progressivo);

// Builds and checks the file; the checks that fail fill errori and leave xml empty.
EsitoFatturaPA CreaFatturaPA(const Documento &doc, const DatiFatturaPA &dati);
// Builds, checks and writes the file atomically (temporary name, then rename). When a schema
// file is given, the text is validated against it first (local imports only, no network).
EsitoFatturaPA ScriviFatturaPA(const Documento &doc,
                               const DatiFatturaPA &dati,
                               const QString &nomeFile,
                               const QString &fileSchema = {});
// Validates an XML text against a schema file; the reasons go to errori.
bool ValidaSchemaFatturaPA(const QByteArray &xml, const QString &fileSchema, QStringList &errori);
