/*
 * Exercises the window that ties an order or commitment reason to its four fulfilment reasons,
 * through typed keys, tools and a printed PDF, and compares the outcome with the table "Causali
 * evasione". SetUp seeds the warehouse reasons that supply the descriptions and kinds the tests
 * expect. The tests open the window with apri and find its fields by object name; riga and righe
 * then read the database directly, so a save or a delete is judged by what was stored and not by
 * what the window shows. Answers to questions are given to avvisi before the action that asks.
 */
#include "controls/ui/StatiForm.h"
#include "support/LettereEtichette.h"
#include "core/db/Query.h"
#include "documents/frmCausaliEvasione.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraCausaliEvasione : public SessioneDbTest
{
protected:
    FinestraCausaliEvasione()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    // Codes 005 and 099 are left out of the seeded reasons; the tests use them as reasons that
    // have no description.
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or a fatal failure in the base only returns from its own SetUp, so without this
        // check the inserts below would go on with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The signs decide the kind in the registry print: 010 has "+" under impegnato, 020 has
        // "+" under ordinato and 030 has neither, so it prints no kind.
        const struct
        {
            const char *codice, *descrizione, *impegnato, *ordinato;
        } causali[] = {{"010", "Impegno cliente", "+", " "},
                       {"011", "Evasione impegno", "-", " "},
                       {"012", "Scarico da impegno", " ", " "},
                       {"013", "DDT da impegno", " ", " "},
                       {"020", "Ordine fornitore", " ", "+"},
                       {"030", "Rettifica", " ", " "}};
        // The column "Qta  Ordinato" is written with two spaces; a quoted SQL name is matched
        // letter by letter, so closing the gap would make each insert fail.
        for (const auto &c : causali)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Causali di Magazzino"),
                                      {{QStringLiteral("Codice Causale"), QString::fromUtf8(c.codice)},
                                       {QStringLiteral("Descrizione Causale"), QString::fromUtf8(c.descrizione)},
                                       {QStringLiteral("Qta Impegnato"), QString::fromUtf8(c.impegnato)},
                                       {QStringLiteral("Qta  Ordinato"), QString::fromUtf8(c.ordinato)}}));
    }

    frmCausaliEvasione *apri() { return apriFinestra<frmCausaliEvasione>(); }
    // Gives the reasons in the order evasione, carico, bolla, fattura. A missing key gives an
    // empty list, which differs from a stored row of four empty strings, so isEmpty() on the
    // result proves that the row is gone.
    QStringList riga(const QString &chiave)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Causale evasione\", \"Causale carico\", \"Causale bolla\", "
                                    "\"Causale fattura\" FROM \"Causali evasione\" WHERE \"Causale ord/imp\" = ?"),
                     {chiave}));
        if (!q.next())
            return {};
        return {q.valore(0).toString(), q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString()};
    }
    int righe()
    {
        Query q(db);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void; the
        // && keeps next() from running after a failed query.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Causali evasione\""), {}) && q.next());
        return q.valore(0).toInt();
    }
    // Tab makes the field lose the focus, which is when the code is padded and its description
    // looked up. The field is not cleared first, so it should be empty or selected.
    static void digita(QLineEdit *c, const QString &testo)
    {
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
};

// A new row by keys: codes padded to three digits, descriptions shown (none for a code the
// warehouse reasons lack), every reason required before anything is written.
TEST_P(FinestraCausaliEvasione, NuovaRigaConQuattroCausali)
{
    frmCausaliEvasione *w = apri();
    auto *chiave = campo(w, "txtCodice");
    ASSERT_TRUE(chiave->hasFocus());
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    // Typing has to start in the key whatever the two label checks did with the focus.
    chiave->setFocus();

    // A key of 0 keeps the focus; letters are dropped with a beep.
    QTest::keyClicks(chiave, QStringLiteral("0"));
    QTest::keyClick(chiave, Qt::Key_Tab);
    EXPECT_TRUE(chiave->hasFocus());
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
    // Selected, so that the next keys replace the refused 0.
    chiave->selectAll();
    // The counter runs on, so the beep is proved by its growth and not by a fixed value.
    const int beep = avvisi.beep_;
    QTest::keyClicks(chiave, QStringLiteral("x10"));
    EXPECT_EQ(chiave->text(), QStringLiteral("10"));
    EXPECT_GT(avvisi.beep_, beep);
    QTest::keyClick(chiave, Qt::Key_Tab);
    EXPECT_EQ(chiave->text(), QStringLiteral("010"));
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("Impegno cliente"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_TRUE(campo(w, "txtCodCau0")->hasFocus());
    // Nothing is stored under 010 yet, so there is nothing to delete.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());

    digita(campo(w, "txtCodCau0"), QStringLiteral("11"));
    digita(campo(w, "txtCodCau1"), QStringLiteral("12"));
    // 5 becomes 005, which the warehouse reasons lack: the code is accepted and its description
    // stays empty.
    digita(campo(w, "txtCodCau2"), QStringLiteral("5"));
    EXPECT_EQ(campo(w, "txtCodCau0")->text(), QStringLiteral("011"));
    EXPECT_EQ(campo(w, "txtDesCau0")->text(), QStringLiteral("Evasione impegno"));
    EXPECT_EQ(campo(w, "txtDesCau1")->text(), QStringLiteral("Scarico da impegno"));
    EXPECT_EQ(campo(w, "txtCodCau2")->text(), QStringLiteral("005"));
    EXPECT_TRUE(campo(w, "txtDesCau2")->text().isEmpty());
    EXPECT_TRUE(w->variato());

    // The fourth reason is missing: told on it, nothing written.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The whole list is compared, so a second message would fail the test too.
    ASSERT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Causali evasione"));
    EXPECT_TRUE(campo(w, "txtCodCau3")->hasFocus());
    EXPECT_EQ(righe(), 0);

    // Emptied so that the check after the second attempt sees that attempt's messages alone.
    avvisi.azzera();
    QTest::keyClicks(campo(w, "txtCodCau3"), QStringLiteral("13"));
    // Enter is pressed with 13 still unpadded in the field; the stored value must be 013 all the
    // same.
    QTest::keyClick(campo(w, "txtCodCau3"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(riga(QStringLiteral("010")),
              (QStringList{QStringLiteral("011"), QStringLiteral("012"), QStringLiteral("005"), QStringLiteral("013")}));
    EXPECT_TRUE(chiave->hasFocus());
    EXPECT_TRUE(chiave->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtDesCau0")->text().isEmpty());
}

// A stored row loads with its descriptions; the previous/next tools walk the keys; a delete
// asks first and clears the window.
TEST_P(FinestraCausaliEvasione, CaricaScorriECancella)
{
    // Inserted by SQL, so loading and deleting are tested without relying on the window's save.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                                         "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                                         "('010', '011', '012', '013', '013'), ('020', '011', '030', '030', '030')")));
    frmCausaliEvasione *w = apri();
    auto *chiave = campo(w, "txtCodice");
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger(); // empty key: the first row
    EXPECT_EQ(chiave->text(), QStringLiteral("010"));
    EXPECT_EQ(campo(w, "txtCodCau1")->text(), QStringLiteral("012"));
    EXPECT_EQ(campo(w, "txtDesCau3")->text(), QStringLiteral("DDT da impegno"));
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_FALSE(w->variato());
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(chiave->text(), QStringLiteral("020"));
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("Ordine fornitore"));
    EXPECT_EQ(campo(w, "txtDesCau1")->text(), QStringLiteral("Rettifica"));

    // The answer must be set before the trigger, because the question is asked while the trigger
    // runs.
    avvisi.rispondi(Avvisi::Risposta::No);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(), 2);
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(), 1);
    // The row shown, 020, is the one deleted; the single row left is therefore 010.
    EXPECT_TRUE(riga(QStringLiteral("020")).isEmpty());
    EXPECT_TRUE(chiave->text().isEmpty());
    EXPECT_TRUE(chiave->hasFocus());
}

// The registry print: the kind of the key reason and an empty description for a missing code.
TEST_P(FinestraCausaliEvasione, StampaDelRegistro)
{
    // Row 010 names 099 as its invoice reason, a code not seeded, to show that the row is still
    // listed with a null description.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                                         "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                                         "('010', '011', '012', '013', '099'), ('020', '011', '030', '030', '030'), "
                                         "('030', '011', '012', '013', '013')")));
    Query q(db);
    ASSERT_TRUE(q.esegui(CausaliEvasione::sqlStampa(), {}));
    QStringList tipi;
    while (q.next()) {
        tipi << q.valore(QStringLiteral("Tipo")).toString();
        if (q.valore(0).toString() == QStringLiteral("010")) {
            EXPECT_TRUE(q.valore(QStringLiteral("DesCauFattura")).isNull());
        }
    }
    // The list also fixes the order of the rows: 010, 020, 030. The last entry matches a null kind
    // as well as an empty one, since Qt compares the two as equal.
    EXPECT_EQ(tipi, (QStringList{QStringLiteral("Caus. per imp."), QStringLiteral("Caus. per ord."), QString()}));

    StampaPdfProva finestre;
    // The target file is set before the print tool is triggered; testo() is read afterwards.
    finestre.in(cartella() + QStringLiteral("/causali.pdf"));
    frmCausaliEvasione *w = apri();
    w->strumento(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_EQ(finestre.mostrate, 1);
    const QString testo = finestre.testo();
    for (const auto &t : {QStringLiteral("STAMPA CAUSALI EVASIONE"),
                          QStringLiteral("Impegno cliente"),
                          QStringLiteral("Caus. per ord."),
                          QStringLiteral("Scarico da impegno"),
                          QStringLiteral("Elaborato presso:")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString();
}

// Supplies the engine parameter that the TEST_P bodies need in order to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCausaliEvasione);

} // namespace
