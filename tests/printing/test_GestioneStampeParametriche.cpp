/*
 * Tests how stored print layouts are copied, imported, duplicated, edited and previewed. The tests
 * write layouts into one or two company databases, call GestioneStampeParametriche or the free
 * copy functions, then read the tables back to see what changed. Rows are compared without their
 * counters and layout names, so a copy can be held against its source even under another name.
 * Elements are addressed by layout name and counter, and saving writes the assigned counter back
 * into the caller's object. The preview tests look instead at the drawing operations recorded on a
 * SuperficieStampa.
 */
#include "LayoutProva.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/SuperficieStampa.h"
#include "printing/modStampeParametriche.h"
#include "support/DbTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Gestione = DbTest;

// Every column of a layout's fields (and of its graphics), counters left out, in counter order.
QStringList righeCampi(DatabaseAzienda &db, const QString &nome)
{
    // One string per field, its columns joined by a bar. The layout name is dropped too, so that a
    // duplicate such as COPIA can equal DDT.
    QStringList out;
    Query q(db);
    // A failed query gives a marker row, which cannot be mistaken for a layout without fields.
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Stampe parametriche campi\" WHERE \"NomeStampa\" = ? ORDER BY "
                                 "\"Contatore\""),
                  {nome}))
        return {QStringLiteral("<errore>")};
    while (q.next()) {
        // Null is spelt out, because a Null and an empty text would both read back as an empty
        // string and a copy that mixed them up would pass.
        QStringList r;
        for (const QString &c : ColonneCampiParametrici())
            if (c != QLatin1String("Contatore") && c != QLatin1String("NomeStampa"))
                r << (q.nullo(c) ? QStringLiteral("NULL") : q.valore(c).toString());
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// Stores a layout with two fields and two graphic objects. The tests rely on those counts and on
// Cliente being stored before Totale.
void esempio(DatabaseAzienda &db, const QString &nome)
{
    layout(db, nome, 1, 3, 2);
    // A Null size and boldness must stay Null in the copy.
    campo(db, nome, QStringLiteral("Cliente"), 10, 20, {{QStringLiteral("Dimensione"), QVariant()}});
    campo(db, nome, QStringLiteral("Totale"), 150, 250, {{QStringLiteral("Maschera"), QStringLiteral("##0.00")}});
    grafica(db, nome, QStringLiteral("LINEA"), 0, 30, 190, 30);
    grafica(db, nome, QStringLiteral("TESTO"), 5, 5, 0, 0, {{QStringLiteral("Testo"), QStringLiteral("Fattura")}});
}

TEST_P(Gestione, CopiaDaUnAltraAziendaConTutteLeColonne)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(nuovaAzienda(QStringLiteral("ALT"))));
    esempio(altra, QStringLiteral("FATTURA_IMM"));
    // Gives Totale a size while Cliente keeps its Null, so the copy is tried with both a value and
    // a Null in the same column.
    ASSERT_TRUE(altra.esegui(QStringLiteral("UPDATE \"Stampe parametriche campi\" SET \"Dimensione\" = 12 WHERE "
                                            "\"nomeCampo\" = 'Totale'")));

    ASSERT_TRUE(CopiaStampaParametrica(altra, db, QStringLiteral("FATTURA_IMM")));
    // Compares whole rows, so a column forgotten by the copy shows up as soon as its value differs
    // from what the target puts there.
    EXPECT_EQ(righeCampi(db, QStringLiteral("FATTURA_IMM")), righeCampi(altra, QStringLiteral("FATTURA_IMM")));
    // Position 8 is where the Null size of Cliente is expected, counting from 0 with the counter
    // and layout name left out. It moves if the order of ColonneCampiParametrici changes. The
    // check is needed because the comparison above would also hold if both sides had lost the
    // Null.
    EXPECT_EQ(righeCampi(db, QStringLiteral("FATTURA_IMM")).first().split(QLatin1Char('|')).at(8),
              QStringLiteral("NULL"));
    EXPECT_EQ(colonna(db,
                      QStringLiteral("SELECT \"TipoOggetto\" FROM \"Stampe parametriche grafica\" ORDER BY "
                                     "\"Contatore\"")),
              (QStringList{QStringLiteral("LINEA"), QStringLiteral("TESTO")}));
    // The fallback passed is 0 and the stored origin is 2, so a page row that was not copied
    // cannot pass.
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("FATTURA_IMM"), QStringLiteral("OrigineY"), 0).toDouble(),
              2.0);

    // A second copy onto the existing name fails whole: nothing is added twice.
    EXPECT_FALSE(CopiaStampaParametrica(altra, db, QStringLiteral("FATTURA_IMM")));
    EXPECT_EQ(righeCampi(db, QStringLiteral("FATTURA_IMM")).size(), 2);
    EXPECT_EQ(colonna(db, QStringLiteral("SELECT COUNT(*) FROM \"Stampe parametriche grafica\"")),
              QStringList{QStringLiteral("2")});
}

// A new company, made from the template, offers the designer every field the circular and
// privacy letters fill and every kind of graphic object: named fields can be placed at once.
TEST_P(Gestione, IlModelloPortaICataloghiDelDesigner)
{
    // Both lists are sorted before comparing, so the order of the catalogue is not tested, while a
    // missing, extra or repeated name fails.
    QStringList lettere = GestioneStampeParametriche(db).campiDisponibili(3);
    lettere.sort();
    QStringList attese;
    // Some names have accented letters, as in LocalitàCliente, so the literals must be decoded as
    // UTF-8.
    for (const char *c : {"CodiceCliente",
                          "RagioneSociale",
                          "RagioneSociale2",
                          "IndirizzoCliente",
                          "LocalitàCliente",
                          "TelefonoCliente",
                          "Telefono2Cliente",
                          "FaxCliente",
                          "Fax2Cliente",
                          "Libero1CliFor",
                          "Libero2CliFor",
                          "Libero3CliFor",
                          "CodiceFiscaleCliente",
                          "PartitaIvaCliente",
                          "WebCliente",
                          "EmailCliente",
                          "CognomeCliente",
                          "NomeCliente",
                          "LocalitàNascitaCliente",
                          "ProvinciaNascitaCliente",
                          "DataNascitaCliente",
                          "SessoCliente",
                          "DataStampa",
                          "RagioneSocialeAzienda",
                          "RappresentanteAzienda",
                          "IndirizzoAzienda",
                          "LocalitàAzienda",
                          "PartitaIvaAzienda",
                          "CodiceFiscaleAzienda",
                          "TelefonoAzienda",
                          "FaxAzienda",
                          "NoteAzienda"})
        attese << QString::fromUtf8(c);
    attese.sort();
    EXPECT_EQ(lettere, attese);
    QStringList oggetti = colonna(db, QStringLiteral("SELECT \"TipoOggetto\" FROM \"Stampe parametriche oggetti\""));
    oggetti.sort();
    // The expected list has to be written in sorted order: REGIONE comes before RETTANGOLO and
    // TESTO before TEXTBOX.
    EXPECT_EQ(oggetti,
              (QStringList{QStringLiteral("IMMAGINE"),
                           QStringLiteral("LINEA"),
                           QStringLiteral("REGIONE"),
                           QStringLiteral("RETTANGOLO"),
                           QStringLiteral("TESTO"),
                           QStringLiteral("TEXTBOX")}));
}

TEST_P(Gestione, CopiaTutteDaUnaCopiaDelModello)
{
    // The template file itself is never opened: its working copy receives a layout here.
    QTemporaryDir cartella;
    // Declared after the temporary directory so that it is destroyed first, and the database is
    // gone before its directory is removed.
    DatabaseAzienda modello;
    ASSERT_TRUE(GestioneStampeParametriche::apriCopia(Ambiente::percorsoTemplate(), {}, cartella, modello));
    // Without the template's standard letters: the copy holds what the test adds.
    for (const char *t : {"Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica"})
        ASSERT_TRUE(modello.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t))));
    esempio(modello, QStringLiteral("DDT"));
    esempio(modello, QStringLiteral("ORDINE"));
    inserisciRiga(modello,
                  QStringLiteral("Stampe parametriche campi disponibili"),
                  {{QStringLiteral("TipoStampa"), 0}, {QStringLiteral("nomeCampo"), QStringLiteral("Destinatario")}});
    // A name that only the target has, to tell a replaced catalogue from a merged one.
    inserisciRiga(db,
                  QStringLiteral("Stampe parametriche campi disponibili"),
                  {{QStringLiteral("TipoStampa"), 0}, {QStringLiteral("nomeCampo"), QStringLiteral("Vecchio")}});

    // Layouts and the catalogue of available fields are brought over by two separate calls.
    ASSERT_TRUE(CopiaTutteStampeParametriche(modello, db));
    ASSERT_TRUE(AggiornaCampiDisponibiliStampe(modello, db));
    // The exact list is checked, so the target must end up with these two layouts and no others.
    EXPECT_EQ(ElencoStampeParametriche(db), (QStringList{QStringLiteral("DDT"), QStringLiteral("ORDINE")}));
    EXPECT_EQ(righeCampi(db, QStringLiteral("ORDINE")), righeCampi(modello, QStringLiteral("ORDINE")));
    // The target's catalogue is the source's: the template's names with the one added there, without
    // the one the target had of its own.
    const QStringList offerti = GestioneStampeParametriche(db).campiDisponibili(0);
    EXPECT_EQ(offerti, GestioneStampeParametriche(modello).campiDisponibili(0));
    EXPECT_TRUE(offerti.contains(QStringLiteral("Destinatario")));
    EXPECT_FALSE(offerti.contains(QStringLiteral("Vecchio")));
}

// Importing three layouts meets one free name and two taken ones. A question is expected for the
// taken names alone, and each answer decides the fate of its own layout.
TEST_P(Gestione, ImportaChiedePrimaDiSovrascrivere)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(nuovaAzienda(QStringLiteral("ALT"))));
    esempio(altra, QStringLiteral("A"));
    esempio(altra, QStringLiteral("B"));
    esempio(altra, QStringLiteral("C"));
    // B and C already exist in the target with a single field, Proprio, which tells an old layout
    // from an imported one.
    layout(db, QStringLiteral("B"));
    campo(db, QStringLiteral("B"), QStringLiteral("Proprio"), 1, 1);
    layout(db, QStringLiteral("C"));
    campo(db, QStringLiteral("C"), QStringLiteral("Proprio"), 1, 1);

    // The answers must be queued before importa runs and are used in the order of the questions:
    // the first goes to B, the second to C.
    avvisi.rispondi(Avvisi::Risposta::No); // B kept
    avvisi.rispondi(Avvisi::Risposta::Si); // C replaced
    GestioneStampeParametriche g(db);
    // The result counts the layouts really imported: A, which was free, and C, which was replaced.
    // The refused B is left out, hence 2 and not 3.
    EXPECT_EQ(g.importa(altra, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), 2);
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("La stampa B è già esistente.\nVuoi sovrascriverla?"),
                           QStringLiteral("La stampa C è già esistente.\nVuoi sovrascriverla?")}));
    EXPECT_EQ(righeCampi(db, QStringLiteral("A")).size(), 2);
    EXPECT_EQ(colonna(db,
                      QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi\" WHERE \"NomeStampa\" = "
                                     "? ORDER BY \"Contatore\""),
                      {QStringLiteral("B")}),
              QStringList{QStringLiteral("Proprio")});
    // Equality with the source also proves that the old field Proprio is gone from C and was not
    // merged with the new ones.
    EXPECT_EQ(righeCampi(db, QStringLiteral("C")), righeCampi(altra, QStringLiteral("C")));
}

TEST_P(Gestione, DuplicaSostituisceInUnaTransazione)
{
    esempio(db, QStringLiteral("DDT"));
    // The target name is already taken, by a layout whose field Vecchio must not survive the
    // duplication.
    layout(db, QStringLiteral("COPIA"));
    campo(db, QStringLiteral("COPIA"), QStringLiteral("Vecchio"), 1, 1);
    GestioneStampeParametriche g(db);
    ASSERT_TRUE(g.duplica(QStringLiteral("DDT"), QStringLiteral("COPIA")));
    EXPECT_EQ(righeCampi(db, QStringLiteral("COPIA")), righeCampi(db, QStringLiteral("DDT")));
    // The type comes from the page row of DDT, so this checks that the page settings were
    // duplicated along with the fields. A missing row would give -1.
    EXPECT_EQ(GetValoreStampaParametrica(db, QStringLiteral("COPIA"), QStringLiteral("TipoStampa"), -1).toInt(), 1);
    // New counters, above the source's.
    EXPECT_EQ(colonna(db,
                      QStringLiteral("SELECT COUNT(*) FROM \"Stampe parametriche campi\" a INNER JOIN \"Stampe "
                                     "parametriche campi\" b ON a.\"Contatore\" = b.\"Contatore\" WHERE "
                                     "a.\"NomeStampa\" = 'DDT' AND b.\"NomeStampa\" = 'COPIA'")),
              QStringList{QStringLiteral("0")});
}

// Since duplica replaces an existing target, a target that is the source itself would lose the
// very rows to be copied. The call must refuse and leave the layout as it was.
TEST_P(Gestione, DuplicaSottoLoStessoNomeInAltreMaiuscoleNonCancella)
{
    // The archive compares names without case: "l'audit" and "L'ÀUDIT" are "L'àudit" itself.
    esempio(db, QStringLiteral("L'àudit"));
    const auto prima = righeCampi(db, QStringLiteral("L'àudit"));
    // Without this, comparing two empty lists below would prove nothing.
    ASSERT_FALSE(prima.isEmpty());
    GestioneStampeParametriche g(db);
    // The spelling with À needs a comparison that folds accented letters as well; one limited to
    // ASCII would take it for a new name.
    for (const QString &nuovo : {QStringLiteral("l'àudit"), QStringLiteral("L'ÀUDIT"), QStringLiteral("L'àudit")}) {
        EXPECT_FALSE(g.duplica(QStringLiteral("L'àudit"), nuovo)) << nuovo.toStdString();
        EXPECT_EQ(righeCampi(db, QStringLiteral("L'àudit")), prima) << nuovo.toStdString();
        // One row with the original spelling: neither a second entry nor a rename.
        EXPECT_EQ(colonna(db, QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche elenco\"")),
                  QStringList{QStringLiteral("L'àudit")});
    }
    EXPECT_TRUE(GestioneStampeParametriche::stessoNome(QStringLiteral("L'AUDIT"), QStringLiteral("l'audit")));
    // A name that merely begins with the other is a different name.
    EXPECT_FALSE(GestioneStampeParametriche::stessoNome(QStringLiteral("L'AUDIT"), QStringLiteral("L'AUDIT2")));
}

// Moves graphic objects by either or both of their points, then moves and deletes fields.
// Positions are read back from the database after each move.
TEST_P(Gestione, SpostamentoDeiPuntiScelti)
{
    // One move to try: the kind of object, which of its two points takes the step, and the
    // coordinates expected afterwards.
    struct CasoSpostamento
    {
        const char *nome;
        const char *tipo;
        bool nodo1;
        bool nodo2;
        double x1, y1, x2, y2; // after a 10 mm step right, from (10, 20)-(30, 40)
    };
    const CasoSpostamento casi[] = {
        {"linea intera", "LINEA", true, true, 20, 20, 40, 40},
        {"solo un angolo", "RETTANGOLO", false, true, 10, 20, 40, 40},
        {"testo", "TESTO", true, false, 20, 20, 30, 40},
        {"immagine con la sua misura", "IMMAGINE", true, false, 20, 20, 30, 40},
    };
    layout(db, QStringLiteral("L"));
    GestioneStampeParametriche g(db);
    // Cases share the layout L but each one saves an element of its own, so a move never starts
    // from the result of an earlier one.
    for (const auto &c : casi) {
        GraficaStampaParametrica e;
        e.TipoOggetto = QString::fromLatin1(c.tipo);
        e.X1 = 10;
        e.Y1 = 20;
        e.X2 = 30;
        e.Y2 = 40;
        ASSERT_TRUE(g.salvaGrafica(QStringLiteral("L"), e));
        // The counter has been filled in by salvaGrafica; the move and the reading below need it
        // to find the element.
        ASSERT_GT(e.Contatore, 0);
        // The step is 10 mm across and 0 down. With only the second point chosen, X2 goes from 30
        // to 40 while X1 stays at 10.
        ASSERT_TRUE(g.spostaGrafica(QStringLiteral("L"), {e.Contatore}, 10, 0, c.nodo1, c.nodo2));
        const auto letto = g.grafica(QStringLiteral("L"), e.Contatore);
        ASSERT_TRUE(letto) << c.nome;
        EXPECT_EQ((QList<double>{letto->X1, letto->Y1, letto->X2, letto->Y2}), (QList<double>{c.x1, c.y1, c.x2, c.y2}))
            << c.nome;
    }
    CampoStampaParametrica a, b;
    a.nomeCampo = QStringLiteral("Cliente");
    a.X = 5;
    a.Y = 5;
    // The position of b is left at its default, expected to be 0, so a step of 1 down must bring
    // its Y to 1.
    b.nomeCampo = QStringLiteral("Totale");
    ASSERT_TRUE(g.salvaCampo(QStringLiteral("L"), a));
    ASSERT_TRUE(g.salvaCampo(QStringLiteral("L"), b));
    EXPECT_GT(b.Contatore, a.Contatore);
    // One call moves both fields by the same step, and the step may be negative: the X of a goes
    // from 5 to 4.5.
    ASSERT_TRUE(g.spostaCampi(QStringLiteral("L"), {a.Contatore, b.Contatore}, -0.5, 1));
    EXPECT_EQ(g.campo(QStringLiteral("L"), a.Contatore)->X, 4.5);
    EXPECT_EQ(g.campo(QStringLiteral("L"), b.Contatore)->Y, 1.0);
    ASSERT_TRUE(g.eliminaCampi(QStringLiteral("L"), {a.Contatore}));
    EXPECT_EQ(g.vociCampi(QStringLiteral("L")).size(), 1);
    // Checks which field is left, since the count alone would not show whether the wrong one was
    // deleted.
    EXPECT_EQ(g.vociCampi(QStringLiteral("L")).first().contatore, b.Contatore);
}

// Flattens a field into a list so that one comparison covers the settings together. A setting
// added to the structure must be added here too, or the tests that write and read back will not
// notice its loss.
QVariantList tutto(const CampoStampaParametrica &c)
{
    return {c.Contatore,
            c.nomeCampo,
            c.X,
            c.Y,
            c.X2,
            c.Y2,
            c.CampoTextbox,
            c.CampoCorpo,
            c.NomeCarattere,
            c.Dimensione,
            c.Grassetto,
            c.Italico,
            c.Allineamento,
            c.Lunghezza,
            c.Maschera,
            c.CarattereBarcode39,
            c.NascondiZero};
}

// Does the same for a graphic object, under the same condition: a setting not listed here is not
// compared.
QVariantList tutto(const GraficaStampaParametrica &g)
{
    return {g.Contatore,
            g.TipoOggetto,
            g.X1,
            g.Y1,
            g.X2,
            g.Y2,
            g.ColoreRiempimento,
            g.Testo,
            g.NomeCarattere,
            g.Dimensione,
            g.Grassetto,
            g.Italico,
            g.Allineamento};
}

// Every setting of a field and of a graphic object is written and read back; saving again
// rewrites the element in place; an element whose counter is gone is added anew.
TEST_P(Gestione, ElementiScrittiRilettiERiscritti)
{
    layout(db, QStringLiteral("L"));
    GestioneStampeParametriche g(db);
    CampoStampaParametrica c;
    c.nomeCampo = QStringLiteral("Totale");
    c.X = 150;
    // The half millimetre would be lost if positions were stored as whole numbers.
    c.Y = 250.5;
    c.X2 = 30;
    c.Y2 = 6;
    c.CampoTextbox = true;
    c.CampoCorpo = true;
    c.NomeCarattere = QStringLiteral("Arial");
    c.Dimensione = 11;
    c.Grassetto = false;
    c.Italico = true;
    c.Allineamento = 2;
    c.Lunghezza = 12;
    c.Maschera = QStringLiteral("##0.00");
    c.CarattereBarcode39 = true;
    c.NascondiZero = true;
    // An object without a counter of its own is inserted, and the counter given to it is written
    // back into c.
    ASSERT_TRUE(g.salvaCampo(QStringLiteral("L"), c));
    ASSERT_GT(c.Contatore, 0);
    // Checked before the next line dereferences the result of the same call.
    ASSERT_TRUE(g.campo(QStringLiteral("L"), c.Contatore));
    EXPECT_EQ(tutto(*g.campo(QStringLiteral("L"), c.Contatore)), tutto(c));

    const qint64 primo = c.Contatore;
    c.nomeCampo = QStringLiteral("Imponibile");
    c.X = 160;
    c.CampoCorpo = false;
    // Clearing the mask checks that an empty value overwrites the stored one; a save that skipped
    // empty texts would leave ##0.00 behind.
    c.Maschera.clear();
    ASSERT_TRUE(g.salvaCampo(QStringLiteral("L"), c));
    EXPECT_EQ(c.Contatore, primo);
    EXPECT_EQ(tutto(*g.campo(QStringLiteral("L"), primo)), tutto(c));
    // Still one field, so the second save has updated the row and not added another.
    EXPECT_EQ(g.vociCampi(QStringLiteral("L")).size(), 1);

    CampoStampaParametrica perso = c;
    // The layout has a single field, with counter primo, so this counter matches no row.
    perso.Contatore = primo + 100;
    ASSERT_TRUE(g.salvaCampo(QStringLiteral("L"), perso));
    EXPECT_GT(perso.Contatore, primo);
    // The stale counter is not reused: the element receives a new one, written back into perso.
    EXPECT_NE(perso.Contatore, primo + 100);
    EXPECT_EQ(g.vociCampi(QStringLiteral("L")).size(), 2);

    GraficaStampaParametrica r;
    r.TipoOggetto = QStringLiteral("REGIONE");
    r.X1 = 1;
    r.Y1 = 2;
    r.X2 = 3.5;
    r.Y2 = 4;
    // The three channels differ, so a swap of red and blue on the way to the database or back
    // would change the number.
    r.ColoreRiempimento = 0x00FF8040; // blue 255, green 128, red 64
    r.Testo = QStringLiteral("Piede");
    r.NomeCarattere = QStringLiteral("Arial");
    r.Dimensione = 7;
    r.Grassetto = true;
    r.Italico = true;
    r.Allineamento = 2;
    ASSERT_TRUE(g.salvaGrafica(QStringLiteral("L"), r));
    ASSERT_TRUE(g.grafica(QStringLiteral("L"), r.Contatore));
    EXPECT_EQ(tutto(*g.grafica(QStringLiteral("L"), r.Contatore)), tutto(r));
    // Even the kind of object can change under the same counter.
    r.TipoOggetto = QStringLiteral("RETTANGOLO");
    r.Testo.clear();
    const qint64 contatore = r.Contatore;
    ASSERT_TRUE(g.salvaGrafica(QStringLiteral("L"), r));
    EXPECT_EQ(r.Contatore, contatore);
    EXPECT_EQ(tutto(*g.grafica(QStringLiteral("L"), contatore)), tutto(r));
    EXPECT_EQ(g.vociGrafica(QStringLiteral("L")).size(), 1);
}

// Fixes the text of the entries in the designer's lists, whose columns are aligned with blanks and
// therefore depend on exact widths.
TEST(GestioneVoci, ContatoreEPartiAllineate)
{
    // The counter is padded to 5 characters and the name to 40: "7" with four blanks, then the 7
    // letters of Cliente with 33.
    EXPECT_EQ(GestioneStampeParametriche::voceCampo(7, QStringLiteral("Cliente")),
              QStringLiteral("7    Cliente") + QString(33, QLatin1Char(' ')));
    // After the 5 characters of the counter come 10 for the kind and 10 for the text. RETTANGOLO
    // fills its column, so no blank follows, and Intestazione is cut to Intestazio.
    EXPECT_EQ(GestioneStampeParametriche::voceGrafica(12, QStringLiteral("RETTANGOLO"), QStringLiteral("Intestazione")),
              QStringLiteral("12   RETTANGOLOIntestazio"));
    EXPECT_TRUE(GestioneStampeParametriche::nomeRiservato(QStringLiteral("PREVENTIVO")));
    // The two checks do not agree on the same name: PREVENTIVO is reserved for the first and free
    // for the second.
    EXPECT_FALSE(GestioneStampeParametriche::nomeRiservatoNuovo(QStringLiteral("PREVENTIVO")));
    EXPECT_FALSE(GestioneStampeParametriche::nomeRiservato(QStringLiteral("ddt")));
}

// The first save creates the page and the second changes it. The field added in between must still
// be there, so saving a page may not delete and rebuild its layout.
TEST_P(Gestione, PaginaNuovaOModificataSenzaToccareGliElementi)
{
    GestioneStampeParametriche g(db);
    PaginaStampaParametrica p;
    p.NomeStampa = QStringLiteral("Nuova");
    ASSERT_TRUE(g.salvaPagina(p));
    campo(db, QStringLiteral("Nuova"), QStringLiteral("Cliente"), 1, 1);
    p.AltezzaPagina = 29.7;
    p.TipoStampa = 3;
    ASSERT_TRUE(g.salvaPagina(p));
    const auto letta = g.pagina(QStringLiteral("Nuova"));
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->AltezzaPagina, 29.7);
    EXPECT_EQ(letta->TipoStampa, 3);
    // The number of body rows is not set in this test: 43 is the default, and it must come through
    // both saves.
    EXPECT_EQ(letta->RigheCorpo, 43);
    EXPECT_EQ(g.vociCampi(QStringLiteral("Nuova")).size(), 1);
    EXPECT_EQ(GestioneStampeParametriche::descrizioneTipo(3), QStringLiteral("X = Generica"));
}

// ---- The designer's preview ------------------------------------------------------------------

QList<OperazioneStampa> testiDi(const SuperficieStampa &s, const QString &testo)
{
    QList<OperazioneStampa> out;
    for (const auto &o : s.documento().pagine.value(0).operazioni)
        if (o.tipo == TipoOperazione::Testo && o.testo.trimmed() == testo)
            out << o;
    return out;
}

// Finds rectangles by their exact colour, which is how the test below picks the grips out of the
// other shapes.
QList<OperazioneStampa> rettangoliColore(const SuperficieStampa &s, QRgb colore)
{
    QList<OperazioneStampa> out;
    for (const auto &o : s.documento().pagine.value(0).operazioni)
        if (o.tipo == TipoOperazione::Rettangolo && o.colore == colore)
            out << o;
    return out;
}

TEST_P(Gestione, AnteprimaMostraNomiCorpoRipetutoESelezione)
{
    layout(db, QStringLiteral("L"), 0, 5, 10);
    // Body settings for round numbers: 3 rows, 4 mm apart, starting at 50 mm.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Stampe parametriche elenco\" SET \"RigheCorpo\" = 3, "
                                         "\"incrementoCorpo\" = 4, \"InizioCorpo\" = 50")));
    campo(db, QStringLiteral("L"), QStringLiteral("Codice"), 20, 2, {{QStringLiteral("CampoCorpo"), 1}});
    campo(db,
          QStringLiteral("L"),
          QStringLiteral("Barre"),
          30,
          30,
          {{QStringLiteral("CarattereBarcode39"), 1}, {QStringLiteral("Maschera"), QStringLiteral("##0.00")}});
    grafica(db, QStringLiteral("L"), QStringLiteral("LINEA"), 0, 0, 100, 0);
    GestioneStampeParametriche g(db);
    const auto voci = g.vociCampi(QStringLiteral("L"));
    ASSERT_EQ(voci.size(), 2);

    SuperficieStampa s;
    double ox = 0, oy = 0;
    OpzioniAnteprima o;
    // The second entry is Barre, the field added last; it becomes the current one.
    o.campoAttivo = voci[1].contatore;
    g.anteprima(QStringLiteral("L"), o, s, ox, oy);
    // The preview hands the layout's origin back through these two arguments, in mm.
    EXPECT_EQ(ox, 5.0);
    EXPECT_EQ(oy, 10.0);
    EXPECT_EQ(s.documento().pagine.value(0).formato, QSizeF(21 * 567, 27.9 * 567));
    // The body field: rows 1 to 3 below its anchor at 10 + 50 + 2 mm, none on the anchor.
    const auto corpo = testiDi(s, QStringLiteral("Codice"));
    ASSERT_EQ(corpo.size(), 3);
    // The rows are expected at 66, 70 and 74 mm. One mm is 56.7 twips, so the first top is near
    // 3742, give or take one twip.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(corpo[i].area.top(), (62 + 4 * (i + 1)) * 56.7, 1) << i;
    // The mask leaves a name alone; the barcode puts it between asterisks, green when current.
    const auto barre = testiDi(s, QStringLiteral("*Barre*"));
    ASSERT_EQ(barre.size(), 1);
    EXPECT_EQ(barre[0].colore, qRgb(0, 255, 0));
    // A field that is not current stays black.
    EXPECT_EQ(testiDi(s, QStringLiteral("Codice"))[0].colore, qRgb(0, 0, 0));
    // Grips: only the current field's, a 2 mm square centred on its anchor.
    const auto grip = rettangoliColore(s, qRgb(2, 0, 0));
    ASSERT_EQ(grip.size(), 1);
    // The horizontal origin, 5, plus the field's X, 30, gives 35 mm.
    EXPECT_NEAR(grip[0].area.center().x(), 35 * 56.7, 1);
    EXPECT_NEAR(grip[0].area.width(), 2 * 56.7, 1);

    // With everything hidden the page stays, empty.
    o.mostraCampi = false;
    o.mostraGrafica = false;
    // The same surface is used again, so the empty page also shows that what the first preview
    // drew is discarded. No grip is left either, although a field is still marked as current.
    g.anteprima(QStringLiteral("L"), o, s, ox, oy);
    EXPECT_TRUE(s.documento().pagine.value(0).operazioni.isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(Gestione);

} // namespace
