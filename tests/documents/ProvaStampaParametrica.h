/*
 * Puts the scaffolding under tests of the parametric print: a layout is written as rows of the
 * "Stampe parametriche" tables, a document's values are drawn on it, and the PDF is read back as
 * text. A test writes the layout first, then hands the values and the layout's name to the drawing
 * calls. Only that name ties the list row, the fields and the fixed texts together. The "@name"
 * text set beside a field is the key under which its printed value is found again.
 */
#pragma once

#include "ProvaDocumenti.h"

#include "documents/StampaParametricaDocumento.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>

// The documents' company with user layouts written straight into the layout tables, drawn on a
// surface of the test's own.
class ProvaStampaParametrica : public ProvaDocumenti
{
protected:
    // A skip or fatal failure in the base SetUp returns only from the base, so it is tested again
    // before the database is touched.
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t :
             {"Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica", "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // Kept before the override, because TearDown writes it back: the session is not owned by
        // the fixture, and the "E" could reach later tests.
        m_valuta = Sessione::corrente().azienda.ValutaDiConto;
        Sessione::corrente().azienda.ValutaDiConto = QStringLiteral("E");
    }
    void TearDown() override
    {
        Sessione::corrente().azienda.ValutaDiConto = m_valuta;
        ProvaDocumenti::TearDown();
    }

    // Must be called once per layout name; campo and testo then add rows under that name. The
    // assertion leaves only this helper, not the calling test.
    void layout(const QString &nome,
                int righeCorpo,
                double inizio = 0,
                double incremento = 0,
                bool noRiga2 = true,
                double larghezzaDescrizione = 58)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche elenco"),
                                  {{QStringLiteral("NomeStampa"), nome},
                                   {QStringLiteral("TipoStampa"), 1},
                                   {QStringLiteral("AltezzaPagina"), 29.7},
                                   {QStringLiteral("LarghezzaPagina"), 21.0},
                                   {QStringLiteral("OrigineX"), 0.0},
                                   {QStringLiteral("OrigineY"), 0.0},
                                   {QStringLiteral("RigheCorpo"), righeCorpo},
                                   {QStringLiteral("InizioCorpo"), inizio},
                                   {QStringLiteral("incrementoCorpo"), incremento},
                                   {QStringLiteral("NoRiga2Corpo"), noRiga2 ? 1 : 0},
                                   {QStringLiteral("DesEstesaACorpo"), 0},
                                   {QStringLiteral("larghezzaDescrizione"), larghezzaDescrizione}}));
    }
    void campo(const QString &nome,
               const QString &campo,
               double x,
               double y,
               const QString &font = QStringLiteral("Courier New"),
               double dimensione = 7)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche campi"),
                                  {{QStringLiteral("NomeStampa"), nome},
                                   {QStringLiteral("nomeCampo"), campo},
                                   {QStringLiteral("X"), x},
                                   {QStringLiteral("Y"), y},
                                   {QStringLiteral("NomeCarattere"), font},
                                   {QStringLiteral("Dimensione"), dimensione},
                                   {QStringLiteral("Grassetto"), 0},
                                   {QStringLiteral("Allineamento"), 0}}));
    }
    // Font and size equal campo's defaults, so a text and a field at the same Y can be extracted
    // as one line.
    void testo(const QString &nome, const QString &testo, double x, double y)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Stampe parametriche grafica"),
                                  {{QStringLiteral("NomeStampa"), nome},
                                   {QStringLiteral("TipoOggetto"), QStringLiteral("TESTO")},
                                   {QStringLiteral("X1"), x},
                                   {QStringLiteral("Y1"), y},
                                   {QStringLiteral("Testo"), testo},
                                   {QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")},
                                   {QStringLiteral("Dimensione"), 7.0},
                                   {QStringLiteral("Grassetto"), 0}}));
    }

    // Layouts of at most 55 of the names each, one line per name beside a fixed "@name";
    // one body line per page.
    QStringList layoutCon(const QStringList &nomi)
    {
        QStringList layouts;
        for (qsizetype i = 0; i < nomi.size(); ++i) {
            // Position within the current layout: index 54 is the last line of PROVA1, and index
            // 55 gives 0 and starts PROVA2.
            const qsizetype k = i % 55;
            if (k == 0) {
                layouts << QStringLiteral("PROVA%1").arg(layouts.size() + 1);
                layout(layouts.last(), 1);
            }
            // Runs from 10 for the first name to 10 + 4.5 * 54 = 253 for the last one a layout can
            // hold.
            const double y = 10 + 4.5 * double(k);
            testo(layouts.last(), QStringLiteral("@") + nomi.at(i), 5, y);
            campo(layouts.last(), nomi.at(i), 60, y);
        }
        return layouts;
    }

    // Draws the document on the layout into `s`; the outcome.
    EsitoStampaParametrica disegna(const CampiStampaParametrica &c, const QString &nome, SuperficieStampa &s)
    {
        EsitoStampaParametrica e;
        {
            // Lives in its own block so that it is destroyed before the surface's document is
            // ended below.
            clsVelograf v(s);
            e = DisegnaStampaParametrica(v, db, nome, c);
        }
        s.terminaDocumento();
        return e;
    }
    // The same, written to a PDF; the page count (0 when refused).
    int stampa(const CampiStampaParametrica &c, const QString &nome, const QString &pdf)
    {
        SuperficieStampa s;
        const EsitoStampaParametrica e = disegna(c, nome, s);
        // A refused layout leaves no PDF behind, so callers must check for 0 before reading pages.
        if (!e.riuscita)
            return 0;
        EXPECT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));
        return e.pagine;
    }

    // "@name value" lines of a page of the PDF: the value trimmed, empty when nothing was printed.
    static QMap<QString, QString> letti(const QString &pdf, int pagina)
    {
        QProcess p;
        // The same page as first and last limits the output to it, and "-" sends the text to
        // standard output. The -layout option keeps the column gaps the pattern below relies on.
        // If the program cannot start, the map comes back empty.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"),
                 QStringLiteral("-f"),
                 QString::number(pagina),
                 QStringLiteral("-l"),
                 QString::number(pagina),
                 pdf,
                 QStringLiteral("-")});
        p.waitForFinished(30000);
        QMap<QString, QString> m;
        // Single spaces belong to the name, two or more end it: "@Codice Iva   015" gives "Codice
        // Iva" and "015", "@Bolli" alone gives an empty value.
        static const QRegularExpression re(QStringLiteral(R"(^\s*@(\S+(?: \S+)*)(?:\s{2,}(.*))?$)"));
        for (const QString &riga : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const auto r = re.match(riga);
            if (r.hasMatch())
                m.insert(r.captured(1), r.captured(2).trimmed());
        }
        return m;
    }

    // The value handed over under a name; nullopt when the name is not handed over at all.
    static std::optional<QString> valore(const CampiValori &c, const QString &nome)
    {
        // The first entry with the name wins; an empty string means handed over but blank, unlike
        // nullopt.
        for (const CampoValore &cv : c)
            if (cv.nome == nome)
                return cv.valore.toString();
        return std::nullopt;
    }

    QString m_valuta;
};
