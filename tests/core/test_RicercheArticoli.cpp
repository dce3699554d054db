/*
 * Checks the article lookups against a seeded database: single-field reads, reads that fill
 * several output arguments, and the prepared statements kept behind them. articoli() inserts three
 * articles chosen for their gaps and one language row, and each test that reads articles calls it
 * first. When the row or the column is missing the reads give a fallback, which differs by
 * function. The last three tests cover statement reuse followed by a write, closing and reopening
 * the connection, and the error left by an unknown table.
 */
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheArticoliTest = DbTest;

void articoli(DatabaseAzienda &db)
{
    // Supplier 000007 sits in slots 3 and 4 with two different codes, so a lookup by supplier
    // shows which slot wins.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Articoli"),
                  {
                      {QStringLiteral("Codice Articolo"), QStringLiteral("VT0850")},
                      {QStringLiteral("Descrizione Articolo"), QStringLiteral("Vite TE 8x50")},
                      {QStringLiteral("Descrizione Articolo 2"), QStringLiteral("zincata")},
                      {QStringLiteral("Unità di Misura"), QStringLiteral("NR")},
                      {QStringLiteral("Unità di Misura 2"), QStringLiteral("CF")},
                      {QStringLiteral("moltiplicatore"), 0.01},
                      {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                      {QStringLiteral("Codice Gruppo"), QStringLiteral("A")},
                      {QStringLiteral("Codice Sottogruppo"), QStringLiteral("B")},
                      {QStringLiteral("Costo Standard"), 1.25},
                      {QStringLiteral("Ultimo Costo Acquisto"), 0.082},
                      {QStringLiteral("Ricarico Standard"), 45.5},
                      {QStringLiteral("Flag su inventario"), QStringLiteral("1")},
                      {QStringLiteral("Gestione lotti"), 1},
                      {QStringLiteral("Codice Fornitore 1"), QStringLiteral("000001")},
                      {QStringLiteral("Codice Fornitore 3"), QStringLiteral("000007")},
                      {QStringLiteral("Codice Fornitore 4"), QStringLiteral("000007")},
                      {QStringLiteral("Codice Articolo Fornitore 1"), QStringLiteral("TE850")},
                      {QStringLiteral("Codice Articolo Fornitore 3"), QStringLiteral("F3-850")},
                      {QStringLiteral("Codice Articolo Fornitore 4"), QStringLiteral("F4-850")},
                      {QStringLiteral("Libero2"), QStringLiteral("l'acciaio")},
                      {QStringLiteral("codiceTipo1"), QStringLiteral("EAN")},
                      {QStringLiteral("codiceValore1"), QStringLiteral("8001234567890")},
                  });
    // Null columns where the table allows them, a stored 0 multiplier, a group without subgroup.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Articoli"),
                  {
                      {QStringLiteral("Codice Articolo"), QStringLiteral("NUDO")},
                      {QStringLiteral("moltiplicatore"), QVariant()},
                      {QStringLiteral("Costo Standard"), QVariant()},
                      {QStringLiteral("Ricarico Standard"), QVariant()},
                      {QStringLiteral("Flag su inventario"), QStringLiteral("0")},
                      {QStringLiteral("Codice Gruppo"), QStringLiteral("G")},
                      {QStringLiteral("Codice Sottogruppo"), QString()},
                  });
    // The reverse of NUDO's grouping: a subgroup without a group. The flag S is neither 1 nor 0,
    // to show how any other text is read.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Articoli"),
                  {
                      {QStringLiteral("Codice Articolo"), QStringLiteral("ZERO")},
                      {QStringLiteral("moltiplicatore"), 0.0},
                      {QStringLiteral("Codice Gruppo"), QString()},
                      {QStringLiteral("Codice Sottogruppo"), QStringLiteral("X")},
                      {QStringLiteral("Flag su inventario"), QStringLiteral("S")},
                  });
    // Only language 1 exists and its second description is null, which covers both a null column
    // in a found row and, with language 2, a missing row.
    inserisciRiga(db,
                  QStringLiteral("Descrizioni Lingua Articoli"),
                  {
                      {QStringLiteral("Codice Articolo"), QStringLiteral("VT0850")},
                      {QStringLiteral("Progressivo"), 1},
                      {QStringLiteral("Descrizione1"), QStringLiteral("Hex screw 8x50")},
                      {QStringLiteral("Descrizione2"), QVariant()},
                  });
}

// The inventory flag reads true for the text 1 and false for both 0 and S.
// GetGruppoSottogruppoArticolo keeps the separator when only the group is set, giving "G / ", but
// returns the bare subgroup X when the group is empty.
TEST_P(RicercheArticoliTest, LettureDiUnCampo)
{
    articoli(db);
    // Each case is a name, a call and the expected value; QVariant lets texts, numbers and
    // booleans share one table. An article is found despite outer spaces in the code and, for the
    // description, in lower case. The multiplier comes back as text with a decimal comma, 0.01 as
    // 0,010, and falls back to 1 for an absent article, a null and a stored 0.
    // GetCostoStandardArticolo tells two gaps apart: 0 for a null, empty text for an absent
    // article. The group key pads each part to three characters, so A and B give "A  B  ".
    verificaCasi(
        db,
        {
            {"esiste, codice con spazi",
             [](auto &d) { return QVariant(EsisteArticolo(d, QStringLiteral("  VT0850 "))); },
             true},
            {"esiste, codice assente",
             [](auto &d) { return QVariant(EsisteArticolo(d, QStringLiteral("NESSUNO"))); },
             false},
            {"descrizione",
             [](auto &d) { return QVariant(GetDescrizioneArticolo(d, QStringLiteral("vt0850"))); },
             QStringLiteral("Vite TE 8x50")},
            {"descrizione, assente",
             [](auto &d) { return QVariant(GetDescrizioneArticolo(d, QStringLiteral("X"))); },
             QString()},
            {"descrizione Null",
             [](auto &d) { return QVariant(GetDescrizioneArticolo(d, QStringLiteral("NUDO"))); },
             QString()},
            {"unità 2",
             [](auto &d) { return QVariant(GetUnitaMisura2(d, QStringLiteral("VT0850"))); },
             QStringLiteral("CF")},
            {"moltiplicatore come testo del double",
             [](auto &d) { return QVariant(GetMoltiplicatore(d, QStringLiteral("VT0850"))); },
             QStringLiteral("0,010")},
            {"moltiplicatore assente",
             [](auto &d) { return QVariant(GetMoltiplicatore(d, QStringLiteral("X"))); },
             QStringLiteral("1")},
            {"moltiplicatore Null",
             [](auto &d) { return QVariant(GetMoltiplicatore(d, QStringLiteral("NUDO"))); },
             QStringLiteral("1")},
            {"moltiplicatore 0",
             [](auto &d) { return QVariant(GetMoltiplicatore(d, QStringLiteral("ZERO"))); },
             QStringLiteral("1")},
            {"costo standard", [](auto &d) { return GetCostoStandardArticolo(d, QStringLiteral("VT0850")); }, 1.25},
            {"costo standard Null", [](auto &d) { return GetCostoStandardArticolo(d, QStringLiteral("NUDO")); }, 0},
            {"costo standard assente: testo vuoto",
             [](auto &d) { return GetCostoStandardArticolo(d, QStringLiteral("X")); },
             QString()},
            {"ultimo costo",
             [](auto &d) { return QVariant(GetUltimoCostoAcquisto(d, QStringLiteral("VT0850"))); },
             0.082},
            {"ultimo costo assente",
             [](auto &d) { return QVariant(GetUltimoCostoAcquisto(d, QStringLiteral("X"))); },
             0.0},
            {"ricarico", [](auto &d) { return QVariant(GetRicaricoStandard(d, QStringLiteral("VT0850"))); }, 45.5f},
            {"ricarico Null", [](auto &d) { return QVariant(GetRicaricoStandard(d, QStringLiteral("NUDO"))); }, 0.0f},
            {"ricarico assente", [](auto &d) { return QVariant(GetRicaricoStandard(d, QStringLiteral("X"))); }, 0.0f},
            {"lotti", [](auto &d) { return QVariant(IsGestioneLotti(d, QStringLiteral("VT0850"))); }, true},
            {"lotti no", [](auto &d) { return QVariant(IsGestioneLotti(d, QStringLiteral("NUDO"))); }, false},
            {"inventario 1", [](auto &d) { return QVariant(IsArticoloSuInventario(d, QStringLiteral("VT0850"))); }, true},
            {"inventario 0", [](auto &d) { return QVariant(IsArticoloSuInventario(d, QStringLiteral("NUDO"))); }, false},
            {"inventario altro testo",
             [](auto &d) { return QVariant(IsArticoloSuInventario(d, QStringLiteral("ZERO"))); },
             false},
            {"chiave gruppo A/B",
             [](auto &d) { return QVariant(GetChiaveGruppoSottogruppoArticolo(d, QStringLiteral("VT0850"))); },
             QStringLiteral("A  B  ")},
            {"chiave gruppo assente",
             [](auto &d) { return QVariant(GetChiaveGruppoSottogruppoArticolo(d, QStringLiteral("X"))); },
             QString()},
            {"gruppo senza sottogruppo",
             [](auto &d) { return QVariant(GetGruppoSottogruppoArticolo(d, QStringLiteral("NUDO"))); },
             QStringLiteral("G / ")},
            {"sottogruppo senza gruppo",
             [](auto &d) { return QVariant(GetGruppoSottogruppoArticolo(d, QStringLiteral("ZERO"))); },
             QStringLiteral("X")},
            {"fornitore nello slot 3 e 4",
             [](auto &d) {
                 // Slots 3 and 4 both match; the lower slot wins, so the answer is F3-850 and not
                 // F4-850.
                 return QVariant(GetCodiceArticoloFornitore(d, QStringLiteral("VT0850"), QStringLiteral("000007")));
             },
             QStringLiteral("F3-850")},
            {"fornitore in nessuno slot",
             [](auto &d) {
                 return QVariant(GetCodiceArticoloFornitore(d, QStringLiteral("VT0850"), QStringLiteral("000002")));
             },
             QString()},
            {"fornitore confrontato senza trim",
             [](auto &d) {
                 // The supplier code is compared as given, unlike the article code: the leading
                 // space keeps it from matching 000001 in slot 1.
                 return QVariant(GetCodiceArticoloFornitore(d, QStringLiteral("VT0850"), QStringLiteral(" 000001")));
             },
             QString()},
            {"lingua 1",
             [](auto &d) {
                 return QVariant(GetDescrizione1LinguaArticolo(d, QStringLiteral(" VT0850"), QStringLiteral("1")));
             },
             QStringLiteral("Hex screw 8x50")},
            {"lingua 1 Null",
             [](auto &d) {
                 // The language row is found but Descrizione2 is null, which the caller sees as
                 // empty text.
                 return QVariant(GetDescrizione2LinguaArticolo(d, QStringLiteral("VT0850"), QStringLiteral("1")));
             },
             QString()},
            {"lingua con spazi non trovata",
             [](auto &d) {
                 // The language is not trimmed as the article code is two cases above: " 1" finds
                 // nothing.
                 return QVariant(GetDescrizione1LinguaArticolo(d, QStringLiteral("VT0850"), QStringLiteral(" 1")));
             },
             QString()},
            {"lingua assente",
             [](auto &d) {
                 return QVariant(GetDescrizione1LinguaArticolo(d, QStringLiteral("VT0850"), QStringLiteral("2")));
             },
             QString()},
        });
}

TEST_P(RicercheArticoliTest, LettureDiPiuCampi)
{
    articoli(db);
    // Both start with junk so that a function leaving its outputs untouched would be noticed.
    QString tipo = QStringLiteral("x"), valore = QStringLiteral("y");
    EXPECT_TRUE(GetCodiceTipoValoreArticolo(db, QStringLiteral("VT0850"), tipo, valore));
    EXPECT_EQ(tipo, QStringLiteral("EAN"));
    EXPECT_EQ(valore, QStringLiteral("8001234567890"));
    // A miss clears both outputs; EAN and its value from the call above must not survive.
    EXPECT_FALSE(GetCodiceTipoValoreArticolo(db, QStringLiteral("X"), tipo, valore));
    EXPECT_EQ(tipo, QString());
    EXPECT_EQ(valore, QString());

    // The old entry has to go: the function replaces the list, so the size is 10 and not 11.
    QStringList liberi{QStringLiteral("vecchio")};
    EXPECT_TRUE(GetCampiLiberiArticolo(db, QStringLiteral("VT0850"), liberi));
    ASSERT_EQ(liberi.size(), 10);
    EXPECT_EQ(liberi.at(1), QStringLiteral("l'acciaio"));
    EXPECT_EQ(liberi.at(0), QString());
    EXPECT_FALSE(GetCampiLiberiArticolo(db, QStringLiteral("X"), liberi));
    // Even on a miss the list holds ten empty texts, so indexes 0 to 9 stay valid for the caller.
    EXPECT_EQ(liberi, QStringList(10, QString()));
}

TEST_P(RicercheArticoliTest, UnaIstruzionePreparataPerCampoRiusataASessioneAperta)
{
    articoli(db);
    (void) GetDescrizioneArticolo(db, QStringLiteral("VT0850"));
    // The later count is compared with this one and not with a fixed number, so statements
    // prepared earlier do not matter.
    const int dopoLaPrima = RicercaChiave::istruzioniInCache(db);
    for (int i = 0; i < 5; ++i)
        (void) GetDescrizioneArticolo(db, QStringLiteral("NUDO"));
    // Five more reads with a different article code add nothing: one statement serves every code
    // in this test.
    EXPECT_EQ(RicercaChiave::istruzioniInCache(db), dopoLaPrima);
    // A write after the reads is not blocked by a statement left open.
    Query q(db);
    EXPECT_TRUE(
        q.esegui(QStringLiteral(
                     "UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = ? WHERE \"Codice Articolo\" = ?"),
                 {QStringLiteral("Nuova"), QStringLiteral("VT0850")}));
    // The repeated read sees the update: what is kept between calls is the statement, not its
    // result.
    EXPECT_EQ(GetDescrizioneArticolo(db, QStringLiteral("VT0850")), QStringLiteral("Nuova"));
}

TEST_P(RicercheArticoliTest, LeIstruzioniPreparateFinisconoConLaConnessione)
{
    articoli(db);
    EXPECT_EQ(GetUnitaMisura(db, QStringLiteral("VT0850")), QStringLiteral("NR"));
    // Makes sure there is something to drop; otherwise the 0 after closing would prove nothing.
    EXPECT_GT(RicercaChiave::istruzioniInCache(db), 0);
    db.chiudi();
    // Prepared statements belong to the connection that made them, so none may outlive chiudi()
    // and be picked up after a reopening.
    EXPECT_EQ(RicercaChiave::istruzioniInCache(db), 0);
    ASSERT_TRUE(db.apri(parametri()));
    // The same read works on the reopened connection, with the statement prepared again and the
    // rows still there without new seeding.
    EXPECT_EQ(GetUnitaMisura(db, QStringLiteral("VT0850")), QStringLiteral("NR"));
}

TEST_P(RicercheArticoliTest, TabellaNonDichiarataDaErroreAlChiamante)
{
    // false is also what a lookup gives for an absent row, so the caller has to read
    // ultimoErrore() to learn that the table does not exist.
    EXPECT_FALSE(RicercaChiave::esiste(db, QStringLiteral("Tabella Che Non Esiste"), {QStringLiteral("1")}));
    EXPECT_EQ(db.ultimoErrore().numero, int(ErroreDb::TabellaInesistente));
}

} // namespace

// TEST_P bodies run only through an instantiation, so the suite has to be named here for the tests
// above to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheArticoliTest);
