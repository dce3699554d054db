#pragma once

#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

namespace Ui {
class frmFiltroContrattiPeriodici;
}

// The periodic-contract filter window: contract code, customer code or name, one at a time
// (typing in one empties the other two). Closing it with the close box confirms nothing.
class frmFiltroContrattiPeriodici final : public FinestraFiltro
{
    Q_OBJECT
public:
    explicit frmFiltroContrattiPeriodici(QWidget *parent = nullptr);
    ~frmFiltroContrattiPeriodici() override;

    // The contract code field's text.
    void setFiltroIniziale(const QString &testo);
    const FiltriContrattiPeriodici &valori() const { return m_valori; }
    QString FiltroCodiceContratto() const { return m_valori.CodiceContratto; }
    QString FiltroCodice() const { return m_valori.Codice; }
    QString FiltroRagioneSociale() const { return m_valori.RagioneSociale; }

protected:
    void conferma() override;

private:
    std::unique_ptr<Ui::frmFiltroContrattiPeriodici> ui;
    FiltriContrattiPeriodici m_valori;
};
