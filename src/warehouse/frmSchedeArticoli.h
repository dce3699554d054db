#pragma once

#include "controls/ui/FinestraStampa.h"
#include "warehouse/SchedeArticoli.h"

#include <memory>

namespace Ui {
class frmSchedeArticoli;
}
class QLineEdit;

// "Stampa schede articoli": the stock cards of a period, a test run that changes nothing or a
// definitive one that marks what it printed; the unlock makes movements from a date printable
// again.
class frmSchedeArticoli final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmSchedeArticoli(QWidget *parent = nullptr);
    ~frmSchedeArticoli() override;

    void Carica_Parametri_Predefiniti();
    bool Stampa() override;
    void Sblocca();
    void Proponi_DaData_AData();

private:
    void impostaTipo();
    bool definitiva() const;
    void rifiuta(const QString &testo, QWidget *campo, bool errore = false);

    std::unique_ptr<Ui::frmSchedeArticoli> ui;
    SchedeArticoli m_motore;
    QDate m_ultima;
};
