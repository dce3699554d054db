#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/FatturazioneDifferita.h"

#include <memory>

namespace Ui {
class frmSelezionaDDT;
}
class ModelloSelezioneDDT;
class QAction;
class QTableView;
class QToolBar;

// "Fattura differita - Selezione manuale dei D.d.T. da fatturare": the deferred-invoicing plan
// one DDT a row; the ticked DDT are renumbered from the number typed and written back as the
// plan. `premutoOk` is true only after that.
class frmSelezionaDDT final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmSelezionaDDT(QWidget *parent = nullptr);
    ~frmSelezionaDDT() override;

    // The invoices' data as the deferred-invoicing window planned them; the first number is the
    // series' next.
    void imposta(const QString &causale,
                 const QString &descrizioneCausale,
                 const QString &serieProposta,
                 const QString &data,
                 const QString &serie,
                 const QString &competenza);
    void CaricaFattureGenerate();
    void SelezionaTutto();
    void DeselezionaTutto();
    qint64 Trova_numero_doc(const QString &serie);
    void Ok();
    bool premutoOk() const { return m_premutoOk; }

    QTableView *griglia() const;
    QAction *strumento(const QString &nome) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Init_Griglie();

    std::unique_ptr<Ui::frmSelezionaDDT> ui;
    ModelloSelezioneDDT *m_modello;
    QToolBar *m_barra;
    QString m_serieProposta;
    bool m_premutoOk = false;
};
