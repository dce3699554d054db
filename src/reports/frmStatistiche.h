#pragma once

#include "controls/ui/FinestraStampa.h"
#include "reports/Statistiche.h"

#include <memory>

namespace Ui {
class frmStatistiche;
}
class QLineEdit;

// "Statistiche": what was sold to customers or bought from suppliers in a selection, built into
// the workstation's rows of Statistiche and printed by item, counterpart, agent or zone.
class frmStatistiche final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStatistiche(QWidget *parent = nullptr);
    ~frmStatistiche() override;

    // Checks the ranges, fills the work table and prints; false when nothing was printed.
    bool Elabora();
    bool Stampa() override { return Elabora(); }
    bool Verifica_campi_obbligatori() const { return true; }
    SelezioneStatistiche selezione() const;
    QString tipoStampa() const;
    QString raggruppamento() const;
    QString GetZonaSottozona(const QString &zona, const QString &sottozona);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void applicaTipo();
    bool intervalliInOrdine();

    std::unique_ptr<Ui::frmStatistiche> ui;
};
