/*
 * Holds the state of the stamp-amounts window: the engine that loads and saves, the field manager,
 * and flags that tell user edits from filling by code and the first show from later ones.
 */
#pragma once

#include "masterdata/ImportiFissi.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmImportiFissi;
}
class BoxNumerico;
class GestoreCampi;
class QAction;
class QLineEdit;
class QToolBar;

// "Importi Fissi": the stamp-duty amounts of the company, one row, and the eight-step scale of
// the stamp on bank receipts.
class frmImportiFissi final : public QWidget
{
    Q_OBJECT

public:
    explicit frmImportiFissi(QWidget *parent = nullptr);
    // Defined where the Ui type is complete, which unique_ptr needs to delete it.
    ~frmImportiFissi() override;

    // Always true, so Salva goes straight on to Salva_Record.
    bool Verifica_campi_obbligatori() { return true; }
    void Localizza_Record();
    bool Salva();

    bool variato() const { return m_variato; }
    QAction *strumento(const QString &nome) const;
    // For both lookups, i runs from 0 to Scaglioni - 1.
    BoxNumerico *finoA(int i) const;
    BoxNumerico *importo(int i) const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool Salva_Record();
    bool validaFinoA(int i);
    bool validaPerMille(QLineEdit *campo);
    void abilitaGradino(int i, bool attivo);
    void chiudiDopo(int i);

    std::unique_ptr<Ui::frmImportiFissi> ui;
    ImportiFissi m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    bool m_variato = false;
    bool m_caricamento = false;
    bool m_aperta = false;
};
