#pragma once

#include "controls/ui/DialogoBase.h"
#include "items/PrezziArticolo.h"

#include <memory>

namespace Ui {
class frmPrezziListino;
}

// The prices of one item in every list: lines are inserted, replaced and removed in the grid,
// and saving rewrites the item's prices from it. In child mode (opened from a row's unit
// price) it starts on the caller's item and returning saves and closes.
class frmPrezziListino final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmPrezziListino(QWidget *parent = nullptr);
    ~frmPrezziListino() override;

    void Azzera_Campi();
    void Azzera_Campi_Inserimento_Prezzi();
    bool Localizza_Record_Prezzi(const QString &articolo);
    // Puts the entered line into the grid, in place of the line of the same list.
    void Inserisci();
    // Removes the selected grid lines.
    void Cancella();
    void Salva();
    bool Salva_Record_Prezzi();
    void Ritorno();
    void Esci() { reject(); }
    // Child mode: "Ritorno" in place of "Salva", the list number first.
    void ModalitàFormFiglio();

    bool inStatoDati() const { return m_dati; }

private:
    bool validaArticolo();
    bool validaListino();
    void entraListino();
    void statoChiave();
    void aggiungiRiga(const PrezziArticolo::Riga &r, int posizione = -1);
    PrezziArticolo::Riga rigaGriglia(int riga) const;
    int rigaDelListino(const QString &numero) const;
    void attivaRiga(int riga);
    void riportaRigaInCorso();

    std::unique_ptr<Ui::frmPrezziListino> ui;
    PrezziArticolo m_prezzi;
    QList<PrezziArticolo::Riga> m_righe; // the grid's lines, in grid order
    qint32 m_token = 0;
    bool m_dati = false;
    bool m_figlio = false;
};
