#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

class clsRicerca;
class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace Ui {
class frmFiltroMovimenti;
}

// The movement filter window: kind, number and series, document and registration dates,
// item, batch, counterpart, reason and deposit. A list at its first entry greys and empties
// its fields, so nothing hidden filters. Enter confirms, Esc closes confirming nothing.
class frmFiltroMovimenti final : public FinestraFiltro
{
    Q_OBJECT
public:
    frmFiltroMovimenti(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent = nullptr);
    ~frmFiltroMovimenti() override;

    // Lists at their first entry, every field empty: the state of a window just loaded.
    void Init_Combo();
    // The values of the last confirmation (none: no condition).
    const FiltriMovimenti &valori() const { return m_valori; }

    QString GetDesArt(const QString &codice);
    QString GetDesCau(const QString &codice);
    QString GetDesDeposito(const QString &codice);

protected:
    void conferma() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void listaCambiata(QComboBox *lista, const QList<QWidget *> &campi, QWidget *fuoco);
    void cerca(QLineEdit *campo);
    bool validaCodice(QLineEdit *campo);

    std::unique_ptr<Ui::frmFiltroMovimenti> ui;
    clsRicerca &m_ricerca;
    ParametriConnessione m_db;
    FiltriMovimenti m_valori;
    bool m_ricercaInCorso = false;
};
