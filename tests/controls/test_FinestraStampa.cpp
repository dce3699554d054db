/*
 * Runs a print window with its archive lookups replaced by local functions, and checks what typing
 * a code or clicking a caption does to the fields. The constructor creates the widgets first,
 * since the code and zone registrations take pointers to them, and then adds the print tool. Every
 * lookup writes to the same list, ricerche, so the tests can tell whether a search was opened, on
 * which text and in what order.
 */
#include "controls/ui/FinestraStampa.h"
#include "support/AvvisiScriptati.h"
#include "support/Finestre.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A print window with a numeric code (six digits), a code of letters and digits, a zone and
// subzone, each with a caption; the lookups only record the text they were opened on and answer
// a fixed code.
class Finestra final : public FinestraStampa
{
public:
    Finestra()
    {
        auto *l = new QVBoxLayout(this);
        // The list is evaluated from left to right, so creation order, which Qt uses as the
        // default tab order, matches the order in the layout.
        for (QWidget *w : {static_cast<QWidget *>(lblNumerico = new QLabel(QStringLiteral("Cliente"), this)),
                           static_cast<QWidget *>(numerico = new QLineEdit(this)),
                           static_cast<QWidget *>(lblArticolo = new QLabel(QStringLiteral("Articolo"), this)),
                           static_cast<QWidget *>(articolo = new QLineEdit(this)),
                           static_cast<QWidget *>(lblZona = new QLabel(QStringLiteral("Zona"), this)),
                           static_cast<QWidget *>(zona = new QLineEdit(this)),
                           static_cast<QWidget *>(desZona = new QLineEdit(this)),
                           static_cast<QWidget *>(sottozona = new QLineEdit(this)),
                           static_cast<QWidget *>(desSottozona = new QLineEdit(this))})
            l->addWidget(w);
        preparaStampa();
        // Each call builds a lookup with its own copy of the answer. The lookup answers at once,
        // calling fatto before it returns, so the tests can check the fields right after the click
        // or the key.
        const auto cerca = [this](const QString &risposta) {
            return [this, risposta](QLineEdit *campo, std::function<void()> fatto) {
                // Has to come before setText, which replaces the text being recorded.
                ricerche << campo->text();
                campo->setText(risposta);
                fatto();
            };
        };
        CampoCodice c;
        // This makes letters open the lookup. The second code leaves it unset, so "art01" there is
        // taken as a code.
        c.cifre = true;
        // Pads on the left, so "7" becomes "000007"; a text of six or more characters is returned
        // unchanged.
        c.formatta = [](const QString &t) { return t.rightJustified(6, QLatin1Char('0')); };
        c.descrivi = [](const QString &) { return std::optional<QString>(QStringLiteral("Rossi")); };
        c.cerca = cerca(QStringLiteral("000007"));
        c.etichetta = lblNumerico;
        codiceArchivio(numerico, c);
        CampoCodice a;
        a.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
        a.cerca = cerca(QStringLiteral("VITE"));
        a.etichetta = lblArticolo;
        codiceArchivio(articolo, a);
        Zone z;
        // One function describes both levels: an empty second argument asks for the zone, a filled
        // one for the subzone.
        z.descrivi = [](const QString &, const QString &s) {
            return std::optional<QString>(s.isEmpty() ? QStringLiteral("Nord") : QStringLiteral("Milano"));
        };
        // The lookup puts both parts in the zone field; the window then has to split them into
        // "NO" and "001".
        z.cerca = cerca(QStringLiteral("NO 001"));
        z.etichetta = lblZona;
        zonaSottozona(zona, desZona, sottozona, desSottozona, z);
        strumentoElabora();
    }

    bool Stampa() override { return true; }

    QLabel *lblNumerico, *lblArticolo, *lblZona;
    QLineEdit *numerico, *articolo, *zona, *desZona, *sottozona, *desSottozona;
    // Shared by all the fields and never cleared, so within one window the count only grows.
    QStringList ricerche;
};

class FinestraStampaTest : public ::testing::Test
{
protected:
    AvvisiScriptati avvisi;
};

// Letters open the lookup of a numeric code only; in a code of letters and digits they are the
// code as typed.
TEST_F(FinestraStampaTest, LettereCercanoSoloNeiCodiciNumerici)
{
    struct Caso
    {
        bool numerico;
        // An empty ricerca means that no lookup may open.
        QString digitato, ricerca, codice;
    };
    const Caso casi[] = {
        {true, QStringLiteral("ros"), QStringLiteral("ros"), QStringLiteral("000007")},
        {true, QStringLiteral("7"), {}, QStringLiteral("000007")},
        {false, QStringLiteral("art01"), {}, QStringLiteral("ART01")},
        {false, QStringLiteral("12"), {}, QStringLiteral("12")},
    };
    for (const Caso &c : casi) {
        // A new window for each row, so that neither ricerche nor a field's text carries over.
        auto w = apri<Finestra>();
        QLineEdit *campo = c.numerico ? w->numerico : w->articolo;
        digitaCodice(campo, c.digitato);
        EXPECT_EQ(w->ricerche, c.ricerca.isEmpty() ? QStringList() : QStringList{c.ricerca})
            << c.digitato.toStdString();
        // "ros" and "7" both end as "000007", the first through the lookup and the second through
        // padding; only the check on ricerche tells them apart.
        EXPECT_EQ(campo->text(), c.codice) << c.digitato.toStdString();
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

// A click on a code's or on the zone's caption opens that field's lookup, as F4 does; the
// print tool of a window that runs is "mnuElabora".
TEST_F(FinestraStampaTest, LeDidascalieApronoLaRicerca)
{
    auto w = apri<Finestra>();
    w->articolo->setText(QStringLiteral("vi"));
    QTest::mouseClick(w->lblArticolo, Qt::LeftButton);
    EXPECT_EQ(w->ricerche, QStringList{QStringLiteral("vi")});
    EXPECT_EQ(w->articolo->text(), QStringLiteral("VITE"));
    EXPECT_TRUE(w->articolo->hasFocus());

    // This field is still empty, so the lookup opens on an empty text and is counted all the same.
    QTest::mouseClick(w->lblNumerico, Qt::LeftButton);
    EXPECT_EQ(w->numerico->text(), QStringLiteral("000007"));
    EXPECT_EQ(w->ricerche.size(), 2);

    // One click fills four fields: the answer is split over the two codes, each gets its
    // description, and focus ends on the zone.
    QTest::mouseClick(w->lblZona, Qt::LeftButton);
    EXPECT_EQ(w->ricerche.size(), 3);
    EXPECT_EQ(w->zona->text(), QStringLiteral("NO"));
    EXPECT_EQ(w->desZona->text(), QStringLiteral("Nord"));
    EXPECT_EQ(w->sottozona->text(), QStringLiteral("001"));
    EXPECT_EQ(w->desSottozona->text(), QStringLiteral("Milano"));
    EXPECT_TRUE(w->zona->hasFocus());

    EXPECT_NE(w->findChild<QAction *>(QStringLiteral("mnuElabora")), nullptr);
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("mnuStampa")), nullptr);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

} // namespace
