#pragma once

#include "controls/frmAnagraficaBase.h"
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
class frmAnagraficaClienti final : public frmAnagraficaBase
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
    void Aggiorna_ultimo_codice();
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
    void F4Chiave() override;

private:
    // A code field of another table: F3 opens its window (or runs its command), F4 its lookup,
    // leaving it normalises the code and shows what `descrivi` finds (nullopt: not found, and
    // the field keeps the focus with `messaggio`).
    struct Codice
    {
        QString finestra, campoFocus, campoChiave, comando;
        bool cifre = false;
        std::function<QString(const QString &)> formatta;
        std::function<std::optional<QString>(const QString &)> descrivi;
        QLineEdit *descrizione = nullptr;
        QString messaggio;
        std::function<QString(const QString &)> ricerca;
        std::function<void()> svuota; // an empty code
    };
    void codice(QLineEdit *campo, Codice c);
    std::optional<QString> descrizioneDi(const QString &tabella,
                                         const QString &colonna,
                                         const QStringList &chiavi,
                                         const QVariantList &valori);
    void genera();
    void calcolaBBAN();
    void regolaPersonaFisica();
    void regolaTipoSoggettoFE();
    void regolaAgente();
    // A month field rewritten on two digits with its name beside it; false when it holds none.
    bool mese(QLineEdit *campo, QLineEdit *nome);
    void regolaMesi(bool digitando = false);
    void regolaUltimiPrezzi();
    bool avvisoDoppione(QLineEdit *campo, bool partitaIva);
    void mostraDescrizioni();
    // An account's description; with `annulla` an unknown account is refused ("Codice inesistente.").
    QString descrizioneConto(const QString &codice, bool *annulla = nullptr);

    std::unique_ptr<Ui::frmAnagraficaClienti> ui;
    QString m_tipoForm = QStringLiteral("C");
    AnagraficaClienti::Proposte m_proposte;
    bool m_nuovo = false;
    QHash<QLineEdit *, Codice> m_codici;
    Valuta m_saldi[6]; // opening, debits and credits of the period, then of the year
};
