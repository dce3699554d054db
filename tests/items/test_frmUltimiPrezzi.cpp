/*
 * Follows the last prices agreed with customers and suppliers through their entry window, their
 * lookup dialog and their printed report. The fixture adds two items and three parties, and a
 * helper records prices through the same rule function used by the program. The entry test types a
 * record and reads it back with the rule functions, the lookup test checks which row is returned
 * to the caller, and the print tests run the statement alone and then the whole report to a PDF.
 * Customers and suppliers can share a code, so the kind, C or F, is part of the key throughout.
 */
#include "SupportoArticoli.h"
#include "support/StampaPdfProva.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "items/StampaUltimiPrezzi.h"
#include "items/frmLookupUltimiPrezzi.h"
#include "items/frmUltimiPrezzi.h"
#include "printing/ReportStampa.h"
#include "rules/UltimiPrezzi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Shares the items VITE and DADO, the parties and the helpers among the tests. No last price is
// stored in advance, so each test starts by creating its own.
class FinestraUltimiPrezzi : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // The inserts below need a working database, and a skip or failure in the base does not
        // stop this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *c : {"VITE", "DADO"})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                         "VALUES (?, ?)"),
                     {QString::fromLatin1(c), QStringLiteral("Articolo ") + QString::fromLatin1(c)});
        // Code 000001 exists both as a customer and as a supplier, under different names, so
        // taking the name from the wrong table shows up. Both tables call their key "Codice
        // Cliente".
        for (const auto &[tabella, codice, nome] : {std::tuple{"Anagrafica Clienti", "000001", "Rossi Mario"},
                                                    std::tuple{"Anagrafica Clienti", "000015", "Verdi Anna"},
                                                    std::tuple{"Anagrafica Fornitori", "000001", "Fornitura Bianchi"}})
            eseguiOk(QStringLiteral("INSERT INTO \"%1\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES (?, ?)")
                         .arg(QString::fromLatin1(tabella)),
                     {QString::fromLatin1(codice), QString::fromLatin1(nome)});
    }
    // Records one price with a fixed date, 10/03/2026, and no second discount. A failed assertion
    // leaves only this helper, though it still marks the test as failed.
    void ultimo(const char *tipo, const char *codice, const char *articolo, double prezzo, double sconto1)
    {
        ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                         QString::fromLatin1(tipo),
                                         QString::fromLatin1(codice),
                                         QString::fromLatin1(articolo),
                                         QStringLiteral("10/03/2026"),
                                         prezzo,
                                         sconto1,
                                         0,
                                         false,
                                         0));
    }
    // Finds a child by object name and type, a QLineEdit unless stated otherwise; a missing name
    // or another type gives a null pointer.
    template<class T = QLineEdit>
    static T *campo(QWidget *w, const char *nome)
    {
        return w->findChild<T *>(QString::fromUtf8(nome));
    }
};

// A record typed for a key that has none is added with Enter; loaded again, a change is
// written in place; a discount above 100 is refused.
TEST_P(FinestraUltimiPrezzi, InserimentoECorrezione)
{
    auto *w = new frmUltimiPrezzi;
    // Keeps the pointer valid if the window closes during the test.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(w);
    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    // Focus can arrive only once events have run, so this polls instead of checking once.
    QTRY_VERIFY(tipo->hasFocus());
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Cliente"));
    QTest::keyClick(tipo, Qt::Key_Tab);
    auto *cliente = campo(w, "txtCodCliente");
    ASSERT_TRUE(cliente->hasFocus());
    QTest::keyClicks(cliente, QStringLiteral("15"));
    QTest::keyClick(cliente, Qt::Key_Tab);
    // The code is filled with zeros to six digits on leaving the field, 15 becoming 000015, before
    // the name is looked up.
    EXPECT_EQ(cliente->text(), QStringLiteral("000015"));
    EXPECT_EQ(campo(w, "txtRagSociale")->text(), QStringLiteral("Verdi Anna"));
    auto *articolo = campo(w, "txtCodArticolo");
    ASSERT_TRUE(articolo->hasFocus());
    QTest::keyClicks(articolo, QStringLiteral("vite"));
    QTest::keyClick(articolo, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDesArticolo")->text(), QStringLiteral("Articolo VITE"));
    // Completing the key opens the data part even though no record exists yet, and locks the
    // customer so that the key cannot change under the data.
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_FALSE(cliente->isEnabled());
    campo<BoxNumerico>(w, "txtUltPrezzo")->setText(QStringLiteral("12,5"));
    auto *sconto = campo(w, "txtUltSconto1");
    sconto->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(sconto, QStringLiteral("150"));
    // 150 is over 100, so leaving the field is refused and the focus stays on the discount.
    QTest::keyClick(sconto, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore errato.")));
    EXPECT_TRUE(sconto->hasFocus());
    // The refused 150 is still in the field; selecting it lets the new digits replace it.
    sconto->selectAll();
    QTest::keyClicks(sconto, QStringLiteral("10"));
    QTest::keyClick(sconto, Qt::Key_Return);
    // Read through the rule functions and not from the window, which proves that Enter has stored
    // the record.
    EXPECT_DOUBLE_EQ(GetUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000015"), QStringLiteral("VITE")), 12.5);
    EXPECT_DOUBLE_EQ(GetSconto1UltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000015"), QStringLiteral("VITE")),
                     10);
    QTRY_VERIFY(tipo->hasFocus());
    EXPECT_TRUE(cliente->text().isEmpty());

    // The same key again loads the record; the change is written over it.
    QTest::keyClick(tipo, Qt::Key_Tab);
    QTest::keyClicks(cliente, QStringLiteral("15"));
    QTest::keyClick(cliente, Qt::Key_Tab);
    QTest::keyClicks(articolo, QStringLiteral("VITE"));
    QTest::keyClick(articolo, Qt::Key_Tab);
    // Only the first five characters are compared, so the number of decimals shown after "12,50"
    // does not matter.
    EXPECT_EQ(campo<BoxNumerico>(w, "txtUltPrezzo")->Text().left(5), QStringLiteral("12,50"));
    EXPECT_EQ(sconto->text(), QStringLiteral("10,00"));
    // Filling the fields from a record must not count as a change by the user.
    EXPECT_FALSE(w->variato());
    campo<BoxNumerico>(w, "txtPenPrezzo")->setText(QStringLiteral("11"));
    EXPECT_TRUE(w->variato());
    ASSERT_TRUE(w->Salva_Record());
    // One row after two saves: the second updated the record and did not add another.
    EXPECT_EQ(righe(QStringLiteral("Ultimi prezzi")), 1);
    EXPECT_DOUBLE_EQ(GetPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000015"), QStringLiteral("VITE")), 11);
}

// The list of an item shows customers and suppliers with the same code apart, each with the
// name of its own table; confirming needs a row.
TEST_P(FinestraUltimiPrezzi, ListaDiUnArticolo)
{
    ultimo("C", "000001", "VITE", 10, 5);
    ultimo("F", "000001", "VITE", 7, 0);
    // A price of another item, which must stay out of the list for VITE.
    ultimo("C", "000015", "DADO", 1, 0);
    frmLookupUltimiPrezzi d;
    d.CaricaListaPrezzi(QStringLiteral("VITE"));
    auto *g = d.findChild<QTableWidget *>(QStringLiteral("vsPrezzi"));
    // The cells are read without null checks below, so the test stops here if the row count
    // differs.
    ASSERT_EQ(g->rowCount(), 2);
    QStringList visti;
    for (int r = 0; r < 2; ++r)
        visti << g->item(r, 0)->text() + QLatin1Char('/') + g->item(r, 1)->text() + QLatin1Char('/')
                     + g->item(r, 2)->text();
    // Sorted because the test does not depend on the order in which the dialog lists the two
    // parties.
    visti.sort();
    EXPECT_EQ(visti,
              (QStringList{QStringLiteral("C/000001/Rossi Mario"), QStringLiteral("F/000001/Fornitura Bianchi")}));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo"))->text(),
              QStringLiteral("Articolo VITE"));

    // With no row chosen, premutoOk stays false, which is how the caller learns that there is
    // nothing to take.
    d.Ok();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare un prezzo.")});
    EXPECT_FALSE(d.premutoOk);
    // The customer's row is searched for by its kind; with just two rows, if it is not the first
    // it is the second.
    const int cliente = g->item(0, 0)->text() == QLatin1String("C") ? 0 : 1;
    g->selectRow(cliente);
    d.Ok();
    EXPECT_TRUE(d.premutoOk);
    // 10 and 5 belong to the customer; the supplier with the same code would give 7 and 0.
    EXPECT_DOUBLE_EQ(d.UltimoPrezzoSelezionato, 10);
    EXPECT_DOUBLE_EQ(d.UltimoSconto1Selezionato, 5);
}

// The print's statement: one party kind, ranges of items and parties, every value bound.
TEST_P(FinestraUltimiPrezzi, StampaPerTipoEIntervalli)
{
    ultimo("C", "000001", "VITE", 10, 0);
    ultimo("C", "000015", "DADO", 1, 0);
    ultimo("C", "000015", "VITE", 2, 0);
    ultimo("F", "000001", "VITE", 7, 0);
    const struct
    {
        // In order: kind, from item, to item, from party, to party. An empty limit leaves that
        // side open. For example "E" as first item drops DADO and keeps VITE, and "000002" as
        // first party drops 000001.
        StampaUltimiPrezzi::Selezione selezione;
        QStringList attese; // party/item/name
    } casi[] = {
        {{"C", "", "", "", ""}, {"000001/VITE/Rossi Mario", "000015/DADO/Verdi Anna", "000015/VITE/Verdi Anna"}},
        {{"F", "", "", "", ""}, {"000001/VITE/Fornitura Bianchi"}},
        {{"C", "", "DADO", "", ""}, {"000015/DADO/Verdi Anna"}},
        {{"C", "E", "", "000002", ""}, {"000015/VITE/Verdi Anna"}},
        {{"C", "", "", "", "000001"}, {"000001/VITE/Rossi Mario"}},
        {{"C", "VITE'", "", "", ""}, {}},
    };
    // The rows are compared unsorted, so the statement's own order is checked too: by party, then
    // by item, as in 000015/DADO before 000015/VITE. The apostrophe in the last case is ordinary
    // text of a bound value: the statement must still run, and no item reaches that limit.
    for (const auto &k : casi) {
        const auto i = StampaUltimiPrezzi::istruzione(k.selezione);
        RigheReport r;
        QString errore;
        ASSERT_TRUE(ReportStampa::eseguiSolaLettura(db, {i.sql, i.valori}, r, &errore)) << errore.toStdString();
        QStringList viste;
        // Columns are found by name, so their position in the statement may change.
        for (const auto &x : r.righe)
            viste << x.value(r.indice(QStringLiteral("Codice Cliente"))).toString() + QLatin1Char('/')
                         + x.value(r.indice(QStringLiteral("Codice Articolo"))).toString() + QLatin1Char('/')
                         + x.value(r.indice(QStringLiteral("RagCliFor"))).toString();
        EXPECT_EQ(viste, k.attese) << k.selezione.tipo.toStdString() << k.selezione.daArticolo.toStdString();
    }
}

// The print on its layout, with the kind and the names of the party limits in its header.
TEST_P(FinestraUltimiPrezzi, StampaInPdf)
{
    ultimo("C", "000001", "VITE", 10, 5);
    // Set up with its output file before the print starts, since the text is read back from it
    // afterwards.
    StampaPdfProva pdf;
    pdf.file = cartella() + QStringLiteral("/ultimi.pdf");
    ASSERT_TRUE(
        StampaUltimiPrezzi::stampa(db, {"C", "", "", "000001", ""}, QStringLiteral("000001"), QString(), nullptr));
    const QString testo = pdf.testo();
    // The texts are searched for anywhere in the PDF, which leaves the layout free to change. The
    // date is the one fixed by ultimo, and 5,00 is the discount recorded above.
    for (const auto &t : {QStringLiteral("Stampa ultimi prezzi"),
                          QStringLiteral("Cliente"),
                          QStringLiteral("Rossi Mario"),
                          QStringLiteral("Articolo VITE"),
                          QStringLiteral("10/03/2026"),
                          QStringLiteral("5,00")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString() << "\n" << testo.toStdString();
}

// The suite is instantiated here, after the fixture and its tests, and must carry the fixture's
// name.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraUltimiPrezzi);

} // namespace
