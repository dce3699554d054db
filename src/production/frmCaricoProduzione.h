#pragma once

#include "production/clsODP.h"

#include <QWidget>

#include <memory>

struct CampiDepositiProduzione;

namespace Ui {
class frmCaricoProduzione;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// "Carico da produzione": production made without an order. The window collects the products
// (code, quantity, value and unload kind) and the movements' header; the store writes them all
// in one go and the window shows the counts, or keeps the list when the store refuses.
class frmCaricoProduzione final : public QWidget
{
    Q_OBJECT

public:
    explicit frmCaricoProduzione(QWidget *parent = nullptr);
    ~frmCaricoProduzione() override;

    void Elabora();
    void Init_Combo();
    void Init_Griglie();
    void Carica_Parametri_Predefiniti();
    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    // The grid's products as the store takes them.
    QList<ProdottoDaCaricare> prodotti() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    CampiDepositiProduzione depositi() const;
    void CaricaOpzioni();
    void SalvaOpzioni();
    bool validaCausale(QLineEdit *codice, QLineEdit *descrizione);
    bool validaCommesso();
    bool validaArticolo();
    bool validaDate(QWidget *campo);
    // The entry fields as a grid row's texts; nothing (having told why) when they are not fit.
    std::optional<QStringList> rigaDaCampi();
    void inserisciRiga();
    void variaRiga();
    void cancellaRiga();
    void riprendiRiga();
    void scriviRiga(int riga, const QStringList &testi);
    int primaSelezionata() const;

    std::unique_ptr<Ui::frmCaricoProduzione> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
};
