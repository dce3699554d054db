/*
 * Checks the company banks and their stamp counts against a real database, both through the
 * BancheAzienda engine and through the window and printed list built on it. The fixture empties
 * the tables and makes sure a company row exists, so a test starts with no banks and with the
 * stamps owned by the bank. Tests then save banks and compare the rows of "Bolli utilizzati" as
 * short text lines. A save needs an order: the agency is set as the second key part, the bank and
 * its stamps are read, the new stamps are handed over, and then the bank is written. What was read
 * is what the engine later compares with the database, so skipping the read simulates a window
 * holding old data.
 */
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "receivables/BancheAzienda.h"
#include "receivables/frmBancheAzienda.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "rules/ProgressiviScadenze.h"
#include "support/Finestre.h"
#include "support/PagineStampaProva.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Bollo = BancheAzienda::Bollo;

// Keeps the text as typed beside its parsed value, because equality goes by value while messages
// quote the text: "2,00" and "2" are the same stamp with different texts. A text that does not
// parse becomes a default Valuta instead of failing here.
Bollo bollo(const char *valore, double quantita)
{
    const QString t = QString::fromUtf8(valore);
    return {t, Valuta::daTesto(t).value_or(Valuta()), quantita};
}

class BancheAziendaTest : public SessioneDbTest
{
protected:
    BancheAziendaTest()
        : SessioneDbTest(&RegistraFinestreReceivables)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested again before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session is shared state, so the decimals are fixed here and do not depend on what
        // ran before.
        Sessione::corrente().azienda.DecimaliImporti = 2;
        // A table name cannot be a bound parameter, so it is put into the quoted SQL text.
        for (const char *t : {"Banche Azienda", "Bolli utilizzati", "Nazioni"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The company row is pointed at this nation at the end of the set-up.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Nazioni"),
                                  {{QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                                   {QStringLiteral("Descrizione Nazione"), QStringLiteral("Italia")},
                                   {QStringLiteral("Codice ISO"), QStringLiteral("IT")}}));
        Query n(db);
        ASSERT_TRUE(n.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}) && n.next());
        // The helper below is an UPDATE, which would succeed on an empty table and change nothing;
        // hence a row must exist first.
        if (n.valore(0).toInt() == 0) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Tabella Azienda"),
                                      {{QStringLiteral("Ragione Sociale"), QStringLiteral("Prova")}}));
        }
        azienda(QStringLiteral("IT"), false);
    }

    // The flag decides who owns stamp rows saved from now on: off, the bank and agency; on, the
    // company. The update has no WHERE, so it covers the whole table. Being void lets it use
    // ASSERT, which leaves this helper but not the calling test.
    void azienda(const QString &nazione, bool autorizzazione)
    {
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice Nazione\" = ?, "
                                                    "\"Autorizzazione bolli\" = ?, \"SottocontoBanca\" = ''"),
                                     {nazione, autorizzazione ? 1 : 0}));
    }

    // The stamp rows as "bank/agency value x quantity", in key order.
    QStringList bolli()
    {
        QStringList r;
        Query q(db);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The ordering makes the list comparable as it is: bank, agency, then value, so 1.81 comes
        // before 2.00.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Bolli utilizzati\" ORDER BY \"Codice banca\", "
                                            "\"Codice Agenzia\", \"Valore bollo\""),
                             {}));
        // Trimming turns the blank key of a company row into nothing, so such a row reads "/
        // 2.00x5" and a bank's row "00001/00002 2.00x7".
        while (q.next())
            r << q.testo(QStringLiteral("Codice banca")).trimmed() + u'/'
                     + q.testo(QStringLiteral("Codice Agenzia")).trimmed() + u' '
                     + q.valuta(QStringLiteral("Valore bollo")).testo(2) + u'x'
                     + QString::number(q.numero(QStringLiteral("Qta bollo")));
        return r;
    }

    // Joins the stamps and the banks in one list, so a single comparison shows whether a failed
    // save touched either table.
    QStringList fotografia()
    {
        QStringList r = bolli();
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice banca\", \"Codice Agenzia\", \"descrizione\" FROM "
                                            "\"Banche Azienda\" ORDER BY 1, 2"),
                             {}));
        while (q.next())
            r << q.valore(0).toString() + u'/' + q.valore(1).toString() + u' ' + q.valore(2).toString();
        return r;
    }

    // A bank saved through the engine, as the window hands it over.
    BancheAzienda::Esito salva(
        BancheAzienda &m, const QString &banca, const QString &agenzia, const QList<Bollo> &righe, bool carica = true)
    {
        // The agency is the second part of the key and has to be in place before the bank is read
        // or written.
        m.impostaAltreChiavi({agenzia});
        // With carica false the engine keeps what it read earlier, which is how a test saves over
        // data changed in the meantime. For a new bank the reads find nothing, so their results
        // are dropped.
        if (carica) {
            (void) m.carica(banca);
            (void) m.leggiBolli(banca, agenzia);
        }
        m.impostaBolli(righe);
        // The description is derived from the code, as in "Banca 00001", and ABI and CAB are
        // filled because the window treats them as required.
        return m.salva(banca,
                       {{QStringLiteral("descrizione"), QStringLiteral("Banca ") + banca},
                        {QStringLiteral("Codice ABI"), QStringLiteral("05428")},
                        {QStringLiteral("Codice CAB"), QStringLiteral("11101")}},
                       1);
    }
};

// Equal values typed twice are one row with the sum (told once, naming the value as typed); a
// value of 0 or empty is never stored; the rows belong to the bank, or to the company when the
// company holds the authorisation, and two banks then share them; deleting a bank keeps them.
TEST_P(BancheAziendaTest, BolliSommatiPerValoreEProprietario)
{
    BancheAzienda m(Sessione::corrente().database());
    // Of five rows two survive: 2,00 x 3 and 2 x 4 merge into 3 + 4 = 7, the rows worth 0 and
    // empty are dropped although they have quantities, and 1,81 x 1 stays.
    ASSERT_EQ(salva(m,
                    QStringLiteral("00001"),
                    QStringLiteral("00002"),
                    {bollo("2,00", 3), bollo("0", 5), bollo("", 2), bollo("2", 4), bollo("1,81", 1)}),
              BancheAzienda::Esito::Salvato);
    EXPECT_EQ(bolli(), (QStringList{QStringLiteral("00001/00002 1.81x1"), QStringLiteral("00001/00002 2.00x7")}));
    // The message quotes "2", the text of the row that was merged, and not the "2,00" typed first.
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Attenzione sommati bolli di stesso valore: 2")});

    // The deletion takes the bank code alone; the agency is still the 00002 set by the save above.
    ASSERT_TRUE(m.elimina(QStringLiteral("00001")));
    EXPECT_EQ(bolli().size(), 2);
    m.impostaAltreChiavi({QStringLiteral("00002")});
    EXPECT_EQ(m.leggiBolli(QStringLiteral("00001"), QStringLiteral("00002")).size(), 2);

    // The flag is changed before the second engine is built, so everything that engine does falls
    // under company ownership.
    azienda(QStringLiteral("IT"), true);
    BancheAzienda aziendale(Sessione::corrente().database());
    ASSERT_EQ(salva(aziendale, QStringLiteral("00003"), QStringLiteral("00001"), {bollo("2,00", 1)}),
              BancheAzienda::Esito::Salvato);
    // Bank 00004 has not been saved yet, but it already sees the stamp saved with 00003, because
    // both read the company's rows.
    const auto altra = aziendale.leggiBolli(QStringLiteral("00004"), QStringLiteral("00001"));
    ASSERT_EQ(altra.size(), 1);
    EXPECT_EQ(altra.at(0).quantita, 1);
    // The count is replaced and not added to: the company had 1 and ends with 5, not 6.
    ASSERT_EQ(salva(aziendale, QStringLiteral("00004"), QStringLiteral("00001"), {bollo("2,00", 5), bollo("3", 1)}),
              BancheAzienda::Esito::Salvato);
    // The company rows sort first because their key is blank. The rows written earlier for
    // 00001/00002 keep their owner when the flag changes.
    EXPECT_EQ(bolli(),
              (QStringList{QStringLiteral("/ 2.00x5"),
                           QStringLiteral("/ 3.00x1"),
                           QStringLiteral("00001/00002 1.81x1"),
                           QStringLiteral("00001/00002 2.00x7")}));
}

// A count raised by an issue after the window showed the stamps is asked about: No keeps the
// issue's count and the bank unsaved, Yes writes what the window shows.
TEST_P(BancheAziendaTest, ConteggioDiUnEmissioneNelFrattempo)
{
    BancheAzienda m(Sessione::corrente().database());
    ASSERT_EQ(salva(m, QStringLiteral("00001"), QStringLiteral("00001"), {bollo("2", 3)}),
              BancheAzienda::Esito::Salvato);
    (void) m.carica(QStringLiteral("00001"));
    (void) m.leggiBolli(QStringLiteral("00001"), QStringLiteral("00001"));
    QString banca = QStringLiteral("00001"), agenzia = QStringLiteral("00001");
    // Acts as the issue done elsewhere: it adds 4 to the stored 3, making 7, while the engine
    // still remembers 3.
    ASSERT_TRUE(RegistraBolliUtilizzati(db, Valuta::daIntero(2), 4, banca, agenzia, false));

    // The answer is prepared before the save, because the question comes up inside it.
    avvisi.rispondi(Avvisi::Risposta::No);
    // Passing false skips the reload; with a reload the engine would know the 7 and there would be
    // no conflict to ask about.
    EXPECT_NE(salva(m, QStringLiteral("00001"), QStringLiteral("00001"), {bollo("2", 5)}, false),
              BancheAzienda::Esito::Salvato);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 2.00x7")});

    avvisi.rispondi(Avvisi::Risposta::Si);
    // Yes stores the 5 handed over, without adding the 4 of the issue. The engine was not reloaded
    // after the refusal, so the same conflict arises again.
    EXPECT_EQ(salva(m, QStringLiteral("00001"), QStringLiteral("00001"), {bollo("2", 5)}, false),
              BancheAzienda::Esito::Salvato);
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 2.00x5")});
}

// Failing any statement of a bank's save leaves the bank and its stamps as they were.
TEST_P(BancheAziendaTest, GuastoInOgniIstruzioneDelSalvataggio)
{
    BancheAzienda m(Sessione::corrente().database());
    ASSERT_EQ(salva(m, QStringLiteral("00001"), QStringLiteral("00001"), {bollo("2", 3), bollo("1,5", 1)}),
              BancheAzienda::Esito::Salvato);
    bool riuscito = false;
    // Round n makes the n-th statement fail. A save of six statements would fail in rounds 1 to 6
    // and go through in round 7, which ends the loop; the limit of 200 stops a save that keeps
    // failing.
    for (int n = 1; n < 200 && !riuscito; ++n) {
        (void) m.carica(QStringLiteral("00001"));
        (void) m.leggiBolli(QStringLiteral("00001"), QStringLiteral("00001"));
        // Taken before the hook is installed, so its own queries are not counted as part of the
        // save.
        const QStringList prima = fotografia();
        int contate = 0;
        // The hook counts the statements and asks for a failure at number n. It holds references
        // to locals of this round, so it must be removed before the round ends.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = salva(m, QStringLiteral("00001"), QStringLiteral("00001"), {bollo("5", 2)}, false)
                   == BancheAzienda::Esito::Salvato;
        // Removed before the checks, whose queries would otherwise be counted and could be made to
        // fail.
        ImpostaGuastoDiProva({});
        // Reaching n means the fault did occur, so the save must report failure and the snapshot
        // must match. A lower count means the save ran undisturbed.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(fotografia(), prima) << "statement " << n;
        }
    }
    // False here means the limit was reached without one complete save.
    EXPECT_TRUE(riuscito);
    // The save replaces the whole set: the earlier 2 x 3 and 1,5 x 1 are gone.
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 5.00x2")});
}

// The window by keys: the two key parts, the record loaded on the description, the codes
// computed from ABI, CAB and account, two stamp rows typed in the grid, Enter saves and starts
// anew; the bank then comes back with "Successivo" from an empty key.
TEST_P(BancheAziendaTest, FinestraDaTastiera)
{
    auto *w = apriFinestra<frmBancheAzienda>();
    auto *banca = campo(w, "txtCodiceBanca");
    ASSERT_EQ(QApplication::focusWidget(), banca);
    QTest::keyClicks(banca, QStringLiteral("1"));
    QTest::keyClick(banca, Qt::Key_Tab);
    auto *agenzia = campo(w, "txtCodiceAgenzia");
    // Leaving the field pads the code to five digits, the form in which it is stored.
    EXPECT_EQ(banca->text(), QStringLiteral("00001"));
    ASSERT_EQ(QApplication::focusWidget(), agenzia);
    // No agency: back to it with a beep.
    QTest::keyClick(agenzia, Qt::Key_Tab);
    // Lets the event loop run, so a focus change put off until after the key press has happened
    // before the check.
    QTest::qWait(10);
    EXPECT_EQ(QApplication::focusWidget(), agenzia);
    // The window stays in key entry until both key parts are given.
    EXPECT_FALSE(w->inStatoDati());

    QTest::keyClicks(agenzia, QStringLiteral("7"));
    QTest::keyClick(agenzia, Qt::Key_Tab);
    EXPECT_EQ(agenzia->text(), QStringLiteral("00007"));
    EXPECT_TRUE(w->inStatoDati());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Banca della Brianza"));
    for (const auto &[nome, testo] :
         {std::pair{"txtABI", "05428"}, std::pair{"txtCAB", "11101"}, std::pair{"txtContoOrdinante", "123-456"}})
        scrivi(w, nome, QString::fromUtf8(testo));
    // On to the compute button by Tab, pressed with the space bar.
    ASSERT_EQ(QApplication::focusWidget(), campo(w, "txtIBAN"));
    // Two Tabs lead from the IBAN field to the button, so this also fixes the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *calcola = campo<QPushButton>(w, "cmdCalcolaBBAN");
    ASSERT_EQ(QApplication::focusWidget(), calcola);
    QTest::keyClick(calcola, Qt::Key_Space);
    // The BBAN is a check letter X, ABI 05428, CAB 11101 and the account brought to twelve
    // characters: "123-456" loses its dash and becomes 000000123456. The IBAN field holds just the
    // country and check digits.
    EXPECT_EQ(campo(w, "txtBban")->text(), QStringLiteral("X0542811101000000123456"));
    EXPECT_EQ(campo(w, "txtIBAN")->text(), QStringLiteral("IT60"));
    // A second computation asks first; No keeps the codes.
    campo(w, "txtIBAN")->setText(QStringLiteral("IT00"));
    // The IBAN was changed to IT00 so that a recomputation despite the No would show, by putting
    // IT60 back.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(calcola, Qt::Key_Space);
    EXPECT_EQ(campo(w, "txtIBAN")->text(), QStringLiteral("IT00"));
    campo(w, "txtIBAN")->setText(QStringLiteral("IT60"));

    auto *griglia = campo<QTableWidget>(w, "grdBolli");
    griglia->setFocus();
    griglia->setCurrentCell(0, 0);
    // F2 opens the cell's editor, which takes the value and Tab.
    for (const char *t : {"2,00", "3", "1,81", "1"}) {
        const QString testo = QString::fromUtf8(t);
        QTest::keyClick(griglia, Qt::Key_F2);
        // After F2 the focus is on the cell's editor and not on the grid, so the keys go to
        // whichever widget has it. Tab then moves to the next cell, and from the second column to
        // the next row.
        QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(w->variato());
    // This command saves the bank and returns to an empty key in one step.
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_EQ(QApplication::focusWidget(), banca);
    EXPECT_EQ(bolli(), (QStringList{QStringLiteral("00001/00007 1.81x1"), QStringLiteral("00001/00007 2.00x3")}));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Banche Azienda\""), {}) && q.next());
    EXPECT_EQ(q.testo(QStringLiteral("descrizione")), QStringLiteral("Banca della Brianza"));
    // The account is stored as typed, dash included; the dash is dropped in the BBAN alone.
    EXPECT_EQ(q.testo(QStringLiteral("Conto ordinante")), QStringLiteral("123-456"));
    EXPECT_EQ(q.testo(QStringLiteral("IBAN")) + q.testo(QStringLiteral("BBAN")),
              QStringLiteral("IT60X0542811101000000123456"));
    // A date left empty is stored as null.
    EXPECT_TRUE(q.nullo(QStringLiteral("Data autorizzazione")));

    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(banca->text(), QStringLiteral("00001"));
    EXPECT_EQ(agenzia->text(), QStringLiteral("00007"));
    EXPECT_EQ(campo(w, "txtDescrizioneBanca")->text(), QStringLiteral("Banca della Brianza"));
    // Typed in the first row, 2,00 comes back in the second, after the smaller 1,81.
    EXPECT_EQ(griglia->item(1, 0)->text(), QStringLiteral("2,00"));
    EXPECT_EQ(griglia->item(1, 1)->text(), QStringLiteral("3"));
}

// Required fields in their order, each with its message and the focus on it.
TEST_P(BancheAziendaTest, CampiObbligatori)
{
    auto *w = apriFinestra<frmBancheAzienda>();
    digitaCodice(campo(w, "txtCodiceBanca"), QStringLiteral("2"));
    digitaCodice(campo(w, "txtCodiceAgenzia"), QStringLiteral("1"));
    ASSERT_TRUE(w->inStatoDati());
    struct Caso
    {
        const char *campo, *testo, *messaggio;
    };
    // The order of the cases matters: a save stops at the first missing field, and filling it at
    // the end of a round lets the next one reach the following field.
    for (const Caso &c : {Caso{"txtDescrizioneBanca", "Banca", "Campo obbligatorio."},
                          Caso{"txtABI", "1", "Il codice ABI e' un campo obbligatorio."},
                          Caso{"txtCAB", "2", "Il codice CAB e' un campo obbligatorio."}}) {
        // Forgets the messages of the previous round, so the list compared holds this save's
        // message alone.
        avvisi.azzera();
        w->strumento(QStringLiteral("mnuNuovo"))->trigger();
        EXPECT_EQ(avvisi.testi(), QStringList{QString::fromUtf8(c.messaggio)}) << c.campo;
        EXPECT_EQ(QApplication::focusWidget(), campo(w, c.campo));
        QTest::keyClicks(campo(w, c.campo), QString::fromUtf8(c.testo));
    }
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(w->inStatoDati());
}

// The drawn list: heading and columns where they are drawn, three lines a bank, 68 body lines a
// page: the 23rd bank starts on the first page and ends on the second.
TEST_P(BancheAziendaTest, ElencoStampato)
{
    // 22 banks take 66 lines and leave two of the 68 for bank 23, whose third line moves to page
    // 2. That line carries the sender reference, hence the distinct RIF numbers.
    for (int i = 1; i <= 23; ++i)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Azienda"),
                                  {{QStringLiteral("Codice banca"), QString::number(i).rightJustified(5, u'0')},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00001")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Banca%1").arg(i)},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice CAB"), QStringLiteral("11101")},
                                   {QStringLiteral("Riferimento mittente"), QStringLiteral("RIF%1").arg(i)}}));
    QTemporaryDir dir;
    StampaPdfProva pdf;
    pdf.in(dir.filePath(QStringLiteral("banche.pdf")));
    auto *w = apriFinestra<frmBancheAzienda>();
    w->strumento(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_TRUE(QFile::exists(pdf.file));
    const auto p1 = pagine_stampa::parole(pdf.file, 1);
    const auto p2 = pagine_stampa::parole(pdf.file, 2);
    // Compares whole words, so the test names contain no blanks. A missing word gives x = -1,
    // which lets the checks below read "x >= 0" as printed and "x < 0" as absent.
    const auto trova = [](const QList<pagine_stampa::Parola> &p, const QString &t) {
        for (const auto &x : p)
            if (x.testo == t)
                return x;
        return pagine_stampa::Parola{QString(), -1, -1};
    };
    const auto titolo = trova(p1, QStringLiteral("BANCHE"));
    const auto colonne = trova(p1, QStringLiteral("Cod.Banca"));
    const auto descrizione = trova(p1, QStringLiteral("Descrizione"));
    ASSERT_GE(colonne.x, 0);
    // The page's printable corner plus the offsets: 5 mm across.
    const double x0 = colonne.x;
    // Distances are measured from the first column, so the page margin does not matter: the
    // description begins 24 characters of the 9-point font further right.
    EXPECT_NEAR(descrizione.x - x0, 24 * pagine_stampa::MmCarattere9, 0.6);
    // The heading is drawn at 9 and the column titles at 17, so the difference is -8, with y
    // growing downwards.
    EXPECT_NEAR(titolo.y - colonne.y, 9 - 17, 1.5);
    EXPECT_GE(trova(p1, QStringLiteral("Banca22")).x, 0);
    EXPECT_GE(trova(p1, QStringLiteral("Banca23")).x, 0);
    EXPECT_LT(trova(p1, QStringLiteral("RIF23")).x, 0);
    EXPECT_GE(trova(p2, QStringLiteral("RIF23")).x, 0);
    // The continuation mark belongs to a page that another follows, so the last page lacks it.
    EXPECT_GE(trova(p1, QStringLiteral("Segue")).x, 0);
    EXPECT_LT(trova(p2, QStringLiteral("Segue")).x, 0);
}

} // namespace

// Instantiates the parameterised suite; without this the TEST_P bodies would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(BancheAziendaTest);
