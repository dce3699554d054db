#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class DatabaseAzienda;

namespace Ui {
class frmStampeParametricheImporta;
}

// "Importa stampe parametriche": the layouts of another database (the template, another
// company), chosen in a list and copied into the company's.
class frmStampeParametricheImporta : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampeParametricheImporta(QWidget *parent = nullptr);
    ~frmStampeParametricheImporta() override;

    void CaricaStampeDisponibili();

    // The open source database, set by the opener before the window is shown.
    DatabaseAzienda *dbx = nullptr;
    // Reloads the designer's layout list once something was imported.
    std::function<void()> aggiornaElenco;

private:
    void cmdOk_Click();

    std::unique_ptr<Ui::frmStampeParametricheImporta> ui;
};
