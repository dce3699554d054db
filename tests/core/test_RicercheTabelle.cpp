/*
 * Exercises the single-field lookups over the archive's reference tables and the quick writers
 * that update them, through the database-parameterised fixture instantiated at the bottom. The
 * reading tests first fill the tables through one shared helper, then compare what each lookup
 * gives for a present row, a Null field and a missing row. The writing tests go the other way:
 * they store through a writer and read back through the lookups or plain SQL, to show both what
 * changed and what was kept. Some results also depend on session fields, which a test sets before
 * the calls that use them.
 */
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScrittureRapide.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheTabelleTest = DbTest;

// Fills the reference tables for three of the tests below. Where a default matters, a complete row
// is paired with one whose field is Null, while codes such as 77 and 999 are left out on purpose
// as the missing-row case. The expected values are written out in the tests, so a change here has
// to be repeated there.
void tabelle(DatabaseAzienda &db)
{
    // List 01 is the tax-inclusive one. Its currency code 01 gets no row in Valute from this
    // helper, so the expected "01" has to come from the list row itself.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Listini"),
                  {{QStringLiteral("Numero Listino"), QStringLiteral("01")},
                   {QStringLiteral("Descrizione Listino"), QStringLiteral("Listino base")},
                   {QStringLiteral("Codice Valuta"), QStringLiteral("01")},
                   {QStringLiteral("Flag Prezzo Iva Inclusa"), 1}});
    // The zero flag gives the false answer for IsListinoIvaInclusa, against the 1 of list 01.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Listini"),
                  {{QStringLiteral("Numero Listino"), QStringLiteral("02")},
                   {QStringLiteral("Descrizione Listino"), QVariant()},
                   {QStringLiteral("Flag Prezzo Iva Inclusa"), 0}});
    // A fully filled currency. The writer test later overwrites its description, symbol and rate,
    // so the starting rate 1.0856 has to differ from the 1.09 written there.
    inserisciRiga(db,
                  QStringLiteral("Valute"),
                  {{QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                   {QStringLiteral("Descrizione valuta"), QStringLiteral("Dollaro USA")},
                   {QStringLiteral("Simbolo valuta"), QStringLiteral("$")},
                   {QStringLiteral("Numero decimali valuta"), 2},
                   {QStringLiteral("Cambio"), 1.0856}});
    // The row exists but its numbers are Null, which is not the same as a missing currency:
    // decimals read 0 here, while an absent code takes the company's setting. The rate reads 1.0
    // in both situations.
    inserisciRiga(db,
                  QStringLiteral("Valute"),
                  {{QStringLiteral("Codice Valuta"), QStringLiteral("09")},
                   {QStringLiteral("Numero decimali valuta"), QVariant()},
                   {QStringLiteral("Cambio"), QVariant()}});
    // GetDatiPagamento is checked field by field against this row, so every column it reports is
    // filled. Type RB must also survive the writer test, which changes only the description.
    inserisciRiga(db,
                  QStringLiteral("Pagamenti"),
                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("003")},
                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ric. bancaria 30/60 gg")},
                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                   {QStringLiteral("Numero Rate"), 2},
                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("FM")},
                   {QStringLiteral("Giorno Fisso"), 10},
                   {QStringLiteral("GF Da Fine Mese"), 1},
                   {QStringLiteral("Periodicità"), 30},
                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")},
                   {QStringLiteral("Flag maturazione provvigioni"), QStringLiteral("AU")}});
    // The Null instalment count must read as 1, not 0, and the MA flag gives the false case
    // against the AU of payment 003.
    inserisciRiga(db,
                  QStringLiteral("Pagamenti"),
                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("004")},
                   {QStringLiteral("Numero Rate"), QVariant()},
                   {QStringLiteral("Flag maturazione provvigioni"), QStringLiteral("MA")}});
    // The code fills six characters, and the lookup for "000001 " with a trailing space must find
    // nothing, since that key is not trimmed.
    inserisciRiga(db,
                  QStringLiteral("Depositi"),
                  {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                   {QStringLiteral("descrizione"), QStringLiteral("SEDE")},
                   {QStringLiteral("Località"), QStringLiteral("Carpi")},
                   {QStringLiteral("Cap"), QStringLiteral("41012")}});
    // Stored in capitals but looked up as "de" for the area, so that lookup has to disregard case
    // on both engines.
    inserisciRiga(db,
                  QStringLiteral("Nazioni"),
                  {{QStringLiteral("Codice Nazione"), QStringLiteral("DE")},
                   {QStringLiteral("Descrizione Nazione"), QStringLiteral("Germania")},
                   {QStringLiteral("Codice ISO"), QStringLiteral("DE")},
                   {QStringLiteral("Area Nazione"), 1}});
    // Here a Null area must read as 0, to be told apart from the 1 stored for DE.
    inserisciRiga(db,
                  QStringLiteral("Nazioni"),
                  {{QStringLiteral("Codice Nazione"), QStringLiteral("XX")},
                   {QStringLiteral("Area Nazione"), QVariant()}});
    // Only language 1 is stored. Language 0 has no row, so the "Italiano" expected for it can only
    // come from the lookup's own default.
    inserisciRiga(db,
                  QStringLiteral("Lingue"),
                  {{QStringLiteral("Codice"), QStringLiteral("1")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Inglese")}});
    inserisciRiga(db,
                  QStringLiteral("Note aggiuntive"),
                  {{QStringLiteral("Codice"), QStringLiteral("GARANZIA")},
                   {QStringLiteral("Testo"), QStringLiteral("Garanzia di 24 mesi dall'acquisto.")}});
    inserisciRiga(db,
                  QStringLiteral("Linee prodotti"),
                  {{QStringLiteral("Codice linea"), QStringLiteral("PRO")},
                   {QStringLiteral("Descrizione linea"), QStringLiteral("Linea professionale")}});
    // The row that describes a whole group has a single space as subgroup, not an empty text or
    // Null. A lookup with an empty subgroup must end up on this row.
    inserisciRiga(db,
                  QStringLiteral("Gruppi Merceologici"),
                  {{QStringLiteral("Codice Gruppo"), QStringLiteral("FE")},
                   {QStringLiteral("Codice Sottogruppo"), QStringLiteral(" ")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Ferramenta")}});
    // Same group, real subgroup: a lookup that matched on the group code alone could return the
    // wrong one of the two descriptions.
    inserisciRiga(db,
                  QStringLiteral("Gruppi Merceologici"),
                  {{QStringLiteral("Codice Gruppo"), QStringLiteral("FE")},
                   {QStringLiteral("Codice Sottogruppo"), QStringLiteral("VIT")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Viteria")}});
}

// Reads one field per case. The keys are deliberately uneven, because the lookups do not treat
// spaces alike: " 01" is found by EsisteListino and "01 " by GetValutaListino, but " 01" gives an
// empty text from GetDescrizioneListino, as do padded payment and warehouse codes. Trimming in one
// more lookup would therefore break a case here.
TEST_P(RicercheTabelleTest, LettureDiUnCampo)
{
    tabelle(db);
    // Must be set before the cases run: currency 77 has no row and takes its decimals from this
    // field. Currency 09, whose row holds Null, still gives 0, so the two paths stay
    // distinguishable.
    Sessione::corrente().azienda.DecimaliImporti = 2;
    // Each case holds a label, a call and the expected value. The calls wrap their result in
    // QVariant so that texts, numbers and booleans fit in one table. The label tells which lookup
    // failed. Language "0" without a row gives "Italiano", while " 0" gives an empty text, because
    // the default applies to the exact code only.
    verificaCasi(
        db,
        {
            {"listino esiste", [](auto &d) { return QVariant(EsisteListino(d, QStringLiteral(" 01"))); }, true},
            {"listino descrizione, chiave non rifilata",
             [](auto &d) { return QVariant(GetDescrizioneListino(d, QStringLiteral(" 01"))); },
             QString()},
            {"listino descrizione",
             [](auto &d) { return QVariant(GetDescrizioneListino(d, QStringLiteral("01"))); },
             QStringLiteral("Listino base")},
            {"listino valuta",
             [](auto &d) { return QVariant(GetValutaListino(d, QStringLiteral("01 "))); },
             QStringLiteral("01")},
            {"listino valuta bis vuoto", [](auto &d) { return QVariant(GetValutaListinoBis(d, QString())); }, QString()},
            {"listino IVA inclusa", [](auto &d) { return QVariant(IsListinoIvaInclusa(d, QStringLiteral("01"))); }, true},
            {"listino IVA esclusa",
             [](auto &d) { return QVariant(IsListinoIvaInclusa(d, QStringLiteral("02"))); },
             false},
            {"valuta descrizione",
             [](auto &d) { return QVariant(GetDescrizioneValuta(d, QStringLiteral("02"))); },
             QStringLiteral("Dollaro USA")},
            {"valuta decimali", [](auto &d) { return QVariant(GetDecimaliValuta(d, QStringLiteral("02"))); }, 2},
            {"valuta decimali Null", [](auto &d) { return QVariant(GetDecimaliValuta(d, QStringLiteral("09"))); }, 0},
            {"valuta decimali assente: quelli dell'azienda",
             [](auto &d) { return QVariant(GetDecimaliValuta(d, QStringLiteral("77"))); },
             2},
            {"cambio", [](auto &d) { return QVariant(GetCambioValuta(d, QStringLiteral("02"))); }, 1.0856},
            {"cambio Null", [](auto &d) { return QVariant(GetCambioValuta(d, QStringLiteral("09"))); }, 1.0},
            {"cambio assente", [](auto &d) { return QVariant(GetCambioValuta(d, QStringLiteral("77"))); }, 1.0},
            {"pagamento tipo",
             [](auto &d) { return QVariant(GetTipoPagamento(d, QStringLiteral("003"))); },
             QStringLiteral("RB")},
            {"pagamento tipo non rifilato",
             [](auto &d) { return QVariant(GetTipoPagamento(d, QStringLiteral("003 "))); },
             QString()},
            {"rate", [](auto &d) { return QVariant(GetNumeroRatePagamento(d, QStringLiteral("003"))); }, 2},
            {"rate Null", [](auto &d) { return QVariant(GetNumeroRatePagamento(d, QStringLiteral("004"))); }, 1},
            {"rate assente", [](auto &d) { return QVariant(GetNumeroRatePagamento(d, QStringLiteral("999"))); }, 1},
            {"maturazione AU",
             [](auto &d) { return QVariant(IsMaturazioneProvvigioniAutomatica(d, QStringLiteral("003"))); },
             true},
            {"maturazione MA",
             [](auto &d) { return QVariant(IsMaturazioneProvvigioniAutomatica(d, QStringLiteral("004"))); },
             false},
            {"deposito",
             [](auto &d) { return QVariant(GetDescrizioneDeposito(d, QStringLiteral("000001"))); },
             QStringLiteral("SEDE")},
            {"deposito non rifilato",
             [](auto &d) { return QVariant(GetDescrizioneDeposito(d, QStringLiteral("000001 "))); },
             QString()},
            {"deposito località",
             [](auto &d) { return QVariant(GetLocalitaDeposito(d, QStringLiteral("000001"))); },
             QStringLiteral("Carpi")},
            {"nazione area", [](auto &d) { return QVariant(GetAreaNazione(d, QStringLiteral("de"))); }, 1},
            {"nazione area Null", [](auto &d) { return QVariant(GetAreaNazione(d, QStringLiteral("XX"))); }, 0},
            {"nazione descrizione",
             [](auto &d) { return QVariant(GetDescrizioneNazione(d, QStringLiteral("DE"))); },
             QStringLiteral("Germania")},
            {"lingua",
             [](auto &d) { return QVariant(GetDescrizioneLingua(d, QStringLiteral("1"))); },
             QStringLiteral("Inglese")},
            {"lingua 0 senza riga",
             [](auto &d) { return QVariant(GetDescrizioneLingua(d, QStringLiteral("0"))); },
             QStringLiteral("Italiano")},
            {"lingua ' 0' senza riga",
             [](auto &d) { return QVariant(GetDescrizioneLingua(d, QStringLiteral(" 0"))); },
             QString()},
            {"nota aggiuntiva",
             [](auto &d) { return QVariant(GetTestoNotaAggiuntiva(d, QStringLiteral("GARANZIA"))); },
             QStringLiteral("Garanzia di 24 mesi dall'acquisto.")},
            {"linea",
             [](auto &d) { return QVariant(GetDescrizioneLinea(d, QStringLiteral("PRO"))); },
             QStringLiteral("Linea professionale")},
            {"gruppo e sottogruppo",
             [](auto &d) {
                 // The subgroup is passed by non-const reference, since the lookup may rewrite it,
                 // so it needs a named variable and not a temporary.
                 QString s = QStringLiteral("VIT");
                 return QVariant(GetDescrizioneGruppoSottogruppo(d, QStringLiteral("FE"), s));
             },
             QStringLiteral("Viteria")},
        });
}

// Covers the two lookups that hand results back through a parameter: the subgroup, which is
// rewritten, and the payment structure, which is filled or reset.
TEST_P(RicercheTabelleTest, GruppoSenzaSottogruppoEDatiPagamento)
{
    tabelle(db);
    // Starts empty and must come back as one space, the key under which the group's own row is
    // stored. A caller that goes on to use the variable then holds the stored key.
    QString sotto;
    EXPECT_EQ(GetDescrizioneGruppoSottogruppo(db, QStringLiteral("FE"), sotto), QStringLiteral("Ferramenta"));
    EXPECT_EQ(sotto, QStringLiteral(" "));

    // The same structure is used for both calls below, so the second one starts from the values of
    // payment 003 and not from a fresh object.
    DatiPagamento p;
    EXPECT_TRUE(GetDatiPagamento(db, QStringLiteral("003"), p));
    EXPECT_EQ(p.descrizione, QStringLiteral("Ric. bancaria 30/60 gg"));
    EXPECT_EQ(p.tipo, QStringLiteral("RB"));
    EXPECT_EQ(p.numeroRate, 2);
    EXPECT_EQ(p.giorniInizioScadenza, 30);
    EXPECT_EQ(p.inizioScadenza, QStringLiteral("FM"));
    EXPECT_EQ(p.giornoFisso, 10);
    EXPECT_EQ(p.giornoFissoDaFineMese, 1);
    EXPECT_EQ(p.periodicita, 30);
    EXPECT_EQ(p.primaRata, QStringLiteral("NO"));
    // A missing payment returns false and must also clear what the previous call left behind.
    // Otherwise a caller that ignored the result would go on with the terms of payment 003.
    EXPECT_FALSE(GetDatiPagamento(db, QStringLiteral("999"), p));
    // Joining the four texts checks them at once: the result is empty only if each of them is.
    EXPECT_EQ(p.descrizione + p.tipo + p.inizioScadenza + p.primaRata, QString());
    // The instalment count resets to 1 and not to 0, the same default GetNumeroRatePagamento gives
    // for a missing code.
    EXPECT_EQ(p.numeroRate, 1);
    EXPECT_EQ(p.giorniInizioScadenza + p.giornoFisso + p.giornoFissoDaFineMese + p.periodicita, 0);
}

// Each writer is given texts with apostrophes, which would end an SQL literal early if they were
// pasted into the statement unescaped. The codes are chosen to reach both paths: 010, 05 and 07
// are new rows, 003 and 02 already exist and must keep the columns the writer does not set.
TEST_P(RicercheTabelleTest, ScrittoriRapidiConApostrofiInTransazione)
{
    // Set before the writers run, because ScriviValuta stores it in ClientName, which is read back
    // further down.
    Sessione::corrente().IdPostazione = QStringLiteral("CASSA1");
    tabelle(db);
    ASSERT_TRUE(ScriviPagamento(db, QStringLiteral("010"), QStringLiteral("Rimessa all'arrivo"), 77));
    EXPECT_EQ(GetDescrizionePagamento(db, QStringLiteral("010")), QStringLiteral("Rimessa all'arrivo"));
    // Payment 003 comes from the helper, so this call has to update a row where the one for 010
    // had to add it.
    ASSERT_TRUE(ScriviPagamento(db, QStringLiteral("003"), QStringLiteral("Ri.Ba. 30/60 d'uso"), 78));
    EXPECT_EQ(GetDescrizionePagamento(db, QStringLiteral("003")), QStringLiteral("Ri.Ba. 30/60 d'uso"));
    EXPECT_EQ(GetTipoPagamento(db, QStringLiteral("003")), QStringLiteral("RB")); // other fields kept

    ASSERT_TRUE(ScriviListino(db, QStringLiteral("05"), QStringLiteral("Listino d'autunno"), 1));
    EXPECT_EQ(GetDescrizioneListino(db, QStringLiteral("05")), QStringLiteral("Listino d'autunno"));

    // Fills two columns that ScriviValuta takes no argument for. If the writer replaced the whole
    // row instead of updating it, the flag and the date read back below would be lost.
    Query q(db);
    ASSERT_TRUE(q.esegui(
        QStringLiteral(
            "UPDATE \"Valute\" SET \"Flag valuta EMU\" = 1, \"Data cambio\" = ? WHERE \"Codice Valuta\" = '02'"),
        {QDateTime(QDate(2026, 11, 30), QTime(0, 0))}));
    // The last argument, 5, is the value expected in hWnd below.
    ASSERT_TRUE(
        ScriviValuta(db, QStringLiteral("02"), QStringLiteral("Dollaro statunitense"), QStringLiteral("US$"), 2, 1.09, 5));
    EXPECT_EQ(GetDescrizioneValuta(db, QStringLiteral("02")), QStringLiteral("Dollaro statunitense"));
    EXPECT_EQ(GetCambioValuta(db, QStringLiteral("02")), 1.09);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Flag valuta EMU\", \"Data cambio\", \"hWnd\", \"ClientName\" FROM "
                                        "\"Valute\" WHERE \"Codice Valuta\" = ?"),
                         {QStringLiteral("02")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("Flag valuta EMU")), 1);
    EXPECT_EQ(q.data(QStringLiteral("Data cambio")).date(), QDate(2026, 11, 30));
    EXPECT_EQ(q.intero(QStringLiteral("hWnd")), 5);
    EXPECT_EQ(q.testo(QStringLiteral("ClientName")), QStringLiteral("CASSA1"));
    // No currency 07 was seeded, so here the same writer must insert.
    ASSERT_TRUE(
        ScriviValuta(db, QStringLiteral("07"), QStringLiteral("Corona d'Islanda"), QStringLiteral("kr"), 0, 150.5, 5));
    EXPECT_TRUE(EsisteValuta(db, QStringLiteral("07")));
}

// Works on its own rows, without the shared helper. The first half overwrites an existing article
// from a structure, the second creates the special codes -M and -D from nothing.
TEST_P(RicercheTabelleTest, ScriviDatiArticoloECodiciSpeciali)
{
    // Tax codes are stored with three digits. The article below passes "10", which has to be
    // matched to the row "010".
    inserisciRiga(db,
                  QStringLiteral("Codici Iva"),
                  {{QStringLiteral("Codice IVA"), QStringLiteral("022")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 22%")},
                   {QStringLiteral("Aliquota"), 22}});
    inserisciRiga(db,
                  QStringLiteral("Codici Iva"),
                  {{QStringLiteral("Codice IVA"), QStringLiteral("010")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 10%")},
                   {QStringLiteral("Aliquota"), 10}});
    // The standard tax code is the one expected on article -M below, so it must be in place before
    // that article is created.
    inserisciRiga(db,
                  QStringLiteral("Tabella Azienda"),
                  {{QStringLiteral("Ragione Sociale"), QStringLiteral("Prova Srl")},
                   {QStringLiteral("Codice Iva Standard"), QStringLiteral("022")}});
    // The old row carries two probes: a product line, which the structure below does not set and
    // which must survive, and a purchase date, which must not.
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Articoli"),
                  {{QStringLiteral("Codice Articolo"), QStringLiteral("A1")},
                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Vecchia")},
                   {QStringLiteral("Codice linea"), QStringLiteral("PRO")},
                   {QStringLiteral("Data Ultimo Acquisto 1"), QDateTime(QDate(2025, 1, 2), QTime(0, 0))}});

    DatiArticoloRapido a;
    a.codice = QStringLiteral("A1");
    a.descrizione = QStringLiteral("Cacciavite a croce PH2 l'originale");
    a.unitaMisura = QStringLiteral("NR");
    a.codiceIva = QStringLiteral("10");
    a.suInventario = QStringLiteral("1");
    a.suSchedeArticoli = QStringLiteral("1");
    a.costoStandard = 1.5;
    // A text that cannot be read as a date must leave the column Null, not the earlier 2 January
    // 2025 and not an error: the write is still expected to succeed.
    a.dataUltimoAcquisto1 = QStringLiteral("non è una data");
    // The structure is changed by the call: its tax code goes in as "10" and comes out as "010".
    // The article row keeps "10", while the description and the rate copied onto it are those of
    // tax code 010.
    ASSERT_TRUE(ScriviDatiArticolo(db, a, 9));
    EXPECT_EQ(a.codiceIva, QStringLiteral("010"));
    EXPECT_EQ(GetDescrizioneArticolo(db, QStringLiteral("A1")), QStringLiteral("Cacciavite a croce PH2 l'originale"));
    EXPECT_EQ(GetCodiceLineaArticolo(db, QStringLiteral("A1")), QStringLiteral("PRO")); // not listed: kept
    EXPECT_EQ(GetCodiceIvaArticolo(db, QStringLiteral("A1")), QStringLiteral("10"));    // as passed
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione Iva\", \"Aliquota\", \"Data Ultimo Acquisto 1\" FROM "
                                        "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                         {QStringLiteral("A1")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione Iva")), QStringLiteral("IVA 10%"));
    EXPECT_EQ(q.numero(QStringLiteral("Aliquota")), 10.0);
    EXPECT_TRUE(q.nullo(QStringLiteral("Data Ultimo Acquisto 1")));
    // Closes the open result before the next calls write to the same table. The query object
    // itself is used again below.
    q.qt().finish();

    // The repeated call for -M must succeed without adding a second row, which the count below
    // confirms.
    ASSERT_TRUE(CreaArticoloSpecialeSeMancante(db, QStringLiteral("-M")));
    ASSERT_TRUE(CreaArticoloSpecialeSeMancante(db, QStringLiteral("-M")));
    ASSERT_TRUE(CreaArticoloSpecialeSeMancante(db, QStringLiteral("-D")));
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                         {QStringLiteral("-M")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 1);
    q.qt().finish();
    // The two special codes get different defaults: -M takes the company's tax code and counts in
    // the inventory, -D is a purely descriptive line with no tax code and stays out of it.
    EXPECT_EQ(GetDescrizioneArticolo(db, QStringLiteral("-M")), QStringLiteral("Articolo fuori magazzino"));
    EXPECT_EQ(GetCodiceIvaArticolo(db, QStringLiteral("-M")), QStringLiteral("022"));
    EXPECT_TRUE(IsArticoloSuInventario(db, QStringLiteral("-M")));
    EXPECT_EQ(GetDescrizioneArticolo(db, QStringLiteral("-D")), QStringLiteral("Rigo descrittivo"));
    EXPECT_EQ(GetCodiceIvaArticolo(db, QStringLiteral("-D")), QString());
    EXPECT_FALSE(IsArticoloSuInventario(db, QStringLiteral("-D")));
}

} // namespace

// Without this instantiation GoogleTest would have the TEST_P bodies but no engine to run them
// with.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheTabelleTest);
