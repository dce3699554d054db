#include "SupportoStampa.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "printing/LayoutReport.h"
#include "printing/ParametriReport.h"
#include "printing/ReportStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/FileStampa.h"
#include "printing/clsVelograf.h"
#include "support/DbTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows grouped by "Gruppo" with a group footer summing "Importo", a page header with the page
// number and a report footer with the count and the grand total.
const QByteArray LayoutProva = R"(<?xml version="1.0" encoding="UTF-8"?>
<report formato="corvella-report" versione="1" titolo="PROVA">
  <pagina orientamento="verticale" margineSinistro="10" margineSuperiore="10" margineDestro="10" margineInferiore="10"/>
  <dati>SELECT "Codice EDI" AS "Gruppo", "Descrizione Iva" AS "Voce", "Aliquota" AS "Importo" FROM "Codici Iva" ORDER BY "Codice EDI", "Descrizione Iva"</dati>
  <sezione nome="IntestazionePagina" tipo="IntestazionePagina" altezza="10">
    <campo nome="txtTitolo" x="0" y="0" larghezza="100" altezza="5" testo="@titoloreport"/>
    <campo nome="txtPagina" x="150" y="0" larghezza="40" altezza="5" testo="Pagina " speciale="pagina"/>
    <etichetta nome="txtEtichetta" x="0" y="5" larghezza="50" altezza="5" testo="Etichetta"/>
  </sezione>
  <gruppo nome="Gruppo" campo="gruppo">
    <sezione nome="IntestazioneGruppo" tipo="IntestazioneGruppo" altezza="5">
      <campo nome="txtGruppo" x="0" y="0" larghezza="50" altezza="5" campo="Gruppo"/>
    </sezione>
    <sezione nome="PiedeGruppo" tipo="PiedeGruppo" altezza="5">
      <campo nome="txtSomma" x="100" y="0" larghezza="50" altezza="5" campo="Importo" funzione="somma" formato="#,##0.00"/>
    </sezione>
  </gruppo>
  <sezione nome="Corpo" tipo="Corpo" altezza="5">
    <campo nome="txtVoce" x="10" y="0" larghezza="80" altezza="5" campo="Voce"/>
    <campo nome="txtImporto" x="100" y="0" larghezza="50" altezza="5" campo="Importo" formato="#,##0.00"/>
    <linea x1="0" y1="5" x2="190" y2="5"/>
  </sezione>
  <sezione nome="PiedeReport" tipo="PiedeReport" altezza="5">
    <campo nome="txtConta" x="0" y="0" larghezza="50" altezza="5" funzione="conteggio"/>
    <campo nome="txtTotale" x="100" y="0" larghezza="50" altezza="5" campo="Importo" funzione="somma" formato="#,##0.00"/>
  </sezione>
</report>
)";

// Joins the text of all pages with a "--" line between them, so one string comparison also shows
// where a page ends. With a single page no separator appears.
QString testoDocumento(const clsVelograf &v)
{
    QStringList pagine;
    const auto &d = v.OggettoPrinter.documento();
    for (int i = 0; i < d.numeroPagine(); ++i)
        pagine << d.testoPagina(i);
    return pagine.join(QStringLiteral("\n--\n"));
}

// ---- Layout file ----------------------------------------------------------------------------

TEST(LayoutReport, LettoRiscrittoEModificatoPerNome)
{
    LayoutReport l;
    QString errore;
    ASSERT_TRUE(l.caricaDaTesto(LayoutProva, &errore)) << errore.toStdString();
    // Sections nested in a group end up in the same flat list as the others: page header, group
    // header, group footer, body and report footer make five.
    ASSERT_EQ(l.sezioni.size(), 5);
    ASSERT_EQ(l.gruppi.size(), 1);
    // A group refers to its footer by index into sezioni, not by pointer or copy, so code that
    // inserts or removes sections has to keep these indexes in step.
    EXPECT_EQ(l.sezioni[l.gruppi[0].piede].controlli[0].funzione, ControlloReport::Funzione::Somma);

    LayoutReport copia;
    ASSERT_TRUE(copia.caricaDaTesto(l.inXml(), &errore)) << errore.toStdString();
    // Both sides are generated by inXml, so the check is about lost or altered content and does
    // not depend on the spacing or attribute order of the source text.
    EXPECT_EQ(copia.inXml(), l.inXml());

    // Texts and names match exactly; a label is not a field.
    l.SetTestoParametro(QStringLiteral("@titoloreport"), QStringLiteral("ELENCO"));
    l.SetTestoParametro(QStringLiteral("@TITOLOREPORT"), QStringLiteral("altro"));
    l.NascondiControllo(QStringLiteral("txtEtichetta"));
    l.NascondiControllo(QStringLiteral("txtVoce"));
    l.SetCaptionLabel(QStringLiteral("txtEtichetta"), QStringLiteral("Nuova"));
    l.SetOutputFormatCampo(QStringLiteral("txtImporto"), QStringLiteral("0"));
    l.AttivaPageBreakDopoSezione(QStringLiteral("PiedeGruppo"));
    const auto &testata = l.sezioni[0].controlli;
    EXPECT_EQ(testata[0].testo, QStringLiteral("ELENCO"));
    // Hiding by name leaves a label visible, although SetCaptionLabel finds the same name and
    // changes its text. The field txtVoce, below, does get hidden.
    EXPECT_TRUE(testata[2].visibile);
    EXPECT_EQ(testata[2].testo, QStringLiteral("Nuova"));
    const auto *corpo = l.sezione(SezioneReport::Tipo::Corpo);
    EXPECT_FALSE(corpo->controlli[0].visibile);
    EXPECT_EQ(corpo->controlli[1].formato, QStringLiteral("0"));
    // The value 2 is what AttivaPageBreakDopoSezione leaves in nuovaPagina for a break after the
    // section. The page count tests further down rely on the same call.
    EXPECT_EQ(l.sezioni[l.gruppi[0].piede].nuovaPagina, 2);
}

TEST(LayoutReport, SegnapostoDentroUnTesto)
{
    LayoutReport l;
    // The layout is built by hand with one bare section, since SetTestoParametro works on the
    // controls in memory and needs no XML.
    l.sezioni.resize(1);
    for (const char *t : {"Deposito: @deposito @desdeposito", "@deposito", "@depositi e @deposito_x", "x@deposito."}) {
        ControlloReport c;
        c.tipo = ControlloReport::Tipo::Campo;
        c.testo = QString::fromUtf8(t);
        l.sezioni[0].controlli << c;
    }
    // The order of the two calls matters. The second value itself contains "@deposito", and
    // because that placeholder has already been handled, the inserted text stays as it is. With
    // the calls swapped it would become "Sede 01".
    l.SetTestoParametro(QStringLiteral("@deposito"), QStringLiteral("01"));
    l.SetTestoParametro(QStringLiteral("@desdeposito"), QStringLiteral("Sede @deposito"));
    QStringList testi;
    for (const auto &c : l.sezioni[0].controlli)
        testi << c.testo;
    // A placeholder counts only when no letter or underscore follows it: "@depositi" and
    // "@deposito_x" stay whole, while the full stop in "x@deposito." ends the name and gives
    // "x01.". What comes before the @ sign does not matter.
    EXPECT_EQ(testi,
              (QStringList{QStringLiteral("Deposito: 01 Sede @deposito"),
                           QStringLiteral("01"),
                           QStringLiteral("@depositi e @deposito_x"),
                           QStringLiteral("x01.")}));
}

TEST(LayoutReport, FileNonValidiRifiutati)
{
    // Each case pairs a document with a short label that is printed when the check fails. They
    // cover a missing format, an unsupported version, an unknown section type, a group footer
    // outside any group and XML that breaks off.
    const QList<std::pair<QByteArray, const char *>> casi{
        {"<report versione=\"1\"/>", "senza formato"},
        {"<report formato=\"corvella-report\" versione=\"2\"/>", "versione futura"},
        {"<report formato=\"corvella-report\" versione=\"1\"><sezione tipo=\"Strano\"/></report>",
         "sezione sconosciuta"},
        {"<report formato=\"corvella-report\" versione=\"1\"><sezione tipo=\"PiedeGruppo\"/></report>",
         "piede fuori gruppo"},
        {"<report formato=\"corvella-report\" versione=\"1\"><sezione", "troncato"},
    };
    for (const auto &[xml, nome] : casi) {
        LayoutReport l;
        // The title is set beforehand to show that a failed load leaves the object as it was, so a
        // caller can keep using the layout it already had.
        l.titolo = QStringLiteral("intatto");
        QString errore;
        EXPECT_FALSE(l.caricaDaTesto(xml, &errore)) << nome;
        EXPECT_FALSE(errore.isEmpty()) << nome;
        EXPECT_EQ(l.titolo, QStringLiteral("intatto")) << nome;
    }
}

// ---- Parameter file -----------------------------------------------------------------------

TEST(ParametriReport, FileLettoESegnapostiLegati)
{
    CartellaProgramma cartella;
    const QString ini = cartella.percorso() + QStringLiteral("/Stampa prova.ini");
    // The text mixes lines that must be dropped with lines that must be kept. Text before the
    // first section, lines starting with an apostrophe and blank lines disappear. Section names
    // are case sensitive, so "[parametri]" in lower case is no header and becomes part of the
    // statement.
    scriviFile(ini,
               "riga prima di ogni sezione\n"
               "[Istruzione di selezione]\n"
               "SELECT * FROM \"Codici Iva\"\n"
               "' un commento\n"
               "   WHERE \"Descrizione Iva\" = @des AND \"Aliquota\" >= @aliq\n"
               "\n"
               "[parametri]\n"
               "  AND \"Codice IVA\" <> @desc AND @data = @data AND @x = 1\n"
               "[Parametri]\n"
               "@des|0||Descrizione|l'IVA\n"
               "@aliq|1|4|Aliquota minima\n"
               "@desc|0|X|Codice escluso\n"
               "@data|2||Data|31/12/2016\n"
               "@x|5|1|Tipo sconosciuto\n");
    ParametriReport p;
    ASSERT_TRUE(p.CaricaDati(ini));
    // Kept lines are joined with one space and retain their own indentation: the three spaces
    // before WHERE plus the joining one give four.
    EXPECT_EQ(p.sql,
              QStringLiteral(
                  "SELECT * FROM \"Codici Iva\"    WHERE \"Descrizione Iva\" = @des AND \"Aliquota\" >= @aliq "
                  "[parametri]   AND \"Codice IVA\" <> @desc AND @data = @data AND @x = 1"));
    ASSERT_EQ(p.parametri.size(), 5);
    EXPECT_EQ(p.parametri[1].descrizione, QStringLiteral("Aliquota minima"));
    // The fields of a parameter line are name, type, default, description and value. This line
    // stops after the description, so the value is empty and the default, 4, is what gets bound
    // below.
    EXPECT_TRUE(p.parametri[1].valore.isEmpty());

    const IstruzioneReport s = p.RigeneraSql(p.sql);
    // The longer placeholder is never cut by the shorter one; the unknown type stays as it is.
    EXPECT_EQ(s.sql,
              QStringLiteral("SELECT * FROM \"Codici Iva\"    WHERE \"Descrizione Iva\" = ? AND \"Aliquota\" >= ? "
                             "[parametri]   AND \"Codice IVA\" <> ? AND ? = ? AND @x = 1"));
    // There is one value for each question mark, in order of appearance, not one for each
    // parameter. @data occurs twice and is bound twice, while @x has the unknown type 5 and is not
    // bound, so four parameters give five values.
    ASSERT_EQ(s.valori.size(), 5);
    EXPECT_EQ(s.valori[0], QVariant(QStringLiteral("l'IVA"))); // bound, so the apostrophe is harmless
    EXPECT_EQ(s.valori[1].toDouble(), 4.0);
    EXPECT_EQ(s.valori[2], QVariant(QStringLiteral("X")));
    EXPECT_EQ(s.valori[3].toDate(), QDate(2016, 12, 31));

    // A file that does not exist makes CaricaDati return false.
    EXPECT_FALSE(p.CaricaDati(cartella.percorso() + QStringLiteral("/manca.ini")));
}

TEST(ParametriReport, ValoriVuotiEControlli)
{
    ParametriReport p;
    // One parameter of each known type: 0 is text, 1 is a number and 2 is a date. The first two
    // have neither value nor default, and the third holds text that is no date.
    p.parametri = {{QStringLiteral("@t"), QStringLiteral("0"), {}, {}, {}},
                   {QStringLiteral("@n"), QStringLiteral("1"), {}, {}, {}},
                   {QStringLiteral("@d"), QStringLiteral("2"), {}, {}, QStringLiteral("non è una data")}};
    const auto s = p.RigeneraSql(QStringLiteral("@t @n @d"));
    EXPECT_EQ(s.sql, QStringLiteral("? ? ?"));
    // Nothing usable still binds a value of the right type and not a null: empty text, the number
    // 0, and 30 December 1899 for a date that cannot be read.
    EXPECT_EQ(s.valori[0], QVariant(QString()));
    EXPECT_EQ(s.valori[1].toDouble(), 0.0);
    EXPECT_EQ(s.valori[2].toDate(), QDate(1899, 12, 30));

    // The comma is accepted as decimal separator.
    EXPECT_TRUE(ParametriReport::erroreValore(1, QStringLiteral("12,5")).isEmpty());
    EXPECT_EQ(ParametriReport::erroreValore(1, QStringLiteral("abc")),
              QStringLiteral("Per questo campo è richiesto un valore numerico."));
    EXPECT_EQ(ParametriReport::erroreValore(2, QStringLiteral("32/13/2016")),
              QStringLiteral("Per questo campo è richiesto un valore di tipo data."));
    // An empty date passes the check, in line with RigeneraSql, which has a fallback for it. Only
    // text that is present but wrong is reported, and type 0 accepts any text.
    EXPECT_TRUE(ParametriReport::erroreValore(2, QString()).isEmpty());
    EXPECT_TRUE(ParametriReport::erroreValore(0, QStringLiteral("qualsiasi")).isEmpty());
}

// ---- Running against the company database -----------------------------------------------

class ParametriScriptati final : public FinestraParametriReport
{
public:
    // Setting this to false plays a user who cancels the window; ConnectReportToDB then returns
    // false.
    bool conferma = true;
    // Answers are matched to the parameters by position, not by name.
    QStringList valori;
    int chiamate = 0;
    bool chiedi(ParametriReport &p) override
    {
        // Counted before anything else, so a cancelled window counts as a call too.
        ++chiamate;
        // Stops at the shorter of the two lists: parameters without a scripted answer keep the
        // value read from the file, and surplus answers are ignored.
        for (int i = 0; i < p.parametri.size() && i < valori.size(); ++i)
            p.parametri[i].valore = valori[i];
        return conferma;
    }
};

// Fixture for the tests that need a database. It adds four rows and a layout file to what DbTest
// prepares, and puts scripted objects in place of the destination window, the mail and the
// parameter window.
class ReportDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here. Without this the inserts below would run on a database that may not
        // be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The installed pointers refer to members of this fixture, so TearDown has to clear them
        // before the object is destroyed.
        installaFinestreStampa(&finestre);
        installaPostaStampa(&posta);
        installaFinestraParametriReport(&parametri);
        // Only the path is set here. Tests that want a company copy of a report create the
        // ReportPersonalizzati folder below it themselves.
        Sessione::corrente().PathArchiviAzienda = cartella() + QStringLiteral("/ARCHIVI");
        // The expected texts depend on these figures: group A sums 10.5 + 2 = 12.5, B is 100 and C
        // is 0.25, for a total of 112.75. The threshold tests rely on them too, so a new or
        // changed row means new expectations further down.
        const QList<std::tuple<const char *, const char *, const char *, double>> righe{{"001", "A", "Prima", 10.5},
                                                                                        {"002", "A", "Seconda", 2},
                                                                                        {"003", "B", "Terza", 100},
                                                                                        {"004", "C", "Quarta", 0.25}};
        for (const auto &[c, g, d, a] : righe)
            ASSERT_TRUE(
                db.esegui(QStringLiteral(
                              "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Codice EDI\", \"Descrizione Iva\", "
                              "\"Aliquota\") VALUES (?, ?, ?, ?)"),
                          {QString::fromLatin1(c), QString::fromLatin1(g), QString::fromLatin1(d), a}));
        layout = cartella() + QStringLiteral("/Stampa prova.xml");
        scriviFile(layout, LayoutProva);
    }
    void TearDown() override
    {
        installaFinestraParametriReport(nullptr);
        installaPostaStampa(nullptr);
        installaFinestreStampa(nullptr);
        // The session is shared by the whole process, so a path left here would make a later test
        // look for company reports in this test's folder.
        Sessione::corrente().PathArchiviAzienda.clear();
        DbTest::TearDown();
    }

    // Returns -1 when the query fails, so a broken connection cannot be mistaken for an empty
    // table.
    int contaCodici()
    {
        Query q(db);
        return q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Codici Iva\""), {}) && q.next() ? q.valore(0).toInt()
                                                                                               : -1;
    }

    FinestreScriptate finestre;
    PostaRegistrata posta;
    ParametriScriptati parametri;
    QString layout;
};

TEST_P(ReportDb, IstruzioniCheScrivonoRifiutate)
{
    const int prima = contaCodici();
    ASSERT_EQ(prima, 4);
    const QStringList istruzioni{
        QStringLiteral("DELETE FROM \"Codici Iva\""),
        QStringLiteral("UPDATE \"Codici Iva\" SET \"Aliquota\" = 0"),
        QStringLiteral("SELECT 1; DELETE FROM \"Codici Iva\""),
        QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\") VALUES ('999')"),
    };
    for (const auto &sql : istruzioni) {
        RigheReport righe;
        QString errore;
        // The result is not asserted for these statements. What counts is that the table still has
        // its four rows after each one.
        ReportStampa::eseguiSolaLettura(db, {sql, {}}, righe, &errore);
        EXPECT_EQ(contaCodici(), prima) << sql.toStdString();
    }
    // Statements that write outside the tables, or would lift the read-only state, refused
    // before they run: no file appears.
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    // The path lies in a fresh temporary folder, so a file appearing there can only come from one
    // of the statements below.
    const QString file = fuori.filePath(QStringLiteral("creato.db"));
    const QStringList fuoriTabelle{
        QStringLiteral("ATTACH DATABASE '%1' AS x").arg(file),
        QStringLiteral("ATTACH '%1' AS x").arg(file),
        QStringLiteral("VACUUM INTO '%1'").arg(file),
        QStringLiteral("PRAGMA query_only = OFF"),
        QStringLiteral("SELECT load_extension('%1')").arg(file),
    };
    // Unlike the loop above, this one requires a refusal as well, on both engines, although the
    // statements are written in SQLite's syntax.
    for (const auto &sql : fuoriTabelle) {
        RigheReport righe;
        QString errore;
        EXPECT_FALSE(ReportStampa::eseguiSolaLettura(db, {sql, {}}, righe, &errore)) << sql.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << sql.toStdString();
    }
    // PostgreSQL allows a DELETE inside a WITH clause. Such a statement ends in a SELECT and
    // returns rows like a query while it removes data, so its form alone does not show that it
    // writes. SQLite has no such syntax.
    if (GetParam() == MotoreDb::Postgres) {
        RigheReport righe;
        QString errore;
        EXPECT_FALSE(
            ReportStampa::eseguiSolaLettura(db,
                                            {QStringLiteral(
                                                 "WITH d AS (DELETE FROM \"Codici Iva\" RETURNING *) SELECT * FROM d"),
                                             {}},
                                            righe,
                                            &errore));
        EXPECT_EQ(contaCodici(), prima);
    }
    RigheReport righe;
    QString errore;
    // After all the refusals the same connection must still serve an ordinary query with a bound
    // value. Above 5 there are 10.5 and 100, hence two rows, with "Prima" first by name.
    ASSERT_TRUE(
        ReportStampa::eseguiSolaLettura(db,
                                        {QStringLiteral(
                                             "SELECT \"Descrizione Iva\" FROM \"Codici Iva\" WHERE \"Aliquota\" > ? "
                                             "ORDER BY \"Descrizione Iva\""),
                                         {5.0}},
                                        righe,
                                        &errore))
        << errore.toStdString();
    ASSERT_EQ(righe.righe.size(), 2);
    EXPECT_EQ(righe.righe[0][0].toString(), QStringLiteral("Prima"));
    // Columns are looked up without regard to case, which is why a layout can say "gruppo" for a
    // column called "Gruppo".
    EXPECT_EQ(righe.indice(QStringLiteral("DESCRIZIONE IVA")), 0);
}

TEST_P(ReportDb, GruppiSommeEPagine)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(QStringLiteral("ELENCO DI PROVA"));
    v.setNomeReport(layout);
    QString sql;
    ReportStampa r(v);
    ASSERT_TRUE(r.ConnectReportToDB(db, sql));
    EXPECT_TRUE(sql.isEmpty()); // no parameter file: the caller's statement is left alone
    RigheReport righe;
    QString errore;
    // The statement comes from the layout's dati element. The test runs it and draws the rows
    // itself, without ShowReport, so that the document stays open for inspection.
    ASSERT_TRUE(ReportStampa::eseguiSolaLettura(db, r.istruzione(), righe, &errore)) << errore.toStdString();
    v.StartDoc();
    ReportStampa::disegna(v, r.layout(), righe);
    const QString t = testoDocumento(v);
    EXPECT_EQ(v.OggettoPrinter.documento().numeroPagine(), 1);
    // Each sum restarts with its group: 10,50 + 2,00 gives 12,50 for A, then 100,00 and 0,25. The
    // report footer counts four rows and adds them all up to 112,75. Numbers come out with a
    // decimal comma although the layout's format is written "#,##0.00".
    EXPECT_EQ(t.toStdString(),
              QStringLiteral("ELENCO DI PROVA\nPagina 1\nEtichetta\n"
                             "A\nPrima\n10,50\nSeconda\n2,00\n12,50\n"
                             "B\nTerza\n100,00\n100,00\n"
                             "C\nQuarta\n0,25\n0,25\n"
                             "4\n112,75")
                  .toStdString());

    // A page break after each group footer: three pages, the header on each.
    ReportStampa r2(v);
    // ConnectReportToDB can replace the report name in v with the path it found, so the name is
    // set again before each new connection.
    v.setNomeReport(layout);
    ASSERT_TRUE(r2.ConnectReportToDB(db, sql));
    // The break has to be requested after ConnectReportToDB, because that call loads the layout it
    // applies to.
    r2.AttivaPageBreakDopoSezione(QStringLiteral("PiedeGruppo"));
    // Discards the page drawn before; otherwise the count below would include it.
    v.KillDoc();
    v.StartDoc();
    ReportStampa::disegna(v, r2.layout(), righe);
    const auto &d = v.OggettoPrinter.documento();
    ASSERT_EQ(d.numeroPagine(), 3); // the report footer closes the last group's page
    EXPECT_TRUE(d.testoPagina(2).startsWith(QStringLiteral("ELENCO DI PROVA\nPagina 3\n")));
    EXPECT_TRUE(d.testoPagina(2).endsWith(QStringLiteral("C\nQuarta\n0,25\n0,25\n4\n112,75")));

    // Without a report footer nothing follows the last group: no page with only the heading.
    QByteArray senzaPiede = LayoutProva;
    const int da = senzaPiede.indexOf("  <sezione nome=\"PiedeReport\"");
    // Removes everything from the start of the footer section through its closing tag and line
    // end. The search for the closing tag starts at da, so the tags of earlier sections are not
    // matched.
    senzaPiede.remove(da, senzaPiede.indexOf("</sezione>", da) + int(strlen("</sezione>\n")) - da);
    // Guards the edit itself: if the layout text changes and the cut misses, the test stops here
    // and not at a puzzling page count.
    ASSERT_FALSE(senzaPiede.contains("PiedeReport"));
    scriviFile(layout, senzaPiede);
    ReportStampa r3(v);
    v.setNomeReport(layout);
    ASSERT_TRUE(r3.ConnectReportToDB(db, sql));
    r3.AttivaPageBreakDopoSezione(QStringLiteral("PiedeGruppo"));
    v.KillDoc();
    v.StartDoc();
    ReportStampa::disegna(v, r3.layout(), righe);
    const auto &d3 = v.OggettoPrinter.documento();
    // Group C asks for a break as well, but with nothing left to print no fourth page is opened.
    ASSERT_EQ(d3.numeroPagine(), 3);
    EXPECT_TRUE(d3.testoPagina(2).endsWith(QStringLiteral("C\nQuarta\n0,25\n0,25")));
}

TEST_P(ReportDb, CopiaDellAziendaParametriEDestinazioni)
{
    // The company's own copy wins, also when the program folder has none.
    const QString personale = cartella() + QStringLiteral("/ARCHIVI/ReportPersonalizzati");
    ASSERT_TRUE(QDir().mkpath(personale));
    QByteArray proprio = LayoutProva;
    // The replacement is case sensitive and affects every occurrence: the label's text and also
    // the end of its name, txtEtichetta. The etichetta element keeps its lower-case tag, so the
    // XML stays valid.
    proprio.replace("Etichetta", "Copia dell'azienda");
    scriviFile(personale + QStringLiteral("/Stampa personale.xml"), proprio);
    // The parameter @min is numeric with default 0, which would let all four rows through. The
    // scripted answer 10 leaves only "Prima" at 10.5 and "Terza" at 100.
    scriviFile(personale + QStringLiteral("/Stampa personale.ini"),
               "[Istruzione di selezione]\n"
               "SELECT \"Codice EDI\" AS \"Gruppo\", \"Descrizione Iva\" AS \"Voce\", \"Aliquota\" AS \"Importo\"\n"
               "FROM \"Codici Iva\" WHERE \"Aliquota\" >= @min ORDER BY \"Codice EDI\"\n"
               "[Parametri]\n"
               "@min|1|0|Aliquota minima\n");

    struct Caso
    {
        int destinazione;
        const char *file;
    };
    for (const Caso c : {Caso{4, "elenco.pdf"},
                         Caso{5, "posta.pdf"},
                         Caso{6, "elenco.html"},
                         Caso{7, "elenco.rtf"},
                         Caso{8, "elenco.xlsx"}}) {
        const QString file = cartella() + QLatin1Char('/') + QString::fromLatin1(c.file);
        // The lambda captures c and file by reference. It is called by SelectPrintDestination
        // within the same iteration, while both still exist.
        finestre.risposta = [&](SceltaDestinazione &s) {
            s.destinazione = c.destinazione;
            // Both names get the same path, so the test does not depend on which of them a
            // destination reads.
            s.fileNamePDF = file;
            s.fileName = file;
            s.apriDocumento = false;
            s.email = QStringLiteral("a@b.it");
        };
        parametri.valori = {QStringLiteral("10")};
        clsVelograf v;
        v.setMostraReport(true);
        v.setTitoloReport(QStringLiteral("ELENCO"));
        v.setNomeReport(cartella() + QStringLiteral("/Stampa personale.xml"));
        // The choice is stored in v and used later by ShowReport, so it has to be made first.
        ASSERT_EQ(v.SelectPrintDestination(), c.destinazione);
        ReportStampa r(v);
        // With a parameter file present the caller's statement is overwritten by the one from the
        // file, its placeholder already turned into a question mark. Without such a file it is
        // left alone, as the test of groups and sums shows.
        QString sql = QStringLiteral("SELECT ignorata");
        ASSERT_TRUE(r.ConnectReportToDB(db, sql));
        EXPECT_EQ(v.nomeReport(), personale + QStringLiteral("/Stampa personale.xml"));
        EXPECT_TRUE(sql.contains(QStringLiteral(">= ?"))) << sql.toStdString();
        ASSERT_TRUE(r.ShowReport()) << c.file << avvisi.testi().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(QFile::exists(file)) << c.file;
        // Only the two PDF cases are read back. For HTML, RTF and XLSX the test checks that the
        // file exists.
        if (c.destinazione == 4 || c.destinazione == 5) {
            const QString t = testoPdf(file);
            EXPECT_TRUE(t.contains(QStringLiteral("Copia dell'azienda"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("Terza")));
            EXPECT_FALSE(t.contains(QStringLiteral("Quarta"))); // filtered by the bound parameter
        }
    }
    // Of the five destinations only number 5 sends mail, whereas the parameter window is asked
    // once per connection.
    EXPECT_EQ(posta.invii.size(), 1);
    EXPECT_EQ(parametri.chiamate, 5);
}

// A report that cannot be written, or whose file no program opens, says so in the report's
// own words, not in those of a drawn document.
TEST_P(ReportDb, ConsegnaNonRiuscitaConITestiDeiReport)
{
    struct Caso
    {
        int destinazione;
        const char *file; // under a missing folder: nothing can be written
        FileStampa::EsitoApertura apertura;
        const char *avviso;
    };
    // The first four cases fail while writing, so their opener result plays no part. In the last
    // four the file can be written and the opener reports that no program is available.
    const Caso casi[] = {
        {4, "manca/elenco.pdf", FileStampa::EsitoApertura::Aperto, "Impossibile generare il file PDF."},
        {6, "manca/elenco.html", FileStampa::EsitoApertura::Aperto, "Impossibile generare il file HTML"},
        {7, "manca/elenco.rtf", FileStampa::EsitoApertura::Aperto, "Impossibile generare il file RTF"},
        {8, "manca/elenco.xlsx", FileStampa::EsitoApertura::Aperto, "Impossibile generare il file XLS"},
        {4,
         "elenco.pdf",
         FileStampa::EsitoApertura::NessunProgramma,
         "Installare sul PC un software idoneo per la visualizzazione dei file PDF."},
        {6,
         "elenco.html",
         FileStampa::EsitoApertura::NessunProgramma,
         "Installare sul PC un software idoneo per la visualizzazione dei file HTML, ad esempio Microsoft Internet "
         "Explorer."},
        {7,
         "elenco.rtf",
         FileStampa::EsitoApertura::NessunProgramma,
         "Installare sul PC un software idoneo per la visualizzazione dei file RTF, ad esempio Microsoft WinWord."},
        {8,
         "elenco.xlsx",
         FileStampa::EsitoApertura::NessunProgramma,
         "Installare sul PC un software idoneo per la visualizzazione dei file EXCEL."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.file);
        // Clears the messages of the previous case, since exactly one is expected for each.
        avvisi.azzera();
        // The opener is global and this lambda refers to the loop variable, so it is removed after
        // the loop.
        FileStampa::impostaApritore([&c](const QString &) { return c.apertura; });
        const QString file = cartella() + QLatin1Char('/') + QString::fromLatin1(c.file);
        finestre.risposta = [&](SceltaDestinazione &s) {
            s.destinazione = c.destinazione;
            s.fileNamePDF = file;
            s.fileName = file;
            // Asks for the document to be opened after writing, which is what brings the opener
            // into play.
            s.apriDocumento = true;
        };
        clsVelograf v;
        v.setMostraReport(true);
        v.setTitoloReport(QStringLiteral("ELENCO"));
        v.setNomeReport(layout);
        ASSERT_EQ(v.SelectPrintDestination(), c.destinazione);
        ReportStampa r(v);
        QString sql;
        ASSERT_TRUE(r.ConnectReportToDB(db, sql));
        (void) r.ShowReport();
        // The return value of ShowReport is ignored on purpose of the check: one warning must
        // appear, so a failed write is not followed by a second message about opening the file.
        ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(avvisi.voci[0].testo, QString::fromUtf8(c.avviso));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
        EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
    }
    FileStampa::impostaApritore(nullptr);
}

TEST_P(ReportDb, AnnullareIParametriAnnullaLaStampa)
{
    const QString dir = cartella() + QStringLiteral("/ARCHIVI/ReportPersonalizzati");
    ASSERT_TRUE(QDir().mkpath(dir));
    // This parameter file has no [Parametri] section, yet the window is still called once, and its
    // refusal is enough to stop the connection.
    scriviFile(dir + QStringLiteral("/Stampa prova.ini"), "[Istruzione di selezione]\nSELECT 1\n");
    scriviFile(dir + QStringLiteral("/Stampa prova.xml"), LayoutProva);
    parametri.conferma = false;
    clsVelograf v;
    v.setNomeReport(layout);
    ReportStampa r(v);
    QString sql;
    EXPECT_FALSE(r.ConnectReportToDB(db, sql));
    EXPECT_EQ(parametri.chiamate, 1);

    // A layout found nowhere: the error box, no connection.
    clsVelograf w;
    w.setNomeReport(cartella() + QStringLiteral("/Stampa inesistente.xml"));
    ReportStampa r2(w);
    EXPECT_FALSE(r2.ConnectReportToDB(db, sql));
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_TRUE(avvisi.voci.last().testo.startsWith(QStringLiteral("Impossibile trovare il report ")));
}

TEST_P(ReportDb, ReportCheScriveNonStampaENonCambiaNulla)
{
    QByteArray cattivo = LayoutProva;
    const qsizetype da = cattivo.indexOf("<dati>");
    const qsizetype a = cattivo.indexOf("</dati>");
    // Replaces from the opening tag up to, but not including, the closing one, which therefore
    // stays in place and keeps the XML well formed.
    cattivo.replace(da, a - da, "<dati>DELETE FROM \"Codici Iva\"");
    scriviFile(layout, cattivo);
    const QString pdf = cartella() + QStringLiteral("/no.pdf");
    finestre.risposta = [&](SceltaDestinazione &s) {
        s.destinazione = 4;
        s.fileNamePDF = pdf;
    };
    clsVelograf v;
    v.setNomeReport(layout);
    ASSERT_EQ(v.SelectPrintDestination(), 4);
    ReportStampa r(v);
    // The caller's statement is a DELETE like the layout's, so the outcome does not depend on
    // which of the two is used.
    QString sql = QStringLiteral("DELETE FROM \"Codici Iva\"");
    // Connecting succeeds because the statement is only prepared here. It is refused when
    // ShowReport runs it, before a PDF is created.
    ASSERT_TRUE(r.ConnectReportToDB(db, sql));
    EXPECT_FALSE(r.ShowReport());
    EXPECT_EQ(contaCodici(), 4);
    EXPECT_FALSE(QFile::exists(pdf));
}

// Covers the ReportDb tests defined further down as well: GoogleTest expands parameterised suites
// at start-up, not at this point in the text. The later unnamed namespaces are the same one within
// this source file, so they see the fixture too.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ReportDb);

} // namespace

namespace {

TEST_P(ReportDb, ImportiDelleColonneValutaStampatiComeImporti)
{
    // Amounts in this column are integers in ten-thousandths: 12345000 stands for 1.234,50 and
    // 22500 for 2,25. The number of instalments, 3, is an ordinary integer in the same row and
    // must not be scaled.
    for (const auto &[codice, spese] : {std::pair{"R1", qint64(12345000)}, std::pair{"R2", qint64(22500)}})
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Spese incasso\", "
                                             "\"Numero Rate\") VALUES (?, ?, 3)"),
                              {QString::fromLatin1(codice), spese}));
    scriviFile(layout, R"(<?xml version="1.0" encoding="UTF-8"?>
<report formato="corvella-report" versione="1" titolo="PAGAMENTI">
  <dati>SELECT "Codice Pagamento", p."Spese incasso", "Numero Rate" FROM "Pagamenti" p ORDER BY "Codice Pagamento"</dati>
  <sezione nome="Corpo" tipo="Corpo" altezza="5">
    <campo nome="txtCodice" x="0" y="0" larghezza="20" altezza="5" campo="Codice Pagamento"/>
    <campo nome="txtSpese" x="30" y="0" larghezza="40" altezza="5" campo="Spese incasso"/>
    <campo nome="txtRate" x="80" y="0" larghezza="20" altezza="5" campo="Numero Rate"/>
  </sezione>
  <sezione nome="PiedeReport" tipo="PiedeReport" altezza="5">
    <campo nome="txtTotale" x="30" y="0" larghezza="40" altezza="5" campo="Spese incasso" funzione="somma"/>
    <campo nome="txtTotaleFormato" x="80" y="0" larghezza="40" altezza="5" campo="Spese incasso" funzione="somma" formato="0.0"/>
  </sezione>
</report>
)");
    clsVelograf v;
    v.setNomeReport(layout);
    QString sql;
    ReportStampa r(v);
    ASSERT_TRUE(r.ConnectReportToDB(db, sql));
    RigheReport righe;
    QString errore;
    ASSERT_TRUE(ReportStampa::eseguiSolaLettura(db, r.istruzione(), righe, &errore)) << errore.toStdString();
    // The set holds column positions counted from 0, so 1 is "Spese incasso". It is recognised
    // even though the statement qualifies it with the alias p.
    EXPECT_EQ(righe.valute, QSet<int>{1});
    v.StartDoc();
    ReportStampa::disegna(v, r.layout(), righe);
    // Without a format a currency column prints with thousands separator and two decimals, and its
    // sum does the same: 1.234,50 + 2,25 = 1.236,75. The explicit format "0.0" takes precedence
    // and rounds that total to 1236,8 without a separator.
    EXPECT_EQ(testoDocumento(v), QStringLiteral("R1\n1.234,50\n3\nR2\n2,25\n3\n1.236,75\n1236,8"));
}

TEST(ReportStampa, ColonneValutaDalloSchema)
{
    // Only names and statement text are passed, no connection. The list holds the currency column
    // twice in different case, and both positions are expected in the result.
    const QStringList colonne{QStringLiteral("Spese incasso"),
                              QStringLiteral("Codice Pagamento"),
                              QStringLiteral("Totale"),
                              QStringLiteral("SPESE INCASSO")};
    EXPECT_EQ(ReportStampa::colonneValuta(QStringLiteral("SELECT * FROM \"Pagamenti\""), colonne), (QSet<int>{0, 3}));
    // Table names in square brackets are recognised like quoted ones.
    EXPECT_EQ(ReportStampa::colonneValuta(QStringLiteral("SELECT * FROM [Pagamenti]"), colonne), (QSet<int>{0, 3}));
    // A name no table of the statement declares is left as it is.
    EXPECT_TRUE(ReportStampa::colonneValuta(QStringLiteral("SELECT * FROM \"Codici Iva\""), colonne).isEmpty());
}

} // namespace

namespace {

TEST_P(ReportDb, VideoNellAnteprimaDeiReport)
{
    // Destination 1 is the screen. No file name is needed, because the result goes to a preview
    // window.
    finestre.risposta = [](SceltaDestinazione &s) { s.destinazione = 1; };
    clsVelograf v;
    v.setNomeReport(layout);
    ASSERT_EQ(v.SelectPrintDestination(), 1);
    ReportStampa r(v);
    QString sql;
    ASSERT_TRUE(r.ConnectReportToDB(db, sql));
    ASSERT_TRUE(r.ShowReport());
    // Reports and drawn documents have separate previews, counted separately by the scripted
    // windows, so both counters are checked to show that only the report one was used.
    EXPECT_EQ(finestre.anteprimeReport, 1);
    EXPECT_EQ(finestre.anteprime, 0);
    // A drawn print on the same object goes to the page preview.
    v.StartDoc();
    v.DrawText(QStringLiteral("testo"));
    ASSERT_TRUE(v.EndDoc());
    // Having shown a report must not leave v tied to the report preview: after a new StartDoc,
    // EndDoc opens the ordinary one.
    EXPECT_EQ(finestre.anteprime, 1);
}

} // namespace
