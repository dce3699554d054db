#pragma once

#include "receivables/EstrattoConto.h"
#include "receivables/RegistroScadenze.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmEstrattoConto;
}
class GestoreCampi;
class ModelloEstrattoConto;
class QToolBar;

// "Visualizza estratto conto": a customer's or supplier's documents of a date range with their
// instalments, payments and running balance; a double-click on a document line opens the invoice.
class frmEstrattoConto final : public QWidget
{
    Q_OBJECT

public:
    explicit frmEstrattoConto(QWidget *parent = nullptr);
    ~frmEstrattoConto() override;

    void Elabora();
    void CaricaEstrattoConto();
    void ApriFattura();
    // Rebuilds the statement, then prints or mails it.
    void Stampa();
    void Opzioni();
    const QList<RigaEstrattoConto> &righe() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Init_Griglie();
    bool validaCodice();
    void svuota();

    std::unique_ptr<Ui::frmEstrattoConto> ui;
    EstrattoConto m_motore;
    RegistroScadenze m_registro;
    GestoreCampi *m_campi;
    ModelloEstrattoConto *m_modello;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
    QPointer<QWidget> m_fuocoAttuale, m_fuocoPrecedente;
};
