#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmParametriEtichette;
}
class QToolBar;

// "Parametri di stampa etichette": the label program's command and the layout file of one print
// type; "Genera" makes the user data source through which the program reads the labels.
class frmParametriEtichette final : public DialogoBase
{
    Q_OBJECT
    Q_PROPERTY(int TipoStampaCorrente READ TipoStampaCorrente WRITE setTipoStampaCorrente)

public:
    explicit frmParametriEtichette(QWidget *parent = nullptr);
    ~frmParametriEtichette() override;

    void Elabora();
    void SaveControlli();
    void Init_Controlli();
    int TipoStampaCorrente() const { return m_tipo; }
    void setTipoStampaCorrente(int tipo) { m_tipo = tipo; }
    // "Genera": false when the source was not made (a message says why).
    bool Genera();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void sfoglia(const QString &filtro, class QLineEdit *campo);

    std::unique_ptr<Ui::frmParametriEtichette> ui;
    QToolBar *m_barra = nullptr;
    int m_tipo = 0;
};
