#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

class clsRicerca;
class QComboBox;
class QKeyEvent;

namespace Ui {
class frmFiltroODP;
}

// The production-order filter window: number, date, job and parent item. A list at "Tutti"
// greys and empties its field. Enter confirms, Esc closes confirming nothing.
class frmFiltroODP final : public FinestraFiltro
{
    Q_OBJECT
public:
    frmFiltroODP(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent = nullptr);
    ~frmFiltroODP() override;

    void Init_Combo();
    const FiltriODP &valori() const { return m_valori; }
    QString GetDesArt(const QString &codice);

protected:
    void conferma() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void listaCambiata(QComboBox *lista, QWidget *campo);
    void cercaArticolo();
    void descriviArticolo();

    std::unique_ptr<Ui::frmFiltroODP> ui;
    clsRicerca &m_ricerca;
    ParametriConnessione m_db;
    FiltriODP m_valori;
};
