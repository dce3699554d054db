#pragma once

#include "receivables/TabelleContabili.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FinestraTabellaContabile;
}
class QTableWidget;
class QToolBar;
class DialogoVoceContabile;

// The grid window of the own accounting causals or ledger accounts: one row per record, opened
// in its record window to add or change one, several selected rows deleted at once.
class FinestraTabellaContabile : public QWidget
{
    Q_OBJECT

public:
    ~FinestraTabellaContabile() override;

    void CaricaRecord();
    void ImpostaGriglia();
    void Aggiungi_Rigo_Griglia(const TabelleContabili::Voce &v, int riga = -1);
    void InserisciRigo(const TabelleContabili::Voce &v);
    void Aggiungi();
    void Modifica();
    void Elimina();
    QTableWidget *griglia() const;
    // The record window before it is shown (tests look into it).
    std::function<void(DialogoVoceContabile *)> primaDiMostrare;

protected:
    FinestraTabellaContabile(TabelleContabili::Tabella tabella, QWidget *parent);
    void closeEvent(QCloseEvent *e) override;

private:
    void apriRecord(const std::optional<TabelleContabili::Voce> &v);

    std::unique_ptr<Ui::FinestraTabellaContabile> ui;
    TabelleContabili m_tabelle;
    TabelleContabili::Tabella m_tipo;
    QToolBar *m_barra = nullptr;
};

class frmCausaliContabili final : public FinestraTabellaContabile
{
public:
    explicit frmCausaliContabili(QWidget *parent = nullptr)
        : FinestraTabellaContabile(TabelleContabili::Tabella::Causali, parent)
    {}
};

class frmContropartite final : public FinestraTabellaContabile
{
public:
    explicit frmContropartite(QWidget *parent = nullptr)
        : FinestraTabellaContabile(TabelleContabili::Tabella::Contropartite, parent)
    {}
};
