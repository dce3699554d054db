#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmInternalMailerParameters;
}
class DatabaseAzienda;
class QCheckBox;

// The mail settings of this workstation, for ordinary mail or (pec) for certified mail.
class frmInternalMailerParameters : public DialogoBase
{
    Q_OBJECT
public:
    explicit frmInternalMailerParameters(DatabaseAzienda &db, bool pec, QWidget *parent = nullptr);
    ~frmInternalMailerParameters() override;

    void CaricaParametri();
    void SalvaParametri();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Esc closes through the same question as the other ways out.
    void reject() override { close(); }

private:
    void abilitaDipendenti();

    std::unique_ptr<Ui::frmInternalMailerParameters> ui;
    DatabaseAzienda &m_db;
    bool m_pec;
    bool m_modificato = false;
    bool m_salvato = false;
};
