/*
 * Exercises DocumentiVenditaImpExp from both ends: sales documents go out of one company into an
 * exchange file, and from such a file into the company held by the fixture. SetUp builds the
 * exchange file from a template and keeps it open as scambio, so the tests can seed it or inspect
 * it, while the code under test receives the same file by path through opzioni(). One test makes
 * the whole trip from a second company; the other writes exchange rows by hand and checks that a
 * refused document leaves the company as it was. Results are judged by the counters in
 * EsitoImpExp, the rows in both databases and the text of the log. An exchange header stays
 * eligible for import until its Elaborato field is set, and both tests rely on that.
 */
#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "documents/DocumentiVenditaImpExp.h"
#include "ProvaDocumenti.h"

#include <QFile>

#include <tuple>

// Documents exported from one company into an exchange file (always a SQLite file) and imported
// into the fixture's company, on either engine.
class ImpExpDocumentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the folder returned by cartella() and the company
        // database are used from here on.
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // has to be tested here, or the lines below would run on a fixture that is half made.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_file = cartella() + QStringLiteral("/scambio.mdb");
        ParametriConnessione p;
        p.percorso = m_file;
        QString errore;
        // The error text is filled through the pointer and printed only on failure. ASSERT stops
        // SetUp here, so scambio is never opened on a file that was not created.
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
        ASSERT_TRUE(scambio.apri(p));
    }

    // Options shared by the runs, with the exchange path already set and no date limits. Tests
    // copy the result and change single fields, such as daData, includiPasswordWeb or
    // importaContrassegnati.
    OpzioniImpExp opzioni(const QString &lettera = QStringLiteral("F")) const
    {
        OpzioniImpExp o;
        o.percorso = m_file;
        o.tipo = TipoScambioDaIndice(lettera == QLatin1String("D") ? 0 : lettera == QLatin1String("I") ? 2 : 1);
        o.numeroListino = QStringLiteral("01");
        o.codiceNazione = QStringLiteral("IT");
        o.sottoconto = QStringLiteral("1501001");
        o.contropartitaRicavo = QStringLiteral("4001001");
        o.suInventario = true;
        o.token = 11;
        return o;
    }

    // An exchange header of a new customer "000099" with new payment terms, price list and
    // currency, and its rows: a new item with a lot, an item the company has.
    void testataScambio(qint64 numero,
                        const QString &serie,
                        const QString &cliente = QStringLiteral("000099"),
                        const QString &articolo = QStringLiteral("NUOVO1"),
                        int anno = 2025)
    {
        // ASSERT_TRUE works here because the helper returns void; on failure it leaves this helper
        // only, not the test that called it. The rows below are then not written, so no rows are
        // left without their header.
        ASSERT_TRUE(inserisciRiga(scambio,
                                  QStringLiteral("ImpExp Documenti Testate"),
                                  {{QStringLiteral("TipoDocumento"), QStringLiteral("F")},
                                   {QStringLiteral("Anno"), anno},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), serie},
                                   {QStringLiteral("Data"), QDate(anno, 3, 14)},
                                   {QStringLiteral("Codice Cliente"), cliente},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Nuovo Cliente")},
                                   {QStringLiteral("Indirizzo"), QStringLiteral("Via Po 2")},
                                   {QStringLiteral("E-mail"), QStringLiteral("a@b.it")},
                                   {QStringLiteral("Codice Pagamento"), QStringLiteral("009")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Bonifico 90")},
                                   {QStringLiteral("Numero Listino"), QStringLiteral("05")},
                                   {QStringLiteral("Descrizione Listino"), QStringLiteral("Rivenditori")},
                                   {QStringLiteral("Codice Valuta"), QStringLiteral("US")},
                                   {QStringLiteral("Descrizione valuta"), QStringLiteral("Dollaro")},
                                   {QStringLiteral("Cambio"), 1.25},
                                   {QStringLiteral("Sconto (cliente)%"), 3.0},
                                   {QStringLiteral("Annotazioni"), QStringLiteral("Da altra sede")},
                                   {QStringLiteral("DepositoScarico"), QStringLiteral("000001")}}));
        // Only row 0 carries a lot, which is what makes the import write to the lot archive. The
        // refusal case that breaks that insert depends on it.
        rigaScambio(numero, serie, 0, articolo, QStringLiteral("022"), anno, QStringLiteral("L1"));
        rigaScambio(numero, serie, 1, QStringLiteral("ART1"), QStringLiteral("010"), anno);
    }

    // Writes one exchange row, tied to its header by type, year, number and series, so these must
    // match the values given to testataScambio. Row numbers start at 0. An empty iva produces the
    // row without a VAT code that the import has to refuse.
    void rigaScambio(qint64 numero,
                     const QString &serie,
                     int riga,
                     const QString &articolo,
                     const QString &iva,
                     int anno = 2025,
                     const QString &lotto = {})
    {
        ASSERT_TRUE(inserisciRiga(scambio,
                                  QStringLiteral("ImpExp Documenti Righe"),
                                  {{QStringLiteral("TipoDocumento"), QStringLiteral("F")},
                                   {QStringLiteral("Anno"), anno},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), serie},
                                   {QStringLiteral("Numero Riga"), riga},
                                   {QStringLiteral("Codice Articolo"), articolo},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Da scambio ") + articolo},
                                   {QStringLiteral("Unita Misura"), QStringLiteral("KG")},
                                   {QStringLiteral("Quantità"), 4.0},
                                   {QStringLiteral("Prezzo Unitario"), 2.5},
                                   {QStringLiteral("Codice IVA"), iva},
                                   {QStringLiteral("1°sconto"), 10.0},
                                   {QStringLiteral("lotto"), lotto},
                                   {QStringLiteral("DataScadenza"), QDate(2026, 1, 31)}}));
    }

    // Reads the file afresh at each call, so it shows what the latest run wrote. A log that can't
    // be opened gives an empty string, which makes the contains() checks fail with a plain message
    // instead of stopping the test.
    QString log() const
    {
        QFile f(PercorsoLogImpExp());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Counts in the fixture's company only; rows of the exchange file or of the source company are
    // counted by calling contaRighe with that database. Without a condition it counts the whole
    // table.
    int conta(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {})
    {
        return contaRighe(db, tabella, dove, valori);
    }

    // The test's own connection to the exchange file, separate from the path handed to the export
    // and import.
    DatabaseAzienda scambio;
    QString m_file;
};

TEST_P(ImpExpDocumentiTest, EsportatiDaUnAziendaEImportatiInUnAltraConLeAnagraficheMancanti)
{
    // The source company: two invoices of a customer the target company lacks, with a web
    // password that must not travel unless asked.
    DatabaseAzienda origine;
    // A second company with its own database, so that customer 000099 exists at the source while
    // the fixture's company still lacks it.
    ASSERT_TRUE(origine.apri(nuovaAzienda(QStringLiteral("002"))));
    ASSERT_TRUE(inserisciRiga(origine,
                              QStringLiteral("Anagrafica Clienti"),
                              {{QStringLiteral("Codice Cliente"), QStringLiteral("000099")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Nuovo Cliente")},
                               {QStringLiteral("E-mail"), QStringLiteral("a@b.it")},
                               {QStringLiteral("User Web"), QStringLiteral("nuovo")},
                               {QStringLiteral("Password Web"), QStringLiteral("segreta")}}));
    // Numbers 5 and 7 have an empty series and 6 has series B, to cover both forms of document
    // name. The braced list needs the same tuple type in every element, hence QStringLiteral even
    // for the empty series: a bare "" would deduce a different type and not compile.
    for (const auto &[numero, serie, data] : {std::tuple{5, QStringLiteral(""), QDate(2025, 3, 14)},
                                              std::tuple{6, QStringLiteral("B"), QDate(2025, 3, 20)},
                                              std::tuple{7, QStringLiteral(""), QDate(2025, 5, 2)}}) {
        // The header has no e-mail or web user, so the values expected in the exchange file can
        // only come from the customer record. Numero Movimento ties header and rows: invoice 5
        // uses movement 50, invoice 6 uses 60, invoice 7 uses 70.
        ASSERT_TRUE(inserisciRiga(origine,
                                  QStringLiteral("Fatture"),
                                  {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), serie},
                                   {QStringLiteral("data"), data},
                                   {QStringLiteral("Causale Magazzino"), QStringLiteral("001")},
                                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000099")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Nuovo Cliente")},
                                   {QStringLiteral("Codice Pagamento"), QStringLiteral("009")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Bonifico 90")},
                                   {QStringLiteral("Numero Listino"), QStringLiteral("05")},
                                   {QStringLiteral("Descrizione Listino"), QStringLiteral("Rivenditori")},
                                   {QStringLiteral("Cambio"), 0.0},
                                   {QStringLiteral("Deposito"), QStringLiteral("000001")},
                                   {QStringLiteral("Numero Movimento"), numero * 10}}));
        // Two rows for each invoice: NUOVO1 with lot L7 and ART1 with no lot. The header says
        // FATTURA where these rows say F for the same document type.
        for (int riga = 0; riga < 2; ++riga)
            ASSERT_TRUE(inserisciRiga(origine,
                                      QStringLiteral("Movimenti Magazzino"),
                                      {{QStringLiteral("Numero Movimento"), numero * 10},
                                       {QStringLiteral("Numero Riga"), riga},
                                       {QStringLiteral("Numero"), numero},
                                       {QStringLiteral("Serie"), serie},
                                       {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                       {QStringLiteral("Codice Articolo"), riga == 0 ? "NUOVO1" : "ART1"},
                                       {QStringLiteral("Descrizione Articolo"), QStringLiteral("Riga esportata")},
                                       {QStringLiteral("Unita Misura"), QStringLiteral("KG")},
                                       {QStringLiteral("Quantità"), 3.0},
                                       {QStringLiteral("Prezzo Unitario"), 12.5},
                                       {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                                       {QStringLiteral("2°sconto"), 5.0},
                                       {QStringLiteral("Lotto"), riga == 0 ? "L7" : ""}}));
    }

    OpzioniImpExp o = opzioni();
    // The range covers March 2025, so 14 and 20 March fall inside and 2 May falls outside.
    o.daData = QDate(2025, 3, 1);
    o.aData = QDate(2025, 3, 31);
    EsitoImpExp esportati;
    ASSERT_TRUE(DocumentiVenditaImpExp(origine).Esegui_Export(o, esportati));
    EXPECT_EQ(esportati.elaborati, 2); // number 7 is out of the dates
    EXPECT_EQ(esportati.saltati, 0);
    EXPECT_EQ(righeLette(scambio,
                         QStringLiteral("SELECT * FROM \"ImpExp Documenti Testate\" ORDER BY \"Numero\""),
                         {},
                         {QStringLiteral("Anno"),
                          QStringLiteral("Numero"),
                          QStringLiteral("Serie"),
                          QStringLiteral("E-mail"),
                          QStringLiteral("User Web"),
                          QStringLiteral("Password Web"),
                          QStringLiteral("Cambio"),
                          QStringLiteral("Elaborato")}),
              (QStringList{QStringLiteral("2025/5//a@b.it/nuovo//1/0"), QStringLiteral("2025/6/B/a@b.it/nuovo//1/0")}));
    // Two exported invoices with two rows each.
    EXPECT_EQ(contaRighe(scambio, QStringLiteral("ImpExp Documenti Righe")), 4);

    // Exported again: already in the tables, skipped and logged, rows untouched.
    EsitoImpExp ancora;
    // An export that skips everything still returns true; the outcome has to be read from the
    // counters.
    ASSERT_TRUE(DocumentiVenditaImpExp(origine).Esegui_Export(o, ancora));
    EXPECT_EQ(ancora.elaborati, 0);
    EXPECT_EQ(ancora.saltati, 2);
    EXPECT_TRUE(log().contains(QStringLiteral("Documento n.6/B non esportato perchè già esistente.")));

    // The password travels only when asked.
    ASSERT_TRUE(DocumentiVenditaImpExp(origine).Esegui_Azzeramento(m_file));
    // The exchange tables must be empty before the next export, or numbers 5 and 6 would be
    // skipped as existing and would never receive the password.
    EXPECT_EQ(contaRighe(scambio, QStringLiteral("ImpExp Documenti Testate")), 0);
    o.includiPasswordWeb = true;
    // A null end date lifts the upper limit while 1 March stays as the lower one, so invoice 7 of
    // 2 May now goes out too and the count rises from 2 to 3.
    o.aData = {};
    EsitoImpExp conPassword;
    ASSERT_TRUE(DocumentiVenditaImpExp(origine).Esegui_Export(o, conPassword));
    EXPECT_EQ(conPassword.elaborati, 3);
    EXPECT_EQ(valoreDi(scambio,
                       QStringLiteral("ImpExp Documenti Testate"),
                       QStringLiteral("Password Web"),
                       QStringLiteral("Numero"),
                       5)
                  .toString(),
              QStringLiteral("segreta"));

    // Imported into the fixture's company: customer, payment terms, price list, item and lot made.
    EsitoImpExp importati;
    // The import runs on the fixture's company with fresh options, without the dates and the
    // password flag used for the export.
    ASSERT_TRUE(DocumentiVenditaImpExp(db).Esegui_Import(opzioni(), importati))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(importati.elaborati, 3) << log().toStdString() << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(importati.saltati, 0);
    // The first document imported is reported as number and series. The empty series comes back as
    // one space, so code that compares primaSerie must expect " " and not an empty string.
    EXPECT_EQ(importati.primoNumero, QStringLiteral("5"));
    EXPECT_EQ(importati.primaSerie, QStringLiteral(" "));
    EXPECT_EQ(conta(QStringLiteral("Anagrafica Clienti"), QStringLiteral("\"Codice Cliente\" = ?"), {"000099"}), 1);
    // The source customer was inserted without a country; IT is the codiceNazione set in
    // opzioni().
    EXPECT_EQ(valoreDi(db,
                       QStringLiteral("Anagrafica Clienti"),
                       QStringLiteral("Codice Nazione"),
                       QStringLiteral("Codice Cliente"),
                       QStringLiteral("000099"))
                  .toString(),
              QStringLiteral("IT"));
    // This test never adds payment terms 009 or price list 05 to the source company's archives:
    // the codes and descriptions written on the invoices are enough for the import to create them.
    // Three documents share them, and each must still be created once.
    EXPECT_EQ(conta(QStringLiteral("Pagamenti"), QStringLiteral("\"Codice Pagamento\" = ?"), {"009"}), 1);
    EXPECT_EQ(conta(QStringLiteral("Anagrafica Listini"), QStringLiteral("\"Numero Listino\" = ?"), {"05"}), 1);
    EXPECT_EQ(conta(QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\" = ?"), {"NUOVO1"}), 1);
    EXPECT_EQ(conta(QStringLiteral("Anagrafica Lotti"), QStringLiteral("\"Codice Articolo\" = ?"), {"NUOVO1"}), 1);
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Fatture\" ORDER BY \"Numero\""),
                         {},
                         {QStringLiteral("Numero"),
                          QStringLiteral("Serie"),
                          QStringLiteral("Codice Cliente"),
                          QStringLiteral("Codice Pagamento"),
                          QStringLiteral("Numero Listino")}),
              (QStringList{QStringLiteral("5//000099/009/05"),
                           QStringLiteral("6/B/000099/009/05"),
                           QStringLiteral("7//000099/009/05")}));
    // The exchange rows' own prices and discounts, not the company's.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero\" = 6 ORDER BY "
                                        "\"Numero Riga\""),
                         {},
                         {QStringLiteral("Codice Articolo"),
                          QStringLiteral("Quantità"),
                          QStringLiteral("Prezzo Unitario"),
                          QStringLiteral("2°sconto"),
                          QStringLiteral("Lotto")}),
              (QStringList{QStringLiteral("NUOVO1/3/12.5/5/L7"), QStringLiteral("ART1/3/12.5/5/")}));
    // A successful import writes back to the exchange file, marking each of the three headers; the
    // next run depends on this mark.
    EXPECT_EQ(contaRighe(scambio, QStringLiteral("ImpExp Documenti Testate"), QStringLiteral("\"Elaborato\" <> 0")), 3);

    // Marked headers are not selected again; taken on request, they exist and are skipped.
    EsitoImpExp nessuno;
    // With every header marked there is nothing to select, and the import still returns true with
    // both counters at zero.
    ASSERT_TRUE(DocumentiVenditaImpExp(db).Esegui_Import(opzioni(), nessuno));
    EXPECT_EQ(nessuno.elaborati + nessuno.saltati, 0);
    OpzioniImpExp tutti = opzioni();
    tutti.importaContrassegnati = true;
    EsitoImpExp doppi;
    // Here the mark is ignored, so the protection against duplicates comes from finding the
    // document already in the company: all three are counted as skipped.
    ASSERT_TRUE(DocumentiVenditaImpExp(db).Esegui_Import(tutti, doppi));
    EXPECT_EQ(doppi.saltati, 3);
    EXPECT_TRUE(log().contains(QStringLiteral("Documento n.6/B non importato perchè già esistente.")));
}

TEST_P(ImpExpDocumentiTest, DocumentoRifiutatoNonLasciaNullaEVaNelLog)
{
    // Each refused document brings its own new customer, item and lot: none of them may stay.
    struct Caso
    {
        const char *nome;
        // Also the last digit of the customer code, so it has to be a single digit: 00009 followed
        // by 2 gives 000092, six characters like the other customer codes.
        qint64 numero;
        QString serie;
        // Adds a third row with an empty VAT code to the two that testataScambio writes.
        bool rigaSenzaIva;
        const char *guasto; // the table whose first insert of the document fails
        // The sentence the log must contain, which ties each refusal to its own reason and not
        // just to a skipped document.
        QString registro;
    };
    // The first two cases are refused for their data, the last two because a write fails. The
    // stored row number 2 is logged as riga 3, since the log counts from one. LUNGA77 has seven
    // characters, one over the limit. A series of one space is left out of the document name in
    // the log, so it reads n.2 with no slash.
    const QList<Caso> casi{
        {"riga senza codice IVA",
         2,
         QStringLiteral(" "),
         true,
         nullptr,
         QStringLiteral("Documento n.2 non importato perchè la riga 3 è stata rifiutata.")},
        {"serie oltre sei caratteri",
         3,
         QStringLiteral("LUNGA77"),
         false,
         nullptr,
         QStringLiteral("Documento n.3/LUNGA77 non importato perchè la serie supera i sei caratteri.")},
        {"lotto non scritto",
         4,
         QStringLiteral(" "),
         false,
         "Anagrafica Lotti",
         QStringLiteral("Documento n.4 non importato perchè errore nella scrittura delle anagrafiche.")},
        {"righe non scritte",
         5,
         QStringLiteral(" "),
         false,
         "Movimenti Magazzino",
         QStringLiteral("Documento n.5 non importato perchè il salvataggio non è riuscito.")},
    };
    for (const Caso &c : casi) {
        // Adds the name of the case to any failure reported inside the loop, which would otherwise
        // look the same for all four.
        SCOPED_TRACE(c.nome);
        const QString cliente = QStringLiteral("00009") + QString::number(c.numero);
        const QString articolo = QStringLiteral("NUOVO") + QString::number(c.numero);
        testataScambio(c.numero, c.serie, cliente, articolo);
        if (c.rigaSenzaIva)
            rigaScambio(c.numero, c.serie, 2, QStringLiteral("ART2"), QString());
        // Taken again for each case, because the retry at the end of a fault case really imports
        // its document and changes the company. It also has to precede the import whose effects it
        // measures.
        const QStringList prima = istantanea();
        const int clientiPrima = conta(QStringLiteral("Anagrafica Clienti"));
        const int lottiPrima = conta(QStringLiteral("Anagrafica Lotti"));
        const int pagamentiPrima = conta(QStringLiteral("Pagamenti"));
        if (c.guasto) {
            const QString tabella = QString::fromUtf8(c.guasto);
            // The predicate outlives this block, so the table name is captured by value; a
            // reference to tabella would dangle by the time the import runs. It picks statements
            // that begin with INSERT and name the table, leaving reads of the same table alone.
            ImpostaGuastoDiProva([tabella](const QString &sql) {
                return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
                       && sql.contains(tabella, Qt::CaseInsensitive);
            });
        }
        EsitoImpExp e;
        // A refused document is not a failed run: the import returns true and reports the refusal
        // through saltati and the log.
        ASSERT_TRUE(DocumentiVenditaImpExp(db).Esegui_Import(opzioni(), e));
        // The fault is removed before the checks and the retry below, which needs the same insert
        // to succeed.
        ImpostaGuastoDiProva({});
        EXPECT_EQ(e.elaborati, 0);
        EXPECT_EQ(e.saltati, 1);
        EXPECT_TRUE(log().contains(c.registro)) << log().toStdString();
        // The whole snapshot must match, and the counts that follow confirm it for archives the
        // import fills before the document is saved. In the last case the failure comes at the
        // movement rows, so the customer and lot must be undone along with the document.
        EXPECT_EQ(istantanea(), prima);
        EXPECT_EQ(conta(QStringLiteral("Anagrafica Clienti")), clientiPrima);
        EXPECT_EQ(conta(QStringLiteral("Anagrafica Lotti")), lottiPrima);
        EXPECT_EQ(conta(QStringLiteral("Pagamenti")), pagamentiPrima);
        EXPECT_EQ(contaRighe(scambio, QStringLiteral("ImpExp Documenti Testate"), QStringLiteral("\"Elaborato\" <> 0")),
                  0);
        // Left unmarked: the next run meets it again and, the fault gone, imports it.
        if (c.guasto) {
            // Only the fault cases are tried again, since the other two would be refused for the
            // same data. Finding exactly one invoice and one customer shows that the failed
            // attempt left no remains that block or double the second one.
            EsitoImpExp dopo;
            ASSERT_TRUE(DocumentiVenditaImpExp(db).Esegui_Import(opzioni(), dopo));
            EXPECT_EQ(dopo.elaborati, 1) << log().toStdString();
            EXPECT_EQ(conta(QStringLiteral("Fatture"), QStringLiteral("\"Numero\" = ?"), {c.numero}), 1);
            EXPECT_EQ(conta(QStringLiteral("Anagrafica Clienti"), QStringLiteral("\"Codice Cliente\" = ?"), {cliente}),
                      1);
        }
        // Refused headers stay unmarked, so without this cleanup the next import would pick them
        // up again and saltati would no longer be 1. Headers and rows are separate tables and are
        // emptied separately.
        Query q(scambio);
        ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"ImpExp Documenti Testate\""), {}));
        ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"ImpExp Documenti Righe\""), {}));
    }
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters, so a new parameterized suite needs a line like this too.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ImpExpDocumentiTest);
