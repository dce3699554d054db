#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaUP;
}
class GestoreCampi;
class QLineEdit;

// The last-prices print: party kind, item range and party range.
class frmStampaUP final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaUP(QWidget *parent = nullptr);
    ~frmStampaUP() override;

    void Init_Combo();
    void Stampa();
    void StampaReportUltimiPrezzi(const QString &tipo,
                                  const QString &daArticolo,
                                  const QString &aArticolo,
                                  const QString &daCliFor,
                                  const QString &aCliFor);

private:
    bool validaCliFor(QLineEdit *campo);
    QString tipo() const;

    std::unique_ptr<Ui::frmStampaUP> ui;
    GestoreCampi *m_campi;
};
