/*
 * Draws random sales documents from fixed seeds, reckons what each should come to and compares the
 * program's results with that. A drawn case goes two ways: calcola turns it into expected cents
 * through exact fractions, while testata, rigaDocumento and termini turn it into the structures
 * the engines take. One test runs thousands of cases in memory through row amounts, totals and
 * due-date blocks; the other saves a few invoices and checks the stored columns, the posting and
 * the print. Both attach the case's text to a failure and stop at the first case that fails.
 */
#include "ProvaDocumenti.h"

#include "core/Formattazione.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/RigheDocumento.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/StampaParametricaDocumento.h"
#include "documents/TotaliDocumento.h"
#include "support/AvvisiScriptati.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <numeric>

// Random documents against a small reckoning of the rules of their own, in exact fractions: each
// row worth price x quantity less its discounts, rounded once to the cent (half away from zero);
// each VAT code's taxable less the header discounts, with its share of the expenses spread on
// the net goods, its VAT rounded once to the cent; the total, the gifts (series 8 with their
// VAT, series 9 without, VAT-included prices holding the VAT already), the amount to pay and its
// instalments (the share rounded, the remainder one cent at a time from the first). The engines
// must agree with it to the cent: the totals, the due-date text, the posting and the print.

namespace totali_casuali {

using Intero = __int128;

// Greatest common divisor by Euclid's steps. The sign of a is dropped, since numerators may be
// negative; b is a denominator here and must come in positive, or the result could be negative and
// turn the sign of both parts it divides. mcd(0, 5) is 5, so a zero fraction reduces to 0/1.
Intero mcd(Intero a, Intero b)
{
    if (a < 0)
        a = -a;
    while (b != 0) {
        const Intero t = a % b;
        a = b;
        b = t < 0 ? -t : t;
    }
    // Two zeros would otherwise give 0, and the callers divide by the result.
    return a == 0 ? 1 : a;
}

// The operators below multiply through here, because an overflow would otherwise yield a wrong
// expected amount in silence. The failure is not fatal: the reckoning goes on with the wrapped
// value, but the test is already marked as failed.
Intero moltiplica(Intero a, Intero b)
{
    Intero r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        ADD_FAILURE() << "the reckoning overflowed";
    return r;
}

// An exact fraction.
struct Frazione
{
    // Kept in lowest terms with d above zero, so zero() and centesimi() can judge the value by n
    // alone.
    Intero n = 0, d = 1;

    // Brings n/d to the kept form: the sign moves to the numerator, then both parts are divided by
    // their common divisor, so di(50, -100) becomes -1/2. d must not be zero.
    static Frazione di(Intero n, Intero d = 1)
    {
        if (d < 0)
            n = -n, d = -d;
        const Intero g = mcd(n, d);
        return {n / g, d / g};
    }
    Frazione operator+(const Frazione &o) const
    {
        // The common denominator is the least one, which keeps the products small. For 1/6 + 1/4
        // the divisor is 2: the numerator is 1 * 2 + 1 * 3 = 5, the denominator 3 * 4 = 12.
        const Intero g = mcd(d, o.d);
        return di(moltiplica(n, o.d / g) + moltiplica(o.n, d / g), moltiplica(d / g, o.d));
    }
    // Built with braces instead of di(): changing the sign of n leaves the fraction in lowest
    // terms.
    Frazione operator-(const Frazione &o) const { return *this + Frazione{-o.n, o.d}; }
    Frazione operator*(const Frazione &o) const
    {
        // Each numerator is reduced against the other's denominator before multiplying, so long
        // chains of discounts stay within 128 bits. For 3/4 * 2/9 the divisors are 3 and 2, and
        // what is multiplied is 1 * 1 over 2 * 3.
        const Intero g1 = mcd(n, o.d), g2 = mcd(o.n, d);
        return di(moltiplica(n / g1, o.n / g2), moltiplica(d / g2, o.d / g1));
    }
    // The divisor must not be zero; calcola tests for it before sharing the expenses. A negative
    // divisor is fine, as di() moves the sign.
    Frazione operator/(const Frazione &o) const { return *this * di(o.d, o.n); }
    bool zero() const { return n == 0; }

    // Cents, half away from zero.
    qint64 centesimi() const
    {
        // The absolute value is rounded and the sign put back, so both signs round alike. Whole
        // euros are split off first, so the product by 100 is made on a remainder below d. 1/8
        // gives 0 euros, 100 / 8 = 12 cents and a remainder of 4; 4 * 2 reaches 8, hence 13, and
        // -1/8 gives -13.
        const bool negativo = n < 0;
        const Intero a = negativo ? -n : n;
        const Intero intera = a / d, resto = a % d;
        Intero c = intera * 100 + resto * 100 / d;
        if ((resto * 100 % d) * 2 >= d)
            ++c;
        return qint64(negativo ? -c : c);
    }
};

Frazione euro(qint64 centesimi)
{
    return Frazione::di(centesimi, 100);
}

// Rounds to the cent but stays a fraction, so that rounded amounts can be added to exact ones.
Frazione arrotondata(const Frazione &f)
{
    return euro(f.centesimi());
}

// Valuta's raw unit is taken as a hundredth of a cent: 12,34 is 1234 cents and raw 123400. The
// tests go back with grezzo() / 100.
Valuta valuta(qint64 centesimi)
{
    return Valuta::daGrezzo(centesimi * 100);
}

// Amounts as the fields show them: "1.234,56".
QString mostrato(qint64 centesimi)
{
    const bool negativo = centesimi < 0;
    qint64 a = negativo ? -centesimi : centesimi;
    QString intera = QString::number(a / 100);
    // Dots go in from the right, on the digits alone, since the sign is added later. The loop
    // stops before position 0, so three digits get no leading dot. 1234567 cents have the whole
    // part 12345, which takes a dot at position 2: 12.345,67.
    for (qsizetype i = intera.size() - 3; i > 0; i -= 3)
        intera.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + intera + QLatin1Char(',')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The last two digits settle the rate, so 022, 822 and 922 all give 22. A code outside the table
// counts as 0.
int aliquota(const QString &codice)
{
    static const QHash<QString, int> a{{QStringLiteral("22"), 22},
                                       {QStringLiteral("10"), 10},
                                       {QStringLiteral("04"), 4},
                                       {QStringLiteral("15"), 0}};
    return a.value(codice.right(2));
}

// One row as whole numbers. Cents times hundredths of a piece make ten-thousandths of a euro,
// hence the 10000 in calcola.
struct RigaCaso
{
    QString iva;
    qint64 prezzo;   // cents
    qint64 quantita; // hundredths
    int sconto1;     // tenths of a percent
    int sconto2;
};

// Whole numbers throughout, so a case holds no binary rounding of its own; the percentages become
// doubles when testata and rigaDocumento hand them to the engines.
struct Caso
{
    QList<RigaCaso> righe;
    int sconto1 = 0, sconto2 = 0, scontoPagamento = 0; // tenths of a percent
    bool scorporo = false;
    qint64 trasporto = 0, incasso = 0, accessorie = 0, varie = 0, acconto = 0; // cents
    int rate = 1;
    bool primaRataIva = false; // "CI", else "NO"
};

// The expected results, with every amount in cents. The order of the lists counts: rows as drawn,
// VAT codes as first met, instalments by due date, because the tests compare them by position.
struct Atteso
{
    QList<qint64> righe;               // row amounts
    QList<std::pair<int, qint64>> iva; // per code in order met: code, VAT
    qint64 imposta = 0, netto = 0, totale = 0, omaggi = 0, daPagare = 0;
    QList<qint64> rate;
};

// The part left after a discount: 125 tenths, or 12.5 %, give 875/1000, reduced to 7/8.
Frazione fattore(int decimiPercento)
{
    return Frazione::di(1000 - decimiPercento, 1000);
}

// Works through the rows first, gathering the net taxable per code and the gifts, then needs the
// net goods of all codes before it can spread the expenses and find the VAT. Fractions stay exact
// between the rounding points; moving one of those points would shift results by a cent.
Atteso calcola(const Caso &c)
{
    Atteso a;
    // Discounts follow one another and are not added up: 10 % and 5 % leave 0.9 * 0.95 = 0.855 of
    // the price.
    const Frazione sconti = fattore(c.sconto1) * fattore(c.sconto2) * fattore(c.scontoPagamento);
    QList<int> codici;
    QHash<int, Frazione> imponibile;
    Frazione omaggi;
    for (const RigaCaso &r : c.righe) {
        // The product is widened to Intero before multiplying. 19,99 for 1.50 pieces is 1999 * 150
        // / 10000 = 29.985, which rounds to 2999 cents.
        const Frazione valore = Frazione::di(Intero(r.prezzo) * r.quantita, 10000) * fattore(r.sconto1)
                                * fattore(r.sconto2);
        const qint64 importo = valore.centesimi();
        a.righe << importo;
        const int codice = r.iva.toInt();
        const int al = aliquota(r.iva);
        const Frazione lordo = Frazione::di(100 + al, 100);
        // VAT is taken out of the rounded row amount and the quotient is left unrounded: 12,20 at
        // 22 % is exactly 10, while 10,00 stays 500/61.
        const Frazione netto = c.scorporo ? euro(importo) / lordo : euro(importo);
        // Rows with the same code share one entry, and the list keeps the order of first meeting,
        // which the hash would not.
        if (!codici.contains(codice))
            codici << codice;
        imponibile[codice] = imponibile.value(codice) + netto;
        // With a row amount of 10,00 at 22 % and prices without VAT, code 822 adds 12,20 to the
        // gifts and code 922 adds 10,00.
        if (r.iva.startsWith(QLatin1Char('8')))
            omaggi = omaggi + (c.scorporo ? euro(importo) : euro(importo) * lordo);
        else if (r.iva.startsWith(QLatin1Char('9')))
            omaggi = omaggi + netto;
    }
    Frazione merceNetta;
    for (int k : codici)
        merceNetta = merceNetta + imponibile[k] * sconti;
    const Frazione spese = euro(c.trasporto + c.incasso + c.accessorie + c.varie);
    // Tiny rows can all round to zero, and there is then nothing to spread the expenses on: the
    // share is zero and they enter the total without VAT.
    const Frazione quota = merceNetta.zero() ? Frazione{} : spese / merceNetta;
    Frazione imposta;
    for (int k : codici) {
        // With 100 and 50 of net goods and 15 of expenses the share is 0.1, so the taxables become
        // 110 and 55. At 22 % and 10 % that is 24,20 and 5,50 of VAT. The code is a number here
        // and is padded back to three digits to find its rate.
        const Frazione base = imponibile[k] * sconti;
        const Frazione iva = (base + base * quota)
                             * Frazione::di(aliquota(QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'))), 100);
        a.iva << std::pair{k, iva.centesimi()};
        // The rounded amounts are added, so the document's VAT equals the sum of the figures shown
        // per code.
        imposta = imposta + arrotondata(iva);
    }
    a.imposta = imposta.centesimi();
    a.netto = merceNetta.centesimi();
    // VAT and expenses are whole cents already, so the fraction rounded here comes from the net
    // goods.
    a.totale = (imposta + merceNetta + spese).centesimi();
    a.omaggi = (omaggi * sconti).centesimi();
    // The advance can exceed a small document, so this may be negative; the instalments below cope
    // with either sign.
    a.daPagare = a.totale - c.acconto - a.omaggi;
    // Instalments: the share rounded, the first with the VAT when the terms say so, the
    // remainder one cent per instalment from the first.
    const Frazione daDividere = euro(a.daPagare) - (c.primaRataIva ? imposta : Frazione{});
    const qint64 quotaRata = (daDividere / Frazione::di(c.rate)).centesimi();
    // What the equal shares miss or exceed. 100,00 in three gives 33,33 each and 1 cent over, so
    // 33,34, 33,33, 33,33; 200,00 gives 66,67 each and 1 cent too many, so 66,66, 66,67, 66,67.
    // Rounding errs by half a cent per share at most, so one pass uses the remainder up and the
    // instalments add up to the amount to pay.
    qint64 resto = a.daPagare - (c.primaRataIva ? a.imposta : 0) - quotaRata * c.rate;
    for (int i = 0; i < c.rate; ++i) {
        qint64 rata = quotaRata + (i == 0 && c.primaRataIva ? a.imposta : 0);
        if (resto > 0)
            ++rata, --resto;
        else if (resto < 0)
            --rata, ++resto;
        a.rate << rata;
    }
    return a;
}

// Draws one case. The same seed gives the same cases on every run, so adding, removing or
// reordering a draw changes all the cases that follow it.
Caso casuale(QRandomGenerator &g)
{
    static const QStringList codici{QStringLiteral("022"),
                                    QStringLiteral("010"),
                                    QStringLiteral("004"),
                                    QStringLiteral("015"),
                                    QStringLiteral("822"),
                                    QStringLiteral("922")};
    // The value is an argument, so it is drawn before the percentage decides whether to keep it:
    // each use takes its draws whether or not the result is zero.
    const auto forse = [&](int percento, qint64 v) { return int(g.bounded(100)) < percento ? v : 0; };
    Caso c;
    // Five codes at most: one of the six is left out.
    QStringList usati = codici;
    usati.removeAt(g.bounded(int(usati.size())));
    const int righe = 1 + int(g.bounded(6));
    // Prices run from 0,01 to 199,99 and quantities from 0.01 to 20.00. Codes are picked with
    // repetition, so rows often share one and their taxables have to be merged.
    for (int i = 0; i < righe; ++i)
        c.righe << RigaCaso{usati.at(g.bounded(int(usati.size()))),
                            1 + qint64(g.bounded(19999)),
                            1 + qint64(g.bounded(2000)),
                            int(forse(40, g.bounded(500))),
                            int(forse(20, g.bounded(300)))};
    c.sconto1 = int(forse(40, g.bounded(300)));
    c.sconto2 = int(forse(20, g.bounded(200)));
    c.scontoPagamento = int(forse(20, g.bounded(50)));
    c.scorporo = g.bounded(4) == 0;
    c.trasporto = forse(40, g.bounded(5000));
    c.incasso = forse(20, g.bounded(500));
    c.accessorie = forse(20, g.bounded(3000));
    c.varie = forse(20, g.bounded(2000));
    c.acconto = forse(30, g.bounded(3000));
    // One to three instalments, matching the three periods in termini and the payment codes the
    // saved test stores.
    c.rate = 1 + int(g.bounded(3));
    c.primaRataIva = g.bounded(2) == 0;
    return c;
}

// The case in the units it was drawn in, so a failure can be rebuilt from its trace: a row reads
// as code, cents x hundredths, then the two discounts in tenths. The arg() calls follow the
// numbering of the markers.
QString descrivi(const Caso &c)
{
    QStringList r;
    for (const RigaCaso &x : c.righe)
        r << QStringLiteral("%1 %2x%3 -%4-%5").arg(x.iva).arg(x.prezzo).arg(x.quantita).arg(x.sconto1).arg(x.sconto2);
    return QStringLiteral("[%1] sconti %2/%3/%4 scorporo %5 spese %6/%7/%8/%9 acconto %10 rate %11%12")
        .arg(r.join(QStringLiteral(", ")))
        .arg(c.sconto1)
        .arg(c.sconto2)
        .arg(c.scontoPagamento)
        .arg(c.scorporo)
        .arg(c.trasporto)
        .arg(c.incasso)
        .arg(c.accessorie)
        .arg(c.varie)
        .arg(c.acconto)
        .arg(c.rate)
        .arg(c.primaRataIva ? QStringLiteral(" CI") : QString());
}

// Writes the header fields the reckoning knows. The saved test calls it after the customer is
// applied, so the case's values have the last word.
void testata(TestataDocumento &t, const Caso &c)
{
    t.scontoCliente = c.sconto1 / 10.0;
    t.scontoCliente2 = c.sconto2 / 10.0;
    t.scontoPagamento = c.scontoPagamento / 10.0;
    t.scorporoIva = c.scorporo;
    t.speseTrasporto = valuta(c.trasporto);
    t.speseIncasso = valuta(c.incasso);
    t.speseAccessorie = valuta(c.accessorie);
    t.speseVarie = valuta(c.varie);
    t.acconto = valuta(c.acconto);
    // calcola has no counterpart for this charge, so it stays off.
    t.addebitoBolli = false;
}

// The row amount is not set here: AggiornaImporto or the document's own row entry has to find it,
// and that is part of what is tested.
RigaDocumento rigaDocumento(const RigaCaso &r)
{
    RigaDocumento d;
    d.articolo = QStringLiteral("ART1");
    d.descrizione = QStringLiteral("Articolo ART1");
    d.unitaMisura = QStringLiteral("PZ");
    d.codiceIva = r.iva;
    d.prezzo = valuta(r.prezzo);
    d.quantita = r.quantita / 100.0;
    d.sconto1 = r.sconto1 / 10.0;
    d.sconto2 = r.sconto2 / 10.0;
    d.dataEvasione = QDate(2025, 7, 1);
    return d;
}

// The same terms that SetUp stores as payment codes for the saved invoices. Three periods are
// enough, as casuale draws no more than three instalments.
TerminiPagamento termini(const Caso &c)
{
    TerminiPagamento t;
    t.tipo = QStringLiteral("RD");
    t.rate = c.rate;
    t.giorni = {30, 60, 90, 0, 0, 0};
    t.primaRata = c.primaRataIva ? QStringLiteral("CI") : QStringLiteral("NO");
    return t;
}

// Thousands of documents through the totals and the due-date blocks alone.
TEST(TotaliDocumentoCasuali, CentesimoPerCentesimoComeIlCalcoloIndipendente)
{
    Sessione &s = Sessione::corrente();
    const int decimali = s.azienda.DecimaliImporti;
    // The reckoning rounds to cents, so the engines are held to two decimals as well.
    s.azienda.DecimaliImporti = 2;
    AvvisiScriptati avvisi;
    ContestoTotali contesto;
    // The code arrives by reference and is normalised in place, " 22" becoming "022". The rate
    // comes from the reckoning's own table, so a difference found below lies in the arithmetic.
    contesto.aliquota = [](QString &codice) {
        codice = codice.trimmed().rightJustified(3, QLatin1Char('0'));
        return float(aliquota(codice));
    };
    // The reckoning knows neither case, so both are answered no.
    contesto.splitPayment = [](const QString &) { return false; };
    contesto.fattureEsenti = [](const QString &) { return false; };
    QRandomGenerator g(59);
    for (int n = 0; n < 3000; ++n) {
        const Caso c = casuale(g);
        SCOPED_TRACE(descrivi(c).toStdString());
        const Atteso a = calcola(c);
        TestataDocumento t;
        testata(t, c);
        QList<RigaDocumento> righe;
        for (const RigaCaso &r : c.righe) {
            RigaDocumento d = rigaDocumento(r);
            AggiornaImporto(d, t.valuta);
            // The row is not in the list yet, so the list's size is its index among the expected
            // ones.
            EXPECT_EQ(d.importo, valuta(a.righe.at(righe.size())));
            righe << d;
        }
        TotaliDocumento tot;
        ASSERT_TRUE(CalcolaTotali(t, righe, contesto, tot));
        // The table's slots must follow the order in which the codes first appear in the rows,
        // just as a.iva does.
        for (qsizetype k = 0; k < a.iva.size(); ++k) {
            EXPECT_EQ(int(tot.tabella[size_t(k)].codice), a.iva.at(k).first);
            EXPECT_EQ(ImpostaSlotIva(tot.tabella[size_t(k)], t.valuta), valuta(a.iva.at(k).second));
        }
        EXPECT_EQ(ImpostaTabellaIva(tot.tabella, t.valuta), valuta(a.imposta));
        EXPECT_EQ(Valuta::daDouble(tot.totaleImposta), valuta(a.imposta));
        EXPECT_EQ(tot.nettoMerce, valuta(a.netto));
        EXPECT_EQ(tot.totaleDocumento, valuta(a.totale));
        EXPECT_EQ(tot.omaggi, valuta(a.omaggi));
        EXPECT_EQ(tot.totaleDaPagare, valuta(a.daPagare));
        QList<qint64> rate;
        // Blocks of other kinds are passed over; the instalments are those of the kind set in
        // termini.
        for (const BloccoScadenza &b : BlocchiScadenze(t, tot, termini(c), {}, 2))
            if (b.tipo == QLatin1String("RD"))
                rate << b.importo.grezzo() / 100;
        EXPECT_EQ(rate, a.rate);
        // One wrong rule would fail in many cases; the first is enough to find it.
        if (HasFailure())
            break;
    }
    s.azienda.DecimaliImporti = decimali;
}

// Saved invoices on both engines: the stored totals and due-date text, the posting and the
// printed closing fields.
class TotaliDocumentoCasualiSalvati : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base SetUp merely returns from that call, so it is
        // checked again before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The code itself holds the terms: "CI3" is the flag CI and three instalments. The test
        // builds the same code from its case.
        for (const char *codice : {"NO1", "NO2", "NO3", "CI1", "CI2", "CI3"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Pagamenti"),
                                      {{QStringLiteral("Codice Pagamento"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Tipo Pagamento"), QStringLiteral("RD")},
                                       {QStringLiteral("Numero Rate"), QString::fromLatin1(codice).right(1).toInt()},
                                       {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                       {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
                                       {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
                                       {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                                       {QStringLiteral("Flag prima rata"), QString::fromLatin1(codice).left(2)}}));
    }

    // The amounts of the due-date text's blocks of a kind, in cents.
    static QList<qint64> blocchi(const QString &testo, const QString &tipo)
    {
        QList<qint64> r;
        for (qsizetype i = 0; i + LunghezzaBloccoScadenza <= testo.size(); i += LunghezzaBloccoScadenza)
            if (testo.mid(i, 2).trimmed() == tipo)
                r << std::llround(testo.mid(i + 12, 12).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble()
                                  * 100);
        return r;
    }

    // A stored amount of invoice numero, in cents; a null column counts as 0.
    qint64 centesimi(const QString &colonna, qint64 numero)
    {
        return std::llround(
            NumNullToZero(valoreDi(db, QStringLiteral("Fatture"), colonna, QStringLiteral("Numero"), double(numero)))
            * 100);
    }
};

TEST_P(TotaliDocumentoCasualiSalvati, TotaliScadenzeRegistrazioneEStampa)
{
    QRandomGenerator g(5900);
    // n is also the document's number, by which the stored row, the posting and the columns are
    // found again.
    for (int n = 1; n <= 25; ++n) {
        const Caso c = casuale(g);
        SCOPED_TRACE(descrivi(c).toStdString());
        const Atteso a = calcola(c);
        auto d = documento(QStringLiteral("FATTURA"));
        // The customer goes first, so that testata can then replace the discounts and expenses the
        // case decides.
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        TestataDocumento &t = d->testata();
        t.data = QDate(2025, 3, 10);
        t.codicePagamento = (c.primaRataIva ? QStringLiteral("CI") : QStringLiteral("NO")) + QString::number(c.rate);
        testata(t, c);
        for (const RigaCaso &r : c.righe)
            ASSERT_TRUE(d->inserisciRiga(rigaDocumento(r))) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // Nuovo confirms that number n is not taken, so salva() stores a new invoice.
        ASSERT_EQ(d->carica(n, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

        EXPECT_EQ(centesimi(QStringLiteral("Totale Imposta iva"), n), a.imposta);
        EXPECT_EQ(centesimi(QStringLiteral("Totale Documento"), n), a.totale);
        EXPECT_EQ(centesimi(QStringLiteral("Omaggi"), n), a.omaggi);
        EXPECT_EQ(centesimi(QStringLiteral("Totale da Pagare"), n), a.daPagare);
        const QString scadenze = valoreDi(db,
                                          QStringLiteral("Fatture"),
                                          QStringLiteral("Scadenze"),
                                          QStringLiteral("Numero"),
                                          double(n))
                                     .toString();
        EXPECT_EQ(blocchi(scadenze, QStringLiteral("RD")), a.rate) << scadenze.toStdString();

        // The posting: the settled advance and gifts, then the instalments of the text.
        ASSERT_TRUE(AggiornaScadenziario(db, *d).riuscita);
        QList<qint64> pagate, aperte;
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Importo Scadenza\", \"NOTE\" FROM \"Scadenziario\" WHERE "
                                            "\"Numero Documento\" = ? ORDER BY \"Numero Progressivo\""),
                             {n}));
        // A row with a note counts as settled, one without as an open instalment.
        while (q.next())
            (q.testo(QStringLiteral("NOTE")).isEmpty() ? aperte : pagate)
                << q.valuta(QStringLiteral("Importo Scadenza")).grezzo() / 100;
        // A zero advance or gift is expected to leave no row, so it is not listed.
        QList<qint64> saldate;
        if (c.acconto != 0)
            saldate << c.acconto;
        if (a.omaggi != 0)
            saldate << a.omaggi;
        EXPECT_EQ(pagate, saldate);
        EXPECT_EQ(aperte, a.rate);

        // The print's closing fields.
        const CampiStampaParametrica campi(db, FamigliaStampaParametrica::Fattura, d->documento(), d->totali(), {});
        QMap<QString, QString> chiusura;
        for (const CampoValore &v : campi.chiusura())
            chiusura.insert(v.nome, v.valore.toString().trimmed());
        EXPECT_EQ(chiusura.value(QStringLiteral("TotaleImposta")), mostrato(a.imposta));
        EXPECT_EQ(chiusura.value(QStringLiteral("NettoMerce")), mostrato(a.netto));
        EXPECT_EQ(chiusura.value(QStringLiteral("TotaleDocumento")), mostrato(a.totale));
        EXPECT_EQ(chiusura.value(QStringLiteral("Omaggi")), mostrato(a.omaggi));
        EXPECT_EQ(chiusura.value(QStringLiteral("TotalePagare")), mostrato(a.daPagare));
        int slot = 0;
        for (const auto &[codice, iva] : a.iva) {
            // The slot advances for zero-rated codes too, though their VAT field is not compared.
            // With codes 015 and 022 in that order, the 22 % VAT is looked for in ImpostaIva2.
            ++slot;
            if (aliquota(QStringLiteral("%1").arg(codice, 3, 10, QLatin1Char('0'))) != 0) {
                EXPECT_EQ(chiusura.value(QStringLiteral("ImpostaIva") + QString::number(slot)), mostrato(iva));
            }
        }
        if (HasFailure())
            break;
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TotaliDocumentoCasualiSalvati);

} // namespace totali_casuali
