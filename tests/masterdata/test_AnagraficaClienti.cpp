/*
 * Runs the customer and supplier engine against a seeded database: code formatting, last and free
 * codes, duplicate VAT numbers and the checks on a record's required fields. The fixture supplies
 * the countries and payments that the records name, and builds records that pass; the cases change
 * them and compare the field returned and the message shown. Messages land in the scripted
 * `avvisi`, whose answer must be queued before the call that asks, and whose log is cleared
 * between cases.
 */
#include "masterdata/AnagraficaClienti.h"

#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace {

class MotoreClienti : public DbTest
{
protected:
    void SetUp() override
    {
        // The base may skip or fail, and either way control comes back here. Both states are
        // tested before seeding, so that nothing is written through a database that did not open.
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().IdPostazione = QStringLiteral("POSTAZIONE1");
        // The company currency. DomandeDiCorrezione types this same "01" into a customer to raise
        // the currency question.
        Sessione::corrente().azienda.CodiceValutaEuro = QStringLiteral("01");
        // Area 0 marks Italy and 1 the two foreign countries. San Marino is filed as "RSM" but has
        // the ISO code "SM", so the two columns differ and the cases must name it "RSM".
        for (const auto &[codice, iso, area] :
             {std::tuple{"IT", "IT", 0}, std::tuple{"FR", "FR", 1}, std::tuple{"RSM", "SM", 1}})
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Codice ISO\", "
                                                 "\"Area Nazione\") VALUES (?, ?, ?)"),
                                  {QString::fromLatin1(codice), QString::fromLatin1(iso), area}));
        // One payment for each outcome of the bank checks: "001" asks nothing, "002" asks for the
        // customer's bank and "003" ends on the company's bank.
        for (const auto &[codice, tipo] : {std::pair{"001", "RD"}, std::pair{"002", "RB"}, std::pair{"003", "BO"}})
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Tipo Pagamento\") "
                                                 "VALUES (?, ?)"),
                                  {QString::fromLatin1(codice), QString::fromLatin1(tipo)}));
    }

    // The table name goes in with arg() because an SQL placeholder can stand only for a value.
    // Both tables take the same column names, so a supplier's code also sits in "Codice Cliente".
    void inserisci(const QString &tabella, const QString &codice, const QString &partitaIva = {})
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"%1\" (\"Codice Cliente\", \"Ragione Sociale\", "
                                             "\"Partita Iva\") VALUES (?, ?, ?)")
                                  .arg(tabella),
                              {codice, QStringLiteral("Ditta ") + codice, partitaIva}));
    }

    // Switches the checks on by writing the setting to the database; a test must call it before
    // verificaObbligatori, and one that does not call it runs with them off.
    void controlliFE() { ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Parametri: controlli fe clienti"), "1")); }

    // A customer that passes every check with the e-invoice checks on.
    static AnagraficaClienti::Dati italiano()
    {
        AnagraficaClienti::Dati d;
        d.codice = QStringLiteral("000001");
        d.ragioneSociale = QStringLiteral("Rossi S.r.l.");
        d.nazione = QStringLiteral("IT");
        // The last digit is the check digit. The digits in odd places, 0 2 4 6 8, add up to 20;
        // those in even places, 1 3 5 7 9, doubled and less 9 when over 9, give 2 6 1 5 9, that is
        // 23. The total is 43, and 7 brings it to 50.
        d.partitaIva = QStringLiteral("01234567897");
        d.indirizzo = QStringLiteral("Via Roma 1");
        d.localita = QStringLiteral("Forlì");
        d.cap = QStringLiteral("47121");
        d.provincia = QStringLiteral("FC");
        // In the cases below type 2 goes with an SDI code of 7 characters, type 1 with one of 6
        // and type 3 with a PEC address, so this value and the next must change together.
        d.tipoSoggettoFE = 2;
        d.codiceSDI = QStringLiteral("ABC1234");
        d.pagamento = QStringLiteral("001");
        return d;
    }
    // Starts from the Italian record and replaces what a foreign one may not keep: the province is
    // emptied and the VAT number is a foreign one. The type and the SDI code are left to the
    // caller because they are what the cases vary.
    static AnagraficaClienti::Dati estero(const char *nazione, int tipo, const char *sdi)
    {
        AnagraficaClienti::Dati d = italiano();
        d.nazione = QString::fromLatin1(nazione);
        d.partitaIva = QStringLiteral("FR12345678901");
        d.cap = QStringLiteral("75001");
        d.provincia.clear();
        d.tipoSoggettoFE = tipo;
        d.codiceSDI = QString::fromLatin1(sdi);
        return d;
    }
};

TEST_P(MotoreClienti, CodiciEUltimoCodicePerTipo)
{
    // Blanks are trimmed and the digits padded to six, so "12" gives "000012". Zero, empty text
    // and text with a letter all give an empty string, which therefore means "no usable code".
    for (const auto &[testo, atteso] : {std::pair{"12", "000012"},
                                        std::pair{" 000123 ", "000123"},
                                        std::pair{"0", ""},
                                        std::pair{"000000", ""},
                                        std::pair{"", ""},
                                        std::pair{"1a", ""}})
        EXPECT_EQ(AnagraficaClienti::formattaCodice(QString::fromLatin1(testo)), QString::fromLatin1(atteso)) << testo;

    AnagraficaClienti clienti(db);
    // The kind "F" works on the supplier table; without it the engine works on the customer table.
    AnagraficaClienti fornitori(db, QStringLiteral("F"));
    // With no rows the last code reads "000000", not empty, so that one more gives "000001" as the
    // first free code.
    EXPECT_EQ(clienti.ultimoCodice(), QStringLiteral("000000"));
    EXPECT_EQ(clienti.primoCodiceLibero(), QStringLiteral("000001"));
    // The two customers straddle a change in the number of digits: 99 and 100 must still sort as
    // numbers. The supplier 000500 is higher than both and must not move the customers' last code.
    inserisci(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000099"));
    inserisci(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000100"));
    inserisci(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("000500"));
    EXPECT_EQ(clienti.ultimoCodice(), QStringLiteral("000100"));
    EXPECT_EQ(clienti.primoCodiceLibero(), QStringLiteral("000101"));
    EXPECT_EQ(fornitori.ultimoCodice(), QStringLiteral("000500"));

    // One engine switches table with the kind.
    clienti.impostaTipo(QStringLiteral("F"));
    EXPECT_EQ(clienti.tabella(), QStringLiteral("Anagrafica Fornitori"));
    EXPECT_TRUE(clienti.esiste(QStringLiteral("000500")));
    EXPECT_FALSE(clienti.esiste(QStringLiteral("000099")));
}

TEST_P(MotoreClienti, DoppioniCercatiSoloNellaPropriaTabella)
{
    // The number is stored among the suppliers only, so the same question must get No from one
    // engine and Yes from the other.
    inserisci(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("000001"), QStringLiteral("01234567897"));
    AnagraficaClienti clienti(db);
    AnagraficaClienti fornitori(db, QStringLiteral("F"));
    EXPECT_FALSE(clienti.esistePartitaIva(QStringLiteral("01234567897")));
    EXPECT_TRUE(fornitori.esistePartitaIva(QStringLiteral("01234567897")));
    // A missing VAT number must not count as a duplicate.
    EXPECT_FALSE(fornitori.esistePartitaIva(QString()));
}

TEST_P(MotoreClienti, ObbligatoriGenerali)
{
    using C = AnagraficaClienti::Campo;
    AnagraficaClienti clienti(db);
    // One row of the table: `cambia` spoils a fresh valid record, `campo` is the field the check
    // must name, and a null `messaggio` means that no message at all may appear.
    struct Caso
    {
        const char *nome;
        std::function<void(AnagraficaClienti::Dati &)> cambia;
        C campo;
        const char *messaggio;
    };
    const QList<Caso> casi = {
        {"codice", [](auto &d) { d.codice.clear(); }, C::Codice, "Il codice e' un campo obbligatorio."},
        {"ragione",
         [](auto &d) { d.ragioneSociale = QStringLiteral("  "); },
         C::RagioneSociale,
         "La ragione sociale e' un campo obbligatorio."},
        {"nazione", [](auto &d) { d.nazione.clear(); }, C::Nazione, "La nazione e' un campo obbligatorio."},
        {"pagamento",
         [](auto &d) { d.pagamento.clear(); },
         C::Pagamento,
         "Il codice pagamento e' un campo obbligatorio."},
        {"subagente",
         [](auto &d) {
             // Naming a sub-agent is what makes the bracket required. The bracket holds one blank,
             // not nothing, to show that blanks count as empty.
             d.subagente = QStringLiteral("000001");
             d.scaglioneSubagente = QStringLiteral(" ");
         },
         C::ScaglioneSubagente,
         "Lo scaglione del subagente è un campo obbligatorio."},
        // Without the e-invoice checks an address is not needed, nor a bank for "RB".
        {"senza controlli fe",
         [](auto &d) {
             d.indirizzo.clear();
             // Type 0 is refused once the e-invoice checks are on, as "tipo non definito" shows
             // further down; here it must pass.
             d.tipoSoggettoFE = 0;
             d.pagamento = QStringLiteral("002");
         },
         C::Nessuno,
         nullptr},
    };
    for (const Caso &c : casi) {
        // The log would otherwise keep the previous row's message, and the count of one below
        // would fail.
        avvisi.azzera();
        AnagraficaClienti::Dati d = italiano();
        c.cambia(d);
        EXPECT_EQ(clienti.verificaObbligatori(d, QStringLiteral("Anagrafica clienti")), c.campo) << c.nome;
        if (c.messaggio) {
            // An assertion that stops, because reading element 0 of an empty list would crash the
            // run.
            ASSERT_EQ(avvisi.voci.size(), 1) << c.nome;
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio)) << c.nome;
            EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica clienti"));
        } else {
            // On failure the messages are joined with a bar, so the output tells which unexpected
            // one came up.
            EXPECT_TRUE(avvisi.voci.isEmpty()) << c.nome << avvisi.testi().join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_P(MotoreClienti, ControlliFatturaElettronica)
{
    // Without the setting the rows below that expect an e-invoice message would get none.
    controlliFE();
    using C = AnagraficaClienti::Campo;
    AnagraficaClienti clienti(db);
    AnagraficaClienti fornitori(db, QStringLiteral("F"));
    struct Caso
    {
        const char *nome;
        AnagraficaClienti::Dati d;
        C campo;
        const char *messaggio;
    };
    // Takes the record by value, changes the copy and returns it, so that a row can spoil one
    // field of a valid record in place.
    auto con = [](AnagraficaClienti::Dati d, auto f) {
        f(d);
        return d;
    };
    // Lower case counts as upper case for the placeholder code: "xxxxxxx" is accepted for a French
    // customer and refused for an Italian one. San Marino is foreign but has its own rule: type 2
    // must carry "2R4GTO8", and type 3 passes with an empty code.
    const QList<Caso> casi = {
        {"italiano completo", italiano(), C::Nessuno, nullptr},
        {"francese tipo 2 minuscolo", estero("FR", 2, "xxxxxxx"), C::Nessuno, nullptr},
        {"francese tipo 1",
         estero("FR", 1, "XXXXXXX"),
         C::TipoSoggettoFE,
         "Per i soggetti stranieri tipo di soggetto deve essere indicato 'Soggetto con cod. SDI'"},
        {"francese codice sbagliato",
         estero("FR", 2, "ABC1234"),
         C::CodiceSDI,
         "Per i soggetti stranieri nel codice SDI deve essere indicato il valore 'XXXXXXX'"},
        {"sammarinese con PEC", estero("RSM", 3, ""), C::Nessuno, nullptr},
        {"sammarinese tipo 2", estero("RSM", 2, "2R4GTO8"), C::Nessuno, nullptr},
        {"sammarinese codice sbagliato",
         estero("RSM", 2, "XXXXXXX"),
         C::CodiceSDI,
         "Per i soggetti passivi d'imposta sammarinesi nel codice SDI deve essere indicato il valore '2R4GTO8'"},
        {"estero con provincia",
         con(estero("FR", 2, "XXXXXXX"), [](auto &d) { d.provincia = "PA"; }),
         C::Provincia,
         "Per i soggetti stranieri la provincia non deve essere compilata"},
        {"estero senza partita IVA",
         con(estero("FR", 2, "XXXXXXX"), [](auto &d) { d.partitaIva.clear(); }),
         C::PartitaIva,
         "Per i soggetti esteri occorre indicare la partita IVA"},
        {"privato con 6 caratteri",
         con(italiano(), [](auto &d) { d.codiceSDI = "ABC123"; }),
         C::CodiceSDI,
         "Il codice SDI per i soggetti privati deve essere di 7 caratteri di lunghezza"},
        {"ente con 7 caratteri",
         con(italiano(), [](auto &d) { d.tipoSoggettoFE = 1; }),
         C::CodiceSDI,
         "Il codice SDI per gli Enti Pubblici deve essere di 6 caratteri di lunghezza"},
        {"italiano XXXXXXX",
         con(italiano(), [](auto &d) { d.codiceSDI = "xxxxxxx"; }),
         C::CodiceSDI,
         "Per i soggetti italiani non si deve utilizzare il codice univoco 'XXXXXXX'"},
        {"PEC mancante",
         con(italiano(), [](auto &d) { d.tipoSoggettoFE = 3; }),
         C::PEC,
         "La PEC è un campo obbligatorio"},
        {"senza identificativi",
         con(italiano(), [](auto &d) { d.partitaIva.clear(); }),
         C::PartitaIva,
         "Indicare almeno un valore fra codice fiscale e partita IVA"},
        {"CAP corto",
         con(italiano(), [](auto &d) { d.cap = "4712"; }),
         C::Cap,
         "Il CAP deve essere lungo 5 caratteri (se necessario formattare con gli zeri a sinistra)"},
        {"provincia lunga",
         con(italiano(), [](auto &d) { d.provincia = "FOR"; }),
         C::Provincia,
         "La provincia deve avere una lunghezza di 2 caratteri"},
        {"tipo non definito",
         con(italiano(), [](auto &d) { d.tipoSoggettoFE = 0; }),
         C::TipoSoggettoFE,
         "Indicare la tipologia di soggetto per la fatturazione elettronica"},
    };
    for (const Caso &c : casi) {
        avvisi.azzera();
        EXPECT_EQ(clienti.verificaObbligatori(c.d, QStringLiteral("Anagrafica clienti")), c.campo) << c.nome;
        if (c.messaggio) {
            ASSERT_EQ(avvisi.voci.size(), 1) << c.nome;
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio)) << c.nome;
            // The e-invoice checks use their own title and not the one passed in, unlike the
            // general checks, which show the caller's.
            EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Verifica dati per fatture elettroniche")) << c.nome;
        } else {
            EXPECT_TRUE(avvisi.voci.isEmpty()) << c.nome << avvisi.testi().join(QLatin1Char('|')).toStdString();
        }
    }

    // Suppliers are never held to the e-invoice checks.
    avvisi.azzera();
    // The setting is still on and both the address and the SDI code are gone, so only the supplier
    // kind can explain the pass.
    AnagraficaClienti::Dati f = italiano();
    f.indirizzo.clear();
    f.codiceSDI.clear();
    EXPECT_EQ(fornitori.verificaObbligatori(f, QStringLiteral("Anagrafica Fornitori")), C::Nessuno);
}

TEST_P(MotoreClienti, DomandeDiCorrezione)
{
    controlliFE();
    using C = AnagraficaClienti::Campo;
    AnagraficaClienti clienti(db);
    const QString t = QStringLiteral("Anagrafica clienti");

    // Bank data for "RB": Yes corrects, No goes on.
    AnagraficaClienti::Dati d = italiano();
    // "002" is the "RB" payment, and the record from italiano() holds no bank data, which is what
    // raises the question.
    d.pagamento = QStringLiteral("002");
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(clienti.verificaObbligatori(d, t), C::Banca);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Con la modalità di pagamento indicata occorre compilare il codice banca e codice agenzia "
                             "completi di ABI e CAB.\rVuoi correggere ?"));
    avvisi.azzera();
    // Same record, other answer: the question does not block, and No lets the missing bank
    // through.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(clienti.verificaObbligatori(d, t), C::Nessuno);
    // With "BO" the same Yes leads to the company's bank field instead of the customer's.
    d.pagamento = QStringLiteral("003");
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(clienti.verificaObbligatori(d, t), C::BancaAzienda);

    // Wrong VAT number and an 11-character tax code read as a VAT number.
    struct Caso
    {
        const char *pi, *cf;
        C campo;
        const char *messaggio;
    };
    // "01234567890" fails because its check digit should be 7, and as a tax code of 11 characters
    // it fails by the same rule. The 16-character code is judged by its last letter: "X" is wrong
    // and "U" right for the same first fifteen.
    for (const Caso &c : {Caso{"01234567890", "", C::PartitaIva, "Partita IVA errata."},
                          Caso{"01234567897", "01234567890", C::CodiceFiscale, "Codice Fiscale/Partita IVA errato."},
                          Caso{"01234567897", "RSSMRA80A01H501X", C::CodiceFiscale, "Codice fiscale errato."},
                          Caso{"01234567897", "RSSMRA80A01H501U", C::Nessuno, nullptr}}) {
        AnagraficaClienti::Dati x = italiano();
        x.partitaIva = QString::fromLatin1(c.pi);
        x.codiceFiscale = QString::fromLatin1(c.cf);
        avvisi.azzera();
        // Yes is queued for the valid row too: a question asked there by mistake would return a
        // field instead of Nessuno.
        avvisi.rispondi(Avvisi::Risposta::Si);
        EXPECT_EQ(clienti.verificaObbligatori(x, t), c.campo) << c.cf;
        if (c.messaggio) {
            ASSERT_FALSE(avvisi.voci.isEmpty());
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio) + QStringLiteral("\rVuoi correggere ?"));
        }
    }

    // The company currency typed in: Yes keeps it.
    AnagraficaClienti::Dati v = italiano();
    // This is the company currency set in SetUp. The answers work the other way round from the
    // questions above: Yes goes on, No leads back to the field.
    v.valuta = QStringLiteral("01");
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(clienti.verificaObbligatori(v, t), C::Nessuno);
    EXPECT_EQ(avvisi.voci.size(), 1);
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(clienti.verificaObbligatori(v, t), C::Valuta);
}

// A TEST_P suite runs nothing until it is instantiated, so a new fixture of this kind needs its
// own line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(MotoreClienti);

} // namespace
