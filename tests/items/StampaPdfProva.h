#pragma once

#include "printing/InterfacciaStampa.h"

#include <QString>

// The print destination answered with a PDF file (none: the choice is cancelled); the text
// of the file written, read back with pdftotext.
class StampaPdfProva final : public FinestreStampa
{
public:
    StampaPdfProva() { installaFinestreStampa(this); }
    ~StampaPdfProva() override { installaFinestreStampa(nullptr); }

    QString file;
    int mostrate = 0;
    void sceltaDestinazione(SceltaDestinazione &s) override;
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
    QString testo() const;
};
