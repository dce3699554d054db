/*
 * Tests the one-row table of fixed amounts through ImportiFissi: first insert, rewrite, closing of
 * the steps and the overwrite question. The number passed to carica and salva identifies the
 * calling window, so one object can play two windows. Stored values are checked through carica or,
 * going round the class, with leggi on a single column.
 */
#include "core/db/Query.h"
#include "masterdata/ImportiFissi.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <gtest/gtest.h>

namespace {

class ImportiFissiTest : public DbTest
{
protected:
    Valuta leggi(const QString &colonna)
    {
        Query q(db);
        // A failed query and an empty table both give -999, a value no test stores, so neither can
        // pass for a stored zero.
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Importi Fissi\"").arg(colonna), {}) || !q.next())
            return Valuta::daIntero(-999);
        return Valuta::daDb(q.valore(0));
    }
};

Valuta euro(double v)
{
    return Valuta::daDouble(v);
}

// An empty table: nothing to show; the first save adds the row, the next rewrites it.
TEST_P(ImportiFissiTest, PrimoSalvataggioAggiungeLaRiga)
{
    ImportiFissi f(db);
    EXPECT_FALSE(f.carica(5));
    // An empty result alone would not tell an empty table from a failed read, so the error state
    // is checked as well.
    EXPECT_FALSE(f.errore());
    ImportiFissi::Dati d;
    d.finoA = {euro(100), euro(200), euro(300)};
    d.importo = {euro(1.81), euro(2), euro(2.5)};
    d.bolloTrattaItaliana = 12;
    d.bolloFatturaEsente = euro(2);
    d.importoMinimoFattura = euro(77.47);
    ASSERT_EQ(f.salva(d, 5), ImportiFissi::Esito::Salvato);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Importi Fissi")), 1);
    d.importoMinimoFattura = euro(77.5);
    ASSERT_EQ(f.salva(d, 5), ImportiFissi::Esito::Salvato);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Importi Fissi")), 1);

    const auto letti = f.carica(5);
    ASSERT_TRUE(letti);
    EXPECT_EQ(letti->importoMinimoFattura, euro(77.5));
    EXPECT_EQ(letti->importo[0], euro(1.81));
    EXPECT_EQ(letti->finoA[2], euro(300));
    EXPECT_DOUBLE_EQ(letti->bolloTrattaItaliana, 12.0);
}

// After the first step whose limit is 0 every later step is stored as 0.
TEST_P(ImportiFissiTest, ScalaChiusaDopoIlPrimoZero)
{
    ImportiFissi f(db);
    ImportiFissi::Dati d;
    // The third limit is zero, so the scale ends there. "Importo 2" stays 2, but "Importo 3" is
    // cleared too although 3 was given: the closing step loses its own amount, not just the steps
    // at 400 and 500.
    d.finoA = {euro(100), euro(200), Valuta(), euro(400), euro(500)};
    d.importo = {euro(1), euro(2), euro(3), euro(4), euro(5)};
    ASSERT_EQ(f.salva(d, 5), ImportiFissi::Esito::Salvato);
    EXPECT_EQ(leggi(QStringLiteral("Importo 2")), euro(2));
    for (const char *c : {"Importo 3", "Fino a 4", "Importo 4", "Fino a 5", "Importo 5"})
        EXPECT_EQ(leggi(QString::fromUtf8(c)), Valuta()) << c;
}

TEST_P(ImportiFissiTest, SovrascritturaDiUnAltraFinestra)
{
    ImportiFissi f(db);
    ImportiFissi::Dati d;
    d.bolloFatturaEsente = euro(2);
    ASSERT_EQ(f.salva(d, 1), ImportiFissi::Esito::Salvato);
    d.bolloFatturaEsente = euro(3);
    avvisi.rispondi(Avvisi::Risposta::No);
    // The row was last saved as window 1, so the same object saving as window 2 counts as another
    // window and has to ask.
    EXPECT_EQ(f.salva(d, 2), ImportiFissi::Esito::Rinunciato);
    EXPECT_EQ(leggi(QStringLiteral("Bollo fattura esente")), euro(2));
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(f.salva(d, 2), ImportiFissi::Esito::Salvato);
    EXPECT_EQ(leggi(QStringLiteral("Bollo fattura esente")), euro(3));
    // The window that saved last saves again without a question.
    avvisi.azzera();
    EXPECT_EQ(f.salva(d, 2), ImportiFissi::Esito::Salvato);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportiFissiTest);
