#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

class clsRicerca;
class QComboBox;

namespace Ui {
class frmFiltriDocVe;
}

// The document filter window: reason, number and series, date and counterpart, each behind a
// list that compares or leaves it out. A list set back to "Tutti" greys and empties its fields,
// so nothing hidden filters. Closing it with the close box confirms nothing.
class frmFiltriDocVe final : public FinestraFiltro
{
    Q_OBJECT
public:
    frmFiltriDocVe(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent = nullptr);
    ~frmFiltriDocVe() override;

    // Lists at "Tutti" and their fields grey and empty, counterpart kind "Clienti": the state of
    // a window just loaded, which every showing starts from.
    void Init_Combo();
    const FiltriDocumenti &valori() const { return m_valori; }

    QString FiltroFCM() const { return m_valori.FlagCauMagInt; }
    QString FiltroFND() const { return m_valori.FlagNumeroDocInt; }
    QString FiltroFDD() const { return m_valori.FlagDataDocInt; }
    QString FiltroFC() const { return m_valori.FlagControparteInt; }
    QString FiltroCM() const { return m_valori.CauMagInt; }
    QString FiltroND() const { return m_valori.NumeroDocInt; }
    QString FiltroSD() const { return m_valori.SerieDocInt; }
    QString FiltroDD() const { return m_valori.DataDocInt; }
    QString FiltroC() const { return m_valori.ControparteInt; }

protected:
    void conferma() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void listaCambiata(QComboBox *lista, const QList<QWidget *> &campi, QWidget *fuoco);
    void cercaControparte();
    bool validaControparte();
    void formattaCausale();

    std::unique_ptr<Ui::frmFiltriDocVe> ui;
    clsRicerca &m_ricerca;
    ParametriConnessione m_db;
    FiltriDocumenti m_valori;
    bool m_ricercaInCorso = false;
};
