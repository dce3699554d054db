/*
 * Checks the lists of bills, work centres and work sheets at two levels. The first test takes the
 * SQL that StampeArchiviProduzione builds for a range of codes, runs it straight on the test
 * database and compares chosen columns. The other two start from the print tool of an editor, fill
 * the modal print window by keyboard, press Return and read the text back from the PDF. They share
 * the small data set written in SetUp and the pdf member, which has to be given a destination
 * before a print starts and which counts the prints over a whole test.
 */
#include "FinestreProduzione.h"

#include "core/db/Query.h"
#include "production/StampeArchiviProduzione.h"
#include "production/frmCentriLavoro.h"
#include "production/frmDistinteBasi.h"
#include "production/frmSchedeLavorazione.h"
#include "production/frmStamDistinte.h"
#include "production/frmStamLavoraz.h"
#include "production/frmStampaCentriLavoro.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

// Bills B1 (rows C1, C2, with the sheet S1) and B2 (C9, which is no item, and the sheet SX,
// which does not exist); centres CA (two operations,
// ids out of their row order) and CB; sheets S1 (two phases) and S2 (one phase whose operation
// was removed from its centre).
class StampeArchiviProduzioneTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // A return inside the base SetUp ends that function alone, so a skipped or failed set-up
        // has to be tested for here. Without this check the inserts below would run on a set-up
        // that did not complete.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        // The printed texts expected below depend on these decimals: a quantity of 1 reads 1,000
        // and a cost of 12.5 reads 12,50.
        a.DecimaliPrezziValutaConto = 2;
        a.DecimaliQuantita = 3;
        a.DecimaliImporti = 2;
        articolo(QStringLiteral("B1"), QStringLiteral("Banco da lavoro"));
        articolo(QStringLiteral("B2"), QStringLiteral("Banco piccolo"));
        articolo(QStringLiteral("C1"), QStringLiteral("Piano in faggio"));
        articolo(QStringLiteral("C2"), QStringLiteral("Gamba"));
        riga(QStringLiteral("B1"), 1, QStringLiteral("C1"), 1, QStringLiteral("S1"));
        riga(QStringLiteral("B1"), 2, QStringLiteral("C2"), 4, {});
        riga(QStringLiteral("B2"), 1, QStringLiteral("C9"), 2, QStringLiteral("SX"));
        // T2 is written before T1, so a list that kept the order of insertion would fail the order
        // checks of the tests.
        centro(QStringLiteral("CA"),
               QStringLiteral("Taglio"),
               {{QStringLiteral("T2"), QStringLiteral("Rifilatura"), 20},
                {QStringLiteral("T1"), QStringLiteral("Sezionatura"), 12.5}});
        centro(QStringLiteral("CB"),
               QStringLiteral("Verniciatura"),
               {{QStringLiteral("V1"), QStringLiteral("Spruzzo"), 30}});
        // The description sits on row 0 alone, so row 1 of the same sheet is expected with an
        // empty one.
        fase(QStringLiteral("S1"), 0, QStringLiteral("Scheda banco"), QStringLiteral("CA"), QStringLiteral("T1"), 2);
        fase(QStringLiteral("S1"), 1, {}, QStringLiteral("CB"), QStringLiteral("V1"), 0.5);
        // CA has no operation T9, so this sheet is expected to drop out of both the list and the
        // print.
        fase(QStringLiteral("S2"), 0, QStringLiteral("Scheda vecchia"), QStringLiteral("CA"), QStringLiteral("T9"), 1);
    }
    // Row 1 of a bill gets a fixed cost of 7.5 and later rows get 0. The 7,50 sought in the print
    // of B1 therefore belongs to its row C1.
    void riga(const QString &d, int n, const QString &c, double q, const QString &scheda)
    {
        eseguiOk(QStringLiteral("INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice "
                                "componente\", \"Quantità\", \"Unità di Misura\", \"Codice scheda lavorazione\", "
                                "\"Costo fisso\") VALUES (?, ?, ?, ?, 'NR', ?, ?)"),
                 {d, n, c, q, scheda, n == 1 ? 7.5 : 0.0});
    }
    void fase(const QString &s, int n, const QString &descrizione, const QString &centro, const QString &id, double q)
    {
        eseguiOk(QStringLiteral(
                     "INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", "
                     "\"Descrizione Scheda\", \"Codice centro\", \"ID Lavorazione\", \"Quantità\") VALUES (?, "
                     "?, ?, ?, ?, ?)"),
                 {s, n, descrizione, centro, id, q});
    }
    // The given columns of each row the statement gives, "|" between them.
    QStringList righe(const QString &sql, const QVariantList &valori, const QList<int> &colonne)
    {
        QStringList r;
        Query q(db);
        // A failed statement is reported with the database's own error, but the test goes on, so
        // one bad case does not hide the next.
        EXPECT_TRUE(q.esegui(sql, valori)) << db.ultimoErrore().descrizione.toStdString();
        while (q.next()) {
            QStringList c;
            for (int i : colonne)
                c << q.valore(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
    // Setting a new destination does not reset the counter mostrate: the second print of a test
    // has to expect 2.
    StampaPdfProva pdf;
};

// Each range form for the three lists: a first code alone from it on, a last code alone up to
// it, both between them (none when reversed), none everything. A quote in a code is a value.
TEST_P(StampeArchiviProduzioneTest, IntervalliDeiTreElenchi)
{
    using Istruzione = QString (*)(const QString &, const QString &, QVariantList &);
    struct Caso
    {
        // The three functions share one signature: first code, last code, and a list that receives
        // the values to bind to the statement returned.
        Istruzione istruzione;
        const char *da, *a;
        QStringList attese;
    };
    // A centre gives one line for each operation, so CA comes twice. Sheets up to S2 give the same
    // two lines as S1 alone, because the phase of S2 finds no operation.
    const Caso casi[] = {
        {&StampeArchiviProduzione::IstruzioneDistinte,
         "",
         "",
         {"B1|Banco da lavoro|1", "B1|Banco da lavoro|2", "B2|Banco piccolo|1"}},
        {&StampeArchiviProduzione::IstruzioneDistinte, "", "B1", {"B1|Banco da lavoro|1", "B1|Banco da lavoro|2"}},
        {&StampeArchiviProduzione::IstruzioneDistinte, "B2", "", {"B2|Banco piccolo|1"}},
        {&StampeArchiviProduzione::IstruzioneDistinte, "B2", "B1", {}},
        {&StampeArchiviProduzione::IstruzioneDistinte, "B'1", "B'1", {}},
        {&StampeArchiviProduzione::IstruzioneCentri, "", "", {"CA|Taglio|HH", "CA|Taglio|HH", "CB|Verniciatura|HH"}},
        {&StampeArchiviProduzione::IstruzioneCentri, "CB", "", {"CB|Verniciatura|HH"}},
        {&StampeArchiviProduzione::IstruzioneCentri, "", "CA", {"CA|Taglio|HH", "CA|Taglio|HH"}},
        {&StampeArchiviProduzione::IstruzioneSchede, "", "", {"S1|0|Scheda banco", "S1|1|"}},
        {&StampeArchiviProduzione::IstruzioneSchede, "S1", "S2", {"S1|0|Scheda banco", "S1|1|"}},
        {&StampeArchiviProduzione::IstruzioneSchede, "S2", "", {}},
    };
    for (const Caso &c : casi) {
        // A fresh list for each case keeps the values of one range from being bound to the
        // statement of the next.
        QVariantList valori;
        const QString sql = c.istruzione(QString::fromLatin1(c.da), QString::fromLatin1(c.a), valori);
        // The row number of a bill is in column 3, while the first three columns are enough to
        // tell the rows of the other two lists.
        const bool distinte = c.istruzione == &StampeArchiviProduzione::IstruzioneDistinte;
        EXPECT_EQ(righe(sql, valori, distinte ? QList<int>{0, 1, 3} : QList<int>{0, 1, 2}), c.attese)
            << c.da << "-" << c.a << " " << sql.left(40).toStdString();
    }
    // A component that is no item and a sheet that does not exist leave their descriptions empty.
    QVariantList v;
    // righe takes the values by reference and reads them in its body, after the statement function
    // has run, so passing v twice in one call does not depend on the order of the arguments.
    EXPECT_EQ(righe(StampeArchiviProduzione::IstruzioneDistinte({}, {}, v), v, {12, 13, 8, 9}),
              (QStringList{"C1|Piano in faggio|S1|Scheda banco", "C2|Gamba||", "C9||SX|"}));
    // Operations in the order of their ids; a phase's cost is its quantity by the operation's.
    EXPECT_EQ(righe(StampeArchiviProduzione::IstruzioneCentri({}, {}, v), v, {0, 3}).mid(0, 2),
              (QStringList{"CA|T1", "CA|T2"}));
    // S1 gives 2 x 12.5 = 25 and 0.5 x 30 = 15.
    EXPECT_EQ(righe(StampeArchiviProduzione::IstruzioneSchede({}, {}, v), v, {0, 16}), (QStringList{"S1|25", "S1|15"}));
}

// The editor's print tool prints exactly the bill it shows, stored rows, sheet description
// and masks included.
TEST_P(StampeArchiviProduzioneTest, DistintaDallEditore)
{
    auto *editore = apriFinestra<frmDistinteBasi>();
    auto *c = campo(editore, "txtCodiceDistinta");
    QTest::keyClicks(c, QStringLiteral("B1"));
    // Tab leaves the code field, so the editor takes up B1 before its print tool is used.
    QTest::keyClick(c, Qt::Key_Tab);
    editore->strumento(QStringLiteral("mnuStampa"))->trigger();
    auto *w = qobject_cast<frmStamDistinte *>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    mostra(w);
    // Nothing has been typed in this window: both ends of the range come from the bill in the
    // editor.
    EXPECT_EQ(campo(w, "txtDaCodice")->text(), QStringLiteral("B1"));
    EXPECT_EQ(campo(w, "txtADescrizione")->text(), QStringLiteral("Banco da lavoro"));
    pdf.in(cartella() + QStringLiteral("/distinte.pdf"));
    QTest::keyClick(campo(w, "txtDaCodice"), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    // Runs of blanks and line breaks become one blank, so a row can be sought as one text whatever
    // the column spacing.
    const QString t = pdf.testo().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA DISTINTE BASI"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Scheda banco")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 C1 Piano in faggio NR 1,000"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("2 C2 Gamba NR 4,000")));
    EXPECT_TRUE(t.contains(QStringLiteral("7,50")));
    // C9 is a row of B2, so its absence shows that the range stopped at B1.
    EXPECT_FALSE(t.contains(QStringLiteral("C9")));

    // A code with no bill is refused where it is typed.
    digitaCodice(campo(w, "txtACodice"), QStringLiteral("C1"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice non in archivio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtACodice"));
    // The pointer turns null if closing already destroyed the window, and the delete below then
    // does nothing.
    QPointer<QWidget> chiusa(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    delete chiusa.data(); // a modal print window must not outlive its test
}

// The centre and sheet prints from their editors' tools, by keys.
TEST_P(StampeArchiviProduzioneTest, CentriESchedeDaTastiera)
{
    auto *centri = apriFinestra<frmCentriLavoro>();
    centri->strumento(QStringLiteral("mnuStampa"))->trigger();
    auto *w = qobject_cast<frmStampaCentriLavoro *>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    mostra(w);
    digitaCodice(campo(w, "txtDaCodice"), QStringLiteral("zz"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice non in archivio.")});
    EXPECT_EQ(campo(w, "txtDaCodice")->text(), QStringLiteral("ZZ"));
    // Messages pile up until cleared, and the refusal of ZZ would otherwise mix with later ones.
    avvisi.azzera();
    digitaCodice(campo(w, "txtDaCodice"), QStringLiteral("ca"));
    EXPECT_EQ(campo(w, "txtDaDescrizione")->text(), QStringLiteral("Taglio"));
    digitaCodice(campo(w, "txtACodice"), QStringLiteral("CA"));
    pdf.in(cartella() + QStringLiteral("/centri.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    QString t = pdf.testo().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA CENTRI LAVORO")));
    EXPECT_LT(t.indexOf(QStringLiteral("T1 Sezionatura HH 12,50")), t.indexOf(QStringLiteral("T2 Rifilatura HH 20,00")))
        << t.toStdString();
    // indexOf gives -1 for a missing text, which would pass as smaller in the comparison above, so
    // the presence of T1 is checked by itself.
    EXPECT_NE(t.indexOf(QStringLiteral("T1 Sezionatura")), -1);
    // Spruzzo belongs to CB, which lies past the last code CA.
    EXPECT_FALSE(t.contains(QStringLiteral("Spruzzo")));
    QPointer<QWidget> chiusa(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    delete chiusa.data();

    auto *schede = apriFinestra<frmSchedeLavorazione>();
    schede->strumento(QStringLiteral("mnuStampa"))->trigger();
    auto *s = qobject_cast<frmStamLavoraz *>(QApplication::activeModalWidget());
    ASSERT_NE(s, nullptr);
    mostra(s);
    // A new destination keeps this print apart from the centres' PDF. No code is typed this time,
    // so the whole archive is asked for.
    pdf.in(cartella() + QStringLiteral("/schede.pdf"));
    campo(s, "txtDaCodLavorazione")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(campo(s, "txtDaCodLavorazione"), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 2) << avvisi.testi().join(u'|').toStdString();
    t = pdf.testo().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA SCHEDE LAVORAZIONE")));
    // 2 x 12.50 + 0.5 x 30; the phase of S2 lost its operation.
    EXPECT_TRUE(t.contains(QStringLiteral("0 CA Taglio T1 Sezionatura HH 2,000 12,50 25,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Totale scheda: 40,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("Scheda vecchia")));
    QPointer<QWidget> scheda(s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
    delete scheda.data();
}

// GoogleTest runs TEST_P cases once their suite is instantiated. The macro stands here for the
// whole fixture, so a new TEST_P above needs no line of its own.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeArchiviProduzioneTest);

} // namespace
