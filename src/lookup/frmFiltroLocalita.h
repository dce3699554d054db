#pragma once

#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

namespace Ui {
class frmFiltroLocalita;
}

// The place filter window: town, province and post code, each narrowing the place lookup.
// Closing it with the close box confirms nothing: its values stay those of the last
// confirmation.
class frmFiltroLocalita final : public FinestraFiltro
{
    Q_OBJECT
public:
    explicit frmFiltroLocalita(QWidget *parent = nullptr);
    ~frmFiltroLocalita() override;

    // The town field's text at each showing.
    void setFiltroIniziale(const QString &testo);
    const FiltriLocalita &valori() const { return m_valori; }

protected:
    void conferma() override;

private:
    std::unique_ptr<Ui::frmFiltroLocalita> ui;
    FiltriLocalita m_valori;
};
