#include "SupportoArticoli.h"
#include "support/LettereEtichette.h"

#include "items/frmContabileArticoli.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraContabile : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (righe(QStringLiteral("Tabella Azienda")) == 0)
            eseguiOk(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES ('Prova')"));
        eseguiOk(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Inizio anno fiscale\" = ?"), {QDate(2026, 1, 1)});
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                                "VALUES ('A1', 'Vite')"));
        eseguiOk(
            QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", \"Descrizione lotto\") "
                           "VALUES ('A1', 'L1', 'Primo')"));
        // A lot never coded, with progressives of its own: still shown.
        eseguiOk(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                                "\"Quantità Carichi\") VALUES ('000001', 'A1', 'VECCHIO', 3)"));
    }
};

QString fuoco()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The item and the lot typed are refused, with the archive's message, when they name nothing;
// the focus stays in the field. Known ones pass on without a word.
TEST_P(FinestraContabile, ArticoloELottoInesistentiRifiutati)
{
    struct Caso
    {
        const char *nome;
        QString articolo;
        QString lotto; // empty: the item alone is tried
        QString messaggio;
        const char *fuoco;
    };
    const QList<Caso> casi = {
        {"item missing",
         QStringLiteral("NOPE"),
         {},
         QStringLiteral("Codice articolo non in archivio."),
         "txtCodiceArticolo"},
        {"item known", QStringLiteral("a1"), {}, {}, "txtLotto"},
        {"lot missing",
         QStringLiteral("A1"),
         QStringLiteral("L9"),
         QStringLiteral("Lotto/matricola non in archivio."),
         "txtLotto"},
        {"lot coded", QStringLiteral("A1"), QStringLiteral("L1"), {}, "txtDescrizioneArticolo"},
        {"lot with progressives", QStringLiteral("A1"), QStringLiteral("VECCHIO"), {}, "txtDescrizioneArticolo"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        std::unique_ptr<frmContabileArticoli> w = apri<frmContabileArticoli>();
        QTest::qWait(10);
        auto *articolo = campo(w.get(), "txtCodiceArticolo");
        articolo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(articolo, c.articolo);
        QTest::keyClick(articolo, Qt::Key_Tab);
        if (!c.lotto.isEmpty()) {
            ASSERT_EQ(fuoco(), QStringLiteral("txtLotto")) << avvisi.testi().join(u'|').toStdString();
            auto *lotto = campo(w.get(), "txtLotto");
            QTest::keyClicks(lotto, c.lotto);
            QTest::keyClick(lotto, Qt::Key_Tab);
        }
        EXPECT_EQ(fuoco(), QLatin1String(c.fuoco));
        EXPECT_EQ(avvisi.testi(), c.messaggio.isEmpty() ? QStringList() : QStringList{c.messaggio});
        w->close();
    }
}

// At the keyboard: each field's label has its own Alt letter.
TEST_P(FinestraContabile, LettereDelleEtichette)
{
    std::unique_ptr<frmContabileArticoli> w = apri<frmContabileArticoli>();
    QTest::qWait(10);
    EXPECT_EQ(etichetteSenzaLettera(w.get()), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w.get()), QStringList{});
}

// With no item typed yet, a click into the deposit takes the user there at once.
TEST_P(FinestraContabile, ClicNelDepositoConArticoloVuoto)
{
    std::unique_ptr<frmContabileArticoli> w = apri<frmContabileArticoli>();
    QTest::qWait(10);
    auto *deposito = campo(w.get(), "txtDeposito");
    ASSERT_EQ(fuoco(), QStringLiteral("txtDeposito"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    ASSERT_EQ(fuoco(), QStringLiteral("txtCodiceArticolo"));
    const int beep = avvisi.beep_;
    // Through the window, as the system delivers a click: the field left is checked first.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, deposito->mapTo(w.get(), deposito->rect().center()));
    QTest::qWait(10);
    EXPECT_EQ(fuoco(), QStringLiteral("txtDeposito"));
    EXPECT_EQ(avvisi.beep_, beep);
    w->close();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraContabile);
