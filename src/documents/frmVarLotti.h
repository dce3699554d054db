#pragma once

#include "documents/VarLotti.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmVarLotti;
}
class GestoreCampi;
class QAction;
class QToolBar;

// "Variazione lotti di evasione": the fulfilled quantities of one supplier order or customer
// commitment set by hand, row by row or all at once, saved with their stock movements.
class frmVarLotti final : public QWidget
{
    Q_OBJECT

public:
    explicit frmVarLotti(QWidget *parent = nullptr);
    ~frmVarLotti() override;

    bool Localizza_Record();
    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    void Salva();
    void CaricaRigaInCampi();
    void Varia();
    void TuttoEvaso(bool evaso);

    QAction *strumento(const QString &nome) const;
    const QList<RigaVarLotti> &righe() const { return m_righe; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void statoChiave();
    void cercaDocumento();
    bool validaChiave();
    void mostraGriglia(int selezionata = -1);
    int rigaSelezionata() const;
    QString tipo() const;

    std::unique_ptr<Ui::frmVarLotti> ui;
    std::unique_ptr<VarLotti> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    TestataVarLotti m_testata;
    QList<RigaVarLotti> m_righe;
    int m_rigaInCampi = -1;
    bool m_dati = false;
    bool m_aperta = false;
};
