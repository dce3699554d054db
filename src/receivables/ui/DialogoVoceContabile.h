#pragma once

#include "controls/ui/DialogoBase.h"
#include "receivables/TabelleContabili.h"

#include <memory>

namespace Ui {
class DialogoVoceContabile;
}
class FinestraTabellaContabile;
class QToolBar;

// The record window of an accounting causal or ledger account: a code and a description,
// saved with "mnuOk" (or Enter) into the table and put into the grid window that opened it.
class DialogoVoceContabile : public DialogoBase
{
    Q_OBJECT

public:
    DialogoVoceContabile(TabelleContabili::Tabella tabella, QWidget *parent = nullptr);
    ~DialogoVoceContabile() override;

    FinestraTabellaContabile *objFormPadre = nullptr;

    void CaricaRecord(const TabelleContabili::Voce &v);
    bool Verifica_campi_obbligatori();
    bool SalvaRecord();
    void Ok();
    void Annulla();

private:
    std::unique_ptr<Ui::DialogoVoceContabile> ui;
    TabelleContabili m_tabelle;
    TabelleContabili::Tabella m_tipo;
    QString m_caricato; // the code of the record shown, empty for a new one
    QToolBar *m_barra = nullptr;
};

class frmCausaleContabile final : public DialogoVoceContabile
{
public:
    explicit frmCausaleContabile(QWidget *parent = nullptr)
        : DialogoVoceContabile(TabelleContabili::Tabella::Causali, parent)
    {}
};

class frmContropartita final : public DialogoVoceContabile
{
public:
    explicit frmContropartita(QWidget *parent = nullptr)
        : DialogoVoceContabile(TabelleContabili::Tabella::Contropartite, parent)
    {}
};
