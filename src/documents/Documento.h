#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <array>

// A document as values: the header of its type's header table and its rows, typed. Texts are
// held as the window shows them; dates invalid for Null; amounts in the currency type.

// One slot of the VAT summary: values 1-7 of the document's VAT table.
struct SlotIvaDocumento
{
    double codice = 0;      // 1: the code as a number (22 for "022", 822 for a gift code)
    double spese = 0;       // 2: expenses share
    double imponibile = 0;  // 3: goods taxable
    double aliquota = 0;    // 4: rate, percent
    double iva = 0;         // 5: VAT, unrounded
    double imponibile2 = 0; // 6: after the customer discounts
    double imponibile3 = 0; // 7: after the payment discount too
    bool libero() const { return codice == 0; }
};
using TabellaIva = std::array<SlotIvaDocumento, 5>;

struct RitenutaDocumento
{
    Valuta imponibile;
    Valuta importo;
    QString tipo;
    QString causale;

    bool operator==(const RitenutaDocumento &) const = default;
};

struct TestataDocumento
{
    QString tipoDocumento; // the DocVe word stored in "Tipo documento"
    qint64 numero = 0;
    QString serie;
    QDate data;
    QString causale;
    QString descrizioneCausale;
    QString causaleContabile;
    qint64 numeroDDT = 0;
    QString serieDDT;
    QDate dataDDT; // fulfilment date expected on quotes, commitments and orders
    QString deposito;
    QString tipoCliFor; // "C" or "F"
    QString controparte;
    QString ragioneSociale;
    QString ragioneSociale2;
    QString indirizzo, cap, localita, provincia;
    QString codiceDestinazione, indirizzoDestinazione, capDestinazione, localitaDestinazione, provinciaDestinazione;
    QString numeroDocControparte;
    QDate dataDocControparte;
    QString codiceRecapito, indirizzoRecapito, capRecapito, localitaRecapito, provinciaRecapito;
    QString partitaIva, codiceFiscale;
    QString codiceIvaCliente;
    bool personaFisica = false;
    QString codicePagamento, descrizionePagamento;
    QDate dataDiversaInizio;
    QString codiceBanca, descrizioneBanca, codiceAgenzia, descrizioneAgenzia;
    QString codiceZona, codiceSottozona, descrizioneZona, descrizioneSottozona;
    QString agente, ragioneAgente, subagente, ragioneSubagente;
    QString scaglioneProvvigioni = QStringLiteral("0"), scaglioneSubagente = QStringLiteral("0");
    QString commesso, ragioneCommesso;
    QString listino, descrizioneListino;
    QString valuta, descrizioneValuta;
    double lingua = 0;
    double cambio = 1;
    double scontoPagamento = 0, scontoCliente = 0, scontoCliente2 = 0;
    bool addebitoBolli = false, addebitoSpese = false, scorporoIva = false;
    Valuta speseTrasporto, speseIncasso, speseAccessorie, speseVarie, bolli;
    QString scadenze;
    Valuta omaggi, acconto, acconto2, abbuono;
    std::array<RitenutaDocumento, 2> ritenute;
    QString annotazioni, riferimenti, noteAggiuntive;
    // Transport data.
    QString codAspettoBeni, desAspettoBeni, codCausaleTrasporto, desCausaleTrasporto, codPorto, desPorto, codMezzo,
        desMezzo;
    double mezzoTrasporto = 0;
    QString codVettore, ragVettore;
    double numeroColli = 0, pesoLordo = 0, pesoNetto = 0, volume = 0;
    QDate dataPartenza;
    QTime oraPartenza;     // invalid: Null
    int emessaFattura = 0; // 0 "Da fatturare", 1 "Fatturato", 2 "Da non fatturare"
    // The marks a batch owns as the window loaded them (column -> value): the save rewrites one
    // only when it differs here, so a DDT invoiced meanwhile stays invoiced.
    QVariantMap marcheLette;
    bool fatturaRiepilogativa = false;
    // Offer texts (commitments and quotes).
    QString offOggetto, offAttenzione, offConsegna, offNoteApertura, offNoteChiusura;
    // E-invoice values.
    std::array<QString, 3> paCodiceContratto;
    std::array<QString, 5> paSal;
    QString paCausale;
    qint32 paProgInvio = 0;
    int tipoFattura = 0;
    QDate dataCompetenzaIva;
    qint32 numeroMovimento = 0;
    qint32 numeroMovimentoCollegato = 0;
    bool stampata = false; // read only: printing writes it

    bool operator==(const TestataDocumento &) const = default;
};

// The columns of a row as other subsystems know them by position.
enum class ColonnaRiga {
    Codice,
    Descrizione,
    Descrizione2,
    UnitaMisura,
    Quantita,
    PrezzoUnitario,
    CodiceIva,
    Importo,
    Sconto1,
    Sconto2,
    Provvigione,
    Colli,
    Moltiplicatore,
    DataEvasione,
    QuantitaEvasa,
    PesoNetto,
    PesoLordo,
    TipoOrigine,
    NumeroOrigine,
    SerieOrigine,
    RigaOrigine,
    Volume,
    Lotto,
    Contropartita,
    StatoRigo,
    ProvvigioneSub,
    FlagSchede,
    ElaboratoScontrini,
    Libero2,
    Libero3,
    Numero
};

struct RigaDocumento
{
    QString articolo; // item code, "-D" description row, "-M" uncoded row
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantita = 0;
    Valuta prezzo;
    QString codiceIva;
    Valuta importo;
    double sconto1 = 0, sconto2 = 0;
    double provvigione = 0, provvigioneSub = 0;
    double colli = 0;
    double moltiplicatore = 1;
    QDate dataEvasione;
    double quantitaEvasa = 0;
    double pesoNetto = 0, pesoLordo = 0, volume = 0; // per unit, from the item
    QString tipoOrigine;
    qint64 numeroOrigine = 0;
    QString serieOrigine;
    int rigaOrigine = 0;
    QString lotto;
    QString contropartita;
    QString statoRigo = QStringLiteral(" "); // "D", " ", "S", "E"
    bool flagSchede = false;                 // "S" on the ledger
    bool elaboratoScontrini = false;
    QString libero2, libero3;
    // The stored row number this row was loaded with (-1 for a row added since): what other
    // documents' rows that fulfil it point at, moved with it when rows above are added or removed.
    int rigaLetta = -1;
    // The marks of the batches ("Quantità Evasa", "Stato rigo ordine") as loaded: a save keeps
    // the stored ones of the row unless the user changed these.
    double quantitaEvasaLetta = 0;
    QString statoRigoLetto;

    bool descrittiva() const { return articolo.trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0; }
};

struct Documento
{
    TestataDocumento testata;
    QList<RigaDocumento> righe;
    QStringList allegati; // paths of the attached files, in order
};

// The caption of a column ("" for the second description; the free fields take their
// captions from the settings, these are the defaults).
QString DidascaliaColonna(ColonnaRiga c);

// The width of a column in the document's row grid, in twips; 0 for the columns the grid hides.
int LarghezzaColonnaRiga(ColonnaRiga c);
