#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmStampaListini;
}
class CampiListini;
class QLineEdit;

// The price-list print: a range of lists for a selection of items, by code, description or
// merchandise group.
class frmStampaListini final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaListini(QWidget *parent = nullptr);
    ~frmStampaListini() override;

    void Stampa();
    void Carica_Parametri_Predefiniti();

private:
    bool validaCodice(QLineEdit *codice,
                      QLineEdit *descrizione,
                      const QString &tabella,
                      const QString &colonna,
                      const QString &colonnaDescrizione,
                      const QString &messaggio,
                      bool seiCifre);

    std::unique_ptr<Ui::frmStampaListini> ui;
    CampiListini *m_listini;
    QString m_depositoPredefinito;
};
