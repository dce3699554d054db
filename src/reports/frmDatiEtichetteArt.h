#pragma once

#include "controls/ui/FinestraStampa.h"
#include "lookup/ui/CampiGruppo.h"

#include <memory>

namespace Ui {
class frmDatiEtichetteArt;
}

// "Genera dati per etichette articoli": adds a label for each item of a selection, with the
// price of a list and a barcode, to those already gathered.
class frmDatiEtichetteArt final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmDatiEtichetteArt(QWidget *parent = nullptr);
    ~frmDatiEtichetteArt() override;

    void SaveControlli();
    void Init_Controlli();
    // Adds the labels; false when none was added.
    bool Elabora();
    bool Stampa() override { return Elabora(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<Ui::frmDatiEtichetteArt> ui;
    CampiGruppo m_gruppo;
    bool m_salvato = false;
};
