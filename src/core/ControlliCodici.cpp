/*
 * Checks Italian tax codes and VAT numbers, computes the check characters of bank coordinates and
 * barcodes, and tests or filters short texts. The checks share a few helpers: rango turns a
 * character into a number, and tabellaDispari weighs the odd positions for both the tax code and
 * the CIN. ComponiBBAN calls CalcolaCarattereCIN, and its result has the form CalcolaCheckIBAN
 * takes. No state is kept between calls, but some functions also rewrite the variable passed to
 * them by reference.
 */
#include "core/ControlliCodici.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"

namespace {

// Values of the characters in odd positions, A to Z (a digit takes the value of the letter of
// its rank: 0 as A).
constexpr int tabellaDispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                    20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Capitals only: callers turn the text to upper case first, or small letters would be dropped or
// refused.
bool lettera(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
// ASCII digits only, unlike QChar::isDigit, because the callers subtract '0' to get the value.
bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Rank of a digit or capital letter (0-9, A=0..Z=25); -1 for anything else.
int rango(QChar c)
{
    if (cifra(c))
        return c.unicode() - '0';
    if (lettera(c))
        return c.unicode() - 'A';
    return -1;
}

} // namespace

bool VerificaCodiceFiscale(const QString &codiceFiscale)
{
    const QString cf = TrimSpazi(codiceFiscale).toUpper();
    if (cf.isEmpty())
        return true;
    if (cf.size() != 16)
        return false;
    // The first six characters, from surname and name, cannot be digits. The later numeric
    // positions are not tested for their kind, since omocodia puts letters in place of digits
    // there.
    for (int i = 0; i < 6; ++i)
        if (cifra(cf.at(i)))
            return false;
    // pos counts from 1. A character without a rank clears ok and adds 0, which keeps the table
    // index in range.
    auto dispari = [&](int pos, bool &ok) {
        const int r = rango(cf.at(pos - 1));
        if (r < 0) {
            ok = false;
            return 0;
        }
        return tabellaDispari[r];
    };
    bool ok = true;
    bool pariValidi = true;
    int somma = dispari(1, ok);
    // Each turn adds an even position with its plain rank and the odd one after it through the
    // table, up to position 15. A bad even character is only noted, so that a bad odd one further
    // on still gets its message.
    for (int pos = 2; pos <= 14 && ok; pos += 2) {
        const int r = rango(cf.at(pos - 1));
        if (r < 0)
            pariValidi = false;
        somma += qMax(r, 0) + dispari(pos + 1, ok);
    }
    if (!ok) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore durante la verifica del codice fiscale '") + cf
                               + QStringLiteral("'\nIndice non compreso nell'intervallo"),
                           QStringLiteral("Metodo VerificaCodiceFiscale"),
                           Avvisi::Icona::Informazione);
        return false;
    }
    if (!pariValidi)
        return false;
    // The remainder picks the check letter: a sum of 122 leaves 18, which is "S".
    return QChar(u'A' + somma % 26) == cf.at(15);
}

bool VerificaPartitaIva(const QString &partitaIva)
{
    const QString pi = TrimSpazi(partitaIva);
    if (pi.isEmpty())
        return true;
    if (pi.size() != 11 || !IsSoloCifre(pi))
        return false;
    auto v = [&](int pos) { return pi.at(pos - 1).unicode() - '0'; };
    int somma = 0;
    // Odd positions add as they are, even ones doubled, less 9 from 10 up (8 gives 16, then 7).
    // For 12345678903 the sum is 25+22=47, and (100-47)%10=3 matches the last digit. The sum
    // cannot pass 90, so the subtraction stays positive.
    for (int i = 1; i <= 9; i += 2) {
        int doppio = v(i + 1) * 2;
        if (doppio >= 10)
            doppio -= 9;
        somma += v(i) + doppio;
    }
    return (100 - somma) % 10 == v(11);
}

namespace {

QString tieni(const QString &t, bool lettere)
{
    QString r;
    for (const QChar c : t)
        if (cifra(c) || (lettere && lettera(c)))
            r += c;
    return r;
}

// A longer text loses its leading characters, a shorter one gets zeros in front: with n at 5,
// "123456" gives "23456" and "123" gives "00123".
QString ultimiPadded(const QString &t, int n)
{
    return t.size() > n ? t.right(n) : t.rightJustified(n, QLatin1Char('0'));
}

} // namespace

QChar CalcolaCarattereCIN(const QString &abi, const QString &cab, const QString &conto)
{
    // Small letters are taken as capitals: account numbers are typed either way.
    const QString s = ultimiPadded(tieni(abi, false), 5) + ultimiPadded(tieni(cab, false), 5)
                      + ultimiPadded(tieni(conto.toUpper(), true), 12);
    int somma = 0;
    // The index starts at 0, so an even i is an odd position. tieni has left only digits and
    // capitals, so rango cannot return -1 as a table index here.
    for (int i = 0; i < s.size(); ++i) {
        const int r = rango(s.at(i));
        somma += (i % 2 == 0) ? tabellaDispari[r] : r;
    }
    return QChar(u'A' + somma % 26);
}

QString ComponiBBAN(const QString &abi, const QString &cab, const QString &conto)
{
    // CalcolaCarattereCIN would quietly use the last 12 characters of a longer account, giving a
    // BBAN for a different number; hence the refusal before it is called.
    const QString tenuti = tieni(conto.toUpper(), true);
    if (tenuti.size() > 12)
        return {};
    return CalcolaCarattereCIN(abi, cab, conto) + FormattaCodiceTesto(abi, QStringLiteral("00000"))
           + FormattaCodiceTesto(cab, QStringLiteral("00000")) + tenuti.rightJustified(12, QLatin1Char('0'));
}

QString CalcolaCheckIBAN(const QString &bban, const QString &paese)
{
    // The country code goes to the end with "00" in place of the check digits, as MOD 97-10
    // requires.
    const QString testo = (bban + paese).toUpper() + QStringLiteral("00");
    int resto = 0;
    for (const QChar c : testo) {
        const int r = rango(c);
        if (r < 0)
            continue;
        const int n = lettera(c) ? r + 10 : r;
        // Taking the remainder at each character avoids a number too long for an int. A letter is
        // worth two digits (A=10 to Z=35) and so shifts the remainder by 100, a digit by 10.
        // Characters without a rank, such as blanks, are skipped.
        resto = n >= 10 ? (resto * 100 + n) % 97 : (resto * 10 + n) % 97;
    }
    // The result runs from 2 to 98, hence the padding: a remainder of 93 gives "05".
    const int check = 98 - resto;
    return paese + QString::number(check).rightJustified(2, QLatin1Char('0'));
}

namespace {

int valoreCifra(const QString &codice, int pos)
{
    if (pos > codice.size())
        return 0;
    const QChar c = codice.at(pos - 1);
    return cifra(c) ? c.unicode() - '0' : 0;
}

} // namespace

int CalcolaCheckDigitEAN13(const QString &codice)
{
    int s = 0;
    for (int pos = 1; pos <= 12; ++pos)
        s += valoreCifra(codice, pos) * (pos % 2 == 0 ? 3 : 1);
    // A sum of 83 gives 7; the outer % 10 turns the 10 of a sum such as 80 into 0.
    return (10 - s % 10) % 10;
}

int CalcolaCheckDigitEAN8(const QString &codice)
{
    int s = 0;
    // The weights are swapped against EAN-13 because they count from the right: in both codes the
    // digit next to the check digit weighs 3.
    for (int pos = 1; pos <= 7; ++pos)
        s += valoreCifra(codice, pos) * (pos % 2 == 1 ? 3 : 1);
    return (10 - s % 10) % 10;
}

QString ImpostaPathComandoTerminale(const QString &comando)
{
    const QString c = comando.toUpper();
    const QString chiave = QStringLiteral("PATH=");
    const qsizetype i = c.indexOf(chiave);
    const QString testa = i < 0 ? c.left(4) : c.left(i + chiave.size());
    // The folder is added after the change to capitals and so keeps its own case, which matters on
    // case-sensitive file systems.
    return testa + Ambiente::cartellaProgramma();
}

bool IsTestoNumerico(const QVariant &valore)
{
    // Only the characters are tested, not their order: "1-2,3" passes, and so does the empty text.
    for (const QChar c : valore.toString())
        if (!cifra(c) && c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

bool IsSoloCifre(const QString &testo)
{
    // The empty text passes, so a caller that needs digits must check the length too, as
    // VerificaPartitaIva does.
    for (const QChar c : testo)
        if (!cifra(c))
            return false;
    return true;
}

QString EstraiCifre(const QString &testo)
{
    return tieni(testo, false);
}

bool IsValorizzato(const QVariant &valore)
{
    if (valore.isNull() || !valore.isValid())
        return false;
    return !TrimSpazi(valore.toString()).isEmpty();
}

bool IsCodiceArticoloValido(const QString &codice)
{
    return !codice.contains(QLatin1Char('\'')) && !codice.contains(QLatin1Char('%'));
}

bool IsCodiceArticoloSpeciale(const QString &codice)
{
    return codice == QLatin1String("-M") || codice == QLatin1String("-D") || codice == QLatin1String("-F");
}

bool IsRigoDescrittivo(const QString &codice)
{
    // Blanks around the code and small letters are accepted here, whereas IsCodiceArticoloSpeciale
    // compares the code exactly as given.
    const QString c = TrimSpazi(codice).toUpper();
    return c == QLatin1String("-D") || c == QLatin1String("-C");
}

namespace {

QString treCifre(const QString &codice)
{
    return FormattaCodiceTesto(codice, QStringLiteral("000"));
}

} // namespace

bool IsCodiceIvaSerie8(QString &codiceIva, const AliquotaIvaFn &aliquota)
{
    // The caller's code is rewritten even when the answer is false. The rate is looked up only if
    // the first digit matches.
    codiceIva = treCifre(codiceIva);
    return codiceIva.startsWith(QLatin1Char('8')) && aliquota(codiceIva) == 0;
}

bool IsCodiceIvaSerie9(QString &codiceIva, const AliquotaIvaFn &aliquota)
{
    codiceIva = treCifre(codiceIva);
    return codiceIva.startsWith(QLatin1Char('9')) && aliquota(codiceIva) == 0;
}

bool IsCodiceIvaSerie8o9(QString &codiceIva, const AliquotaIvaFn &aliquota)
{
    codiceIva = treCifre(codiceIva);
    // Unlike the two tests above, this one asks for a rate other than zero.
    return (codiceIva.startsWith(QLatin1Char('8')) || codiceIva.startsWith(QLatin1Char('9')))
           && aliquota(codiceIva) != 0;
}

QString RimuoviCaratteriNonASCII(const QString &testo)
{
    QString r;
    for (const QChar c : testo)
        if (c.unicode() < 128)
            r += c;
    return r;
}

QString FiltraCaratteriCatalogo(const QString &testo, QChar carattere, const QString &sostituto)
{
    QString r = testo;
    return r.replace(carattere, sostituto, Qt::CaseSensitive);
}

// Makes one part of an address query and also trims the caller's variable: "Via Roma, 10" becomes
// "Via+Roma+10,". An empty part gives nothing, not even its comma.
QString PreparaParteIndirizzo(QString &parte)
{
    parte = TrimSpazi(parte);
    if (parte.isEmpty())
        return {};
    QString r = parte;
    r.replace(QLatin1Char(','), QLatin1Char(' '));
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    r.replace(QLatin1Char(' '), QLatin1Char('+'));
    return r + QLatin1Char(',');
}

// The parts are taken by value because PreparaParteIndirizzo rewrites its argument; the caller's
// texts stay as they were.
QString ComponiIndirizzo(QString via, QString cap, QString comune, QString provincia, QString nazione)
{
    return PreparaParteIndirizzo(via) + PreparaParteIndirizzo(cap) + PreparaParteIndirizzo(comune)
           + PreparaParteIndirizzo(provincia) + PreparaParteIndirizzo(nazione);
}

// The values arrive in the order of rows 4, 7, 5 and 2, not in row order; all are doubles, so the
// compiler will not notice a swap.
bool VerificaRipetizioniValori(
    RiepilogoCinque &r, double chiave, double valoreRiga4, double valoreRiga7, double valoreRiga5, double valoreRiga2)
{
    int slot = 1;
    // Slots fill from 1 upwards, so the first free one ends the search. Keys are compared as exact
    // doubles.
    for (; slot <= 5; ++slot) {
        if (r[1][slot] == 0)
            break;
        if (r[1][slot] == chiave) {
            r[2][slot] += valoreRiga2;
            r[5][slot] += valoreRiga5;
            r[7][slot] += valoreRiga7;
            return true;
        }
    }
    // Without a free slot the loop ends at 6, which is outside the row.
    if (slot > 5)
        return false;
    r[1][slot] = chiave;
    r[2][slot] = valoreRiga2;
    r[4][slot] = valoreRiga4;
    r[5][slot] = valoreRiga5;
    r[7][slot] = valoreRiga7;
    return true;
}
