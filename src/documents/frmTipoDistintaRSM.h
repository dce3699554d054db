#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmTipoDistintaRSM;
}

// The choice of a San Marino list type for a document's references: Ok gives the tag
// ("<TD" + code + ">") in CodiceTipo.
class frmTipoDistintaRSM final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmTipoDistintaRSM(QWidget *parent = nullptr);
    ~frmTipoDistintaRSM() override;

    void CaricaRecord();
    // Selects the type already tagged at the start of a references text (the last item when
    // several show that code); nothing for a text without the tag.
    void SelezionaTipoAttivo(const QString &riferimenti);
    void Ok();

    QString CodiceTipo;
    bool premutoOk = false;

private:
    std::unique_ptr<Ui::frmTipoDistintaRSM> ui;
};
