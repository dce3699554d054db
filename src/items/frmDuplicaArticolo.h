#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmDuplicaArticolo;
}
class QLineEdit;

// Asks the item to copy and the new code; the item window makes the copy.
class frmDuplicaArticolo final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDuplicaArticolo(QWidget *parent = nullptr);
    ~frmDuplicaArticolo() override;

    void Ok();

    bool premutoOk = false;
    QString ArticoloPartenza;
    QString ArticoloDestinazione;

private:
    bool validaPartenza();
    void cerca(QLineEdit *campo);
    void rifiuta(const QString &testo, QLineEdit *campo);

    std::unique_ptr<Ui::frmDuplicaArticolo> ui;
};
