#pragma once

#include <QDialog>

#include <memory>

class GestoreCampi;

namespace Ui {
class frmStampeParametricheDuplica;
}

// "Duplica la stampa parametrica corrente": asks the name of the copy. The opener reads
// Risposta and NomeNuovaStampa once the window has closed.
class frmStampeParametricheDuplica : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampeParametricheDuplica(QWidget *parent = nullptr);
    ~frmStampeParametricheDuplica() override;

    void impostaNome(const QString &nome);

    bool Risposta = false;
    QString NomeNuovaStampa;

private:
    void cmdOk_Click();
    void cmdAnnulla_Click();

    std::unique_ptr<Ui::frmStampeParametricheDuplica> ui;
    GestoreCampi *m_campi;
};
