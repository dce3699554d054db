#include "einvoice/ProvaFatturaPA.h"

#include "core/Ambiente.h"

#include <QDir>

// The preview: the written file rendered through the style sheet of the program folder.

namespace {

class AnteprimaFatturaPA : public ProvaFatturaPA
{};

TEST_P(AnteprimaFatturaPA, FileScrittoMostratoConIlFoglioDiStile)
{
    const QString xsl = QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"))
                        + QStringLiteral("/../xsl/Foglio_di_stile_fatturaordinaria_v1.2.2.xsl");
    if (!QFile::exists(xsl))
        GTEST_SKIP() << "fogli di stile FatturaPA non presenti";
    auto d = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 2, 10)});
    OpzioniFileXml o;
    o.anteprima = true;

    // No style sheet in the program folder: the file is written, the preview is not.
    EsitoFileXml e = GeneraFatturaPA(db, *d, o);
    ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(e.fileAnteprima.isEmpty());
    EXPECT_TRUE(e.segnalazioni.join(QLatin1Char('\n')).contains(QLatin1String("XSL fatturaordinaria.xsl")));

    // The setting names a sheet that is not there: the default one is taken.
    ASSERT_TRUE(QFile::copy(xsl, Ambiente::cartellaProgramma() + QStringLiteral("/XSL fatturaordinaria.xsl")));
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::FoglioStile, QStringLiteral("manca.xsl")));
    e = GeneraFatturaPA(db, *d, o);
    ASSERT_TRUE(e.scritto);
    ASSERT_FALSE(e.fileAnteprima.isEmpty()) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(e.fileAnteprima).fileName(), QStringLiteral("IT01234567890_00001_xml.html"));
    QFile html(e.fileAnteprima);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(testo.contains(QLatin1String("Ditta Dimostrativa Srl")));
    EXPECT_TRUE(testo.contains(QLatin1String("<html"), Qt::CaseInsensitive));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(AnteprimaFatturaPA);

} // namespace
