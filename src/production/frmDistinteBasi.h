#pragma once

#include "controls/RigheTrasferimento.h"
#include "controls/frmAnagraficaBase.h"
#include "production/DistinteBasi.h"
#include "production/ui/RigheGriglia.h"

#include <memory>

class GrigliaTrasferimento;
class QMenu;

namespace Ui {
class frmDistinteBasi;
}

// The grid editor of bills of materials: the bill's own values and its components, typed row
// by row and saved as a whole; its rows can be dragged to and from the other row grids.
class frmDistinteBasi final : public frmAnagraficaBase, public SorgenteTrasferimento, public DestinazioneTrasferimento
{
    Q_OBJECT

public:
    explicit frmDistinteBasi(QWidget *parent = nullptr);
    ~frmDistinteBasi() override;

    DistinteBasi &distinte() const;
    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Init_Combo();
    // The row entry, as the import and transfer windows drive it.
    bool txtCodComponente_Validate();
    void cmdIns_Click();
    bool Fase_CaricaRighe = false;
    // Rows from a reading file (code in columns 1-30, quantity in 48-50), each through the row
    // entry; nothing is saved.
    void CaricaDaFileAscii(const QString &file);
    // The barcode terminal's readings, then CaricaDaFileAscii.
    void ImportaDaTerminale();
    // The duplication dialog, then the copy shown.
    void Duplica();
    void Pulisci();

    TipoCorpo tipoCorpoOrigine() const override { return TipoCorpo::DistintaBase; }
    QList<RigaTrasferimento> righeDaTrasferire() const override;
    void trasferimentoConcluso() override;
    TipoCorpo tipoCorpoDestinazione() const override { return TipoCorpo::DistintaBase; }
    void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) override;

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    void dopoStatoChiave() override;
    void Stampa() override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void AzzeraCampiRiga();
    void rifiutaCodiceDistinta();
    bool validaPercentuale(QLineEdit *campo);
    std::optional<DistinteBasi::Riga> rigaInserimento(bool sostituzione);
    void cmdVar_Click();
    void cmdCanc_Click();
    void copiaRiga(int riga);
    void menuGriglia(const QPoint &pos);
    void statoStrumentiDati(bool dati);

    std::unique_ptr<Ui::frmDistinteBasi> ui;
    RigheGriglia<DistinteBasi::Riga> m_righe;
    GrigliaTrasferimento *m_trascinamento = nullptr;
};
