/*
 * Checks how recipients are picked from the customer archive, first through the selection class
 * alone and then through the picker window that feeds the mail composer. The fixture loads three
 * customers whose codes, zones, agents and groups differ enough for each filter to leave a
 * distinct set. Both tests compare complete entry texts, built by one helper, so column widths and
 * trimming are checked along with the choice of records. The second municipalities archive is left
 * empty on purpose, since an empty archive has its own result.
 */
#include "mail/SelezioneDestinatari.h"

#include "SupportoPosta.h"
#include "core/db/Query.h"
#include "mail/frmMessaggioEmail.h"
#include "mail/frmSelezioni.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

namespace {

class SelezioneTest : public PostaDbTest
{
protected:
    void SetUp() override
    {
        PostaDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Clienti\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafiche Comuni\""));
        // code, name, e-mail, statistical code, zone, sub-zone, agent, group
        const QList<QStringList> clienti{
            {"000005",
             "Alfa Forniture Industriali Srl Unipersonale",
             " alfa@ditta.it ",
             "A1",
             "NO",
             "001",
             "000001",
             "000010"},
            {"000010", "Beta", "", "B2", "NO", "002", "000002", "000020"},
            {"000015", "Gamma", "gamma@ditta.it", "C3", "SU", "001", "000003", "000030"},
        };
        // The first customer carries the edge cases: a name longer than 30 characters and blanks
        // around the address, both of which must be gone from the finished entry.
        for (const QStringList &c : clienti)
            esegui(
                QStringLiteral(
                    "INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", \"E-mail\", "
                    "\"Codice selezione\", \"Codice Zona\", \"Codice Sottozona\", \"Cod agente\", \"Codice Gruppo\") "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
    }
    // ASSERT_TRUE returns only from this helper and needs it to be void. After a failed statement
    // the calling loop goes on, but gtest then skips the test body.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
    }
    // Matches on the object name, not the visible text, and gives nullptr when the bar has no such
    // action.
    static QAction *strumentoDi(QToolBar *barra, const char *nome)
    {
        for (QAction *a : barra->actions())
            if (a->objectName() == QLatin1String(nome))
                return a;
        return nullptr;
    }
    // The name is cut or padded to 30 characters and followed by one blank, so an address starts
    // at column 31, counting from 0. An entry without an address keeps that trailing blank: "Beta"
    // gives 31 characters.
    static QString voce(const char *nome, const char *email)
    {
        return QString::fromLatin1(nome).left(30).leftJustified(30) + QLatin1Char(' ') + QString::fromLatin1(email);
    }
};

TEST_P(SelezioneTest, EveryFilterNarrowsTheEntriesInKeyOrder)
{
    const QString alfa = voce("Alfa Forniture Industriali Srl", "alfa@ditta.it");
    const QString beta = voce("Beta", "");
    const QString gamma = voce("Gamma", "gamma@ditta.it");
    struct Caso
    {
        const char *nome;
        std::function<void(SelezioneDestinatari::Filtro &)> imposta;
        QStringList attese;
    };
    // The bounds include their own value: from 000010 keeps Beta and Gamma, and up to group 000010
    // keeps Alfa. An unset bound leaves that side open. A reversed range is a valid selection with
    // no entries, not an error.
    const QList<Caso> casi{
        {"no filter", [](auto &) {}, {alfa, beta, gamma}},
        {"code range", [](auto &f) { f.daCodice = QStringLiteral("000010"); }, {beta, gamma}},
        {"reversed range",
         [](auto &f) { f.daCodice = QStringLiteral("000010"), f.aCodice = QStringLiteral("000005"); },
         {}},
        {"statistical code", [](auto &f) { f.aCodSel = QStringLiteral("B2"); }, {alfa, beta}},
        {"with e-mail only", [](auto &f) { f.soloConEmail = true; }, {alfa, gamma}},
        {"zone and sub-zone",
         [](auto &f) { f.zona = QStringLiteral("NO"), f.sottozona = QStringLiteral("002"); },
         {beta}},
        {"agents",
         [](auto &f) { f.daAgente = QStringLiteral("000002"), f.aAgente = QStringLiteral("000003"); },
         {beta, gamma}},
        {"groups", [](auto &f) { f.aGruppo = QStringLiteral("000010"); }, {alfa}},
    };
    SelezioneDestinatari s(db);
    for (const Caso &c : casi) {
        SelezioneDestinatari::Filtro f;
        c.imposta(f);
        QStringList avanzati;
        const auto voci = s.elabora(SelezioneDestinatari::Clienti,
                                    f,
                                    [&avanzati](const QString &codice, const QString &nome) {
                                        avanzati << codice + nome;
                                    });
        ASSERT_TRUE(voci.has_value()) << c.nome;
        EXPECT_EQ(*voci, c.attese) << c.nome;
        // The progress callback runs once for each entry selected, not for each record read.
        EXPECT_EQ(avanzati.size(), c.attese.size()) << c.nome;
    }
    // An empty archive is told apart from a selection that found nothing.
    EXPECT_FALSE(s.elabora(SelezioneDestinatari::AnagraficheComuni, {}).has_value());
    EXPECT_EQ(s.ragioneSociale(SelezioneDestinatari::Clienti, QStringLiteral("000015")), QStringLiteral("Gamma"));
    EXPECT_FALSE(s.ragioneSociale(SelezioneDestinatari::Clienti, QStringLiteral("000016")).has_value());
}

TEST_P(SelezioneTest, ThePickerChecksCodesAndFillsTheComposer)
{
    frmMessaggioEmail composer;
    frmSelezioni f(composer);
    mostra(&f);
    auto *da = f.findChild<QLineEdit *>(QStringLiteral("txtDaCodice"));
    auto *a = f.findChild<QLineEdit *>(QStringLiteral("txtACodice"));
    da->setFocus();
    // Leaving the field pads the typed code with zeros to six digits, so 10 becomes 000010 before
    // it is looked up.
    QTest::keyClicks(da, QStringLiteral("10"));
    QTest::keyClick(da, Qt::Key_Tab);
    EXPECT_EQ(da->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtdaRagSoc"))->text(), QStringLiteral("Beta"));
    ASSERT_TRUE(a->hasFocus());
    QTest::keyClicks(a, QStringLiteral("16"));
    QTest::keyClick(a, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("CODICE non in archivio."));
    // An unknown code keeps the focus in the field, so the user can't move on with it.
    EXPECT_TRUE(a->hasFocus());
    // The rejected code is still in the field; selecting it lets the next keys replace it rather
    // than add to it.
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("15"));
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtaRagSoc"))->text(), QStringLiteral("Gamma"));
    // Pressing OK twice shows that the picker appends to the composer's list: the same two
    // recipients appear again, and nothing is cleared or merged.
    strumentoDi(f.barra(), "mnuOk")->trigger();
    strumentoDi(f.barra(), "mnuOk")->trigger();
    const QStringList attese{voce("Beta", ""),
                             voce("Gamma", "gamma@ditta.it"),
                             voce("Beta", ""),
                             voce("Gamma", "gamma@ditta.it")};
    QStringList voci;
    for (int i = 0; i < composer.listaDestinatari()->count(); ++i)
        voci << composer.listaDestinatari()->item(i)->text();
    EXPECT_EQ(voci, attese);
    EXPECT_EQ(avvisi.voci.size(), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(SelezioneTest);

} // namespace
