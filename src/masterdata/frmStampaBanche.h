#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaBanche;
}
class GestoreCampi;
class QToolBar;

// "Stampa banche clienti": the agencies of the customers' banks in a range of bank codes.
class frmStampaBanche final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaBanche(QWidget *parent = nullptr);
    ~frmStampaBanche() override;

    bool Stampa();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<Ui::frmStampaBanche> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
