/*
 * Fills the warehouse movement window from three outside sources, a simulated barcode terminal, a
 * delivery file and the clipboard, and checks the rows it saves. The tests share one path:
 * nuovoMovimento brings the window to its data state, a toolbar action imports the rows into the
 * grid, mnuOk saves them and righeSalvate reads them back as text. The terminal and the opening of
 * the log are replaced through process-wide hooks, which TearDown resets. Each failure case uses a
 * second movement number, because the first is already saved.
 */
#include "FinestreMagazzino.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/TestoAnsi.h"
#include "core/db/Query.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "support/AttesaModale.h"
#include "warehouse/ImportFileConsegna.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/frmMovimentiMagazzinoImpFile.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <QFile>
#include <QTableView>
#include <QTest>

namespace {

// The movement window filled from the barcode terminal and from a supplier's Edif file: a
// customer's unload priced at the standard cost, a supplier's load priced as the file says.
class LettureMovimenti : public FinestreMagazzino
{
protected:
    // Seeds two reasons that differ in direction, counterpart and price rule, since the tests tell
    // the sources apart by the price that ends up in each row.
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        // Saved before the overwrite, because the session is shared with the tests that follow.
        m_decimali = {a.DecimaliImporti, a.DecimaliPrezziValutaConto};
        a.DecimaliImporti = 2;
        a.DecimaliPrezziValutaConto = 2;
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // Under this reason a row arrives with the item's standard cost: the terminal test expects
        // 2.5 for A2 and 10 for A1. The next reason, 002, works with suppliers, and its rows take
        // their price from the imported data.
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\") VALUES ('001', 'Scarico', 'C', "
                              "'S', '+')"));
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Prezzo proposto\", \"Qta Carichi\") VALUES ('002', 'Carico', 'F', "
                              "'N', '+')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                              "('000001', 'Ditta Uno')"));
        // The supplier table is not emptied like those above, so just this code is removed to let
        // the insert succeed on a repeated run. The VAT code below is handled in the same way.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = '000007'"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                              "('000007', 'Grossista')"));
        for (const auto &[codice, costo] : {std::pair{"A1", 10.0}, std::pair{"A2", 2.5}})
            esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                  "\"Unità di Misura\", \"Costo Standard\", \"Codice IVA\") VALUES (?, ?, 'PZ', ?, "
                                  "'022')"),
                   {QString::fromUtf8(codice), QStringLiteral("Articolo ") + QString::fromUtf8(codice), costo});
        esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '022'"));
        esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES "
                              "('022', 'Iva 22', 22)"));
        // Makes this barcode another code for A2, so that a terminal reading of it must produce a
        // row for A2.
        ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("8001234567890"), QStringLiteral("A2"), 5, QString()));
        // A2 is also sold by the box of 100: a row in its first unit still carries 1.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Unità di Misura 2\" = 'CF', \"moltiplicatore\" = "
                              "0.01 WHERE \"Codice Articolo\" = 'A2'"));
    }

    // The hooks go first: the log hook set by the file test refers to a list local to that test,
    // and a later call through it would reach an object that no longer exists.
    void TearDown() override
    {
        ImpostaScaricatoreTerminale(nullptr);
        frmMovimentiMagazzinoImpFile::apriLog = {};
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliPrezziValutaConto = m_decimali.second;
        FinestreMagazzino::TearDown();
    }
    // Amount decimals first, then price decimals.
    std::pair<int, int> m_decimali{2, 2};

    // Runs one statement with bound values. A failure prints the SQL and returns from this helper
    // alone, so the caller goes on to its next statement with the failure recorded.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
    }

    // Types into a named field and leaves it with Tab, so that the handling done on leaving the
    // field takes place. A BoxNumerico does not take the keys itself, so they go to the editor
    // inside it. Selecting the old text first makes the typing replace it.
    static void digita(QWidget *w, const char *nome, const QString &testo)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            c = b->casella();
        c->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }

    // Opens the window on a new movement; the number must be unused. The reason is typed before
    // the counterpart because it decides between customer and supplier. An empty controparte
    // leaves that field to the import. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    frmMovimentiMagazzino *nuovoMovimento(int numero, const QString &causale, const QString &controparte)
    {
        auto *w = apriFinestra<frmMovimentiMagazzino>();
        auto *n = campo(w, "txtNumReg");
        n->setFocus(Qt::OtherFocusReason);
        n->selectAll();
        QTest::keyClicks(n, QString::number(numero));
        QTest::keyClick(n, Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        digita(w, "txtCodiceCausale", causale);
        digita(w, "txtDeposito", QStringLiteral("1"));
        if (!controparte.isEmpty())
            digita(w, "txtCodiceCliente", controparte);
        return w;
    }

    // Gives each saved row as one text with nine parts, so a whole movement is compared at once.
    // Quantity, price and multiplier are printed as plain doubles, 0.4 and not 0.40, while the
    // amount has two decimals. Rows are ordered by row number alone, so the result is meant for a
    // table with a single movement.
    QStringList righeSalvate()
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral(
                         "SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Unita Misura\", "
                         "\"Quantità\", \"Prezzo Unitario Roro\", \"IMPORTO\", \"Codice Cliente\", "
                         "\"Numero\", \"moltiplicatore\" FROM \"Movimenti Magazzino\" ORDER BY \"Numero Riga\""),
                     {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(q.valore(0).toString().trimmed(),
                          q.valore(1).toString().trimmed(),
                          q.valore(2).toString().trimmed())
                     .arg(q.valore(3).toDouble())
                     .arg(q.valore(4).toDouble())
                     .arg(Valuta::daDb(q.valore(5)).testo(2))
                     .arg(q.valore(6).toString().trimmed(), q.valore(7).toString().trimmed())
                     .arg(q.valore(8).toDouble());
        return r;
    }
};

// The terminal's readings become rows: a barcode gives its item, a code the archive lacks an
// uncoded row, a blank code nothing; the movement saves them.
TEST_P(LettureMovimenti, TerminaleInRigheDelMovimento)
{
    // A reading is 50 characters wide with the quantity right-aligned in the last three: 49 + 1
    // for the barcode, 47 + 3 for the others. The lower-case a1 must still find item A1, and the
    // third reading has a quantity but a blank code.
    auto terminale = std::make_shared<ScaricatoreSimulato>(
        QStringList{QStringLiteral("8001234567890").leftJustified(49) + QStringLiteral("6"),
                    QStringLiteral("a1").leftJustified(47) + QStringLiteral("  2"),
                    QString(30, QLatin1Char(' ')) + QString(17, QLatin1Char(' ')) + QStringLiteral("  9"),
                    QStringLiteral("ZZ99").leftJustified(47) + QStringLiteral("  1")});
    ImpostaScaricatoreTerminale(terminale);
    ASSERT_TRUE(ScriviImpostazioniUniterminal({1, 0, QStringLiteral("0")}, QString()));
    frmMovimentiMagazzino *w = nuovoMovimento(1, QStringLiteral("1"), QStringLiteral("1"));
    QAction *barcode = w->strumento(QStringLiteral("mnuBarcode"));
    ASSERT_TRUE(barcode && barcode->isEnabled());
    barcode->trigger();
    // Four readings give three rows, because the one with the blank code is dropped.
    EXPECT_EQ(w->griglia()->model()->rowCount(), 3) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(terminale->ultimoComando.endsWith(QStringLiteral("PATH=") + Ambiente::cartellaProgramma()));
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    // The amounts are quantity times standard cost: 6 x 2.5 = 15.00 and 2 x 10 = 20.00. ZZ99 is
    // not in the archive, so it has no cost to propose and keeps price 0.
    EXPECT_EQ(righeSalvate(),
              (QStringList{QStringLiteral("A2|Articolo A2|PZ|6|2.5|15.00|000001|0|1"),
                           QStringLiteral("A1|Articolo A1|PZ|2|10|20.00|000001|0|1"),
                           QStringLiteral("ZZ99|Articolo non codificato.|NR|1|0|0.00|000001|0|1")}))
        << righeSalvate().join(QLatin1Char('\n')).toStdString();

    // A failed download adds nothing and says why.
    ImpostaScaricatoreTerminale(std::make_shared<ScaricatoreSimulato>(QStringList{}, -3100));
    w = nuovoMovimento(2, QStringLiteral("1"), QStringLiteral("1"));
    // The check below compares the whole list of messages, so older ones have to go.
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuBarcode"))->trigger();
    EXPECT_EQ(w->griglia()->model()->rowCount(), 0);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Errore di mancato handshacking tra Pc e B30. Codice errore: -3100")});
}

// An Edif file through its window: the header from the first record, a row per record, the
// missing item created and logged; a broken file leaves the movement and the items alone.
TEST_P(LettureMovimenti, FileEdifNelMovimento)
{
    // Stored before the window opens, since the import action is expected to be visible there.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Movimenti Magazzino: Abilita import edif"), QStringLiteral("1")));
    const QString file = cartella() + QStringLiteral("/consegna.txt");
    // Replaces the file with these records, each encoded as ANSI text and ended by a carriage
    // return alone. The file closes when the lambda returns, so its content is complete before the
    // import reads it.
    const auto scrivi = [&](const QStringList &righe) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString &r : righe)
            f.write(TestoAnsi::codifica(r) + "\r");
    };
    // A record has 11 fields separated by bars; the import uses document number, description,
    // unit, quantity, amount and code. One amount is written 40,00 and the other 25, so both
    // spellings are covered.
    scrivi({QStringLiteral("QRT|x|y|12/03/2024|DDT0001234|Cavo blu|MT|100||40,00|C1"),
            QStringLiteral("QRT|x|y|13/03/2024|DDT0009999|Articolo uno|PZ|2||25|A1")});
    QStringList logAperti;
    // Collects the path of the log instead of opening it, so the test can check which file would
    // be shown.
    frmMovimentiMagazzinoImpFile::apriLog = [&](const QString &f) { logAperti << f; };

    frmMovimentiMagazzino *w = nuovoMovimento(1, QStringLiteral("2"), QString());
    QAction *edif = w->strumento(QStringLiteral("mnuImportTxtEdif"));
    ASSERT_TRUE(edif && edif->isVisible() && edif->isEnabled());
    const auto importa = [&] {
        // The handler is registered before the trigger because a modal dialog keeps trigger() from
        // returning until it closes. If the import leaves the dialog open, it is closed here, or
        // the test would hang.
        quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmMovimentiMagazzinoImpFile"), [&](QWidget *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Import file \"Edif\""));
            EXPECT_EQ(etichetteSenzaLettera(d), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(d), QStringList{});
            digita(d, "txtNomeFile", file);
            digita(d, "txtCodiceFornitore", QStringLiteral("7"));
            digita(d, "txtCodiceIva", QStringLiteral("22"));
            d->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
            if (d->isVisible())
                d->close();
        });
        edif->trigger();
    };
    importa();
    // The header comes from the first record: DDT0001234 is cut to its last six digits, and the
    // second record's number is ignored.
    EXPECT_EQ(campo(w, "txtNumeroDocumento")->text(), QStringLiteral("001234"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000007"));
    EXPECT_EQ(w->griglia()->model()->rowCount(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(logAperti, QStringList{FileLogConsegna(FormatoConsegna::Edif)});
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    // Here the price is derived from the amount: 40.00 / 100 = 0.4 and 25.00 / 2 = 12.5. The code
    // gets the supplier's prefix, so QRT A1 is an item apart from the seeded A1.
    EXPECT_EQ(righeSalvate(),
              (QStringList{QStringLiteral("QRT C1|Cavo blu|MT|100|0.4|40.00|000007|1234|1"),
                           QStringLiteral("QRT A1|Articolo uno|PZ|2|12.5|25.00|000007|1234|1")}))
        << righeSalvate().join(QLatin1Char('\n')).toStdString();

    // A line cut short: the message names it, no row, no item.
    esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" LIKE 'QRT%'"));
    scrivi({QStringLiteral("QRT|x|y|12/03/2024|DDT0001234|Cavo blu|MT|100||40,00|C1"), QStringLiteral("QRT|x|y|13")});
    w = nuovoMovimento(2, QStringLiteral("2"), QString());
    // importa holds edif by reference, so pointing it at the new window's action is enough to
    // reuse the lambda.
    edif = w->strumento(QStringLiteral("mnuImportTxtEdif"));
    avvisi.azzera();
    importa();
    EXPECT_EQ(w->griglia()->model()->rowCount(), 0);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Errore alla riga 2 del file: la riga ha 4 campi, ne servono almeno 11. "
                                               "Il file non è stato importato.")))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" LIKE "
                                        "'QRT%'"),
                         {}));
    ASSERT_TRUE(q.next());
    // The first record of the broken file is valid, so 0 shows that the lines are checked before
    // an item is created.
    EXPECT_EQ(q.valore(0).toInt(), 0);
}

// Rows pasted from a spreadsheet: the missing item created, each row typed in by the movement's
// own row entry with its price; the rows stop at the first without a code, so does the creation.
// A TAB inside a quoted cell is stored as a blank.
TEST_P(LettureMovimenti, RigheIncollateDaFoglioDiCalcolo)
{
    // Cells are split by tabs and rows by line ends. The third row has tabs but no code, and DOPO
    // follows it to show that nothing after that row is taken.
    QGuiApplication::clipboard()->setText(QStringLiteral("a1\tArticolo uno\t3\t4,5\r\n"
                                                         "NUOVO\t\"Nuovo\tarticolo\"\t2\t1,25\r\n"
                                                         "\t\t\t\r\n"
                                                         "DOPO\tmai\t1\t1\r\n"));
    frmMovimentiMagazzino *w = nuovoMovimento(1, QStringLiteral("2"), QStringLiteral("7"));
    QAction *excel = w->strumento(QStringLiteral("imgImportExcel"));
    ASSERT_TRUE(excel && excel->isEnabled());
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmImportaDaExcel"), [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Anteprima import dati Excel"));
        d->findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
        // The preview shows the four pasted rows, the blank one included; the cut at the missing
        // code comes with the processing.
        EXPECT_EQ(d->findChild<QTableWidget *>(QStringLiteral("vsMovimenti"))->rowCount(), 4);
        auto *prezzi = d->findChild<QCheckBox *>(QStringLiteral("chkTrasferisciPrezzi"));
        prezzi->setFocus(Qt::TabFocusReason);
        QTest::keyClick(prezzi, Qt::Key_Space);
        // This unit goes to the pasted rows, so A1 is saved with NR although its archive unit is
        // PZ.
        digita(d, "txtUnitaMisura", QStringLiteral("NR"));
        d->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
        if (d->isVisible())
            d->close();
    });
    excel->trigger();
    EXPECT_EQ(w->griglia()->model()->rowCount(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_FALSE(excel->isEnabled()) << "no paste while the movement number is asked";
    // The pasted prices are used: 3 x 4.5 = 13.50 and 2 x 1.25 = 2.50.
    EXPECT_EQ(righeSalvate(),
              (QStringList{QStringLiteral("A1|Articolo uno|NR|3|4.5|13.50|000007|0|1"),
                           QStringLiteral("NUOVO|Nuovo articolo|NR|2|1.25|2.50|000007|0|1")}))
        << avvisi.testi().join(QLatin1Char('/')).toStdString() << righeSalvate().join(QLatin1Char('\n')).toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                        "Articolo\" IN ('NUOVO', 'DOPO')"),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("NUOVO"));
    // A second row would be DOPO, so its absence shows that the item was not created.
    EXPECT_FALSE(q.next());
}

// Instantiates the suite, which the TEST_P bodies need in order to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(LettureMovimenti);

} // namespace
