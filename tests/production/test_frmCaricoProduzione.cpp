#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "production/DatiDistinte.h"
#include "production/frmCaricoProduzione.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <optional>
#include <utility>

namespace {

// A company with a load reason "100", an unload reason "200" (its defaults), deposits "000001" and
// "000002", a product P whose bill takes two C1 and one C2, and a product L whose bill loops.
class frmCaricoProduzioneTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        eseguiOk(QStringLiteral("DELETE FROM \"Depositi\""));
        for (const char *d : {"000001", "000002"})
            eseguiOk(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES (?, ?)"),
                     {QString::fromLatin1(d), QStringLiteral("Dep ") + QString::fromLatin1(d)});
        eseguiOk(QStringLiteral("DELETE FROM \"Causali di Magazzino\""));
        for (const auto &[c, colonna] : {std::pair{"100", "Qta Carichi"}, std::pair{"200", "Qta Scarichi"}})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                         "\"%1\") VALUES (?, ?, '+')")
                         .arg(QString::fromLatin1(colonna)),
                     {QString::fromLatin1(c), QStringLiteral("Causale ") + QString::fromLatin1(c)});
        if (valore(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")).toLongLong() == 0)
            scriviRiga(db,
                       QStringLiteral("Tabella Azienda"),
                       {{QStringLiteral("Codice causale carico produzione"), "100"}});
        eseguiOk(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice causale carico produzione\" = ?, "
                                "\"Codice causale scarico produzione\" = ?"),
                 {QStringLiteral("100"), QStringLiteral("200")});
        for (const char *a : {"P", "C1", "C2", "L", "M"})
            articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
        scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 2}, {QStringLiteral("C2"), 1}});
        scriviDistinta(db, QStringLiteral("L"), QStringList{QStringLiteral("M")});
        scriviDistinta(db, QStringLiteral("M"), QStringList{QStringLiteral("L")});
        m_decimali = std::exchange(Sessione::corrente().azienda.DecimaliQuantita, 3);
    }

    void TearDown() override
    {
        if (m_decimali)
            Sessione::corrente().azienda.DecimaliQuantita = *m_decimali;
        FinestreProduzioneTest::TearDown();
    }

    static void digita(QWidget *campo, const QString &testo)
    {
        campo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // A product typed into the entry fields and put in the grid with the insert button's key.
    static void prodotto(QWidget *w, const QString &codice, const QString &quantita)
    {
        digita(campo(w, "txtCodiceArticolo"), codice);
        digita(campo<QuantitaBox>(w, "txtQuantità"), quantita);
        auto *ins = campo<QPushButton>(w, "cmdIns");
        ins->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ins, Qt::Key_Space);
    }

    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, c)->text();
        return l;
    }

    std::optional<int> m_decimali;

    qint64 righeMagazzino()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")).toLongLong();
    }
};

// Header and two products typed with the keys; Enter loads them: one load and one unload
// movement each, the counts of rows and the first number told, the grid emptied.
TEST_P(frmCaricoProduzioneTest, CaricoDaTastiera)
{
    auto *w = apriFinestra<frmCaricoProduzione>();
    // Every labelled field is reached by a letter of its own.
    for (const char *nome : {"lblDataRegistrazione", "lblDepositoPF", "lblCodiceArticolo", "lblQuantita"})
        EXPECT_FALSE(QKeySequence::mnemonic(w->findChild<QLabel *>(QString::fromLatin1(nome))->text()).isEmpty())
            << nome;
    QWidget *prima = QApplication::focusWidget();
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    prima->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(campo(w, "txtCodiceCausale0")->text(), QStringLiteral("100"));
    EXPECT_EQ(campo(w, "txtDescrizioneCausale1")->text(), QStringLiteral("Causale 200"));
    // The components' deposit follows the finished products' when left empty.
    digita(campo(w, "txtDepositoPF"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDepositoPF")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtDepositoC")->text(), QStringLiteral("000001"));
    campo(w, "txtDepositoC")->setFocus(Qt::OtherFocusReason);
    campo(w, "txtDepositoC")->selectAll();
    digita(campo(w, "txtDepositoC"), QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtDesDepositoC")->text(), QStringLiteral("Dep 000002"));
    digita(campo(w, "txtNumeroDocumento"), QStringLiteral("12a"));
    EXPECT_EQ(campo(w, "txtNumeroDocumento")->text(), QStringLiteral("12"));

    // A product without a quantity is refused; an unknown code keeps the field.
    digita(campo(w, "txtCodiceArticolo"), QStringLiteral("ZZ"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
    campo(w, "txtCodiceArticolo")->clear();
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));
    digita(campo(w, "txtCodiceArticolo"), QStringLiteral("P"));
    // The product's description shows from its start, as a long one must.
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->cursorPosition(), 0);
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Introdurre la quantità da produrre.")));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    EXPECT_EQ(g->rowCount(), 0);

    prodotto(w, QStringLiteral("P"), QStringLiteral("3"));
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QString());
    campo<QComboBox>(w, "cmbTipoValorizzazione")->setCurrentIndex(1);
    prodotto(w, QStringLiteral("P"), QStringLiteral("1"));
    EXPECT_EQ(colonna(g, 1), (QStringList{"Des P", "Des P"}));
    EXPECT_EQ(colonna(g, 3), (QStringList{"3,000", "1,000"}));
    EXPECT_EQ(colonna(g, 4), (QStringList{"Invariato", "Costo standard"}));
    // The row's own kind goes to the store, not the combo's.
    campo<QComboBox>(w, "cmbTipoValorizzazione")->setCurrentIndex(0);
    EXPECT_EQ(w->prodotti().value(1).tipoValorizzazione, QStringLiteral("S"));

    const qint32 primo = valore(QStringLiteral(
                                    "SELECT COALESCE(MAX(\"Numero Movimento\"), 0) + 1 FROM \"Movimenti Magazzino\""))
                             .toInt();
    campo(w, "txtSerie")->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(campo(w, "txtSerie"), QStringLiteral("b"));
    QTest::keyClick(campo(w, "txtSerie"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(
        QStringLiteral("Operazione completata con successo, registrati n. 2 movimenti di carico e n. 4 movimenti di "
                       "scarico.\r\nLa prima registrazione creata è la numero %1")
            .arg(primo)))
        << avvisi.testi().join(u'|').toStdString();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.last().icona, Avvisi::Icona::Informazione) << "a success is no warning";
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(campo(w, "txtDepositoC")->text(), QStringLiteral("000002"));
    // P x3: its load, then two C1 each and one C2 each unloaded from the components' deposit.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Quantità\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                    "AND \"Codice Articolo\" = 'P' AND \"Deposito\" = '000001' AND \"Serie\" = 'B'"),
                     {primo})
                  .toDouble(),
              3);
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(\"Quantità\") FROM \"Movimenti Magazzino\" WHERE \"Codice Articolo\" = "
                                    "'C1' AND \"Deposito\" = '000002' AND \"Causale Magazzino\" = '200'"))
                  .toDouble(),
              8);
    EXPECT_EQ(righeMagazzino(), 6);
}

// Each refusal before the load names its field; a product whose bill loops writes nothing,
// names the product and leaves the grid as it was for another try.
TEST_P(frmCaricoProduzioneTest, RifiutiEGuastoTengonoLaGriglia)
{
    auto *w = apriFinestra<frmCaricoProduzione>();
    // Each field named, then filled for the next check.
    const struct
    {
        const char *campo;
        const char *messaggio;
        const char *poi;
    } casi[] = {{"txtCodiceCausale0", "Campo obbligatorio.", "100"},
                {"txtCodiceCausale1", "Campo obbligatorio.", "200"},
                {"txtDepositoPF", "Campo obbligatorio.", "000001"},
                {"txtDepositoC", "Campo obbligatorio.", "000002"},
                {"txtCodiceArticolo", "Indicare almeno un codice diba da produrre.", ""}};
    campo(w, "txtCodiceCausale0")->clear();
    campo(w, "txtCodiceCausale1")->clear();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo);
        avvisi.azzera();
        w->Elabora();
        EXPECT_TRUE(avvisi.contiene(QString::fromUtf8(c.messaggio))) << avvisi.testi().join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), campo(w, c.campo));
        campo(w, c.campo)->setText(QString::fromLatin1(c.poi));
    }
    EXPECT_EQ(righeMagazzino(), 0);

    campo(w, "txtCodiceArticolo")->clear();
    prodotto(w, QStringLiteral("P"), QStringLiteral("1"));
    prodotto(w, QStringLiteral("L"), QStringLiteral("1"));
    avvisi.azzera();
    w->Elabora();
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Carico del prodotto L non riuscito: nessun movimento è stato registrato.\n"
                                       "Ciclo nelle distinte basi: L > M > L.")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(righeMagazzino(), 0);
    EXPECT_EQ(colonna(campo<QTableWidget>(w, "vsMovimenti"), 0), (QStringList{"P", "L"}));
}

// Where insert, change and delete put rows: above an earlier selected row, after the last one;
// a change rewrites the selected row; a delete with nothing selected takes the last row.
TEST_P(frmCaricoProduzioneTest, RigheDellaGriglia)
{
    auto *w = apriFinestra<frmCaricoProduzione>();
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    prodotto(w, QStringLiteral("P"), QStringLiteral("1"));
    prodotto(w, QStringLiteral("C1"), QStringLiteral("2"));
    g->selectRow(0);
    prodotto(w, QStringLiteral("C2"), QStringLiteral("3"));
    EXPECT_EQ(colonna(g, 0), (QStringList{"C2", "P", "C1"}));
    g->clearSelection();
    g->selectRow(2);
    prodotto(w, QStringLiteral("L"), QStringLiteral("4"));
    EXPECT_EQ(colonna(g, 0), (QStringList{"C2", "P", "C1", "L"}));

    g->clearSelection();
    g->selectRow(1);
    g->setCurrentCell(1, 0);
    emit g->cellDoubleClicked(1, 0);
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("P"));
    EXPECT_EQ(campo<QuantitaBox>(w, "txtQuantità")->Text(), QStringLiteral("1,000"));
    digita(campo<QuantitaBox>(w, "txtQuantità"), QStringLiteral("5"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_EQ(colonna(g, 3), (QStringList{"3,000", "5,000", "2,000", "4,000"}));

    g->clearSelection();
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(colonna(g, 0), (QStringList{"C2", "P", "C1"}));
    g->selectRow(0);
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(colonna(g, 0), (QStringList{"P", "C1"}));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmCaricoProduzioneTest);

} // namespace
