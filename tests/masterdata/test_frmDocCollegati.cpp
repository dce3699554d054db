/*
 * Drives the linked-documents window with key presses against a test database, then reads the
 * saved rows back with SQL. The fixture stores one customer and diverts file and http URLs to a
 * recording object, so opening a document starts no program. One test reaches the record from the
 * keyboard and saves with mnuSalva; the other sets the key from code before showing the window and
 * saves with mnuRitorno. Both type paths through the same grid helper, and later checks rely on
 * the state that earlier steps left in the window.
 */
#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/db/Query.h"
#include "masterdata/frmDocCollegati.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Receives what the window hands to the desktop to open.
class Desktop : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> aperti;
public slots:
    // QDesktopServices calls the handler by name with a QUrl argument, so this must stay a slot
    // with this signature, and the name must match the string passed in SetUp.
    void apri(const QUrl &u) { aperti << u; }
};

class FinestraDocumenti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is checked
        // here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The doubled quote is SQL escaping: the stored name is Rossi D'Este, which also tests an
        // apostrophe on the way to the window.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                     "VALUES ('000012', 'Rossi D''Este')")));
        for (const char *s : {"file", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), &desktop, "apri");
    }
    void TearDown() override
    {
        // The handlers belong to the whole process and point to a member of this fixture, so they
        // are removed before it is destroyed.
        for (const char *s : {"file", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
        FinestraDbTest::TearDown();
    }
    // Types a path into a row of the grid and confirms it.
    static void scriviRiga(QTableWidget *g, int riga, const QString &testo)
    {
        g->setCurrentCell(riga, 2);
        QTest::keyClick(g, Qt::Key_F2);
        // F2 opens a temporary editor that takes the focus, so it can only be reached through the
        // focus widget. If the grid still has the focus no editor opened, and the helper stops
        // before sending it the text.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, g);
        // Selecting everything first makes the new path replace the old one instead of being added
        // to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, testo);
        // Tab confirms the cell and moves on.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    Desktop desktop;
};

// A customer chosen from the keyboard, its list typed and saved, then opened and previewed.
TEST_P(FinestraDocumenti, ElencoDelClienteDaTastiera)
{
    frmDocCollegati w;
    mostra(&w);
    auto *tipo = campo<QComboBox>(&w, "cmbTipo");
    auto *cod = campo(&w, "txtCod");
    auto *griglia = campo<QTableWidget>(&w, "vsGriglia");
    tipo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Clienti"));
    QTest::keyClick(tipo, Qt::Key_Tab);
    ASSERT_TRUE(cod->hasFocus());
    QTest::keyClicks(cod, QStringLiteral("99"));
    QTest::keyClick(cod, Qt::Key_Tab);
    // A customer that does not exist: back to the code with a beep.
    EXPECT_TRUE(cod->hasFocus());
    EXPECT_GT(avvisi.beep_, 0);
    EXPECT_NE(StatoForm::tag(&w), StatoForm::Dati);
    cod->selectAll();
    // The short code is filled with zeros to six digits on leaving the field: 12 becomes 000012,
    // the stored key.
    QTest::keyClicks(cod, QStringLiteral("12"));
    QTest::keyClick(cod, Qt::Key_Tab);
    EXPECT_EQ(cod->text(), QStringLiteral("000012"));
    EXPECT_EQ(campo(&w, "txtDes")->text(), QStringLiteral("Rossi D'Este"));
    ASSERT_TRUE(griglia->hasFocus());
    EXPECT_EQ(StatoForm::tag(&w), StatoForm::Dati);
    // With a record loaded the archive can no longer be changed.
    EXPECT_FALSE(tipo->isEnabled());

    // The semicolon and the blank would reveal a path split at a separator.
    const QString file = cartella() + QStringLiteral("/scheda; tecnica.txt");
    {
        // The inner block closes the file, and so writes it out, before the window looks at it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non un'immagine");
    }
    // Rows 1 and 3 are filled while 0 and 2 stay empty. Saving skips the gaps and numbers from 1,
    // so the table must hold 1 for the file and 2 for the web address.
    scriviRiga(griglia, 1, file);
    scriviRiga(griglia, 3, QStringLiteral("http://server/foto.png"));
    EXPECT_TRUE(w.variato());
    // The text file has no preview, and opens through the desktop as one path.
    griglia->setCurrentCell(1, 3);
    EXPECT_TRUE(campo<QLabel>(&w, "lblAnteprima")->isVisible());
    QTest::keyClick(griglia, Qt::Key_Space);
    ASSERT_EQ(desktop.aperti.size(), 1);
    EXPECT_EQ(desktop.aperti.at(0).toLocalFile(), file);

    avvisi.azzera();
    w.strumento(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Progressivo\", \"Percorso\" FROM \"Documenti Collegati\" WHERE "
                                        "\"Archivio\" = 'Clienti' AND \"Codice\" = '000012' ORDER BY \"Progressivo\""),
                         {}));
    QStringList righe;
    while (q.next())
        righe << q.valore(0).toString() + QLatin1Char(':') + q.valore(1).toString();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("1:") + file, QStringLiteral("2:http://server/foto.png")}));
    // Back to key entry, empty.
    EXPECT_TRUE(tipo->hasFocus());
    EXPECT_TRUE(cod->text().isEmpty());
    EXPECT_TRUE(griglia->item(0, 2)->text().isEmpty());
}

// Opened for a record: the list loads at once, a missing file is reported, Ritorno saves.
TEST_P(FinestraDocumenti, ApertoPerUnRecord)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
                                 "\"Percorso\") VALUES ('Clienti', '000012', 1, '/non/esiste.pdf')")));
    frmDocCollegati w;
    w.impostaArchivio(QStringLiteral("Clienti"));
    // The key is set by code, with no Tab out of the field. The path found in row 0 after the
    // window is shown proves that the list was loaded from it.
    campo(&w, "txtCod")->setText(QStringLiteral("000012"));
    w.SetFormChild();
    // The visible flag of an action does not depend on its window being shown, so it can be read
    // before the window appears.
    EXPECT_FALSE(w.strumento(QStringLiteral("mnuSalva"))->isVisible());
    mostra(&w);
    auto *griglia = campo<QTableWidget>(&w, "vsGriglia");
    griglia->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(griglia->item(0, 2)->text(), QStringLiteral("/non/esiste.pdf"));
    EXPECT_TRUE(w.strumento(QStringLiteral("mnuRitorno"))->isEnabled());
    griglia->setCurrentCell(0, 3);
    QTest::keyClick(griglia, Qt::Key_Space);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Impossibile trovare il file /non/esiste.pdf\r\rImpossibile proseguire."));
    EXPECT_TRUE(desktop.aperti.isEmpty());
    // The test creates no such file either: the grid accepts the path, since existence is checked
    // on opening and not on typing.
    scriviRiga(griglia, 0, QStringLiteral("/altro.pdf"));
    EXPECT_EQ(griglia->item(0, 2)->text(), QStringLiteral("/altro.pdf"));
    EXPECT_TRUE(w.variato());
    w.strumento(QStringLiteral("mnuRitorno"))->trigger();
    EXPECT_FALSE(w.isVisible());
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Percorso\" FROM \"Documenti Collegati\" WHERE \"Codice\" = '000012'"), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("/altro.pdf"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDocumenti);

} // namespace

#include "test_frmDocCollegati.moc"
