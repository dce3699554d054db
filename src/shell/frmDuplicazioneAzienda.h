#pragma once

#include "controls/ui/DialogoElabora.h"

#include <memory>

namespace Ui {
class frmDuplicazioneAzienda;
}

// "Duplicazione azienda": asks the code of the copy of a company.
class frmDuplicazioneAzienda : public DialogoElabora
{
    Q_OBJECT
public:
    explicit frmDuplicazioneAzienda(const QString &codiceAzienda, QWidget *parent = nullptr);
    ~frmDuplicazioneAzienda() override;

    void Elabora() override;

    QString CodiceNuovaAzienda;

private:
    std::unique_ptr<Ui::frmDuplicazioneAzienda> ui;
};
