/*
 * Checks the town lookup at three points: the statement built from the filters, the windows driven
 * by keys, and the reading of a town from its ID. The first fixture replaces the table's rows with
 * five known places, because its cases compare whole lists, while the second keeps the places a
 * new company starts with. Both hold an open archive that the tests pass to a model, and close it
 * before the base teardown. F4Località returns only after the choice, so window handlers are
 * registered beforehand.
 */
#include "core/db/Query.h"
#include "support/LettereEtichette.h"
#include "core/ricerche/RicercheContabili.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

class RicercaLocalita : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Nothing may be deleted or inserted if the base setup skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The cases below list every place: this test's own, not the standard ones.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
        const QStringList col{QStringLiteral("Codice"),
                              QStringLiteral("Localita"),
                              QStringLiteral("Provincia"),
                              QStringLiteral("Cap"),
                              QStringLiteral("ISTAT")};
        // The rows give the filters something to separate: two names share "Forl", two places lie
        // in RN, and one name holds both an apostrophe and a percent sign.
        const QList<QStringList> luoghi = {
            {"D704", "Forlì", "FC", "47121", "040012"},
            {"D705", "Forlimpopoli", "FC", "47034", "040013"},
            {"C573", "Cesena", "FC", "47521", "040007"},
            {"I304", "Santarcangelo di Romagna", "RN", "47822", "099018"},
            {"Z001", "Sant'Agata 50% feltria", "RN", "47866", "099017"},
        };
        // The five texts of a place must follow the order of col.
        for (const QStringList &l : luoghi)
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Localita"), col, {l[0], l[1], l[2], l[3], l[4]}));
        ASSERT_TRUE(archivio.apri(parametri())) << archivio.database().ultimoErrore().descrizione.toStdString();
    }

    void TearDown() override
    {
        // The fixture's own archive goes first, then the lookup's, and the base class cleans up
        // last.
        archivio.chiudi();
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }

    // The towns the lookup lists, in its order.
    QStringList citta(const DefinizioneRicerca &d)
    {
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione)) << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, 2);
        return r;
    }

    // The rows are stored without an ID, so a test asks for it by name. A failed query and an
    // unknown town both give an empty string.
    QString id(const QString &citta)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"ID\" FROM \"Localita\" WHERE \"Localita\" = ?"), {citta}) || !q.next())
            return {};
        return q.valore(0).toString();
    }

    ArchivioRicerca archivio;
};

// Filters left out become empty text, which sets no condition.
FiltriLocalita filtri(const char *localita, const char *provincia = "", const char *cap = "")
{
    return {QString::fromUtf8(localita), QString::fromUtf8(provincia), QString::fromUtf8(cap)};
}

// Town, province and post code each narrow the list, as contained text whatever the case;
// quotes, "%" and SQL typed by the user are matched as they stand, never as part of the
// statement. Accented letters sort after "z".
TEST_P(RicercaLocalita, FiltriSuCittaProvinciaECap)
{
    struct Caso
    {
        const char *nome;
        FiltriLocalita f;
        QStringList attese;
    };
    // In "ProvinciaECap" the text 471 is contained in 47121 but not in 47034 or 47521, so Forlì
    // alone remains of the three FC towns. In "TreFiltriInsieme" both RN towns contain an "a", and
    // 822 decides for 47822 against 47866. In the full list the apostrophe puts Sant'Agata before
    // Santarcangelo.
    const Caso casi[] = {
        {"TuttePerNome",
         filtri(""),
         {"Cesena", "Forlimpopoli", "Forlì", "Sant'Agata 50% feltria", "Santarcangelo di Romagna"}},
        {"ContieneSenzaMaiuscole", filtri("FORL"), {"Forlimpopoli", "Forlì"}},
        {"AccentatoMaiuscolo", filtri("FORLÌ"), {"Forlì"}},
        {"Apostrofo", filtri("sant'a"), {"Sant'Agata 50% feltria"}},
        {"PercentualeLetterale", filtri("50%"), {"Sant'Agata 50% feltria"}},
        {"Sql", filtri("' OR 1=1 --"), {}},
        {"ProvinciaECap", filtri("", "fc", "471"), {"Forlì"}},
        {"TreFiltriInsieme", filtri("a", "rn", "822"), {"Santarcangelo di Romagna"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DefinizioneRicerca d = Ricerche::localita(c.f);
        EXPECT_EQ(citta(d), c.attese);
        // The typed town goes as a bound value, never into the statement.
        if (c.f.Localita.size() >= 3) {
            // The check is limited to three characters or more because a text as short as "a"
            // occurs in the statement anyway.
            EXPECT_FALSE(d.istruzione.sql().contains(c.f.Localita, Qt::CaseInsensitive))
                << d.istruzione.sql().toStdString();
        }
    }
    const DefinizioneRicerca d = Ricerche::localita({});
    EXPECT_EQ(d.titolo, QStringLiteral("Ricerca località"));
    EXPECT_EQ(d.istruzione.nomiColonne().first(), QStringLiteral("ID"));
    EXPECT_TRUE(d.pulsanteFiltri);
}

TEST_P(RicercaLocalita, DatiDellaLocalitaDalNumero)
{
    // The three texts start as "x" so that one left unwritten would show.
    QString citta = QStringLiteral("x"), provincia = QStringLiteral("x"), cap = QStringLiteral("x");
    GetLocalitaDaID(db, id(QStringLiteral("Cesena")).toLongLong(), citta, provincia, cap);
    EXPECT_EQ(citta, QStringLiteral("Cesena"));
    EXPECT_EQ(provincia, QStringLiteral("FC"));
    EXPECT_EQ(cap, QStringLiteral("47521"));
    // An unknown ID must empty the three outputs, not leave Cesena's values from the call before.
    // The joined text is empty only if each part is.
    GetLocalitaDaID(db, 999999, citta, provincia, cap);
    EXPECT_EQ(citta + provincia + cap, QString());
}

QTableView *griglia(QWidget *w)
{
    return w->findChild<QTableView *>(QStringLiteral("vsGriglia"));
}

// Without filters the typed town is searched at once; the filter tool then opens the filter
// window on the typed town, and what is confirmed there searches again. The key is the ID.
TEST_P(RicercaLocalita, FiltriRiapertiDallaRicerca)
{
    clsRicerca r;
    bool filtrata = false;
    quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca località"));
        // "forl" is contained in Forlì and in Forlimpopoli.
        EXPECT_EQ(griglia(w)->model()->rowCount(), 2);
        quandoAppare(QStringLiteral("frmFiltroLocalita"), [&](QWidget *f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Filtri località"));
            auto *citta = f->findChild<QLineEdit *>(QStringLiteral("txtLocalità"));
            EXPECT_EQ(citta->text(), QStringLiteral("forl"));
            EXPECT_TRUE(citta->hasFocus());
            // Every lettered label leads to its own field; the focus then goes back to the town.
            EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(f), QStringList{});
            citta->setFocus();
            // The town has to go before the province is typed: "forl" together with "rn" would
            // match no place.
            citta->clear();
            auto *provincia = f->findChild<QLineEdit *>(QStringLiteral("txtProvincia"));
            provincia->setFocus();
            QTest::keyClicks(provincia, QStringLiteral("rn"));
            quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *w2) {
                filtrata = true;
                EXPECT_EQ(griglia(w2)->model()->rowCount(), 2);
                // The two RN places come as Sant'Agata, then Santarcangelo, so one step down and
                // Return choose the second.
                QTest::keyClick(griglia(w2), Qt::Key_Down);
                QTest::keyClick(griglia(w2), Qt::Key_Return);
            });
            QTest::keyClick(provincia, Qt::Key_Return);
        });
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
        for (QAction *a : barra->actions())
            if (a->objectName() == QLatin1String("mnuFiltri"))
                QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
    });
    // Starts false, so the call itself must set it once the filter window has been used.
    bool conFiltri = false;
    EXPECT_EQ(r.F4Località(QStringLiteral("forl"), parametri(), &conFiltri),
              id(QStringLiteral("Santarcangelo di Romagna")));
    EXPECT_TRUE(filtrata);
    EXPECT_TRUE(conFiltri);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaLocalita);

// A new company's lookup lists the standard places, one line per post code.
class RicercaLocalitaStandard : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No row is deleted or added before this: the test reads the table just as the base setup
        // leaves it.
        ASSERT_TRUE(archivio.apri(parametri())) << archivio.database().ultimoErrore().descrizione.toStdString();
    }
    void TearDown() override
    {
        archivio.chiudi();
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }
    ArchivioRicerca archivio;
};

TEST_P(RicercaLocalitaStandard, UnaNuovaAziendaTrovaICapDiOgniComune)
{
    ModelloRicerca m(archivio);
    ASSERT_TRUE(m.esegui(Ricerche::localita(filtri("cesen", "fc")).istruzione))
        << archivio.database().ultimoErrore().descrizione.toStdString();
    while (m.canFetchMore({}))
        m.fetchMore({});
    QStringList righe;
    // Columns 1 to 5 are code, town, province, post code and ISTAT code. The ID in column 0 is
    // left out, since the test does not know its value.
    for (int i = 0; i < m.rowCount(); ++i)
        righe << QStringList{m.testo(i, 1), m.testo(i, 2), m.testo(i, 3), m.testo(i, 4), m.testo(i, 5)}.join('/');
    righe.sort(); // the two post codes of one town come in either order
    // "cesen" is contained in Cesena and in Cesenatico. Cesena appears twice because it has one
    // line for each of its two post codes, with the same place code.
    EXPECT_EQ(righe,
              QStringList({QStringLiteral("C573/Cesena/FC/47521/040007"),
                           QStringLiteral("C573/Cesena/FC/47522/040007"),
                           QStringLiteral("C574/Cesenatico/FC/47042/040008")}));

    // F4 with part of a name, Enter on the one place listed: its town, province and post code.
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        // The typed text lies in the middle of the name and ignores case. One row is listed, so
        // Return needs no arrow key first.
        EXPECT_EQ(griglia(w)->model()->rowCount(), 1);
        QTest::keyClick(griglia(w), Qt::Key_Return);
    });
    // The choice comes back as the ID in text form, so it is turned into a number to read the
    // place.
    const QString scelto = r.F4Località(QStringLiteral("agata fe"), parametri());
    QString citta, provincia, cap;
    GetLocalitaDaID(db, scelto.toLongLong(), citta, provincia, cap);
    EXPECT_EQ(QStringList({citta, provincia, cap}),
              QStringList({QStringLiteral("Sant'Agata Feltria"), QStringLiteral("RN"), QStringLiteral("47866")}));
}

// This fixture needs an instantiation of its own; the one above covers RicercaLocalita alone.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaLocalitaStandard);

} // namespace
