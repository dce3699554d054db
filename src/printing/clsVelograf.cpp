/*
 * Gives programs a printer-like object: they set units, font and styles, draw, and end the
 * document towards preview, printer, file, PDF, e-mail or export. Coordinates arrive in the chosen
 * unit, are shifted by the offsets, turned into twips and handed to the surface, which holds the
 * pages. SelectPrintDestination stores the destination code and file names, and EndDoc later acts
 * on them, so it has to come first. Settings and margins are read from an ini file when a print
 * object takes the shared surface and written back when it is released.
 */
#include "printing/clsVelograf.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "printing/EsportazioneStampa.h"
#include "printing/FileStampa.h"
#include "printing/InterfacciaStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString TitoloVelograf = QStringLiteral("Gestione stampe");
// At 567 twips a centimetre, 0.3 cm is 170.1.
constexpr double MargineMinimo = 170.1; // 0.3 cm

constexpr double LarghezzaA4 = 11906; // twips, when the surface has no paper yet
constexpr double AltezzaA4 = 16838;

// A margin in twips, or the default when the text is no number, not above 0, not finite
// ("inf", "1e999") or not inside the page (lato: the paper's length along that margin).
double leggiMargine(const QString &ini, const QString &chiave, double lato)
{
    QString t = GetKeyIni(ini, chiave, true);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double twips = t.toDouble(&ok) * 567.0;
    return ok && std::isfinite(twips) && twips > 0 && twips < lato ? twips : MargineMinimo;
}

// Two opposite margins that leave no room between them go back to the defaults.
void limitaCoppia(double &primo, double &secondo, double lato)
{
    // Each margin may be valid alone and still leave nothing: 9000 and 9000 on a height of 16838
    // both go back to 170.1.
    if (primo + secondo >= lato) {
        primo = MargineMinimo;
        secondo = MargineMinimo;
    }
}

// Yes is stored as -1. A missing or unreadable value converts to 0 and so means no.
bool leggiSiNo(const QString &ini, const QString &chiave)
{
    return GetKeyIni(ini, chiave, true).toLongLong() == -1;
}

// The inverse of leggiMargine, rounded to two decimals of a centimetre: 850.5 twips are written as
// "1,50".
QString scriviMargine(double twips)
{
    if (!std::isfinite(twips) || twips <= 0)
        twips = MargineMinimo;
    return QString::number(twips / 567.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString siNo(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// The margins must be read before the document starts, because avviaDocumento puts the position on
// them.
clsVelograf::clsVelograf()
    : OggettoPrinter(SuperficieStampa::condivisa())
{
    OggettoPrinter.spessoreLinea = 0;
    leggiIni();
    OggettoPrinter.avviaDocumento();
}

// For a surface owned by the caller, which must outlive this object. The ini file is neither read
// here nor written at release, and the surface keeps its content afterwards.
clsVelograf::clsVelograf(SuperficieStampa &propria)
    : OggettoPrinter(propria)
    , m_superficiePropria(true)
{
    OggettoPrinter.spessoreLinea = 0;
    OggettoPrinter.avviaDocumento();
}

clsVelograf::~clsVelograf()
{
    if (m_superficiePropria)
        return;
    // Must come before the surface is replaced: the margins to be written are read from it.
    scriviIni();
    // The surface is shared: releasing any print object ends whatever was drawn on it.
    // and the next print object finds a fresh surface, as when the preview window is loaded anew.
    finestreStampa().chiudiAnteprima();
    // Replaces the content of the shared surface in place, so document, font, margins, paper and
    // chosen printer all go back to their initial values.
    OggettoPrinter = SuperficieStampa();
}

QString clsVelograf::percorsoIni()
{
    return FileVelograf();
}

// Top and bottom margins are checked against the height, left and right against the width, first
// one by one and then in pairs. Turning the page later does not repeat these checks.
void clsVelograf::leggiIni()
{
    const QString ini = percorsoIni();
    SuperficieStampa &s = OggettoPrinter;
    const double larghezza = s.larghezzaPagina() > 0 ? s.larghezzaPagina() : LarghezzaA4;
    const double altezza = s.altezzaPagina() > 0 ? s.altezzaPagina() : AltezzaA4;
    s.margineSuperiore = leggiMargine(ini, QStringLiteral("Margine superiore"), altezza);
    s.margineInferiore = leggiMargine(ini, QStringLiteral("Margine inferiore"), altezza);
    s.margineDestro = leggiMargine(ini, QStringLiteral("Margine destro"), larghezza);
    s.margineSinistro = leggiMargine(ini, QStringLiteral("Margine sinistro"), larghezza);
    limitaCoppia(s.margineSuperiore, s.margineInferiore, altezza);
    limitaCoppia(s.margineSinistro, s.margineDestro, larghezza);
    m_emailDiretto = leggiSiNo(ini, QStringLiteral("Email senza conferma"));
    Comprimi = leggiSiNo(ini, QStringLiteral("Comprimi allegati"));
    ClientPosta = GetKeyIni(ini, QStringLiteral("Client di posta"), true).toInt();
    Priorita = GetKeyIni(ini, QStringLiteral("Priorita messaggi"), true).toLong();
    ConfermaLettura = leggiSiNo(ini, QStringLiteral("Richiedi conferma lettura"));
    ClientPostaPEC = GetKeyIni(ini, QStringLiteral("PEC Client di posta"), true).toInt();
    PrioritaPEC = GetKeyIni(ini, QStringLiteral("PEC Priorita messaggi"), true).toLong();
    ConfermaLetturaPEC = leggiSiNo(ini, QStringLiteral("PEC Richiedi conferma lettura"));
    m_apriDocumento = leggiSiNo(ini, QStringLiteral("Apri documento"));
}

// Writes the margins as they stand on the surface now, so one changed during the print is
// remembered. The keys must stay the same as in leggiIni.
void clsVelograf::scriviIni() const
{
    const SuperficieStampa &s = OggettoPrinter;
    const QList<QPair<QString, QString>> valori{
        {QStringLiteral("Margine superiore"), scriviMargine(s.margineSuperiore)},
        {QStringLiteral("Margine inferiore"), scriviMargine(s.margineInferiore)},
        {QStringLiteral("Margine destro"), scriviMargine(s.margineDestro)},
        {QStringLiteral("Margine sinistro"), scriviMargine(s.margineSinistro)},
        {QStringLiteral("Email senza conferma"), siNo(m_emailDiretto)},
        {QStringLiteral("Comprimi allegati"), siNo(Comprimi)},
        {QStringLiteral("Client di posta"), QString::number(ClientPosta)},
        {QStringLiteral("Priorita messaggi"), QString::number(Priorita)},
        {QStringLiteral("Richiedi conferma lettura"), siNo(ConfermaLettura)},
        {QStringLiteral("PEC Client di posta"), QString::number(ClientPostaPEC)},
        {QStringLiteral("PEC Priorita messaggi"), QString::number(PrioritaPEC)},
        {QStringLiteral("PEC Richiedi conferma lettura"), siNo(ConfermaLetturaPEC)},
        {QStringLiteral("Apri documento"), siNo(m_apriDocumento)},
    };
    // Errors are ignored at release: a file that cannot be written keeps what it had.
    const QString ini = percorsoIni();
    // A key that fails is logged and the rest are still written.
    for (const auto &[chiave, valore] : valori)
        if (!ScriviChiaveIni(ini, chiave, valore))
            qWarning("Velograf.ini: %s non scritto", qPrintable(chiave));
}

// Units.

double clsVelograf::fattoreScala() const
{
    // Twips in one unit of the current code: 20 for a point, 1440 for an inch, 56.7 for a
    // millimetre, 567 for a centimetre. 0 marks a code without a unit, which setScaleMode relies
    // on.
    switch (m_scaleMode) {
    case 1:
        return 1;
    case 2:
        return 20;
    case 3:
        return TwipsPerPixel;
    case 5:
        return 1440;
    case 6:
        return 56.7;
    case 7:
        return 567;
    default:
        return 0;
    }
}

// Uses the last valid unit rather than the current code, so an unknown code does not turn all
// lengths into 0.
double clsVelograf::aTwips(double v) const
{
    return v * m_fattoreUnita;
}

// The offset is in the same unit as the coordinate and is added before the conversion: in
// millimetres, x 10 with offset 7 gives 17 * 56.7 = 963.9 twips.
QPointF clsVelograf::punto(double x, double y) const
{
    return {aTwips(x + m_offsetX), aTwips(y + m_offsetY)};
}

// The position already on the surface is not converted; coordinates and offsets passed afterwards
// are read in the new unit.
void clsVelograf::setScaleMode(long v)
{
    m_scaleMode = v;
    // Another code keeps the unit in force.
    if (const double f = fattoreScala(); f > 0)
        m_fattoreUnita = f;
}

// The surface gets the shifted position in twips, while the value kept here is the one the caller
// gave.
void clsVelograf::setCurrentX(double v)
{
    m_currentX = v;
    OggettoPrinter.x = aTwips(v + m_offsetX);
}

void clsVelograf::setCurrentY(double v)
{
    m_currentY = v;
    OggettoPrinter.y = aTwips(v + m_offsetY);
}

void clsVelograf::setOffsetX(double v)
{
    m_offsetX = v;
    const double pos = v * fattoreScala() + m_currentX;
    OggettoPrinter.x = pos;
    m_currentX = pos;
}

void clsVelograf::setOffsetY(double v)
{
    m_offsetY = v;
    const double pos = v * fattoreScala() + m_currentY;
    OggettoPrinter.y = pos;
    m_currentY = pos;
}

// Properties handed to the surface.

void clsVelograf::setTextAlignment(long v)
{
    // Passed on unchanged, in the surface's own codes. setTextBoxAlign writes the same surface
    // field with other codes, so the latest of the two calls decides for plain text and boxes
    // alike.
    m_textAlignment = v;
    OggettoPrinter.allineamento = static_cast<int>(v);
}

long clsVelograf::TextBoxAlign() const
{
    // Translates back from the surface, so it also reflects an alignment set through
    // setTextAlignment; a code without a counterpart returns the last value given.
    switch (OggettoPrinter.allineamento) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 1:
        return 2;
    default:
        return m_textBoxAlign;
    }
}

void clsVelograf::setTextBoxAlign(long v)
{
    m_textBoxAlign = v;
    // The surface's codes are left 0, centre 1, right 2: 1 and 2 swap.
    if (v == 0)
        OggettoPrinter.allineamento = 0;
    else if (v == 1)
        OggettoPrinter.allineamento = 2;
    else if (v == 2)
        OggettoPrinter.allineamento = 1;
}

long clsVelograf::DrawStyle() const
{
    return OggettoPrinter.stileLinea;
}

// Also puts the line width back to 0, drawn as the thinnest line, so a width has to be set after
// the style.
void clsVelograf::setDrawStyle(long v)
{
    m_drawStyle = v;
    OggettoPrinter.spessoreLinea = 0;
    OggettoPrinter.stileLinea = static_cast<int>(v);
}

int clsVelograf::page() const
{
    return OggettoPrinter.pagina();
}
int clsVelograf::Pages() const
{
    return OggettoPrinter.pagine();
}

double clsVelograf::DrawWidth() const
{
    return OggettoPrinter.spessoreLinea / TwipsPerPixel;
}
// Widths are in pixels here and in twips on the surface, whatever scale mode is in force.
void clsVelograf::setDrawWidth(double v)
{
    OggettoPrinter.spessoreLinea = v * TwipsPerPixel;
}

// The surface field is shared with setBrushStyle, which may store other codes; in that case the
// last fill style given is returned.
long clsVelograf::FillStyle() const
{
    const int s = OggettoPrinter.stileRiempimento;
    return (s == 0 || s == 1) ? s : m_fillStyle;
}

// Values other than 0 and 1 are remembered but do not reach the surface.
void clsVelograf::setFillStyle(long v)
{
    m_fillStyle = v;
    if (v == 0 || v == 1)
        OggettoPrinter.stileRiempimento = static_cast<int>(v);
}

long clsVelograf::Orientation() const
{
    return OggettoPrinter.orientamento == 1 ? 2 : 1;
}

// Callers use 1 for portrait and 2 for landscape, the surface 0 and 1; another value leaves the
// page as it is. The size of a page is fixed when it opens, so this acts from the next one on.
void clsVelograf::setOrientation(long v)
{
    m_orientation = v;
    if (v == 1)
        OggettoPrinter.orientamento = 0;
    else if (v == 2)
        OggettoPrinter.orientamento = 1;
}

double clsVelograf::Width() const
{
    return OggettoPrinter.larghezzaPagina();
}
double clsVelograf::Height() const
{
    return OggettoPrinter.altezzaPagina();
}

bool clsVelograf::FontItalic() const
{
    return OggettoPrinter.font.corsivo;
}
void clsVelograf::setFontItalic(bool v)
{
    OggettoPrinter.font.corsivo = v;
}
bool clsVelograf::FontBold() const
{
    return OggettoPrinter.font.grassetto;
}
void clsVelograf::setFontBold(bool v)
{
    OggettoPrinter.font.grassetto = v;
}
double clsVelograf::FontSize() const
{
    return OggettoPrinter.font.punti;
}
// Sizes under 4 points become 4, so code that shrinks a font to make it fit must not count on
// going lower.
void clsVelograf::setFontSize(double v)
{
    OggettoPrinter.font.punti = std::max(v, 4.0);
}
QString clsVelograf::FontName() const
{
    return OggettoPrinter.font.nome;
}
void clsVelograf::setFontName(const QString &v)
{
    OggettoPrinter.font.nome = v;
}
QRgb clsVelograf::TextColor() const
{
    return OggettoPrinter.coloreTesto;
}
void clsVelograf::setTextColor(QRgb v)
{
    OggettoPrinter.coloreTesto = v;
}
QRgb clsVelograf::BrushColor() const
{
    return OggettoPrinter.colorePennello;
}
void clsVelograf::setBrushColor(QRgb v)
{
    OggettoPrinter.colorePennello = v;
}
long clsVelograf::BrushStyle() const
{
    return OggettoPrinter.stileRiempimento;
}

// Writes the same surface field as setFillStyle, but passes any code through.
void clsVelograf::setBrushStyle(long v)
{
    m_brushStyle = v;
    OggettoPrinter.stileRiempimento = static_cast<int>(v);
}

// Drawing.

void clsVelograf::DrawLine(
    double X1, double Y1, double X2, double Y2, std::optional<QRgb> Color, std::optional<QString> TipoLinea)
{
    // The colour stays in force for later lines, boxes and circles drawn without one.
    if (Color)
        OggettoPrinter.colorePennello = *Color;
    const QPointF a = punto(X1, Y1);
    const QPointF b = punto(X2, Y2);
    // No type draws a line, "B" an outlined box, "BF" a filled one; another string draws nothing.
    // The two box types leave their fill style on the surface for what is drawn next.
    if (!TipoLinea) {
        OggettoPrinter.linea(a, b);
    } else if (*TipoLinea == QLatin1String("B")) {
        OggettoPrinter.stileRiempimento = 1;
        OggettoPrinter.rettangolo(a, b);
    } else if (*TipoLinea == QLatin1String("BF")) {
        OggettoPrinter.stileRiempimento = 0;
        OggettoPrinter.rettangolo(a, b);
    }
}

// The centre is shifted by the offsets, the radius is a length and just converted. The surface's
// fill style is left at 1.
void clsVelograf::DrawCircle(double X, double Y, double Radius)
{
    OggettoPrinter.stileRiempimento = 1;
    OggettoPrinter.cerchio(punto(X, Y), aTwips(Radius));
}

void clsVelograf::DrawText()
{
    DrawText(QString());
}

// Borrows the surface's margins for one call to testo and puts them back afterwards. As testo ends
// at the left margin, here the starting x, repeated calls print a column without setting the
// position again.
void clsVelograf::DrawText(const QString &TextToPrint)
{
    SuperficieStampa &s = OggettoPrinter;
    const double sinistro = s.margineSinistro;
    const double superiore = s.margineSuperiore;
    // Wrapped lines begin under the first character; a text placed inside the top margin is
    // printed where it was placed.
    s.margineSinistro = s.x;
    if (s.y < superiore && s.y < s.altezzaPagina() - s.margineInferiore)
        s.margineSuperiore = s.y;
    // If the text runs onto a new page it continues there under the same x, because nuovaPagina
    // takes the margins in force during this call.
    s.testo(TextToPrint);
    s.margineSinistro = sinistro;
    s.margineSuperiore = superiore;
}

// Only the corner is shifted by the offsets; width and height are lengths. The text follows the
// alignment in force and the current position stays where it was.
void clsVelograf::DrawTextBox(const QString &TextToPrint, double X, double Y, double Width, double Height, bool Shade)
{
    const QPointF p = punto(X, Y);
    OggettoPrinter.casellaTesto(TextToPrint, QRectF(p.x(), p.y(), aTwips(Width), aTwips(Height)), Shade);
}

void clsVelograf::PaintPicture(
    const QImage &Picture, double X, double Y, std::optional<double> Width, std::optional<double> Height)
{
    // A size not given stays absent, so that immagine can work it out from the picture's
    // proportions.
    std::optional<double> w, h;
    if (Width)
        w = aTwips(*Width);
    if (Height)
        h = aTwips(*Height);
    OggettoPrinter.immagine(Picture, punto(X, Y), w, h);
}

void clsVelograf::NewPage()
{
    OggettoPrinter.nuovaPagina();
}
void clsVelograf::KillDoc()
{
    OggettoPrinter.annullaDocumento();
}
void clsVelograf::StartDoc()
{
    OggettoPrinter.avviaDocumento();
}

// Destination.

long clsVelograf::SelectPrintDestination(int DevicesDisabled)
{
    // Shows the destination window until it returns a real choice, then stores that choice for
    // EndDoc. Page setup and printer choice are side steps that lead back to the window, filled in
    // again from the members.
    avvisi().cursoreAttesa(false);
    SceltaDestinazione s;
    for (;;) {
        s.disabilitate.clear();
        // A value outside 0 to 2 disables nothing.
        if (DevicesDisabled >= 0 && DevicesDisabled <= 2)
            s.disabilitate.append(DevicesDisabled);
        s.copie = m_copies;
        if (m_mostraReport) {
            s.stampante = OggettoPrinter.nomeStampante;
            s.porta = OggettoPrinter.portaStampante;
            s.report = QFileInfo(m_nomeReport).fileName();
        } else {
            s.stampante = OggettoPrinter.nomeStampante;
            s.porta = OggettoPrinter.portaStampante;
            s.report = QStringLiteral("(stampa interna)");
            s.disabilitate.append(7);
        }
        s.email = m_emailDestinatario;
        s.emailDiretto = m_emailDiretto;
        s.comprimi = Comprimi;
        s.clientPosta = ClientPosta;
        s.priorita = static_cast<int>(Priorita);
        s.confermaLettura = ConfermaLettura;
        s.clientPostaPEC = ClientPostaPEC;
        s.prioritaPEC = static_cast<int>(PrioritaPEC);
        s.confermaLetturaPEC = ConfermaLetturaPEC;
        s.pec = m_inviaTramitePEC;
        s.apriDocumento = m_apriDocumento;
        s.stampaMultidocumenti = m_stampaMultidocumenti;
        s.xmlVisibile = m_xmlDestinationVisible;
        // Cleared at each turn: a window closed without a choice then means cancelled, and the -1
        // or -2 of the turn before is not taken again.
        s.destinazione = 0;

        finestreStampa().sceltaDestinazione(s);

        // A number of copies outside 1 to 999 is ignored and the previous one stays.
        if (s.copie >= 1 && s.copie <= 999)
            m_copies = s.copie;
        // Copied back before the choice is examined, so settings changed in the window are kept
        // even when the print is cancelled or a side step was asked for.
        m_emailDiretto = s.emailDiretto;
        Comprimi = s.comprimi;
        ClientPosta = s.clientPosta;
        Priorita = s.priorita;
        ConfermaLettura = s.confermaLettura;
        ClientPostaPEC = s.clientPostaPEC;
        PrioritaPEC = s.prioritaPEC;
        ConfermaLetturaPEC = s.confermaLetturaPEC;
        m_apriDocumento = s.apriDocumento;

        if (s.destinazione == -2) {
            // Page setup is opened for drawn documents; with a report the request just leads back
            // to the window.
            if (!m_mostraReport)
                finestreStampa().impostaPagina(OggettoPrinter);
            continue;
        }
        if (s.destinazione == -1) {
            finestreStampa().sceltaStampante(OggettoPrinter);
            continue;
        }
        break;
    }

    long codice = s.destinazione;
    // Keeps the file name that belongs to the destination: codes 3 and 6 to 8 use m_fileName, 4
    // and 5 use m_fileNamePDF, the others need none. An unknown code becomes 0, which callers read
    // as cancelled.
    switch (codice) {
    case 0:
    case 1:
    case 2:
    case 9:
        break;
    case 3:
    case 8:
        m_fileName = s.fileName;
        break;
    case 4:
    case 5:
        m_fileNamePDF = s.fileNamePDF;
        break;
    case 6:
    case 7:
        m_fileName = s.fileName;
        if (!m_mostraReport) {
            // EndDoc checks that the export file exists after writing; with an old file still
            // there, that check could pass without a new one.
            CancellaFileSeEsiste(m_fileName);
            OggettoPrinter.esportazione = codice == 6 ? SuperficieStampa::Esportazione::Html
                                                      : SuperficieStampa::Esportazione::Rtf;
            OggettoPrinter.fileEsportazione = m_fileName;
        }
        break;
    default:
        codice = 0;
        break;
    }
    m_printDestination = codice;
    return codice;
}

// Delivery.

void clsVelograf::apriGenerato(const QString &file, const QString &avviso)
{
    // The warning appears just when no program is associated with the file; other outcomes pass
    // without a message.
    if (FileStampa::apriFile(file) == FileStampa::EsitoApertura::NessunProgramma) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(avviso, TitoloVelograf);
    }
}

// Writes the PDF, compacts it when it is a drawn document, checks it and then mails or opens it.
// True means the file was made: neither a mail that does not leave nor a viewer that does not open
// changes the result.
bool clsVelograf::consegnaPdf(bool email)
{
    avvisi().cursoreAttesa(true);
    // An older file of the same name must never stand in for the one being written: it is
    // removed first, for the e-mail too, and a file that cannot be removed stops the delivery.
    if (QFileInfo::exists(m_fileNamePDF) && !QFile::remove(m_fileNamePDF)) {
        avvisi().cursoreAttesa(false);
        mostraAvviso(QStringLiteral("File in uso oppure nome file errato. Codice errore: 10"), TitoloVelograf);
        return false;
    }
    const bool scritto = RendererStampa::scriviPdf(OggettoPrinter.documento(), m_fileNamePDF, m_titoloReport);
    // A report's PDF goes as written; a drawn document's is compacted.
    if (scritto && !m_esecuzioneReport)
        FileStampa::compattaPdf(m_fileNamePDF);
    avvisi().cursoreAttesa(false);
    // Checked after the compacting, so a file damaged at either step is reported and goes no
    // further.
    if (!scritto || !FileStampa::pdfCompleto(m_fileNamePDF)) {
        if (!scritto)
            QFile::remove(m_fileNamePDF);
        avvisi().beep();
        mostraAvviso(m_esecuzioneReport ? QStringLiteral("Impossibile generare il file PDF.")
                                        : QStringLiteral("Impossibile generare il file PDF"),
                     TitoloVelograf);
        return false;
    }
    // A PDF sent by e-mail is not opened as well, even when opening documents is switched on.
    if (email)
        inviaEmail();
    else if (m_apriDocumento)
        apriGenerato(m_fileNamePDF,
                     m_esecuzioneReport
                         ? QStringLiteral("Installare sul PC un software idoneo per la visualizzazione dei file PDF.")
                         : QStringLiteral("Installare sul PC un visualizzatore di file PDF come Adobe Acrobat."));
    return true;
}

void clsVelograf::inviaEmail()
{
    // The default subject and text are stored in the members, so they also serve the next e-mail
    // unless they are set again.
    if (m_emailOggetto.isEmpty())
        m_emailOggetto = QStringLiteral("Invio File");
    if (m_emailMessaggio.isEmpty())
        m_emailMessaggio = QStringLiteral("Email automatico con in allegato un file.");
    QString zip;
    // The PDF is the attachment from the start, and a zip takes its place only once it has been
    // made.
    m_fileAllegato = m_fileNamePDF;
    if (Comprimi) {
        zip = TogliEstensioneFile(m_fileNamePDF) + QStringLiteral(".zip");
        if (!FileStampa::comprimiFileZip(m_fileNamePDF, zip)) {
            // A zip that could not be made is never mailed: the PDF goes as it is.
            QFile::remove(zip);
            zip.clear();
        } else {
            m_fileAllegato = zip;
        }
    }
    MessaggioEmail m;
    m.destinatario = m_emailDestinatario;
    m.oggetto = m_emailOggetto;
    m.messaggio = m_emailMessaggio;
    m.allegati = {m_fileAllegato};
    // Certified mail has its own client, priority and read receipt; this one flag selects the
    // whole set.
    m.pec = m_inviaTramitePEC;
    m.clientPosta = m_inviaTramitePEC ? ClientPostaPEC : ClientPosta;
    m.priorita = static_cast<int>(m_inviaTramitePEC ? PrioritaPEC : Priorita);
    m.confermaLettura = m_inviaTramitePEC ? ConfermaLetturaPEC : ConfermaLettura;
    avvisi().cursoreAttesa(false);
    // Sending without confirmation needs a recipient; when it is blank the message is opened for
    // the user to complete.
    if (m_emailDiretto && !m_emailDestinatario.trimmed().isEmpty())
        postaStampa().inviaDirettamente(m);
    else
        postaStampa().componi(m);
    // A client that reads the attachment later would find the zip gone: it stays beside the PDF.
    if (!zip.isEmpty() && postaStampa().allegatiLettiAlRitorno())
        CancellaFileSeEsiste(zip);
    avvisi().cursoreAttesa(false);
}

// Closes the document and carries out the destination stored by SelectPrintDestination. Failures
// are shown to the user here, so callers may ignore the result; the pages stay on the surface
// unless the destination is 0.
bool clsVelograf::EndDoc(QObject *objFormCovering)
{
    SuperficieStampa &s = OggettoPrinter;
    s.terminaDocumento();
    const auto esportazione = s.esportazione;
    // Cleared at once, so an export request serves a single EndDoc and the next one needs a new
    // choice of destination.
    s.esportazione = SuperficieStampa::Esportazione::Nessuna;
    switch (m_printDestination) {
    case 0:
        // Destination 0 drops the pages and counts as success, since nothing was asked for.
        s.annullaDocumento();
        return true;
    case 1:
        avvisi().cursoreAttesa(false);
        // The preview receives the surface itself, not just its document. True says that it was
        // asked for, not that anything was printed.
        if (m_esecuzioneReport)
            finestreStampa().anteprimaReport(s, objFormCovering);
        else
            finestreStampa().anteprima(s, objFormCovering);
        return true;
    case 2:
        // With no printer the system would take the job and drop it without a word.
        if (!finestreStampa().stampanteInstallata(s.nomeStampante)) {
            mostraAvviso(QStringLiteral("Nessuna stampante installata: il documento non è stato stampato. Scegliere "
                                        "un'altra destinazione (video, file o PDF)."),
                         TitoloVelograf);
            return false;
        }
        // All pages, from 1 to the last, in the number of copies chosen in the destination window.
        if (!finestreStampa().stampa(s.documento(), s.nomeStampante, 1, s.pagine(), m_copies)) {
            erroreNonGestito(482, TitoloVelograf, QStringLiteral("Errore della stampante."));
            return false;
        }
        return true;
    case 3: {
        avvisi().cursoreAttesa(true);
        const bool ok = s.documento().salva(m_fileName);
        avvisi().cursoreAttesa(false);
        if (!ok) {
            erroreNonGestito(75, TitoloVelograf, QStringLiteral("Errore di accesso al percorso/file."));
            return false;
        }
        return true;
    }
    case 4:
        return consegnaPdf(false);
    case 5:
        return consegnaPdf(true);
    case 6:
    case 7:
    case 8: {
        const QString formato = m_printDestination == 6   ? QStringLiteral("HTML")
                                : m_printDestination == 7 ? QStringLiteral("RTF")
                                                          : QStringLiteral("XLS");
        // Stays false unless the destination and the export request agree: destination 7 with an
        // HTML request writes nothing and ends in the failure message below.
        bool ok = false;
        if (m_printDestination == 6 && esportazione == SuperficieStampa::Esportazione::Html)
            ok = EsportazioneStampa::scriviHtml(s.documento(), m_fileName, m_titoloReport);
        else if (m_printDestination == 7 && esportazione == SuperficieStampa::Esportazione::Rtf)
            ok = EsportazioneStampa::scriviRtf(s.documento(), m_fileName);
        else if (m_printDestination == 8)
            ok = EsportazioneStampa::scriviExcel(s.documento(), m_fileName);
        // A report and a drawn document word their failures each in its own way.
        if (!ok || !QFileInfo::exists(m_fileName)) {
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            mostraAvviso(m_esecuzioneReport ? QStringLiteral("Impossibile generare il file %1").arg(formato)
                                            : QStringLiteral("Conversione nel formato %1 non effettuata.").arg(formato),
                         TitoloVelograf);
            return false;
        }
        // The file is complete by now; a missing viewer brings a warning, but the result is still
        // true.
        if (m_apriDocumento) {
            const QString inizio = QStringLiteral(
                "Installare sul PC un software idoneo per la visualizzazione dei file ");
            const QString avviso = m_esecuzioneReport
                                       ? (m_printDestination == 6
                                              ? inizio + QStringLiteral("HTML, ad esempio Microsoft Internet Explorer.")
                                          : m_printDestination == 7
                                              ? inizio + QStringLiteral("RTF, ad esempio Microsoft WinWord.")
                                              : inizio + QStringLiteral("EXCEL."))
                                   : m_printDestination == 6 ? QStringLiteral("Installare sul PC un browser internet.")
                                   : m_printDestination == 7
                                       ? inizio + QStringLiteral("RTF, ad esempio Microsoft Winword.")
                                       : inizio + QStringLiteral("XLS, ad esempio Microsoft Excel.");
            apriGenerato(m_fileName, avviso);
        }
        avvisi().cursoreAttesa(false);
        return true;
    }
    default:
        return true;
    }
}

// Output files.

bool clsVelograf::SaveDoc(const QString &fileName, int frompage, int topage)
{
    // A last page without a first one saves the whole document.
    if (frompage < 1)
        topage = 0;
    // A call with frompage 0 and topage 5 passes 0 and 0; from 2 to 5, both are passed as given.
    return OggettoPrinter.documento().salva(fileName, frompage, topage);
}

// Works on the document as it stands, without asking a destination or showing messages. The result
// tells whether the PDF was written, not whether it was compacted.
bool clsVelograf::ConvertDocumentoToPDF(const QString &fileName)
{
    if (!RendererStampa::scriviPdf(OggettoPrinter.documento(), fileName, m_titoloReport))
        return false;
    FileStampa::compattaPdf(fileName);
    return true;
}

// Loads the saved print into a document of its own, so the pages on the surface are not touched. A
// file that cannot be loaded stops before anything is written.
bool clsVelograf::ConvertFileToPDF(const QString &vsPrinterFile, const QString &fileName)
{
    DocumentoStampa d;
    return d.carica(vsPrinterFile) && RendererStampa::scriviPdf(d, fileName, m_titoloReport);
}

void clsVelograf::SetFileNamePDFAuto()
{
    m_fileNamePDF = FileStampa::nomePdfAutomatico();
}

// Managers of the output files.

namespace {

// A manager opens on the program's own folder, made on a new installation, never on a missing
// one (the window would then show the system's files).
QString cartellaGestione(const QString &sottocartella)
{
    QString c = TogliBarraFinale(Ambiente::cartellaProgramma()) + sottocartella;
    NormalizzaPercorso(c);
    return c;
}

} // namespace

// Lets the user pick a saved print or another output file. A saved print is delivered again like a
// new document, through the destination window and EndDoc; other files are opened with the
// system's program.
void clsVelograf::ManageFilePrinted(QObject *hWnd)
{
    avvisi().cursoreAttesa(false);
    const QString scelto = finestreStampa().gestioneFile(TipoGestioneFile::Stampe,
                                                         cartellaGestione(QStringLiteral("/Stampe")),
                                                         hWnd);
    if (scelto.isEmpty())
        return;
    m_fileName = scelto;
    // Upper case first, so "ant" and "ANT" are treated alike.
    const QString estensione = QFileInfo(scelto).suffix().toUpper();
    if (estensione == QLatin1String("ANT")) {
        // Asked before the file is loaded: a cancelled choice leaves the surface's current
        // document as it was.
        if (SelectPrintDestination(2) == 0)
            return;
        OggettoPrinter.terminaDocumento();
        DocumentoStampa d;
        if (!d.carica(scelto)) {
            erroreNonGestito(321, TitoloVelograf, QStringLiteral("Formato del file non valido."));
            return;
        }
        // The surface works on its own copy: a delivery never writes to the user's file.
        OggettoPrinter.impostaDocumento(d);
        EndDoc(nullptr);
        return;
    }
    if (FileStampa::apriFile(scelto) == FileStampa::EsitoApertura::NessunProgramma) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile individuare un programma per visualizzare il file richiesto."),
                     TitoloVelograf);
    }
}

void clsVelograf::ManageFilePdf(QObject *hWnd)
{
    avvisi().cursoreAttesa(false);
    const QString scelto = finestreStampa().gestioneFile(TipoGestioneFile::DocumentiPdf,
                                                         cartellaGestione(QStringLiteral("/Documenti PDF")),
                                                         hWnd);
    if (scelto.isEmpty())
        return;
    if (FileStampa::apriFile(scelto) == FileStampa::EsitoApertura::NessunProgramma) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Installare nel PC Adobe Acrobat oppure Adobe Acrobat Reader"),
                     QStringLiteral("Gestione file PDF"));
    }
}

void clsVelograf::ManageFileXML(QObject *hWnd, const QString &pathArchiviSdi)
{
    avvisi().cursoreAttesa(false);
    // A copy, because NormalizzaPercorso changes its argument and the parameter is constant.
    QString cartella = pathArchiviSdi;
    NormalizzaPercorso(cartella);
    const QString scelto = finestreStampa().gestioneFile(TipoGestioneFile::FattureXml, cartella, hWnd);
    if (!scelto.isEmpty())
        (void) FileStampa::apriFile(scelto);
}

// Starts a new document, discarding what was drawn, with millimetres, "Courier New" 10 and a shift
// of 7 mm right and 5 mm down that lasts for the following pages too. StartDoc comes first because
// it moves the position to the margins.
void InizializzaStampante(clsVelograf &stampa)
{
    stampa.StartDoc();
    stampa.setCurrentX(0);
    stampa.setCurrentY(0);
    stampa.setScaleMode(6);
    // Needs the position at 0 and the scale already in millimetres: 7 * 56.7 puts the surface at
    // 396.9 twips, and the 5 below at 283.5.
    stampa.setOffsetX(7);
    stampa.setOffsetY(5);
    stampa.setFontName(QStringLiteral("Courier New"));
    stampa.setFontSize(10);
}
