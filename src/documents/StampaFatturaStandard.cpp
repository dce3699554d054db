/*
 * Prints an invoice or credit note in the standard layout and returns the number of pages.
 * StampaFatturaStandard first has LeggiDatiStampaFattura collect settings, counterpart texts and
 * VAT data from the database into one DatiStampaFattura, then DisegnaFatturaStandard draws from
 * that structure alone, with no further reading. The drawing is one pass of Disegno: frame,
 * heading, rows, footer. Line count, vertical position and page number are members shared by these
 * steps, and only lineaCorpo starts a new page. The steps also share the printer's current font,
 * so the order in which they run affects how the text looks.
 */
#include "documents/StampaFatturaStandard.h"

#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DisegnoDocumento.h"
#include "documents/LettureDocumento.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QLocale>

#include <functional>

namespace {

const QString Courier = QStringLiteral("Courier New");
const QString Arial = QStringLiteral("Arial");

// Exact, case-sensitive match on the document type. It selects both the layout with the transport
// block and the reading of the carrier's data, so the two stay in agreement.
bool accompagnatoria(const QString &docVe)
{
    return docVe == QLatin1String("FATTURA ACCOMPAGNATORIA");
}

bool notaCredito(const QString &docVe)
{
    return docVe == QLatin1String("NOTA CREDITO");
}

// A VAT code as at least three digits with leading zeros: 4 gives "004", 22 gives "022". The
// footer uses this text directly as a key of d.iva, whose keys come from FormattaCodiceIva, so
// both must write a numeric code the same way.
QString codice3(double codice)
{
    return QStringLiteral("%1").arg(qRound(codice), 3, 10, QLatin1Char('0'));
}

// A discount as plain text: decimal comma, no trailing zeros.
QString sconto(double v)
{
    return TestoNumero(v);
}

// Draws one document. The counters start from the member initialisers and esegui resets only the
// page number, so each print needs a new object.
class Disegno : DisegnoDocumento
{
public:
    // offset moves the footer against the plain layout and righePagina limits the body lines, so
    // the two must change together. Lines start at 83 and are 3 apart: 43 lines end at 209, above
    // the body's bottom at 216, and 30 end at 170, above 178. With the notes box, 39 end at 197,
    // above the rule at 203, and 26 end at 158, above 165.
    Disegno(clsVelograf &v, const DatiStampaFattura &d)
        : DisegnoDocumento(v)
        , d(d)
        , t(d.documento.testata)
        , acc(accompagnatoria(t.tipoDocumento))
    {
        // The preprinted form is tested first, so its figures apply whatever the document type.
        // Its 51 lines end at 233, just above the continuation mark, which falls at 211.5 + 24 =
        // 235.5.
        if (d.prestampato) {
            offset = 24;
            righePagina = 51;
        } else if (acc) {
            offset = -38;
            righePagina = d.specchiettoNote ? 26 : 30;
        } else {
            offset = 0;
            righePagina = d.specchiettoNote ? 39 : 43;
        }
    }

    // Draws the whole document and returns the page count. Later pages are opened from within
    // riga, through lineaCorpo, which repeats the frame and heading done here for the first page.
    int esegui()
    {
        v.setScaleMode(6);
        v.setOffsetX(d.origineX);
        v.setOffsetY(d.origineY);
        font(Courier, 10, false);
        pagina = 1;
        // On preprinted paper only the values are printed; the frame and its captions are left out
        // on every page.
        if (!d.prestampato)
            cornice();
        intestazione();
        for (const RigaDocumento &r : d.documento.righe)
            riga(r);
        // The footer is drawn once, after the last row, so the totals stand only on the final
        // page. The room for it is already kept by righePagina, which is why it needs no page
        // check of its own.
        piede();
        v.setFontBold(false);
        v.setFontSize(9);
        return pagina;
    }

private:
    void linea(double x1, double y1, double x2, double y2) { v.DrawLine(x1, y1, x2, y2, qRgb(0, 0, 0)); }
    void scatola(double x1, double y1, double x2, double y2)
    {
        v.DrawLine(x1, y1, x2, y2, qRgb(0, 0, 0), QStringLiteral("B"));
    }
    void piena(double x1, double y1, double x2, double y2)
    {
        v.DrawLine(x1, y1, x2, y2, d.colore, QStringLiteral("BF"));
    }
    // Draws the boxes, rules and captions of one page. It runs only when the form is not
    // preprinted, and in that case its local s equals offset, so the frame and the values written
    // by piede move together.
    void cornice()
    {
        // Heading mode 2 is the logo; mode 1 is the company's text block, which intestazione
        // prints. A null image, as when no logo path was found or the file could not be loaded,
        // leaves the space blank.
        if (d.intestazione == 2 && !d.logo.isNull()) {
            if (d.adattaLogo)
                v.PaintPicture(d.logo, 3, 5, 10 * d.xLogo, 10 * d.yLogo);
            else
                v.PaintPicture(d.logo, 3, 5, 0.0, 0.0);
        }
        font(Courier, 8, false);
        const bool recapito = !t.codiceRecapito.trimmed().isEmpty();
        const bool note = d.specchiettoNote;
        piena(105, 10, 196, 32);
        // The second address box appears only with a delivery code, the same test intestazione
        // uses before writing the address into it.
        if (recapito) {
            piena(105, 32.5, 196, 54.5);
            v.setFontBold(true);
            testo(106, 33, QStringLiteral("Recapito"));
            v.setFontBold(false);
        }
        scatola(3, 55, 200, 63);
        scatola(3, 63, 200, 71);
        scatola(3, 71, 200, 79);
        // The footer boxes of the accompanying frame sit 38 mm higher, above the transport block.
        const double s = acc ? -38 : 0;
        if (!acc) {
            scatola(3, 79, 200, 254);
            colonne({24, 45, 77, 110}, 55, 63);
            colonne({55, 160}, 71, 79);
            piena(127, 55, 156, 63);
            piena(156, 55, 180, 63);
            colonne({84, 164}, 63, 71);
            piena(3, 79, 200, 82);
            scatola(3, 82, 200, 216);
            scatola(3, 262, 200, 268);
            scatola(3, 254, 200, 262);
            if (note)
                linea(3, 203, 200, 203);
            // The x values are the column rules of the body, and riga places its texts between
            // them, so a change here needs one there too. With the notes box the rules stop at 203
            // instead of 216, leaving the box undivided.
            colonne({36, 95, 101, 127, 152, 170, 194}, 79, note ? 203 : 216);
        } else {
            scatola(3, 79, 200, 216);
            colonne({24, 45, 77, 110}, 55, 63);
            colonne({55}, 71, 79);
            piena(127, 55, 156, 63);
            piena(156, 55, 180, 63);
            colonne({84, 164}, 63, 71);
            colonne({160}, 71, 79);
            piena(3, 79, 200, 82);
            scatola(3, 82, 200, 178);
            scatola(3, 224, 200, 232);
            scatola(3, 216, 200, 224);
            if (note)
                linea(3, 165, 200, 165);
            colonne({36, 95, 101, 127, 152, 170, 194}, 79, note ? 165 : 178);
        }
        // From here the footer is common to both layouts, shifted by s: the totals row at 216 to
        // 224 lands at 178 to 186 on an accompanying invoice, directly under its shorter body.
        colonne({36, 66, 110, 139, 168}, 216 + s, 224 + s);
        linea(3, 224 + s, 200, 224 + s);
        piena(91, 224 + s, 200, 227 + s);
        colonne({91}, 224 + s, 254 + s);
        colonne({102, 121, 148, 172}, 224 + s, 251 + s);
        linea(91, 251 + s, 200, 251 + s);
        colonne({30, 50, 78}, 254 + s, 262 + s);
        piena(101, 254 + s, 127, 262 + s);
        colonne({149}, 254 + s, 262 + s);
        piena(172, 254 + s, 200, 262 + s);
        // The transport block has fixed coordinates and does not use s. It fills the space gained
        // by raising the footer, whose due date row ends at 232, where this block begins.
        if (acc) {
            colonne({52, 104, 136, 167}, 232, 240);
            linea(3, 240, 200, 240);
            linea(3, 250, 200, 250);
            piena(115, 240, 200, 243);
            colonne({115, 130}, 243, 250);
            colonne({156}, 240, 261);
            piena(156, 250, 200, 253);
            linea(3, 258, 35, 258);
            colonne({35}, 250, 258);
            piena(3, 260, 200, 263);
            scatola(3, 232, 200, 272);
            colonne({115, 156}, 260, 272);
            colonne({130}, 263, 272);
        }
        // The captions come after the coloured boxes because several of them lie on a filled area,
        // which would cover them if it were painted later.
        didascalie(s);
    }

    // Sets the weight at each call and leaves it set, so a caption never depends on the one before
    // it. The size is not touched and must be chosen by the caller.
    void didascalia(double x, double y, bool grassetto, const QString &s)
    {
        v.setFontBold(grassetto);
        testo(x, y, s);
    }

    // Writes the fixed captions of the frame. Those of the footer take the shift s, as their boxes
    // do, while those of the transport block use plain coordinates.
    void didascalie(double s)
    {
        const bool nc = notaCredito(t.tipoDocumento);
        // The default title also covers any document type that none of the tests below recognises.
        QString titolo = QStringLiteral("Fattura immediata");
        if (nc)
            titolo = QStringLiteral("Nota di credito");
        else if (t.tipoDocumento == QLatin1String("FATTURA DIFFERITA"))
            titolo = QStringLiteral("Fattura differita");
        else if (acc)
            titolo = QStringLiteral("Fattura accompagnatoria");
        v.setFontSize(12);
        didascalia(4, 48, true, titolo);
        v.setFontSize(8);
        didascalia(106, 11, true, QStringLiteral("Spett.le"));
        didascalia(4, 55, false, QStringLiteral("N. D.d.T."));
        didascalia(25, 55, false, QStringLiteral("Data D.d.T."));
        didascalia(46, 55, false, QStringLiteral("Part.IVA Cli"));
        didascalia(78, 55, false, QStringLiteral("Cod.Fisc.Cli."));
        didascalia(111, 55, false, QStringLiteral("Cod.Cli."));
        didascalia(128, 55, true, nc ? QStringLiteral("Nr. Nota Cr.") : QStringLiteral("Nr. Fattura"));
        didascalia(157, 55, true, nc ? QStringLiteral("Data nota cre.") : QStringLiteral("Data Fattura"));
        didascalia(181, 55, false, QStringLiteral("Nr.Pagina"));
        didascalia(4, 63, false, QStringLiteral("Pagamento"));
        didascalia(165, 63, false, QStringLiteral("Agente"));
        didascalia(85, 63, false, QStringLiteral("Banca D'Appoggio"));
        didascalia(4, 71, false, QStringLiteral("Riferimento"));
        didascalia(56, 71, false, acc ? QStringLiteral("Note") : QStringLiteral("Annotazioni"));
        didascalia(161, 71, false, QStringLiteral("Valuta"));
        didascalia(4, 79, true, QStringLiteral("Cod.Articolo"));
        didascalia(37, 79, true, QStringLiteral("Descrizione"));
        didascalia(96, 79, true, QStringLiteral("UM"));
        didascalia(102, 79, true, QStringLiteral("Quantità"));
        didascalia(128, 79, true, QStringLiteral("Prezzo Unit."));
        didascalia(153, 79, true, QStringLiteral("Sconto"));
        didascalia(171, 79, true, QStringLiteral("Importo"));
        didascalia(195, 79, true, QStringLiteral("CI"));
        didascalia(4, 216 + s, false, QStringLiteral("Totale Merce"));
        didascalia(37, 216 + s, false, QStringLiteral("Sconto (%)"));
        didascalia(67, 216 + s, false, QStringLiteral("Tot. netto merce"));
        didascalia(111, 216 + s, false, QStringLiteral("Trasp/Imballo"));
        didascalia(140, 216 + s, false, QStringLiteral("Accessorie"));
        didascalia(169, 216 + s, false, QStringLiteral("Spese incasso"));
        didascalia(92, 224 + s, true, QStringLiteral("C.I."));
        didascalia(103, 224 + s, true, QStringLiteral("Rip.Spese"));
        didascalia(122, 224 + s, true, QStringLiteral("Imponibile"));
        didascalia(149, 224 + s, true, QStringLiteral("% IVA o Esen."));
        didascalia(173, 224 + s, true, QStringLiteral("Importo IVA"));
        didascalia(4, 254 + s, false, QStringLiteral("Totale Impon."));
        didascalia(31, 254 + s, false, QStringLiteral("Totale IVA"));
        didascalia(51, 254 + s, false, QStringLiteral("Spese varie"));
        didascalia(79, 254 + s, false, QStringLiteral("Bolli Eff."));
        didascalia(102, 254 + s, true, QStringLiteral("Totale Fattura"));
        didascalia(128, 254 + s, false, QStringLiteral("Omaggi"));
        didascalia(150, 254 + s, false, QStringLiteral("Acconto"));
        const double xPagare = acc ? 173 : 172;
        didascalia(xPagare, 254 + s, true, acc ? QStringLiteral("Tot. da Pagare") : QStringLiteral("Totale da Pagare"));
        // The caption names the other currency: accounts kept in lire ("L") show the euro value,
        // accounts in euro ("E") show lire. Any other setting prints no caption.
        if (d.stampaControvalore) {
            if (d.valutaDiConto == QLatin1String("L"))
                didascalia(xPagare, 262 + s, true, QStringLiteral("Pari ad euro "));
            else if (d.valutaDiConto == QLatin1String("E"))
                didascalia(xPagare, 262 + s, true, QStringLiteral("Pari ad Lit. "));
        }
        didascalia(4, 262 + s, false, QStringLiteral("Scadenze Effetti"));
        if (!acc)
            return;
        didascalia(4, 232, false, QStringLiteral("Porto"));
        didascalia(53, 232, false, QStringLiteral("Aspetto esteriore dei beni"));
        didascalia(105, 232, false, QStringLiteral("N. Colli"));
        didascalia(137, 232, false, QStringLiteral("Peso Lordo"));
        didascalia(168, 232, false, QStringLiteral("Peso Netto"));
        didascalia(4, 250, false, QStringLiteral("Volume"));
        QString mezzo;
        // With a flag other than "0", "1" or "2" mezzo stays empty, and the caption is printed
        // without a name after it.
        const QString flag = flagMezzo(t);
        if (flag == QLatin1String("0"))
            mezzo = QStringLiteral("Cedente");
        else if (flag == QLatin1String("1"))
            mezzo = QStringLiteral("Cessionario");
        else if (flag == QLatin1String("2"))
            mezzo = QStringLiteral("Vettore");
        didascalia(15, 244, false, QStringLiteral("Consegna o inizio trasporto a mezzo ") + mezzo);
        didascalia(116, 240, true, QStringLiteral("Ora e Data del ritiro"));
        didascalia(158, 240, true, QStringLiteral("Firma del Conducente"));
        didascalia(158, 250, true, QStringLiteral("Firma del Cessionario"));
        didascalia(5, 260, true, QStringLiteral("Vettore: ditta,domicilio o residenza"));
        didascalia(116, 260, true, QStringLiteral("Ora e data del ritiro"));
        didascalia(158, 260, true, QStringLiteral("Firma del Vettore"));
    }

    // The transport field as the window shows it: empty without a means and a code.
    void intestazione()
    {
        v.setFontBold(true);
        if (d.intestazione == 1) {
            v.setFontName(Courier);
            const auto campo = [&](const char *nome) { return d.azienda.value(QLatin1String(nome)); };
            // d.azienda holds only the columns that were not null, so this tells a missing field
            // from an empty one. A telephone stored as an empty string still prints its "Tel. "
            // label, whereas the tax numbers are tested for empty text and then print nothing.
            const auto c = [&](const char *nome) { return d.azienda.contains(QLatin1String(nome)); };
            v.setFontSize(12);
            testo(4, 10, campo("Ragione Sociale"));
            v.setFontSize(10);
            testo(4, 14, campo("Rappresentante Azienda"));
            v.setFontSize(8);
            testo(4, 17, campo("Indirizzo"));
            QString luogo = campo("Cap") + QStringLiteral(" - ") + campo("Citta") + QLatin1Char(' ');
            if (c("Provincia"))
                luogo += QLatin1Char('(') + campo("Provincia") + QLatin1Char(')');
            testo(4, 20, luogo);
            if (!campo("Partita Iva").isEmpty())
                testo(4, 23, QStringLiteral("P.IVA ") + campo("Partita Iva"));
            if (!campo("Codice Fiscale").isEmpty())
                testo(4, 26, QStringLiteral("C.F. ") + campo("Codice Fiscale"));
            if (c("Telefono"))
                testo(4, 29, QStringLiteral("Tel. ") + campo("Telefono"));
            if (c("Fax"))
                testo(4, 32, QStringLiteral("Fax  ") + campo("Fax"));
            testo(4, 35, campo("NOTE"));
        }
        font(Courier, 9, true);
        testo(111, 58, t.controparte.trimmed());
        v.setFontSize(10);
        testo(109, 15, t.ragioneSociale);
        // This local y hides the member of the same name, so placing the address does not move the
        // body's position. With a second company name line the address goes to 23 and the town to
        // 27; without it they go to 19 and 23.
        double y = 19;
        if (d.secondaRigaRagioneSociale && !d.ragioneSociale2.isEmpty()) {
            testo(109, 19, d.ragioneSociale2);
            y = 23;
        }
        testo(109, y, t.indirizzo);
        testo(109, y + 4, localita(t.cap, t.localita, t.provincia));
        if (!t.codiceRecapito.trimmed().isEmpty()) {
            testo(109, 37, d.descrizioneDestinazione);
            testo(109, 41, t.indirizzoRecapito);
            testo(109, 45, localita(t.capRecapito, t.localitaRecapito, t.provinciaRecapito.trimmed()));
        }
        // Number 0 means there is no delivery note, and the cell stays blank. The narrow font fits
        // number and series into a cell only 21 wide, from 3 to 24; the usual font must be
        // restored for the fields that follow.
        if (t.numeroDDT != 0) {
            font(QStringLiteral("Arial Narrow"), 8, true);
            testo(4, 58, QString::number(t.numeroDDT) + suffissoSerie(t.serieDDT));
            font(Courier, 9, true);
        }
        v.setFontSize(9);
        testo(25, 58, TestoData(t.dataDDT));
        testo(46, 58, t.partitaIva.trimmed());
        testo(78, 58, t.codiceFiscale.trimmed());
        v.setFontSize(10);
        testo(128, 58, QString::number(t.numero) + suffissoSerie(t.serie));
        testo(157, 58, TestoData(t.data));
        v.setFontSize(9);
        testo(182, 58, QString::number(pagina));
        testo(4, 66, t.codicePagamento.trimmed() + QLatin1Char(' ') + t.descrizionePagamento.trimmed());
        // Builds codes first, then names, with a slash only where the agency part exists: bank
        // 123, agency 45, names BANCA and ROMA give "123/45 BANCA/ROMA", and without an agency
        // "123 BANCA".
        QString banca = t.codiceBanca.trimmed();
        if (!t.codiceAgenzia.trimmed().isEmpty())
            banca += QLatin1Char('/');
        banca += t.codiceAgenzia.trimmed() + QLatin1Char(' ') + t.descrizioneBanca.trimmed();
        if (!t.descrizioneAgenzia.trimmed().isEmpty())
            banca += QLatin1Char('/');
        banca += t.descrizioneAgenzia.trimmed();
        testo(84, 66, banca);
        if (!d.noAgente)
            testo(165, 66, t.ragioneAgente.left(21));
        testo(4, 74, t.riferimenti);
        testo(56, 74, t.annotazioni);
        // A document without a currency of its own is in the accounting currency, so the name is
        // taken from the company setting. If that is neither "L" nor "E" the cell stays empty.
        QString valuta;
        if (!t.valuta.isEmpty())
            valuta = t.valuta + QLatin1Char(' ') + t.descrizioneValuta;
        else if (d.valutaDiConto == QLatin1String("L"))
            valuta = QStringLiteral("00 Lire Italiane");
        else if (d.valutaDiConto == QLatin1String("E"))
            valuta = QStringLiteral("00 EURO");
        testo(161, 74, valuta);
        // The rows set only the size and inherit this bold Courier, on the first page and after
        // each page break alike.
        font(Courier, 9, true);
    }

    // One body line: counted, a page break before it when the page is full.
    void lineaCorpo(const std::function<void(double)> &disegna)
    {
        // The break comes when a line no longer fits, not when the page has just filled up. In the
        // plain layout 43 lines stay on one page, and the 44th opens page two and counts as its
        // first line.
        if (++righe > righePagina) {
            righe = 1;
            y = 80;
            // The number must go up before intestazione runs below, since that prints it in the
            // heading of the new page.
            ++pagina;
            font(Courier, 9, true);
            // The continuation mark belongs to the page being closed, so it is written before
            // NewPage.
            testo(172, 211.5 + offset, QStringLiteral(" Segue --->"));
            v.NewPage();
            v.setScaleMode(6);
            font(Courier, 10, false);
            if (!d.prestampato)
                cornice();
            intestazione();
        }
        // The position advances before drawing, so y = 80 means that nothing is written yet and
        // the first line of any page stands at 83.
        y += 3;
        v.setFontSize(9);
        disegna(y);
    }

    // Splits a text into the lines that fit the description column. Blank text gives an empty
    // list, so a blank second description takes up no line.
    QStringList spezza(const QString &s) const
    {
        const QString pulito = s.trimmed();
        if (pulito.isEmpty())
            return {};
        // The text starts at 37 and the column ends at 95, which leaves 58 mm. The factor is 1440
        // / 25.4, the twips in a millimetre, so the width passed is about 3288.
        return v.OggettoPrinter.spezzaTesto(pulito, 58 * 56.6929134);
    }

    // Prints one row as one or more body lines. The first carries the codes, the figures and the
    // start of the description; each further piece of text is a line of its own, so a long
    // description can run over onto the next page. An empty description still uses the first line.
    void riga(const RigaDocumento &r)
    {
        const QStringList descrizione = spezza(r.descrizione);
        lineaCorpo([&](double yy) {
            const QString art = r.articolo.trimmed().toUpper();
            // These three codes, compared in upper case and without outer spaces, are not printed
            // in the article column. The rest of the row is drawn as usual.
            if (art != QLatin1String("-D") && art != QLatin1String("-F") && art != QLatin1String("-M")
                && !d.noCodiceArticolo)
                testo(4, yy, r.articolo);
            testo(96, yy, r.unitaMisura.trimmed());
            // A descriptive row has no figures: its number columns stay empty, as in the grid.
            const bool cifre = !r.descrittiva();
            if (cifre) {
                testo(99, yy, aDestra(FormattaQuantita(r.quantita), 14));
                testo(126, yy, aDestra(FormattaImporto(r.prezzo, t.valuta, true), 13));
                // Zero discounts are left out: 10 and 5 give "10+5", 10 alone gives "10", and a
                // second discount alone gives "+5".
                QString sc;
                if (r.sconto1 != 0)
                    sc = sconto(r.sconto1);
                if (r.sconto2 != 0)
                    sc += QLatin1Char('+') + sconto(r.sconto2);
                testo(153, yy, aSinistra(sc, 9));
            }
            testo(194, yy, r.codiceIva.trimmed());
            if (cifre)
                testo(164, yy, aDestra(importoRiga(r), 15));
            if (!descrizione.isEmpty())
                testo(37, yy, descrizione.first());
        });
        // Capturing i by reference works because lineaCorpo calls the function before it returns.
        // If drawing were ever deferred, these captures would have to become copies.
        for (int i = 1; i < descrizione.size(); ++i)
            lineaCorpo([&](double yy) { testo(37, yy, descrizione.at(i)); });
        if (d.noDescrizione2)
            return;
        for (const QString &s : spezza(r.descrizione2))
            lineaCorpo([&](double yy) { testo(37, yy, s); });
    }

    // Gives the text of the amount column. For VAT codes beginning with 8 or 9 a word replaces the
    // amount, chosen by the first digit and by whether the rate is zero: 8 gives "Promozioni" at
    // zero and "Omaggi" otherwise, 9 gives "Sc.Merce" at zero and "Omaggi+IVA" otherwise.
    QString importoRiga(const RigaDocumento &r) const
    {
        const QString codice = r.codiceIva.trimmed();
        const bool otto = codice.startsWith(QLatin1Char('8'));
        if (otto || codice.startsWith(QLatin1Char('9'))) {
            const bool zero = aliquota(codice) == 0;
            if (otto)
                return zero ? QStringLiteral("Promozioni") : QStringLiteral("Omaggi");
            return zero ? QStringLiteral("Sc.Merce") : QStringLiteral("Omaggi+IVA");
        }
        return FormattaImporto(r.importo, t.valuta);
    }

    // Reads the table filled by LeggiDatiStampaFattura, which includes the codes of all the rows.
    // The code is formatted first because the keys are stored in that form.
    double aliquota(const QString &codice) const { return d.iva.value(FormattaCodiceIva(codice)).aliquota; }

    // Converts a plain double to an amount in the document's currency before formatting it. Values
    // that are already Valuta take the overload below and skip that step.
    QString importo(double v) const { return FormattaImporto(ImportoDocumento(v, t.valuta), t.valuta); }
    QString importo(Valuta v) const { return FormattaImporto(v, t.valuta); }

    // Writes the totals, the VAT table, the stamps, the counter value, the free texts and the due
    // dates, then the transport data where the document has them. Vertical positions are those of
    // the plain layout plus offset, except for the two closing texts of an accompanying invoice.
    void piede()
    {
        const double o = offset;
        if (d.specchiettoNote) {
            font(d.fontNote, d.dimensioneNote, d.grassettoNote);
            testo(4, 203 + o, t.noteAggiuntive);
        }
        font(Courier, 9, true);
        const TotaliDocumento &tot = d.totali;
        testo(10, 219 + o, aDestra(importo(tot.totaleMerce), 12));
        // Discounts of zero are skipped, and the sign is put in front only when some text is
        // already there. With 10, 0 and 2 the result is the first and third joined by a plus; with
        // only the last, it stands alone.
        QString sconti = t.scontoCliente == 0 ? QString() : FormattaNumero(t.scontoCliente);
        const auto aggiungiSconto = [&](double s) {
            if (s == 0)
                return;
            if (!sconti.isEmpty())
                sconti += s < 0 ? QLatin1Char('-') : QLatin1Char('+');
            sconti += FormattaNumero(s).trimmed();
        };
        aggiungiSconto(t.scontoCliente2);
        aggiungiSconto(t.scontoPagamento);
        testo(37, 219 + o, sconti);
        testo(74, 219 + o, aDestra(importo(tot.nettoMerce), 12));
        testo(111, 219 + o, aDestra(importo(t.speseTrasporto), 13));
        testo(140, 219 + o, aDestra(importo(t.speseAccessorie), 12));
        testo(169, 219 + o, aDestra(importo(t.speseIncasso), 13));

        v.setFontSize(7);
        testo(4, 225 + o, d.esenzione);
        testo(4, 229 + o, d.esenzioneProtocollo);

        v.setFontSize(9);
        // Counts the slots in use, not their place in the table, so free slots leave no gap: the
        // lines stand at 229, 233, 237 and so on, plus offset.
        int k = 0;
        QString note;
        bool bolliMostrati = false;
        const Valuta bolli = tot.bolli;
        const QString codiceBolli = FormattaCodiceIva(d.codiceIvaBolli);
        for (const SlotIvaDocumento &s : tot.tabella) {
            if (s.libero())
                continue;
            const double yy = 229 + o + 4 * k;
            const QString cod = codice3(s.codice);
            const IvaStampaFattura info = d.iva.value(cod);
            testo(92, yy, aDestra(cod, 3));
            if (!info.nota.isEmpty())
                note += info.nota + QStringLiteral("\r\n");
            if (s.aliquota == 0) {
                // Stamps share a VAT line when a zero-rate slot has their code. With expenses 10,
                // taxable goods 100 and stamps 2, the line shows 12 and 112. bolliMostrati then
                // prevents a second line for them further down.
                if (!d.codiceIvaBolli.isEmpty() && cod == codiceBolli) {
                    testo(105, yy, aDestra(importo(Valuta::daDouble(s.spese) + bolli), 8));
                    testo(122, yy, aDestra(importo(Valuta::daDouble(s.spese + s.imponibile3) + bolli), 12));
                    bolliMostrati = true;
                } else {
                    testo(105, yy, aDestra(importo(s.spese), 8));
                    testo(122, yy, aDestra(importo(s.spese + s.imponibile3), 12));
                }
                testo(147, yy, info.descrizione);
            } else {
                testo(105, yy, aDestra(importo(s.spese), 8));
                testo(122, yy, aDestra(importo(s.spese + s.imponibile3), 12));
                testo(147, yy, aDestra(TestoNumero(s.aliquota), 12));
                testo(173, yy, aDestra(importo(s.iva), 12));
            }
            ++k;
        }
        // The notes of the VAT codes in use go to the left of the table, below the two exemption
        // lines: from 4, with a width of 86, they end at 90, just before the rule at 91, and their
        // 20 of height ends at 253, above the next row of boxes.
        if (!note.isEmpty())
            v.DrawTextBox(note, 4, 233 + o, 86, 20, false);
        // Stamps that found no matching slot get a line of their own after the last one used, so
        // the taxable column still adds up to the total printed below it.
        if (!bolliMostrati && !bolli.zero()) {
            const double yy = 229 + o + 4 * k;
            testo(92, yy, d.codiceIvaBolli);
            testo(122, yy, aDestra(importo(bolli), 12));
            testo(147, yy, d.iva.value(codiceBolli).descrizione);
        }
        // The slots are added up as doubles and converted to an amount once, at the end; the
        // stamps are added afterwards because the slots do not contain them.
        double imponibileSlot = 0;
        for (const SlotIvaDocumento &s : tot.tabella)
            imponibileSlot += s.spese + s.imponibile3;
        const Valuta imponibile = bolli + ImportoDocumento(imponibileSlot, t.valuta);
        const Valuta imposta = ImpostaTabellaIva(tot.tabella, t.valuta);
        // The notice appears only with a split payment amount. A home-currency document in euro
        // accounts shows "EUR", any other the symbol that was read for it.
        if (!tot.totaleSplitPayment.zero()) {
            v.setFontSize(7);
            const QString simbolo = t.valuta.isEmpty() && d.valutaDiConto == QLatin1String("E") ? QStringLiteral("EUR")
                                                                                                : d.simboloValuta;
            testo(92,
                  251 + o,
                  QStringLiteral("IVA a vostro carico ex art. 17-ter D.P.R. n. 633/1972 - ") + simbolo
                      + QLatin1Char(' ') + importo(tot.totaleSplitPayment));
            v.setFontSize(9);
        }
        const double yb = 257 + o;
        testo(4, yb, aDestra(importo(imponibile), 10));
        testo(30, yb, aDestra(importo(imposta), 10));
        testo(51, yb, aDestra(importo(t.speseVarie), 13));
        testo(79, yb, aDestra(importo(bolli), 10));
        v.setFontSize(10);
        testo(100, yb, aDestra(importo(tot.totaleDocumento), 12));
        v.setFontSize(9);
        testo(129, yb, aDestra(importo(tot.omaggi), 10));
        testo(150, yb, aDestra(importo(t.acconto), 10));
        v.setFontSize(10);
        testo(173, yb, aDestra(importo(tot.totaleDaPagare), 12));

        // Only a document in the accounting currency has a counter value, and the rate must not be
        // zero because it is also used as a divisor. At 1936.27 lire per euro, 100 euro become
        // 193.627 lire without decimals, and 1,000,000 lire become 516,46 euro.
        if (d.stampaControvalore && t.valuta.isEmpty() && d.cambioFissoLireEuro != 0) {
            const QLocale it(QLocale::Italian, QLocale::Italy);
            const double daPagare = tot.totaleDaPagare.toDouble();
            QString cv;
            if (d.valutaDiConto == QLatin1String("E"))
                cv = it.toString(qRound64(daPagare * d.cambioFissoLireEuro));
            else if (d.valutaDiConto == QLatin1String("L"))
                cv = it.toString(daPagare / d.cambioFissoLireEuro, 'f', 2);
            testo(173, 265 + o, aDestra(cv, 12));
        }
        font(Courier, 10, true);
        // On an accompanying invoice this text goes below the transport block, which has a fixed
        // place, so the offset applies only to the other layouts.
        testo(4, acc ? 272 : 269 + o, d.testoLibero);
        font(Arial, 7, true);
        testo(4, acc ? 276 : 273 + o, d.noteValiditaFE);

        // Only the size changes here: the due dates, and the transport data after them, keep the
        // bold Arial chosen just above.
        v.setFontSize(8);
        if (!d.noStampaScadenze) {
            const QString scadenze = t.scadenze;
            const int lunghezza = int(scadenze.trimmed().size());
            // The due dates are one string of 24-character records, printed side by side 26 apart:
            // 48 characters give two, at x 35 and 61. The length is taken without outer spaces so
            // that trailing padding adds no empty record, and a shorter last record is still
            // printed.
            for (int n = 0; n * 24 < lunghezza; ++n) {
                const QString voce = scadenze.mid(n * 24, 24);
                const double x = 35 + 26 * n;
                // In a record, characters 0 and 1 are the kind, the eight from 3 on the date, and
                // the rest from 12 on the amount.
                testo(x, 262 + o, voce.mid(0, 2) + QStringLiteral(" al ") + voce.mid(3, 8));
                // An amount that cannot be read as a number is printed as it stands instead of
                // being dropped.
                const auto somma = TestoInValuta(voce.mid(12).trimmed());
                testo(x, 265 + o, somma ? importo(*somma) : voce.mid(12).trimmed());
            }
        }
        if (acc)
            trasporto();
    }

    // Fills the transport block, using the same fixed coordinates as its boxes in cornice. Who
    // carries the goods decides which of the two time and date cells is filled: the upper one for
    // sender or recipient, the lower one for a carrier.
    void trasporto()
    {
        testo(5, 235, aDestra(t.codPorto, 2) + QLatin1Char(' ') + aSinistra(t.desPorto, 20));
        testo(53, 235, aDestra(t.codAspettoBeni, 2) + QLatin1Char(' ') + aSinistra(t.desAspettoBeni, 20));
        testo(104, 235, aDestra(FormattaQuantita(t.numeroColli, 3), 12));
        testo(137, 235, aDestra(FormattaQuantita(t.pesoLordo, 3), 12));
        testo(167, 235, aDestra(FormattaQuantita(t.pesoNetto, 3), 13));
        testo(5, 253, aDestra(FormattaQuantita(t.volume, 3), 12));
        const QString flag = flagMezzo(t);
        // Without a valid departure time the text is empty, and only blanks are printed in the
        // cell.
        const QString ora = t.oraPartenza.isValid() ? t.oraPartenza.toString(QStringLiteral("hh.mm")) : QString();
        double rigaData = 0;
        if (flag == QLatin1String("0") || flag == QLatin1String("1")) {
            testo(110, 245, aDestra(ora, 10));
            rigaData = 245;
        } else if (flag == QLatin1String("2")) {
            const VettoreStampaFattura &vt = d.vettore;
            testo(5, 264, t.codVettore.trimmed() + QLatin1Char(' ') + t.ragVettore.trimmed());
            testo(5, 268, vt.cap + QLatin1Char(' ') + vt.localita.trimmed() + QLatin1Char(' ') + vt.provincia);
            // The VAT number and the tax code share one position, so the tax code is printed only
            // when the VAT number is missing.
            if (!vt.partitaIva.isEmpty())
                testo(70, 264, QStringLiteral("P.IVA ") + vt.partitaIva);
            else if (!vt.codiceFiscale.isEmpty())
                testo(70, 264, QStringLiteral("C.Fisc. ") + vt.codiceFiscale);
            if (!vt.iscrizioneAlbo.isEmpty())
                testo(70, 268, QStringLiteral("N.Iscr.Albo ") + vt.iscrizioneAlbo);
            testo(110, 266, aDestra(ora, 10));
            rigaData = 266;
        } else {
            // With no recognised means there is no cell to choose, so neither departure time nor
            // date is printed.
            return;
        }
        testo(118, rigaData, aDestra(TestoData(t.dataPartenza), 20));
        v.setFontSize(9);
    }

    // Held by reference, as is the heading below, so the data must outlive this object. The
    // constructor computes acc from t, and since members are initialised in declaration order, t
    // has to stay declared before acc.
    const DatiStampaFattura &d;
    const TestataDocumento &t;
    const bool acc;
    double offset = 0;
    int righePagina = 43;
    // Body lines already used on the current page. It goes back to 1, not 0, at a page break,
    // because the line that caused the break is the new page's first.
    int righe = 0;
    double y = 80;
    int pagina = 1;
};

// Converts a colour stored as a Visual Basic number, which keeps red in the lowest byte and blue
// in the third. 0xC0E0FF gives red 255, green 224 and blue 192. A null column leaves the default
// colour.
QRgb coloreDaVb(const QVariant &v, QRgb predefinito)
{
    if (v.isNull())
        return predefinito;
    const qint64 c = v.toLongLong();
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// Collects everything the drawing needs, so that Disegno never has to query. The company row is
// read first because its settings decide some later reads, such as the logo and the second company
// name line.
DatiStampaFattura LeggiDatiStampaFattura(DatabaseAzienda &db, const Documento &doc, const TotaliDocumento &totali)
{
    DatiStampaFattura d;
    d.documento = doc;
    d.totali = totali;
    const TestataDocumento &t = doc.testata;
    const Sessione &sessione = Sessione::corrente();
    d.origineX = sessione.azienda.OrigineXStampe;
    d.origineY = sessione.azienda.OrigineYStampe;
    d.valutaDiConto = sessione.azienda.ValutaDiConto;
    d.cambioFissoLireEuro = sessione.azienda.CambioFissoLireEuro;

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
    // The fields are read below by position, 0 to 15 in this order. A new column must go at the
    // end of this list, or the numbers in the reads below must change with it.
    QStringList colonne{QStringLiteral("Tipo foglio stampa fatture"),
                        QStringLiteral("Stampare intestazione ditta"),
                        QStringLiteral("Specchietto note aggiuntive su fatture"),
                        QStringLiteral("Fontname note aggiuntive su fatture"),
                        QStringLiteral("Fontsize note aggiuntive su fatture"),
                        QStringLiteral("Fontbold note aggiuntive su fatture"),
                        QStringLiteral("Stampa seconda riga ragione sociale"),
                        QStringLiteral("Stampa controvalore lire/euro"),
                        QStringLiteral("Disabilita stampa agente su DocVe"),
                        QStringLiteral("Non stampare descrizione 2"),
                        QStringLiteral("Colore fatture"),
                        QStringLiteral("Testo libero fatture"),
                        QStringLiteral("Testo libero note credito"),
                        QStringLiteral("Adatta dimesione logo"),
                        QStringLiteral("X logo"),
                        QStringLiteral("Y logo")};
    // The company block starts right after the settings, at 16, so "Ragione Sociale" is column 16
    // and "NOTE" is column 26. Taking the size before appending keeps this right when settings are
    // added.
    const int primoBlocco = int(colonne.size());
    colonne += bloccoAzienda;
    // If the table has no row, all these fields keep the defaults of DatiStampaFattura and the
    // company block stays empty.
    if (const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Tabella Azienda"), colonne)) {
        d.prestampato = r->VT(0) == QLatin1String("P");
        d.intestazione = int(r->N(1));
        d.specchiettoNote = r->N(2) != 0;
        d.fontNote = r->VT(3, QStringLiteral("Arial"));
        d.dimensioneNote = r->N(4, 8);
        d.grassettoNote = r->N(5) != 0;
        d.secondaRigaRagioneSociale = r->N(6) != 0;
        d.stampaControvalore = r->N(7) != 0;
        d.noAgente = r->N(8) != 0;
        d.noDescrizione2 = r->N(9) != 0;
        d.colore = coloreDaVb(r->grezzo(10), d.colore);
        d.testoLibero = r->VT(notaCredito(t.tipoDocumento) ? 12 : 11);
        d.adattaLogo = r->N(13) != 0;
        d.xLogo = r->N(14);
        d.yLogo = r->N(15);
        // Null columns are not inserted, because intestazione takes the presence of a key as the
        // sign that the field has a value.
        for (int i = 0; i < bloccoAzienda.size(); ++i)
            if (!r->nullo(primoBlocco + i))
                d.azienda.insert(bloccoAzienda.at(i), r->VT(primoBlocco + i));
    }
    // The logo is loaded only where cornice will draw it, which excludes preprinted paper.
    if (d.intestazione == 2 && !d.prestampato) {
        if (const QString logo = GetPercorsoLogo(sessione.CodiceAziendaAttiva); !logo.isEmpty())
            d.logo = QImage(logo);
    }

    // Anything other than "F", in either case, is treated as a customer.
    const QString tipo = t.tipoCliFor.toUpper() == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    d.noCodiceArticolo = IsNoStampaCodiceArticoloCliFor(db, tipo, t.controparte.trimmed());
    if (d.secondaRigaRagioneSociale)
        d.ragioneSociale2 = GetRagioneSociale2CliFor(db, t.controparte.trimmed(), tipo);
    d.descrizioneDestinazione = DescrDestinazione(db, tipo, t.controparte, t.codiceRecapito);
    d.esenzione = CercaEsenzione(db, t);
    d.esenzioneProtocollo = CercaEsenzioneProtocolloInt(db, t);
    d.codiceIvaBolli = GetCodiceIvaArt15(db).toString().trimmed();
    // The codes come from the rows, from the VAT slots in use and from the stamps, because Disegno
    // looks up all three kinds in d.iva and gets only default values for a code not loaded here.
    QStringList codici;
    for (const RigaDocumento &r : doc.righe)
        codici.append(r.codiceIva.trimmed());
    for (const SlotIvaDocumento &s : totali.tabella)
        if (!s.libero())
            codici.append(codice3(s.codice));
    if (!d.codiceIvaBolli.isEmpty())
        codici.append(d.codiceIvaBolli);
    for (const QString &c : codici) {
        if (c.isEmpty())
            continue;
        // Checking the formatted key means that a code used on many rows, or written in different
        // ways, is read from the database once.
        QString chiave = FormattaCodiceIva(c);
        if (d.iva.contains(chiave))
            continue;
        IvaStampaFattura info;
        // The lookups work on cod, which is set again from chiave each time, so a change made to
        // it by one call cannot affect the next one or the key under which the result is stored.
        QString cod = chiave;
        info.aliquota = RigaLetta::numeroDaTesto(GetAliquotaIva(db, cod));
        cod = chiave;
        info.descrizione = GetDescrizioneIva(db, cod);
        cod = chiave;
        info.nota = GetNotaDocumentiIva(db, cod);
        d.iva.insert(chiave, info);
    }
    d.simboloValuta = GetSimboloValuta(db, t.valuta);
    d.noteValiditaFE = GetNoteValiditaFE(db, QStringLiteral("C"), t.controparte);
    d.noStampaScadenze = NoStampaScadenze(db, t.codicePagamento);
    // The carrier's details are printed only in the transport block, so other documents skip this
    // read. If the code is not found, the carrier stays at its defaults and its empty tax fields
    // print no label.
    if (accompagnatoria(t.tipoDocumento) && !t.codVettore.trimmed().isEmpty()) {
        if (const auto r = RicercaChiave::leggi(db,
                                                QStringLiteral("Anagrafica Fornitori"),
                                                RicercaChiave::codice(t.codVettore),
                                                {QStringLiteral("Cap"),
                                                 QStringLiteral("Località"),
                                                 QStringLiteral("Provincia"),
                                                 QStringLiteral("Partita Iva"),
                                                 QStringLiteral("Codice Fiscale"),
                                                 QStringLiteral("NumeroIscrizioneAlbo")})) {
            // The values are assigned by position, so the column list above must keep the order of
            // the carrier's members.
            d.vettore = {r->VT(0), r->VT(1), r->VT(2), r->VT(3), r->VT(4), r->VT(5)};
        }
    }
    return d;
}

// Draws data that has already been read and returns the page count. A new Disegno is made inside
// the callback, so each call starts from fresh counters.
int DisegnaFatturaStandard(clsVelograf &stampa, const DatiStampaFattura &dati)
{
    return DisegnoDocumento::senzaMargini(stampa, [&] { return Disegno(stampa, dati).esegui(); });
}

// Reads and prints in one step, with the totals already worked out by the caller; the result is
// the number of pages.
int StampaFatturaStandard(DatabaseAzienda &db, const Documento &d, const TotaliDocumento &totali, clsVelograf &stampa)
{
    return DisegnaFatturaStandard(stampa, LeggiDatiStampaFattura(db, d, totali));
}
