#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/GruppiMerceologici.h"

#include <memory>

namespace Ui {
class frmGruppiMerceologici;
}

// Groups and their subgroups in one window: a group is typed and edited, then a subgroup of
// it; the notes belong to the subgroup shown, or to the group when there is none.
class frmGruppiMerceologici final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmGruppiMerceologici(QWidget *parent = nullptr);
    ~frmGruppiMerceologici() override;

    GruppiMerceologici &gruppi() const;

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Cancella() override;
    void Stampa() override;
    void Localizza_Sottogruppo();
    void SetCampiGruppo();

protected:
    QString formattaChiave(const QString &testo) const override { return GruppiMerceologici::formattaCodice(testo); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void sottogruppoAttivo(bool attivo);

    std::unique_ptr<Ui::frmGruppiMerceologici> ui;
};
