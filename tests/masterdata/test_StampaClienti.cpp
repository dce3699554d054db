/*
 * Covers the printed lists of customers and suppliers, from the query to the finished PDF.
 * Database tests store parties with their zones, agents, payments and banks, run the statement
 * built from a selection and compare the rows as text joined by slashes. A test without a database
 * checks titles and layout names, and another prints a list and searches the text of the resulting
 * PDF. The last one makes sure the web password comes out empty for both kinds of party.
 */
#include "support/DbTest.h"
#include "support/Righe.h"

#include "masterdata/StampaClienti.h"
#include "printing/StampaArchivio.h"
#include "support/StampaPdfProva.h"

namespace {

class StampaClientiDb : public DbTest
{
protected:
    // Runs the statement with its bound values and returns one string per row, the requested
    // columns joined by "/" in the order given.
    QStringList righe(const IstruzioneReport &i, const QStringList &colonne)
    {
        return righeLette(db, i.sql, i.valori, colonne);
    }
};

// Parties with missing or unknown codes are listed with empty descriptions; every limit is a
// bound value, so a quote in a typed code is only text.
TEST_P(StampaClientiDb, SelezioneEDescrizioni)
{
    // The row with a blank subzone describes the zone itself. A party in NO with subzone A
    // therefore needs two lookups, giving "Nord" and "Nord A".
    ASSERT_TRUE(db.esegui(
        QStringLiteral("INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", \"Descrizione\") VALUES "
                       "('NO', ' ', 'Nord'), ('NO', 'A', 'Nord A')")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Ragione Sociale\") "
                                         "VALUES ('000001', 'Rossi'), ('000002', 'Bianchi')")));
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\") VALUES ('RB1', 'Ri.Ba. 30 gg')")));
    // Banks follow the same pattern: the row with a blank agency is the bank. The ABI code is
    // filled in on that row and the CAB code on the agency's, so a full line such as 01005/13200
    // draws on both.
    ASSERT_TRUE(db.esegui(
        QStringLiteral("INSERT INTO \"Banche Clienti\" (\"Codice banca\", \"Codice Agenzia\", \"descrizione\", "
                       "\"Codice ABI\", \"Codice CAB\") VALUES "
                       "('00001', ' ', 'Banca Uno', '01005', ''), ('00001', '00002', 'Forlì', '', '13200')")));
    // The first customer has codes that all resolve. The second has an unknown payment and bank,
    // and the third an unknown zone and NULL for the rest; both must still be listed.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", "
                                 "\"Codice Zona\", \"Codice Sottozona\", "
                                 "\"Cod agente\", \"Codice Pagamento\", \"Codice banca\", \"Codice Agenzia\") VALUES "
                                 "('000001', 'Zeta', 'NO', 'A', '000001', 'RB1', '00001', '00002'), "
                                 "('000002', 'Alfa', 'NO', ' ', '000002', 'XXX', '00009', '00001'), "
                                 "('000003', 'Media', 'SU', 'A', NULL, NULL, NULL, NULL)")));
    // The supplier has the same code as the first customer, so a query on the wrong table would
    // show up at once.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione "
                                         "Sociale\") VALUES ('000001', 'Fornitore')")));
    // An empty string leaves that limit out, so each case below sets just the fields it is about.
    const auto sel = [](const char *tipo,
                        const char *da,
                        const char *a,
                        const char *zona,
                        const char *sotto,
                        const char *daAg,
                        const char *aAg,
                        bool perCodice) {
        StampaClienti::Selezione s;
        s.tipo = QString::fromLatin1(tipo);
        s.daCodice = QString::fromLatin1(da);
        s.aCodice = QString::fromLatin1(a);
        s.zona = QString::fromLatin1(zona);
        s.sottozona = QString::fromLatin1(sotto);
        s.daAgente = QString::fromLatin1(daAg);
        s.aAgente = QString::fromLatin1(aAg);
        s.perCodice = perCodice;
        return s;
    };
    // Ten columns give nine slashes, and empty descriptions leave adjacent ones. For Alfa,
    // "Nord//Bianchi" is the missing subzone, and the five slashes at the end stand before the
    // empty payment, bank, agency, ABI and CAB.
    const QString zeta = QStringLiteral("000001/Zeta/Nord/Nord A/Rossi/Ri.Ba. 30 gg/Banca Uno/Forlì/01005/13200");
    const QString alfa = QStringLiteral("000002/Alfa/Nord//Bianchi/////");
    const QString media = QStringLiteral("000003/Media////////");
    struct Caso
    {
        const char *nome;
        StampaClienti::Selezione s;
        QStringList attese;
    };
    // The codes run Zeta, Alfa, Media and the names Alfa, Media, Zeta, so the first two cases tell
    // the two sort orders apart. Code limits are inclusive. The agent range 000002 to 000009 keeps
    // Alfa alone: Zeta's agent is below it and Media has none.
    const Caso casi[] = {
        {"tutti per codice", sel("C", "", "", "", "", "", "", true), {zeta, alfa, media}},
        {"tutti per nome", sel("C", "", "", "", "", "", "", false), {alfa, media, zeta}},
        {"da codice", sel("C", "000002", "", "", "", "", "", true), {alfa, media}},
        {"a codice", sel("C", "", "000002", "", "", "", "", true), {zeta, alfa}},
        {"zona", sel("C", "", "", "NO", "", "", "", true), {zeta, alfa}},
        {"zona e sottozona", sel("C", "", "", "NO", "A", "", "", true), {zeta}},
        {"agenti", sel("C", "", "", "", "", "000002", "000009", true), {alfa}},
        {"apice", sel("C", "", "", "NO' OR '1'='1", "", "", "", true), {}},
        {"fornitori", sel("F", "", "", "", "", "", "", true), {QStringLiteral("000001/Fornitore////////")}},
    };
    // The case name is added to the failure message, as all cases share this one assertion.
    for (const Caso &c : casi)
        EXPECT_EQ(righe(StampaClienti::istruzione(c.s),
                        {QStringLiteral("Codice Cliente"),
                         QStringLiteral("Ragione Sociale"),
                         QStringLiteral("DesZona"),
                         QStringLiteral("DesSottozona"),
                         QStringLiteral("RagAgente"),
                         QStringLiteral("DesPagamento"),
                         QStringLiteral("DesBanca"),
                         QStringLiteral("DesAgenzia"),
                         QStringLiteral("Codice ABI"),
                         QStringLiteral("Codice CAB")}),
                  c.attese)
            << c.nome;
}

// Titles depend on both the kind of list and the kind of party, while the layout file depends on
// the list alone and serves customers and suppliers alike.
TEST(StampaClienti, TitoliELayout)
{
    using E = StampaClienti::Elenco;
    struct Caso
    {
        E elenco;
        const char *clienti, *fornitori, *layout;
    };
    for (const Caso &c :
         {Caso{E::Sintetico, "ELENCO SINTETICO CLIENTI", "ELENCO SINTITICO FORNITORI", "Stampa clifor sintetica.xml"},
          Caso{E::Analitico, "ELENCO ANALITICO CLIENTI", "ELENCO ANALITICO FORNITORI", "Stampa clifor analitica.xml"},
          Caso{E::Rubrica, "RUBRICA CLIENTI", "RUBRICA FORNITORI", "Stampa rubrica clifor.xml"},
          Caso{E::DatiFatturazione,
               "STAMPA DATI FATTURAZIONE CLIENTI",
               "STAMPA DATI FATTURAZIONE FORNITORI",
               "Stampa clifor dati fatturazione.xml"}}) {
        EXPECT_EQ(StampaClienti::titolo(c.elenco, QStringLiteral("C")), QString::fromUtf8(c.clienti));
        EXPECT_EQ(StampaClienti::titolo(c.elenco, QStringLiteral("F")), QString::fromUtf8(c.fornitori));
        EXPECT_EQ(StampaClienti::layout(c.elenco), QString::fromUtf8(c.layout));
    }
}

// The short list shows a whole tax code and VAT number, however long the name and town beside.
TEST_P(StampaClientiDb, ElencoSinteticoConCodiceFiscaleIntero)
{
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", \"Indirizzo\", \"Cap\", "
        "\"Località\", \"Provincia\", \"Partita Iva\", \"Codice Fiscale\") VALUES ('000001', "
        "'Mario Rossi Impianti Elettrici e Termoidraulici', 'Via dei Mille 1234', '00100', 'San Giovanni in "
        "Persiceto', "
        "'BO', '01234567890', 'RSSMRA80A01H501U')")));
    // The output path must be set before printing, and the text can be read back only once the
    // print has succeeded.
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/clienti.pdf"));
    // The type is left at its default, which has to select customers for the party stored above to
    // appear.
    StampaClienti::Selezione s;
    ASSERT_TRUE(StampaArchivio::stampa(db,
                                       StampaClienti::titolo(StampaClienti::Elenco::Sintetico, s.tipo),
                                       StampaClienti::layout(StampaClienti::Elenco::Sintetico),
                                       StampaClienti::istruzione(s),
                                       {{QStringLiteral("@elaboratopresso"), QString()}},
                                       nullptr));
    // Searching for the complete codes catches a column too narrow for them, since a cut value
    // would no longer match.
    const QString testo = pdf.testo();
    EXPECT_TRUE(testo.contains(QStringLiteral("RSSMRA80A01H501U"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("01234567890"))) << testo.toStdString();
}

// A party's web password never reaches a list layout, of customers or suppliers.
TEST_P(StampaClientiDb, PasswordWebVuota)
{
    // Both tables get a real password, so an empty result can't come from missing data.
    for (const char *tabella : {"Anagrafica Clienti", "Anagrafica Fornitori"})
        ASSERT_TRUE(
            inserisciRiga(db,
                          QString::fromUtf8(tabella),
                          {{"Codice Cliente", "000001"}, {"Ragione Sociale", "Rossi"}, {"Password Web", "segreta"}}));
    for (const char *tipo : {"C", "F"}) {
        StampaClienti::Selezione s;
        s.tipo = QString::fromUtf8(tipo);
        // "Rossi/" means that the password column is still in the result but holds nothing, so a
        // layout naming that field finds it empty.
        EXPECT_EQ(righe(StampaClienti::istruzione(s),
                        {QStringLiteral("Ragione Sociale"), QStringLiteral("Password Web")}),
                  QStringList{"Rossi/"})
            << tipo;
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaClientiDb);

} // namespace
