/*
 * Checks print layouts stored as database rows, running each case once per database engine. The
 * first group covers reading with defaults, finding an element by position, deleting, and backup
 * and restore per workstation. The second draws fields and graphics through clsVelograf and
 * inspects the operations recorded on the first page instead of pixels. Tests write their layout
 * rows first, and the drawing tests call StartDoc() before they draw. Positions are stored in
 * millimetres and compared in twips with a tolerance of one.
 */
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"
#include "support/DbTest.h"
#include "LayoutProva.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Looks at the first page alone, so a page must exist. The list belongs to the document of v,
// which must outlive the reference.
const QList<OperazioneStampa> &operazioni(const clsVelograf &v)
{
    return v.OggettoPrinter.documento().pagine[0].operazioni;
}

// Texts come out in drawing order and other operations are skipped, so a test can compare texts
// without counting lines or pictures.
QStringList testi(const clsVelograf &v)
{
    QStringList out;
    for (const auto &o : operazioni(v))
        if (o.tipo == TipoOperazione::Testo)
            out << o.testo;
    return out;
}

// ---- Store ------------------------------------------------------------------------------

using StampeParametricheTest = DbTest;

TEST_P(StampeParametricheTest, LetturaDiLayoutECampi)
{
    layout(db, QStringLiteral("FATTURA_IMM"), 1);
    layout(db, QStringLiteral("CIRCOLARE"), 3);
    layout(db, QStringLiteral("PRIVACY"), 3);
    // The same field is placed twice with sizes 11 and 7, so a lookup by name has two candidates.
    campo(db, QStringLiteral("FATTURA_IMM"), QStringLiteral("Descrizione"), 10, 5, {{QStringLiteral("Dimensione"), 11}});
    campo(db, QStringLiteral("FATTURA_IMM"), QStringLiteral("Descrizione"), 10, 50, {{QStringLiteral("Dimensione"), 7}});

    EXPECT_TRUE(EsisteStampaParametrica(db, QStringLiteral("FATTURA_IMM")));
    EXPECT_FALSE(EsisteStampaParametrica(db, QStringLiteral("FATTURA_ACC")));
    // Columns without regard to case; a missing layout or a Null column gives the default.
    EXPECT_DOUBLE_EQ(GetValoreStampaParametrica(db, QStringLiteral("FATTURA_IMM"), QStringLiteral("IncrementoCorpo"), 0)
                         .toDouble(),
                     3);
    // Two routes to the same default: this layout does not exist, while the next call names an
    // existing layout with no value in that column.
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("NESSUNA"), QStringLiteral("larghezzaDescrizione"), 58)
                  .toInt(),
              58);
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("FATTURA_IMM"), QStringLiteral("LarghezzaDescrizione"), 58)
                  .toInt(),
              58);
    // The first placement answers.
    EXPECT_EQ(GetValoreCampoParametrico(db,
                                        QStringLiteral("FATTURA_IMM"),
                                        QStringLiteral("Descrizione"),
                                        QStringLiteral("Dimensione"),
                                        9)
                  .toInt(),
              11);
    // The layout exists but this field is not placed on it, so the caller's default 9 comes back.
    EXPECT_EQ(GetValoreCampoParametrico(db,
                                        QStringLiteral("FATTURA_IMM"),
                                        QStringLiteral("Totale"),
                                        QStringLiteral("Dimensione"),
                                        9)
                  .toInt(),
              9);

    // The filter matches the number given to layout() above: 3 selects two of the three layouts,
    // and leaving it out lists them all.
    EXPECT_EQ(ElencoStampeParametriche(db, 3), (QStringList{QStringLiteral("CIRCOLARE"), QStringLiteral("PRIVACY")}));
    EXPECT_EQ(ElencoStampeParametriche(db).size(), 3);
    EXPECT_FALSE(IsElencoStampeParametricheVuoto(db));
}

TEST_P(StampeParametricheTest, CampoSenzaImpostazioniCaricatoConIPredefiniti)
{
    layout(db, QStringLiteral("DDT"));
    // Both columns are written as Null on purpose, so the size and font name checked below must
    // come from the loading code.
    campo(db,
          QStringLiteral("DDT"),
          QStringLiteral("Numero"),
          1,
          2,
          {{QStringLiteral("Dimensione"), QVariant()}, {QStringLiteral("NomeCarattere"), QVariant()}});
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Stampe parametriche campi\""), {}));
    ASSERT_TRUE(q.next());
    clsCampoParametrico c;
    // Set to the opposite of the expected value, so the check proves that loading writes the
    // member and does not merely leave it alone.
    c.Grassetto = false;
    CaricaCampoParametrico(c, q);
    EXPECT_TRUE(c.Grassetto);
    EXPECT_DOUBLE_EQ(c.Dimensione, 9);
    EXPECT_EQ(c.NomeCarattere, QStringLiteral("Courier New"));
    EXPECT_EQ(c.nomeCampo, QStringLiteral("Numero"));
}

TEST_P(StampeParametricheTest, TrovaElementoEntroUnMillimetro)
{
    layout(db, QStringLiteral("DDT"));
    campo(db, QStringLiteral("DDT"), QStringLiteral("Numero"), 51, 21);
    campo(db, QStringLiteral("DDT"), QStringLiteral("Quantita"), 120, 2, {{QStringLiteral("CampoCorpo"), true}});
    grafica(db, QStringLiteral("DDT"), QStringLiteral("RETTANGOLO"), 10, 100, 60, 150);
    layout(db, QStringLiteral("ALTRA"));
    campo(db, QStringLiteral("ALTRA"), QStringLiteral("Numero"), 51.5, 20);
    // The counter is assigned when the row is inserted, so it is read back; X = 51 singles out the
    // field within this layout.
    const QStringList numero = colonna(db,
                                       QStringLiteral("SELECT \"Contatore\" FROM \"Stampe parametriche campi\" "
                                                      "WHERE \"NomeStampa\" = 'DDT' AND \"X\" = 51"));

    struct Caso
    {
        const char *stampa;
        double x, y;
        QString tipo; // empty: nothing found
    };
    // The tolerance applies to each axis separately. From (50, 20) the field at (51, 21) is 1 away
    // on both axes and is found, although the straight distance is about 1.4. The field of ALTRA
    // at X 51.5 is 1.5 away and is missed. A graphic answers near its first corner (10, 100), so
    // (11, 101) finds the rectangle.
    const QList<Caso> casi{
        {"DDT", 50, 20, QStringLiteral("T")},
        {"DDT", 52, 22, QStringLiteral("T")}, // bounds included
        {"ALTRA", 50, 20, QString()},
        {"DDT", 120, 82, QStringLiteral("T")}, // a body field lies at InizioCorpo + Y
        {"DDT", 120, 2, QString()},
        {"DDT", 11, 101, QStringLiteral("G")},
        {"DDT", 30, 120, QString()}, // inside the box, far from its first corner
        {"NESSUNA", 50, 20, QString()},
    };
    for (const auto &c : casi) {
        // Both outputs start with values no result should leave behind: a miss must reset the
        // counter to 0 and the type to empty.
        qint64 n = -1;
        QString t = QStringLiteral("x");
        const bool ok = TrovaElementoStampaParametrica(db, QString::fromLatin1(c.stampa), c.x, c.y, n, t);
        EXPECT_EQ(ok, !c.tipo.isEmpty()) << c.stampa << " " << c.x << "," << c.y;
        EXPECT_EQ(t, c.tipo) << c.stampa << " " << c.x << "," << c.y;
        if (!ok) {
            EXPECT_EQ(n, 0);
        } else if (c.x == 50) {
            // Just the first row gets here, because the other rows at x 50 find nothing. The
            // counter proves that the hit is the field of DDT and not the one with the same name
            // in ALTRA.
            EXPECT_EQ(QString::number(n), numero.value(0));
        }
    }
}

TEST_P(StampeParametricheTest, EliminaTuttoOLaSolaStampaChiesta)
{
    for (const auto &n : {QStringLiteral("DDT"), QStringLiteral("ORDINE")}) {
        layout(db, n);
        campo(db, n, QStringLiteral("Numero"), 1, 1);
        grafica(db, n, QStringLiteral("LINEA"), 1, 1, 2, 2);
    }
    // Deleting a layout that does not exist succeeds; having nothing to remove is not an error.
    EXPECT_TRUE(EliminaStampaParametrica(db, QStringLiteral("NESSUNA")));
    EXPECT_TRUE(EliminaStampaParametrica(db, QStringLiteral("DDT")));
    // Each of the three tables must keep exactly the row of ORDINE. A leftover of DDT, or a delete
    // without the layout name, would show in the list.
    for (const auto &t : {QStringLiteral("elenco"), QStringLiteral("campi"), QStringLiteral("grafica")})
        EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche %1\"").arg(t)),
                  QStringList{QStringLiteral("ORDINE")})
            << t.toStdString();
}

TEST_P(StampeParametricheTest, RipristinoDallaCopiaDellaPropriaPostazione)
{
    layout(db, QStringLiteral("DDT"));
    campo(db, QStringLiteral("DDT"), QStringLiteral("Numero"), 10, 10, {{QStringLiteral("CampoCorpo"), true}});
    campo(db, QStringLiteral("DDT"), QStringLiteral("Data"), 30, 10);
    grafica(db, QStringLiteral("DDT"), QStringLiteral("LINEA"), 0, 0, 100, 0);
    // Each row becomes one text such as "1:Numero:10", so counter, name and position are compared
    // together. The cast keeps differences in how engines print a real number out of the
    // comparison.
    const QString campi = QStringLiteral(
        "SELECT \"Contatore\" || ':' || \"nomeCampo\" || ':' || CAST(\"Y\" AS INTEGER) "
        "FROM \"Stampe parametriche campi\" ORDER BY \"Contatore\"");
    const QStringList originali = colonna(db, campi);
    ASSERT_EQ(originali.size(), 2);

    // The copy is filed under the workstation name, which is what lets PC2 take its own later
    // without replacing this one.
    ASSERT_TRUE(BackupStampeParametriche(db, QStringLiteral("PC1")));
    EXPECT_TRUE(EsisteBackupStampaParametrica(db, QStringLiteral("DDT"), QStringLiteral("PC1")));

    // The layout changes, then another workstation opens the designer: PC1's undo point stays.
    ASSERT_TRUE(AzzeraYCampiCorpo(db, QStringLiteral("DDT")));
    // With the line gone, the body field moved to 0 and a third field added, the restore has to
    // bring back, correct and remove rows.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Stampe parametriche grafica\"")));
    campo(db, QStringLiteral("DDT"), QStringLiteral("Totale"), 90, 10);
    ASSERT_TRUE(BackupStampeParametriche(db, QStringLiteral("PC2")));
    // Taking the text from the third piece on leaves the Y. The first row by counter is Numero,
    // the body field, whose Y went from 10 to 0.
    EXPECT_EQ(colonna(db, campi).value(0).section(QLatin1Char(':'), 2), QStringLiteral("0"));

    // A layout made after the designer opened has no undo point.
    layout(db, QStringLiteral("NUOVA"));
    campo(db, QStringLiteral("NUOVA"), QStringLiteral("Numero"), 1, 1);
    EXPECT_FALSE(EsisteBackupStampaParametrica(db, QStringLiteral("NUOVA"), QStringLiteral("PC1")));

    // Restoring replaces the current rows of the layout with the copy of PC1: Totale disappears
    // and Numero is back at Y 10.
    ASSERT_TRUE(RipristinaStampaParametrica(db, QStringLiteral("DDT"), QStringLiteral("PC1")));
    QStringList ddt;
    for (const auto &r :
         colonna(db,
                 QStringLiteral("SELECT \"Contatore\" || ':' || \"nomeCampo\" || ':' || CAST(\"Y\" AS INTEGER) "
                                "FROM \"Stampe parametriche campi\" WHERE \"NomeStampa\" = ? ORDER BY \"Contatore\""),
                 {QStringLiteral("DDT")}))
        ddt << r;
    // The counters are part of the text, so this also requires the rows to return under their old
    // numbers and not as new ones.
    EXPECT_EQ(ddt, originali);
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"TipoOggetto\" FROM \"Stampe parametriche grafica\"")),
              QStringList{QStringLiteral("LINEA")});

    // New elements number past the restored counters.
    campo(db, QStringLiteral("DDT"), QStringLiteral("Peso"), 1, 1);
    // The restored rows carry their own counters, so automatic numbering could hand out one
    // already in use. A set drops duplicates, and equal sizes therefore mean that no counter
    // repeats, including those of NUOVA.
    const auto tutti = colonna(db, QStringLiteral("SELECT \"Contatore\" FROM \"Stampe parametriche campi\""));
    EXPECT_EQ(QSet<QString>(tutti.begin(), tutti.end()).size(), tutti.size());

    // PC2's undo point still holds the state it saw.
    EXPECT_EQ(colonna(db,
                      QStringLiteral(
                          "SELECT \"nomeCampo\" FROM \"Stampe parametriche campi bak\" WHERE \"Postazione\" = ? "
                          "ORDER BY \"Contatore\""),
                      {QStringLiteral("PC2")}),
              (QStringList{QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Totale")}));
}

// TEST_P cases run only when their suite is instantiated, so a suite added here needs a line like
// this one.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeParametricheTest);

// ---- Drawing ------------------------------------------------------------------------------

using DisegnoParametricoTest = DbTest;

TEST_P(DisegnoParametricoTest, CampiPostiConOriginiECorpo)
{
    // The last two numbers shift the whole layout, 3 mm across and 2 mm down, so a field at (10,
    // 20) prints at (13, 22).
    layout(db, QStringLiteral("DDT"), 0, 3, 2);
    campo(db, QStringLiteral("DDT"), QStringLiteral("Numero"), 10, 20);
    // A second placement of the same field: one call prints the value at both.
    campo(db, QStringLiteral("DDT"), QStringLiteral("Numero"), 100, 20);
    campo(db, QStringLiteral("DDT"), QStringLiteral("Quantita"), 150, 1.5, {{QStringLiteral("CampoCorpo"), true}});
    clsVelograf v;
    v.StartDoc();
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("Numero"), QStringLiteral("123"));
    // A field that is not placed, or a layout that does not exist, draws nothing. Callers can
    // therefore offer every value without asking first what the layout holds.
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("NonPosto"), QStringLiteral("x"));
    StampaCampoParametrico(v, db, QStringLiteral("ALTRA"), QStringLiteral("Numero"), QStringLiteral("x"));
    // For a body field the caller passes the position of the current row, and the stored Y is an
    // offset from it: 83 + 1.5 + 2 for the layout's shift gives 86.5 mm.
    StampaCampoParametricoCorpo(v, db, QStringLiteral("DDT"), QStringLiteral("Quantita"), QStringLiteral("5"), 83);
    const auto &ops = operazioni(v);
    ASSERT_EQ(testi(v), (QStringList{QStringLiteral("123"), QStringLiteral("123"), QStringLiteral("5")}));
    EXPECT_NEAR(ops[0].area.left(), 13 * TwipMm, 1);
    EXPECT_NEAR(ops[1].area.left(), 103 * TwipMm, 1);
    EXPECT_NEAR(ops[0].area.top(), 22 * TwipMm, 1);
    EXPECT_NEAR(ops[2].area.top(), (83 + 1.5 + 2) * TwipMm, 1);
    // The font settings were not given to campo(), so these are the values in force without them:
    // bold, 9 points.
    EXPECT_TRUE(ops[0].font.grassetto);
    EXPECT_DOUBLE_EQ(ops[0].font.punti, 9);
}

TEST_P(DisegnoParametricoTest, ValoriFormattatiAllineatiONascosti)
{
    struct Caso
    {
        const char *nome;
        Valori impostazioni;
        QVariant valore;
        QStringList atteso; // empty: nothing drawn
    };
    // Hides an empty value and text that reads as zero, such as "0,00". Other text such as "abc"
    // is printed as it is.
    const QString nz = QStringLiteral("NascondiZero");
    // Formats numbers only: "12,3" becomes "12,30" and "1234,5" becomes "1.234,50", with the
    // separators swapped from those in the mask. "12/3" is not a number and passes unchanged.
    const QString ma = QStringLiteral("Maschera");
    // 1 is left, 2 right, 3 centred and 0 leaves the text alone. Left alignment trims first, so "
    // ab " in 6 places becomes "ab" and four spaces. Centring "ab" in 7 places leaves 5 spaces, 2
    // before and 3 after.
    const QString al = QStringLiteral("Allineamento");
    // Counted in characters. Right alignment of "12,3" in 8 adds four spaces in front, while a
    // longer text keeps its first 8 characters. With an alignment set, length 0 leaves no text and
    // nothing is drawn; with alignment 0 the length is ignored.
    const QString lu = QStringLiteral("Lunghezza");
    // Puts asterisks around the value. A zero printed this way is no longer hidden, even with the
    // hiding option on.
    const QString bc = QStringLiteral("CarattereBarcode39");
    const QList<Caso> casi{
        {"vuoto nascosto", {{nz, true}}, QString(), {}},
        {"zero nascosto", {{nz, true}}, QStringLiteral("0,00"), {}},
        {"testo non nascosto", {{nz, true}}, QStringLiteral("abc"), {QStringLiteral("abc")}},
        {"zero tra stelle", {{nz, true}, {bc, true}}, QStringLiteral("0"), {QStringLiteral("*0*")}},
        {"maschera", {{ma, QStringLiteral("##,###,###,##0.00")}}, QStringLiteral("12,3"), {QStringLiteral("12,30")}},
        {"maschera migliaia",
         {{ma, QStringLiteral("##,###,###,##0.00")}},
         QStringLiteral("1234,5"),
         {QStringLiteral("1.234,50")}},
        {"maschera su testo",
         {{ma, QStringLiteral("##,###,###,##0.00")}},
         QStringLiteral("12/3"),
         {QStringLiteral("12/3")}},
        {"destra", {{al, 2}, {lu, 8}}, QStringLiteral("12,3"), {QStringLiteral("    12,3")}},
        {"destra tagliato", {{al, 2}, {lu, 8}}, QStringLiteral("ABCDEFGHIJ"), {QStringLiteral("ABCDEFGH")}},
        {"sinistra", {{al, 1}, {lu, 6}}, QStringLiteral(" ab "), {QStringLiteral("ab    ")}},
        {"centrato", {{al, 3}, {lu, 7}}, QStringLiteral("ab"), {QStringLiteral("  ab   ")}},
        {"intero", {{al, 0}, {lu, 2}}, QStringLiteral("ABCDEFGHIJ"), {QStringLiteral("ABCDEFGHIJ")}},
        {"lunghezza zero", {{al, 1}, {lu, 0}}, QStringLiteral("abc"), {}},
    };
    for (const auto &c : casi) {
        // The layout is rebuilt for each case, because a second placement of F would print the
        // value twice. On the first pass there is nothing to delete, and the call must still
        // succeed.
        ASSERT_TRUE(EliminaStampaParametrica(db, QStringLiteral("P")));
        layout(db, QStringLiteral("P"));
        campo(db, QStringLiteral("P"), QStringLiteral("F"), 10, 10, c.impostazioni);
        // A new object per case keeps the texts of earlier cases out of the comparison.
        clsVelograf v;
        v.StartDoc();
        StampaCampoParametrico(v, db, QStringLiteral("P"), QStringLiteral("F"), c.valore);
        EXPECT_EQ(testi(v), c.atteso) << c.nome;
    }
}

TEST_P(DisegnoParametricoTest, GraficaInOrdineEStatoDellOggettoRipristinato)
{
    // The rows are written with the texts first and the shapes later, so the drawing order checked
    // below cannot come from the order of insertion. Shapes have to come first on paper, since a
    // filled region drawn later would cover the text.
    layout(db, QStringLiteral("DDT"), 0, 5, 0);
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("TESTO"),
            20,
            30,
            0,
            0,
            {{QStringLiteral("Testo"), QStringLiteral("Spett.le")}});
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("TEXTBOX"),
            20,
            40,
            60,
            10,
            {{QStringLiteral("Testo"), QStringLiteral("Note")}, {QStringLiteral("Allineamento"), 2}});
    grafica(db, QStringLiteral("DDT"), QStringLiteral("LINEA"), 0, 50, 100, 50);
    // The colour keeps red in its lowest byte, so 0xFF must come out as qRgb(255, 0, 0). Taken
    // directly as a QRgb, the same number would be blue.
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("REGIONE"),
            10,
            10,
            30,
            20,
            {{QStringLiteral("ColoreRiempimento"), 0xFF}}); // red, as the old RGB long
    grafica(db, QStringLiteral("DDT"), QStringLiteral("RETTANGOLO"), 10, 60, 30, 70);
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("IMMAGINE"),
            0,
            0,
            10,
            10,
            {{QStringLiteral("Testo"), QStringLiteral("/non/esiste.bmp")}});

    clsVelograf v;
    v.StartDoc();
    // These values differ from what the layout uses, so the checks after drawing can tell a
    // restored setting from one that was changed.
    v.setTextColor(qRgb(0, 0, 255));
    v.setBrushColor(qRgb(0, 255, 0));
    v.setBrushStyle(0);
    v.setTextBoxAlign(1);
    StampaGraficaParametrica(v, db, QStringLiteral("DDT"));
    EXPECT_EQ(v.TextColor(), qRgb(0, 0, 255));
    // The text box puts back what it changed; the last region's colour stays.
    EXPECT_EQ(v.BrushColor(), qRgb(255, 0, 0));
    EXPECT_EQ(v.TextBoxAlign(), 1);

    const auto &ops = operazioni(v);
    QList<TipoOperazione> tipi;
    for (const auto &o : ops)
        tipi << o.tipo;
    // Region, rectangle, line, text box, text; the missing picture is skipped.
    ASSERT_GE(ops.size(), 5);
    // A region is recorded as a filled rectangle, so its fill colour tells it from the plain
    // rectangle.
    EXPECT_EQ(tipi.first(), TipoOperazione::Rettangolo);
    EXPECT_EQ(ops.first().riempimento, qRgb(255, 0, 0));
    EXPECT_EQ(ops.first().stile_riempimento, 0);
    // Stored X 10 plus the layout's shift of 5.
    EXPECT_NEAR(ops.first().area.left(), 15 * TwipMm, 1);
    EXPECT_EQ(tipi.last(), TipoOperazione::Testo);
    EXPECT_EQ(ops.last().testo, QStringLiteral("Spett.le"));
    // A graphic text with no size prints at 8 points, not bold.
    EXPECT_DOUBLE_EQ(ops.last().font.punti, 8);
    EXPECT_FALSE(ops.last().font.grassetto);
    // The layout's vertical shift is 0, so the stored 30 is unchanged.
    EXPECT_NEAR(ops.last().area.top(), 30 * TwipMm, 1);
    // The content of a text box is recorded as a text operation as well, ahead of the free text.
    EXPECT_EQ(testi(v), (QStringList{QStringLiteral("Note"), QStringLiteral("Spett.le")}));
}

TEST_P(DisegnoParametricoTest, ImmagineCercataNellaCartellaDellAzienda)
{
    layout(db, QStringLiteral("DDT"));
    // The session is shared by the whole process, so the two fields changed here are kept and put
    // back.
    Sessione &s = Sessione::corrente();
    const QString vecchiaCartella = s.PathArchiviAzienda;
    const QString vecchioCodice = s.CodiceAziendaAttiva;
    s.PathArchiviAzienda = cartella();
    s.CodiceAziendaAttiva = QStringLiteral("DIM");
    // The folder is asked for after both session fields are set, and again when saving, so the
    // picture lands where the drawing code looks for it.
    ASSERT_TRUE(QDir().mkpath(CartellaGraficaStampe()));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(CartellaGraficaStampe() + QStringLiteral("logo.png")));
    // The stored path names another folder. The picture is still found, by its file name logo.png
    // in the company's folder, which requires the backslash to be taken as a separator on any
    // platform.
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("IMMAGINE"),
            5,
            5,
            40,
            20,
            {{QStringLiteral("Testo"), QStringLiteral("C:\\Vecchia\\logo.png")}});
    clsVelograf v;
    v.StartDoc();
    StampaGraficaParametrica(v, db, QStringLiteral("DDT"));
    // The session is put back before the check below, since a failing ASSERT leaves the function
    // at once.
    s.PathArchiviAzienda = vecchiaCartella;
    s.CodiceAziendaAttiva = vecchioCodice;
    ASSERT_EQ(operazioni(v).size(), 1);
    EXPECT_EQ(operazioni(v)[0].tipo, TipoOperazione::Immagine);
    // Width and height are not moved by the origins.
    EXPECT_NEAR(operazioni(v)[0].area.width(), 40 * TwipMm, 1);
    EXPECT_NEAR(operazioni(v)[0].area.height(), 20 * TwipMm, 1);
}

// A text of the layout placed below the paper, or running over its bottom, is cut by the paper:
// no page is added and the texts after it stay on their page. Plain text keeps its page break.
TEST_P(DisegnoParametricoTest, TestoSottoLaCartaNonApreUnaPagina)
{
    layout(db, QStringLiteral("DDT"));
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("TESTO"),
            10,
            320,
            0,
            0,
            {{QStringLiteral("Testo"), QStringLiteral("Sotto")}});
    campo(db, QStringLiteral("DDT"), QStringLiteral("Oltre"), 10, 305);
    // 24 points are about 8.5 mm, so a text starting at 294 mm reaches about 302.5 mm: it begins
    // on the paper and runs over its bottom.
    campo(db, QStringLiteral("DDT"), QStringLiteral("Bordo"), 10, 294, {{QStringLiteral("Dimensione"), 24}});
    campo(db, QStringLiteral("DDT"), QStringLiteral("Numero"), 10, 20);
    campo(db, QStringLiteral("DDT"), QStringLiteral("Quantita"), 10, 200, {{QStringLiteral("CampoCorpo"), true}});
    clsVelograf v;
    v.StartDoc();
    StampaGraficaParametrica(v, db, QStringLiteral("DDT"));
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("Oltre"), QStringLiteral("oltre"));
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("Bordo"), QStringLiteral("bordo"));
    // The row position 150 plus the stored 200 puts this text at 350 mm, so the body route is
    // tested below the paper too.
    StampaCampoParametricoCorpo(v, db, QStringLiteral("DDT"), QStringLiteral("Quantita"), QStringLiteral("5"), 150);
    // Drawn last and placed near the top: if an earlier text had opened a page, this one would be
    // missing from the first page.
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("Numero"), QStringLiteral("123"));
    EXPECT_EQ(v.OggettoPrinter.pagine(), 1);
    EXPECT_EQ(testi(v),
              (QStringList{QStringLiteral("Sotto"),
                           QStringLiteral("oltre"),
                           QStringLiteral("bordo"),
                           QStringLiteral("5"),
                           QStringLiteral("123")}));
    EXPECT_NEAR(operazioni(v).last().area.top(), 20 * TwipMm, 1);

    // The layout calls must leave automatic paging switched on, or the plain text below would not
    // open a new page.
    ASSERT_TRUE(v.OggettoPrinter.paginaAutomatica);
    v.setCurrentX(10);
    // Close enough to the bottom that a line of text does not fit, so it moves to page 2.
    v.setCurrentY(295);
    v.DrawText(QStringLiteral("a capo"));
    EXPECT_EQ(v.OggettoPrinter.pagine(), 2);
}

// A separate instantiation for the drawing suite; the one above covers the store suite alone.
CORVELLA_SU_ENTRAMBI_I_MOTORI(DisegnoParametricoTest);

} // namespace
