#pragma once

#include <QDialog>

#include <memory>

class QListWidget;
class QToolBar;
class frmCorvella;

namespace Ui {
class frmGestioneAziende;
}

// Company management, in its list mode: the companies found in D_AZI, one of which is chosen
// and opened.
class frmGestioneAziende : public QDialog
{
    Q_OBJECT
public:
    explicit frmGestioneAziende(frmCorvella *principale);
    ~frmGestioneAziende() override;

    void Ok();
    int AziendaSelezionata() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool chiusuraConsentita();

    std::unique_ptr<Ui::frmGestioneAziende> ui;
    frmCorvella *m_principale;
    QListWidget *m_lstAziende;
    QToolBar *m_tlbStandard;
    bool m_chiusuraConfermata = false;
};
