#pragma once

#include "printing/InterfacciaStampa.h"

// The print object's real windows: destination choice, printer and page-setup dialogs, the
// shared preview and the output-file managers.
class InterfacciaStampaQt final : public FinestreStampa
{
public:
    void sceltaDestinazione(SceltaDestinazione &s) override;
    void sceltaStampante(SuperficieStampa &s) override;
    void impostaPagina(SuperficieStampa &s) override;
    void anteprima(SuperficieStampa &s, QObject *finestra) override;
    void anteprimaReport(SuperficieStampa &s, QObject *finestra) override;
    void chiudiAnteprima() override;
    QString gestioneFile(TipoGestioneFile tipo, const QString &cartella, QObject *finestra) override;
    bool stampanteInstallata(const QString &stampante) const override;
    bool stampa(const DocumentoStampa &d, const QString &stampante, int da, int a, int copie) override;
};

// Installs the windows above for every print object of the program.
void installaFinestreStampaQt();
