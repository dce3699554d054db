#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmSituazioneOrdImp;
}
class GestoreCampi;
class QAction;
class QToolBar;

// "Situazione ord./imp.": the supplier-order and commitment rows of an item, a customer or a
// supplier by fulfilment date, and for an item the availability they leave.
class frmSituazioneOrdImp final : public QWidget
{
    Q_OBJECT

public:
    explicit frmSituazioneOrdImp(QWidget *parent = nullptr);
    ~frmSituazioneOrdImp() override;

    void Elabora();
    void Init_Combo();
    void Init_Griglie(const QString &tipo);
    QAction *strumento(const QString &nome) const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString tipo() const;
    void cambiaTipo();
    bool validaCodice();
    void cercaCodice();
    void mostraSuggerimento();

    std::unique_ptr<Ui::frmSituazioneOrdImp> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
};
