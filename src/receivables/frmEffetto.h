#pragma once

#include "controls/ui/DialogoBase.h"
#include "receivables/RegistroScadenze.h"

#include <memory>

namespace Ui {
class frmEffetto;
}
class PadreEffetto;

// What an opener puts in a new instalment of a document before showing the window.
struct DatiNuovaScadenza
{
    QString tipo = QStringLiteral("CL");
    QString codice;
    QDate dataDocumento;
    qint64 numeroDocumento = 0;
    QString serie;
    std::optional<Valuta> importoDocumento;
    QString valuta;
    double cambio = 1;
    QString banca, agenzia;
};

// "Effetto/scadenza": one instalment of the due-date register, loaded by its opener (a change, a
// duplicate, the replacement of an unpaid one) or filled for a new one, and saved on "mnuOk".
// After the save the opener hears of the row through PadreEffetto; EffettoSalvato tells it
// whether the window closed on a save.
class frmEffetto final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmEffetto(QWidget *parent = nullptr);
    ~frmEffetto() override;

    PadreEffetto *Form_PadreEffetto = nullptr;
    bool EffettoSalvato = false;

    // Every control from a stored row.
    void CaricaScadenza(const Scadenza &s);
    // The row read and stamped for this window, then shown; false when it is gone.
    bool CaricaPerVariazione(qint32 numero);
    // A new instalment under a number just taken.
    void NuovaScadenza(qint32 numero);
    // A new instalment of a document: counterpart, document, currency and bank completed as the
    // fields' own checks complete them.
    void NuovaScadenzaDocumento(qint32 numero, const DatiNuovaScadenza &d);
    // A copy of the loaded row under a new number: not presented, issued, posted, unpaid or
    // suspended, in the normal state.
    void PreparaDuplicato(qint32 numero);
    // The replacement of the loaded unpaid instalment under a new number; its save also closes
    // the unpaid one.
    void PreparaSostituzioneInsoluta(qint32 numero);

    bool SalvaScadenza();
    void Ok();
    bool Verifica_campi_obbligatori();
    bool txtCodiceCliente_Validate();
    bool txtCodValuta_Validate();
    bool txtCodiceAgenzia_Validate();
    void SetStatoControlliPresentazione();
    void SetStatoControlliUnificazione();

    // The instalment as the fields hold it.
    Scadenza scadenzaDaiCampi() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void Init_Combo();
    void preparaCampi();
    void applicaDecimali(int decimali);
    bool validaBanca();
    bool validaRecapito();
    bool validaContratto();
    void calcolaBBAN();
    void aggiornaDescrizioneBancaPresentazione();
    void selezionaTipoEffetto(const QString &codice);
    void avvisaSegno(bool totale);
    void mostraCampo(const QString &nome);
    int decimaliValuta() const;

    std::unique_ptr<Ui::frmEffetto> ui;
    RegistroScadenze m_registro;
    bool m_nuova = true;
    qint32 m_insoluta = 0; // the unpaid instalment a replacement closes
    bool m_caricamento = false;
    bool m_inDistinta = false;
    QString m_tipoIniziale;
};
