#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAnagraficaArticoliDesLingue;
}
class frmAnagraficaArticoli;
class QLineEdit;

// The item's two description lines in the nine languages of the languages registry. It edits
// the item window's copy: nothing reaches the database until the item is saved.
class frmAnagraficaArticoliDesLingue final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAnagraficaArticoliDesLingue(frmAnagraficaArticoli *objFormPadre);
    ~frmAnagraficaArticoliDesLingue() override;

    void ImpostaLabelLingue();
    void Ok();
    void Esci();

    QLineEdit *txtDes1(int i) const;
    QLineEdit *txtDes2(int i) const;

private:
    frmAnagraficaArticoli *m_padre;
    std::unique_ptr<Ui::frmAnagraficaArticoliDesLingue> ui;
};
