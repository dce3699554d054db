#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmRichiediDocumento;
}

// "Inserisci nuovo numero documento": the new number and series of a document being
// renumbered. premutoOk only after a confirmation with a number other than 0; the series comes
// back in upper case.
class frmRichiediDocumento final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmRichiediDocumento(QWidget *parent = nullptr);
    ~frmRichiediDocumento() override;

    void Elabora();
    void Annulla();

    bool premutoOk = false;
    QString NumeroDoc;
    QString SerieDoc;

private:
    std::unique_ptr<Ui::frmRichiediDocumento> ui;
};
