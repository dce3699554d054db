#pragma once

#include "printing/InterfacciaStampa.h"

#include <QFile>
#include <QProcess>
#include <QString>

// The print destination window answered with a PDF file (none: the choice is cancelled), in
// place from construction to destruction; the text of the file written, read back with
// pdftotext. Header only: the support library does not link the print engine, the tests that
// print do.
class StampaPdfProva final : public FinestreStampa
{
public:
    StampaPdfProva() { installaFinestreStampa(this); }
    ~StampaPdfProva() override { installaFinestreStampa(nullptr); }

    QString file;
    int mostrate = 0;

    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        ++mostrate;
        s.destinazione = file.isEmpty() ? 0 : 4;
        s.fileNamePDF = file;
        s.apriDocumento = false;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }

    // The next print goes to `percorso` (an older file there is removed first).
    void in(const QString &percorso)
    {
        file = percorso;
        QFile::remove(file);
    }
    // With `impaginato` the text keeps the page's columns (pdftotext -layout).
    QString testo(bool impaginato = true) const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                impaginato ? QStringList{QStringLiteral("-layout"), file, QStringLiteral("-")}
                           : QStringList{file, QStringLiteral("-")});
        if (!p.waitForFinished(20000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
