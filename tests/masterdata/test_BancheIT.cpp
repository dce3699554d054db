/*
 * Tests the directory of Italian banks and branches, first through its engine and then through the
 * window that browses it. Each test builds its own small SQLite file in a temporary folder, so the
 * expected rows, orders and check digits can all be read off the inserts in the fixture. The
 * window tests set the file and the filter before showing the window, wait for the rows to load,
 * then read the grids and the final string.
 */
#include "support/DbTest.h"

#include "core/Avvisi.h"
#include "masterdata/ArchivioBancheIT.h"
#include "masterdata/frmBancheIT.h"
#include "masterdata/ui/clsBancheIT.h"
#include "support/AvvisiScriptati.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small directory made here: three banks, branches in three towns.
class DirectoryBanche : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        percorso = dir.filePath(QStringLiteral("ABICAB.db"));
        {
            // The inner block matters: the connection and the query must be destroyed before
            // removeDatabase, or Qt warns that the connection is still in use.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("directory-prova"));
            d.setDatabaseName(percorso);
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            // Bank 03069 has three branches and the others one each. "FORLIMPOPOLI" starts with
            // the letters of "FORLI'", which tells a whole-town match from a prefix match. A
            // doubled quote inside an SQL string stands for a single one.
            for (const char *s :
                 {"CREATE TABLE banche (bnc_abi TEXT, bnc_desc TEXT, bnc_cd TEXT)",
                  "CREATE TABLE sportelli (sp_abi TEXT, sp_cab TEXT, sp_cd TEXT, sp_agenzia TEXT, sp_citta TEXT, "
                  "sp_indirizzo TEXT, sp_cap TEXT, sp_provincia TEXT)",
                  "INSERT INTO banche VALUES ('03002', 'BANCA ROSSA', '1'), ('03069', 'BANCA BLU', '9'), ('05034', "
                  "'CASSA VERDE', '4')",
                  "INSERT INTO sportelli VALUES ('03069', '13200', '1', 'AG. 1', 'FORLI''', 'VIA ROMA 1', '47121', "
                  "'FC'), "
                  "('03069', '13201', '2', 'AG. 2', 'CESENA', 'VIA EMILIA 3', '47521', 'FC'), "
                  "('03069', '13202', '3', 'AG. 3', 'FORLI''', 'CORSO MAZZINI 9', '47121', 'FC'), "
                  "('03002', '23900', '5', 'SEDE', 'FORLIMPOPOLI', 'PIAZZA 1', '47034', 'FC'), "
                  "('05034', '24200', '7', 'FILIALE', 'RIMINI', NULL, '47921', 'RN')"})
                ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << s;
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("directory-prova"));
    }

    // Declared in the fixture so that the folder lives as long as the test; it is removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString percorso;
    AvvisiScriptati avvisi;
};

TEST_F(DirectoryBanche, RicercheDelMotore)
{
    ArchivioBancheIT a;
    // Opening a file that does not exist must fail, and the same object must still be able to open
    // the right one afterwards.
    ASSERT_FALSE(a.apri(dir.filePath(QStringLiteral("manca.db"))));
    ASSERT_TRUE(a.apri(percorso));
    struct Caso
    {
        const char *nome, *codice, *descr;
        bool perNome;
        const char *citta;
        QStringList abi;
    };
    // The order shows which key is used: by name BLU, ROSSA, VERDE gives 03069, 03002, 05034,
    // while by code 03002 comes first. The town row must leave out 03002, whose only branch is in
    // Forlimpopoli. Names and towns match whatever the case.
    const Caso casi[] = {
        {"tutte per nome", "", "", true, "", {"03069", "03002", "05034"}},
        {"tutte per codice", "", "", false, "", {"03002", "03069", "05034"}},
        {"codice 030", "030", "", true, "", {"03069", "03002"}},
        {"nome banca per nome", "", "banca", true, "", {"03069", "03002"}},
        // In code order the walk stops at the first name that does not match.
        {"nome per codice", "", "BANCA R", false, "", {"03002"}},
        {"citta", "", "", true, "forli'", {"03069"}},
    };
    for (const Caso &c : casi) {
        QList<ArchivioBancheIT::Banca> banche;
        ASSERT_EQ(a.banche(QString::fromLatin1(c.codice),
                           QString::fromLatin1(c.descr),
                           c.perNome,
                           QString::fromLatin1(c.citta),
                           banche),
                  ArchivioBancheIT::Esito::Ok)
            << c.nome;
        QStringList abi;
        for (const auto &b : banche)
            abi << b.abi;
        EXPECT_EQ(abi, c.abi) << c.nome;
    }
    QList<ArchivioBancheIT::Sportello> sp;
    // Two of the three branches of 03069 are in Forlì; the one in Cesena must be left out.
    ASSERT_EQ(a.sportelli(QStringLiteral("03069"), true, QStringLiteral("Forli'"), sp), ArchivioBancheIT::Esito::Ok);
    ASSERT_EQ(sp.size(), 2);
    EXPECT_EQ(sp.at(0).cab, QStringLiteral("13200"));
    // Without a town the list starts with Cesena, and this first element is the branch used for
    // the final string below.
    ASSERT_EQ(a.sportelli(QStringLiteral("03069"), true, QString(), sp), ArchivioBancheIT::Esito::Ok);
    EXPECT_EQ(sp.at(0).citta, QStringLiteral("CESENA"));
    QStringList citta;
    // The town search works by prefix, so "forli" finds both names. "FORLI'" is listed once
    // although two branches are there.
    ASSERT_EQ(a.citta(QStringLiteral("forli"), citta), ArchivioBancheIT::Esito::Ok);
    EXPECT_EQ(citta, (QStringList{QStringLiteral("FORLI'"), QStringLiteral("FORLIMPOPOLI")}));
    // The string starts with each code followed by its check digit: 03069 and 9 give "030699",
    // 13201 and 2 give "132012".
    EXPECT_EQ(ArchivioBancheIT::stringaFinale({QStringLiteral("03069"), QStringLiteral("BANCA BLU"), QStringLiteral("9")},
                                              sp.at(0)),
              QStringLiteral("030699/132012 BANCA BLU/AG. 2- VIA EMILIA 3-CESENA 47521 (FC)"));
}

// The browser from the keyboard: a code prefix, a bank chosen with the arrows, OK.
TEST_F(DirectoryBanche, SceltaDaTastiera)
{
    frmBancheIT w;
    w.NomeDB = percorso;
    w.setStringaIniziale(QStringLiteral("030"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto *banche = w.findChild<QTableWidget *>(QStringLiteral("grdBanche"));
    auto *agenzie = w.findChild<QTableWidget *>(QStringLiteral("grdAgenzie"));
    // Waits for the rows instead of reading them at once. The prefix "030" keeps 03002 and 03069
    // and drops 05034.
    QTRY_COMPARE(banche->rowCount(), 2);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(banche->item(0, 0)->text(), QStringLiteral("BANCA BLU"));
    EXPECT_EQ(agenzie->rowCount(), 3);
    banche->setFocus(Qt::OtherFocusReason);
    // Moving to another bank reloads the branches: BANCA ROSSA has one. Going back up restores
    // BANCA BLU, whose first branch is the one that OK returns.
    QTest::keyClick(banche, Qt::Key_Down);
    EXPECT_EQ(agenzie->rowCount(), 1);
    QTest::keyClick(banche, Qt::Key_Up);
    auto *ok = w.findChild<QPushButton *>(QStringLiteral("cmdOk"));
    ok->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ok, Qt::Key_Space);
    // Branches by town: Cesena comes first.
    EXPECT_EQ(w.StringaFinale(), QStringLiteral("030699/132012 BANCA BLU/AG. 2- VIA EMILIA 3-CESENA 47521 (FC)"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(DirectoryBanche, FiltroCittaEArchivioMancante)
{
    {
        frmBancheIT w;
        w.NomeDB = percorso;
        // Filtering by town changes the title and locks the per-town box, and both must hold even
        // before the window is shown.
        w.setFiltroCittà(QStringLiteral("RIMINI"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvella - CITTA' DI RIMINI"));
        EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("chkPerCittà"))->isEnabled());
        w.show();
        auto *banche = w.findChild<QTableWidget *>(QStringLiteral("grdBanche"));
        QTRY_COMPARE(banche->rowCount(), 1);
        // Column 1 holds the bank code and column 0 the name.
        EXPECT_EQ(banche->item(0, 1)->text(), QStringLiteral("05034"));
    }
    frmBancheIT w;
    w.NomeDB = dir.filePath(QStringLiteral("manca.db"));
    w.show();
    // A missing file gives one message for the opening and one for the loading. Only the first and
    // the last are compared, so others may come between them.
    QTRY_VERIFY(avvisi.voci.size() >= 2);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Errore durante l'apertura degli archivi"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("CORVELLA"));
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Errore durante il caricamento dei dati!"));
    // Closing without a choice must leave the final string empty.
    w.close();
    EXPECT_TRUE(w.StringaFinale().isEmpty());
}

} // namespace
