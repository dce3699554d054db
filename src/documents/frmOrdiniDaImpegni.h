#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmOrdiniDaImpegni;
}
class QAction;
class QLineEdit;
class QToolBar;

// "Generazione ordini a fornitori da impegni": chooses the commitment rows and the data of the
// orders and puts the rows into this workstation's part of the work table, each with its item's
// primary supplier. A confirmed run leaves the session's generation mode at 1; any other way out
// leaves it at 0.
class frmOrdiniDaImpegni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmOrdiniDaImpegni(QWidget *parent = nullptr);
    ~frmOrdiniDaImpegni() override;

    void Elabora();
    void Carica_Parametri_Predefiniti();
    void Init_Controlli();
    qint64 Trova_numero_doc();
    bool Verifica_campi_obbligatori();

    QAction *strumento(const QString &nome) const;

private:
    bool validaCausale();
    void ricalcolaNumero();

    std::unique_ptr<Ui::frmOrdiniDaImpegni> ui;
    QToolBar *m_barra;
    QString m_serieProposta;
};
