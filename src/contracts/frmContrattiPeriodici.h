#pragma once

#include "contracts/ArchivioContratti.h"
#include "controls/frmAnagraficaBase.h"
#include "controls/ui/RigheGriglia.h"

#include <memory>

namespace Ui {
class frmContrattiPeriodici;
}
class QAbstractButton;
class QTableWidget;

// The periodic contracts of the customers: the contract's own invoice line, periodicity and
// rate type, and its extra rows in a grid, written with the header. From here the due
// contracts are invoiced (the plan, then the document form in contract mode).
class frmContrattiPeriodici final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmContrattiPeriodici(QWidget *parent = nullptr);
    ~frmContrattiPeriodici() override;

    ArchivioContratti &contratti() const;
    bool Salva_Record() override;
    void Azzera_Campi() override;
    void Stampa() override;
    void Init_Griglie();
    void FattureContratti();

    QTableWidget *griglia() const;
    const QList<RigaContratto> &righe() const { return m_righe.righe(); }

protected:
    QString formattaChiave(const QString &testo) const override { return ArchivioContratti::formattaCodice(testo); }
    bool chiaveAccettabile(const QString &chiave) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString cliente() const;
    bool validaCliente();
    bool validaArticoloContratto();
    bool validaArticoloRiga();
    bool validaConto(QLineEdit *conto);
    void collegaConto(QLineEdit *conto);
    void statoDisdetta();
    void caricaRighe();
    void statoDatiCaricati();
    void AzzeraCampiRiga();
    std::optional<RigaContratto> rigaInserita();
    void cmdIns_Click();
    void cmdVar_Click();
    void cmdCanc_Click();
    void copiaRiga(int riga);
    void menuGriglia(const QPoint &pos);
    void proponiCodice();
    // F5 on the row's item: an additional note as a description row.
    void NoteAggiuntiveRiga();
    // The details and the row grid keep their margins to the background's right edge.
    void ridimensiona();

    std::unique_ptr<Ui::frmContrattiPeriodici> ui;
    RigheGriglia<RigaContratto> m_righe;
    QList<QAbstractButton *> m_periodicita;
    QString m_articoloScelto; // the item of the row just picked from the grid: checked once less
    // The mouse over the contract code: leaving the customer towards it is not checked. Kept
    // apart from the form's tag, which entering the code clears before the customer's check runs.
    bool m_mouseSulCodice = false;
};
