/*
 * Checks the lookups on customers, suppliers, common contacts and agents, and the function that
 * writes an imported customer. The tests start from the rows inserted by anagrafiche, and the
 * expected values are tied to them. Single-field readers and duplicate checks run as lists of
 * cases through verificaCasi, while readers with several outputs are called directly, often
 * reusing the same variables to show that old values do not survive. A one-letter type selects the
 * table to search, and the functions differ in how they treat a letter they do not know. The write
 * test reads its result back both through the lookups and with plain SQL.
 */
#include "core/Sessione.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheCliFor.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheCliForTest = DbTest;

// Customer 000001 and supplier 000001 share their code on purpose: a lookup that picks the wrong
// table finds a row anyway, but with a different name. Both tables call the key column Codice
// Cliente. Code 000999 must stay unused, because the tests take it as the missing one, and a
// fourth customer would change the row count expected by the write test.
void anagrafiche(DatabaseAzienda &db)
{
    const QString c = QStringLiteral("Anagrafica Clienti"), f = QStringLiteral("Anagrafica Fornitori");
    // The fully filled customer. Some values are stored in a form the readers must convert: the
    // trailing space in Codice Univoco PA is to be trimmed, and the language, a floating-point
    // 2.0, has to come back as the text 2.
    inserisciRiga(db,
                  c,
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Bianchi Costruzioni Srl")},
                   {QStringLiteral("Ragione Sociale 2"), QStringLiteral("Edilizia civile")},
                   {QStringLiteral("Partita Iva"), QStringLiteral("02345670364")},
                   {QStringLiteral("Codice Fiscale"), QStringLiteral("02345670364")},
                   {QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                   {QStringLiteral("Numero Listino"), QStringLiteral("01")},
                   {QStringLiteral("E-mail"), QStringLiteral("amministrazione@bianchicostruzioni.it")},
                   {QStringLiteral("PEC"), QStringLiteral("bianchicostruzioni@pec.it")},
                   {QStringLiteral("Codice Univoco PA"), QStringLiteral("M5UXCR1 ")},
                   {QStringLiteral("IBAN"), QStringLiteral("IT60")},
                   {QStringLiteral("BBAN"), QStringLiteral("X0542811101000000123456")},
                   {QStringLiteral("Fido"), 15000.5},
                   {QStringLiteral("Sconto articolo %"), 5.5},
                   {QStringLiteral("IndModalitaCorrisp"), 0},
                   {QStringLiteral("IndTipoSoggettoFE"), 2},
                   {QStringLiteral("Fattura riepilogativa"), 1},
                   {QStringLiteral("Stampa prezzi in DDT"), 1},
                   {QStringLiteral("Gestione ultimi prezzi"), 1},
                   {QStringLiteral("Cod agente"), QStringLiteral("000003")},
                   {QStringLiteral("Codice Gruppo"), QStringLiteral("000002")},
                   {QStringLiteral("Libero1"), QStringLiteral("uno")},
                   {QStringLiteral("libero3"), QStringLiteral("tre")},
                   {QStringLiteral("Sesso"), QStringLiteral("M")},
                   {QStringLiteral("Persona Fisica"), 0},
                   {QStringLiteral("Lingua"), 2.0f}});
    // The customer with gaps: no VAT number, no IBAN, and Null for credit limit, correspondence
    // mode and sex. Each gap has an expected default in the tests. The row has a PEC address but
    // lists no ordinary e-mail, which the test on the sending address relies on.
    inserisciRiga(db,
                  c,
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000002")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Verdi Mario")},
                   {QStringLiteral("Partita Iva"), QStringLiteral("")},
                   {QStringLiteral("Codice Fiscale"), QStringLiteral("VRDMRA70A01H223K")},
                   {QStringLiteral("Fido"), QVariant()},
                   {QStringLiteral("IndModalitaCorrisp"), QVariant()},
                   {QStringLiteral("IBAN"), QString()},
                   {QStringLiteral("BBAN"), QStringLiteral("X0542811101000000999999")},
                   {QStringLiteral("PEC"), QStringLiteral("mario.verdi@pec.it")},
                   {QStringLiteral("Sesso"), QVariant()}});
    // The opposite gap in the bank details: IBAN present, BBAN Null. The correspondence mode is 3
    // while the PEC address is empty, so the sending address has nothing to return.
    inserisciRiga(db,
                  c,
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000003")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Comune di Soliera")},
                   {QStringLiteral("IndModalitaCorrisp"), 3},
                   {QStringLiteral("PEC"), QString()},
                   {QStringLiteral("IBAN"), QStringLiteral("IT60")},
                   {QStringLiteral("BBAN"), QVariant()}});
    // No e-mail, PEC or correspondence mode is listed for the supplier. The test on the sending
    // address uses it as the case without addresses.
    inserisciRiga(db,
                  f,
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Viterie Emiliane Spa")},
                   {QStringLiteral("Partita Iva"), QStringLiteral("01876540375")},
                   {QStringLiteral("Codice Nazione"), QStringLiteral("DE")},
                   {QStringLiteral("Telefono"), QStringLiteral("051 712233")},
                   {QStringLiteral("Fax"), QStringLiteral("051 712234")},
                   {QStringLiteral("NumeroIscrizioneAlbo"), QStringLiteral("BO/123/A")}});
    // Needed to turn the supplier's nation code into a description and an ISO code. There is no
    // row for IT, the nation of customer 000001.
    inserisciRiga(db,
                  QStringLiteral("Nazioni"),
                  {{QStringLiteral("Codice Nazione"), QStringLiteral("DE")},
                   {QStringLiteral("Descrizione Nazione"), QStringLiteral("Germania")},
                   {QStringLiteral("Codice ISO"), QStringLiteral("DE")}});
    // This VAT number and the agent's below appear in no other table, so the duplicate checks can
    // show that type A and type G each search their own.
    inserisciRiga(db,
                  QStringLiteral("Anagrafiche Comuni"),
                  {{QStringLiteral("Codice Anagrafico"), QStringLiteral("000010")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Studio Commercialista Neri")},
                   {QStringLiteral("Partita Iva"), QStringLiteral("03987650369")},
                   {QStringLiteral("Codice Fiscale"), QStringLiteral("NRELGU65B12F257X")},
                   {QStringLiteral("Telefono"), QStringLiteral("059 111222")}});
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Agenti"),
                  {{QStringLiteral("Codice Agente"), QStringLiteral("000003")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Giulia")},
                   {QStringLiteral("Partita Iva"), QStringLiteral("04123450366")},
                   {QStringLiteral("Codice Fiscale"), QStringLiteral("RSSGLI80C41F257Q")}});
}

// The argument order is not uniform. GetRagioneSocialeCliFor, GetFidoCliFor,
// GetModalitaCorrispCliFor and EsisteCliFor take the code first and then the type, while readers
// such as GetGruppoCliFor and GetLinguaCliFor take the type first. Both are strings, so the
// compiler does not notice a swap.
TEST_P(RicercheCliForTest, LettureDiUnCampo)
{
    anagrafiche(db);
    // The labels name the rule for the type. Under the permissive one an empty type or a lowercase
    // f reads customers; under the strict-empty one the same values give an empty text. The strict
    // one, which also reports an error, has a test of its own below. For the bank details, IBAN
    // and BBAN are joined by a space when both exist, and the one present is returned alone,
    // without a stray space, when the other is empty or Null.
    verificaCasi(
        db,
        {
            {"ragione sociale, codice con spazi",
             [](auto &d) {
                 // The spaces around the code are dropped before the search, so this finds 000001.
                 return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral(" 000001 "), QStringLiteral("C")));
             },
             QStringLiteral("Bianchi Costruzioni Srl")},
            {"fornitore",
             [](auto &d) { return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral("000001"), QStringLiteral("F"))); },
             QStringLiteral("Viterie Emiliane Spa")},
            {"tipo vuoto: cliente (permissiva)",
             [](auto &d) { return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral("000001"), QString())); },
             QStringLiteral("Bianchi Costruzioni Srl")},
            {"'f' minuscola: cliente (permissiva)",
             [](auto &d) { return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral("000001"), QStringLiteral("f"))); },
             QStringLiteral("Bianchi Costruzioni Srl")},
            {"tipo vuoto: niente (stretta-vuota)",
             [](auto &d) { return QVariant(GetRagioneSocialeCliForBis(d, QStringLiteral("000001"), QString())); },
             QString()},
            {"'f' minuscola: niente (stretta-vuota)",
             [](auto &d) { return QVariant(GetGruppoCliFor(d, QStringLiteral("f"), QStringLiteral("000001"))); },
             QString()},
            {"codice vuoto",
             [](auto &d) { return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral("  "), QStringLiteral("C"))); },
             QString()},
            {"assente",
             [](auto &d) { return QVariant(GetRagioneSocialeCliFor(d, QStringLiteral("000999"), QStringLiteral("C"))); },
             QString()},
            {"lingua come codice",
             [](auto &d) { return QVariant(GetLinguaCliFor(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             QStringLiteral("2")},
            {"lingua predefinita",
             [](auto &d) { return QVariant(GetLinguaCliFor(d, QStringLiteral("C"), QStringLiteral("000002"))); },
             QStringLiteral("0")},
            {"codice univoco rifilato",
             [](auto &d) { return QVariant(GetCodiceUnivocoPA(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             QStringLiteral("M5UXCR1")},
            {"nazione (stretta)",
             [](auto &d) { return QVariant(GetCodiceNazioneCliFor(d, QStringLiteral("F"), QStringLiteral("000001"))); },
             QStringLiteral("DE")},
            {"listino",
             [](auto &d) { return QVariant(GetListinoCliFor(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             QStringLiteral("01")},
            {"agente",
             [](auto &d) { return QVariant(GetAgenteCliFor(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             QStringLiteral("000003")},
            {"IBAN e BBAN",
             [](auto &d) { return QVariant(GetIBANBBANCliFor(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             QStringLiteral("IT60 X0542811101000000123456")},
            {"solo BBAN",
             [](auto &d) { return QVariant(GetIBANBBANCliFor(d, QStringLiteral("C"), QStringLiteral("000002"))); },
             QStringLiteral("X0542811101000000999999")},
            {"solo IBAN",
             [](auto &d) { return QVariant(GetIBANBBANCliFor(d, QStringLiteral("C"), QStringLiteral("000003"))); },
             QStringLiteral("IT60")},
            {"fido",
             [](auto &d) {
                 // The amount is compared as a Valuta built from text, not as a double. Valuta is
                 // not a built-in QVariant type, so both sides are wrapped with fromValue.
                 return QVariant::fromValue(GetFidoCliFor(d, QStringLiteral("000001"), QStringLiteral("C")));
             },
             QVariant::fromValue(Valuta::daTesto(QStringLiteral("15000.5")).value())},
            {"fido Null",
             [](auto &d) {
                 // Customer 000002 has a Null credit limit, which reads as a default-built Valuta.
                 return QVariant::fromValue(GetFidoCliFor(d, QStringLiteral("000002"), QStringLiteral("C")));
             },
             QVariant::fromValue(Valuta())},
            {"sconto articolo",
             [](auto &d) { return QVariant(GetScontoArticoloCliFor(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             5.5},
            {"modalità Null",
             [](auto &d) {
                 // Null in the mode column reads as 0, the value customer 000001 stores
                 // explicitly.
                 return QVariant(GetModalitaCorrispCliFor(d, QStringLiteral("000002"), QStringLiteral("C")));
             },
             0},
            {"tipo soggetto FE",
             [](auto &d) { return QVariant(GetTipoSoggettoFE(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             2},
            {"fattura riepilogativa",
             [](auto &d) {
                 // Returned as a number and compared with 1, while the two DDT and last-price
                 // readers below turn a stored 1 into true.
                 return QVariant(GetFatturaRiepilogativaCliFor(d, QStringLiteral("C"), QStringLiteral("000001")));
             },
             1},
            {"prezzi in DDT",
             [](auto &d) {
                 return QVariant(IsStampaPrezziInDDTCliFor(d, QStringLiteral("C"), QStringLiteral("000001")));
             },
             true},
            {"ultimi prezzi",
             [](auto &d) { return QVariant(IsGestioneUltimiPrezzi(d, QStringLiteral("C"), QStringLiteral("000001"))); },
             true},
            {"ultimi prezzi assente",
             [](auto &d) { return QVariant(IsGestioneUltimiPrezzi(d, QStringLiteral("C"), QStringLiteral("000999"))); },
             false},
            {"esiste",
             [](auto &d) { return QVariant(EsisteCliFor(d, QStringLiteral("000003 "), QStringLiteral("C"))); },
             true},
            {"esiste anagrafica comune",
             [](auto &d) { return QVariant(EsisteAnagraficaComune(d, QStringLiteral("000010"))); },
             true},
        });
}

// Under the strict rule a type outside the accepted letters still returns an empty or false
// result, the same as a missing row. The difference lies in the error left on db, so a caller that
// needs to tell the two apart has to look at ultimoErrore.
TEST_P(RicercheCliForTest, TipoFuoriContrattoNellaRegolaStretta)
{
    anagrafiche(db);
    EXPECT_EQ(GetAgenteCliFor(db, QStringLiteral("X"), QStringLiteral("000001")), QString());
    EXPECT_TRUE(db.ultimoErrore().presente());
    // Without this reset the error left by GetAgenteCliFor would satisfy the last check, even if
    // EsistePartitaIva reported nothing.
    db.azzeraErrore();
    // The VAT number belongs to customer 000001, so false comes from the unknown type Z and not
    // from a number that is absent.
    EXPECT_FALSE(EsistePartitaIva(db, QStringLiteral("Z"), QStringLiteral("02345670364")));
    EXPECT_TRUE(db.ultimoErrore().presente());
}

// The type decides which table is searched: C customers, F suppliers, A common contacts, G agents.
// A number found in one table does not count for another, so the customer's VAT number is false
// under F and under A.
TEST_P(RicercheCliForTest, PartiteIvaECodiciFiscaliDuplicati)
{
    anagrafiche(db);
    // The two VAT checks differ on an empty number. EsistePartitaIva answers false although
    // customer 000002 has none, whereas EsistePartitaIvaCliFor compares it like any other value
    // and finds that row. The number is not trimmed either: with one trailing space the customer's
    // own number is no longer found.
    verificaCasi(
        db,
        {
            {"P.IVA di un cliente",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("C"), QStringLiteral("02345670364"))); },
             true},
            {"P.IVA del cliente cercata tra i fornitori",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("F"), QStringLiteral("02345670364"))); },
             false},
            {"P.IVA del fornitore",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("F"), QStringLiteral("01876540375"))); },
             true},
            {"P.IVA con spazio non rifilata",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("C"), QStringLiteral("02345670364 "))); },
             false},
            {"P.IVA solo tra le anagrafiche comuni",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("A"), QStringLiteral("02345670364"))); },
             false},
            {"P.IVA di un'anagrafica comune",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("A"), QStringLiteral("03987650369"))); },
             true},
            {"P.IVA di un agente",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("G"), QStringLiteral("04123450366"))); },
             true},
            {"P.IVA vuota: falso anche se ci sono vuote",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("C"), QString())); },
             false},
            {"P.IVA vuota trovata dal controllo cli/for",
             [](auto &d) { return QVariant(EsistePartitaIvaCliFor(d, QStringLiteral("C"), QString())); },
             true},
            {"P.IVA cli/for, fornitore",
             [](auto &d) {
                 // The same supplier number is found by both functions, so they differ on the
                 // empty number and not on an ordinary one.
                 return QVariant(EsistePartitaIvaCliFor(d, QStringLiteral("F"), QStringLiteral("01876540375")));
             },
             true},
            {"P.IVA con apostrofo",
             [](auto &d) { return QVariant(EsistePartitaIva(d, QStringLiteral("C"), QStringLiteral("0234'5670364"))); },
             false},
            {"C.F. di persona, minuscolo",
             [](auto &d) {
                 // The stored tax code is in capitals, and the lowercase form must still match it.
                 return QVariant(EsisteCodiceFiscale(d, QStringLiteral("C"), QStringLiteral("vrdmra70a01h223k")));
             },
             true},
            {"C.F. dell'agente",
             [](auto &d) {
                 return QVariant(EsisteCodiceFiscale(d, QStringLiteral("G"), QStringLiteral("RSSGLI80C41F257Q")));
             },
             true},
            {"C.F. dell'agente tra i clienti",
             [](auto &d) {
                 // The code exists, but in the agents table; under type C the search stays among
                 // customers and gives false.
                 return QVariant(EsisteCodiceFiscale(d, QStringLiteral("C"), QStringLiteral("RSSGLI80C41F257Q")));
             },
             false},
            {"C.F. numerico di società",
             [](auto &d) {
                 // A company's tax code can be all digits. Here it equals the VAT number of the
                 // same row, and it has to be found like the alphanumeric ones.
                 return QVariant(EsisteCodiceFiscale(d, QStringLiteral("C"), QStringLiteral("02345670364")));
             },
             true},
            {"C.F. vuoto",
             [](auto &d) { return QVariant(EsisteCodiceFiscale(d, QStringLiteral("A"), QString())); },
             false},
        });
}

// Several calls reuse the variables filled by the one before. This is deliberate: a reader that
// left its outputs alone would be caught by the next check.
TEST_P(RicercheCliForTest, LettoriDiPiuCampi)
{
    anagrafiche(db);
    QString cod, des, iso;
    // The supplier row supplies the code DE; the description and the ISO code come from the
    // matching row of Nazioni.
    EXPECT_TRUE(GetNazioneCliFor(db, QStringLiteral("F"), QStringLiteral("000001"), cod, des, iso));
    EXPECT_EQ(QStringList({cod, des, iso}),
              QStringList({QStringLiteral("DE"), QStringLiteral("Germania"), QStringLiteral("DE")}));
    // The three variables still hold DE, Germania and DE from the call above. The call fails, and
    // the check that follows requires it to have emptied them.
    EXPECT_FALSE(GetNazioneCliFor(db, QStringLiteral("C"), QStringLiteral(""), cod, des, iso));
    EXPECT_EQ(cod + des + iso, QString());

    QString rs, rs2, cf, pi;
    EXPECT_TRUE(GetDatiFiscaliCliFor(db, QStringLiteral("000002"), QStringLiteral("C"), rs, rs2, cf, pi));
    EXPECT_EQ(cf, QStringLiteral("VRDMRA70A01H223K"));
    // A VAT number that is not there is no failure: the call returned true and this output is just
    // empty. In Qt a null QString compares equal to an empty one, so either form passes.
    EXPECT_EQ(pi, QString());

    DatiPersonaFisica pf;
    EXPECT_TRUE(GetDatiPersonaFisicaCliFor(db, QStringLiteral("000002"), QStringLiteral("C"), pf));
    // The sex of customer 000002 is Null and is read as F. The call below, on a row that stores M,
    // shows that F is a default and not a fixed answer.
    EXPECT_EQ(pf.sesso, QStringLiteral("F"));
    EXPECT_TRUE(GetDatiPersonaFisicaCliFor(db, QStringLiteral("000001"), QStringLiteral("C"), pf));
    EXPECT_EQ(pf.sesso, QStringLiteral("M"));
    EXPECT_EQ(pf.personaFisica, QStringLiteral("0"));

    QStringList liberi;
    EXPECT_TRUE(GetCampiLiberiCliFor(db, QStringLiteral("C"), QStringLiteral("000001"), liberi));
    // The list counts from 0 while the column names count from 1, so Libero1 is at position 0 and
    // libero3 at position 2.
    EXPECT_EQ(liberi.at(0), QStringLiteral("uno"));
    EXPECT_EQ(liberi.at(2), QStringLiteral("tre"));
    // Here the field is asked for by its column number: 3 means libero3, the value found at
    // position 2 of the list above.
    EXPECT_EQ(GetCampoLiberoDocumento(db, QStringLiteral("C"), QStringLiteral("000001"), QString(), 3),
              QStringLiteral("tre"));
    // 0 comes before the first field and 21 is beyond the accepted numbers; both give an empty
    // text.
    EXPECT_EQ(GetCampoLiberoDocumento(db, QStringLiteral("C"), QStringLiteral("000001"), QString(), 0), QString());
    EXPECT_EQ(GetCampoLiberoDocumento(db, QStringLiteral("C"), QStringLiteral("000001"), QString(), 21), QString());

    DatiVettore v;
    // The carrier is looked up among the suppliers. Customer 000001 has another name, so the check
    // on the name also proves which table was read. The nation description is again taken from
    // Nazioni.
    GetDatiVettore(db, QStringLiteral("000001"), v);
    EXPECT_EQ(v.ragioneSociale, QStringLiteral("Viterie Emiliane Spa"));
    EXPECT_EQ(v.descrizioneNazione, QStringLiteral("Germania"));
    EXPECT_EQ(v.numeroIscrizioneAlbo, QStringLiteral("BO/123/A"));
    EXPECT_EQ(v.fax, QStringLiteral("051 712234"));
    // v still holds the supplier's data. With a missing code the fields must come back empty, or a
    // document could show the previous carrier. The texts are joined so that one comparison covers
    // five fields.
    GetDatiVettore(db, QStringLiteral("000999"), v);
    EXPECT_EQ(v.ragioneSociale + v.telefono + v.fax + v.email + v.descrizioneNazione, QString());

    ContattiCliFor k;
    // Takes a code and no type, because the common contacts have a table of their own.
    GetContattiAnagraficaComune(db, QStringLiteral("000010"), k);
    EXPECT_EQ(k.telefono, QStringLiteral("059 111222"));
}

// The function returns the address and sets pec to say whether it is a certified one. The rows
// cover an ordinary e-mail, a PEC address used because no e-mail is listed, mode 3 with an empty
// PEC, and a supplier with no address.
TEST_P(RicercheCliForTest, IndirizzoDiInvioDeiDocumenti)
{
    anagrafiche(db);
    // Starts as true so that the false expected after the first call shows that the function wrote
    // it.
    bool pec = true;
    // This customer has both addresses and mode 0, so the ordinary e-mail wins over the PEC one.
    EXPECT_EQ(GetIndirizzoInvioDocumentiCliFor(db, QStringLiteral("C"), QStringLiteral("000001"), pec),
              QStringLiteral("amministrazione@bianchicostruzioni.it"));
    EXPECT_FALSE(pec);
    // The mode is Null and no ordinary e-mail is listed, so the PEC address is used and pec
    // becomes true.
    EXPECT_EQ(GetIndirizzoInvioDocumentiCliFor(db, QStringLiteral("C"), QStringLiteral("000002"), pec),
              QStringLiteral("mario.verdi@pec.it"));
    EXPECT_TRUE(pec);
    // An empty address can come with pec set to true: mode 3 is kept although the PEC address is
    // empty. A caller has to test the address itself and not rely on the flag.
    EXPECT_EQ(GetIndirizzoInvioDocumentiCliFor(db, QStringLiteral("C"), QStringLiteral("000003"), pec), QString());
    EXPECT_TRUE(pec);
    // No address again, but pec goes back to false, so the value left by the previous call is
    // overwritten.
    EXPECT_EQ(GetIndirizzoInvioDocumentiCliFor(db, QStringLiteral("F"), QStringLiteral("000001"), pec), QString());
    EXPECT_FALSE(pec);
}

// Writes twice with nearly the same data: first to the new code 000050, which must add a row, then
// to the existing 000001, which must change it in place.
TEST_P(RicercheCliForTest, ScriviCliForAggiungeOAggiorna)
{
    // The session is shared state, not part of db. It has to be set before the write, because
    // ScriviCliFor stores this workstation name in the ClientName column checked below.
    Sessione::corrente().IdPostazione = QStringLiteral("UFFICIO");
    anagrafiche(db);
    inserisciRiga(db,
                  QStringLiteral("Pagamenti"),
                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("003")},
                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30 gg")}});
    // A bank has one row for itself, with a single space as agency code, and further rows for its
    // agencies. The bank description has to come from this row, and the agency description from
    // the one with 66701.
    inserisciRiga(db,
                  QStringLiteral("Banche Clienti"),
                  {{QStringLiteral("Codice banca"), QStringLiteral("05387")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral(" ")},
                   {QStringLiteral("descrizione"), QStringLiteral("BPER Banca")}});
    inserisciRiga(db,
                  QStringLiteral("Banche Clienti"),
                  {{QStringLiteral("Codice banca"), QStringLiteral("05387")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral("66701")},
                   {QStringLiteral("descrizione"), QStringLiteral("Carpi sede")}});

    // Carries codes and no descriptions for payment, bank and agency, so the descriptions read
    // back below must have been looked up by ScriviCliFor. The apostrophes in the name must be
    // stored as they are.
    DatiCliForImportati d;
    d.ragioneSociale = QStringLiteral("L'Officina dell'Arte Snc");
    d.partitaIva = QStringLiteral("03456780368");
    d.codicePagamento = QStringLiteral("003");
    d.banca = QStringLiteral("05387");
    d.agenzia = QStringLiteral("66701");
    ASSERT_TRUE(ScriviCliFor(db, QStringLiteral("C"), QStringLiteral("000050"), d, 4));
    EXPECT_EQ(GetRagioneSocialeCliFor(db, QStringLiteral("000050"), QStringLiteral("C")),
              QStringLiteral("L'Officina dell'Arte Snc"));
    // Reads the columns directly, because this checks what was stored in the row and not what a
    // lookup makes of it.
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral(
                     "SELECT \"Descrizione Pagamento\", \"Descrizione Banca\", \"Descrizione Agenzia\", \"ClientName\" "
                     "FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                 {QStringLiteral("000050")}));
    // A query starts before its first row, so next() has to succeed before a column can be read.
    // ASSERT stops the test here if the customer was not added.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione Pagamento")), QStringLiteral("Ri.Ba. 30 gg"));
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione Banca")), QStringLiteral("BPER Banca"));
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione Agenzia")), QStringLiteral("Carpi sede"));
    EXPECT_EQ(q.testo(QStringLiteral("ClientName")), QStringLiteral("UFFICIO"));
    // Closes the open SELECT while q stays in scope. Otherwise it would still be active on the
    // customers table when ScriviCliFor writes there again. q can be run again afterwards.
    q.qt().finish();

    // An update keeps the fields it does not write.
    d.ragioneSociale = QStringLiteral("Bianchi Costruzioni S.r.l.");
    ASSERT_TRUE(ScriviCliFor(db, QStringLiteral("C"), QStringLiteral("000001"), d, 4));
    EXPECT_EQ(GetRagioneSocialeCliFor(db, QStringLiteral("000001"), QStringLiteral("C")),
              QStringLiteral("Bianchi Costruzioni S.r.l."));
    // The agent was set by anagrafiche and is not among the fields filled in d, so it has to
    // survive the update.
    EXPECT_EQ(GetAgenteCliFor(db, QStringLiteral("C"), QStringLiteral("000001")), QStringLiteral("000003"));
    // Three customers come from anagrafiche and one from the first write, which makes 4. A count
    // of 5 would mean that the second write added a row for 000001 instead of updating it.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Clienti\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 4);
}

} // namespace

// Names the fixture whose TEST_P bodies are to run; they need an instantiation to become real
// tests.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheCliForTest);
