#pragma once

#include <QDialog>

#include <memory>

class GestoreCampi;
class QToolBar;

namespace Ui {
class frmDuplicazioneAzienda;
}

// "Duplicazione azienda": asks the code of the copy of a company.
class frmDuplicazioneAzienda : public QDialog
{
    Q_OBJECT
public:
    explicit frmDuplicazioneAzienda(const QString &codiceAzienda, QWidget *parent = nullptr);
    ~frmDuplicazioneAzienda() override;

    void Elabora();

    bool premutoOk = false;
    QString CodiceNuovaAzienda;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<Ui::frmDuplicazioneAzienda> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
