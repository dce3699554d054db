#pragma once

#include "controls/frmAnagraficaBase.h"
#include "production/CentriLavoro.h"
#include "production/ui/RigheGriglia.h"

#include <memory>

namespace Ui {
class frmCentriLavoro;
}

// The work centres: a centre with its operations in a grid, saved as a whole.
class frmCentriLavoro final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCentriLavoro(QWidget *parent = nullptr);
    ~frmCentriLavoro() override;

    CentriLavoro &centri() const;
    void Azzera_Campi() override;
    void Azzera_Campi_Inserimento();
    bool Salva_Record() override;
    // True when a row other than `rigaAttiva` has the id typed (-1: every row).
    bool IDCentroDuplicato(int rigaAttiva) const;

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    void Stampa() override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    std::optional<CentriLavoro::Lavorazione> rigaInserimento(int rigaAttiva);
    void inserisci();
    void varia();
    void cancella();
    void copia(int riga);

    std::unique_ptr<Ui::frmCentriLavoro> ui;
    RigheGriglia<CentriLavoro::Lavorazione> m_righe;
};
