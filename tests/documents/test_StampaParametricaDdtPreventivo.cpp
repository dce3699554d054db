/*
 * Prints a DDT and a quote holding the same data on layouts carrying all but one of the names of
 * their family, and compares the values where the two prints agree and where they differ.
 * completo() builds the two-row document with its totals, and the test derives each family's
 * expected maps from two common ones. For each family it then empties the layout tables, prints,
 * and reads both pages back by name. Unlike a check of the whole vocabulary, only the names listed
 * in the maps are compared, so a new name has to be added there to be covered.
 */
#include "ProvaStampaParametrica.h"

#include <QMap>

namespace {

// The DDT's and the quote's vocabularies on a layout, each name beside a fixed "@name" text:
// the values that differ between the two prints, read back from the PDF.
class StampaParametricaDdtPreventivoTest : public ProvaStampaParametrica
{
protected:
    // A document 15 of 10/03/2025 to customer 000012, two rows, carried by supplier 000034.
    std::unique_ptr<DocumentoVendita> completo(const QString &tipo)
    {
        // The second column asks for prices on the DDT. The common map expects prices and amounts
        // of both families, so the DDT case relies on it.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Ragione Sociale 2\" = 'Ufficio acquisti', "
                              "\"Stampa prezzi in DDT\" = 1"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Cap\" = '40100', \"Località\" = 'Bologna', "
                              "\"Provincia\" = 'BO', \"NumeroIscrizioneAlbo\" = 'BO/123'"));
        auto d = documento(tipo);
        // Applied before the header is filled, so the assignments that follow have the last word
        // over anything the customer's record brings in.
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        TestataDocumento &t = d->testata();
        t.numero = 15;
        t.data = QDate(2025, 3, 10);
        t.cap = QStringLiteral("20100");
        t.localita = QStringLiteral("Milano");
        t.provincia = QStringLiteral("MI");
        t.descrizionePagamento = QStringLiteral("Rimessa diretta");
        t.noteAggiuntive = QStringLiteral("Consegna al piano");
        // A DDT reference is set on the DDT as well, where it must not be printed; on the quote it
        // comes out as "4/B".
        t.numeroDDT = 4;
        t.serieDDT = QStringLiteral("B");
        t.dataDDT = QDate(2025, 3, 8);
        t.scontoCliente = 10;
        t.scontoCliente2 = 5;
        t.scontoPagamento = 2;
        t.codPorto = QStringLiteral("1");
        t.desPorto = QStringLiteral("Franco");
        t.numeroColli = 3;
        t.codCausaleTrasporto = QStringLiteral("01");
        t.desCausaleTrasporto = QStringLiteral("Vendita");
        t.desMezzo = QStringLiteral("Camion");
        // The value behind the DDT's "Mezzo", expected as the sentence that ends in "Vettore". The
        // description "Camion" is a separate field.
        t.mezzoTrasporto = 2;
        t.codVettore = QStringLiteral("000034");
        t.ragVettore = QStringLiteral("Ditta 000034");
        t.oraPartenza = QTime(8, 30);
        t.dataPartenza = QDate(2025, 3, 11);
        // The offer texts are filled in for both types. That makes the DDT's blank "OFFOggetto"
        // meaningful: the text is there and the print leaves it out.
        t.offOggetto = QStringLiteral("Scaffali");
        t.offAttenzione = QStringLiteral("Sig. Bianchi");
        t.offConsegna = QStringLiteral("Entro marzo");
        t.offNoteApertura = QStringLiteral("Come da accordi");
        t.offNoteChiusura = QStringLiteral("Cordiali saluti");
        RigaDocumento r1 = riga(QStringLiteral("ART1"), 2, 50);
        r1.descrizione2 = QStringLiteral("Rosso");
        r1.sconto1 = 10;
        r1.sconto2 = 5;
        // Has to match the row by hand: 2 x 50 less 10 % is 90, and less 5 % is 85.50.
        r1.importo = Valuta::daDouble(85.5);
        r1.lotto = QStringLiteral("L01");
        r1.colli = 2;
        r1.pesoNetto = 1.5;
        r1.contropartita = QStringLiteral("0401");
        r1.provvigione = 3;
        EXPECT_TRUE(d->inserisciRiga(r1, -1, true));
        RigaDocumento r2 = riga(QStringLiteral("ART2"), 1, 30);
        r2.importo = Valuta::daIntero(30);
        EXPECT_TRUE(d->inserisciRiga(r2, -1, true));
        // Must come after both rows, since the test passes totali() on without computing it again.
        EXPECT_TRUE(d->calcolaTotali());
        return d;
    }
};

// What one family is expected to print. The type chooses the document and names the PDF, and the
// family chooses the vocabulary.
struct CasoFamiglia
{
    const char *tipo;
    FamigliaStampaParametrica famiglia;
    QMap<QString, QString> pagina1; // page fields and the first row
    QMap<QString, QString> pagina2; // closing fields (nothing of them on page 1)
    QStringList estranei;           // names of the other print: nothing printed for them
};

// Every name of the family on a layout of one body line a page: the first row on page 1 under
// the family's continuation text, the second row and the closing fields on page 2.
TEST_P(StampaParametricaDdtPreventivoTest, ValoriDiDdtEPreventivoLettiDalPdf)
{
    // Page and first-row values that the two prints share. They are kept constant and copied for
    // each family, so an addition for one cannot leak into the other.
    const QMap<QString, QString> comuni1{
        {"NumeroDocumento", "15"},
        {"DataDocumento", "10/03/2025"},
        {"RagioneSociale", "Ditta 000012"},
        {"RagioneSociale2", "Ufficio acquisti"},
        {"LocalitàCliente", "20100 - Milano(MI)"},
        {"DescrizioneDestinazione", "Idem"},
        {"Pagamento", "001 Rimessa diretta"},
        {"NumeroPagina", "1"},
        {"CodiceArticolo", "ART1"},
        {"Quantità", "2,000"},
        {"Colli", "2"},
        {"PesoNettoRiga", "3,000"},
        {"PrezzoUnitario", "50,00"},
        {"PrezzoNettoScontiRiga", "42,75"},
        {"ScontiArticolo", "10+5"},
        {"Importo", "85,50"},
        {"Lotto", "L01"},
        {"Descrizione1e2", "Articolo ART1 Rosso"},
    };
    // Closing values shared by both. "TotaleColli" is the header's 3, "TotaleColliCalcolato" the 2
    // of the only row that has packages.
    const QMap<QString, QString> comuni2{
        {"NoteAggiuntive", "Consegna al piano"},
        {"TotaleQuantità", "3,000"},
        {"ScontiCliPag", "10+5+2"},
        {"Porto", "1 Franco"},
        {"TotaleColli", "3,000"},
        {"TotaleColliCalcolato", "2,000"},
        {"CodiceVettore", "000034"},
        {"RagVettore", "Ditta 000034"},
        {"LocVettore", "40100 Bologna BO"},
        {"AlboVettore", "BO/123"},
        {"OraRifVettore", "08.30"},
        {"DataRifVettore", "11/03/2025"},
    };
    auto ddt1 = comuni1, ddt2 = comuni2, prev1 = comuni1, prev2 = comuni2;
    // On the DDT the reason and means of transport belong to the page fields, while the quote has
    // the same two names among its closing fields.
    ddt1.insert({{"CausaleTrasporto", "01 Vendita"},
                 {"DesCausaleTrasporto", "Vendita"},
                 {"DesMezzo", "Camion"},
                 {"CodicePagamento", "001"},
                 {"Contropartita", "0401"},
                 {"PercProvvigioni", "3"},
                 {"TestoSegue", "Segue --->"}});
    ddt2.insert({{"Mezzo", "Consegna o inizio trasporto a mezzo Vettore"}});
    // The quote's own names. The delivery date is not set in completo(), and 1 July 2025 falls in
    // week 27 of that year. The continuation text has a shorter arrow than the DDT's.
    prev1.insert({{"TipoDocumento", "Offerta"},
                  {"NumeroDDT", "4/B"},
                  {"DataDDT", "08/03/2025"},
                  {"OFFOggetto", "Scaffali"},
                  {"OFFAttenzione", "Sig. Bianchi"},
                  {"OFFConsegna", "Entro marzo"},
                  {"OFFNoteApertura", "Come da accordi"},
                  {"OFFNoteChiusura", "Cordiali saluti"},
                  // 50 less 10 and 5 %, then the customer's 10 and 5 % and the payment's 2 %.
                  {"PrezzoNettoSconti", "35,82"},
                  // 85.50 less the customer's and the payment's discounts.
                  {"ImportoRigoNettoSconti", "71,64"},
                  {"DataEvasione", "01/07/2025"},
                  {"SettimanaEvasione", "27/2025"},
                  {"TestoSegue", "Segue ->"}});
    // VAT fields are expected of the quote alone; on the DDT "CIva1" is one of the names that must
    // stay blank.
    prev2.insert({{"DesCausaleTrasporto", "Vendita"}, {"DesMezzo", "Camion"}, {"CIva1", "022"}, {"PercIva1", "22"}});
    const QList<CasoFamiglia> casi{
        {"DDT",
         FamigliaStampaParametrica::Ddt,
         ddt1,
         ddt2,
         {QStringLiteral("TipoDocumento"),
          QStringLiteral("NumeroDDT"),
          QStringLiteral("OFFOggetto"),
          QStringLiteral("PrezzoNettoSconti"),
          QStringLiteral("CIva1")}},
        {"PREVENTIVO",
         FamigliaStampaParametrica::Preventivo,
         prev1,
         prev2,
         {QStringLiteral("CausaleTrasporto"),
          QStringLiteral("Mezzo"),
          QStringLiteral("Contropartita"),
          QStringLiteral("PercProvvigioni")}},
    };
    for (const CasoFamiglia &c : casi) {
        SCOPED_TRACE(c.tipo);
        // The layouts of the previous family are removed first, so that layoutCon() can store its
        // own for the next set of names.
        esegui(QStringLiteral("DELETE FROM \"Stampe parametriche elenco\""));
        esegui(QStringLiteral("DELETE FROM \"Stampe parametriche campi\""));
        esegui(QStringLiteral("DELETE FROM \"Stampe parametriche grafica\""));
        auto d = completo(QString::fromLatin1(c.tipo));
        const CampiStampaParametrica campi(db, c.famiglia, d->documento(), d->totali(), QString());
        QStringList nomi = NomiCampiStampaParametrica(c.famiglia);
        // Left out because its value runs over several lines, which cannot be read back as one
        // value beside its name.
        nomi.removeAll(QStringLiteral("RagioneSocialeIndirizzoCliFor"));
        // The foreign names are added to the layout on purpose: a blank then comes from the print
        // having no value for them.
        nomi += c.estranei;
        const QString pdf = cartella() + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(c.tipo));
        QMap<QString, QString> pagina1, pagina2;
        for (const QString &nome : layoutCon(nomi)) {
            // Two rows at one body line a page make two pages. Each print overwrites the file, so
            // both pages are read before the next layout.
            ASSERT_EQ(stampa(campi, nome, pdf), 2) << nome.toStdString();
            pagina1.insert(letti(pdf, 1));
            pagina2.insert(letti(pdf, 2));
        }
        for (auto it = c.pagina1.cbegin(); it != c.pagina1.cend(); ++it) {
            // Tells a name that is missing from the page apart from one that printed nothing,
            // before the values are compared.
            ASSERT_TRUE(pagina1.contains(it.key())) << it.key().toStdString();
            EXPECT_EQ(pagina1.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        }
        for (auto it = c.pagina2.cbegin(); it != c.pagina2.cend(); ++it) {
            EXPECT_EQ(pagina2.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
            // The closing part belongs to the last page only, so the same names must be blank
            // where the document continues.
            EXPECT_EQ(pagina1.value(it.key()).toStdString(), "") << it.key().toStdString();
        }
        for (const QString &n : c.estranei) {
            EXPECT_EQ(pagina1.value(n).toStdString(), "") << n.toStdString();
            EXPECT_EQ(pagina2.value(n).toStdString(), "") << n.toStdString();
        }
        // The second row and the page number on page 2; no continuation text there.
        EXPECT_EQ(pagina2.value("CodiceArticolo"), QStringLiteral("ART2"));
        EXPECT_EQ(pagina2.value("Importo"), QStringLiteral("30,00"));
        EXPECT_EQ(pagina2.value("NumeroPagina"), QStringLiteral("2"));
        // The continuation text announces a further page, and page 2 is the last.
        EXPECT_EQ(pagina2.value("TestoSegue"), QString());
    }
}

} // namespace

// Gives the TEST_P above the parameters to run with; without an instantiation its body would not
// be executed.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaParametricaDdtPreventivoTest);
