/*
 * Declares the window that edits a work-cycle sheet on top of the general archive window. The
 * overrides add the phases and the special number fields to the base's cycle of clearing, showing,
 * checking and saving.
 */
#pragma once

#include "controls/frmAnagraficaBase.h"
#include "production/SchedeLavorazione.h"
#include "production/ui/RigheGriglia.h"

#include <memory>

namespace Ui {
class frmSchedeLavorazione;
}

// The work-cycle sheets: a sheet with its phases (a work centre's operation and its quantity)
// in a grid, saved as a whole.
class frmSchedeLavorazione final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmSchedeLavorazione(QWidget *parent = nullptr);
    ~frmSchedeLavorazione() override;

    SchedeLavorazione &schede() const;
    void Azzera_Campi() override;
    void Azzera_Campi_Inserimento();
    bool Salva_Record() override;

protected:
    // Keys are trimmed and put in upper case, so " ab1 " and "AB1" name the same sheet.
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    void Stampa() override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    bool validaCentro();
    bool validaLavorazione();
    void f4Centro();
    void f4Lavorazione();
    void f3Centro();
    // Empty when a required code is missing; the user has then already been warned.
    std::optional<SchedeLavorazione::Fase> faseInserimento();
    void inserisci();
    void varia();
    void cancella();
    void copia(int riga);

    std::unique_ptr<Ui::frmSchedeLavorazione> ui;
    RigheGriglia<SchedeLavorazione::Fase> m_righe;
};
