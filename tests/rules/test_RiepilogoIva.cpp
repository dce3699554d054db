/*
 * Exercises CalcolaTotaliDocumento and CalcolaImportoScontato with hand-worked cases and seeded
 * random invoices. A summary test fills the leading slots of a RiepilogoIva with code, taxable
 * amount and rate, puts discounts and expenses in a SpeseDocumento, and calls calcola, which
 * updates the slots in place. The checks then follow the chain from imponibile through imponibile2
 * and imponibile3, plus spese, to iva. When expenses are spread, totaleRighe has to hold the sum
 * of the rows, because it is the divisor of each share.
 */
#include "rules/RiepilogoIva.h"
#include "rules/Sconti.h"

#include "core/Avvisi.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <map>

namespace {

SlotIva slot(const char *codice, double imponibile, double aliquota)
{
    SlotIva s;
    s.codice = QString::fromLatin1(codice);
    s.imponibile = imponibile;
    s.aliquota = aliquota;
    return s;
}

// Fixes the stamp code at 015 with rate 0, so stamps add no VAT, and uses 022 at 22 % for the
// collection expenses unless a test passes another code.
bool calcola(RiepilogoIva &r, const SpeseDocumento &sp, const char *incasso = "022", double aliquotaIncasso = 22)
{
    return CalcolaTotaliDocumento(r, sp, QString::fromLatin1(incasso), aliquotaIncasso, QStringLiteral("015"), 0);
}

TEST(RiepilogoIva, ScontiDiTestataInCascata)
{
    RiepilogoIva r{slot("022", 1000, 22)};
    SpeseDocumento sp;
    sp.sconto1 = 10;
    sp.sconto3 = 2;
    ASSERT_TRUE(calcola(r, sp));
    // 1000 less 10 % is 900; the third discount applies to that result, 900 x 0.98 = 882, and VAT
    // is 882 x 0.22 = 194.04. Adding the percentages together would give 880 instead.
    EXPECT_DOUBLE_EQ(r[0].imponibile2, 900);
    EXPECT_DOUBLE_EQ(r[0].imponibile3, 882);
    EXPECT_DOUBLE_EQ(r[0].iva, 194.04);
}

TEST(RiepilogoIva, SpeseRipartitePerImponibile)
{
    RiepilogoIva r{slot("022", 600, 22), slot("010", 400, 10)};
    SpeseDocumento sp;
    sp.speseTrasporto = 50;
    sp.totaleRighe = 1000;
    ASSERT_TRUE(calcola(r, sp));
    // 50 x 600 / 1000 = 30 and 50 x 400 / 1000 = 20. Each share is taxed at its slot's rate: 630 x
    // 0.22 = 138.60 and 420 x 0.10 = 42.
    EXPECT_DOUBLE_EQ(r[0].spese, 30);
    EXPECT_DOUBLE_EQ(r[1].spese, 20);
    EXPECT_DOUBLE_EQ(r[0].iva, 138.6);
    EXPECT_DOUBLE_EQ(r[1].iva, 42);
}

TEST(RiepilogoIva, SpeseIncassoEBolliInUnSoloSlot)
{
    SpeseDocumento sp;
    sp.speseIncasso = 5;
    sp.bolli = 2;
    sp.totaleRighe = 300;

    // Two slots at the collection rate: the 5 go into the first only; the stamp to a new slot.
    RiepilogoIva r{slot("022", 100, 22), slot("122", 200, 22)};
    ASSERT_TRUE(calcola(r, sp));
    EXPECT_DOUBLE_EQ(r[0].spese, 5);
    EXPECT_DOUBLE_EQ(r[1].spese, 0);
    EXPECT_EQ(r[2].codice, QStringLiteral("015"));
    EXPECT_DOUBLE_EQ(r[2].spese, 2);
    EXPECT_DOUBLE_EQ(r[2].iva, 0);
    // (100 + 5) x 0.22 = 23.10: the collection expenses are taxed with the slot that receives
    // them.
    EXPECT_DOUBLE_EQ(r[0].iva, 23.1);

    // No slot at that rate: a new one with the collection code.
    RiepilogoIva nuovo{slot("010", 100, 10)};
    ASSERT_TRUE(calcola(nuovo, sp));
    EXPECT_EQ(nuovo[1].codice, QStringLiteral("022"));
    EXPECT_DOUBLE_EQ(nuovo[1].spese, 5);
    EXPECT_DOUBLE_EQ(nuovo[1].iva, 1.1);
    EXPECT_EQ(nuovo[2].codice, QStringLiteral("015"));

    // Without a collection code the collection expenses are spread with the others.
    RiepilogoIva sparse{slot("022", 200, 22), slot("010", 100, 10)};
    SpeseDocumento s2;
    s2.speseIncasso = 6;
    s2.totaleRighe = 300;
    ASSERT_TRUE(calcola(sparse, s2, ""));
    // 6 x 200 / 300 = 4 and 6 x 100 / 300 = 2.
    EXPECT_DOUBLE_EQ(sparse[0].spese, 4);
    EXPECT_DOUBLE_EQ(sparse[1].spese, 2);
}

TEST(RiepilogoIva, UnSestoCodiceVieneRifiutato)
{
    AvvisiScriptati avvisi;
    // All five slots are taken and none is at 22 %, so the collection expenses would need a sixth.
    RiepilogoIva r{slot("004", 1, 4), slot("005", 1, 5), slot("010", 1, 10), slot("021", 1, 21), slot("020", 1, 20)};
    // A marker: still 77 after the call, it shows that a refusal leaves the slot's VAT as it was.
    r[0].iva = 77;
    SpeseDocumento sp;
    sp.speseIncasso = 5;
    sp.totaleRighe = 5;
    EXPECT_FALSE(calcola(r, sp));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Impossibile gestire piu' di 5 codici iva."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Calcolo totali documento "));
    EXPECT_EQ(r[0].iva, 77);
}

// Random invoices: rows summed per VAT code in any order give a summary whose taxable amounts
// are the rows' net after the header discounts, and whose expenses are the document's, each
// placed once.
TEST(RiepilogoIva, ProprietaSuDocumentiCasuali)
{
    // The seed is fixed, so a failure repeats with the same invoices.
    QRandomGenerator g(15);
    // Includes the collection code and the stamp code, so a summary never needs more than these
    // four codes and the five-slot limit is not reached.
    const std::pair<const char *, double> codici[] = {{"022", 22}, {"010", 10}, {"004", 4}, {"015", 0}};
    for (int prova = 0; prova < 200; ++prova) {
        struct Riga
        {
            int codice;
            Valuta prezzo;
            double quantita;
            double s1, s2;
        };
        QList<Riga> righe;
        const int n = 1 + g.bounded(12);
        for (int i = 0; i < n; ++i)
            righe << Riga{g.bounded(4),
                          Valuta::daGrezzo(g.bounded(1, 5000000)),
                          double(g.bounded(1, 50)),
                          double(g.bounded(0, 30)),
                          double(g.bounded(0, 10))};
        SpeseDocumento sp;
        sp.sconto1 = g.bounded(0, 10);
        sp.sconto2 = g.bounded(0, 5);
        sp.sconto3 = g.bounded(0, 3);
        sp.speseIncasso = g.bounded(0, 2) * 2.5;
        sp.speseTrasporto = g.bounded(0, 100);
        sp.bolli = g.bounded(0, 2) * 2;

        std::array<double, 2> imponibili{};
        std::array<double, 2> iva{};
        for (int ordine = 0; ordine < 2; ++ordine) {
            if (ordine == 1)
                std::shuffle(righe.begin(), righe.end(), g);
            // Keyed by the index into codici, so both passes fill the slots in the same sequence
            // and only the order of the additions changes.
            std::map<int, double> perCodice;
            double totale = 0;
            for (const auto &rg : righe) {
                const double netto = CalcolaImportoScontato(rg.prezzo, rg.quantita, rg.s1, rg.s2);
                perCodice[rg.codice] += netto;
                totale += netto;
            }
            RiepilogoIva r;
            int k = 0;
            for (const auto &[c, imp] : perCodice)
                r[k++] = slot(codici[c].first, imp, codici[c].second);
            sp.totaleRighe = totale;
            ASSERT_TRUE(calcola(r, sp));
            double somma3 = 0, spese = 0;
            for (const auto &s : r) {
                somma3 += s.imponibile3;
                spese += s.spese;
                iva[ordine] += s.iva;
            }
            const double atteso = totale * (1 - sp.sconto1 / 100) * (1 - sp.sconto2 / 100) * (1 - sp.sconto3 / 100);
            EXPECT_NEAR(somma3, atteso, 1e-6);
            // Transport counts in the ratio of the discounted amount to the undiscounted row
            // total: 100 with a single 10 % header discount gives 90. Collection expenses and
            // stamps count in full.
            EXPECT_NEAR(spese, sp.speseTrasporto * atteso / totale + sp.speseIncasso + sp.bolli, 1e-6);
            imponibili[ordine] = somma3;
        }
        // Compared as two-decimal text because adding doubles in another order can change their
        // last bits.
        EXPECT_EQ(Valuta::daDouble(imponibili[0]).testo(2), Valuta::daDouble(imponibili[1]).testo(2));
        EXPECT_EQ(Valuta::daDouble(iva[0]).testo(2), Valuta::daDouble(iva[1]).testo(2));
    }
}

TEST(RiepilogoIva, LaCascataDegliScontiNonDipendeDallOrdine)
{
    const double d[] = {10, 5, 33.333, 2.5, 50};
    double atteso = CalcolaImportoScontato(Valuta::daIntero(1234), 3, d[0], d[1], d[2], d[3], d[4]);
    double p[] = {d[0], d[1], d[2], d[3], d[4]};
    // next_permutation ends at the highest ordering, so only a sorted start reaches all 120
    // orders.
    std::sort(std::begin(p), std::end(p));
    do {
        // Compared as Valuta, since multiplying the factors in another order may change the last
        // bits of the double.
        EXPECT_EQ(Valuta::daDouble(CalcolaImportoScontato(Valuta::daIntero(1234), 3, p[0], p[1], p[2], p[3], p[4])),
                  Valuta::daDouble(atteso));
    } while (std::next_permutation(std::begin(p), std::end(p)));
}

} // namespace
