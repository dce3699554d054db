/*
 * Declares the item filter window, which is filled through its setters before showing and read
 * through valori() or the Filtro methods after a confirmation. Those readers return m_valori and
 * not the fields, so text typed but not confirmed stays invisible to callers.
 */
#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/FinestraFiltro.h"

#include <memory>

class clsRicerca;

namespace Ui {
class frmFiltro;
}

// The item filter window of the item and bill-of-materials lookups. The captions of the two
// free fields are the user's own, kept in the settings store under the window's caption.
class frmFiltro final : public FinestraFiltro
{
    Q_OBJECT
public:
    frmFiltro(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent = nullptr);
    ~frmFiltro() override;

    void setFiltroIniziale(const QString &testo);
    void setCodiceListinoProposto(const QString &testo);
    void impostaOpzioni(int mostraGiacenza, int includiObsoleti);
    void mostraNonCodificati(bool si);
    const FiltriArticoli &valori() const { return m_valori; }

    QString FiltroCod() const { return m_valori.CodiceFin; }
    QString FiltroDes() const { return m_valori.DescrizioneFin; }
    QString FiltroGru() const { return m_valori.GruppoFin; }
    QString FiltroSot() const { return m_valori.SottogruppoFin; }
    QString FiltroFor() const { return m_valori.FornitoreFin; }

protected:
    // The confirmation called by the base window leaves uncoded items out, just as cmdOk does.
    void conferma() override { conferma(false); }
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void conferma(bool nonCodificati);
    QString nomeDidascalia(int n) const;
    void leggiDidascalie();
    void scriviDidascalie();
    void cercaFornitore();
    void cercaListino();

    std::unique_ptr<Ui::frmFiltro> ui;
    // Must outlive the window: it is still used at closing, to save the captions.
    clsRicerca &m_ricerca;
    ParametriConnessione m_db;
    FiltriArticoli m_valori;
    // True while a supplier or price-list lookup runs, to keep the supplier check from starting
    // another.
    bool m_ricercaInCorso = false;
    QString m_titoloCaricato;
};
