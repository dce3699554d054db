#pragma once

#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

namespace Ui {
class frmFiltriPAUO;
}

// The public-office filter window: code, name and town, each narrowing the office lookup.
// Closing it with the close box confirms nothing: its values stay those of the last
// confirmation.
class frmFiltriPAUO final : public FinestraFiltro
{
    Q_OBJECT
public:
    explicit frmFiltriPAUO(QWidget *parent = nullptr);
    ~frmFiltriPAUO() override;

    // The code field's text at each showing.
    void setFiltroIniziale(const QString &codice);
    const FiltriPAUO &valori() const { return m_valori; }

protected:
    void conferma() override;

private:
    std::unique_ptr<Ui::frmFiltriPAUO> ui;
    FiltriPAUO m_valori;
};
