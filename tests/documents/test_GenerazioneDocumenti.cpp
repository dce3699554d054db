/*
 * Runs EseguiGenerazione against a test database and checks what a run of deferred invoices leaves
 * behind. A test stores delivery notes with ddt(), writes with piano() which invoice takes which
 * of them, runs the plan and compares the EsitoGenerazione it gets with the stored rows, links and
 * marks. Some tests also count SQL statements, watch their text through a hook, replay the stock
 * totals or make the run a trial. Changes that imitate another workstation have to be in place
 * before the run starts. The last part checks how DividiInRighe breaks a text into lines of at
 * most 30 characters.
 */
#include "ProvaFattureDifferite.h"

#include "core/CopieTemporanee.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/FattureDaDdt.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "warehouse/TabelleStandardMagazzino.h"

namespace {

// Adds nothing to the fixture, but gives these tests a suite name of their own, so that they are
// instantiated apart from other suites built on ProvaFattureDifferite.
class GenerazioneTest : public ProvaFattureDifferite
{};

// Notes 1 and 2 share invoice 7, while 3 of series B goes alone into invoice 8. In a plan row the
// first value is the invoice number, the third the note's number and the fourth the note's series.
TEST_P(GenerazioneTest, FattureConRigheDeiDdtRiferimentiMarcheECollegamenti)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10.5}, {"ART2", 1, 3}}, 1000);
    ddt(2, {}, QStringLiteral("000012"), {{"ART1", 3, 10.5}}, 250);
    ddt(3, QStringLiteral("B"), QStringLiteral("000013"), {{"ART3", 1, 100}});
    piano({{7, "", 1, ""}, {7, "", 2, ""}, {8, "", 3, "B"}});
    QStringList progressi;
    auto o = opzioni();
    // The run asks this callback whether to go on: true continues, false interrupts, as the test
    // of the cancelled run shows. It captures by reference, so progressi has to outlive the run.
    o.progresso = [&](const ProgressoGenerazione &p) {
        progressi << p.testo;
        return true;
    };
    const EsitoGenerazione e = EseguiGenerazione(db, o);
    ASSERT_TRUE(e.pianoLetto);
    EXPECT_EQ(e.salvati, 2) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.saltati, 0);
    // The plan asks for 7 and 8, and the run keeps those numbers although Fatture starts empty.
    EXPECT_EQ(e.primoNumero, 7);
    EXPECT_EQ(e.testoCompletamento(),
              QStringLiteral("Elaborazione completata con successo.\nGenerate n. 2 nuove fatture."));
    EXPECT_EQ(e.iconaCompletamento(), Avvisi::Icona::Informazione);
    EXPECT_TRUE(progressi.contains(QStringLiteral("Elaborazione D.d.T. n. 3/B del 05/03/25")));
    // The count returned is that of the notes billed, three here, though the invoices are two. The
    // expected values in the other tests follow the notes of the saved invoices in the same way.
    EXPECT_EQ(verificaInvarianti(db), 3);

    auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
    ASSERT_EQ(f->carica(7, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    const auto &t = f->testata();
    EXPECT_EQ(t.controparte, QStringLiteral("000012"));
    // With two notes in the invoice, the header takes number and date of the first one, 1 of 5
    // March, while the invoice keeps its own date of 31 March.
    EXPECT_EQ(t.numeroDDT, 1);
    EXPECT_EQ(t.dataDDT, QDate(2025, 3, 5));
    EXPECT_EQ(t.data, QDate(2025, 3, 31));
    EXPECT_EQ(t.causale, QStringLiteral("006"));
    // The charges of the notes add up: ddt() took 1000 and 250, which are 10.00 and 2.50, and
    // their sum 12.50 is 125000 in the raw form with its four decimals.
    EXPECT_EQ(t.speseTrasporto, Valuta::daGrezzo(125000));
    QStringList codici;
    for (const auto &r : f->righe())
        codici << r.articolo + u':' + r.descrizione;
    // Each note opens with a reference row of code -D, followed by its own rows. ART1 comes twice
    // because, outside the summary mode, rows of different notes are not added together.
    EXPECT_EQ(codici,
              (QStringList{QStringLiteral("-D:Da D.d.T. n.1 del 05/03/25"),
                           QStringLiteral("ART1:Articolo ART1"),
                           QStringLiteral("ART2:Articolo ART2"),
                           QStringLiteral("-D:Da D.d.T. n.2 del 05/03/25"),
                           QStringLiteral("ART1:Articolo ART1")}));
    // Row 0 is the reference row, so row 1 is ART1 of note 1: 2 pieces at 10.5 make 21.
    EXPECT_EQ(f->righe().at(1).importo, Valuta::daIntero(21));
    // The links of each invoice to its DDT.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Collegamenti Documenti"), QStringLiteral("\"TipoDocPartenza\" = 'D'")), 3);
    // The total of three links would not reveal one that lost its series, so the link of invoice 8
    // is checked with number and series together.
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Collegamenti Documenti"),
                         QStringLiteral("\"Numero\" = 8 AND \"NumeroPartenza\" = 3 AND \"SeriePartenza\" = 'B'")),
              1);
}

// Deferred invoicing asks a server the same statements for an invoice of two DDT of 2 rows as
// for one of two DDT of 20: the DDT's rows and items are read, the invoice's rows, stock and
// last prices written, in set statements. SQLite keeps a few prepared statements per row.
TEST_P(GenerazioneTest, IstruzioniPerFatturaCheNonCresconoConLeRigheDeiDdt)
{
    // Owns the text of the item codes. The rows made by righe hold bare pointers into these byte
    // arrays, so the list has to be complete before the first call and stay unchanged while the
    // rows are in use.
    QList<QByteArray> codici;
    for (int i = 0; i < 44; ++i) {
        // The number is padded to two digits: 7 gives X07 and 43 gives X43. The 44 items are what
        // notes of 2, 2, 20 and 20 rows need without repeating one.
        codici << QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        articolo(QString::fromLatin1(codici.last()), QStringLiteral("022"));
    }
    // Gives quante rows starting at item da, each of one piece at 2.0. For example righe(4, 20)
    // covers X04 to X23, and the next note starts at X24.
    const auto righe = [&codici](int da, int quante) {
        QList<std::tuple<const char *, double, double>> r;
        for (int i = da; i < da + quante; ++i)
            r.append({codici.at(i).constData(), 1.0, 2.0});
        return r;
    };
    ddt(1, {}, QStringLiteral("000012"), righe(0, 2));
    ddt(2, {}, QStringLiteral("000012"), righe(2, 2));
    ddt(3, {}, QStringLiteral("000013"), righe(4, 20));
    ddt(4, {}, QStringLiteral("000013"), righe(24, 20));
    QList<quint64> conti;
    // Each invoice runs from a plan of its own, so the difference between two readings of the
    // counter belongs to one invoice. The pair {8, 3} plans invoice 8 with notes 3 and 4.
    for (const auto &[fattura, primo] : {std::pair{7, 1}, std::pair{8, 3}}) {
        piano({{fattura, "", primo, ""}, {fattura, "", primo + 1, ""}});
        // Read after piano(), so that writing the plan is not counted as part of the run.
        const quint64 prima = IstruzioniEseguite();
        const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
        conti << IstruzioniEseguite() - prima;
        ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    }
    // Each invoice bills its DDT's rows under a reference row per DDT.
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'F' AND \"Numero\" = 7")),
              2 + 2 + 2);
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'F' AND \"Numero\" = 8")),
              2 + 20 + 20);
    EXPECT_EQ(verificaInvarianti(db), 4);
    // A server must need equally many statements for both invoices. On SQLite, 42 rows against 6
    // are 36 more, and with up to 9 statements allowed for each of them the margin is 324.
    if (GetParam() == MotoreDb::Postgres)
        EXPECT_EQ(conti.at(1), conti.at(0));
    else
        EXPECT_LE(conti.at(1), conti.at(0) + 36 * 9);
}

// The same for an invoice of two DDT as for one of six: the DDT's headers and rows are read,
// their marks and links written, in set statements.
TEST_P(GenerazioneTest, IstruzioniPerFatturaCheNonCresconoConIDdt)
{
    // Notes 1 and 2 belong to one customer and 3 to 8 to another, matching the two invoices below.
    // The notes have the same single row, so the runs differ in how many notes they bill, not in
    // the size of a note.
    for (qint64 n = 1; n <= 8; ++n)
        ddt(n, {}, n <= 2 ? QStringLiteral("000012") : QStringLiteral("000013"), {{"ART1", 1, 2}});
    QList<quint64> conti;
    // The three values are the invoice, its first note and how many notes it takes: invoice 8
    // bills notes 3 to 8.
    for (const auto &[fattura, primo, quanti] : {std::tuple{7, 1, 2}, std::tuple{8, 3, 6}}) {
        QList<PianoDdt> righe;
        for (int d = primo; d < primo + quanti; ++d)
            righe.append({fattura, "", d, ""});
        piano(righe);
        const quint64 prima = IstruzioniEseguite();
        // The numbering's lock and the free number are asked once an invoice: the invoice's own
        // save takes the number the run found free under the lock.
        int blocchi = 0, liberi = 0;
        // The hook is handed the SQL text and is used here only to count. Returning false lets the
        // statement go through, as the saved invoice shows. Spaces and case are evened out first,
        // so the prefixes match however the SQL is laid out.
        ImpostaGuastoDiProva([&](const QString &sql) {
            const QString s = sql.simplified().toLower();
            blocchi += s.startsWith(QLatin1String("insert into \"numerazione progressiva\""))
                       && s.contains(QLatin1String("on conflict"));
            liberi += s.startsWith(QLatin1String("select \"numero\" from \"fatture\" where \"numero\" >="));
            return false;
        });
        const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
        // The hook refers to blocchi and liberi, which end with this pass of the loop, so it has
        // to be removed before then: a later statement would otherwise write to variables that no
        // longer exist.
        ImpostaGuastoDiProva({});
        conti << IstruzioniEseguite() - prima;
        ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
        // The insert with a conflict clause is expected on PostgreSQL alone, hence 0 on SQLite,
        // while the free number is asked once on either engine.
        EXPECT_EQ(blocchi, GetParam() == MotoreDb::Postgres ? 1 : 0);
        EXPECT_EQ(liberi, 1);
    }
    EXPECT_EQ(verificaInvarianti(db), 8);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Collegamenti Documenti"), QStringLiteral("\"Numero\" = 8")), 6);
    // Invoice 7 has 2 reference rows and 2 item rows, invoice 8 has 6 and 6: 12 against 4 gives
    // the 8 more rows of the SQLite limit, a margin of 72 statements.
    if (GetParam() == MotoreDb::Postgres)
        EXPECT_EQ(conti.at(1), conti.at(0));
    else // the eight more rows are a few prepared statements each
        EXPECT_LE(conti.at(1), conti.at(0) + 8 * 9);
}

// DDT read and marked together come out as each read and marked alone: one named twice leaves
// its invoice unsaved, one not stored is skipped, and a number two series share gives each
// invoice the rows of its own series.
// The invoices of a run are read for in groups: whether their numbers are taken, their DDT's
// headers and rows, and their customers, each in one statement for the group, not per invoice.
TEST_P(GenerazioneTest, NumeriDdtEClientiDiPiuFattureLettiInsieme)
{
    // Invoice n bills note n and the customers alternate, so headers, rows or customers handed to
    // the wrong invoice of the group would show up.
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    ddt(2, {}, QStringLiteral("000013"), {{"ART2", 1, 5}});
    ddt(3, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    ddt(4, {}, QStringLiteral("000013"), {{"ART2", 3, 5}});
    piano({{1, "", 1, ""}, {2, "", 2, ""}, {3, "", 3, ""}, {4, "", 4, ""}});
    QMap<QString, int> letture;
    ImpostaGuastoDiProva([&](const QString &sql) {
        const QString s = sql.simplified().toLower();
        // The table names are in lower case because the statement has been lowered. The search for
        // a free number also reads Fatture, but it runs once per invoice, so its condition on the
        // number keeps it out of the count.
        for (const char *tabella : {"fatture", "documenti di trasporto", "anagrafica clienti"})
            if (s.startsWith(QLatin1String("select")) && s.contains(QStringLiteral(" from \"%1\" ").arg(tabella))
                && !s.contains(QLatin1String("\"numero\" >=")))
                ++letture[QString::fromLatin1(tabella)];
        return false;
    });
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    ImpostaGuastoDiProva({});
    ASSERT_EQ(e.salvati, 4) << e.registro.join(u'\n').toStdString();
    // Four invoices, yet one read per table. Comparing the whole map also notices a table that was
    // not read, since it would have no entry.
    EXPECT_EQ(letture,
              (QMap<QString, int>{{QStringLiteral("fatture"), 1},
                                  {QStringLiteral("documenti di trasporto"), 1},
                                  {QStringLiteral("anagrafica clienti"), 1}}));
    EXPECT_EQ(verificaInvarianti(db), 4);
    // In this plan the invoice and its note have the same number, so numero serves for both.
    // Invoices 2 and 3 lie inside the group and have different customers.
    for (const auto &[numero, cliente] : {std::pair{2, "000013"}, std::pair{3, "000012"}}) {
        auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
        ASSERT_EQ(f->carica(numero, {}), DocumentoVendita::EsitoCaricamento::Caricato);
        EXPECT_EQ(f->testata().controparte, QString::fromLatin1(cliente));
        EXPECT_EQ(f->testata().numeroDDT, numero);
    }
}

// Covers the cases where notes read as a group could be confused: a note named twice, one that is
// not stored, and the number 2 used both without a series and in series B.
TEST_P(GenerazioneTest, DdtLettiEMarcatiInsiemeComeUnoAllaVolta)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    ddt(2, {}, QStringLiteral("000012"), {{"ART2", 1, 5}});
    ddt(2, QStringLiteral("B"), QStringLiteral("000012"), {{"ART3", 3, 1}});
    // Invoice 1 names note 1 twice and fails. Invoice 2 loses the unknown 99 but is saved with
    // 2/B, and invoice 3 takes the plain 2: two saved in all.
    piano({{1, "", 1, ""}, {1, "", 1, ""}, {2, "", 2, "B"}, {2, "", 99, ""}, {3, "", 2, ""}});
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(e.salvati, 2) << e.registro.join(u'\n').toStdString();
    // The list is compared whole: the unknown note 99 is not a failure of its invoice and is
    // reported in registro only, while the repeated note costs invoice 1.
    EXPECT_EQ(e.fallimenti, QStringList{QStringLiteral("Fattura n. 1: il D.d.T. n. 1 è già stato fatturato")});
    EXPECT_TRUE(e.registro.contains(QStringLiteral("Fattura n. 2: D.d.T. n. 99 non trovato.")))
        << e.registro.join(u'\n').toStdString();
    // marca() adds up the marks of the notes with that number in whatever series, so 2 and 2/B
    // together give 2. Note 1 is left unmarked because its invoice was not saved.
    EXPECT_EQ(marca(1), 0);
    EXPECT_EQ(marca(2), 2);
    const QList<std::pair<qint64, QStringList>>
        attese{{2, {QStringLiteral("-D:Da D.d.T. n.2/B del 05/03/25"), QStringLiteral("ART3:3")}},
               {3, {QStringLiteral("-D:Da D.d.T. n.2 del 05/03/25"), QStringLiteral("ART2:1")}}};
    for (const auto &[numero, righe] : attese) {
        auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
        ASSERT_EQ(f->carica(numero, {}), DocumentoVendita::EsitoCaricamento::Caricato);
        QStringList lette;
        // Reference rows are shown by their text and item rows by their quantity, as in ART3:3.
        for (const auto &r : f->righe())
            lette << r.articolo + u':' + (r.descrittiva() ? r.descrizione : QString::number(r.quantita));
        EXPECT_EQ(lette, righe) << numero;
    }
    EXPECT_EQ(verificaInvarianti(db), 2);
}

// Invoices whose causal moves stock, run after run: each invoice's stock rows and items hold what
// a replay of the ledger gives, whether the row is new to the run, shared with the invoice before
// or stored before the run.
TEST_P(GenerazioneTest, FattureCheMuovonoIlMagazzinoLascianoIProgressiviDelRicalcolo)
{
    // Causal 006 is the one the generated invoices carry. With these signs it adds to the unloaded
    // quantity and value, so saving an invoice changes the stock totals.
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Qta Scarichi\" = '+', \"Valore Scarichi\" = '+', "
                          "\"Data Ultima Vendita\" = '>' WHERE \"Codice Causale\" = '006'"));
    // Reads the stock rows as text, one string per row: warehouse, item and lot, then the totals
    // named by colonne(). The fixed sort order lets two readings be compared as plain lists.
    const auto totali = [this] {
        QStringList righe;
        Query q(db);
        // The separator carries the inner quotes, so only the first and the last have to be added
        // around the joined names.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", %1 FROM \"Contabile "
                                            "Articoli\" ORDER BY \"Deposito\", \"Codice Articolo\", \"Lotto\"")
                                 .arg(QStringLiteral("\"") + TotaliMagazzino::colonne().join(QStringLiteral("\", \""))
                                      + QStringLiteral("\"")),
                             {}));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 3 + TotaliMagazzino::colonne().size(); ++i)
                v << q.valore(i).toString();
            righe << v.join(u'|');
        }
        return righe;
    };
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10.5}, {"ART2", 1, 3}});
    ddt(2, {}, QStringLiteral("000012"), {{"ART1", 3, 10.5}, {"ART3", 2, 4}});
    ddt(3, {}, QStringLiteral("000013"), {{"ART1", 1, 9}, {"ART3", 5, 4}, {"ART4", 1, 1}});
    ddt(4, {}, QStringLiteral("000013"), {{"ART2", 4, 2}, {"ART4", 2, 1}});
    // ART1 is in notes 1, 2 and 3, so invoice 2 meets a stock row that invoice 1 has changed in
    // the same run, while ART4 enters with invoice 2 alone.
    piano({{1, "", 1, ""}, {1, "", 2, ""}, {2, "", 3, ""}, {2, "", 4, ""}});
    EseguiGenerazione(db, opzioni());
    // These notes use the same four items, so the second run starts from stock rows that are
    // already stored. The six notes expected below cover both runs.
    ddt(5, {}, QStringLiteral("000012"), {{"ART1", 7, 10}, {"ART4", 3, 1}});
    ddt(6, {}, QStringLiteral("000013"), {{"ART2", 1, 3}, {"ART3", 1, 4}});
    piano({{3, "", 5, ""}, {4, "", 6, ""}});
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(e.salvati, 2) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(verificaInvarianti(db), 6);
    const QStringList vivi = totali();
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(vivi.isEmpty());
    // The replay rewrites the totals, so the live ones have to be read before it.
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(vivi, totali());
}

// While another live program runs the stock closing to the invoices' date, invoices that move
// the stock are refused with the closing's workstation and date, and nothing of them is
// written; once the closing's date is before the invoices', the same plan saves. On a server the
// hold is read in the save's first queue, on SQLite by its own statements.
TEST_P(GenerazioneTest, FattureDuranteLaChiusuraAltruiNonSalvateEPoiSalvate)
{
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Qta Scarichi\" = '+', \"Valore Scarichi\" = '+' "
                          "WHERE \"Codice Causale\" = '006'"));
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10.5}, {"ART2", 1, 3}});
    ddt(2, {}, QStringLiteral("000013"), {{"ART1", 1, 9}, {"ART3", 5, 4}});
    piano({{1, "", 1, ""}, {2, "", 2, ""}});
    // This row has the same session id as the hold written below and a signal of the present
    // moment in UTC, which makes the holder count as a running program.
    esegui(QStringLiteral("INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", \"IdPostazione\", "
                          "\"Ultimo Segnale\") VALUES ('altro-programma', ?, 'P2', ?)"),
           {NomeComputer(), QDateTime::currentDateTimeUtc()});
    TitolareTenuta p2;
    p2.postazione = QStringLiteral("P2");
    p2.sessione = QStringLiteral("altro-programma");
    // The closing's date is the invoices' own date, 31 March. That day still belongs to the closed
    // period, so this is the limit case that must be refused.
    ASSERT_TRUE(ScriviRiferimento(db, NomeDataCambioEsercizio(), QDate(2025, 3, 31).toString(Qt::ISODate)));
    ASSERT_TRUE(ScriviRiferimento(db, NomeTenutaCambioEsercizio(), p2.valore()));
    // The quantity unloaded of an item, over its stock rows (the DDT have unloaded it already).
    const auto scaricati = [this](const QString &articolo) {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"Quantità Scarichi\") FROM \"Contabile Articoli\" WHERE "
                                            "\"Codice Articolo\" = ?"),
                             {articolo}));
        // A SUM without grouping returns one row even when no stock row matches, so -1 stands
        // apart from a real total of 0.
        return q.next() ? q.valore(0).toDouble() : -1;
    };
    // Puts the invoices, their stock rows, the unloaded ART1 and the marks into one list, so that
    // a refused invoice that left a row, a quantity or a mark behind is noticed by a single
    // comparison.
    const auto stato = [&] {
        return QStringList{QString::number(contaRighe(db, QStringLiteral("Fatture"))),
                           QString::number(contaRighe(db,
                                                      QStringLiteral("Movimenti Magazzino"),
                                                      QStringLiteral("\"Tipo documento\" = 'F'"))),
                           QString::number(scaricati(QStringLiteral("ART1"))),
                           QString::number(marca(1) + marca(2))};
    };
    const QStringList prima = stato();
    const EsitoGenerazione rifiutate = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(rifiutate.salvati, 0) << rifiutate.registro.join(u'\n').toStdString();
    EXPECT_EQ(rifiutate.saltati, 2);
    EXPECT_EQ(stato(), prima);
    EXPECT_EQ(rifiutate.registro
                  .filter(QStringLiteral("Cambio esercizio di magazzino in corso sulla postazione P2: "
                                         "impossibile registrare movimenti con data fino al 31/03/2025."))
                  .size(),
              2)
        << rifiutate.registro.join(u'\n').toStdString();

    // The closing runs to the day before: the invoices are after its period.
    ASSERT_TRUE(ScriviRiferimento(db, NomeDataCambioEsercizio(), QDate(2025, 3, 30).toString(Qt::ISODate)));
    // The plan is not written again: the refused run has left it in place for this one.
    const EsitoGenerazione salvate = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(salvate.salvati, 2) << salvate.registro.join(u'\n').toStdString();
    EXPECT_EQ(verificaInvarianti(db), 2);
    // The notes had unloaded 2 + 1 = 3 of ART1, and the invoices unload the same 3 again under the
    // changed causal, which makes 6.
    EXPECT_EQ(scaricati(QStringLiteral("ART1")), 6);
}

// An invoice that cannot be saved must not stop the ones after it. The invoices 1, 2 and 3 meet a
// note already billed, a number already taken and no obstacle, in that order.
TEST_P(GenerazioneTest, DdtGiaFatturatoONumeroPresoNonSalvanoEIlRestoProsegue)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    ddt(2, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    ddt(3, {}, QStringLiteral("000013"), {{"ART2", 1, 10}});
    ddt(4, {}, QStringLiteral("000013"), {{"ART2", 1, 10}});
    piano({{1, "", 1, ""}, {1, "", 2, ""}, {2, "", 3, ""}, {3, "", 4, ""}});
    // Meanwhile DDT 2 was invoiced elsewhere and invoice 2 was saved by another workstation.
    esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 1 WHERE \"Numero\" = 2"));
    // Number 2 with an empty series is enough to make the number taken; the row needs no lines or
    // customer for that.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Fatture"),
                              {{QStringLiteral("Numero"), 2.0},
                               {QStringLiteral("Serie"), QStringLiteral("")},
                               {QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")}}));
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(e.salvati, 1);
    EXPECT_EQ(e.saltati, 2);
    // first() needs an element, so the test stops here if the list is empty.
    ASSERT_EQ(e.documenti.size(), 1);
    EXPECT_EQ(e.documenti.first().numero, 3);
    // Note 1 was free, but it shares its invoice with note 2, already billed. The invoice is saved
    // with all its notes or not at all, so note 1 stays unmarked.
    EXPECT_EQ(marca(1), 0);
    EXPECT_EQ(marca(3), 0);
    EXPECT_EQ(marca(4), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Numero\" = 1")), 0);
    EXPECT_TRUE(e.testoCompletamento().startsWith(
        QStringLiteral("Elaborazione completata.\nGenerate n. 1 nuove fatture.\nNon generate n. 2 fatture:\n")))
        << e.testoCompletamento().toStdString();
    EXPECT_TRUE(e.testoCompletamento().contains(QStringLiteral("Fattura n. 1: il D.d.T. n. 2 è già stato fatturato")));
    EXPECT_TRUE(e.testoCompletamento().contains(QStringLiteral("Fattura n. 2: il numero è già")));
    // One refusal is enough to turn the closing message into a warning, even though an invoice was
    // saved.
    EXPECT_EQ(e.iconaCompletamento(), Avvisi::Icona::Avviso);
}

// The missing plan has to be tried first, because piano({}) then stores one. An empty plan still
// counts as read, leaves primoNumero at 0 and creates no invoice, and neither case shows the user
// a message.
TEST_P(GenerazioneTest, PianoMancanteOVuotoNonFaNulla)
{
    const EsitoGenerazione mancante = EseguiGenerazione(db, opzioni());
    EXPECT_FALSE(mancante.pianoLetto);
    piano({});
    const EsitoGenerazione vuoto = EseguiGenerazione(db, opzioni());
    EXPECT_TRUE(vuoto.pianoLetto);
    EXPECT_EQ(vuoto.primoNumero, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
    EXPECT_TRUE(avvisi.testi().isEmpty());
}

// Interrupting a run must not cut an invoice in half: invoice 1 is saved with both its notes, and
// invoice 2 is not saved.
TEST_P(GenerazioneTest, AnnullatoSiFermaDopoIlDocumentoInCorso)
{
    for (qint64 n = 1; n <= 3; ++n)
        ddt(n, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    piano({{1, "", 1, ""}, {1, "", 2, ""}, {2, "", 3, ""}});
    auto o = opzioni();
    // Answers true only while nothing is done yet, so the request to stop comes as soon as fatti
    // leaves 0.
    o.progresso = [](const ProgressoGenerazione &p) { return p.fatti == 0; };
    const EsitoGenerazione e = EseguiGenerazione(db, o);
    EXPECT_TRUE(e.interrotta);
    EXPECT_EQ(e.salvati, 1);
    // Notes 1 and 2 are marked and note 3 is not: 1 + 1 + 0 = 2.
    EXPECT_EQ(marca(1) + marca(2) + marca(3), 2);
    EXPECT_EQ(verificaInvarianti(db), 2);
}

// In the summary mode equal rows of several notes become one. Rows are kept apart by price and by
// parcels here, and the same note number occurs in two series.
TEST_P(GenerazioneTest, RiepilogoSommaLeRighePerArticoloEIDatiDiTestata)
{
    ddt(12, {}, QStringLiteral("000012"), {{"ART1", 5, 10}, {"ART2", 1, 4}, {"-D", 0, 0}}, 1000);
    ddt(12, QStringLiteral("B"), QStringLiteral("000012"), {{"ART1", 5, 10}, {"ART1", 2, 11}}, 300);
    // Parcels are a column of the grouping: rows that differ in them stay apart.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero Colli\" = 3 WHERE \"Tipo documento\" = 'D' AND "
                          "\"Codice Articolo\" = 'ART2'"));
    // Has to be stored after the update: its ART2 row keeps its own parcel count while that of
    // note 12 has 3, so two ART2 rows of one piece remain.
    ddt(13, {}, QStringLiteral("000012"), {{"ART2", 1, 4}});
    // Another workstation's rows in the work table stay as they are.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Elaborazione movimenti riepilogo DDT"),
                              {{QStringLiteral("ClientName"), QStringLiteral("ALTRO")},
                               {QStringLiteral("Codice Articolo"), QStringLiteral("ART4")}}));
    piano({{1, "", 12, ""}, {1, "", 12, "B"}, {1, "", 13, ""}});
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni(true));
    ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
    ASSERT_EQ(f->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    QStringList righe;
    // At price 10 the ART1 rows give 5 + 5 = 10, and the 2 pieces at price 11 stay apart. The -D
    // row of note 12 is not carried over, so the three descriptive rows are the references.
    for (const auto &r : f->righe())
        righe << r.articolo + u':' + (r.descrittiva() ? r.descrizione : QString::number(r.quantita));
    // References in series and number order, then the items in code order.
    EXPECT_EQ(righe,
              (QStringList{QStringLiteral("-D:Da D.d.T. n.12 del 05/03/25"),
                           QStringLiteral("-D:Da D.d.T. n.13 del 05/03/25"),
                           QStringLiteral("-D:Da D.d.T. n.12/B del 05/03/25"),
                           QStringLiteral("ART1:10"),
                           QStringLiteral("ART1:2"),
                           QStringLiteral("ART2:1"),
                           QStringLiteral("ART2:1")}));
    // The charges 1000 and 300 are 10.00 and 2.00 plus 1.00, together 13.
    EXPECT_EQ(f->testata().speseTrasporto, Valuta::daIntero(13));
    // A summary stands for several notes, so its header names none of them.
    EXPECT_EQ(f->testata().numeroDDT, 0);
    // Both notes numbered 12, the plain one and that of series B, are marked.
    EXPECT_EQ(marca(12), 2);
    EXPECT_EQ(marca(13), 1);
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Elaborazione movimenti riepilogo DDT"),
                         QStringLiteral("\"ClientName\" = 'ALTRO'")),
              1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Collegamenti Documenti"), QStringLiteral("\"TipoDocPartenza\" = 'D'")), 3);
}

// DDT of one row and of several (written row by row or all together on a server) sum into one
// row per item on either engine: every writer stores an empty text alike, and the alignment
// brings rows stored before (Null texts) into the same form.
TEST_P(GenerazioneTest, RiepilogoDiDdtDiUnaRigaEDiPiuRighe)
{
    // The three notes store 1 + 2 + 1 = 4 rows, each expected to hold an empty text and not Null
    // in the second description.
    ddt(20, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    ddt(21, {}, QStringLiteral("000012"), {{"ART1", 2, 10}, {"ART2", 1, 4}});
    ddt(22, {}, QStringLiteral("000012"), {{"ART2", 3, 4}});
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'D' AND \"Descrizione Articolo 2\" = ''")),
              4);
    // Only note 22 is turned to Null. SQL grouping keeps Null and empty text apart, so without the
    // alignment its 3 pieces of ART2 would not join the single one of note 21.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Descrizione Articolo 2\" = NULL, \"Lotto\" = NULL "
                          "WHERE \"Numero\" = 22"));
    ASSERT_TRUE(TabelleStandardMagazzino::AllineaTestiVuotiMovimenti(db));
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Descrizione Articolo 2\" IS NULL")),
              0);
    piano({{1, "", 20, ""}, {1, "", 21, ""}, {1, "", 22, ""}});
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni(true));
    ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
    ASSERT_EQ(f->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    QStringList righe;
    // Leaves out the reference rows. The sums are 1 + 2 = 3 for ART1 and 1 + 3 = 4 for ART2.
    for (const auto &r : f->righe())
        if (!r.descrittiva())
            righe << r.articolo + u':' + QString::number(r.quantita);
    EXPECT_EQ(righe, (QStringList{QStringLiteral("ART1:3"), QStringLiteral("ART2:4")}));
}

// Joins two settings that change a normal run: item codes left out of invoices, and a customer
// whose invoices are treated as summaries although the options do not ask for it.
TEST_P(GenerazioneTest, CodiciEsclusiEClienteConFatturaRiepilogativa)
{
    // The codes are separated by bars. Blanks, letter case and the empty entry between two bars
    // must not matter: this text excludes ART2 and -D.
    ASSERT_TRUE(ScriviRiferimentoMemo(db,
                                      QStringLiteral("Fattura Differita - CodiciArticoloDaEscludere"),
                                      QStringLiteral("|  art2 ||-d")));
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Fattura riepilogativa\" = 1 WHERE \"Codice Cliente\" = "
                          "'000012'"));
    ddt(5, {}, QStringLiteral("000012"), {{"ART1", 1, 10}, {"ART2", 1, 4}, {"-D", 0, 0}});
    // Gives the note a destination, so that the empty one expected in the invoice is not just
    // copied from an empty note.
    esegui(
        QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Codice dest\" = 'D1', \"Indirizzo dest\" = 'Via Po'"));
    piano({{1, "", 5, ""}});
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
    ASSERT_EQ(f->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    // The exclusion of -D applies to the note's own rows: the reference row, which has the same
    // code, is still there, followed by ART1.
    ASSERT_EQ(f->righe().size(), 2);
    EXPECT_EQ(f->righe().at(0).descrizione, QStringLiteral("Da D.d.T. n.5 del 05/03/25"));
    EXPECT_EQ(f->righe().at(1).articolo, QStringLiteral("ART1"));
    // For this customer the header has no note number, no note date and no destination, even
    // though the invoice bills a single note.
    EXPECT_EQ(f->testata().numeroDDT, 0);
    EXPECT_FALSE(f->testata().dataDDT.isValid());
    EXPECT_TRUE(f->testata().codiceDestinazione.isEmpty());
    EXPECT_TRUE(f->testata().indirizzoDestinazione.isEmpty());
}

// A trial must generate real invoices, visible while it lasts, and then leave the company's data
// as they were.
TEST_P(GenerazioneTest, ProvaSuCopiaOTransazioneLasciaLAziendaComEra)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    ddt(2, {}, QStringLiteral("000013"), {{"ART2", 2, 10}});
    piano({{1, "", 1, ""}, {2, "", 2, ""}});
    // The session is shared by the whole program. It is pointed at the fixture's database before
    // apriSessione(), with an archive folder on SQLite and connection parameters plus database
    // name on a server.
    Sessione &s = Sessione::corrente();
    s.azzeraAzienda();
    s.CodiceAziendaAttiva = QStringLiteral("001");
    s.TipoDatabase = GetParam() == MotoreDb::Sqlite ? QStringLiteral("0") : QStringLiteral("1");
    s.PathArchiviAzienda = GetParam() == MotoreDb::Sqlite
                               ? cartella() + QStringLiteral("/ARCHIVI")
                               : parametri().percorso + QStringLiteral(" dbname=") + parametri().database;
    // Taken before the session is opened, so it shows the data as no trial has touched them.
    const QStringList prima = istantanea();
    apriSessione();
    DatabaseAzienda &sessione = s.database();
    {
        // The block ends the life of prova before the checks that follow, which look at the
        // company after the trial.
        ProvaGenerazione prova(sessione);
        ASSERT_TRUE(prova.inizia()) << avvisi.testi().join(u'\n').toStdString();
        EXPECT_TRUE(ProvaGenerazione::inCorso());
        auto o = opzioni();
        o.prova = true;
        const EsitoGenerazione e = EseguiGenerazione(sessione, o);
        EXPECT_EQ(e.salvati, 2) << e.registro.join(u'\n').toStdString();
        // Inside the trial the invoices are complete and visible through the session's connection.
        EXPECT_EQ(verificaInvarianti(sessione), 2);
        EXPECT_TRUE(prova.termina());
    }
    EXPECT_FALSE(ProvaGenerazione::inCorso());
    EXPECT_EQ(istantanea(), prima);
    // The same connection that showed two invoices during the trial must now find none.
    EXPECT_EQ(contaRighe(sessione, QStringLiteral("Fatture")), 0);
    // On SQLite the trial works on a copy in a file, which is expected to be still on disk after
    // the end.
    if (GetParam() == MotoreDb::Sqlite) {
        EXPECT_TRUE(QFileInfo::exists(PercorsoCopiaTemporanea(1)));
    }
    // Clears the shared session, so that the next test does not inherit this company.
    s.azzeraAzienda();
}

// The tests above read the engine from GetParam(), so they run only once the suite is instantiated
// with the engines.
CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneTest);

// One case for DividiInRighe: the text to break and the lines it must give.
struct CasoRighe
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char *nome;
    const char *testo;
    QStringList righe;
};

// GoogleTest finds this by the argument's type and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const CasoRighe &c, std::ostream *os)
{
    *os << c.nome;
}

class DividiInRigheTest : public testing::TestWithParam<CasoRighe>
{};

// Lines break at blanks. "Da Documento di trasporto" has 25 characters, and with " n.12/B" it
// would reach 32, so the number starts the next line. A word longer than 30 is cut: 34 digits give
// a full line of 30, and the remaining 1234 shares its line with x.
TEST_P(DividiInRigheTest, RigheDiTrentaCaratteri)
{
    EXPECT_EQ(DividiInRighe(QString::fromUtf8(GetParam().testo), 30), GetParam().righe);
}

// The 27 characters of Breve fit in one line. In ACapoComeBlank the pair of carriage return and
// line feed counts as a single blank, not as two and not as a forced break.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    DividiInRigheTest,
    testing::Values(CasoRighe{"Breve", "Da D.d.T. n.12 del 05/03/24", {"Da D.d.T. n.12 del 05/03/24"}},
                    CasoRighe{"OltreTrenta",
                              "Da Documento di trasporto n.12/B del 05/03/24",
                              {"Da Documento di trasporto", "n.12/B del 05/03/24"}},
                    CasoRighe{"ParolaLunga",
                              "Da 1234567890123456789012345678901234 x",
                              {"Da", "123456789012345678901234567890", "1234 x"}},
                    CasoRighe{"ACapoComeBlank", "Da D.d.T.\r\nn.1", {"Da D.d.T. n.1"}}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
