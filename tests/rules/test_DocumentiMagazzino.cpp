/*
 * Checks how warehouse documents are identified and read: the series, the kind of document, its
 * header and the movement rows behind it. A kind, given as a word or a letter, selects the header
 * table; number and series select the header, and its movement number links to the rows. The plain
 * tests cover pure text rules and need no database, while the others load headers and rows through
 * the fixture and then query them with the rules. Several tests change earlier data halfway, so
 * the order of their steps matters.
 */
#include "ProvaMagazzino.h"

#include "rules/NumerazioneMovimenti.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/SerieDocumenti.h"

namespace {

TEST(SerieDocumenti, NormalizzazioneEMaschere)
{
    // A missing or blank series becomes a single blank here, unlike ValoreSerie, which gives an
    // empty text.
    EXPECT_EQ(NormalizzaSerie(QString()), QStringLiteral(" "));
    EXPECT_EQ(NormalizzaSerie(QStringLiteral("   ")), QStringLiteral(" "));
    QString s = QStringLiteral("A ");
    // The caller's variable is trimmed as well as the result, which the next check relies on.
    EXPECT_EQ(NormalizzaSerie(s), QStringLiteral("A"));
    EXPECT_EQ(s, QStringLiteral("A"));
    // An empty series adds no slash, so a number without series stays "12" rather than "12/".
    EXPECT_EQ(FormattaSerieConBarra(QStringLiteral(" ")), QString());
    EXPECT_EQ(QStringLiteral("12") + FormattaSerieConBarra(QStringLiteral("B")), QStringLiteral("12/B"));
    // "%AAA" stands for the four-digit year and "%A" for the last two digits. The long mask has to
    // be recognised first: replacing "%A" first would turn "%AAA/" into "24AA/". Lower-case masks
    // are left as they are.
    EXPECT_EQ(EspandiMascheraNumero(QStringLiteral("%AAA/"), QStringLiteral("15/03/2024")), QStringLiteral("2024/"));
    EXPECT_EQ(EspandiMascheraNumero(QStringLiteral("V%A"), QStringLiteral("15/03/2024")), QStringLiteral("V24"));
    EXPECT_EQ(EspandiMascheraNumero(QStringLiteral("%aaa"), QStringLiteral("15/03/2024")), QStringLiteral("%aaa"));
    // An unreadable date falls back to today's year, so the expected value is computed instead of
    // written out.
    EXPECT_EQ(EspandiMascheraNumero(QStringLiteral("%AAA"), QStringLiteral("non data")),
              QString::number(QDate::currentDate().year()));
}

// Kinds and series have one home: every type word and row letter names its header table, and
// a series is trimmed, never Null, upper case where documents store it.
TEST(SerieDocumenti, TipiTabelleESerieInUnPosto)
{
    // Each entry pairs a type word with its row letter and the table both must lead to. The fourth
    // has a leading blank and lower case to show that neither matters. MOVIMENTO and M have no
    // header table and expect an empty name.
    const struct
    {
        const char *parola;
        const char *lettera;
        const char *tabella;
    } tipi[] = {{"FATTURA", "F", "Fatture"},
                {"NOTA CREDITO", "F", "Fatture"},
                {"FATTURA ACCOMPAGNATORIA", "F", "Fatture"},
                {" fattura differita", "f", "Fatture"},
                {"DDT", "D", "Documenti di trasporto"},
                {"ORDINE", "O", "Ordini a Fornitori"},
                {"IMPEGNO", "I", "Impegni da Clienti"},
                {"PREVENTIVO", "P", "Preventivi"},
                {"MOVIMENTO", "M", ""}};
    for (const auto &t : tipi) {
        EXPECT_EQ(TabellaTestateDaTipo(QString::fromLatin1(t.parola)), QString::fromLatin1(t.tabella)) << t.parola;
        EXPECT_EQ(TabellaTestateDaLettera(QString::fromLatin1(t.lettera)), QString::fromLatin1(t.tabella)) << t.lettera;
        // The table name is recognised in upper case too. The right side is true when the expected
        // name is not empty, so the empty name of MOVIMENTO must be rejected.
        EXPECT_EQ(IsTabellaTestateDocumenti(QString::fromLatin1(t.tabella).toUpper()), *t.tabella != 0) << t.tabella;
    }
    // Qt treats a null and an empty QString as equal, so isNull has to be checked apart. The
    // difference matters in SQL, where a null string is bound as NULL and an equality with NULL
    // matches no row.
    for (const QString &vuota : {QString(), QStringLiteral(""), QStringLiteral("   ")}) {
        EXPECT_FALSE(ValoreSerie(vuota).isNull());
        EXPECT_TRUE(ValoreSerie(vuota).isEmpty());
        EXPECT_FALSE(SerieDocumento(vuota).isNull());
    }
    // Both functions trim, but only SerieDocumento changes the case.
    EXPECT_EQ(ValoreSerie(QStringLiteral(" ab ")), QStringLiteral("ab"));
    EXPECT_EQ(SerieDocumento(QStringLiteral(" ab ")), QStringLiteral("AB"));
}

TEST(RigheDocumenti, StatiDelRigo)
{
    // Blank, empty and unknown letters all share index 1, the confirmed state. The first entry
    // spells out std::pair because the type of the whole list is deduced from it.
    for (const auto &[stato, indice] : {std::pair{"D", "0"}, {"S", "2"}, {"E", "3"}, {"", "1"}, {" ", "1"}, {"X", "1"}})
        EXPECT_EQ(GetIndiceStatoRigo(QString::fromLatin1(stato)), QString::fromLatin1(indice)) << stato;
    EXPECT_EQ(GetStatoRigoDaIndice(0), QStringLiteral("D"));
    // Index 1 comes back as a blank, so "X" does not survive a round trip. An index outside 0 to 3
    // gives an empty text.
    EXPECT_EQ(GetStatoRigoDaIndice(1), QStringLiteral(" "));
    EXPECT_EQ(GetStatoRigoDaIndice(2), QStringLiteral("S"));
    EXPECT_EQ(GetStatoRigoDaIndice(3), QStringLiteral("E"));
    EXPECT_EQ(GetStatoRigoDaIndice(4), QString());
}

// Adds a writer for headers and one for rows. They are independent, so a test must pass the same
// movement number, document number and series to both for header and rows to belong together.
class Documenti : public ProvaMagazzino
{
protected:
    // Fills any of the header tables, since they share these columns. The counterpart's document
    // is dated one day before the document and has the number ' 55 ' with blanks around it, so
    // lookups have to trim it.
    void testata(const QString &tabella,
                 double numero,
                 const QString &serie,
                 const QString &tipo,
                 const QDate &data,
                 qint32 movimento = 0)
    {
        // A table name cannot be bound as a parameter, so it goes into the text with arg. A null
        // series is replaced by an empty text to keep NULL out of the column.
        esegui(QStringLiteral(
                   "INSERT INTO \"%1\" (\"Tipo documento\", \"Numero\", \"Serie\", \"data\", \"Tipo cli/for\", "
                   "\"Codice Cliente\", \"Ragione Sociale\", \"Numero Movimento\", \"Data doc controp\", "
                   "\"Numero doc controp\", \"Causale Magazzino\") VALUES (?, ?, ?, ?, 'C', '000007', 'Rossi', ?, "
                   "?, ' 55 ', '004')")
                   .arg(tabella),
               {tipo, numero, serie.isNull() ? QString(QLatin1String("")) : serie, data, movimento, data.addDays(-1)});
    }
    // A null state, passed as a null QString or QVariant, reaches the row as a null QString, which
    // lets tests tell a missing state from a blank one. The ASSERT leaves only this helper, so
    // after a failed insert the calling test continues.
    void rigaDocumento(qint32 movimento,
                       int nRiga,
                       qint64 numero,
                       const QString &serie,
                       const QString &tipo,
                       double quantita,
                       double evasa,
                       const QVariant &stato)
    {
        RigaMagazzino r = riga(QStringLiteral("001"), QStringLiteral("ART"), quantita);
        r.numeroMovimento = movimento;
        r.numeroRiga = nRiga;
        r.numero = numero;
        r.serie = serie;
        r.tipoDocumento = tipo;
        r.quantitaEvasa = evasa;
        r.statoRigo = stato.isNull() ? QString() : stato.toString();
        ASSERT_TRUE(InserisciRigaMagazzino(db, r)) << db.ultimoErrore().descrizione.toStdString();
    }
};

TEST_P(Documenti, RicercheDelleTestate)
{
    // Runs before any header exists, so it covers the empty table.
    EXPECT_FALSE(EsisteFattura(db, QStringLiteral("1"), QString()));
    // Number 5 without series exists both as a credit note and as a DDT, on different dates, so a
    // lookup in the wrong table gives a visibly wrong date.
    testata(QStringLiteral("Fatture"), 5, QString(), QStringLiteral("NOTA CREDITO"), QDate(2024, 2, 3));
    testata(QStringLiteral("Fatture"), 9, QStringLiteral("A"), QStringLiteral("FATTURA"), QDate(2024, 2, 5));
    testata(QStringLiteral("Fatture"), 11, QStringLiteral("A"), QStringLiteral("FATTURA DIFFERITA"), QDate(2024, 2, 6));
    testata(QStringLiteral("Documenti di trasporto"), 5, QString(), QStringLiteral("DDT"), QDate(2024, 1, 9));
    testata(QStringLiteral("Impegni da Clienti"), 3, QStringLiteral("I"), QStringLiteral("IMPEGNO"), QDate(2024, 1, 4));

    // The empty series is found as empty text or as a single blank.
    EXPECT_TRUE(EsisteFattura(db, QStringLiteral("5"), QString()));
    EXPECT_TRUE(EsisteFattura(db, QStringLiteral("5"), QStringLiteral(" ")));
    EXPECT_FALSE(EsisteFattura(db, QStringLiteral("5"), QStringLiteral("A")));
    // Blanks around the number are ignored.
    EXPECT_TRUE(EsisteDocumento(db, QStringLiteral("D"), QStringLiteral(" 5 "), QString()));
    EXPECT_TRUE(EsisteImpegnoCliente(db, QStringLiteral("3"), QStringLiteral("I")));
    EXPECT_FALSE(EsisteOrdineFornitore(db, QStringLiteral("3"), QStringLiteral("I")));
    EXPECT_EQ(GetDataDocumento(db, QStringLiteral("5"), QString(), QStringLiteral("D")), QStringLiteral("09/01/2024"));
    EXPECT_EQ(GetDataDocumento(db, QStringLiteral("5"), QString(), QStringLiteral("F")), QStringLiteral("03/02/2024"));
    // No quotation was loaded, so the date comes back empty.
    EXPECT_EQ(GetDataDocumento(db, QStringLiteral("5"), QString(), QStringLiteral("P")), QString());
    // The commitment is dated 4 January and the helper puts the counterpart's document one day
    // earlier, hence the 3rd.
    EXPECT_EQ(GetDataDocControparte(db, QStringLiteral("IMPEGNO"), QStringLiteral("3"), QStringLiteral("I")),
              QStringLiteral("03/01/2024"));
    EXPECT_EQ(GetNumeroDocControparteConPreventivi(db, QStringLiteral("3"), QStringLiteral("I"), QStringLiteral("I")),
              QStringLiteral("55"));
    EXPECT_EQ(GetCausaleDocumentoOrdine(db, QStringLiteral("IMPEGNO"), QStringLiteral("3"), QStringLiteral("I")),
              QStringLiteral("004"));
    // Kind, code and name of the counterpart come back in one text divided by bars. A document
    // that does not exist gives an empty text, without bars.
    EXPECT_EQ(GetCliForDocumento(db, QStringLiteral("FATTURA"), QStringLiteral("9"), QStringLiteral("A")),
              QStringLiteral("C|000007|Rossi"));
    EXPECT_EQ(GetCliForDocumento(db, QStringLiteral("FATTURA"), QStringLiteral("10"), QStringLiteral("A")), QString());
    DatiTestataDocumento dati;
    EXPECT_TRUE(GetDatiTestataDocumento(db, QStringLiteral("DDT"), QStringLiteral("5"), QString(), dati));
    EXPECT_EQ(dati.controparte, QStringLiteral("000007"));

    // Invoices and credit notes share the numbers of a series.
    QString serie = QStringLiteral(" A ");
    // Series A holds only invoices 9 and 11, yet asking for a credit note still gives 11. The
    // series is passed by reference and comes back trimmed.
    EXPECT_EQ(GetUltimoNumeroDocumento(db, QStringLiteral("NOTA CREDITO"), serie), 11);
    EXPECT_EQ(serie, QStringLiteral("A"));
    serie.clear();
    // The cleared series is the empty one, whose only number, 5, belongs to a credit note.
    EXPECT_EQ(GetUltimoNumeroDocumento(db, QStringLiteral("FATTURA"), serie), 5);
    EXPECT_EQ(GetDataDocumentoDaTipoDocumento(db, QStringLiteral("FATTURA"), QStringLiteral("A"), 9),
              QStringLiteral("05/02/2024"));

    // There is no invoice 6, so the call reports failure and the count confirms that no other
    // header was marked.
    EXPECT_FALSE(MarcaDocumentoElaborato(db, QStringLiteral("Fatture"), QStringLiteral("6"), QString()));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\" WHERE \"Elaborata\" <> 0")), 0);
    EXPECT_TRUE(MarcaDocumentoElaborato(db, QStringLiteral("Fatture"), QStringLiteral("5"), QString()));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\" WHERE \"Elaborata\" <> 0")), 1);
    // Only the five header tables are accepted as table names.
    EXPECT_FALSE(
        MarcaDocumentoElaborato(db, QStringLiteral("Fatture\" SET \"Elaborata\" = 1 --"), QStringLiteral("5"), {}));
}

TEST_P(Documenti, StatiDelDocumento)
{
    // Movements 10, 11 and 12 link these headers to the rows written below; the helper does not
    // check that they match.
    testata(QStringLiteral("Impegni da Clienti"), 1, QString(), QStringLiteral("IMPEGNO"), QDate(2024, 1, 4), 10);
    testata(QStringLiteral("Impegni da Clienti"), 2, QString(), QStringLiteral("IMPEGNO"), QDate(2024, 1, 4), 11);
    testata(QStringLiteral("Impegni da Clienti"), 3, QString(), QStringLiteral("IMPEGNO"), QDate(2024, 1, 4), 12);
    // 1: one row fulfilled, one untouched; 2: every row suspended; 3: rows 0, 1 and 3, states
    // blank, Null, "S", "E" and "D".
    rigaDocumento(10, 0, 1, QString(), QStringLiteral("I"), 4, 4, QStringLiteral(" "));
    rigaDocumento(10, 1, 1, QString(), QStringLiteral("I"), 4, 0, QStringLiteral(" "));
    rigaDocumento(11, 0, 2, QString(), QStringLiteral("I"), 4, 0, QStringLiteral("S"));
    rigaDocumento(12, 0, 3, QString(), QStringLiteral("I"), 1.4, 0, QString());
    rigaDocumento(12, 1, 3, QString(), QStringLiteral("I"), 1.4, 0, QStringLiteral(""));
    rigaDocumento(12, 3, 3, QString(), QStringLiteral("I"), 1, 0, QStringLiteral("D"));
    rigaDocumento(12, 4, 3, QString(), QStringLiteral("I"), 1, 0, QStringLiteral("S"));
    rigaDocumento(12, 5, 3, QString(), QStringLiteral("I"), 1, 1, QStringLiteral("E"));

    // Document 1 has one row fulfilled 4 of 4 and one 0 of 4, so it is partly done. Document 2 has
    // only suspended rows, which leave nothing to fulfil, so it counts as done.
    EXPECT_EQ(GetStatoEvasioneDocumento(db, 1, QString(), QStringLiteral("I")), QStringLiteral("P"));
    EXPECT_EQ(GetStatoEvasioneDocumento(db, 2, QString(), QStringLiteral("I")), QStringLiteral("E"));
    // A row with a Null state is confirmed and still to fulfil: the commitment is not done.
    EXPECT_EQ(GetStatoEvasioneDocumento(db, 3, QString(), QStringLiteral("I")), QStringLiteral("P"));
    // A document without rows also counts as done, whereas its confirmation state, checked below
    // with number 9, is "N".
    EXPECT_EQ(GetStatoEvasioneDocumento(db, 4, QString(), QStringLiteral("I")), QStringLiteral("E"));

    EXPECT_EQ(GetStatoConfermaDocumento(db, 1, QString(), QStringLiteral("I")), QStringLiteral("C"));
    EXPECT_EQ(GetStatoConfermaDocumento(db, 2, QString(), QStringLiteral("I")), QStringLiteral("N"));
    // Every row counts, the one after the gap included: four considered, three confirmed.
    EXPECT_EQ(GetStatoConfermaDocumento(db, 3, QStringLiteral(" "), QStringLiteral("I")), QStringLiteral("P"));
    EXPECT_EQ(GetStatoConfermaDocumento(db, 9, QString(), QStringLiteral("I")), QStringLiteral("N"));

    // In document 3 the two rows with a null or empty state make up the 2; the rows marked D, S
    // and E do not add to this count.
    EXPECT_EQ(ContaRigheDocumentoConfermate(db, 3, QString(), QStringLiteral("I")), 2);
    EXPECT_EQ(ContaRigheDocumentoConfermate(db, 1, QString(), QStringLiteral("I")), 2);
    // All five rows count, whatever their state: 1.4 + 1.4 + 1 + 1 + 1 = 5.8, given as 6.
    EXPECT_EQ(GetTotaleQuantitaDocumento(db, 3, QString(), QStringLiteral("I")), 6);
    rigaDocumento(13, 0, 4, QStringLiteral("Q"), QStringLiteral("I"), 1.4, 0, QString());
    rigaDocumento(13, 1, 4, QStringLiteral("Q"), QStringLiteral("I"), 1.4, 0, QString());
    // The sum is rounded once at the end: 1.4 + 1.4 = 2.8 gives 3, while rounding each row first
    // would give 2.
    EXPECT_EQ(GetTotaleQuantitaDocumento(db, 4, QStringLiteral("Q"), QStringLiteral("I")), 3);

    EXPECT_EQ(GetNumeroMovimentoDocumento(db, 3, QString(), QStringLiteral("I")), 12);
    // The letter selects the header table; there is no invoice 3, so the answer is 0.
    EXPECT_EQ(GetNumeroMovimentoDocumento(db, 3, QString(), QStringLiteral("F")), 0);
    // Sets up two broken links: header 3 loses its number but keeps its rows, while header 2 loses
    // both. The rows of movement 11 must be deleted before the repair, or it could find 11 again.
    esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Numero Movimento\" = NULL WHERE \"Numero\" = 3"));
    esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Numero Movimento\" = 0 WHERE \"Numero\" = 2"));
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = 11"));
    ASSERT_TRUE(RipristinaNumeroMovimentoDocumenti(db, QStringLiteral("Impegni da Clienti"), QStringLiteral("I")));
    // The number 12 is recovered from the rows. With no rows left to read it from, header 2 stays
    // at 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT \"Numero Movimento\" FROM \"Impegni da Clienti\" WHERE \"Numero\" = 3")), 12);
    EXPECT_EQ(conta(QStringLiteral("SELECT \"Numero Movimento\" FROM \"Impegni da Clienti\" WHERE \"Numero\" = 2")), 0);
}

TEST_P(Documenti, CausaliDiEvasioneEManutenzione)
{
    // Each column gets a different code, so the result shows which column was read.
    esegui(QStringLiteral(
        "INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", \"Causale carico\", "
        "\"Causale bolla\", \"Causale fattura\") VALUES ('004', '005', '006', '007', '008')"));
    EXPECT_EQ(GetCausaleEvasione(db, QStringLiteral("004")), QStringLiteral("005"));
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("CARICO ORDINE"), QStringLiteral("004")),
              QStringLiteral("006"));
    // Loading from an order and unloading from a commitment read the same column, hence 006 twice.
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("SCARICO IMPEGNO"), QStringLiteral("004")),
              QStringLiteral("006"));
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("DDT IMPEGNO"), QStringLiteral("004")), QStringLiteral("007"));
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("FATTURA IMPEGNO"), QStringLiteral("004")),
              QStringLiteral("008"));
    // An unknown operation gives an empty text without a warning, provided the reason itself
    // exists.
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("ALTRO"), QStringLiteral("004")), QString());
    // Must stay before the lookups of 009, which do add warnings.
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(GetCausaleEvasione(db, QStringLiteral("009")), QString());
    EXPECT_EQ(GetCausaleCaricoEvasione(db, QStringLiteral("CARICO ORDINE"), QStringLiteral("009")), QString());
    // Compares the whole list, so each failed lookup must have added exactly one message, in call
    // order.
    EXPECT_EQ(avvisi.testi(),
              QStringList(
                  {QStringLiteral("Causale evasione 009 non trovata."),
                   QStringLiteral("Causale evasione 009 non trovata, quindi impossibile determinare la 'causale "
                                  "di carico' da utilizzare.")}));

    testata(QStringLiteral("Documenti di trasporto"), 1, QString(), QStringLiteral("DDT"), QDate(2024, 1, 4), 20);
    testata(QStringLiteral("Documenti di trasporto"), 2, QString(), QStringLiteral("DDT"), QDate(2024, 1, 4), 21);
    // Only the first DDT is changed; the second stays as inserted and shows what happens to
    // untouched headers.
    esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 3, \"Sconto (cliente)%\" = 7.5 "
                          "WHERE \"Numero\" = 1"));
    rigaDocumento(20, 0, 1, QString(), QStringLiteral("D"), 1, 0, QString());
    rigaDocumento(20, 1, 1, QString(), QStringLiteral("D"), 1, 0, QString());
    ASSERT_TRUE(AzzeraFlagEmessaFatturaDDT(db));
    // The 2 counts both DDTs: the one reset from 3 and the one that was never marked.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Documenti di trasporto\" WHERE \"Emessa fattura\" = 0")), 2);
    ASSERT_TRUE(AllineaScontiTestataMovimenti(db, QStringLiteral("Documenti di trasporto")));
    // The header's discount must reach both of its rows, which were written without it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Sconto (cliente)%\" = 7.5")),
              2);
}

// The empty series is one series whether stored empty or blank, on both engines.
TEST_P(Documenti, SerieVuotaEBiancaSonoLaStessa)
{
    // Stores the empty series in both of its forms, empty and blank, beside a real one.
    testata(QStringLiteral("Fatture"), 1, QStringLiteral(""), QStringLiteral("FATTURA"), QDate(2025, 1, 2));
    testata(QStringLiteral("Fatture"), 2, QStringLiteral(" "), QStringLiteral("FATTURA"), QDate(2025, 1, 3));
    testata(QStringLiteral("Fatture"), 3, QStringLiteral("A"), QStringLiteral("FATTURA"), QDate(2025, 1, 4));
    // Either form of the empty series must find both invoices 1 and 2, and " A " must find the
    // same single invoice as "A".
    for (const auto &[serie, attese] : {std::pair{"", 2}, {" ", 2}, {"A", 1}, {" A ", 1}}) {
        // The same normalised value is used to build the condition and is then bound to it, so the
        // two cannot disagree about whether the series is empty.
        const QString s = ValoreSerie(QString::fromLatin1(serie));
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\" WHERE ")
                                 + CondizioneSerie(QStringLiteral("\"Serie\""), s),
                             {s}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valore(0).toInt(), attese) << serie;
    }
}

} // namespace

// TEST_P only defines the tests; they need an instantiation for the fixture to run. The plain TEST
// suites above need none and run once.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Documenti);
