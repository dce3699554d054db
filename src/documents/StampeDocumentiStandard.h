#pragma once

#include "documents/Documento.h"
#include "documents/TotaliDocumento.h"

#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>

class DatabaseAzienda;
class DocumentoVendita;
class clsVelograf;

// The fixed layouts of the transport document, of supplier orders and customer commitments and
// of quotes and offers: millimetre positions from the page corner plus the company print origin,
// on a blank sheet with its frame or on pre-printed stationery. The drawing reads a document and
// what the reader below gathers once; it never reads a window, and it marks and posts nothing.

enum class ModelloStampaStandard { Ddt, OrdineImpegno, PreventivoOfferta };

struct VettoreStampaStandard
{
    QString indirizzo, cap, localita, provincia, partitaIva, codiceFiscale, iscrizioneAlbo;
};

struct DatiStampaStandard
{
    ModelloStampaStandard modello = ModelloStampaStandard::Ddt;
    // "ORDINE", "IMPEGNO", "PREVENTIVO"; on the quote layout any other word is an offer.
    QString docVe;
    Documento documento;
    TotaliDocumento totali;

    bool prestampato = false;
    int intestazione = 0; // 1 company text, 2 logo (blank sheets), 0 neither
    QRgb colore = qRgb(192, 255, 255);
    QString testoLibero;
    // Company block: a Null field is missing from the hash.
    QHash<QString, QString> azienda;
    QImage logo;
    bool adattaLogo = false;
    double xLogo = 0, yLogo = 0;
    double origineX = 0, origineY = 0;
    QString valutaDiConto;
    double cambioFissoLireEuro = 0;

    bool specchiettoNote = false; // DDT notes box
    QString fontNote = QStringLiteral("Arial");
    double dimensioneNote = 8;
    bool grassettoNote = false;
    bool stampaColli = false;
    bool noDescrizione2 = false;
    bool secondaRigaRagioneSociale = false;
    bool stampaControvalore = false;
    bool noAgente = false;

    // Answers of the registries, read once.
    bool noCodiceArticolo = false;
    bool stampaPrezzi = true; // DDT: the counterpart's "prices on DDT"
    QString ragioneSociale2;
    QString descrizioneDestinazione;
    QHash<QString, double> aliquote; // VAT rate by the code formatted "000"
    VettoreStampaStandard vettore;
    Valuta imponibileNettoOmaggi;
};

// The layout a document type prints with: DDT, "ORDINE" and "IMPEGNO", anything else the quote's.
ModelloStampaStandard ModelloStandardDelTipo(const QString &docVe);

// Everything the drawing needs besides the document. `docVe` is the word printed ("PREVENTIVO",
// or a commitment's "IMPEGNO" printed as an offer).
DatiStampaStandard LeggiDatiStampaStandard(DatabaseAzienda &db,
                                           const DocumentoVendita &doc,
                                           ModelloStampaStandard modello,
                                           const QString &docVe);

// Draws every page into the print object's open document and gives the number of pages.
int DisegnaStampaStandard(clsVelograf &stampa, const DatiStampaStandard &dati);

// Whether the layout prints on pre-printed stationery: DDT by "Tipo foglio stampa DDT", orders
// and commitments both by "Tipo foglio stampa Impegni", quotes and offers never.
bool FoglioPrestampatoStandard(DatabaseAzienda &db, ModelloStampaStandard modello);

// Page the layout needs, centimetres.
double AltezzaStampaStandard(bool prestampato);
double LarghezzaStampaStandard(bool prestampato);

// The built-in mail of these prints; `data` is as typed ("dd/MM/yyyy").
struct TestiEmailStandard
{
    QString oggetto, messaggio;
};
TestiEmailStandard TestiEmailStampaStandard(ModelloStampaStandard modello,
                                            const QString &docVe,
                                            const QString &numero,
                                            const QString &serie,
                                            const QString &data,
                                            const QString &controparte);
