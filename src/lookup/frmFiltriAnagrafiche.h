#pragma once

#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

namespace Ui {
class frmFiltriAnagrafiche;
}

// The counterpart filter window: ten conditions combined by the counterpart lookup. Closing it
// with the close box confirms nothing: its values stay those of the last confirmation.
class frmFiltriAnagrafiche final : public FinestraFiltro
{
    Q_OBJECT
public:
    explicit frmFiltriAnagrafiche(QWidget *parent = nullptr);
    ~frmFiltriAnagrafiche() override;

    void setFiltroIniziale(const QString &testo);
    const FiltriAnagrafiche &valori() const { return m_valori; }

protected:
    void conferma() override;

private:
    std::unique_ptr<Ui::frmFiltriAnagrafiche> ui;
    FiltriAnagrafiche m_valori;
};
