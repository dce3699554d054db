#pragma once

#include "controls/ui/FinestraStampa.h"
#include "warehouse/StampaMovimentiMagazzino.h"

#include <memory>

namespace Ui {
class frmStampaMovMag;
}
class QButtonGroup;
class QLineEdit;

// "Stampa movimenti magazzino": the ledger rows of a selection grouped by deposit, item and lot,
// with signed quantities, values and the general balances.
class frmStampaMovMag final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaMovMag(QWidget *parent = nullptr);
    ~frmStampaMovMag() override;

    bool Stampa() override;
    // The 131-column text listing of the selection, in the lines per page of the window; no
    // command calls it.
    bool StampaMovimentiArticolo();
    SelezioneStampaMovimenti selezione() const;
    QVariant GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento);
    QVariant GetCodSelArticolo(const QString &articolo);

    bool FlagBreak = false;

private:
    QString tipoControparte() const;
    void cambiaControparte();
    StampaMovimentiMagazzino::Avanzamento avanzamento();

    std::unique_ptr<Ui::frmStampaMovMag> ui;
    StampaMovimentiMagazzino m_motore;
    QButtonGroup *m_tipoMov;
    QButtonGroup *m_tipoCon;
};
