#pragma once

#include "controls/frmAnagraficaBase.h"
#include "production/clsODPArchivio.h"
#include "production/ui/RigheGriglia.h"

#include <functional>
#include <memory>

namespace Ui {
class frmODP;
}

// The production orders: header, materials and operations, saved whole through the order
// store; the re-explosion from bill and sheet, the print and the pay-in are its commands.
class frmODP final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmODP(QWidget *parent = nullptr);
    ~frmODP() override;

    clsODPArchivio &archivio() const;
    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Stampa() override;
    void Cancella() override;
    // From key entry (the field holds only the proposed number): the last or the first order.
    void Precedente() override;
    void Successivo() override;
    void VersaProduzione();
    void RiesplodiDistinta();
    void RiesplodiSchedaLavorazione(double quantita);
    void Aggiorna_Totali();
    // The order as the window holds it.
    OrdineProduzione ordine() const;

    // The row dialogs' way back: a row index of -1 appends, n replaces row n in place.
    void scriviMateriale(int riga, const MaterialeODP &m);
    void scriviLavorazione(int riga, const LavorazioneODP &l);
    const QList<MaterialeODP> &materiali() const { return m_materiali.righe(); }
    const QList<LavorazioneODP> &lavorazioni() const { return m_lavorazioni.righe(); }
    // Opens the blocking-components report (a test's stand-in); unset, the desktop's viewer.
    std::function<bool(const QString &percorso)> apriReport;

protected:
    QString formattaChiave(const QString &testo) const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraOrdine(const OrdineProduzione &o);
    void apriRiga(bool lavorazione, bool variazione);
    void cancellaRiga(bool lavorazione);
    void apriMovimento(QLineEdit *campo);
    void mostraBloccanti(const EsitoProduzione &e);

    std::unique_ptr<Ui::frmODP> ui;
    RigheGriglia<MaterialeODP> m_materiali;
    RigheGriglia<LavorazioneODP> m_lavorazioni;
};
