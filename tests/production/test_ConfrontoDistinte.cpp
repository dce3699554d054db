#include "FinestreProduzione.h"

#include "ConfrontoDistinteAtteso.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "production/ConfrontoDistinte.h"
#include "production/frmConfrontoDistinte.h"
#include "support/FileProva.h"
#include "support/StampaPdfProva.h"

#include <QApplication>
#include <QTest>

namespace {

// The bill to verify A uses C1 twice (3 and 2), C2 twice (3 and 2), the semi-finished SEMI
// (unload kind "N", its bill C3 x 2), D (a description over 30 characters) and Q twice (0.1 and
// 0.2). The sample B uses C1 5, C2 4, Q 0.3, C3 2 and X, which A lacks.
class ConfrontoDistinteTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto &[codice, descrizione] : {std::pair{"A", "Armadio a due ante"},
                                                  std::pair{"B", "Armadio campione"},
                                                  std::pair{"C1", "Anta"},
                                                  std::pair{"C2", "Cerniera"},
                                                  std::pair{"C3", "Pannello"},
                                                  std::pair{"SEMI", "Fianco assemblato"},
                                                  std::pair{"D", "Descrizione molto lunga oltre i trenta caratteri"},
                                                  std::pair{"Q", "Colla"},
                                                  std::pair{"X", "Maniglia"}})
            articolo(QString::fromLatin1(codice), QString::fromLatin1(descrizione));
        distinta(QStringLiteral("A"),
                 {{"C1", 3, "S"},
                  {"C2", 3, "S"},
                  {"SEMI", 1, "N"},
                  {"C1", 2, "S"},
                  {"D", 1, "S"},
                  {"C2", 2, "S"},
                  {"Q", 0.1, "S"},
                  {"Q", 0.2, "S"}});
        distinta(QStringLiteral("SEMI"), {{"C3", 2, "S"}});
        distinta(QStringLiteral("B"), {{"C1", 5, "S"}, {"C2", 4, "S"}, {"Q", 0.3, "S"}, {"C3", 2, "S"}, {"X", 1, "S"}});
        eseguiOk(QStringLiteral("DELETE FROM \"Tabella Azienda\""));
        eseguiOk(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                 {QStringLiteral("Mobilificio Prova S.r.l.")});
        auto &s = Sessione::corrente();
        s.RagioneSocialeInstallazione = QStringLiteral("Studio Installatore");
        s.PartitaIvaInstallazione = QStringLiteral("01234567890");
    }
    void distinta(const QString &codice, const QList<std::tuple<const char *, double, const char *>> &righe)
    {
        int n = 0;
        for (const auto &[componente, quantita, scarico] : righe)
            eseguiOk(QStringLiteral("INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice "
                                    "componente\", \"Quantità\", \"Unità di Misura\", \"Tipo scarico\", \"Tipo "
                                    "valorizzazione\") VALUES (?, ?, ?, ?, 'NR', ?, 'S')"),
                     {codice, ++n, QString::fromLatin1(componente), quantita, QString::fromLatin1(scarico)});
    }
    static QStringList codici(const QList<ConfrontoDistinte::Codice> &l)
    {
        QStringList r;
        for (const auto &c : l)
            r << c.codice;
        return r;
    }
    StampaPdfProva pdf;
};

// One way, every row exploded (SEMI opened whatever its unload kind), totals exact: C1 (3 + 2
// against 5) and Q (0.1 + 0.2 against 0.3) are in neither list, C2 (5 against 4) in the second
// only, the root A and the codes B lacks in both; X, only in the sample, in none.
TEST_P(ConfrontoDistinteTest, ListeDelleDifferenze)
{
    ConfrontoDistinte c(db);
    const auto r = c.Confronta(PC, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(r.fatto()) << r.esito.motivo.toStdString();
    EXPECT_EQ(codici(r.valore.mancanti), (QStringList{"A", "D", "SEMI"}));
    EXPECT_EQ(codici(r.valore.diversi), (QStringList{"A", "C2", "D", "SEMI"}));
    EXPECT_EQ(r.valore.mancanti.value(1).descrizione,
              QStringLiteral("Descrizione molto lunga oltre i trenta caratteri"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"Esplosione distinte basi\"")).toInt(), 0)
        << "the run's rows go with it";

    // The other way round: only what A lacks of B.
    const auto inverso = c.Confronta(PC, QStringLiteral("B"), QStringLiteral("A"));
    ASSERT_TRUE(inverso.fatto());
    EXPECT_EQ(codici(inverso.valore.mancanti), (QStringList{"B", "X"}));
    EXPECT_EQ(codici(inverso.valore.diversi), (QStringList{"B", "C2", "X"}));
}

// The report byte for byte at 5 and at 60 lines a page.
TEST_P(ConfrontoDistinteTest, ReportComeIlFileAtteso)
{
    ConfrontoDistinte c(db);
    const auto r = c.Confronta(PC, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(r.fatto());
    CartellaProva cartella;
    for (const auto &[righe, atteso] : {std::pair{5, ConfrontoAtteso5}, std::pair{60, ConfrontoAtteso60}}) {
        const QString file = cartella.percorso(QStringLiteral("ConfrontoDistinte.txt"));
        ASSERT_TRUE(c.ScriviReport(file, QStringLiteral("A"), QStringLiteral("B"), r.valore, righe, QDate(2026, 3, 9)));
        const QByteArray scritto = leggiFile(file);
        QString testo = QString::fromUtf8(atteso);
        EXPECT_EQ(scritto, TestoAnsi::unisciRighe(testo.split(u'\n'))) << righe << " lines\n"
                                                                       << TestoAnsi::decodifica(scritto).toStdString();
        EXPECT_FALSE(QFile::exists(cartella.percorso(QStringLiteral("ConfrontoDistinte.tmp"))));
    }
}

// From the window by keys: both codes required, then the report printed.
TEST_P(ConfrontoDistinteTest, FinestraDaTastiera)
{
    auto *w = apriFinestra<frmConfrontoDistinte>();
    campo(w, "txtCodDiba_0")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo(w, "txtCodDiba_0"), QStringLiteral("A"));
    QTest::keyClick(campo(w, "txtCodDiba_0"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodDiba_1"));
    EXPECT_EQ(campo(w, "txtDesDiba_0")->text(), QStringLiteral("Armadio a due ante"));
    avvisi.azzera();
    // A code the items lack only beeps.
    digitaCodice(campo(w, "txtCodDiba_1"), QStringLiteral("ZZ"));
    EXPECT_TRUE(avvisi.testi().isEmpty());
    EXPECT_EQ(avvisi.beep_, 1);
    digitaCodice(campo(w, "txtCodDiba_1"), QStringLiteral("B"));
    scrivi(w, "txtRighePagina", QString());
    pdf.in(cartella() + QStringLiteral("/confronto.pdf"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("CONFRONTO DISTINTE"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Elenco codici con totali quantità diversi")));
    // Five lines a page when the field is empty: six pages.
    EXPECT_EQ(t.count(QStringLiteral("CONFRONTO DISTINTE")), 6) << t.toStdString();
    // 110 lines a page in the program's own 7-point font: the footer stays on the one sheet.
    Sessione::corrente().stampa.FontNameStampa = QStringLiteral("Courier New");
    Sessione::corrente().stampa.FontSizeStampa = 7;
    scrivi(w, "txtRighePagina", QStringLiteral("110"));
    pdf.in(cartella() + QStringLiteral("/confronto110.pdf"));
    campo(w, "txtCodDiba_1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QString t110 = pdf.testo();
    EXPECT_EQ(t110.count(QLatin1Char('\f')), 1) << t110.toStdString();
    EXPECT_TRUE(t110.contains(QStringLiteral("ELABORATO PRESSO"))) << t110.toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    delete w;
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ConfrontoDistinteTest);

} // namespace
