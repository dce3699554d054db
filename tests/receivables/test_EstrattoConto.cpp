/*
 * Checks a customer's statement of account and risk figure against instalments seeded in a test
 * database. The usual path is to write Scadenza rows, fill a selection, run elabora for a
 * workstation name, then compare the totals and the lines read back with righe. Lines are stored
 * per workstation in a work table, and an EstrattoConto also keeps the lines it has just written
 * for one read, so a second object is used where the table's own content is wanted. The wording of
 * the risk state is checked apart, from a table of cases and with no database.
 */
#include "ProvaScadenze.h"

#include "receivables/EstrattoConto.h"
#include "receivables/RischioClienteFinestra.h"

namespace {

class EstrattoContoTest : public ProvaScadenze
{
protected:
    // Reads through a fresh EstrattoConto, which has no lines of its own to hand back, so the
    // result is what the table holds. Only the amount is trimmed: the leading blanks of
    // descriptions and dates are part of what the tests compare. Null and empty fields look the
    // same in this form.
    QStringList righe(const QString &postazione = QStringLiteral("PC01"))
    {
        EstrattoConto e(db);
        QList<RigaEstrattoConto> rr;
        (void) e.righe(postazione, rr);
        QStringList out;
        for (const auto &r : std::as_const(rr))
            out << QStringList{r.descrizione, r.numero, r.note, r.data, r.importo.trimmed(), r.pagato, r.progressivo}
                       .join(QLatin1Char('|'));
        return out;
    }
};

// Invoice 11 of 100.00 as one RB bill that came back unpaid and was replaced; invoice 12 of
// 50.00 half paid by direct remittance; a credit note of 20.00 left open. The running balance
// runs over the whole statement: documents less payments plus the replacement.
TEST_P(EstrattoContoTest, SaldoConInsolutoSostituito)
{
    Scadenza a = scadenza(1, QStringLiteral("RB"), euro(100), euro(100), QStringLiteral("000001"), QDate(2025, 1, 31));
    a.note = QStringLiteral("Scadenza insoluta");
    a.dataDocumento = QDate(2025, 1, 1);
    // The replacement starts as a copy so that customer, document and amount stay equal to the
    // first bill's; only what makes it a new, unpaid bill is changed below.
    Scadenza b = a;
    b.numero = 2;
    b.importoPagato = {};
    b.insoluto = true;
    // Points back to the numero of the first bill, the one that came back unpaid.
    b.numeroInsoluto = 1;
    b.dataScadenza = QDate(2025, 2, 28);
    b.note.clear();
    Scadenza c = scadenza(3, QStringLiteral("RD"), euro(50), euro(25), QStringLiteral("000001"), QDate(2025, 3, 31));
    c.numeroDocumento = 12;
    c.dataDocumento = QDate(2025, 2, 1);
    Scadenza d = scadenza(4, QStringLiteral("RD"), euro(-20), {}, QStringLiteral("000001"), QDate(2025, 4, 30));
    d.tipo = QStringLiteral("CL");
    d.numeroDocumento = 13;
    d.dataDocumento = QDate(2025, 3, 1);
    // Belongs to another customer; if the selection let it through, the 999.00 would show at once
    // in both totals.
    Scadenza altro = scadenza(5, QStringLiteral("RD"), euro(999), {}, QStringLiteral("000002"));
    for (const Scadenza &s : {a, b, c, d, altro})
        scrivi(s);
    // Sets document 11 and its date straight in the table for both bills, so that they fall into
    // one partita. The Insoluto flag becomes 1 on number 2 alone.
    for (const Scadenza &s : {a, b})
        ASSERT_TRUE(
            Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Insoluto\" = ?, \"Numero Documento\" = "
                                            "11, \"Data Documento\" = ? WHERE \"Numero Progressivo\" = ?"),
                             {s.insoluto ? 1 : 0, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), s.numero}));
    EstrattoConto e(db);
    Valuta totale, saldo;
    bool documenti = false;
    SelezioneEstrattoConto sel;
    sel.codice = QStringLiteral("000001");
    sel.soloAperte = false;
    // Both totals are cleared inside the lambda, so each call starts from zero and nothing left by
    // an earlier call can reach the checks below.
    falliscaOgniIstruzione([&] {
        totale = saldo = Valuta();
        return e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti);
    });
    EXPECT_TRUE(documenti);
    // The replacement bill is not a new document: its 100.00 is left out here and counts only in
    // the balance.
    EXPECT_EQ(totale, euro(100 + 50 - 20));
    // 130 of documents, 125 paid, 100 owed again by the replacement.
    EXPECT_EQ(saldo, euro(105));
    // The last column runs on across the partite: 100, then 0 after the payment, 100 again with
    // the replacement, 150, 125 and finally 105. "Saldo partita" starts afresh in each group
    // instead: 100, 25 and -20, which add up to the same 105.
    EXPECT_EQ(righe(),
              (QStringList{QStringLiteral(" Partita n. 1||||||"),
                           QStringLiteral("    Fattura emessa|11|del| 01/01/2025|100,00||100,00"),
                           QStringLiteral("       Ricevuta bancaria|1|scad. il|31/01/2025|100,00|100,00|0,00"),
                           QStringLiteral(
                               "       Ricevuta bancaria da insol.|2|scad. il|28/02/2025|100,00|0,00|100,00"),
                           QStringLiteral("||||Saldo partita|100,00|"),
                           QStringLiteral(" Partita n. 2||||||"),
                           QStringLiteral("    Fattura emessa|12|del| 01/02/2025|50,00||150,00"),
                           QStringLiteral("       Rimessa diretta|3|scad. il|31/03/2025|50,00|25,00|125,00"),
                           QStringLiteral("||||Saldo partita|25,00|"),
                           QStringLiteral(" Partita n. 3||||||"),
                           QStringLiteral("    Nota di credito emessa|13|del| 01/03/2025|-20,00||105,00"),
                           QStringLiteral("       Rimessa diretta|4|scad. il|30/04/2025|-20,00|0,00|105,00"),
                           QStringLiteral("||||Saldo partita|-20,00|")}));
    // Customer, number and date are those of invoice 11, but the type asked for is the one given
    // to credit note 13. The 100.00 paid on the invoice must not be found under it.
    EXPECT_EQ(e.pagatoPartita(QStringLiteral("CL"), QStringLiteral("000001"), 11, QStringLiteral("A"), QDate(2025, 1, 1)),
              Valuta());
    // Only open documents: all three still owe something; another workstation's rows stay.
    sel.soloAperte = true;
    ASSERT_TRUE(e.elabora(QStringLiteral("PC02"), sel, totale, saldo, documenti));
    // Five lines for the first partita, which has two bills, and four for each of the others:
    // heading, document, instalment and balance.
    EXPECT_EQ(righe(QStringLiteral("PC02")).size(), 13);
    EXPECT_EQ(righe().size(), 13);
}

// The lines the window shows right after building the statement are the ones just written,
// field for field (Null where a line writes nothing) as a read of the table gives them, a
// bill-issue line among them; once only: the next call reads the table.
TEST_P(EstrattoContoTest, RigheAppenaScritteComeLaTabella)
{
    Scadenza a = scadenza(1, QStringLiteral("RB"), euro(100), euro(100));
    // Together with conEmissione below, this is what brings the bill-issue line into the
    // statement.
    a.distinta = true;
    Scadenza b = scadenza(2, QStringLiteral("RD"), euro(30));
    // One document number for both instalments gives a single partita; two would add another
    // heading, document and balance line and upset the count of 6.
    b.numeroDocumento = a.numeroDocumento;
    for (const Scadenza &s : {a, b})
        scrivi(s);
    // Null is written as <null> and an empty string as [], so the comparison can tell them apart.
    // Nothing is trimmed here, unlike in righe of the fixture, because the padding has to match
    // too.
    const auto campi = [](const QList<RigaEstrattoConto> &rr) {
        QStringList out;
        for (const auto &r : rr) {
            QStringList c;
            for (const QString *v : {&r.descrizione,
                                     &r.numero,
                                     &r.serie,
                                     &r.note,
                                     &r.data,
                                     &r.simbolo,
                                     &r.importo,
                                     &r.pagato,
                                     &r.progressivo,
                                     &r.dataPagamento})
                c << (v->isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + *v + QLatin1Char(']'));
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    // The new object has run no elabora, so its answer can come only from the table.
    const auto rilette = [&](const QString &postazione) {
        EstrattoConto altro(db);
        QList<RigaEstrattoConto> rr;
        (void) altro.righe(postazione, rr);
        return campi(rr);
    };
    EstrattoConto e(db);
    Valuta totale, saldo;
    bool documenti = false;
    SelezioneEstrattoConto sel;
    sel.codice = QStringLiteral("000001");
    sel.soloAperte = false;
    sel.conEmissione = true;
    ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti));
    QList<RigaEstrattoConto> subito;
    // The same object that built the statement is asked, so this is the one read that may be
    // answered from the lines just written.
    ASSERT_TRUE(e.righe(QStringLiteral("PC01"), subito));
    const QStringList tabella = rilette(QStringLiteral("PC01"));
    // Heading, document, two instalments, the issue line and the balance.
    ASSERT_EQ(tabella.size(), 6);
    EXPECT_TRUE(tabella.at(3).startsWith(QStringLiteral("[          Emissione effetti]")));
    EXPECT_EQ(campi(subito), tabella);
    // Another workstation's statement does not answer for this one, and the lines are given once.
    ASSERT_TRUE(e.elabora(QStringLiteral("PC02"), sel, totale, saldo, documenti));
    // Removing the last stored line makes the table one shorter than what was just written, so the
    // number of lines returned tells which of the two sources answered.
    ASSERT_TRUE(Query(db).esegui(
        QStringLiteral("DELETE FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ? AND \"ID\" = (SELECT "
                       "MAX(\"ID\") FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ?)"),
        {QStringLiteral("PC02"), QStringLiteral("PC02")}));
    QList<RigaEstrattoConto> altra;
    ASSERT_TRUE(e.righe(QStringLiteral("PC01"), altra));
    EXPECT_EQ(campi(altra), tabella);
    // The read for PC01 in between has already used up the lines kept for PC02, so this one goes
    // to the table and misses the deleted line.
    ASSERT_TRUE(e.righe(QStringLiteral("PC02"), altra));
    EXPECT_EQ(campi(altra), rilette(QStringLiteral("PC02")));
    // Five also shows that righe replaces the content of the list passed in: it still held the six
    // lines of PC01.
    EXPECT_EQ(altra.size(), 5);
    // After a statement that failed, what is shown is what the table still holds.
    ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti));
    ASSERT_TRUE(Query(db).esegui(
        QStringLiteral("DELETE FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ? AND \"ID\" = (SELECT "
                       "MAX(\"ID\") FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ?)"),
        {QStringLiteral("PC01"), QStringLiteral("PC01")}));
    // With every statement failing, elabora must return false, leave the five stored lines in
    // place and forget the six kept from the run before.
    ImpostaGuastoDiProva([](const QString &) { return true; });
    EXPECT_FALSE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti));
    // The fault has to be lifted before the read, whose own statement would fail as well.
    ImpostaGuastoDiProva({});
    ASSERT_TRUE(e.righe(QStringLiteral("PC01"), subito));
    EXPECT_EQ(campi(subito), tabella.mid(0, 5));
}

// A paid-up document is left out of an "open only" statement; nothing at all says so.
TEST_P(EstrattoContoTest, SoloAperteENessunDato)
{
    scrivi(scadenza(1, QStringLiteral("RD"), euro(40), euro(40)));
    EstrattoConto e(db);
    Valuta totale, saldo;
    bool documenti = false;
    // soloAperte is not set in this test: it relies on the default, which leaves paid-up documents
    // out.
    SelezioneEstrattoConto sel;
    sel.codice = QStringLiteral("000001");
    ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti));
    // The customer does have a document, so the flag is true although no line was written; it is
    // false only when the selection finds nothing, as below.
    EXPECT_TRUE(documenti);
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_EQ(totale, Valuta());
    // The quote and the SQL words count as plain text of the code. No customer has that code, so
    // nothing is found and the user is told.
    sel.codice = QStringLiteral("' OR 1=1 --");
    ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, documenti));
    EXPECT_FALSE(documenti);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun dato da elaborare.")));
}

// One row of the table of cases: the inputs of stato and the text and colour expected. The first
// field becomes the name of the test, so it must be unique and made of letters, digits or
// underscores.
struct CasoStato
{
    const char *nome;
    const char *codice;
    double fido, rischio;
    const char *testo;
    StatoRischio::Colore colore;
};

class StatoRischioTest : public testing::TestWithParam<CasoStato>
{};

TEST_P(StatoRischioTest, Testo)
{
    const CasoStato &c = GetParam();
    // The amounts in the text follow the decimals set in the session, so they are fixed here
    // rather than left to whatever test ran before.
    Sessione::corrente().azienda.DecimaliImporti = 2;
    const StatoRischio s = RischioClienteFinestra::stato(QString::fromLatin1(c.codice),
                                                         c.fido,
                                                         c.rischio,
                                                         QStringLiteral("EUR"));
    EXPECT_EQ(s.testo.toStdString(), c.testo);
    EXPECT_EQ(s.colore, c.colore);
}

// An empty code wins over the amounts, which would otherwise leave 50 available. Above the limit
// the excess is shown, 150.5 - 100 = 50,50; below it the remainder, 100 - 40 = 60,00. A risk equal
// to the limit still counts as within it, and a limit of zero is exceeded by a single cent.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    StatoRischioTest,
    testing::Values(
        CasoStato{"SenzaCliente", "", 100, 50, "Stato rischio: cliente non specificato", StatoRischio::Colore::Nessuno},
        CasoStato{"Superato",
                  "000001",
                  100,
                  150.5,
                  "Stato rischio: superato il fido di EUR 50,50",
                  StatoRischio::Colore::Rosso},
        CasoStato{"Disponibile",
                  "000001",
                  100,
                  40,
                  "Stato rischio: ancora disponibile un fido di EUR 60,00",
                  StatoRischio::Colore::Verde},
        CasoStato{"UgualeAlFido",
                  "000001",
                  100,
                  100,
                  "Stato rischio: ancora disponibile un fido di EUR 0,00",
                  StatoRischio::Colore::Verde},
        CasoStato{
            "FidoZero", "000001", 0, 0.01, "Stato rischio: superato il fido di EUR 0,01", StatoRischio::Colore::Rosso}),
    [](const testing::TestParamInfo<CasoStato> &i) { return std::string(i.param.nome); });

// The risk of a customer: its open instalments from the work table, the total matching the
// rules' own computation.
TEST_P(EstrattoContoTest, RischioDalleScadenzeAperte)
{
    // What counts is the part still unpaid: 70 - 20 = 50 here, plus 30 from the next instalment,
    // makes the 80 expected below. The 500 of customer 000002 stays out.
    scrivi(scadenza(1, QStringLiteral("RD"), euro(70), euro(20)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(30)));
    scrivi(scadenza(3, QStringLiteral("RD"), euro(500), {}, QStringLiteral("000002")));
    RischioClienteFinestra r(db);
    QList<VoceRischio> voci;
    ASSERT_TRUE(r.carica(QStringLiteral("PC01"), QStringLiteral("000001"), voci));
    double totale = 0;
    for (const auto &v : std::as_const(voci)) {
        EXPECT_EQ(v.codice, QStringLiteral("000001"));
        totale += v.totale;
    }
    EXPECT_DOUBLE_EQ(totale, 80);
    // The sum of doubles is turned into Valuta first, so that the two results are compared as
    // amounts of money.
    EXPECT_EQ(Valuta::daDouble(totale), CalcolaRischioCliente(db, QStringLiteral("000001"), QStringLiteral("C")));
    // No customer has this text as a code, so carica returns false, and the count after it shows
    // that the three instalments are still there.
    EXPECT_FALSE(r.carica(QStringLiteral("PC01"), QStringLiteral("'; DELETE FROM \"Scadenziario\"; --"), voci));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 3);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(EstrattoContoTest);
