/*
 * Tests the lists in which bills are presented to a bank, from the clsDistinteEffetti engine up to
 * the list window, the bill picker and the two prints. Saving a list writes its header in
 * "Distinte", its rows in "Distinte Righe" and marks on the bills in "Scadenziario"; most checks
 * read all three back as text and compare them. Bills are put in the register first, then a list
 * is saved from a header and an ordered set of rows, and a stored list is located again before a
 * changed version is saved. Other tests inject faults, count the server's row rewrites, or compare
 * random lists with a model kept by the test.
 */
#include "ProvaScadenze.h"

#include "receivables/clsDistinteEffetti.h"
#include "receivables/frmArchivioDistinte.h"
#include "receivables/StampaDistinte.h"
#include "receivables/frmSelezioneEffetti2.h"
#include "core/Sessione.h"
#include "core/db/TransazioneAzienda.h"
#include "support/LettereEtichette.h"
#include "support/PagineStampaProva.h"
#include "support/StampaPdfProva.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "controls/ui/TextBoxDate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <map>

namespace {

// Tab (or Shift+Tab) as the user presses it until the focus reaches the control.
void tabFinoA(QWidget *meta, Qt::Key tasto)
{
    // Forty presses are the limit, so a control outside the tab order fails the check below
    // instead of looping for good. The key goes to the current focus widget, as from a real
    // keyboard.
    for (int i = 0; i < 40 && QApplication::focusWidget() != meta; ++i)
        QTest::keyClick(QApplication::focusWidget(), tasto);
    ASSERT_EQ(QApplication::focusWidget(), meta);
}

// Adds lists and a company bank to the base fixture, which supplies the register helpers used
// here, such as scadenza, scrivi and valore. Tests start with no lists and with the closing of
// presented bills switched off.
class DistinteEffettiTest : public ProvaScadenze
{
protected:
    void SetUp() override
    {
        ProvaScadenze::SetUp();
        // The base may have skipped or failed, and its return does not end this function.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Distinte", "Distinte Righe", "Banche Azienda"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The headers built by testata name this bank and agency, so it has to exist.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Azienda"),
                                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00001")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Banca della Brianza")},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice CAB"), QStringLiteral("11101")},
                                   {QStringLiteral("Sottoconto Banca sbf"), QStringLiteral("")}}));
        chiudiEffetti(false);
    }

    // Switches whether presenting a bill also marks it as paid. The row is created first if the
    // table is empty, since the UPDATE alone would then succeed without any effect.
    void chiudiEffetti(bool on)
    {
        Query n(db);
        ASSERT_TRUE(n.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}) && n.next());
        if (n.valore(0).toInt() == 0) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Tabella Azienda"),
                                      {{QStringLiteral("Ragione Sociale"), QStringLiteral("Prova")}}));
        }
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Chiudi effetti emessi\" = ?"),
                                     {on ? 1 : 0}));
    }

    // A header valid for the bank of the set-up. In the states checked below, tipo 0 appears as
    // SC, 1 as IN and 2 as SB, and the date of 10 January as 1001.
    static TestataDistinta testata(qint32 numero, int tipo = 2)
    {
        TestataDistinta t;
        t.numero = numero;
        t.data = QDate(2030, 1, 10);
        t.banca = QStringLiteral("00001");
        t.agenzia = QStringLiteral("00001");
        t.tipoPresentazione = tipo;
        t.limiteRB = euro(1000);
        t.dataRB = QDate(2030, 12, 31);
        return t;
    }

    // Fills the bill number and kind alone, which is enough for a save. The order of the pairs
    // becomes the order of the list's rows.
    static QList<RigaDistinta> righe(std::initializer_list<std::pair<qint32, const char *>> r)
    {
        QList<RigaDistinta> l;
        for (const auto &[n, tipo] : r) {
            RigaDistinta x;
            x.numeroProgressivo = n;
            x.tipoEffetto = QString::fromLatin1(tipo);
            l.append(x);
        }
        return l;
    }

    // Each instalment as "number:Distinta/presentation/bank/list" and each list row as
    // "list.row=number", with the lists' totals.
    QStringList stato()
    {
        QStringList r;
        Query q(db);
        // A line such as "3:1/SB/00001/2/1001" reads: bill 3, in a list, presentation SB, bank
        // 00001, list 2, 10 January. A free bill reads "3:0///0/", because a null date formats as
        // empty text.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Progressivo\", \"Distinta\", \"Tipo presentazione\", "
                                            "\"Codice Banca presentazione\", \"Progressivo Distinta\", \"Data "
                                            "presentazione\" FROM \"Scadenziario\" ORDER BY 1"),
                             {}));
        while (q.next())
            r << QStringLiteral("%1:%2/%3/%4/%5/%6")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toInt())
                     .arg(q.valore(2).toString(), q.valore(3).toString().trimmed())
                     .arg(q.valore(4).toInt())
                     .arg(DialettoSql::dataDaDb(q.valore(5)).date().toString(QStringLiteral("ddMM")));
        Query d(db);
        EXPECT_TRUE(d.esegui(QStringLiteral("SELECT \"Numero Distinta\", \"Progressivo Riga\", \"Numero Progressivo\" "
                                            "FROM \"Distinte Righe\" ORDER BY 1, 2"),
                             {}));
        while (d.next())
            r << QStringLiteral("%1.%2=%3").arg(d.valore(0).toInt()).arg(d.valore(1).toInt()).arg(d.valore(2).toInt());
        // The total is the one stored in the header, not a sum made here, so a header out of step
        // with its rows would show.
        Query t(db);
        EXPECT_TRUE(
            t.esegui(QStringLiteral("SELECT \"Numero Distinta\", \"ImportoDistinta\" FROM \"Distinte\" ORDER BY 1"),
                     {}));
        while (t.next())
            r << QStringLiteral("#%1=%2").arg(t.valore(0).toInt()).arg(Valuta::daDb(t.valore(1)).testo(2));
        return r;
    }

    // A register with one bill for each rule: 1 to 3 are open receipts with different due dates, 4
    // is of another kind, 5 is suspended, 6 is absorbed into another bill, 7 is negative, and 8
    // and 9 test the exchange rate. The amounts differ, so a wrong total points to the bill that
    // caused it.
    void registro()
    {
        scrivi(scadenza(1, QStringLiteral("RB"), euro(100)));
        scrivi(scadenza(2, QStringLiteral("RB"), euro(50), {}, QStringLiteral("000002"), QDate(2030, 1, 15)));
        scrivi(scadenza(3, QStringLiteral("RB"), euro(25), {}, QStringLiteral("000001"), QDate(2030, 3, 31)));
        scrivi(scadenza(4, QStringLiteral("TR"), euro(40)));
        Scadenza sospesa = scadenza(5, QStringLiteral("RB"), euro(9));
        sospesa.sospeso = true;
        scrivi(sospesa);
        Scadenza assorbita = scadenza(6, QStringLiteral("RB"), euro(8));
        assorbita.flagUnificata = 2;
        scrivi(assorbita);
        scrivi(scadenza(7, QStringLiteral("RB"), euro(-30)));
        Scadenza dollari = scadenza(8, QStringLiteral("AB"), euro(100));
        dollari.valuta = QStringLiteral("02");
        dollari.cambio = 2;
        scrivi(dollari);
        Scadenza senzaCambio = scadenza(9, QStringLiteral("AB"), euro(10));
        senzaCambio.cambio = 0;
        scrivi(senzaCambio);
    }
};

// What a list may take and the residual per kind; a save presents its bills with the list's
// data and numbers its rows from 1; a second save after a row is removed withdraws it and
// renumbers; the deletion frees them all. Navigation from no number, the highest number.
TEST_P(DistinteEffettiTest, SalvaRitiraEdElimina)
{
    registro();
    clsDistinteEffetti s(Sessione::corrente().database());
    // With no lists the highest number is 0, so the first number proposed is 1.
    EXPECT_EQ(s.GetMaxDiNumeroDistinta(), 0);
    QList<qint32> offerti;
    for (const RigaDistinta &r : s.LocalizzaEffettiDaEmettere(QStringLiteral("RB"), QDate(2030, 2, 28)))
        offerti << r.numeroProgressivo;
    // By due date, then customer: 2 (15 Jan) before 1 (31 Jan); 3 is due later; 5, 6, 7 are no bills to present.
    EXPECT_EQ(offerti, (QList<qint32>{2, 1}));
    // Without a limit date nothing is offered; a missing date does not mean "no limit".
    EXPECT_TRUE(s.LocalizzaEffettiDaEmettere(QStringLiteral("RB"), QDate()).isEmpty());
    // 100 + 50 + 25. Bill 3 counts here although the limit date kept it out of the offer, while
    // the suspended, absorbed and negative bills stay out.
    EXPECT_EQ(s.GetResiduiTipoEffetto(QStringLiteral("RB")), euro(175));
    // 100 at 2 is 50; a rate of 0 counts as 1.
    EXPECT_EQ(s.GetResiduiTipoEffetto(QStringLiteral("AB")), euro(60));

    TestataDistinta t = testata(1, 1);
    // The rows are given as 1, 4, 2 on purpose, so the numbering must follow the list and not the
    // bill numbers. The total is 100 + 40 + 50 = 190.
    ASSERT_EQ(s.salva(t, righe({{1, "RB"}, {4, "TR"}, {2, "RB"}}), true, 1), clsDistinteEffetti::Esito::Salvato);
    EXPECT_EQ(t.numero, 1);
    EXPECT_EQ(stato(),
              (QStringList{QStringLiteral("1:1/IN/00001/1/1001"),
                           QStringLiteral("2:1/IN/00001/1/1001"),
                           QStringLiteral("3:0///0/"),
                           QStringLiteral("4:1/IN/00001/1/1001"),
                           QStringLiteral("5:0///0/"),
                           QStringLiteral("6:0///0/"),
                           QStringLiteral("7:0///0/"),
                           QStringLiteral("8:0///0/"),
                           QStringLiteral("9:0///0/"),
                           QStringLiteral("1.1=1"),
                           QStringLiteral("1.2=4"),
                           QStringLiteral("1.3=2"),
                           QStringLiteral("#1=190.00")}));
    // Presented bills leave the residual: 175 - 100 - 50 = 25, which is bill 3.
    EXPECT_EQ(s.GetResiduiTipoEffetto(QStringLiteral("RB")), euro(25));
    EXPECT_EQ(s.LocalizzaRecordRighe(1).at(1).abiCab, QStringLiteral("05428/11101"));

    // The engine reads the stored list before it is changed, as the window does when it opens one.
    ASSERT_TRUE(s.LocalizzaRecord(1, 1));
    t = testata(1, 0);
    // Bill 1 is left out, so it is freed, 4 and 2 move up to rows 1 and 2, and the total becomes
    // 40 + 50 = 90. The bills that stay also take the new presentation type.
    ASSERT_EQ(s.salva(t, righe({{4, "TR"}, {2, "RB"}}), false, 1), clsDistinteEffetti::Esito::Salvato);
    const QStringList dopo = stato();
    EXPECT_TRUE(dopo.contains(QStringLiteral("1:0///0/")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("2:1/SC/00001/1/1001")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("1.1=4")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("1.2=2")));
    EXPECT_FALSE(dopo.contains(QStringLiteral("1.3=2")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("#1=90.00")));

    TestataDistinta t2 = testata(2);
    ASSERT_EQ(s.salva(t2, righe({{3, "RB"}}), true, 1), clsDistinteEffetti::Esito::Salvato);
    // With lists 1 and 2 stored, no current number gives 2 as the next and 1 as the previous,
    // while going on from 2 finds nothing.
    EXPECT_EQ(s.RecordSuccessivo(std::nullopt), 2);
    EXPECT_EQ(s.RecordPrecedente(std::nullopt), 1);
    EXPECT_EQ(s.RecordSuccessivo(2), std::nullopt);
    EXPECT_EQ(s.RecordPrecedente(2), 1);

    ASSERT_TRUE(s.elimina(1));
    const QStringList finale = stato();
    EXPECT_TRUE(finale.contains(QStringLiteral("2:0///0/")));
    EXPECT_TRUE(finale.contains(QStringLiteral("4:0///0/")));
    // Deleting list 1 leaves the bill of list 2 as it was.
    EXPECT_TRUE(finale.contains(QStringLiteral("3:1/SB/00001/2/1001")));
    EXPECT_FALSE(s.ExistNumeroDistinta(1));
    EXPECT_EQ(s.GetMaxDiNumeroDistinta(), 2);
}

// A bill saved meanwhile into another list refuses the save, naming both, and nothing of it is
// written; a new list whose number another took meanwhile takes the next free one.
TEST_P(DistinteEffettiTest, DuePostazioniSugliStessiEffetti)
{
    registro();
    // Two engine objects play the two workstations.
    clsDistinteEffetti a(Sessione::corrente().database());
    clsDistinteEffetti b(db);
    // Read before the other workstation saves, so both start from the same number, 1.
    const qint32 proposto = a.GetMaxDiNumeroDistinta() + 1;
    TestataDistinta tb = testata(b.GetMaxDiNumeroDistinta() + 1);
    ASSERT_EQ(b.salva(tb, righe({{1, "RB"}}), true, 2), clsDistinteEffetti::Esito::Salvato);
    const QStringList prima = stato();

    TestataDistinta ta = testata(proposto);
    // Bill 2 is free and comes first, yet it must not be written either: one bill already taken
    // refuses the whole list.
    EXPECT_EQ(a.salva(ta, righe({{2, "RB"}, {1, "RB"}}), true, 1), clsDistinteEffetti::Esito::Errore);
    EXPECT_EQ(a.avviso(), QStringLiteral("L'effetto n. 1 è già presente nella distinta n. 1."));
    EXPECT_EQ(stato(), prima);

    // The header is rebuilt because a save can change the number in it, as the next check shows.
    ta = testata(proposto);
    ASSERT_EQ(a.salva(ta, righe({{2, "RB"}}), true, 1), clsDistinteEffetti::Esito::Salvato);
    // The number really used comes back in the header, so the caller can go on with 2.
    EXPECT_EQ(ta.numero, 2);
    EXPECT_EQ(a.avviso(),
              QStringLiteral("Il numero distinta 1 è stato appena usato da un altro utente: la distinta è stata "
                             "salvata con il numero 2."));
    EXPECT_TRUE(stato().contains(QStringLiteral("1.1=1")));
    EXPECT_TRUE(stato().contains(QStringLiteral("2.1=2")));
}

// A list longer than a statement's block: every bill presented and numbered in the list's order;
// a bill gone from the register takes no row, and one named twice stops the save, writing nothing.
TEST_P(DistinteEffettiTest, ListaLungaDoppioniEdEffettiSpariti)
{
    constexpr int Effetti = 1001;
    {
        // The inserts go in one transaction, and the block ends it before the engine starts its
        // own save.
        TransazioneAzienda tr(db);
        for (int n = 1; n <= Effetti; ++n)
            scrivi(scadenza(n, QStringLiteral("RB"), euro(1)));
        ASSERT_TRUE(tr.commit());
    }
    QList<RigaDistinta> lista;
    // Filled from 1001 down to 1, so list order and bill number disagree and a numbering made by
    // bill number would be noticed.
    for (int n = Effetti; n >= 1; --n) {
        lista += righe({{n, "RB"}});
        if (n == 600)
            lista += righe({{9999, "RB"}}); // deleted from the register meanwhile
    }
    clsDistinteEffetti s(db);
    const QStringList prima = stato();
    TestataDistinta t = testata(1);
    // The repeated bill is at the far end from its first appearance, rows 999 and later apart from
    // the start, so the check has to work over the whole list. The message names the very list
    // being saved.
    EXPECT_EQ(s.salva(t, lista + righe({{3, "RB"}}), true, 1), clsDistinteEffetti::Esito::Errore);
    EXPECT_EQ(s.avviso(), QStringLiteral("L'effetto n. 3 è già presente nella distinta n. 1."));
    EXPECT_EQ(stato(), prima);

    t = testata(1);
    ASSERT_EQ(s.salva(t, lista, true, 1), clsDistinteEffetti::Esito::Salvato);
    const QStringList dopo = stato();
    for (int n = 1; n <= Effetti; ++n) {
        EXPECT_TRUE(dopo.contains(QStringLiteral("%1:1/SB/00001/1/1001").arg(n))) << n;
        // Bill n stands at row 1002 - n: bill 600 at row 402 and bill 599 at row 403. The vanished
        // 9999 lay between them, so its removal leaves no gap in the numbers.
        EXPECT_TRUE(dopo.contains(QStringLiteral("1.%1=%2").arg(Effetti + 1 - n).arg(n))) << n;
    }
    // 1002 rows were handed over and 1001 stored.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Distinte Righe")), Effetti);
    EXPECT_TRUE(dopo.contains(QStringLiteral("#1=1001.00")));
}

// Failing any statement of a save (new and changed) or of a deletion leaves the register and
// the lists as they were; with "Chiudi effetti emessi" presenting closes the bill as paid and
// withdrawing opens it again.
TEST_P(DistinteEffettiTest, GuastiEChiusuraDegliEffetti)
{
    registro();
    chiudiEffetti(true);
    clsDistinteEffetti s(Sessione::corrente().database());
    // Takes in the lists and the base fixture's own snapshot, so a half-done change in either is
    // noticed.
    const auto tutto = [this] { return stato() + fotografia(); };
    // Repeats an action, failing statement 1, then 2, and so on, until one run ends with no fault.
    // The action must return true on success and must be repeatable after a failure, which holds
    // as long as a failure leaves the data unchanged. An ASSERT in here leaves the lambda alone.
    const auto falliscaOgni = [&](const std::function<bool()> &azione) {
        bool riuscito = false;
        for (int n = 1; n < 300 && !riuscito; ++n) {
            const QStringList prima = tutto();
            // Declared in the round so the count restarts with it; the hook refers to it and is
            // removed before it goes out of scope.
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = azione();
            ImpostaGuastoDiProva({});
            // The fault was reached, so success would mean an error was swallowed. The snapshot is
            // compared after the hook is gone, so reading it cannot fail by design.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(tutto(), prima) << "statement " << n;
                riuscito = false;
            }
        }
        EXPECT_TRUE(riuscito);
    };
    falliscaOgni([&] {
        // Built inside the action, so a retry starts from number 1 whatever the failed save did to
        // the header.
        TestataDistinta t = testata(1);
        return s.salva(t, righe({{1, "RB"}, {2, "RB"}}), true, 1) == clsDistinteEffetti::Esito::Salvato;
    });
    // Closing pays bill 1 in full, 100, on the list's date and not on today's.
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), euro(100));
    EXPECT_EQ(DialettoSql::dataDaDb(valore(1, QStringLiteral("Data Pagamento"))).date(), QDate(2030, 1, 10));
    falliscaOgni([&] {
        // The read is part of the action, so its statements are made to fail too; a failed read
        // counts as a failed action.
        if (!s.LocalizzaRecord(1, 1))
            return false;
        TestataDistinta t = testata(1);
        // One save does both things: bill 1 is withdrawn and opened again, and bill 4 is presented
        // and closed.
        return s.salva(t, righe({{2, "RB"}, {4, "TR"}}), false, 1) == clsDistinteEffetti::Esito::Salvato;
    });
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta());
    EXPECT_TRUE(valore(1, QStringLiteral("Data Pagamento")).isNull());
    falliscaOgni([&] { return s.elimina(1); });
    // Bill 4 was closed by the changed save, so its zero shows that deletion reopens bills as
    // well.
    EXPECT_EQ(Valuta::daDb(valore(4, QStringLiteral("Importo Pagato"))), Valuta());
    EXPECT_FALSE(s.ExistNumeroDistinta(1));
}

// Presenting, withdrawing and closing rewrite no indexed column of the register, so that a
// server keeps each rewrite on its page (none of them touches an index); the rows of a list
// carry the stamp of the window that saved it.
TEST_P(DistinteEffettiTest, PresentazioneSenzaColonneIndicizzate)
{
    // The columns that presenting, withdrawing and closing write. A new column written by those
    // steps has to be added here, or its indexes go unchecked.
    const QStringList scritte{QStringLiteral("Distinta"),
                              QStringLiteral("Tipo presentazione"),
                              QStringLiteral("Codice Banca presentazione"),
                              QStringLiteral("Codice Agenzia presentazione"),
                              QStringLiteral("Data presentazione"),
                              QStringLiteral("Progressivo Distinta"),
                              QStringLiteral("Importo Pagato"),
                              QStringLiteral("Data Pagamento"),
                              QStringLiteral("Emesso"),
                              QStringLiteral("hWnd"),
                              QStringLiteral("ClientName")};
    // PostgreSQL can keep a new row version on the same page without touching the indexes just
    // when no indexed column changes. Names are compared without regard to case.
    for (const InfoIndice &i : db.indici(QStringLiteral("Scadenziario")))
        for (const QString &c : i.colonne)
            EXPECT_FALSE(scritte.contains(c, Qt::CaseInsensitive))
                << i.nome.toStdString() << " indexes " << c.toStdString();
    registro();
    chiudiEffetti(true);
    // The counters exist on PostgreSQL alone; the other engine gets the index check and the data
    // checks.
    const bool server = db.motore() == MotoreDb::Postgres;
    // This transaction's own rewrites of the register: all, and those kept on their page.
    const auto riscritture = [this] {
        QSqlQuery q(db.connessione());
        // This view counts the current transaction alone, so other sessions do not disturb the
        // figures. A failed read gives -1, which is checked before the differences are used.
        if (!q.exec(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = "
                                   "'scadenziario'"))
            || !q.next())
            return std::pair<qint64, qint64>{-1, -1};
        return std::pair{q.value(0).toLongLong(), q.value(1).toLongLong()};
    };
    // Opened by the test so that save and deletion fall in one transaction, the range the counters
    // cover. The engine is built on the same db for that reason.
    TransazioneAzienda tr(db);
    ASSERT_TRUE(tr.valida());
    // Read after the register is filled, so any earlier rewrites are subtracted.
    const auto prima = server ? riscritture() : std::pair<qint64, qint64>{};
    clsDistinteEffetti s(db);
    TestataDistinta t = testata(1);
    // The 7 is the window stamp expected on the rows below.
    ASSERT_EQ(s.salva(t, righe({{1, "RB"}, {2, "RB"}, {4, "TR"}}), true, 7), clsDistinteEffetti::Esito::Salvato);
    EXPECT_TRUE(stato().contains(QStringLiteral("#1=190.00")));
    Query m(db);
    ASSERT_TRUE(m.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM \"Distinte Righe\" ORDER BY "
                                        "\"Progressivo Riga\""),
                         {}));
    int righeMarcate = 0;
    while (m.next()) {
        EXPECT_EQ(m.valore(0).toInt(), 7);
        EXPECT_EQ(m.valore(1).toString(), Sessione::corrente().IdPostazione);
        ++righeMarcate;
    }
    // Without this count, a query that returned no rows would pass the loop unnoticed.
    EXPECT_EQ(righeMarcate, 3);
    ASSERT_TRUE(s.elimina(1));
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta());
    if (!server)
        return;
    const auto dopo = riscritture();
    ASSERT_GE(prima.first, 0);
    // Three bills presented, then withdrawn.
    EXPECT_EQ(dopo.first - prima.first, 6);
    // Equal differences mean that all the rewrites stayed on their page.
    EXPECT_EQ(dopo.second - prima.second, dopo.first - prima.first);
}

// Random lists over a random register: every bill marked in a list stands in exactly one row,
// of the list its marks name; each list's total is its rows'; the residual per kind is the
// test's own sum of the free bills.
TEST_P(DistinteEffettiTest, InvariantiSuListeCasuali)
{
    // A fixed seed gives the same lists at each run, so a failing step can be repeated.
    QRandomGenerator g(65);
    const QStringList tipi{QStringLiteral("RB"), QStringLiteral("TR"), QStringLiteral("AB")};
    std::map<qint32, std::pair<QString, qint64>> registro; // number -> kind, cents
    for (qint32 n = 1; n <= 40; ++n) {
        const QString tipo = tipi.at(g.bounded(3));
        const qint64 centesimi = 1 + g.bounded(100000);
        registro[n] = {tipo, centesimi};
        // The raw amount has four decimals, so cents are multiplied by 100: 150 cents become
        // 15000, which is 1.50.
        scrivi(scadenza(n, tipo, Valuta::daGrezzo(centesimi * 100)));
    }
    clsDistinteEffetti s(Sessione::corrente().database());
    // The model of what the database should hold: list number to its bills in order. It changes
    // after a successful save or deletion.
    std::map<qint32, QList<qint32>> liste;
    for (int passo = 0; passo < 30; ++passo) {
        // Four numbers for thirty steps, so lists are often changed, deleted and created again
        // under the same number.
        const qint32 numero = 1 + g.bounded(4);
        const bool esiste = liste.count(numero) > 0;
        if (esiste && g.bounded(5) == 0) {
            ASSERT_TRUE(s.elimina(numero));
            liste.erase(numero);
            // A deletion skips the checks of this round; its effects are seen by the next round
            // that saves.
            continue;
        }
        QList<qint32> nuove = esiste ? liste[numero] : QList<qint32>();
        if (!nuove.isEmpty() && g.bounded(2) == 0)
            nuove.removeAt(g.bounded(int(nuove.size())));
        for (int k = g.bounded(4); k > 0; --k) {
            const qint32 n = 1 + g.bounded(40);
            // A bill standing in another list is passed over, because the engine would refuse the
            // save.
            bool altrove = false;
            for (const auto &[l, r] : liste)
                altrove = altrove || (l != numero && r.contains(n));
            if (!altrove && !nuove.contains(n))
                nuove << n;
        }
        QList<RigaDistinta> r;
        for (qint32 n : nuove) {
            RigaDistinta x;
            x.numeroProgressivo = n;
            x.tipoEffetto = registro[n].first;
            r << x;
        }
        TestataDistinta t = testata(numero);
        // A stored list is located first, as in the other tests. The new flag follows the model,
        // and the list may be empty, which must also save.
        if (esiste)
            (void) s.LocalizzaRecord(numero, 1);
        ASSERT_EQ(s.salva(t, r, !esiste, 1), clsDistinteEffetti::Esito::Salvato) << passo;
        // A free number is kept as asked, so the model can go on using it as key.
        ASSERT_EQ(t.numero, numero);
        liste[numero] = nuove;

        std::map<qint32, qint32> dove;
        std::map<qint32, qint64> totali;
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero Distinta\", \"Numero Progressivo\" FROM \"Distinte Righe\""), {}));
        while (q.next()) {
            const qint32 n = q.valore(1).toInt();
            // A second row for the same bill fails here, whether it is in the same list or in
            // another.
            ASSERT_EQ(dove.count(n), 0u) << "bill " << n << " in two rows";
            dove[n] = q.valore(0).toInt();
            totali[dove[n]] += registro[n].second;
        }
        std::map<QString, qint64> residui;
        for (const auto &[n, x] : registro) {
            const bool inLista = valore(n, QStringLiteral("Distinta")).toInt() != 0;
            // The mark on the bill and the row must agree both ways: no marked bill without a row,
            // and no row for an unmarked bill.
            ASSERT_EQ(inLista, dove.count(n) == 1) << n;
            if (inLista)
                ASSERT_EQ(valore(n, QStringLiteral("Progressivo Distinta")).toInt(), dove[n]) << n;
            else
                residui[x.first] += x.second;
        }
        Query d(db);
        ASSERT_TRUE(d.esegui(QStringLiteral("SELECT \"Numero Distinta\", \"ImportoDistinta\" FROM \"Distinte\""), {}));
        while (d.next())
            ASSERT_EQ(Valuta::daDb(d.valore(1)), Valuta::daGrezzo(totali[d.valore(0).toInt()] * 100));
        for (const QString &tipo : tipi)
            ASSERT_EQ(s.GetResiduiTipoEffetto(tipo), Valuta::daGrezzo(residui[tipo] * 100)) << tipo.toStdString();
    }
}

// The window by keys: the next number proposed, the date entering the list, the company bank
// checked, a ceiling for bank receipts, the picker (two bills ticked with the space bar past the
// ceiling: warned, still taken), Enter saving; the list comes back with "Successivo" from the
// key entry; a row removed and the issue cancelled from the list.
TEST_P(DistinteEffettiTest, FinestraDaTastiera)
{
    registro();
    auto *w = apriFinestra<frmArchivioDistinte>();
    auto *numero = campo(w, "txtNumeroDistinta");
    ASSERT_EQ(QApplication::focusWidget(), numero);
    // No list is stored yet, so the window proposes 1.
    EXPECT_EQ(numero->text(), QStringLiteral("1"));
    // Leaving the number with Tab confirms the key and opens the data fields.
    QTest::keyClick(numero, Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataDistinta")->data(), QDate::currentDate());
    ::scrivi(w, "txtCodiceBanca", QStringLiteral("1"));
    ::scrivi(w, "txtCodiceAgenzia", QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDescrizioneBanca")->text(), QStringLiteral("Banca della Brianza"));
    // Every field's label at the keyboard, the registration date's too.
    EXPECT_FALSE(QKeySequence::mnemonic(campo<QLabel>(w, "lblDataReg")->text()).isEmpty());
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    // The ceiling of 120 lies between the first bill, 50, and the sum of both, 150, so the warning
    // must come at the second tick. The date typed next leaves out bill 3, due on 31 March.
    campo<QWidget>(w, "txtMaxRicevute")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("28022030"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    // Prepared before the button is pressed: the picker is modal, so the key press does not return
    // until it closes, and these steps have to run meanwhile.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmSelezioneEffetti2"), [this](QWidget *p) {
        auto *g = p->findChild<QTableWidget *>(QStringLiteral("vsScadenze"));
        // Bills 2 and 1, by due date; this is also the order in which they enter the list.
        ASSERT_EQ(g->rowCount(), 2);
        g->setFocus();
        g->setCurrentCell(0, 1);
        QTest::keyClick(g, Qt::Key_Space);
        g->setCurrentCell(1, 1);
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Superato l'importo limite.")));
        QTest::keyClick(g, Qt::Key_Return);
    });
    tabFinoA(campo<QPushButton>(w, "cmdIns"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(w->righe().size(), 2);
    // The picker gone, the list's window is the active one again.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(QApplication::focusWidget(), campo<QTableWidget>(w, "vsScadenze"));
    // Both bills were taken in spite of the warning: 50 + 100.
    EXPECT_EQ(campo(w, "txtTotaleDistinta")->text(), QStringLiteral("150,00"));
    EXPECT_TRUE(w->variato());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w->inStatoDati());
    // After the save the window is back at key entry with the next free number.
    EXPECT_EQ(numero->text(), QStringLiteral("2"));
    EXPECT_TRUE(stato().contains(QStringLiteral("1.1=2")));
    EXPECT_TRUE(stato().contains(QStringLiteral("1.2=1")));
    EXPECT_TRUE(stato().contains(QStringLiteral("#1=150.00")));

    // Starts from the proposed number 2, which is not stored, and reaches list 1.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(numero->text(), QStringLiteral("1"));
    ASSERT_EQ(w->righe().size(), 2);
    // The issue cancelled: marked issued outside, seen on opening, then cancelled.
    ASSERT_TRUE(
        Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Emesso\" = 1 WHERE \"Numero Progressivo\" = 1"),
                         {}));
    // Prepared for the question raised when the list is read again.
    avvisi.rispondi(Avvisi::Risposta::Si);
    // Reads the list again from the database, which is how the window learns that bill 1 was
    // marked as issued.
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_TRUE(campo<QCheckBox>(w, "chkEffettiEmessi")->isChecked());
    avvisi.azzera();
    // While one bill counts as issued the save is refused, so the issue has to be cancelled before
    // a row can be removed.
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral(
        "Impossibile salvare le modifiche alla distinta: esistono uno o piu' effetti che risultano emessi.")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuAnnullaEmissione"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Emissione degli effetti annullata correttamente.")));
    EXPECT_EQ(valore(1, QStringLiteral("Emesso")).toInt(), 0);

    auto *g = campo<QTableWidget>(w, "vsScadenze");
    g->setFocus();
    // The first row holds bill 2, so bill 1 should be the one left.
    g->selectRow(0);
    tabFinoA(campo<QPushButton>(w, "cmdCan"), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(w->righe().size(), 1);
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_TRUE(stato().contains(QStringLiteral("2:0///0/")));
    // Bill 1 moves up from row 2 to row 1.
    EXPECT_TRUE(stato().contains(QStringLiteral("1.1=1")));
}

// A list opened, or a new one, left without a change: the focus through the limits and their
// dates reformats the amounts ("0" to "0,00") and the close asks nothing; a limit typed asks.
TEST_P(DistinteEffettiTest, ChiusuraSenzaModificheNonChiede)
{
    registro();
    clsDistinteEffetti s(Sessione::corrente().database());
    TestataDistinta t = testata(1, 1);
    // List 1 is stored so that the cases can either open it or leave the proposed number and start
    // a new one.
    ASSERT_EQ(s.salva(t, righe({{1, "RB"}}), true, 1), clsDistinteEffetti::Esito::Salvato);
    struct Caso
    {
        const char *nome;
        const char *numero; // empty: the proposed one, a new list
        const char *limite; // typed in "Avvisi ban.", nothing if empty
    };
    const Caso casi[] = {
        {"salvata intatta", "1", ""},
        {"nuova intatta", "", ""},
        {"salvata con un limite", "1", "5"},
        {"nuova con un limite", "", "5"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        auto *w = apriFinestra<frmArchivioDistinte>();
        auto *numero = campo(w, "txtNumeroDistinta");
        if (*c.numero) {
            // Selected so that the typed number replaces the proposed one instead of being added
            // to it.
            numero->selectAll();
            QTest::keyClicks(numero, QString::fromUtf8(c.numero));
        }
        QTest::keyClick(numero, Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
        EXPECT_FALSE(w->variato());
        for (const char *nome :
             {"txtMaxRicevute", "txtDataRicevute", "txtMaxTratte", "txtDataTratte", "txtMaxAvvisi", "txtDataAvvisi"}) {
            // Entered with the Tab reason, as from the keyboard, because the fields reformat on
            // focus changes. Processing the events lets that finish before the next field.
            campo<QWidget>(w, nome)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            // Through QByteArray the comparison is by content; two char pointers would be compared
            // by address.
            if (*c.limite && QByteArray(nome) == "txtMaxAvvisi")
                QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.limite));
        }
        // Moves out of the last field too, so its reformatting is part of the test.
        campo<QWidget>(w, "txtCodiceBanca")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(w->variato(), *c.limite != 0);
        // No drops the change, so list 1 is unchanged for the cases that follow.
        avvisi.rispondi(Avvisi::Risposta::No);
        w->close();
        QApplication::processEvents();
        // Compares the whole list of messages: one question for a typed limit, none at all
        // otherwise.
        EXPECT_EQ(avvisi.testi(),
                  *c.limite ? QStringList{QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")}
                            : QStringList());
        EXPECT_FALSE(w->isVisible());
    }
}

// The two prints of a stored list: the layout's rows in list order with the total; the drawn
// list puts 35 rows on a page with "Segue---->" and the 36th on the next page as row 1.
// The picker says why it offers nothing: no "Data limite" in the list, or nothing due by it; a
// paid receipt is never offered, an open one shows what was paid.
TEST_P(DistinteEffettiTest, SelezioneVuotaDiceIlPerche)
{
    // Paid in full, 915 of 915. It remains in the register for all three cases, so offering it by
    // mistake would change a row count.
    scrivi(scadenza(1, QStringLiteral("RB"), euro(915), euro(915)));
    scrivi(scadenza(2, QStringLiteral("RB"), euro(300), {}, QStringLiteral("000001"), QDate(2030, 3, 31)));
    const auto apri = [&](const QDate &limite, int righe, const QString &messaggio) {
        frmSelezioneEffetti2 p;
        p.setTipo_di_Effetto(QStringLiteral("RB"));
        // The limits must be set before the bills are looked up, as the lookup filters by the date
        // given here.
        p.Imposta(QStringLiteral("S.B.F."), euro(1000), limite, {}, {});
        p.Localizza_Record();
        auto *g = p.findChild<QTableWidget *>(QStringLiteral("vsScadenze"));
        auto *l = p.findChild<QLabel *>(QStringLiteral("lblNessunEffetto"));
        ASSERT_TRUE(g && l);
        EXPECT_EQ(g->rowCount(), righe);
        // The picker is not shown in this test, so isVisible would be false in all cases;
        // isVisibleTo tells whether the label would appear with its window.
        EXPECT_EQ(l->isVisibleTo(&p), !messaggio.isEmpty());
        EXPECT_EQ(l->text(), messaggio);
        if (righe > 0) {
            EXPECT_EQ(g->horizontalHeaderItem(13)->text(), QStringLiteral("Pagato"));
            EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("2"));
            EXPECT_EQ(g->item(0, 13)->text(), QStringLiteral("0,00"));
        }
    };
    // An empty date is reported as a missing limit, with different words from a limit that nothing
    // meets.
    apri({},
         0,
         QStringLiteral("Nessun effetto proposto: indicare nella distinta la \"Data limite\" di scadenza di questo "
                        "tipo di effetto."));
    // Bill 2 is due on 31 March, after this limit.
    apri(QDate(2030, 2, 28), 0, QStringLiteral("Nessun effetto da presentare con scadenza entro il 28/02/2030."));
    // Now bill 2 is within the limit and is the single row, because bill 1 has nothing left to
    // pay.
    apri(QDate(2030, 12, 31), 1, QString());
}

// Two bills of 12.345 show 12,35 each: the picker's total is the 24,70 of the rows shown.
TEST_P(DistinteEffettiTest, TotaleDelleRigheMostrate)
{
    // Raw amounts have four decimals, so 123450 is 12.345. Adding the exact amounts would give
    // 24,69, one cent away from what the rows shown add up to.
    scrivi(scadenza(1, QStringLiteral("RB"), Valuta::daGrezzo(123450)));
    scrivi(scadenza(2, QStringLiteral("RB"), Valuta::daGrezzo(123450)));
    frmSelezioneEffetti2 p;
    p.setTipo_di_Effetto(QStringLiteral("RB"));
    p.Imposta(QStringLiteral("S.B.F."), euro(1000), QDate(2030, 12, 31), {}, {});
    p.Localizza_Record();
    p.SelezionaTutto();
    auto *g = p.findChild<QTableWidget *>(QStringLiteral("vsScadenze"));
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 11)->text(), QStringLiteral("12,35"));
    EXPECT_EQ(p.findChild<QLineEdit *>(QStringLiteral("txtTotaleSelezione"))->text(), QStringLiteral("24,70"));
}

// Saves one list of 36 bills of 10 and prints it twice: as a report, checked by its text, and as a
// drawn list, checked page by page. The 36th bill is one more than a page holds, so it shows where
// the page breaks.
TEST_P(DistinteEffettiTest, StampeDellaDistinta)
{
    QList<RigaDistinta> r;
    for (qint32 n = 1; n <= 36; ++n) {
        Scadenza x = scadenza(n, QStringLiteral("RB"), euro(10));
        // Padded to two digits, so the names have equal length and none is the beginning of
        // another.
        x.ragioneSociale = QStringLiteral("Cliente%1").arg(n, 2, 10, QLatin1Char('0'));
        scrivi(x);
        RigaDistinta riga;
        riga.numeroProgressivo = n;
        riga.tipoEffetto = QStringLiteral("RB");
        r << riga;
    }
    clsDistinteEffetti s(Sessione::corrente().database());
    TestataDistinta t = testata(1);
    ASSERT_EQ(s.salva(t, r, true, 1), clsDistinteEffetti::Esito::Salvato);

    QTemporaryDir dir;
    StampaPdfProva pdf;
    // The target file has to be set before the print starts; the second print gets a name of its
    // own.
    pdf.in(dir.filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(StampaReportDistinta(Sessione::corrente().database(), 1, nullptr));
    const QString report = pdf.testo();
    EXPECT_TRUE(report.contains(QStringLiteral("Cliente01"))) << report.toStdString();
    // 36 bills of 10.
    EXPECT_TRUE(report.contains(QStringLiteral("360,00"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("S.B.F."))) << report.toStdString();

    pdf.in(dir.filePath(QStringLiteral("disegnata.pdf")));
    ASSERT_TRUE(StampaDistintaBak(Sessione::corrente().database(), 1, nullptr));
    const auto p1 = pagine_stampa::parole(pdf.file, 1);
    const auto p2 = pagine_stampa::parole(pdf.file, 2);
    // Matches whole words, unlike the search in the report's text above.
    const auto ha = [](const QList<pagine_stampa::Parola> &p, const QString &t) {
        return std::any_of(p.begin(), p.end(), [&](const pagine_stampa::Parola &x) { return x.testo == t; });
    };
    EXPECT_TRUE(ha(p1, QStringLiteral("Cliente35")));
    EXPECT_FALSE(ha(p1, QStringLiteral("Cliente36")));
    EXPECT_TRUE(ha(p1, QStringLiteral("Segue---->")));
    EXPECT_TRUE(ha(p2, QStringLiteral("Cliente36")));
    // The total comes after the last bill, so it is looked for on the second page.
    EXPECT_TRUE(ha(p2, QStringLiteral("360,00")));
    // Row 1 of the second page, at 44 mm from the page's drawing origin like the first row of page 1.
    double y1 = -1, y2 = -2;
    // The two heights start at -1 and -2, further apart than the tolerance, so the comparison
    // fails if neither name is found.
    for (const auto &x : p1)
        if (x.testo == QStringLiteral("Cliente01"))
            y1 = x.y;
    for (const auto &x : p2)
        if (x.testo == QStringLiteral("Cliente36"))
            y2 = x.y;
    EXPECT_NEAR(y1, y2, 0.5);
}

// Tab runs through the header as laid out, the ledger account under the bank included, before
// the limits; Shift+Tab runs back the same way.
TEST_P(DistinteEffettiTest, TabSegueLaTestata)
{
    registro();
    auto *w = apriFinestra<frmArchivioDistinte>();
    QTest::keyClick(campo(w, "txtNumeroDistinta"), Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    // The expected order of the header, used for both directions.
    const QStringList ordine{"txtDataDistinta",
                             "cmbTipoPresentazione",
                             "txtCodiceBanca",
                             "txtCodiceAgenzia",
                             "txtSottoconto",
                             "txtMaxRicevute"};
    // The field holding the focus, a date's or an amount's inner box named by its field.
    const auto nome = [&] {
        QWidget *f = QApplication::focusWidget();
        // A date or amount field is a container whose inner box has the focus, so a field also
        // matches when it is an ancestor of the focused widget. A widget outside the list gives
        // its own name, which makes a wrong stop readable in the failure.
        for (const QString &n : ordine)
            if (QWidget *c = campo<QWidget>(w, n.toLatin1().constData()); f && (c == f || c->isAncestorOf(f)))
                return n;
        return f ? f->objectName() : QString();
    };
    campo<QWidget>(w, "txtDataDistinta")->setFocus(Qt::TabFocusReason);
    QStringList avanti{nome()};
    for (int i = 1; i < ordine.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        avanti << nome();
    }
    EXPECT_EQ(avanti, ordine);
    // Starts at the last field, where the forward run ended.
    QStringList indietro{nome()};
    for (int i = 1; i < ordine.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // Put at the front, so the backward run reads in forward order and can be compared with
        // the same list.
        indietro.prepend(nome());
    }
    EXPECT_EQ(indietro, ordine);
}

} // namespace

// Instantiates the suite outside the anonymous namespace; the TEST_P bodies above run through it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(DistinteEffettiTest);
