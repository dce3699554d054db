/*
 * Lets tests run the printing code with scripted windows and mail, then look at what it produced.
 * The fixture installs its recording objects for the length of one test, a fixed sample document
 * is drawn on a clsVelograf, and the resulting files are read through poppler's command line tools
 * and libzip. The readers report failure as a plain value, such as -1 or an empty result, so the
 * test has to assert on it.
 */
#include "SupportoStampa.h"

#include "printing/clsVelograf.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <zip.h>

void PostaRegistrata::registra(const MessaggioEmail &m, bool diretto)
{
    // Attachments are read during the call, so later changes to the files don't alter the record.
    // A file that can't be opened adds an empty array, which keeps contenuti and allegati matched
    // index by index.
    Invio i{m, diretto, {}};
    for (const QString &a : m.allegati) {
        QFile f(a);
        i.contenuti.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    invii.append(i);
}

StampaTest::StampaTest()
{
    installaFinestreStampa(&finestre);
    installaPostaStampa(&posta);
    // The lambda reads esitoApertura at each call, so a test may change the outcome between two
    // openings.
    FileStampa::impostaApritore([this](const QString &p) {
        aperti.append(p);
        return esitoApertura;
    });
}

StampaTest::~StampaTest()
{
    // The hooks point at members of this fixture, so they are cleared here, before those members
    // are destroyed.
    installaFinestreStampa(nullptr);
    installaPostaStampa(nullptr);
    FileStampa::impostaApritore(nullptr);
}

QImage logoEsempio()
{
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(QColor(20, 70, 140));
    QPainter p(&img);
    p.fillRect(10, 10, 40, 40, QColor(240, 180, 30));
    // The painter must let go of the image before it is returned, as it would otherwise still be
    // active on it.
    p.end();
    return img;
}

void disegnaDocumentoEsempio(clsVelograf &v, int pagine)
{
    v.StartDoc();
    v.setScaleMode(6);
    v.setOffsetX(0);
    v.setOffsetY(0);
    const QImage logo = logoEsempio();
    for (int n = 1; n <= pagine; ++n) {
        // NewPage only separates pages: three pages need two calls. The document is left open for
        // the caller to finish.
        if (n > 1)
            v.NewPage();
        v.PaintPicture(logo, 15, 12, 30, 15);
        v.setFontName(QStringLiteral("Arial"));
        // Size and weight are set again on each page because the loop ends with size 10, not bold.
        v.setFontSize(16);
        v.setFontBold(true);
        v.setCurrentX(60);
        v.setCurrentY(15);
        v.DrawText(QStringLiteral("Ditta Esempio Srl"));
        v.setFontBold(false);
        v.setFontSize(10);
        v.DrawLine(15, 32, 195, 32);
        v.DrawLine(15, 40, 195, 60, qRgb(0, 0, 0), QStringLiteral("B"));
        v.setCurrentX(20);
        v.setCurrentY(45);
        v.DrawText(QStringLiteral("Pagina %1 di %2").arg(n).arg(pagine));
        v.DrawCircle(180, 50, 5);
        v.setCurrentX(20);
        v.setCurrentY(70);
        v.DrawText(QStringLiteral("Descrizione articolo"));
        v.setCurrentX(150);
        v.setCurrentY(70);
        v.DrawText(QStringLiteral("1.234,50"));
    }
}

QString esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    // Waits up to 60 seconds. A program that can't start gives an empty string, and standard error
    // isn't part of the result.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginePdf(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(esegui(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString testoPdf(const QString &pdf)
{
    // The final "-" sends the text to standard output, where esegui collects it.
    return esegui(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int immaginiPdf(const QString &pdf)
{
    const QStringList righe = esegui(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing opens with two heading lines, so five lines mean three images. Empty output
    // would give -2, hence the floor of zero.
    return std::max<int>(0, static_cast<int>(righe.size()) - 2);
}

QStringList vociZip(const QString &percorso)
{
    QStringList voci;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY, &err);
    if (!z)
        return voci;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        voci.append(QString::fromUtf8(zip_get_name(z, i, 0)));
    zip_close(z);
    return voci;
}

QByteArray voceZip(const QString &percorso, const QString &nome)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray dati;
    if (zip_file_t *f = zip_fopen(z, nome.toUtf8().constData(), 0)) {
        char buf[8192];
        zip_int64_t n;
        // Zero marks the end and a negative value an error; both stop the loop. An entry of 20000
        // bytes arrives as 8192, 8192 and 3616.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            dati.append(buf, static_cast<qsizetype>(n));
        zip_fclose(f);
    }
    zip_close(z);
    return dati;
}
