#pragma once

#include "controls/ui/DialogoBase.h"

#include <QList>
#include <memory>

namespace Ui {
class frmExportFattureTS;
}
class QLineEdit;
class QToolBar;

// "Export fatture in formato Team System": the invoices of a period written as the accounting
// file, with the settings that map documents onto the accounting side, kept between runs.
class frmExportFattureTS final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmExportFattureTS(QWidget *parent = nullptr);
    ~frmExportFattureTS() override;

    void Ok();
    void Esci();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool validaIva(int riga);
    void registriVuoti();
    void scriviImpostazioni();

    std::unique_ptr<Ui::frmExportFattureTS> ui;
    QToolBar *m_barra;
    QList<QLineEdit *> m_codiciIva, m_descrizioniIva, m_codiciMulti, m_serie, m_sezionali;
    bool m_scritte = false;
};
