#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaClienti;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// "Stampa clienti" / "Stampa fornitori": the customer or supplier lists by code range, zone and
// agent, sorted by code or by name.
class frmStampaClienti final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaClienti(QWidget *parent = nullptr);
    ~frmStampaClienti() override;

    bool Stampa();

private:
    QString tipo() const;
    void cambiaTipo();
    bool validaParte(QLineEdit *codice, QLineEdit *nome);
    void cercaParte(QLineEdit *codice, QLineEdit *nome);
    bool validaAgente(QLineEdit *codice);
    void cercaAgente(QLineEdit *codice);
    bool validaZona();
    bool validaSottozona();
    void cercaZona();

    std::unique_ptr<Ui::frmStampaClienti> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
