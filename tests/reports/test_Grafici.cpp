/*
 * Checks the turnover figures behind the charts and the windows that draw them, from the sums in
 * the database to the text of the printed page. The fixture empties its tables, documento writes
 * rows into "Fatture", and mesi and graduatoria read the results back as texts that compare in one
 * step. elabora has to run before graduatoria finds rows, because prime reads the ranking saved
 * for a workstation. The ScalaGrafico cases need no database.
 */
#include "FinestreReport.h"
#include "../warehouse/GuastiElaborazioni.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "reports/GraficiFatturato.h"
#include "reports/frmFatturatoAzienda.h"
#include "reports/frmFatturatoClienti.h"
#include "reports/frmGraduatoriaClienti.h"
#include "reports/ui/GraficoWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QComboBox>
#include <QSet>
#include <QTest>

namespace {

// One row for documento, with defaults that let a test name just the fields it is about.
// Designated initialisers must follow the order of declaration, so moving a field here breaks the
// calls below.
struct Documento
{
    QString cliente = QStringLiteral("000001");
    QDate data = {};
    double totale = 0;
    double imponibile = 0;
    double cambio = 1;
    const char *tipo = "FATTURA";
    // A QVariant and not an int, so that a test can also pass no value, as one February document
    // does.
    QVariant tipoFattura = 0;
    const char *nome = nullptr;
};

class GraficiTest : public FinestreReport
{
protected:
    void SetUp() override
    {
        FinestreReport::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call, so it is asked
        // about here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Fatture", "Anagrafica Clienti", "Graduatoria Clienti"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        auto &az = Sessione::corrente().azienda;
        az.DecimaliImporti = 2;
        az.DescrizioneValutaConto = QStringLiteral("Euro");
    }

    // Writes one document under the next number. A failed ASSERT ends this function and not the
    // calling test, which goes on with a row missing.
    void documento(const Documento &d)
    {
        ++m_numero;
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Fatture"),
                                  {{"Numero", m_numero},
                                   {"Serie", ""},
                                   {"Tipo documento", d.tipo},
                                   {"data", QDateTime(d.data, QTime(0, 0))},
                                   {"Codice Cliente", d.cliente},
                                   {"Ragione Sociale",
                                    d.nome ? QString::fromUtf8(d.nome) : QStringLiteral("Cliente ") + d.cliente},
                                   {"Totale Documento", d.totale},
                                   {"Totale Imponibile", d.imponibile},
                                   {"Cambio", d.cambio},
                                   {"Tipo fattura", d.tipoFattura}}));
    }
    // The month sums as twelve texts, January first, so index 2 is March. EXPECT is used because
    // ASSERT needs a function returning void.
    QStringList mesi(const PeriodoFatturato &p, Valuta *massimo = nullptr)
    {
        std::array<Valuta, 12> m;
        Valuta mx;
        EXPECT_TRUE(GraficiFatturato::fatturatoMensile(db, p, m, mx));
        if (massimo)
            *massimo = mx;
        QStringList out;
        for (const Valuta &v : m)
            out << QString::number(v.toDouble(), 'f', 2);
        return out;
    }
    // The saved ranking as code/name/amount, at most twenty lines in the order prime gives them.
    // It calculates nothing and shows what the last elabora that found documents left for the
    // workstation.
    QStringList graduatoria(const QString &postazione = QStringLiteral("P1"))
    {
        QStringList out;
        for (const auto &v : GraduatoriaClienti(db).prime(postazione, 20))
            out << v.codice + QLatin1Char('/') + v.nome + QLatin1Char('/')
                       + QString::number(v.fatturato.toDouble(), 'f', 2);
        return out;
    }

    int m_numero = 0;
};

// Month totals: credit notes negative, the rate divides (0 counts as 1), 29 February in
// February, the taxable totals, self-invoices left out, one customer's documents.
TEST_P(GraficiTest, MesiDelFatturato)
{
    // March is 300 - 100 = 200, and on the taxable totals 250 - 80 = 170. April holds a credit
    // note alone, so its sum goes below zero.
    documento({.data = QDate(2024, 3, 5), .totale = 300, .imponibile = 250});
    documento({.data = QDate(2024, 3, 20), .totale = 100, .imponibile = 80, .tipo = "NOTA CREDITO"});
    documento({.data = QDate(2024, 4, 1), .totale = 50, .imponibile = 40, .tipo = "NOTA CREDITO"});
    // 1100 at a rate of 1.1 is 1000, while in June the rate 0 leaves 1100. The last day of May and
    // the first of June must not mix.
    documento({.cliente = "000002", .data = QDate(2024, 5, 31), .totale = 1100, .imponibile = 1000, .cambio = 1.1});
    documento({.cliente = "000002", .data = QDate(2024, 6, 1), .totale = 1100, .imponibile = 1000, .cambio = 0});
    // February adds 10 + 20 + 40 = 70. Without self-invoices the types 7 and 19 fall away and the
    // taxable 32 remains, so a document without a type has to survive the filter; a plain SQL NOT
    // IN would drop a NULL.
    documento({.data = QDate(2024, 2, 29), .totale = 10, .imponibile = 8, .tipoFattura = 7});
    documento({.data = QDate(2024, 2, 29), .totale = 20, .imponibile = 16, .tipoFattura = 19});
    documento({.data = QDate(2024, 2, 29), .totale = 40, .imponibile = 32, .tipoFattura = QVariant()});
    documento({.data = QDate(2023, 12, 31), .totale = 999});
    documento({.data = QDate(2025, 1, 1), .totale = 999});
    PeriodoFatturato p{.anno = 2024};
    Valuta massimo;
    EXPECT_EQ(
        mesi(p, &massimo),
        (QStringList{
            "0.00", "70.00", "200.00", "-50.00", "1000.00", "1100.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(massimo.toDouble(), 1100);
    p.soloImponibile = true;
    p.escludiAutofatture = true;
    EXPECT_EQ(
        mesi(p),
        (QStringList{
            "0.00", "32.00", "170.00", "-40.00", "909.09", "1000.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    p.cliente = QStringLiteral("000002");
    EXPECT_EQ(mesi(p).mid(4, 2), (QStringList{"909.09", "1000.00"}));
    // An empty code differs from a field left unset: until cliente is assigned the sums cover both
    // customers, but an empty text matches nobody.
    p.cliente = QString();
    EXPECT_EQ(mesi(p), QStringList(12, QStringLiteral("0.00"))) << "an empty customer code draws zeros";
}

// The value axis: labels with the decimals of their step (0,5 and 1,0, never 1 beside 0,5),
// and a colour of its own for every month of a pie and every customer of the ranking.
TEST(ScalaGrafico, DecimaliDelPassoEColoriDistinti)
{
    // The range widens to whole steps: 1.3 takes steps of 0.5 up to 1.5, and -20 to 45 steps of 20
    // up to 60. Two ends at zero still give an axis, from 0 to 1.
    const struct
    {
        double minimo, massimo;
        QStringList testi;
    } casi[] = {
        {0, 1.3, {"0,0", "0,5", "1,0", "1,5"}},
        {0, 0.07, {"0,00", "0,02", "0,04", "0,06", "0,08"}},
        {-20, 45, {"-20", "0", "20", "40", "60"}},
        {0, 0, {"0,0", "0,2", "0,4", "0,6", "0,8", "1,0"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(GraficiFatturato::scala(c.minimo, c.massimo).testi, c.testi) << c.minimo << " " << c.massimo;
    for (int quanti : {12, 20}) {
        QSet<QRgb> colori;
        for (int i = 0; i < quanti; ++i)
            colori.insert(GraficiFatturato::colore(i, quanti).rgb());
        EXPECT_EQ(colori.size(), quanti);
    }
}

// A point text turned under the bars and cut to the room there: a name loses its end, but
// the value asked after it is kept whole.
TEST(ScalaGrafico, TestoTagliatoTieneIlValore)
{
    const QFontMetricsF fm(QApplication::font());
    const QString nome = QStringLiteral("Hoffmann Werkzeugbau GmbH");
    const QString coda = QStringLiteral(" - 3.220,00");
    // The room is measured with the font in use, because a fixed number of pixels would hold more
    // or less text with another font. The test asks for just the first four letters, as a mark for
    // the cut may take room too.
    const double stretto = fm.horizontalAdvance(QStringLiteral("Hoffmann Werk - 3.220,00"));
    const QString tagliato = GraficiFatturato::testoTagliato(fm, nome + coda, coda, stretto);
    EXPECT_TRUE(tagliato.startsWith(QStringLiteral("Hoff"))) << tagliato.toStdString();
    EXPECT_TRUE(tagliato.endsWith(coda)) << tagliato.toStdString();
    EXPECT_LE(fm.horizontalAdvance(tagliato), stretto);
    EXPECT_EQ(GraficiFatturato::testoTagliato(fm, nome + coda, coda, 10000), nome + coda);
    EXPECT_EQ(GraficiFatturato::testoTagliato(fm, nome, {}, stretto / 2),
              fm.elidedText(nome, Qt::ElideRight, stretto / 2));
}

// The ranking: a customer's documents summed with credit notes subtracted, the rate dividing,
// only the twenty highest read, February to its real last day, a period without documents
// keeping the ranking, each workstation its own rows, a failure leaving them as they were.
TEST_P(GraficiTest, Graduatoria)
{
    for (int c = 1; c <= 25; ++c)
        documento({.cliente = QStringLiteral("%1").arg(c, 6, 10, QLatin1Char('0')),
                   .data = QDate(2024, 1, 10),
                   .totale = c * 100.0});
    documento({.cliente = QStringLiteral("000030"), .data = QDate(2024, 1, 2), .totale = 500, .nome = "Verdi"});
    documento({.cliente = QStringLiteral("000030"),
               .data = QDate(2024, 1, 31),
               .totale = 100,
               .tipo = "NOTA CREDITO",
               .nome = "Verdi"});
    documento({.cliente = QStringLiteral("000030"), .data = QDate(2024, 1, 15), .totale = 300, .nome = "Verdi"});
    documento({.cliente = QStringLiteral("000031"),
               .data = QDate(2024, 1, 20),
               .totale = 1100,
               .cambio = 1.1,
               .nome = "Estero"});
    // Outside January, so the first run leaves this customer out and saves 25 + 2 = 27 rows; the
    // run for February finds this one alone.
    documento({.cliente = QStringLiteral("000032"), .data = QDate(2024, 2, 29), .totale = 40, .nome = "Bisestile"});
    GraduatoriaClienti g(db);
    bool trovati = false;
    ASSERT_TRUE(g.elabora(QStringLiteral("P1"), {.anno = 2024, .mese = 1}, trovati));
    EXPECT_TRUE(trovati);
    EXPECT_EQ(contaRighe(db, GraduatoriaClienti::Tabella, QStringLiteral("\"ClientName\" = 'P1'")), 27);
    const QStringList prime = graduatoria();
    ASSERT_EQ(prime.size(), 20);
    EXPECT_EQ(prime.first(), QStringLiteral("000025/Cliente 000025/2500.00"));
    EXPECT_TRUE(prime.contains(QStringLiteral("000031/Estero/1000.00"))) << prime.join(' ').toStdString();
    // Read from the table because 700 (500 - 100 + 300) ties with customer 000007 for the
    // twentieth place, so the list may hold either: seventeen customers have 1000 or more, then
    // come 900 and 800. The stored figure is the raw integer of Valuta.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral(
                             "SELECT \"Fatturato\" FROM \"Graduatoria Clienti\" WHERE \"Codice Cliente\" = '000030'"),
                         {},
                         {QStringLiteral("Fatturato")}),
              QStringList{QString::number(Valuta::daIntero(700).grezzo())});

    ASSERT_TRUE(g.elabora(QStringLiteral("P1"), {.anno = 2024, .mese = 2}, trovati));
    EXPECT_EQ(graduatoria(), QStringList{"000032/Bisestile/40.00"});
    // elabora succeeds although nothing is found; trovati is what tells an empty period from a
    // filled one.
    ASSERT_TRUE(g.elabora(QStringLiteral("P1"), {.anno = 2024, .mese = 3}, trovati));
    EXPECT_FALSE(trovati);
    EXPECT_EQ(graduatoria(), QStringList{"000032/Bisestile/40.00"}) << "a period without documents keeps the ranking";

    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    ASSERT_TRUE(GraduatoriaClienti(altra).elabora(QStringLiteral("P2"), {.anno = 2024}, trovati));
    EXPECT_EQ(graduatoria(), QStringList{"000032/Bisestile/40.00"});
    EXPECT_EQ(graduatoria(QStringLiteral("P2")).size(), 20);
    // The run tried here covers the year, whereas P1 holds February's single row. Twenty lines
    // afterwards show that it went through in the end.
    OgniIstruzioneGuasta(
        db,
        {GraduatoriaClienti::Tabella},
        [&] { return g.elabora(QStringLiteral("P1"), {.anno = 2024}, trovati); },
        "ranking");
    EXPECT_EQ(graduatoria().size(), 20);
}

// The three windows by the keys: drawn with Enter, each of the eleven kinds printed to PDF.
TEST_P(GraficiTest, FinestreDaTastiera)
{
    // These documents bear the name "Cliente 000001" while the register below says "Rossi Spa".
    // The customer window shows the register's name and the ranking the document's.
    documento({.data = QDate(2024, 3, 5), .totale = 1234.56});
    documento({.cliente = QStringLiteral("000002"), .data = QDate(2024, 3, 6), .totale = 100});
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Clienti"),
                              {{"Codice Cliente", "000001"}, {"Ragione Sociale", "Rossi Spa"}}));
    StampaPdfProva pdf;

    auto *clienti = apriFinestra<frmFatturatoClienti>();
    campo<QComboBox>(clienti, "cmbAnno")->setCurrentText(QStringLiteral("2024"));
    EXPECT_EQ(campo<QComboBox>(clienti, "cmbGrafico")->currentText(), QStringLiteral("Barra 3D"));
    digitaCodice(campo(clienti, "txtCodiceCliente"), QStringLiteral("1"));
    EXPECT_EQ(campo(clienti, "txtCodiceCliente")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(clienti, "txtRagioneSociale")->text(), QStringLiteral("Rossi Spa"));
    campo<QCheckBox>(clienti, "chkIndicaValori")->setChecked(true);
    QTest::keyClick(campo(clienti, "txtCodiceCliente"), Qt::Key_Return);
    const DatiGrafico &g = clienti->grafico()->dati();
    ASSERT_EQ(g.valori.size(), 12);
    // Index 2 is March. The point drops the cents of 1234.56, but the label and the axis title
    // keep them.
    EXPECT_EQ(g.valori[2], 1234) << "a customer's points are whole units";
    EXPECT_EQ(g.testi[2], QStringLiteral("Marzo  1.234,56"));
    EXPECT_EQ(g.titoloY, QStringLiteral("Fatturato in Euro"));
    EXPECT_EQ(g.titoloX, QStringLiteral("Mese (totale fatt. : 1.234,56)"));
    digitaCodice(campo(clienti, "txtCodiceCliente"), QStringLiteral("7"));
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("CODICE CLIENTE non in archivio.")))
        << avvisi.testi().join('/').toStdString();
    avvisi.azzera();

    auto *azienda = apriFinestra<frmFatturatoAzienda>();
    campo<QComboBox>(azienda, "cmbAnno")->setCurrentText(QStringLiteral("2024"));
    QTest::keyClick(campo<QComboBox>(azienda, "cmbAnno"), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(azienda->grafico()->dati().valori[2], 1334.56);

    auto *graduatoria = apriFinestra<frmGraduatoriaClienti>();
    campo<QComboBox>(graduatoria, "cmbAnno")->setCurrentText(QStringLiteral("2024"));
    QTest::keyClick(campo<QComboBox>(graduatoria, "cmbAnno"), Qt::Key_Return);
    const DatiGrafico &r = graduatoria->grafico()->dati();
    // Twenty points are set even though two customers exist; the third text, already past them, is
    // empty.
    ASSERT_EQ(r.valori.size(), 20);
    EXPECT_EQ(r.testi.mid(0, 3), (QStringList{"Cliente 000001", "Cliente 000002", ""}));
    EXPECT_DOUBLE_EQ(r.massimo, 1234.56);
    // The values asked for follow the names, each the end a cut keeps.
    campo<QCheckBox>(graduatoria, "chkIndicaValori")->setChecked(true);
    QTest::keyClick(campo<QComboBox>(graduatoria, "cmbAnno"), Qt::Key_Return);
    EXPECT_EQ(graduatoria->grafico()->dati().testi.at(0), QStringLiteral("Cliente 000001 - 1.234,56"));
    EXPECT_EQ(graduatoria->grafico()->dati().code.at(0), QStringLiteral(" - 1.234,56"));
    campo<QCheckBox>(graduatoria, "chkIndicaValori")->setChecked(false);
    QTest::keyClick(campo<QComboBox>(graduatoria, "cmbAnno"), Qt::Key_Return);

    int n = 0;
    for (FinestraGrafico *w : {static_cast<FinestraGrafico *>(clienti),
                               static_cast<FinestraGrafico *>(azienda),
                               static_cast<FinestraGrafico *>(graduatoria)})
        for (int tipo = 0; tipo < 11; ++tipo) {
            campo<QComboBox>(w, "cmbGrafico")->setCurrentIndex(tipo);
            // The list counts from 0 and the chart's kind from 1. Choosing the entry is enough: no
            // key is pressed before the check.
            EXPECT_EQ(w->grafico()->dati().tipo, tipo + 1);
            // n runs on across the windows, up to 33, so no print lands on the file of an earlier
            // one.
            pdf.in(cartella() + QStringLiteral("/grafico%1.pdf").arg(++n));
            w->activateWindow();
            ASSERT_TRUE(w->Stampa()) << avvisi.testi().join('/').toStdString();
            const QString t = pdf.testo();
            EXPECT_TRUE(t.contains(w == clienti   ? QStringLiteral("FATTURATO CLIENTI")
                                   : w == azienda ? QStringLiteral("FATTURATO AZIENDA")
                                                  : QStringLiteral("GRADUATORIA CLIENTI")))
                << t.toStdString();
        }
    // The last print is the ranking's; the test picked no month there, so the heading says Tutti.
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("ANNO: 2024   MESE: Tutti")));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(GraficiTest);
