#pragma once

#include "controls/ui/DialogoBase.h"

#include <QString>

#include <memory>

namespace Ui {
class frmDocumentiVenditaRiferimenti;
}
class QToolBar;

// "Aggiungi un riferimento": the text of a reference to another document, by kind. The caller
// reads stringaRiferimenti when premutoOk is true.
class frmDocumentiVenditaRiferimenti final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaRiferimenti(QWidget *parent = nullptr);
    ~frmDocumentiVenditaRiferimenti() override;

    // Selects a kind by its list position and lays its fields out.
    void impostaTipo(int indice);
    void Ok();
    void Annulla();

    bool premutoOk = false;
    QString stringaRiferimenti;

private:
    void disponi();

    std::unique_ptr<Ui::frmDocumentiVenditaRiferimenti> ui;
    QToolBar *m_barra = nullptr;
};
