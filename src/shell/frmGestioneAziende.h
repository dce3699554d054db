#pragma once

#include <QDialog>

#include <memory>

class GestoreCampi;
class QListWidget;
class QToolBar;
class frmCorvella;

namespace Ui {
class frmGestioneAziende;
}

// "Aziende": the companies found in D_AZI. One opening serves one mode, told by the caption:
// choosing the company to open, viewing and changing one company's parameters, creating one.
class frmGestioneAziende : public QDialog
{
    Q_OBJECT
public:
    explicit frmGestioneAziende(frmCorvella *principale);
    ~frmGestioneAziende() override;

    void Ok();
    bool Verifica_campi_obbligatori();
    int AziendaSelezionata() const;
    void TrasferisciDatiAziendeDaCartella();
    void DuplicaAzienda();
    void ApriAzienda();
    void NuovaAzienda();
    void AnnullaAzienda();

    QAction *strumento(const QString &nome) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool chiusuraConsentita();
    void okElenco();
    void okVisualizza();
    void okNuova();
    void entraInModo(const QString &caption);
    void tipoDatabaseCambiato();
    void chiudiDopoOk();

    std::unique_ptr<Ui::frmGestioneAziende> ui;
    frmCorvella *m_principale;
    QListWidget *m_lstAziende;
    QToolBar *m_tlbStandard;
    GestoreCampi *m_campi;
    QString m_passwordLetta;
    bool m_chiusuraConfermata = false;
};
