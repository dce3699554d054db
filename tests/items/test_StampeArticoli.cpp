/*
 * Prints the item reports to PDF and reads their text back, then checks two things they rest on:
 * the line naming the installation and the names of the fields that get a number format. The
 * fixture stores one item and changes decimals and installation data in the current session, which
 * outlives the test, so TearDown writes the earlier values back. The last two tests need no
 * database and handle the session or the layout files themselves.
 */
#include "SupportoArticoli.h"

#include "core/Sessione.h"
#include "items/StampeArticoli.h"
#include "support/StampaPdfProva.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// One item with every printed value set, the company's decimals and the installation's firm.
class StampaArticoli : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        // Taken before the lines below overwrite them, for TearDown to write back.
        m_prima = {s.azienda.DecimaliImporti, s.azienda.DecimaliQuantita};
        // Amounts and quantities get different decimals so that a column formatted as the wrong
        // kind shows: 12.3456 prints as "12,346" and a quantity of 10 as "10,0".
        s.azienda.DecimaliImporti = 3;
        s.azienda.DecimaliQuantita = 1;
        m_installazione = {s.RagioneSocialeInstallazione, s.PartitaIvaInstallazione};
        s.RagioneSocialeInstallazione = QStringLiteral("Ditta Installatrice ");
        s.PartitaIvaInstallazione = QStringLiteral("01234567890");
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        // The code may already be in the table; deleting it first avoids a duplicate and fixes the
        // description and rate that the print is expected to show.
        eseguiOk(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '22'"));
        eseguiOk(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") "
                                "VALUES ('22', 'Ordinaria', 22)"));
        // The figures have more or fewer decimals than the session asks for, so both rounding and
        // filling are seen: 1.2345 prints as "1,235", 1.75 as "1,750" and 40 as "40,0".
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                "\"Descrizione Articolo 2\", \"Unità di Misura\", \"Codice IVA\", \"Codice Gruppo\", "
                                "\"Codice Sottogruppo\", \"Peso Netto\", \"Peso Lordo\", \"Costo Standard\", "
                                "\"Scorta Minima\", \"Ultimo Costo Acquisto\", \"Tot fiscale qta car\") "
                                "VALUES ('ART1', 'Vite', 'zincata', 'PZ', '22', '01', '001', 1.5, 1.75, 12.3456, 10, "
                                "1.2345, 40)"));
    }
    void TearDown() override
    {
        Sessione &s = Sessione::corrente();
        s.azienda.DecimaliImporti = m_prima.first;
        s.azienda.DecimaliQuantita = m_prima.second;
        s.RagioneSocialeInstallazione = m_installazione.first;
        s.PartitaIvaInstallazione = m_installazione.second;
        ArticoliDbTest::TearDown();
    }

    // The order within the pairs matters to SetUp and TearDown: amounts then quantities, name then
    // VAT number.
    std::pair<int, int> m_prima;
    std::pair<QString, QString> m_installazione;
};

// Each kind names the installation, shows the columns of its statement apart (the VAT rate and
// the group do not run into each other) and writes amounts and quantities with the company's
// decimals.
TEST_P(StampaArticoli, OgniTipoConLeSueColonneEIDecimaliDellAzienda)
{
    struct Caso
    {
        const char *nome;
        StampeArticoli::Tipo tipo;
        QStringList attesi;
    };
    // The VAT rate is expected as "22,00" even with three decimals for amounts: the company's
    // setting does not reach it.
    const Caso casi[] = {
        {"sintetica",
         StampeArticoli::Tipo::Sintetica,
         {QStringLiteral("Vite zincata"),
          QStringLiteral("Ordinaria"),
          QStringLiteral("22,00"),
          QStringLiteral("P. lordo"),
          QStringLiteral("1,750")}},
        {"analitica",
         StampeArticoli::Tipo::Analitica,
         {QStringLiteral("zincata"),
          QStringLiteral("Ordinaria"),
          QStringLiteral("Costo std."),
          QStringLiteral("12,346"),
          QStringLiteral("10,0"),
          QStringLiteral("Forn. 4")}},
        {"dati contabili",
         StampeArticoli::Tipo::DatiContabili,
         {QStringLiteral("zincata"), QStringLiteral("1,235"), QStringLiteral("40,0")}},
    };
    StampaPdfProva pdf;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        pdf.in(cartella() + QStringLiteral("/articoli.pdf"));
        // The keys are placeholders that the print replaces. The two empty texts count as well:
        // their placeholders have to disappear from the page, which the check for '@' below
        // covers.
        const StampaArchivio::Testi selezioni{{QStringLiteral("@dacodice"), QStringLiteral("ART1")},
                                              {QStringLiteral("@acodice"), QStringLiteral("ART9")},
                                              {QStringLiteral("@desgruppo"), QString()},
                                              {QStringLiteral("@desfornitore"), QString()}};
        ASSERT_TRUE(StampeArticoli::stampa(db, c.tipo, {}, selezioni, nullptr))
            << avvisi.testi().join('|').toStdString();
        const QString testo = pdf.testo();
        // The text reader folds runs of blanks: the separator itself is checked below.
        EXPECT_TRUE(testo.contains(QStringLiteral("Elaborato presso: Ditta Installatrice - P.IVA: 01234567890")))
            << testo.toStdString();
        EXPECT_FALSE(testo.contains(QLatin1Char('@'))) << testo.toStdString();
        for (const QString &a : c.attesi)
            EXPECT_TRUE(testo.contains(a)) << a.toStdString() << "\n" << testo.toStdString();
        // This is what the headings of the rate and the group would read if the two columns
        // touched.
        EXPECT_FALSE(testo.contains(QStringLiteral("Aliq.Gr."))) << testo.toStdString();
    }
}

// With the flag set, name and VAT number are cut. The name keeps 39 characters, which make 40 with
// the leading blank that is dropped, and the number keeps 11 of its 15. Without arguments both are
// printed whole, with a plain separator.
TEST(ElaboratoPresso, NomeEPartitaIvaDellInstallazione)
{
    Sessione &s = Sessione::corrente();
    // There is no fixture here to restore the session, so the test does it at its end. The checks
    // in between have to stay EXPECT: a fatal one would return before the values are put back.
    const auto prima = std::pair{s.RagioneSocialeInstallazione, s.PartitaIvaInstallazione};
    s.RagioneSocialeInstallazione = QStringLiteral(" Ditta con un nome molto lungo che supera i quaranta caratteri");
    s.PartitaIvaInstallazione = QStringLiteral("012345678901234");
    EXPECT_EQ(StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: "), true),
              QStringLiteral("Elaborato presso: Ditta con un nome molto lungo che super  -  P.IVA: 01234567890"));
    EXPECT_EQ(StampaArchivio::elaboratoPresso(),
              QStringLiteral("Elaborato presso: Ditta con un nome molto lungo che supera i quaranta caratteri P.IVA: "
                             "012345678901234"));
    s.RagioneSocialeInstallazione = prima.first;
    s.PartitaIvaInstallazione = prima.second;
}

// The number formats name fields that their layouts have: a renamed field would print with the
// layout's fixed decimals again.
TEST(FormatiStampeArticoli, NominanoCampiDeiLoroLayout)
{
    // Reads the field names out of a layout in the program's resources. The pattern wants nome as
    // the first attribute after a single blank; a field written otherwise would be missed. If the
    // file does not open the list is empty, and every later lookup fails too.
    const auto campi = [](const QString &layout) {
        QFile f(QStringLiteral(":/report/") + layout);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        QStringList nomi;
        const QString xml = QString::fromUtf8(f.readAll());
        for (const auto &m : QRegularExpression(QStringLiteral("<campo nome=\"([^\"]+)\"")).globalMatch(xml))
            nomi << m.captured(1);
        return nomi;
    };
    for (const auto tipo :
         {StampeArticoli::Tipo::Sintetica, StampeArticoli::Tipo::Analitica, StampeArticoli::Tipo::DatiContabili}) {
        const QStringList nomi = campi(StampeArticoli::layout(tipo));
        for (const auto &[campo, formato] : StampeArticoli::formati(tipo))
            EXPECT_TRUE(nomi.contains(campo)) << campo.toStdString();
    }
    // The accounting print has a format list of its own, so it is checked against its layout apart
    // from the three kinds above.
    const QStringList contabile = campi(QStringLiteral("Stampa articoli dati contabili.xml"));
    for (const auto &[campo, formato] : StampeArticoli::formatiContabile())
        EXPECT_TRUE(contabile.contains(campo)) << campo.toStdString();
}

// Only the fixture's suite is instantiated here; the two plain tests above run once.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaArticoli);

} // namespace
