/*
 * Checks the lookup of public offices, whose filters cover code, name and town. The fixture writes
 * four offices and opens an archive on them; the first test compares the listed codes for each set
 * of filters, the second drives the windows through clsRicerca. There the handlers are nested in
 * the order the windows appear: filters, list, filters again from the list's toolbar, second list.
 * Each one is registered before the key or click that opens its window.
 */
#include "lookup/ArchivioRicerca.h"
#include "support/LettereEtichette.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

class RicercaPAUO : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QStringList col{QStringLiteral("Codice"), QStringLiteral("Denominazione"), QStringLiteral("Località")};
        // The codes are not in sorted order, one of them holds both SQL wildcards, and the last
        // name has 63 characters, so that the cut to 50 drops ten "x" and the three "y".
        const QList<QStringList> uffici = {
            {"UFZ9X1", "Comune di Cesena - Ufficio tributi", "Cesena"},
            {"A1B2C3", "Comune di Forlì - Ragioneria", "Forlì"},
            {"Q_50%A", "Azienda sanitaria 50% Romagna", "Ravenna"},
            {"K7K7K7", QString(60, QLatin1Char('x')) + QStringLiteral("yyy"), "Rimini"},
        };
        for (const QStringList &u : uffici)
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("PA UO"), col, {u[0], u[1], u[2]}));
        ASSERT_TRUE(archivio.apri(parametri())) << archivio.database().ultimoErrore().descrizione.toStdString();
    }
    void TearDown() override
    {
        // Both archives, the fixture's own and the one the lookup windows use, are closed before
        // the base takes its database down.
        archivio.chiudi();
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }

    // The codes the lookup lists, in its order.
    QStringList codici(const DefinizioneRicerca &d, int colonna = 0)
    {
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione)) << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, colonna);
        return r;
    }

    ArchivioRicerca archivio;
};

// Arguments left out become empty texts, and an empty text puts no condition on its column. The
// texts are decoded as UTF-8 because some carry accents.
FiltriPAUO filtriUffici(const char *codice, const char *denominazione = "", const char *localita = "")
{
    return {QString::fromUtf8(codice), QString::fromUtf8(denominazione), QString::fromUtf8(localita)};
}

// Code, name and town each narrow the list as contained text whatever the case; "%", "_",
// quotes and SQL typed by the user match themselves only. Ordered by code.
TEST_P(RicercaPAUO, FiltriSuCodiceDenominazioneELocalita)
{
    struct Caso
    {
        const char *nome;
        FiltriPAUO f;
        QStringList attese;
    };
    // Expected codes are in code order. "K_K" would find K7K7K7 if the underscore were a wildcard,
    // so its empty list is the proof that it is not. In the last case the three filters are joined
    // with AND: "comune" alone gives two offices, "ces" leaves the one in Cesena.
    const Caso casi[] = {
        {"TuttiPerCodice", filtriUffici(""), {"A1B2C3", "K7K7K7", "Q_50%A", "UFZ9X1"}},
        {"CodiceContenuto", filtriUffici("b2"), {"A1B2C3"}},
        {"TrattinoBassoLetterale", filtriUffici("_5"), {"Q_50%A"}},
        {"TrattinoBassoNonJolly", filtriUffici("K_K"), {}},
        {"PercentualeLetterale", filtriUffici("", "50%"), {"Q_50%A"}},
        {"Denominazione", filtriUffici("", "COMUNE"), {"A1B2C3", "UFZ9X1"}},
        {"LocalitaAccentata", filtriUffici("", "", "FORLÌ"), {"A1B2C3"}},
        {"Sql", filtriUffici("", "' OR 1=1 --"), {}},
        {"Insieme", filtriUffici("U", "comune", "ces"), {"UFZ9X1"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DefinizioneRicerca d = Ricerche::paUO(c.f);
        EXPECT_EQ(codici(d), c.attese);
        // The typed name must travel as a bound value and not inside the statement. Shorter texts
        // are skipped, since one or two letters could occur in the SQL by chance.
        if (c.f.Denominazione.size() >= 3) {
            EXPECT_FALSE(d.istruzione.sql().contains(c.f.Denominazione, Qt::CaseInsensitive))
                << d.istruzione.sql().toStdString();
        }
    }
    // The name is shown cut to 50 characters.
    EXPECT_EQ(codici(Ricerche::paUO(filtriUffici("K7K")), 1), QStringList{QString(50, QLatin1Char('x'))});
    const DefinizioneRicerca d = Ricerche::paUO({});
    EXPECT_EQ(d.titolo, QStringLiteral("Ricerca su anagrafica pubbliche amministrazioni"));
    EXPECT_EQ(d.istruzione.nomiColonne().size(), 21);
    EXPECT_TRUE(d.pulsanteFiltri);
}

QTableView *grigliaUffici(QWidget *w)
{
    return w->findChild<QTableView *>(QStringLiteral("vsGriglia"));
}

// With the filters on, the filter window comes first preset with the code; the name typed there
// empties the code. The filter tool brings it back preset with the code last confirmed (here
// none), and leaves the caller's flag on.
TEST_P(RicercaPAUO, FiltroPrimaEPoiDallaRicerca)
{
    clsRicerca r;
    bool seconda = false;
    // The handlers capture by reference: the innermost one sets a local that is read after F4PAUO
    // returns, and the locals live until then.
    quandoAppare(QStringLiteral("frmFiltriPAUO"), [&](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca anagrafica pubbliche amministrazioni"));
        auto *codice = f->findChild<QLineEdit *>(QStringLiteral("txtCodice"));
        EXPECT_EQ(codice->text(), QStringLiteral("A1"));
        auto *nome = f->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"));
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("comune"));
        EXPECT_TRUE(codice->text().isEmpty());
        quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *w) {
            // Two names contain "comune", those of Cesena and Forlì.
            EXPECT_EQ(grigliaUffici(w)->model()->rowCount(), 2);
            quandoAppare(QStringLiteral("frmFiltriPAUO"), [&](QWidget *f2) {
                EXPECT_TRUE(f2->findChild<QLineEdit *>(QStringLiteral("txtCodice"))->text().isEmpty());
                auto *luogo = f2->findChild<QLineEdit *>(QStringLiteral("txtLocalità"));
                luogo->setFocus();
                QTest::keyClicks(luogo, QStringLiteral("cesena"));
                quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *w2) {
                    seconda = true;
                    EXPECT_EQ(grigliaUffici(w2)->model()->rowCount(), 1);
                    QTest::keyClick(grigliaUffici(w2), Qt::Key_Return);
                });
                QTest::keyClick(luogo, Qt::Key_Return);
            });
            auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
            // The click goes to the button the toolbar made for the action, so the path is the one
            // a user takes, not a direct trigger of the action.
            for (QAction *a : barra->actions())
                if (a->objectName() == QLatin1String("mnuFiltri"))
                    QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
        });
        QTest::keyClick(nome, Qt::Key_Return);
    });
    bool conFiltri = true;
    EXPECT_EQ(r.F4PAUO(QStringLiteral("A1"), parametri(), &conFiltri), QStringLiteral("UFZ9X1"));
    // Without this the test could pass on the first list alone; the flag shows that the second
    // list did open.
    EXPECT_TRUE(seconda);
    EXPECT_TRUE(conFiltri);

    // Without filters and with no code: every office, no filter window.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        EXPECT_EQ(grigliaUffici(w)->model()->rowCount(), 4);
        // Escape closes the list with no choice, and the call then answers with an empty text.
        QTest::keyClick(grigliaUffici(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4PAUO(QString(), parametri()), QString());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaPAUO);

} // namespace
