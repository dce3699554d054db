#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDatiContabili;
}
class frmAnagraficaArticoli;

// The item's purchase history, edited in the item window's copy: it reaches the database when
// the item is saved.
class frmDatiContabili final : public QDialog
{
    Q_OBJECT

public:
    explicit frmDatiContabili(frmAnagraficaArticoli *objFormPadre);
    ~frmDatiContabili() override;

    void CaricaDati();
    void SalvaDati();
    void Ok();

private:
    frmAnagraficaArticoli *m_padre;
    std::unique_ptr<Ui::frmDatiContabili> ui;
};
