/*
 * Works out the text and caret of a numeric field after each key. The decimal handlers of both
 * namespaces fill a Regole with what sets their fields apart and hand the key to the one keyPress,
 * which sends it to the routine for Backspace, comma, Delete or digit. Those routines edit the
 * text, format it again and correct the caret for the thousands points gained or lost. In
 * whole-number mode KeyPress_Valuta only filters the key and Change_Valuta regroups afterwards.
 * The LostFocus functions give the text its final format and replace a blank one with zero.
 */
#include "controls/EntrataNumerica.h"

#include "controls/ConversioniCampi.h"
#include "controls/FormatoNumerico.h"
#include "core/Avvisi.h"

namespace {

struct Regole
{
    int d = 2;
    bool puntoComeVirgola = true;
    bool limiteRidotto = false; // the boxes keep one place for d = 2, 5, 8...
    bool casella = false;       // numeric box (else plain text field)
    bool invioPassa = false;
};

bool cifraNumerica(int codice)
{
    return codice >= '0' && codice <= '9';
}

QString zeri(int d)
{
    return QString(d, QLatin1Char('0'));
}

void rifiutaTasto(int &codice)
{
    avvisi().beep();
    codice = 0;
}

// Used while deleting: no zero is put before the comma, so an emptied whole part stays empty, as
// in ",50". visualizza does put it.
QString modifica(const QString &t, int d)
{
    return FormatoNumerico::formatta(t, d, true, false);
}
QString visualizza(const QString &t, int d)
{
    return FormatoNumerico::formatta(t, d, true, true);
}

void backspace(StatoCampo &c, const Regole &r)
{
    QString &t = c.testo;
    const int d = r.d;
    int p = c.selStart;
    const int n = t.size();
    if (p == 0) {
        // With everything selected, or no text, the field goes back to zero; otherwise there is
        // nothing before the caret to delete.
        if (n == c.selLength) {
            t = modifica(QStringLiteral("0,") + zeri(d), d);
            c.caret(0);
        }
        return;
    }
    const QChar prima = t.at(p - 1);
    // The comma is kept and the digit before it goes: "12,50" with the caret at 3 becomes "1,50"
    // with the caret at 1. With no character before the comma, only the caret moves.
    if (prima == QLatin1Char(',')) {
        if (p > 1) {
            t = t.left(p - 2) + QLatin1Char(',') + t.mid(p);
            --p;
        }
    } else {
        t = t.left(p - 1) + t.mid(p);
    }
    t = modifica(t, d);
    int caret = p;
    const int nuova = t.size();
    if (nuova > n)
        caret = p + 1;
    else if (n - nuova == 2)
        caret = p - 2;
    else
        caret = p - 1; // shorter by one, or equal (a thousands point went and came back)
    c.caret(qMax(0, caret));
    if (t.startsWith(QLatin1String("-."))) {
        t = QLatin1Char('-') + t.mid(2);
        c.caret(1);
    } else if (t.startsWith(QLatin1Char('.'))) {
        const int prec = c.selStart;
        t = t.mid(1);
        c.caret(r.casella ? 0 : prec);
    }
}

void virgola(StatoCampo &c, const Regole &r)
{
    QString &t = c.testo;
    // There can be one comma, so typing it again just moves the caret past it.
    const int i = t.indexOf(QLatin1Char(','));
    if (i >= 0) {
        c.caret(i + 1);
        return;
    }
    t += QLatin1Char(',') + zeri(r.d);
    if (r.casella) {
        t = modifica(t, r.d);
        c.caret(t.indexOf(QLatin1Char(',')) + 1);
    } else {
        // Three taken off for both decimal counts: with two decimals the caret lands before
        // the comma, where the user types the units.
        c.caret(qMax(0, int(t.size()) - 3));
        const int caret = c.selStart;
        t = modifica(t, r.d);
        c.caret(caret);
    }
}

void canc(StatoCampo &c, const Regole &r)
{
    QString &t = c.testo;
    int p = c.selStart;
    const int s = c.selLength;
    // Counts the thousands points outside the selection; the count after formatting is taken from
    // it at the end to place the caret.
    int m = 0;
    for (int i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char('.') && (i < p || i >= p + s))
            ++m;
    bool conVirgola = false;
    int k = 0;
    if (s > 0) {
        const int i = t.indexOf(QLatin1Char(','), p);
        if (i >= 0 && i < p + s) {
            conVirgola = true;
            // The selected decimals become zeros and the comma stays: in "12,50" with "2,5"
            // selected, k is 1 and the text becomes "1,00".
            k = p + s - (i + 1);
        }
    }
    if (s == 0) {
        // In front of the comma, Delete takes the first decimal and steps over the comma: "12,50"
        // with the caret at 2 becomes "12,00" with the caret at 3.
        if (p < t.size() && t.at(p) == QLatin1Char(',')) {
            t = t.left(p) + QLatin1Char(',') + t.mid(p + 2);
            ++p;
        } else {
            t = t.left(p) + t.mid(p + 1);
        }
    } else {
        t = t.left(p) + (conVirgola ? QStringLiteral(",") : QString()) + zeri(k) + t.mid(p + s);
    }
    c.caret(p);
    p = c.selStart;
    if (t.startsWith(QLatin1String("-."))) {
        t = QLatin1Char('-') + t.mid(2);
        ++p;
    } else if (t.startsWith(QLatin1Char('.'))) {
        t = t.mid(1);
    } else if (t == QLatin1String(",")) {
        t = QLatin1Char(',') + zeri(r.d);
    }
    c.caret(p);
    p = c.selStart;
    t = modifica(t, r.d);
    m -= int(t.count(QLatin1Char('.')));
    // In "1.234,50" with the caret at 2, deleting the 2 gives "134,50": one point lost, so the
    // caret goes to 1. The lower bound serves when the lost point was after a caret at 0.
    c.caret(qMax(0, p - m));
}

void cifraDigitata(StatoCampo &c, int &codice, const Regole &r)
{
    QString &t = c.testo;
    const int d = r.d;
    const QChar ch(codice);
    const int n = t.size();
    const int p = c.selStart;
    const int s = c.selLength;
    // The field is empty or wholly selected, so the digit starts a new number: 5 gives "5,00" with
    // the caret before the comma.
    if (n == s) {
        t = FormatoNumerico::formatta(QString(ch), d, false, true);
        c.caret(1);
        codice = 0;
        return;
    }
    const int v = t.indexOf(QLatin1Char(','), p);
    // A digit typed over part of the text that includes the comma would remove it, so it is
    // refused.
    if (s > 0 && v >= 0 && v < p + s) {
        rifiutaTasto(codice);
        return;
    }
    // In a box the caret is already behind the last decimal: in "12,50" at 5, the character at 5 -
    // 2 - 1 = 2 is the comma.
    if (r.casella && p - d >= 1 && p - d - 1 < n && t.at(p - d - 1) == QLatin1Char(',')) {
        rifiutaTasto(codice);
        return;
    }
    const bool soloMeno = t == QLatin1String("-");
    t = t.left(p) + ch + t.mid(p + s);
    const int l = t.size();
    t = visualizza(t, d);
    int caret = p + 1;
    // Only a caret in the whole part follows the points: 4 typed at 3 in "123,50" gives "1.234,50"
    // with the caret at 5. After a lone minus in a box the growth comes from the added decimals,
    // so the caret stays behind the digit.
    if (!(r.casella && soloMeno) && caret < t.size() - d) {
        if (t.size() > l)
            ++caret;
        else if (t.size() < l)
            --caret;
    }
    c.caret(qMax(0, caret));
    codice = 0;
}

void keyPress(StatoCampo &c, int &codice, const Regole &r)
{
    // Done before the length check, so that a point is let through there as a comma is.
    if (codice == CodiceTasto::Punto && r.puntoComeVirgola)
        codice = CodiceTasto::Virgola;

    const int n = c.testo.size();
    const int limite = r.limiteRidotto ? c.maxLength - 1 : c.maxLength;
    // A full field refuses keys only with nothing selected and the caret in the whole part or just
    // before the comma. Comma, Delete and Backspace are let through.
    if (codice != CodiceTasto::Virgola && codice != CodiceTasto::Canc && codice != CodiceTasto::Backspace
        && c.selStart < n - r.d && c.selLength == 0 && n >= limite) {
        rifiutaTasto(codice);
        return;
    }

    if (codice == CodiceTasto::Backspace) {
        backspace(c, r);
        codice = 0;
    } else if (codice == CodiceTasto::Virgola) {
        virgola(c, r);
        codice = 0;
    } else if (codice == CodiceTasto::Canc) {
        canc(c, r);
        codice = 0;
    } else if (cifraNumerica(codice)) {
        cifraDigitata(c, codice, r);
    } else if (codice == CodiceTasto::Meno) {
        if (c.testo.startsWith(QLatin1Char('-')) || c.selStart != 0)
            rifiutaTasto(codice);
    } else if (codice == CodiceTasto::Invio && r.invioPassa) {
        // left for the window
    } else {
        rifiutaTasto(codice);
    }
}

Regole regoleBox(int decimali, TipoBoxNumerico tipo)
{
    Regole r;
    r.d = decimali;
    r.casella = true;
    r.puntoComeVirgola = tipo != TipoBoxNumerico::Valuta;
    r.limiteRidotto = decimali % 3 == 2;
    // In a CambioBox Enter is therefore refused with a beep instead of going on to the window.
    r.invioPassa = tipo != TipoBoxNumerico::Cambio;
    return r;
}

} // namespace

namespace EntrataBox {

QString formattaVisualizzazione(const QString &testo, int decimali)
{
    return visualizza(testo, decimali);
}
QString formattaModifica(const QString &testo, int decimali)
{
    return modifica(testo, decimali);
}
QString formattaCifraSingola(const QString &testo, int decimali)
{
    return FormatoNumerico::formatta(testo, decimali, false, true);
}
QString formattaIntero(const QString &testo)
{
    return FormatoNumerico::formatta(testo, 0, true, true);
}

void KeyDown_Reali(StatoCampo &c, int &codice, int decimali, TipoBoxNumerico tipo)
{
    if (codice != CodiceTasto::CancKeyDown)
        return;
    // Cleared so that the inner text box does not delete as well; the deletion runs through
    // KeyPress_Reali with a code of its own.
    codice = 0;
    int canc = CodiceTasto::Canc;
    KeyPress_Reali(c, canc, decimali, tipo);
}

void KeyPress_Reali(StatoCampo &c, int &codice, int decimali, TipoBoxNumerico tipo)
{
    keyPress(c, codice, regoleBox(decimali, tipo));
}

void KeyPress_Valuta(StatoCampo &c, int &codice, TipoBoxNumerico tipo)
{
    // Left as they are for the inner text box to apply; Change_Valuta then regroups the result.
    if (codice == CodiceTasto::Backspace || cifraNumerica(codice))
        return;
    if (codice == CodiceTasto::Meno) {
        if (c.testo.startsWith(QLatin1Char('-')) || c.selStart != 0)
            rifiutaTasto(codice);
        return;
    }
    if (codice == CodiceTasto::Invio && tipo != TipoBoxNumerico::Cambio)
        return;
    rifiutaTasto(codice);
}

void Change_Valuta(StatoCampo &c)
{
    QString &t = c.testo;
    if (!t.isEmpty() && t.startsWith(QLatin1Char('.')))
        t = t.mid(1);
    const int p = c.selStart;
    const int n = t.size();
    t = formattaIntero(t);
    // The same caret rule as KeyPress_Intero: "1.23" with the caret at 4 becomes "123" with the
    // caret at 3.
    int caret = p;
    if (t.size() > n)
        caret = p + 1;
    else if (t.size() < n)
        caret = p - 1;
    c.caret(qMax(0, caret));
}

void GotFocus_Reali(StatoCampo &c, int decimali)
{
    c.testo = visualizza(c.testo, decimali);
    if (!c.testo.trimmed().isEmpty()) {
        // With all the text selected, the first digit typed replaces the whole value.
        c.selStart = 0;
        c.selLength = c.testo.size();
    } else {
        c.caret(0);
    }
}

void LostFocus_Reali(StatoCampo &c, int decimali, TipoBoxNumerico tipo)
{
    QString t;
    // Currency goes through Valuta rather than a double; its point becomes a comma because the
    // formatter reads regional text.
    if (tipo == TipoBoxNumerico::Valuta)
        t = QString(MyCcur(c.testo).testo(4)).replace(QLatin1Char('.'), QLatin1Char(','));
    else
        t = FormatoNumerico::testoRegionale(MyCdbl(c.testo));
    c.testo = visualizza(t, decimali);
    if (c.testo.trimmed().isEmpty())
        c.testo = QStringLiteral("0,") + zeri(decimali);
    c.caret(0);
}

void GotFocus_Valuta(StatoCampo &c)
{
    if (!c.testo.trimmed().isEmpty()) {
        c.selStart = 0;
        c.selLength = c.testo.size();
    }
}

void LostFocus_Valuta(StatoCampo &c)
{
    if (c.testo.trimmed().isEmpty())
        c.testo = QStringLiteral("0");
}

} // namespace EntrataBox

namespace EntrataDecimale {

namespace {
Regole regoleTesto(int d)
{
    // The other defaults hold for plain fields: a point acts as a comma, the full maxLength counts
    // and Enter is refused.
    Regole r;
    r.d = d;
    return r;
}
} // namespace

void KeyPress_Valuta(StatoCampo &c, int &codice)
{
    keyPress(c, codice, regoleTesto(2));
}
void KeyPress_Quantita(StatoCampo &c, int &codice)
{
    keyPress(c, codice, regoleTesto(3));
}

void KeyDown_Valuta(StatoCampo &c, int &codice)
{
    if (codice != CodiceTasto::CancKeyDown)
        return;
    codice = 0;
    int canc = CodiceTasto::Canc;
    KeyPress_Valuta(c, canc);
}

void KeyDown_Quantita(StatoCampo &c, int &codice)
{
    if (codice != CodiceTasto::CancKeyDown)
        return;
    codice = 0;
    int canc = CodiceTasto::Canc;
    KeyPress_Quantita(c, canc);
}

void LostFocus_Valuta(StatoCampo &c)
{
    // No thousands points here, unlike the quantity below: 1234,5 gives "1234,50", and there
    // "1.234,500".
    c.testo = FormatoNumerico::formatta(c.testo, 2, false, true);
    if (c.testo.trimmed().isEmpty())
        c.testo = QStringLiteral("0,00");
}

void LostFocus_Quantita(StatoCampo &c)
{
    // The text is turned into a number and written again before formatting, where LostFocus_Valuta
    // formats it as typed.
    c.testo = FormatoNumerico::formatta(FormatoNumerico::testoRegionale(NumNullToZero(c.testo)), 3, true, true);
    if (c.testo.trimmed().isEmpty())
        c.testo = QStringLiteral("0,000");
}

} // namespace EntrataDecimale
