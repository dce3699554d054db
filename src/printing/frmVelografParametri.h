#pragma once

#include <QDialog>

#include <memory>

class GestoreCampi;
struct ParametriStampaCaratteri;

namespace Ui {
class frmVelografParametri;
}

// "Parametri di stampa": the font and the page length of the plain text reports, per user.
class frmVelografParametri : public QDialog
{
    Q_OBJECT

public:
    explicit frmVelografParametri(QWidget *parent = nullptr);
    ~frmVelografParametri() override;

    void AggiornaAnteprima();
    bool Ok();
    void SalvaImpostazioni();
    void CaricaImpostazioni();
    void MsgBar(const QString &rsMsg, bool rPauseFlag);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostra(const ParametriStampaCaratteri &p);

    std::unique_ptr<Ui::frmVelografParametri> ui;
    GestoreCampi *m_campi;
};
