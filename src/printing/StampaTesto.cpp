/*
 * Prints a text file page by page and gives printed lists their shared helpers: heading boxes,
 * page reset, page-size checks and font checks. A file goes through destination, document start,
 * font and lines, and ends with EndDoc, or with KillDoc when there is nothing to deliver. The
 * helpers work through a clsVelograf whose surface keeps font, position, line width and paper
 * between calls, so what one of them sets is what the next drawing call finds.
 */
#include "printing/StampaTesto.h"

#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>

namespace {

constexpr double TwipsPerCm = 567;

void impostaCarattere(clsVelograf &v, const QString &nome, double dimensione, bool grassetto, bool corsivo)
{
    v.setFontName(nome);
    v.setFontSize(dimensione);
    v.setFontBold(grassetto);
    v.setFontItalic(corsivo);
}

} // namespace

bool TrasferisciFileSuStampante(
    const QString &file, int righePagina, const QString &fontName, double fontSize, bool grassetto, bool corsivo)
{
    // Built on the shared surface: the margins are read from the ini file here, and the destructor
    // resets the surface on each return below.
    clsVelograf stampa;
    if (stampa.SelectPrintDestination() == 0)
        return false;
    InizializzaStampante(stampa);
    impostaCarattere(stampa, fontName, fontSize, grassetto, corsivo);
    // The lines a page asked for all fit on the sheet: a font too tall for them is made smaller,
    // rather than the last lines (a page's footer) spilling alone onto a sheet of their own.
    double dimensione = fontSize;
    {
        // Read after the font is set, because altezzaRiga measures the surface's current font.
        const SuperficieStampa &s = stampa.OggettoPrinter;
        const double utile = s.altezzaPagina() - s.margineSuperiore - s.margineInferiore;
        const double riga = s.altezzaRiga();
        const int richieste = qMax(righePagina, 1);
        if (dimensione > 0 && riga > 0 && utile > 0 && richieste * riga > utile) {
            // Example: 66 lines of 300 twips need 19800; with 16500 usable, size 12 becomes 12 *
            // 16500 / 19800 = 10. Doubling, rounding down and halving keeps to half points, so 9.7
            // would give 9.5.
            dimensione = qMax(1.0, std::floor(dimensione * utile / (richieste * riga) * 2) / 2);
            impostaCarattere(stampa, fontName, dimensione, grassetto, corsivo);
            // Metrics do not scale exactly with the size: down a half point until they fit.
            while (dimensione > 1 && richieste * stampa.OggettoPrinter.altezzaRiga() > utile) {
                // setFontSize raises anything under 4 to 4, so below that the lines stop shrinking
                // and the loop ends when the count reaches 1.
                dimensione -= 0.5;
                impostaCarattere(stampa, fontName, dimensione, grassetto, corsivo);
            }
        }
    }

    QFile f(file);
    if (!EsisteFileApribile(file) || !f.open(QIODevice::ReadOnly)) {
        stampa.KillDoc();
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Impossibile trovare il file ") + file,
                           QStringLiteral("Brunasco"),
                           Avvisi::Icona::Avviso);
        return false;
    }
    avvisi().cursoreAttesa(true);
    const QStringList righe = TestoAnsi::righe(f.readAll());
    // A count of 0 or less means one line a page.
    const int p = qMax(righePagina, 1);
    int sullaPagina = 0;
    for (const QString &riga : righe) {
        // The page turns before the line that would exceed it, not after the last one: with p =
        // 60, 60 lines make one page and the 61st opens the second, so no blank page trails.
        if (sullaPagina == p) {
            stampa.NewPage();
            ReimpostaPaginaStampante(stampa);
            // Must follow ReimpostaPaginaStampante, which puts "Courier New" 10 back; the size is
            // the reduced one, not fontSize.
            impostaCarattere(stampa, fontName, dimensione, grassetto, corsivo);
            sullaPagina = 0;
        }
        stampa.DrawText(riga);
        ++sullaPagina;
    }
    avvisi().cursoreAttesa(false);
    if (righe.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Nessun dato da stampare"),
                           QStringLiteral("Funzione TrasferisciFileSuStampante()"),
                           Avvisi::Icona::Avviso);
        stampa.KillDoc();
        return true;
    }
    (void) stampa.EndDoc();
    // True means the lines were drawn. A delivery that fails has already been reported to the user
    // by EndDoc.
    return true;
}

// Four separate lines rather than a "B" box, so the surface's fill style is left alone.
// Coordinates are in the unit in force and shifted by the offsets; the width is in pixels and ends
// at 1 whatever it was before.
void RiquadroStampante(clsVelograf &stampa, double destra, double sopra, double sotto, double spessore)
{
    stampa.setDrawWidth(spessore);
    stampa.DrawLine(0, sopra, destra, sopra);
    stampa.DrawLine(destra, sopra, destra, sotto);
    stampa.DrawLine(destra, sotto, 0, sotto);
    stampa.DrawLine(0, sotto, 0, sopra);
    stampa.setDrawWidth(1);
}

// Needed because a new page puts the position on the margins. The offsets set by
// InizializzaStampante still apply, so 0,0 lands 7 mm from the left and 5 mm from the top.
void ReimpostaPaginaStampante(clsVelograf &stampa)
{
    stampa.setCurrentX(0);
    stampa.setCurrentY(0);
    stampa.setScaleMode(6);
    stampa.setFontName(QStringLiteral("Courier New"));
    stampa.setFontSize(10);
}

// Changes the orientation without touching pages already open, which keep the size they were
// given; a StartDoc after it makes the first page turn too.
void VerificaAreaStampaSenzaDomande(clsVelograf &stampa,
                                    double altezzaCm,
                                    double larghezzaCm,
                                    const std::function<void(const QString &)> &registro)
{
    const double altezza = stampa.Height() / TwipsPerCm;
    const double larghezza = stampa.Width() / TwipsPerCm;
    if (altezza >= altezzaCm && larghezza >= larghezzaCm)
        return;
    // Example: 20 high by 28 wide on a portrait A4 (29.7 by 21) fails as it stands, but 29.7 > 28
    // and 21 > 20, so the page is turned.
    if (altezza > larghezzaCm && larghezza > altezzaCm) {
        if (registro)
            registro(QStringLiteral("L'orientamento della pagina per questa stampa è errato: modificato "
                                    "automaticamente."));
        stampa.setOrientation(stampa.Orientation() == 1 ? 2 : 1);
        return;
    }
    if (registro)
        registro(QStringLiteral("Dimensioni della pagina inferiori a quelle necessarie per il documento: stampato "
                                "ugualmente."));
}

// Only a refusal of the second question returns false. Answering no to turning the page leaves the
// orientation as it is and lets the print go on.
bool VerificaAreaStampa(clsVelograf &stampa, double altezzaCm, double larghezzaCm)
{
    const double altezza = stampa.Height() / TwipsPerCm;
    const double larghezza = stampa.Width() / TwipsPerCm;
    if (altezza >= altezzaCm && larghezza >= larghezzaCm)
        return true;
    const QString titolo = QStringLiteral("Corvella - Verifica area di stampa");
    if (altezza > larghezzaCm && larghezza > altezzaCm) {
        const auto r = avvisi().domanda(QStringLiteral("L'orientamento della pagina per questa stampa è errato.\n"
                                                       "Lo modifico automaticamente?"),
                                        titolo,
                                        Avvisi::Pulsanti::SiNo,
                                        Avvisi::Icona::Domanda,
                                        Avvisi::Risposta::Si);
        if (r == Avvisi::Risposta::Si)
            stampa.setOrientation(stampa.Orientation() == 1 ? 2 : 1);
        return true;
    }
    const auto r = avvisi().domanda(QStringLiteral("Dimensioni della pagina inferiori a quelle necessarie per il "
                                                   "documento.\nProseguo ugualmente con la stampa?"),
                                    titolo,
                                    Avvisi::Pulsanti::SiNo,
                                    Avvisi::Icona::Domanda,
                                    Avvisi::Risposta::Si);
    return r == Avvisi::Risposta::Si;
}

bool EsisteFontStampante(const QString &nome)
{
    return QFontDatabase::families().contains(nome, Qt::CaseSensitive);
}

// fontQt maps the name through famigliaFont and QFontInfo tells which family the system really
// picks. Both comparisons are needed: a name mapped on purpose to another family is no
// substitution. The size does not matter here, the family alone is read.
bool FontSostituitoStampante(const QString &nome)
{
    FontStampa f;
    f.nome = nome;
    f.punti = 10;
    const QString usata = QFontInfo(SuperficieStampa::fontQt(f)).family();
    return usata.compare(nome.trimmed(), Qt::CaseInsensitive) != 0
           && usata.compare(famigliaFont(nome), Qt::CaseInsensitive) != 0;
}
