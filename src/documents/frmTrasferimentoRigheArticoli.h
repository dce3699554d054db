#pragma once

#include "controls/RigheTrasferimento.h"
#include "controls/ui/DialogoBase.h"

#include <QPointer>

#include <memory>

namespace Ui {
class frmTrasferimentoRigheArticoli;
}
class ModelloTrasferimentoRighe;
class QAction;
class QTableView;
class QToolBar;

// "Trasferimento righe articoli": the rows dropped from another window's row grid, to choose
// which go into the destination window and whether their prices go with them. Each chosen row
// goes in through the destination's own row fields and insert command. One window serves every
// drop while it is open: a further drop appends its rows and replaces the destination.
class frmTrasferimentoRigheArticoli final : public DialogoBase
{
    Q_OBJECT

public:
    ~frmTrasferimentoRigheArticoli() override;

    // The open window, or a new one owned by the window of `proprietario`.
    static frmTrasferimentoRigheArticoli *istanza(QWidget *proprietario);
    static frmTrasferimentoRigheArticoli *aperta();
    // What a drop on a destination grid does: the rows of the source, the destination, shown.
    static void apri(SorgenteTrasferimento &sorgente, DestinazioneTrasferimento &destinazione, QWidget *proprietario);

    void CaricaDati(const SorgenteTrasferimento &sorgente);
    // `destinazione` is the destination window (a DestinazioneTrasferimento).
    void InizializzaOggetti(QObject *destinazione);
    void CaricaRiga(const RigaTrasferimento &riga);
    void Elabora();
    void SelezionaTutto();
    void DeselezionaTutto();
    void Esci();
    void DistruggiOggetti();

    QTableView *griglia() const;
    QAction *strumento(const QString &nome) const;

private:
    explicit frmTrasferimentoRigheArticoli(QWidget *parent);
    void Init_Griglie();

    std::unique_ptr<Ui::frmTrasferimentoRigheArticoli> ui;
    ModelloTrasferimentoRighe *m_modello;
    QToolBar *m_barra;
    QPointer<QObject> m_destinazione;
};
