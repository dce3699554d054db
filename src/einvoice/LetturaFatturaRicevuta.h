#pragma once

#include "core/Valuta.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Reading of a received e-invoice: a plain XML file or a signed envelope (binary, Base64 or PEM,
// nested envelopes too) becomes one typed value. Every reader of received files (the folder
// browser, the import, the preview) goes through LeggiFatturaRicevuta: a file with a DOCTYPE is
// refused before anything of it is read, no entity is expanded and nothing is fetched; the
// received file itself is never rewritten.

enum class TipoFatturaRicevuta { Nessuna, Ordinaria, Semplificata };

// A party of the header. Ordinary invoices: the elements under DatiAnagrafici, Sede and Contatti;
// simplified: those of CedentePrestatore, and for the customer IdentificativiFiscali and
// AltriDatiIdentificativi.
struct SoggettoFatturaRicevuta
{
    QString idPaese;
    QString idCodice;
    QString codiceFiscale;
    QString denominazione;
    QString cognome;
    QString nome;
    QString indirizzo;
    QString numeroCivico;
    QString cap;
    QString comune;
    QString provincia;
    QString nazione;
    QString email;

    // The name the folder browser lists: the company name, or surname, a blank and first name.
    QString nomeElenco() const;
};

// CodiceArticolo of a line: CodiceTipo and CodiceValore as the file gives them.
struct CodiceArticoloRicevuto
{
    QString tipo;
    QString valore;
};

// Numbers of the file are read with the decimal point whatever the locale; an absent or
// malformed number reads as 0.
struct LineaFatturaRicevuta
{
    int numeroLinea = 0;
    QList<CodiceArticoloRicevuto> codici; // in document order
    QString descrizione;
    double quantita = 0;
    QString unitaMisura;
    double prezzoUnitario = 0;
    Valuta prezzoTotale;
    double aliquotaIva = 0;
    QString natura;
};

// One DatiRiepilogo of an ordinary body.
struct RiepilogoIvaRicevuto
{
    double aliquotaIva = 0;
    QString natura;
    Valuta imponibileImporto;
    Valuta imposta;
    QString esigibilitaIva;
    QString riferimentoNormativo;
};

// One DatiBeniServizi block of a simplified body.
struct BloccoSemplificataRicevuto
{
    QString descrizione;
    Valuta importo;
    double aliquota = 0; // DatiIVA/Aliquota
    Valuta imposta;      // DatiIVA/Imposta
    QString natura;
};

// One DettaglioPagamento; its bank elements are the supplier's bank data.
struct DettaglioPagamentoRicevuto
{
    QString beneficiario;
    QString modalitaPagamento;
    QString dataScadenzaPagamento; // as the file gives it (YYYY-MM-DD)
    Valuta importoPagamento;
    QString istitutoFinanziario;
    QString iban;
    QString abi;
    QString cab;
    QString bic;
};

struct DatiPagamentoRicevuti
{
    QString condizioniPagamento;
    QList<DettaglioPagamentoRicevuto> dettagli;
};

// One Allegati element; the content is already decoded from Base64.
struct AllegatoRicevuto
{
    QString nome; // NomeAttachment as the file gives it
    QString algoritmoCompressione;
    QString formato;
    QString descrizione;
    QByteArray contenuto;

    // The name to save under: the name completed with the format and the compression
    // extension, reduced to a plain file name (no folders, no "..", never empty).
    QString nomeFile() const;
};

// One FatturaElettronicaBody. Ordinary bodies fill linee, riepilogo and pagamenti; simplified
// bodies fill blocchi.
struct CorpoFatturaRicevuta
{
    QString tipoDocumento;
    QString divisa;
    QString data; // as the file gives it (YYYY-MM-DD)
    QString numero;
    Valuta importoTotaleDocumento; // 0 when absent (always, for simplified invoices)
    QList<LineaFatturaRicevuta> linee;
    QList<RiepilogoIvaRicevuto> riepilogo;
    QList<BloccoSemplificataRicevuto> blocchi;
    QList<DatiPagamentoRicevuti> pagamenti;
    QList<AllegatoRicevuto> allegati;

    // The first DettaglioPagamento of the body, the source of the supplier's bank data; null
    // when the body has none.
    const DettaglioPagamentoRicevuto *primoDettaglioPagamento() const;
};

struct FatturaRicevuta
{
    TipoFatturaRicevuta tipo = TipoFatturaRicevuta::Nessuna;
    QString versione;     // the root's "versione" attribute (FPA12, FPR12, FSM10)
    QString fileRicevuto; // the path given to the loader
    QString fileXml;      // the XML read: the received file, or its copy in the Temp folder
    bool firmata = false; // the received file was a signed envelope
    SoggettoFatturaRicevuta cedente;
    SoggettoFatturaRicevuta cessionario;
    QList<CorpoFatturaRicevuta> corpi; // at least one when tipo is not Nessuna
};

enum class ErroreLetturaFattura {
    Nessuno,
    FileNonApribile,   // missing or unreadable
    EstrazioneFallita, // a signed envelope that gave no content
    NonXml,            // the content is not XML
    Doctype,           // refused: the XML declares a DOCTYPE
    XmlNonValido,      // not well-formed
    NonFattura,        // well-formed, but neither an ordinary nor a simplified invoice
};

struct EsitoLetturaFattura
{
    ErroreLetturaFattura errore = ErroreLetturaFattura::Nessuno;
    QString messaggio;    // the text to show, empty when read
    QStringList registro; // notes for the log (envelope unwrapped, signer not verified, ...)

    bool ok() const { return errore == ErroreLetturaFattura::Nessuno; }
};

struct OpzioniLetturaFattura
{
    // The folder for the extracted or transcoded copy; empty: the Temp folder of the program
    // folder.
    QString cartellaTemp;
    // The outside exchange client, tried only when the envelope cannot be opened in process;
    // empty: none. Run with an argument list, never through a shell.
    QString comandoClienteScambio;
    // Whether to decode the attachments (the folder browser does not need them).
    bool allegati = true;
};

// Prepares (unwraps a signed envelope, transcodes UTF-16) and reads a received file. On failure
// the value holds what was read until then and the outcome says why, with its message.
[[nodiscard]] EsitoLetturaFattura LeggiFatturaRicevuta(const QString &percorso,
                                                       FatturaRicevuta &fattura,
                                                       const OpzioniLetturaFattura &opzioni = {});

// The exchange client's program from the settings ("Comando Norvatel"), empty when it is not
// set or the file does not exist.
QString ComandoClienteScambio(DatabaseAzienda &db);

// The decimal-point numbers and the dates of the file: "22.00" gives 22, "" and malformed 0;
// "2019-01-31" gives "31/01/2019", other texts stay as they are.
double NumeroFatturaRicevuta(const QString &testo);
QString DataFatturaRicevuta(const QString &testo);

// The attachment folder of an invoice: the root, "/" and the XML file's name with every "." and
// blank turned into "_".
QString GetPathAttachmentTmp(const QString &cartellaRadice, const QString &fileXml);
// Saves the attachments of every body into the invoice's attachment folder (created when
// missing), each under AllegatoRicevuto::nomeFile, replacing a file of that name; attachments of
// one name (or none) get " (2)", " (3)" ... before the extension, and a name too long for the
// file system is shortened. Nothing is written outside that folder. False when a file could not
// be written (the others are saved); nonSalvati then gets one message per file.
[[nodiscard]] bool SalvaAllegatiFatturaRicevuta(const FatturaRicevuta &fattura,
                                                const QString &cartellaRadice,
                                                QStringList &percorsiSalvati,
                                                QStringList *nonSalvati = nullptr);
