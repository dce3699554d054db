/*
 * Prints transport documents, orders, commitments, quotes and offers on fixed layouts whose
 * coordinates are written in the code. LeggiDatiStampaStandard first gathers the document, its
 * totals, the settings and the registry values into one DatiStampaStandard; DisegnaStampaStandard
 * then draws from that alone, without reading the database. Drawing goes frame, header, body
 * lines, footer, and a full page repeats frame and header before the next line. The quantity total
 * grows while rows are printed, so the footer must come last. The remaining functions pick the
 * layout, tell whether the sheet is preprinted, give its size and compose the email texts.
 */
#include "documents/StampeDocumentiStandard.h"

#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RigaLetta.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DisegnoDocumento.h"
#include "documents/DocumentoVendita.h"
#include "documents/LettureDocumento.h"
#include "documents/ParametriDocumento.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <functional>

namespace {

// The sheet's fixed-pitch font. The note box of the transport document is the one place where a
// configured font is used instead.
const QString CourierStandard = QStringLiteral("Courier New");

// The stored colour keeps red in the lowest byte, then green, then blue, the reverse of QRgb. So
// 255 becomes pure red and 65280 pure green; bits above the 24th are dropped.
QRgb coloreVb(qint64 c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Rows with these special codes print no article code. The test ignores case and surrounding
// blanks, so " -d " counts as "-D".
bool senzaCodice(const QString &articolo)
{
    const QString a = articolo.trimmed().toUpper();
    return a == QLatin1String("-D") || a == QLatin1String("-F") || a == QLatin1String("-M");
}

// Used for quotes, whose rows with these codes show no quantity and no price. The set differs from
// the one in senzaCodice: "-C" loses its figures but keeps its code, "-F" and "-M" lose the code
// but keep the figures, "-D" loses both.
bool descrittiva(const QString &articolo)
{
    const QString a = articolo.trimmed().toUpper();
    return a == QLatin1String("-D") || a == QLatin1String("-C");
}

// A box of the frame: "BF" filled in the document colour, "B" outlined, "" a line.
struct Tratto
{
    // A string literal, compared by content in tratti. Whatever is neither "BF" nor "B" ends up as
    // a plain black line.
    const char *stile;
    // Two opposite corners for a box, the two ends for a line, in the same units as the text
    // positions.
    double x1, y1, x2, y2;
};

// A fixed caption of the frame. Most entries leave the size at 8; the title that names the kind of
// document asks for 12.
struct Didascalia
{
    double x, y;
    bool grassetto;
    QString testo;
    double dimensione = 8;
};

// Holds the state of one print: page, lines used, current height and quantity total. The
// constructor chooses the model and the page capacity, esegui does the drawing. Build a new object
// for each print, because esegui resets the page number but not the line count, the height or the
// total.
class DisegnoStandard : DisegnoDocumento
{
public:
    DisegnoStandard(clsVelograf &v, const DatiStampaStandard &d)
        : DisegnoDocumento(v)
        , d(d)
        , t(d.documento.testata)
        , ddt(d.modello == ModelloStampaStandard::Ddt)
        , ordini(d.modello == ModelloStampaStandard::OrdineImpegno)
        , preventivi(d.modello == ModelloStampaStandard::PreventivoOfferta)
        , prestampato(d.prestampato && !preventivi)
    {
        // On a preprinted sheet the footer stands 24 lower, and piede and the " Segue" mark add
        // this to their heights. It stays 0 for quotes, which are never treated as preprinted.
        offset = prestampato ? 24 : 0;
        // Body capacity follows from the frame: lines start at 83 and advance by 3. 43 lines end
        // at 209, above the table bottom of 216; 39 end at 197, above the note box at 203; 48 end
        // at 224, above 233. Changing a frame height means recomputing these numbers.
        if (prestampato)
            righePagina = 51;
        else if (ddt)
            righePagina = d.specchiettoNote ? 39 : 43;
        else
            righePagina = 48;
    }

    // Returns the number of pages drawn. The first page is prepared here; later pages are opened
    // by lineaCorpo when a body line no longer fits.
    int esegui()
    {
        // Units and origin come before any drawing, since all the coordinates below count on them.
        // The origin lets the user shift the whole print to suit the printer.
        v.setScaleMode(6);
        v.setOffsetX(d.origineX);
        v.setOffsetY(d.origineY);
        font(CourierStandard, 10, true);
        pagina = 1;
        if (!prestampato)
            cornice();
        // The header follows the frame so that its text lies on top of the filled boxes instead of
        // under them.
        intestazione();
        for (const RigaDocumento &r : d.documento.righe)
            riga(r);
        // Must follow the rows: it prints the quantity total that riga has been adding up, and it
        // falls on whichever page the last row reached.
        piede();
        return pagina;
    }

private:
    // Anything but "PREVENTIVO" counts as an offer, so this has meaning only when the quote model
    // is in use.
    bool offerta() const { return d.docVe != QLatin1String("PREVENTIVO"); }
    // Within the order model, tells a customer commitment from a supplier order; it selects the
    // wording of the captions, not the positions.
    bool impegno() const { return d.docVe == QLatin1String("IMPEGNO"); }

    // ---- Page frame of blank sheets -----------------------------------------------------

    void tratti(std::initializer_list<Tratto> elenco)
    {
        // Elements are drawn in list order, so a filled box has to precede whatever must stay
        // visible over it.
        for (const Tratto &e : elenco) {
            const QString stile = QString::fromLatin1(e.stile);
            if (stile == QLatin1String("BF"))
                v.DrawLine(e.x1, e.y1, e.x2, e.y2, d.colore, stile);
            else if (stile == QLatin1String("B"))
                v.DrawLine(e.x1, e.y1, e.x2, e.y2, qRgb(0, 0, 0), stile);
            else
                v.DrawLine(e.x1, e.y1, e.x2, e.y2, qRgb(0, 0, 0));
        }
    }

    // Changes weight and size but not the font name, which the caller sets beforehand. It leaves
    // behind the weight and size of the last caption, so whoever writes next must set its own.
    void didascalie(const QList<Didascalia> &elenco)
    {
        for (const Didascalia &c : elenco) {
            v.setFontBold(c.grassetto);
            v.setFontSize(c.dimensione);
            testo(c.x, c.y, c.testo);
        }
    }

    // Called for page 1 by esegui and for the following pages by lineaCorpo, in both cases only
    // when the sheet is not preprinted.
    void cornice()
    {
        // Value 2 asks for the logo. A logo that could not be loaded is a null image and is
        // skipped, while the rest of the frame is still drawn. With adaptation on, the configured
        // sizes are multiplied by 10: 4 by 2.5 gives a 40 by 25 picture.
        if (d.intestazione == 2 && !d.logo.isNull()) {
            if (d.adattaLogo)
                v.PaintPicture(d.logo, 3, 5, 10 * d.xLogo, 10 * d.yLogo);
            else
                v.PaintPicture(d.logo, 3, 5, 0, 0);
        }
        font(CourierStandard, 8, false);
        if (ddt)
            corniceDdt();
        else if (ordini)
            corniceOrdini();
        else
            cornicePreventivi();
    }

    // Draws lines first and captions afterwards. Two options alter the table: the note box
    // shortens it, and the packages column adds a vertical line and a caption.
    void corniceDdt()
    {
        tratti({{"BF", 106, 10, 197, 32},
                {"BF", 106, 32.5, 197, 54.5},
                {"B", 3, 55, 200, 63},
                {"B", 3, 63, 200, 71},
                {"B", 3, 71, 200, 79},
                {"B", 3, 79, 200, 216},
                {"", 55, 71, 55, 79},
                {"", 45, 55, 45, 63},
                {"", 77, 55, 77, 63},
                {"", 160, 71, 160, 79},
                {"", 110, 55, 110, 63},
                {"BF", 126, 55, 155, 63},
                {"BF", 155, 55, 180, 63},
                {"", 14, 63, 14, 71},
                {"", 89, 63, 89, 71},
                {"", 136, 63, 136, 71},
                {"BF", 3, 79, 200, 82},
                {"B", 3, 82, 200, 216}});
        // With the note box the column lines stop at 203, where the box begins. This goes together
        // with the capacity of 39 lines chosen in the constructor.
        const double fine = d.specchiettoNote ? 203 : 216;
        colonne({36, 95, 101, 127}, 79, fine);
        // The extra line at 118 splits the quantity column. primaRigaDdt matches it by moving the
        // quantity left, from 99 to 90.
        if (d.stampaColli)
            colonne({118}, 79, fine);
        colonne({152, 170, 194}, 79, fine);
        if (d.specchiettoNote)
            tratti({{"", 3, 203, 200, 203}});
        tratti({{"", 52, 216, 52, 224},     {"", 3, 224, 200, 224},     {"", 104, 216, 104, 224},
                {"", 136, 216, 136, 224},   {"", 167, 216, 167, 224},   {"", 3, 234, 200, 234},
                {"BF", 115, 224, 200, 227}, {"", 115, 227, 115, 234},   {"", 130, 227, 130, 234},
                {"", 156, 224, 156, 245},   {"BF", 156, 234, 200, 237}, {"", 3, 242, 35, 242},
                {"", 35, 242, 35, 234},     {"", 35, 242, 70, 242},     {"", 70, 242, 70, 234},
                {"BF", 3, 244, 200, 247},   {"BF", 156, 254, 200, 257}, {"BF", 156, 264, 200, 267},
                {"B", 3, 216, 200, 274},    {"", 115, 244, 115, 274},   {"B", 115, 256, 156, 265},
                {"", 130, 247, 130, 274},   {"", 156, 244, 156, 274},   {"BF", 15, 249, 106, 271}});
        // Says who carries out the transport. For any flag other than 0, 1 or 2 the word stays
        // empty and the caption ends after "a mezzo".
        QString mezzo;
        const QString flag = flagMezzo(t);
        if (flag == QLatin1String("0"))
            mezzo = QStringLiteral("Cedente");
        else if (flag == QLatin1String("1"))
            mezzo = QStringLiteral("Cessionario");
        else if (flag == QLatin1String("2"))
            mezzo = QStringLiteral("Vettore");
        QList<Didascalia> c{
            {107, 11, true, QStringLiteral("Cessionario")},
            {107, 33, true, QStringLiteral("Luogo di destinazione")},
            {4, 55, false, QStringLiteral("Causale di trasporto")},
            {46, 55, false, QStringLiteral("Part.IVA Cli")},
            {78, 55, false, QStringLiteral("Cod.Fisc.Cli.")},
            {111, 55, false, QStringLiteral("Cod.Cli.")},
            {127, 55, true, QStringLiteral("Nr. D.d.T.")},
            {4, 48, true, QStringLiteral("Documento di Trasporto (D.d.T.)"), 12},
            {156, 55, true, QStringLiteral("Data D.d.T.")},
            {181, 55, false, QStringLiteral("Nr.Pagina")},
            {4, 63, false, QStringLiteral("C.Pag.")},
            {15, 63, false, QStringLiteral("Descrizione Pagamento")},
            {90, 63, false, QStringLiteral("Trasporto a cura del")},
            {4, 71, false, QStringLiteral("Riferimento")},
            {56, 71, false, QStringLiteral("Annotazioni")},
            {161, 71, false, QStringLiteral("Valuta")},
            {4, 79, true, QStringLiteral("Cod.Articolo")},
            {37, 79, true, QStringLiteral("Descrizione")},
            {96, 79, true, QStringLiteral("UM")},
            {102, 79, true, QStringLiteral("Quantità")},
        };
        // Appended under the same option as the line at 118, so that the caption and its column
        // appear together.
        if (d.stampaColli)
            c.append({118.5, 79, true, QStringLiteral("Colli")});
        c += QList<Didascalia>{
            {128, 79, true, QStringLiteral("Prezzo Unit.")},
            {153, 79, true, QStringLiteral("Sconto")},
            {171, 79, true, QStringLiteral("Importo")},
            {195, 79, true, QStringLiteral("CI")},
            {4, 216, false, QStringLiteral("Porto")},
            {53, 216, false, QStringLiteral("Aspetto esteriore dei beni")},
            {105, 216, false, QStringLiteral("N. Colli")},
            {137, 216, false, QStringLiteral("Peso Lordo")},
            {168, 216, false, QStringLiteral("Peso Netto")},
            {4, 234, false, QStringLiteral("Volume")},
            {36, 234, false, QStringLiteral("Tot.Quantità")},
            {15, 228, false, QStringLiteral("Consegna o inizio trasporto a mezzo ") + mezzo},
            {116, 224, true, QStringLiteral("Ora e Data del ritiro")},
            {158, 224, true, QStringLiteral("Firma del Conducente")},
            {158, 234, true, QStringLiteral("Firma del Cessionario")},
            {5, 244, true, QStringLiteral("Vettore: ditta,domicilio o residenza")},
            {116, 244, true, QStringLiteral("Ora e data del ritiro")},
            {158, 244, true, QStringLiteral("Firma del Vettore")},
            {158, 254, true, QStringLiteral("Firma del Vettore")},
            {158, 264, true, QStringLiteral("Firma del Vettore")},
        };
        didascalie(c);
    }

    // One frame serves both supplier orders and customer commitments; the boxes are identical and
    // only the captions change with impegno().
    void corniceOrdini()
    {
        tratti({{"BF", 105, 10, 197, 32},
                {"BF", 105, 32.5, 197, 54.5},
                {"B", 3, 55, 200, 63},
                {"B", 3, 63, 200, 71},
                {"B", 3, 71, 200, 79},
                {"B", 3, 79, 200, 233},
                {"", 70, 71, 70, 79},
                {"", 45, 55, 45, 63},
                {"", 77, 55, 77, 63},
                {"", 110, 55, 110, 63},
                {"BF", 127, 55, 156, 63},
                {"BF", 156, 55, 180, 63},
                {"", 14, 63, 14, 71},
                {"", 89, 63, 89, 71},
                {"", 173, 63, 173, 71},
                {"BF", 3, 79, 200, 82},
                {"B", 3, 82, 200, 233}});
        // These edges bound what primaRigaOrdini prints. The description column runs from 29 to
        // 88, which is why spezza wraps at a width of 58 from the text start at 30.
        colonne({29, 88, 93, 116, 139, 157, 180}, 79, 233);
        tratti({{"", 41, 233, 41, 241},
                {"", 3, 241, 200, 241},
                {"", 68, 233, 68, 241},
                {"", 105, 233, 105, 241},
                {"", 134, 233, 134, 241},
                {"BF", 3, 241, 200, 244},
                {"BF", 161, 252, 200, 255},
                {"BF", 161, 263, 200, 266},
                {"B", 3, 233, 200, 274},
                {"BF", 4, 245, 80, 264},
                {"BF", 83, 245, 159, 264},
                {"", 3, 265, 161, 265},
                {"", 161, 233, 161, 274}});
        v.setFillStyle(1);
        const bool imp = impegno();
        QList<Didascalia> c{
            {106, 11, true, QStringLiteral("Spett.le")},
            {106, 33, true, QStringLiteral("Luogo di destinazione")},
            {4, 55, false, QStringLiteral("Trasporto a cura del")},
            {46, 55, false, imp ? QStringLiteral("Part.IVA Cli") : QStringLiteral("Part.IVA Forn.")},
            {78, 55, false, imp ? QStringLiteral("Cod.Fisc.Cli.") : QStringLiteral("Cod.Fisc.Forn.")},
            {111, 55, false, imp ? QStringLiteral("Cod.Cli.") : QStringLiteral("Cod.Forn.")},
            {4, 48, true, imp ? QStringLiteral("IMPEGNO DA CLIENTE") : QStringLiteral("ORDINE A FORNITORE"), 12},
            {128, 55, true, imp ? QStringLiteral("Nr. Impegno") : QStringLiteral("Nr. Ordine")},
            {157, 55, true, imp ? QStringLiteral("Data Impegno") : QStringLiteral("Data Ordine")},
            {181, 55, false, QStringLiteral("Nr.Pagina")},
            {4, 63, false, QStringLiteral("C.Pag.")},
            {15, 63, false, QStringLiteral("Descrizione Pagamento")},
            {90, 63, false, QStringLiteral("Banca d'Appoggio")},
            {174, 63, false, QStringLiteral("Rif.Controp.")},
            {4, 71, false, QStringLiteral("Riferimenti")},
            {73, 71, false, QStringLiteral(" Annotazioni - Variazioni")},
            {4, 79, true, QStringLiteral("Cod.Articolo")},
            {30, 79, true, QStringLiteral("Descrizione")},
            {89, 79, true, QStringLiteral("UM")},
            {94, 79, true, QStringLiteral("Quantità")},
            {117, 79, true, QStringLiteral("Prezzo U.")},
            {140, 79, true, QStringLiteral("Sconto")},
            {158, 79, true, QStringLiteral("Importo")},
            {183, 79, true, QStringLiteral("Data Ev.")},
            {4, 233, false, QStringLiteral("Qta totale")},
            {42, 233, false, QStringLiteral("Sconto (%)")},
            {69, 233, false, QStringLiteral("Trasporto/Imballo")},
            {106, 233, false, QStringLiteral("Varie")},
            {135, 233, false, QStringLiteral("Spese incasso")},
            {162, 233, false, QStringLiteral("Porto")},
            {4, 241, true, QStringLiteral("Vettore: ditta, domicilio, o residenza")},
            {83, 241, true, imp ? QStringLiteral("Luogo di partenza") : QStringLiteral("Luogo di destinazione")},
            {162, 241, true, QStringLiteral("Totale Merce")},
            {162, 252, true, QStringLiteral("Netto Merce")},
            {162, 263, true, QStringLiteral("Importo Totale")},
            {4, 266, false, QStringLiteral("Agente")},
        };
        // The label names the currency opposite to the accounting one: "L" announces euro, "E"
        // announces lire. piedeOrdini writes the converted figure at the same height, 274.
        if (d.stampaControvalore) {
            if (d.valutaDiConto == QLatin1String("L"))
                c.append({146, 274, true, QStringLiteral("Pari ad euro ")});
            else if (d.valutaDiConto == QLatin1String("E"))
                c.append({146, 274, true, QStringLiteral("Pari ad Lit. ")});
        }
        didascalie(c);
    }

    // Quotes and offers have no delivery address box and no discount column: their rows show
    // prices already net of discounts.
    void cornicePreventivi()
    {
        tratti({{"BF", 105, 10, 197, 32},
                {"B", 3, 55, 200, 63},
                {"B", 3, 63, 200, 71},
                {"B", 3, 71, 200, 79},
                {"B", 3, 79, 200, 233},
                {"", 76, 55, 76, 63},
                {"BF", 3, 55, 32, 63},
                {"BF", 32, 55, 57, 63},
                {"BF", 3, 79, 200, 82},
                {"B", 3, 82, 200, 233}});
        colonne({30, 91.5, 97, 125.5, 152, 180}, 79, 233);
        tratti({{"", 152, 233, 152, 241},
                {"", 3, 241, 200, 241},
                {"B", 3, 233, 200, 273},
                {"", 3, 241, 200, 241},
                {"", 3, 249, 200, 249},
                {"", 3, 257, 200, 257}});
        v.setFillStyle(1);
        const bool off = offerta();
        didascalie({
            {106, 11, true, QStringLiteral("Spett.le")},
            {4, 48, true, off ? QStringLiteral("OFFERTA") : QStringLiteral("PREVENTIVO"), 12},
            {4, 55, false, off ? QStringLiteral("Nr. Offerta") : QStringLiteral("Nr. Prev.")},
            {33, 55, false, off ? QStringLiteral("Data Offerta") : QStringLiteral("Data Prev.")},
            {58, 55, false, QStringLiteral("Nr.Pagina")},
            {77, 55, false, QStringLiteral("All'attenzione di")},
            {4, 63, false, QStringLiteral("Oggetto")},
            {4, 79, true, QStringLiteral("Cod.Articolo")},
            {30, 79, true, QStringLiteral("Descrizione")},
            {93, 79, true, QStringLiteral("UM")},
            {105, 79, true, QStringLiteral("Quantità")},
            {134, 79, true, QStringLiteral("Prezzo U.")},
            {159, 79, true, QStringLiteral("Importo")},
            {186, 79, true, QStringLiteral("Data Ev.")},
            {4, 233, false, QStringLiteral("Trasporto ")},
            {4, 241, false, QStringLiteral("Pagamento ")},
            {4, 249, false, QStringLiteral("Consegna ")},
            {4, 257, false, QStringLiteral("Note ")},
            {153, 233, false, QStringLiteral("Totale")},
        });
    }

    // ---- Header data -------------------------------------------------------------------

    // The transport field as the window shows it: empty without a means and a code.
    QString azienda(const char *nome) const { return d.azienda.value(QLatin1String(nome)); }
    // True when the database column was not null, even if its text is empty, because
    // LeggiDatiStampaStandard leaves null columns out of the map. azienda() cannot tell the two
    // cases apart: it returns an empty string for both.
    bool haAzienda(const char *nome) const { return d.azienda.contains(QLatin1String(nome)); }

    // Prints the company's own lines at the top left. Transport documents and orders decide on the
    // optional lines by the presence of the value, quotes by its text being non-empty.
    void intestazioneAzienda()
    {
        v.setFontName(CourierStandard);
        v.setFontBold(true);
        // The quote prints its first lines even when empty and its tax lines only when not.
        const auto quando = [&](const char *nome) { return preventivi ? !azienda(nome).isEmpty() : haAzienda(nome); };
        v.setFontSize(12);
        testo(4, 10, azienda("Ragione Sociale"));
        v.setFontSize(10);
        testo(4, 14, azienda("Rappresentante Azienda"));
        v.setFontSize(8);
        testo(4, 17, azienda("Indirizzo"));
        QString luogo;
        // The transport document drops the separator when the postcode is missing, so "20100",
        // "Milano" and "MI" give "20100 - Milano (MI)" and without a postcode "Milano (MI)". The
        // other models write the separator in both cases.
        if (ddt) {
            if (haAzienda("Cap"))
                luogo = azienda("Cap") + QStringLiteral(" - ");
            luogo += azienda("Citta");
            if (haAzienda("Provincia"))
                luogo += QStringLiteral(" (") + azienda("Provincia") + QLatin1Char(')');
        } else {
            luogo = azienda("Cap") + QStringLiteral(" - ") + azienda("Citta") + QLatin1Char(' ');
            if (quando("Provincia"))
                luogo += QLatin1Char('(') + azienda("Provincia") + QLatin1Char(')');
        }
        testo(4, 20, luogo);
        // The two tax lines are tested for text in all the models, so an empty value does not
        // leave a bare "P.IVA" or "C.F." label.
        if (!azienda("Partita Iva").isEmpty())
            testo(4, 23, QStringLiteral("P.IVA ") + azienda("Partita Iva"));
        if (!azienda("Codice Fiscale").isEmpty())
            testo(4, 26, QStringLiteral("C.F. ") + azienda("Codice Fiscale"));
        if (quando("Telefono"))
            testo(4, 29, QStringLiteral("Tel. ") + azienda("Telefono"));
        if (quando("Fax"))
            testo(4, 32, QStringLiteral("Fax  ") + azienda("Fax"));
        if (quando("NOTE"))
            testo(4, 35, azienda("NOTE"));
    }

    // Writes the customer or supplier into the upper box and the delivery place into the lower
    // one. It ends early for quotes, whose frame has no lower box and no code field.
    void controparte()
    {
        font(CourierStandard, 9, true);
        if (!preventivi)
            testo(111, 58, t.controparte.trimmed());
        v.setFontSize(10);
        testo(109, 15, t.ragioneSociale);
        // Height of the address line. A second company name takes 19 and pushes the address to 23
        // and the town to 27; without it they stand at 19 and 23.
        double y = 19;
        if (d.secondaRigaRagioneSociale && !d.ragioneSociale2.isEmpty()) {
            testo(109, 19, d.ragioneSociale2);
            y = 23;
        }
        testo(109, y, t.indirizzo);
        testo(109, y + 4, localita(t.cap, t.localita, t.provincia));
        if (preventivi)
            return;
        // The place of delivery is the destination, never the mailing address.
        if (t.codiceDestinazione.trimmed().isEmpty()) {
            testo(109, 42, QStringLiteral(" idem"));
        } else {
            testo(109, 38, d.descrizioneDestinazione);
            testo(109, 42, t.indirizzoDestinazione.trimmed());
            testo(109,
                  46,
                  t.capDestinazione + QStringLiteral(" - ") + t.localitaDestinazione.trimmed() + QStringLiteral(" (")
                      + t.provinciaDestinazione + QLatin1Char(')'));
        }
    }

    // Repeated on every page with the current page number, so pagina must be updated before the
    // call.
    void intestazione()
    {
        v.setFontBold(true);
        // Value 1 prints the company as text; value 2 leaves that corner to the logo drawn by
        // cornice.
        if (d.intestazione == 1)
            intestazioneAzienda();
        controparte();
        if (ddt)
            datiDdt();
        else if (ordini)
            datiOrdini();
        else
            datiPreventivi();
        // Restores the body font, since the header methods leave different sizes behind.
        font(CourierStandard, 9, true);
    }

    // Fills the header boxes of the transport document; the positions match the captions of
    // corniceDdt, with the text about 3 below each caption.
    void datiDdt()
    {
        v.setFontSize(9);
        testo(4, 58, t.codCausaleTrasporto + QLatin1Char(' ') + t.desCausaleTrasporto);
        testo(46, 58, t.partitaIva.trimmed());
        testo(78, 58, t.codiceFiscale.trimmed());
        v.setFontSize(10);
        testo(127, 58, QString::number(t.numero) + suffissoSerie(t.serie));
        testo(156, 58, TestoData(t.data));
        v.setFontSize(9);
        testo(182, 58, QString::number(pagina));
        testo(4, 66, t.codicePagamento.trimmed());
        testo(15, 66, t.descrizionePagamento.trimmed());
        testo(90, 66, t.desMezzo);
        testo(4, 74, t.riferimenti);
        testo(56, 74, t.annotazioni);
        QString valuta;
        // A document currency prints its own code and description. Without one the accounting
        // currency is named under code 00; an unknown accounting currency leaves the box empty.
        if (!t.valuta.isEmpty())
            valuta = t.valuta + QLatin1Char(' ') + t.descrizioneValuta;
        else if (d.valutaDiConto == QLatin1String("L"))
            valuta = QStringLiteral("00 Lire Italiane");
        else if (d.valutaDiConto == QLatin1String("E"))
            valuta = QStringLiteral("00 EURO");
        testo(161, 74, valuta);
    }

    void datiOrdini()
    {
        v.setFontSize(9);
        testo(4, 58, t.desMezzo);
        testo(46, 58, t.partitaIva.trimmed());
        testo(78, 58, t.codiceFiscale.trimmed());
        v.setFontSize(10);
        testo(128, 58, QString::number(t.numero) + suffissoSerie(t.serie));
        testo(157, 58, TestoData(t.data));
        v.setFontSize(9);
        testo(182, 58, QString::number(pagina));
        testo(4, 66, t.codicePagamento.trimmed());
        testo(16, 66, t.descrizionePagamento.trimmed());
        // Codes first, then descriptions, with a slash only where there is a second part. Bank
        // 1234 and branch 5678 start the line as "1234/5678"; with no branch code it starts as
        // "1234".
        QString banca = t.codiceBanca.trimmed();
        if (!t.codiceAgenzia.trimmed().isEmpty())
            banca += QLatin1Char('/');
        banca += t.codiceAgenzia.trimmed() + QStringLiteral("  ") + t.descrizioneBanca.trimmed();
        if (!t.descrizioneAgenzia.trimmed().isEmpty())
            banca += QLatin1Char('/');
        banca += t.descrizioneAgenzia.trimmed();
        testo(90, 66, banca);
        // The box is narrow, so the date joins the counterpart's number only when that has at most
        // five characters: "12345" of 7 March 2024 prints "12345-07/03/24", while "123456" prints
        // alone.
        QString rif = t.numeroDocControparte;
        if (rif.size() <= 5 && t.dataDocControparte.isValid())
            rif += QLatin1Char('-') + t.dataDocControparte.toString(QStringLiteral("dd/MM/yy"));
        testo(174, 66, rif);
        testo(4, 74, t.riferimenti);
        testo(56, 74, t.annotazioni);
    }

    // The opening note is part of the header, so it reappears on every page, wrapped inside a box
    // rather than written on a single line.
    void datiPreventivi()
    {
        v.setFontSize(10);
        testo(4, 58, QString::number(t.numero) + suffissoSerie(t.serie));
        testo(33, 58, TestoData(t.data));
        testo(5, 66, t.offOggetto);
        testo(77, 58, t.offAttenzione);
        if (!t.offNoteApertura.isEmpty())
            v.DrawTextBox(t.offNoteApertura, 5, 74, 190, 5, false);
        v.setFontSize(9);
        testo(58, 58, QString::number(pagina));
    }

    // ---- Rows --------------------------------------------------------------------------

    // One printed line: counted, a page break before it when the page is full.
    void lineaCorpo(const std::function<void(double)> &disegna)
    {
        if (++righe > righePagina) {
            righe = 1;
            y = 80;
            // Raised before intestazione runs, which prints it. The " Segue" mark below still
            // belongs to the old page and so must be written before NewPage.
            ++pagina;
            font(CourierStandard, 9, true);
            if (ddt)
                testo(172, 213 + offset, QStringLiteral(" Segue --->"));
            else
                testo(155, 230 + offset, QStringLiteral(" Segue --->"));
            // From here the drawing goes to the new sheet. Units and font are set again, then
            // frame and header are laid down in the same order as on page 1.
            v.NewPage();
            v.setScaleMode(6);
            font(CourierStandard, 10, true);
            if (!prestampato)
                cornice();
            intestazione();
        }
        // The height advances for every line, including the first, which is why y starts at 80 and
        // the first line stands at 83. The callback receives the final height and must not work it
        // out beforehand, because a page break may have changed it.
        y += 3;
        v.setFontSize(9);
        disegna(y);
    }

    // Cuts a text into lines for the description column. Blank text gives an empty list, so an
    // empty second description takes up no line at all.
    QStringList spezza(const QString &s)
    {
        const QString pulito = s.trimmed();
        if (pulito.isEmpty())
            return {};
        // The font is set before measuring, because the wrapping has to be worked out with the
        // face and size the line will be printed in.
        font(CourierStandard, 9, true);
        // The factor is the number of twips in a millimetre (1440 / 25.4), so the limit is about
        // 3288. 58 is the room from 37 to 95 on transport documents and from 30 to 88 on orders.
        return v.OggettoPrinter.spezzaTesto(pulito, 58 * 56.6929134);
    }

    // The key is normalised as it was when the map was filled; with a raw code the lookup could
    // miss. A code not in the map yields 0 and so reads as a zero rate.
    double aliquota(const QString &codice) const { return d.aliquote.value(FormattaCodiceIva(codice)); }

    // The VAT code's words for gift rows; empty for the others.
    QString paroleIva(const RigaDocumento &r) const
    {
        // The first digit picks the kind of gift and the rate picks the wording: 8 gives
        // "Promozioni" at zero rate and "Omaggi" otherwise; 9 gives "Sc.Merce" at zero rate and
        // "Omaggi+IVA" otherwise.
        const QString codice = r.codiceIva.trimmed();
        const bool otto = codice.startsWith(QLatin1Char('8'));
        if (!otto && !codice.startsWith(QLatin1Char('9')))
            return {};
        const bool zero = aliquota(codice) == 0;
        if (otto)
            return zero ? QStringLiteral("Promozioni") : QStringLiteral("Omaggi");
        return zero ? QStringLiteral("Sc.Merce") : QStringLiteral("Omaggi+IVA");
    }

    // Gift rows show words in place of the amount, so no figure appears that a reader would add to
    // the total.
    QString importoRiga(const RigaDocumento &r) const
    {
        const QString parole = paroleIva(r);
        return parole.isEmpty() ? FormattaImporto(r.importo, t.valuta) : parole;
    }

    // Discounts of 10 and 5 print as "10+5". A zero discount is left out, and with both at zero
    // the column stays empty.
    static QString sconti(const RigaDocumento &r)
    {
        QString s;
        if (r.sconto1 != 0)
            s = TestoNumero(r.sconto1);
        if (r.sconto2 != 0)
            s += QLatin1Char('+') + TestoNumero(r.sconto2);
        return s;
    }

    // Price net of the row's, the customer's and the payment discounts, in that order.
    double prezzoNetto(const RigaDocumento &r) const
    {
        // The discounts compound instead of adding up: a price of 100 with 10 and 5 gives 100 ×
        // 0.90 × 0.95 = 85.50, not 85. A zero discount multiplies by 1 and changes nothing. The
        // result is not rounded here.
        double p = r.prezzo.toDouble();
        for (double s : {r.sconto1, r.sconto2, t.scontoCliente, t.scontoCliente2, t.scontoPagamento})
            p *= 1 - s / 100;
        return p;
    }

    // A row takes at least one body line, which carries code, figures and the first piece of the
    // description. The remaining pieces and the second description follow on lines of their own,
    // and a page break can fall between any of them.
    void riga(const RigaDocumento &r)
    {
        // Wrapped before the first line is drawn, because that line already needs the first piece.
        const QStringList descrizione = spezza(r.descrizione);
        const double xDescrizione = ddt ? 37 : (ordini ? 30 : 31);
        // Adds up the rows of all pages, whatever their kind or unit of measure. The footer of
        // transport documents and orders prints the result.
        totaleQuantita += r.quantita;
        lineaCorpo([&](double yy) {
            if (!senzaCodice(r.articolo) && !d.noCodiceArticolo)
                testo(4, yy, r.articolo.trimmed());
            if (ddt)
                primaRigaDdt(r, yy);
            else if (ordini)
                primaRigaOrdini(r, yy);
            else
                primaRigaPreventivi(r, yy);
            if (!descrizione.isEmpty())
                testo(xDescrizione, yy, descrizione.first());
        });
        // Starts from 1, since piece 0 went out with the figures. An empty list skips the loop.
        for (int i = 1; i < descrizione.size(); ++i)
            lineaCorpo([&](double yy) { testo(xDescrizione, yy, descrizione.at(i)); });
        if (d.noDescrizione2)
            return;
        for (const QString &s : spezza(r.descrizione2))
            lineaCorpo([&](double yy) { testo(xDescrizione, yy, s); });
    }

    // A descriptive row has no figures: its number columns stay empty, as in the grid.
    void primaRigaDdt(const RigaDocumento &r, double yy)
    {
        testo(96, yy, r.unitaMisura.trimmed());
        if (r.descrittiva())
            return;
        // With the packages column on, the quantity starts further left to leave room for the
        // number of packages beyond the line at 118.
        if (d.stampaColli) {
            testo(90, yy, aDestra(FormattaQuantita(r.quantita), 14));
            testo(118.5, yy, aDestra(FormattaInteroOVuoto(r.colli), 4));
        } else {
            testo(99, yy, aDestra(FormattaQuantita(r.quantita), 14));
        }
        // Without prices the row stops here: unit price, discounts, VAT code and amount all stay
        // blank, while quantities have already been printed.
        if (!d.stampaPrezzi)
            return;
        testo(126, yy, aDestra(FormattaImporto(r.prezzo, t.valuta, true), 13));
        testo(153, yy, aSinistra(sconti(r), 9));
        testo(194, yy, r.codiceIva.trimmed());
        testo(164, yy, aDestra(importoRiga(r), 15));
    }

    // The due date lies outside the test on descriptive rows, so a row without figures can still
    // show one.
    void primaRigaOrdini(const RigaDocumento &r, double yy)
    {
        testo(88.5, yy, r.unitaMisura.trimmed());
        if (!r.descrittiva()) {
            testo(89, yy, aDestra(FormattaQuantita(r.quantita), 14));
            testo(114, yy, aDestra(FormattaImporto(r.prezzo, t.valuta, true), 13));
            testo(140, yy, aSinistra(sconti(r), 9));
            testo(150.5, yy, aDestra(importoRiga(r), 15));
        }
        if (r.dataEvasione.isValid())
            testo(180.5, yy, TestoData(r.dataEvasione));
    }

    void primaRigaPreventivi(const RigaDocumento &r, double yy)
    {
        testo(92, yy, r.unitaMisura.trimmed());
        const bool descr = descrittiva(r.articolo);
        // The price column and the amount both start from this net price, so no discount column is
        // needed on the quote.
        const double netto = prezzoNetto(r);
        if (!descr) {
            testo(97.5, yy, aDestra(FormattaQuantita(r.quantita), 14));
            testo(126, yy, aDestra(FormattaImporto(Valuta::daDouble(netto), t.valuta, true), 13));
        }
        if (r.dataEvasione.isValid())
            testo(180.5, yy, TestoData(r.dataEvasione));
        // Gift words win, even on a descriptive row. Otherwise the amount is recomputed from the
        // unrounded net price: 3 pieces at 10 with a 12.5 discount give 3 × 8.75 = 26.25. The
        // row's stored amount is not used, because the customer and payment discounts are applied
        // here as well.
        QString importo = paroleIva(r);
        if (importo.isEmpty() && !descr)
            importo = FormattaImporto(Valuta::daDouble(r.quantita * netto), t.valuta);
        testo(149, yy, aDestra(importo, 15));
    }

    // ---- Footer and totals -------------------------------------------------------------

    void piede()
    {
        if (ddt)
            piedeDdt();
        else if (ordini)
            piedeOrdini();
        else
            piedePreventivi();
    }

    QString portoAspetto(const QString &codice, const QString &descrizione) const
    {
        return aDestra(codice, 2) + QLatin1Char(' ') + aSinistra(descrizione, 20);
    }

    // Closes the transport document. The carrier box and the place of the pickup time depend on
    // who carries the goods.
    void piedeDdt()
    {
        const double o = offset;
        // The notes use the configured font, so they come before the line that brings back the
        // standard one for the rest of the footer.
        if (d.specchiettoNote) {
            font(d.fontNote, d.dimensioneNote, d.grassettoNote);
            testo(4, 203 + o, t.noteAggiuntive);
        }
        font(CourierStandard, 9, true);
        testo(5, 219 + o, portoAspetto(t.codPorto, t.desPorto));
        testo(53, 219 + o, portoAspetto(t.codAspettoBeni, t.desAspettoBeni));
        testo(104, 219 + o, aDestra(FormattaQuantita(t.numeroColli, 3), 12));
        testo(137, 219 + o, aDestra(FormattaQuantita(t.pesoLordo, 3), 12));
        testo(167, 219 + o, aDestra(FormattaQuantita(t.pesoNetto, 3), 13));
        testo(5, 237 + o, aDestra(FormattaQuantita(t.volume, 3), 12));
        testo(43, 237 + o, aDestra(FormattaQuantita(totaleQuantita, 3), 12));

        // An unset departure time becomes an empty string, which the tests below use to leave the
        // field blank.
        const QString ora = t.oraPartenza.isValid() ? t.oraPartenza.toString(QStringLiteral("hh.mm")) : QString();
        // Height of the pickup date. It stays at 229 when the sender or the customer carries the
        // goods, and moves to 252, inside the carrier's box, when the flag is "2".
        double rigaRitiro = 229;
        if (flagMezzo(t) != QLatin1String("2")) {
            v.setFontSize(8);
            if (!ora.isEmpty())
                testo(108, 229, aDestra(ora, 10));
        } else {
            rigaRitiro = 252;
            v.setFontSize(9);
            testo(17, 250, t.codVettore.trimmed());
            testo(20, 254, t.ragVettore.trimmed());
            testo(20, 258, d.vettore.indirizzo.trimmed());
            testo(20,
                  262,
                  d.vettore.cap + QLatin1Char(' ') + d.vettore.localita.trimmed() + QLatin1Char(' ')
                      + d.vettore.provincia);
            // The VAT number takes precedence and the tax code appears only in its absence; the
            // carriers' register number is added after either of them.
            QString fiscale;
            if (!d.vettore.partitaIva.isEmpty())
                fiscale = QStringLiteral("P.IVA ") + d.vettore.partitaIva + QStringLiteral(" - ");
            else if (!d.vettore.codiceFiscale.isEmpty())
                fiscale = QStringLiteral("C.Fisc. ") + d.vettore.codiceFiscale + QStringLiteral(" - ");
            if (!d.vettore.iscrizioneAlbo.isEmpty())
                fiscale += QStringLiteral("N.Iscr.Albo ") + d.vettore.iscrizioneAlbo;
            testo(20, 266, fiscale);
            if (!ora.isEmpty())
                testo(108, 252, aDestra(ora, 10));
        }
        if (t.dataPartenza.isValid())
            testo(116, rigaRitiro, aDestra(TestoData(t.dataPartenza), 20));
        v.setFontSize(9);
        testo(4, 271 + o, d.testoLibero);
    }

    // Writes the customer and payment discounts as one chain, skipping zeros. The sign of a later
    // value becomes the joining character: 10, 0 and -2 give "10-2", while 0, 5 and 3 give "5+3".
    QString catenaSconti() const
    {
        QString s = t.scontoCliente == 0 ? QString() : TestoNumero(t.scontoCliente);
        for (double sc : {t.scontoCliente2, t.scontoPagamento}) {
            if (sc == 0)
                continue;
            if (s.isEmpty())
                s = TestoNumero(sc);
            else
                s += (sc < 0 ? QLatin1Char('-') : QLatin1Char('+')) + TestoNumero(qAbs(sc));
        }
        return s;
    }

    // Takes the goods value without gifts, computed when the data were read, and applies the
    // customer and payment discounts in cascade: 1000 with 10, 5 and 2 gives 1000 × 0.90 × 0.95 ×
    // 0.98 = 837.90.
    Valuta nettoMerce() const
    {
        double n = d.imponibileNettoOmaggi.toDouble();
        for (double s : {t.scontoCliente, t.scontoCliente2, t.scontoPagamento})
            n *= 1 - s / 100;
        return Valuta::daDouble(n);
    }

    // Closes orders and commitments. The three amounts on the right go from the goods total,
    // through the goods net of gifts and of the header discounts, to the amount to pay.
    void piedeOrdini()
    {
        const double o = offset;
        font(CourierStandard, 9, true);
        testo(7, 236 + o, FormattaQuantita(totaleQuantita).trimmed());
        testo(43, 236 + o, catenaSconti());
        testo(73, 236 + o, aDestra(FormattaImporto(t.speseTrasporto, t.valuta), 13));
        testo(110, 236 + o, aDestra(FormattaImporto(t.speseAccessorie, t.valuta), 12));
        testo(133, 236 + o, aDestra(FormattaImporto(t.speseIncasso, t.valuta), 13));
        testo(162, 236 + o, aDestra(t.codPorto, 2) + QLatin1Char(' ') + t.desPorto);
        if (flagMezzo(t) == QLatin1String("2")) {
            testo(7, 246, t.codVettore.trimmed());
            testo(10, 250, t.ragVettore.trimmed());
            testo(10, 254, d.vettore.indirizzo.trimmed());
            testo(10,
                  258,
                  d.vettore.cap + QStringLiteral(" - ") + d.vettore.localita.trimmed() + QStringLiteral(" (")
                      + d.vettore.provincia + QLatin1Char(')'));
        }
        testo(166, 248 + o, aDestra(FormattaImporto(d.totali.totaleMerce, t.valuta), 12));
        testo(166, 258 + o, aDestra(FormattaImporto(nettoMerce(), t.valuta), 12));
        v.setFontSize(10);
        testo(166, 268 + o, aDestra(FormattaImporto(d.totali.totaleDaPagare, t.valuta), 12));
        // Converts only documents without a currency of their own, and the test on the rate keeps
        // the division away from zero. At 1936.27 lire per euro, 1000 euro become 1936270 lire,
        // printed without decimals; the other way round the result has two decimals.
        if (d.stampaControvalore && t.valuta.trimmed().isEmpty() && d.cambioFissoLireEuro != 0) {
            const double totale = d.totali.totaleDocumento.toDouble();
            if (d.valutaDiConto == QLatin1String("L"))
                testo(166, 274 + o, aDestra(FormattaNumero(totale / d.cambioFissoLireEuro, 2), 12));
            else if (d.valutaDiConto == QLatin1String("E"))
                testo(166, 274 + o, aDestra(FormattaNumero(totale * d.cambioFissoLireEuro, 0), 12));
        }
        testo(4, 275 + o, d.testoLibero);
        // Cut to 21 characters so that the name does not run on into the neighbouring fields.
        if (!d.noAgente)
            testo(5, 269 + o, t.ragioneAgente.left(21));
    }

    // Closes quotes and offers. The figure under "Totale" is the goods value after discounts;
    // shipping and collection costs are not added to it.
    void piedePreventivi()
    {
        const double o = offset;
        font(CourierStandard, 9, true);
        testo(155, 236 + o, aDestra(FormattaImporto(nettoMerce(), t.valuta), 12));
        testo(5, 236 + o, portoAspetto(t.codPorto, t.desPorto));
        testo(5, 244, t.codicePagamento.trimmed() + QLatin1Char(' ') + t.descrizionePagamento.trimmed());
        testo(5, 252, t.offConsegna);
        if (!t.offNoteChiusura.isEmpty())
            v.DrawTextBox(t.offNoteChiusura, 5, 260, 190, 12, false);
        testo(4, 274, d.testoLibero);
    }

    // A reference, not a copy: the data must outlive the drawing object.
    const DatiStampaStandard &d;
    // Refers inside d, hence its declaration after it.
    const TestataDocumento &t;
    // Members are initialised in declaration order and prestampato is computed from preventivi, so
    // it has to stay after it.
    const bool ddt, ordini, preventivi, prestampato;
    double offset = 0;
    // The constructor replaces this value in each of its branches.
    int righePagina = 43;
    // Lines used on the current page, including continuation lines of a description; it is not a
    // count of document rows.
    int righe = 0;
    // Height of the last line printed. 80 leaves the first line at 83, just under the caption band
    // that ends at 82.
    double y = 80;
    int pagina = 1;
    double totaleQuantita = 0;
};

} // namespace

// Types that are neither transport documents nor orders fall back to the quote model, so callers
// have to filter out types this print does not cover.
ModelloStampaStandard ModelloStandardDelTipo(const QString &docVe)
{
    if (docVe == QLatin1String("DDT"))
        return ModelloStampaStandard::Ddt;
    if (docVe == QLatin1String("ORDINE") || docVe == QLatin1String("IMPEGNO"))
        return ModelloStampaStandard::OrdineImpegno;
    return ModelloStampaStandard::PreventivoOfferta;
}

// Collects everything the drawing needs, so that DisegnoStandard works without a database.
// Document and totals are taken from the sale document as they stand at this moment; the rest
// comes from its parameters, the session and the registries.
DatiStampaStandard LeggiDatiStampaStandard(DatabaseAzienda &db,
                                           const DocumentoVendita &doc,
                                           ModelloStampaStandard modello,
                                           const QString &docVe)
{
    DatiStampaStandard d;
    d.modello = modello;
    d.docVe = docVe;
    d.documento = doc.documento();
    d.totali = doc.totali();
    const TestataDocumento &t = d.documento.testata;
    const ParametriDocumento &p = doc.parametri();
    const Sessione &sessione = Sessione::corrente();
    d.origineX = sessione.azienda.OrigineXStampe;
    d.origineY = sessione.azienda.OrigineYStampe;
    d.valutaDiConto = sessione.azienda.ValutaDiConto;
    d.cambioFissoLireEuro = sessione.azienda.CambioFissoLireEuro;
    d.colore = coloreVb(p.coloreDocumento);
    d.testoLibero = p.testoLibero;
    // Tied to the model as well as to the option, because only the transport document has room for
    // the note box.
    d.specchiettoNote = modello == ModelloStampaStandard::Ddt && p.specchiettoNoteDDT;
    d.fontNote = p.fontNoteDDT;
    d.dimensioneNote = p.fontSizeNoteDDT;
    d.grassettoNote = p.fontBoldNoteDDT;
    d.stampaColli = p.stampaColliDDT;
    d.noDescrizione2 = p.nonStampareDescrizione2;
    d.secondaRigaRagioneSociale = p.stampaSecondaRagioneSociale;
    d.stampaControvalore = p.stampaControvalore;
    d.noAgente = p.disabilitaStampaAgente;

    static const QStringList bloccoAzienda{QStringLiteral("Ragione Sociale"),
                                           QStringLiteral("Rappresentante Azienda"),
                                           QStringLiteral("Indirizzo"),
                                           QStringLiteral("Cap"),
                                           QStringLiteral("Citta"),
                                           QStringLiteral("Provincia"),
                                           QStringLiteral("Partita Iva"),
                                           QStringLiteral("Codice Fiscale"),
                                           QStringLiteral("Telefono"),
                                           QStringLiteral("Fax"),
                                           QStringLiteral("NOTE")};
    // Read before the logo is considered further down, since a preprinted sheet needs none.
    d.prestampato = FoglioPrestampatoStandard(db, modello);
    QStringList colonne{QStringLiteral("Stampare intestazione ditta"),
                        QStringLiteral("Adatta dimesione logo"),
                        QStringLiteral("X logo"),
                        QStringLiteral("Y logo")};
    // The four settings occupy positions 0 to 3, so the company block starts at 4 and "NOTE" is at
    // 14. Taking the size before appending keeps the two lists aligned when a setting is added at
    // the end.
    const int primoBlocco = int(colonne.size());
    colonne += bloccoAzienda;
    if (const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Tabella Azienda"), colonne)) {
        d.intestazione = int(r->N(0));
        d.adattaLogo = r->N(1) != 0;
        d.xLogo = r->N(2);
        d.yLogo = r->N(3);
        // Null columns are left out of the map on purpose: haAzienda relies on it to tell a
        // missing value from an empty one.
        for (int i = 0; i < bloccoAzienda.size(); ++i)
            if (!r->nullo(primoBlocco + i))
                d.azienda.insert(bloccoAzienda.at(i), r->VT(primoBlocco + i));
    }
    // The image is loaded only when the frame will draw it. A file that cannot be read gives a
    // null image, and the document prints without a logo.
    if (d.intestazione == 2 && !d.prestampato) {
        if (const QString logo = GetPercorsoLogo(sessione.CodiceAziendaAttiva); !logo.isEmpty())
            d.logo = QImage(logo);
    }

    // Only "F" in either case means supplier; any other value, including an empty one, is looked
    // up among the customers.
    const QString tipo = t.tipoCliFor.toUpper() == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    d.noCodiceArticolo = IsNoStampaCodiceArticoloCliFor(db, tipo, t.controparte.trimmed());
    // Read for transport documents alone, as the other models print their prices without
    // consulting this setting.
    if (modello == ModelloStampaStandard::Ddt)
        d.stampaPrezzi = IsStampaPrezziInDDTCliFor(db, tipo, t.controparte.trimmed());
    if (d.secondaRigaRagioneSociale)
        d.ragioneSociale2 = GetRagioneSociale2CliFor(db, t.controparte.trimmed(), tipo);
    if (!t.codiceDestinazione.trimmed().isEmpty())
        d.descrizioneDestinazione = DescrDestinazione(db, tipo, t.controparte, t.codiceDestinazione);
    // Loads the rates of codes beginning with 8 or 9, the only ones paroleIva asks for. Each
    // distinct code is read once, however many rows carry it.
    for (const RigaDocumento &r : d.documento.righe) {
        const QString c = r.codiceIva.trimmed();
        if (c.isEmpty() || !(c.startsWith(QLatin1Char('8')) || c.startsWith(QLatin1Char('9'))))
            continue;
        QString chiave = FormattaCodiceIva(c);
        if (!d.aliquote.contains(chiave)) {
            // A copy is handed to the lookup, so the map key stays the normalised code whatever
            // the call does with its argument.
            QString cod = chiave;
            d.aliquote.insert(chiave, RigaLetta::numeroDaTesto(GetAliquotaIva(db, cod)));
        }
    }
    d.imponibileNettoOmaggi = CalcolaImponibileNettoOmaggi(d.documento.righe);
    // Without a carrier code, or when the code is not in the supplier registry, the carrier's
    // fields keep their initial values.
    if (!t.codVettore.trimmed().isEmpty()) {
        if (const auto r = RicercaChiave::leggi(db,
                                                QStringLiteral("Anagrafica Fornitori"),
                                                RicercaChiave::codice(t.codVettore),
                                                {QStringLiteral("Indirizzo"),
                                                 QStringLiteral("Cap"),
                                                 QStringLiteral("Località"),
                                                 QStringLiteral("Provincia"),
                                                 QStringLiteral("Partita Iva"),
                                                 QStringLiteral("Codice Fiscale"),
                                                 QStringLiteral("NumeroIscrizioneAlbo")})) {
            // Filled by position: the order of the columns above must match the order of the
            // members, so a new column has to be added in both places.
            d.vettore = {r->VT(0), r->VT(1), r->VT(2), r->VT(3), r->VT(4), r->VT(5), r->VT(6)};
        }
    }
    return d;
}

// Returns the page count. The drawing object lives just for this call and keeps references to the
// data passed in.
int DisegnaStampaStandard(clsVelograf &stampa, const DatiStampaStandard &dati)
{
    return DisegnoDocumento::senzaMargini(stampa, [&] { return DisegnoStandard(stampa, dati).esegui(); });
}

// Quotes answer false without reading the database. For the others the sheet is preprinted only if
// the setting is exactly "P"; a missing company record also gives false.
bool FoglioPrestampatoStandard(DatabaseAzienda &db, ModelloStampaStandard modello)
{
    if (modello == ModelloStampaStandard::PreventivoOfferta)
        return false;
    const QString colonna = modello == ModelloStampaStandard::Ddt ? QStringLiteral("Tipo foglio stampa DDT")
                                                                  : QStringLiteral("Tipo foglio stampa Impegni");
    const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Tabella Azienda"), {colonna});
    return r && r->VT(0) == QLatin1String("P");
}

// The preprinted sheet is 0.80 taller than the blank one. The flag should come from
// FoglioPrestampatoStandard, so that size and layout agree.
double AltezzaStampaStandard(bool prestampato)
{
    return prestampato ? 30.46 : 29.66;
}

// Goes with AltezzaStampaStandard and takes the same flag; the preprinted sheet is 0.50 wider.
double LarghezzaStampaStandard(bool prestampato)
{
    return prestampato ? 21.46 : 20.96;
}

// Builds subject and message of the email that accompanies the print. The model decides the
// document's word, its Italian article and the gender of "intestato".
TestiEmailStandard TestiEmailStampaStandard(ModelloStampaStandard modello,
                                            const QString &docVe,
                                            const QString &numero,
                                            const QString &serie,
                                            const QString &data,
                                            const QString &controparte)
{
    // The subject carries the short date and the message the text as received: "05/03/2024"
    // becomes "05/03/24" in the subject only. Text that is not a valid date is used unchanged in
    // both.
    const QDate giorno = TestoInData(data);
    const QString breve = giorno.isValid() ? giorno.toString(QStringLiteral("dd/MM/yy")) : data;
    const QString n = numero + DisegnoDocumento::suffissoSerie(serie);
    QString parola, articolo, intestato = QStringLiteral(", intestato a ");
    switch (modello) {
    case ModelloStampaStandard::Ddt:
        parola = QStringLiteral("DDT");
        articolo = QStringLiteral("il ");
        break;
    case ModelloStampaStandard::OrdineImpegno:
        // The type's own word is used, giving "l'ORDINE" or "l'IMPEGNO"; both begin with a vowel,
        // so one article suits them.
        parola = docVe;
        articolo = QStringLiteral("l'");
        break;
    case ModelloStampaStandard::PreventivoOfferta:
        if (docVe == QLatin1String("PREVENTIVO")) {
            parola = docVe;
            articolo = QStringLiteral("il ");
        } else {
            // The word is fixed here because any type other than "PREVENTIVO" reaches this branch.
            // "Offerta" is feminine, hence "intestata".
            parola = QStringLiteral("OFFERTA");
            articolo = QStringLiteral("l'");
            intestato = QStringLiteral(", intestata a ");
        }
        break;
    }
    TestiEmailStandard e;
    e.oggetto = parola + QStringLiteral(" n. ") + n + QStringLiteral(" del ") + breve + QStringLiteral(" - ")
                + controparte;
    e.messaggio = QStringLiteral("Il presente email per inviarvi ") + articolo + parola + QStringLiteral(" n. ") + n
                  + QStringLiteral(" del ") + data + intestato + controparte;
    return e;
}
