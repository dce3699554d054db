#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/ScadenzePerDocumento.h"
#include "receivables/ui/FinestraGenerazioneScadenze.h"
#include "receivables/ui/PadreEffetto.h"
#include "warehouse/ui/FinestraScadenzeMovimento.h"

#include <memory>

namespace Ui {
class frmScadenzeDocumento;
}
class ModelloScadenzeDocumento;

// "Scadenze per documento": the instalments of one document, listed from the register, generated
// from its payment terms while there are none, deleted when none of the chosen is processed, and
// their totals against the document's. Rows are written and deleted at once; closing undoes
// nothing.
class frmScadenzeDocumento final : public DialogoBase,
                                   public FinestraScadenzeMovimento,
                                   public FinestraGenerazioneScadenze,
                                   public PadreEffetto
{
    Q_OBJECT
    Q_PROPERTY(int TipoForm READ TipoForm WRITE setTipoForm)

public:
    explicit frmScadenzeDocumento(QWidget *parent = nullptr);
    ~frmScadenzeDocumento() override;

    // The header of an opener's document (a credit note's amounts already negated).
    void ImpostaValoriCampiTestata(const TestataScadenzeDocumento &t);
    // True locks every header field and hides "mnuPulisci".
    void ImpostaStatoCampoTestata(bool controlliNonAttivi);
    // The document's key (kind, counterpart, date, number, series, currency) locked, the rest
    // left as it is; "mnuPulisci" hidden.
    void DisattivaCampiChiave();
    // 0 from a print, 1 entered by hand (key entry first), 2 from a movement.
    int TipoForm() const { return m_tipoForm; }
    void setTipoForm(int t);
    void CaricaDaMovimento(const ScadenzeMovimento &s) override;
    void CaricaScadenze(const ChiaveScadenzeDocumento &chiave, bool aggiornaTotaleDoc = false);
    void AggiornaTotali();
    // A new instalment of the document, or the current one changed, in the instalment window.
    void NuovaScadenza();
    void VariaScadenza();
    // From the due-date manager: key entry first, every instalment written passed on to it.
    void ApriDaGestione(PadreEffetto *padre) override;
    void InserisciRigo(const Scadenza &s) override;
    void AggiornaTotali(QChar segno, const Scadenza &s) override;
    void GeneraScadenze();
    void EliminaScadenze();
    void Ok();

    // Set by the print: the workstation's token for the rows the generator writes.
    void setToken(qint32 token) { m_token = token; }
    const QList<RigaScadenzaDocumento> &righe() const;

    // Opened by an invoice print on the document it has just posted; modal.
    static void apriDaStampa(QWidget *padre, const TestataScadenzeDocumento &t, qint32 token);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TestataScadenzeDocumento testataDaiCampi() const;
    // Header fields typed by hand: their checks and lookups, and the key-entry state.
    void preparaCampiTestata();
    void statoChiave();
    bool completaChiave();
    bool validaControparte();
    bool validaValuta();
    bool validaPagamento();
    bool validaBanca();
    bool validaAgenzia();
    bool validaTotale();
    void pulisci();
    void seleziona(const QString &campo);
    // The balance question: false when the user keeps the window open.
    bool chiusuraConsentita();

    std::unique_ptr<Ui::frmScadenzeDocumento> ui;
    ModelloScadenzeDocumento *m_modello;
    TestataScadenzeDocumento m_testata;
    qint32 m_token = 0;
    bool m_chiusuraVerificata = false;
    int m_tipoForm = 0;
    bool m_inChiave = false;
    PadreEffetto *m_padre = nullptr;
};
