#pragma once

#include "documents/Documento.h"
#include "documents/TotaliDocumento.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DatabaseAzienda;
class clsVelograf;

// Documents printed on a layout drawn by the user: the program names the values, the layout
// decides which of them appear and where. Each family hands over its own vocabulary of field
// names; the walk over pages and body lines is the same for all of them. The values come from
// the typed document and its totals and from the registries, formatted only here, as text in
// the program's fixed Italian format.

enum class FamigliaStampaParametrica {
    Fattura,       // invoices and credit notes
    OrdineImpegno, // supplier orders and customer commitments
    Ddt,           // transport documents
    Preventivo,    // quotes and offers
};

// The family that prints a document type; nullopt for a type without parametric print.
std::optional<FamigliaStampaParametrica> FamigliaDaTipoDocumento(const QString &docVe);

// The layout family ("TipoStampa" of the layout list) whose catalogue offers the family's names.
int TipoStampaFamiglia(FamigliaStampaParametrica f);

// Every field name the family hands over, in no particular order (the designer's catalogue).
QStringList NomiCampiStampaParametrica(FamigliaStampaParametrica f);

struct CampoValore
{
    QString nome;
    QVariant valore;
};
using CampiValori = QList<CampoValore>;

// The layout a document prints with: the one named on its warehouse reason, else the family's
// own ("FATTURA_IMM", "FATTURA_ACC", "ORDINE", "IMPEGNO", "DDT", "PREVENTIVO", "OFFERTA"). A
// quote printed as an offer passes the requested name.
QString NomeStampaParametricaDocumento(DatabaseAzienda &db,
                                       FamigliaStampaParametrica f,
                                       const QString &docVe,
                                       const QString &causale,
                                       const QString &richiesta = {});

// Why the layout cannot print: it does not exist, or it has no body lines per page (every body
// line would stand on a page of its own). Empty when it can.
QString VerificaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa);

// The values of one document, page by page and row by row.
class CampiStampaParametrica
{
public:
    CampiStampaParametrica(DatabaseAzienda &db,
                           FamigliaStampaParametrica famiglia,
                           const Documento &documento,
                           const TotaliDocumento &totali,
                           const QString &testoLibero);

    // The page fields; the archive code on page 1 only.
    CampiValori testata(int pagina) const;
    // The fields of a row's first body line.
    CampiValori riga(const RigaDocumento &r) const;
    // The fields printed once after the last row.
    CampiValori chiusura() const;
    // " Segue --->", or " Segue ->" for quotes.
    QString testoSegue() const;
    // The item's extended description (the fourth kind of body line).
    QString descrizioneEstesa(const RigaDocumento &r) const;

    const Documento &documento() const { return m_doc; }
    // Only these names are wanted (the layout's): the registry reads of any other name are
    // skipped. Unset, every name is made.
    void limitaA(const QSet<QString> &nomi);

private:
    struct Azienda
    {
        QString ragioneSociale, rappresentante, indirizzo, cap, citta, provincia, partitaIva, codiceFiscale, telefono,
            fax, note;
    };
    QString importo(Valuta v) const;
    QString importo(double v) const;
    QString prezzo(double v) const;
    QString tipoCliFor() const;
    bool serve(std::initializer_list<QString> nomi) const;
    bool serve(const QStringList &nomi) const;
    bool prezziVisibili() const;
    void leggi(const QString &testoLibero);
    CampiValori campiTestata() const; // the page fields of any page after the first

    DatabaseAzienda &m_db;
    FamigliaStampaParametrica m_famiglia;
    Documento m_doc;
    TotaliDocumento m_totali;
    QString m_testoLibero;
    Azienda m_azienda;
    bool m_noCodiceArticolo = false;
    bool m_stampaPrezziDdt = false;
    std::optional<QSet<QString>> m_richiesti;
    mutable std::optional<CampiValori> m_testata;
};

// The outcome of drawing: pages drawn, or the message that stopped it (the pages drawn so far
// are abandoned: nothing of the document is left in the print object).
struct EsitoStampaParametrica
{
    bool riuscita = false;
    int pagine = 0;
    QString messaggio;
    bool fontNonSupportato = false;
};

// The message of a font the output device lacks.
QString MessaggioFontNonSupportato();
// Whether the output device has every font of the layout (else the drawing is refused).
bool FontStampaParametricaSupportati(DatabaseAzienda &db, const QString &nomeStampa);

// Draws the document on the layout into the print object's open document (which must be in
// millimetres): graphics and page fields on every page, the rows' body lines with their wrapped
// descriptions, " Segue" and a new page when a page is full, the closing fields on the last page.
EsitoStampaParametrica DisegnaStampaParametrica(clsVelograf &stampa,
                                                DatabaseAzienda &db,
                                                const QString &nomeStampa,
                                                const CampiStampaParametrica &campi);
