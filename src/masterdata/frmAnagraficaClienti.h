#pragma once

#include "masterdata/frmAnagraficaSoggettoBase.h"
#include "core/Valuta.h"
#include "masterdata/AnagraficaClienti.h"

#include <functional>
#include <memory>

namespace Ui {
class frmAnagraficaClienti;
}
class QLineEdit;

// Customers and suppliers: one window over [Anagrafica Clienti] and [Anagrafica Fornitori].
// TipoForm "F" (set before the window is shown) makes it the suppliers' window.
class frmAnagraficaClienti final : public frmAnagraficaSoggettoBase
{
    Q_OBJECT
    Q_PROPERTY(QString TipoForm READ TipoForm WRITE setTipoForm)

public:
    explicit frmAnagraficaClienti(QWidget *parent = nullptr);
    ~frmAnagraficaClienti() override;

    QString TipoForm() const { return m_tipoForm; }
    void setTipoForm(const QString &tipo);

    void Azzera_Campi() override;
    void Stampa() override;
    // Back to key entry without saving (asked when something changed).
    void PulisciVideata();
    // The documents attached to this party (saved first).
    void Collegamenti();
    bool Salva_Record() override;
    // The opening and current balances from the period and progressive amounts shown.
    void RefreshSaldi();
    void Carica_Parametri_Predefiniti();

    AnagraficaClienti &anagrafica() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F3Chiave() override;
    QString tipoRicerca() const override { return m_tipoForm; }

private:
    void calcolaBBAN();
    void regolaTipoSoggettoFE();
    void regolaAgente();
    // A month field rewritten on two digits with its name beside it; false when it holds none.
    bool mese(QLineEdit *campo, QLineEdit *nome);
    void regolaMesi(bool digitando = false);
    void regolaUltimiPrezzi();
    void mostraDescrizioni();
    // An account's description; with `annulla` an unknown account is refused ("Codice inesistente.").
    QString descrizioneConto(const QString &codice, bool *annulla = nullptr);

    std::unique_ptr<Ui::frmAnagraficaClienti> ui;
    QString m_tipoForm = QStringLiteral("C");
    AnagraficaClienti::Proposte m_proposte;
    Valuta m_saldi[6]; // opening, debits and credits of the period, then of the year
};
