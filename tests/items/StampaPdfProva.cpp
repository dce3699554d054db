/*
 * Answers the destination request from the file field, then extracts that same file's text.
 */
#include "StampaPdfProva.h"

#include <QProcess>

void StampaPdfProva::sceltaDestinazione(SceltaDestinazione &s)
{
    ++mostrate;
    s.destinazione = file.isEmpty() ? 0 : 4;
    s.fileNamePDF = file;
    s.apriDocumento = false;
}

QString StampaPdfProva::testo() const
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A missing pdftotext or a 20 second timeout gives empty text.
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
