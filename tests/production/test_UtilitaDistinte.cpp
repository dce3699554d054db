/*
 * Checks where-used lists and component substitution on bills of materials, first by direct calls
 * and then through the window driven with keys. The fixture fills the database with a small set of
 * items, groups and bills, so changing one of those bills shifts the expected values of several
 * tests. The direct tests cover the SQL, the choice of bills, refused cycles and injected
 * failures, comparing the stored rows before and after. The keyboard tests follow the same work
 * from command to message or printed PDF; messages gather in avvisi and are cleared between steps
 * because they are compared as whole lists.
 */
#include "FinestreProduzione.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "production/UtilitaDistinte.h"
#include "production/frmDistinteBasiUtilita.h"
#include "rules/DistinteBase.h"
#include "shell/ui/EsecutoreComandi.h"
#include "support/StampaPdfProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

namespace {

// Items P1 and P2 of group G1 (P2 of sub-group S1), P3 of G2, PO of G1 marked obsolete; XX is
// a bill whose code is no item. VITE is used by every bill, twice in P1; SEMI is a
// semi-finished part of P3 with a bill of its own; TOP holds P1.
class UtilitaDistinteTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // A skip or fatal failure in the base set-up still returns here normally, since the
        // googletest macros leave just the function they stand in. Without this check the inserts
        // below would run all the same.
        if (IsSkipped() || HasFatalFailure())
            return;
        // P1, P3 and PO carry a sub-group of one space, the same form used for the group rows
        // below; P2 is the one item told apart by S1.
        for (const auto &[codice, gruppo, sottogruppo, obsoleto] : {std::tuple{"P1", "G1", " ", 0},
                                                                    std::tuple{"P2", "G1", "S1", 0},
                                                                    std::tuple{"P3", "G2", " ", 0},
                                                                    std::tuple{"PO", "G1", " ", 1},
                                                                    std::tuple{"SEMI", "", "", 0},
                                                                    std::tuple{"TOP", "", "", 0},
                                                                    std::tuple{"VITE", "", "", 0},
                                                                    std::tuple{"DADO", "", "", 0},
                                                                    std::tuple{"V2", "", "", 0}}) {
            const QString c = QString::fromLatin1(codice);
            eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione "
                                    "Articolo\", \"Descrizione Articolo 2\", \"Unità di Misura\", \"Codice Gruppo\", "
                                    "\"Codice Sottogruppo\", \"Obsoleto\") VALUES (?, ?, ?, 'NR', ?, ?, ?)"),
                     {c,
                      QStringLiteral("Articolo ") + c,
                      QStringLiteral("Seconda ") + c,
                      QString::fromLatin1(gruppo),
                      QString::fromLatin1(sottogruppo),
                      obsoleto});
        }
        // Groups are stored by pair, so G1 needs two rows: one for P1 and PO, one for P2.
        for (const auto &[g, s] : {std::pair{"G1", " "}, std::pair{"G1", "S1"}, std::pair{"G2", " "}})
            eseguiOk(QStringLiteral("INSERT INTO \"Gruppi Merceologici\" (\"Codice Gruppo\", \"Codice Sottogruppo\", "
                                    "\"descrizione\") VALUES (?, ?, ?)"),
                     {QString::fromLatin1(g),
                      QString::fromLatin1(s),
                      QStringLiteral("Gruppo ") + QString::fromLatin1(g)});
        // VITE takes rows 1 and 3 with DADO between them, so a sum of 5 shows that rows are added
        // by component and not just when they are next to each other.
        distinta(QStringLiteral("P1"), {{"VITE", 2}, {"DADO", 1}, {"VITE", 3}});
        distinta(QStringLiteral("P2"), {{"VITE", 1}});
        distinta(QStringLiteral("P3"), {{"VITE", 4}, {"SEMI", 1}});
        distinta(QStringLiteral("PO"), {{"VITE", 1}});
        distinta(QStringLiteral("XX"), {{"VITE", 1}});
        // As stored no bill closes a loop: P3 goes down to SEMI and DADO, TOP to P1 and its parts.
        // The cycle test relies on this start.
        distinta(QStringLiteral("SEMI"), {{"DADO", 2}});
        distinta(QStringLiteral("TOP"), {{"P1", 1}});
    }
    // Writes the rows of one bill in list order, numbered from 1, all in unit NR and of kind S.
    // The numbers restart at each call, so a second call for the same code would use them again.
    void distinta(const QString &codice, const QList<std::pair<const char *, double>> &righe)
    {
        int n = 0;
        for (const auto &[componente, quantita] : righe)
            eseguiOk(QStringLiteral("INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice "
                                    "componente\", \"Quantità\", \"Unità di Misura\", \"Tipo scarico\") VALUES (?, ?, "
                                    "?, ?, 'NR', 'S')"),
                     {codice, ++n, QString::fromLatin1(componente), quantita});
    }
    // Snapshot of the whole bill table, a string for each row with the fields joined by bars in
    // the order given here. SostituzionePerSelezione cuts these strings by position, so the bill
    // must stay field 0 and the component field 2.
    QStringList righe()
    {
        return fotografia(QStringLiteral("Distinte basi"),
                          {QStringLiteral("Codice distinta"),
                           QStringLiteral("Numero riga"),
                           QStringLiteral("Codice componente"),
                           QStringLiteral("Quantità"),
                           QStringLiteral("Unità di Misura"),
                           QStringLiteral("Tipo scarico")});
    }
    // The bills whose rows hold `componente`, each once.
    QStringList distinteCon(const QString &componente)
    {
        QStringList r;
        Query q(db);
        // DISTINCT folds the two VITE rows of P1 into one entry, and the ORDER BY lets the callers
        // compare with a fixed list.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT DISTINCT \"Codice distinta\" FROM \"Distinte basi\" WHERE \"Codice "
                                            "componente\" = ? ORDER BY \"Codice distinta\""),
                             {componente}));
        while (q.next())
            r << q.valore(0).toString();
        return r;
    }
    // The where-used rows: bill, its description, the summed quantity.
    QStringList implosione(const QString &componente, bool obsolete)
    {
        QStringList r;
        Query q(db);
        // The component is the one bound value, while the obsolete choice changes the text of the
        // statement. Columns 0, 1 and 6 are read by position, so reordering the select list would
        // break this helper.
        EXPECT_TRUE(q.esegui(UtilitaDistinte::IstruzioneImplosione(obsolete), {componente}));
        while (q.next())
            r << QStringLiteral("%1|%2|%3").arg(q.valore(0).toString(), q.valore(1).toString(), q.valore(6).toString());
        return r;
    }
    // Range ends first, then group and sub-group, which stay open unless given. The last two
    // fields of the selection are left empty.
    SelezioneStampaDistinte selezione(const QString &da, const QString &a, const QString &g = {}, const QString &s = {})
    {
        return {da, a, g, s, {}, {}};
    }
    // Gives the number of prints shown and the text of the PDF. Being a member, it exists before a
    // test opens its window and outlives the test body.
    StampaPdfProva pdf;
};

// One level: a component used twice in a bill is one line with the sum; a component reached only
// through a semi-finished part is not listed; obsolete bills and bills that are no item only
// when asked.
TEST_P(UtilitaDistinteTest, ImplosioneUnLivelloConLeQuantitaSommate)
{
    // P1 is 2 + 3 = 5 from its two rows. TOP is missing because it reaches VITE one level further
    // down, through P1.
    EXPECT_EQ(implosione(QStringLiteral("VITE"), false),
              (QStringList{"P1|Articolo P1|5", "P2|Articolo P2|1", "P3|Articolo P3|4"}));
    // XX has an empty description because no item row matches it, so the statement has to keep
    // bills without an item when obsolete ones are asked for.
    EXPECT_EQ(implosione(QStringLiteral("VITE"), true),
              (QStringList{"P1|Articolo P1|5", "P2|Articolo P2|1", "P3|Articolo P3|4", "PO|Articolo PO|1", "XX||1"}));
    // P3 reaches DADO through SEMI and stays out; SEMI itself is listed with its own 2.
    EXPECT_EQ(implosione(QStringLiteral("DADO"), false), (QStringList{"P1|Articolo P1|1", "SEMI|Articolo SEMI|2"}));
    EXPECT_EQ(implosione(QStringLiteral("V2"), true), QStringList());
    // A quote in the code is a value like any other.
    EXPECT_EQ(implosione(QStringLiteral("V'2"), true), QStringList());
}

// Each range form, group and obsolete choice: the bills whose VITE becomes V2; only the code
// changes, quantities and the other fields stay.
TEST_P(UtilitaDistinteTest, SostituzionePerSelezione)
{
    // One choice of bills with the codes expected to change, in the sorted order that distinteCon
    // returns.
    struct Caso
    {
        const char *da, *a, *gruppo, *sottogruppo;
        bool obsolete;
        QStringList cambiate;
    };
    // SEMI and TOP fall inside several of these choices but hold no VITE, so they are in no
    // expected list. In the last case XX drops out although obsolete bills are included, because a
    // bill with no item has no group to match G1.
    const Caso casi[] = {
        {"", "", "", "", false, {"P1", "P2", "P3"}},
        {"P2", "", "", "", false, {"P2", "P3"}},
        {"", "P2", "", "", false, {"P1", "P2"}},
        {"P1", "P2", "", "", false, {"P1", "P2"}},
        {"", "", "G1", "", false, {"P1", "P2"}},
        {"", "", "G1", "S1", false, {"P2"}},
        {"", "", "", "", true, {"P1", "P2", "P3", "PO", "XX"}},
        {"", "", "G1", "", true, {"P1", "P2", "PO"}},
    };
    const QStringList prima = righe();
    for (const Caso &c : casi) {
        ASSERT_TRUE(SostituisciComponenteDistinte(db,
                                                  QStringLiteral("VITE"),
                                                  QStringLiteral("V2"),
                                                  QString::fromLatin1(c.da),
                                                  QString::fromLatin1(c.a),
                                                  QString::fromLatin1(c.gruppo),
                                                  QString::fromLatin1(c.sottogruppo),
                                                  c.obsolete))
            << c.da << "-" << c.a << " " << c.gruppo << "/" << c.sottogruppo;
        EXPECT_EQ(distinteCon(QStringLiteral("V2")), c.cambiate) << c.da << "-" << c.a << " " << c.gruppo;
        // The expected rows come from the first snapshot with the component swapped in the changed
        // bills. The bars around VITE keep the replacement to a whole field, and both VITE rows of
        // P1 are covered.
        QStringList attese = prima;
        for (QString &r : attese)
            if (c.cambiate.contains(r.section(u'|', 0, 0)) && r.section(u'|', 2, 2) == QLatin1String("VITE"))
                r.replace(QStringLiteral("|VITE|"), QStringLiteral("|V2|"));
        EXPECT_EQ(righe(), attese);
        // Puts the starting state back for the next case. This is exact because the fixture uses
        // V2 in no bill, so a V2 row found here was VITE before.
        eseguiOk(QStringLiteral("UPDATE \"Distinte basi\" SET \"Codice componente\" = 'VITE' WHERE \"Codice "
                                "componente\" = 'V2'"));
    }
    // The same code as old and new changes nothing.
    EXPECT_TRUE(SostituisciComponenteDistinte(db, QStringLiteral("VITE"), QStringLiteral("VITE"), {}, {}, {}, {}, true));
    EXPECT_EQ(righe(), prima);
}

// A new component that is one of the chosen bills, or whose bill reaches one of them, would
// make a bill contain itself: refused with the path, nothing changed. Outside the chosen bills
// the same component is fine.
TEST_P(UtilitaDistinteTest, SostituzioneCheChiudeUnCicloRifiutata)
{
    // One object serves all the cases, so a refusal must also leave it able to carry out the valid
    // substitution at the end.
    UtilitaDistinte u(db);
    const QStringList prima = righe();
    struct Caso
    {
        const char *vecchio, *nuovo, *da, *a, *percorso;
    };
    // P2 holds VITE, so putting P2 in its place gives P2 > P2. P1 holds DADO and TOP holds P1, so
    // TOP in place of DADO gives P1 > TOP > P1, whether the range is open or is P1 alone.
    const Caso casi[] = {
        {"VITE", "P2", "", "", "(P2 > P2)."},
        {"DADO", "TOP", "", "", "(P1 > TOP > P1)."},
        {"DADO", "TOP", "P1", "P1", "(P1 > TOP > P1)."},
    };
    for (const Caso &c : casi) {
        const auto esito = u.Sostituisci(QString::fromLatin1(c.vecchio),
                                         QString::fromLatin1(c.nuovo),
                                         selezione(QString::fromLatin1(c.da), QString::fromLatin1(c.a)),
                                         false);
        EXPECT_EQ(esito.stato, EsitoDistinte::Stato::Fallito) << c.nuovo;
        // The path closes the message, so the test fixes the path and leaves the wording before it
        // free.
        EXPECT_TRUE(esito.motivo.endsWith(QString::fromLatin1(c.percorso))) << esito.motivo.toStdString();
        EXPECT_EQ(righe(), prima);
    }
    // SEMI may take TOP, since nothing below TOP leads back to SEMI. The open range above was
    // refused as a whole because of P1, although this bill could have been changed on its own.
    ASSERT_TRUE(u.Sostituisci(QStringLiteral("DADO"), QStringLiteral("TOP"), selezione("SEMI", "SEMI"), false).fatto());
    EXPECT_EQ(distinteCon(QStringLiteral("TOP")), QStringList{QStringLiteral("SEMI")});
}

// Failing any statement of a substitution leaves every bill as it was.
TEST_P(UtilitaDistinteTest, GuastoInOgniIstruzione)
{
    bool riuscito = false;
    // Fails statement 1, then 2, and so on until n is past the last one and the substitution goes
    // through. With four statements, for instance, passes 1 to 4 fail and pass 5 succeeds. The
    // limit of 30 ends the loop if success never comes.
    for (int n = 1; n < 30 && !riuscito; ++n) {
        const QStringList prima = righe();
        int contate = 0;
        // The hook fails the call whose turn it is. The counter is declared inside the loop, so it
        // starts from 0 again in each pass.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = SostituisciComponenteDistinte(db, QStringLiteral("VITE"), QStringLiteral("V2"), {}, {}, {}, {}, false);
        // Removed before the rows are read back, or the query of the check itself could be the one
        // to fail. The hook also refers to contate, which ends with this pass.
        ImpostaGuastoDiProva({});
        if (!riuscito) {
            // Stops the test at once, because a half-done change would become the starting state
            // of the next pass.
            ASSERT_EQ(righe(), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    EXPECT_EQ(distinteCon(QStringLiteral("V2")), (QStringList{"P1", "P2", "P3"}));
}

// The where-used list from its command, by keys: the range check first, then the print.
TEST_P(UtilitaDistinteTest, ImplosioneDaTastiera)
{
    QMainWindow principale;
    auto *area = new QMdiArea(&principale);
    principale.setCentralWidget(area);
    EsecutoreComandi esecutore(&principale, area);
    principale.show();
    esecutore.Esegui_Comando_Form(QStringLiteral("mnuImplosione"));
    // Opening the window through its command also tests the link from mnuImplosione to this form.
    // The cast gives null for a window of another class, and the ASSERT stops before it is used.
    auto *w = qobject_cast<frmDistinteBasiUtilita *>(esecutore.ultimaFinestra());
    ASSERT_NE(w, nullptr);
    mostra(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Implosione distinte basi"));
    // One form serves both commands and shows the panel that belongs to the command; the
    // substitution test checks the opposite pair.
    EXPECT_TRUE(campo<QWidget>(w, "pnlImplosione")->isVisible());
    EXPECT_FALSE(campo<QWidget>(w, "pnlSostituzioneComp")->isVisible());

    // The component is required; an unknown one is refused where it is typed.
    campo(w, "txtDaCodiceArticolo")->setFocus(Qt::TabFocusReason);
    // Return starts the checks from the field that has the focus, and the window then moves the
    // focus to the field at fault.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Il codice componente è un campo obbligatorio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDaCodiceComp"));
    avvisi.azzera();
    // Leaving with Tab runs the check of the field itself. The focus stays there, so a wrong code
    // cannot be passed over.
    QTest::keyClicks(campo(w, "txtDaCodiceComp"), QStringLiteral("NOPE"));
    QTest::keyClick(campo(w, "txtDaCodiceComp"), Qt::Key_Tab);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice articolo non in archivio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDaCodiceComp"));
    avvisi.azzera();
    digitaCodice(campo(w, "txtDaCodiceComp"), QStringLiteral("VITE"));
    EXPECT_EQ(campo(w, "txtDaDescrizioneComp")->text(), QStringLiteral("Articolo VITE"));

    // A first code with no last code sorts after it: refused.
    digitaCodice(campo(w, "txtDaCodiceArticolo"), QStringLiteral("P1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The end of the range is still empty and as text comes before P1. The check stops the command
    // before anything is printed, which the zero count below confirms.
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore inferiore al precedente.")});
    EXPECT_EQ(avvisi.voci.value(0).titolo, QStringLiteral("Implosione distinte basi - a codice distinta"));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtACodiceArticolo"));
    EXPECT_EQ(pdf.mostrate, 0);
    avvisi.azzera();

    digitaCodice(campo(w, "txtACodiceArticolo"), QStringLiteral("P2"));
    // The target must be set before Return, because the print happens inside that key press.
    pdf.in(cartella() + QStringLiteral("/implosione.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    // The rows are searched in this text after simplified(), since line breaks and column gaps
    // taken from a PDF do not matter here. Quantities print with a comma and three decimals, so 5
    // is 5,000.
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("IMPLOSIONE"))) << t.toStdString();
    // The range is printed in the heading only: P3 is listed too.
    for (const char *riga :
         {"P1 Articolo P1 Seconda P1 5,000", "P2 Articolo P2 Seconda P2 1,000", "P3 Articolo P3 Seconda P3 4,000"})
        EXPECT_NE(t.simplified().indexOf(QString::fromLatin1(riga)), -1) << riga << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Articolo PO")));
    // The pointer clears itself if closing destroys the window, and deleting null does nothing, so
    // the delete below holds in both cases.
    QPointer<QWidget> finestra(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    delete finestra.data(); // its checks must not outlive this test's database
}

// The substitution from its command, by keys: the question, the refusal of a cycle, then a
// group's bills changed.
TEST_P(UtilitaDistinteTest, SostituzioneDaTastiera)
{
    QMainWindow principale;
    auto *area = new QMdiArea(&principale);
    principale.setCentralWidget(area);
    EsecutoreComandi esecutore(&principale, area);
    principale.show();
    esecutore.Esegui_Comando_Form(QStringLiteral("mnuSostituzioneComponenti"));
    auto *w = qobject_cast<frmDistinteBasiUtilita *>(esecutore.ultimaFinestra());
    ASSERT_NE(w, nullptr);
    mostra(w);
    EXPECT_FALSE(campo<QWidget>(w, "pnlImplosione")->isVisible());
    EXPECT_TRUE(campo<QWidget>(w, "pnlSostituzioneComp")->isVisible());
    const QStringList prima = righe();

    campo(w, "txtVecchioComp")->setFocus(Qt::TabFocusReason);
    // Typed in lower case on purpose: leaving the field turns the code into upper case, as the
    // stored codes are.
    QTest::keyClicks(campo(w, "txtVecchioComp"), QStringLiteral("vite"));
    QTest::keyClick(campo(w, "txtVecchioComp"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtVecchioComp")->text(), QStringLiteral("VITE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Il nuovo codice componente è un campo obbligatorio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtNuovoComp"));
    avvisi.azzera();

    // P2 is one of the chosen bills.
    QTest::keyClicks(campo(w, "txtNuovoComp"), QStringLiteral("p2"));
    // The answer is prepared before the key, since the question is asked and answered inside the
    // key press. Two messages follow: the question, then the refusal.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo(w, "txtNuovoComp"), Qt::Key_Return);
    ASSERT_EQ(avvisi.testi().size(), 2) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(avvisi.testi().at(0).endsWith(QStringLiteral("Avviare la procedura?")));
    EXPECT_TRUE(avvisi.testi().at(1).startsWith(QStringLiteral(
        "La sostituzione dei componenti è stata annullata perchè sono stati riscontrati degli errori.")));
    EXPECT_TRUE(avvisi.testi().at(1).endsWith(QStringLiteral("(P2 > P2).")));
    EXPECT_EQ(righe(), prima);
    avvisi.azzera();

    // "No" to the question changes nothing.
    digitaCodice(campo(w, "txtNuovoComp"), QStringLiteral("V2"));
    digitaCodice(campo(w, "txtCodiceGruppo"), QStringLiteral("G1"));
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(righe(), prima);
    avvisi.azzera();
    // Space ticks the box, and Return pressed while the box has the focus starts the procedure.
    auto *obsolete = campo<QCheckBox>(w, "chkIncludiObsolete");
    obsolete->setFocus(Qt::TabFocusReason);
    QTest::keyClick(obsolete, Qt::Key_Space);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(obsolete, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi().value(1), QStringLiteral("La sostituzione dei componenti è stata eseguita correttamente."));
    EXPECT_EQ(avvisi.voci.value(1).icona, Avvisi::Icona::Informazione);
    // Within G1 the ticked box adds PO. P3 belongs to G2 and XX has no item, so both keep VITE.
    EXPECT_EQ(distinteCon(QStringLiteral("V2")), (QStringList{"P1", "P2", "PO"}));
    // Deleted here for the same reason as in the test above. A deleted QObject also leaves its
    // parent's list of children, so principale does not delete it a second time.
    delete w;
}

// TEST_P bodies run just for a fixture that is instantiated, so the tests above depend on this
// line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(UtilitaDistinteTest);

} // namespace
