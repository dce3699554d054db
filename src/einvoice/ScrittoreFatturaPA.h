#pragma once

#include "documents/Documento.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

// Writes the FatturaPA file of an invoice or credit note from the typed document. The caller
// gathers the parties, the VAT codes and what the database holds around the document; the
// writer checks everything it can before writing, and writes nothing when a check blocks.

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
    int area = 0;         // 0 Italy, 1 European Union, 2 elsewhere
    int tipoSoggetto = 0; // 0 not defined, 1 public body, 2 SDI code, 3 PEC, 4 exempt
    QString codiceDestinatario;
    QString pec;
    // The company only.
    QString telefono, fax, email;
    bool iscrizioneRea = false;
    QString ufficioRea, numeroRea;
    double capitaleSociale = 0;
    bool socioUnico = false;
    bool inLiquidazione = false;
};

struct CodiceIvaFE
{
    double aliquota = 0;
    QString natura;               // N1..N7.x, required at rate 0
    QString riferimentoNormativo; // written in the summary when not empty
    bool splitPayment = false;
};

struct RitenutaFE
{
    QString tipo; // RT01..RT06
    Valuta importo;
    double aliquota = 0;
    QString causale;
};

struct RataFE
{
    QString tipo; // the payment type of the instalment ("RB", "BO", ...)
    QDate scadenza;
    Valuta importo;
    QString istituto, iban, abi, cab, bic;
};

struct RiferimentoPAFE
{
    int tipo = 0; // 0 order, 1 contract, 2 agreement, 3 receipt
    QString numero;
    QDate data;
    QString numItem, commessa, cup, cig;
};

struct AllegatoFE
{
    QString nome; // the file name, without folders
    QByteArray dati;
};

struct TrasportoFE
{
    bool conVettore = false;
    SoggettoFE vettore;
    int modo = 0; // 0 seller, 1 buyer, 2 carrier
};

// A customer's delivery point, read through the DDT a descriptive row names.
struct DestinazioneFE
{
    QString descrizione, indirizzo, cap, comune, provincia, codiceEdi;
};

// The customer's declaration of intent, for the lines of nature N3.5.
struct DichiarazioneIntentoFE
{
    QString numero, protocollo;
    QDate data;
};

struct DatiFatturaPA
{
    QString idPaeseTrasmittente = QStringLiteral("IT");
    QString idCodiceTrasmittente;
    QString telefonoTrasmittente, emailTrasmittente;
    QString progressivoInvio;             // already formatted
    SoggettoFE cedente;                   // the company
    SoggettoFE cessionario;               // the customer (the seller of a self-billing)
    QMap<QString, CodiceIvaFE> codiciIva; // by the rows' VAT code and by the three-digit code
    bool notaCredito = false;             // TD04 instead of TD01 when tipoDocumento is empty
    QString tipoDocumento;                // TD01..TD29

    // The document engine's VAT table and total: the summary follows them, and lines are added
    // for expenses, stamp duty and the differences the document discounts make. Without a table
    // the summary is made from the lines alone.
    TabellaIva tabella{};
    Valuta totaleDocumento;
    QString codiceIvaArt15; // the out-of-scope code that carries the stamp duty
    Valuta bolli;           // stamp duty charged on the document
    Valuta bolloVirtuale;   // stamp duty on exempt amounts
    bool esigibilitaDifferita = false;

    QList<RitenutaFE> ritenute;
    double percentualeCassa = 0; // pension fund, a line of its own
    Valuta importoCassa;
    QStringList causali; // free texts, split in pieces of 200
    QList<RiferimentoPAFE> riferimentiPA;
    bool pagamento = true; // false: no payment data
    int numeroRate = 1;
    QList<RataFE> rate;
    QList<AllegatoFE> allegati;
    bool accompagnatoria = false;
    TrasportoFE trasporto;
    QString tipoMerceRSM; // San Marino companies: the goods type

    // What the e-invoice parameters add to the lines.
    bool lineeDdt = false;            // line numbers of the goods under each DDT of the rows
    bool arricchimento = false;       // ledger accounts, e-invoice units and the technical line
    QString contoBolli, contoAbbuoni; // the accounts of the stamp-duty and of the discount lines
    QMap<QString, QString> unitaFE;   // the rows' units as the e-invoice writes them
    bool puntoFilconad = false, puntoAutogrill = false, puntoCoop = false;
    QMap<QString, DestinazioneFE> destinazioni; // by ChiaveDdtFE of the DDT the rows name
    bool lotti = false;
    QMap<QString, QDate> scadenzeLotti; // by item + "\n" + lot
    DichiarazioneIntentoFE intento;
    bool codiceSA = false; // every item code also as CodiceTipo "SA"
    // By the trimmed item code: the item's own CodiceArticolo pairs (type, value), in order.
    QMap<QString, QList<std::pair<QString, QString>>> codiciArticolo;
    // By the trimmed item code: the extended description the line's description ends with.
    QMap<QString, QString> descrizioniEstese;
    bool conTerzo = false; // the third intermediary that issues the file
    SoggettoFE terzo;
    QString emittente; // "0" none, "1" the buyer (CC), "2" a third party (TZ)
};

struct EsitoFatturaPA
{
    bool scritto = false;
    QStringList errori; // one line each: element and reason; warnings end with "(avviso)"
    QString xml;        // the text built (empty when a check blocked)
};

// "IT" + transmitter code + "_" + progressive, ".xml".
QString NomeFileFatturaPA(const QString &idPaese, const QString &idCodice, const QString &progressivo);
// San Marino: "SM" + the operator code without "SM" + "_" + progressive, ".xml"; `avviso`
// gets the message when the code is not 5 characters long.
QString NomeFileFatturaRSM(const QString &idPaese,
                           const QString &codiceOESM,
                           const QString &progressivo,
                           QString &avviso);
// The progressive as the file carries it: five digits up to 99999, then five capitals and
// digits beginning with a letter (A0000, A0001 ... ZZZZZ), never equal to a decimal one.
QString FormatProgressivoInvio(qint64 progressivo);
// The position of a code in that order (0 for a text that is no code).
qint64 ValoreProgressivoInvio(const QString &codice);
// TD16..TD29 written by the buyer: the counterpart sells.
bool HasTipoDocumentoCedenteForn(const QString &td);
// TD code of an internal invoice type (1-20), empty for any other.
QString GetTipoDocumentoByTipoFattura(int tipo);

// A descriptive row naming a DDT ("Da D.d.T. n. 45/A del 28/02/2026"): false when the joined
// texts do not begin so; the number's digits, the series and the date otherwise (all empty for
// a reference of digits alone).
bool RiferimentoDdtRiga(const QString &descrizione, const QString &descrizione2, QString &numero, QString &serie);
QString ChiaveDdtFE(const QString &numero, const QString &serie);
// The document type decides who issues the file ("0", "1"); the setting for the others.
QString IndicatoreEmittente(const QString &td, const QString &impostazione);
// The third intermediary is never written for the buyer's own documents.
bool AmmetteTerzoIntermediario(const QString &td);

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
// True when some line of errori blocks (is not a warning).
bool ErroriBloccanti(const QStringList &errori);
