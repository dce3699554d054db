#pragma once

#include "production/ValorizzazioneDiba.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmAggCostoSemilavorato;
}
class GestoreCampi;
class ModelloValorizzazione;

// "Aggiornamento costo semilavorato": the bill of one semi-finished item exploded and valued
// line by line, with the value of its components. Opened on an item by the bill valuation
// window; it writes nothing to the item.
class frmAggCostoSemilavorato final : public QWidget
{
    Q_OBJECT

public:
    explicit frmAggCostoSemilavorato(QWidget *parent = nullptr);
    ~frmAggCostoSemilavorato() override;

    // The item to value, its description and the quantity 1; then the run.
    void ImpostaArticolo(const QString &codice, const QString &descrizione);

    void Init_Griglie();
    void Init_Combo();
    // Runs the valuation when the code is not empty.
    void Elabora();
    const QList<RigaValorizzazione> &righe() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void ElaboraValorizzazione();
    void CaricaOpzioni();
    void SalvaOpzioni();

    std::unique_ptr<Ui::frmAggCostoSemilavorato> ui;
    ValorizzazioneDiba m_motore;
    GestoreCampi *m_campi;
    ModelloValorizzazione *m_modello;
    bool m_inizializzazione = true;
};
