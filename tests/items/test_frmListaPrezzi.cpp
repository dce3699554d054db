/*
 * Checks how the candidate prices of an item are gathered and how the chosen one reaches the
 * caller's row. The fixture stores one item with costs, two suppliers and two list prices;
 * SceltaPrezzo turns them into ordered lines, and frmListaPrezzi shows its lines in a grid and
 * writes the selected one into the caller's fields. The first two tests fix the order of the lines
 * and the last one picks grid rows by index, so a change to that order or to the fixture data
 * shifts the rows it selects.
 */
#include "SupportoArticoli.h"

#include "items/SceltaPrezzo.h"
#include "items/frmListaPrezzi.h"
#include "rules/UltimiPrezzi.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Item A1: standard cost 100, mark-up 10, supplier 000001 in slot 1 (last purchase 50) and
// 000003 in slot 3 (30); list 01 at 20 with 10% off, list 05 (currency 09, rate 1,5) at 30.
class ListaPrezzi : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests compare whole lists of lines, so rows already in these two tables would break
        // them.
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        // At 1.5 a price of 30 in list 05 becomes 30 / 1.5 = 20 in the account currency.
        eseguiOk(
            QStringLiteral("UPDATE \"Valute\" SET \"Cambio\" = 1.5, \"Simbolo valuta\" = '$' WHERE \"Codice Valuta\" = "
                           "'09'"));
        // Slot 2 stays unset between two filled ones: the expected lines go from F1 straight to
        // F3, keeping the slot number in the code.
        eseguiOk(
            QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                           "\"Costo Standard\", \"Ricarico Standard\", \"Codice Fornitore 1\", \"Importo Ultimo "
                           "Acquisto 1\", \"Codice Fornitore 3\", \"Importo Ultimo Acquisto 3\") VALUES ('A1', 'Vite', "
                           "100, 10, '000001', 50, '000003', 30)"));
        for (const auto &[l, p, s] : {std::tuple{"01", 20.0, 10.0}, std::tuple{"05", 30.0, 0.0}})
            eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                    "\"prezzo\", \"Sconto 1\") VALUES ('A1', ?, ?, ?)"),
                     {QString::fromLatin1(l), p, s});
    }
};

// The lines in order: costs, the supplier's own slot for "MUC", the suppliers, the lists,
// then the mark-up lines of every list.
TEST_P(ListaPrezzi, LineeDellArticolo)
{
    SceltaPrezzo s(db);
    QStringList codici;
    // The last argument asks for the mark-up lines: with true the list ends with 01R and 05R, with
    // false, as in the next test, it stops at the plain lists.
    for (const auto &l : s.linee(QStringLiteral("A1"), QStringLiteral("F"), QStringLiteral("000003"), true))
        codici << l.codice + QLatin1Char('=') + l.prezzo.testo(2) + QLatin1Char('|') + l.simboloValuta;
    // The mark-up of 10 gives 20 * 1.10 = 22 for 01R and 30 * 1.10 = 33 for 05R, which keeps the
    // symbol of its list. No UC or PC line appears because those two costs are not set on the
    // item.
    EXPECT_EQ(codici,
              (QStringList{QStringLiteral("CS=100.00|"),
                           QStringLiteral("MUC=30.00|"),
                           QStringLiteral("F1=50.00|"),
                           QStringLiteral("F3=30.00|"),
                           QStringLiteral("01=20.00|"),
                           QStringLiteral("05=30.00|$"),
                           QStringLiteral("01R=22.00|"),
                           QStringLiteral("05R=33.00|$")}));
    EXPECT_TRUE(s.linee(QStringLiteral("-M"), QStringLiteral("C"), {}, true).isEmpty());
}

// The costs of the item and the party's last two prices, each line with its description and
// discounts; an item that is not in the archive still shows the party's last prices.
TEST_P(ListaPrezzi, CostiEUltimiPrezziDellaParte)
{
    eseguiOk(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = 40, \"Penultimo costo "
                            "acquisto\" = 35 WHERE \"Codice Articolo\" = 'A1'"));
    // Removed first so that the insert cannot clash with a customer already stored under this
    // code.
    eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = '000009'"));
    // The blanks after the name are deliberate: the expected descriptions have a single space
    // before "il", so the name must be trimmed.
    eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                            "('000009', 'Bianchi srl  ')"));
    // X9 has no row in the item table, yet its last prices can still be recorded.
    for (const char *articolo : {"A1", "X9"}) {
        ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                         QStringLiteral("C"),
                                         QStringLiteral("000009"),
                                         QString::fromLatin1(articolo),
                                         QStringLiteral("01/12/2025"),
                                         11,
                                         0,
                                         0,
                                         false,
                                         0));
        // The second call must follow the first: it makes 12.5 the last price and pushes the 11 of
        // December down to penultimate.
        ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                         QStringLiteral("C"),
                                         QStringLiteral("000009"),
                                         QString::fromLatin1(articolo),
                                         QStringLiteral("01/03/2026"),
                                         12.5,
                                         5,
                                         2.5,
                                         false,
                                         0));
    }
    // Flattens each line to code=price|discount 1|discount 2|description, so one string comparison
    // covers all the fields.
    const auto righe = [&](const char *articolo) {
        QStringList r;
        SceltaPrezzo s(db);
        for (const auto &l :
             s.linee(QString::fromLatin1(articolo), QStringLiteral("C"), QStringLiteral("000009"), false))
            r << l.codice + QLatin1Char('=') + l.prezzo.testo(2) + QLatin1Char('|') + l.sconto1 + QLatin1Char('|')
                     + l.sconto2 + QLatin1Char('|') + l.descrizione;
        return r;
    };
    const QString up = QStringLiteral("UP=12.50|5,00|2,50|Ultimo prezzo di vendita: Bianchi srl il 01/03/2026");
    const QString pp = QStringLiteral("PP=11.00|0,00|0,00|Penultimo prezzo di vendita: Bianchi srl il 01/12/2025");
    const QStringList a1 = righe("A1");
    // Four costs, two suppliers, two last prices and two lists make ten. The assertion stops the
    // test before at() could read past the end of a shorter list.
    ASSERT_EQ(a1.size(), 10) << a1.join(u'\n').toStdString();
    // For a customer MUC is the higher of the two purchase prices, max(50, 30) = 50; in the
    // previous test supplier 000003 got the 30 of its own slot.
    EXPECT_EQ(a1.mid(0, 4),
              (QStringList{QStringLiteral("CS=100.00|||Costo standard"),
                           QStringLiteral("MUC=50.00|||Max di ultimo costo di acquisto (da tabella dati di acquisto)"),
                           QStringLiteral("UC=40.00|||Ultimo costo di acquisto (da dati contabili)"),
                           QStringLiteral("PC=35.00|||Penultimo costo di acquisto (da dati contabili)")}));
    // Only the beginning is compared, because the supplier's name that follows is not set by this
    // test.
    EXPECT_TRUE(a1.at(4).startsWith(QStringLiteral("F1=50.00|||Fornitore 1: "))) << a1.at(4).toStdString();
    EXPECT_TRUE(a1.at(5).startsWith(QStringLiteral("F3=30.00|||Fornitore 3: "))) << a1.at(5).toStdString();
    EXPECT_EQ(a1.mid(6, 2), (QStringList{up, pp}));
    EXPECT_TRUE(a1.at(8).startsWith(QStringLiteral("01=20.00|10,00|"))) << a1.at(8).toStdString();
    EXPECT_EQ(righe("X9"), (QStringList{up, pp}));
}

// Ok writes the caller's fields: a list price in another currency converted to the account
// currency, a mark-up on a cost, and no choice at all refused.
TEST_P(ListaPrezzi, SceltaNellaRigaDelChiamante)
{
    // A plain widget stands for the calling window. The price window gets only this pointer, so
    // the object names given below are what identifies the fields to fill.
    QWidget chiamante;
    auto *prezzo = new QLineEdit(&chiamante);
    prezzo->setObjectName(QStringLiteral("txtPrezzoUnitario"));
    auto *sconto1 = new QLineEdit(&chiamante);
    sconto1->setObjectName(QStringLiteral("txt1Sconto"));
    auto *sconto2 = new QLineEdit(&chiamante);
    sconto2->setObjectName(QStringLiteral("txt2Sconto"));

    const struct
    {
        // Index in the grid, not a line code: 0 CS, 1 MUC, 2 F1, 3 F3, 4 list 01, 5 list 05.
        int riga;
        const char *ricarico;
        const char *prezzo, *sconto1;
    } casi[] = {
        {5, "", "20,00", "0,00"},  // list 05: 30 at 1,5 to the account currency
        {4, "", "20,00", "10,00"}, // list 01
        {0, "10", "110,00", ""},   // standard cost plus 10%
    };
    // The caller's fields keep their text between rounds. Rows 5 and 4 both give 20,00 and differ
    // only in the discount, and the cost row must then clear the 10,00 left by list 01.
    for (const auto &c : casi) {
        auto w = std::make_unique<frmListaPrezzi>();
        w->objFormPadre = &chiamante;
        w->CaricaListaPrezzi(QStringLiteral("A1"), QStringLiteral("C"), QStringLiteral("000001"));
        mostra(w.get());
        auto *griglia = w->findChild<QTableWidget *>(QStringLiteral("vsPrezzi"));
        // Nothing is selected on opening, so a price is taken only after an explicit choice.
        EXPECT_TRUE(griglia->selectionModel()->selectedRows().isEmpty());
        griglia->selectRow(c.riga);
        auto *ricarico = w->findChild<QLineEdit *>(QStringLiteral("txtRicarico"));
        ricarico->setFocus(Qt::OtherFocusReason);
        // An empty string sends no key, which leaves the mark-up blank for the two list rows; for
        // row 0 it gives 100 + 10% = 110.
        QTest::keyClicks(ricarico, QString::fromLatin1(c.ricarico));
        QTest::keyClick(ricarico, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible()) << c.riga;
        EXPECT_EQ(prezzo->text(), QString::fromLatin1(c.prezzo)) << c.riga;
        EXPECT_EQ(sconto1->text(), QString::fromLatin1(c.sconto1)) << c.riga;
    }

    // With no row selected, Ok must warn and leave the window open.
    auto vuota = std::make_unique<frmListaPrezzi>();
    vuota->CaricaListaPrezzi(QStringLiteral("-D"), QStringLiteral("C"), QString());
    mostra(vuota.get());
    vuota->Ok();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Selezionare un prezzo.")));
    EXPECT_TRUE(vuota->isVisible());
}

// GoogleTest runs TEST_P bodies only for an instantiated suite, so the name here must match the
// fixture used above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ListaPrezzi);

} // namespace
