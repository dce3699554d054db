#pragma once

#include "controls/ui/DialogoBase.h"
#include "shell/GestioneCopie.h"

#include <memory>

class QAction;
class QToolBar;

namespace Ui {
class frmCopie;
}

// "Gestione copie": the internal copy of the company database and its restore, and the outside
// backup program of the company parameters.
class frmCopie : public DialogoBase
{
    Q_OBJECT
public:
    frmCopie(DatabaseAzienda &db,
             const ParametriConnessione &p,
             const QString &codiceAzienda,
             QWidget *parent = nullptr);
    ~frmCopie() override;

    void Carica_Parametri_Predefiniti();
    void AggiornaDataCopiaInterna();
    void Elabora();
    QAction *strumento(const QString &nome) const;

private:
    void sceltaOpzione();
    bool chiedi(const QString &testo, const QString &suffisso);
    void problemi(const ErroreDb &e);

    std::unique_ptr<Ui::frmCopie> ui;
    GestioneCopie m_copie;
    QString m_comando;
    QToolBar *m_barra;
};
