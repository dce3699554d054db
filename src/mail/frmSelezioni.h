#pragma once

#include "mail/SelezioneDestinatari.h"

#include "controls/ui/DialogoBase.h"

#include <functional>
#include <memory>

namespace Ui {
class frmSelezioni;
}
class QLineEdit;
class QToolBar;
class frmMessaggioEmail;

// Fills the composer's recipient list from customers, suppliers or other parties by the
// filters typed; each selection adds its entries after the existing ones.
class frmSelezioni : public DialogoBase
{
    Q_OBJECT
public:
    explicit frmSelezioni(frmMessaggioEmail &Form_Padre, QWidget *parent = nullptr);
    ~frmSelezioni() override;

    void Elabora();
    QToolBar *barra() const { return m_barra; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    SelezioneDestinatari::Sorgente sorgente() const;
    // The validation of a field when it is left; false keeps the focus there.
    bool convalida(QLineEdit *campo);
    bool convalidaCodice(QLineEdit *campo);
    bool convalidaZona();
    bool convalidaSottozona();
    void convalidaGruppo(QLineEdit *campo);
    void cerca(QLineEdit *campo);
    bool convalidaFuoco();

    std::unique_ptr<Ui::frmSelezioni> ui;
    frmMessaggioEmail &m_padre;
    SelezioneDestinatari m_motore;
    QToolBar *m_barra = nullptr;
    bool m_inConvalida = false;
};
