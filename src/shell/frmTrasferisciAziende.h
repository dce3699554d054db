#pragma once

#include <QDialog>

#include <memory>

class GestoreCampi;
class QToolBar;

namespace Ui {
class frmTrasferisciAziende;
}

// Asks the folder of a previous installation whose companies are to be brought over.
class frmTrasferisciAziende : public QDialog
{
    Q_OBJECT
public:
    explicit frmTrasferisciAziende(QWidget *parent = nullptr);
    ~frmTrasferisciAziende() override;

    void Elabora();

    bool premutoOk = false;
    QString pathPrecedente;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<Ui::frmTrasferisciAziende> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
