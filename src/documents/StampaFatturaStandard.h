#pragma once

#include "documents/Documento.h"
#include "documents/TotaliDocumento.h"

#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>

class DatabaseAzienda;
class clsVelograf;

// The fixed invoice layout (invoice, deferred and accompanying invoice, credit note) drawn at
// millimetre positions from the page corner plus the company print origin, on a blank sheet
// with its frame or on a pre-printed form. The drawing reads a document and what the reader
// below gathers once; it never reads a window.

struct IvaStampaFattura
{
    double aliquota = 0;
    QString descrizione;
    QString nota; // "Nota su documenti"
};

struct VettoreStampaFattura
{
    QString cap, localita, provincia, partitaIva, codiceFiscale, iscrizioneAlbo;
};

struct DatiStampaFattura
{
    Documento documento;
    TotaliDocumento totali;

    // Company parameters.
    bool prestampato = false; // "Tipo foglio stampa fatture" "P"
    int intestazione = 0;     // 1 company text, 2 logo (blank sheets), 0 neither
    bool specchiettoNote = false;
    QString fontNote = QStringLiteral("Arial");
    double dimensioneNote = 8;
    bool grassettoNote = false;
    bool secondaRigaRagioneSociale = false;
    bool stampaControvalore = false;
    bool noAgente = false;
    bool noDescrizione2 = false;
    QRgb colore = qRgb(192, 255, 255);
    QString testoLibero;
    // Company block of heading mode 1: a field missing from the table is skipped.
    QHash<QString, QString> azienda;
    QImage logo;
    bool adattaLogo = false;
    double xLogo = 0, yLogo = 0;
    double origineX = 0, origineY = 0;
    QString valutaDiConto;
    double cambioFissoLireEuro = 0;

    // Answers of the registries, read once.
    bool noCodiceArticolo = false;
    QString ragioneSociale2;
    QString descrizioneDestinazione;
    QString esenzione, esenzioneProtocollo;
    QHash<QString, IvaStampaFattura> iva; // by the code formatted "000"
    QString codiceIvaBolli;               // the stamp-duty VAT code as stored
    QString simboloValuta;
    QString noteValiditaFE;
    bool noStampaScadenze = false;
    VettoreStampaFattura vettore;
};

// Everything the drawing needs besides the document and its totals.
DatiStampaFattura LeggiDatiStampaFattura(DatabaseAzienda &db, const Documento &d, const TotaliDocumento &totali);

// Draws every page into the print object's open document and gives the number of pages.
int DisegnaFatturaStandard(clsVelograf &stampa, const DatiStampaFattura &dati);

// The invoice print of the print command and of the batch: reads and draws; delivering the
// pages (EndDoc, the PDF copy) is the caller's. The result is the page count.
int StampaFatturaStandard(DatabaseAzienda &db, const Documento &d, const TotaliDocumento &totali, clsVelograf &stampa);
