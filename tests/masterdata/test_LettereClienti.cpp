/*
 * Checks the letters printed to customers: the layouts they use, the pages they produce and the
 * "Richiesta trattamento dati" flag that a privacy letter leaves on those it was printed for. The
 * first test works through frmStampaClienti, while the last calls LettereClienti::stampa directly
 * and hooks the SQL to slip in a write or a failure at a chosen moment. Prints go to a PDF whose
 * text is read back. Creating the window also copies the standard layouts into the company, so the
 * test without a window has to copy them itself.
 */
#include "SupportoFinestre.h"
#include "support/StampaPdfProva.h"

#include "core/Ambiente.h"
#include "core/db/ControlloIstruzioni.h"
#include "masterdata/LettereClienti.h"
#include "masterdata/frmStampaClienti.h"
#include "printing/modStampeParametriche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

namespace {

// Customers 000001 (Milan, with post code and province) and 000002 (no post code, no province);
// the company has no layouts until the standard letters are copied from the template.
class LettereClientiTest : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The page counts and the lists of codes below hold only if the two customers added here
        // are the whole table.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Clienti\"")));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{"Codice Cliente", "000001"},
                                   {"Ragione Sociale", "Rossi Spa"},
                                   {"Cap", "20100"},
                                   {"Località", "Milano"},
                                   {"Provincia", "MI"},
                                   {"Richiesta trattamento dati", 0}}));
        // The request flag is not given either, so this row also covers a customer for whom it was
        // never set explicitly.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Anagrafica Clienti"),
                          {{"Codice Cliente", "000002"}, {"Ragione Sociale", "Bianchi Srl"}, {"Località", "Lodi"}}));
    }

    // Codes of the customers marked as asked, in order. In SQL a NULL flag does not satisfy "<>
    // 0", so a customer without a value counts as not marked.
    QStringList richieste()
    {
        return righeLette(db,
                          QStringLiteral("SELECT \"Codice Cliente\" FROM \"Anagrafica Clienti\" WHERE \"Richiesta "
                                         "trattamento dati\" <> 0 ORDER BY 1"),
                          {},
                          {QStringLiteral("Codice Cliente")});
    }
    // The extracted text carries one form feed for each page, so counting them gives the number of
    // pages.
    int pagine(const QString &pdf) { return static_cast<int>(pdf.count(QLatin1Char('\f'))); }
};

// From the window: the letters' layouts listed, one page a party in code order, the privacy
// request marking what it printed, a second run finding nobody, the reprint, an unknown layout.
TEST_P(LettereClientiTest, DallaFinestra)
{
    StampaPdfProva pdf;
    frmStampaClienti w;
    mostra(&w);
    auto *nome = w.findChild<QComboBox *>(QStringLiteral("cmbNomeStampa"));
    ASSERT_EQ(nome->count(), 2);
    EXPECT_EQ(nome->itemText(0), QStringLiteral("CIRCOLARE"));
    // No layout is chosen beforehand, and the prints below succeed with the name left empty: each
    // kind of letter then uses its own layout.
    EXPECT_TRUE(nome->currentText().isEmpty());
    w.findChild<QRadioButton *>(QStringLiteral("optRagioneSociale"))->setChecked(true);
    // The layout name and the reprint serve the letters only.
    auto *ristampa = w.findChild<QCheckBox *>(QStringLiteral("chkRistampaPrivacy"));
    EXPECT_FALSE(nome->isEnabled());
    EXPECT_FALSE(ristampa->isEnabled());

    w.findChild<QRadioButton *>(QStringLiteral("optCircolare"))->setChecked(true);
    EXPECT_TRUE(nome->isEnabled());
    EXPECT_FALSE(ristampa->isEnabled());
    pdf.in(cartella() + QStringLiteral("/circolare.pdf"));
    ASSERT_TRUE(w.Stampa()) << avvisi.testi().join('/').toStdString();
    QString t = pdf.testo();
    EXPECT_EQ(pagine(t), 2);
    // By name Bianchi would come first, so Rossi ahead of it can only come from the order of the
    // codes.
    EXPECT_LT(t.indexOf(QStringLiteral("Rossi Spa")), t.indexOf(QStringLiteral("Bianchi Srl"))) << "code order";
    EXPECT_TRUE(t.contains(QStringLiteral("20100 - Milano(MI)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Lodi"))) << t.toStdString();
    EXPECT_TRUE(richieste().isEmpty()) << "a circular marks nothing";

    w.findChild<QRadioButton *>(QStringLiteral("optStampaPrivacy"))->setChecked(true);
    EXPECT_TRUE(ristampa->isEnabled());
    pdf.in(cartella() + QStringLiteral("/privacy.pdf"));
    ASSERT_TRUE(w.Stampa());
    EXPECT_EQ(pagine(pdf.testo()), 2);
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("trattamento dei dati personali")));
    EXPECT_EQ(richieste(), (QStringList{"000001", "000002"}));
    pdf.in(cartella() + QStringLiteral("/di nuovo.pdf"));
    // Both customers were marked by the print before, so the selection is empty: the print reports
    // failure, shows the notice and creates no file.
    EXPECT_FALSE(w.Stampa());
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Nessun dato da stampare.")));
    EXPECT_FALSE(QFile::exists(pdf.file));
    // With the reprint on, customers already marked are taken again, so the same two pages come
    // out.
    w.findChild<QCheckBox *>(QStringLiteral("chkRistampaPrivacy"))->setChecked(true);
    ASSERT_TRUE(w.Stampa());
    EXPECT_EQ(pagine(pdf.testo()), 2);

    // The check below compares the whole list of notices, so the earlier "Nessun dato da
    // stampare." has to go first.
    avvisi.azzera();
    nome->setCurrentText(QStringLiteral("NESSUNA"));
    const int mostrate = pdf.mostrate;
    EXPECT_FALSE(w.Stampa());
    EXPECT_EQ(avvisi.testi(), QStringList{"La stampa parametrica 'NESSUNA' è inesistente."});
    EXPECT_EQ(pdf.mostrate, mostrate) << "no destination asked";
}

// A company without layouts receives every standard one; one without "PRIVACY" only that one.
TEST_P(LettereClientiTest, StampeStandardCopiateDalModello)
{
    ASSERT_TRUE(IsElencoStampeParametricheVuoto(db));
    {
        // The window is created only for the copying it does, and the inner block destroys it
        // before the layouts are changed. The 3 is the TipoStampa under which the letters' layouts
        // are listed.
        frmStampaClienti w;
        EXPECT_EQ(ElencoStampeParametriche(db, 3), (QStringList{"CIRCOLARE", "PRIVACY"}));
    }
    ASSERT_TRUE(EliminaStampaParametrica(db, QStringLiteral("CIRCOLARE")));
    ASSERT_TRUE(EliminaStampaParametrica(db, QStringLiteral("PRIVACY")));
    // With "MIA" present the list is not empty, so the next window adds back only "PRIVACY"; the
    // deleted "CIRCOLARE" stays deleted.
    ASSERT_TRUE(
        inserisciRiga(db, QStringLiteral("Stampe parametriche elenco"), {{"NomeStampa", "MIA"}, {"TipoStampa", 3}}));
    frmStampaClienti w;
    EXPECT_EQ(ElencoStampeParametriche(db, 3), (QStringList{"MIA", "PRIVACY"}));
}

// The privacy marking: a party added by another workstation while the letters are drawn is not
// marked; a failing update leaves every flag as it was.
TEST_P(LettereClientiTest, PrivacySegnaSoloIStampati)
{
    {
        // The template is opened read-only, as it is just the source of the copy.
        ParametriConnessione p;
        p.percorso = Ambiente::percorsoTemplate();
        p.soloLettura = true;
        DatabaseAzienda modello;
        ASSERT_TRUE(modello.apri(p));
        ASSERT_TRUE(LettereClienti::TrasferisciStampeStandard(db, modello));
    }
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/privacy.pdf"));
    // A second connection to the same data plays the other workstation.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    bool aggiunto = false;
    // The hook sees the SQL text before it runs; returning true makes the statement fail, false
    // lets it through. Here it serves only as a timer: the first statement on the layout graphics
    // shows that drawing has begun, and customer 000003 is added at that point, once.
    ImpostaGuastoDiProva([&](const QString &sql) {
        if (!aggiunto && sql.contains(QLatin1String("Stampe parametriche grafica"), Qt::CaseInsensitive)) {
            aggiunto = true;
            EXPECT_TRUE(inserisciRiga(altra,
                                      QStringLiteral("Anagrafica Clienti"),
                                      {{"Codice Cliente", "000003"}, {"Ragione Sociale", "Nuovo"}}));
        }
        return false;
    });
    StampaClienti::Selezione s;
    const bool ok
        = LettereClienti::stampa(db, LettereClienti::Lettera::Privacy, {}, s, false, QStringLiteral("Prova"), nullptr);
    // The hook outlives the call and refers to local variables, so it is removed before any ASSERT
    // can leave the test.
    ImpostaGuastoDiProva({});
    ASSERT_TRUE(ok);
    ASSERT_TRUE(aggiunto);
    // Two pages and two marks although three customers now exist: the marking must follow those
    // printed, not a new selection made afterwards.
    EXPECT_EQ(pagine(pdf.testo()), 2);
    EXPECT_EQ(richieste(), (QStringList{"000001", "000002"}));

    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Richiesta trattamento dati\" = 0")));
    // Makes the first, second and third UPDATE fail in turn. With n = 3 two updates have already
    // gone through when the failure comes, yet no flag may remain, so the marking has to be undone
    // as a whole.
    for (int n = 1; n <= 3; ++n) {
        int aggiornamenti = 0;
        ImpostaGuastoDiProva([&](const QString &sql) {
            // The text is tested first, so the counter moves on UPDATE statements alone and reads
            // in between do not shift n.
            return sql.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) && ++aggiornamenti == n;
        });
        const bool riuscita = LettereClienti::stampa(db,
                                                     LettereClienti::Lettera::Privacy,
                                                     {},
                                                     s,
                                                     false,
                                                     QStringLiteral("Prova"),
                                                     nullptr);
        ImpostaGuastoDiProva({});
        EXPECT_FALSE(riuscita) << n;
        EXPECT_TRUE(richieste().isEmpty()) << n;
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LettereClientiTest);

} // namespace
