/*
 * Exercises the archive and document helpers on real files in temporary folders: zipping and
 * extracting, compressing a PDF, and loading XML. Besides the results, the tests check what a
 * failed call leaves behind. The PDF test also runs the external qpdf program to judge the file.
 */
#include "mail/DocumentoXML.h"
#include "mail/FunzioniArchivi.h"

#include "support/FileProva.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(FunzioniArchivi, ZipConNomeNudoEdEstrazione)
{
    CartellaProva c;
    c.scrivi(QStringLiteral("dati/fattura.xml"), "<a/>");
    const QString zip = c.percorso(QStringLiteral("pacco.zip"));
    ASSERT_TRUE(ComprimiFileZip(c.percorso(QStringLiteral("dati/fattura.xml")), zip));

    // Without a destination folder the extraction is refused.
    EXPECT_FALSE(EstraiFileZip(zip, QString()));
    ASSERT_TRUE(EstraiFileZip(zip, c.percorso(QStringLiteral("fuori"))));
    EXPECT_EQ(c.leggi(QStringLiteral("fuori/fattura.xml")), QByteArray("<a/>"));
    // The entry carries only the file's name, so the "dati" folder it came from is not recreated.
    EXPECT_FALSE(QFile::exists(c.percorso(QStringLiteral("fuori/dati"))));

    EXPECT_FALSE(ComprimiFileZip(c.percorso(QStringLiteral("manca.txt")), c.percorso(QStringLiteral("altro.zip"))));
}

TEST(FunzioniArchivi, PdfCompressoOLasciatoComEra)
{
    CartellaProgramma p;
    const QString pdf = p.percorso(QStringLiteral("a.pdf"));
    {
        QPdfWriter w(pdf);
        // Painter and writer end with this block, the painter first, so the PDF is complete on
        // disk before it is compressed.
        QPainter pittore(&w);
        for (int i = 0; i < 40; ++i)
            pittore.drawText(100, 100 + i * 200, QStringLiteral("riga di prova %1").arg(i));
    }
    ASSERT_TRUE(ComprimiPDF(pdf));
    QProcess q;
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(q.waitForFinished(30000));
    // qpdf exits with 0 only when it found neither errors nor warnings.
    EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();

    p.scrivi(QStringLiteral("b.pdf"), "non un pdf");
    EXPECT_FALSE(ComprimiPDF(p.percorso(QStringLiteral("b.pdf"))));
    // A file that cannot be compressed must keep its bytes, since the same path is both input and
    // output.
    EXPECT_EQ(p.leggi(QStringLiteral("b.pdf")), QByteArray("non un pdf"));
}

TEST(FunzioniArchivi, DocumentoXmlSenzaEntitaEsterne)
{
    CartellaProva c;
    c.scrivi(QStringLiteral("segreto.txt"), "SEGRETO");
    DocumentoXML d = CreaDocumentoXML();
    EXPECT_TRUE(d.vuoto());
    // The entity points to a real file, so its content would show up in the output if the parser
    // followed it.
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file://"
                           + c.percorso(QStringLiteral("segreto.txt")).toUtf8() + "\">]><x>&e;<y>è</y></x>";
    // Loading succeeds even so; the reference is just not replaced by the file's text.
    ASSERT_TRUE(d.caricaTesto(xml));
    EXPECT_FALSE(d.xml().contains("SEGRETO"));
    EXPECT_TRUE(d.xml().contains("<y>\xc3\xa8</y>"));

    QString motivo;
    EXPECT_FALSE(d.caricaTesto("<x><y></x>", &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    // The earlier document is gone too: a failed load empties the object.
    EXPECT_TRUE(d.vuoto());
}

} // namespace
