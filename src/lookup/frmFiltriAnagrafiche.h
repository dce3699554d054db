#pragma once

#include "lookup/Ricerche.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmFiltriAnagrafiche;
}

// The counterpart filter window: ten conditions combined by the counterpart lookup. Closing it
// with the close box confirms nothing: its values stay those of the last confirmation.
class frmFiltriAnagrafiche final : public QDialog
{
    Q_OBJECT
public:
    explicit frmFiltriAnagrafiche(QWidget *parent = nullptr);
    ~frmFiltriAnagrafiche() override;

    void setFiltroIniziale(const QString &testo);
    const FiltriAnagrafiche &valori() const { return m_valori; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void conferma();

    std::unique_ptr<Ui::frmFiltriAnagrafiche> ui;
    FiltriAnagrafiche m_valori;
};
