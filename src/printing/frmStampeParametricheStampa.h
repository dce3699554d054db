#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class GestoreCampi;
struct PaginaStampaParametrica;

namespace Ui {
class frmStampeParametricheStampa;
}

// "Stampa parametrica": a new layout, or the page settings of one (its name then locked).
class frmStampeParametricheStampa : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampeParametricheStampa(QWidget *parent = nullptr);
    ~frmStampeParametricheStampa() override;

    void Init_Combo();
    void Carica(const PaginaStampaParametrica &p);
    bool Verifica_campi_necessari();
    bool SalvaProprieta();

    // The designer: called with the saved name after OK, and to reload after an import.
    std::function<void(const QString &)> salvata;
    std::function<void()> importate;
    // The file dialog of the import; tests replace it. Empty when cancelled.
    std::function<QString()> sceltaFile;

private:
    void cmdOk_Click();
    void cmdImporta_Click();
    void errore(QWidget *campo, const QString &testo);

    std::unique_ptr<Ui::frmStampeParametricheStampa> ui;
    GestoreCampi *m_campi;
    QString m_nomeSalvato; // as the archive holds it
};
