#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/GestioneUltimiPrezzi.h"

#include <memory>

namespace Ui {
class frmUltimiPrezzi;
}

// The last prices of one party and item: looked up, corrected, typed by hand or deleted. The
// key is the party kind, the party and the item; the last price is the first data field.
class frmUltimiPrezzi final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmUltimiPrezzi(QWidget *parent = nullptr);
    ~frmUltimiPrezzi() override;

    GestioneUltimiPrezzi &ultimi() const;
    void Azzera_Campi() override;
    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override { return !chiave().isEmpty(); }

private:
    bool validaCliFor();
    void aggiornaChiavi();
    void bloccaChiavi();

    std::unique_ptr<Ui::frmUltimiPrezzi> ui;
    bool m_tornaAlTipo = true; // key entry starts from the type list
    bool m_caricamentoChiavi = false;
};
