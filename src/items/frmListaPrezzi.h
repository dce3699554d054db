#pragma once

#include "controls/ui/DialogoBase.h"
#include "items/SceltaPrezzo.h"

#include <QPointer>

#include <memory>

namespace Ui {
class frmListaPrezzi;
}

// The price picker of a row's unit-price field: every known price of the item for the row's
// customer or supplier; the chosen one, with an optional mark-up, goes into the caller's
// txtPrezzoUnitario, txt1Sconto and txt2Sconto.
class frmListaPrezzi final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmListaPrezzi(QWidget *parent = nullptr);
    ~frmListaPrezzi() override;

    // Set by the caller before CaricaListaPrezzi.
    QPointer<QWidget> objFormPadre;
    QString ListinoRicaricoStandard; // not empty: the mark-up lines are added too

    void CaricaListaPrezzi(const QString &articolo, const QString &tipoCliFor, const QString &codiceCliFor);
    void Ok();
    void Chiudi() { reject(); }

private:
    std::unique_ptr<Ui::frmListaPrezzi> ui;
    SceltaPrezzo m_scelta;
    QList<SceltaPrezzo::Linea> m_linee;
};
