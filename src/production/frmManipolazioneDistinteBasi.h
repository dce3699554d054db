#pragma once

#include "controls/frmAnagraficaBase.h"
#include "production/AlberoDistinta.h"
#include "production/DistinteBasi.h"

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class frmManipolazioneDistinteBasi;
}

// A bill browsed as a tree, every semi-finished component opened into its own bill, with the
// cost of every node and of the whole bill: components added, changed and deleted in place
// through the component dialog, the bill's own values edited beside it.
class frmManipolazioneDistinteBasi final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmManipolazioneDistinteBasi(QWidget *parent = nullptr);
    ~frmManipolazioneDistinteBasi() override;

    DistinteBasi &distinte() const;
    const AlberoDistinta &albero() const { return m_albero; }
    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Init_Controlli();
    // The tree rebuilt from the stored bill with the view's kinds, and the bill's value shown.
    Q_INVOKABLE void RicalcolaStrutturaDiba();
    // The component buttons again, once the component dialog has gone.
    Q_INVOKABLE void abilitaComponenti();
    void Duplica();

    // The node selected in the tree; -1 when none.
    int nodoSelezionato() const;
    void selezionaNodo(int nodo);
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCanc_Click();

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    void dopoStatoChiave() override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void mostraProprieta(QTreeWidgetItem *voce);
    bool validaRicarico();
    void statoComponenti(bool attivi);

    std::unique_ptr<Ui::frmManipolazioneDistinteBasi> ui;
    AlberoDistinta m_albero;
};
