/*
 * Checks the instalment register by writing rows, running one register command on them and reading
 * the columns back from the database, so a result held in memory alone would not pass. Commands
 * that touch several rows are also run through falliscaOgniIstruzione, and the checks after it
 * expect the finished result. Totals are read by loading rows with elenco and feeding them to
 * TotaliScadenziario, then compared with hand-worked or independently summed amounts and with the
 * balance from GetResiduoScadenzeCliFor. The token that takes a number or loads a row is also the
 * one passed to the save that follows.
 */
#include "ProvaScadenze.h"

#include "core/RecordCondivisi.h"
#include "rules/RischioCliente.h"

#include <QRandomGenerator>

namespace {

class RegistroScadenzeTest : public ProvaScadenze
{
protected:
    // Computes totals the way a fresh load does: the rows that pass the filter are read from the
    // database and added one by one with '+', with oggi deciding which count as overdue. The check
    // inside is an EXPECT because ASSERT macros can't be used in a function that returns a value.
    TotaliScadenziario totali(const FiltriScadenze &f, const QDate &oggi)
    {
        RegistroScadenze r(db);
        QList<RigaScadenziario> righe;
        EXPECT_TRUE(r.elenco(f, righe));
        TotaliScadenziario t;
        // as_const keeps the loop from detaching the shared Qt list, which would copy it.
        for (const auto &x : std::as_const(righe))
            t.aggiorna(QLatin1Char('+'), x.voce(), oggi);
        return t;
    }
    // Returns the numbers in the order elenco gives them. The callers compare whole lists, so a
    // change of row order fails them as well as a wrong filter.
    QList<qint32> numeri(const FiltriScadenze &f)
    {
        RegistroScadenze r(db);
        QList<RigaScadenziario> righe;
        EXPECT_TRUE(r.elenco(f, righe));
        QList<qint32> n;
        for (const auto &x : std::as_const(righe))
            n << x.numero;
        return n;
    }
};

// A new instalment is inserted under its number; a change is written back; a change loaded
// before another window saved the row gets the question, and "No" keeps the other's save.
TEST_P(RegistroScadenzeTest, SalvataggioNuovaVariataEVariataDaAltri)
{
    RegistroScadenze r(db);
    const qint32 n = r.prendiNumero(7);
    // On an empty register the first number handed out is 1.
    ASSERT_EQ(n, 1);
    Scadenza s = scadenza(n, QStringLiteral("RB"), euro(120.5));
    s.serie = QStringLiteral("ABCDEF"); // the six characters a posted series may have
    ASSERT_EQ(r.salva(s, true, 7), RegistroScadenze::Esito::Salvato)
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(valore(n, QStringLiteral("Serie")).toString(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(Valuta::daDb(valore(n, QStringLiteral("Importo Scadenza"))), euro(120.5));
    // The comparison goes through toString, so a Null column and an empty text both satisfy it.
    EXPECT_EQ(valore(n, QStringLiteral("Nostra Banca")).toString(), QString());

    // Two windows load the row; the second saves first.
    auto a = r.caricaPerVariazione(n, 11);
    auto b = r.caricaPerVariazione(n, 12);
    ASSERT_TRUE(a && b);
    b->note = QStringLiteral("dalla seconda");
    ASSERT_EQ(r.salva(*b, false, 12), RegistroScadenze::Esito::Salvato);
    a->note = QStringLiteral("dalla prima");
    // The answer has to be set before the save, because the question is asked while salva runs.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(r.salva(*a, false, 11), RegistroScadenze::Esito::Rinunciato);
    // One message so far means that the insert and the second window's save asked nothing; the
    // question came from the stale save.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.first().testo.contains(QStringLiteral("variato da un altro utente")));
    EXPECT_EQ(valore(n, QStringLiteral("NOTE")).toString(), QStringLiteral("dalla seconda"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The same copy is saved again after the refusal, so giving up must leave its note and its
    // stale state as they were. This time the answer is yes and "dalla prima" replaces "dalla
    // seconda" in the same row.
    EXPECT_EQ(r.salva(*a, false, 11), RegistroScadenze::Esito::Salvato);
    EXPECT_EQ(valore(n, QStringLiteral("NOTE")).toString(), QStringLiteral("dalla prima"));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 1);
}

// A number another window wrote a row under is never overwritten by a new instalment: the
// new one takes the next free number.
TEST_P(RegistroScadenzeTest, NuovaNonSovrascriveUnaRigaGiaScrittaColSuoNumero)
{
    RegistroScadenze r(db);
    const qint32 n = r.prendiNumero(7);
    // The row is written straight to the table after the number was handed out, which puts another
    // window's row under the number the new instalment still holds.
    scrivi(scadenza(n, QStringLiteral("RD"), euro(10)));
    Scadenza s = scadenza(n, QStringLiteral("RB"), euro(99));
    ASSERT_EQ(r.salva(s, true, 7), RegistroScadenze::Esito::Salvato);
    // salva changes the number in the caller's object, so code that goes on using the instalment
    // must read s.numero after the save. Here n is 1: the row of 10 stays under 1 and the row of
    // 99 goes under 2.
    EXPECT_EQ(s.numero, n + 1);
    EXPECT_EQ(Valuta::daDb(valore(n, QStringLiteral("Importo Scadenza"))), euro(10));
    EXPECT_EQ(Valuta::daDb(valore(n + 1, QStringLiteral("Importo Scadenza"))), euro(99));
}

// One row of the table for the check of a paid amount against the amount due.
struct CasoVerifica
{
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores, as GoogleTest requires.
    const char *nome;
    const char *tipoEffetto;
    double dovuto, pagato;
    const char *messaggio; // empty: accepted
};

class VerificaScadenza : public testing::TestWithParam<CasoVerifica>
{};

// verifica and scadenza are both called without an object, so these cases need no open database
// and run apart from the fixture above.
TEST_P(VerificaScadenza, ImportoPagato)
{
    const CasoVerifica &c = GetParam();
    Scadenza s = ProvaScadenze::scadenza(1, QString::fromLatin1(c.tipoEffetto), euro(c.dovuto), euro(c.pagato));
    EXPECT_EQ(RegistroScadenze::verifica(s).messaggio.toStdString(), c.messaggio);
}

// The kind decides whether a part payment is allowed: 40 of 100 is refused for AB and accepted for
// RD. A bank kind may still have nothing paid, as the first case shows. For payables the limit
// works on the negative side: -50.01 against -50 is too much, although it is the smaller number.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    VerificaScadenza,
    testing::Values(
        CasoVerifica{"BancariaNonPagata", "RB", 100, 0, ""},
        CasoVerifica{"BancariaPagataTutta", "TR", 100, 100, ""},
        CasoVerifica{"BancariaParziale",
                     "AB",
                     100,
                     40,
                     "Per i pagamenti bancari l'importo pagato deve essere uguale all'importo da pagare."},
        CasoVerifica{"RimessaParziale", "RD", 100, 40, ""},
        CasoVerifica{"PagatoOltre", "RD", 100, 100.01, "L'importo pagato e' superiore all'importo da pagare!"},
        CasoVerifica{"PassivaPagataEsatta", "RD", -50, -50, ""},
        CasoVerifica{"PassivaPagataOltre", "RD", -50, -50.01, "L'importo pagato e' superiore all'importo da pagare!"}),
    [](const testing::TestParamInfo<CasoVerifica> &i) { return std::string(i.param.nome); });

// The totals worked out by hand: the account currency, the two sides, overdue rows, bills
// still to present, and a row absorbed by a merge left out.
TEST_P(RegistroScadenzeTest, TotaliAMano)
{
    const QDate oggi(2025, 6, 15);
    // Due the day before oggi, so its 100 is overdue; the next row is due on oggi itself and is
    // not.
    Scadenza a = scadenza(1, QStringLiteral("RB"), euro(100), {}, QStringLiteral("000001"), QDate(2025, 6, 14));
    Scadenza b = scadenza(2, QStringLiteral("RB"), euro(50), {}, QStringLiteral("000001"), QDate(2025, 6, 15));
    // Already on a bank list, so its 50 counts in the receivables but not in the bills still to
    // present.
    b.distinta = true;
    // A payable paid in part: -30 less -10 leaves -20, overdue. Although its kind is RB, it stays
    // out of the rb total, which holds positive amounts.
    Scadenza c = scadenza(3, QStringLiteral("RB"), euro(-30), euro(-10), QStringLiteral("000001"), QDate(2025, 1, 1));
    Scadenza d = scadenza(4, QStringLiteral("TR"), euro(200), {}, QStringLiteral("000002"), QDate(2025, 7, 1));
    d.valuta = QStringLiteral("02");
    // The amount is divided by the exchange rate: 200 at a rate of 2 counts as 100 in the account
    // currency, in the sums and in the tr total alike.
    d.cambio = 2;
    Scadenza e = scadenza(5, QStringLiteral("RD"), euro(0), {}, QStringLiteral("000002"), QDate(2025, 1, 1));
    Scadenza f = scadenza(6, QStringLiteral("RB"), euro(70));
    // Absorbed by a merge, so its 70 must appear in none of the sums below.
    f.flagUnificata = 2;
    Scadenza g = scadenza(7, QStringLiteral("RD"), euro(80), euro(20), QStringLiteral("000001"), QDate(2025, 5, 1));
    g.cambio = 0; // counts as 1
    for (const Scadenza &s : {a, b, c, d, e, f, g})
        scrivi(s);
    const TotaliScadenziario t = totali({}, oggi);
    // The amounts add up to 300 and the payments to 10, which gives the balance of 290. The same
    // 290 comes from the two sides: 310 of open receivables less 20 of open payables.
    EXPECT_EQ(t.scadenze, euro(100 + 50 - 30 + 100 + 0 + 80));
    EXPECT_EQ(t.pagato, euro(-10 + 20));
    EXPECT_EQ(t.saldo(), euro(290));
    EXPECT_EQ(t.attive, euro(100 + 50 + 100 + 60));
    // Row 1 with 100 and the 60 left on row 7 are overdue. The other 150 is the 50 due on oggi
    // plus the 100 due in July.
    EXPECT_EQ(t.scaduteAttive, euro(100 + 60));
    EXPECT_EQ(t.nonScaduteAttive(), euro(150));
    EXPECT_EQ(t.passive, euro(-20));
    EXPECT_EQ(t.scadutePassive, euro(-20));
    EXPECT_EQ(t.rb, euro(100));
    EXPECT_EQ(t.numeroRb, 1);
    EXPECT_EQ(t.tr, euro(100));
    EXPECT_EQ(t.numeroTr, 1);
}

// Filters: the state (a row of two zeros is closed), the date bounds included, the kind and
// the counterpart; hostile texts find what they say and change nothing.
TEST_P(RegistroScadenzeTest, Filtri)
{
    // The due dates sit on and just outside the bounds used below: 1 and 31 March are in, 28
    // February and 1 April are out by one day.
    scrivi(scadenza(1, QStringLiteral("RD"), euro(100), euro(40), QStringLiteral("000001"), QDate(2025, 3, 1)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(100), euro(100), QStringLiteral("000001"), QDate(2025, 3, 31)));
    scrivi(scadenza(3, QStringLiteral("RD"), euro(0), euro(0), QStringLiteral("000002"), QDate(2025, 4, 1)));
    scrivi(scadenza(4, QStringLiteral("RD"), euro(-5), {}, QStringLiteral("000001"), QDate(2025, 2, 28)));
    EXPECT_EQ(numeri({}), (QList<qint32>{1, 2, 3, 4}));
    // Open means that paid and due differ, so the payable of -5 with nothing paid is open beside
    // the part-paid row 1. Rows 2 and 3 are closed because 100 equals 100 and 0 equals 0.
    EXPECT_EQ(numeri({.stato = 1}), (QList<qint32>{1, 4}));
    EXPECT_EQ(numeri({.stato = 2}), (QList<qint32>{2, 3}));
    EXPECT_EQ(numeri({.da = QDate(2025, 3, 1), .a = QDate(2025, 3, 31)}), (QList<qint32>{1, 2}));
    EXPECT_EQ(numeri({.tipo = QStringLiteral("FO")}), (QList<qint32>{4}));
    EXPECT_EQ(numeri({.tipo = QStringLiteral("CL"), .codice = QStringLiteral("000002")}), (QList<qint32>{3}));
    const QStringList prima = fotografia();
    // Had the code been compared as a pattern, "%" and "_00001" would match existing customers;
    // had it been pasted into the statement, the quoted texts would change the condition or delete
    // rows. Finding nothing shows that they are compared as plain values.
    for (const char *ostile : {"' OR '1'='1", "%", "000001'; DELETE FROM \"Scadenziario\"; --", "_00001"}) {
        EXPECT_TRUE(numeri({.codice = QString::fromUtf8(ostile)}).isEmpty()) << ostile;
        EXPECT_TRUE(numeri({.tipo = QString::fromUtf8(ostile)}).isEmpty()) << ostile;
    }
    EXPECT_EQ(fotografia(), prima);
}

// Paying toggles: an open row is paid in full today, a paid or partly paid one goes back to
// nothing paid; a payable is paid with its negative amount.
TEST_P(RegistroScadenzeTest, PagamentoAlternato)
{
    scrivi(scadenza(1, QStringLiteral("RB"), euro(100)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(100), euro(30)));
    scrivi(scadenza(3, QStringLiteral("RD"), euro(-45.5)));
    RegistroScadenze r(db);
    QList<RegistroScadenze::Cambio> cambi;
    const QDate oggi(2025, 6, 15);
    ASSERT_TRUE(r.paga({1, 2, 3, 99}, oggi, cambi));
    // Number 99 has no row. It is skipped without failing the call, and the list of changes holds
    // the three rows that exist.
    EXPECT_EQ(cambi.size(), 3);
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), euro(100));
    EXPECT_EQ(DialettoSql::dataDaDb(valore(1, QStringLiteral("Data Pagamento"))).date(), oggi);
    // A part payment is cleared, not completed: the 30 of row 2 becomes 0 and its payment date
    // goes back to Null.
    EXPECT_EQ(Valuta::daDb(valore(2, QStringLiteral("Importo Pagato"))), Valuta());
    EXPECT_TRUE(valore(2, QStringLiteral("Data Pagamento")).isNull());
    EXPECT_EQ(Valuta::daDb(valore(3, QStringLiteral("Importo Pagato"))), euro(-45.5));
    // The second call on row 1 undoes the first, so repeating a payment by mistake reopens the
    // row.
    ASSERT_TRUE(r.paga({1}, oggi, cambi));
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta());
    EXPECT_TRUE(valore(1, QStringLiteral("Data Pagamento")).isNull());
    falliscaOgniIstruzione([&] { return r.paga({1, 2, 3}, oggi, cambi); });
}

// A merge carries the residuals of partly paid rows into one row numbered under the counter,
// marks them absorbed and keeps their amounts; the description lists the documents, cut at 20.
TEST_P(RegistroScadenzeTest, UnificazioneEDatiComuni)
{
    scrivi(scadenza(1, QStringLiteral("RB"), euro(100), euro(0), QStringLiteral("000001"), QDate(2030, 1, 31)));
    // The middle row carries both special points: 80 less 30 leaves a residual of 50, and its due
    // date is the latest although it is not the last in the list.
    scrivi(scadenza(2, QStringLiteral("RB"), euro(80), euro(30), QStringLiteral("000001"), QDate(2030, 3, 31)));
    scrivi(scadenza(3, QStringLiteral("RB"), euro(10), euro(0), QStringLiteral("000001"), QDate(2030, 2, 28)));
    Scadenza altraBanca = scadenza(4, QStringLiteral("RB"), euro(10));
    // Row 4 differs from the others in its bank branch, which is enough to make the header data
    // not common.
    altraBanca.agenzia = QStringLiteral("99999");
    scrivi(altraBanca);
    RegistroScadenze r(db);
    QString tipo;
    QDate ultima;
    EXPECT_EQ(r.verificaUnificazione({1, 4}, tipo, ultima),
              QStringLiteral("Le scadenze selezionate non hanno dati di testata comuni quindi non sono unificabili."));
    ASSERT_EQ(r.verificaUnificazione({1, 2, 3}, tipo, ultima), QString());
    EXPECT_EQ(tipo, QStringLiteral("RB"));
    EXPECT_EQ(ultima, QDate(2030, 3, 31));
    Scadenza u;
    QList<RegistroScadenze::Cambio> cambi;
    falliscaOgniIstruzione([&] { return r.unifica({1, 2, 3}, QStringLiteral("RD"), ultima, 5, u, cambi); });
    EXPECT_EQ(u.numero, 5);
    // The new row owes the residuals, 100 + 50 + 10 = 160, not the 190 of the original amounts.
    // Its kind is the RD passed in, although the merged rows are RB.
    EXPECT_EQ(Valuta::daDb(valore(5, QStringLiteral("Importo Scadenza"))), euro(100 + 50 + 10));
    EXPECT_EQ(valore(5, QStringLiteral("Flag Unificata")).toInt(), 1);
    EXPECT_EQ(valore(5, QStringLiteral("Tipo di Effetto")).toString(), QStringLiteral("RD"));
    // These 17 characters, trailing comma and space included, fit within the limit of 20, so
    // nothing is cut here.
    EXPECT_EQ(valore(5, QStringLiteral("descrizione")).toString(), QStringLiteral("FAT. 11, 12, 13, "));
    for (const qint32 n : {1, 2, 3})
        EXPECT_EQ(valore(n, QStringLiteral("Flag Unificata")).toInt(), 2) << n;
    EXPECT_EQ(Valuta::daDb(valore(2, QStringLiteral("Importo Pagato"))), euro(30));
    // The same pair was refused earlier for its header data. Row 1 is now absorbed and that
    // message wins, so the state of the rows is tested before their common data.
    EXPECT_EQ(r.verificaUnificazione({1, 4}, tipo, ultima),
              QStringLiteral("Almeno una scadenza risulta annullata da una precedente unificazione, impossibile "
                             "continuare."));
    // The totals after the merge are those of a fresh load: the residual is counted once.
    EXPECT_EQ(totali({}, QDate(2025, 1, 1)).attive, euro(160 + 10));
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, QStringLiteral("000001"), QStringLiteral("C")), euro(170));
}

// The tests of each row, in the order that decides the message.
TEST_P(RegistroScadenzeTest, UnificazioneRifiutata)
{
    struct Caso
    {
        // Spoils one otherwise mergeable row; a plain function pointer is enough because the
        // lambdas capture nothing.
        void (*prepara)(Scadenza &);
        const char *messaggio;
    };
    const Caso casi[] = {
        {[](Scadenza &s) { s.importoPagato = s.importoScadenza; },
         "Almeno una scadenza risulta totalmente pagata, impossibile continuare."},
        {[](Scadenza &s) { s.distinta = true; },
         "Almeno una scadenza risulta già presentata in distinta, impossibile continuare."},
        {[](Scadenza &s) { s.emesso = true; },
         "Almeno una scadenza risulta essere un effetto già emesso, impossibile continuare."},
        {[](Scadenza &s) { s.sospeso = true; }, "Almeno una scadenza risulta sospesa, impossibile continuare."},
        {[](Scadenza &s) { s.contabilizzato = true; },
         "Almeno una scadenza risulta già contabilizzata, impossibile continuare."},
    };
    // Row 1 stays valid and is paired with each spoiled row in turn, so the message can come only
    // from the second row. Spoiled rows remain in the register, which is why n grows with every
    // case.
    scrivi(scadenza(1, QStringLiteral("RB"), euro(10)));
    qint32 n = 2;
    RegistroScadenze r(db);
    for (const Caso &c : casi) {
        Scadenza s = scadenza(n, QStringLiteral("RB"), euro(20));
        c.prepara(s);
        scrivi(s);
        QString tipo;
        QDate ultima;
        EXPECT_EQ(r.verificaUnificazione({1, n}, tipo, ultima).toStdString(), c.messaggio);
        ++n;
    }
    // A merged row with an ordinary one merges.
    Scadenza m = scadenza(n, QStringLiteral("RB"), euro(20));
    m.flagUnificata = 1;
    scrivi(m);
    QString tipo;
    QDate ultima;
    EXPECT_EQ(r.verificaUnificazione({1, n}, tipo, ultima), QString());
}

// The replacement of an unpaid bill and the closing of the unpaid one are one save.
TEST_P(RegistroScadenzeTest, InsolutoSostituito)
{
    Scadenza s = scadenza(1, QStringLiteral("RB"), euro(250));
    s.distinta = true;
    s.emesso = true;
    scrivi(s);
    RegistroScadenze r(db);
    // The replacement starts as a copy of the unpaid bill, so the bank list and issue flags must
    // be cleared: it has not been presented yet.
    Scadenza nuova = s;
    nuova.distinta = nuova.emesso = false;
    nuova.insoluto = true;
    nuova.numeroInsoluto = 1;
    nuova.dataScadenza = QDate(2030, 5, 31);
    nuova.note = QStringLiteral("Gener.da eff. n.1 insoluto.");
    // The number is taken and kept before the window opens.
    nuova.numero = r.prendiNumero(3);
    ASSERT_EQ(nuova.numero, 2);
    falliscaOgniIstruzione([&] {
        // salva takes the instalment by reference and may change its number, so each run of the
        // lambda starts from a new copy.
        Scadenza x = nuova;
        return r.salva(x, true, 3, 1) == RegistroScadenze::Esito::Salvato;
    });
    // The last argument of salva names the bill to close. It is closed by recording its whole 250
    // as paid, while its bank list flag stays set.
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), euro(250));
    EXPECT_EQ(valore(1, QStringLiteral("NOTE")).toString(), QStringLiteral("Scadenza insoluta"));
    EXPECT_EQ(valore(1, QStringLiteral("Distinta")).toInt(), 1);
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Scadenziario"),
                         QStringLiteral("\"Insoluto\" = 1 AND \"Numero effetto insoluto\" = 1")),
              1);
    // The customer's balance: the unpaid bill closed, its replacement open.
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, QStringLiteral("000001"), QStringLiteral("C")), euro(250));
}

// Deleting several rows is one transaction; a presented, issued or posted one stops it all.
TEST_P(RegistroScadenzeTest, EliminazioneMultipla)
{
    scrivi(scadenza(1, QStringLiteral("RD"), euro(10)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(20)));
    Scadenza c = scadenza(3, QStringLiteral("RB"), euro(30));
    c.emesso = true;
    scrivi(c);
    RegistroScadenze r(db);
    EXPECT_EQ(r.bloccate({1, 3}),
              QStringLiteral("Almeno una scadenza risulta essere un effetto già emesso, impossibile "
                             "continuare."));
    QList<Scadenza> eliminate;
    // elimina refuses by itself, without relying on an earlier call to bloccate, and row 1
    // survives although nothing blocks it.
    EXPECT_FALSE(r.elimina({1, 3}, eliminate));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 3);
    falliscaOgniIstruzione([&] { return r.elimina({1, 2}, eliminate); });
    // The list was also passed to the refused call, so a size of 2 shows that nothing is left in
    // it from there.
    EXPECT_EQ(eliminate.size(), 2);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 1);
}

// On a random register: the totals of a load equal the test's own sums, and each customer's
// residual equals the counterpart balance of the risk rules.
TEST_P(RegistroScadenzeTest, TotaliSuRegistroCasuale)
{
    // The fixed seed gives the same register on every run, so a failure can be repeated.
    QRandomGenerator g(63);
    const QDate oggi(2025, 6, 15);
    const QStringList tipi{QStringLiteral("RB"), QStringLiteral("TR"), QStringLiteral("RD"), QStringLiteral("BO")};
    Valuta scad, pag, attive, passive, rb;
    QHash<QString, Valuta> perCliente;
    for (qint32 n = 1; n <= 120; ++n) {
        const bool fornitore = g.bounded(4) == 0;
        // A raw unit is a ten-thousandth, so multiples of 100 are whole cents: from 0.01 to
        // 1,999.99, as the upper bound is excluded. Suppliers get the negative sign.
        const Valuta importo = Valuta::daGrezzo(qint64(g.bounded(1, 200000)) * 100) * (fornitore ? -1 : 1);
        // Nothing, everything or about half is paid. The half is cut to whole cents: 1.23 is 12300
        // raw, 12300 / 200 gives 61, and 6100 raw is 0.61.
        const int quota = g.bounded(3);
        const Valuta pagato = quota == 0   ? Valuta()
                              : quota == 1 ? importo
                                           : Valuta::daGrezzo(importo.grezzo() / 200 * 100);
        const QString codice = QStringLiteral("00000%1").arg(g.bounded(1, 3));
        Scadenza s = scadenza(n, tipi.at(g.bounded(4)), importo, pagato, codice, oggi.addDays(g.bounded(-60, 60)));
        s.tipo = fornitore ? QStringLiteral("FO") : QStringLiteral("CL");
        s.distinta = g.bounded(5) == 0;
        s.flagUnificata = g.bounded(10) == 0 ? 2 : 0;
        scrivi(s);
        // The absorbed row is already in the database but is left out of the expected sums, so the
        // register has to exclude it on its own.
        if (s.flagUnificata == 2)
            continue;
        scad += importo;
        pag += pagato;
        (importo > Valuta() ? attive : passive) += importo - pagato;
        // The bills still to present are summed at their full amount, even when partly or wholly
        // paid, unlike the two sides above, which take the residual.
        if (!fornitore && !s.distinta && s.tipoEffetto == QLatin1String("RB") && importo > Valuta())
            rb += importo;
        if (!fornitore)
            perCliente[codice] += importo - pagato;
    }
    const TotaliScadenziario t = totali({}, oggi);
    EXPECT_EQ(t.scadenze, scad);
    EXPECT_EQ(t.pagato, pag);
    EXPECT_EQ(t.attive, attive);
    EXPECT_EQ(t.passive, passive);
    EXPECT_EQ(t.rb, rb);
    for (auto it = perCliente.cbegin(); it != perCliente.cend(); ++it) {
        // Customers and suppliers share the same codes here, so the kind must be filtered too, or
        // a supplier's negative rows would lower the customer's residual.
        const TotaliScadenziario c = totali({.tipo = QStringLiteral("CL"), .codice = it.key()}, oggi);
        EXPECT_EQ(c.attive + c.passive, it.value());
        EXPECT_EQ(GetResiduoScadenzeCliFor(db, it.key(), QStringLiteral("C")), it.value());
    }
}

// Two workstations taking numbers and merging at once: each number is given once and no row is
// written twice.
TEST_P(RegistroScadenzeTest, DuePostazioniNumeriUnici)
{
    // A second connection to the same database. It is declared before the register that uses it,
    // so it is destroyed after it.
    DatabaseAzienda altro;
    ASSERT_TRUE(altro.apri(parametri()));
    RegistroScadenze a(db), b(altro);
    QSet<qint32> dati;
    for (int i = 0; i < 10; ++i) {
        Scadenza x = scadenza(a.prendiNumero(1), QStringLiteral("RD"), euro(1));
        // This number is taken while the row for x is still unsaved, so looking at the highest
        // saved row would not be enough to keep the two apart.
        Scadenza y = scadenza(b.prendiNumero(2), QStringLiteral("RD"), euro(2));
        ASSERT_EQ(a.salva(x, true, 1), RegistroScadenze::Esito::Salvato);
        ASSERT_EQ(b.salva(y, true, 2), RegistroScadenze::Esito::Salvato);
        EXPECT_FALSE(dati.contains(x.numero));
        dati << x.numero;
        EXPECT_FALSE(dati.contains(y.numero));
        dati << y.numero;
    }
    Scadenza u1, u2;
    QList<RegistroScadenze::Cambio> c;
    ASSERT_TRUE(a.unifica({1, 3}, QStringLiteral("RD"), QDate(2030, 1, 1), 1, u1, c));
    // The second workstation's merge of a row the first absorbed is refused.
    EXPECT_FALSE(b.unifica({3, 5}, QStringLiteral("RD"), QDate(2030, 1, 1), 2, u2, c));
    ASSERT_TRUE(b.unifica({5, 7}, QStringLiteral("RD"), QDate(2030, 1, 1), 2, u2, c));
    EXPECT_NE(u1.numero, u2.numero);
    // Twenty saved instalments and two merged rows. Absorbed rows stay in the table, and the
    // refused merge adds none.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 22);
    altro.chiudi();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(RegistroScadenzeTest);
