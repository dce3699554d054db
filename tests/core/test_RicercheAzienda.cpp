/*
 * Checks the lookups that read the company's own data from Tabella Azienda and Tabella Azienda
 * Coge, and the schema alignment that puts dropped tables back. A lookup receives the fixture's
 * db, reads it at the moment of the call and hands its result back as a value or through reference
 * arguments. The tests on company data empty both tables first, so that rows already there cannot
 * decide the outcome. Missing rows and Null columns are checked as closely as filled ones.
 */
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheAziendaTest = DbTest;

// Leaves both tables without rows. An ASSERT that fails in a void helper returns from the helper
// and not from the test, so the caller would go on with the failure recorded.
void svuota(DatabaseAzienda &db)
{
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""), {}));
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda Coge\""), {}));
}

TEST_P(RicercheAziendaTest, TabellaVuotaDaIRisultatiMancanti)
{
    svuota(db);
    verificaCasi(db,
                 {
                     {"ragione sociale", [](auto &d) { return QVariant(GetRagioneSocialeAzienda(d)); }, QString()},
                     {"IVA standard", [](auto &d) { return GetCodiceIvaStandard(d); }, QString()},
                     {"bolli", [](auto &d) { return QVariant(IsAutorizzazioneBolli(d)); }, false},
                 });
    // The fields start from values that an empty table cannot give. The call returns false, yet 9
    // must become 0 and, below, "x" must become "1": a caller that ignores the result is left with
    // defaults, not with an earlier company's data.
    DatiAzienda a;
    a.capitaleSociale = 9;
    EXPECT_FALSE(GetDatiAzienda(db, a));
    EXPECT_EQ(a.capitaleSociale, 0.0);
    DatiPersonaFisica p;
    p.sesso = QStringLiteral("x");
    EXPECT_FALSE(GetDatiPersonaFisicaAzienda(db, p));
    EXPECT_EQ(p.personaFisica, QStringLiteral("0"));
    EXPECT_EQ(p.sesso, QStringLiteral("1"));
}

TEST_P(RicercheAziendaTest, PrimaRigaLettaOgniVolta)
{
    svuota(db);
    // Blanks surround some of the texts so that the checks can tell which lookups trim. The phone
    // shows both ways: GetTelefonoAzienda returns " 059 123456 " as stored, GetDatiAzienda gives
    // "059 123456".
    inserisciRiga(db,
                  QStringLiteral("Tabella Azienda"),
                  {{QStringLiteral("Ragione Sociale"), QStringLiteral("Di Marchi Forniture Srl   ")},
                   {QStringLiteral("Partita Iva"), QStringLiteral(" 01234560362 ")},
                   {QStringLiteral("Telefono"), QStringLiteral(" 059 123456 ")},
                   {QStringLiteral("Codice Iva Standard"), QStringLiteral("022")},
                   {QStringLiteral("Capitale Sociale"), 50000.0},
                   {QStringLiteral("IndTipoSoggettoFE"), -2},
                   {QStringLiteral("CodiceUnivocoFE"), QStringLiteral("0000000")},
                   {QStringLiteral("Autorizzazione bolli"), 1},
                   {QStringLiteral("E-mail"), QStringLiteral("info@dimarchi.it")}});
    inserisciRiga(db,
                  QStringLiteral("Tabella Azienda Coge"),
                  {{QStringLiteral("SocioUnico"), 1},
                   {QStringLiteral("ObbligoIscrizioneREA"), 1},
                   {QStringLiteral("ProvinciaREA"), QStringLiteral("MO")},
                   {QStringLiteral("Sesso"), QVariant()}});
    verificaCasi(db,
                 {
                     {"ragione sociale rifilata",
                      [](auto &d) { return QVariant(GetRagioneSocialeAzienda(d)); },
                      QStringLiteral("Di Marchi Forniture Srl")},
                     {"partita IVA rifilata",
                      [](auto &d) { return QVariant(GetPartitaIvaAzienda(d)); },
                      QStringLiteral("01234560362")},
                     {"telefono come salvato",
                      [](auto &d) { return QVariant(GetTelefonoAzienda(d)); },
                      QStringLiteral(" 059 123456 ")},
                     {"IVA standard", [](auto &d) { return GetCodiceIvaStandard(d); }, QStringLiteral("022")},
                     {"IVA art. 15 Null", [](auto &d) { return GetCodiceIvaArt15(d); }, QString()},
                     {"bolli", [](auto &d) { return QVariant(IsAutorizzazioneBolli(d)); }, true},
                     {"somma componenti", [](auto &d) { return QVariant(IsValorizzaSommaComponenti(d)); }, false},
                 });
    DatiAzienda a;
    EXPECT_TRUE(GetDatiAzienda(db, a));
    EXPECT_EQ(a.ragioneSociale, QStringLiteral("Di Marchi Forniture Srl"));
    EXPECT_EQ(a.telefono, QStringLiteral("059 123456"));
    EXPECT_EQ(a.capitaleSociale, 50000.0);
    EXPECT_EQ(a.email, QStringLiteral("info@dimarchi.it"));
    // The stored -2 must come back as 2, without its sign. The row sets no value for pec, so the
    // call has to overwrite the "x" with an empty text.
    int tipo = 9;
    QString codice, pec = QStringLiteral("x");
    EXPECT_TRUE(GetDatiFEAzienda(db, tipo, codice, pec));
    EXPECT_EQ(tipo, 2);
    EXPECT_EQ(codice, QStringLiteral("0000000"));
    EXPECT_EQ(pec, QString());
    DatiREA rea;
    EXPECT_TRUE(GetDatiREAAzienda(db, rea));
    EXPECT_TRUE(rea.socioUnico);
    EXPECT_TRUE(rea.obbligoIscrizione);
    EXPECT_EQ(rea.provincia, QStringLiteral("MO"));
    // Sesso is Null in this row and reads as "1", the same value that an empty table gives.
    DatiPersonaFisica p;
    EXPECT_TRUE(GetDatiPersonaFisicaAzienda(db, p));
    EXPECT_EQ(p.sesso, QStringLiteral("1"));

    // A change saved elsewhere is seen by the next call.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = ?"),
                         {QStringLiteral("Di Marchi & C. Srl")}));
    EXPECT_EQ(GetRagioneSocialeAzienda(db), QStringLiteral("Di Marchi & C. Srl"));
}

TEST_P(RicercheAziendaTest, TabellaDiDocumentiDelChiamanteSoloSeDichiarata)
{
    // The text passed as table name closes a quoted identifier and carries a statement of its own.
    // The lookup must return an empty code, leave an error on the connection and run none of that
    // text, which the surviving Valute table shows.
    EXPECT_EQ(GetCodiceClienteDocumento(db,
                                        QStringLiteral("Fatture\"; DROP TABLE \"Valute"),
                                        QStringLiteral("1"),
                                        QString()),
              QString());
    EXPECT_TRUE(db.ultimoErrore().presente());
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Valute")));
}

// A company made by an earlier template gets the master tables at its next opening.
TEST_P(RicercheAziendaTest, AllineamentoAggiungeLeTabelleAnagrafiche)
{
    Query q(db);
    for (const auto &t :
         {QStringLiteral("Codici Aggiuntivi"), QStringLiteral("Banche Clienti"), QStringLiteral("Anagrafica Clienti")})
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlEliminaTabella(t))) << t.toStdString();
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Codici Aggiuntivi")));
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Anagrafica Clienti")));
    bool chiaveAggiuntivo = false;
    // Names are compared without regard to case, so the index is found however the engine reports
    // its letters.
    for (const auto &i : db.indici(QStringLiteral("Codici Aggiuntivi")))
        chiaveAggiuntivo = chiaveAggiuntivo
                           || i.nome.compare(QStringLiteral("Key Codice Aggiuntivo"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(chiaveAggiuntivo);
    inserisciRiga(db,
                  QStringLiteral("Banche Clienti"),
                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral(" ")},
                   {QStringLiteral("descrizione"), QStringLiteral("BPER")}});
    // The key is the pair of bank and agency, in that order, and an agency of one blank is a value
    // of the key, not an absent part.
    EXPECT_TRUE(
        RicercaChiave::esiste(db, QStringLiteral("Banche Clienti"), {QStringLiteral("00001"), QStringLiteral(" ")}));
}

} // namespace

// A TEST_P suite runs through an instantiation, so the name given here must stay equal to the
// alias used by the tests above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheAziendaTest);
