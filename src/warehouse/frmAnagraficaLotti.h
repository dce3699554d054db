#pragma once

#include "controls/frmAnagraficaBase.h"
#include "warehouse/AnagraficaLotti.h"

#include <memory>

namespace Ui {
class frmAnagraficaLotti;
}

// The lots register: one lot of an item at a time, its code typed, looked up or generated from
// the item's root and counter.
class frmAnagraficaLotti final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmAnagraficaLotti(QWidget *parent = nullptr);
    ~frmAnagraficaLotti() override;

    bool Salva_Record() override;
    void Azzera_Campi() override;
    void GeneraLotto();

    AnagraficaLotti &lotti() const;

protected:
    bool verificaChiave(const QString &chiave) override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void regolaTipo();
    void statoDatiArticolo();
    void versoArticolo();

    std::unique_ptr<Ui::frmAnagraficaLotti> ui;
    bool m_nuovo = false;
    bool m_versoArticolo = true; // key entry starts on the item
};
