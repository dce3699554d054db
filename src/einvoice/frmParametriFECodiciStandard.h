#pragma once

#include "controls/ui/DialogoBase.h"

#include <QList>
#include <memory>

namespace Ui {
class frmParametriFECodiciStandard;
}
class DatabaseAzienda;
class QLineEdit;

// The internal VAT codes the import of received e-invoices uses, by rate and by nature: every
// box is a company setting, saved together by "Salva".
class frmParametriFECodiciStandard final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmParametriFECodiciStandard(QWidget *parent = nullptr);
    ~frmParametriFECodiciStandard() override;

    bool Verifica_campi_obbligatori();
    void Salva();
    void Esci();

private:
    bool validaCodice(int indice);

    std::unique_ptr<Ui::frmParametriFECodiciStandard> ui;
    DatabaseAzienda &m_db;
    QList<QLineEdit *> m_aliquote;
    QList<QLineEdit *> m_codici;
    QList<QLineEdit *> m_descrizioni;
};
